// The world view's side of the pings: placing them from the frame's events
// and anchoring the following ones on their targets' views.
#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "platform/core/Transform.h"
#include "presentation/kit/PlayerClasses.h"
#include "presentation/kit/pings/PingLook.h"
#include "presentation/looks/FloorHeights.h"
#include "presentation/world/WorldView.h"
#include "sim/combat/Demolition.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"

namespace presentation {

namespace {

// Keeps x and z and replaces only the height.
platform::Vector3 OnFloor(platform::Vector3 point) {
  point.y = FloorHeights::At(point);
  return point;
}

}  // namespace

void WorldView::PlacePing(const game::GameLoop& loop, const sim::SimEvent& e) {
  const sim::SimWorld& world = EventWorld(loop);
  // A ping whose caller is not in the event's world is dropped.
  if (world.FindPlayer(e.Subject) == nullptr) return;
  const platform::Vector3 point = OnFloor(game::SimSpace::ToWorld(e.Position, 0.0f));
  const auto callout = static_cast<sim::Callout>(e.Other);
  // At most one of these is set below; 0 means nothing is followed.
  int followEnemy = 0, followPlayer = 0, followBarrel = 0;
  float height = PingLook::GroundHeight;
  float ring = PingLook::GroundRing;
  // A retreat follows its caller, whatever Owner holds.
  if (callout == sim::Callout::Retreat) {
    followPlayer = e.Subject;
    height = PingLook::CallerSnapHeight;
    ring = PingLook::CallerRing();
  } else if (callout == sim::Callout::Attack && e.Owner < 0) {
    followBarrel = e.Owner;
    height = PingLook::BarrelSnapHeight;
    ring = PingLook::RingRadius(sim::ToSingle(sim::Demolition::BarrelRadius));
  } else if (callout == sim::Callout::Attack && e.Owner > 0) {
    followEnemy = e.Owner;
    // If the enemy is no longer in that world, the ping still carries its id but keeps the ground
    // height and ring.
    if (const sim::EnemyState* enemy = world.FindEnemy(e.Owner)) {
      height = PingLook::SnapHeight(enemy->Kind);
      ring = PingLook::RingRadius(sim::ToSingle(enemy->Radius));
    }
  }
  _pings.Place(e.Subject, static_cast<int>(PlayerClasses::Of(e.Subject)), point, e.Other,
               PingBoard::Now(), followEnemy, followPlayer, height, ring, followBarrel);
  _pings.Follow([this](const LivePing& ping) { return PingAnchor(ping); });
}

// Gives no anchor when nothing is followed, when the target has no view, or for a barrel, which is
// not looked up here.
std::optional<platform::Vector3> WorldView::PingAnchor(const LivePing& ping) const {
  const platform::Transform* target = nullptr;
  if (ping.FollowEnemy != 0) {
    if (const EnemyView* view = EnemyViewOf(ping.FollowEnemy)) target = &view->Transform();
  } else if (ping.FollowPlayer != 0) {
    if (const PlayerView* view = PlayerViewOf(ping.FollowPlayer)) target = &view->Transform();
  }
  if (target == nullptr) return std::nullopt;
  // The target's own height is replaced by the floor's, so a body raised off the ground does not
  // lift the anchor.
  return OnFloor(target->Position());
}

}  // namespace presentation
