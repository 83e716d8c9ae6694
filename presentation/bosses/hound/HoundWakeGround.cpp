// The charged ground under the Hound's trail: one hostile storm surface per
// segment, a stadium cut to the arena, full until the trail ends and then
// fading over 0.4 s, also after the simulation has dropped the trail.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include <glm/common.hpp>

#include "presentation/bosses/hound/HoundAttackEffects.h"
#include "presentation/enemies/hazards/HostileGroundUnion.h"
#include "presentation/looks/EffectLibrary.h"
#include "sim/bosses/hound/HoundRules.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/BossState.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

using platform::Vector2;
using platform::Vector3;
using sim::Vec2;

namespace {

// Each rounded end gets 25 points, so the uncut outline has 50.
constexpr int ArcSteps = 24;
// The arena circle is approximated from outside by 128 tangent lines. The corners overshoot by
// about 0.03 percent, or 3 mm at a radius of 10 m.
constexpr int ArenaCuts = 128;

// Stays at 1 up to the end tick and is 0.5 half a fade later. It goes negative once the fade is
// over, so callers test for a value above 0 before drawing.
float Opacity(float tick, int endTick) {
  return 1.0f - std::max(0.0f, tick - static_cast<float>(endTick)) *
                    sim::ToSingle(sim::Tuning::TickSeconds) / ElementalGroundSurface::FadeSeconds;
}

Vector2 Flat(Vec2 v) { return {sim::ToSingle(v.X), sim::ToSingle(v.Y)}; }

// One cut of the polygon by the half-plane n . p <= limit, into out.
void Cut(const std::vector<Vector2>& in, Vector2 n, float limit, std::vector<Vector2>& out) {
  // Input and output must be different vectors, since this would empty the input. An empty input
  // skips the loop, so the modulo never sees zero.
  out.clear();
  const std::size_t count = in.size();
  for (std::size_t i = 0; i < count; ++i) {
    const Vector2 a = in[i];
    const Vector2 b = in[(i + 1) % count];
    const float da = n.x * a.x + n.y * a.y - limit;
    const float db = n.x * b.x + n.y * b.y - limit;
    if (da <= 0.0f) out.push_back(a);
    // Exactly one of the two corners is inside, so the edge crosses the line and da - db cannot be
    // zero. With da = -1 and db = 3, t is 0.25, a quarter of the way from a to b.
    if ((da <= 0.0f) != (db <= 0.0f)) {
      const float t = std::clamp(da / (da - db), 0.0f, 1.0f);
      out.push_back(a + (b - a) * t);
    }
  }
}

}  // namespace

platform::MeshPtr HoundAttackEffects::WakeGroundMesh(Vec2 from, Vec2 to, sim::SimScalar radius,
                                                     Vec2 seat, sim::SimScalar arenaRadius) {
  auto mesh = std::make_shared<platform::Mesh>("ThunderRush shared Storm floor");
  WakeGroundMesh(*mesh, from, to, radius, seat, arenaRadius);
  return mesh;
}

void HoundAttackEffects::WakeGroundMesh(platform::Mesh& mesh, Vec2 from, Vec2 to,
                                        sim::SimScalar radius, Vec2 seat,
                                        sim::SimScalar arenaRadius) {
  const Vec2 delta = to - from;
  Vector2 d{1.0f, 0.0f};
  // A segment of almost no length has no usable direction, so it keeps (1, 0); its two half
  // circles then form a disc around the spot.
  if (!(delta.LengthSquared() < sim::SimScalar::FromRaw(4294967))) d = Flat(delta.Normalized());
  const float angle = std::atan2(d.y, d.x);
  const float r = sim::ToSingle(radius);
  const float pi = std::numbers::pi_v<float>;
  // Kept between builds, and traded with the mesh: the newest segment is
  // rebuilt every frame of a charge.
  thread_local std::vector<Vector2> polygon;
  thread_local std::vector<Vector2> cut;
  thread_local std::vector<Vector3> positions;
  thread_local std::vector<platform::Color> colours;
  thread_local std::vector<Vector2> uv;
  thread_local std::vector<std::uint32_t> triangles;
  polygon.clear();
  for (int h = 0; h < 2; ++h) {
    const Vector2 centre = h == 0 ? Flat(to) : Flat(from);
    for (int j = 0; j <= ArcSteps; ++j) {
      // The first cap sweeps from -90 to +90 degrees around the far end, the second from +90 to
      // +270 around the start. Together they run once round the outline counter-clockwise, and the
      // triangle fan below needs that order.
      const float theta = angle - pi / 2.0f + static_cast<float>(h) * pi +
                          static_cast<float>(j) * pi / static_cast<float>(ArcSteps);
      polygon.push_back(centre + r * Vector2{std::cos(theta), std::sin(theta)});
    }
  }
  const Vector2 s = Flat(seat);
  const float arena = sim::ToSingle(arenaRadius);
  // Stops early once nothing is left, as for a segment wholly outside the arena.
  for (int i = 0; i < ArenaCuts && !polygon.empty(); ++i) {
    const float a = 2.0f * pi * static_cast<float>(i) / static_cast<float>(ArenaCuts);
    const Vector2 n{std::cos(a), std::sin(a)};
    Cut(polygon, n, n.x * s.x + n.y * s.y + arena, cut);
    // The result becomes the next cut's input without copying; the old input is reused as output.
    polygon.swap(cut);
  }
  // Trading buffers with a mesh can leave its earlier contents here, so they are emptied before
  // each build.
  positions.clear();
  colours.clear();
  uv.clear();
  triangles.clear();
  const int count = static_cast<int>(polygon.size());
  platform::Bounds bounds{};
  // Fewer than three corners enclose no area; the mesh is then written empty with default bounds.
  if (count >= 3) {
    Vector2 low = polygon[0], high = polygon[0];
    for (const Vector2 p : polygon) {
      low = glm::min(low, p);
      high = glm::max(high, p);
    }
    // The floor keeps the division for the texture coordinates defined when the outline is flat in
    // one direction.
    const Vector2 size = glm::max(high - low, Vector2{0.001f});
    for (const Vector2 p : polygon) {
      positions.emplace_back(p.x, 0.0f, p.y);
      uv.push_back((p - low) / size);
    }
    // A fan from corner 0 works because cutting a convex outline by half-planes keeps it convex: 6
    // corners give 4 triangles. The last two indices are swapped so that the faces point up once
    // the polygon's y becomes world z.
    for (int j = 0; j + 2 < count; ++j) {
      triangles.push_back(0);
      triangles.push_back(static_cast<std::uint32_t>(j + 2));
      triangles.push_back(static_cast<std::uint32_t>(j + 1));
    }
    bounds = platform::Bounds::FromMinMax({low.x, 0.0f, low.y}, {high.x, 0.0f, high.y});
  }
  mesh.SwapDynamic(positions, colours, uv, triangles, bounds);
}

void HoundAttackEffects::ReleaseWakeMesh(platform::MeshPtr& mesh) { mesh.reset(); }

HostileGroundUnion* HoundAttackEffects::GroundUnion() const noexcept {
  // The cast relies on SetGroundUnion storing a HostileGroundUnion here; null stays null.
  return static_cast<HostileGroundUnion*>(_groundUnion.Get());
}

void HoundAttackEffects::SetGroundUnion(HostileGroundUnion* group) {
  _groundUnion = static_cast<platform::Component*>(group);
  // Surfaces already made are told at once; later ones pick up the group when DrawWakeGround
  // creates them.
  for (WakeGround& record : _wakeGround)
    if (record.Surface != nullptr) record.Surface->SetUnion(group);
}

void HoundAttackEffects::ClearWakeGround() {
  for (WakeGround& record : _wakeGround) {
    // The surface goes before the mesh it was given.
    if (record.Surface != nullptr) record.Surface->Dispose();
    record.Surface.reset();
    ReleaseWakeMesh(record.Mesh);
  }
  _wakeGround.clear();
  _groundWakeState = 0;
  _groundWakeKey = 0;
  _groundWakeEndTick = 0;
  _groundWakeLastTick = 0.0f;
}

void HoundAttackEffects::DrawWakeGround(const sim::BossState& state, float tick,
                                        const Vector3* rendered, bool hidden) {
  if (_groundEffects == nullptr) return;
  if (hidden) {
    ClearWakeGround();
    return;
  }
  // Another boss, or a guest's clock stepping back: start over. A boss is
  // told by its body, so a world whose records are replaced keeps its wake.
  if ((_groundWakeState != 0 && _groundWakeState != state.EnemyId) || tick < _groundWakeLastTick)
    ClearWakeGround();
  const sim::HoundState& hound = state.Hound;
  const float now = tick * sim::ToSingle(sim::Tuning::TickSeconds);
  if (hound.TrailLiveTick != 0) {
    // A new live tick is a new trail, so the old one's surfaces go before its key and end tick are
    // overwritten.
    if (hound.TrailLiveTick != _groundWakeKey) ClearWakeGround();
    _groundWakeState = state.EnemyId;
    _groundWakeKey = hound.TrailLiveTick;
    _groundWakeEndTick = hound.TrailEndTick;
    _groundWakeLastTick = tick;
    const float opacity = Opacity(tick, hound.TrailEndTick);
    std::size_t drawn = 0;
    if (hound.TrailLiveTick >= 1 && tick >= static_cast<float>(hound.TrailLiveTick) &&
        opacity > 0.0f) {
      const std::size_t segments = std::min(hound.TrailStarts.size(), hound.TrailEnds.size());
      for (std::size_t i = 0; i < segments; ++i) {
        const Vec2 from = hound.TrailStarts[i];
        const Vec2 to = HoundWakeCrackle::WakeEnd(state, static_cast<int>(i), rendered);
        // Growing comes before the reference is taken, because a resize can move the records.
        if (_wakeGround.size() <= i) _wakeGround.resize(i + 1);
        WakeGround& record = _wakeGround[i];
        // Finished segments keep their end points and so their mesh; the one that follows the body
        // is rebuilt as it moves.
        if (record.Mesh == nullptr || record.From != from || record.To != to) {
          // A surface's own mesh is rewritten in place, so a charge's frame
          // allocates no mesh.
          if (record.Surface != nullptr && record.Mesh != nullptr) {
            WakeGroundMesh(*record.Mesh, from, to, sim::HoundRules::TrailHalfWidth, state.Seat,
                           sim::Tuning::BossArenaRadius);
            record.Surface->SetMesh(record.Mesh);
          } else {
            platform::MeshPtr mesh = WakeGroundMesh(from, to, sim::HoundRules::TrailHalfWidth,
                                                    state.Seat, sim::Tuning::BossArenaRadius);
            record.Surface = std::make_unique<ElementalGroundSurface>(
                _root.Get(), sim::Element::Storm, *_groundEffects, mesh);
            record.Surface->SetHostile(true);
            record.Surface->SetUnion(GroundUnion());
            ReleaseWakeMesh(record.Mesh);
            record.Mesh = std::move(mesh);
          }
          record.From = from;
          record.To = to;
        }
        record.Surface->Draw(now, opacity, 1.0f);
        drawn = i + 1;
      }
    }
    // Hides records past the last one drawn. When the trail is not yet live or has faded out,
    // drawn is 0 and this hides them all.
    for (std::size_t i = drawn; i < _wakeGround.size(); ++i)
      if (_wakeGround[i].Surface != nullptr) _wakeGround[i].Surface->Hide();
    return;
  }
  // The state no longer holds a trail, so the stored end tick and the last meshes carry the fade
  // on. A trail dropped before its end tick fails this test and is cleared at once.
  if (_groundWakeEndTick >= 1 && tick >= static_cast<float>(_groundWakeEndTick)) {
    const float opacity = Opacity(tick, _groundWakeEndTick);
    if (opacity > 0.0f) {
      for (WakeGround& record : _wakeGround)
        if (record.Surface != nullptr) record.Surface->Draw(now, opacity, 1.0f);
      _groundWakeLastTick = tick;
      return;
    }
  }
  ClearWakeGround();
}

}  // namespace presentation
