/*
 * Packs a run report into a compact JSON text and unpacks it again. Serialize checks the limits,
 * writes short keys and flat number lists, and keeps each distinct build once in a table that
 * players refer to by index, so the table can only be written after all players. Deserialize
 * checks the size, parses, and picks by the q key between the raw form and Reader, which reads the
 * builds first because the players need them. Broken limits and shapes throw
 * RunArchiveRejectedException, while text that isn't JSON and a few bad build fields throw
 * FormatException.
 */
#include "net/recording/RunReportWire.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <vector>

#include "net/recording/FormatException.h"
#include "net/recording/RunArchiveRejectedException.h"
#include "net/recording/RunReportJson.h"
#include "sim/core/catalogs/UltimateCatalog.h"

namespace net::RunReportWire {

namespace {

using platform::Json;

constexpr std::size_t MaximumPlayers = 5;
constexpr std::size_t MaximumSources = 512;
constexpr std::size_t MaximumStatuses = 64;
constexpr std::size_t MaximumBuilds = 10005;
constexpr std::size_t MaximumBuildArray = 32;
constexpr std::size_t MaximumLearnedNodes = 512;
constexpr std::int32_t MaximumBuildValue = 100'000;
constexpr std::size_t MaximumRunId = 96;
constexpr std::size_t MaximumText = 40;

void Require(bool valid, const char* message) {
  if (!valid) throw RunArchiveRejectedException(message);
}

constexpr const char* BadEndedUtc = "Invalid run finish time; expected a UTC ISO 8601 timestamp.";

void CheckEndedUtc(std::string_view value) { Require(ValidEndedUtc(value), BadEndedUtc); }

bool CheckArray(const std::vector<std::int32_t>& values, std::size_t max) {
  return values.size() <= max;
}

// Runs on both sides: Writer calls it for each distinct build before storing it, Reader for every
// build in the table, used or not. Lengths are checked before values, so an overlong list is
// refused without looking through it.
void CheckBuild(const RunReportBuild& build) {
  Require(CheckArray(build.Abilities, MaximumBuildArray) &&
              CheckArray(build.Equipment, MaximumBuildArray) &&
              CheckArray(build.Tiers, MaximumBuildArray) &&
              CheckArray(build.FacetNodes, MaximumBuildArray) &&
              CheckArray(build.Kit, MaximumBuildArray) &&
              CheckArray(build.LearnedNodes, MaximumLearnedNodes),
          "Invalid compact build dimensions.");
  for (const auto* values : {&build.Abilities, &build.LearnedNodes, &build.Equipment, &build.Tiers,
                             &build.FacetNodes, &build.Kit})
    for (const std::int32_t value : *values)
      Require(value >= 0 && value <= MaximumBuildValue, "Invalid compact build value.");
  if (build.UltimateFacet < 0 || build.UltimateFacet > 2)
    throw FormatException("Invalid ultimate facet.");
  if (build.TreeRevision != 0 && build.TreeRevision != RunReportBuild::CurrentTreeRevision)
    throw FormatException("Invalid tree revision.");
  // Zero is accepted without asking the catalog; any other value has to be an ultimate there.
  if (build.Ultimate != 0 && !sim::UltimateCatalog::IsUltimate(sim::AbilityId{build.Ultimate}))
    throw FormatException("Invalid ultimate.");
}

// ---- writing ----

class Writer {
 public:
  Json Players(const std::vector<RunReportPlayer>& players) {
    Require(players.size() <= MaximumPlayers, "Invalid report party.");
    Json list = Json::array();
    for (const RunReportPlayer& player : players) list.push_back(Player(player));
    return list;
  }

  // Moves the table out, so it has to be called once, after the last Players call; an index given
  // out later would not match the table already taken.
  Json Builds() { return std::move(_builds); }

 private:
  Json Player(const RunReportPlayer& player) {
    Require(
        player.Sources.size() <= MaximumSources && player.StatusSeconds.size() <= MaximumStatuses,
        "Invalid report player data.");
    // The raw JSON text writes every field in a fixed order, so equal texts mean equal builds and
    // the text can serve as the key.
    const std::string identity =
        platform::WriteJson(RunReportJson::ToJson(player.Build), platform::JsonStyle::Compact);
    auto found = _index.find(identity);
    if (found == _index.end()) {
      CheckBuild(player.Build);
      // The index is taken before the push, so it is the position the build is about to get:
      // builds A, B, A give 0, 1, 0 and a table of two.
      found = _index.emplace(identity, _builds.size()).first;
      _builds.push_back(Build(player.Build));
    }
    Json sources = Json::array();
    // Six numbers per source with no nesting, in the order Reader::Player takes them apart; a
    // change here needs the same change there.
    for (const RunReportSource& source : player.Sources) {
      Require(std::isfinite(source.Amount), "Invalid report damage source.");
      sources.push_back(source.Section);
      sources.push_back(source.Ability);
      sources.push_back(source.Element);
      sources.push_back(source.Reaction);
      sources.push_back(source.Spread ? 1 : 0);
      sources.push_back(RunReportJson::FloatJson(source.Amount));
    }
    Json statuses = Json::array();
    for (const float seconds : player.StatusSeconds)
      statuses.push_back(RunReportJson::FloatJson(seconds));
    Json out = Json::object();
    out["i"] = player.PlayerId;
    out["c"] = player.Class;
    out["l"] = player.Level;
    out["k"] = player.Kills;
    out["r"] = player.Revives;
    out["b"] = found->second;
    out["n"] = player.Name;
    out["d"] = RunReportJson::FloatJson(player.Damage);
    out["t"] = RunReportJson::FloatJson(player.DamageTaken);
    out["s"] = std::move(sources);
    out["u"] = std::move(statuses);
    return out;
  }

  // The keys must match those in Reader::Build. CheckBuild has to run first, as nothing is checked
  // here.
  static Json Build(const RunReportBuild& build) {
    Json out = Json::object();
    out["a"] = build.Abilities;
    out["n"] = build.LearnedNodes;
    out["e"] = build.Equipment;
    out["t"] = build.Tiers;
    out["f"] = build.FacetNodes;
    out["k"] = build.Kit;
    out["u"] = build.UltimateFacet;
    out["ul"] = build.Ultimate;
    out["r"] = build.TreeRevision;
    return out;
  }

  std::map<std::string, std::size_t> _index;  // a build's raw JSON text to its index
  Json _builds = Json::array();
};

// ---- reading ----

// A JSON number that is a whole number from min to max, written as an
// integer or as a number without a fraction.
std::optional<std::int64_t> Integer(const Json& value, std::int64_t min, std::int64_t max) {
  // Json keeps signed and unsigned integers apart but counts both as integers, so a value stored
  // as signed, such as -5, is handled here and an unsigned one below.
  if (value.is_number_integer() && !value.is_number_unsigned()) {
    const auto number = value.get<std::int64_t>();
    if (number >= min && number <= max) return number;
    return std::nullopt;
  }
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    // A negative max is ruled out first, because the cast would turn it into a huge unsigned
    // limit. A number that is at most max fits an int64, so casting it back can't change it.
    if (max >= 0 && number <= static_cast<std::uint64_t>(max) &&
        static_cast<std::int64_t>(number) >= min)
      return static_cast<std::int64_t>(number);
    return std::nullopt;
  }
  if (!value.is_number_float()) return std::nullopt;
  const double number = value.get<double>();
  // 5.0 passes as 5 and 5.5 is refused. The range is tested before the final cast, since casting a
  // double that doesn't fit is undefined.
  if (!std::isfinite(number) || number != std::floor(number)) return std::nullopt;
  if (number < static_cast<double>(min) || number > static_cast<double>(max)) return std::nullopt;
  return static_cast<std::int64_t>(number);
}

constexpr std::int64_t Int32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t Int32Max = std::numeric_limits<std::int32_t>::max();

// The text's length in UTF-16 units, as a character limit counts it.
std::size_t Characters(const std::string& text) {
  std::size_t count = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Counts the first byte of each UTF-8 character and skips continuation bytes. A four-byte
    // character counts once more below, as it takes two UTF-16 units: an accented e counts 1, a
    // four-byte emoji 2.
    if ((byte & 0xC0) != 0x80) ++count;
    if (byte >= 0xF0) ++count;
  }
  return count;
}

const Json* Find(const Json& object, const char* key) {
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

// The output is already overwritten when the text turns out too long, so a caller must not use it
// after false.
bool Text(const Json& object, const char* key, std::size_t max, std::string& into) {
  const Json* value = Find(object, key);
  if (value == nullptr || !value->is_string()) return false;
  into = value->get<std::string>();
  return Characters(into) <= max;
}

// A missing key, a wrong type and a number outside int32 all give false and leave the output as it
// was.
bool Int32(const Json& object, const char* key, std::int32_t& into) {
  const Json* value = Find(object, key);
  if (value == nullptr) return false;
  const auto number = Integer(*value, Int32Min, Int32Max);
  if (!number) return false;
  into = static_cast<std::int32_t>(*number);
  return true;
}

class Reader {
 public:
  // Works for one document only: _builds is never cleared, so a second call would put its builds
  // behind the old ones and the indices would no longer match.
  RunReport Report(const Json& document) {
    const Json* ended = Find(document, "z");
    std::string endedUtc;
    // A missing z and a null both read as an empty time, which is valid, as a run still in
    // progress has none.
    if (ended != nullptr && !ended->is_null()) {
      Require(ended->is_string(), BadEndedUtc);
      endedUtc = ended->get<std::string>();
    }
    CheckEndedUtc(endedUtc);

    const Json* meta = Find(document, "m");
    std::int64_t m[11]{};
    Require(meta != nullptr && meta->is_array() && meta->size() == 11,
            "Invalid compact run metadata.");
    for (std::size_t i = 0; i < 11; ++i) {
      // The first nine are int32 values and the last two are flags of 0 or 1, so the casts below
      // lose nothing. The order is the one Serialize writes.
      const auto number = Integer((*meta)[i], i >= 9 ? 0 : Int32Min, i >= 9 ? 1 : Int32Max);
      Require(number.has_value(), "Invalid compact run metadata.");
      m[i] = *number;
    }

    RunReport report;
    report.EndedUtc = std::move(endedUtc);
    Require(Text(document, "i", MaximumRunId, report.RunId) &&
                Text(document, "v", MaximumText, report.Version) &&
                Text(document, "o", MaximumText, report.Outcome),
            "Invalid compact run identity.");

    const Json* builds = Find(document, "b");
    const Json* checkpoints = Find(document, "c");
    Require(builds != nullptr && builds->is_array() && builds->size() <= MaximumBuilds &&
                checkpoints != nullptr && checkpoints->is_array() &&
                checkpoints->size() <= MaximumCheckpoints,
            "Invalid compact report dimensions.");
    _builds.reserve(builds->size());
    for (const Json& build : *builds) _builds.push_back(Build(build));

    // Counts the size the report grows to once builds are copied back into every player. A short
    // text can name one large build many times, so the limit on the input alone wouldn't bound the
    // result.
    _budget = 1024;
    report.Schema = RunReport::CurrentSchema;
    report.Seed = static_cast<std::int32_t>(m[0]);
    report.StartTick = static_cast<std::int32_t>(m[1]);
    report.EndTick = static_cast<std::int32_t>(m[2]);
    report.CoverageStartTick = static_cast<std::int32_t>(m[3]);
    report.Floor = static_cast<std::int32_t>(m[4]);
    report.Room = static_cast<std::int32_t>(m[5]);
    report.ClearedFloor = static_cast<std::int32_t>(m[6]);
    report.ClearedRoom = static_cast<std::int32_t>(m[7]);
    report.PartySize = static_cast<std::int32_t>(m[8]);
    report.Complete = m[9] == 1;
    report.RankedEligible = m[10] == 1;
    report.Players = Players(Find(document, "p"));

    report.Checkpoints.reserve(checkpoints->size());
    for (const Json& value : *checkpoints) {
      RunReportCheckpoint checkpoint;
      const Json* cleared = value.is_object() ? Find(value, "c") : nullptr;
      // The flag is tested before the numbers, so that value is known to be an object by the time
      // Int32 looks up keys in it.
      Require(cleared != nullptr && Integer(*cleared, 0, 1).has_value(),
              "Invalid compact checkpoint.");
      Require(Int32(value, "f", checkpoint.Floor) && Int32(value, "r", checkpoint.Room) &&
                  Int32(value, "t", checkpoint.Tick),
              "Invalid compact checkpoint.");
      Spend(128);
      checkpoint.Cleared = *Integer(*cleared, 0, 1) == 1;
      checkpoint.Players = Players(Find(value, "p"));
      report.Checkpoints.push_back(std::move(checkpoint));
    }
    return report;
  }

 private:
  // A wrong shape returns false, but a bad element only clears inRange and leaves a 0 in its
  // place. Build can then report a wrong size in any list ahead of a wrong value; the 0 never gets
  // out, as Build throws on the flag.
  static bool Values(const Json* value, std::size_t max, std::vector<std::int32_t>& into,
                     bool& inRange) {
    if (value == nullptr || !value->is_array() || value->size() > max) return false;
    into.reserve(value->size());
    for (const Json& element : *value) {
      const auto number = Integer(element, 0, MaximumBuildValue);
      if (!number) inRange = false;
      into.push_back(number ? static_cast<std::int32_t>(*number) : 0);
    }
    return true;
  }

  static RunReportBuild Build(const Json& value) {
    Require(value.is_object(), "Invalid compact build.");
    RunReportBuild build;
    bool inRange = true;
    // The kit alone may be missing or null and then keeps its default; the other five lists are
    // required.
    const Json* kit = Find(value, "k");
    const bool sized =
        Values(Find(value, "a"), MaximumBuildArray, build.Abilities, inRange) &&
        Values(Find(value, "n"), MaximumLearnedNodes, build.LearnedNodes, inRange) &&
        Values(Find(value, "e"), MaximumBuildArray, build.Equipment, inRange) &&
        Values(Find(value, "t"), MaximumBuildArray, build.Tiers, inRange) &&
        Values(Find(value, "f"), MaximumBuildArray, build.FacetNodes, inRange) &&
        (kit == nullptr || kit->is_null() || Values(kit, MaximumBuildArray, build.Kit, inRange));
    Require(sized, "Invalid compact build dimensions.");
    Require(inRange, "Invalid compact build value.");
    Require(Int32(value, "u", build.UltimateFacet) && Int32(value, "ul", build.Ultimate) &&
                Int32(value, "r", build.TreeRevision),
            "Invalid compact build.");
    CheckBuild(build);
    return build;
  }

  std::vector<RunReportPlayer> Players(const Json* list) {
    Require(list != nullptr && list->is_array() && list->size() <= MaximumPlayers,
            "Invalid compact party.");
    std::vector<RunReportPlayer> players;
    players.reserve(list->size());
    for (const Json& value : *list) players.push_back(Player(value));
    return players;
  }

  static bool Number(const Json& value, double& into) {
    if (!value.is_number()) return false;
    into = value.get<double>();
    return true;
  }

  RunReportPlayer Player(const Json& value) {
    constexpr const char* bad = "Invalid compact player or build index.";
    Require(value.is_object(), bad);
    RunReportPlayer player;
    std::int32_t build = -1;
    // The index starts at -1 and is tested for its sign before the cast, which would turn a
    // negative one into a huge one. With two builds in the table, 0 and 1 pass.
    Require(
        Int32(value, "b", build) && build >= 0 && static_cast<std::size_t>(build) < _builds.size(),
        bad);
    Require(Text(value, "n", MaximumText, player.Name), bad);
    const Json* sources = Find(value, "s");
    // The count has to be a multiple of 6, or the loop below would read past the end on the last
    // source: 13 numbers would make it reach for index 17.
    Require(sources != nullptr && sources->is_array() && sources->size() <= MaximumSources * 6 &&
                sources->size() % 6 == 0,
            bad);
    const Json* statuses = Find(value, "u");
    Require(statuses != nullptr && statuses->is_array() && statuses->size() <= MaximumStatuses,
            bad);
    double damage = 0;
    double taken = 0;
    const Json* d = Find(value, "d");
    const Json* t = Find(value, "t");
    Require(d != nullptr && t != nullptr && Number(*d, damage) && Number(*t, taken), bad);
    player.Damage = static_cast<float>(damage);
    player.DamageTaken = static_cast<float>(taken);
    // Tested after narrowing, because a number such as 1e39 is finite as a double but beyond what
    // a float holds.
    Require(std::isfinite(player.Damage) && std::isfinite(player.DamageTaken), bad);
    Require(Int32(value, "i", player.PlayerId) && Int32(value, "c", player.Class) &&
                Int32(value, "l", player.Level) && Int32(value, "k", player.Kills) &&
                Int32(value, "r", player.Revives),
            bad);

    player.StatusSeconds.reserve(statuses->size());
    for (const Json& status : *statuses) {
      double seconds = 0;
      Require(Number(status, seconds), bad);
      const auto narrow = static_cast<float>(seconds);
      Require(std::isfinite(narrow) && narrow >= 0, "Invalid compact status duration.");
      player.StatusSeconds.push_back(narrow);
    }

    player.Sources.reserve(sources->size() / 6);
    for (std::size_t i = 0; i < sources->size(); i += 6) {
      constexpr const char* badSource = "Invalid compact damage source.";
      const auto section = Integer((*sources)[i], 0, 2);
      const auto ability = Integer((*sources)[i + 1], 0, 10'000);
      const auto element = Integer((*sources)[i + 2], 0, 100);
      const auto reaction = Integer((*sources)[i + 3], 0, 100);
      const auto spread = Integer((*sources)[i + 4], 0, 1);
      double amount = 0;
      // The amount is tested as a double; up to 1e12 it fits a float, so narrowing it can't give
      // infinity.
      Require(section && ability && element && reaction && spread &&
                  Number((*sources)[i + 5], amount) && std::isfinite(amount) && amount >= 0 &&
                  amount <= 1e12,
              badSource);
      RunReportSource source;
      source.Section = static_cast<std::int32_t>(*section);
      source.Ability = static_cast<std::int32_t>(*ability);
      source.Element = static_cast<std::int32_t>(*element);
      source.Reaction = static_cast<std::int32_t>(*reaction);
      source.Spread = *spread == 1;
      source.Amount = static_cast<float>(amount);
      player.Sources.push_back(source);
    }
    player.Build = _builds[static_cast<std::size_t>(build)];
    // Measured on the raw JSON text of the player with its build copied in, plus 16: a text of 500
    // bytes spends 516.
    Spend(platform::WriteJson(RunReportJson::ToJson(player), platform::JsonStyle::Compact).size() +
          16);
    return player;
  }

  void Spend(std::size_t bytes) {
    // Adds before testing and throws at the first player or checkpoint that passes the limit, so
    // the rest isn't expanded.
    _budget += bytes;
    Require(_budget <= MaximumExpandedBytes, "Expanded report exceeds the archive size limit.");
  }

  std::vector<RunReportBuild> _builds;
  std::uint64_t _budget = 0;
};

RunReport Raw(const Json& document) {
  RunReport report = RunReportJson::FromJson(document);
  Require(report.Schema == RunReport::CurrentSchema && !report.RunId.empty() &&
              report.Players.size() <= MaximumPlayers &&
              report.Checkpoints.size() <= MaximumCheckpoints,
          "Unsupported raw report.");
  CheckEndedUtc(report.EndedUtc);
  return report;
}

// The caller has to make sure that the digits asked for lie within the text. The output is left
// partly filled on false. The longest use here is 7 digits, which fits an int.
bool Digits(std::string_view text, std::size_t at, std::size_t count, int& into) {
  into = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    into = into * 10 + (text[i] - '0');
  }
  return true;
}

}  // namespace

bool ValidEndedUtc(std::string_view value) {
  if (value.empty()) return true;
  // yyyy-MM-ddTHH:mm:ss, then an optional fraction of 1 to 7 digits, then Z.
  if (value.size() < 20 || value.size() > 28 || value.size() == 21 || value.back() != 'Z')
    return false;
  // The length test comes first so that these fixed positions exist. Without a fraction the text
  // has 20 characters; 21 would be a point with no digits, and 28 has 7 digits.
  if (value[4] != '-' || value[7] != '-' || value[10] != 'T' || value[13] != ':' ||
      value[16] != ':')
    return false;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, fraction = 0;
  if (!Digits(value, 0, 4, year) || !Digits(value, 5, 2, month) || !Digits(value, 8, 2, day) ||
      !Digits(value, 11, 2, hour) || !Digits(value, 14, 2, minute) || !Digits(value, 17, 2, second))
    return false;
  if (value.size() > 20 && (value[19] != '.' || !Digits(value, 20, value.size() - 21, fraction)))
    return false;
  if (year < 1 || month < 1 || month > 12 || hour > 23 || minute > 59 || second > 59) return false;
  static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 1900 is no leap year, while 2000 and 2024 are, so 2024-02-29 passes and 1900-02-29 doesn't.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const int inMonth = days[month - 1] + (month == 2 && leap ? 1 : 0);
  return day >= 1 && day <= inMonth;
}

std::string Serialize(const RunReport& report) {
  Require(report.Schema == RunReport::CurrentSchema, "Unsupported run report format.");
  CheckEndedUtc(report.EndedUtc);
  // Limits the raw text rather than the compact one, since Deserialize holds the expanded report
  // to the same limit.
  Require(RunReportJson::Write(report).size() <= MaximumExpandedBytes,
          "This report exceeds the expanded archive size limit; it remains saved locally.");
  Require(report.Checkpoints.size() <= MaximumCheckpoints, "Too many report checkpoints.");
  Json out = Json::object();
  out["q"] = 1;
  out["s"] = report.Schema;
  out["i"] = report.RunId;
  out["v"] = report.Version;
  out["o"] = report.Outcome;
  out["z"] = report.EndedUtc;
  // Reader::Report takes these by position and expects exactly 11, so adding, removing or moving
  // one needs the same change there.
  out["m"] =
      Json::array({report.Seed, report.StartTick, report.EndTick, report.CoverageStartTick,
                   report.Floor, report.Room, report.ClearedFloor, report.ClearedRoom,
                   report.PartySize, report.Complete ? 1 : 0, report.RankedEligible ? 1 : 0});
  // One Writer serves the final party and all checkpoints, so a build that stays the same from
  // room to room is stored once.
  Writer writer;
  out["p"] = writer.Players(report.Players);
  Json checkpoints = Json::array();
  for (const RunReportCheckpoint& checkpoint : report.Checkpoints) {
    Json one = Json::object();
    one["f"] = checkpoint.Floor;
    one["r"] = checkpoint.Room;
    one["t"] = checkpoint.Tick;
    one["c"] = checkpoint.Cleared ? 1 : 0;
    one["p"] = writer.Players(checkpoint.Players);
    checkpoints.push_back(std::move(one));
  }
  out["c"] = std::move(checkpoints);
  out["b"] = writer.Builds();
  return platform::WriteJson(out, platform::JsonStyle::Compact);
}

RunReport Deserialize(std::string_view json) {
  Require(!json.empty() && json.size() <= MaximumExpandedBytes,
          "Archived report is too large or empty.");
  const std::optional<Json> parsed = platform::ParseJson(json);
  if (!parsed) throw FormatException("The report is not valid JSON.");
  const Json& document = *parsed;
  Require(document.is_object(), "Invalid compact report.");
  const Json* q = Find(document, "q");
  const Json* s = Find(document, "s");
  // A missing or null q means the raw form. A q of 2, or one that is a text, gives no version,
  // which equals neither 0 nor 1 and is refused below.
  const std::optional<std::int64_t> version =
      q == nullptr || q->is_null() ? std::optional<std::int64_t>(0) : Integer(*q, 0, 1);
  if (version == 0) return Raw(document);
  Require(version == 1 && s != nullptr && Integer(*s, 1, 1).has_value(),
          "Unsupported compact report version.");
  return Reader().Report(document);
}

}  // namespace net::RunReportWire
