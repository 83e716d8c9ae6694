#include "sim/core/Turning.h"

#include <array>
#include <cstdint>

#include "sim/core/SimMath.h"

namespace sim::Turning {

namespace {

constexpr SimScalar kHalfTurn = 180;

using Turn = TurnCache::Turn;

Turn TurnOf(SimScalar degrees) {
  const SimScalar radians = degrees * SimMath::Pi / kHalfTurn;
  return Turn{degrees.Raw, SimMath::Cos(radians), SimMath::Sin(radians)};
}

Vec2 Rotated(Vec2 direction, const Turn& turn) {
  const SimScalar c = turn.Cos;
  const SimScalar s = turn.Sin;
  return Vec2(direction.X * c - direction.Y * s, direction.X * s + direction.Y * c);
}

}  // namespace

TurnCache::TurnCache() { _slots.fill(TurnOf(SimScalar::Zero)); }

const Turn& TurnCache::Of(SimScalar degrees) {
  const auto bits = static_cast<std::uint64_t>(degrees.Raw);
  Turn& slot = _slots[((bits >> 32) ^ (bits >> 20) ^ bits) % kSlots];
  if (slot.Degrees != degrees.Raw) slot = TurnOf(degrees);
  return slot;
}

Vec2 Rotate(TurnCache& cache, Vec2 direction, SimScalar degrees) {
  return Rotated(direction, cache.Of(degrees));
}

Vec2 Rotate(Vec2 direction, SimScalar degrees) { return Rotated(direction, TurnOf(degrees)); }

namespace {

// Clamp(turn / Pi, -limit, limit) for a turn of at most 180 * Pi. The
// quotient's size is floor(|turn| * 2^32 / Pi), so it exceeds the limit
// exactly when |turn| * 2^32 >= (limit + 1 raw) * Pi: a turn held at the
// limit skips the division.
SimScalar ClampedDegrees(SimScalar turn, SimScalar limit) {
  static_assert(SimMath::Pi.Raw > 0);
  if (limit >= SimScalar::Zero) {
    const ScalarWide::U128 size = ScalarWide::U128{ScalarWide::Magnitude(turn.Raw)} << 32;
    const ScalarWide::U128 edge =
        ScalarWide::U128{static_cast<std::uint64_t>(limit.Raw) + 1} * SimMath::Pi.Raw;
    if (size >= edge) return turn < SimScalar::Zero ? -limit : limit;
  }
  return SimMath::Clamp(turn / SimMath::Pi, -limit, limit);
}

}  // namespace

namespace {

// from turned toward to by rotate. Facing to already, as bodies mostly are:
// Atan2(0, dot) is 0 for a dot not below 0 and a limit not below 0 keeps a
// turn of 0, so the rotation by 0 needs neither the angle nor a cache.
template <class RotateBy>
Vec2 Toward(Vec2 from, Vec2 to, SimScalar maxDegrees, RotateBy rotate) {
  const SimScalar cross = from.X * to.Y - from.Y * to.X;
  const SimScalar dot = Vec2::Dot(from, to);
  if (cross == SimScalar::Zero && dot >= SimScalar::Zero && maxDegrees >= SimScalar::Zero) {
    static const Turn none = TurnOf(SimScalar::Zero);
    return Rotated(from, none).Normalized();
  }
  const SimScalar radians = SimMath::Atan2(cross, dot);
  const SimScalar degrees = ClampedDegrees(radians * kHalfTurn, maxDegrees);
  return rotate(from, degrees).Normalized();
}

}  // namespace

Vec2 TurnToward(TurnCache& cache, Vec2 from, Vec2 to, SimScalar maxDegrees) {
  return Toward(from, to, maxDegrees,
                [&cache](Vec2 d, SimScalar degrees) { return Rotate(cache, d, degrees); });
}

Vec2 TurnToward(Vec2 from, Vec2 to, SimScalar maxDegrees) {
  return Toward(from, to, maxDegrees, [](Vec2 d, SimScalar degrees) { return Rotate(d, degrees); });
}

}  // namespace sim::Turning
