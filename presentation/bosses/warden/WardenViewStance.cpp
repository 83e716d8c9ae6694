// The Warden view hands its posture what it saw of the fight this frame.
#include "presentation/bosses/warden/WardenView.h"

#include "presentation/enemies/EnemyView.h"

namespace presentation {

// Gathers the view's transform, model, body, clock, wind-up and slump into one snapshot and hands
// it to the posture with the state and timing; values are read at the call, so wind-up and
// presence must already be up to date for this frame.
void WardenView::Stance(const sim::WardenState& state, int tick, float alpha, bool winding,
                        float suppress, float turn) {
  const WardenPosture::Seen seen{.View = Transform(),
                                 .Model = _look.Parts().Model.Get(),
                                 .Body = GetComponent<EnemyView>(),
                                 .Clock = _clock,
                                 .WindTicks = _windUp.Ticks(),
                                 .WindAttack = _windUp.Attack(),
                                 .CancelSeen = _windUp.Cancelled(),
                                 .Slump = _presence.Slump()};
  _posture.Show(seen, state, tick, alpha, winding, suppress, turn);
}

}  // namespace presentation
