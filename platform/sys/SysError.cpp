/*
 * Stores a message with its error code; ThrowErrno first appends the system's text for the given
 * errno value.
 */
#include "platform/sys/SysError.h"

#include <utility>

namespace platform {

SysError::SysError(std::string message, std::error_code code)
    : _message(std::move(message)), _code(code) {}

void SysError::ThrowErrno(const std::string& message, int error) {
  const std::error_code code(error, std::system_category());
  throw SysError(message + ": " + code.message(), code);
}

}  // namespace platform
