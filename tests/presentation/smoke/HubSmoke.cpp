// Shows the hub with its mage through the real backend and writes what the
// camera saw as a PNG; with --run, the first room of a solo run of that seed:
//   velmora_hub_smoke [--frames N] [--out PATH] [--run SEED]
#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/hub/HubCourtyard.h"
#include "game/session/GameScenes.h"
#include "game/session/LocalInput.h"
#include "game/session/RunLaunch.h"
#include "game/session/SimRunner.h"
#include "platform/backend/sdl_gl/Window.h"
#include "platform/core/Scenes.h"
#include "presentation/rooms/RoomScene.h"
#include "sim/bots/seats/BotConfiguration.h"

namespace {

class StillInput final : public game::LocalInput {
 public:
  sim::PlayerCommand Read(int playerId, sim::Vec2 currentAim) override {
    return sim::PlayerCommand(playerId, {}, currentAim, sim::Buttons::None, std::nullopt, {});
  }
};

bool WritePng(const std::string& path, int w, int h, const std::vector<std::uint8_t>& rgba) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y)
    png_write_row(png, rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * 4);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 90;
  std::string out = "hub-smoke.png";
  int runSeed = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(2, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
    if (std::strcmp(argv[i], "--run") == 0) runSeed = std::atoi(argv[i + 1]);
  }
  try {
    platform::Window window({.Title = "Velmora hub smoke",
                             .Width = 1280,
                             .Height = 720,
                             .ShaderDirectory = VELMORA_SHADER_DIR});
    // The room view draws the courtyard and lights it with the key light.
    game::GameScenes::SetSceneDressing(presentation::AddScenePresentation);
    game::GameScenes::Register(std::make_shared<const game::HubData>(game::HubCourtyard()),
                               [] { return std::make_shared<StillInput>(); });
    window.Start(std::string(game::SimRunner::HubSceneName));
    if (runSeed != 0) {
      window.Frame();
      game::RunLaunch::Claim(sim::ClassId::Pyromancer);
      game::RunLaunch::StartRun();
      game::RunLaunch::QueueNew(runSeed);
      game::RunLaunch::LocalBotChoices() = sim::BotConfiguration(runSeed);
      platform::Scenes::Load(game::SimRunner::RunSceneName);
    }
    for (int f = 0; f < frames; ++f) {
      if (f == frames - 1) window.CaptureNextFrame();
      window.Frame();
    }
    if (!WritePng(out, window.Width(), window.Height(), window.CapturedPixels())) {
      std::fprintf(stderr, "hub smoke: cannot write %s\n", out.c_str());
      return 1;
    }
    std::printf("screenshot %s\n", out.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "hub smoke: %s\n", e.what());
    return 1;
  }
  return 0;
}
