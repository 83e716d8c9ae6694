#pragma once
// The game's theme kits, built in code from the stand-in meshes: one for
// each of Sanctum, Library, Forge and Catacomb, the practice kit, and the
// hub courtyard's stations. Templates are registered once per platform
// start; the kits hold handles to them.
#include <array>
#include <memory>
#include <vector>

#include "presentation/kit/ThemeKit.h"
#include "presentation/rooms/RoomView.h"

namespace presentation::RoomKits {

struct Set {
  std::vector<std::shared_ptr<const ThemeKit>> Themes;  // Sanctum, Library, Forge, Catacomb
  std::shared_ptr<const ThemeKit> Practice;
  std::shared_ptr<const RoomView::HubPieces> Hub;
};

// Registers the kits' templates (again, when the platform lost them) and
// returns the kits.
const Set& Build();

// The practice room's props, made as scene objects under the parent.
struct PracticePropObjects {
  platform::GameObject* Shrine = nullptr;
  platform::GameObject* Lever = nullptr;
  platform::GameObject* LeverLit = nullptr;
  platform::GameObject* LeverUnlit = nullptr;
  platform::GameObject* Spawner = nullptr;
  platform::GameObject* Rack = nullptr;
  std::array<platform::GameObject*, 3> Pedestals{};
};
PracticePropObjects MakePracticeProps(platform::Transform* parent);

// The bounds of a template's meshes in its root's space, as a piece.
ThemePiece PieceOf(const platform::GameObject* templateRoot);

}  // namespace presentation::RoomKits
