/*
 * Fills the active scene for the render tests, making materials before the objects that use them.
 * A second camera renders into the minimap texture, which a quad then shows to the main camera;
 * layers keep that quad and the caption out of the second camera's view. The shared materials,
 * texture and glyphs go back to the caller in one struct, while the objects stay in the scene.
 */
#include "tests/platform/render/scene/TestScene.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/GlobalProperties.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshBuilders.h"
#include "platform/render/Renderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/text/TextMeshRenderer.h"
#include "tests/platform/render/scene/SkinnedFigure.h"
#include "tests/platform/render/scene/TestPanel.h"

namespace velmora::testing {

using namespace platform;

namespace {

// Moves its object round a circle, so the trail has something to follow.
class Circler final : public Component {
 protected:
  // The angle grows by 2 radians per second of scaled time, so a lap takes about 3.14 seconds. At
  // time 0 the result is (2.5, 0.6, 0), the spot where the spark is placed.
  void OnFrame() override {
    const float t = Time::ScaledTime() * 2.0f;
    Transform().SetPosition({std::cos(t) * 2.5f, 0.6f, std::sin(t) * 2.5f});
  }
};

GameObject& Place(const char* name, Vector3 position, Transform* parent = nullptr) {
  GameObject& object = GameObject::Create(name, parent);
  object.Transform().SetLocalPosition(position);
  return object;
}

// Sets blending, depth writing and queue together so that the glass, line, ember and caption
// materials start alike. Callers that want another _DstBlend replace it on the returned material.
MaterialPtr Transparent(const char* shader, const char* name, Color color) {
  auto material = std::make_shared<Material>(shader, name);
  material->SetColor("_Color", color);
  material->SetFloat("_SrcBlend", 5.0f);
  material->SetFloat("_DstBlend", 10.0f);
  material->SetFloat("_ZWrite", 0.0f);
  material->SetQueue(Queues::Transparent);
  return material;
}

}  // namespace

TestScene BuildTestScene() {
  TestScene scene;
  scene.Lit = std::make_shared<Material>("Velmora/Lit", "Stone");
  scene.Lit->SetColor("_Color", {0.8f, 0.75f, 0.7f, 1.0f});
  scene.Unlit = std::make_shared<Material>("Velmora/Unlit", "Marker");
  scene.Unlit->SetColor("_Color", {0.2f, 0.9f, 0.3f, 1.0f});
  scene.Glass = Transparent("Velmora/Lit", "Glass", {0.3f, 0.5f, 1.0f, 0.45f});
  scene.LineMaterial = Transparent("Velmora/Line", "Bolt", Colors::White);
  scene.LineMaterial->SetFloat("_DstBlend", 1.0f);
  scene.Minimap = std::make_shared<RenderTexture>("Minimap", 256, 256);
  scene.Screen = std::make_shared<Material>("Velmora/Unlit", "Minimap Screen");
  scene.Screen->SetTexture("_MainTex", scene.Minimap);
  GlobalProperties::SetVector("_RoomAmbientFill", {0.3f, 0.3f, 0.35f, 1.0f});

  GameObject& camera = Place("Main Camera", {0.0f, 4.0f, -9.0f});
  camera.Transform().SetRotation(Euler(22.0f, 0.0f, 0.0f));
  // The smoke program clears its empty scene to this same colour and counts pixels whose channel
  // differences add up to more than 12. Changing it only here could make bare background count as
  // drawn content.
  camera.AddComponent<Camera>().SetBackground({0.05f, 0.06f, 0.09f, 1.0f});

  GameObject& minimap = Place("Minimap Camera", {0.0f, 12.0f, 0.0f});
  minimap.Transform().SetRotation(Euler(90.0f, 0.0f, 0.0f));
  auto& top = minimap.AddComponent<Camera>();
  top.SetTargetTexture(scene.Minimap);
  top.SetDepth(-1.0f);
  top.SetPostProcessing(false);
  top.SetCullingMask(1u);  // the Default layer only: not its own screen

  GameObject& key = Place("Key Light", {0.0f, 10.0f, 0.0f});
  key.Transform().SetRotation(Euler(50.0f, -30.0f, 0.0f));
  auto& sun = key.AddComponent<Light>(LightType::Directional);
  sun.SetColor({1.0f, 0.95f, 0.85f, 1.0f});
  sun.SetIntensity(1.1f);
  sun.SetShadows(LightShadows::Soft);
  // Both tuples need the same element types, because the braced list deduces to a single
  // initializer_list. The lights stand about 5.1 units apart with a range of 6, so their reach
  // overlaps.
  for (auto [name, position, color] :
       {std::tuple{"Ember", Vector3(-2.5f, 1.2f, 0.5f), Color(1.0f, 0.4f, 0.1f, 1.0f)},
        std::tuple{"Frost", Vector3(2.5f, 1.2f, 1.5f), Color(0.3f, 0.6f, 1.0f, 1.0f)}}) {
    auto& light = Place(name, position).AddComponent<Light>(LightType::Point);
    light.SetColor(color);
    light.SetIntensity(2.5f);
    light.SetRange(6.0f);
  }

  Place("Floor", {0.0f, -0.25f, 0.0f})
      .AddComponent<MeshRenderer>(MeshBuilders::Box({12.0f, 0.5f, 12.0f}), scene.Lit);
  Place("Orb", {-1.5f, 1.0f, 0.0f}).AddComponent<MeshRenderer>(MeshBuilders::Sphere(), scene.Lit);
  auto& pillar = Place("Pillar", {1.5f, 1.0f, 2.0f})
                     .AddComponent<MeshRenderer>(MeshBuilders::Capsule(0.4f, 2.0f), scene.Lit);
  // The block overrides _Color for the pillar alone; setting it on the shared Lit material would
  // also tint the floor and the orb.
  PropertyBlock tint;
  tint.SetColor("_Color", {0.9f, 0.3f, 0.3f, 1.0f});
  pillar.SetPropertyBlock(tint);
  Place("Marker", {0.0f, 0.5f, -2.0f})
      .AddComponent<MeshRenderer>(MeshBuilders::Cone(0.4f, 1.0f), scene.Unlit);
  Place("Bubble", {0.3f, 1.1f, -0.8f})
      .AddComponent<MeshRenderer>(MeshBuilders::Sphere(0.7f), scene.Glass);

  auto& line = Place("Bolt", {0.0f, 0.0f, 0.0f}).AddComponent<LineRenderer>();
  line.SetPositions(
      {{-3.0f, 2.5f, 1.0f}, {-1.0f, 3.0f, 0.5f}, {0.5f, 2.4f, 1.2f}, {3.0f, 2.8f, 0.8f}});
  line.SetWidth(0.15f, 0.05f);
  line.SetColors({0.6f, 0.8f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.2f});
  line.SetMaterial(scene.LineMaterial);

  GameObject& spark = Place("Spark", {2.5f, 0.6f, 0.0f});
  spark.AddComponent<Circler>();
  auto& trail = spark.AddComponent<TrailRenderer>();
  // At 2 radians per second on a radius of 2.5 the spark moves 5 units a second, so 0.6 seconds of
  // trail is an arc of about 3 units.
  trail.SetTime(0.6f);
  trail.SetWidth(0.3f, 0.0f);
  trail.SetColors({1.0f, 0.7f, 0.2f, 1.0f}, {1.0f, 0.2f, 0.1f, 0.0f});
  trail.SetMaterial(scene.LineMaterial);

  // A burst on the first frame, so there is something to draw at once, then
  // a steady rise of fading sparks.
  scene.Embers = Transparent("Velmora/Particle", "Embers", Colors::White);
  scene.Embers->SetFloat("_DstBlend", 1.0f);
  scene.Embers->SetFloat("_Intensity", 1.6f);
  scene.Embers->SetFloat("_Core", 0.8f);
  auto& embers = Place("Brazier Embers", {-3.0f, 0.2f, 3.0f}).AddComponent<ParticleSystem>();
  ParticleSettings sparks;
  sparks.Main.StartLifetime = MinMaxCurve(1.0f, 1.6f);
  sparks.Main.StartSpeed = MinMaxCurve(1.5f, 2.6f);
  sparks.Main.StartSize = MinMaxCurve(0.25f, 0.45f);
  sparks.Main.StartColor =
      MinMaxGradient(Color(1.0f, 0.45f, 0.1f, 1.0f), Color(1.0f, 0.8f, 0.3f, 1.0f));
  sparks.Main.GravityModifier = -0.05f;
  sparks.Main.Space = SimulationSpace::World;
  // Leaves room to spare: 60 a second living at most 1.6 seconds is about 96, and the opening
  // burst adds 24, about 120 in all.
  sparks.Main.MaxParticles = 200;
  sparks.Emission.RateOverTime = 60.0f;
  sparks.Emission.Bursts = {{.Time = 0.0f, .Count = 24.0f}};
  sparks.Shape.Radius = 0.35f;
  sparks.Shape.Rotation = {-90.0f, 0.0f, 0.0f};
  sparks.SizeOverLifetime = {.Enabled = true,
                             .Size = MinMaxCurve(1.0f, KeyCurve::Linear(1.0f, 0.2f))};
  Gradient fade;
  // The second number in each key is the point in the lifetime: alpha climbs from 0 to 1 in the
  // first tenth, then falls back to 0 at the end, while white turns to orange-red.
  fade.SetKeys({{Vector3(1.0f), 0.0f}, {Vector3(1.0f, 0.3f, 0.1f), 1.0f}},
               {{0.0f, 0.0f}, {1.0f, 0.1f}, {0.0f, 1.0f}});
  sparks.ColorOverLifetime = {.Enabled = true, .Color = fade};
  sparks.Noise = {.Enabled = true, .Strength = 0.4f, .Frequency = 1.5f, .ScrollSpeed = 0.5f};
  embers.SetSettings(sparks);
  embers.SetRandomSeed(55);
  embers.SetMaterial(scene.Embers);

  GameObject& screen = Place("Minimap Screen", {4.2f, 2.2f, 1.0f});
  // Layer 1 has the mask value 2, which the minimap camera's mask of 1 lacks. Drawn by that
  // camera, the quad would sample the texture being rendered to.
  screen.SetLayer(1);
  screen.AddComponent<MeshRenderer>(MeshBuilders::Quad({2.0f, 2.0f}), scene.Screen);

  // On the screen's layer, so the minimap leaves it out; near the camera, so
  // it is the last transparent draw.
  scene.Glyphs = GlyphAtlas::LoadDefault(32);
  scene.Caption = Transparent("Velmora/Text", "Caption", Colors::White);
  // About 4.1 units from the camera, against 8.7 for the bubble and no less than 7.3 for the
  // circling spark.
  GameObject& caption = Place("Caption", {0.0f, 3.0f, -5.0f});
  // The same pitch as the main camera, so the text faces it squarely.
  caption.Transform().SetRotation(Euler(22.0f, 0.0f, 0.0f));
  caption.SetLayer(1);
  auto& text = caption.AddComponent<TextMeshRenderer>(scene.Glyphs);
  TextSettings settings;
  settings.Size = 32.0f;
  settings.Alignment = TextAlignment::Center;
  text.SetSettings(settings);
  text.SetPivot({0.5f, 0.5f});
  text.SetPixelScale(0.012f);
  text.SetText("<b>Velmora</b> <color=#FFB040>smoke</color> test");
  text.SetMaterial(scene.Caption);
  // The returned panel is not kept in the struct; the smoke program finds it through
  // Objects::FindFirst.
  BuildTestPanel();

  BuildSkinnedFigure({-3.3f, 0.0f, -2.2f});
  return scene;
}

}  // namespace velmora::testing
