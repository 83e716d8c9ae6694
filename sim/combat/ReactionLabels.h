#pragma once
// Labels of areas, hazards and orbs of different elements that overlap: they
// change nothing, so that players see the combination where it happens. Each
// pair is labelled once in the life of the labelled effect or orbit.
#include <span>
#include <vector>

#include "sim/combat/Partners.h"
#include "sim/core/QueryScratch.h"
#include "sim/core/Vec2.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/OrbitState.h"

namespace sim {

class SimWorld;

namespace ContactSystem {

// Results of the area-and-partner triple test.
inline constexpr int NoTrio = 0;
inline constexpr int TrioLabelled = 1;
inline constexpr int TrioCovered = 2;  // the third area already held this strike

// Whether the effect at min(x, y) holds the id of the effect at max(x, y).
bool Labelled(const SimWorld& world, std::size_t x, std::size_t y);

void LabelAreaOverlaps(SimWorld& world);
void LabelVelmora(SimWorld& world, std::size_t i, std::size_t j, Vec2 contact);
// shape and box: the effect's own, which labelling changes for no partner;
// hazards: the tick's live hazards with an element, in the world's order, as
// LabelAreaOverlaps lists them; ground and frostNowhere: the tick's
// Partners::GroundElement and Partners::FrostNowhere, which labelling
// changes neither.
void LabelHazards(SimWorld& world, std::size_t i, const Capsule& shape, const SegmentBox& box,
                  std::span<const LabelHazard> hazards, sim::Element ground, bool frostNowhere);
// The shape is the effect's own.
void LabelPartner(SimWorld& world, std::size_t i, const Partner& partner, const Capsule& shape);
int LabelVelmora(SimWorld& world, std::size_t i, const Partner& p, Vec2 contact, bool strike);
void EmitVelmora(SimWorld& world, const EffectState& a, const Partner& partner, Vec2 at);
bool EmitHazardTrio(SimWorld& world, const EffectState& a, const EffectState& b,
                    const Partner& third, Vec2 contact);
bool HoldsOrbit(const Partner& partner, const OrbitState& orbit);

void LabelOrbs(SimWorld& world);
void LabelOrbPartner(SimWorld& world, OrbitState& orbit, const Partner& self, const Partner& p);
bool LabelOrbTrio(SimWorld& world, const OrbitState& orbit, const Partner& self, const Partner& p,
                  Vec2 contact);
bool TrailContinuesTouching(const SimWorld& world, const OrbitState& orbit,
                            const HazardState& hazard);
bool TrailPredecessorTouches(const SimWorld& world, const HazardState& hazard,
                             const Capsule& shape);

// So that the patch a strike leaves is not labelled again.
void InheritStrikeLabel(SimWorld& world, int strikeId, int patchId);
void Inherit(std::vector<int>& held, int strikeId, int patchId);

}  // namespace ContactSystem

}  // namespace sim
