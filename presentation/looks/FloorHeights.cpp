/*
 * Answers floor height queries from configured boxes and rings, and animates scenery props. The
 * static queries go through one shared pointer to the current FloorHeights, which enabling sets
 * and disabling or destroying clears. The motion and accent components sample from scaled time
 * instead of adding up steps, so a given time gives the same pose or flash. Each records the
 * authored state before changing it, which is what lets it be restored on disable.
 */
#include "presentation/looks/FloorHeights.h"

#include <algorithm>
#include <cmath>

#include "platform/core/References.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace presentation {

namespace {
// Not an owner. Enabling a second instance replaces the first, and disabling that second one
// leaves none current, so heights read 0 until another is enabled.
FloorHeights* current = nullptr;
}

float FloorHeights::At(platform::Vector3 world) {
  return current != nullptr ? current->HeightAt(world) : 0.0f;
}

// The span looks into the current instance's own list, so don't keep it across a Configure call or
// that instance's end.
std::span<const FloorHeights::Box> FloorHeights::ActiveBoxes() {
  return current != nullptr ? current->Boxes() : std::span<const Box>();
}

const FloorHeights* FloorHeights::Current() noexcept { return current; }

float FloorHeights::Top(std::span<const Box> boxes, float x, float z) {
  float h = 0.0f;
  for (const Box& box : boxes)
    if (box.Min.x <= x && x <= box.Max.x && box.Min.y <= z && z <= box.Max.y && box.Top > h)
      h = box.Top;
  return h;
}

float FloorHeights::HeightAt(platform::Vector3 world) const {
  const float x = world.x;
  const float z = world.z;
  float h = Top(_boxes, x, z);
  for (const Disc& disc : _discs) {
    const float dx = x - disc.Centre.x;
    const float dz = z - disc.Centre.y;
    const float d2 = dx * dx + dz * dz;
    // Squared distances avoid a root. With an inner radius of 2, an outer of 3 and a top of 0.5, a
    // point 2.5 out gets 0.5, while one at 1 is in the hole and keeps the height found so far.
    if (disc.Top >= h && disc.InnerRadius * disc.InnerRadius <= d2 &&
        d2 <= disc.Radius * disc.Radius)
      h = disc.Top;
  }
  return h;
}

void FloorHeights::Configure(std::span<const Box> boxes) {
  _boxes.assign(boxes.begin(), boxes.end());
}

void FloorHeights::ConfigureDiscs(std::span<const Disc> discs) {
  _discs.assign(discs.begin(), discs.end());
}

void FloorHeights::OnEnable() { current = this; }

void FloorHeights::OnDisable() {
  // The check matters when a newer instance has taken over: disabling the older one must not clear
  // it.
  if (current == this) current = nullptr;
}

void FloorHeights::OnDestroy() {
  if (current == this) current = nullptr;
}

void EnvironmentMotion::Remember() {
  // Captures the rest pose once. A later capture could take an already displaced pose as the
  // authored one.
  if (_initialized) return;
  const platform::Transform& t = Transform();
  _position = t.LocalPosition();
  _rotation = t.LocalRotation();
  _initialized = true;
}

void EnvironmentMotion::Sample(float seconds) {
  Remember();
  platform::Transform& t = Transform();
  // Starting from the rest pose each time keeps offsets from piling up, and leaves untouched
  // whatever the chosen motion doesn't drive.
  t.SetLocalPosition(_position);
  t.SetLocalRotation(_rotation);
  const float angle = Speed * seconds + Phase;
  const platform::Vector3 up(0.0f, 1.0f, 0.0f);
  switch (Kind) {
    case Motion::Float:
      t.SetLocalPosition(_position + up * (std::sin(angle) * Amplitude));
      t.SetLocalRotation(_rotation * platform::Euler(3.0f * std::sin(0.7f * angle),
                                                     7.0f * std::sin(0.6f * angle), 0.0f));
      break;
    case Motion::Turn:
      // Spins about the prop's own z axis, since the turn is applied after the rest rotation. The
      // factor converts radians to degrees; Amplitude plays no part.
      t.SetLocalRotation(
          _rotation * platform::AngleAxis(angle * 57.29578f, platform::Vector3(0.0f, 0.0f, 1.0f)));
      break;
    case Motion::Piston:
      // The cosine is shifted into 0 to 1, so the prop moves between its rest height and Amplitude
      // above it, without dipping below.
      t.SetLocalPosition(_position + up * ((0.5f * std::cos(angle) + 0.5f) * Amplitude));
      break;
  }
}

void EnvironmentMotion::OnFrame() { Sample(platform::Time::ScaledTime()); }

void EnvironmentMotion::OnDisable() {
  if (!_initialized) return;
  Transform().SetLocalPosition(_position);
  Transform().SetLocalRotation(_rotation);
}

void EnvironmentAccent::Sample(float seconds) {
  platform::Component* target = Target.Get();
  if (target == nullptr) return;
  // Must come before the first SetEnabled, or the flash state would be remembered as the authored
  // one.
  if (!_remembered) {
    _authoredEnabled = target->Enabled();
    _remembered = true;
  }
  const float period = std::max(Period, 1.0f);
  // Time within the current period. With a period of 5.6, second 11.5 is 0.3 into the third
  // period, inside the second flash (0.2 to 0.34).
  const float r = std::clamp(seconds - period * std::floor(seconds / period), 0.0f, period);
  target->SetEnabled(r < 0.12f || (r >= 0.2f && r < 0.34f));
}

void EnvironmentAccent::OnEnable() { Sample(platform::Time::ScaledTime()); }
void EnvironmentAccent::OnFrame() { Sample(platform::Time::ScaledTime()); }

void EnvironmentAccent::OnDisable() {
  platform::Component* target = Target.Get();
  if (target != nullptr && _remembered) target->SetEnabled(_authoredEnabled);
}

void EnvironmentAccent::EachReference(platform::ReferenceWalk& walk) { walk(Target); }

}  // namespace presentation
