/*
 * Each frame works out which service, if any, the current run offers and shows the matching prop.
 * Step goes from the runner through its loop to the run, takes the spot from PointOf, moves both
 * props there and then switches each one on or off. A null runner, loop or run ends as
 * Service::None, which hides both.
 */
#include "presentation/rooms/RunProps.h"

#include "game/hub/Interactables.h"
#include "game/session/ClearBeats.h"
#include "game/session/GameLoop.h"
#include "game/session/SimRunner.h"
#include "game/world/SimSpace.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/space/RoomLayout.h"

namespace presentation {

void RunProps::Configure(game::SimRunner* runner, platform::GameObject* stall,
                         platform::GameObject* campfire) {
  _runner = runner;
  _stall = stall;
  _campfire = campfire;
  // Forgets the last placement, so new props are moved at the next service even if layout and
  // point are unchanged.
  _placedFor = nullptr;
}

sim::Vec2 RunProps::PointOf(const sim::RunState& run) {
  if (run.Layout != nullptr && run.Layout->HasService)
    return (run.Layout->ServiceBox.Min + run.Layout->ServiceBox.Max) *
           sim::SimScalar::Decimal("0.5");
  return run.ServicePoint();
}

void RunProps::Step() {
  const game::GameLoop* loop = _runner != nullptr ? _runner->Loop() : nullptr;
  const sim::RunState* run = loop != nullptr ? loop->World().Run.get() : nullptr;
  game::Service service = game::Service::None;
  if (run != nullptr && run->Phase == sim::RoomPhase::Cleared) {
    const bool beat = _runner->ClearBeats().Shown(game::ClearBeat::Service);
    // A run that reports a service box after the clear offers its service without waiting for the
    // beat.
    if (beat || run->PostClearServiceBox()) service = game::Interactables::ServiceOf(run->Type());
  }
  if (service != game::Service::None) {
    const sim::Vec2 point = PointOf(*run);
    // A null layout never counts as placed, so a run without one repositions the props every step.
    if (run->Layout != _placedFor || point != _placedPoint || _placedFor == nullptr) {
      _placedFor = run->Layout;
      _placedPoint = point;
      const platform::Vector3 at = game::SimSpace::ToWorld(point, 0.0f);
      if (platform::GameObject* stall = _stall.Get()) stall->Transform().SetPosition(at);
      if (platform::GameObject* fire = _campfire.Get()) fire->Transform().SetPosition(at);
    }
  }
  const auto show = [](platform::GameObject* prop, bool on) {
    if (prop != nullptr && prop->ActiveSelf() != on) prop->SetActive(on);
  };
  show(_stall.Get(), service == game::Service::Shop);
  show(_campfire.Get(), service == game::Service::Rest);
}

}  // namespace presentation
