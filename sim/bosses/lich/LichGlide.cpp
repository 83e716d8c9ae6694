/*
 * Moves the boss between attacks, by a slow glide or by a teleport, toward the open floor farthest
 * from living players. Both take their target from EmptiestSpot, which scans a grid around the
 * arena seat. For a glide, OnGapStart picks the point, Goal hands it to the walk and renews it on
 * arrival, and AfterWalk lays the trail from the distance really covered. A teleport stores its
 * target in Begin and uses it in Land.
 */
#include "sim/bosses/lich/LichGlide.h"

#include "sim/bosses/common/BossAi.h"
#include "sim/bosses/lich/CatacombAttacks.h"
#include "sim/bosses/lich/LichPillars.h"
#include "sim/bosses/warden/WardenRules.h"
#include "sim/combat/BossRules.h"
#include "sim/combat/LichFrost.h"
#include "sim/core/RunState.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/LichState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomGrid.h"
#include "sim/core/space/RoomLayout.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::LichGlide {

namespace {

constexpr int PillarCount = 6;

const RoomGrid* GridOf(const SimWorld& w) {
  if (w.Run == nullptr || w.Run->Layout == nullptr) return nullptr;
  return w.Run->Layout->Grid.get();
}

}  // namespace

void OnGapStart(SimWorld& w, BossState& s) {
  LichState& lich = s.Lich;
  lich.GlideTrailId = 0;
  const EnemyState* body = w.FindEnemy(s.EnemyId);
  // If the body cannot be found, the search measures from the arena seat.
  lich.GlidePoint = EmptiestSpot(w, s, body != nullptr ? body->Position : s.Seat);
  lich.Gliding = AnyoneLiving(w);
}

// Picks the spot whose nearest living player is farthest away. Spots more than MinimumPick from
// the start win even over emptier close ones: a spot 4 away with clearance 7 beats one 1 away with
// clearance 9. Ties keep the first spot scanned, and with no candidate the start is returned.
Vec2 EmptiestSpot(const SimWorld& w, const BossState& s, Vec2 from) {
  bool any = false;
  bool anyFar = false;
  Vec2 best{};
  Vec2 bestFar{};
  SimScalar bestD{};
  SimScalar bestFarD{};
  for (int j = -GridReach; j <= GridReach; ++j) {
    for (int i = -GridReach; i <= GridReach; ++i) {
      // Indices from -8 to 8 at a step of 2 reach 16 units each way from the seat.
      const Vec2 spot = s.Seat + Vec2(GridStep * SimScalar(i), GridStep * SimScalar(j));
      if (!Candidate(w, s, spot)) continue;
      const SimScalar d = NearestPlayer(w, spot);
      if (!any || d > bestD) {
        any = true;
        best = spot;
        bestD = d;
      }
      if (Vec2::Distance(spot, from) > MinimumPick && (!anyFar || d > bestFarD)) {
        anyFar = true;
        bestFar = spot;
        bestFarD = d;
      }
    }
  }
  if (anyFar) return bestFar;
  return any ? best : from;
}

bool AnyoneLiving(const SimWorld& w) {
  for (const auto& p : w.Players)
    if (p->Alive()) return true;
  return false;
}

Vec2 Goal(SimWorld& w, BossState& s, const EnemyState& body) {
  LichState& lich = s.Lich;
  // Returning the body's own position means standing still.
  if (!lich.Gliding) return body.Position;
  if (!AnyoneLiving(w)) {
    lich.Gliding = false;
    return body.Position;
  }
  if (Vec2::Distance(body.Position, lich.GlidePoint) <= Arrived)
    lich.GlidePoint = EmptiestSpot(w, s, body.Position);
  return lich.GlidePoint;
}

void AfterWalk(SimWorld& w, BossState& s, const EnemyState& body, Vec2 from) {
  LichState& lich = s.Lich;
  // An eighth of a full tick's glide; a shorter move, as when blocked, counts as standing.
  const SimScalar least =
      Tuning::LichGlideSpeed * Tuning::TickSeconds * SimScalar::Decimal("0.125");
  if (Vec2::Distance(from, body.Position) > least) {
    if (lich.GlideTrailId != 0)
      LichFrost::Trace(lich, lich.GlideTrailId, from, body.Position, Tuning::LichGlideTrailWidth);
    else
      lich.GlideTrailId = w.NextId();  // the trail starts with the next step
  } else {
    // Standing still ends the trail, so the next movement gets a fresh id and is not joined to the
    // old one.
    lich.GlideTrailId = 0;
  }
}

bool Candidate(const SimWorld& w, const BossState& s, Vec2 spot) {
  if (Vec2::Distance(spot, s.Seat) > Tuning::BossArenaRadius - WallClearance) return false;
  if (const RoomGrid* grid = GridOf(w))
    if (!grid->IsOpen(grid->ColumnOf(spot.X), grid->RowOf(spot.Y))) return false;
  if (s.Pillars) {
    // Pillars are kept clear by the body's radius as well, since the spot is where its centre will
    // be.
    const SimScalar reach = CatacombAttacks::PillarReach + Tuning::LichBodyRadius;
    for (int i = 0; i < PillarCount; ++i)
      if (Vec2::Distance(spot, CatacombAttacks::PillarCentre(s.Seat, i)) < reach) return false;
  }
  return true;
}

SimScalar NearestPlayer(const SimWorld& w, Vec2 at) {
  SimScalar best = SimScalar::MaxValue;
  for (const auto& p : w.Players)
    if (p->Alive()) best = SimMath::Min(best, Vec2::Distance(p->Position, at));
  return best;
}

}  // namespace sim::LichGlide

namespace sim::LichTeleport {

void Begin(SimWorld& w, BossState& s, EnemyState& body) {
  LichState& lich = s.Lich;
  lich.TeleportDue = false;
  lich.TeleportTo = LichGlide::EmptiestSpot(w, s, body.Position);
  // The Teleport row leaves its duration to the caller, so the ticks must be passed here.
  BossAi::Enter(w, s, StateId(AiStage::Teleport),
                Tuning::Ticks(WardenRules::TeleportSeconds(s.Floor)));
  body.SetSunk(true);
  w.Emit(SimEvent{.Type = SimEventType::BossBlinked,
                  .Subject = body.Id,
                  .Other = 1,
                  .Position = lich.TeleportTo});
}

void Land(SimWorld& w, BossState& s, EnemyState& body) {
  body.Position = s.Lich.TeleportTo;
  BossAi::Enter(w, s, StateId::Idle);
  // Runs before the event, so that the event reports the position after the push.
  BossRules::PushOut(w, body);
  w.Emit(SimEvent{.Type = SimEventType::BossBlinked,
                  .Subject = body.Id,
                  .Other = 2,
                  .Position = body.Position});
}

}  // namespace sim::LichTeleport
