#pragma once
// The Library Hound's attack presentation, made and owned by its view: the
// key of the warning now told, the ground shapes each attack puts on the floor
// with their own clocks, the attack latched while it is told or runs, and the
// faint discs painted under live storm orbs.
#include <vector>

#include "presentation/bosses/staging/BossTelegraphs.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/catalogs/BossEnums.h"

namespace game {
class GameLoop;
}  // namespace game

namespace sim {
struct BossState;
struct EnemyState;
struct HoundOrb;
class RoomShape;
}  // namespace sim

namespace presentation {

class HoundAttackEffects {
 public:
  using Shape = BossTelegraphs::Shape;

  // The shape on its own clock from start to hit (ticks).
  static Shape Clock(Shape shape, float tick, float start, float hit);
  // Clock, with an accent of the warning colour 60 % toward white.
  static Shape StepCue(Shape shape, float tick, float start, float hit);
  // The band of the tail lash's 240-degree sector from 2 m out to outer.
  static Shape TailShape(sim::Vec2 at, sim::Vec2 aim, sim::SimScalar outer);
  // The storm-step beam's end, stopped at the first wall when a room is given.
  static sim::Vec2 StepEnd(const sim::BossState& state, sim::SimScalar progress,
                           const sim::RoomShape* room);
  // Every wind-up, and every leg of the frenzy, has a key of its own.
  static int KeyOf(const sim::BossState& state, float tick);
  // The live shapes of this frame, appended in their order.
  static void LiveShapes(const sim::BossState& state, const sim::EnemyState& body, float tick,
                         const sim::RoomShape* room, std::vector<Shape>& out);
  // The drawn position of a storm orb: the loop's interpolation on an
  // authority guest, else between its last two ticks.
  static sim::Vec2 OrbAt(const sim::HoundOrb& orb, float tick, const game::GameLoop* loop);

  // Sets WarningKey, latches the attack, appends the live shapes and paints
  // the orb discs on ground.
  void Show(const sim::BossState& state, const sim::EnemyState& body, std::vector<Shape>& shapes,
            BossTelegraphs* ground, float tick, const sim::RoomShape* room,
            const game::GameLoop* loop);

  int WarningKey = 0;
  sim::BossAttack LatchedAttack() const noexcept { return _attack; }
  const std::vector<sim::Vec2>& Locked() const noexcept { return _locked; }

 private:
  sim::BossAttack _attack = sim::BossAttack::None;
  sim::Vec2 _origin{};
  sim::Vec2 _aim{};
  float _reach = 0.0f;
  std::vector<sim::Vec2> _locked;
};

}  // namespace presentation
