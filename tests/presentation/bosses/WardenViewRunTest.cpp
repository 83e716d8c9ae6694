// The Warden fight of seed 3 played through the game's loop on the headless
// backend in strict mode, the world view binding the Warden view: every
// wind-up shows its warning quads in the draw records from the frame after
// its telegraph started until it strikes or is cancelled, the rift slam's
// cone carries the arena wall, the pools only grow, and no draw writes a
// property outside its shader's schema (strict drawing throws on one); the
// nova's wind shows while it blows and fades within 0.35 s once it stops;
// the nova's wave is cut open at its marks; from the death frame the view
// leaves the simulation and plays its 2.8 s death with all six blasts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "game/party/RunLaunch.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/particles/ParticleSystem.h"
#include "presentation/bosses/warden/WardenView.h"
#include "presentation/bosses/warden/WardenWind.h"
#include "presentation/scene/GameSceneDressing.h"
#include "presentation/world/WorldView.h"
#include "sim/bosses/warden/WardenAttacks.h"
#include "sim/core/RunState.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/WardenState.h"
#include "sim/core/tuning/TuningSpells.h"
#include "tests/support/BotRunLoop.h"

namespace {

using presentation::WardenView;
using sim::SimEventType;
using sim::WardenAttack;

class WardenViewRun : public velmora_testing::BotRunLoopTest {};

int WarningDraws(const std::vector<platform::DrawRecord>& draws) {
  int n = 0;
  for (const platform::DrawRecord& d : draws)
    if (d.Path.find("WardenTelegraphs/WardenShape/") != std::string::npos) ++n;
  return n;
}

TEST_F(WardenViewRun, Seed3FightDrawsEveryWindUpsWarningUntilItsStrike) {
  StartRun(presentation::DressGameScene, nullptr, 3);
  Backend->SetStrict(true);
  Present(false);
  FastForward(
      [&] { return World().Warden == nullptr && (World().Run == nullptr || !World().Run->Over); },
      40000);
  const sim::SimWorld* w = &World();
  ASSERT_NE(w->Warden, nullptr) << "seed 3 reaches the Warden";
  int wardenId = w->Warden->EnemyId;
  const int fightFrom = w->Tick;
  Present(true);

  platform::Ref<WardenView> ref;
  WardenView* view = nullptr;
  std::map<WardenAttack, int> windUps;
  int cancels = 0, drawnFrames = 0, undrawn = 0, slamFrames = 0, lastTick = fightFrom;
  bool winding = false;  // a wind-up announced in an earlier frame
  int windStart = 0;
  std::size_t pool = 0;
  std::vector<platform::Ref<platform::GameObject>> roots;
  bool died = false;
  std::vector<int> windEvents;
  bool windBlowing = false;
  int windEndFrame = -1, windFrames = 0;
  // The moments: each slam's scar and chunks, each lash's nine cracks and
  // its three shock rings.
  int slams = 0, lashes = 0, lastStruck = 0;
  std::size_t cracksBefore = 0;
  int ringFrames[3] = {0, 0, 0};
  int novaFrames = 0, diedFrame = -1;
  // The glacial ring: frames its front runs and frames its floor front is
  // drawn; frames it winds up and frames its frost charge disc is drawn.
  int frontFrames = 0, frontDrawn = 0, chargeFrames = 0, chargeDrawn = 0;
  platform::Vector3 deadAt(0.0f);
  constexpr double kFrame = 1.0 / 30.0;
  constexpr int kDeathFrames = 84;  // 2.8 s
  for (int f = 0; f < 20000 && (!died || f - diedFrame <= kDeathFrames); ++f) {
    if (!died && w->Run != nullptr && w->Run->Over) break;
    Backend->Step(kFrame);
    w = &World();
    if (ref.Get() == nullptr) ref = platform::Objects::FindFirst<WardenView>();
    view = ref.Get();
    lastTick = w->Tick;
    const sim::WardenState* s = w->Warden.get();
    const bool over = s == nullptr && wardenId != 0;
    if (s != nullptr) wardenId = s->EnemyId;
    // Until the strike or the cancel: the AI is still in that wind-up.
    if (winding && s != nullptr && s->Ai.State.Stage == sim::AiStage::WindUp &&
        s->Ai.StateStartTick == windStart && w->FindEnemy(wardenId) != nullptr) {
      if (WarningDraws(Backend->DrawRecords()) > 0) {
        ++drawnFrames;
      } else {
        ++undrawn;
        ADD_FAILURE() << "no warning drawn at tick " << w->Tick << " in "
                      << sim::ToString(s->Attack());
      }
      if (view != nullptr && s->Attack() == WardenAttack::RiftSlam) {
        ASSERT_EQ(view->Live().size(), 1u);
        const WardenView::Desc& cone = view->Live()[0];
        // The cone reaches past the wall and is cut by it.
        EXPECT_NEAR(sim::ToSingle(cone.Size.X) * 0.5f, 24.9257f, 1e-3f);
        EXPECT_NEAR(cone.Wall.z, view->WallRadius(), 1e-6f);
        EXPECT_GT(cone.Wall.z, 1.0f);
        // In the cone's own axes (x along the facing) the Warden stands
        // inside the wall and the cone's tip lies beyond it.
        const float reach = 24.9257f;
        EXPECT_LT(std::hypot(cone.Wall.x, cone.Wall.y), cone.Wall.z);
        EXPECT_GT(std::hypot(reach - cone.Wall.x, cone.Wall.y), cone.Wall.z);
        ++slamFrames;
      }
    } else {
      winding = false;
    }
    for (const sim::SimEvent& e : Loop().FrameEvents()) {
      if (e.Subject != wardenId) continue;
      if (e.Type == SimEventType::TelegraphStarted && s != nullptr) {
        ++windUps[s->Attack()];
        winding = true;
        windStart = s->Ai.StateStartTick;
      }
      if (e.Type == SimEventType::TelegraphCancelled) ++cancels;
      if (e.Type == SimEventType::EnemyDied && !died) {
        died = true;
        diedFrame = f;
      }
      if (e.Type == SimEventType::WardenWind) {
        windEvents.push_back(w->Tick);
        windBlowing = e.Other != 0;
        windEndFrame = windBlowing ? -1 : f;
      }
    }
    // The wind shows from the frame of its start; once it stops nothing in
    // the air lives past 0.35 s.
    if (const presentation::WardenWind* wind = view != nullptr ? view->Wind() : nullptr) {
      if (windBlowing) {
        EXPECT_TRUE(wind->Blowing()) << "tick " << w->Tick;
        if (wind->Streaks()->ParticleCount() > 0) ++windFrames;
      } else if (windEndFrame >= 0) {
        EXPECT_FALSE(wind->Blowing());
        const float limit =
            0.35f - static_cast<float>(f - windEndFrame) * static_cast<float>(kFrame);
        for (const platform::ParticleSystem* sys :
             {wind->Streaks(), wind->Dust(), wind->Chevrons()})
          for (const platform::Particle& p : sys->Particles())
            ASSERT_LE(p.RemainingLifetime, limit + 1e-4f) << "tick " << w->Tick;
      }
    }
    if (view != nullptr && !view->Dead()) {
      // A strike ends the wind-up; one ending as the next begins is another attack's.
      const bool struck = view->WindUpsEnded(true) > lastStruck && s != nullptr &&
                          s->Ai.State.Stage != sim::AiStage::WindUp;
      if (struck && view->WindAttack() == WardenAttack::RiftSlam) {
        ++slams;
        ASSERT_FALSE(view->SlamScars().empty()) << "tick " << w->Tick;
        EXPECT_NE(view->SlamScars().back().Get(), nullptr);
        EXPECT_GE(view->Shards().size(), static_cast<std::size_t>(WardenView::SlamChunks));
      }
      if (struck && view->WindAttack() == WardenAttack::RimLash) {
        ++lashes;
        EXPECT_EQ(view->Cracks().size(), cracksBefore + 9u) << "tick " << w->Tick;
      }
      lastStruck = view->WindUpsEnded(true);
      cracksBefore = view->Cracks().size();
      for (int k = 0; k < 3; ++k)
        if (const platform::GameObject* ring = view->ShockQuad(k).Root.Get();
            ring != nullptr && ring->ActiveSelf())
          ++ringFrames[k];
    }
    if (view != nullptr && !view->Dead() && s != nullptr) {
      const auto shown = [](const WardenView::Quad& q) {
        return q.Root.Get() != nullptr && q.Root->ActiveSelf();
      };
      if (sim::WardenAttacks::RingFrontRunning(*s, w->Tick, 0)) {
        ++frontFrames;
        frontDrawn += shown(view->WaveFront());
      }
      if (s->Attack() == WardenAttack::GlacialRing && s->Ai.State.Stage == sim::AiStage::WindUp &&
          w->Tick > s->Ai.StateStartTick) {
        ++chargeFrames;
        chargeDrawn += shown(view->Charge());
      }
    }
    // The wave's layers carry a hole at each of the first three marks.
    if (view != nullptr && s != nullptr && s->Attack() == WardenAttack::VelmoraNova &&
        s->Ai.State.Stage == sim::AiStage::Active && w->Tick < s->Ai.StateEndTick &&
        view->Nova().Layers().size() == 6 && view->Nova().Layers()[4].Root->ActiveSelf()) {
      const platform::MeshRenderer* mid = view->Nova().Layers()[4].Fill.Get();
      const platform::PropertyBlock& block = mid->GetPropertyBlock();
      const platform::Vector4 radii = std::get<platform::Vector4>(*block.Get("_Radii"));
      const char* holes[3] = {"_CapsuleA", "_CapsuleB", "_CapsuleC"};
      for (std::size_t i = 0; i < 3; ++i) {
        const bool has = i < s->Marks.size();
        EXPECT_EQ(radii[static_cast<int>(i)], has ? 4.0f : 0.0f);
        if (!has) continue;
        const sim::Vec2 o = s->Marks[i] - view->Nova().Centre();
        const platform::Vector4 hole = std::get<platform::Vector4>(*block.Get(holes[i]));
        EXPECT_NEAR(hole.x, sim::ToSingle(o.X), 1e-4f);
        EXPECT_NEAR(hole.y, sim::ToSingle(o.Y), 1e-4f);
      }
      ++novaFrames;
    }
    // Dead, the view stays where it died and plays its own sequence.
    if (died && f > diedFrame) {
      ASSERT_NE(view, nullptr) << "the body is kept while the death plays";
      ASSERT_TRUE(view->Dead());
      if (f == diedFrame + 1) deadAt = view->DeadPosition();
      EXPECT_EQ(view->DeadPosition(), deadAt);
      // It trembles by at most 3 cm before the burst.
      EXPECT_NEAR(view->Transform().Position().x, deadAt.x, 0.0301f);
      EXPECT_NEAR(view->Transform().Position().z, deadAt.z, 0.0301f);
    }
    if (view != nullptr) {
      EXPECT_GE(view->Quads().size(), pool);
      pool = view->Quads().size();
      while (roots.size() < pool) roots.emplace_back(view->Quads()[roots.size()].Root);
      for (const auto& root : roots) ASSERT_NE(root.Get(), nullptr) << "a quad was destroyed";
    }
    if (over && !died) break;
  }
  ASSERT_GT(pool, 0u) << "the world view bound a Warden view";
  EXPECT_TRUE(died);
  std::printf("Warden fight of seed 3 through the loop: ticks %d to %d, %d cancels, pool %zu\n",
              fightFrom, lastTick, cancels, pool);
  for (const auto& [attack, n] : windUps)
    std::printf("  %s: %d wind-ups\n", sim::ToString(attack).c_str(), n);
  EXPECT_GT(drawnFrames, 0);
  EXPECT_EQ(undrawn, 0);
  EXPECT_GT(slamFrames, 0);
  EXPECT_GE(windUps[WardenAttack::RiftSlam], 1);
  std::printf("  the wind blew at ticks");
  for (const int t : windEvents) std::printf(" %d", t);
  std::printf(", streaks seen on %d frames\n", windFrames);
  std::printf("  %d slams, %d lashes, shock rings on %d, %d and %d frames\n", slams, lashes,
              ringFrames[0], ringFrames[1], ringFrames[2]);
  EXPECT_EQ(slams, windUps[WardenAttack::RiftSlam]);
  EXPECT_EQ(lashes, windUps[WardenAttack::RimLash]);
  for (const int frames : ringFrames) EXPECT_GE(frames, 3 * lashes);
  ASSERT_GE(windEvents.size(), 2u) << "the nova's wind starts and stops";
  EXPECT_GT(windFrames, 100);
  std::printf("  the nova's wave drawn with its holes on %d frames; %d blasts after death\n",
              novaFrames, view != nullptr ? view->BlastsFired() : -1);
  EXPECT_GT(novaFrames, 30);
  std::printf(
      "  the glacial front drawn on %d of the %d frames it ran, the charge disc on %d of %d\n",
      frontDrawn, frontFrames, chargeDrawn, chargeFrames);
  EXPECT_GE(windUps[WardenAttack::GlacialRing], 1);
  EXPECT_GT(frontFrames, 0);
  // The view runs a tick behind at most at a front's start and end.
  EXPECT_GE(frontDrawn, frontFrames - 2 * windUps[WardenAttack::GlacialRing]);
  EXPECT_GT(chargeFrames, 0);
  EXPECT_GE(chargeDrawn, chargeFrames - 2 * windUps[WardenAttack::GlacialRing]);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->BlastsFired(), 6);
  EXPECT_TRUE(view->BurstDone());
}

// Two plays of the same fight, fast-forwarded to the Warden's death: 2.6 s
// later its shards lie in the same places.
TEST_F(WardenViewRun, Seed3DeathThrowsTheSameShardsInTwoRuns) {
  std::vector<platform::Vector3> shards[2];
  for (std::vector<platform::Vector3>& out : shards) {
    StartRun(presentation::DressGameScene, nullptr, 3);
    Present(false);
    platform::Ref<WardenView> ref;
    FastForward(
        [&] {
          if (ref.Get() == nullptr) ref = platform::Objects::FindFirst<WardenView>();
          return (ref.Get() == nullptr || !ref->Dead()) &&
                 (World().Run == nullptr || !World().Run->Over);
        },
        40000);
    ASSERT_NE(ref.Get(), nullptr);
    ASSERT_TRUE(ref->Dead()) << "seed 3's Warden dies";
    FramesUntil([] { return false; }, 156);  // 2.6 s
    ASSERT_NE(ref.Get(), nullptr);
    for (const WardenView::Shard& shard : ref->Shards())
      if (shard.T.Get() != nullptr) out.push_back(shard.T->Position());
    std::printf("seed 3's Warden: %zu shards 2.6 s after death\n", out.size());
    Backend.reset();
    game::RunLaunch::Reset();
  }
  ASSERT_FALSE(shards[0].empty());
  EXPECT_EQ(shards[0], shards[1]);
}

}  // namespace
