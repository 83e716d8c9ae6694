#include "platform/assets/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "platform/core/Errors.h"
#include "platform/core/Random.h"

namespace platform::Synth {

namespace {

std::size_t FramesFor(float seconds, int sampleRate) {
  if (sampleRate < 1) throw ArgumentError("A sample rate is at least 1.");
  if (!(seconds >= 0.0f)) throw ArgumentError("A sound lasts 0 seconds or more.");
  return static_cast<std::size_t>(std::llround(static_cast<double>(seconds) * sampleRate));
}

AudioClip Empty(std::string name, std::size_t frames, int sampleRate) {
  AudioClip clip;
  clip.Name = std::move(name);
  clip.SampleRate = sampleRate;
  clip.Channels = 1;
  clip.Samples.assign(frames, 0.0f);
  return clip;
}

// One cycle of the wave at phase 0..1.
double WaveAt(Wave shape, double phase) {
  switch (shape) {
    case Wave::Sine:
      return std::sin(2.0 * std::numbers::pi * phase);
    case Wave::Square:
      return phase < 0.5 ? 1.0 : -1.0;
    case Wave::Saw:
      return 2.0 * phase - 1.0;
    case Wave::Triangle:
      return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
  }
  return 0.0;
}

}  // namespace

AudioClip Oscillator(std::string name, const Tone& tone) {
  const std::size_t frames = FramesFor(tone.Seconds, tone.SampleRate);
  AudioClip clip = Empty(std::move(name), frames, tone.SampleRate);
  const double rate = tone.SampleRate;
  const double start = tone.Frequency;
  const double end = tone.EndFrequency > 0.0f ? tone.EndFrequency : start;
  for (std::size_t n = 0; n < frames; ++n) {
    const double t = static_cast<double>(n) / rate;
    // The phase is the integral of the frequency; whole cycles drop out.
    const double length = frames > 0 ? static_cast<double>(frames) / rate : 1.0;
    double cycles = start * t + (end - start) * t * t / (2.0 * length);
    cycles -= std::floor(cycles);
    clip.Samples[n] = static_cast<float>(tone.Amplitude * WaveAt(tone.Shape, cycles));
  }
  return clip;
}

AudioClip Noise(std::string name, float seconds, std::uint64_t seed, float amplitude,
                int sampleRate) {
  AudioClip clip = Empty(std::move(name), FramesFor(seconds, sampleRate), sampleRate);
  Random random(seed);
  for (float& sample : clip.Samples) sample = amplitude * (2.0f * random.Value() - 1.0f);
  return clip;
}

float Envelope::Level(std::size_t index, std::size_t frames, int sampleRate) const noexcept {
  const double rate = sampleRate;
  const double attack = std::round(std::max(0.0f, Attack) * rate);
  const double decay = std::round(std::max(0.0f, Decay) * rate);
  const double release = std::round(std::max(0.0f, Release) * rate);
  const double n = static_cast<double>(index);
  double level;
  if (n < attack)
    level = n / attack;
  else if (n < attack + decay)
    level = 1.0 + (Sustain - 1.0) * (n - attack) / decay;
  else
    level = Sustain;
  const double releaseStart = static_cast<double>(frames) - release;
  if (release > 0.0 && n >= releaseStart) level *= std::max(0.0, (frames - n) / release);
  return static_cast<float>(level);
}

void Apply(AudioClip& clip, const Envelope& envelope) {
  const std::size_t frames = clip.Frames();
  const auto channels = static_cast<std::size_t>(clip.Channels);
  for (std::size_t n = 0; n < frames; ++n) {
    const float level = envelope.Level(n, frames, clip.SampleRate);
    for (std::size_t c = 0; c < channels; ++c) clip.Samples[n * channels + c] *= level;
  }
}

OnePole::OnePole(Kind kind, float cutoff, int sampleRate) noexcept
    : _kind(kind),
      _a(static_cast<float>(1.0 - std::exp(-2.0 * std::numbers::pi * std::max(0.0f, cutoff) /
                                           std::max(1, sampleRate)))) {}

float OnePole::Process(float x) noexcept {
  _y += _a * (x - _y);
  return _kind == Kind::LowPass ? _y : x - _y;
}

Biquad::Biquad(Kind kind, float cutoff, float q, int sampleRate) noexcept {
  const double w = 2.0 * std::numbers::pi *
                   std::clamp(static_cast<double>(cutoff), 1.0, 0.49 * std::max(1, sampleRate)) /
                   std::max(1, sampleRate);
  const double alpha = std::sin(w) / (2.0 * std::max(1e-3, static_cast<double>(q)));
  const double cosw = std::cos(w);
  double b0 = 0, b1 = 0, b2 = 0;
  switch (kind) {
    case Kind::LowPass:
      b0 = (1.0 - cosw) / 2.0, b1 = 1.0 - cosw, b2 = (1.0 - cosw) / 2.0;
      break;
    case Kind::HighPass:
      b0 = (1.0 + cosw) / 2.0, b1 = -(1.0 + cosw), b2 = (1.0 + cosw) / 2.0;
      break;
    case Kind::BandPass:
      b0 = alpha, b1 = 0.0, b2 = -alpha;
      break;
    case Kind::Notch:
      b0 = 1.0, b1 = -2.0 * cosw, b2 = 1.0;
      break;
  }
  const double a0 = 1.0 + alpha;
  _b0 = static_cast<float>(b0 / a0);
  _b1 = static_cast<float>(b1 / a0);
  _b2 = static_cast<float>(b2 / a0);
  _a1 = static_cast<float>(-2.0 * cosw / a0);
  _a2 = static_cast<float>((1.0 - alpha) / a0);
}

float Biquad::Process(float x) noexcept {
  const float y = _b0 * x + _b1 * _x1 + _b2 * _x2 - _a1 * _y1 - _a2 * _y2;
  _x2 = _x1;
  _x1 = x;
  _y2 = _y1;
  _y1 = y;
  return y;
}

void Filter(AudioClip& clip, OnePole filter) {
  for (float& sample : clip.Samples) sample = filter.Process(sample);
}

void Filter(AudioClip& clip, Biquad filter) {
  for (float& sample : clip.Samples) sample = filter.Process(sample);
}

void Mix(AudioClip& clip, const AudioClip& other, float gain, std::size_t at) {
  if (clip.SampleRate != other.SampleRate || clip.Channels != other.Channels)
    throw ArgumentError("Clips mix only at the same rate and channel count.");
  const std::size_t start = at * static_cast<std::size_t>(clip.Channels);
  if (clip.Samples.size() < start + other.Samples.size())
    clip.Samples.resize(start + other.Samples.size(), 0.0f);
  for (std::size_t i = 0; i < other.Samples.size(); ++i)
    clip.Samples[start + i] += gain * other.Samples[i];
}

void Scale(AudioClip& clip, float gain) noexcept {
  for (float& sample : clip.Samples) sample *= gain;
}

}  // namespace platform::Synth
