#pragma once
// Shows and hides elements by their inline display, writing only a change:
// an inline write restyles and lays the panel out again, even with the same
// value, so per-frame callers keep what they last wrote here.
#include <unordered_map>

#include "platform/ui/Element.h"

namespace ui {

class ShownMemo {
 public:
  void Set(platform::ui::Element* element, bool shown) {
    if (element == nullptr) return;
    auto [at, added] = _shown.try_emplace(element, shown);
    if (!added && at->second == shown) return;
    at->second = shown;
    element->SetStyle("display", shown ? "flex" : "none");
  }
  void Forget() noexcept { _shown.clear(); }

 private:
  std::unordered_map<const platform::ui::Element*, bool> _shown;
};

}  // namespace ui
