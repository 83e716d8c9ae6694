/*
 * One status icon in a hex frame, with an edge bar for the time left and a stack count. The
 * constructor builds the fixed parts, SetStatus chooses tone and icon, and Set updates the bar and
 * count. Each setter compares with the last value it applied and skips the style write when
 * nothing changed. Reset clears the bar, count and inline display and makes the next Set write
 * again, so a frame can be reused.
 */
#include "ui/overlays/StatusFrame.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>

#include "platform/ui/paint/MeshWriter.h"
#include "ui/kit/Invariant.h"
#include "ui/kit/ShapeElement.h"

namespace ui {

using platform::ui::Element;
using platform::ui::PickingMode;
using presentation::StatusVisual;

StatusFrame::StatusFrame() {
  AddClass("status-frame");
  SetPicking(PickingMode::Ignore);
  auto hex = std::make_unique<ShapeElement>(ShapeKind::Hex);
  hex->AddClass("shape--fill");
  hex->AddClass("status-hex");
  hex->SetPicking(PickingMode::Ignore);
  // Frames are built ahead of the fight they show in, so the hex's first
  // paint there finds its storage made.
  hex->ReservePaint(platform::ui::MeshWriter::FirstVertices, platform::ui::MeshWriter::FirstIndices,
                    1);
  Add(std::move(hex));
  auto icon = std::make_unique<Element>();
  icon->AddClass("status-frame-icon");
  icon->SetPicking(PickingMode::Ignore);
  // Add takes ownership, so `_iconElement` and `_edgeFill` are plain pointers, valid while the
  // frame keeps these children.
  _iconElement = &Add(std::move(icon));
  auto edge = std::make_unique<Element>();
  edge->AddClass("status-edge");
  edge->SetPicking(PickingMode::Ignore);
  auto fill = std::make_unique<Element>();
  fill->AddClass("status-edge-fill");
  fill->SetPicking(PickingMode::Ignore);
  _edgeFill = &edge->Add(std::move(fill));
  Add(std::move(edge));
}

// Makes the label at the first call and keeps it from then on. Set calls this only for counts
// above 1, so a frame that never stacks has no label.
platform::ui::Label& StatusFrame::Stacks() {
  if (_stackLabel == nullptr) {
    auto label = std::make_unique<platform::ui::Label>();
    label->AddClass("status-stacks");
    label->AddClass("t-num");
    label->SetPicking(PickingMode::Ignore);
    _stackLabel = &static_cast<platform::ui::Label&>(Add(std::move(label)));
  }
  return *_stackLabel;
}

// Returns string literals, so the view stays valid after the call. A status without its own case
// gets the neutral tone.
std::string_view StatusFrame::ToneClass(StatusVisual status) noexcept {
  switch (status) {
    case StatusVisual::Burning:
    case StatusVisual::Empowered:
    case StatusVisual::Branded:
      return "status-frame--fire";
    case StatusVisual::Chilled:
    case StatusVisual::Frozen:
    case StatusVisual::Rooted:
    case StatusVisual::Guarded:
    case StatusVisual::Bastion:
    case StatusVisual::Frostwind:
      return "status-frame--frost";
    case StatusVisual::Shocked:
    case StatusVisual::Hastened:
      return "status-frame--storm";
    case StatusVisual::Volatile:
      return "status-frame--plasma";
    case StatusVisual::Blind:
      return "status-frame--steam";
    case StatusVisual::Brittle:
      return "status-frame--blizzard";
    case StatusVisual::Rally:
    case StatusVisual::Unyielding:
      return "status-frame--buff";
    default:
      return "status-frame--neutral";
  }
}

void StatusFrame::SetStatus(StatusVisual status, const IconImage* icon) {
  const std::string_view tone = ToneClass(status);
  if (tone != _tone) {
    // The old tone goes before the new one is added, so the frame carries one tone class at a
    // time; `_tone` is empty only before the first.
    if (!_tone.empty()) RemoveClass(_tone);
    AddClass(tone);
    _tone = tone;
  }
  const IconImage wanted = icon != nullptr ? *icon : IconImage{};
  // `_iconSet` is needed because a first call without an icon would match the empty `_icon` and
  // never write "none".
  if (_iconSet && wanted == _icon) return;
  _iconSet = true;
  _icon = wanted;
  _iconElement->SetStyle("background-image", _icon.empty() ? std::string("none") : ImageUrl(_icon));
}

void StatusFrame::Set(float left, int stacks) {
  left = std::clamp(left, 0.0f, 1.0f);
  // Reset stores NaN, which equals nothing, so the first Set after it writes even an unchanged
  // value. A `left` of 0.33333 is written as 0.333.
  if (!(left == _left)) {
    _left = left;
    // Thousandths are finer than the edge's pixels.
    _edgeFill->SetStyle("scale", platform::Vector2{std::round(left * 1000.0f) / 1000.0f, 1.0f});
  }
  if (stacks != _stacks) {
    _stacks = stacks;
    // A count of 1 or less shows no number; the class and the text change together.
    EnableClass("status-frame--stacked", stacks > 1);
    if (stacks > 1) {
      // 16 characters hold any 32-bit int, at most 11 with the sign, so the conversion cannot run
      // out of room.
      char buffer[16];
      auto r = std::to_chars(buffer, buffer + sizeof buffer, stacks);
      Stacks().SetText(std::string_view(buffer, static_cast<std::size_t>(r.ptr - buffer)));
    } else if (_stackLabel != nullptr) {
      // Down to one: the count that was shown goes.
      _stackLabel->SetText({});
    }
  }
}

// Tone and icon are left alone: SetStatus compares them itself, so reuse for the same status
// rewrites neither.
void StatusFrame::Reset() {
  ClearStyle("display");
  _left = std::numeric_limits<float>::quiet_NaN();
  _edgeFill->ClearStyle("scale");
  // No real count is -1, so the next Set goes through the stack branch even for the count shown
  // before.
  _stacks = -1;
  RemoveClass("status-frame--stacked");
  if (_stackLabel != nullptr) _stackLabel->SetText({});
}

}  // namespace ui
