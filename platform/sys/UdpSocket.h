#pragma once

// Non-blocking UDP sockets over IPv4 and IPv6, polled by their owner.

#include <sys/socket.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// One socket address, comparable, so a sender can be pinned and checked.
struct UdpEndpoint {
  sockaddr_storage Address{};
  socklen_t Length = 0;

  // "127.0.0.1:4000", "[::1]:4000" or "host:port" resolved once; nullopt when
  // it names nothing.
  static std::optional<UdpEndpoint> Parse(std::string_view text);
  static std::optional<UdpEndpoint> From(std::string_view host, std::uint16_t port);
  std::uint16_t Port() const noexcept;
  bool IsLoopback() const noexcept;
  std::string ToString() const;
  bool operator==(const UdpEndpoint& other) const noexcept;
};

struct UdpEndpointHash {
  std::size_t operator()(const UdpEndpoint& endpoint) const noexcept;
};

class UdpSocket {
 public:
  UdpSocket() = default;
  ~UdpSocket();
  UdpSocket(UdpSocket&& other) noexcept;
  UdpSocket& operator=(UdpSocket&& other) noexcept;
  UdpSocket(const UdpSocket&) = delete;
  UdpSocket& operator=(const UdpSocket&) = delete;

  // Binds to the endpoint (port 0 picks one); false with a reason on failure.
  bool Open(const UdpEndpoint& local, std::string* failure = nullptr);
  bool IsOpen() const noexcept { return _fd >= 0; }
  void Close() noexcept;
  UdpEndpoint LocalEndpoint() const;

  // False when the datagram could not be handed to the system now.
  bool SendTo(const UdpEndpoint& to, std::span<const std::uint8_t> bytes) noexcept;
  // The size of the next datagram (truncated to the buffer), or -1 when none waits.
  int ReceiveFrom(UdpEndpoint& from, std::span<std::uint8_t> buffer) noexcept;
  // Waits up to the time-out for a datagram; true when one may be read.
  bool Wait(int timeoutMs) const noexcept;

 private:
  int _fd = -1;
};

}  // namespace platform
