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
#include <cstddef>
#include <cstdint>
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

// A group under `parent` (under none when it is empty). Throws
// ArgumentError for an empty or taken name or a full mixer.
AudioGroup AddGroup(std::string name, AudioGroup parent = {});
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
