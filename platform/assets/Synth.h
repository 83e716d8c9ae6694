#pragma once
// The synthesiser of stand-in sounds: oscillators, seeded noise, ADSR
// envelopes and filters over mono float PCM clips (48 kHz unless given).
// Everything is a plain function of its arguments, so a clip is the same on
// every run. The audio module plays these clips.
#include <cstdint>
#include <string>

#include "platform/audio/AudioClip.h"

namespace platform::Synth {

enum class Wave : std::int32_t { Sine = 0, Square = 1, Saw = 2, Triangle = 3 };

struct Tone {
  Wave Shape = Wave::Sine;
  float Frequency = 440.0f;
  // When above 0, the frequency glides linearly to this by the end.
  float EndFrequency = 0.0f;
  float Seconds = 1.0f;
  float Amplitude = 1.0f;
  int SampleRate = AudioClip::DefaultRate;
};

// round(Seconds * SampleRate) samples, starting at phase 0 (a sine starts at
// 0 going up; square, saw and triangle at their start of cycle).
AudioClip Oscillator(std::string name, const Tone& tone);
// Uniform white noise in -amplitude..amplitude from a seeded generator.
AudioClip Noise(std::string name, float seconds, std::uint64_t seed, float amplitude = 1.0f,
                int sampleRate = AudioClip::DefaultRate);

// Times in seconds. The level rises linearly from 0 to 1 over the attack
// (reaching 1 at sample round(Attack * rate)), falls to Sustain over the
// decay, holds, and falls to 0 over the release, which ends with the clip.
struct Envelope {
  float Attack = 0.0f;
  float Decay = 0.0f;
  float Sustain = 1.0f;
  float Release = 0.0f;

  // The level at sample `index` of a clip `frames` long.
  float Level(std::size_t index, std::size_t frames, int sampleRate) const noexcept;
};
void Apply(AudioClip& clip, const Envelope& envelope);

// y += a (x - y): a gentle low pass, and its high-pass complement.
class OnePole {
 public:
  enum class Kind : std::int32_t { LowPass = 0, HighPass = 1 };
  OnePole(Kind kind, float cutoff, int sampleRate = AudioClip::DefaultRate) noexcept;
  float Process(float x) noexcept;

 private:
  Kind _kind;
  float _a;
  float _y = 0.0f;
};

// A second-order section (the usual cookbook coefficients), direct form I.
class Biquad {
 public:
  enum class Kind : std::int32_t { LowPass = 0, HighPass = 1, BandPass = 2, Notch = 3 };
  Biquad(Kind kind, float cutoff, float q = 0.70710678f,
         int sampleRate = AudioClip::DefaultRate) noexcept;
  float Process(float x) noexcept;

 private:
  float _b0, _b1, _b2, _a1, _a2;
  float _x1 = 0.0f, _x2 = 0.0f, _y1 = 0.0f, _y2 = 0.0f;
};

void Filter(AudioClip& clip, OnePole filter);
void Filter(AudioClip& clip, Biquad filter);
// Keeps the band from `lowHz` to `highHz`: fourth-order Butterworth slopes
// (two sections each side), so a sound falls 24 dB an octave outside it and
// a noise's top octave is gone. 0 (or less) leaves that side open.
void Band(AudioClip& clip, float lowHz, float highHz);

// Multiplies the clip by exp(-t / timeConstantSeconds) from its start: the
// ring of a struck thing, which a linear decay makes sound cut off.
void Ring(AudioClip& clip, float timeConstantSeconds);

// Sparse clicks at seeded random moments, `perSecond` of them on average,
// each a burst of noise a few milliseconds long at a random level up to
// `amplitude`: the crackle of a fire, a spark's snap. Filter it to colour it.
AudioClip Crackle(std::string name, float seconds, std::uint64_t seed, float perSecond,
                  float amplitude = 1.0f, int sampleRate = AudioClip::DefaultRate);

// Adds `other` times `gain` into `clip` from sample `at`, growing the clip to
// fit; ArgumentError when the rates or channel counts differ.
void Mix(AudioClip& clip, const AudioClip& other, float gain = 1.0f, std::size_t at = 0);
void Scale(AudioClip& clip, float gain) noexcept;

// A loop that joins without a click: the last `crossfadeSeconds` are faded
// into the start, and the clip shortened by as much, so its last sample runs
// into its first as two neighbours of the source did. ArgumentError when
// the crossfade is negative or longer than half the clip.
AudioClip Seamless(AudioClip clip, float crossfadeSeconds);

// A music stem: a seeded bass line and melody of plucked notes over whole
// bars, exactly bars x beats x 60 / tempo seconds long in frames, every note
// ending inside the stem so it loops without a click. Pass the mixer's rate.
struct Stem {
  float Tempo = 120.0f;  // beats a minute
  int BeatsPerBar = 4;
  int Bars = 4;
  float Root = 110.0f;  // hertz of the bass line's key note
  std::uint64_t Seed = 1;
  float Amplitude = 0.5f;
  int SampleRate = AudioClip::DefaultRate;
};
// ArgumentError for a tempo not above 0, or beats or bars below 1.
AudioClip MusicStem(std::string name, const Stem& stem);
// The stem's length in frames: round(bars x beats x 60 / tempo x rate).
std::size_t StemFrames(const Stem& stem);

}  // namespace platform::Synth
