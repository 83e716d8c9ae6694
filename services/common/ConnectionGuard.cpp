#include "services/common/ConnectionGuard.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "platform/sys/Log.h"

namespace services {
namespace {

// An upload's body may take this long to get going before its rate is held to the least one.
constexpr std::int64_t UploadGraceMs = 1000;
// An address whose upload came in too slowly waits this long before its next is taken: the
// slots are few, and one that trickled its bodies in would hold them turn after turn.
constexpr std::int64_t SlowedPenaltyMs = 30'000;

std::int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The address and port of a socket's end, as the server names a request's remote end.
bool Name(const sockaddr_storage& address, std::string& text, int& port) {
  char buffer[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    if (inet_ntop(AF_INET, &v4.sin_addr, buffer, sizeof buffer) == nullptr) return false;
    port = ntohs(v4.sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
    if (inet_ntop(AF_INET6, &v6.sin6_addr, buffer, sizeof buffer) == nullptr) return false;
    port = ntohs(v6.sin6_port);
  } else {
    return false;
  }
  text = buffer;
  return true;
}

struct Accepted {
  int Fd;
  std::string Address;
  int Port;
};

// The connections the server accepted on port and has not closed yet.
std::vector<Accepted> AcceptedOn(int port) {
  std::vector<Accepted> found;
  DIR* folder = ::opendir("/proc/self/fd");
  if (folder == nullptr) return found;
  while (const dirent* entry = ::readdir(folder)) {
    char* end = nullptr;
    const long fd = std::strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0' || fd == ::dirfd(folder)) continue;
    struct stat info {};
    if (::fstat(static_cast<int>(fd), &info) != 0 || !S_ISSOCK(info.st_mode)) continue;
    sockaddr_storage local{}, peer{};
    socklen_t localSize = sizeof local, peerSize = sizeof peer;
    std::string address, ignored;
    int localPort = 0, peerPort = 0;
    if (::getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&local), &localSize) != 0 ||
        !Name(local, ignored, localPort) || localPort != port)
      continue;
    // The listening socket has no peer.
    if (::getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0) {
      // The server listens with a backlog of 5: a burst of connections past it waits a
      // second for the retried handshake. A longer one lets the guard sort them out.
      if (errno == ENOTCONN) ::listen(static_cast<int>(fd), SOMAXCONN);
      continue;
    }
    if (!Name(peer, address, peerPort)) continue;
    found.push_back({static_cast<int>(fd), std::move(address), peerPort});
  }
  ::closedir(folder);
  return found;
}

// Whether a connection has received fewer bytes than rate a second over afterMs, its head's time
// already taken off: an upload trickled in to hold its slot for the whole upload deadline.
bool TooSlow(int fd, std::int64_t afterMs, std::int64_t rate) {
  if (afterMs <= 0 || rate <= 0) return false;
  tcp_info info{};
  socklen_t size = sizeof info;
  if (::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &size) != 0) return false;
  return static_cast<std::int64_t>(info.tcpi_bytes_received) < afterMs * rate / 1000;
}

// Shuts the connection down if fd is still the one from address:port (it may have been
// closed and its number reused since it was listed).
void Close(const Accepted& connection, const std::string& why) {
  sockaddr_storage peer{};
  socklen_t size = sizeof peer;
  std::string address;
  int port = 0;
  if (::getpeername(connection.Fd, reinterpret_cast<sockaddr*>(&peer), &size) != 0 ||
      !Name(peer, address, port) || address != connection.Address || port != connection.Port)
    return;
  ::shutdown(connection.Fd, SHUT_RDWR);
  platform::Log::Info("services", "closed a connection from " + connection.Address + ": " + why);
}

}  // namespace

std::string AddressKey(const std::string& address) {
  in6_addr v6{};
  if (::inet_pton(AF_INET6, address.c_str(), &v6) != 1) return address;
  // An IPv4 address the dual-stack socket names in IPv6 form is its own key.
  if (IN6_IS_ADDR_V4MAPPED(&v6)) return address.substr(address.rfind(':') + 1);
  std::fill(v6.s6_addr + 8, v6.s6_addr + 16, 0);
  char buffer[INET6_ADDRSTRLEN] = {};
  if (::inet_ntop(AF_INET6, &v6, buffer, sizeof buffer) == nullptr) return address;
  return std::string(buffer) + "/64";
}

ConnectionGuard::~ConnectionGuard() { Stop(); }

void ConnectionGuard::Watch(int port) {
  _port = port;
  _thread = std::thread([this] {
    while (true) {
      {
        std::lock_guard lock(_mutex);
        if (_stopping) return;
      }
      Sweep(SteadyMs());
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
}

void ConnectionGuard::Stop() {
  {
    std::lock_guard lock(_mutex);
    _stopping = true;
  }
  if (_thread.joinable()) _thread.join();
}

std::int64_t ConnectionGuard::SlowedSeconds(const std::string& address) {
  std::lock_guard lock(_mutex);
  const auto found = _slowed.find(AddressKey(address));
  if (found == _slowed.end()) return 0;
  const std::int64_t left = found->second + SlowedPenaltyMs - SteadyMs();
  return left <= 0 ? 0 : (left + 999) / 1000;
}

void ConnectionGuard::Upload(const std::string& address, int port) {
  std::lock_guard lock(_mutex);
  const std::int64_t deadline = _limits.UploadMs;
  const auto found = _open.find({address, port});
  if (found != _open.end())
    found->second.UploadMs = deadline;
  else
    _uploads[{address, port}] = Marked{SteadyMs(), deadline};
}

void ConnectionGuard::BodyIn(const std::string& address, int port) {
  std::lock_guard lock(_mutex);
  if (const auto found = _open.find({address, port}); found != _open.end())
    found->second.BodyIn = true;
  else if (const auto marked = _uploads.find({address, port}); marked != _uploads.end())
    marked->second.BodyIn = true;
}

void ConnectionGuard::Sweep(std::int64_t nowMs) {
  const std::vector<Accepted> accepted = AcceptedOn(_port);
  std::vector<std::pair<Accepted, std::string>> closing;
  {
    std::lock_guard lock(_mutex);
    for (auto& [key, connection] : _open) connection.Seen = false;
    std::vector<const Accepted*> fresh;
    for (const Accepted& one : accepted) {
      const auto [at, added] = _open.try_emplace({one.Address, one.Port});
      Connection& connection = at->second;
      if (added || connection.Fd != one.Fd) {
        connection = Connection{one.Fd, nowMs};
        if (const auto marked = _uploads.find(at->first); marked != _uploads.end()) {
          connection.UploadMs = marked->second.UploadMs;
          connection.BodyIn = marked->second.BodyIn;
          _uploads.erase(marked);
        }
        fresh.push_back(&one);
      }
      connection.Seen = true;
      const std::int64_t limit = connection.UploadMs > 0 ? connection.UploadMs : _limits.RequestMs;
      if (!connection.Closed && nowMs - connection.SinceMs > limit) {
        connection.Closed = true;
        closing.emplace_back(one,
                             "its request took longer than " + std::to_string(limit / 1000) + " s");
      } else if (!connection.Closed && connection.UploadMs > 0 && !connection.BodyIn &&
                 TooSlow(one.Fd, nowMs - connection.SinceMs - UploadGraceMs,
                         _limits.UploadBytesPerSecond)) {
        connection.Closed = true;
        _slowed[AddressKey(one.Address)] = nowMs;
        closing.emplace_back(one, "its upload came in slower than " +
                                      std::to_string(_limits.UploadBytesPerSecond) + " bytes/s");
      }
    }
    std::erase_if(_open, [](const auto& entry) { return !entry.second.Seen; });
    std::erase_if(_slowed,
                  [nowMs](const auto& entry) { return nowMs - entry.second > SlowedPenaltyMs; });
    std::erase_if(_uploads, [this, nowMs](const auto& entry) {
      return nowMs - entry.second.AtMs > _limits.RequestMs;
    });
    // An address past its share loses its newest connections, before they are served.
    std::map<std::string, std::int32_t> perAddress;
    for (const auto& [key, connection] : _open)
      perAddress[AddressKey(key.first)] += !connection.Closed;
    for (const Accepted* one : fresh) {
      std::int32_t& count = perAddress[AddressKey(one->Address)];
      Connection& connection = _open.at({one->Address, one->Port});
      if (count > _limits.PerAddress && !connection.Closed) {
        --count;
        connection.Closed = true;
        closing.emplace_back(*one, "more than " + std::to_string(_limits.PerAddress) +
                                       " connections from it at once");
      }
    }
  }
  for (const auto& [connection, why] : closing) Close(connection, why);
}

}  // namespace services
