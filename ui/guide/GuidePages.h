#pragma once
// Turns the style guide's pages from the keyboard: the right arrow or Page
// Down shows the next page, the left arrow or Page Up the one before, round
// from the last to the first. The game's developer entry point puts it
// beside the guide.
#include "platform/core/Component.h"

namespace ui {

class GuidePages final : public platform::Component {
 public:
  int Page() const noexcept { return _page; }

 protected:
  void OnFrame() override;

 private:
  int _page = 0;
};

}  // namespace ui
