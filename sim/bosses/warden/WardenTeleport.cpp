// The Warden's teleports between attacks and the placing of the Velmora
// Nova's safe circle.
#include "sim/bosses/warden/WardenTeleport.h"

#include <vector>

#include "sim/bosses/common/BossGeometry.h"
#include "sim/bosses/warden/WardenAi.h"
#include "sim/bosses/warden/WardenRules.h"
#include "sim/combat/BossRules.h"
#include "sim/core/ListPool.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomGrid.h"
#include "sim/core/space/RoomLayout.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::WardenTeleport {

namespace {

constexpr SimScalar kTinySquared = SimScalar::FromRaw(42);
// NearestPlayer gives this when no player is alive. Every open landing then scores the same, and
// the strict comparison in PickLanding keeps the first as the fallback.
constexpr SimScalar kNobodyDistance = 1000;

// Null when the run, the layout or the grid is unset; callers take that as a room without a grid.
const RoomGrid* GridOf(const SimWorld& world) {
  if (world.Run == nullptr || world.Run->Layout == nullptr) return nullptr;
  return world.Run->Layout->Grid.get();
}

Vec2 Spoke(int degrees) {
  return BossGeometry::Rotate(Vec2(SimScalar::One, SimScalar::Zero), SimScalar(degrees));
}

}  // namespace

// Fixes the landing now and keeps it in TeleportTo, so Land uses the spot announced here even if
// players move meanwhile. The body's Position stays unchanged until Land.
void Begin(SimWorld& world, WardenState& s, EnemyState& body) {
  s.TeleportDue = false;
  s.TeleportTo = PickLanding(world, s, body);
  const SimScalar seconds = WardenRules::TeleportSeconds(s.Floor);
  WardenAi::Enter(world, s, StateId(AiStage::Teleport), Tuning::Ticks(seconds));
  body.SetSunk(true);
  world.Emit(SimEvent{.Type = SimEventType::WardenStepped,
                      .Subject = body.Id,
                      .Other = 0,
                      .Position = s.TeleportTo,
                      .Amount = seconds});
}

// The new Position has to be stored before PushOut gets the body, and the facing is worked out
// from where the body stands after that.
void Land(SimWorld& world, WardenState& s, EnemyState& body) {
  WardenAi::Enter(world, s, StateId::Idle);
  body.SetSunk(false);
  body.Position = s.TeleportTo;
  BossRules::PushOut(world, body);
  const PlayerState* focus = world.FindPlayer(s.FocusId);
  if (focus != nullptr && focus->Alive()) {
    const Vec2 toward = focus->Position - body.Position;
    // A focus at almost the same point gives no usable direction, so the old facing stays.
    if (toward.LengthSquared() > kTinySquared) s.Facing = toward.Normalized();
  }
  world.Emit(SimEvent{.Type = SimEventType::WardenStepped,
                      .Subject = body.Id,
                      .Other = 1,
                      .Position = body.Position,
                      .Amount = WardenRules::TeleportSeconds(s.Floor)});
}

// Tries 24 points round the rift: eight directions at a half, three quarters and the full landing
// radius. It draws at random among open points far enough from both the living players and the
// body. If none qualifies, the open point whose nearest player is farthest wins; with no open
// point it is the rift.
Vec2 PickLanding(SimWorld& world, const WardenState& s, const EnemyState& body) {
  Vec2 best = s.Rift;
  SimScalar bestNearest = -1;
  ListPool<Vec2>::Lease eligibleList(world.Query.Points);
  std::vector<Vec2>& eligible = *eligibleList;
  for (int i = 2; i <= 4; ++i) {
    for (int angle = 0; angle < 360; angle += 45) {
      const Vec2 p = s.Rift + Spoke(angle) * Tuning::WardenLandingRadius * i / 4;
      if (!Open(world, p)) continue;
      const SimScalar n = NearestPlayer(world, p);
      if (n > bestNearest) {
        best = p;
        bestNearest = n;
      }
      if (n >= Tuning::WardenLandingPlayerClearance &&
          Vec2::Distance(p, body.Position) >= Tuning::WardenLandingMinStep)
        eligible.push_back(p);
    }
  }
  if (eligible.empty()) return best;
  // The list order decides which point a random number picks, so reordering the loops changes the
  // result for the same random state.
  return eligible[world.Random.NextUInt() % eligible.size()];
}

bool Open(const SimWorld& world, Vec2 at) {
  const RoomGrid* grid = GridOf(world);
  return grid == nullptr || grid->IsOpen(grid->ColumnOf(at.X), grid->RowOf(at.Y));
}

SimScalar NearestPlayer(const SimWorld& world, Vec2 at) {
  bool any = false;
  SimScalar nearest{};
  for (const auto& player : world.Players) {
    if (!player->Alive()) continue;
    const SimScalar d = Vec2::Distance(player->Position, at);
    if (!any || d < nearest) nearest = d;
    any = true;
  }
  return any ? nearest : kNobodyDistance;
}

Vec2 PickDome(SimWorld& world, const WardenState& s, const EnemyState& body) {
  const RoomGrid* grid = GridOf(world);
  // The room's open cells and those the dome may take, in the world's lent lists.
  ListPool<Vec2>::Lease poolList(world.Query.Points);
  std::vector<Vec2>& pool = *poolList;
  if (grid != nullptr) {
    for (int r = 0; r < grid->Rows; ++r)
      for (int c = 0; c < grid->Columns; ++c)
        if (grid->IsOpen(c, r)) pool.push_back(grid->Centre(c, r));
  } else {
    // Without a grid the pool is 32 points: eight directions at 3, 6, 9 and 12 units from the
    // rift.
    for (int a = 1; a <= 4; ++a)
      for (int angle = 0; angle < 360; angle += 45)
        pool.push_back(s.Rift + Spoke(angle) * SimScalar(3 * a));
  }

  // A centre within this distance of the rift keeps the whole safe circle inside the arena radius,
  // with half a unit to spare.
  const SimScalar limit =
      Tuning::BossArenaRadius - Tuning::NovaSafeRadius - SimScalar::Decimal("0.5");
  Vec2 best = s.Rift;
  SimScalar bestDistance = -1;
  ListPool<Vec2>::Lease eligibleList(world.Query.Points);
  std::vector<Vec2>& eligible = *eligibleList;
  for (const Vec2 p : pool) {
    const SimScalar d = Vec2::Distance(p, body.Position);
    // The fallback is the pool point farthest from the body, and it ignores the arena limit, the
    // boss clearance and DomeClear. An empty pool leaves the rift.
    if (d > bestDistance) {
      best = p;
      bestDistance = d;
    }
    if (Vec2::Distance(p, s.Rift) <= limit && d >= Tuning::NovaDomeBossClearance &&
        DomeClear(grid, p))
      eligible.push_back(p);
  }
  if (eligible.empty()) return best;
  return eligible[world.Random.NextUInt() % eligible.size()];
}

// Only cells whose centre lies within the safe radius have to be open; a blocked cell that the rim
// merely clips does not count.
bool DomeClear(const RoomGrid* grid, Vec2 at) {
  if (grid == nullptr) return true;
  const SimScalar r = Tuning::NovaSafeRadius;
  const int c0 = grid->ColumnOf(at.X - r);
  const int c1 = grid->ColumnOf(at.X + r);
  const int r0 = grid->RowOf(at.Y - r);
  const int r1 = grid->RowOf(at.Y + r);
  for (int row = r0; row <= r1; ++row)
    for (int c = c0; c <= c1; ++c)
      if (Vec2::Distance(grid->Centre(c, row), at) <= r && !grid->IsOpen(c, row)) return false;
  return true;
}

}  // namespace sim::WardenTeleport
