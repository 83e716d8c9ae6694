#pragma once
// Whether a damage number or a reaction label shows to the local player,
// given the visibility chosen in the settings.
#include <functional>

#include "game/profile/ProfileData.h"

namespace sim {
struct SimEvent;
struct EffectState;
}  // namespace sim

namespace game::FloatingTextRules {

// Effect id -> the effect, or none.
using EffectFinder = std::function<const sim::EffectState*(int id)>;
// Orbit id -> its owner's id (0: none).
using OrbitOwnerFinder = std::function<int(int id)>;

bool Shows(FloatingTextVisibility visibility, int owner, int local) noexcept;
// The player who owns a hit's damage: the hit's own owner, else the owner of
// the effect that dealt it.
int DamageOwner(const sim::SimEvent& hit, const EffectFinder& find);
bool ShowsReaction(FloatingTextVisibility visibility, const sim::SimEvent& reaction, int local,
                   const EffectFinder& findEffect, const OrbitOwnerFinder& findOrbitOwner);
// The owner of an effect or orbit id; 0 when neither is known.
int Owner(int id, const EffectFinder& findEffect, const OrbitOwnerFinder& findOrbitOwner);

}  // namespace game::FloatingTextRules
