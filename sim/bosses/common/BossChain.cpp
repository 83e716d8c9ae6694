/*
 * Keeps the bookkeeping of one attack chain: BeginDraw fixes its length, Record marks what was
 * drawn, and NextLink advances until AfterEffect stops finding a further link.
 */
#include "sim/bosses/common/BossChain.h"

#include "sim/core/tuning/BossLadder.h"
#include "sim/enemies/AiMachine.h"

namespace sim::BossChain {

int Length(int encounter, int phaseIndex, int patternPos) noexcept {
  static_cast<void>(patternPos);  // every chain of a phase has the same length
  return BossLadder::Intensity(encounter, phaseIndex);
}

void BeginDraw(ChainState& c, int encounter, int phaseIndex) noexcept {
  c.Planned = static_cast<std::uint8_t>(Length(encounter, phaseIndex, c.PatternPos));
  c.Link = 0;
  // The mask must be handed down before it is cleared; Blocked then looks back exactly one chain.
  c.PrevDrawMask = c.DrawMask;
  c.DrawMask = 0;
  c.LinkTargetId = 0;
  c.LastElement = Element::None;
  c.PatternPos = static_cast<std::uint8_t>((c.PatternPos + 1) % PatternWrap);
}

void Record(ChainState& c, AiAttack a, int singleTargetId) noexcept {
  c.DrawMask |= Bit(a);
  c.LinkTargetId = singleTargetId;
}

void NextLink(ChainState& c) noexcept { c.Link = static_cast<std::uint8_t>(c.Link + 1); }

// With Link at 1, Planned becomes 2; Continues then tests 1 + 1 < 2 and ends the chain.
void Cancel(ChainState& c) noexcept { c.Planned = static_cast<std::uint8_t>(c.Link + 1); }

void ResetPhase(ChainState& c) noexcept {
  c.PatternPos = 0;
  Cancel(c);
}

StateId AfterEffect(const AiMachine& machine, StateId effect, const ChainState& c, StateId next) {
  if (next.Attack != AiAttack::None && Continues(c)) return machine.FirstStage(next.Attack);
  return machine.Next(effect);
}

}  // namespace sim::BossChain
