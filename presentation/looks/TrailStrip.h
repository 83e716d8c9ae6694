#pragma once
// A flat ribbon mesh on the ground along a path of world points: the path is
// flattened and corner-cut, a strip of the radius with a feathered edge runs
// along it, and both ends close with half-disc caps (one point gives a disc).
// The five buffers are static and reused, so a rebuild allocates nothing once
// they have grown; main thread only.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/render/RenderTypes.h"

namespace platform {
class Mesh;
class Transform;
}  // namespace platform

namespace presentation {

class TrailStrip {
 public:
  static constexpr int CapSteps = 16;
  static constexpr int SmoothPasses = 3;
  static constexpr int Section = 5;
  static constexpr float MaxMiter = 2.0f;

  // Smooths `path` into `scratch` and writes the strip into `mesh`, its
  // vertices in `frame`'s local space at height 0.
  static void Build(platform::Mesh& mesh, std::span<const platform::Vector3> path, float radius,
                    const platform::Transform& frame, std::vector<platform::Vector3>& scratch);

  // The path at height 0 without near-repeated points, corner-cut up to
  // SmoothPasses times while more than two points remain; ends stay fixed.
  static void Smooth(std::span<const platform::Vector3> path, std::vector<platform::Vector3>& into);
  // The unit sideways direction at point i and how far the strip widens
  // there (1 to MaxMiter).
  static platform::Vector3 Side(std::span<const platform::Vector3> path, int i, float& miter);

  static platform::Vector3 Flat(platform::Vector3 v) { return {v.x, 0.0f, v.z}; }

 private:
  static void Cap(platform::Vector3 centre, platform::Vector3 outward, float inner, float outer,
                  bool full);
  static std::uint32_t Add(platform::Vector3 at, std::uint8_t alpha);
  static void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);
  static void Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c);

  static std::vector<platform::Vector3> Vertices;
  static std::vector<platform::Color> Colours;
  static std::vector<platform::Vector2> Uvs;
  static std::vector<platform::Vector3> Normals;
  static std::vector<std::uint32_t> Triangles;
};

}  // namespace presentation
