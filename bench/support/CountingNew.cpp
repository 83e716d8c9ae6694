#include "bench/support/CountingNew.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace bench {

bool Counting = false;
std::uint64_t Allocations = 0;

namespace {

constexpr int kDepth = 28;
// Frames of the counting new itself and of backtrace, left off every stack.
constexpr int kSkip = 2;
constexpr std::size_t kSlots = 8192;

struct Stack {
  std::uint64_t Hash = 0;
  std::uint64_t Count = 0;
  int Depth = 0;
  void* Frames[kDepth] = {};
};

// Fixed storage: recording a stack must not allocate.
Stack stacks[kSlots];
bool tracing = false;
bool inTrace = false;
std::uint64_t dropped = 0;
// The slots counted since the last mark, so they can be taken back; past
// its room the rest of a frame stays counted.
constexpr std::size_t kSinceMark = 1 << 16;
std::size_t sinceMark[kSinceMark];
std::size_t sinceMarkCount = 0;

void Counted(std::size_t slot) {
  if (sinceMarkCount < kSinceMark) sinceMark[sinceMarkCount++] = slot;
}

__attribute__((noinline)) void Record() {
  void* frames[kDepth + kSkip];
  const int depth = backtrace(frames, kDepth + kSkip) - kSkip;
  if (depth <= 0) return;
  std::uint64_t hash = 1469598103934665603ull;
  for (int i = 0; i < depth; ++i) {
    hash ^= reinterpret_cast<std::uintptr_t>(frames[i + kSkip]);
    hash *= 1099511628211ull;
  }
  if (hash == 0) hash = 1;
  for (std::size_t probe = 0; probe < kSlots; ++probe) {
    const std::size_t at = (hash + probe) % kSlots;
    Stack& slot = stacks[at];
    if (slot.Hash == hash) {
      ++slot.Count;
      Counted(at);
      return;
    }
    if (slot.Hash == 0) {
      Counted(at);
      slot.Hash = hash;
      slot.Count = 1;
      slot.Depth = depth;
      std::memcpy(slot.Frames, frames + kSkip, sizeof(void*) * static_cast<std::size_t>(depth));
      return;
    }
  }
  ++dropped;
}

// One line a frame (with the frames inlined into it): the function and
// place addr2line finds for it, asked once a stack for all frames of one file.
void PrintStack(const Stack& stack) {
  int f = 0;
  while (f < stack.Depth) {
    Dl_info info{};
    if (dladdr(stack.Frames[f], &info) == 0 || info.dli_fname == nullptr) {
      std::printf("      %p\n", stack.Frames[f++]);
      continue;
    }
    std::string command = "addr2line -f -C -i -p -e '";
    command += info.dli_fname;
    command += "'";
    for (; f < stack.Depth; ++f) {
      Dl_info each{};
      if (dladdr(stack.Frames[f], &each) == 0 || each.dli_fbase != info.dli_fbase) break;
      // A return address: the call is the byte before it.
      const auto offset = reinterpret_cast<std::uintptr_t>(stack.Frames[f]) -
                          reinterpret_cast<std::uintptr_t>(info.dli_fbase) - 1;
      char hex[32];
      std::snprintf(hex, sizeof hex, " 0x%zx", static_cast<std::size_t>(offset));
      command += hex;
    }
    command += " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return;
    char line[2048];
    while (std::fgets(line, sizeof line, pipe) != nullptr) std::printf("      %s", line);
    pclose(pipe);
  }
}

}  // namespace

void StartTracing() {
  // backtrace loads its unwinder on first use, which allocates.
  void* frames[4];
  (void)backtrace(frames, 4);
  tracing = true;
}

bool Tracing() { return tracing; }

void MarkTraces() { sinceMarkCount = 0; }

void DropTracesSinceMark() {
  for (std::size_t i = 0; i < sinceMarkCount; ++i) --stacks[sinceMark[i]].Count;
  sinceMarkCount = 0;
}

void PrintTraces(int most) {
  const bool was = Counting;
  Counting = false;
  std::vector<const Stack*> order;
  std::uint64_t total = 0;
  for (const Stack& stack : stacks)
    if (stack.Hash != 0 && stack.Count > 0) {
      order.push_back(&stack);
      total += stack.Count;
    }
  std::sort(order.begin(), order.end(),
            [](const Stack* a, const Stack* b) { return a->Count > b->Count; });
  std::printf("    allocation stacks: %zu, allocations %llu, not recorded %llu\n", order.size(),
              static_cast<unsigned long long>(total), static_cast<unsigned long long>(dropped));
  for (int i = 0; i < most && i < static_cast<int>(order.size()); ++i) {
    const Stack& stack = *order[static_cast<std::size_t>(i)];
    std::printf("    #%d: %llu allocations\n", i + 1, static_cast<unsigned long long>(stack.Count));
    PrintStack(stack);
  }
  std::fflush(stdout);
  Counting = was;
}

}  // namespace bench

void* operator new(std::size_t size) {
  if (bench::Counting) {
    ++bench::Allocations;
    if (bench::tracing && !bench::inTrace) {
      bench::inTrace = true;
      bench::Record();
      bench::inTrace = false;
    }
  }
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// The counting new above is malloc, so free is its match.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
