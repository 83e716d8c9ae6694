#pragma once
// The Warden's two floor rifts: the one under its body, opening as it steps
// out through it, shimmers into another element or departs on a teleport,
// and the one it lands through. A plain object owned by the Warden view,
// drawn once a frame from the record and what the view's presence saw.
#include "platform/core/Ref.h"
#include "presentation/bosses/staging/WardenRift.h"
#include "sim/core/Vec2.h"

namespace platform {
class MeshRenderer;
class Transform;
}  // namespace platform

namespace sim {
struct WardenState;
}

namespace presentation {

class WardenPresence;

class WardenRifts {
 public:
  // Makes both rifts under `shapes` from the footprint; once.
  void Bind(const platform::MeshRenderer& footprint, platform::Transform& shapes);
  // `at`: the body's point; `dt` 0 on the first frame, which opens the body
  // rift where the record has it at once; `clock` the view clock; `phaseAt`
  // when the last phase change was seen, which pulses the body rift.
  void Draw(const sim::WardenState& state, sim::Vec2 at, int tick, float alpha, float dt,
            float clock, const WardenPresence& presence, float phaseAt);
  // Both drawn shut.
  void Close();

  const WardenRift* Body() const noexcept { return _body.Get(); }
  const WardenRift* Landing() const noexcept { return _landing.Get(); }
  // How far the body rift is open (0..1).
  float Amount() const noexcept { return _amount; }

 private:
  float Settle(float target, float dt) const noexcept;

  platform::Ref<WardenRift> _body;
  platform::Ref<WardenRift> _landing;
  float _amount = 0.0f;
};

}  // namespace presentation
