// The particle system over frames of the headless backend: a repeatable
// table, emission by rate, bursts and explicit emits under the maximum
// count, stopping, refused settings, simulation spaces, sub-emitters and
// particles rewritten by hand.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>
#include <glm/geometric.hpp>
#include <limits>
#include <string>
#include <vector>

#include "platform/backend/headless/Platform.h"
#include "platform/core/Errors.h"
#include "platform/core/Time.h"
#include "tests/platform/particles/ParticleTesting.h"

namespace {

using namespace platform;
using velmora::testing::AddSystem;
using velmora::testing::QuietSettings;

// Seconds in one step. The tests count time in whole frames: 15 steps make 0.25 s and 60 make one
// second.
constexpr double Frame = 1.0 / 60.0;

// Everything that draws on the random stream or moves a particle at once.
ParticleSettings BusySettings() {
  ParticleSettings s;
  s.Main.Duration = 1.5f;
  s.Main.StartLifetime = MinMaxCurve(0.8f, 1.6f);
  s.Main.StartSpeed = MinMaxCurve(1.0f, 3.0f);
  s.Main.StartSize = MinMaxCurve(1.0f, KeyCurve::Linear(0.2f, 0.5f));
  s.Main.StartRotation = MinMaxCurve(0.0f, 360.0f);
  s.Main.StartColor = MinMaxGradient(Color(1.0f, 0.5f, 0.1f, 1.0f), Color(1.0f, 0.9f, 0.3f, 0.8f));
  s.Main.GravityModifier = 0.4f;
  s.Main.Space = SimulationSpace::World;
  // Well above what can be alive: 40 a second over at most 1.6 s is 64, plus a few bursts of up to
  // 9. The cap therefore does not shape the table.
  s.Main.MaxParticles = 200;
  s.Emission.RateOverTime = 40.0f;
  s.Emission.Bursts = {
      {.Time = 0.25f, .Count = MinMaxCurve(5.0f, 9.0f), .Cycles = 2, .Interval = 0.5f}};
  s.Shape.Type = ShapeType::Cone;
  s.Shape.Radius = 0.3f;
  s.Shape.Rotation = {-90.0f, 0.0f, 0.0f};
  s.VelocityOverLifetime.Enabled = true;
  s.VelocityOverLifetime.X = MinMaxCurve(-0.5f, 0.5f);
  s.Noise.Enabled = true;
  s.Noise.Strength = 0.6f;
  s.Noise.Frequency = 1.3f;
  s.Noise.ScrollSpeed = 0.7f;
  s.RotationOverLifetime.Enabled = true;
  s.RotationOverLifetime.AngularVelocity = 90.0f;
  return s;
}

// Each call builds its own Platform and passes the same arguments, so nothing carries over from
// one run to the next. The particles are copied into the returned vector before the host and its
// system go away.
std::vector<Particle> RunBusy() {
  Platform host;
  ParticleSystem& system = AddSystem("Embers", BusySettings(), {1.0f, 0.5f, -2.0f}, 1234);
  host.Step(Frame, 120);
  return {system.Particles().begin(), system.Particles().end()};
}

// Folds positions and velocities into one number, in table order, so two swapped particles change
// it too. Colours, sizes and lifetimes are not part of it.
std::uint64_t Digest(const std::vector<Particle>& particles) {
  std::uint64_t hash = 14695981039346656037ull;
  auto mix = [&](float value) {
    // Mixes the bits rather than the value, which makes it stricter than ==: 0.0 and -0.0 compare
    // equal but hash differently.
    hash ^= std::bit_cast<std::uint32_t>(value);
    hash *= 1099511628211ull;
  };
  for (const Particle& p : particles)
    for (int axis = 0; axis < 3; ++axis) {
      mix(p.Position[axis]);
      mix(p.Velocity[axis]);
    }
  return hash;
}

TEST(ParticleDeterminism, TableAfter120StepsIsTheSameOnEveryRun) {
  const std::vector<Particle> first = RunBusy();
  const std::vector<Particle> second = RunBusy();
  ASSERT_EQ(first.size(), second.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    // Compared exactly, with no tolerance, since both runs perform the same arithmetic on the same
    // random draws.
    EXPECT_EQ(first[i].Position, second[i].Position) << i;
    EXPECT_EQ(first[i].Velocity, second[i].Velocity) << i;
    EXPECT_EQ(first[i].StartColor, second[i].StartColor) << i;
    EXPECT_EQ(first[i].RemainingLifetime, second[i].RemainingLifetime) << i;
  }
  // Pinned, so a g++ and a clang++ build agree bit for bit.
  EXPECT_EQ(first.size(), 58u);
  // Drawing random numbers in another order, or regrouping a float expression, can change this
  // value even where the motion looks the same.
  EXPECT_EQ(Digest(first), 17457915039744689854ull);
}

TEST(ParticleDeterminism, SimulateFromARestartRepeatsTheSameTable) {
  Platform host;
  ParticleSystem& system = AddSystem("Embers", BusySettings(), {}, 99);
  system.Simulate(0.9f);
  const std::vector<Particle> first(system.Particles().begin(), system.Particles().end());
  // Begins again from zero rather than going on to 1.8 s; otherwise the count and positions would
  // differ from the first table.
  system.Simulate(0.9f);
  ASSERT_EQ(system.ParticleCount(), static_cast<int>(first.size()));
  // Guards against two empty or nearly empty tables passing as equal. The rate alone emits about
  // 36 in 0.9 s, of which only those older than 0.8 s can have died.
  EXPECT_GT(first.size(), 20u);
  for (std::size_t i = 0; i < first.size(); ++i)
    EXPECT_EQ(system.Particles()[i].Position, first[i].Position) << i;
}

TEST(ParticleEmission, RateOfTenASecondEmitsExactlyTenInOneSecondOfFrames) {
  Platform host;
  ParticleSettings s = QuietSettings();
  s.Emission.Enabled = true;
  s.Emission.RateOverTime = 10.0f;
  ParticleSystem& system = AddSystem("Motes", s);
  host.Step(Frame, 59);
  // 59 frames are 0.983 s, worth 9.83 particles, and only whole ones are emitted. The next frame
  // must complete the tenth, so rounding in the carried fraction may not delay it.
  EXPECT_EQ(system.ParticleCount(), 9);
  host.Step(Frame);
  EXPECT_EQ(system.ParticleCount(), 10);
}

TEST(ParticleEmission, BurstOfTwelveAtHalfASecondEmitsTwelveInThatFrame) {
  Platform host;
  ParticleSettings s = QuietSettings();
  s.Emission.Enabled = true;
  s.Emission.RateOverTime = 0.0f;
  s.Emission.Bursts = {{.Time = 0.5f, .Count = 12.0f}};
  ParticleSystem& system = AddSystem("Sparks", s);
  // 29 frames reach 0.483 s, just short of the burst.
  host.Step(Frame, 29);
  EXPECT_EQ(system.ParticleCount(), 0);
  host.Step(Frame);  // the frame that reaches 0.5 s
  EXPECT_EQ(system.ParticleCount(), 12);
  // Half a second later the count is unchanged: the burst fired once, and its particles have not
  // yet reached their lifetime.
  host.Step(Frame, 30);
  EXPECT_EQ(system.ParticleCount(), 12);
}

TEST(ParticleEmission, MaximumCountCapsRateBurstsAndExplicitEmits) {
  Platform host;
  ParticleSettings s = QuietSettings();
  s.Main.MaxParticles = 5;
  s.Emission.Enabled = true;
  // Ten particles a frame. With the burst of 20 the first frame asks for 30, and 5 fit.
  s.Emission.RateOverTime = 600.0f;
  s.Emission.Bursts = {{.Time = 0.0f, .Count = 20.0f}};
  ParticleSystem& system = AddSystem("Capped", s);
  host.Step(Frame);
  EXPECT_EQ(system.ParticleCount(), 5);
  // Both forms of Emit meet a full system here and must add nothing, without throwing.
  system.Emit(3);
  system.Emit(EmitParams{.Position = Vector3(1.0f)}, 3);
  EXPECT_EQ(system.ParticleCount(), 5);

  ParticleSystem& idle = AddSystem("Idle", [] {
    ParticleSettings q = QuietSettings();
    q.Main.MaxParticles = 4;
    return q;
  }());
  // Six are asked for and four fit. Index 3 is then the last one taken, and it must carry the
  // overridden position and size like the first.
  idle.Emit(EmitParams{.Position = Vector3(2.0f, 0.0f, 0.0f), .StartSize = 0.5f}, 6);
  ASSERT_EQ(idle.ParticleCount(), 4);
  EXPECT_EQ(idle.Particles()[3].Position, Vector3(2.0f, 0.0f, 0.0f));
  EXPECT_EQ(idle.Particles()[3].StartSize(), 0.5f);
  // Lowering the maximum drops the newest.
  idle.SetMaxParticles(2);
  EXPECT_EQ(idle.ParticleCount(), 2);
}

TEST(ParticleEmission, StopLetsParticlesFinishAndStopWithClearingLeavesNone) {
  Platform host;
  ParticleSettings s = QuietSettings();
  s.Main.StartLifetime = 0.5f;
  s.Emission.Enabled = true;
  // One particle a frame, so counts equal frames until the first one dies after its 30 frames.
  s.Emission.RateOverTime = 60.0f;
  ParticleSystem& finishing = AddSystem("Finishing", s);
  ParticleSystem& cleared = AddSystem("Cleared", s);
  host.Step(Frame, 20);
  ASSERT_EQ(finishing.ParticleCount(), 20);

  finishing.Stop();
  // The first argument extends the stop to the systems below the object; the second removes live
  // particles instead of letting them finish.
  cleared.Stop(true, ParticleStopBehavior::StopEmittingAndClear);
  EXPECT_FALSE(finishing.IsEmitting());
  EXPECT_TRUE(finishing.IsAlive());
  EXPECT_EQ(finishing.ParticleCount(), 20);
  EXPECT_EQ(cleared.ParticleCount(), 0);
  EXPECT_FALSE(cleared.IsAlive());
  // This brings the oldest particle to the end of its 30 frames, so all 20 are still counted.
  host.Step(Frame, 10);
  EXPECT_EQ(finishing.ParticleCount(), 20);
  // No new ones; each lives its 30 frames out, so the first five are gone.
  host.Step(Frame, 5);
  EXPECT_EQ(finishing.ParticleCount(), 15);
  EXPECT_EQ(cleared.ParticleCount(), 0);
  // The youngest was emitted in frame 20 and is gone soon after frame 50; this runs to frame 65.
  host.Step(Frame, 30);
  EXPECT_EQ(finishing.ParticleCount(), 0);
  EXPECT_FALSE(finishing.IsAlive());

  // Play starts the cycle again; Clear empties at once but keeps playing.
  finishing.Play();
  host.Step(Frame, 6);
  EXPECT_EQ(finishing.ParticleCount(), 6);
  finishing.Clear();
  EXPECT_EQ(finishing.ParticleCount(), 0);
  EXPECT_TRUE(finishing.IsPlaying());
}

// A system stopped with nothing alive is left alone each frame, but its
// clock still runs: a particle emitted into it later drifts with the noise's
// scroll as one emitted into a system that played all along.
TEST(ParticleEmission, AStoppedEmptySystemKeepsItsClockForWhatIsEmittedLater) {
  Platform host;
  ParticleSettings s = QuietSettings();
  s.Main.PlayOnAwake = false;
  s.Noise = {.Enabled = true, .Strength = MinMaxCurve(2.0f), .ScrollSpeed = 3.0f};
  ParticleSystem& playing = AddSystem("Playing", s);
  ParticleSystem& stopped = AddSystem("Stopped", s);
  // Passing false plays this system alone.
  playing.Play(false);
  // 45 frames are 0.75 s, in which a scroll speed of 3 moves the noise by 2.25. A clock that stood
  // still while stopped would sample the noise elsewhere.
  host.Step(Frame, 45);
  ASSERT_FALSE(stopped.IsAlive());
  ASSERT_EQ(playing.ParticleCount(), 0);
  // The same position and random seed for both, which leaves the system's clock as the thing that
  // could make them drift apart.
  const EmitParams at{.Position = Vector3(0.3f, 0.2f, 0.1f), .RandomSeed = 5u};
  playing.Emit(at, 1);
  stopped.Emit(at, 1);
  host.Step(Frame, 10);
  ASSERT_EQ(stopped.ParticleCount(), 1);
  // Shows that the noise moved the particle at all; without this, two motionless particles would
  // pass the comparison below.
  EXPECT_NE(stopped.Particles()[0].Position, at.Position);
  EXPECT_EQ(stopped.Particles()[0].Position, playing.Particles()[0].Position);
}

TEST(ParticleEmission, NonLoopingCycleStopsEmittingAtItsEnd) {
  Platform host;
  ParticleSettings s = QuietSettings();
  s.Main.Duration = 0.5f;
  s.Main.Loop = false;
  s.Main.StartLifetime = 0.25f;
  s.Emission.Enabled = true;
  s.Emission.RateOverTime = 60.0f;
  ParticleSystem& system = AddSystem("Once", s);
  host.Step(Frame, 30);
  // The cycle ends after 30 frames, but the system counts as playing while particles from it are
  // alive. The last of them live 15 more frames, which the next 20 cover.
  EXPECT_FALSE(system.IsEmitting());
  EXPECT_TRUE(system.IsPlaying());
  host.Step(Frame, 20);
  EXPECT_EQ(system.ParticleCount(), 0);
  EXPECT_FALSE(system.IsPlaying());
}

TEST(ParticleSettingsRange, OutOfRangeSettingsAreRefusedByNameAndChangeNothing) {
  Platform host;
  ParticleSettings s = QuietSettings();
  // One valid burst at index 0, so the burst a later case appends is refused as Bursts[1].
  s.Emission.Bursts = {{.Time = 0.2f, .Count = 4.0f}};
  ParticleSystem& system = AddSystem("Checked", s);
  // Live particles, so that a refused change which clears or trims the table shows up in the
  // count.
  system.Emit(3);

  struct Case {
    // The name the error must report, both as its parameter and within its message.
    const char* setting;
    std::function<void(ParticleSystem&)> change;
  };
  const std::vector<Case> cases = {
      {"Emission.RateOverTime", [](ParticleSystem& p) { p.SetRateOverTime(-1.0f); }},
      {"Emission.RateOverTime",
       [](ParticleSystem& p) {
         // The first constant is valid, so checking only one end of the range would let this
         // through.
         p.SetRateOverTime({2.0f, -0.5f});
       }},
      {"Emission.RateOverTime",
       [](ParticleSystem& p) {
         // The curve starts at 3 and falls to -3. Its first key is in range, so the later one has
         // to be checked as well.
         p.SetRateOverTime({3.0f, KeyCurve::Linear(1.0f, -1.0f)});
       }},
      {"Main.StartLifetime",
       [](ParticleSystem& p) {
         MainModule m = p.Main();
         m.StartLifetime = -0.1f;
         m.MaxParticles = 3;  // a valid change in the same module is not taken either
         p.SetMain(m);
       }},
      {"Main.MaxParticles", [](ParticleSystem& p) { p.SetMaxParticles(-1); }},
      {"Main.StartSize",
       [](ParticleSystem& p) {
         p.SetStartSize({0.5f, -0.1f});
       }},
      {"Main.Duration",
       [](ParticleSystem& p) {
         MainModule m = p.Main();
         m.Duration = 0.0f;
         p.SetMain(m);
       }},
      {"Shape.Arc",
       [](ParticleSystem& p) {
         ShapeModule shape = p.Shape();
         shape.Arc = 360.5f;
         p.SetShape(shape);
       }},
      {"Shape.Arc",
       [](ParticleSystem& p) {
         ShapeModule shape = p.Shape();
         shape.Arc = -1.0f;
         p.SetShape(shape);
       }},
      {"Shape.Angle",
       [](ParticleSystem& p) {
         ShapeModule shape = p.Shape();
         shape.Angle = 95.0f;
         p.SetShape(shape);
       }},
      {"Emission.Bursts[1].Count",
       [](ParticleSystem& p) {
         EmissionModule e = p.Emission();
         // The burst already in the list is valid, so the error must carry the index of the new
         // one.
         e.Bursts.push_back({.Time = 0.1f, .Count = -2.0f});
         p.SetEmission(e);
       }},
      {"Main.StartSpeed",
       [](ParticleSystem& p) {
         ParticleSettings all = p.Settings();
         all.Main.StartSpeed = std::numeric_limits<float>::quiet_NaN();
         p.SetSettings(all);
       }},
      {"SizeOverLifetime.Size",
       [](ParticleSystem& p) { p.SetSizeOverLifetime({.Enabled = true, .Size = -1.0f}); }},
      {"VelocityOverLifetime.Y",
       [](ParticleSystem& p) {
         // Enabled and Z are valid here, yet must not be taken along with the bad Y; the checks
         // after the loop body's catch expect all three axes at 0.
         p.SetVelocityOverLifetime(
             {.Enabled = true, .Y = std::numeric_limits<float>::quiet_NaN(), .Z = 2.0f});
       }},
      {"VelocityOverLifetime.Z",
       [](ParticleSystem& p) {
         // X and Y are valid and the infinity sits in the second constant of Z, so nothing may be
         // stored before all three axes have been checked.
         p.SetVelocityAxes(1.0f, 1.0f, {0.0f, std::numeric_limits<float>::infinity()});
       }},
      {"RotationOverLifetime.AngularVelocity",
       [](ParticleSystem& p) {
         p.SetRotationOverLifetime(
             {.Enabled = true, .AngularVelocity = std::numeric_limits<float>::infinity()});
       }},
      {"Noise.Frequency",
       [](ParticleSystem& p) { p.SetNoise({.Enabled = true, .Frequency = -0.5f}); }},
      {"Renderer.VelocityScale",
       [](ParticleSystem& p) {
         ParticleRendererModule renderer = p.Settings().Renderer;
         // A valid change of mode beside the bad scale; the mode must still be Billboard
         // afterwards.
         renderer.Mode = ParticleRenderMode::Stretched;
         renderer.VelocityScale = std::numeric_limits<float>::quiet_NaN();
         p.SetRendererModule(renderer);
       }},
      {"Main.StartRotation",
       [](ParticleSystem& p) {
         p.SetStartRotation({0.0f, std::numeric_limits<float>::infinity()});
       }},
      {"Main.StartSpeed",
       [](ParticleSystem& p) { p.SetStartSpeed(std::numeric_limits<float>::infinity()); }},
      {"Emission.Bursts[0].Count", [](ParticleSystem& p) { p.SetBurstCount(0, -1.0f); }},
      {"Emission.Bursts", [](ParticleSystem& p) { p.SetBurstCount(1, 2.0f); }},
  };
  for (const Case& c : cases) {
    try {
      c.change(system);
      // Reached only if nothing was thrown. It records the failure and goes on, so the remaining
      // cases still run.
      ADD_FAILURE() << c.setting << " was taken";
    } catch (const ArgumentOutOfRangeError& error) {
      // Other exception types are not caught here and fail the test by escaping it.
      EXPECT_EQ(error.ParamName(), c.setting);
      EXPECT_NE(std::string(error.what()).find(c.setting), std::string::npos) << error.what();
    }
    // All cases share one system, so the full set of starting values is checked after each. A
    // setting that slipped through would also show in the cases that follow.
    EXPECT_EQ(system.Emission().RateOverTime, MinMaxCurve(10.0f)) << c.setting;
    EXPECT_EQ(system.Main().StartLifetime, MinMaxCurve(10.0f)) << c.setting;
    EXPECT_EQ(system.Main().MaxParticles, 1000) << c.setting;
    EXPECT_EQ(system.Main().Duration, 100.0f) << c.setting;
    EXPECT_EQ(system.Shape().Arc, 360.0f) << c.setting;
    EXPECT_EQ(system.Shape().Angle, 25.0f) << c.setting;
    EXPECT_EQ(system.Emission().Bursts.size(), 1u) << c.setting;
    EXPECT_EQ(system.Emission().Bursts.front().Count, MinMaxCurve(4.0f)) << c.setting;
    EXPECT_FALSE(system.Settings().SizeOverLifetime.Enabled) << c.setting;
    const VelocityOverLifetimeModule& velocity = system.Settings().VelocityOverLifetime;
    EXPECT_FALSE(velocity.Enabled) << c.setting;
    EXPECT_EQ(velocity.X, MinMaxCurve(0.0f)) << c.setting;
    EXPECT_EQ(velocity.Y, MinMaxCurve(0.0f)) << c.setting;
    EXPECT_EQ(velocity.Z, MinMaxCurve(0.0f)) << c.setting;
    EXPECT_FALSE(system.Settings().RotationOverLifetime.Enabled) << c.setting;
    EXPECT_FALSE(system.Settings().Noise.Enabled) << c.setting;
    EXPECT_EQ(system.Settings().Noise.Frequency, 0.5f) << c.setting;
    EXPECT_EQ(system.Settings().Renderer.Mode, ParticleRenderMode::Billboard) << c.setting;
    EXPECT_EQ(system.ParticleCount(), 3) << c.setting;
    EXPECT_EQ(system.Main().StartRotation, MinMaxCurve(0.0f)) << c.setting;
  }
  // The edges themselves are in range.
  ShapeModule edge = system.Shape();
  edge.Arc = 0.0f;
  system.SetShape(edge);
  edge.Arc = 360.0f;
  system.SetShape(edge);
  system.SetMaxParticles(0);
  // Zero is a valid maximum, and lowering to it drops the three particles at once.
  EXPECT_EQ(system.ParticleCount(), 0);
}

TEST(ParticleSpace, WorldParticlesStayWhereEmittedAndLocalOnesFollowTheObject) {
  Platform host;
  ParticleSettings world = QuietSettings();
  ParticleSettings local = QuietSettings();
  local.Main.Space = SimulationSpace::Local;
  ParticleSystem& inWorld = AddSystem("World", world, {1.0f, 0.0f, 0.0f});
  ParticleSystem& inLocal = AddSystem("Local", local, {1.0f, 0.0f, 0.0f});
  inWorld.Emit(1);
  inLocal.Emit(1);
  host.Step(Frame);
  // Both objects move after the emission, from x = 1 to (4, 2, 0). Only the local particle may go
  // along.
  inWorld.Transform().SetPosition({4.0f, 2.0f, 0.0f});
  inLocal.Transform().SetPosition({4.0f, 2.0f, 0.0f});
  host.Step(Frame, 10);

  auto drawnAt = [](ParticleSystem& system) {
    const Particle& p = system.Particles()[0];
    // The same conversion serves both spaces. The w of 1 makes the matrix's translation apply,
    // which is what carries the local particle with its object.
    return Vector3(system.SimulationToWorld() * Vector4(p.Position, 1.0f));
  };
  EXPECT_EQ(drawnAt(inWorld), Vector3(1.0f, 0.0f, 0.0f));
  EXPECT_EQ(drawnAt(inLocal), Vector3(4.0f, 2.0f, 0.0f));
  // The stored position does not change when the object moves; the move comes entirely from the
  // matrix.
  EXPECT_EQ(inLocal.Particles()[0].Position, Vector3(0.0f));
  // The drawn quads say the same.
  auto near = [](Vector3 a, Vector3 b) { return glm::length(a - b) < 1e-5f; };
  const Mesh* worldQuad = inWorld.FrameMesh({0.0f, 0.0f, -10.0f});
  ASSERT_NE(worldQuad, nullptr);
  // With a single particle the mesh is one quad, so the centre of its bounds is where the particle
  // is drawn.
  EXPECT_TRUE(near(worldQuad->Bounds().Center, {1.0f, 0.0f, 0.0f}));
  const Mesh* localQuad = inLocal.FrameMesh({0.0f, 0.0f, -10.0f});
  ASSERT_NE(localQuad, nullptr);
  EXPECT_TRUE(near(localQuad->Bounds().Center, {4.0f, 2.0f, 0.0f}));
}

TEST(ParticleSpace, GravityPullsDownInWorldSpaceWhateverTheObjectsTurn) {
  Platform host;
  ParticleSettings s = QuietSettings();
  s.Main.GravityModifier = 1.0f;
  s.Main.Space = SimulationSpace::Local;
  ParticleSystem& system = AddSystem("Falling", s);
  // After this turn world down is the object's local -x. Gravity applied along local -y without
  // conversion would come out along world x.
  system.Transform().SetRotation(Euler(0.0f, 0.0f, 90.0f));
  system.Emit(1);
  host.Step(0.5);
  // The particle's velocity is in local space and is turned back to world space before the check.
  // Half a second of gravity gives -4.905 on y.
  const Vector3 velocity = system.Transform().TransformDirection(system.Particles()[0].Velocity);
  EXPECT_NEAR(velocity.x, 0.0f, 1e-5f);
  EXPECT_NEAR(velocity.y, -9.81f * 0.5f, 1e-4f);
}

TEST(ParticleSubEmitters, ChildStartsAtEachParentParticlesDeathAndBirth) {
  Platform host;
  ParticleSettings parentSettings = QuietSettings();
  parentSettings.Main.StartLifetime = 0.25f;
  parentSettings.Main.StartSpeed = 2.0f;
  parentSettings.Shape.Enabled = true;
  // Spreads the parents along a line, so that matching each child to its own parent by position
  // means something.
  parentSettings.Shape.Type = ShapeType::Edge;
  parentSettings.Shape.Radius = 1.0f;
  ParticleSystem& parent = AddSystem("Shell", parentSettings, {0.0f, 1.0f, 0.0f});
  ParticleSystem& shards = AddSystem("Shards", QuietSettings());
  ParticleSystem& flash = AddSystem("Flash", QuietSettings());
  // The last argument is the count for each parent particle: three deaths give 6 shards, while the
  // flash below gives one for each birth.
  parent.AddSubEmitter(shards, SubEmitterTrigger::Death, 2);
  parent.AddSubEmitter(flash, SubEmitterTrigger::Birth, 1);

  parent.Emit(3);
  // Birth children appear within Emit itself, before any frame has run.
  EXPECT_EQ(flash.ParticleCount(), 3);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(flash.Particles()[i].Position, parent.Particles()[i].Position);
  host.Step(Frame, 14);
  EXPECT_EQ(shards.ParticleCount(), 0);
  // Copied now, because the next frame kills the parents and their last positions could no longer
  // be read.
  std::vector<Particle> before(parent.Particles().begin(), parent.Particles().end());
  host.Step(Frame);  // 15 frames reach the 0.25 s lifetime
  EXPECT_EQ(parent.ParticleCount(), 0);
  ASSERT_EQ(shards.ParticleCount(), 6);
  for (int i = 0; i < 3; ++i) {
    // Where the parent was when it died: one more frame of its own motion.
    const Vector3 died =
        before[static_cast<std::size_t>(i)].Position +
        before[static_cast<std::size_t>(i)].Velocity * static_cast<float>(1.0f / 60.0f);
    for (int k = 0; k < 2; ++k) {
      // Children follow the order of their parents, two each: parent 1 owns shards 2 and 3.
      const Vector3 at = shards.Particles()[static_cast<std::size_t>(2 * i + k)].Position;
      EXPECT_NEAR(at.x, died.x, 1e-5f);
      EXPECT_NEAR(at.y, died.y, 1e-5f);
      EXPECT_NEAR(at.z, died.z, 1e-5f);
    }
  }
  // Clearing starts no sub-emitter; a child that is gone is skipped.
  parent.Emit(2);
  // The parent keeps its entry for the destroyed child. The next 20 frames outlast the 0.25 s
  // lifetime, so two deaths meet that entry.
  Destroy(shards.GameObject());
  host.Step(Frame, 20);
  parent.Emit(1);
  parent.Clear();
  // One flash for each parent ever emitted; neither the deaths nor the clearing added to them.
  EXPECT_EQ(flash.ParticleCount(), 3 + 2 + 1);
  // A system cannot be its own sub-emitter.
  EXPECT_THROW(parent.AddSubEmitter(parent, SubEmitterTrigger::Death), ArgumentError);
}

TEST(ParticleSubEmitters, PlayStopAndClearReachTheSystemsUnderTheObject) {
  Platform host;
  ParticleSettings s = QuietSettings();
  s.Main.PlayOnAwake = false;
  s.Emission.Enabled = true;
  s.Emission.RateOverTime = 60.0f;
  ParticleSystem& root = AddSystem("Root", s);
  ParticleSystem& below = AddSystem("Below", s);
  // Play, Stop and Clear find other systems through the transform hierarchy, so this link alone
  // puts Below within Root's reach.
  below.Transform().SetParent(&root.Transform());
  root.Play(false);
  EXPECT_FALSE(below.IsPlaying());
  root.Play();
  EXPECT_TRUE(below.IsPlaying());
  host.Step(Frame, 5);
  EXPECT_EQ(below.ParticleCount(), 5);
  root.Stop(false);
  // Stop(false) ends Root alone. The Clear that follows has no such argument and empties Below as
  // well.
  EXPECT_TRUE(below.IsEmitting());
  root.Clear();
  EXPECT_EQ(below.ParticleCount(), 0);
  root.Stop(true, ParticleStopBehavior::StopEmittingAndClear);
  EXPECT_FALSE(below.IsPlaying());
}

// Writes its system's particles every frame, as a view that places them by
// hand does.
class HandPlaced final : public Component {
 public:
  // The system is borrowed, not owned, and must outlive the frames in which this component runs.
  explicit HandPlaced(ParticleSystem& system) : _system(&system) {}
  // The particles written in the latest frame, kept so the test can compare them with the table
  // and the mesh.
  std::vector<Particle> Placed;

 protected:
  void OnFrame() override {
    const float t = static_cast<float>(Time::FrameCount());
    Placed.clear();
    for (int i = 0; i < 5; ++i) {
      Particle p;
      // The height rises by 0.1 each frame, so a table or mesh left over from an earlier frame
      // would not match.
      p.Position = {static_cast<float>(i), 1.0f + 0.1f * t, 2.0f};
      // Sizes run from 0.1 to 0.3 and the red channel from 0 to 200, so two particles that changed
      // places would be noticed.
      p.SetStartSize(0.1f + 0.05f * static_cast<float>(i));
      p.StartColor = {static_cast<std::uint8_t>(50 * i), 100, 200, 255};
      // Set to a full second in every frame, so no particle ages out between two writes.
      p.StartLifetime = p.RemainingLifetime = 1.0f;
      Placed.push_back(p);
    }
    // Without an offset the call replaces the whole table, which keeps the count at 5 instead of
    // adding 5 each frame.
    _system->SetParticles(Placed);
  }

 private:
  ParticleSystem* _system;
};

TEST(ParticleRewrite, HandPlacedParticlesAreDrawnExactlyThereAndNothingIsEmitted) {
  Platform host;
  ParticleSettings s = QuietSettings();
  s.Main.MaxParticles = 5;
  s.Main.PlayOnAwake = false;
  ParticleSystem& system = AddSystem("Orb", s);
  auto& placer = system.GameObject().AddComponent<HandPlaced>(system);
  host.Step(Frame, 4);
  ASSERT_EQ(system.ParticleCount(), 5);
  const Mesh* mesh = system.FrameMesh({0.0f, 1.0f, -10.0f});
  ASSERT_NE(mesh, nullptr);
  // Four corners for each of the 5 particles, stored in particle order; the loop finds quad i at 4
  // * i.
  ASSERT_EQ(mesh->VertexCount(), 20);
  for (int i = 0; i < 5; ++i) {
    const Particle& placed = placer.Placed[static_cast<std::size_t>(i)];
    EXPECT_EQ(system.Particles()[static_cast<std::size_t>(i)].Position, placed.Position);
    Vector3 centre(0.0f);
    // The mean of the four corners is the quad's centre, whichever way the quad faces.
    for (int c = 0; c < 4; ++c) centre += mesh->Positions()[static_cast<std::size_t>(4 * i + c)];
    centre *= 0.25f;
    EXPECT_NEAR(centre.x, placed.Position.x, 1e-5f);
    EXPECT_NEAR(centre.y, placed.Position.y, 1e-5f);
    EXPECT_NEAR(centre.z, placed.Position.z, 1e-5f);
    // Corners 0 and 1 share a side, so their distance is the particle's drawn size.
    const Vector3 edge = mesh->Positions()[static_cast<std::size_t>(4 * i + 1)] -
                         mesh->Positions()[static_cast<std::size_t>(4 * i)];
    EXPECT_NEAR(glm::length(edge), placed.StartSize(), 1e-5f);
    EXPECT_EQ(mesh->Colors()[static_cast<std::size_t>(4 * i)], placed.StartColor.ToColor());
  }
  host.Step(Frame, 30);
  EXPECT_EQ(system.ParticleCount(), 5);
  EXPECT_FALSE(system.IsEmitting());
}

TEST(ParticleRewrite, WritingBackTheFirstParticlesLeavesTheRestToTheSystem) {
  Platform host;
  ParticleSettings s = QuietSettings();
  s.Main.StartSpeed = 1.0f;
  ParticleSystem& system = AddSystem("Layer", s);
  system.Emit(40);
  host.Step(Frame);
  std::vector<Particle> held(16);
  // Fills the span and returns how many were written: 16 of the 40 alive.
  ASSERT_EQ(system.GetParticles(held), 16);
  const std::vector<Particle> before(system.Particles().begin(), system.Particles().end());
  // A size that differs between axes, so rewritten particles can be told from untouched ones.
  for (Particle& p : held) p.StartSize3D = Vector3(0.25f, 0.5f, 0.25f);
  // The explicit offset, even 0, selects writing in place; without it these 16 would become the
  // entire table.
  system.SetParticles(held, 0);
  ASSERT_EQ(system.ParticleCount(), 40);
  for (std::size_t i = 0; i < 40; ++i)
    EXPECT_EQ(system.Particles()[i].StartSize3D,
              i < 16 ? Vector3(0.25f, 0.5f, 0.25f) : before[i].StartSize3D)
        << i;
  // An offset writes further in; what runs past the live ones is dropped.
  system.SetParticles(held, 30);
  EXPECT_EQ(system.ParticleCount(), 40);
  EXPECT_EQ(system.Particles()[39].StartSize3D, Vector3(0.25f, 0.5f, 0.25f));
  EXPECT_THROW(system.SetParticles(held, -1), ArgumentOutOfRangeError);
  // Replacing hands over every particle at once.
  system.SetParticles(std::span<const Particle>(held).first(3));
  EXPECT_EQ(system.ParticleCount(), 3);
}

}  // namespace
