#pragma once
// How far a boss's body is there: 0 sunk or gone, 1 whole. The untouchable
// shell reads it from whichever boss view rides the body.

namespace presentation {

class IBossPresence {
 public:
  virtual ~IBossPresence() = default;
  virtual float Presence() const noexcept = 0;

 protected:
  IBossPresence() = default;
  IBossPresence(const IBossPresence&) = default;
  IBossPresence& operator=(const IBossPresence&) = default;
};

}  // namespace presentation
