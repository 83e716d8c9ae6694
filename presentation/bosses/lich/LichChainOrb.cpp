// The Chain Lash's orb: its discs and trail, where it is drawn between
// ticks, and the frost of its leaps, hits and end.
#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "platform/assets/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/Gradient.h"
#include "presentation/bosses/lich/LichChainOrb.h"
#include "presentation/bosses/lich/LichLook.h"
#include "presentation/bosses/lich/LichViewShared.h"
#include "presentation/kit/EnemyLook.h"
#include "presentation/looks/BossTelegraphs.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/LichState.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

using namespace LichViewShared;

using platform::Vector3;
using sim::SimScalar;
using sim::Vec2;

namespace {

// Draws points in the enclosing cube until one falls inside the ball, which keeps the spread even.
// About half the tries succeed, so sixteen misses in a row are very rare, and the centre then
// serves as the result.
Vector3 InsideBall(float radius) {
  for (int i = 0; i < 16; ++i) {
    const Vector3 v(Dice().Range(-1.0f, 1.0f), Dice().Range(-1.0f, 1.0f),
                    Dice().Range(-1.0f, 1.0f));
    if (glm::dot(v, v) <= 1.0f) return v * radius;
  }
  return Vector3(0.0f);
}

// Emits one motionless particle into the trail's own system, so it shrinks and fades by the
// trail's curves. The trail is null until Build has made it, and then nothing is emitted.
void Flare(platform::ParticleSystem* trail, Vector3 at, float life, float size) {
  if (trail == nullptr) return;
  platform::EmitParams p;
  p.Position = at;
  p.Velocity = Vector3(0.0f);
  p.StartColor = platform::Color32::From(platform::Color(LichLook::OrbCore));
  p.StartLifetime = life;
  p.StartSize = size;
  trail->Emit(p, 1);
}

}  // namespace

// The tint goes into a property block on the renderer, so core and halo can share one material and
// still differ in colour.
platform::Transform* LichChainOrb::Disc(const Lent& lent, const char* name,
                                        const platform::MeshPtr& quad, platform::Color tint) {
  platform::Transform* holder = lent.Holder;
  if (holder == nullptr) return nullptr;
  platform::GameObject& object = platform::GameObject::Create(name, holder);
  auto& renderer = object.AddComponent<platform::MeshRenderer>(quad, lent.Material);
  renderer.SetCastShadows(false);
  renderer.SetReceiveShadows(false);
  platform::PropertyBlock block;
  block.SetColor("_Color", tint);
  renderer.SetPropertyBlock(std::move(block));
  return &object.Transform();
}

void LichChainOrb::Build(const Lent& lent) {
  // Hide only deactivates the discs, so the next orb wakes the same pair instead of making new
  // ones.
  if (_core.Get() != nullptr && _halo.Get() != nullptr) {
    _core->GameObject().SetActive(true);
    _halo->GameObject().SetActive(true);
    return;
  }
  platform::Transform* holder = lent.Holder;
  const platform::MaterialPtr& material = lent.Material;
  if (material == nullptr || holder == nullptr) return;
  const platform::MeshPtr quad = platform::Assets::Find<platform::Mesh>("Quad");
  _halo = Disc(lent, "ChainOrbHalo", quad, platform::Color(LichLook::OrbHalo));
  _core = Disc(lent, "ChainOrbCore", quad, platform::Color(LichLook::OrbCore));
  // The trail is checked apart from the discs, so a surviving one is kept when the discs have to
  // be made again.
  if (_trail.Get() != nullptr) return;
  platform::GameObject& object = platform::GameObject::Create(TrailName, holder);
  auto& trail = object.AddComponent<platform::ParticleSystem>();
  platform::ParticleSettings settings = trail.Settings();
  settings.Main.PlayOnAwake = true;
  // World space leaves laid particles where they were emitted even if the holder moves. Emission,
  // shape and start speed are switched off because LayTrail and Flare place every particle
  // themselves.
  settings.Main.Space = platform::SimulationSpace::World;
  settings.Main.StartSpeed = platform::MinMaxCurve{0.0f};
  settings.Main.MaxParticles = 300;
  settings.Emission.Enabled = false;
  settings.Emission.RateOverTime = platform::MinMaxCurve{0.0f};
  settings.Shape.Enabled = false;
  settings.SizeOverLifetime.Enabled = true;
  settings.SizeOverLifetime.Size =
      platform::MinMaxCurve(1.0f, platform::KeyCurve::Linear(1.0f, 0.12f));
  platform::Gradient fade;
  fade.SetKeys({{Vector3(1.0f), 0.0f},
                {Vector3(0.5f, 0.78f, 1.0f), 0.4f},
                {Vector3(0.18f, 0.42f, 1.0f), 1.0f}},
               {{1.0f, 0.0f}, {0.7f, 0.5f}, {0.0f, 1.0f}});
  settings.ColorOverLifetime.Enabled = true;
  settings.ColorOverLifetime.Color = platform::MinMaxGradient(std::move(fade));
  trail.SetSettings(settings);
  trail.SetMaterial(material);
  trail.SetCastShadows(false);
  trail.SetReceiveShadows(false);
  trail.Play(false);
  _trail = &trail;
}

// An id of 0 means there is no orb to hide, which makes repeated calls harmless. The trail object
// stays active, so particles already laid can fade out by themselves.
void LichChainOrb::Hide() {
  if (_path.Id() == 0) return;
  _path.Forget();
  if (platform::Transform* core = _core.Get()) core->GameObject().SetActive(false);
  if (platform::Transform* halo = _halo.Get()) halo->GameObject().SetActive(false);
}

void LichChainOrb::LayTrail(const Lent& lent, Vector3 at) {
  const float d = glm::distance(_trailAt, at);
  if (d > 3.0f) {
    _trailAt = at;
    return;
  }
  constexpr float Step = LichLook::OrbTrailSpacing;
  platform::ParticleSystem* trail = _trail.Get();
  // Returning without moving _trailAt lets short moves add up over several frames until one full
  // step is covered.
  if (d < Step || trail == nullptr) return;
  const Vector3 dir = (at - _trailAt) / d;
  const int n = static_cast<int>(std::floor(d / Step));
  platform::EmitParams p;
  p.Velocity = Vector3(0.0f);
  p.StartColor = platform::Color32::From(platform::Color(LichLook::ChainTrail));
  p.StartLifetime = LichLook::OrbTrailSeconds;
  for (int i = 1; i <= n; ++i) {
    p.Position = _trailAt + dir * (Step * static_cast<float>(i)) + InsideBall(0.08f);
    p.StartSize = LichLook::OrbTrailSize * Dice().Range(0.92f, 1.08f);
    trail->Emit(p, 1);
  }
  // Advances by whole steps only and leaves the remainder for the next call, which keeps the
  // spacing even at any frame rate. With a step of 0.1 and a distance of 0.37, three particles are
  // laid and 0.07 carries over.
  _trailAt += dir * (Step * static_cast<float>(n));
  if (Dice().Value() < 0.6f && lent.Puffs != nullptr) lent.Puffs->Glints(at, 1, 0.6f, 1.6f);
}

void LichChainOrb::Draw(const Lent& lent, const sim::SimWorld& world, const sim::BossState& s,
                        float alpha, float time) {
  const sim::LichState& lich = s.Lich;
  if (!lich.ChainAlive()) return Hide();
  const float now = Now();
  // When Follow returns true the orb counts as new: its growth restarts, and the trail starts at
  // its own place so that no streak runs from where the last orb was.
  if (_path.Follow(lich.ChainId, world.Tick, lich.ChainAt)) {
    _born = now;
    Build(lent);
    _trailAt = game::SimSpace::ToWorld(lich.ChainAt, LichLook::OrbHeight);
  }
  const Vec2 q = _path.Drawn(lent.Loop, lich.ChainAt, alpha);
  const float grow = Clamp01((now - _born) / 0.18f);
  // Smoothstep growth over 0.18 s: after 0.045 s grow is 0.25 and d about 0.16, after 0.09 s both
  // are 0.5.
  const float d = grow * grow * (3.0f - 2.0f * grow);
  // A nonzero end tick marks a pause. Then b swings between 0 and 1 nearly four times a second and
  // drives the circle, the ring and the disc size together; while the orb moves it stays 0.
  const bool paused = lich.ChainPauseEndTick != 0;
  const float b = paused ? 0.5f + 0.5f * std::sin(24.0f * time) : 0.0f;
  if (BossTelegraphs* guide = lent.Guide) {
    const platform::Color red(EnemyLook::TelegraphColour);
    guide->Paint(
        BossTelegraphs::Circle(q, sim::Tuning::LichChainRadius + SimScalar(1) / SimScalar(10)), red,
        0.5f * b, 0.4f * d, true);
    guide->Paint(
        BossTelegraphs::Ring(q, sim::Tuning::LichChainJumpRange, SimScalar(35) / SimScalar(100)),
        red, 0.0f, d * (0.6f + 0.4f * b), true);
  }
  // Checked only after the floor marks are painted, so these still appear when Build could not
  // make the discs for want of a holder or material.
  platform::Transform* core = _core.Get();
  if (core == nullptr) return;
  // The main camera is looked up once in this object's life. If none was found, or it is later
  // destroyed, the discs take the fixed rotation below and no new search is made.
  if (!_cameraSought) {
    _cameraSought = true;
    _camera = platform::Cameras::Main();
  }
  const platform::Camera* camera = _camera.Get();
  const platform::Quaternion facing = camera != nullptr
                                          ? camera->Transform().Rotation()
                                          : platform::AngleAxis(90.0f, platform::Axes::Right);
  const float size = d * (1.0f + 0.12f * std::sin(11.0f * time) + 0.25f * b);
  const Vector3 at = game::SimSpace::ToWorld(q, LichLook::OrbHeight);
  core->SetPosition(at);
  core->SetRotation(facing);
  core->SetLocalScale(Vector3(LichLook::OrbCoreSize * size));
  if (platform::Transform* halo = _halo.Get()) {
    halo->SetPosition(at);
    halo->SetRotation(facing);
    halo->SetLocalScale(Vector3(LichLook::OrbHaloSize * size));
  }
  // During a pause the start of the trail is moved along without laying anything, so the trail
  // resumes from the place where the orb sets off again.
  if (paused)
    _trailAt = at;
  else
    LayTrail(lent, at);
}

void LichChainOrb::Jumped(const Lent& lent, Vec2 at) {
  if (lent.Puffs == nullptr) return;
  lent.Puffs->Glints(game::SimSpace::ToWorld(at, LichLook::OrbHeight), 14, 0.3f, 3.0f);
}

// The flare does not depend on the puffs: with none lent, the hit still shows through the trail's
// system.
void LichChainOrb::Hit(const Lent& lent, Vec2 at) {
  const Vector3 p = game::SimSpace::ToWorld(at, LichLook::OrbHeight);
  if (lent.Puffs != nullptr) lent.Puffs->Glints(p, 90, 0.5f, 8.0f);
  Flare(_trail.Get(), p, LichLook::ChainHitFlareSeconds, LichLook::ChainHitFlareSize);
}

void LichChainOrb::Ended(const Lent& lent, Vec2 at) {
  const Vector3 p = game::SimSpace::ToWorld(at, LichLook::OrbHeight);
  if (lent.Puffs != nullptr) {
    lent.Puffs->Glints(p, 40, 0.6f, 5.5f);
    lent.Puffs->Mist(p, 8, 0.6f, 1.6f);
  }
  // The flare lives in the trail's system, which Hide leaves active, so it can outlast the orb's
  // discs.
  Flare(_trail.Get(), p, 0.3f, 4.8f);
}

}  // namespace presentation
