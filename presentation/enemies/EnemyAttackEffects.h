#pragma once
// The short particle effects of an ordinary enemy's strike: a runner's
// streak, a leaper's landing ring, a bruiser's ring and dust, a swing's
// slash, a shielder's heavy slash and shield sparks, a charger's rush trail
// and a spitter's muzzle puff. Pure reads of the simulation; pooled when the
// world view hands its pools over.
#include <functional>
#include <optional>
#include <vector>

#include "platform/core/MathTypes.h"
#include "presentation/enemies/RushTrail.h"
#include "presentation/kit/EnemyLook.h"
#include "presentation/kit/ViewPool.h"
#include "sim/core/SimEvent.h"
#include "sim/core/ids/EnemyKind.h"

namespace platform {
class GameObject;
}

namespace sim {
struct EnemyState;
}

namespace presentation {

struct EffectLibrary;
class AttackOneShotPool;
class AttackPuffPool;

namespace EnemyAttackEffects {

inline constexpr float SlashAuthoredReach = 2.5f;

struct Pools {
  AttackPuffPool* Puffs = nullptr;
  AttackOneShotPool* Streaks = nullptr;
  AttackOneShotPool* HeavySlashes = nullptr;
  AttackOneShotPool* ShieldSparks = nullptr;
  AttackOneShotPool* SlamRings = nullptr;
  AttackOneShotPool* SlamDust = nullptr;
  ViewPool<RushTrail>* RushTrails = nullptr;
  AttackOneShotPool* Skids = nullptr;
};

AttackFx FxFor(sim::EnemyKind kind) noexcept;
std::optional<AttackLook> Describe(const sim::EnemyState* enemy, int tick);
std::optional<AttackLook> Describe(const sim::EnemyStrike& strike);
// The turn looking along a simulation direction on the ground; identity for zero.
platform::Quaternion Rotation(sim::Vec2 direction);

// Fills `made` with the objects it started (emptied first).
void Play(const EffectLibrary* library, const sim::EnemyState* enemy, int tick,
          const RushTrail::Find& find, const RushTrail::DrawnAt& drawnAt,
          std::optional<platform::Vector3> castOrigin, const Pools& pools,
          const sim::EnemyStrike* confirmed, std::vector<platform::GameObject*>& made);
// A charger's skid where its rush crashed, from the pool when given one.
platform::GameObject* PlaySkid(const EffectLibrary* library, const sim::EnemyState* enemy,
                               platform::Vector3 at, AttackOneShotPool* pool = nullptr);
// Room for BashColour to bash a copy of this template, so a fight's first
// strike of it allocates nothing.
void PrepareBash(const platform::GameObject* templateRoot);
// Resets a (pooled) one-shot's colours to its template's, tinted when given.
void BashColour(platform::GameObject* effect, const platform::GameObject* templateRoot,
                std::optional<platform::Color> tint);

}  // namespace EnemyAttackEffects

}  // namespace presentation
