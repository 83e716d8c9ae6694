/*
 * Gives the fuzz targets what they share: writing each target's Seeds() out as files, framing
 * several byte strings in one input, and scratch files on disk. Join and Pieces are two halves of
 * one format, so a change to the length prefix must be made in both. The scratch folder is created
 * on first use, named after the process id and removed by a static object's destructor. Failed
 * writes end the process in WriteFile, while WriteSeeds reports them through its result.
 */
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/sys/Log.h"
#include "tests/fuzz/FuzzSupport.h"

namespace fuzz {

bool WriteSeeds(const std::string& dir) {
  int n = 0;
  for (const Bytes& seed : Seeds()) {
    const std::string path = dir + "/seed-" + std::to_string(n++);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool ok = std::fwrite(seed.data(), 1, seed.size(), file) == seed.size();
    // The close comes first in the condition so the file is closed after a short write too;
    // buffered data may also fail only at this point.
    if (std::fclose(file) != 0 || !ok) return false;
  }
  return true;
}

// An absolute path replaces the source folder when joined, which lets the secret file's seeds read
// from scratch. A file that can't be opened gives empty bytes.
Bytes SourceFile(std::string_view relative) {
  std::ifstream in(std::filesystem::path(VELMORA_SOURCE_DIR) / relative, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The pieces are views into the input, so the input must outlive them. A single byte left at the
// end is dropped.
std::vector<std::span<const std::uint8_t>> Pieces(std::span<const std::uint8_t> input) {
  std::vector<std::span<const std::uint8_t>> pieces;
  while (input.size() >= 2) {
    // Low byte first: 5 then 1 means 5 + 256 = 261 bytes. If only 10 remain, the piece is those
    // 10, so a mutated length never reads past the input.
    const std::size_t length = input[0] | (std::size_t{input[1]} << 8);
    input = input.subspan(2);
    const std::size_t taken = length < input.size() ? length : input.size();
    pieces.push_back(input.first(taken));
    input = input.subspan(taken);
  }
  return pieces;
}

// A piece may hold at most 65535 bytes, the most its two length bytes can express.
Bytes Join(const std::vector<Bytes>& pieces) {
  Bytes joined;
  for (const Bytes& piece : pieces) {
    joined.push_back(static_cast<std::uint8_t>(piece.size() & 0xFF));
    joined.push_back(static_cast<std::uint8_t>(piece.size() >> 8));
    joined.insert(joined.end(), piece.begin(), piece.end());
  }
  return joined;
}

// The extra byte stands outside the framing, so a target must take it off before calling Pieces.
Bytes Join(std::uint8_t first, const std::vector<Bytes>& pieces) {
  Bytes joined = Join(pieces);
  joined.insert(joined.begin(), first);
  return joined;
}

const std::filesystem::path& ScratchFolder() {
  static const std::filesystem::path folder = [] {
    std::error_code error;
    const std::filesystem::path shm("/dev/shm");
    const std::filesystem::path base =
        std::filesystem::is_directory(shm, error) ? shm : std::filesystem::temp_directory_path();
    std::filesystem::path made = base / ("velmora-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(made);
    return made;
  }();
  return folder;
}

const std::filesystem::path& ScratchDataFolder() {
  // The variable is set during the first call only, replacing any value it had.
  static const std::filesystem::path folder = [] {
    const std::filesystem::path data = ScratchFolder() / "data";
    std::filesystem::create_directories(data);
    ::setenv("VELMORA_DATA_DIR", data.c_str(), 1);
    return data;
  }();
  return folder;
}

void WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  // Empty input skips fwrite, as its data pointer may be null; the open has already left an empty
  // file.
  const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (std::fclose(file) != 0 || !ok) std::abort();
}

void QuietLog() {
  static const bool once = [] {
    platform::Log::SetSink([](const platform::LogEntry&) {});
    return true;
  }();
  (void)once;
}

}  // namespace fuzz

namespace {

// The scratch folder goes with the process, however the run ends normally.
struct ScratchCleanup {
  ~ScratchCleanup() {
    std::error_code error;
    // Rebuilds the path instead of calling ScratchFolder, which could create the folder anew or
    // hand back a static already destroyed. Both possible bases are tried.
    const std::filesystem::path folder =
        std::filesystem::path("/dev/shm") / ("velmora-fuzz-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder, error);
    std::filesystem::remove_all(std::filesystem::temp_directory_path(error) /
                                    ("velmora-fuzz-" + std::to_string(::getpid())),
                                error);
  }
} cleanup;

}  // namespace

// libFuzzer passes its own flags on; only --write-seeds=DIR is ours.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  for (int i = 1; i < *argc; ++i) {
    const char* arg = (*argv)[i];
    // The 14 characters are the flag itself, so arg + 14 is the folder. Leaving through exit still
    // runs the scratch cleanup.
    if (std::strncmp(arg, "--write-seeds=", 14) == 0) std::exit(fuzz::WriteSeeds(arg + 14) ? 0 : 1);
  }
  return 0;
}
