#pragma once
// How platform/sys reports failure, the same way in every header here:
// - The environment failing (a file, a folder, the operating system, the
//   random source) throws SysError. Its message names the operation, the path
//   where there is one, and the system's reason; Code() keeps the system's
//   error so a caller can tell a refused access from other failures.
// - Data that may be damaged or foreign (inflating, parsing JSON) is answered
//   with a bool or an optional; nothing is thrown for bad data.
// - Misuse by the caller (an out-of-range level, a zero capacity) throws
//   std::invalid_argument.
#include <exception>
#include <string>
#include <system_error>

namespace platform {

class SysError : public std::exception {
 public:
  SysError(std::string message, std::error_code code);
  const std::string& Message() const noexcept { return _message; }
  const std::error_code& Code() const noexcept { return _code; }
  const char* what() const noexcept override { return _message.c_str(); }

  // From errno after a failed system call: message + ": " + the system's text.
  [[noreturn]] [[gnu::cold]] static void ThrowErrno(const std::string& message, int error);

 private:
  std::string _message;
  std::error_code _code;
};

}  // namespace platform
