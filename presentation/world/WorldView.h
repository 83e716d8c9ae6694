#pragma once
// The scene root of the world's presentation in the hub and the run. Every
// frame it follows the runner's loop: one player view per simulation player,
// the frame's events routed to the views and the camera, the per-frame
// bindings, and after the frame's updates one camera shake. It never writes
// the simulation. Views of kinds that are not built yet are skipped.
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "presentation/bosses/forge/ForgeView.h"
#include "presentation/bosses/hound/LibraryView.h"
#include "presentation/bosses/lich/LichView.h"
#include "presentation/bosses/staging/BossSeat.h"
#include "presentation/bosses/warden/WardenView.h"
#include "presentation/effects/EffectViewPool.h"
#include "presentation/effects/EffigySummonMarks.h"
#include "presentation/effects/EffigyView.h"
#include "presentation/effects/EnemyDeliveryView.h"
#include "presentation/effects/KillPulse.h"
#include "presentation/effects/LevelUpBurst.h"
#include "presentation/effects/OrbitView.h"
#include "presentation/effects/OrbitalDropView.h"
#include "presentation/effects/OverlapMarks.h"
#include "presentation/effects/UltimateFacetLooks.h"
#include "presentation/enemies/DeathShards.h"
#include "presentation/enemies/EnemySpawnReserve.h"
#include "presentation/enemies/EnemyTemplates.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/enemies/HitSparks.h"
#include "presentation/enemies/HostileView.h"
#include "presentation/enemies/RallyBuffUp.h"
#include "presentation/enemies/RushTrail.h"
#include "presentation/enemies/hazards/HazardBindings.h"
#include "presentation/kit/AimLine.h"
#include "presentation/kit/AttackOneShotPool.h"
#include "presentation/kit/FeedbackRules.h"
#include "presentation/kit/KeptNodeMap.h"
#include "presentation/kit/ShownPlayers.h"
#include "presentation/kit/ViewClocks.h"
#include "presentation/kit/ViewPool.h"
#include "presentation/kit/WorldFace.h"
#include "presentation/kit/pings/PingBoard.h"
#include "presentation/looks/ArcHopView.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/GroundMarks.h"
#include "presentation/looks/TelegraphView.h"
#include "presentation/players/PlayerView.h"
#include "presentation/players/revive/ReviveRise.h"
#include "presentation/players/revive/ReviveViews.h"
#include "presentation/players/revive/WardBreakPulse.h"
#include "presentation/rooms/PingGrounds.h"
#include "presentation/world/AttackViews.h"
#include "presentation/world/ConfirmedWorldPass.h"
#include "presentation/world/EffectViewPools.h"
#include "presentation/world/FrameShake.h"
#include "presentation/world/LevelUps.h"
#include "presentation/world/OrbitBindings.h"
#include "presentation/world/OverlapMarkViews.h"
#include "presentation/world/RecoveryCamera.h"
#include "presentation/world/TeamLooks.h"
#include "presentation/world/WorldPings.h"
#include "sim/core/SimEvent.h"
#include "sim/core/ids/EnemyKind.h"

namespace game {
class GameLoop;
class SimRunner;
}  // namespace game

namespace platform {
class Camera;
class GameObject;
class Renderer;
class Transform;
}  // namespace platform

namespace sim {
struct EffectState;
struct EnemyStrike;
class RoomLayout;
class RunState;
}  // namespace sim

namespace presentation {

class CameraRig;
class EffectView;

class WorldView final : public platform::Component, public WorldFace {
 public:
  // After the runner, whose advance fills the frame this view presents.
  static constexpr int ExecutionOrder = 10;

  struct Setup {
    game::SimRunner* Runner = nullptr;
    // The template of every player view.
    std::string PlayerTemplate;
    std::shared_ptr<const EnemyTemplates> Enemies;
    std::shared_ptr<const EffectLibrary> Effects;
    // May be missing: then nothing follows, shakes or zooms.
    CameraRig* Rig = nullptr;
  };

  explicit WorldView(Setup setup);

  // Told of every applied shake; nothing in the game subscribes.
  static inline std::function<void(const std::string&, FeedbackRules::ShakeTier, float)>&
      ShakeApplied = FrameShake::Applied;

  // Raised with (player id, levels) whenever a level-up flourish plays.
  int AddLevelUpPlayed(std::function<void(int, int)> handler) {
    return _levelUps.AddPlayed(std::move(handler));
  }
  void RemoveLevelUpPlayed(int id) { _levelUps.RemovePlayed(id); }

  PlayerView* PlayerViewOf(int playerId) const;
  // The live body of an enemy id, or none.
  EnemyView* EnemyViewOf(int enemyId) const;
  int EnemyViewCount() const noexcept { return static_cast<int>(_enemies.size()); }
  // Makes the body of a spawned enemy once; a second call for a live body
  // does nothing.
  void SpawnEnemy(const game::GameLoop& loop, int enemyId, sim::Vec2 at);
  // The Warden view bound to an enemy id, or none.
  WardenView* WardenOf(int enemyId) const;
  // The Forge view bound to an enemy id, or none.
  ForgeView* ForgeOf(int enemyId) const;
  // The Lich view bound to an enemy id, or none.
  LichView* LichOf(int enemyId) const;
  EnemySpawnReserve* Reserve() const noexcept { return _reserve.get(); }
  DeathShards* Shards() const noexcept { return _shards.Get(); }
  HitSparks* Sparks() const noexcept { return _sparks.Get(); }
  GroundMarks* Marks() const noexcept { return _marks.Get(); }
  KillPulse* Pulse() const noexcept { return _killPulse.Get(); }
  platform::Transform* PlayerTransform(int playerId) const override;
  const ReviveViews* Revives() const noexcept override { return &_revives; }
  // The local player's view, or none before it exists.
  PlayerView* Player() const noexcept { return _player.Get(); }
  bool RunEndReady() const;
  int PlayerViewCount() const noexcept { return static_cast<int>(_players.size()); }
  const Setup& Settings() const noexcept { return _setup; }
  // False once set-up refused to run.
  bool Ready() const noexcept { return _ready; }
  // The index of the event being handled, -1 between events.
  int BoundEvent() const noexcept { return _boundEvent; }

  // The per-frame step; the frame hook runs it.
  void DispatchFrame();
  // One event through the dispatch, with no confirmed strike.
  void Handle(const game::GameLoop& loop, const sim::SimEvent& e);
  // The loop's frame events through the dispatch; a guest skips those its
  // confirmed world already carries.
  void DispatchEvents(const game::GameLoop& loop);
  // Drops the previous room's shots, hazards, grates, marks and pings; the
  // spawn reserve plans for the new room.
  void ResetRoomPresentation();
  // The run-end freeze: combat effects gone, bodies stopped where they
  // stand, the scene's particles, lines, trails and ground effects off.
  // Objects that outlive scene loads are left alone.
  void StopCombatPresentation(const sim::SimWorld& world);
  // The freeze's kind sets and lists made ahead, as the scene loads.
  void KeepRunEndWalks();
  // Every script component and animator of the view and its children off.
  static void FreezeCombatBody(EnemyView* view);
  // Counts the frame's shock spreads, up to the dense mark.
  void BeginShockPresentation(std::span<const sim::SimEvent> events);
  static constexpr int DenseShockSpreads = 64;
  bool DenseShockSpread() const noexcept { return _denseShockSpread; }
  // The frame's breaking enemies share the frame's shard budget; a body
  // swelling toward a split keeps its own count.
  void ShareKillPieces();
  // The step after all of the frame's updates.
  void AfterFrame();
  float PlayerAlpha(int playerId) const;

  // Effect bindings: one effect view per live effect id, its end feedback,
  // orb markers and shock links.
  void ShowEffect(const game::GameLoop& loop, int id, bool seed,
                  const sim::EffectState* confirmed = nullptr);
  void EndEffect(const game::GameLoop& loop, int id);
  void ShowEffectEndFeedback(const game::GameLoop& loop, int id, const sim::EffectState* state,
                             EffectView* view, platform::Transform* parent, float elapsed);
  void ShowOrbMarker(int id, sim::Vec2 position);
  void EndOrbMarker(int id);
  void ClearOrbMarkers();
  platform::GameObject* Marker(platform::Color colour, float scale);
  void ShowShockSpread(std::optional<platform::Vector3> source,
                       std::optional<platform::Vector3> target, int sourceId, int targetId,
                       float alpha);
  void ClearShockLinks();
  // The live shock link drawn from source to target, if any.
  const ArcHopView* ShockLinkOf(int sourceId, int targetId) const;
  EffectView* EffectViewOf(int id) const;
  int EffectViewCount() const noexcept { return static_cast<int>(_effectViews.size()); }
  const OrbitView::Views& OrbitViews() const noexcept { return _orbits.Views(); }
  const EffectViewPools& EffectPools() const noexcept { return _effectPools; }
  const OverlapMarkViews& OverlapViews() const noexcept { return _overlaps; }
  const EffectViewPool& FieldViews() const noexcept { return _effectPools.Fields(); }
  const EffectViewPool& OtherEffectViews() const noexcept { return _effectPools.Others(); }
  int OrbMarkerCount() const noexcept { return static_cast<int>(_orbs.size()); }
  // Effigy bindings: one view per live effigy, taken from a pool of the
  // catalogue's effigy template; summons and their first pulses pair up.
  void OnEffigySummoned(const game::GameLoop& loop, const sim::SimEvent& e);
  void OnEffigyHit(const game::GameLoop& loop, const sim::SimEvent& e);
  void OnEffigyEnded(const game::GameLoop& loop, const sim::SimEvent& e);
  // An effigy's end: its moment only with a state and when animated; the
  // view ends by the event's ending when animated, else vanishes.
  void EndEffigy(const sim::SimWorld& world, const sim::SimEvent& e, const sim::EffigyState* state,
                 bool animate);
  void StepEffigies(const game::GameLoop& loop);
  EffigyView* EffigyViewOf(int id) const;
  int EffigyViewCount() const noexcept { return static_cast<int>(_effigyViews.size()); }
  const EffigySummonMarks& EffigySummons() const noexcept { return _effigySummons; }
  // The hazard, grate and barrel views; none before the first frame of a loop.
  HazardBindings* Hazards() const noexcept { return _hazards.get(); }

  // Attack views: the pools, the warm-up that fills them ahead of a room's
  // attacks, and the telegraphs and shots bound to enemy and shot ids.
  using WarmTargets = AttackViews::WarmTargets;
  AttackViews& EnemyAttacks() noexcept { return _attacks; }
  const AttackViews& EnemyAttacks() const noexcept { return _attacks; }
  int PendingEnemyEffects() const { return _attacks.Pending(); }
  void WarmEnemyPreparation(const sim::SimWorld* world, double now) {
    _attacks.Warm(world, now, _reserve.get());
  }
  const WarmTargets& Targets() const noexcept { return _attacks.Targets(); }
  bool EnemyEffectsPending() const noexcept { return _attacks.EnemyEffectsPending(); }
  double NextEnemyEffectAt() const noexcept { return _attacks.NextEnemyEffectAt(); }
  const BossOpeningView& BossOpening() const noexcept { return _opening; }
  TelegraphView* TelegraphOf(int enemyId) const { return _attacks.TelegraphOf(enemyId); }
  EnemyDeliveryView* Deliveries() const noexcept { return _deliveries.Get(); }
  HostileView* ShotOf(int shotId) const { return _attacks.ShotOf(shotId); }
  int TelegraphCount() const noexcept { return _attacks.TelegraphCount(); }
  int ShotCount() const noexcept { return _attacks.ShotCount(); }
  // A guest's pass over its confirmed world, after the frame's events.
  ConfirmedWorldPass& Confirmed() noexcept { return _confirmed; }
  const ConfirmedWorldPass& Confirmed() const noexcept { return _confirmed; }
  // Views of what the world holds, as made by the events that are gone.
  void SeedCurrentWorld(const game::GameLoop& loop);
  // The hazard views' frame, after the confirmed pass on a guest; a guest
  // takes only its due confirmed strikes and the frame's barrel blasts.
  void DrawHazards(const game::GameLoop& loop, std::span<const sim::SimEvent> events);
  // The falling drops and their landings; a guest lands them by its due
  // confirmed strikes, not the frame's events.
  void StepOrbitalDrops(const game::GameLoop& loop, std::span<const sim::SimEvent> events);
  OrbitalDropView* OrbitalDrops() const noexcept { return _orbitalDrops.Get(); }
  int SwellingCount() const noexcept { return static_cast<int>(_swelling.size()); }
  // The objects the last strike started.
  const std::vector<platform::GameObject*>& LastAttackEffects() const noexcept {
    return _attacks.Made();
  }

  // The ultimates' facet looks, made on first use.
  UltimateFacetLooks& FacetLooks();

  // The players' live pings; the interface reads them for the badges.
  PingBoard& Pings() noexcept { return _pings.Board(); }
  const PingBoard& Pings() const noexcept override { return _pings.Board(); }
  // None without the effect library's callout ground material.
  PingGrounds* Grounds() const noexcept { return _pings.Grounds(); }
  const RecoveryCamera& Recovery() const noexcept { return _recovery; }

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnAfterFrame() override;
  void OnDestroy() override;

 private:
  void Start();
  // The frame of a live world: its events through the dispatch, then the
  // views' steps.
  void PresentFrame(const game::GameLoop& loop);
  // The frame's counts and marks start afresh.
  void BeginFrame(const game::GameLoop& loop, std::span<const sim::SimEvent> events);
  // After the frame's events: the bindings, retirements and flourishes.
  void StepViews(const game::GameLoop& loop, std::span<const sim::SimEvent> events);
  // The event rows route each event type to its receivers and name the
  // world view's own handler.
  friend struct EventRows;
  friend class ConfirmedWorldPass;
  using EventHandler = void (WorldView::*)(const game::GameLoop&, const sim::SimEvent&);
  // The attack views' handlers also take a guest's confirmed strike and tick.
  using AttackHandler = void (WorldView::*)(const game::GameLoop&, const sim::SimEvent&,
                                            const sim::EnemyStrike*, std::optional<int>);
  // A guest's confirmed outcome gives its strike and tick; the frame list neither.
  void Dispatch(const game::GameLoop& loop, const sim::SimEvent& e,
                const sim::EnemyStrike* confirmedStrike, std::optional<int> outcomeTick);
  // The world view's own handlers, named in the rows.
  void OnCast(const game::GameLoop& loop, const sim::SimEvent& e);
  // A hit on the local mage shakes by its source; a boss's jolt marks the frame.
  void OnPlayerHit(const game::GameLoop& loop, const sim::SimEvent& e);
  void OnDashed(const game::GameLoop& loop, const sim::SimEvent& e);
  void OnHitCancelled(const game::GameLoop& loop, const sim::SimEvent& e);
  void OnWardHit(const game::GameLoop& loop, const sim::SimEvent& e);
  void OnWardBroken(const game::GameLoop& loop, const sim::SimEvent& e);
  void OnStatusChanged(const game::GameLoop& loop, const sim::SimEvent& e);
  void OnLightningRod(const game::GameLoop& loop, const sim::SimEvent& e);
  // Heat shock, stormline and lightning rod strikes: the facet's look.
  void OnFacetStrike(const game::GameLoop& loop, const sim::SimEvent& e);
  void OnRevived(const game::GameLoop& loop, const sim::SimEvent& e);
  // The frame's direct hits and the pass-through impacts, a few a frame.
  void OnEnemyHit(const game::GameLoop& loop, const sim::SimEvent& e);
  void OnEffectSpawned(const game::GameLoop& loop, const sim::SimEvent& e);
  void OnEffectEnded(const game::GameLoop& loop, const sim::SimEvent& e);
  void OnReaction(const game::GameLoop& loop, const sim::SimEvent& e);
  void OnEnemyExploded(const game::GameLoop& loop, const sim::SimEvent& e);
  void OnPlayerExploded(const game::GameLoop& loop, const sim::SimEvent& e);
  void OnArcStruck(const game::GameLoop& loop, const sim::SimEvent& e);
  void OnShockSpread(const game::GameLoop& loop, const sim::SimEvent& e);
  void OnPlayerShockSpread(const game::GameLoop& loop, const sim::SimEvent& e);
  void OnOrbDropped(const game::GameLoop& loop, const sim::SimEvent& e);
  // Picked or expired.
  void OnOrbGone(const game::GameLoop& loop, const sim::SimEvent& e);
  void OnEnemiesCleared(const game::GameLoop& loop, const sim::SimEvent& e);
  void OnEnemyDied(const game::GameLoop& loop, const sim::SimEvent& e);
  void OnBossRising(const game::GameLoop& loop, const sim::SimEvent& e);
  void OnBarrelExploded(const game::GameLoop& loop, const sim::SimEvent& e);
  void OnDoorsOpened(const game::GameLoop& loop, const sim::SimEvent& e);
  void OnRoomStarted(const game::GameLoop& loop, const sim::SimEvent& e);
  // A landing leaper's or slamming bruiser's small shake near the local mage.
  void OnEnemyAttacked(const game::GameLoop& loop, const sim::SimEvent& e);
  void OnEnemyStunned(const game::GameLoop& loop, const sim::SimEvent& e);
  void OnWardenPhase(const game::GameLoop& loop, const sim::SimEvent& e);
  void OnWardenStaggered(const game::GameLoop& loop, const sim::SimEvent& e);
  void OnShotBlocked(const game::GameLoop& loop, const sim::SimEvent& e);
  void OnOrbThrown(const game::GameLoop& loop, const sim::SimEvent& e);
  // The bosses' moments that punish: a chain hit, a ring burst, a squall or a burned tome.
  void OnPunishMoment(const game::GameLoop& loop, const sim::SimEvent& e);
  // The ping of a Pinged event, placed for its player.
  void PlacePing(const game::GameLoop& loop, const sim::SimEvent& e);
  // The world the event being handled was raised in: on a guest the one
  // retained for it, else the loop's own.
  static const sim::SimWorld& EventWorld(const game::GameLoop& loop);
  // The catalogue's one-shot at the point, tinted; none without a template.
  platform::GameObject* Flash(const std::string& name, sim::Vec2 at, Colour colour, float height,
                              platform::Transform* parent = nullptr);
  // The catalogue's burst of a reaction at the point, sized to a splash above 0.
  void PlayReaction(sim::ReactedState reaction, sim::Vec2 at, float splashRadius);
  void DrawPlayers();
  // The floor intro's overview, fed to the rig while the intro holds.
  void ShowFloorIntro(const game::GameLoop& loop);
  void StartNewWorld(const game::GameLoop* loop);
  // Back from a hidden stretch: no stale bursts, looping systems from empty.
  void ClearSceneParticles();
  void DressHubClaims();
  void PlayReadouts(const sim::SimWorld& world, std::span<const sim::SimEvent> events);
  void PlayRevival(int playerId, sim::Vec2 at);
  // The current loop's visual tick in seconds; 0 without a loop.
  float VisualSeconds() const;
  void Discard(PlayerView& view);
  // The player's Tempest reach ring, under its view, when the catalogue has one.
  void BindTempestReach(const game::GameLoop& loop, PlayerView& view, int playerId);
  float OwnerAlpha(const sim::EffectState* state) const;
  void DiscardEffectViews();
  void DiscardEffigyViews();
  void ShowEffigyPulse(const game::GameLoop& loop, const sim::EffectState& pulse);
  void SeedEffects(const game::GameLoop& loop);
  void MakeSharedEffects();
  // The enemy bodies' handlers, named in the rows.
  void OnSpawnWarning(const game::GameLoop& loop, const sim::SimEvent& e);
  void OnEnemySpawned(const game::GameLoop& loop, const sim::SimEvent& e);
  void OnBodyHit(const game::GameLoop& loop, const sim::SimEvent& e);
  void OnBodyDied(const game::GameLoop& loop, const sim::SimEvent& e);
  void OnBodyAttackCancelled(const game::GameLoop& loop, const sim::SimEvent& e);
  void OnBodyStunned(const game::GameLoop& loop, const sim::SimEvent& e);
  void OnBodyWardBroken(const game::GameLoop& loop, const sim::SimEvent& e);
  void OnAttackBlocked(const game::GameLoop& loop, const sim::SimEvent& e);
  void OnSplitBurst(const game::GameLoop& loop, const sim::SimEvent& e);
  void OnBodiesCleared(const game::GameLoop& loop, const sim::SimEvent& e);
  void DieEnemies(const game::GameLoop& loop);
  void RetireEnemies(const game::GameLoop& loop);
  void EndEnemies();
  void PrepareProjectileViews(const sim::SimWorld& world);
  // The attack views' handlers, named in the rows.
  void OnTelegraphStarted(const game::GameLoop& loop, const sim::SimEvent& e,
                          const sim::EnemyStrike* confirmedStrike, std::optional<int> outcomeTick);
  void OnTelegraphCancelled(const game::GameLoop& loop, const sim::SimEvent& e,
                            const sim::EnemyStrike* confirmedStrike,
                            std::optional<int> outcomeTick);
  void OnAttackStruck(const game::GameLoop& loop, const sim::SimEvent& e,
                      const sim::EnemyStrike* confirmedStrike, std::optional<int> outcomeTick);
  void OnStunSkid(const game::GameLoop& loop, const sim::SimEvent& e,
                  const sim::EnemyStrike* confirmedStrike, std::optional<int> outcomeTick);
  void OnAttackerDied(const game::GameLoop& loop, const sim::SimEvent& e,
                      const sim::EnemyStrike* confirmedStrike, std::optional<int> outcomeTick);
  void OnHostileSpawned(const game::GameLoop& loop, const sim::SimEvent& e,
                        const sim::EnemyStrike* confirmedStrike, std::optional<int> outcomeTick);
  void OnHostileEnded(const game::GameLoop& loop, const sim::SimEvent& e,
                      const sim::EnemyStrike* confirmedStrike, std::optional<int> outcomeTick);
  // Seats, the Warden's intro rift and the boss opening.
  void HandleBossStaging(const game::GameLoop& loop, const sim::SimEvent& e);
  void StepBossOpening(const game::GameLoop& loop);
  void ClearBossStaging();
  // The boss views' own telegraphs and attack effects, with their seats left standing.
  void ClearBossViews();
  // A guest's nova wind follows the confirmed world.
  void ReconcileBossWinds(const game::GameLoop& loop, const sim::SimWorld& confirmed);
  // The untouchable shell of a boss body or a player; once per view.
  void AttachShell(const game::GameLoop& loop, platform::GameObject& body, PlayerView* player);
  // The boss views of a new body: the Library's, then the Warden's, the
  // Forge's or the Lich's.
  void BindBossViews(const game::GameLoop& loop, int enemyId, platform::GameObject& body,
                     sim::EnemyKind kind);
  // The event to every boss view that sees events first (the Library, before
  // any other handling) or after the staging (the others); a death ends its
  // own body's view.
  void RouteBossEvent(const game::GameLoop& loop, const sim::SimEvent& e, bool first);
  // A guest's confirmed hazard strike shatters the Lich's frost patches.
  void ShatterConfirmedPatches(const game::GameLoop& loop, const sim::SimEvent& e);
  template <class View>
  View* BossViewOf(int enemyId) const;
  void BindLibraryView(const game::GameLoop& loop, int enemyId, platform::GameObject& body,
                       sim::EnemyKind kind);
  void DiscardBossView(int enemyId);
  // Once a frame: the Forge's vent pulls the camera while it sucks.
  void StepForgeViews(const game::GameLoop& loop);
  void BindForgeView(const game::GameLoop& loop, int enemyId, platform::GameObject& body,
                     sim::EnemyKind kind);
  void BindLichView(const game::GameLoop& loop, int enemyId, platform::GameObject& body,
                    sim::EnemyKind kind);
  // A boss's landing: slam dust at the point when dust is above 0, then the shake.
  void BossImpact(sim::Vec2 at, FeedbackRules::ShakeTier tier, float dust);
  const platform::MeshRenderer* TelegraphFootprint() const;
  void ShowShot(const game::GameLoop& loop, int shotId);
  // A guest's confirmed outcome lands the shot at the event's point.
  void EndShot(const sim::SimWorld& world, const sim::SimEvent& e, bool animate, bool confirmed);
  void ShowDeliveries(const game::GameLoop& loop);

  Setup _setup;
  // The runner whose run-end test this view installed; it may go first.
  platform::Ref<platform::Component> _runEndRunner;
  bool _ready = false;
  bool _started = false;
  std::map<int, platform::Ref<PlayerView>> _players;
  platform::Ref<PlayerView> _player;
  platform::Ref<CastBursts> _bursts;
  platform::Ref<AimLineView> _aimLine;
  const game::GameLoop* _drawn = nullptr;
  const game::GameLoop* _terminalDrawn = nullptr;
  SparkGate _sparkGate;
  SparkGate _passGate;
  int _passThroughs = 0;
  bool _wardBrokeThisFrame = false;
  std::vector<int> _hitThisFrame;
  FrameShake _shake{_setup.Rig};
  RecoveryCamera _recovery;
  std::vector<int> _departed;
  LevelUps _levelUps{[this](int id) { return PlayerViewOf(id); },
                     [this](int id) { return PlayerAlpha(id); }};
  ReviveViews _revives;
  // Ward-break and rally pulses, and buff-ups on rallied players and card picks.
  TeamLooks _team{[this](int id) { return PlayerViewOf(id); },
                  [this](int id) { return PlayerAlpha(id); }};
  std::unique_ptr<UltimateFacetLooks> _facetLooks;
  int _boundEvent = -1;

  KeptNodeMap<int, platform::Ref<EffectView>> _effectViews;
  EffigyView::Views _effigyViews;
  EffigySummonMarks _effigySummons;
  std::unique_ptr<ViewPool<EffigyView>> _effigyPool;
  EffigyView::EnemyPlace _effigyEnemyPlace;
  std::vector<int> _effigiesGone;
  OverlapMarkViews _overlaps{[this](int id) { return id == 0 ? 1.0f : PlayerAlpha(id); }};
  platform::Ref<OrbitalDropView> _orbitalDrops;
  OrbitBindings _orbits{[this](int id) -> std::optional<platform::Vector3> {
                          if (const PlayerView* view = PlayerViewOf(id))
                            return view->Transform().Position();
                          return std::nullopt;
                        },
                        [this](int id) { return PlayerAlpha(id); }};
  EffectViewPools _effectPools;
  std::vector<int> _waveViews;
  // The rod stage of each mage's last strike, for its next sky bolt.
  std::map<int, int> _lightningRodStages;
  std::map<int, platform::Ref<platform::GameObject>> _orbs;
  std::vector<int> _endedOrbIds;
  ArcHopView::ShockLinks _shockLinks;
  std::vector<int> _shockTargetsThisFrame;
  bool _denseShockSpread = false;

  KeptNodeMap<int, platform::Ref<EnemyView>> _enemies;
  // Bodies that swell before a split; they left the enemy map at death.
  std::map<int, platform::Ref<EnemyView>> _swelling;
  // The run-end freeze's walk over the scene and its boss seats, kept.
  struct RunEndWalk {
    std::vector<platform::Component*> Components;
    std::vector<BossSeat*> Seats;
  };
  RunEndWalk _runEndWalk;
  std::unique_ptr<EnemySpawnReserve> _reserve;
  platform::Ref<DeathShards> _shards;
  platform::Ref<HitSparks> _sparks;
  platform::Ref<GroundMarks> _marks;
  platform::Ref<KillPulse> _killPulse;
  // One revive rise per player, made on its first revive.
  std::map<int, platform::Ref<ReviveRise>> _rises;
  // (enemy id, colour) of the frame's hit flashes: one per colour.
  // Counts the frames a body's flashes are told apart by.
  std::uint32_t _frameSerial = 0;
  std::vector<int> _diedThisFrame;
  std::vector<platform::Ref<EnemyView>> _breakingUp;
  std::vector<sim::EnemyKind> _breakingKinds;
  std::vector<int> _pieceShares;
  std::vector<int> _retired;

  BossOpeningView _opening;
  AttackViews _attacks{_enemies};
  // Every boss view by its body's enemy id.
  std::multimap<int, platform::Ref<BossView>> _bossViews;
  platform::Ref<EnemyDeliveryView> _deliveries;
  std::unique_ptr<HazardBindings> _hazards;

  WorldPings _pings{[this](const LivePing& ping) -> const platform::Transform* {
    if (ping.FollowEnemy != 0) {
      const EnemyView* view = EnemyViewOf(ping.FollowEnemy);
      return view != nullptr ? &view->Transform() : nullptr;
    }
    const PlayerView* view = PlayerViewOf(ping.FollowPlayer);
    return view != nullptr ? &view->Transform() : nullptr;
  }};

  ConfirmedWorldPass _confirmed{*this};
};

}  // namespace presentation
