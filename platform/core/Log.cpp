/*
 * Turns a context object into its name for the Write overload that takes text; a null context uses
 * the three-argument one.
 */
#include "platform/core/Log.h"

#include <string>

#include "platform/core/Object.h"

namespace platform::Log {

void Write(LogLevel level, std::string_view area, std::string_view message, const Object* context) {
  if (context == nullptr) {
    Write(level, area, message);
    return;
  }
  const std::string name = context->Name();
  Write(level, area, message, std::string_view(name));
}

}  // namespace platform::Log
