/*
 * Gives a room drifting particles from a small pool of box emitters, one per source point. Apply
 * stores the theme kit, seed and points and hands over to Configure, which stops whatever ran
 * before, picks the theme's values and rewrites the settings of each emitter it needs. Emitters
 * are kept and reused from one Apply to the next; _active tells how many of them are in use.
 * Outside play mode they are set up but not started, and Preview can advance them.
 */
#include "presentation/rooms/RoomAmbience.h"

#include <algorithm>

#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Gradient.h"
#include "presentation/kit/ThemeKit.h"

namespace presentation {

namespace {

struct Motes {
  float Duration, Lifetime, Speed, SizeLo, SizeHi, Gravity;
  platform::Color Colour;
  float Rate;
  bool Burst;
  platform::Vector3 Box;
};

// The values follow the order of the fields in Motes. The default differs from Library only in
// colour.
Motes MotesOf(sim::RoomTheme theme) {
  switch (theme) {
    case sim::RoomTheme::Library:
      return {9.0f,
              9.0f,
              0.035f,
              0.018f,
              0.045f,
              -0.0005f,
              {0.7f, 0.59f, 0.86f, 0.17f},
              1.2f,
              false,
              {2.5f, 0.5f, 0.6f}};
    case sim::RoomTheme::Forge:
      return {6.28f,
              2.8f,
              0.38f,
              0.018f,
              0.06f,
              0.025f,
              {1.0f, 0.46f, 0.12f, 0.38f},
              3.0f,
              true,
              {2.5f, 0.5f, 0.6f}};
    case sim::RoomTheme::Catacomb:
      return {9.0f, 5.5f,  -0.025f,           0.035f, 0.065f, 0.0015f, {0.65f, 0.82f, 0.93f, 0.28f},
              0.6f, false, {0.9f, 0.5f, 0.6f}};
    default:
      return {9.0f,
              9.0f,
              0.035f,
              0.018f,
              0.045f,
              -0.0005f,
              {0.9f, 0.8f, 0.58f, 0.13f},
              1.2f,
              false,
              {2.5f, 0.5f, 0.6f}};
  }
}

}  // namespace

platform::ParticleSystem* RoomAmbience::Emitter(int i) const noexcept {
  return i >= 0 && i < EmitterCount() ? _emitters[static_cast<std::size_t>(i)].Get() : nullptr;
}

// Sources beyond MaxEmitters are dropped from the end, and the rest are copied, so the caller's
// span need not outlive the call.
void RoomAmbience::Apply(const ThemeKit* kit, std::span<const platform::Vector3> sources,
                         std::int32_t seed) {
  _kit = kit;
  _seed = seed;
  _sources.assign(sources.begin(),
                  sources.begin() + std::min<std::ptrdiff_t>(
                                        MaxEmitters, static_cast<std::ptrdiff_t>(sources.size())));
  Configure();
}

void RoomAmbience::Clear() {
  for (const auto& emitter : _emitters)
    if (platform::ParticleSystem* system = emitter.Get()) {
      system->Stop(false);
      system->Clear(false);
    }
  _active = 0;
}

void RoomAmbience::Configure() {
  // Clearing first means each early return below leaves the room with no motes and _active at 0.
  Clear();
  if (!Live() || _kit == nullptr || _kit->AmbientMaterial == nullptr) return;
  _active = static_cast<int>(_sources.size());
  if (_active == 0) return;
  // Emitters lost to a scene unload are made again.
  std::erase_if(_emitters, [](const auto& e) { return e.Get() == nullptr; });
  const Motes m = MotesOf(_kit->Theme);
  for (int i = 0; i < _active; ++i) {
    // Erasing has closed the gaps, so only slots at the end can be missing: with 2 left and 3
    // wanted, i = 2 makes one.
    if (i == EmitterCount()) {
      auto& object = platform::GameObject::Create("Local Atmosphere", &Transform());
      auto& system = object.AddComponent<platform::ParticleSystem>();
      system.Stop(false);
      system.Clear(false);
      _emitters.emplace_back(&system);
    }
    platform::ParticleSystem& system = *_emitters[static_cast<std::size_t>(i)].Get();
    const float rise = _kit->Theme == sim::RoomTheme::Catacomb ? 1.6f : 0.55f;
    system.Transform().SetLocalPosition(_sources[static_cast<std::size_t>(i)] +
                                        platform::Vector3(0.0f, rise, 0.0f));
    system.Transform().SetLocalRotation(platform::Euler(-90.0f, 0.0f, 0.0f));
    platform::ParticleSettings s = system.Settings();
    s.Main.PlayOnAwake = false;
    s.Main.Loop = true;
    s.Main.Space = platform::SimulationSpace::Local;
    s.Main.MaxParticles = MaxParticles;
    s.Main.Duration = m.Duration;
    s.Main.StartLifetime = platform::MinMaxCurve(m.Lifetime);
    s.Main.StartSpeed = platform::MinMaxCurve(m.Speed);
    s.Main.StartSize = platform::MinMaxCurve(m.SizeLo, m.SizeHi);
    s.Main.GravityModifier = m.Gravity;
    s.Main.StartColor = platform::MinMaxGradient(m.Colour);
    s.Emission.Enabled = true;
    s.Emission.RateOverTime = platform::MinMaxCurve(m.Rate);
    // A reused emitter may still hold the Forge burst, so the list is emptied before one is added.
    s.Emission.Bursts.clear();
    if (m.Burst) s.Emission.Bursts.push_back({0.25f, platform::MinMaxCurve(4.0f), 1, 6.28f});
    s.Shape.Enabled = true;
    s.Shape.Type = platform::ShapeType::Box;
    s.Shape.Scale = m.Box;
    s.ColorOverLifetime.Enabled = true;
    platform::Gradient fade;
    // Motes fade in over the first 18% of their life and out over the rest: a 2.8 s Forge mote is
    // at its fullest after about 0.5 s.
    fade.SetKeys({{platform::Vector3(1.0f), 0.0f}, {platform::Vector3(1.0f), 1.0f}},
                 {{0.0f, 0.0f}, {1.0f, 0.18f}, {0.0f, 1.0f}});
    s.ColorOverLifetime.Color = platform::MinMaxGradient(fade);
    system.SetSettings(s);
    system.SetMaterial(_kit->AmbientMaterial);
    system.SetCastShadows(false);
    system.SetReceiveShadows(false);
    // Unsigned arithmetic wraps instead of overflowing, and the set low bit keeps the seed from
    // being 0. A seed of 10 gives 11, 407 and 805 for the first three emitters.
    system.SetRandomSeed(
        (static_cast<std::uint32_t>(_seed) + static_cast<std::uint32_t>(i) * 397u) | 1u);
    if (platform::Application::Playing()) system.Play(false);
  }
}

void RoomAmbience::Preview(float seconds) {
  for (int i = 0; i < _active && i < EmitterCount(); ++i)
    if (platform::ParticleSystem* system = Emitter(i)) system->Simulate(seconds, false, true);
}

}  // namespace presentation
