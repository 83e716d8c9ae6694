// velmora-services: the party's sign-in, sessions and relay, and the run archive, in one process.

#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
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

namespace {

std::atomic<bool> StopRequested{false};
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

archive options
  --archive-db CONNECTION PostgreSQL connection string (default: SQLite in the data folder's
                          "archive/archive.db")
  --archive-db-file PATH  read that connection string from an owner-only file, so a password
                          stays out of the process list
  --archive-max-recording BYTES
                          largest accepted recording (default 67108864)
  --archive-workers N     verifier threads (default 2)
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

struct Options {
  bool Auth = true, Sessions = true, RelayRole = true, ArchiveRole = false;
  std::string ArchiveDb, ArchiveDbFile;
  services::ArchiveSettings Archive;
  std::string Listen = "127.0.0.1:0";
  std::string RelayListen = "127.0.0.1:0";
  std::string RelayAdvertise;
  std::string PortsFile, PidFile, DataDir, SecretFile;
  std::int64_t TokenLifetime = 3600;
  std::int64_t IdleMs = 15000;
  services::Impairment Impair;
};

int Fail(const std::string& message) {
  std::cerr << "velmora-services: " << message << "\n";
  return 2;
}

bool SplitHostPort(const std::string& text, std::string& host, int& port) {
  const auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  host = text.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  try {
    std::size_t used = 0;
    port = std::stoi(text.substr(colon + 1), &used);
    return used == text.size() - colon - 1 && port >= 0 && port <= 65535;
  } catch (const std::exception&) {
    return false;
  }
}

std::int64_t MonotonicMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  const std::vector<std::string> args(argv + 1, argv + argc);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << Help;
      return 0;
    }
    if (arg == "--archive-test") {
      options.Archive.AcceptDevelopment = true;
      continue;
    }
    if (i + 1 >= args.size()) return Fail("unknown option or missing value: " + arg);
    const std::string& value = args[++i];
    try {
      if (arg == "--roles") {
        options.Auth = options.Sessions = options.RelayRole = options.ArchiveRole = false;
        std::size_t start = 0;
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
            return Fail("unknown role: " + role);
          if (comma == std::string::npos) break;
          start = comma + 1;
        }
      } else if (arg == "--listen")
        options.Listen = value;
      else if (arg == "--relay-listen")
        options.RelayListen = value;
      else if (arg == "--relay-advertise")
        options.RelayAdvertise = value;
      else if (arg == "--ports-file")
        options.PortsFile = value;
      else if (arg == "--pid-file")
        options.PidFile = value;
      else if (arg == "--data-dir")
        options.DataDir = value;
      else if (arg == "--secret-file")
        options.SecretFile = value;
      else if (arg == "--token-lifetime")
        options.TokenLifetime = std::stoll(value);
      else if (arg == "--archive-db")
        options.ArchiveDb = value;
      else if (arg == "--archive-db-file")
        options.ArchiveDbFile = value;
      else if (arg == "--archive-max-recording")
        options.Archive.MaxRecordingBytes = std::stoull(value);
      else if (arg == "--archive-workers")
        options.Archive.Workers = std::stoi(value);
      else if (arg == "--archive-queue")
        options.Archive.QueueLimit = std::stoll(value);
      else if (arg == "--archive-requests-per-minute")
        options.Archive.RequestsPerMinute = std::stoi(value);
      else if (arg == "--archive-verify-seconds")
        options.Archive.VerifyTimeLimitMs = std::stoll(value) * 1000;
      else if (arg == "--archive-fingerprints") {
        options.Archive.Fingerprints.clear();
        std::size_t start = 0;
        while (start <= value.size()) {
          const auto comma = value.find(',', start);
          const std::string print = value.substr(start, comma - start);
          if (!print.empty()) options.Archive.Fingerprints.push_back(print);
          if (comma == std::string::npos) break;
          start = comma + 1;
        }
      } else if (arg == "--relay-idle-ms")
        options.IdleMs = std::stoll(value);
      else if (arg == "--relay-impair") {
        const auto impair = services::Impairment::Parse(value);
        if (!impair) return Fail("bad --relay-impair: " + value);
        options.Impair = *impair;
      } else
        return Fail("unknown option: " + arg);
    } catch (const std::exception&) {
      return Fail("bad value for " + arg + ": " + value);
    }
  }
  if (options.Archive.Workers < 1 || options.Archive.Workers > 64 ||
      options.Archive.QueueLimit < 1 || options.Archive.RequestsPerMinute < 1 ||
      options.Archive.VerifyTimeLimitMs < 1000 || options.Archive.MaxRecordingBytes < 1024)
    return Fail("archive settings out of range (see --help)");
  if (options.TokenLifetime < 10 || options.IdleMs < 100)
    return Fail("--token-lifetime must be at least 10 s and --relay-idle-ms at least 100 ms");

  platform::Log::ToStandardError();
  std::signal(SIGTERM, OnStopSignal);
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGPIPE, SIG_IGN);

  std::string reason;
  const std::filesystem::path dataDir = options.DataDir.empty()
                                            ? platform::DataFolder::Path() / "services"
                                            : std::filesystem::path(options.DataDir);
  const bool ownSecret = options.SecretFile.empty();
  const auto secret = services::LoadServerSecret(
      ownSecret ? dataDir / "server-secret" : std::filesystem::path(options.SecretFile), ownSecret,
      reason);
  if (!secret) return Fail(reason);
  const auto keys = services::ServiceKeys::From(*secret);

  std::unique_ptr<services::Relay> relay;
  int relayPort = 0;
  if (options.RelayRole) {
    const auto local = platform::UdpEndpoint::Parse(options.RelayListen);
    if (!local) return Fail("bad --relay-listen: " + options.RelayListen);
    relay = std::make_unique<services::Relay>(
        keys.Allocation, services::RelaySettings{options.IdleMs, options.Impair}, MonotonicMs,
        services::WallUnixMs);
    if (!relay->Open(*local, &reason)) return Fail(reason);
    relayPort = relay->LocalEndpoint().Port();
  }

  std::string advertiseHost;
  int advertisePort = 0;
  if (!options.RelayAdvertise.empty()) {
    if (!SplitHostPort(options.RelayAdvertise, advertiseHost, advertisePort) || advertisePort == 0)
      return Fail("bad --relay-advertise: " + options.RelayAdvertise);
  } else if (relay) {
    int ignored = 0;
    SplitHostPort(options.RelayListen, advertiseHost, ignored);
    if (advertiseHost == "0.0.0.0" || advertiseHost == "::")
      return Fail("a relay listening on every address needs --relay-advertise HOST:PORT");
    advertisePort = relayPort;
  } else if (options.Sessions) {
    return Fail("sessions without the relay role needs --relay-advertise");
  }

  std::unique_ptr<services::Archive> archive;
  if (options.ArchiveRole) {
    const std::filesystem::path folder = dataDir / "archive";
    platform::Files::CreateFolders(folder);
    if (!options.ArchiveDbFile.empty()) {
      try {
        options.ArchiveDb = platform::Files::ReadAll(options.ArchiveDbFile);
      } catch (const std::exception& error) {
        return Fail(std::string("cannot read --archive-db-file: ") + error.what());
      }
      while (!options.ArchiveDb.empty() &&
             std::isspace(static_cast<unsigned char>(options.ArchiveDb.back())))
        options.ArchiveDb.pop_back();
      if (options.ArchiveDb.empty()) return Fail("--archive-db-file is empty");
    }
    auto db = options.ArchiveDb.empty() ? services::OpenSqliteArchive(folder / "archive.db", reason)
                                        : services::OpenPostgresArchive(options.ArchiveDb, reason);
    if (!db) return Fail(reason);
    if (options.Archive.Fingerprints.empty() && !services::OwnContentFingerprint().empty())
      options.Archive.Fingerprints.push_back(services::OwnContentFingerprint());
    archive =
        std::make_unique<services::Archive>(options.Archive, std::move(db), folder / "recordings");
    archive->Start();
  }

  httplib::Server server;
  services::SessionStore store(services::SessionStore::DefaultHooks());
  int httpPort = 0;
  std::thread httpThread;
  if (options.Auth || options.Sessions || archive) {
    services::PrepareServer(server);
    if (archive) {
      // Uploads carry recordings; every other request keeps the small body limit.
      server.set_payload_max_length(archive->LargestBody());
      server.set_read_timeout(60, 0);
      server.set_pre_routing_handler(
          [](const httplib::Request& request, httplib::Response& response) {
            if (request.method == "POST" && request.path.starts_with("/runs/") &&
                !request.path.ends_with("/claims"))
              return httplib::Server::HandlerResponse::Unhandled;
            if (request.get_header_value<std::uint64_t>("Content-Length") >
                platform::online::wire::MaxBodyBytes) {
              services::ReplyError(response, 413, platform::online::wire::Errors::TooLarge,
                                   "the body is too large");
              return httplib::Server::HandlerResponse::Handled;
            }
            return httplib::Server::HandlerResponse::Unhandled;
          });
      archive->AddRoutes(server, keys, services::WallUnixSeconds);
    }
    if (options.Auth)
      services::AddSignInRole(server, keys, {options.TokenLifetime}, services::WallUnixSeconds);
    if (options.Sessions)
      services::AddSessionsRole(server, store, keys,
                                {advertiseHost, static_cast<std::uint16_t>(advertisePort)},
                                services::WallUnixSeconds);
    std::string host;
    int port = 0;
    if (!SplitHostPort(options.Listen, host, port)) return Fail("bad --listen: " + options.Listen);
    httpPort =
        port == 0 ? server.bind_to_any_port(host) : (server.bind_to_port(host, port) ? port : -1);
    if (httpPort <= 0) return Fail("could not listen on " + options.Listen);
    httpThread = std::thread([&server] { server.listen_after_bind(); });
  }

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
    StopRequested = true;
    reason = error.what();
  }
  if (reason.empty())
    platform::Log::Info("services", "listening: http " + std::to_string(httpPort) + ", relay " +
                                        std::to_string(relayPort));

  while (!StopRequested) {
    if (relay)
      relay->Poll(20);
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (httpThread.joinable()) {
    server.stop();
    httpThread.join();
  }
  if (archive) archive->Stop();
  if (relay) {
    const auto& c = relay->Counters();
    platform::Log::Info("services", "relay: bound " + std::to_string(c.Bound) + ", rejected " +
                                        std::to_string(c.Rejected) + ", forwarded " +
                                        std::to_string(c.Forwarded) + ", dropped unbound " +
                                        std::to_string(c.DroppedUnbound) + ", oversize " +
                                        std::to_string(c.DroppedOversize) + ", guest to guest " +
                                        std::to_string(c.DroppedGuestToGuest) + ", idle closed " +
                                        std::to_string(c.IdleClosed));
  }
  if (!options.PidFile.empty()) platform::Files::Delete(options.PidFile);
  if (!reason.empty()) return Fail(reason);
  return 0;
}
