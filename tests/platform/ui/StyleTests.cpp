// The cascade, custom properties, states, sheet faults and transitions.
#include <gmock/gmock.h>

#include <functional>
#include <string>

#include "platform/assets/Assets.h"
#include "platform/core/Errors.h"
#include "tests/platform/ui/UiFixture.h"

namespace velmora::testing {
namespace {

using namespace platform;
using namespace platform::ui;

// Feeds small style sheets to a panel and checks what its elements resolve to. A test parses a
// sheet, builds a few elements, and calls Ui.Update, which resolves styles, lays out and moves
// transitions on by the seconds given. Changes to classes, states or parents are therefore
// followed by another Update before Resolved() or Layout() is read. Custom property maps are
// compared in two ways: by address, to see whether a map was kept or shared, and by content, to
// see whether it is right. Strict mode turns the faults that are otherwise collected as
// diagnostics into exceptions.
TEST_F(UiTest, TheCascadeResolvesEachCaseOfTheTable) {
  struct Case {
    const char* What;
    const char* Sheet;
    // Builds the tree under the root and returns the element to read.
    std::function<Element&(UiTest&)> Build;
    // Runs between the two updates of the loop below, to change a state after the element was
    // first resolved. It is null where the first resolve is the whole case.
    std::function<void(ui::Panel&, Element&)> Before;
    Color Expected;
  };
  auto label = [](UiTest& t, const char* name,
                  std::initializer_list<std::string_view> classes) -> Element& {
    auto& e = t.Root().Make<Label>("text", name);
    for (auto c : classes) e.AddClass(c);
    return e;
  };
  const Case cases[] = {
      {"a class over a type, though the type comes later",
       ".warm { background-color: #00ff00; } Label { background-color: #ff0000; }",
       [&](UiTest& t) -> Element& { return label(t, "", {"warm"}); }, nullptr, Hex(0x00ff00)},
      {"a name over a class and a type",
       "#title { background-color: #0000ff; } .warm { background-color: #00ff00; }"
       " Label { background-color: #ff0000; }",
       [&](UiTest& t) -> Element& { return label(t, "title", {"warm"}); }, nullptr, Hex(0x0000ff)},
      {"a later rule of equal specificity",
       ".a { background-color: #111111; } .b { background-color: #222222; }",
       [&](UiTest& t) -> Element& {
         // The classes are added as b then a, the reverse of the sheet, so the result shows that
         // the order of the rules counts and not the order of the classes.
         return label(t, "", {"b", "a"});
       },
       nullptr, Hex(0x222222)},
      {"an inline style over every rule",
       "#title.warm { background-color: #ff0000; } Label#title { background-color: #0000ff; }",
       [&](UiTest& t) -> Element& {
         // Both rules match, and a name with a class would beat a name with a type, giving red.
         // The inline green must win over either.
         auto& e = label(t, "title", {"warm"});
         e.SetStyle("background-color", "#00ff00");
         return e;
       },
       nullptr, Hex(0x00ff00)},
      {"a descendant selector reaches a grandchild, a child selector does not",
       ".outer .leaf { background-color: #ff0000; } .outer > .leaf { background-color: #0000ff; }",
       [](UiTest& t) -> Element& {
         // The leaf's parent is mid, so the rule with > does not match and only the descendant
         // rule gives its red.
         auto& mid = t.Box(t.Box(t.Root(), "outer", {"outer"}), "mid");
         return t.Box(mid, "leaf", {"leaf"});
       },
       nullptr, Hex(0xff0000)},
      {"a child selector matches a direct child",
       ".outer .leaf { background-color: #ff0000; } .outer > .leaf { background-color: #0000ff; }",
       [](UiTest& t) -> Element& {
         // Here both rules match with two classes each, so the later one, with the child selector,
         // wins.
         return t.Box(t.Box(t.Root(), "outer", {"outer"}), "leaf", {"leaf"});
       },
       nullptr, Hex(0x0000ff)},
      {":hover does not apply unhovered",
       ".button { width: 100px; height: 40px; background-color: #222222; }"
       " .button:hover { background-color: #ffffff; }",
       [](UiTest& t) -> Element& { return t.Box(t.Root(), "b", {"button"}); }, nullptr,
       Hex(0x222222)},
      {":hover applies while hovered",
       ".button { width: 100px; height: 40px; background-color: #222222; }"
       " .button:hover { background-color: #ffffff; }",
       [](UiTest& t) -> Element& { return t.Box(t.Root(), "b", {"button"}); },
       [](ui::Panel& p, Element&) {
         // The middle of the 100 by 40 button, which has its rectangle from the loop's first
         // Update.
         p.PointerMove({50.0f, 20.0f});
       },
       Hex(0xffffff)},
      {":hover ends when the pointer leaves",
       ".button { width: 100px; height: 40px; background-color: #222222; }"
       " .button:hover { background-color: #ffffff; }",
       [](UiTest& t) -> Element& { return t.Box(t.Root(), "b", {"button"}); },
       [](ui::Panel& p, Element&) {
         p.PointerMove({50.0f, 20.0f});
         // Lets the hovered style resolve before the pointer leaves. Without this update the case
         // would never have shown the hover colour and could not tell whether it ends.
         p.Update(0.0f);
         p.PointerMove({500.0f, 500.0f});
       },
       Hex(0x222222)},
      {"var() without the property takes its fallback",
       ".bar { background-color: var(--bar-empty, #222); }",
       [](UiTest& t) -> Element& { return t.Box(t.Box(t.Root(), "host"), "bar", {"bar"}); },
       nullptr, Hex(0x222222)},
      {"var() with the property set on an ancestor takes it",
       ".bar { background-color: var(--bar-empty, #222); } .full { --bar-empty: #00ff00; }",
       [](UiTest& t) -> Element& {
         // The property is set on the host and not on the bar, so it has to be inherited before
         // var() can find it.
         return t.Box(t.Box(t.Root(), "host", {"full"}), "bar", {"bar"});
       },
       nullptr, Hex(0x00ff00)},
      {":disabled follows a disabled ancestor",
       ".x { background-color: #111111; } .x:disabled { background-color: #333333; }",
       [](UiTest& t) -> Element& { return t.Box(t.Box(t.Root(), "host"), "x", {"x"}); },
       [](ui::Panel&, Element& e) { e.Parent()->SetEnabled(false); }, Hex(0x333333)},
      {":checked", ".x { background-color: #111111; } .x:checked { background-color: #444444; }",
       [](UiTest& t) -> Element& { return t.Box(t.Root(), "x", {"x"}); },
       [](ui::Panel&, Element& e) { e.SetChecked(true); }, Hex(0x444444)},
      {"classes left after others are removed from many",
       ".x { background-color: #111111; } .c1.c9.c17 { background-color: #555555; }",
       [](UiTest& t) -> Element& {
         Element& e = t.Box(t.Root(), "x", {"x"});
         // Adds c0 to c19 beside x, so the element carries 21 classes.
         for (int i = 0; i < 20; ++i) e.AddClass("c" + std::to_string(i));
         return e;
       },
       [](ui::Panel&, Element& e) {
         // Removes five classes from between the others. c1, c9 and c17 remain, and their rule of
         // three classes must still match and beat .x.
         for (const char* gone : {"c3", "c5", "c12", "c16", "c18"}) e.RemoveClass(gone);
       },
       Hex(0x555555)},
      {"a removed class", ".x { background-color: #111111; } .x.hot { background-color: #666666; }",
       [](UiTest& t) -> Element& {
         return t.Box(t.Root(), "x", {"x", "hot"});
       },
       [](ui::Panel&, Element& e) { e.RemoveClass("hot"); }, Hex(0x111111)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // Each case starts with an empty tree and, after the loop below, without sheets, so no rule or
    // element of an earlier case can decide its colour.
    Root().Clear();
    while (!Ui.StyleSheets().empty()) Ui.RemoveStyleSheet(*Ui.StyleSheets().front());
    Sheet(c.Sheet);
    Element& e = c.Build(*this);
    // Resolves and lays out once before the state changes, so the second update has to notice the
    // change instead of meeting the state for the first time.
    Ui.Update(0.0f);
    if (c.Before) c.Before(Ui, e);
    Ui.Update(0.0f);
    EXPECT_EQ(e.Resolved().BackgroundColor, c.Expected);
  }
}

TEST_F(UiTest, APercentageIsOfTheParentsSize) {
  Sheet(".parent { width: 300px; height: 80px; } .child { width: 50%; height: 25%; }");
  auto& parent = Box(Root(), "parent", {"parent"});
  auto& child = Box(parent, "child", {"child"});
  Ui.Update(0.0f);
  // Half of the parent's 300 is 150, and a quarter of its 80 is 20.
  EXPECT_EQ(child.Layout().Width, 150.0f);
  EXPECT_EQ(child.Layout().Height, 20.0f);
}

TEST_F(UiTest, CustomPropertiesReadByNameWithATypedFallback) {
  Sheet(
      ".shape { --shape-edge: #ffb040; --shape-edge-width: 2px; --shape-cut: var(--cut, 6); }"
      " .wide { --cut: 9px; }");
  auto& shape = Box(Root(), "shape", {"shape"});
  int resolved = 0;
  // Counts how often the element's style is resolved: once for the first Update and once more
  // after the class is added.
  shape.OnStyleResolved([&](Element&) { ++resolved; });
  Ui.Update(0.0f);
  EXPECT_EQ(resolved, 1);
  EXPECT_EQ(shape.CustomColor("--shape-edge", Colors::Clear), Hex(0xffb040));
  EXPECT_EQ(shape.CustomFloat("--shape-edge-width", 0.0f), 2.0f);
  // Nothing sets --cut yet, so var() gives its fallback, a plain 6 without a unit, which reads as
  // a number just as 9px does later.
  EXPECT_EQ(shape.CustomFloat("--shape-cut", 0.0f), 6.0f);
  EXPECT_EQ(shape.CustomFloat("--shape-edge2-width", 7.0f), 7.0f);                   // unset
  EXPECT_EQ(shape.CustomColor("--shape-edge-width", Colors::White), Colors::White);  // not a colour
  // The class sets --cut on the shape itself, and --shape-cut must follow although the rule for
  // .wide stands after the one that uses it.
  shape.AddClass("wide");
  Ui.Update(0.0f);
  EXPECT_EQ(resolved, 2);
  EXPECT_EQ(shape.CustomFloat("--shape-cut", 0.0f), 9.0f);
}

// An element moved under another parent keeps the custom map it built when
// the new parent's inherited map reads the same (a kept frame given to
// another panel), and builds a new one when it does not.
TEST_F(UiTest, AMovedElementRebuildsItsCustomPropertiesOnlyForADifferentInheritedMap) {
  // The twin's map reads the same as the host's but comes from a rule of its
  // own, so it is a map of its own.
  Sheet(
      ".host { --tone: #102030; } .twin { --tone: #102030; } .other { --tone: #405060; }"
      " .shape { --shape-fill: var(--tone); --shape-cut: 3px; }");
  auto& a = Box(Root(), "a", {"host"});
  auto& b = Box(Root(), "b", {"twin"});
  auto& c = Box(Root(), "c", {"other"});
  auto& shape = Box(a, "shape", {"shape"});
  Ui.Update(0.0f);
  // Kept only to compare addresses. The test never reads through this pointer.
  const CustomProperties* built = shape.Resolved().Custom.get();
  ASSERT_NE(built, nullptr);
  // Without two separate maps, keeping the built map after the move would show only that the same
  // map was found, not that equal content is enough.
  ASSERT_NE(a.Resolved().Custom, b.Resolved().Custom);  // equal maps, each its own

  // Remove hands the element over and Add takes it, so it is the same object under its new parent
  // and the reference stays usable.
  b.Add(a.Remove(shape));
  Ui.Update(0.0f);
  EXPECT_EQ(shape.Resolved().Custom.get(), built);
  EXPECT_EQ(shape.CustomColor("--shape-fill", Colors::Clear), Hex(0x102030));

  c.Add(b.Remove(shape));
  Ui.Update(0.0f);
  // The tone differs under this parent, so the value taken through var(--tone) must be worked out
  // again, while the cut, which depends on nothing inherited, stays at 3.
  EXPECT_EQ(shape.CustomColor("--shape-fill", Colors::Clear), Hex(0x405060));
  EXPECT_EQ(shape.CustomFloat("--shape-cut", 0.0f), 3.0f);

  // And what the moves resolved is what a new element there resolves.
  auto& fresh = Box(c, "fresh", {"shape"});
  Ui.Update(0.0f);
  // Compares the contents, so the two elements need not share a map.
  EXPECT_EQ(*shape.Resolved().Custom, *fresh.Resolved().Custom);
}

// States first met late (a status frame's first frost, long after the panel
// was built) and more states than the cascade keeps maps for, so early maps
// are given up and their room built into others: every element reads the
// custom properties a new panel's element in that state reads.
TEST_F(UiTest, CustomMapsBuiltFromKeptRoomReadAsANewPanelsAcrossManyStates) {
  std::string sheet =
      ".hex { --shape-fill: #3a3630; --shape-cut: 4; }"
      " .stacked > .hex { --shape-edge2: rgba(255, 243, 214, 0.85); }";
  constexpr int Kinds = 300;  // past the kept maps
  // Each kind has its own fill and name, so a map mistaken for another kind's would read
  // differently. The decimal number serves as six hex digits: kind 7 gets #100007.
  for (int k = 0; k < Kinds; ++k)
    sheet += " .kind-" + std::to_string(k) + " > .hex { --shape-fill: #" +
             std::to_string(100000 + k) + "; --shape-name: \"a-longer-name-for-kind-" +
             std::to_string(k) + "\"; }";
  Sheet(sheet);
  auto& frame = Box(Root(), "frame");
  // Its own classes never change. Every new state comes from the classes of its parent, which the
  // child selectors look at.
  auto& hex = Box(frame, "hex", {"hex"});
  // Stays in its first state throughout and is checked at the very end, after the other element
  // has passed through every kind.
  auto& other = Box(Box(Root(), "other"), "hex", {"hex"});
  Ui.Update(0.0f);

  // Builds a new panel with the same sheet, whose element has no earlier state to reuse, and takes
  // it as the reference. That panel is gone when the call ends, so only contents are compared.
  auto same = [&](std::initializer_list<std::string_view> classes, const Element& kept) {
    platform::ui::Panel fresh{"Fresh", {.Mode = PanelScale::ConstantPixelSize}};
    fresh.AddStyleSheet(StyleSheet::Parse("test.uss", sheet));
    auto& f = fresh.Root().Make<Element>("frame");
    for (std::string_view c : classes) f.AddClass(c);
    auto& h = f.Make<Element>("hex");
    h.AddClass("hex");
    fresh.Update(0.0f);
    ASSERT_NE(kept.Resolved().Custom, nullptr);
    EXPECT_EQ(*kept.Resolved().Custom, *h.Resolved().Custom);
  };
  // Forward through every kind, stacked every third, then back over the
  // first ones, whose maps were given up on the way.
  std::vector<int> order;
  for (int k = 0; k < Kinds; ++k) order.push_back(k);
  for (int k : {0, 1, 2, 150, 299, 3}) order.push_back(k);
  int shown = -1;
  for (int k : order) {
    // Takes the previous kind off first, so the frame has one kind at a time. The -1 marks the
    // first round, where there is none to remove.
    if (shown >= 0) frame.RemoveClass("kind-" + std::to_string(shown));
    frame.AddClass("kind-" + std::to_string(k));
    // Adds the class for kinds 0, 3, 6 and so on and takes it off for the others. The classes
    // passed to same() below must follow the same condition.
    frame.EnableClass("stacked", k % 3 == 0);
    shown = k;
    Ui.Update(0.0f);
    const std::string kind = "kind-" + std::to_string(k);
    if (k % 3 == 0)
      same({kind, "stacked"}, hex);
    else
      same({kind}, hex);
    // An assert inside the lambda leaves only the lambda, so this check stops the test, at the
    // first kind that differs.
    ASSERT_FALSE(HasFailure()) << kind;
  }
  same({}, other);
}

// Elements whose custom properties come from the same rules over the same
// inherited map share one map, and an element back in a state it had before
// finds that state's map again; each reads what a new element there would.
TEST_F(UiTest, CustomMapsOfTheSameRulesAreSharedAndFoundAgainByAReturningState) {
  Sheet(
      ".host { --tone: #102030; } .shape { --shape-cut: 3px; }"
      " .shape.hot { --shape-fill: var(--tone); --shape-cut: 5px; }");
  auto& host = Box(Root(), "host", {"host"});
  auto& one = Box(host, "one", {"shape"});
  auto& two = Box(host, "two", {"shape"});
  Ui.Update(0.0f);
  ASSERT_NE(one.Resolved().Custom, nullptr);
  // Compares the pointers: both elements must hold the very same map, not two equal ones.
  EXPECT_EQ(one.Resolved().Custom, two.Resolved().Custom);
  const CustomProperties* cool = one.Resolved().Custom.get();

  one.AddClass("hot");
  Ui.Update(0.0f);
  const CustomProperties* hot = one.Resolved().Custom.get();
  EXPECT_NE(hot, cool);
  EXPECT_EQ(one.CustomColor("--shape-fill", Colors::Clear), Hex(0x102030));
  EXPECT_EQ(one.CustomFloat("--shape-cut", 0.0f), 5.0f);
  one.RemoveClass("hot");
  Ui.Update(0.0f);
  // The element two has stayed in this state meanwhile, so its map was still in use and must be
  // found again.
  EXPECT_EQ(one.Resolved().Custom.get(), cool);
  EXPECT_EQ(one.CustomFloat("--shape-cut", 0.0f), 3.0f);
  two.AddClass("hot");
  Ui.Update(0.0f);
  // At this point no element had the hot map: one left that state before two entered it. The map
  // must have been kept all the same.
  EXPECT_EQ(two.Resolved().Custom.get(), hot);

  auto& fresh = Box(host, "fresh", {"shape", "hot"});
  auto& plain = Box(host, "plain", {"shape"});
  Ui.Update(0.0f);
  EXPECT_EQ(*two.Resolved().Custom, *fresh.Resolved().Custom);
  EXPECT_EQ(*one.Resolved().Custom, *plain.Resolved().Custom);
}

constexpr const char* BrokenSheet =
    ".a { background-color: #ff0000; }\n"
    ".b {\n"
    "  color: ;\n"
    "  width: 10px;\n"
    "}\n"
    ".c { colour: red; background-color: #00ff00; }\n"
    ".d > { width: 1px; }\n"
    ".e { opacity: 0.5; }\n";

TEST_F(UiTest, AFaultIsReportedWithSheetLineAndColumnAndTheRestApplies) {
  auto sheet = StyleSheet::Parse("hud.uss", BrokenSheet);
  ASSERT_EQ(sheet->Diagnostics().size(), 3u);
  const StyleDiagnostic& empty = sheet->Diagnostics()[0];
  EXPECT_EQ(empty.Sheet, "hud.uss");
  EXPECT_EQ(empty.Line, 3);
  EXPECT_EQ(empty.Column, 3);
  EXPECT_EQ(empty.Text(), "hud.uss:3:3: missing value for 'color'");
  EXPECT_EQ(sheet->Diagnostics()[1].Text(), "hud.uss:6:6: unknown property 'colour'");
  // Only the start is fixed, which leaves the rest of the message free to change.
  EXPECT_THAT(sheet->Diagnostics()[2].Text(), ::testing::StartsWith("hud.uss:7:1: bad selector"));

  Ui.AddStyleSheet(sheet);
  auto& b = Box(Root(), "b", {"b"});
  auto& c = Box(Root(), "c", {"c"});
  auto& e = Box(Root(), "e", {"e"});
  Ui.Update(0.0f);
  // The width follows the faulty colour within one rule, so a fault drops its declaration and not
  // the rule. The check on e shows the same for a rule that comes after a bad selector.
  EXPECT_EQ(b.Resolved().Width, Length::Px(10.0f));
  EXPECT_EQ(c.Resolved().BackgroundColor, Hex(0x00ff00));
  EXPECT_EQ(e.Resolved().Opacity, 0.5f);
}

TEST_F(UiTest, StrictModeFailsOnAFaultySheet) {
  Host.SetStrict(true);
  // A try block instead of EXPECT_THROW, since the message is checked too. FAIL is reached only if
  // nothing was thrown.
  try {
    StyleSheet::Parse("hud.uss", BrokenSheet);
    FAIL() << "a faulty sheet loaded in strict mode";
  } catch (const FormatError& error) {
    EXPECT_THAT(error.what(), ::testing::HasSubstr("hud.uss:3:3: missing value for 'color'"));
  }
  EXPECT_NO_THROW(StyleSheet::Parse("good.uss", ".a { width: 1px; }"));
  // An inline style is held to the same strictness: an unknown property name throws.
  EXPECT_THROW(Root().SetStyle("widht", "1px"), FormatError);
}

TEST_F(UiTest, ValuesOutsideTheSubsetAreFaults) {
  const char* bad[] = {
      ".a { width: 10em; }",
      ".a { color: #12345; }",
      ".a { display: grid; }",
      ".a { opacity: x; }",
      ".a { flex: 1 2 3 4; }",
      ".a:hover2 { width: 1px; }",
      ".a { transition: wobble 1s; }",
      ".a { color: var(bad); }",
      ".a { width: 1px",
      "a[href] { width: 1px; }",
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    // Asks only for at least one diagnostic, without fixing its wording or position.
    EXPECT_FALSE(StyleSheet::Parse("x.uss", text)->Diagnostics().empty());
  }
}

// Starts each test with an element that has already resolved to opacity 0. That first Update is
// needed, because a transition runs from an earlier value to a new one. The .shown rule stands
// after .fade with equal specificity, so adding the class gives 1 while the transition set by
// .fade still applies.
class TransitionTest : public UiTest {
 public:
  Element* Fader = nullptr;
  void SetUp() override {
    Sheet(
        ".fade { opacity: 0; transition: opacity 0.2s linear; }"
        " .shown { opacity: 1; }");
    Fader = &Box(Root(), "fader", {"fade"});
    Ui.Update(0.0f);
  }
};

TEST_F(TransitionTest, OpacityRunsLinearlyAndEndsExactly) {
  EXPECT_EQ(Fader->Resolved().Opacity, 0.0f);
  Fader->AddClass("shown");
  Ui.Update(0.1f);
  // 0.1 of 0.2 seconds is half the way. The end is compared exactly, and a further update must not
  // carry the value past 1.
  EXPECT_FLOAT_EQ(Fader->Resolved().Opacity, 0.5f);
  Ui.Update(0.1f);
  EXPECT_EQ(Fader->Resolved().Opacity, 1.0f);
  Ui.Update(0.1f);
  EXPECT_EQ(Fader->Resolved().Opacity, 1.0f);
}

TEST_F(TransitionTest, AChangeMidwayStartsFromTheCurrentValue) {
  Fader->AddClass("shown");
  Ui.Update(0.1f);
  ASSERT_FLOAT_EQ(Fader->Resolved().Opacity, 0.5f);
  Fader->RemoveClass("shown");
  Ui.Update(0.1f);
  // The way back starts at 0.5 and takes the full 0.2 seconds, so after 0.1 it is at 0.25.
  // Starting from 1 would give 0.5 here.
  EXPECT_FLOAT_EQ(Fader->Resolved().Opacity, 0.25f);
  Ui.Update(0.1f);
  EXPECT_EQ(Fader->Resolved().Opacity, 0.0f);
}

TEST_F(UiTest, LengthsAndColoursTransitionWithAnEase) {
  Sheet(
      ".bar { width: 100px; height: 10px; background-color: #000000;"
      " transition: width 1s ease-in-out, background-color 1s linear; }"
      " .bar.full { width: 300px; background-color: #ffffff; }");
  auto& bar = Box(Root(), "bar", {"bar"});
  Ui.Update(0.0f);
  bar.AddClass("full");
  Ui.Update(0.5f);
  // ease-in-out is symmetric: half the time, half the way.
  EXPECT_NEAR(bar.Resolved().Width.Value, 200.0f, 0.01f);
  // The layout has to follow the width in motion and not jump to the 300 it is heading for.
  EXPECT_NEAR(bar.Layout().Width, 200.0f, 0.01f);
  EXPECT_NEAR(bar.Resolved().BackgroundColor.r, 0.5f, 1e-5f);
  Ui.Update(0.25f);
  EXPECT_GT(bar.Resolved().Width.Value, 250.0f);  // eased: faster than linear here
  // The steps 0.5, 0.25 and 0.25 add up to exactly 1 in floating point, so the transition is over
  // and exact comparison is possible.
  Ui.Update(0.25f);
  EXPECT_EQ(bar.Layout().Width, 300.0f);
  EXPECT_EQ(bar.Resolved().BackgroundColor, Colors::White);
}

TEST_F(UiTest, ATransitionOfAnInheritedValueReachesTheChildren) {
  Sheet(".card { color: #000000; transition: color 1s linear; } .card.lit { color: #ffffff; }");
  auto& card = Box(Root(), "card", {"card"});
  // The label has no rule or transition of its own. It must be resolved again as the inherited
  // colour moves.
  auto& text = card.Make<Label>("hp");
  Ui.Update(0.0f);
  card.AddClass("lit");
  Ui.Update(0.5f);
  EXPECT_NEAR(text.Resolved().TextColor.r, 0.5f, 1e-5f);
  Ui.Update(0.5f);
  EXPECT_EQ(text.Resolved().TextColor, Colors::White);
}

TEST(Eases, NamedCurvesMeetTheirEnds) {
  for (Ease e : {Ease::Linear, Ease::Ease, Ease::EaseIn, Ease::EaseOut, Ease::EaseInOut}) {
    // Exact equality at both ends, so that a transition starts and finishes on its given values.
    EXPECT_EQ(Eased(e, 0.0f), 0.0f);
    EXPECT_EQ(Eased(e, 1.0f), 1.0f);
  }
  EXPECT_LT(Eased(Ease::EaseIn, 0.25f), 0.25f);
  EXPECT_GT(Eased(Ease::EaseOut, 0.25f), 0.25f);
  EXPECT_NEAR(Eased(Ease::Ease, 0.5f), 0.8024f, 1e-3f);
}

TEST_F(UiTest, SheetsComeFromTheAssetRegistryParsedOnce) {
  // The registry is shared by the whole program, so it is emptied here and again at the end.
  platform::Assets::Reset();
  platform::Assets::RegisterStyleSheet("Styles/Test", ".x { width: 42px; }");
  const auto first = StyleSheet::Load("Styles/Test");
  ASSERT_NE(first, nullptr);
  // The same pointer, so the second load did not parse the text again.
  EXPECT_EQ(StyleSheet::Load("Styles/Test"), first);
  EXPECT_EQ(first->Name(), "Styles/Test");
  ASSERT_TRUE(Ui.AddStyleSheet("Styles/Test"));
  auto& x = Box(Root(), "x", {"x"});
  Ui.Update(0.0f);
  EXPECT_EQ(x.Layout().Width, 42.0f);

  // A new registration is a new asset, parsed again.
  platform::Assets::RegisterStyleSheet("Styles/Test", ".x { width: 43px; }");
  // The variable first still holds the old sheet, so its address cannot have been reused and a
  // different pointer means a different sheet.
  EXPECT_NE(StyleSheet::Load("Styles/Test"), first);
  // An unknown name only returns false here, while in strict mode the same call throws.
  EXPECT_FALSE(Ui.AddStyleSheet("Styles/Missing"));
  Host.SetStrict(true);
  EXPECT_THROW(Ui.AddStyleSheet("Styles/Missing"), platform::UnknownNameError);
  platform::Assets::Reset();
}

}  // namespace
}  // namespace velmora::testing
