/*
 * Runs one cast on its own clock: Play resets the state, then each Step works out the brightness
 * and particle life for that moment, emits from them and advances the clock last. Infinity marks
 * two states: in the clock it means nothing is playing, in the release time it means the glow has
 * not been let go. Hold and Stop end a cast early through Release, which also shortens particles
 * already in flight. Since Play copies the signature's colour and element, the signature has to be
 * set before it.
 */
#include "presentation/looks/mage/StaffGlow.h"

#include <algorithm>
#include <cmath>

#include "platform/core/References.h"
#include "presentation/kit/ElementPalette.h"
#include "presentation/kit/Lightning.h"
#include "presentation/kit/MageLook.h"

namespace presentation {

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Smooth(float u) {
  u = Clamp01(u);
  return u * u * (3.0f - 2.0f * u);
}

// Alpha is kept; w of 0 leaves the colour as it is and 1 gives white.
Colour TowardWhite(Colour c, float w) {
  return {c.r + (1.0f - c.r) * w, c.g + (1.0f - c.g) * w, c.b + (1.0f - c.b) * w, c.a};
}

// Draws points in the cube until one falls in the unit ball, which keeps the spread even. About 52
// percent of draws are accepted, so the loop rarely runs long.
platform::Vector3 InsideSphere(platform::Random& random) {
  for (;;) {
    const platform::Vector3 p(random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f),
                              random.Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

// Points very near the centre are drawn again, because dividing by their tiny length would give an
// unreliable direction.
platform::Vector3 OnSphere(platform::Random& random) {
  for (;;) {
    const platform::Vector3 p = InsideSphere(random);
    const float l = glm::length(p);
    if (l > 1e-3f) return p / l;
  }
}

// A vector too short to have a direction becomes zero instead of a division by almost nothing.
platform::Vector3 Normalised(platform::Vector3 v) {
  const float l = glm::length(v);
  return l <= 1e-5f ? platform::Vector3(0.0f) : v / l;
}

constexpr float Tau = 6.28318530718f;

// One mote of the element's kind: storm sparks dart out, frost hangs, fire rises.
struct Mote {
  platform::EmitParams Params;
  float Life = 0.0f;
};

// The offset `at` is scaled per element, so storm motes start closer to the head and frost motes
// further out. The lifetime stays in Life and is not yet in Params, because EmitMotes first caps
// it to the time the glow has left.
Mote ElementMote(sim::Element element, Colour colour, platform::Vector3 head, platform::Vector3 at,
                 platform::Random& random) {
  Mote m;
  platform::EmitParams& p = m.Params;
  switch (element) {
    case sim::Element::Storm:
      p.Position = head + 0.5f * at;
      p.Velocity = OnSphere(random) * random.Range(2.5f, 4.0f);
      p.StartSize = random.Range(0.1f, 0.16f);
      m.Life = random.Range(0.12f, 0.2f);
      p.StartColor = platform::Color32::From(TowardWhite(colour, 0.45f));
      break;
    case sim::Element::Frost:
      p.Position = head + 1.3f * at;
      p.Velocity = InsideSphere(random) * 0.3f;
      p.StartSize = random.Range(0.15f, 0.28f);
      m.Life = random.Range(0.18f, 0.3f);
      p.StartColor = platform::Color32::From(TowardWhite(colour, 0.75f));
      break;
    // Fire shares this branch with None and whatever other element is passed.
    default:
      p.Position = head + at;
      p.Velocity = platform::Vector3(random.Range(-0.3f, 0.3f), random.Range(1.2f, 2.2f),
                                     random.Range(-0.3f, 0.3f));
      p.StartSize = random.Range(0.11f, 0.2f);
      m.Life = random.Range(0.35f, 0.55f);
      p.StartColor = platform::Color32::From(TowardWhite(colour, 0.25f));
      break;
  }
  return m;
}

}  // namespace

// Replaces the whole set: a field left null overwrites the system held before.
void StaffGlow::SetSignatureSystems(const SignatureSystems& systems) {
  _flash = systems.Flash;
  _ring = systems.Ring;
  _shards = systems.Shards;
  _embers = systems.Embers;
  _tongues = systems.Tongues;
  _mist = systems.Mist;
  _flourish = systems.Flourish;
}

StaffGlow::SignatureSystems StaffGlow::Systems() const noexcept {
  return {_flash.Get(),   _ring.Get(), _shards.Get(),  _embers.Get(),
          _tongues.Get(), _mist.Get(), _flourish.Get()};
}

void StaffGlow::Play(Colour colour, CastWeight weight, float seconds, sim::Element element,
                     bool holdable, bool ultimate) {
  // A signature overrides the caller's hue and element but keeps the caller's alpha, so a glow
  // asked to be transparent stays so.
  if (_signature != sim::Element::None) {
    const Colour own = ElementPalette::For(_signature);
    colour = {own.r, own.g, own.b, colour.a};
    element = _signature;
  }
  _pulse = 0;
  _shapeDebt = 0.0f;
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
  // The floor keeps the shares of the cast length from collapsing: a request for 0.05 seconds
  // plays as 0.2.
  _seconds = std::max(seconds, 0.2f);
}

// A hold can only begin on a holdable glow that is neither released nor past its seconds. Letting
// go starts the channel fade; if Stop has already released the glow, only the flag is cleared and
// the running fade is kept.
void StaffGlow::Hold(bool on) {
  if (on) {
    if (_holdable && !_holding && !Released() && _t < _seconds) _holding = true;
    return;
  }
  if (_holding && !Released()) Release(MageLook::GlowChannelFade);
  _holding = false;
}

// The holding flag is left set on purpose of the level: LevelAt then fades from the held
// brightness, not from the cast curve. A second Stop during the fade does nothing.
void StaffGlow::Stop() {
  if (Lit() && !Released()) Release(MageLook::GlowStopFade);
}

bool StaffGlow::Done() const noexcept {
  // The clock is infinite before the first Play and again once Step has seen the end.
  if (_t == Infinity) return true;
  if (Released() && _t > _endAt + _fade) return true;
  // Released or not, an unheld glow ends with its seconds: a channel let go
  // after them is dark already.
  return !_holding && _t > _seconds;
}

// Emitted particles carry their own lifetimes, so dimming new ones is not enough and those in
// flight are cut to the fade as well. Orb and trail are left alone, as their particles live only
// 0.07 and 0.24 seconds.
void StaffGlow::Release(float fade) {
  _endAt = _t;
  _fade = fade;
  Cut(_motes.Get(), fade);
  Cut(_sparks.Get(), fade);
  if (_signature == sim::Element::None) return;
  for (platform::ParticleSystem* system : {_flash.Get(), _ring.Get(), _shards.Get(), _embers.Get(),
                                           _tongues.Get(), _mist.Get(), _flourish.Get()})
    Cut(system, fade);
}

void StaffGlow::Cut(platform::ParticleSystem* system, float fade) {
  if (system == nullptr) return;
  const auto live = system->Particles();
  // Reserving for the system's maximum up front spares later cuts a reallocation; the live count
  // covers a system that holds more than that.
  const std::size_t room =
      std::max(static_cast<std::size_t>(system->Main().MaxParticles), live.size());
  if (_cut.capacity() < room) _cut.reserve(room);
  _cut.assign(live.begin(), live.end());
  // Taking the smaller value means a cut never prolongs a particle that was about to die.
  for (platform::Particle& p : _cut) p.RemainingLifetime = std::min(p.RemainingLifetime, fade);
  system->SetParticles(_cut);
}

// The cap for new particles, so they do not outlast the glow by much. Infinity while holding
// leaves their own life untouched. In a one second cast at 0.9 the cap is 0.1 + 0.12 = 0.22, so a
// mote drawn at 0.5 seconds gets 0.22.
float StaffGlow::LifeLeft() const noexcept {
  if (Released()) return std::max(_endAt + _fade - _t, 0.01f);
  if (_holding) return Infinity;
  return std::max(_seconds - _t + SwingTail, ShapeFloor);
}

// The unheld curve swells until `rise`, stays at the peak until `peakEnd`, then settles to zero at
// the cast's end. Size and orb scale multiply only the brightness, not the mote rate.
StaffGlow::Level StaffGlow::LevelAt(float rise, float peakEnd) const {
  const float start = MageLook::GlowOrbStart;
  const float swell = MageLook::GlowOrbPeak - MageLook::GlowOrbStart;
  Level level;
  if (_holding) {
    // The held swell is timed in seconds, not in shares of the cast: it is complete at 0.25.
    level = {start + swell * Smooth(4.0f * _t), static_cast<float>(MageLook::GlowHeldMotes)};
  } else if (_t < rise) {
    level = {start + swell * Smooth(_t / rise), static_cast<float>(MageLook::GlowSwingMotes)};
  } else if (_t <= peakEnd) {
    level = {MageLook::GlowOrbPeak, static_cast<float>(MageLook::GlowSwingMotes)};
  } else {
    // The lower bound prevents a division by zero when the peak lasts to the end of the cast.
    // Halfway through the settling u is 0.5, which halves both orb and mote rate.
    const float u = Clamp01((_t - peakEnd) / std::max(_seconds - peakEnd, 0.001f));
    level = {MageLook::GlowOrbPeak * (1.0f - Smooth(u)),
             static_cast<float>(MageLook::GlowSettleMotes) * (1.0f - u)};
  }
  // The fade multiplies whatever the curve gives, so a release in mid-swell continues from the
  // current brightness without a jump.
  if (Released()) {
    const float fade = 1.0f - Smooth((_t - _endAt) / std::max(_fade, 0.001f));
    level.Lit *= fade;
    level.Rate *= fade;
  }
  level.Lit *= _size * _orbScale;
  return level;
}

void StaffGlow::EmitOrb(platform::Vector3 head, float lit) {
  platform::ParticleSystem* orb = _orb.Get();
  // Written as a negated comparison so that a NaN brightness is turned away too.
  if (orb == nullptr || !(lit > 0.02f)) return;
  const float flicker = 1.0f + 0.08f * std::sin(47.0f * _t) + 0.05f * std::sin(83.0f * _t);
  platform::EmitParams p;
  p.Position = head;
  p.Velocity = platform::Vector3(0.0f);
  // Just long enough to bridge to the next step: the orb is emitted anew each time, and at 60
  // steps a second about four generations overlap.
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

void StaffGlow::EmitMotes(platform::Vector3 head, Level level, float life, float dt) {
  platform::ParticleSystem* motes = _motes.Get();
  if (motes == nullptr) return;
  platform::Random& random = platform::Random::Global();
  // Fractions of a mote carry over, so the rate does not depend on the step length. At 30 a second
  // and steps of 0.016 the debt goes 0.48, 0.96, 1.44; the third step emits one and keeps 0.44.
  _moteDebt += dt * level.Rate;
  const float spread = 0.25f * level.Lit + 0.12f;
  while (_moteDebt >= 1.0f) {
    _moteDebt -= 1.0f;
    const platform::Vector3 at = InsideSphere(random) * spread;
    Mote mote = ElementMote(_element, _colour, head, at, random);
    mote.Params.StartLifetime = std::min(mote.Life, life);
    motes->Emit(mote.Params, 1);
  }
}

// The swing leaves a trail along the path the head took since the last step.
void StaffGlow::EmitTrail(platform::Vector3 head) {
  platform::ParticleSystem* trail = _trail.Get();
  if (trail == nullptr) return;
  const float distance = glm::length(head - _last);
  // One particle per 0.04 units, so a move of 0.1 gives three. Beyond 0.96 units the limit of 24
  // holds and the gaps widen.
  const int n = std::clamp(static_cast<int>(std::ceil(distance / 0.04f)), 1, 24);
  Colour c = _core;
  c.a *= MageLook::GlowTrailAlpha;
  platform::EmitParams p;
  p.Velocity = platform::Vector3(0.0f);
  p.StartSize = 0.4f * _size;
  p.StartLifetime = 0.24f;
  p.StartColor = platform::Color32::From(c);
  // Starts at 1 because the point at `_last` was the end of the previous step.
  for (int j = 1; j <= n; ++j) {
    p.Position = _last + (head - _last) * (static_cast<float>(j) / static_cast<float>(n));
    trail->Emit(p, 1);
  }
}

void StaffGlow::Step(float deltaTime, platform::Vector3 head) {
  if (Done()) {
    // Parks the clock so that the glow stays done until the next Play.
    _t = Infinity;
    _lastLit = 0.0f;
    if (_boltsShown) HideBolts();
    return;
  }
  const float dt = std::max(deltaTime, 0.001f);
  // A transparent glow draws nothing, yet its clock must run on or it would never be done.
  if (_colour.a <= 0.001f) {
    if (_boltsShown) HideBolts();
    _t += dt;
    _lastLit = 0.0f;
    return;
  }
  // Without this the first trail would stretch from where the previous cast ended.
  if (!_hasLast) {
    _hasLast = true;
    _last = head;
  }
  const float rise = MageLook::GlowGrowShare * _seconds;
  const float peakEnd = std::max(rise, MageLook::GlowReleaseShare * _seconds);
  const Level level = LevelAt(rise, peakEnd);
  _lastLit = level.Lit;
  const float life = LifeLeft();
  // Shape reads this cap, so it has to be stored before SignatureStep runs.
  _life = life;
  EmitOrb(head, level.Lit);
  EmitMotes(head, level, life, dt);
  if (!_holding && !Released() && rise <= _t && _t <= peakEnd) EmitTrail(head);
  if (_signature != sim::Element::None) SignatureStep(head, level.Lit, dt);
  _last = head;
  // Advancing last lets the first step draw time zero, where the first burst is due.
  _t += dt;
}

// Alpha moves toward the glow's own alpha instead of staying put. For `_colour` itself, which the
// callers here pass, it comes out unchanged.
Colour StaffGlow::TowardWhiteAlpha(Colour c, float w) const noexcept {
  return {c.r + (1.0f - c.r) * w, c.g + (1.0f - c.g) * w, c.b + (1.0f - c.b) * w,
          c.a + (_colour.a - c.a) * w};
}

void StaffGlow::Shape(platform::ParticleSystem* system, platform::Vector3 at,
                      platform::Vector3 velocity, float size, float life, Colour colour) {
  if (system == nullptr) return;
  platform::EmitParams p;
  p.Position = at;
  p.Velocity = velocity;
  p.StartSize = size;
  p.StartLifetime = std::min(life, _life);
  p.StartColor = platform::Color32::From(colour);
  system->Emit(p, 1);
}

void StaffGlow::SignatureStep(platform::Vector3 head, float lit, float dt) {
  const float s = _ultimate ? UltimateScale : 1.0f;
  const int bursts = _ultimate ? static_cast<int>(PulseShares.size()) : 1;
  // A loop, not a test, so a long step that crosses two pulse times still fires both. A two second
  // ultimate bursts at 0, 0.56 and 1.12 seconds; a release cancels the bursts still to come.
  while (!Released() && _pulse < bursts &&
         _t >= PulseShares[static_cast<std::size_t>(_pulse)] * _seconds) {
    Burst(head, s);
    ++_pulse;
  }
  // Comes before the brightness check, so that bolts and arc are still updated or hidden when the
  // orb is nearly dark.
  if (_bolts[0] != nullptr) BoltStep(head, lit);
  if (lit < 0.05f) return;
  platform::Random& random = platform::Random::Global();
  // Brightness with staff size and orb scale divided out, full at 0.9. It thins the stream and
  // shrinks the orbiters as the glow fades.
  const float n = Clamp01(lit / std::max(0.9f * _size * _orbScale, 0.001f));
  _shapeDebt += n * (_ultimate ? 2.0f * TrickleRate : TrickleRate) * dt;
  while (_shapeDebt >= 1.0f) {
    _shapeDebt -= 1.0f;
    const platform::Vector3 p = InsideSphere(random);
    switch (_signature) {
      case sim::Element::Storm:
        Shape(_shards.Get(), head + 0.12f * p, s * OnSphere(random) * random.Range(4.0f, 6.0f),
              0.08f * s, 0.12f, TowardWhiteAlpha(_colour, 0.55f));
        break;
      case sim::Element::Frost:
        Shape(_shards.Get(), head + 0.12f * p, s * OnSphere(random) * random.Range(3.0f, 4.5f),
              0.08f * s, 0.16f, TowardWhiteAlpha(_colour, 0.6f));
        break;
      case sim::Element::Fire:
        Shape(_tongues.Get(), {head.x + 0.12f * p.x, head.y, head.z + 0.12f * p.z},
              platform::Axes::Up * random.Range(2.5f, 4.0f) * s, s * random.Range(0.5f, 0.7f),
              0.26f, _colour);
        break;
      default:
        break;
    }
  }
  platform::ParticleSystem* flourish = _flourish.Get();
  if (flourish == nullptr) return;
  const float rho = (0.6f + 0.4f * n) * OrbitRadius * _size;
  // The orbiters are not stored: each step emits fresh particles at angles computed from the
  // clock, a third of a turn apart.
  for (int i = 0; i < Orbiters; ++i) {
    const float a = OrbitSpeed * _t + static_cast<float>(i) * Tau / static_cast<float>(Orbiters);
    platform::Vector3 at{head.x + std::cos(a) * rho, head.y, head.z + std::sin(a) * rho};
    switch (_signature) {
      case sim::Element::Frost:
        // Half the orbit's angle makes the height wave close only after two turns, unlike the
        // other elements, which bob twice per turn.
        at.y = head.y + rho * 0.35f * std::sin(a / 2.0f);
        Shape(flourish, at, platform::Vector3(0.0f), 0.11f * n, 0.22f,
              TowardWhiteAlpha(_colour, 0.45f));
        break;
      case sim::Element::Storm:
        at.y = head.y + rho * 0.18f * std::sin(2.0f * a);
        at += 0.05f * InsideSphere(random);
        Shape(flourish, at, OnSphere(random) * 1.5f, 0.11f * n, 0.12f,
              TowardWhiteAlpha(_colour, 0.4f));
        break;
      case sim::Element::Fire:
        at.y = head.y + rho * 0.18f * std::sin(2.0f * a);
        Shape(flourish, at, platform::Axes::Up * 0.8f, 0.13f * n, 0.24f, _colour);
        break;
      default:
        break;
    }
  }
}

void StaffGlow::Burst(platform::Vector3 head, float s) {
  platform::Random& random = platform::Random::Global();
  const platform::Vector3 still(0.0f);
  const platform::Vector3 down = -platform::Axes::Up;
  float flashWhite = 0.45f;
  float ringWhite = 0.35f;
  platform::Vector3 ringAt = head;
  // This first switch also turns away elements without a burst before anything is emitted.
  switch (_signature) {
    case sim::Element::Storm:
      flashWhite = 0.7f;
      ringWhite = 0.45f;
      break;
    case sim::Element::Frost:
      flashWhite = 0.85f;
      ringWhite = 0.6f;
      break;
    case sim::Element::Fire:
      ringAt.y -= 0.05f;
      break;
    default:
      return;
  }
  Shape(_flash.Get(), head, still, FlashSize * s, FlashLife, TowardWhite(_colour, flashWhite));
  Shape(_ring.Get(), ringAt, still, RingSize * s, RingLife, TowardWhiteAlpha(_colour, ringWhite));
  switch (_signature) {
    case sim::Element::Storm:
      for (int i = 0; i < 16; ++i)
        Shape(_shards.Get(), head + 0.1f * InsideSphere(random),
              s * OnSphere(random) * random.Range(7.0f, 10.0f), s * random.Range(0.13f, 0.19f),
              random.Range(0.14f, 0.22f), TowardWhiteAlpha(_colour, 0.6f));
      Strike(s);
      break;
    case sim::Element::Frost: {
      for (int i = 0; i < 16; ++i) {
        // One shard per 22.5 degree sector, shifted by at most 0.3 of a sector. Neighbours thus
        // stay at least 9 degrees apart and the ring looks irregular without holes.
        const float theta = Tau * (static_cast<float>(i) + random.Range(-0.3f, 0.3f)) / 16.0f;
        const platform::Vector3 direction =
            Normalised({std::cos(theta), random.Range(-0.35f, 0.45f), std::sin(theta)});
        Shape(_shards.Get(), head, s * random.Range(7.0f, 10.0f) * direction,
              s * random.Range(0.13f, 0.19f), random.Range(0.18f, 0.26f),
              TowardWhiteAlpha(_colour, 0.65f));
      }
      for (int i = 0; i < 6; ++i) {
        // Six white shards at equal speed form a regular flat star inside the scattered ones.
        const float theta = static_cast<float>(i) * Tau / 6.0f + 0.26f;
        Shape(_shards.Get(), head, {4.2f * s * std::cos(theta), 0.0f, 4.2f * s * std::sin(theta)},
              0.2f * s, 0.26f, {1.0f, 1.0f, 1.0f, _colour.a});
      }
      Colour mist = TowardWhite(_colour, 0.7f);
      mist.a *= 0.45f;
      for (int i = 0; i < 8; ++i)
        Shape(_mist.Get(), head + 0.25f * InsideSphere(random),
              s * (0.7f * OnSphere(random) + 0.4f * down), s * random.Range(0.7f, 1.0f),
              random.Range(0.8f, 1.1f), mist);
      break;
    }
    case sim::Element::Fire: {
      Shape(_tongues.Get(), head + 0.15f * down, platform::Axes::Up * 2.5f * s, 2.2f * s, 0.38f,
            TowardWhiteAlpha(_colour, 0.5f));
      for (int i = 0; i < 9; ++i) {
        const float theta = Tau * (static_cast<float>(i) + random.Range(-0.25f, 0.25f)) / 9.0f;
        Shape(_tongues.Get(),
              {head.x + 0.14f * s * std::cos(theta), head.y, head.z + 0.14f * s * std::sin(theta)},
              s * platform::Vector3(0.8f * std::cos(theta), random.Range(3.5f, 5.5f),
                                    0.8f * std::sin(theta)),
              s * random.Range(1.1f, 1.5f), random.Range(0.3f, 0.38f), _colour);
      }
      for (int i = 0; i < 16; ++i) {
        const float theta = Tau * random.Value();
        const float v = random.Range(2.5f, 4.5f);
        const float w = random.Range(2.0f, 4.0f);
        Shape(
            _embers.Get(), head, s * platform::Vector3(v * std::cos(theta), w, v * std::sin(theta)),
            random.Range(0.07f, 0.11f), random.Range(0.7f, 1.0f), TowardWhiteAlpha(_colour, 0.3f));
      }
      break;
    }
    default:
      break;
  }
}

// Without a core material there are no bolts. The lines are made on the first strike and reused;
// checking the first is enough, as all are made together.
void StaffGlow::Strike(float s) {
  if (_boltCore == nullptr) return;
  if (_bolts[0] == nullptr) {
    for (int i = 0; i < Bolts; ++i)
      _bolts[static_cast<std::size_t>(i)] =
          std::make_unique<BoltLines>(Transform(), _boltCore, _boltHalo, 17, i == 0 ? 0 : 2, 9);
    _arc = std::make_unique<BoltLines>(Transform(), _boltCore, nullptr, 9, 0, 0);
  }
  platform::Random& random = platform::Random::Global();
  _boltReach[0] = platform::Axes::Up * random.Range(2.3f, 2.8f) * s;
  const float u = random.Value();
  for (int i = 1; i < Bolts; ++i) {
    // Bolts 1 to 3 share one random turn and stand 120 degrees apart, give or take 0.4 radians,
    // pointing slightly down. Bolt 0 goes straight up.
    const float theta =
        Tau * u + static_cast<float>(i - 1) * Tau / 3.0f + random.Range(-0.4f, 0.4f);
    const platform::Vector3 direction =
        Normalised({std::cos(theta), random.Range(-0.45f, -0.15f), std::sin(theta)});
    _boltReach[static_cast<std::size_t>(i)] = direction * random.Range(1.1f, 1.6f) * s;
  }
  _boltAt = _t;
  // Makes the BoltStep that follows in the same step reroll, so the lines take on the new reaches
  // at once.
  _jagAt = _t;
  _boltScale = s;
}

void StaffGlow::BoltStep(platform::Vector3 head, float lit) {
  // Age of the strike as a share of its life: 0.15 seconds after it k is 0.5, or 0.4 for an
  // ultimate. It is negative when Play has restarted the clock since a later strike, and the bolts
  // are then hidden.
  const float k = (_t - _boltAt) / (_ultimate ? UltimateBoltSeconds : BoltSeconds);
  const bool reroll = _t >= _jagAt;
  if (reroll) _jagAt = _t + BoltJag;
  platform::Color live = glm::mix(Lightning::Core, Lightning::Glow, 0.25f);
  live.a = _colour.a;
  const platform::Vector3 zero(0.0f);
  for (int i = 0; i < Bolts; ++i) {
    BoltLines& bolt = *_bolts[static_cast<std::size_t>(i)];
    if (k < 0.0f || k > 1.0f) {
      bolt.Hide();
      continue;
    }
    const platform::Vector3 reach = _boltReach[static_cast<std::size_t>(i)];
    // A new jagged shape comes every 0.045 seconds at most; in between the old one just follows
    // the moving head.
    if (reroll)
      bolt.Jag(head, head + reach, 0.09f * glm::length(reach), i == 0 ? 0.0f : 0.45f * _boltScale,
               0.0f);
    else
      bolt.Follow(head, head + reach, zero);
    bolt.Show((i == 0 ? 0.11f : 0.085f) * _boltScale, Lightning::Fading(live, k), true);
  }
  // The arc does not depend on k, so it crackles on between and after strikes while the orb is
  // lit.
  if (lit > 0.05f && !Released()) {
    if (reroll) {
      platform::Vector3 d = OnSphere(platform::Random::Global());
      // Folds the direction into the upper half and flattens it, so the arc never points below the
      // head.
      d.y = 0.5f * std::abs(d.y);
      _across = Normalised(d) * platform::Random::Global().Range(0.5f, 0.9f) * _size;
      _arc->Jag(head, head + _across, 0.1f * _size, 0.0f, 0.0f);
    } else {
      _arc->Follow(head, head + _across, zero);
    }
    platform::Color c = live;
    c.a *= Clamp01(lit / std::max(0.9f * _size * _orbScale, 0.001f));
    _arc->Show(0.04f * _size, c, false);
  } else {
    _arc->Hide();
  }
  _boltsShown = true;
}

void StaffGlow::HideBolts() {
  // Lines exist only after a first strike, hence the null checks.
  for (auto& bolt : _bolts)
    if (bolt != nullptr) bolt->Hide();
  if (_arc != nullptr) _arc->Hide();
  _boltsShown = false;
}

// Walks each particle system reference the class holds; a new one has to be added here too. Bolt
// lines and materials are not part of the walk.
void StaffGlow::EachReference(platform::ReferenceWalk& walk) {
  walk(_orb);
  walk(_motes);
  walk(_trail);
  walk(_sparks);
  walk(_flash);
  walk(_ring);
  walk(_shards);
  walk(_embers);
  walk(_tongues);
  walk(_mist);
  walk(_flourish);
}

}  // namespace presentation
