// The window's upload cache lets go of what is no longer drawn: a gone
// mesh's buffers are released (once) and its entry erased, while what is
// drawn every frame stays uploaded.
#include <gtest/gtest.h>

#include <vector>

#include "platform/backend/sdl_gl/UploadCache.h"

namespace {

struct Resource {};
struct Entry {
  int Buffer = 0;
};
using Cache = platform::UploadCache<Resource, Entry>;
constexpr auto Forget = Cache::ForgetAfterFrames;

struct Released {
  std::vector<int> Buffers;
  void operator()(Entry& entry) { Buffers.push_back(entry.Buffer); }
};

// Frames of the cache with `drawn` drawn in each.
void Frames(Cache& cache, Released& released, std::uint64_t count,
            const std::vector<const Resource*>& drawn) {
  for (std::uint64_t f = 0; f < count; ++f) {
    cache.BeginFrame(released);
    for (const Resource* r : drawn) cache.Use(r);
  }
}

TEST(UploadCache, AResourceNoLongerDrawnIsReleasedOnceAndErasedWhileADrawnOneStays) {
  Cache cache;
  Released released;
  const Resource kept, gone;
  cache.BeginFrame(released);
  cache.Use(&kept).Buffer = 1;
  cache.Use(&gone).Buffer = 2;
  // Undrawn for fewer frames than the cache forgets after: still held.
  Frames(cache, released, Forget - 1, {&kept});
  EXPECT_TRUE(cache.Holds(&gone));
  EXPECT_TRUE(released.Buffers.empty());
  // The next sweep (two at most away) lets it go, and only it.
  Frames(cache, released, 2 * Forget, {&kept});
  EXPECT_FALSE(cache.Holds(&gone));
  EXPECT_TRUE(cache.Holds(&kept));
  EXPECT_EQ(released.Buffers, std::vector<int>{2});
  EXPECT_EQ(cache.Size(), 1u);
  EXPECT_EQ(cache.Use(&kept).Buffer, 1);
  // Many sweeps later the drawn one is still the same entry, never released.
  Frames(cache, released, 10 * Forget, {&kept});
  EXPECT_EQ(released.Buffers, std::vector<int>{2});
  EXPECT_EQ(cache.Use(&kept).Buffer, 1);
}

TEST(UploadCache, AResourceDrawnAgainAfterBeingLetGoStartsFromAnEmptyEntry) {
  Cache cache;
  Released released;
  const Resource resting;
  cache.BeginFrame(released);
  cache.Use(&resting).Buffer = 7;
  Frames(cache, released, 2 * Forget, {});
  ASSERT_EQ(released.Buffers, std::vector<int>{7});
  EXPECT_EQ(cache.Size(), 0u);
  EXPECT_EQ(cache.Use(&resting).Buffer, 0);
}

}  // namespace
