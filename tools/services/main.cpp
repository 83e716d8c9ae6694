// velmora-services: the party's sign-in, sessions and relay, and the run archive, in one process.

#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/online/wire/Bodies.h"
#include "platform/sys/DataFolder.h"
#include "platform/sys/Files.h"
#include "platform/sys/Json.h"
#include "platform/sys/Log.h"
#include "services/archive/Archive.h"
#include "services/common/Http.h"
#include "services/common/ServerSecret.h"
#include "services/relay/Relay.h"
#include "services/sessions/SessionsRole.h"
#include "services/signin/SignInRole.h"
#include "tools/common/NumberOption.h"

namespace {

// Runs sign-in, sessions, relay and archive in one process, each only when its role is on. main
// reads the options, derives the keys from the secret, opens the relay, then the archive, then
// HTTP, and writes the startup files once the ports are known. HTTP is served from its own thread,
// while the main thread polls the relay and expires idle sessions until a signal raises this flag.
// Relay, archive and HTTP routes refer to one session store, which must outlive them. Failures
// travel back as text, and main turns them into exit code 2.
std::atomic<bool> StopRequested{false};
// Signal handlers may do very little, so this one only raises the flag. ServeUntilStopped reads it
// between rounds and the real shutdown runs on the main thread.
extern "C" void OnStopSignal(int) { StopRequested = true; }

constexpr const char* Help =
    R"(velmora-services: the party's sign-in, sessions and datagram relay, and the run archive

usage: velmora-services [options]

roles (default: auth, sessions and relay in this process)
  --roles LIST            comma-separated: auth, sessions, relay, archive
                            auth      anonymous sign-in and token renewal over HTTP JSON
                            sessions  private sessions joined by a six-character code,
                                      memberships, reconnect, leave; hands out relay allocations
                            relay     one UDP port forwarding datagrams within a session
                            archive   the run archive over HTTP: uploads replayed and verified
                                      before they rank, claims, status, board, achievements

options
  --listen HOST:PORT      HTTP address of auth and sessions (default 127.0.0.1:0, any free port)
  --relay-listen HOST:PORT
                          UDP address of the relay (default 127.0.0.1:0)
  --relay-advertise HOST:PORT
                          the relay address clients are told (default: the relay's own; needed
                          for a LAN, or when sessions runs without the relay role)
  --ports-file PATH       receives {"http": PORT, "relay": PORT} once listening
  --pid-file PATH         receives this process's id
  --data-dir PATH         the service's data folder, which holds its secret
                          (default: the Velmora data folder's "services")
  --secret-file PATH      read the server secret from this owner-only file instead
  --token-lifetime SECONDS
                          access token lifetime (default 3600)
  --relay-idle-ms MS      close a relay binding silent this long (default 15000)
  --relay-impair SPEC     seeded impairment of the relay's forwarding, e.g.
                          loss=0.1,delay=40,jitter=20,duplicate=0.02,reorder=0.02,seed=7

limits (a refusal is answered at once, logged with its address, and closes the connection;
rates are per minute, and 0 lifts a rate limit)
  --http-threads N        HTTP requests served at once (default 64); heads are read apart
                          from these, so slow senders hold none of them
  --connections-per-address N
                          connections open at once from one address (an IPv6 address's /64);
                          the newest past it are closed before they are served (default 8)
  --request-seconds N     a request's whole time, head and body, from its connection's
                          accept; past it the connection is closed (default 10)
  --upload-seconds N      the same for an upload to the archive (default 300)
  --upload-bytes-per-second N
                          the least rate an upload's body comes in at after its first
                          second, until it is wholly in; a slower one is closed, and its
                          address may upload again only after 30 s (default 16384)
  --signins-per-minute N  sign-ins and token renewals per address (default 30)
  --sessions-per-minute N session creations per player, and per address (default 10)
  --joins-per-minute N    joins per player, and per address (default 30)
  --failed-joins-per-minute N
                          join codes that named no session, per player and per address,
                          before joins are answered 429 (default 10)
  --sessions-per-player N live sessions one player may host; 0 any number (default 4)
  --session-idle-seconds N
                          end a session no member has used, by request or relay binding,
                          for this long (default 300)

archive options
  --archive-db CONNECTION PostgreSQL connection string (default: SQLite in the data folder's
                          "archive/archive.db")
  --archive-db-file PATH  read that connection string from an owner-only file, so a password
                          stays out of the process list
  --archive-max-recording BYTES
                          largest accepted recording (default 67108864)
  --archive-workers N     verifier threads (default 2)
  --archive-upload-slots N
                          uploads whose bodies are read at once, one a player and one an
                          address; more are answered 503 (409 for the player's own) before
                          their body is read (default 2)
  --archive-queue N       pending verifications before uploads are answered 503 (default 256)
  --archive-requests-per-minute N
                          requests per player and minute before 429 (default 120)
  --archive-verify-seconds N
                          a replay's time limit (default 600)
  --archive-fingerprints LIST
                          comma-separated accepted content fingerprints (default: this build's)
  --archive-test          also accept recordings of development builds, which carry no
                          fingerprint (test configuration only)
  --help                  this text

It stops on SIGTERM or SIGINT.
)";

// The numbers are all 64-bit because NumberOption writes through a 64-bit pointer. They are
// narrowed later, where each goes into its role's settings. Every default here is repeated in the
// help text, which must change with it.
struct Options {
  bool Auth = true, Sessions = true, RelayRole = true, ArchiveRole = false;
  // Both empty means the SQLite file in the data folder. A connection string read from
  // ArchiveDbFile replaces one given in ArchiveDb.
  std::string ArchiveDb, ArchiveDbFile;
  services::ArchiveSettings Archive;
  std::string Listen = "127.0.0.1:0";
  std::string RelayListen = "127.0.0.1:0";
  std::string RelayAdvertise;
  std::string PortsFile, PidFile, DataDir, SecretFile;
  std::int64_t TokenLifetime = 3600;
  std::int64_t IdleMs = 15000;
  services::Impairment Impair;
  // The limits a small public server runs with; each is an option below.
  std::int64_t HttpThreads = 64, ConnectionsPerAddress = 8, RequestSeconds = 10,
               UploadSeconds = 300, UploadRate = 16 * 1024;
  std::int64_t SignInsPerMinute = 30, CreatesPerMinute = 10, JoinsPerMinute = 30;
  std::int64_t FailedJoinsPerMinute = 10, SessionsPerPlayer = 4, SessionIdleSeconds = 300;
  // 64 * 1024 * 1024 is the 67108864 bytes that the help text states.
  std::int64_t MaxRecording = 64 * 1024 * 1024, Workers = 2, QueueLimit = 256;
  std::int64_t ArchivePerMinute = 120, UploadSlots = 2, VerifySeconds = 600;
};

// Returns the exit code along with printing, so that callers can report and leave in one
// statement.
int Fail(const std::string& message) {
  std::cerr << "velmora-services: " << message << "\n";
  return 2;
}

// Splits at the last colon, so the colons of an IPv6 address stay in the host: "[::1]:8080" gives
// "::1" and 8080. Text without a colon or without a host, such as ":8080", is refused. Port 0
// passes, and each caller decides what it means. The host may already be written when the port
// turns out to be bad.
bool SplitHostPort(const std::string& text, std::string& host, int& port) {
  const auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  host = text.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  std::int64_t number = 0;
  if (!tools::Number("port", std::string_view(text).substr(colon + 1), 0, 65535, number).empty())
    return false;
  port = static_cast<int>(number);
  return true;
}

// Uses the steady clock, so a change of the system time neither hurries nor delays timeouts. Only
// the difference between two readings has a meaning; the value is not a date.
std::int64_t MonotonicMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Why a step could not be taken; nothing when it was.
using Failure = std::optional<std::string>;

// The whole-number options: where each goes and what it may be.
struct NumberOption {
  // Points into the Options the table was built from, so that object must stay in place while the
  // table is used.
  std::int64_t* Into;
  std::int64_t Lowest, Highest;
};

std::map<std::string, NumberOption> NumberOptions(Options& options) {
  // Small enough for the 32-bit casts made later: 1,000,000,000 is below 2,147,483,647. A larger
  // bound would let a rate wrap when it is narrowed.
  constexpr std::int64_t Big = 1'000'000'000;
  // A lowest value of 0 stands where the help text gives zero a meaning, as "no limit"; elsewhere
  // zero is refused. The recording size goes up to 1LL << 32, or 4294967296 bytes, which no longer
  // fits 32 bits and is therefore cast to size_t instead.
  return {
      {"--token-lifetime", {&options.TokenLifetime, 10, 365LL * 86400}},
      {"--relay-idle-ms", {&options.IdleMs, 100, 3'600'000}},
      {"--http-threads", {&options.HttpThreads, 4, 4096}},
      {"--connections-per-address", {&options.ConnectionsPerAddress, 1, 4096}},
      {"--request-seconds", {&options.RequestSeconds, 1, 3600}},
      {"--upload-seconds", {&options.UploadSeconds, 1, 86400}},
      {"--upload-bytes-per-second", {&options.UploadRate, 1, Big}},
      {"--signins-per-minute", {&options.SignInsPerMinute, 0, Big}},
      {"--sessions-per-minute", {&options.CreatesPerMinute, 0, Big}},
      {"--joins-per-minute", {&options.JoinsPerMinute, 0, Big}},
      {"--failed-joins-per-minute", {&options.FailedJoinsPerMinute, 0, Big}},
      {"--sessions-per-player", {&options.SessionsPerPlayer, 0, Big}},
      {"--session-idle-seconds", {&options.SessionIdleSeconds, 10, 30LL * 86400}},
      {"--archive-max-recording", {&options.MaxRecording, 1024, 1LL << 32}},
      {"--archive-workers", {&options.Workers, 1, 64}},
      {"--archive-queue", {&options.QueueLimit, 1, Big}},
      {"--archive-requests-per-minute", {&options.ArchivePerMinute, 1, Big}},
      {"--archive-verify-seconds", {&options.VerifySeconds, 1, 86400}},
      {"--archive-upload-slots", {&options.UploadSlots, 1, 64}},
  };
}

// Turns on only the roles the comma-separated list names.
Failure ParseRoles(const std::string& value, Options& options) {
  // A given list replaces the default roles instead of adding to them, so "--roles archive" runs
  // the archive alone.
  options.Auth = options.Sessions = options.RelayRole = options.ArchiveRole = false;
  std::size_t start = 0;
  // The comparison includes the end, so an empty list or a trailing comma yields one empty name,
  // which is refused as unknown. For "auth,relay" the first pass takes characters 0 to 3 and moves
  // start to 5, and the second finds no comma and takes the rest.
  while (start <= value.size()) {
    const auto comma = value.find(',', start);
    const std::string role = value.substr(start, comma - start);
    if (role == "auth")
      options.Auth = true;
    else if (role == "sessions")
      options.Sessions = true;
    else if (role == "relay")
      options.RelayRole = true;
    else if (role == "archive")
      options.ArchiveRole = true;
    else
      return "unknown role: " + role;
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return std::nullopt;
}

// Empty entries are skipped here, unlike in ParseRoles, so "a,,b" gives two fingerprints. A list
// that ends up empty is filled by OpenArchive with this build's own fingerprint, when it has one.
void ParseFingerprints(const std::string& value, Options& options) {
  options.Archive.Fingerprints.clear();
  std::size_t start = 0;
  while (start <= value.size()) {
    const auto comma = value.find(',', start);
    const std::string print = value.substr(start, comma - start);
    if (!print.empty()) options.Archive.Fingerprints.push_back(print);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
}

// The options whose value is kept as given; null for any other.
std::string* TextOption(const std::string& arg, Options& options) {
  // The pointers lead into the caller's options, so writing through the result sets the field
  // itself. The text is not checked here: a malformed address is reported only when the relay or
  // HTTP side opens.
  const std::map<std::string, std::string*> texts{
      {"--listen", &options.Listen},
      {"--relay-listen", &options.RelayListen},
      {"--relay-advertise", &options.RelayAdvertise},
      {"--ports-file", &options.PortsFile},
      {"--pid-file", &options.PidFile},
      {"--data-dir", &options.DataDir},
      {"--secret-file", &options.SecretFile},
      {"--archive-db", &options.ArchiveDb},
      {"--archive-db-file", &options.ArchiveDbFile},
  };
  const auto text = texts.find(arg);
  return text == texts.end() ? nullptr : text->second;
}

// Nothing when arg names an option and value suits it.
Failure ParseValueOption(const std::string& arg, const std::string& value,
                         const std::map<std::string, NumberOption>& numbers, Options& options) {
  if (const auto number = numbers.find(arg); number != numbers.end()) {
    // On success the number is already in its Options field, written through Into, so nothing is
    // left to copy.
    std::string wrong = tools::Number(arg, value, number->second.Lowest, number->second.Highest,
                                      *number->second.Into);
    if (wrong.empty()) return std::nullopt;
    return wrong;
  }
  if (arg == "--roles") return ParseRoles(value, options);
  if (std::string* text = TextOption(arg, options)) {
    *text = value;
    return std::nullopt;
  }
  if (arg == "--archive-fingerprints") {
    ParseFingerprints(value, options);
    return std::nullopt;
  }
  if (arg == "--relay-impair") {
    const auto impair = services::Impairment::Parse(value);
    if (!impair) return "bad --relay-impair: " + value;
    options.Impair = *impair;
    return std::nullopt;
  }
  // Reached only after a value was taken for the name. An unknown option at the very end of the
  // line is reported by ParseOptions instead.
  return "unknown option: " + arg;
}

// The exit code when the command line ends the process (its help, or a fault in it).
std::optional<int> ParseOptions(int argc, char** argv, Options& options) {
  // Built once on the very object being filled, since its entries are pointers to that object's
  // fields.
  const std::map<std::string, NumberOption> numbers = NumberOptions(options);
  std::set<std::string> seen;
  const std::vector<std::string> args(argv + 1, argv + argc);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << Help;
      return 0;
    }
    // A second value would silently win over the first: say so instead.
    if (arg.starts_with("--") && !seen.insert(arg).second)
      return Fail(arg + " is given more than once");
    // This option takes no value, so it is handled before the check that another argument follows.
    if (arg == "--archive-test") {
      options.Archive.AcceptDevelopment = true;
      continue;
    }
    if (i + 1 >= args.size()) return Fail("unknown option or missing value: " + arg);
    // Whatever follows is the value, even when it begins with dashes. It is not looked up in the
    // set of seen options.
    const std::string& value = args[++i];
    if (const Failure wrong = ParseValueOption(arg, value, numbers, options)) return Fail(*wrong);
  }
  return std::nullopt;
}

// Carries the parsed limits into the settings the Archive is built from. It has to run after
// ParseOptions and before OpenArchive, or the archive's number options would have no effect. The
// time limit changes unit on the way: 600 seconds become 600000 milliseconds.
void ApplyArchiveLimits(Options& options) {
  options.Archive.MaxRecordingBytes = static_cast<std::size_t>(options.MaxRecording);
  options.Archive.Workers = static_cast<std::int32_t>(options.Workers);
  options.Archive.QueueLimit = options.QueueLimit;
  options.Archive.RequestsPerMinute = static_cast<std::int32_t>(options.ArchivePerMinute);
  options.Archive.VerifyTimeLimitMs = options.VerifySeconds * 1000;
  options.Archive.UploadSlots = static_cast<std::int32_t>(options.UploadSlots);
}

// Called before any port is opened or thread started. A stop signal that arrives during startup is
// not lost: the flag stays raised and ServeUntilStopped returns without a single round.
void CatchStopSignals() {
  platform::Log::ToStandardError();
  std::signal(SIGTERM, OnStopSignal);
  std::signal(SIGINT, OnStopSignal);
  // Writing to a connection the peer has closed raises SIGPIPE, which by default ends the process.
  // Ignored, the write fails with an error and only that connection is affected.
  std::signal(SIGPIPE, SIG_IGN);
}

std::optional<std::vector<std::uint8_t>> LoadSecret(const Options& options,
                                                    const std::filesystem::path& dataDir,
                                                    std::string& reason) {
  // True when the secret is the data folder's own file, false when the operator named one.
  // LoadServerSecret is told which, and gives its reason when it returns nothing.
  const bool ownSecret = options.SecretFile.empty();
  return services::LoadServerSecret(
      ownSecret ? dataDir / "server-secret" : std::filesystem::path(options.SecretFile), ownSecret,
      reason);
}

// Nothing when the relay role is off, or its port is open.
Failure OpenRelay(const Options& options, const services::ServiceKeys& keys,
                  services::SessionStore& store, std::unique_ptr<services::Relay>& relay,
                  int& relayPort, std::string& reason) {
  if (!options.RelayRole) return std::nullopt;
  const auto local = platform::UdpEndpoint::Parse(options.RelayListen);
  if (!local) return "bad --relay-listen: " + options.RelayListen;
  // Settings and clocks are fixed at construction. MonotonicMs measures the intervals, and the
  // wall clock is passed beside it as a separate function.
  relay = std::make_unique<services::Relay>(
      keys.Allocation, services::RelaySettings{options.IdleMs, options.Impair, {}}, MonotonicMs,
      services::WallUnixMs);
  // With the sessions here, only a live member's newest allocation binds.
  if (options.Sessions)
    relay->Only([&store](const platform::online::wire::Allocation& allocation) {
      return store.Current(allocation);
    });
  if (!relay->Open(*local, &reason)) return reason;
  // Read back after opening, because a requested port of 0 lets the system pick one.
  // ChooseAdvertised and the ports file need the real number.
  relayPort = relay->LocalEndpoint().Port();
  return std::nullopt;
}

// Nothing when the sessions have a relay address to hand out, or need none.
Failure ChooseAdvertised(const Options& options, bool relayHere, int relayPort,
                         std::string& advertiseHost, int& advertisePort) {
  // An explicit address wins over the relay's own. Port 0 is refused here although SplitHostPort
  // allows it, since clients cannot send to it.
  if (!options.RelayAdvertise.empty()) {
    if (!SplitHostPort(options.RelayAdvertise, advertiseHost, advertisePort) || advertisePort == 0)
      return "bad --relay-advertise: " + options.RelayAdvertise;
  } else if (relayHere) {
    int ignored = 0;
    SplitHostPort(options.RelayListen, advertiseHost, ignored);
    if (advertiseHost == "0.0.0.0" || advertiseHost == "::")
      return "a relay listening on every address needs --relay-advertise HOST:PORT";
    advertisePort = relayPort;
  } else if (options.Sessions) {
    // With no relay here and no address given, sessions would have nothing to hand out. When
    // sessions are off too, host and port stay empty and 0, and AddRoles does not use them.
    return "sessions without the relay role needs --relay-advertise";
  }
  return std::nullopt;
}

// Nothing when --archive-db-file is not given, or names a connection string.
Failure ReadArchiveDbFile(Options& options) {
  if (options.ArchiveDbFile.empty()) return std::nullopt;
  try {
    options.ArchiveDb = platform::Files::ReadAll(options.ArchiveDbFile);
  } catch (const std::exception& error) {
    return std::string("cannot read --archive-db-file: ") + error.what();
  }
  // Trailing white space is cut, so the newline that editors put at the end of a file does not
  // become part of the connection string. The cast is needed because isspace is undefined for
  // negative characters.
  while (!options.ArchiveDb.empty() &&
         std::isspace(static_cast<unsigned char>(options.ArchiveDb.back())))
    options.ArchiveDb.pop_back();
  if (options.ArchiveDb.empty()) return "--archive-db-file is empty";
  return std::nullopt;
}

// Nothing when the archive role is off, or its database is open and its verifiers started.
Failure OpenArchive(Options& options, const std::filesystem::path& dataDir,
                    services::SessionStore& store, std::unique_ptr<services::Archive>& archive,
                    std::string& reason) {
  // The pointer stays null when the role is off, and the later steps test it to learn whether an
  // archive runs here.
  if (!options.ArchiveRole) return std::nullopt;
  const std::filesystem::path folder = dataDir / "archive";
  // Comes before the database is opened, because the SQLite file is placed in this folder.
  platform::Files::CreateFolders(folder);
  if (Failure wrong = ReadArchiveDbFile(options)) return wrong;
  auto db = options.ArchiveDb.empty() ? services::OpenSqliteArchive(folder / "archive.db", reason)
                                      : services::OpenPostgresArchive(options.ArchiveDb, reason);
  if (!db) return reason;
  if (options.Archive.Fingerprints.empty() && !services::OwnContentFingerprint().empty())
    options.Archive.Fingerprints.push_back(services::OwnContentFingerprint());
  // A guest's claim on a seat the recording names nobody for stands when this process's
  // sessions seated that guest with the run's host.
  if (options.Sessions)
    options.Archive.SeatedBySession = [&store](const std::string& host, const std::string& player) {
      return store.Seated(host, player);
    };
  archive =
      std::make_unique<services::Archive>(options.Archive, std::move(db), folder / "recordings");
  archive->Start();
  return std::nullopt;
}

// The HTTP side, declared in the order it must be torn down in reverse.
struct HttpService {
  httplib::Server Server;
  // Stays 0 when no HTTP role runs here, and the ports file then says so.
  int Port = 0;
  // Destroying a thread that is still joinable ends the process. Once it is started, every way out
  // of main has to pass through StopServices, which joins it.
  std::thread Thread;
  // Null until ServeHttp prepares the server, so StopServices touches it only after finding a
  // running thread.
  std::shared_ptr<services::ConnectionGuard> Guard;
};

services::HttpSettings HttpLimits(const Options& options,
                                  std::unique_ptr<services::Archive>& archive) {
  services::HttpSettings http;
  http.Threads = static_cast<std::int32_t>(options.HttpThreads);
  http.Connections.PerAddress = static_cast<std::int32_t>(options.ConnectionsPerAddress);
  http.Connections.RequestMs = options.RequestSeconds * 1000;
  http.Connections.UploadMs = options.UploadSeconds * 1000;
  http.Connections.UploadBytesPerSecond = options.UploadRate;
  // The handler is added only when there is an archive, so it can use the pointer without a test.
  // It refers to main's own pointer, which must stay set while the server runs.
  if (archive)
    http.Health = [&archive] {
      return std::map<std::string, std::string>{{"archive", archive->Health()}};
    };
  return http;
}

// Registers the routes of the roles that are on; a role that is off has no routes here. The
// narrowing casts rely on the ranges in NumberOptions, and the port cast on the 0 to 65535 range
// of a port.
void AddRoles(const Options& options, const services::ServiceKeys& keys,
              services::SessionStore& store, std::unique_ptr<services::Archive>& archive,
              const std::string& advertiseHost, int advertisePort, httplib::Server& server) {
  if (archive) {
    server.set_payload_max_length(archive->LargestBody());
    archive->AddRoutes(server, keys, services::WallUnixSeconds);
  }
  if (options.Auth)
    services::AddSignInRole(
        server, keys, {options.TokenLifetime, static_cast<std::int32_t>(options.SignInsPerMinute)},
        services::WallUnixSeconds);
  if (options.Sessions)
    services::AddSessionsRole(server, store, keys,
                              {advertiseHost, static_cast<std::uint16_t>(advertisePort),
                               static_cast<std::int32_t>(options.CreatesPerMinute),
                               static_cast<std::int32_t>(options.JoinsPerMinute),
                               static_cast<std::int32_t>(options.FailedJoinsPerMinute)},
                              services::WallUnixSeconds);
}

// Nothing when no HTTP role runs here, or its roles are bound and being served.
Failure ServeHttp(const Options& options, const services::ServiceKeys& keys,
                  services::SessionStore& store, std::unique_ptr<services::Archive>& archive,
                  const std::string& advertiseHost, int advertisePort, HttpService& http) {
  // Happens with the relay role alone. The server then stays unbound and the thread unstarted.
  if (!options.Auth && !options.Sessions && !archive) return std::nullopt;
  httplib::Server& server = http.Server;
  // Stays empty without an archive.
  services::LargeBodyGate gate;
  if (archive) {
    // Uploads carry recordings; every other request keeps the small body limit.
    server.set_payload_max_length(archive->LargestBody());
    // The captures lead to main's archive and keys, not to this function's own parameters, so they
    // stay valid after it returns and the server thread calls the gate.
    gate = [&archive, &keys](const httplib::Request& request, httplib::Response& response) {
      return archive->Admit(request, response, keys, services::WallUnixSeconds);
    };
  }
  http.Guard = services::PrepareServer(server, HttpLimits(options, archive), gate);
  // All routes are in place before the serving thread starts, so no request can arrive while the
  // tables of handlers still change.
  AddRoles(options, keys, store, archive, advertiseHost, advertisePort, server);
  std::string host;
  int port = 0;
  if (!SplitHostPort(options.Listen, host, port)) return "bad --listen: " + options.Listen;
  // The library has one call that picks a free port and returns its number, and another that takes
  // a given port and returns only success. Both results are brought to one form, the bound port or
  // a value that is not positive.
  http.Port =
      port == 0 ? server.bind_to_any_port(host) : (server.bind_to_port(host, port) ? port : -1);
  if (http.Port <= 0) return "could not listen on " + options.Listen;
  http.Guard->Watch(http.Port);
  // Binding was done on the calling thread, so a port already in use comes back as a Failure. Only
  // the accept loop runs here, until StopServices stops the server.
  http.Thread = std::thread([&server] { server.listen_after_bind(); });
  return std::nullopt;
}

// Nothing when the pid and ports files asked for are written.
Failure WriteStartupFiles(const Options& options, int httpPort, int relayPort) {
  // Exceptions become a Failure, because the HTTP thread may already run and an exception leaving
  // main would skip its orderly stop. The pid file is written first, so whoever waits for the
  // ports file finds the process id already there.
  try {
    if (!options.PidFile.empty())
      platform::Files::ReplaceAtomically(options.PidFile, std::to_string(::getpid()) + "\n");
    if (!options.PortsFile.empty()) {
      platform::Json ports = platform::Json::object();
      ports["http"] = httpPort;
      ports["relay"] = relayPort;
      platform::Files::ReplaceAtomically(options.PortsFile,
                                         platform::WriteJson(ports, platform::JsonStyle::Compact));
    }
  } catch (const std::exception& error) {
    return error.what();
  }
  return std::nullopt;
}

void ServeUntilStopped(const Options& options, services::Relay* relay,
                       services::SessionStore& store) {
  std::int64_t expiredAt = MonotonicMs();
  while (!StopRequested) {
    // Polling the relay also paces the loop. Without a relay a sleep does, and a stop signal is
    // noticed after about 50 milliseconds at most.
    if (relay)
      relay->Poll(20);
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // A crashed host's session ends once no member has used it for the idle time.
    if (options.Sessions && MonotonicMs() - expiredAt >= 1000) {
      expiredAt = MonotonicMs();
      if (const std::size_t expired = store.Expire(options.SessionIdleSeconds * 1000))
        platform::Log::Info("services", "expired " + std::to_string(expired) + " idle sessions");
    }
  }
}

// Called once at shutdown, after the last Poll, so the line gives the totals of the whole run.
void LogRelayCounters(const services::Relay& relay) {
  const auto& c = relay.Counters();
  platform::Log::Info(
      "services", "relay: bound " + std::to_string(c.Bound) + ", rejected " +
                      std::to_string(c.Rejected) + ", forwarded " + std::to_string(c.Forwarded) +
                      ", dropped unbound " + std::to_string(c.DroppedUnbound) + ", oversize " +
                      std::to_string(c.DroppedOversize) + ", guest to guest " +
                      std::to_string(c.DroppedGuestToGuest) + ", idle closed " +
                      std::to_string(c.IdleClosed) + ", revoked " + std::to_string(c.Revoked));
}

void StopServices(const Options& options, HttpService& http,
                  std::unique_ptr<services::Archive>& archive, services::Relay* relay) {
  // HTTP ends first, since its handlers use the archive: stop makes the accept loop return and
  // join waits for it. Only then are the guard and the archive stopped. Without an HTTP role there
  // is no thread, and this part is skipped.
  if (http.Thread.joinable()) {
    http.Server.stop();
    http.Thread.join();
    http.Guard->Stop();
  }
  if (archive) archive->Stop();
  if (relay) LogRelayCounters(*relay);
  if (!options.PidFile.empty()) platform::Files::Delete(options.PidFile);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (const auto exit = ParseOptions(argc, argv, options)) return *exit;
  ApplyArchiveLimits(options);
  CatchStopSignals();

  // Filled by the steps that fail with a text of their own. Past startup, an empty reason means
  // that all went well, and the end of main chooses the exit code by it.
  std::string reason;
  const std::filesystem::path dataDir = options.DataDir.empty()
                                            ? platform::DataFolder::Path() / "services"
                                            : std::filesystem::path(options.DataDir);
  const auto secret = LoadSecret(options, dataDir, reason);
  if (!secret) return Fail(reason);
  const auto keys = services::ServiceKeys::From(*secret);

  auto hooks = services::SessionStore::DefaultHooks();
  hooks.MaxHostedPerPlayer = static_cast<std::int32_t>(options.SessionsPerPlayer);
  // Locals are destroyed in reverse order. The store therefore comes before the relay, archive and
  // HTTP service, whose callbacks hold references to it.
  services::SessionStore store(std::move(hooks));
  std::unique_ptr<services::Relay> relay;
  int relayPort = 0;
  if (const Failure wrong = OpenRelay(options, keys, store, relay, relayPort, reason))
    return Fail(*wrong);
  std::string advertiseHost;
  int advertisePort = 0;
  // Has to follow OpenRelay, which supplies the real port.
  if (const Failure wrong =
          ChooseAdvertised(options, relay != nullptr, relayPort, advertiseHost, advertisePort))
    return Fail(*wrong);
  std::unique_ptr<services::Archive> archive;
  if (const Failure wrong = OpenArchive(options, dataDir, store, archive, reason))
    return Fail(*wrong);
  // Declared last so that it is destroyed first, before the archive and keys its handlers refer
  // to.
  HttpService http;
  if (const Failure wrong =
          ServeHttp(options, keys, store, archive, advertiseHost, advertisePort, http))
    return Fail(*wrong);

  // The HTTP thread may be running by now, so a failure cannot simply return. Raising the flag
  // makes the serving loop end at once, StopServices then joins the thread, and the saved reason
  // is reported after that.
  if (const Failure wrong = WriteStartupFiles(options, http.Port, relayPort)) {
    StopRequested = true;
    reason = *wrong;
  }
  if (reason.empty())
    platform::Log::Info("services", "listening: http " + std::to_string(http.Port) + ", relay " +
                                        std::to_string(relayPort));
  ServeUntilStopped(options, relay.get(), store);
  StopServices(options, http, archive, relay.get());
  if (!reason.empty()) return Fail(reason);
  return 0;
}
