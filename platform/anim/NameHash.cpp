/*
 * Hashes names and records each under one lock in a process-wide table, so that a hash can be
 * turned back into its name.
 */
#include "platform/anim/NameHash.h"

#include <mutex>
#include <unordered_map>

namespace platform {

namespace {

std::mutex& NamesLock() {
  static std::mutex lock;
  return lock;
}

std::unordered_map<std::int32_t, std::string>& Names() {
  static std::unordered_map<std::int32_t, std::string> names;
  return names;
}

}  // namespace

std::int32_t StringToHash(std::string_view name) {
  std::uint32_t hash = 2166136261u;
  for (char c : name) {
    // The cast keeps bytes above 127 from being sign-extended into the upper bits.
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  const auto id = static_cast<std::int32_t>(hash);
  std::lock_guard guard(NamesLock());
  // Keeps the first name if two collide.
  Names().try_emplace(id, name);
  return id;
}

std::string HashName(std::int32_t hash) {
  std::lock_guard guard(NamesLock());
  auto found = Names().find(hash);
  return found != Names().end() ? found->second : "#" + std::to_string(hash);
}

}  // namespace platform
