#pragma once
// The skill tree screen's texts; so far the player-facing text of each
// refusal, which the run screen switcher also shows in other panels' footers.
#include <string>

namespace ui::TreeScreenModel {

// A value outside the known reasons gives its number.
std::string RefuseText(int reason);

}  // namespace ui::TreeScreenModel
