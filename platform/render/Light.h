#pragma once
// Lights. The key light is the first live directional light (in creation
// order); it alone casts the shadow map. Point lights reach `Range` metres;
// each draw takes up to MaxPointLights of them, nearest its bounds first.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/RenderTypes.h"

namespace platform {

enum class LightType : std::int32_t { Directional = 0, Point = 1 };
enum class LightShadows : std::int32_t { None = 0, Hard = 1, Soft = 2 };

class Light final : public Component {
 public:
  static constexpr int MaxPointLights = 8;

  explicit Light(LightType type = LightType::Point) : _type(type) {}

  LightType Type() const noexcept { return _type; }
  void SetType(LightType type) noexcept { _type = type; }
  Color LightColor() const noexcept { return _color; }
  void SetColor(Color color) noexcept { _color = color; }
  float Intensity() const noexcept { return _intensity; }
  void SetIntensity(float intensity) noexcept { _intensity = intensity; }
  float Range() const noexcept { return _range; }
  void SetRange(float range) noexcept { _range = range; }
  LightShadows Shadows() const noexcept { return _shadows; }
  void SetShadows(LightShadows shadows) noexcept { _shadows = shadows; }
  float ShadowStrength() const noexcept { return _shadowStrength; }
  void SetShadowStrength(float strength) noexcept { _shadowStrength = strength; }
  float ShadowBias() const noexcept { return _shadowBias; }
  void SetShadowBias(float bias) noexcept { _shadowBias = bias; }
  float ShadowNormalBias() const noexcept { return _shadowNormalBias; }
  void SetShadowNormalBias(float bias) noexcept { _shadowNormalBias = bias; }

  // The way the light shines (its object's forward).
  Vector3 Direction() const;

 private:
  LightType _type;
  Color _color = Colors::White;
  float _intensity = 1.0f;
  float _range = 10.0f;
  LightShadows _shadows = LightShadows::None;
  float _shadowStrength = 1.0f;
  float _shadowBias = 0.05f;
  float _shadowNormalBias = 0.4f;
};

namespace Lights {
// nullptr when no directional light is live.
Light* KeyLight();
// Live point lights that reach `bounds`, nearest first (ties by creation),
// at most Light::MaxPointLights.
std::vector<Light*> PointLightsFor(const Bounds& bounds);
// A live point light with where it stands and how far it reaches this frame.
struct PointLightAt {
  platform::Light* Light;
  Vector3 Position;
  float Range;
};
// The live point lights that can light anything, in creation order: a draw
// list gathers them once and picks for each of its draws from them.
std::vector<PointLightAt> LivePointLights();
// The same into a list the caller keeps (cleared first).
void LivePointLights(std::vector<PointLightAt>& lights);
// As above, picking only from `candidates` (written into `chosen`, reused).
void PointLightsFor(const Bounds& bounds, const std::vector<PointLightAt>& candidates,
                    std::vector<const Light*>& chosen);

// The same picks for many draws of one frame: the candidates filed once by
// the ground each reaches (a grid across x and z), so a draw looks only at
// the lights filed where it stands rather than at every light of a crowded
// room. The picks are those of PointLightsFor, to the light.
class PointLightIndex {
 public:
  // Files `candidates`, which must outlive the picks; the index's storage is
  // kept for the next frame's.
  void Build(const std::vector<PointLightAt>& candidates);
  void PointLightsFor(const Bounds& bounds, std::vector<const Light*>& chosen);
  // The same picks added at the end of `chosen`, which keeps what it held
  // (a list gathers its draws' picks end to end); how many were added.
  std::size_t AppendPointLightsFor(const Bounds& bounds, std::vector<const Light*>& chosen);
  // Whether more than `most` of the candidates reach `bounds`, measured as
  // the picks measure them.
  bool MoreReach(const Bounds& bounds, int most);

 private:
  // A candidate as filed in a cell: what a pick measures of it, its place
  // among the candidates, and the first cell (lowest x and z) of the block
  // of cells it is filed in.
  struct Filed {
    Vector3 Position;
    float Range;
    // The square of the range, a little widened, past which it is plainly
    // out of reach.
    float Beyond;
    std::uint32_t Order;
    std::uint16_t FirstX, FirstZ;
  };
  // Offers `visit` once each filed candidate that may reach `bounds`; false
  // (offering none) where the lights were not filed or the bounds cover much
  // of the grid, so that every candidate is to be looked at.
  template <class Visit>
  bool EachNear(const Bounds& bounds, Visit&& visit);
  // The cells a stretch from `low` to `high` covers along one axis.
  std::pair<int, int> Span(float low, float high, float origin, int cells) const noexcept;

  const std::vector<PointLightAt>* _candidates = nullptr;
  // Off when the lights are too few (or too strange) to be worth filing.
  bool _filed = false;
  float _originX = 0.0f, _originZ = 0.0f, _cell = 1.0f;
  int _cellsX = 0, _cellsZ = 0;
  // Cell c holds _entries[_starts[c]] up to _entries[_starts[c + 1]].
  std::vector<std::uint32_t> _starts;
  std::vector<Filed> _entries;
  // Where each cell is being filled up to, while filing.
  std::vector<std::uint32_t> _fill;
};
}  // namespace Lights

}  // namespace platform
