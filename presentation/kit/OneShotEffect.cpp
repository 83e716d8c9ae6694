#include "presentation/kit/OneShotEffect.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/CopyHooks.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Light.h"
#include "presentation/kit/ParticleSizes.h"

namespace presentation {

using platform::ParticleSystem;

namespace {

void Collect(platform::Transform& at, bool includeInactive, std::vector<ParticleSystem*>& out) {
  platform::GameObject& object = at.GameObject();
  if (!includeInactive && !object.ActiveInHierarchy()) return;
  for (ParticleSystem* system : object.GetComponents<ParticleSystem>()) out.push_back(system);
  for (int i = 0; i < at.ChildCount(); ++i) Collect(at.Child(i), includeInactive, out);
}

platform::MinMaxGradient DimmedColour(const platform::MinMaxGradient& colour, float alpha) {
  platform::MinMaxGradient out = colour;
  switch (colour.Mode) {
    case platform::GradientMode::OneColor:
      out.ColorMax.a *= alpha;
      break;
    case platform::GradientMode::TwoColors:
      out.ColorMin.a *= alpha;
      out.ColorMax.a *= alpha;
      break;
    case platform::GradientMode::OneGradient:
      out.GradientMax = OneShotEffect::Dim(colour.GradientMax, alpha);
      break;
    case platform::GradientMode::TwoGradients:
      out.GradientMin = OneShotEffect::Dim(colour.GradientMin, alpha);
      out.GradientMax = OneShotEffect::Dim(colour.GradientMax, alpha);
      break;
    case platform::GradientMode::RandomColor:
      break;
  }
  return out;
}

float Now() { return platform::Time::ScaledTime(); }

}  // namespace

std::vector<ParticleSystem*> OneShotEffect::Systems(bool includeInactive) const {
  std::vector<ParticleSystem*> systems;
  Collect(Transform(), includeInactive, systems);
  return systems;
}

void OneShotEffect::PrepareForReuse() {
  _reusable = true;
  platform::Light* light = _authored.Light.Get();
  _reuseIntensity = light != nullptr ? light->Intensity() : 0.0f;
  _reuseLightColour = light != nullptr ? light->LightColor() : platform::Colors::White;
  _reuseLightEnabled = light != nullptr && light->Enabled();
  _reuseParticles.clear();
  _reuseColours.clear();
  for (ParticleSystem* system : Systems(true)) {
    _reuseParticles.emplace_back(system);
    _reuseColours.push_back(system->Main().StartColor);
  }
}

void OneShotEffect::Replay() {
  _age = 0.0f;
  _startIntensity = _reuseIntensity;
  if (platform::Light* light = _authored.Light.Get()) {
    light->SetIntensity(_reuseIntensity);
    light->SetColor(_reuseLightColour);
    light->SetEnabled(_reuseLightEnabled);
  }
  _reuseEndAt = Now() + _authored.Lifetime;
  for (std::size_t i = 0; i < _reuseParticles.size(); ++i) {
    ParticleSystem* system = _reuseParticles[i].Get();
    if (system == nullptr) continue;
    system->Stop(false, platform::ParticleStopBehavior::StopEmittingAndClear);
    platform::MainModule main = system->Main();
    main.StartColor = _reuseColours[i];
    system->SetMain(main);
  }
  GameObject().SetActive(true);
  for (const auto& ref : _reuseParticles)
    if (ParticleSystem* system = ref.Get())
      if (system->GameObject().ActiveInHierarchy() && system->Main().PlayOnAwake &&
          !system->IsPlaying())
        system->Play(false);
}

void OneShotEffect::Seek(float age) {
  if (age <= 0.0f) return;
  _age = age;
  for (ParticleSystem* system : Systems(false))
    if (system->Main().PlayOnAwake) {
      system->Simulate(age, false, true);
      system->Play(false);
    }
  if (platform::Application::Playing()) {
    _scheduled = true;
    _destroyAt = Now() + std::max(0.0f, _authored.Lifetime - age);
  }
}

void OneShotEffect::Tint(platform::Color colour) {
  for (ParticleSystem* system : Systems(false)) {
    platform::MainModule main = system->Main();
    main.StartColor = platform::MinMaxGradient(colour);
    system->SetMain(main);
  }
  if (platform::Light* light = _authored.Light.Get()) light->SetColor(colour);
}

void OneShotEffect::Fade(float alpha) {
  if (alpha >= 1.0f) return;
  DimParticles(&GameObject(), alpha);
  _startIntensity *= alpha;
  if (platform::Light* light = _authored.Light.Get())
    light->SetIntensity(light->Intensity() * alpha);
}

void OneShotEffect::DimParticles(platform::GameObject* root, float alpha) {
  if (alpha >= 1.0f || root == nullptr) return;
  std::vector<ParticleSystem*> systems;
  Collect(root->Transform(), false, systems);
  for (ParticleSystem* system : systems) {
    platform::MainModule main = system->Main();
    main.StartColor = DimmedColour(main.StartColor, alpha);
    system->SetMain(main);
  }
}

platform::Color OneShotEffect::Dim(platform::Color colour, float alpha) noexcept {
  colour.a *= alpha;
  return colour;
}

platform::Gradient OneShotEffect::Dim(const platform::Gradient& gradient, float alpha) {
  platform::Gradient out;
  auto alphas = gradient.AlphaKeys();
  for (auto& key : alphas) key.Alpha *= alpha;
  out.SetKeys(gradient.ColorKeys(), alphas);
  return out;
}

void OneShotEffect::SizeToSplash(float splashRadius) {
  if (splashRadius <= 0.0f || _authored.AuthoredSplash <= 0.0f) return;
  const float k = splashRadius / _authored.AuthoredSplash;
  auto sizeStart = [k](ParticleSystem& system) {
    platform::MainModule main = system.Main();
    main.StartSize = ParticleSizes::Scaled(main.StartSize, k);
    system.SetMain(main);
  };
  for (const auto& ref : _authored.SplashSized)
    if (ParticleSystem* system = ref.Get()) sizeStart(*system);
  for (const auto& ref : _authored.SplashRings)
    if (ParticleSystem* system = ref.Get()) {
      platform::ShapeModule shape = system->Shape();
      shape.Radius *= k;
      system->SetShape(shape);
    }
  for (const auto& ref : _authored.SplashOnly)
    if (ParticleSystem* system = ref.Get()) {
      sizeStart(*system);
      system->Play(true);
    }
  for (const auto& ref : _authored.SplashSpeeds)
    if (ParticleSystem* system = ref.Get()) {
      platform::MainModule main = system->Main();
      main.StartSpeed = ParticleSizes::Scaled(main.StartSpeed, k);
      system->SetMain(main);
    }
  const float c = std::clamp(k * k, SplashCountMin, SplashCountMax);
  for (const auto& ref : _authored.SplashCounts)
    if (ParticleSystem* system = ref.Get()) {
      platform::EmissionModule emission = system->Emission();
      for (platform::Burst& burst : emission.Bursts) {
        const float most = burst.Count.Mode == platform::CurveMode::Constant
                               ? burst.Count.ConstantMax
                               : burst.Count.Highest();
        burst.Count = platform::MinMaxCurve(std::max(1.0f, std::nearbyint(c * most)));
      }
      system->SetEmission(emission);
    }
}

void OneShotEffect::OnEnable() {
  if (_reusable || _scheduled) return;
  platform::Light* light = _authored.Light.Get();
  _startIntensity = light != nullptr ? light->Intensity() : 0.0f;
  _scheduled = true;
  _destroyAt = Now() + _authored.Lifetime;
}

void OneShotEffect::OnFrame() {
  if (_reusable) {
    if (Now() >= _reuseEndAt) {
      GameObject().SetActive(false);
      return;
    }
  } else if (_destroyAt >= 0.0f && Now() >= _destroyAt) {
    _destroyAt = -1.0f;
    platform::Destroy(GameObject());
    return;
  }
  _age += platform::Time::DeltaTime();
  if (platform::Light* light = _authored.Light.Get()) {
    const float fade = _authored.LightFadeSeconds > 0.0f
                           ? std::clamp(1.0f - _age / _authored.LightFadeSeconds, 0.0f, 1.0f)
                           : 0.0f;
    light->SetIntensity(_startIntensity * fade);
    light->SetEnabled(light->Intensity() > 0.0f);
  }
}

void RegisterOneShotCopyHook() {
  platform::CopyHooks::Register<OneShotEffect>(
      [](const OneShotEffect& from, platform::GameObject& to, const platform::CopyMap&)
          -> OneShotEffect& { return to.AddComponent<OneShotEffect>(from.Authoring()); },
      [](const OneShotEffect& from, OneShotEffect& to, const platform::CopyMap& map) {
        OneShotEffect::Authored authored = from.Authoring();
        authored.Light = map.Map(authored.Light);
        for (auto* list : {&authored.SplashSized, &authored.SplashRings, &authored.SplashOnly,
                           &authored.SplashSpeeds, &authored.SplashCounts})
          for (auto& ref : *list) ref = map.Map(ref);
        to.SetAuthoring(std::move(authored));
      });
}

}  // namespace presentation
