#pragma once
// What the hub's interface reads of the hub's scene pieces, so it needs
// neither the room views nor the hub flow's own header: the flow (prompt in
// reach, refusal message, the runner), the stations' anchors and vote
// markers, and (through its own header) the wardrobe mannequin's preview
// class.
#include <optional>
#include <span>
#include <string>

#include "game/hub/HubRole.h"
#include "game/hub/HubTypes.h"
#include "game/session/DoorVoteLook.h"
#include "presentation/rooms/WardrobeMannequin.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/ClassId.h"

namespace game {
class SimRunner;
}
namespace platform {
class Transform;
}

namespace presentation {

// The hub scene driver as the interface sees it.
class IHubFlow {
 public:
  virtual ~IHubFlow() = default;
  // The station prompt in the local player's reach; None when none.
  virtual const game::HubPrompt& Prompt() const noexcept = 0;
  // The refusal message while it shows, else empty; the flow's own text,
  // read while the prompt shows.
  virtual const std::string& Message() const = 0;
  virtual sim::Vec2 MessagePoint() const noexcept = 0;
  virtual const game::HubPrompt& MessagePrompt() const noexcept = 0;
  virtual game::HubRole Role() const noexcept = 0;
  virtual game::SimRunner* Runner() const noexcept = 0;
  // "[key] label" of a station for the role; empty for kinds without one.
  // Good until the next call: a prompt shown every frame is made once.
  virtual const std::string& PromptFor(const game::HubPrompt& prompt, game::HubRole role) const = 0;
};

// The station props as the labels find them.
class IHubStations {
 public:
  virtual ~IHubStations() = default;
  // One anchor per station in HubStations::All order (fewer, or none).
  virtual std::span<platform::Transform* const> LabelAnchors() const noexcept = 0;
  // A seat's vote marker (0 to 3); none when absent.
  virtual platform::Transform* MarkerAt(int seat) const noexcept = 0;
  virtual std::span<const game::VoteMarkerState> MarkerStates() const noexcept = 0;
};

}  // namespace presentation
