#include "platform/render/Light.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <glm/geometric.hpp>

#include "platform/core/Objects.h"
#include "platform/core/Transform.h"

namespace platform {

Vector3 Light::Direction() const { return Transform().Forward(); }

namespace Lights {

Light* KeyLight() {
  for (Light* light : Objects::FindAll<Light>())
    if (light->Live() && light->Type() == LightType::Directional) return light;
  return nullptr;
}

std::vector<PointLightAt> LivePointLights() {
  std::vector<PointLightAt> lights;
  LivePointLights(lights);
  return lights;
}

void LivePointLights(std::vector<PointLightAt>& lights) {
  lights.clear();
  // Read off the kept set of every light: a live light is enabled on an
  // object active in the hierarchy, so nothing else need be asked of it.
  const std::vector<Lifecycle::Member>& members = Objects::Detail::Candidates<Light>();
  // Room for every light (in steps of powers of two): one switched on never
  // grows the list, only one made does.
  if (lights.capacity() < members.size()) lights.reserve(std::bit_ceil(members.size()));
  for (const Lifecycle::Member& member : members) {
    if (!member.MaybeLive) continue;
    auto* light = static_cast<Light*>(member.Match);
    if (light->Live() && !light->Destroying() && light->Type() == LightType::Point &&
        light->Intensity() > 0.0f)
      lights.push_back({light, light->Transform().Position(), light->Range()});
  }
}

namespace {

// From a point to the nearest point of the box from `low` to `high`: each
// axis clamped as glm::clamp clamps it (the larger of the point and the low
// end, then the smaller of that and the high end), to the bit, written out
// so that a crowd's many picks make no calls for it.
[[gnu::always_inline]] inline Vector3 Gap(Vector3 p, Vector3 low, Vector3 high) {
  const auto along = [](float at, float lo, float hi) {
    const float above = at < lo ? lo : at;
    return at - (hi < above ? hi : above);
  };
  return {along(p.x, low.x, high.x), along(p.y, low.y, high.y), along(p.z, low.z, high.z)};
}

// The square past which a light is plainly out of range (by a margin past
// any rounding of the root), so that most are passed over without one.
float PlainlyBeyond(float range) noexcept { return range * range * 1.001f; }

// Whether a light reaches the bounds, measured as the picks measure it.
bool Reaches(Vector3 position, float range, float beyond, Vector3 low, Vector3 high) {
  const Vector3 gap = Gap(position, low, high);
  if (glm::dot(gap, gap) > beyond) return false;
  return glm::length(gap) <= range;
}

// A draw takes at most eight lights, so a small insertion list beats a sort.
// The nearest are kept by distance, ties by creation order (a candidate's
// place in the list), so the lights may be offered in any order.
class Nearest {
 public:
  explicit Nearest(const Bounds& bounds) : _low(bounds.Min()), _high(bounds.Max()) {}

  // `beyond` is the candidate's PlainlyBeyond: most lights of a crowded room
  // are far from any one draw, and are passed over without a root.
  [[gnu::always_inline]] void Offer(Vector3 position, float range, float beyond,
                                    std::uint32_t order) {
    const Vector3 gap = Gap(position, _low, _high);
    const float squared = glm::dot(gap, gap);
    if (squared > beyond) return;
    // glm::length's own steps, the square already made.
    const float distance = std::sqrt(squared);
    if (distance > range) return;
    constexpr int kMost = Light::MaxPointLights;
    // A full list takes only what comes before its last, which it drops; the
    // kept ones move up as they are passed on the way to the new one's place.
    if (_count == kMost && !After(_nearest[static_cast<std::size_t>(kMost - 1)], distance, order))
      return;
    int at = std::min(_count, kMost - 1);
    for (; at > 0 && After(_nearest[static_cast<std::size_t>(at - 1)], distance, order); --at)
      _nearest[static_cast<std::size_t>(at)] = _nearest[static_cast<std::size_t>(at - 1)];
    _nearest[static_cast<std::size_t>(at)] = {distance, order};
    _count = std::min(_count + 1, kMost);
  }

  // The kept lights of `candidates`, whose places the offers gave.
  template <class Out>
  void Into(const std::vector<PointLightAt>& candidates, std::vector<Out>& chosen) const {
    chosen.clear();
    // Room for the most a draw takes at once, so a kept list that holds a
    // different count each frame grows once rather than step by step.
    if (_count > 0 && chosen.capacity() < static_cast<std::size_t>(Light::MaxPointLights))
      chosen.reserve(Light::MaxPointLights);
    AppendTo(candidates, chosen);
  }

  // The same at the end of `chosen`, which keeps what it held; how many.
  template <class Out>
  std::size_t AppendTo(const std::vector<PointLightAt>& candidates,
                       std::vector<Out>& chosen) const {
    for (int i = 0; i < _count; ++i)
      chosen.push_back(candidates[_nearest[static_cast<std::size_t>(i)].order].Light);
    return static_cast<std::size_t>(_count);
  }

 private:
  struct Candidate {
    float distance;
    std::uint32_t order;
  };
  static bool After(const Candidate& kept, float distance, std::uint32_t order) noexcept {
    return kept.distance > distance || (kept.distance == distance && kept.order > order);
  }
  Vector3 _low, _high;
  std::array<Candidate, Light::MaxPointLights> _nearest{};
  int _count = 0;
};

template <class Out>
void Pick(const Bounds& bounds, const std::vector<PointLightAt>& candidates,
          std::vector<Out>& chosen) {
  Nearest nearest(bounds);
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const PointLightAt& light = candidates[i];
    nearest.Offer(light.Position, light.Range, PlainlyBeyond(light.Range),
                  static_cast<std::uint32_t>(i));
  }
  nearest.Into(candidates, chosen);
}

}  // namespace

void PointLightsFor(const Bounds& bounds, const std::vector<PointLightAt>& candidates,
                    std::vector<const Light*>& chosen) {
  Pick(bounds, candidates, chosen);
}

std::vector<Light*> PointLightsFor(const Bounds& bounds) {
  std::vector<Light*> chosen;
  Pick(bounds, LivePointLights(), chosen);
  return chosen;
}

namespace {

// Fewer lights than this are looked through one by one.
constexpr std::size_t kFewestFiled = 16;
// The grid's cells at most, across and along.
constexpr int kMostCells = 64;

}  // namespace

void PointLightIndex::Build(const std::vector<PointLightAt>& candidates) {
  _candidates = &candidates;
  _filed = false;
  if (candidates.size() < kFewestFiled) return;
  float lowX = 0.0f, highX = 0.0f, lowZ = 0.0f, highZ = 0.0f, reach = 0.0f;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const PointLightAt& light = candidates[i];
    const float r = light.Range;
    const Vector3 p = light.Position;
    if (!std::isfinite(r) || !std::isfinite(p.x) || !std::isfinite(p.z) || r < 0.0f) return;
    lowX = i == 0 ? p.x - r : std::min(lowX, p.x - r);
    highX = i == 0 ? p.x + r : std::max(highX, p.x + r);
    lowZ = i == 0 ? p.z - r : std::min(lowZ, p.z - r);
    highZ = i == 0 ? p.z + r : std::max(highZ, p.z + r);
    reach += r;
  }
  // Cells about half as wide as a light reaches, and no more of them than the
  // grid's most.
  const float widest = std::max(highX - lowX, highZ - lowZ);
  _cell = std::max({0.5f * reach / static_cast<float>(candidates.size()),
                    widest / static_cast<float>(kMostCells), 0.25f});
  _originX = lowX;
  _originZ = lowZ;
  _cellsX = std::clamp(static_cast<int>((highX - lowX) / _cell) + 1, 1, kMostCells);
  _cellsZ = std::clamp(static_cast<int>((highZ - lowZ) / _cell) + 1, 1, kMostCells);
  const auto cells = static_cast<std::size_t>(_cellsX * _cellsZ);
  // Room ahead for the most cells, and for every light there is (the live
  // list has room for all, switched off or not) filed in up to 16 cells, so
  // a crowd's lights coming on grow nothing.
  const auto room = [](auto& list, std::size_t size) {
    if (list.capacity() < size) list.reserve(std::bit_ceil(size));
  };
  constexpr std::size_t kMostGrid = static_cast<std::size_t>(kMostCells * kMostCells) + 1;
  constexpr std::size_t kCellsALight = 16;
  room(_starts, kMostGrid);
  room(_fill, kMostGrid);
  room(_entries, kCellsALight * candidates.capacity());
  _starts.assign(cells + 1, 0);
  // Each light is filed in every cell its reach touches (a block of them),
  // a little widened so that no rounding leaves out a cell its measure
  // would reach; with it, the corner cell its block starts at.
  const auto eachCell = [&](const PointLightAt& light, auto&& visit) {
    const float r = light.Range * 1.001f + 1e-3f;
    const auto [x0, x1] = Span(light.Position.x - r, light.Position.x + r, _originX, _cellsX);
    const auto [z0, z1] = Span(light.Position.z - r, light.Position.z + r, _originZ, _cellsZ);
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x)
        visit(static_cast<std::size_t>(z * _cellsX + x), static_cast<std::uint16_t>(x0),
              static_cast<std::uint16_t>(z0));
  };
  for (const PointLightAt& light : candidates)
    eachCell(light, [&](std::size_t cell, std::uint16_t, std::uint16_t) { ++_starts[cell + 1]; });
  for (std::size_t c = 0; c < cells; ++c) _starts[c + 1] += _starts[c];
  room(_entries, _starts[cells]);
  _entries.resize(_starts[cells]);
  _fill.assign(_starts.begin(), _starts.end() - 1);
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const PointLightAt& light = candidates[i];
    const Filed filed{light.Position,
                      light.Range,
                      PlainlyBeyond(light.Range),
                      static_cast<std::uint32_t>(i),
                      0,
                      0};
    eachCell(light, [&](std::size_t cell, std::uint16_t x0, std::uint16_t z0) {
      Filed& entry = _entries[_fill[cell]++];
      entry = filed;
      entry.FirstX = x0;
      entry.FirstZ = z0;
    });
  }
  _filed = true;
}

std::pair<int, int> PointLightIndex::Span(float low, float high, float origin,
                                          int cells) const noexcept {
  // The floor of the place clamped to the cells, read off the place itself:
  // below the first cell is the first, past the last the last, and between
  // the truncation is the floor. The places of finite bounds and lights are
  // never NaN.
  const auto at = [&](float v) {
    const float place = (v - origin) / _cell;
    if (place < 0.0f) return 0;
    if (place >= static_cast<float>(cells - 1)) return cells - 1;
    return static_cast<int>(place);
  };
  return {at(low), at(high)};
}

template <class Visit>
bool PointLightIndex::EachNear(const Bounds& bounds, Visit&& visit) {
  const Vector3 low = bounds.Min(), high = bounds.Max();
  const bool finite = std::isfinite(low.x) && std::isfinite(high.x) && std::isfinite(low.z) &&
                      std::isfinite(high.z);
  if (!_filed || !finite) return false;
  const auto [x0, x1] = Span(low.x, high.x, _originX, _cellsX);
  const auto [z0, z1] = Span(low.z, high.z, _originZ, _cellsZ);
  const std::vector<PointLightAt>& candidates = *_candidates;
  // A draw as wide as the room meets every light anyway.
  if (static_cast<std::size_t>((x1 - x0 + 1) * (z1 - z0 + 1)) * 2 > candidates.size()) return false;
  // A light's cells and the draw's are two blocks of the grid, which meet in
  // a block of their own: the light is offered in that block's first cell
  // alone, the one at its lowest x and z.
  // A light filed in a cell has its block start there or before, so in the
  // draw's first row and column every light there is offered, and past them
  // only one whose block starts in that very row or column.
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x) {
      const auto cell = static_cast<std::size_t>(z * _cellsX + x);
      // One call of `visit`, so that it is inlined.
      const bool pastX = x != x0, pastZ = z != z0;
      for (std::uint32_t e = _starts[cell]; e < _starts[cell + 1]; ++e) {
        const Filed& entry = _entries[e];
        if ((pastX && entry.FirstX != x) || (pastZ && entry.FirstZ != z)) continue;
        visit(entry);
      }
    }
  return true;
}

void PointLightIndex::PointLightsFor(const Bounds& bounds, std::vector<const Light*>& chosen) {
  Nearest nearest(bounds);
  const bool filed = EachNear(bounds, [&](const Filed& light) {
    nearest.Offer(light.Position, light.Range, light.Beyond, light.Order);
  });
  if (!filed) {
    Pick(bounds, *_candidates, chosen);
    return;
  }
  nearest.Into(*_candidates, chosen);
}

std::size_t PointLightIndex::AppendPointLightsFor(const Bounds& bounds,
                                                  std::vector<const Light*>& chosen) {
  Nearest nearest(bounds);
  const bool filed = EachNear(bounds, [&](const Filed& light) {
    nearest.Offer(light.Position, light.Range, light.Beyond, light.Order);
  });
  if (!filed)
    for (std::size_t i = 0; i < _candidates->size(); ++i) {
      const PointLightAt& light = (*_candidates)[i];
      nearest.Offer(light.Position, light.Range, PlainlyBeyond(light.Range),
                    static_cast<std::uint32_t>(i));
    }
  return nearest.AppendTo(*_candidates, chosen);
}

bool PointLightIndex::MoreReach(const Bounds& bounds, int most) {
  int reach = 0;
  const Vector3 low = bounds.Min(), high = bounds.Max();
  const auto count = [&](const Filed& light) {
    if (Reaches(light.Position, light.Range, light.Beyond, low, high)) ++reach;
  };
  if (!EachNear(bounds, count))
    for (std::size_t i = 0; i < _candidates->size() && reach <= most; ++i) {
      const PointLightAt& light = (*_candidates)[i];
      if (Reaches(light.Position, light.Range, PlainlyBeyond(light.Range), low, high)) ++reach;
    }
  return reach > most;
}

}  // namespace Lights

}  // namespace platform
