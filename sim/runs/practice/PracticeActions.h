#pragma once
// The practice room's own actions: refusal checks and effects. The run
// actions check the common rules (run over, not practice, dead avatar, the
// class and floor ranges), then call the check here and, when it passes,
// the effect.
#include <cstdint>
#include <optional>

#include "sim/core/PlayerCommand.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/ClassId.h"

namespace sim {

// Defined with the run actions.
enum class RefuseReason : std::int32_t;

class PracticeState;
class RunPlayer;
class RunState;
class SimWorld;
struct PlayerState;

namespace PracticeActions {

// Unlearn, SwapClass, ToggleCooldowns, SpawnEnemies, ClearEnemies, SetItem,
// SpawnWarden, SetPracticeFloor and SetKit.
bool PracticeOnly(ActionKind kind) noexcept;

// None when the action may be applied.
std::optional<RefuseReason> SetKitRefusal(const RunPlayer& member, const PlayerAction& action);
std::optional<RefuseReason> SetItemRefusal(std::int32_t value);
std::optional<RefuseReason> UnlearnRefusal(const SimWorld& world, const RunState& run,
                                           const RunPlayer& member, const PlayerState& player,
                                           std::int32_t node);
std::optional<RefuseReason> SpawnWardenRefusal(const SimWorld& world, std::int32_t floor);
std::optional<RefuseReason> SpawnRefusal(const SimWorld& world, std::int32_t value);

// Effects; each assumes its check passed.
void SetItem(SimWorld& world, RunPlayer& member, PlayerState& player, std::int32_t value);
void Unlearn(SimWorld& world, RunState& run, RunPlayer& member, PlayerState& player,
             std::int32_t node);
void SwapClass(SimWorld& world, RunState& run, RunPlayer& member, PlayerState& player, ClassId cls);
void SpawnWarden(SimWorld& world, RunState& run, std::int32_t floor);
void Spawn(SimWorld& world, RunState& run, std::int32_t value);
// The next spawn point at least 6 m from every living player, in rotation.
Vec2 NextPoint(SimWorld& world, RunState& run, PracticeState& practice);
void SetFloor(SimWorld& world, RunState& run, std::int32_t floor);
void Clear(SimWorld& world, RunState& run, PlayerState& player);
void ToggleCooldowns(SimWorld& world, RunPlayer& member, PlayerState& player);

}  // namespace PracticeActions

}  // namespace sim
