// Plays a looping sound in a real window for a number of frames paced at
// 60 a second, then checks the device against the audio clock:
//   velmora_audio_smoke [--frames N]            the device pulls at least
//       1.5 s and the clock is exactly the frames pulled over the rate;
//   velmora_audio_smoke --frames N --no-device  run where no device opens:
//       the null device keeps the clock within one frame of the unscaled
//       time, and the failure is logged once.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "platform/assets/Synth.h"
#include "platform/audio/Audio.h"
#include "platform/backend/sdl_gl/AudioOut.h"
#include "platform/backend/sdl_gl/Window.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace {

int Fail(const std::string& why) {
  std::fprintf(stderr, "FAIL: %s\n", why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace platform;
  int frames = 120;
  bool noDevice = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc)
      frames = std::max(2, std::atoi(argv[++i]));
    if (std::strcmp(argv[i], "--no-device") == 0) noDevice = true;
  }
  int audioWarnings = 0;
  Log::SetSink([&](const LogEntry& entry) {
    if (entry.Level == LogLevel::Warning && entry.Area == "audio") ++audioWarnings;
    std::fprintf(stderr, "%s\n", entry.Line().c_str());
  });
  try {
    Window window({.Title = "Velmora audio smoke", .ShaderDirectory = VELMORA_SHADER_DIR});
    if (window.AudioSilent() != noDevice)
      return Fail(noDevice ? "a device opened" : "no device opened");
    const int rate = window.AudioDevice().Rate();
    auto clip = std::make_shared<AudioClip>(Synth::Seamless(
        Synth::Oscillator("smoke.hum", {.Frequency = 220.0f, .Seconds = 0.5f, .SampleRate = rate}),
        0.05f));
    AudioVoice voice;
    voice.SetClip(clip);
    voice.SetLoop(true);
    voice.SetVolume(0.2f);
    voice.Play();

    const auto frameTime = std::chrono::microseconds(16667);
    auto next = std::chrono::steady_clock::now();
    for (int f = 0; f < frames; ++f) {
      window.Frame();
      next += frameTime;
      std::this_thread::sleep_until(next);
    }
    if (!voice.Playing()) return Fail("the loop stopped");

    if (noDevice) {
      const double clock = Audio::Clock();
      const double time = Time::UnscaledTimeAsDouble();
      std::printf("null device: clock %.6f s, unscaled time %.6f s, %d warning(s)\n", clock, time,
                  audioWarnings);
      if (std::fabs(clock - time) > Time::UnscaledDeltaTime() + 1.0 / rate)
        return Fail("the clock left the unscaled time");
      if (audioWarnings != 1) return Fail("the failure is not logged once");
    } else {
      auto* device = dynamic_cast<AudioOut*>(&window.AudioDevice());
      if (device == nullptr) return Fail("not the SDL device");
      device->SetPaused(true);
      const std::uint64_t pulled = device->FramesPulled();
      const double clock = Audio::Clock();
      std::printf("device: %llu frames pulled at %d Hz (%.3f s), clock %.6f s\n",
                  static_cast<unsigned long long>(pulled), rate, static_cast<double>(pulled) / rate,
                  clock);
      if (static_cast<double>(pulled) < 1.5 * rate) return Fail("under 1.5 s pulled");
      if (clock != static_cast<double>(pulled) / rate)
        return Fail("the clock is not the frames pulled over the rate");
      if (audioWarnings != 0) return Fail("an audio warning");
    }
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  std::printf("OK\n");
  return 0;
}
