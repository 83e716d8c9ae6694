// velmora-netprobe: signs in, hosts or joins a party session by code, and
// exchanges reliable and unreliable datagrams through the relay, printing one
// line per event and a final tally. The services' test client.

#include <chrono>
#include <deque>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Scheduler.h"
#include "platform/online/Authentication.h"
#include "platform/online/SessionService.h"
#include "platform/online/TransportDriver.h"
#include "platform/sys/Files.h"

namespace {

namespace online = platform::online;

// The defaults quoted here repeat the initialisers in Options, for example 100 frames and a 10000
// ms timeout. Nothing ties the two together, so a change to one has to be made in the other as
// well.
constexpr const char* Help = R"(velmora-netprobe: a test client of the party services

usage: velmora-netprobe [-velmora-party-service URL] [-profile NAME] MODE [options]

modes
  --signin-only           sign in, print the player id, exit
  --host                  create a session and serve its guests
  --join CODE             join a session by its code
  --join-file PATH        join by the code written in PATH
  --reconnect-file PATH   reconnect to the session id written in PATH

options
  --max-players N         host: the session's size (default 4)
  --version TEXT          host: the "velmora_version" property (default "probe-1")
  --code-file PATH        host: write the join code here
  --expect-guests N       host: leave once N guests came and went (default 1)
  --until-file PATH       host: leave once PATH exists instead
  --session-file PATH     guest: write the session id here
  --memberships           guest: print the player's sessions first
  --frames N              guest: reliable frames sent and echoed back (default 100)
  --datagrams N           guest: unreliable datagrams sent (default 0)
  --linger-file PATH      guest: after the tally, stay until PATH exists
  --drop-network          guest: at the end, drop the network but stay a member
  --silent-ms MS          guest: at the end, fall silent this long, then wait for the disconnect
  --timeout-ms MS         a connection silent this long is lost (default 10000)
  --deadline-ms MS        give up after this long (default 120000)
)";

// Reads the steady clock, so a change of the system time cannot stretch or cut a deadline. Its
// zero point is arbitrary, so only differences between two readings mean anything.
std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// std::endl flushes after each line, so a script reading the output through a pipe sees an event
// when it happens and not when a buffer fills.
void Say(const std::string& line) { std::cout << line << std::endl; }

// The probe has no frame loop of its own while it waits on the services: each
// turn polls the requests and runs a frame of the main thread's continuations.
template <typename T>
platform::Async<T> Await(online::AuthenticationService& auth, platform::Async<T> operation) {
  // There is no time limit here: the loop ends only when the operation is done, with success or
  // failure, and the caller has to look at which. The --deadline-ms clock is not consulted either.
  while (!operation.IsDone()) {
    auth.Poll(1);
    platform::Scheduler::BeginFrame();
    platform::Scheduler::RunFrameWork();
  }
  return operation;
}

// This is 32-bit FNV-1a: xor the byte in, then multiply, wrapping modulo 2^32. The caller passes
// the running hash back in, so one checksum covers a whole stream and depends on its order. From
// the starting value 2166136261, the single byte 'a' gives e40c292c.
std::uint32_t Fnv(std::uint32_t hash, std::span<const std::uint8_t> bytes) {
  for (const auto byte : bytes) hash = (hash ^ byte) * 16777619u;
  return hash;
}

// Eight digits and the terminating zero fill the nine chars exactly. Leading zeros are kept, so
// 255 prints as 000000ff and two tallies can be compared as text.
std::string Hex(std::uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", value);
  return text;
}

// The network handler the session service starts: binds to the relay and, on a
// guest, connects to the host.
class Probe final : public online::INetworkHandler {
 public:
  Probe(bool isHost, int timeoutMs) : _isHost(isHost), _timeoutMs(timeoutMs) {}

  // Runs to the end on the calling thread and returns true only when the host is listening or the
  // guest is connected. Every false return has put a reason into failure first.
  bool Start(const online::NetworkConfiguration& configuration, std::string& failure) override {
    if (configuration.Type != online::NetworkType::Relay) {
      failure = "expected a Relay network";
      return false;
    }
    // Both sides of the comparison are booleans, so this one test catches a host told to be a
    // guest and a guest told to be a host.
    if ((configuration.Role == online::NetworkRole::Host) != _isHost) {
      failure = "the session assigned the other role";
      return false;
    }
    online::DriverSettings settings;
    settings.Relay = configuration.Relay;
    settings.DisconnectTimeoutMs = _timeoutMs;
    Driver = online::TransportDriver::ForRelay(settings);
    // The null test comes first, so Bind is not called on a driver that could not be made.
    if (!Driver || Driver->Bind() != 0) {
      failure = "the transport driver failed to bind a local socket";
      return false;
    }
    // Both roles pass through here, so each creates its pipeline at the same point, before
    // listening or connecting. Later code tells reliable data from unreliable data by comparing an
    // event's pipeline with this one.
    Reliable = Driver->CreateReliableSequencedPipeline();
    if (!PumpUntil([&] { return Driver->GetRelayStatus() == online::RelayStatus::Established; },
                   [&] {
                     return Driver->GetRelayStatus() == online::RelayStatus::AllocationInvalid
                                ? "the Relay allocation was rejected"
                                : "";
                   },
                   "binding to the Relay allocation", failure)) {
      // "pending" stands for every state other than a rejected allocation, which includes running
      // out of time.
      Say("relay status=" +
          std::string(Driver->GetRelayStatus() == online::RelayStatus::AllocationInvalid
                          ? "allocation-invalid"
                          : "pending"));
      return false;
    }
    Say("relay status=established");
    if (_isHost) {
      if (Driver->Listen() != 0) {
        failure = "the transport driver failed to listen on the relay allocation";
        return false;
      }
      return true;
    }
    // The call only opens the attempt. The connection counts as made once IsConnected says so in
    // the wait below.
    Host = Driver->Connect();
    if (!Host.IsCreated()) {
      failure = "the transport driver refused to open a connection to the host";
      return false;
    }
    // Shared by the two lambdas below. PumpUntil calls the first one before the second, so a
    // disconnect popped in a turn is reported in that same turn.
    bool lost = false;
    return PumpUntil(
        [&] {
          online::Connection connection;
          online::Pipeline pipeline;
          online::DataReader reader;
          // Events before the connect are only the connect itself or a loss.
          for (auto event = Driver->PopEvent(connection, pipeline, reader);
               event != online::NetworkEvent::Empty;
               event = Driver->PopEvent(connection, pipeline, reader))
            if (event == online::NetworkEvent::Disconnect) lost = true;
          return Driver->IsConnected(Host);
        },
        [&] { return lost ? "the host closed the connection during the handshake" : ""; },
        "connecting to the host through Relay", failure);
  }

  // Destroys the driver, so a reference taken from Driver earlier must not be used afterwards. A
  // second call finds an empty pointer and does nothing.
  void Stop() override { Driver.reset(); }

  // Owned here, and null before Start and after Stop. The host and guest loops reach into it
  // directly once their session call has succeeded.
  std::unique_ptr<online::TransportDriver> Driver;
  online::Pipeline Reliable;
  // Set by Start on a guest only. A host keeps the default value and addresses its guests by the
  // connections it accepts.
  online::Connection Host;

 private:
  // Drives the driver until done() is true, failed() returns some text, or time runs out. An empty
  // text means keep going. done() is asked first, so success wins when both would apply in the
  // same turn.
  template <typename Done, typename Failed>
  bool PumpUntil(Done done, Failed failed, const char* what, std::string& failure) {
    const std::int64_t start = NowMs();
    for (;;) {
      Driver->Update();
      Driver->Flush();
      if (done()) return true;
      if (const std::string text = failed(); !text.empty()) {
        failure = text;
        return false;
      }
      // This limit is fixed and separate from --timeout-ms and --deadline-ms. Each wait has its
      // own start, so a guest may spend up to about 20 seconds binding and as long again
      // connecting.
      if (NowMs() - start > 20000) {
        failure = std::string("gave up ") + what + " after 20000 ms";
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  bool _isHost;
  int _timeoutMs;
};

// Sends one message, or returns false so that the caller can keep it and try again on a later
// turn. Once BeginSend has succeeded, the writer is closed by exactly one of AbortSend and
// EndSend.
bool TrySend(online::TransportDriver& driver, online::Pipeline pipeline, online::Connection to,
             std::span<const std::uint8_t> bytes) {
  online::DataWriter writer;
  if (driver.BeginSend(pipeline, to, static_cast<int>(bytes.size()), writer) != online::SendReady)
    return false;
  writer.WriteBytes(bytes);
  if (writer.HasFailedWrites()) {
    driver.AbortSend(writer);
    return false;
  }
  return driver.EndSend(writer) >= 0;
}

// Builds one message: a tag byte, the value in four bytes with the lowest first, then filler
// derived from the value. The size must be at least 5, since those bytes are written without a
// check. A value of 300 is stored as 2c 01 00 00.
std::vector<std::uint8_t> Frame(char tag, std::int32_t value, std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  bytes[0] = static_cast<std::uint8_t>(tag);
  for (int i = 0; i < 4; ++i) bytes[1 + i] = static_cast<std::uint8_t>(value >> (8 * i));
  // The filler differs between values, so the checksum covers more than the counter. For value 1
  // the product is 9e3779b1, and byte 5 is that shifted right by 5, whose low byte is cd. The
  // remainder by 24 keeps the shift at 23 or less, so eight bits of the product are still left to
  // take.
  for (std::size_t i = 5; i < size; ++i)
    bytes[i] =
        static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) * 2654435761u >> (i % 24));
  return bytes;
}

// The inverse of the value part of Frame. It reads bytes 1 to 4, so callers first drop messages
// shorter than 5 bytes. Building the number unsigned keeps the top byte from being shifted into a
// sign bit.
std::int32_t ValueOf(std::span<const std::uint8_t> bytes) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= std::uint32_t{bytes[1 + i]} << (8 * i);
  return static_cast<std::int32_t>(value);
}

// An empty path means the option was not given, and the code tests for that instead of keeping
// separate flags. A SilentMs of 0 likewise means no silent phase.
struct Options {
  std::string Service, Profile;
  bool SigninOnly = false, Host = false, Memberships = false, DropNetwork = false;
  std::string Join, JoinFile, ReconnectFile, CodeFile, UntilFile, SessionFile, LingerFile;
  std::string Version = "probe-1";
  int MaxPlayers = 4, ExpectGuests = 1, Frames = 100, Datagrams = 0;
  int SilentMs = 0, TimeoutMs = 10000, DeadlineMs = 120000;
};

// Undoes the line feed that the probe adds when it writes a code or session id, so "ABC\n" reads
// back as "ABC". Only line feeds and spaces at the end are removed.
std::string ReadTrimmed(const std::string& path) {
  std::string text = platform::Files::ReadAll(path);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// Serves guests until the exit condition holds or the deadline passes. Returns 3 when the session
// cannot be created, and 4 when the deadline has passed by the end.
int Host(const Options& options, online::AuthenticationService& auth,
         online::SessionService& sessions) {
  Probe probe(true, options.TimeoutMs);
  online::SessionOptions create;
  create.MaxPlayers = options.MaxPlayers;
  create.Properties = {
      {"velmora_version", options.Version, platform::online::wire::Visibility::Member}};
  // The service gets a plain pointer, so the probe has to outlive the session. It is a local of
  // this function and stays in place until the session has been left.
  create.Network = &probe;
  const auto created = Await(auth, sessions.CreateSession(create));
  if (!created.IsSucceeded()) {
    Say("error " + online::Describe(created.Failure()));
    return 3;
  }
  // A reference into created, which therefore has to stay alive until LeaveSession has used it at
  // the end.
  const online::SessionHandle& session = created.Value();
  Say("hosting code=" + session.Code + " session=" + session.Id);
  // Written only once the session exists, so the appearance of the file can tell a script that a
  // guest may now join with --join-file.
  if (!options.CodeFile.empty())
    platform::Files::ReplaceAtomically(options.CodeFile, session.Code + "\n");

  struct Guest {
    int Number = 0;
    // Announced stays -1 until the guest's 'D' message brings the number of datagrams it sent,
    // which keeps "never told" apart from "sent none".
    std::int64_t Reliable = 0, Unreliable = 0, Announced = -1;
    // The same starting value as the guest's own checksum. Both sides fold in the same frames, so
    // the two printed checksums can be compared directly.
    std::uint32_t Checksum = 2166136261u;
    // Replies wait here until the driver accepts them, so a full send queue delays an echo but
    // does not drop it.
    std::deque<std::vector<std::uint8_t>> Echoes;
    std::vector<bool> Seen;  // unreliable indices, so a duplicate is not counted
    bool Gone = false;
  };
  // Keyed by connection id. Entries are not erased on a disconnect; the Gone flag stops further
  // echoes instead.
  std::map<std::int32_t, Guest> guests;
  int arrived = 0, gone = 0;
  auto& driver = *probe.Driver;
  // Counted from here, so the time spent signing in and creating the session is not part of it.
  const std::int64_t deadline = NowMs() + options.DeadlineMs;
  while (NowMs() < deadline) {
    driver.Update();
    // New connections are taken before events are popped, so a guest's entry exists by the time
    // its first data is looked up. Events for an id without an entry are skipped below.
    for (auto connection = driver.Accept(); connection.IsCreated(); connection = driver.Accept()) {
      guests[connection.Id].Number = ++arrived;
      Say("connect guest=" + std::to_string(arrived) +
          " seat=" + std::to_string(driver.RemoteSeat(connection)));
    }
    bool busy = false;
    online::Connection connection;
    online::Pipeline pipeline;
    online::DataReader reader;
    for (auto event = driver.PopEvent(connection, pipeline, reader);
         event != online::NetworkEvent::Empty;
         event = driver.PopEvent(connection, pipeline, reader)) {
      busy = true;
      auto found = guests.find(connection.Id);
      if (found == guests.end()) continue;
      Guest& guest = found->second;
      if (event == online::NetworkEvent::Disconnect) {
        guest.Gone = true;
        ++gone;
        Say("disconnect guest=" + std::to_string(guest.Number));
        std::string tally = "tally guest=" + std::to_string(guest.Number) +
                            " reliable=" + std::to_string(guest.Reliable) +
                            " checksum=" + Hex(guest.Checksum) +
                            " unreliable=" + std::to_string(guest.Unreliable);
        // A guest that sent no datagrams, or left before its 'D', gets no loss figure, which also
        // avoids dividing by zero. With 200 announced and 190 counted, the loss is 10 * 100 / 200
        // = 5%. The division truncates, so 1 lost of 3 shows as 33%.
        if (guest.Announced > 0)
          tally += "/" + std::to_string(guest.Announced) + " loss=" +
                   std::to_string((guest.Announced - guest.Unreliable) * 100 / guest.Announced) +
                   "%";
        Say(tally);
        continue;
      }
      if (event != online::NetworkEvent::Data) continue;
      const auto bytes = reader.ReadRest();
      // Five bytes are the least that hold a tag and a value, and both are read below.
      if (bytes.size() < 5) continue;
      if (pipeline == probe.Reliable) {
        // The closing message is left out of the count and checksum, because the guest's tally
        // covers 'F' frames only. It is still echoed, and the guest ignores that echo.
        if (bytes[0] == 'D') {
          guest.Announced = ValueOf(bytes);
        } else {
          ++guest.Reliable;
          guest.Checksum = Fnv(guest.Checksum, bytes);
        }
        guest.Echoes.emplace_back(bytes.begin(), bytes.end());
      } else {
        const std::int32_t index = ValueOf(bytes);
        // Accepts indices from 0 to 1048575. Seen grows to fit the index, so this bounds its size
        // and rules out a negative subscript.
        if (index < 0 || index >= 1 << 20) continue;
        // Datagrams may arrive out of order, so the list grows to whatever index comes. Index 5 on
        // an empty list makes six entries, and the five before it stay false until they arrive.
        if (guest.Seen.size() <= static_cast<std::size_t>(index)) guest.Seen.resize(index + 1);
        if (!guest.Seen[index]) ++guest.Unreliable;
        guest.Seen[index] = true;
      }
    }
    // An echo leaves the queue only after the driver has taken it, which keeps the order. A
    // refusal ends the loop for that guest alone, and the others still get their turn.
    for (auto& [id, guest] : guests)
      while (!guest.Gone && !guest.Echoes.empty() &&
             TrySend(driver, probe.Reliable, {id}, guest.Echoes.front()))
        guest.Echoes.pop_front();
    driver.Flush();
    // Without --until-file, the host leaves once enough guests have come and all that came have
    // gone. With --expect-guests 2, one guest coming and going is not enough. A further guest that
    // connects while another is still there prolongs the run.
    if (options.UntilFile.empty() ? (arrived >= options.ExpectGuests && gone >= arrived)
                                  : std::filesystem::exists(options.UntilFile))
      break;
    if (!busy) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The driver reference above is dead from here on, so only the session service is used below.
  probe.Stop();
  const auto left = Await(auth, sessions.LeaveSession(session));
  Say(left.IsSucceeded() ? "left" : "error " + online::Describe(left.Failure()));
  return NowMs() < deadline ? 0 : 4;
}

// Joins, exchanges frames, prints the tally, then ends in the way the options ask for. Returns 3
// when a service call fails, 4 when the connection or the time is lost, and 5 when the echoes were
// incomplete or out of order.
int Guest(const Options& options, online::AuthenticationService& auth,
          online::SessionService& sessions) {
  Probe probe(false, options.TimeoutMs);
  // Asked before joining, so the list shows the sessions the player already belonged to and not
  // the one about to be joined.
  if (options.Memberships) {
    const auto ids = Await(auth, sessions.GetJoinedSessionIds());
    if (!ids.IsSucceeded()) {
      Say("error " + online::Describe(ids.Failure()));
      return 3;
    }
    for (const auto& id : ids.Value()) Say("membership " + id);
  }
  // When several sources are given, --reconnect-file wins over --join-file, which wins over
  // --join. The network is up once this succeeds, because the service starts the probe as part of
  // it.
  const auto joined = Await(
      auth,
      !options.ReconnectFile.empty()
          ? sessions.ReconnectToSession(ReadTrimmed(options.ReconnectFile), {&probe})
          : sessions.JoinSessionByCode(
                options.JoinFile.empty() ? options.Join : ReadTrimmed(options.JoinFile), {&probe}));
  if (!joined.IsSucceeded()) {
    Say("error " + online::Describe(joined.Failure()));
    return 3;
  }
  const online::SessionHandle& session = joined.Value();
  Say("connected session=" + session.Id +
      " host_version=" + session.Property("velmora_version").value_or("(none)"));
  // A later run can pass this file to --reconnect-file, whose reader strips the line feed again.
  if (!options.SessionFile.empty())
    platform::Files::ReplaceAtomically(options.SessionFile, session.Id + "\n");

  auto& driver = *probe.Driver;
  const auto host = probe.Host;
  // echoed is both the number of frames that came back and the number expected in the next one,
  // since frames are numbered from 0.
  int sent = 0, echoed = 0, unreliableSent = 0;
  bool inOrder = true, doneSent = false, lost = false;
  std::uint32_t checksum = 2166136261u;
  std::int64_t nextDatagram = 0;
  const std::int64_t deadline = NowMs() + options.DeadlineMs;
  // Runs one turn: receive, perhaps send, flush. With sending false it queues no messages of its
  // own but keeps the driver updated, which the linger and silent phases rely on.
  const auto pump = [&](bool sending) {
    driver.Update();
    online::Connection connection;
    online::Pipeline pipeline;
    online::DataReader reader;
    bool busy = false;
    for (auto event = driver.PopEvent(connection, pipeline, reader);
         event != online::NetworkEvent::Empty;
         event = driver.PopEvent(connection, pipeline, reader)) {
      busy = true;
      if (event == online::NetworkEvent::Disconnect) {
        lost = true;
        Say("disconnect host");
      } else if (event == online::NetworkEvent::Data && pipeline == probe.Reliable) {
        const auto bytes = reader.ReadRest();
        // Drops the echo of the 'D' message, which belongs in neither the count nor the checksum.
        if (bytes.size() < 5 || bytes[0] != 'F') continue;
        // If frames 0 and 2 came back, the second would carry 2 while echoed is 1. The flag is
        // never set back, so one mismatch marks the whole run.
        if (ValueOf(bytes) != echoed) inOrder = false;
        ++echoed;
        checksum = Fnv(checksum, bytes);
      }
    }
    // The loss may have been noticed a moment ago in the event loop above, so it is tested again
    // before anything is sent.
    if (sending && !lost) {
      // Queues frames until the driver refuses one. The counter moves only on success, so a
      // refused frame is built again with the same number on the next turn.
      while (sent < options.Frames && TrySend(driver, probe.Reliable, host, Frame('F', sent, 16)))
        ++sent;
      // Paced, so a socket buffer never overflows and the tally measures the path.
      if (unreliableSent < options.Datagrams && NowMs() >= nextDatagram &&
          TrySend(driver, online::Pipeline{0}, host, Frame('U', unreliableSent, 8))) {
        ++unreliableSent;
        // At most one datagram goes out per turn, and the next waits for the clock to advance by
        // at least 1 ms. nextDatagram starts at 0, so the first one goes out without a wait.
        nextDatagram = NowMs() + 1;
      }
      // The total is announced only after every frame has come back and every datagram has been
      // sent, so the number is final. The host works out the loss when the guest disconnects, so
      // datagrams that arrive after the 'D' still count.
      if (!doneSent && echoed >= options.Frames && unreliableSent >= options.Datagrams)
        doneSent = TrySend(driver, probe.Reliable, host, Frame('D', unreliableSent, 5));
    }
    driver.Flush();
    if (!busy) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  while (NowMs() < deadline && !lost && !(doneSent && driver.InFlight(host) == 0)) pump(true);
  // The loop above ends on a loss, on the deadline, or when the 'D' was accepted and nothing is in
  // flight any more. Only the last of these goes on to print a tally.
  if (lost || NowMs() >= deadline) {
    Say("error the exchange did not finish");
    return 4;
  }
  Say("tally reliable=" + std::to_string(echoed) + " in_order=" + (inOrder ? "yes" : "no") +
      " checksum=" + Hex(checksum) + " unreliable_sent=" + std::to_string(unreliableSent) +
      " rtt_ms=" + std::to_string(driver.RoundTripMs(host)));
  // Lost datagrams do not affect the result; only the reliable echoes decide it. It is fixed here,
  // before the closing phases, which return it if they go as planned.
  const int result = inOrder && echoed == options.Frames ? 0 : 5;
  // Pumping goes on while waiting, so the connection is still served and a disconnect by the host
  // is noticed.
  if (!options.LingerFile.empty()) {
    while (!lost && NowMs() < deadline && !std::filesystem::exists(options.LingerFile)) pump(false);
    if (lost || NowMs() >= deadline) return 4;
  }

  // The sleep makes no driver calls, so this loop neither sends nor reads anything meanwhile.
  // Afterwards it pumps until the disconnect shows up, for at most the timeout plus 5 seconds, or
  // 15000 ms by default. Here the disconnect is the expected outcome, and its absence gives 4.
  if (options.SilentMs > 0) {
    Say("silent ms=" + std::to_string(options.SilentMs));
    std::this_thread::sleep_for(std::chrono::milliseconds(options.SilentMs));
    const std::int64_t until = NowMs() + options.TimeoutMs + 5000;
    while (!lost && NowMs() < until) pump(false);
    return lost ? result : 4;
  }
  // Ends without calling LeaveSession, so the player stays a member and a later run can come back
  // with --reconnect-file.
  if (options.DropNetwork) {
    probe.Stop();
    Say("dropped network");
    return result;
  }
  // Leave first, so a host that goes once its guests are gone finds none still a member.
  const auto left = Await(auth, sessions.LeaveSession(session));
  driver.Disconnect(host);
  driver.Flush();
  probe.Stop();
  Say(left.IsSucceeded() ? "left" : "error " + online::Describe(left.Failure()));
  // A failed leave replaces the result of the exchange, even when all the frames came back.
  return left.IsSucceeded() ? result : 3;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  Options options;
  // These two calls pick their options out of the whole list. The loop below meets the same
  // options again and only steps over their values.
  options.Service = online::PartyServiceFrom(args);
  const auto profile = online::ProfileFrom(args);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Takes the next argument and moves i onto it, so the loop does not read it as an option. For
    // "--frames 50", i ends on "50" and the loop goes on behind it. An option at the end of the
    // list throws instead.
    const auto value = [&]() -> std::string {
      if (i + 1 >= args.size()) throw std::invalid_argument(arg + " needs a value");
      return args[++i];
    };
    // std::stoi reports text without a number, or a number out of range, by throwing. Those
    // errors, missing values and unknown options all end in the one handler below with exit code
    // 2.
    try {
      if (arg == "--help" || arg == "-h") {
        std::cout << Help;
        return 0;
      } else if (arg == "-velmora-party-service" || arg == "-profile")
        value();
      else if (arg == "--signin-only")
        options.SigninOnly = true;
      else if (arg == "--host")
        options.Host = true;
      else if (arg == "--join")
        options.Join = value();
      else if (arg == "--join-file")
        options.JoinFile = value();
      else if (arg == "--reconnect-file")
        options.ReconnectFile = value();
      else if (arg == "--max-players")
        options.MaxPlayers = std::stoi(value());
      else if (arg == "--version")
        options.Version = value();
      else if (arg == "--code-file")
        options.CodeFile = value();
      else if (arg == "--expect-guests")
        options.ExpectGuests = std::stoi(value());
      else if (arg == "--until-file")
        options.UntilFile = value();
      else if (arg == "--session-file")
        options.SessionFile = value();
      else if (arg == "--memberships")
        options.Memberships = true;
      else if (arg == "--frames")
        options.Frames = std::stoi(value());
      else if (arg == "--datagrams")
        options.Datagrams = std::stoi(value());
      else if (arg == "--drop-network")
        options.DropNetwork = true;
      else if (arg == "--linger-file")
        options.LingerFile = value();
      else if (arg == "--silent-ms")
        options.SilentMs = std::stoi(value());
      else if (arg == "--timeout-ms")
        options.TimeoutMs = std::stoi(value());
      else if (arg == "--deadline-ms")
        options.DeadlineMs = std::stoi(value());
      else
        throw std::invalid_argument("unknown option " + arg);
    } catch (const std::exception& error) {
      std::cerr << "velmora-netprobe: " << error.what() << "\n";
      return 2;
    }
  }
  // An empty profile is fine when the option is absent. If it was given and still came back empty,
  // the name was not accepted, and the run stops before any service is contacted.
  if (std::find(args.begin(), args.end(), "-profile") != args.end() && !profile) {
    std::cerr << "velmora-netprobe: a profile is 1 to 30 letters, digits, _ or -\n";
    return 2;
  }

  online::AuthenticationService auth;
  online::InitializationOptions init;
  init.Profile = profile;
  init.ServiceAddress = options.Service;
  auto step = auth.Initialize(init);
  // Sign-in is tried only after initialisation succeeded. step then holds whichever result came
  // last, so one check covers both.
  if (step.IsSucceeded()) step = Await(auth, auth.SignInAnonymously());
  if (!step.IsSucceeded()) {
    Say("error " + online::Describe(step.Failure()));
    return 3;
  }
  Say("signed in player=" + auth.PlayerId());
  if (options.SigninOnly) return 0;
  // Built on auth and declared after it, so it is destroyed first.
  online::SessionService sessions(auth);
  // Without --host the run is a guest, whichever join option was given.
  return options.Host ? Host(options, auth, sessions) : Guest(options, auth, sessions);
}
