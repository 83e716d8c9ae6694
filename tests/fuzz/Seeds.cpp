#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/fuzz/FuzzSupport.h"

namespace fuzz {

bool WriteSeeds(const std::string& dir) {
  int n = 0;
  for (const Bytes& seed : Seeds()) {
    const std::string path = dir + "/seed-" + std::to_string(n++);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool ok = std::fwrite(seed.data(), 1, seed.size(), file) == seed.size();
    if (std::fclose(file) != 0 || !ok) return false;
  }
  return true;
}

}  // namespace fuzz

// libFuzzer passes its own flags on; only --write-seeds=DIR is ours.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  for (int i = 1; i < *argc; ++i) {
    const char* arg = (*argv)[i];
    if (std::strncmp(arg, "--write-seeds=", 14) == 0) std::exit(fuzz::WriteSeeds(arg + 14) ? 0 : 1);
  }
  return 0;
}
