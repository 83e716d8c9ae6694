// The game's sheets (the kit's, the HUD's and the overlays') define every
// style class the built overlays put on their elements.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

#include "platform/assets/Assets.h"
#include "platform/assets/TextAsset.h"
#include "platform/backend/headless/Platform.h"

namespace ui {
// Declared by hand, with no header between, so a change of name, namespace or parameters at the
// definitions shows up as a link error in this test.
void RegisterKitStyles();
void RegisterHudStyles();
void RegisterOverlayStyles();
}  // namespace ui

namespace {

// Looks for the dotted name as a whole class name, not as the start of a longer one. For
// "enemy-bar", the text ".enemy-bar-trail" is passed over because '-' follows, while ".enemy-bar
// {" counts.
bool Defines(const std::string& source, std::string_view name) {
  const std::string dotted = "." + std::string(name);
  // A rejected hit only moves the search on by one character, so a later exact definition is still
  // found after longer names.
  for (std::size_t at = source.find(dotted); at != std::string::npos;
       at = source.find(dotted, at + 1)) {
    const std::size_t end = at + dotted.size();
    if (end >= source.size()) return true;
    const char next = source[end];
    // The cast is needed because isalnum is undefined for negative values, which a non-ASCII byte
    // gives where char is signed.
    if (!std::isalnum(static_cast<unsigned char>(next)) && next != '-' && next != '_') return true;
  }
  return false;
}

TEST(OverlayStyles, EveryNamedClassIsDefined) {
  platform::Platform host;
  ui::RegisterKitStyles();
  ui::RegisterHudStyles();
  ui::RegisterOverlayStyles();
  std::string all;
  for (const char* sheet : {"styles/Kit", "styles/Hud", "styles/Overlays"}) {
    auto asset = platform::Assets::Find<platform::StyleSheetAsset>(sheet);
    // Stops the test here, since the next line reads through the pointer.
    ASSERT_NE(asset, nullptr) << sheet;
    // One joined text lets a class be defined in whichever of the three sheets suits it.
    all += asset->Source;
  }
  const char* classes[] = {
      // Enemy panels, status frames and damage numbers.
      "enemy-layer", "enemy-panel", "enemy-bar", "enemy-bar-trail", "enemy-bar-fill",
      "enemy-bar-ward", "enemy-bar--elite", "enemy-bar--barrel", "status-row", "status-frame",
      "status-hex", "status-frame-icon", "status-edge", "status-edge-fill", "status-stacks",
      "status-frame--stacked", "status-frame--fire", "status-frame--frost", "status-frame--storm",
      "status-frame--plasma", "status-frame--steam", "status-frame--blizzard", "status-frame--buff",
      "status-frame--neutral", "damage-number", "t-num", "tier-hit", "tier-teammate", "tier-dot",
      "marker-name-plate", "dummy-meter", "marker-name",
      // Player bars and damage taken.
      "player-bar-layer", "player-bar", "player-bar--local", "player-bar--down",
      "player-bar--saved", "player-bar--effigy", "player-bar-bar", "player-bar-name",
      "player-bar-title", "player-bar-down", "player-status-panel", "taken-number",
      "taken-number--status", "taken-number--message",
      // Revive markers and the edge pin's arrow.
      "revive-marker", "revive-marker--lifting", "revive-dial", "revive-badge", "revive-icon",
      "edge-arrow",
      // Ultimate names and reaction words.
      "ult-name", "ult-name-letter", "t-display", "reaction-layer", "reaction-label",
      "tier-reaction"};
  // EXPECT rather than ASSERT, so one run names every missing class.
  for (const char* name : classes) EXPECT_TRUE(Defines(all, name)) << "missing ." << name;
}

}  // namespace
