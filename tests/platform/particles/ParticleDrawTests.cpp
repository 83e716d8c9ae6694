// What the headless backend records of particle systems, and the quads of
// each renderer mode as the sorted draw list hands them to both backends.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <vector>

#include "platform/backend/headless/Platform.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/MeshBuilders.h"
#include "tests/platform/particles/ParticleTesting.h"

namespace {

using namespace platform;
using velmora::testing::AddSystem;
using velmora::testing::QuietSettings;

// The blend factors and the depth write flag travel as float properties of the material. The
// billboard test finds them again as the State of the draw record, so a misspelt property name
// here would show up there.
MaterialPtr ParticleMaterial(const char* name, BlendFactor dst) {
  auto material = std::make_shared<Material>("Velmora/Particle", name);
  material->SetFloat("_SrcBlend", static_cast<float>(BlendFactor::SrcAlpha));
  material->SetFloat("_DstBlend", static_cast<float>(dst));
  material->SetFloat("_ZWrite", 0.0f);
  return material;
}

// Four vertices in the order the mesh stores them, going round the quad: 0 to 1 is its width, 0 to
// 3 its length, and 2 lies opposite 0. Normal() needs a quad with some area, because normalising a
// zero cross product gives no usable direction.
struct Quad {
  Vector3 corners[4];
  Vector3 Centre() const { return (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f; }
  Vector3 Across() const { return corners[1] - corners[0]; }
  Vector3 Along() const { return corners[3] - corners[0]; }
  Vector3 Normal() const { return glm::normalize(glm::cross(Across(), Along())); }
};

// GoogleTest makes a new fixture for each test, and the host member is constructed before SetUp
// runs, so the camera is created while a platform exists. Objects and draw records therefore don't
// carry over through the fixture.
class ParticleDraws : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject& camera = GameObject::Create("Main Camera");
    camera.Transform().SetPosition({0.0f, 0.0f, -10.0f});
    camera.AddComponent<Camera>();
  }
  // The name serves as object name, material name and, in QuadsOf, as the path to look for, so two
  // systems in one test need different names.
  ParticleSystem& System(const char* name, ParticleRenderMode mode,
                         BlendFactor dst = BlendFactor::One) {
    ParticleSettings s = QuietSettings();
    s.Renderer.Mode = mode;
    ParticleSystem& system = AddSystem(name, s);
    system.SetMaterial(ParticleMaterial(name, dst));
    return system;
  }
  // The quads the main camera draws of the system on the object at `path`.
  std::vector<Quad> QuadsOf(const std::string& path) {
    // The draw list is built anew on each call, so a camera moved or a renderer module replaced
    // after the last step already shows in the result. Quads come back in vertex order, which the
    // tests match with the order of emission.
    std::vector<Quad> quads;
    for (const DrawItem& item : BuildDrawList(*Cameras::Main())) {
      if (item.Path != path) continue;
      const auto positions = item.Mesh->Positions();
      // Adding 3 to the index instead of subtracting from the size keeps the unsigned comparison
      // right for an empty mesh and skips an incomplete last group.
      for (std::size_t i = 0; i + 3 < positions.size(); i += 4)
        quads.push_back({{positions[i], positions[i + 1], positions[i + 2], positions[i + 3]}});
    }
    return quads;
  }

  Platform host;
};

TEST_F(ParticleDraws, BillboardQuadsOnePerLiveParticleFaceTheCamera) {
  ParticleSystem& sparks = System("Sparks", ParticleRenderMode::Billboard);
  ParticleSystem& smoke =
      System("Smoke", ParticleRenderMode::Billboard, BlendFactor::OneMinusSrcAlpha);
  for (int i = 0; i < 6; ++i)
    sparks.Emit(EmitParams{.Position = Vector3(-2.5f + static_cast<float>(i),
                                               0.4f * static_cast<float>(i), 1.0f),
                           .StartSize = 0.5f,
                           .Rotation = 30.0f * static_cast<float>(i)},
                1);
  // The smoke sits at z = 6, 16 units from the camera, while the sparks are at z = 1, about 11
  // away. It is created and emitted second but has to be drawn first, so creation order can't
  // satisfy the check.
  smoke.Emit(EmitParams{.Position = Vector3(0.0f, 0.0f, 6.0f)}, 2);
  host.Step(1.0 / 60.0);

  const auto& records = host.DrawRecords();
  ASSERT_EQ(records.size(), 2u);
  // Transparent, back to front: the smoke is further away.
  EXPECT_EQ(records[0].Path, "Smoke");
  EXPECT_EQ(records[0].State.DstBlend, BlendFactor::OneMinusSrcAlpha);
  const DrawRecord& r = records[1];
  EXPECT_EQ(r.Path, "Sparks");
  EXPECT_EQ(r.Mesh, "Particles");
  // Six live particles with four vertices each make 24, all in one record for the system.
  EXPECT_EQ(r.VertexCount, 24);
  EXPECT_EQ(r.Shader, "Velmora/Particle");
  EXPECT_EQ(r.Queue, 3000);
  EXPECT_EQ(r.State.SrcBlend, BlendFactor::SrcAlpha);
  EXPECT_EQ(r.State.DstBlend, BlendFactor::One);
  EXPECT_FALSE(r.State.ZWrite);
  EXPECT_EQ(r.State.Cull, CullMode::Off);
  // The vertices are already in world space, so the record's matrix must be the identity; any
  // other would move them twice.
  EXPECT_EQ(r.Matrix, Matrix4(1.0f));

  // The second eye is off to the side and the camera isn't rotated with it. A quad that merely lay
  // parallel to the view plane would fail there; each one has to turn towards the eye's position
  // from its own centre.
  for (Vector3 eye : {Vector3(0.0f, 0.0f, -10.0f), Vector3(-4.0f, 3.0f, -10.0f)}) {
    Cameras::Main()->Transform().SetPosition(eye);
    const auto quads = QuadsOf("Sparks");
    ASSERT_EQ(quads.size(), 6u);
    for (std::size_t i = 0; i < quads.size(); ++i) {
      const Quad& q = quads[i];
      const Vector3 toEye = glm::normalize(eye - q.Centre());
      // Either side may face the eye, since culling is off, so the sign of the dot product is
      // dropped.
      EXPECT_NEAR(std::abs(glm::dot(q.Normal(), toEye)), 1.0f, 1e-5f) << i;
      EXPECT_NEAR(glm::length(q.Across()), 0.5f, 1e-5f);
      EXPECT_NEAR(glm::length(q.Along()), 0.5f, 1e-5f);
      EXPECT_NEAR(glm::length(q.Centre() - sparks.Particles()[i].Position), 0.0f, 1e-5f);
    }
  }
  // Unturned, the quad's edges are level to the right and straight up.
  Cameras::Main()->Transform().SetPosition({0.0f, 0.0f, -10.0f});
  const Quad first = QuadsOf("Sparks")[0];
  EXPECT_NEAR(first.Across().y, 0.0f, 1e-6f);
  // The quad isn't exactly level with the x axis, because it turns towards the eye from x = -2.5:
  // with 2.5 sideways and 11 in depth the cosine is about 0.975. Its height equals the eye's, so
  // the other edge stays exactly vertical.
  EXPECT_GT(glm::normalize(first.Across()).x, 0.95f);
  EXPECT_NEAR(glm::normalize(first.Along()).y, 1.0f, 1e-6f);
}

TEST_F(ParticleDraws, NothingIsRecordedWithoutLiveParticles) {
  ParticleSystem& sparks = System("Sparks", ParticleRenderMode::Billboard);
  host.Step(1.0 / 60.0);
  EXPECT_TRUE(host.DrawRecords().empty());
  sparks.Emit(1);
  host.Step(1.0 / 60.0);
  EXPECT_EQ(host.DrawRecords().size(), 1u);
  // Clearing must take the record away altogether at the next step; an empty mesh still listed as
  // a draw would fail the check below.
  sparks.Clear();
  host.Step(1.0 / 60.0);
  EXPECT_TRUE(host.DrawRecords().empty());
}

TEST_F(ParticleDraws, StretchedParticlesRunAlongTheirVelocityForSpeedTimesTheFactor) {
  ParticleSystem& streaks = System("Streaks", ParticleRenderMode::Stretched);
  // This is a copy, so changing it does nothing until SetRendererModule hands it back.
  ParticleRendererModule renderer = streaks.Settings().Renderer;
  // With the length scale at 0 the particle's size adds nothing, which leaves speed times the
  // velocity scale: 4 × 0.25 = 1 and 3 × 0.25 = 0.75.
  renderer.LengthScale = 0.0f;
  renderer.VelocityScale = 0.25f;
  streaks.SetRendererModule(renderer);
  streaks.Emit(
      EmitParams{
          .Position = Vector3(0.0f), .Velocity = Vector3(4.0f, 0.0f, 0.0f), .StartSize = 0.2f},
      1);
  streaks.Emit(
      EmitParams{
          .Position = Vector3(0.0f), .Velocity = Vector3(0.0f, 3.0f, 0.0f), .StartSize = 0.2f},
      1);
  host.Step(1.0 / 60.0);
  const auto quads = QuadsOf("Streaks");
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_NEAR(glm::length(quads[0].Along()), 4.0f * 0.25f, 1e-5f);
  EXPECT_GT(std::abs(glm::normalize(quads[0].Along()).x), 0.9999f);
  // Stretching affects the length alone; the width stays at the start size.
  EXPECT_NEAR(glm::length(quads[0].Across()), 0.2f, 1e-5f);
  EXPECT_NEAR(glm::length(quads[1].Along()), 3.0f * 0.25f, 1e-5f);
  EXPECT_GT(std::abs(glm::normalize(quads[1].Along()).y), 0.9999f);

  // The length scale adds the particle's size times it.
  renderer.LengthScale = 2.0f;
  streaks.SetRendererModule(renderer);
  // Size 0.2 times the length scale 2 adds 0.4 to the 1.0 that comes from the speed. No step is
  // needed in between, as the new module applies to the next list built.
  EXPECT_NEAR(glm::length(QuadsOf("Streaks")[0].Along()), 1.0f + 0.4f, 1e-5f);
}

TEST_F(ParticleDraws, FlatQuadsLieInTheGroundPlaneAndVerticalOnesStandUpright) {
  ParticleSystem& marks = System("Marks", ParticleRenderMode::Flat);
  ParticleSystem& flames = System("Flames", ParticleRenderMode::Vertical);
  for (float turn : {0.0f, 45.0f, 90.0f})
    marks.Emit(
        EmitParams{
            .Position = Vector3(turn / 45.0f, 0.05f, 2.0f), .StartSize = 0.8f, .Rotation = turn},
        1);
  flames.Emit(
      EmitParams{.Position = Vector3(1.0f, 0.5f, 3.0f), .StartSize3D = Vector3(0.4f, 1.2f, 1.0f)},
      1);
  // The camera is raised and moved aside so that a quad still turning towards it would tilt out of
  // the ground plane or lean back.
  Cameras::Main()->Transform().SetPosition({-3.0f, 6.0f, -8.0f});
  host.Step(1.0 / 60.0);
  const auto quads = QuadsOf("Marks");
  ASSERT_EQ(quads.size(), 3u);
  for (const Quad& q : quads) {
    for (const Vector3& corner : q.corners) EXPECT_FLOAT_EQ(corner.y, 0.05f);
    EXPECT_NEAR(std::abs(q.Normal().y), 1.0f, 1e-6f);
    EXPECT_NEAR(glm::length(q.Across()), 0.8f, 1e-5f);
  }
  // The second mark is turned by 45 degrees within the plane, so the x part of its width direction
  // is cos 45°, the square root of 0.5.
  EXPECT_NEAR(glm::normalize(quads[1].Across()).x, std::sqrt(0.5f), 1e-5f);

  const auto upright = QuadsOf("Flames");
  ASSERT_EQ(upright.size(), 1u);
  // The vertical part of the edge equals the full height of 1.2, so none of it is lost to leaning
  // even with the camera above.
  EXPECT_NEAR(upright[0].Along().y, 1.2f, 1e-5f);
  EXPECT_NEAR(upright[0].Across().y, 0.0f, 1e-6f);
  EXPECT_NEAR(glm::length(upright[0].Across()), 0.4f, 1e-5f);
}

TEST_F(ParticleDraws, MeshModeDrawsTheMeshAtEachParticleSizedAndTinted) {
  ParticleSystem& shards = System("Shards", ParticleRenderMode::Mesh);
  ParticleRendererModule renderer = shards.Settings().Renderer;
  renderer.Mesh = MeshBuilders::Box();
  shards.SetRendererModule(renderer);
  // All three particles share one position, so the combined bounds are those of a single box:
  // centre at x = 1 and half of the size 0.5, which is 0.25, to each side.
  shards.Emit(EmitParams{.Position = Vector3(1.0f, 0.0f, 0.0f),
                         .StartSize = 0.5f,
                         .StartColor = Color32{255, 0, 0, 255}},
              3);
  host.Step(1.0 / 60.0);
  ASSERT_EQ(host.DrawRecords().size(), 1u);
  const DrawRecord& r = host.DrawRecords()[0];
  // The copies are merged into one mesh, so vertices and indices both grow with the particle count
  // while there is still one record.
  EXPECT_EQ(r.VertexCount, 3 * renderer.Mesh->VertexCount());
  EXPECT_NEAR(r.MeshBounds.Center.x, 1.0f, 1e-6f);
  EXPECT_NEAR(r.MeshBounds.Extents.x, 0.25f, 1e-6f);
  // The item is copied out because the list is a temporary that ends with this statement; a
  // reference to its element would dangle.
  const DrawItem item = BuildDrawList(*Cameras::Main())[0];
  // The particle's colour reaches the mesh as vertex colours, with 255 mapped to 1.0.
  EXPECT_EQ(item.Mesh->Colors()[0], Color(1.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_EQ(item.Mesh->IndexCount(), 3 * renderer.Mesh->IndexCount());
}

}  // namespace
