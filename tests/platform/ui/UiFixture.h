#pragma once
// A fresh headless process and a panel one unit to the pixel over its
// 1280 x 720 screen, with sheets added from text.
#include <gtest/gtest.h>

#include <string_view>

#include "platform/backend/headless/Platform.h"
#include "platform/ui/Panel.h"

namespace velmora::testing {

class UiTest : public ::testing::Test {
 public:
  platform::Platform Host;
  platform::ui::Panel Ui{"Test", {.Mode = platform::ui::PanelScale::ConstantPixelSize}};

  platform::ui::Element& Root() { return Ui.Root(); }
  void Sheet(std::string_view text, std::string name = "test.uss") {
    Ui.AddStyleSheet(platform::ui::StyleSheet::Parse(std::move(name), text));
  }
  platform::ui::Element& Box(platform::ui::Element& parent, std::string name,
                             std::initializer_list<std::string_view> classes = {}) {
    auto& e = parent.Make<platform::ui::Element>(std::move(name));
    for (std::string_view c : classes) e.AddClass(c);
    return e;
  }
};

inline platform::Color Hex(unsigned rgb, float alpha = 1.0f) {
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
          static_cast<float>((rgb >> 8) & 0xFF) / 255.0f, static_cast<float>(rgb & 0xFF) / 255.0f,
          alpha};
}

}  // namespace velmora::testing
