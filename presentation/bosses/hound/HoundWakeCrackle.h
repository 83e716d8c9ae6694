#pragma once
// The crackle over the Hound's charged-ground trail: short jagged arcs
// scattered over each segment, laid again at random when their time is up
// and kept inside the segment's band and the arena every frame. Arcs and
// pieces are pooled while one trail lives; a new trail gets a new host.
#include <array>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "sim/core/Vec2.h"

namespace sim {
struct BossState;
}  // namespace sim

namespace presentation {

struct EffectLibrary;

class HoundWakeCrackle {
 public:
  static constexpr int ArcPoints = 9;
  static constexpr int ForkPoints = 5;
  static constexpr float TrailHeight = 0.07f;
  static constexpr float Inset = 0.16f;
  static constexpr float Shortest = 0.04f;
  static constexpr const char* HostName = "Hound live animated charged ground";

  struct WakeArc {
    platform::Ref<platform::LineRenderer> Core;
    platform::Ref<platform::LineRenderer> Halo;
    platform::Ref<platform::LineRenderer> Fork;
    std::array<platform::Vector3, ArcPoints> Points{};
    std::array<platform::Vector3, ForkPoints> Branch{};
    float Born = 0.0f;
    float Lifetime = 0.0f;
    float Next = 0.0f;
    float Width = 0.0f;
  };

  struct WakePiece {
    platform::Ref<platform::Transform> Host;
    std::vector<WakeArc> Arcs;
  };

  HoundWakeCrackle(platform::Transform* parent, const EffectLibrary* fx);
  ~HoundWakeCrackle();
  HoundWakeCrackle(const HoundWakeCrackle&) = delete;
  HoundWakeCrackle& operator=(const HoundWakeCrackle&) = delete;

  // Once a frame after the painter's EndPaint; rendered is the drawn body.
  void Wake(const sim::BossState& state, float tick, const platform::Vector3* rendered);
  // Releases the host and its pieces.
  void Clear();

  // The drawn end of segment index: during the charge the newest segment
  // ends at the drawn body, never ahead of it.
  static sim::Vec2 WakeEnd(const sim::BossState& state, int index,
                           const platform::Vector3* rendered);
  // Keeps an arc point inside the segment's band and the shrunk arena.
  static platform::Vector3 BoundWakePoint(platform::Vector3 seat, platform::Vector3 point,
                                          platform::Vector3 from, platform::Vector3 dir,
                                          platform::Vector3 side, float length);
  // About one arc per 1.2 m, at least 6 and at most 24.
  static int ArcCount(float length);

  platform::Transform* Host() const noexcept { return _wake.Get(); }
  int Key() const noexcept { return _wakeKey; }
  const std::vector<WakePiece>& Pieces() const noexcept { return _wakePieces; }

 private:
  WakePiece& MakeWakePiece();
  void MakeWakeArc(WakePiece& piece);
  static void HideWakeArc(WakeArc& arc);
  static void PaintWakeLine(platform::LineRenderer& line, float width, platform::Color colour,
                            float alpha);
  void Lay(WakeArc& arc, int n, float now, float length, platform::Vector3 from,
           platform::Vector3 dir, platform::Vector3 side);
  void Bound(WakeArc& arc, platform::Vector3 seat, platform::Vector3 from, platform::Vector3 dir,
             platform::Vector3 side, float length);

  platform::Ref<platform::Transform> _parent;
  const EffectLibrary* _fx = nullptr;
  platform::MaterialPtr _arc;
  platform::MaterialPtr _halo;
  platform::Ref<platform::Transform> _wake;
  int _wakeKey = 0;
  std::vector<WakePiece> _wakePieces;
};

}  // namespace presentation
