/*
 * Newly pressed keys move a copy of the page number, which is wrapped into the guide's range and
 * shown only when it changed.
 */
#include "ui/guide/GuidePages.h"

#include "platform/core/Objects.h"
#include "platform/input/Keyboard.h"
#include "ui/guide/UiKitView.h"

namespace ui {

void GuidePages::OnFrame() {
  auto* guide = platform::Objects::FindFirst<UiKitView>();
  if (guide == nullptr || guide->Pages().empty()) return;
  const platform::Keyboard& keys = platform::Keyboard::Current();
  int page = _page;
  if (keys.WasPressedThisFrame(platform::Key::RightArrow) ||
      keys.WasPressedThisFrame(platform::Key::PageDown))
    ++page;
  if (keys.WasPressedThisFrame(platform::Key::LeftArrow) ||
      keys.WasPressedThisFrame(platform::Key::PageUp))
    --page;
  const int count = static_cast<int>(guide->Pages().size());
  // C++ keeps the sign of a remainder, hence the second modulo: of 17 pages, -1 becomes 16 and 17
  // becomes 0.
  page = (page % count + count) % count;
  if (page == _page) return;
  _page = page;
  guide->Show(page);
}

}  // namespace ui
