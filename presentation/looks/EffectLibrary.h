#pragma once
// The effect catalogue: the templates, one-shots and materials the effect
// views, the moments, the flourishes and the world view take from one
// place, and the rules that pick one for a live effect, a reaction, an
// overlap or an impact. Every slot is a name of a template (or a material)
// registered with the assets; an empty name means the catalogue has none,
// and every reader then draws nothing for that purpose. Read-only while the
// game runs: lookups are pure and the caller instantiates, pools and tints.
#include <string>
#include <utility>
#include <vector>

#include "platform/render/Material.h"
#include "presentation/looks/EffectLook.h"
#include "sim/core/SimEnums.h"
#include "sim/core/ids/AbilityId.h"

namespace sim {
class SimWorld;
struct EffectState;
}  // namespace sim

namespace presentation {

struct EffectLibrary {
  using ElementView = EffectLook::ElementView;

  struct ElementEntry {
    sim::Element Element = sim::Element::None;
    ElementView View = ElementView::None;
    // An effect view template.
    std::string Template;
  };
  struct ElementImpact {
    sim::Element Element = sim::Element::None;
    ElementView View = ElementView::None;
    // A one-shot template.
    std::string Template;
  };

  // Body fallbacks; the beam's line material stands in for a missing
  // lightning material.
  std::string ProjectileBody;
  std::string BeamBody;
  std::string ZoneBody;
  std::string AuraBody;
  // Also the Inferno's falling meteors when no (Fire, Meteor) view exists.
  std::string BurstBody;
  // The generic impact, tinted by the caller.
  std::string Impact;
  std::string PlasmaBurst;
  std::string SteamBurst;
  std::string BlizzardBurst;
  std::string VelmoraBurst;
  // The orb markers of the world view.
  std::string Reticle;
  std::string Telegraph;
  std::string Shot;
  std::string SpawnWarning;
  std::string HitSparks;
  std::string SlamDust;
  std::string AimLine;
  std::string AttackStreak;
  std::string AttackSlash;
  std::string AttackSlashHeavy;
  std::string AttackShieldSpark;
  std::string AttackRing;
  std::string AttackKickUp;
  std::string AttackRushTrail;
  std::string AttackSkid;
  std::string AttackMuzzlePuff;
  std::string OverlapSteam;
  std::string OverlapPlasma;
  std::string OverlapBlizzard;
  std::string OverlapVelmora;
  std::string InfernoView;
  std::string WhiteoutView;
  std::string TempestView;
  std::string TempestReach;
  // The level-up burst drawn on a player.
  std::string LevelUp;
  std::vector<ElementEntry> ElementViews;
  std::vector<ElementImpact> ElementImpacts;
  std::string FireFlare;
  std::string EmberArc;
  std::string CinderOrb;
  std::string Effigy;
  std::string EffigyCrack;
  std::string EffigyMelt;
  // Materials: the core and the halo of every electric arc.
  std::string LightningMaterial;
  std::string ArcHaloMaterial;
  std::string LavaGlow;
  std::string LavaCrust;
  std::string HeatHaze;
  std::string FrostGround;
  std::string StormGroundGlow;
  std::string LavaRimFire;
  std::string Untouchable;
  std::string DeathBlast;
  std::string CastBursts;
  std::string GroundMarks;
  std::string DeathShards;
  std::string StormGroundSparks;
  std::string FreezeBurst;
  std::string ExplosiveRing;
  std::string ReviveRing;
  std::string CalloutRing;
  // The rise drawn on a revived player.
  std::string ReviveRise;

  // The effect view template of a live effect, or empty.
  const std::string& For(const sim::EffectState& effect, const sim::SimWorld* world) const;
  const std::string& For(const sim::EffectState& effect) const { return For(effect, nullptr); }
  const std::string& ElementalView(sim::Element element, ElementView view) const;
  const std::string& Override(sim::AbilityId ability) const;
  static ElementView Plain(ElementView view) noexcept;
  // The impact one-shot of an ended effect; `tint` says the caller must
  // tint it (the generic impact, or a reacted or blocked effect).
  const std::string& ImpactFor(const sim::EffectState* effect, ElementView view, bool& tint) const;
  const std::string& ElementImpactFor(sim::Element element, ElementView view) const;
  const std::string& ImpactOf(sim::Element element, ElementView view) const {
    return ElementImpactFor(element, view);
  }
  const std::string& Reaction(sim::ReactedState state) const;
  const std::string& OverlapMark(sim::ReactedState state) const;
  // The lightning material, else the beam body's line material, else none:
  // arcs are then not drawn.
  platform::MaterialPtr ArcMaterial() const;
  platform::MaterialPtr ArcHalo() const;

  void Configure(std::string projectile, std::string beam, std::string zone, std::string aura,
                 std::string burst, std::string impact, std::string plasma, std::string steam,
                 std::string blizzard, std::string reticle, std::string telegraph, std::string shot,
                 std::string spawnWarning, std::string hitSparks, std::string slamDust,
                 std::string aimLine);
  void ConfigureUltimates(std::string inferno, std::string whiteout, std::string tempest);
  void ConfigureVelmora(std::string burst, std::string overlap);
  void ConfigureOverlapMarks(std::string steam, std::string plasma, std::string blizzard);
  void ConfigureStorm(std::string lightning, std::string halo);
  void ConfigureFireMoments(std::string flare, std::string emberArc);
  void ConfigureFreezeBurst(std::string freezeBurst) { FreezeBurst = std::move(freezeBurst); }
  void ConfigureExplosiveRing(std::string ring) { ExplosiveRing = std::move(ring); }
  void ConfigureLevelUp(std::string levelUp) { LevelUp = std::move(levelUp); }
  void ConfigureReviveRise(std::string rise) { ReviveRise = std::move(rise); }
  // Replaces every entry of the element in both tables: the views in order
  // (an empty template stays and answers none), then the impacts that are set.
  void ConfigureElement(sim::Element element,
                        const std::vector<std::pair<ElementView, std::string>>& views,
                        const std::vector<std::pair<ElementView, std::string>>& impacts);
  void ConfigureElementView(sim::Element element, ElementView view, std::string effectView);
};

}  // namespace presentation
