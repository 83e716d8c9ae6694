// The sign-in identity file of a profile with arbitrary content: its 64
// lower-case hex digits or nothing (the sign-in then says the file is
// damaged); never a throw.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/online/Authentication.h"
#include "platform/online/wire/Bodies.h"
#include "tests/fuzz/FuzzSupport.h"

namespace fuzz {

std::vector<Bytes> Seeds() {
  // As the sign-in writes it.
  return {
      FromText(R"({"identity":")" + std::string(64, 'a') + "\"}"),
      FromText(
          R"({"identity":"0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef","v":1})")};
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 14) return 0;
  const std::string identity = platform::online::IdentityFromFile(fuzz::AsText(data, size));
  if (!identity.empty() && !platform::online::wire::IsValidIdentity(identity)) std::abort();
  return 0;
}
