// The still pieces of the game's own rooms (the shipped kits, seed 1's
// layouts) draw as few batches per material once a room is built, with
// the same triangles; braziers, gates, portals, flames and moving props
// keep their own draws; a rebuild hands every piece back and reuses the
// batches.
#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/particles/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/Light.h"
#include "presentation/looks/FloorHeights.h"
#include "presentation/rooms/RoomBatches.h"
#include "presentation/rooms/RoomPieces.h"
#include "presentation/rooms/RoomViewParts.h"
#include "tests/presentation/rooms/RoomFixture.h"

namespace {

using rooms_testing::RoomTest;

// Triangles by the material each submesh draws with.
void AddTriangles(const platform::Renderer& renderer,
                  std::map<const platform::Material*, int>& into) {
  const auto& mesh = static_cast<const platform::MeshRenderer&>(renderer).SharedMesh();
  const auto& materials = renderer.Materials();
  for (int s = 0; s < mesh->SubmeshCount(); ++s)
    into[materials[std::min<std::size_t>(static_cast<std::size_t>(s), materials.size() - 1)]
             .get()] += static_cast<int>(mesh->Indices(s).size() / 3);
}

bool Under(const platform::Renderer& renderer, const platform::GameObject& holder) {
  for (const platform::Transform* t = &renderer.Transform(); t != nullptr; t = t->Parent())
    if (t == &holder.Transform()) return true;
  return false;
}

// Every renderer of the room view, in pieces, doors and batches alike.
std::vector<platform::Renderer*> Renderers(presentation::RoomView& view) {
  std::vector<platform::Renderer*> all;
  presentation::CollectRenderers(view.GameObject(), all);
  return all;
}

// A camera high over the room's middle that sees all of it.
platform::Camera& OverheadCamera() {
  auto& eye = platform::GameObject::Create("Main Camera");
  auto& camera = eye.AddComponent<platform::Camera>();
  camera.SetClipPlanes(0.3f, 500.0f);
  camera.SetFieldOfView(90.0f);
  eye.Transform().SetLocalPosition({0.0f, 80.0f, 0.0f});
  eye.Transform().SetLocalRotation(platform::Euler(90.0f, 0.0f, 0.0f));
  return camera;
}

TEST_F(RoomTest, StillPiecesDrawAsFewBatchesPerMaterialAndMovingOnesStayApart) {
  platform::Camera& camera = OverheadCamera();
  std::vector<platform::DrawItem> items;
  int rooms = 0, worstLights = 0;
  for (int floor = 1; floor <= 4; ++floor)
    for (int room = 1; room <= 6; ++room) {
      SCOPED_TRACE("floor " + std::to_string(floor) + " room " + std::to_string(room));
      View->Build(rooms_testing::Layout(floor, room), nullptr, nullptr);
      const presentation::RoomBatches& batches = *View->Batches();
      ASSERT_FALSE(batches.Batches().empty());
      // The same triangles, material by material.
      std::map<const platform::Material*, int> merged, batched, batchCount;
      std::set<const platform::Renderer*> mergedSet;
      for (const auto& ref : batches.MergedRenderers()) {
        platform::Renderer* r = ref.Get();
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(r->Merged());
        EXPECT_TRUE(r->Live());
        AddTriangles(*r, merged);
        mergedSet.insert(r);
      }
      for (const platform::MeshRenderer* batch : batches.Batches()) {
        EXPECT_TRUE(batch->Live());
        AddTriangles(*batch, batched);
        ++batchCount[batch->SharedMaterial().get()];
      }
      EXPECT_EQ(merged, batched);
      // Fewer draws, though only pieces the same lights reach share one.
      EXPECT_LT(batches.Batches().size() * 3, mergedSet.size() * 2);

      // What must stay apart keeps its own renderers, live and unmerged.
      const auto apart = [&](const platform::Renderer& r) {
        EXPECT_FALSE(r.Merged()) << r.GameObject().Name();
        EXPECT_FALSE(mergedSet.contains(&r)) << r.GameObject().Name();
      };
      int braziers = 0, flames = 0, moving = 0;
      for (int slot = -1; slot < static_cast<int>(View->Layout()->Doors.size()); ++slot)
        for (int side = 0; side < 2; ++side)
          if (platform::GameObject* brazier = View->DoorBrazier(slot, side)) {
            ++braziers;
            for (platform::Renderer* r : Renderers(*View))
              if (Under(*r, *brazier)) apart(*r);
          }
      for (platform::Renderer* r : Renderers(*View)) {
        if (dynamic_cast<platform::ParticleSystem*>(r) != nullptr) {
          ++flames;
          apart(*r);
        }
        for (const platform::Transform* t = &r->Transform(); t != nullptr; t = t->Parent())
          if (t->GameObject().GetComponent<presentation::EnvironmentMotion>() != nullptr ||
              t->GameObject().GetComponent<presentation::EnvironmentAccent>() != nullptr) {
            ++moving;
            apart(*r);
            break;
          }
        const std::string& name = r->GameObject().Name();
        if (name == presentation::RoomView::GateName) apart(*r);
      }
      for (int i = 0; i < View->AnchorCount(); ++i)
        if (platform::Transform* gate = View->Gate(i))
          for (platform::Renderer* r : Renderers(*View))
            if (Under(*r, gate->GameObject())) apart(*r);
      for (platform::GameObject* pillar : View->GravePillarPieces())
        for (platform::Renderer* r : Renderers(*View))
          if (Under(*r, *pillar)) apart(*r);
      EXPECT_GT(braziers, 0);
      EXPECT_GT(flames, 0);

      // The draw list holds the batches in place of the merged pieces.
      platform::BuildDrawList(camera, items);
      int drawnBatches = 0;
      for (const platform::DrawItem& item : items) {
        EXPECT_FALSE(mergedSet.contains(item.Source)) << item.Path;
        if (std::find(batches.Batches().begin(), batches.Batches().end(), item.Source) !=
            batches.Batches().end()) {
          ++drawnBatches;
        }
      }
      EXPECT_GT(drawnBatches, 0);
      // A batch carries no light that one of its pieces did not carry on its
      // own: the software renderer pays for every one at every pixel.
      const auto lights = platform::Lights::LivePointLights();
      const auto boundsOf = [](const platform::Renderer& r) {
        return static_cast<const platform::MeshRenderer&>(r).SharedMesh()->Bounds().Transformed(
            r.FrameMatrix());
      };
      const auto reaching = [&](const platform::Renderer& r) {
        const platform::Bounds b = boundsOf(r);
        std::vector<std::size_t> reach;
        for (std::size_t i = 0; i < lights.size(); ++i)
          if (glm::length(lights[i].Position - glm::clamp(lights[i].Position, b.Min(), b.Max())) <=
              lights[i].Range)
            reach.push_back(i);
        return reach;
      };
      const platform::Vector3 eye = camera.Transform().Position();
      for (const platform::MeshRenderer* batch : batches.Batches()) {
        const auto reach = reaching(*batch);
        worstLights = std::max(worstLights, static_cast<int>(reach.size()));
        EXPECT_LE(reach.size(), std::size_t{platform::Light::MaxPointLights});
        float last = 0.0f;
        for (const auto& part : batch->MergedParts()) {
          const auto& r = static_cast<const platform::Renderer&>(*part.Get());
          const auto own = reaching(r);
          EXPECT_TRUE(std::includes(own.begin(), own.end(), reach.begin(), reach.end()))
              << r.GameObject().Name();
          // Front to back from the camera, as the pieces' own draws were.
          const float distance = glm::length(boundsOf(r).Center - eye);
          EXPECT_GE(distance, last - 1e-3f) << r.GameObject().Name();
          last = distance;
        }
      }
      std::printf(
          "[ batches ] floor %d room %d: %zu renderers in %zu batches of %zu materials, "
          "%d braziers, %d flames and %d moving renderers apart, %zu draws\n",
          floor, room, mergedSet.size(), batches.Batches().size(), batchCount.size(), braziers,
          flames, moving, items.size());
      ++rooms;
    }
  EXPECT_EQ(rooms, 24);
  std::printf("[ batches ] most point lights reaching a batch: %d\n", worstLights);
}

TEST_F(RoomTest, ARebuildGivesThePiecesBackAndReusesItsBatches) {
  View->Build(rooms_testing::Layout(1, 2), nullptr, nullptr);
  const presentation::RoomBatches& batches = *View->Batches();
  std::vector<platform::Ref<platform::Renderer>> first = batches.MergedRenderers();
  const std::vector<platform::MeshRenderer*> firstBatches = batches.Batches();
  ASSERT_FALSE(first.empty());
  // Another theme's room: every piece of the first that is not in use now
  // draws on its own again, and is unmerged.
  View->Build(rooms_testing::Layout(3, 4), nullptr, nullptr);
  std::set<const platform::Renderer*> now;
  for (const auto& ref : batches.MergedRenderers()) now.insert(ref.Get());
  for (const auto& ref : first)
    if (platform::Renderer* r = ref.Get(); r != nullptr && !now.contains(r)) {
      EXPECT_FALSE(r->Merged());
    }
  // The first room again: the same batches, as many, from the same objects.
  View->Build(rooms_testing::Layout(1, 2), nullptr, nullptr);
  EXPECT_EQ(batches.Batches(), firstBatches);
  EXPECT_EQ(batches.MergedRenderers().size(), first.size());
}

// A fight's lights crowd a batch past what a draw takes: the draw list
// draws its pieces on their own, each with its own nearest lights, while
// the shadow casters keep the batch; once the lights go the batch is back.
TEST_F(RoomTest, ABatchMoreLightsReachDrawsItsPiecesInstead) {
  View->Build(rooms_testing::Layout(1, 1), nullptr, nullptr);
  const presentation::RoomBatches& batches = *View->Batches();
  platform::Camera& camera = OverheadCamera();
  std::vector<platform::DrawItem> items, casters;
  const auto drawn = [&](const std::vector<platform::DrawItem>& list,
                         const platform::Component* r) {
    return std::any_of(list.begin(), list.end(),
                       [&](const platform::DrawItem& item) { return item.Source == r; });
  };
  // The batch with the most parts, lit by nine lights over its middle.
  const platform::MeshRenderer* crowded = nullptr;
  for (const platform::MeshRenderer* batch : batches.Batches())
    if (crowded == nullptr || batch->MergedParts().size() > crowded->MergedParts().size())
      crowded = batch;
  ASSERT_NE(crowded, nullptr);
  ASSERT_GT(crowded->MergedParts().size(), 1u);
  const platform::Vector3 middle =
      crowded->SharedMesh()->Bounds().Transformed(crowded->Transform().LocalToWorld()).Center;
  std::vector<platform::GameObject*> lights;
  for (int i = 0; i < platform::Light::MaxPointLights + 1; ++i) {
    auto& object = platform::GameObject::Create("Spell Light");
    object.Transform().SetLocalPosition(middle + platform::Vector3(0.0f, 1.0f, 0.0f));
    object.AddComponent<platform::Light>(platform::LightType::Point).SetRange(0.5f);
    lights.push_back(&object);
  }
  platform::BuildDrawList(camera, items);
  platform::BuildShadowCasters(camera, casters);
  EXPECT_FALSE(drawn(items, crowded));
  int parts = 0;
  for (const auto& part : crowded->MergedParts()) parts += drawn(items, part.Get()) ? 1 : 0;
  EXPECT_GT(parts, 0);
  EXPECT_TRUE(drawn(casters, crowded));
  for (const auto& part : crowded->MergedParts()) EXPECT_FALSE(drawn(casters, part.Get()));
  // Every other batch still stands for its pieces.
  for (const platform::MeshRenderer* batch : batches.Batches()) {
    if (batch == crowded || !drawn(items, batch)) continue;
    for (const auto& part : batch->MergedParts()) EXPECT_FALSE(drawn(items, part.Get()));
  }
  for (platform::GameObject* light : lights) platform::Destroy(*light);
  Host.Step(1.0 / 60.0);
  platform::BuildDrawList(camera, items);
  EXPECT_TRUE(drawn(items, crowded));
  for (const auto& part : crowded->MergedParts()) EXPECT_FALSE(drawn(items, part.Get()));
}

}  // namespace
