// A host and two guests, each its own process signed in under its own
// profile, play seed 7's run in lockstep over the relay of the services
// fixture, the relay transport's authority lane hidden so only the reliable
// frames carry the party. The host starts the guests, and passes when every
// hash of theirs equals its own.
//   LockstepRelayRun [--ticks N]                       the host (the test)
//   LockstepRelayRun --guest CODE_FILE OUT_FILE NAME   a guest it starts
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "net/lockstep/NetLoop.h"
#include "net/lockstep/RunWire.h"
#include "net/transport/RelayTransport.h"
#include "net/transport/ServicesAuthentication.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Time.h"
#include "platform/sys/Json.h"
#include "sim/Simulation.h"
#include "tools/common/SeatDriver.h"

// Handed to posix_spawn, so the guests inherit the environment and find VELMORA_SERVICES_DIR as
// the host did.
extern char** environ;

namespace {

constexpr std::uint8_t StartKind = 200;  // no run wire reads it
constexpr const char* Version = "lockstep-relay-test";

// Steady time, so a change of the system's wall clock cannot stretch or cut the deadlines built on
// it.
std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// One frame of the main thread: the clocks move by the real time passed.
void Frame() {
  // Set on the first call, which therefore reports almost no time passed however late it comes.
  static std::int64_t last = NowMs();
  const std::int64_t now = NowMs();
  platform::Time::BeginFrame(static_cast<double>(now - last) / 1000.0);
  last = now;
  platform::Scheduler::BeginFrame();
  platform::Scheduler::RunFrameWork();
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Empty when the variable is unset or ports.json gives no "http" entry; Host takes that as its
// sign to stop with code 2.
std::string ServiceUrl() {
  const char* folder = std::getenv("VELMORA_SERVICES_DIR");
  if (folder == nullptr) return {};
  std::ifstream in(std::filesystem::path(folder) / "ports.json");
  std::stringstream text;
  text << in.rdbuf();
  const auto ports = platform::ParseJson(text.str());
  if (!ports || !ports->contains("http")) return {};
  return "http://127.0.0.1:" + std::to_string((*ports)["http"].get<int>());
}

// The relay transport without its authority lane.
class LaneHidden final : public net::IPartyTransport {
 public:
  // Passes the inner transport's events on as its own. The handlers hold a pointer to this object,
  // so it must stay in place while the inner transport can still raise them.
  explicit LaneHidden(std::shared_ptr<net::RelayTransport> inner) : _inner(std::move(inner)) {
    _inner->Joined.Subscribe([this](int id) { Joined.Raise(id); });
    _inner->Left.Subscribe([this](int id) { Left.Raise(id); });
    _inner->Received.Subscribe([this](int from, std::span<const std::uint8_t> data, int length) {
      Received.Raise(from, data, length);
    });
  }
  void Dispose() override { _inner->Dispose(); }
  int LocalId() const override { return _inner->LocalId(); }
  bool IsHost() const override { return _inner->IsHost(); }
  int MaxFrameBytes() const override { return _inner->MaxFrameBytes(); }
  void Send(std::span<const std::uint8_t> data, int length) override { _inner->Send(data, length); }
  void Poll() override {
    _inner->Poll();
    // Flushing after the inner poll also sends out what Received handlers wrote during that poll,
    // rather than leaving it for the next one.
    _inner->FlushSends();
  }
  net::RelayTransport& Inner() { return *_inner; }

 private:
  std::shared_ptr<net::RelayTransport> _inner;
};

// Turns the callback style of the relay into a blocking call by running frames until the result is
// in or 30 seconds have passed. A null return means failure, with the reason in `failure`; `code`
// is used only when joining.
std::shared_ptr<net::RelayTransport> Connect(bool host, const std::string& code,
                                             std::string& failure) {
  std::shared_ptr<net::RelayTransport> transport;
  bool done = false;
  const auto finish = [&](net::PartyConnectResult result) {
    done = true;
    if (result.Transport)
      transport = result.Transport;
    else
      failure = result.Text();
  };
  if (host)
    net::RelayTransport::HostAsync(4, nullptr, Version, finish);
  else
    net::RelayTransport::JoinAsync(code, nullptr, Version, finish);
  const std::int64_t deadline = NowMs() + 30000;
  while (!done && NowMs() < deadline) Frame();
  if (!done) failure = "connecting timed out";
  return transport;
}

struct Outcome {
  // Keyed by tick, so that two machines' hashes can be compared as whole maps.
  std::map<int, std::uint64_t> Hashes;
  // Frames in which a tick could not be read, not ticks: one tick waited on for five frames counts
  // five.
  int Stalls = 0;
  // Empty means the run went well; setting it also ends Play's loop.
  std::string Failure;
};

// Steps the run until `ticks`, then keeps pumping a while so the others can
// finish on this machine's commands.
using Held = std::vector<std::pair<int, std::vector<std::uint8_t>>>;

// Plays one machine's seat and returns its hashes. `map` holds transport ids in player order and
// must be the same on every machine; `held` holds frames that came before this wire existed.
Outcome Play(LaneHidden& transport, std::vector<std::int32_t> map, int ticks, const Held& held) {
  Outcome outcome;
  int local = 0;
  // The player number is the index plus one: in a map of {0, 1, 2}, transport id 2 plays as player
  // 3. Index 0 is thus player 1, the host.
  for (std::size_t i = 0; i < map.size(); ++i)
    if (map[i] == transport.LocalId()) local = static_cast<int>(i) + 1;
  auto session = std::make_shared<net::lockstep::Session>(local, local == 1);
  for (int p = 1; p <= static_cast<int>(map.size()); ++p) session->Add(p);
  session->MapTransportIds(map);
  auto barrier = std::make_shared<net::lockstep::TickBarrier>(3);
  net::lockstep::NetLoop loop(session, barrier);
  const std::int64_t start = NowMs();
  // Counted from the start of the run, because a float would lose its fine steps on the much
  // larger raw clock value.
  const auto clock = [start] { return static_cast<float>(NowMs() - start) / 1000.0f; };
  net::lockstep::RunWire wire(&loop, session, &transport, clock);
  // The runner starts everybody's silence when the run starts.
  session->RestartSilenceTimers(clock());
  // Replayed in the order they arrived and before the first pump, so earlier frames are read ahead
  // of later ones.
  for (const auto& [from, frame] : held) wire.Replay(from, frame, static_cast<int>(frame.size()));
  // Keeps only the first refusal, the likeliest cause of those that follow. A desync below
  // replaces it without asking.
  wire.Refused.Subscribe([&](const std::string& why) {
    if (outcome.Failure.empty())
      outcome.Failure = "refused on tick " + std::to_string(loop.Tick()) + " waiting on player " +
                        std::to_string(loop.WaitingOn()) + ": " + why;
  });
  loop.Desynced.Subscribe([&](int tick, std::uint64_t, std::uint64_t) {
    outcome.Failure = "desync at tick " + std::to_string(tick);
  });
  // Classes in player order. These and the seed must match on all machines, or their worlds differ
  // from the first tick.
  const std::vector<sim::ClassId> classes{sim::ClassId::Pyromancer, sim::ClassId::Cryomancer,
                                          sim::ClassId::Stormcaller};
  sim::Simulation simulation(nullptr, 7);
  simulation.StartRun(7, classes);
  headless::SeatDriver driver(3);
  std::vector<sim::PlayerCommand> read;
  // The newest tick this machine has sent a command for.
  std::int32_t filedFor = -1;
  std::int64_t finishedAt = 0;
  const std::int64_t deadline = NowMs() + 240000;
  while (NowMs() < deadline && outcome.Failure.empty()) {
    Frame();
    // Incoming frames are taken in before the silence checks, so a player just heard from is not
    // judged on old news.
    wire.Pump();
    loop.AnnounceSilentPlayers(clock());
    if (loop.HostHasGone(clock())) outcome.Failure = "the host has gone";
    if (wire.SendFailed()) outcome.Failure = wire.SendFailure().value_or("send failed");
    // Up to four ticks a frame let a machine that fell behind catch up, while frames still get
    // pumped in between.
    for (int step = 0; step < 4 && loop.Tick() < ticks; ++step) {
      const std::int32_t target = loop.Tick() + 3;
      // A stalled tick comes round again next frame with the same target, and must not file twice.
      // On tick 10 the target is 13; it becomes 14 only once tick 10 has been read.
      if (filedFor < target) {
        // Sent even if the driver has nothing for this seat, since the others cannot pass the tick
        // without a command from every player.
        sim::PlayerCommand mine;
        mine.PlayerId = local;
        // The driver works out all three seats from the local world; only this machine's own is
        // used, and the other two come over the wire.
        for (const auto& command : driver.Commands(simulation.World()))
          if (command.PlayerId == local) mine = command;
        wire.SubmitLocal(mine);
        filedFor = target;
      }
      std::int32_t tick = 0;
      std::uint64_t hash = 0;
      // Must come before TryRead, which moves the loop to the next tick: only here do loop and
      // world stand on the same one.
      if (loop.TakeHashDue(simulation.World(), tick, hash)) {
        outcome.Hashes[tick] = hash;
        wire.SendHash(tick, hash);
      }
      // Somebody's command is still missing. Leaving the inner loop gives the next frame's pump a
      // chance to bring it.
      if (!loop.TryRead(read)) {
        ++outcome.Stalls;
        break;
      }
      simulation.Step(read);
    }
    if (loop.Tick() >= ticks && finishedAt == 0) finishedAt = NowMs();
    // For these three seconds the inner loop does nothing, as the tick limit is reached, but the
    // pump goes on.
    if (finishedAt != 0 && NowMs() - finishedAt > 3000) break;
  }
  // Reached when the four minutes ran out without any other failure being noted.
  if (outcome.Failure.empty() && loop.Tick() < ticks)
    outcome.Failure = "stuck on tick " + std::to_string(loop.Tick());
  return outcome;
}

// Returns 0 for a clean run, 1 when Play failed and 2 when the run never began.
int Guest(const std::string& codeFile, const std::string& outFile, const std::string& name) {
  const std::vector<std::string> signIn{"-velmora-party-service", ServiceUrl(), "-profile", name};
  net::ServicesAuthentication::SetArguments(signIn);
  std::string code;
  std::ifstream(codeFile) >> code;
  std::string failure;
  auto relay = Connect(false, code, failure);
  if (!relay) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), failure.c_str());
    return 2;
  }
  LaneHidden transport(relay);
  std::vector<std::int32_t> map;
  int ticks = 0;
  // The host's transport id 0 goes first, as the start frame lists only the guests.
  std::vector<std::int32_t> received{0};
  // Frames that follow the start in the same poll come before the wire.
  Held held;
  const int token =
      transport.Received.Subscribe([&](int from, std::span<const std::uint8_t> data, int length) {
        // A filled map marks the start as seen. The bytes are copied because the span is only lent
        // for the call.
        if (!map.empty()) {
          held.emplace_back(from, std::vector<std::uint8_t>(data.begin(), data.begin() + length));
          return;
        }
        if (from != 0 || length < 2 || data[0] != StartKind) return;
        // The length travels in hundreds to fit one byte: 3000 ticks are sent as 30.
        ticks = data[1] * 100;
        for (int i = 2; i < length; ++i)
          received.push_back(static_cast<std::int8_t>(data[static_cast<std::size_t>(i)]));
        map = received;
      });
  const std::int64_t deadline = NowMs() + 60000;
  while (map.empty() && NowMs() < deadline) {
    Frame();
    transport.Poll();
  }
  if (map.empty()) {
    std::fprintf(stderr, "%s: no start from the host\n", name.c_str());
    return 2;
  }
  // From here the wire listens for itself; left subscribed, this handler would go on copying every
  // frame into `held`.
  transport.Received.Unsubscribe(token);
  const Outcome outcome = Play(transport, map, ticks, held);
  std::ofstream out(outFile);
  // The first line is the verdict and the rest are "tick hash" pairs, the form Host reads back.
  out << (outcome.Failure.empty() ? "ok" : outcome.Failure) << "\n";
  for (const auto& [tick, hash] : outcome.Hashes) out << tick << " " << hash << "\n";
  std::printf("%s: %zu hashes, %d stalls %s\n", name.c_str(), outcome.Hashes.size(), outcome.Stalls,
              outcome.Failure.c_str());
  transport.Dispose();
  return outcome.Failure.empty() ? 0 : 1;
}

int Host(const char* self, int ticks) {
  const std::string url = ServiceUrl();
  if (url.empty()) {
    std::fprintf(stderr, "needs VELMORA_SERVICES_DIR\n");
    return 2;
  }
  // A folder for each process id keeps the files of separate runs apart; the profile names carry
  // the same id.
  const auto work = std::filesystem::path(std::getenv("VELMORA_SERVICES_DIR")) / "lockstep" /
                    std::to_string(getpid());
  std::filesystem::create_directories(work);
  const std::string tag = std::to_string(getpid());
  const std::vector<std::string> signIn{"-velmora-party-service", url, "-profile",
                                        "lockstep_host_" + tag};
  net::ServicesAuthentication::SetArguments(signIn);
  std::string failure;
  auto relay = Connect(true, "", failure);
  if (!relay) {
    std::fprintf(stderr, "host: %s\n", failure.c_str());
    return 1;
  }
  LaneHidden transport(relay);
  std::vector<std::int32_t> guests;
  // Subscribed before any guest is started, so no join can be missed.
  transport.Joined.Subscribe([&](int id) { guests.push_back(id); });
  // The temporary stream closes at the end of this statement, so the code is on file before a
  // guest looks for it.
  std::ofstream((work / "code").string()) << relay->JoinCode().value_or("") << "\n";
  std::vector<pid_t> children;
  for (int g = 1; g <= 2; ++g) {
    const std::string out = (work / ("guest" + std::to_string(g))).string();
    const std::string name = "lockstep_guest" + std::to_string(g) + "_" + tag;
    const std::string codeFile = (work / "code").string();
    std::vector<std::string> args{self, "--guest", codeFile, out, name};
    std::vector<char*> argv;
    // These pointers lead into the strings of `args`, which must be complete by now and outlive
    // the spawn.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, self, nullptr, nullptr, argv.data(), environ) != 0) return 1;
    children.push_back(pid);
    // One at a time, so the guests' transport ids follow their numbers.
    const std::int64_t deadline = NowMs() + 60000;
    while (static_cast<int>(guests.size()) < g && NowMs() < deadline) {
      Frame();
      transport.Poll();
    }
  }
  int result = 0;
  // The run is skipped but the children are still waited for below; a guest that gets no start
  // gives up by itself after 60 seconds.
  if (guests.size() != 2) {
    std::fprintf(stderr, "host: %zu guests came\n", guests.size());
    result = 1;
  }
  Outcome outcome;
  if (result == 0) {
    std::vector<std::int32_t> map{0, guests[0], guests[1]};
    std::vector<std::uint8_t> start{StartKind, static_cast<std::uint8_t>(ticks / 100)};
    for (std::size_t i = 1; i < map.size(); ++i) start.push_back(static_cast<std::uint8_t>(map[i]));
    // Sent before Play builds the host's wire, so guests get the start ahead of any run frame.
    transport.Send(start, static_cast<int>(start.size()));
    outcome = Play(transport, map, ticks, {});
    std::printf("host: %zu hashes, %d stalls %s\n", outcome.Hashes.size(), outcome.Stalls,
                outcome.Failure.c_str());
    // One hash is due for every 30 ticks, 100 for 3000. Without this count, a run that took no
    // hashes would pass by comparing empty maps.
    if (!outcome.Failure.empty() || static_cast<int>(outcome.Hashes.size()) != ticks / 30)
      result = 1;
  }
  for (std::size_t g = 0; g < children.size(); ++g) {
    int status = 0;
    waitpid(children[g], &status, 0);
    // The exit code means something only after a normal exit, so a guest killed by a signal is
    // caught by the first half.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "guest %zu failed\n", g + 1);
      result = 1;
      continue;
    }
    std::ifstream in((work / ("guest" + std::to_string(g + 1))).string());
    std::string first;
    std::getline(in, first);
    std::map<int, std::uint64_t> hashes;
    int tick = 0;
    std::uint64_t hash = 0;
    while (in >> tick >> hash) hashes[tick] = hash;
    // Comparing whole maps also catches a tick that only one side hashed.
    if (first != "ok" || hashes != outcome.Hashes) {
      std::fprintf(stderr, "guest %zu: %s, %zu hashes differ from the host's\n", g + 1,
                   first.c_str(), hashes.size());
      result = 1;
    }
  }
  transport.Dispose();
  std::printf(result == 0 ? "passed\n" : "FAILED\n");
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 4 && args[0] == "--guest") return Guest(args[1], args[2], args[3]);
  int ticks = 3000;
  if (args.size() == 2 && args[0] == "--ticks") ticks = std::atoi(args[1].c_str());
  // The real path of the running program, so the guests start whatever the working directory or
  // argv[0] was.
  const auto self = std::filesystem::read_symlink("/proc/self/exe").string();
  return Host(self.c_str(), ticks);
}
