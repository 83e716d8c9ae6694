#pragma once
// The platform's failure kinds. Game code catches them by kind; what() is the
// whole message.
#include <stdexcept>
#include <string>
#include <utility>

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

// A setting or argument outside what it may hold; the object it was offered
// to stays as it was. Names the setting and carries the refused value.
class ArgumentOutOfRangeError : public ArgumentError {
 public:
  ArgumentOutOfRangeError(std::string paramName, std::string actualValue, const std::string& rule)
      : ArgumentError("'" + paramName + "' is out of range: " + actualValue + " (" + rule + ")."),
        _paramName(std::move(paramName)),
        _actualValue(std::move(actualValue)) {}
  const std::string& ParamName() const noexcept { return _paramName; }
  const std::string& ActualValue() const noexcept { return _actualValue; }

 private:
  std::string _paramName;
  std::string _actualValue;
};

// Reaching through a handle whose object has gone.
class DestroyedObjectError : public Error {
 public:
  using Error::Error;
};

}  // namespace platform
