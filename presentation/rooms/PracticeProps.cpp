/*
 * Keeps the practice objects in step with the run, once per frame. PracticeRings::Showing decides
 * whether the run counts as practice; while it does, the props are put at the points PracticeArena
 * gives for the layout, but only when that layout differs from the last one placed. Visibility is
 * checked on each Step instead, and the lit and unlit lever parts follow the world's cooldown
 * rule.
 */
#include "presentation/rooms/PracticeProps.h"

#include "game/session/GameLoop.h"
#include "game/session/SimRunner.h"
#include "game/world/SimSpace.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "presentation/rooms/PracticeRings.h"
#include "sim/core/PracticeRules.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/runs/practice/PracticeArena.h"

namespace presentation {

namespace {

// Compares with the object's own active flag first, so calling it every frame changes nothing once
// the state is right.
void Show(platform::GameObject* object, bool on) {
  if (object != nullptr && object->ActiveSelf() != on) object->SetActive(on);
}

void Place(platform::GameObject* object, sim::Vec2 point) {
  if (object == nullptr) return;
  object->Transform().SetPosition(game::SimSpace::ToWorld(point, 0.0f));
  object->Transform().SetRotation(platform::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
}

}  // namespace

PracticeProps::PracticeProps(const Setup& setup)
    : _runner(setup.Runner),
      _shrine(setup.Shrine),
      _lever(setup.Lever),
      _leverLit(setup.LeverLit),
      _leverUnlit(setup.LeverUnlit),
      _spawner(setup.Spawner),
      _rack(setup.Rack) {
  for (std::size_t i = 0; i < _pedestals.size(); ++i) _pedestals[i] = setup.Pedestals[i];
}

platform::GameObject* PracticeProps::Pedestal(int index) const noexcept {
  if (index < 0 || index >= static_cast<int>(_pedestals.size())) return nullptr;
  return _pedestals[static_cast<std::size_t>(index)].Get();
}

bool PracticeProps::NoCooldowns(const sim::SimWorld* world) noexcept {
  return world != nullptr && sim::PracticeRules::NoCooldowns(*world);
}

bool PracticeProps::NoCooldowns(const game::SimRunner* runner) noexcept {
  const game::GameLoop* loop = runner != nullptr ? runner->Loop() : nullptr;
  return loop != nullptr && NoCooldowns(&loop->World());
}

void PracticeProps::Step() {
  const sim::RunState* run = _runner != nullptr ? _runner->Run() : nullptr;
  const bool on = PracticeRings::Showing(run);
  // The layout's address is the key: an unchanged layout costs no further placement, and a new one
  // moves the props before they are shown below. Leaving practice clears it, so the next practice
  // places again.
  if (on && run->Layout.get() != _placedFor) {
    _placedFor = run->Layout.get();
    const sim::RoomLayout& layout = *run->Layout;
    Place(Shrine(), sim::PracticeArena::Shrine(layout));
    Place(Lever(), sim::PracticeArena::Lever(layout));
    Place(Spawner(), sim::PracticeArena::Spawner(layout));
    Place(Rack(), sim::PracticeArena::Rack(layout));
    for (int i = 0; i < static_cast<int>(_pedestals.size()); ++i)
      Place(Pedestal(i), sim::PracticeArena::Pedestal(layout, i));
  } else if (!on) {
    _placedFor = nullptr;
  }
  Show(Shrine(), on);
  Show(Lever(), on);
  Show(Spawner(), on);
  Show(Rack(), on);
  for (int i = 0; i < static_cast<int>(_pedestals.size()); ++i) Show(Pedestal(i), on);
  if (on) {
    // With no runner or loop NoCooldowns is false, so the lit part shows.
    const bool off = NoCooldowns(_runner);
    Show(_leverLit.Get(), !off);
    Show(_leverUnlit.Get(), off);
  }
}

}  // namespace presentation
