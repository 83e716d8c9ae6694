#pragma once
// Heap allocations counted while `Counting` is set: the global operator new
// is replaced in CountingNew.cpp, which a benchmark links as an object
// library so the replacement always takes. Optionally the call stacks of
// the counted allocations are kept, to find where they come from.
#include <cstdint>

namespace bench {

extern bool Counting;
extern std::uint64_t Allocations;

// From here on, each counted allocation's call stack is kept too (in fixed
// storage, so keeping it allocates nothing).
void StartTracing();
bool Tracing();
// The `most` stacks that allocated most, commonest first, each frame named
// by addr2line.
void PrintTraces(int most);
// The stacks counted since the last mark are kept or taken back: a caller
// that files its frames after making them traces only the kind it wants.
void MarkTraces();
void DropTracesSinceMark();

}  // namespace bench
