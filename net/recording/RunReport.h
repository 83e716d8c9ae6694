#pragma once
// The end-of-run report of one expedition and its parts. Plain values: a copy
// owns all of its arrays and records, so every reader's copy is its own.
// Content ids (abilities, classes, elements, reactions, statuses, relics,
// facets) are stored as their plain integer values, never as enumerations,
// so a report written by one build reads the same in another.
//
// Each record lists its fields once, in Visit, in the order of the raw report
// JSON; the JSON writer and reader and the test printers walk that list. The
// size checks beside the lists fail when a field is added but not listed.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sim {
class RunPlayer;
}

namespace net {

// The sizes below are libstdc++'s on 64-bit targets; elsewhere the check is skipped.
#if defined(__GLIBCXX__) && __SIZEOF_POINTER__ == 8
#define VELMORA_REPORT_SIZE_CHECK(type, bytes) \
  static_assert(sizeof(type) == (bytes),       \
                #type " gained a field: add it to Visit, then fix the size")
#else
#define VELMORA_REPORT_SIZE_CHECK(type, bytes) static_assert(true)
#endif

// A player's final build.
struct RunReportBuild {
  // Integers per kit group: ability, first facet, its tier, second facet, its tier.
  static constexpr int KitStride = 5;
  // The skill-tree revision the builds captured here refer to.
  static constexpr std::int32_t CurrentTreeRevision = 2;

  std::vector<std::int32_t> Abilities;     // AbilityId per skill slot, 0 empty
  std::vector<std::int32_t> LearnedNodes;  // skill-tree node ids, in learning order
  std::vector<std::int32_t> Equipment;     // RelicId per equipment slot, 0 empty
  std::vector<std::int32_t> Tiers;         // tier of the relic in the same slot
  std::vector<std::int32_t> FacetNodes;    // carried through as read
  std::int32_t TreeRevision = 0;           // 0 (an older tree) or 2
  std::int32_t UltimateFacet = 0;          // 0 none, 1 or 2
  std::int32_t Ultimate = 0;               // AbilityId, 0 none
  std::vector<std::int32_t> Kit;           // KitStride integers per kit position held

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor&& field) {
    field("Abilities", self.Abilities);
    field("LearnedNodes", self.LearnedNodes);
    field("Equipment", self.Equipment);
    field("Tiers", self.Tiers);
    field("FacetNodes", self.FacetNodes);
    field("TreeRevision", self.TreeRevision);
    field("UltimateFacet", self.UltimateFacet);
    field("Ultimate", self.Ultimate);
    field("Kit", self.Kit);
  }

  friend bool operator==(const RunReportBuild&, const RunReportBuild&) = default;

  bool HasCurrentTree() const noexcept { return TreeRevision == CurrentTreeRevision; }
  // The learned nodes when they refer to the current tree, else none: node ids
  // of another revision mean other nodes.
  std::vector<std::int32_t> CurrentLearnedNodes() const;
  // (FacetId, tier) pairs of every kit group of the ability, in order; only
  // whole groups are read. Empty for ability 0.
  std::vector<std::pair<std::int32_t, std::int32_t>> KitFacets(std::int32_t ability) const;

  // The kit of a run member: a group per kit position 0 to 3 that holds an
  // ability, with the tier of each facet slot that holds a facet, else 0.
  static std::vector<std::int32_t> KitOf(const sim::RunPlayer& member);
  // The same written over `kit`, its room kept.
  static void KitOf(const sim::RunPlayer& member, std::vector<std::int32_t>& kit);
};
VELMORA_REPORT_SIZE_CHECK(RunReportBuild, 160);

// One line of a player's damage split.
struct RunReportSource {
  // 0 direct damage of a skill, 1 reaction damage, 2 status damage.
  std::int32_t Section = 0;
  std::int32_t Ability = 0;   // AbilityId, 0 none
  std::int32_t Element = 0;   // Element: 0 Fire, 1 Frost, 2 Storm, 3 None
  std::int32_t Reaction = 0;  // ReactedState, 0 none
  bool Spread = false;        // status damage a shock spread dealt
  float Amount = 0;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor&& field) {
    field("Section", self.Section);
    field("Ability", self.Ability);
    field("Element", self.Element);
    field("Reaction", self.Reaction);
    field("Spread", self.Spread);
    field("Amount", self.Amount);
  }

  friend bool operator==(const RunReportSource&, const RunReportSource&) = default;
};
VELMORA_REPORT_SIZE_CHECK(RunReportSource, 24);

struct RunReportPlayer {
  // One StatusSeconds entry per StatusKind value.
  static constexpr int StatusKinds = 10;

  std::int32_t PlayerId = 0;  // 1 to 4; 0 collects damage nobody could be credited with
  std::string Name;
  std::int32_t Class = 0;  // ClassId
  std::int32_t Level = 0;
  float Damage = 0;
  float DamageTaken = 0;
  std::int32_t Kills = 0;
  std::int32_t Revives = 0;  // revives this player performed on others
  RunReportBuild Build;
  std::vector<RunReportSource> Sources;
  // Indexed by StatusKind: seconds of enemy status uptime credited to the
  // player, per enemy. Index 0 (None) stays 0.
  std::vector<float> StatusSeconds;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor&& field) {
    field("PlayerId", self.PlayerId);
    field("Name", self.Name);
    field("Class", self.Class);
    field("Level", self.Level);
    field("Damage", self.Damage);
    field("DamageTaken", self.DamageTaken);
    field("Kills", self.Kills);
    field("Revives", self.Revives);
    field("Build", self.Build);
    field("Sources", self.Sources);
    field("StatusSeconds", self.StatusSeconds);
  }

  friend bool operator==(const RunReportPlayer&, const RunReportPlayer&) = default;
};
VELMORA_REPORT_SIZE_CHECK(RunReportPlayer, 272);

// The party at the end of one room.
struct RunReportCheckpoint {
  std::int32_t Floor = 0;
  std::int32_t Room = 0;
  std::int32_t Tick = 0;
  bool Cleared = false;
  std::vector<RunReportPlayer> Players;  // by PlayerId, as of Tick

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor&& field) {
    field("Floor", self.Floor);
    field("Room", self.Room);
    field("Tick", self.Tick);
    field("Cleared", self.Cleared);
    field("Players", self.Players);
  }

  friend bool operator==(const RunReportCheckpoint&, const RunReportCheckpoint&) = default;
};
VELMORA_REPORT_SIZE_CHECK(RunReportCheckpoint, 40);

struct RunReport {
  static constexpr std::int32_t CurrentSchema = 1;

  std::int32_t Schema = CurrentSchema;  // readers refuse any other value
  std::string RunId;                    // 32 lower-case hex digits; names the recording too
  std::string Version;                  // the recording build's version text
  std::string Outcome;                  // "In progress", then "Defeat" or "Abandoned"
  std::string EndedUtc;                 // empty until the run is over
  std::int32_t Seed = 0;
  std::int32_t StartTick = 0;
  std::int32_t EndTick = 0;
  std::int32_t CoverageStartTick = 0;  // the recorder saw nothing before it
  std::int32_t Floor = 0;
  std::int32_t Room = 0;
  std::int32_t ClearedFloor = 0;  // 0 when no room was cleared
  std::int32_t ClearedRoom = 0;
  std::int32_t PartySize = 0;
  bool Complete = false;        // seen from the run's first tick
  bool RankedEligible = false;  // set by whoever takes the final report, never by the recorder
  std::vector<RunReportPlayer> Players;          // by PlayerId
  std::vector<RunReportCheckpoint> Checkpoints;  // one per room, in the order played

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor&& field) {
    field("Schema", self.Schema);
    field("RunId", self.RunId);
    field("Version", self.Version);
    field("Outcome", self.Outcome);
    field("EndedUtc", self.EndedUtc);
    field("Seed", self.Seed);
    field("StartTick", self.StartTick);
    field("EndTick", self.EndTick);
    field("CoverageStartTick", self.CoverageStartTick);
    field("Floor", self.Floor);
    field("Room", self.Room);
    field("ClearedFloor", self.ClearedFloor);
    field("ClearedRoom", self.ClearedRoom);
    field("PartySize", self.PartySize);
    field("Complete", self.Complete);
    field("RankedEligible", self.RankedEligible);
    field("Players", self.Players);
    field("Checkpoints", self.Checkpoints);
  }

  friend bool operator==(const RunReport&, const RunReport&) = default;

  // True for an empty version, and for one whose first three parts (split at
  // '.', '-' and '+'; a missing part counts 0) are below major.minor.patch
  // or are not plain decimal numbers.
  static bool VersionBelow(std::string_view version, std::int32_t major, std::int32_t minor,
                           std::int32_t patch);
  // The ultimate a build used: 0 without a build; the build's own when it has
  // a kit or the report is from 0.28.0 on; else, as reports before 0.28.0
  // kept it, the ultimate of the player's class. A null report counts as
  // older. Throws ArgumentException ("id") for an unknown class.
  static std::int32_t UltimateOf(const RunReport* report, const RunReportPlayer& player,
                                 const RunReportBuild* build);
};
VELMORA_REPORT_SIZE_CHECK(RunReport, 224);

#undef VELMORA_REPORT_SIZE_CHECK

// One player's line of the co-op summary screen, made from a report.
struct RunSummary {
  std::string Where;                    // "Floor 3 · Room 5 · 14:32 survived"
  std::string Name;                     // may be empty
  std::string BuildLine;                // "Pyromancer · Level 9"
  std::vector<std::int32_t> Keystones;  // learned keystone node ids
  std::vector<std::pair<std::int32_t, std::int32_t>> Equipment;  // (relic, tier)
  std::int32_t Kills = 0;
  std::int32_t Elites = 0;
  std::string DamageText;  // "32.4k"
  std::int32_t Gold = 0;
  std::int32_t Reactions = 0;
  std::vector<std::pair<std::int32_t, std::int32_t>> ReactionCounts;  // (reaction, count)

  friend bool operator==(const RunSummary&, const RunSummary&) = default;
};

}  // namespace net
