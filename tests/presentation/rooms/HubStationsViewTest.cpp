// The hub's stations: seat plates by vote, centred rows, the run portal's
// row left to the courtyard, and the guide trail's dots.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "game/hub/HubCourtyard.h"
#include "game/party/RunLaunch.h"
#include "game/profile/Achievements.h"
#include "game/profile/Preferences.h"
#include "game/session/GameLoop.h"
#include "game/session/GameScenes.h"
#include "game/session/LocalInput.h"
#include "game/session/SimRunner.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "presentation/looks/mage/ClassLook.h"
#include "presentation/looks/mage/CosmeticWear.h"
#include "presentation/players/PlayerView.h"
#include "presentation/rooms/HubStationsView.h"
#include "presentation/rooms/RoomView.h"
#include "presentation/rooms/WardrobeMannequin.h"
#include "presentation/scene/RoomScene.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"
#include "tests/game/session/StillInput.h"
#include "tests/platform/sys/TempFolder.h"

namespace {

using game::VoteMarkerState;
using platform::Vector3;
using presentation::HubStationsView;

// Four plates in a row along x, 0.6 m apart, without a simulation.
struct Row {
  // Members initialise in declaration order, so Root has to stay first: View's initialiser already
  // calls AddComponent on it.
  platform::GameObject& Root = platform::GameObject::Create("Stations");
  std::vector<platform::Renderer*> Plates;
  HubStationsView& View = Root.AddComponent<HubStationsView>();
  Row() {
    auto m = std::make_shared<platform::Material>("Velmora/Unlit", "Plate");
    for (int i = 0; i < 4; ++i) {
      auto& p = platform::GameObject::Create("Plate", &Root.Transform());
      // The plates' homes are x = 0, 0.6, 1.2 and 1.8, so the row's middle is at 0.9. The expected
      // positions in the test below follow from these numbers.
      p.Transform().SetPosition({0.6f * static_cast<float>(i), 0.0f, 2.0f});
      Plates.push_back(&p.AddComponent<platform::MeshRenderer>(nullptr, m));
    }
    HubStationsView::Parts parts;
    parts.Markers = Plates;
    View.Configure(parts);
  }
};

TEST(HubStationsViewTest, TwoVisibleMarkersOfFourSitCentredOneSpacingApart) {
  platform::Platform host;
  Row row;
  // Two states for four plates: the seats past the end of the list have to come out as Hidden, not
  // keep an earlier state.
  const std::array staged{VoteMarkerState::Waiting, VoteMarkerState::Voting};
  row.View.StageMarkers(staged);
  // No frames are stepped in this test, so Draw is called by hand after each staging to move and
  // colour the plates.
  row.View.Draw();
  EXPECT_TRUE(row.Plates[0]->Enabled());
  EXPECT_TRUE(row.Plates[1]->Enabled());
  EXPECT_FALSE(row.Plates[2]->Enabled());
  EXPECT_FALSE(row.Plates[3]->Enabled());
  // Two plates centred on 0.9 with the usual 0.6 between them stand at 0.9 - 0.3 = 0.6 and 0.9 +
  // 0.3 = 1.2. Plate 0 has therefore left its home at 0.
  EXPECT_NEAR(row.Plates[0]->Transform().Position().x, 0.6f, 1e-5f);
  EXPECT_NEAR(row.Plates[1]->Transform().Position().x, 1.2f, 1e-5f);
  EXPECT_NEAR(row.Plates[1]->Transform().Position().z, 2.0f, 1e-5f);
  const auto states = row.View.MarkerStates();
  EXPECT_EQ(states[0], VoteMarkerState::Waiting);
  EXPECT_EQ(states[1], VoteMarkerState::Voting);
  EXPECT_EQ(states[2], VoteMarkerState::Hidden);
  // A voting plate glows over-bright; a waiting one is flat grey.
  const auto flash = [&](int i) {
    // All four plates share one material, so a value that differs by seat has to be in each
    // renderer's property block. The property must be set and hold a float: the optional is
    // dereferenced without a check, and std::get throws on another type.
    return std::get<float>(
        *row.Plates[static_cast<std::size_t>(i)]->GetPropertyBlock().Get("_FlashAmount"));
  };
  EXPECT_FLOAT_EQ(flash(0), 0.5f);
  EXPECT_GT(flash(1), 0.0f);
  EXPECT_LT(flash(1), 0.3f);
  EXPECT_EQ(row.View.MarkerAt(1), &row.Plates[1]->Transform());
  // An index outside 0..3 gives null on either side, so callers can probe for a seat without
  // knowing the count.
  EXPECT_EQ(row.View.MarkerAt(-1), nullptr);
  EXPECT_EQ(row.View.MarkerAt(4), nullptr);

  // All four shown: back on their homes.
  const std::array all{VoteMarkerState::Waiting, VoteMarkerState::Waiting, VoteMarkerState::Waiting,
                       VoteMarkerState::Waiting};
  // Plates 0 and 1 were moved by the first Draw. Centring has to start from the stored homes,
  // since starting from the current positions would carry that shift into this layout.
  row.View.StageMarkers(all);
  row.View.Draw();
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(row.Plates[static_cast<std::size_t>(i)]->Transform().Position().x,
                0.6f * static_cast<float>(i), 1e-5f);
}

using game_testing::StillInput;

// Runs the real hub scene on a headless platform. Start fills static, process-wide settings and
// TearDown clears them again, so one test's scene setup does not reach the next.
class HubStationsSceneTest : public platform::test::TempFolderTest {
 protected:
  void TearDown() override {
    // The platform goes first, so the scene is gone before the dressing, launch state and
    // preferences it was built with are cleared. The base class tears down last.
    Backend.reset();
    game::GameScenes::SetSceneDressing(nullptr);
    game::RunLaunch::Reset();
    game::Preferences::Use(nullptr);
    TempFolderTest::TearDown();
  }
  // Returns null when the scene has no RoomView or the view has no stations, so each test asserts
  // on the result before going on.
  HubStationsView* Start() {
    Backend = std::make_unique<platform::Platform>();
    Backend->SetStrict(true);
    // The dressing, the scene registration and the hooks all come before Backend->Start, which
    // asks for the hub scene by name and needs them in place by then.
    game::GameScenes::SetSceneDressing(presentation::AddScenePresentation);
    game::GameScenes::Register(std::make_shared<const game::HubData>(game::HubCourtyard()),
                               [] { return std::make_shared<StillInput>(); });
    game::GameScenes::AddStartUpHooks({});
    Backend->Start(game::SimRunner::HubSceneName);
    // Thirty frames of 1/60 s give the scene half a second to build and settle before a test looks
    // at it.
    Backend->Step(1.0 / 60.0, 30);
    const presentation::RoomView* view = presentation::RoomView::Find();
    return view != nullptr ? view->Stations() : nullptr;
  }
  std::unique_ptr<platform::Platform> Backend;
};

TEST_F(HubStationsSceneTest, WithTheCourtyardOnlyThePracticeRowShowsItsPlates) {
  HubStationsView* stations = Start();
  ASSERT_NE(stations, nullptr);
  ASSERT_EQ(stations->Rows().size(), 2u);
  // Neither staged value is Waiting, so a Waiting seat in the practice row can only come from that
  // row's own mapping, not from a plain copy.
  const std::array staged{VoteMarkerState::Voting, VoteMarkerState::NoClass};
  stations->StageMarkers(staged);
  Backend->Step(1.0 / 60.0, 2);
  const auto& run = stations->Rows()[0];
  const auto& practice = stations->Rows()[1];
  for (int i = 0; i < 4; ++i) {
    const auto k = static_cast<std::size_t>(i);
    ASSERT_NE(run.Markers[k].Get(), nullptr);
    EXPECT_FALSE(run.Markers[k].Get()->Enabled()) << i;
    // A rim is optional for a seat, unlike its plate; where there is one it has to be hidden too.
    if (run.Rims[k].Get() != nullptr) {
      EXPECT_FALSE(run.Rims[k].Get()->Enabled()) << i;
    }
    ASSERT_NE(practice.Markers[k].Get(), nullptr);
    // Staged seats show as waiting away from the run portal.
    EXPECT_EQ(practice.Markers[k].Get()->Enabled(), i < 2) << i;
    EXPECT_EQ(practice.States[k], i < 2 ? VoteMarkerState::Waiting : VoteMarkerState::Hidden);
  }
  // The run row still records the staged vote although its plates are off. States and Enabled()
  // are separate facts, and one cannot be read from the other.
  EXPECT_EQ(run.States[0], VoteMarkerState::Voting);
  // Each station has its label anchor, in station order.
  const auto anchors = stations->LabelAnchors();
  ASSERT_EQ(anchors.size(), 9u);
  for (platform::Transform* a : anchors) EXPECT_NE(a, nullptr);
  EXPECT_NE(stations->LedgerPage(), nullptr);
  stations->StageMarkers({});
}

TEST_F(HubStationsSceneTest, OnlyAClassedPlayerWithNoPanelOpenSeesTheGuideDots) {
  HubStationsView* stations = Start();
  ASSERT_NE(stations, nullptr);
  auto* runner = platform::Objects::FindFirst<game::SimRunner>();
  ASSERT_NE(runner, nullptr);
  const sim::SimWorld& world = runner->Loop()->World();
  const sim::PlayerState* me = world.FindPlayer(runner->PlayerId());
  ASSERT_NE(me, nullptr);
  const auto* dots = stations->GameObject().GetComponentInChildren<platform::ParticleSystem>(true);
  ASSERT_NE(dots, nullptr);
  // Makes sure the empty trail below is down to the missing class, and that claiming one is a real
  // change.
  ASSERT_EQ(me->HubClass, sim::PlayerState::NoClass);
  EXPECT_TRUE(stations->GuidePath().empty());
  EXPECT_EQ(dots->ParticleCount(), 0);

  // Once classed, a player away from the portals follows a trail to the rift.
  ASSERT_TRUE(runner->Queue(sim::PlayerAction::ClaimClass(sim::ClassId::Cryomancer)));
  // Queue only hands the action over; the class changes when the simulation runs, hence the frames
  // before the next look.
  Backend->Step(1.0 / 60.0, 10);
  // Looked up again because the simulation has stepped since, so the test does not rely on the
  // earlier pointer.
  me = world.FindPlayer(runner->PlayerId());
  ASSERT_NE(me->HubClass, sim::PlayerState::NoClass);
  const auto& path = stations->GuidePath();
  ASSERT_GE(path.size(), 2u);
  // The comparison is exact: the trail starts at the player's own position, not at the centre of a
  // path finder cell.
  EXPECT_EQ(path.front(), me->Position);
  EXPECT_GT(dots->ParticleCount(), 0);

  // A panel open hides the dots and drops the trail.
  runner->Overlays().WardrobePanel = true;
  Backend->Step(1.0 / 60.0, 1);
  EXPECT_TRUE(stations->GuidePath().empty());
  EXPECT_EQ(dots->ParticleCount(), 0);
  runner->Overlays().WardrobePanel = false;
  Backend->Step(1.0 / 60.0, 1);
  EXPECT_GE(stations->GuidePath().size(), 2u);
}

TEST_F(HubStationsSceneTest, TheMannequinFollowsThePreviewedClassAndReturnsToTheStandingOne) {
  ASSERT_NE(Start(), nullptr);
  // Start returned stations, which it reads from RoomView::Find(), so the view is used here
  // without a null check.
  presentation::WardrobeMannequin* mannequin = presentation::RoomView::Find()->Mannequin();
  ASSERT_NE(mannequin, nullptr);
  // The players' mage, unbound: its wear on the same object, no player view.
  const auto* wear = mannequin->GetComponent<presentation::CosmeticWear>();
  ASSERT_NE(wear, nullptr);
  EXPECT_EQ(mannequin->GetComponent<presentation::PlayerView>(), nullptr);
  // Depth-first search with its own stack, starting at the mannequin itself. The last child is
  // visited first, so among objects of the same name the later sibling's branch wins. Inactive
  // objects are found too, which the checks on the hidden hat need.
  const auto named = [&](const std::string& name) -> const platform::GameObject* {
    std::vector<const platform::Transform*> open{&mannequin->Transform()};
    while (!open.empty()) {
      const platform::Transform* at = open.back();
      open.pop_back();
      if (at->GameObject().Name() == name) return &at->GameObject();
      for (int i = 0; i < at->ChildCount(); ++i) open.push_back(&at->Child(i));
    }
    return nullptr;
  };
  // With no robe the name is empty, so the comparison fails with a message where a null
  // dereference would end the run.
  const auto robe = [&] {
    const platform::GameObject* o = named("Robe");
    return o != nullptr ? o->GetComponent<platform::MeshRenderer>()->SharedMaterial()->Name()
                        : std::string();
  };
  const sim::ClassId standing = presentation::WardrobeMannequin::Standing();
  EXPECT_EQ(mannequin->Dressed(), standing);
  EXPECT_EQ(robe(), presentation::ClassLook::MaterialName(standing));
  // Always differs from the standing class, and is one of two classes, so the hat and achievement
  // names below need only two cases.
  const sim::ClassId other =
      standing == sim::ClassId::Stormcaller ? sim::ClassId::Cryomancer : sim::ClassId::Stormcaller;
  const std::string hat =
      other == sim::ClassId::Stormcaller ? "storm-master-hat" : "frost-master-hat";
  // The achievement is granted before its hat is equipped; Equip reports a refusal by returning
  // false, which the assertion would catch.
  game::PlayerAchievements::Apply(
      "me", std::vector<std::string>{other == sim::ClassId::Stormcaller ? "storm-master"
                                                                        : "frost-master"});
  ASSERT_TRUE(game::PlayerAchievements::Equip(other, game::CosmeticSlot::Hat, hat));
  // Previewing() refers to shared static state. While it holds a class the mannequin wears that
  // one; once reset, it goes back to Standing().
  presentation::WardrobeMannequin::Previewing() = other;
  Backend->Step(1.0 / 60.0, 1);
  EXPECT_EQ(mannequin->Dressed(), other);
  EXPECT_EQ(robe(), presentation::ClassLook::MaterialName(other));
  EXPECT_EQ(wear->Worn(game::CosmeticSlot::Hat), hat);
  ASSERT_NE(named(hat), nullptr);
  EXPECT_TRUE(named(hat)->ActiveInHierarchy());
  // The model's own hat and the worn one both stay in the hierarchy, and exactly one of them shows
  // at a time.
  EXPECT_FALSE(named("Hat")->ActiveInHierarchy());
  // Taking the hat off in the wardrobe bares the mannequin's head the next frame.
  ASSERT_TRUE(game::PlayerAchievements::Equip(other, game::CosmeticSlot::Hat, ""));
  Backend->Step(1.0 / 60.0, 1);
  // The object is looked up and used again, so taking a hat off must switch it off and not destroy
  // it.
  EXPECT_FALSE(named(hat)->ActiveInHierarchy());
  EXPECT_TRUE(named("Hat")->ActiveInHierarchy());
  presentation::WardrobeMannequin::Previewing().reset();
  Backend->Step(1.0 / 60.0, 1);
  EXPECT_EQ(mannequin->Dressed(), standing);
  EXPECT_EQ(robe(), presentation::ClassLook::MaterialName(standing));
}

}  // namespace
