// The Library Hound fight of seed 2 with four seats played through the game's
// loop on the headless backend in strict mode, the world view binding the
// Library view: every wind-up that puts shapes on the floor draws "HoundTell"
// quads from the frame after it began until it strikes or is cancelled, the
// paws stand on the floor in attack stages, every vertex of the charged
// ground lies inside the arena, a tome window closing with no book left
// bursts the dome, each fallen rack lies down and warns over the last 0.75 s
// before it stands, a second run breaks the Hound into the same chunks, and
// the view never throws.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Renderer.h"
#include "presentation/bosses/hound/HoundDeathShatter.h"
#include "presentation/bosses/hound/HoundRig.h"
#include "presentation/bosses/hound/LibraryRackModel.h"
#include "presentation/bosses/hound/LibraryView.h"
#include "presentation/scene/GameSceneDressing.h"
#include "presentation/world/WorldView.h"
#include "sim/core/RunState.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/support/BotRunLoop.h"

namespace {

using presentation::LibraryView;
using sim::AiStage;
using sim::BossAttack;
using sim::SimEventType;

class HoundViewRun : public velmora_testing::BotRunLoopTest {};

// Where the death's chunks are once the shatter has run `steps` of its fixed
// steps (120 are one second).
struct ChunksAtOneSecond {
  static constexpr int OneSecond = 120;
  int Steps = 0;
  std::vector<platform::Vector3> At;

  void Take(const presentation::HoundDeathShatter* shatter, int steps = OneSecond) {
    if (shatter == nullptr || !At.empty() || shatter->Steps() < steps) return;
    Steps = shatter->Steps();
    for (const presentation::HoundDeathShatter::Chunk& c : shatter->Chunks())
      At.push_back(c.T.Get() != nullptr ? c.T->Position() : platform::Vector3{0.0f});
  }
};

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
  int deathTick = 0;
  float phase = 0.0f;  // where the frames fall between ticks: the same every 1/30 s frame
  std::array<bool, 4> wasDown{};
  int toppledRacks = 0, warnedFrames = 0, tomeHits = 0, domeFrames = 0;
  int returnedRacks = 0, lyingFrames = 0, tomesDestroyed = 0, tomesBurned = 0;
  std::array<int, 4> downFrom{};
  std::array<std::vector<std::pair<int, float>>, 4> warned;
  bool wasWindow = false;
  float burstAt = -std::numeric_limits<float>::infinity();
  int closedWindows = 0, emptyCloses = 0, bursts = 0;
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
    phase = Loop().Alpha();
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
    // A rack drawn down lies as loose pieces; its outline shows while it
    // warns, and the warning fills over the last 0.75 s before the rack is
    // seen standing again (one frame's share of slack).
    for (int i = 0; live && view != nullptr && i < 4; ++i) {
      const presentation::LibraryRackModel* rack = view->Rack(i);
      if (rack == nullptr) {
        ADD_FAILURE() << "rack " << i << " missing at tick " << w->Tick;
        continue;
      }
      const bool down = view->RackShownDown(i);
      if (down && !wasDown[i]) {
        ++toppledRacks;
        downFrom[i] = f;
        warned[i].clear();
      }
      if (!down && wasDown[i]) {
        ++returnedRacks;
        EXPECT_FALSE(warned[i].empty()) << "rack " << i << " stood unwarned at tick " << w->Tick;
        for (const auto& [at, progress] : warned[i]) {
          const float left = static_cast<float>((f - at) * kFrame);
          EXPECT_NEAR(progress, std::clamp(1.0f - left / 0.75f, 0.0f, 1.0f),
                      static_cast<float>(kFrame / 0.75) + 1e-4f)
              << "rack " << i << " " << left << " s before it stood at tick " << w->Tick;
        }
        if (!warned[i].empty()) {
          EXPECT_GT(warned[i].back().second, 0.9f) << w->Tick;
        }
        warned[i].clear();
      }
      wasDown[i] = down;
      if (down) {
        EXPECT_FALSE(rack->Rubble()->GameObject().ActiveSelf()) << w->Tick;
        const float progress = view->RackWarning(i);
        EXPECT_EQ(rack->Warning()->Enabled(), progress >= 0.0f) << w->Tick;
        if (progress >= 0.0f) {
          warned[i].emplace_back(f, progress);
          ++warnedFrames;
        } else {
          warned[i].clear();
          // Every piece has landed once the slowest flight is over.
          if ((f - downFrom[i]) * kFrame > 0.9) {
            EXPECT_FALSE(rack->Standing()->GameObject().ActiveSelf()) << w->Tick;
            EXPECT_TRUE(rack->Falling()->GameObject().ActiveSelf()) << w->Tick;
            for (const auto& part : rack->Parts())
              EXPECT_LT(part.Part->LocalPosition().y, 0.5f) << "rack " << i << " " << w->Tick;
            ++lyingFrames;
          }
        }
      } else {
        EXPECT_TRUE(rack->Standing()->GameObject().ActiveSelf()) << w->Tick;
      }
    }
    int hitsNow = 0;
    for (const sim::SimEvent& e : Loop().FrameEvents()) {
      if (e.Subject != houndId || e.Type != SimEventType::HoundZoneMoment) continue;
      const auto moment = static_cast<sim::HoundZoneMoment>(e.Other);
      hitsNow += moment == sim::HoundZoneMoment::TomeHit ? 1 : 0;
      tomesDestroyed += moment == sim::HoundZoneMoment::TomeDestroyed ? 1 : 0;
      tomesBurned += moment == sim::HoundZoneMoment::TomeBurned ? 1 : 0;
    }
    // Each hit of the frame throws a lit arc that lands on the dome on the
    // tome's side, at the landing elevation.
    const sim::EnemyState* houndBody = w->FindEnemy(houndId);
    if (hitsNow > 0 && view != nullptr && view->Tomes() != nullptr && houndBody != nullptr) {
      using presentation::HoundTomeView;
      const HoundTomeView& tomes = *view->Tomes();
      tomeHits += hitsNow;
      float newest = -std::numeric_limits<float>::infinity();
      for (int k = 0; k < HoundTomeView::ArcPool; ++k) newest = std::max(newest, tomes.ArcAt(k));
      const platform::Vector3 dome{sim::ToSingle(houndBody->Position.X), 0.04f,
                                   sim::ToSingle(houndBody->Position.Y)};
      int thrown = 0;
      for (int k = 0; k < HoundTomeView::ArcPool; ++k) {
        if (tomes.ArcAt(k) != newest) continue;
        ++thrown;
        EXPECT_TRUE(tomes.Arc(k).Core->Enabled()) << w->Tick;
        EXPECT_NEAR(glm::length(tomes.ArcTo(k) - dome), HoundTomeView::ShieldRadius, 0.05f)
            << w->Tick;
        EXPECT_NEAR(tomes.ArcTo(k).y,
                    0.04f + HoundTomeView::ShieldRadius * std::sin(HoundTomeView::LandElevation),
                    1e-4f)
            << w->Tick;
      }
      EXPECT_GE(thrown, std::min(hitsNow, HoundTomeView::ArcPool)) << w->Tick;
    }
    if (live && view != nullptr && view->Tomes() != nullptr && s->InTomeWindow())
      domeFrames += view->Tomes()->Shell()->GameObject().ActiveSelf() ? 1 : 0;
    // A window closing with no book left bursts the dome in that frame;
    // nothing else ever bursts it.
    if (live && view != nullptr && view->Tomes() != nullptr) {
      const presentation::HoundTomeView& tomes = *view->Tomes();
      const bool window = s->InTomeWindow();
      const bool burst = std::isfinite(tomes.ShatteredAt()) && tomes.ShatteredAt() != burstAt;
      burstAt = tomes.ShatteredAt();
      if (wasWindow && !window) {
        ++closedWindows;
        const bool empty = s->Hound.Books.empty();
        emptyCloses += empty ? 1 : 0;
        EXPECT_EQ(burst, empty) << "window closed at tick " << w->Tick << " with "
                                << s->Hound.Books.size() << " books";
        if (empty) {
          EXPECT_EQ(tomes.Rise(), 0.0f) << w->Tick;
          EXPECT_FALSE(tomes.Shell()->GameObject().ActiveSelf()) << w->Tick;
          EXPECT_TRUE(tomes.Shards()->GameObject().ActiveSelf()) << w->Tick;
        }
      } else {
        EXPECT_FALSE(burst) << "a burst with no window closing at tick " << w->Tick;
      }
      bursts += burst ? 1 : 0;
      wasWindow = window;
    }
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
      if (e.Type == SimEventType::EnemyDied && !died) {
        died = true;
        deathTick = w->Tick;
      }
    }
  }
  ASSERT_NE(ref.Get(), nullptr) << "the world view bound a Library view";
  EXPECT_TRUE(died);
  // The death poses, lies down and breaks at 2.6 s into chunks.
  int posedFrames = 0, brokenFrames = 0, pieces = 0;
  bool lying = false;
  ChunksAtOneSecond first;
  for (int f = 1; died && f <= 115 && ref.Get() != nullptr; ++f) {
    Backend->Step(kFrame);
    const LibraryView* view = ref.Get();
    if (view == nullptr) break;
    first.Take(view->Shatter());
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
  std::printf("  toppled racks %d (%d stood again), warned rack frames %d, lying frames %d\n",
              toppledRacks, returnedRacks, warnedFrames, lyingFrames);
  EXPECT_EQ(toppledRacks, events["BossStackToppled"]);
  EXPECT_GT(returnedRacks, 0);
  EXPECT_GT(lyingFrames, 0);
  std::printf("  tome windows closed %d, %d with no book left, bursts %d\n", closedWindows,
              emptyCloses, bursts);
  EXPECT_GT(emptyCloses, 0);
  EXPECT_EQ(bursts, emptyCloses);
  std::printf("  tome hits with arcs %d, tomes destroyed %d, burned %d, dome frames %d\n", tomeHits,
              tomesDestroyed, tomesBurned, domeFrames);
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

  // A second run of the seed, in a fresh data folder, undrawn and fast-
  // forwarded to 3 s before the death, then played frame by frame: its
  // shatter has the same chunks in the same places after the same number of
  // steps. The break may fall a frame apart (2.6 s lands on a frame, and the
  // two runs' clocks round it either way), so the last frame is cut to reach
  // the first run's count; the steps are fixed, so only their number counts.
  ASSERT_FALSE(first.At.empty()) << "the first shatter ran a second";
  TearDown();
  SetUp();
  StartRun(presentation::DressGameScene, nullptr, 2);
  Present(false);
  FastForward(
      [&] {
        return World().Tick + 90 < deathTick && (World().Run == nullptr || !World().Run->Over);
      },
      40000);
  // The frames fall where the first run's fell between ticks, so the last
  // live pose (its mane flutters with the fractional tick) is the same.
  Backend->Step(kFrame);
  const float behind = phase - Loop().Alpha();
  Backend->Step(kFrame * (1.0 + behind + (behind < 0.0f ? 1.0 : 0.0)));
  std::printf("  frame phase %g, second run %g\n", phase, Loop().Alpha());
  ChunksAtOneSecond second;
  int secondDeath = 0;
  platform::Ref<LibraryView> again;
  for (int f = 0; f < 400 && second.At.empty(); ++f) {
    const presentation::HoundDeathShatter* broken =
        again.Get() != nullptr ? again->Shatter() : nullptr;
    const int left = broken != nullptr ? first.Steps - broken->Steps() : 4;
    Backend->Step(left < 4 ? (left + 0.5) * presentation::HoundDeathShatter::Step : kFrame);
    for (const sim::SimEvent& e : Loop().FrameEvents())
      if (e.Subject == houndId && e.Type == SimEventType::EnemyDied) secondDeath = World().Tick;
    if (again.Get() == nullptr) again = platform::Objects::FindFirst<LibraryView>(true);
    if (again.Get() != nullptr) second.Take(again->Shatter(), first.Steps);
  }
  EXPECT_EQ(secondDeath, deathTick);
  ASSERT_EQ(second.At.size(), first.At.size());
  EXPECT_EQ(second.Steps, first.Steps);
  float apart = 0.0f;
  for (std::size_t i = 0; i < first.At.size(); ++i)
    apart = std::max(apart, glm::length(second.At[i] - first.At[i]));
  std::printf("  death at tick %d and %d; %zu chunks after %d steps, at most %g m apart\n",
              deathTick, secondDeath, first.At.size(), first.Steps, apart);
  EXPECT_EQ(apart, 0.0f);
}

}  // namespace
