#pragma once
// Flat ribbons on the floor for the Great Forging's cracks: a builder that
// turns a chain of points into a four-vertex-wide strip with soft edges and
// mitred corners, and the run-time textures and materials the ribbons wear,
// made once per process from the effect library's lava materials.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Properties.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "sim/core/Vec2.h"

namespace presentation {

struct EffectLibrary;

class CrackRibbons {
 public:
  static constexpr float EdgeSoft = 0.14f;
  static constexpr int SpeckSeed = 4127;

  // One ribbon layer's geometry; its lists keep their storage between frames.
  class Builder {
   public:
    // Points on the simulation plane; nothing for fewer than two.
    void Add(std::span<const sim::Vec2> points, std::span<const float> halves,
             std::span<const float> alphas);
    void Clear() noexcept;
    // Room for `points` chain points in the builder's lists and in the
    // mesh's, which the two trade every frame.
    void Reserve(platform::Mesh& mesh, std::size_t points);
    // Rewrites the mesh (cleared when the builder is empty), trading lists.
    void To(platform::Mesh& mesh);

    const std::vector<platform::Vector3>& Vertices() const noexcept { return _vertices; }
    const std::vector<platform::Color>& Colours() const noexcept { return _colours; }
    const std::vector<platform::Vector2>& Uvs() const noexcept { return _uvs; }
    const std::vector<std::uint32_t>& Triangles() const noexcept { return _triangles; }

   private:
    std::vector<platform::Vector3> _vertices;
    std::vector<platform::Color> _colours;
    std::vector<platform::Vector2> _uvs;
    std::vector<std::uint32_t> _triangles;
  };

  // The corner widening of a chain point: the tangent's cosine to the
  // incoming direction (1 straight, 0.707 at a right angle).
  static float Miter(sim::Vec2 before, sim::Vec2 at, sim::Vec2 after);

  // "_Color" = (heat, heat, heat, alpha).
  static void Tint(platform::Renderer* renderer, platform::PropertyBlock& block, float heat,
                   float alpha);
  // "_Color" = (colour, alpha) and "_Char" = (colour, 1).
  static void Paint(platform::Renderer* renderer, platform::PropertyBlock& block,
                    platform::Color colour, float alpha);

  // Two thin lines 0.12 in from a ribbon's edges, u across 0..1.
  static float BandEdge(float u) noexcept;
  static const std::array<float, 64>& Specks();

  // The run-time textures: "BlastBand", "BlastBandRim", "MoltenSeam",
  // "CharFissure", "EmberGlints".
  static platform::TexturePtr Texture(const char* name);

  struct Materials {
    platform::MaterialPtr Band, BandRim, Seam, Char, Glints, Molten;
  };
  // Made on first need from the library's lava crust and glow; a missing
  // source leaves its materials null (and tries again next time).
  static Materials For(const EffectLibrary* effects);
};

}  // namespace presentation
