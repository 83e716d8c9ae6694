// The reports velmora-headless --report writes survive the compact form:
// raw, then compact, then raw again gives the same text.
#include <stdlib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "net/recording/RunReportJson.h"
#include "net/recording/RunReportWire.h"
#include "platform/sys/Files.h"
#include "tests/net/recording/ReportPrinters.h"
#include "tests/support/ToolRun.h"

namespace {

TEST(RunReportWireHeadless, RawReportsOfRunsRoundTripThroughTheCompactForm) {
  std::string pattern = (std::filesystem::temp_directory_path() / "velmora-wire-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path folder = pattern;
  // One run for each party size from one to four seats. The seed also names the report file and
  // labels a failure.
  for (const auto& [seed, seats] : {std::pair{3, 1}, {418, 2}, {9001, 3}, {77, 4}}) {
    SCOPED_TRACE(seed);
    const std::filesystem::path file = folder / ("report-" + std::to_string(seed) + ".json");
    const sim_testing::ToolRun run = sim_testing::RunTool(
        "velmora-headless", "--seed " + std::to_string(seed) + " --seats " + std::to_string(seats) +
                                " --ticks 9000 --report '" + file.string() + "'");
    ASSERT_EQ(run.Code, 0);
    const std::string raw = platform::Files::ReadAll(file);
    // Deserialize takes both forms: raw JSON here and the compact text below.
    const net::RunReport report = net::RunReportWire::Deserialize(raw);
    const std::string compact = net::RunReportWire::Serialize(report);
    // Without this check, a Serialize that just returned the raw JSON would pass the round trip.
    EXPECT_LT(compact.size(), raw.size());
    const net::RunReport back = net::RunReportWire::Deserialize(compact);
    EXPECT_EQ(back, report);
    // Equal reports alone would not show that the text survives, so the rewritten JSON is compared
    // with what the tool itself wrote, character by character.
    EXPECT_EQ(net::RunReportJson::Write(back), raw);
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

}  // namespace
