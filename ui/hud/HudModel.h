#pragma once
// Pure rules that turn the simulation's state into the values and texts the
// HUD and its neighbours show (the touch controls, the world overlays, the
// skill tree screen). Nothing here keeps state or writes to the world;
// numbers in texts use the invariant culture.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/RenderTypes.h"
#include "presentation/kit/StatusVisual.h"
#include "sim/core/SimEnums.h"
#include "sim/core/ids/AbilityId.h"
#include "sim/core/ids/RoomSpec.h"
#include "sim/core/ids/RunEnums.h"
#include "sim/core/records/Card.h"
#include "ui/kit/SlotInput.h"

namespace sim {
class SimWorld;
class WaveDirector;
class RunState;
struct PlayerState;
class RunPlayer;
struct OrbitState;
}  // namespace sim

namespace ui {

// The raw reading of one skill slot.
struct SlotView {
  sim::AbilityId Ability = sim::AbilityId::None;
  sim::Element Element = sim::Element::None;
  std::string Hotkey;
  float CooldownFraction = 0.0f;
  float SecondsLeft = 0.0f;
  bool Channelling = false;
  bool Active = false;
  bool RecastAvailable = false;

  bool Ready() const noexcept {
    return Ability != sim::AbilityId::None && CooldownFraction <= 0.0f;
  }
};

namespace HudModel {

// What the room tip lists: one row per modifier, the service that follows
// and whether the floor's boss lies ahead.
struct RoomTipRow {
  sim::RoomModifier Kind = sim::RoomModifier::None;
  std::string Name;
  int Tier = 1;
  std::string Effect;
};
struct RoomTipData {
  std::vector<RoomTipRow> Rows;
  sim::RoomReward After = sim::RoomReward::None;
  bool Boss = false;
};

inline constexpr std::string_view CooldownsOffText = "Cooldowns: off";
inline constexpr float BadgePulseSeconds = 0.4f;
inline constexpr float BadgePulseScale = 1.15f;
inline constexpr std::string_view LevelUpBadge = "Level up \u00B7 Tab";
inline constexpr std::string_view UltimateBadge = "Ultimate \u00B7 Tab";
inline constexpr std::string_view UltimateFacetBadge = "Ultimate facet \u00B7 Tab";
inline constexpr std::string_view EmptyUltimateText =
    "Ultimate \u00B7 Choose one at the kit bench.";
inline constexpr std::string_view OwedUltimateText =
    "Ultimate \u00B7 Choose one when this room is cleared.";
inline constexpr std::string_view UltimateNextRoomText = "Ready \u00B7 usable in the next room";

// The order player status chips are laid out in: the enemies' order without
// Branded, then the party's own buffs.
inline constexpr std::array<presentation::StatusVisual, 17> PlayerStatusOrder{
    presentation::StatusVisual::Burning,   presentation::StatusVisual::Chilled,
    presentation::StatusVisual::Shocked,   presentation::StatusVisual::Volatile,
    presentation::StatusVisual::Blind,     presentation::StatusVisual::Frozen,
    presentation::StatusVisual::Rooted,    presentation::StatusVisual::Brittle,
    presentation::StatusVisual::Stunned,   presentation::StatusVisual::Marked,
    presentation::StatusVisual::Empowered, presentation::StatusVisual::Guarded,
    presentation::StatusVisual::Hastened,  presentation::StatusVisual::Rally,
    presentation::StatusVisual::Bastion,   presentation::StatusVisual::Frostwind,
    presentation::StatusVisual::Unyielding};

struct DashView {
  int Charges = 0;
  int Ready = 0;
  float RechargeFraction = 0.0f;
};

// "t" below is the render tick when given (a guest's warning tick), else the
// world's tick.
SlotView Slot(const sim::SimWorld& world, const sim::PlayerState& player, int slot,
              std::optional<float> renderTick = {});
const sim::OrbitState* OrbitOn(const sim::SimWorld& world, const sim::PlayerState& player,
                               int slot);
int Thrown(const sim::OrbitState& orbit);
float ActiveLeft(const sim::SimWorld& world, const sim::PlayerState& player, int slot,
                 std::optional<float> renderTick = {});
SlotInput Input(const sim::SimWorld& world, const sim::PlayerState& player, int slot, bool blocked,
                std::optional<float> renderTick = {});
DashView Dash(const sim::SimWorld& world, const sim::PlayerState& player,
              std::optional<float> renderTick = {});
SlotInput DashInput(const DashView& dash, float rechargeSeconds, bool blocked) noexcept;
// `activeLeft` below 0: no live ultimate.
SlotInput UltimateInput(const sim::PlayerState& player, const sim::RunPlayer* member, bool blocked,
                        float activeLeft);
float UltimateAuraLeft(const sim::SimWorld& world, int playerId,
                       std::optional<float> renderTick = {});
// The duration is measured from the first call that sees `endTick`.
float TempestLeft(int tick, int endTick, int& seenEnd, int& total,
                  std::optional<float> renderTick = {}) noexcept;
std::string EmptyUltimateTip(const sim::RunPlayer* member);
// The ultimate tooltip's row: the waiting line, else the usual one. With
// RoomTip, built with the HUD view (they read the skill texts).
std::string UltimateRow(const sim::SimWorld* world, const sim::PlayerState* player,
                        const sim::RunPlayer* member);
// None without a run.
std::optional<RoomTipData> RoomTip(const sim::RunState* run);

float Health(const sim::PlayerState& player);
// Not capped at 1: bars clamp it themselves.
float Ward(const sim::PlayerState& player);
float Trail(float trail, float current, float deltaTime, float drainPerSecond) noexcept;
float Xp(const sim::RunPlayer* member);
// Without a world, Frostwind and Bastion are never set.
presentation::StatusVisual PlayerStatuses(const sim::PlayerState& player, int tick,
                                          const sim::SimWorld* world = nullptr);
// The tick a status's timer ends; `tick` for a status without one.
int PlayerStatusEnd(const sim::PlayerState& player, presentation::StatusVisual status,
                    int tick) noexcept;
// `seen`: the tick the caller first saw the status (roots have no fixed
// length).
int PlayerStatusStart(const sim::PlayerState& player, presentation::StatusVisual status, int tick,
                      int seen) noexcept;

std::string DummyMeterText(float total, float dps);
std::string PointsCount(int points);
std::string PointsBadge(int points);
std::string PointsBadge(int points, bool over);
float BadgePulse(float age) noexcept;
std::string PickBadge(sim::PickKind next, int pendingCards, int points, bool over,
                      int ultimatePicks);
int PickCount(sim::PickKind owed, int ultimatePicks, int pendingCards, int points) noexcept;

// The ultimate is ready but the room is already won.
bool UltimateWaits(const sim::SimWorld* world, const sim::PlayerState* player,
                   const sim::RunPlayer* member);
// "Floor 2 \u00B7 Room 4"; empty without a run.
std::string RoomWhere(const sim::RunState* run);
std::string RoomText(const sim::WaveDirector* director);
std::string RoomWave(const sim::RunState* run, const sim::WaveDirector* director, bool doorsShown);
// -1 when no fight is counting.
int RemainingEnemies(const sim::SimWorld* world);
// The line shown while the doors wait for level-up picks; none when nobody
// owes one. `nameOf` names a player id.
std::optional<std::string> PickWaiting(const sim::SimWorld* world, int localId,
                                       const std::function<std::string(int)>& nameOf);
// The same written over a line the caller keeps, so a line shown every
// frame keeps its storage.
void PickWaiting(const sim::SimWorld* world, int localId,
                 const std::function<std::string(int)>& nameOf, std::optional<std::string>& into);
// Experience and gold rows show outside practice.
bool ShowsRunProgress(const sim::RunState* run) noexcept;
std::string ReactionText(sim::ReactedState state);
platform::Color ReactionLabelColour(sim::ReactedState state) noexcept;

}  // namespace HudModel

}  // namespace ui
