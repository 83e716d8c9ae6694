#pragma once
// What a particle system is set to do, apart from the running system: the
// main settings, emission, the emission shape, the over-lifetime modules,
// noise and the renderer's mode. The system takes each module whole and
// checks it first (see ValidateSettings), so a refused module leaves the
// system as it was.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/particles/ParticleCurves.h"
#include "platform/render/Mesh.h"

namespace platform {

enum class SimulationSpace : std::int32_t { Local = 0, World = 1 };

struct MainModule {
  // Seconds of one emission cycle; curves over the system's time read it as 0..1.
  float Duration = 5.0f;
  bool Loop = true;
  // Plays when the component becomes live.
  bool PlayOnAwake = true;
  MinMaxCurve StartLifetime{5.0f};
  MinMaxCurve StartSpeed{5.0f};
  MinMaxCurve StartSize{1.0f};
  // Degrees about the view axis.
  MinMaxCurve StartRotation{0.0f};
  MinMaxGradient StartColor;
  // Times the world's gravity, 9.81 m/s² down.
  float GravityModifier = 0.0f;
  SimulationSpace Space = SimulationSpace::Local;
  int MaxParticles = 1000;
};

struct Burst {
  // Seconds into the cycle.
  float Time = 0.0f;
  MinMaxCurve Count{30.0f};
  int Cycles = 1;
  float Interval = 0.01f;
};

struct EmissionModule {
  bool Enabled = true;
  // Particles a second, over the cycle.
  MinMaxCurve RateOverTime{10.0f};
  std::vector<Burst> Bursts;
  // What the system's callers emit themselves (Emit), when they say so: at
  // most ExplicitRate particles a second, each living at most
  // ExplicitLifetime seconds (the start lifetime's highest when 0). Below 0
  // when they do not say. Whether emission is on or off.
  float ExplicitRate = -1.0f;
  float ExplicitLifetime = 0.0f;
};

enum class ShapeType : std::int32_t { Sphere = 0, Cone = 1, Circle = 2, Edge = 3, Box = 4 };

// In the shape's own frame: a sphere about the origin; a cone opening along
// +z from a disc in the xy plane; a disc in the xy plane emitting outward;
// an edge along x from -Radius to Radius emitting along +y; a unit box
// emitting along +z. Arcs run from +x toward +y. Scale, then Rotation
// (Euler degrees), then Position place the shape in the system's space;
// directions turn with Rotation only.
struct ShapeModule {
  bool Enabled = true;
  ShapeType Type = ShapeType::Cone;
  float Radius = 1.0f;
  // 1 emits from the whole volume or area, 0 from the rim only.
  float RadiusThickness = 1.0f;
  // Cone half-angle, degrees.
  float Angle = 25.0f;
  float Arc = 360.0f;
  Vector3 Position{0.0f};
  Vector3 Rotation{0.0f};
  Vector3 Scale{1.0f};
};

// Added to each particle's own velocity while it lives, by its age share.
struct VelocityOverLifetimeModule {
  bool Enabled = false;
  MinMaxCurve X{0.0f};
  MinMaxCurve Y{0.0f};
  MinMaxCurve Z{0.0f};
  SimulationSpace Space = SimulationSpace::Local;
};

// Multiplies the start colour, by age share.
struct ColorOverLifetimeModule {
  bool Enabled = false;
  MinMaxGradient Color;
};

// Multiplies the start size, by age share.
struct SizeOverLifetimeModule {
  bool Enabled = false;
  MinMaxCurve Size{1.0f};
};

// Degrees a second about the view axis, by age share.
struct RotationOverLifetimeModule {
  bool Enabled = false;
  MinMaxCurve AngularVelocity{0.0f};
};

// A drift from the core's Perlin noise: per axis, (noise × 2 − 1) × strength
// metres a second, sampled at position × frequency, scrolled over time.
struct NoiseModule {
  bool Enabled = false;
  MinMaxCurve Strength{1.0f};
  float Frequency = 0.5f;
  float ScrollSpeed = 0.0f;
};

enum class ParticleRenderMode : std::int32_t {
  // Quads facing the camera.
  Billboard = 0,
  // Quads along the velocity: length = speed × VelocityScale + size × LengthScale.
  Stretched = 1,
  // Quads lying in the ground plane.
  Flat = 2,
  // Quads facing the camera but standing upright.
  Vertical = 3,
  // The renderer's mesh at each particle, sized and turned by it.
  Mesh = 4
};

struct ParticleRendererModule {
  ParticleRenderMode Mode = ParticleRenderMode::Billboard;
  float LengthScale = 2.0f;
  float VelocityScale = 0.0f;
  // For Mesh mode; its first submesh is drawn.
  MeshPtr Mesh;
};

struct ParticleSettings {
  MainModule Main;
  EmissionModule Emission;
  ShapeModule Shape;
  VelocityOverLifetimeModule VelocityOverLifetime;
  ColorOverLifetimeModule ColorOverLifetime;
  SizeOverLifetimeModule SizeOverLifetime;
  RotationOverLifetimeModule RotationOverLifetime;
  NoiseModule Noise;
  ParticleRendererModule Renderer;
};

// Each throws ArgumentOutOfRangeError naming the first setting outside its
// range ("Main.MaxParticles", "Emission.Bursts[1].Count", "Shape.Arc", ...):
// a duration of 0 or less, a negative lifetime, size, rate, burst time or
// count, fewer than one burst cycle, an interval of 0 or less, a maximum
// count below 0, a negative radius, a thickness outside 0..1, a cone angle
// outside 0..90°, an arc outside 0..360°, a negative noise frequency, or a
// value that is not finite.
void ValidateMain(const MainModule& main);
// The single values the shorthands set.
void ValidateStartRotation(const MinMaxCurve& rotation);
void ValidateStartSize(const MinMaxCurve& size);
void ValidateStartSpeed(const MinMaxCurve& speed);
void ValidateBurstCount(std::size_t index, const MinMaxCurve& count);
void ValidateRateOverTime(const MinMaxCurve& rate);
void ValidateEmission(const EmissionModule& emission);
void ValidateShape(const ShapeModule& shape);
void ValidateVelocityOverLifetime(const VelocityOverLifetimeModule& velocity);
// The three axes of a velocity over lifetime, named as in the module.
void ValidateVelocityAxes(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z);
void ValidateSizeOverLifetime(const SizeOverLifetimeModule& size);
void ValidateRotationOverLifetime(const RotationOverLifetimeModule& rotation);
void ValidateNoise(const NoiseModule& noise);
void ValidateRenderer(const ParticleRendererModule& renderer);
// Every module, in the order above.
void ValidateSettings(const ParticleSettings& settings);

// The most particles the settings' own emission can have alive at once,
// capped at the maximum count: the highest rate over a frame past the
// longest lifetime (a step is at most 1/30 s), rounded up, plus every
// burst's largest count, times the firings of it one lifetime can hold
// (over as many cycles as it spans when looping). Explicit emits callers
// declare (EmissionModule::ExplicitRate) add their rate over a step past
// their lifetime, and one for the fraction a caller carries. Settings with
// emission off, or with neither rate nor bursts, and no declared emits are
// driven by explicit emits or written particles whose count only their
// callers know: their room is the maximum count.
int ParticleRoom(const ParticleSettings& settings) noexcept;

}  // namespace platform
