#pragma once
// A particle system: a component that emits, steps and draws particles.
// Settings are taken a module at a time and checked first (a refused module
// throws ArgumentOutOfRangeError and leaves the system as it was). After
// each frame's updates the system steps its live particles by the scaled
// frame time, removes the dead (starting death sub-emitters), then, while
// playing, emits by rate and bursts over its cycle. Live particles are kept
// in emission order in a buffer sized to what the settings can have alive
// (ParticleRoom), as is the frame mesh, when the system is given its
// settings, with the explicit emits its callers declare
// (EmissionModule::ExplicitRate); the first explicit emit that could pass
// that takes the maximum count at once. Randomness comes from the system's own seeded stream,
// never the simulation's. A gone system's buffers (settings, particles,
// mesh) go to the next system made, so effects copied mid-fight reuse them.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/core/Random.h"
#include "platform/core/Ref.h"
#include "platform/particles/Particle.h"
#include "platform/particles/ParticleSettings.h"
#include "platform/render/Renderer.h"

namespace platform {

enum class ParticleStopBehavior : std::int32_t { StopEmittingAndClear = 0, StopEmitting = 1 };

// Values for explicit emits; what is left out comes from the main settings
// and, for position and velocity, the shape.
struct EmitParams {
  // In the simulation space. With ApplyShapeToPosition the shape's point is
  // added to it.
  std::optional<Vector3> Position{};
  bool ApplyShapeToPosition = false;
  std::optional<Vector3> Velocity{};
  std::optional<float> StartSize{};
  std::optional<Vector3> StartSize3D{};
  std::optional<float> StartLifetime{};
  std::optional<Color32> StartColor{};
  // Degrees; Rotation sets z only.
  std::optional<float> Rotation{};
  std::optional<Vector3> Rotation3D{};
  std::optional<Vector3> AngularVelocity3D{};
  std::optional<std::uint32_t> RandomSeed{};
};

enum class SubEmitterTrigger : std::int32_t { Birth = 0, Death = 1 };

struct SubEmitter;

class ParticleSystem final : public Renderer {
 public:
  // Seeded from the global presentation random.
  ParticleSystem();
  ~ParticleSystem() override;

  const ParticleSettings& Settings() const noexcept { return _settings; }
  const MainModule& Main() const noexcept { return _settings.Main; }
  const EmissionModule& Emission() const noexcept { return _settings.Emission; }
  const ShapeModule& Shape() const noexcept { return _settings.Shape; }
  // Each checks what it is given first (see ValidateSettings).
  void SetSettings(ParticleSettings&& settings);
  // Copied into the system's own settings, whose curve and key buffers are
  // reused: a copied effect's systems allocate little for their settings.
  void SetSettings(const ParticleSettings& settings);
  void SetMain(MainModule main);
  void SetEmission(EmissionModule emission);
  void SetShape(ShapeModule shape);
  // Copied into the kept module, reusing its curve and key storage.
  void SetVelocityOverLifetime(const VelocityOverLifetimeModule& module);
  // The velocity's three axes alone, the module's switch and space kept.
  void SetVelocityAxes(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z);
  void SetColorOverLifetime(const ColorOverLifetimeModule& module);
  void SetSizeOverLifetime(const SizeOverLifetimeModule& module);
  void SetRotationOverLifetime(const RotationOverLifetimeModule& module);
  void SetNoise(const NoiseModule& module);
  void SetRendererModule(const ParticleRendererModule& module);
  // Shorthands that check and set one value.
  void SetMaxParticles(int count);
  // Set in place: views set a rate or a size every frame, and a copy of a
  // whole module would allocate its curves and bursts.
  void SetRateOverTime(MinMaxCurve rate);
  // Copied into the kept curve, reusing its keys' storage.
  void SetStartSize(const MinMaxCurve& size);
  // The start colour changed in place (no colour is refused).
  MinMaxGradient& EditStartColor() noexcept { return _settings.Main.StartColor; }
  // Copied into the kept gradient, reusing its keys' storage; a colour is
  // the one-colour form, set without making a gradient.
  void SetStartColor(const MinMaxGradient& colour);
  void SetStartColor(Color colour);
  // Copied into the kept curve, reusing its keys' storage.
  void SetStartSpeed(const MinMaxCurve& speed);
  // The count of the burst at `index` (ArgumentOutOfRangeError past the
  // last), copied into its kept curve.
  void SetBurstCount(std::size_t index, const MinMaxCurve& count);
  void SetEmissionEnabled(bool enabled);
  void SetStartRotation(MinMaxCurve rotation);

  // Back to how a new system starts, with the settings it holds: no
  // particles, not playing, its clocks at zero and its stream restarted from
  // `seed`. A kept copy taken again resets so, seeded as a new one would be.
  void Reset(std::uint32_t seed) noexcept;

  std::uint32_t RandomSeed() const noexcept { return _seed; }
  // Restarts the system's stream from `seed`.
  void SetRandomSeed(std::uint32_t seed) noexcept;

  // Starts (or resumes) emitting from the cycle's start; with children, the
  // systems under this object too.
  void Play(bool withChildren = true);
  void Stop(bool withChildren = true,
            ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
  // Removes every live particle at once; no death sub-emitters start.
  void Clear(bool withChildren = true);
  // Runs `seconds` in steps of at most 1/30 s; with restart, cleared and
  // played from the start of the cycle with the seed's stream first.
  void Simulate(float seconds, bool withChildren = true, bool restart = true);
  // One step of `seconds` of this system alone (what each frame does).
  void Step(float seconds);

  bool IsPlaying() const noexcept { return _playing; }
  bool IsEmitting() const noexcept { return _emitting; }
  // Playing, or particles still live.
  bool IsAlive() const noexcept { return _playing || !_particles.empty(); }
  // Seconds into the current cycle.
  float Time() const noexcept { return static_cast<float>(_time); }

  int ParticleCount() const noexcept { return static_cast<int>(_particles.size()); }
  // Room for the maximum count now, in the list and the frame mesh: a
  // system whose rate later rises to reach it grows neither then.
  void MakeRoomForMost();
  // Emits `count` particles now, as the settings say; never past the
  // maximum count. Works whether or not the system plays.
  void Emit(int count);
  void Emit(const EmitParams& params, int count);
  // The live particles, oldest first.
  std::span<const Particle> Particles() const noexcept { return _particles; }
  // Copies the first live particles into `out`; returns how many.
  int GetParticles(std::span<Particle> out) const noexcept;
  // Replaces the live particles with `particles`, cut at the maximum count.
  // A particle with no remaining lifetime is removed at the next step.
  void SetParticles(std::span<const Particle> particles);
  // Overwrites the live particles from `offset` on with `particles`, leaving
  // the others as they are; records past the last live particle are
  // dropped. Throws ArgumentOutOfRangeError for a negative offset.
  void SetParticles(std::span<const Particle> particles, int offset);

  // Started with the parent's particles: at each birth or death, `count`
  // particles of `child` are emitted where the particle is (its shape around
  // that point). A child that is gone is skipped.
  void AddSubEmitter(ParticleSystem& child, SubEmitterTrigger trigger, int count = 1);
  void ClearSubEmitters() noexcept;
  int SubEmitterCount() const noexcept;

  // Where the simulation space sits in the world.
  Matrix4 SimulationToWorld() const;

  const Mesh* FrameMesh(Vector3 eye) override;
  Matrix4 FrameMatrix() const override { return Matrix4(1.0f); }

  // The buffers a system runs on, handed to the next one made when it goes.
  struct Kept;

 protected:
  void OnEnable() override;
  void OnAfterFrame() override;

 private:
  // Fits the particle and burst lists to the settings just taken.
  void SettingsChanged();
  // Room for the most particles the settings can have alive (see
  // ParticleRoom), in the particle list and in the frame mesh.
  void MakeRoom();
  // Room for `room` particles (capped), in the list and the frame mesh.
  void Reserve(std::size_t room);
  // Before `count` explicit emits (or written particles past the live ones).
  void RoomForExplicit(int count);
  template <class Action>
  void ForEach(bool withChildren, Action action);
  void Restart();
  Particle NewParticle(float cycleShare);
  void Add(const Particle& particle);
  void EmitFromShape(int count);
  void EmitAtWorldPoint(Vector3 world, int count);
  void Trigger(SubEmitterTrigger trigger, const Particle& particle);
  int Room() const noexcept;

  std::unique_ptr<Kept> _kept;
  ParticleSettings& _settings;
  std::vector<SubEmitter>& _subEmitters;
  std::vector<int>& _burstsFired;
  Mesh& _mesh;
  // What MakeRoom last made room for; the defaults' until settings come.
  std::size_t _room;
  Random _random{0};
  std::uint32_t _seed = 0;
  double _time = 0.0;
  double _totalTime = 0.0;
  double _rateCarry = 0.0;
  // Beside the flags and not in the kept parts (whose storage it trades
  // with): a room's many stopped, empty systems are passed over on what one
  // line of the system holds.
  std::vector<Particle> _particles;
  bool _playing = false;
  bool _emitting = false;
};

struct SubEmitter {
  Ref<ParticleSystem> System;
  SubEmitterTrigger Trigger = SubEmitterTrigger::Death;
  int Count = 1;
};

}  // namespace platform
