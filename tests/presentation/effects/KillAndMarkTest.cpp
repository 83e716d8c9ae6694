// Kill looks, the streak snapshot, the level-up ring, the blind veil, ground
// marks and hit sparks.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/particles/ParticleSystem.h"
#include "presentation/effects/BlindVeil.h"
#include "presentation/effects/KillStreak.h"
#include "presentation/effects/LevelUpLook.h"
#include "presentation/enemies/HitSparks.h"
#include "presentation/enemies/KillLook.h"
#include "presentation/looks/GroundMarks.h"
#include "sim/core/records/PlayerState.h"

namespace {

using presentation::KillFlavour;
using sim::EnemyKind;

TEST(KillLookTest, FlavoursAndShardShares) {
  EXPECT_EQ(presentation::KillLook::Flavour(sim::Element::Frost, sim::ReactedState::Steam),
            KillFlavour::Steam);
  EXPECT_EQ(presentation::KillLook::Flavour(sim::Element::None, sim::ReactedState::None),
            KillFlavour::Neutral);
  EXPECT_EQ(presentation::KillLook::DeathLayerCue(sim::Element::Storm, sim::ReactedState::Plasma),
            "death.sparks");

  struct Case {
    std::vector<EnemyKind> Deaths;
    std::vector<int> Shards;
  };
  // Shard counts come back one per death, in the order of the deaths. Three Bruisers and a Spitter
  // give 16 + 16 + 16 + 10 = 58, twenty Runners give 3 each and so 60, and a lone Charger gives
  // 20.
  const std::vector<Case> cases{
      {{EnemyKind::Bruiser, EnemyKind::Bruiser, EnemyKind::Bruiser, EnemyKind::Spitter},
       {16, 16, 16, 10}},
      {std::vector<EnemyKind>(20, EnemyKind::Runner), std::vector<int>(20, 3)},
      {{EnemyKind::Charger}, {20}},
  };
  // One vector serves all the cases and goes from 4 entries to 20 to 1, so PiecesFor has to
  // replace what it finds there; appended or leftover counts would fail the comparison.
  std::vector<int> into;
  for (const Case& c : cases) {
    presentation::KillLook::PiecesFor(c.Deaths, into);
    EXPECT_EQ(into, c.Shards);
  }
}

TEST(KillLookTest, StreakLevelUpAndVeil) {
  const presentation::KillStreak streak(10, 290);
  EXPECT_EQ(streak.Count(10.0f, 30), 10);
  EXPECT_EQ(presentation::KillStreak(10, 260).Count(10.0f, 39), 0);
  EXPECT_EQ(presentation::KillStreak().Count(10.0f, 30), 0);

  EXPECT_FLOAT_EQ(presentation::LevelUpLook::Intensity(5), 1.6f);
  EXPECT_FLOAT_EQ(presentation::LevelUpLook::Intensity(1), 1.0f);
  EXPECT_NEAR(presentation::LevelUpLook::RingRadius(0.75f, 1.0f), 2.6f, 1e-5f);
  // An intensity of 1.6 widens the ring from 2.6 to 3.146, a factor of 1.21, so the radius grows
  // more slowly than the intensity.
  EXPECT_NEAR(presentation::LevelUpLook::RingRadius(0.75f, 1.6f), 3.146f, 1e-4f);
  EXPECT_NEAR(presentation::LevelUpLook::RingRadius(0.0f, 1.0f), 0.4f, 1e-6f);

  EXPECT_FLOAT_EQ(presentation::BlindVeil::Opacity(0.1f, true), 0.5f);
  EXPECT_FLOAT_EQ(presentation::BlindVeil::Opacity(0.1f, false), 0.5f);
  // The numbers fit a straight fade of length 0.2. Falling, 1 - 0.05 / 0.2 = 0.75, so a flip at
  // opacity 0.75 resumes 0.05 into the new fade and the veil does not jump.
  EXPECT_FLOAT_EQ(presentation::BlindVeil::SinceAfterFlip(0.75f, false), 0.05f);
  sim::PlayerState player;
  // Eight units away is still visible, while (8, 1) lies about 8.06 away and is hidden, so the
  // edge itself counts as seen.
  EXPECT_FALSE(presentation::BlindVeil::Hides(player, {sim::SimScalar(8), sim::SimScalar(0)}));
  EXPECT_TRUE(presentation::BlindVeil::Hides(player, {sim::SimScalar(8), sim::SimScalar(1)}));
}

class MarksTest : public ::testing::Test {
 protected:
  static platform::ParticleSystem& System(const char* name, int max) {
    auto& object = platform::GameObject::Create(name);
    auto& system = object.AddComponent<platform::ParticleSystem>();
    system.SetMaxParticles(max);
    // With its own emission off, a system holds just the particles that the component under test
    // puts there, so exact counts can be checked.
    system.SetEmissionEnabled(false);
    return system;
  }
  std::unique_ptr<platform::Platform> Backend = std::make_unique<platform::Platform>();
};

TEST_F(MarksTest, PlacementsAreCappedPerFrameAndByLiveMarks) {
  Backend->Step(1.0 / 60.0);
  auto& scorch = System("Scorch", 64);
  auto& frost = System("Frost", 64);
  auto& holder = platform::GameObject::Create("Marks");
  auto& marks = holder.AddComponent<presentation::GroundMarks>(
      presentation::GroundMarks::Parts{&scorch, &frost, nullptr});
  using presentation::GroundMarkKind;
  EXPECT_FALSE(marks.Place({}, GroundMarkKind::Scorch, 0.0f, 1.0f, 5.0f)) << "size 0";
  EXPECT_FALSE(marks.Place({}, GroundMarkKind::Char, 1.0f, 1.0f, 5.0f)) << "no char system";
  // All six must succeed, which also shows that the two refusals above used up none of the frame's
  // allowance.
  for (int i = 0; i < 6; ++i)
    EXPECT_TRUE(marks.Place({1.0f, 3.0f, 2.0f}, GroundMarkKind::Scorch, 1.0f, 1.0f, 30.0f)) << i;
  // The frost system is still empty, so this refusal comes from a per-frame limit that the kinds
  // share.
  EXPECT_FALSE(marks.Place({}, GroundMarkKind::FrostCrack, 1.0f, 1.0f, 30.0f)) << "seventh";
  // The mark was placed at height 3 and still lies at 0.06: the given height is dropped.
  EXPECT_FLOAT_EQ(scorch.Particles().front().Position.y, 0.06f);
  Backend->Step(1.0 / 60.0);
  EXPECT_TRUE(marks.Place({}, GroundMarkKind::FrostCrack, 1.0f, 1.0f, 30.0f));
  // Six marks from the first frame and 2 * 5 here make 16. Five a frame stays under the frame
  // limit, and the 30 second life keeps the earlier marks alive.
  for (int frame = 0; frame < 2; ++frame) {
    Backend->Step(1.0 / 60.0);
    for (int i = 0; i < 5; ++i) marks.Place({}, GroundMarkKind::Scorch, 1.0f, 1.0f, 30.0f);
  }
  Backend->Step(1.0 / 60.0);
  // The system has room for 64 particles, so the stop at 16 is the component's own limit on live
  // marks.
  ASSERT_EQ(scorch.ParticleCount(), 16);
  EXPECT_FALSE(marks.Place({}, GroundMarkKind::Scorch, 1.0f, 1.0f, 30.0f));
  // Live marks are counted by kind: frost holds one and still accepts another in the frame where
  // scorch is full.
  EXPECT_TRUE(marks.Place({}, GroundMarkKind::FrostCrack, 1.0f, 1.0f, 30.0f));
}

TEST_F(MarksTest, SparkCountsByTierAndRinglessBursts) {
  EXPECT_EQ(presentation::HitSparks::CountFor(-1), 10);
  EXPECT_EQ(presentation::HitSparks::CountFor(2), 16);
  EXPECT_EQ(presentation::HitSparks::CountFor(7), 20);
  auto& sparks = System("Sparks", 64);
  auto& holder = platform::GameObject::Create("HitSparks");
  // The second part is null, yet Play must still emit exactly the 13 sparks it is asked for.
  auto& hits = holder.AddComponent<presentation::HitSparks>(
      presentation::HitSparks::Parts{&sparks, nullptr});
  hits.Play({0.0f, 1.0f, 0.0f}, {1.0f, 0.5f, 0.2f, 1.0f}, 13, true, {1.0f, 1.0f, 1.0f, 1.0f});
  EXPECT_EQ(sparks.ParticleCount(), 13);
}

}  // namespace
