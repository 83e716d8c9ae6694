// Template objects: independent copies, named parts, copy hooks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/assets/Assets.h"
#include "platform/assets/CopyHooks.h"
#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/Errors.h"
#include "platform/render/MeshBuilders.h"
#include "platform/render/Renderer.h"
#include "tests/platform/core/Probe.h"

namespace {

using namespace platform;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A view component with a setting, a reference to a part of its own tree and
// one to a component of it.
class Affinity final : public Component {
 public:
  Color Tint = Colors::White;
  Ref<platform::Transform> Part;
  Affinity* Twin = nullptr;
};

class NoHook final : public Component {};

const Color Red{1.0f, 0.0f, 0.0f, 1.0f};
const Color Blue{0.0f, 0.0f, 1.0f, 1.0f};

class TemplatesTest : public ::testing::Test {
 protected:
  TemplatesTest() {
    Assets::Reset();
    CopyHooks::Register<Affinity>(
        [](const Affinity& from, GameObject& to, const CopyMap& map) -> Affinity& {
          auto& copy = to.AddComponent<Affinity>();
          copy.Tint = from.Tint;
          copy.Part = map.Map(from.Part);
          return copy;
        },
        [](const Affinity& from, Affinity& to, const CopyMap& map) {
          to.Twin = map.Map(from.Twin);
        });
    CopyHooks::Register<Probe>([](const Probe& from, GameObject& to, const CopyMap&) -> Probe& {
      Probe::Journal().push_back("copied " + from.Tag);
      return to.AddComponent<Probe>(from.Tag);
    });
    material = std::make_shared<Material>("Velmora/Unlit", "Body");
    Assets::RegisterTemplate("Enemies/Grunt", [this](GameObject& root) {
      root.SetLayer(9);
      GameObject& model = GameObject::Create("Model", &root.Transform());
      model.Transform().SetLocalPosition({0.0f, 1.0f, 0.0f});
      model.Transform().SetLocalScale({2.0f, 2.0f, 2.0f});
      auto& body = model.AddComponent<MeshRenderer>(MeshBuilders::Capsule(), material);
      PropertyBlock block;
      block.SetColor("_Color", Red);
      body.SetPropertyBlock(block);
      body.SetSortingOrder(3);
      GameObject& gate = GameObject::Create("Door Gate", &root.Transform());
      gate.SetActive(false);
      gate.SetLayer(4);
      GameObject& affinity = GameObject::Create("Elemental Affinity", &gate.Transform());
      auto& first = affinity.AddComponent<Affinity>();
      auto& second = root.AddComponent<Affinity>();
      first.Tint = Red;
      first.Part = &model.Transform();
      first.Twin = &second;
      second.Part = &root.Transform();
      second.SetEnabled(false);
    });
  }
  ~TemplatesTest() override { Assets::Reset(); }

  Platform platform;
  MaterialPtr material;
};

TEST_F(TemplatesTest, ACopyIsIndependentOfItsTemplateAndOfOtherCopies) {
  GameObject& room = GameObject::Create("Room");
  GameObject* a = Assets::Instantiate("Enemies/Grunt", &room.Transform());
  GameObject* b = Assets::Instantiate("Enemies/Grunt", &room.Transform());
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  GameObject& original = *Assets::Template("Enemies/Grunt");
  EXPECT_EQ(a->Name(), "Grunt");
  EXPECT_TRUE(a->ActiveSelf());
  EXPECT_EQ(a->Transform().Parent(), &room.Transform());
  EXPECT_EQ(a->Layer(), 9);

  Transform* modelA = a->Transform().Find("Model");
  Transform* modelB = b->Transform().Find("Model");
  ASSERT_NE(modelA, nullptr);
  ASSERT_NE(modelB, nullptr);
  EXPECT_EQ(modelA->LocalPosition(), Vector3(0.0f, 1.0f, 0.0f));
  EXPECT_EQ(modelA->LocalScale(), Vector3(2.0f));
  auto* bodyA = modelA->GameObject().GetComponent<MeshRenderer>();
  ASSERT_NE(bodyA, nullptr);
  EXPECT_EQ(bodyA->SharedMaterial(), material);  // shared, not copied
  EXPECT_EQ(
      bodyA->SharedMesh(),
      original.Transform().Find("Model")->GameObject().GetComponent<MeshRenderer>()->SharedMesh());
  EXPECT_EQ(bodyA->SortingOrder(), 3);

  // Move and recolour one copy, then destroy it.
  modelA->SetLocalPosition({5.0f, 0.0f, 0.0f});
  PropertyBlock blue;
  blue.SetColor("_Color", Blue);
  bodyA->SetPropertyBlock(blue);
  a->Transform().Find("Door Gate/Elemental Affinity")->GameObject().GetComponent<Affinity>()->Tint =
      Blue;
  for (GameObject* other : {b, &original}) {
    Transform* model = other->Transform().Find("Model");
    EXPECT_EQ(model->LocalPosition(), Vector3(0.0f, 1.0f, 0.0f));
    const auto color =
        model->GameObject().GetComponent<MeshRenderer>()->GetPropertyBlock().Get("_Color");
    ASSERT_TRUE(color.has_value());
    EXPECT_EQ(std::get<Vector4>(*color), Red);
    EXPECT_EQ(other->Transform()
                  .Find("Door Gate/Elemental Affinity")
                  ->GameObject()
                  .GetComponent<Affinity>()
                  ->Tint,
              Red);
  }
  Ref<GameObject> copyB(b), templateRoot(original);
  Destroy(*a);
  EXPECT_TRUE(copyB);
  EXPECT_TRUE(templateRoot);

  // The template goes; copies stay, and the next copy builds it again.
  Destroy(original);
  EXPECT_FALSE(templateRoot);
  ASSERT_TRUE(copyB);
  EXPECT_NE(copyB->Transform().Find("Model"), nullptr);
  GameObject* c = Assets::Instantiate("Enemies/Grunt");
  ASSERT_NE(c, nullptr);
  EXPECT_NE(c->Transform().Find("Door Gate/Elemental Affinity"), nullptr);
}

TEST_F(TemplatesTest, InactiveChildrenStayInactiveAndReferencesPointIntoTheCopy) {
  GameObject& copy = *Assets::Instantiate("Enemies/Grunt");
  Transform& gate = *copy.Transform().Find("Door Gate");
  EXPECT_FALSE(gate.GameObject().ActiveSelf());
  EXPECT_EQ(gate.GameObject().Layer(), 4);
  GameObject& affinity = gate.Find("Elemental Affinity")->GameObject();
  EXPECT_TRUE(affinity.ActiveSelf());
  EXPECT_FALSE(affinity.ActiveInHierarchy());

  auto* inner = affinity.GetComponent<Affinity>();
  auto* outer = copy.GetComponent<Affinity>();
  ASSERT_NE(inner, nullptr);
  ASSERT_NE(outer, nullptr);
  EXPECT_FALSE(outer->Enabled());
  EXPECT_EQ(inner->Part.Get(), copy.Transform().Find("Model"));
  EXPECT_EQ(inner->Twin, outer);
  EXPECT_EQ(outer->Part.Get(), &copy.Transform());
}

TEST_F(TemplatesTest, TemplateComponentsNeverRunAndCopiesStartWhenWhole) {
  Probe::TakeJournal();
  Assets::RegisterTemplate("Probed", [](GameObject& root) {
    root.AddComponent<Probe>("root");
    Spawn("child", &root.Transform());
  });
  EXPECT_TRUE(Probe::TakeJournal().empty());

  GameObject& copy = *Assets::Instantiate("Probed");
  EXPECT_NE(copy.Transform().Find("child")->GameObject().GetComponent<Probe>(), nullptr);
  EXPECT_THAT(Probe::TakeJournal(), ElementsAre("copied root", "copied child", "root.create",
                                                "root.enable", "child.create", "child.enable"));
}

TEST_F(TemplatesTest, AComponentWithoutACopyHookIsRefusedAtRegistration) {
  try {
    Assets::RegisterTemplate("Broken", [](GameObject& root) {
      GameObject::Create("Inner", &root.Transform()).AddComponent<NoHook>();
    });
    ADD_FAILURE() << "registration must fail";
  } catch (const ArgumentError& error) {
    EXPECT_THAT(error.what(), HasSubstr("Template 'Broken'"));
    EXPECT_THAT(error.what(), HasSubstr("NoHook"));
    EXPECT_THAT(error.what(), HasSubstr("'Broken/Inner'"));  // the object's path
  }
  EXPECT_FALSE(Assets::Has(AssetKind::Template, "Broken"));

  EXPECT_THROW(Assets::RegisterTemplate("Awake", [](GameObject& root) { root.SetActive(true); }),
               ArgumentError);
  GameObject& loose = GameObject::Create("Loose");
  loose.AddComponent<NoHook>();
  EXPECT_THROW(Assets::Instantiate(loose), ArgumentError);
}

TEST_F(TemplatesTest, AnUnknownTemplateFailsByNameWhenStrictAndAnswersNoneOtherwise) {
  platform.SetStrict(true);
  try {
    Assets::Instantiate("Enemies/Nobody");
    ADD_FAILURE() << "a strict miss must throw";
  } catch (const UnknownNameError& error) {
    EXPECT_EQ(std::string(error.what()), "Unknown template 'Enemies/Nobody'.");
  }
  platform.SetStrict(false);
  EXPECT_EQ(Assets::Instantiate("Enemies/Nobody"), nullptr);
}

}  // namespace
