// Mixing 32 resampled stereo voices into 10 ms blocks at 48 kHz, as the
// device thread does. The figure to read is the time per block; over the
// block's 10 ms it is the share of one core the mixer takes.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/assets/Synth.h"
#include "platform/audio/Audio.h"

namespace {

using namespace platform;

void MixThirtyTwoResampledStereoVoices(benchmark::State& state) {
  Audio::Reset(48000, true);
  const AudioGroup sfx = Audio::AddGroup("Sfx");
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
    v.SetGroup(sfx);
    v.SetVolume(0.5f);
    // Pitches from 0.6 to about 1.9, none of them 1.
    v.SetPitch(0.6f + 0.041f * static_cast<float>(i));
    v.SetPan(-1.0f + 2.0f * static_cast<float>(i) / 31.0f);
    v.Play();
  }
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

}  // namespace
