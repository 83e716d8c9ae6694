#pragma once
// The rim lash's shock on the floor: a flash over the lash's annulus and
// three rings running in from the Warden's reach to the lash's inner edge
// (a wide glow, the shock and an echo 80 ms behind), all cut at the arena
// wall. A plain object owned by the Warden view, drawn once a frame on the
// view's ground quads and painted through the view.
#include <limits>

#include "platform/render/RenderTypes.h"
#include "presentation/bosses/warden/WardenShape.h"

namespace platform {
class MeshRenderer;
class Transform;
}  // namespace platform

namespace sim {
struct EnemyState;
}

namespace presentation {

class WardenView;

class WardenLashShock {
 public:
  // Makes the quads under `shapes` from the view's footprint; once.
  void Bind(WardenView& view, const platform::MeshRenderer& footprint, platform::Transform& shapes);
  // The lash struck now.
  void Start(float now) noexcept { _start = now; }
  // Around `enemy`, each quad shown only while its own clock runs.
  void Draw(const sim::EnemyState& enemy);
  void Hide() const;

  float StartedAt() const noexcept { return _start; }
  // The glow, the shock, the echo, then the flash.
  const WardenQuad& Quad(int which) const noexcept;

 private:
  void DrawRing(const WardenQuad& quad, const sim::EnemyState& enemy, float delay, float thickness,
                float gain, platform::Color hdr, float alpha);
  void DrawFlash(const sim::EnemyState& enemy);

  WardenView* _view = nullptr;
  WardenQuad _glow, _shock, _echo, _flash;
  float _start = -std::numeric_limits<float>::infinity();
};

}  // namespace presentation
