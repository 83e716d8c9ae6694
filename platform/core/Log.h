#pragma once
// The system log, with an object as the context a message is about.
#include <string_view>

#include "platform/sys/Log.h"

namespace platform {

class Object;

namespace Log {

void Write(LogLevel level, std::string_view area, std::string_view message, const Object* context);
inline void Info(std::string_view area, std::string_view message, const Object* context) {
  Write(LogLevel::Info, area, message, context);
}
inline void Warning(std::string_view area, std::string_view message, const Object* context) {
  Write(LogLevel::Warning, area, message, context);
}
inline void Error(std::string_view area, std::string_view message, const Object* context) {
  Write(LogLevel::Error, area, message, context);
}

}  // namespace Log

}  // namespace platform
