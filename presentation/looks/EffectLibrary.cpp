/*
 * Chooses the template or material an effect is shown with, from names set by the Configure
 * methods. Lookups go from the most specific entry to the general one, and an empty name means
 * that nothing is set. Names come back as references, either into this object or to one shared
 * empty string, so a later Configure call can change or invalidate a reference still held. For
 * picks the effect's body, ImpactFor its hit, and ArcMaterial and ArcHalo resolve names to
 * materials when called.
 */
#include "presentation/looks/EffectLibrary.h"

#include <algorithm>

#include "platform/assets/Assets.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/render/LineRenderer.h"
#include "sim/combat/UltimateRules.h"
#include "sim/core/records/EffectState.h"

namespace presentation {

using EffectLook::ElementView;

namespace {

// A static string, because the lookups return references and need an empty one that outlives the
// call.
const std::string& None() {
  static const std::string none;
  return none;
}

// Asks Has first, so Find is called only for a name that is registered; otherwise the result is
// null.
platform::MaterialPtr FindMaterial(const std::string& name) {
  if (name.empty() || !platform::Assets::Has(platform::AssetKind::Material, name)) return nullptr;
  return platform::Assets::Find<platform::Material>(name);
}

}  // namespace

// The first matching entry wins. A missing entry and one stored with an empty template look the
// same to the caller.
const std::string& EffectLibrary::ElementalView(sim::Element element, ElementView view) const {
  if (view == ElementView::None) return None();
  for (const ElementEntry& entry : ElementViews)
    if (entry.Element == element && entry.View == view) return entry.Template;
  return None();
}

// Looks at the ability alone and has no fallback, so the name can be empty for an ultimate that is
// not configured.
const std::string& EffectLibrary::Override(sim::AbilityId ability) const {
  switch (ability) {
    case sim::AbilityId::Inferno:
      return InfernoView;
    case sim::AbilityId::Whiteout:
      return WhiteoutView;
    case sim::AbilityId::Tempest:
      return TempestView;
    default:
      return None();
  }
}

// Goes one step toward a more general view and returns the view itself when there is none: SlowOrb
// gives Orb, Orb gives Round, Round stays Round. New cases must not form a circle, or the loop in
// For would not end.
ElementView EffectLibrary::Plain(ElementView view) noexcept {
  switch (view) {
    case ElementView::Empowered:
    case ElementView::Piercing:
    case ElementView::Heavy:
    case ElementView::Focused:
    case ElementView::Forked:
    case ElementView::Cinder:
      return ElementView::Projectile;
    case ElementView::Shattering:
    case ElementView::Lance:
    case ElementView::Blast:
    case ElementView::Thunderclap:
    case ElementView::Detonation:
      return ElementView::Burst;
    case ElementView::Orb:
    case ElementView::Boulder:
      return ElementView::Round;
    case ElementView::SlowOrb:
    case ElementView::UnstableOrb:
      return ElementView::Orb;
    default:
      return view;
  }
}

// Tries the ultimate's own view, then the elemental views from special to plain, then the template
// for the effect's body. An ultimate without a configured view falls through to the later steps.
const std::string& EffectLibrary::For(const sim::EffectState& effect,
                                      const sim::SimWorld* world) const {
  // Comes before all other choices, so such an effect gets no template even when its source has
  // one.
  if (sim::UltimateRules::IsIcebreak(effect)) return None();
  const std::string* chosen = nullptr;
  switch (effect.Source) {
    case sim::AbilityId::Tempest:
      chosen = &TempestView;
      break;
    case sim::AbilityId::Whiteout:
      chosen = &WhiteoutView;
      break;
    case sim::AbilityId::Inferno:
      // The burst of Inferno is shown as a fire meteor or, without one, the general burst; it
      // returns here so that InfernoView is not used for it.
      if (effect.Body == sim::Body::Burst) {
        const std::string& meteor = ElementalView(sim::Element::Fire, ElementView::Meteor);
        return meteor.empty() ? BurstBody : meteor;
      }
      chosen = &InfernoView;
      break;
    default:
      break;
  }
  if (chosen != nullptr && !chosen->empty()) return *chosen;
  ElementView v = EffectLook::Elemental(effect, world);
  // An UnstableOrb tries UnstableOrb, Orb and Round in turn. The loop stops when Plain returns its
  // own input.
  while (v != ElementView::None) {
    const std::string& found = ElementalView(effect.Element, v);
    if (!found.empty()) return found;
    const ElementView p = Plain(v);
    if (p == v) break;
    v = p;
  }
  switch (effect.Body) {
    case sim::Body::Projectile:
      return ProjectileBody;
    case sim::Body::Beam:
      return BeamBody;
    case sim::Body::Zone:
      return ZoneBody;
    case sim::Body::Aura:
      return AuraBody;
    case sim::Body::Burst:
      return BurstBody;
    // A summon gets no template from its body, only from the steps above.
    case sim::Body::Summon:
      break;
  }
  return None();
}

const std::string& EffectLibrary::ElementImpactFor(sim::Element element, ElementView view) const {
  for (const ElementImpact& entry : ElementImpacts)
    if (entry.Element == element && entry.View == view) return entry.Template;
  return None();
}

// Sets tint to true exactly when the shared Impact is returned, and to false for an element's own
// impact. A null, reacted or blocked effect goes straight to the shared one.
const std::string& EffectLibrary::ImpactFor(const sim::EffectState* effect, ElementView view,
                                            bool& tint) const {
  const std::string* found = nullptr;
  if (effect != nullptr && effect->Reacted == sim::ReactedState::None &&
      effect->EndReason != sim::EndReason::Blocked) {
    found = &ElementImpactFor(effect->Element, view);
    // Takes a single step of Plain, unlike For: SlowOrb tries SlowOrb and Orb here, but not Round.
    if (found->empty()) found = &ElementImpactFor(effect->Element, Plain(view));
  }
  tint = found == nullptr || found->empty();
  return tint ? Impact : *found;
}

const std::string& EffectLibrary::Reaction(sim::ReactedState state) const {
  switch (state) {
    case sim::ReactedState::Plasma:
      return PlasmaBurst;
    case sim::ReactedState::Steam:
      return SteamBurst;
    case sim::ReactedState::Blizzard:
      return BlizzardBurst;
    case sim::ReactedState::Velmora:
      return VelmoraBurst;
    default:
      return None();
  }
}

const std::string& EffectLibrary::OverlapMark(sim::ReactedState state) const {
  switch (state) {
    case sim::ReactedState::Plasma:
      return OverlapPlasma;
    case sim::ReactedState::Steam:
      return OverlapSteam;
    case sim::ReactedState::Blizzard:
      return OverlapBlizzard;
    case sim::ReactedState::Velmora:
      return OverlapVelmora;
    default:
      return None();
  }
}

// Prefers the configured lightning material and otherwise borrows the one on the beam template's
// line. Null when neither can be found, so callers have to check.
platform::MaterialPtr EffectLibrary::ArcMaterial() const {
  if (platform::MaterialPtr material = FindMaterial(LightningMaterial)) return material;
  // The template's existence is checked before it is requested.
  if (BeamBody.empty() || !platform::Assets::Detail::HasTemplate(BeamBody)) return nullptr;
  const platform::GameObject* beam = platform::Assets::Template(BeamBody);
  if (beam == nullptr) return nullptr;
  const auto* line = beam->GetComponent<platform::LineRenderer>();
  return line != nullptr ? line->SharedMaterial() : nullptr;
}

platform::MaterialPtr EffectLibrary::ArcHalo() const { return FindMaterial(ArcHaloMaterial); }

// Overwrites all sixteen names, so an empty argument clears its field. The arguments share one
// type and the compiler cannot catch a swap; note that plasma comes before steam here, while
// ConfigureOverlapMarks takes steam first.
void EffectLibrary::Configure(std::string projectile, std::string beam, std::string zone,
                              std::string aura, std::string burst, std::string impact,
                              std::string plasma, std::string steam, std::string blizzard,
                              std::string reticle, std::string telegraph, std::string shot,
                              std::string spawnWarning, std::string hitSparks, std::string slamDust,
                              std::string aimLine) {
  ProjectileBody = std::move(projectile);
  BeamBody = std::move(beam);
  ZoneBody = std::move(zone);
  AuraBody = std::move(aura);
  BurstBody = std::move(burst);
  Impact = std::move(impact);
  PlasmaBurst = std::move(plasma);
  SteamBurst = std::move(steam);
  BlizzardBurst = std::move(blizzard);
  Reticle = std::move(reticle);
  Telegraph = std::move(telegraph);
  Shot = std::move(shot);
  SpawnWarning = std::move(spawnWarning);
  HitSparks = std::move(hitSparks);
  SlamDust = std::move(slamDust);
  AimLine = std::move(aimLine);
}

// An empty name makes For fall back to the elemental and body templates for that ultimate, apart
// from the Inferno burst, which does not read InfernoView.
void EffectLibrary::ConfigureUltimates(std::string inferno, std::string whiteout,
                                       std::string tempest) {
  InfernoView = std::move(inferno);
  WhiteoutView = std::move(whiteout);
  TempestView = std::move(tempest);
}

void EffectLibrary::ConfigureVelmora(std::string burst, std::string overlap) {
  VelmoraBurst = std::move(burst);
  OverlapVelmora = std::move(overlap);
}

void EffectLibrary::ConfigureOverlapMarks(std::string steam, std::string plasma,
                                          std::string blizzard) {
  OverlapSteam = std::move(steam);
  OverlapPlasma = std::move(plasma);
  OverlapBlizzard = std::move(blizzard);
}

// Stores only the names; the materials are looked up at each ArcMaterial or ArcHalo call, so they
// may be registered later.
void EffectLibrary::ConfigureStorm(std::string lightning, std::string halo) {
  LightningMaterial = std::move(lightning);
  ArcHaloMaterial = std::move(halo);
}

void EffectLibrary::ConfigureFireMoments(std::string flare, std::string emberArc) {
  FireFlare = std::move(flare);
  EmberArc = std::move(emberArc);
}

// Replaces all views and impacts of this element and keeps those of the others. It also drops
// entries added by ConfigureElementView, so that method has to be called afterwards. If a view is
// listed twice, lookups find the first.
void EffectLibrary::ConfigureElement(
    sim::Element element, const std::vector<std::pair<ElementView, std::string>>& views,
    const std::vector<std::pair<ElementView, std::string>>& impacts) {
  std::vector<ElementEntry> newViews;
  for (const ElementEntry& entry : ElementViews)
    if (entry.Element != element) newViews.push_back(entry);
  for (const auto& [view, name] : views) newViews.push_back({element, view, name});
  std::vector<ElementImpact> newImpacts;
  for (const ElementImpact& entry : ElementImpacts)
    if (entry.Element != element) newImpacts.push_back(entry);
  // Empty impact names are left out, while empty view names are kept above; lookups treat both as
  // not set.
  for (const auto& [view, name] : impacts)
    if (!name.empty()) newImpacts.push_back({element, view, name});
  ElementViews = std::move(newViews);
  ElementImpacts = std::move(newImpacts);
}

// Replaces a single view and leaves impacts alone. An empty name removes the entry, after which
// For moves on to the plainer view.
void EffectLibrary::ConfigureElementView(sim::Element element, ElementView view,
                                         std::string effectView) {
  std::vector<ElementEntry> entries;
  for (const ElementEntry& entry : ElementViews)
    if (!(entry.Element == element && entry.View == view)) entries.push_back(entry);
  if (!effectView.empty()) entries.push_back({element, view, std::move(effectView)});
  ElementViews = std::move(entries);
}

}  // namespace presentation
