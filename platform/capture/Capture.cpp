/*
 * Moves pictures and sound between memory and files, and lets a backend and its callers meet
 * through one static State. A screenshot request waits there until the backend swaps the list out.
 * Sound needs an order: a backend registers an output, StartAudio holds the device,
 * AppendFrameAudio renders one frame's worth from the mixer while a frame rate is set, and
 * StopAudio lets the device go. WriteWav then turns collected floats into a file without touching
 * the state.
 */
#include "platform/capture/Capture.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string_view>
#include <utility>

#include "platform/audio/Audio.h"
#include "platform/core/Time.h"

namespace platform::Capture {

bool WritePng(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba) {
  // The casts widen before multiplying, so the product is not formed in int: 1280 x 720 needs
  // 3686400 bytes. Extra bytes are accepted and ignored.
  if (width < 1 || height < 1 ||
      rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
    return false;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  // Stride 0 tells libpng that the rows are packed, top row first.
  const bool written =
      png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return written;
}

bool ReadPng(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& rgba) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return false;
  // PNG_IMAGE_SIZE depends on the format, so it is set before the buffer is sized. A failure after
  // this point leaves the outputs already changed.
  image.format = PNG_FORMAT_RGBA;
  rgba.resize(PNG_IMAGE_SIZE(image));
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  const bool read = png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return read;
}

void SetFrameRate(int framesPerSecond) { Time::SetCaptureRate(framesPerSecond); }
int FrameRate() noexcept { return Time::CaptureRate(); }

namespace {

struct State {
  std::vector<std::string> Screenshots;
  AudioOutput Output;
  bool Capturing = false;
  std::vector<float> Scratch;
};

State& S() {
  static State state;
  return state;
}

// Lowest byte first, whatever the host's order: 0x0102 in 2 bytes gives 02 01.
void PutLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

void RequestScreenshot(std::string path) { S().Screenshots.push_back(std::move(path)); }

std::vector<std::string> TakeScreenshotRequests() {
  std::vector<std::string> taken;
  taken.swap(S().Screenshots);
  return taken;
}

SpeakerMode SpeakerModeFor(int channels) noexcept {
  switch (channels) {
    case 1:
      return SpeakerMode::Mono;
    case 2:
      return SpeakerMode::Stereo;
    case 4:
      return SpeakerMode::Quad;
    case 5:
      return SpeakerMode::Surround;
    case 6:
      return SpeakerMode::Mode5Point1;
    case 8:
      return SpeakerMode::Mode7Point1;
    default:
      return SpeakerMode::Raw;
  }
}

void SetAudioOutput(AudioOutput output) {
  State& s = S();
  // The old device's hold is released before its callback is replaced; afterwards nothing here
  // could reach it.
  if (s.Capturing && s.Output.Hold) s.Output.Hold(false);
  s.Capturing = false;
  // An unusable offer becomes a default output, whose Rate of 0 makes StartAudio refuse.
  s.Output = output.Rate > 0 && output.Hold ? std::move(output) : AudioOutput{};
}

int OutputRate() noexcept { return S().Output.Rate; }
SpeakerMode OutputSpeakerMode() noexcept { return S().Output.Mode; }

bool StartAudio() {
  State& s = S();
  if (s.Capturing || s.Output.Rate <= 0 || !s.Output.Hold) return false;
  s.Output.Hold(true);
  s.Capturing = true;
  return true;
}

bool AudioCapturing() noexcept { return S().Capturing; }

void AppendFrameAudio(int channels, std::vector<float>& into) {
  State& s = S();
  const int rate = FrameRate();
  if (!s.Capturing || rate <= 0 || channels <= 0) return;
  // At 48000 Hz and 60 frames a second, 800 sample frames by 2 channels give 1600 floats. Dividing
  // first keeps sample frames whole; a frame rate above the device's gives 0.
  const long long count = static_cast<long long>(s.Output.Rate / rate) * channels;
  if (count <= 0) return;
  s.Scratch.assign(static_cast<std::size_t>(count), 0.0f);
  Audio::Render(s.Scratch, channels);
  into.insert(into.end(), s.Scratch.begin(), s.Scratch.end());
}

void StopAudio() {
  State& s = S();
  if (!s.Capturing) return;
  s.Capturing = false;
  if (s.Output.Hold) s.Output.Hold(false);
}

bool WriteWav(const std::string& path, std::span<const float> samples, int channels, int rate) {
  if (channels <= 0 || rate <= 0) return false;
  // For 1600 samples: 6400 data bytes, a RIFF size of 6436 and a file of 6444 bytes.
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 4);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(44 + dataBytes);
  for (char c : std::string_view("RIFF")) bytes.push_back(static_cast<std::uint8_t>(c));
  PutLe(bytes, 36 + dataBytes, 4);
  for (char c : std::string_view("WAVEfmt ")) bytes.push_back(static_cast<std::uint8_t>(c));
  PutLe(bytes, 16, 4);
  PutLe(bytes, 3, 2);
  PutLe(bytes, static_cast<std::uint32_t>(channels), 2);
  PutLe(bytes, static_cast<std::uint32_t>(rate), 4);
  PutLe(bytes, static_cast<std::uint32_t>(rate * channels * 4), 4);
  PutLe(bytes, static_cast<std::uint32_t>(channels * 4), 2);
  PutLe(bytes, 32, 2);
  for (char c : std::string_view("data")) bytes.push_back(static_cast<std::uint8_t>(c));
  PutLe(bytes, dataBytes, 4);
  for (float sample : samples) {
    std::uint32_t raw;
    std::memcpy(&raw, &sample, sizeof raw);
    PutLe(bytes, raw, 4);
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Closing flushes, so a late write failure still shows in the result.
  out.close();
  return static_cast<bool>(out);
}

}  // namespace platform::Capture
