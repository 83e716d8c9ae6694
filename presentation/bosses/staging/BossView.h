#pragma once
// A boss's view riding its body. The world view keeps one map of them by
// enemy id and hands each the frame's boss events, its body's death, its
// discard and, at a run's end, the clearing of its fight.
#include <optional>

#include "platform/core/Component.h"
#include "presentation/bosses/staging/IBossPresence.h"
#include "sim/core/ids/EnemyKind.h"

namespace game {
class GameLoop;
}  // namespace game

namespace sim {
struct SimEvent;
}  // namespace sim

namespace presentation {

// What the world view knows of a boss event besides the event.
struct BossEventSeen {
  // The event is about the view's own body.
  bool Own = false;
  // Of a death: the drawn kind of the body that died, when it is drawn.
  std::optional<sim::EnemyKind> DiedBody;
};

class BossView : public platform::Component, public IBossPresence {
 public:
  // One of the frame's boss events, its body's death aside: the view takes
  // those about its body and the fight-wide ones it draws.
  virtual void OnBossEvent(const game::GameLoop& loop, const sim::SimEvent& e,
                           const BossEventSeen& seen) = 0;
  // The body died: the death plays out.
  virtual void Die() = 0;
  // The body left without a death: all the view made goes now.
  virtual void Discard() = 0;
  // Redraws the frame now (the engine calls it after every frame's updates).
  virtual void Draw() = 0;
  // The fight's telegraphs and attack effects gone, the body left standing.
  virtual void ClearCombatPresentation() {}
  // Sees its events before the enemies' attacks do: the Hound's library.
  virtual bool SeesEventsFirst() const noexcept { return false; }
};

}  // namespace presentation
