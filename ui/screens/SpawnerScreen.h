#pragma once
// The practice spawner ("Spawner"): pick an enemy kind, a modifier and a
// count, step the practice floor, spawn the pack or clear the room. Picking
// sends nothing; the floor stepper, Spawn and Clear raise Act.
#include <array>
#include <functional>
#include <limits>
#include <optional>

#include "sim/core/PlayerCommand.h"
#include "ui/kit/Kit.h"
#include "ui/kit/ScreenPanel.h"
#include "ui/screens/SpawnerModel.h"

namespace platform::ui {
class ScrollView;
}
namespace sim {
class SimWorld;
}

namespace ui {

class SpawnerScreen : public ScreenPanel {
 public:
  SpawnerScreen();

  void Show(const sim::SimWorld& world);
  sim::PlayerAction Pack() const;
  int Floor() const noexcept { return _floor; }

  // The presses, as the buttons call them.
  void SelectKind(int index);
  void SelectModifier(int index);
  void SelectCount(int index);
  void StepFloor(int delta);
  void Spawn();
  void ClearRoom();

  KitButton& KindButton(int i) const { return *_kinds.at(static_cast<std::size_t>(i)); }
  KitButton& ModifierButton(int i) const { return *_modifiers.at(static_cast<std::size_t>(i)); }
  KitButton& CountButton(int i) const { return *_counts.at(static_cast<std::size_t>(i)); }
  Label& FloorLabel() const noexcept { return *_floorLabel; }
  Label& Status() const noexcept { return *_status; }
  KitButton& CloseButton() const noexcept { return *_close; }
  Element& Content() const noexcept { return *_content; }

  std::function<void(const sim::PlayerAction&)> Act;
  std::function<void()> CloseRequested;

 private:
  void Mark();
  void RefreshStatus();
  void ConfigureTouch();

  int _kind = 0;
  int _modifier = 0;
  int _count = 0;
  int _floor = 1;
  int _worldFloorSeen = -1;
  int _aliveShown = std::numeric_limits<int>::min();
  std::optional<bool> _touch;
  std::array<KitButton*, SpawnerModel::Kinds.size()> _kinds{};
  std::array<KitButton*, SpawnerModel::Modifiers.size()> _modifiers{};
  std::array<KitButton*, SpawnerModel::Counts.size()> _counts{};
  Label* _floorLabel = nullptr;
  Label* _status = nullptr;
  Element* _content = nullptr;
  platform::ui::ScrollView* _scroll = nullptr;
  KitButton* _close = nullptr;
};

}  // namespace ui
