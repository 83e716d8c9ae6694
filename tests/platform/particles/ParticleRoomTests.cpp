// A system makes room for what its settings can have alive, not for its
// maximum count: rate over the longest lifetime and a frame, and each burst
// as often as one lifetime holds it, and the explicit emits its callers
// declare. Filled to that by its own emission it never moves its storage;
// explicit emits past it take the maximum at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "platform/backend/headless/Platform.h"
#include "platform/core/Errors.h"
#include "platform/particles/ParticleSettings.h"
#include "tests/platform/particles/ParticleTesting.h"

namespace {

using namespace platform;
using velmora::testing::AddSystem;

constexpr double Frame = 1.0 / 60.0;
constexpr Vector3 Eye{0.0f, 4.0f, -8.0f};

struct RoomCase {
  const char* Name;
  MinMaxCurve Rate;
  MinMaxCurve Lifetime;
  std::vector<Burst> Bursts;
  bool Loop = false;
  float Duration = 5.0f;
  bool Enabled = true;
  int Max = 1000;
  int Room = 0;
  // What the callers declare they emit themselves.
  float ExplicitRate = -1.0f;
  float ExplicitLifetime = 0.0f;
};

TEST(ParticleRoom, IsRateTimesLifetimePlusBurstsCappedAtTheMaximum) {
  const std::vector<RoomCase> cases = {
      // 10/s over 5 s and a frame of 1/30 s: 50.33, rounded up.
      {"defaults", 10.0f, 5.0f, {}, true, 5.0f, true, 1000, 51},
      {"rate and a burst",
       30.0f,
       0.45f,
       {{.Time = 0.0f, .Count = 20.0f}},
       false,
       5.0f,
       true,
       1000,
       15 + 20},
      {"the higher of two constants",
       MinMaxCurve(10.0f, 40.0f),
       MinMaxCurve(0.2f, 1.0f),
       {},
       false,
       5.0f,
       true,
       1000,
       42},
      {"a rate curve's peak",
       MinMaxCurve(50.0f, KeyCurve::Linear(0.0f, 1.0f)),
       0.3f,
       {},
       false,
       5.0f,
       true,
       1000,
       17},
      // Five firings 0.25 s apart, of which a lifetime of 0.6 s holds three.
      {"repeated burst",
       0.0f,
       0.6f,
       {{.Count = 10.0f, .Cycles = 5, .Interval = 0.25f}},
       false,
       5.0f,
       true,
       1000,
       30},
      // Looping every 0.5 s, the last cycle's firings are still alive.
      {"repeated burst, looping",
       0.0f,
       0.6f,
       {{.Count = 10.0f, .Cycles = 5, .Interval = 0.25f}},
       true,
       0.5f,
       true,
       1000,
       60},
      {"two bursts, the larger count of one",
       0.0f,
       1.0f,
       {{.Time = 0.0f, .Count = 10.0f}, {.Time = 0.5f, .Count = MinMaxCurve(4.0f, 7.2f)}},
       false,
       5.0f,
       true,
       1000,
       18},
      {"capped", 1000.0f, 5.0f, {{.Count = 50.0f}}, true, 5.0f, true, 300, 300},
      // Driven by explicit emits: only the callers know how many.
      {"no emission of its own", 0.0f, 2.0f, {}, false, 5.0f, true, 120, 120},
      {"emission off", 10.0f, 2.0f, {}, false, 5.0f, false, 120, 120},
      {"no room at all", 10.0f, 2.0f, {}, false, 5.0f, true, 0, 0},
      // Declared feeds: their rate over a lifetime and a frame, and one for
      // the fraction a caller carries. 90/s over 0.55 s and 1/30 s: 52.5.
      {"a declared feed, emission off", 10.0f, 0.55f, {}, false, 5.0f, false, 400, 54, 90.0f},
      {"a declared feed and no emission", 0.0f, 2.0f, {}, false, 5.0f, true, 120, 42, 20.0f},
      {"a declared feed on top of a rate", 30.0f, 0.45f, {}, false, 5.0f, true, 1000, 31, 30.0f},
      {"a declared feed's own lifetime", 0.0f, 5.0f, {}, false, 5.0f, true, 1000, 14, 12.0f, 1.0f},
      {"a declared feed, capped", 0.0f, 2.0f, {}, false, 5.0f, true, 120, 120, 1000.0f},
      {"a declared feed of nothing", 0.0f, 2.0f, {}, false, 5.0f, true, 120, 1, 0.0f},
  };
  for (const RoomCase& c : cases) {
    ParticleSettings s;
    s.Main.StartLifetime = c.Lifetime;
    s.Main.Loop = c.Loop;
    s.Main.Duration = c.Duration;
    s.Main.MaxParticles = c.Max;
    s.Emission.Enabled = c.Enabled;
    s.Emission.RateOverTime = c.Rate;
    s.Emission.Bursts = c.Bursts;
    s.Emission.ExplicitRate = c.ExplicitRate;
    s.Emission.ExplicitLifetime = c.ExplicitLifetime;
    ValidateSettings(s);
    EXPECT_EQ(ParticleRoom(s), c.Room) << c.Name;
  }
}

TEST(ParticleRoom, ADeclaredFeedMustBeFiniteAndLiveNoLessThanZero) {
  ParticleSettings s;
  s.Emission.ExplicitRate = std::numeric_limits<float>::quiet_NaN();
  EXPECT_THROW(ValidateSettings(s), ArgumentOutOfRangeError);
  s.Emission.ExplicitRate = 10.0f;
  s.Emission.ExplicitLifetime = -0.5f;
  EXPECT_THROW(ValidateSettings(s), ArgumentOutOfRangeError);
  s.Emission.ExplicitLifetime = 0.0f;
  EXPECT_NO_THROW(ValidateSettings(s));
}

// Played for several cycles, a system with a rate and a looping burst stays within its room and
// never moves its particles or its frame mesh; an explicit emit that could pass the room moves them
// once, to the maximum count, and filling up to that moves nothing again.
TEST(ParticleRoom, ASystemFilledToItsRoomKeepsItsStorage) {
  Platform host;
  ParticleSettings s;
  s.Main.Duration = 2.0f;
  s.Main.StartLifetime = 1.0f;
  s.Main.StartSpeed = 1.0f;
  s.Main.MaxParticles = 500;
  s.Emission.RateOverTime = 50.0f;
  s.Emission.Bursts = {{.Time = 0.0f, .Count = 40.0f}};
  ParticleSystem& system = AddSystem("Embers", s);
  const int room = ParticleRoom(s);
  ASSERT_EQ(room, 52 + 40);
  host.Step(Frame);
  ASSERT_GT(system.ParticleCount(), 0);
  const Particle* particles = system.Particles().data();
  const Mesh* mesh = system.FrameMesh(Eye);
  ASSERT_NE(mesh, nullptr);
  const Vector3* positions = mesh->Positions().data();
  const std::uint32_t* indices = mesh->Indices(0).data();
  int peak = 0;
  for (int frame = 0; frame < 6 * 60; ++frame) {
    host.Step(Frame);
    peak = std::max(peak, system.ParticleCount());
    mesh = system.FrameMesh(Eye);
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(system.Particles().data(), particles) << frame;
    ASSERT_EQ(mesh->Positions().data(), positions) << frame;
    ASSERT_EQ(mesh->Indices(0).data(), indices) << frame;
  }
  EXPECT_LE(peak, room);
  // The bound is close to what the system really reaches: the burst on top
  // of a lifetime of rate.
  EXPECT_GE(peak, room - 2);

  system.Emit(room);
  particles = system.Particles().data();
  positions = system.FrameMesh(Eye)->Positions().data();
  system.Emit(s.Main.MaxParticles);
  EXPECT_EQ(system.ParticleCount(), s.Main.MaxParticles);
  EXPECT_EQ(system.Particles().data(), particles);
  EXPECT_EQ(system.FrameMesh(Eye)->Positions().data(), positions);
}

// Given room for its maximum count (capped as every room is), a system whose
// rate is then raised to fill that maximum, as a view sizing an emitter by
// its area raises it, moves neither its particles nor its frame mesh.
TEST(ParticleRoom, ASystemGivenRoomForItsMaximumKeepsItsStorageAsItsRateRises) {
  struct MaximumCase {
    int Maximum = 0;
    std::size_t Room = 0;
  };
  const std::vector<MaximumCase> cases = {{22, 22}, {300, 300}, {100000, std::size_t{1} << 16}};
  Platform host;
  for (const MaximumCase& c : cases) {
    ParticleSettings s;
    s.Main.Duration = 1.0f;
    s.Main.StartLifetime = 1.0f;
    s.Main.StartSpeed = 1.0f;
    s.Main.MaxParticles = c.Maximum;
    s.Emission.RateOverTime = 10.0f;
    ParticleSystem& system = AddSystem("Motes", s);
    // A gone system's larger buffers, taken over, stay as they are.
    const std::size_t before = system.ReservedRoom();
    system.ReserveForMaximum();
    EXPECT_EQ(system.ReservedRoom(), std::max(before, c.Room)) << c.Maximum;
    if (c.Maximum > 300) continue;
    host.Step(Frame, 12);
    ASSERT_GT(system.ParticleCount(), 0) << c.Maximum;
    const Particle* particles = system.Particles().data();
    ASSERT_NE(system.FrameMesh(Eye), nullptr) << c.Maximum;
    const Vector3* positions = system.FrameMesh(Eye)->Positions().data();
    system.SetRateOverTime(10.0f * static_cast<float>(c.Maximum));
    for (int frame = 0; frame < 90; ++frame) {
      host.Step(Frame);
      ASSERT_EQ(system.Particles().data(), particles) << c.Maximum << " frame " << frame;
      ASSERT_NE(system.FrameMesh(Eye), nullptr) << c.Maximum << " frame " << frame;
      ASSERT_EQ(system.FrameMesh(Eye)->Positions().data(), positions)
          << c.Maximum << " frame " << frame;
    }
    EXPECT_EQ(system.ParticleCount(), c.Maximum);
  }
}

}  // namespace
