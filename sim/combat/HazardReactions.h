#pragma once
// The world side of elemental reactions: the statuses a reaction leaves on a
// player, and which hazards can react now.
#include <cstdint>

#include "sim/core/SimEnums.h"
#include "sim/core/SimScalar.h"
#include "sim/core/records/HazardState.h"

namespace sim {

class SimWorld;
struct PlayerState;
enum class AiAttack : std::uint8_t;
enum class AttackShape : std::int32_t;
enum class PartnerSide : std::int32_t;

namespace HazardReactions {

// An enemy-side hit on a player's body. Whole is the whole attack a share
// belongs to, 0 when the hit is whole.
struct PlayerHit {
  SimScalar Amount{};
  int SourceId = 0;
  DamageGroup Group = DamageGroup::Direct;
  sim::Element Element = sim::Element::None;
  bool Ticking = false;
  SimScalar Whole{};
  AiAttack Cause{};  // AiAttack::None
};

// Decides the reaction of the hit and resolves it; whether it landed.
bool HitPlayerWindow(SimWorld& world, PlayerState& player, const PlayerHit& hit, int selfKey,
                     PartnerSide side, AttackShape shape);
// A hit with a known reaction and partner strengths b and c. A share of a
// whole attack takes the whole's reaction factor.
bool HitResolved(SimWorld& world, PlayerState& player, const PlayerHit& hit, ReactedState reaction,
                 SimScalar b, SimScalar c);
// The element's status on the player; none for status-group hits.
void ApplyElement(SimWorld& world, PlayerState& player, sim::Element element, SimScalar hit,
                  DamageGroup group);
// Explodes the volatile players whose time has come, and the dead ones.
void Detonations(SimWorld& world, int tick);

// Lasting and elemental.
bool Persistent(const HazardState& hazard) noexcept;
// A lasting hazard reacts while live, a one-off only on its live tick; a
// hazard without an element never reacts.
bool Reacting(const HazardState& hazard, int tick) noexcept;

// The reaction's statuses on the player, for 3 s; reacted is the reacted
// hit, of which a plasma reaction stores half for the detonation.
void ApplyToPlayer(SimWorld& world, PlayerState& player, ReactedState reaction, SimScalar reacted);
// Emits PlayerStatusChanged for the kind.
void Changed(SimWorld& world, const PlayerState& player, StatusKind kind);

// Presentation labels of the reactions hazards strike with each other and
// with frost ground: Reaction events owned by the world and strike labels.
// They change nothing in the simulation.
void Label(SimWorld& world, int tick);

// The first of this tick's attack declarations that lays the hazard (its
// element, both shape ends on the hazard's position and its radius, within
// 0.001), or -1.
int LayingAttack(const SimWorld& world, const HazardState& hazard);

}  // namespace HazardReactions

}  // namespace sim
