// A party run decided by the authority host session and recorded the way the
// runner records a run: what the session hands the world each tick is what
// the recording holds, so velmora-verify ends on the host's own hash.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "game/recording/RunRecorder.h"
#include "game/recording/RunRecordingStreamSink.h"
#include "net/authority/host/AuthorityGameHostSession.h"
#include "net/wire/WorldHash.h"
#include "sim/Simulation.h"
#include "sim/core/RunState.h"
#include "tests/game/recording/RecordedRun.h"
#include "tests/game/recording/ToolRun.h"

namespace {

constexpr std::int32_t Seed = 7;
// Both tests expect to get exactly this far. The loop in Play also stops when the run is over, so
// a party that dies early fails the tick check instead of passing as a shorter run.
constexpr int Ticks = 4000;
constexpr net::AuthoritySeatWire HostWire{1, 0};
// The guest shows these same bytes on both of its wires. The first time they give Claimed, the
// second time Resumed, which is how the returning guest gets its old seat back.
constexpr std::array<std::uint8_t, 32> GuestClaim{3, 1, 4, 1, 5, 9, 2, 6};

// A scripted player: circles, aims ahead, casts in bursts, dashes now and then.
net::AuthorityInput Scripted(int actor, int sequence, int tick) {
  // The direction changes every 45 ticks and is shifted by the actor, so two scripted actors never
  // move the same way on one tick. At tick 45, actor 1 has phase (1 + 1) % 4 = 2 and moves along
  // (-1, 0).
  const int phase = (tick / 45 + actor) % 4;
  const sim::Vec2 moves[] = {sim::Vec2(1, 0), sim::Vec2(0, 1), sim::Vec2(-1, 0), sim::Vec2(0, -1)};
  const sim::Vec2 move = moves[phase];
  const sim::Buttons held = tick % 20 < 10 ? sim::Buttons::Primary : sim::Buttons::None;
  const sim::PlayerCommand command(actor, move, move * sim::SimScalar(6), held, std::nullopt, {});
  // Derived from the tick alone, so every input in a span of 90 ticks repeats the same press.
  // Ticks 180 to 269 all carry press 2 with 2 * 90 + 3 = 183; below tick 90 the press is 0 and the
  // 16 becomes 0 too.
  const int press = tick / 90;
  return net::AuthorityInput(sequence, tick, command, press, press > 0 ? 16 : 0, press * 90 + 3,
                             {});
}

// What the checks still need once the session and the simulation are gone.
struct Played {
  std::string Verified;
  std::uint64_t Hash = 0;
  int Ticks = 0;
};

// Seat 1 scripted, seats 2 to 4 bots; with a guest, seat 2 is a scripted
// guest who drops at tick 600 and comes back on a new wire at tick 900.
Played Play(bool guest) {
  // Declared before the simulation and so destroyed after it. That is why Play must call Dispose
  // at the end while the bound world still exists.
  net::AuthorityGameHostSession session(Seed, HostWire, net::AuthorityGameLimits::Default());
  net::AuthoritySeatBinding binding;
  net::AuthoritySeatWire guestWire{1, 5};
  if (guest) {
    // The claim comes before the bots are prepared, so that seat 2 is the guest's by then. The
    // count of bot decisions at the end relies on this: two bots with a guest, three without.
    EXPECT_EQ(session.ClaimGuest(GuestClaim, guestWire, binding),
              net::AuthoritySeatAdmission::Claimed);
  }
  session.PreparePhaseBots(Seed, true);
  std::vector<sim::ClassId> classes{sim::ClassId::Pyromancer};
  for (int seat = 2; seat <= 4; ++seat)
    classes.push_back(session.SeatClass(seat) >= 0
                          ? static_cast<sim::ClassId>(session.SeatClass(seat))
                          : sim::ClassId::Stormcaller);
  sim::Simulation simulation(nullptr, Seed);
  simulation.StartRun(Seed, classes);
  std::vector<net::AuthoritySeatActor> actors;
  // Seat number and actor id are the same here, which lets Scripted be called with 1 for the host
  // and 2 for the guest.
  for (int seat = 1; seat <= 4; ++seat) actors.emplace_back(seat, 1, seat);
  EXPECT_TRUE(session.BindWorld(&simulation, actors));
  game::RecordedRunEdits edits;
  session.SetRunEdits(&edits);

  sim::SimWorld& world = simulation.World();
  std::ostringstream out;
  // The header holds the hash and the seats of the starting world, so it is built after StartRun
  // and before the first tick.
  auto recorder =
      std::make_shared<game::RunRecorder>(game_testing::HeaderOf(simulation, Seed, classes),
                                          std::make_unique<game::RunRecordingStreamSink>(out));
  game::RunRecorder::Attach(world, recorder);

  int hostSequence = 0;
  int guestSequence = 0;
  int batch = 0;
  bool connected = guest;
  std::int64_t captured = 0;
  int withEffectEnds = 0;
  net::AuthorityGameFailure failure{};
  while (world.Tick < Ticks && !world.Run->Over) {
    // From here to tick 899 no input is submitted for seat 2, yet the run must go on and be
    // recorded.
    if (guest && world.Tick == 600) {
      EXPECT_TRUE(session.Disconnect(guestWire));
      connected = false;
    }
    if (guest && world.Tick == 900) {
      guestWire = {2, 6};
      EXPECT_EQ(session.ClaimGuest(GuestClaim, guestWire, binding),
                net::AuthoritySeatAdmission::Resumed);
      connected = true;
      // The new wire counts its inputs from 1 again, because the number is raised before each use.
      guestSequence = 0;
    }
    // world.Tick is the last finished tick, so the input is made for the one about to run. It must
    // be in before PrepareCommands is called for that tick.
    EXPECT_TRUE(session.SubmitInput(HostWire, session.PhaseEpoch(),
                                    Scripted(1, ++hostSequence, world.Tick + 1)));
    if (connected) {
      EXPECT_TRUE(session.SubmitInput(guestWire, session.PhaseEpoch(),
                                      Scripted(2, ++guestSequence, world.Tick + 1)));
    }
    // Tick 0 counts as well, so batch 1 goes out at tick 0, batch 2 at tick 150 and so on, each
    // under a new number.
    if (world.Tick % 150 == 0) {
      const std::vector<sim::PlayerAction> ping{
          sim::PlayerAction::Ping(sim::Callout::Attack, sim::Vec2(2, 3))};
      EXPECT_EQ(session.EnqueueActions(HostWire, {Seed, 1, 1, session.PhaseEpoch(), ++batch},
                                       session.ContextRevision(), ping),
                net::AuthorityActionAdmission::Queued);
    }
    const auto commands = session.PrepareCommands();
    // Asking again must change nothing that reaches the world.
    if (world.Tick % 7 == 0) {
      // Compares addresses, not contents: the second call has to hand back the very same commands,
      // not an equal set decided anew.
      EXPECT_EQ(session.PrepareCommands().data(), commands.data());
    }
    // The recorder gets the same commands as the simulation, and gets them first. It is looked up
    // by world each tick because it detaches itself when the run ends, and the lookup then gives
    // null.
    if (auto attached = game::RunRecorder::For(&world)) attached->Step(commands);
    const std::vector<sim::SimEvent> events = simulation.Step(commands);
    if (auto attached = game::RunRecorder::For(&world)) attached->Stepped(world);
    session.ObserveStep(&events);
    // What the driver does with each tick's presentation.
    captured += session.Presentation()->Batch().EventCount();
    // Cleared after counting, so that captured adds up each tick's events once.
    session.Presentation()->ClearBatch();
    if (!session.Outcomes().EffectEnds().empty()) ++withEffectEnds;
    session.TryPublish(world.Tick / 30.0, failure);
  }
  recorder->Close(world);
  // Each bot decided once a tick, however often the commands were asked for.
  EXPECT_EQ(session.Bots().Decisions, (guest ? 2 : 3) * world.Tick);
  // Holds for the guest run too, so the 300 ticks without a guest wire must not count as missing
  // inputs.
  EXPECT_EQ(session.MissingInputs(), 0);
  EXPECT_EQ(session.Presentation()->Faults(), 0);
  EXPECT_TRUE(session.Presentation()->Enabled());
  EXPECT_GT(captured, 0);
  EXPECT_GT(withEffectEnds, 0);
  EXPECT_EQ(session.RejectedInputs(), 0);
  // About one publication for every two ticks, with a little slack: after 4000 ticks the sequence
  // must be above 1998.
  EXPECT_GT(session.Publisher().Sequence(), world.Tick / 2 - 2);

  const std::filesystem::path folder =
      game_testing::TempFolder(guest ? "authority-host-guest" : "authority-host");
  const std::filesystem::path file = folder / "party.vqxrun";
  const std::string bytes = out.str();
  game_testing::WriteFile(file, game_testing::Bytes(bytes.begin(), bytes.end()));
  Played played;
  played.Verified = game_testing::RunTool("velmora-verify", "'" + file.string() + "'").Out;
  played.Hash = net::WorldHash::Of(world);
  played.Ticks = world.Tick;
  std::filesystem::remove_all(folder);
  // The session lets go of the world before the world goes.
  session.Dispose();
  return played;
}

// The tool's fields are compared as text, so the hash must be printed just as the tool prints it:
// 0x and sixteen upper-case digits, with 42 becoming 0x000000000000002A.
void ExpectVerified(const Played& played) {
  EXPECT_EQ(game_testing::Field(played.Verified, "verdict"), "Verified") << played.Verified;
  char hash[32];
  std::snprintf(hash, sizeof hash, "0x%016llX", static_cast<unsigned long long>(played.Hash));
  EXPECT_EQ(game_testing::Field(played.Verified, "hash"), hash);
  EXPECT_EQ(game_testing::Field(played.Verified, "ticks"), std::to_string(played.Ticks));
}

TEST(AuthorityHostRecording, AFourSeatPartyRunVerifiesWithTheHostsFinalHash) {
  const Played played = Play(false);
  EXPECT_EQ(played.Ticks, Ticks);
  ExpectVerified(played);
}

TEST(AuthorityHostRecording, AGuestWhoDropsAndComesBackIsRecordedToo) {
  const Played played = Play(true);
  EXPECT_EQ(played.Ticks, Ticks);
  ExpectVerified(played);
}

}  // namespace
