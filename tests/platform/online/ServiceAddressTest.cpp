/*
 * Runs tables of text through the service address parser and the command line readers and compares
 * the results. An address row says whether the text must be accepted and, if so, which host and
 * port come out. For options, a malformed profile has to give no value at all, not a trimmed one.
 */
#include "platform/online/ServiceAddress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/online/ServiceHttp.h"

namespace online = platform::online;

TEST(ServiceAddress, PlainHttpOnlyForLoopback) {
  const struct {
    const char* Text;
    bool Accepted;
    const char* Host;
    int Port;
  } cases[] = {
      {"http://127.0.0.1:7780", true, "127.0.0.1", 7780},
      {"http://127.12.0.3:80/", true, "127.12.0.3", 80},
      {"http://localhost:1", true, "localhost", 1},
      {"http://[::1]:9000", true, "::1", 9000},
      {"https://party.example.org", true, "party.example.org", 443},
      {"https://10.0.0.2:8443", true, "10.0.0.2", 8443},
      {"http://10.0.0.2:7780", false, "", 0},
      {"http://127.0.0.1.evil.org:80", false, "", 0},
      {"http://127.1:80", false, "", 0},
      {"http://user@127.0.0.1:80", false, "", 0},
      {"http://127.0.0.1:0", false, "", 0},
      {"http://127.0.0.1:65536", false, "", 0},
      {"ftp://127.0.0.1", false, "", 0},
      {"127.0.0.1:7780", false, "", 0},
      // Found by fuzzing: a bracket inside the host, text that would reach the
      // request's Host header, and a port long enough to wrap into range.
      {"https://[[h]", false, "", 0},
      {"https://[::1]]:443", false, "", 0},
      {"https://[example.org]", false, "", 0},
      {"https://a\r\nX-Injected: 1", false, "", 0},
      {"https://party\texample.org", false, "", 0},
      {"http://127.0.0.1:4294967376", false, "", 0},
      {"https://[::ffff:10.0.0.2]:8443", true, "::ffff:10.0.0.2", 8443},
  };
  for (const auto& c : cases) {
    std::string reason;
    const auto address = online::ParseServiceAddress(c.Text, reason);
    ASSERT_EQ(address.has_value(), c.Accepted) << c.Text << ": " << reason;
    // Rejected rows end here; their empty host and zero port are not compared.
    if (!address) continue;
    EXPECT_EQ(address->Host, c.Host) << c.Text;
    EXPECT_EQ(address->Port, c.Port) << c.Text;
  }
}

TEST(ServiceAddress, CommandLineOptions) {
  const std::vector<std::string> none = {"-x"};
  EXPECT_EQ(online::PartyServiceFrom(none), online::DefaultPartyService);
  const std::vector<std::string> given = {"-velmora-party-service", "http://127.0.0.1:5"};
  EXPECT_EQ(online::PartyServiceFrom(given), "http://127.0.0.1:5");

  // The length limit lies between 30 and 31 characters. With "../x" ahead of "p2" the first
  // -profile decides, and a valid later one does not rescue it. The option name is case sensitive.
  const struct {
    std::vector<std::string> Args;
    std::optional<std::string> Profile;
  } profiles[] = {
      {{"-profile", "p1"}, "p1"},
      {{"-profile", "a_B-9"}, "a_B-9"},
      {{"-profile"}, std::nullopt},
      {{"-profile", "two words"}, std::nullopt},
      {{"-profile", std::string(31, 'a')}, std::nullopt},
      {{"-profile", std::string(30, 'a')}, std::string(30, 'a')},
      {{"-profile", "../x", "-profile", "p2"}, std::nullopt},
      {{"-Profile", "p1"}, std::nullopt},
  };
  for (const auto& c : profiles) EXPECT_EQ(online::ProfileFrom(c.Args), c.Profile);

  EXPECT_EQ(online::Describe({"SessionFull", "the session is full"}),
            "SessionFull: the session is full");
}
