#pragma once
// The triangles of live particles in world space, by the renderer's mode:
// four corners and two triangles per quad (uv 0..1 across it), or a copy of
// the mesh per particle. Shared by both backends through the draw list.
#include <cstddef>
#include <span>

#include "platform/particles/Particle.h"
#include "platform/particles/ParticleSettings.h"

namespace platform {

// The start size times size over lifetime at the particle's age.
Vector3 CurrentSize(const Particle& particle, const ParticleSettings& settings) noexcept;
// The start colour times colour over lifetime at the particle's age.
Color CurrentColor(const Particle& particle, const ParticleSettings& settings) noexcept;

// The vertices and indices one particle draws with, by the renderer's mode
// (none for a mesh mode without a mesh to copy).
struct ParticleFootprint {
  std::size_t Vertices = 0;
  std::size_t Indices = 0;
};
ParticleFootprint FootprintOf(const ParticleRendererModule& renderer);

// Rewrites the dynamic mesh `out` in place with the particles' geometry
// (empty when nothing is drawn), keeping its storage. `toWorld` places the
// simulation space (identity for world-space systems); `eye` is the
// camera's position, which billboards face.
void BuildParticleGeometry(std::span<const Particle> particles, const ParticleSettings& settings,
                           const Matrix4& toWorld, Vector3 eye, Mesh& out);

}  // namespace platform
