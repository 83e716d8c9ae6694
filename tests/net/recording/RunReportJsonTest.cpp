/*
 * Pins RunReportJson from both sides: Write by its exact text, and Read by whole-report equality
 * or by the message it throws. The tests share Sample, which builds a new report on each call, so
 * a test may edit one copy and still compare with another. Expected reports that set few or no
 * fields lean on the defaults of RunReport and its nested types, so changing a default changes
 * what these tests ask for.
 */
#include "net/recording/RunReportJson.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "net/recording/FormatException.h"
#include "tests/net/recording/ReportPrinters.h"
#include "tests/support/SimMatchers.h"

namespace {

using net::FormatException;
using net::RunReport;
using net::RunReportCheckpoint;
using net::RunReportPlayer;
namespace RunReportJson = net::RunReportJson;

// Every field set, and set apart from its neighbours, so a field written
// under the wrong key or read into the wrong place shows.
RunReport Sample() {
  RunReport report;
  report.RunId = "0123456789abcdef0123456789abcdef";
  report.Version = "0.28.1-rc+7";
  report.Outcome = "Abandoned";
  report.EndedUtc = "2025-03-01T18:04:05.1234567Z";
  report.Seed = -20240;
  report.StartTick = 3;
  report.EndTick = 5501;
  report.CoverageStartTick = 2;
  report.Floor = 2;
  report.Room = 6;
  report.ClearedFloor = 2;
  report.ClearedRoom = 5;
  report.PartySize = 4;
  report.Complete = true;
  report.RankedEligible = true;

  RunReportPlayer player;
  player.PlayerId = 2;
  // The quotes need escaping in JSON, and \xC3\xA9 is one UTF-8 character of two bytes, which has
  // to come back as the same two bytes.
  player.Name = "Ash \"the\" Grey \xC3\xA9";
  player.Class = 1;
  player.Level = 9;
  player.Damage = 3442.4106f;
  player.DamageTaken = 0.1f;
  player.Kills = 11;
  player.Revives = 2;
  player.Build.Abilities = {27, 24, 2, 0};
  player.Build.LearnedNodes = {0, 14, 3};
  player.Build.Equipment = {5, 0, 9, 0};
  player.Build.Tiers = {1, 0, 3, 0};
  player.Build.FacetNodes = {77};
  player.Build.TreeRevision = 2;
  player.Build.UltimateFacet = 1;
  player.Build.Ultimate = 11;
  player.Build.Kit = {27, 1, 1, 0, 0};
  // The second amount is the largest finite float. The reader's range check has to let it in,
  // while the 1e39 in the malformed cases lies beyond it.
  player.Sources = {{.Section = 1,
                     .Ability = 4,
                     .Element = 1,
                     .Reaction = 2,
                     .Spread = false,
                     .Amount = 24.555984f},
                    {.Section = 2,
                     .Ability = 0,
                     .Element = 2,
                     .Reaction = 0,
                     .Spread = true,
                     .Amount = std::numeric_limits<float>::max()}};
  // The values come back equal only if the writer gives enough digits for each float; rounding to
  // a few decimals would turn 1e-8f into 0.
  player.StatusSeconds = {0, 79.39913f, 1e-8f, 0, 0, 0, 0, 0, 0, 4.499997f};

  RunReportPlayer unattributed;
  unattributed.Name = "Unattributed";
  unattributed.Damage = -0.5f;
  // The smallest positive float, a subnormal; a conversion that flushes those to zero would fail
  // the equality.
  unattributed.StatusSeconds = {std::numeric_limits<float>::denorm_min()};

  // The full player stands at index 1 here but at index 0 in the first checkpoint, and the copy
  // test below relies on both places.
  report.Players = {unattributed, player};
  report.Checkpoints = {
      RunReportCheckpoint{.Floor = 1, .Room = 4, .Tick = 900, .Cleared = true, .Players = {player}},
      RunReportCheckpoint{.Floor = 2, .Room = 1, .Tick = 1200, .Cleared = false, .Players = {}}};
  return report;
}

TEST(RunReportJson, AReportWrittenAndReadBackIsEqualFieldByField) {
  const RunReport report = Sample();
  const std::string text = RunReportJson::Write(report);
  EXPECT_EQ(RunReportJson::Read(text), report);
  // The same report always gives the same text.
  EXPECT_EQ(RunReportJson::Write(RunReportJson::Read(text)), text);
  EXPECT_EQ(RunReportJson::Read(RunReportJson::Write(RunReport{})), RunReport{});
}

TEST(RunReportJson, WritesEveryFieldInItsOrderWithoutWhitespace) {
  RunReport report;
  RunReportPlayer player;
  player.PlayerId = 1;
  player.Name = "A";
  player.Damage = 0.1f;
  player.Sources = {
      {.Section = 0, .Ability = 1, .Element = 0, .Reaction = 0, .Spread = true, .Amount = 2.5f}};
  player.StatusSeconds = {0.033333335f};
  report.Players = {player};
  report.Checkpoints = {
      RunReportCheckpoint{.Floor = 1, .Room = 2, .Tick = 3, .Cleared = true, .Players = {}}};

  // Floats take the shortest digits that read back to the same 32-bit value: 0.1f gives 0.1, where
  // widening to double first would give 0.10000000149011612. A zero float is written 0.0, and
  // empty lists are written as [] instead of being left out.
  EXPECT_EQ(
      RunReportJson::Write(report),
      R"({"Schema":1,"RunId":"","Version":"","Outcome":"","EndedUtc":"","Seed":0,"StartTick":0,"EndTick":0,)"
      R"("CoverageStartTick":0,"Floor":0,"Room":0,"ClearedFloor":0,"ClearedRoom":0,"PartySize":0,)"
      R"("Complete":false,"RankedEligible":false,"Players":[{"PlayerId":1,"Name":"A","Class":0,"Level":0,)"
      R"("Damage":0.1,"DamageTaken":0.0,"Kills":0,"Revives":0,"Build":{"Abilities":[],"LearnedNodes":[],)"
      R"("Equipment":[],"Tiers":[],"FacetNodes":[],"TreeRevision":0,"UltimateFacet":0,"Ultimate":0,"Kit":[]},)"
      R"("Sources":[{"Section":0,"Ability":1,"Element":0,"Reaction":0,"Spread":true,"Amount":2.5}],)"
      R"("StatusSeconds":[0.033333335]}],"Checkpoints":[{"Floor":1,"Room":2,"Tick":3,"Cleared":true,)"
      R"("Players":[]}]})");
}

// Edits the copy at several depths, from the checkpoint list down to a build's abilities. A list
// shared with the source at an edited place would make it differ from a new Sample.
TEST(RunReportJson, ACopySharesNothingWithItsSource) {
  const RunReport source = Sample();
  RunReport copy = source;
  copy.Players[1].Build.Kit.push_back(4);
  copy.Players[1].Sources[0].Amount = 1;
  copy.Players[1].StatusSeconds[1] = 0;
  copy.Checkpoints[0].Players[0].Build.Abilities[0] = 0;
  copy.Checkpoints[0].Players[0].Name = "other";
  copy.Checkpoints.pop_back();
  EXPECT_EQ(source, Sample());
}

TEST(RunReportJson, MissingKeysAndNullRecordsKeepTheirDefaults) {
  EXPECT_EQ(RunReportJson::Read("{}"), RunReport{});
  // Null stands for a missing value with texts, arrays and the nested Build. It does not with
  // numbers: a null Seed is refused in the next test.
  EXPECT_EQ(RunReportJson::Read(R"({"RunId":null,"Players":null,"Checkpoints":null})"),
            RunReport{});

  RunReport expected;
  expected.Seed = 5;
  expected.Players.resize(1);
  expected.Players[0].Kills = 3;
  // Unknown keys are skipped with whatever they hold, so the nested array and object must not
  // disturb the fields after them.
  EXPECT_EQ(RunReportJson::Read(R"({"Seed":5,"Unknown":[1,{}],"Players":[{"Kills":3,"Build":null,)"
                                R"("Name":null,"Sources":null}]})"),
            expected);

  // The schema is read as it stands; each reader refuses a foreign one itself.
  EXPECT_EQ(RunReportJson::Read(R"({"Schema":2})").Schema, 2);
}

TEST(RunReportJson, MalformedTextOrAWrongTypeThrowsNamingTheField) {
  const std::string notJson = "Run report JSON: the text is not valid JSON.";
  // The limits of a signed 32-bit integer. Two cases step one past each end, and 4294967296 is
  // 2^32, which would pass as 0 if it were narrowed before the check.
  const std::string whole = "a whole number from -2147483648 to 2147483647.";
  // Messages carry the path from the root, with list indexes from 0: a text as the third Kit entry
  // of the first player fails at Players[0].Build.Kit[2]. Wrong types are not converted, so "1" is
  // no number and 1 is no boolean.
  const struct {
    const char* Text;
    std::string Message;
  } cases[] = {
      {"", notJson},
      {"{", notJson},
      {R"({"Seed":1,})", notJson},
      {"{} {}", notJson},
      {"[]", "Run report JSON: the report must be an object."},
      {"null", "Run report JSON: the report must be an object."},
      {R"({"Schema":"1"})", "Run report JSON: Schema must be " + whole},
      {R"({"Seed":2147483648})", "Run report JSON: Seed must be " + whole},
      {R"({"Seed":-2147483649})", "Run report JSON: Seed must be " + whole},
      {R"({"Seed":1.5})", "Run report JSON: Seed must be " + whole},
      {R"({"Seed":null})", "Run report JSON: Seed must be " + whole},
      {R"({"RunId":7})", "Run report JSON: RunId must be a text."},
      {R"({"Complete":1})", "Run report JSON: Complete must be true or false."},
      {R"({"Players":{}})", "Run report JSON: Players must be an array."},
      {R"({"Players":[null]})", "Run report JSON: Players[0] must be an object."},
      {R"({"Players":[{},{"Damage":"12"}]})",
       "Run report JSON: Players[1].Damage must be a number within the "
       "range of a 32-bit float."},
      {R"({"Players":[{"DamageTaken":1e39}]})",
       "Run report JSON: Players[0].DamageTaken must be a number within "
       "the range of a 32-bit float."},
      {R"({"Players":[{"StatusSeconds":[0,true]}]})",
       "Run report JSON: Players[0].StatusSeconds[1] must be a "
       "number within the range of a 32-bit float."},
      {R"({"Players":[{"Build":[]}]})", "Run report JSON: Players[0].Build must be an object."},
      {R"({"Players":[{"Build":{"Kit":[1,2,"3"]}}]})",
       "Run report JSON: Players[0].Build.Kit[2] must be " + whole},
      {R"({"Players":[{"Sources":[{"Spread":0}]}]})",
       "Run report JSON: Players[0].Sources[0].Spread must be true "
       "or false."},
      {R"({"Checkpoints":[{"Players":[{"Build":{"LearnedNodes":[4294967296]}}]}]})",
       "Run report JSON: Checkpoints[0].Players[0].Build.LearnedNodes[0] must be " + whole},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_THAT([&] { RunReportJson::Read(c.Text); }, ThrowsSim<FormatException>(c.Message));
  }
}

}  // namespace
