/*
 * Forms a hierarchy under std::exception in which the base class holds the message and the derived
 * classes narrow the kind of failure. A handler can therefore catch one kind, a family such as
 * ArithmeticException, or everything through Exception. The argument classes carry the parameter
 * name, and sometimes the offending value, beside the message and never inside it, so a handler
 * that wants them must read the accessors.
 */
#pragma once
// The simulation's failure kinds. Each documented kind has one class; the
// message is exactly the documented text, with no parameter suffix.
#include <cstdint>
#include <exception>
#include <string>

namespace sim {

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : _message(std::move(message)) {}
  const std::string& Message() const noexcept { return _message; }
  // The pointer refers to the stored string, so it is good only while this exception object lives.
  const char* what() const noexcept override { return _message.c_str(); }

 private:
  std::string _message;
};

class InvalidOperationException : public Exception {
 public:
  using Exception::Exception;
};

// Catching this also catches overflow and division by zero, which derive from it.
class ArithmeticException : public Exception {
 public:
  using Exception::Exception;
};

class OverflowException : public ArithmeticException {
 public:
  OverflowException() : ArithmeticException("Arithmetic operation resulted in an overflow.") {}
  explicit OverflowException(std::string message) : ArithmeticException(std::move(message)) {}
};

class DivideByZeroException : public ArithmeticException {
 public:
  DivideByZeroException() : ArithmeticException("Attempted to divide by zero.") {}
};

class IndexOutOfRangeException : public Exception {
 public:
  IndexOutOfRangeException() : Exception("Index was outside the bounds of the array.") {}
  explicit IndexOutOfRangeException(std::string message) : Exception(std::move(message)) {}
};

class ArgumentException : public Exception {
 public:
  // The message comes first and the name second, the reverse of the two derived classes'
  // constructors that take both. Without a name, ParamName is empty.
  explicit ArgumentException(std::string message, std::string paramName = {})
      : Exception(std::move(message)), _paramName(std::move(paramName)) {}
  const std::string& ParamName() const noexcept { return _paramName; }

 private:
  std::string _paramName;
};

// Also caught by handlers for ArgumentException; given one string, it takes that as the parameter
// name and supplies a fixed message.
class ArgumentNullException : public ArgumentException {
 public:
  explicit ArgumentNullException(std::string paramName)
      : ArgumentException("Value cannot be null.", std::move(paramName)) {}
  ArgumentNullException(std::string paramName, std::string message)
      : ArgumentException(std::move(message), std::move(paramName)) {}
};

class ArgumentOutOfRangeException : public ArgumentException {
 public:
  // With two strings no value is recorded and HasActualValue stays false. With three, the value
  // sits in the middle, as when BossHooks::Register passes "kind", the kind's text and then the
  // message.
  ArgumentOutOfRangeException(std::string paramName, std::string message)
      : ArgumentException(std::move(message), std::move(paramName)) {}
  // The offending value, kept as text so any argument type can carry it.
  ArgumentOutOfRangeException(std::string paramName, std::string actualValue, std::string message)
      : ArgumentException(std::move(message), std::move(paramName)),
        _actualValue(std::move(actualValue)),
        _hasActualValue(true) {}
  const std::string& ActualValue() const noexcept { return _actualValue; }
  // Tells a value whose text is empty from no value given, since ActualValue returns an empty
  // string for both.
  bool HasActualValue() const noexcept { return _hasActualValue; }

 private:
  std::string _actualValue;
  bool _hasActualValue = false;
};

}  // namespace sim
