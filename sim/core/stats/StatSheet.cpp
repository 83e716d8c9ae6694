/*
 * Builds a sheet of modifiers and rules once, then folds the modifiers of one stat into a flat
 * sum, an increase sum and a product of factors. The constructor groups modifiers by stat, so a
 * lookup walks one run of neighbours instead of the whole list. Value and Time both rest on Fold;
 * the first multiplies by the increase and the factors, the second divides by them.
 */
#include "sim/core/stats/StatSheet.h"

#include <algorithm>

#include "sim/core/Errors.h"

namespace sim {

namespace {

// Most stats have nothing on most sheets; adding zero and scaling by One,
// either way, are exact, so the base stands as it is.
bool NothingFolds(SimScalar flat, SimScalar increased, SimScalar more) {
  // Tests the folded results, not the count, so matching modifiers that cancel, such as increases
  // of 0.5 and -0.5, count as nothing too.
  return flat == SimScalar::Zero && increased == SimScalar::Zero && more == SimScalar::One;
}

}  // namespace

StatSheet::StatSheet(std::span<const Modifier> modifiers, std::span<const RuleId> rules) {
  int highest = -1;
  for (const Modifier& m : modifiers) {
    const int stat = static_cast<int>(m.Stat);
    // Stats index _byStat below, where a negative one would turn into a huge index.
    if (stat < 0)
      throw ArgumentOutOfRangeException("modifiers",
                                        "Specified argument was out of the range of valid values.");
    highest = std::max(highest, stat);
  }

  _modifiers.assign(modifiers.begin(), modifiers.end());

  _rules.reserve(rules.size());
  for (RuleId rule : rules)
    if (rule != RuleId::None) _rules.push_back(rule);
  // unique drops equal neighbours, so the sort must come first; HasBeyondBits also needs the
  // ascending order for its binary search.
  std::sort(_rules.begin(), _rules.end());
  _rules.erase(std::unique(_rules.begin(), _rules.end()), _rules.end());
  for (const RuleId rule : _rules) {
    const auto bit = static_cast<std::uint32_t>(rule);
    // Rule 70 becomes bit 6 of word 1; rules from kRuleBits up stay in _rules alone.
    if (bit < kRuleBits) _ruleBits[bit / 64] |= std::uint64_t{1} << (bit % 64);
  }

  // Count per stat, lay the groups out in stat order, then fill each group in
  // the given order.
  _byStat.assign(static_cast<std::size_t>(highest + 1), Run{});
  for (const Modifier& m : _modifiers) ++_byStat[static_cast<std::size_t>(m.Stat)].Count;
  // Stats 0, 2, 0 give counts 2, 0, 1 and starts 0, 2, 2.
  std::uint32_t start = 0;
  for (Run& run : _byStat) {
    run.Start = start;
    start += run.Count;
  }
  _byStatModifiers.resize(_modifiers.size());
  std::vector<std::uint32_t> filled(_byStat.size(), 0);
  for (const Modifier& m : _modifiers) {
    const auto stat = static_cast<std::size_t>(m.Stat);
    _byStatModifiers[_byStat[stat].Start + filled[stat]++] = m;
  }
}

const std::shared_ptr<const StatSheet>& StatSheet::Neutral() {
  // Built on the first call and kept, so the returned reference stays valid between calls.
  static const std::shared_ptr<const StatSheet> neutral =
      std::make_shared<const StatSheet>(std::span<const Modifier>{}, std::span<const RuleId>{});
  return neutral;
}

bool StatSheet::HasBeyondBits(RuleId rule) const noexcept {
  return std::binary_search(_rules.begin(), _rules.end(), rule);
}

void StatSheet::Fold(StatId stat, const StatContext& context, SimScalar& flat, SimScalar& increased,
                     SimScalar& more) const {
  flat = SimScalar::Zero;
  increased = SimScalar::Zero;
  more = SimScalar::One;
  const int index = static_cast<int>(stat);
  if (index < 0 || index >= static_cast<int>(_byStat.size())) return;
  const Run run = _byStat[static_cast<std::size_t>(index)];
  for (std::uint32_t i = run.Start; i < run.Start + run.Count; ++i) {
    const Modifier& m = _byStatModifiers[i];
    // Runs are split by stat alone, so the context is tested per modifier.
    if (!m.Matches(context)) continue;
    switch (m.Kind) {
      case ModKind::Increased:
        increased += m.Value;
        break;
      case ModKind::More:
        more *= m.Value;  // truncates at each step, so sheet order matters
        break;
      case ModKind::Flat:
        flat += m.Value;
        break;
    }
  }
}

SimScalar StatSheet::Folded(StatId stat, SimScalar baseValue, const StatContext& context) const {
  SimScalar flat, increased, more;
  Fold(stat, context, flat, increased, more);
  if (NothingFolds(flat, increased, more)) return baseValue;
  // Base 10, flat 2, increased 0.5 and more 1.5 give 12 x 1.5 x 1.5 = 27.
  return ((baseValue + flat) * (SimScalar::One + increased)) * more;
}

SimScalar StatSheet::Time(StatId stat, SimScalar baseSeconds, const StatContext& context) const {
  if (Empty(stat)) return baseSeconds;
  SimScalar flat, increased, more;
  Fold(stat, context, flat, increased, more);
  if (NothingFolds(flat, increased, more)) return baseSeconds;
  // Base 10 with increased 0.25 and more 2 gives 10 / 1.25 / 2 = 4.
  return ((baseSeconds + flat) / (SimScalar::One + increased)) / more;
}

// The bare sum without the added One: 0.2 and 0.3 give 0.5, no match gives zero.
SimScalar StatSheet::Increased(StatId stat, const StatContext& context) const {
  SimScalar flat, increased, more;
  Fold(stat, context, flat, increased, more);
  return increased;
}

// The bare product, which is One when nothing matches.
SimScalar StatSheet::More(StatId stat, const StatContext& context) const {
  SimScalar flat, increased, more;
  Fold(stat, context, flat, increased, more);
  return more;
}

}  // namespace sim
