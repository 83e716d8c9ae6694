// The practice arena: the distance rings with their engraved numbers, the
// props shown and placed only during practice, and the dummy's wobble.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/hub/HubCourtyard.h"
#include "game/party/RunLaunch.h"
#include "game/profile/Preferences.h"
#include "game/session/GameLoop.h"
#include "game/session/GameScenes.h"
#include "game/session/LocalInput.h"
#include "game/session/SimRunner.h"
#include "game/world/SimSpace.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Scenes.h"
#include "platform/core/Transform.h"
#include "platform/render/Mesh.h"
#include "platform/text/GlyphAtlas.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/enemies/PracticeDummyMotion.h"
#include "presentation/rooms/PracticeProps.h"
#include "presentation/rooms/PracticeRings.h"
#include "presentation/rooms/RoomPieces.h"
#include "presentation/rooms/RoomView.h"
#include "presentation/scene/RoomScene.h"
#include "presentation/world/WorldScene.h"
#include "presentation/world/WorldView.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/runs/practice/PracticeArena.h"
#include "tests/game/session/StillInput.h"
#include "tests/platform/sys/TempFolder.h"

namespace {

using platform::Vector3;
using presentation::PracticeDummyMotion;
using presentation::PracticeRings;

TEST(PracticeRingsTest, FiveRingsEvery3MetresLabelledInMetres) {
  ASSERT_EQ(PracticeRings::Count(), 5);
  const char* labels[] = {"3 m", "6 m", "9 m", "12 m", "15 m"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_FLOAT_EQ(PracticeRings::Radius(i), 3.0f * static_cast<float>(i + 1));
    EXPECT_EQ(PracticeRings::Label(i), labels[i]);
  }
  // Ring 4 has a radius of 15 m, so its number sits 0.73 m inside the line. It lies on negative z,
  // the side that the half rings cover, and x = 0 puts it at the middle of the arc.
  EXPECT_NEAR(PracticeRings::LabelOffset(4).z, -14.27f, 1e-5f);
  EXPECT_EQ(PracticeRings::LabelOffset(4).x, 0.0f);
}

TEST(PracticeRingsTest, HalfRingsTakeHalfTheSegmentsOverTheNegativeZHalf) {
  platform::Platform host;
  // The segment count is for a full circle, so half a ring uses 100 of the 200. That makes 101
  // pairs of vertices, 202 in all, and 100 quads of 6 indices, 600 in all.
  const auto half = PracticeRings::Annulus(9.0f, 0.9f, 200, true);
  EXPECT_EQ(half->Name(), "Practice Ring 9");
  EXPECT_EQ(half->Positions().size(), 202u);
  EXPECT_EQ(half->Indices(0).size(), 600u);
  // The small allowance covers float rounding at the two ends of the arc, where z should be
  // exactly 0.
  for (const Vector3& p : half->Positions()) EXPECT_LE(p.z, 1e-4f);
  // The 0.9 m width is split evenly about the radius: 9 + 0.45 = 9.45 outside and 9 - 0.45 = 8.55
  // inside. Vertices alternate outer then inner, starting at the negative x end.
  EXPECT_NEAR(half->Positions().front().x, -9.45f, 1e-4f);
  EXPECT_NEAR(half->Positions()[1].x, -8.55f, 1e-4f);
  // Along the band in metres, across it 0 outside and 1 inside.
  EXPECT_NEAR(half->Uv0().back().x, 3.14159265f * 9.0f, 1e-3f);
  EXPECT_EQ(half->Uv0()[1].y, 1.0f);
  for (const Vector3& n : half->Normals()) EXPECT_GT(n.y, 0.99f);
  const auto full = PracticeRings::Annulus(9.0f, 0.9f, 200, false);
  // A closed ring has 201 pairs for 200 segments: the seam's pair is stored twice, so the texture
  // coordinate can run to the full length there without wrapping back to 0.
  EXPECT_EQ(full->Positions().size(), 402u);
  EXPECT_EQ(full->Indices(0).size(), 1200u);
}

TEST(PracticeRingsTest, NumbersAreEngravedFlatAndCentred) {
  platform::Platform host;
  const auto font = platform::GlyphAtlas::LoadDefault(48);
  ASSERT_NE(font, nullptr);
  const auto mesh = PracticeRings::EngravedText(*font, "15 m", 0.7f);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->Name(), "Practice Number 15 m");
  // Three glyph quads; the space has none.
  EXPECT_EQ(mesh->Positions().size(), 12u);
  // Starting values beyond any real vertex, so the first one replaces both.
  float lo = 1e9f, hi = -1e9f;
  for (const Vector3& p : mesh->Positions()) {
    EXPECT_EQ(p.y, 0.0f);
    lo = std::min(lo, p.x);
    hi = std::max(hi, p.x);
  }
  // The sum of the two edges is twice the midpoint, so a tolerance of 0.25 lets the text sit up to
  // 0.125 m off centre.
  EXPECT_NEAR(lo + hi, 0.0f, 0.25f);
  for (const auto& uv : mesh->Uv0()) {
    EXPECT_GE(uv.x, 0.0f);
    EXPECT_LE(uv.y, 1.0f);
  }
}

using game_testing::StillInput;

// Takes the route a player would: hub first, then the run scene in practice mode. It sets the same
// kind of static state as the scenes need and clears it afterwards.
class PracticeSceneTest : public platform::test::TempFolderTest {
 protected:
  void TearDown() override {
    // Destroys the scenes while the static settings they were built with are still in place; only
    // then are those cleared.
    Backend.reset();
    game::GameScenes::SetSceneDressing(nullptr);
    game::RunLaunch::Reset();
    game::Preferences::Use(nullptr);
    TempFolderTest::TearDown();
  }

  void StartPractice() {
    Backend = std::make_unique<platform::Platform>();
    Backend->SetStrict(true);
    game::GameScenes::SetSceneDressing(presentation::AddScenePresentation);
    game::GameScenes::Register(std::make_shared<const game::HubData>(game::HubCourtyard()),
                               [] { return std::make_shared<StillInput>(); });
    game::GameScenes::AddStartUpHooks({});
    Backend->Start(game::SimRunner::HubSceneName);
    Backend->Step(1.0 / 60.0);
    // The class and the practice choice are stored in RunLaunch before the run scene loads,
    // because they have to outlive the hub scene and be there when the runner starts.
    game::RunLaunch::Claim(sim::ClassId::Pyromancer);
    game::RunLaunch::StartPractice();
    platform::Scenes::Load(game::SimRunner::RunSceneName);
    // A few frames let the requested scene load and the room, rings and props build.
    Backend->Step(1.0 / 60.0, 3);
  }

  // Searches afresh on every call, so it gives the runner of the scene now loaded. front() needs
  // at least one runner, so call it only after StartPractice.
  static game::SimRunner& Runner() {
    return *platform::Objects::FindAll<game::SimRunner>(true).front();
  }

  std::unique_ptr<platform::Platform> Backend;
};

TEST_F(PracticeSceneTest, RingsAndPropsStandAroundTheArenaDuringPractice) {
  StartPractice();
  const sim::RunState* run = Runner().Run();
  ASSERT_TRUE(PracticeRings::Showing(run));
  // A practice scene warms its own room only, with no copies: its build took
  // every holder it made.
  const presentation::RoomView* view = presentation::RoomView::Find();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->Built());
  EXPECT_EQ(view->PiecesMade(), view->Pool()->InUse());
  auto* rings = platform::Objects::FindFirst<PracticeRings>();
  ASSERT_NE(rings, nullptr);
  const auto shown = rings->Rings();
  ASSERT_EQ(shown.size(), 5u);
  EXPECT_EQ(shown[4]->GameObject().Name(), "Ring 15 m");
  for (auto* ring : shown) {
    EXPECT_TRUE(ring->Enabled());
    EXPECT_FALSE(ring->CastShadows());
    // Half rings by default: 100 segments.
    EXPECT_EQ(ring->SharedMesh()->Positions().size(), 202u);
    const auto core = ring->GetPropertyBlock().Get("_Core");
    ASSERT_TRUE(core.has_value());
    EXPECT_EQ(std::get<platform::Vector4>(*core), PracticeRings::Core);
  }
  const auto numbers = rings->Numbers();
  ASSERT_EQ(numbers.size(), 5u);
  EXPECT_EQ(numbers[4]->GameObject().Name(), "Number 15 m");
  EXPECT_NEAR(numbers[4]->Transform().LocalPosition().z, -14.27f, 1e-4f);
  // The expected centre is worked out from this run's own layout with the simulation-to-world
  // conversion, so the test holds if the arena moves. Lift is the height of the rings above the
  // floor.
  const platform::Vector3 centre =
      game::SimSpace::ToWorld(sim::PracticeArena::RingCentre(*run->Layout), PracticeRings::Lift);
  EXPECT_NEAR(glm::length(rings->Transform().Position() - centre), 0.0f, 1e-4f);

  // Takes effect at once, with no frame in between. Strength dims the colour channels only: alpha
  // is still 1 at half strength.
  rings->SetStrength(0.5f);
  EXPECT_EQ(std::get<platform::Vector4>(*shown[0]->GetPropertyBlock().Get("_Color")),
            platform::Color(0.425f, 0.09f, 0.02f, 1.0f));
  // The meshes are swapped on the same renderers, so the list taken earlier stays valid and now
  // shows the full ring's 402 vertices.
  rings->SetHalf(false);
  EXPECT_EQ(shown[0]->SharedMesh()->Positions().size(), 402u);

  auto* props = platform::Objects::FindFirst<presentation::PracticeProps>();
  ASSERT_NE(props, nullptr);
  ASSERT_NE(props->Shrine(), nullptr);
  EXPECT_TRUE(props->Shrine()->ActiveSelf());
  EXPECT_NEAR(glm::length(props->Shrine()->Transform().Position() -
                          game::SimSpace::ToWorld(sim::PracticeArena::Shrine(*run->Layout), 0.0f)),
              0.0f, 1e-4f);
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(props->Pedestal(i), nullptr);
    EXPECT_TRUE(props->Pedestal(i)->ActiveSelf());
  }
  // There are three pedestals, 0 to 2; an index on either side of that gives null.
  EXPECT_EQ(props->Pedestal(3), nullptr);
  EXPECT_EQ(props->Pedestal(-1), nullptr);
  EXPECT_FALSE(presentation::PracticeProps::NoCooldowns(&Runner()));
  // The two state parts are found by counting from the end of the lever's children, lit before
  // unlit. A child added after them would shift both lookups. With NoCooldowns false, the lit one
  // shows.
  const platform::Transform& lever = props->Lever()->Transform();
  EXPECT_TRUE(lever.Child(lever.ChildCount() - 2).GameObject().ActiveSelf());   // lit
  EXPECT_FALSE(lever.Child(lever.ChildCount() - 1).GameObject().ActiveSelf());  // unlit
}

TEST_F(PracticeSceneTest, EveryDummysEnemyViewWobblesWhenHit) {
  StartPractice();
  auto* world = platform::Objects::FindFirst<presentation::WorldView>();
  ASSERT_NE(world, nullptr);
  // Counted so that the test cannot pass by finding no dummy at all.
  int dummies = 0;
  for (const auto& enemy : Runner().Loop()->World().Enemies) {
    if (enemy->Kind != sim::EnemyKind::Dummy) continue;
    presentation::EnemyView* view = world->EnemyViewOf(enemy->Id);
    ASSERT_NE(view, nullptr);
    auto* motion = view->GetComponent<PracticeDummyMotion>();
    ASSERT_NE(motion, nullptr);
    EXPECT_FALSE(motion->Reacting());
    // An empty event is enough: a hit without a usable direction still starts the reaction, as the
    // motion's own test below shows. No frame has run since, so the age is exactly 0.
    view->Hit(sim::SimEvent{});
    EXPECT_TRUE(motion->Reacting());
    EXPECT_EQ(motion->Age(), 0.0f);
    ++dummies;
  }
  EXPECT_GT(dummies, 0);
}

// A dummy model: body and head parts, the body's hull.
struct Dummy {
  // Has to be declared first, since the other three objects take its transform as parent while
  // they are being initialised.
  platform::GameObject& Model = platform::GameObject::Create("Model");
  platform::GameObject& Body = platform::GameObject::Create("Part 1 Body", &Model.Transform());
  platform::GameObject& Head = platform::GameObject::Create("Part 2 Head", &Model.Transform());
  platform::GameObject& Hull = platform::GameObject::Create("OutlineHull_1", &Model.Transform());
  Dummy() {
    // The body's pivot is at height 0.5 and the head's at 1.5, exactly 1 m apart. The wobble test
    // checks that this distance survives the tilt.
    Body.Transform().SetLocalPosition({0.0f, 0.5f, 0.0f});
    Head.Transform().SetLocalPosition({0.0f, 1.5f, 0.0f});
  }
};

TEST(PracticeDummyMotionTest, AHitWobblesAwayAndTheBodyReturnsToRest) {
  platform::Platform host;
  Dummy dummy;
  auto& motion = dummy.Model.AddComponent<PracticeDummyMotion>();
  // Bind gets only the model's root, so the parts have to exist below it and stand in their rest
  // pose by now.
  motion.Bind(&dummy.Model.Transform());
  EXPECT_FALSE(motion.Reacting());
  const platform::Quaternion rest = dummy.Body.Transform().LocalRotation();

  motion.Hit({2.0f, 5.0f, 0.0f});
  EXPECT_TRUE(motion.Reacting());
  // Neither the height nor the length of the hit matters: up cross (2, 5, 0) is (0, 0, -2), which
  // normalises to (0, 0, -1). A positive turn about that axis tips the top towards +x, the way the
  // hit travels.
  EXPECT_NEAR(glm::length(motion.Axis() - Vector3(0.0f, 0.0f, -1.0f)), 0.0f, 1e-5f);
  motion.Animate(0.05f);
  // The dot product of two unit quaternions is the cosine of half the angle between them, and its
  // sign carries no meaning, hence abs. Below 0.99999 means a turn of more than about half a
  // degree.
  EXPECT_LT(std::abs(glm::dot(dummy.Body.Transform().LocalRotation(), rest)), 0.99999f);
  EXPECT_EQ(dummy.Hull.Transform().LocalRotation(), dummy.Body.Transform().LocalRotation());
  // The head follows the body's tilt about the body's pivot.
  EXPECT_NEAR(glm::length(dummy.Head.Transform().LocalPosition() - Vector3(0.0f, 0.5f, 0.0f)), 1.0f,
              1e-4f);

  // A second hit within 0.7 s restarts the wobble.
  motion.Animate(0.3f);
  motion.Hit({0.0f, 0.0f, 1.0f});
  EXPECT_EQ(motion.Age(), 0.0f);
  // Without the restart the age would be 0.05 + 0.3 + 0.69 = 1.04 s and the wobble long over.
  // Counted from the second hit it is 0.69, just under 0.7; the next 0.02 takes it past the end.
  motion.Animate(0.69f);
  EXPECT_TRUE(motion.Reacting());
  motion.Animate(0.02f);
  EXPECT_FALSE(motion.Reacting());
  // Exact equality: the end of the wobble puts the stored pose back, so no error builds up over
  // many hits.
  EXPECT_EQ(dummy.Body.Transform().LocalRotation(), rest);
  EXPECT_EQ(dummy.Head.Transform().LocalPosition(), Vector3(0.0f, 1.5f, 0.0f));
  EXPECT_EQ(dummy.Hull.Transform().LocalRotation(), rest);

  // No direction: the wobble restarts about a zero axis and nothing moves.
  motion.Hit({0.0f, 0.0f, 0.0f});
  EXPECT_TRUE(motion.Reacting());
  motion.Animate(0.1f);
  EXPECT_EQ(dummy.Body.Transform().LocalRotation(), rest);
  // With no view to measure from, the direction is a zero vector, which Hit accepts as shown just
  // above.
  EXPECT_EQ(PracticeDummyMotion::Incoming(nullptr, sim::SimEvent{}), Vector3(0.0f));
}

TEST(PracticeDummyMotionTest, AModelWithoutBothPartsDoesNotWobble) {
  platform::Platform host;
  auto& model = platform::GameObject::Create("Model");
  auto& body = platform::GameObject::Create("Part 1 Body", &model.Transform());
  auto& motion = model.AddComponent<PracticeDummyMotion>();
  motion.Bind(&model.Transform());
  // With the head missing, Hit and Animate still have to be harmless calls that leave the one part
  // alone.
  motion.Hit({1.0f, 0.0f, 0.0f});
  motion.Animate(0.1f);
  // The quaternion's arguments start with w, so (1, 0, 0, 0) is no rotation, the pose the body was
  // created in.
  EXPECT_EQ(body.Transform().LocalRotation(), platform::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
}

}  // namespace
