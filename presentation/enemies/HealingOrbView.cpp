/*
 * Draws a healing comet or an explosion with one particle system that takes its particles from
 * code. Show places the whole particle array again on each call, while Burst emits its particles
 * once and leaves the system to age them. Both go through Prepare, which builds the system, its
 * material and the two looks on the first call. _burstConfigured records which look the system
 * holds, so settings are copied on a change of look and not on every call. Disabling the view
 * clears the particles but keeps the system for the next use.
 */
#include "presentation/enemies/HealingOrbView.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "presentation/enemies/EnemyTrajectoryView.h"
#include "presentation/kit/ElementPalette.h"

namespace presentation {

namespace {

using platform::Color;
using platform::Vector3;

}  // namespace

// Scales the offset that Show adds to the tail. The last particle, i = 48, strays at most 48/49 of
// this value along an axis, about 0.137 for Fire. None falls through to 0.025, which keeps its
// tail almost on the arc.
float HealingOrbView::Spread(sim::Element element) noexcept {
  switch (element) {
    case sim::Element::Fire:
      return 0.14f;
    case sim::Element::Frost:
      return 0.09f;
    case sim::Element::Storm:
      return 0.065f;
    case sim::Element::None:
      break;
  }
  return 0.025f;
}

void HealingOrbView::Prepare() {
  // Later calls return here, so Show and Burst can call this first without rebuilding anything.
  if (_particles) return;
  auto& system = GameObject().AddComponent<platform::ParticleSystem>();
  platform::ParticleSettings s = system.Settings();
  s.Main.PlayOnAwake = false;
  s.Main.Loop = false;
  // Show and Burst write world positions, so the particles must not be carried along when the
  // object moves.
  s.Main.Space = platform::SimulationSpace::World;
  s.Main.MaxParticles = Count;
  s.Main.StartSpeed = platform::MinMaxCurve(0.0f);
  s.Main.StartLifetime = platform::MinMaxCurve(1.0f);
  s.Emission.Enabled = false;
  s.Shape.Enabled = false;
  // The burst falls, shrinks and fades; the comet holds the burst's curves
  // unused, so the system's own storage has room for either look.
  _burstLook = s;
  _burstLook.Main.GravityModifier = 0.6f;
  _burstLook.SizeOverLifetime.Enabled = true;
  _burstLook.SizeOverLifetime.Size =
      platform::MinMaxCurve(1.0f, platform::KeyCurve::Linear(1.0f, 0.0f));
  _burstLook.ColorOverLifetime.Enabled = true;
  platform::Gradient fade;
  fade.SetKeys({{Vector3(1.0f), 0.0f}, {Vector3(0.45f, 0.1f, 0.02f), 1.0f}},
               {{1.0f, 0.0f}, {0.0f, 1.0f}});
  _burstLook.ColorOverLifetime.Color = platform::MinMaxGradient(fade);
  // Copied after the burst's curves are set, so the comet look carries them too and then switches
  // them off.
  _cometLook = _burstLook;
  _cometLook.Main.GravityModifier = 0.0f;
  _cometLook.SizeOverLifetime.Enabled = false;
  _cometLook.ColorOverLifetime.Enabled = false;
  system.SetSettings(_cometLook);
  system.Stop(true, platform::ParticleStopBehavior::StopEmittingAndClear);
  system.Clear();
  _material = std::make_shared<platform::Material>("Velmora/Particle", "Healing orb");
  _material->SetFloat("_Softness", 1.0f);
  _material->SetFloat("_Intensity", 1.6f);
  _material->SetFloat("_Core", 0.8f);
  _material->SetFloat("_SrcBlend", static_cast<float>(platform::BlendFactor::SrcAlpha));
  _material->SetFloat("_DstBlend", static_cast<float>(platform::BlendFactor::One));
  _material->SetFloat("_ZWrite", 0.0f);
  system.SetMaterial(_material);
  system.SetCastShadows(false);
  system.SetReceiveShadows(false);
  system.Play();
  _particles = system;
}

void HealingOrbView::Show(Vector3 from, Vector3 to, float progress, sim::Element element) {
  Prepare();
  platform::ParticleSystem& system = *_particles;
  // After a burst the falling, fading look must be replaced, or it would act on the comet's
  // particles as well.
  if (_burstConfigured) {
    system.SetSettings(_cometLook);
    _burstConfigured = false;
  }
  if (!system.IsPlaying()) system.Play();
  const Color c = element == sim::Element::None ? Color(0.35f, 1.0f, 0.65f, 1.0f)
                                                : ElementPalette::For(element);
  const float s = Spread(element);
  constexpr float n = static_cast<float>(Count);
  for (int i = 0; i < Count; ++i) {
    const float fi = static_cast<float>(i);
    const float w = 1.0f - fi / n;
    // Each particle trails the one before it by 0.004 of the path, the last by 0.192. Near the
    // start the tail is clamped to the origin: at progress 0.1, particles from i = 25 on still sit
    // at from.
    const float t = std::max(0.0f, progress - 0.004f * fi);
    Vector3 p = EnemyTrajectoryView::Point(from, to, t, Apex);
    if (i > 0) {
      // The angle grows with progress as well as with the index, so the helix turns while the
      // comet flies. The head, i = 0, gets no offset and stays exactly on the arc.
      const float a = 22.0f * progress + 2.4f * fi;
      p += (fi / n) * s * Vector3(std::sin(a), std::cos(1.3f * a), std::cos(a));
    }
    float size = 0.38f;
    float alpha = 0.9f;
    if (i > 0) {
      size = (i % 4 == 0 && element == sim::Element::Frost ? 0.16f : 0.12f) * w;
      alpha = 0.38f * w * w;
    }
    platform::Particle& particle = _points[static_cast<std::size_t>(i)];
    particle.Position = p;
    particle.Velocity = Vector3(0.0f);
    particle.SetStartSize(size);
    particle.StartColor = platform::Color32::From(Color(c.r, c.g, c.b, alpha));
    // Set to full on every call, so a comet that is still being shown doesn't age out.
    particle.RemainingLifetime = 1.0f;
    particle.StartLifetime = 1.0f;
  }
  system.SetParticles(_points);
}

void HealingOrbView::Burst(Vector3 at) {
  Prepare();
  platform::ParticleSystem& system = *_particles;
  // A comet left by Show would crowd the 49-particle cap.
  if (!_burstConfigured) system.Clear();
  if (!system.IsPlaying()) system.Play();
  // The burst's particles take their start values alone, so the look may
  // change before or after they are emitted.
  if (!_burstConfigured) ConfigureBurst();
  for (int i = 0; i < BurstCount; ++i) {
    // Steps of the golden angle, about 137.5 degrees, spread the directions evenly around the
    // circle without lining up. The height before normalising runs from 0.3 to 1.02, so every
    // particle starts upward.
    const float g = static_cast<float>(i) * 2.39996f;
    Vector3 d(std::cos(g), static_cast<float>(i % 7) * 0.12f + 0.3f, std::sin(g));
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    d = length > 1e-5f ? d / length : Vector3(0.0f);
    // The first eight are large, slow and short-lived and make the flash; the other 32 are small,
    // fast sparks.
    const bool flash = i < 8;
    platform::EmitParams e;
    e.Position = at + Vector3(0.0f, 0.9f, 0.0f) + Vector3(0.65f * d.x, 0.0f, 0.65f * d.z);
    e.Velocity = d * (flash ? 1.2f : 3.5f);
    e.StartSize = flash ? 1.25f : 0.12f;
    e.StartLifetime = flash ? 0.3f : 0.55f;
    e.StartColor = platform::Color32::From(flash ? Color(1.0f, 0.5f, 0.08f, 0.65f)
                                                 : Color(1.0f, 0.25f, 0.03f, 0.8f));
    system.Emit(e, 1);
  }
  // Ends emission but lets the particles just emitted live out their time.
  system.Stop(true, platform::ParticleStopBehavior::StopEmitting);
}

// Needs Prepare to have run, since it uses _particles unchecked.
void HealingOrbView::ConfigureBurst() {
  _burstConfigured = true;
  _particles->SetSettings(_burstLook);
}

// Does nothing before Prepare. The look and its flag stay as they are, so the next Show or Burst
// still knows whether to switch.
void HealingOrbView::Clear() {
  if (platform::ParticleSystem* system = _particles.Get()) {
    system->Stop(true, platform::ParticleStopBehavior::StopEmittingAndClear);
    system->Clear();
  }
}

void HealingOrbView::OnDisable() { Clear(); }
void HealingOrbView::OnDestroy() { _material.reset(); }

}  // namespace presentation
