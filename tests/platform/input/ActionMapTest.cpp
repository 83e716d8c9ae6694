/*
 * Drives an action map with simulated keys, mouse and touches and checks what its actions report.
 * The fixture takes the "Player" map from a fresh set of controls and enables it, and Get looks
 * actions up by name. Input calls such as KeyDown only queue up a change as far as these tests go:
 * a Step has to follow before an action's value or its pressed and released answers are read. The
 * later tests cover bindings, overrides, copies and failed lookups, most of which need no frame.
 */
#include "platform/input/ActionMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/headless/Platform.h"
#include "platform/core/Errors.h"
#include "platform/input/ActionAsset.h"
#include "platform/input/Control.h"
#include "platform/input/Device.h"
#include "platform/input/Keyboard.h"
#include "tests/platform/input/PlayerControls.h"

namespace platform {
namespace {

class ActionMapTest : public testing::Test {
 protected:
  // Relies on the declaration order below: _player refers to a map inside _controls, so the asset
  // must be built first and must outlive it.
  ActionMapTest() : _player(_controls.GetMap("Player")) { _player.Enable(); }

  Action& Get(const char* name) { return _player.GetAction(name); }

  Platform _platform;
  ActionAsset _controls = PlayerControls();
  ActionMap& _player;
};

TEST_F(ActionMapTest, MoveComesFromTheKeysWithUnitDiagonalsAndOppositeKeysCancelling) {
  // One over the square root of two: W and D together give (1, 1), whose length is about 1.414,
  // and scaling that to length 1 leaves 0.7071 on each axis.
  constexpr float d = 0.70710678f;
  struct Case {
    std::vector<Key> Held;
    Vector2 Move;
  };
  const Case cases[] = {
      {{}, {0.0f, 0.0f}},
      {{Key::W}, {0.0f, 1.0f}},
      {{Key::S}, {0.0f, -1.0f}},
      {{Key::A}, {-1.0f, 0.0f}},
      {{Key::D}, {1.0f, 0.0f}},
      {{Key::W, Key::D}, {d, d}},
      {{Key::S, Key::A}, {-d, -d}},
      {{Key::W, Key::S}, {0.0f, 0.0f}},
      {{Key::A, Key::D}, {0.0f, 0.0f}},
      {{Key::W, Key::S, Key::D}, {1.0f, 0.0f}},
      {{Key::W, Key::A, Key::D}, {0.0f, 1.0f}},
      {{Key::W, Key::A, Key::S, Key::D}, {0.0f, 0.0f}},
  };
  Action& move = Get("Move");
  std::vector<Key> down;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Held.size()) + " keys, first " +
                 (c.Held.empty() ? std::string("none") : std::string(DisplayNameOf(c.Held[0]))));
    // Old keys go up before new ones go down, with no frame between. From {D} to {W, D} the D key
    // is released and pressed again and ends up held; the other way round it would end up
    // released.
    for (Key key : down) _platform.KeyUp(key);
    for (Key key : c.Held) _platform.KeyDown(key);
    down = c.Held;
    _platform.Step(0.016);
    const Vector2 value = move.ReadVector2();
    EXPECT_NEAR(value.x, c.Move.x, 1e-6f);
    EXPECT_NEAR(value.y, c.Move.y, 1e-6f);
    // Pressed follows the combined value, not the keys: with W and S both down the value is zero
    // and the action counts as not pressed.
    EXPECT_EQ(move.IsPressed(), c.Move != Vector2(0.0f));
  }
}

TEST_F(ActionMapTest, PressedThisFrameIsSeenForExactlyOneFrame) {
  Action& dash = Get("Dash");
  struct Row {
    const char* Step;
    bool Pressed, Held, Released;
  };
  // The rows are consecutive frames of one key's life, so their order matters. Steps whose text
  // matches none of the conditions below send no input. A tap within one frame must report both
  // press and release though the key is up when the frame is read, which comparing held states
  // between frames would miss.
  const Row rows[] = {
      {"key goes down", true, true, false},     {"still held", false, true, false},
      {"still held again", false, true, false}, {"key goes up", false, false, true},
      {"nothing", false, false, false},         {"down and up within one frame", true, false, true},
      {"after the tap", false, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Step);
    const std::string step = row.Step;
    if (step == "key goes down") _platform.KeyDown(Key::Space);
    if (step == "key goes up") _platform.KeyUp(Key::Space);
    if (step == "down and up within one frame") {
      _platform.KeyDown(Key::Space);
      _platform.KeyUp(Key::Space);
    }
    _platform.Step(0.016);
    EXPECT_EQ(dash.WasPressedThisFrame(), row.Pressed);
    EXPECT_EQ(dash.IsPressed(), row.Held);
    EXPECT_EQ(dash.WasReleasedThisFrame(), row.Released);
  }
}

TEST_F(ActionMapTest, ADisabledMapReadsNothingAndOneEnabledMidFrameMissesThatFramesPresses) {
  Action& dash = Get("Dash");
  Action& move = Get("Move");
  _player.Disable();
  _platform.KeyDown(Key::Space);
  _platform.KeyDown(Key::W);
  _platform.Step(0.016);
  EXPECT_FALSE(dash.WasPressedThisFrame());
  EXPECT_FALSE(dash.IsPressed());
  EXPECT_EQ(move.ReadVector2(), Vector2(0.0f));

  // Space is released and pressed again so that a new press falls in the very frame in which the
  // map is enabled; W simply stays down from before.
  _platform.KeyUp(Key::Space);
  _platform.Step(0.016);
  _platform.KeyDown(Key::Space);
  _platform.Step(0.016);
  _player.Enable();  // after this frame's input update
  // Enabling picks up what is held at once, without another Step: Space reads as held and W as (0,
  // 1). Only the press itself is not reported.
  EXPECT_FALSE(dash.WasPressedThisFrame());
  EXPECT_TRUE(dash.IsPressed());
  EXPECT_EQ(move.ReadVector2(), Vector2(0.0f, 1.0f));
}

TEST_F(ActionMapTest, ASecondKeyOnAHeldActionIsNoNewPress) {
  Action& dash = Get("Dash");
  // With two bindings the action is pressed from the first key down to the last key up, so neither
  // Enter joining nor Space leaving counts as an edge.
  dash.AddBinding("<Keyboard>/enter");
  _platform.KeyDown(Key::Space);
  _platform.Step(0.016);
  _platform.KeyDown(Key::Enter);
  _platform.Step(0.016);
  EXPECT_FALSE(dash.WasPressedThisFrame());
  _platform.KeyUp(Key::Space);
  _platform.Step(0.016);
  EXPECT_FALSE(dash.WasReleasedThisFrame()) << "Enter still holds it";
  EXPECT_TRUE(dash.IsPressed());
}

TEST_F(ActionMapTest, PointReadsTheLastPointerThatMoved) {
  Action& point = Get("Point");
  _platform.MouseMove({320.0f, 200.0f});
  _platform.Step(0.016);
  EXPECT_EQ(point.ReadVector2(), Vector2(320.0f, 200.0f));
  EXPECT_FALSE(point.IsPressed()) << "a position is no press";
  // The mouse stays at (320, 200), but the touch is the newer movement, so its position is the one
  // read.
  _platform.TouchBegin(4, {50.0f, 60.0f});
  _platform.Step(0.016);
  EXPECT_EQ(point.ReadVector2(), Vector2(50.0f, 60.0f));
}

TEST_F(ActionMapTest, ControlPathsAndDisplayNames) {
  struct Case {
    const char* Action;
    int Index;
    const char* Display;
  };
  // Move's binding 0 is the composite itself, shown as its parts joined by slashes, and its four
  // parts follow at 1 to 4. Index 5 is therefore the first one out of range.
  const Case cases[] = {
      {"Move", 0, "W/S/A/D"},
      {"Move", 1, "W"},
      {"Move", 4, "D"},
      {"Dash", 0, "Space"},
      {"Primary", 0, "Left Button"},
      {"Secondary", 0, "Right Button"},
      {"Inspect", 0, "Left Alt"},
      {"Cancel", 0, "Escape"},
      {"Point", 0, "Position"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Action) + " " + std::to_string(c.Index));
    EXPECT_EQ(Get(c.Action).BindingDisplayString(c.Index), c.Display);
  }
  Action& inspect = Get("Inspect");
  inspect.ApplyBindingOverride(0, "");
  EXPECT_EQ(inspect.BindingDisplayString(0), "") << "an unbound binding shows nothing";
  inspect.ApplyBindingOverride(0, "<Mouse>/middleButton");
  EXPECT_EQ(inspect.BindingDisplayString(0), "Middle Button");
  // An override sits beside the default path instead of replacing it, which is what lets
  // RemoveBindingOverride bring Left Alt back.
  EXPECT_EQ(inspect.BindingAt(0).Path, "<Keyboard>/leftAlt") << "the default stays";
  inspect.RemoveBindingOverride(0);
  EXPECT_EQ(inspect.BindingDisplayString(0), "Left Alt");

  const Binding& composite = Get("Move").BindingAt(0);
  EXPECT_TRUE(composite.IsComposite);
  EXPECT_EQ(composite.Path, "2DVector");
  EXPECT_TRUE(Get("Move").BindingAt(1).IsPartOfComposite);
  EXPECT_EQ(Get("Move").BindingAt(1).Name, "up");
  // The id is made of map, action and binding index, so inserting a binding ahead of others would
  // change the ids of those after it.
  EXPECT_EQ(Get("Move").BindingAt(1).Id, "Player/Move/1");
  EXPECT_THROW(Get("Move").BindingAt(5), ArgumentError);
}

TEST_F(ActionMapTest, PathsIgnoreLetterCaseAndPointersCoverMiceAndTouchscreens) {
  Action& dash = Get("Dash");
  dash.ApplyBindingOverride(0, "<keyboard>/SPACE");
  _platform.KeyDown(Key::Space);
  _platform.Step(0.016);
  EXPECT_TRUE(dash.WasPressedThisFrame());

  // The map is already enabled when this action is added, and the action works without enabling
  // the map again.
  Action& tap = _player.AddAction("Tap");
  tap.AddBinding("<Pointer>/press");
  _platform.TouchBegin(1, {10.0f, 10.0f});
  _platform.Step(0.016);
  EXPECT_TRUE(tap.WasPressedThisFrame());
  std::vector<DeviceKind> kinds;
  for (const Control* control : tap.Controls()) kinds.push_back(control->Device().Kind());
  // The comparison is ordered: the mouse's control comes before the touchscreen's.
  EXPECT_EQ(kinds, (std::vector<DeviceKind>{DeviceKind::Mouse, DeviceKind::Touchscreen}));
}

TEST_F(ActionMapTest, ACopyIsIndependentAndStartsDisabled) {
  ActionAsset copy = _controls;
  ActionMap& map = copy.GetMap("Player");
  EXPECT_FALSE(map.Enabled());
  map.GetAction("Dash").ApplyBindingOverride(0, "<Keyboard>/k");
  EXPECT_EQ(Get("Dash").BindingAt(0).EffectivePath(), "<Keyboard>/space");
  // The copied action must point to the map in the copy; a back pointer carried over unchanged
  // would still lead to the original's map.
  EXPECT_EQ(&map.GetAction("Dash").Map(), &map);
}

TEST_F(ActionMapTest, MissingNamesAreNoneOrErrorsAndStrictModeCatchesTypos) {
  EXPECT_EQ(_player.FindAction("Inspekt"), nullptr);
  EXPECT_EQ(_controls.FindMap("Playre"), nullptr);
  // Written out instead of using EXPECT_THROW so that the message can be compared; FAIL is reached
  // only when nothing was thrown.
  try {
    _player.GetAction("Inspekt");
    FAIL();
  } catch (const UnknownNameError& error) {
    EXPECT_STREQ(error.what(), "The map 'Player' has no action 'Inspekt'.");
  }
  EXPECT_THROW(_controls.GetMap("Playre"), UnknownNameError);
  EXPECT_THROW(_player.AddAction("Dash"), ArgumentError);

  // Strict mode turns a failed Find from a null result into an error with its own wording, while
  // names that exist are found as before.
  _platform.SetStrict(true);
  try {
    _player.FindAction("Inspekt");
    FAIL();
  } catch (const UnknownNameError& error) {
    EXPECT_STREQ(error.what(), "Unknown action 'Player/Inspekt'.");
  }
  EXPECT_THROW(_controls.FindMap("Playre"), UnknownNameError);
  EXPECT_NE(_player.FindAction("Inspect"), nullptr);
}

}  // namespace
}  // namespace platform
