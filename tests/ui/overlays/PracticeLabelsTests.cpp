// The practice room's labels over a practice run on a headless panel:
// nothing outside practice, the pedestal badges and name plates, the lever
// plate following the rule, no prompt at the player's own pedestal, the
// reach prompt, and a run screen hiding the prompts but not the plates.
#include <gtest/gtest.h>

#include "game/hub/Interactables.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "sim/Simulation.h"
#include "sim/core/RunState.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/PracticeState.h"
#include "sim/core/space/RoomShape.h"
#include "tests/platform/ui/UiFixture.h"
#include "ui/kit/icons/KitIcons.h"
#include "ui/overlays/PracticeLabels.h"

namespace {

using game::PracticePrompt;
using game::PracticeProp;
using game::PracticeInteract::GeometryFor;
using ui::PracticeLabels;

bool Shown(const platform::ui::Element& e) {
  return e.Resolved().DisplayMode != platform::ui::Display::None;
}

class PracticeLabelsTest : public velmora::testing::UiTest {
 protected:
  PracticeLabelsTest() {
    ui::KitIcons::Register();
    Run = &Sim.StartPractice(Classes);
    const auto& geometry = GeometryFor(Run->Layout);
    float x = 0.0f, z = 0.0f;
    for (int i = 0; i < PracticeLabels::Props; ++i) {
      const platform::Vector3 at = platform::Vector3{sim::ToSingle(geometry.Position(i).X), 0.0f,
                                                     sim::ToSingle(geometry.Position(i).Y)};
      x += at.x / PracticeLabels::Props;
      z += at.z / PracticeLabels::Props;
    }
    auto& eye = platform::GameObject::Create("Main Camera");
    Camera = &eye.AddComponent<platform::Camera>();
    eye.Transform().SetPosition({x, 30.0f, z - 22.0f});
    eye.Transform().SetRotation(platform::Euler(55.0f, 0.0f, 0.0f));
    auto& host = platform::GameObject::Create("Labels");
    Labels =
        &host.AddComponent<PracticeLabels>(PracticeLabels::Setup{.Icons = &ui::KitIcons::Run()});
    Labels->Build(Root());
  }
  ~PracticeLabelsTest() override { Labels->Teardown(); }

  PracticeLabels::Frame Frame(PracticePrompt reach = PracticePrompt::None, bool screen = false) {
    return {.World = &Sim.World(),
            .Run = Run,
            .Camera = Camera,
            .ScreenOpen = screen,
            .Reach = reach,
            .DeltaTime = 0.5f,
            .Time = 1.0f};
  }
  void Draw(const PracticeLabels::Frame& f) {
    Labels->Draw(f);
    Ui.Refresh();
    Labels->Draw(f);
    Ui.Refresh();
  }

  const sim::ClassId Classes[1] = {sim::ClassId::Cryomancer};
  sim::Simulation Sim{sim::RoomShape::Empty(), 3};
  sim::RunState* Run = nullptr;
  platform::Camera* Camera = nullptr;
  PracticeLabels* Labels = nullptr;
};

TEST_F(PracticeLabelsTest, NothingShowsOutsideAPracticeRun) {
  auto f = Frame();
  f.Run = nullptr;
  Draw(f);
  EXPECT_FALSE(Shown(*Labels->Exit()));
  EXPECT_FALSE(Shown(*Labels->PromptPlate()));
  for (int i = 0; i < PracticeLabels::Pedestals; ++i) {
    EXPECT_FALSE(Shown(Labels->Marker(i)->Badge()));
    EXPECT_FALSE(Shown(Labels->Marker(i)->Plate()));
  }
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(Shown(*Labels->Plate(i)));
}

TEST_F(PracticeLabelsTest, PedestalsPlatesAndThePortalAreLabelledAndTheLeverFollowsTheRule) {
  Draw(Frame());
  EXPECT_TRUE(Shown(*Labels->Exit()));
  EXPECT_EQ(Labels->Exit()->Label().Text(), "Back to Hub");
  EXPECT_FALSE(Shown(Labels->Exit()->Key()));
  for (int i = 0; i < PracticeLabels::Pedestals; ++i) {
    EXPECT_TRUE(Shown(Labels->Marker(i)->Badge())) << i;
    EXPECT_EQ(Labels->Marker(i)->BadgePin().Pin(), 0.0f);  // standing, never pinned
  }
  // No prompt out of reach: the pedestal plates stay shut.
  EXPECT_FALSE(Shown(Labels->Marker(0)->Plate()));
  const char* names[] = {"Skill Reset", "Cooldown ON", "Spawner", "Equipment Rack"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(Shown(*Labels->Plate(i))) << i;
    EXPECT_EQ(Labels->PlateName(i)->Text(), names[i]);
  }
  Run->Practice->NoCooldowns = true;
  Draw(Frame());
  EXPECT_EQ(Labels->PlateName(1)->Text(), "Cooldown OFF");
  EXPECT_EQ(PracticeLabels::LeverText(false), "Cooldown ON");
}

// The game's panel scales a 1080-line reference to the window: at 720 lines
// the plates' and the portal prompt's type must still be 12 px or more.
TEST_F(PracticeLabelsTest, PlatesReadAtSevenHundredTwentyLines) {
  Draw(Frame());
  constexpr float scale = 720.0f / 1080.0f;
  for (int i = 0; i < 4; ++i)
    EXPECT_GE(Labels->PlateName(i)->Resolved().FontSize * scale, 12.0f) << i;
  EXPECT_GE(Labels->Exit()->Label().Resolved().FontSize * scale, 12.0f);
}

TEST_F(PracticeLabelsTest, PromptsFollowTheReachButNeverAtTheOwnPedestalAndScreensHideThem) {
  sim::PlayerState& player = *Sim.World().Players.front();
  const sim::RunPlayer* member = sim::RunState::For(Run, player.Id);
  const auto& geometry = GeometryFor(Run->Layout);

  player.Position = geometry.Position(0);
  Draw(Frame(game::PracticeInteract::PromptFor(Run, &player, member)));
  ASSERT_TRUE(Shown(Labels->Marker(0)->Plate()));
  EXPECT_TRUE(Shown(Labels->Marker(0)->Prompt()));
  EXPECT_EQ(Labels->Marker(0)->Name(), "Pyromancer");
  EXPECT_FALSE(Shown(*Labels->PromptPlate()));  // pedestal prompts live on the markers

  // At the player's own (Cryomancer) pedestal: no prompt there.
  player.Position = geometry.Position(1);
  Draw(Frame(game::PracticeInteract::PromptFor(Run, &player, member)));
  EXPECT_FALSE(Shown(Labels->Marker(1)->Plate()));
  EXPECT_FALSE(Shown(Labels->Marker(0)->Plate()));

  const PracticePrompt shrine{PracticeProp::Shrine};
  Draw(Frame(shrine));
  ASSERT_TRUE(Shown(*Labels->PromptPlate()));
  EXPECT_EQ(Labels->Prompt()->Label().Text(), "Reset Tree");
  EXPECT_EQ(Labels->Prompt()->Text(),
            game::Interactables::Prompt(game::PracticeInteract::Label(shrine)));

  // A run screen hides the reach prompt and the pedestal prompts, not the plates.
  Draw(Frame(shrine, true));
  EXPECT_FALSE(Shown(*Labels->PromptPlate()));
  EXPECT_TRUE(Shown(*Labels->Plate(0)));
  Draw(Frame({PracticeProp::Pedestal, sim::ClassId::Pyromancer}, true));
  EXPECT_FALSE(Shown(Labels->Marker(0)->Plate()));
}

}  // namespace
