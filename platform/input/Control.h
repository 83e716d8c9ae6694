#pragma once
// One control of an input device: a button, an axis or a two-dimensional
// value. Edges (pressed or released this frame) are relative to the input
// update at the start of the frame, so a press that starts and ends within
// one frame still shows as pressed this frame.
#include <cstdint>
#include <string>

#include "platform/core/MathTypes.h"

namespace platform {

class Device;

enum class ControlKind : std::int32_t { Button = 0, Axis = 1, Vector = 2 };

class Control {
 public:
  // A button counts as pressed from this value up.
  static constexpr float PressPoint = 0.5f;

  Control(platform::Device& device, std::string name, std::string displayName, ControlKind kind);
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  // The path segment after the device ("leftButton").
  const std::string& Name() const noexcept { return _name; }
  const std::string& DisplayName() const noexcept { return _displayName; }
  // "<Mouse>/leftButton".
  const std::string& Path() const noexcept { return _path; }
  ControlKind Kind() const noexcept { return _kind; }
  bool IsButton() const noexcept { return _kind == ControlKind::Button; }
  platform::Device& Device() const noexcept { return *_device; }

  float Value() const noexcept { return _value; }
  // The value at the end of the previous frame's update.
  float PreviousValue() const noexcept { return _previous; }
  Vector2 Vector() const noexcept { return _vector; }

  bool IsPressed() const noexcept { return _value >= PressPoint; }
  bool WasPressedThisFrame() const noexcept { return _pressEdge; }
  bool WasReleasedThisFrame() const noexcept { return _releaseEdge; }
  // The input update in which the value last changed; 0 for never.
  std::uint64_t ChangedAt() const noexcept { return _changedAt; }

  // For devices, while they take in events.
  void BeginUpdate() noexcept;
  void SetButton(bool down, std::uint64_t update) noexcept;
  void SetVector(Vector2 value, std::uint64_t update) noexcept;
  void AddVector(Vector2 delta, std::uint64_t update) noexcept;
  // Clears the value of a per-frame control (deltas, scroll) at each update.
  void SetResetsEachUpdate(bool resets) noexcept { _resetsEachUpdate = resets; }

 private:
  platform::Device* _device;
  std::string _name;
  std::string _displayName;
  std::string _path;
  ControlKind _kind;
  float _value = 0.0f;
  float _previous = 0.0f;
  Vector2 _vector{0.0f, 0.0f};
  std::uint64_t _changedAt = 0;
  bool _pressEdge = false;
  bool _releaseEdge = false;
  bool _resetsEachUpdate = false;
};

}  // namespace platform
