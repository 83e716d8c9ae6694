#pragma once
// Screenshots as PNG files (RGBA rows from the top, 8 bits a channel) and
// the fixed capture rate: while one is set every frame advances the
// core's time by exactly 1 / rate, however long it really took, so a
// recorded or scripted run sees the same clock on any machine.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace platform::Capture {

// False when the file cannot be written or the pixels do not fill the size.
bool WritePng(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba);
// False for a missing or unreadable file.
bool ReadPng(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& rgba);

// 0 turns the fixed rate off. Throws ArgumentError below 0.
void SetFrameRate(int framesPerSecond);
int FrameRate() noexcept;

// A screenshot of the frame being made, written by the drawing backend once
// the frame is drawn; a backend without pictures drops the requests.
void RequestScreenshot(std::string path);
// The backend's side: the paths asked for since the last call.
std::vector<std::string> TakeScreenshotRequests();

// The speaker layout the sound device plays.
enum class SpeakerMode : std::int32_t {
  Raw = 0,
  Mono = 1,
  Stereo = 2,
  Quad = 3,
  Surround = 4,
  Mode5Point1 = 5,
  Mode7Point1 = 6,
};
SpeakerMode SpeakerModeFor(int channels) noexcept;

// What the backend offers of its sound device: its rate, its layout, and a
// way to stop it pulling the mixer while the mix is captured.
struct AudioOutput {
  int Rate = 0;
  SpeakerMode Mode = SpeakerMode::Stereo;
  std::function<void(bool hold)> Hold;
};
// The backend's side; an output without a rate (or a hold) is none.
void SetAudioOutput(AudioOutput output);
// 0 without a device.
int OutputRate() noexcept;
SpeakerMode OutputSpeakerMode() noexcept;

// Capturing the mixed sound: the device stops pulling the mixer, and each
// captured frame's sound is rendered from it instead. False without a device
// (or with a capture already running).
bool StartAudio();
bool AudioCapturing() noexcept;
// Appends one captured frame of the mix: OutputRate / FrameRate frames of
// `channels` interleaved samples (nothing when that is not positive).
void AppendFrameAudio(int channels, std::vector<float>& into);
void StopAudio();

// A WAV file of 32-bit float samples (format 3), interleaved by channel.
// False when it cannot be written.
bool WriteWav(const std::string& path, std::span<const float> samples, int channels, int rate);

}  // namespace platform::Capture
