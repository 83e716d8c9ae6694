/*
 * Wobbles a dummy's body and head after a hit, with damped sine swings computed from the time
 * since that hit. Bind stores the rest pose, Hit sets the tilt axis and restarts the clock, and
 * Animate lays the swing over the stored pose, so errors don't build up from frame to frame.
 * Outline hulls, if found, copy the pose of their parts. Rebinding, disabling and the end of the
 * wobble all put the rest pose back.
 */
#include "presentation/enemies/PracticeDummyMotion.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "game/session/GameLoop.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/PlayerState.h"

namespace presentation {

namespace {

platform::Transform* Child(platform::Transform& parent, std::string_view name) {
  for (int i = 0; i < parent.ChildCount(); ++i)
    if (parent.Child(i).GameObject().Name() == name) return &parent.Child(i);
  return nullptr;
}

platform::Quaternion About(float degrees, platform::Vector3 axis) {
  return platform::AngleAxis(degrees, axis);
}

}  // namespace

void PracticeDummyMotion::Bind(platform::Transform* model) {
  // The old model goes back to rest before its parts are forgotten; otherwise it would stay
  // tilted.
  Restore();
  _body = nullptr;
  _head = nullptr;
  _bodyHull = nullptr;
  _headHull = nullptr;
  if (model == nullptr) return;
  _bodyHull = Child(*model, "OutlineHull_1");
  _headHull = Child(*model, "OutlineHull_2");
  platform::Transform* body = nullptr;
  platform::Transform* head = nullptr;
  for (int i = 0; i < model->ChildCount(); ++i) {
    platform::Transform& child = model->Child(i);
    const std::string& name = child.GameObject().Name();
    // The trailing space keeps a name such as "Part 10 " from matching.
    if (name.starts_with("Part 1 ")) body = &child;
    if (name.starts_with("Part 2 ")) head = &child;
  }
  if (body == nullptr || head == nullptr) return;
  _body = body;
  _head = head;
  _bodyPosition = body->LocalPosition();
  _bodyRotation = body->LocalRotation();
  _headPosition = head->LocalPosition();
  _headRotation = head->LocalRotation();
  _age = Duration;
}

void PracticeDummyMotion::Hit(platform::Vector3 incoming) {
  platform::Vector3 dir(incoming.x, 0.0f, incoming.z);
  platform::Transform* body = _body.Get();
  if (body == nullptr) {
    dir = platform::Vector3(0.0f);
  } else if (platform::Transform* parent = body->Parent()) {
    // The swing is applied to local rotations, so the direction has to be in the parent's space.
    dir = parent->InverseTransformDirection(dir);
  }
  const float length = glm::length(dir);
  dir = length > 1e-5f ? dir / length : platform::Vector3(0.0f);
  _age = 0.0f;
  // Up cross direction gives the axis that tips the top along the hit: for +X it is -Z, and a
  // positive turn about -Z leans up towards +X.
  _axis = glm::cross(platform::Vector3(0.0f, 1.0f, 0.0f), dir);
}

// A projectile or beam gives its own direction, other effects the line from their position to the
// hit. If that is zero or the effect isn't found, the line from the owning player is used; zero
// comes back when nothing is known.
platform::Vector3 PracticeDummyMotion::Incoming(const game::GameLoop* loop,
                                                const sim::SimEvent& hit) {
  if (loop == nullptr) return platform::Vector3(0.0f);
  sim::Vec2 d{};
  if (const sim::EffectState* effect = loop->FindEffect(hit.Other)) {
    if (effect->Body == sim::Body::Projectile || effect->Body == sim::Body::Beam)
      d = effect->Direction;
    else
      d = hit.Position - effect->Position;
  }
  if (d == sim::Vec2{})
    if (const sim::SimWorld* world = loop->EventWorld())
      if (const sim::PlayerState* player = world->FindPlayer(hit.Owner))
        d = hit.Position - player->Position;
  const platform::Vector3 v(sim::ToSingle(d.X), 0.0f, sim::ToSingle(d.Y));
  const float length = glm::length(v);
  return length > 1e-5f ? v / length : platform::Vector3(0.0f);
}

void PracticeDummyMotion::Animate(float seconds) {
  if (_age >= Duration) return;
  _age = std::clamp(_age + seconds, 0.0f, Duration);
  platform::Transform* body = _body.Get();
  platform::Transform* head = _head.Get();
  if (body == nullptr || head == nullptr) return;
  if (_age >= Duration || _age <= 0.0f) {
    Restore();
    return;
  }
  // The linear factor brings the swing to exactly zero at Duration. At 0.058 s the sine is about 1
  // and decay about 0.58, so the body leans some 5.2 degrees.
  const float decay = std::exp(-8.0f * _age) * (1.0f - _age / Duration);
  const platform::Quaternion swing = glm::length(_axis) > 1e-6f
                                         ? About(std::sin(27.0f * _age) * decay * 9.0f, _axis)
                                         : platform::Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
  body->SetLocalRotation(swing * _bodyRotation);
  // Swings the head round the body's origin, so it stays seated on the tilting body.
  head->SetLocalPosition(_bodyPosition + swing * (_headPosition - _bodyPosition));
  const float h = std::sin(48.0f * _age);
  const platform::Quaternion nod = glm::length(_axis) > 1e-6f
                                       ? About(h * decay * 5.0f, _axis)
                                       : platform::Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
  // The small turn about Y doesn't need _axis, so a hit without a direction still shakes the head.
  head->SetLocalRotation(swing * nod * About(h * decay * 4.0f, {0.0f, 1.0f, 0.0f}) * _headRotation);
  CopyToHulls();
}

void PracticeDummyMotion::OnAfterFrame() { Animate(platform::Time::DeltaTime()); }

void PracticeDummyMotion::OnDisable() {
  Restore();
  // Marks the wobble finished, so enabling again doesn't resume it half way.
  _age = Duration;
}

void PracticeDummyMotion::Restore() {
  platform::Transform* body = _body.Get();
  platform::Transform* head = _head.Get();
  if (body == nullptr || head == nullptr) return;
  body->SetLocalPosition(_bodyPosition);
  body->SetLocalRotation(_bodyRotation);
  head->SetLocalPosition(_headPosition);
  head->SetLocalRotation(_headRotation);
  CopyToHulls();
}

void PracticeDummyMotion::CopyToHulls() {
  platform::Transform* body = _body.Get();
  platform::Transform* head = _head.Get();
  if (platform::Transform* hull = _bodyHull.Get(); hull != nullptr && body != nullptr) {
    hull->SetLocalPosition(body->LocalPosition());
    hull->SetLocalRotation(body->LocalRotation());
  }
  if (platform::Transform* hull = _headHull.Get(); hull != nullptr && head != nullptr) {
    hull->SetLocalPosition(head->LocalPosition());
    hull->SetLocalRotation(head->LocalRotation());
  }
}

}  // namespace presentation
