#pragma once
// The caster's side of an ultimate: on each cast the ultimate pose, the
// staff's ultimate glow and a body flash in the ultimate's element, and for
// a storm-gathering ultimate the storm aura, shown for as long as the
// caster's tempest lasts. A scene component beside the world view.
#include <map>

#include "game/session/SimRunner.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "presentation/world/WorldView.h"
#include "sim/core/SimEvent.h"
#include "sim/core/ids/AbilityId.h"

namespace sim {
class SimWorld;
}

namespace presentation {

class PlayerView;

class UltimateFlourish final : public platform::Component {
 public:
  // After the world view binds this frame's player views and before they
  // draw, so a cast shows in its own frame.
  static constexpr int ExecutionOrder = 20;
  static constexpr float FlashSeconds = 0.35f;

  UltimateFlourish() = default;
  UltimateFlourish(game::SimRunner* runner, WorldView* world) : _runner(runner), _world(world) {}

  // Pose, ultimate glow and flash of an ultimate on its caster's view.
  static void Play(PlayerView& caster, sim::AbilityId ultimate, float alpha);
  // Seconds of tempest the caster has left (never below 0); the whole
  // tempest when the world does not hold the caster.
  static float StormSeconds(const sim::SimWorld* world, int playerId);

  // The frame's work at clock time `now`; the after-frame hook runs it.
  void Step(float now);
  void Handle(const sim::SimEvent& e, float now);

  // Whether the storm aura is shown for a player id.
  bool StormShown(int playerId) const;
  int StormEntries() const noexcept { return static_cast<int>(_storms.size()); }

 protected:
  void OnAfterFrame() override;

 private:
  platform::Ref<game::SimRunner> _runner;
  platform::Ref<WorldView> _world;
  struct Storm {
    float Until = 0.0f;  // clock time until which the aura shows
    bool Shown = false;
  };
  std::map<int, Storm> _storms;  // by player id
};

}  // namespace presentation
