// The game's calls on the main thread while a device thread renders: the
// ring, the published states and the freeing of released clips must hold
// up under ThreadSanitizer and AddressSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "platform/audio/Audio.h"

// Allocations made on the device thread while it renders.
#include "tests/support/CountedNew.h"

namespace {

using namespace platform;

TEST(AudioThreads, MainThreadCallsWhileTheDeviceRenders) {
  Audio::Reset(48000, true);
  const AudioGroup sfx = Audio::AddGroup("Sfx");
  ASSERT_TRUE(Audio::ExposeParameter("SfxVolume", sfx));
  std::atomic<bool> done{false};
  std::atomic<std::uint64_t> blocks{0};
  std::thread device([&] {
    std::vector<float> buffer(2 * 256);
    while (!done.load()) {
      testsupport::CountingNew = true;
      Audio::Render(buffer, 2);
      testsupport::CountingNew = false;
      blocks.fetch_add(1);
      std::this_thread::yield();
    }
  });

  std::vector<std::optional<AudioVoice>> voices(16);
  for (int i = 0; i < 10000; ++i) {
    auto& slot = voices[static_cast<std::size_t>(i) % voices.size()];
    if (!slot) slot.emplace();
    AudioVoice& v = *slot;
    switch (i % 5) {
      case 0: {
        // A fresh clip each time: the old one is released mid-play.
        auto clip = std::make_shared<AudioClip>();
        clip->Name = "c";
        clip->Samples.assign(static_cast<std::size_t>(200 + i % 300), 0.1f);
        v.SetClip(std::move(clip));
        v.SetLoop(i % 2 == 0);
        v.Play();
        break;
      }
      case 1:
        v.SetVolume(static_cast<float>(i % 10) / 10.0f);
        v.SetPitch(0.5f + static_cast<float>(i % 7) * 0.25f);
        v.SetPan(static_cast<float>(i % 3) - 1.0f);
        v.SetGroup(sfx);
        break;
      case 2:
        Audio::SetParameter("SfxVolume", -static_cast<float>(i % 40));
        (void)v.Playing();
        (void)v.Position();
        break;
      case 3:
        if (i % 2 == 0)
          v.Stop();
        else
          v.Seek(0.001 * (i % 5));
        break;
      case 4:
        slot.reset();  // the voice lets its clip go while it plays
        break;
    }
    if (i % 50 == 0) Audio::Update();
  }
  voices.clear();
  const std::uint64_t seen = blocks.load();
  while (blocks.load() < seen + 4) std::this_thread::yield();
  done = true;
  device.join();
  Audio::Update();
  EXPECT_GT(Audio::FramesRendered(), 0u);
  EXPECT_EQ(testsupport::CountedNews.load(), 0);
  EXPECT_TRUE(Audio::VoiceTable().empty());
  Audio::Reset();
}

}  // namespace
