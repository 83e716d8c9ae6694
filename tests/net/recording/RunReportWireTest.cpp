// The compact report JSON: its exact keys, round trips, and every malformed
// document refused with its reason.
#include "net/recording/RunReportWire.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "net/recording/RunArchiveRejectedException.h"
#include "net/recording/RunReportJson.h"
#include "platform/sys/Json.h"
#include "tests/net/recording/BotRun.h"
#include "tests/net/recording/ReportPrinters.h"

namespace net {
namespace {

using platform::Json;

// The members differ in PlayerId, Name, Class and Ultimate. The ultimates have to differ, because
// the writer stores equal builds once and the two would otherwise share one entry.
RunReportPlayer Member(std::int32_t id, std::int32_t ultimate) {
  RunReportPlayer player;
  player.PlayerId = id;
  player.Name = "P" + std::to_string(id);
  player.Class = id;
  player.Level = 7;
  player.Damage = 1234.5f;
  player.DamageTaken = 0.1f;
  player.Kills = 9;
  player.Revives = 1;
  player.Build.Abilities = {1, 2, 0};
  player.Build.LearnedNodes = {101, 102};
  player.Build.Equipment = {5};
  player.Build.Tiers = {2};
  player.Build.TreeRevision = 2;
  player.Build.UltimateFacet = 1;
  player.Build.Ultimate = ultimate;
  player.Build.Kit = {1, 3, 1, 0, 0};
  // Positional: Section, Ability, Element, Reaction, Spread, Amount, which is also the order of
  // the numbers in the compact form.
  player.Sources = {{0, 1, 0, 0, false, 100.25f}, {2, 0, 2, 4, true, 0.3f}};
  player.StatusSeconds = std::vector<float>(10, 0.5f);
  return player;
}

RunReport Sample() {
  RunReport report;
  report.RunId = std::string(32, 'a');
  report.Version = "0.30.1";
  report.Outcome = "Defeat";
  report.EndedUtc = "2026-03-01T10:20:30.1234567Z";
  report.Seed = -17;
  report.StartTick = 0;
  report.EndTick = 9000;
  report.CoverageStartTick = 0;
  report.Floor = 2;
  report.Room = 3;
  report.ClearedFloor = 2;
  report.ClearedRoom = 2;
  report.PartySize = 2;
  report.Complete = true;
  report.RankedEligible = false;
  report.Players = {Member(1, 10), Member(2, 11)};
  // Rooms 1 to 3 end at ticks 900, 1800 and 2700, the third not cleared. Each checkpoint repeats
  // the final players, so the report holds eight builds but just two different ones.
  for (int room = 1; room <= 3; ++room)
    report.Checkpoints.push_back({1, room, room * 900, room < 3, report.Players});
  return report;
}

// Returns the keys in stored order. The orders expected below are not alphabetical, so Json has to
// keep keys as they stand in the text for these checks to hold.
std::vector<std::string> Keys(const Json& object) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.push_back(key);
  return keys;
}

TEST(RunReportWire, WritesTheCompactKeysInOrderAndEachBuildOnce) {
  const std::string text = RunReportWire::Serialize(Sample());
  const Json document = *platform::ParseJson(text);
  EXPECT_THAT(Keys(document),
              testing::ElementsAre("q", "s", "i", "v", "o", "z", "m", "p", "c", "b"));
  EXPECT_EQ(document["q"], 1);
  EXPECT_EQ(document["s"], 1);
  EXPECT_EQ(document["z"], "2026-03-01T10:20:30.1234567Z");
  // The run's numbers without keys, in the field order of Sample from Seed to RankedEligible, with
  // the two booleans as 1 and 0. Position alone gives them meaning, so the reader depends on this
  // order.
  EXPECT_EQ(document["m"].dump(), "[-17,0,9000,0,2,3,2,2,2,1,0]");
  const Json& player = document["p"][1];
  EXPECT_THAT(Keys(player),
              testing::ElementsAre("i", "c", "l", "k", "r", "b", "n", "d", "t", "s", "u"));
  EXPECT_EQ(player["b"], 1);
  EXPECT_EQ(player["n"], "P2");
  // Each source is flattened to six numbers, with Spread as 0 or 1, so two sources give twelve.
  // 0.3f is written as 0.3, not as its longer double value.
  EXPECT_EQ(player["s"].dump(), "[0,1,0,0,0,100.25,2,0,2,4,1,0.3]");
  EXPECT_EQ(player["u"].size(), 10u);
  EXPECT_THAT(Keys(document["c"][0]), testing::ElementsAre("f", "r", "t", "c", "p"));
  EXPECT_EQ(document["c"][2]["c"], 0);
  EXPECT_EQ(document["c"][2]["p"][0]["b"], 0);
  // Unchanged builds over three checkpoints: one build per player.
  ASSERT_EQ(document["b"].size(), 2u);
  EXPECT_THAT(Keys(document["b"][0]),
              testing::ElementsAre("a", "n", "e", "t", "f", "k", "u", "ul", "r"));
  EXPECT_EQ(
      document["b"][1].dump(),
      R"({"a":[1,2,0],"n":[101,102],"e":[5],"t":[2],"f":[],"k":[1,3,1,0,0],"u":1,"ul":11,"r":2})");
}

TEST(RunReportWire, ReadsBackTheReportItWrote) {
  std::vector<RunReport> reports{Sample()};
  for (const auto& [seed, seats] : {std::pair{5, 1}, {31, 2}, {77, 3}}) {
    RunReport played = net_testing::PlayBotRun(seed, seats, 6000).Report;
    played.RunId = std::string(32, 'b');
    reports.push_back(std::move(played));
  }
  for (const RunReport& report : reports) {
    SCOPED_TRACE(report.Seed);
    const std::string compact = RunReportWire::Serialize(report);
    EXPECT_EQ(RunReportWire::Deserialize(compact), report);
    // Writing again has to give the same text, so neither the order of the shared builds nor the
    // digits of a float may change between passes.
    EXPECT_EQ(RunReportWire::Serialize(RunReportWire::Deserialize(compact)), compact);
  }
}

TEST(RunReportWire, ReadsTheRawReportWithOnlyItsOwnChecks) {
  RunReport report = Sample();
  report.Players[0].Sources[0].Section = 3;  // the compact reader would refuse it
  report.Players[0].Build.TreeRevision = 1;
  EXPECT_EQ(RunReportWire::Deserialize(RunReportJson::Write(report)), report);
  Json withZero = RunReportJson::ToJson(report);
  // A q of 0 counts like no q at all and leaves the document a raw report. A q of 2 is taken as
  // compact and refused for its version, as a later test shows.
  withZero["q"] = 0;
  EXPECT_EQ(RunReportWire::Deserialize(withZero.dump()), report);
}

TEST(RunReportWire, WritesWhatItCannotReadBack) {
  RunReport report = Sample();
  // 41 characters are too many for the reader, but the writer does not check this length, so the
  // refusal comes only on the way back.
  report.Version = std::string(41, 'v');
  const std::string compact = RunReportWire::Serialize(report);
  EXPECT_THROW(
      {
        try {
          RunReportWire::Deserialize(compact);
        } catch (const RunArchiveRejectedException& e) {
          EXPECT_STREQ(e.what(), "Invalid compact run identity.");
          // Rethrown so that EXPECT_THROW still sees the exception and checks its type after the
          // message was compared.
          throw;
        }
      },
      RunArchiveRejectedException);
}

TEST(RunReportWire, RefusesReportsItMustNotWrite) {
  // Rejection tells two kinds of refusal apart: true expects RunArchiveRejectedException, false a
  // plain FormatException. The first derives from the second, so the catch below takes both.
  struct Case {
    const char* Name;
    std::function<void(RunReport&)> Edit;
    const char* Message;
    bool Rejection;
  };
  // Each edit is aimed at one check in an otherwise writable Sample. The six players are filled up
  // with copies of the first, so that just their count is wrong.
  const std::vector<Case> cases{
      {"schema 2", [](RunReport& r) { r.Schema = 2; }, "Unsupported run report format.", true},
      {"no Z", [](RunReport& r) { r.EndedUtc = "2026-03-01T10:20:30"; },
       "Invalid run finish time; expected a UTC ISO 8601 timestamp.", true},
      {"2001 checkpoints", [](RunReport& r) { r.Checkpoints.resize(2001); },
       "Too many report checkpoints.", true},
      {"six players", [](RunReport& r) { r.Players.resize(6, r.Players[0]); },
       "Invalid report party.", true},
      {"65 statuses", [](RunReport& r) { r.Players[0].StatusSeconds.resize(65); },
       "Invalid report player data.", true},
      {"infinite amount",
       [](RunReport& r) {
         r.Players[1].Sources[0].Amount = std::numeric_limits<float>::infinity();
       },
       "Invalid report damage source.", true},
      {"build value", [](RunReport& r) { r.Players[0].Build.Equipment[0] = 100001; },
       "Invalid compact build value.", true},
      {"33 abilities", [](RunReport& r) { r.Players[0].Build.Abilities.resize(33); },
       "Invalid compact build dimensions.", true},
      {"tree revision", [](RunReport& r) { r.Players[0].Build.TreeRevision = 1; },
       "Invalid tree revision.", false},
      {"facet", [](RunReport& r) { r.Players[0].Build.UltimateFacet = 3; },
       "Invalid ultimate facet.", false},
      {"ultimate", [](RunReport& r) { r.Players[0].Build.Ultimate = 4; }, "Invalid ultimate.",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    RunReport report = Sample();
    c.Edit(report);
    try {
      RunReportWire::Serialize(report);
      ADD_FAILURE() << "written";
    } catch (const FormatException& e) {
      EXPECT_STREQ(e.what(), c.Message);
      // A pointer cast gives null for a plain FormatException instead of throwing, so both values
      // of Rejection can be checked.
      EXPECT_EQ(dynamic_cast<const RunArchiveRejectedException*>(&e) != nullptr, c.Rejection);
    }
  }
}

TEST(RunReportWire, RefusesMalformedCompactDocumentsWithTheirReason) {
  // The edits start from a document that reads correctly, so a refusal can be put down to the one
  // place that was changed.
  const Json valid = *platform::ParseJson(RunReportWire::Serialize(Sample()));
  struct Case {
    const char* Name;
    std::function<void(Json&)> Edit;
    const char* Message;
    // False just for the tree revision, facet and ultimate cases, the same three that the writer
    // refuses with a plain FormatException.
    bool Rejection = true;
  };
  // Indexes follow the compact layout: m has eleven entries, so erase(10) drops the last, and m[9]
  // is Complete, where 2 is neither 0 nor 1. There are two builds, so index 2 is the first out of
  // range. The source list has twelve numbers, and one more leaves it no multiple of six. 30
  // February has the right shape, so the calendar is checked as well. 4294967296 is 2^32, which
  // would wrap to 0 in 32 bits.
  const std::vector<Case> cases{
      {"q 2", [](Json& d) { d["q"] = 2; }, "Unsupported compact report version."},
      {"s 2", [](Json& d) { d["s"] = 2; }, "Unsupported compact report version."},
      {"q a text", [](Json& d) { d["q"] = "1"; }, "Unsupported compact report version."},
      {"30 February", [](Json& d) { d["z"] = "2026-02-30T10:00:00Z"; },
       "Invalid run finish time; expected a UTC ISO 8601 timestamp."},
      {"eight fraction digits", [](Json& d) { d["z"] = "2026-02-03T10:00:00.12345678Z"; },
       "Invalid run finish time; expected a UTC ISO 8601 timestamp."},
      {"m of 10", [](Json& d) { d["m"].erase(10); }, "Invalid compact run metadata."},
      {"Complete 2", [](Json& d) { d["m"][9] = 2; }, "Invalid compact run metadata."},
      {"m fraction", [](Json& d) { d["m"][0] = 1.5; }, "Invalid compact run metadata."},
      {"m too large", [](Json& d) { d["m"][2] = 4294967296LL; }, "Invalid compact run metadata."},
      {"run id of 97", [](Json& d) { d["i"] = std::string(97, 'a'); },
       "Invalid compact run identity."},
      {"no outcome", [](Json& d) { d.erase("o"); }, "Invalid compact run identity."},
      {"no builds", [](Json& d) { d.erase("b"); }, "Invalid compact report dimensions."},
      {"checkpoints an object", [](Json& d) { d["c"] = Json::object(); },
       "Invalid compact report dimensions."},
      {"build a number", [](Json& d) { d["b"][0] = 3; }, "Invalid compact build."},
      {"build value 100001", [](Json& d) { d["b"][0]["n"][0] = 100001; },
       "Invalid compact build value."},
      {"build value negative", [](Json& d) { d["b"][0]["a"][0] = -1; },
       "Invalid compact build value."},
      {"33 tiers",
       [](Json& d) {
         // Emptied first, then filled with 33 zeros: each value is valid, so only the length can
         // be at fault.
         d["b"][0]["t"] = Json::array();
         d["b"][0]["t"].insert(d["b"][0]["t"].end(), 33, 0);
       },
       "Invalid compact build dimensions."},
      {"no abilities", [](Json& d) { d["b"][0].erase("a"); }, "Invalid compact build dimensions."},
      {"tree revision 1", [](Json& d) { d["b"][0]["r"] = 1; }, "Invalid tree revision.", false},
      {"facet 3", [](Json& d) { d["b"][0]["u"] = 3; }, "Invalid ultimate facet.", false},
      {"ultimate 4", [](Json& d) { d["b"][0]["ul"] = 4; }, "Invalid ultimate.", false},
      {"six players",
       [](Json& d) {
         for (int i = 0; i < 4; ++i) d["p"].push_back(d["p"][0]);
       },
       "Invalid compact party."},
      {"players missing", [](Json& d) { d.erase("p"); }, "Invalid compact party."},
      {"build index 2", [](Json& d) { d["p"][0]["b"] = 2; },
       "Invalid compact player or build index."},
      {"name of 41", [](Json& d) { d["p"][0]["n"] = std::string(41, 'n'); },
       "Invalid compact player or build index."},
      {"seven source numbers", [](Json& d) { d["p"][0]["s"].push_back(0); },
       "Invalid compact player or build index."},
      {"damage a text", [](Json& d) { d["p"][0]["d"] = "1"; },
       "Invalid compact player or build index."},
      {"damage beyond a float", [](Json& d) { d["p"][0]["d"] = 1e300; },
       "Invalid compact player or build index."},
      {"negative status", [](Json& d) { d["p"][1]["u"][3] = -0.5; },
       "Invalid compact status duration."},
      {"section 3", [](Json& d) { d["p"][0]["s"][0] = 3; }, "Invalid compact damage source."},
      {"amount 1.5e12", [](Json& d) { d["p"][0]["s"][5] = 1.5e12; },
       "Invalid compact damage source."},
      {"spread 2", [](Json& d) { d["p"][0]["s"][4] = 2; }, "Invalid compact damage source."},
      {"checkpoint cleared 2", [](Json& d) { d["c"][1]["c"] = 2; }, "Invalid compact checkpoint."},
      {"checkpoint a text", [](Json& d) { d["c"][1] = "room"; }, "Invalid compact checkpoint."},
      {"checkpoint party of six",
       [](Json& d) {
         // A checkpoint's party is held to the same limit as the report's, with the same message.
         for (int i = 0; i < 4; ++i) d["c"][0]["p"].push_back(d["c"][0]["p"][0]);
       },
       "Invalid compact party."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new copy for each case, or the edits would pile up.
    Json document = valid;
    c.Edit(document);
    try {
      RunReportWire::Deserialize(document.dump());
      ADD_FAILURE() << "read";
    } catch (const FormatException& e) {
      EXPECT_STREQ(e.what(), c.Message);
      EXPECT_EQ(dynamic_cast<const RunArchiveRejectedException*>(&e) != nullptr, c.Rejection);
    }
  }
}

TEST(RunReportWire, RefusesDocumentsThatAreNoReport) {
  // The oversized text is all spaces and still gets the size message, so size is checked before
  // parsing. The last raw text has no Schema, keeps the default of 1 and so gets as far as its
  // finish time.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"", "Archived report is too large or empty."},
      {std::string(RunReportWire::MaximumExpandedBytes + 1, ' '),
       "Archived report is too large or empty."},
      {"[1,2]", "Invalid compact report."},
      {"null", "Invalid compact report."},
      {R"({"q":0,"Schema":1,"RunId":""})", "Unsupported raw report."},
      {R"({"Schema":2,"RunId":"x"})", "Unsupported raw report."},
      {R"({"RunId":"x","EndedUtc":"yesterday"})",
       "Invalid run finish time; expected a UTC ISO 8601 timestamp."},
  };
  for (const auto& [text, message] : cases) {
    // Shortened, as one case is longer than MaximumExpandedBytes.
    SCOPED_TRACE(text.substr(0, 40));
    try {
      RunReportWire::Deserialize(text);
      ADD_FAILURE() << "read";
    } catch (const RunArchiveRejectedException& e) {
      EXPECT_STREQ(e.what(), message.c_str());
    }
  }
  EXPECT_THROW(RunReportWire::Deserialize("{\"q\":1,"), FormatException);
}

TEST(RunReportWire, ACutDocumentNeverReadsAsAReport) {
  const std::string compact = RunReportWire::Serialize(Sample());
  // Runs from the empty text to the one that lacks just the closing brace. The compact form is a
  // single object, so no shorter piece of it is valid JSON.
  for (std::size_t length = 0; length < compact.size(); ++length)
    EXPECT_THROW(RunReportWire::Deserialize(compact.substr(0, length)), FormatException) << length;
}

TEST(RunReportWire, ChecksTheFinishTime) {
  // An empty time is valid, as a run still in progress has none. 2024 is a leap year, and the
  // fractions here have one and seven digits.
  for (const char* good :
       {"", "2024-02-29T23:59:59Z", "0001-01-01T00:00:00.1Z", "2026-12-31T00:00:00.1234567Z"})
    EXPECT_TRUE(RunReportWire::ValidEndedUtc(good)) << good;
  // Besides impossible dates and times, this covers a dot without digits, a space in place of T,
  // an offset in place of Z, the year 0000 and a month of one digit.
  for (const char* bad :
       {"2023-02-29T00:00:00Z", "2026-02-30T10:00:00Z", "2026-01-01T24:00:00Z",
        "2026-01-01T10:00:60Z", "2026-01-01T10:00:00.Z", "2026-01-01 10:00:00Z",
        "2026-01-01T10:00:00+01:00", "0000-01-01T00:00:00Z", "2026-1-01T10:00:00Z"})
    EXPECT_FALSE(RunReportWire::ValidEndedUtc(bad)) << bad;
}

}  // namespace
}  // namespace net
