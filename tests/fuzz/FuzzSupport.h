#pragma once
// Shared by the fuzz targets: each one also writes valid encodings as seeds
// (run with --write-seeds DIR), so the corpus starts from real records.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace fuzz {

using Bytes = std::vector<std::uint8_t>;

// Implemented by each target: the valid encodings it starts from.
std::vector<Bytes> Seeds();

// Writes each seed as DIR/seed-N; false when a file cannot be written.
bool WriteSeeds(const std::string& dir);

}  // namespace fuzz
