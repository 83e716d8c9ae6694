#pragma once
// Which interactable a player is offered and what its prompt says: the
// service point of a shop or rest room, the practice arena's props, and
// the readout of the gate that holds a shop or rest room's doors until
// everyone has been served. Pure rules read every frame; acting on a
// prompt is the caller's concern. (The hub stations: HubPoints::PromptFor.)
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/hub/Footprint.h"
#include "sim/core/Shapes.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/ClassId.h"

namespace sim {
struct PlayerState;
class RoomLayout;
class RunPlayer;
class RunState;
class SimWorld;
enum class RoomType : std::int32_t;
}  // namespace sim

namespace game {

enum class Service : std::int32_t {
  None = 0,
  Shop = 1,
  Rest = 2,
  Spawner = 3,
  Rack = 4,
  Archmage = 5
};

namespace Interactables {

// Tuning::InteractRange as a float.
float InteractRange();
// "[" + the interact key's name + "] " + label.
std::string Prompt(std::string_view label);
// None unless the player exists, lives and has not rested.
std::optional<std::string> RestPrompt(const sim::PlayerState* player, bool rested);
Service ServiceOf(sim::RoomType type);
Service PromptFor(sim::RoomType type, bool runOver, bool cleared, sim::Vec2 player,
                  const Footprint& prop);

}  // namespace Interactables

enum class PracticeProp : std::int32_t {
  None = 0,
  Shrine = 1,
  Pedestal = 2,
  Lever = 3,
  Spawner = 4,
  Rack = 5
};

struct PracticePrompt {
  PracticeProp Prop = PracticeProp::None;
  sim::ClassId Class = sim::ClassId::Pyromancer;
  static const PracticePrompt None;
  friend bool operator==(const PracticePrompt&, const PracticePrompt&) = default;
};
inline constexpr PracticePrompt PracticePrompt::None{};

namespace PracticeInteract {

inline constexpr std::array<sim::ClassId, 3> PedestalClasses{
    sim::ClassId::Pyromancer, sim::ClassId::Cryomancer, sim::ClassId::Stormcaller};

// The seven props of one layout: pedestals 0 to 2, shrine, lever, spawner,
// rack.
struct Geometry {
  std::array<sim::Vec2, 7> Positions{};
  std::array<sim::Box, 7> Boxes{};
  sim::Vec2 Position(int i) const { return Positions.at(static_cast<std::size_t>(i)); }
  sim::Box Bounds(int i) const { return Boxes.at(static_cast<std::size_t>(i)); }
};

// Made on first use and kept while the layout lives.
const Geometry& GeometryFor(const std::shared_ptr<const sim::RoomLayout>& layout);
PracticePrompt PromptFor(const sim::RunState* run, const sim::PlayerState* player,
                         const sim::RunPlayer* member);
std::string Label(const PracticePrompt& prompt);
std::string LeverText(bool noCooldowns);

}  // namespace PracticeInteract

namespace ServiceGateLook {

struct GateProgress {
  int Done = 0;
  int Total = 0;
  std::vector<int> Missing;
};

GateProgress Progress(const sim::SimWorld* world);
std::optional<std::string> Readout(const sim::SimWorld* world,
                                   const std::function<std::string(int)>& nameOf);
// The same written into a string the caller keeps (emptied when none shows),
// so a frame that shows it allocates nothing: whether one shows.
bool Readout(const sim::SimWorld* world, const std::function<std::string(int)>& nameOf,
             std::string& text);
bool ShouldSubmitVisit(const sim::RunState* run, const sim::RunPlayer* member, bool shopWindowOpen,
                       bool inReach);

}  // namespace ServiceGateLook

}  // namespace game
