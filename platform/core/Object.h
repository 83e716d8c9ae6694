#pragma once
// The base of everything the platform hands out handles to: game objects,
// their transforms and their components. Each object holds a slot in one
// table and a generation that no later object reuses, so a handle (Ref) can
// tell a live object from one that has gone.
#include <cstdint>
#include <string>

namespace platform {

class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  virtual const std::string& Name() const = 0;

  // Marked for destruction: no further hook runs on it, and it goes at the
  // end of the frame (or when the outermost platform call returns).
  bool Destroying() const noexcept { return _destroying; }

  std::uint32_t Slot() const noexcept { return _slot; }
  std::uint32_t Generation() const noexcept { return _generation; }

  // The object in that slot when its generation matches, else nullptr.
  static Object* Resolve(std::uint32_t slot, std::uint32_t generation) noexcept;

 protected:
  Object();

 private:
  friend class Lifecycle;

  std::uint32_t _slot = 0;
  std::uint32_t _generation = 0;
  bool _destroying = false;
};

}  // namespace platform
