// The Warden's death: kneel, blasts, popping cores, the heart's swell and
// the burst into shards, thrown by the view's shards part, which the
// slam's chunks share.
#include "presentation/bosses/warden/WardenDeath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "game/world/SimSpace.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "presentation/bosses/staging/WardenLook.h"
#include "presentation/bosses/warden/WardenBlast.h"
#include "presentation/bosses/warden/WardenView.h"

namespace presentation {

namespace {

using platform::Color;
using platform::Vector3;

constexpr float kTwoPi = 6.2831853f;
constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
float Ease(float x) {
  x = Clamp01(x);
  return x * x * (3.0f - 2.0f * x);
}
float Mix(float a, float b, float t) { return a + (b - a) * t; }
Color Mix(Color a, Color b, float t) { return a + (b - a) * t; }

}  // namespace

// Only the first call takes effect; a later one returns false before touching the stored time and
// place. The position kept here stays fixed, and Draw works every pose out from it instead of from
// the moving transform, so the drop and tremble never add up from frame to frame.
bool WardenDeath::Start(WardenView& view, platform::Quaternion modelRest,
                        const ImpactCallback& onImpact, const std::string& smoke) {
  if (_dead) return false;
  _view = &view;
  _modelRest = modelRest;
  _onImpact = &onImpact;
  _smoke = &smoke;
  _dead = true;
  _at = platform::Time::ScaledTime();
  _position = view.Transform().Position();
  _sim = game::SimSpace::ToSim(_position);
  return true;
}

// Does nothing until Start has set the view. The pose is worked out anew from the scaled seconds
// since death; only the blast count and the burst flag carry over between frames. The body must be
// placed before the blasts and cores are drawn, since both read its current position.
void WardenDeath::Draw(float time) {
  if (_view == nullptr) return;
  WardenView& view = *_view;
  const WardenBody::Parts& parts = view.Body();
  const float t = platform::Time::ScaledTime() - _at;
  const float kneel = WardenLook::Kneel(t);
  platform::Transform& self = _view->Transform();
  // Any height at death eases down to the floor over 0.7 s while the kneel sinks the body up to a
  // further 1.2 per unit. From height 2, at 0.35 s, Ease(0.5) is 0.5, so y is 1.0 less the kneel's
  // share.
  Vector3 at(_position.x, _position.y * (1.0f - Ease(t / 0.7f)) - 1.2f * kneel, _position.z);
  // A tremble between landing and burst, growing to 0.03 over 0.6 s: at 1.0 s it is 0.015. The
  // unequal rates on x and z keep it from swinging along one line.
  if (t > 0.7f && t < BurstSeconds) {
    const float a = 0.03f * Clamp01((t - 0.7f) / 0.6f);
    at.x += a * std::sin(41.0f * t);
    at.z += a * std::cos(37.0f * t);
  }
  self.SetPosition(at);
  if (platform::Transform* model = parts.Model.Get())
    model->SetLocalRotation(platform::AngleAxis(16.0f * kneel, platform::Axes::Right) * _modelRest);
  // Full at 2.3 s, just before the burst at 2.4 s.
  const float seam = Ease(t / 2.3f);
  const Color colour = Mix(view.ShardTint(), WardenLook::NovaWhiteGold, Clamp01(0.75f * seam));
  const bool whole = t < BurstSeconds;
  const float strength = whole ? 1.4f + Clamp01(seam) : 0.0f;
  // Runs from 0 at the burst to 1 at 2.8 s. At 2.6 s it is 0.5, giving a dissolve of 0.53.
  const float gone = Clamp01((t - BurstSeconds) / 0.4f);
  const float dissolve = whole ? 0.0f : 1.06f * gone;
  const Color rim = Mix(Color(0.5f, 0.62f, 1.0f, 1.0f), colour, 0.6f);
  const Color none(0.0f);
  view.Look().PaintBodies(colour, strength, 1.6f, rim, dissolve, _position.y, 1.0f, 1, none, none,
                          none, 0.0f);
  if (!whole) view.Look().FadeHulls(0.0f);
  // Bodies and plates stay enabled while the dissolve runs and are switched off only once it is
  // complete; the crystals below go at the burst itself.
  for (const auto* list : {&parts.Bodies, &parts.Plates})
    for (const auto& ref : *list)
      if (platform::MeshRenderer* r = ref.Get(); r != nullptr && r->Enabled() != (gone < 1.0f))
        r->SetEnabled(gone < 1.0f);
  DrawBlasts(t);
  DrawCores(t, time);
  DrawHeart(t, colour);
  const Color gem = Mix(colour, kWhite, Clamp01(0.5f * seam)) * (1.2f + 1.2f * seam);
  for (const auto& ref : parts.Crystals) {
    platform::MeshRenderer* r = ref.Get();
    if (r == nullptr) continue;
    if (r->Enabled() != whole) r->SetEnabled(whole);
    view.Look().SetGem(r, gem, 0.9f, -1);
  }
  // The flag lets the burst happen once, and it comes before DrawShards so that new shards are
  // drawn in the same frame.
  if (!whole && !_burst) Burst();
  view.DrawShards();
}

void WardenDeath::DrawBlasts(float t) {
  const std::size_t count = Blasts.size();
  // A loop, not a single test, so a long frame still fires every blast that fell due: a jump from
  // 0.2 s to 1.1 s sets off three. This relies on BlastTimes rising and being as long as Blasts.
  while (_blasts < static_cast<int>(count) && t >= BlastTimes[static_cast<std::size_t>(_blasts)]) {
    const platform::Vector4 b = Blasts[static_cast<std::size_t>(_blasts)];
    // Offsets shrink with the kneel so blasts stay on the lowered body. At a kneel of 1 the last
    // one, (0, 3.7, 0), becomes (0, 4.1, -2.2) times 0.8, or (0, 3.28, -1.76).
    const float k = 1.0f - 0.2f * WardenLook::Kneel(t);
    const Vector3 at = _view->Transform().Position() + Vector3(b.x, b.y + 0.4f, b.z - 2.2f) * k;
    platform::Transform* shapes = _view->Shapes();
    WardenBlast::Explode(shapes != nullptr ? shapes : &_view->Transform(), _view->Glow(), *_smoke,
                         at, b.w);
    ++_blasts;
    Impact(FeedbackRules::ShakeTier::Medium, 0.0f);
  }
}

void WardenDeath::DrawCores(float t, float time) {
  const float orbit = WardenLook::OrbitAngle(time);
  const float kneel = WardenLook::Kneel(t);
  WardenView& view = *_view;
  const WardenBody::Parts& parts = view.Body();
  platform::Transform& self = view.Transform();
  // Capped at three, the size of _lit, which is indexed below.
  const std::size_t n = std::min<std::size_t>(parts.Cores.size(), 3);
  for (std::size_t k = 0; k < n; ++k) {
    platform::MeshRenderer* core = parts.Cores[k].Get();
    if (core == nullptr) continue;
    const int i = static_cast<int>(k);
    if (k < view.Halos().size()) view.Look().Halo(i, Vector3(0.0f), 0.0f, Color(0.0f));
    // Cores pop at about 0.67, 1.33 and 2.0 s, each staying enabled 0.18 s longer for its flare.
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
    const float s = std::max(holder->LossyScale().x, 0.0001f);
    ct.SetPosition(self.Position() + WardenLook::CoreOffset(i, orbit) * (1.0f - 0.35f * kneel));
    ct.SetRotation(platform::Euler(0.0f, 2.0f * orbit + 40.0f * static_cast<float>(i), 0.0f));
    // The shrink outweighs the swell: halfway through the pop the size is 0.5 times 1.4, or 0.7 of
    // full. Dividing by the holder's scale keeps the world size, and the floor on s prevents a
    // division by zero.
    ct.SetLocalScale(Vector3((1.0f - g) * WardenBodyLook::CoreSize * (1.0f + 0.8f * g) / s));
    const sim::Element element = WardenLook::CoreElement(i);
    if (_lit[k])
      view.Look().SetLitGem(core, Mix(WardenLook::Core(element), kWhite, Clamp01(g)) *
                                      (1.0f + 2.0f * build) * WardenBodyLook::CoreIntensity);
    else
      view.Look().SetDarkGem(core, WardenLook::UnlitCore(element));
  }
}

// For the last 0.4 s before the burst the heart swells to 1.55 times its size, throbs by up to 9
// percent and whitens. Both size terms are scaled by the same ramp, so the throb starts without a
// jump.
void WardenDeath::DrawHeart(float t, Color seam) {
  platform::MeshRenderer* heart = _view->Body().Heart.Get();
  if (heart == nullptr) return;
  const bool on = t < BurstSeconds;
  if (heart->Enabled() != on) heart->SetEnabled(on);
  if (!on) return;
  const float a = Clamp01((t - 2.0f) / 0.4f);
  WardenBodyLook::SetWorldSize(
      heart->Transform(),
      (1.0f + 0.09f * a * std::sin(60.0f * t)) * (1.0f + 0.55f * a) * WardenBodyLook::HeartSize);
  const Color c(Mix(2.2f * seam.r, 5.0f, a), Mix(2.2f * seam.g, 5.0f, a),
                Mix(2.2f * seam.b, 5.0f, a), 2.2f - 1.2f * a);
  _view->Look().SetGem(heart, c, 0.95f, -1);
}

void WardenDeath::Burst() {
  _burst = true;
  Impact(FeedbackRules::ShakeTier::Heavy, 1.6f);
  const Vector3 floor(_position.x, 0.0f, _position.z);
  // Heights are taken from where the body stood at death, not from its sunken pose.
  const float low = _position.y - 1.0f;
  const float high = _position.y + 3.4f;
  // Each shard size adds its own offset to a seed made from the enemy's id, so the three batches
  // don't share one. Unsigned arithmetic lets the product wrap harmlessly.
  const std::uint32_t seed = static_cast<std::uint32_t>(_view->EnemyId()) * 7919u;
  _view->Chunks(floor, ShardSmall, 0.1f, 1.5f, low, high, 6.0f, 15.0f, 0.18f, 0.55f, 1.8f,
                seed + 13u, 4, 2.5f, 8.0f, 0.0f, kTwoPi, 900.0f);
  _view->Chunks(floor, ShardMedium, 0.1f, 1.2f, low, high, 4.5f, 11.0f, 0.6f, 1.1f, 1.8f,
                seed + 14u, 3, 2.5f, 7.0f, 0.0f, kTwoPi, 700.0f);
  _view->Chunks(floor, ShardBig, 0.1f, 0.9f, low, high, 3.0f, 7.0f, 1.2f, 2.0f, 1.8f, seed + 15u, 0,
                2.0f, 5.5f, 0.0f, kTwoPi, 380.0f);
}

void WardenDeath::Impact(FeedbackRules::ShakeTier tier, float seconds) const {
  // The callback is tested at each call, since its owner may have emptied it after Start. The
  // place reported is where the death began.
  if (*_onImpact) (*_onImpact)(_sim, tier, seconds);
}

}  // namespace presentation
