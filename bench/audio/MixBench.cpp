// Mixing 32 resampled stereo voices into 10 ms blocks at 48 kHz, as the
// device thread does. The figure to read is the time per block; over the
// block's 10 ms it is the share of one core the mixer takes. Then a second
// of sound summed past full scale, with the master's limiter off and on:
// the time per second of sound, and what the limiter adds to it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/assets/Synth.h"
#include "platform/audio/Audio.h"

namespace {

using namespace platform;

std::vector<AudioVoice> ThirtyTwoVoices(AudioGroup group) {
  std::vector<AudioVoice> voices(32);
  for (int i = 0; i < 32; ++i) {
    AudioClip mono = Synth::Noise("n", 2.0f, static_cast<std::uint64_t>(i + 1), 0.3f);
    auto stereo = std::make_shared<AudioClip>();
    stereo->Name = "stereo";
    stereo->Channels = 2;
    for (float s : mono.Samples) {
      stereo->Samples.push_back(s);
      stereo->Samples.push_back(-s);
    }
    AudioVoice& v = voices[static_cast<std::size_t>(i)];
    v.SetClip(stereo);
    v.SetLoop(true);
    v.SetGroup(group);
    v.SetVolume(0.5f);
    // Pitches from 0.6 to about 1.9, none of them 1.
    v.SetPitch(0.6f + 0.041f * static_cast<float>(i));
    v.SetPan(-1.0f + 2.0f * static_cast<float>(i) / 31.0f);
    v.Play();
  }
  return voices;
}

void MixThirtyTwoResampledStereoVoices(benchmark::State& state) {
  Audio::Reset(48000, true);
  std::vector<AudioVoice> voices = ThirtyTwoVoices(Audio::AddGroup("Sfx"));
  std::vector<float> block(2 * 480);
  for (auto _ : state) {
    Audio::Render(block, 2);
    benchmark::DoNotOptimize(block.data());
    benchmark::ClobberMemory();
  }
  state.counters["core_share"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 0.010,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  voices.clear();
  Audio::Reset();
}
BENCHMARK(MixThirtyTwoResampledStereoVoices)->Unit(benchmark::kMicrosecond);

// One second of sound a run, in 100 blocks of 10 ms, with the master's
// limiter off (argument 0) or on (1): the 32 voices, whose sum reaches past
// 2, and four voices at their own pitch hard left, whose sum reaches about
// 2.6, where the mix costs least and the limiter's share shows.
void RenderASecondPastFullScale(benchmark::State& state, bool resampled) {
  Audio::Reset(48000, true);
  Audio::SetLimiter(state.range(0) != 0);
  std::vector<AudioVoice> voices;
  if (resampled) {
    voices = ThirtyTwoVoices(Audio::AddGroup("Sfx"));
  } else {
    voices.resize(4);
    for (std::size_t i = 0; i < voices.size(); ++i) {
      voices[i].SetClip(std::make_shared<AudioClip>(Synth::Oscillator(
          "sine",
          {.Frequency = 220.0f * static_cast<float>(i + 1), .Seconds = 2.0f, .Amplitude = 0.65f})));
      voices[i].SetLoop(true);
      voices[i].SetPan(-1.0f);
      voices[i].Play();
    }
  }
  std::vector<float> block(2 * 480);
  float peak = 0.0f;
  for (auto _ : state) {
    for (int b = 0; b < 100; ++b) {
      Audio::Render(block, 2);
      benchmark::DoNotOptimize(block.data());
      benchmark::ClobberMemory();
    }
    peak = std::max(peak, Audio::TakeMeter().PeakIn);
  }
  state.counters["core_share"] =
      benchmark::Counter(static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["peak_in"] = peak;
  voices.clear();
  Audio::Reset();
}
BENCHMARK_CAPTURE(RenderASecondPastFullScale, thirty_two_resampled, true)
    ->ArgName("limiter")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RenderASecondPastFullScale, four_at_their_pitch, false)
    ->ArgName("limiter")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
