#pragma once
// Turns a short, still touch on an element into one action, under touch
// controls only. It neither captures the finger nor stops the event, so the
// element beneath still hears the touch.
#include <array>
#include <functional>

#include "platform/core/MathTypes.h"
#include "platform/ui/Element.h"

namespace ui {

class MobileTap {
 public:
  // Panel units: a touch that strays farther from where it landed is no tap.
  static constexpr float MovementTolerance = 12.0f;

  explicit MobileTap(std::function<void()> opened);
  ~MobileTap();
  MobileTap(const MobileTap&) = delete;
  MobileTap& operator=(const MobileTap&) = delete;

  // The target must outlive the registration (or unregister first).
  void RegisterCallbacksOnTarget(platform::ui::Element& target);
  void UnregisterCallbacksFromTarget();

  bool BeginPointer(int pointer, platform::Vector2 position);
  void MovePointer(int pointer, platform::Vector2 position);
  void EndPointer(int pointer, platform::Vector2 position);
  void Cancel() noexcept { _pointer = -1; }
  bool Watching() const noexcept { return _pointer >= 0; }

 private:
  bool Strayed(platform::Vector2 position) const noexcept;

  std::function<void()> _opened;
  platform::ui::Element* _target = nullptr;
  std::array<int, 7> _handlers{};
  int _pointer = -1;
  platform::Vector2 _start{0.0f};
};

}  // namespace ui
