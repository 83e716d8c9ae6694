// A host and three guests playing seed 7 over the authority network on an
// impaired loopback lane, the host recording its run as the runner does.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "game/recording/RunRecorder.h"
#include "game/recording/RunRecordingStreamSink.h"
#include "net/wire/WorldHash.h"
#include "tests/game/recording/RecordedRun.h"
#include "tests/game/recording/ToolRun.h"
#include "tests/support/AuthorityLinkDriver.h"

namespace {

using authority_testing::LinkDriver;
using authority_testing::Subsequence;

TEST(AuthorityLinkRun, ThreeGuestsOnALossyLaneFollowTheHostsRecordedRun) {
  net::LoopbackImpairment lane;
  lane.Seed = 7;
  // Rates are per thousand: 50 is 5 percent lost, 10 is 1 percent duplicated and 20 is 2 percent
  // reordered.
  lane.LossPerMille = 50;
  lane.DuplicatePerMille = 10;
  lane.ReorderPerMille = 20;
  lane.ReorderMs = 30;
  lane.DelayMs = 20;
  lane.JitterMs = 40;
  LinkDriver driver(3, lane);
  ASSERT_TRUE(driver.Admit());
  ASSERT_TRUE(driver.StartRun(7));
  // Guests are counted from 0, so guests 1 and 2 get the bot mover and guest 0 keeps the mover it
  // started with.
  driver.SetMover(1, LinkDriver::Mover::Bot);
  driver.SetMover(2, LinkDriver::Mover::Bot);
  game::RecordedRunEdits edits;
  driver.HostSession().SetRunEdits(&edits);

  sim::Simulation& simulation = *driver.World();
  sim::SimWorld& world = simulation.World();
  std::ostringstream out;
  // One host and three guests make four seats, for which ClassesFor gives the classes 0, 1, 2, 0.
  // The verifier can only replay the run if these are the classes it was started with.
  auto recorder = std::make_shared<game::RunRecorder>(
      game_testing::HeaderOf(simulation, 7, game_testing::ClassesFor(4)),
      std::make_unique<game::RunRecordingStreamSink>(out));
  game::RunRecorder::Attach(world, recorder);
  // The driver owns the loop here, so the recorder's Step and Stepped hang on its hooks. Both must
  // be set before the first frame, or the recording would miss ticks.
  driver.BeforeStep = [&](std::span<const sim::PlayerCommand> commands) {
    if (auto attached = game::RunRecorder::For(&world)) attached->Step(commands);
  };
  driver.AfterStep = [&](sim::SimWorld& stepped) {
    if (auto attached = game::RunRecorder::For(&stepped)) attached->Stepped(stepped);
  };

  // Remembers that a guest was ready at least once. The checks after the loop also ask that it is
  // ready at the end.
  std::vector<bool> wasReady(3, false);
  for (int frame = 0; world.Tick < 9000 && !world.Run->Over; ++frame) {
    // Three frames take 17 + 16 + 16 = 49, an average of 16.33 each, so the steps are not all
    // equal.
    driver.Frame(frame % 3 == 0 ? 17 : 16);
    for (int i = 0; i < 3; ++i)
      if (driver.GuestAt(i).Network->Ready()) wasReady[static_cast<std::size_t>(i)] = true;
    // Ends a run whose world no longer advances. It allows a little over two frames for each of
    // the 9000 ticks.
    ASSERT_LT(frame, 20000);
  }
  recorder->Close(world);
  EXPECT_EQ(world.Tick, 9000);

  for (int i = 0; i < 3; ++i) {
    auto& g = driver.GuestAt(i);
    EXPECT_TRUE(wasReady[static_cast<std::size_t>(i)]) << i;
    EXPECT_TRUE(g.Network->Ready()) << i;
    // A guest may skip published states on this lane, but may not apply them out of order or apply
    // one the host never published. The next check keeps it from skipping half or more.
    EXPECT_TRUE(Subsequence(g.Applied, driver.Published())) << i;
    EXPECT_GT(g.Applied.size(), driver.Published().size() / 2) << i;
    EXPECT_GT(g.SentInputs, 4000) << i;
    EXPECT_EQ(g.CaptureFailures, 0) << i;
    EXPECT_GT(g.Predicted->MatchedConfirmedForecasts, 1000) << i;
    // These figures are printed for the reader only; no check puts a limit on the trail or on the
    // prediction error.
    std::printf(
        "guest %d: render tick trails the host by %.2f ticks on average, %.2f at worst;"
        " %zu of %zu states applied, %lld inputs sent; predicted caster off by at most %.3f m"
        " at a confirmed tick (%lld matched forecasts)\n",
        i + 1, g.TrailSum / static_cast<double>(g.TrailFrames), g.TrailWorst, g.Applied.size(),
        driver.Published().size(), static_cast<long long>(g.SentInputs),
        static_cast<double>(g.Predicted->MaxConfirmedError),
        static_cast<long long>(g.Predicted->MatchedConfirmedForecasts));
  }
  std::printf("host: %lld missing and %lld rejected inputs; lane dropped %lld, duplicated %lld\n",
              static_cast<long long>(driver.HostSession().MissingInputs()),
              static_cast<long long>(driver.HostSession().RejectedInputs()),
              static_cast<long long>(driver.Party().Dropped()),
              static_cast<long long>(driver.Party().Duplicated()));

  const std::filesystem::path folder = game_testing::TempFolder("authority-link-run");
  const std::filesystem::path file = folder / "party.vqxrun";
  const std::string bytes = out.str();
  game_testing::WriteFile(file, game_testing::Bytes(bytes.begin(), bytes.end()));
  // The tool's output is taken before the folder is removed, since it needs the file on disk.
  const std::string verified =
      game_testing::RunTool("velmora-verify", "'" + file.string() + "'").Out;
  std::filesystem::remove_all(folder);
  EXPECT_EQ(game_testing::Field(verified, "verdict"), "Verified") << verified;
  char hash[32];
  // The host's world has not moved since Close, so this is the hash of the last recorded tick.
  std::snprintf(hash, sizeof hash, "0x%016llX",
                static_cast<unsigned long long>(net::WorldHash::Of(world)));
  EXPECT_EQ(game_testing::Field(verified, "hash"), hash);
}

}  // namespace
