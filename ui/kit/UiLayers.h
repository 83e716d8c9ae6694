#pragma once
// The interface root of a scene is shared by many views, each with its own
// layer element; UiLayers keeps the root's children in one fixed stacking
// order whatever order the views come in, hides or fades the world-anchored
// layers together and turns off the toolkit's key navigation. The opening
// key guard keeps the key that opened a text panel out of its field.
#include <cstdint>

#include "platform/input/Key.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Element.h"
#include "platform/ui/Panel.h"

namespace ui {

enum class UiLayer : std::int32_t {
  EnemyOverlay = 0,
  PlayerBars = 1,
  Hud = 2,
  ReactionLabels = 3,
  UltimateNames = 4,
  Screens = 5,
  Menu = 6,
  Backdrop = 7,
  StationLabels = 8,
  Boot = 9,
  TouchControls = 10,
  ViewportMask = 11,
};

namespace UiLayers {

// The tag a layer element carries in its user data; root children without
// it are left alone by everything here.
struct Rank {
  UiLayer Layer = UiLayer::Hud;
};

// Tags the layer and inserts it before the first tagged child of a greater
// order (equal orders keep arrival order); installs NoKeyNav on the root.
platform::ui::Element& Add(platform::ui::Element& root,
                           std::unique_ptr<platform::ui::Element> layer, UiLayer rank);
float Order(UiLayer layer) noexcept;
bool IsWorld(UiLayer layer) noexcept;
// Both do nothing for a null root.
void ShowWorld(platform::ui::Element* root, bool show);
void FadeWorldForIntro(platform::ui::Element* root, bool intro);
// The tag of a root child, or null.
const Rank* RankOf(const platform::ui::Element& layer) noexcept;

}  // namespace UiLayers

// No element of a hooked panel sees key or pad navigation: the game's own
// input drives its menus.
namespace NoKeyNav {
// Hooks the element's panel now and whenever it is attached to another.
void Install(platform::ui::Element* element);
void Hook(platform::ui::Panel* panel);
}  // namespace NoKeyNav

class OpeningKeyGuard {
 public:
  explicit OpeningKeyGuard(platform::ui::TextField& field);

  // "SPACE", or a one-character letter or digit; any other name disarms.
  void Arm(std::string_view keyName);
  void Release() noexcept { _armed = false; }
  bool Armed() const noexcept { return _armed; }
  void SetArmed(bool armed) noexcept { _armed = armed; }
  bool Matches(char32_t c) const noexcept;
  bool KeyMatches(platform::Key code) const noexcept;

 private:
  char32_t _character = 0;
  bool _armed = false;
};

}  // namespace ui
