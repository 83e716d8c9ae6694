/*
 * Turns effect, hit and death events into brief visuals: one-shot copies of templates, lightning
 * arcs and the placement of ground marks. PlayOneShot serves the impact, pass-through, freeze and
 * death moments: it looks up the template's pool, renews an idle copy if it can and makes a new
 * one otherwise, and most callers then size, tint or fade the result. PrepareOneShots fills the
 * same pools, and the arc pool, ahead of time. The one-shot pools are static and keyed by template
 * name, so every caller shares them. A missing template gives a null one-shot, which the callers
 * check for or ignore.
 */
#include "presentation/effects/EffectMoments.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "game/world/SimSpace.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/storm/StormOrb.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/kit/ElementPalette.h"
#include "presentation/kit/OneShotEffect.h"
#include "presentation/looks/ArcHopView.h"
#include "presentation/looks/ChainEffectPool.h"
#include "presentation/looks/EffectLibrary.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/StatSheet.h"

namespace presentation::EffectMoments {

using EffectLook::ElementView;

namespace {

// The held shield of an enemy without affinity, until enemy looks own it.
constexpr platform::Color ShieldColour{0.62f, 0.62f, 0.56f, 0.9f};

// Copies of one one-shot template kept for reuse: a copy that has played
// out waits switched off and is renewed from the template for the next
// showing, so a fight's impacts stop copying templates once it has warmed.
// Past the most kept, a showing takes a copy of its own, destroyed after.
struct OneShotPool {
  static constexpr std::size_t MostKept = MostHeldOneShots;
  bool Renewable = false;
  std::vector<platform::Ref<OneShotEffect>> Kept;
};

// Whether a template can be renewed is decided at its first lookup and kept from then on. The
// returned reference stays valid when other names are added, because an unordered_map does not
// move its elements when it grows.
OneShotPool& PoolFor(const std::string& name, const platform::GameObject& original) {
  static std::unordered_map<std::string, OneShotPool> pools;
  auto found = pools.find(name);
  if (found == pools.end()) {
    found = pools.emplace(name, OneShotPool{}).first;
    // The component is looked for first, so a template without one is settled as not renewable and
    // Renewable is not asked about it.
    found->second.Renewable =
        original.GetComponent<OneShotEffect>() != nullptr && OneShotEffect::Renewable(original);
    found->second.Kept.reserve(OneShotPool::MostKept);
  }
  return found->second;
}

// A new copy of the template, kept by the pool while it has room.
OneShotEffect* Copy(OneShotPool& pool, const std::string& name, platform::Transform* parent) {
  platform::GameObject* object = platform::Assets::Instantiate(name, parent);
  if (object == nullptr) return nullptr;
  OneShotEffect* effect = object->GetComponent<OneShotEffect>();
  // A template without the component can still be shown this way, but its pool is not renewable,
  // so the copy is not kept.
  if (effect == nullptr) effect = &object->AddComponent<OneShotEffect>();
  if (pool.Renewable && pool.Kept.size() < OneShotPool::MostKept) {
    effect->KeepForReuse();
    pool.Kept.emplace_back(effect);
  }
  return effect;
}

// Kept copies switched off and waiting, not counting those that are gone.
int Waiting(OneShotPool& pool) {
  // Refs whose copy is gone are dropped first. That lets the loop below dereference without a
  // check, and it frees their places under MostKept.
  std::erase_if(pool.Kept, [](const platform::Ref<OneShotEffect>& ref) { return !ref; });
  int waiting = 0;
  for (const auto& ref : pool.Kept)
    if (!ref->GameObject().ActiveSelf() && !ref->GameObject().Destroying()) ++waiting;
  return waiting;
}

// Being switched off is what marks a copy as idle, but one about to be destroyed can be switched
// off too and must not be handed out. A copy that fails to renew is passed over and stays in the
// pool, and with none left the caller makes a new one.
OneShotEffect* RenewKept(OneShotPool& pool, const platform::GameObject& original,
                         platform::Transform* parent) {
  std::erase_if(pool.Kept, [](const platform::Ref<OneShotEffect>& ref) { return !ref; });
  for (const auto& ref : pool.Kept) {
    OneShotEffect* kept = ref.Get();
    if (kept->GameObject().ActiveSelf() || kept->GameObject().Destroying()) continue;
    if (kept->Renew(original, parent)) return kept;
  }
  return nullptr;
}

}  // namespace

platform::Color WithAlpha(platform::Color colour, float alpha) noexcept {
  colour.a *= alpha;
  return colour;
}

platform::Color ImpactColour(const sim::EffectState& state) noexcept {
  if (state.EndReason == sim::EndReason::Blocked) return ShieldColour;
  return ElementPalette::For(state.Element, state.Reacted);
}

OneShotEffect* PlayOneShot(const std::string& name, platform::Vector3 at,
                           platform::Transform* parent) {
  if (name.empty() || !platform::Assets::Detail::HasTemplate(name)) return nullptr;
  const platform::GameObject* original = platform::Assets::Template(name);
  if (original == nullptr) return nullptr;
  OneShotPool& pool = PoolFor(name, *original);
  OneShotEffect* effect = pool.Renewable ? RenewKept(pool, *original, parent) : nullptr;
  if (effect == nullptr) effect = Copy(pool, name, parent);
  if (effect == nullptr) return nullptr;
  // A renewed copy may still stand where it last played, so place and rotation are set on every
  // showing. This comes after the parent is given, so that the copy ends up at the asked point
  // wherever that parent is.
  effect->Transform().SetPosition(at);
  effect->Transform().SetRotation(platform::IdentityRotation);
  return effect;
}

void PrepareOneShot(const std::string& name, int waiting) {
  if (name.empty() || !platform::Assets::Detail::HasTemplate(name)) return;
  // A copy draws its systems' seeds as it is made (and a template rebuilt
  // draws its own); the stream is put back, so the seeds every showing draws
  // (on renewal) are those it drew before.
  const platform::Random stream = platform::Random::Global();
  const platform::GameObject* original = platform::Assets::Template(name);
  OneShotPool* pool = original != nullptr ? &PoolFor(name, *original) : nullptr;
  // Kept also counts copies that are playing, so its limit can end the loop early: with 24 wanted,
  // 10 idle and 120 kept, 8 are made and the pool stands at 128. The counter rises even when a
  // copy fails, so a template that cannot be instantiated does not loop forever. The copies have
  // no parent yet; RenewKept gives them one when they are shown.
  if (pool != nullptr && pool->Renewable)
    for (int have = Waiting(*pool); have < waiting && pool->Kept.size() < OneShotPool::MostKept;
         ++have)
      if (OneShotEffect* effect = Copy(*pool, name, nullptr)) effect->GameObject().SetActive(false);
  // Reached also when there was no template or the pool is not renewable, so any draw made by
  // fetching the template is undone too.
  platform::Random::Global() = stream;
}

void PrepareOneShots(const EffectLibrary& library, int waiting) {
  for (const std::string* name :
       {&library.Impact, &library.PlasmaBurst, &library.SteamBurst, &library.BlizzardBurst,
        &library.VelmoraBurst, &library.FreezeBurst, &library.ExplosiveRing, &library.FireFlare,
        &library.EffigyMelt})
    PrepareOneShot(*name, waiting);
  for (const EffectLibrary::ElementImpact& impact : library.ElementImpacts)
    PrepareOneShot(impact.Template, waiting);
  // The thin arcs a shock spreads by, as many as the one-shots, and spares
  // up to a crowd's peak, with halos and without.
  ChainEffectPool& arcs = ChainEffectPool::Current();
  // With waiting at 24 this gives 24 idle arcs with halos and 136 spares with halos, 160 in all,
  // and then 480 spares without.
  arcs.Prepare(library.ArcMaterial(), library.ArcHalo(), 0, waiting);
  arcs.PrepareSpares(library.ArcMaterial(), library.ArcHalo(), 0, HaloShockArcs - waiting);
  arcs.PrepareSpares(library.ArcMaterial(), nullptr, 0, SpareShockArcs);
}

ElementView ImpactLook(const sim::EffectState& state, const sim::SimWorld* world,
                       const EffectView* shown) {
  // The look of a view that is still showing wins, so the impact matches what was on screen;
  // without a view it is worked out from the state.
  return shown != nullptr ? shown->Look() : EffectLook::Elemental(state, world);
}

void FreezeBurst(const EffectLibrary* library, sim::Vec2 at, float radius, float alpha,
                 platform::Transform* parent) {
  // A radius of zero or less means no burst, so callers can pass a splash or shatter radius
  // without testing it first.
  if (library == nullptr || library->FreezeBurst.empty() || radius <= 0.0f) return;
  OneShotEffect* burst =
      PlayOneShot(library->FreezeBurst, game::SimSpace::ToWorld(at, 0.04f), parent);
  if (burst == nullptr) return;
  burst->SizeToSplash(radius);
  burst->Fade(alpha);
}

bool Impact(const EffectLibrary* library, const sim::EffectState* state, const sim::SimWorld* world,
            const EffectView* shown, float alpha, platform::Transform* parent) {
  if (state == nullptr) return false;
  // Comes before the impact test, so an effect that leaves no impact can still show its freeze
  // burst.
  if (EffectLook::FlashFreezes(world, state))
    FreezeBurst(library, state->Position, sim::ToSingle(state->Radius), alpha, parent);
  // Orbiting cinders that expired, met a wall or were spent get an impact here even where the
  // general rule gives none.
  const bool cinder =
      state->Source == sim::AbilityId::CinderOrbit && state->Body == sim::Body::Projectile &&
      (state->EndReason == sim::EndReason::Expired || state->EndReason == sim::EndReason::Wall ||
       state->EndReason == sim::EndReason::Spent);
  if (!FeedbackRules::LeavesImpact(state) && !cinder) return false;
  const ElementView look = ImpactLook(*state, world, shown);
  if (library != nullptr) {
    bool tint = false;
    const std::string& name = library->ImpactFor(state, look, tint);
    const platform::Vector3 at = game::SimSpace::ToWorld(state->Position, 1.0f);
    const float splash = sim::ToSingle(state->SplashRadius);
    // The fire impact for a firing line is nested in here, so it appears only on top of a main
    // impact that was really made. An effect that is already fire does not get the second one.
    if (OneShotEffect* impact = PlayOneShot(name, at, parent)) {
      impact->SizeToSplash(splash);
      if (tint) impact->Tint(ImpactColour(*state));
      impact->Fade(alpha);
      if (state->FiringLine && state->Element != sim::Element::Fire)
        if (OneShotEffect* fire =
                PlayOneShot(library->ElementImpactFor(sim::Element::Fire, ElementView::Projectile),
                            at, parent)) {
          fire->SizeToSplash(splash);
          fire->Fade(alpha);
        }
    }
  }
  // The answer does not depend on the library or on anything having been drawn. False can mean
  // either that no impact was due or that its look was a different one.
  return look == ElementView::Empowered;
}

void PassThrough(const EffectLibrary* library, const sim::EffectState* source,
                 const sim::SimWorld* world, const EffectView* shown, platform::Vector3 at,
                 float alpha) {
  if (library == nullptr || source == nullptr) return;
  bool tint = false;
  const std::string& name = library->ImpactFor(source, ImpactLook(*source, world, shown), tint);
  OneShotEffect* impact = PlayOneShot(name, at, nullptr);
  if (impact == nullptr) return;
  // Scaled by a fixed factor and not sized to the splash, since the shot flies on and this is only
  // the smaller mark of its passage.
  impact->Transform().SetLocalScale(platform::Vector3(FeedbackRules::PassThroughScale));
  if (tint) impact->Tint(ImpactColour(*source));
  impact->Fade(alpha);
}

std::optional<MarkPlacement> EndMark(const sim::EffectState& state, float alpha, float elapsed) {
  const bool fired = state.Body == sim::Body::Burst && state.EndReason == sim::EndReason::Fired;
  // A blocked effect can leave an impact but no ground mark, so that reason is taken out again
  // here.
  const bool struck =
      FeedbackRules::LeavesImpact(&state) && state.EndReason != sim::EndReason::Blocked;
  if (!fired && !struck) return std::nullopt;
  MarkPlacement mark;
  // GroundMark fills in the kind and size, and may itself refuse a mark for this effect.
  if (!EffectLook::GroundMark(state, mark.Kind, mark.Size)) return std::nullopt;
  // A mark shown 2 seconds late has 2 seconds less to live, so it is gone at the same moment as
  // one shown on time. Once the delay uses up the whole life there is no mark at all.
  mark.Life = FeedbackRules::GroundMarkSeconds - elapsed;
  if (mark.Life <= 0.0f) return std::nullopt;
  mark.Point = game::SimSpace::ToWorld(state.Position, 0.0f);
  mark.Alpha = alpha;
  return mark;
}

ArcHopView* ArcStruck(const EffectLibrary* library, platform::Vector3 from,
                      std::optional<platform::Vector3> to, sim::Vec2 at, sim::Element element,
                      float alpha) {
  if (library == nullptr) return nullptr;
  const platform::Vector3 end = to.value_or(game::SimSpace::ToWorld(at, 0.88f));
  return ArcHopView::Play(library->ArcMaterial(), library->ArcHalo(), from, end,
                          WithAlpha(ElementPalette::For(element), alpha));
}

// Both ends are optional and are tested before they are read, so a body without a known position
// simply draws no arc.
ArcHopView* ShockSpread(const EffectLibrary* library, std::optional<platform::Vector3> source,
                        std::optional<platform::Vector3> target, bool halo, float alpha) {
  if (library == nullptr || alpha <= 0.0f || !source || !target) return nullptr;
  return ArcHopView::Thin(library->ArcMaterial(), halo ? library->ArcHalo() : nullptr, *source,
                          *target, WithAlpha(ElementPalette::Storm, alpha));
}

// Takes no alpha and no halo choice: the arc is drawn in the full storm colour and with the
// catalogue's halo.
ArcHopView* PlayerShockSpread(const EffectLibrary* library, platform::Vector3 source,
                              platform::Vector3 target) {
  if (library == nullptr) return nullptr;
  return ArcHopView::Thin(library->ArcMaterial(), library->ArcHalo(), source, target,
                          ElementPalette::Storm);
}

void AreaStruck(const EffectView* source, const EnemyView* struck) {
  if (source == nullptr || struck == nullptr) return;
  if (StormOrb* orb = source->GetComponent<StormOrb>()) orb->ArcTo(struck->Chest());
}

// The event names its subject by id alone, so the hazards are searched for it. The answer is false
// once the hazard has left the world's list, so ask while it is still there.
bool IsHazardPair(const sim::SimWorld& world, const sim::SimEvent& e) {
  if (e.Type != sim::SimEventType::Reaction) return false;
  for (const auto& hazard : world.Hazards)
    if (hazard != nullptr && hazard->Id == e.Subject) return true;
  return false;
}

bool Flares(const sim::SimWorld* world, const EnemyView* dead) {
  if (world == nullptr || dead == nullptr) return false;
  // Slots count from 0 and player ids from 1, so the burn in slot 0 is checked against the sheet
  // of player 1. Both conditions must hold for the same player: a burn from one and the rule on
  // another's sheet make no flare.
  for (int slot = 0; slot < 4; ++slot)
    if (dead->LastBurnStored(slot) > 0.0f &&
        sim::Builds::SheetFor(*world, slot + 1).Has(sim::RuleId::LingeringFlames))
      return true;
  return false;
}

void Died(const EffectLibrary* library, const sim::SimWorld* world, const EnemyView* dead) {
  // Flares answers false for a missing enemy, so the position below is read from one that exists.
  if (library == nullptr || library->FireFlare.empty() || !Flares(world, dead)) return;
  (void)PlayOneShot(library->FireFlare,
                    dead->Transform().Position() + platform::Vector3{0.0f, 0.04f, 0.0f}, nullptr);
}

// True means that the effigy's end entombs, not that a burst was drawn: without a library, or with
// a shatter radius of 0, FreezeBurst draws nothing and the answer is still true.
bool EffigyEnded(const EffectLibrary* library, const sim::SimWorld* world, const sim::SimEvent& e,
                 const sim::EffigyState* effigy, float alpha, platform::Transform* parent) {
  if (!EffectLook::Entombs(world, effigy, static_cast<sim::EndReason>(e.Other))) return false;
  FreezeBurst(library, e.Position, sim::ToSingle(effigy->ShatterRadius), alpha, parent);
  return true;
}

}  // namespace presentation::EffectMoments
