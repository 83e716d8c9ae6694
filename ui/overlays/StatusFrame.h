#pragma once
// One status on an overlay: a hex face in the status's tone, its icon, an
// edge that empties as the status runs out, and the stack count past one.
#include <limits>
#include <string>
#include <string_view>

#include "platform/ui/Element.h"
#include "presentation/kit/StatusVisual.h"
#include "ui/kit/IconCatalogs.h"

namespace ui {

class StatusFrame : public platform::ui::Element {
 public:
  StatusFrame();

  platform::ui::Element& Icon() const noexcept { return *_iconElement; }
  platform::ui::Element& EdgeFill() const noexcept { return *_edgeFill; }
  platform::ui::Label& Stacks();
  bool HasStacks() const noexcept { return _stackLabel != nullptr; }
  float Left() const noexcept { return _left; }

  void SetStatus(presentation::StatusVisual status, const IconImage* icon);
  static std::string_view ToneClass(presentation::StatusVisual status) noexcept;
  void Set(float left, int stacks);
  // Back to what a new frame of its status shows before its first Set: no
  // display, time left or stacks written (a count label it grew stays,
  // empty), so an overlay can keep frames for the next enemy's statuses.
  void Reset();

 private:
  IconImage _icon;
  bool _iconSet = false;
  int _stacks = -1;
  float _left = std::numeric_limits<float>::quiet_NaN();
  std::string_view _tone;
  platform::ui::Label* _stackLabel = nullptr;
  platform::ui::Element* _iconElement = nullptr;
  platform::ui::Element* _edgeFill = nullptr;
};

}  // namespace ui
