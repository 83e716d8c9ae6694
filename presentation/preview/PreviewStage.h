#pragma once
// The script of one card preview: who casts what, where caster, aim point
// and dummies stand, where allies walk, when buttons go down, how long a loop
// lasts and where the preview camera looks. Built complete, then only read.
#include <cstdint>
#include <optional>
#include <vector>

#include "presentation/looks/EffectLook.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/AbilityId.h"
#include "sim/core/ids/ClassId.h"
#include "sim/core/ids/FacetId.h"
#include "sim/core/records/Card.h"
#include "sim/runs/progression/KitSpec.h"

namespace sim {
class RunPlayer;
}

namespace presentation {

using EffectLook::PreviewLayout;

class PreviewStage {
 public:
  static constexpr int FirstTick = 3;
  static constexpr float DefaultDistance = 10.5f;
  static constexpr int MinLoop = 90;
  static constexpr int MaxLoop = 180;
  static constexpr int GalleryMax = 360;
  static constexpr int Settle = 24;
  static constexpr int Tap = 27;
  static constexpr int PlayOut = 45;
  static constexpr int Extra = 90;
  static constexpr int UltimatePress = 6;
  static constexpr float ShatterRing = 1.25f;

  sim::ClassId Class = sim::ClassId::Pyromancer;
  std::optional<sim::KitSpec> Kit;
  std::vector<int> Learned;
  sim::AbilityId Cast = sim::AbilityId::None;
  sim::FacetId Facet = sim::FacetId::None;
  sim::Vec2 Caster{};
  sim::Vec2 Aim{};
  std::optional<std::vector<sim::Vec2>> Dummies;
  sim::Vec2 Focus{};
  float Distance = DefaultDistance;
  int LoopTicks = 0;
  int HoldTicks = 0;
  int GalleryTicks = 0;
  sim::AbilityId Then = sim::AbilityId::None;
  int ThenTick = 0;
  int RecastTick = 0;
  std::optional<std::vector<sim::Vec2>> Route;
  int RouteTick = 0;
  int DashTick = 0;
  std::optional<std::vector<std::vector<sim::Vec2>>> Allies;
  int AllyTick = 0;
  float EnemySpeed = 0.0f;
  bool EnemiesAttack = false;
  bool Repeats = false;
  int CastTick = FirstTick;
  int FoeHealth = 0;
  std::optional<std::vector<int>> FoeHealthByTarget;
  int UltimateFacet = 0;
  int UltimateTier = 1;

  bool IsUltimate() const;

  // False, with no stage, for a missing member, a card without an ability or
  // one that is not a new ability, facet or tier.
  static bool TryFor(const sim::RunPlayer* member, const sim::Card& card,
                     std::optional<PreviewStage>& stage);
  // False, with no stage, for a missing member, an option outside 0 to 2 or
  // an ability that is not an ultimate.
  static bool TryForUltimate(const sim::RunPlayer* member, sim::AbilityId ultimate, int facet,
                             std::optional<PreviewStage>& stage, int tier);
  // Throws what the ability catalog throws for an ability it does not hold.
  static PreviewStage For(sim::ClassId cls, const std::optional<sim::KitSpec>& kit,
                          sim::AbilityId cast, sim::FacetId facet);
  static PreviewStage ForUltimate(sim::ClassId cls, const std::optional<sim::KitSpec>& kit,
                                  sim::AbilityId ultimate, int option, int tier);

  static std::vector<int> LearnedPastStart(const sim::RunPlayer& member);
  static sim::FacetId FirstFacet(const std::optional<sim::KitSpec>& kit, sim::AbilityId cast);
  static int Tier(const std::optional<sim::KitSpec>& kit, sim::AbilityId cast, sim::FacetId facet);
  static bool Has(const std::optional<sim::KitSpec>& kit, sim::AbilityId cast, sim::FacetId facet) {
    return Tier(kit, cast, facet) > 0;
  }
  static std::optional<sim::KitSpec> Keeping(const std::optional<sim::KitSpec>& kit,
                                             sim::AbilityId ability, sim::FacetId facet);

  // A longer loop for a gallery that shows each preview for a while.
  void StretchForGallery();

  static sim::Vec2 V(float x, float y);
  static int T(float seconds);
  static std::vector<sim::Vec2> Ring(sim::Vec2 centre, float radius, int count, float startDegrees);

  // Write the arrangement and answer its loop in ticks, 0 to derive it from
  // the ability's timing.
  int Lay(PreviewLayout layout, sim::FacetId facet);
  int LayUltimate(PreviewLayout layout);
};

}  // namespace presentation
