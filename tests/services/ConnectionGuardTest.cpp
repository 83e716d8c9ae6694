#include "services/common/ConnectionGuard.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

// A listening socket on a loopback port of its own, one client connected to it and the
// server's end accepted, as the HTTP server holds an upload's connection.
struct Loopback {
  int Listener = -1, Client = -1, Served = -1;
  int Port = 0, ClientPort = 0;

  Loopback() {
    Listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(Listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::listen(Listener, 4) != 0 ||
        ::getsockname(Listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
      return;
    Port = ntohs(address.sin_port);
    Client = ::socket(AF_INET, SOCK_STREAM, 0);
    if (::connect(Client, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return;
    Served = ::accept(Listener, nullptr, nullptr);
    sockaddr_in local{};
    size = sizeof local;
    ::getsockname(Client, reinterpret_cast<sockaddr*>(&local), &size);
    ClientPort = ntohs(local.sin_port);
  }
  ~Loopback() {
    for (const int fd : {Served, Client, Listener})
      if (fd >= 0) ::close(fd);
  }
  // Whether the server's end has been shut down: the client then reads the end of the stream.
  bool ShutDown() const {
    pollfd ready{Client, POLLIN, 0};
    if (::poll(&ready, 1, 0) != 1) return false;
    char byte = 0;
    return ::recv(Client, &byte, 1, MSG_DONTWAIT) == 0;
  }
};

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// An upload of 4,000 bytes held to 1,000 bytes a second after a second's grace: still short
// of that at 6 s it was trickled in and is closed, unless its body is wholly in, when only
// the upload deadline holds it, however long the server takes over it.
TEST(ConnectionGuard, HoldsAnUploadToTheLeastRateOnlyWhileItsBodyComesIn) {
  enum class In { Not, BeforeItIsSeen, OnceSeen };
  const struct {
    const char* Name;
    In BodyIn;
    std::int64_t AtMs;
    bool Closed;
  } cases[] = {
      {"still coming in, within its rate", In::Not, 4'000, false},
      {"still coming in, past its rate", In::Not, 6'000, true},
      {"wholly in before the guard saw it, past its rate", In::BeforeItIsSeen, 6'000, false},
      {"wholly in once seen, past its rate", In::OnceSeen, 6'000, false},
      {"wholly in, past the upload deadline", In::OnceSeen, 31'000, true},
  };
  for (const auto& c : cases) {
    Loopback link;
    ASSERT_GE(link.Served, 0) << c.Name;
    services::ConnectionGuard guard({8, 10'000, 30'000, 1'000});
    // Watching names the port; stopped at once, so that only the sweeps below look.
    guard.Watch(link.Port);
    guard.Stop();
    const std::string body(4'000, 'x');
    ASSERT_EQ(::send(link.Client, body.data(), body.size(), 0), static_cast<ssize_t>(body.size()));
    guard.Upload("127.0.0.1", link.ClientPort);
    if (c.BodyIn == In::BeforeItIsSeen) guard.BodyIn("127.0.0.1", link.ClientPort);
    const std::int64_t start = NowMs();
    guard.Sweep(start);
    EXPECT_FALSE(link.ShutDown()) << c.Name;
    if (c.BodyIn == In::OnceSeen) guard.BodyIn("127.0.0.1", link.ClientPort);
    guard.Sweep(start + c.AtMs);
    EXPECT_EQ(link.ShutDown(), c.Closed) << c.Name;
  }
}
