/*
 * Tests the listing that names the tuning members, its sorted form and the command-line tool that
 * prints it. A Listing is filled by Add and AddNested, one area at a time through functions such
 * as ListCore, and ListAll gathers the areas. It counts members by kind but keeps names and raws
 * for scalars and scalar table entries. The fixed counts make a new constant fail here until it is
 * listed and the numbers are raised.
 */
#include "sim/core/tuning/TuningListing.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "sim/core/tuning/Tuning.h"
#include "tools/tuning/RawText.h"

namespace sim::Tuning {
namespace {

TEST(TuningListing, CountsMembersByKindAndListsTableEntries) {
  constexpr std::array<SimScalar, 2> scalars{SimScalar(1), SimScalar::FromRaw(-5)};
  constexpr std::array<int, 3> ints{1, 2, 3};
  Listing listing;
  listing.Add("A", SimScalar::FromRaw(0x33333340));
  listing.Add("B", 7);
  listing.Add("T", std::span<const SimScalar>(scalars));
  listing.Add("I", std::span<const int>(ints));
  listing.AddNested("N");
  EXPECT_EQ(listing.ScalarCount(), 1);
  EXPECT_EQ(listing.IntegerCount(), 1);
  EXPECT_EQ(listing.TableCount(), 3);
  const std::vector<ListedScalar>& listed = listing.Scalars();
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0].Name, "A");
  EXPECT_EQ(listed[0].Raw, 0x33333340);
  EXPECT_EQ(listed[1].Name, "T[0]");
  EXPECT_EQ(listed[1].Raw, 0x100000000);
  EXPECT_EQ(listed[2].Name, "T[1]");
  EXPECT_EQ(listed[2].Raw, -5);
}

// Counts are per area, so a mismatch points at the list function to mend. A new constant in one of
// these areas changes its count here and the matching total in ListsEveryMemberOnce.
TEST(TuningListing, ListsEachAreaCompletely) {
  Listing core;
  ListCore(core);
  EXPECT_EQ(core.IntegerCount(), 19);
  EXPECT_EQ(core.ScalarCount(), 81);
  EXPECT_EQ(core.TableCount(), 0);
  Listing spells;
  ListSpells(spells);
  EXPECT_EQ(spells.IntegerCount(), 77);
  EXPECT_EQ(spells.ScalarCount(), 102);
  EXPECT_EQ(spells.TableCount(), 16);
}

// A forgotten or doubled member anywhere shows in these totals.
TEST(TuningListing, ListsEveryMemberOnce) {
  const Listing all = ListAll();
  EXPECT_EQ(all.IntegerCount(), 129);
  EXPECT_EQ(all.ScalarCount(), 515);
  EXPECT_EQ(all.TableCount(), 89);
  // Totals alone would miss one scalar left out while another is listed twice. The set catches the
  // repeat, because insert returns false in second for a name it already holds.
  std::set<std::string> names;
  for (const ListedScalar& scalar : all.Scalars())
    EXPECT_TRUE(names.insert(scalar.Name).second) << scalar.Name;
}

TEST(TuningListing, ListsTheAreasInDeclarationOrder) {
  const Listing all = ListAll();
  const std::vector<ListedScalar>& listed = all.Scalars();
  ASSERT_FALSE(listed.empty());
  EXPECT_EQ(listed.front().Name, "InteractRange");
  Listing core;
  ListCore(core);
  // Makes the index below valid. Core has 81 scalars and no tables, so position 81 is the first
  // entry after core.
  ASSERT_GT(listed.size(), core.Scalars().size());
  EXPECT_EQ(listed[core.Scalars().size()].Name, "ArcChainRange");
}

// Sort key: the name before "[", then the index as a number.
struct SortKey {
  std::string Base;
  long Index = -1;
  bool operator<(const SortKey& other) const {
    return Base != other.Base ? Base < other.Base : Index < other.Index;
  }
};

SortKey KeyOf(std::string_view name) {
  const std::size_t open = name.find('[');
  if (open == std::string_view::npos) return SortKey{std::string(name), -1};
  // For "SwiftSpeed[4]" the bracket is at 10, so the base is "SwiftSpeed" and stol reads "4]",
  // stopping at the bracket with 4. With no digit after the bracket, stol throws.
  return SortKey{std::string(name.substr(0, open)), std::stol(std::string(name.substr(open + 1)))};
}

TEST(TuningListing, SortsByNameThenIndex) {
  const std::vector<ListedScalar> sorted = SortedScalars();
  EXPECT_EQ(sorted.size(), ListAll().Scalars().size());
  for (std::size_t i = 1; i < sorted.size(); ++i) {
    SCOPED_TRACE(sorted[i].Name);
    // The strict comparison of neighbours also rules out duplicates, since equal keys are not less
    // than each other.
    EXPECT_TRUE(KeyOf(sorted[i - 1].Name) < KeyOf(sorted[i].Name));
  }
}

TEST(TuningListing, ToolPrintsTheSortedRawValues) {
  const std::string command = std::string(VELMORA_TOOLS_DIR) + "/velmora-tuning";
  // The tool has to be built before this test runs. popen starts a shell, so a missing tool
  // normally still gives a valid pipe and shows up later as a nonzero exit status.
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::vector<std::string> lines;
  std::string line;
  // c stays an int so that EOF remains distinct from every byte value. Reading to the end first
  // lets the tool finish writing before pclose waits for it.
  for (int c = std::fgetc(pipe); c != EOF; c = std::fgetc(pipe)) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line.push_back(static_cast<char>(c));
    }
  }
  // Text left over here would mean that the last printed line had no newline.
  EXPECT_TRUE(line.empty());
  const int status = pclose(pipe);
  EXPECT_EQ(status, 0);

  const std::vector<ListedScalar> sorted = SortedScalars();
  ASSERT_EQ(lines.size(), sorted.size());
  for (std::size_t i = 1; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    // The name ends at the first space, so the raw after it takes no part in the order check.
    const std::string previous = lines[i - 1].substr(0, lines[i - 1].find(' '));
    const std::string current = lines[i].substr(0, lines[i].find(' '));
    EXPECT_TRUE(KeyOf(previous) < KeyOf(current));
  }
  const std::set<std::string> printed(lines.begin(), lines.end());
  for (const char* expected :
       {"PlayerRadius 0x80000000", "TickSeconds 0x8888890", "ChillSlow 0x33333333",
        "WardenReach 0x18ECF9E000", "UltimateChargeNeeded 0x12C00000000",
        "SwiftSpeed[0] 0x199999A0", "LavaWarning[4] 0x1CCCCCC00"}) {
    EXPECT_EQ(printed.count(expected), 1u) << expected;
  }
}

// Negatives print as a sign and a magnitude, so -1 is "-0x1" and not sixteen F digits. INT64_MIN
// is the hard case: its magnitude 2^63 does not fit a signed 64-bit integer, so simply negating
// the value would overflow.
TEST(TuningListing, RawTextIsUppercaseHexWithASignForNegatives) {
  struct Case {
    std::int64_t Raw;
    const char* Text;
  };
  const Case cases[] = {
      {0, "0x0"},
      {0x80000000, "0x80000000"},
      {0x1CCCCCC00, "0x1CCCCCC00"},
      {-0x33333340, "-0x33333340"},
      {-1, "-0x1"},
      {INT64_MAX, "0x7FFFFFFFFFFFFFFF"},
      {INT64_MIN, "-0x8000000000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(tuning_tool::RawText(c.Raw), c.Text);
  }
}

}  // namespace
}  // namespace sim::Tuning
