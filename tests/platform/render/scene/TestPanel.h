#pragma once
// The render test scene's interface panel: a framed card at the top left
// with a title and a row of three coloured boxes, on a scene object named
// "Test Panel". Its rectangles are fixed by its sheet, not by the font.
#include "platform/ui/ScreenPanel.h"

namespace velmora::testing {

// The sheet's values, for the tests that check what was drawn.
namespace TestPanelLooks {
inline constexpr const char* Title = "Velmora interface";
}

platform::ui::ScreenPanel& BuildTestPanel();

}  // namespace velmora::testing
