#pragma once
// The hub's flow of play on this peer, next to the hub scene's runner and
// local input: every frame it finds the station the local player stands
// at, opens and closes the hub panels as the player comes and goes, files
// this peer's class claim into the simulation and keeps the mage dressed
// in it, acts on the interact key, and once the simulated departure
// countdown is done starts the run (or practice) by loading "DungeonRoom".
// It draws nothing; the hub interface and the touch controls read it.
//
// Only solo play is driven here: a party's claims and starts come with the
// party. Main thread only.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "game/hub/HubPoints.h"
#include "game/hub/HubTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "presentation/players/PlayerView.h"
#include "presentation/rooms/HubSeams.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/ClassId.h"

namespace game {
class LocalPlayerInput;
class Party;
class SimRunner;
}  // namespace game

namespace platform {
class GameObject;
}

namespace presentation {

class WorldView;

using HubRole = game::HubRole;

class HubFlow final : public platform::Component, public IHubFlow {
 public:
  // After the world view, which binds the local player's view first.
  static constexpr int ExecutionOrder = 20;
  static constexpr float MessageSeconds = 2.0f;
  static constexpr std::string_view WaystoneSoloText = "Host or join a party";
  static constexpr std::string_view WaystonePartyText = "Your party";
  static constexpr std::string_view LedgerText = "Expedition ledger";
  static constexpr std::string_view CompanionsText = "Configure companions";
  static constexpr std::string_view WardrobeText = "Change appearance";
  static constexpr std::string_view RunSceneName = "DungeonRoom";

  struct Setup {
    game::SimRunner* Runner = nullptr;
    game::LocalPlayerInput* Input = nullptr;
    WorldView* World = nullptr;
    // Whether a party host or join connect is in progress; none: never.
    std::function<bool()> ConnectBusy;
    // The party this peer is in, or none; unset: the launcher's current one.
    std::function<game::Party*()> Party;
  };

  explicit HubFlow(Setup setup);
  // The party this peer is in, or none.
  game::Party* CurrentParty() const;

  const game::HubPrompt& Prompt() const noexcept override { return _prompt; }
  sim::Vec2 MessagePoint() const noexcept override { return _messagePoint; }
  const game::HubPrompt& MessagePrompt() const noexcept override { return _messagePrompt; }
  // The refusal message while it shows, else empty.
  const std::string& Message() const override;
  HubRole Role() const noexcept override { return HubRole::Solo; }
  game::SimRunner* Runner() const noexcept override { return _setup.Runner; }
  // The class this peer has claimed under a player id.
  std::optional<sim::ClassId> ClaimOf(int playerId) const;
  // True once the run scene was asked for.
  bool Departed() const noexcept { return _departed; }

  // The interact prompt of a station; empty for the rift, the practice
  // portal, beacons and teleporters.
  static std::string PromptText(const game::HubPrompt& prompt, HubRole role);
  const std::string& PromptFor(const game::HubPrompt& prompt, HubRole role) const override;
  void Refuse(std::string text);

  // The per-frame step; the frame hook runs it.
  void StepFrame();

 protected:
  void OnFirstFrame() override;
  void OnFrame() override { StepFrame(); }

 private:
  sim::ClassId DefaultClass() const;
  void Dress(sim::ClassId cls);
  void FollowLocalCaster();
  void ClaimInThisWorld();
  void UpdatePanels();
  bool TryStartRun();
  void Act();

  Setup _setup;
  game::HubPrompt _prompt = game::HubPrompt::None;
  std::string _messageText;
  // The last prompt asked for and its text, made again only when it changes.
  mutable std::optional<std::tuple<game::HubPromptKind, sim::ClassId, HubRole>> _promptAsked;
  mutable std::string _promptText;
  float _messageUntil = -1.0e30f;
  sim::Vec2 _messagePoint{};
  game::HubPrompt _messagePrompt = game::HubPrompt::None;
  bool _insideWaystone = false;
  // This peer hosted the current party when last looked.
  bool _hosting = false;
  std::map<int, sim::ClassId> _claims;
  int _claimsFiledAs = 0;
  int _claimQueuedFor = -1;
  platform::Ref<PlayerView> _dressedView;
  std::optional<game::HubPoints> _points;
  bool _departed = false;
};

// Adds the hub flow to the hub scene's runner object (nothing in a run).
void AddHubFlow(platform::GameObject& runnerObject);

}  // namespace presentation
