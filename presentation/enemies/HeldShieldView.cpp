/*
 * Places a shield in front of an enemy after each frame and bends both arms so that the hands meet
 * its grips. OnAfterFrame looks up the owner's state in the loop given to Bind, sets the shield
 * from the interpolated offset, works out one grip point per side and passes it to Reach. The
 * shield goes first, because the grip points are measured from its new position. Without a living
 * owner and an enabled shield, the grips are hidden and the arms are left alone.
 */
#include "presentation/enemies/HeldShieldView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "game/session/GameLoop.h"
#include "platform/core/References.h"
#include "presentation/enemies/EnemyView.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"

namespace presentation {

namespace {

using platform::Vector3;

// Vectors too short to have a direction give zero instead of a division by almost nothing.
Vector3 Normalised(Vector3 v) {
  const float length = glm::length(v);
  return length <= 1e-5f ? Vector3(0.0f) : v / length;
}

}  // namespace

void HeldShieldView::Reach(platform::Transform& upper, platform::Transform& lower,
                           const platform::Transform& palm, Vector3 target, Vector3 pole) {
  const Vector3 u = upper.Position();
  const float a = glm::length(lower.Position() - u);
  const float b = glm::length(palm.Position() - lower.Position());
  const Vector3 toward = target - u;
  const Vector3 dir = Normalised(toward);
  // Keeps the distance within what the two bones can span, so the triangle below exists and d is
  // never zero. The inner max holds the upper bound at or above the lower one for tiny bones, as
  // std::clamp requires.
  const float d = std::clamp(glm::length(toward), std::abs(a - b) + 0.001f,
                             std::max(a + b - 0.001f, std::abs(a - b) + 0.001f));
  const float dd = glm::dot(dir, dir);
  // Takes out the part of pole along dir, so the elbow is pushed out at right angles to the line
  // from shoulder to hand.
  if (dd >= std::numeric_limits<float>::min()) pole -= dir * (glm::dot(pole, dir) / dd);
  pole = Normalised(pole);
  // Law of cosines: x is how far along dir the elbow lies, h how far off it. With both bones 0.3
  // and d 0.5, x is 0.25 and h about 0.166.
  const float x = (a * a + d * d - b * b) / (2.0f * d);
  const float h = std::sqrt(std::max(0.0f, a * a - x * x));
  const Vector3 elbow = u + dir * x + pole * h;
  upper.SetRotation(platform::FromToRotation(lower.Position() - u, elbow - u) * upper.Rotation());
  // Read again here, because turning the upper bone has moved the lower one and the palm.
  const Vector3 l = lower.Position();
  lower.SetRotation(platform::FromToRotation(palm.Position() - l, u + dir * d - l) *
                    lower.Rotation());
}

void HeldShieldView::OnAfterFrame() {
  platform::Renderer* shield = _setup.Shield.Get();
  if (shield == nullptr || _setup.Palms.size() != 2) return;
  const sim::EnemyState* state = _loop == nullptr ? nullptr : _loop->World().FindEnemy(_owner);
  const EnemyView* view = GetComponent<EnemyView>();
  const bool shown = view != nullptr && !view->IsDying() && shield->Enabled() && state != nullptr &&
                     state->Alive();
  for (const auto& grip : _setup.Grips)
    if (grip.Get() != nullptr) grip->SetEnabled(shown);
  if (!shown) return;
  const float offset = sim::ToSingle(_loop->InterpolatedShieldOffset(_owner, state->ShieldOffset));
  const platform::Transform& root = view->Transform();
  shield->Transform().SetPosition(root.Position() + root.Forward() * offset);
  shield->Transform().SetRotation(root.Rotation());
  const platform::Matrix4 toWorld = root.LocalToWorld();
  for (int i = 0; i < 2; ++i) {
    const float s = i == 0 ? -1.0f : 1.0f;
    const Vector3 local = _setup.GripCentre + platform::Axes::Right * (s * _setup.GripHalfWidth);
    // The w of 0 leaves out the root's translation, which the shield's position already includes.
    const Vector3 target =
        shield->Transform().Position() + Vector3(toWorld * platform::Vector4(local, 0.0f));
    // Points the elbow outward on its own side, down and slightly toward negative local z.
    const Vector3 pole = Normalised(Vector3(toWorld * platform::Vector4(s, -0.55f, -0.15f, 0.0f)));
    const auto index = static_cast<std::size_t>(i);
    platform::Transform* upper =
        index < _setup.UpperArms.size() ? _setup.UpperArms[index].Get() : nullptr;
    platform::Transform* lower =
        index < _setup.LowerArms.size() ? _setup.LowerArms[index].Get() : nullptr;
    platform::Transform* palm = _setup.Palms[index].Get();
    if (upper != nullptr && lower != nullptr && palm != nullptr)
      Reach(*upper, *lower, *palm, target, pole);
    if (index < _setup.Grips.size())
      if (platform::Renderer* grip = _setup.Grips[index].Get()) {
        grip->Transform().SetPosition(target);
        grip->Transform().SetRotation(root.Rotation());
      }
  }
}

// OnAfterFrame no longer runs to hide the grips once the view is disabled.
void HeldShieldView::OnDisable() {
  for (const auto& grip : _setup.Grips)
    if (grip.Get() != nullptr) grip->SetEnabled(false);
}

void HeldShieldView::EachReference(platform::ReferenceWalk& walk) {
  walk(_setup.Shield);
  walk(_setup.Palms);
  walk(_setup.Grips);
  walk(_setup.UpperArms);
  walk(_setup.LowerArms);
}

}  // namespace presentation
