#include "game/overlays/PointerOverUi.h"

namespace game {

bool PointerOverUi::At(float, float, const platform::Camera*) { return false; }

}  // namespace game
