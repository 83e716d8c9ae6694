/*
 * Checks the bots' area search and its body overlap test against slow, plain versions written
 * here. One test puts a body on the edge of a shape and one raw step past it; the other plays
 * whole fights and, on sampled ticks, asks BestAreaPoint and BestByDefinition the same question
 * and demands equal answers. Both sides read the same world, stat sheet and aim memory, so a
 * mismatch points to the search and not to its input. A change to the search's candidates or
 * tie-breaks has to be made in BestByDefinition too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <vector>

#include "sim/Simulation.h"
#include "sim/bots/combat/BotCombatPolicy.h"
#include "sim/bots/combat/BotCombatShared.h"
#include "sim/bots/memory/BotAimMemory.h"
#include "sim/core/Geometry.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/ids/RunEnums.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/StatSheet.h"
#include "sim/core/tuning/TuningCore.h"
#include "sim/core/tuning/TuningShop.h"
#include "sim/core/tuning/TuningSpells.h"
#include "tests/support/WorldBuilder.h"
#include "tools/common/SeatDriver.h"

namespace {

using namespace sim;
using sim_testing::At;

namespace Policy = BotCombatPolicy;

// Geometry::Overlaps itself, the body first and then the shape first.
bool OverlapsBothWays(const Capsule& shape, const EnemyState& enemy, bool& agree) {
  // The contact point is written by both calls and ignored; only the two verdicts count. The
  // result is the one with the body first, and agree tells whether swapping the arguments gave the
  // same.
  const Capsule body = Capsule::Circle(enemy.Position, enemy.Radius);
  Vec2 contact;
  const bool bodyFirst = Geometry::Overlaps(body, shape, contact);
  agree = bodyFirst == Geometry::Overlaps(shape, body, contact);
  return bodyFirst;
}

// An area shape's touch by its definition: Geometry::Overlaps of the body
// and each capsule, or of the sweep's cross-section at the enemy.
bool TouchesByDefinition(const Policy::AreaShape& shape, const EnemyState& enemy) {
  const Capsule body = Capsule::Circle(enemy.Position, enemy.Radius);
  Vec2 contact;
  if (!shape.Swept) {
    // N is capped at 3 because a shape carries just these three capsules. With N at 0 the loop
    // does not run and nothing is touched.
    const Capsule parts[] = {shape.A, shape.B, shape.C};
    for (int i = 0; i < std::min(shape.N, 3); ++i)
      if (Geometry::Overlaps(body, parts[i], contact)) return true;
    return false;
  }
  // The enemy is projected onto the sweep's line and held within its length, which gives the
  // nearest cross-section. With origin (0, 0), direction (1, 0), distance 12, half-width 3 and
  // radius 1, an enemy at (15, 2) has t cut from 15 to 12, so it is tested against the capsule
  // from (12, -3) to (12, 3). The direction must have length one for t to be a distance.
  const SimScalar t = SimMath::Clamp(Vec2::Dot(enemy.Position - shape.Origin, shape.Direction),
                                     SimScalar::Zero, shape.Distance);
  const Vec2 centre = shape.Origin + shape.Direction * t;
  const Vec2 side = shape.Direction.Perpendicular() * shape.HalfWidth;
  return Geometry::Overlaps(body, Capsule(centre - side, centre + side, shape.Radius), contact);
}

// How far round its aim point an area slot reaches.
SimScalar ReachOf(const StatSheet& sheet, const AbilityDef& def, SimScalar scale) {
  // The special cases come first, since each returns a reach that the general radius below would
  // get wrong. For a line the reach is its radius plus half its length: radius 1 and length 6 give
  // 1 + 3 = 4 at scale 1.
  if (def.Id == AbilityId::IceEffigy) return Tuning::EffigyTauntRadius * scale;
  if (def.Id == AbilityId::Meteor && sheet.Has(RuleId::Afterfall))
    return (def.Radius + Tuning::AfterfallRadius) * scale;
  if (def.Shape == ZoneShape::Line) return def.Radius * scale + def.Length * scale / 2;
  return def.Radius * scale;
}

// The best area point by its definition: the target's lead, then every lead
// of the twelve nearest hittable enemies and every midpoint of two of them
// the area spans, each scored in full over every enemy of the world.
Policy::AreaPick BestByDefinition(const SimWorld& world, const PlayerState& player,
                                  const StatSheet& sheet, const AbilityDef& def, int slot,
                                  const EnemyState& target, const BotAimMemory& memory) {
  // A zone that moves is not held to a cast range. For it the range is the path it travels, speed
  // times duration, which serves only to choose the nearby enemies; the range check on candidate
  // points is skipped.
  const bool limited = !(def.Body == Body::Zone && def.Speed > SimScalar::Zero);
  const Vec2 from = player.Position;
  const SimScalar scale = Policy::AreaScale(world, player, sheet, def, slot);
  const SimScalar reach = ReachOf(sheet, def, scale);
  const SimScalar range = limited ? def.MaxRange : def.Speed * def.Duration;
  // Touching the target outranks the hit count only when the target is special and this player can
  // hit it. Otherwise Touches stays false for every point and the hits decide.
  const bool touchMatters =
      Policy::detail::IsSpecial(target) && Policy::Hittable(world, target, player.Id);

  std::vector<std::pair<SimScalar, const EnemyState*>> near;
  for (const auto& enemy : world.Enemies) {
    if (!Policy::Hittable(world, *enemy, player.Id)) continue;
    const SimScalar distance = Vec2::Distance(from, enemy->Position);
    if (distance <= range + reach) near.emplace_back(distance, enemy.get());
  }
  // The sort is stable, so enemies equally far away keep their order in the world. That settles
  // which of them fall inside the cut to ClusterEnemies below.
  std::stable_sort(near.begin(), near.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  if (near.size() > static_cast<std::size_t>(Policy::ClusterEnemies))
    near.resize(Policy::ClusterEnemies);

  struct Score {
    bool Touches = false;
    int Hits = 0;
    bool Special = false;
  };
  // An aim that yields no area shape scores as no touch and no hits. The count runs over the whole
  // world and not just the nearby enemies, so an enemy cut from the candidates still counts as a
  // hit.
  const auto score = [&](Vec2 point) {
    Score out;
    Policy::AreaShape shape;
    if (!Policy::TryAreaShape(world, player, sheet, def, slot, point, false, shape)) return out;
    out.Touches = touchMatters && TouchesByDefinition(shape, target);
    for (const auto& enemy : world.Enemies) {
      if (!Policy::Hittable(world, *enemy, player.Id) || !TouchesByDefinition(shape, *enemy))
        continue;
      ++out.Hits;
      out.Special = out.Special || Policy::detail::IsSpecial(*enemy);
    }
    return out;
  };

  const Vec2 lead = Policy::LeadArea(def, from, target.Position, memory.VelocityOf(target.Id));
  Policy::AreaPick best{lead, 0, false};
  Score bestScore;
  // A lead that risks a barrel starts at -1 hits, so any barrel-free candidate beats it, even one
  // that hits nothing. If none turns up the lead is still the answer, and its count is raised to 0
  // at the end.
  if (Policy::RisksBarrel(world, player, sheet, def, slot, lead))
    bestScore.Hits = -1;
  else
    bestScore = score(lead);
  best.Special = bestScore.Special;
  // The lead is no distance from itself and has the largest key. A candidate that ties with it on
  // touch and hits can therefore replace it only from the very same point, which leaves the pick
  // unchanged.
  SimScalar bestDistance{};
  std::int64_t bestKey = std::numeric_limits<std::int64_t>::max();
  // With fewer than two enemies near there are no candidates at all and the target's lead stands.
  const std::size_t n = near.size() >= 2 ? near.size() : 0;
  for (std::size_t i = 0; i < n; ++i) {
    // Starting j at i makes the first step of each row the enemy's own lead, and the later steps
    // the pairs, each visited once.
    for (std::size_t j = i; j < n; ++j) {
      const EnemyState& a = *near[i].second;
      const EnemyState& b = *near[j].second;
      const Vec2 leadA = Policy::LeadArea(def, from, a.Position, memory.VelocityOf(a.Id));
      const Vec2 leadB = Policy::LeadArea(def, from, b.Position, memory.VelocityOf(b.Id));
      Vec2 point = leadA;
      if (j != i) {
        // Two leads farther apart than twice the reach have no useful midpoint. With a reach of 4,
        // leads 8 apart pass and leads 8.25 apart do not; the enemies' own radii are not added.
        if (!(leadA - leadB).LengthAtMost(reach * 2)) continue;
        point = (leadA + leadB) / 2;
      }
      if (limited && !(from - point).LengthAtMost(range)) continue;
      if (Policy::RisksBarrel(world, player, sheet, def, slot, point)) continue;
      const Score at = score(point);
      const SimScalar distance = Vec2::Distance(point, lead);
      // The smaller id fills the high half and the larger the low half, so ids 7 and 3 give the
      // same key in either order, and the single 3 sorts before the pair 3 and 7. As the last
      // tie-break it keeps the result from depending on the order the pairs are visited in.
      const std::int64_t key = (std::int64_t{std::min(a.Id, b.Id)} << 32) + std::max(a.Id, b.Id);
      const bool better = at.Touches != bestScore.Touches ? at.Touches
                          : at.Hits != bestScore.Hits     ? at.Hits > bestScore.Hits
                          : distance != bestDistance      ? distance < bestDistance
                                                          : key < bestKey;
      if (!better) continue;
      best = {point, at.Hits, at.Special};
      bestScore = at;
      bestDistance = distance;
      bestKey = key;
    }
  }
  best.Hits = std::max(bestScore.Hits, 0);
  return best;
}

// The area abilities of the catalogue, every one a search may be asked of.
std::vector<const AbilityDef*> AreaAbilities() {
  std::vector<const AbilityDef*> defs;
  for (const AbilityDef& def : AbilityCatalog::All())
    if (Policy::Classify(def, *StatSheet::Neutral()) != Policy::SkillKind::Single)
      defs.push_back(&def);
  return defs;
}

// On the boundary and a raw either side of it, for a circle, a segment and a
// segment too short to have a direction, both ways round.
TEST(BotAreaSearch, BodyOverlapsMatchesGeometryAtTheEdge) {
  // The smallest step a SimScalar can take, so each pair of cases holds the boundary to the exact
  // raw value.
  const SimScalar raw = SimScalar::FromRaw(1);
  const SimScalar tiny = SimScalar::FromRaw(1);
  struct Case {
    const char* Name;
    Capsule Shape;
    Vec2 Enemy;
    bool Expected;
  };
  // The enemy's radius is 1; the shapes' 2, so they touch 3 apart.
  const Case cases[] = {
      {"a circle 3 off touches", Capsule::Circle(At(0, 0), 2), At(3, 0), true},
      {"a circle a raw farther does not", Capsule::Circle(At(0, 0), 2),
       Vec2(SimScalar(3) + raw, SimScalar::Zero), false},
      {"off both axes a circle of 4 touches 5 off", Capsule::Circle(At(0, 0), 4), At(3, 4), true},
      {"and a raw farther it does not", Capsule::Circle(At(0, 0), 4),
       Vec2(SimScalar(3), SimScalar(4) + raw), false},
      {"the middle of a segment 3 off touches", Capsule(At(-5, 0), At(5, 0), 2), At(0, 3), true},
      {"a raw beyond the middle does not", Capsule(At(-5, 0), At(5, 0), 2),
       Vec2(SimScalar::Zero, SimScalar(3) + raw), false},
      {"past its end the end measures", Capsule(At(-5, 0), At(5, 0), 2), At(8, 0), true},
      {"a raw past that does not", Capsule(At(-5, 0), At(5, 0), 2),
       Vec2(SimScalar(8) + raw, SimScalar::Zero), false},
      {"a segment shorter than a raw's square is its first end",
       Capsule(At(0, 0), Vec2(tiny, SimScalar::Zero), 2), At(-3, 0), true},
      {"and reaches no farther at its second", Capsule(At(0, 0), Vec2(tiny, SimScalar::Zero), 2),
       Vec2(SimScalar(3) + raw + raw, SimScalar::Zero), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    sim_testing::WorldBuilder builder;
    builder.Player(At(20, 20)).Enemy(EnemyKind::Dummy, c.Enemy);
    auto simulation = builder.Build();
    EnemyState& enemy = *simulation->World().Enemies[0];
    // Overrides the radius that came with the enemy kind, since the distances in the cases are
    // worked out for 1: a circle of 4 touches at 4 + 1 = 5, which is where (3, 4) lies.
    enemy.Radius = SimScalar::One;
    bool agree = false;
    EXPECT_EQ(OverlapsBothWays(c.Shape, enemy, agree), c.Expected);
    EXPECT_TRUE(agree);
    EXPECT_EQ(Policy::detail::BodyOverlaps(c.Shape, enemy), c.Expected);
  }
}

// Over the fights four bots play, for each seat's own area slots and, in
// turn, every area ability of the catalogue, with each seat's nearest enemy
// and each special one as the target: the search's point, hits and special
// match the full scan, and the bodies' overlaps with the shapes match
// Geometry's.
TEST(BotAreaSearch, MatchesTheFullScanOverPlayedFights) {
  const std::vector<ClassId> classes{ClassId::Pyromancer, ClassId::Cryomancer, ClassId::Stormcaller,
                                     ClassId::Pyromancer};
  const std::vector<const AbilityDef*> defs = AreaAbilities();
  // Guards the rotation below, which divides by the size of this list and would prove little with
  // just a few abilities.
  ASSERT_GT(defs.size(), 5u);
  int searches = 0;
  int crowded = 0;
  int specialTargets = 0;
  int overlaps = 0;
  int touching = 0;
  for (const int seed : {2, 5, 7}) {
    SCOPED_TRACE(seed);
    Simulation simulation(nullptr, seed);
    simulation.StartRun(seed, classes);
    headless::SeatDriver driver(4);
    BotAimMemory memory;
    for (int tick = 0; tick < 36000 && !simulation.World().Run->Over; ++tick) {
      const SimWorld& world = simulation.World();
      // The memory watches every tick, including those on which no search is compared, so the
      // velocities it gives come from an unbroken run of the fight.
      memory.Observe(world);
      // The commands are taken before the comparisons and played after them, so the searches see
      // the same world the bots decided on.
      const std::vector<PlayerCommand> commands = driver.Commands(world);
      if (tick % 5 == 0 && world.Run->Phase == RoomPhase::Fighting && !world.Enemies.empty()) {
        for (const auto& held : world.Players) {
          const PlayerState& player = *held;
          if (!player.Alive()) continue;
          const StatSheet& sheet = Builds::SheetFor(world, player.Id);
          // Each special enemy the player can hit is a target, and the nearest hittable one joins
          // them unless it is already there. A player with nothing to hit is skipped.
          std::vector<const EnemyState*> targets;
          const EnemyState* nearest = nullptr;
          for (const auto& enemy : world.Enemies) {
            if (!Policy::Hittable(world, *enemy, player.Id)) continue;
            if (Policy::detail::IsSpecial(*enemy)) targets.push_back(enemy.get());
            if (nearest == nullptr || (enemy->Position - player.Position).LengthSquared() <
                                          (nearest->Position - player.Position).LengthSquared())
              nearest = enemy.get();
          }
          if (nearest == nullptr) continue;
          if (std::find(targets.begin(), targets.end(), nearest) == targets.end())
            targets.push_back(nearest);
          std::vector<std::pair<const AbilityDef*, int>> asked;
          for (int slot = 1; slot < PlayerState::SlotCount; ++slot) {
            const AbilityDef* own = Policy::detail::AbilityIn(player, slot);
            if (own != nullptr && Policy::Classify(*own, sheet) != Policy::SkillKind::Single)
              asked.emplace_back(own, slot);
          }
          // Moves one ability along the catalogue list with each sampled tick and each player id.
          // With 8 abilities, tick 35 and player 2 give (7 + 2) % 8 = 1. It is asked as if it sat
          // in slot 1, whatever the player holds there.
          asked.emplace_back(defs[static_cast<std::size_t>(tick / 5 + player.Id) % defs.size()], 1);
          for (const auto& [def, slot] : asked) {
            for (const EnemyState* target : targets) {
              const Policy::AreaPick expected =
                  BestByDefinition(world, player, sheet, *def, slot, *target, memory);
              const Policy::AreaPick pick =
                  Policy::BestAreaPoint(world, player, sheet, *def, slot, *target, memory);
              ASSERT_EQ(pick.Point, expected.Point)
                  << "tick " << world.Tick << " player " << player.Id << " "
                  << static_cast<int>(def->Id) << " target " << target->Id;
              ASSERT_EQ(pick.Hits, expected.Hits);
              ASSERT_EQ(pick.Special, expected.Special);
              ++searches;
              if (world.Enemies.size() > static_cast<std::size_t>(Policy::ClusterEnemies))
                ++crowded;
              if (Policy::detail::IsSpecial(*target)) ++specialTargets;
            }
            // The overlap check needs only one shape for each ability, aimed at the nearest enemy.
            // Swept shapes are left out because they are not described by capsules.
            Policy::AreaShape shape;
            if (!Policy::TryAreaShape(world, player, sheet, *def, slot, nearest->Position, false,
                                      shape) ||
                shape.Swept)
              continue;
            const Capsule parts[] = {shape.A, shape.B, shape.C};
            for (int i = 0; i < std::min(shape.N, 3); ++i) {
              for (const auto& enemy : world.Enemies) {
                bool agree = false;
                const bool expected = OverlapsBothWays(parts[i], *enemy, agree);
                ASSERT_TRUE(agree);
                ASSERT_EQ(Policy::detail::BodyOverlaps(parts[i], *enemy), expected);
                // OffBody is held to one direction only: it must not report a body that touches.
                // Nothing is asked of it for bodies that do not touch.
                if (expected) {
                  ASSERT_FALSE(Policy::detail::OffBody(parts[i], *enemy));
                }
                ++overlaps;
                if (expected) ++touching;
              }
            }
          }
        }
      }
      simulation.Step(commands);
    }
  }
  std::printf(
      "area searches %d (%d in crowds past the cluster, %d at a special target), body overlaps "
      "%d (%d touching)\n",
      searches, crowded, specialTargets, overlaps, touching);
  // These floors keep the test from passing on fights that ended early or never produced a crowd,
  // a special target or a touching body.
  EXPECT_GT(searches, 5000);
  EXPECT_GT(crowded, 0);
  EXPECT_GT(specialTargets, 0);
  EXPECT_GT(touching, 0);
}

}  // namespace
