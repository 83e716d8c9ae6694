// The service rooms' props, made in code once per room view: a striped
// market stall with hanging goods, gold and potions for a shop, and a stone
// ringed campfire with a breathing flame, rising embers and a warm light for
// a rest room. Both start hidden; RunProps shows them.
#include <cmath>
#include <string>

#include "platform/assets/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "presentation/kit/Materials.h"
#include "presentation/rooms/HubLook.h"
#include "presentation/rooms/RoomAssets.h"
#include "presentation/rooms/RoomView.h"
#include "presentation/rooms/RunProps.h"
#include "presentation/rooms/ServiceIdle.h"

namespace presentation {

using platform::Color;
using platform::Vector3;

namespace {

// The gloss default of 0.15 covers cloth, wood and goods alike; the campfire stone alone passes
// its own lower value.
platform::MaterialPtr Surface(const std::string& name, Color colour, float gloss = 0.15f) {
  return Materials::Lit(name, colour, gloss);
}

platform::MaterialPtr Glow(const std::string& name, Color colour, Color emission) {
  return Materials::Emissive(name, colour, 0.5f, emission);
}

// Makes a new material on each call, so sharing is up to the caller: the three coin stacks use one
// instance, while each potion gets its own with its own colour.
platform::MaterialPtr Shining(const std::string& name, Color colour) {
  auto m = std::make_shared<platform::Material>(RoomAssets::ServiceGlowShader, name);
  m->SetColor("_Color", colour);
  return m;
}

// Position, scale and angles are all local to the parent, with angles in degrees. The renderer
// comes back so that callers can collect pointers to the parts that ServiceIdle drives; static
// parts ignore it.
platform::MeshRenderer& Part(platform::Transform& parent, const char* name, const char* mesh,
                             const platform::MaterialPtr& material, Vector3 at, Vector3 scale,
                             Vector3 angles = Vector3(0.0f)) {
  auto& object = platform::GameObject::Create(name, &parent);
  object.Transform().SetLocalPosition(at);
  object.Transform().SetLocalScale(scale);
  object.Transform().SetLocalRotation(platform::Euler(angles.x, angles.y, angles.z));
  auto& r = object.AddComponent<platform::MeshRenderer>(
      platform::Assets::Find<platform::Mesh>(mesh), material);
  return r;
}

// Builds the static parts first, gathers pointers to the moving and glowing ones along the way,
// hands them to one ServiceIdle and hides the stall last.
platform::GameObject& MakeStall(platform::Transform& parent) {
  auto& stall = platform::GameObject::Create("Shop Stall", &parent);
  platform::Transform& t = stall.Transform();
  const auto wood = Surface("Stall Wood", {0.42f, 0.27f, 0.15f, 1.0f});
  const auto dark = Surface("Stall Timber", {0.26f, 0.17f, 0.10f, 1.0f});
  const auto red = Surface("Stall Cloth Red", {0.70f, 0.16f, 0.14f, 1.0f});
  const auto cream = Surface("Stall Cloth Cream", {0.90f, 0.84f, 0.68f, 1.0f});
  // Counter and its top board, facing the room's south.
  Part(t, "Counter", "Box", wood, {0.0f, 0.48f, 0.0f}, {3.2f, 0.96f, 1.0f});
  // The board spans 0.955 to 1.025 in height, so it sinks slightly into the counter, whose top is
  // at 0.96, and leaves no gap. Gold and potions are placed just above 1.025, so move them if this
  // changes.
  Part(t, "Counter Top", "Box", dark, {0.0f, 0.99f, -0.02f}, {3.4f, 0.07f, 1.15f});
  for (const float side : {-1.0f, 1.0f}) {
    // A cylinder reaches one unit either side of its centre at scale 1, so using the same number
    // for height and y scale stands the post on the ground. The back post ends at 2.6 and the
    // front one at 2.4, following the awning's 12 degree slope.
    Part(t, "Post", "Cylinder", dark, {side * 1.6f, 1.3f, 0.5f}, {0.14f, 1.3f, 0.14f});
    Part(t, "Post", "Cylinder", dark, {side * 1.6f, 1.2f, -0.5f}, {0.14f, 1.2f, 0.14f});
  }
  // The awning: alternating stripes sloping down to the front.
  for (int i = 0; i < 6; ++i) {
    // Stripe centres run from -1.5 to 1.5 in steps of 0.6, which is also the stripe width, so the
    // stripes meet edge to edge and cover -1.8 to 1.8.
    const float x = -1.5f + 0.6f * static_cast<float>(i);
    Part(t, "Awning", "Box", i % 2 == 0 ? red : cream, {x, 2.5f, 0.0f}, {0.6f, 0.06f, 1.5f},
         {-12.0f, 0.0f, 0.0f});
  }
  std::vector<ServiceIdle::Motion> motions;
  // Goods hanging from the awning's front edge swing on their strings.
  const Color goods[] = {
      {0.30f, 0.52f, 0.24f, 1.0f}, {0.62f, 0.44f, 0.20f, 1.0f}, {0.36f, 0.30f, 0.58f, 1.0f}};
  const auto string = Surface("Stall String", {0.75f, 0.70f, 0.55f, 1.0f});
  // The count must match the goods array, which is indexed by i.
  for (int i = 0; i < 3; ++i) {
    // The hook is an empty pivot at the top of the string. Moving it carries string and goods
    // together, so they swing from the awning and not about their own centres.
    auto& hook = platform::GameObject::Create("Hanging Goods", &t);
    hook.Transform().SetLocalPosition({-1.0f + 1.0f * static_cast<float>(i), 2.3f, -0.78f});
    // Hangs from the pivot down to -0.4, which ends inside the goods, since their tops lie at
    // about -0.35.
    Part(hook.Transform(), "String", "Cylinder", string, {0.0f, -0.2f, 0.0f}, {0.02f, 0.2f, 0.02f});
    Part(hook.Transform(), "Goods", i == 1 ? "Box" : "Sphere",
         Surface("Stall Goods " + std::to_string(i), goods[i]), {0.0f, -0.52f, 0.0f},
         i == 1 ? Vector3(0.22f, 0.3f, 0.22f) : Vector3(0.28f, 0.34f, 0.28f));
    // The last two values differ for each hook, 1.6, 1.9 and 2.2, then 0, 1.9 and 3.8, so the
    // three do not move in step.
    motions.emplace_back(&hook.Transform(), Vector3(0.0f), Vector3(7.0f, 0.0f, 5.0f), Vector3(0.0f),
                         Vector3(0.0f), 1.6f + 0.3f * static_cast<float>(i),
                         1.9f * static_cast<float>(i));
  }
  // Coin stacks and potions on the counter.
  std::vector<platform::Renderer*> gold;
  const auto coin = Shining("Stall Gold", {1.0f, 0.80f, 0.32f, 1.0f});
  for (int i = 0; i < 3; ++i) {
    // Stack heights are 0.05, 0.085 and 0.12. Half the height serves as both the y scale and the
    // offset above 1.03, so every stack has its base at 1.03 whatever its height: the last has its
    // centre at 1.09.
    const float h = 0.05f + 0.035f * static_cast<float>(i);
    gold.push_back(&Part(t, "Gold", "Cylinder", coin,
                         {-1.2f + 0.28f * static_cast<float>(i), 1.03f + h / 2.0f, 0.1f},
                         {0.22f, h / 2.0f, 0.22f}));
  }
  std::vector<platform::Renderer*> potions;
  const Color brews[] = {
      {0.95f, 0.22f, 0.25f, 1.0f}, {0.25f, 0.55f, 1.0f, 1.0f}, {0.35f, 0.95f, 0.45f, 1.0f}};
  for (int i = 0; i < 3; ++i) {
    const Color c = brews[i];
    auto brew = Shining("Stall Potion " + std::to_string(i), c);
    const float x = 0.45f + 0.42f * static_cast<float>(i);
    // The sphere's top is at 1.30 and the neck starts at 1.28, so the two overlap and read as one
    // bottle.
    potions.push_back(&Part(t, "Potion", "Sphere", brew, {x, 1.17f, 0.05f}, Vector3(0.26f)));
    Part(t, "Potion Neck", "Cylinder", string, {x, 1.34f, 0.05f}, {0.07f, 0.06f, 0.07f});
  }
  auto& idle = stall.AddComponent<ServiceIdle>();
  // The stall has no embers and no light, hence the empty list and the null pointer. The motions
  // vector is moved from here and must not be used afterwards.
  idle.Configure(std::move(motions), {}, nullptr);
  idle.ConfigureGold(gold);
  idle.ConfigurePotions(potions);
  stall.SetActive(false);
  return stall;
}

// Follows the same order as the stall: parts, then one ServiceIdle, then hidden.
platform::GameObject& MakeCampfire(platform::Transform& parent) {
  auto& fire = platform::GameObject::Create("Campfire", &parent);
  platform::Transform& t = fire.Transform();
  const auto stone = Surface("Campfire Stone", {0.40f, 0.40f, 0.42f, 1.0f}, 0.1f);
  for (int i = 0; i < 9; ++i) {
    // Nine stones sit 40 degrees apart on a circle of radius 0.72; stone 1 lands at about x 0.55,
    // z 0.46. The 47 degree yaw steps turn each stone differently, so the repeated shape is less
    // obvious.
    const float a = 6.2831853f * static_cast<float>(i) / 9.0f;
    Part(t, "Stone", "Sphere", stone, {std::cos(a) * 0.72f, 0.1f, std::sin(a) * 0.72f},
         {0.36f, 0.24f, 0.3f}, {0.0f, static_cast<float>(i) * 47.0f, 0.0f});
  }
  const auto log = Surface("Campfire Log", {0.30f, 0.19f, 0.11f, 1.0f});
  // All three logs share one centre and tilt, and differ only by 120 degree turns, so they cross
  // in the middle under the flame.
  for (int i = 0; i < 3; ++i)
    Part(t, "Log", "Cylinder", log, {0.0f, 0.18f, 0.0f}, {0.14f, 0.45f, 0.14f},
         {70.0f, static_cast<float>(i) * 120.0f, 0.0f});
  const Color ember = HubLook::Ember();
  // Both cones hang from this one object, so a single motion entry moves, turns and scales them
  // together.
  auto& flame = platform::GameObject::Create("Flame", &t);
  flame.Transform().SetLocalPosition({0.0f, 0.5f, 0.0f});
  Part(flame.Transform(), "Flame Outer", "Cone",
       Glow("Campfire Flame", {1.0f, 0.45f, 0.12f, 1.0f}, {1.6f, 0.55f, 0.12f, 1.0f}),
       {0.0f, 0.0f, 0.0f}, {0.7f, 0.75f, 0.7f});
  Part(flame.Transform(), "Flame Core", "Cone",
       Glow("Campfire Core", {1.0f, 0.85f, 0.40f, 1.0f}, {1.8f, 1.2f, 0.45f, 1.0f}),
       {0.0f, -0.08f, 0.0f}, {0.4f, 0.5f, 0.4f});
  std::vector<ServiceIdle::Motion> motions;
  motions.emplace_back(&flame.Transform(), Vector3(0.0f, 0.03f, 0.0f), Vector3(0.0f, 9.0f, 0.0f),
                       Vector3(0.08f, 0.16f, 0.08f), Vector3(0.0f, 25.0f, 0.0f), 5.3f, 0.0f);
  std::vector<platform::Transform*> embers;
  const auto spark = Glow("Campfire Ember", {1.0f, 0.6f, 0.2f, 1.0f}, {2.0f, 0.8f, 0.2f, 1.0f});
  // Embers start at zero scale and so are invisible until something gives them a size. They are
  // children of the campfire and not of the flame, so the flame's motion does not drag them along.
  for (int i = 0; i < 8; ++i)
    embers.push_back(&Part(t, "Ember", "Sphere", spark, Vector3(0.0f), Vector3(0.0f)).Transform());
  // The light has its own object beside the flame, so it does not inherit the flame's movement.
  // ServiceIdle receives a pointer to it below.
  auto& glow = platform::GameObject::Create("Campfire Light", &t);
  glow.Transform().SetLocalPosition({0.0f, 0.9f, 0.0f});
  auto& light = glow.AddComponent<platform::Light>(platform::LightType::Point);
  light.SetColor(ember);
  light.SetIntensity(2.6f);
  light.SetRange(6.5f);
  fire.AddComponent<ServiceIdle>().Configure(std::move(motions), embers, &light);
  fire.SetActive(false);
  return fire;
}

}  // namespace

// Safe to call repeatedly: once _runProps is set, later calls return at once and no second set is
// built. With no Runner it returns before creating anything, so a later call can still build the
// props.
void RoomView::DressServiceProps() {
  if (_runProps.Get() != nullptr || _setup.Runner == nullptr) return;
  RoomAssets::Register();
  auto& root = platform::GameObject::Create("Service Props", &Transform());
  platform::GameObject& stall = MakeStall(root.Transform());
  platform::GameObject& campfire = MakeCampfire(root.Transform());
  // RunProps sits on the root, which stays active here while both props under it are hidden, so
  // showing or hiding a prop does not switch off the component that controls it.
  _runProps = &root.AddComponent<RunProps>();
  _runProps->Configure(_setup.Runner, &stall, &campfire);
}

}  // namespace presentation
