#pragma once
// The touchscreen: the touches of this frame, and as a pointer the primary
// touch (the oldest one still down): its position, motion and press.
#include <span>
#include <vector>

#include "platform/input/Key.h"
#include "platform/input/Pointer.h"

namespace platform {

struct Touch {
  int Id = 0;
  // Began in the frame it started, Moved or Stationary while down, Ended or
  // Canceled in the frame it stopped; gone in the frame after that.
  TouchPhase Phase = TouchPhase::None;
  Vector2 Position{0.0f, 0.0f};
  Vector2 StartPosition{0.0f, 0.0f};
  Vector2 Delta{0.0f, 0.0f};
  // 0 to 1, as the screen measures it; 1 where it cannot.
  float Pressure = 1.0f;
  // Real time (seconds) when it began.
  double StartTime = 0.0;

  bool Down() const noexcept { return Phase != TouchPhase::Ended && Phase != TouchPhase::Canceled; }
};

class Touchscreen final : public Pointer {
 public:
  Touchscreen();

  std::span<const Touch> Touches() const noexcept { return _touches; }
  const Touch* FindTouch(int id) const noexcept;

  static Touchscreen& Current();

  // For the input system.
  void BeginUpdate() noexcept override;
  void Apply(int id, TouchPhase phase, Vector2 position, double now, std::uint64_t update,
             float pressure = 1.0f);

 private:
  std::vector<Touch> _touches;
};

}  // namespace platform
