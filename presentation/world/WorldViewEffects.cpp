// The world view's effect bindings: views chosen, pooled and tinted per live
// effect, the end feedback of an effect, orb markers and shock links.
// Orbits, overlap marks and pings bind here once their views exist; effigies
// bind in WorldViewEffigies.cpp.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "game/session/GameLoop.h"
#include "game/session/SimRunner.h"
#include "game/world/SimSpace.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "presentation/effects/EffectMoments.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/storm/SkyBolt.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/enemies/hazards/HostileGroundUnion.h"
#include "presentation/kit/RendererWalk.h"
#include "presentation/kit/ViewClocks.h"
#include "presentation/looks/DangerLook.h"
#include "presentation/looks/EffectLook.h"
#include "presentation/world/WorldView.h"
#include "sim/core/RunState.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

namespace {

// The marker drawn around an orb pickup: its reach across, in the orb colour.
constexpr platform::Color OrbMarkerColour{0.65f, 1.0f, 0.75f, 1.0f};
constexpr float ReticleDiameter = 0.8f;

float OrbMarkerScale() { return sim::ToSingle(sim::Tuning::OrbPickupRadius * 2) / ReticleDiameter; }

}  // namespace

float WorldView::OwnerAlpha(const sim::EffectState* state) const {
  return state == nullptr ? 1.0f : PlayerAlpha(state->OwnerId);
}

EffectView* WorldView::EffectViewOf(int id) const {
  const auto found = _effectViews.find(id);
  return found == _effectViews.end() ? nullptr : found->second.Get();
}

void WorldView::ShowEffect(const game::GameLoop& loop, int id, bool seed,
                           const sim::EffectState* confirmed) {
  if (_effectViews.contains(id)) return;
  const sim::EffectState* state = confirmed != nullptr ? confirmed : loop.FindEffect(id);
  if (state == nullptr) return;
  const sim::SimWorld& world = EventWorld(loop);
  if (state->EffigyPulse) {
    // Only a pulse as it happens restarts the ring, never one seen again.
    if (!seed) ShowEffigyPulse(loop, *state);
    return;
  }
  if (EffectLook::IsFireDance(state) || EffectLook::IsIcebreak(state)) {
    // Drawn by the ultimate facet looks, once per id.
    (void)seed;
    if (std::find(_waveViews.begin(), _waveViews.end(), id) != _waveViews.end()) return;
    _waveViews.push_back(id);
    const sim::SimWorld* shownWorld = loop.EventWorld();
    const int tick = shownWorld != nullptr ? shownWorld->Tick : world.Tick;
    if (EffectLook::IsFireDance(state)) {
      FacetLooks().FireDance(*state, tick, OwnerAlpha(state));
    } else {
      // The wave goes with the loop that showed it.
      const platform::Ref<const WorldView> self(this);
      const game::GameLoop* shownBy = &loop;
      FacetLooks().IcebreakWave(*state, tick, OwnerAlpha(state), [self, shownBy] {
        const WorldView* owner = self.Get();
        return owner != nullptr && owner->_drawn == shownBy;
      });
    }
    return;
  }
  // A stormline's strikes are drawn from their own events.
  if (EffectLook::IsStormline(state)) return;
  const EffectLibrary& library = *_setup.Effects;
  const std::string& name = library.For(*state, &world);
  if (name.empty() || !platform::Assets::Detail::HasTemplate(name)) return;
  // Every effect's view comes back from a pool, restored to a fresh copy
  // (a meteor's fall and an orb's crackle reset as they are taken); fields,
  // discharges, moving storm orbs and meteors keep pools of their own.
  EffectView* view = _effectPools.Take(world, *state, name);
  if (view == nullptr) return;
  // Lasting ground joins the loop's friendly outline of its element.
  if (EffectLook::PersistentGround(state)) HostileGroundUnion::EnableFriendly(&loop, &Transform());
  view->BindLocal(_setup.Runner);
  view->BindGround(&library);
  // Ground looks sit under the mages, not over them; a template's answer
  // is worked out once.
  _effectPools.SitUnderMages(*view, name);
  view->Show(&loop, *state, OwnerAlpha(state));
  _effectViews.Put(id, view);
  if (EffectLook::IsGlacialDraw(state, &world)) FacetLooks().GlacialDraw(*view, OwnerAlpha(state));
  // A rod's sky bolt ramps by the stage its last strike reached.
  if (EffectLook::IsLightningRod(state, &world))
    if (const auto stage = _lightningRodStages.find(state->OwnerId);
        stage != _lightningRodStages.end())
      if (SkyBolt* bolt = view->GameObject().GetComponentInChildren<SkyBolt>(true)) {
        bolt->SetRamp(stage->second);
        _lightningRodStages.erase(stage);
      }
}

void WorldView::EndEffect(const game::GameLoop& loop, int id) {
  std::erase(_waveViews, id);
  _effigySummons.Forget(id);
  EffectView* view = nullptr;
  if (const auto found = _effectViews.find(id); found != _effectViews.end()) {
    view = found->second.Get();
    _effectViews.erase(found);
    if (view != nullptr) {
      view->End();
    }
  }
  ShowEffectEndFeedback(loop, id, loop.FindEffect(id), view, nullptr, 0.0f);
}

UltimateFacetLooks& WorldView::FacetLooks() {
  if (_facetLooks == nullptr)
    _facetLooks = std::make_unique<UltimateFacetLooks>(_setup.Effects, &Transform());
  return *_facetLooks;
}

void WorldView::ShowEffectEndFeedback(const game::GameLoop& loop, int id,
                                      const sim::EffectState* state, EffectView* view,
                                      platform::Transform* parent, float elapsed) {
  const float alpha = OwnerAlpha(state);
  const sim::SimWorld& world = EventWorld(loop);
  const bool empowered =
      EffectMoments::Impact(_setup.Effects.get(), state, &world, view, alpha, parent);
  if (state == nullptr) return;
  FacetLooks().FirestormLanded(*state, alpha);
  if (GroundMarks* marks = _marks.Get())
    if (const auto mark = EffectMoments::EndMark(*state, alpha, elapsed))
      marks->Place(mark->Point, mark->Kind, mark->Size, mark->Alpha, mark->Life);
  const bool hit = std::find(_hitThisFrame.begin(), _hitThisFrame.end(), id) != _hitThisFrame.end();
  const FeedbackRules::ShakeTier tier =
      FeedbackRules::PlayerAttackTier(EffectLook::ImpactTier(state, empowered, &world),
                                      EffectLook::ShakesOnlyOnAHit(state->Source), hit);
  if (tier == FeedbackRules::ShakeTier::None) return;
  // Written in place: a string of it would allocate at every impact.
  const std::string_view name = sim::NameOf(state->Source);
  char label[96];
  std::snprintf(label, sizeof label, "attack:%.*s", static_cast<int>(name.size()), name.data());
  _shake.At(state->Position, tier, label);
}

void WorldView::SeedEffects(const game::GameLoop& loop) {
  // A fight links at most as many shocks at once as it keeps thin arcs
  // ready, so tracking them grows nothing mid-fight; the hub keeps none.
  if (loop.World().Hub() == nullptr) _shockLinks.reserve(EffectMoments::MostKeptOneShots);
  for (const auto& effect : loop.World().Effects)
    if (effect != nullptr && !effect->Dead) ShowEffect(loop, effect->Id, true);
}

void WorldView::StepOrbitalDrops(const game::GameLoop& loop,
                                 std::span<const sim::SimEvent> events) {
  const sim::SimWorld& world = loop.World();
  if (_orbitalDrops.Get() == nullptr) {
    const bool dropping =
        world.Run != nullptr && world.Run->Current.Has(sim::RoomModifier::OrbitalDrop);
    if (!dropping) return;
    _orbitalDrops = &GameObject().AddComponent<OrbitalDropView>();
  }
  OrbitalDropView& drops = *_orbitalDrops.Get();
  // A guest lands its drops by the confirmed strikes due this frame.
  const std::span<const sim::SimEvent> landings =
      loop.OwnsSimulation() ? events : std::span<const sim::SimEvent>(_confirmed.HazardEvents());
  for (const sim::SimEvent& e : landings) {
    if (static_cast<sim::HazardKind>(e.Other) != sim::HazardKind::OrbitalDrop) continue;
    if (e.Type == sim::SimEventType::HazardStruck)
      drops.Impact(e, loop.MotionTick(), _setup.Effects.get());
    else if (e.Type == sim::SimEventType::HazardEnded)
      drops.End(e.Subject);
  }
  if (!loop.OwnsSimulation()) drops.Reconcile(loop);
  drops.Show(loop, _setup.Enemies.get());
  if (_setup.Enemies != nullptr) drops.MakeAhead(world, *_setup.Enemies);
}

void WorldView::DiscardEffectViews() {
  _overlaps.Clear();
  DiscardEffigyViews();
  if (OrbitalDropView* drops = _orbitalDrops.Get()) drops->Clear();
  for (auto& [id, ref] : _effectViews)
    if (EffectView* view = ref.Get()) {
      if (view->Pooled()) continue;
      platform::Destroy(view->GameObject());
    }
  _effectViews.clear();
  _waveViews.clear();
  _effectPools.Clear();
  ClearOrbMarkers();
  ClearShockLinks();
}

platform::GameObject* WorldView::Marker(platform::Color colour, float scale) {
  const std::string& reticle = _setup.Effects->Reticle;
  if (reticle.empty() || !platform::Assets::Detail::HasTemplate(reticle)) return nullptr;
  platform::GameObject* marker = platform::Assets::Instantiate(reticle, &Transform());
  if (marker == nullptr) return nullptr;
  marker->Transform().SetLocalScale(platform::Vector3(scale));
  platform::PropertyBlock block;
  block.SetColor("_Color", colour);
  std::vector<platform::Transform*> pending{&marker->Transform()};
  while (!pending.empty()) {
    platform::Transform* at = pending.back();
    pending.pop_back();
    for (platform::Renderer* renderer : at->GameObject().GetComponents<platform::Renderer>())
      renderer->SetPropertyBlock(block);
    for (int i = 0; i < at->ChildCount(); ++i) pending.push_back(&at->Child(i));
  }
  return marker;
}

void WorldView::ShowOrbMarker(int id, sim::Vec2 position) {
  if (_setup.Effects->Reticle.empty()) return;
  if (std::find(_endedOrbIds.begin(), _endedOrbIds.end(), id) != _endedOrbIds.end()) return;
  if (const auto found = _orbs.find(id); found != _orbs.end() && found->second.Get() != nullptr)
    return;
  platform::GameObject* marker = Marker(OrbMarkerColour, OrbMarkerScale());
  if (marker == nullptr) return;
  marker->Transform().SetPosition(game::SimSpace::ToWorld(position, 0.04f));
  _orbs[id] = marker;
}

void WorldView::EndOrbMarker(int id) {
  const auto found = _orbs.find(id);
  if (found == _orbs.end()) return;
  if (platform::GameObject* marker = found->second.Get()) platform::Destroy(*marker);
  _orbs.erase(found);
}

void WorldView::ClearOrbMarkers() {
  for (auto& [id, ref] : _orbs)
    if (platform::GameObject* marker = ref.Get()) platform::Destroy(*marker);
  _orbs.clear();
  _endedOrbIds.clear();
}

void WorldView::ShowShockSpread(std::optional<platform::Vector3> source,
                                std::optional<platform::Vector3> target, int sourceId, int targetId,
                                float alpha) {
  if (alpha <= 0.0f) return;
  const ArcHopView::LinkKey key{sourceId, targetId};
  if (source && target)
    if (const auto found = _shockLinks.find(key); found != _shockLinks.end())
      if (ArcHopView* link = found->second.Get()) {
        link->RefreshShockLink(*source, *target, alpha);
        return;
      }
  // A dense frame crackles each target once; its arcs still all show.
  bool crackle = true;
  if (_denseShockSpread) {
    crackle = std::find(_shockTargetsThisFrame.begin(), _shockTargetsThisFrame.end(), targetId) ==
              _shockTargetsThisFrame.end();
    if (crackle) _shockTargetsThisFrame.push_back(targetId);
  }
  if (crackle)
    if (EnemyView* view = EnemyViewOf(targetId)) view->Crackle();
  if (ArcHopView* arc = EffectMoments::ShockSpread(_setup.Effects.get(), source, target,
                                                   !_denseShockSpread, alpha))
    arc->TrackShockLink(_shockLinks, key);
}

const ArcHopView* WorldView::ShockLinkOf(int sourceId, int targetId) const {
  const auto found = _shockLinks.find(ArcHopView::LinkKey{sourceId, targetId});
  return found != _shockLinks.end() ? found->second.Get() : nullptr;
}

void WorldView::ClearShockLinks() {
  std::vector<ArcHopView*> live;
  for (auto& [key, ref] : _shockLinks)
    if (ArcHopView* arc = ref.Get()) live.push_back(arc);
  _shockLinks.clear();
  for (ArcHopView* arc : live) arc->EndShockLink();
}

}  // namespace presentation
