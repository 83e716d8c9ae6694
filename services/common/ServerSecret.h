#pragma once

// The one secret every role signs and checks with, and the keys made from it.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/online/wire/Signing.h"

namespace services {

struct ServiceKeys {
  platform::online::wire::Digest Token{};
  platform::online::wire::Digest PlayerId{};
  platform::online::wire::Digest Allocation{};

  static ServiceKeys From(platform::ByteSpan secret);
};

// Reads the secret from file, or, when file does not exist and create is set,
// makes 32 random bytes and keeps them there owner-only. A secret file that
// others may read is refused. nullopt with a reason on failure.
std::optional<std::vector<std::uint8_t>> LoadServerSecret(const std::filesystem::path& file,
                                                          bool create, std::string& reason);

}  // namespace services
