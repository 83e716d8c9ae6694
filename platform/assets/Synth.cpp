/*
 * Makes and shapes sound clips by arithmetic on float samples. The generators size a silent mono
 * clip first and then write or add into it, while most shaping functions change the caller's clip
 * in place. Samples are interleaved: channel c of frame n lies at n * channels + c. The random
 * generators draw from a seed the caller gives, so the order of draws is part of the result, and
 * adding or moving one changes the sound that follows.
 */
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
  // The negated test also refuses NaN, which a plain `seconds < 0` would let through. Zero passes
  // and gives a clip without samples.
  if (!(seconds >= 0.0f)) throw ArgumentError("A sound lasts 0 seconds or more.");
  // Rounds to the nearest frame: 0.0001 s at 48000 is 4.8, so 5 frames.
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
      // Rises from -1 at phase 0 to 1 at phase 0.5 and falls back; phases 0.25 and 0.75 both give
      // 0.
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
  const double length = frames > 0 ? static_cast<double>(frames) / rate : 1.0;
  for (std::size_t n = 0; n < frames; ++n) {
    // A glide from 200 to 400 Hz over 1 s has run 200 * 0.5 + 200 * 0.25 / 2 = 125 cycles at half
    // time. Multiplying the current frequency by t instead would make the pitch overshoot.
    const double t = static_cast<double>(n) / rate;
    // The phase is the integral of the frequency; whole cycles drop out.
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
  // Takes one draw for each sample, so a longer clip from the same seed starts with the same
  // samples.
  for (float& sample : clip.Samples) sample = amplitude * (2.0f * random.Value() - 1.0f);
  return clip;
}

namespace {

// An envelope's stages in whole frames at a rate.
struct Stages {
  double Attack;
  double Decay;
  double Release;
};

// Envelope::Level and Apply both take their stage bounds from here, so they agree on every sample.
// Negative times count as 0.
Stages StagesOf(const Envelope& envelope, int sampleRate) noexcept {
  const double rate = sampleRate;
  return {std::round(std::max(0.0f, envelope.Attack) * rate),
          std::round(std::max(0.0f, envelope.Decay) * rate),
          std::round(std::max(0.0f, envelope.Release) * rate)};
}

float LevelAt(const Envelope& envelope, const Stages& stages, std::size_t index,
              std::size_t frames) noexcept {
  const double n = static_cast<double>(index);
  double level;
  // A stage of 0 frames fails its test, so neither division can meet a zero divisor.
  if (n < stages.Attack)
    level = n / stages.Attack;
  else if (n < stages.Attack + stages.Decay)
    level = 1.0 + (envelope.Sustain - 1.0) * (n - stages.Attack) / stages.Decay;
  else
    level = envelope.Sustain;
  // The release scales the level reached so far, so in a short clip it may overlap the attack or
  // decay. With 100 frames and a release of 20, frame 80 keeps its full level, frame 90 half and
  // frame 99 a twentieth; 0 would fall on frame 100, just past the end.
  const double releaseStart = static_cast<double>(frames) - stages.Release;
  if (stages.Release > 0.0 && n >= releaseStart)
    level *= std::max(0.0, (frames - n) / stages.Release);
  return static_cast<float>(level);
}

}  // namespace

float Envelope::Level(std::size_t index, std::size_t frames, int sampleRate) const noexcept {
  return LevelAt(*this, StagesOf(*this, sampleRate), index, frames);
}

void Apply(AudioClip& clip, const Envelope& envelope) {
  const std::size_t frames = clip.Frames();
  const auto channels = static_cast<std::size_t>(clip.Channels);
  const Stages stages = StagesOf(envelope, clip.SampleRate);
  for (std::size_t n = 0; n < frames; ++n) {
    const float level = LevelAt(envelope, stages, n, frames);
    for (std::size_t c = 0; c < channels; ++c) clip.Samples[n * channels + c] *= level;
  }
}

// A cutoff of 0 gives a coefficient of 0: the low pass then stays at 0 and the high pass lets its
// input through unchanged. At 1000 Hz and a rate of 48000 the coefficient is about 0.123.
OnePole::OnePole(Kind kind, float cutoff, int sampleRate) noexcept
    : _kind(kind),
      _a(static_cast<float>(1.0 - std::exp(-2.0 * std::numbers::pi * std::max(0.0f, cutoff) /
                                           std::max(1, sampleRate)))) {}

// The state carries over between calls, so feed samples in order and use one filter for each
// stream.
float OnePole::Process(float x) noexcept {
  _y += _a * (x - _y);
  return _kind == Kind::LowPass ? _y : x - _y;
}

Biquad::Biquad(Kind kind, float cutoff, float q, int sampleRate) noexcept {
  // The upper bound, 23520 Hz at a rate of 48000, stays below half the rate, where sin(w) and with
  // it alpha would reach 0.
  const double w = 2.0 * std::numbers::pi *
                   std::clamp(static_cast<double>(cutoff), 1.0, 0.49 * std::max(1, sampleRate)) /
                   std::max(1, sampleRate);
  // The floor on q prevents a division by zero.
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
      // With these coefficients the gain at the cutoff is 1 whatever q is.
      b0 = alpha, b1 = 0.0, b2 = -alpha;
      break;
    case Kind::Notch:
      b0 = 1.0, b1 = -2.0 * cosw, b2 = 1.0;
      break;
  }
  // Dividing everything by a0 makes the leading feedback coefficient 1, so Process needs no
  // division.
  const double a0 = 1.0 + alpha;
  _b0 = static_cast<float>(b0 / a0);
  _b1 = static_cast<float>(b1 / a0);
  _b2 = static_cast<float>(b2 / a0);
  _a1 = static_cast<float>(-2.0 * cosw / a0);
  _a2 = static_cast<float>((1.0 - alpha) / a0);
}

float Biquad::Process(float x) noexcept {
  const float y = _b0 * x + _b1 * _x1 + _b2 * _x2 - _a1 * _y1 - _a2 * _y2;
  // The older slots are filled before the newer ones are overwritten; the other order would lose a
  // sample of history.
  _x2 = _x1;
  _x1 = x;
  _y2 = _y1;
  _y1 = y;
  return y;
}

// The filter comes by value, so the caller's object keeps its state. One history runs through the
// whole sample array, which suits a mono clip.
void Filter(AudioClip& clip, OnePole filter) {
  for (float& sample : clip.Samples) sample = filter.Process(sample);
}

void Filter(AudioClip& clip, Biquad filter) {
  for (float& sample : clip.Samples) sample = filter.Process(sample);
}

void Band(AudioClip& clip, float lowHz, float highHz) {
  // The two sections of a fourth-order Butterworth slope.
  constexpr float q1 = 0.54119610f;
  // At the cutoff a section's gain equals its q, and q1 * q2 is about 0.707, so the pair is 3 dB
  // down there.
  constexpr float q2 = 1.30656296f;
  const int rate = clip.SampleRate;
  if (lowHz > 0.0f)
    for (float q : {q1, q2}) Filter(clip, Biquad(Biquad::Kind::HighPass, lowHz, q, rate));
  if (highHz > 0.0f)
    for (float q : {q1, q2}) Filter(clip, Biquad(Biquad::Kind::LowPass, highHz, q, rate));
}

void Ring(AudioClip& clip, float timeConstantSeconds) {
  if (!(timeConstantSeconds > 0.0f)) throw ArgumentError("A ring lasts longer than 0 seconds.");
  // The factor from one frame to the next, so the loop multiplies instead of calling exp each
  // time. After timeConstantSeconds * SampleRate frames the level is 1/e, about 0.37.
  const double step = std::exp(-1.0 / (static_cast<double>(timeConstantSeconds) * clip.SampleRate));
  const auto channels = static_cast<std::size_t>(std::max(1, clip.Channels));
  double level = 1.0;
  for (std::size_t n = 0; n < clip.Frames(); ++n, level *= step)
    for (std::size_t c = 0; c < channels; ++c)
      clip.Samples[n * channels + c] *= static_cast<float>(level);
}

AudioClip Crackle(std::string name, float seconds, std::uint64_t seed, float perSecond,
                  float amplitude, int sampleRate) {
  AudioClip clip = Empty(std::move(name), FramesFor(seconds, sampleRate), sampleRate);
  if (!(perSecond > 0.0f)) return clip;
  Random random(seed);
  // In frames: 20 clicks a second at 48000 gives 2400.
  const double meanGap = sampleRate / static_cast<double>(perSecond);
  // The gaps between clicks are exponential, so the clicks fall at random
  // as rain does; each is 1.5 to 6 ms of noise falling away fast.
  auto gap = [&] {
    // The factor just below 1 keeps the logarithm's argument above 0 even for a draw of 1, which
    // limits a gap to about 13.8 times the mean.
    return static_cast<std::size_t>(-meanGap * std::log(1.0 - 0.999999 * random.Value()));
  };
  // The added 1 moves the position on even when the gap is 0. Gaps run from start to start, so
  // clicks can overlap, which is why their samples are added.
  for (std::size_t n = gap(); n < clip.Samples.size(); n += 1 + gap()) {
    const float level = amplitude * (0.25f + 0.75f * random.Value());
    const auto length = static_cast<std::size_t>((0.0015 + 0.0045 * random.Value()) * sampleRate);
    for (std::size_t i = 0; i < length && n + i < clip.Samples.size(); ++i) {
      // Falls from 1 to about 0.018 over the click, so its end is barely heard.
      const double fall = std::exp(-4.0 * static_cast<double>(i) / static_cast<double>(length));
      clip.Samples[n + i] += static_cast<float>(level * fall * (2.0 * random.Value() - 1.0));
    }
  }
  return clip;
}

void Mix(AudioClip& clip, const AudioClip& other, float gain, std::size_t at) {
  if (clip.SampleRate != other.SampleRate || clip.Channels != other.Channels)
    throw ArgumentError("Clips mix only at the same rate and channel count.");
  // The offset counts frames: 100 in a two-channel clip is sample 200. If it lies past the old
  // end, the space between is filled with silence.
  const std::size_t start = at * static_cast<std::size_t>(clip.Channels);
  if (clip.Samples.size() < start + other.Samples.size())
    clip.Samples.resize(start + other.Samples.size(), 0.0f);
  for (std::size_t i = 0; i < other.Samples.size(); ++i)
    clip.Samples[start + i] += gain * other.Samples[i];
}

void Scale(AudioClip& clip, float gain) noexcept {
  for (float& sample : clip.Samples) sample *= gain;
}

AudioClip Seamless(AudioClip clip, float crossfadeSeconds) {
  if (!(crossfadeSeconds >= 0.0f)) throw ArgumentError("A crossfade lasts 0 seconds or more.");
  const std::size_t frames = clip.Frames();
  const auto fade = static_cast<std::size_t>(
      std::llround(static_cast<double>(crossfadeSeconds) * clip.SampleRate));
  // This keeps the faded head and the tail that is cut off from overlapping, so the loop below
  // never reads a frame it has already changed.
  if (fade * 2 > frames) throw ArgumentError("A crossfade is at most half the clip.");
  if (fade == 0) return clip;
  const std::size_t length = frames - fade;
  const auto channels = static_cast<std::size_t>(clip.Channels);
  // Head sample i meets the sample that followed the kept body (length + i),
  // so the step from the last kept sample back to the first is one the
  // source already had.
  for (std::size_t i = 0; i < fade; ++i) {
    // With 1000 frames and a fade of 100, frame 0 becomes source frame 900, which followed the
    // last kept frame 899. Frame 50 is half itself and half frame 950, and from frame 100 on the
    // clip is untouched.
    const float in = static_cast<float>(static_cast<double>(i) / static_cast<double>(fade));
    for (std::size_t c = 0; c < channels; ++c) {
      float& head = clip.Samples[i * channels + c];
      head = head * in + clip.Samples[(length + i) * channels + c] * (1.0f - in);
    }
  }
  clip.Samples.resize(length * channels);
  return clip;
}

std::size_t StemFrames(const Stem& stem) {
  // The first test refuses NaN, zero and negative tempos; the second refuses infinity, which would
  // give a length of 0.
  if (!(stem.Tempo > 0.0f) || !std::isfinite(stem.Tempo))
    throw ArgumentError("A tempo is above 0 beats a minute.");
  if (stem.BeatsPerBar < 1 || stem.Bars < 1)
    throw ArgumentError("A stem has at least one bar of one beat.");
  if (stem.SampleRate < 1) throw ArgumentError("A sample rate is at least 1.");
  // Four bars of four beats at 120 last 16 * 60 / 120 = 8 s, or 384000 frames at 48000.
  const double seconds = static_cast<double>(stem.Bars) * stem.BeatsPerBar * 60.0 / stem.Tempo;
  return static_cast<std::size_t>(std::llround(seconds * stem.SampleRate));
}

AudioClip MusicStem(std::string name, const Stem& stem) {
  const std::size_t frames = StemFrames(stem);
  AudioClip clip = Empty(std::move(name), frames, stem.SampleRate);
  const double rate = stem.SampleRate;
  const double beat = 60.0 / stem.Tempo;
  const int beats = stem.Bars * stem.BeatsPerBar;
  // A minor pentatonic in semitones above the root.
  constexpr int scale[] = {0, 3, 5, 7, 10, 12, 15};
  // Bass and melody share this generator, so changing the draws of one changes the other too.
  Random random(stem.Seed);
  // Adds a plucked note of `seconds` from `start`: a decaying sine with a
  // touch of its octave, faded out before it ends.
  auto note = [&](double start, double seconds, double hz, double level) {
    // Each note is rounded from its own start time, so rounding errors do not add up from beat to
    // beat.
    const auto first = static_cast<std::size_t>(std::llround(start * rate));
    const auto count = static_cast<std::size_t>(std::llround(seconds * rate));
    const std::size_t fadeOut = std::max<std::size_t>(1, count / 8);
    for (std::size_t n = 0; n < count && first + n < frames; ++n) {
      const double t = static_cast<double>(n) / rate;
      const double phase = hz * t - std::floor(hz * t);
      const double octave = 2.0 * hz * t - std::floor(2.0 * hz * t);
      // The decay has only reached about 0.05 at the note's end, so the fade below is needed to
      // avoid a click.
      double env = std::exp(-3.0 * t / seconds);
      // Ramps up from 0 over the first 48 samples, 1 ms at 48000, so the note starts without a
      // click.
      if (n < 48) env *= static_cast<double>(n) / 48.0;
      if (count - n < fadeOut) env *= static_cast<double>(count - n) / static_cast<double>(fadeOut);
      const double wave = std::sin(2.0 * std::numbers::pi * phase) +
                          0.3 * std::sin(2.0 * std::numbers::pi * octave);
      clip.Samples[first + n] += static_cast<float>(level * env * wave);
    }
  };
  // Twelve semitones double the frequency: a root of 110 gives 220.
  auto pitch = [&](int semitones) { return stem.Root * std::pow(2.0, semitones / 12.0); };
  for (int b = 0; b < beats; ++b) {
    // Bass on every beat, the key note on each bar's first.
    const int bass = b % stem.BeatsPerBar == 0 ? 0 : scale[random.Range(0, 4)];
    // Lasting 0.95 of a beat, a bass note ends before the next one starts, and the last ends
    // before the stem does.
    note(b * beat, beat * 0.95, pitch(bass), 0.5);
    // The melody on half beats, with rests.
    for (int half = 0; half < 2; ++half) {
      // A rest skips the pitch draw as well, so this threshold shapes the whole sequence that
      // follows.
      if (random.Value() < 0.35f) continue;
      note((b + 0.5 * half) * beat, beat * 0.45, pitch(12 + scale[random.Range(0, 7)]), 0.3);
    }
  }
  // One bass and one melody note together peak at no more than (0.5 + 0.3) * 1.3 = 1.04, so
  // dividing by 1.6 keeps the stem within about 0.65 of Amplitude.
  Scale(clip, stem.Amplitude / 1.6f);
  return clip;
}

}  // namespace platform::Synth
