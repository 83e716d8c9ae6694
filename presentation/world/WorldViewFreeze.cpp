// The world view's wholesale clears: a new room drops what the last one
// left, and a run's end freezes the combat presentation as it stood. Also
// the two per-frame steps around the event dispatch: the dense shock-spread
// mark and the sharing of kill pieces.
#include <algorithm>
#include <vector>

#include "game/session/GameLoop.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/TrailRenderer.h"
#include "presentation/bosses/staging/WardenRift.h"
#include "presentation/bosses/warden/WardenFloorCrack.h"
#include "presentation/bosses/warden/WardenSlamCrack.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/EffigyView.h"
#include "presentation/effects/InfernoRing.h"
#include "presentation/effects/MeteorFall.h"
#include "presentation/effects/OrbitView.h"
#include "presentation/effects/UltimateStages.h"
#include "presentation/effects/WhiteoutStorm.h"
#include "presentation/effects/storm/SkyBolt.h"
#include "presentation/effects/storm/StormBeam.h"
#include "presentation/effects/storm/StormBolt.h"
#include "presentation/effects/storm/StormLance.h"
#include "presentation/effects/storm/StormOrb.h"
#include "presentation/effects/storm/StrikeSplash.h"
#include "presentation/enemies/BlastDome.h"
#include "presentation/enemies/HealingOrbView.h"
#include "presentation/enemies/KillLook.h"
#include "presentation/enemies/MortarParts.h"
#include "presentation/enemies/RallyBuffUp.h"
#include "presentation/enemies/hazards/HazardView.h"
#include "presentation/kit/CameraRig.h"
#include "presentation/kit/OneShotEffect.h"
#include "presentation/kit/WardenEffect.h"
#include "presentation/looks/mage/CastBursts.h"
#include "presentation/looks/storm/TempestReach.h"
#include "presentation/players/revive/ReviveRise.h"
#include "presentation/players/revive/WardBreakPulse.h"
#include "presentation/world/UltimateFlourish.h"
#include "presentation/world/WorldView.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"

namespace presentation {

using sim::SimEvent;
using sim::SimEventType;

namespace {

// The spell, attack, moment and boss-effect objects the freeze switches off.
bool SwitchedOffAtRunEnd(const platform::Component& c) {
  // Matching is by dynamic_cast, so subclasses of a listed type count too. A match costs the whole
  // object, not just the component: StopCombatPresentation deactivates its GameObject. A new kind
  // of spell or boss effect has to be added here to be switched off this way.
  return dynamic_cast<const EffectView*>(&c) != nullptr ||
         dynamic_cast<const HostileView*>(&c) != nullptr ||
         dynamic_cast<const TelegraphView*>(&c) != nullptr ||
         dynamic_cast<const HazardView*>(&c) != nullptr ||
         dynamic_cast<const EffigyView*>(&c) != nullptr ||
         dynamic_cast<const OrbitView*>(&c) != nullptr ||
         dynamic_cast<const HealingOrbView*>(&c) != nullptr ||
         dynamic_cast<const OneShotEffect*>(&c) != nullptr ||
         dynamic_cast<const ArcHopView*>(&c) != nullptr ||
         dynamic_cast<const MortarShellView*>(&c) != nullptr ||
         dynamic_cast<const CastBursts*>(&c) != nullptr ||
         dynamic_cast<const GroundMarks*>(&c) != nullptr ||
         dynamic_cast<const HitSparks*>(&c) != nullptr ||
         dynamic_cast<const DeathShards*>(&c) != nullptr ||
         dynamic_cast<const KillPulse*>(&c) != nullptr ||
         dynamic_cast<const LevelUpBurst*>(&c) != nullptr ||
         dynamic_cast<const RallyBuffUp*>(&c) != nullptr ||
         dynamic_cast<const ReviveRise*>(&c) != nullptr ||
         dynamic_cast<const WardBreakPulse*>(&c) != nullptr ||
         dynamic_cast<const TempestReach*>(&c) != nullptr ||
         dynamic_cast<const AimLineView*>(&c) != nullptr ||
         dynamic_cast<const UltimateStages*>(&c) != nullptr ||
         dynamic_cast<const RushTrail*>(&c) != nullptr ||
         dynamic_cast<const StormBeam*>(&c) != nullptr ||
         dynamic_cast<const StormLance*>(&c) != nullptr ||
         dynamic_cast<const StormBolt*>(&c) != nullptr ||
         dynamic_cast<const StormOrb*>(&c) != nullptr ||
         dynamic_cast<const SkyBolt*>(&c) != nullptr ||
         dynamic_cast<const InfernoRing*>(&c) != nullptr ||
         dynamic_cast<const MeteorFall*>(&c) != nullptr ||
         dynamic_cast<const BlastDome*>(&c) != nullptr ||
         dynamic_cast<const StrikeSplash*>(&c) != nullptr ||
         dynamic_cast<const WhiteoutStorm*>(&c) != nullptr ||
         dynamic_cast<const WardenEffect*>(&c) != nullptr ||
         dynamic_cast<const WardenRift*>(&c) != nullptr ||
         dynamic_cast<const WardenFloorCrack*>(&c) != nullptr ||
         dynamic_cast<const WardenSlamCrack*>(&c) != nullptr;
}

// Drawing and lighting parts are no scripts; the body keeps them.
bool Script(const platform::Component& c) {
  // Defined by exclusion: whatever is not a renderer, light or camera counts as a script. A new
  // drawing component outside those three types would be disabled by FreezeTree.
  return dynamic_cast<const platform::Renderer*>(&c) == nullptr &&
         dynamic_cast<const platform::Light*>(&c) == nullptr &&
         dynamic_cast<const platform::Camera*>(&c) == nullptr;
}

// Disables components and leaves the objects active, so the body stays visible in the pose it had.
// It recurses through every child, so attached parts stop with the body.
void FreezeTree(platform::GameObject& object) {
  for (const auto& component : object.Components())
    if (component != nullptr &&
        (Script(*component) || dynamic_cast<const platform::Animator*>(component.get()) != nullptr))
      component->SetEnabled(false);
  platform::Transform& transform = object.Transform();
  for (int i = 0; i < transform.ChildCount(); ++i) FreezeTree(transform.Child(i).GameObject());
}

// Leaves out objects already on their way to destruction and those that outlive scene loads, so
// the sweeps below touch only what belongs to the current scene.
bool InOwnScene(const platform::Component& c) {
  return !c.GameObject().Destroying() && !c.Destroying() && !c.GameObject().OutlivesLoads();
}

}  // namespace

// Clears what the last room left and then prepares pools for the players now present. Unlike
// StopCombatPresentation it neither freezes bodies nor walks the scene, since play goes on.
void WorldView::ResetRoomPresentation() {
  _confirmed.BeginRoom();
  ClearShockLinks();
  // Swelling bodies are discarded through their views before the map is cleared; clearing alone
  // would lose the only handles used here to reach them. A view that is already gone is skipped.
  for (auto& [id, view] : _swelling)
    if (EnemyView* body = view.Get()) body->Discard();
  _swelling.clear();
  _attacks.Reset(false);
  _attacks.CancelPooledShots();
  // The reserve starts its room before PrepareRoom below is handed it.
  if (_reserve != nullptr) _reserve->BeginRoom();
  // Mages may have joined since the last room.
  if (_drawn != nullptr) {
    // Preparation reads the world of the drawn loop, so it is skipped until there is one.
    PrepareProjectileViews(_drawn->World());
    _effectPools.PrepareOthersHeadroom();
    _attacks.PrepareRoom(_drawn->World(), _reserve.get());
  }
  if (_hazards != nullptr) _hazards->Clear();
  _opening.Clear();
  if (_marks.Get() != nullptr) _marks->Clear();
  _confirmed.ClearBursts();
  _overlaps.Clear();
  _pings.Board().Clear();
}

void WorldView::KeepRunEndWalks() {
  // The run's end switches the scene's looks off by kind. Finding a kind the
  // first time walks every object to make its set, and a first list grows
  // from nothing: both are made while the scene loads, not as the run ends.
  (void)platform::Objects::FindAll<platform::ParticleSystem>();
  (void)platform::Objects::FindAll<platform::LineRenderer>();
  (void)platform::Objects::FindAll<platform::MeshRenderer>();
  (void)platform::Objects::FindAll<platform::TrailRenderer>();
  // Only the storage the list grows to is wanted. The contents are dropped at once, since the
  // pointers would be stale by the time the run ends.
  platform::Objects::AllComponents(_runEndWalk.Components);
  _runEndWalk.Components.clear();
  // A starting capacity, not a limit: a fifth seat would just make the list grow.
  _runEndWalk.Seats.reserve(4);
}

// Works from the known to the general. Views this class tracks are cleared or frozen first, then
// one walk over all components switches off effects by type, and last come sweeps over particles,
// lines, ground meshes and trails that catch what no type test named.
void WorldView::StopCombatPresentation(const sim::SimWorld& world) {
  ClearShockLinks();
  for (auto& [id, view] : _swelling)
    if (EnemyView* body = view.Get()) body->Discard();
  _swelling.clear();
  if (_hazards != nullptr) _hazards->Clear();
  _opening.Clear();
  _overlaps.Clear();
  ClearOrbMarkers();
  // A guest's confirmed impacts and ends stop with the rest.
  _confirmed.ClearBursts();
  // The players' status looks match the final world.
  for (const auto& player : world.Players)
    if (player != nullptr)
      if (PlayerView* view = PlayerViewOf(player->Id))
        view->ReconcileConfirmedStatuses(*player, world.Tick, world.Tick, true,
                                         _setup.Effects->ArcMaterial());
  if (_reserve != nullptr) _reserve->Clear();
  ClearBossViews();
  // The Hound's view is no frozen body part: it goes with its attacks.
  std::erase_if(_bossViews, [](const auto& entry) {
    return dynamic_cast<const LibraryView*>(entry.second.Get()) != nullptr;
  });
  for (auto& [id, view] : _enemies) {
    // The library view is discarded before the freeze, which would otherwise only disable it along
    // with the body's other scripts.
    if (EnemyView* body = view.Get())
      if (LibraryView* library = body->GetComponent<LibraryView>()) library->Discard();
    FreezeCombatBody(view.Get());
  }
  _revives.Clear();
  _pings.Board().Clear();
  _levelUps.Stop();
  if (_setup.Rig != nullptr) {
    _setup.Rig->Cue.Clear();
    // One large step in place of the per-frame ones, as no more of them are to be counted on once
    // the run has ended.
    _setup.Rig->Shake.Step(1.0f);
  }

  // Seats go last: their removal may destroy objects the walk still reads.
  std::vector<BossSeat*>& seats = _runEndWalk.Seats;
  seats.clear();
  // Reuses the list that KeepRunEndWalks has already grown.
  platform::Objects::AllComponents(_runEndWalk.Components);
  for (platform::Component* component : _runEndWalk.Components) {
    if (!InOwnScene(*component)) continue;
    if (auto* seat = dynamic_cast<BossSeat*>(component)) {
      seats.push_back(seat);
    } else if (dynamic_cast<EnemyDeliveryView*>(component) != nullptr ||
               dynamic_cast<UltimateFlourish*>(component) != nullptr) {
      // Only the component is disabled here, so the object it sits on stays active and visible.
      // The branch below deactivates the whole object, children included.
      component->SetEnabled(false);
    } else if (SwitchedOffAtRunEnd(*component)) {
      component->GameObject().SetActive(false);
    }
  }
  for (BossSeat* seat : seats) seat->RemoveNow();
  seats.clear();
  // Removing the seats may have destroyed components in this list, so its pointers must not be
  // read again.
  _runEndWalk.Components.clear();
  for (platform::ParticleSystem* system : platform::Objects::FindAll<platform::ParticleSystem>()) {
    if (!InOwnScene(*system)) continue;
    system->Stop(true, platform::ParticleStopBehavior::StopEmittingAndClear);
    system->Clear(true);
  }
  for (platform::LineRenderer* line : platform::Objects::FindAll<platform::LineRenderer>())
    if (InOwnScene(*line)) line->SetEnabled(false);
  for (platform::MeshRenderer* mesh : platform::Objects::FindAll<platform::MeshRenderer>()) {
    if (!InOwnScene(*mesh)) continue;
    const platform::MaterialPtr material = mesh->SharedMaterial();
    // Ground effects are told from bodies and scenery by the shader's exact name. If that shader
    // is renamed, this text must change with it, or the marks stay on the floor.
    if (material != nullptr && material->Shader().Name() == "Velmora/GroundFx")
      mesh->SetEnabled(false);
  }
  for (platform::TrailRenderer* trail : platform::Objects::FindAll<platform::TrailRenderer>()) {
    if (!InOwnScene(*trail)) continue;
    // Emission stops before the clear, so that no new points are added to the emptied trail.
    trail->SetEmitting(false);
    trail->Clear();
  }
}

// Gentler than the sweep at the run's end: looping systems lose their present particles but go on
// emitting, while bursts are stopped for good.
void WorldView::ClearSceneParticles() {
  for (platform::ParticleSystem* system : platform::Objects::FindAll<platform::ParticleSystem>()) {
    if (!InOwnScene(*system)) continue;
    // A looping system keeps playing from empty; a burst is done with.
    if (system->Main().Loop) {
      system->Clear(true);
    } else {
      system->Stop(true, platform::ParticleStopBehavior::StopEmittingAndClear);
      system->Clear(true);
    }
  }
}

// Accepts null, so callers may pass a Ref's Get() straight in, and leaves alone a body already
// being destroyed.
void WorldView::FreezeCombatBody(EnemyView* view) {
  if (view == nullptr || view->Destroying() || view->GameObject().Destroying()) return;
  FreezeTree(view->GameObject());
}

// Must see the frame's events before they are dispatched, as it empties the per-frame shock
// targets and settles whether this frame's spreads count as dense.
void WorldView::BeginShockPresentation(std::span<const SimEvent> events) {
  _shockTargetsThisFrame.clear();
  int counted = 0;
  // The type test comes first, so only shock spreads raise the count, and the loop stops at the
  // threshold. With a threshold of 3, two spreads among fifty events leave the mark off; a third
  // sets it and ends the scan.
  for (const SimEvent& e : events)
    if (e.Type == SimEventType::ShockSpread && ++counted >= DenseShockSpreads) break;
  _denseShockSpread = counted >= DenseShockSpreads;
}

// Divides the pieces among all bodies breaking up at the moment. Entries stay listed until their
// view is gone or is swelling, so the shares are worked out afresh on each call.
void WorldView::ShareKillPieces() {
  // Runs backwards so that an erase moves only entries already checked. With three entries it
  // visits 2, 1, 0; with none the test fails before the unsigned index is used.
  for (std::size_t i = _breakingUp.size(); i-- > 0;) {
    EnemyView* view = _breakingUp[i].Get();
    const bool swelling =
        std::any_of(_swelling.begin(), _swelling.end(),
                    [view](const auto& entry) { return entry.second.Get() == view; });
    if (view == nullptr || swelling) {
      // The two lists are parallel, so both lose the same index. Erasing from one alone would pair
      // later bodies with the wrong kinds.
      _breakingUp.erase(_breakingUp.begin() + static_cast<std::ptrdiff_t>(i));
      _breakingKinds.erase(_breakingKinds.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  if (_breakingUp.empty()) return;
  // The shares come back in the order of the kinds, which is what lets index i below match a share
  // to its body.
  KillLook::PiecesFor(_breakingKinds, _pieceShares);
  for (std::size_t i = 0; i < _breakingUp.size(); ++i)
    _breakingUp[i]->AssignPieces(_pieceShares[i]);
}

}  // namespace presentation
