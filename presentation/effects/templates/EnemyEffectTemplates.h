#pragma once
// Effect templates the enemy bodies and the world view share: death shards,
// ground marks, hit sparks, the level-up burst and the revive rise, built in code.
#include <string_view>

namespace presentation {

inline constexpr std::string_view DeathShardsTemplateName = "Effects/DeathShards";
inline constexpr std::string_view GroundMarksTemplateName = "Effects/GroundMarks";
inline constexpr std::string_view CastBurstsTemplateName = "Effects/CastBursts";
inline constexpr std::string_view HitSparksTemplateName = "Effects/HitSparks";
inline constexpr std::string_view LevelUpTemplateName = "Effects/LevelUp";
inline constexpr std::string_view ReviveRiseTemplateName = "Effects/ReviveRise";

// Registers the five templates and their components' copy hooks once.
void RegisterEnemyEffectTemplates();

}  // namespace presentation
