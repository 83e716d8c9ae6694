/*
 * Resolves, prints, compares and hashes socket addresses, and sends and receives datagrams on a
 * descriptor that one UdpSocket owns. Parse checks the text and passes host and port to From. An
 * endpoint is a sockaddr_storage read according to its family, so each method branches on IPv4 or
 * IPv6 and has an answer for neither. The socket calls report failure by their return values, and
 * a closed socket has descriptor -1.
 */
#include "platform/sys/UdpSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>

namespace platform {

// Takes the first address the resolver returns, of either family. A host name may need a network
// lookup, which blocks the caller.
std::optional<UdpEndpoint> UdpEndpoint::From(std::string_view host, std::uint16_t port) {
  const std::string name(host);
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;
  // The port is already a number, so no service name is looked up.
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (::getaddrinfo(name.c_str(), service.c_str(), &hints, &found) != 0 || found == nullptr)
    return std::nullopt;
  UdpEndpoint endpoint;
  std::memcpy(&endpoint.Address, found->ai_addr, found->ai_addrlen);
  endpoint.Length = static_cast<socklen_t>(found->ai_addrlen);
  ::freeaddrinfo(found);
  return endpoint;
}

std::optional<UdpEndpoint> UdpEndpoint::Parse(std::string_view text) {
  std::string_view host;
  std::string_view port;
  if (!text.empty() && text.front() == '[') {
    // Brackets keep the address's own colons apart from the port's. For "[::1]:4000" the bracket
    // closes at 4, so the host is the 3 characters from 1 and the port starts at 6.
    const auto close = text.find(']');
    if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':')
      return std::nullopt;
    host = text.substr(1, close - 1);
    port = text.substr(close + 2);
  } else {
    // The last colon splits host from port.
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos) return std::nullopt;
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
  }
  // Five digits reach at most 99999, so the sum below cannot overflow; "70000" passes here and is
  // refused by the range check.
  if (host.empty() || port.empty() || port.size() > 5) return std::nullopt;
  std::uint32_t number = 0;
  for (const char c : port) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + static_cast<std::uint32_t>(c - '0');
  }
  if (number > 65535) return std::nullopt;
  return From(host, static_cast<std::uint16_t>(number));
}

// The port is stored in network byte order. An endpoint without an IPv4 or IPv6 address gives 0.
std::uint16_t UdpEndpoint::Port() const noexcept {
  if (Address.ss_family == AF_INET)
    return ntohs(reinterpret_cast<const sockaddr_in*>(&Address)->sin_port);
  if (Address.ss_family == AF_INET6)
    return ntohs(reinterpret_cast<const sockaddr_in6*>(&Address)->sin6_port);
  return 0;
}

bool UdpEndpoint::IsLoopback() const noexcept {
  if (Address.ss_family == AF_INET)
    return (ntohl(reinterpret_cast<const sockaddr_in*>(&Address)->sin_addr.s_addr) >> 24) == 127;
  if (Address.ss_family == AF_INET6)
    return IN6_IS_ADDR_LOOPBACK(&reinterpret_cast<const sockaddr_in6*>(&Address)->sin6_addr);
  return false;
}

// Writes numeric addresses in the form Parse reads, with brackets around IPv6.
std::string UdpEndpoint::ToString() const {
  char host[INET6_ADDRSTRLEN] = {};
  if (Address.ss_family == AF_INET) {
    ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&Address)->sin_addr, host,
                sizeof host);
    return std::string(host) + ":" + std::to_string(Port());
  }
  if (Address.ss_family == AF_INET6) {
    ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(&Address)->sin6_addr, host,
                sizeof host);
    return "[" + std::string(host) + "]:" + std::to_string(Port());
  }
  return "?";
}

// Compares family, port and address rather than the whole storage, whose other bytes, such as
// padding, may differ for the same peer.
bool UdpEndpoint::operator==(const UdpEndpoint& other) const noexcept {
  if (Address.ss_family != other.Address.ss_family) return false;
  if (Address.ss_family == AF_INET) {
    const auto* a = reinterpret_cast<const sockaddr_in*>(&Address);
    const auto* b = reinterpret_cast<const sockaddr_in*>(&other.Address);
    return a->sin_port == b->sin_port && a->sin_addr.s_addr == b->sin_addr.s_addr;
  }
  if (Address.ss_family == AF_INET6) {
    const auto* a = reinterpret_cast<const sockaddr_in6*>(&Address);
    const auto* b = reinterpret_cast<const sockaddr_in6*>(&other.Address);
    return a->sin6_port == b->sin6_port &&
           std::memcmp(&a->sin6_addr, &b->sin6_addr, sizeof a->sin6_addr) == 0;
  }
  return false;
}

// Mixes in only fields that operator== compares, so equal endpoints hash alike, as an unordered
// container requires.
std::size_t UdpEndpointHash::operator()(const UdpEndpoint& endpoint) const noexcept {
  std::size_t hash = std::hash<std::uint16_t>{}(endpoint.Port());
  const auto mix = [&hash](const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) hash = hash * 131 + bytes[i];
  };
  if (endpoint.Address.ss_family == AF_INET)
    mix(&reinterpret_cast<const sockaddr_in*>(&endpoint.Address)->sin_addr, 4);
  else if (endpoint.Address.ss_family == AF_INET6)
    mix(&reinterpret_cast<const sockaddr_in6*>(&endpoint.Address)->sin6_addr, 16);
  return hash;
}

UdpSocket::~UdpSocket() { Close(); }

// The source gives up its descriptor, so that only one object closes it.
UdpSocket::UdpSocket(UdpSocket&& other) noexcept : _fd(other._fd) { other._fd = -1; }

UdpSocket& UdpSocket::operator=(UdpSocket&& other) noexcept {
  if (this != &other) {
    Close();
    _fd = other._fd;
    other._fd = -1;
  }
  return *this;
}

bool UdpSocket::Open(const UdpEndpoint& local, std::string* failure) {
  // An earlier socket is closed first, so after a failed Open the object is closed, not back on
  // its old port.
  Close();
  const int fd = ::socket(local.Address.ss_family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    if (failure != nullptr) *failure = std::string("socket: ") + std::strerror(errno);
    return false;
  }
  // Room for a burst: a relay or a host hears several peers at once.
  const int buffer = 1 << 20;
  ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&local.Address), local.Length) != 0) {
    if (failure != nullptr) *failure = "bind " + local.ToString() + ": " + std::strerror(errno);
    ::close(fd);
    return false;
  }
  // Kept only once bind has succeeded; the failure paths leave the object closed.
  _fd = fd;
  return true;
}

// May be called repeatedly: the descriptor is reset to -1, so a number the system has since reused
// is not closed by mistake.
void UdpSocket::Close() noexcept {
  if (_fd >= 0) ::close(_fd);
  _fd = -1;
}

// Tells which port the system picked after binding to port 0. Gives an empty endpoint when the
// socket is closed or the query fails.
UdpEndpoint UdpSocket::LocalEndpoint() const {
  UdpEndpoint endpoint;
  endpoint.Length = sizeof endpoint.Address;
  if (_fd < 0 ||
      ::getsockname(_fd, reinterpret_cast<sockaddr*>(&endpoint.Address), &endpoint.Length) != 0)
    return {};
  return endpoint;
}

// Does not wait: a full send buffer gives false and the datagram is not queued for later. True
// says nothing about arrival.
bool UdpSocket::SendTo(const UdpEndpoint& to, std::span<const std::uint8_t> bytes) noexcept {
  if (_fd < 0) return false;
  const ssize_t sent = ::sendto(_fd, bytes.data(), bytes.size(), MSG_DONTWAIT,
                                reinterpret_cast<const sockaddr*>(&to.Address), to.Length);
  return sent == static_cast<ssize_t>(bytes.size());
}

int UdpSocket::ReceiveFrom(UdpEndpoint& from, std::span<std::uint8_t> buffer) noexcept {
  if (_fd < 0) return -1;
  // The length is both input and output: the room available, then the size of the sender's
  // address.
  from.Length = sizeof from.Address;
  // With MSG_TRUNC the result is the datagram's full size: 1500 bytes read into a 1200-byte buffer
  // return 1500, and the last 300 are dropped. A result of 0 is an empty datagram.
  const ssize_t got = ::recvfrom(_fd, buffer.data(), buffer.size(), MSG_DONTWAIT | MSG_TRUNC,
                                 reinterpret_cast<sockaddr*>(&from.Address), &from.Length);
  if (got < 0) return -1;
  return static_cast<int>(got);
}

// A time-out of 0 only checks, and a negative one waits without limit. An interrupted wait counts
// as false.
bool UdpSocket::Wait(int timeoutMs) const noexcept {
  if (_fd < 0) return false;
  pollfd entry{_fd, POLLIN, 0};
  return ::poll(&entry, 1, timeoutMs) > 0 && (entry.revents & POLLIN) != 0;
}

}  // namespace platform
