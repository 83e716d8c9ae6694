#pragma once
// A WAV file of 32-bit float samples (format 3), interleaved by channel,
// written as the sound comes: the header's sizes are filled in on Close, so
// a run of any length streams to disk instead of waiting in memory. The
// format caps a file at 4 GiB; samples past that are refused and make Close
// answer false.
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace platform {

class WavFile {
 public:
  // Throws Error when the file cannot be made, or for a rate or a channel
  // count below 1.
  WavFile(const std::string& path, int rate, int channels);
  // Closes the file if Close was not called.
  ~WavFile();
  WavFile(const WavFile&) = delete;
  WavFile& operator=(const WavFile&) = delete;

  void Write(std::span<const float> samples);
  // Fills the sizes in and closes; false when any write failed or was
  // refused. Later calls answer the same.
  bool Close();
  std::uint64_t Frames() const noexcept { return _samples / static_cast<std::uint64_t>(_channels); }
  const std::string& Path() const noexcept { return _path; }

 private:
  std::string _path;
  std::FILE* _file = nullptr;
  int _rate;
  int _channels;
  std::uint64_t _samples = 0;
  bool _ok = true;
};

// Everything the mixer renders from now on, after its limiter, written to a
// WAV file at the mixer's rate through the tap (Audio::Tap): what the
// device is handed, or what the null device renders on the main thread.
class MixRecording {
 public:
  // Throws Error when the file cannot be made.
  explicit MixRecording(const std::string& path);
  ~MixRecording();
  MixRecording(const MixRecording&) = delete;
  MixRecording& operator=(const MixRecording&) = delete;

  // Stops the tap and closes the file; false when a write failed or the
  // tap dropped sound the main thread was too late to take.
  bool Close();
  std::uint64_t Frames() const noexcept { return _file.Frames(); }
  std::uint64_t Dropped() const noexcept { return _dropped; }

 private:
  WavFile _file;
  bool _open = true;
  bool _ok = true;
  std::uint64_t _dropped = 0;
};

}  // namespace platform
