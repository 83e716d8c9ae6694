#pragma once
// The AI and chain blocks as body descriptions, for the enemy, Warden and
// boss bodies that embed them.
#include "net/wire/WireFields.h"

namespace net::WorldSnapshot {

// Both selector bytes are read before either is checked.
template <class Io, class A>
void AiBody(Io& io, A& ai) {
  io(ai.State.Attack);
  io(ai.State.Stage);
  io.WhenReading([&] {
    RequireDefined(ai.State.Attack, "a state names no AiAttack");
    RequireDefined(ai.State.Stage, "a state names no AiStage");
  });
  io(ai.StateStartTick);
  io(ai.StateEndTick);
}

// The masks go low half first, which is the 64-bit value little-endian.
template <class Io, class C>
void ChainBody(Io& io, C& c) {
  io(c.Planned);
  io(c.Link);
  io(c.PatternPos);
  io(c.DrawMask);
  io(c.PrevDrawMask);
  io(c.LinkTargetId);
  io.Byte(c.LastElement, "a chain names no Element");
}

}  // namespace net::WorldSnapshot
