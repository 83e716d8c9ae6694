#pragma once
// The glowing well on the floor that an element boss rises from and sinks
// into: a well disc, two swirling arcs and a rim, clones of the footprint
// quad. At most one seat is current; a self-driven seat swells open, holds,
// closes and destroys itself on its own schedule.
#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/render/Properties.h"
#include "platform/render/Renderer.h"
#include "presentation/bosses/staging/WardenRift.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/EnemyKind.h"

namespace platform {
class Transform;
}

namespace sim {
class SimWorld;
struct SimEvent;
}  // namespace sim

namespace presentation {

class BossSeat final : public platform::Component {
 public:
  struct Style {
    // Size.x: the seat's radius when fully open, metres.
    platform::Vector2 Size{0.0f};
    // Per swirl: radius over the seat's, the arc's angle in degrees, spin in
    // degrees a second.
    std::vector<platform::Vector3> Arcs;
  };
  static const Style& Shared();
  static const Style& StyleOf(sim::EnemyKind kind);

  static constexpr float CloseSeconds = 0.45f;
  static constexpr float SameSpot = 0.5f;
  static constexpr float HoldGiveUpSeconds = 120.0f;
  static constexpr float Lift = 0.006f;

  // A rising boss's seat: reused when the current one is of that kind and
  // within 0.5 m; a NaN hold is the emerge time. Nothing without a footprint
  // or for a swell under 0.5 s.
  static void Intro(const platform::MeshRenderer* footprint, sim::EnemyKind kind, sim::Vec2 point,
                    float swellSeconds, float delay, float holdSeconds);
  static void Sink(const platform::MeshRenderer* footprint, sim::EnemyKind kind, sim::Vec2 point,
                   float seconds);
  static void CloseSunk(float shutSeconds);
  static void CloseAll();
  static void CloseFor(sim::EnemyKind kind);
  static void ReconcileSunkSeat(const sim::SimWorld& world, double presentationTick);
  static BossSeat& Create(const platform::MeshRenderer& footprint, platform::Transform* parent,
                          const char* name, sim::EnemyKind kind);
  static BossSeat* Current() noexcept { return _current; }

  void Draw(sim::Vec2 centre, float open, float time, float hot, float flare);
  void RemoveNow();

  sim::EnemyKind Kind() const noexcept { return _kind; }
  bool SelfDriven() const noexcept { return _selfDriven; }
  bool Sunk() const noexcept { return _sunk; }
  sim::Vec2 Centre() const noexcept { return _centre; }
  float Open() const noexcept { return _open; }
  float CloseAt() const noexcept { return _closeAt; }
  float Hot() const noexcept { return _hot; }
  platform::MeshRenderer* Well() const noexcept { return _well.Get(); }
  platform::MeshRenderer* RimRenderer() const noexcept { return _rim.Get(); }
  int ArcCount() const noexcept { return static_cast<int>(_arcs.size()); }

 protected:
  void OnAfterFrame() override;
  void OnDestroy() override;

 private:
  static BossSeat& Begin(const platform::MeshRenderer& footprint, sim::EnemyKind kind,
                         sim::Vec2 point);

  static BossSeat* _current;
  platform::Ref<platform::MeshRenderer> _well;
  platform::Ref<platform::MeshRenderer> _rim;
  std::vector<platform::Ref<platform::MeshRenderer>> _arcs;
  platform::PropertyBlock _block;
  sim::EnemyKind _kind = sim::EnemyKind::Runner;
  const Style* _style = nullptr;
  bool _selfDriven = false;
  bool _sunk = false;
  std::optional<int> _confirmedClosedTick;
  sim::Vec2 _centre{};
  float _born = 0.0f;
  float _swellSeconds = 0.0f;
  float _openFrom = 0.0f;
  float _open = 0.0f;
  float _closeAt = 0.0f;
  float _hot = 0.0f;
  float _hotTarget = 0.0f;
  bool _removed = false;
};

// A boss's opening while the simulation runs it: the Warden's opening rift
// or an element boss's seat, and the zoom, focus and point the camera is
// handed.
class BossOpeningView {
 public:
  BossOpeningView() = default;
  ~BossOpeningView();
  BossOpeningView(const BossOpeningView&) = delete;
  BossOpeningView& operator=(const BossOpeningView&) = delete;

  void Step(const sim::SimWorld* world, float renderTick, const platform::MeshRenderer* footprint);
  void Clear();

  float Zoom = 1.0f;
  float Focus = 0.0f;
  platform::Vector3 Point{0.0f};
  bool Active = false;

  WardenRift* Rift() const noexcept { return _rift.Get(); }
  BossSeat* Seat() const noexcept { return _seat.Get(); }

 private:
  platform::Ref<WardenRift> _rift;
  platform::Ref<BossSeat> _seat;
};

// What the world view does with a frame's boss events: seats opened on
// rising and sinking, closed on rift closes and on a phase change whose
// other is negative, and the Warden's intro rift begun on its rising.
namespace BossStaging {
void Handle(const sim::SimWorld& world, const sim::SimEvent& e,
            const platform::MeshRenderer* footprint);
}  // namespace BossStaging

}  // namespace presentation
