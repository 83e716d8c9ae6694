/*
 * Asks the operating system for the process id and casts it to one signed 32-bit type on both
 * platforms.
 */
#include "platform/sys/Process.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace platform::Process {

std::int32_t Id() noexcept {
#ifdef _WIN32
  return static_cast<std::int32_t>(GetCurrentProcessId());
#else
  return static_cast<std::int32_t>(::getpid());
#endif
}

}  // namespace platform::Process
