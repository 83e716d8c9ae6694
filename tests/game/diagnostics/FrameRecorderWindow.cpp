// The frame recorder through the real backend: 120 frames of the hub at 30
// frames a second with the mixed sound, then 0 frames; checks the pictures
// and the WAV and exits 0 when all holds.
//   velmora_frame_recorder_window --out FOLDER
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "game/diagnostics/FrameRecorder.h"
#include "game/hub/HubCourtyard.h"
#include "game/session/GameScenes.h"
#include "game/session/PlayerInputSource.h"
#include "game/session/SimRunner.h"
#include "platform/backend/sdl_gl/Window.h"
#include "platform/capture/Capture.h"
#include "platform/core/Objects.h"
#include "presentation/scene/GameSceneDressing.h"

namespace {

namespace fs = std::filesystem;

int failures = 0;

void Check(bool holds, const std::string& what) {
  if (!holds) {
    ++failures;
    std::fprintf(stderr, "FAILED: %s\n", what.c_str());
  }
}

// Reads four bytes with the lowest first, starting at the highest so that each shift makes room
// for the next. The cast to unsigned char matters where char is signed: a byte of 0x80 or more
// would otherwise fill the upper bits with ones. Bytes 80 BB 00 00 give 0xBB80, which is 48000.
// The caller must make sure that at + 3 lies inside the vector.
std::uint32_t Le32(const std::vector<char>& b, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i)
    value = value << 8 | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
  return value;
}

// A file that can't be opened gives an empty vector, so a missing WAV shows up as a failed size
// check and not as an exception.
std::vector<char> Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Draws frames until no FrameRecorder is found any more. The cap keeps a recorder that never ends
// from hanging the program; the checks on its files then report the failure.
void RunUntilDone(platform::Window& window, int most) {
  for (int i = 0; i < most && platform::Objects::FindFirst<game::FrameRecorder>(true) != nullptr;
       ++i)
    window.Frame();
  window.Frame();  // the last picture is written after its frame is drawn
}

}  // namespace

int main(int argc, char** argv) {
  std::string out = ".";
  // Arguments are read in pairs, so an --out without a folder after it is ignored and the current
  // folder is used.
  for (int i = 1; i + 1 < argc; i += 2)
    if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
  try {
    platform::Window window({.Title = "Velmora frame recorder",
                             .Width = 320,
                             .Height = 180,
                             .ShaderDirectory = VELMORA_SHADER_DIR});
    game::GameScenes::SetSceneDressing(presentation::DressGameScene);
    game::GameScenes::Register(
        std::make_shared<const game::HubData>(game::HubCourtyard()),
        [](platform::GameObject& runner) { return game::PlayerInputSource::AddTo(runner); });
    game::GameScenes::AddStartUpHooks(std::vector<std::string>{});
    window.Start(std::string(game::SimRunner::HubSceneName));
    for (int i = 0; i < 10; ++i) window.Frame();

    const fs::path take = fs::path(out) / "frame-recorder";
    // Pictures left by an earlier run would be counted as this run's, so the folder goes first.
    fs::remove_all(take);
    game::FrameRecorder& recorder = game::FrameRecorder::Record(take.string(), 120, 30, true);
    // Asked before the frames run, because the reference must not be used once RunUntilDone no
    // longer finds the recorder.
    Check(recorder.Audio(), "the sound capture started");
    RunUntilDone(window, 400);
    int pictures = 0;
    for (int i = 0; i < 120; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "%04d.png", i);
      int width = 0, height = 0;
      std::vector<std::uint8_t> rgba;
      // An unreadable or missing picture is only skipped here; the count after the loop reports
      // it.
      if (!platform::Capture::ReadPng((take / name).string(), width, height, rgba)) continue;
      ++pictures;
      // Compares each pixel's first three bytes with those of the first pixel, leaving alpha out,
      // and stops at the first difference. A picture without pixels stays uniform and fails.
      bool uniform = true;
      for (std::size_t p = 4; p < rgba.size() && uniform; p += 4)
        uniform = std::memcmp(rgba.data(), rgba.data() + p, 3) == 0;
      Check(!uniform, std::string(name) + " shows more than one colour");
    }
    Check(pictures == 120, "120 pictures, found " + std::to_string(pictures));
    Check(!fs::exists(take / "0120.png"), "no picture past the last");
    const std::vector<char> wav = Bytes(take / "audio.wav");
    Check(wav.size() >= 44, "audio.wav has its header");
    // The fields below reach up to byte 43, so a shorter file must not be read.
    if (wav.size() >= 44) {
      const std::uint32_t rate = Le32(wav, 24);
      const std::uint16_t channels = static_cast<std::uint16_t>(
          static_cast<unsigned char>(wav[22]) | static_cast<unsigned char>(wav[23]) << 8);
      // A sample takes 4 bytes, and the count runs over both channels together.
      const std::uint32_t samples = Le32(wav, 40) / 4;
      Check(channels == 2, "stereo, found " + std::to_string(channels));
      // At 48000 Hz a frame holds 1600 samples per channel, so 120 frames in stereo make 384000.
      // Without the test for a positive rate, a header of zeros would pass as 0 == 0.
      Check(
          rate > 0 && samples == 120 * (rate / 30) * channels,
          "4 s of sound, found " + std::to_string(samples) + " samples at " + std::to_string(rate));
      Check(wav.size() == 44 + 4 * static_cast<std::size_t>(samples), "the data fills the file");
      std::printf("audio.wav: %u Hz, %u channels, %.3f s\n", rate, channels,
                  rate > 0 ? static_cast<double>(samples) / channels / rate : 0.0);
    }

    const fs::path none = fs::path(out) / "frame-recorder-empty";
    fs::remove_all(none);
    game::FrameRecorder::Record(none.string(), 0, 30, true);
    RunUntilDone(window, 10);
    Check(!fs::exists(none / "0000.png"), "0 frames give no pictures");
    // 44 bytes are the header alone, so even an empty recording must leave a complete file.
    Check(Bytes(none / "audio.wav").size() == 44, "0 frames give a WAV without samples");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "velmora_frame_recorder_window: %s\n", e.what());
    return 1;
  }
  std::printf("%d failed\n", failures);
  return failures == 0 ? 0 : 1;
}
