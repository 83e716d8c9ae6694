#include "net/recording/RunServiceWire.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/recording/AchievementCatalog.h"
#include "net/recording/FormatException.h"
#include "net/recording/RunReportJson.h"
#include "net/recording/RunReportWire.h"

namespace net {
namespace {

TEST(RunServiceWire, ValidRunIdTakesExactly32LowercaseHexDigits) {
  const std::string good = "0123456789abcdef0123456789abcdef";
  EXPECT_TRUE(RunServiceWire::ValidRunId(good));
  for (const std::string& bad :
       {good.substr(1), good + "0", std::string("A") + good.substr(1), " " + good.substr(1),
        good.substr(1) + " ", std::string(), std::string(31, 'g') + "0"})
    EXPECT_FALSE(RunServiceWire::ValidRunId(bad)) << "'" << bad << "'";
}

TEST(RunServiceWire, ClassifiesAnswersByCodeBodyAndKind) {
  const std::string service = R"({"error":"no"})";
  const std::string html = "<html>Bad gateway</html>";
  struct Case {
    std::int64_t Code;
    std::string Body;
    bool Claim;
    RunServiceFailure Expected;
  };
  const std::vector<Case> cases{
      {200, "", false, RunServiceFailure::None},
      {299, html, true, RunServiceFailure::None},
      {404, service, true, RunServiceFailure::NotYetUploaded},
      {404, service, false, RunServiceFailure::Permanent},
      {404, html, true, RunServiceFailure::Temporary},
      {409, service, false, RunServiceFailure::Temporary},
      {409, service, true, RunServiceFailure::Permanent},
      {400, " { \"error\" : \"x\" } ", false, RunServiceFailure::Permanent},
      {400, R"({"error":""})", false, RunServiceFailure::Temporary},
      {400, R"({"message":"x","error":"y"})", false, RunServiceFailure::Temporary},
      {401, service, false, RunServiceFailure::Temporary},
      {408, service, false, RunServiceFailure::Temporary},
      {429, service, false, RunServiceFailure::Temporary},
      {500, service, false, RunServiceFailure::Temporary},
      {302, service, false, RunServiceFailure::Temporary},
      {0, "", false, RunServiceFailure::Temporary},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RunServiceWire::Classify(c.Code, c.Body, c.Claim), c.Expected)
        << c.Code << " " << c.Body << (c.Claim ? " claim" : " upload");
}

TEST(RunServiceWire, UploadBodyWithoutATitleHasThreeBoundaryLines) {
  const std::vector<std::uint8_t> recording{1, 2, 3};
  const auto body = RunServiceWire::Multipart("vqxB", recording, "{}", "");
  const std::string text(body.begin(), body.end());
  EXPECT_EQ(text,
            "--vqxB\r\nContent-Disposition: form-data; name=\"recording\"; "
            "filename=\"run.vqxrun\"\r\nContent-Type: application/octet-stream\r\n\r\n\x01\x02\x03"
            "\r\n--vqxB\r\nContent-Disposition: form-data; name=\"report\"; "
            "filename=\"report.json\"\r\nContent-Type: application/json\r\n\r\n{}"
            "\r\n--vqxB--\r\n");
  const auto titled = RunServiceWire::Multipart("vqxB", recording, "{}", "flame-adept");
  EXPECT_NE(std::string(titled.begin(), titled.end())
                .find("\r\n--vqxB\r\nContent-Disposition: form-data; name=\"title\"\r\n\r\n"
                      "flame-adept\r\n--vqxB--\r\n"),
            std::string::npos);
  EXPECT_EQ(RunServiceWire::ClaimJson(3, ""), R"({"actorId":3})");
  EXPECT_EQ(RunServiceWire::ClaimJson(3, "frost-adept"), R"({"actorId":3,"title":"frost-adept"})");
}

TEST(RunReportWire, ReadsTheRawFormAndRefusesWhatItCannotRead) {
  RunReport report;
  report.RunId = std::string(32, 'a');
  report.ClearedFloor = 2;
  EXPECT_EQ(RunReportWire::Deserialize(RunReportJson::Write(report)), report);
  for (const char* bad : {"", "[]", "{\"q\":1,\"s\":1}", "{\"q\":\"0\"}", "{\"RunId\":5}"})
    EXPECT_THROW(RunReportWire::Deserialize(bad), FormatException) << bad;
}

TEST(AchievementCatalog, EarnsAClassesFloorsOnceTheirBossRoomIsCleared) {
  EXPECT_EQ(AchievementCatalog::All().size(), 9u);
  EXPECT_EQ(AchievementCatalog::IndexOf("frost-master"), 4);
  EXPECT_EQ(AchievementCatalog::At(8)->Id, "storm-archmage");
  EXPECT_EQ(AchievementCatalog::At(9), nullptr);
  EXPECT_EQ(AchievementCatalog::Get("nope"), nullptr);
  EXPECT_EQ(AchievementCatalog::Requirement(*AchievementCatalog::Get("flame-adept")),
            "Clear floor 4 as a Pyromancer");
  EXPECT_EQ(AchievementCatalog::CompletedFloor(4, 5), 3);
  EXPECT_EQ(AchievementCatalog::CompletedFloor(4, 6), 4);
  using Ids = std::vector<std::string_view>;
  EXPECT_EQ(AchievementCatalog::EarnedBy(sim::ClassId::Pyromancer, 4, 5), Ids{});
  EXPECT_EQ(AchievementCatalog::EarnedBy(sim::ClassId::Pyromancer, 4, 6), Ids{"flame-adept"});
  EXPECT_EQ(AchievementCatalog::EarnedBy(sim::ClassId::Cryomancer, 12, 6),
            (Ids{"frost-adept", "frost-master", "frost-archmage"}));
  EXPECT_EQ(AchievementCatalog::EarnedBy(sim::ClassId::Stormcaller, 9, 0),
            (Ids{"storm-adept", "storm-master"}));
}

}  // namespace
}  // namespace net
