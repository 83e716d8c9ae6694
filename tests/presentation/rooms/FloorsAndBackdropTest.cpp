// The floor composition (focal slot, ceremonial copies, fitted treatments),
// the masonry foundation, the parallax backdrop and the ambience emitters.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "presentation/rooms/RoomAmbience.h"
#include "presentation/rooms/RoomAssets.h"
#include "presentation/rooms/RoomBackdrop.h"
#include "presentation/rooms/RoomComposition.h"
#include "presentation/rooms/RoomFloorMaterials.h"
#include "presentation/rooms/RoomFloorTreatments.h"
#include "presentation/rooms/RoomFoundation.h"
#include "presentation/rooms/RoomViewParts.h"
#include "presentation/rooms/SanctumComposition.h"
#include "sim/core/SimScalarFloat.h"
#include "tests/presentation/rooms/RoomFixture.h"

namespace {

using platform::Vector2;
using platform::Vector3;
using platform::Vector4;
using presentation::RoomComposition::InteriorSlot;
using rooms_testing::Custom;
using rooms_testing::RoomTest;
using rooms_testing::Stamp;

// A layout with an open floor of width x height cells (the grid adds a
// border), with optional service box and doors.
std::shared_ptr<const sim::RoomLayout> Open(int width, int height, sim::RoomTheme theme,
                                            std::vector<sim::DressingSlot> dressing = {},
                                            bool service = false,
                                            std::vector<sim::DoorSlot> doors = {}) {
  sim::RoomLayout::Parts parts;
  parts.Seed = 3;
  parts.Theme = theme;
  // A cell of 1 is open floor, so the whole area is walkable: 6 by 4 gives 24 ones.
  const std::vector<std::uint8_t> mask(static_cast<std::size_t>(width * height), 1);
  parts.Grid = std::make_shared<const sim::RoomGrid>(width, height, mask);
  parts.Shape = std::make_shared<const sim::RoomShape>(std::vector<sim::Box>{}, std::nullopt,
                                                       std::vector<sim::Box>{}, -1);
  // The entry stands 100 m south of the centre, far outside the floors used here, so it stays
  // clear of the rules about distance to doors.
  parts.Entry =
      sim::DoorSlot(sim::Vec2(0, -100), sim::Vec2(0, 1), sim::WallSide::South, true, true);
  parts.Doors = std::move(doors);
  parts.HasService = service;
  parts.Dressing = std::move(dressing);
  return std::make_shared<const sim::RoomLayout>(std::move(parts));
}

// Places a stamp by float metres, facing north. The tests here vary just its kind and position.
sim::DressingSlot At(sim::StampKind kind, float x, float y) {
  return Stamp(kind, sim::Vec2(sim::FromSingle(x), sim::FromSingle(y)), sim::Vec2(0, 1), 0);
}

TEST(RoomCompositionTest, TheFocalSlotIsTheBestWeightedStampNearTheCentre) {
  platform::Platform host;
  using K = sim::StampKind;
  // Dais 50000 at the origin beats a Large nearer the north.
  EXPECT_EQ(InteriorSlot(Open(6, 6, sim::RoomTheme::Sanctum,
                              {At(K::Prop, 0, 0), At(K::Large, 0, 1), At(K::Dais, 0, 0)})
                             .get()),
            2);
  // Of two equal scores the earlier wins; ineligible kinds never count.
  EXPECT_EQ(InteriorSlot(Open(6, 6, sim::RoomTheme::Sanctum,
                              {At(K::PillarPair, 0, 0), At(K::Pillar, 2, 0), At(K::Pillar, -2, 0)})
                             .get()),
            1);
  // A room with nothing but an ineligible stamp has no focal slot, which is told by -1 and not by
  // falling back to index 0.
  EXPECT_EQ(InteriorSlot(Open(6, 6, sim::RoomTheme::Sanctum, {At(K::Prop, 0, 0)}).get()), -1);
  // The same Dais that won above is passed over in a service room, and below in a round one.
  EXPECT_EQ(InteriorSlot(Open(6, 6, sim::RoomTheme::Sanctum, {At(K::Dais, 0, 0)}, true).get()), -1);
  EXPECT_EQ(InteriorSlot(Custom(6, 6, 1, sim::RoomTheme::Sanctum, {At(K::Dais, 0, 0)},
                                sim::Circle(sim::Vec2(0, 0), sim::SimScalar(5)))
                             .get()),
            -1);
  EXPECT_EQ(InteriorSlot(nullptr), -1);
  EXPECT_EQ(presentation::RoomComposition::Footprint(K::LowWall), Vector2(6.0f, 1.0f));
  EXPECT_EQ(presentation::RoomComposition::Form(K::Large), 0);
}

TEST(SanctumCompositionTest, TheFloorFrameCentresOnTheDeepestOpenCell) {
  platform::Platform host;
  using presentation::SanctumComposition::FloorFrame;
  // A round room: the bound's centre, its radius less 1.8 m.
  EXPECT_EQ(FloorFrame(*Custom(10, 10, 1, sim::RoomTheme::Sanctum, {},
                               sim::Circle(sim::Vec2(2, -1), sim::SimScalar(9)))),
            Vector4(2.0f, -1.0f, 7.2f, 0.0f));
  // 5 x 5 floor: the middle cell holds two rings, so 2 x 2 + 0.8.
  EXPECT_EQ(FloorFrame(*Open(5, 5, sim::RoomTheme::Sanctum)), Vector4(0.0f, 0.0f, 4.8f, 0.0f));
  // A wide floor: never beyond 7.4 m; of the equally deep cells the one
  // nearest the origin, and of the two middles of an even width the
  // earlier.
  const Vector4 wide = FloorFrame(*Open(24, 9, sim::RoomTheme::Sanctum));
  // Nine rows put four rings round the middle cells, so the rule above would give 2 * 4 + 0.8 =
  // 8.8, which is cut to 7.4.
  EXPECT_FLOAT_EQ(wide.z, 7.4f);
  // Cells are 2 m wide, so an even 24 columns have their middles at x = -1 and x = 1. Both are as
  // near the origin, and the earlier is taken.
  EXPECT_EQ(Vector2(wide.x, wide.y), Vector2(-1.0f, 0.0f));
  const Vector4 even = FloorFrame(*Open(6, 5, sim::RoomTheme::Sanctum));
  EXPECT_EQ(Vector2(even.x, even.y), Vector2(-1.0f, 0.0f));
}

TEST(RoomFloorMaterialsTest, CeremonialMaterialsGetOneSharedRoomCopy) {
  platform::Platform host;
  host.SetStrict(true);
  presentation::RoomAssets::Register();
  auto ceremonial =
      std::make_shared<platform::Material>(presentation::RoomAssets::CeremonialShader, "Inlay");
  auto faint =
      std::make_shared<platform::Material>(presentation::RoomAssets::CeremonialShader, "Faint");
  // The same shader with a weaker floor value. It is expected to stay as it is, so the shader
  // alone does not make a material ceremonial.
  faint->SetFloat("_CeremonialFloor", 0.4f);
  auto plain = std::make_shared<platform::Material>("Velmora/Lit", "Plain");
  auto& piece = platform::GameObject::Create("Piece");
  auto& child = platform::GameObject::Create("Tile", &piece.Transform());
  auto& renderer = child.AddComponent<platform::MeshRenderer>();
  // The mixed list sits on a child, so Apply has to go down the hierarchy, swap one slot and leave
  // its neighbours in place.
  renderer.SetMaterials({ceremonial, plain, faint});
  auto& other = piece.AddComponent<platform::MeshRenderer>();
  other.SetMaterials({plain});

  auto& materials =
      platform::GameObject::Create("View").AddComponent<presentation::RoomFloorMaterials>();
  materials.Begin({1.0f, 0.0f, 2.0f}, 5.0f, 2, {0.2f, 0.1f});
  // Data holds the radius, the pattern and a direction. The direction given, (0.2, 0.1), is just
  // 0.22 long and is replaced by (0, 1).
  EXPECT_EQ(materials.Data(), Vector4(5.0f, 2.0f, 0.0f, 1.0f));
  materials.Apply(piece);
  const platform::MaterialPtr copy = renderer.Materials()[0];
  EXPECT_NE(copy, ceremonial);
  EXPECT_EQ(copy->Name(), "Inlay (room)");
  EXPECT_EQ(renderer.Materials()[1], plain);
  EXPECT_EQ(renderer.Materials()[2], faint);
  EXPECT_EQ(other.Materials()[0], plain);
  // The second pass meets the copy in the slot. It must know it as its own, or it would make a
  // copy of a copy and the count would grow.
  materials.Apply(piece);
  EXPECT_EQ(renderer.Materials()[0], copy);
  EXPECT_EQ(materials.OwnedCount(), 1);
  EXPECT_EQ(copy->GetVector("_CeremonyOrigin"), Vector4(1.0f, 0.0f, 2.0f, 0.0f));
  // A new room updates the copy it already has.
  materials.Begin({0.0f, 0.0f, 0.0f}, 3.0f, 3, {3.0f, 4.0f});
  // No Apply comes in between: Begin alone writes to the copies. The direction (3, 4) has length 5
  // and is stored as (0.6, 0.8).
  EXPECT_EQ(copy->GetVector("_CeremonyData"), Vector4(3.0f, 3.0f, 0.6f, 0.8f));
}

// The ceremonial materials a built room's pieces draw with, and how many
// pieces carry one.
struct Inlays {
  // Holds one entry for each slot that carries such a material, so a shared copy appears many
  // times.
  std::vector<platform::MaterialPtr> Materials;
  // A piece counts once, however many of its slots are ceremonial.
  int Pieces = 0;
};

// Finds them by shader name through the renderers of each piece. Empty slots are skipped, since
// the shader is read through the material.
Inlays InlaysOf(const presentation::RoomView& view) {
  Inlays found;
  std::vector<platform::Renderer*> renderers;
  for (platform::GameObject* piece : view.Pieces()) {
    // One list serves all the pieces, so it is emptied first to keep a piece from being credited
    // with the renderers of the one before.
    renderers.clear();
    presentation::CollectRenderers(*piece, renderers);
    bool any = false;
    for (platform::Renderer* renderer : renderers)
      for (const platform::MaterialPtr& material : renderer->Materials())
        if (material != nullptr &&
            material->Shader().Name() == presentation::RoomAssets::CeremonialShader) {
          found.Materials.push_back(material);
          any = true;
        }
    found.Pieces += any ? 1 : 0;
  }
  return found;
}

TEST_F(RoomTest, SanctumFloorsAreLaidWithTheRoomsOwnInlay) {
  // An arena lays the Sanctum's star, a round room its rings, both round
  // the floor frame; other themes have plain floors.
  const auto arena = Open(14, 12, sim::RoomTheme::Sanctum);
  const auto round = rooms_testing::Custom(14, 14, 5, sim::RoomTheme::Sanctum, {},
                                           sim::Circle(sim::Vec2(0, 0), sim::SimScalar(6)));
  // The number beside each layout is the pattern expected in the second value of the material's
  // data.
  const std::pair<std::shared_ptr<const sim::RoomLayout>, float> cases[] = {{arena, 2.0f},
                                                                            {round, 3.0f}};
  for (const auto& [layout, pattern] : cases) {
    View->Build(layout, nullptr, nullptr);
    // The expected frame is worked out from the layout again, so the test ties the materials to
    // the same function and not to fixed numbers.
    const Vector4 frame = presentation::SanctumComposition::FloorFrame(*layout);
    const Inlays inlays = InlaysOf(*View);
    // Without enough inlaid pieces the loop below would have little or nothing to check and could
    // pass on an empty room.
    EXPECT_GT(inlays.Pieces, 10) << pattern;
    for (const platform::MaterialPtr& material : inlays.Materials) {
      EXPECT_TRUE(material->Name().ends_with(" (room)")) << material->Name();
      const Vector4 data = material->GetVector("_CeremonyData");
      EXPECT_FLOAT_EQ(data.x, frame.z);
      EXPECT_EQ(data.y, pattern);
      // The frame is flat, so its second value, a position along the floor, goes into z and the
      // height stays 0.
      EXPECT_EQ(material->GetVector("_CeremonyOrigin"), Vector4(frame.x, 0.0f, frame.y, 0.0f));
    }
  }
  // Built in the same view after two Sanctum rooms, so this also shows that none of their inlaid
  // pieces are left behind.
  View->Build(Open(14, 12, sim::RoomTheme::Catacomb), nullptr, nullptr);
  EXPECT_EQ(InlaysOf(*View).Pieces, 0);
}

// Gives the tests one treatments component to apply rooms to, and a quick way to put wall anchors
// in a row.
class TreatmentTest : public RoomTest {
 protected:
  // Made at the first call and then kept for the test, so a later Apply also has to clear what an
  // earlier one laid.
  presentation::RoomFloorTreatments& Treatments() {
    if (_t == nullptr)
      _t = &platform::GameObject::Create("Treated")
                .AddComponent<presentation::RoomFloorTreatments>();
    return *_t;
  }
  // Anchors on the south wall of a 20 x 20 room (its floor spans -20..20),
  // facing north, at these x.
  static std::vector<Vector4> South(std::vector<float> xs) {
    std::vector<Vector4> anchors;
    // An anchor is a position on the floor plane followed by the direction into the room: (x, -20)
    // and (0, 1) here.
    for (float x : xs) anchors.emplace_back(x, -20.0f, 0.0f, 1.0f);
    return anchors;
  }
  presentation::RoomFloorTreatments* _t = nullptr;
};

TEST_F(TreatmentTest, SpansFrom55To9MetresOnOneWallQualify) {
  const auto room = Open(20, 20, sim::RoomTheme::Sanctum);
  struct Case {
    std::vector<Vector4> Anchors;
    int Count;
  };
  // The first four cases step over both limits: spans of 5.4 m and 9.2 m fail, while 5.5 m and 9 m
  // still pass.
  const Case cases[] = {
      {South({-2.7f, 2.7f}), 0},
      {South({-2.75f, 2.75f}), 1},
      {South({-4.5f, 4.5f}), 1},
      {South({-4.6f, 4.6f}), 0},
      // Different walls never pair.
      {{{-2.75f, -20.0f, 0.0f, 1.0f}, {2.75f, -20.0f, 1.0f, 0.0f}}, 0},
      // A rectangle reaching out of the floor is refused.
      {{{-3.0f, -20.0f, 0.0f, -1.0f}, {3.0f, -20.0f, 0.0f, -1.0f}}, 0},
      {{}, 0},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    Treatments().Apply(*room, cases[i].Anchors);
    EXPECT_EQ(Treatments().Count(), cases[i].Count) << "case " << i;
    // The renderer is switched off when nothing fits. Cases with and without a fit alternate on
    // one component, so a state left from the case before would show.
    EXPECT_EQ(Treatments().Renderer()->Enabled(), cases[i].Count > 0) << "case " << i;
  }
}

TEST_F(TreatmentTest, ServiceAndRoundRoomsGetNone) {
  const auto anchors = South({-3.0f, 3.0f});
  Treatments().Apply(*Open(20, 20, sim::RoomTheme::Sanctum), anchors);
  // A treatment must be there first, or the zeros below would not prove that it was taken away.
  ASSERT_EQ(Treatments().Count(), 1);
  Treatments().Apply(*Open(20, 20, sim::RoomTheme::Sanctum, {}, true), anchors);
  EXPECT_EQ(Treatments().Count(), 0);
  // An empty result also puts the focus back to zero and turns its light off, so nothing points at
  // the rectangle of the last room.
  EXPECT_EQ(Treatments().Focus(), Vector2(0.0f));
  EXPECT_FALSE(Treatments().Renderer()->Enabled());
  EXPECT_FALSE(Treatments().ContainedLight(0)->Enabled());
  Treatments().Apply(*Custom(20, 20, 1, sim::RoomTheme::Sanctum, {},
                             sim::Circle(sim::Vec2(0, 0), sim::SimScalar(15))),
                     anchors);
  EXPECT_EQ(Treatments().Count(), 0);
}

TEST_F(TreatmentTest, ADoorWithin4MetresRefusesTheRectangle) {
  const auto anchors = South({-3.0f, 3.0f});
  // The rectangle's middle lies at y = -20 + 0.08 + 1.125 = -18.795. This door is about 3.8 m from
  // it, the far one about 8.8 m.
  const sim::DoorSlot near(sim::Vec2(0, -15), sim::Vec2(0, 1), sim::WallSide::South, true, true);
  Treatments().Apply(*Open(20, 20, sim::RoomTheme::Sanctum, {}, false, {near}), anchors);
  EXPECT_EQ(Treatments().Count(), 0);
  const sim::DoorSlot far(sim::Vec2(0, -10), sim::Vec2(0, 1), sim::WallSide::South, true, true);
  Treatments().Apply(*Open(20, 20, sim::RoomTheme::Sanctum, {}, false, {far}), anchors);
  EXPECT_EQ(Treatments().Count(), 1);
}

TEST_F(TreatmentTest, ACrowdedRectangleIsRefusedAndTheWalkGoesOn) {
  // (-12, -6) fits; (-6, 0) is 6 m from it; (0, 6) is 12 m away.
  Treatments().Apply(*Open(20, 20, sim::RoomTheme::Sanctum), South({-12, -6, 0, 6, 12}));
  ASSERT_EQ(Treatments().Count(), 2);
  // The focus is the middle of the first rectangle laid, between x = -12 and x = -6, and not a
  // mean of both.
  EXPECT_NEAR(Treatments().Focus().x, -9.0f, 1e-4f);
  // The rectangle starts 0.08 m off the wall and is 2.25 m deep, so its middle lies another 1.125
  // m in.
  EXPECT_NEAR(Treatments().Focus().y, -20.0f + 0.08f + 1.125f, 1e-4f);
  // Facing the south wall: atan2(-0, -1).
  EXPECT_NEAR(std::abs(Treatments().FocusYaw()), 180.0f, 1e-3f);
  const platform::Mesh& mesh = *Treatments().Mesh();
  // Each rectangle has its own submesh and its own material, since the fitted size is a material
  // value. The two counts must stay equal.
  EXPECT_EQ(mesh.SubmeshCount(), 2);
  EXPECT_EQ(Treatments().Renderer()->Materials().size(), 2u);
  // The size is the span between the anchors and the fixed depth.
  EXPECT_EQ(Treatments().FittedMaterial(1)->GetVector("_Size"), Vector4(6.0f, 2.25f, 0.0f, 0.0f));
  for (const Vector3& n : mesh.Normals()) EXPECT_GT(n.y, 0.99f);
  // The rectangles lie 12 mm above the floor plane, so they do not share its depth.
  for (const Vector3& p : mesh.Positions()) EXPECT_FLOAT_EQ(p.y, 0.012f);
  // Sanctum's contained light: 0.55 m along, 1.55 m in, 0.75 m up.
  const platform::Light& light = *Treatments().ContainedLight(0);
  EXPECT_TRUE(light.Enabled());
  const Vector3 at = light.Transform().LocalPosition();
  // Measured along the wall from the rectangle's first anchor, at x = -12, not from its middle.
  EXPECT_NEAR(at.x, -12.0f + 0.55f, 1e-4f);
  EXPECT_NEAR(at.z, -20.0f + 0.08f + 1.55f, 1e-4f);
  EXPECT_FLOAT_EQ(at.y, 0.75f);
  EXPECT_FLOAT_EQ(light.Range(), 4.5f);
  EXPECT_FLOAT_EQ(light.Intensity(), 0.7f);
  EXPECT_EQ(light.LightColor(), platform::Color(1.0f, 0.8f, 0.38f, 1.0f));

  // Going from two rectangles to one has to drop the second material and switch the second light
  // off.
  Treatments().Apply(*Open(20, 20, sim::RoomTheme::Sanctum), South({-3, 3}));
  EXPECT_EQ(Treatments().Renderer()->Materials().size(), 1u);
  EXPECT_FALSE(Treatments().ContainedLight(1)->Enabled());
}

TEST_F(TreatmentTest, TheRoomViewFitsTreatmentsAgainstItsWalls) {
  View->Build(Open(12, 8, sim::RoomTheme::Sanctum), nullptr, nullptr);
  ASSERT_NE(View->FloorTreatments(), nullptr);
  // The anchors come from the walls the view built itself, so the test asks for a range and not
  // for an exact number.
  EXPECT_GT(View->FloorTreatments()->Count(), 0);
  EXPECT_LE(View->FloorTreatments()->Count(), 2);
}

// Hangs a foundation on the fixture's view and makes sure it is let go again.
class FoundationTest : public RoomTest {
 protected:
  // Made on first use, so a test that does not touch it has nothing to dispose of. A second Apply
  // in a test goes to the same shell and must replace its mesh and counts.
  presentation::RoomFoundation& Shell() {
    if (_shell == nullptr)
      _shell = std::make_unique<presentation::RoomFoundation>(View->Transform());
    return *_shell;
  }
  // Disposes of the shell while the view it hangs on is still there. It may be null when no test
  // code asked for it.
  void TearDown() override {
    if (_shell != nullptr) _shell->Dispose();
  }
  std::unique_ptr<presentation::RoomFoundation> _shell;
};

TEST_F(FoundationTest, ARoundRoomLays64FacesWithRibsOnEveryFourth) {
  Shell().Apply(*Custom(10, 10, 1, sim::RoomTheme::Sanctum, {},
                        sim::Circle(sim::Vec2(0, 0), sim::SimScalar(9))));
  EXPECT_EQ(Shell().Faces(), 64);
  // Every fourth of 64 faces makes 16.
  EXPECT_EQ(Shell().RibbedFaces(), 16);
  EXPECT_EQ(Shell().Material()->GetFloat("_Metal"), 0.0f);
  EXPECT_EQ(Shell().Renderer()->GameObject().Name(), "Room foundations");
  EXPECT_EQ(Shell().Mesh()->Name(), "Room foundation shell");
  EXPECT_EQ(Shell().Material()->Name(), "Room foundation masonry");
}

TEST_F(FoundationTest, RunsOverhangTheirEndsAndCarryRibsAtBothEnds) {
  // One floor cell: four runs of one cell, each a 3.5 m face with two ribs.
  Shell().Apply(*Custom(1, 1, 1, sim::RoomTheme::Library));
  EXPECT_EQ(Shell().Faces(), 4);
  // Two ribs on each of the four faces. A cell is 2 m wide, so a 3.5 m face reaches 0.75 m past it
  // at both ends.
  EXPECT_EQ(Shell().Ribs(), 8);
  EXPECT_FLOAT_EQ(Shell().RibWidth(), 0.85f);
  // 4 quads a face, 4 boxes of 5 quads a rib.
  EXPECT_EQ(Shell().Mesh()->Positions().size(), 4u * 16u + 8u * 80u);
  const platform::Bounds b = Shell().Mesh()->Bounds();
  EXPECT_NEAR(b.Min().y, -80.0f, 1e-4f);
  // The top edge stays 0.18 m below floor level, and the shell reaches down to -80 m.
  EXPECT_NEAR(b.Max().y, -0.18f, 1e-4f);
  for (const Vector3& n : Shell().Mesh()->Normals()) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);

  Shell().Apply(*Custom(1, 1, 1, sim::RoomTheme::Forge));
  EXPECT_EQ(Shell().Material()->GetFloat("_Metal"), 1.0f);
  EXPECT_FLOAT_EQ(Shell().RibWidth(), 1.25f);
  Shell().ApplyCourtyard({10.4f, 8.3f});
  // The courtyard comes right after the Forge room, so the metal value left by that theme has to
  // be taken back.
  EXPECT_EQ(Shell().Material()->GetFloat("_Metal"), 0.0f);
  EXPECT_EQ(Shell().Faces(), 4);
}

TEST_F(FoundationTest, ARecessedDoorIsLinedAndAFlushOneIsNot) {
  const sim::DoorSlot recessed(sim::Vec2(0, 4), sim::Vec2(0, -1), sim::WallSide::North, false,
                               false);
  const sim::DoorSlot flush(sim::Vec2(0, 4), sim::Vec2(0, -1), sim::WallSide::North, true, false);
  Shell().Apply(*Open(4, 4, sim::RoomTheme::Sanctum, {}, false, {flush}));
  // The flush door gives the number of plain wall runs. The recessed room below has the same floor
  // and door position, so the difference is the lining alone.
  const int runs = Shell().Faces();
  Shell().Apply(*Open(4, 4, sim::RoomTheme::Sanctum, {}, false, {recessed}));
  EXPECT_EQ(Shell().Faces(), runs + 4);
  // The four lining faces carry no ribs, so the ribbed count stays at the number of runs.
  EXPECT_EQ(Shell().RibbedFaces(), runs);
}

TEST_F(RoomTest, TheBackdropPicksItsTexturesAndExposureByRoom) {
  struct Case {
    sim::RoomTheme Theme;
    bool Practice;
    const char* Far;
    float Exposure;
  };
  // The practice flag wins over the theme: the same Forge shows the valley at 1.05 with it and its
  // own picture at 1.6 without.
  const Case cases[] = {{sim::RoomTheme::Forge, true, "RoomBackdrops/ValleyFar", 1.05f},
                        {sim::RoomTheme::Sanctum, false, "RoomBackdrops/Sanctum-far", 1.15f},
                        {sim::RoomTheme::Library, false, "RoomBackdrops/Library-far", 1.6f},
                        {sim::RoomTheme::Forge, false, "RoomBackdrops/Forge-far", 1.6f},
                        {sim::RoomTheme::Catacomb, false, "RoomBackdrops/Catacomb-far", 1.6f}};
  auto& backdrop = View->GameObject().AddComponent<presentation::RoomBackdrop>();
  for (const Case& c : cases) {
    backdrop.ApplyLayout(*Open(6, 4, c.Theme), c.Practice);
    const platform::Material& m = *backdrop.Material();
    EXPECT_FLOAT_EQ(m.GetFloat("_Exposure"), c.Exposure) << c.Far;
    EXPECT_EQ(std::get<platform::TexturePtr>(*m.Get("_FarTex")),
              platform::Assets::Find<platform::Texture>(c.Far));
    EXPECT_NE(std::get<platform::TexturePtr>(*m.Get("_NearTex")), nullptr);
    // Half the room with its border: 6 by 4 cells of 2 m, plus a border cell on each side, are 16
    // by 12 m.
    EXPECT_EQ(m.GetVector("_RoomHalfSize"), Vector4(8.0f, 6.0f, 0.0f, 0.0f));
    EXPECT_EQ(m.GetFloat("_SampleTime"), -1.0f);
  }
  EXPECT_TRUE(backdrop.Owns(backdrop.Renderer()));
  EXPECT_TRUE(backdrop.Owns(backdrop.Foundation()->Renderer()));

  // Destroyed from outside: rebuilt whole, foundation included.
  platform::Destroy(*backdrop.Body());
  // A frame is run so that the destruction has gone through before the backdrop is asked for
  // again.
  Host.Step(1.0 / 60.0);
  backdrop.ApplyLayout(*Open(6, 4, sim::RoomTheme::Sanctum), false);
  ASSERT_NE(backdrop.Body(), nullptr);
  EXPECT_TRUE(backdrop.Foundation()->IsAlive());
  // The new foundation has to hang on the new body. One still tied to the old body would be lost
  // with it.
  EXPECT_EQ(&backdrop.Foundation()->Body()->Transform().Parent()->GameObject(), backdrop.Body());
  EXPECT_GT(backdrop.Foundation()->Mesh()->Positions().size(), 0u);
}

TEST_F(RoomTest, AmbienceStandsAtMostThreeEmittersAtTheClusterLights) {
  // A copy of the built kit, so that the theme and later the material can be changed here without
  // touching the original.
  auto kit = std::make_shared<presentation::ThemeKit>(*presentation::RoomKits::Build().Themes[0]);
  ASSERT_NE(kit->AmbientMaterial, nullptr);
  auto& ambience = View->GameObject().AddComponent<presentation::RoomAmbience>();
  const std::vector<Vector3> five{{0, 0, 0}, {4, 0, 0}, {8, 0, 0}, {12, 0, 0}, {16, 0, 0}};
  kit->Theme = sim::RoomTheme::Catacomb;
  ambience.Apply(kit.get(), five, 11);
  EXPECT_EQ(ambience.ActiveEmitters(), 3);
  ASSERT_EQ(ambience.EmitterCount(), 3);
  const platform::ParticleSystem& second = *ambience.Emitter(1);
  EXPECT_EQ(second.GameObject().Name(), "Local Atmosphere");
  // Emitters follow the order of the lights, so the second stands over the light at x = 4, raised
  // by 1.6 m.
  EXPECT_EQ(second.Transform().LocalPosition(), Vector3(4.0f, 1.6f, 0.0f));
  // Seeds differ by emitter and are made odd: 11 + 397 = 408, and setting the lowest bit gives
  // 409.
  EXPECT_EQ(second.RandomSeed(), (11u + 397u) | 1u);
  EXPECT_EQ(second.Main().MaxParticles, 24);
  EXPECT_FLOAT_EQ(second.Main().StartLifetime.ConstantMax, 5.5f);

  // A room without lights stops the emitters made before. They stay in place for reuse, as the
  // last loop over EmitterCount shows.
  ambience.Apply(kit.get(), {}, 11);
  EXPECT_EQ(ambience.ActiveEmitters(), 0);
  auto bare = std::make_shared<presentation::ThemeKit>(*kit);
  // Lights alone are not enough: a kit without an ambient material gets no emitters either.
  bare->AmbientMaterial = nullptr;
  ambience.Apply(bare.get(), five, 11);
  EXPECT_EQ(ambience.ActiveEmitters(), 0);
  for (int i = 0; i < ambience.EmitterCount(); ++i) EXPECT_FALSE(ambience.Emitter(i)->IsPlaying());
}

}  // namespace
