// The Warden's own death: kneel, blasts, popping cores, the heart's swell
// and the burst into shards, thrown by the view's shards part, which the
// slam's chunks share.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "presentation/bosses/staging/WardenLook.h"
#include "presentation/bosses/warden/WardenBlast.h"
#include "presentation/bosses/warden/WardenView.h"
#include "presentation/looks/EffectLibrary.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/tuning/TuningSpells.h"

namespace presentation {

namespace {

using platform::Color;
using platform::Vector3;

constexpr float kTwoPi = 6.2831853f;
constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
// Smoothstep over a clamped input: it is flat at both ends, so motion driven by it starts and
// stops gently, and callers may pass a ratio that has run past 1. Ease(0.25) gives 0.0625 * 2.5,
// about 0.156.
float Ease(float x) {
  x = Clamp01(x);
  return x * x * (3.0f - 2.0f * x);
}
float Mix(float a, float b, float t) { return a + (b - a) * t; }
Color Mix(Color a, Color b, float t) { return a + (b - a) * t; }

}  // namespace

// Falls back to white when there is no loop, no Warden record, or a record that belongs to another
// enemy. The event world wins over the loop's own world when there is one.
platform::Color WardenView::ShardTint() const {
  const sim::SimWorld* world = nullptr;
  if (_loop != nullptr)
    world = _loop->EventWorld() != nullptr ? _loop->EventWorld() : &_loop->World();
  const sim::WardenState* record = world != nullptr ? world->Warden.get() : nullptr;
  return record != nullptr && record->EnemyId == _enemyId ? WardenLook::Core(record->Current)
                                                          : kWhite;
}

// Works out the whole pose afresh from the time since death and the stored death position, so
// nothing builds up between frames. The body is placed first because the blasts and cores take
// their places from its transform.
void WardenView::DrawDeath(float time) {
  const float t = platform::Time::ScaledTime() - _deadAt;
  const float kneel = WardenLook::Kneel(t);
  platform::Transform& self = Transform();
  // The height eases to the floor over 0.7 seconds, and the kneel then lowers it further. A death
  // at height 2 stands at 1 after 0.35 seconds, before the kneel is taken off.
  Vector3 at(_deadPosition.x, _deadPosition.y * (1.0f - Ease(t / 0.7f)) - 1.2f * kneel,
             _deadPosition.z);
  // The tremble grows from 0 to 0.03 between 0.7 and 1.3 seconds, so it sets in without a jump.
  // Unequal rates on the two axes keep it from tracing a plain circle.
  if (t > 0.7f && t < BurstSeconds) {
    const float a = 0.03f * Clamp01((t - 0.7f) / 0.6f);
    at.x += a * std::sin(41.0f * t);
    at.z += a * std::cos(37.0f * t);
  }
  self.SetPosition(at);
  // Tilts from the stored rest rotation, not the current one, so the angle cannot add up over
  // frames.
  if (platform::Transform* model = _parts.Model.Get())
    model->SetLocalRotation(platform::AngleAxis(16.0f * kneel, platform::Axes::Right) * _modelRest);
  const float seam = Ease(t / 2.3f);
  const Color colour = Mix(ShardTint(), WardenLook::NovaWhiteGold, Clamp01(0.75f * seam));
  const bool whole = t < BurstSeconds;
  const float strength = whole ? 1.4f + Clamp01(seam) : 0.0f;
  // Runs from 0 to 1 in the 0.4 seconds after the burst; halfway through, the dissolve stands at
  // 0.53.
  const float gone = Clamp01((t - BurstSeconds) / 0.4f);
  const float dissolve = whole ? 0.0f : 1.06f * gone;
  const Color rim = Mix(Color(0.5f, 0.62f, 1.0f, 1.0f), colour, 0.6f);
  const Color none(0.0f);
  PaintBodies(colour, strength, 1.6f, rim, dissolve, _deadPosition.y, 1.0f, 1, none, none, none,
              0.0f);
  if (!whole) FadeHulls(0.0f);
  // The hulls stay enabled while they dissolve and go off once that has finished, whereas the
  // crystals below vanish with the burst itself.
  for (const auto* list : {&_parts.Bodies, &_parts.Plates})
    for (const auto& ref : *list)
      if (platform::MeshRenderer* r = ref.Get(); r != nullptr && r->Enabled() != (gone < 1.0f))
        r->SetEnabled(gone < 1.0f);
  DrawDeathBlasts(t);
  DrawDeathCores(t, time);
  DrawDeathHeart(t, colour);
  const Color gem = Mix(colour, kWhite, Clamp01(0.5f * seam)) * (1.2f + 1.2f * seam);
  for (const auto& ref : _parts.Crystals) {
    platform::MeshRenderer* r = ref.Get();
    if (r == nullptr) continue;
    if (r->Enabled() != whole) r->SetEnabled(whole);
    SetGem(r, gem, 0.9f, -1);
  }
  // Comes before DrawShards so the new shards are drawn in the frame that throws them; the flag
  // keeps later frames from throwing more.
  if (!whole && !_burst) Burst();
  DrawShards();
}

void WardenView::DrawDeathBlasts(float t) {
  const std::size_t count = Blasts.size();
  // A loop, so one long frame fires every blast that has fallen due. An entry waits for those
  // before it, so BlastTimes must rise and be at least as long as Blasts.
  while (_blasts < static_cast<int>(count) && t >= BlastTimes[static_cast<std::size_t>(_blasts)]) {
    const platform::Vector4 b = Blasts[static_cast<std::size_t>(_blasts)];
    const float k = 1.0f - 0.2f * WardenLook::Kneel(t);
    const Vector3 at = Transform().Position() + Vector3(b.x, b.y + 0.4f, b.z - 2.2f) * k;
    platform::Transform* parent = _shapes.Get() != nullptr ? &_shapes->Transform() : &Transform();
    static const std::string noSmoke;
    WardenBlast::Explode(parent, Glow(), _fx != nullptr ? _fx->SlamDust : noSmoke, at, b.w);
    ++_blasts;
    if (_onImpact) _onImpact(_deadSim, FeedbackRules::ShakeTier::Medium, 0.0f);
  }
}

void WardenView::DrawDeathCores(float t, float time) {
  const float orbit = WardenLook::OrbitAngle(time);
  const float kneel = WardenLook::Kneel(t);
  platform::Transform& self = Transform();
  const std::size_t n = std::min<std::size_t>(_parts.Cores.size(), 3);
  for (std::size_t k = 0; k < n; ++k) {
    platform::MeshRenderer* core = _parts.Cores[k].Get();
    if (core == nullptr) continue;
    const int i = static_cast<int>(k);
    // Sits ahead of the pop test so that the halo is zeroed even once its core has gone.
    if (k < _halos.size()) Halo(i, Vector3(0.0f), 0.0f, Color(0.0f));
    // The cores pop one after another at about 0.67, 1.33 and 2 seconds, each vanishing over the
    // next 0.18.
    const float pop = static_cast<float>(i + 1) * 2.0f / 3.0f;
    const float d = t - pop;
    const bool on = d < 0.18f;
    if (core->Enabled() != on) core->SetEnabled(on);
    if (!on) continue;
    const float g = d > 0.0f ? d / 0.18f : 0.0f;
    const float build = Clamp01((t - (pop - 0.4f)) / 0.4f);
    platform::Transform& ct = core->Transform();
    // Sized against the holder, as the live frame sizes the cores.
    const platform::Transform* holder = ct.Parent() != nullptr ? ct.Parent() : &self;
    // The lower bound keeps a holder scaled to nothing from causing a division by zero below.
    const float s = std::max(holder->LossyScale().x, 0.0001f);
    ct.SetPosition(self.Position() + WardenLook::CoreOffset(i, orbit) * (1.0f - 0.35f * kneel));
    ct.SetRotation(platform::Euler(0.0f, 2.0f * orbit + 40.0f * static_cast<float>(i), 0.0f));
    // Before the pop g is 0 and the core has its full size; at g = 0.5 it is 0.5 * 1.4, or 0.7 of
    // it.
    ct.SetLocalScale(Vector3((1.0f - g) * CoreSize * (1.0f + 0.8f * g) / s));
    const sim::Element element = WardenLook::CoreElement(i);
    if (_litAtDeath[k])
      SetLitGem(core, Mix(WardenLook::Core(element), kWhite, Clamp01(g)) * (1.0f + 2.0f * build) *
                          CoreIntensity);
    else
      SetDarkGem(core, WardenLook::UnlitCore(element));
  }
}

void WardenView::DrawDeathHeart(float t, Color seam) {
  platform::MeshRenderer* heart = _parts.Heart.Get();
  if (heart == nullptr) return;
  const bool on = t < BurstSeconds;
  if (heart->Enabled() != on) heart->SetEnabled(on);
  if (!on) return;
  const float a = Clamp01((t - 2.0f) / 0.4f);
  // From 2 to 2.4 seconds the heart swells towards 1.55 times its size, with a shake of up to 9
  // percent that grows alongside.
  SetWorldSize(heart->Transform(),
               (1.0f + 0.09f * a * std::sin(60.0f * t)) * (1.0f + 0.55f * a) * HeartSize);
  // All three channels head for the same 5, so the seam's hue washes out to white as the heart
  // swells.
  const Color c(Mix(2.2f * seam.r, 5.0f, a), Mix(2.2f * seam.g, 5.0f, a),
                Mix(2.2f * seam.b, 5.0f, a), 2.2f - 1.2f * a);
  SetGem(heart, c, 0.95f, -1);
}

void WardenView::Burst() {
  _burst = true;
  if (_onImpact) _onImpact(_deadSim, FeedbackRules::ShakeTier::Heavy, 1.6f);
  const Vector3 floor(_deadPosition.x, 0.0f, _deadPosition.z);
  const float low = _deadPosition.y - 1.0f;
  const float high = _deadPosition.y + 3.4f;
  // Built from the enemy id alone, with a different offset for each batch, so the three batches
  // draw different values yet repeat exactly for the same Warden.
  const std::uint32_t seed = static_cast<std::uint32_t>(_enemyId) * 7919u;
  // Across the three batches, size goes up as outward speed comes down: the smallest leave at 6 to
  // 15, the biggest at 3 to 7.
  Chunks(floor, ShardSmall, 0.1f, 1.5f, low, high, 6.0f, 15.0f, 0.18f, 0.55f, 1.8f, seed + 13u, 4,
         2.5f, 8.0f, 0.0f, kTwoPi, 900.0f);
  Chunks(floor, ShardMedium, 0.1f, 1.2f, low, high, 4.5f, 11.0f, 0.6f, 1.1f, 1.8f, seed + 14u, 3,
         2.5f, 7.0f, 0.0f, kTwoPi, 700.0f);
  Chunks(floor, ShardBig, 0.1f, 0.9f, low, high, 3.0f, 7.0f, 1.2f, 2.0f, 1.8f, seed + 15u, 0, 2.0f,
         5.5f, 0.0f, kTwoPi, 380.0f);
}

void WardenView::Chunks(Vector3 floor, int count, float spreadMin, float spreadMax, float lowY,
                        float highY, float outMin, float outMax, float sizeMin, float sizeMax,
                        float life, std::uint32_t seed, int glowEvery, float upMin, float upMax,
                        float yawCentre, float yawSpan, float spin) {
  // The braces fill the fields by position, so this order must match the struct's; two swapped
  // floats would still compile.
  _shards.Add(Shapes(), {floor, count, spreadMin, spreadMax, lowY, highY, outMin, outMax, sizeMin,
                         sizeMax, life, seed, glowEvery, upMin, upMax, yawCentre, yawSpan, spin});
}

// The tint is read anew on each draw, so shards already in flight follow a change of element.
void WardenView::DrawShards() {
  if (!_shards.Empty()) _shards.Draw((ShardTint() + kWhite) * 0.5f);
}

}  // namespace presentation
