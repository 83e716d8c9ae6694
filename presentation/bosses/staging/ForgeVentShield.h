#pragma once
// The glowing shell that stands around the Forge Colossus while only its back
// can be hit: a dome covering every direction within HalfArc of the facing,
// open at the back, with a brighter rim along its open edges and the ground.
// Its dome-patch mesh is shared with the Warden's hold and the Hound's tomes.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Properties.h"
#include "platform/render/Renderer.h"
#include "sim/core/Vec2.h"

namespace presentation {

class ForgeVentShield {
 public:
  static constexpr int Rings = 12;
  static constexpr int ArcSegments = 48;
  static constexpr int EdgeRings = 12;
  static constexpr float Radius = 6.5f;
  static constexpr float RiseSeconds = 0.2f;
  static constexpr float FlashSeconds = 0.18f;
  static constexpr float FlashGain = 3.0f;
  static constexpr float Fresnel = 2.4f;
  static constexpr float Base = 0.2f;
  static constexpr float Spec = 0.9f;
  static constexpr float Cap = 0.25f;
  static constexpr float EdgeDegrees = 2.5f;
  static constexpr float BandDegrees = 2.5f;
  static constexpr platform::Color Ember{1.6f, 0.6f, 0.12f, 0.55f};
  static constexpr platform::Color Edge{3.2f, 1.4f, 0.35f, 1.0f};
  static constexpr const char* MaterialName = "WardenNovaDome";
  // The open back is the boss's stagger arc.
  static float HalfArc();

  explicit ForgeVentShield(platform::Transform* parent) : _parent(parent) {}

  // Once a frame; centre and facing on the simulation plane.
  void Step(bool up, sim::Vec2 centre, sim::Vec2 facing, float dt);
  // Flashes the shell while it stands.
  void Struck();
  // Destroys the shell objects and the two meshes.
  void Destroy();

  float Rise() const noexcept { return _rise; }
  float FlashAt() const noexcept { return _flashAt; }
  // The colour gain of the last step: 1 at rest, 4 at a fresh flash.
  float Gain() const noexcept { return _gain; }
  platform::Transform* Shell() const noexcept { return _shell.Get(); }
  platform::MeshRenderer* ShellRenderer() const noexcept { return _shellRenderer.Get(); }
  platform::MeshRenderer* EdgeRenderer() const noexcept { return _edgeRenderer.Get(); }

  // A dome patch "ForgeVentShell" of radius 0.5 (base on the ground) over
  // azimuth -halfArc .. +halfArc degrees and elevation 0 .. 90, 48 around
  // and 12 up; 180 makes a full hemisphere. Normals point outward.
  static platform::MeshPtr ShellMesh(float halfArcDegrees);
  // "ForgeVentShellEdge": a band inside each open edge and one along the
  // ground.
  static platform::MeshPtr EdgeMesh(float halfArcDegrees);
  static platform::Vector3 OnDome(float azimuth, float elevation) noexcept;
  static void Patch(std::vector<platform::Vector3>& corners, std::vector<std::uint32_t>& faces,
                    float fromAzimuth, float toAzimuth, float fromElevation, float toElevation,
                    int across, int up);
  static platform::MeshPtr Finish(std::string name, std::vector<platform::Vector3> corners,
                                  std::vector<std::uint32_t> faces);

 private:
  bool Build();
  static platform::MeshRenderer& Part(const std::string& name, platform::MeshPtr mesh,
                                      platform::MaterialPtr material, platform::Transform& parent);
  void Apply(platform::Renderer* renderer, platform::Color colour, float base, float spec,
             float cap);

  platform::Ref<platform::Transform> _parent;
  platform::Ref<platform::Transform> _shell;
  platform::Ref<platform::MeshRenderer> _shellRenderer;
  platform::Ref<platform::MeshRenderer> _edgeRenderer;
  platform::PropertyBlock _block;
  platform::MeshPtr _shellMesh;
  platform::MeshPtr _edgeMesh;
  float _rise = 0.0f;
  float _flashAt = -1.0e30f;
  float _gain = 1.0f;
};

}  // namespace presentation
