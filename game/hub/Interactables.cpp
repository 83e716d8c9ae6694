/*
 * Decides which prop or service a player can use and words the prompts and the gate readout. Shop
 * and rest rooms go through ServiceOf and a reach test, while practice props are measured against
 * boxes that GeometryFor caches per layout. The gate functions count who has been served and turn
 * that count into text. The state kept between calls is static: the range, the geometry cache and
 * the readout's scratch progress.
 */
#include "game/hub/Interactables.h"

#include <limits>
#include <map>
#include <memory>

#include "game/input/KeyNames.h"
#include "sim/core/RunState.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/RunEnums.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomLayout.h"
#include "sim/core/tuning/TuningCore.h"
#include "sim/runs/practice/PracticeArena.h"

namespace game {

namespace Interactables {

float InteractRange() {
  static const float range = sim::ToSingle(sim::Tuning::InteractRange);
  return range;
}

std::string Prompt(std::string_view label) {
  return "[" + KeyNames::Interact() + "] " + std::string(label);
}

std::optional<std::string> RestPrompt(const sim::PlayerState* player, bool rested) {
  if (player == nullptr || !player->Alive() || rested) return std::nullopt;
  return Prompt(player->Health < player->MaxHealth ? "Rest \u00B7 Heal to full"
                                                   : "Rest \u00B7 Ready up");
}

Service ServiceOf(sim::RoomType type) {
  if (type == sim::RoomType::Shop) return Service::Shop;
  if (type == sim::RoomType::Rest) return Service::Rest;
  return Service::None;
}

Service PromptFor(sim::RoomType type, bool runOver, bool cleared, sim::Vec2 player,
                  const Footprint& prop) {
  // Service starts only once the room is cleared and ends with the run; the prop's reach is tested
  // last, and only for a room type that has a service.
  if (runOver || !cleared) return Service::None;
  const Service service = ServiceOf(type);
  return service != Service::None && prop.InReach(player) ? service : Service::None;
}

}  // namespace Interactables

namespace PracticeInteract {

namespace {

struct Cached {
  // Weak, so that the cache does not keep a layout alive and can tell when it is gone.
  std::weak_ptr<const sim::RoomLayout> Layout;
  Geometry Shape;
};

// The slots follow Geometry's order, and PromptFor below passes these same numbers to consider, so
// both must change together.
Geometry Build(const sim::RoomLayout& layout) {
  Geometry g;
  for (int i = 0; i < 3; ++i) {
    g.Positions[static_cast<std::size_t>(i)] = sim::PracticeArena::Pedestal(layout, i);
    g.Boxes[static_cast<std::size_t>(i)] = sim::PracticeArena::PedestalBox(layout, i);
  }
  g.Positions[3] = sim::PracticeArena::Shrine(layout);
  g.Boxes[3] = sim::PracticeArena::ShrineBox(layout);
  g.Positions[4] = sim::PracticeArena::Lever(layout);
  g.Boxes[4] = sim::PracticeArena::LeverBox(layout);
  g.Positions[5] = sim::PracticeArena::Spawner(layout);
  g.Boxes[5] = sim::PracticeArena::SpawnerBox(layout);
  g.Positions[6] = sim::PracticeArena::Rack(layout);
  g.Boxes[6] = sim::PracticeArena::RackBox(layout);
  return g;
}

}  // namespace

// The layout must not be null, because a miss dereferences it for Build; PromptFor checks this
// first.
const Geometry& GeometryFor(const std::shared_ptr<const sim::RoomLayout>& layout) {
  static std::map<const sim::RoomLayout*, Cached> cache;
  // Dead entries go before the lookup: the key is a bare address, and a new layout may be
  // allocated where an old one stood, which would otherwise return the old geometry. The returned
  // reference lasts until a later call finds its layout expired, as map nodes do not move.
  for (auto it = cache.begin(); it != cache.end();)
    it = it->second.Layout.expired() ? cache.erase(it) : std::next(it);
  auto found = cache.find(layout.get());
  if (found == cache.end())
    found = cache.emplace(layout.get(), Cached{layout, Build(*layout)}).first;
  return found->second.Shape;
}

PracticePrompt PromptFor(const sim::RunState* run, const sim::PlayerState* player,
                         const sim::RunPlayer* member) {
  if (run == nullptr || run->Practice == nullptr || run->Over || run->Layout == nullptr ||
      player == nullptr || !player->Alive())
    return PracticePrompt::None;
  const Geometry& g = GeometryFor(run->Layout);
  PracticePrompt best = PracticePrompt::None;
  float bestDistance = std::numeric_limits<float>::max();
  const auto consider = [&](PracticePrompt prompt, int entry) {
    const float d = Footprint::Rect(g.Bounds(entry)).DistanceTo(player->Position);
    // Strictly nearer wins, so on a tie the prop considered first stays: shrine, spawner, lever,
    // rack, then pedestals. HubPoints::PromptFor does the opposite.
    if (d <= Interactables::InteractRange() && d < bestDistance) {
      best = prompt;
      bestDistance = d;
    }
  };
  consider({PracticeProp::Shrine}, 3);
  consider({PracticeProp::Spawner}, 5);
  consider({PracticeProp::Lever}, 4);
  consider({PracticeProp::Rack}, 6);
  for (int i = 0; i < 3; ++i) {
    const sim::ClassId cls = PedestalClasses[static_cast<std::size_t>(i)];
    // The pedestal of the class the member already has is not offered; without a member all three
    // are considered.
    if (member != nullptr && member->Class == cls) continue;
    consider({PracticeProp::Pedestal, cls}, i);
  }
  return best;
}

std::string Label(const PracticePrompt& prompt) {
  switch (prompt.Prop) {
    case PracticeProp::Shrine:
      return "Reset Tree";
    case PracticeProp::Pedestal:
      return std::string(sim::NameOf(prompt.Class));
    case PracticeProp::Lever:
      return "Toggle Cooldown";
    case PracticeProp::Spawner:
      return "Spawn Enemies";
    case PracticeProp::Rack:
      return "Equipment Rack";
    default:
      return {};
  }
}

std::string LeverText(bool noCooldowns) { return noCooldowns ? "Cooldown OFF" : "Cooldown ON"; }

}  // namespace PracticeInteract

namespace ServiceGateLook {

namespace {

// Refilled in place: the readout's frames keep the list's room.
void Count(const sim::SimWorld* world, GateProgress& progress) {
  progress.Done = 0;
  progress.Total = 0;
  progress.Missing.clear();
  if (world == nullptr || world->Run == nullptr) return;
  const sim::RunState& run = *world->Run;
  const bool rest = run.Type() == sim::RoomType::Rest;
  for (const auto& player : world->Players) {
    const sim::RunPlayer* member = sim::RunState::For(&run, player->Id);
    // A player with no entry in the run is left out of the total as well, so the count can still
    // be completed.
    if (member == nullptr) continue;
    ++progress.Total;
    if (rest ? member->Rested : member->ShopVisited) {
      ++progress.Done;
    } else {
      progress.Missing.push_back(player->Id);
    }
  }
}

}  // namespace

GateProgress Progress(const sim::SimWorld* world) {
  GateProgress progress;
  Count(world, progress);
  return progress;
}

std::optional<std::string> Readout(const sim::SimWorld* world,
                                   const std::function<std::string(int)>& nameOf) {
  std::string text;
  if (!Readout(world, nameOf, text)) return std::nullopt;
  return text;
}

bool Readout(const sim::SimWorld* world, const std::function<std::string(int)>& nameOf,
             std::string& text) {
  // Emptied before the first test, so a false result never leaves the previous frame's text.
  text.clear();
  if (world == nullptr || world->Run == nullptr) return false;
  const sim::RunState& run = *world->Run;
  if (run.Phase != sim::RoomPhase::Cleared || !run.DoorsLocked || run.BossHealTick != 0)
    return false;
  const bool rest = run.Type() == sim::RoomType::Rest;
  // Shared by all calls, so they must not overlap; Count resets it each time.
  static GateProgress progress;
  Count(world, progress);
  text.append(rest ? "Rest" : "Shop")
      .append(": ")
      .append(std::to_string(progress.Done))
      .append("/")
      .append(std::to_string(progress.Total))
      .append(rest ? " rested" : " visited");
  // A name is added only when a single player out of at least two is missing: with two of three
  // rested the text reads 2/3 and then names the third. Someone playing alone has nobody else to
  // wait for.
  if (progress.Missing.size() == 1 && progress.Total >= 2) {
    text.append(" \u00B7 waiting for ");
    if (nameOf) text.append(nameOf(progress.Missing.front()));
  }
  return true;
}

bool ShouldSubmitVisit(const sim::RunState* run, const sim::RunPlayer* member, bool shopWindowOpen,
                       bool inReach) {
  // Stays true until ShopVisited is set, so a caller asking every frame can see it more than once
  // for one visit.
  return run != nullptr && member != nullptr && run->Type() == sim::RoomType::Shop &&
         run->Phase == sim::RoomPhase::Cleared && shopWindowOpen && inReach && !run->Over &&
         !member->ShopVisited;
}

}  // namespace ServiceGateLook

}  // namespace game
