#include "net/authority/AuthorityGameNetwork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "sim/core/Errors.h"
#include "tests/support/AuthorityLinkDriver.h"

namespace {

using authority_testing::LinkDriver;
using net::AuthorityGameNetwork;

// Whether every (sequence, digest) pair the guest applied was published,
// in the order the host published them.
bool Subsequence(const std::vector<std::pair<std::int32_t, std::uint64_t>>& applied,
                 const std::vector<std::pair<std::int32_t, std::uint64_t>>& published) {
  std::size_t at = 0;
  for (const auto& pair : applied) {
    while (at < published.size() && published[at] != pair) ++at;
    if (at == published.size()) return false;
    ++at;
  }
  return true;
}

TEST(AuthorityGameNetwork, GuestsAreAdmittedAndFollowTheHostsRun) {
  LinkDriver driver(3, {});
  ASSERT_TRUE(driver.Admit());
  ASSERT_TRUE(driver.StartRun(7));
  for (int f = 0; f < 600; ++f) driver.Frame(16);
  for (int i = 0; i < 3; ++i) {
    auto& g = driver.GuestAt(i);
    EXPECT_TRUE(g.Network->Ready()) << i;
    EXPECT_GT(g.Applied.size(), 50u) << i;
    EXPECT_TRUE(Subsequence(g.Applied, driver.Published())) << i;
    EXPECT_GT(g.SentInputs, 100) << i;
  }
}

}  // namespace
