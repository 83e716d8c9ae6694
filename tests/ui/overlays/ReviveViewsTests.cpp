// The revive rings' own material, quad and shader values, the reviver's foot
// marks (shared, fading, brighter for the local player) and the body light
// of the downed.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "platform/render/shaders/EffectShaders.h"
#include "presentation/looks/ReviveLook.h"
#include "presentation/players/PlayerView.h"
#include "presentation/players/revive/ReviveViews.h"
#include "sim/Simulation.h"
#include "sim/combat/ReviveRules.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"
#include "tests/support/RunMembers.h"
#include "tests/support/WorldBuilder.h"

namespace {

namespace Look = presentation::ReviveLook;
using presentation::ReviveRing;
using presentation::ReviveViews;

// A missing value or one of another type reads as -1, which no test here expects, so the
// comparison fails instead of throwing.
float FloatOf(const platform::PropertyBlock& block, const char* name) {
  const auto value = block.Get(name);
  return value && std::holds_alternative<float>(*value) ? std::get<float>(*value) : -1.0f;
}

// Works like FloatOf, with a colour built from -1 as the sign of a missing or mistyped value.
platform::Color ColourOf(const platform::PropertyBlock& block, const char* name) {
  const auto value = block.Get(name);
  return value && std::holds_alternative<platform::Color>(*value)
             ? std::get<platform::Color>(*value)
             : platform::Color{-1.0f};
}

TEST(ReviveRingLook, TheRingShaderNamesExactlyItsValuesInQueue2992OnTheFlatQuad) {
  platform::Platform host;
  const std::shared_ptr<platform::Material> material = ReviveRing::Material();
  EXPECT_EQ(material->Shader().Name(), platform::EffectShaders::ReviveRing);
  EXPECT_EQ(material->Queue(), 2992);
  std::set<std::string> names;
  for (const platform::ShaderProperty& p : material->Shader().Properties()) names.insert(p.Name);
  // The ring's values and the render state every schema carries.
  const std::set<std::string> expected{
      "_Color",     "_Crust",    "_FillColor", "_Size",   "_Radius",   "_Width",
      "_FillWidth", "_Fill",     "_Glow",      "_Head",   "_Softness", "_RadialFade",
      "_Alpha",     "_SrcBlend", "_DstBlend",  "_ZWrite", "_Cull"};
  // Equal sets, so the test fails both for a name the shader lacks and for one added without being
  // listed here.
  EXPECT_EQ(names, expected);

  const std::shared_ptr<platform::Mesh> quad = ReviveRing::Quad();
  EXPECT_EQ(quad->Name(), "ReviveFlatQuad");
  // ASSERT, since the checks below index the vertices up to 3.
  ASSERT_EQ(quad->VertexCount(), 4);
  EXPECT_EQ(quad->Positions()[0], (platform::Vector3{-0.5f, 0.0f, -0.5f}));
  EXPECT_EQ(quad->Positions()[3], (platform::Vector3{0.5f, 0.0f, 0.5f}));
  EXPECT_EQ(quad->Uv0()[1], (platform::Vector2{1.0f, 0.0f}));
  EXPECT_EQ(quad->Normals()[2], (platform::Vector3{0.0f, 1.0f, 0.0f}));
  // Both triangles share the edge between 1 and 2 and run along it in opposite directions, which
  // gives them the same winding and so the same facing side.
  const std::vector<std::uint32_t> triangles{0, 2, 1, 2, 3, 1};
  EXPECT_EQ(std::vector<std::uint32_t>(quad->Indices(0).begin(), quad->Indices(0).end()),
            triangles);
  // A second call returns the same mesh, so rings share one quad.
  EXPECT_EQ(ReviveRing::Quad(), quad);
}

TEST(ReviveRingLook, ARingWritesItsValuesAndIsScaledToItsRadiusPlusMargin) {
  platform::Platform host;
  auto& parent = platform::GameObject::Create("World");
  ReviveRing ring(2.0f, &parent.Transform());
  ASSERT_NE(ring.RingRenderer(), nullptr);
  // A new ring draws nothing until it has been fed and stepped.
  EXPECT_FALSE(ring.RingRenderer()->Enabled());
  ring.Feed(true, {1.0f, 0.5f, 3.0f}, 0.4f);
  // Twenty steps are a third of a second, enough for the ring to become fully visible before its
  // values are read.
  for (int i = 0; i < 20; ++i) ring.Step(static_cast<float>(i) / 60.0f, 1.0f / 60.0f);
  EXPECT_EQ(ring.Visibility(), 1.0f);
  platform::Renderer& renderer = *ring.RingRenderer();
  EXPECT_TRUE(renderer.Enabled());
  EXPECT_FLOAT_EQ(renderer.Transform().Position().y, 0.5f + Look::RingHeight);
  // The quad is one unit wide, so its scale is the full width: radius 2 plus a margin of 0.5,
  // doubled, is 5.
  EXPECT_FLOAT_EQ(renderer.Transform().LocalScale().x, 5.0f);
  EXPECT_FLOAT_EQ(renderer.Transform().LocalScale().y, 1.0f);
  // Kept by reference, so the checks after the close read the values written by the later step.
  const platform::PropertyBlock& block = ring.Block();
  EXPECT_FLOAT_EQ(FloatOf(block, "_Size"), 5.0f);
  EXPECT_FLOAT_EQ(FloatOf(block, "_Radius"), 2.0f);
  EXPECT_FLOAT_EQ(FloatOf(block, "_Width"), 0.12f);
  EXPECT_FLOAT_EQ(FloatOf(block, "_FillWidth"), 0.16f);
  EXPECT_FLOAT_EQ(FloatOf(block, "_Fill"), 0.4f);
  EXPECT_FLOAT_EQ(FloatOf(block, "_Glow"), 0.45f);
  EXPECT_FLOAT_EQ(FloatOf(block, "_Head"), 0.7f);
  EXPECT_FLOAT_EQ(FloatOf(block, "_Alpha"), 1.0f);
  EXPECT_EQ(ColourOf(block, "_Color"), Look::IdleColour);
  EXPECT_EQ(ColourOf(block, "_Crust"), Look::CrustColour);
  EXPECT_EQ(ColourOf(block, "_FillColor"), Look::SweepColour);
  // Half-way through a close: a full sweep on a ring shrunk by 0.75 x smoothstep(0.5).
  ring.Close(1.0f);
  ring.Step(1.0f + 0.35f * 0.5f, 1.0f / 60.0f);
  EXPECT_FLOAT_EQ(FloatOf(block, "_Fill"), 1.0f);
  EXPECT_FLOAT_EQ(FloatOf(block, "_Radius"), 2.0f * (1.0f - 0.75f * 0.5f));
  // The margin does not shrink with the ring: the radius falls to 2 x 0.625 = 1.25, and (1.25 +
  // 0.5) x 2 gives 3.5.
  EXPECT_FLOAT_EQ(FloatOf(block, "_Size"), (2.0f * 0.625f + 0.5f) * 2.0f);
  EXPECT_FLOAT_EQ(FloatOf(block, "_Alpha"), 0.75f);
}

// Players 1 to 4 seated in a run; 3 and 4 are down.
class ReviveMarks : public ::testing::Test {
 protected:
  // Builds the same four players twice, as simulation records and as views 3 units apart, because
  // the revive views read the state from the world and the places from the player views.
  ReviveMarks() {
    host.SetStrict(false);
    sim_testing::WorldBuilder builder;
    for (int i = 0; i < 4; ++i) builder.Player(sim_testing::At(3 * i, 0));
    Sim = builder.Build();
    for (int id = 1; id <= 4; ++id) sim_testing::SeatMember(World(), id);
    // Zero health is what makes a player down here; no damage is simulated.
    World().FindPlayer(3)->Health = sim::SimScalar::Zero;
    World().FindPlayer(4)->Health = sim::SimScalar::Zero;
    auto& root = platform::GameObject::Create("Views");
    Parent = &root.Transform();
    for (int id = 1; id <= 4; ++id) {
      auto& object = platform::GameObject::Create("Mage " + std::to_string(id));
      object.Transform().SetPosition({3.0f * static_cast<float>(id - 1), 0.0f, 0.0f});
      Views[id] = &object.AddComponent<presentation::PlayerView>();
    }
    Revives.SetParent(Parent);
  }
  // Clears the revive views while the host, the parent and the player views are still alive.
  ~ReviveMarks() override { Revives.Clear(); }

  sim::SimWorld& World() { return Sim->World(); }
  // Writes the revive state straight into the run record, as no simulation tick runs in these
  // tests. A reviver of 0 means nobody is lifting.
  void Lift(int downed, int reviver, int ticks) {
    sim::RunPlayer& member = *World().Run->For(downed);
    member.ReviverId = reviver;
    member.ReviveTicks = ticks;
  }
  // Advances the clock, then syncs with an alpha of 1, so the drawn progress equals the ticks set
  // by Lift. The last argument makes player 1 the local one.
  void Frame(float dt = 1.0f / 60.0f) {
    Now += dt;
    Revives.Sync(
        &World(), 1.0f, Now, dt,
        [this](int id) { return id >= 1 && id <= 4 ? Views[id] : nullptr; }, 1);
  }
  // Hands an event to the views directly, apart from the sync. The percentage becomes a fraction,
  // so 50 arrives as 0.5.
  void Event(sim::SimEventType type, int subject, int percent = 0) {
    sim::SimEvent e;
    e.Type = type;
    e.Subject = subject;
    e.Amount = sim::SimScalar(percent) / sim::SimScalar(100);
    Revives.Handle(e, Now, [this](int id) { return id >= 1 && id <= 4 ? Views[id] : nullptr; });
  }

  // Declared first, so it is built before the other members and destroyed after them.
  platform::Platform host;
  std::unique_ptr<sim::Simulation> Sim;
  platform::Transform* Parent = nullptr;
  // Indexed by player id from 1 to 4; slot 0 stays null.
  presentation::PlayerView* Views[5] = {};
  ReviveViews Revives;
  float Now = 1.0f;
};

// A mark belongs to the reviver and not to the downed player, so two players lifted by the same
// one share it.
TEST_F(ReviveMarks, OneReviverOfTwoDownedShowsOneMarkThatStaysUntilBothAreLetGo) {
  Lift(3, 1, 10);
  Lift(4, 1, 10);
  Frame();
  ASSERT_NE(Revives.MarkOf(3), nullptr);
  EXPECT_EQ(Revives.MarkOf(3), Revives.MarkOf(4));
  EXPECT_EQ(Revives.Marks(), 1u);
  EXPECT_TRUE(Revives.MarkOf(3)->Local());
  // Fades in over 0.15 s and stands at the reviver's feet.
  for (int i = 0; i < 10; ++i) Frame();
  // Valid only while the mark exists, so nothing below reads it once the mark has been released.
  const presentation::ReviverMark& mark = *Revives.MarkOf(3);
  EXPECT_EQ(mark.Fade(), 1.0f);
  EXPECT_FLOAT_EQ(mark.Feet().x, 0.0f);
  // Only the view moves, not the simulated player, which shows that the mark follows the view.
  Views[1]->Transform().SetPosition({1.5f, 0.0f, 0.5f});
  Frame();
  EXPECT_FLOAT_EQ(mark.Foot().Centre().x, 1.5f);
  EXPECT_FLOAT_EQ(mark.Foot().Drawn(), 1.0f);
  // The local player's foot ring at full strength (its own visibility ramps over 0.3 s).
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_FLOAT_EQ(mark.Foot().Alpha(), Look::LocalFootBrightness);

  // The reviver lets 4 go: the mark stays for 3.
  Lift(4, 0, 0);
  Frame();
  EXPECT_EQ(Revives.MarkOf(4), nullptr);
  EXPECT_EQ(Revives.MarkOf(3), &mark);
  EXPECT_FALSE(mark.Released());

  // A reset of 3 releases it: it fades over 0.2 s, then goes.
  Event(sim::SimEventType::ReviveReset, 3, 50);
  Lift(3, 0, 0);
  Frame();
  EXPECT_EQ(Revives.MarkOf(3), nullptr);
  // The released mark no longer answers for player 3 but is still counted while it fades.
  ASSERT_EQ(Revives.Marks(), 1u);
  // Twelve frames make 0.2 s, on top of the frame already run above.
  for (int i = 0; i < 12; ++i) Frame();
  EXPECT_EQ(Revives.Marks(), 0u);
}

TEST_F(ReviveMarks, AnotherPlayersFootRingIsDrawnAt085) {
  Lift(3, 2, 10);
  // Half a second, past both the mark's fade-in and the ring's own ramp.
  for (int i = 0; i < 30; ++i) Frame();
  ASSERT_NE(Revives.MarkOf(3), nullptr);
  EXPECT_FALSE(Revives.MarkOf(3)->Local());
  EXPECT_FLOAT_EQ(Revives.MarkOf(3)->Foot().Alpha(), Look::FootBrightness);
}

TEST_F(ReviveMarks, TheBodyLightWarmsWithTheFillAndGoesOutOnRevive) {
  const int need = sim::Tuning::ReviveTicksFor(World(), World().Run->For(3));
  // Half-way (ReviveTicks - 1 + alpha over the revive time).
  Lift(3, 1, need / 2);
  for (int i = 0; i < 30; ++i) Frame();
  const presentation::ReviveRing& ring = *Revives.RingOf(3);
  // Uses the same whole-number division as the ticks passed to Lift, so an odd revive time matches
  // too: 75 would give 37 / 75, not 0.5.
  const float drawn = static_cast<float>(need / 2) / static_cast<float>(need);
  EXPECT_FLOAT_EQ(ring.Drawn(), drawn);
  EXPECT_TRUE(Revives.Lit(3));
  // Being down is enough for the light; player 4 has no reviver.
  EXPECT_TRUE(Revives.Lit(4));
  EXPECT_FALSE(Revives.Lit(1));
  // The amount drops slightly as the fill grows, from 0.45 to 0.4, while the colour moves from dim
  // to glow. Half-way it is 0.425.
  EXPECT_FLOAT_EQ(Views[3]->ReviveLightAmount(), 0.45f + (0.4f - 0.45f) * drawn);
  const platform::Color dim = Look::BodyDimColour, glow = Look::BodyGlowColour;
  EXPECT_FLOAT_EQ(Views[3]->ReviveLightColour().g, dim.g + (glow.g - dim.g) * drawn);
  // No reviver on 4: the dim colour at 0.45.
  EXPECT_FLOAT_EQ(Views[4]->ReviveLightAmount(), 0.45f);
  EXPECT_EQ(Views[4]->ReviveLightColour(), dim);

  // Health is restored before the event, as the later sync reads the world again and must find the
  // player up.
  World().FindPlayer(3)->Health = sim::SimScalar(50);
  Event(sim::SimEventType::PlayerRevived, 3);
  // Checked before any new frame: the event itself puts out the light and drops the mark.
  EXPECT_FALSE(Revives.Lit(3));
  EXPECT_EQ(Views[3]->ReviveLightAmount(), 0.0f);
  EXPECT_EQ(Revives.MarkOf(3), nullptr);
  float drawnOut = 1.0f;
  bool lifting = true, draining = true;
  EXPECT_FALSE(Revives.Marker(3, drawnOut, lifting, draining));
  Frame();
  // A sync after the event must not light the body again.
  EXPECT_FALSE(Revives.Lit(3));
}

}  // namespace
