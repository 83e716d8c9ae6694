/*
 * Computes the timing of the death and the motion of its fragments, with no state beyond what each
 * Piece carries. Launch fills a Piece, Fly then advances its velocity and landing flag frame by
 * frame, and Scale reads its Life and Size. BurstsDue and Tremble take time since death, while
 * Scale and Cool take time since the break.
 */
#include "presentation/bosses/forge/ForgeBreakUp.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace presentation {

namespace {

float Clamp01(float v) noexcept { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

int ForgeBreakUp::BurstsDue(float t) noexcept {
  int due = 0;
  // Relies on the times ascending: at t = 1.0 the first two have passed, giving 2.
  while (due < static_cast<int>(DeathBurstTimes.size()) &&
         t >= DeathBurstTimes[static_cast<std::size_t>(due)])
    ++due;
  return due;
}

platform::Vector3 ForgeBreakUp::Tremble(float t) noexcept {
  if (t <= KneelSeconds) return platform::Vector3(0.0f);
  // Ramps from zero over 0.6 s, so the shake starts without a jump.
  const float a = 0.04f * Clamp01((t - KneelSeconds) / 0.6f);
  return {a * std::sin(47.0f * t), 0.0f, a * std::cos(41.0f * t)};
}

void ForgeBreakUp::Launch(platform::Random& random, platform::Vector3 at, platform::Vector2 from,
                          Piece& piece) {
  platform::Vector3 out{at.x - from.x, 0.0f, at.z - from.y};
  if (glm::dot(out, out) > 0.001f) {
    const float length = glm::length(out);
    out = length <= 1e-5f ? platform::Vector3(0.0f) : out / length;
  } else {
    // A piece almost above the origin has no usable direction, so this costs one extra draw,
    // shifting all later ones.
    const float turn = random.Value() * 2.0f * 3.14159265f;
    out = {std::sin(turn), 0.0f, std::cos(turn)};
  }
  piece.Size = 1.0f;
  piece.Heat = random.Range(0.6f, 1.6f);
  const float speed = random.Range(2.5f, 8.0f);
  const float lift = random.Range(2.0f, 7.5f);
  piece.Velocity = out * speed + platform::Vector3(0.0f, 1.0f, 0.0f) * lift *
                                     (0.6f + 0.4f * Clamp01(0.25f * at.y));
  const float d1 = random.Value();
  const float d2 = random.Value();
  const float d3 = random.Value();
  const float m = random.Range(120.0f, 420.0f);
  piece.Spin = {(2.0f * d1 - 1.0f) * m, (2.0f * d2 - 1.0f) * m, (2.0f * d3 - 1.0f) * m};
  piece.Life = random.Range(2.4f, 3.3f);
  piece.Landed = false;
}

platform::Vector3 ForgeBreakUp::Fly(Piece& piece, platform::Vector3 at, float dt) noexcept {
  piece.Velocity.y -= Gravity * dt;
  // Saved before damping, so contact slows the next step, not this one.
  const float vx = piece.Velocity.x;
  const float vz = piece.Velocity.z;
  float y = at.y + piece.Velocity.y * dt;
  if (y < Floor) {
    if (piece.Landed) {
      piece.Velocity.y = 0.0f;
      piece.Velocity.x *= 0.86f;
      piece.Velocity.z *= 0.86f;
    } else {
      piece.Landed = true;
      piece.Velocity.x *= 0.45f;
      piece.Velocity.z *= 0.45f;
      // First contact rebounds: falling at 6 leaves 1.8 upward.
      piece.Velocity.y = 0.3f * std::abs(piece.Velocity.y);
    }
    y = Floor;
  }
  return {at.x + vx * dt, y, at.z + vz * dt};
}

float ForgeBreakUp::Scale(const Piece& piece, float sinceBreak) noexcept {
  // Life 3.0 holds full size until 2.4, is half at 2.7 and zero at 3.0.
  const float x = Clamp01((piece.Life - sinceBreak) / ShrinkSeconds);
  return x * x * (3.0f - 2.0f * x) * piece.Size;
}

float ForgeBreakUp::Cool(float sinceBreak) noexcept {
  return Clamp01(1.0f - sinceBreak / CoolSeconds);
}

}  // namespace presentation
