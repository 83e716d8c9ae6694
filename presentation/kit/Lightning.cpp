/*
 * Lays out bolts as arrays of points and sets up the lines that show them. Jag fills a caller's
 * array from end to end; Fork picks a point on such an array and calls Jag again for the branch,
 * and Within trims a laid array to a circle. No state is kept between calls, so the shape depends
 * on the arguments and on the order of draws from the generator passed in.
 */
#include "presentation/kit/Lightning.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/LineRenderer.h"
#include "presentation/kit/ElementPalette.h"

namespace presentation::Lightning {

using platform::Vector3;

const platform::Color Glow = ElementPalette::Storm;

namespace {

constexpr float Pi = 3.1415927f;

Vector3 Normalised(Vector3 v) noexcept {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return length > 1e-5f ? v / length : Vector3(0.0f);
}

float Squared(Vector3 v) noexcept { return v.x * v.x + v.y * v.y + v.z * v.z; }

float Smooth(float s) noexcept { return s * s * (3.0f - 2.0f * s); }

}  // namespace

platform::Color Fading(platform::Color live, float t) noexcept {
  t = std::clamp(t, 0.0f, 1.0f);
  const float s = Smooth(t);
  return {live.r + (Deep.r - live.r) * s, live.g + (Deep.g - live.g) * s,
          live.b + (Deep.b - live.b) * s, live.a * (1.0f - t * t)};
}

void Jag(Vector3* points, int count, Vector3 from, Vector3 to, float amplitude, float bend,
         platform::Random& random) {
  if (count < 1) return;
  points[0] = from;
  points[count - 1] = to;
  const Vector3 d = to - from;
  const int n = count - 1;
  // A vertical bolt has no cross product with Up, so side falls back to Right; lift vanishes when
  // the ends all but coincide, and Up stands in.
  Vector3 side = glm::cross(d, platform::Axes::Up);
  side = Squared(side) > 1e-6f ? Normalised(side) : platform::Axes::Right;
  Vector3 lift = Normalised(glm::cross(side, d));
  if (Squared(lift) < 1e-6f) lift = platform::Axes::Up;
  if (n < 2) return;
  // With nine points, step runs 8, 4, 2: point 4 is laid first, then 2 and 6, then the odd ones,
  // each from two neighbours already laid. A count that breaks the halving would average points
  // not yet written.
  int step = n;
  for (;;) {
    const int half = step / 2;
    for (int m = 0; half + m < n; m += step) {
      const float r1 = random.Range(-amplitude, amplitude);
      const float r2 = random.Range(-amplitude, amplitude);
      points[half + m] = (points[m] + points[m + 2 * half]) * 0.5f + side * r1 + lift * (0.6f * r2);
    }
    amplitude *= 0.55f;
    if (step <= 3) break;
    step = half;
  }
  // The sine is zero at both ends, so they stay put; with n = 8, point 4 moves by the full bend.
  if (bend != 0.0f)
    for (int i = 1; i < n; ++i)
      points[i] += side * (std::sin(static_cast<float>(i) * Pi / static_cast<float>(n)) * bend);
}

int Fork(const Vector3* path, int pathCount, Vector3* into, int count, float length,
         float amplitude, Vector3 inward, platform::Random& random) {
  int anchor = random.Range(pathCount / 4, pathCount * 3 / 4 + 1);
  anchor = std::clamp(anchor, 0, std::max(0, pathCount - 2));
  Vector3 dir = pathCount > 1 ? Normalised(path[anchor + 1] - path[anchor]) : Vector3(0.0f);
  if (Squared(dir) < 1e-6f) dir = platform::Axes::Forward;
  float angle = random.Range(25.0f, 55.0f);
  if (random.Value() < 0.5f) angle = -angle;
  dir = platform::AngleAxis(angle, platform::Axes::Up) * dir;
  Vector3 v = dir - platform::Axes::Up * random.Range(0.0f, 0.3f);
  if (Squared(inward) > 1e-6f) {
    inward = Normalised(inward);
    // A fork heading against inward is mirrored: along = -0.4 becomes 0.4 and the sideways part is
    // kept.
    const float along = glm::dot(v, inward);
    if (along < 0.0f) v -= inward * (2.0f * along);
  }
  v = Normalised(v);
  Jag(into, count, path[anchor], path[anchor] + v * length, amplitude, 0.0f, random);
  return anchor;
}

int Within(const Vector3* path, int count, Vector3 centre, float radius, Vector3* into) noexcept {
  if (count < 1 || radius <= 0.0f) return 0;
  const float r2 = radius * radius;
  auto outside = [&](Vector3 p) { return Flat(p - centre) > r2; };
  if (outside(path[0])) return 0;
  int inside = 0;
  while (inside < count && !outside(path[inside])) {
    into[inside] = path[inside];
    ++inside;
  }
  if (inside == count) return count;
  // Finds where the segment leaves the circle, as the larger root. With radius 5 round the origin,
  // p0 at x = 3 and a segment of 4 along x: a = 16, b = 24, disc = 1600, t = (40 - 24) / 32 = 0.5,
  // so the cut is at x = 5. A vertical segment keeps t at 0 and repeats p0.
  const Vector3 p0 = path[inside - 1];
  const Vector3 segment = path[inside] - p0;
  const float ax = segment.x, az = segment.z;
  const float a = ax * ax + az * az;
  float t = 0.0f;
  if (a > 1e-8f) {
    const float ox = p0.x - centre.x, oz = p0.z - centre.z;
    const float b = 2.0f * (ox * ax + oz * az);
    const float disc = b * b - 4.0f * a * (ox * ox + oz * oz - r2);
    t = std::clamp((std::sqrt(std::max(disc, 0.0f)) - b) / (2.0f * a), 0.0f, 1.0f);
  }
  into[inside] = p0 + segment * t;
  return inside + 1;
}

float Flat(Vector3 v) noexcept { return v.x * v.x + v.z * v.z; }

// Falls from 1 at half share to 0.06 at full share, the value of RadialRim; 0.75 gives 1 - 0.94 *
// 0.5 = 0.53.
float RadialFade(float share) noexcept {
  if (share <= RadialFullOut) return 1.0f;
  const float a = std::clamp((share - 0.5f) * 2.0f, 0.0f, 1.0f);
  return 1.0f - 0.94f * Smooth(a);
}

platform::LineRenderer& Line(platform::Transform& parent, const std::string& name,
                             const platform::MaterialPtr& material, int points) {
  platform::GameObject& object = platform::GameObject::Create(name, &parent);
  object.Transform().SetLocalPosition(Vector3(0.0f));
  auto& line = object.AddComponent<platform::LineRenderer>();
  line.SetMaterial(material);
  line.SetPositionCount(points);
  line.SetUseWorldSpace(true);
  line.SetAlignment(platform::LineAlignment::View);
  line.SetCastShadows(false);
  line.SetReceiveShadows(false);
  line.SetEnabled(false);
  return line;
}

}  // namespace presentation::Lightning
