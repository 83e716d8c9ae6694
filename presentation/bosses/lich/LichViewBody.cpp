// The Lich view's body steps: the rig, the glow, the ambient particles and
// the two ground shadows; the glint and mist bursts, and the forwarders its
// parts raise spikes and measure the glide through.
#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "presentation/bosses/lich/LichView.h"
#include "presentation/bosses/lich/LichViewShared.h"
#include "presentation/kit/RandomPoints.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/LichState.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

using namespace LichViewShared;

using platform::Quaternion;
using platform::Vector3;
using sim::AiAttack;
using sim::AiStage;
using sim::SimScalar;
using sim::Vec2;
namespace T = sim::Tuning;

namespace {

// Null systems are skipped, and emission is written only when it differs from the wanted state, so
// this can be called each frame. Switching off ends emission without stopping or clearing the
// system, so particles already out can finish their lives.
void Switch(platform::ParticleSystem* system, bool on) {
  if (system == nullptr) return;
  if (system->Emission().Enabled != on) system->SetEmissionEnabled(on);
  if (on && !system->IsPlaying()) system->Play(false);
}

// The first swap takes the renderer's block into the shared one, one property is set, and the
// second swap puts it back. That keeps the other properties the renderer holds.
void Paint(platform::Renderer* renderer, platform::PropertyBlock& block, const char* name,
           platform::Color colour) {
  if (renderer == nullptr) return;
  renderer->SwapPropertyBlock(block);
  block.SetColor(name, colour);
  renderer->SwapPropertyBlock(block);
}

}  // namespace

// ----- Rig -----

namespace {

// Turns the bone by the smallest arc that carries its line to child onto direction. The extra turn
// is multiplied on the left, so it acts in world space, and child and direction must be world
// values. Lines shorter than 0.0001 units (1e-8 squared) give no usable direction and leave the
// bone alone.
void Aim(platform::Transform* bone, Vector3 child, Vector3 direction) {
  if (bone == nullptr) return;
  const Vector3 v = child - bone->Position();
  if (glm::dot(v, v) < 1e-8f || glm::dot(direction, direction) < 1e-8f) return;
  const Vector3 d = Normalised(direction);
  bone->SetRotation(platform::FromToRotation(v, d) * bone->Rotation());
}

}  // namespace

// Both bones go back to rest before aiming, so the result depends on this frame's directions and
// not on the last pose. The upper bone is aimed first because that moves the forearm and hand,
// whose positions are then read afresh for the second aim. Without a hand bone the forearm stays
// at rest.
void LichView::Arm(int upper, int fore, int hand, Vector3 upperDir, Vector3 foreDir) {
  platform::Transform* u = Bone(upper);
  platform::Transform* f = Bone(fore);
  if (u == nullptr || f == nullptr) return;
  u->SetLocalRotation(_rest[static_cast<std::size_t>(upper)]);
  f->SetLocalRotation(_rest[static_cast<std::size_t>(fore)]);
  Aim(u, f->Position(), upperDir);
  if (platform::Transform* h = Bone(hand)) Aim(f, h->Position(), foreDir);
}

void LichView::PoseRig(const LichLook::Pose& pose) {
  platform::Transform* chest = Bone(1);
  if (chest == nullptr) return;
  // The pose gives arm directions in body space and R takes them to world space, so the body must
  // already be facing its way for the frame.
  const Quaternion R = Transform().Rotation();
  const Vector3 right = R * platform::Axes::Right;
  // The tilts below multiply onto the current rotation, so they must start from rest or the lean
  // would pile up frame after frame. Spine and chest share the lean: a Lean of 10 gives 4 to the
  // spine and 6 to the chest.
  for (int i = 0; i < 3; ++i)
    if (platform::Transform* b = Bone(i)) b->SetLocalRotation(_rest[static_cast<std::size_t>(i)]);
  if (platform::Transform* spine = Bone(0))
    spine->SetRotation(platform::AngleAxis(0.4f * pose.Lean, right) * spine->Rotation());
  chest->SetRotation(platform::AngleAxis(0.6f * pose.Lean, right) * chest->Rotation());
  if (platform::Transform* head = Bone(2))
    head->SetRotation(platform::AngleAxis(pose.HeadTilt, right) * head->Rotation());
  // The numbers index BoneNames: 4, 6, 8 are the right arm and 3, 5, 7 the left. The arms come
  // after the trunk because they are aimed from where the tilted trunk has put them.
  Arm(4, 6, 8, R * pose.RightUpper, R * pose.RightFore);
  Arm(3, 5, 7, R * pose.LeftUpper, R * pose.LeftFore);
  if (platform::Transform* robe = _parts.Robe.Get())
    robe->SetLocalRotation(_robeRest * platform::Euler(-0.25f * pose.Lean, 0.0f,
                                                       2.5f * std::sin(1.7f * (Now() - _born))));
  if (platform::Transform* cape = _parts.Cape.Get())
    cape->SetLocalRotation(_capeRest * platform::Euler(-0.15f * pose.Lean, 0.0f, 0.0f));
}

// ----- Glow -----

void LichView::Glow(float frost, float shown, float time) {
  const float now = Now();
  const float flare = FeedbackRules::BossFlare(now - _hitAt, 0.18f, 1.0f);
  // Falls in a straight line from 1 to 0 over the 0.35 seconds after _pulseAt: 0.07 seconds in, it
  // is 0.8.
  const float pulse = Clamp01(1.0f - (now - _pulseAt) / 0.35f);
  const float eye = (1.1f + 0.25f * std::sin(3.1f * time) + 0.6f * pulse) * shown *
                    (0.4f + 0.6f * Clamp01(frost));
  const platform::Color eyeColour(LichLook::EyeGlow.r * eye, LichLook::EyeGlow.g * eye,
                                  LichLook::EyeGlow.b * eye, LichLook::EyeGlow.a * eye);
  for (const auto& r : _parts.Eyes) Paint(r.Get(), _block, "_EmissionColor", eyeColour);
  const float f = frost * shown;
  const float c = 0.6f + 0.5f * f + pulse;
  for (const auto& r : _parts.Skin)
    Paint(r.Get(), _block, "_EmissionColor", platform::Color(0.7f * c, c, 1.4f * c, 1.0f));
  // Below an f of 1 the first term is negative, and the clamp keeps the flash from going under
  // zero. With f at 2, no flare and a full pulse it is 0.08 + 0.5 = 0.58.
  const float flash = Clamp01(0.08f * (f - 1.0f) + 0.5f * flare + 0.5f * pulse);
  for (const auto& ref : _parts.Ice)
    if (platform::Renderer* r = ref.Get()) {
      r->SwapPropertyBlock(_block);
      _block.SetFloat("_Flash", flash);
      r->SwapPropertyBlock(_block);
    }
  if (platform::Light* light = _parts.Light.Get()) {
    const bool on = shown > 0.05f;
    if (light->Enabled() != on) light->SetEnabled(on);
    light->SetIntensity((1.6f + 0.9f * f + 2.5f * pulse) * shown);
  }
  if (_parts.GlowCards.empty()) return;
  const platform::Camera* camera = platform::Cameras::Main();
  // The cards are turned to match the camera; with no main camera they take a fixed downward tilt.
  const Quaternion facing =
      camera != nullptr ? camera->Transform().Rotation() : platform::Euler(55.0f, 0.0f, 0.0f);
  for (std::size_t i = 0; i < _parts.GlowCards.size(); ++i) {
    platform::Renderer* card = _parts.GlowCards[i].Get();
    if (card == nullptr) continue;
    const float k = i < _parts.GlowKinds.size() ? _parts.GlowKinds[i] : 1.0f;
    // Kinds are stored as floats, so they are told apart at the half steps: 0 follows the eyes, 1
    // and 2 follow the frost, and anything higher takes the last case.
    float l = k < 0.5f   ? 0.8f * eye
              : k < 1.5f ? 0.45f + 0.35f * f
              : k < 2.5f ? 0.25f + 0.45f * f
                         : 0.5f + 0.25f * f;
    l *= shown;
    const bool on = l > 0.01f && card->GameObject().ActiveInHierarchy();
    if (card->Enabled() != on) card->SetEnabled(on);
    if (!on) continue;
    card->Transform().SetRotation(facing);
    platform::Color colour =
        i < _parts.GlowColours.size() ? _parts.GlowColours[i] : platform::Color(1.0f);
    colour.a *= Clamp01(l);
    Paint(card, _block, "_Color", colour);
  }
}

// ----- Particles and shadows -----

void LichView::Particles(float shown, float frost, bool inRift) {
  const bool on = shown > 0.3f;
  Switch(_parts.Mist.Get(), on && !inRift);
  Switch(_parts.Motes.Get(), on);
  // Negative frost counts as none, so the rate never drops under 10; a frost of 1.5 gives 34.
  const float rate = 10.0f + 16.0f * std::max(frost, 0.0f);
  for (const auto& ref : _parts.HandFrost) {
    platform::ParticleSystem* system = ref.Get();
    Switch(system, on);
    // Setting the rate rebuilds the emission; a small drift is not worth it.
    if (system != nullptr && on &&
        std::abs(system->Emission().RateOverTime.Evaluate(0.0f, 0.0f) - rate) > 0.5f)
      system->SetRateOverTime(platform::MinMaxCurve{rate});
  }
}

void LichView::DrawShadow(Vec2 centre, const sim::EnemyState& body, float shown) {
  if (_tele == nullptr) return;
  _tele->Shadow(0, BossTelegraphs::Circle(centre, body.Radius * SimScalar::FromRaw(0x166666666)),
                0.22f * shown);
  _tele->Shadow(1, BossTelegraphs::Circle(centre, body.Radius * SimScalar::FromRaw(0xCCCCCCCD)),
                0.24f * shown);
}

// ----- Forwarders to the parts, and the puffs -----

void LichView::AddSpike(Vec2 at, float height, Vector3 lean, float life, bool shadows, bool rooted,
                        float rise, float width, float flash) {
  _graveSpikes.Add(at, height, lean, life, shadows, rooted, rise, width, flash);
}

void LichView::MeasureGlide(const sim::BossState& state, sim::StateId stateId, Vec2 centre,
                            float dt) {
  _glide.Measure(state, stateId, centre, dt);
}

void LichView::Wake(const sim::BossState& state, Vec2 centre, float shown, bool inRift) {
  _glide.Wake(*this, _parts.Burst.Get(), state, centre, shown, inRift);
}

void LichView::Glints(Vector3 at, int count, float radius, float speed) {
  platform::ParticleSystem* system = _parts.Glints.Get();
  if (system == nullptr) return;
  platform::EmitParams p;
  for (int i = 0; i < count; ++i) {
    const Vector3 u = InsideUnitSphere();
    p.Position = at + u * radius;
    p.Velocity = Normalised(u) * speed * Dice().Range(0.4f, 1.0f) + platform::Axes::Up * 0.6f;
    system->Emit(p, 1);
  }
}

// Plays through the Burst system, not the steady Mist one that Particles switches. Taking the
// height as an absolute value folds the sphere into a dome, so no puff starts below the given
// point. Upward speed runs from 0.2 of speed at the rim to 0.7 at the top.
void LichView::Mist(Vector3 at, int count, float radius, float speed) {
  platform::ParticleSystem* system = _parts.Burst.Get();
  if (system == nullptr) return;
  platform::EmitParams p;
  for (int i = 0; i < count; ++i) {
    const Vector3 u = InsideUnitSphere();
    const float a = std::abs(u.y);
    p.Position = at + Vector3(u.x * radius, a * radius, u.z * radius);
    p.Velocity = Vector3(u.x * speed, (0.5f * a + 0.2f) * speed, u.z * speed);
    system->Emit(p, 1);
  }
}

}  // namespace presentation
