// The Lich view's stand dome, drawn by its own part with what the view lends
// it.
#include "presentation/bosses/lich/LichView.h"
#include "presentation/bosses/lich/LichViewShared.h"

namespace presentation {

using namespace LichViewShared;

void LichView::DomeStruck() {
  if (_breakUp.Dead() || _loop == nullptr || !_dome.Shown()) return;
  _dome.Flare(Now());
}

void LichView::Dome(const sim::BossState& s, sim::Vec2 centre, float dt) {
  _dome.Draw({.Holder = Shapes(), .Effects = _fx, .Guide = _guide.get()}, s, centre, dt);
}

void LichView::HideDome() { _dome.Hide(); }

}  // namespace presentation
