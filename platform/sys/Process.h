#pragma once
// The running process as the operating system knows it.
#include <cstdint>

namespace platform::Process {

// This process's id, as other processes on the machine see it.
std::int32_t Id() noexcept;

}  // namespace platform::Process
