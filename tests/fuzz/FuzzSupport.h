#pragma once
// Shared by the fuzz targets: each one also writes valid encodings as seeds
// (run with --write-seeds DIR), so the corpus starts from real records.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

using Bytes = std::vector<std::uint8_t>;

// Implemented by each target: the valid encodings it starts from.
std::vector<Bytes> Seeds();

// Writes each seed as DIR/seed-N; false when a file cannot be written.
bool WriteSeeds(const std::string& dir);

inline Bytes FromText(std::string_view text) { return Bytes(text.begin(), text.end()); }
inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// A file of the source tree (the game's own style sheets, say) as a seed;
// empty when it cannot be read.
Bytes SourceFile(std::string_view relative);

// The pieces of an input cut by a little-endian u16 length before each (the
// last piece takes what is left), so one input can carry several datagrams
// or frames; Join makes such an input, after a first byte (a target's mode,
// say) when one is given.
std::vector<std::span<const std::uint8_t>> Pieces(std::span<const std::uint8_t> input);
Bytes Join(const std::vector<Bytes>& pieces);
Bytes Join(std::uint8_t first, const std::vector<Bytes>& pieces);

// A folder of this process's own under the temporary folder (tmpfs when the
// system has one), made on first use; file readers' targets write each input
// into it.
const std::filesystem::path& ScratchFolder();
// The game's data folder (VELMORA_DATA_DIR) moved into the scratch folder,
// so what a reader writes beside what it reads stays there; made on first
// use. The game's own readers find preferences and profiles in it.
const std::filesystem::path& ScratchDataFolder();
// Replaces path's content with bytes; aborts when it cannot, as the target
// would then test nothing.
void WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// Readers log what they refuse; a target drops those lines (they would cost
// more than the reading). Call once, before the first input.
void QuietLog();

}  // namespace fuzz
