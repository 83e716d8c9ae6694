#pragma once
// The scene component that drives one scene of the game: the hub ("Hub")
// or a run ("DungeonRoom"), one runner each. Its set-up, when the scene
// object is created, decides once how the scene is driven and builds the
// scene's Simulation, the GameLoop that steps it, the local player's id,
// the tick's command source, a solo run's bots and its recording. Every
// view reads the runner and writes to the game only through it. Main
// thread only.
//
// The solo, lockstep (with its joins) and host-authority drivers are built
// (the last while RunLaunch holds an authority network).
//
// Each frame turns the local input into the tick's command, adds the bots'
// commands, lets one batch of player choices be in flight at a time, and
// steps nothing while the application is in the background.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/callouts/CalloutRunner.h"
#include "game/callouts/PingOutbox.h"
#include "game/diagnostics/FrameSpikeProbe.h"
#include "game/diagnostics/StallOverlay.h"
#include "game/diagnostics/StallWatch.h"
#include "game/hub/HubData.h"
#include "game/hub/Interactables.h"
#include "game/overlays/Overlays.h"
#include "game/session/AuthorityGameLoop.h"
#include "game/session/ClearBeats.h"
#include "game/session/GameLoop.h"
#include "game/session/LocalInput.h"
#include "game/session/ScreenFlow.h"
#include "net/authority/guest/AuthorityGamePrediction.h"
#include "net/recording/RunReport.h"
#include "platform/core/Component.h"
#include "sim/bots/seats/BotLoadout.h"
#include "sim/core/PlayerCommand.h"

namespace sim {
class BotParty;
struct BotLoadout;
class RoomLayout;
class RunState;
class Simulation;
class SimWorld;
}  // namespace sim

namespace net {
class AuthorityGameNetwork;
class IPartyTransport;
class RelayTransport;
class RunReportRecorder;
namespace lockstep {
class JoinClient;
class NetLoop;
class RunWire;
class Session;
class TickBarrier;
enum class JoinAdmission : std::int32_t;
}  // namespace lockstep
struct RunReport;
}  // namespace net

namespace game {

class AuthorityRunReports;
class Party;
class Sandbox;
class WorstRoomStress;
class StallLog;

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

class SimRunner final : public platform::Component,
                        public CalloutRunner,
                        public FrameSpikeProbe::FrameSource,
                        public StallSource {
 public:
  static constexpr std::string_view HubSceneName = "Hub";
  static constexpr std::string_view RunSceneName = "DungeonRoom";
  static constexpr std::string_view StressSceneName = "StressSandbox";
  static constexpr std::int32_t StressSeed = 1337;
  static constexpr float HubSeatSpacing = 2.0f;
  static constexpr std::string_view MissingSceneDataText =
      "SimRunner needs a local input (and, in the hub, a hub).";
  // What a panel shows when Queue refuses.
  static constexpr std::string_view ChoiceBusyText = "One moment, then try again";
  // A gap of the network clock longer than this is a return from the
  // background.
  static constexpr float ForegroundGapSeconds = 0.5f;

  explicit SimRunner(SceneSetup setup);
  ~SimRunner() override;

  // Null before set-up and after a failed one.
  GameLoop* Loop() const noexcept { return _loop.get(); }
  // The loop's world, events and presented tick for a hitch capture.
  void Describe(FrameSpikeProbe::FrameState& state) const override;
  int PlayerId() const noexcept { return _playerId; }
  int LocalPlayerId() const noexcept { return _playerId; }
  SceneMode Mode() const noexcept { return _setup.Mode; }
  const HubData* Hub() const noexcept { return _setup.Hub.get(); }
  LocalInput* Input() const noexcept { return _setup.Input.get(); }
  bool Stress() const noexcept { return _stress; }
  bool WorstRoom() const noexcept { return _worstRoom; }
  // How set-up chose to drive the scene (Solo before set-up).
  SceneDriver Driver() const noexcept { return _driver; }
  // The worst-room stress scene; null in every other scene.
  const WorstRoomStress* Worst() const noexcept { return _worst.get(); }
  // Null in the hub and before set-up.
  const sim::RunState* Run() const noexcept;
  // The current room's layout; null in the hub, without a run and before
  // set-up. Compared by identity to tell a new room.
  std::shared_ptr<const sim::RoomLayout> Layout() const noexcept;
  // The scene's room-clear beats, observed once a frame after the loop
  // advanced.
  const ClearBeatClock& ClearBeats() const noexcept { return _clearBeats; }
  // This frame steps as a catching-up observer: back from the background,
  // or watching a run it has not caught up with.
  bool ObserverCatchingUp() const noexcept { return _observerCatchingUp; }
  // The current recording's run id; none while nothing is recorded.
  const std::optional<std::string>& RunRecordingId() const noexcept { return _runRecordingId; }

  // The report of the scene's solo run as it stands (frozen once the run is
  // over); null in the hub, in practice and before set-up.
  net::RunReportRecorder* RunReport() const noexcept { return _report.get(); }
  // The report as it stands into `report`; false without a recorder.
  bool TryTakeReport(net::RunReport& report) const;

  // The solo bots' loadouts, by their player id.
  bool TryGetBotLoadout(std::int32_t actor, sim::BotLoadout& loadout) const noexcept;
  // The bot's seat (in solo play its player id), 0 for no bot.
  int BotSeatForActor(std::int32_t actor) const noexcept;
  // The actor a party member plays in authority play; 0 when none.
  int AuthorityActorOf(std::int32_t transportId, Party& party) const;
  // The companion's name: seeded by the authority session, else this
  // process's solo seed.
  std::string BotNameForSeat(int seat) const;

  // The tick's command source: the local command, with the bots' commands
  // over it when there are bots.
  std::optional<std::span<const sim::PlayerCommand>> ReadCommands();
  std::optional<std::span<const sim::PlayerCommand>> ReadStressCommands();
  void StartStressSandbox();
  void StartWorstRoomStress(std::span<const std::string> args);

  // The frame body with the frame's time.
  void RunFrame(float deltaTime);

  // Queues a choice for the local player's next command. Refused while
  // paused, during the floor intro (but Abandon), and while an earlier
  // batch is closed or not yet applied: then show ChoiceBusyText.
  bool Queue(const sim::PlayerAction& action);
  // Queues a ping (an action of kind Ping); refused while paused, during
  // the floor intro and after the run.
  bool QueuePing(const sim::PlayerAction& action) override;
  bool OverlaysBlockInput() const override { return _overlays.BlocksInput(); }
  bool AnyOverlay() const override { return _overlays.Any(); }
  bool ScreenOpen() const override { return _screens.Current() != RunScreen::None; }
  // The run screen that is open, followed by the run screen switcher.
  ScreenFlow& Screens() noexcept { return _screens; }
  const ScreenFlow& Screens() const noexcept { return _screens; }
  // The service the local player is prompted for this frame.
  Service Prompt() const noexcept { return _prompt; }
  // The practice prop in reach (with a pedestal's class); None outside
  // practice.
  const game::PracticePrompt& PracticePrompt() const noexcept { return _practicePrompt; }
  // Lent by the run screen switcher: asked before a cancel input closes the
  // open screen or opens the pause menu; true consumes the input.
  std::function<bool()> ClaimCancel;
  // Set by the run-end presentation; the summary opens once it answers
  // true (unset counts as ready).
  std::function<bool()> RunEndPresentationReady;

  // The run's service point (zero without a run) and the reach shape over
  // its service box (a 0.5 m circle about the point without one).
  sim::Vec2 ServicePoint() const;
  Footprint ServiceFootprint() const;
  bool FloorIntroHeld() const;

  // This machine's join is into a run and still restored: it watches and
  // is not seated yet.
  bool Spectating() const noexcept;
  // The local player lies dead in a run while somebody still lives.
  bool Fallen() const;
  bool Observing() const { return Spectating() || Fallen(); }
  // The player the camera follows while observing, re-chosen on each read:
  // the current one while it exists and lives (or nobody lives), else the
  // next candidate after id 0; 0 without a world or players.
  int Watching() const;
  void WatchNext();
  // The smallest candidate id above current, wrapping; candidates are the
  // living players, or all of them when none lives; 0 without players.
  static int WatchAfter(const sim::SimWorld& world, int current);

  void CloseHubOverlays();
  // Leaves the run for the hub scene.
  void ReturnToHub();
  // Solo only: restart on a new seed, or on the last one, by reloading the
  // scene; a party run logs why not and does nothing.
  void NewRun();
  void SameSeed();

  // Companions of seats 2 to 4, configured in the hub.
  bool CanConfigureBots() const;
  sim::BotChoice BotChoiceFor(std::int32_t seat) const;
  bool SelectBot(std::int32_t seat, std::int32_t cls, std::int32_t theme);

  // None, zero or false while input is blocked.
  sim::Buttons LocalPresses() const;
  // An authority guest's spell presses this frame, which its HUD flashes;
  // none elsewhere.
  sim::Buttons GuestCastPresses() const noexcept { return _guestCastPresses; }
  sim::Vec2 LocalMove() const;
  // The ground point under the pointer; aim is always set.
  bool TryLocalAim(sim::Vec2& aim) const;

  // Views skip effects and sounds while this holds: in the background,
  // recovering from it, or catching up as an observer.
  bool PresentationSuppressed() const noexcept override {
    return _applicationPaused || _foregroundRecovery || _observerCatchingUp;
  }
  bool ApplicationPaused() const noexcept { return _applicationPaused; }
  // Called by the application's lifecycle on going to or returning from
  // the background.
  void SetApplicationPaused(bool paused);
  // Lockstep only, in a run not over: the ticks the party stepped while this
  // machine was away are made up, at most 60 a frame, showing nothing.
  void BeginForegroundRecovery();
  bool ForegroundRecovery() const noexcept { return _foregroundRecovery; }
  bool RecoveryExpired() const noexcept { return _recoveryExpired; }
  // The one-line co-op diagnostics.
  std::string CoopReport() const override;

  // ---- Host-authority parties ----
  bool UsesAuthority() const noexcept { return _authorityLoop != nullptr; }
  // This guest scene was loaded for a reconnect of its network.
  bool ResumedAuthorityGuest() const noexcept { return _resumedAuthorityGuest; }
  // This machine hosts the scene's network, which is still the party's.
  bool AuthorityHost() const noexcept;
  double AuthorityStateAgeMs(double now) const noexcept;
  int AuthorityInputCoverage() const noexcept;
  std::int32_t AuthorityInputSequence() const noexcept { return _authoritySequence; }
  std::int32_t AuthorityLastInputTarget() const noexcept { return _authorityLastTarget; }
  bool AuthorityCanSend() const noexcept;
  // The local caster's predicted position for aiming; false on the host,
  // while leaving or paused.
  bool TryGetAuthorityInputPosition(double now, sim::Vec2& position);
  // The guest's prediction counters; 0 without a local prediction.
  std::int64_t AuthorityCorrectionCount() const noexcept;
  std::int64_t AuthorityBaselinePlacements() const noexcept;
  std::int64_t AuthorityMatchedForecasts() const noexcept;
  std::int64_t AuthorityUnmatchedForecasts() const noexcept;
  float AuthorityMaximumCorrection() const noexcept;
  float AuthorityMaximumConfirmedError() const noexcept;
  // The largest correction so far; none without a local prediction or
  // before its first correction.
  std::optional<net::AuthorityGameCorrection> AuthorityWorstCorrection() const noexcept;
  AuthorityGameLoop* AuthorityLoop() const noexcept { return _authorityLoop.get(); }
  // The host starts the run (or practice) its hub counted down to, and
  // loads it; false while not host, a joining seat has no body yet, or the
  // host's player holds no class.
  bool TryStartAuthorityRun();
  // The input of the local player's actor for a host tick (the host loop's
  // source of its own input, and every input a guest sends).
  net::AuthorityInput ReadAuthorityInput(std::int32_t actor, std::int32_t target);
  // The party run's summary: shown while pending, and after its dismissal
  // until the host's session moves past the run or the guest may enter the
  // hub. Each readout lets the report keeper observe the network first.
  bool AuthoritySummaryVisible() const;
  bool AuthoritySummaryDismissed() const;
  // The actor whose summary shows; without authority the local player.
  int AuthoritySummaryActor() const;
  // The report the summary shows; none until it arrived.
  std::optional<net::RunReport> AuthorityReadingReport() const;
  // The host's report could not be delivered.
  bool AuthorityReportUnavailable() const;
  // The latest report when it belongs to this scene's run.
  std::optional<net::RunReport> AuthorityReport() const;

  // ---- Lockstep parties ----
  // Hands a lockstep party to the runner before its set-up: the session
  // (players 1..n, host 1), one class per player in session order, the
  // party transport (none: commands are filed straight into the loop), and
  // the callbacks that reconnect and that leave for the hub with a message
  // (none: the message is left with RunLaunch and "Hub" loaded). The run
  // wire speaks `version`. Throws InvalidOperationException after set-up.
  void SetParty(std::shared_ptr<net::lockstep::Session> session, std::vector<sim::ClassId> classes,
                net::IPartyTransport* transport, std::function<void()> reconnect,
                std::function<void(const std::string&)> giveUp, std::string version = {});
  // Hands a restored join to the runner before its set-up: a hub's join to
  // a hub scene, a join into a run in progress to a run scene. Throws
  // InvalidOperationException after set-up or for the wrong kind, and
  // ArgumentException for a join that is not restored.
  void SetJoin(std::unique_ptr<net::lockstep::JoinClient> join);
  // This machine's join, if any.
  const net::lockstep::JoinClient* Join() const noexcept { return _join.get(); }
  // This scene is leaving to reconnect or to watch a run.
  bool Rejoining() const noexcept { return _rejoining; }
  // Null outside a lockstep scene; the wire also without a transport and
  // once the run is over.
  net::lockstep::NetLoop* Net() const noexcept { return _net.get(); }
  net::lockstep::RunWire* Wire() const noexcept { return _wire.get(); }
  // The pacing readouts: the frame-time factor and the remote lead.
  float Stretch() const noexcept { return _stretch; }
  std::int32_t InputLead() const noexcept { return _inputLead; }
  // The network clock as this frame read it.
  float NetClock() const noexcept { return _netClock; }
  float InputDelaySeconds() const noexcept;
  int LocalInputDelayTicks() const noexcept;
  // The aim point filed for tick NetLoop tick + ahead - 1.
  bool TrySentAim(int ahead, sim::Vec2& aim) const noexcept;
  // The session's player of a transport id; 0 without a session or mapping.
  int PlayerIdOf(std::int32_t transportId) const noexcept;
  // A hub host whose loop has an arrival still within its input delay.
  bool LettingSomebodyIn() const noexcept;
  // Ends the session; the host-gone flag stays once set.
  void EndSession(bool hostGone);
  bool SessionOver() const noexcept { return _sessionOver; }
  bool HostGone() const noexcept { return _hostGone; }
  // The loop's tick + 3, the tick the next local command is filed for; 0
  // without a loop.
  std::int32_t NextLocalCommandTick() const noexcept;
  // Why a listener was not let in, for the host's log.
  static std::string WhyNot(net::lockstep::JoinAdmission answer);
  static constexpr std::string_view HostClosedText = "The host closed the party";
  static constexpr std::string_view RecoveryExpiredText =
      "Your connection expired while the app was away. Rejoin the party.";
  // Ticks a catching-up frame makes up at most.
  static constexpr int CatchUpTicksPerFrame = 60;

  game::Overlays& Overlays() noexcept { return _overlays; }
  const game::Overlays& Overlays() const noexcept { return _overlays; }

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
  void ChoicesAreOnTheirWay(int tick);
  void ClearLocalInput();
  void DropQueuedChoices();
  // True once the queued choices and pings fill a command.
  bool CommandFull() const noexcept;
  bool FloorIntroHolds() const;
  bool HaltedForNow() const noexcept {
    return _applicationPaused || _foregroundRecovery || _observerCatchingUp;
  }
  bool InputBlocked() const;
  void BeginRunRecording(std::int32_t seed, const std::vector<sim::ClassId>& classes);
  void AwakeAuthority(const std::shared_ptr<net::AuthorityGameNetwork>& network);
  void AwakeAuthorityHost(net::AuthorityGameNetwork& network);
  void RunAuthorityFrame(float deltaTime);
  // A ping in host-authority mode: staged on the network as an action, or
  // kept for at most a second in the outbox while it cannot be.
  bool QueueAuthorityPing(const sim::PlayerAction& action);
  // The application went to the background or came back in host-authority
  // mode: what is staged goes out, a host stops or resumes publishing, and a
  // guest that returns asks for the host's current world.
  void PauseAuthority(bool paused);
  void FlushDeferredPing();
  int PingContext() const;
  void SendGuestInputs(net::AuthorityGameNetwork& network, double now);
  bool AuthorityNeutral() const;
  bool GuestShowsAnotherPhase() const;
  // Play waits while the party pump offers or runs a reconnection.
  void HoldForRecovery();
  int AuthorityBotSeat(std::int32_t actor) const noexcept;
  void ReturnAfterExpedition();
  AuthorityRunReports* AuthorityReports() const;
  void SetUpAuthorityReports(net::AuthorityGameNetwork& network);
  void ObserveAuthorityReports();
  void SealAuthorityReport();
  // The host's keeper lets go of this scene's loop before it goes.
  void ReleaseAuthorityReports();
  void UpdateAuthorityScreens();
  bool PrepareAuthorityReturn();
  // Before any load of the hub from a run: the summary closes and the run
  // wire goes.
  void PrepareReturn();
  void EndRunRecording();
  void AwakeLockstep();
  void SubscribeSession(bool adopted);
  void SeatLockstepHub(sim::SimWorld& world);
  void RequireIdSpace(std::span<const std::int32_t> casters, bool hub) const;
  std::optional<std::span<const sim::PlayerCommand>> ReadLockstepCommands();
  // The lockstep network's share of a frame; false when the frame stops.
  bool RunLockstepSession();
  // Leaving once the session is over, listening and following a join;
  // false when the frame stops there.
  bool FollowTheParty();
  void LetInWhoIsListening(float now);
  bool StillHasItsPlayer(std::int32_t transportId) const;
  void OnPlayerDropped(std::int32_t playerId);
  void OnPlayerArrived(std::int32_t playerId);
  void SeatInTheRun(std::int32_t playerId);
  void ArriveAfterStep(std::span<const sim::SimEvent> events);
  void GiveUpWith(const std::string& message);
  void AdoptJoin();
  void TakeTheJoin();
  void TakeTheRunJoin();
  void StartListening();
  void WatchTheJoin();
  void GoWatchTheRun();
  void JoinFailed(const std::string& why, bool reconnectWouldHelp);
  void DisposeJoin();
  void Reconnect();
  void WatchStalls(bool stalled);
  void RememberSentAim(std::int32_t tick, sim::Vec2 aim);
  void ReleaseRunWire();
  void LeaveLockstep();
  void UpdateMenusAndScreens();
  void UpdateScreens();
  void UpdateMenu();
  void UpdateHubTree();
  void HandleSpectatePress();
  void CloseScreensOnNewRoom();
  void SyncLocalBotHumans() const;
  bool SoloDecision(std::string_view operation) const;

  SceneSetup _setup;
  bool _awakeRan = false;
  bool _stress = false;
  bool _worstRoom = false;
  SceneDriver _driver = SceneDriver::Solo;
  int _playerId = 0;
  // Shared: a host's world stays bound to the party's host session until
  // the next scene binds its own.
  std::shared_ptr<sim::Simulation> _sim;
  // The worst-room stress scene owns its simulation; it outlives the loop.
  std::unique_ptr<WorstRoomStress> _worst;
  std::shared_ptr<GameLoop> _loop;
  // Declared after the loop, so it leaves the loop's hook before the loop goes.
  std::unique_ptr<net::RunReportRecorder> _report;
  CommandSource _readCommands;
  std::unique_ptr<sim::BotParty> _bots;
  // The stress sandbox and the command list its casters refill every tick.
  std::unique_ptr<Sandbox> _sandbox;
  // The performance box on this object, bound to this runner.
  StallOverlay* _overlay = nullptr;
  std::vector<sim::PlayerCommand> _stressCommands;
  std::vector<sim::PlayerCommand> _commands = std::vector<sim::PlayerCommand>(1);
  std::shared_ptr<RunRecorder> _runRecorder;
  const sim::SimWorld* _runRecorderWorld = nullptr;
  std::optional<std::string> _runRecordingId;

  game::Overlays _overlays;
  ScreenFlow _screens;
  Service _prompt = Service::None;
  Service _lastPrompt = Service::None;
  game::PracticePrompt _practicePrompt = game::PracticePrompt::None;
  mutable int _watching = 0;
  bool _leftPractice = false;
  bool _visitSent = false;
  mutable std::vector<std::int32_t> _localHumans;
  ClearBeatClock _clearBeats;
  double _lastNetworkFrame = -1.0;
  bool _applicationPaused = false;
  std::unique_ptr<AuthorityGameLoop> _authorityLoop;
  std::shared_ptr<net::AuthorityGameNetwork> _authorityNetwork;
  bool _authorityLeaving = false;
  std::int32_t _authoritySequence = 0;
  std::int32_t _authorityPress = 0;
  std::int32_t _authorityPressExpires = 0;
  sim::Buttons _authorityPressButtons = sim::Buttons::None;
  std::int32_t _authorityLastTarget = 0;
  std::int32_t _authorityFrame = 0;
  // The room generation (a guest's) or context revision (the host's) seen
  // last frame; 0 before the first.
  std::int32_t _authorityRoom = 0;
  // The phase epoch this scene's run report belongs to.
  std::int32_t _authorityReportPhase = 0;
  bool _resumedAuthorityGuest = false;
  AuthorityInputEdges _authorityEdges;
  AuthorityCastPresses _authorityCasts;
  PingOutbox _deferredPing;
  sim::Buttons _guestCastPresses = sim::Buttons::None;
  std::vector<sim::PlayerAction> _actions;
  std::vector<sim::PlayerAction> _pings;
  bool _choiceClosed = false;
  int _pendingTick = -1;

  std::shared_ptr<net::lockstep::Session> _session;
  net::IPartyTransport* _transport = nullptr;
  // The party's transport, kept while this runner lives: its wire and join
  // listen on it, and the pump may let the party go before this scene does.
  std::shared_ptr<net::RelayTransport> _partyTransport;
  std::vector<sim::ClassId> _partyClasses;
  std::vector<std::optional<std::string>> _seatAuthIds;
  std::string _partyVersion;
  std::function<void()> _reconnect;
  std::function<void(const std::string&)> _giveUp;
  std::shared_ptr<net::lockstep::TickBarrier> _barrier;
  // Shared with an adopted join, which restored them.
  std::shared_ptr<net::lockstep::NetLoop> _net;
  std::shared_ptr<net::lockstep::RunWire> _wire;
  std::unique_ptr<net::lockstep::JoinClient> _join;
  // The party through which this hub still has to start listening.
  Party* _listenThrough = nullptr;
  bool _droppedHere = false;
  bool _wentLive = false;
  bool _rejoining = false;
  bool _recoveryExpired = false;
  bool _foregroundRecovery = false;
  bool _observerCatchingUp = false;
  float _netClock = 0.0f;
  float _stretch = 1.0f;
  std::int32_t _inputLead = 0;
  StallWatch _stallWatch;
  std::unique_ptr<StallLog> _stallLog;
  bool _stallLogOpened = false;
  std::array<std::int32_t, 8> _sentAimTick{-1, -1, -1, -1, -1, -1, -1, -1};
  std::array<sim::Vec2, 8> _sentAim{};
  const net::lockstep::NetLoop* _sentAimNet = nullptr;
  // The session's handlers hold this and do nothing once it is gone.
  std::shared_ptr<SimRunner*> _sessionHandle;
  int _desyncToken = 0;
  int _localDropToken = 0;
  int _refusedToken = 0;
  bool _letsPeopleIn = false;
  bool _letsJoinersIn = false;
  float _nextHubOpen = 0.0f;
  std::vector<std::int32_t> _finishedWith;
  std::vector<int> _finishedAsking;
  std::int32_t _filedTick = -1;
  bool _sessionOver = false;
  bool _hostGone = false;
  bool _leftForHub = false;
};

}  // namespace game
