// The services' secret file, owner-only, with arbitrary content: a secret of
// at least 16 bytes or none with a reason; never a throw.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "services/common/ServerSecret.h"
#include "tests/fuzz/FuzzSupport.h"

namespace fuzz {

std::vector<Bytes> Seeds() {
  const std::filesystem::path path = ScratchFolder() / "seed-secret";
  std::error_code error;
  std::filesystem::remove(path, error);
  std::string reason;
  if (!services::LoadServerSecret(path, true, reason)) std::abort();
  return {SourceFile(path.string()), FromText("00112233445566778899aabbccddeeff\n")};
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  const std::filesystem::path path = fuzz::ScratchFolder() / "secret";
  fuzz::WriteFile(path, {data, size});
  if (::chmod(path.c_str(), 0600) != 0) std::abort();
  std::string reason;
  const auto secret = services::LoadServerSecret(path, false, reason);
  if (secret ? secret->size() < 16 || secret->size() > size / 2 : reason.empty()) std::abort();
  if (secret) (void)services::ServiceKeys::From(*secret);
  return 0;
}
