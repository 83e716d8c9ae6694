// The effect view's accents: area emitters fitted into a capsule and the
// escalating burn of a fire wall, the flare of a zone that stops, breaths
// on hits, struck particles at an enemy's feet and the thrown shard that
// grows out of its caster.
#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"
#include "platform/render/Mesh.h"
#include "presentation/effects/EffectView.h"

namespace presentation {

using platform::ParticleSystem;
using platform::Vector2;
using platform::Vector3;

namespace {

// A zero of the curve's kind: two zero constants or one.
platform::MinMaxCurve ZeroOfKind(const platform::MinMaxCurve& curve) {
  // A range between two curves also comes back as two constants, so the zero keeps the pairing of
  // the original but none of its keys.
  const bool two = curve.Mode == platform::CurveMode::TwoConstants ||
                   curve.Mode == platform::CurveMode::TwoCurves;
  return two ? platform::MinMaxCurve(0.0f, 0.0f) : platform::MinMaxCurve(0.0f);
}

platform::ParticleRenderMode ModeOf(const ParticleSystem& system) {
  return system.Settings().Renderer.Mode;
}

}  // namespace

// The capsule is the segment from -lineHalf to +lineHalf, centred on the origin, widened by the
// radius. The point is projected onto that segment and the distance left over is compared squared,
// which saves a root. With lineHalf (3, 0) and point (4, 0), t is 12/9 clamped to 1, so the offset
// is (1, 0) and a radius of 1 still contains it.
bool EffectView::InCapsule(Vector2 point, Vector2 lineHalf, float radius) noexcept {
  const float squared = glm::dot(lineHalf, lineHalf);
  // A line of almost no length would divide by zero; t = 0 turns the capsule into a circle around
  // the origin.
  const float t =
      squared <= 1e-8f ? 0.0f : std::clamp(glm::dot(point, lineHalf) / squared, -1.0f, 1.0f);
  const Vector2 off = point - lineHalf * t;
  return glm::dot(off, off) <= radius * radius;
}

// Returns half extents, along the spine and across it. The corners sit at distance i from the
// spine's ends, on the round caps, so the box reaches as far as it can without leaving the
// capsule. RootAcross has to stay within 1, or the root is taken of a negative number.
Vector2 EffectView::RootBox(float spineHalf, float inner) noexcept {
  const float i = std::max(inner, FitMinBand);
  const float across = RootAcross * i;
  return {spineHalf + std::sqrt(i * i - across * across), across};
}

float EffectView::GrownShare(float tip, float tail, float travelled) noexcept {
  if (tip + tail <= 0.0f) return 1.0f;
  return std::clamp((tip + travelled) / (tip + tail), 0.0f, 1.0f);
}

// Moves each colour towards BurnCore by the heat, capped at 1, and leaves alpha alone so fades
// still work. The input is not changed, so callers should pass the authored colour each time;
// feeding a result back in would heat it twice.
platform::MinMaxGradient EffectView::Heated(const platform::MinMaxGradient& colour, float heat) {
  if (heat <= 0.0f) return colour;
  const float h = std::min(heat, 1.0f);
  const auto toward = [h](platform::Color c) {
    return platform::Color(c.r + (BurnCore.r - c.r) * h, c.g + (BurnCore.g - c.g) * h,
                           c.b + (BurnCore.b - c.b) * h, c.a);
  };
  platform::MinMaxGradient out = colour;
  switch (colour.Mode) {
    case platform::GradientMode::TwoColors:
      out.ColorMin = toward(colour.ColorMin);
      out.ColorMax = toward(colour.ColorMax);
      break;
    // A single colour is kept in ColorMax, so ColorMin is irrelevant here. Modes other than these
    // two come back unchanged.
    case platform::GradientMode::OneColor:
      out.ColorMax = toward(colour.ColorMax);
      break;
    default:
      break;
  }
  return out;
}

void EffectView::ReadFit() {
  const Systems& emitters = _authored.AreaEmitters;
  // The values are read once per set of emitters. Reading again after a fit would record the
  // fitted box and sizes as the authored ones, and Unfit could no longer restore them.
  if (_fit.size() == emitters.size()) return;
  _fit.assign(emitters.size(), FitState{});
  for (std::size_t i = 0; i < emitters.size(); ++i) {
    const ParticleSystem* emitter = emitters[i].Get();
    if (emitter == nullptr) continue;
    FitState& f = _fit[i];
    f.Size = emitter->Main().StartSize;
    const platform::VelocityOverLifetimeModule& velocity = emitter->Settings().VelocityOverLifetime;
    f.VelocityX = velocity.X;
    f.VelocityY = velocity.Y;
    f.VelocityZ = velocity.Z;
    f.ShapePosition = emitter->Shape().Position;
    f.ShapeType = emitter->Shape().Type;
    f.ShapeScale = emitter->Shape().Scale;
    f.MaxParticles = emitter->Main().MaxParticles;
  }
}

// Everything is worked out from the values ReadFit stored, not from the emitter's current ones, so
// fitting again with another length or width does not compound. The index must be valid, since it
// is not checked here.
void EffectView::FitCapsule(std::size_t index, float length, float width) {
  ReadFit();
  ParticleSystem* emitter = _authored.AreaEmitters[index].Get();
  if (emitter == nullptr) return;
  FitState& f = _fit[index];
  const float half = width * 0.5f;
  float inner = half - RootMargin;
  f.Scale = 1.0f;
  if (ModeOf(*emitter) == platform::ParticleRenderMode::Flat) {
    // A flat sprite's own size would spill it over the edge.
    const float g = 0.35f * f.Size.Highest();
    // Shrinks the sprite until its overhang g leaves at least FitMinBand for the roots, but not
    // below a twentieth of its size. For a width of 4 and a largest size of 2, g is 0.7; if the
    // scale stays at 1, inner becomes 1.3.
    f.Scale = std::clamp((half - FitMinBand) / std::max(g, 1e-4f), 0.05f, 1.0f);
    inner = half - g * f.Scale;
  }
  f.Fitted = true;
  f.Flame = ModeOf(*emitter) == platform::ParticleRenderMode::Vertical;
  const Vector2 box = RootBox((length - width) * 0.5f, inner);
  platform::ShapeModule shape = emitter->Shape();
  shape.Type = platform::ShapeType::Box;
  shape.Position = Vector3(0.0f, f.ShapePosition.y, 0.0f);
  shape.Scale = Vector3(2.0f * box.x, 0.1f, 2.0f * box.y);
  emitter->SetShape(shape);
  emitter->SetStartSize(f.Size.Scaled(f.Scale));
  if (emitter->Settings().VelocityOverLifetime.Enabled) {
    // Sideways drift would carry particles out of the band. The axes are
    // copied into the emitter's kept curves (a zero has no keys), so a
    // pooled field fitted again allocates nothing for them.
    emitter->SetVelocityAxes(ZeroOfKind(f.VelocityX), f.VelocityY, ZeroOfKind(f.VelocityZ));
  }
  // An earlier burn may have raised the cap, so it goes back to the authored value.
  if (emitter->Main().MaxParticles != f.MaxParticles) emitter->SetMaxParticles(f.MaxParticles);
  // No ramp from 0 up lies within the 0.004 threshold of -1, so the next EscalateBurn applies its
  // values again on top of the fresh fit.
  _burnShown = -1.0f;
}

void EffectView::Unfit(std::size_t index) {
  // Without a fit there is nothing to undo, and the stored values may not have been read yet.
  if (index >= _fit.size() || !_fit[index].Fitted) return;
  FitState& f = _fit[index];
  f.Fitted = false;
  f.Scale = 1.0f;
  ParticleSystem* emitter = _authored.AreaEmitters[index].Get();
  if (emitter == nullptr) return;
  emitter->SetStartSize(f.Size);
  emitter->SetMaxParticles(f.MaxParticles);
  platform::ShapeModule shape = emitter->Shape();
  shape.Type = f.ShapeType;
  shape.Position = f.ShapePosition;
  shape.Scale = f.ShapeScale;
  emitter->SetShape(shape);
  emitter->SetVelocityAxes(f.VelocityX, f.VelocityY, f.VelocityZ);
}

void EffectView::EscalateBurn(float ramp) {
  _burnHeat = ramp;
  // The comparison is with the last ramp applied, not the last one passed in, so a slow rise adds
  // up and still gets through once it amounts to 0.004.
  if (std::fabs(ramp - _burnShown) < 0.004f) return;
  _burnShown = ramp;
  const float burn = ramp < 0.0f ? 0.0f : std::min(ramp, 1.0f);
  // Runs from 1 at no burn to BurnDensity at full burn. It multiplies the base rate and the
  // authored cap, so repeated calls do not build on each other.
  const float factor = 1.0f + (BurnDensity - 1.0f) * burn;
  const Systems& emitters = _authored.AreaEmitters;
  if (_fit.size() == emitters.size() && _areaBaseRates.size() == emitters.size())
    for (std::size_t i = 0; i < emitters.size(); ++i) {
      ParticleSystem* emitter = emitters[i].Get();
      const FitState& f = _fit[i];
      if (emitter == nullptr || !f.Fitted) continue;
      // Upright flames and stretched particles thicken with the burn; other render modes keep
      // their rate and cap.
      if (!f.Flame && ModeOf(*emitter) != platform::ParticleRenderMode::Stretched) continue;
      emitter->SetRateOverTime(platform::MinMaxCurve(_areaBaseRates[i] * factor));
      // The cap grows with the rate, otherwise a system already near its limit would swallow the
      // added particles.
      const int cap = static_cast<int>(std::nearbyint(static_cast<float>(f.MaxParticles) * factor));
      if (emitter->Main().MaxParticles != cap) emitter->SetMaxParticles(cap);
      if (f.Flame)
        emitter->SetStartSize(f.Size.Scaled(f.Scale * (1.0f + (BurnTall - 1.0f) * burn)));
    }
  TintBurn(ramp);
}

void EffectView::Flare() {
  for (const auto& ref : _authored.Tinted)
    if (ParticleSystem* system = ref.Get()) system->Emit(FlareBurstCount);
  if (platform::Light* light = _authored.Light.Get()) {
    // Twice the authored intensity, still dimmed by the owner's alpha so a faded owner does not
    // flare at full strength.
    light->SetIntensity(_ownerAlpha * _authored.LightIntensity * 2.0f);
    light->SetEnabled(true);
  }
  WakeHeldLayers(_authored.Tinted);
}

void EffectView::Breathe(const sim::EffectState& s) {
  if (_authored.Breath.empty()) return;
  const int interval = s.TickIntervalTicks;
  if (interval < 1) return;
  // The state holds the next hit, so the latest one lies an interval earlier. With start 100,
  // interval 20 and next hit 160, last is 140 and the index is 2. Before the first hit, last falls
  // ahead of the start and nothing plays.
  const int last = s.NextHitTick - interval;
  if (last < s.StartTick) return;
  const int index = (last - s.StartTick) / interval;
  if (index == _breathSeen) return;
  // Marked as seen before the BreathesOn test, so a hit that is not due a breath is judged once
  // rather than on every call.
  _breathSeen = index;
  if (!EffectLook::BreathesOn(&s, last, std::max(_authored.BreathEveryHits, 1))) return;
  for (const auto& ref : _authored.Breath)
    if (ParticleSystem* system = ref.Get()) system->Play(true);
}

void EffectView::Struck(Vector3 feet) {
  if (_ended) return;
  const Systems& struck = _authored.Struck;
  for (std::size_t i = 0; i < struck.size(); ++i) {
    ParticleSystem* system = struck[i].Get();
    // A system without a count of its own emits one particle; a count of zero or less switches it
    // off.
    const int count = i < _authored.StruckCounts.size() ? _authored.StruckCounts[i] : 1;
    if (system == nullptr || count <= 0) continue;
    if (!system->IsPlaying()) system->Play();
    platform::EmitParams at;
    // The feet are given in world space, while the emit position is in the system's simulation
    // space, hence the inverse matrix.
    at.Position =
        Vector3(glm::inverse(system->SimulationToWorld()) * platform::Vector4(feet, 1.0f));
    at.ApplyShapeToPosition = true;
    system->Emit(at, count);
  }
}

platform::Transform* EffectView::GrowingShard() const noexcept {
  return _growing ? _shard.Get() : nullptr;
}

void EffectView::StartGrowth() {
  _growing = false;
  // The authored scale and position are read once, before GrowStep overwrites them. On a reused
  // view, a second reading could take a half-grown pose for the authored one.
  if (!_shardSearched) {
    _shardSearched = true;
    if (platform::Transform* shard = Transform().Find("Shard")) {
      _shard = shard;
      _shardScale = shard->LocalScale();
      _shardPosition = shard->LocalPosition();
      // Without a mesh to measure, the shard is taken to be one unit long and centred on its
      // pivot.
      float centre = 0.0f, extent = 0.5f;
      const auto* drawn = shard->GameObject().GetComponent<platform::MeshRenderer>();
      if (drawn != nullptr && drawn->SharedMesh() != nullptr) {
        centre = drawn->SharedMesh()->Bounds().Center.z;
        extent = drawn->SharedMesh()->Bounds().Extents.z;
      }
      // Tip and tail are the distances the shard reaches ahead of and behind the view's origin
      // along z, neither below zero. With scale 2, centre 0, extent 0.5 and position 0.25, the tip
      // is 1.25 and the tail 0.75.
      _shardTip = std::max(0.0f, (centre + extent) * _shardScale.z + _shardPosition.z);
      _shardTail = std::max(0.0f, -((centre - extent) * _shardScale.z + _shardPosition.z));
    }
  }
  platform::Transform* shard = _shard.Get();
  if (shard == nullptr) return;
  // Undoes whatever an earlier growth left behind, including a hidden renderer, so a shard that
  // does not grow shows at full size.
  shard->SetLocalScale(_shardScale);
  shard->SetLocalPosition(_shardPosition);
  if (auto* drawn = shard->GameObject().GetComponent<platform::Renderer>()) drawn->SetEnabled(true);
  _growing = EffectLook::GrowsFromSpawn(_state.get()) && _shardTail > 0.0f;
  _spawnPoint = Transform().Position();
  // Run at once so that the shard is not shown at full length before the first regular step.
  GrowStep();
}

void EffectView::GrowStep() {
  if (!_growing) return;
  platform::Transform* shard = _shard.Get();
  if (shard == nullptr) {
    _growing = false;
    return;
  }
  // Only movement along the current facing counts; sideways drift does not lengthen the shard.
  const float travelled = glm::dot(Transform().Position() - _spawnPoint, Transform().Forward());
  const float share = GrownShare(_shardTip, _shardTail, travelled - SpawnClearance);
  // The step still runs to its end, and a share of 1 writes back exactly the authored scale and
  // position.
  if (share >= 1.0f) _growing = false;
  if (auto* drawn = shard->GameObject().GetComponent<platform::Renderer>())
    drawn->SetEnabled(share > 0.02f);
  // Shrinks the length alone and pushes the shard forward to make up for it. With position 0, tip
  // 1 and tail 1, a share of 0.5 spans 0 to 1: the front stays put while the tail grows backwards.
  shard->SetLocalScale(Vector3(_shardScale.x, _shardScale.y, share * _shardScale.z));
  shard->SetLocalPosition(
      Vector3(_shardPosition.x, _shardPosition.y, _shardPosition.z + (1.0f - share) * _shardTip));
}

}  // namespace presentation
