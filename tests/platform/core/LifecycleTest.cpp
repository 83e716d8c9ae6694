#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/Objects.h"
#include "platform/core/Ref.h"
#include "platform/core/Time.h"
#include "tests/platform/core/LogCapture.h"
#include "tests/platform/core/Probe.h"

namespace platform {
namespace {

using Hooks = std::vector<std::string>;

class LifecycleTest : public testing::Test {
 protected:
  LifecycleTest() { Probe::TakeJournal(); }
  ~LifecycleTest() override { Probe::TakeJournal(); }
  Platform _platform;
};

TEST_F(LifecycleTest, HooksRunInOrderAcrossFramesThatCreateDisableAndDestroyFromInsideHooks) {
  _platform.Start();
  Probe& a = Spawn("A");
  Probe& b = Spawn("B");
  Probe& c = Spawn("C");
  Spawn("F", &b.Transform());  // goes with B
  Probe& g = Spawn("G");
  const Ref<Probe> bHandle = b;
  const Ref<GameObject> bObject = b.GameObject();
  const Ref<Probe> gHandle = g;
  Probe* d = nullptr;

  a.Scripts["frame"] = [&] {
    if (Time::FrameCount() != 1) return;
    d = &Spawn("D");
    c.SetEnabled(false);
    Destroy(b.GameObject());
    d->Scripts["frame"] = [&] { c.SetEnabled(true); };
  };
  b.Scripts["destroy"] = [&] { Destroy(g.GameObject()); };

  struct Row {
    const char* Step;
    Hooks Expected;
  };
  const Row rows[] = {
      {"made before the first frame",
       {"A.create", "A.enable", "B.create", "B.enable", "C.create", "C.enable", "F.create",
        "F.enable", "G.create", "G.enable"}},
      // B (and its child F) is marked in A's frame hook: it runs no hook for
      // the rest of the frame and goes at its end, its whole tree disabled
      // before any of it is destroyed; G, destroyed from B's destroy hook,
      // goes right after. D runs nothing but its creation until frame 2.
      {"frame 1",
       {"A.first",   "B.first",   "C.first",   "F.first",   "G.first",   "A.frame",  "D.create",
        "D.enable",  "C.disable", "G.frame",   "A.after",   "G.after",   "A.gui",    "G.gui",
        "B.disable", "F.disable", "B.destroy", "F.destroy", "G.disable", "G.destroy"}},
      // C comes back inside D's frame hook, after its own place in the frame
      // pass, so its next hook is the after-frame one.
      {"frame 2",
       {"D.first", "A.frame", "D.frame", "C.enable", "A.after", "C.after", "D.after", "A.gui",
        "C.gui", "D.gui"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Step);
    if (std::string(row.Step) != "made before the first frame") _platform.Step(0.016f);
    EXPECT_EQ(Probe::TakeJournal(), row.Expected);
  }
  EXPECT_FALSE(bHandle);
  EXPECT_FALSE(bObject);
  EXPECT_FALSE(gHandle);
  EXPECT_EQ(bHandle.Get(), nullptr);
  EXPECT_THROW(bHandle->SetEnabled(true), DestroyedObjectError);
}

// Passes pass over components that are not live without reading them: a
// component switched off, on, or both within a frame, by its object, its
// parent, a move under an inactive object, its own switch or destruction,
// hears exactly the hooks it would if every one were asked each pass.
TEST_F(LifecycleTest, PassesFollowComponentsSwitchedOffAndOnMidFrameInTheirOrder) {
  // P holds C; Q waits under the inactive Shelf, never yet made; all are
  // made in the order A, P, C, D, Q.
  struct Parts {
    Probe& P;
    Probe& C;
    GameObject& Shelf;
  };
  using Script = std::function<void(const Parts&)>;
  struct Case {
    const char* Name;
    // Run from A's frame hook in the first frame, and from D's in the second.
    Script First, Second;
    Hooks FirstFrame, SecondFrame;
  };
  const Hooks tail = {"A.after", "P.after", "C.after", "D.after",
                      "A.gui",   "P.gui",   "C.gui",   "D.gui"};
  const auto then = [&](Hooks head) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  const Hooks all = then({"A.frame", "P.frame", "C.frame", "D.frame"});
  const Hooks neither = {"A.frame", "D.frame", "A.after", "D.after", "A.gui", "D.gui"};
  const Hooks childBack = then({"A.frame", "P.frame", "D.frame", "C.enable"});
  const Hooks withoutChild = {"A.frame", "C.disable", "P.frame", "D.frame", "A.after",
                              "P.after", "D.after",   "A.gui",   "P.gui",   "D.gui"};
  const Script nothing = [](const Parts&) {};
  const Case cases[] = {
      {"parent off, then on from a later hook",
       [](const Parts& o) { o.P.GameObject().SetActive(false); },
       [](const Parts& o) { o.P.GameObject().SetActive(true); },
       {"A.frame", "P.disable", "C.disable", "D.frame", "A.after", "D.after", "A.gui", "D.gui"},
       then({"A.frame", "D.frame", "P.enable", "C.enable"})},
      {"child off, then on from a later hook",
       [](const Parts& o) { o.C.GameObject().SetActive(false); },
       [](const Parts& o) { o.C.GameObject().SetActive(true); }, withoutChild, childBack},
      {"moved under an inactive object and back",
       [](const Parts& o) { o.C.Transform().SetParent(&o.Shelf.Transform()); },
       [](const Parts& o) { o.C.Transform().SetParent(&o.P.Transform()); }, withoutChild,
       childBack},
      {"own switch off, then on",
       [](const Parts& o) { o.P.SetEnabled(false); },
       [](const Parts& o) { o.P.SetEnabled(true); },
       {"A.frame", "P.disable", "C.frame", "D.frame", "A.after", "C.after", "D.after", "A.gui",
        "C.gui", "D.gui"},
       then({"A.frame", "C.frame", "D.frame", "P.enable"})},
      {"off and on again in one hook",
       [](const Parts& o) {
         o.P.GameObject().SetActive(false);
         o.P.GameObject().SetActive(true);
       },
       nothing,
       then({"A.frame", "P.disable", "C.disable", "P.enable", "C.enable", "P.frame", "C.frame",
             "D.frame"}),
       all},
      {"destroyed during a pass",
       [](const Parts& o) { Destroy(o.P.GameObject()); },
       nothing,
       {"A.frame", "D.frame", "A.after", "D.after", "A.gui", "D.gui", "P.disable", "C.disable",
        "P.destroy", "C.destroy"},
       neither},
      {"made inactive, first switched on in a pass",
       [](const Parts& o) { o.Shelf.SetActive(true); },
       nothing,
       then({"A.frame", "Q.create", "Q.enable", "P.frame", "C.frame", "D.frame"}),
       {"Q.first", "A.frame", "P.frame", "C.frame", "D.frame", "Q.frame", "A.after", "P.after",
        "C.after", "D.after", "Q.after", "A.gui", "P.gui", "C.gui", "D.gui", "Q.gui"}},
  };
  _platform.Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Probe& a = Spawn("A");
    Probe& p = Spawn("P");
    Probe& child = Spawn("C", &p.Transform());
    Probe& d = Spawn("D");
    GameObject& shelf = GameObject::Create("Shelf");
    shelf.SetActive(false);
    Spawn("Q", &shelf.Transform());
    const Ref<GameObject> parent = p.GameObject();
    const Parts objects{p, child, shelf};
    _platform.Step(0.016f);
    Probe::TakeJournal();
    int frame = 1;
    a.Scripts["frame"] = [&] {
      if (frame == 1) c.First(objects);
    };
    d.Scripts["frame"] = [&] {
      if (frame == 2) c.Second(objects);
    };
    _platform.Step(0.016f);
    EXPECT_EQ(Probe::TakeJournal(), c.FirstFrame);
    frame = 2;
    _platform.Step(0.016f);
    EXPECT_EQ(Probe::TakeJournal(), c.SecondFrame);
    for (GameObject* object : {&a.GameObject(), &d.GameObject(), &shelf}) Destroy(*object);
    if (parent) Destroy(*parent.Get());
    _platform.Step(0.016f);
    Probe::TakeJournal();
  }
}

// A pass steps over switched-off components dozens at a time: one switched
// on by an earlier hook of the same pass still runs there, and one switched
// off there does not, however many switched-off ones lie between (runs of
// them ending just before, on and past each multiple of 64 in the order).
TEST_F(LifecycleTest, PassesMeetComponentsSwitchedOnAcrossLongRunsOfSwitchedOffOnes) {
  _platform.Start();
  for (const int between : {0, 61, 62, 63, 64, 65, 127, 128, 200}) {
    SCOPED_TRACE(between);
    std::vector<GameObject*> made;
    const auto filler = [&] {
      Probe& off = Spawn("off");
      off.SetEnabled(false);
      made.push_back(&off.GameObject());
    };
    Probe& a = Spawn("A");
    made.push_back(&a.GameObject());
    for (int i = 0; i < between; ++i) filler();
    Probe& b = Spawn("B");
    made.push_back(&b.GameObject());
    for (int i = 0; i < between; ++i) filler();
    Probe& c = Spawn("C");
    made.push_back(&c.GameObject());
    _platform.Step(0.016f);
    b.SetEnabled(false);
    bool once = true;
    a.Scripts["frame"] = [&] {
      if (!std::exchange(once, false)) return;
      b.SetEnabled(true);
      c.SetEnabled(false);
    };
    Probe::TakeJournal();
    _platform.Step(0.016f);
    EXPECT_EQ(Probe::TakeJournal(), (Hooks{"A.frame", "B.enable", "C.disable", "B.frame", "A.after",
                                           "B.after", "A.gui", "B.gui"}));
    for (GameObject* object : made) Destroy(*object);
    _platform.Step(0.016f);
    Probe::TakeJournal();
  }
}

TEST_F(LifecycleTest, ADestroyedObjectKeepsItsHandleUntilTheFrameEndsButHearsNoHook) {
  _platform.Start();
  Probe& first = Spawn("First");
  Probe& second = Spawn("Second");
  const Ref<Probe> handle = second;
  _platform.Step(0.016f);
  Probe::TakeJournal();

  first.Scripts["frame"] = [&] {
    Destroy(second);
    EXPECT_TRUE(handle);
    EXPECT_TRUE(handle->Destroying());
  };
  _platform.Step(0.016f);
  EXPECT_EQ(Probe::TakeJournal(),
            (Hooks{"First.frame", "First.after", "First.gui", "Second.disable", "Second.destroy"}));
  EXPECT_FALSE(handle);
  // The object stays; only the component went.
  EXPECT_EQ(first.GameObject().Components().size(), 1u);
}

TEST_F(LifecycleTest, AnObjectHungOnADyingTreeByItsHooksGoesWithItAndHearsItsHooks) {
  _platform.Start();
  Probe& dying = Spawn("Dying");
  Probe& late = Spawn("Late");
  dying.Scripts["destroy"] = [&] { late.Transform().SetParent(&dying.Transform()); };
  const Ref<Probe> lateHandle = late;
  Probe::TakeJournal();
  Destroy(dying.GameObject());
  _platform.Step(0.016);
  const Hooks journal = Probe::TakeJournal();
  EXPECT_EQ(Hooks(journal.end() - 4, journal.end()),
            (Hooks{"Dying.disable", "Dying.destroy", "Late.disable", "Late.destroy"}));
  EXPECT_FALSE(lateHandle);
}

// Walks started from the hooks of a dying tree (switching another tree off
// and on, destroying a third) nest inside the walk of the first; doing it
// twice shows lists kept from the first round leave nothing behind.
TEST_F(LifecycleTest, TreeWalksStartedFromADyingTreesHooksNestWithoutMixingTheTrees) {
  _platform.Start();
  for (const std::string round : {"1", "2"}) {
    Probe& dying = Spawn("Dying" + round);
    Spawn("Limb" + round, &dying.Transform());
    Probe& toggled = Spawn("Toggled" + round);
    Probe& toggledChild = Spawn("ToggledChild" + round, &toggled.Transform());
    Probe& doomed = Spawn("Doomed" + round);
    Spawn("DoomedChild" + round, &doomed.Transform());
    dying.Scripts["disable"] = [&] {
      toggled.GameObject().SetActive(false);
      toggled.GameObject().SetActive(true);
    };
    dying.Scripts["destroy"] = [&] { Destroy(doomed.GameObject()); };
    const Ref<Probe> toggledHandle = toggled;
    const Ref<Probe> childHandle = toggledChild;
    const Ref<Probe> doomedHandle = doomed;
    _platform.Step(0.016);
    Probe::TakeJournal();
    Destroy(dying.GameObject());
    _platform.Step(0.016);
    Hooks journal = Probe::TakeJournal();
    std::erase_if(journal, [](const std::string& entry) {
      return entry.ends_with(".frame") || entry.ends_with(".after") || entry.ends_with(".gui");
    });
    const std::string r = round;
    EXPECT_EQ(journal, (Hooks{"Dying" + r + ".disable", "Toggled" + r + ".disable",
                              "ToggledChild" + r + ".disable", "Toggled" + r + ".enable",
                              "ToggledChild" + r + ".enable", "Limb" + r + ".disable",
                              "Dying" + r + ".destroy", "Limb" + r + ".destroy",
                              "Doomed" + r + ".disable", "DoomedChild" + r + ".disable",
                              "Doomed" + r + ".destroy", "DoomedChild" + r + ".destroy"}));
    EXPECT_FALSE(doomedHandle);
    ASSERT_TRUE(toggledHandle);
    ASSERT_TRUE(childHandle);
    EXPECT_TRUE(toggledChild.GameObject().ActiveInHierarchy());
    EXPECT_EQ(&toggledChild.Transform().Parent()->GameObject(), &toggled.GameObject());
    Destroy(toggled.GameObject());
    _platform.Step(0.016);
  }
}

TEST_F(LifecycleTest, ActivationDrivesCreateEnableAndDisableDownTheTree) {
  _platform.Start();
  GameObject& parent = GameObject::Create("Parent");
  parent.SetActive(false);
  Spawn("Child", &parent.Transform());
  Probe& sleeper = parent.AddComponent<Probe>("Sleeper");
  sleeper.SetEnabled(false);
  EXPECT_EQ(Probe::TakeJournal(), Hooks{}) << "nothing is created on an inactive object";

  parent.SetActive(true);
  EXPECT_EQ(Probe::TakeJournal(), (Hooks{"Sleeper.create", "Child.create", "Child.enable"}));
  parent.SetActive(false);
  EXPECT_EQ(Probe::TakeJournal(), (Hooks{"Child.disable"}));
  sleeper.SetEnabled(true);
  EXPECT_EQ(Probe::TakeJournal(), Hooks{}) << "enabled, but its object is inactive";
  parent.SetActive(true);
  _platform.Step(0.016f);
  // Activation walks the tree parent first; passes go by creation.
  EXPECT_EQ(Probe::TakeJournal(),
            (Hooks{"Sleeper.enable", "Child.enable", "Child.first", "Sleeper.first", "Child.frame",
                   "Sleeper.frame", "Child.after", "Sleeper.after", "Child.gui", "Sleeper.gui"}));
}

TEST_F(LifecycleTest, AComponentThatDisablesItselfOnCreationIsNeverEnabledButIsStillDestroyed) {
  GameObject& holder = GameObject::Create("Holder");
  holder.SetActive(false);  // so the script is in place before the hooks run
  auto& probe = holder.AddComponent<Probe>("Quiet");
  probe.Scripts["create"] = [&] { probe.SetEnabled(false); };
  holder.SetActive(true);
  EXPECT_EQ(Probe::TakeJournal(), (Hooks{"Quiet.create"}));
  Destroy(holder);
  EXPECT_EQ(Probe::TakeJournal(), (Hooks{"Quiet.destroy"}));
}

TEST_F(LifecycleTest, OutsidePlayDestructionIsImmediateExceptInsideAHook) {
  Probe& plain = Spawn("Plain");
  const Ref<Probe> plainHandle = plain;
  Destroy(plain.GameObject());
  EXPECT_FALSE(plainHandle);

  GameObject& holder = GameObject::Create("Self");
  holder.SetActive(false);
  const Ref<GameObject> holderHandle = holder;
  auto& probe = holder.AddComponent<Probe>("Self");
  // Destroyed from its own enable hook: it goes once SetActive returns, after
  // that hook has finished.
  probe.Scripts["enable"] = [&] {
    Destroy(holder);
    EXPECT_TRUE(holderHandle);
  };
  Probe::TakeJournal();
  holder.SetActive(true);
  EXPECT_FALSE(holderHandle);
  EXPECT_EQ(Probe::TakeJournal(),
            (Hooks{"Self.create", "Self.enable", "Self.disable", "Self.destroy"}));
}

TEST_F(LifecycleTest, AComponentAddedInAFirstFrameHookGetsItsFirstFrameInTheSameFrame) {
  _platform.Start();
  Probe& maker = Spawn("Maker");
  maker.Scripts["first"] = [&] { maker.GameObject().AddComponent<Probe>("Made"); };
  Probe::TakeJournal();
  _platform.Step(0.016f);
  EXPECT_EQ(Probe::TakeJournal(),
            (Hooks{"Maker.first", "Made.create", "Made.enable", "Made.first", "Maker.frame",
                   "Made.frame", "Maker.after", "Made.after", "Maker.gui", "Made.gui"}));
}

// A renewed tree runs its hooks after every other, as though made last,
// once each a frame whether it was renewed before its slots were merged or
// after, and only its own first frame once; its old places are compacted
// away, so it is found and destroyed as any other.
TEST_F(LifecycleTest, ARenewedTreeRunsItsHooksAfterEveryOtherOnceAFrame) {
  _platform.Start();
  Probe& a = Spawn("A");
  Probe& b = Spawn("B");
  Spawn("B2", &b.Transform());
  Spawn("C");
  const auto frames = [] {
    Hooks kept;
    for (const std::string& hook : Probe::TakeJournal())
      if (hook.ends_with(".first") || hook.ends_with(".frame")) kept.push_back(hook);
    return kept;
  };
  Lifecycle::Renew(b.GameObject());  // still waiting to be merged
  Probe::TakeJournal();
  _platform.Step(0.016f);
  EXPECT_EQ(frames(), (Hooks{"A.first", "C.first", "B.first", "B2.first", "A.frame", "C.frame",
                             "B.frame", "B2.frame"}));
  Lifecycle::Renew(a.GameObject());  // merged and started
  _platform.Step(0.016f);
  EXPECT_EQ(frames(), (Hooks{"C.frame", "B.frame", "B2.frame", "A.frame"}));
  EXPECT_EQ(Lifecycle::ObjectCount(), 4u);
  Hooks found;
  for (const Lifecycle::Member& member : Objects::Detail::Candidates<Probe>())
    found.push_back(static_cast<const Probe*>(member.Holder)->Tag);
  EXPECT_EQ(found, (Hooks{"C", "B", "B2", "A"})) << "found in creation order";
  Destroy(b.GameObject());
  _platform.Step(0.016f);
  EXPECT_EQ(frames(), (Hooks{"C.frame", "A.frame"}));
  EXPECT_EQ(Lifecycle::ObjectCount(), 2u);
}

// Renewed from inside a frame hook, as a pool hands out a view it kept, a
// started tree runs as a copy made at that moment does: no after-frame or
// gui hook in that frame, no second first frame, then every hook after the
// copies made before it.
TEST_F(LifecycleTest, ATreeRenewedInAFrameHookWaitsForTheNextFrameAsAFreshCopyDoes) {
  _platform.Start();
  Probe& a = Spawn("A");
  Probe& c = Spawn("C");
  _platform.Step(0.016f);
  c.Scripts["frame"] = [&] {
    if (Time::FrameCount() != 2) return;
    Lifecycle::Renew(a.GameObject());
    Spawn("D");
  };
  Probe::TakeJournal();
  _platform.Step(0.016f);
  EXPECT_EQ(Probe::TakeJournal(),
            (Hooks{"A.frame", "C.frame", "D.create", "D.enable", "C.after", "C.gui"}));
  _platform.Step(0.016f);
  EXPECT_EQ(Probe::TakeJournal(), (Hooks{"D.first", "C.frame", "A.frame", "D.frame", "C.after",
                                         "A.after", "D.after", "C.gui", "A.gui", "D.gui"}));
}

// Components that define only some of the every-frame hooks, one of them
// through a base that defines another: each pass runs exactly the hooks a
// type has, in the pass order, frame after frame and after a switch off and on.
class Noting : public Component {
 public:
  explicit Noting(std::string tag) : Tag(std::move(tag)) {}
  std::string Tag;

 protected:
  void Note(const char* hook) const { Probe::Journal().push_back(Tag + "." + hook); }
};

class GuiOnly : public Noting {
 public:
  using Noting::Noting;

 protected:
  void OnGui() override { Note("gui"); }
};

class FrameAndGui : public GuiOnly {
 public:
  using GuiOnly::GuiOnly;

 protected:
  void OnFrame() override { Note("frame"); }
};

class AfterOnly : public Noting {
 public:
  using Noting::Noting;

 protected:
  void OnAfterFrame() override { Note("after"); }
};

class Silent : public Component {
 public:
  explicit Silent(const std::string& /*tag*/) {}
};

TEST_F(LifecycleTest, PassesRunOnlyTheEveryFrameHooksEachTypeDefinesInTheirOrder) {
  _platform.Start();
  Spawn<Silent>("S");
  GuiOnly& g = Spawn<GuiOnly>("G");
  Spawn<AfterOnly>("A");
  Probe& p = Spawn("P");
  Spawn<FrameAndGui>("F");
  Probe::TakeJournal();
  const Hooks steady = {"P.frame", "F.frame", "A.after", "P.after", "G.gui", "P.gui", "F.gui"};
  _platform.Step(0.016f);
  Hooks first = {"P.first"};
  first.insert(first.end(), steady.begin(), steady.end());
  EXPECT_EQ(Probe::TakeJournal(), first);
  for (int frame = 0; frame < 2; ++frame) {
    _platform.Step(0.016f);
    EXPECT_EQ(Probe::TakeJournal(), steady);
  }
  g.SetEnabled(false);
  p.SetEnabled(false);
  Probe::TakeJournal();
  _platform.Step(0.016f);
  EXPECT_EQ(Probe::TakeJournal(), (Hooks{"F.frame", "A.after", "F.gui"}));
  g.SetEnabled(true);
  p.SetEnabled(true);
  // Made after the others' first frames ran: its own still comes first.
  Spawn("L");
  Probe::TakeJournal();
  _platform.Step(0.016f);
  EXPECT_EQ(Probe::TakeJournal(),
            (Hooks{"L.first", "P.frame", "F.frame", "L.frame", "A.after", "P.after", "L.after",
                   "G.gui", "P.gui", "F.gui", "L.gui"}));
}

TEST_F(LifecycleTest, AHookThatThrowsIsLoggedAndTheFrameGoesOn) {
  LogCapture log;
  _platform.Start();
  Probe& faulty = Spawn("Faulty");
  Spawn("Next");
  faulty.Scripts["frame"] = [] { throw std::runtime_error("boom"); };
  Probe::TakeJournal();
  _platform.Step(0.016f);
  EXPECT_EQ(log.Lines(LogLevel::Error),
            (std::vector<std::string>{"[Core] OnFrame of 'Faulty' threw: boom"}));
  ASSERT_EQ(log.Entries.size(), 1u);
  EXPECT_EQ(log.Entries[0].Context, "Faulty");
  EXPECT_EQ(log.Entries[0].Area, "Core");
  EXPECT_EQ(log.Entries[0].Message, "OnFrame of 'Faulty' threw: boom");
  const Hooks journal = Probe::TakeJournal();
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "Next.frame"), 1);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "Faulty.after"), 1);
}

TEST_F(LifecycleTest, FindingComponentsSkipsInactiveAndDestroyedObjects) {
  _platform.Start();
  Probe& one = Spawn("One");
  GameObject& hidden = GameObject::Create("Hidden");
  hidden.SetActive(false);
  Probe& two = hidden.AddComponent<Probe>("Two");
  Probe& three = Spawn("Three", &one.Transform());
  Probe& four = Spawn("Four");
  Destroy(four.GameObject());

  EXPECT_EQ(Objects::FindAll<Probe>(), (std::vector<Probe*>{&one, &three}));
  EXPECT_EQ(Objects::FindAll<Probe>(true), (std::vector<Probe*>{&one, &two, &three}));
  EXPECT_EQ(Objects::FindFirst<Probe>(), &one);

  EXPECT_EQ(one.GameObject().GetComponentInChildren<Probe>(), &one);
  one.SetEnabled(false);  // a disabled component is still found
  EXPECT_EQ(one.GetComponent<Probe>(), &one);
  three.GameObject().SetActive(false);
  GameObject& bare = GameObject::Create("Bare");
  three.Transform().SetParent(&bare.Transform());
  EXPECT_EQ(bare.GetComponentInChildren<Probe>(), nullptr);
  EXPECT_EQ(bare.GetComponentInChildren<Probe>(true), &three);
}

// A second kind, so a find of the base and of the derived class each keep
// their own set.
class Marked final : public Probe {
 public:
  using Probe::Probe;
};

TEST_F(LifecycleTest, FindsFollowComponentsAndTheHierarchyAsTheyChange) {
  _platform.Start();
  GameObject& older = GameObject::Create("Older");
  Probe& late = Spawn<Marked>("Late");
  // Joining an older object puts a component before a newer object's.
  Probe& first = older.AddComponent<Probe>("First");
  Probe& second = older.AddComponent<Marked>("Second");
  EXPECT_EQ(Objects::FindAll<Probe>(), (std::vector<Probe*>{&first, &second, &late}));
  EXPECT_EQ(Objects::FindAll<Marked>(),
            (std::vector<Marked*>{dynamic_cast<Marked*>(&second), dynamic_cast<Marked*>(&late)}));

  // A held find keeps what it found while the loop goes on.
  const auto held = Objects::FindAll<Probe>();
  Probe& third = Spawn("Third");
  EXPECT_EQ(held, (std::vector<Probe*>{&first, &second, &late}));
  EXPECT_EQ(Objects::FindAll<Probe>().size(), 4u);

  // Activity in the hierarchy is asked again after every switch and move.
  GameObject& shut = GameObject::Create("Shut");
  shut.SetActive(false);
  Probe& inside = Spawn("Inside", &shut.Transform());
  EXPECT_FALSE(inside.GameObject().ActiveInHierarchy());
  EXPECT_EQ(Objects::FindAll<Probe>().size(), 4u);
  shut.SetActive(true);
  EXPECT_TRUE(inside.GameObject().ActiveInHierarchy());
  EXPECT_EQ(Objects::FindAll<Probe>().back(), &inside);
  GameObject& closed = GameObject::Create("Closed");
  closed.SetActive(false);
  // Two levels down, asked while every level is active, then cut off above.
  Probe& deeper = Spawn("Deeper", &inside.Transform());
  EXPECT_TRUE(deeper.GameObject().ActiveInHierarchy());
  shut.Transform().SetParent(&closed.Transform());
  EXPECT_FALSE(inside.GameObject().ActiveInHierarchy());
  EXPECT_FALSE(deeper.GameObject().ActiveInHierarchy());
  EXPECT_EQ(Objects::FindAll<Probe>().size(), 4u);
  closed.SetActive(true);
  EXPECT_TRUE(deeper.GameObject().ActiveInHierarchy());
  closed.SetActive(false);
  shut.Transform().SetParent(nullptr);
  EXPECT_TRUE(deeper.GameObject().ActiveInHierarchy());
  EXPECT_EQ(Objects::FindAll<Probe>().back(), &deeper);

  // Gone components leave their sets, and so does a whole object's.
  Destroy(second);
  Destroy(third.GameObject());
  EXPECT_EQ(Objects::FindAll<Probe>(true), (std::vector<Probe*>{&first, &late, &inside, &deeper}));
  EXPECT_EQ(Objects::FindAll<Marked>(true), (std::vector<Marked*>{dynamic_cast<Marked*>(&late)}));
}

// Trees destroyed together go from the kind sets at once when their
// destruction ends; meanwhile the hooks of the later ones find only what
// stays, and a component joining a surviving object, or one switched off,
// takes its place among the gone ones' left places.
TEST_F(LifecycleTest, FindsInTheHooksOfTreesDestroyedTogetherSeeOnlyWhatStays) {
  _platform.Start();
  Probe& a = Spawn("A");
  Probe& b = Spawn<Marked>("B");
  Spawn<Marked>("B2", &b.Transform());
  Probe& c = Spawn("C");
  Probe& d = Spawn<Marked>("D");
  Probe& e = Spawn<Marked>("E");
  const auto tags = [](const auto& found) {
    Hooks named;
    for (const Probe* probe : found) named.push_back(probe->Tag);
    return named;
  };
  Hooks seen;
  Probe* joined = nullptr;
  e.Scripts["frame"] = [&] {
    if (Time::FrameCount() != 1) return;
    Destroy(a.GameObject());
    Destroy(b.GameObject());
    Destroy(d.GameObject());
  };
  d.Scripts["destroy"] = [&] {
    seen = tags(Objects::FindAll<Probe>(true));
    joined = &c.GameObject().AddComponent<Marked>("C+");
    e.GameObject().SetActive(false);
  };
  _platform.Step(0.016f);
  EXPECT_EQ(seen, (Hooks{"C", "E"})) << "found from the last tree's hook";
  ASSERT_NE(joined, nullptr);
  EXPECT_EQ(tags(Objects::FindAll<Probe>(true)), (Hooks{"C", "C+", "E"}));
  EXPECT_EQ(tags(Objects::FindAll<Probe>()), (Hooks{"C", "C+"}));
  EXPECT_EQ(tags(Objects::FindAll<Marked>(true)), (Hooks{"C+", "E"}));
  EXPECT_EQ(Objects::Detail::Candidates<Probe>().size(), 3u) << "nothing gone is left behind";
  EXPECT_EQ(Objects::Detail::Candidates<Marked>().size(), 2u);
  EXPECT_EQ(Lifecycle::ObjectCount(), 2u);
}

}  // namespace
}  // namespace platform
