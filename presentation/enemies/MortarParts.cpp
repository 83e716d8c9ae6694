/*
 * Shows a mortar shot: a burst of fire and smoke, a barrel that kicks back and returns, and a
 * striped metal texture for the shell. The burst emits its particles by hand into two child
 * systems that are built once and reused; the fire moves with the mouth while the smoke stays in
 * the world. The kick is laid over the barrel's rest position after the frame's update and taken
 * off again on the next, so it doesn't add up. Configure must name the barrel before a kick can
 * show.
 */
#include "presentation/enemies/MortarParts.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "game/session/GameLoop.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/particles/Particle.h"
#include "platform/render/Renderer.h"
#include "presentation/kit/EnemyLook.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"

namespace presentation {

namespace {

using platform::Color;
using platform::Vector3;

constexpr float GoldenAngle = 2.39996f;

float Smooth(float x) noexcept {
  x = std::clamp(x, 0.0f, 1.0f);
  return x * x * (3.0f - 2.0f * x);
}

Vector3 Direction(Vector3 v) {
  const float length = glm::length(v);
  return length <= 0.00001f ? Vector3(0.0f) : v / length;
}

void Emit(platform::ParticleSystem& system, Vector3 at, Vector3 velocity, float size, float life,
          Color colour) {
  platform::EmitParams p;
  p.Position = at;
  p.Velocity = velocity;
  p.StartSize = size;
  p.StartLifetime = life;
  p.StartColor = platform::Color32::From(colour);
  system.Emit(p, 1);
}

void Restart(platform::ParticleSystem& system) {
  system.Stop(false, platform::ParticleStopBehavior::StopEmittingAndClear);
  system.Play(false);
}

}  // namespace

platform::ParticleSystem& MortarMuzzleFlash::MakeSystem(const char* label, bool smoke) {
  platform::GameObject& object = platform::GameObject::Create(label, &Transform());
  auto& system = object.AddComponent<platform::ParticleSystem>();
  platform::ParticleSettings s = system.Settings();
  s.Main.PlayOnAwake = false;
  s.Main.Loop = false;
  // Local space carries the fire along when FollowMouth moves this object; world space leaves the
  // smoke where it was emitted.
  s.Main.Space = smoke ? platform::SimulationSpace::World : platform::SimulationSpace::Local;
  s.Main.MaxParticles = 24;
  // Emission and shape are off, so particles come only from Emit, with the exact place and speed
  // given there.
  s.Emission.Enabled = false;
  s.Shape.Enabled = false;
  s.SizeOverLifetime.Enabled = true;
  s.SizeOverLifetime.Size =
      platform::MinMaxCurve(1.0f, platform::KeyCurve::Linear(1.0f, smoke ? 2.0f : 0.2f));
  s.ColorOverLifetime.Enabled = true;
  s.ColorOverLifetime.Color = platform::MinMaxGradient(
      platform::Gradient(platform::Colors::White, Color(1.0f, 1.0f, 1.0f, 0.0f)));
  system.SetSettings(s);
  system.Stop(false, platform::ParticleStopBehavior::StopEmittingAndClear);
  auto material = std::make_shared<platform::Material>("Velmora/Particle", label);
  material->SetFloat("_Intensity", smoke ? 0.8f : 3.0f);
  material->SetFloat("_Core", smoke ? 0.0f : 1.0f);
  material->SetFloat("_Softness", 1.0f);
  if (smoke)
    material->SetFloat("_DstBlend", static_cast<float>(platform::BlendFactor::OneMinusSrcAlpha));
  (smoke ? _smoke : _flash) = material;
  system.SetMaterial(std::move(material));
  system.SetCastShadows(false);
  system.SetReceiveShadows(false);
  system.Play(false);
  return system;
}

void MortarMuzzleFlash::Fire(Vector3 at, Vector3 direction, platform::Transform* mouth,
                             bool autoDestroy) {
  _mouth = mouth;
  Transform().SetPosition(at);
  const Vector3 n = Direction(direction);
  // Turns local up onto the barrel's direction, so the fire below can be placed along +Y. A live
  // mouth then overrides both position and rotation.
  Transform().SetRotation(platform::FromToRotation(platform::Axes::Up, n));
  FollowMouth();

  Prepare();
  platform::ParticleSystem& fire = *_fireSystem;
  Restart(fire);
  // Four core puffs along the barrel's first 0.57 m, then ten sparks out
  // along it, spread round it by the golden angle.
  const Color core(1.0f, 0.68f, 0.22f, 0.85f);
  Emit(fire, {0.0f, 0.12f, 0.0f}, Vector3(0.0f), 0.52f, 0.16f, core);
  for (int i = 1; i <= 3; ++i) {
    const float f = static_cast<float>(i);
    // Going outwards these puffs shrink: i = 1 sits at 0.27 with size 0.78, i = 3 at 0.57 with
    // size 0.5.
    Emit(fire, {0.0f, 0.12f + 0.15f * f, 0.0f}, Vector3(0.0f), 0.92f - 0.14f * f, 0.16f, core);
  }
  for (int i = 4; i < FireParticles; ++i) {
    const float theta = GoldenAngle * static_cast<float>(i);
    const Vector3 spread(std::cos(theta), std::sin(theta), std::sin(2.0f * theta));
    // The spread's Y part also varies the speed along the barrel, between 4 * 0.82 = 3.28 and 4 *
    // 1.18 = 4.72.
    Emit(fire, {0.0f, 0.15f, 0.0f}, 4.0f * (platform::Axes::Up + 0.18f * spread), 0.095f, 0.22f,
         {1.0f, 0.32f, 0.06f, 0.8f});
  }
  fire.Stop(false, platform::ParticleStopBehavior::StopEmitting);

  platform::ParticleSystem& smoke = *_smokeSystem;
  Restart(smoke);
  for (int j = 0; j < SmokeParticles; ++j) {
    const float f = static_cast<float>(j);
    const float theta = GoldenAngle * f;
    // The smoke system works in world space, so this builds on `at` and n instead of local axes.
    Emit(smoke, at + n * (0.16f + 0.04f * f),
         0.8f * n + 0.6f * platform::Axes::Up +
             0.28f * Vector3(std::cos(theta), 0.0f, std::sin(theta)),
         0.45f + 0.035f * f, 0.48f + 0.025f * f, {0.3f, 0.29f, 0.27f, 0.28f});
  }
  smoke.Stop(false, platform::ParticleStopBehavior::StopEmitting);
  // A negative value means no countdown, which also keeps the object when the application isn't
  // playing.
  _destroyIn = autoDestroy && platform::Application::Playing() ? Seconds : -1.0f;
}

void MortarMuzzleFlash::Prepare() {
  if (_fireSystem.Get() == nullptr) _fireSystem = &MakeSystem("Muzzle fire", false);
  if (_smokeSystem.Get() == nullptr) _smokeSystem = &MakeSystem("Muzzle smoke", true);
}

void MortarMuzzleFlash::Clear() {
  _mouth = nullptr;
  for (platform::ParticleSystem* system : {_fireSystem.Get(), _smokeSystem.Get()})
    if (system != nullptr)
      system->Stop(false, platform::ParticleStopBehavior::StopEmittingAndClear);
}

void MortarMuzzleFlash::FollowMouth() {
  platform::Transform* mouth = _mouth.Get();
  if (mouth == nullptr) return;
  Transform().SetPosition(mouth->Position());
  Transform().SetRotation(platform::FromToRotation(platform::Axes::Up, mouth->Up()));
}

void MortarMuzzleFlash::OnFrame() {
  if (_destroyIn < 0.0f) return;
  _destroyIn -= platform::Time::DeltaTime();
  if (_destroyIn <= 0.0f) {
    _destroyIn = -1.0f;
    platform::Destroy(GameObject());
  }
}

void MortarMuzzleFlash::OnAfterFrame() { FollowMouth(); }

void MortarRecoil::Configure(const game::GameLoop* loop, int owner, platform::Transform* barrel,
                             platform::Transform* outline) {
  _loop = loop;
  _owner = owner;
  _barrel = barrel;
  _outline = outline;
  // The position to return to is read here, so the barrel must not be in mid-kick when this is
  // called.
  if (barrel != nullptr) _rest = barrel->LocalPosition();
}

// Forgets the barrel without moving it, so a kick still showing has to be restored first. An
// infinite _age means no kick, and clearing _delivery lets an id used before kick again.
void MortarRecoil::Reset() noexcept {
  _loop = nullptr;
  _owner = 0;
  _delivery = -1;
  _barrel = nullptr;
  _outline = nullptr;
  _rest = platform::Vector3(0.0f);
  _age = std::numeric_limits<float>::infinity();
}

void MortarRecoil::Fire(int delivery) {
  if (delivery == _delivery) return;
  _delivery = delivery;
  _age = 0.0f;
}

void MortarRecoil::SyncOutline() {
  platform::Transform* outline = _outline.Get();
  platform::Transform* barrel = _barrel.Get();
  if (outline == nullptr || barrel == nullptr) return;
  outline->SetPosition(barrel->Position());
  outline->SetRotation(barrel->Rotation());
}

void MortarRecoil::Restore() {
  if (platform::Transform* barrel = _barrel.Get()) {
    barrel->SetLocalPosition(_rest);
    SyncOutline();
  }
}

void MortarRecoil::OnAfterFrame() {
  platform::Transform* barrel = _barrel.Get();
  if (barrel == nullptr) return;
  // Starts from rest each time, since the kick below is added to the barrel's current position.
  Restore();
  const sim::EnemyState* enemy = _loop == nullptr ? nullptr : _loop->World().FindEnemy(_owner);
  if (enemy == nullptr || !enemy->Alive()) {
    // A dead or missing owner ends the current kick, so it can't resume later.
    _age = std::numeric_limits<float>::infinity();
    return;
  }
  // Rises to 1 over KickSeconds, then falls over ReturnSeconds: 0.0275 s gives 0.5, 0.055 s gives
  // 1, 0.255 s gives 0.5 again and 0.455 s gives 0. An infinite age clamps to 0 as well.
  const float k = _age <= KickSeconds ? Smooth(_age / KickSeconds)
                                      : 1.0f - Smooth((_age - KickSeconds) / ReturnSeconds);
  // The distance is in world units, so this object's scale is applied here; abs keeps a mirrored
  // model kicking backwards.
  const float distance = k * std::abs(Transform().LossyScale().x) * KickDistance;
  if (distance > 0.0f) {
    barrel->SetPosition(barrel->Position() - barrel->Up() * distance);
    SyncOutline();
  }
  // A frozen Bombardier holds its kick where it is.
  if (EnemyLook::BodyPose(*enemy, _loop->World().Tick, false) != sim::ControlEffect::Freeze)
    _age += platform::Time::DeltaTime();
}

// Paints by distance from the middle row: rows 30 to 33 are the band, 27 to 29 and 34 to 36 its
// bright edges, the rest plain metal. Dark seams, tested before the edges, run outside the band
// where bits 1 to 4 of the column are clear: 0, 1, 32, 33, 64, 65, 96 and 97. The XOR adds grain
// of at most 15 / 255.
Color MortarShellView::Pixel(int column, int row) noexcept {
  const float a = std::abs(static_cast<float>(row) / 63.0f - 0.5f);
  const float b = std::abs(a - 0.055f);
  const float c = static_cast<float>(((9 * column) ^ (7 * row)) & 15) / 255.0f;
  if (a < 0.055f && b >= 0.018f) return {0.82f + c, 0.47f + c, 0.2f, 1.0f};
  if (a >= 0.055f && (column & 30) == 0) return {0.16f, 0.19f, 0.23f, 1.0f};
  if (b < 0.018f) return {0.98f, 0.72f, 0.36f, 1.0f};
  return {0.62f + c, 0.67f + c, 0.72f + c, 1.0f};
}

void MortarShellView::Build() {
  if (_material != nullptr) return;
  _texture = std::make_shared<platform::Texture2D>("Mortar shell metal", Width, Height);
  _texture->SetWrap(platform::WrapMode::Repeat);
  for (int row = 0; row < Height; ++row)
    for (int column = 0; column < Width; ++column)
      _texture->SetPixel(column, row, Pixel(column, row));
  _material = std::make_shared<platform::Material>("Velmora/Toon", "Mortar shell");
  _material->SetTexture("_BaseMap", _texture);
  _material->SetColor("_BaseColor", {1.0f, 1.0f, 1.0f, 1.0f});
  _material->SetColor("_ShadeColor", {0.72f, 0.76f, 0.82f, 1.0f});
  _material->SetColor("_RimColor", {2.0f, 0.32f, 0.17f, 1.0f});
  _material->SetFloat("_RimStrength", 1.2f);
  _material->SetFloat("_RimPower", 2.5f);
  // Without a renderer the material is still kept, but a later Build returns at the top and won't
  // assign it.
  if (auto* renderer = GetComponent<platform::Renderer>()) renderer->SetMaterial(_material);
}

}  // namespace presentation
