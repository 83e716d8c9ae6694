// A pooled hazard view, built before the fight and shown hazard after hazard
// of other kinds, shows each hazard exactly as a view made for it would: the
// same renderers drawn, with the same materials, blocks, places and meshes.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "game/session/GameLoop.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Renderer.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "presentation/enemies/hazards/HazardView.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/HazardLook.h"
#include "presentation/looks/TelegraphView.h"
#include "sim/Simulation.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/tuning/TuningSpells.h"
#include "tests/support/WorldBuilder.h"

namespace {

using presentation::HazardView;
using sim::HazardKind;

sim::Vec2 At(float x, float y) { return sim::Vec2(sim::FromSingle(x), sim::FromSingle(y)); }

// Every renderer drawn under a view, by its path below the view.
std::map<std::string, const platform::MeshRenderer*> Drawn(const platform::Transform& root) {
  // Keys are paths below the root, whose own name is left out, so views named differently can be
  // compared. Two drawn siblings with one name would share a key, and the later would replace the
  // earlier.
  std::map<std::string, const platform::MeshRenderer*> out;
  const auto walk = [&out](const auto& self, const platform::Transform& t,
                           const std::string& path) -> void {
    // An inactive object ends the walk for its whole subtree. Checking only its own flag is
    // enough, because the walk reaches a child only through active parents.
    if (!t.GameObject().ActiveSelf()) return;
    for (const auto& component : t.GameObject().Components())
      if (const auto* r = dynamic_cast<const platform::MeshRenderer*>(component.get());
          r != nullptr && r->Enabled())
        out[path] = r;
    for (int i = 0; i < t.ChildCount(); ++i) {
      const platform::Transform& child = t.Child(i);
      self(self, child, path + "/" + child.GameObject().Name());
    }
  };
  walk(walk, root, "");
  return out;
}

void ExpectSameRenderer(const platform::MeshRenderer& got, const platform::MeshRenderer& want) {
  // Materials are compared by pointer: both views must use the same shared object, and an equal
  // copy fails.
  EXPECT_EQ(got.SharedMaterial(), want.SharedMaterial());
  EXPECT_EQ(got.Transform().Position(), want.Transform().Position());
  EXPECT_EQ(got.Transform().LocalScale(), want.Transform().LocalScale());
  EXPECT_EQ(got.Transform().Rotation(), want.Transform().Rotation());
  // The values the fresh view set, and no others, in the same order.
  EXPECT_EQ(got.GetPropertyBlock().Values(), want.GetPropertyBlock().Values());
  const platform::Mesh* a = got.SharedMesh().get();
  const platform::Mesh* b = want.SharedMesh().get();
  // A failed assertion leaves only this helper; the calling loop goes on with the next renderer.
  ASSERT_EQ(a == nullptr, b == nullptr);
  if (a == nullptr) return;
  // Meshes are compared by content, since a pooled view may keep its own copy where a fresh one
  // shows a shared mesh.
  EXPECT_TRUE(std::ranges::equal(a->Positions(), b->Positions()));
  EXPECT_TRUE(std::ranges::equal(a->Normals(), b->Normals()));
  EXPECT_TRUE(std::ranges::equal(a->Colors(), b->Colors()));
  EXPECT_TRUE(std::ranges::equal(a->Uv0(), b->Uv0()));
  ASSERT_EQ(a->SubmeshCount(), b->SubmeshCount());
  for (int s = 0; s < a->SubmeshCount(); ++s)
    EXPECT_TRUE(std::ranges::equal(a->Indices(s), b->Indices(s)));
  // Bounds are checked apart from the positions, as a mesh refilled in place could still carry
  // those of its earlier shape.
  EXPECT_EQ(a->Bounds(), b->Bounds());
}

class HazardPoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    presentation::RegisterTelegraphTemplate();
    auto catalogue = presentation::EffectCatalogue();
    library = std::make_shared<presentation::EffectLibrary>(*catalogue);
    library->Telegraph = presentation::TelegraphTemplateName;
    simulation = sim_testing::WorldBuilder().Player(sim_testing::At(0, 0)).Build();
    loop = std::make_unique<game::GameLoop>(simulation.get());
    host.Step(0.01);
  }
  // The hazard is live at once and ends 900 ticks later, far from its end while shown. The
  // reference stays good through later calls: the world's list holds shared pointers, so when it
  // grows the pointers move and the hazards do not.
  const sim::HazardState& Add(HazardKind kind, sim::Vec2 at, sim::Vec2 end, float radius) {
    auto h = std::make_shared<sim::HazardState>();
    h->Id = nextId++;
    h->Kind = kind;
    h->Position = at;
    h->SegmentEnd = end;
    h->Radius = sim::FromSingle(radius);
    h->LiveTick = simulation->World().Tick;
    h->EndTick = simulation->World().Tick + 900;
    h->OwnerEnemyId = 7;
    simulation->World().Hazards.push_back(h);
    return *h;
  }
  // The warned tick is set 10 before now and the live tick is now, so the warning has run its full
  // span and the view shows the live look.
  void Show(HazardView& view, const sim::HazardState& h) {
    view.Show(*library, *loop, h.Id, h.Kind, h.Position, sim::ToSingle(h.Radius),
              simulation->World().Tick - 10, h.LiveTick, 0.0f, h.EndTick, h.SegmentEnd);
  }

  // Members are destroyed in reverse order, so the platform outlives everything below it, and the
  // loop goes before the simulation it points to. Keep this order when adding members.
  platform::Platform host;
  std::shared_ptr<presentation::EffectLibrary> library;
  std::unique_ptr<sim::Simulation> simulation;
  std::unique_ptr<game::GameLoop> loop;
  int nextId = 100;
};

TEST_F(HazardPoolTest, APooledViewShowsEachKindAsAFreshViewWould) {
  struct Case {
    const char* name;
    HazardKind kind;
    float radius;
    float length;
  };
  // Round kinds have length 0, so their segment end equals their position; the two trails have a
  // real length. No two radii are the same, so a size left over from an earlier hazard shows up.
  const Case cases[] = {
      {"lava", HazardKind::Lava, 1.0f, 0.0f},
      {"fire patch", HazardKind::EliteFirePatch, 1.2f, 0.0f},
      {"fire trail", HazardKind::EliteFireTrail, 0.8f, 3.0f},
      {"frost patch", HazardKind::EliteFrostPatch, 1.1f, 0.0f},
      {"frost trail", HazardKind::EliteFrostTrail, 0.7f, 2.5f},
      {"storm", HazardKind::StormPatch, 1.3f, 0.0f},
      {"storm circle", HazardKind::EliteStormCircle, 1.5f, 0.0f},
  };
  // Each earlier hazard of the pooled view is another kind, another size.
  HazardView& pooled = platform::GameObject::Create("Pooled").AddComponent<HazardView>();
  pooled.Prepare(*library);
  pooled.GameObject().SetActive(false);
  float x = 0.0f;
  for (const Case& before : cases) {
    for (const Case& c : cases) {
      // Cases are told apart by address, which works because both loops take references into the
      // same array.
      if (&before == &c) continue;
      SCOPED_TRACE(std::string(before.name) + " then " + c.name);
      // Each pair gets a new place, and the earlier hazard lies half a metre across and 3 m up
      // from the later one. A transform or a position-based seed that was not set again would then
      // differ.
      x += 20.0f;
      const sim::HazardState& earlier =
          Add(before.kind, At(x + 0.5f, 3.0f), At(x + 0.5f + before.length, 3.0f), before.radius);
      Show(pooled, earlier);
      pooled.End();
      const sim::HazardState& h = Add(c.kind, At(x, 0.0f), At(x + c.length, 0.0f), c.radius);
      HazardView& fresh = platform::GameObject::Create("Fresh").AddComponent<HazardView>();
      // The fresh view is shown without Prepare, so Show has to build whatever it needs by itself.
      // Both views get the same hazard, and so the same id, ticks and position.
      Show(fresh, h);
      Show(pooled, h);
      const auto want = Drawn(fresh.Transform());
      const auto got = Drawn(pooled.Transform());
      // Two views that draw nothing would compare as equal, so an empty result must fail.
      EXPECT_FALSE(want.empty());
      // Equal sizes, together with each wanted path being found below, mean that the pooled view
      // draws no extra part either.
      ASSERT_EQ(got.size(), want.size());
      for (const auto& [path, renderer] : want) {
        SCOPED_TRACE(path);
        const auto found = got.find(path);
        ASSERT_NE(found, got.end());
        ExpectSameRenderer(*found->second, *renderer);
      }
      pooled.End();
      fresh.End();
      platform::Destroy(fresh.GameObject());
    }
  }
}

// A view built ahead, as the bindings pool one at room start, has the room
// every kind's first show sets in its parts' blocks: the first hazard of a
// fight grows none of them.
TEST_F(HazardPoolTest, APooledViewsFirstShowOfEachKindGrowsNoBlock) {
  float x = 0.0f;
  // The walk ends at OrbitalDrop by name; a kind added after it is not covered until this bound
  // moves.
  for (int k = 0; k <= static_cast<int>(HazardKind::OrbitalDrop); ++k) {
    const auto kind = static_cast<HazardKind>(k);
    if (presentation::HazardLook::DrawnByBoss(kind)) continue;
    SCOPED_TRACE(k);
    // Each kind gets its own view. In a shared one, a block grown by an earlier kind would hide
    // the growth of a later one.
    HazardView& view = platform::GameObject::Create("Pooled").AddComponent<HazardView>();
    view.Prepare(*library);
    view.GameObject().SetActive(false);
    // Room is recorded for each renderer after Prepare and before the first Show. The path is kept
    // only to name the part in a failure.
    std::map<const platform::Renderer*, std::pair<std::string, std::size_t>> rooms;
    const auto walk = [&rooms](const auto& self, const platform::Transform& t,
                               const std::string& path) -> void {
      // Unlike the walk in Drawn, this one takes inactive objects and disabled renderers too,
      // because the view is switched off here and Show may turn on parts that are hidden now.
      for (const auto& component : t.GameObject().Components())
        if (const auto* r = dynamic_cast<const platform::Renderer*>(component.get()))
          rooms.emplace(r, std::pair(path, r->GetPropertyBlock().Room()));
      for (int i = 0; i < t.ChildCount(); ++i)
        self(self, t.Child(i), path + "/" + t.Child(i).GameObject().Name());
    };
    walk(walk, view.Transform(), "");

    x += 20.0f;
    // Trails need a real length to be shown as trails; the other kinds get a segment of no length.
    const float length = kind == HazardKind::IceTrail || HazardView::EliteTrail(kind) ? 3.0f : 0.0f;
    Show(view, Add(kind, At(x, 0.0f), At(x + length, 0.0f), 1.3f));
    // Three frames are run so that values set while the view updates count as well as those set by
    // Show.
    for (int frame = 0; frame < 3; ++frame) host.Step(1.0 / 30.0);
    // Only renderers that existed after Prepare are compared, and their pointers are used here, so
    // Show must keep those parts alive.
    for (const auto& [renderer, room] : rooms) {
      SCOPED_TRACE(room.first);
      EXPECT_EQ(renderer->GetPropertyBlock().Room(), room.second);
    }
    view.End();
    platform::Destroy(view.GameObject());
  }
}

// The crack mesh a pooled view keeps takes a lava pool's bevelled patch and
// embers' round crust in the storage it was built with, either way round.
TEST_F(HazardPoolTest, TheKeptCrackMeshTakesEitherShapeInItsOwnStorage) {
  const float grate = sim::ToSingle(sim::Tuning::GrateHalf);
  HazardView& view = platform::GameObject::Create("Pooled").AddComponent<HazardView>();
  view.Prepare(*library);
  view.GameObject().SetActive(false);
  // A lava pool the grate's size copies nothing: it shows the mesh as built.
  Show(view, Add(HazardKind::Lava, At(0.0f, 0.0f), At(0.0f, 0.0f), grate));
  // These raw pointers are the baseline: the mesh object and the addresses of its vertex and index
  // storage, taken before any other shape is written.
  const platform::Mesh* crack = view.LavaCrustPart()->SharedMesh().get();
  const platform::Vector3* positions = crack->Positions().data();
  const std::uint32_t* indices = crack->Indices(0).data();
  view.End();
  float x = 0.0f;
  // The order goes to the round crust, back to the 17-point patch and to the round crust again.
  // The storage must have room for the larger shape from the start and keep it after the smaller
  // one.
  for (const HazardKind kind : {HazardKind::Embers, HazardKind::Lava, HazardKind::Embers}) {
    x += 20.0f;
    // Radius 1.6 is not the grate's size, so the lava step writes its own shape into the kept
    // mesh.
    Show(view, Add(kind, At(x, 0.0f), At(x, 0.0f), 1.6f));
    const platform::Mesh& shown = *view.LavaCrustPart()->SharedMesh();
    EXPECT_EQ(&shown, crack);
    // An unchanged address shows that the data was written in place; storage that had to grow
    // would have been allocated anew.
    EXPECT_EQ(shown.Positions().data(), positions);
    EXPECT_EQ(shown.Indices(0).data(), indices);
    EXPECT_EQ(shown.VertexCount(),
              kind == HazardKind::Embers ? static_cast<int>(HazardView::DiscVertices) : 17);
    view.End();
  }
}

}  // namespace
