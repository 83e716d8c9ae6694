#pragma once
// Enemies arriving from the sky in rooms with the orbital drop modifier: the
// falling body over the last half of the spawn warning, removed when the
// enemy is really there, and the landing shock (an expanding ring, dust, a
// kick-up and a tinted impact). It reads the world and never writes it.
// Nothing it shows is copied twice: a body that has fallen waits switched
// off for the next drop of its kind, a ring for the next landing, the
// one-shots are the kept copies the effects renew, and the drops' records
// reuse their nodes, so a room of drops allocates only to a new peak. A
// dropping room's first seconds make bodies ahead for the kinds its waves
// still bring (MakeAhead), so a room's first drops of a kind copy none.
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/render/RenderTypes.h"
#include "presentation/enemies/EnemyTemplates.h"
#include "presentation/enemies/EnemyTrajectoryView.h"
#include "sim/core/SimEvent.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/EnemyKind.h"

namespace game {
class GameLoop;
}
namespace sim {
class RoomShape;
class SimWorld;
}  // namespace sim

namespace presentation {

struct EffectLibrary;

class OrbitalDropView final : public platform::Component {
 public:
  static constexpr float DropHeight = 13.0f;
  static constexpr float RingTicks = 10.0f;
  static constexpr platform::Color Shock{1.0f, 0.78f, 0.42f, 1.0f};
  // Room kept for drops falling and rings spreading at once, and for
  // fallen bodies waiting; past it a body is destroyed and a record made.
  static constexpr int MostDrops = 64;
  static constexpr int MostRings = 32;

  struct Drop {
    platform::Ref<platform::GameObject> Body;
    sim::Vec2 Position{};
    int LiveTick = 0;
    sim::EnemyKind Kind{};
    std::optional<int> MissingSinceTick;
  };

  // How high a body falling to its live tick is at motion tick t, for a
  // warning of `warning` ticks; none in the first half of the warning.
  static std::optional<float> BodyHeight(int liveTick, float t, int warning) noexcept;
  // The landing ring at `age` ticks after the strike: radius share, alpha, width.
  struct RingLook {
    float RadiusShare = 0.0f;
    float Alpha = 0.0f;
    float Width = 0.0f;
  };
  static RingLook RingAt(float age) noexcept;

  void Show(const game::GameLoop& loop, const EnemyTemplates* templates);
  // In a dropping room's first seconds, one body a frame made ahead towards
  // what the room may drop of each kind: the drops' share of the orders of
  // the kind its waves still bring and one more, less the bodies of the
  // kind falling or waiting. A peak past them copies a body, kept after.
  void MakeAhead(const sim::SimWorld& world, const EnemyTemplates& templates);
  // A lifeless body of the kind made now and kept apart, switched off, the
  // presentation stream put back after it; taken only when no fallen body
  // waits, renewed to stand and draw its seeds as a copy made then would.
  bool MakeSpare(sim::EnemyKind kind, const EnemyTemplates& templates);
  int SpareCount(sim::EnemyKind kind) const noexcept;
  void End(int id);
  void Clear();
  void Reconcile(const game::GameLoop& loop);
  void Impact(const sim::SimEvent& landed, double tick, const EffectLibrary* effects);
  EnemyTrajectoryView* Ring(const std::string& label);

  const std::map<int, Drop>& Drops() const noexcept { return _drops; }
  int RingCount() const noexcept { return static_cast<int>(_impacts.size()); }
  // Fallen bodies and finished rings waiting switched off.
  int WaitingBodies() const noexcept { return static_cast<int>(_waitingBodies.size()); }
  int WaitingRings() const noexcept { return static_cast<int>(_waitingRings.size()); }

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  struct Landing {
    platform::Ref<EnemyTrajectoryView> View;
    platform::Vector3 Point{0.0f};
    float Radius = 0.0f;
    double StartTick = 0.0;
  };

  // Ticks from a dropping room's first frame in which bodies are made ahead.
  static constexpr int AheadTicks = 120;

  platform::GameObject* TakeBody(sim::EnemyKind kind, const EnemyTemplates& templates);
  platform::GameObject* TakeSpare(sim::EnemyKind kind);
  // Bodies of the kind falling, waiting or made ahead.
  int BodiesOf(sim::EnemyKind kind) const noexcept;
  void PutAway(platform::GameObject* body, sim::EnemyKind kind);
  void PutAway(EnemyTrajectoryView* ring);

  std::map<int, Drop> _drops;
  std::vector<std::map<int, Drop>::node_type> _spareNodes;
  std::vector<int> _finished;
  std::vector<Landing> _impacts;
  std::vector<std::pair<sim::EnemyKind, platform::Ref<platform::GameObject>>> _waitingBodies;
  std::vector<platform::Ref<EnemyTrajectoryView>> _waitingRings;
  std::vector<std::pair<sim::EnemyKind, platform::Ref<platform::GameObject>>> _spares;
  // What the room's waves still bring, by kind; the room bodies were last
  // made ahead for (held weakly: a new room may take a freed one's address)
  // and the last tick they are made in.
  std::array<int, sim::EnemyKinds::StorageCount> _coming{};
  std::weak_ptr<const sim::RoomShape> _roomSeen;
  int _aheadUntil = -1;
};

}  // namespace presentation
