/*
 * Scatters short lightning arcs over each segment of a live trail. Wake drives everything once per
 * frame: it tests whether the trail is live, keeps one host object per trail, and gives each long
 * enough segment a piece with a number of arcs set by its length. An arc whose time has come is
 * laid at random by Lay, then clamped by Bound, then painted, and that order matters because Bound
 * reads the points Lay wrote. Arc times come from the simulation tick, so arcs age only as the
 * tick advances.
 */
#include "presentation/bosses/hound/HoundWakeCrackle.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "game/world/SimSpace.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/render/Gradient.h"
#include "presentation/kit/Lightning.h"
#include "presentation/looks/EffectLibrary.h"
#include "sim/bosses/hound/HoundRules.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/BossState.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

using platform::Vector3;
using sim::AiStage;
using sim::BossAttack;

namespace {

constexpr Vector3 Up{0.0f, 1.0f, 0.0f};

// Dot product on the ground plane. Height is left out, so a raised spark is measured against the
// arena like a point on the floor.
float Flat(Vector3 a, Vector3 b) { return a.x * b.x + a.z * b.z; }

}  // namespace

HoundWakeCrackle::HoundWakeCrackle(platform::Transform* parent, const EffectLibrary* fx)
    : _parent(parent), _fx(fx) {
  // Without a library the materials stay null, and the live test in Wake then fails, so nothing is
  // created.
  if (fx != nullptr) {
    _arc = fx->ArcMaterial();
    _halo = fx->ArcHalo();
  }
}

HoundWakeCrackle::~HoundWakeCrackle() { Clear(); }

void HoundWakeCrackle::Clear() {
  _wakePieces.clear();
  if (platform::Transform* host = _wake.Get()) {
    // Switched off first, so the host stops showing whatever moment the destruction takes effect.
    host->GameObject().SetActive(false);
    platform::Destroy(host->GameObject());
  }
  // Wake tests this reference as well as the key, so the key may keep its old value and a second
  // Clear does nothing.
  _wake = nullptr;
}

int HoundWakeCrackle::ArcCount(float length) {
  // A length of 3 gives ceil(2.55) = 3, raised to 6; 10 gives 9; 40 gives 34, cut to 24.
  return std::max(6, std::min(24, static_cast<int>(std::ceil(0.85f * length))));
}

sim::Vec2 HoundWakeCrackle::WakeEnd(const sim::BossState& state, int index,
                                    const Vector3* rendered) {
  const sim::HoundState& hound = state.Hound;
  const auto i = static_cast<std::size_t>(index);
  const sim::Vec2 start = hound.TrailStarts[i];
  const sim::Vec2 end = hound.TrailEnds[i];
  const float ex = sim::ToSingle(end.X - state.Seat.X);
  const float ey = sim::ToSingle(end.Y - state.Seat.Y);
  // Distance of the recorded end from the arena's rim. An end within 0.002 of the rim is taken as
  // it is, even in mid-charge.
  const float edge =
      std::abs(std::sqrt(ex * ex + ey * ey) - sim::ToSingle(sim::Tuning::BossArenaRadius));
  const bool newest = hound.TrailStarts.size() == i + 1;
  if (edge < 0.002f || rendered == nullptr || state.Attack() != BossAttack::ThunderCharge ||
      state.Ai.State.Stage != AiStage::Active || !newest)
    return end;
  const float sx = sim::ToSingle(start.X), sy = sim::ToSingle(start.Y);
  const float bx = rendered->x - sx, by = rendered->z - sy;
  const float dx = sim::ToSingle(end.X) - sx, dy = sim::ToSingle(end.Y) - sy;
  // The body must lie ahead of the start and nearer to it than the recorded end. With start (0, 0)
  // and end (10, 0), a body at (6, 0) gives 60 >= 0 and 36 < 100 and is used; one at (-1, 0) or
  // (11, 0) falls back to the end.
  if (bx * dx + by * dy >= 0.0f && bx * bx + by * by < dx * dx + dy * dy)
    return game::SimSpace::ToSim(*rendered);
  return end;
}

Vector3 HoundWakeCrackle::BoundWakePoint(Vector3 seat, Vector3 point, Vector3 from, Vector3 dir,
                                         Vector3 side, float length) {
  // Must stay positive: std::clamp below is undefined when its lower bound exceeds the upper one.
  const float half = sim::ToSingle(sim::HoundRules::TrailHalfWidth) - Inset;
  const Vector3 r = point - from;
  // Splits the point into a part along the segment, a part across it and a height, clamps each,
  // and rebuilds it. This relies on dir and side being perpendicular unit vectors.
  const float f = std::clamp(Flat(r, dir), 0.0f, length);
  const float g = std::clamp(Flat(r, side), -half, half);
  const float h = std::clamp(r.y, 0.025f, 0.45f);
  const Vector3 q = from + dir * f + side * g + Up * h;
  const float radius = sim::ToSingle(sim::Tuning::BossArenaRadius) - Inset;
  const Vector3 c{seat.x, q.y, seat.z};
  const Vector3 qc = q - c;
  if (Flat(qc, qc) <= radius * radius) return q;
  // Walk from the segment's start toward q and stop on the shrunk circle.
  Vector3 s{from.x, q.y, from.z};
  const Vector3 sc = s - c;
  const float sd = std::sqrt(Flat(sc, sc));
  // A start beyond the circle is pulled onto it, so the walk towards q begins inside or on the
  // edge.
  if (sd > radius) s = c + sc * (radius / sd);
  const Vector3 m = s - c;
  const Vector3 e = q - s;
  const float me = Flat(m, e);
  const float ee = Flat(e, e);
  // Solves |m + e * w| = radius for the larger root. With radius 5, m = 3 and e = 4 on one axis,
  // me is 12, ee is 16, root is 20 and w is 0.5, which lands on 5. The max calls guard against a
  // rounded negative and a zero-length e.
  const float root = std::sqrt(std::max(0.0f, me * me + ee * (radius * radius - Flat(m, m))));
  const float w = std::clamp((root - me) / std::max(ee, 1e-6f), 0.0f, 1.0f);
  return s + e * w;
}

HoundWakeCrackle::WakePiece& HoundWakeCrackle::MakeWakePiece() {
  // The reference dies when the vector next grows, which is why Wake fetches its piece by index
  // after the growing loop.
  WakePiece& piece = _wakePieces.emplace_back();
  piece.Host = platform::GameObject::Create("Scattered wake arcs", _wake.Get()).Transform();
  return piece;
}

void HoundWakeCrackle::MakeWakeArc(WakePiece& piece) {
  platform::Transform& parent = *piece.Host;
  WakeArc& arc = piece.Arcs.emplace_back();
  arc.Core = Lightning::Line(parent, "Bolt", _arc, ArcPoints);
  if (_halo != nullptr) arc.Halo = Lightning::Line(parent, "Halo", _halo, ArcPoints);
  arc.Fork = Lightning::Line(parent, "Fork", _arc, ForkPoints);
}

void HoundWakeCrackle::HideWakeArc(WakeArc& arc) {
  for (platform::LineRenderer* line : {arc.Core.Get(), arc.Fork.Get(), arc.Halo.Get()})
    if (line != nullptr && line->Enabled()) line->SetEnabled(false);
}

void HoundWakeCrackle::PaintWakeLine(platform::LineRenderer& line, float width,
                                     platform::Color colour, float alpha) {
  // Replaces the colour's own alpha, so callers multiply it into the argument beforehand.
  colour.a = alpha;
  if (!line.Enabled()) line.SetEnabled(true);
  line.SetWidthMultiplier(width);
  // Copied into the line's kept keys: a recolour allocates nothing.
  thread_local platform::Gradient kept;
  kept.Set(colour, colour);
  line.SetGradient(kept);
}

void HoundWakeCrackle::Lay(WakeArc& arc, int n, float now, float length, Vector3 from, Vector3 dir,
                           Vector3 side) {
  platform::Random& random = platform::Random::Global();
  arc.Born = now;
  arc.Lifetime = random.Range(0.07f, 0.17f);
  // Adds a dark gap after the arc's life, so neighbours drift out of step instead of blinking
  // together.
  arc.Next = now + arc.Lifetime + random.Range(0.015f, 0.065f);
  arc.Width = random.Range(0.045f, 0.085f);
  const float along = random.Range(0.0f, length);
  const float across = random.Range(-0.5f, 0.5f);
  const float span = random.Range(0.45f, 1.15f);
  const float u = random.Range(-0.28f, 0.28f);
  const float v = random.Range(-0.28f, 0.28f);
  const Vector3 base = from + dir * along + side * across;
  // The arc crosses the trail, reaching span to either side of a random base. It may overshoot the
  // band here; Bound brings it back.
  Vector3 start = base - side * span + dir * u;
  Vector3 end = base + side * span + dir * v;
  float amplitude = 0.18f;
  if (n % 5 == 4) {
    // Every fifth arc is a spark that rises off the ground.
    const float b = random.Range(-0.2f, 0.2f);
    const float d = random.Range(0.16f, 0.4f);
    start = base;
    end = base + side * b + Up * d;
    amplitude = 0.06f;
  }
  Lightning::Jag(arc.Points.data(), ArcPoints, start, end, amplitude, 0.0f, random);
  // Picks a point between the arc's ends, so the fork leaves from its body.
  const Vector3 q = arc.Points[static_cast<std::size_t>(random.Range(2, 7))];
  const float b = random.Range(-0.35f, 0.35f);
  const float c = random.Range(-0.4f, 0.4f);
  const float d = random.Range(0.03f, 0.2f);
  Lightning::Jag(arc.Branch.data(), ForkPoints, q, q + dir * b + side * c + Up * d, 0.06f, 0.0f,
                 random);
}

void HoundWakeCrackle::Bound(WakeArc& arc, Vector3 seat, Vector3 from, Vector3 dir, Vector3 side,
                             float length) {
  // Repeated every frame because the newest segment's end can move with the drawn body. The
  // clamped points are written back, and clamping them again within the same segment leaves them
  // in place, apart from rounding.
  for (Vector3& p : arc.Points) p = BoundWakePoint(seat, p, from, dir, side, length);
  for (Vector3& p : arc.Branch) p = BoundWakePoint(seat, p, from, dir, side, length);
  for (int k = 0; k < ArcPoints; ++k) {
    arc.Core->SetPosition(k, arc.Points[static_cast<std::size_t>(k)]);
    if (platform::LineRenderer* halo = arc.Halo.Get())
      halo->SetPosition(k, arc.Points[static_cast<std::size_t>(k)]);
  }
  for (int k = 0; k < ForkPoints; ++k)
    arc.Fork->SetPosition(k, arc.Branch[static_cast<std::size_t>(k)]);
}

void HoundWakeCrackle::Wake(const sim::BossState& state, float tick, const Vector3* rendered) {
  const sim::HoundState& hound = state.Hound;
  const bool live = state.Ai.State.Stage != AiStage::Dead &&
                    state.Attack() != BossAttack::StormCircuit && hound.TrailLiveTick > 0 &&
                    static_cast<float>(hound.TrailLiveTick) <= tick &&
                    tick < static_cast<float>(hound.TrailEndTick) && _fx != nullptr &&
                    _arc != nullptr && _parent.Get() != nullptr;
  if (!live) {
    Clear();
    return;
  }
  // A different live tick means another trail, whose arcs must not inherit the old one's timing.
  if (_wake.Get() == nullptr || _wakeKey != hound.TrailLiveTick) {
    Clear();
    _wakeKey = hound.TrailLiveTick;
    _wake = platform::GameObject::Create(HostName, _parent.Get()).Transform();
  }
  const float now = tick * sim::ToSingle(sim::Tuning::TickSeconds);
  // Full until the last 9/20 of a second, then linear to 0; halfway through that stretch it is
  // about 0.5.
  const float fade =
      std::clamp((static_cast<float>(hound.TrailEndTick) - tick) /
                     static_cast<float>(sim::Tuning::Ticks(sim::SimScalar(9) / sim::SimScalar(20))),
                 0.0f, 1.0f);
  const Vector3 seat = game::SimSpace::ToWorld(state.Seat, 0.0f);
  const std::size_t segments = std::min(hound.TrailStarts.size(), hound.TrailEnds.size());
  // Counts drawn segments, not list positions, so skipped short ones leave no unused piece between
  // used ones.
  std::size_t p = 0;
  for (std::size_t i = 0; i < segments; ++i) {
    const Vector3 from = game::SimSpace::ToWorld(hound.TrailStarts[i], TrailHeight);
    const Vector3 to =
        game::SimSpace::ToWorld(WakeEnd(state, static_cast<int>(i), rendered), TrailHeight);
    const float length = glm::length(to - from);
    // Must come before the division by length, which a zero-length segment would break.
    if (length < Shortest) continue;
    const Vector3 dir = (to - from) / length;
    const Vector3 side = glm::cross(Up, dir);
    while (_wakePieces.size() <= p) MakeWakePiece();
    WakePiece& piece = _wakePieces[p];
    piece.Host->GameObject().SetActive(true);
    const int count = ArcCount(length);
    while (static_cast<int>(piece.Arcs.size()) < count) MakeWakeArc(piece);
    for (int n = 0; n < static_cast<int>(piece.Arcs.size()); ++n) {
      WakeArc& arc = piece.Arcs[static_cast<std::size_t>(n)];
      // A piece keeps arcs from when its segment was longer; the surplus is hidden, ready for
      // reuse.
      if (n >= count) {
        HideWakeArc(arc);
        continue;
      }
      // A fresh arc has Next at 0, so it is laid on its first pass.
      if (now >= arc.Next) Lay(arc, n, now, length, from, dir, side);
      Bound(arc, seat, from, dir, side, length);
      const float t = (now - arc.Born) / std::max(arc.Lifetime, 1e-6f);
      if (t >= 1.0f) {
        HideWakeArc(arc);
        continue;
      }
      const platform::Color colour = Lightning::Fading(Lightning::Glow, t);
      const float alpha = fade * 0.85f * colour.a;
      PaintWakeLine(*arc.Core, arc.Width, colour, alpha);
      if (platform::LineRenderer* halo = arc.Halo.Get())
        PaintWakeLine(*halo, arc.Width * 2.6f, Lightning::Halo, alpha * Lightning::Halo.a);
      PaintWakeLine(*arc.Fork, arc.Width * 0.55f, colour, alpha * 0.7f);
    }
    ++p;
  }
  // Pieces beyond those used this frame are switched off but kept until Clear.
  for (std::size_t k = p; k < _wakePieces.size(); ++k)
    if (platform::Transform* host = _wakePieces[k].Host.Get()) host->GameObject().SetActive(false);
}

}  // namespace presentation
