#pragma once
// The platform's failure kinds. Game code catches them by kind; what() is the
// whole message.
#include <stdexcept>
#include <string>

namespace platform {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A name the game fixes (scene, layer, action map, action) that nothing carries.
class UnknownNameError : public Error {
 public:
  using Error::Error;
};

// Text that should hold a known format and does not (binding overrides).
class FormatError : public Error {
 public:
  using Error::Error;
};

class ArgumentError : public Error {
 public:
  using Error::Error;
};

// Reaching through a handle whose object has gone.
class DestroyedObjectError : public Error {
 public:
  using Error::Error;
};

}  // namespace platform
