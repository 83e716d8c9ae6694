// The Forge fight of seed 8 through the loop on the headless backend: the
// vent shield stands exactly while only the back can be hit, the exhaust
// bursts are counted from the run's own events, each toss flies its anvils,
// the Great Forging's cracks are drawn as ribbons and blow when struck, and
// the death breaks the
// stand-in Colossus into burning pieces that rest on the ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/Objects.h"
#include "presentation/bosses/forge/ForgeView.h"
#include "presentation/scene/GameSceneDressing.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/HazardState.h"
#include "tests/support/BotRunLoop.h"

namespace {

using presentation::ForgeView;
using sim::SimEventType;

class ForgeFightRun : public velmora_testing::BotRunLoopTest {};

// Gauges are sampled once per rendered frame from the world and the ForgeView together, counted,
// and checked after the loop, so a failure shows up as a total and not as the frame it came from.
TEST_F(ForgeFightRun, Seed8ShieldStandsWithTheVentAndTheDeathBreaksTheBody) {
  StartRun(presentation::DressGameScene, nullptr, 8);
  Backend->SetStrict(true);
  Present(false);
  // The EnemyId test matters: bossId is read right after this turns true, and the events are
  // matched against it.
  const auto forgeUp = [] {
    const sim::SimWorld& w = World();
    return w.Boss != nullptr && w.Boss->Kind == sim::EnemyKind::ForgeBoss && w.Boss->EnemyId != 0;
  };
  // This also stops when the run ends before the boss appears, which leaves forgeUp() false for
  // the assert below.
  FastForward([&] { return !forgeUp() && (World().Run == nullptr || !World().Run->Over); }, 40000);
  ASSERT_TRUE(forgeUp());
  const int bossId = World().Boss->EnemyId;
  Present(true);

  platform::Ref<ForgeView> ref;
  int stands = 0, bursts = 0, shieldFrames = 0, wrong = 0, deathTick = -1, tosses = 0;
  int flyingFrames = 0, mostFlying = 0;
  bool wasTossing = false;
  int forgings = 0, crackFrames = 0, bareFrames = 0, moltenFrames = 0, blasts = 0;
  int hazeFrames = 0;
  bool wasForging = false;
  // blasts counts changes of FlashAt(), so this start has to equal what the view reports before
  // its first flash, or the first sampled frame counts as a detonation.
  float lastFlash = -std::numeric_limits<float>::infinity();
  bool wasStanding = false;
  float lastRise = 0.0f;
  constexpr double kFrame = 1.0 / 30.0;
  // 20000 frames of 1/30 s allow about 11 minutes of fight. Running out, or the run ending first,
  // leaves deathTick at -1 and fails the assert after the loop.
  for (int f = 0; f < 20000 && deathTick < 0; ++f) {
    Backend->Step(kFrame);
    const sim::SimWorld& w = World();
    if (w.Run != nullptr && w.Run->Over) break;
    if (ref.Get() == nullptr) ref = platform::Objects::FindFirst<ForgeView>();
    // Events are read before the skip below, so a death or a burst still counts in a frame without
    // a view, boss or shield.
    for (const sim::SimEvent& e : Loop().FrameEvents()) {
      if (e.Subject == bossId && e.Type == SimEventType::EnemyDied) deathTick = w.Tick;
      if (e.Type == SimEventType::BossExhaustBurst) ++bursts;
    }
    ForgeView* view = ref.Get();
    if (view == nullptr || w.Boss == nullptr || deathTick >= 0 || view->Shield() == nullptr)
      continue;
    const bool forging = w.Boss->Ai.State.Attack == sim::AiAttack::GreatForging;
    // Counts entries into the attack, not frames spent in it; the stands and tosses further down
    // work the same way.
    if (forging && !wasForging) ++forgings;
    wasForging = forging;
    if (const presentation::ForgingCracks* net = view->Cracks()) {
      // Only a crack from an earlier tick has to be on screen: with AppearTick 500 nothing is
      // required at tick 500, but from 501 on the frame goes to crackFrames or bareFrames.
      bool dormant = false;
      for (const auto& h : w.Hazards)
        dormant = dormant || (h != nullptr && h->Kind == sim::HazardKind::DormantCrack &&
                              h->AppearTick < w.Tick);
      if (dormant) {
        const bool drawn = net->Root()->GameObject().ActiveInHierarchy() &&
                           net->BandMesh()->VertexCount() > 0 && net->Band()->Enabled();
        ++(drawn ? crackFrames : bareFrames);
      }
      // Kept outside the dormant test, so molten frames count even when no dormant crack is left.
      if (net->Molten()->Enabled() && net->Root()->GameObject().ActiveInHierarchy()) ++moltenFrames;
    }
    if (view->Haze() != nullptr && view->Haze()->ActiveInHierarchy()) ++hazeFrames;
    if (view->FlashAt() != lastFlash) ++blasts;
    lastFlash = view->FlashAt();
    const bool tossing = w.Boss->Ai.State.Attack == sim::AiAttack::AnvilToss;
    if (tossing && !wasTossing) ++tosses;
    wasTossing = tossing;
    int flying = 0;
    for (const auto& a : view->FlyingAnvils())
      flying += a.Get() != nullptr && a->GameObject().ActiveInHierarchy();
    if (flying > 0) ++flyingFrames;
    mostFlying = std::max(mostFlying, flying);
    const bool standing = w.Boss->BackConeOnly();
    if (standing && !wasStanding) ++stands;
    wasStanding = standing;
    // A standing shield may climb from 0.4 to 0.5 or stay at 1; staying at 0.5 is wrong. Once it
    // should no longer stand, 1 to 0.9 or a rest at 0 passes, but a single further frame at 1 is
    // wrong.
    const float rise = view->Shield()->Rise();
    // Rising exactly while it should stand, sinking otherwise.
    if (standing != (rise > lastRise || rise == 1.0f)) ++wrong;
    // A standing shield also needs a visible shell, so one frame can add two to wrong.
    if (standing) {
      ++shieldFrames;
      platform::Transform* shell = view->Shield()->Shell();
      if (shell == nullptr || !shell->GameObject().ActiveInHierarchy()) ++wrong;
    }
    lastRise = rise;
  }
  ASSERT_GE(deathTick, 0) << "the Colossus dies";
  std::printf(
      "Forge fight of seed 8: %d vent stands (%d frames), %d exhaust bursts, %d tosses "
      "(%d frames with anvils flying, at most %d), death at %d\n",
      stands, shieldFrames, bursts, tosses, flyingFrames, mostFlying, deathTick);
  std::printf(
      "  %d Great Forging, cracks drawn %d frames (%d not), %d detonations, molten %d frames\n",
      forgings, crackFrames, bareFrames, blasts, moltenFrames);
  EXPECT_GT(forgings, 0);
  EXPECT_GT(crackFrames, 0);
  // Zero bare frames would also hold if no crack ever appeared, so crackFrames must be positive
  // too; stands does the same for wrong.
  EXPECT_EQ(bareFrames, 0);
  EXPECT_GT(blasts, 0);
  EXPECT_GT(moltenFrames, 0);
  EXPECT_GT(tosses, 0);
  EXPECT_GT(flyingFrames, 0);
  EXPECT_GT(stands, 0);
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(bursts, 0);
  EXPECT_GT(hazeFrames, 0) << "the exhaust pulses carry their haze";

  // The death plays 2.1 s, then the pieces fly; 1 s on they rest above the floor.
  ForgeView* view = ref.Get();
  ASSERT_NE(view, nullptr);
  // 70 frames are 2.33 s, a little over the 2.1 s needed. The ref is read anew each frame because
  // the view can go away while stepping.
  for (int f = 0; f < 70 && ref.Get() != nullptr && !ref->Broken(); ++f) Backend->Step(kFrame);
  ASSERT_NE(ref.Get(), nullptr) << "the view outlives the body until its break-up";
  ASSERT_TRUE(ref->Broken());
  const std::size_t made = ref->Pieces().size();
  // The break-up tests expect piece lives of at least 2.4 s, so after one second each piece should
  // still have its transform.
  for (int f = 0; f < 30; ++f) Backend->Step(kFrame);
  ASSERT_NE(ref.Get(), nullptr);
  int drawn = 0;
  for (const platform::DrawRecord& d : Backend->DrawRecords())
    if (d.Path.find("ForgeShapes/ForgePiece") != std::string::npos) ++drawn;
  std::printf("  %zu pieces, %d drawn 1 s into the break-up\n", made, drawn);
  EXPECT_GT(made, 3u);
  EXPECT_GT(drawn, 0);
  for (const ForgeView::Piece& p : ref->Pieces()) {
    ASSERT_NE(p.T.Get(), nullptr);
    // 0.25 is the height at which ForgeBreakUp::Fly rests a piece; the small margin absorbs
    // rounding.
    EXPECT_GE(p.T->Position().y, 0.25f - 1e-4f);
  }
}

}  // namespace
