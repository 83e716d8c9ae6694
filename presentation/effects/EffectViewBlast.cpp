// A burst's explosion shaped for the burst's footprint, and the fire wall's
// eruption filling its capsule, queued by ripple delay, then its flash.
#include <algorithm>
#include <cmath>

#include "game/profile/Preferences.h"
#include "game/world/SimSpace.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/EffectViewShared.h"
#include "sim/core/SimScalarFloat.h"

namespace presentation {

using BlastFill::EruptionRole;
using platform::ParticleSystem;
using platform::Vector2;
using platform::Vector3;

namespace {

// Visits an object's own systems before those of its children, in child order. RememberExplosion
// walks twice and relies on both passes meeting the same systems. The visitor is handed down as
// one object, so state it holds carries through the whole tree.
template <class Visit>
void WalkSystems(platform::Transform& at, Visit&& visit) {
  EffectViewShared::EachSystemOf(at.GameObject(), visit);
  for (int i = 0; i < at.ChildCount(); ++i) WalkSystems(at.Child(i), visit);
}

// Where a system's settings are shaped before they go back: assigned over,
// its curve and key buffers stay, so a showing copies no settings anew.
// Main thread only, like every view.
platform::ParticleSettings& ShapingScratch() {
  // Allocated once and not freed, so no destructor runs at exit. Every caller shares the same
  // object, so its contents must be handed to a system before the next one is shaped.
  static platform::ParticleSettings& scratch = *new platform::ParticleSettings;
  return scratch;
}

float Draw() { return platform::Random::Global().Value(); }
float Between(float from, float to) { return from + (to - from) * Draw(); }

// How one particle of its role leaves the ground: its launch up and out,
// its height and how far its start waits on the ripple; the role's own
// life, size and spin go into `p`. A bed particle is one of the fireball's
// low rolling bed.
struct Launch {
  float Up = 0.0f, Sideways = 0.0f, Lift = 0.0f, Factor = 1.0f;
};

// The size is passed by reference because fireballs enlarge it and the caller uses the result as
// start size. Each role draws its own number of random values, so adding or removing a draw shifts
// all later ones.
Launch LaunchOf(EruptionRole role, bool bed, bool horizontal, float systemLift, float share,
                float& size, platform::EmitParams& p) {
  Launch l;
  switch (role) {
    case EruptionRole::Tongue: {
      float wide = 0.0f, high = 0.0f, launch = 1.0f;
      // Roughly a third of the tongues are broad, low and slow; the others are narrower, nearly
      // full height and launched at full speed. The mix keeps the wall of flame from having an
      // even top.
      if (Draw() < 0.35f) {
        wide = Between(1.0f, 1.45f);
        high = Between(0.6f, 0.8f);
        launch = Between(0.45f, 0.7f);
      } else {
        wide = Between(0.7f, 1.05f);
        high = Between(0.88f, 1.0f);
      }
      p.StartLifetime = 0.55f * Between(0.8f, 1.0f);
      p.Rotation = Between(-BlastFill::EruptionLean, BlastFill::EruptionLean);
      p.AngularVelocity3D =
          Vector3(0.0f, 0.0f, Between(-BlastFill::EruptionSway, BlastFill::EruptionSway));
      // Setting the three-axis size makes EmitBlastFill leave StartSize alone. For size 1, wide
      // 1.2 and high 0.7, the tongue is 0.84 across and 0.805 tall.
      p.StartSize3D = Vector3(size * 0.7f * wide, size * 1.15f * high, 1.0f);
      l.Up = (3.5f + 2.0f * share) * launch;
      // Tilts the launch 2 to 6 degrees off the vertical. At an upward speed of 4 and 6 degrees,
      // the sideways speed is about 0.42.
      l.Sideways = l.Up * std::tan(Between(2.0f, 6.0f) * 3.14159265f / 180.0f);
      break;
    }
    case EruptionRole::Fireball:
      if (!bed) {
        size *= 1.4f;
        l.Up = 3.8f + 2.2f * share;
        p.StartLifetime = Between(0.5f, 0.75f);
      } else {
        size *= 1.4f * Between(0.9f, 1.3f);
        l.Up = 0.3f + 0.9f * share;
        p.StartLifetime = Between(0.45f, 0.7f);
        // Scales the ripple delay for the bed, so it can start at a different time from the rising
        // balls at the same spot.
        l.Factor = BlastFill::EruptionBedRipple;
      }
      // Taken after the size was enlarged: a ball of size 1 becomes 1.4 and starts 0.49 above the
      // ground, which keeps much of the sprite from sinking into it.
      l.Lift = size * 0.35f;
      break;
    case EruptionRole::Smoke:
      l.Up = 1.4f + 0.8f * share;
      p.StartLifetime = Between(1.2f, 1.5f);
      l.Lift = std::max(systemLift, size * 0.35f);
      break;
    case EruptionRole::Ember:
      l.Up = 4.5f + 3.0f * share;
      p.StartLifetime = Between(0.9f, 1.4f);
      break;
    case EruptionRole::Other:
    case EruptionRole::Flash:
      // Flat sprites keep the defaults: no launch, no lift and the full ripple. Upright ones rise
      // slowly, and their factor of 0 cancels the delay so they go out at once.
      if (!horizontal) {
        l.Up = Between(0.5f, 1.0f) * 1.6f;
        l.Lift = std::max(systemLift, size * 0.35f);
        l.Factor = 0.0f;
      }
      break;
  }
  return l;
}

}  // namespace

void EffectView::RememberExplosion() {
  ParticleSystem* explosion = _authored.Explosion.Get();
  if (explosion == nullptr) return;
  std::size_t count = 0;
  WalkSystems(explosion->Transform(), [&count](ParticleSystem&) { ++count; });
  // Once both lists match the hierarchy they are kept. By then ShapeExplosion may have changed the
  // settings, and reading them again would store shaped values as authored.
  if (count == _explosionAuthored.size() && count == _explosionSystems.size()) return;
  _explosionSystems.clear();
  _explosionAuthored.clear();
  WalkSystems(explosion->Transform(), [this](ParticleSystem& system) {
    const platform::ParticleSettings& settings = system.Settings();
    const auto& bursts = settings.Emission.Bursts;
    // The two lists are filled together, so one index finds both a system and its authored values.
    _explosionSystems.push_back(&system);
    _explosionAuthored.push_back(
        {std::max(settings.Main.StartSpeed.ConstantMin, settings.Main.StartSpeed.ConstantMax),
         settings.Shape.Scale, settings.Shape.Type, settings.Shape.Radius,
         bursts.empty() ? 0.0f : bursts.front().Count.ConstantMax,
         settings.VelocityOverLifetime.Enabled, settings.Main.GravityModifier,
         settings.Noise.Enabled});
  });
}

// Can be called again for each showing of a reused explosion. Speed, gravity, shape and burst
// count are derived from the remembered values, so one footprint does not carry over into the
// next.
void EffectView::ShapeExplosion(float length, float width, bool line) {
  if (_authored.Explosion.Get() == nullptr) return;
  RememberExplosion();
  _fills = line && EffectLook::FillsBlast(_state.get());
  float multiplier = 1.0f, reach = std::max(length, width);
  if (_fills) {
    multiplier = BlastFill::BlastFillMultiplier(Vector2(length, width));
    reach = width * 0.5f;
  } else if (line) {
    // A longer line gets more particles, up to four times as many: length 6 by width 2 gives 3,
    // while 10 by 2 gives 5 and is held at 4.
    multiplier = std::clamp(length / std::max(width, 0.1f), 1.0f, 4.0f);
    reach = width;
  }
  // Cleared even when the blast does not fill, so EmitBlastFill finds no counts left from an
  // earlier showing.
  _fillCounts.assign(_explosionSystems.size(), 0);
  for (std::size_t i = 0; i < _explosionSystems.size(); ++i) {
    ParticleSystem* system = _explosionSystems[i].Get();
    if (system == nullptr) continue;
    const ExplosionAuthored& authored = _explosionAuthored[i];
    platform::ParticleSettings& settings = ShapingScratch();
    settings = system->Settings();
    const Vector2 speed = BlastFill::ExplosionSpeed(
        authored.Speed,
        std::max(settings.Main.StartLifetime.ConstantMin, settings.Main.StartLifetime.ConstantMax),
        reach);
    settings.Main.StartSpeed = platform::MinMaxCurve(speed.x, speed.y);
    // Authored drift would carry particles out of the footprint while filling, so it is off then
    // and comes back for an ordinary burst.
    settings.VelocityOverLifetime.Enabled = !_fills && authored.Drift;
    const EruptionRole role = _fills ? BlastFill::RoleOf(*system) : EruptionRole::Other;
    const float gravity = BlastFill::EruptionGravity(role);
    // NaN is the mark for a role without a gravity of its own, which keeps the authored value. It
    // needs isnan, because NaN compares unequal even to itself.
    settings.Main.GravityModifier = std::isnan(gravity) ? authored.Gravity : gravity;
    const float r = std::max(authored.Radius, 0.01f);
    if (!_fills) {
      settings.Shape.Type = authored.Type;
      // Stretches the shape along x to cover half the line's length to either side. Length 6 with
      // radius 0.5 gives a factor of 6; a line shorter than the shape leaves it unstretched.
      const float c = line ? std::max(1.0f, length * 0.5f / r) : 1.0f;
      settings.Shape.Scale = Vector3(c * authored.Scale.x, authored.Scale.y, authored.Scale.z);
    } else {
      settings.Shape.Type = platform::ShapeType::Box;
      settings.Shape.Scale = Vector3(length - width * 0.5f, 2.0f * r * authored.Scale.y, width);
    }
    // Flames and fireballs that were authored still get a lick of drift.
    const bool licks = role == EruptionRole::Tongue || role == EruptionRole::Fireball;
    // Systems with authored noise are left alone. For the others the comparison works both ways,
    // so noise added for a fill is switched off when the same explosion is next shown without one.
    if (!authored.Noise && settings.Noise.Enabled != licks) {
      settings.Noise.Enabled = licks;
      settings.Noise.Strength = platform::MinMaxCurve(role == EruptionRole::Tongue ? 1.1f : 0.6f);
      settings.Noise.Frequency = 0.9f;
      settings.Noise.ScrollSpeed = 0.8f;
    }
    auto& bursts = settings.Emission.Bursts;
    if (!bursts.empty() && authored.Burst > 0.0f) {
      const int n = BlastFill::RoundHalfEven(multiplier * authored.Burst);
      // A filling burst is silenced here and its count kept for EmitBlastFill, which places the
      // particles itself; leaving the burst in would emit them twice. A burst of a single particle
      // stays with the system.
      if (_fills && authored.Burst > 1.0f) {
        _fillCounts[i] = n;
        bursts.front().Count = platform::MinMaxCurve(0.0f);
      } else {
        bursts.front().Count = platform::MinMaxCurve(static_cast<float>(n));
      }
    }
    // The shaping so far happened on the scratch copy; this call is what makes it reach the
    // system.
    system->SetSettings(settings);
  }
}

// Needs the counts and systems that ShapeExplosion prepared. Particles still queued from an
// earlier eruption are dropped first, even if nothing new follows.
void EffectView::EmitBlastFill() {
  _pending.clear();
  const bool any = std::any_of(_fillCounts.begin(), _fillCounts.end(), [](int n) { return n > 0; });
  if (!any || _state == nullptr) return;
  const sim::EffectState& s = *_state;
  _fillStart = Now();
  const Vector3 centre = game::SimSpace::ToWorld(s.Position, GroundHeight);
  // Keeps particle centres 0.15 inside the edge, with a floor of 0.12 for tiny radii. A radius of
  // 1 gives 0.85.
  const float inner = std::max(sim::ToSingle(s.Radius) - 0.15f, 0.12f);
  const Vector2 half(sim::ToSingle(s.LineHalf.X), sim::ToSingle(s.LineHalf.Y));
  const float halfLength = glm::length(half);
  // A line of no length has no direction, so the x axis stands in and the division by zero is
  // avoided.
  const Vector2 axis = halfLength <= 1e-4f ? Vector2(1.0f, 0.0f) : half / halfLength;
  const float reach = std::max(halfLength + inner, 0.01f);
  for (std::size_t i = 0; i < _explosionSystems.size() && i < _fillCounts.size(); ++i) {
    ParticleSystem* system = _explosionSystems[i].Get();
    const int n = _fillCounts[i];
    if (system == nullptr || n <= 0) continue;
    const EruptionRole role = BlastFill::RoleOf(*system);
    const int count = BlastFill::FillParticles(role, n);
    // Fireballs emit n more particles on top of count. The loop tells them apart by index: those
    // from count onwards form the bed.
    const int bed = role == EruptionRole::Fireball ? n : 0;
    const platform::ParticleSettings& settings = system->Settings();
    const bool horizontal = settings.Renderer.Mode == platform::ParticleRenderMode::Flat;
    const float smallest =
        std::min(settings.Main.StartSize.ConstantMin, settings.Main.StartSize.ConstantMax);
    const float largest =
        std::max(settings.Main.StartSize.ConstantMin, settings.Main.StartSize.ConstantMax);
    const float systemLift = std::max(0.0f, system->Transform().Position().y - centre.y);
    const bool local = settings.Main.Space == platform::SimulationSpace::Local;
    for (int k = 0; k < count + bed; ++k) {
      float b = smallest + (largest - smallest) * Draw();
      const float share = Draw();
      platform::EmitParams params;
      const Launch launch = LaunchOf(role, k >= count, horizontal, systemLift, share, b, params);
      const float u = Draw(), v = Draw(), w = Draw();
      const Vector2 p = BlastFill::PointInCapsule(half, inner, u, v, w);
      // The sign of the cross product tells which side of the spine the point is on, so the
      // sideways launch leads away from it. With axis (1, 0) and p (2, 0.5), the side is 1 and the
      // particle drifts towards positive z. Points on the spine count as positive.
      const float side = axis.x * p.y - axis.y * p.x >= 0.0f ? 1.0f : -1.0f;
      Vector3 position(centre.x + p.x, centre.y + launch.Lift, centre.z + p.y);
      Vector3 velocity(-axis.y * side * launch.Sideways, launch.Up,
                       axis.x * side * launch.Sideways);
      // A system simulating in local space needs both values in its own frame. The velocity is
      // converted as a direction, so the system's position does not enter into it.
      if (local) {
        position = system->Transform().InverseTransformPoint(position);
        velocity = system->Transform().InverseTransformDirection(velocity);
      }
      params.Position = position;
      params.Velocity = velocity;
      if (!params.StartSize3D) params.StartSize = b;
      // The distance from the centre along the line, as a share of the reach, drives the ripple,
      // so it runs outwards both ways. With half length 3 and inner 1, a point 2 along the line is
      // at 0.5.
      const float delay =
          launch.Factor * BlastFill::EruptionDelay(std::abs(glm::dot(axis, p)) / reach, Draw());
      if (delay <= 0.0f)
        system->Emit(params, 1);
      else
        _pending.push_back({system, params, delay});
    }
  }
  // Drawn once straight away so that the flash begins together with the first particles. An
  // eruption without any counts has already returned above and gets no flash.
  if (_fills && _authored.Footprint.Get() != nullptr) {
    _flashRunning = true;
    _flashStart = Now();
    DrawBlastFlash();
  }
}

// Has to be called repeatedly while an eruption runs. Each queued particle goes out on the first
// call at or after its delay, so a long frame releases several together.
void EffectView::PumpEruption() {
  if (_pending.empty()) return;
  const float since = Now() - _fillStart;
  // Walks backwards because erasing moves the later entries down; those have been visited already,
  // and the index stays valid.
  for (std::size_t i = _pending.size(); i-- > 0;) {
    if (since < _pending[i].Delay) continue;
    if (ParticleSystem* system = _pending[i].System.Get()) system->Emit(_pending[i].Params, 1);
    // Erased even if its system is gone, otherwise the entry would stay in the queue and be tried
    // on every call.
    _pending.erase(_pending.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void EffectView::DrawBlastFlash() {
  if (!_flashRunning) return;
  platform::Renderer* footprint = _authored.Footprint.Get();
  if (footprint == nullptr) {
    _flashRunning = false;
    return;
  }
  const float age = Now() - _flashStart;
  if (age >= BlastFill::BlastFlashSeconds) {
    _flashRunning = false;
    // The footprint is hidden once, as the flash ends. Later calls return at the top and leave the
    // renderer to whatever else uses it.
    footprint->SetEnabled(false);
    return;
  }
  const float strength = BlastFill::BlastFlashStrength(age);
  // Works on a copy: fading the stored colour itself would multiply the strength in again on every
  // draw.
  platform::Color colour = _footprintColour;
  colour.a *= strength;
  _block.SetColor("_Color", colour);
  _block.SetFloat("_Progress", 1.0f);
  _block.SetFloat("_FillMode", 0.0f);
  _block.SetFloat("_Body", BlastFill::BlastFlashBody);
  // The player's flash preference scales the brightening alone; the colour's alpha fades the same
  // at any setting.
  _block.SetFloat("_Flash",
                  strength * BlastFill::BlastFlashBrighten * game::Preferences::FlashScale());
  footprint->SetEnabled(true);
  footprint->SetPropertyBlock(_block);
}

}  // namespace presentation
