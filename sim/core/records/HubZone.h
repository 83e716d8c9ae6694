#pragma once
// One departure zone of the hub: a disc around the run gate, or a box behind
// a portal that faces some direction.
#include "sim/core/Shapes.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {

struct HubZone {
  static const Vec2 South;

  Vec2 Portal{};
  Vec2 Facing{};  // unit; the zone lies behind it
  SimScalar Deeper{};
  SimScalar Radius{};  // > 0 makes the zone a disc around Portal
  bool Centered = false;

  constexpr HubZone() noexcept = default;
  constexpr HubZone(Vec2 portal, Vec2 facing, SimScalar deeper, SimScalar radius,
                    bool centered) noexcept
      : Portal(portal), Facing(facing), Deeper(deeper), Radius(radius), Centered(centered) {}

  SimScalar Near() const;
  SimScalar Far() const;
  SimScalar HalfWidth() const noexcept;
  bool FacesSouth() const noexcept { return Facing == South; }
  Box SouthBox() const;

  bool Contains(Vec2 position) const;
  bool Holds(Vec2 position) const { return Contains(position); }

  Vec2 Centre() const;
  Vec2 Corner(bool far, bool right) const;
  Box Bounds() const;

  static constexpr SimScalar Min(SimScalar a, SimScalar b) noexcept { return a < b ? a : b; }
  static constexpr SimScalar Max(SimScalar a, SimScalar b) noexcept { return a > b ? a : b; }

  template <class V, class... Self>
  static constexpr void Fields(V&& v, Self&... self) {
    v("Portal", self.Portal...);
    v("Facing", self.Facing...);
    v("Deeper", self.Deeper...);
    v("Radius", self.Radius...);
    v("Centered", self.Centered...);
  }

  friend constexpr bool operator==(const HubZone&, const HubZone&) = default;
};
static_assert(sizeof(HubZone) == 56,
              "a field was added: list it in HubZone::Fields, then update this size");

inline constexpr Vec2 HubZone::South = Vec2(SimScalar(0), SimScalar(-1));

static_assert(IStandZone<HubZone>);

}  // namespace sim
