/*
 * Builds a floor rift from four clones of the footprint quad and repaints them on every Draw from
 * a centre, an opening fraction, a clock and a flare. Opening turns an AI stage and the seconds
 * spent in it into that fraction and flare, with Close doing the closing stage. The intro rift
 * runs on its own clock instead: BeginIntro starts it, and OnAfterFrame draws it until it has
 * closed and then destroys it. The static _intro points to an intro rift that TakeIntro has not
 * yet claimed.
 */
#include "presentation/bosses/staging/WardenRift.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/world/SimSpace.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "presentation/bosses/staging/WardenLook.h"
#include "presentation/looks/DangerLook.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/tuning/TuningBossStaging.h"

namespace presentation {

namespace {

using platform::Color;
using platform::Vector3;

float Clamp01(float x) noexcept { return std::clamp(x, 0.0f, 1.0f); }
Color Times(Color c, float f) noexcept { return Color(c.r * f, c.g * f, c.b * f, c.a * f); }

constexpr float Infinity = std::numeric_limits<float>::infinity();

// Writes the shared properties, zeros included, because one block serves discs and arcs in turn
// and must not carry these values over from the part before.
void Common(platform::PropertyBlock& b, Color colour, float size, float shape, float arcCos,
            float corner) {
  const platform::Vector4 zero(0.0f);
  b.SetColor("_Color", colour);
  b.SetVector("_Size", platform::Vector4(size, size, 0.0f, 0.0f));
  b.SetFloat("_Progress", 0.0f);
  b.SetFloat("_Bead", -1.0f);
  b.SetFloat("_Shape", shape);
  b.SetFloat("_ArcCos", arcCos);
  b.SetFloat("_Corner", corner);
  b.SetFloat("_FillMode", 0.0f);
  b.SetVector("_Radii", zero);
  b.SetVector("_CapsuleA", zero);
  b.SetVector("_CapsuleB", zero);
  b.SetVector("_CapsuleC", zero);
  b.SetFloat("_Stripe", 0.0f);
}

}  // namespace

namespace GroundWell {

// Returns null when the clone has no MeshRenderer, which is why Draw tests each part.
platform::MeshRenderer* Part(const platform::MeshRenderer& footprint, platform::Transform& parent,
                             const char* name, const platform::MaterialPtr& material) {
  platform::GameObject& copy = platform::Assets::Instantiate(footprint.GameObject(), &parent);
  copy.SetName(name);
  copy.SetActive(true);
  copy.Transform().SetLocalPosition(Vector3(0.0f));
  copy.Transform().SetLocalRotation(footprint.Transform().LocalRotation());
  auto* renderer = copy.GetComponent<platform::MeshRenderer>();
  if (renderer == nullptr) return nullptr;
  renderer->SetMaterial(material);
  renderer->SetEnabled(true);
  renderer->SetCastShadows(false);
  renderer->SetReceiveShadows(false);
  return renderer;
}

void Disc(platform::MeshRenderer& part, platform::PropertyBlock& block, float radius, Color colour,
          float which, float body, float level, float flash) {
  part.Transform().SetLocalScale(Vector3(2.0f * radius, 2.0f * radius, 1.0f));
  part.Transform().SetLocalRotation(platform::Euler(90.0f, 0.0f, 0.0f));
  part.SwapPropertyBlock(block);
  Common(block, colour, 2.0f * radius, DangerLook::ShapeCapsule, 0.0f, 0.0f);
  block.SetFloat("_Flash", flash);
  block.SetFloat("_Part", which);
  block.SetFloat("_Body", body);
  block.SetFloat("_BodyLevel", level);
  block.SetFloat("_Fill", 0.0f);
  block.SetFloat("_Ring", 0.3f);
  block.SetFloat("_RimLevel", level);
  part.SwapPropertyBlock(block);
}

void Arc(platform::MeshRenderer& part, platform::PropertyBlock& block, float radius,
         float thickness, float gapDegrees, float yaw, Color colour, float body) {
  // The radius runs to the middle of the band, so the quad reaches half a thickness further:
  // radius 0.72 and thickness 0.14 give a side of 1.58.
  const float d = 2.0f * (radius + thickness / 2.0f);
  part.Transform().SetLocalScale(Vector3(d, d, 1.0f));
  part.Transform().SetLocalRotation(platform::AngleAxis(yaw, platform::Axes::Up) *
                                    platform::Euler(90.0f, 0.0f, 0.0f));
  part.SwapPropertyBlock(block);
  // The angle is halved and turned into radians first: 140 degrees gives cos 70, about 0.34.
  Common(block, colour, d, DangerLook::ShapeRing, std::cos(gapDegrees * 0.5f * 0.0174532925f),
         thickness);
  block.SetFloat("_Flash", 0.0f);
  block.SetFloat("_Part", DangerLook::PartFill);
  block.SetFloat("_Body", body);
  block.SetFloat("_BodyLevel", 1.0f);
  block.SetFloat("_Fill", 0.0f);
  part.SwapPropertyBlock(block);
}

}  // namespace GroundWell

WardenRift* WardenRift::_intro = nullptr;

WardenRift& WardenRift::Create(const platform::MeshRenderer& footprint, platform::Transform* parent,
                               const char* name) {
  platform::GameObject& object = platform::GameObject::Create(name, parent);
  auto& rift = object.AddComponent<WardenRift>();
  rift._closeAt = Infinity;
  const platform::MaterialPtr material = footprint.SharedMaterial();
  const platform::MaterialPtr over = DangerLook::Queued(material, DangerLook::RimQueue);
  rift._well = GroundWell::Part(footprint, object.Transform(), "Well", material);
  rift._arcA = GroundWell::Part(footprint, object.Transform(), "SwirlA", over);
  rift._arcB = GroundWell::Part(footprint, object.Transform(), "SwirlB", over);
  rift._rim = GroundWell::Part(footprint, object.Transform(), "Rim", over);
  // An opening of zero disables the renderers, so the new rift starts hidden.
  rift.Draw(sim::Vec2{}, 0.0f, 0.0f, 0.0f);
  return rift;
}

void WardenRift::Draw(sim::Vec2 centre, float open, float time, float flare) {
  const bool visible = open > 0.002f;
  for (const auto* part : {&_well, &_rim, &_arcA, &_arcB})
    if (platform::MeshRenderer* r = part->Get()) r->SetEnabled(visible);
  if (!visible) return;
  Transform().SetPosition(game::SimSpace::ToWorld(centre, 0.04f + Lift));
  Transform().SetRotation(platform::IdentityRotation);
  const float r = open * Radius * (1.0f + 0.03f * std::sin(5.3f * time));
  const float gain = 1.0f + 0.4f * flare;
  if (platform::MeshRenderer* p = _well.Get())
    GroundWell::Disc(*p, _block, r, Times(WardenLook::RiftTone, WellGlow), DangerLook::PartFill,
                     WellBody, WellLevel, 0.0f);
  if (platform::MeshRenderer* p = _rim.Get()) {
    // The two sines multiply to an uneven flicker between 0.7 and 1. Without flare the level stays
    // within 1.4 to 2; a flare of 2.5 lifts that to 4.9 to 7.
    const float level =
        (flare + 1.0f) * 2.0f * (0.85f + 0.15f * std::sin(17.0f * time) * std::sin(6.1f * time));
    GroundWell::Disc(*p, _block, r, Times(WardenLook::RiftTone, RimGlow), DangerLook::PartRim, 0.0f,
                     level, 0.35f + 0.25f * Clamp01(flare));
  }
  // The swirl bands cover 0.65 to 0.79 and 0.36 to 0.48 of the radius, so they never overlap, and
  // their time factors have opposite signs.
  if (platform::MeshRenderer* p = _arcA.Get())
    GroundWell::Arc(*p, _block, 0.72f * r, 0.14f * r, 140.0f, 160.0f * time,
                    Times(WardenLook::RiftTone, WellGlow * gain), 0.85f);
  if (platform::MeshRenderer* p = _arcB.Get())
    GroundWell::Arc(*p, _block, 0.42f * r, 0.12f * r, 170.0f, 90.0f - 230.0f * time,
                    Times(WardenLook::RiftGlow, gain), 0.85f);
}

void WardenRift::BeginIntro(const platform::MeshRenderer* footprint, sim::Vec2 at,
                            float swellSeconds) {
  if (swellSeconds < 0.5f || footprint == nullptr) return;
  if (_intro != nullptr) {
    WardenRift* old = _intro;
    _intro = nullptr;
    platform::Destroy(old->GameObject());
  }
  WardenRift& rift = Create(*footprint, nullptr, "WardenIntroRift");
  const float now = platform::Time::ScaledTime();
  rift._centre = at;
  rift._selfDriven = true;
  rift._born = now;
  rift._swellSeconds = swellSeconds;
  // An unclaimed rift starts closing 3 s after its swell ends: begun at 10 s with a 2 s swell, it
  // closes from 15 s and is gone after about 15.45 s.
  rift._closeAt = now + swellSeconds + IntroGiveUpSeconds;
  _intro = &rift;
}

// The pointer is cleared before the distance test, so a rift can be claimed only once. One that
// lies too far away keeps drawing itself and closes at its give-up time.
bool WardenRift::TakeIntro(sim::Vec2 at, float emergeSeconds) {
  WardenRift* rift = _intro;
  _intro = nullptr;
  if (rift == nullptr) return false;
  if (sim::Vec2::Distance(rift->_centre, at) > sim::SimScalar(62) / sim::SimScalar(10))
    return false;
  rift->_closeAt = platform::Time::ScaledTime() + emergeSeconds;
  return true;
}

// Smoothstep with clamped input, flat at both ends; 0.25 gives about 0.156.
float WardenRift::Ease(float t) noexcept {
  const float x = Clamp01(t);
  return x * x * (3.0f - 2.0f * x);
}

// A bell-shaped bump centred on the break, so negative times are valid too: 1.12 at 0 s, about
// 1.04 a quarter second to either side and almost 1 beyond half a second.
float WardenRift::Breaking(float fromBreak) noexcept {
  const float k = 4.0f * fromBreak;
  return 1.0f + 0.12f * std::exp(-k * k);
}

// The opening swells to 1.08 over the first quarter, then shrinks until 0.9 of the time while the
// flare climbs from 1 towards 2.5. Halfway through the shrink b is 0.5, the opening 0.81 and the
// flare 1.375.
float WardenRift::Close(float since, float& flare) {
  const float t = Clamp01(since / sim::ToSingle(sim::Tuning::BossRiftCloseSeconds));
  const float a = Clamp01(t / CloseSwellShare);
  const float b = Clamp01((t - CloseSwellShare) / (CloseShutShare - CloseSwellShare));
  const float c = Ease(a);
  if (t >= CloseShutShare) {
    flare = 0.0f;
    return 0.0f;
  }
  flare = c * (1.0f + 1.5f * b * b);
  return (1.0f + 0.08f * c) * (1.0f - b * b);
}

float WardenRift::Opening(sim::AiStage stage, float since, float& flare) {
  flare = 0.0f;
  switch (stage) {
    case sim::AiStage::RiftClosing:
      return Close(since, flare);
    case sim::AiStage::Emerging:
      return Breaking(since);
    // Stays shut until the gate time has passed. The bump peaks when since reaches
    // BossRiftOpeningSeconds, at the same 1.12 with which Emerging starts, so a fully eased rift
    // can change stage there without a jump.
    case sim::AiStage::RiftOpening: {
      const float gate = sim::ToSingle(sim::Tuning::BossGateSeconds);
      if (since < gate) return 0.0f;
      return Ease((since - gate) / sim::ToSingle(sim::Tuning::BossRiftOpenSeconds)) *
             Breaking(since - sim::ToSingle(sim::Tuning::BossRiftOpeningSeconds));
    }
    default:
      return 0.0f;
  }
}

float WardenRift::ShutSeconds() {
  static const float seconds =
      sim::ToSingle(sim::Tuning::BossRiftCloseSeconds * sim::FromSingle(CloseShutShare));
  return seconds;
}

void WardenRift::OnAfterFrame() {
  if (!_selfDriven) return;
  const float now = platform::Time::ScaledTime();
  const float t = now - _born;
  // BeginIntro refuses swells under half a second, so the divisor is never zero.
  float s = Ease(t / _swellSeconds);
  if (now > _closeAt) {
    const float u = (now - _closeAt) / CloseSeconds;
    if (u >= 1.0f) {
      if (_intro == this) _intro = nullptr;
      _selfDriven = false;
      platform::Destroy(GameObject());
      return;
    }
    // The close multiplies the swell, so a rift claimed early shrinks from the size it has
    // reached. Halfway through the 0.45 s the factor is 0.75.
    s *= 1.0f - u * u;
  }
  Draw(_centre, s * Breaking(t - _swellSeconds), t, 0.0f);
}

void WardenRift::OnDestroy() {
  // A newer intro may already have taken the pointer, so a rift clears it only when it is its own.
  if (_intro == this) _intro = nullptr;
}

}  // namespace presentation
