// The game. It starts in the hub scene; with --headless it runs on the
// headless backend for a fixed number of frames of 1/60 s and prints where
// it got to:
//   velmora --headless --frames N [-profile NAME]
//   scene=NAME tick=N hash=0xHEX
// The profile is kept in the data folder ($VELMORA_DATA_DIR points it
// elsewhere). The windowed game is not part of this build yet: the headless
// backend's devices are read as keyboard and mouse, and nothing presses them.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/hub/HubCourtyard.h"
#include "game/profile/ProfileName.h"
#include "game/session/GameScenes.h"
#include "game/session/PlayerInputSource.h"
#include "game/session/SimRunner.h"
#include "net/wire/WorldHash.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Scenes.h"
#include "presentation/rooms/RoomScene.h"
#include "sim/core/SimWorld.h"
#include "tools/common/NumberOption.h"
#include "tools/common/Output.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr std::int64_t kMaxFrames = 100'000'000;

constexpr const char* kUsage =
    "usage: velmora --headless --frames N [-profile NAME]\n"
    "  --headless     run on the headless backend (no window, no sound device)\n"
    "  --frames N     frames of 1/60 s to run, 1 to 100000000, then exit\n"
    "  -profile NAME  keep the profile in profile-NAME.json in the data folder;\n"
    "                 NAME is 1 to 30 letters, digits, '_' or '-'; another name\n"
    "                 is refused with a log line and profile.json is used\n"
    "prints scene=NAME tick=N hash=0xHEX: the scene reached, the tick of its\n"
    "world and the world hash.\n";

struct Options {
  bool Headless = false;
  std::int64_t Frames = 0;
  std::vector<std::string> Arguments;
};

std::string Parse(int argc, char** argv, Options& options) {
  bool framesGiven = false;
  bool profileGiven = false;
  bool headlessGiven = false;
  options.Arguments.assign(argv + 1, argv + argc);
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--headless") {
      if (headlessGiven) return "--headless is given more than once";
      headlessGiven = true;
      options.Headless = true;
    } else if (arg == "--frames") {
      if (framesGiven) return "--frames is given more than once";
      if (i + 1 >= argc) return "--frames needs a value";
      const std::string error = tools::Number(arg, argv[++i], 1, kMaxFrames, options.Frames);
      if (!error.empty()) return error;
      framesGiven = true;
    } else if (arg == "-profile") {
      if (i + 1 >= argc) return "-profile needs a name";
      if (profileGiven) return "-profile is given more than once";
      profileGiven = true;
      ++i;  // a name the rule refuses falls back to the default profile, with a log line
    } else {
      return "unknown option '" + std::string(arg) + "'";
    }
  }
  if (!options.Headless)
    return "only --headless runs in this build; the windowed game is not built yet";
  if (!framesGiven) return "--headless needs --frames N";
  return {};
}

int RunHeadless(const Options& options) {
  platform::Platform backend;
  backend.SetStrict(true);
  game::GameScenes::SetSceneDressing(presentation::AddScenePresentation);
  game::GameScenes::Register(
      std::make_shared<const game::HubData>(game::HubCourtyard()),
      [](platform::GameObject& runner) { return game::PlayerInputSource::AddTo(runner); });
  game::GameScenes::AddStartUpHooks(options.Arguments);
  backend.Start(game::SimRunner::HubSceneName);
  backend.Step(kFrameSeconds, static_cast<int>(options.Frames));
  const game::SimRunner* runner = platform::Objects::FindFirst<game::SimRunner>();
  if (runner == nullptr || runner->Loop() == nullptr) {
    std::fprintf(stderr, "velmora: the scene '%s' has no running simulation\n",
                 platform::Scenes::ActiveName().c_str());
    return 1;
  }
  const sim::SimWorld& world = runner->Loop()->World();
  std::printf("scene=%s tick=%d hash=0x%016" PRIX64 "\n", platform::Scenes::ActiveName().c_str(),
              world.Tick, net::WorldHash::Of(world));
  backend.Quit();
  return tool_output::Flushed("velmora") ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  const std::string error = Parse(argc, argv, options);
  if (!error.empty()) {
    std::fprintf(stderr, "velmora: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  try {
    return RunHeadless(options);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "velmora: %s\n", failure.what());
    return 1;
  }
}
