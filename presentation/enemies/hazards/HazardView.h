#pragma once
// The view of one ground hazard, and the floor mesh kit its views, the
// grates and the ground surfaces share: flat feathered meshes (capsule,
// disc, bevelled patch, grid square, strip) whose vertex alpha fades their
// edge over 0.1 m, the crack window that fits a crack texture to a mesh
// from a 32-bit seed, the frost trail UVs, the shared lava patch caches and
// the one run-time molten material.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace presentation {

class HazardView : public platform::Component {
 public:

  static constexpr float Feather = 0.05f;
  static constexpr float CrackHubJitter = 0.3f;
  static constexpr float CrackHubClear = 0.5f;
  static constexpr float CrackDiscReach = 0.44f;
  static constexpr float CrackDriftMetres = 0.0875f;
  static constexpr platform::Vector4 LiveFlow{0.55f, 0.2f, 0.55f, 0.9f};

  static platform::MeshPtr CapsuleFloor(const std::string& name, float radius, float length,
                                 float uvMetres);
  static platform::MeshPtr Disc(const std::string& name, float radius, float uvMetres);
  static platform::MeshPtr BevelPatch(const std::string& name, float half, float bevel, float uvFrom,
                               float uvTo);
  static platform::MeshPtr Square(const std::string& name, const std::vector<float>& rings,
                           const std::vector<float>& alpha, float uvFrom, float uvTo);
  static platform::MeshPtr Strip(const std::string& name, float length, float width, float uvMetres,
                          bool hardEnds);

  // Shared meshes; a user that rewrites UVs works on its own copy.
  static platform::MeshPtr Patch(float half, bool crust);
  static platform::MeshPtr CrustPatch(float half) { return Patch(half, true); }
  static platform::MeshPtr MoltenPatch(float half) { return Patch(half, false); }
  static platform::MeshPtr RoundCached(float radius, bool crust);
  static platform::MeshPtr RoundCrust(float radius) { return RoundCached(radius, true); }
  static platform::MeshPtr RoundMolten(float radius) { return RoundCached(radius, false); }
  static platform::MeshPtr HazeQuad();
  // An independent copy of a mesh under a new name.
  static platform::MeshPtr CopyOf(const platform::Mesh& source, const std::string& name);

  // Rewrites the mesh's UVs as a turned, scaled window onto a crack texture
  // and answers the scale in UV units per metre.
  static float CrackWindow(platform::Mesh& mesh, float half, std::uint32_t bits);
  // UVs stretching a texture once over a capsule's box.
  static void FitFrostTrailUv(platform::Mesh& mesh, float radius, float length);
  // The crack seeds of a grate at a world point, and of a lava hazard there.
  static std::uint32_t GrateCrackSeed(platform::Vector3 world);
  static std::uint32_t LavaCrackSeed(platform::Vector3 world, int hazardId);

  // The shared molten material, made from the first crust material given;
  // null for a null crust.
  static platform::MaterialPtr MoltenMaterial(const platform::MaterialPtr& crust);
};

}  // namespace presentation
