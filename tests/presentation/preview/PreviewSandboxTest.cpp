// The preview sandbox on the headless backend, from its draw records: the
// preview layer kept apart from the game's camera, the four slots, adoption
// of strays near the stage, a held picture and repeated ends; the practice
// floor, the hit feedback, the sandbox's own chain pool and facet looks.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "game/session/GameLoop.h"

#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/Objects.h"
#include "platform/core/Scenes.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "presentation/bosses/templates/BossBodies.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/EffigyView.h"
#include "presentation/effects/OrbitView.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "presentation/effects/storm/SkyBolt.h"
#include "presentation/enemies/DeathShards.h"
#include "presentation/enemies/EnemyTemplates.h"
#include "presentation/enemies/HitSparks.h"
#include "presentation/enemies/hazards/HostileGroundUnion.h"
#include "presentation/kit/BoltLines.h"
#include "presentation/kit/ElementPalette.h"
#include "presentation/kit/ThemeKit.h"
#include "presentation/looks/ArcHopView.h"
#include "presentation/looks/ChainEffectPool.h"
#include "presentation/looks/EffectLook.h"
#include "presentation/looks/EffectRibbon.h"
#include "presentation/looks/GroundMarks.h"
#include "presentation/looks/mage/StaffGlow.h"
#include "presentation/players/MageTemplate.h"
#include "presentation/players/PlayerView.h"
#include "presentation/preview/CardPreviewSet.h"
#include "presentation/preview/PreviewSandbox.h"
#include "presentation/preview/PreviewStage.h"
#include "presentation/rooms/kits/RoomKits.h"
#include "presentation/world/WorldScene.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/SkillTree.h"
#include "sim/core/stats/StatSheet.h"

namespace {

using presentation::PreviewAssets;
using presentation::PreviewSandbox;
using presentation::PreviewStage;

// Starts the headless platform with the world's assets and a main camera before a sandbox is made.
// The shared stage shows a Fireball with an empty kit; tests that need another card build their
// own stage and pass that to Begin.
struct SandboxTest : ::testing::Test {
  platform::Platform backend;
  PreviewAssets assets;
  PreviewStage stage = PreviewStage::For(sim::ClassId::Pyromancer, sim::KitSpec(),
                                         sim::AbilityId::Fireball, sim::FacetId::None);
  platform::Camera* main = nullptr;

  void SetUp() override {
    PreviewSandbox::ResetStatics();
    backend.Start();
    presentation::RegisterWorldAssets();
    assets.Player = std::string(presentation::MageTemplateName);
    assets.Enemies =
        std::make_shared<const presentation::EnemyTemplates>(presentation::EnemyTemplateTable());
    assets.Effects = presentation::EffectCatalogue();
    // The pointer is kept so that a test can ask whether the game's own camera sees the preview
    // layer.
    main = &platform::GameObject::Create("Main Camera").AddComponent<platform::Camera>();
  }

  // Making a sandbox takes no slot. Begin does that, so more sandboxes may exist than there are
  // slots.
  PreviewSandbox& MakeSandbox(const std::string& name) {
    return platform::GameObject::Create(name).AddComponent<PreviewSandbox>();
  }
  void Frame() { backend.Step(1.0 / 30.0); }
};

TEST_F(SandboxTest, OnlyTheSandboxCameraDrawsThePreviewLayerFromItsFirstFrame) {
  PreviewSandbox& sandbox = MakeSandbox("Card previews");
  const auto texture = sandbox.Begin(&stage, assets);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->Width(), 512);
  EXPECT_EQ(texture->Height(), 288);
  EXPECT_EQ(texture->Name(), "Preview sandbox 0");
  EXPECT_TRUE(PreviewSandbox::IsSandboxCamera(*sandbox.SandboxCamera()));
  Frame();
  int sandboxDraws = 0;
  for (const platform::DrawRecord& draw : backend.DrawRecords()) {
    // Draw records are told apart by the name of the texture they went to. Both directions are
    // checked: the sandbox's target holds nothing but the preview layer, and no other target holds
    // any of it.
    if (draw.Target == texture->Name()) {
      EXPECT_EQ(draw.Layer, PreviewSandbox::Layer) << draw.Path;
      ++sandboxDraws;
    } else {
      EXPECT_NE(draw.Layer, PreviewSandbox::Layer) << draw.Path;
    }
  }
  EXPECT_GT(sandboxDraws, 2);  // the floor, the caster, the dummies
  EXPECT_FALSE(main->Sees(PreviewSandbox::Layer));
  EXPECT_EQ(sandbox.CountStrays(), 0);
  sandbox.End();
}

TEST_F(SandboxTest, SlotsAreLimitedAndABusySandboxTakesTheLowestFreeSlot) {
  PreviewSandbox* boxes[5];
  for (int i = 0; i < 5; ++i) boxes[i] = &MakeSandbox("Sandbox " + std::to_string(i));
  for (int i = 0; i < 4; ++i) ASSERT_NE(boxes[i]->Begin(&stage, assets), nullptr);
  // With slots 0 to 3 busy the fifth begin fails by returning null, and leaves its sandbox with
  // slot -1 and no preview.
  EXPECT_EQ(boxes[4]->Begin(&stage, assets), nullptr);
  EXPECT_EQ(boxes[4]->Slot(), -1);
  EXPECT_EQ(boxes[4]->Preview(), nullptr);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(boxes[i]->Slot(), i);

  boxes[1]->End();
  boxes[3]->Begin(&stage, assets);  // frees 3, then takes 1
  EXPECT_EQ(boxes[3]->Slot(), 1);
  EXPECT_EQ(boxes[3]->Texture()->Name(), "Preview sandbox 1");
  // Slot 1 was free already, so box 3 would have moved there even without giving up its old slot.
  // This is the check that shows slot 3 was handed back.
  EXPECT_FALSE(PreviewSandbox::Used[3]);
  // A begin without a stage returns null but still ends what the sandbox was showing, so its slot
  // comes free.
  EXPECT_EQ(boxes[2]->Begin(nullptr, assets), nullptr);
  EXPECT_FALSE(PreviewSandbox::Used[2]);
  // By now some of these hold no slot, such as box 4, which never got one. End must accept them as
  // well.
  for (auto* box : boxes) box->End();
}

// Makes two objects from inside the preview's step, one just within the stage's bounds and one on
// the edge, and checks which of them moves to the preview layer.
TEST_F(SandboxTest, StraysNearTheStageAreAdoptedAndFarOnesAreNot) {
  PreviewSandbox& sandbox = MakeSandbox("Card previews");
  ASSERT_NE(sandbox.Begin(&stage, assets), nullptr);
  const platform::Vector3 origin = sandbox.StageOrigin();
  platform::GameObject* near = nullptr;
  platform::GameObject* far = nullptr;
  // Made during the preview's step, as other code would make them.
  bool made = false;
  // The handler stays attached and may run for more than one step; the flag limits it to one pair.
  // It holds the locals by reference, so the sandbox is ended before they go out of scope.
  sandbox.Preview()->Loop().BeforeStep.Add([&](sim::SimWorld&) {
    if (made) return;
    made = true;
    near = &platform::GameObject::Create("Near");
    // The bounds are taken for each axis, not as a radius: this point lies about 41 units from the
    // origin and still counts as on the stage, while the other, 30 away along z alone, does not.
    near->Transform().SetPosition(origin + platform::Vector3(29.0f, 0.0f, -29.0f));
    far = &platform::GameObject::Create("Far");
    far->Transform().SetPosition(origin + platform::Vector3(0.0f, 0.0f, 30.0f));
  });
  Frame();
  // Both objects are made in the same call, so this covers the far one as well.
  ASSERT_NE(near, nullptr);
  EXPECT_TRUE(sandbox.OnStage(near->Transform().Position()));
  EXPECT_FALSE(sandbox.OnStage(far->Transform().Position()));
  EXPECT_EQ(near->Layer(), PreviewSandbox::Layer);
  EXPECT_EQ(far->Layer(), 0);
  // The far object keeps layer 0 and is not counted: a stray is something on the stage that was
  // left off the preview layer.
  EXPECT_EQ(sandbox.CountStrays(), 0);
  sandbox.End();
  Frame();
}

// Live is switched off before the first step. The sandbox must still take one picture, then stop
// its camera and its loop without giving up the texture, and go on from there when it is live
// again.
TEST_F(SandboxTest, AHeldSandboxKeepsItsPictureWithItsCameraOffAndEndsTwice) {
  PreviewSandbox& sandbox = MakeSandbox("Card previews");
  ASSERT_NE(sandbox.Begin(&stage, assets), nullptr);
  sandbox.Live = false;
  Frame();  // the first picture
  EXPECT_EQ(sandbox.LoopTick(), 0);
  // The tick stays at 0 over both held steps, so holding stops the scenario and not just the
  // drawing.
  Frame();
  EXPECT_FALSE(sandbox.SandboxCamera()->Enabled());
  EXPECT_EQ(sandbox.LoopTick(), 0);
  EXPECT_NE(sandbox.Texture(), nullptr);
  sandbox.Live = true;
  Frame();
  EXPECT_TRUE(sandbox.SandboxCamera()->Enabled());
  EXPECT_GT(sandbox.LoopTick(), 0);
  sandbox.End();
  // The second end finds nothing left to release and must leave slot -1 and no world, as the first
  // did.
  sandbox.End();
  EXPECT_EQ(sandbox.Slot(), -1);
  EXPECT_EQ(sandbox.World(), nullptr);
  Frame();
}

}  // namespace

namespace {

// Drives the previews by card position, as the card screen would. What can be staged returns a
// texture; what cannot returns null, and the caller is left to show its static art.
TEST_F(SandboxTest, TheCardSeamBeginsByCardAndLeavesStaticArtForWhatCannotBeStaged) {
  presentation::CardPreviewSet previews(assets);
  sim::RunPlayer member;
  member.PlayerId = 1;
  const auto meteor = previews.BeginCard(
      0, &member,
      sim::Card(sim::CardKind::NewAbility, sim::AbilityId::Meteor, sim::FacetId::None, 0));
  ASSERT_NE(meteor, nullptr);
  EXPECT_EQ(previews.Texture(0), meteor);
  // A gold card names no ability, so there is nothing to cast. The refusal must also leave slot 1
  // unused, not claimed by an empty sandbox.
  EXPECT_EQ(
      previews.BeginCard(
          1, &member, sim::Card(sim::CardKind::Gold, sim::AbilityId::None, sim::FacetId::None, 20)),
      nullptr);
  EXPECT_EQ(previews.Texture(1), nullptr);
  EXPECT_EQ(PreviewSandbox::Used[1], false);
  // The same ultimate is refused with 3 and 1 as its last arguments and accepted with 1 and 2 on
  // the next line, so a refusal does not block a later begin at the same position.
  EXPECT_EQ(previews.BeginUltimate(2, &member, sim::AbilityId::Inferno, 3, 1), nullptr);
  ASSERT_NE(previews.BeginUltimate(2, &member, sim::AbilityId::Inferno, 1, 2), nullptr);
  EXPECT_EQ(previews.BeginCard(3, &member, sim::Card()), nullptr);
  previews.SetLive(2, false);
  EXPECT_FALSE(previews.Sandbox(2)->Live);
  Frame();
  previews.EndAll();
  EXPECT_EQ(previews.Texture(0), nullptr);
  EXPECT_FALSE(PreviewSandbox::Used[0]);
  Frame();
}

}  // namespace

namespace {

// A Glacial Field card, begun as the card screen begins it: while its
// lasting field stands, its view draws the field's ground on the preview
// layer, and the frost outline it joins is the sandbox's own.
TEST_F(SandboxTest, AGlacialFieldCardDrawsItsLastingGroundWhileItStands) {
  presentation::CardPreviewSet previews(assets);
  sim::RunPlayer member;
  member.PlayerId = 1;
  member.Class = sim::ClassId::Cryomancer;
  ASSERT_NE(previews.BeginCard(0, &member,
                               sim::Card(sim::CardKind::NewAbility, sim::AbilityId::GlacialField,
                                         sim::FacetId::None, 0)),
            nullptr);
  PreviewSandbox* sandbox = previews.Sandbox(0);
  ASSERT_NE(sandbox, nullptr);
  int lasting = 0;
  int grounded = 0;
  for (int i = 0; i < 240; ++i) {
    Frame();
    const sim::SimWorld* world = sandbox->World();
    ASSERT_NE(world, nullptr);
    // A field counts while its effect is not dead and the look calls its ground persistent. Frames
    // without one are skipped below, so the second count can never exceed the first.
    const bool holds = std::any_of(world->Effects.begin(), world->Effects.end(), [](const auto& e) {
      return !e->Dead && presentation::EffectLook::PersistentGround(e.get());
    });
    if (!holds) continue;
    ++lasting;
    for (const presentation::EffectView* view :
         platform::Objects::FindAll<presentation::EffectView>())
      if (view->GameObject().ActiveInHierarchy() &&
          view->GameObject().Layer() == PreviewSandbox::Layer && view->GroundSurface() != nullptr) {
        ++grounded;
        // One view with its ground laid is enough for the frame. Without the break, two such views
        // would count the frame twice and could hide a frame that had none.
        break;
      }
  }
  std::printf("frames with a lasting field %d, with its ground drawn %d\n", lasting, grounded);
  // Guards the comparison below: had no field stood at all, it would read 0 >= -2 and pass. More
  // than 100 frames is over three seconds of the eight that are run.
  ASSERT_GT(lasting, 100);
  // The field's first frame may come before its view lays the ground.
  EXPECT_GE(grounded, lasting - 2);
  const presentation::HostileGroundUnion* frost = presentation::HostileGroundUnion::FindFriendly(
      &sandbox->Preview()->Loop(), sim::Element::Frost);
  ASSERT_NE(frost, nullptr);
  EXPECT_EQ(frost->GameObject().Layer(), PreviewSandbox::Layer);
  EXPECT_EQ(sandbox->CountStrays(), 0);
  previews.EndAll();
  Frame();
}

// Compares the number of living objects after five frames and after ten. Views made anew each
// frame and left alive would make it climb.
TEST_F(SandboxTest, ALiveSandboxMakesEachViewOnce) {
  PreviewSandbox& sandbox = MakeSandbox("Card previews");
  ASSERT_NE(sandbox.Begin(&stage, assets), nullptr);
  for (int i = 0; i < 5; ++i) Frame();
  const std::size_t early = platform::Lifecycle::ObjectCount();
  // Within one loop: the dummies stand, so nothing new but the spell's own.
  for (int i = 0; i < 5; ++i) Frame();
  // The margin leaves room for the spell's own objects, about eight for each of the five frames.
  EXPECT_LT(platform::Lifecycle::ObjectCount(), early + 40);
  sandbox.End();
  Frame();
}

// The cast event of an ultimate names no element: the caster's glow and
// flash take the ultimate's own.
TEST_F(SandboxTest, AnUltimateLightsItsCasterInTheUltimatesElement) {
  const PreviewStage inferno = PreviewStage::ForUltimate(sim::ClassId::Pyromancer, sim::KitSpec(),
                                                         sim::AbilityId::Inferno, 0, 1);
  PreviewSandbox& sandbox = MakeSandbox("Card previews");
  ASSERT_NE(sandbox.Begin(&inferno, assets), nullptr);
  int lit = 0;
  // The count is tested between frames, not between views, so two casters lit in the same frame
  // would give 2 and fail the check at the end.
  for (int i = 0; i < 150 && lit == 0; ++i) {
    Frame();
    for (const presentation::PlayerView* view :
         platform::Objects::FindAll<presentation::PlayerView>()) {
      const presentation::StaffGlow* glow = view->Glow();
      // A caster without a glow, or one whose glow is unlit or belongs to an ordinary cast, is
      // passed over, so the tint is read only while the ultimate shows.
      if (glow == nullptr || !glow->Ultimate() || !glow->Lit()) continue;
      ++lit;
      const platform::Color tint = view->ShownTint();
      // Red, green and blue are compared and alpha is left out.
      EXPECT_NEAR(tint.r, presentation::ElementPalette::Fire.r, 1e-6f);
      EXPECT_NEAR(tint.g, presentation::ElementPalette::Fire.g, 1e-6f);
      EXPECT_NEAR(tint.b, presentation::ElementPalette::Fire.b, 1e-6f);
    }
  }
  EXPECT_EQ(lit, 1) << "the caster casts its ultimate";
  sandbox.End();
  Frame();
}

// The facet is given twice, in the kit and to ForUltimate, and both say 2. The test then waits up
// to eight seconds for the eruption's ribbon to play on the stage.
TEST_F(SandboxTest, AHeatShockInfernoEruptsOnTheStageFromTheSandboxsOwnFacetLooks) {
  sim::KitSpec kit;
  kit.Ultimate = sim::AbilityId::Inferno;
  kit.UltimateFacet = 2;
  const PreviewStage shock =
      PreviewStage::ForUltimate(sim::ClassId::Pyromancer, kit, sim::AbilityId::Inferno, 2, 1);
  PreviewSandbox& sandbox = MakeSandbox("Card previews");
  ASSERT_NE(sandbox.Begin(&shock, assets), nullptr);
  int erupting = 0;
  for (int i = 0; i < 240 && erupting == 0; ++i) {
    Frame();
    for (const presentation::EffectRibbon* ribbon :
         platform::Objects::FindAll<presentation::EffectRibbon>()) {
      // The ribbon is known by its object's name alone, so renaming that object leaves the count
      // at 0. One that exists but is not playing does not count.
      if (ribbon->GameObject().Name() != "Heat Shock eruption" || !ribbon->Playing()) continue;
      ++erupting;
      EXPECT_EQ(ribbon->GameObject().Layer(), PreviewSandbox::Layer);
      EXPECT_TRUE(sandbox.OnStage(ribbon->Transform().Position()));
    }
  }
  EXPECT_EQ(erupting, 1);
  sandbox.End();
  Frame();
}

}  // namespace

namespace {

// Returns the first root with this name, or null. Objects being destroyed are skipped, as they can
// stay in the scene's list after their owner has let them go; a test can thus look for a floor
// right after End, without a step between.
platform::GameObject* RootNamed(const std::string& name) {
  std::vector<platform::GameObject*> roots;
  platform::Scenes::RootObjects(roots);
  for (platform::GameObject* root : roots)
    if (root->Name() == name && !root->Destroying()) return root;
  return nullptr;
}

// A reference that points to nothing counts as no particles, so a template without that part fails
// a check on the number instead of crashing the test.
int Particles(const platform::Ref<platform::ParticleSystem>& system) {
  return system.Get() != nullptr ? system->ParticleCount() : 0;
}

TEST_F(SandboxTest, ThePracticeThemeTilesTheFloorShadedAndAPlainPlaneStandsInWithoutIt) {
  PreviewSandbox& plain = MakeSandbox("Plain");
  ASSERT_NE(plain.Begin(&stage, assets), nullptr);
  platform::GameObject* floor = RootNamed("Preview sandbox floor 0");
  ASSERT_NE(floor, nullptr);
  ASSERT_EQ(floor->Transform().ChildCount(), 1);
  EXPECT_EQ(floor->Transform().Child(0).GameObject().Name(), "Plane");
  // Ending the first sandbox frees slot 0 for the second, which is why the tiled floor is looked
  // up under the same name as the plain one.
  plain.End();

  const auto theme = presentation::RoomKits::Build().Practice;
  ASSERT_NE(theme, nullptr);
  // The emptiness is tested first because front() on an empty vector is undefined.
  ASSERT_TRUE(!theme->FloorLarge.empty() && theme->FloorLarge.front().IsSet());
  assets.Floor = theme;
  PreviewSandbox& tiled = MakeSandbox("Tiled");
  ASSERT_NE(tiled.Begin(&stage, assets), nullptr);
  floor = RootNamed("Preview sandbox floor 0");
  ASSERT_NE(floor, nullptr);
  const bool wide = stage.Distance >= PreviewSandbox::WideFrom;
  // The wide stage takes 9 by 7 tiles, 63 in all, and the other 7 by 6, or 42. The choice rests on
  // the stage's distance, which the line above works out with the sandbox's own limit.
  ASSERT_EQ(floor->Transform().ChildCount(), wide ? 9 * 7 : 7 * 6);
  const platform::GameObject& tile = floor->Transform().Child(0).GameObject();
  EXPECT_EQ(tile.Name(), "Tile");
  EXPECT_EQ(tile.Layer(), PreviewSandbox::Layer);
  const platform::Renderer* renderer = tile.GetComponentInChildren<platform::Renderer>(true);
  ASSERT_NE(renderer, nullptr);
  const auto value = renderer->GetPropertyBlock().Get("_BaseColor");
  // The block can hold values of several types, and std::get throws on the wrong one, so the type
  // is asserted before the colour is read.
  ASSERT_TRUE(value.has_value() && std::holds_alternative<platform::Vector4>(*value));
  const platform::Color colour = std::get<platform::Vector4>(*value);
  // The shade halves every channel of the theme's tint, alpha included: a tint of 0.8 is drawn as
  // 0.4.
  EXPECT_FLOAT_EQ(colour.r, theme->FloorTint.r * 0.5f);
  EXPECT_FLOAT_EQ(colour.a, theme->FloorTint.a * 0.5f);
  Frame();
  int tiles = 0;
  for (const platform::DrawRecord& draw : backend.DrawRecords())
    if (draw.Target == "Preview sandbox 0" && draw.Path.find("/Tile") != std::string::npos) ++tiles;
  // Only that tiles are drawn is checked, not how many, since that depends on what the camera has
  // in view.
  EXPECT_GT(tiles, 0);
  tiled.End();
  EXPECT_EQ(RootNamed("Preview sandbox floor 0"), nullptr);
  Frame();
}

// Plays two stages in one sandbox. The Fireball stage gives the hit sparks and death shards, then
// a Frost Nova, begun after the first has ended, gives the floor marks.
TEST_F(SandboxTest, HitsSparkOnTheDummiesKillsBurstIntoShardsAndANovaCracksTheFloor) {
  PreviewSandbox& sandbox = MakeSandbox("Card previews");
  ASSERT_NE(sandbox.Begin(&stage, assets), nullptr);
  ASSERT_NE(sandbox.Sparks(), nullptr);
  ASSERT_NE(sandbox.Shards(), nullptr);
  ASSERT_NE(sandbox.Marks(), nullptr);
  EXPECT_EQ(sandbox.Sparks()->GameObject().Layer(), PreviewSandbox::Layer);
  // With one point of health left a dummy dies soon after it is struck, so one short run shows
  // both the hit and the death.
  for (const auto& enemy : sandbox.World()->Enemies) enemy->Health = sim::SimScalar(1);

  bool hit = false, died = false;
  int sparks = 0;
  for (int frame = 0; frame < 300 && !died; ++frame) {
    Frame();
    for (const sim::SimEvent& e : sandbox.Preview()->Loop().FrameEvents()) {
      if (e.Type == sim::SimEventType::EnemyHit && !hit) {
        hit = true;
        // Read in the frame of the first hit and not again, so sparks from later hits do not add
        // to the number.
        sparks = Particles(sandbox.Sparks()->TemplateParts().Sparks);
      }
      if (e.Type == sim::SimEventType::EnemyDied) died = true;
    }
  }
  ASSERT_TRUE(hit);
  EXPECT_GE(sparks, presentation::HitSparks::SparkCount);
  ASSERT_TRUE(died);
  int shards = 0;
  for (int frame = 0; frame < 30; ++frame) {
    Frame();
    // The peak over one second is kept, because the shards need not be out in the very frame the
    // death is reported and may be gone by the last one.
    shards = std::max(shards, Particles(sandbox.Shards()->TemplateParts().Heavy) +
                                  Particles(sandbox.Shards()->TemplateParts().Light));
  }
  EXPECT_GT(shards, 0);
  EXPECT_EQ(sandbox.CountStrays(), 0);
  sandbox.End();

  // A Frost Nova cracks the floor where it ends.
  sim::KitSpec kit;
  kit.Add(sim::KitSpec::Entry(sim::AbilityId::FrostNova));
  const PreviewStage nova = PreviewStage::For(sim::ClassId::Cryomancer, kit,
                                              sim::AbilityId::FrostNova, sim::FacetId::None);
  ASSERT_NE(sandbox.Begin(&nova, assets), nullptr);
  // The loop ends at the first frame with a crack, so the marks may fade later without harm to the
  // test.
  int cracks = 0;
  for (int frame = 0; frame < 200 && cracks == 0; ++frame) {
    Frame();
    cracks = Particles(sandbox.Marks()->TemplateParts().Frost);
  }
  EXPECT_GT(cracks, 0);
  sandbox.End();
  Frame();
}

// Waits up to ten seconds for the orbit's view to appear, then ties it to the world's orbit by id
// and checks that its orbs are on the preview layer too.
TEST_F(SandboxTest, ACinderOrbitCirclesItsCasterOnThePreviewLayer) {
  sim::KitSpec kit;
  kit.Add(sim::KitSpec::Entry(sim::AbilityId::CinderOrbit));
  const PreviewStage orbit = PreviewStage::For(sim::ClassId::Pyromancer, kit,
                                               sim::AbilityId::CinderOrbit, sim::FacetId::None);
  PreviewSandbox& sandbox = MakeSandbox("Card previews");
  ASSERT_NE(sandbox.Begin(&orbit, assets), nullptr);
  const presentation::OrbitView* shown = nullptr;
  for (int frame = 0; frame < 300 && shown == nullptr; ++frame) {
    Frame();
    const auto views = platform::Objects::FindAll<presentation::OrbitView>();
    if (!views.empty()) shown = views.front();
  }
  ASSERT_NE(shown, nullptr);
  // Asserted and not just expected, because the lines below call front() on this list.
  ASSERT_FALSE(sandbox.World()->Orbits.empty());
  EXPECT_EQ(shown->OrbitId, sandbox.World()->Orbits.front()->Id);
  EXPECT_GT(shown->OrbsHeld(), 0);
  EXPECT_EQ(shown->GameObject().Layer(), PreviewSandbox::Layer);
  // An orb the view does not hold comes back as null and is skipped, which is why the number held
  // is checked above.
  for (int k = 0; k < sandbox.World()->Orbits.front()->OrbCount; ++k)
    if (const platform::GameObject* orb = shown->Orb(k)) {
      EXPECT_EQ(orb->Layer(), PreviewSandbox::Layer);
    }
  sandbox.End();
  Frame();
  // The views are looked for only after a step has followed the end; none may be left behind.
  EXPECT_TRUE(platform::Objects::FindAll<presentation::OrbitView>().empty());
}

}  // namespace

namespace {

// A chain pool is found by position, so an arc asks for one by where it strikes. The points are
// those of the stage's bounds: 29 units out on two axes is inside, 30 on one is outside.
TEST_F(SandboxTest, ArcsOnTheStageComeFromTheSandboxsOwnChainPool) {
  PreviewSandbox& sandbox = MakeSandbox("Card previews");
  ASSERT_NE(sandbox.Begin(&stage, assets), nullptr);
  presentation::ChainEffectPool* own = sandbox.Chains();
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->GameObject().Layer(), PreviewSandbox::Layer);
  const platform::Vector3 origin = sandbox.StageOrigin();
  EXPECT_EQ(&presentation::ChainEffectPool::At(origin + platform::Vector3(29.0f, 1.0f, -29.0f)),
            own);
  presentation::ChainEffectPool& scene =
      presentation::ChainEffectPool::At(origin + platform::Vector3(0.0f, 1.0f, 30.0f));
  EXPECT_NE(&scene, own);
  EXPECT_NE(scene.GameObject().Layer(), PreviewSandbox::Layer);
  sandbox.End();
  // The stage's own origin now leads to the scene's pool, so the ended sandbox no longer answers
  // for that place.
  EXPECT_EQ(&presentation::ChainEffectPool::At(origin), &scene);
  Frame();
}

}  // namespace

namespace {

// Runs both cards through the same loop, each in a sandbox of its own that ends before the next
// begins. Each case has its own sign to look for: a ring among the root objects, or an arc that
// ends at the caster.
TEST_F(SandboxTest, FacetMomentsPlayOnTheStage) {
  // An explosive bolt's explosion rings, and a Feedback clap's readout and
  // arcs from the struck dummies back to the caster.
  struct Case {
    sim::ClassId Class;
    sim::AbilityId Ability;
    sim::FacetId Facet;
  };
  for (const Case& c :
       {Case{sim::ClassId::Pyromancer, sim::AbilityId::Bolt, sim::FacetId::Explosive},
        Case{sim::ClassId::Stormcaller, sim::AbilityId::Thunderclap, sim::FacetId::Feedback}}) {
    sim::KitSpec::Entry entry(c.Ability);
    entry.Facets = {c.Facet};
    entry.Tiers = {1};
    sim::KitSpec kit;
    kit.Add(entry);
    const PreviewStage card = PreviewStage::For(c.Class, kit, c.Ability, c.Facet);
    PreviewSandbox& sandbox = MakeSandbox("Card previews");
    ASSERT_NE(sandbox.Begin(&card, assets), nullptr);
    bool seen = false;
    for (int i = 0; i < 240 && !seen; ++i) {
      Frame();
      if (c.Facet == sim::FacetId::Explosive) {
        // The ring is found by the name of its template, which its copies carry, so the test needs
        // no name of its own.
        const platform::GameObject* ring =
            RootNamed(platform::Assets::Template(assets.Effects->ExplosiveRing)->Name());
        if (ring == nullptr) continue;
        seen = true;
        EXPECT_EQ(ring->Layer(), PreviewSandbox::Layer);
        EXPECT_TRUE(sandbox.OnStage(ring->Transform().Position()));
      } else {
        for (const presentation::ArcHopView* arc :
             platform::Objects::FindAll<presentation::ArcHopView>()) {
          // Arcs that are disabled, have no bolt or have reached the end of their life are left
          // over from earlier use and do not count.
          if (!arc->Enabled() || arc->Bolt() == nullptr || arc->Age() >= arc->Life()) continue;
          // Arcs meet a player at ArcHeight above the ground position, so the caster's point is
          // raised by that much before the distance is measured.
          const platform::Vector3 caster =
              sandbox.CasterPosition() +
              platform::Vector3(0.0f, presentation::PlayerView::ArcHeight, 0.0f);
          // The direction matters here: the arc's far end must lie within half a unit of the
          // caster, so one of the same colour running outward to a dummy is not taken for the
          // answer.
          if (arc->ArcColour() != presentation::ElementPalette::Storm ||
              glm::length(arc->Bolt()->To() - caster) > 0.5f)
            continue;
          seen = true;
          EXPECT_EQ(arc->GameObject().Layer(), PreviewSandbox::Layer);
        }
      }
    }
    EXPECT_TRUE(seen) << sim::NameOf(c.Facet);
    sandbox.End();
    Frame();
  }
}

}  // namespace

namespace {

// Where RootNamed stops at the first match, this counts them all, again without those being
// destroyed.
int LiveRootsNamed(const std::string& name) {
  std::vector<platform::GameObject*> roots;
  platform::Scenes::RootObjects(roots);
  return static_cast<int>(std::count_if(roots.begin(), roots.end(), [&name](auto* root) {
    return root->Name() == name && !root->Destroying();
  }));
}

// Follows one effigy from its summoning to its end. While the world holds it there must be a view
// of it on the stage, and once its end is reported that view must be gone.
TEST_F(SandboxTest, AnIceEffigyCardStandsItsEffigyOnTheStageUntilTheWorldEndsIt) {
  sim::KitSpec kit;
  kit.Add(sim::KitSpec::Entry(sim::AbilityId::IceEffigy));
  const PreviewStage effigy = PreviewStage::For(sim::ClassId::Cryomancer, kit,
                                                sim::AbilityId::IceEffigy, sim::FacetId::None);
  PreviewSandbox& sandbox = MakeSandbox("Card previews");
  ASSERT_NE(sandbox.Begin(&effigy, assets), nullptr);
  int shown = 0, summoned = 0, ended = 0;
  int id = 0;
  for (int frame = 0; frame < 400 && ended == 0; ++frame) {
    Frame();
    for (const sim::SimEvent& e : sandbox.Preview()->Loop().FrameEvents()) {
      if (e.Type == sim::SimEventType::EffigySummoned) ++summoned;
      // Events are read before the effigies, so the id compared here was stored in an earlier
      // frame. Only the end of an effigy already seen drawn is counted.
      if (e.Type == sim::SimEventType::EffigyEnded && e.Subject == id) ++ended;
    }
    for (const auto& state : sandbox.World()->Effigies) {
      const presentation::EffigyView* view = sandbox.EffigyViewOf(state->Id);
      ASSERT_NE(view, nullptr) << "every effigy of the world is drawn";
      EXPECT_EQ(view->GameObject().Layer(), PreviewSandbox::Layer);
      EXPECT_TRUE(sandbox.OnStage(view->Transform().Position()));
      id = state->Id;
      ++shown;
    }
  }
  EXPECT_EQ(summoned, 1);
  EXPECT_GT(shown, 30) << "the effigy stands for over a second";
  ASSERT_EQ(ended, 1);
  // No step comes between the end event and this check: the view must be let go in the same frame
  // in which the world ends the effigy.
  EXPECT_EQ(sandbox.EffigyViewOf(id), nullptr);
  EXPECT_EQ(sandbox.CountStrays(), 0);
  sandbox.End();
  Frame();
}

// Checks the storm against the world in each of 400 frames, about 13 seconds, with no early exit,
// so that the time before, during and after the Tempest is all covered.
TEST_F(SandboxTest, TheTempestCasterWearsItsStormExactlyWhileItsTempestLasts) {
  const PreviewStage tempest = PreviewStage::ForUltimate(sim::ClassId::Stormcaller, sim::KitSpec(),
                                                         sim::AbilityId::Tempest, 0, 1);
  PreviewSandbox& sandbox = MakeSandbox("Card previews");
  ASSERT_NE(sandbox.Begin(&tempest, assets), nullptr);
  int on = 0, offAfter = 0;
  for (int frame = 0; frame < 400; ++frame) {
    Frame();
    const sim::PlayerState* caster = sandbox.World()->FindPlayer(sandbox.Preview()->PlayerId());
    ASSERT_NE(caster, nullptr);
    // The end tick itself no longer counts: with an end at 300 the storm must show at tick 299 and
    // be gone at 300.
    const bool lasting = sandbox.World()->Tick < caster->TempestEndTick;
    EXPECT_EQ(sandbox.StormShown(), lasting) << "frame " << frame;
    if (lasting) ++on;
    // Dark frames count only once the storm has been seen, so the wait before the first cast
    // cannot pass for the storm going out.
    if (!lasting && on > 0) ++offAfter;
  }
  EXPECT_GT(on, 0);
  EXPECT_GT(offAfter, 0) << "the storm goes out again";
  sandbox.End();
  EXPECT_FALSE(sandbox.StormShown());
  Frame();
}

// Keeps two peaks over the whole run, the highest rod stage the events report and the widest ramp
// of a bolt on the preview layer, and expects the second to be the ramp of the first.
TEST_F(SandboxTest, ALightningRodsStageWidensTheSkyBoltOfItsBurst) {
  sim::KitSpec kit;
  kit.Ultimate = sim::AbilityId::Tempest;
  kit.UltimateFacet = 1;
  const PreviewStage rod =
      PreviewStage::ForUltimate(sim::ClassId::Stormcaller, kit, sim::AbilityId::Tempest, 1, 1);
  PreviewSandbox& sandbox = MakeSandbox("Card previews");
  ASSERT_NE(sandbox.Begin(&rod, assets), nullptr);
  int topStage = 0;
  float topRamp = 0.0f;
  for (int frame = 0; frame < 500; ++frame) {
    Frame();
    for (const sim::SimEvent& e : sandbox.Preview()->Loop().FrameEvents())
      if (e.Type == sim::SimEventType::LightningRodStrike) topStage = std::max(topStage, e.Other);
    for (const presentation::SkyBolt* bolt : platform::Objects::FindAll<presentation::SkyBolt>())
      if (bolt->GameObject().Layer() == PreviewSandbox::Layer)
        topRamp = std::max(topRamp, bolt->CurrentRamp());
  }
  // At the first stage there would be no widening to see, so the run must get past it before the
  // ramps mean anything.
  ASSERT_GT(topStage, 1) << "the preview builds the rod past its first stage";
  EXPECT_FLOAT_EQ(topRamp, presentation::SkyBolt::Ramp(topStage));
  sandbox.End();
  Frame();
}

// Plays the same scenario twice, without the skill and with it. The first run is the control: a
// burning dummy dies there too, but no flare may appear.
TEST_F(SandboxTest, ABurningDummyFlaresAsItDiesOnlyUnderLingeringFlames) {
  const std::string flare = platform::Assets::Template(assets.Effects->FireFlare)->Name();
  const sim::SkillTree& tree = *sim::SkillTree::Full();
  const sim::SkillNode* lingering = tree.Find("Lingering Flames");
  ASSERT_NE(lingering, nullptr);
  const std::vector<std::int32_t> start{tree.StartFor(sim::ClassId::Pyromancer)};
  for (const bool learned : {false, true}) {
    PreviewStage burning = stage;
    // The path from the class's start node is learned along with the skill, not the skill by
    // itself.
    if (learned) burning.Learned = tree.PathTo(lingering->Id, start);
    PreviewSandbox& sandbox = MakeSandbox("Card previews");
    ASSERT_NE(sandbox.Begin(&burning, assets), nullptr);
    int flares = 0, burningDeaths = 0;
    bool lowered = false;
    for (int frame = 0; frame < 400 && burningDeaths == 0; ++frame) {
      // Once a dummy burns, its burn alone finishes it.
      if (!lowered)
        for (const auto& enemy : sandbox.World()->Enemies)
          if (const presentation::EnemyView* view = sandbox.EnemyViewOf(enemy->Id);
              view != nullptr && view->LastBurnStored(0) > 0.0f) {
            // The flag is tested before the loop over the dummies and not inside it, so all that
            // burn in this frame are lowered together. It is done ahead of the step, so the next
            // one already works on the low health.
            enemy->Health = sim::SimScalar::Decimal("0.5");
            lowered = true;
          }
      Frame();
      for (const sim::SimEvent& e : sandbox.Preview()->Loop().FrameEvents())
        if (e.Type == sim::SimEventType::EnemyDied && lowered) ++burningDeaths;
      // The flares are counted in the frame of the death as well, before the loop ends, so a flare
      // must be there at once to be seen.
      flares = std::max(flares, LiveRootsNamed(flare));
    }
    ASSERT_GT(burningDeaths, 0) << learned;
    // Shows that the learned skill reached the preview's own stat sheet, so that a missing flare
    // can be laid to the drawing and not to the rule.
    ASSERT_EQ(sim::Builds::SheetFor(*sandbox.World(), sandbox.Preview()->PlayerId())
                  .Has(sim::RuleId::LingeringFlames),
              learned);
    EXPECT_EQ(flares > 0, learned);
    sandbox.End();
    Frame();
  }
}

}  // namespace

namespace {

// The game's own dummy bodies, frozen by a Flash Freeze field: the ice shell
// flashes as it closes and bursts into thaw particles as it goes, while the
// dummy lives on.
TEST_F(SandboxTest, AFlashFrozenDummyFlashesItsIceShellAndThawsWhenTheShellGoes) {
  sim::KitSpec kit;
  sim::KitSpec::Entry field(sim::AbilityId::GlacialField);
  field.Facets = {sim::FacetId::FlashFreeze};
  field.Tiers = {1};
  kit.Add(field);
  const PreviewStage freeze = PreviewStage::For(
      sim::ClassId::Cryomancer, kit, sim::AbilityId::GlacialField, sim::FacetId::FlashFreeze);
  PreviewSandbox& sandbox = MakeSandbox("Card previews");
  ASSERT_NE(sandbox.Begin(&freeze, assets), nullptr);
  // Holds whether each dummy's shell was on in the frame before. An id not yet seen reads as
  // false, so a dummy that was never iced cannot count as thawed.
  std::map<int, bool> iced;
  float topFlash = 0.0f;
  int thawed = 0;
  for (int frame = 0; frame < 400 && thawed == 0; ++frame) {
    Frame();
    for (const auto& enemy : sandbox.World()->Enemies) {
      const presentation::EnemyView* view = sandbox.EnemyViewOf(enemy->Id);
      // A dummy at zero health is left out, since its shell may go because it died and not because
      // it thawed.
      if (view == nullptr || enemy->Health <= sim::SimScalar::Zero) continue;
      const platform::Renderer* shell = view->TemplateParts().IceShell.Get();
      ASSERT_NE(shell, nullptr);
      const bool on = shell->Enabled();
      if (const auto flash = shell->GetPropertyBlock().Get("_FlashAmount"); on && flash)
        topFlash = std::max(topFlash, std::get<float>(*flash));
      // Only the change from on to off counts, and the particles must be out in that same frame.
      // The stored state is written after this line; were it written first, the change would never
      // be seen.
      if (iced[enemy->Id] && !on && Particles(view->TemplateParts().Thaw) > 0) ++thawed;
      iced[enemy->Id] = on;
    }
  }
  EXPECT_GT(topFlash, 0.5f) << "the shell flashes white as it closes";
  EXPECT_GT(thawed, 0) << "a living dummy's shell bursts as it thaws";
  sandbox.End();
  Frame();
}

}  // namespace
