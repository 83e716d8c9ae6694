#pragma once
// The scene component that drives one scene of the game: the hub ("Hub")
// or a run ("DungeonRoom"), one runner each. Its set-up, when the scene
// object is created, decides once how the scene is driven and builds the
// scene's Simulation, the GameLoop that steps it, the local player's id,
// the tick's command source, a solo run's bots and its recording. Every
// view reads the runner and writes to the game only through it. Main
// thread only.
//
// Only the solo driver is built: the lockstep and host-authority drivers
// come with the netcode and the stress scenes with the developer tools, and
// a scene that asks for one of them is refused at set-up.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/hub/HubData.h"
#include "game/session/GameLoop.h"
#include "game/session/LocalInput.h"
#include "platform/core/Component.h"
#include "sim/core/PlayerCommand.h"

namespace sim {
class BotParty;
struct BotLoadout;
class RunState;
class Simulation;
class SimWorld;
}  // namespace sim

namespace game {

class RunRecorder;

enum class SceneMode : std::int32_t { Run = 0, Stress = 1, Hub = 2 };
std::string_view NameOf(SceneMode mode) noexcept;

// The five ways a scene can be driven.
enum class SceneDriver : std::int32_t {
  Solo = 0,
  LockstepParty = 1,
  HostAuthority = 2,
  StressSandbox = 3,
  WorstRoomStress = 4,
};

// What decides the driver: the scene's mode and what was handed over.
struct DriverRequest {
  SceneMode Mode = SceneMode::Run;
  bool StressOption = false;
  bool WorstRoomOption = false;
  bool AuthorityNetwork = false;
  bool LockstepSession = false;
  bool LockstepJoin = false;
};

// Stress is never asked for in the hub. A lockstep session in a stress
// scene throws InvalidOperationException.
SceneDriver ChooseDriver(const DriverRequest& request);
// Throws InvalidOperationException for a driver this build cannot run.
void RequireBuilt(SceneDriver driver);

// The values set in the scene.
struct SceneSetup {
  std::shared_ptr<LocalInput> Input;  // required
  // The hub's and the stress scenes' world seed; a run's seed when none
  // was queued.
  std::int32_t Seed = 1;
  SceneMode Mode = SceneMode::Run;
  std::shared_ptr<const HubData> Hub;  // required in the hub
};

class SimRunner final : public platform::Component {
 public:
  static constexpr std::string_view HubSceneName = "Hub";
  static constexpr std::string_view RunSceneName = "DungeonRoom";
  static constexpr std::int32_t StressSeed = 1337;
  static constexpr float HubSeatSpacing = 2.0f;
  static constexpr std::string_view MissingSceneDataText =
      "SimRunner needs a local input (and, in the hub, a hub).";

  explicit SimRunner(SceneSetup setup);
  ~SimRunner() override;

  // Null before set-up and after a failed one.
  GameLoop* Loop() const noexcept { return _loop.get(); }
  int PlayerId() const noexcept { return _playerId; }
  int LocalPlayerId() const noexcept { return _playerId; }
  SceneMode Mode() const noexcept { return _setup.Mode; }
  const HubData* Hub() const noexcept { return _setup.Hub.get(); }
  LocalInput* Input() const noexcept { return _setup.Input.get(); }
  bool Stress() const noexcept { return _stress; }
  // Null in the hub and before set-up.
  const sim::RunState* Run() const noexcept;
  // The current recording's run id; none while nothing is recorded.
  const std::optional<std::string>& RunRecordingId() const noexcept { return _runRecordingId; }

  // The solo bots' loadouts, by their player id.
  bool TryGetBotLoadout(std::int32_t actor, sim::BotLoadout& loadout) const noexcept;
  // The bot's seat (in solo play its player id), 0 for no bot.
  int BotSeatForActor(std::int32_t actor) const noexcept;
  std::string BotNameForSeat(int seat) const;

  // The tick's command source: the local command, with the bots' commands
  // over it when there are bots.
  std::optional<std::span<const sim::PlayerCommand>> ReadCommands();

 protected:
  void OnCreate() override;
  void OnFrame() override;
  void OnDestroy() override;
  void OnQuit() override;

 private:
  void SetUp();
  void SeatHub(sim::SimWorld& world);
  void StartRunScene(std::int32_t seed);
  sim::PlayerCommand TakeLocalCommand();
  void BeginRunRecording(std::int32_t seed, const std::vector<sim::ClassId>& classes);
  void EndRunRecording();

  SceneSetup _setup;
  bool _awakeRan = false;
  bool _stress = false;
  int _playerId = 0;
  std::unique_ptr<sim::Simulation> _sim;
  std::unique_ptr<GameLoop> _loop;
  CommandSource _readCommands;
  std::unique_ptr<sim::BotParty> _bots;
  std::vector<sim::PlayerCommand> _commands = std::vector<sim::PlayerCommand>(1);
  std::shared_ptr<RunRecorder> _runRecorder;
  const sim::SimWorld* _runRecorderWorld = nullptr;
  std::optional<std::string> _runRecordingId;
};

}  // namespace game
