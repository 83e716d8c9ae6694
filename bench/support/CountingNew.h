#pragma once
// Heap allocations counted while `Counting` is set: the global operator new
// is replaced in CountingNew.cpp, which a benchmark links as an object
// library so the replacement always takes.
#include <cstdint>

namespace bench {

extern bool Counting;
extern std::uint64_t Allocations;

}  // namespace bench
