/*
 * Holds one process-wide switch that decides whether Check throws or returns quietly.
 */
#include "platform/core/StrictNames.h"

#include <atomic>
#include <string>

#include "platform/core/Errors.h"

namespace platform::StrictNames {

namespace {
std::atomic<bool> strict{false};
}

// Relaxed order is enough because the flag publishes no other data between threads.
bool Enabled() noexcept { return strict.load(std::memory_order_relaxed); }
void SetEnabled(bool enabled) noexcept { strict.store(enabled, std::memory_order_relaxed); }

void Check(std::string_view kind, std::string_view name) {
  if (Enabled())
    throw UnknownNameError("Unknown " + std::string(kind) + " '" + std::string(name) + "'.");
}

}  // namespace platform::StrictNames
