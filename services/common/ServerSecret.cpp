/*
 * Loads the shared secret from an owner-only hex file, making the file first when asked to, and
 * derives a separate key for each purpose from it. Failures, exceptions included, come back as
 * nullopt with the reason filled in.
 */
#include "services/common/ServerSecret.h"

#include <sys/stat.h>

#include <array>

#include "platform/online/wire/AccessToken.h"
#include "platform/sys/Files.h"
#include "platform/sys/StrongRandom.h"

namespace services {

namespace wire = platform::online::wire;

ServiceKeys ServiceKeys::From(platform::ByteSpan secret) {
  // The order must match the fields of ServiceKeys, since all three have the same type and a swap
  // would still compile.
  return {wire::DeriveKey(secret, wire::TokenPurpose),
          wire::DeriveKey(secret, wire::PlayerIdPurpose),
          wire::DeriveKey(secret, wire::AllocationPurpose)};
}

std::optional<std::vector<std::uint8_t>> LoadServerSecret(const std::filesystem::path& file,
                                                          bool create, std::string& reason) {
  try {
    if (!platform::Files::Exists(file)) {
      if (!create) {
        reason = "the secret file " + file.string() + " does not exist";
        return std::nullopt;
      }
      std::array<std::uint8_t, 32> bytes{};
      platform::RandomBytes(bytes);
      platform::Files::CreateFolders(file.parent_path());
      platform::Files::ReplaceAtomically(file, platform::ToHex(bytes),
                                         platform::FileAccess::OwnerOnly);
    }
    struct stat info {};
    // The mask 077 covers the group and other bits: mode 0600 passes, while 0640 leaves 040 and is
    // refused. A file made just above goes through the same check.
    if (::stat(file.c_str(), &info) != 0 || (info.st_mode & 077) != 0) {
      reason = "the secret file " + file.string() + " may be read by others; make it owner-only";
      return std::nullopt;
    }
    const std::string text = platform::Files::ReadAll(file);
    std::vector<std::uint8_t> secret;
    // Two digits make one byte, so "3f" gives 3 * 16 + 15 = 63. Reading ends at the first pair
    // with anything but 0-9 or a-f, and an odd last character is ignored.
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
      const auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
      };
      const int high = digit(text[i]);
      const int low = digit(text[i + 1]);
      if (high < 0 || low < 0) break;
      secret.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    if (secret.size() < 16) {
      reason = "the secret file " + file.string() + " holds fewer than 32 hex digits";
      return std::nullopt;
    }
    return secret;
  } catch (const std::exception& error) {
    reason = error.what();
    return std::nullopt;
  }
}

}  // namespace services
