// Flat property storage by interned name, and the draw list's kept
// resolutions over it: an item's properties are copied only when its
// material's resolution changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"

#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/GlobalProperties.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilders.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "tests/platform/render/scene/TestScene.h"
#include "tests/support/CountedNew.h"

namespace {

using namespace platform;

std::vector<std::string> Names(const PropertyMap& map) {
  std::vector<std::string> names;
  for (const auto& [id, value] : map) names.push_back(id.Name());
  return names;
}

TEST(PropertyMapTest, KeepsOneValueANameInNameOrderFoundByNameOrId) {
  PropertyMap map;
  map["_Zeta"] = 1.0f;
  map.insert_or_assign("_Alpha", Vector4(1.0f, 2.0f, 3.0f, 4.0f));
  EXPECT_TRUE(map.emplace(PropertyId("_Mid"), 2.0f));
  EXPECT_EQ(Names(map), (std::vector<std::string>{"_Alpha", "_Mid", "_Zeta"}));

  // Setting a name again overrides in place; emplace leaves what is there.
  map.insert_or_assign(PropertyId("_Zeta"), 5.0f);
  EXPECT_FALSE(map.emplace(PropertyId("_Mid"), 9.0f));
  map["_Alpha"] = 7.0f;
  ASSERT_EQ(map.size(), 3u);
  EXPECT_EQ(std::get<float>(map.at("_Zeta")), 5.0f);
  EXPECT_EQ(std::get<float>(map.at(PropertyId("_Mid"))), 2.0f);
  EXPECT_EQ(std::get<float>(map.at("_Alpha")), 7.0f);
  EXPECT_EQ(map.find("_Mid"), map.find(PropertyId("_Mid")));

  // A name never set anywhere is absent and stays uninterned.
  EXPECT_FALSE(map.contains("_NeverSetAnywhere"));
  EXPECT_THROW((void)map.at("_NeverSetAnywhere"), std::out_of_range);
  EXPECT_FALSE(PropertyId::Find("_NeverSetAnywhere"));
  EXPECT_EQ(PropertyId::Find("_Mid"), PropertyId("_Mid"));
  EXPECT_EQ(PropertyId("_Mid").Name(), "_Mid");

  // Assigning over a map of as many values keeps its storage.
  PropertyMap copy;
  copy = map;
  const PropertyEntry* storage = &*copy.begin();
  map["_Zeta"] = 6.0f;
  copy = map;
  EXPECT_EQ(&*copy.begin(), storage);
  EXPECT_EQ(copy, map);
}

class KeptResolutions : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = velmora::testing::BuildTestScene();
    host.Step(1.0 / 60.0, 2);
    for (Camera* c : Objects::FindAll<Camera>())
      if (c->GameObject().Name() == "Main Camera") camera = c;
    for (MeshRenderer* r : Objects::FindAll<MeshRenderer>())
      if (r->GameObject().Name() == "Pillar") pillar = r;
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(pillar, nullptr);
  }
  const DrawItem& Build(const char* path) {
    BuildDrawList(*camera, items);
    for (const DrawItem& item : items)
      if (item.Path == path) return item;
    ADD_FAILURE() << "no draw of " << path;
    return items.front();
  }

  // The kept list holds, item by item, what a list built fresh holds.
  void ExpectAsFresh() {
    const std::vector<DrawItem> fresh = BuildDrawList(*camera);
    ASSERT_EQ(items.size(), fresh.size());
    for (std::size_t i = 0; i < fresh.size(); ++i) {
      SCOPED_TRACE(fresh[i].Path);
      EXPECT_EQ(items[i].Path, fresh[i].Path);
      EXPECT_EQ(items[i].Layer, fresh[i].Layer);
      EXPECT_EQ(items[i].Source, fresh[i].Source);
      EXPECT_EQ(items[i].Mesh, fresh[i].Mesh);
      EXPECT_EQ(items[i].Submesh, fresh[i].Submesh);
      EXPECT_EQ(items[i].Material, fresh[i].Material);
      EXPECT_EQ(items[i].Properties, fresh[i].Properties);
      EXPECT_EQ(items[i].Keywords, fresh[i].Keywords);
      EXPECT_EQ(items[i].Matrix, fresh[i].Matrix);
      EXPECT_EQ(items[i].Queue, fresh[i].Queue);
      EXPECT_EQ(items[i].State, fresh[i].State);
      EXPECT_EQ(items[i].Distance, fresh[i].Distance);
      EXPECT_EQ(items[i].PointLights, fresh[i].PointLights);
    }
  }

  Platform host;
  velmora::testing::TestScene scene;
  Camera* camera = nullptr;
  MeshRenderer* pillar = nullptr;
  std::vector<DrawItem> items;
};

TEST(PropertyMapTest, ACopyOrAMapAssignedOverKeepsRoomAndHoldsWhatItsSourceHolds) {
  PropertyMap source;
  source.insert_or_assign("_Color", Vector4(1.0f));
  // Growing from empty makes room for a modest schema at once.
  const std::size_t room = source.capacity();
  EXPECT_GE(room, 8u);
  const PropertyEntry* storage = &*source.begin();
  for (const char* name : {"_A", "_B", "_C", "_D", "_E", "_F", "_G"})
    source.insert_or_assign(name, 1.0f);
  EXPECT_EQ(&*source.begin(), storage);

  const PropertyMap copy = source;
  EXPECT_EQ(copy, source);
  EXPECT_EQ(copy.capacity(), source.capacity());

  PropertyMap over;
  for (const char* name : {"_P", "_Q", "_R", "_S", "_T", "_U", "_V", "_W", "_X", "_Y", "_Z"})
    over.insert_or_assign(name, 2.0f);
  const PropertyEntry* kept = &*over.begin();
  over = source;
  EXPECT_EQ(over, source);
  EXPECT_EQ(&*over.begin(), kept);
  EXPECT_EQ(Names(over), Names(source));
  over.clear();
  EXPECT_GE(over.capacity(), source.size());
}

// A block given its room ahead (a pooled renderer's) holds, set after set,
// what a fresh block set alike holds, in name order, without moving: set
// out of order, overwritten, cleared and set again, and traded through a
// renderer as the views paint.
TEST(PropertyBlockTest, ABlockReservedAheadHoldsWhatAFreshOneDoesInItsOwnStorage) {
  const auto paint = [](PropertyBlock& block, float scale) {
    block.SetFloat("_Zeta", scale);
    block.SetColor("_Color", Color(scale, 0.5f, 0.25f, 1.0f));
    block.SetVector("_Size", Vector4(scale, 2.0f * scale, 0.0f, 0.0f));
    block.SetFloat("_Alpha", 3.0f);
    block.SetFloat("_Zeta", 2.0f * scale);
  };
  PropertyBlock kept;
  kept.Reserve(4);
  EXPECT_TRUE(kept.Empty());
  EXPECT_EQ(kept.Room(), 4u);
  Platform host;
  auto& renderer = GameObject::Create("Painted").AddComponent<MeshRenderer>();
  renderer.SwapPropertyBlock(kept);
  const PropertyEntry* storage = nullptr;
  for (const float scale : {1.0f, 0.5f, 4.0f}) {
    SCOPED_TRACE(scale);
    PropertyBlock fresh;
    paint(fresh, scale);
    PropertyBlock traded;
    renderer.SwapPropertyBlock(traded);
    traded.Clear();
    paint(traded, scale);
    renderer.SwapPropertyBlock(traded);
    const PropertyMap& values = renderer.GetPropertyBlock().Values();
    EXPECT_EQ(values, fresh.Values());
    EXPECT_EQ(Names(values), (std::vector<std::string>{"_Alpha", "_Color", "_Size", "_Zeta"}));
    EXPECT_EQ(std::get<float>(values.at("_Zeta")), 2.0f * scale);
    EXPECT_EQ(renderer.GetPropertyBlock().Room(), 4u);
    if (storage == nullptr) storage = &*values.begin();
    EXPECT_EQ(&*values.begin(), storage);
  }
  // Reserving less than the block holds, or again, keeps what it holds.
  PropertyBlock back;
  renderer.SwapPropertyBlock(back);
  back.Reserve(1);
  EXPECT_EQ(back.Room(), 4u);
  EXPECT_EQ(back.Values().size(), 4u);
}

TEST_F(KeptResolutions, AnItemCopiesItsPropertiesOnlyWhenItsResolutionChanged) {
  const std::uint64_t first = Build("Orb").PropertiesVersion;
  EXPECT_NE(first, 0u);
  // Built again unchanged: the same resolution, nothing copied.
  EXPECT_EQ(Build("Orb").PropertiesVersion, first);

  // A material's value bumps the version.
  scene.Lit->SetFloat("_Glossiness", 0.75f);
  const DrawItem& glossy = Build("Orb");
  EXPECT_GT(glossy.PropertiesVersion, first);
  EXPECT_EQ(std::get<float>(glossy.Properties.at("_Glossiness")), 0.75f);
  const std::uint64_t afterMaterial = glossy.PropertiesVersion;

  // So does a global the material leaves to it.
  GlobalProperties::SetVector("_RoomAmbientFill", {0.5f, 0.1f, 0.2f, 1.0f});
  const DrawItem& filled = Build("Orb");
  EXPECT_GT(filled.PropertiesVersion, afterMaterial);
  EXPECT_EQ(std::get<Vector4>(filled.Properties.at("_RoomAmbientFill")),
            Vector4(0.5f, 0.1f, 0.2f, 1.0f));
  const std::uint64_t lit = filled.PropertiesVersion;

  // A block's value overrides the material's on that item alone, which then
  // holds the resolution under that version of the block.
  PropertyBlock block;
  block.SetFloat("_Glossiness", 0.1f);
  pillar->SetPropertyBlock(block);
  const std::uint64_t held = pillar->GetPropertyBlock().Version();
  const DrawItem& blocked = Build("Pillar");
  EXPECT_EQ(blocked.PropertiesVersion, lit);
  EXPECT_EQ(blocked.PropertiesBlock, held);
  EXPECT_EQ(std::get<float>(blocked.Properties.at("_Glossiness")), 0.1f);
  EXPECT_EQ(std::get<float>(Build("Orb").Properties.at("_Glossiness")), 0.75f);

  // The block swapped out, set to what it held and swapped back is the same
  // version; a value it did not hold moves it, and the item follows.
  PropertyBlock out;
  pillar->SwapPropertyBlock(out);
  EXPECT_EQ(out.Version(), held);
  out.SetFloat("_Glossiness", 0.1f);
  pillar->SwapPropertyBlock(out);
  EXPECT_EQ(Build("Pillar").PropertiesBlock, held);
  pillar->SwapPropertyBlock(out);
  out.SetFloat("_Glossiness", 0.2f);
  pillar->SwapPropertyBlock(out);
  const DrawItem& reblocked = Build("Pillar");
  EXPECT_NE(reblocked.PropertiesBlock, held);
  EXPECT_EQ(reblocked.PropertiesBlock, pillar->GetPropertyBlock().Version());
  EXPECT_EQ(std::get<float>(reblocked.Properties.at("_Glossiness")), 0.2f);
  ExpectAsFresh();

  // Without it the pillar shares the material's resolution again.
  pillar->ClearPropertyBlock();
  const DrawItem& plain = Build("Pillar");
  EXPECT_EQ(plain.PropertiesVersion, lit);
  EXPECT_EQ(plain.PropertiesBlock, 0u);
  EXPECT_EQ(std::get<float>(plain.Properties.at("_Glossiness")), 0.75f);

  // A material assigned over keeps its stamp and shader but not its values.
  Material other(*scene.Lit);
  other.SetFloat("_Glossiness", 0.3f);
  *scene.Lit = other;
  const DrawItem& assigned = Build("Orb");
  EXPECT_GT(assigned.PropertiesVersion, lit);
  EXPECT_EQ(std::get<float>(assigned.Properties.at("_Glossiness")), 0.3f);
}

TEST(PropertyBlockTest, AVersionNamesWhatABlockHoldsWhereverItsValuesGo) {
  PropertyBlock block;
  block.SetFloat("_Glossiness", 0.5f);
  const std::uint64_t first = block.Version();
  // Set again to the very bits it holds: nothing changed.
  block.SetFloat("_Glossiness", 0.5f);
  EXPECT_EQ(block.Version(), first);
  struct Case {
    const char* Name;
    std::function<void(PropertyBlock&)> Change;
  };
  const Case changes[] = {
      {"another value", [](PropertyBlock& b) { b.SetFloat("_Glossiness", 0.25f); }},
      {"a zero over a negative zero",
       [](PropertyBlock& b) {
         b.SetFloat("_Glossiness", -0.0f);
         const std::uint64_t negative = b.Version();
         b.SetFloat("_Glossiness", 0.0f);
         EXPECT_NE(b.Version(), negative);
       }},
      {"another name", [](PropertyBlock& b) { b.SetColor("_Color", Colors::White); }},
      {"cleared", [](PropertyBlock& b) { b.Clear(); }},
  };
  for (const Case& change : changes) {
    SCOPED_TRACE(change.Name);
    PropertyBlock changed;
    changed.SetFloat("_Glossiness", 0.5f);
    const std::uint64_t before = changed.Version();
    change.Change(changed);
    EXPECT_NE(changed.Version(), before);
  }
  // Moved, the version goes with the values and the emptied block names
  // something else; a copy holds the same values under a version of its own.
  PropertyBlock moved(std::move(block));
  EXPECT_EQ(moved.Version(), first);
  EXPECT_NE(block.Version(), first);
  const PropertyBlock copy = moved;
  EXPECT_EQ(copy.Values(), moved.Values());
  EXPECT_NE(copy.Version(), first);
  PropertyBlock assigned;
  assigned = std::move(moved);
  EXPECT_EQ(assigned.Version(), first);
  EXPECT_NE(moved.Version(), first);
  // Clearing an empty block changes nothing.
  PropertyBlock empty;
  const std::uint64_t none = empty.Version();
  empty.Clear();
  EXPECT_EQ(empty.Version(), none);
}

// A room builds its pools switched off, and their materials are first drawn
// in the fight: the list resolves them ahead when the pools come, and a
// material changed meanwhile, or one made where a gone one lay, draws what
// a fresh list draws.
TEST_F(KeptResolutions, APooledMaterialResolvedAheadAndOneTakingAGoneOnesPlaceDrawAsFresh) {
  BuildDrawList(*camera, items);
  const auto pooled = [&](const char* name, float gloss) {
    GameObject& object = GameObject::Create(name);
    object.Transform().SetPosition(pillar->Transform().Position());
    auto& renderer = object.AddComponent<MeshRenderer>();
    renderer.SetMesh(pillar->SharedMesh());
    MaterialPtr material = scene.Lit->Clone();
    material->SetFloat("_Glossiness", gloss);
    renderer.SetMaterial(material);
    object.SetActive(false);
    return &object;
  };
  GameObject* waiting = pooled("Pooled", 0.2f);
  BuildDrawList(*camera, items);
  for (const DrawItem& item : items) EXPECT_NE(item.Path, "Pooled");
  // Changed after its resolution was made, before it was first drawn.
  waiting->GetComponent<MeshRenderer>()->SharedMaterial()->SetFloat("_Glossiness", 0.3f);
  waiting->SetActive(true);
  EXPECT_EQ(std::get<float>(Build("Pooled").Properties.at("_Glossiness")), 0.3f);
  ExpectAsFresh();

  Destroy(*waiting);
  host.Step(1.0 / 60.0);
  BuildDrawList(*camera, items);
  GameObject* next = pooled("Next", 0.7f);
  next->SetActive(true);
  EXPECT_EQ(std::get<float>(Build("Next").Properties.at("_Glossiness")), 0.7f);
  ExpectAsFresh();
}

// Materials drawn once and then no more (a fight's switched-off copies) have
// their resolutions let go after a while, by a pass that runs in whatever
// frame comes due: a steady frame's, which keeps them without growing the
// list the spares wait in.
TEST_F(KeptResolutions, LettingStaleResolutionsGoInASteadyFrameAllocatesNothing) {
  std::vector<GameObject*> shown;
  for (int i = 0; i < 48; ++i) {
    GameObject& object = GameObject::Create("Shown once");
    object.Transform().SetPosition(pillar->Transform().Position());
    auto& renderer = object.AddComponent<MeshRenderer>();
    renderer.SetMesh(pillar->SharedMesh());
    MaterialPtr material = scene.Lit->Clone();
    material->SetFloat("_Glossiness", 0.01f * static_cast<float>(i));
    renderer.SetMaterial(material);
    shown.push_back(&object);
  }
  for (int build = 0; build < 4; ++build) BuildDrawList(*camera, items);
  for (GameObject* object : shown) object->SetActive(false);
  BuildDrawList(*camera, items);
  // Past two forgetting passes, the first of them letting the 48 go.
  testsupport::CountedNews = 0;
  testsupport::CountingNew = true;
  for (int build = 0; build < 1300; ++build) BuildDrawList(*camera, items);
  testsupport::CountingNew = false;
#ifndef VELMORA_SANITIZED
  EXPECT_EQ(testsupport::CountedNews.load(), 0);
#endif
  for (GameObject* object : shown) object->SetActive(true);
  BuildDrawList(*camera, items);
  ExpectAsFresh();
}

// Resolutions are kept by a material's address and told apart by its stamp:
// a material made where a gone one lay, drawn by the same renderer in the
// same frame's lists, shows its own values, never the gone one's.
TEST_F(KeptResolutions, AMaterialMadeWhereAGoneOneLayIsNotTakenForIt) {
  // Static: a list kept past this test may still let go of what lies here.
  alignas(Material) static unsigned char place[sizeof(Material)];
  const auto madeThere = [&](float gloss) {
    auto* material = new (place) Material(*scene.Lit);
    material->SetFloat("_Glossiness", gloss);
    return MaterialPtr(material, [](Material* gone) { gone->~Material(); });
  };
  MaterialPtr first = madeThere(0.2f);
  const std::uint64_t firstStamp = first->Stamp();
  pillar->SetMaterial(first);
  EXPECT_EQ(std::get<float>(Build("Pillar").Properties.at("_Glossiness")), 0.2f);
  EXPECT_TRUE(Material::Lives(firstStamp));

  // The kept lists let go of it once two lists have been built without it.
  pillar->SetMaterial(scene.Lit);
  BuildDrawList(*camera, items);
  BuildDrawList(*camera, items);
  ASSERT_EQ(first.use_count(), 1);
  first.reset();
  EXPECT_FALSE(Material::Lives(firstStamp));
  MaterialPtr second = madeThere(0.9f);
  ASSERT_EQ(second.get(), reinterpret_cast<Material*>(place));
  EXPECT_NE(second->Stamp(), firstStamp);
  pillar->SetMaterial(second);
  EXPECT_EQ(std::get<float>(Build("Pillar").Properties.at("_Glossiness")), 0.9f);
  ExpectAsFresh();
  pillar->SetMaterial(scene.Lit);
  BuildDrawList(*camera, items);
  BuildDrawList(*camera, items);
  ASSERT_EQ(second.use_count(), 1);
}

TEST_F(KeptResolutions, ACopiedMaterialHasAStampOfItsOwnAndOneAssignedOverKeepsIts) {
  Material copy(*scene.Lit);
  EXPECT_NE(copy.Stamp(), scene.Lit->Stamp());
  const std::uint64_t kept = copy.Stamp();
  copy = *scene.Lit;
  EXPECT_EQ(copy.Stamp(), kept);
  EXPECT_TRUE(Material::Lives(kept));
  EXPECT_FALSE(Material::Lives(0));
}

// Renderers switched off every way a pool or a fight switches them (their
// object, its parent, moved under an inactive object, disabled, destroyed)
// leave the list; the rest draw in the order they drew in, and once back
// the list is what it was.
TEST_F(KeptResolutions, SwitchedOffRenderersLeaveTheListAndTheRestKeepTheirOrder) {
  const auto draws = [&] {
    BuildDrawList(*camera, items);
    std::vector<std::pair<const Renderer*, int>> list;
    for (const DrawItem& item : items) list.emplace_back(item.Source, item.Submesh);
    return list;
  };
  // A small tree of our own, in view beside the pillar.
  GameObject& parent = GameObject::Create("Stack");
  parent.Transform().SetPosition(pillar->Transform().Position());
  const auto part = [&](const char* name, Transform* under) {
    GameObject& object = GameObject::Create(name, under);
    auto& renderer = object.AddComponent<MeshRenderer>(pillar->SharedMesh(), scene.Lit);
    return &renderer;
  };
  MeshRenderer* base = part("Base", &parent.Transform());
  MeshRenderer* top = part("Top", &base->Transform());
  MeshRenderer* side = part("Side", &parent.Transform());
  MeshRenderer* loose = part("Loose", nullptr);
  loose->Transform().SetPosition(pillar->Transform().Position());
  GameObject& shelf = GameObject::Create("Shelf");
  shelf.SetActive(false);
  // A point light goes and comes with its object as the renderers do.
  Light& lamp = top->GameObject().AddComponent<Light>();
  lamp.SetType(LightType::Point);
  lamp.SetRange(3.0f);
  lamp.SetIntensity(1.0f);
  const auto lit = [&] {
    const std::vector<Lights::PointLightAt> lights = Lights::LivePointLights();
    return std::any_of(lights.begin(), lights.end(),
                       [&](const Lights::PointLightAt& at) { return at.Light == &lamp; });
  };
  host.Step(1.0 / 60.0);
  const auto all = draws();
  for (const Renderer* r : {static_cast<Renderer*>(base), static_cast<Renderer*>(top),
                            static_cast<Renderer*>(side), static_cast<Renderer*>(loose)})
    ASSERT_TRUE(std::any_of(all.begin(), all.end(), [&](const auto& d) { return d.first == r; }));
  const auto without = [&](std::vector<const Renderer*> gone) {
    std::vector<std::pair<const Renderer*, int>> left;
    for (const auto& d : all)
      if (std::find(gone.begin(), gone.end(), d.first) == gone.end()) left.push_back(d);
    return left;
  };

  struct Case {
    const char* Name;
    std::function<void()> Off;
    std::function<void()> On;
    std::vector<const Renderer*> Gone;
  };
  const Case cases[] = {
      {"parent off",
       [&] { base->GameObject().SetActive(false); },
       [&] { base->GameObject().SetActive(true); },
       {base, top}},
      {"child off",
       [&] { top->GameObject().SetActive(false); },
       [&] { top->GameObject().SetActive(true); },
       {top}},
      {"root off",
       [&] { parent.SetActive(false); },
       [&] { parent.SetActive(true); },
       {base, top, side}},
      {"moved under an inactive object",
       [&] { side->Transform().SetParent(&shelf.Transform()); },
       [&] { side->Transform().SetParent(&parent.Transform()); },
       {side}},
      {"disabled", [&] { base->SetEnabled(false); }, [&] { base->SetEnabled(true); }, {base}},
      {"off and on again",
       [&] {
         parent.SetActive(false);
         parent.SetActive(true);
       },
       [] {},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Off();
    EXPECT_EQ(draws(), without(c.Gone));
    EXPECT_EQ(lit(), std::find(c.Gone.begin(), c.Gone.end(), top) == c.Gone.end());
    ExpectAsFresh();
    c.On();
    EXPECT_EQ(draws(), all);
    EXPECT_TRUE(lit());
  }
  // Destroyed: gone from the list, and still gone once the frame lets it go.
  Destroy(loose->GameObject());
  EXPECT_EQ(draws(), without({loose}));
  host.Step(1.0 / 60.0);
  EXPECT_EQ(draws(), without({loose}));
  ExpectAsFresh();
}

// Items a shorter list no longer needs wait as spares and come back when it
// grows: a kept list built over them holds what a fresh one would.
TEST_F(KeptResolutions, AKeptListThatShrinksAndGrowsAgainHoldsWhatAFreshOneWould) {
  const auto expectFresh = [&] { ExpectAsFresh(); };
  BuildDrawList(*camera, items);
  const std::size_t full = items.size();
  std::vector<MeshRenderer*> others;
  for (MeshRenderer* r : Objects::FindAll<MeshRenderer>())
    if (r != pillar) others.push_back(r);
  ASSERT_FALSE(others.empty());

  for (MeshRenderer* r : others) r->SetEnabled(false);
  BuildDrawList(*camera, items);
  EXPECT_LT(items.size(), full);
  expectFresh();

  // The spares held other draws' values: a block and a changed material
  // must show through, not what a spare held before.
  PropertyBlock block;
  block.SetFloat("_Glossiness", 0.1f);
  pillar->SetPropertyBlock(block);
  scene.Lit->SetFloat("_Glossiness", 0.6f);
  for (MeshRenderer* r : others) r->SetEnabled(true);
  BuildDrawList(*camera, items);
  EXPECT_EQ(items.size(), full);
  expectFresh();
  EXPECT_EQ(std::get<float>(Build("Pillar").Properties.at("_Glossiness")), 0.1f);
  EXPECT_EQ(std::get<float>(Build("Orb").Properties.at("_Glossiness")), 0.6f);
}

// A fight's lists swing in length, and their items trade places: a kept
// item meets longer and shorter paths, property lists and keyword sets than
// it held, and whatever it held before must not show through.
TEST_F(KeptResolutions, ItemsKeptOverLongerAndShorterDrawsHoldWhatFreshOnesWould) {
  std::vector<ShaderProperty> schema;
  for (int i = 0; i < 40; ++i)
    schema.push_back({"_Long" + std::to_string(i), PropertyType::Float, static_cast<float>(i)});
  Shaders::Register(std::make_shared<Shader>(
      "Test/Long", schema, std::vector<std::string>{"_ONE", "_TWO", "_THREE"}, Queues::Geometry));
  const auto long1 = std::make_shared<Material>("Test/Long", "Long");
  for (const char* keyword : {"_ONE", "_TWO", "_THREE_AND_A_KEYWORD_LONGER_THAN_THE_ROOM_GIVEN"})
    long1->EnableKeyword(keyword);
  long1->SetFloat("_Long7", 0.5f);
  // A chain of long names, deeper than an item's first room for a path.
  std::vector<MeshRenderer*> chain;
  platform::Transform* parent = nullptr;
  for (int i = 0; i < 6; ++i) {
    GameObject& object = GameObject::Create(std::string(40, static_cast<char>('a' + i)), parent);
    object.Transform().SetPosition({0.2f * static_cast<float>(i), 1.0f, 0.0f});
    chain.push_back(&object.AddComponent<MeshRenderer>(MeshBuilders::Sphere(0.3f), long1));
    parent = &object.Transform();
  }
  BuildDrawList(*camera, items);
  const std::size_t full = items.size();

  for (MeshRenderer* r : chain) r->SetEnabled(false);
  BuildDrawList(*camera, items);
  ExpectAsFresh();
  for (MeshRenderer* r : chain) r->SetEnabled(true);
  BuildDrawList(*camera, items);
  EXPECT_EQ(items.size(), full);
  ExpectAsFresh();
  bool deep = false;
  for (const DrawItem& item : items) deep = deep || item.Path.size() > 200;
  EXPECT_TRUE(deep);

  // The scene's draws take the long material and the chain the short ones:
  // every item meets a list of another length than it held.
  std::vector<MeshRenderer*> others;
  for (MeshRenderer* r : Objects::FindAll<MeshRenderer>())
    if (std::find(chain.begin(), chain.end(), r) == chain.end()) others.push_back(r);
  std::vector<MaterialPtr> before;
  for (MeshRenderer* r : others) {
    before.push_back(r->Materials().front());
    r->SetMaterial(long1);
  }
  for (MeshRenderer* r : chain) r->SetMaterial(scene.Unlit);
  BuildDrawList(*camera, items);
  ExpectAsFresh();
  for (MeshRenderer* r : chain) r->SetEnabled(false);
  for (std::size_t i = 0; i < others.size(); ++i) others[i]->SetMaterial(before[i]);
  BuildDrawList(*camera, items);
  ExpectAsFresh();
  for (MeshRenderer* r : chain) {
    r->SetMaterial(long1);
    r->SetEnabled(true);
  }
  BuildDrawList(*camera, items);
  ExpectAsFresh();
  // Every item handed out has room for the longest schema registered.
  for (const DrawItem& item : items) EXPECT_GE(item.Properties.capacity(), schema.size());
}

// The draw list asks for the longest schema on every list it builds; the
// answer follows each registration, a replacement and a reset.
// The list works out each parent's world matrix once a build; every draw's
// matrix is still its renderer's own to the bit, siblings, deep chains and
// more parents than the list's first table holds alike.
TEST_F(KeptResolutions, EveryDrawStandsWhereItsRendererSaysToTheBit) {
  const auto lit = scene.Lit;
  const auto place = [](GameObject& object, int i) {
    const float f = static_cast<float>(i);
    object.Transform().SetLocalPosition({0.002f * f, 0.037f, -0.003f * f});
    object.Transform().SetLocalRotation(
        glm::angleAxis(0.3f + 0.11f * f, glm::normalize(Vector3(1.0f, 2.0f, 0.5f))));
    object.Transform().SetLocalScale({1.0f + 0.01f * f, 0.9f, 1.1f});
  };
  std::vector<const Renderer*> placed;
  GameObject& root = GameObject::Create("Crowd");
  root.Transform().SetPosition(pillar->Transform().Position());
  // 300 parents of two parts each, every fourth a chain four deep.
  for (int i = 0; i < 300; ++i) {
    platform::Transform* under = &root.Transform();
    for (int depth = 0; depth < (i % 4 == 0 ? 4 : 1); ++depth) {
      GameObject& level =
          GameObject::Create("Level " + std::to_string(i) + "." + std::to_string(depth), under);
      place(level, i + depth);
      under = &level.Transform();
    }
    for (int part = 0; part < 2; ++part) {
      GameObject& object = GameObject::Create("Part " + std::to_string(part), under);
      place(object, part);
      placed.push_back(&object.AddComponent<MeshRenderer>(MeshBuilders::Sphere(0.05f), lit));
    }
  }
  for (int build = 0; build < 2; ++build) {
    SCOPED_TRACE(build);
    BuildDrawList(*camera, items);
    std::size_t checked = 0;
    for (const DrawItem& item : items) {
      ASSERT_NE(item.Source, nullptr);
      const Matrix4 own = item.Source->FrameMatrix();
      ASSERT_EQ(std::memcmp(&item.Matrix, &own, sizeof(Matrix4)), 0) << item.Path;
      // Past the first parents' table too, each path is its own walk up.
      std::string walked = item.Source->GameObject().Name();
      for (const platform::Transform* up = item.Source->GameObject().Transform().Parent();
           up != nullptr; up = up->Parent())
        walked = up->GameObject().Name() + "/" + walked;
      EXPECT_EQ(item.Path, walked);
      ++checked;
    }
    std::size_t drawn = 0;
    for (const Renderer* r : placed)
      drawn += std::any_of(items.begin(), items.end(),
                           [&](const DrawItem& item) { return item.Source == r; });
    EXPECT_GT(drawn, 300u);
    EXPECT_EQ(checked, items.size());
  }
}

TEST(LongestSchema, FollowsRegistrationsReplacementsAndResets) {
  Shaders::Reset();
  const std::size_t builtIn = Shaders::LongestSchema();
  EXPECT_GT(builtIn, 0u);
  const auto shader = [](std::size_t properties) {
    std::vector<ShaderProperty> schema;
    for (std::size_t i = 0; i < properties; ++i)
      schema.push_back({"_P" + std::to_string(i), PropertyType::Float, 0.0f});
    return std::make_shared<Shader>("Test/Measured", schema, std::vector<std::string>{},
                                    Queues::Geometry);
  };
  Shaders::Register(shader(builtIn + 30));
  EXPECT_EQ(Shaders::LongestSchema(), builtIn + 30);
  Shaders::Register(shader(2));
  EXPECT_EQ(Shaders::LongestSchema(), builtIn);
  Shaders::Register(shader(builtIn + 5));
  EXPECT_EQ(Shaders::LongestSchema(), builtIn + 5);
  Shaders::Reset();
  EXPECT_EQ(Shaders::LongestSchema(), builtIn);
}

}  // namespace

// A draw that comes in ahead of the rest moves every later draw a place
// down each camera's sorted list: each of them, through the backend's
// records, still holds the very path and properties it wrote the frame
// before, so the kept lists copy nothing for a crowd whose draws shift.
TEST_F(KeptResolutions, EveryDrawKeepsItsOwnBuffersWhenAnotherComesInAheadOfIt) {
  using Held = std::pair<const char*, const PropertyEntry*>;
  const auto held = [&] {
    std::vector<std::pair<std::string, Held>> each;
    for (const DrawRecord& record : host.DrawRecords())
      if (!record.Properties.empty())
        each.push_back({record.Camera + ": " + record.Path,
                        {record.Path.data(), &*record.Properties.begin()}});
    return each;
  };
  host.Step(1.0 / 60.0, 1);
  const auto before = held();
  ASSERT_GE(before.size(), 3u);
  GameObject& ahead = GameObject::Create("Ahead");
  ahead.Transform().SetPosition(pillar->Transform().Position());
  ahead.AddComponent<MeshRenderer>(pillar->SharedMesh(), scene.Lit).SetSortingOrder(-100);
  host.Step(1.0 / 60.0, 1);
  const auto after = held();
  ASSERT_GT(after.size(), before.size());
  std::size_t moved = 0;
  for (std::size_t i = 0; i < before.size(); ++i) {
    const auto& draw = before[i].first;
    const auto& buffers = before[i].second;
    SCOPED_TRACE(draw);
    const auto now = std::find_if(after.begin(), after.end(),
                                  [&](const auto& entry) { return entry.first == draw; });
    ASSERT_NE(now, after.end());
    EXPECT_EQ(now->second, buffers);
    if (static_cast<std::size_t>(now - after.begin()) != i) ++moved;
  }
  EXPECT_GT(moved, 0u);
  BuildDrawList(*camera, items);
  ExpectAsFresh();
}
