#pragma once
// The team's ground pulses and buff-ups: a pulse on the ground where a ward
// breaks or a rally is given, and a buff-up rising up each rallied player
// and each player who picked a card, in the picker's class colour.
#include <functional>
#include <map>
#include <span>
#include <utility>
#include <vector>

#include "platform/core/Ref.h"
#include "presentation/enemies/RallyBuffUp.h"
#include "presentation/players/PlayerView.h"
#include "presentation/players/revive/WardBreakPulse.h"
#include "sim/core/SimEvent.h"

namespace platform {
class Transform;
}  // namespace platform

namespace sim {
class SimWorld;
}  // namespace sim

namespace presentation {

class TeamLooks {
 public:
  using ViewOf = std::function<PlayerView*(int playerId)>;
  using AlphaOf = std::function<float(int playerId)>;

  TeamLooks(ViewOf viewOf, AlphaOf alphaOf)
      : _viewOf(std::move(viewOf)), _alphaOf(std::move(alphaOf)) {}

  // The frame's looks; the pulses are made under `parent` on the first
  // frame, with their ring material only when `materials` is set.
  void Play(const sim::SimWorld& world, std::span<const sim::SimEvent> events,
            platform::Transform& parent, bool materials);
  // The player's buff-up, made under its view on first use.
  RallyBuffUp* BuffUpOf(int playerId, PlayerView& view);

 private:
  // The rows naming the look each event type plays.
  struct EventRows;
  void PulseWard(const sim::SimWorld& world, const sim::SimEvent& e);
  void PulseRally(const sim::SimWorld& world, const sim::SimEvent& e);
  // A picked card's buff-up in the picker's class colour.
  void BuffUpPick(const sim::SimWorld& world, const sim::SimEvent& e);
  ViewOf _viewOf;
  AlphaOf _alphaOf;
  bool _materials = false;
  platform::Ref<WardBreakPulse> _wardPulse;
  platform::Ref<WardBreakPulse> _rallyPulse;
  RallyBuffUps _rallied;
  std::vector<int> _ralliedNow;
  std::map<int, platform::Ref<RallyBuffUp>> _buffUps;
};

}  // namespace presentation
