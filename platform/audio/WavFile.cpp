/*
 * Streams float samples to disk behind a 44-byte header that is written twice: with a data size of
 * 0 when the file opens, and with the real sizes when Close seeks back to the start. Failures
 * after the file has opened are not thrown; they gather in _ok and come out of Close. MixRecording
 * feeds a WavFile from the audio tap, and takes the tap off before it closes the file.
 */
#include "platform/audio/WavFile.h"

#include <array>
#include <cstring>

#include "platform/audio/Audio.h"
#include "platform/core/Errors.h"

namespace platform {

namespace {

constexpr std::uint64_t HeaderBytes = 44;
// The RIFF size field holds 36 + the data bytes in 32 bits, so the data stops at 4294967259 bytes,
// which is 1073741814 whole samples.
constexpr std::uint64_t MaxDataBytes = 0xFFFFFFFFull - (HeaderBytes - 8);

// Lowest byte first: 48000 (0xBB80) in 4 bytes becomes 80 BB 00 00.
void PutLe(std::uint8_t* at, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::array<std::uint8_t, HeaderBytes> Header(int rate, int channels, std::uint32_t dataBytes) {
  std::array<std::uint8_t, HeaderBytes> h{};
  std::memcpy(h.data(), "RIFF", 4);
  PutLe(h.data() + 4, 36 + dataBytes, 4);
  std::memcpy(h.data() + 8, "WAVEfmt ", 8);
  PutLe(h.data() + 16, 16, 4);
  PutLe(h.data() + 20, 3, 2);  // IEEE float
  PutLe(h.data() + 22, static_cast<std::uint32_t>(channels), 2);
  PutLe(h.data() + 24, static_cast<std::uint32_t>(rate), 4);
  PutLe(h.data() + 28, static_cast<std::uint32_t>(rate * channels * 4), 4);
  PutLe(h.data() + 32, static_cast<std::uint32_t>(channels * 4), 2);
  PutLe(h.data() + 34, 32, 2);
  std::memcpy(h.data() + 36, "data", 4);
  PutLe(h.data() + 40, dataBytes, 4);
  return h;
}

}  // namespace

WavFile::WavFile(const std::string& path, int rate, int channels)
    : _path(path), _rate(rate), _channels(channels) {
  // Checked before fopen, whose "wb" would empty a file already at the path.
  if (rate < 1 || channels < 1) throw ArgumentError("A WAV file needs a rate and a channel.");
  _file = std::fopen(path.c_str(), "wb");
  if (_file == nullptr) throw Error("The sound cannot be written to " + path + ".");
  // Sizes of 0 until Close writes them.
  const auto header = Header(rate, channels, 0);
  _ok = std::fwrite(header.data(), 1, header.size(), _file) == header.size();
}

WavFile::~WavFile() { Close(); }

void WavFile::Write(std::span<const float> samples) {
  if (_file == nullptr || samples.empty()) return;
  // A block that would pass the limit is refused whole, and _ok stays false even if a smaller
  // block fits later.
  if ((_samples + samples.size()) * 4 > MaxDataBytes) {
    _ok = false;
    return;
  }
  static_assert(sizeof(float) == 4);
  // Little-endian machines write the floats as they are.
  _ok = std::fwrite(samples.data(), sizeof(float), samples.size(), _file) == samples.size() && _ok;
  _samples += samples.size();
}

bool WavFile::Close() {
  if (_file == nullptr) return _ok;
  const auto header = Header(_rate, _channels, static_cast<std::uint32_t>(_samples * 4));
  // _ok stands last in the chain, so the header is still written after an earlier failure.
  _ok = std::fseek(_file, 0, SEEK_SET) == 0 &&
        std::fwrite(header.data(), 1, header.size(), _file) == header.size() && _ok;
  _ok = std::fclose(_file) == 0 && _ok;
  _file = nullptr;
  return _ok;
}

MixRecording::MixRecording(const std::string& path) : _file(path, Audio::Rate(), 2) {
  Audio::Tap([this](std::span<const float> samples) { _file.Write(samples); });
}

MixRecording::~MixRecording() { Close(); }

bool MixRecording::Close() {
  // Untap names no recording, so the destructor's Close after an explicit one must not reach it
  // again.
  if (!_open) return _ok;
  _open = false;
  Audio::Untap();
  _dropped = Audio::TapDropped();
  _ok = _file.Close() && _dropped == 0;
  return _ok;
}

}  // namespace platform
