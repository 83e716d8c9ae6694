/*
 * Tests the guest side of the protocol, first with hand-made frames at chosen times and then in a
 * full run against a real host over two lossy links. The hand-made tests encode a frame with known
 * positions, pass it to the client and compare playback, prediction, corrections and events with
 * exact figures. In the full run inputs and acknowledgements travel up while frames and warnings
 * travel down, once per tick. Time is passed in as seconds and a tick lasts 1/30 s, so no test
 * depends on the real clock.
 */
#include "net/authority/prototype/AuthorityClient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <tuple>
#include <vector>

#include "net/authority/host/AuthorityHost.h"
#include "net/authority/prototype/AuthorityArena.h"
#include "net/authority/prototype/AuthorityCodec.h"
#include "net/authority/prototype/AuthorityInputCodec.h"
#include "net/authority/prototype/AuthorityLinkEmulator.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/Tuning.h"

namespace net {
namespace {

constexpr std::int32_t Me = 1;

// The frame is kept between calls. Write sets the tick, floor, token, count and both entities, but
// leaves fields such as Ack and the event list as the test last set them.
struct Sender {
  std::unique_ptr<AuthorityFrame> frame = std::make_unique<AuthorityFrame>();
  // Keeps its full size throughout, so a span over it sees the frame that Write encodes within the
  // same Receive call, whichever argument is evaluated first.
  std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(AuthorityCodec::MaxBytes);

  // A full frame holding the local player at x (world units) and one enemy.
  int Write(std::int32_t tick, double x, std::int32_t token = 0, std::int32_t epoch = 1) {
    AuthorityFrame& f = *frame;
    f.Epoch = epoch;
    f.Tick = tick;
    f.EventFloor = 1;
    f.RecoveryToken = token;
    f.Count = 2;
    AuthorityEntity& p = f.Entities[0];
    p = AuthorityEntity{};
    p.Id = Me;
    p.Tag = AuthorityEntity::MakeTag(AuthorityKind::Player, 0);
    p.X = static_cast<std::int32_t>(x * 65536);
    p.Radius = 32768;
    p.Health = p.MaxHealth = 100 << 16;
    p.Speed = 7 << 16;
    p.Aux = 2;
    AuthorityEntity& e = f.Entities[1];
    e = p;
    e.Id = 50;
    e.Tag = AuthorityEntity::MakeTag(AuthorityKind::Enemy, 1);
    e.X = static_cast<std::int32_t>((10 + tick * 0.1) * 65536);
    return AuthorityCodec::Write(f, bytes);
  }
};

AuthorityInput Input(std::int32_t sequence, std::int32_t tick) {
  AuthorityInput input;
  input.Sequence = sequence;
  input.Tick = tick;
  input.Command.PlayerId = Me;
  return input;
}

TEST(AuthorityClient, FirstFrameNeedsTheRecoveryTokenAndStartsPlaybackThreeTicksBack) {
  AuthorityClient client(Me);
  Sender s;
  // A new client is already recovering and waits for token 1, so a frame with no token or another
  // one is refused.
  EXPECT_FALSE(client.Receive(s.bytes, s.Write(100, 0, 0), 1.0));
  EXPECT_FALSE(client.Receive(s.bytes, s.Write(100, 0, 2), 1.0));
  ASSERT_TRUE(client.Receive(s.bytes, s.Write(100, 0, 1), 1.0));
  EXPECT_FALSE(client.Recovering);
  EXPECT_DOUBLE_EQ(client.PlaybackTick(), 97.0);
  EXPECT_EQ(client.Corrections, 0);
  EXPECT_FALSE(client.Receive(s.bytes, s.Write(100, 0), 1.01));  // not newer
  client.BeginRecovery();
  EXPECT_EQ(client.RecoveryToken, 2);
  // Tick 120 is newer than 100, but during a recovery only the token counts: an ordinary frame and
  // a late answer to recovery 1 are both refused.
  EXPECT_FALSE(client.Receive(s.bytes, s.Write(120, 5), 2.0));
  EXPECT_FALSE(client.Receive(s.bytes, s.Write(121, 5, 1), 2.0));
  ASSERT_TRUE(client.Receive(s.bytes, s.Write(122, 5, 2), 2.0));
  // Playback starts afresh at 122 - 3 = 119 and does not catch up gradually from 97.
  EXPECT_DOUBLE_EQ(client.PlaybackTick(), 119.0);
  EXPECT_EQ(client.Corrections, 0);  // a jump across a recovery is no correction
  EXPECT_EQ(client.PendingInputs(), 0);
}

TEST(AuthorityClient, SmallCorrectionFadesInATenthOfASecondAndALargeOneSnaps) {
  AuthorityClient client(Me);
  Sender s;
  ASSERT_TRUE(client.Receive(s.bytes, s.Write(10, 0, 1), 1.0));
  // No input is pending, so the predicted position is simply the one in the frame. It jumps from 0
  // to 0.5, and that difference is what gets faded.
  ASSERT_TRUE(client.Receive(s.bytes, s.Write(11, 0.5), 1.0 + 1 / 30.0));
  const double t = 1.0 + 1 / 30.0;
  AuthorityEntity seen;
  ASSERT_TRUE(client.Sample(Me, t, seen));
  EXPECT_NEAR(seen.X / 65536.0, 0.0, 1e-4);  // still shown where it was
  ASSERT_TRUE(client.Sample(Me, t + 0.06, seen));
  // The fade lasts 0.12 s, so half of the 0.5 is gone after 0.06 s.
  EXPECT_NEAR(seen.X / 65536.0, 0.25, 1e-3);
  ASSERT_TRUE(client.Sample(Me, t + 0.12, seen));
  EXPECT_NEAR(seen.X / 65536.0, 0.5, 1e-4);
  EXPECT_EQ(client.Corrections, 1);
  // The fade has just ended at 0.5, and 1.3 - 0.5 = 0.8 is too much to fade, so the new position
  // is shown at once.
  ASSERT_TRUE(client.Receive(s.bytes, s.Write(12, 1.3), t + 0.12));  // 0.8 from what is shown
  ASSERT_TRUE(client.Sample(Me, t + 0.12, seen));
  EXPECT_NEAR(seen.X / 65536.0, 1.3, 1e-4);
  EXPECT_EQ(client.Corrections, 2);
  EXPECT_NEAR(client.MaxCorrection, 0.8f, 1e-4);
}

TEST(AuthorityClient, TooManyPendingInputsOrOneTooFarAheadStartRecovery) {
  {
    AuthorityClient client(Me);
    Sender s;
    ASSERT_TRUE(client.Receive(s.bytes, s.Write(10, 0, 1), 1.0));
    for (int i = 1; i <= 127; ++i) client.Predict(Input(i, 10 + i), 1.0);
    EXPECT_EQ(client.PendingInputs(), 127);
    EXPECT_FALSE(client.Recovering);
    // Tick 138 is 128 ahead of the frame, which the next block shows to be allowed, so it is the
    // 128th pending input that starts the recovery. That empties the queue and raises the token
    // from 1 to 2.
    client.Predict(Input(128, 138), 1.0);
    EXPECT_TRUE(client.Recovering);
    EXPECT_EQ(client.RecoveryToken, 2);
    EXPECT_EQ(client.PendingInputs(), 0);
  }
  {
    AuthorityClient client(Me);
    Sender s;
    ASSERT_TRUE(client.Receive(s.bytes, s.Write(10, 0, 1), 1.0));
    client.Predict(Input(1, 138), 1.0);
    EXPECT_FALSE(client.Recovering);
    EXPECT_EQ(client.PendingInputs(), 1);
    // 139 - 10 = 129 is one tick past the limit, so a recovery starts although hardly anything is
    // pending.
    client.Predict(Input(2, 139), 1.0);
    EXPECT_TRUE(client.Recovering);
  }
}

TEST(AuthorityClient, PredictsMovementAndKeepsOnlyInputsTheHostHasNotTaken) {
  AuthorityClient client(Me);
  Sender s;
  ASSERT_TRUE(client.Receive(s.bytes, s.Write(10, 0, 1), 1.0));
  for (int i = 1; i <= 6; ++i) {
    AuthorityInput input = Input(i, 10 + i);
    input.Command.Move = {sim::SimScalar(1), sim::SimScalar(0)};
    client.Predict(input, 1.0);
  }
  EXPECT_EQ(client.PredictedTick(), 16);
  // Each tick moves the player 7 / 30 units, so six ticks give 1.4.
  EXPECT_NEAR(sim::ToDouble(client.PredictedPosition().X), 6 * 7 / 30.0, 1e-3);
  s.frame->Ack = 3;
  const int n = s.Write(13, 3 * 7 / 30.0);
  s.frame->Ack = 3;
  ASSERT_TRUE(client.Receive(s.bytes, AuthorityCodec::Write(*s.frame, s.bytes), 1.1));
  (void)n;
  // The host has taken inputs 1 to 3 and puts the player at 0.7. The client drops those three and
  // replays 4 to 6 from there, which ends at 1.4 again, so there is nothing to correct.
  EXPECT_EQ(client.PendingInputs(), 3);
  EXPECT_NEAR(sim::ToDouble(client.PredictedPosition().X), 6 * 7 / 30.0, 1e-3);
  EXPECT_EQ(client.Corrections, 0);
}

TEST(AuthorityClient, EventsAfterAGapDropTheQueueAndTheRestPlayInTickOrder) {
  AuthorityClient client(Me);
  Sender s;
  std::vector<std::int32_t> delivered;
  client.Event = [&](const AuthorityEvent& e) { delivered.push_back(e.Sequence); };
  ASSERT_TRUE(client.Receive(s.bytes, s.Write(10, 0, 1), 1.0));
  // Builds a frame carrying events floor to last, all on the frame's own tick. The event fields
  // are filled after Write because Write sets the floor back to 1, and the frame is then encoded
  // again.
  const auto withEvents = [&](std::int32_t tick, std::int32_t floor, std::int32_t last) {
    s.Write(tick, 0);
    AuthorityFrame& f = *s.frame;
    f.EventFloor = floor;
    f.LatestEvent = last;
    f.EventCount = 0;
    for (std::int32_t q = floor; q <= last; ++q)
      f.Events[static_cast<std::size_t>(f.EventCount++)] =
          AuthorityEvent{q, tick, 1, 0, 0, 0, 0, 0};
    return AuthorityCodec::Write(f, s.bytes);
  };
  ASSERT_TRUE(client.Receive(s.bytes, withEvents(11, 1, 3), 1.0 + 1 / 30.0));
  EXPECT_EQ(client.QueuedEvents(), 3);
  EXPECT_EQ(client.EventAck, 3);
  // The client had events up to 3 and this frame begins at 6, so 4 and 5 are lost for good. The
  // three still queued are dropped, and the queue restarts with 6 and 7.
  ASSERT_TRUE(client.Receive(s.bytes, withEvents(12, 6, 7), 1.0 + 2 / 30.0));
  EXPECT_EQ(client.DroppedPresentationEvents, 3);
  EXPECT_EQ(client.QueuedEvents(), 2);
  EXPECT_EQ(client.EventAck, 7);
  client.PumpPresentation(1.0 + 2 / 30.0);
  EXPECT_TRUE(delivered.empty());  // playback is still behind tick 12
  client.PumpPresentation(1.5);
  EXPECT_EQ(delivered, (std::vector<std::int32_t>{6, 7}));
  EXPECT_EQ(client.DeliveredEvents, 2);
  // Events already taken are skipped when a frame repeats them.
  ASSERT_TRUE(client.Receive(s.bytes, withEvents(13, 6, 8), 1.6));
  // Events 6 and 7 were acknowledged before, so only 8 is queued.
  EXPECT_EQ(client.QueuedEvents(), 1);
}

TEST(AuthorityClient, OthersAreInterpolatedAtThePlaybackTickAndBrieflyExtrapolated) {
  AuthorityClient client(Me);
  Sender s;
  // The enemy stands at 10 + tick / 10 world units.
  ASSERT_TRUE(client.Receive(s.bytes, s.Write(10, 0, 1), 1.0));
  // Tick 11 is never sent, so a position between 10 and 12 has to come from the two frames around
  // it.
  ASSERT_TRUE(client.Receive(s.bytes, s.Write(12, 0), 1.0 + 2 / 30.0));
  AuthorityEntity e;
  ASSERT_TRUE(client.Sample(50, 1.0 + 4 / 30.0, e));
  // Read after Sample because sampling is what moves playback on to the given time.
  const double playback = client.PlaybackTick();
  ASSERT_GT(playback, 10.0);
  ASSERT_LT(playback, 12.0);
  EXPECT_NEAR(e.X / 65536.0, 10 + playback * 0.1, 1e-3);
  // Far past the newest frame: at most 3 ticks of the last step, capped at 2 units.
  ASSERT_TRUE(client.Sample(50, 3.0, e));
  EXPECT_DOUBLE_EQ(client.PlaybackTick(), 15.0);
  // Playback stops at 12 + 3 = 15. The enemy stood at 11.2 on tick 12 and moves 0.1 per tick, so
  // three more ticks add 0.3, well under the cap.
  EXPECT_NEAR(e.X / 65536.0, 11.2 + 0.3, 1e-3);
  EXPECT_FALSE(client.Sample(99, 3.0, e));
}

TEST(AuthorityClient, PredictedDashRunsAtDashSpeedAndUsesACharge) {
  AuthorityClient client(Me);
  Sender s;
  ASSERT_TRUE(client.Receive(s.bytes, s.Write(10, 0, 1), 1.0));
  AuthorityInput dash = Input(1, 11);
  dash.Command.Move = {sim::SimScalar(1), sim::SimScalar(0)};
  dash.PressSequence = 1;
  dash.Pressed = static_cast<std::int32_t>(sim::Buttons::Dash);
  dash.PressExpires = 14;
  client.Predict(dash, 1.0);
  // The frame gave the player 2 charges and the dash uses one.
  EXPECT_EQ(client.Predicted().Aux, 1);
  EXPECT_EQ(client.Predicted().End, 11 + sim::Tuning::Ticks(sim::Tuning::DashDuration));
  // A dash moves 18 units per second, so its first tick covers 0.6 units where walking would cover
  // about 0.23.
  EXPECT_NEAR(sim::ToDouble(client.PredictedPosition().X), 18 / 30.0, 1e-3);
  // The copy keeps PressSequence 1 and has not expired on tick 12, so the repeated sequence is the
  // only thing that stops a second charge from being used.
  AuthorityInput again = dash;  // the same press is not a second dash
  again.Sequence = 2;
  again.Tick = 12;
  client.Predict(again, 1.0);
  EXPECT_EQ(client.Predicted().Aux, 1);
}

// Frames are larger than one datagram, so the emulated link carries a
// four-byte handle to each encoded frame; loss, delay and reordering are the
// emulator's.
struct Link {
  AuthorityLinkEmulator emulator;
  // A ring of 256 slots, because the handle travels in a single byte. A packet has to arrive
  // before 256 more are sent, or its handle would lead to a newer one.
  std::vector<std::vector<std::uint8_t>> packets = std::vector<std::vector<std::uint8_t>>(256);
  int next = 0;

  explicit Link(std::uint32_t seed) : emulator(seed) {
    emulator.Loss = 0.1;
    emulator.MinDelay = 0.03;
    emulator.Jitter = 0.06;
  }
  // Copies the bytes, so callers can reuse their buffer for the next packet straight away. The
  // packet is stored even if the emulator then loses its handle.
  void Send(std::span<const std::uint8_t> bytes, int length, double now) {
    const int handle = next++ % 256;
    packets[static_cast<std::size_t>(handle)].assign(bytes.begin(), bytes.begin() + length);
    const std::array<std::uint8_t, 4> ticket{static_cast<std::uint8_t>(handle), 0, 0, 0};
    emulator.Enqueue(0, ticket, 4, now);
  }
  template <class F>
  void Pump(double now, F&& receive) {
    emulator.Pump(now, [&](int, std::span<const std::uint8_t> ticket, int) {
      const auto& packet = packets[ticket[0]];
      receive(std::span<const std::uint8_t>(packet), static_cast<int>(packet.size()));
      return true;
    });
  }
};

// The room or the boss arena; steady, or with an input 129 ticks ahead at
// tick 450 that makes the guest start over.
class AuthorityArenaRun : public ::testing::TestWithParam<std::tuple<bool, bool>> {};

TEST_P(AuthorityArenaRun, ClientOverAnImpairedLinkPlaysBackBehindTheClockAndPredicts) {
  const auto [boss, recover] = GetParam();
  constexpr int FarInputTick = 450;
  auto simulation = AuthorityArena::Create(boss);
  sim::SimWorld& world = simulation->World();
  // Fatal on failure, because the lines below index both players.
  ASSERT_EQ(world.Players.size(), 2u);
  const int me = world.Players[0]->Id;
  // The second mage stands idle as a bot, so every missed input is the guest's.
  AuthorityHost host(simulation.get(), false, 1 << (world.Players[1]->Id - 1));
  AuthorityClient client(me);
  AuthorityReplication sender;
  AuthorityWarnings warnings(true);
  auto warningFrame = std::make_unique<AuthorityFrame>();
  // Each direction has its own fixed seed, so the two links lose and delay packets differently but
  // a run can be repeated.
  Link down(11), up(12);
  auto frame = std::make_unique<AuthorityFrame>();
  auto scratch = std::make_unique<AuthorityFrame>();
  std::vector<std::uint8_t> bytes(AuthorityCodec::MaxBytes);
  std::vector<std::uint8_t> small(1024);
  // Token 1 and the recovering flag below match the state of a new client, so the host's first
  // frame already answers its opening recovery.
  std::int32_t guestEventAck = 0, guestToken = 1, sequence = 0;
  bool guestRecovering = true;
  double maxLag = 0, maxAhead = -100;
  int checked = 0, recoveries = 0, refusedWhileRecovering = 0, settledAt = 0;
  double maxShownCorrection = 0;
  for (int tick = 1; tick <= 900; ++tick) {
    const double now = tick / 30.0;
    // Host: take what arrived, step, publish every tick.
    up.Pump(now, [&](std::span<const std::uint8_t> packet, int length) {
      // Acknowledgements and inputs share the uplink, so the former are picked out before the
      // input codec sees the packet.
      if (AuthorityReplication::IsAck(packet, length)) {
        sender.AcceptAck(packet, length);
        return;
      }
      AuthorityInput input;
      std::int32_t epoch = 0;
      // Besides the input, Read fills in the guest's event acknowledgement, recovery flag and
      // token, which the Capture below uses for the next frame.
      if (AuthorityInputCodec::Read(packet, length, input, epoch, guestEventAck, guestRecovering,
                                    guestToken))
        host.Submit(me, input);
    });
    // Runs after the uplink is drained, so an input that arrived just now can still be used on the
    // tick it names.
    host.Step();
    host.Capture(*frame, me, guestEventAck, guestRecovering, guestToken);
    if (guestRecovering) guestRecovering = false;  // answered once; the guest asks again if lost
    down.Send(bytes, sender.Encode(*frame, bytes), now);
    host.CaptureWarnings(*warningFrame);
    warnings.Observe(*warningFrame);
    // Warnings may need several packets; WriteNext is called until it returns 0, and each packet
    // is sent before the buffer is written again.
    for (int n = warnings.WriteNext(guestToken, small); n > 0;
         n = warnings.WriteNext(guestToken, small))
      down.Send(small, n, now);
    // Guest: frames in, acknowledgement and one input out.
    down.Pump(now, [&](std::span<const std::uint8_t> packet, int length) {
      // Read before Receive, which clears the flag when it accepts the answer. Warning packets are
      // left out so that only frames count as refused.
      const bool recovering = client.Recovering && !AuthorityWarnings::IsPacket(packet, length);
      const bool took = client.Receive(packet, length, now);
      if (recovering && !took) ++refusedWhileRecovering;
      if (recovering && took) {
        // Only the host's answer to this very recovery starts the stream again.
        ++recoveries;
        settledAt = tick;
        EXPECT_EQ(client.Current().RecoveryToken, client.RecoveryToken);
        EXPECT_TRUE(client.Current().Reset);
      }
      if (took) {
        // Larger corrections snapped; what is still shown fades out in 0.12 s.
        const sim::Vec2 shown = client.Correction(now);
        maxShownCorrection = std::max(maxShownCorrection,
                                      std::hypot(sim::ToDouble(shown.X), sim::ToDouble(shown.Y)));
        EXPECT_EQ(client.Correction(now + 0.12), sim::Vec2{});
        const int n = AuthorityReplication::WriteAck(client.Current(), small);
        up.Send(small, n, now);
      }
    });
    client.PumpPresentation(now);
    // Measuring begins after 120 ticks and pauses for 60 after a recovery, because the clock and
    // the playback delay need time to settle.
    if (client.HasFrame() && tick > 120 && tick > settledAt + 60) {
      const double behind = client.ClockTick(now) - client.PlaybackTick();
      // Measures how far the actual delay is from the one the client aims for, in either
      // direction.
      maxLag = std::max(maxLag, std::abs(behind - client.InterpolationDelayTicks()));
      maxAhead = std::max(maxAhead, client.PlaybackTick() - client.Current().Tick);
      ++checked;
    }
    AuthorityInput input;
    input.Sequence = ++sequence;
    input.Tick = client.TargetTick(now, 0);
    input.Command.PlayerId = me;
    // A square walk: a quarter turn every 20 ticks.
    const int leg = (tick / 20) % 4;
    input.Command.Move = {sim::SimScalar(leg == 0   ? 1
                                         : leg == 2 ? -1
                                                    : 0),
                          sim::SimScalar(leg == 1   ? 1
                                         : leg == 3 ? -1
                                                    : 0)};
    input.Command.AimPoint = world.Players[0]->Position;
    if (recover && tick == FarInputTick) {
      ASSERT_FALSE(client.Recovering);
      input.Tick = client.Current().Tick + AuthorityClient::MaxPending + 1;
    }
    // Must come before the packet is written: if this input starts a recovery, the packet then
    // already carries the recovery flag and the new token.
    client.Predict(input, now);
    up.Send(small,
            AuthorityInputCodec::Write(input, client.Current().Epoch, client.EventAck,
                                       client.Recovering, small, client.RecoveryToken),
            now);
  }
  const AuthorityPredictionDiagnostics& d = client.Diagnostics;
  std::printf(
      "prediction: samples=%lld unmatched=%lld unknown=%lld mismatched=%lld max=%.4f "
      "matched-max=%.4f mismatched-max=%.4f p95<=%.2f corrections=%lld max-correction=%.4f "
      "full=%lld delta=%lld delivered=%lld dropped=%lld warnings=%lld lag=%.3f ahead=%.3f "
      "missing=%lld rejected=%lld recoveries=%d refused=%d shown-correction=%.4f\n",
      static_cast<long long>(d.Samples), static_cast<long long>(d.Unmatched),
      static_cast<long long>(d.UnknownInputWindows), static_cast<long long>(d.InputMismatchSamples),
      d.MaxError, d.MaxMatchedInputError, d.MaxMismatchedInputError, d.P95UpperBound(),
      static_cast<long long>(client.Corrections), client.MaxCorrection,
      static_cast<long long>(sender.FullFrames), static_cast<long long>(sender.DeltaFrames),
      static_cast<long long>(client.DeliveredEvents),
      static_cast<long long>(client.DroppedPresentationEvents),
      static_cast<long long>(client.AcceptedWarnings), maxLag, maxAhead,
      static_cast<long long>(host.MissingInputs), static_cast<long long>(host.RejectedInputs),
      recoveries, refusedWhileRecovering, maxShownCorrection);
  std::printf("histogram:");
  for (int i = 0; i < static_cast<int>(AuthorityPredictionDiagnostics::Bounds.size()); ++i)
    std::printf(" <=%g:%lld", AuthorityPredictionDiagnostics::Bounds[static_cast<std::size_t>(i)],
                static_cast<long long>(d.Histogram(i)));
  std::printf("\nworst: tick=%d baseline=%d missing=%d unexpected=%d error=%.4f\n", d.Worst.Tick,
              d.Worst.BaselineTick, d.Worst.MissingCommands, d.Worst.UnexpectedCommands,
              d.Worst.Error);
  // Ticks 121 to 900 give 780 samples, and the second recovery takes away about 60, leaving some
  // 720.
  EXPECT_GT(checked, 700);
  // Playback may run past the newest frame only by the three ticks of extrapolation.
  EXPECT_LE(maxAhead, 3.0);
  EXPECT_LT(maxLag, 2.0);
  // Full frames should be the exception, so the saving from deltas has to hold up under packet
  // loss.
  EXPECT_GT(sender.DeltaFrames, sender.FullFrames);
  EXPECT_GT(d.Samples, 400);
  EXPECT_GT(client.DeliveredEvents, 0);
  EXPECT_GT(client.AcceptedWarnings, 0);
  // The guest starts over once more after the far input, and the host refuses
  // only that input (it is past the host's horizon); every other tick without
  // an input was lost on the way or skipped by the guest's clock.
  EXPECT_EQ(recoveries, recover ? 2 : 1);
  EXPECT_EQ(client.RecoveryToken, recover ? 2 : 1);
  // Frames that overtake the recovery answer, or come after it was lost, reach a guest that is
  // still waiting. The run must have met this case at least once for the refusal to be tested.
  EXPECT_GT(refusedWhileRecovering, 0);
  EXPECT_EQ(host.RejectedInputs, recover ? 1 : 0);
  // A loss of 10 % over 900 ticks costs about 90 inputs; the rest of the allowance covers late
  // arrivals and the start of the run.
  EXPECT_LT(host.MissingInputs, 200);
  // Anything above this distance is snapped, so it must never appear as a correction that is still
  // fading.
  EXPECT_LE(maxShownCorrection, 0.75);
}

// The two flags are boss and recover, so the combination makes four runs.
INSTANTIATE_TEST_SUITE_P(RoomAndBoss, AuthorityArenaRun,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool()));

}  // namespace
}  // namespace net
