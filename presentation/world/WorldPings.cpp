/*
 * Places players' pings on the board, moves those that follow a target, and draws their ground
 * rings. Place reads the callout and its target from the event and picks the height and ring size
 * to match. Anchor supplies the followed position, both at placing and again in Draw, before the
 * rings are shown. The board is emptied when the loop or its generation changes.
 */
#include "presentation/world/WorldPings.h"

#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "platform/assets/Assets.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "presentation/kit/PlayerClasses.h"
#include "presentation/kit/pings/PingLook.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/FloorHeights.h"
#include "sim/combat/Demolition.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"

namespace presentation {

namespace {

platform::Vector3 OnFloor(platform::Vector3 point) {
  point.y = FloorHeights::At(point);
  return point;
}

}  // namespace

// Without a material name, or when the material is not found, no grounds are made; the other
// methods check for that and the board works on.
void WorldPings::MakeGrounds(platform::Transform& parent, const EffectLibrary& effects) {
  if (effects.CalloutRing.empty()) return;
  if (auto material = platform::Assets::Find<platform::Material>(effects.CalloutRing))
    _grounds = std::make_unique<PingGrounds>(parent, std::move(material));
}

void WorldPings::Place(const sim::SimWorld& world, const sim::SimEvent& e) {
  if (world.FindPlayer(e.Subject) == nullptr) return;
  const platform::Vector3 point = OnFloor(game::SimSpace::ToWorld(e.Position, 0.0f));
  const auto callout = static_cast<sim::Callout>(e.Other);
  int followEnemy = 0, followPlayer = 0, followBarrel = 0;
  float height = PingLook::GroundHeight;
  float ring = PingLook::GroundRing;
  // The sign of Owner tells an attack's target: -3 is barrel -3, 3 is enemy 3, and 0 leaves a
  // plain ground ping at the event's point.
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
    // An enemy the world no longer holds leaves the ground height and ring, though its id is still
    // followed.
    if (const sim::EnemyState* enemy = world.FindEnemy(e.Owner)) {
      height = PingLook::SnapHeight(enemy->Kind);
      ring = PingLook::RingRadius(sim::ToSingle(enemy->Radius));
    }
  }
  _board.Place(e.Subject, static_cast<int>(PlayerClasses::Of(e.Subject)), point, e.Other,
               PingBoard::Now(), followEnemy, followPlayer, height, ring, followBarrel);
  // Moves the new ping onto its target at once, without waiting for Draw.
  _board.Follow([this](const LivePing& ping) { return Anchor(ping); });
}

std::optional<platform::Vector3> WorldPings::Anchor(const LivePing& ping) const {
  // A barrel ping has neither id set, so it gets no anchor here.
  const platform::Transform* target =
      ping.FollowEnemy != 0 || ping.FollowPlayer != 0 ? _targetOf(ping) : nullptr;
  if (target == nullptr) return std::nullopt;
  return OnFloor(target->Position());
}

void WorldPings::KeepFor(const game::GameLoop& loop) {
  // Both must match: one loop can start a new presentation generation.
  if (_loop == &loop && _generation == loop.PresentationGeneration()) return;
  _loop = &loop;
  _generation = loop.PresentationGeneration();
  _board.Clear();
}

void WorldPings::HideGrounds() {
  if (_grounds != nullptr) _grounds->Show(nullptr, PingBoard::Now(), nullptr);
}

void WorldPings::Draw(const platform::Camera* camera) {
  _board.Follow([this](const LivePing& ping) { return Anchor(ping); });
  if (_grounds == nullptr) return;
  const float now = PingBoard::Now();
  if (camera == nullptr) camera = platform::Cameras::Main();
  _grounds->Show(&_board.Live(now), now, camera);
}

void WorldPings::Dispose() {
  if (_grounds != nullptr) _grounds->Dispose();
  _board.Clear();
}

}  // namespace presentation
