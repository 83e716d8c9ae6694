/*
 * Builds a blast from particle systems that each fire one burst. Explode stacks four glow layers
 * and a spray of embers under one root, which ends by age, then plays the smoke as a separate
 * object. Layer sets up each glow and ember system, and its speed picks the kind: still layers
 * that swell in place, or flying specks that shrink.
 */
#include "presentation/bosses/warden/WardenBlast.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Gradient.h"
#include "presentation/bosses/staging/WardenStrikes.h"
#include "presentation/kit/OneShotEffect.h"
#include "presentation/kit/WardenEffect.h"

namespace presentation {

namespace {

using platform::Vector3;

// Straight between the keys: each key's tangents are its segments' slopes.
platform::KeyCurve Through(float a, float b, float c) {
  // The keys sit at 0, 0.35 and 1, hence the two divisors. For the Edge layer the values are 0.35,
  // 0.87 and 1, so the slope is about 1.49 up to the middle key and 0.2 after it.
  const float s0 = (b - a) / 0.35f;
  const float s1 = (c - b) / 0.65f;
  return platform::KeyCurve({{0.0f, a, s0, s0}, {0.35f, b, s0, s1}, {1.0f, c, s1, s1}});
}

}  // namespace

platform::GameObject* WardenBlast::Explode(platform::Transform* parent,
                                           const platform::MaterialPtr& glow,
                                           const std::string& smoke, Vector3 at, float size) {
  platform::GameObject* root = nullptr;
  if (glow != nullptr) {
    root = &platform::GameObject::Create("WardenBlast");
    root->Transform().SetPosition(at);
    if (parent != nullptr) root->Transform().SetParent(parent, true);
    platform::Transform& t = root->Transform();
    Layer(t, "Edge", glow, 1, 0.0f, 0.7f, 7.0f * size, Edge, 0.0f, 0.35f);
    Layer(t, "Fire", glow, 1, 0.0f, 0.5f, 5.0f * size, Fire, 0.0f, 0.4f);
    Layer(t, "FireB", glow, 1, 0.0f, 0.4f, 3.6f * size, Fire, 0.0f, 0.5f);
    Layer(t, "Core", glow, 1, 0.0f, 0.25f, 3.0f * size, Core, 0.0f, 0.3f);
    // Halves go to the even count: 3.5 embers are 4, 10.5 are 10.
    const int embers = static_cast<int>(std::nearbyint(14.0f * size));
    Layer(t, "Embers", glow, embers, 5.0f * size, 0.9f, 0.22f * size, Fire, 2.2f, 1.0f);
    WardenEffect::Run(*root, [](float age) { return age < Seconds; });
  }
  // Smoke does not depend on the glow: without a glow material it still plays, though null is
  // returned. It is no child of the root, so a caller holding the root does not hold the smoke.
  if (!smoke.empty() && platform::Assets::Detail::HasTemplate(smoke)) {
    if (platform::GameObject* puff = platform::Assets::Instantiate(smoke, nullptr)) {
      puff->Transform().SetPosition(at);
      puff->Transform().SetRotation(platform::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
      WardenStrikes::ScaleParticles(*puff, 1.7f * size);
      if (auto* shot = puff->GetComponent<OneShotEffect>()) shot->Tint(Smoke);
    }
  }
  return root;
}

void WardenBlast::Layer(platform::Transform& parent, const char* name,
                        const platform::MaterialPtr& material, int count, float speed, float life,
                        float size, platform::Color colour, float gravity, float startShare) {
  platform::GameObject& object = platform::GameObject::Create(name, &parent);
  object.Transform().SetLocalPosition(Vector3(0.0f));
  auto& system = object.AddComponent<platform::ParticleSystem>();
  system.Stop(true, platform::ParticleStopBehavior::StopEmittingAndClear);
  system.Clear(true);
  platform::ParticleSettings s = system.Settings();
  s.Main.Loop = false;
  s.Main.PlayOnAwake = false;
  s.Main.Duration = 0.1f;
  // A very small blast can round its embers to none; the limit still stays at one.
  s.Main.MaxParticles = std::max(count, 1);
  s.Main.Space = platform::SimulationSpace::World;
  s.Main.StartLifetime = platform::MinMaxCurve(0.7f * life, life);
  s.Main.StartSpeed =
      speed > 0.0f ? platform::MinMaxCurve(0.4f * speed, speed) : platform::MinMaxCurve(0.0f);
  s.Main.StartSize = platform::MinMaxCurve(size);
  s.Main.StartColor = platform::MinMaxGradient(colour);
  s.Main.GravityModifier = gravity;
  s.Emission.Enabled = true;
  s.Emission.RateOverTime = platform::MinMaxCurve(0.0f);
  platform::Burst burst;
  burst.Time = 0.0f;
  burst.Count = platform::MinMaxCurve(static_cast<float>(count));
  s.Emission.Bursts.assign(1, burst);
  // Without speed there is no spawn shape, so the single particle sits at the layer's centre.
  s.Shape.Enabled = speed > 0.0f;
  s.Shape.Type = platform::ShapeType::Sphere;
  s.Shape.Radius = 0.3f;
  s.SizeOverLifetime.Enabled = true;
  // The curve multiplies the start size: Edge in a blast of size 1 grows from 2.45 through 6.09 to
  // 7. Embers start at a share of 1, so they hold full size for 35% of their life, then shrink to
  // a fifth.
  s.SizeOverLifetime.Size = platform::MinMaxCurve(
      1.0f,
      Through(startShare, startShare + 0.8f * (1.0f - startShare), speed > 0.0f ? 0.2f : 1.0f));
  platform::Gradient fade;
  // Alpha climbs from 0 to 1 over the first 8% of life, about 0.06 s of 0.7 s, so a layer does not
  // pop in at full strength.
  fade.SetKeys({{Vector3(1.0f), 0.0f},
                {Vector3(1.0f, 0.55f, 0.3f), 0.5f},
                {Vector3(0.5f, 0.2f, 0.15f), 1.0f}},
               {{0.0f, 0.0f}, {1.0f, 0.08f}, {0.6f, 0.5f}, {0.0f, 1.0f}});
  s.ColorOverLifetime.Enabled = true;
  s.ColorOverLifetime.Color = platform::MinMaxGradient(fade);
  s.Renderer.Mode = platform::ParticleRenderMode::Billboard;
  system.SetSettings(std::move(s));
  system.SetMaterial(material);
  system.SetCastShadows(false);
  system.SetReceiveShadows(false);
  system.Play();
}

}  // namespace presentation
