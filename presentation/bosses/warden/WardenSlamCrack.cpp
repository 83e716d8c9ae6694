/*
 * Traces a fan of jagged lines from a seed, widens them into flat strips in one mesh, and animates
 * the strips purely by rewriting vertex colours. Create runs the trace, builds the mesh and shows
 * age zero; after that OnAfterFrame passes the current age to Apply until the crack's time is up
 * and it destroys its own object. The distance of each vertex from the centre, kept in vertex
 * order, decides when it appears and cools. The shape depends on the exact order of random draws,
 * so a change to one draw reshapes what follows. Tip and Reveal give the same growth curve without
 * needing a crack.
 */
#include "presentation/bosses/warden/WardenSlamCrack.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Renderer.h"
#include "presentation/kit/NovaClear.h"
#include "sim/core/SimScalarFloat.h"

namespace presentation {

namespace {

using platform::Color;
using platform::Vector2;

float Clamp01(float x) noexcept { return std::clamp(x, 0.0f, 1.0f); }
// Eases in and out with zero slope at both ends; u must already lie in 0 to 1.
float Smooth(float u) noexcept { return u * u * (3.0f - 2.0f * u); }

// Knuth's subtractive generator, private to one trace so a crack's shape
// never disturbs any other sequence and is the same for the same seed.
class Subtractive {
 public:
  explicit Subtractive(int seed) {
    // INT_MIN has no positive counterpart in int, so it is mapped by hand. A seed and its negative
    // give the same sequence.
    const int subtraction = seed == INT_MIN ? INT_MAX : std::abs(seed);
    int mj = 161803398 - subtraction;
    _state[55] = mj;
    int mk = 1;
    for (int i = 1; i < 55; ++i) {
      // 21 and 55 share no factor, so i from 1 to 54 fills slots 21, 42, 8 and so on, each once.
      // Slot 0 stays unused and slot 55 was set above.
      const int ii = (21 * i) % 55;
      _state[static_cast<std::size_t>(ii)] = mk;
      mk = mj - mk;
      if (mk < 0) mk += INT_MAX;
      mj = _state[static_cast<std::size_t>(ii)];
    }
    for (int k = 1; k < 5; ++k)
      for (int i = 1; i < 56; ++i) {
        int& v = _state[static_cast<std::size_t>(i)];
        v -= _state[static_cast<std::size_t>(1 + (i + 30) % 55)];
        if (v < 0) v += INT_MAX;
      }
  }
  // Two cursors walk the ring of slots 1 to 55, 21 apart, and the difference replaces the slot
  // just read. Lowering INT_MAX by one and wrapping negatives keeps the result at or above 0 and
  // below 1.
  double Next() {
    if (++_next >= 56) _next = 1;
    if (++_nextP >= 56) _nextP = 1;
    int v = _state[static_cast<std::size_t>(_next)] - _state[static_cast<std::size_t>(_nextP)];
    if (v == INT_MAX) --v;
    if (v < 0) v += INT_MAX;
    _state[static_cast<std::size_t>(_next)] = v;
    return v * (1.0 / INT_MAX);
  }

 private:
  std::array<int, 56> _state{};
  int _next = 0;
  int _nextP = 21;
};

float Length(Vector2 v) noexcept { return std::sqrt(v.x * v.x + v.y * v.y); }

// The shorter way round, from 0 to pi: 3.0 and -3.0 differ by 6.0, which wraps to about 0.283.
// fmod keeps the sign of its input, so both corrections are needed.
float AngleGap(float a, float b) noexcept {
  float d = std::fmod(a - b, 6.2831853f);
  if (d > 3.14159265f) d -= 6.2831853f;
  if (d < -3.14159265f) d += 6.2831853f;
  return std::abs(d);
}

}  // namespace

std::vector<WardenSlamCrack::Line> WardenSlamCrack::Fissures(sim::Vec2 facing, float reach,
                                                             float halfDegrees, int seed) {
  Subtractive rng(seed);
  const auto draw = [&rng] { return static_cast<float>(rng.Next()); };
  const auto F = [&draw](float a, float b) { return a + (b - a) * draw(); };
  const float face = std::atan2(sim::ToSingle(facing.Y), sim::ToSingle(facing.X));
  const float half = halfDegrees * 0.0174532925f;
  // The least angle an edge line may take from the facing, never negative even for a narrow arc. A
  // half angle of 60 degrees gives 0.628 radians, one of 30 degrees about 0.166.
  const float floor = std::max(0.0f, std::min(0.6f * half, half - 0.3575711f));
  // The angle at radius r that lies 0.21 inside the arc's straight side, about 0.07 radians in
  // from it at r = 3. The caps keep the division and asin in range close to the centre.
  const auto edgeAngle = [&](float r) {
    return std::max(floor, half - std::asin(std::min(0.21f / std::max(r, 0.01f), 0.9f)));
  };
  // A point must be short of the reach, within the arc and at least 0.15 from its side, measured
  // square to that side. Within 0.6 of the centre the side distance is waived, since the arc is
  // too narrow there.
  const auto inside = [&](Vector2 p) {
    const float len = Length(p);
    if (len > reach - 0.05f) return false;
    const float c = AngleGap(std::atan2(p.y, p.x), face);
    return c < half && (len < 0.6f || len * std::sin(half - c) >= 0.15f);
  };
  std::vector<Line> lines;
  // A std::function so that it can call itself. Only depth 0 forks, so a branch never branches
  // again; branches share the generator, and their draws shift the parent's later steps.
  std::function<void(Vector2, float, float, float, int, float)> run =
      [&](Vector2 start, float heading, float length, float width, int depth, float edge) {
        std::vector<Vector2> points{start};
        Vector2 pos = start;
        if (length > 0.0f) {
          float sum = 0.0f;
          const float limit = reach - 0.06f;
          do {
            const float step = 0.5f + 0.4f * draw();
            // Drawn for edge lines too, which don't use it; skipping it there would change the
            // shape for a given seed.
            const float wobble = draw();
            float angle = 0.0f;
            if (edge != 0.0f) {
              // An edge line aims at the point on the arc's inner border one step further out,
              // with a jitter of 0.04 radians either way, so it follows the border instead of
              // wandering.
              const float r = Length(pos) + step;
              const float a = face + edge * edgeAngle(r);
              const Vector2 target(r * std::cos(a), r * std::sin(a));
              angle = std::atan2(target.y - pos.y, target.x - pos.x) + (draw() * 0.08f - 0.04f);
            } else {
              angle = heading + 0.6f * wobble - 0.3f;
            }
            pos = pos + Vector2(std::cos(angle), std::sin(angle)) * step;
            bool pulled = false;
            // An overshooting step is pulled back onto the limit circle and becomes the last
            // point. The limit lies 0.01 within the reach test of inside, so that test doesn't
            // reject it.
            if (Length(pos) > limit) {
              const float b = std::atan2(pos.y, pos.x);
              pos = Vector2(std::cos(b), std::sin(b)) * limit;
              pulled = true;
            }
            if (!inside(pos)) break;
            points.push_back(pos);
            if (pulled) break;
            sum += step;
            // The chance is drawn only once the length tests pass, so the order of these
            // conditions is part of the sequence.
            if (depth == 0 && sum > 1.4f && sum < length - 1.0f && draw() < 0.4f) {
              const float side = draw();
              const float spread = 0.4f + 0.35f * draw();
              const float branch = 1.2f + 1.6f * draw();
              run(pos, side < 0.5f ? angle - spread : angle + spread, branch, width * 0.55f, 1,
                  0.0f);
            }
          } while (sum < length);
        }
        // A line whose first step was rejected has one point and is dropped. Branches finish
        // first, so they come before their parent in the list.
        if (points.size() >= 2) lines.push_back({std::move(points), width});
      };
  for (const float v : {-1.0f, -0.42f, 0.0f, 0.42f, 1.0f}) {
    float edge = 0.0f;
    float offset = 0.0f;
    if (std::abs(v) > 0.99f) {
      edge = v > 0.0f ? 1.0f : -1.0f;
      offset = edge * std::max(floor, half - 0.7753975f);
    } else {
      offset = v * half + (draw() * 0.1f - 0.05f);
    }
    const float heading = face + offset;
    const Vector2 start = Vector2(std::cos(heading), std::sin(heading)) * 0.3f;
    // Longer than the reach, so a main line normally ends at the limit circle rather than by
    // running out of length.
    const float length = F(1.05f * reach, 1.2f * reach);
    run(start, heading, length, HalfWidth, 0, edge);
  }
  return lines;
}

std::vector<std::vector<Vector2>> WardenSlamCrack::Trace(sim::Vec2 facing, float reach,
                                                         float halfDegrees, int seed) {
  std::vector<std::vector<Vector2>> out;
  for (Line& line : Fissures(facing, reach, halfDegrees, seed))
    out.push_back(std::move(line.Points));
  return out;
}

float WardenSlamCrack::Tip(float age, float reach) noexcept {
  // Fast at first, then slowing: halfway through GrowSeconds the tip is at 0.75 of the reach.
  const float t = Clamp01(age / GrowSeconds);
  return (1.0f - (1.0f - t) * (1.0f - t)) * reach;
}

float WardenSlamCrack::Reveal(float age, float radius, float reach) noexcept {
  const float t = Clamp01(age / GrowSeconds);
  const float grow = 1.0f - (1.0f - t) * (1.0f - t);
  // The front runs Head past the reach, because a point is fully shown only half a unit behind it.
  // At full growth the rim gets (0.5 - 0) * 2 = 1.
  return Clamp01(((reach + Head) * grow - radius) * 2.0f);
}

WardenSlamCrack* WardenSlamCrack::Create(const platform::MaterialPtr& source,
                                         platform::Vector3 centre, sim::Vec2 facing, float reach,
                                         float halfDegrees, Color dark, Color glow, int seed) {
  if (!source) return nullptr;
  std::vector<platform::Vector3> vertices;
  std::vector<float> radius;
  std::vector<std::uint32_t> triangles;
  for (const Line& line : Fissures(facing, reach, halfDegrees, seed)) {
    const int k = static_cast<int>(line.Points.size());
    if (k < 1) continue;
    for (int i = 0; i < k; ++i) {
      // The direction comes from the neighbours on both sides, or from the single one at either
      // end, which smooths the strip's corners.
      const Vector2 a = line.Points[static_cast<std::size_t>(std::min(i + 1, k - 1))];
      const Vector2 b = line.Points[static_cast<std::size_t>(std::max(i - 1, 0))];
      Vector2 t = a - b;
      const float len = Length(t);
      t = len > 0.0f ? t / len : Vector2(0.0f);
      const float taper = k > 1 ? Clamp01(static_cast<float>(i) / static_cast<float>(k - 1)) : 0.0f;
      // Narrows to 0.35 of the width at the last point, so a half width of 0.15 ends at 0.0525.
      const float w = (1.0f - 0.65f * taper) * line.Width;
      const Vector2 p = line.Points[static_cast<std::size_t>(i)];
      const auto n = static_cast<std::uint32_t>(vertices.size());
      // One vertex either side of the line, with the trace's y laid along the mesh's z. Both push
      // the same radius, keeping _radius in step with the vertices.
      vertices.emplace_back(p.x - w * t.y, 0.0f, p.y + w * t.x);
      vertices.emplace_back(p.x + w * t.y, 0.0f, p.y - w * t.x);
      radius.push_back(Length(p));
      radius.push_back(Length(p));
      // Joins this pair to the previous one; skipping the first point keeps separate lines from
      // being joined.
      if (i > 0) triangles.insert(triangles.end(), {n - 2, n - 1, n, n, n - 1, n + 1});
    }
  }
  platform::GameObject& object = platform::GameObject::Create("WardenSlamCrack");
  object.Transform().SetPosition(centre);
  auto& crack = object.AddComponent<WardenSlamCrack>();
  crack._mesh = std::make_shared<platform::Mesh>("WardenSlamCrack");
  // Sized before the vertices are moved into the mesh, after which their count can't be relied on.
  crack._colours.assign(vertices.size(), Color(0.0f));
  crack._mesh->SetPositions(std::move(vertices));
  crack._mesh->SetIndices(0, std::move(triangles));
  crack._radius = std::move(radius);
  crack._dark = dark;
  crack._glow = glow;
  crack._reach = reach;
  crack._born = platform::Time::ScaledTime();
  crack._material = source->Clone();
  crack._material->SetTexture("_MainTex", platform::TexturePtr{});
  crack._material->SetColor("_Color", platform::Colors::White);
  NovaClear::Mark(crack._material.get());
  auto& renderer = object.AddComponent<platform::MeshRenderer>(crack._mesh, crack._material);
  renderer.SetCastShadows(false);
  renderer.SetReceiveShadows(false);
  // Gives the mesh its colours before the first frame; at age 0 the front is at the centre, so
  // alpha is zero throughout.
  crack.Apply(0.0f);
  return &crack;
}

void WardenSlamCrack::Apply(float age) {
  // Fading takes the last third of Seconds: it starts at 1.0 and is half done at 1.25.
  const float fade = Clamp01((age / Seconds - 0.6666667f) / 0.3333333f);
  const float t = Clamp01(age / GrowSeconds);
  const float front = (_reach + Head) * (1.0f - (1.0f - t) * (1.0f - t));
  const float alpha = 1.0f - Smooth(fade);
  for (std::size_t i = 0; i < _colours.size(); ++i) {
    const float r = _radius[i];
    const float reveal = Clamp01((front - r) * 2.0f);
    // Cooling starts at the centre at once and at the rim after GrowSeconds, then takes
    // GlowSeconds, so the rim is cold at 1.0 second.
    const float d = Clamp01((age - GrowSeconds * r / std::max(_reach, 1e-3f)) / GlowSeconds);
    const float s = 1.0f - Smooth(d);
    const float f = s * s;
    const float m = std::min(f, 1.0f);
    // Fresh cracks show 2.4 times the glow colour. At f = 0.5 the colour is halfway between the
    // dark and 1.7 times the glow.
    const float e = 1.0f + 1.4f * f;
    _colours[i] =
        Color(_dark.r + (_glow.r * e - _dark.r) * m, _dark.g + (_glow.g * e - _dark.g) * m,
              _dark.b + (_glow.b * e - _dark.b) * m, alpha * reveal);
  }
  if (_mesh) _mesh->SetColors(_colours);
}

void WardenSlamCrack::OnAfterFrame() {
  const float age = platform::Time::ScaledTime() - _born;
  if (age >= Seconds) {
    platform::Destroy(GameObject());
    return;
  }
  Apply(age);
}

}  // namespace presentation
