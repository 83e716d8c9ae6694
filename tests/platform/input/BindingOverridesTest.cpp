/*
 * Overrides bindings on a fresh PlayerControls asset, saves them as JSON, loads that text back and
 * compares the outcome. EffectivePaths flattens an asset into a list, so two assets can be
 * compared in one assertion, while the saved text serves as a snapshot of the overrides alone.
 * Loading is tried with a full round trip, with records that match nothing and with malformed
 * text, which must throw and leave the snapshot unchanged.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/backend/headless/Platform.h"
#include "platform/core/Errors.h"
#include "platform/input/ActionAsset.h"
#include "tests/platform/input/PlayerControls.h"

namespace platform {
namespace {

// Entries read like "Dash <Keyboard>/k" and keep the asset's order, so a binding that moved to
// another action or place also breaks equality.
std::vector<std::string> EffectivePaths(const ActionAsset& asset) {
  std::vector<std::string> paths;
  for (const auto& map : asset.Maps())
    for (const auto& action : map->Actions())
      for (const Binding& binding : action->Bindings())
        paths.push_back(action->Name() + " " + binding.EffectivePath());
  return paths;
}

class BindingOverridesTest : public testing::Test {
 protected:
  Platform _platform;
  ActionAsset _controls = PlayerControls();
};

TEST_F(BindingOverridesTest, ARebindingSavedAsJsonLoadsIntoAFreshMapWithTheSameBindings) {
  ActionMap& player = _controls.GetMap("Player");
  player.GetAction("Dash").ApplyBindingOverride(0, "<Keyboard>/k");
  // Index 0 of Move is the composite itself, so its parts start at 1; this replaces the "up" key.
  player.GetAction("Move").ApplyBindingOverride(1, "<Keyboard>/upArrow");
  const std::string json = _controls.SaveBindingOverridesAsJson();
  // Records follow the asset's order, Move before Dash, although Dash was overridden first.
  // Untouched bindings are left out.
  EXPECT_EQ(
      json,
      R"({"bindings":[{"action":"Player/Move","id":"Player/Move/1","path":"<Keyboard>/upArrow",)"
      R"("interactions":"","processors":""},{"action":"Player/Dash","id":"Player/Dash/0",)"
      R"("path":"<Keyboard>/k","interactions":"","processors":""}]})");

  ActionAsset fresh = PlayerControls();
  fresh.LoadBindingOverridesFromJson(json);
  EXPECT_EQ(EffectivePaths(fresh), EffectivePaths(_controls));
  EXPECT_EQ(fresh.SaveBindingOverridesAsJson(), json);

  ActionMap& freshPlayer = fresh.GetMap("Player");
  // Enabled after the load, so the new keys have to work from the first frame. Up alone reads as
  // (0, 1).
  freshPlayer.Enable();
  _platform.KeyDown(Key::K);
  _platform.KeyDown(Key::UpArrow);
  _platform.Step(0.016);
  EXPECT_TRUE(freshPlayer.GetAction("Dash").WasPressedThisFrame());
  EXPECT_EQ(freshPlayer.GetAction("Move").ReadVector2(), Vector2(0.0f, 1.0f));
}

TEST_F(BindingOverridesTest, NoOverridesSaveAsAnEmptyListAndRemovingPutsTheDefaultsBack) {
  EXPECT_EQ(_controls.SaveBindingOverridesAsJson(), R"({"bindings":[]})");
  _controls.LoadBindingOverridesFromJson(
      R"({"bindings":[{"action":"Player/Ultimate","id":"Player/Ultimate/0","path":"<Mouse>/middleButton",)"
      R"("interactions":"","processors":""}]})");
  EXPECT_EQ(_controls.GetMap("Player").GetAction("Ultimate").BindingAt(0).EffectivePath(),
            "<Mouse>/middleButton");
  _controls.RemoveAllBindingOverrides();
  EXPECT_EQ(EffectivePaths(_controls), EffectivePaths(PlayerControls()));
  EXPECT_EQ(_controls.SaveBindingOverridesAsJson(), R"({"bindings":[]})");
}

TEST_F(BindingOverridesTest, RecordsForBindingsTheAssetLacksAreSkipped) {
  _controls.LoadBindingOverridesFromJson(
      R"({"bindings":[{"action":"Player/Teleport","id":"Player/Teleport/0","path":"<Keyboard>/t"},)"
      R"({"action":"Player/Dash","id":"no-such-id","path":"<Keyboard>/t"},)"
      R"({"action":"Player/Dash","id":"Player/Dash/0","path":"<Keyboard>/j"}]})");
  // The third record still lands, so a skipped record does not stop the ones behind it.
  EXPECT_EQ(_controls.GetMap("Player").GetAction("Dash").BindingAt(0).EffectivePath(),
            "<Keyboard>/j");
}

TEST_F(BindingOverridesTest, TextThatIsNotOverrideJsonThrowsAndChangesNothing) {
  // With one override in place, a failed load that cleared the old state first would show up as a
  // difference from this snapshot.
  _controls.GetMap("Player").GetAction("Dash").ApplyBindingOverride(0, "<Keyboard>/k");
  const std::string before = _controls.SaveBindingOverridesAsJson();
  const char* broken[] = {
      "not json",
      "[1, 2]",
      R"({"bindings":5})",
      R"({"other":[]})",
      R"({"bindings":[7]})",
      // The first record is fine, the second is not: neither lands.
      R"({"bindings":[{"action":"Player/Ultimate","id":"Player/Ultimate/0","path":"<Keyboard>/u"},{"action":"Player/Dash","id":"Player/Dash/0","path":3}]})",
  };
  for (const char* text : broken) {
    SCOPED_TRACE(text);
    EXPECT_THROW(_controls.LoadBindingOverridesFromJson(text), FormatError);
    EXPECT_EQ(_controls.SaveBindingOverridesAsJson(), before);
  }
}

}  // namespace
}  // namespace platform
