// Small steps the Forge view's files share: units, easing, turning and the
// fight's tier tables. Internal to the view; not part of its interface.
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

#include <glm/geometric.hpp>

#include "platform/core/MathTypes.h"
#include "platform/core/Time.h"
#include "platform/particles/ParticleSystem.h"
#include "sim/bosses/warden/WardenRules.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/BossState.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation::ForgeViewShared {

// Stateless helpers for easing, turning and table lookup. Degenerate vectors come back as plain
// values instead of NaN: Normalised returns zero for a near-zero length, and Slerp, which builds
// on it, falls back to a straight blend.
inline constexpr float Pi = std::numbers::pi_v<float>;

inline float Clamp01(float v) noexcept { return std::clamp(v, 0.0f, 1.0f); }
// Expects x between 0 and 1; callers clamp first.
inline float Smoothstep(float x) noexcept { return x * x * (3.0f - 2.0f * x); }
inline float F(sim::SimScalar v) { return sim::ToSingle(v); }
inline float TickSeconds() { return F(sim::Tuning::TickSeconds); }
inline float Now() { return platform::Time::ScaledTime(); }

inline platform::Vector3 Normalised(platform::Vector3 v) noexcept {
  const float length = glm::length(v);
  return length <= 1e-5f ? platform::Vector3(0.0f) : v / length;
}

// Turns the direction along the arc and blends the length evenly: halfway between perpendicular
// vectors of lengths 1 and 3 lies one at 45 degrees with length 2.
inline platform::Vector3 Slerp(platform::Vector3 a, platform::Vector3 b, float t) noexcept {
  using platform::Vector3;
  t = Clamp01(t);
  const float la = glm::length(a);
  const float lb = glm::length(b);
  if (la <= 1e-6f || lb <= 1e-6f) return a + (b - a) * t;
  const Vector3 na = a / la;
  const Vector3 nb = b / lb;
  // Rounding can push the product just past 1, where acos would give NaN.
  const float dot = std::clamp(glm::dot(na, nb), -1.0f, 1.0f);
  const float length = la + (lb - la) * t;
  // For nearly parallel vectors the perpendicular part is too small to trust, and a straight blend
  // looks the same.
  if (dot > 0.9995f) return Normalised(na + (nb - na) * t) * length;
  Vector3 ortho = nb - na * dot;
  // Opposite vectors leave no perpendicular, so one is made from the up axis, or from the right
  // axis when na is itself close to vertical.
  if (glm::dot(ortho, ortho) < 1e-10f)
    ortho = glm::cross(na, std::abs(na.y) < 0.9f ? platform::Axes::Up : platform::Axes::Right);
  ortho = Normalised(ortho);
  const float angle = std::acos(dot) * t;
  return (na * std::cos(angle) + ortho * std::sin(angle)) * length;
}

inline float YawOf(platform::Quaternion rotation) noexcept {
  const platform::Vector3 f = rotation * platform::Axes::Forward;
  return std::atan2(f.x, f.z) * 180.0f / Pi;
}

inline int TierOf(const sim::BossState& boss) { return sim::WardenRules::BossTier(boss.Encounter); }

// Tiers count from 1: tier 0 reads the first entry and a tier past the end reads the last. The
// table must not be empty, as clamp needs its lower bound no higher than its upper.
inline sim::SimScalar Tiered(std::span<const sim::SimScalar> table, int tier) {
  return sim::Tuning::Tier(table, std::clamp(tier, 1, static_cast<int>(table.size())));
}

// Sets emission only on a change, because setting it has a cost even when nothing differs.
inline void Switch(platform::ParticleSystem* system, bool on) {
  if (system != nullptr && system->Emission().Enabled != on) system->SetEmissionEnabled(on);
}

}  // namespace presentation::ForgeViewShared
