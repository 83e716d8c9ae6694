#pragma once
// Frame time gathered until it makes whole ticks. Single precision on
// purpose: the loop's tick interval is the float nearest 1/30 s.
namespace game {

class TickAccumulator {
 public:
  // Adds the frame time and answers how many whole intervals have gathered.
  // A zero or negative interval answers 1 and keeps what has gathered. A
  // negative or non-finite frame time counts as 0, so one bad clock reading
  // can neither freeze the loop nor poison every later frame.
  int Advance(float deltaTime, float interval) noexcept;

  // Seconds not yet turned into ticks.
  float Remainder() const noexcept { return _elapsed; }

 private:
  float _elapsed = 0.0f;
};

}  // namespace game
