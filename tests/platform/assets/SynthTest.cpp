// Oscillators, noise, envelopes and filters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/assets/Synth.h"
#include "platform/core/Errors.h"

namespace {

using namespace platform;

// Measures generated sound and compares it with figures worked out from frequency, sample rate and
// filter formulas. ZeroCrossings and Peak recover a tone's frequency and amplitude from its
// samples. The filter tests send sines through a filter, skip the start while it settles and turn
// the mean power of the rest into a level. A square wave too slow to change sign within its clip
// serves as a constant signal, which lays bare the shape of an envelope or a ring.
int ZeroCrossings(const std::vector<float>& samples) {
  int crossings = 0;
  // Zero counts as positive, so -0.5, 0.0, 0.5 has one crossing and 0.5, 0.0, 0.5 has none.
  for (std::size_t i = 1; i < samples.size(); ++i)
    if ((samples[i - 1] < 0.0f) != (samples[i] < 0.0f)) ++crossings;
  return crossings;
}

float Peak(const std::vector<float>& samples) {
  float peak = 0.0f;
  for (float s : samples) peak = std::max(peak, std::abs(s));
  return peak;
}

TEST(Synth, ATenthOfASecondOfA440HzSine) {
  const AudioClip clip = Synth::Oscillator(
      "A", {.Shape = Synth::Wave::Sine, .Frequency = 440.0f, .Seconds = 0.1f, .Amplitude = 0.8f});
  EXPECT_EQ(clip.SampleRate, 48000);
  EXPECT_EQ(clip.Samples.size(), 4800u);
  EXPECT_NEAR(Peak(clip.Samples), 0.8f, 1e-6f);
  // 440 Hz for 0.1 s is 44 cycles with two crossings each; the one at the very start or end may
  // fall outside the samples.
  EXPECT_NEAR(ZeroCrossings(clip.Samples), 88, 1);
  EXPECT_DOUBLE_EQ(clip.Seconds(), 0.1);
}

TEST(Synth, EveryWaveSpansItsAmplitudeAtItsFrequency) {
  for (Synth::Wave wave :
       {Synth::Wave::Sine, Synth::Wave::Square, Synth::Wave::Saw, Synth::Wave::Triangle}) {
    SCOPED_TRACE(static_cast<int>(wave));
    const AudioClip clip = Synth::Oscillator(
        "w", {.Shape = wave, .Frequency = 100.0f, .Seconds = 0.5f, .Amplitude = 0.5f});
    EXPECT_NEAR(Peak(clip.Samples), 0.5f, 1e-3f);
    // 100 Hz for 0.5 s is 50 cycles, so 100 crossings whatever the shape.
    EXPECT_NEAR(ZeroCrossings(clip.Samples), 100, 2);
  }
  const AudioClip glide =
      Synth::Oscillator("glide", {.Frequency = 100.0f, .EndFrequency = 300.0f, .Seconds = 1.0f});
  EXPECT_NEAR(ZeroCrossings(glide.Samples), 400, 2);  // 200 cycles on average
  EXPECT_THROW(Synth::Oscillator("bad", {.Seconds = -1.0f}), ArgumentError);
}

TEST(Synth, SeededNoiseRepeatsAndSeedsDiffer) {
  const AudioClip a = Synth::Noise("n", 0.05f, 7);
  EXPECT_EQ(a.Samples, Synth::Noise("n", 0.05f, 7).Samples);
  EXPECT_NE(a.Samples, Synth::Noise("n", 0.05f, 8).Samples);
  EXPECT_EQ(a.Samples.size(), 2400u);
  EXPECT_LE(Peak(a.Samples), 1.0f);
  EXPECT_GT(Peak(a.Samples), 0.9f);
}

TEST(Synth, AnEnvelopeWithA10msAttackPeaksAtSample480) {
  // The first half cycle of a 1 Hz square lasts 0.5 s, so this 0.1 s clip is a constant 1 and
  // after Apply its samples are the envelope itself.
  AudioClip clip = Synth::Oscillator(
      "dc", {.Shape = Synth::Wave::Square, .Frequency = 1.0f, .Seconds = 0.1f, .Amplitude = 1.0f});
  const Synth::Envelope envelope{
      .Attack = 0.01f, .Decay = 0.02f, .Sustain = 0.5f, .Release = 0.03f};
  Synth::Apply(clip, envelope);
  const auto peak = std::max_element(clip.Samples.begin(), clip.Samples.end());
  // max_element returns the first of equal maxima, so this also shows that nothing before sample
  // 480 (0.01 s * 48000) reaches full level.
  EXPECT_EQ(peak - clip.Samples.begin(), 480);
  EXPECT_FLOAT_EQ(*peak, 1.0f);
  EXPECT_FLOAT_EQ(clip.Samples[0], 0.0f);
  EXPECT_FLOAT_EQ(clip.Samples[240], 0.5f);
  EXPECT_FLOAT_EQ(clip.Samples[480 + 960], 0.5f);    // decayed to the sustain
  EXPECT_FLOAT_EQ(clip.Samples[2500], 0.5f);         // held
  // The release takes 0.03 s * 48000 = 1440 samples and ends with the clip, so 720 before the end
  // the level has gone from 0.5 to 0.25.
  EXPECT_FLOAT_EQ(clip.Samples[4800 - 720], 0.25f);  // half way through the release
  // The last sample lies one step before the release reaches zero, about 0.5 / 1440 = 0.00035,
  // hence a tolerance.
  EXPECT_NEAR(clip.Samples.back(), 0.0f, 1e-3f);
}

TEST(Synth, FiltersPassAndStopWhatTheyShould) {
  // The clip is taken by value, so filtering it leaves the shared low and high tones untouched for
  // the next call.
  auto level = [](AudioClip clip, auto filter) {
    Synth::Filter(clip, filter);
    // The amplitude from the power past the settling time (whole half cycles
    // of every tone here), since a few samples a cycle can miss the peak.
    double power = 0.0;
    for (std::size_t i = 2400; i < clip.Samples.size(); ++i)
      power += clip.Samples[i] * clip.Samples[i];
    // A sine of amplitude A has a mean power of A * A / 2, so the root of twice the mean gives A
    // back. The clip must be longer than the 2400 samples skipped.
    return static_cast<float>(
        std::sqrt(2.0 * power / static_cast<double>(clip.Samples.size() - 2400)));
  };
  const AudioClip low = Synth::Oscillator("low", {.Frequency = 50.0f, .Seconds = 0.5f});
  const AudioClip high = Synth::Oscillator("high", {.Frequency = 8000.0f, .Seconds = 0.5f});
  using Bq = Synth::Biquad;
  EXPECT_NEAR(level(low, Bq(Bq::Kind::LowPass, 1000.0f)), 1.0f, 0.01f);
  // A second-order low pass three octaves below the tone leaves roughly (1000 / 8000)^2 = 0.016 of
  // it.
  EXPECT_LT(level(high, Bq(Bq::Kind::LowPass, 1000.0f)), 0.03f);
  EXPECT_LT(level(low, Bq(Bq::Kind::HighPass, 1000.0f)), 0.01f);
  EXPECT_NEAR(level(high, Bq(Bq::Kind::HighPass, 1000.0f)), 1.0f, 0.02f);
  EXPECT_LT(level(Synth::Oscillator("n", {.Frequency = 1000.0f, .Seconds = 0.5f}),
                  Bq(Bq::Kind::Notch, 1000.0f, 2.0f)),
            0.02f);
  EXPECT_NEAR(level(Synth::Oscillator("b", {.Frequency = 1000.0f, .Seconds = 0.5f}),
                    Bq(Bq::Kind::BandPass, 1000.0f, 2.0f)),
              1.0f, 0.02f);
  using Op = Synth::OnePole;
  EXPECT_NEAR(level(low, Op(Op::Kind::LowPass, 2000.0f)), 1.0f, 0.01f);
  EXPECT_LT(level(high, Op(Op::Kind::LowPass, 100.0f)), 0.02f);
  // A first-order high pass takes a little even a decade above its corner: 1 / sqrt(1 + (5 /
  // 50)^2) = 0.995.
  EXPECT_LT(level(low, Op(Op::Kind::HighPass, 5.0f)), 1.0f);
  EXPECT_GT(level(high, Op(Op::Kind::HighPass, 100.0f)), 0.95f);
}

// A fourth-order band: -3 dB at its edges, 24 dB an octave outside them,
// and steeper still toward 24 kHz, where the digital low pass has its zero:
// 1 / (1 + (tan(pi f / rate) / tan(pi edge / rate))^8) in power.
TEST(Synth, ABandKeepsItsMiddleAndFallsTwentyFourDecibelsAnOctaveOutside) {
  auto db = [](float hz, float lowHz, float highHz) {
    AudioClip clip = Synth::Oscillator("t", {.Frequency = hz, .Seconds = 0.5f});
    Synth::Band(clip, lowHz, highHz);
    double power = 0.0;
    for (std::size_t i = 12000; i < clip.Samples.size(); ++i)
      power += clip.Samples[i] * clip.Samples[i];
    // Twice the mean power of a sine of amplitude 1 is 1, which is 0 dB, so the result is the
    // band's gain at that frequency.
    return 10.0 * std::log10(2.0 * power / static_cast<double>(clip.Samples.size() - 12000));
  };
  // The row for 8000 Hz, worked through: tan(30 deg) / tan(15 deg) = 2.155, its eighth power is
  // about 465, and 10 * log10(1 / 466) = -26.7 dB.
  const struct {
    // A Low or High of zero leaves out that side of the band.
    float Hz, Low, High;
    double Db, Within;
  } cases[] = {
      {1000.0f, 200.0f, 4000.0f, 0.0, 0.1},    // the middle passes
      {4000.0f, 200.0f, 4000.0f, -3.01, 0.1},  // an edge
      {200.0f, 200.0f, 4000.0f, -3.01, 0.1},
      {8000.0f, 200.0f, 4000.0f, -26.7, 0.3},   // an octave above
      {16000.0f, 200.0f, 4000.0f, -64.8, 0.5},  // two octaves
      {100.0f, 200.0f, 4000.0f, -24.1, 0.3},    // an octave below
      {18000.0f, 0.0f, 4000.0f, -76.4, 1.0},    // a low pass alone
      {30.0f, 200.0f, 0.0f, -65.9, 1.0},        // a high pass alone
      {15000.0f, 200.0f, 0.0f, 0.0, 0.1},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(db(c.Hz, c.Low, c.High), c.Db, c.Within)
        << c.Hz << " Hz through " << c.Low << "-" << c.High;
}

TEST(Synth, ARingFallsToAThirdOverItsTimeConstant) {
  AudioClip clip = Synth::Oscillator(
      "dc", {.Shape = Synth::Wave::Square, .Frequency = 1.0f, .Seconds = 0.4f, .Amplitude = 1.0f});
  Synth::Ring(clip, 0.1f);
  EXPECT_FLOAT_EQ(clip.Samples[0], 1.0f);
  // The time constant of 0.1 s is 4800 samples, so the constant 1 has fallen to 1 / e = 0.368 here
  // and to its square at 9600.
  EXPECT_NEAR(clip.Samples[4800], std::exp(-1.0f), 1e-4f);
  EXPECT_NEAR(clip.Samples[9600], std::exp(-2.0f), 1e-4f);
  EXPECT_THROW(Synth::Ring(clip, 0.0f), ArgumentError);
}

TEST(Synth, CrackleIsSparseSeededAndWithinItsLevel) {
  const AudioClip a = Synth::Crackle("c", 2.0f, 5, 40.0f, 0.8f);
  EXPECT_EQ(a.Samples, Synth::Crackle("c", 2.0f, 5, 40.0f, 0.8f).Samples);
  EXPECT_NE(a.Samples, Synth::Crackle("c", 2.0f, 6, 40.0f, 0.8f).Samples);
  EXPECT_EQ(a.Samples.size(), 96000u);
  // Clicks: runs of sound between silences, about 80 in two seconds.
  int clicks = 0;
  std::size_t silent = 0;
  for (float s : a.Samples) {
    // A click counts only after more than 48 zero samples (1 ms), so a stray zero inside one does
    // not split it. Clicks closer together than that count as one.
    if (s != 0.0f && silent > 48) ++clicks;
    silent = s == 0.0f ? silent + 1 : 0;
  }
  EXPECT_GT(clicks, 50);
  EXPECT_LT(clicks, 110);
  EXPECT_LE(Peak(a.Samples), 1.6f);  // two clicks can overlap
  EXPECT_GT(Peak(a.Samples), 0.2f);
  // A rate of zero clicks a second is a valid request for silence, not an error.
  const AudioClip none = Synth::Crackle("c", 0.5f, 5, 0.0f);
  EXPECT_EQ(Peak(none.Samples), 0.0f);
}

TEST(Synth, MixGrowsTheClipAndRefusesOtherRates) {
  AudioClip base = Synth::Oscillator("a", {.Seconds = 0.01f});
  const AudioClip tail = Synth::Noise("b", 0.01f, 1, 0.5f);
  Synth::Mix(base, tail, 2.0f, 240);
  // The tail starts at sample 240 and is 480 long, so the 480 samples of the base grow to 720.
  EXPECT_EQ(base.Samples.size(), 720u);
  // Sample 700 lies past the base's own end, so it holds the tail alone: 700 - 240 = 460, at twice
  // the level.
  EXPECT_FLOAT_EQ(base.Samples[700], 2.0f * tail.Samples[460]);
  AudioClip other = Synth::Noise("c", 0.01f, 1, 1.0f, 44100);
  EXPECT_THROW(Synth::Mix(base, other), ArgumentError);
}

}  // namespace
