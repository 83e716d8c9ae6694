// The Library Hound fight of seed 2 with four seats played through the game's
// loop on the headless backend in strict mode, the world view binding the
// Library view: every wind-up that puts shapes on the floor draws "HoundTell"
// quads from the frame after it began until it strikes or is cancelled, the
// paws stand on the floor in attack stages, every vertex of the charged
// ground lies inside the arena, and the view never throws.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Renderer.h"
#include "presentation/bosses/hound/HoundRig.h"
#include "presentation/bosses/hound/LibraryRackModel.h"
#include "presentation/bosses/hound/LibraryView.h"
#include "presentation/core/WorldView.h"
#include "presentation/rooms/GameSceneDressing.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/RunState.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/support/BotRunLoop.h"

namespace {

using presentation::LibraryView;
using sim::AiStage;
using sim::BossAttack;
using sim::SimEventType;

class HoundViewRun : public velmora_testing::BotRunLoopTest {};

int TellDraws(const std::vector<platform::DrawRecord>& draws) {
  int n = 0;
  for (const platform::DrawRecord& d : draws)
    if (d.Path.find("HoundTell") != std::string::npos) ++n;
  return n;
}

// Whether this wind-up puts live shapes on the floor.
bool Told(const sim::BossState& s) {
  switch (s.Attack()) {
    case BossAttack::ThunderCharge:
    case BossAttack::BoltLines:
    case BossAttack::ChainLash:
    case BossAttack::HoundBite:
    case BossAttack::ChargedSwipe:
    case BossAttack::Cutoff:
      return true;
    case BossAttack::DoubleBack:
      return s.Marks.size() >= 2;
    case BossAttack::PageStorm:
      return !s.Hound.Books.empty();
    default:
      return false;
  }
}

TEST_F(HoundViewRun, Seed2FightTellsEveryWindUpAndPlantsThePaws) {
  StartRun(presentation::DressGameScene, nullptr, 2);
  Backend->SetStrict(true);
  Present(false);
  const auto houndHere = [&] {
    const sim::SimWorld& w = World();
    return w.Boss != nullptr && w.Boss->Kind == sim::EnemyKind::LibraryBoss && w.Boss->EnemyId != 0;
  };
  FastForward([&] { return !houndHere() && (World().Run == nullptr || !World().Run->Over); },
              40000);
  ASSERT_TRUE(houndHere()) << "seed 2 reaches the Library Hound";
  const sim::SimWorld* w = &World();
  const int houndId = w->Boss->EnemyId;
  const int fightFrom = w->Tick;
  Present(true);

  platform::Ref<LibraryView> ref;
  std::map<std::string, int> events;
  std::map<BossAttack, int> windUps;
  int toldFrames = 0, untold = 0, plantedFrames = 0, lastTick = fightFrom;
  int windStart = -1;
  BossAttack windAttack = BossAttack::None;
  bool died = false;
  std::array<bool, 4> wasDown{};
  int toppledRacks = 0, warnedFrames = 0, tomeHits = 0, domeFrames = 0;
  int crackedFrames = 0, electricFrames = 0, bookFrames = 0, burningFrames = 0;
  int wakeFrames = 0, wakeVertices = 0, crackleFrames = 0;
  // The cut is the regular 128-gon round the arena circle: its edges lie at
  // most R (1 / cos(pi / 128) - 1), about 5 mm, outside the circle.
  const float arena = sim::ToSingle(sim::Tuning::BossArenaRadius);
  const float outer = arena / std::cos(std::numbers::pi_v<float> / 128.0f) + 1e-3f;
  constexpr double kFrame = 1.0 / 30.0;
  for (int f = 0; f < 12000 && !died && (w->Run == nullptr || !w->Run->Over); ++f) {
    Backend->Step(kFrame);
    w = &World();
    lastTick = w->Tick;
    if (ref.Get() == nullptr) ref = platform::Objects::FindFirst<LibraryView>(true);
    LibraryView* view = ref.Get();
    const sim::BossState* s = w->Boss.get();
    const bool live = s != nullptr && s->EnemyId == houndId && w->FindEnemy(houndId) != nullptr;
    if (live && s->Ai.State.Stage == AiStage::WindUp) {
      if (s->Ai.StateStartTick != windStart || s->Attack() != windAttack) {
        windStart = s->Ai.StateStartTick;
        windAttack = s->Attack();
        ++windUps[windAttack];
      } else if (Told(*s)) {
        if (TellDraws(Backend->DrawRecords()) > 0) {
          ++toldFrames;
        } else {
          ++untold;
          ADD_FAILURE() << "no HoundTell at tick " << w->Tick << " in "
                        << sim::ToString(s->Attack());
        }
      }
    }
    if (live && view != nullptr && view->Rig() != nullptr && view->Presence() == 1.0f) {
      const AiStage stage = s->Ai.State.Stage;
      const presentation::HoundPose& pose = view->Rig()->LastPose();
      const bool attackStage =
          stage == AiStage::WindUp || stage == AiStage::Active || stage == AiStage::Recovery;
      if (attackStage && pose.Tuck < 0.01f && pose.Airborne < 0.001f && pose.Drive < 0.01f) {
        const float floor = view->Rig()->Transform().Position().y;
        for (int i = 0; i < 4; ++i) {
          if (i == 0 && pose.LeftPaw.y != 0.0f) continue;
          EXPECT_NEAR(view->Rig()->PawBone(i)->Position().y, floor, 0.01f)
              << "tick " << w->Tick << " leg " << i << " " << sim::ToString(s->Attack());
        }
        ++plantedFrames;
      }
    }
    // A rack drawn down lies as loose pieces; its outline shows while it warns.
    for (int i = 0; live && view != nullptr && i < 4; ++i) {
      const presentation::LibraryRackModel* rack = view->Rack(i);
      if (rack == nullptr) {
        ADD_FAILURE() << "rack " << i << " missing at tick " << w->Tick;
        continue;
      }
      const bool down = view->RackShownDown(i);
      if (down && !wasDown[i]) ++toppledRacks;
      wasDown[i] = down;
      if (down) {
        EXPECT_FALSE(rack->Rubble()->GameObject().ActiveSelf()) << w->Tick;
        if (view->RackWarning(i) >= 0.0f) {
          EXPECT_TRUE(rack->Warning()->Enabled()) << w->Tick;
          ++warnedFrames;
        }
      } else {
        EXPECT_TRUE(rack->Standing()->GameObject().ActiveSelf()) << w->Tick;
      }
    }
    int hitsNow = 0;
    for (const sim::SimEvent& e : Loop().FrameEvents())
      if (e.Subject == houndId && e.Type == SimEventType::HoundZoneMoment &&
          e.Other == static_cast<int>(sim::HoundZoneMoment::TomeHit))
        ++hitsNow;
    if (hitsNow > 0 && view != nullptr && view->Tomes() != nullptr) {
      tomeHits += hitsNow;
      int lit = 0;
      for (int k = 0; k < presentation::HoundTomeView::ArcPool; ++k)
        if (view->Tomes()->Arc(k).Core->Enabled()) ++lit;
      EXPECT_GE(lit, std::min(hitsNow, presentation::HoundTomeView::ArcPool)) << w->Tick;
    }
    if (live && view != nullptr && view->Tomes() != nullptr && s->InTomeWindow())
      domeFrames += view->Tomes()->Shell()->GameObject().ActiveSelf() ? 1 : 0;
    if (view != nullptr && view->Tomes() != nullptr) {
      int cracked = 0;
      for (int i = 0; i < presentation::HoundTomeView::Tomes; ++i) {
        bool shows = false;
        for (const auto& b : view->Tomes()->CrackAt(i).Branches)
          shows = shows || b.Line.Core->Enabled();
        cracked += shows ? 1 : 0;
      }
      EXPECT_LE(cracked, 4);
      crackedFrames += cracked > 0 ? 1 : 0;
    }
    if (live && view != nullptr && view->Rig() != nullptr &&
        view->Rig()->Electricity() != nullptr && view->Rig()->Electricity()->Built())
      electricFrames += view->Rig()->Electricity()->Pool()->GameObject().ActiveSelf() ? 1 : 0;
    // Every summoned tome carries its open book; the views past them only
    // ever show books burning away, above the floor.
    if (live && view != nullptr && view->Attacks() != nullptr &&
        s->Ai.State.Stage != AiStage::Dead) {
      const auto& books = view->Attacks()->Books();
      const std::size_t count = s->Hound.Books.size();
      EXPECT_GE(books.size(), count);
      for (std::size_t i = 0; i < books.size(); ++i) {
        const platform::Transform& root = *books[i].Root();
        if (i < count) {
          EXPECT_TRUE(root.GameObject().ActiveSelf()) << w->Tick << " book " << i;
          EXPECT_NEAR(root.Position().x, sim::ToSingle(s->Hound.Books[i].X), 1e-3f) << w->Tick;
          EXPECT_NEAR(root.Position().z, sim::ToSingle(s->Hound.Books[i].Y), 1e-3f) << w->Tick;
        } else if (root.GameObject().ActiveSelf()) {
          EXPECT_GE(root.Position().y, 2.0f) << w->Tick << " book " << i;
          ++burningFrames;
        }
      }
      bookFrames += count > 0 ? 1 : 0;
    }
    if (live && view != nullptr && view->Attacks() != nullptr) {
      bool shown = false;
      for (const auto& record : view->Attacks()->WakeGrounds()) {
        if (record.Surface == nullptr || record.Mesh == nullptr) continue;
        const auto layers = record.Surface->Layers();
        if (layers.empty() || !layers[0]->Enabled()) continue;
        shown = true;
        const platform::Transform& frame = layers[0]->Transform();
        for (const platform::Vector3 local : record.Mesh->Positions()) {
          const platform::Vector3 p = frame.TransformPoint(local);
          const float out =
              std::hypot(p.x - sim::ToSingle(s->Seat.X), p.z - sim::ToSingle(s->Seat.Y));
          EXPECT_LE(out, outer) << "wake vertex at tick " << w->Tick;
          EXPECT_NEAR(p.y, frame.Position().y, 1e-4f);
          ++wakeVertices;
        }
      }
      wakeFrames += shown ? 1 : 0;
      const auto* crackle = view->Attacks()->Crackle();
      crackleFrames += crackle != nullptr && crackle->Host() != nullptr ? 1 : 0;
    }
    for (const sim::SimEvent& e : Loop().FrameEvents()) {
      if (e.Subject != houndId) continue;
      ++events[std::string(sim::NameOf(e.Type))];
      if (e.Type == SimEventType::EnemyDied) died = true;
    }
  }
  ASSERT_NE(ref.Get(), nullptr) << "the world view bound a Library view";
  EXPECT_TRUE(died);
  // The death poses, lies down and breaks at 2.6 s into chunks.
  int posedFrames = 0, brokenFrames = 0, pieces = 0;
  bool lying = false;
  for (int f = 1; died && f <= 110 && ref.Get() != nullptr; ++f) {
    Backend->Step(kFrame);
    const LibraryView* view = ref.Get();
    if (view == nullptr) break;
    const float age = static_cast<float>(f * kFrame);
    if (age < LibraryView::DeathBreakSeconds - 0.05f) {
      EXPECT_EQ(view->Shatter(), nullptr) << age;
      ++posedFrames;
      const platform::Transform* spine = view->Rig()->Transform().Find("Spine");
      if (age > 1.4f && std::abs((spine->Rotation() * platform::Axes::Up).y) < 0.5f) lying = true;
    } else if (age > LibraryView::DeathBreakSeconds + 0.05f) {
      ASSERT_NE(view->Shatter(), nullptr) << age;
      pieces = view->Shatter()->Pieces();
      ++brokenFrames;
    }
  }
  std::printf("  toppled racks %d, warned rack frames %d\n", toppledRacks, warnedFrames);
  EXPECT_EQ(toppledRacks, events["BossStackToppled"]);
  std::printf("  tome hits with arcs %d, dome frames %d\n", tomeHits, domeFrames);
  EXPECT_GT(tomeHits, 0);
  EXPECT_GT(domeFrames, 0);
  std::printf("  cracked frames %d, electric frames %d\n", crackedFrames, electricFrames);
  EXPECT_GT(crackedFrames, 0);
  EXPECT_GT(electricFrames, 0);
  EXPECT_GT(warnedFrames, 0);
  std::printf("  book frames %d, burning book frames %d\n", bookFrames, burningFrames);
  std::printf("  wake frames %d (%d vertices inside the arena), crackle frames %d\n", wakeFrames,
              wakeVertices, crackleFrames);
  EXPECT_GT(wakeFrames, 0);
  EXPECT_GT(crackleFrames, 0);
  EXPECT_GT(bookFrames, 0);
  EXPECT_GT(posedFrames, 70);
  EXPECT_TRUE(lying);
  EXPECT_GT(brokenFrames, 30);
  EXPECT_GT(pieces, 8);
  std::printf("Hound fight of seed 2 through the loop: ticks %d to %d\n", fightFrom, lastTick);
  for (const auto& [attack, n] : windUps)
    std::printf("  %s: %d wind-ups\n", sim::ToString(attack).c_str(), n);
  for (const auto& [name, n] : events) std::printf("  %s: %d\n", name.c_str(), n);
  std::printf("  told frames %d, planted frames %d, shatter pieces %d\n", toldFrames, plantedFrames,
              pieces);
  EXPECT_GT(toldFrames, 0);
  EXPECT_EQ(untold, 0);
  EXPECT_GT(plantedFrames, 0);
}

}  // namespace
