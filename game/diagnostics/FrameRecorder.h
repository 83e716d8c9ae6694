#pragma once
// Records a fixed number of frames at a fixed capture rate as numbered PNG
// pictures ("0000.png" on), and optionally the mixed sound as one
// "audio.wav", for making videos offline. The game starts it only for its
// -velmora-record developer option.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/capture/Capture.h"
#include "platform/core/Component.h"

namespace game {

class FrameRecorder final : public platform::Component {
 public:
  static constexpr std::string_view AudioFile = "audio.wav";
  static constexpr std::string_view ObjectName = "Frame Recorder";

  // Makes the folder and an object that outlives scene loads, fixes the
  // capture rate at fps and starts the sound capture when audio is wished.
  // With 0 frames it is done at once. Throws for a folder that cannot be made.
  static FrameRecorder& Record(const std::string& folder, int frames, int fps, bool audio);
  // Of a speaker layout: mono 1, stereo 2, quad 4, surround 5, 5.1 6, 7.1 8,
  // anything else 2.
  static int Channels(platform::Capture::SpeakerMode mode) noexcept;
  // Of the platform's layout.
  static int Channels() noexcept;

  FrameRecorder(std::string folder, int frames, bool audio);

  // Whether the sound is being captured.
  bool Audio() const noexcept { return _audio; }
  int Recorded() const noexcept { return _next; }
  bool Done() const noexcept { return _done; }

  // One captured frame at the end of each frame.
  void OnAfterFrame() override;

 private:
  void Start();
  void End();

  std::string _folder;
  int _frames;
  bool _audio;
  std::vector<float> _samples;
  int _next = 0;
  bool _done = false;
  double _frameMs = 0;
  std::chrono::steady_clock::time_point _start;
  int _late = 0;
  double _worstMs = 0;
};

}  // namespace game
