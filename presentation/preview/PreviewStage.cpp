/*
 * Turns an ability card or an ultimate into a staged scene: where the caster, dummies and allies
 * stand, what the camera looks at, on which ticks things happen and how long the loop runs. A
 * request goes through For or ForUltimate, which fill in class, kit and cast first, because the
 * layout functions read them back from the stage. The layout function for the ability's group then
 * writes positions and ticks and returns a loop length, or 0 to have For work one out from the
 * ability's own timing. Times are in ticks, 30 to the second.
 */
#include "presentation/preview/PreviewStage.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>

#include "sim/core/RunState.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimScalarMath.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/catalogs/UltimateCatalog.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

using sim::AbilityId;
using sim::FacetId;
using sim::Vec2;

namespace {

// A plain pair of floats, so the tables below can write positions as bare {x, y} lists; Points and
// Place convert them to sim vectors.
struct P {
  float X;
  float Y;
};

// Adds the offset to every point, so a group can be written around its own centre. With offset (0,
// -0.6), the point {-2.97, 2.97} lands at (-2.97, 2.37).
std::vector<Vec2> Points(std::initializer_list<P> points, Vec2 offset = {}) {
  std::vector<Vec2> out;
  out.reserve(points.size());
  for (const P& p : points) out.push_back(offset + PreviewStage::V(p.X, p.Y));
  return out;
}

// One row of a table: caster, aim, focus and camera distance.
void Place(PreviewStage& s, P caster, P aim, P focus, float distance) {
  s.Caster = PreviewStage::V(caster.X, caster.Y);
  s.Aim = PreviewStage::V(aim.X, aim.Y);
  s.Focus = PreviewStage::V(focus.X, focus.Y);
  s.Distance = distance;
}

// Rounds up to whole ticks, so a part of a tick still gets its full tick: 0.51 s is 15.3 ticks and
// gives 16. T rounds to the nearest tick instead.
int Ceil30(sim::SimScalar seconds) {
  return static_cast<int>(sim::SimScalarMath::Ceiling(seconds * 30));
}

// Every case returns 0, so For derives the loop from the ability. Repeats makes For replace the
// hold at the end with one that lasts nearly the whole loop.
int LayBolt(PreviewStage& s, FacetId facet) {
  s.Repeats = true;
  switch (facet) {
    case FacetId::Fork: {
      // Place has to come before the dummies here, since they are laid out relative to s.Aim.
      Place(s, {0, -3.8f}, {0, -0.6f}, {0, 0.9f}, 12);
      s.Dummies =
          Points({{0, 0}, {-2.97f, 2.97f}, {2.97f, 2.97f}, {-1.09f, 4.06f}, {1.09f, 4.06f}}, s.Aim);
      return 0;
    }
    case FacetId::Pierce:
      Place(s, {-6, 0}, {0, 0}, {-1.2f, 0.3f}, 10.5f);
      s.Dummies = Points({{-3, 0}, {-1.5f, 0}, {0, 0}, {1.5f, 0}, {3, 0}});
      return 0;
    case FacetId::Explosive:
      Place(s, {0, -3.8f}, {0, 0}, {0, -0.3f}, 10);
      s.Dummies = Points({{0, 0}, {-1.5f, 0.4f}, {1.5f, 0.4f}, {0, 1.3f}, {3, 1.3f}});
      return 0;
    case FacetId::Knockback:
      Place(s, {0, -3.8f}, {0, -1}, {0, 0.4f}, 10.5f);
      s.Dummies = Points({{0, -1}, {-1.7f, -0.6f}, {1.7f, -0.6f}});
      // Repeats must be off for the 27-tick hold to survive; with it on, For would overwrite
      // HoldTicks after working out the loop.
      s.Repeats = false;
      s.HoldTicks = 27;
      return 0;
    case FacetId::Homing:
      Place(s, {-6, 0}, {5, 0}, {-0.8f, -2}, 18);
      s.Dummies = Points({{5, -5}, {-6.8f, 2.5f}, {-6.8f, -3}});
      return 0;
    default:
      Place(s, {0, -3.8f}, {0, 0}, {0, -0.6f}, 10);
      s.Dummies = Points({{0, 0}, {-1.4f, 0.7f}, {1.4f, 0.7f}});
      return 0;
  }
}

// These loops have set lengths: 111 ticks is 3.7 s. For still clamps them to its limits, so a
// number here is a request and not a promise.
int LayWall(PreviewStage& s, FacetId facet) {
  switch (facet) {
    case FacetId::FiringLine:
      // The cast is aimed at y -2, between the caster at -4.4 and the dummies at 2.3 and beyond,
      // so the Bolt that follows on tick 15 has to cross that spot to reach them.
      Place(s, {0, -4.4f}, {0, -2}, {0, -0.4f}, 11.5f);
      s.Dummies = Points({{0, 2.3f}, {-1.3f, 2.8f}, {1.3f, 2.8f}});
      s.HoldTicks = 6;
      s.Then = AbilityId::Bolt;
      s.ThenTick = 15;
      return 111;
    case FacetId::Firesweep:
      Place(s, {-7.5f, 0}, {-4.5f, 0}, {2.5f, 0}, 12.5f);
      s.Dummies = Points({{-1.5f, -1.6f}, {0.5f, 0.9f}, {2.5f, -0.8f}, {4.5f, 1.6f}});
      return 99;
    case FacetId::Backdraft:
      Place(s, {0, -4.6f}, {0, 0}, {0, 0.1f}, 11);
      s.Dummies = Points({{-2, 1.7f}, {0, 1.9f}, {2, 1.7f}, {-1, -1.7f}, {1.2f, -1.8f}});
      s.RecastTick = 39;
      return 81;
    case FacetId::UndyingFlame:
      Place(s, {0, -4.6f}, {0, 0}, {0, -0.35f}, 11.8f);
      s.Dummies = Points({{-2.5f, -0.25f}, {0, 0.18f}, {2.5f, 0.15f}, {0, 2.1f}});
      s.FoeHealthByTarget = std::vector<int>{5, 20, 92};
      return 222;
    default:
      Place(s, {0, -4.6f}, {0, 0}, {0, 0.1f}, 10.5f);
      s.Dummies = Points({{-2, 0.1f}, {0, -0.2f}, {2, 0.2f}, {-1, 1.6f}, {1, 1.6f}});
      // Two facets can share one scene and differ only in how long it runs: 165 ticks is 5.5 s,
      // 108 is 3.6 s.
      return facet == FacetId::EscalatingBurn ? 165 : 108;
  }
}

int LayPlacedBurst(PreviewStage& s, FacetId facet) {
  // Shared by three cases below that differ only in the loop length they return. It writes through
  // the reference to s, so a change here moves all three.
  const auto crater = [&s] {
    Place(s, {-6.5f, -2.2f}, {0, 0}, {0, 0.1f}, 12.5f);
    s.Dummies =
        Points({{0, 0.2f}, {-2.2f, 0.7f}, {2.2f, 0.7f}, {-1.2f, -1.7f}, {1.2f, -1.7f}, {0, 2.4f}});
  };
  switch (facet) {
    case FacetId::RollingBoulder:
      Place(s, {-8.4f, -0.6f}, {-5, -0.6f}, {-0.2f, -0.4f}, 12.5f);
      s.Dummies = Points({{-5, 0.9f}, {-5, -2.1f}, {-2.4f, -0.6f}, {-0.2f, -0.2f}, {2, -0.9f}});
      return 102;
    case FacetId::ImpactCrater:
      crater();
      return 159;
    case FacetId::Polarity:
      Place(s, {-6, -1.8f}, {0, 0}, {0, 0.1f}, 14);
      s.Dummies = Points(
          {{-3.4f, 0.7f}, {-0.3f, 3.5f}, {2.4f, 2.4f}, {1.8f, -2.7f}, {5.3f, 0.7f}, {6.6f, -0.8f}});
      s.EnemySpeed = 1.4f;
      // With no fixed length returned, For adds CastTick into the loop, so a later cast also
      // lengthens the preview.
      s.CastTick = 15;
      return 0;
    case FacetId::EyeOfTheStorm:
      Place(s, {-6.5f, -2.2f}, {0, 0}, {0, 0.1f}, 12.5f);
      s.Dummies = Points({{0, 0}, {-1.6f, 1.2f}, {1.9f, -0.8f}, {3.5f, 1}, {-4.8f, 0.4f}});
      s.CastTick = 14;
      return 93;
    case FacetId::StaticGround:
      crater();
      return 141;
    default:
      crater();
      return 0;
  }
}

int LayOrbit(PreviewStage& s, FacetId facet) {
  switch (facet) {
    case FacetId::Slingshot:
      Place(s, {0, -1.5f}, {0, 1}, {0, 0.8f}, 13.5f);
      // The dummies stand about 6 to 6.8 from the caster at (0, -1.5), twice the radius of the
      // default ring below. Moving the caster means moving them too.
      s.Dummies = Points({{4.85f, 2.03f},
                          {6.4f, 0.6f},
                          {3.7f, 3.6f},
                          {-5.48f, 0.94f},
                          {-5.2f, 2.9f},
                          {-6.7f, -0.6f}});
      s.RecastTick = 36;
      return 84;
    case FacetId::HeatShove:
      Place(s, {0, -1.6f}, {0, 1}, {0, 0.5f}, 12);
      // A half circle of radius 3 around the caster at (0, -1.6), one dummy every 45 degrees:
      // (2.12, 0.52) is 2.12 across and 2.12 up from the caster, which is 3 away.
      s.Dummies = Points({{3, -1.6f}, {2.12f, 0.52f}, {0, 1.4f}, {-2.12f, 0.52f}, {-3, -1.6f}});
      return 108;
    case FacetId::FireDance:
      Place(s, {-3.6f, 0}, {3, 0}, {0, 0}, 17);
      s.Dummies =
          Points({{-5.3f, 2.4f}, {-2.7f, -4.7f}, {0.6f, 5.2f}, {3.5f, -4.4f}, {5.6f, 1.9f}});
      s.Route = Points({{3.8f, 0}});
      // The walk and the dash share tick 21, so change them together.
      s.RouteTick = 21;
      s.DashTick = 21;
      return 81;
    default:
      Place(s, {0, 0}, {0, 1}, {0, 0.2f}, 11.5f);
      s.Dummies = PreviewStage::Ring({}, 3, 6, 90);
      return 108;
  }
}

int LayCasterBurst(PreviewStage& s, FacetId facet) {
  switch (facet) {
    case FacetId::EchoingNova:
      Place(s, {-1.2f, 0}, {0, 1.5f}, {0.3f, 0.2f}, 12.5f);
      // Two groups for two places: the first three dummies stand about 2.3 from the caster's start
      // at (-1.2, 0), the last three about 2 from (1.8, 0), where the route leads.
      s.Dummies = Points(
          {{-1.2f, 2.4f}, {-3.4f, 0.7f}, {-2.6f, -1.8f}, {1, 2.2f}, {1.2f, -2}, {3.6f, 0.4f}});
      s.Route = Points({{1.8f, 0}});
      s.RouteTick = 9;
      return 0;
    case FacetId::LingeringFrost:
      Place(s, {0, -0.6f}, {0, 1}, {0, 0.3f}, 14);
      s.Dummies = Points({{-2.4f, 0.5f}, {1.5f, 1.8f}, {-4.5f, 3}, {3.9f, 3.7f}});
      s.EnemySpeed = 1.35f;
      // Taken from the tuning value, so the loop follows when that duration changes, with 0.65 s
      // more to see the end. CastTick is included because the loop counts from its own start, not
      // from the cast. For's upper limit still applies.
      return s.CastTick +
             PreviewStage::T(sim::ToSingle(sim::Tuning::LingeringFrostSeconds) + 0.65f);
    case FacetId::FrostStep:
      Place(s, {-3.8f, -4.4f}, {0, 0}, {-0.7f, -0.8f}, 12);
      // The ring is centred on the aim at the origin, not on the caster, who starts well outside
      // it and casts only on tick 33 (1.1 s).
      s.Dummies = PreviewStage::Ring({}, 2.4f, 5, 90);
      s.CastTick = 33;
      return 0;
    case FacetId::SharpEdge:
      Place(s, {0, 0}, {0, 1.5f}, {0, 1.2f}, 14);
      s.Dummies = PreviewStage::Ring({}, 2.4f, 6, 90);
      return 0;
    default:
      Place(s, {0, 0}, {0, 1.5f}, {0, 0.2f}, 11.5f);
      s.Dummies = PreviewStage::Ring({}, 2.4f, 6, 90);
      return 0;
  }
}

int LayField(PreviewStage& s, FacetId facet) {
  // Placed once for all cases, so a case below only writes what differs from it.
  Place(s, {-8, -3}, {0, 0}, {0, 0}, 14.5f);
  const auto six = [&s] {
    s.Dummies = Points({{0, 0.2f}, {-2.6f, 1}, {2.6f, 1}, {-1.6f, -2.2f}, {1.6f, -2.2f}, {0, 3}});
  };
  switch (facet) {
    case FacetId::Frostwind:
      s.Dummies = std::vector<Vec2>{};
      // One path of points for each ally; this scene has no dummies and shows the two allies
      // instead.
      s.Allies = std::vector<std::vector<Vec2>>{Points({{-9.5f, 1.2f}, {0, 1.6f}, {6.5f, -0.2f}}),
                                                Points({{7.5f, -5.5f}, {1.5f, -1.6f}, {-5, 3.5f}})};
      s.AllyTick = 15;
      return 117;
    case FacetId::DeepeningCold:
      six();
      return 195;
    case FacetId::GlacialBastion:
      six();
      return 219;
    case FacetId::FlashFreeze:
      six();
      s.RecastTick = 42;
      return 111;
    case FacetId::ImbueFrost:
      s.Dummies = Points({{5, 0}, {4.8f, 1.6f}});
      // Replaces only the caster's place; aim, focus and distance stay as set at the top of the
      // function.
      s.Caster = PreviewStage::V(-7, 0);
      s.Then = AbilityId::Bolt;
      s.ThenTick = 24;
      return 138;
    default:
      six();
      return 138;
  }
}

int LayEffigy(PreviewStage& s, FacetId facet) {
  // Five dummies from 18 degrees in steps of 72, so one stands straight above the centre at 90.
  // The radius is the only thing the cases change.
  const auto ring = [&s](float radius) {
    Place(s, {-6.5f, -2.6f}, {0, 0}, {-0.4f, 0}, 11.5f);
    s.Dummies = PreviewStage::Ring({}, radius, 5, 18);
  };
  switch (facet) {
    case FacetId::Sentinel:
      Place(s, {-7.2f, -1.6f}, {-4.6f, 0}, {-2.4f, -0.4f}, 14);
      s.Dummies = Points({{0.4f, 1.2f}, {2.4f, 1.68f}, {-3, -5.2f}, {-8.4f, 4.4f}});
      s.FoeHealth = 15;
      return 147;
    case FacetId::Lifeline:
      Place(s, {-5.5f, 0}, {0.6f, 0}, {-4.8f, 0}, 19);
      s.Dummies = Points({{-7.8f, -1.6f}, {-8.2f, 1.5f}});
      s.EnemiesAttack = true;
      s.EnemySpeed = 2.6f;
      // Walks away from the start and then back to it: the last point equals the caster's place,
      // so the loop can begin again without a jump in the route.
      s.Route = Points({{-11.5f, -0.6f}, {-5.5f, 0}});
      s.RouteTick = 45;
      return 159;
    case FacetId::Entomb:
      ring(2.8f);
      s.EnemySpeed = 3;
      s.EnemiesAttack = true;
      s.RecastTick = 57;
      return 123;
    case FacetId::ShatteringEffigy:
      ring(PreviewStage::ShatterRing);
      // The dummies must stay on the ring at ShatterRing, so they neither walk nor attack here,
      // unlike in the other ring cases.
      s.EnemySpeed = 0;
      s.EnemiesAttack = false;
      // Drops the other facets of IceEffigy from the stage's copy of the kit, so they don't mix
      // into this scene; other abilities keep theirs.
      s.Kit = PreviewStage::Keeping(s.Kit, AbilityId::IceEffigy, FacetId::ShatteringEffigy);
      s.FoeHealth = 50;
      s.RecastTick = 57;
      return 111;
    default:
      ring(2.8f);
      s.EnemySpeed = 3;
      s.EnemiesAttack = true;
      return facet == FacetId::FrozenIdol ? 129 : 135;
  }
}

int LayBeam(PreviewStage& s, FacetId facet) {
  switch (facet) {
    case FacetId::Thunderlance:
      Place(s, {-5.6f, 0}, {2, 0}, {0.6f, 0}, 12);
      s.Dummies = Points({{-2, 0.3f}, {0.3f, -0.3f}, {4.4f, 0.2f}, {5.8f, -0.4f}});
      s.RecastTick = 42;
      return 81;
    case FacetId::RunningCurrent:
      Place(s, {-5, -1.6f}, {2, 0.2f}, {-1.2f, 0}, 11);
      s.Dummies = Points({{1.2f, 0.6f}, {2.6f, -0.6f}, {3, 1.4f}});
      s.Route = Points({{-4.2f, 2.2f}, {-2.6f, -2.4f}, {-4.6f, 0}});
      s.RouteTick = 9;
      s.DashTick = 48;
      return 105;
    case FacetId::ScatteringBeam: {
      Place(s, {-4.7f, 0}, {3, 0}, {-0.2f, 0.1f}, 12);
      const int tier = PreviewStage::Tier(s.Kit, s.Cast, FacetId::ScatteringBeam);
      // The first two dummies move outward with the facet's tier, to 1.25 either side at tier 1
      // and 1.25 + 2 x 0.38 = 2.01 at tier 3. The max keeps tier 0, a facet not in the kit, at the
      // tier 1 spread.
      const float spread = 1.25f + 0.38f * static_cast<float>(std::max(0, tier - 1));
      s.Dummies = Points({{2.1f, spread}, {2.5f, -spread}, {1, 0}, {-2.1f, 1.9f}, {4.5f, 0.1f}});
      return 111;
    }
    default:
      Place(s, {-5, 0}, {2, 0}, {-1, 0.2f}, 10.5f);
      s.Dummies = Points({{-1.6f, 0.2f}, {0.4f, -0.3f}, {2.2f, 0.3f}, {1, 1.7f}});
      return 111;
  }
}

int LayOrb(PreviewStage& s, FacetId facet) {
  switch (facet) {
    case FacetId::Magnetic:
      Place(s, {6.2f, -3.2f}, {-4, 2.6f}, {-0.6f, -0.4f}, 13);
      s.Dummies = Points({{-7.4f, -1.4f}, {-8.2f, 0.4f}, {-6.4f, 1.4f}, {-8.6f, -2.4f}});
      s.EnemySpeed = 1.8f;
      return 105;
    case FacetId::Detonation:
      Place(s, {-6.6f, 0}, {0, 0}, {-0.6f, 0}, 12);
      s.Dummies = Points({{-0.4f, 1.4f}, {1, -0.8f}, {-2, -1.4f}, {1.8f, 1.2f}, {-3.6f, 0.4f}});
      s.RecastTick = 39;
      return 78;
    case FacetId::Discharge:
      // Looks at a different facet from the one shown: when the kit also holds Detonation, the
      // scene starts farther back, with a wider camera and a longer loop (147 ticks against 111).
      if (PreviewStage::Tier(s.Kit, AbilityId::LightningOrb, FacetId::Detonation) >= 1) {
        Place(s, {-14, 0}, {0, 0}, {0.6f, 0}, 17);
        s.Dummies = Points({{-8.2f, 0.8f}, {-4, -1}, {1.6f, 0.8f}, {5.8f, -0.8f}, {6.6f, 1.2f}});
        return 147;
      }
      Place(s, {-9.2f, 0}, {0, 0}, {-0.4f, 0}, 14);
      s.Dummies = Points({{-4.2f, 0.8f}, {-3.8f, -1}, {0.8f, 0.6f}, {1.2f, -1.2f}, {5.4f, 0.4f}});
      return 111;
    case FacetId::Seeking: {
      Place(s, {-7, 0}, {6, 0}, {-2.2f, 1.8f}, 16);
      const int tier = PreviewStage::Tier(s.Kit, s.Cast, FacetId::Seeking);
      // Lowers the whole group by 0.75 for each tier below 3. At tier 1, b is 1.5 and the first
      // dummy stands at y 3.2; at tier 3, b is 0 and it stands at 4.7.
      const float b = static_cast<float>(3 - tier) * 0.75f;
      s.Dummies = Points({{-3.1f, 4.7f - b}, {-2, 5.8f - b}, {-1.4f, 4.1f - b}, {-0.6f, 5.2f - b}});
      return 129;
    }
    default:
      Place(s, {-7.6f, -0.3f}, {0, -0.3f}, {-0.9f, -0.3f}, 15);
      s.Dummies = Points({{-4.6f, 0.7f}, {-1.6f, -1.2f}, {1.4f, 0.6f}, {4.2f, -0.8f}});
      return facet == FacetId::ChargedTrail ? 219 : 134;
  }
}

// The fallback for layouts without a function of their own. Aim is set before the dummies because
// they are offset from it.
int LayAimed(PreviewStage& s) {
  s.Caster = PreviewStage::V(0, -3.4f);
  s.Aim = PreviewStage::V(0, 2.2f);
  s.Dummies = Points({{0, 0}, {-1.7f, -0.4f}, {1.7f, -0.4f}, {-0.9f, 1.4f}, {0.9f, 1.4f}}, s.Aim);
  s.Focus = s.Aim;
  s.Distance = 11;
  return 0;
}

}  // namespace

bool PreviewStage::IsUltimate() const { return sim::UltimateCatalog::IsUltimate(Cast); }

bool PreviewStage::TryFor(const sim::RunPlayer* member, const sim::Card& card,
                          std::optional<PreviewStage>& stage) {
  // Cleared before any check, so a false return leaves the caller with no stage and not with an
  // earlier one.
  stage.reset();
  if (member == nullptr || card.Ability == AbilityId::None) return false;
  if (card.Kind != sim::CardKind::NewAbility && card.Kind != sim::CardKind::NewFacet &&
      card.Kind != sim::CardKind::TierUp)
    return false;
  // The kit as it would be with the card taken, so the layouts and tier lookups see the card's
  // effect. The member is only read.
  const sim::KitSpec kit = sim::KitSpec::Of(*member).With(card);
  stage = For(member->Class, kit, card.Ability, card.Facet);
  stage->Learned = LearnedPastStart(*member);
  return true;
}

bool PreviewStage::TryForUltimate(const sim::RunPlayer* member, AbilityId ultimate, int facet,
                                  std::optional<PreviewStage>& stage, int tier) {
  stage.reset();
  // Options run from 0 to 2; anything outside, or an ability that is not an ultimate, gives no
  // stage.
  if (member == nullptr || facet < 0 || facet > 2 || !sim::UltimateCatalog::IsUltimate(ultimate))
    return false;
  sim::KitSpec kit = sim::KitSpec::Of(*member).With(sim::Card::None);
  // Overwrites whatever ultimate the member has, so the requested one and its option are what the
  // preview plays.
  kit.Ultimate = ultimate;
  kit.UltimateFacet = facet;
  stage = ForUltimate(member->Class, kit, ultimate, facet, tier);
  stage->Learned = LearnedPastStart(*member);
  return true;
}

// Lays the scene first and does the timing after, since the layout may set CastTick, HoldTicks and
// RecastTick, which the sums below read.
PreviewStage PreviewStage::For(sim::ClassId cls, const std::optional<sim::KitSpec>& kit,
                               AbilityId cast, FacetId facet) {
  // Without a named facet, the first one the kit has for this ability picks the scene; if there is
  // none, the layout's default case does.
  if (facet == FacetId::None) facet = FirstFacet(kit, cast);
  PreviewStage s;
  s.Class = cls;
  s.Kit = kit;
  s.Cast = cast;
  s.Facet = facet;
  const int r = s.Lay(EffectLook::PreviewLayoutOf(cast), facet);
  const sim::AbilityDef& d = sim::AbilityCatalog::Get(cast);
  const int own = Ceil30(d.Delay + d.Duration);
  // A hold set by the layout wins. Otherwise a beam is held for its full duration, and anything
  // else is a tap.
  int h = s.HoldTicks > 0 ? s.HoldTicks : (d.Body == sim::Body::Beam ? Ceil30(d.Duration) : Tap);
  // The button must be up before it can be pressed again: a cast on tick 10 with a recast on 42 is
  // held for at most 30 ticks, ending two ticks before the second press.
  if (s.RecastTick > 0) h = std::min(h, s.RecastTick - s.CastTick - 2);
  if (r > 0) {
    s.LoopTicks = std::clamp(r, MinLoop, MaxLoop);
    // Only the upper limit differs from the line above, so a scene longer than MaxLoop is cut in
    // the normal loop but can run longer in the gallery.
    s.GalleryTicks = std::min(std::max(r, MinLoop), GalleryMax);
  } else {
    // The action ends when both the hold and the ability's own delay and duration are over: a cast
    // on tick 15 with a hold of 6 and 20 ticks of its own ends on 35.
    const int body = s.CastTick + std::max(h, own);
    s.LoopTicks = std::clamp(body + PlayOut, MinLoop, MaxLoop);
    // LoopTicks is the lower bound, so the gallery loop is at least as long as the normal one.
    // std::clamp needs its bounds in order, so MaxLoop must not exceed GalleryMax.
    s.GalleryTicks = std::clamp(body + Extra, s.LoopTicks, GalleryMax);
  }
  // Comes last because it needs the finished loop length: the hold then ends Settle ticks before
  // the loop does.
  if (s.Repeats) h = s.LoopTicks - s.CastTick - Settle;
  s.HoldTicks = h;
  return s;
}

PreviewStage PreviewStage::ForUltimate(sim::ClassId cls, const std::optional<sim::KitSpec>& kit,
                                       AbilityId ultimate, int option, int tier) {
  PreviewStage s;
  s.Class = cls;
  s.Kit = kit;
  s.Cast = ultimate;
  s.UltimateFacet = option;
  s.UltimateTier = tier;
  s.HoldTicks = UltimatePress;
  const int r = s.LayUltimate(EffectLook::UltimatePreviewLayoutOf(ultimate, option));
  // Both lengths are the same, so StretchForGallery changes nothing for an ultimate. Every
  // ultimate layout returns a length of its own, so there is no 0 to handle.
  s.LoopTicks = s.GalleryTicks = std::clamp(r, MinLoop, MaxLoop);
  return s;
}

// Skips the first learned entry: {7, 3, 9} gives {3, 9}. The size check also keeps begin() + 1
// from running past the end of an empty list.
std::vector<int> PreviewStage::LearnedPastStart(const sim::RunPlayer& member) {
  if (member.Learned.size() < 2) return {};
  return {member.Learned.begin() + 1, member.Learned.end()};
}

// Stops at the first entry for the ability, even when that entry has no facets.
FacetId PreviewStage::FirstFacet(const std::optional<sim::KitSpec>& kit, AbilityId cast) {
  if (!kit) return FacetId::None;
  for (const auto& entry : kit->Entries)
    if (entry.Ability == cast) return entry.Facets.empty() ? FacetId::None : entry.Facets.front();
  return FacetId::None;
}

// Facets and Tiers are matched by index. The result is 0 for no kit, a facet not found and a facet
// without a tier entry, so callers can't tell these apart.
int PreviewStage::Tier(const std::optional<sim::KitSpec>& kit, AbilityId cast, FacetId facet) {
  if (!kit) return 0;
  for (const auto& entry : kit->Entries) {
    if (entry.Ability != cast) continue;
    for (std::size_t i = 0; i < entry.Facets.size(); ++i)
      if (entry.Facets[i] == facet) return i < entry.Tiers.size() ? entry.Tiers[i] : 0;
  }
  return 0;
}

// Builds a new kit in the same entry order. The ability stays even when it doesn't have the facet,
// but then with no facets at all; no kit in gives no kit out.
std::optional<sim::KitSpec> PreviewStage::Keeping(const std::optional<sim::KitSpec>& kit,
                                                  AbilityId ability, FacetId facet) {
  if (!kit) return std::nullopt;
  sim::KitSpec out;
  for (const auto& entry : kit->Entries) {
    if (entry.Ability != ability) {
      out.Add(entry);
      continue;
    }
    sim::KitSpec::Entry kept(entry.Ability);
    for (std::size_t i = 0; i < entry.Facets.size(); ++i) {
      if (entry.Facets[i] != facet) continue;
      kept.Facets.push_back(facet);
      kept.Tiers.push_back(i < entry.Tiers.size() ? entry.Tiers[i] : 0);
    }
    out.Add(std::move(kept));
  }
  return out;
}

// Call it once on a finished stage. The repeated hold is worked out again as in For; otherwise it
// would stop where the shorter loop ended and leave the rest idle.
void PreviewStage::StretchForGallery() {
  LoopTicks = GalleryTicks;
  if (Repeats) HoldTicks = GalleryTicks - CastTick - Settle;
}

Vec2 PreviewStage::V(float x, float y) { return Vec2(sim::FromSingle(x), sim::FromSingle(y)); }

int PreviewStage::T(float seconds) { return static_cast<int>(seconds * 30.0f + 0.5f); }

// Evenly spaced points, counted counterclockwise from the +x axis: count 4, radius 2.3 and start 0
// give (2.3, 0), then (0, 2.3) and so on. A count of zero or less gives an empty list, and the
// division by count is not reached.
std::vector<Vec2> PreviewStage::Ring(Vec2 centre, float radius, int count, float startDegrees) {
  std::vector<Vec2> out;
  out.reserve(static_cast<std::size_t>(std::max(0, count)));
  for (int i = 0; i < count; ++i) {
    const double theta =
        (static_cast<double>(i) * 360.0 / count + startDegrees) * std::numbers::pi / 180.0;
    const double x = std::cos(theta) * radius;
    const double y = std::sin(theta) * radius;
    out.push_back(centre + V(static_cast<float>(x), static_cast<float>(y)));
  }
  return out;
}

int PreviewStage::Lay(PreviewLayout layout, FacetId facet) {
  switch (layout) {
    case PreviewLayout::Bolt:
      return LayBolt(*this, facet);
    case PreviewLayout::Wall:
      return LayWall(*this, facet);
    case PreviewLayout::PlacedBurst:
      return LayPlacedBurst(*this, facet);
    case PreviewLayout::Orbit:
      return LayOrbit(*this, facet);
    case PreviewLayout::CasterBurst:
      return LayCasterBurst(*this, facet);
    case PreviewLayout::Field:
      return LayField(*this, facet);
    case PreviewLayout::Effigy:
      return LayEffigy(*this, facet);
    case PreviewLayout::Beam:
      return LayBeam(*this, facet);
    case PreviewLayout::Orb:
      return LayOrb(*this, facet);
    default:
      return LayAimed(*this);
  }
}

int PreviewStage::LayUltimate(PreviewLayout layout) {
  switch (layout) {
    case PreviewLayout::AuraDash:
      Place(*this, {-6.4f, -0.6f}, {4, -0.6f}, {-0.4f, -1.3f}, 17.5f);
      Dummies = Points({{-4.6f, 1.6f}, {-1.2f, -1.6f}, {0.8f, 0.9f}, {3, -0.9f}, {5.2f, 0.6f}});
      return 87;
    case PreviewLayout::AuraDraw:
      Place(*this, {0, -0.4f}, {0, 1.5f}, {0, -1.15f}, 17.5f);
      // Centred on the caster's own place, as are both rings in the default case; the centre is
      // written out again, so change it together with Place.
      Dummies = Ring(V(0, -0.4f), 5.2f, 6, 60);
      return 111;
    case PreviewLayout::Strike:
      Place(*this, {-4.6f, -1.2f}, {0.6f, 0.2f}, {-0.6f, 0}, 12.5f);
      Dummies = Points({{-0.4f, 0}, {1.4f, -1.2f}, {1.2f, 1.4f}, {2.9f, 0.3f}, {-1.6f, 1.6f}});
      return 105;
    case PreviewLayout::StrikeLine:
      Place(*this, {-5.4f, -0.4f}, {3.8f, 0.4f}, {-0.6f, 0}, 13);
      Dummies = Points({{-2.4f, -0.1f}, {0.2f, 0.5f}, {1.6f, -0.9f}, {3.8f, 0.4f}});
      return 105;
    case PreviewLayout::AuraInterrupt:
      Place(*this, {0, -0.6f}, {0, 1}, {0, -1.2f}, 17.5f);
      Dummies = Points({{-1.8f, -1.4f}, {1.8f, -1.2f}, {-2.2f, 1.2f}, {1.4f, 2}});
      EnemySpeed = 3;
      EnemiesAttack = true;
      return 123;
    default: {
      // The camera backs off with the ability's radius, and by 3 more for options 1 and 2: radius
      // 4 gives 15.5 for option 0 and 18.5 for the others.
      const float radius = sim::ToSingle(sim::AbilityCatalog::Get(Cast).Radius);
      Place(*this, {0, -0.4f}, {0, 1.5f}, {0, -1.15f},
            radius + 11.5f + (UltimateFacet > 0 ? 3.0f : 0.0f));
      std::vector<Vec2> inner = Ring(V(0, -0.4f), 2.3f, 4, 0);
      // Turned by 45 degrees, so each outer dummy shows in the gap between two inner ones, eight
      // in all.
      const std::vector<Vec2> outer = Ring(V(0, -0.4f), 4.2f, 4, 45);
      inner.insert(inner.end(), outer.begin(), outer.end());
      Dummies = std::move(inner);
      return 123;
    }
  }
}

}  // namespace presentation
