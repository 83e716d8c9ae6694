/*
 * Keeps a mark on screen for each reacting pair, and each triple of differing elements, among the
 * live areas that overlap. Update finds the overlaps, has Show create or renew their marks under a
 * key of sorted ids, and ends marks whose key did not come up again. Refresh only moves marks that
 * exist, using the areas Show stored in them. Both measure shapes through Drawn, so marks follow
 * the interpolated positions. Where a KeptRoom is given, new views and states are taken from it
 * and the map nodes of removed marks go back to it.
 */
#include "presentation/effects/OverlapMarks.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/session/GameLoop.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Templates.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "presentation/effects/EffectView.h"
#include "presentation/looks/EffectLibrary.h"
#include "sim/core/Geometry.h"
#include "sim/core/ReactionRules.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"

namespace presentation {

namespace {

// Narrows min and max in place. The result may come out inverted when the rectangles are apart, so
// callers check it with NonEmpty.
void Intersect(sim::Vec2& min, sim::Vec2& max, sim::Vec2 otherMin, sim::Vec2 otherMax) {
  auto larger = [](sim::SimScalar x, sim::SimScalar y) {
    return sim::FromSingle(std::max(sim::ToSingle(x), sim::ToSingle(y)));
  };
  auto smaller = [](sim::SimScalar x, sim::SimScalar y) {
    return sim::FromSingle(std::min(sim::ToSingle(x), sim::ToSingle(y)));
  };
  min = sim::Vec2(larger(min.X, otherMin.X), larger(min.Y, otherMin.Y));
  max = sim::Vec2(smaller(max.X, otherMax.X), smaller(max.Y, otherMax.Y));
}

bool NonEmpty(sim::Vec2 min, sim::Vec2 max) { return max.X > min.X && max.Y > min.Y; }

// Without an alpha function every owner counts as fully opaque.
float Alpha(const OverlapMarks::AlphaOf& alphaOf, int owner) {
  return alphaOf ? alphaOf(owner) : 1.0f;
}

}  // namespace

const platform::Vector4 OverlapMarks::Unbounded(std::numeric_limits<float>::infinity(),
                                                std::numeric_limits<float>::infinity(),
                                                -std::numeric_limits<float>::infinity(),
                                                -std::numeric_limits<float>::infinity());

bool OverlapMarks::TryGetTripleRegion(const sim::Capsule& a, const sim::Capsule& b,
                                      const sim::Capsule& third, sim::Vec2& min, sim::Vec2& max) {
  sim::Vec2 gateMin, gateMax;
  // All three pairs have to touch. The rectangles of the two pairs with the third capsule serve
  // only as a yes or no; their corners are overwritten below by the third capsule's own bounds. If
  // a-b spans 0..4 and the third 3..9, the region is 3..4.
  if (!OverlapGeometry::TryGetRegion(a, b, min, max) ||
      !OverlapGeometry::TryGetRegion(a, third, gateMin, gateMax) ||
      !OverlapGeometry::TryGetRegion(b, third, gateMin, gateMax))
    return false;
  OverlapGeometry::Bounds(third, gateMin, gateMax);
  Intersect(min, max, gateMin, gateMax);
  return NonEmpty(min, max);
}

// Finds the rectangle where a hazard meets a ring's band. It starts from the rectangle shared with
// the ring's whole shape and, for a round hazard, narrows it to the stretch of band nearest the
// hazard. Early true returns keep the wider rectangle where that narrowing cannot be worked out.
bool OverlapMarks::BandRegion(const sim::EnemyAttackDecl& ring, const sim::Capsule& hazard,
                              sim::Vec2& min, sim::Vec2& max) {
  if (!OverlapGeometry::TryGetRegion(hazard, ring.Shape, min, max)) return false;
  // Only a hazard whose two ends coincide is a circle; a stretched one keeps the wider rectangle.
  if (hazard.A != hazard.B) return true;
  const sim::Vec2 d = hazard.A - ring.Origin;
  // With the centres almost together there is no usable direction from the ring to the hazard to
  // normalise.
  if (d.LengthSquared() < sim::SimScalar::FromRaw(4294)) return true;
  const sim::Vec2 n = d.Normalized();
  const float c = sim::ToSingle(hazard.Radius + ring.HalfWidth);
  const float r = sim::ToSingle(ring.Radius);
  // The half-chord has to be shorter than the ring's radius, or the square root below has no real
  // arc to measure.
  if (c >= r) return true;
  const sim::Vec2 g = ring.Origin + n * ring.Radius;
  const sim::Vec2 t(-n.Y, n.X);
  const sim::SimScalar cs = sim::FromSingle(c);
  const float squared = sim::ToSingle(ring.Radius * ring.Radius);
  // The nearby arc is replaced by a capsule along the tangent at g, thick enough to cover how far
  // the arc bends away from it. With ring radius 5, half-width 0.5 and hazard radius 2.5, c is 3,
  // the bend is 5 - sqrt(25 - 9) = 1 and the capsule's radius is 1.5.
  const float chordRadius =
      r - std::sqrt(std::max(0.0f, squared - c * c)) + sim::ToSingle(ring.HalfWidth);
  const sim::Capsule chord(g - t * cs, g + t * cs, sim::FromSingle(chordRadius));
  sim::Vec2 chordMin, chordMax;
  // A small hazard near the middle of a wide ring ends here: it does not reach the band, even if
  // it lies within the ring's outline.
  if (!OverlapGeometry::TryGetRegion(hazard, chord, chordMin, chordMax)) return false;
  Intersect(min, max, chordMin, chordMax);
  return NonEmpty(min, max);
}

// Narrows t0..t1 to the part of p0 + t * d that lies within min..max, and returns false when
// nothing is left. Called once per axis on the same t0 and t1, it clips a segment to a box. With
// p0 = 0, d = 10 and limits 2..5, a range of 0..1 becomes 0.2..0.5.
bool OverlapMarks::Clip(float p0, float d, float min, float max, float& t0, float& t1) {
  // Without movement on this axis the division is meaningless: the point is inside for the whole
  // range or for none of it.
  if (std::fabs(d) < 1e-9f) return min <= p0 && p0 <= max;
  float enter = (min - p0) / d, exit = (max - p0) / d;
  // A negative d reaches the upper limit first, so the two crossings are put in order.
  if (enter > exit) std::swap(enter, exit);
  if (t0 < enter) t0 = enter;
  if (t1 > exit) t1 = exit;
  return t0 <= t1;
}

// Distance from segment p-q to the capsule read as a flat-ended rectangle, from A to B and Radius
// to either side; zero when they touch. It works in the rectangle's own axes, X along it from A
// and Y across it.
float OverlapMarks::RectDistance(const sim::Capsule& rect, sim::Vec2 p, sim::Vec2 q) {
  const float ax = sim::ToSingle(rect.A.X), ay = sim::ToSingle(rect.A.Y);
  const float ex = sim::ToSingle(rect.B.X) - ax, ey = sim::ToSingle(rect.B.Y) - ay;
  const float length = std::sqrt(ex * ex + ey * ey);
  // When A and B coincide there is no direction to take, so the X axis stands in and the length
  // stays near zero.
  float dx = 1.0f, dy = 0.0f;
  if (length > 1e-6f) {
    dx = ex * (1.0f / length);
    dy = ey * (1.0f / length);
  }
  const float h = sim::ToSingle(rect.Radius);
  struct Local {
    float X, Y;
  };
  auto local = [&](sim::Vec2 v) {
    const float vx = sim::ToSingle(v.X) - ax, vy = sim::ToSingle(v.Y) - ay;
    // Y is mirrored against the usual turn, which changes no distance because the rectangle is
    // symmetric about its axis.
    return Local{vx * dx + vy * dy, vx * dy - vy * dx};
  };
  const Local a = local(p), b = local(q);
  bool hit = false;
  float lo = 0.0f, hi = 1.0f;
  const float u = b.X - a.X;
  bool inX;
  if (std::fabs(u) < 1e-9f) {
    inX = 0.0f <= a.X && a.X <= length;
  } else {
    const float t0 = (0.0f - a.X) / u, t1 = (length - a.X) / u;
    // lo..hi is the share of the segment, from 0 at p to 1 at q, that lies between the rectangle's
    // ends. The segment hits only if that share also meets the one between its sides.
    lo = std::max(std::min(t0, t1), 0.0f);
    hi = std::min(std::max(t0, t1), 1.0f);
    inX = lo <= hi;
  }
  if (inX) {
    const float v = b.Y - a.Y;
    if (std::fabs(v) < 1e-9f) {
      hit = -h <= a.Y && a.Y <= h;
    } else {
      const float s0 = (-h - a.Y) / v, s1 = (h - a.Y) / v;
      hit = std::max(lo, std::min(s0, s1)) <= std::min(hi, std::max(s0, s1));
    }
  }
  if (hit) return 0.0f;
  auto toRect = [&](Local point) {
    const float ox = std::max({-point.X, point.X - length, 0.0f});
    const float oy = std::max(std::fabs(point.Y) - h, 0.0f);
    return std::sqrt(ox * ox + oy * oy);
  };
  auto toSegment = [&](float cx, float cy) {
    const float sx = b.X - a.X, sy = b.Y - a.Y;
    const float squared = sx * sx + sy * sy;
    float t = 0.0f;
    // When p equals q the squared length is zero; t then stays 0 and the distance is taken to that
    // single point.
    if (squared > 0.0f) t = std::clamp(((cx - a.X) * sx + (cy - a.Y) * sy) / squared, 0.0f, 1.0f);
    const float nx = a.X + sx * t - cx, ny = a.Y + sy * t - cy;
    return std::sqrt(nx * nx + ny * ny);
  };
  // For a segment and a rectangle that do not cross, the shortest gap touches an end of the
  // segment or a corner of the rectangle, so these six distances are enough.
  return std::min({toRect(a), toRect(b), toSegment(0.0f, -h), toSegment(0.0f, h),
                   toSegment(length, -h), toSegment(length, h)});
}

// The area's shape moved to where it is drawn: at position 10 and interpolated to 9.5, both ends
// shift by -0.5. Without a loop the simulated shape is used as it is.
sim::Capsule OverlapMarks::Drawn(const game::GameLoop* loop, const sim::EffectState& area) {
  sim::Capsule shape = area.Shape();
  if (loop == nullptr) return shape;
  const sim::Vec2 shift = loop->Interpolated(area.Id, area.Position) - area.Position;
  shape.A = shape.A + shift;
  shape.B = shape.B + shift;
  return shape;
}

void OverlapMarks::Update(const game::GameLoop* loop, const EffectLibrary* library,
                          const std::map<int, platform::Ref<EffectView>>& views, Marks& marks,
                          std::vector<MarkKey>& stale, LiveList& live, const AlphaOf& alphaOf,
                          KeptRoom* kept) {
  // Every existing key starts out as stale and is struck off when its overlap is found again; what
  // remains at the end is removed. The caller's stale and live lists are emptied here, so their
  // old contents do not matter.
  stale.clear();
  for (const auto& entry : marks) stale.push_back(entry.first);
  live.clear();
  for (const auto& [id, ref] : views) {
    EffectView* view = ref.Get();
    if (view == nullptr) continue;
    const sim::EffectState* state = view->State();
    if (state != nullptr && !state->Dead && state->ReactsAsArea()) live.emplace_back(id, view);
  }
  auto unstale = [&stale](const MarkKey& key) {
    const auto found = std::find(stale.begin(), stale.end(), key);
    if (found != stale.end()) stale.erase(found);
  };
  auto shared = [](EffectView* view) {
    // The view's state is the live record or its own copy; either is kept.
    return std::shared_ptr<const sim::EffectState>(view->SharedState());
  };
  const std::size_t n = live.size();
  sim::Vec2 min, max;
  for (std::size_t i = 0; i < n; ++i) {
    const sim::EffectState& si = *live[i].second->State();
    const sim::Capsule ci = Drawn(loop, si);
    for (std::size_t j = i + 1; j < n; ++j) {
      const sim::EffectState& sj = *live[j].second->State();
      if (si.Element == sj.Element) continue;
      const sim::ReactedState reaction = sim::ReactionRules::For(si.Element, sj.Element);
      if (reaction == sim::ReactedState::None) continue;
      const sim::Capsule cj = Drawn(loop, sj);
      if (!OverlapGeometry::TryGetRegion(ci, cj, min, max)) continue;
      // The smaller id goes first and 0 fills the third place, so areas 7 and 3 give {3, 7, 0}
      // whichever comes first.
      const MarkKey key{std::min(live[i].first, live[j].first),
                        std::max(live[i].first, live[j].first), 0};
      unstale(key);
      // The mark follows the most visible of its owners, so one faded owner does not dim it.
      const float opacity = std::max(Alpha(alphaOf, si.OwnerId), Alpha(alphaOf, sj.OwnerId));
      Show(loop, library, marks, key, reaction, min, 0.0f, platform::Vector4(0.0f),
           platform::Vector2(0.0f), opacity, max, ci, cj, std::nullopt, shared(live[i].second),
           shared(live[j].second), nullptr, std::nullopt, kept);
    }
  }
  // Triples are looked for on top of the pairs: three areas that meet can carry their pair marks
  // and a triple mark at once.
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 1; j < n; ++j)
      for (std::size_t k = j + 1; k < n; ++k) {
        const sim::EffectState& si = *live[i].second->State();
        const sim::EffectState& sj = *live[j].second->State();
        const sim::EffectState& sk = *live[k].second->State();
        if (si.Element == sj.Element || si.Element == sk.Element || sj.Element == sk.Element)
          continue;
        const sim::Capsule ci = Drawn(loop, si), cj = Drawn(loop, sj), ck = Drawn(loop, sk);
        if (!TryGetTripleRegion(ci, cj, ck, min, max)) continue;
        std::array<int, 3> ids{live[i].first, live[j].first, live[k].first};
        std::sort(ids.begin(), ids.end());
        const MarkKey key{ids[0], ids[1], ids[2]};
        unstale(key);
        const float opacity = std::max(
            {Alpha(alphaOf, si.OwnerId), Alpha(alphaOf, sj.OwnerId), Alpha(alphaOf, sk.OwnerId)});
        Show(loop, library, marks, key, sim::ReactedState::Velmora, min, 0.0f,
             platform::Vector4(0.0f), platform::Vector2(0.0f), opacity, max, ci, cj, ck,
             shared(live[i].second), shared(live[j].second), shared(live[k].second), std::nullopt,
             kept);
      }
  // The node is taken out of the map whole, so the kept room can reuse it; without one it is freed
  // at the end of the pass.
  for (const MarkKey& key : stale) {
    Marks::node_type node = marks.extract(key);
    if (node.empty()) continue;
    End(node.mapped());
    if (kept != nullptr) kept->Give(std::move(node));
  }
}

// Moves existing marks to the areas' current drawn positions without creating or ending any. A
// mark whose overlap has gone keeps its last placement until Update removes it.
void OverlapMarks::Refresh(const game::GameLoop* loop, Marks& marks) {
  sim::Vec2 min, max;
  for (auto& [key, mark] : marks) {
    if (mark.A == nullptr || mark.B == nullptr) continue;
    const sim::Capsule a = Drawn(loop, *mark.A), b = Drawn(loop, *mark.B);
    if (mark.C != nullptr) {
      const sim::Capsule c = Drawn(loop, *mark.C);
      if (TryGetTripleRegion(a, b, c, min, max))
        Place(mark, min, max, a, b, c, 0.0f, platform::Vector4(0.0f), std::nullopt);
    } else if (OverlapGeometry::TryGetRegion(a, b, min, max)) {
      Place(mark, min, max, a, b, std::nullopt, 0.0f, platform::Vector4(0.0f), std::nullopt);
    }
  }
}

void OverlapMarks::Show(const game::GameLoop* loop, const EffectLibrary* library, Marks& marks,
                        const MarkKey& key, sim::ReactedState reaction, sim::Vec2 min,
                        float hollowB, platform::Vector4 boxA, platform::Vector2 rimInset,
                        float opacity, sim::Vec2 max, const sim::Capsule& a, const sim::Capsule& b,
                        const std::optional<sim::Capsule>& third,
                        std::shared_ptr<const sim::EffectState> areaA,
                        std::shared_ptr<const sim::EffectState> areaB,
                        std::shared_ptr<const sim::EffectState> areaC,
                        const std::optional<sim::Capsule>& cut, KeptRoom* kept) {
  // A known key is only updated. The area pointers are replaced as well, because a view's state
  // may have become a different record since the last call, and Refresh reads through them.
  const auto found = marks.find(key);
  if (found != marks.end()) {
    Mark& mark = found->second;
    if (EffectView* view = mark.View.Get()) {
      view->SetOverlapOpacity(opacity);
      view->SetOverlapRimInset(rimInset);
    }
    mark.A = std::move(areaA);
    mark.B = std::move(areaB);
    mark.C = std::move(areaC);
    Place(mark, min, max, a, b, third, hollowB, boxA, cut);
    return;
  }
  if (library == nullptr) return;
  const std::string& name = library->OverlapMark(reaction);
  // A reaction with no mark name or no loaded template shows nothing and leaves no entry in the
  // map.
  if (name.empty() || !platform::Assets::Detail::HasTemplate(name)) return;
  EffectView* view = nullptr;
  if (kept != nullptr) {
    view = kept->Views.Take(name);
  } else if (platform::GameObject* object = platform::Assets::Instantiate(name)) {
    view = object->GetComponent<EffectView>();
    // An instance without an EffectView cannot serve as a mark and would otherwise be left in the
    // scene.
    if (view == nullptr) platform::Destroy(*object);
  }
  if (view == nullptr) return;
  std::shared_ptr<sim::EffectState> state =
      kept != nullptr ? kept->TakeState() : std::make_shared<sim::EffectState>();
  state->Body = sim::Body::Zone;
  state->Reacted = reaction;
  state->IsOverlapRegion = true;
  // The region is stored as centre and half-size: corners 2 and 6 on an axis give 4 and 2.
  state->Position = (min + max) * sim::SimScalar::Decimal("0.5");
  state->LineHalf = (max - min) * sim::SimScalar::Decimal("0.5");
  state->Radius = sim::SimScalar::Zero;
  state->OverlapA = a;
  state->OverlapB = b;
  if (third) view->SetOverlapThird(*third);
  view->SetOverlapHollow(hollowB);
  view->SetOverlapBox(boxA);
  view->SetOverlapCut(cut);
  view->SetOverlapRimInset(rimInset);
  view->ShowOverlap(loop, state, opacity);
  Mark mark;
  mark.View = view;
  mark.State = std::move(state);
  mark.A = std::move(areaA);
  mark.B = std::move(areaB);
  mark.C = std::move(areaC);
  if (kept != nullptr)
    kept->Insert(marks, key, std::move(mark));
  else
    marks.emplace(key, std::move(mark));
}

// Writes new geometry to both the view and the mark's state, so the two stay in step. Either may
// be absent, and the other is still updated.
void OverlapMarks::Place(Mark& mark, sim::Vec2 min, sim::Vec2 max, const sim::Capsule& a,
                         const sim::Capsule& b, const std::optional<sim::Capsule>& third,
                         float hollowB, platform::Vector4 boxA,
                         const std::optional<sim::Capsule>& cut) {
  EffectView* view = mark.View.Get();
  if (view != nullptr) {
    view->SetOverlapBox(boxA);
    view->SetOverlapHollow(hollowB);
    view->SetOverlapCut(cut);
  }
  if (mark.State != nullptr) {
    mark.State->Position = (min + max) * sim::SimScalar::Decimal("0.5");
    mark.State->LineHalf = (max - min) * sim::SimScalar::Decimal("0.5");
    mark.State->OverlapA = a;
    mark.State->OverlapB = b;
  }
  if (third && view != nullptr) view->SetOverlapThird(*third);
}

void OverlapMarks::End(Mark& mark) {
  EffectView* view = mark.View.Get();
  if (view == nullptr) return;
  // Outside play the view is discarded at once instead of being asked to end.
  if (!platform::Application::Playing()) {
    Discard(mark);
    return;
  }
  view->End();
}

void OverlapMarks::Discard(Mark& mark) {
  if (EffectView* view = mark.View.Get()) view->Discard();
}

// Removes all marks through Discard, even during play where Update would let them end. Taking the
// first node each time keeps the loop valid while the map shrinks.
void OverlapMarks::Clear(Marks& marks, KeptRoom* kept) {
  while (!marks.empty()) {
    Marks::node_type node = marks.extract(marks.begin());
    Discard(node.mapped());
    if (kept != nullptr) kept->Give(std::move(node));
  }
}

}  // namespace presentation
