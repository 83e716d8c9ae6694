// Whole runs over the loopback lane: seeds 1 to 5, four seats played by the
// bots, three guests at 5 % loss. Every frame a guest applies carries the
// host's digest for its sequence, and projecting the guest's presented
// world again gives the host's records, record for record. Two things
// cannot round-trip: the world record's flow fields (the tick the host last
// built its flow field and the seeds it built from), which belong to the
// host's navigation and which a presented world never holds, so they are
// compared with the host's values put in. A Lich fight's frozen trace paths
// run up to 22 points (20 remembered points, the player's position and the
// wave's end), and a guest takes those frames too: no guest refuses any.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "net/authority/AuthorityGameProjection.h"
#include "net/wire/BossRecords.h"
#include "net/wire/GameRecords.h"
#include "net/wire/WorldRecords.h"
#include "tests/support/AuthorityGameHarness.h"

namespace {

using authority_testing::GameHarness;

struct Mismatch {
  std::int64_t Count = 0;
  std::int32_t FirstSequence = 0;
};

std::string Describe(const std::map<int, Mismatch>& mismatches) {
  std::string text;
  for (const auto& [kind, m] : mismatches)
    text += std::string(net::NameOf(static_cast<net::GameRecordKind>(kind))) + " x" +
            std::to_string(m.Count) + " (first at sequence " + std::to_string(m.FirstSequence) +
            ") ";
  return text;
}

// The world records equal once the guest's flow fields are the host's.
bool SameWorldRecord(std::span<const std::uint8_t> host, std::span<const std::uint8_t> guest) {
  net::GameWorldRecord a, b;
  net::WorldSnapshot::ReadGameRecordInto(&a, host, 0, static_cast<int>(host.size()));
  net::WorldSnapshot::ReadGameRecordInto(&b, guest, 0, static_cast<int>(guest.size()));
  b.FlowBuiltTick = a.FlowBuiltTick;
  b.FlowSeeds = a.FlowSeeds;
  bool same = true;
  net::GameWorldRecord::Fields(
      [&](const char*, const auto& x, const auto& y) { same = same && x == y; }, a, b);
  return same;
}

class AuthorityGameRunTest : public testing::TestWithParam<int> {};

TEST_P(AuthorityGameRunTest, GuestsFollowTheHostRecordForRecord) {
  const int seed = GetParam();
  GameHarness harness(seed, 4, 3, 50);
  net::AuthorityGameProjection projection;
  net::AuthorityGameFrame again;
  std::int64_t digestMismatches = 0;
  std::int64_t missing = 0;
  std::int64_t checked = 0;
  std::map<int, Mismatch> mismatches;
  std::int64_t layoutMismatches = 0;
  harness.OnApplied = [&](GameHarness::Guest& g) {
    const net::AuthorityGameFrame* applied = g.Client->Receiver().Confirmed();
    const net::AuthorityGameFrame* host = harness.Published(applied->Sequence);
    if (host == nullptr) {
      ++missing;
      return;
    }
    ++checked;
    if (net::AuthorityGameDeltaCodec::Digest(*applied) !=
        harness.PublishedDigest(applied->Sequence))
      ++digestMismatches;
    net::AuthorityGameFailure failure{};
    if (!projection.TryCapture(&g.Client->World(), applied->Epoch, applied->MetadataRevision,
                               applied->Sequence, &again, &g.Client->EffectEnds(),
                               &g.Client->RoomOutcomes(), failure)) {
      ++layoutMismatches;
      return;
    }
    if (again.RecordCount() != host->RecordCount()) ++layoutMismatches;
    for (int i = 0; i < host->RecordCount(); ++i) {
      const auto& r = host->Record(i);
      const int at = again.Find(r.Kind, r.Id);
      const bool same = at == i && again.Record(at).Order == r.Order &&
                        (r.Kind == static_cast<std::uint8_t>(net::GameRecordKind::World)
                             ? SameWorldRecord(host->Payload(i), again.Payload(at))
                             : std::ranges::equal(again.Payload(at), host->Payload(i)));
      if (same) continue;
      Mismatch& m = mismatches[r.Kind];
      if (m.Count++ == 0) m.FirstSequence = r.Kind == 0 ? 0 : applied->Sequence;
    }
  };
  for (int t = 0; t < 9000; ++t) harness.Step();

  EXPECT_EQ(harness.PublishFailures(), 0);
  EXPECT_GT(harness.Party().Dropped(), 0);
  for (const auto& g : harness.Guests()) {
    EXPECT_GT(g.Applied, 1000) << "guest " << g.Index;
    EXPECT_EQ(g.Refused, 0) << "guest " << g.Index;
    EXPECT_EQ(g.Recoveries, 0);
  }
  EXPECT_EQ(missing, 0);
  EXPECT_GT(checked, 3000);
  EXPECT_EQ(digestMismatches, 0);
  EXPECT_EQ(layoutMismatches, 0);
  EXPECT_TRUE(mismatches.empty()) << Describe(mismatches);
}

INSTANTIATE_TEST_SUITE_P(Seeds, AuthorityGameRunTest, testing::Values(1, 2, 3, 4, 5));

}  // namespace
