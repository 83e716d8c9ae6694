#pragma once
// Where a touch aim will land, drawn on the ground while the finger holds an
// ability button: a faint rim for the caster's range and a footprint of the
// ability's shape. Each footprint is a flat mesh in world space, cut into
// cells at the raised floor boxes so it lies on a dais instead of through
// it. A slot's mesh is rebuilt only when its centre, size, yaw or the boxes
// change; colour and shape go through one property block. A plain object
// owned by the touch controls, not a component.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Properties.h"
#include "platform/render/Renderer.h"
#include "presentation/looks/FloorHeights.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace presentation {

class SkillAimPreview {
 public:
  static constexpr float Lift = 0.025f;
  static constexpr platform::Color Colour{1.0f, 0.96f, 0.86f, 0.95f};
  static constexpr platform::Color RangeColour{1.0f, 1.0f, 1.0f, 0.24f};

  // What a slot's mesh was built for.
  struct FootprintGeometry {
    bool _valid = false;
    platform::Vector2 _centre{0.0f};
    platform::Vector2 _size{0.0f};
    float _yaw = 0.0f;
    std::vector<FloorHeights::Box> _floor;

    bool Matches(platform::Vector2 centre, platform::Vector2 size, float yaw,
                 std::span<const FloorHeights::Box> floor) const;
  };

  SkillAimPreview() = default;
  SkillAimPreview(const SkillAimPreview&) = delete;
  SkillAimPreview& operator=(const SkillAimPreview&) = delete;
  ~SkillAimPreview();

  void Clear();
  void ShowRange(sim::Vec2 caster, sim::SimScalar range);
  void ShowCapsule(sim::Vec2 start, sim::Vec2 end, sim::SimScalar radius, platform::Color colour);
  void ShowSweptLine(sim::Vec2 start, sim::Vec2 end, sim::Vec2 lineHalfExtent,
                     sim::SimScalar radius, platform::Color colour);
  void ShowFootprint(platform::Vector3 centre, platform::Vector2 size, float yaw, float corner,
                     platform::Color colour, bool rimOnly);
  // The world point over a simulation point, just above the floor there.
  static platform::Vector3 GroundPoint(sim::Vec2 point);

  std::vector<platform::MeshRenderer*> Renderers() const;
  const platform::Mesh* SlotMesh(int slot) const;
  const platform::Material* FootprintMaterial() const noexcept { return _material.get(); }
  int Used() const noexcept { return _used; }
  int Slots() const noexcept { return static_cast<int>(_renderers.size()); }
  std::int64_t GeometryBuildCount = 0;

  void Dispose();

 private:
  void AddSlot();
  void BuildFootprint(platform::Mesh& mesh, platform::Vector3 centre, platform::Vector2 size,
                      float yaw);

  std::vector<platform::Ref<platform::MeshRenderer>> _renderers;
  std::vector<platform::MeshPtr> _meshes;
  std::vector<FootprintGeometry> _geometry;
  std::vector<platform::Vector3> _vertices;
  std::vector<platform::Vector2> _uv;
  std::vector<std::uint32_t> _triangles;
  std::vector<platform::Color> _colours;
  std::vector<float> _xs;
  std::vector<float> _zs;
  platform::PropertyBlock _block;
  std::shared_ptr<platform::Material> _material;
  int _used = 0;
};

}  // namespace presentation
