// The room presentation in the game's scenes: the courtyard of the hub, the
// rooms of a solo run, the doors and gates the door view drives, and a
// world that stays what it is headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/hub/HubCourtyard.h"
#include "game/profile/Preferences.h"
#include "game/session/GameLoop.h"
#include "game/session/GameScenes.h"
#include "game/session/LocalInput.h"
#include "game/session/RunLaunch.h"
#include "game/session/SimRunner.h"
#include "net/wire/WorldHash.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Scenes.h"
#include "platform/core/Transform.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "presentation/core/WorldScene.h"
#include "presentation/rooms/DoorView.h"
#include "presentation/rooms/RoomScene.h"
#include "presentation/rooms/RoomView.h"
#include "sim/bots/seats/BotConfiguration.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/RunState.h"
#include "sim/core/space/RoomPoints.h"
#include "tests/platform/sys/TempFolder.h"

namespace {

using game::SimRunner;
using presentation::DoorView;
using presentation::RoomView;

constexpr double kFrame = 1.0 / 60.0;

class StillInput final : public game::LocalInput {
 public:
  sim::PlayerCommand Read(int playerId, sim::Vec2 currentAim) override {
    return sim::PlayerCommand(playerId, {}, currentAim, sim::Buttons::None, std::nullopt, {});
  }
};

class RoomSceneTest : public platform::test::TempFolderTest {
 protected:
  void TearDown() override {
    Backend.reset();
    game::GameScenes::SetSceneDressing(nullptr);
    game::RunLaunch::Reset();
    game::Preferences::Use(nullptr);
    TempFolderTest::TearDown();
  }

  void StartHub(bool withRooms) {
    Backend = std::make_unique<platform::Platform>();
    Backend->SetStrict(true);
    game::GameScenes::SetSceneDressing(withRooms ? presentation::AddScenePresentation
                                                 : presentation::AddWorldPresentation);
    game::GameScenes::Register(std::make_shared<const game::HubData>(game::HubCourtyard()),
                               [] { return std::make_shared<StillInput>(); });
    game::GameScenes::AddStartUpHooks({});
    Backend->Start(SimRunner::HubSceneName);
  }

  void StartRun() {
    StartHub(true);
    Backend->Step(kFrame);
    game::RunLaunch::Claim(sim::ClassId::Pyromancer);
    game::RunLaunch::StartRun();
    game::RunLaunch::QueueNew(1);
    game::RunLaunch::LocalBotChoices() = sim::BotConfiguration(1);
    platform::Scenes::Load(SimRunner::RunSceneName);
    Backend->Step(kFrame, 2);
  }

  static SimRunner& Runner() { return *platform::Objects::FindAll<SimRunner>(true).front(); }
  static sim::SimWorld& World() { return Runner().Loop()->World(); }

  std::unique_ptr<platform::Platform> Backend;
};

TEST_F(RoomSceneTest, TheCourtyardIsDrawnAndTheHubHashesAsWithoutIt) {
  std::uint64_t hashes[2] = {0, 0};
  for (const bool rooms : {false, true}) {
    StartHub(rooms);
    Backend->Step(kFrame, 600);
    hashes[rooms ? 1 : 0] = net::WorldHash::Of(World());
    if (rooms) {
      RoomView* view = RoomView::Find();
      ASSERT_NE(view, nullptr);
      EXPECT_EQ(view->BuiltHub(), Runner().Hub());
      std::set<std::string> drawn;
      for (const platform::DrawRecord& record : Backend->DrawRecords()) {
        const std::size_t at = record.Path.find("Room Pieces/");
        if (at == std::string::npos) continue;
        const std::string rest = record.Path.substr(at + 12);
        drawn.insert(rest.substr(0, rest.find('/')));
      }
      for (const char* piece : {"Wall", "Pedestal Fire", "Pedestal Frost", "Pedestal Storm", "Rift",
                                "Waystone", "Ledger", "Wardrobe", "Companions", "Practice Portal"})
        EXPECT_TRUE(drawn.contains(piece)) << piece;
      // The one key light is claimed and lit as the hub's kit asks.
      const auto lights = platform::Objects::FindAll<platform::Light>();
      const auto keys = std::count_if(lights.begin(), lights.end(), [](platform::Light* l) {
        return l->Type() == platform::LightType::Directional;
      });
      EXPECT_EQ(keys, 1);
    }
    Backend.reset();
  }
  EXPECT_EQ(hashes[0], hashes[1]);
}

}  // namespace
