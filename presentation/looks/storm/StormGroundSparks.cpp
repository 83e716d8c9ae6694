#include "presentation/looks/storm/StormGroundSparks.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace presentation {

namespace {

using platform::Vector3;

float FlatLength(Vector3 v) noexcept { return std::sqrt(v.x * v.x + v.z * v.z); }

float SegmentDistance(Vector3 p, Vector3 a, Vector3 b) noexcept {
  const float dx = b.x - a.x;
  const float dz = b.z - a.z;
  const float dd = dx * dx + dz * dz;
  float t = 0.0f;
  if (dd > 0.0f) t = std::clamp(((p.x - a.x) * dx + (p.z - a.z) * dz) / dd, 0.0f, 1.0f);
  return FlatLength(Vector3(p.x - (a.x + dx * t), 0.0f, p.z - (a.z + dz * t)));
}

}  // namespace

float StormGroundSparks::SpineLength(Spine spine) noexcept {
  float length = 0.0f;
  for (std::size_t i = 1; i < spine.size(); ++i) length += FlatLength(spine[i] - spine[i - 1]);
  return length;
}

float StormGroundSparks::Area(Spine spine, float radius) noexcept {
  return std::numbers::pi_v<float> * radius * radius + 2.0f * SpineLength(spine) * radius;
}

float StormGroundSparks::ArcsPerSecond(float area) noexcept {
  if (!(area > 0.0f)) return 0.0f;
  return std::clamp(area * ArcsPerSquareMetre, MinArcsPerSecond, MaxArcsPerSecond);
}

int StormGroundSparks::Owe(float& due, float rate, float seconds) noexcept {
  due = std::min(due + rate * seconds, MaxOwed);
  int fire = 0;
  while (due >= 1.0f) {
    due -= 1.0f;
    ++fire;
  }
  return fire;
}

bool StormGroundSparks::Inside(Spine spine, float radius, Vector3 point) noexcept {
  if (spine.empty()) return false;
  float nearest = FlatLength(point - spine[0]);
  for (std::size_t i = 1; i < spine.size(); ++i)
    nearest = std::min(nearest, SegmentDistance(point, spine[i - 1], spine[i]));
  return nearest <= EdgeShare * radius;
}

Vector3 StormGroundSparks::Sample(Spine spine, float radius, float u, float v, float w) noexcept {
  const float length = SpineLength(spine);
  const float side = 2.0f * length * radius;
  const float whole = std::numbers::pi_v<float> * radius * radius + side;
  if (spine.size() > 1 && side > whole * u) {
    float walk = v * length;
    std::size_t segment = 1;
    for (; segment + 1 < spine.size(); ++segment) {
      const float piece = FlatLength(spine[segment] - spine[segment - 1]);
      if (walk <= piece) break;
      walk -= piece;
    }
    const Vector3 a = spine[segment - 1];
    const Vector3 d = Flat(spine[segment] - a);
    const float piece = FlatLength(d);
    Vector3 along(0.0f);
    Vector3 across(1.0f, 0.0f, 0.0f);
    if (piece >= 1e-5f) {
      along = d * (std::min(walk, piece) / piece);
      across = Vector3(-d.z / piece, 0.0f, d.x / piece);
    }
    return a + along + across * (EdgeShare * radius * (2.0f * w - 1.0f));
  }
  const bool first = v < 0.5f;
  const Vector3 cap = first ? spine.front() : spine.back();
  const float turn = 2.0f * std::numbers::pi_v<float> * (first ? 2.0f * v : 2.0f * v - 1.0f);
  const float reach = EdgeShare * radius * std::sqrt(w);
  return cap + Vector3(std::cos(turn) * reach, 0.0f, std::sin(turn) * reach);
}

std::optional<Vector3> StormGroundSparks::ArcEnd(Spine spine, float radius, Vector3 start,
                                                 Vector3 direction, float length) noexcept {
  Vector3 end = start + direction * length;
  if (!Inside(spine, radius, end)) end = start - direction * length;
  for (int i = 0; i < 3; ++i) {
    if (Inside(spine, radius, end)) return end;
    end = start + (end - start) * 0.5f;
  }
  if (Inside(spine, radius, end)) return end;
  return std::nullopt;
}

}  // namespace presentation
