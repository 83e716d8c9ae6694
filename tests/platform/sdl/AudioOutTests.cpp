// The sound device pulls from its source on SDL's audio thread (SDL's dummy
// driver here: no sound card is needed).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/backend/sdl_gl/AudioOut.h"

namespace {

using namespace platform;

TEST(AudioOut, PullsTheSourceOnTheAudioThread) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  AudioOut out;
  EXPECT_EQ(out.Channels(), 2);
  EXPECT_GT(out.Rate(), 0);
  std::atomic<int> calls{0};
  std::atomic<bool> interleaved{true};
  out.SetSource([&](std::span<float> samples, int channels, int) {
    if (samples.size() % static_cast<std::size_t>(channels) != 0) interleaved = false;
    for (float& s : samples) s = 0.25f;
    ++calls;
  });
  // The device keeps its own pace; wait for it rather than time it.
  for (int i = 0; i < 500 && calls.load() < 2; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_GE(calls.load(), 2);
  EXPECT_TRUE(interleaved.load());
  EXPECT_GT(out.FramesPulled(), 0u);
  out.SetSource({});  // once this returns the old source is never called again
  const int settled = calls.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(calls.load(), settled);
}

}  // namespace
