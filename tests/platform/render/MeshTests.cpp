// Procedural meshes, line strips and the camera's conventions.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <new>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend/headless/Platform.h"
#include "platform/core/Errors.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshBuilders.h"
#include "platform/render/Pipeline.h"
#include "platform/render/Texture.h"

namespace {

using namespace platform;

struct BuilderCase {
  const char* name;
  std::function<MeshPtr()> build;
  Vector3 extents;
  Vector3 centre;
};

TEST(MeshBuilders, EveryShapeIsClosedOutwardFacingAndFitsItsBounds) {
  const BuilderCase cases[] = {
      {"Box",
       [] {
         return MeshBuilders::Box({2.0f, 1.0f, 4.0f});
       },
       {1.0f, 0.5f, 2.0f},
       {}},
      {"Sphere", [] { return MeshBuilders::Sphere(0.5f); }, {0.5f, 0.5f, 0.5f}, {}},
      {"Cylinder", [] { return MeshBuilders::Cylinder(0.5f, 2.0f); }, {0.5f, 1.0f, 0.5f}, {}},
      {"Capsule", [] { return MeshBuilders::Capsule(0.5f, 3.0f); }, {0.5f, 1.5f, 0.5f}, {}},
      {"Cone", [] { return MeshBuilders::Cone(0.5f, 1.0f); }, {0.5f, 0.5f, 0.5f}, {}},
      {"Disc", [] { return MeshBuilders::Disc(1.0f); }, {1.0f, 0.0f, 1.0f}, {}},
      {"Ring", [] { return MeshBuilders::Ring(0.5f, 1.0f); }, {1.0f, 0.0f, 1.0f}, {}},
      {"DomePatch",
       [] { return MeshBuilders::DomePatch(2.0f, 90.0f); },
       {2.0f, 1.0f, 2.0f},
       {0.0f, 1.0f, 0.0f}},
      {"Quad",
       [] {
         return MeshBuilders::Quad({2.0f, 1.0f});
       },
       {1.0f, 0.5f, 0.0f},
       {}},
  };
  for (const BuilderCase& c : cases) {
    SCOPED_TRACE(c.name);
    const MeshPtr mesh = c.build();
    EXPECT_EQ(mesh->Name(), c.name);
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(mesh->Bounds().Extents[axis], c.extents[axis], 1e-4f);
      EXPECT_NEAR(mesh->Bounds().Center[axis], c.centre[axis], 1e-4f);
    }
    ASSERT_EQ(mesh->Normals().size(), mesh->Positions().size());
    ASSERT_EQ(mesh->Tangents().size(), mesh->Positions().size());
    ASSERT_EQ(mesh->Uv0().size(), mesh->Positions().size());
    const auto indices = mesh->Indices(0);
    ASSERT_GT(indices.size(), 0u);
    int facing = 0, total = 0;
    for (std::size_t i = 0; i < indices.size(); i += 3) {
      const Vector3 a = mesh->Positions()[indices[i]], b = mesh->Positions()[indices[i + 1]],
                    d = mesh->Positions()[indices[i + 2]];
      const Vector3 face = glm::cross(b - a, d - a);
      if (glm::length(face) < 1e-9f) continue;  // the pole and centre slivers
      ++total;
      // Clockwise seen from outside: the face normal agrees with the
      // vertex normals.
      if (glm::dot(face, mesh->Normals()[indices[i]]) > 0.0f) ++facing;
    }
    EXPECT_EQ(facing, total);
    for (Vector3 n : mesh->Normals()) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
  }
  // The quad faces a camera that looks along +z.
  EXPECT_EQ(MeshBuilders::Quad()->Normals()[0], Vector3(0.0f, 0.0f, -1.0f));
  EXPECT_EQ(MeshBuilders::Disc()->Normals()[0], Vector3(0.0f, 1.0f, 0.0f));
}

TEST(Mesh, ChannelsAndIndicesAreChecked) {
  Mesh mesh("Tri");
  mesh.SetPositions({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
  EXPECT_THROW(mesh.SetColors({Colors::White}), ArgumentError);
  EXPECT_THROW(mesh.SetIndices(0, {0, 1}), ArgumentError);
  EXPECT_THROW(mesh.SetIndices(0, {0, 1, 3}), ArgumentError);
  const auto version = mesh.Version();
  mesh.SetIndices(0, {0, 1, 2});
  EXPECT_GT(mesh.Version(), version);
  mesh.RecalculateNormals();
  EXPECT_EQ(mesh.Normals()[0], Vector3(0.0f, 0.0f, -1.0f));
  // A dynamic upload keeps the bounds it is given.
  mesh.UploadDynamic({{0, 0, 0}, {5, 0, 0}, {0, 5, 0}}, {}, {}, {0, 1, 2},
                     Bounds{{1, 1, 1}, {9, 9, 9}});
  EXPECT_EQ(mesh.Bounds(), (Bounds{{1, 1, 1}, {9, 9, 9}}));
  EXPECT_TRUE(mesh.Dynamic());
}

// What a static mesh is made of, written once by the setters into a fresh
// mesh and once in place into a kept one.
struct FlatShape {
  std::vector<Vector3> positions, normals;
  std::vector<Color> colours;
  std::vector<Vector2> uv;
  std::vector<std::uint32_t> indices;
};

FlatShape Fan(int sides, float radius) {
  FlatShape shape;
  shape.positions.push_back(Vector3(0.0f));
  for (int i = 0; i < sides; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(sides);
    shape.positions.emplace_back(radius * std::cos(a), 0.0f, radius * std::sin(a));
  }
  const std::size_t n = shape.positions.size();
  shape.normals.assign(n, Vector3(0.0f, 1.0f, 0.0f));
  for (std::size_t i = 0; i < n; ++i) {
    shape.colours.emplace_back(1.0f, 1.0f, 1.0f, i == 0 ? 1.0f : 0.0f);
    shape.uv.emplace_back(shape.positions[i].x + 0.5f, shape.positions[i].z + 0.5f);
  }
  for (std::uint32_t i = 1; i <= static_cast<std::uint32_t>(sides); ++i)
    shape.indices.insert(shape.indices.end(), {0u, i, i % static_cast<std::uint32_t>(sides) + 1u});
  return shape;
}

// The setters in their order, each refusal caught as a builder giving up
// there would leave the mesh.
Mesh BySetters(const FlatShape& shape) {
  Mesh mesh("Floor");
  mesh.SetPositions(shape.positions);
  try {
    mesh.SetNormals(shape.normals);
    mesh.SetColors(shape.colours);
    mesh.SetUv0(shape.uv);
    mesh.SetIndices(0, shape.indices);
  } catch (const ArgumentError&) {
  }
  return mesh;
}

bool InPlace(Mesh& mesh, const FlatShape& shape) {
  auto channels = mesh.BeginRewrite();
  channels.Positions.assign(shape.positions.begin(), shape.positions.end());
  channels.Normals.assign(shape.normals.begin(), shape.normals.end());
  channels.Colors.assign(shape.colours.begin(), shape.colours.end());
  channels.Uv0.assign(shape.uv.begin(), shape.uv.end());
  channels.Indices.assign(shape.indices.begin(), shape.indices.end());
  try {
    mesh.EndRewrite();
  } catch (const ArgumentError&) {
    return false;
  }
  return true;
}

void ExpectSameMesh(const Mesh& mesh, const Mesh& fresh) {
  EXPECT_TRUE(std::ranges::equal(mesh.Positions(), fresh.Positions()));
  EXPECT_TRUE(std::ranges::equal(mesh.Normals(), fresh.Normals()));
  EXPECT_TRUE(std::ranges::equal(mesh.Tangents(), fresh.Tangents()));
  EXPECT_TRUE(std::ranges::equal(mesh.Colors(), fresh.Colors()));
  EXPECT_TRUE(std::ranges::equal(mesh.Uv0(), fresh.Uv0()));
  EXPECT_TRUE(std::ranges::equal(mesh.Uv1(), fresh.Uv1()));
  ASSERT_EQ(mesh.SubmeshCount(), fresh.SubmeshCount());
  for (int s = 0; s < mesh.SubmeshCount(); ++s)
    EXPECT_TRUE(std::ranges::equal(mesh.Indices(s), fresh.Indices(s))) << s;
  EXPECT_EQ(mesh.Bounds(), fresh.Bounds());
}

TEST(Mesh, RewrittenInPlaceHoldsWhatTheSettersWouldBuild) {
  FlatShape shortColours = Fan(6, 1.0f);
  shortColours.colours.pop_back();
  FlatShape pastTheEnd = Fan(6, 1.0f);
  pastTheEnd.indices.back() = 99;
  FlatShape oddIndices = Fan(6, 1.0f);
  oddIndices.indices.pop_back();
  FlatShape noNormals = Fan(5, 2.0f);
  noNormals.normals.clear();
  struct Case {
    const char* name;
    FlatShape shape;
    bool accepted;
  };
  const Case cases[] = {
      {"shrinking", Fan(4, 0.5f), true},         {"growing", Fan(40, 3.0f), true},
      {"without normals", noNormals, true},      {"colours short", shortColours, false},
      {"index past the end", pastTheEnd, false}, {"odd indices", oddIndices, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The kept mesh was something else first: more channels and submeshes.
    Mesh kept("Floor");
    const FlatShape before = Fan(12, 2.0f);
    kept.SetPositions(before.positions);
    kept.SetNormals(before.normals);
    kept.SetTangents(std::vector<Vector4>(before.positions.size(), Vector4(1, 0, 0, 1)));
    kept.SetColors(before.colours);
    kept.SetUv0(before.uv);
    kept.SetUv1(before.uv);
    kept.SetIndices(0, before.indices);
    kept.SetIndices(1, before.indices);
    const auto version = kept.Version();
    EXPECT_EQ(InPlace(kept, c.shape), c.accepted);
    EXPECT_GT(kept.Version(), version);
    ExpectSameMesh(kept, BySetters(c.shape));
    // And whatever it was, the next rewrite is whole.
    EXPECT_TRUE(InPlace(kept, before));
    ExpectSameMesh(kept, BySetters(before));
  }
}

TEST(Mesh, RewritesKeepTheirStorageAndUvsAreCheckedAsTheSetterChecksThem) {
  Mesh kept("Floor");
  ASSERT_TRUE(InPlace(kept, Fan(12, 1.0f)));
  const Vector3* positions = kept.Positions().data();
  const Vector2* uv = kept.Uv0().data();
  ASSERT_TRUE(InPlace(kept, Fan(8, 1.0f)));
  ASSERT_TRUE(InPlace(kept, Fan(12, 2.0f)));
  EXPECT_EQ(kept.Positions().data(), positions);
  EXPECT_EQ(kept.Uv0().data(), uv);

  const std::vector<Vector2> scaled(kept.Positions().size(), Vector2(0.25f, 0.75f));
  kept.WriteUv0(scaled);
  EXPECT_EQ(kept.Uv0().data(), uv);
  Mesh fresh = BySetters(Fan(12, 2.0f));
  fresh.SetUv0(scaled);
  ExpectSameMesh(kept, fresh);
  const auto version = kept.Version();
  EXPECT_THROW(kept.WriteUv0(std::vector<Vector2>(3)), ArgumentError);
  EXPECT_EQ(kept.Version(), version);
  ExpectSameMesh(kept, fresh);
}

TEST(LineStrip, TwoVerticesAPointWidthsAndColoursAlongTheLength) {
  Mesh mesh;
  BuildStrip(mesh, {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}}, WidthCurve(1.0f, 0.0f), 2.0f,
             Gradient(Colors::White, Colors::Black), false, {2.0f, 0.0f, -10.0f}, nullptr);
  ASSERT_EQ(mesh.VertexCount(), 6);
  EXPECT_EQ(mesh.IndexCount(), 12);
  // Facing the camera on -z, the ribbon spreads along y: full width 2 at
  // the start, 1 midway, 0 at the end.
  EXPECT_NEAR(std::abs(mesh.Positions()[0].y - mesh.Positions()[1].y), 2.0f, 1e-5f);
  EXPECT_NEAR(std::abs(mesh.Positions()[2].y - mesh.Positions()[3].y), 1.0f, 1e-5f);
  EXPECT_NEAR(std::abs(mesh.Positions()[4].y - mesh.Positions()[5].y), 0.0f, 1e-5f);
  EXPECT_EQ(mesh.Colors()[2], Vector4(0.5f, 0.5f, 0.5f, 1.0f));
  BuildStrip(mesh, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {}, 1.0f, {}, true, {0, 0, -5}, nullptr);
  EXPECT_EQ(mesh.VertexCount(), 8);  // the loop closes on its first point
}

// A line has its ribbon's room once its point count is set, closed or not:
// drawn from its first frame on, the ribbon stays where it was made and
// holds what a strip into a fresh mesh does.
TEST(LineStrip, ALineGivenItsPointCountDrawsWithoutMovingItsRibbon) {
  Platform host;
  GameObject::Create("Camera").AddComponent<Camera>();
  for (const bool loop : {false, true}) {
    auto& line = GameObject::Create("Ring").AddComponent<LineRenderer>();
    line.SetLoop(loop);
    line.SetWidth(0.2f, 0.1f);
    line.SetPositionCount(65);
    std::vector<Vector3> points(65);
    const Vector3* storage = nullptr;
    for (int frame = 0; frame < 3; ++frame) {
      for (int k = 0; k < 65; ++k) {
        const float a = static_cast<float>(k) * 0.1f + static_cast<float>(frame);
        points[static_cast<std::size_t>(k)] = {std::cos(a), 0.1f * k, std::sin(a)};
        line.SetPosition(k, points[static_cast<std::size_t>(k)]);
      }
      const Mesh* drawn = line.FrameMesh({0, 2, -6});
      ASSERT_NE(drawn, nullptr);
      if (storage == nullptr) storage = drawn->Positions().data();
      EXPECT_EQ(drawn->Positions().data(), storage) << loop << " frame " << frame;
      Mesh fresh;
      BuildStrip(fresh, points, line.Width(), 1.0f, line.ColorGradient(), loop, {0, 2, -6},
                 nullptr);
      ASSERT_EQ(drawn->VertexCount(), fresh.VertexCount());
      EXPECT_TRUE(std::ranges::equal(drawn->Positions(), fresh.Positions()));
      EXPECT_TRUE(std::ranges::equal(drawn->Colors(), fresh.Colors()));
      EXPECT_TRUE(std::ranges::equal(drawn->Uv0(), fresh.Uv0()));
      EXPECT_TRUE(std::ranges::equal(drawn->Indices(0), fresh.Indices(0)));
    }
    Destroy(line.GameObject());
    host.Step(1.0 / 60.0);
  }
}

// A rewrite in place is refused at any index past its vertices, wherever
// it lies, and the refusal names the first such index.
TEST(DynamicMesh, ARewriteIsRefusedAtTheFirstIndexPastItsVertices) {
  struct Case {
    const char* Name;
    std::size_t Vertices;
    std::vector<std::uint32_t> Indices;
    // Null where the rewrite stands.
    const char* Refused;
  };
  const Case cases[] = {
      {"every index within", 3, {0, 1, 2, 2, 1, 0}, nullptr},
      {"the very last index past", 3, {0, 1, 2, 0, 1, 3}, "index 3 "},
      {"the first past named, not the largest", 3, {0, 4, 1, 0, 1, 7}, "index 4 "},
      {"no vertices at all", 0, {0, 0, 0}, "index 0 "},
      {"no indices", 3, {}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Mesh mesh("Rewritten");
    auto channels = mesh.BeginDynamic();
    channels.Positions.assign(c.Vertices, Vector3(0.0f));
    channels.Indices = c.Indices;
    if (c.Refused == nullptr) {
      EXPECT_NO_THROW(mesh.EndDynamic({}));
      EXPECT_EQ(mesh.VertexCount(), static_cast<int>(c.Vertices));
      continue;
    }
    try {
      mesh.EndDynamic({});
      ADD_FAILURE() << "not refused";
    } catch (const ArgumentError& error) {
      EXPECT_NE(std::string(error.what()).find(c.Refused), std::string::npos) << error.what();
    }
    EXPECT_EQ(mesh.VertexCount(), 0);
  }
}

// A mesh rewritten in place holds exactly what a strip into a fresh mesh
// would, whatever its storage held before (a longer looped strip, then a
// refused rewrite); and a gone line's parts, taken by the next line made,
// come back as a new line's: its default width and colours, no points.
TEST(LineStrip, MeshesRewrittenInPlaceHoldWhatAFreshStripWould) {
  const std::vector<Vector3> points{{0, 0, 0}, {1, 0, 0}, {1, 2, 0}};
  const Gradient colours(Colors::White, Colors::Black);
  const auto build = [&](Mesh& mesh) {
    BuildStrip(mesh, points, WidthCurve(1.0f, 0.5f), 1.0f, colours, false, {0, 0, -5}, nullptr);
  };
  Mesh reference;
  build(reference);
  const auto expectReference = [&](const Mesh& mesh) {
    ASSERT_EQ(mesh.VertexCount(), reference.VertexCount());
    for (int i = 0; i < mesh.VertexCount(); ++i) {
      const auto at = static_cast<std::size_t>(i);
      EXPECT_EQ(mesh.Positions()[at], reference.Positions()[at]) << i;
      EXPECT_EQ(mesh.Colors()[at], reference.Colors()[at]) << i;
      EXPECT_EQ(mesh.Uv0()[at], reference.Uv0()[at]) << i;
    }
    EXPECT_TRUE(std::ranges::equal(mesh.Indices(0), reference.Indices(0)));
    EXPECT_EQ(mesh.Bounds(), reference.Bounds());
  };

  std::vector<Vector3> longer;
  for (int i = 0; i < 12; ++i) longer.push_back({static_cast<float>(i), 0.5f * i, 0});
  Mesh kept;
  BuildStrip(kept, longer, {}, 3.0f, {}, true, {0, 0, -5}, nullptr);
  const Vector3* storage = kept.Positions().data();
  build(kept);
  expectReference(kept);
  EXPECT_EQ(kept.Positions().data(), storage);  // rewritten where it was

  // A refused rewrite leaves the mesh empty, and the next one is whole again.
  auto channels = kept.BeginDynamic();
  channels.Positions.assign(3, Vector3(0.0f));
  channels.Indices.assign({0, 1, 3});
  EXPECT_THROW(kept.EndDynamic({}), ArgumentError);
  EXPECT_EQ(kept.VertexCount(), 0);
  build(kept);
  expectReference(kept);

  Platform host;
  GameObject::Create("Camera").AddComponent<Camera>();
  GameObject& gone = GameObject::Create("Gone");
  auto& line = gone.AddComponent<LineRenderer>();
  line.SetPositions(longer);
  line.SetWidth(0.2f, 3.0f);
  line.SetColors(Color(1, 0, 0, 1), Color(0, 0, 1, 0.5f));
  ASSERT_NE(line.FrameMesh({0, 0, -5}), nullptr);
  Destroy(gone);
  auto& next = GameObject::Create("Next").AddComponent<LineRenderer>();
  EXPECT_EQ(next.PositionCount(), 0);
  EXPECT_EQ(next.FrameMesh({0, 0, -5}), nullptr);
  EXPECT_EQ(next.Width().Evaluate(0.0f), 1.0f);
  EXPECT_EQ(next.Width().Evaluate(1.0f), 1.0f);
  EXPECT_EQ(next.ColorGradient().ColorKeys().size(), 1u);
  EXPECT_EQ(next.ColorGradient().AlphaKeys().size(), 1u);
  EXPECT_EQ(next.ColorGradient().Evaluate(0.5f), Colors::White);
  next.SetPositions(points);
  next.SetWidth(1.0f, 0.5f);
  next.SetGradient(colours);
  ASSERT_NE(next.FrameMesh({0, 0, -5}), nullptr);
  expectReference(*next.FrameMesh({0, 0, -5}));
}

// More lines at once than gone ones are kept for: the new ones start as a
// fresh line does, and colouring one from end to end finds room for it.
TEST(LineStrip, ANewLineStartsFreshWithRoomForItsTwoEndColours) {
  Platform host;
  std::vector<LineRenderer*> lines;
  for (int i = 0; i < 70; ++i)
    lines.push_back(&GameObject::Create("Line").AddComponent<LineRenderer>());
  const Color from(1, 0, 0, 1), to(0, 0, 1, 0.5f);
  for (LineRenderer* line : lines) {
    const Gradient& gradient = line->ColorGradient();
    ASSERT_EQ(gradient.ColorKeys().size(), 1u);
    ASSERT_EQ(gradient.AlphaKeys().size(), 1u);
    EXPECT_EQ(gradient.Evaluate(0.5f), Colors::White);
    EXPECT_EQ(line->Width().Evaluate(0.5f), 1.0f);
    const auto* colours = gradient.ColorKeys().data();
    const auto* alphas = gradient.AlphaKeys().data();
    line->SetColors(from, to);
    EXPECT_EQ(gradient.ColorKeys().data(), colours);
    EXPECT_EQ(gradient.AlphaKeys().data(), alphas);
    EXPECT_EQ(gradient.Evaluate(0.0f), from);
    EXPECT_EQ(gradient.Evaluate(1.0f), to);
  }
}

TEST(CameraConventions, ScreenPointsAndRaysAgreeWithLeftHandedYUpAxes) {
  Platform host;
  host.SetScreenSize(1280, 720);
  GameObject& object = GameObject::Create("Main Camera");
  auto& camera = object.AddComponent<Camera>();
  EXPECT_EQ(Cameras::Main(), &camera);
  const Vector3 centre = camera.WorldToScreenPoint({0.0f, 0.0f, 10.0f});
  EXPECT_NEAR(centre.x, 640.0f, 1e-3f);
  EXPECT_NEAR(centre.y, 360.0f, 1e-3f);
  EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
  EXPECT_GT(camera.WorldToScreenPoint({1.0f, 0.0f, 10.0f}).x, 640.0f);  // +x right
  EXPECT_GT(camera.WorldToScreenPoint({0.0f, 1.0f, 10.0f}).y, 360.0f);  // +y up
  // A 60 degree vertical view: tan(30) * 10 up is the top edge.
  EXPECT_NEAR(camera.WorldToScreenPoint({0.0f, std::tan(glm::radians(30.0f)) * 10.0f, 10.0f}).y,
              720.0f, 1e-2f);

  object.Transform().SetPosition({3.0f, 2.0f, -4.0f});
  object.Transform().SetRotation(Euler(20.0f, 35.0f, 0.0f));
  const Vector3 target{-1.0f, 0.5f, 6.0f};
  const Vector3 screen = camera.WorldToScreenPoint(target);
  const Ray ray = camera.ScreenPointToRay({screen.x, screen.y});
  const Vector3 toTarget = glm::normalize(target - ray.Origin);
  EXPECT_NEAR(glm::dot(ray.Direction, toTarget), 1.0f, 1e-5f);
  EXPECT_THROW(camera.SetFieldOfView(180.0f), ArgumentError);
  EXPECT_THROW(camera.SetClipPlanes(1.0f, 1.0f), ArgumentError);
}

TEST(PipelineSettings, CopiedChangedAndAppliedWithRangesChecked) {
  Platform host;
  PipelineSettings settings = Pipeline::Current();
  settings.RenderScale = 0.5f;
  settings.MsaaSamples = 2;
  Pipeline::Apply(settings);
  EXPECT_EQ(Pipeline::Current().RenderScale, 0.5f);
  PipelineSettings bad = settings;
  for (auto change : std::initializer_list<std::function<void(PipelineSettings&)>>{
           [](PipelineSettings& s) { s.MsaaSamples = 3; },
           [](PipelineSettings& s) { s.RenderScale = 0.1f; },
           [](PipelineSettings& s) { s.ShadowMapSize = 1000; },
           [](PipelineSettings& s) { s.ShadowCascades = 0; }}) {
    bad = settings;
    change(bad);
    EXPECT_THROW(Pipeline::Apply(bad), ArgumentError);
  }
  EXPECT_EQ(Pipeline::Current(), settings);
}

}  // namespace

// The window's renderer keeps uploaded meshes and textures by address and
// version: one made where a gone one lay, by the same steps, must not match it.
TEST(Mesh, OneMadeWhereAGoneOneLayByTheSameStepsHasAnotherVersion) {
  alignas(Mesh) unsigned char meshRoom[sizeof(Mesh)];
  alignas(Texture2D) unsigned char textureRoom[sizeof(Texture2D)];
  const auto build = [&] {
    auto* mesh = new (meshRoom) Mesh("Floor");
    mesh->SetPositions({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    mesh->SetIndices(0, {0, 1, 2});
    auto* texture = new (textureRoom) Texture2D("Decal", 2, 2);
    texture->Fill(Colors::White);
    return std::pair{mesh, texture};
  };
  auto [mesh, texture] = build();
  const auto meshVersion = mesh->Version();
  const auto textureVersion = texture->Version();
  mesh->~Mesh();
  texture->~Texture2D();
  auto [again, textureAgain] = build();
  ASSERT_EQ(static_cast<void*>(again), static_cast<void*>(meshRoom));
  EXPECT_NE(again->Version(), meshVersion);
  EXPECT_NE(textureAgain->Version(), textureVersion);
  // A copy, or one assigned over, starts anew too; a change is one step.
  const Mesh copy(*again);
  EXPECT_NE(copy.Version(), again->Version());
  const auto before = again->Version();
  *again = copy;
  EXPECT_NE(again->Version(), before);
  EXPECT_NE(again->Version(), copy.Version());
  const auto assigned = again->Version();
  again->SetIndices(0, {2, 1, 0});
  EXPECT_EQ(again->Version(), assigned + 1);
  again->~Mesh();
  textureAgain->~Texture2D();
}

// Bounds moved into the world decide a draw's distance and its lights, so
// they must come out to the bit as moving each corner by the whole matrix
// does, signed zeros and huge or tiny values included.
TEST(BoundsTransformed, EqualToTheBitTheBoundsOfEachCornerMovedByTheMatrix) {
  const auto corners = [](const Bounds& b, const Matrix4& m) {
    Vector3 low(1e30f), high(-1e30f);
    for (int corner = 0; corner < 8; ++corner) {
      const Vector3 sign{(corner & 1) != 0 ? 1.0f : -1.0f, (corner & 2) != 0 ? 1.0f : -1.0f,
                         (corner & 4) != 0 ? 1.0f : -1.0f};
      const Vector3 point = Vector3(m * Vector4(b.Center + sign * b.Extents, 1.0f));
      low = glm::min(low, point);
      high = glm::max(high, point);
    }
    return Bounds::FromMinMax(low, high);
  };
  const auto bits = [](const Bounds& b) {
    std::array<std::uint32_t, 6> out{};
    for (int i = 0; i < 3; ++i) {
      out[static_cast<std::size_t>(i)] = std::bit_cast<std::uint32_t>(b.Center[i]);
      out[static_cast<std::size_t>(i + 3)] = std::bit_cast<std::uint32_t>(b.Extents[i]);
    }
    return out;
  };
  std::mt19937 random(158);
  const float special[] = {0.0f, -0.0f, 1.0f, -1.0f, 1e-38f, -3e38f, 0.1f, 7.25f};
  std::uniform_real_distribution<float> value(-50.0f, 50.0f);
  std::uniform_int_distribution<int> pick(0, 15);
  // Half the values drawn from the special ones, so zeros of both signs
  // meet in the sums.
  const auto draw = [&] {
    const int at = pick(random);
    return at < 8 ? special[at] : value(random);
  };
  int checked = 0;
  for (int round = 0; round < 2000; ++round) {
    Matrix4 m;
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) m[c][r] = draw();
    const Bounds b{{draw(), draw(), draw()}, {std::abs(draw()), std::abs(draw()), 0.0f}};
    ASSERT_EQ(bits(b.Transformed(m)), bits(corners(b, m))) << "round " << round;
    ++checked;
  }
  // A plain object's matrix, as the draw list meets them.
  const Matrix4 placed = glm::translate(Matrix4(1.0f), Vector3(3.0f, -0.0f, -2.5f)) *
                         glm::mat4_cast(glm::angleAxis(0.7f, glm::normalize(Vector3(0, 1, 0.2f)))) *
                         glm::scale(Matrix4(1.0f), Vector3(1.5f));
  const Bounds unit{{0.0f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.5f}};
  EXPECT_EQ(bits(unit.Transformed(placed)), bits(corners(unit, placed)));
  EXPECT_EQ(checked, 2000);
}
