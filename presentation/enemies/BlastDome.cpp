/*
 * Plays a blast as a dome that swells quickly, flashes and fades, with particles and a light in
 * the same colour. Play scales the particle systems to the blast's radius, and OnFrame then ages
 * the dome and redraws it until its life is over. A dome marked by KeepForReuse is then
 * deactivated instead of destroyed, and Renew readies it for another Play. KeepForReuse has to
 * come before the first Play, since it records the settings that Renew restores.
 */
#include "presentation/enemies/BlastDome.h"

#include <algorithm>
#include <cmath>

#include "game/profile/Preferences.h"
#include "platform/assets/CopyHooks.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/References.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "presentation/kit/ParticleSizes.h"

namespace presentation {

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Components before children, as a copy's are made.
void CollectSystems(platform::GameObject& object,
                    std::vector<platform::Ref<platform::ParticleSystem>>& out) {
  for (const auto& component : object.Components())
    if (auto* system = dynamic_cast<platform::ParticleSystem*>(component.get()))
      out.emplace_back(system);
  platform::Transform& at = object.Transform();
  for (int i = 0; i < at.ChildCount(); ++i) CollectSystems(at.Child(i).GameObject(), out);
}

}  // namespace

// Cubic ease-out from StartShare of the radius to all of it. Halfway through the swell s is 0.5,
// so 87.5% of the growth is already done.
float BlastDome::Reach(float radius, float age) {
  const float s = 1.0f - Clamp01(age / SwellSeconds);
  return radius * (StartShare + (1.0f - StartShare) * Clamp01(1.0f - s * s * s));
}

// Solid during the swell, then eased to 0 over a quarter of a second. At 0.125 seconds after the
// swell, a is 0.5 and so is the opacity.
float BlastDome::Opacity(float age) {
  if (age <= SwellSeconds) return 1.0f;
  const float a = Clamp01((age - SwellSeconds) * 4.0f);
  return 1.0f - a * a * (3.0f - 2.0f * a);
}

// Climbs from 0.3 to 1 during the swell, then drops in a straight line to 0 over FlashSeconds.
float BlastDome::Flash(float age) {
  if (age <= SwellSeconds) return 0.3f + 0.7f * Clamp01(age / SwellSeconds);
  return Clamp01(1.0f - (age - SwellSeconds) / FlashSeconds);
}

float BlastDome::FlashScale() { return game::Preferences::FlashScale(); }

void BlastDome::Play(float radius, Colour colour) {
  _colour = colour;
  _playing = true;
  _age = 0.0f;
  _radius = std::max(radius, 0.01f);
  // A radius of 6 on an authored 3 gives 2; without an authored radius the particles keep their
  // size. The factor multiplies the systems' current values, so a dome played again needs Renew
  // first or the scales compound.
  const float scale = AuthoredRadius > 0.0f ? _radius / AuthoredRadius : 1.0f;
  for (auto& ref : Spread) {
    platform::ParticleSystem* system = ref.Get();
    if (system == nullptr) continue;
    // Set in place: a copy of the main module would allocate its curves.
    system->SetStartColor(colour);
    system->SetStartSpeed(ParticleSizes::Scaled(system->Main().StartSpeed, scale));
    platform::ShapeModule shape = system->Shape();
    shape.Radius *= scale;
    system->SetShape(shape);
    system->Play(true);
  }
  for (auto& ref : Sized) {
    platform::ParticleSystem* system = ref.Get();
    if (system == nullptr) continue;
    Colour tint = colour;
    // Keeps each system's own transparency: an alpha of 0.5 under a colour alpha of 0.8 gives 0.4.
    tint.a *= system->Main().StartColor.ColorMax.a;
    system->SetStartColor(tint);
    system->SetStartSize(ParticleSizes::Scaled(system->Main().StartSize, scale));
    system->Play(true);
  }
  if (platform::Light* light = Light.Get()) light->SetColor(colour);
  DrawShell();
}

void BlastDome::KeepForReuse() {
  if (_kept) return;
  _kept = true;
  CollectSystems(GameObject(), _systems);
  _authored.reserve(_systems.size());
  for (const auto& system : _systems) _authored.push_back(system->Settings());
}

void BlastDome::Renew() {
  _playing = false;
  _age = 0.0f;
  // Both lists share an index, filled together by KeepForReuse; without that call they are empty
  // and nothing is restored.
  for (std::size_t i = 0; i < _systems.size(); ++i) {
    platform::ParticleSystem* system = _systems[i].Get();
    if (system == nullptr) continue;
    system->Stop(false, platform::ParticleStopBehavior::StopEmittingAndClear);
    system->SetSettings(_authored[i]);
    // A new seed keeps replays from repeating the same particle pattern.
    system->Reset(platform::Random::Global().NextUInt());
  }
}

void BlastDome::OnFrame() {
  if (!_playing) return;
  _age += platform::Time::DeltaTime();
  if (_age >= LifeSeconds) {
    _playing = false;
    if (_kept)
      GameObject().SetActive(false);
    else
      platform::Destroy(GameObject());
    return;
  }
  DrawShell();
}

void BlastDome::DrawShell() {
  const float o = Opacity(_age);
  const float f = Flash(_age);
  if (platform::MeshRenderer* dome = Dome.Get()) {
    const bool on = o > 0.001f;
    dome->SetEnabled(on);
    if (on) {
      // Reach is a radius, so it is doubled into a diameter for the scale.
      const float d = 2.0f * Reach(_radius, _age);
      dome->Transform().SetLocalScale(platform::Vector3(d));
      // The player's flash preference weakens just the flash: at 0 the shell still shows at
      // ShellGain.
      const float g = ShellGain * (1.0f + FlashGain * f * FlashScale());
      dome->SwapPropertyBlock(_block);
      _block.SetColor("_Color", Colour(_colour.r * g, _colour.g * g, _colour.b * g, o * _colour.a));
      dome->SwapPropertyBlock(_block);
    }
  }
  // Half of the light follows the flash, so it starts at 65% of LightIntensity, peaks as the swell
  // ends and fades out with the shell.
  if (platform::Light* light = Light.Get())
    light->SetIntensity(o * LightIntensity * (0.5f + 0.5f * f));
}

void BlastDome::RegisterCopyHook() {
  platform::CopyHooks::Register<BlastDome>(
      [](const BlastDome& from, platform::GameObject& to, const platform::CopyMap&) -> BlastDome& {
        // The kept flag and recorded settings stay behind, so a copy needs its own KeepForReuse
        // call.
        auto& made = to.AddComponent<BlastDome>();
        made.LightIntensity = from.LightIntensity;
        made.AuthoredRadius = from.AuthoredRadius;
        made.Dome = from.Dome;
        made.Light = from.Light;
        made.Spread = from.Spread;
        made.Sized = from.Sized;
        return made;
      });
}

void BlastDome::EachReference(platform::ReferenceWalk& walk) {
  walk(Dome);
  walk(Light);
  walk(Spread);
  walk(Sized);
  walk(_systems);
}

}  // namespace presentation
