#pragma once
// Every modifier and rule switch one run member holds, answering what a stat
// is worth for one particular use. Immutable: readers share one instance.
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

  bool Has(RuleId rule) const noexcept;

  // ((base + flat) * (1 + increased)) * more.
  SimScalar Value(StatId stat, SimScalar baseValue, const StatContext& context) const;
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

  void Fold(StatId stat, const StatContext& context, SimScalar& flat, SimScalar& increased,
            SimScalar& more) const;

  std::vector<Modifier> _modifiers;
  std::vector<RuleId> _rules;  // ascending, no None
  // The modifiers grouped by stat, each group in the given order; _byStat
  // is indexed by stat up to the highest one present.
  std::vector<Modifier> _byStatModifiers;
  std::vector<Run> _byStat;
};

}  // namespace sim
