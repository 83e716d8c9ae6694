/*
 * Turns the simulation's hazards, lava grates and barrel spots into pooled views, driven once a
 * frame by Frame. A change of loop clears the old views and fills the pools; then Sweep matches
 * views to the world's hazards, the events strike or end them, and the grates and barrels follow.
 * _views maps a hazard id to the view that stands for it, while _pool holds on to the views
 * themselves, so a view dropped from _views can still play out its strike or fade. An inactive
 * object is what marks a pooled view as free.
 */
#include "presentation/enemies/hazards/HazardBindings.h"

#include <algorithm>
#include <limits>

#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "presentation/enemies/BlastDome.h"
#include "presentation/enemies/hazards/DemolitionView.h"
#include "presentation/enemies/hazards/ElementalGroundSurface.h"
#include "presentation/enemies/hazards/GrateView.h"
#include "presentation/enemies/hazards/HazardView.h"
#include "presentation/enemies/hazards/HostileGroundUnion.h"
#include "presentation/kit/OneShotEffect.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/GroundMarks.h"
#include "presentation/looks/HazardLook.h"
#include "sim/core/RunState.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/ModifierEffects.h"
#include "sim/core/records/WardenState.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

namespace {

using sim::HazardKind;

// Linear search by id. The pointer is borrowed from the world's own list and must not outlive the
// hazard there; null means the hazard has left the world.
const sim::HazardState* FindHazard(const sim::SimWorld& world, int id) {
  for (const auto& h : world.Hazards)
    if (h->Id == id) return h.get();
  return nullptr;
}

int Tier(const sim::SimWorld& world, sim::RoomModifier kind) {
  return sim::ModifierEffects::TierOf(world.Run ? &world.Run->Current : nullptr, kind);
}

}  // namespace

HazardBindings::HazardBindings(platform::Transform& parent, const EffectLibrary& effects)
    : _parent(&parent), _effects(&effects) {}

bool HazardBindings::LivingBoss(const sim::SimWorld& world) {
  int id = 0;
  // A Warden takes precedence: while the world has one, the boss is not looked at. Id 0 stands for
  // no enemy.
  if (world.Warden != nullptr)
    id = world.Warden->EnemyId;
  else if (world.Boss != nullptr)
    id = world.Boss->EnemyId;
  if (id == 0) return false;
  const sim::EnemyState* enemy = world.FindEnemy(id);
  return enemy != nullptr && enemy->Alive();
}

// Joins the kinds named here to those HazardLook says a boss draws itself. Frame and EndHazard ask
// this before they choose between Fade and End.
bool HazardBindings::BossHazard(HazardKind kind) {
  switch (kind) {
    case HazardKind::Embers:
    case HazardKind::Rime:
    case HazardKind::Static:
    case HazardKind::IceTrail:
    case HazardKind::FrostCreep:
    case HazardKind::ChargeTrail:
      return true;
    default:
      return HazardLook::DrawnByBoss(kind);
  }
}

// Stands in for the hazard's own radius when StrikeHazard has only the event to go by. A kind
// without a case gets the volatile dead's radius, so a new kind needs its own case unless that
// size fits it.
float HazardBindings::FallbackRadius(HazardKind kind) {
  switch (kind) {
    case HazardKind::EliteStormTrail:
      return 0.75f;
    case HazardKind::EliteStormCircle:
      return 3.0f;
    case HazardKind::Strike:
      return sim::ToSingle(sim::Tuning::StrikeRadius);
    default:
      return sim::ToSingle(sim::Tuning::VolatileDeadRadiusNormal);
  }
}

platform::Transform& HazardBindings::ImpactRoot() {
  // The reference is empty before the first strike and after EndHazards; either way a fresh root
  // is made under _parent.
  if (platform::GameObject* root = _impactRoot.Get()) return root->Transform();
  platform::GameObject& root = platform::GameObject::Create("Hazard impacts", _parent);
  _impactRoot = &root;
  return root.Transform();
}

// Looks for a free kept flash first and instantiates only when none can be renewed. The result can
// be null, and placing it and switching it on is left to the caller.
platform::GameObject* HazardBindings::StrikeFlash() {
  const platform::GameObject* original = platform::Assets::Template(_effects->Impact);
  if (original == nullptr) return nullptr;
  // Drops references to destroyed flashes, so the loop below can use each pointer without a null
  // check.
  std::erase_if(_flashes, [](const platform::Ref<OneShotEffect>& ref) { return !ref; });
  for (const auto& ref : _flashes) {
    OneShotEffect* kept = ref.Get();
    // An active flash is still playing, and one being destroyed would vanish in the middle of its
    // new strike.
    if (kept->GameObject().ActiveSelf() || kept->GameObject().Destroying()) continue;
    if (!kept->Renew(*original, &ImpactRoot())) continue;
    platform::Lifecycle::Renew(kept->GameObject());
    return &kept->GameObject();
  }
  platform::GameObject* flash = platform::Assets::Instantiate(_effects->Impact, &ImpactRoot());
  if (flash == nullptr) return nullptr;
  OneShotEffect* shot = flash->GetComponent<OneShotEffect>();
  // Past the limit, or with a template that can't be renewed, the copy is handed out but not
  // remembered, so _flashes holds 16 entries at most.
  if (shot != nullptr && _flashes.size() < MostKeptFlashes && OneShotEffect::Renewable(*original)) {
    shot->KeepForReuse();
    _flashes.emplace_back(shot);
  }
  return flash;
}

HazardView* HazardBindings::ViewOf(int hazardId) const {
  const auto it = _views.find(hazardId);
  return it == _views.end() ? nullptr : it->second.Get();
}

DemolitionView* HazardBindings::Barrels() const { return _barrels.Get(); }
HostileGroundUnion* HazardBindings::Union() const { return _union.Get(); }

// Taking a pooled view does not mark it: it stays free until shown, so a second Take before Show
// could return the same one. Both callers show it at once.
HazardView& HazardBindings::Take() {
  for (auto& pooled : _pool)
    if (HazardView* view = pooled.Get(); view != nullptr && !view->GameObject().ActiveSelf())
      return *view;
  return Grow();
}

HazardView& HazardBindings::Grow() {
  auto& object = platform::GameObject::Create("Hazard view", _parent);
  auto& view = object.AddComponent<HazardView>();
  _pool.emplace_back(&view);
  return view;
}

// Tops the pools up to a size rather than adding to them, so a later loop reuses what an earlier
// one built. Entries whose objects were destroyed go first, since they would count towards that
// size.
void HazardBindings::Reserve(int views) {
  std::erase_if(_pool, [](const platform::Ref<HazardView>& view) { return view.Get() == nullptr; });
  // Building draws no presentation randomness a fight would see.
  const platform::Random drawn = platform::Random::Global();
  while (static_cast<int>(_pool.size()) < views) {
    HazardView& view = Grow();
    // Grow has already added the view, so the pool's size is its place counted from one: with 96
    // views, 1 to 48 are prepared with a strike's arcs and 49 to 96 without.
    view.Prepare(*_effects, static_cast<int>(_pool.size()) <= StrikeViews);
    view.GameObject().SetActive(false);
  }
  // The holder is switched off, so the copies made under it neither run nor show, even where a
  // copy's own switch is on.
  if (!_blastHolder) {
    auto& holder = platform::GameObject::Create("Death blasts", _parent);
    holder.SetActive(false);
    _blastHolder = &holder;
  }
  std::erase_if(_blasts,
                [](const platform::Ref<BlastDome>& dome) { return dome.Get() == nullptr; });
  if (!_effects->DeathBlast.empty() && platform::Assets::Detail::HasTemplate(_effects->DeathBlast))
    while (static_cast<int>(_blasts.size()) < MostBlasts) {
      platform::GameObject* copy =
          platform::Assets::Instantiate(_effects->DeathBlast, &_blastHolder->Transform());
      auto* dome = copy != nullptr ? copy->GetComponent<BlastDome>() : nullptr;
      // Without this break a template that has no BlastDome would never fill the list, and the
      // loop would not end.
      if (dome == nullptr) break;
      dome->KeepForReuse();
      _blasts.emplace_back(dome);
    }
  HazardView::KeepRoundPools();
  if (_loop != nullptr) HazardView::KeepRuns(_loop->World(), static_cast<std::size_t>(views));
  ElementalGroundSurface::KeepTierMaterials(*_effects);
  platform::Random::Global() = drawn;
  // As many id nodes and gone ids as the pool has views, so the fight's
  // busiest frame finds them kept. Ids below zero are no hazard's.
  _gone.reserve(static_cast<std::size_t>(views));
  for (int id = -views; id < 0; ++id) _views.Put(id, nullptr);
  for (int id = -views; id < 0; ++id) _views.erase(id);
}

BlastDome* HazardBindings::TakeBlast() {
  const std::string& name = _effects->DeathBlast;
  if (name.empty() || !platform::Assets::Detail::HasTemplate(name)) return nullptr;
  for (auto& kept : _blasts) {
    BlastDome* dome = kept.Get();
    // A dome is busy only when it is on and stands at the scene's root. One still under the
    // switched-off holder may have its own switch on although it was never played, so the parent
    // tells the two apart.
    if (dome == nullptr ||
        (dome->GameObject().ActiveSelf() && dome->Transform().Parent() == nullptr))
      continue;
    // At the scene's root, as a new copy is, and off until placed.
    dome->GameObject().SetActive(false);
    dome->Transform().SetParent(nullptr, true);
    dome->Renew();
    return dome;
  }
  platform::GameObject* copy = platform::Assets::Instantiate(name, nullptr);
  return copy != nullptr ? copy->GetComponent<BlastDome>() : nullptr;
}

GrateView& HazardBindings::TakeGrate() {
  // Free means inactive here too. This pool has no limit and grows to the largest number of grates
  // needed at once.
  for (auto& pooled : _gratePool)
    if (GrateView* view = pooled.Get(); view != nullptr && !view->GameObject().ActiveSelf())
      return *view;
  auto& object = platform::GameObject::Create("Lava grate", _parent);
  auto& view = object.AddComponent<GrateView>();
  _gratePool.emplace_back(&view);
  return view;
}

void HazardBindings::ShowHazard(const game::GameLoop& loop, const sim::HazardState& h,
                                int warnedTick) {
  HazardView& view = Take();
  // Lava is drawn below the floor by the depth of the grate's lip; the other kinds lie at floor
  // height.
  const float surface = h.Kind == HazardKind::Lava ? -HazardLook::GrateLipDepth : 0.0f;
  view.Show(*_effects, loop, h.Id, h.Kind, h.Position, sim::ToSingle(h.Radius), warnedTick,
            h.LiveTick, surface, h.EndTick, h.SegmentEnd);
  _views.Put(h.Id, &view);
}

void HazardBindings::Clear() {
  for (auto& [id, view] : _views)
    if (HazardView* v = view.Get()) v->End();
  _views.clear();
  // Struck ids belong to the old world; kept, they would hide a new hazard that happens to carry
  // the same number.
  _struck.clear();
  for (auto& grate : _grates)
    if (GrateView* g = grate.Get()) g->End();
  _grates.clear();
  if (DemolitionView* barrels = _barrels.Get()) barrels->Clear();
}

void HazardBindings::EndHazards() {
  _views.clear();
  if (platform::GameObject* root = _impactRoot.Get()) {
    // Switched off first, so no flash shows while the destruction is pending.
    root->SetActive(false);
    platform::Destroy(*root);
  }
  // Makes ImpactRoot build a new root, rather than hang the next flash on one that is going away.
  _impactRoot = nullptr;
  // The kept flashes go with their root.
  _flashes.clear();
  // Walks the pool and not _views: a struck or fading view has already lost its entry there and
  // would otherwise play on in the cleared room.
  for (auto& pooled : _pool)
    if (HazardView* view = pooled.Get(); view != nullptr && view->GameObject().ActiveSelf())
      view->End();
}

void HazardBindings::EndHazard(int hazardId, bool animate, bool bossGone) {
  const auto found = _views.find(hazardId);
  if (found == _views.end()) return;
  if (HazardView* view = found->second.Get()) {
    // With animate and bossGone both true, an Embers view ends at once, while a kind that
    // BossHazard rejects still fades.
    if (animate && !(bossGone && BossHazard(view->Kind)))
      view->Fade();
    else
      view->End();
  }
  // The id is released at once, even while the view fades. The view itself stays taken in the pool
  // for as long as it is active.
  _views.erase(found);
}

void HazardBindings::RetireView(int hazardId) {
  const auto found = _views.find(hazardId);
  // An unknown id is no error: the view may have left the map with its strike or its end event.
  if (found == _views.end()) return;
  if (HazardView* view = found->second.Get(); view != nullptr && view->GameObject().ActiveSelf())
    view->End();
  _views.erase(found);
}

void HazardBindings::Sweep(const game::GameLoop& loop, bool showUnseen) {
  const sim::SimWorld& world = loop.World();
  const int lava = Tier(world, sim::RoomModifier::LavaFloor);
  // Raised to at least 1, so the warning is never worked out from tier 0 in a room without the
  // modifier.
  const int volatileTier = std::max(1, Tier(world, sim::RoomModifier::VolatileDead));
  // A struck id is kept while the world still holds its hazard, which stops the loop below from
  // showing it a second time.
  std::erase_if(_struck, [&world](int id) { return FindHazard(world, id) == nullptr; });
  for (const auto& h : world.Hazards) {
    if (!showUnseen) break;
    if (HazardLook::DrawnByBoss(h->Kind) || world.Tick >= h->EndTick) continue;
    if (std::find(_struck.begin(), _struck.end(), h->Id) != _struck.end()) continue;
    if (HazardView* view = ViewOf(h->Id); view != nullptr && view->GameObject().ActiveSelf())
      continue;
    ShowHazard(loop, *h, HazardLook::WarnedTick(h->Kind, h->LiveTick, lava, volatileTier));
  }
  // Views whose hazard is gone without an end, or that ended themselves.
  const bool owns = loop.OwnsSimulation();
  // Ids are collected here and erased after the loop, since erasing inside it would remove the
  // entry the iteration stands on.
  _gone.clear();
  for (auto& [id, ref] : _views) {
    HazardView* view = ref.Get();
    if (view == nullptr || !view->GameObject().ActiveSelf()) {
      _gone.push_back(id);
    } else if (owns && FindHazard(world, id) == nullptr &&
               view->State() != HazardView::Phase::Fading) {
      view->End();
      _gone.push_back(id);
    }
  }
  for (const int id : _gone) _views.erase(id);
}

// Compares count, order and exact position, so a single moved, missing or inactive grate ends them
// all and shows the whole set again from the pool.
void HazardBindings::SyncGrates(const game::GameLoop& loop) {
  const std::vector<sim::Vec2>& centres = loop.World().Grates;
  bool same = centres.size() == _grates.size();
  // A difference in count makes same false before the first pass, so _grates is not read past its
  // end.
  for (std::size_t i = 0; same && i < centres.size(); ++i)
    same = _grates[i] && _grates[i]->GameObject().ActiveSelf() && _grates[i]->At == centres[i];
  if (same) return;
  for (auto& grate : _grates)
    if (GrateView* g = grate.Get()) g->End();
  _grates.clear();
  for (const sim::Vec2& at : centres) {
    GrateView& grate = TakeGrate();
    grate.Show(*_effects, loop, at);
    _grates.emplace_back(&grate);
  }
}

// Sorts the strike by kind, and the order of the tests matters. A Strike asks for its shake before
// the boss test can return; lava keeps its view and id, so it can be struck again; patches do
// nothing. The kinds that remain give up their id and let the view finish alone.
void HazardBindings::StrikeHazard(const game::GameLoop& loop, const sim::SimEvent& e) {
  const sim::SimWorld& world = loop.World();
  const auto kind = static_cast<HazardKind>(e.Other);
  if (kind == HazardKind::OrbitalDrop) {
    if (HazardView* view = ViewOf(e.Subject)) view->End();
    _views.erase(e.Subject);
    _struck.push_back(e.Subject);
    if (Shake) Shake(e.Position, FeedbackRules::ShakeTier::Small, "orbital-drop");
    return;
  }
  if (kind == HazardKind::Strike && Shake)
    Shake(e.Position, FeedbackRules::StormfrontStrikeTier, "stormfront-strike");
  if (HazardLook::DrawnByBoss(kind)) return;
  HazardView* view = ViewOf(e.Subject);
  if (kind == HazardKind::Lava) {
    if (view != nullptr) view->Strike();
    return;
  }
  if (HazardLook::IsPatch(kind)) return;
  if (view == nullptr) {
    // Struck before its warning was seen: shown at the strike.
    HazardView& made = Take();
    // The warning starts and goes live on the current tick, so it has no length, and the end tick
    // is out of reach, which leaves the strike to bring the view to its end.
    made.Show(*_effects, loop, e.Subject, kind, e.Position, FallbackRadius(kind), world.Tick,
              world.Tick, 0.0f, std::numeric_limits<int>::max(), e.SegmentEnd);
    view = &made;
  }
  // From here the view belongs to its strike alone. With the id out of _views, a later HazardEnded
  // finds nothing to fade; with it in _struck, Sweep does not show the hazard again.
  _views.erase(e.Subject);
  _struck.push_back(e.Subject);
  view->SetStrikeFootprint(e.Position, e.SegmentEnd);
  view->Strike();
  if (kind == HazardKind::Strike) {
    if (_effects->Impact.empty() || !platform::Assets::Detail::HasTemplate(_effects->Impact))
      return;
    platform::GameObject* flash = StrikeFlash();
    if (flash == nullptr) return;
    // Placed and turned before it is switched on, so it does not start at the wrong spot.
    flash->Transform().SetPosition(game::SimSpace::ToWorld(e.Position, 0.34f));
    flash->Transform().SetRotation(platform::IdentityRotation);
    flash->SetActive(true);
    if (auto* shot = flash->GetComponent<OneShotEffect>()) shot->Tint(HazardLook::Crackle);
    return;
  }
  // The storm kinds are done with the view's strike. A kind that gets past this line also bursts,
  // at the radius its view holds.
  if (kind == HazardKind::EliteStormCircle || kind == HazardKind::EliteStormTrail) return;
  PlayDeathBlast(e.Position, view->Radius);
}

void HazardBindings::PlayDeathBlast(sim::Vec2 at, float radius) {
  BlastDome* dome = TakeBlast();
  if (dome == nullptr) return;
  dome->Transform().SetPosition(game::SimSpace::ToWorld(at, 0.0f));
  dome->GameObject().SetActive(true);
  dome->Play(radius, HazardLook::EnemyBlast);
}

void HazardBindings::Frame(const game::GameLoop& loop, std::span<const sim::SimEvent> events,
                           GroundMarks* marks, bool showUnseen) {
  if (_loop != &loop) {
    Clear();
    // Set before Reserve, which reads the world through it.
    _loop = &loop;
    // The hub has no hazards to pool for.
    if (loop.World().Hub() == nullptr) Reserve(PooledViews);
  }
  if (!_union) {
    HostileGroundUnion& group = HostileGroundUnion::For(loop);
    group.Transform().SetParent(_parent, false);
    _union = &group;
  }
  const sim::SimWorld& world = loop.World();
  // Runs before the events, so a hazard laid since the last frame has its view when its strike or
  // end arrives. One already gone from the world gets none here, and StrikeHazard shows it from
  // the event alone.
  Sweep(loop, showUnseen);
  for (const sim::SimEvent& e : events) {
    if (e.Type == sim::SimEventType::BarrelExploded) {
      DemolitionView::PlayBlast(*_effects, marks, e.Position, sim::ToSingle(e.Amount));
      continue;
    }
    if (e.Type == sim::SimEventType::HazardStruck) {
      StrikeHazard(loop, e);
      continue;
    }
    if (e.Type != sim::SimEventType::HazardEnded) continue;
    const auto kind = static_cast<HazardKind>(e.Other);
    if (HazardLook::DrawnByBoss(kind)) continue;
    if (HazardView* view = ViewOf(e.Subject)) {
      // A boss's ground goes with its boss rather than fading on after it.
      if (BossHazard(kind) && !LivingBoss(world))
        view->End();
      else
        view->Fade();
    }
    _views.erase(e.Subject);
  }
  SyncGrates(loop);
  // Made at the first barrel spot seen. After that Show runs each frame, also when the list of
  // spots is empty again.
  if (!world.BarrelSpots.empty() && !_barrels) {
    auto& object = platform::GameObject::Create("Demolition barrels", _parent);
    _barrels = &object.AddComponent<DemolitionView>();
  }
  if (DemolitionView* barrels = _barrels.Get()) barrels->Show(loop, *_effects);
}

}  // namespace presentation
