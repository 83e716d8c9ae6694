/*
 * Reads stored reports in ways that depend on the build that wrote them, and flattens a run
 * member's kit into integers. KitOf writes the groups that KitFacets walks, so both must keep the
 * same order and stride. UltimateOf leans on VersionBelow to pick out the older reports.
 */
#include "net/recording/RunReport.h"

#include <array>
#include <charconv>
#include <system_error>

#include "sim/core/RunState.h"
#include "sim/core/catalogs/ClassCatalog.h"
#include "sim/core/ids/AbilityId.h"
#include "sim/core/ids/ClassId.h"
#include "sim/core/stats/KitsQueries.h"
#include "sim/runs/progression/Kits.h"

namespace net {

namespace {

// Digits only, and within an int: no sign, no spaces, no grouping.
bool PlainNumber(std::string_view text, std::int32_t& value) {
  // from_chars alone would accept a leading minus, hence the digit check. What is left for it to
  // refuse is overflow, such as "2147483648".
  if (text.empty()) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc{} && end == text.data() + text.size();
}

}  // namespace

// The first part that differs decides, and later parts are then not read. Against 0.28.0, "0.9" is
// below since 9 < 28, "0.28" is equal with its missing patch as 0, and "0.28.0-beta" is not below
// because the suffix is a fourth part. "0.28." is below: its third part is present but empty.
bool RunReport::VersionBelow(std::string_view version, std::int32_t major, std::int32_t minor,
                             std::int32_t patch) {
  if (version.empty()) return true;
  const std::array<std::int32_t, 3> wanted{major, minor, patch};
  std::size_t start = 0;
  bool more = true;
  for (const std::int32_t want : wanted) {
    std::int32_t value = 0;
    if (more) {
      const std::size_t end = version.find_first_of(".-+", start);
      const std::string_view part = version.substr(
          start, end == std::string_view::npos ? std::string_view::npos : end - start);
      if (!PlainNumber(part, value)) return true;
      more = end != std::string_view::npos;
      // Without a further separator this wraps to 0, but more is then false and start is not used
      // again.
      start = end + 1;
    }
    if (value != want) return value < want;
  }
  return false;
}

std::int32_t RunReport::UltimateOf(const RunReport* report, const RunReportPlayer& player,
                                   const RunReportBuild* build) {
  if (build == nullptr) return 0;
  // A kit settles it before the version is looked at, so even a null report gives the build's own
  // value here.
  if (!build->Kit.empty()) return build->Ultimate;
  if (report == nullptr || VersionBelow(report->Version, 0, 28, 0))
    return static_cast<std::int32_t>(
        sim::ClassCatalog::Get(static_cast<sim::ClassId>(player.Class)).Ultimate);
  return build->Ultimate;
}

std::vector<std::int32_t> RunReportBuild::CurrentLearnedNodes() const {
  return HasCurrentTree() ? LearnedNodes : std::vector<std::int32_t>{};
}

std::vector<std::pair<std::int32_t, std::int32_t>> RunReportBuild::KitFacets(
    std::int32_t ability) const {
  std::vector<std::pair<std::int32_t, std::int32_t>> facets;
  if (ability == 0) return facets;
  // For ability 7, the kit 7, 3, 2, 0, 0 yields the single pair (3, 2). The search goes on after a
  // match, since another group may hold the same ability.
  for (std::size_t at = 0; at + KitStride <= Kit.size(); at += KitStride) {
    if (Kit[at] != ability) continue;
    if (Kit[at + 1] != 0) facets.emplace_back(Kit[at + 1], Kit[at + 2]);
    if (Kit[at + 3] != 0) facets.emplace_back(Kit[at + 3], Kit[at + 4]);
  }
  return facets;
}

std::vector<std::int32_t> RunReportBuild::KitOf(const sim::RunPlayer& member) {
  std::vector<std::int32_t> kit;
  KitOf(member, kit);
  return kit;
}

void RunReportBuild::KitOf(const sim::RunPlayer& member, std::vector<std::int32_t>& kit) {
  kit.clear();
  for (std::int32_t position = 0; position < sim::RunPlayer::KitPositions; ++position) {
    const sim::AbilityId ability = sim::KitsQueries::AbilityAt(member, position);
    // An empty position writes no group, so a group's index is not its position: with abilities at
    // 0 and 2 only, the second group belongs to position 2.
    if (ability == sim::AbilityId::None) continue;
    kit.push_back(static_cast<std::int32_t>(ability));
    for (std::int32_t slot = 0; slot < 2; ++slot) {
      // Two entries per position in one flat list: position 3, slot 1 is index 7.
      const std::size_t index = static_cast<std::size_t>(position * 2 + slot);
      const auto facet = static_cast<std::int32_t>(member.Facets[index]);
      kit.push_back(facet);
      kit.push_back(facet != 0 ? member.FacetTiers[index] : 0);
    }
  }
}

}  // namespace net
