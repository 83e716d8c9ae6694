#pragma once
// The mixer: voices over clips, a tree of groups with levels driven by named
// parameters in decibels, and the audio clock. The game calls everything
// here on the main thread; a device renders the mix on its own thread
// (Render) from commands passed through a fixed ring, so no lock is held
// while it mixes and nothing is allocated there. Devices without a thread
// (the null device, offline rendering) call Advance on the main thread.
//
// Pan law. A mono clip is panned at constant power:
//   left = cos((pan + 1) * pi / 4), right = sin((pan + 1) * pi / 4),
// so pan 0 gives both sides sqrt(1/2) (-3 dB) and pan -1 / +1 silence the
// other side exactly. A stereo clip is balanced: left *= min(1, 1 - pan),
// right *= min(1, 1 + pan). The voice's volume and its group's level
// multiply both.
//
// Pitch is a resampling ratio: a windowed-sinc interpolator whose cut-off
// follows the ratio up to 4, so a one-shot pitched an octave up does not
// alias; above 4 the cut-off stays at a quarter band.
//
// The master bus. Voices stacking in a crowded fight sum past full scale,
// which a device plays as harsh clipping, so the sum of the first two
// channels passes a limiter before it leaves Render. Both sides share one
// gain: while a frame's larger side stays at or under LimiterCeiling (-1
// dBFS) and the gain has recovered, the frame passes bit for bit; above it
// the gain falls toward ceiling / peak in about half a millisecond, holds
// for 20 ms (a 50 Hz tone's period) and recovers over about 150 ms. It looks at no frame ahead, so
// it adds no latency and scheduled starts stay on their frame; what the attack lets through above
// the ceiling is bent by a soft knee (a tanh curve from the ceiling to full scale), so no sample
// leaves beyond +-1.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace platform {

struct AudioGroup {
  int Index = -1;
  explicit operator bool() const noexcept { return Index >= 0; }
  friend bool operator==(AudioGroup, AudioGroup) = default;
};

struct PanGains {
  float Left;
  float Right;
};

// A row of the voice table that the headless backend shows to tests.
struct VoiceInfo {
  std::string Clip;
  std::string Group;
  float Volume;
  float Pitch;
  float Pan;
  bool Loop;
  bool Playing;
  bool Paused;
  double Position;
  // Audio-clock seconds of a start not reached yet; -1 for none.
  double ScheduledStart;
};

namespace Audio {

inline constexpr int MaxVoices = 128;
inline constexpr int MaxGroups = 32;
inline constexpr float SilentDb = -80.0f;
// A pitch at or below 0 is raised to this.
inline constexpr float MinPitch = 0.01f;
// 10^(-1/20): the master bus's limit before its soft knee.
inline constexpr float LimiterCeiling = 0.8912509f;
inline constexpr double LimiterAttackSeconds = 0.0005;
inline constexpr double LimiterHoldSeconds = 0.02;
inline constexpr double LimiterReleaseSeconds = 0.15;
// Frames of rendered sound the tap holds for the main thread (16 s at 48 kHz,
// 6 MB while a tap is on): a sanitizer build on a loaded machine has stalled
// the main thread past 4 s.
inline constexpr std::size_t TapFrames = 16 * 48000;

// 0 at or below -80 dB, else 10^(db / 20).
float ToLinear(float db) noexcept;
PanGains PanFor(float pan, int channels) noexcept;

// Back to no voices, groups, parameters or clock, at `rate` frames a
// second. `deviceThread` says whether Render runs on another thread.
// Throws ArgumentError for a rate below 1.
void Reset(int rate = AudioClip::DefaultRate, bool deviceThread = false);
// Once the device thread is gone: the main thread drains the ring itself.
void DetachDevice() noexcept;
int Rate() noexcept;
// Frames rendered divided by the rate.
double Clock() noexcept;
std::uint64_t FramesRendered() noexcept;

// A group under `parent` (under none when it is empty), with a fixed
// headroom in decibels (0 or below) applied under its parameter's level, so
// a bus that many voices share sums lower. Throws ArgumentError for an empty
// or taken name, a full mixer or a headroom that is not finite or is above 0.
AudioGroup AddGroup(std::string name, AudioGroup parent = {}, float headroomDb = 0.0f);
// None for an unknown name; strict mode throws UnknownNameError.
AudioGroup FindGroup(std::string_view name);
std::string_view GroupName(AudioGroup group) noexcept;
// Names a group's level (0 dB at first). False for an unknown group or a
// taken name.
bool ExposeParameter(std::string name, AudioGroup group);
// False for an unknown name (strict mode throws) or a non-finite value.
bool SetParameter(std::string_view name, float db);
bool GetParameter(std::string_view name, float& db);

// Asks for a clip's data; returns at once, the load ends in a later Update.
void LoadData(const AudioClipPtr& clip);
// Makes a clip's data now, for a loading step, so that no play of it waits;
// nothing for a clip already loaded. A pending LoadData then finds it made.
void MakeData(const AudioClipPtr& clip);
// Main thread, once a frame: finishes loads, starts the voices that waited
// for them, and frees the clips no voice reads any more.
void Update();

// Device thread: mixes the next frames into `samples` (interleaved, frames
// x channels; channels other than the first two get silence). Never blocks
// or allocates.
void Render(std::span<float> samples, int channels) noexcept;
// Main thread, for devices without a thread: renders `seconds` of audio
// (fractions of a frame carried to the next call), appending the stereo
// samples to `capture` when it is given.
void Advance(double seconds, std::vector<float>* capture = nullptr);

std::vector<VoiceInfo> VoiceTable();

// The master limiter on (the default) or off (for measuring its cost, or
// the mix it keeps in range); takes effect from the next block, in order
// with the other commands.
void SetLimiter(bool on);

// What the master bus did since the last TakeMeter: the largest sample of
// the first two channels before the limiter and after it, and the deepest
// gain the limiter applied, in decibels (0 when it did nothing). Device
// thread writes, main thread takes; no lock.
struct MasterMeter {
  float PeakIn = 0.0f;
  float PeakOut = 0.0f;
  float DeepestGainDb = 0.0f;
};
MasterMeter TakeMeter() noexcept;
// The limiter's gain at the end of the last block, in decibels (0 or below).
float LimiterGainDb() noexcept;

// A copy of everything the mixer renders after the limiter, the first two
// channels interleaved, handed to `sink` on the main thread in Update (and
// in Advance, which renders on the main thread). The render side only
// copies into a fixed ring of TapFrames; what does not fit while the main
// thread stalls is dropped and counted. A new tap replaces the old one
// after the old one's sound is handed over; Reset drops it.
void Tap(std::function<void(std::span<const float>)> sink);
// Hands over what is left, then stops the tap.
void Untap();
// Frames the tap dropped since it started.
std::uint64_t TapDropped() noexcept;

}  // namespace Audio

// One voice of the mixer, held by the object that plays through it; its
// destruction stops it and lets its clip go.
class AudioVoice {
 public:
  // Throws Error when every voice is taken.
  AudioVoice();
  ~AudioVoice();
  AudioVoice(AudioVoice&& other) noexcept;
  AudioVoice& operator=(AudioVoice&& other) noexcept;
  AudioVoice(const AudioVoice&) = delete;
  AudioVoice& operator=(const AudioVoice&) = delete;

  // Stops the voice and rewinds it.
  void SetClip(AudioClipPtr clip);
  const AudioClipPtr& Clip() const;
  void SetLoop(bool loop);
  bool Loop() const;
  // Clamped to 0..1; a non-finite value is refused.
  void SetVolume(float volume);
  float Volume() const;
  // Raised to MinPitch at or below 0; a non-finite value is refused.
  void SetPitch(float pitch);
  float Pitch() const;
  // Clamped to -1..1; a non-finite value is refused.
  void SetPan(float pan);
  float Pan() const;
  void SetGroup(AudioGroup group);
  AudioGroup Group() const;

  // From the start (or the sought position) on the next block. A clip whose
  // data is not loaded is asked for and starts once it is in.
  void Play();
  // At audio-clock time `seconds`, to the frame; a time already past starts
  // on the next block.
  void PlayAt(double seconds);
  void Stop();
  void Pause();
  void Resume();
  // Seconds into the clip: a loop wraps, a one-shot is held to its length.
  void Seek(double seconds);
  double Position() const;
  // Started (or scheduled) and not ended, stopped or paused.
  bool Playing() const;
  bool Paused() const;
  // False once moved from, or after the mixer was reset under it; such a
  // voice does nothing and reads as a silent voice without a clip.
  bool Live() const noexcept;

 private:
  int _slot = -1;
  std::uint64_t _resets = 0;
};

}  // namespace platform
