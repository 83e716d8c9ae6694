// Template objects: independent copies, named parts, copy hooks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/assets/CopyHooks.h"
#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/Errors.h"
#include "platform/core/References.h"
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
  // The qualified name is needed because Component has a member function called Transform, which
  // hides the type of that name inside the class.
  Ref<platform::Transform> Part;
  // A plain pointer to another component, filled in by the hook's second step, since that
  // component's copy may not exist when this one is made.
  Affinity* Twin = nullptr;
};

// No hook is registered for this type anywhere in these tests, so a tree that contains it has to
// be refused.
class NoHook final : public Component {};

// References listed once and copied as they are by its hook: the copy alone
// points them at its own objects.
class Listed final : public Component {
 public:
  Ref<platform::GameObject> Object;
  Ref<platform::Transform> Part;
  // A list, so the walk has to reach into each element; the test also puts a null in it.
  std::vector<Ref<Renderer>> Bodies;
  Ref<Component> Peer;
  // Set to an object outside the template, so the copy must keep it unchanged.
  Ref<platform::Transform> Outside;
  // Points at the same Arm as Part but is not walked below, so the pair shows what listing a
  // reference changes.
  Ref<platform::Transform> Unlisted;

  // The walk receives the members themselves and can rewrite them in place. A reference added to
  // this class must be added here too, or its copy goes on pointing into the template.
  void EachReference(ReferenceWalk& walk) override {
    walk(Object);
    walk(Part);
    walk(Bodies);
    walk(Peer);
    walk(Outside);
  }
};

// Copies another template from inside its own copy hook.
class Nest final : public Component {
 public:
  // Mapped after the hook has made its nested copy, so it shows whether the outer copy's map
  // survived that.
  Ref<platform::Transform> Home;
  Ref<platform::GameObject> Inner;
};

const Color Red{1.0f, 0.0f, 0.0f, 1.0f};
const Color Blue{0.0f, 0.0f, 1.0f, 1.0f};

// Gives each test its own platform, the copy hooks for Affinity and Probe, and the Enemies/Grunt
// template, whose parts refer to each other across branches.
class TemplatesTest : public ::testing::Test {
 protected:
  TemplatesTest() {
    Assets::Reset();
    // Registers two steps. The first makes the component and copies its plain values; the second
    // sets the pointer to another component, which the map can answer only once that component has
    // been copied. In Crowd below, part 0 has its twin on part 1, so a single step would come too
    // early.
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
    // Writes to the same journal as the probe's own life-cycle entries, so a test can see whether
    // copying comes before creation.
    CopyHooks::Register<Probe>([](const Probe& from, GameObject& to, const CopyMap&) -> Probe& {
      Probe::Journal().push_back("copied " + from.Tag);
      return to.AddComponent<Probe>(from.Tag);
    });
    material = std::make_shared<Material>("Velmora/Unlit", "Body");
    // The builder runs at registration and again when a copy is wanted after the template has been
    // destroyed. What it captures must therefore live as long as the registration is in use; here
    // that is the fixture with its material.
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
      // Active itself but below an inactive gate, so a copy that mixed up the object's own flag
      // with the state in the hierarchy would show it.
      GameObject& affinity = GameObject::Create("Elemental Affinity", &gate.Transform());
      auto& first = affinity.AddComponent<Affinity>();
      auto& second = root.AddComponent<Affinity>();
      // Between them the two components cover a reference into another branch (Model), one up to a
      // component on the root, one to the root itself, and a disabled flag.
      first.Tint = Red;
      first.Part = &model.Transform();
      first.Twin = &second;
      second.Part = &root.Transform();
      second.SetEnabled(false);
    });
  }
  ~TemplatesTest() override { Assets::Reset(); }

  // As a member it exists before the constructor's body runs and outlives the destructor's body,
  // so the templates are built and both resets are made while there is a platform.
  Platform platform;
  MaterialPtr material;
};

TEST_F(TemplatesTest, ACopyIsIndependentOfItsTemplateAndOfOtherCopies) {
  GameObject& room = GameObject::Create("Room");
  GameObject* a = Assets::Instantiate("Enemies/Grunt", &room.Transform());
  GameObject* b = Assets::Instantiate("Enemies/Grunt", &room.Transform());
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // This is the template object that copies are made from, held so that changes to a copy can be
  // checked against it.
  GameObject& original = *Assets::Template("Enemies/Grunt");
  // The copy is named after the last part of the path, without the folder.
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
  // The property block has to belong to one renderer: if the copies shared it, this blue would
  // turn up in b and in the template below.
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
  // A Ref turns false once its object is destroyed, which a plain pointer cannot show, so these
  // two tell whether destroying one tree took another with it.
  Ref<GameObject> copyB(b), templateRoot(original);
  Destroy(*a);
  EXPECT_TRUE(copyB);
  EXPECT_TRUE(templateRoot);

  // The template goes; copies stay, and the next copy builds it again.
  Destroy(original);
  EXPECT_FALSE(templateRoot);
  ASSERT_TRUE(copyB);
  EXPECT_NE(copyB->Transform().Find("Model"), nullptr);
  // The template object is gone by now, so this call succeeds only if the registered builder runs
  // again.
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
  // The hook does not touch the enabled flag, so it is the copying itself that carries it over.
  EXPECT_FALSE(outer->Enabled());
  // The template's own Model has the same name and place, so the check compares addresses to tell
  // the two apart.
  EXPECT_EQ(inner->Part.Get(), copy.Transform().Find("Model"));
  EXPECT_EQ(inner->Twin, outer);
  EXPECT_EQ(outer->Part.Get(), &copy.Transform());
}

TEST_F(TemplatesTest, EveryListedReferenceIntoTheTemplatePointsAtTheCopysOwnCounterpart) {
  // After this hook every reference still points where the original's did; those listed in
  // EachReference are redirected by the copying afterwards.
  CopyHooks::Register<Listed>([](const Listed& from, GameObject& to, const CopyMap&) -> Listed& {
    auto& copy = to.AddComponent<Listed>();
    copy.Object = from.Object;
    copy.Part = from.Part;
    copy.Bodies = from.Bodies;
    copy.Peer = from.Peer;
    copy.Outside = from.Outside;
    copy.Unlisted = from.Unlisted;
    return copy;
  });
  GameObject& shared = GameObject::Create("Shared");
  Assets::RegisterTemplate("Effects/Listed", [this, &shared](GameObject& root) {
    GameObject& arm = GameObject::Create("Arm", &root.Transform());
    GameObject& hand = GameObject::Create("Hand", &arm.Transform());
    auto& body = arm.AddComponent<MeshRenderer>(MeshBuilders::Capsule(), material);
    auto& glove = hand.AddComponent<MeshRenderer>(MeshBuilders::Capsule(), material);
    auto& first = root.AddComponent<Listed>();
    // A later component of the tree: made after the one that refers to it.
    auto& second = hand.AddComponent<Listed>();
    first.Object = &hand;
    first.Part = &arm.Transform();
    // The null entry must stay in place, so that the list keeps its length and the other entries
    // their positions.
    first.Bodies = {&body, &glove, nullptr};
    first.Peer = &second;
    first.Outside = &shared.Transform();
    first.Unlisted = &arm.Transform();
    // Closes a circle between the two components, so whichever is made first refers to one that
    // does not exist yet.
    second.Peer = &first;
  });
  // Needed for the last check, which expects the unlisted reference to point at the template's Arm
  // and not at the copy's.
  const GameObject& original = *Assets::Template("Effects/Listed");
  GameObject& copy = *Assets::Instantiate("Effects/Listed");
  Transform& arm = *copy.Transform().Find("Arm");
  Transform& hand = *copy.Transform().Find("Arm/Hand");
  const Listed& first = *copy.GetComponent<Listed>();
  EXPECT_EQ(first.Object.Get(), &hand.GameObject());
  EXPECT_EQ(first.Part.Get(), &arm);
  ASSERT_EQ(first.Bodies.size(), 3u);
  EXPECT_EQ(first.Bodies[0].Get(), arm.GameObject().GetComponent<MeshRenderer>());
  EXPECT_EQ(first.Bodies[1].Get(), hand.GameObject().GetComponent<MeshRenderer>());
  EXPECT_EQ(first.Bodies[2].Get(), nullptr);
  EXPECT_EQ(first.Peer.Get(), hand.GameObject().GetComponent<Listed>());
  // Following Peer twice must lead back to the start, which shows that the circle was closed
  // inside the copy and not through the template.
  EXPECT_EQ(static_cast<const Listed*>(first.Peer.Get())->Peer.Get(), &first);
  EXPECT_EQ(first.Outside.Get(), &shared.Transform());
  // What a component does not list is left as its hook made it.
  EXPECT_EQ(first.Unlisted.Get(), original.Transform().Find("Arm"));
}

TEST_F(TemplatesTest, TemplateComponentsNeverRunAndCopiesStartWhenWhole) {
  // The journal is shared by all probes, so it is emptied first to keep earlier entries out of the
  // checks.
  Probe::TakeJournal();
  Assets::RegisterTemplate("Probed", [](GameObject& root) {
    root.AddComponent<Probe>("root");
    Spawn("child", &root.Transform());
  });
  // The builder has run by now and added two probes, yet neither was created or enabled.
  EXPECT_TRUE(Probe::TakeJournal().empty());

  GameObject& copy = *Assets::Instantiate("Probed");
  EXPECT_NE(copy.Transform().Find("child")->GameObject().GetComponent<Probe>(), nullptr);
  // Both copies are made before the first create entry, so a component can rely on the whole tree
  // being there when it starts. After that the root is created and enabled before its child.
  EXPECT_THAT(Probe::TakeJournal(), ElementsAre("copied root", "copied child", "root.create",
                                                "root.enable", "child.create", "child.enable"));
}

TEST_F(TemplatesTest, AComponentWithoutACopyHookIsRefusedAtRegistration) {
  try {
    Assets::RegisterTemplate("Broken", [](GameObject& root) {
      GameObject::Create("Inner", &root.Transform()).AddComponent<NoHook>();
    });
    // Reached only when no exception came; without it a registration that went through would pass
    // the test.
    ADD_FAILURE() << "registration must fail";
  } catch (const ArgumentError& error) {
    EXPECT_THAT(error.what(), HasSubstr("Template 'Broken'"));
    EXPECT_THAT(error.what(), HasSubstr("NoHook"));
    EXPECT_THAT(error.what(), HasSubstr("'Broken/Inner'"));  // the object's path
  }
  // A refused registration leaves no entry behind, so the name stays free.
  EXPECT_FALSE(Assets::Has(AssetKind::Template, "Broken"));

  // The builder must leave the root switched off, because an active one would let the template's
  // own components run.
  EXPECT_THROW(Assets::RegisterTemplate("Awake", [](GameObject& root) { root.SetActive(true); }),
               ArgumentError);
  // The same rule holds when a live object in the scene is copied directly, only here the check
  // comes at the copying.
  GameObject& loose = GameObject::Create("Loose");
  loose.AddComponent<NoHook>();
  EXPECT_THROW(Assets::Instantiate(loose), ArgumentError);
}

TEST_F(TemplatesTest, AnUnknownTemplateFailsByNameWhenStrictAndAnswersNoneOtherwise) {
  // Strict mode turns a missing name into an exception; without it callers get null and have to
  // check the result.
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

namespace {

// Every part of `copy` matches `original` as a fresh copy would: objects,
// transforms, layers, flags, renderer settings, and each Affinity's
// references point at the same places in its own tree.
void ExpectCopyOf(const GameObject& original, const GameObject& copy,
                  const GameObject& originalRoot, const GameObject& copyRoot) {
  // Gives a part's place as child indices from the root down, so places in two different trees can
  // be compared. In Grunt the root is {}, Model is {0} and Elemental Affinity is {1, 0}. A null
  // part would also give {}, which is why Part and Twin are checked for null before they are
  // compared.
  const auto placeIn = [](const Transform* part, const GameObject& root) -> std::vector<int> {
    std::vector<int> path;
    for (const Transform* at = part; at != nullptr && at != &root.Transform(); at = at->Parent()) {
      const Transform* parent = at->Parent();
      // The climb reached the top of some tree without meeting the given root, so the part lies
      // outside it. No real path contains -1, so a reference left pointing into the template or an
      // earlier copy cannot match.
      if (parent == nullptr) return {-1};
      // The search needs no bound, since at is known to be one of its parent's children.
      int index = 0;
      while (&parent->Child(index) != at) ++index;
      path.insert(path.begin(), index);
    }
    return path;
  };
  EXPECT_EQ(copy.Name(), original.Name());
  // A template's root is kept switched off; its copies' roots are live.
  if (&original != &originalRoot) {
    EXPECT_EQ(copy.ActiveSelf(), original.ActiveSelf()) << original.Name();
  }
  EXPECT_EQ(copy.Layer(), original.Layer()) << original.Name();
  EXPECT_EQ(copy.Transform().LocalPosition(), original.Transform().LocalPosition());
  EXPECT_EQ(copy.Transform().LocalRotation(), original.Transform().LocalRotation());
  EXPECT_EQ(copy.Transform().LocalScale(), original.Transform().LocalScale());
  // The loop below indexes both lists together, so a difference in length has to end this call.
  // ASSERT returns from the current call only; the callers up the tree carry on with their other
  // children.
  ASSERT_EQ(copy.Components().size(), original.Components().size()) << original.Name();
  for (std::size_t i = 0; i < original.Components().size(); ++i) {
    const Component& from = *original.Components()[i];
    const Component& to = *copy.Components()[i];
    // Compares the dynamic types, which makes the static_casts below valid.
    ASSERT_EQ(typeid(to), typeid(from)) << original.Name();
    EXPECT_EQ(to.Enabled(), from.Enabled()) << original.Name();
    if (const auto* renderer = dynamic_cast<const MeshRenderer*>(&from)) {
      const auto& made = static_cast<const MeshRenderer&>(to);
      EXPECT_EQ(made.Materials(), renderer->Materials());
      EXPECT_EQ(made.SharedMesh(), renderer->SharedMesh());
      EXPECT_EQ(made.SortingOrder(), renderer->SortingOrder());
      EXPECT_EQ(made.GetPropertyBlock().Get("_Color"), renderer->GetPropertyBlock().Get("_Color"));
    }
    if (const auto* affinity = dynamic_cast<const Affinity*>(&from)) {
      const auto& made = static_cast<const Affinity&>(to);
      EXPECT_EQ(made.Tint, affinity->Tint);
      ASSERT_NE(made.Part.Get(), nullptr);
      EXPECT_EQ(placeIn(made.Part.Get(), copyRoot), placeIn(affinity->Part.Get(), originalRoot));
      // Both twins must be set or both null; after this, testing one is enough before following
      // both.
      ASSERT_EQ(made.Twin == nullptr, affinity->Twin == nullptr);
      if (made.Twin != nullptr) {
        EXPECT_EQ(placeIn(&made.Twin->Transform(), copyRoot),
                  placeIn(&affinity->Twin->Transform(), originalRoot));
      }
    }
  }
  // Stops before the recursion could ask the copy for a child it does not have.
  ASSERT_EQ(copy.Transform().ChildCount(), original.Transform().ChildCount());
  for (int i = 0; i < original.Transform().ChildCount(); ++i)
    ExpectCopyOf(original.Transform().Child(i).GameObject(), copy.Transform().Child(i).GameObject(),
                 originalRoot, copyRoot);
}

// Starts the recursion with the two objects as their own roots, which exempts only this pair from
// the check of the active flag.
void ExpectCopyOf(const GameObject& original, const GameObject& copy) {
  ExpectCopyOf(original, copy, original, copy);
}

}  // namespace

// Copies share the scratch the copying works in: a small tree copied after
// a large one, a large one again, and a copy made from inside another's copy
// hook each come out as the first copy did, with no reference left pointing
// into an earlier copy.
TEST_F(TemplatesTest, CopiesMadeInTurnOrNestedComeOutAsFreshCopies) {
  Assets::RegisterTemplate("Crowd", [](GameObject& root) {
    // Far more parts than the copy's map first has room for.
    std::vector<Affinity*> parts;
    for (int i = 0; i < 150; ++i) {
      GameObject& part = GameObject::Create("Part " + std::to_string(i), &root.Transform());
      part.Transform().SetLocalPosition({static_cast<float>(i), 0.0f, 0.0f});
      auto& affinity = part.AddComponent<Affinity>();
      affinity.Part = &part.Transform();
      parts.push_back(&affinity);
    }
    // Links the parts in a ring: part 0 to part 1 and so on, and 149 back to 0. Nearly every twin
    // thus lies on a part that comes later in the tree.
    for (std::size_t i = 0; i < parts.size(); ++i) parts[i]->Twin = parts[(i + 1) % parts.size()];
  });
  CopyHooks::Register<Nest>([](const Nest& from, GameObject& to, const CopyMap& map) -> Nest& {
    auto& copy = to.AddComponent<Nest>();
    // Starts a whole copy while the outer one is under way, and before Home is mapped. If the two
    // shared one map, Home would be looked up among Grunt's parts. The inner copy has no parent,
    // so it does not add a child to the outer tree.
    copy.Inner = Assets::Instantiate("Enemies/Grunt");
    copy.Home = map.Map(from.Home);
    return copy;
  });
  Assets::RegisterTemplate("Nested", [](GameObject& root) {
    GameObject& holder = GameObject::Create("Holder", &root.Transform());
    GameObject& after = GameObject::Create("After", &root.Transform());
    // Sits on the object after Holder, so this reference too is resolved once the nested copy has
    // come and gone.
    after.AddComponent<Affinity>().Part = &holder.Transform();
    holder.AddComponent<Nest>().Home = &holder.Transform();
  });
  const GameObject& grunt = *Assets::Template("Enemies/Grunt");
  const GameObject& crowd = *Assets::Template("Crowd");
  const GameObject& nested = *Assets::Template("Nested");

  const GameObject& firstGrunt = *Assets::Instantiate("Enemies/Grunt");
  ExpectCopyOf(grunt, firstGrunt);
  ExpectCopyOf(crowd, *Assets::Instantiate("Crowd"));
  // A small copy right after the large one, where pairs left over from Crowd would show as wrong
  // references.
  const GameObject& secondGrunt = *Assets::Instantiate("Enemies/Grunt");
  ExpectCopyOf(grunt, secondGrunt);
  ExpectCopyOf(crowd, *Assets::Instantiate("Crowd"));

  const GameObject& outer = *Assets::Instantiate("Nested");
  ExpectCopyOf(nested, outer);
  // ExpectCopyOf compares the contents of renderers and Affinity components only, so Nest's two
  // references need checks of their own.
  const auto& nest = *outer.Transform().Find("Holder")->GameObject().GetComponent<Nest>();
  EXPECT_EQ(nest.Home.Get(), outer.Transform().Find("Holder"));
  ASSERT_NE(nest.Inner.Get(), nullptr);
  ExpectCopyOf(grunt, *nest.Inner);
  const auto& after = *outer.Transform().Find("After")->GameObject().GetComponent<Affinity>();
  EXPECT_EQ(after.Part.Get(), outer.Transform().Find("Holder"));
  // One more plain copy, to show that the nested one left nothing behind in the shared scratch.
  ExpectCopyOf(grunt, *Assets::Instantiate("Enemies/Grunt"));
}

// A map cleared for another copy answers every question as a fresh map
// filled with the same pairs.
TEST(CopyMapTest, AClearedMapAnswersAsAFreshOne) {
  Platform platform;
  std::vector<GameObject*> originals;
  std::vector<GameObject*> copies;
  std::vector<Probe*> parts;
  std::vector<Probe*> partCopies;
  for (int i = 0; i < 120; ++i) {
    originals.push_back(&GameObject::Create("Original"));
    copies.push_back(&GameObject::Create("Copy"));
    parts.push_back(&originals.back()->AddComponent<Probe>("part"));
    partCopies.push_back(&copies.back()->AddComponent<Probe>("copy"));
  }
  // Not added to either map, so it stands for a reference that leaves the tree.
  Probe& outside = GameObject::Create("Outside").AddComponent<Probe>("outside");
  // Adds the first count objects but leaves out the components of the last ten: with 60, objects 0
  // to 59 are mapped and components 0 to 49. This is the state a map is in part way through a
  // copy.
  const auto fill = [&](CopyMap& map, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      map.Add(*originals[i], *copies[i]);
      // The last ten objects' components are not yet made.
      if (i + 10 < count) map.Add(*parts[i], *partCopies[i]);
    }
  };
  CopyMap fresh;
  fill(fresh, 60);
  CopyMap reused;
  fill(reused, 120);
  // The 120 pairs must be forgotten here. If pair 90 survived, the reused map would answer with
  // its copy where the fresh one answers with the original.
  reused.Clear();
  fill(reused, 60);
  // Runs over all 120, so it asks about mapped objects, objects whose component is still to come,
  // and objects that only the first filling knew.
  for (std::size_t i = 0; i < originals.size(); ++i) {
    EXPECT_EQ(reused.Map(originals[i]), fresh.Map(originals[i])) << i;
    // Transforms are not added by fill, so the map has to answer for them through their objects.
    EXPECT_EQ(reused.Map(&originals[i]->Transform()), fresh.Map(&originals[i]->Transform())) << i;
    EXPECT_EQ(reused.Map(parts[i]), fresh.Map(parts[i])) << i;
  }
  EXPECT_EQ(fresh.Map(originals[3]), copies[3]);
  EXPECT_EQ(fresh.Map(parts[3]), partCopies[3]);
  // Null keeps a hook from taking the original for the copy. With 60 pairs, component 55 was left
  // out (55 + 10 is not below 60) while its object was added.
  EXPECT_EQ(fresh.Map(parts[55]), nullptr) << "its object is copied, it is not yet";
  EXPECT_EQ(fresh.Map(originals[90]), originals[90]) << "outside the tree: itself";
  EXPECT_EQ(fresh.Map(parts[90]), parts[90]);
  EXPECT_EQ(reused.Map(&outside), &outside);
  // The cast gives the null a pointer type, which a bare nullptr lacks.
  EXPECT_EQ(reused.Map(static_cast<const GameObject*>(nullptr)), nullptr);
}
