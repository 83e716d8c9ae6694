#include "platform/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <glm/ext/quaternion_common.hpp>
#include <utility>

#include "platform/core/Errors.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleGeometry.h"
#include "platform/particles/ParticleShapes.h"
#include "platform/particles/ParticleStep.h"
#include "platform/render/RecycleBin.h"

namespace platform {

namespace {

constexpr Vector3 WorldGravity{0.0f, -9.81f, 0.0f};
// Times within this of a burst's time count as reaching it, so a burst at
// 0.5 s fires in the 30th frame of 1/60 s however the frame times round.
constexpr double TimeSlack = 1e-5;
// Sub-emitters that start sub-emitters stop this deep.
constexpr int MaxSubEmitDepth = 4;
int subEmitDepth = 0;

template <class Action>
void ForEachUnder(const Transform& transform, Action& action) {
  for (int i = 0; i < transform.ChildCount(); ++i) {
    const Transform& child = transform.Child(i);
    for (ParticleSystem* system : child.GameObject().GetComponents<ParticleSystem>())
      action(*system);
    ForEachUnder(child, action);
  }
}

}  // namespace

// The most room made for one system, however large its maximum count.
constexpr std::size_t MostRoom = std::size_t{1} << 16;

struct ParticleSystem::Kept {
  ParticleSettings Settings;
  std::vector<Particle> Particles;
  std::vector<SubEmitter> SubEmitters;
  std::vector<int> BurstsFired;
  Mesh FrameMesh{"Particles"};
};

namespace {

// Enough for the effects of a crowded fight going and coming at once.
using KeptSystems = RecycleBin<ParticleSystem::Kept, 128>;

const ParticleSettings& DefaultSettings() {
  static const ParticleSettings& settings = *new ParticleSettings;
  return settings;
}

}  // namespace

ParticleSystem::ParticleSystem()
    : _kept(KeptSystems::Take()),
      _settings(_kept->Settings),
      _subEmitters(_kept->SubEmitters),
      _burstsFired(_kept->BurstsFired),
      _mesh(_kept->FrameMesh),
      _room(static_cast<std::size_t>(ParticleRoom(_settings))) {
  _particles.swap(_kept->Particles);
  SetCastShadows(false);
  SetRandomSeed(Random::Global().NextUInt());
}

ParticleSystem::~ParticleSystem() {
  // Left as a new system's would be, storage kept: the defaults copied into
  // the kept keys, and no mesh or sub-emitter held alive.
  _settings = DefaultSettings();
  _particles.clear();
  _kept->Particles.swap(_particles);
  _subEmitters.clear();
  _burstsFired.clear();
  _mesh.EmptyDynamic();
  KeptSystems::Give(std::move(_kept));
}

void ParticleSystem::SetSettings(ParticleSettings&& settings) {
  ValidateSettings(settings);
  _settings = std::move(settings);
  SettingsChanged();
}

void ParticleSystem::SetSettings(const ParticleSettings& settings) {
  ValidateSettings(settings);
  _settings = settings;
  SettingsChanged();
}

void ParticleSystem::SettingsChanged() {
  const int max = _settings.Main.MaxParticles;
  if (ParticleCount() > max) _particles.resize(static_cast<std::size_t>(max));
  _burstsFired.resize(_settings.Emission.Bursts.size(), 0);
  MakeRoom();
}

void ParticleSystem::SetMain(MainModule main) {
  ValidateMain(main);
  _settings.Main = std::move(main);
  const int max = _settings.Main.MaxParticles;
  if (ParticleCount() > max) _particles.resize(static_cast<std::size_t>(max));
  MakeRoom();
}

void ParticleSystem::MakeRoom() {
  // Made when the system is given its settings (a copy of a template, a
  // pooled effect set up), not at its first emission or draw: a system
  // that first plays mid-fight then neither grows its particles nor its
  // mesh. The room is what the settings can have alive, not the maximum
  // count, which many effects leave far above what they ever show. A kept
  // system's larger buffers stay as they are.
  Reserve(static_cast<std::size_t>(ParticleRoom(_settings)));
}

void ParticleSystem::MakeRoomForMost() {
  Reserve(static_cast<std::size_t>(std::max(_settings.Main.MaxParticles, 0)));
}

void ParticleSystem::Reserve(std::size_t room) {
  _room = std::min(room, MostRoom);
  // An effect sized to its area raises its rate a little every frame it
  // grows: the buffers grow by half again at least (never past what the
  // maximum count can keep), so a pooled view shown again at a larger size
  // stops growing them after a few showings rather than at every one.
  std::size_t keep = _room;
  if (_particles.capacity() < _room) {
    const std::size_t most =
        std::min(MostRoom, static_cast<std::size_t>(std::max(_settings.Main.MaxParticles, 0)));
    keep = std::max(_room, std::min(most, _particles.capacity() + _particles.capacity() / 2));
    _particles.reserve(keep);
  }
  const ParticleFootprint footprint = FootprintOf(_settings.Renderer);
  _mesh.ReserveDynamic(keep * footprint.Vertices, keep * footprint.Indices);
}

void ParticleSystem::SetEmission(EmissionModule emission) {
  ValidateEmission(emission);
  _settings.Emission = std::move(emission);
  _burstsFired.resize(_settings.Emission.Bursts.size(), 0);
  MakeRoom();
}

void ParticleSystem::SetShape(ShapeModule shape) {
  ValidateShape(shape);
  _settings.Shape = shape;
}

// Each module is checked alone and copied into the kept one, reusing its
// curve and key storage: views set modules as effects fit and unfit, and a
// copy of the whole settings would allocate every gradient and curve.
void ParticleSystem::SetVelocityOverLifetime(const VelocityOverLifetimeModule& module) {
  ValidateVelocityOverLifetime(module);
  _settings.VelocityOverLifetime = module;
}
void ParticleSystem::SetVelocityAxes(const MinMaxCurve& x, const MinMaxCurve& y,
                                     const MinMaxCurve& z) {
  ValidateVelocityAxes(x, y, z);
  VelocityOverLifetimeModule& velocity = _settings.VelocityOverLifetime;
  velocity.X = x;
  velocity.Y = y;
  velocity.Z = z;
}
void ParticleSystem::SetColorOverLifetime(const ColorOverLifetimeModule& module) {
  _settings.ColorOverLifetime = module;
}
void ParticleSystem::SetSizeOverLifetime(const SizeOverLifetimeModule& module) {
  ValidateSizeOverLifetime(module);
  _settings.SizeOverLifetime = module;
}
void ParticleSystem::SetRotationOverLifetime(const RotationOverLifetimeModule& module) {
  ValidateRotationOverLifetime(module);
  _settings.RotationOverLifetime = module;
}
void ParticleSystem::SetNoise(const NoiseModule& module) {
  ValidateNoise(module);
  _settings.Noise = module;
}
void ParticleSystem::SetRendererModule(const ParticleRendererModule& module) {
  ValidateRenderer(module);
  _settings.Renderer = module;
  // The mode sets each particle's share of the frame mesh.
  MakeRoom();
}

void ParticleSystem::SetMaxParticles(int count) {
  MainModule main = _settings.Main;
  main.MaxParticles = count;
  SetMain(std::move(main));
}

void ParticleSystem::SetRateOverTime(MinMaxCurve rate) {
  ValidateRateOverTime(rate);
  _settings.Emission.RateOverTime = std::move(rate);
  MakeRoom();
}

void ParticleSystem::SetStartSize(const MinMaxCurve& size) {
  ValidateStartSize(size);
  _settings.Main.StartSize = size;
}

void ParticleSystem::SetStartColor(const MinMaxGradient& colour) {
  _settings.Main.StartColor = colour;
}

void ParticleSystem::SetStartColor(Color colour) {
  // As MinMaxGradient(colour) would be, its unused gradients the defaults.
  MinMaxGradient& start = _settings.Main.StartColor;
  start.Mode = GradientMode::OneColor;
  start.ColorMin = Colors::White;
  start.ColorMax = colour;
  start.GradientMin.Set(Colors::White);
  start.GradientMax.Set(Colors::White);
}

void ParticleSystem::SetStartSpeed(const MinMaxCurve& speed) {
  ValidateStartSpeed(speed);
  _settings.Main.StartSpeed = speed;
}

void ParticleSystem::SetBurstCount(std::size_t index, const MinMaxCurve& count) {
  std::vector<Burst>& bursts = _settings.Emission.Bursts;
  if (index >= bursts.size())
    throw ArgumentOutOfRangeError("Emission.Bursts", std::to_string(index),
                                  "is past the last burst");
  ValidateBurstCount(index, count);
  bursts[index].Count = count;
  MakeRoom();
}

void ParticleSystem::SetEmissionEnabled(bool enabled) { _settings.Emission.Enabled = enabled; }

void ParticleSystem::SetStartRotation(MinMaxCurve rotation) {
  ValidateStartRotation(rotation);
  _settings.Main.StartRotation = std::move(rotation);
}

void ParticleSystem::SetRandomSeed(std::uint32_t seed) noexcept {
  _seed = seed;
  _random.Reseed(seed);
}

void ParticleSystem::Reset(std::uint32_t seed) noexcept {
  _particles.clear();
  SetRandomSeed(seed);
  _time = 0.0;
  _totalTime = 0.0;
  _rateCarry = 0.0;
  std::fill(_burstsFired.begin(), _burstsFired.end(), 0);
  _playing = false;
  _emitting = false;
}

template <class Action>
void ParticleSystem::ForEach(bool withChildren, Action action) {
  action(*this);
  if (withChildren) ForEachUnder(Transform(), action);
}

void ParticleSystem::Play(bool withChildren) {
  ForEach(withChildren, [](ParticleSystem& system) {
    if (!system._emitting) {
      system._time = 0.0;
      system._rateCarry = 0.0;
      std::fill(system._burstsFired.begin(), system._burstsFired.end(), 0);
    }
    system._playing = true;
    system._emitting = true;
  });
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
  ForEach(withChildren, [behavior](ParticleSystem& system) {
    system._playing = false;
    system._emitting = false;
    if (behavior == ParticleStopBehavior::StopEmittingAndClear) system._particles.clear();
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForEach(withChildren, [](ParticleSystem& system) { system._particles.clear(); });
}

void ParticleSystem::Restart() {
  _particles.clear();
  _random.Reseed(_seed);
  _time = 0.0;
  _totalTime = 0.0;
  _rateCarry = 0.0;
  std::fill(_burstsFired.begin(), _burstsFired.end(), 0);
  _playing = true;
  _emitting = true;
}

void ParticleSystem::Simulate(float seconds, bool withChildren, bool restart) {
  ForEach(withChildren, [&](ParticleSystem& system) {
    if (restart) system.Restart();
    // Counted in double, so a long run still ends.
    constexpr double most = 1.0 / 30.0;
    for (double left = seconds; left > 1e-9; left -= most)
      system.Step(static_cast<float>(std::min(left, most)));
  });
}

Matrix4 ParticleSystem::SimulationToWorld() const {
  return _settings.Main.Space == SimulationSpace::World ? Matrix4(1.0f)
                                                        : Transform().LocalToWorld();
}

int ParticleSystem::Room() const noexcept {
  return std::max(0, _settings.Main.MaxParticles - ParticleCount());
}

Particle ParticleSystem::NewParticle(float cycleShare) {
  const MainModule& main = _settings.Main;
  const ShapePoint shape = SampleShape(_settings.Shape, _random);
  const float speed = main.StartSpeed.Evaluate(cycleShare, _random.Value());
  Particle p;
  p.StartLifetime = main.StartLifetime.Evaluate(cycleShare, _random.Value());
  p.RemainingLifetime = p.StartLifetime;
  p.SetStartSize(main.StartSize.Evaluate(cycleShare, _random.Value()));
  p.Rotation3D.z = main.StartRotation.Evaluate(cycleShare, _random.Value());
  p.StartColor = Color32::From(main.StartColor.Evaluate(cycleShare, _random.Value()));
  p.RandomSeed = _random.NextUInt();
  p.Position = shape.Position;
  p.Velocity = shape.Direction * speed;
  if (main.Space == SimulationSpace::World) {
    const platform::Transform& transform = Transform();
    p.Position = transform.TransformPoint(p.Position);
    p.Velocity = transform.TransformDirection(p.Velocity);
  }
  return p;
}

void ParticleSystem::Add(const Particle& particle) {
  // A system never given settings has its room made at its first emission.
  if (_particles.capacity() < _room) _particles.reserve(_room);
  _particles.push_back(particle);
  Trigger(SubEmitterTrigger::Birth, particle);
}

void ParticleSystem::EmitFromShape(int count) {
  const float share = static_cast<float>(_time / _settings.Main.Duration);
  for (int i = std::min(count, Room()); i > 0; --i) Add(NewParticle(share));
}

void ParticleSystem::RoomForExplicit(int count) {
  // Explicit emits come on top of what the settings emit, at a pace only
  // the caller knows (or declares): the first that could pass the room
  // takes the whole maximum count at once, so the system grows once, not a
  // step at a time.
  const std::size_t wanted = _particles.size() + static_cast<std::size_t>(std::max(count, 0));
  if (wanted > _room) Reserve(static_cast<std::size_t>(std::max(_settings.Main.MaxParticles, 0)));
}

void ParticleSystem::Emit(int count) {
  RoomForExplicit(count);
  EmitFromShape(count);
}

void ParticleSystem::Emit(const EmitParams& params, int count) {
  RoomForExplicit(count);
  const float share = static_cast<float>(_time / _settings.Main.Duration);
  const bool world = _settings.Main.Space == SimulationSpace::World;
  const Vector3 origin = world ? Transform().Position() : Vector3(0.0f);
  for (int i = std::min(count, Room()); i > 0; --i) {
    Particle p = NewParticle(share);
    if (params.Position)
      p.Position =
          *params.Position + (params.ApplyShapeToPosition ? p.Position - origin : Vector3(0.0f));
    if (params.Velocity) p.Velocity = *params.Velocity;
    if (params.StartSize) p.SetStartSize(*params.StartSize);
    if (params.StartSize3D) p.StartSize3D = *params.StartSize3D;
    if (params.StartLifetime) p.StartLifetime = p.RemainingLifetime = *params.StartLifetime;
    if (params.StartColor) p.StartColor = *params.StartColor;
    if (params.Rotation) p.Rotation3D = Vector3(0.0f, 0.0f, *params.Rotation);
    if (params.Rotation3D) p.Rotation3D = *params.Rotation3D;
    if (params.AngularVelocity3D) p.AngularVelocity3D = *params.AngularVelocity3D;
    if (params.RandomSeed) p.RandomSeed = *params.RandomSeed;
    Add(p);
  }
}

void ParticleSystem::EmitAtWorldPoint(Vector3 world, int count) {
  RoomForExplicit(count);
  const float share = static_cast<float>(_time / _settings.Main.Duration);
  const bool inWorld = _settings.Main.Space == SimulationSpace::World;
  const platform::Transform& transform = Transform();
  const Vector3 target = inWorld ? world : transform.InverseTransformPoint(world);
  const Vector3 origin = inWorld ? transform.Position() : Vector3(0.0f);
  for (int i = std::min(count, Room()); i > 0; --i) {
    Particle p = NewParticle(share);
    p.Position = target + (p.Position - origin);
    Add(p);
  }
}

int ParticleSystem::GetParticles(std::span<Particle> out) const noexcept {
  const std::size_t n = std::min(out.size(), _particles.size());
  std::copy_n(_particles.begin(), n, out.begin());
  return static_cast<int>(n);
}

void ParticleSystem::SetParticles(std::span<const Particle> particles) {
  const std::size_t n =
      std::min(particles.size(), static_cast<std::size_t>(_settings.Main.MaxParticles));
  RoomForExplicit(static_cast<int>(n) - ParticleCount());
  _particles.assign(particles.begin(), particles.begin() + static_cast<std::ptrdiff_t>(n));
}

void ParticleSystem::SetParticles(std::span<const Particle> particles, int offset) {
  if (offset < 0)
    throw ArgumentOutOfRangeError("offset", std::to_string(offset), "must not be negative");
  const auto start = static_cast<std::size_t>(offset);
  if (start >= _particles.size()) return;
  const std::size_t n = std::min(particles.size(), _particles.size() - start);
  std::copy_n(particles.begin(), n, _particles.begin() + static_cast<std::ptrdiff_t>(start));
}

void ParticleSystem::AddSubEmitter(ParticleSystem& child, SubEmitterTrigger trigger, int count) {
  if (&child == this) throw ArgumentError("A particle system is not its own sub-emitter.");
  if (count < 0)
    throw ArgumentOutOfRangeError("SubEmitter.Count", std::to_string(count),
                                  "must not be negative");
  _subEmitters.push_back({Ref<ParticleSystem>(child), trigger, count});
}

void ParticleSystem::ClearSubEmitters() noexcept { _subEmitters.clear(); }

int ParticleSystem::SubEmitterCount() const noexcept {
  return static_cast<int>(_subEmitters.size());
}

void ParticleSystem::Trigger(SubEmitterTrigger trigger, const Particle& particle) {
  if (_subEmitters.empty() || subEmitDepth >= MaxSubEmitDepth) return;
  const Vector3 world = Vector3(SimulationToWorld() * Vector4(particle.Position, 1.0f));
  ++subEmitDepth;
  for (const SubEmitter& sub : _subEmitters)
    if (sub.Trigger == trigger)
      if (ParticleSystem* child = sub.System.Get()) child->EmitAtWorldPoint(world, sub.Count);
  --subEmitDepth;
}

void ParticleSystem::Step(float seconds) {
  if (!(seconds > 0.0f)) return;
  _totalTime += seconds;
  // A crowded room holds many systems that are done until their effect is
  // shown again: with nothing alive and no emitting, a step has nothing to do.
  if (!_playing && _particles.empty()) return;
  const MainModule& main = _settings.Main;
  const bool world = main.Space == SimulationSpace::World;
  ParticleStepInputs inputs;
  inputs.DeltaTime = seconds;
  inputs.SystemTime = _totalTime;
  inputs.Gravity = WorldGravity * main.GravityModifier;
  const bool moduleWorld = _settings.VelocityOverLifetime.Space == SimulationSpace::World;
  // The object's rotation (a walk up its parents) only where a space is not the world's.
  if (!world || !moduleWorld) {
    const Quaternion rotation = Transform().Rotation();
    if (!world) inputs.Gravity = glm::inverse(rotation) * inputs.Gravity;
    if (moduleWorld != world)
      inputs.VelocityToSimulation = world ? rotation : glm::inverse(rotation);
  }
  StepParticles(_particles, _settings, inputs);

  // Stable removal keeps emission order; deaths start their sub-emitters. A
  // lifetime of 15 frames of 1/60 s ends in the 15th, whatever the rounding.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < _particles.size(); ++i) {
    if (_particles[i].RemainingLifetime > static_cast<float>(TimeSlack)) {
      if (kept != i) _particles[kept] = _particles[i];
      ++kept;
    } else {
      Trigger(SubEmitterTrigger::Death, _particles[i]);
    }
  }
  _particles.resize(kept);

  if (_playing && _emitting) {
    const float share = static_cast<float>(std::clamp(_time / main.Duration, 0.0, 1.0));
    _time += seconds;
    const EmissionModule& emission = _settings.Emission;
    if (emission.Enabled) {
      _rateCarry += static_cast<double>(emission.RateOverTime.Evaluate(share, _random.Value())) *
                    static_cast<double>(seconds);
      const double whole = std::floor(_rateCarry + TimeSlack);
      _rateCarry = std::max(0.0, _rateCarry - whole);
      EmitFromShape(static_cast<int>(std::min(whole, 1e9)));
      for (std::size_t b = 0; b < emission.Bursts.size(); ++b) {
        const Burst& burst = emission.Bursts[b];
        int& fired = _burstsFired[b];
        while (fired < burst.Cycles &&
               _time + TimeSlack >= burst.Time + static_cast<double>(burst.Interval) * fired) {
          const float count = std::nearbyint(burst.Count.Evaluate(share, _random.Value()));
          EmitFromShape(static_cast<int>(std::min(count, 1e9f)));
          ++fired;
        }
      }
    }
    if (_time >= main.Duration) {
      if (main.Loop) {
        _time = std::fmod(_time, static_cast<double>(main.Duration));
        std::fill(_burstsFired.begin(), _burstsFired.end(), 0);
      } else {
        _emitting = false;
      }
    }
  }
  if (_playing && !_emitting && _particles.empty()) _playing = false;
}

void ParticleSystem::OnEnable() {
  if (_settings.Main.PlayOnAwake) Play(false);
}

void ParticleSystem::OnAfterFrame() { Step(platform::Time::DeltaTime()); }

const Mesh* ParticleSystem::FrameMesh(Vector3 eye) {
  if (_particles.empty()) return nullptr;
  BuildParticleGeometry(_particles, _settings, SimulationToWorld(), eye, _mesh);
  return _mesh.VertexCount() > 0 ? &_mesh : nullptr;
}

}  // namespace platform
