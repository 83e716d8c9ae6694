/*
 * Draws overlapping ground areas under one shared rim. Each member surface lends its outline
 * points; the union flattens them into its own space, cuts every segment where another member's
 * rim crosses it, drops the pieces lying inside another member and links the rest into loops, one
 * line renderer per loop. Flush drives it: it compares the visible members and their placement
 * with the last build, runs Rebuild only on a difference or when _dirty is set, then recolours the
 * loops from their owners' fades. The build steps share flat arrays and must run in order:
 * Neighbours, Index, Clip, Trace. Unions are looked up per game loop in one static table.
 */
#include "presentation/enemies/hazards/HostileGroundUnion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <string>

#include "game/session/GameLoop.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "presentation/enemies/hazards/HazardView.h"
#include "presentation/kit/NovaClear.h"
#include "presentation/looks/DangerLook.h"
#include "sim/core/SimWorld.h"

namespace presentation {

namespace {

using platform::Matrix4;
using platform::Vector2;
using platform::Vector3;

// Per loop: the hostile union and the three friendly ones. Keyed by the
// loop's address; an entry whose union is gone is made again.
struct LoopUnions {
  platform::Ref<HostileGroundUnion> Hostile;
  std::array<platform::Ref<HostileGroundUnion>, 3> Friendly;
  // FindFriendly returns null until this is set, even when For has already made the friendly
  // unions ahead of use.
  bool FriendlyEnabled = false;
};

// A std::map keeps references to its entries valid while others are added, so callers can hold an
// entry while they create objects.
std::map<const game::GameLoop*, LoopUnions>& Table() {
  static std::map<const game::GameLoop*, LoopUnions> table;
  return table;
}

// Both halves pass through uint32, so a negative y cannot sign-extend into the half that holds x:
// Pack(1, -1) is 0x00000001FFFFFFFF.
std::int64_t Pack(int x, int y) {
  return static_cast<std::int64_t>(
      (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) |
      static_cast<std::uint32_t>(y));
}

// Names an edge without direction: Key(7, 3) and Key(3, 7) are equal, so an edge walked or added
// from either end is found as the same one.
std::int64_t Key(int a, int b) { return Pack(std::min(a, b), std::max(a, b)); }

// A ground's traced rim crosses each triangle of its floor's feather band
// once: two per capsule segment.
constexpr int OutlineSegments = 2 * static_cast<int>(HazardView::CapsuleSegments);

// Made in the union's room: the three friendly unions a fight's persistent
// grounds enable, each with room like the hostile one.
void MakeFriendly(LoopUnions& entry, bool keepRoom) {
  for (int e = 0; e < 3; ++e) {
    auto& slot = entry.Friendly[static_cast<std::size_t>(e)];
    // Live unions are left as they are, so a second call only fills gaps, and those that For made
    // with room keep it when EnableFriendly calls with keepRoom false.
    if (slot) continue;
    const auto element = static_cast<sim::Element>(e);
    std::string name = "Friendly ";
    name += sim::NameOf(element);
    name += " ground outline";
    auto& object = platform::GameObject::Create(name);
    auto& made = object.AddComponent<HostileGroundUnion>();
    // Must be set before KeepRoom, which picks the names of the lines it makes from this flag.
    made.Friendly = true;
    made.Element = element;
    if (keepRoom) made.KeepRoom(HostileGroundUnion::FriendlyRoom);
    slot = &made;
  }
}

// Transforms the point as (p.x, 0, p.y) and drops the height. From here on the y of a Vector2 is
// the z axis of the union's space.
Vector2 Flat(const Matrix4& m, Vector2 p) {
  return Vector2(m[3][0] + p.x * m[0][0] + p.y * m[2][0], m[3][2] + p.x * m[0][2] + p.y * m[2][2]);
}

float DistanceSquared(Vector2 p, Vector2 a, Vector2 b) {
  const Vector2 ab = b - a;
  // The floor keeps the division valid for a segment of zero length, which then acts as a single
  // point.
  const float len = std::max(ab.x * ab.x + ab.y * ab.y, 1e-12f);
  const float t = std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len, 0.0f, 1.0f);
  const Vector2 d = p - (a + ab * t);
  return d.x * d.x + d.y * d.y;
}

}  // namespace

HostileGroundUnion& HostileGroundUnion::For(const game::GameLoop& loop) {
  LoopUnions& entry = Table()[&loop];
  if (HostileGroundUnion* alive = entry.Hostile.Get()) return *alive;
  auto& object = platform::GameObject::Create("Hostile ground outline");
  auto& made = object.AddComponent<HostileGroundUnion>();
  entry.Hostile = &made;
  // Made with the room: the hostile grounds its fight shows (lava and
  // frost hazards adopting their views' layers, storm patches and wakes
  // making theirs) then take parked spares and make nothing. The hub has no
  // hostile grounds.
  if (loop.World().Hub() != nullptr) return made;
  made.KeepRoom(HostileRoom);
  MakeFriendly(entry, true);
  ElementalGroundSurface::MakeAhead(sim::Element::Fire, true, ElementalGroundSurface::AdoptedAhead);
  ElementalGroundSurface::MakeAhead(sim::Element::Frost, true, ElementalGroundSurface::MadeAhead);
  ElementalGroundSurface::MakeAhead(sim::Element::Storm, false, ElementalGroundSurface::MadeAhead);
  return made;
}

// Unlike For, this adds no table entry and makes no object; it returns null when the loop has no
// living hostile union.
HostileGroundUnion* HostileGroundUnion::Find(const game::GameLoop* loop) {
  if (loop == nullptr) return nullptr;
  const auto it = Table().find(loop);
  return it == Table().end() ? nullptr : it->second.Hostile.Get();
}

// Works whether or not For ran first for this loop: MakeFriendly fills empty slots, so each slot
// can be dereferenced below. A null host leaves the parents unchanged.
void HostileGroundUnion::EnableFriendly(const game::GameLoop* loop, platform::Transform* host) {
  if (loop == nullptr) return;
  LoopUnions& entry = Table()[loop];
  entry.FriendlyEnabled = true;
  MakeFriendly(entry, false);
  for (int e = 0; e < 3; ++e) {
    auto& slot = entry.Friendly[static_cast<std::size_t>(e)];
    if (host != nullptr && slot->Transform().Parent() != host)
      slot->Transform().SetParent(host, false);
  }
}

HostileGroundUnion* HostileGroundUnion::FindFriendly(const game::GameLoop* loop,
                                                     sim::Element element) {
  const int e = static_cast<int>(element);
  if (loop == nullptr || e < 0 || e > 2) return nullptr;
  const auto it = Table().find(loop);
  if (it == Table().end() || !it->second.FriendlyEnabled) return nullptr;
  return it->second.Friendly[static_cast<std::size_t>(e)].Get();
}

std::vector<HostileGroundUnion*> HostileGroundUnion::FriendlyOf(const game::GameLoop* loop) {
  std::vector<HostileGroundUnion*> out;
  for (int e = 0; e < 3; ++e)
    if (HostileGroundUnion* u = FindFriendly(loop, static_cast<sim::Element>(e))) out.push_back(u);
  return out;
}

// The order of joining matters: the first visible member supplies the material, and the lower
// index wins where two rims coincide. A null or repeated surface is not added, but the call still
// forces a rebuild.
void HostileGroundUnion::Join(ElementalGroundSurface* surface) {
  if (surface != nullptr && std::find(_members.begin(), _members.end(), surface) == _members.end())
    _members.push_back(surface);
  _dirty = true;
}

void HostileGroundUnion::Leave(ElementalGroundSurface* surface) {
  const auto it = std::find(_members.begin(), _members.end(), surface);
  if (it == _members.end()) return;
  _members.erase(it);
  // The slot is nulled, not erased, because _loopOwners holds indices into _shown until the next
  // rebuild; erasing would shift them onto other members.
  std::replace(_shown.begin(), _shown.end(), surface,
               static_cast<ElementalGroundSurface*>(nullptr));
  _dirty = true;
}

// Includes lines that are switched off, such as the spares KeepRoom makes; only destroyed ones are
// left out.
std::vector<platform::LineRenderer*> HostileGroundUnion::Outlines() const {
  std::vector<platform::LineRenderer*> out;
  for (const auto& line : _lines)
    if (auto* l = line.Get()) out.push_back(l);
  return out;
}

// Reserves storage for this many members so that a rebuild within that size need not grow the
// lists. The figures are not limits. For 100 segments, side is 11, which gives 121 cells and one
// closing entry.
void HostileGroundUnion::KeepRoom(int members) {
  const auto m = static_cast<std::size_t>(std::max(members, 1));
  const std::size_t segments = m * static_cast<std::size_t>(OutlineSegments);
  // The index's grid is about the square root of the segments a side; a
  // segment lies in a few cells and bands.
  const auto side =
      static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<float>(segments)))) + 1;
  for (auto* list : {&_members, &_shown}) list->reserve(m * 4);
  _shownAt.reserve(m);
  _segments.reserve(segments);
  for (auto* list : {&_memberStart, &_nearStart, &_loopOwnerStart}) list->reserve(m + 1);
  for (auto* list : {&_memberMin, &_memberMax}) list->reserve(m);
  _near.reserve(m * m);
  _segmentMember.reserve(segments);
  _cellStart.reserve(side * side + 1);
  _cellItems.reserve(segments * 4);
  _scratch.reserve(std::max(side * side, segments) + 1);
  // Resized and not merely reserved, because it is indexed by segment. The stamp restarts together
  // with the zeroed marks, or old and new marks could not be told apart.
  if (_seen.size() < segments) {
    _seen.assign(segments, 0);
    _stamp = 0;
  }
  _candidates.reserve(segments);
  for (auto* list : {&_bandBase, &_bandCount}) list->reserve(m);
  _bandScale.reserve(m);
  _bandStart.reserve(segments / 4 + m + 1);
  _bandItems.reserve(segments * 4);
  _splitT.reserve(64);
  _splitAt.reserve(64);
  for (auto* map : {&_weld, &_edgeOwner, &_used}) map->EnsureCapacity(static_cast<int>(segments));
  _vertices.reserve(segments);
  _linkA.reserve(segments);
  _linkB.reserve(segments);
  _points.reserve(segments);
  _loopOwners.reserve(segments);
  _lines.reserve(m);
  // Lines as Line makes them, off, each with room for a ground's whole rim.
  const char* name = Friendly ? "Friendly ground union outline" : "Hostile ground union outline";
  while (_lines.size() < m) {
    platform::LineRenderer& line = ElementalGroundSurface::NewOutline(Transform(), name, nullptr);
    line.SetPositionCount(OutlineSegments * 2);
    line.SetPositionCount(0);
    line.SetColors(Colour(0.0f), Colour(0.0f));
    line.SetEnabled(false);
    _lines.emplace_back(&line);
  }
}

void HostileGroundUnion::OnDestroy() {
  // The loop walks _members itself, so ForgetUnion must not change that list, as a call to Leave
  // would.
  for (ElementalGroundSurface* member : _members) member->ForgetUnion(this);
  _members.clear();
  _shown.clear();
}

// Fewer than three points enclose no area, so such a member is treated as hidden, as is one
// without a frame.
bool HostileGroundUnion::Visible(const ElementalGroundSurface& member) {
  return member.UnionShown && member.UnionPoints.size() > 2 && member.UnionFrame() != nullptr;
}

// Estimates how far a point of the member may have travelled: the largest change in the matrix's
// linear part times the extent, plus the largest shift. A change of 0.01 at extent 5 counts as
// 0.05, so a slight turn matters more on a large ground.
bool HostileGroundUnion::Moved(const Matrix4& was, const Matrix4& now, float extent) {
  float linear = 0.0f;
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) linear = std::max(linear, std::abs(now[c][r] - was[c][r]));
  float shift = 0.0f;
  for (int r = 0; r < 3; ++r) shift = std::max(shift, std::abs(now[3][r] - was[3][r]));
  return linear * extent + shift > MoveTolerance;
}

void HostileGroundUnion::Flush() {
  // Members are compared in the union's own space, so moving the union and its members together
  // causes no rebuild.
  const Matrix4 space = Transform().WorldToLocal();
  bool rebuild = _dirty;
  if (!rebuild) {
    std::size_t k = 0;
    for (ElementalGroundSurface* member : _members) {
      if (!Visible(*member)) continue;
      // Steps through the visible members in step with the last build's list. This notices a new,
      // missing, reordered or moved member, but not changed outline points; those need _dirty to
      // be set.
      if (k >= _shown.size() || _shown[k] != member ||
          Moved(_shownAt[k], space * member->UnionFrame()->LocalToWorld(), member->UnionExtent)) {
        rebuild = true;
        break;
      }
      ++k;
    }
    // Catches members missing from the end: if three were shown and the last is now hidden, the
    // walk ends at k = 2 without a mismatch.
    if (!rebuild && k != _shown.size()) rebuild = true;
  }
  if (rebuild) Rebuild(space);

  // Gives -1 before the first Trace, when the list is still empty, so the loop below does not run.
  const int loops = static_cast<int>(_loopOwnerStart.size()) - 1;
  for (int k = 0; k < loops; ++k) {
    float alpha = 0.0f;
    const ElementalGroundSurface* owner = nullptr;
    for (int i = _loopOwnerStart[static_cast<std::size_t>(k)];
         i < _loopOwnerStart[static_cast<std::size_t>(k) + 1]; ++i) {
      const int o = _loopOwners[static_cast<std::size_t>(i)];
      const ElementalGroundSurface* m = o >= 0 && o < static_cast<int>(_shown.size())
                                            ? _shown[static_cast<std::size_t>(o)]
                                            : nullptr;
      if (m == nullptr) continue;
      // A loop takes the strongest fade among its owners: with 0.3 and 0.8 it shows 0.8 and uses
      // the second owner's look. The first live owner is taken even at zero fade, so a friendly
      // line still gets its colour and width.
      if (owner == nullptr || m->UnionFade > alpha) {
        alpha = m->UnionFade;
        owner = m;
      }
    }
    platform::LineRenderer* line =
        k < static_cast<int>(_lines.size()) ? _lines[static_cast<std::size_t>(k)].Get() : nullptr;
    if (line == nullptr) {
      // The line was destroyed from outside; the next Flush rebuilds, and Line then discards the
      // dead reference.
      _dirty = true;
      continue;
    }
    line->SetEnabled(alpha > 0.001f);
    if (!Friendly) {
      const Colour c = DangerLook::HostileRimAt(alpha, 0.0f);
      line->SetColors(c, c);
      continue;
    }
    const Colour c = owner != nullptr
                         ? Colour(owner->UnionEdge.r, owner->UnionEdge.g, owner->UnionEdge.b, alpha)
                         : Colour(0.0f, 0.0f, 0.0f, alpha);
    line->SetColors(c, c);
    const float width = owner != nullptr ? owner->UnionWidth : 0.1f;
    if (line->WidthMultiplier() != width) line->SetWidthMultiplier(width);
  }
}

void HostileGroundUnion::Rebuild(const Matrix4& space) {
  ++_rebuilds;
  _dirty = false;
  _shown.clear();
  _shownAt.clear();
  _segments.clear();
  _memberStart.clear();
  _memberMin.clear();
  _memberMax.clear();
  // Ends as the highest member's height plus 0.01, so one level serves all loops. With no members
  // it stays at the lowest float, but then no line is placed either.
  _lift = std::numeric_limits<float>::lowest();
  platform::MaterialPtr material;
  for (ElementalGroundSurface* member : _members) {
    if (!Visible(*member)) continue;
    const Matrix4 m = space * member->UnionFrame()->LocalToWorld();
    _shown.push_back(member);
    _shownAt.push_back(m);
    if (_shown.size() == 1) material = member->UnionMaterial();
    _lift = std::max(_lift, m[3][1] + 0.01f);
    _memberStart.push_back(static_cast<int>(_segments.size()));
    // The box starts inverted, so a member that yields no segments overlaps no other box and gets
    // no neighbours.
    Vector2 lo(std::numeric_limits<float>::max());
    Vector2 hi(std::numeric_limits<float>::lowest());
    int from = 0;
    // Each entry is the index one past a loop's last point. Ends of 4 and 8 give points 0 to 3,
    // closed from 3 back to 0, and points 4 to 7, closed from 7 back to 4.
    for (const int end : member->UnionLoopEnds) {
      for (int i = from; i < end; ++i) {
        const Vector2 p = Flat(m, member->UnionPoints[static_cast<std::size_t>(i)]);
        const Vector2 q =
            Flat(m, member->UnionPoints[static_cast<std::size_t>(i + 1 < end ? i + 1 : from)]);
        Segment s{p, q, glm::min(p, q), glm::max(p, q)};
        lo = glm::min(lo, s.Min);
        hi = glm::max(hi, s.Max);
        _segments.push_back(s);
      }
      from = end;
    }
    _memberMin.push_back(lo);
    _memberMax.push_back(hi);
  }
  // A closing entry, so that member m's segments are those from _memberStart[m] up to, but not
  // including, _memberStart[m + 1], the last member included.
  _memberStart.push_back(static_cast<int>(_segments.size()));
  Neighbours();
  Index();
  Clip();
  Trace(material);
}

// Lists for each member the others whose boxes, both widened by NearMargin, overlap its own. The
// lists lie end to end in _near, with _nearStart marking where each begins.
void HostileGroundUnion::Neighbours() {
  const int n = static_cast<int>(_shown.size());
  _nearStart.assign(static_cast<std::size_t>(n) + 1, 0);
  _near.clear();
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      if (j == i) continue;
      const auto a = static_cast<std::size_t>(i);
      const auto b = static_cast<std::size_t>(j);
      if (_memberMin[a].x - NearMargin <= _memberMax[b].x + NearMargin &&
          _memberMin[b].x - NearMargin <= _memberMax[a].x + NearMargin &&
          _memberMin[a].y - NearMargin <= _memberMax[b].y + NearMargin &&
          _memberMin[b].y - NearMargin <= _memberMax[a].y + NearMargin)
        _near.push_back(j);
    }
    _nearStart[static_cast<std::size_t>(i) + 1] = static_cast<int>(_near.size());
  }
}

// Clamped, so a position beyond the grid falls in a border cell and not outside the arrays.
int HostileGroundUnion::CellX(float x) const {
  return std::clamp(static_cast<int>((x - _gridMin.x) * _gridScale), 0, _gridW - 1);
}

int HostileGroundUnion::CellY(float y) const {
  return std::clamp(static_cast<int>((y - _gridMin.y) * _gridScale), 0, _gridH - 1);
}

// Counts bands upward from the member's own lowest edge. A flat member has scale 0, which puts
// everything in band 0.
int HostileGroundUnion::Band(int member, float y) const {
  const auto m = static_cast<std::size_t>(member);
  return std::clamp(static_cast<int>((y - _memberMin[m].y) * _bandScale[m]), 0, _bandCount[m] - 1);
}

// Builds two lookups over the same segments: a grid across all members, used to find crossings and
// rim contact, and horizontal bands per member, used for the inside test.
void HostileGroundUnion::Index() {
  const int count = static_cast<int>(_segments.size());
  _segmentMember.assign(static_cast<std::size_t>(count), 0);
  for (std::size_t m = 0; m < _shown.size(); ++m)
    for (int s = _memberStart[m]; s < _memberStart[m + 1]; ++s)
      _segmentMember[static_cast<std::size_t>(s)] = static_cast<int>(m);
  if (_seen.size() < static_cast<std::size_t>(count)) {
    _seen.assign(std::max(static_cast<std::size_t>(count), _seen.size() * 2), 0);
    _stamp = 0;
  }
  Vector2 lo(0.0f);
  Vector2 hi(0.0f);
  for (std::size_t m = 0; m < _shown.size(); ++m) {
    lo = m == 0 ? _memberMin[m] : glm::min(lo, _memberMin[m]);
    hi = m == 0 ? _memberMax[m] : glm::max(hi, _memberMax[m]);
  }
  const float e = count > 0 ? std::max({hi.x - lo.x, hi.y - lo.y, 0.001f}) : 1.0f;
  // Aims at about one cell per segment, with square cells sized by the longer side. For 100
  // segments over 20 by 5 units, n is 10 and the scale 0.5, giving 11 by 4 cells if MaxGrid allows
  // it.
  const int n =
      std::clamp(static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count)))), 1, MaxGrid);
  _gridScale = static_cast<float>(n) / e;
  if (count == 0) {
    _gridW = _gridH = 1;
    _gridMin = Vector2(0.0f);
  } else {
    _gridMin = lo;
    _gridW =
        std::max(1, std::min(static_cast<int>(std::ceil((hi.x - lo.x) * _gridScale)) + 1, MaxGrid));
    _gridH =
        std::max(1, std::min(static_cast<int>(std::ceil((hi.y - lo.y) * _gridScale)) + 1, MaxGrid));
  }
  const auto cells = static_cast<std::size_t>(_gridW * _gridH);
  // Counts go one slot ahead of their cell, so the running sum turns them into start positions:
  // counts of 2, 0 and 3 become 0, 2, 2, 5.
  _cellStart.assign(cells + 1, 0);
  for (const Segment& s : _segments)
    for (int y = CellY(s.Min.y); y <= CellY(s.Max.y); ++y)
      for (int x = CellX(s.Min.x); x <= CellX(s.Max.x); ++x)
        ++_cellStart[static_cast<std::size_t>(y * _gridW + x) + 1];
  for (std::size_t c = 0; c < cells; ++c) _cellStart[c + 1] += _cellStart[c];
  _cellItems.assign(static_cast<std::size_t>(_cellStart[cells]), 0);
  // A copy serves as the write cursors, because _cellStart itself must keep the start positions
  // for later lookups.
  _scratch.assign(_cellStart.begin(), _cellStart.end() - 1);
  for (int i = 0; i < count; ++i) {
    const Segment& s = _segments[static_cast<std::size_t>(i)];
    for (int y = CellY(s.Min.y); y <= CellY(s.Max.y); ++y)
      for (int x = CellX(s.Min.x); x <= CellX(s.Max.x); ++x)
        _cellItems[static_cast<std::size_t>(_scratch[static_cast<std::size_t>(y * _gridW + x)]++)] =
            i;
  }

  const std::size_t members = _shown.size();
  _bandBase.assign(members, 0);
  _bandCount.assign(members, 1);
  _bandScale.assign(members, 0.0f);
  int total = 0;
  for (std::size_t m = 0; m < members; ++m) {
    const float h = _memberMax[m].y - _memberMin[m].y;
    const int segs = _memberStart[m + 1] - _memberStart[m];
    // One band for every four segments, from 1 to 64: a rim of 40 segments gets 10 bands.
    _bandCount[m] = h > 1e-6f ? std::clamp(segs / 4, 1, 64) : 1;
    _bandScale[m] = h > 1e-6f ? static_cast<float>(_bandCount[m]) / h : 0.0f;
    _bandBase[m] = total;
    total += _bandCount[m];
  }
  _bandStart.assign(static_cast<std::size_t>(total) + 1, 0);
  for (std::size_t m = 0; m < members; ++m)
    for (int s = _memberStart[m]; s < _memberStart[m + 1]; ++s) {
      const Segment& seg = _segments[static_cast<std::size_t>(s)];
      // A segment is listed in every band its height range touches, so a point's own band holds
      // all the segments a horizontal ray from it could cross.
      for (int b = Band(static_cast<int>(m), seg.Min.y); b <= Band(static_cast<int>(m), seg.Max.y);
           ++b)
        ++_bandStart[static_cast<std::size_t>(_bandBase[m] + b) + 1];
    }
  for (int b = 0; b < total; ++b)
    _bandStart[static_cast<std::size_t>(b) + 1] += _bandStart[static_cast<std::size_t>(b)];
  _bandItems.assign(static_cast<std::size_t>(_bandStart[static_cast<std::size_t>(total)]), 0);
  _scratch.assign(_bandStart.begin(), _bandStart.end() - 1);
  for (std::size_t m = 0; m < members; ++m)
    for (int s = _memberStart[m]; s < _memberStart[m + 1]; ++s) {
      const Segment& seg = _segments[static_cast<std::size_t>(s)];
      for (int b = Band(static_cast<int>(m), seg.Min.y); b <= Band(static_cast<int>(m), seg.Max.y);
           ++b)
        _bandItems[static_cast<std::size_t>(
            _scratch[static_cast<std::size_t>(_bandBase[m] + b)]++)] = s;
    }
}

// Gathers the segments of other members whose boxes meet this one's. A segment can lie in several
// cells; marking it with the current stamp lets it through once without clearing _seen on each
// call.
void HostileGroundUnion::Candidates(int s) {
  _candidates.clear();
  // Restarts the stamp before it can overflow an int, clearing the marks so that none from earlier
  // calls match the new values.
  if (++_stamp >= 2147483646) {
    std::fill(_seen.begin(), _seen.end(), 0);
    _stamp = 1;
  }
  const Segment& seg = _segments[static_cast<std::size_t>(s)];
  const int member = _segmentMember[static_cast<std::size_t>(s)];
  for (int y = CellY(seg.Min.y); y <= CellY(seg.Max.y); ++y)
    for (int x = CellX(seg.Min.x); x <= CellX(seg.Max.x); ++x) {
      const auto cell = static_cast<std::size_t>(y * _gridW + x);
      for (int i = _cellStart[cell]; i < _cellStart[cell + 1]; ++i) {
        const int c = _cellItems[static_cast<std::size_t>(i)];
        if (_seen[static_cast<std::size_t>(c)] == _stamp) continue;
        _seen[static_cast<std::size_t>(c)] = _stamp;
        if (_segmentMember[static_cast<std::size_t>(c)] == member) continue;
        const Segment& o = _segments[static_cast<std::size_t>(c)];
        if (o.Min.x <= seg.Max.x && seg.Min.x <= o.Max.x && o.Min.y <= seg.Max.y &&
            seg.Min.y <= o.Max.y)
          _candidates.push_back(c);
      }
    }
  // Puts the results in segment order, so crossings at equal positions are inserted the same way
  // whatever the grid's layout.
  if (_candidates.size() >= 2) std::sort(_candidates.begin(), _candidates.end());
}

namespace {

// Solves for the position along both segments, ends included. For (0,0)-(2,0) and (1,-1)-(1,1),
// den is 4, t and v are both 0.5, and the crossing is (1,0). Parallel segments, including ones
// lying on each other, report no crossing.
bool Cross(Vector2 pa, Vector2 pb, Vector2 qa, Vector2 qb, Vector2& at) {
  const Vector2 r = pb - pa;
  const Vector2 u = qb - qa;
  const float den = r.x * u.y - r.y * u.x;
  if (std::abs(den) < 1e-12f) return false;
  const Vector2 d = qa - pa;
  const float t = (d.x * u.y - d.y * u.x) / den;
  const float v = (d.x * r.y - d.y * r.x) / den;
  if (t < 0.0f || t > 1.0f || v < 0.0f || v > 1.0f) return false;
  at = pa + r * t;
  return true;
}

}  // namespace

bool HostileGroundUnion::Touches(int j, Vector2 point) const {
  // TieMargin widens the range of cells so that a rim just across a cell border is also looked at.
  // The test below accepts distances up to 0.00002.
  const int x0 = CellX(point.x - TieMargin), x1 = CellX(point.x + TieMargin);
  const int y0 = CellY(point.y - TieMargin), y1 = CellY(point.y + TieMargin);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const auto cell = static_cast<std::size_t>(y * _gridW + x);
      for (int i = _cellStart[cell]; i < _cellStart[cell + 1]; ++i) {
        const int c = _cellItems[static_cast<std::size_t>(i)];
        if (_segmentMember[static_cast<std::size_t>(c)] != j) continue;
        const Segment& s = _segments[static_cast<std::size_t>(c)];
        if (DistanceSquared(point, s.A, s.B) <= 4e-10f) return true;
      }
    }
  return false;
}

bool HostileGroundUnion::InsideOthers(int m, Vector2 point) const {
  for (int n = _nearStart[static_cast<std::size_t>(m)];
       n < _nearStart[static_cast<std::size_t>(m) + 1]; ++n) {
    const int j = _near[static_cast<std::size_t>(n)];
    const auto ju = static_cast<std::size_t>(j);
    if (point.x < _memberMin[ju].x || point.x > _memberMax[ju].x || point.y < _memberMin[ju].y ||
        point.y > _memberMax[ju].y)
      continue;
    const int band = _bandBase[ju] + Band(j, point.y);
    int crossings = 0;
    for (int i = _bandStart[static_cast<std::size_t>(band)];
         i < _bandStart[static_cast<std::size_t>(band) + 1]; ++i) {
      const Segment& s =
          _segments[static_cast<std::size_t>(_bandItems[static_cast<std::size_t>(i)])];
      // Counts rims to the right of the point. A segment counts only if exactly one end is above
      // the point's height, so level segments are skipped, the division cannot be by zero, and a
      // corner shared by two segments is not miscounted.
      if ((point.y < s.B.y) != (point.y < s.A.y) &&
          point.x < s.A.x + (point.y - s.A.y) * (s.B.x - s.A.x) / (s.B.y - s.A.y))
        ++crossings;
    }
    // An odd count means inside. For a piece on a rim shared by two members, the lower-indexed one
    // ignores the contact and keeps its piece, while the higher one drops its copy if it counts as
    // inside; otherwise both would vanish.
    if ((crossings & 1) != 0 && (j < m || !Touches(j, point))) return true;
  }
  return false;
}

int HostileGroundUnion::Weld(Vector2 p) {
  const int cx = static_cast<int>(std::floor(p.x * 1000.0f));
  const int cy = static_cast<int>(std::floor(p.y * 1000.0f));
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy) {
      int v = 0;
      if (!_weld.TryGet(Pack(cx + dx, cy + dy), v)) continue;
      const Vector2 d = _vertices[static_cast<std::size_t>(v)] - p;
      if (d.x * d.x + d.y * d.y <= 2.5e-7f) return v;
    }
  const int made = static_cast<int>(_vertices.size());
  bool added = false;
  _weld.Find(Pack(cx, cy), made, added);
  // _vertices, _linkA and _linkB grow together and share an index; -1 marks a free link.
  _vertices.push_back(p);
  _linkA.push_back(-1);
  _linkB.push_back(-1);
  return made;
}

// An edge whose ends were welded together is dropped, and a repeated edge keeps its first owner. A
// vertex holds at most two links, enough for a simple loop to pass through it.
void HostileGroundUnion::AddEdge(int a, int b, int owner) {
  if (a == b) return;
  bool added = false;
  _edgeOwner.Find(Key(a, b), owner, added);
  if (!added) return;
  const auto link = [this](int from, int to) {
    int& first = _linkA[static_cast<std::size_t>(from)];
    int& second = _linkB[static_cast<std::size_t>(from)];
    if (first < 0)
      first = to;
    else if (second < 0)
      second = to;
  };
  link(a, b);
  link(b, a);
}

void HostileGroundUnion::Clip() {
  _weld.Clear();
  _vertices.clear();
  _linkA.clear();
  _linkB.clear();
  _edgeOwner.Clear();
  // The lists are cleared before this return, so Trace finds no vertices and switches off the old
  // lines.
  if (_shown.empty()) return;
  for (std::size_t m = 0; m < _shown.size(); ++m) {
    for (int s = _memberStart[m]; s < _memberStart[m + 1]; ++s) {
      const Segment& seg = _segments[static_cast<std::size_t>(s)];
      _splitT.assign(1, 0.0f);
      _splitAt.assign(1, seg.A);
      Candidates(s);
      const Vector2 ab = seg.B - seg.A;
      const float len = std::max(ab.x * ab.x + ab.y * ab.y, 1e-12f);
      for (const int c : _candidates) {
        // Both members meet this pair, each from its own side. Ordering it by index makes both
        // compute the crossing from identical operands, so they get the same point and their rims
        // join at one vertex.
        const int lo = std::min(s, c);
        const int hi = std::max(s, c);
        const Segment& p = _segments[static_cast<std::size_t>(lo)];
        const Segment& q = _segments[static_cast<std::size_t>(hi)];
        Vector2 at;
        if (!Cross(p.A, p.B, q.A, q.B, at)) continue;
        const float t = (ab.x * (at.x - seg.A.x) + ab.y * (at.y - seg.A.y)) / len;
        // Starts at 1 to keep the segment's own start first, and places a tie after the entries
        // already there.
        std::size_t i = 1;
        while (i < _splitT.size() && _splitT[i] <= t) ++i;
        _splitT.insert(_splitT.begin() + static_cast<std::ptrdiff_t>(i), t);
        _splitAt.insert(_splitAt.begin() + static_cast<std::ptrdiff_t>(i), at);
      }
      _splitT.push_back(1.0f);
      _splitAt.push_back(seg.B);
      // Rim (0,0)-(4,0) crossed at x = 1 and x = 3 gives three pieces. If the middle one's
      // midpoint (2,0) lies inside another member, only the outer two become edges.
      for (std::size_t i = 0; i + 1 < _splitAt.size(); ++i) {
        const Vector2 p = _splitAt[i];
        const Vector2 q = _splitAt[i + 1];
        const Vector2 d = q - p;
        if (d.x * d.x + d.y * d.y < 1e-10f) continue;
        // A piece has no crossings between its ends, so its midpoint stands for the whole of it.
        if (InsideOthers(static_cast<int>(m), (p + q) * 0.5f)) continue;
        AddEdge(Weld(p), Weld(q), static_cast<int>(m));
      }
    }
  }
}

// Searches only from this loop's first owner, so a member is listed once per loop but may also
// appear under other loops.
void HostileGroundUnion::Own(std::int64_t edge, int from) {
  int owner = 0;
  _edgeOwner.TryGet(edge, owner);
  for (std::size_t i = static_cast<std::size_t>(from); i < _loopOwners.size(); ++i)
    if (_loopOwners[i] == owner) return;
  _loopOwners.push_back(owner);
}

void HostileGroundUnion::Trace(const platform::MaterialPtr& material) {
  _used.Clear();
  _loopOwners.clear();
  _loopOwnerStart.assign(1, 0);
  int loop = 0;
  const int n = static_cast<int>(_vertices.size());
  // Flat coordinates become the line's local x and y; the height comes from the position that Line
  // sets.
  const auto point = [this](int v) {
    return Vector3(_vertices[static_cast<std::size_t>(v)].x,
                   _vertices[static_cast<std::size_t>(v)].y, 0.0f);
  };
  for (int v = 0; v < n; ++v) {
    for (const int first :
         {_linkA[static_cast<std::size_t>(v)], _linkB[static_cast<std::size_t>(v)]}) {
      if (first < 0) continue;
      bool added = false;
      _used.Find(Key(v, first), 0, added);
      if (!added) continue;
      _points.clear();
      _points.push_back(point(v));
      const int from = static_cast<int>(_loopOwners.size());
      Own(Key(v, first), from);
      int prev = v;
      int next = first;
      int steps = 0;
      while (next != v && steps++ <= n + 1) {
        _points.push_back(point(next));
        int link = _linkA[static_cast<std::size_t>(next)];
        // Takes the link that does not lead back. At a dead end the way back remains, and its edge
        // is already in _used, so the walk stops below.
        if (link == prev && _linkB[static_cast<std::size_t>(next)] >= 0)
          link = _linkB[static_cast<std::size_t>(next)];
        if (link < 0) break;
        // Marking edges as they are walked keeps later starts from tracing the loop again. For a
        // square 0-1-2-3 started at 0, all four edges are marked and the points end at 3, without
        // repeating 0.
        _used.Find(Key(next, link), 0, added);
        if (!added) break;
        Own(Key(next, link), from);
        prev = next;
        next = link;
      }
      // Too short to enclose anything: its owners are taken back, and the loop number stays free
      // for the next one.
      if (_points.size() < 3) {
        _loopOwners.resize(static_cast<std::size_t>(from));
        continue;
      }
      platform::LineRenderer& line = Line(loop, material);
      ElementalGroundSurface::LayPoints(line, _points);
      _loopOwnerStart.push_back(static_cast<int>(_loopOwners.size()));
      ++loop;
    }
  }
  // Lines left over from a larger build are switched off but kept for reuse.
  for (std::size_t i = static_cast<std::size_t>(loop); i < _lines.size(); ++i)
    if (auto* l = _lines[i].Get(); l != nullptr && l->Enabled()) l->SetEnabled(false);
}

// Must be called with indices rising by one from 0, as Trace does, because a new line is appended
// at the end. Dead references at the index are erased first, which moves later live lines down to
// fill the place.
platform::LineRenderer& HostileGroundUnion::Line(int index, const platform::MaterialPtr& material) {
  const auto i = static_cast<std::size_t>(index);
  while (i < _lines.size() && !_lines[i])
    _lines.erase(_lines.begin() + static_cast<std::ptrdiff_t>(i));
  platform::LineRenderer* line = i < _lines.size() ? _lines[i].Get() : nullptr;
  if (line == nullptr) {
    line = &ElementalGroundSurface::NewOutline(
        Transform(), Friendly ? "Friendly ground union outline" : "Hostile ground union outline",
        material);
    NovaClear::Mark(line);
    _lines.push_back(line);
  }
  if (material && line->SharedMaterial() != material) {
    line->SetMaterial(material);
    // A line made ahead had no material to mark.
    NovaClear::Mark(line);
  }
  line->Transform().SetLocalPosition(Vector3(0.0f, _lift, 0.0f));
  // Lines kept ahead or switched off by an earlier build come back on here; Flush then sets their
  // colours and hides any whose fade is near zero.
  line->SetEnabled(true);
  return *line;
}

}  // namespace presentation
