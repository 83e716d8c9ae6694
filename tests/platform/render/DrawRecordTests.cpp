// The headless draw records of the test scene: order, state, resolution
// of properties and strict names.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/backend/headless/Platform.h"
#include "platform/core/Errors.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/devgui/DevGui.h"
#include "platform/render/GlobalProperties.h"
#include "platform/render/Graphics.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilders.h"
#include "platform/render/Renderer.h"
#include "tests/platform/render/scene/TestScene.h"

namespace {

using namespace platform;
using ::testing::ElementsAre;

// Fixture that builds the shared test scene, runs a few frames without a window and lets the tests
// read what was drawn. A test usually changes a material, block, global or object, calls Step on
// the host, and then compares the records of one camera. Changes show up in the records of the
// next Step, so a check made before stepping still sees the previous frame. The helpers return
// copies, which is why a test can hold a "before" list while the host goes on to draw.
class SceneDraws : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = velmora::testing::BuildTestScene();
    // Three frames, not one: the expected particle count below (24 + 3) depends on this number, as
    // do the starting trail and pose that later tests compare against.
    host.Step(1.0 / 60.0, 3);
  }
  // Keeps the draw order of the host's list and copies the records, so the result outlives later
  // steps. An unknown camera name gives an empty list rather than an error.
  std::vector<DrawRecord> Of(const std::string& camera) const {
    std::vector<DrawRecord> picked;
    for (const DrawRecord& r : host.DrawRecords())
      if (r.Camera == camera) picked.push_back(r);
    return picked;
  }
  static std::vector<std::string> Paths(const std::vector<DrawRecord>& records) {
    std::vector<std::string> paths;
    for (const DrawRecord& r : records) paths.push_back(r.Path);
    return paths;
  }
  // Throws when the property is absent or holds another type than a vector, so a missing value
  // fails the test instead of being compared as some default.
  static Vector4 VectorOf(const DrawRecord& r, const char* name) {
    return std::get<Vector4>(r.Properties.at(name));
  }

  // Declared before the scene, so it is destroyed after it: whatever the scene still holds is let
  // go while the platform exists.
  Platform host;
  velmora::testing::TestScene scene;
};

TEST_F(SceneDraws, MainCameraDrawsOpaqueFrontToBackThenTransparentBackToFront) {
  const auto main = Of("Main Camera");
  // From the camera at (0, 4, -9) to each bounds centre: marker 7.8,
  // figure 8.1, orb 9.6, floor 9.95, screen 11.0, pillar 11.5; embers about
  // 12.7, trail 10.2, bolt 9.9, bubble 8.7, caption 4.1.
  ASSERT_EQ(main.size(), 11u);
  EXPECT_THAT(Paths(main),
              ElementsAre("Marker", "Figure/Body", "Orb", "Floor", "Minimap Screen", "Pillar",
                          "Brazier Embers", "Spark", "Bolt", "Bubble", "Caption"));
  // The first six names are the opaque draws, and they must carry the default render state
  // untouched. The remaining five blend and leave depth unwritten.
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(main[i].Queue, 2000) << main[i].Path;
    EXPECT_EQ(main[i].State, RenderState{}) << main[i].Path;
  }
  for (std::size_t i = 6; i < main.size(); ++i) {
    EXPECT_EQ(main[i].Queue, 3000) << main[i].Path;
    EXPECT_EQ(main[i].State.SrcBlend, BlendFactor::SrcAlpha) << main[i].Path;
    EXPECT_FALSE(main[i].State.ZWrite) << main[i].Path;
  }
  // Index 9 is the bubble, which blends by its alpha; index 8 is the bolt, which adds to what is
  // behind it. Both indices follow from the path order checked above.
  EXPECT_EQ(main[9].State.DstBlend, BlendFactor::OneMinusSrcAlpha);
  EXPECT_EQ(main[8].State.DstBlend, BlendFactor::One);
  EXPECT_EQ(main[8].Shader, "Velmora/Line");
  EXPECT_EQ(main[8].VertexCount, 8);
  // The embers' first-frame burst and three frames of rising sparks.
  EXPECT_EQ(main[6].Shader, "Velmora/Particle");
  EXPECT_EQ(main[6].State.DstBlend, BlendFactor::One);
  // Four vertices for each live particle: 24 from the burst plus 3 risen since makes 27 particles,
  // so 108 vertices.
  EXPECT_EQ(main[6].VertexCount, 4 * (24 + 3));
}

TEST_F(SceneDraws, RenderTextureCameraDrawsFirstIntoItsTargetAndSkipsOtherLayers) {
  ASSERT_FALSE(host.DrawRecords().empty());
  // The main camera samples the minimap's texture, so the camera that fills it has to come earlier
  // in the frame. This check also shows that the list picked next is not empty, so the loop over
  // it does test something.
  EXPECT_EQ(host.DrawRecords().front().Camera, "Minimap Camera");
  const auto top = Of("Minimap Camera");
  for (const DrawRecord& r : top) {
    EXPECT_EQ(r.Target, "Minimap");
    EXPECT_EQ(r.Layer, 0) << r.Path;
  }
  // The screen shows the very texture this camera draws into, so it must be absent here while the
  // main camera does draw it.
  EXPECT_EQ(std::count_if(top.begin(), top.end(),
                          [](const DrawRecord& r) { return r.Path == "Minimap Screen"; }),
            0);
  const auto main = Of("Main Camera");
  auto screen = std::find_if(main.begin(), main.end(),
                             [](const DrawRecord& r) { return r.Path == "Minimap Screen"; });
  ASSERT_NE(screen, main.end());
  // Compares pointers: the screen must sample the same texture object the minimap camera renders
  // to, not an equal one. The empty target below is how a record says that it goes to the screen.
  EXPECT_EQ(std::get<TexturePtr>(screen->Properties.at("_MainTex")), scene.Minimap);
  EXPECT_TRUE(screen->Target.empty());
}

TEST_F(SceneDraws, PropertiesResolveBlockThenMaterialThenGlobalThenDefault) {
  const auto main = Of("Main Camera");
  auto find = [&](const char* path) {
    return *std::find_if(main.begin(), main.end(),
                         [&](const DrawRecord& r) { return r.Path == path; });
  };
  // The orb shows the material's own values and the pillar the same property overridden by a
  // block, so the pair covers both sources of one name.
  const DrawRecord orb = find("Orb"), pillar = find("Pillar");
  EXPECT_EQ(VectorOf(orb, "_Color"), Vector4(0.8f, 0.75f, 0.7f, 1.0f));            // material
  EXPECT_EQ(VectorOf(pillar, "_Color"), Vector4(0.9f, 0.3f, 0.3f, 1.0f));          // block
  EXPECT_EQ(VectorOf(orb, "_RoomAmbientFill"), Vector4(0.3f, 0.3f, 0.35f, 1.0f));  // global
  EXPECT_EQ(std::get<float>(orb.Properties.at("_Glossiness")), 0.3f);              // default
  EXPECT_EQ(VectorOf(orb, "_EmissionColor"), Vector4(0.0f, 0.0f, 0.0f, 1.0f));
  // The point lights reach the orb but none is beyond the limit.
  EXPECT_EQ(orb.PointLights, 2);

  // A value the material sets wins over the global; the block over both.
  GlobalProperties::SetColor("_Color", {0.0f, 0.0f, 1.0f, 1.0f});
  // The orb's glossiness came from the shader's default, 0.3, as nothing else set it, so this
  // global must now show through as 0.9. Its colour is set by the material, so the blue global
  // above must not reach it.
  GlobalProperties::SetFloat("_Glossiness", 0.9f);
  // Records are written while stepping; without this frame the list would still hold the values
  // from before the globals were set.
  host.Step(1.0 / 60.0);
  const auto again = Of("Main Camera");
  for (const DrawRecord& r : again) {
    if (r.Path == "Orb") {
      EXPECT_EQ(VectorOf(r, "_Color"), Vector4(0.8f, 0.75f, 0.7f, 1.0f));
      EXPECT_EQ(std::get<float>(r.Properties.at("_Glossiness")), 0.9f);
    }
    if (r.Path == "Pillar") {
      EXPECT_EQ(VectorOf(r, "_Color"), Vector4(0.9f, 0.3f, 0.3f, 1.0f));
    }
  }
}

// Each camera's list and the materials' resolutions are kept from frame to
// frame: a value changed on the material, or a block taken off, reaches both
// cameras' next records, and a frame that changes nothing keeps them.
TEST_F(SceneDraws, KeptListsFollowEachChangeInEveryCamera) {
  // Gives the colour seen by the minimap camera first and the main camera second, so a two-element
  // expectation checks both at once. An object missing from one camera, or drawn twice, changes
  // the length and fails the match.
  auto colours = [&](const char* path) {
    std::vector<Vector4> seen;
    for (const char* camera : {"Minimap Camera", "Main Camera"})
      for (const DrawRecord& r : Of(camera))
        if (r.Path == path) seen.push_back(VectorOf(r, "_Color"));
    return seen;
  };
  const Vector4 lit(0.8f, 0.75f, 0.7f, 1.0f), tint(0.9f, 0.3f, 0.3f, 1.0f);
  const Vector4 green(0.1f, 0.9f, 0.2f, 1.0f);
  EXPECT_THAT(colours("Orb"), ElementsAre(lit, lit));
  EXPECT_THAT(colours("Pillar"), ElementsAre(tint, tint));

  // The pillar uses this material too, but its block still covers the colour, so the orb alone
  // turns green for now.
  scene.Lit->SetColor("_Color", green);
  host.Step(1.0 / 60.0);
  EXPECT_THAT(colours("Orb"), ElementsAre(green, green));
  EXPECT_THAT(colours("Pillar"), ElementsAre(tint, tint));

  // Two frames with no change at all: what was kept must neither fall back to the old colour nor
  // be lost.
  host.Step(1.0 / 60.0, 2);
  EXPECT_THAT(colours("Orb"), ElementsAre(green, green));

  MeshRenderer* pillar = nullptr;
  for (MeshRenderer* renderer : Objects::FindAll<MeshRenderer>())
    if (renderer->GameObject().Name() == "Pillar") pillar = renderer;
  ASSERT_NE(pillar, nullptr);
  // An empty block takes the override away, and the pillar then shows the green that was set on
  // the material while the block was hiding it.
  pillar->SetPropertyBlock(PropertyBlock{});
  host.Step(1.0 / 60.0);
  EXPECT_THAT(colours("Pillar"), ElementsAre(green, green));

  scene.Lit->SetColor("_Color", lit);
  host.Step(1.0 / 60.0, 2);
  EXPECT_THAT(colours("Orb"), ElementsAre(lit, lit));
  EXPECT_THAT(colours("Pillar"), ElementsAre(lit, lit));
}

// A block over its material, whichever of the schema's values it sets (a
// value of the wrong type among them), draws what resolving the two afresh
// gives, frame after frame as the block changes.
TEST_F(SceneDraws, ABlockOverItsMaterialDrawsWhatResolvingThemAfreshGives) {
  MeshRenderer* pillar = nullptr;
  for (MeshRenderer* renderer : Objects::FindAll<MeshRenderer>())
    if (renderer->GameObject().Name() == "Pillar") pillar = renderer;
  ASSERT_NE(pillar, nullptr);
  const Material& material = *pillar->SharedMaterial();
  const std::vector<ShaderProperty>& schema = material.Shader().Properties();
  // With fewer values the patterns below would hardly differ. With four, "every other" sets
  // indices 3 and 1, and "every third" sets 3 and 0.
  ASSERT_GE(schema.size(), 4u);
  // Each case sets the indices First, First + Every, First + 2 * Every and so on. The last value
  // alone is had by starting at the final index with a stride as long as the schema. The closing
  // case repeats the first after sparser blocks, so values left from an earlier block would show.
  const struct {
    const char* Case;
    std::size_t First, Every;
    bool Mistyped;
  } blocks[] = {
      {"every value", 0, 1, false},
      {"every other value", 1, 2, false},
      {"every third value, vectors given floats", 0, 3, true},
      {"the last value alone", schema.size() - 1, schema.size(), false},
      {"every value again", 0, 1, false},
  };
  float made = 0.0f;
  for (const auto& b : blocks) {
    PropertyBlock block;
    // Set last first: the block keeps its own order whatever the setting's.
    for (std::size_t i = schema.size(); i-- > b.First;) {
      // The loop runs down to First and no lower, so this unsigned subtraction cannot wrap. For
      // six values with First 1 and Every 2 it lets 5, 3 and 1 through.
      if ((i - b.First) % b.Every != 0) continue;
      const ShaderProperty& property = schema[i];
      // Blending stays as it is, so the pillar keeps its place in the list.
      if (property.Name.starts_with("_SrcBlend") || property.Name.starts_with("_DstBlend") ||
          property.Name == "_ZWrite" || property.Name == "_Cull")
        continue;
      // Never reset between cases, so a value kept from an earlier block differs from the one now
      // expected. Steps of an eighth are exact in binary, which lets the maps be compared for
      // equality without a tolerance.
      made += 0.125f;
      if (property.Type == PropertyType::Float ||
          (b.Mistyped && property.Type != PropertyType::Texture))
        block.SetFloat(property.Name, made);
      else if (property.Type != PropertyType::Texture)
        block.SetVector(property.Name, Vector4(made, 0.5f, 0.25f, 1.0f));
    }
    pillar->SetPropertyBlock(block);
    host.Step(1.0 / 60.0);
    // Resolved from scratch from the same material and block, as the reference for what the
    // renderer arrived at in its own way. For mistyped values the test fixes no particular result,
    // just that both ways agree.
    const PropertyMap fresh = ResolveProperties(material, &block);
    int drawn = 0;
    for (const DrawRecord& r : Of("Main Camera"))
      if (r.Path == "Pillar") {
        ++drawn;
        EXPECT_TRUE(r.Properties == fresh) << b.Case;
      }
    // Without the count, a pillar missing from the list would pass, since the comparison above
    // would not run at all.
    EXPECT_EQ(drawn, 1) << b.Case;
  }
}

TEST_F(SceneDraws, TrailFollowsTheMovingObject) {
  const auto before = Of("Main Camera");
  host.Step(1.0 / 60.0, 20);
  const auto after = Of("Main Camera");
  // Returns 0 when the trail is not drawn, so a trail that vanished after the twenty frames fails
  // the greater-than check.
  auto trailVertices = [](const std::vector<DrawRecord>& records) {
    for (const DrawRecord& r : records)
      if (r.Path == "Spark") return r.VertexCount;
    return 0;
  };
  EXPECT_GT(trailVertices(after), trailVertices(before));
}

TEST_F(SceneDraws, TheSkinnedFigureWalksAndItsRecordFollowsThePose) {
  // Returns a copy, so the earlier pose survives the steps that follow. If the figure is not drawn
  // an empty record comes back, and the mesh name check below catches it.
  auto figure = [&] {
    for (const DrawRecord& r : Of("Main Camera"))
      if (r.Path == "Figure/Body") return r;
    return DrawRecord{};
  };
  const DrawRecord before = figure();
  host.Step(1.0 / 60.0, 15);
  const DrawRecord after = figure();
  EXPECT_EQ(after.Mesh, "Figure");
  // Walking moves vertices but adds none: the count must hold while the bounds change with the
  // pose.
  EXPECT_EQ(after.VertexCount, before.VertexCount);
  EXPECT_NE(after.MeshBounds, before.MeshBounds);
  // Feet on the floor and the head near 2 m, whatever the stride.
  EXPECT_NEAR(after.MeshBounds.Min().y, 0.0f, 0.1f);
  EXPECT_NEAR(after.MeshBounds.Max().y, 2.1f, 0.1f);
}

TEST_F(SceneDraws, AnOverlayRecordWrittenOverACameraDrawHoldsWhatAFreshOneWould) {
  DevGuiFrame frame;
  // Three points whose extremes lie on different vertices, so the bounds checked at the end cannot
  // come from any one of them. The first command covers all three indices and the second none,
  // which tests the empty case as well.
  frame.Vertices = {{{4.0f, 9.0f}}, {{30.0f, 2.0f}}, {{12.0f, 40.0f}}};
  frame.Indices = {0, 1, 2};
  frame.Commands = {{"Stats", {1.0f, 2.0f, 300.0f, 200.0f}, 0, 3}, {"Empty", {}, 3, 0}};
  frame.FontTexture = std::make_shared<Texture2D>("Font", 8, 8, TextureFormat::R8);
  ASSERT_FALSE(host.DrawRecords().empty());
  for (int index = 0; index < 2; ++index) {
    SCOPED_TRACE(index);
    const DevGuiCommand& command = frame.Commands[static_cast<std::size_t>(index)];
    const DrawRecord fresh = RecordOf(frame, command, index);
    // Starts from a real camera draw, full of values an overlay does not have. The keywords and
    // version set next make sure that those two fields hold something stale, whatever the last
    // draw was.
    DrawRecord reused = host.DrawRecords().back();
    reused.Keywords = {"_EMISSION"};
    reused.PropertiesVersion = 7;
    // Every field compared below must be overwritten or cleared by this call; one that it left
    // alone would keep the camera draw's value and differ from the fresh record.
    RecordInto(reused, frame, command, index);
    EXPECT_EQ(reused.Camera, fresh.Camera);
    EXPECT_EQ(reused.Path, fresh.Path);
    EXPECT_EQ(reused.Layer, fresh.Layer);
    EXPECT_EQ(reused.Mesh, fresh.Mesh);
    EXPECT_EQ(reused.Submesh, fresh.Submesh);
    EXPECT_EQ(reused.VertexCount, fresh.VertexCount);
    EXPECT_EQ(reused.MeshBounds, fresh.MeshBounds);
    EXPECT_EQ(reused.Material, fresh.Material);
    EXPECT_EQ(reused.Shader, fresh.Shader);
    EXPECT_EQ(reused.Queue, fresh.Queue);
    EXPECT_EQ(reused.State, fresh.State);
    EXPECT_EQ(reused.Properties, fresh.Properties);
    EXPECT_EQ(reused.PropertiesVersion, fresh.PropertiesVersion);
    EXPECT_EQ(reused.Keywords, fresh.Keywords);
    EXPECT_EQ(reused.Matrix, fresh.Matrix);
    EXPECT_EQ(reused.PointLights, fresh.PointLights);
    EXPECT_EQ(reused.Target, fresh.Target);
  }
  const DrawRecord drawn = RecordOf(frame, frame.Commands[0], 0);
  EXPECT_EQ(drawn.Path, "DevGui/Stats");
  // The smallest x is 4 and the smallest y is 2, taken from two different vertices; the largest
  // are 30 and 40, again from two. Depth is flat at 0.
  EXPECT_EQ(drawn.MeshBounds.Min(), Vector3(4.0f, 2.0f, 0.0f));
  EXPECT_EQ(drawn.MeshBounds.Max(), Vector3(30.0f, 40.0f, 0.0f));
  EXPECT_EQ(std::get<Vector4>(drawn.Properties.at("_ClipRect")), Vector4(1, 2, 300, 200));
}

// Records hold views of kept names, not copies: a record kept past its frame
// reads what was drawn after the mesh and material it named are renamed in
// place (same length, same storage) or let go, the next frame reads the new
// names, and a record that held the screen's draw and next holds a
// preview's reads that camera's target.
TEST_F(SceneDraws, RecordsKeepTheNamesTheyDrewAfterTheirObjectsAreRenamedOrGone) {
  // Copies the records before anything is renamed; these are the ones that must go on reading the
  // old names.
  const std::vector<DrawRecord> drawn = host.DrawRecords();
  const auto orbOf = [](const std::vector<DrawRecord>& records) {
    return *std::find_if(records.begin(), records.end(),
                         [](const DrawRecord& r) { return r.Path == "Orb"; });
  };
  MeshRenderer* orb = nullptr;
  for (MeshRenderer* renderer : Objects::FindAll<MeshRenderer>())
    if (renderer->GameObject().Name() == "Orb") orb = renderer;
  ASSERT_NE(orb, nullptr);
  MeshPtr mesh = orb->SharedMesh();
  // Guards the rename below, which tests a same-length overwrite and so needs the name to be
  // exactly these six letters.
  ASSERT_EQ(mesh->Name(), "Sphere");
  mesh->SetName("Sphare");
  scene.Lit->SetName("Stone, renamed past any short string's room");
  GameObject& preview = GameObject::Create("Preview Camera");
  preview.Transform().SetPosition({0.0f, 4.0f, -9.0f});
  auto& camera = preview.AddComponent<Camera>();
  camera.SetTargetTexture(std::make_shared<RenderTexture>("Preview sandbox 0", 64, 64));
  // Puts this camera ahead of the minimap's, so it takes the front of the list and the records
  // there pass to a camera with a different target.
  camera.SetDepth(-2.0f);
  host.Step(1.0 / 60.0);

  // The search stops at the first match, so the second record is the preview camera's view of the
  // orb, which the last check of this test relies on.
  const DrawRecord before = orbOf(drawn), after = orbOf(host.DrawRecords());
  EXPECT_EQ(before.Mesh, "Sphere");
  EXPECT_EQ(before.Material, "Stone");
  EXPECT_EQ(after.Mesh, "Sphare");
  EXPECT_EQ(after.Material, "Stone, renamed past any short string's room");
  // One kept copy of each text: the shader's name is the same storage in both frames.
  EXPECT_EQ(after.Shader, "Velmora/Lit");
  // Equal text would not be enough here: comparing the addresses shows that both frames view one
  // stored string.
  EXPECT_EQ(after.Shader.data(), before.Shader.data());
  ASSERT_EQ(host.DrawRecords().front().Camera, "Preview Camera");
  for (const DrawRecord& r : host.DrawRecords())
    EXPECT_EQ(r.Target, r.Camera == "Preview Camera"   ? "Preview sandbox 0"
                        : r.Camera == "Minimap Camera" ? "Minimap"
                                                       : "")
        << r.Path;

  // Removes the orb, and then this test's own hold on its mesh, before another frame is drawn. The
  // two records kept from earlier frames must still read their names afterwards.
  Destroy(orb->GameObject());
  mesh.reset();
  host.Step(1.0 / 60.0);
  EXPECT_EQ(before.Mesh, "Sphere");
  EXPECT_EQ(after.Mesh, "Sphare");
  EXPECT_EQ(after.Camera + ": " + after.Path, "Preview Camera: Orb");
}

TEST(StrictProperties, UnknownShaderPropertyIsRefusedOnMaterialAndBlock) {
  Platform host;
  Material material("Velmora/Lit", "Stone");
  material.SetFloat("_Glosiness", 1.0f);  // lenient: ignored
  EXPECT_FALSE(material.Values().contains("_Glosiness"));
  host.SetStrict(true);
  // Written out with try and catch because the message is checked as well as the type; the checks
  // after it need the type alone.
  try {
    material.SetFloat("_Glosiness", 1.0f);
    FAIL() << "no error";
  } catch (const UnknownNameError& e) {
    EXPECT_STREQ(e.what(), "Unknown property of shader 'Velmora/Lit' '_Glosiness'.");
  }
  EXPECT_THROW(material.EnableKeyword("_EMISION"), UnknownNameError);
  EXPECT_THROW(Material("Velmora/Lite"), UnknownNameError);
  // Here the name is right and the type is wrong: a float given to a colour property is a
  // different error from an unknown name.
  EXPECT_THROW(material.SetFloat("_Color", 1.0f), ArgumentError);

  // The material is copied into a new shared one, so the renderer does not depend on the local
  // object.
  auto& renderer = GameObject::Create("Orb").AddComponent<MeshRenderer>(
      MeshBuilders::Sphere(), std::make_shared<Material>(material));
  GameObject& camera = GameObject::Create("Main Camera");
  camera.Transform().SetPosition({0.0f, 0.0f, -5.0f});
  camera.AddComponent<Camera>();
  PropertyBlock block;
  // Accepted even in strict mode, since a block on its own belongs to no shader. The name can be
  // judged once it meets the renderer's material, which is why the error is expected from the step
  // below.
  block.SetFloat("_Tint", 1.0f);
  renderer.SetPropertyBlock(block);
  EXPECT_THROW(host.Step(1.0 / 60.0), UnknownNameError);
  host.SetStrict(false);
  // The same scene and block draw once strictness is off, with the unknown value left out of the
  // record. It also shows that the host can go on after a step that threw.
  host.Step(1.0 / 60.0);
  ASSERT_EQ(host.DrawRecords().size(), 1u);
  EXPECT_FALSE(host.DrawRecords()[0].Properties.contains("_Tint"));
}

// The sort hands draws' kept keyword sets from slot to slot each frame: as
// draws of two, one and no keywords swap places nearest the camera, every
// record still carries exactly its own material's keywords.
TEST(DrawKeywords, EachDrawKeepsItsMaterialsKeywordsAsTheDrawsTradePlaces) {
  Platform host;
  auto two = std::make_shared<Material>("Velmora/Lit", "Two");
  two->EnableKeyword("_EMISSION");
  two->EnableKeyword("_ALPHATEST_ON");
  auto one = std::make_shared<Material>("Velmora/Lit", "One");
  one->EnableKeyword("_ALPHATEST_ON");
  auto none = std::make_shared<Material>("Velmora/Lit", "None");
  std::vector<GameObject*> objects;
  for (const auto& material : {two, one, none}) {
    GameObject& object = GameObject::Create(material->Name());
    object.AddComponent<MeshRenderer>(MeshBuilders::Sphere(), material);
    objects.push_back(&object);
  }
  GameObject& camera = GameObject::Create("Main Camera");
  camera.Transform().SetPosition({0.0f, 0.0f, -5.0f});
  camera.AddComponent<Camera>();
  // Rows are frames, and columns the depths of Two, One and None. With the camera at z = -5, the
  // second row gives distances 9, 5 and 7, so the order is One, None, Two. No row repeats a depth,
  // so ties never decide the order.
  const std::array<std::array<float, 3>, 4> depths = {
      {{0.0f, 2.0f, 4.0f}, {4.0f, 0.0f, 2.0f}, {2.0f, 4.0f, 0.0f}, {0.0f, 4.0f, 2.0f}}};
  // Twelve frames run through the four rows three times, so the step from the last row back to the
  // first is covered too.
  for (int frame = 0; frame < 12; ++frame) {
    const auto& depth = depths[static_cast<std::size_t>(frame) % depths.size()];
    for (std::size_t i = 0; i < objects.size(); ++i)
      objects[i]->Transform().SetPosition({0.0f, 0.0f, depth[i]});
    host.Step(1.0 / 60.0);
    ASSERT_EQ(host.DrawRecords().size(), 3u);
    for (const DrawRecord& record : host.DrawRecords()) {
      // Any path other than the first two falls to the third material; the name check on the next
      // line then catches a path that belongs to none of them.
      const auto& material = record.Path == "Two" ? two : record.Path == "One" ? one : none;
      EXPECT_EQ(record.Path, material->Name());
      EXPECT_EQ(record.Keywords, material->Keywords()) << record.Path;
    }
    EXPECT_EQ(host.DrawRecords().front().Path,
              objects[static_cast<std::size_t>(std::min_element(depth.begin(), depth.end()) -
                                               depth.begin())]
                  ->Name());
  }
}

TEST(DrawKeywords, ADrawFollowsItsMaterialsKeywordsAsTheyChangeAndAKeptRecordKeepsWhatItDrew) {
  Platform host;
  auto material = std::make_shared<Material>("Velmora/Lit", "Toggled");
  GameObject& object = GameObject::Create("Toggled");
  object.AddComponent<MeshRenderer>(MeshBuilders::Sphere(), material);
  GameObject& camera = GameObject::Create("Main Camera");
  camera.Transform().SetPosition({0.0f, 0.0f, -5.0f});
  camera.AddComponent<Camera>();
  // Keywords change in place, with no new values: the draw must still see it.
  const std::vector<std::vector<std::string>> frames = {
      {}, {"_EMISSION"}, {"_ALPHATEST_ON"}, {"_ALPHATEST_ON", "_EMISSION"}, {}};
  std::vector<DrawRecord> kept;
  for (const auto& keywords : frames) {
    // Both are switched off first, so the material ends up with exactly this frame's list and
    // nothing from the frame before.
    for (const char* keyword : {"_EMISSION", "_ALPHATEST_ON"}) material->DisableKeyword(keyword);
    for (const std::string& keyword : keywords) material->EnableKeyword(keyword);
    host.Step(1.0 / 60.0);
    ASSERT_EQ(host.DrawRecords().size(), 1u);
    const DrawRecord& record = host.DrawRecords().front();
    EXPECT_EQ(record.Keywords, material->Keywords());
    // Checked against the written list too: comparing with the material alone would pass if both
    // had missed the change.
    EXPECT_EQ(record.Keywords.contains("_EMISSION"),
              std::ranges::find(keywords, "_EMISSION") != keywords.end());
    kept.push_back(record);
  }
  // Drops this test's hold on the material and then its object, so the kept records have to stand
  // on their own in the checks that follow.
  material.reset();
  Destroy(object);
  host.Step(1.0 / 60.0);
  // The match is by order as well as content, so a frame with two keywords must list them in the
  // order the record holds them.
  for (std::size_t i = 0; i < frames.size(); ++i)
    EXPECT_THAT(kept[i].Keywords, ::testing::ElementsAreArray(frames[i])) << "frame " << i;
}

// Paths past the room an item is first given (and past any short string's),
// nested under long parents, among short ones, the order swapping each frame
// so that each item's path buffer meets the others' paths.
TEST(DrawPaths, LongAndShortPathsStayWholeAsTheDrawsTradePlacesAndObjectsAreRenamed) {
  Platform host;
  auto material = std::make_shared<Material>("Velmora/Unlit", "Plain");
  // With both long parents the deep path is 150 + 1 + 140 + 1 + 4 = 296 characters, against a
  // single one for the shallow object.
  GameObject& root = GameObject::Create(std::string(150, 'r'));
  GameObject& middle = GameObject::Create(std::string(140, 'm'));
  middle.Transform().SetParent(&root.Transform());
  GameObject& deep = GameObject::Create("Deep");
  deep.Transform().SetParent(&middle.Transform());
  GameObject& shallow = GameObject::Create("S");
  GameObject& camera = GameObject::Create("Main Camera");
  camera.Transform().SetPosition({0.0f, 0.0f, -5.0f});
  camera.AddComponent<Camera>();
  for (GameObject* drawn : {&deep, &shallow})
    drawn->AddComponent<MeshRenderer>(MeshBuilders::Sphere(), material);
  std::string deepPath = root.Name() + "/" + middle.Name() + "/Deep";
  for (int frame = 0; frame < 6; ++frame) {
    // Renames a parent, not the drawn object: the child's path must follow, growing from 296 to
    // 456 characters. The expected path is rebuilt here because it was joined from the old name.
    if (frame == 3) {
      middle.SetName(std::string(300, 'n'));
      deepPath = root.Name() + "/" + middle.Name() + "/Deep";
    }
    // On even frames the deep object is at distance 5 from the camera and the shallow one at 8; on
    // odd frames they swap, so the long and the short path change places in the list.
    const bool deepFirst = frame % 2 == 0;
    deep.Transform().SetPosition({0.0f, 0.0f, deepFirst ? 0.0f : 3.0f});
    shallow.Transform().SetPosition({0.0f, 0.0f, deepFirst ? 3.0f : 0.0f});
    host.Step(1.0 / 60.0);
    ASSERT_EQ(host.DrawRecords().size(), 2u);
    const std::string first = host.DrawRecords()[0].Path, second = host.DrawRecords()[1].Path;
    EXPECT_EQ(first, deepFirst ? deepPath : "S") << "frame " << frame;
    EXPECT_EQ(second, deepFirst ? "S" : deepPath) << "frame " << frame;
  }
}

// A draw's path text, written as the lists and records write it: growing
// past its room keeps what it held, and text read from its own buffer
// survives the buffer's growing.
TEST(DrawPaths, ADrawTextGrowsKeepingItsTextAndReadsItsOwnTextSafely) {
  DrawText text;
  text.assign("Root");
  EXPECT_EQ(text, "Root");
  text.append("/").append(std::string(200, 'x'));
  EXPECT_EQ(text, "Root/" + std::string(200, 'x'));
  // Source and destination are the same buffer. The text doubles from 205 to 410 characters, so
  // the source must still be readable while room is being made.
  text.append(text);
  EXPECT_EQ(text, "Root/" + std::string(200, 'x') + "Root/" + std::string(200, 'x'));
  // Takes three characters from index 5, just past "Root/", and writes them over the start of the
  // text they are read from.
  text.assign(text.substr(5, 3));
  EXPECT_EQ(text, "xxx");
  const std::size_t room = text.capacity();
  text.clear();
  EXPECT_TRUE(text.empty());
  // Clearing drops the text but keeps the room, so a reused buffer need not allocate again.
  EXPECT_EQ(text.capacity(), room);
  text.push_back('a');
  // The copy has to own its text: the append to the original on the next line must not show in it.
  DrawText copy = text;
  text.append("b");
  EXPECT_EQ(copy, "a");
  EXPECT_EQ(text, "ab");
  DrawText moved = std::move(text);
  EXPECT_EQ(moved, "ab");
  EXPECT_EQ(std::string(moved) + "c", "abc");
}

TEST(Culling, CameraSkipsMaskedLayersObjectsBehindItAndInactiveRenderers) {
  Platform host;
  auto material = std::make_shared<Material>("Velmora/Unlit", "Plain");
  // Returns the object so that a case can go on to change the one thing that should hide it. All
  // the boxes share a mesh shape and a material, so nothing else sets them apart.
  auto place = [&](const char* name, Vector3 at) -> GameObject& {
    GameObject& o = GameObject::Create(name);
    o.Transform().SetPosition(at);
    o.AddComponent<MeshRenderer>(MeshBuilders::Box(), material);
    return o;
  };
  place("Ahead", {0.0f, 0.0f, 5.0f});
  place("Behind", {0.0f, 0.0f, -5.0f});
  place("Masked", {0.0f, 0.0f, 6.0f}).SetLayer(3);
  place("Off", {0.0f, 0.0f, 7.0f}).SetActive(false);
  place("Disabled", {0.0f, 0.0f, 8.0f}).GetComponent<MeshRenderer>()->SetEnabled(false);
  // In front of the camera and on a visible layer, but 40 to the side at a depth of 5, about 83
  // degrees off the view axis.
  place("Wide", {40.0f, 0.0f, 5.0f});
  // Every layer bit is set except bit 3, the layer given to the masked box. The camera stays at
  // the origin, looking along positive z.
  GameObject::Create("Main Camera").AddComponent<Camera>().SetCullingMask(~(1u << 3));
  host.Step(1.0 / 60.0);
  ASSERT_EQ(host.DrawRecords().size(), 1u);
  EXPECT_EQ(host.DrawRecords()[0].Path, "Ahead");
  EXPECT_EQ(host.DrawRecords()[0].Mesh, "Box");
  EXPECT_EQ(host.DrawRecords()[0].VertexCount, 24);
}

// A box whose second submesh is its first face.
MeshPtr TwoSubmeshBox() {
  auto mesh = MeshBuilders::Box();
  // Six indices are two triangles, one face of the box. The first submesh keeps its full list, so
  // that face belongs to both submeshes.
  std::vector<std::uint32_t> first(mesh->Indices(0).begin(), mesh->Indices(0).begin() + 6);
  mesh->SetIndices(1, first);
  return mesh;
}

// A renderer's submeshes are drawn as items of their own that share its
// path and the lights that reach it; the next renderer's items hold only
// their own.
TEST(SubmeshDraws, EachRendererItemsShareItsPathAndLightsAndNoOthers) {
  Platform host;
  auto red = std::make_shared<Material>("Velmora/Lit", "Red");
  auto blue = std::make_shared<Material>("Velmora/Lit", "Blue");
  auto mesh = TwoSubmeshBox();
  GameObject& rig = GameObject::Create("Rig");
  const auto part = [&](const char* name, Vector3 at) {
    GameObject& object = GameObject::Create(name);
    object.Transform().SetParent(&rig.Transform());
    object.Transform().SetPosition(at);
    object.AddComponent<MeshRenderer>(mesh, red).SetMaterials({red, blue});
  };
  part("Lit", {-3.0f, 0.0f, 6.0f});
  part("Dark", {3.0f, 0.0f, 6.0f});
  // The lamps stand 1 unit to either side of the lit part at x = -3, within their range of 1.5.
  // The dark part at x = 3 is 5 units from the nearer lamp, so neither reaches it.
  for (const float x : {-4.0f, -2.0f}) {
    GameObject& lamp = GameObject::Create("Lamp");
    lamp.Transform().SetPosition({x, 0.0f, 6.0f});
    auto& light = lamp.AddComponent<Light>(LightType::Point);
    light.SetRange(1.5f);
  }
  GameObject::Create("Main Camera").AddComponent<Camera>();
  // The second frame repeats the first with nothing changed, so lists kept between frames must
  // give the same paths and light counts.
  for (int frame = 0; frame < 2; ++frame) {
    host.Step(1.0 / 60.0);
    // Two renderers with two submeshes each. The light count is then checked on all four, so a
    // second submesh that lost its renderer's lights, or took its neighbour's, would fail.
    ASSERT_EQ(host.DrawRecords().size(), 4u);
    for (const DrawRecord& record : host.DrawRecords()) {
      const bool lit = record.Path == "Rig/Lit";
      EXPECT_TRUE(lit || record.Path == "Rig/Dark") << record.Path;
      EXPECT_EQ(record.PointLights, lit ? 2 : 0) << record.Path << " " << record.Submesh;
    }
  }
}

// A crowd's draws in the list's order: opaque before transparent, then by
// queue, sorting order and distance (opaque front to back, transparent back
// to front), ties in the order the renderers were made. Hundreds of draws
// at a few distances, queues and orders (negative ones too), in two frames
// with some moved between them.
TEST(DrawOrder, ACrowdSortsByQueueOrderAndDistanceTiesInCreationOrder) {
  Platform host;
  const std::array<int, 4> queues = {2000, 2450, 3000, 3100};
  std::vector<MaterialPtr> materials;
  for (const int queue : queues) {
    materials.push_back(std::make_shared<Material>("Velmora/Unlit", "Q" + std::to_string(queue)));
    materials.back()->SetQueue(queue);
  }
  struct Placed {
    std::string Name;
    int Queue;
    int Order;
    float Distance;
    int Made;
  };
  std::vector<Placed> placed;
  std::vector<GameObject*> objects;
  constexpr int kCrowd = 300;
  for (int i = 0; i < kCrowd; ++i) {
    const std::string name = "D" + std::to_string(i);
    GameObject& object = GameObject::Create(name);
    // Distances run from 3 to 7 in steps of 1, queues cycle through four and orders go from -3 to
    // 3. These cycles of 5, 4 and 7 repeat together every 140 objects, so draw 0 and draw 140
    // agree in everything but creation, and ties are certain among 300.
    const float distance = static_cast<float>(3 + (i * 7) % 5);
    object.Transform().SetPosition({0.0f, 0.0f, distance});
    const std::size_t which = static_cast<std::size_t>((i * 5) % 4);
    auto& renderer = object.AddComponent<MeshRenderer>(MeshBuilders::Box(), materials[which]);
    const int order = (i * 3) % 7 - 3;
    renderer.SetSortingOrder(order);
    placed.push_back({name, queues[which], order, distance, i});
    objects.push_back(&object);
  }
  GameObject::Create("Main Camera").AddComponent<Camera>();
  // A plain model of the order, sorted anew from the placement list at each call, so it follows
  // the moves made between the two frames.
  const auto expected = [&] {
    std::vector<Placed> sorted = placed;
    std::sort(sorted.begin(), sorted.end(), [](const Placed& a, const Placed& b) {
      const bool ta = Queues::IsTransparent(a.Queue), tb = Queues::IsTransparent(b.Queue);
      // True when the second is the transparent one, which puts the opaque draw first whatever
      // their orders and distances.
      if (ta != tb) return tb;
      if (a.Queue != b.Queue) return a.Queue < b.Queue;
      if (a.Order != b.Order) return a.Order < b.Order;
      if (a.Distance != b.Distance) return ta ? a.Distance > b.Distance : a.Distance < b.Distance;
      // std::sort does not keep equal elements in order, so the creation index has to decide the
      // ties; it is unique, which leaves exactly one valid result.
      return a.Made < b.Made;
    });
    std::vector<std::string> names;
    for (const Placed& p : sorted) names.push_back(p.Name);
    return names;
  };
  const auto drawn = [&] {
    std::vector<std::string> names;
    for (const DrawRecord& record : host.DrawRecords()) names.push_back(record.Path);
    return names;
  };
  host.Step(1.0 / 60.0);
  EXPECT_EQ(drawn(), expected());
  // A hundred objects go to distance 9, beyond the farthest first distance of 7, which also makes
  // new ties among them. The model and the real object must be changed together, or the expected
  // order would describe another scene.
  for (int i = 0; i < kCrowd; i += 3) {
    placed[static_cast<std::size_t>(i)].Distance = 9.0f;
    objects[static_cast<std::size_t>(i)]->Transform().SetPosition({0.0f, 0.0f, 9.0f});
  }
  host.Step(1.0 / 60.0);
  EXPECT_EQ(drawn(), expected());
}

TEST(FrameDraws, OneOffDrawsLastOneFrameAndSubmeshesTakeTheirMaterials) {
  Platform host;
  auto red = std::make_shared<Material>("Velmora/Unlit", "Red");
  auto blue = std::make_shared<Material>("Velmora/Unlit", "Blue");
  auto mesh = TwoSubmeshBox();
  GameObject& two = GameObject::Create("Two");
  two.Transform().SetPosition({0.0f, 0.0f, 5.0f});
  two.AddComponent<MeshRenderer>(mesh, red).SetMaterials({red, blue});
  GameObject::Create("Main Camera").AddComponent<Camera>();
  // Asked for once, before the first frame. At depth 9 it lies behind the box at 5, so it comes
  // third, after the box's two submeshes.
  Graphics::DrawMesh(MeshBuilders::Sphere(), glm::translate(Matrix4(1.0f), Vector3(0, 0, 9)), blue);
  host.Step(1.0 / 60.0);
  ASSERT_EQ(host.DrawRecords().size(), 3u);
  EXPECT_EQ(host.DrawRecords()[0].Material, "Red");
  EXPECT_EQ(host.DrawRecords()[1].Material, "Blue");
  EXPECT_EQ(host.DrawRecords()[1].Submesh, 1);
  EXPECT_EQ(host.DrawRecords()[2].Path, "Graphics.DrawMesh");
  // Nothing asks for the sphere again, so the count falls from three to the two submeshes of the
  // renderer, which lasts from frame to frame.
  host.Step(1.0 / 60.0);
  EXPECT_EQ(host.DrawRecords().size(), 2u);
}

}  // namespace
