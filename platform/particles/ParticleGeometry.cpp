#include "platform/particles/ParticleGeometry.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <numbers>

#include "platform/particles/ParticleStep.h"

namespace platform {

namespace {

constexpr float Radians = std::numbers::pi_v<float> / 180.0f;

Vector3 Unit(Vector3 v, Vector3 fallback) noexcept {
  const float length = glm::length(v);
  return length > 1e-6f ? v / length : fallback;
}

// A turn by `degrees`, its cosine and sine found once for both of a quad's
// axes.
struct Turn {
  bool None;
  float Cos = 1.0f;
  float Sin = 0.0f;

  explicit Turn(float degrees) noexcept : None(degrees == 0.0f) {
    if (None) return;
    const float r = degrees * Radians;
    Cos = std::cos(r);
    Sin = std::sin(r);
  }
  // `a` turned about the unit axis `n`, for `a` perpendicular to `n`.
  Vector3 About(Vector3 a, Vector3 n) const noexcept {
    return None ? a : a * Cos + glm::cross(n, a) * Sin;
  }
};

// Writes quads into buffers sized beforehand, so the loop does no growth checks.
struct Writer {
  Vector3* positions;
  Color* colors;
  Vector2* uv;
  std::uint32_t* indices;
  std::uint32_t next = 0;
  Vector3 low{1e30f};
  Vector3 high{-1e30f};

  void Quad(Vector3 centre, Vector3 halfRight, Vector3 halfUp, Color color) noexcept {
    const Vector3 corners[4] = {centre - halfRight - halfUp, centre + halfRight - halfUp,
                                centre + halfRight + halfUp, centre - halfRight + halfUp};
    static constexpr Vector2 corner[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    for (int i = 0; i < 4; ++i) {
      *positions++ = corners[i];
      *colors++ = color;
      *uv++ = corner[i];
      low = glm::min(low, corners[i]);
      high = glm::max(high, corners[i]);
    }
    // Two triangles, 0 1 2 and 0 2 3.
    indices[0] = next;
    indices[1] = next + 1;
    indices[2] = next + 2;
    indices[3] = next;
    indices[4] = next + 2;
    indices[5] = next + 3;
    indices += 6;
    next += 4;
  }
};

// A mesh not given its room ahead (a system's is, with its settings) gets
// room for this many particles the first time it is written (or for what
// its settings can have alive, when lower), so one filling up as it warms
// does not grow its buffers a few particles at a time, frame after frame.
constexpr std::size_t RoomAtFirstDraw = 256;

}  // namespace

Vector3 CurrentSize(const Particle& particle, const ParticleSettings& settings) noexcept {
  const auto& module = settings.SizeOverLifetime;
  if (!module.Enabled) return particle.StartSize3D;
  return particle.StartSize3D *
         module.Size.Evaluate(particle.AgeShare(),
                              ParticleShare(particle.RandomSeed, ParticleSalts::Size));
}

Color CurrentColor(const Particle& particle, const ParticleSettings& settings) noexcept {
  const Color start = particle.StartColor.ToColor();
  const auto& module = settings.ColorOverLifetime;
  if (!module.Enabled) return start;
  return start * module.Color.Evaluate(particle.AgeShare(),
                                       ParticleShare(particle.RandomSeed, ParticleSalts::Color));
}

ParticleFootprint FootprintOf(const ParticleRendererModule& renderer) {
  if (renderer.Mode != ParticleRenderMode::Mesh) return {4, 6};
  if (!renderer.Mesh || renderer.Mesh->SubmeshCount() == 0) return {};
  return {static_cast<std::size_t>(renderer.Mesh->VertexCount()), renderer.Mesh->Indices(0).size()};
}

void BuildParticleGeometry(std::span<const Particle> particles, const ParticleSettings& settings,
                           const Matrix4& toWorld, Vector3 eye, Mesh& out) {
  const Mesh::DynamicChannels channels = out.BeginDynamic();
  const ParticleRendererModule& renderer = settings.Renderer;
  const bool mesh = renderer.Mode == ParticleRenderMode::Mesh;
  if (particles.empty() || (mesh && (!renderer.Mesh || renderer.Mesh->SubmeshCount() == 0))) {
    out.EndDynamic({});
    return;
  }
  const glm::mat3 turn(toWorld);
  const bool placed = toWorld != Matrix4(1.0f);
  const std::size_t n = particles.size();
  const ParticleFootprint footprint = FootprintOf(renderer);
  const std::size_t vertices = footprint.Vertices;
  const std::size_t triangles = footprint.Indices;
  // A mesh that holds these particles keeps the room it has: a system's was
  // made for what its settings can have alive, and growing it to the room
  // of a first draw would undo that.
  if (channels.Positions.capacity() < n * vertices || channels.Indices.capacity() < n * triangles) {
    const std::size_t room =
        std::min(static_cast<std::size_t>(ParticleRoom(settings)), RoomAtFirstDraw);
    channels.Reserve(std::max(n, room) * vertices, std::max(n, room) * triangles);
  }
  channels.Positions.resize(n * vertices);
  channels.Colors.resize(n * vertices);
  channels.Uv0.resize(n * vertices);
  channels.Indices.resize(n * triangles);
  Writer writer{channels.Positions.data(), channels.Colors.data(), channels.Uv0.data(),
                channels.Indices.data()};
  for (const Particle& p : particles) {
    const Vector3 centre = placed ? Vector3(toWorld * Vector4(p.Position, 1.0f)) : p.Position;
    const Vector3 size = CurrentSize(p, settings);
    const Color color = CurrentColor(p, settings);
    // Flat and mesh particles face no one.
    const auto facing = [&] { return Unit(eye - centre, -Axes::Forward); };
    switch (renderer.Mode) {
      case ParticleRenderMode::Billboard: {
        const Vector3 toEye = facing();
        // The camera's right and up as seen from the particle.
        const Vector3 right = Unit(glm::cross(toEye, Axes::Up), Axes::Right);
        const Vector3 up = glm::cross(right, toEye);
        const Turn spin(p.Rotation3D.z);
        writer.Quad(centre, spin.About(right, toEye) * (0.5f * size.x),
                    spin.About(up, toEye) * (0.5f * size.y), color);
        break;
      }
      case ParticleRenderMode::Vertical: {
        const Vector3 toEye = facing();
        const Vector3 flat(toEye.x, 0.0f, toEye.z);
        const Vector3 right = Unit(glm::cross(Unit(flat, -Axes::Forward), Axes::Up), Axes::Right);
        writer.Quad(centre, right * (0.5f * size.x), Axes::Up * (0.5f * size.y), color);
        break;
      }
      case ParticleRenderMode::Flat: {
        const Turn spin(p.Rotation3D.z);
        writer.Quad(centre, spin.About(Axes::Right, Axes::Up) * (0.5f * size.x),
                    spin.About(Axes::Forward, Axes::Up) * (0.5f * size.y), color);
        break;
      }
      case ParticleRenderMode::Stretched: {
        const Vector3 velocity = turn * p.Velocity;
        const float speed = glm::length(velocity);
        const Vector3 along = Unit(velocity, Axes::Up);
        const float length = speed * renderer.VelocityScale + size.y * renderer.LengthScale;
        const Vector3 side = Unit(glm::cross(along, facing()), Axes::Right);
        writer.Quad(centre, side * (0.5f * size.x), along * (0.5f * length), color);
        break;
      }
      case ParticleRenderMode::Mesh: {
        const Mesh& source = *renderer.Mesh;
        const Quaternion rotation = Euler(p.Rotation3D);
        const auto positions = source.Positions();
        const auto colors = source.Colors();
        const auto uv = source.Uv0();
        for (std::size_t i = 0; i < positions.size(); ++i) {
          const Vector3 at = centre + turn * (rotation * (positions[i] * size));
          *writer.positions++ = at;
          *writer.colors++ = colors.empty() ? color : color * colors[i];
          *writer.uv++ = uv.empty() ? Vector2(0.0f) : uv[i];
          writer.low = glm::min(writer.low, at);
          writer.high = glm::max(writer.high, at);
        }
        for (std::uint32_t index : source.Indices(0)) *writer.indices++ = writer.next + index;
        writer.next += static_cast<std::uint32_t>(positions.size());
        break;
      }
    }
  }
  out.EndDynamic(Bounds::FromMinMax(writer.low, writer.high));
}

}  // namespace platform
