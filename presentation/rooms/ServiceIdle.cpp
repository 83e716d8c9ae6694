/*
 * Poses the moving parts of a prop from its age alone. The configure methods store the targets,
 * OnAfterFrame advances the age, and Sample writes every pose afresh from the rest values, so
 * times can be sampled in any order without drift.
 */
#include "presentation/rooms/ServiceIdle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Mesh.h"

namespace presentation {

using platform::Vector3;

// The rest pose is read here, so a motion must be built while its target stands at rest. A null
// target keeps the defaults, and Sample skips it.
ServiceIdle::Motion::Motion(platform::Transform* target, Vector3 move, Vector3 turn,
                            Vector3 breathe, Vector3 spin, float rate, float phase)
    : Target(target),
      Move(move),
      Turn(turn),
      Breathe(breathe),
      Spin(spin),
      Rate(rate),
      Phase(phase) {
  if (target != nullptr) {
    Position = target->LocalPosition();
    Rotation = target->LocalRotation();
    Scale = target->LocalScale();
  }
}

void ServiceIdle::Configure(std::vector<Motion> motions,
                            const std::vector<platform::Transform*>& embers,
                            platform::Light* light) {
  _motions = std::move(motions);
  _embers.clear();
  for (platform::Transform* e : embers) _embers.emplace_back(e);
  _light = light;
  // Must be read before the Sample call below, which overwrites the light's intensity.
  _lightIntensity = light != nullptr ? light->Intensity() : 0.0f;
  _age = 0.0f;
  Sample(0.0f);
}

void ServiceIdle::ConfigureGold(const std::vector<platform::Renderer*>& renderers) {
  _gold.clear();
  for (platform::Renderer* r : renderers) _gold.emplace_back(r);
}

void ServiceIdle::ConfigurePotions(const std::vector<platform::Renderer*>& renderers) {
  _potions.clear();
  for (platform::Renderer* r : renderers) _potions.emplace_back(r);
}

void ServiceIdle::OnAfterFrame() {
  _age += platform::Time::DeltaTime();
  Sample(_age);
}

void ServiceIdle::Sample(float t) {
  for (const Motion& m : _motions) {
    platform::Transform* target = m.Target.Get();
    if (target == nullptr) continue;
    const float w1 = std::sin(m.Rate * t + m.Phase);
    const float w2 = std::sin(m.Phase + 1.73f * m.Rate * t);
    target->SetLocalPosition(m.Position + m.Move * w1);
    // Spin keeps adding up with time, while turn swings back and forth around the rest rotation.
    const Vector3 angles = m.Spin * t + m.Turn * w1;
    target->SetLocalRotation(m.Rotation * platform::Euler(angles.x, angles.y, angles.z));
    // The second wave runs 1.73 times as fast, which makes the breathing uneven; the weights 0.7
    // and 0.3 keep the sum within -1 to 1.
    target->SetLocalScale(m.Scale * (Vector3(1.0f) + m.Breathe * (0.7f * w1 + 0.3f * w2)));
  }
  const float n = static_cast<float>(_embers.size());
  for (std::size_t i = 0; i < _embers.size(); ++i) {
    platform::Transform* ember = _embers[i].Get();
    if (ember == nullptr) continue;
    const float k = static_cast<float>(i);
    // Spreads the embers evenly over one cycle of about 2.6 seconds. With four embers, the second
    // starts at 0.25.
    const float cycle = 0.38f * t + k / n;
    const float u = std::clamp(cycle - std::floor(cycle), 0.0f, 1.0f);
    const float a = 2.4f * k + 2.1f * u;
    ember->SetLocalPosition(
        {(0.13f + 0.25f * u) * std::cos(a), 0.38f + 1.5f * u, 0.22f * std::sin(a)});
    // The size is zero at both ends of the cycle, which hides the jump from the top back to the
    // start.
    ember->SetLocalScale(Vector3(std::sin(std::numbers::pi_v<float> * u) * 0.045f));
  }
  for (std::size_t i = 0; i < _gold.size(); ++i) {
    platform::Renderer* r = _gold[i].Get();
    if (r == nullptr) continue;
    // Takes the renderer's block out, changes one value and swaps it back, so its other properties
    // survive.
    r->SwapPropertyBlock(_glowBlock);
    _glowBlock.SetFloat("_ServicePhase", 0.7f * t + 2.31f * static_cast<float>(i));
    r->SwapPropertyBlock(_glowBlock);
  }
  for (std::size_t i = 0; i < _potions.size(); ++i) {
    platform::Renderer* r = _potions[i].Get();
    if (r == nullptr) continue;
    r->SwapPropertyBlock(_glowBlock);
    _glowBlock.SetFloat("_ServicePotion",
                        0.32f + 0.025f * std::sin(1.25f * t + 1.8f * static_cast<float>(i)));
    platform::Bounds bounds{};
    if (const auto* mr = dynamic_cast<platform::MeshRenderer*>(r);
        mr != nullptr && mr->SharedMesh())
      bounds = mr->SharedMesh()->Bounds();
    const float s = r->Transform().LossyScale().y;
    // Passes the mesh's lowest and highest y, scaled to world size but not moved to the world
    // position.
    _glowBlock.SetVector("_ServiceBody", {(bounds.Center.y - bounds.Extents.y) * s,
                                          (bounds.Center.y + bounds.Extents.y) * s, 0.0f, 0.0f});
    r->SwapPropertyBlock(_glowBlock);
  }
  // Two unrelated frequencies make the flicker irregular, within 0.85 to 1.15 of the captured
  // intensity.
  if (platform::Light* light = _light.Get())
    light->SetIntensity(_lightIntensity *
                        (1.0f + 0.09f * std::sin(9.3f * t) + 0.06f * std::sin(15.7f * t + 1.3f)));
}

}  // namespace presentation
