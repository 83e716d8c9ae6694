// Explosion volleys and the seeded lightning patterns of an orb's discharge
// and detonation bursts.
#include <algorithm>
#include <cmath>

#include "game/world/SimSpace.h"
#include "platform/core/Random.h"
#include "presentation/effects/EffectMoments.h"
#include "presentation/kit/Lightning.h"
#include "presentation/kit/OneShotEffect.h"
#include "presentation/looks/ArcHopView.h"
#include "presentation/looks/EffectLibrary.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/tuning/TuningShop.h"

namespace presentation::EffectMoments {

namespace {

int volleyFrame = -1;
int volleyCount = 0;

constexpr float kDegrees = 3.14159265358979f / 180.0f;

// The offset lies in the ground plane, so the result keeps the height of at. 0 degrees points
// along +X and 90 degrees along +Z.
platform::Vector3 Around(platform::Vector3 at, float degrees, float distance) {
  return at + platform::Vector3(std::cos(degrees * kDegrees), 0.0f, std::sin(degrees * kDegrees)) *
                  distance;
}

// The numbers in which a discharge and a detonation differ. StartShare and the Bend values are
// multiplied by the burst's size relative to StandardRadius, the Reach values by its actual
// radius, and Jitter is a share of the gap between neighbouring bolts.
struct PatternRules {
  float StandardRadius;
  std::uint64_t SeedFactor;
  std::uint64_t SeedOffset;
  bool DrawnCount;
  float Jitter;
  float StartShare;
  float ReachBase;
  float ReachSpread;
  float Width;
  float BendBase;
  float BendSpread;
  bool Inner;
};

// Builds the pattern from the burst's id, radius and position, so the same burst gives the same
// bolts each time. The order of the random calls is part of the result: the count if it is drawn,
// then the base angle, then four values per bolt. An added or moved draw changes the values that
// come after it.
StormBurstPattern Pattern(const sim::EffectState& burst, const PatternRules& rules) {
  StormBurstPattern p;
  const float r = sim::ToSingle(burst.Radius);
  // A burst of twice the standard radius gets a scale of 2, which also lifts the hub to 2 above
  // the centre. The floor of 0.01 keeps a zero StandardRadius out of the division.
  const float s = r / std::max(rules.StandardRadius, 0.01f);
  p.Radius = r;
  p.Width = rules.Width;
  p.Centre = game::SimSpace::ToWorld(burst.Position, 0.04f);
  p.Hub = p.Centre + platform::Vector3(0.0f, s, 0.0f);
  platform::Random random(static_cast<std::uint64_t>(static_cast<std::int64_t>(burst.Id)) *
                              rules.SeedFactor +
                          rules.SeedOffset);
  p.Bolts = rules.DrawnCount
                ? DischargeBoltsMin + random.Range(0, DischargeBoltsMax - DischargeBoltsMin + 1)
                : DetonationBolts;
  const float base = 360.0f * random.Value();
  for (int i = 0; i < p.Bolts; ++i) {
    const float j = random.Value(), k = random.Value(), side = random.Value(), v = random.Value();
    // Bolts share the circle evenly and each strays by at most half of Jitter times the gap. With
    // 6 bolts the gap is 60 degrees, so a jitter of 0.8 moves a bolt by up to 24 degrees either
    // way and neighbours cannot swap places.
    const float theta = base + ((j - 0.5f) * rules.Jitter + static_cast<float>(i)) * 360.0f /
                                   static_cast<float>(p.Bolts);
    StormBurstPattern::Bolt& bolt = p.Strikes[static_cast<std::size_t>(i)];
    bolt.From = Around(p.Hub, theta, rules.StartShare * s);
    bolt.To = Around(p.Centre, theta, r * (rules.ReachBase + rules.ReachSpread * k));
    bolt.Bend = s * (rules.BendBase + rules.BendSpread * v) * (side < 0.5f ? -1.0f : 1.0f);
  }
  if (rules.Inner) {
    p.InnerArcs = DischargeInnerArcs;
    // The inner arcs end a quarter turn apart, at 0.55 and 0.75 of the radius by turns. They make
    // no draw of their own: base alone turns them.
    for (int i = 0; i < DischargeInnerArcs; ++i)
      p.Inner[static_cast<std::size_t>(i)] =
          Around(p.Centre, base + (static_cast<float>(i) + 0.5f) * 90.0f + 17.0f,
                 r * (i % 2 == 1 ? 0.75f : 0.55f));
  }
  return p;
}

void Draw(const EffectLibrary& library, const StormBurstPattern& p,
          const ParticleSizes::PulseTimeline& pulse, float alpha) {
  const platform::Color colour = WithAlpha(Lightning::Glow, alpha);
  ArcHopView::Front front;
  front.Centre = p.Centre;
  front.Radius = p.Radius;
  front.Pulse = pulse;
  const auto core = library.ArcMaterial();
  const auto halo = library.ArcHalo();
  for (int i = 0; i < p.Bolts; ++i) {
    const StormBurstPattern::Bolt& bolt = p.Strikes[static_cast<std::size_t>(i)];
    ArcHopView::Strike(core, halo, front, bolt.From, bolt.To, colour, bolt.Bend, p.Width);
  }
  for (int i = 0; i < p.InnerArcs; ++i)
    ArcHopView::Thin(core, halo, front, p.Hub, p.Inner[static_cast<std::size_t>(i)], colour);
}

}  // namespace

// Returns full strength for the frame's first explosion and the dim factor for later ones.
// dimFirst is true on the second call alone, so the first explosion is turned down once. Three
// calls in a frame give 1, dim, dim with dimFirst false, true, false. Each call counts, so it must
// be made once per explosion.
float ExplosiveVolley(int frame, bool& dimFirst) noexcept {
  if (frame != volleyFrame) {
    volleyFrame = frame;
    volleyCount = 0;
  }
  dimFirst = volleyCount == 1;
  ++volleyCount;
  return volleyCount == 1 ? 1.0f : ExplosiveVolleyDim;
}

StormBurstPattern DischargePattern(const sim::EffectState& burst) {
  return Pattern(burst, {.StandardRadius = sim::ToSingle(sim::Tuning::DischargeRadius),
                         .SeedFactor = 7919,
                         .SeedOffset = 17,
                         .DrawnCount = true,
                         .Jitter = 0.8f,
                         .StartShare = 0.7f,
                         .ReachBase = 0.9f,
                         .ReachSpread = 0.1f,
                         .Width = 0.26f,
                         .BendBase = 0.25f,
                         .BendSpread = 0.35f,
                         .Inner = true});
}

StormBurstPattern DetonationPattern(const sim::EffectState& burst) {
  return Pattern(burst, {.StandardRadius = sim::ToSingle(sim::Tuning::DetonationRadius),
                         .SeedFactor = 104729,
                         .SeedOffset = 3,
                         .DrawnCount = false,
                         .Jitter = 0.7f,
                         .StartShare = 0.4f,
                         .ReachBase = 0.92f,
                         .ReachSpread = 0.08f,
                         .Width = 0.338f,
                         .BendBase = 0.3f,
                         .BendSpread = 0.5f,
                         .Inner = false});
}

// Draws the arcs, then plays a Storm impact at the hub, sized to 0.6 of the burst's radius. If the
// impact cannot be played, the arcs remain.
void Discharge(const EffectLibrary* library, const sim::EffectState* burst, float alpha) {
  if (library == nullptr || burst == nullptr) return;
  const StormBurstPattern p = DischargePattern(*burst);
  Draw(*library, p, DischargePulse, alpha);
  if (OneShotEffect* impact = PlayOneShot(
          library->ElementImpactFor(sim::Element::Storm, EffectLook::ElementView::Projectile),
          p.Hub, nullptr)) {
    impact->SizeToSplash(0.6f * p.Radius);
    impact->Fade(alpha);
  }
}

void Detonation(const EffectLibrary* library, const sim::EffectState* burst, float alpha) {
  if (library == nullptr || burst == nullptr) return;
  Draw(*library, DetonationPattern(*burst), DetonationPulse, alpha);
}

}  // namespace presentation::EffectMoments
