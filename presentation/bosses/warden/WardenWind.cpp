/*
 * Blows a wind of hand-emitted particles across a disc, measured along and across the wind
 * direction that Begin sets. Each Draw moves the gust fronts, then emits streaks, dust and
 * chevrons, carrying the fractions of a particle over to the next frame. Lifetimes are cut to the
 * distance left downwind, so particles die out around the disc's edge. Draw does nothing until
 * Begin has run; End shortens what is in the air, while Clear removes it at once. Without a glow
 * material _streaks stays empty, and both Begin and Draw return early.
 */
#include "presentation/bosses/warden/WardenWind.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>

#include <glm/geometric.hpp>

#include "game/world/SimSpace.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/render/Gradient.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/tuning/BossLadder.h"
#include "sim/core/tuning/TuningBossStaging.h"

namespace presentation {

namespace {

using platform::Color;
using platform::Vector2;
using platform::Vector3;

constexpr float kPi = 3.14159265358979f;

platform::Random& Dice() { return platform::Random::Global(); }
float U(float a, float b) { return Dice().Range(a, b); }
float Clamp01(float x) noexcept { return std::clamp(x, 0.0f, 1.0f); }
float WindSpeed() { return sim::ToSingle(sim::Tuning::NovaWindSpeed); }
// The longest wind-up base plus the ultimate window, with a second to spare. Draw stops the wind
// by itself past this age if End was not called.
float LongestSeconds() {
  return sim::ToSingle(sim::BossLadder::UltimateWindUpBase + sim::Tuning::UltimateWindowSeconds) +
         1.0f;
}

// The plane's y becomes the world's z. It serves for velocities too, where the height is the
// vertical speed.
Vector3 World(Vector2 at, float height) { return Vector3(at.x, height, at.y); }

}  // namespace

WardenWind::WardenWind(platform::MaterialPtr glow, platform::Transform* parent) {
  platform::GameObject& root = platform::GameObject::Create("WardenNovaWind", parent);
  // Stored before the material check, so Destroy can remove the root even when no system was
  // built.
  _root = &root;
  if (glow == nullptr) return;
  _streaks = Make("Streaks", glow, MaxStreaks, platform::ParticleRenderMode::Stretched,
                  {{0.0f, 0.0f}, {1.0f, 0.2f}, {0.85f, 0.7f}, {0.0f, 1.0f}});
  if (platform::ParticleSystem* streaks = _streaks.Get()) {
    platform::ParticleRendererModule r = streaks->Settings().Renderer;
    r.LengthScale = 3.0f;
    r.VelocityScale = 0.42f;
    streaks->SetRendererModule(r);
  }
  _dust = Make("Dust", glow, MaxDust, platform::ParticleRenderMode::Billboard,
               {{0.0f, 0.0f}, {1.0f, 0.25f}, {0.8f, 0.75f}, {0.0f, 1.0f}});
  _chevronMesh = ChevronMesh();
  _chevrons = Make("Chevrons", glow, MaxChevrons, platform::ParticleRenderMode::Mesh,
                   {{0.0f, 0.0f}, {1.0f, 0.3f}, {1.0f, 0.6f}, {0.0f, 1.0f}});
  if (platform::ParticleSystem* chevrons = _chevrons.Get()) {
    platform::ParticleRendererModule r = chevrons->Settings().Renderer;
    // The mesh has to be built before this, as the renderer settings take it from the member.
    r.Mesh = _chevronMesh;
    chevrons->SetRendererModule(r);
  }
  // Sized for the largest of the three systems, which also covers dust and chevrons when Cut reads
  // them.
  _buffer.resize(MaxStreaks);
}

// Builds a looping system that emits nothing by itself: emission and shape are off, and particles
// come only from Emit calls. World space keeps those in the air from following the root. Returns
// null when the root is gone, and callers check for that.
platform::ParticleSystem* WardenWind::Make(const char* name, const platform::MaterialPtr& glow,
                                           int max, platform::ParticleRenderMode mode,
                                           std::vector<platform::GradientAlphaKey> alpha) {
  platform::GameObject* root = _root.Get();
  if (root == nullptr) return nullptr;
  platform::GameObject& object = platform::GameObject::Create(name, &root->Transform());
  auto& system = object.AddComponent<platform::ParticleSystem>();
  system.Stop(false, platform::ParticleStopBehavior::StopEmittingAndClear);
  system.Clear(false);
  platform::ParticleSettings settings = system.Settings();
  settings.Main.Loop = true;
  settings.Main.PlayOnAwake = false;
  settings.Main.MaxParticles = max;
  settings.Main.Space = platform::SimulationSpace::World;
  settings.Main.GravityModifier = 0.0f;
  settings.Emission.Enabled = false;
  settings.Shape.Enabled = false;
  platform::Gradient fade;
  // Both colour keys are white, so only the opacity changes over a particle's life.
  fade.SetKeys({{Vector3(1.0f), 0.0f}, {Vector3(1.0f), 1.0f}}, std::move(alpha));
  settings.ColorOverLifetime.Enabled = true;
  settings.ColorOverLifetime.Color = platform::MinMaxGradient(fade);
  settings.Renderer.Mode = mode;
  system.SetSettings(settings);
  system.SetMaterial(glow);
  system.SetCastShadows(false);
  system.SetReceiveShadows(false);
  system.Play();
  return &system;
}

// Two flat arms run from a tip at x = 0.4 back to x = -0.25, z = 0.42 and -0.42, so the mesh
// points along +x, which the yaw in DrawChevrons relies on.
platform::MeshPtr WardenWind::ChevronMesh() {
  std::vector<Vector3> p;
  std::vector<Vector2> uv;
  std::vector<std::uint32_t> idx;
  constexpr float half = 0.117588334f;
  for (const float s : {1.0f, -1.0f}) {
    const float a = 0.42f * s;
    // The arm is 0.774 long (0.65 back, 0.42 sideways), and b with half is the offset of 0.14 at
    // right angles to it. For the first arm b is about -0.076, which puts its front corners at x =
    // 0.476 and 0.324.
    const float b = -0.14f * a / 0.77388626f;
    const auto base = static_cast<std::uint32_t>(p.size());
    p.insert(p.end(), {Vector3(0.4f - b, 0.0f, half), Vector3(0.4f + b, 0.0f, -half),
                       Vector3(-0.25f - b, 0.0f, a + half), Vector3(-0.25f + b, 0.0f, a - half)});
    uv.insert(uv.end(), {Vector2(0.5f, 0.0f), Vector2(0.5f, 1.0f), Vector2(0.12f, 0.0f),
                         Vector2(0.12f, 1.0f)});
    // Both arms wind the same way, so the recalculated normals point to the same side.
    idx.insert(idx.end(), {base, base + 1, base + 2, base + 2, base + 1, base + 3});
  }
  auto mesh = std::make_shared<platform::Mesh>("WardenWindChevron");
  mesh->SetPositions(std::move(p));
  mesh->SetUv0(std::move(uv));
  mesh->SetIndices(0, std::move(idx));
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  return mesh;
}

Vector3 WardenWind::Direction(float degrees) {
  const float r = degrees * kPi / 180.0f;
  // Goes through the simulation's own mapping, so 0 degrees is +x on its plane whatever the world
  // axes are.
  return game::SimSpace::ToWorld(
      sim::Vec2(sim::FromSingle(std::cos(r)), sim::FromSingle(std::sin(r))), 0.0f);
}

Vector2 WardenWind::Point(float along, float across) const noexcept {
  return _centre + _dir * along + _side * across;
}

// Solves for the distance t at which at + _dir * t meets the circle, which needs _dir to be a unit
// vector. With radius 5 and a point 3 across from the centre, b = 0 and c = 9, giving 4. Points
// outside the disc cannot produce a negative root or a negative distance.
float WardenWind::Exit(Vector2 at) const noexcept {
  const Vector2 d = at - _centre;
  const float b = glm::dot(d, _dir);
  const float c = glm::dot(d, d);
  return std::max(0.0f, std::sqrt(std::max(0.0f, b * b + _radius * _radius - c)) - b);
}

void WardenWind::Begin(sim::Vec2 centre, float radius, float degrees) {
  if (_streaks.Get() == nullptr) return;
  const sim::Vec2 dir = game::SimSpace::ToSim(Direction(degrees));
  _dir = Vector2(sim::ToSingle(dir.X), sim::ToSingle(dir.Y));
  // A quarter turn from _dir, so along and across form a right-angled frame.
  _side = Vector2(-_dir.y, _dir.x);
  _centre = Vector2(sim::ToSingle(centre.X), sim::ToSingle(centre.Y));
  _age = 0.0f;
  _looseCarry = _dustCarry = _chevronCarry = 0.0f;
  _blowing = true;
  // At least 1, so taking Margin off the radius for the chevrons never goes below zero.
  _radius = std::max(1.0f, radius);
  _frontLive.fill(false);
  // The arena starts full of gusts, one every 8.8 m from just inside the
  // downwind edge.
  const float spacing = GustSpeed * GustEvery;
  float along = _radius - 4.4f;
  for (; along > -_radius; along -= spacing) Launch(along);
  // Continues the same spacing through the upwind edge. With radius 20 the fronts start at 15.6,
  // 6.8, -2, -10.8 and -19.6; the loop stops at -28.4, so the next one enters after 8.4 / 8 = 1.05
  // s.
  _nextFront = std::max(0.0f, (-_radius - along) / GustSpeed);
}

// Takes the first free slot. With all of them in use the front is dropped.
void WardenWind::Launch(float along) {
  for (int i = 0; i < MaxFronts; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (_frontLive[k]) continue;
    _frontLive[k] = true;
    _front[k] = along;
    _frontCarry[k] = 0.0f;
    // A random phase gives each front its own wave.
    _frontPhase[k] = U(0.0f, 1.0f) * 2.0f * kPi;
    return;
  }
}

void WardenWind::Streak(float along, float across, float speed, float life, Color colour,
                        float width) {
  platform::ParticleSystem* streaks = _streaks.Get();
  // Wobble and jitter can push a point off the disc; such streaks are dropped, not moved.
  if (streaks == nullptr || along * along + across * across > _radius * _radius) return;
  const Vector2 at = Point(along, across);
  // Ends the streak by the edge, so speed must be above zero. At 8 m/s with 0.8 m left it would
  // live 0.1 s, which is too short to emit.
  life = std::min(life, Exit(at) / speed);
  if (life < 0.12f) return;
  platform::EmitParams params;
  params.Position = World(at, U(0.25f, 1.5f));
  params.Velocity = World(_dir * speed, 0.0f);
  params.StartColor = platform::Color32::From(colour);
  params.StartSize = width;
  params.StartLifetime = life;
  streaks->Emit(params, 1);
}

void WardenWind::Draw(float dt) {
  // A zero step, as when time is paused, neither ages the wind nor emits.
  if (!_blowing || dt <= 0.0f || _streaks.Get() == nullptr) return;
  _age += dt;
  if (_age > LongestSeconds()) return End();
  // Scales every emission rate, so the wind builds up over its first moments.
  const float rise = Clamp01(_age / RiseSeconds);
  _nextFront -= dt;
  if (_nextFront <= 0.0f) {
    Launch(-_radius);
    // Adding the interval instead of resetting it keeps the overshoot, so long frames do not
    // stretch the spacing.
    _nextFront += GustEvery;
  }
  for (int i = 0; i < MaxFronts; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (!_frontLive[k]) continue;
    _front[k] += GustSpeed * dt;
    const float front = _front[k];
    if (front >= _radius) {
      _frontLive[k] = false;
      continue;
    }
    // Half the chord the front spans. Emission follows its length, so the density stays even: with
    // radius 10 and a front at 6, half is 8 and the full rate is 16 * 2.4 = 38.4 streaks a second.
    const float half = std::sqrt(std::max(0.0f, _radius * _radius - front * front));
    _frontCarry[k] += rise * 2.0f * half * GustDensity * dt;
    while (_frontCarry[k] >= 1.0f) {
      const float across = U(-half, half);
      const float wobble = std::sin(across * 0.28f + _frontPhase[k]);
      const float jitter = U(-1.6f, 1.6f);
      const float speed = U(0.95f, 1.05f) * GustSpeed;
      const float life = U(0.55f, 0.8f);
      // Bends the line: a sine wave of 0.9 m, ends that trail by up to 0.7 m, and random scatter.
      // The lower bound on half avoids dividing by almost nothing near the edges.
      const float along =
          front + 0.9f * wobble - 0.7f * std::fabs(across) / std::max(1.0f, half) + jitter;
      Streak(along, across, speed, life, StreakColour, U(0.07f, 0.11f));
      _frontCarry[k] -= 1.0f;
    }
  }
  _looseCarry += dt * LooseRate * rise;
  while (_looseCarry >= 1.0f) {
    const Vector2 p = Dice().InsideUnitCircle();
    // Loose streaks start anywhere on the disc and move at about 6 m/s, slower than the fronts.
    Streak(p.x * _radius, p.y * _radius, U(0.9f, 1.1f) * GustSpeed * LooseSpeedShare,
           U(0.35f, 0.6f), LooseColour, U(0.05f, 0.08f));
    _looseCarry -= 1.0f;
  }
  DrawChevrons(dt, rise);
  platform::ParticleSystem* dust = _dust.Get();
  _dustCarry += dt * DustRate * rise;
  while (_dustCarry >= 1.0f) {
    const Vector2 p = Dice().InsideUnitCircle();
    const Vector2 at = Point(p.x * _radius, p.y * _radius);
    const float s = U(0.92f, 1.08f);
    // Uses the same speed factor as the velocity below, so the dust stops near the edge.
    const float life = std::min(U(1.4f, 2.4f), Exit(at) / (WindSpeed() * s));
    if (life >= 0.25f && dust != nullptr) {
      platform::EmitParams params;
      params.Velocity =
          World(_dir * (WindSpeed() * s) + _side * U(-0.25f, 0.25f), U(-0.05f, 0.18f));
      Color c = DustColour;
      c.a *= U(0.6f, 1.0f);
      params.StartColor = platform::Color32::From(c);
      params.Position = World(at, U(0.12f, 0.9f));
      params.StartSize = U(0.1f, 0.2f);
      params.StartLifetime = life;
      dust->Emit(params, 1);
    }
    // Counted down even when nothing was emitted, or the loop would not end.
    _dustCarry -= 1.0f;
  }
}

void WardenWind::DrawChevrons(float dt, float rise) {
  _chevronCarry += dt * ChevronRate * rise;
  if (_chevronCarry < 1.0f) return;
  platform::ParticleSystem* chevrons = _chevrons.Get();
  // A positive yaw turns +x toward -z, while the plane's y maps to +z, hence the minus. A wind
  // along (0, 1) gives -90 degrees.
  const float yaw = -std::atan2(_dir.y, _dir.x) * 180.0f / kPi;
  while (_chevronCarry >= 1.0f) {
    const Vector2 p = Dice().InsideUnitCircle();
    const Vector2 at = Point(p.x * (_radius - Margin), p.y * (_radius - Margin));
    // Ends the chevron 0.8 m short of the edge. Close to the edge this can be negative, and the
    // check below skips it.
    const float life = std::min(U(0.85f, 1.15f) * ChevronLife, (Exit(at) - 0.8f) / WindSpeed());
    if (life >= 0.5f && chevrons != nullptr) {
      platform::EmitParams params;
      params.Position = World(at, 0.07f);
      params.Velocity = World(_dir * WindSpeed(), 0.0f);
      params.Rotation3D = Vector3(0.0f, yaw, 0.0f);
      params.StartColor = platform::Color32::From(ChevronColour);
      params.StartSize = U(0.85f, 1.1f) * ChevronSize;
      params.StartLifetime = life;
      chevrons->Emit(params, 1);
    }
    _chevronCarry -= 1.0f;
  }
}

void WardenWind::Cut(platform::ParticleSystem* system) {
  if (system == nullptr) return;
  const auto capacity = static_cast<std::size_t>(system->Main().MaxParticles);
  // The buffer must hold the whole system, or some particles would be left uncut.
  if (_buffer.size() < capacity) _buffer.resize(std::max<std::size_t>(capacity, MaxStreaks));
  const int n = system->GetParticles(_buffer);
  for (int i = 0; i < n; ++i) {
    platform::Particle& p = _buffer[static_cast<std::size_t>(i)];
    if (p.RemainingLifetime <= FadeSeconds) continue;
    // Keeps its place in the colour-over-lifetime gradient.
    p.StartLifetime = std::max(0.01f, FadeSeconds / p.RemainingLifetime * p.StartLifetime);
    p.RemainingLifetime = FadeSeconds;
  }
  system->SetParticles(
      std::span<const platform::Particle>(_buffer.data(), static_cast<std::size_t>(n)));
}

void WardenWind::End() {
  if (!_blowing) return;
  _blowing = false;
  Cut(_streaks.Get());
  Cut(_dust.Get());
  Cut(_chevrons.Get());
}

void WardenWind::Clear() {
  _blowing = false;
  // Runs whether or not the wind blows, so it also removes particles still fading after End.
  for (platform::ParticleSystem* system : {_streaks.Get(), _dust.Get(), _chevrons.Get()})
    if (system != nullptr) system->Clear(false);
}

void WardenWind::Destroy() {
  if (platform::GameObject* root = _root.Get()) platform::Destroy(*root);
  // With the reference empty, a second call destroys nothing.
  _root = nullptr;
  _chevronMesh.reset();
}

}  // namespace presentation
