#pragma once
// How many attacks follow each other in one chain, and which attacks a chain
// may not repeat.
#include <cstdint>

#include "sim/core/ids/AiTypes.h"

namespace sim {

class AiMachine;

namespace BossChain {

inline constexpr int PatternWrap = 252;

int Length(int encounter, int phaseIndex, int patternPos) noexcept;
constexpr std::uint64_t Bit(AiAttack a) noexcept {
  return std::uint64_t{1} << (static_cast<unsigned>(ToUnderlying(a)) & 63u);
}
// Drawn in this chain or in the one before it.
constexpr bool Blocked(const ChainState& c, AiAttack a) noexcept {
  return ((c.DrawMask | c.PrevDrawMask) & Bit(a)) != 0;
}
constexpr bool Continues(const ChainState& c) noexcept { return c.Link + 1 < c.Planned; }
void BeginDraw(ChainState& c, int encounter, int phaseIndex) noexcept;
void Record(ChainState& c, AiAttack a, int singleTargetId) noexcept;
void NextLink(ChainState& c) noexcept;
// The chain ends after the current link.
void Cancel(ChainState& c) noexcept;
// Keeps both masks.
void ResetPhase(ChainState& c) noexcept;
// What follows an effect state: the next link's first stage while the chain
// continues into an attack, else the effect's own successor.
StateId AfterEffect(const AiMachine& machine, StateId effect, const ChainState& c, StateId next);

}  // namespace BossChain

}  // namespace sim
