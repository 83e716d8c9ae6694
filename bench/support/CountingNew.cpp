#include "bench/support/CountingNew.h"

#include <cstdlib>
#include <new>

namespace bench {

bool Counting = false;
std::uint64_t Allocations = 0;

}  // namespace bench

void* operator new(std::size_t size) {
  if (bench::Counting) ++bench::Allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// The counting new above is malloc, so free is its match.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
