/*
 * Runs a timed glow at a moving point by emitting particles on each step. Play resets the clock,
 * and Step then picks a brightness and mote rate from the current part of the cast, emits orb,
 * motes and trail, and advances the clock. Hold and Stop change how the glow ends, and every later
 * decision reads the same clock, release time and hold flag. Infinity serves as a marker: on the
 * clock it means finished, on the release time it means not yet released.
 */
#include "presentation/looks/StaffGlow.h"

#include <algorithm>
#include <cmath>

#include "presentation/core/MageLook.h"

namespace presentation {

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Smooth(float u) {
  u = Clamp01(u);
  return u * u * (3.0f - 2.0f * u);
}

Colour TowardWhite(Colour c, float w) {
  return {c.r + (1.0f - c.r) * w, c.g + (1.0f - c.g) * w, c.b + (1.0f - c.b) * w, c.a};
}

// Draws points from the surrounding cube until one falls inside the ball, which keeps the spread
// even; a little over half the draws are accepted.
platform::Vector3 InsideSphere(platform::Random& random) {
  for (;;) {
    const platform::Vector3 p(random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f),
                              random.Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

platform::Vector3 OnSphere(platform::Random& random) {
  for (;;) {
    const platform::Vector3 p = InsideSphere(random);
    const float l = glm::length(p);
    // Points almost at the centre are redrawn, since dividing by their length would give a wild or
    // undefined direction.
    if (l > 1e-3f) return p / l;
  }
}

}  // namespace

// Clears any hold and release from the previous cast, so Hold must come after Play. The length is
// at least 0.2 seconds.
void StaffGlow::Play(Colour colour, CastWeight weight, float seconds, sim::Element element,
                     bool holdable, bool ultimate) {
  _colour = colour;
  _core = TowardWhite(colour, MageLook::GlowCoreWhite);
  _ultimate = ultimate;
  _element = element;
  _size = MageLook::GlowSize(weight);
  _t = 0.0f;
  _holding = false;
  _holdable = holdable;
  _hasLast = false;
  _endAt = Infinity;
  _moteDebt = 0.0f;
  _seconds = std::max(seconds, 0.2f);
}

void StaffGlow::Hold(bool on) {
  if (on) {
    // A hold can only begin before the cast length has run out and before a release; later
    // requests are ignored.
    if (_holdable && !_holding && !Released() && _t < _seconds) _holding = true;
    return;
  }
  if (_holding && !Released()) Release(MageLook::GlowChannelFade);
  _holding = false;
}

void StaffGlow::Stop() {
  if (Lit() && !Released()) Release(MageLook::GlowStopFade);
}

// A released glow ends after its fade, a held one does not end by itself, and any other ends once
// the cast length has passed.
bool StaffGlow::Done() const noexcept {
  if (_t == Infinity) return true;
  if (Released() && _t > _endAt + _fade) return true;
  return !_holding && !Released() && _t > _seconds;
}

void StaffGlow::Release(float fade) {
  _endAt = _t;
  _fade = fade;
  // Motes already in the air are shortened too, so none outlives the fade.
  Cut(_motes.Get(), fade);
}

// Copies the live particles into a reused buffer, caps their remaining life and writes them back;
// lives already shorter than the fade stay as they are.
void StaffGlow::Cut(platform::ParticleSystem* system, float fade) {
  if (system == nullptr) return;
  const auto live = system->Particles();
  _cut.assign(live.begin(), live.end());
  for (platform::Particle& p : _cut) p.RemainingLifetime = std::min(p.RemainingLifetime, fade);
  system->SetParticles(_cut);
}

// The longest life a new mote may have. Unheld at 0.9 of a 1-second cast, that is 0.1 plus the
// 0.12 tail, or 0.22 seconds.
float StaffGlow::LifeLeft() const noexcept {
  if (Released()) return std::max(_endAt + _fade - _t, 0.01f);
  if (_holding) return Infinity;
  return std::max(_seconds - _t + SwingTail, ShapeFloor);
}

void StaffGlow::Step(float deltaTime, platform::Vector3 head) {
  if (Done()) {
    // Parking the clock at infinity keeps the glow finished until the next Play.
    _t = Infinity;
    _lastLit = 0.0f;
    return;
  }
  const float dt = std::max(deltaTime, 0.001f);
  // An invisible colour emits nothing, but the clock still runs so the glow can finish.
  if (_colour.a <= 0.001f) {
    _t += dt;
    _lastLit = 0.0f;
    return;
  }
  if (!_hasLast) {
    _hasLast = true;
    _last = head;
  }
  const float rise = MageLook::GlowGrowShare * _seconds;
  // Keeps the peak from ending before the rise does, whatever the two shares are.
  const float peakEnd = std::max(rise, MageLook::GlowReleaseShare * _seconds);
  const float start = MageLook::GlowOrbStart;
  const float swell = MageLook::GlowOrbPeak - MageLook::GlowOrbStart;
  float lit = 0.0f;
  float rate = 0.0f;
  if (_holding) {
    // While held, the swell takes a quarter of a second whatever the cast length, then stays at
    // the peak.
    lit = start + swell * Smooth(4.0f * _t);
    rate = static_cast<float>(MageLook::GlowHeldMotes);
  } else if (_t < rise) {
    lit = start + swell * Smooth(_t / rise);
    rate = static_cast<float>(MageLook::GlowSwingMotes);
  } else if (_t <= peakEnd) {
    lit = MageLook::GlowOrbPeak;
    rate = static_cast<float>(MageLook::GlowSwingMotes);
  } else {
    const float u = Clamp01((_t - peakEnd) / std::max(_seconds - peakEnd, 0.001f));
    lit = MageLook::GlowOrbPeak * (1.0f - Smooth(u));
    rate = static_cast<float>(MageLook::GlowSettleMotes) * (1.0f - u);
  }
  if (Released()) {
    const float fade = 1.0f - Smooth((_t - _endAt) / std::max(_fade, 0.001f));
    lit *= fade;
    rate *= fade;
  }
  lit *= _size * _orbScale;
  _lastLit = lit;
  const float life = LifeLeft();
  platform::Random& random = platform::Random::Global();

  // Each orb particle lives 0.07 seconds, so the orb lasts only by being emitted again on each
  // step: a pale core, then a larger tinted halo.
  if (platform::ParticleSystem* orb = _orb.Get(); orb != nullptr && lit > 0.02f) {
    const float flicker = 1.0f + 0.08f * std::sin(47.0f * _t) + 0.05f * std::sin(83.0f * _t);
    platform::EmitParams p;
    p.Position = head;
    p.Velocity = platform::Vector3(0.0f);
    p.StartLifetime = 0.07f;
    p.StartSize = flicker * lit;
    p.StartColor = platform::Color32::From(_core);
    orb->Emit(p, 1);
    Colour halo = _colour;
    halo.a *= MageLook::GlowHaloAlpha;
    p.StartSize = flicker * lit * MageLook::GlowHaloScale;
    p.StartColor = platform::Color32::From(halo);
    orb->Emit(p, 1);
  }

  if (platform::ParticleSystem* motes = _motes.Get()) {
    // Fractions carry over between steps. At 30 motes a second and 0.016-second steps the debt
    // grows by 0.48, so the third step emits one and keeps 0.44.
    _moteDebt += dt * rate;
    const float spread = 0.25f * lit + 0.12f;
    while (_moteDebt >= 1.0f) {
      _moteDebt -= 1.0f;
      const platform::Vector3 at = InsideSphere(random) * spread;
      platform::EmitParams p;
      float ownLife = 0.0f;
      switch (_element) {
        case sim::Element::Storm:
          p.Position = head + 0.5f * at;
          p.Velocity = OnSphere(random) * random.Range(2.5f, 4.0f);
          p.StartSize = random.Range(0.1f, 0.16f);
          ownLife = random.Range(0.12f, 0.2f);
          p.StartColor = platform::Color32::From(TowardWhite(_colour, 0.45f));
          break;
        case sim::Element::Frost:
          p.Position = head + 1.3f * at;
          p.Velocity = InsideSphere(random) * 0.3f;
          p.StartSize = random.Range(0.15f, 0.28f);
          ownLife = random.Range(0.18f, 0.3f);
          p.StartColor = platform::Color32::From(TowardWhite(_colour, 0.75f));
          break;
        default:
          p.Position = head + at;
          p.Velocity = platform::Vector3(random.Range(-0.3f, 0.3f), random.Range(1.2f, 2.2f),
                                         random.Range(-0.3f, 0.3f));
          p.StartSize = random.Range(0.11f, 0.2f);
          ownLife = random.Range(0.35f, 0.55f);
          p.StartColor = platform::Color32::From(TowardWhite(_colour, 0.25f));
          break;
      }
      p.StartLifetime = std::min(ownLife, life);
      motes->Emit(p, 1);
    }
  }

  if (platform::ParticleSystem* trail = _trail.Get();
      trail != nullptr && !_holding && !Released() && rise <= _t && _t <= peakEnd) {
    const float distance = glm::length(head - _last);
    // Spaces trail particles at most 0.04 apart until the cap of 24: a move of 0.5 gives 13.
    // Counting from 1 skips the previous head point.
    const int n = std::clamp(static_cast<int>(std::ceil(distance / 0.04f)), 1, 24);
    Colour c = _core;
    c.a *= MageLook::GlowTrailAlpha;
    platform::EmitParams p;
    p.Velocity = platform::Vector3(0.0f);
    p.StartSize = 0.4f * _size;
    p.StartLifetime = 0.24f;
    p.StartColor = platform::Color32::From(c);
    for (int j = 1; j <= n; ++j) {
      p.Position = _last + (head - _last) * (static_cast<float>(j) / static_cast<float>(n));
      trail->Emit(p, 1);
    }
  }
  // Updated even when no trail is drawn, so the trail's first piece starts at the preceding step's
  // head instead of an old position.
  _last = head;
  _t += dt;
}

}  // namespace presentation
