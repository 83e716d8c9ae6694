// The synthesiser's loops and music stems.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/assets/Synth.h"
#include "platform/core/Errors.h"

namespace {

using namespace platform;

// Judges loops and stems by their finished samples instead of by ear. LargestStep finds the
// biggest jump between neighbouring samples and SeamStep the jump from the last sample back to the
// first, so a loop counts as free of clicks when its seam is no bigger than a jump it already
// contains. Fingerprint reduces a clip's samples to one number, which lets whole clips be compared
// with each other and with pinned values.
float LargestStep(const AudioClip& clip) {
  float step = 0.0f;
  for (std::size_t i = 1; i < clip.Samples.size(); ++i)
    step = std::max(step, std::fabs(clip.Samples[i] - clip.Samples[i - 1]));
  return step;
}

// The clip must hold at least one sample, since front() and back() of an empty vector are
// undefined.
float SeamStep(const AudioClip& clip) {
  return std::fabs(clip.Samples.front() - clip.Samples.back());
}

// Order matters, and the odd multiplier loses no bits, so two clips of equal length that differ in
// a single sample give different results.
std::uint64_t Fingerprint(const AudioClip& clip) {
  std::uint64_t h = 1469598103934665603ull;
  for (float s : clip.Samples) {
    std::uint32_t bits;
    std::memcpy(&bits, &s, sizeof bits);
    h = (h ^ bits) * 1099511628211ull;
  }
  return h;
}

TEST(SynthLoops, SeamlessLoopRunsFromItsLastSampleIntoItsFirst) {
  // A tone that ends mid-cycle, and filtered noise: both click as they are.
  AudioClip tone = Synth::Oscillator("tone", {.Frequency = 233.0f, .Seconds = 0.41f});
  AudioClip noise = Synth::Noise("noise", 0.5f, 11);
  Synth::Filter(noise, Synth::OnePole(Synth::OnePole::Kind::LowPass, 800.0f));
  for (const AudioClip& raw : {tone, noise}) {
    EXPECT_GT(SeamStep(raw), LargestStep(raw)) << raw.Name;
    const AudioClip loop = Synth::Seamless(raw, 0.05f);
    // The overlap costs its own length: 0.05 s at 48000 Hz is 2400 frames.
    EXPECT_EQ(loop.Frames(), raw.Frames() - 2400) << raw.Name;
    EXPECT_LE(SeamStep(loop), LargestStep(loop)) << raw.Name;
  }
  EXPECT_THROW(Synth::Seamless(tone, 0.3f), ArgumentError);
  EXPECT_THROW(Synth::Seamless(tone, -1.0f), ArgumentError);
}

TEST(SynthMusic, FourBarsAtOneTwentyInFourLastEightSeconds) {
  const Synth::Stem stem{.Tempo = 120.0f, .BeatsPerBar = 4, .Bars = 4, .Seed = 5};
  const AudioClip clip = Synth::MusicStem("music.test", stem);
  EXPECT_EQ(clip.Frames(), 8u * 48000u);
  EXPECT_EQ(clip.Seconds(), 8.0);
  // 2 bars of 3 beats at 60 / 90 s a beat last 4 s, and 4 * 44100 = 176400.
  EXPECT_EQ(Synth::StemFrames({.Tempo = 90.0f, .BeatsPerBar = 3, .Bars = 2, .SampleRate = 44100}),
            176400u);
  // Every note ends inside the stem, so the loop joins without a click.
  EXPECT_LE(SeamStep(clip), LargestStep(clip));
  // A silent stem would pass the seam check as 0 <= 0; this rules it out.
  EXPECT_GT(LargestStep(clip), 0.0f);
  float peak = 0.0f;
  for (float s : clip.Samples) peak = std::max(peak, std::fabs(s));
  EXPECT_LE(peak, 1.0f);
  EXPECT_THROW(Synth::MusicStem("bad", {.Tempo = 0.0f}), ArgumentError);
  EXPECT_THROW(Synth::MusicStem("bad", {.Bars = 0}), ArgumentError);
}

TEST(SynthMusic, SameRecipeAndSeedGiveTheSameSamplesOnEveryCompiler) {
  const Synth::Stem stem{.Tempo = 120.0f, .Seed = 7};
  const AudioClip a = Synth::MusicStem("a", stem);
  EXPECT_EQ(Fingerprint(a), Fingerprint(Synth::MusicStem("b", stem)));
  EXPECT_NE(Fingerprint(a), Fingerprint(Synth::MusicStem("c", {.Tempo = 120.0f, .Seed = 8})));
  // Pinned: the g++ and clang++ builds must both give these.
  EXPECT_EQ(Fingerprint(a), 8023047103571018273ull);
  EXPECT_EQ(Fingerprint(Synth::Seamless(Synth::Noise("n", 0.2f, 3), 0.02f)),
            12783959972775723278ull);
}

}  // namespace
