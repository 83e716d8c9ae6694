#pragma once
// How an enemy dies: the death flavour by element and reaction, the death
// sound layer, and how many shards a kill breaks into when many die at once.
#include <span>
#include <string_view>
#include <vector>

#include "sim/core/SimEnums.h"
#include "sim/core/ids/EnemyKind.h"

namespace presentation {

enum class KillFlavour : std::int32_t {
  Neutral = 0,
  Ash = 1,
  Shatter = 2,
  Sparks = 3,
  Plasma = 4,
  Steam = 5,
  Blizzard = 6,
  Velmora = 7,
};

namespace KillLook {

inline constexpr float SquashSeconds = 0.2f;
inline constexpr float SquashHeight = 0.6f;
inline constexpr float SquashWidth = 1.1f;
inline constexpr float CorpseSeconds = 1.0f;
inline constexpr float EliteFallSeconds = 0.77f;
inline constexpr float EliteBreakStartShare = 0.7f;
inline constexpr float EliteBreakSeconds = 0.35f;
inline constexpr int PiecesPerFrame = 60;
inline constexpr int MinPieces = 3;
inline constexpr float PieceLifeMin = 0.55f;
inline constexpr float PieceLifeMax = 0.85f;
inline constexpr float ShrinkShare = 0.4f;

KillFlavour Flavour(sim::Element element, sim::ReactedState reaction) noexcept;
// "" for an element without a death layer.
std::string_view DeathLayerCue(sim::Element element, sim::ReactedState reaction) noexcept;
int PiecesFor(sim::EnemyKind kind) noexcept;
// The shards of each of one frame's deaths, in order, within PiecesPerFrame.
void PiecesFor(std::span<const sim::EnemyKind> deaths, std::vector<int>& into);

}  // namespace KillLook

}  // namespace presentation
