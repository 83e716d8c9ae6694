#pragma once
// Aids for the local player's aim: the translucent strip on the ground from
// the character toward the pointer while it channels a beam, and the
// predicted direction of a charging lance while commands wait for their
// tick. Both only read.
#include <array>
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Renderer.h"
#include "sim/core/Vec2.h"

namespace game {
class GameLoop;
class SimRunner;
}  // namespace game

namespace sim {
struct EffectState;
struct PlayerState;
class SimWorld;
}  // namespace sim

namespace presentation {

namespace AimLine {

inline constexpr float StartOffset = 0.7f;
inline constexpr float Width = 0.12f;
inline constexpr float ChannelAlpha = 0.35f;
inline constexpr float MarkerSize = 0.9f;

// The beam's length while the player channels it, else 0.
float ChannelRange(const sim::PlayerState* player, const sim::EffectState* channel);
// The strip's ends; false (both at the player) when the reach is 0.7 or less.
bool Ends(sim::Vec2 position, sim::Vec2 aim, sim::SimScalar range, sim::Vec2& from, sim::Vec2& to);
// The pointer's aim on the local player, else the simulated aim point.
sim::Vec2 AimToDraw(const game::SimRunner* local, const sim::PlayerState& player);

}  // namespace AimLine

class AimLineView final : public platform::Component {
 public:
  AimLineView() = default;
  AimLineView(platform::Renderer* footprint, platform::Renderer* marker)
      : _footprint(footprint), _marker(marker) {}

  // An aim line under `parent`: a flat strip and an end ring.
  static AimLineView& Build(platform::Transform& parent);

  void Bind(const game::GameLoop* loop, int playerId, const game::SimRunner* local);
  void Refresh();

 protected:
  void OnAfterFrame() override { Refresh(); }

 private:
  platform::Ref<platform::Renderer> _footprint;
  platform::Ref<platform::Renderer> _marker;
  const game::GameLoop* _loop = nullptr;
  int _playerId = 0;
  const game::SimRunner* _local = nullptr;
};

namespace LanceAim {

inline constexpr int MaxSentAims = 8;

// The player's first live charged lance (a burst of a beam ability).
const sim::EffectState* ChargingOf(const sim::SimWorld& world, int playerId);
// Where the facing will have turned by the time the newest sent command
// runs, never past the fire tick, between the two ticks by alpha.
sim::Vec2 Predicted(sim::Vec2 facing, sim::Vec2 casterPosition, const sim::Vec2* sentAims,
                    int sentCount, sim::Vec2 liveAim, float alpha, int tick, int rootedUntilTick,
                    int fireTick, int delayTicks);
// The local player's predicted lance direction; false (direction zero)
// without a loop, a runner or a live lance of the runner's player. The sent
// aims are those filed ahead of the simulation, none without a delay.
bool TryLocal(const game::GameLoop* loop, const game::SimRunner* local,
              const sim::EffectState* lance, int delayTicks,
              const std::function<bool(int, sim::Vec2&)>& trySentAim, sim::Vec2& direction);
// Gathers at most 8 sent aims, stopping at the first missing one.
int CollectSent(int delayTicks, const std::function<bool(int, sim::Vec2&)>& trySentAim,
                std::array<sim::Vec2, MaxSentAims>& into);

}  // namespace LanceAim

}  // namespace presentation
