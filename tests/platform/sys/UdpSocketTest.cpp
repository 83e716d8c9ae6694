/*
 * Covers parsing and comparing endpoints, then sending datagrams between two sockets on the
 * loopback address. The second test runs once for IPv4 and once for IPv6, each time with new
 * sockets.
 */
#include "platform/sys/UdpSocket.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

TEST(UdpSocket, EndpointsParseAndCompare) {
  const auto four = platform::UdpEndpoint::Parse("127.0.0.1:4000");
  ASSERT_TRUE(four);
  EXPECT_EQ(four->Port(), 4000);
  EXPECT_TRUE(four->IsLoopback());
  EXPECT_EQ(four->ToString(), "127.0.0.1:4000");
  const auto six = platform::UdpEndpoint::Parse("[::1]:4000");
  ASSERT_TRUE(six);
  EXPECT_TRUE(six->IsLoopback());
  EXPECT_EQ(six->ToString(), "[::1]:4000");
  EXPECT_FALSE(*four == *six);
  EXPECT_TRUE(*four == *platform::UdpEndpoint::Parse("127.0.0.1:4000"));
  EXPECT_FALSE(*four == *platform::UdpEndpoint::Parse("127.0.0.1:4001"));
  EXPECT_FALSE(platform::UdpEndpoint::Parse("10.1.2.3:80")->IsLoopback());
  // In turn: no port, an empty port, no host, a port one past the 16-bit limit, a letter after the
  // digits, an unclosed bracket and a missing colon.
  for (const char* bad :
       {"127.0.0.1", "127.0.0.1:", ":80", "127.0.0.1:65536", "127.0.0.1:8x", "[::1:80", "[::1]80"})
    EXPECT_FALSE(platform::UdpEndpoint::Parse(bad)) << bad;
}

TEST(UdpSocket, DatagramsBothFamiliesWithoutBlocking) {
  for (const char* host : {"127.0.0.1", "::1"}) {
    platform::UdpSocket a, b;
    std::string failure;
    // Port 0 lets the system pick a free port, so tests do not collide; the real one is then read
    // from LocalEndpoint.
    if (!a.Open(*platform::UdpEndpoint::From(host, 0), &failure)) {
      // Some containers have no IPv6 loopback.
      EXPECT_STREQ(host, "::1") << failure;
      continue;
    }
    ASSERT_TRUE(b.Open(*platform::UdpEndpoint::From(host, 0), &failure)) << failure;
    std::array<std::uint8_t, 16> buffer{};
    platform::UdpEndpoint from;
    EXPECT_EQ(b.ReceiveFrom(from, buffer), -1);  // nothing waits: no block
    const std::vector<std::uint8_t> bytes = {1, 2, 3, 4, 5};
    ASSERT_TRUE(a.SendTo(b.LocalEndpoint(), bytes));
    // ReceiveFrom returns at once when nothing is there, so the test waits for the datagram to
    // arrive before reading.
    ASSERT_TRUE(b.Wait(1000));
    EXPECT_EQ(b.ReceiveFrom(from, buffer), 5);
    EXPECT_TRUE(from == a.LocalEndpoint()) << from.ToString();
    EXPECT_EQ(buffer[4], 5);
    // A datagram longer than the buffer reports its whole size, so the reader can drop it.
    const std::vector<std::uint8_t> big(100, 7);
    ASSERT_TRUE(a.SendTo(b.LocalEndpoint(), big));
    ASSERT_TRUE(b.Wait(1000));
    // The result can exceed the 16 bytes of room, so a caller must compare it with the buffer size
    // before using it as a length.
    EXPECT_EQ(b.ReceiveFrom(from, buffer), 100);
  }
}
