// Every clip of the game's own sound bank mixed by the mixer's resampler
// and by its one-frame path, at the pitches the game plays it (its key's
// pitch spread, and half and double for the drones and sweeps), from a
// whole and a fractional start, over its first fifth of a second and over
// its end (its last tenth and as long past it: a one-shot's last frames, a
// loop's seam): every sample, every
// position and every end the same to the bit. One row a key.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/audio/Resampler.h"
#include "platform/backend/headless/Platform.h"
#include "presentation/audio/StandInSounds.h"
#include "presentation/kit/CueCatalog.h"

namespace presentation {
namespace {

constexpr std::size_t kBlock = 480;  // 10 ms at 48 kHz, as the device asks
constexpr std::size_t kSpan = 4800;

struct Mixed {
  std::vector<float> Out;
  double Position = 0.0;
  std::size_t EndedAt = 0;  // past the start of the block a one-shot ended in; 0: never
};

template <typename MixFn>
Mixed MixOver(MixFn mix, const platform::ResampleClip& clip, const platform::ResampleMix& gains,
              double start, std::size_t frames, std::size_t channels) {
  Mixed m;
  // Something under the mix, as other voices leave there.
  m.Out.resize(channels * frames);
  for (std::size_t i = 0; i < m.Out.size(); ++i) m.Out[i] = static_cast<float>(i % 7) * 1e-3f;
  m.Position = start;
  for (std::size_t from = 0; from < frames; from += kBlock) {
    const std::size_t n = std::min(kBlock, frames - from);
    if (!mix(clip, gains, m.Position, m.Out.data() + channels * from, channels, 0, n)) {
      m.EndedAt = from + 1;
      break;
    }
  }
  return m;
}

bool Same(const Mixed& a, const Mixed& b) {
  return a.Out.size() == b.Out.size() &&
         std::equal(a.Out.begin(), a.Out.end(), b.Out.begin(),
                    [](float x, float y) {
                      return std::bit_cast<std::uint32_t>(x) == std::bit_cast<std::uint32_t>(y);
                    }) &&
         std::bit_cast<std::uint64_t>(a.Position) == std::bit_cast<std::uint64_t>(b.Position) &&
         a.EndedAt == b.EndedAt;
}

TEST(ResamplerCatalogue, EveryClipMixesAsFrameByFrameAtTheGamesPitches) {
  platform::Platform host;
  const auto bank = StandInSounds::Bank();
  ASSERT_NE(bank, nullptr);
  std::printf("%-28s %5s %7s %11s  %s\n", "key", "clips", "pitches", "frames", "to the bit");
  std::size_t keys = 0;
  for (const CueSpec& spec : CueCatalog::All()) {
    const SoundBank::Entry* entry = nullptr;
    ASSERT_TRUE(bank->TryGet(spec.Key, entry)) << spec.Key;
    const float spread = entry->PitchJitter;
    const float pitches[] = {
        0.5f, 1.0f - spread, 1.0f - spread / 3.0f, 1.0f, 1.0f + spread / 3.0f, 1.0f + spread, 2.0f};
    std::size_t frames = 0;
    bool same = true;
    for (const platform::AudioClipPtr& clip : entry->Clips) {
      platform::Audio::MakeData(clip);
      ASSERT_EQ(clip->DataState(), platform::AudioDataState::Loaded) << clip->Name;
      const platform::ResampleClip source{.Data = clip->Samples.data(),
                                          .Frames = clip->Frames(),
                                          .Channels = clip->Channels,
                                          .Loop = spec.Loop};
      const auto length = static_cast<double>(clip->Frames());
      for (const float pitch : pitches) {
        const platform::ResampleMix gains{
            .Step = static_cast<double>(pitch) * clip->SampleRate / platform::Audio::Rate(),
            .Left = 0.61f,
            .Right = 0.79f};
        // A whole start and a late one; the clip's start and its end, past
        // it for a loop.
        for (const double late : {0.0, 0.37})
          for (const double start : {late, std::max(0.0, length - kSpan + late)}) {
            const std::size_t channels = late > 0.0 ? 3 : 2;
            const Mixed fast =
                MixOver(platform::Resampler::Mix, source, gains, start, 2 * kSpan, channels);
            const Mixed plain = MixOver(platform::Resampler::MixEachFrame, source, gains, start,
                                        2 * kSpan, channels);
            frames += 2 * kSpan;
            const bool equal = Same(fast, plain);
            EXPECT_TRUE(equal) << clip->Name << " at pitch " << pitch << " from " << start;
            same = same && equal;
          }
      }
    }
    std::printf("%-28s %5zu %7zu %11zu  %s\n", std::string(spec.Key).c_str(), entry->Clips.size(),
                std::size(pitches), frames, same ? "yes" : "NO");
    ++keys;
  }
  EXPECT_EQ(keys, CueCatalog::All().size());
}

}  // namespace
}  // namespace presentation
