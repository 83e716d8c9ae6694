/*
 * Turns paths into triangles written to a MeshWriter. Path calls gather points and sub-paths,
 * which Fill and Stroke then read without using them up, so one path can be both filled and
 * stroked. Fill cuts the shape into horizontal rows of trapezoids, while Stroke builds convex
 * pieces for segments, joins and caps. Smooth edges come from a fringe, a strip outside the
 * outline that fades from the colour to the same colour at zero alpha. The scratch buffers are
 * shared between these steps, so each step clears what it uses before filling it.
 */
#include "platform/ui/paint/Painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::ui {

namespace {

constexpr float Pi = std::numbers::pi_v<float>;

float Cross(Vector2 a, Vector2 b) noexcept { return a.x * b.y - a.y * b.x; }
float Dot(Vector2 a, Vector2 b) noexcept { return a.x * b.x + a.y * b.y; }
Vector2 Perp(Vector2 d) noexcept { return {-d.y, d.x}; }

Vector2 Direction(Vector2 a, Vector2 b) noexcept {
  const Vector2 d = b - a;
  const float length = std::sqrt(Dot(d, d));
  return length > 0.0f ? d / length : Vector2{0.0f};
}

// Keeps the colour channels, so a fringe fades only in alpha and does not darken on the way.
Color Clear(Color c) noexcept { return {c.r, c.g, c.b, 0.0f}; }

// Segments for `sweep` radians of an arc of `radius` whose chords stay
// within `tolerance` of it.
int ArcSteps(float radius, float sweep, float tolerance) noexcept {
  // A chord spanning angle s strays from its arc by radius * (1 - cos(s / 2)), which is solved
  // here for s and held to a quarter turn. Radius 10 with tolerance 0.1 gives about 0.283 radians,
  // so a quarter circle takes 6 segments. The small subtraction keeps rounding from adding one
  // more.
  float step = Pi * 0.5f;
  if (tolerance < radius) step = std::min(step, 2.0f * std::acos(1.0f - tolerance / radius));
  return std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / step - 1e-4f)));
}

// x of the edge at y, exact at its ends.
float XAt(Vector2 a, Vector2 b, float y) noexcept {
  // Exact ends let trapezoids in neighbouring rows share their corners without hairline gaps.
  if (y == a.y) return a.x;
  if (y == b.y) return b.x;
  return a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
}

}  // namespace

// Exchanges storage rather than copying it. The points and sub-paths go too, so a path under
// construction moves to the other painter.
void Painter::SwapScratch(Painter& other) noexcept {
  _points.swap(other._points);
  _paths.swap(other._paths);
  _edges.swap(other._edges);
  _ys.swap(other._ys);
  _cuts.swap(other._cuts);
  _active.swap(other._active);
  _poly.swap(other._poly);
}

void Painter::BeginPath() {
  _points.clear();
  _paths.clear();
}

void Painter::MoveTo(Vector2 point) {
  _paths.push_back({static_cast<std::uint32_t>(_points.size()), 0, false});
  Push(point);
}

// Every path point enters here except the restart point below. A sub-path is opened if there is
// none, and a point equal to the one before is dropped, so neighbouring points differ.
void Painter::Push(Vector2 point) {
  if (_paths.empty()) _paths.push_back({static_cast<std::uint32_t>(_points.size()), 0, false});
  SubPath* path = &_paths.back();
  if (path->Closed) {
    // Drawing on after a close starts again from the closed path's start.
    const Vector2 start = _points[path->First];
    _paths.push_back({static_cast<std::uint32_t>(_points.size()), 0, false});
    // Taken again because adding a sub-path may have moved the storage.
    path = &_paths.back();
    _points.push_back(start);
    path->Count = 1;
  }
  if (path->Count > 0 && _points.back() == point) return;
  _points.push_back(point);
  ++path->Count;
}

void Painter::LineTo(Vector2 point) { Push(point); }

void Painter::Arc(Vector2 centre, float radius, float startAngle, float endAngle,
                  ArcDirection direction) {
  // The sweep is brought to the sign the direction asks for, at most one full turn. Clockwise from
  // 1.5 pi to 0 starts as -1.5 pi and becomes +0.5 pi.
  float sweep = endAngle - startAngle;
  if (direction == ArcDirection::Clockwise) {
    if (sweep >= 2.0f * Pi) sweep = 2.0f * Pi;
    while (sweep < 0.0f) sweep += 2.0f * Pi;
  } else {
    if (sweep <= -2.0f * Pi) sweep = -2.0f * Pi;
    while (sweep > 0.0f) sweep -= 2.0f * Pi;
  }
  const int steps = ArcSteps(radius, sweep, Tolerance);
  for (int i = 0; i <= steps; ++i) {
    const float angle = startAngle + sweep * static_cast<float>(i) / static_cast<float>(steps);
    // Going through Push joins the arc to the current point with a straight line, or with none if
    // it starts there.
    Push(centre + radius * Vector2{std::cos(angle), std::sin(angle)});
  }
}

void Painter::ClosePath() {
  if (_paths.empty()) return;
  SubPath& path = _paths.back();
  // An end point that repeats the start is dropped, since closing already implies that edge and
  // the repeat would give one of no length.
  if (path.Count > 1 && _points.back() == _points[path.First]) {
    _points.pop_back();
    --path.Count;
  }
  path.Closed = true;
}

// Reads the edges Fill has gathered, so it is only meaningful after that step. Counting one end of
// an edge's height and not the other makes a vertex level with `p` count once where two edges
// meet.
int Painter::Winding(Vector2 p) const noexcept {
  int winding = 0;
  for (const Edge& e : _edges) {
    if (e.A.y <= p.y && e.B.y > p.y && Cross(e.B - e.A, p - e.A) > 0.0f) ++winding;
    if (e.B.y <= p.y && e.A.y > p.y && Cross(e.B - e.A, p - e.A) < 0.0f) --winding;
  }
  return winding;
}

// `outward` must have unit length, as it is scaled by the fringe width.
void Painter::FringeEdge(Vector2 a, Vector2 b, Vector2 outward, Color color) {
  const Vector2 out = outward * Fringe;
  const std::uint32_t i0 = _out->Vertex(a, color);
  const std::uint32_t i1 = _out->Vertex(b, color);
  const std::uint32_t i2 = _out->Vertex(b + out, Clear(color));
  const std::uint32_t i3 = _out->Vertex(a + out, Clear(color));
  _out->Triangle(i0, i1, i2);
  _out->Triangle(i0, i2, i3);
}

// Fills the wedge left open between the fringes of two edges that meet at an outer corner.
void Painter::Corner(Vector2 at, Vector2 from, Vector2 to, Color color) {
  const std::uint32_t i0 = _out->Vertex(at, color);
  const std::uint32_t i1 = _out->Vertex(at + from * Fringe, Clear(color));
  const std::uint32_t i2 = _out->Vertex(at + to * Fringe, Clear(color));
  _out->Triangle(i0, i1, i2);
}

// The points must form a convex outline, in either direction, as they are drawn as a fan from the
// first. Edge i runs from point i to the next; `innerA` and `innerB` name edges that get no fringe
// because other geometry covers them.
void Painter::Convex(const Vector2* points, std::size_t count, Color color, std::size_t innerA,
                     std::size_t innerB) {
  auto outer = [&](std::size_t i) { return i != innerA && i != innerB; };
  if (count < 3) return;
  float area = 0.0f;
  for (std::size_t i = 0; i < count; ++i) area += Cross(points[i], points[(i + 1) % count]);
  if (area == 0.0f) return;
  const std::uint32_t first = _out->VertexCount();
  for (std::size_t i = 0; i < count; ++i) _out->Vertex(points[i], color);
  for (std::size_t i = 1; i + 1 < count; ++i)
    _out->Triangle(first, first + static_cast<std::uint32_t>(i),
                   first + static_cast<std::uint32_t>(i + 1));
  if (!AntiAlias) return;
  auto outward = [&](std::size_t i) {
    const Vector2 d = Direction(points[i], points[(i + 1) % count]);
    // The sign of the area tells which side is out. For the square (0,0), (1,0), (1,1), (0,1) it
    // is positive, and the first edge, running along +x, gets (0,-1).
    return area > 0.0f ? Vector2{d.y, -d.x} : Vector2{-d.y, d.x};
  };
  for (std::size_t i = 0; i < count; ++i) {
    const Vector2 a = points[i];
    const Vector2 b = points[(i + 1) % count];
    if (a == b || !outer(i)) continue;
    const Vector2 n = outward(i);
    FringeEdge(a, b, n, color);
    // Repeated points are passed over, so that the corner is formed with the next edge that has a
    // length.
    std::size_t next = (i + 1) % count;
    while (points[next] == points[(next + 1) % count] && next != i) next = (next + 1) % count;
    if (!outer(next)) continue;
    const Vector2 m = outward(next);
    if (Dot(m, Direction(a, b)) > 1e-6f) Corner(b, n, m, color);
  }
}

void Painter::Fill() {
  const Color color = FillColor;
  _edges.clear();
  _ys.clear();
  // Each sub-path is treated as closed, whether or not ClosePath was called, and those with fewer
  // than three points are left out.
  for (const SubPath& path : _paths) {
    if (path.Count < 3) continue;
    for (std::uint32_t i = 0; i < path.Count; ++i) {
      const Vector2 a = _points[path.First + i];
      const Vector2 b = _points[path.First + (i + 1) % path.Count];
      _ys.push_back(a.y);
      if (a != b) _edges.push_back({a, b});
    }
  }
  if (_edges.empty()) return;
  // Cut lists match the edges by index. The outer list only grows, which keeps the inner lists'
  // storage between fills.
  if (_cuts.size() < _edges.size()) _cuts.resize(_edges.size());
  for (std::size_t i = 0; i < _edges.size(); ++i) _cuts[i].clear();
  // Where edges cross, both are cut and the sweep gets a row boundary.
  for (std::size_t i = 0; i < _edges.size(); ++i)
    for (std::size_t j = i + 1; j < _edges.size(); ++j) {
      const Vector2 p = _edges[i].A;
      const Vector2 r = _edges[i].B - p;
      const Vector2 q = _edges[j].A;
      const Vector2 s = _edges[j].B - q;
      const float denominator = Cross(r, s);
      if (denominator == 0.0f) continue;
      const float t = Cross(q - p, s) / denominator;
      const float u = Cross(q - p, r) / denominator;
      // Only crossings strictly inside both edges count, because end points are row boundaries
      // already. Edges (0,0)-(10,10) and (10,0)-(0,10) give t and u of 0.5 and a boundary at y =
      // 5.
      if (t <= 0.0f || t >= 1.0f || u <= 0.0f || u >= 1.0f) continue;
      _ys.push_back(p.y + r.y * t);
      _cuts[i].push_back(t);
      _cuts[j].push_back(u);
    }
  std::sort(_ys.begin(), _ys.end());
  _ys.erase(std::unique(_ys.begin(), _ys.end()), _ys.end());

  // Rows between boundaries hold no crossing, so the spans of non-zero
  // winding are trapezoids.
  for (std::size_t row = 0; row + 1 < _ys.size(); ++row) {
    const float top = _ys[row];
    const float bottom = _ys[row + 1];
    const float middle = (top + bottom) * 0.5f;
    _active.clear();
    for (const Edge& e : _edges) {
      if (e.A.y == e.B.y) continue;
      if (std::min(e.A.y, e.B.y) > top || std::max(e.A.y, e.B.y) < bottom) continue;
      // Sorted by x at the middle of the row, as edges may meet at its top or bottom, where their
      // order would be unclear.
      _active.push_back({XAt(e.A, e.B, middle), XAt(e.A, e.B, top), XAt(e.A, e.B, bottom),
                         e.B.y > e.A.y ? 1 : -1});
    }
    std::sort(_active.begin(), _active.end(), [](const Crossing& a, const Crossing& b) {
      return a.X != b.X ? a.X < b.X : a.Direction < b.Direction;
    });
    int winding = 0;
    const Crossing* left = nullptr;
    for (const Crossing& c : _active) {
      const int before = winding;
      winding += c.Direction;
      // A span opens when the winding leaves zero and closes when it returns. Two nested squares
      // drawn the same way count 1, 2, 1, 0 and fill as one span; drawn opposite ways they count
      // 1, 0, 1, 0 and leave a hole.
      if (before == 0 && winding != 0) left = &c;
      if (before != 0 && winding == 0 && left != nullptr) {
        const Vector2 tl{left->XTop, top};
        const Vector2 tr{c.XTop, top};
        const Vector2 br{c.XBottom, bottom};
        const Vector2 bl{left->XBottom, bottom};
        const std::uint32_t i0 = _out->Vertex(tl, color);
        const std::uint32_t i1 = _out->Vertex(tr, color);
        const std::uint32_t i2 = _out->Vertex(br, color);
        const std::uint32_t i3 = _out->Vertex(bl, color);
        // A row that narrows to a point at the top or bottom needs only one of the two triangles.
        if (tl != tr) _out->Triangle(i0, i1, i2);
        if (br != bl) _out->Triangle(i0, i2, i3);
      }
    }
  }
  if (!AntiAlias) return;

  // The fringe lies along each piece of an edge that has the inside on one
  // side only, on the other side.
  for (const SubPath& path : _paths) {
    if (path.Count < 3) continue;
    _poly.clear();  // per piece: start, end, outward (zero: none)
    // Finds where this sub-path's edges begin in the edge list. The skips here must match those
    // made when the list was built, or the cuts would be read from the wrong edges.
    std::size_t edge = 0;
    for (const SubPath& p : _paths) {
      if (&p == &path) break;
      if (p.Count < 3) continue;
      for (std::uint32_t i = 0; i < p.Count; ++i)
        if (_points[p.First + i] != _points[p.First + (i + 1) % p.Count]) ++edge;
    }
    for (std::uint32_t i = 0; i < path.Count; ++i) {
      const Vector2 a = _points[path.First + i];
      const Vector2 b = _points[path.First + (i + 1) % path.Count];
      if (a == b) continue;
      std::vector<float>& cuts = _cuts[edge++];
      std::sort(cuts.begin(), cuts.end());
      const Vector2 d = Direction(a, b);
      const Vector2 left = Perp(d);
      float from = 0.0f;
      for (std::size_t k = 0; k <= cuts.size(); ++k) {
        const float to = k < cuts.size() ? cuts[k] : 1.0f;
        const Vector2 pa = a + (b - a) * from;
        // The last piece ends on the exact vertex, so it meets the next edge without rounding.
        const Vector2 pb = k < cuts.size() ? a + (b - a) * to : b;
        from = to;
        const Vector2 mid = (pa + pb) * 0.5f;
        constexpr float probe = 0.01f;
        const bool inLeft = Winding(mid + left * probe) != 0;
        const bool inRight = Winding(mid - left * probe) != 0;
        Vector2 outward{0.0f};
        // An edge with filled area on both sides, as where shapes overlap, lies inside the figure
        // and gets no fringe, which would otherwise show as a seam.
        if (inLeft != inRight) outward = inLeft ? -left : left;
        _poly.push_back(pa);
        _poly.push_back(pb);
        _poly.push_back(outward);
      }
    }
    const std::size_t pieces = _poly.size() / 3;
    for (std::size_t k = 0; k < pieces; ++k) {
      const Vector2 pa = _poly[k * 3];
      const Vector2 pb = _poly[k * 3 + 1];
      const Vector2 n = _poly[k * 3 + 2];
      if (n == Vector2{0.0f}) continue;
      FringeEdge(pa, pb, n, color);
      // The last piece looks round to the first. Pieces cut from one edge share a normal at right
      // angles to it, so no corner is added between them.
      const Vector2 m = _poly[((k + 1) % pieces) * 3 + 2];
      if (m != Vector2{0.0f} && Dot(m, Direction(pa, pb)) > 1e-6f) Corner(pb, n, m, color);
    }
  }
}

// Appends to the shared polygon without clearing it, so that a join can put its centre point in
// first.
void Painter::Fan(Vector2 centre, float startAngle, float sweep, float radius) {
  const int steps = ArcSteps(radius, sweep, Tolerance);
  for (int i = 0; i <= steps; ++i) {
    const float angle = startAngle + sweep * static_cast<float>(i) / static_cast<float>(steps);
    _poly.push_back(centre + radius * Vector2{std::cos(angle), std::sin(angle)});
  }
}

void Painter::Stroke() {
  const Color color = StrokeColor;
  const float half = LineWidth * 0.5f;
  if (half <= 0.0f) return;
  for (const SubPath& path : _paths) {
    const std::uint32_t n = path.Count;
    if (n < 2) continue;
    const Vector2* p = &_points[path.First];
    // A closed path of two points is stroked as an open one, with caps.
    const bool closed = path.Closed && n > 2;
    const std::uint32_t segments = closed ? n : n - 1;
    for (std::uint32_t i = 0; i < segments; ++i) {
      const Vector2 a = p[i];
      const Vector2 b = p[(i + 1) % n];
      const Vector2 side = Perp(Direction(a, b)) * half;
      // Edge 1 of this quad crosses the segment's end and edge 3 its start, which are the indices
      // passed to Convex below.
      const Vector2 quad[4] = {a + side, b + side, b - side, a - side};
      // Ends meet a join or a round cap, save the butt ends of an open path.
      const bool butt = !closed && Cap == LineCap::Butt;
      Convex(quad, 4, color, butt && i + 1 == segments ? None : 1, butt && i == 0 ? None : 3);
    }
    // Joins fill the outside of each turn; the inside overlaps.
    for (std::uint32_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i) {
      const Vector2 v = p[i];
      const Vector2 d0 = Direction(p[(i + n - 1) % n], v);
      const Vector2 d1 = Direction(v, p[(i + 1) % n]);
      const float turn = Cross(d0, d1);
      // A straight continuation needs no join; a path that doubles straight back does, hence the
      // second test.
      if (std::abs(turn) < 1e-6f && Dot(d0, d1) > 0.0f) continue;
      // Picks the side facing away from the turn, where the two segments leave a gap.
      const float s = turn > 0.0f ? -1.0f : 1.0f;
      const Vector2 n0 = Perp(d0) * s;
      const Vector2 n1 = Perp(d1) * s;
      const Vector2 p0 = v + n0 * half;
      const Vector2 p1 = v + n1 * half;
      _poly.clear();
      if (Join == LineJoin::Round) {
        _poly.push_back(v);
        const float start = std::atan2(n0.y, n0.x);
        const float sweep = std::atan2(Cross(n0, n1), Dot(n0, n1));
        Fan(v, start, sweep, half);
      } else {
        const Vector2 k = n0 + n1;
        const float kk = Dot(k, k);
        // The sum of the unit normals points at the mitre tip and shrinks as the turn sharpens, so
        // 2 / |k| is the tip's distance in half widths. A right angle gives about 1.41; with a
        // half width of 5 the tip lies 5 out along both normals. Past the limit, or when the
        // normals cancel out, the join is a flat bevel.
        if (kk > 1e-12f && 2.0f / std::sqrt(kk) <= MiterLimit) {
          _poly.insert(_poly.end(), {v, p0, v + k * (2.0f * half / kk), p1});
        } else {
          _poly.insert(_poly.end(), {v, p0, p1});
        }
      }
      // The two sides from the vertex lie inside the segments.
      Convex(_poly.data(), _poly.size(), color, 0, _poly.size() - 1);
    }
    if (!closed && Cap == LineCap::Round) {
      for (int end = 0; end < 2; ++end) {
        const Vector2 at = end == 0 ? p[0] : p[n - 1];
        // Points from the end into the line, so that half a turn from its perpendicular sweeps
        // round the outside.
        const Vector2 d = end == 0 ? Direction(p[0], p[1]) : Direction(p[n - 1], p[n - 2]);
        const Vector2 side = Perp(d);
        _poly.clear();
        Fan(at, std::atan2(side.y, side.x), Pi, half);
        // The closing chord meets the segment.
        Convex(_poly.data(), _poly.size(), color, _poly.size() - 1);
      }
    }
  }
}

}  // namespace platform::ui
