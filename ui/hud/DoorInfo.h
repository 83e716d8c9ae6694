#pragma once
// Over each offered door after a cleared room, one small panel: the next
// room's caption, the boss title on the boss door, the door's modifiers
// with their tiers, the local player's vote line and a rim lit while the
// vote counts down; while the doors are locked, a lock hint instead.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Rect.h"
#include "platform/ui/Element.h"
#include "sim/core/ids/RoomSpec.h"
#include "ui/hud/HudWrite.h"
#include "ui/kit/EdgePin.h"
#include "ui/kit/IconCatalogs.h"
#include "ui/kit/ShapeElement.h"

namespace platform {
class Camera;
}

namespace sim {
class SimWorld;
class RunState;
}  // namespace sim

namespace ui {

class DoorInfo {
 public:
  static constexpr float Height = 4.2f;
  static constexpr float ArchDepth = 1.7f;

  struct Panel {
    platform::ui::Element* Root = nullptr;
    platform::ui::Element* Body = nullptr;
    platform::ui::Label* Caption = nullptr;
    platform::ui::Element* Mods = nullptr;
    std::array<platform::ui::Element*, 5> ModRows{};
    std::array<platform::ui::Element*, 5> ModIcons{};
    std::array<platform::ui::Label*, 5> ModNames{};
    // What each row last showed: its line is written, and its icon set, only as it changes.
    std::array<sim::RoomModifier, 5> ShownMods{};
    std::array<std::optional<sim::RoomMod>, 5> ShownLines{};
    platform::ui::Element* Icon = nullptr;
    platform::ui::Label* Name = nullptr;
    platform::ui::Element* NameRow = nullptr;
    bool IconSeeded = false;
    platform::ui::Label* Card = nullptr;
    ShapeElement* Rim = nullptr;
    bool Open = false;
    platform::ui::Element* Hint = nullptr;
    platform::ui::Element* HintIcon = nullptr;
    bool HintIconSeeded = false;
    platform::ui::Label* HintText = nullptr;
    // Stand the panel and the hint on the arch, inside the safe rectangle.
    std::optional<EdgePin> RootPin;
    std::optional<EdgePin> HintPin;
  };

  DoorInfo(platform::ui::Element& root, const RunIcons* icons);

  platform::ui::Element& Layer() const noexcept { return *_layer; }
  platform::ui::Element* PanelOf(int door) const noexcept;
  const Panel& PanelAt(int door) const { return _panels.at(static_cast<std::size_t>(door)); }

  // `now` drives the rim's breathing while a vote counts down.
  void Show(const sim::SimWorld* world, int localPlayerId, const platform::Camera* camera,
            bool covered, const platform::Rect& safe, const std::vector<platform::Rect>& blockers,
            std::optional<bool> hintCovered, bool levelUpsRequired, float now = 0.0f);

  static void SetText(platform::ui::Label& label, std::string_view text);
  static void SetDisplay(platform::ui::Element& element, bool on);
  static void SetIcon(platform::ui::Element& icon, const IconImage* sprite);
  // The door's arch in the layer's panel units; false when it cannot be seen.
  bool ArchAnchor(const sim::RunState& run, int door, const platform::Camera& camera,
                  platform::Vector2& at) const;

 private:
  void ShowHint(Panel& panel, const sim::RunState* run, int door, const platform::Camera* camera,
                bool covered, const platform::Rect& safe, bool levelUpsRequired);
  void ShowMods(Panel& panel, const sim::RoomSpec& spec);
  static void Place(EdgePin& pin, const platform::Vector2& anchor, const platform::Rect& safe,
                    const std::vector<platform::Rect>& blockers);

  const RunIcons* _icons;
  platform::ui::Element* _layer;
  std::array<Panel, 3> _panels{};
};

}  // namespace ui
