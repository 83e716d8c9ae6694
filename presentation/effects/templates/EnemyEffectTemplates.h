#pragma once
// Effect templates the enemy bodies and the world view share: death shards,
// ground marks, hit sparks and the level-up burst, built in code.
#include <string_view>

namespace presentation {

inline constexpr std::string_view DeathShardsTemplateName = "Effects/DeathShards";
inline constexpr std::string_view GroundMarksTemplateName = "Effects/GroundMarks";
inline constexpr std::string_view HitSparksTemplateName = "Effects/HitSparks";
inline constexpr std::string_view LevelUpTemplateName = "Effects/LevelUp";

// Registers the four templates and their components' copy hooks once.
void RegisterEnemyEffectTemplates();

}  // namespace presentation
