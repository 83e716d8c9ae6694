#include "game/presence/DiscordIpcClient.h"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/presence/DiscordActivity.h"
#include "platform/sys/Log.h"
#include "tests/game/presence/DiscordStandIn.h"

namespace {

using game::DiscordIpcClient;
using presence_testing::Clock;
using presence_testing::Ms;
using presence_testing::Opcode;
using presence_testing::StandIn;
using presence_testing::StandInPipes;

// The process id and application id are also written out in the expected JSON, in NonceOf and in
// the handshake test, so they have to change together.
constexpr std::int32_t kPid = 4242;
constexpr std::string_view kAppId = "1234567890";

// The client's log lines, from whichever thread writes them.
class LogLines {
 public:
  // The sink shares ownership of the lines instead of pointing at this object. Client's default
  // log argument is a temporary that dies when the call ends, yet the worker can still write
  // through its sink.
  DiscordIpcClient::LogSink Sink() const {
    return [state = _state](std::string_view line) {
      const std::lock_guard<std::mutex> guard(state->Lock);
      state->Lines.emplace_back(line);
    };
  }
  // Returns a copy made under the lock, so the caller can go through it while the worker keeps
  // logging.
  std::vector<std::string> Lines() const {
    const std::lock_guard<std::mutex> guard(_state->Lock);
    return _state->Lines;
  }

 private:
  struct State {
    std::mutex Lock;
    std::vector<std::string> Lines;
  };
  std::shared_ptr<State> _state = std::make_shared<State>();
};

// Both times are in seconds: first the least gap between two activity sends, then the wait before
// another connection try.
std::unique_ptr<DiscordIpcClient> Client(const StandInPipes& pipes, double minSendSeconds,
                                         double retrySeconds, const LogLines& log = {},
                                         std::string_view id = kAppId) {
  return std::make_unique<DiscordIpcClient>(std::string(id), pipes.Factory(), kPid, minSendSeconds,
                                            retrySeconds, log.Sink());
}

// The other arguments are fixed, so two activities differ just when their details do.
std::string Activity(std::string_view details) {
  return game::DiscordActivity::Activity(details, "Solo", 1'700'000'000, "", 1, 4);
}

// The nonce of a set-activity command for this process and activity ("null"
// for a clear); empty when the text is not exactly that command.
std::string NonceOf(const std::string& json, std::string_view activity) {
  const std::string head =
      "{\"cmd\":\"SET_ACTIVITY\",\"args\":{\"pid\":4242,\"activity\":" + std::string(activity) +
      "},\"nonce\":\"";
  // The 34 characters after the head are 32 for the nonce and two for the closing quote and brace.
  // The size is compared first, so the later positions are known to lie inside the text.
  if (json.size() != head.size() + 34 || json.compare(0, head.size(), head) != 0 ||
      json.compare(json.size() - 2, 2, "\"}") != 0)
    return {};
  const std::string nonce = json.substr(head.size(), 32);
  // Lower-case hexadecimal digits are accepted, and upper case counts as a mismatch.
  for (const char c : nonce)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return {};
  return nonce;
}

// Polls every 2 ms until the condition holds or the time runs out. The condition is tested before
// the clock, so it is tried at least once even with a timeout of zero.
bool Eventually(const std::function<bool()>& holds, Ms timeout = Ms(3000)) {
  const auto until = Clock::now() + timeout;
  while (!holds()) {
    if (Clock::now() > until) return false;
    std::this_thread::sleep_for(Ms(2));
  }
  return true;
}

// Opens the link, answers the handshake and reads the first activity sent.
struct Connected {
  // Null when no link was accepted. First stays empty when any step on the way failed, so callers
  // need to check just that one.
  std::unique_ptr<StandIn> Discord;
  std::optional<presence_testing::Received> First;
};
Connected Connect(StandInPipes& pipes, DiscordIpcClient& client, const std::string& activity) {
  Connected link;
  // The activity is set before the start, so it is already waiting when READY arrives and goes out
  // as the first frame.
  client.SetActivity(activity);
  client.Start();
  link.Discord = pipes.Accept();
  if (link.Discord == nullptr) return link;
  const auto hello = link.Discord->Next();
  if (!hello.has_value() || hello->Code != Opcode::Handshake) return link;
  link.Discord->Ready();
  link.First = link.Discord->Next();
  return link;
}

TEST(DiscordIpcClientTest, HandshakesWithTheIdThenSendsThePidAndAFreshNonce) {
  StandInPipes pipes(3);
  LogLines log;
  // The short interval of 0.1 seconds lets the second activity follow soon after the first.
  auto client = Client(pipes, 0.1, 15, log);
  const std::string hub = Activity("In the Hub");
  // An activity is accepted before the worker exists and is held until the link is ready.
  EXPECT_TRUE(client->SetActivity(hub));
  client->Start();
  auto discord = pipes.Accept();
  ASSERT_NE(discord, nullptr);
  const auto hello = discord->Next();
  ASSERT_TRUE(hello.has_value());
  EXPECT_EQ(hello->Code, Opcode::Handshake);
  EXPECT_EQ(hello->Json, R"({"v":1,"client_id":"1234567890"})");
  // Pipes 0 to 2 answered none before the fourth opened.
  EXPECT_EQ(client->PipeOpens(), 4);
  EXPECT_EQ(client->Handshakes(), 1);
  // The activity is already waiting at this point, so the silence shows that READY is what
  // releases it.
  EXPECT_FALSE(discord->Next(Ms(200)).has_value()) << "nothing goes out before READY";
  EXPECT_FALSE(client->Connected());

  ASSERT_TRUE(discord->Ready());
  const auto first = discord->Next();
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->Code, Opcode::Frame);
  const std::string nonce = NonceOf(first->Json, hub);
  EXPECT_EQ(nonce.size(), 32u) << first->Json;
  EXPECT_TRUE(Eventually([&] { return client->Connected(); }));

  const std::string practice = Activity("In the Practice Room");
  EXPECT_TRUE(client->SetActivity(practice));
  const auto second = discord->Next();
  ASSERT_TRUE(second.has_value());
  const std::string again = NonceOf(second->Json, practice);
  EXPECT_EQ(again.size(), 32u) << second->Json;
  // The nonce is made for each command and is not fixed for the link.
  EXPECT_NE(again, nonce);
  // The frame may arrive a moment before the worker counts it.
  EXPECT_TRUE(Eventually([&] { return client->Sends() == 2; }));
  EXPECT_THAT(log.Lines(), testing::ElementsAre("Discord presence connected"));
  client->Shutdown(300);
}

TEST(DiscordIpcClientTest, AStandInThatNeverAnswersReadyIsDroppedAfterFiveSeconds) {
  StandInPipes pipes;
  // The retry wait is 0.2 seconds, so the second connection comes well within the 2 seconds
  // allowed for it below.
  auto client = Client(pipes, 15, 0.2);
  client->SetActivity(Activity("In the Hub"));
  client->Start();
  auto discord = pipes.Accept();
  ASSERT_NE(discord, nullptr);
  const auto hello = discord->Next();
  ASSERT_TRUE(hello.has_value());
  // Eight seconds leaves room for the five-second READY timeout and the two seconds of lateness
  // tolerated below.
  const auto ended = discord->WaitEnded(Ms(8000));
  ASSERT_TRUE(ended.has_value());
  const auto waited = std::chrono::duration_cast<Ms>(*ended - hello->At);
  EXPECT_GE(waited.count(), DiscordIpcClient::ReadyTimeoutMs - 100);
  EXPECT_LT(waited.count(), DiscordIpcClient::ReadyTimeoutMs + 2000);
  // An activity was waiting all along, but without READY it must never have been written.
  EXPECT_FALSE(discord->Next(Ms(0)).has_value());
  EXPECT_EQ(client->Sends(), 0);
  EXPECT_FALSE(client->Connected());
  // The next try follows the reconnect wait.
  auto next = pipes.Accept(Ms(2000));
  ASSERT_NE(next, nullptr);
  const auto again = next->Next();
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again->Code, Opcode::Handshake);
  client->Shutdown(300);
  EXPECT_FALSE(client->WorkerRunning());
}

TEST(DiscordIpcClientTest, APingIsAnsweredWithAPongOfTheSamePayload) {
  StandInPipes pipes;
  // No activity is set in this test, so pongs are the only frames to expect and each read can be
  // matched to its ping.
  auto client = Client(pipes, 15, 15);
  client->Start();
  auto discord = pipes.Accept();
  ASSERT_NE(discord, nullptr);
  ASSERT_TRUE(discord->Next().has_value());
  // The empty payload and the one with multi-byte characters and an escaped quote show that the
  // bytes are echoed as they came, without being parsed and written anew.
  const std::vector<std::string> payloads = {R"({"n":1})", "", "{\"t\":\"\xC3\xA9\\\"\xC2\xB7\"}"};
  // Before READY and after it.
  for (const bool ready : {false, true}) {
    if (ready) {
      ASSERT_TRUE(discord->Ready());
    }
    for (const std::string& payload : payloads) {
      SCOPED_TRACE(payload + (ready ? " after READY" : " before READY"));
      ASSERT_TRUE(discord->Send(Opcode::Ping, payload));
      const auto pong = discord->Next();
      ASSERT_TRUE(pong.has_value());
      EXPECT_EQ(pong->Code, Opcode::Pong);
      EXPECT_EQ(pong->Json, payload);
    }
  }
  // Pongs come from the reader; the link counts as connected once the writer wakes to READY.
  EXPECT_TRUE(Eventually([&] { return client->Connected(); }));
  client->Shutdown(300);
}

TEST(DiscordIpcClientTest, FramesJoinedOrSplitDecodeAsWholeReadsWould) {
  using presence_testing::FrameBytes;
  StandInPipes pipes;
  auto client = Client(pipes, 15, 15);
  const std::string hub = Activity("In the Hub");
  client->SetActivity(hub);
  client->Start();
  auto discord = pipes.Accept();
  ASSERT_NE(discord, nullptr);
  ASSERT_TRUE(discord->Next().has_value());

  // READY and a ping in one read: both are seen.
  std::vector<std::byte> joined = FrameBytes(Opcode::Frame, presence_testing::ReadyJson);
  const auto ping = FrameBytes(Opcode::Ping, R"({"p":"joined"})");
  joined.insert(joined.end(), ping.begin(), ping.end());
  ASSERT_TRUE(discord->SendBytes(joined));
  std::vector<presence_testing::Received> answers;
  // The activity comes from the writer and the pong from the reader, so they can arrive in either
  // order. Both are collected, then sorted by opcode so they can be checked by position.
  for (int i = 0; i < 2; ++i) {
    auto frame = discord->Next();
    ASSERT_TRUE(frame.has_value());
    answers.push_back(*frame);
  }
  std::sort(answers.begin(), answers.end(),
            [](const auto& a, const auto& b) { return a.Code < b.Code; });
  EXPECT_EQ(answers[0].Code, Opcode::Frame);
  EXPECT_EQ(NonceOf(answers[0].Json, hub).size(), 32u);
  EXPECT_EQ(answers[1].Code, Opcode::Pong);
  EXPECT_EQ(answers[1].Json, R"({"p":"joined"})");

  // Two pings over three reads, cut inside the first head and inside the
  // second: two whole pongs in order.
  std::vector<std::byte> pair = FrameBytes(Opcode::Ping, R"({"p":"one"})");
  const auto two = FrameBytes(Opcode::Ping, R"({"p":"two"})");
  pair.insert(pair.end(), two.begin(), two.end());
  const std::span<const std::byte> bytes(pair);
  // Each ping is an 8-byte head and 11 bytes of JSON, 19 in all. The cuts fall at 0, 3, 24 and 38:
  // three bytes into the first head, then five bytes into the second.
  const std::size_t cuts[] = {0, 3, pair.size() - two.size() + 5, pair.size()};
  for (int piece = 0; piece < 3; ++piece) {
    ASSERT_TRUE(discord->SendBytes(bytes.subspan(cuts[piece], cuts[piece + 1] - cuts[piece])));
    // The pause gives the client time to read each piece by itself. Without it the pieces could be
    // joined again in the pipe.
    std::this_thread::sleep_for(Ms(40));
  }
  for (const std::string_view payload : {R"({"p":"one"})", R"({"p":"two"})"}) {
    const auto pong = discord->Next();
    ASSERT_TRUE(pong.has_value());
    EXPECT_EQ(pong->Code, Opcode::Pong);
    EXPECT_EQ(pong->Json, payload);
  }
  // A leftover from the split reads would show up here as an extra frame.
  EXPECT_FALSE(discord->Next(Ms(100)).has_value());
  client->Shutdown(300);
}

TEST(DiscordIpcClientTest, BadInputEndsTheLinkAndTheNextTryFollowsTheWait) {
  using presence_testing::RawHead;
  struct Case {
    const char* Name;
    std::function<void(StandIn&)> Do;
  };
  // The bytes are captured by value, so each case owns its input after the vector it was built
  // from is gone.
  const auto raw = [](std::vector<std::byte> bytes) {
    return [bytes](StandIn& discord) { discord.SendBytes(bytes); };
  };
  // The frame is complete, with a length of 2 and two bytes of body, so the opcode is the one
  // thing wrong with it.
  std::vector<std::byte> unknown = RawHead(7, 2);
  unknown.push_back(std::byte{'{'});
  unknown.push_back(std::byte{'}'});
  // The two bad lengths are sent as a head with no body, so the client has to refuse them from the
  // head alone. 0xFFFFFFFF is -1 when read as a signed 32-bit number.
  const Case cases[] = {
      {"unknown opcode", raw(unknown)},
      {"length above 65,536", raw(RawHead(1, 65'537))},
      {"negative length", raw(RawHead(1, 0xFFFF'FFFFU))},
      {"close frame",
       [](StandIn& discord) { discord.Send(Opcode::Close, R"({"code":1000,"message":"bye"})"); }},
      {"pipe closed", [](StandIn& discord) { discord.Hang(); }},
  };
  for (const Case& bad : cases) {
    SCOPED_TRACE(bad.Name);
    StandInPipes pipes;
    LogLines log;
    auto client = Client(pipes, 15, 0.3, log);
    const std::string hub = Activity("In the Hub");
    Connected link = Connect(pipes, *client, hub);
    ASSERT_TRUE(link.First.has_value());
    // The first link has to count as connected before it is broken, or the later wait for it to
    // drop could pass too early.
    ASSERT_TRUE(Eventually([&] { return client->Connected(); }));
    // Taken before the bad input goes out. The measured gap therefore includes the whole
    // 0.3-second retry wait, and 290 ms leaves a little room for the clocks.
    const auto sent = Clock::now();
    bad.Do(*link.Discord);
    ASSERT_TRUE(link.Discord->WaitEnded().has_value());
    EXPECT_TRUE(Eventually([&] { return !client->Connected(); }));

    auto next = pipes.Accept();
    ASSERT_NE(next, nullptr);
    const auto reopened = pipes.Calls().back().At;
    EXPECT_GE(std::chrono::duration_cast<Ms>(reopened - sent).count(), 290);
    ASSERT_TRUE(next->Next().has_value());
    ASSERT_TRUE(next->Ready());
    // The new link shows the activity wanted now; only the first link is logged.
    const auto shown = next->Next();
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(NonceOf(shown->Json, hub).size(), 32u);
    // One handshake and one activity for each link: the counters run on across reconnects.
    EXPECT_EQ(client->Handshakes(), 2);
    EXPECT_TRUE(Eventually([&] { return client->Sends() == 2; }));
    EXPECT_THAT(log.Lines(), testing::ElementsAre("Discord presence connected"));
    client->Shutdown(300);
  }
}

TEST(DiscordIpcClientTest, AnActivityTooLongToEncodeDropsTheLink) {
  StandInPipes pipes;
  auto client = Client(pipes, 15, 15);
  // 70,000 characters of details alone exceed the 65,536 bytes a frame may carry.
  const std::string huge = Activity(std::string(70'000, 'x'));
  client->SetActivity(huge);
  client->Start();
  auto discord = pipes.Accept();
  ASSERT_NE(discord, nullptr);
  ASSERT_TRUE(discord->Next().has_value());
  ASSERT_TRUE(discord->Ready());
  ASSERT_TRUE(discord->WaitEnded().has_value());
  EXPECT_FALSE(discord->Next(Ms(0)).has_value());
  EXPECT_EQ(client->Sends(), 0);
  client->Shutdown(300);
  EXPECT_FALSE(client->WorkerRunning());
}

TEST(DiscordIpcClientTest, ChangesWithinTheIntervalSendOnlyTheLatestOneIntervalAfterTheLast) {
  StandInPipes pipes;
  auto client = Client(pipes, 1.0, 15);
  const std::string hub = Activity("In the Hub");
  Connected link = Connect(pipes, *client, hub);
  ASSERT_TRUE(link.First.has_value());
  EXPECT_EQ(NonceOf(link.First->Json, hub).size(), 32u);

  const std::string first = Activity("Stormcaller, Floor 1 \xC2\xB7 Room 1");
  const std::string second = Activity("Stormcaller, Floor 1 \xC2\xB7 Room 2");
  EXPECT_TRUE(client->SetActivity(first));
  // The pause gives the worker time to notice the first change and hold it back, so the second has
  // to replace one that is already waiting.
  std::this_thread::sleep_for(Ms(100));
  EXPECT_TRUE(client->SetActivity(second));
  const auto sent = link.Discord->Next();
  ASSERT_TRUE(sent.has_value());
  EXPECT_EQ(NonceOf(sent->Json, second).size(), 32u) << sent->Json;
  // The interval counts from the last send. If that was at 0 ms and the changes came at about 0
  // and 100 ms, one frame is due near 1000 ms.
  const auto gap = std::chrono::duration_cast<Ms>(sent->At - link.First->At).count();
  EXPECT_GE(gap, 950);
  EXPECT_LT(gap, 2000);
  // The wait is longer than the one-second interval, so a change that was merely queued behind the
  // other would appear within it.
  EXPECT_FALSE(link.Discord->Next(Ms(1500)).has_value()) << "the first change never goes out";

  // The activity shown is not sent again.
  EXPECT_FALSE(client->SetActivity(second));
  // This also outlasts the interval, which tells a repeat that is dropped from one that is only
  // delayed.
  EXPECT_FALSE(link.Discord->Next(Ms(1200)).has_value());
  EXPECT_EQ(client->Sends(), 2);
  client->Shutdown(300);
}

TEST(DiscordIpcClientTest, QuittingClearsTheActivityShownOnceAndStopsForGood) {
  StandInPipes pipes;
  auto client = Client(pipes, 15, 15);
  Connected link = Connect(pipes, *client, Activity("In the Hub"));
  ASSERT_TRUE(link.First.has_value());
  const auto asked = Clock::now();
  client->Shutdown(300);
  // Shutdown may wait up to 300 ms but returns as soon as the worker is done. The clear does not
  // wait for the 15-second send interval.
  EXPECT_LT(std::chrono::duration_cast<Ms>(Clock::now() - asked).count(), 300);
  EXPECT_FALSE(client->WorkerRunning());
  const auto clear = link.Discord->Next();
  ASSERT_TRUE(clear.has_value());
  EXPECT_EQ(NonceOf(clear->Json, "null").size(), 32u) << clear->Json;
  ASSERT_TRUE(link.Discord->WaitEnded().has_value());
  EXPECT_FALSE(link.Discord->Next(Ms(0)).has_value());
  // The activity and its clear make two.
  EXPECT_EQ(client->Sends(), 2);

  // A stopped client never starts again.
  const std::size_t calls = pipes.Calls().size();
  // After Shutdown a new activity is refused and Start does nothing, so the number of pipe opens
  // must stay as it was.
  EXPECT_FALSE(client->SetActivity(Activity("In the Practice Room")));
  client->Start();
  EXPECT_FALSE(client->WorkerRunning());
  EXPECT_EQ(pipes.Calls().size(), calls);
}

TEST(DiscordIpcClientTest, QuittingWithNothingShownSendsNothing) {
  StandInPipes pipes;
  auto client = Client(pipes, 15, 15);
  client->Start();
  auto discord = pipes.Accept();
  ASSERT_NE(discord, nullptr);
  ASSERT_TRUE(discord->Next().has_value());
  ASSERT_TRUE(discord->Ready());
  // Waiting for the connection makes the quit happen on a ready link, where a clear could have
  // been sent.
  ASSERT_TRUE(Eventually([&] { return client->Connected(); }));
  client->Shutdown(300);
  EXPECT_FALSE(client->WorkerRunning());
  ASSERT_TRUE(discord->WaitEnded().has_value());
  EXPECT_FALSE(discord->Next(Ms(0)).has_value());
  // There is no activity to take back, so not even a clear goes out.
  EXPECT_EQ(client->Sends(), 0);
}

TEST(DiscordIpcClientTest, ShutdownClosesALinkWhoseWorkerIsBlockedOnAWrite) {
  StandInPipes pipes;
  // With an interval of zero each new activity may be written at once, which fills the pipe
  // quickly.
  auto client = Client(pipes, 0, 15);
  client->Start();
  // This end reads only when the test asks it to. After the handshake the test never reads again,
  // so what the client writes piles up.
  auto discord = pipes.AcceptRaw();
  ASSERT_NE(discord, nullptr);
  const auto hello = presence_testing::ReadFrame(*discord);
  ASSERT_TRUE(hello.has_value());
  ASSERT_TRUE(
      discord->Write(presence_testing::FrameBytes(Opcode::Frame, presence_testing::ReadyJson)));
  // Discord stops reading: big activities fill the pipe until a write blocks.
  std::int64_t asked = 0;
  // Holds the time the send count last moved. When the count has stood still for 300 ms while new
  // activities keep coming, the worker is taken to be stuck in a write.
  auto steady = Clock::now();
  std::int64_t seen = -1;
  while (Clock::now() - steady < Ms(300)) {
    // Ends the loop if the pipe keeps accepting data: 400 activities of 60,000 characters come to
    // about 24 million.
    ASSERT_LT(asked, 400) << "the pipe never filled";
    // The number at the end makes each activity different, because one that is already shown is
    // not sent again. At 60,000 characters it still fits in a frame, so the link is not dropped
    // for its size.
    client->SetActivity(Activity(std::string(60'000, 'a') + std::to_string(asked++)));
    std::this_thread::sleep_for(Ms(5));
    if (client->Sends() != seen) {
      seen = client->Sends();
      steady = Clock::now();
    }
  }
  ASSERT_GT(seen, 0);
  // Fewer sends than requests is consistent with a write that has not finished.
  ASSERT_LT(seen, asked);
  ASSERT_TRUE(client->WorkerRunning());

  const auto began = Clock::now();
  client->Shutdown(300);
  // The worker cannot finish by itself, so Shutdown uses up its 300 ms before it closes the link.
  EXPECT_GE(std::chrono::duration_cast<Ms>(Clock::now() - began).count(), 290);
  // Closing the link releases the blocked write. The worker may end shortly after Shutdown has
  // returned, so its end is polled for.
  EXPECT_TRUE(Eventually([&] { return !client->WorkerRunning(); }, Ms(2000)));
}

TEST(DiscordIpcClientTest, WithNoClientRunningTheWorkerRetriesSilently) {
  // A factory that throws and one that returns no pipe must lead to the same quiet retries.
  for (const bool throws : {false, true}) {
    SCOPED_TRACE(throws ? "the factory throws" : "the factory answers none");
    std::vector<std::string> logged;
    std::mutex logLock;
    // The process-wide log is captured next to the client's own sink, so a message by either way
    // would be noticed.
    const platform::Log::Sink previous =
        platform::Log::SetSink([&](const platform::LogEntry& entry) {
          const std::lock_guard<std::mutex> guard(logLock);
          logged.push_back(entry.Line());
        });
    StandInPipes pipes(-1, throws);
    LogLines log;
    auto client = Client(pipes, 15, 0.1, log);
    client->SetActivity(Activity("In the Hub"));
    client->Start();
    // A round tries ten pipes, so 30 opens make three full rounds and at least two waits between
    // them.
    EXPECT_TRUE(Eventually([&] { return client->PipeOpens() >= 30; }));
    client->Shutdown(300);
    EXPECT_FALSE(client->WorkerRunning());
    // The old sink goes back before the captured locals leave scope. The worker has stopped by
    // then, so the vector can be read below without the lock.
    platform::Log::SetSink(previous);

    const auto calls = pipes.Calls();
    EXPECT_EQ(static_cast<std::int64_t>(calls.size()), client->PipeOpens());
    Clock::time_point lastRound{};
    int rounds = 0;
    for (std::size_t i = 0; i < calls.size(); ++i) {
      // Each round tries pipes 0 to 9 in order, so call 10 is pipe 0 again and call 23 is pipe 3.
      EXPECT_EQ(calls[i].Index, static_cast<std::int32_t>(i % 10));
      if (calls[i].Index != 0) continue;
      // The first round has no earlier one to be measured against. Later rounds are timed from
      // start to start, which includes the 0.1-second retry wait.
      if (rounds++ > 0) {
        EXPECT_GE(std::chrono::duration_cast<Ms>(calls[i].At - lastRound).count(), 95);
      }
      lastRound = calls[i].At;
    }
    EXPECT_GE(rounds, 3);
    EXPECT_EQ(client->Handshakes(), 0);
    EXPECT_FALSE(client->Connected());
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(logged.empty());
  }
}

TEST(DiscordIpcClientTest, AnUnusableIdOrNoPipesStartsNoThread) {
  for (const std::string_view id :
       {"", "0", "0000", "12a4", " 123", "123 ", "-1", "1.5", "\xD9\xA1\xD9\xA2"}) {
    SCOPED_TRACE(std::string(id));
    // An id needs at least one ASCII digit other than 0 and no other kind of character. Spaces,
    // signs and points are refused, not trimmed or skipped.
    EXPECT_FALSE(DiscordIpcClient::IsUsableId(id));
    StandInPipes pipes;
    auto client = Client(pipes, 15, 15, {}, id);
    EXPECT_FALSE(client->Enabled());
    EXPECT_FALSE(client->SetActivity(Activity("In the Hub")));
    client->Start();
    EXPECT_FALSE(client->WorkerRunning());
    // Gives a thread started by mistake the time to open a pipe before the list of calls is
    // checked.
    std::this_thread::sleep_for(Ms(20));
    EXPECT_TRUE(pipes.Calls().empty());
  }
  for (const std::string_view id : {"1", "0001", "1234567890123456789"})
    EXPECT_TRUE(DiscordIpcClient::IsUsableId(id)) << id;
  // The id is usable here, so the null factory alone is what disables the client.
  DiscordIpcClient noPipes(std::string(kAppId), nullptr, kPid, 15, 15, {});
  EXPECT_FALSE(noPipes.Enabled());
  noPipes.Start();
  EXPECT_FALSE(noPipes.WorkerRunning());
}

}  // namespace
