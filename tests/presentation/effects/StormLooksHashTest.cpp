// A Stormcaller in the caster arena casts its beam, bolt and orb at dummies
// through the loop on the headless backend. With the catalogue's storm
// looks drawn for every effect, the orb arcing to what it strikes and a
// Tempest reach under the caster, the world hashes tick for tick as it does
// with no looks at all: the looks draw only from the platform's random. And
// every frame the lines follow the spells as the loop draws them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "game/world/SimSpace.h"
#include "net/wire/WorldHash.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/Transform.h"
#include "platform/render/LineRenderer.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/storm/StormBeam.h"
#include "presentation/effects/storm/StormBolt.h"
#include "presentation/effects/storm/StormOrb.h"
#include "presentation/kit/BoltLines.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/PlayerState.h"
#include "tests/presentation/support/StormCast.h"

namespace {

using namespace presentation;
using platform::Vector3;
using presentation_testing::StormCast;

constexpr int kTicks = 300;
constexpr float kMillimetre = 0.001f;

struct Cast {
  std::vector<std::uint64_t> Hashes;
  int Beams = 0, Bolts = 0, Orbs = 0, OrbStrikes = 0, OrbArcs = 0;
};

Cast CastThrough(bool looks) {
  platform::Platform host;
  StormCast cast(looks);
  Cast out;
  const int last = cast.Arena.World.Tick + kTicks;
  while (cast.Arena.World.Tick < last) {
    const int before = cast.Arena.World.Tick;
    cast.Advance();
    host.Step(StormCast::Frame);
    if (cast.Arena.World.Tick != before) out.Hashes.push_back(net::WorldHash::Of(cast.Arena.World));
  }
  out.Beams = cast.Beams;
  out.Bolts = cast.Bolts;
  out.Orbs = cast.Orbs;
  out.OrbStrikes = cast.OrbStrikes;
  out.OrbArcs = cast.OrbArcs;
  return out;
}

TEST(StormLooksHash, TheWorldHashesTheSameWithTheStormLooksOnAsOff) {
  const Cast off = CastThrough(false);
  const Cast on = CastThrough(true);
  EXPECT_GE(on.Beams, 1);
  EXPECT_GE(on.Bolts, 1);
  EXPECT_GE(on.Orbs, 1);
  EXPECT_GE(on.OrbStrikes, 1);
  // Every strike of a live orb on an enemy plays one arc.
  EXPECT_EQ(on.OrbArcs, on.OrbStrikes);
  ASSERT_GE(off.Hashes.size(), 100u);
  EXPECT_EQ(off.Hashes, on.Hashes);
}

// The end of a drawn line, in world space.
Vector3 End(const platform::LineRenderer& line, bool first) {
  const Vector3 at = first ? line.Positions().front() : line.Positions().back();
  return line.UseWorldSpace() ? at : line.Transform().TransformPoint(at);
}

float Off(Vector3 a, Vector3 b) { return glm::length(a - b); }

TEST(StormLooksHash, EveryFrameTheLinesFollowTheSpellsAsTheLoopDrawsThem) {
  platform::Platform host;
  StormCast cast(true);
  const sim::PlayerState& caster = cast.Arena.Player;
  int beamFrames = 0, boltFrames = 0, orbFrames = 0;
  float handMoved = 0.0f;
  Vector3 lastHand(0.0f);
  const int last = cast.Arena.World.Tick + kTicks;
  while (cast.Arena.World.Tick < last) {
    cast.Advance();
    host.Step(StormCast::Frame);
    const game::GameLoop& loop = cast.Loop;
    for (const auto& [id, ref] : cast.Effects) {
      const EffectView* view = ref.Get();
      const sim::EffectState* state = view != nullptr ? view->State() : nullptr;
      if (state == nullptr || state->Dead || view->Ended()) continue;
      const Vector3 drawn = game::SimSpace::ToWorld(loop.Interpolated(id, state->Position), 0.0f);
      if (const auto* beam = view->GetComponent<StormBeam>()) {
        const platform::LineRenderer& spine = *beam->Spine()->Core();
        ASSERT_TRUE(spine.Enabled()) << "frame " << cast.Frames();
        const Vector3 hand = game::SimSpace::ToWorld(loop.Interpolated(caster.Id, caster.Position),
                                                     EffectView::BeamHeight);
        const Vector3 tip = hand + view->Transform().Forward() * sim::ToSingle(state->Length);
        EXPECT_LE(Off(hand, End(spine, true)), kMillimetre) << "hand, frame " << cast.Frames();
        EXPECT_LE(Off(tip, End(spine, false)), kMillimetre) << "tip, frame " << cast.Frames();
        if (beamFrames++ > 0) handMoved = std::max(handMoved, Off(hand, lastHand));
        lastHand = hand;
      }
      if (const auto* bolt = view->GetComponent<StormBolt>()) {
        ASSERT_NE(bolt->Line(), nullptr);
        const Vector3 head = drawn + Vector3(0.0f, EffectView::ProjectileHeight, 0.0f);
        EXPECT_LE(Off(head, End(*bolt->Line()->Core(), false)), kMillimetre)
            << "bolt " << id << ", frame " << cast.Frames();
        ++boltFrames;
      }
      if (const auto* orb = view->GetComponent<StormOrb>()) {
        ASSERT_NE(orb->Ball.Get(), nullptr);
        // The ball jitters about its place over the drawn effect.
        const Vector3 place = drawn + Vector3(0.0f, EffectView::GroundHeight + orb->Scale(), 0.0f);
        EXPECT_LE(Off(place, orb->Ball->Position()), orb->Jitter * orb->Scale() + kMillimetre)
            << "orb " << id << ", frame " << cast.Frames();
        ++orbFrames;
      }
    }
  }
  EXPECT_GE(beamFrames, 30);
  EXPECT_GE(boltFrames, 10);
  EXPECT_GE(orbFrames, 10);
  // The caster walks while it holds the beam: the hand moves under it.
  EXPECT_GT(handMoved, 0.01f);
}

}  // namespace
