/*
 * Draws the simulation in the scene, keeping views of players, enemies, effects and shots by id.
 * Each frame it first matches the player views to the world, then dispatches the frame's events,
 * and then steps the views and removes those whose subject is gone. A changed loop, or the end of
 * a hidden recovery, tears the id-bound views down and builds them again. A loop that owns its
 * simulation drives the views straight from its events, while a guest's go through the
 * confirmed-state helper. Start must succeed before any of this runs.
 */
#include "presentation/world/WorldView.h"
#include "presentation/looks/CooldownReadout.h"

#include <algorithm>
#include <cmath>

#include "game/diagnostics/FrameSpikeProbe.h"
#include "game/party/Party.h"
#include "game/party/RunLaunch.h"
#include "game/profile/Preferences.h"
#include "game/session/GameLoop.h"
#include "game/session/SimRunner.h"
#include "game/world/SimSpace.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Objects.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "presentation/effects/EffectMoments.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/templates/EnemyEffectTemplates.h"
#include "presentation/enemies/KillLook.h"
#include "presentation/kit/CameraRig.h"
#include "presentation/kit/ClearRollup.h"
#include "presentation/kit/ElementPalette.h"
#include "presentation/kit/EnemyLook.h"
#include "presentation/kit/OneShotEffect.h"
#include "presentation/looks/EffectLook.h"
#include "presentation/looks/storm/TempestReach.h"
#include "presentation/players/PlayerView.h"
#include "presentation/rooms/FloorIntroLook.h"
#include "presentation/rooms/HubLook.h"
#include "sim/combat/MomentumRules.h"
#include "sim/core/RunState.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/FacetId.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HostileState.h"
#include "sim/core/records/ModifierEffects.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/WardenState.h"
#include "sim/core/tuning/BossSequence.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/runs/FloorIntroRules.h"

namespace presentation {

using FeedbackRules::ShakeTier;
using sim::SimEvent;
using sim::SimEventType;

namespace {

// Each element's projectile views a run's fight has in flight at once, made
// ahead for the mages there are: at most two a mage (fourteen fire bolts
// among the stress room's seventeen casters, four among a run's four mages),
// within the pool's figure for one template.
constexpr int ProjectilesAheadPerMage = 2;

// The runner's run-end test: the summary waits for a fallen mage's death
// animation while this view lives.
struct RunEndHook {
  // The weak reference turns null when the view is destroyed, and the run end then stops waiting.
  // Owner is not followed; OnDestroy compares it to tell its own hook from another view's.
  platform::Ref<const WorldView> View;
  const WorldView* Owner = nullptr;
  bool operator()() const {
    const WorldView* view = View.Get();
    return view == nullptr || view->RunEndReady();
  }
};

}  // namespace

// The installed functions look for a world view on each call and capture nothing, so they hold no
// pointer to a view that has been destroyed.
WorldView::WorldView(Setup setup) : _setup(std::move(setup)) {
  ShownPlayers::Install(
      []() -> const ShownPlayers* { return platform::Objects::FindFirst<WorldView>(); });
  WorldFace::Install(
      []() -> const WorldFace* { return platform::Objects::FindFirst<WorldView>(); });
}

EnemyView* WorldView::EnemyViewOf(int enemyId) const {
  const auto found = _enemies.find(enemyId);
  return found == _enemies.end() ? nullptr : found->second.Get();
}

PlayerView* WorldView::PlayerViewOf(int playerId) const {
  const auto found = _players.find(playerId);
  return found == _players.end() ? nullptr : found->second.Get();
}

platform::Transform* WorldView::PlayerTransform(int playerId) const {
  PlayerView* view = PlayerViewOf(playerId);
  return view == nullptr ? nullptr : &view->Transform();
}

// A fallen player holds the run end back until the death animation is complete. One without a view
// does not, since no animation would ever finish; nor does a missing runner or loop.
bool WorldView::RunEndReady() const {
  if (_setup.Runner == nullptr || _setup.Runner->Loop() == nullptr) return true;
  const sim::SimWorld& world = _setup.Runner->Loop()->World();
  for (const auto& player : world.Players) {
    if (player == nullptr || player->Alive()) continue;
    const PlayerView* view = PlayerViewOf(player->Id);
    if (view != nullptr && !view->DeathAnimationComplete()) return false;
  }
  return true;
}

// Events may belong to another world than the loop's current one; without a bound world the
// current one stands in.
const sim::SimWorld& WorldView::EventWorld(const game::GameLoop& loop) {
  const sim::SimWorld* bound = loop.EventWorld();
  return bound != nullptr ? *bound : loop.World();
}

// Id 0 stands for no player, so an effect nobody owns is drawn in full, like the local player's.
// Other players' effects take the preference's strength.
float WorldView::PlayerAlpha(int playerId) const {
  if (playerId == 0 || _setup.Runner == nullptr || playerId == _setup.Runner->LocalPlayerId())
    return 1.0f;
  return game::Preferences::OthersEffectsAlpha();
}

void WorldView::OnFirstFrame() { Start(); }

// Runs once, from the first-frame hook or the first dispatch, whichever comes first. _started is
// set before the checks, so a failed start is not tried again, and _ready stays false to keep the
// frame methods out.
void WorldView::Start() {
  if (_started) return;
  _started = true;
  if (_setup.Runner == nullptr || _setup.Runner->Loop() == nullptr ||
      _setup.PlayerTemplate.empty() || _setup.Enemies == nullptr || _setup.Effects == nullptr) {
    platform::Log::Error("WorldView",
                         "The world view is missing its runner, templates, enemy table or effect "
                         "library; it draws nothing in this scene.",
                         this);
    SetEnabled(false);
    return;
  }
  _ready = true;
  _setup.Runner->RunEndPresentationReady = RunEndHook{platform::Ref<const WorldView>(this), this};
  // Remembered so that OnDestroy can take the hook off the runner it was put on, if that runner
  // still exists.
  _runEndRunner = _setup.Runner;
  // Must precede DrawPlayers below, whose call to StartNewWorld already fills these pools.
  _effectPools.SetParent(&Transform());
  MakeSharedEffects();
  // As many as a crowded fight shows at once, so its impacts and bursts copy
  // no template mid-fight. The hub never fights: switched-off copies would
  // only lengthen its every walk over objects, and its practice casts make
  // the few they need.
  if (_setup.Runner->Mode() != game::SceneMode::Hub)
    EffectMoments::PrepareOneShots(*_setup.Effects, EffectMoments::MostKeptOneShots);
  CooldownReadout::Prepare();
  platform::GameObject& reserveRoot = platform::GameObject::Create("Enemy Reserve", &Transform());
  // Made before the first DrawPlayers too, because StartNewWorld passes the reserve on when it
  // prepares a room's attacks. The callback reads _reserve when it runs, not when it is made.
  _reserve = std::make_unique<EnemySpawnReserve>(
      *_setup.Enemies, reserveRoot.Transform(),
      [this](int ready) { _attacks.PrepareEnemyEffects(ready, _reserve.get()); });
  _attacks.Make(*_setup.Effects, Transform(), _setup.Runner->Mode() == game::SceneMode::Hub);
  _pings.MakeGrounds(Transform(), *_setup.Effects);
  // Player views exist before the first frame.
  DrawPlayers();
  DressHubClaims();
  KeepRunEndWalks();
}

void WorldView::OnFrame() { DispatchFrame(); }
void WorldView::OnAfterFrame() { AfterFrame(); }

void WorldView::DispatchFrame() {
  if (!_started) Start();
  if (!_ready) return;
  // While the runner keeps a stretch from presentation, the camera is hidden and no view is
  // touched. Frame events of that stretch are not dispatched here, which is why the views are
  // rebuilt on resuming.
  if (_setup.Runner->PresentationSuppressed()) {
    _recovery.Hide(_setup.Rig);
    _pings.Board().Clear();
    return;
  }
  const bool resumed = _recovery.Resume();
  if (resumed) {
    // Every id-bound view is rebuilt for the current world.
    _drawn = nullptr;
    // The camera jumps to its target, as the target may have moved far during the hidden stretch.
    if (_setup.Rig != nullptr) _setup.Rig->SnapToTarget();
    ClearSceneParticles();
  }
  const auto timing = game::FrameSpikeProbe::Measure(game::FrameKind::View);
  // With _drawn cleared above, this call sees a changed loop and runs StartNewWorld, so the bodies
  // seeded further down go into emptied maps.
  DrawPlayers();
  DressHubClaims();
  const game::GameLoop* loop = _setup.Runner->Loop();
  if (loop == nullptr) return;
  const sim::SimWorld& world = loop->World();
  if (resumed) {
    _pings.Board().Clear();
    // The new world above has no bodies: the events that made them were
    // dispatched before the pause. A guest seeds from its confirmed world.
    if (loop->OwnsSimulation()) SeedCurrentWorld(*loop);
  }
  // The hub's pulses keep the simulation's time.
  HubLook::SimClock = VisualSeconds();
  // Player views were already matched to the world above, so they are still kept up after a run
  // ends; events, enemies and attacks are no longer stepped.
  if (world.Run != nullptr && world.Run->Over) {
    // The combat presentation stops once per loop with the run-end freeze.
    if (_terminalDrawn != loop) {
      _terminalDrawn = loop;
      StopCombatPresentation(world);
      _pings.HideGrounds();
    }
    return;
  }
  // Forgotten while the run goes on, so that a later run end on the same loop stops the combat
  // presentation again.
  _terminalDrawn = nullptr;
  PresentFrame(*loop);
}

// The order matters for a guest: the room is observed before the events, and the confirmed state
// is reconciled after them, so that views made by this frame's events are there to be compared.
// StepViews comes last and works on the result.
void WorldView::PresentFrame(const game::GameLoop& loop) {
  _pings.KeepFor(loop);
  const std::span<const SimEvent> events = loop.FrameEvents();
  BeginFrame(loop, events);
  const bool owns = loop.OwnsSimulation();
  if (!owns) _confirmed.ObserveRoom(loop);
  _effigySummons.BeginFrame();
  DispatchEvents(loop);
  if (!owns) {
    _confirmed.ClearHazardEvents();
    if (!loop.PresentationSuppressed()) _confirmed.Reconcile(loop);
    // A guest's pings follow only what the confirmed world still holds.
    _pings.Board().ReconcileAttackTargets(loop.World());
  }
  StepViews(loop, events);
}

// Clears what the event handlers gather during one frame. It must run before DispatchEvents, or
// yesterday's deaths would be played again by DieEnemies.
void WorldView::BeginFrame(const game::GameLoop& loop, std::span<const SimEvent> events) {
  _wardBrokeThisFrame = false;
  _passThroughs = 0;
  _hitThisFrame.clear();
  // An entry for each effect that struck: no more than the world holds.
  _hitThisFrame.reserve(EventWorld(loop).Effects.capacity());
  // OnBodyHit passes this number to the enemy view, which lets the view tell this frame's flashes
  // from those of an earlier frame.
  ++_frameSerial;
  _diedThisFrame.clear();
  _breakingUp.clear();
  _breakingKinds.clear();
  BeginShockPresentation(events);
}

void WorldView::StepViews(const game::GameLoop& loop, std::span<const SimEvent> events) {
  const sim::SimWorld& world = loop.World();
  const bool owns = loop.OwnsSimulation();
  _team.Play(world, events, Transform(), _setup.Effects != nullptr);
  StepBossOpening(loop);
  StepForgeViews(loop);
  _revives.SetParent(&Transform());
  // The time passed is the fraction into the current tick: at tick 100 with a motion tick of
  // 99.25, it is 0.25.
  _revives.Sync(
      &world, loop.MotionTick() + 1.0f - static_cast<float>(world.Tick),
      platform::Time::ScaledTime(), platform::Time::DeltaTime(),
      [this](int id) { return PlayerViewOf(id); },
      _setup.Runner != nullptr ? _setup.Runner->LocalPlayerId() : 0);
  // Deaths play before retiring. DieEnemies takes its bodies out of _enemies, so the retiring step
  // does not discard a body that should be breaking up or swelling.
  DieEnemies(loop);
  if (owns) {
    RetireEnemies(loop);
    _attacks.Retire(loop);
  } else {
    _confirmed.RetireEnemies(loop);
    _confirmed.RetireAttackViews(loop);
  }
  ShowDeliveries(loop);
  DrawHazards(loop, events);
  if (!owns) _confirmed.DrawSpawnWarnings(loop);
  if (_setup.Effects != nullptr) _overlaps.Update(loop, *_setup.Effects, _effectViews.Items());
  StepEffigies(loop);
  StepOrbitalDrops(loop, events);
  _orbits.Sync(_setup.Effects.get(), &Transform(), world, loop.MotionTick());
  _levelUps.Play(loop, *_setup.Runner, events, _setup.Effects->LevelUp);
  PlayReadouts(world, events);
  ShowFloorIntro(loop);
}

void WorldView::DrawHazards(const game::GameLoop& loop, std::span<const SimEvent> events) {
  // Made on the first frame that draws hazards and kept from then on; StartNewWorld clears it
  // without destroying it.
  if (_hazards == nullptr && _setup.Effects != nullptr) {
    _hazards = std::make_unique<HazardBindings>(Transform(), *_setup.Effects);
    _hazards->Shake = [this](sim::Vec2 at, ShakeTier tier, const char* label) {
      _shake.At(at, tier, label);
    };
  }
  if (_hazards == nullptr) return;
  const bool owns = loop.OwnsSimulation();
  // A guest's strikes and ends come from its confirmed outcomes.
  if (!owns)
    for (const SimEvent& e : events)
      if (e.Type == SimEventType::BarrelExploded) _confirmed.AddHazardEvent(e);
  // An owner passes the frame's own events; a guest passes the hazard events gathered from
  // confirmed outcomes, plus the barrel explosions added just above.
  _hazards->Frame(loop, owns ? events : std::span<const SimEvent>(_confirmed.HazardEvents()),
                  _marks.Get(), owns || !_confirmed.HazardsEnded());
}

void WorldView::ShowFloorIntro(const game::GameLoop& loop) {
  const sim::SimWorld& world = loop.World();
  // The test uses the whole tick, while the elapsed time below uses the fractional warning tick,
  // so the camera blend moves smoothly between ticks.
  if (_setup.Rig == nullptr || world.Run == nullptr || world.Run->Layout == nullptr ||
      !sim::FloorIntroRules::Active(&world, sim::SimScalar(world.Tick)))
    return;
  const float elapsed =
      sim::ToSingle(sim::FloorIntroRules::Elapsed(&world, sim::FromSingle(loop.WarningTick())));
  _setup.Rig->ShowOverview(FloorIntroLook::OverviewBounds(*world.Run->Layout),
                           FloorIntroLook::CameraBlend(elapsed));
}

// Matches the player views to the world's players: a changed loop resets first, then views without
// a player go, players without a view get one, and last the local player and camera target are
// bound. With no loop it stops after the reset.
void WorldView::DrawPlayers() {
  const game::GameLoop* loop = _setup.Runner->Loop();
  if (loop != _drawn) StartNewWorld(loop);
  if (loop == nullptr) return;
  const sim::SimWorld& world = loop->World();

  // The ids are gathered first and erased afterwards, because erasing from the map inside its own
  // range loop would invalidate the loop's iterator.
  _departed.clear();
  for (const auto& [id, view] : _players)
    if (view.Get() == nullptr || world.FindPlayer(id) == nullptr) _departed.push_back(id);
  for (const int id : _departed) {
    PlayerView* view = _players[id].Get();
    // Dropping the local reference here lets the binding block further down pick up a replacement
    // view in this same call.
    if (view != nullptr && view == _player.Get()) _player = nullptr;
    if (view != nullptr) Discard(*view);
    _players.erase(id);
  }

  for (const auto& player : world.Players) {
    if (player == nullptr || _players.contains(player->Id)) continue;
    platform::GameObject* object =
        platform::Assets::Instantiate(_setup.PlayerTemplate, &Transform());
    // No entry is stored on failure, so the player is tried again on the next frame.
    if (object == nullptr) continue;
    PlayerView* view = object->GetComponent<PlayerView>();
    if (view == nullptr) view = &object->AddComponent<PlayerView>();
    const int id = player->Id;
    // The strength is passed as a function and not as a number, so it can be asked for again when
    // the preference or the local player changes.
    view->Bind(loop, id, [this, id] { return PlayerAlpha(id); });
    AttachShell(*loop, *object, view);
    if (_bursts.Get() == nullptr) _bursts = &CastBursts::Build(Transform());
    view->Bursts = _bursts;
    view->SeedStatuses(*player, _setup.Effects->ArcMaterial());
    // In a run the class comes from the run record. A hub has no such record to go by, and
    // DressHubClaims dresses the views from the party's claims.
    if (world.Run != nullptr)
      for (const auto& record : world.Run->Players)
        if (record != nullptr && record->PlayerId == id)
          view->Dress(static_cast<int>(record->Class));
    BindTempestReach(*loop, *view, id);
    _players[id] = view;
  }

  const int local = _setup.Runner->LocalPlayerId();
  // Runs until the local player has a view and again after that view is lost. If the view does not
  // exist yet, _player stays empty and the next frame tries once more.
  if (_player.Get() == nullptr) {
    if (PlayerView* view = PlayerViewOf(local)) {
      _player = view;
      view->BindLocal(_setup.Runner);
      if (_aimLine.Get() == nullptr) _aimLine = &AimLineView::Build(Transform());
      _aimLine->Bind(loop, local, _setup.Runner);
      if (_setup.Rig != nullptr) _setup.Rig->SetTarget(&view->Transform());
    }
  }
  // A fallen local player's camera follows the watched player.
  if (_setup.Rig != nullptr) {
    // The player's own view is the fallback: when the watched player has no view, the camera stays
    // on the local one.
    PlayerView* followed = _player.Get();
    if (_setup.Runner->Observing())
      if (PlayerView* watched = PlayerViewOf(_setup.Runner->Watching())) followed = watched;
    if (followed != nullptr && _setup.Rig->Target() != &followed->Transform())
      _setup.Rig->SetTarget(&followed->Transform());
  }
}

// The reach is made as a child of the player's view, so it goes when that view's object is
// destroyed. Unlike the view's own strength, the alpha here is a number read once at binding.
void WorldView::BindTempestReach(const game::GameLoop& loop, PlayerView& view, int playerId) {
  const std::string& name = _setup.Effects->TempestReach;
  if (name.empty()) return;
  platform::GameObject* made = platform::Assets::Instantiate(name, &view.Transform());
  if (made == nullptr) return;
  if (TempestReach* reach = made->GetComponent<TempestReach>())
    reach->Bind(&loop, playerId, PlayerAlpha(playerId));
}

// Builds the views whose spawn events were dispatched before or during the hidden stretch, from
// the world as it stands now.
void WorldView::SeedCurrentWorld(const game::GameLoop& loop) {
  const sim::SimWorld& world = loop.World();
  for (const auto& enemy : world.Enemies) {
    if (!enemy->Alive()) continue;
    SpawnEnemy(loop, enemy->Id, enemy->Position);
    // The wind-up's event is past as well, so its telegraph is shown from state. Bosses are left
    // out here.
    if (enemy->WindingUp() && !enemy->IsBoss()) _attacks.ShowTelegraph(loop, enemy->Id);
  }
  for (const auto& effect : world.Effects)
    if (!effect->Dead && (loop.OwnsSimulation() || !net::ConfirmedEffectEnd::Owns(effect.get())))
      ShowEffect(loop, effect->Id, true);
  for (const auto& shot : world.Hostiles) ShowShot(loop, shot->Id);
}

// Tears down what belonged to the last world, then records the new loop and prepares for it. A
// null loop gets the teardown alone. The view's own object, the shared effects and the pools
// themselves are kept.
void WorldView::StartNewWorld(const game::GameLoop* loop) {
  EndEnemies();
  _pings.Board().Clear();
  _revives.Clear();
  if (_reserve != nullptr) _reserve->Clear();
  for (auto& [id, view] : _players)
    if (view.Get() != nullptr) Discard(*view);
  _players.clear();
  _levelUps.Clear();
  _rises.clear();
  _player = nullptr;
  // The aim line is kept for the next world, but must let go of the old loop first.
  if (_aimLine.Get() != nullptr) _aimLine->Bind(nullptr, 0, nullptr);
  if (_setup.Rig != nullptr) _setup.Rig->Cue.Clear();
  ClearBossStaging();
  _confirmed.BeginWorld();
  // The last world's wind-ups, shots, ground and grates end with it.
  _attacks.Reset(true);
  if (_hazards != nullptr) _hazards->Clear();
  _lightningRodStages.clear();
  // DrawPlayers compares against this, so the reset runs once per loop and not on each frame.
  _drawn = loop;
  DiscardEffectViews();
  _orbits.Clear();
  if (loop != nullptr) {
    // A run starts with hidden discharge views ready for its first strikes.
    if (loop->World().Hub() == nullptr) {
      _effectPools.PrepareDischarges(
          _setup.Effects->ElementalView(sim::Element::Storm, EffectLook::ElementView::Burst), 4);
      // Once, with the first fight room: orbits then come and go copying nothing.
      _orbits.PrepareRoom(_setup.Effects.get(), &Transform());
    }
    PrepareProjectileViews(loop->World());
    _attacks.PrepareRoom(loop->World(), _reserve.get());
    // Comes after the old effect views are discarded and the pools are prepared, so the seeded
    // views are neither swept away nor made before their pools are filled.
    SeedEffects(*loop);
  }
}

void WorldView::PrepareProjectileViews(const sim::SimWorld& world) {
  if (world.Hub() != nullptr) return;
  // Four mages ask for 2 * 4 = 8 views of each of the three elements.
  const int count = ProjectilesAheadPerMage * static_cast<int>(world.Players.size());
  for (const sim::Element element : {sim::Element::Fire, sim::Element::Frost, sim::Element::Storm})
    _effectPools.PrepareOthers(
        _setup.Effects->ElementalView(element, EffectLook::ElementView::Projectile), count);
}

void WorldView::DressHubClaims() {
  // Party members' claimed classes dress their views once the party's
  // claims reach the hub.
  if (_setup.Runner->Mode() != game::SceneMode::Hub) return;
  game::Party* party = game::RunLaunch::CurrentParty();
  if (party == nullptr) return;
  for (const std::int32_t member : party->MemberIds()) {
    // A member who has claimed no class yet keeps the look the view already has.
    const std::optional<sim::ClassId> claim = party->ClaimOf(member);
    if (!claim) continue;
    const int id = _setup.Runner->PlayerIdOf(member);
    // Id 0 means the runner has no player for this member.
    if (id == 0) continue;
    PlayerView* view = PlayerViewOf(id);
    // This runs each frame, so the comparison keeps a view from being dressed again in the class
    // it already wears.
    if (view != nullptr && view->DressedClass() != static_cast<int>(*claim))
      view->Dress(static_cast<int>(*claim));
  }
}

void WorldView::PlayReadouts(const sim::SimWorld& world, std::span<const SimEvent> events) {
  for (const SimEvent& e : events) {
    if (e.Type == SimEventType::PassiveProc)
      CooldownReadout::PlayPassive(e, PlayerAlpha(e.Subject));
    // Facet moments, a Feedback clap's refund readout among them.
    if (e.Type == SimEventType::FacetMoment)
      EffectMoments::FacetMoment(_setup.Effects.get(), &world, e, PlayerViewOf(e.Subject),
                                 &_enemies.Items(), PlayerAlpha(e.Subject));
  }
}

// The view is moved to the revival point before the rise starts, so that both the body and the
// rise effect, which is its child, begin there. A missing effect template still leaves the body's
// own rise.
void WorldView::PlayRevival(int playerId, sim::Vec2 at) {
  PlayerView* view = PlayerViewOf(playerId);
  if (view == nullptr) return;
  view->Transform().SetPosition(game::SimSpace::ToWorld(at, 0.0f));
  const float strength = PlayerAlpha(playerId);
  view->Rise(strength);
  if (_setup.Effects == nullptr || _setup.Effects->ReviveRise.empty()) return;
  // Indexing creates an empty entry on the first revival; later ones reuse the effect held there.
  // If it was destroyed with its view, the reference is empty and another is made.
  platform::Ref<ReviveRise>& rise = _rises[playerId];
  if (rise.Get() == nullptr)
    if (platform::GameObject* made =
            platform::Assets::Instantiate(_setup.Effects->ReviveRise, &view->Transform())) {
      made->SetActive(true);
      rise = made->GetComponent<ReviveRise>();
    }
  // The clock observes this view: a rise that outlives it stands still.
  if (ReviveRise* playing = rise.Get())
    playing->Play(strength, [self = platform::Ref<WorldView>(this)] {
      const WorldView* owner = self.Get();
      return owner != nullptr ? owner->VisualSeconds() : 0.0f;
    });
}

// Counts in the simulation's time and not the scene's clock, so effects that use it stop when the
// visual tick stops. Without a loop it reads 0.
float WorldView::VisualSeconds() const {
  const game::GameLoop* loop = _setup.Runner != nullptr ? _setup.Runner->Loop() : nullptr;
  return loop != nullptr ? loop->VisualTick() * sim::ToSingle(sim::Tuning::TickSeconds) : 0.0f;
}

// Runs after the frame's updates, when the positions that pings follow are settled. While
// presentation is suppressed, pending shakes are dropped so that none is left over for the frame
// that resumes.
void WorldView::AfterFrame() {
  if (!_ready) return;
  if (_setup.Runner->PresentationSuppressed()) {
    _shake.Clear();
    _pings.HideGrounds();
    return;
  }
  const game::GameLoop* loop = _setup.Runner->Loop();
  // The run-end branch of DispatchFrame has already hidden the ping grounds, so nothing is drawn
  // or shaken here.
  if (loop != nullptr && loop->World().Run != nullptr && loop->World().Run->Over) return;
  WarmEnemyPreparation(loop != nullptr ? &loop->World() : nullptr, platform::Time::RealTime());
  _pings.Draw(_shake.Camera());
  _shake.Apply();
}

// Destroys the whole object, including the children made under it, such as the tempest reach.
void WorldView::Discard(PlayerView& view) { platform::Destroy(view.GameObject()); }

// A name left empty, or a template without the expected component, leaves its reference empty. The
// users allow for that: OnBodyHit tests the sparks before playing them. The kill pulse is built in
// code and needs no template.
void WorldView::MakeSharedEffects() {
  const auto make = [this](const std::string& name) -> platform::GameObject* {
    return name.empty() ? nullptr : platform::Assets::Instantiate(name, &Transform());
  };
  if (platform::GameObject* shards = make(_setup.Effects->DeathShards))
    _shards = shards->GetComponent<DeathShards>();
  if (platform::GameObject* sparks = make(_setup.Effects->HitSparks))
    _sparks = sparks->GetComponent<HitSparks>();
  if (platform::GameObject* marks = make(_setup.Effects->GroundMarks))
    _marks = marks->GetComponent<GroundMarks>();
  _killPulse = &platform::GameObject::Create("KillPulse", &Transform()).AddComponent<KillPulse>();
}

void WorldView::SpawnEnemy(const game::GameLoop& loop, int enemyId, sim::Vec2 at) {
  if (const auto found = _enemies.find(enemyId); found != _enemies.end()) {
    // A live view is kept as it is, so a second spawn of the same id makes no second body. An
    // entry whose view was destroyed is erased and replaced.
    if (found->second.Get() != nullptr) return;
    _enemies.erase(found);
  }
  const sim::EnemyState* enemy = loop.FindEventEnemy(enemyId);
  if (enemy == nullptr) return;
  const auto entry = _setup.Enemies->ByKind.find(enemy->Kind);
  // A kind without a template name gets no body, and later events for that id find no view and do
  // little or nothing.
  if (entry == _setup.Enemies->ByKind.end() || entry->second.empty()) return;
  const platform::Vector3 point = game::SimSpace::ToWorld(at, 0.0f);
  platform::GameObject* body = nullptr;
  // The reserve supplies the body when there is one; otherwise a fresh copy is made and placed by
  // hand.
  if (_reserve != nullptr) {
    body = _reserve->Take(entry->second, point);
  } else {
    body = platform::Assets::Instantiate(entry->second);
    if (body != nullptr) body->Transform().SetPosition(point);
  }
  if (body == nullptr) return;
  EnemyView* view = body->GetComponent<EnemyView>();
  if (view == nullptr) view = &body->AddComponent<EnemyView>();
  view->Bind(&loop, enemyId);
  // Stored before the boss parts are bound, so code reached from there can already find this view
  // by its id.
  _enemies.Put(enemyId, view);
  BindBossViews(loop, enemyId, *body, enemy->Kind);
}

platform::GameObject* WorldView::Flash(const std::string& name, sim::Vec2 at, Colour colour,
                                       float height, platform::Transform* parent) {
  OneShotEffect* shot =
      EffectMoments::PlayOneShot(name, game::SimSpace::ToWorld(at, height), parent);
  if (shot == nullptr) return nullptr;
  shot->GameObject().SetActive(true);
  shot->Tint(colour);
  return &shot->GameObject();
}

void WorldView::PlayReaction(sim::ReactedState reaction, sim::Vec2 at, float splashRadius) {
  OneShotEffect* burst = EffectMoments::PlayOneShot(_setup.Effects->Reaction(reaction),
                                                    game::SimSpace::ToWorld(at, 1.0f), nullptr);
  if (burst == nullptr) return;
  burst->GameObject().SetActive(true);
  // A radius of 0 leaves the burst at its own size.
  if (splashRadius > 0.0f) burst->SizeToSplash(splashRadius);
}

void WorldView::OnSpawnWarning(const game::GameLoop&, const SimEvent& e) {
  // The warning carries the enemy's kind in Other, which gives the reserve the time until the
  // spawn to get a body of that kind ready.
  if (_reserve != nullptr) _reserve->Prepare(static_cast<sim::EnemyKind>(e.Other));
  Flash(_setup.Effects->SpawnWarning, e.Position, EnemyLook::TelegraphColour, 0.04f);
}

void WorldView::OnEnemySpawned(const game::GameLoop& loop, const SimEvent& e) {
  SpawnEnemy(loop, e.Subject, e.Position);
}

// Shows one hit on an enemy's view. The damage is noted first, before the branches below, so that
// a hit which shows no flash or sparks is still recorded.
void WorldView::OnBodyHit(const game::GameLoop& loop, const SimEvent& e) {
  EnemyView* view = EnemyViewOf(e.Subject);
  if (view == nullptr) return;
  view->NoteDamage(e.Element, e.Reaction, e.Owner);
  // Other holds the id of the effect that struck. When that effect has a view, it is told of the
  // hit as well.
  if (EffectView* source = EffectViewOf(e.Other)) {
    EffectMoments::AreaStruck(source, view);
    source->Struck(view->Transform().Position() + platform::Axes::Up * 0.04f);
  }
  // Damage from a status only flickers the body; returning here keeps repeated small hits from
  // setting off the flash and sparks.
  if (e.Group == sim::DamageGroup::Status) {
    view->StatusFlicker(FeedbackRules::StatusFlickerColour(e));
    return;
  }
  // Several hits of one colour can land in one frame; the view answers true for the first of them,
  // and Hit is skipped for the rest.
  if (view->FirstFlashOf(_frameSerial, FeedbackRules::HitFlashColour(e))) view->Hit(e);
  // The gate is asked last, so a hit without damage does not use up the enemy's turn to spark.
  if (_sparks.Get() != nullptr && e.Amount > sim::SimScalar::Zero &&
      _sparkGate.Allow(e.Subject, platform::Time::ScaledTime())) {
    const float alpha = PlayerAlpha(e.Owner);
    Colour colour = FeedbackRules::SparkColour(e);
    // Scales the colour's own alpha: 0.8 at a strength of 0.5 becomes 0.4.
    colour.a *= alpha;
    const bool ring = e.Reaction != sim::ReactedState::None;
    Colour ringColour = ElementPalette::For(e.Reaction);
    ringColour.a *= alpha;
    _sparks->Play(view->Chest(), colour,
                  HitSparks::CountFor(sim::MomentumRules::Tier(loop.World())), ring, ringColour);
  }
}

// Notes the death and leaves the view in place, so later events of the same frame still find it;
// DieEnemies plays the deaths afterwards. An id is listed once, and only if it has a view.
void WorldView::OnBodyDied(const game::GameLoop&, const SimEvent& e) {
  if (EnemyViewOf(e.Subject) != nullptr &&
      std::find(_diedThisFrame.begin(), _diedThisFrame.end(), e.Subject) == _diedThisFrame.end())
    _diedThisFrame.push_back(e.Subject);
}

void WorldView::OnBodyAttackCancelled(const game::GameLoop&, const SimEvent& e) {
  if (EnemyView* view = EnemyViewOf(e.Subject)) view->CancelAttack();
}

void WorldView::OnBodyStunned(const game::GameLoop& loop, const SimEvent& e) {
  // The flag is true for a Charger caught while rushing, unless the stun came from Inferno or a
  // ward broke this frame.
  if (EnemyView* view = EnemyViewOf(e.Subject))
    view->Stunned(EventWorld(loop).Tick,
                  view->Kind() == sim::EnemyKind::Charger && view->WasRushing() &&
                      e.Ability != sim::AbilityId::Inferno && !_wardBrokeThisFrame);
}

void WorldView::OnBodyWardBroken(const game::GameLoop&, const SimEvent& e) {
  // The flash needs the event's position alone, so it plays even when the enemy has no view.
  Flash(_setup.Effects->Impact, e.Position, EnemyLook::WardColour, 1.0f);
  if (EnemyView* view = EnemyViewOf(e.Subject)) view->BreakWard();
}

void WorldView::OnAttackBlocked(const game::GameLoop&, const SimEvent& e) {
  if (EnemyView* view = EnemyViewOf(e.Subject)) view->PulseShield();
}

void WorldView::OnSplitBurst(const game::GameLoop&, const SimEvent& e) {
  // By now DieEnemies has moved the body from _enemies to _swelling, so it is looked up there.
  // Both ground flashes below play even when no body is found.
  if (const auto found = _swelling.find(e.Subject); found != _swelling.end()) {
    if (EnemyView* view = found->second.Get()) view->Burst();
    _swelling.erase(found);
  }
  Flash(_setup.Effects->SlamDust, e.Position, EnemyLook::BurstDust, 0.04f);
  Flash(_setup.Effects->Impact, e.Position, EnemyLook::BurstFlash, 1.0f);
}

// Discards the bodies still swelling toward a split, which no longer have an entry in _enemies and
// so would not be found by the retiring step.
void WorldView::OnBodiesCleared(const game::GameLoop&, const SimEvent&) {
  if (_reserve != nullptr) _reserve->Clear();
  for (auto& [id, view] : _swelling)
    if (view.Get() != nullptr) view->Discard();
  _swelling.clear();
}

// Plays the deaths gathered by OnBodyDied in two passes. The first lists the bodies and notes
// which are going to split, the shares are then worked out over the complete list, and the second
// pass plays each death.
void WorldView::DieEnemies(const game::GameLoop& loop) {
  if (_diedThisFrame.empty()) return;
  const std::span<const SimEvent> events = loop.FrameEvents();
  _breakingUp.clear();
  _breakingKinds.clear();
  // A body swelling toward a split is known before the shares are made.
  for (const int id : _diedThisFrame) {
    EnemyView* view = EnemyViewOf(id);
    _breakingUp.emplace_back(view);
    _breakingKinds.push_back(view->Kind());
    for (const SimEvent& e : events)
      if (e.Subject == id && e.Type == SimEventType::SplitPending) _swelling[id] = view;
  }
  ShareKillPieces();
  for (const int id : _diedThisFrame) {
    EnemyView* view = EnemyViewOf(id);
    int killer = 0;
    // -1 means no split is pending. An amount of 0 is still a split, which is why the test below
    // is for 0 or more.
    float swell = -1.0f;
    for (const SimEvent& e : events) {
      if (e.Subject != id) continue;
      if (e.Type == SimEventType::EnemyDied) killer = e.Other;
      if (e.Type == SimEventType::SplitPending) swell = sim::ToSingle(e.Amount);
    }
    // A body that dies burning under Lingering Flames flares as it goes.
    EffectMoments::Died(_setup.Effects.get(), &loop.World(), view);
    // With no killer found the id stays 0, and PlayerAlpha gives that full strength.
    view->Die(_shards.Get(), _sparks.Get(), PlayerAlpha(killer));
    // A credited kill lights up while the party's streak is escalated.
    const int tier = sim::MomentumRules::Tier(loop.World());
    // A death credited to nobody gives no pulse, nor does one at tier 0.
    if (killer > 0 && tier >= 1 && _killPulse.Get() != nullptr)
      _killPulse->Pulse(view->Chest(), ElementPalette::For(view->LastElement()), tier, 1.0f);
    if (swell >= 0.0f) view->Swell(swell);
    // Comes last, as the steps above still use the view. A swelling body stays reachable through
    // _swelling until it bursts.
    _enemies.erase(id);
  }
}

// Discards the bodies whose enemy the loop no longer knows. The ids are gathered first so that the
// map is not changed while it is walked.
void WorldView::RetireEnemies(const game::GameLoop& loop) {
  _retired.clear();
  for (const auto& [id, view] : _enemies)
    if (view.Get() == nullptr || loop.FindEventEnemy(id) == nullptr) _retired.push_back(id);
  for (const int id : _retired) {
    // The ping and boss parts tied to the id go first, and the entry is erased last because
    // EnemyViewOf needs it to find the body.
    _pings.Board().EndAttack(id);
    DiscardBossView(id);
    if (EnemyView* view = EnemyViewOf(id)) view->Discard();
    _enemies.erase(id);
  }
}

// Ends the boss parts, living bodies and swelling bodies together. The first loop relies on
// DiscardBossView removing the entry it is given; otherwise it would not end.
void WorldView::EndEnemies() {
  while (!_bossViews.empty()) DiscardBossView(_bossViews.begin()->first);
  for (auto& [id, view] : _enemies)
    if (view.Get() != nullptr) view->Discard();
  for (auto& [id, view] : _swelling)
    if (view.Get() != nullptr) view->Discard();
  _enemies.clear();
  _swelling.clear();
}

// Undoes what reaches beyond this view. The runner's hook is removed only when it is a RunEndHook
// with this view as Owner, so a newer view's hook on the same runner stays.
void WorldView::OnDestroy() {
  if (_ready)
    if (auto* runner = static_cast<game::SimRunner*>(_runEndRunner.Get()))
      if (const RunEndHook* hook = runner->RunEndPresentationReady.target<RunEndHook>();
          hook != nullptr && hook->Owner == this)
        runner->RunEndPresentationReady = nullptr;
  _confirmed.DropEndViews();
  if (_ready) DiscardEffectViews();
  if (_facetLooks != nullptr) _facetLooks->Dispose();
  _pings.Dispose();
  // A view destroyed during a hidden stretch gets no Resume, so the camera is given back its
  // earlier state here.
  _recovery.Restore();
  // The clock is shared by the hub's looks, and without this reset it would stay frozen at this
  // view's last time.
  HubLook::SimClock.reset();
}

}  // namespace presentation
