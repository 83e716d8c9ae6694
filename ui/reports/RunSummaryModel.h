#pragma once
// The value-to-text rules of the run summaries: a run's state and one member
// as the summary record, and run times as clock texts. Pure functions; every
// number is written with "." and plain digits whatever the locale.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "net/recording/RunReport.h"
#include "sim/core/SimScalar.h"

namespace sim {
class RunState;
class RunPlayer;
}  // namespace sim

namespace ui::RunSummaryModel {

net::RunSummary From(const sim::RunState& run, const sim::RunPlayer& member, std::int32_t tick,
                     const std::string& name);
// "m:ss" under an hour, else "h:mm:ss"; truncated, never below 0:00.
std::string TimeText(float seconds);
// Ticks as seconds through fixed point, as the summaries measure run times.
float TicksToSeconds(std::int32_t ticks);
// "32.4k" from 10000 on, else whole; halves round away from zero.
std::string DamageText(sim::SimScalar damage);
// (relic, tier) per equipment slot that holds a relic, in slot order.
std::vector<std::pair<std::int32_t, std::int32_t>> EquipmentOf(const sim::RunPlayer& member);

}  // namespace ui::RunSummaryModel
