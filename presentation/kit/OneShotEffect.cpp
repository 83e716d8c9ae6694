/*
 * Runs a short-lived effect of particle systems and an optional light. Left alone, it schedules
 * its own destruction when first enabled; once marked reusable, it only switches itself off when
 * its lifetime ends. A reused effect starts again in one of two ways: PrepareForReuse takes a
 * snapshot that Replay restores, or KeepForReuse marks it so that Renew can copy the original's
 * values over it. Callers then adjust the running effect with Seek, Tint, Fade and SizeToSplash,
 * while OnFrame ages it and fades the light.
 */
#include "presentation/kit/OneShotEffect.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "platform/assets/CopyHooks.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/References.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Light.h"
#include "presentation/kit/ParticleSizes.h"

namespace presentation {

using platform::ParticleSystem;

namespace {

// Each particle system of the tree, in tree order; without inactive ones,
// those switched off with their objects are skipped. Walked in place, as
// views tint and dim one-shots as they start, many a frame.
template <class Visit>
void EachSystem(platform::Transform& at, bool includeInactive, Visit& visit) {
  platform::GameObject& object = at.GameObject();
  // An inactive object ends the walk for its whole branch, as nothing beneath it can be active in
  // the hierarchy.
  if (!includeInactive && !object.ActiveInHierarchy()) return;
  for (const auto& component : object.Components())
    if (auto* system = dynamic_cast<ParticleSystem*>(component.get())) visit(*system);
  for (int i = 0; i < at.ChildCount(); ++i) EachSystem(at.Child(i), includeInactive, visit);
}

void Collect(platform::Transform& at, bool includeInactive, std::vector<ParticleSystem*>& out) {
  auto add = [&out](ParticleSystem& system) { out.push_back(&system); };
  EachSystem(at, includeInactive, add);
}

// Alphas times `alpha`, in place.
void DimColour(platform::MinMaxGradient& colour, float alpha) noexcept {
  // Modes with a single colour or gradient keep it in the Max field, so only that is scaled.
  // RandomColor is left as it is.
  switch (colour.Mode) {
    case platform::GradientMode::OneColor:
      colour.ColorMax.a *= alpha;
      break;
    case platform::GradientMode::TwoColors:
      colour.ColorMin.a *= alpha;
      colour.ColorMax.a *= alpha;
      break;
    case platform::GradientMode::OneGradient:
      colour.GradientMax.Scale(1.0f, alpha);
      break;
    case platform::GradientMode::TwoGradients:
      colour.GradientMin.Scale(1.0f, alpha);
      colour.GradientMax.Scale(1.0f, alpha);
      break;
    case platform::GradientMode::RandomColor:
      break;
  }
}

float Now() { return platform::Time::ScaledTime(); }

// These are the types a renewal can bring back: RenewComponents resets particles and lights, and
// Renew resets the effect's own clock. A type added here needs its state reset there too.
bool RenewableComponent(const platform::Component& component) {
  return dynamic_cast<const ParticleSystem*>(&component) != nullptr ||
         dynamic_cast<const platform::Light*>(&component) != nullptr ||
         dynamic_cast<const OneShotEffect*>(&component) != nullptr;
}

// The same shape: as many children, and components of the same types in the
// same order, all the way down.
bool Matches(const platform::GameObject& original, const platform::GameObject& copy) {
  const auto from = original.Components();
  const auto to = copy.Components();
  if (from.size() != to.size()) return false;
  for (std::size_t i = 0; i < from.size(); ++i) {
    const platform::Component& left = *from[i];
    const platform::Component& right = *to[i];
    // Exact types must agree at each position, because RenewComponents casts by position without
    // checking again.
    if (typeid(left) != typeid(right)) return false;
  }
  const platform::Transform& a = original.Transform();
  const platform::Transform& b = copy.Transform();
  if (a.ChildCount() != b.ChildCount()) return false;
  for (int i = 0; i < a.ChildCount(); ++i)
    if (!Matches(a.Child(i).GameObject(), b.Child(i).GameObject())) return false;
  return true;
}

// As the template copy does, objects first (in tree order) and then their
// components, so new seeds are drawn in a fresh copy's order.
void RenewObjects(const platform::GameObject& original, platform::GameObject& copy, bool root) {
  copy.SetLayer(original.Layer());
  const platform::Transform& from = original.Transform();
  platform::Transform& to = copy.Transform();
  to.SetLocalPosition(from.LocalPosition());
  to.SetLocalRotation(from.LocalRotation());
  to.SetLocalScale(from.LocalScale());
  // The root's active state is left to the caller, so Renew can switch it on once everything else
  // is in place.
  if (!root) copy.SetActive(original.ActiveSelf());
  for (int i = 0; i < from.ChildCount(); ++i)
    RenewObjects(from.Child(i).GameObject(), to.Child(i).GameObject(), false);
}

void RenewComponents(const platform::GameObject& original, platform::GameObject& copy) {
  const auto from = original.Components();
  const auto to = copy.Components();
  for (std::size_t i = 0; i < from.size(); ++i) {
    if (const auto* system = dynamic_cast<const ParticleSystem*>(from[i].get())) {
      // The unchecked cast relies on Matches having passed for this pair.
      auto& renewed = static_cast<ParticleSystem&>(*to[i]);
      renewed.SetSettings(system->Settings());
      // Kept when already the same, as they mostly are: the copy would allocate.
      if (renewed.Materials() != system->Materials()) renewed.SetMaterials(system->Materials());
      renewed.SetCastShadows(system->CastShadows());
      renewed.SetReceiveShadows(system->ReceiveShadows());
      // Each renewed system draws a new seed, so a reused effect does not repeat its last pattern.
      renewed.Reset(platform::Random::Global().NextUInt());
    } else if (const auto* light = dynamic_cast<const platform::Light*>(from[i].get())) {
      auto& renewed = static_cast<platform::Light&>(*to[i]);
      renewed.SetColor(light->LightColor());
      renewed.SetIntensity(light->Intensity());
      renewed.SetRange(light->Range());
    }
    // Applies to every component, including those with no branch above.
    to[i]->SetEnabled(from[i]->Enabled());
  }
  const platform::Transform& a = original.Transform();
  const platform::Transform& b = copy.Transform();
  for (int i = 0; i < a.ChildCount(); ++i)
    RenewComponents(a.Child(i).GameObject(), b.Child(i).GameObject());
}

}  // namespace

std::vector<ParticleSystem*> OneShotEffect::Systems(bool includeInactive) const {
  std::vector<ParticleSystem*> systems;
  Collect(Transform(), includeInactive, systems);
  return systems;
}

// Records the light and every system's start colour, inactive systems included, as they are now.
// It has to run before any Tint or Fade, or Replay would bring back the altered colours.
void OneShotEffect::PrepareForReuse() {
  _reusable = true;
  platform::Light* light = _authored.Light.Get();
  _reuseIntensity = light != nullptr ? light->Intensity() : 0.0f;
  _reuseLightColour = light != nullptr ? light->LightColor() : platform::Colors::White;
  _reuseLightEnabled = light != nullptr && light->Enabled();
  _reuseParticles.clear();
  _reuseColours.clear();
  for (ParticleSystem* system : Systems(true)) {
    // The two lists run in parallel: colour i belongs to system i.
    _reuseParticles.emplace_back(system);
    _reuseColours.push_back(system->Main().StartColor);
  }
}

// Draws one seed per surviving system, in the order they were recorded. Replay itself draws none.
void OneShotEffect::Reseed() {
  for (const auto& ref : _reuseParticles)
    if (ParticleSystem* system = ref.Get())
      system->SetRandomSeed(platform::Random::Global().NextUInt());
}

void OneShotEffect::Replay() {
  _age = 0.0f;
  // OnFrame fades from this value, so an earlier Fade is undone here along with the light's own
  // intensity.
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
    // Cleared while restoring, so no particle of the previous run is carried into this one.
    system->Stop(false, platform::ParticleStopBehavior::StopEmittingAndClear);
    system->SetStartColor(_reuseColours[i]);
  }
  GameObject().SetActive(true);
  // Activation may already have started some systems; only those meant to play on awake and still
  // idle are started here. This also covers an object that was active all along.
  for (const auto& ref : _reuseParticles)
    if (ParticleSystem* system = ref.Get())
      if (system->GameObject().ActiveInHierarchy() && system->Main().PlayOnAwake &&
          !system->IsPlaying())
        system->Play(false);
}

// Takes no snapshot, unlike PrepareForReuse, since Renew reads its values from the original. The
// lifetime counts from this call.
void OneShotEffect::KeepForReuse() {
  _reusable = true;
  _kept = true;
  _reuseEndAt = Now() + _authored.Lifetime;
}

// Tells whether an original can be renewed at all: a single component of another type anywhere in
// the tree rules it out.
bool OneShotEffect::Renewable(const platform::GameObject& original) {
  for (const auto& component : original.Components())
    if (!RenewableComponent(*component)) return false;
  const platform::Transform& at = original.Transform();
  for (int i = 0; i < at.ChildCount(); ++i)
    if (!Renewable(at.Child(i).GameObject())) return false;
  return true;
}

bool OneShotEffect::RenewCopy(const platform::GameObject& original, platform::GameObject& copy) {
  // Checked before anything is written, so a mismatch leaves the copy untouched.
  if (!Matches(original, copy)) return false;
  RenewObjects(original, copy, true);
  RenewComponents(original, copy);
  return true;
}

bool OneShotEffect::Renew(const platform::GameObject& original, platform::Transform* parent) {
  // Tested ahead of the move to the new parent, so a refused renewal leaves the object where it
  // was.
  if (!_kept || !Matches(original, GameObject())) return false;
  Transform().SetParent(parent, false);
  RenewCopy(original, GameObject());
  platform::Light* light = _authored.Light.Get();
  // Read after the copy, when the light has the original's intensity again.
  _startIntensity = light != nullptr ? light->Intensity() : 0.0f;
  _age = 0.0f;
  _reuseEndAt = Now() + _authored.Lifetime;
  // Switched on last, so the systems wake with their renewed settings.
  GameObject().SetActive(true);
  return true;
}

void OneShotEffect::Seek(float age) {
  if (age <= 0.0f) return;
  _age = age;
  auto seek = [age](ParticleSystem& system) {
    // Systems that do not play on awake are left for whatever starts them.
    if (!system.Main().PlayOnAwake) return;
    system.Simulate(age, false, true);
    system.Play(false);
  };
  EachSystem(Transform(), false, seek);
  if (_kept) {
    // The time already skipped comes off the lifetime: 2 s at age 0.5 leaves 1.5 s, and age 3
    // leaves 0, which ends the effect on its next frame.
    _reuseEndAt = Now() + std::max(0.0f, _authored.Lifetime - age);
  } else if (platform::Application::Playing()) {
    _scheduled = true;
    _destroyAt = Now() + std::max(0.0f, _authored.Lifetime - age);
  }
}

// Replaces the whole start colour, gradients and alpha included, so a Fade made earlier is lost on
// the particles. Fade after tinting.
void OneShotEffect::Tint(platform::Color colour) {
  auto tint = [colour](ParticleSystem& system) { system.SetStartColor(colour); };
  EachSystem(Transform(), false, tint);
  if (platform::Light* light = _authored.Light.Get()) light->SetColor(colour);
}

void OneShotEffect::Fade(float alpha) {
  if (alpha >= 1.0f) return;
  DimParticles(&GameObject(), alpha);
  // OnFrame recomputes the light from the start intensity, so scaling only the current intensity
  // would last until the next frame. Calls multiply: 0.5 twice leaves 0.25.
  _startIntensity *= alpha;
  if (platform::Light* light = _authored.Light.Get())
    light->SetIntensity(light->Intensity() * alpha);
}

// Works on any tree, with or without this component, and alters only systems that are active in
// the hierarchy.
void OneShotEffect::DimParticles(platform::GameObject* root, float alpha) {
  if (alpha >= 1.0f || root == nullptr) return;
  auto dim = [alpha](ParticleSystem& system) { DimColour(system.EditStartColor(), alpha); };
  EachSystem(root->Transform(), false, dim);
}

platform::Color OneShotEffect::Dim(platform::Color colour, float alpha) noexcept {
  colour.a *= alpha;
  return colour;
}

platform::Gradient OneShotEffect::Dim(const platform::Gradient& gradient, float alpha) {
  platform::Gradient out;
  auto alphas = gradient.AlphaKeys();
  // Only the alpha keys of the copy change; the colour keys pass through as they are.
  for (auto& key : alphas) key.Alpha *= alpha;
  out.SetKeys(gradient.ColorKeys(), alphas);
  return out;
}

void OneShotEffect::SizeToSplash(float splashRadius) {
  if (splashRadius <= 0.0f || _authored.AuthoredSplash <= 0.0f) return;
  // A splash of 3 on an effect authored for 2 gives k = 1.5. The factor is applied to the current
  // values, so a second call scales them again.
  const float k = splashRadius / _authored.AuthoredSplash;
  auto sizeStart = [k](ParticleSystem& system) {
    system.SetStartSize(ParticleSizes::Scaled(system.Main().StartSize, k));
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
      // Sized before it is started, so its first particles already have the right size.
      sizeStart(*system);
      system->Play(true);
    }
  for (const auto& ref : _authored.SplashSpeeds)
    if (ParticleSystem* system = ref.Get())
      system->SetStartSpeed(ParticleSizes::Scaled(system->Main().StartSpeed, k));
  // Counts follow the area, hence the square, within fixed limits. With k = 1.5 the factor is 2.25
  // if the limits allow it, and a burst of 10 gives 22.5, which rounds to the even 22.
  const float c = std::clamp(k * k, SplashCountMin, SplashCountMax);
  for (const auto& ref : _authored.SplashCounts)
    if (ParticleSystem* system = ref.Get())
      for (std::size_t b = 0; b < system->Emission().Bursts.size(); ++b) {
        const platform::MinMaxCurve& count = system->Emission().Bursts[b].Count;
        // A count that varies is replaced by a constant based on its highest value, and no burst
        // falls below one particle.
        const float most =
            count.Mode == platform::CurveMode::Constant ? count.ConstantMax : count.Highest();
        system->SetBurstCount(b, platform::MinMaxCurve(std::max(1.0f, std::nearbyint(c * most))));
      }
}

void OneShotEffect::OnEnable() {
  // Once scheduled, switching the object off and on again does not extend its life. Reusable
  // effects keep their own end time.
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
    // Cleared so that destruction is asked for only once.
    _destroyAt = -1.0f;
    platform::Destroy(GameObject());
    return;
  }
  _age += platform::Time::DeltaTime();
  if (platform::Light* light = _authored.Light.Get()) {
    // A linear fade: at age 0.1 of 0.4 s the light has 0.75 of its start intensity. A fade time of
    // 0 puts it out on the first frame and avoids dividing by zero.
    const float fade = _authored.LightFadeSeconds > 0.0f
                           ? std::clamp(1.0f - _age / _authored.LightFadeSeconds, 0.0f, 1.0f)
                           : 0.0f;
    light->SetIntensity(_startIntensity * fade);
    // The light is switched off once its intensity reaches zero.
    light->SetEnabled(light->Intensity() > 0.0f);
  }
}

void RegisterOneShotCopyHook() {
  platform::CopyHooks::Register<OneShotEffect>([](const OneShotEffect& from,
                                                  platform::GameObject& to,
                                                  const platform::CopyMap&) -> OneShotEffect& {
    // A copy receives the authoring data only, not age, schedule or reuse state, so a copy of a
    // pooled effect begins as an ordinary one-shot.
    return to.AddComponent<OneShotEffect>(from.Authoring());
  });
}

void OneShotEffect::EachReference(platform::ReferenceWalk& walk) {
  // Covers the references in the authoring data. A reference added there must be added here too,
  // or the walk will pass it by.
  walk(_authored.Light);
  walk(_authored.SplashSized);
  walk(_authored.SplashRings);
  walk(_authored.SplashOnly);
  walk(_authored.SplashSpeeds);
  walk(_authored.SplashCounts);
}

}  // namespace presentation
