#pragma once
// Counts the heap allocations a thread makes while it asks to be counted,
// where no sanitizer owns operator new. It replaces the global operator new,
// so include it in exactly one file of a test binary.
#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__has_feature)
#if __has_feature(thread_sanitizer) || __has_feature(address_sanitizer)
#define VELMORA_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
#define VELMORA_SANITIZED 1
#endif

namespace testsupport {
inline thread_local bool CountingNew = false;
inline std::atomic<int> CountedNews{0};
}  // namespace testsupport

#ifndef VELMORA_SANITIZED
void* operator new(std::size_t size) {
  if (testsupport::CountingNew) testsupport::CountedNews.fetch_add(1);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpragmas"
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
#endif
