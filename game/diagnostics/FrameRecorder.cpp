/*
 * Takes one numbered screenshot per frame, and that frame's sound if wanted, until the requested
 * count is reached. Record sets up the folder, the object and the capture rate; OnAfterFrame
 * captures and paces; End restores the rate, logs how well real time was kept, writes the sound
 * and removes the object.
 */
#include "game/diagnostics/FrameRecorder.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace game {

namespace {

std::string Numbered(int frame) {
  char name[32];
  std::snprintf(name, sizeof name, "%04d.png", frame);
  return name;
}

}  // namespace

FrameRecorder& FrameRecorder::Record(const std::string& folder, int frames, int fps, bool audio) {
  // Comes first so that a folder that cannot be made throws before an object exists or the capture
  // rate changes.
  std::filesystem::create_directories(folder);
  platform::GameObject& object = platform::GameObject::Create(std::string(ObjectName));
  object.OutliveLoads();
  FrameRecorder& recorder = object.AddComponent<FrameRecorder>(folder, std::max(0, frames), audio);
  platform::Capture::SetFrameRate(fps);
  // Replaces the wish given to the constructor with the outcome, so no sound is gathered or
  // written if the capture did not start.
  recorder._audio = audio && platform::Capture::StartAudio();
  recorder.Start();
  return recorder;
}

int FrameRecorder::Channels(platform::Capture::SpeakerMode mode) noexcept {
  using Mode = platform::Capture::SpeakerMode;
  switch (mode) {
    case Mode::Mono:
      return 1;
    case Mode::Stereo:
      return 2;
    case Mode::Quad:
      return 4;
    case Mode::Surround:
      return 5;
    case Mode::Mode5Point1:
      return 6;
    case Mode::Mode7Point1:
      return 8;
    default:
      return 2;
  }
}

int FrameRecorder::Channels() noexcept { return Channels(platform::Capture::OutputSpeakerMode()); }

FrameRecorder::FrameRecorder(std::string folder, int frames, bool audio)
    : _folder(std::move(folder)), _frames(frames), _audio(audio) {}

void FrameRecorder::Start() {
  // Reads the rate back from the platform, so it has to be set before Start.
  const int rate = platform::Capture::FrameRate();
  _frameMs = rate > 0 ? 1000.0 / rate : 0.0;
  _start = std::chrono::steady_clock::now();
  if (_frames == 0) End();
}

void FrameRecorder::OnAfterFrame() {
  if (_done) return;
  platform::Capture::RequestScreenshot((std::filesystem::path(_folder) / Numbered(_next)).string());
  if (_audio) platform::Capture::AppendFrameAudio(Channels(), _samples);
  ++_next;
  const double elapsed =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - _start).count();
  // At 50 frames a second a frame lasts 20 ms, so ten frames are due at 200 ms. At 190 ms it
  // sleeps for 10; at 205 it goes on without counting; at 230 it is 30 behind, more than a frame,
  // and counts as late.
  const double behind = elapsed - _frameMs * _next;
  // Never ahead of real time, so the sound device's pace is kept.
  if (behind < 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<long long>(-behind)));
  else if (behind > _frameMs) {
    ++_late;
    _worstMs = std::max(_worstMs, behind);
  }
  if (_next >= _frames) End();
}

void FrameRecorder::End() {
  // Stops OnAfterFrame from capturing again should it still be called on this object.
  _done = true;
  platform::Capture::SetFrameRate(0);
  char line[512];
  std::snprintf(line, sizeof line,
                "[FrameRecorder] %d frames to %s; %d more than a frame behind real time (worst "
                "%.0f ms).",
                _frames, _folder.c_str(), _late, _worstMs);
  platform::Log::Info({}, line, nullptr);
  if (_audio) {
    platform::Capture::StopAudio();
    const std::string path = (std::filesystem::path(_folder) / AudioFile).string();
    if (!platform::Capture::WriteWav(path, _samples, Channels(), platform::Capture::OutputRate()))
      throw std::runtime_error("Could not write " + path);
  }
  platform::Destroy(GameObject());
}

}  // namespace game
