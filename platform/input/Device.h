#pragma once
// An input device and its controls, in a fixed order. The layout name is
// what control paths name it by ("<Keyboard>"); mice and touchscreens are
// also pointers ("<Pointer>").
#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "platform/input/Control.h"

namespace platform {

enum class DeviceKind : std::int32_t { Keyboard = 0, Mouse = 1, Touchscreen = 2 };

class Device {
 public:
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;
  virtual ~Device() = default;

  DeviceKind Kind() const noexcept { return _kind; }
  const std::string& Layout() const noexcept { return _layout; }
  bool IsPointer() const noexcept {
    return _kind == DeviceKind::Mouse || _kind == DeviceKind::Touchscreen;
  }

  const std::deque<Control>& Controls() const noexcept { return _controls; }
  // The control with that name (any letter case), or nullptr.
  const Control* FindControl(std::string_view name) const noexcept;

  // For the input system: clears edges and per-frame values.
  virtual void BeginUpdate() noexcept;

 protected:
  Device(DeviceKind kind, std::string layout) : _kind(kind), _layout(std::move(layout)) {}
  Control& AddControl(std::string name, std::string displayName, ControlKind kind);
  Control& ControlAt(std::size_t index) noexcept { return _controls[index]; }

 private:
  DeviceKind _kind;
  std::string _layout;
  // A deque keeps controls in place as more are added.
  std::deque<Control> _controls;
};

}  // namespace platform
