#pragma once
// What the views show of the votes decided by standing: the door vote after
// a cleared room and the hub's portal vote. Pure readouts of a const world.
#include <cstdint>
#include <string>
#include <string_view>

#include "sim/core/ids/BossEnums.h"
#include "sim/core/ids/EnemyKind.h"
#include "sim/core/ids/RoomSpec.h"

namespace sim {
class HubState;
class RunState;
class SimWorld;
struct PlayerState;
}  // namespace sim

namespace game {

enum class VoteMarkerState : std::int32_t { Hidden = 0, Waiting = 1, Voting = 2, NoClass = 3 };

namespace DoorVoteLook {

inline constexpr std::string_view Numerals[] = {"I", "II", "III", "IV", "V"};
inline constexpr std::string_view WaitingFormat = "Waiting for {0} more";
inline constexpr std::string_view SplitText = "Split vote \xC2\xB7 Pick one door";
inline constexpr std::string_view RoomFormat = "ROOM {0}";
inline constexpr std::string_view FloorFormat = "FLOOR {0}";

bool Shown(const sim::RunState* run, int door);
bool InDoor(const sim::PlayerState* player, const sim::RunState* run, int door);
VoteMarkerState Marker(const sim::PlayerState* player, const sim::RunState* run, int door);
bool Counting(const sim::SimWorld* world, int door);
float Fill(const sim::SimWorld* world, int door);
float PracticeFill(const sim::SimWorld* world);
std::string Card(const sim::SimWorld* world, int localPlayerId, int door);
std::string Caption(const sim::RunState& run);
std::string Title(const sim::RunState& run, int door);
std::string_view BossTitleFor(const sim::RunState& run);
std::string_view BossTitleFor(sim::RoomTheme theme);
std::string_view BossTitleOf(sim::EnemyKind kind);
std::string_view ModifierName(sim::RoomModifier kind);
std::string_view Numeral(int tier);
std::string ModifierLine(const sim::RoomMod& mod);

}  // namespace DoorVoteLook

// "{0}" of a format filled with a number.
std::string FormatCount(std::string_view format, int value);
// The same written into `into`, whose room is reused (for text asked for
// every frame).
void FormatCountInto(std::string_view format, int value, std::string& into);

}  // namespace game
