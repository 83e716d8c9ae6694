#pragma once
// Every modifier and rule switch one run member holds, answering what a stat
// is worth for one particular use. Immutable: readers share one instance.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "sim/core/SimScalar.h"
#include "sim/core/ids/RuleId.h"
#include "sim/core/stats/Modifier.h"
#include "sim/core/stats/StatContext.h"
#include "sim/core/stats/StatId.h"

namespace sim {

class StatSheet {
 public:
  // Keeps its own copies; RuleId::None is dropped and a rule given twice is
  // held once. Throws ArgumentOutOfRangeException ("modifiers") for a
  // modifier with a negative stat.
  StatSheet(std::span<const Modifier> modifiers, std::span<const RuleId> rules);

  // No modifiers, no rules: every stat reads as its base.
  static const std::shared_ptr<const StatSheet>& Neutral();

  // In the order given, which is the order the More factors multiply in.
  std::span<const Modifier> Modifiers() const noexcept { return _modifiers; }

  // Rules are asked of sheets many times a tick: the named ones are bits.
  bool Has(RuleId rule) const noexcept {
    const auto bit = static_cast<std::uint32_t>(rule);
    if (bit < kRuleBits) return ((_ruleBits[bit / 64] >> (bit % 64)) & 1u) != 0;
    return HasBeyondBits(rule);
  }

  // ((base + flat) * (1 + increased)) * more. A stat with nothing on the
  // sheet adds zero and scales by one, both exact, so the base stands.
  SimScalar Value(StatId stat, SimScalar baseValue, const StatContext& context) const {
    if (Empty(stat)) return baseValue;
    return Folded(stat, baseValue, context);
  }
  SimScalar Value(StatId stat, SimScalar baseValue) const {
    return Value(stat, baseValue, StatContext::None);
  }
  // ((base + flat) / (1 + increased)) / more: more recovery, less time.
  SimScalar Time(StatId stat, SimScalar baseSeconds, const StatContext& context) const;
  SimScalar Time(StatId stat, SimScalar baseSeconds) const {
    return Time(stat, baseSeconds, StatContext::None);
  }
  SimScalar Increased(StatId stat, const StatContext& context) const;
  SimScalar More(StatId stat, const StatContext& context) const;

 private:
  // Where one stat's modifiers sit in _byStatModifiers.
  struct Run {
    std::uint32_t Start = 0;
    std::uint32_t Count = 0;
  };

  static constexpr std::uint32_t kRuleBits = 128;

  // Whether no modifier of the sheet is for the stat.
  bool Empty(StatId stat) const noexcept {
    const auto index = static_cast<std::size_t>(static_cast<std::uint32_t>(stat));
    return index >= _byStat.size() || _byStat[index].Count == 0;
  }
  bool HasBeyondBits(RuleId rule) const noexcept;
  SimScalar Folded(StatId stat, SimScalar baseValue, const StatContext& context) const;
  void Fold(StatId stat, const StatContext& context, SimScalar& flat, SimScalar& increased,
            SimScalar& more) const;

  std::vector<Modifier> _modifiers;
  std::vector<RuleId> _rules;  // ascending, no None
  // Bit r of word r / 64 set for each rule r of _rules below kRuleBits.
  std::uint64_t _ruleBits[kRuleBits / 64] = {};
  // The modifiers grouped by stat, each group in the given order; _byStat
  // is indexed by stat up to the highest one present.
  std::vector<Modifier> _byStatModifiers;
  std::vector<Run> _byStat;
};

}  // namespace sim
