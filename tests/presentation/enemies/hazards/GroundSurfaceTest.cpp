// Elemental ground surfaces, their traced outlines and the hostile union:
// layer opacities and chill, union reporting, adopted renderers, the clip
// at alpha 0.5, cancelling edges, reused lines, merged loops and the move
// tolerance, buffers handed on from a surface that is gone, and kept
// buffers, parked roots, spares and unions made with room drawing as fresh
// ones would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

#include "game/session/GameLoop.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "presentation/enemies/hazards/ElementalGroundSurface.h"
#include "presentation/enemies/hazards/HazardView.h"
#include "presentation/enemies/hazards/HostileGroundUnion.h"
#include "presentation/kit/NovaClear.h"
#include "presentation/looks/DangerLook.h"
#include "presentation/looks/EffectLibrary.h"
#include "sim/Simulation.h"
#include "sim/core/SimWorld.h"

namespace {

using platform::Vector3;
using presentation::ElementalGroundSurface;
using presentation::HazardView;
using presentation::HostileGroundUnion;
using sim::Element;

// Shared fixture: the members are built in declaration order, so the headless platform exists
// before the owner object is created on it, and it is destroyed after them. Surfaces that are
// compared with each other hang under the same owner, which is what lets ExpectSame require equal
// parents and equal local positions.
struct Ground : ::testing::Test {
  platform::Platform host;
  std::shared_ptr<const presentation::EffectLibrary> library = presentation::EffectCatalogue();
  platform::GameObject& parent = platform::GameObject::Create("Owner");

  // Reads the opacity from the renderer's own property block, not from its material. The lookup is
  // dereferenced unchecked and std::get throws on another value type, so the surface must have
  // been drawn before this is called.
  static float Alpha(const platform::Renderer* r) {
    return std::get<platform::Vector4>(*r->GetPropertyBlock().Get("_Color")).a;
  }
  static platform::Vector4 Colour(const platform::Renderer* r) {
    return std::get<platform::Vector4>(*r->GetPropertyBlock().Get("_Color"));
  }
  // Counts the lines being shown, not the lines held. A union keeps disabled renderers in its list
  // for later, so the size of Outlines() says nothing about how many loops are drawn.
  static int Enabled(const std::vector<platform::LineRenderer*>& lines) {
    int n = 0;
    for (const auto* l : lines) n += l->Enabled() ? 1 : 0;
    return n;
  }
  // Gives the visible lines in an order that depends on their geometry alone, so two surfaces can
  // be compared index by index even when one of them reuses old renderers in another order.
  static std::vector<const platform::LineRenderer*> Lines(const ElementalGroundSurface& s) {
    std::vector<const platform::LineRenderer*> out;
    for (const auto* line : s.Outlines())
      if (line->Enabled()) out.push_back(line);
    // By first point: the order lines are kept in is no part of the look.
    std::sort(out.begin(), out.end(), [](const auto* a, const auto* b) {
      // A line with no points sorts as if it began at the origin, which keeps the comparator from
      // indexing an empty vector. The points are copied into named values because std::tie needs
      // lvalues.
      const Vector3 p = a->Positions().empty() ? Vector3(0.0f) : a->Positions()[0];
      const Vector3 q = b->Positions().empty() ? Vector3(0.0f) : b->Positions()[0];
      return std::tie(p.x, p.y, p.z) < std::tie(q.x, q.y, q.z);
    });
    return out;
  }
  // Object by object, line by line and point by point.
  static void ExpectSame(const ElementalGroundSurface& kept, const ElementalGroundSurface& fresh) {
    // An ASSERT in this helper returns from the helper alone; the calling test goes on. The size
    // checks further down therefore guard only the indexing loops that follow them here.
    ASSERT_NE(kept.Root(), nullptr);
    EXPECT_EQ(kept.Root()->Name(), fresh.Root()->Name());
    EXPECT_EQ(kept.Root()->Parent(), fresh.Root()->Parent());
    // Checked on the kept surface alone: a root that was parked must be active again all the way
    // up its parents, or its lines and layers would compare equal and still not be seen.
    EXPECT_TRUE(kept.Root()->GameObject().ActiveInHierarchy());
    EXPECT_EQ(kept.Root()->LocalPosition(), fresh.Root()->LocalPosition());
    const auto a = Lines(kept);
    const auto b = Lines(fresh);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(a[i]->Positions(), b[i]->Positions());
      EXPECT_EQ(a[i]->Name(), b[i]->Name());
      EXPECT_EQ(a[i]->Materials(), b[i]->Materials());
      EXPECT_EQ(a[i]->WidthMultiplier(), b[i]->WidthMultiplier());
      // The gradient is sampled at its middle only, so two gradients that differ just near their
      // ends would pass.
      EXPECT_EQ(a[i]->ColorGradient().Evaluate(0.5f), b[i]->ColorGradient().Evaluate(0.5f));
      EXPECT_EQ(a[i]->Transform().LocalPosition(), b[i]->Transform().LocalPosition());
      EXPECT_EQ(a[i]->Transform().LocalRotation(), b[i]->Transform().LocalRotation());
    }
    const auto la = kept.LayerRefs();
    const auto lb = fresh.LayerRefs();
    ASSERT_EQ(la.size(), lb.size());
    for (std::size_t k = 0; k < la.size(); ++k) {
      EXPECT_EQ(la[k]->Name(), lb[k]->Name());
      EXPECT_EQ(la[k]->Enabled(), lb[k]->Enabled());
      EXPECT_EQ(la[k]->Materials(), lb[k]->Materials());
      // Meshes are matched by handle rather than by content. Callers must build both surfaces from
      // the same mesh object; two equal meshes made separately would fail here.
      EXPECT_EQ(la[k]->SharedMesh(), lb[k]->SharedMesh());
      EXPECT_EQ(la[k]->Transform().LocalPosition(), lb[k]->Transform().LocalPosition());
      EXPECT_EQ(la[k]->GetPropertyBlock().Values(), lb[k]->GetPropertyBlock().Values());
    }
    // Points are one flat list and the loop ends say where it is cut, so both must match: equal
    // points with different ends would be different loops.
    EXPECT_EQ(kept.UnionPoints, fresh.UnionPoints);
    EXPECT_EQ(kept.UnionLoopEnds, fresh.UnionLoopEnds);
    EXPECT_EQ(kept.UnionShown, fresh.UnionShown);
  }
};

// Pins the opacity of each layer, the render queues of friendly and hostile ground, and the rule
// that Chill changes the colours of frost but not of fire.
TEST_F(Ground, FireLayersAndChillOnlyTouchingFrost) {
  ElementalGroundSurface fire(&parent.Transform(), Element::Fire, *library,
                              HazardView::CapsuleFloor("f", 1.0f, 0.0f, 2.0f));
  ASSERT_EQ(fire.Layers().size(), 3u);
  // The last two arguments are opacities that multiply: 0.5 * 1.0 = 0.5. The third layer shows
  // that product as it is, the first takes 0.45 of it (0.225), and the second 1.15 times the first
  // (0.25875).
  fire.Draw(1.0f, 0.5f, 1.0f);
  const auto layers = fire.Layers();
  EXPECT_FLOAT_EQ(Alpha(layers[0]), 0.5f * 0.45f);
  EXPECT_FLOAT_EQ(Alpha(layers[1]), 1.15f * 0.5f * 0.45f);
  EXPECT_FLOAT_EQ(Alpha(layers[2]), 0.5f);
  // Friendly ground draws 10 queues below the hostile tier.
  EXPECT_EQ(layers[0]->SharedMaterial()->Queue(), 2976);
  // The renderer pointers fetched before this call are still used after it: turning hostile swaps
  // what the layers draw with, not the layers. Spacing inside the tier is kept, with the third
  // layer two queues above the first.
  fire.SetHostile(true);
  EXPECT_EQ(layers[0]->SharedMaterial()->Queue(), 2986);
  EXPECT_EQ(layers[2]->SharedMaterial()->Queue(), 2988);
  const auto warm = Colour(layers[1]);
  // The same Draw arguments are repeated with full chill, so any change in the colour could come
  // only from Chill.
  fire.Chill = 1.0f;
  fire.Draw(1.0f, 0.5f, 1.0f);
  EXPECT_EQ(Colour(layers[1]), warm);

  ElementalGroundSurface frost(&parent.Transform(), Element::Frost, *library,
                               HazardView::CapsuleFloor("i", 1.0f, 0.0f, 2.0f));
  ASSERT_EQ(frost.Layers().size(), 2u);
  frost.Draw(0.0f, 1.0f, 1.0f);
  const auto plain = Colour(frost.Layers()[0]);
  // A frost layer draws its material's own colour: icy, blue above red.
  EXPECT_GT(plain.b, plain.r);
  frost.Chill = 1.0f;
  frost.Draw(0.0f, 1.0f, 1.0f);
  const auto cold = Colour(frost.Layers()[0]);
  // Full chill multiplies frost's alpha by 1.6 and its blue by 1.45 * 1.35 = 1.9575. The
  // expectations are relative to the unchilled colour, so they hold whatever the material's base
  // colour is.
  EXPECT_NEAR(cold.a, plain.a * 1.6f, 1e-5f);
  EXPECT_NEAR(cold.b, plain.b * 1.45f * 1.35f, 1e-5f);
  // Frost moves by the same 10 queues as fire when it turns hostile, 2973 to 2983, and its first
  // layer stays three queues below fire's first layer in either tier.
  EXPECT_EQ(frost.Layers()[0]->SharedMaterial()->Queue(), 2973);
  frost.SetHostile(true);
  EXPECT_EQ(frost.Layers()[0]->SharedMaterial()->Queue(), 2983);
  // Opacities outside 0..1 are clamped before the product.
  fire.Draw(0.0f, 3.0f, 2.0f);
  EXPECT_FLOAT_EQ(Alpha(layers[2]), 1.0f);
}

// Follows one hostile surface through its union: joining, being drawn by the union, fading out,
// losing its shape and leaving.
TEST_F(Ground, FaintSurfacesDisableAndLeaveTheirUnion) {
  auto& holder = platform::GameObject::Create("Union");
  auto& group = holder.AddComponent<HostileGroundUnion>();
  ElementalGroundSurface ground(&parent.Transform(), Element::Storm, *library,
                                HazardView::CapsuleFloor("s", 1.0f, 0.0f, 2.0f));
  // The surface is made hostile before it is offered to the group, which draws hostile ground; a
  // friendly surface given to such a group goes on drawing its own outline.
  ground.SetHostile(true);
  ground.SetUnion(&group);
  EXPECT_EQ(group.Members(), 1);
  ground.Draw(0.0f, 1.0f, 1.0f);
  EXPECT_TRUE(ground.UnionShown);
  EXPECT_TRUE(ground.Outlines().empty());  // the union draws its outline
  EXPECT_GT(ground.UnionPoints.size(), 2u);
  // Draw only records on the surface that it is shown and what its loops are. The group's lines
  // change at Flush, so each check of group.Outlines() needs a Flush after the last Draw.
  group.Flush();
  EXPECT_EQ(Enabled(group.Outlines()), 1);
  // 0.5 * 0.002 = 0.001 counts as invisible although neither factor is zero. The layer is disabled
  // and UnionShown drops, so the next Flush removes the loop without the surface having been
  // disposed.
  ground.Draw(0.0f, 0.5f, 0.002f);  // product 0.001
  EXPECT_FALSE(ground.Layers()[0]->Enabled());
  EXPECT_FALSE(ground.UnionShown);
  group.Flush();
  EXPECT_EQ(Enabled(group.Outlines()), 0);

  // A mesh of no vertices draws nothing even at full opacity.
  ground.SetMesh(std::make_shared<platform::Mesh>("empty"));
  ground.Draw(0.0f, 1.0f, 1.0f);
  EXPECT_FALSE(ground.Layers()[0]->Enabled());
  // Dispose takes the surface out of its group at once, with no Flush. The destructor still runs
  // at the end of the scope, so it has to cope with a surface that is already disposed.
  ground.Dispose();
  EXPECT_EQ(group.Members(), 0);
}

// Ownership rule for adopted layers: the surface may use and disable the renderers, but their
// objects belong to the owner and must outlive it.
TEST_F(Ground, DisposingAnAdoptedSurfaceKeepsItsRenderers) {
  auto& a = platform::GameObject::Create("A", &parent.Transform());
  auto& renderer = a.AddComponent<platform::MeshRenderer>();
  // The Ref turns false once its object is destroyed, so it can be tested after the surface is
  // gone, where a raw pointer could not.
  const platform::Ref<platform::MeshRenderer> kept(&renderer);
  auto surface =
      ElementalGroundSurface::Adopt(&parent.Transform(), Element::Frost, *library,
                                    HazardView::Disc("d", 1.0f, 2.0f), {&renderer, nullptr});
  // The null in the second slot asked the surface to make that layer itself, so this handle
  // watches a renderer that the owner never supplied.
  const platform::Ref<platform::MeshRenderer> made(surface->Layers()[1]);
  surface->Draw(0.0f, 1.0f, 1.0f);
  EXPECT_TRUE(renderer.Enabled());
  surface->Dispose();
  surface.reset();
  // A frame is stepped after the surface is deleted, so that a destruction put off to the end of
  // the frame would have happened before the handles are checked.
  host.Step(1.0 / 60.0);
  ASSERT_TRUE(kept);
  // Disposing must still hide the adopted layer: the renderer lives on, and left enabled it would
  // go on drawing ground that no longer exists.
  EXPECT_FALSE(kept->Enabled());
  // An adopting surface's own made layer belongs to the owner as well.
  EXPECT_TRUE(made);
}

// Covers outline tracing from a mesh (clipping by vertex alpha) and then from raw edge lists given
// to SetOutline (cancelling, chaining and joining by id).
TEST_F(Ground, OutlinesClipAtHalfAlphaAndCancelSharedEdges) {
  // A surface may start with no mesh at all; its shape then arrives through SetMesh or SetOutline.
  ElementalGroundSurface ground(&parent.Transform(), Element::Storm, *library, nullptr);
  auto mesh = std::make_shared<platform::Mesh>("tri");
  // Legs of length 2 with alpha falling from 1 to 0 along both put the 0.5 crossings at (1, 0, 0)
  // and (0, 0, 1), so the clipped outline is a triangle with legs of 1.
  mesh->SetPositions({Vector3(0.0f), Vector3(2.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 2.0f)});
  mesh->SetColors({platform::Color(1.0f), platform::Color(1.0f, 1.0f, 1.0f, 0.0f),
                   platform::Color(1.0f, 1.0f, 1.0f, 0.0f)});
  mesh->SetIndices(0, {0, 1, 2});
  ground.SetMesh(mesh);
  auto lines = ground.Outlines();
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0]->PositionCount(), 3);
  // Line space (x, z, -y): the crossings lie half way along both edges.
  EXPECT_EQ(lines[0]->Positions()[0], Vector3(0.0f));
  // In line space the crossings are (1, 0, 0) and (0, 1, 0), so their x values add up to 1.
  // Testing the sum leaves it open which crossing comes first.
  EXPECT_NEAR(lines[0]->Positions()[1].x + lines[0]->Positions()[2].x, 1.0f, 1e-6f);

  // Two alphas at 1: a four-point polygon.
  mesh->SetColors(
      {platform::Color(1.0f), platform::Color(1.0f), platform::Color(1.0f, 1.0f, 1.0f, 0.0f)});
  // The mesh was edited in place and the surface was not given it again, so the retrace has to be
  // asked for. The corners kept are (0, 0, 0) and (2, 0, 0), joined by the crossings (1, 0, 1) and
  // (0, 0, 1).
  ground.RefreshOutline();
  lines = ground.Outlines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]->PositionCount(), 4);
  // Without colours the mesh is opaque: the whole triangle.
  mesh->SetColors({});
  ground.RefreshOutline();
  ASSERT_EQ(ground.Outlines().size(), 1u);
  EXPECT_EQ(ground.Outlines()[0]->PositionCount(), 3);

  const Vector3 a(0.0f), b(1.0f, 0.0f, 0.0f), c(0.0f, 0.0f, 1.0f);
  // Points are taken in pairs, each pair one edge. Here the edge a-b is listed twice, as an edge
  // between two triangles would be, so it is interior and nothing is left to draw.
  ground.SetOutline({a, b, a, b}, nullptr, 0);
  EXPECT_TRUE(ground.Outlines().empty());
  ground.SetOutline({a, b, b, c, c, a, a, b}, nullptr, 0);
  ASSERT_EQ(ground.Outlines().size(), 1u);
  EXPECT_EQ(ground.Outlines()[0]->PositionCount(), 3);  // the open chain b-c-a

  // Ids join ends whatever their coordinates.
  const std::vector<int> ids = {0, 1, 1, 2, 2, 0};
  // The third point lies 0.3 away from b but carries the same id 1, so the edges still meet there
  // and form one line. Matched by coordinates, the chain would break at that corner.
  ground.SetOutline({a, b, b + Vector3(0.3f, 0.0f, 0.0f), c, c, a}, &ids, 3);
  ASSERT_EQ(ground.Outlines().size(), 1u);
  platform::LineRenderer* first = ground.Outlines()[0];
  // The same outline is set again to show that the existing renderer is refilled: the pointer must
  // be equal, not merely the points.
  ground.SetOutline({a, b, b + Vector3(0.3f, 0.0f, 0.0f), c, c, a}, &ids, 3);
  ASSERT_EQ(ground.Outlines().size(), 1u);
  EXPECT_EQ(ground.Outlines()[0], first);
}

// A surface made after another is gone traces in the buffers that one
// left: nothing of the old trace may show in the new outline.
TEST_F(Ground, ASurfaceOnHandedOnBuffersTracesAsAFreshOne) {
  auto tri = std::make_shared<platform::Mesh>("tri");
  tri->SetPositions({Vector3(0.0f), Vector3(2.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 2.0f)});
  tri->SetIndices(0, {0, 1, 2});
  // Holds a copy of the points, because the surface they come from is destroyed at the end of its
  // block.
  std::vector<Vector3> before;
  {
    ElementalGroundSurface first(&parent.Transform(), Element::Storm, *library, tri);
    ASSERT_EQ(first.Outlines().size(), 1u);
    before = first.Outlines()[0]->Positions();
  }
  {
    // A larger shape goes through the buffers between the two small ones, so leftovers longer than
    // the triangle's own trace would show up as extra or wrong points.
    auto wide = HazardView::CapsuleFloor("wide", 1.5f, 4.0f, 0.5f);
    ElementalGroundSurface big(&parent.Transform(), Element::Storm, *library, wide);
    ASSERT_FALSE(big.Outlines().empty());
  }
  ElementalGroundSurface again(&parent.Transform(), Element::Storm, *library, tri);
  ASSERT_EQ(again.Outlines().size(), 1u);
  EXPECT_EQ(again.Outlines()[0]->Positions(), before);
  // Joining a union retraces from the kept clip without clipping again.
  again.SetHostile(true);
  // No union has been set on this surface, so although hostile it still draws its outline itself,
  // and with the same points as before.
  ASSERT_EQ(again.Outlines().size(), 1u);
  EXPECT_EQ(again.Outlines()[0]->Positions(), before);
}

// A surface given shape after shape keeps its buffers and lines; each
// shape must trace to exactly the outline (and union loops) a surface made
// for it alone draws: growing, shrinking, cracked fire, frost trails.
TEST_F(Ground, KeptBuffersTraceEachShapeAsAFreshSurface) {
  // One shape to trace. Fire rows each use their own seed; the frost and storm rows pass 0.
  struct Shape {
    Element element;
    float radius;
    float length;
    std::uint32_t seed;
  };
  // Within each element the sizes go up and then down again, fire for example 0.8, 2.4, 1.2, 0.5.
  // Shrinking is the case in which stale points from a larger shape could survive.
  const Shape table[] = {
      {Element::Fire, 0.8f, 0.0f, 7u},  {Element::Fire, 2.4f, 3.0f, 11u},
      {Element::Fire, 1.2f, 1.0f, 3u},  {Element::Fire, 0.5f, 0.0f, 1u},
      {Element::Frost, 1.0f, 2.0f, 0u}, {Element::Frost, 2.0f, 6.0f, 0u},
      {Element::Frost, 0.6f, 0.5f, 0u}, {Element::Storm, 1.5f, 0.0f, 0u},
      {Element::Storm, 3.0f, 4.0f, 0u}, {Element::Storm, 0.7f, 0.0f, 0u},
  };
  // Unlike Lines, this does not sort, so here the kept surface must also hold its visible lines in
  // the same order as the fresh one.
  const auto points = [](const ElementalGroundSurface& s) {
    std::vector<std::vector<Vector3>> out;
    for (const auto* line : s.Outlines())
      if (line->Enabled()) out.push_back(line->Positions());
    return out;
  };
  auto& holder = platform::GameObject::Create("Union");
  auto& group = holder.AddComponent<HostileGroundUnion>();
  for (const bool hostile : {false, true}) {
    // One long-lived surface for each element, declared inside the hostile loop so that the
    // friendly and the hostile pass each start with new ones.
    std::unique_ptr<ElementalGroundSurface> kept[3];
    for (const Shape& shape : table) {
      SCOPED_TRACE(testing::Message() << "hostile " << hostile << " radius " << shape.radius
                                      << " length " << shape.length);
      const auto mesh =
          ElementalGroundSurface::Shape(shape.element, shape.radius, shape.length, shape.seed);
      auto& surface = kept[shape.element == Element::Fire    ? 0
                           : shape.element == Element::Frost ? 1
                                                             : 2];
      // Only the first row of an element makes its surface, with no mesh, and sets it up. Later
      // rows just hand it another mesh, which is the reuse being tested.
      if (!surface) {
        surface = std::make_unique<ElementalGroundSurface>(&parent.Transform(), shape.element,
                                                           *library, nullptr);
        surface->SetHostile(hostile);
        surface->SetUnion(&group);
      }
      surface->SetMesh(mesh);
      // Drops the parked roots and lines first, so the surface made next cannot be built from
      // leftovers and is a true reference.
      ElementalGroundSurface::ReleaseSpares();
      ElementalGroundSurface fresh(&parent.Transform(), shape.element, *library, mesh);
      fresh.SetHostile(hostile);
      fresh.SetUnion(&group);
      EXPECT_EQ(points(*surface), points(fresh));
      // Reads as a pair of cases: friendly, the surface must have lines of its own; hostile, it
      // must have none because the group draws for it. It also stops two empty outlines from
      // passing as a match.
      EXPECT_NE(points(fresh).empty(), !hostile);
      if (hostile) {
        // Neither surface is ever drawn in this test, so the union loops must already be filled by
        // setting the mesh and joining the group.
        EXPECT_FALSE(surface->UnionPoints.empty());
        EXPECT_EQ(surface->UnionPoints, fresh.UnionPoints);
        EXPECT_EQ(surface->UnionLoopEnds, fresh.UnionLoopEnds);
        EXPECT_EQ(surface->UnionExtent, fresh.UnionExtent);
      }
      fresh.Dispose();
    }
    for (auto& surface : kept)
      if (surface) surface->Dispose();
  }
}

// A disposed surface parks its root with its lines (and the layers it
// made); the next surface of that element takes them back. Shown shape
// after shape (growing, shrinking, splitting in two and rejoining,
// friendly and hostile, made and adopted layers), each must draw exactly
// what a surface made from nothing draws: object by object, line by line
// and point by point.
TEST_F(Ground, AParkedRootComesBackAsAFreshSurface) {
  // Builds a mesh from loose triangles: each three corners are one triangle and corners are not
  // shared, so a common corner is listed once for each triangle. The indices are counted before
  // the corners are moved away, since the loop needs their number.
  const auto triangles = [](const char* name, std::vector<Vector3> corners) {
    auto mesh = std::make_shared<platform::Mesh>(name);
    std::vector<std::uint32_t> indices;
    for (std::uint32_t i = 0; i < corners.size(); ++i) indices.push_back(i);
    mesh->SetPositions(std::move(corners));
    mesh->SetIndices(0, indices);
    return mesh;
  };
  const auto split = triangles(
      "split", {Vector3(0.0f), Vector3(1.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 1.0f),
                Vector3(3.0f, 0.0f, 0.0f), Vector3(4.0f, 0.0f, 0.0f), Vector3(3.0f, 0.0f, 1.0f)});
  // The two triangles meet along the edge from (4, 0, 0) to (0, 0, 1) and together cover a 4 by 1
  // rectangle, whereas the split mesh has two triangles that do not touch.
  const auto joined = triangles(
      "joined", {Vector3(0.0f), Vector3(4.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 1.0f),
                 Vector3(4.0f, 0.0f, 0.0f), Vector3(4.0f, 0.0f, 1.0f), Vector3(0.0f, 0.0f, 1.0f)});
  struct Step {
    Element element;
    platform::MeshPtr mesh;
  };
  const auto shape = [](Element e, float radius, float length, std::uint32_t seed) {
    return Step{e, ElementalGroundSurface::Shape(e, radius, length, seed)};
  };
  // Steps of one element stand together so that each can take back the root parked by the step
  // before. The last one returns to fire after storm, when fire's spares have already been
  // released, so it starts from nothing.
  const std::vector<Step> steps = {
      shape(Element::Fire, 0.8f, 0.0f, 7u),
      shape(Element::Fire, 2.4f, 3.0f, 11u),
      shape(Element::Fire, 0.5f, 0.0f, 1u),
      {Element::Fire, split},
      {Element::Fire, joined},
      shape(Element::Frost, 1.0f, 2.0f, 0u),
      shape(Element::Frost, 2.0f, 6.0f, 0u),
      shape(Element::Frost, 0.6f, 0.5f, 0u),
      {Element::Frost, split},
      {Element::Frost, joined},
      shape(Element::Storm, 1.5f, 0.0f, 0u),
      shape(Element::Storm, 3.0f, 4.0f, 0u),
      shape(Element::Storm, 0.7f, 0.0f, 0u),
      {Element::Storm, split},
      {Element::Storm, joined},
      shape(Element::Fire, 1.2f, 1.0f, 3u),
  };
  auto& holder = platform::GameObject::Create("Union");
  auto& group = holder.AddComponent<HostileGroundUnion>();
  for (const bool adopt : {false, true}) {
    for (const bool hostile : {false, true}) {
      // Clears the spares between passes, so that a root parked with made layers is not carried
      // into the pass with adopted ones, or the other way round.
      ElementalGroundSurface::ReleaseSpares();
      // Kept only to be compared with the next root, never dereferenced. The comparison is made
      // before the next ReleaseSpares, while the parked root still exists.
      const platform::Transform* parked = nullptr;
      std::uint64_t gone = 0;
      Element before = Element::None;
      for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message()
                     << "adopt " << adopt << " hostile " << hostile << " element "
                     << static_cast<int>(step.element) << " mesh " << step.mesh->Name());
        const auto make = [&]() {
          // The slots are all null, three for fire and one for the others, so the adopting path is
          // exercised with renderers that the surface has to fill in itself.
          auto s = adopt ? ElementalGroundSurface::Adopt(
                               &parent.Transform(), step.element, *library, step.mesh,
                               std::vector<platform::MeshRenderer*>(
                                   step.element == Element::Fire ? 3 : 1, nullptr))
                         : std::make_unique<ElementalGroundSurface>(
                               &parent.Transform(), step.element, *library, step.mesh);
          s->SetHostile(hostile);
          s->SetUnion(&group);
          s->Draw(1.5f, 1.0f, 1.0f);
          return s;
        };
        auto kept = make();
        // The last surface gone was of this element: its root is back, in a
        // surface of its own.
        if (before == step.element) {
          EXPECT_EQ(kept->Root(), parked);
          // The root comes back but the identity must not: it is higher than that of the surface
          // gone, so the reused root cannot be mistaken for its former surface.
          EXPECT_GT(kept->Identity(), gone);
        }
        // Made apart from every spare, as the first surface of a session.
        ElementalGroundSurface::ReleaseSpares();
        auto fresh = make();
        ExpectSame(*kept, *fresh);
        // The order matters. Both surfaces park a root of this element, and the one parked last is
        // the one taken next, so the fresh surface goes first and the kept one last. Swapped, the
        // root check in the next step would fail.
        fresh->Dispose();
        fresh.reset();
        parked = kept->Root();
        gone = kept->Identity();
        before = step.element;
        kept->Dispose();
        kept.reset();
      }
    }
  }
  // Spares are static and outlast the surfaces that parked them, so they are released here, while
  // the fixture's platform is still alive.
  ElementalGroundSurface::ReleaseSpares();
}

// Spares made ahead (as the room's hostile union does) leave the
// presentation stream where it was; the surfaces shown after, all alive at
// once as pooled hazard views keep theirs, take those spares and make no
// line nor made layer, yet each draws what a surface made from nothing
// draws.
TEST_F(Ground, SparesMadeAheadShowAsFreshSurfaces) {
  struct Case {
    Element element;
    bool adopt;
  };
  const Case cases[] = {{Element::Fire, true},
                        {Element::Frost, true},
                        {Element::Fire, false},
                        {Element::Frost, false},
                        {Element::Storm, false}};
  const float radii[] = {0.8f, 2.4f, 0.5f, 1.2f};
  auto& holder = platform::GameObject::Create("Union");
  auto& group = holder.AddComponent<HostileGroundUnion>();
  // These counts must include the parked spares. Otherwise showing a spare would raise the number
  // and look like a line newly made.
  const auto lineCount = [] {
    return platform::Objects::FindAll<platform::LineRenderer>(true).size();
  };
  const auto layerCount = [] {
    return platform::Objects::FindAll<platform::MeshRenderer>(true).size();
  };
  for (const Case& c : cases) {
    for (const bool hostile : {false, true}) {
      SCOPED_TRACE(testing::Message() << "element " << static_cast<int>(c.element) << " adopt "
                                      << c.adopt << " hostile " << hostile);
      std::vector<platform::MeshPtr> meshes;
      for (const float radius : radii)
        meshes.push_back(ElementalGroundSurface::Shape(c.element, radius, radius, 5u));
      const auto make = [&](const platform::MeshPtr& mesh) {
        auto s = c.adopt ? ElementalGroundSurface::Adopt(
                               &parent.Transform(), c.element, *library, mesh,
                               std::vector<platform::MeshRenderer*>(
                                   c.element == Element::Fire ? 3 : 1, nullptr))
                         : std::make_unique<ElementalGroundSurface>(&parent.Transform(), c.element,
                                                                    *library, mesh);
        s->SetHostile(hostile);
        s->SetUnion(&group);
        s->Draw(1.5f, 1.0f, 1.0f);
        return s;
      };
      // The references stay alive through the whole comparison. Disposing one here would park its
      // root, and the following surface could take it.
      std::vector<std::unique_ptr<ElementalGroundSurface>> fresh;
      for (const auto& mesh : meshes) {
        ElementalGroundSurface::ReleaseSpares();
        fresh.push_back(make(mesh));
      }
      ElementalGroundSurface::ReleaseSpares();
      const platform::Random before = platform::Random::Global();
      ElementalGroundSurface::MakeAhead(c.element, c.adopt, std::size(radii));
      // The state is copied twice: this copy is advanced for the comparison, while the const one
      // stays untouched for the restore. Equal next numbers mean that MakeAhead drew nothing from
      // the global stream.
      platform::Random expected = before;
      EXPECT_EQ(platform::Random::Global().NextUInt(), expected.NextUInt());
      // The check itself took a number from the global stream, so the stream is put back before
      // any surface is shown.
      platform::Random::Global() = before;
      // The baseline is taken after MakeAhead and with the reference surfaces alive, so any later
      // difference comes from showing the four surfaces.
      const std::size_t lines = lineCount();
      const std::size_t layers = layerCount();
      std::vector<std::unique_ptr<ElementalGroundSurface>> shown;
      for (std::size_t i = 0; i < std::size(radii); ++i) {
        shown.push_back(make(meshes[i]));
        ExpectSame(*shown.back(), *fresh[i]);
      }
      EXPECT_EQ(lineCount(), lines);
      // Adopting owners' empty slots are filled by the surface, and frost's
      // layers, which come from its template, when first shown.
      const bool makesLayers = c.adopt || c.element == Element::Frost;
      // Adopted fire, with three layers on each of four surfaces, adds 12 renderers. Made fire
      // adds none, because its layers came with the spares.
      EXPECT_EQ(layerCount(),
                layers + (makesLayers ? std::size(radii) * shown[0]->LayerRefs().size() : 0));
      for (auto* list : {&fresh, &shown})
        for (auto& s : *list) s->Dispose();
    }
  }
  ElementalGroundSurface::ReleaseSpares();
}

// Hostile grounds joining one by one, then parting: the union's kept lines
// hold exactly the loops a new union of the same grounds draws.
TEST_F(Ground, KeptUnionLinesMatchAFreshUnionAsGroundsJoinAndPart) {
  // Positions along x for grounds of nominal radius 1, 1.25, 1.5 and 1.75. Neighbours among the
  // first three overlap, while the fourth lies 6 from the third, more than their radii together,
  // so the steps cover merged and separate loops.
  const float at[] = {0.0f, 1.5f, 3.0f, 9.0f};
  const auto ground = [&](HostileGroundUnion& group, int i) {
    auto& spot = platform::GameObject::Create("Spot");
    // Each ground gets an object of its own to hang from, since the place of a surface in the
    // union comes from its parent's transform.
    spot.Transform().SetLocalPosition(Vector3(at[i], 0.0f, 0.0f));
    auto s = std::make_unique<ElementalGroundSurface>(
        &spot.Transform(), Element::Fire, *library,
        ElementalGroundSurface::Shape(Element::Fire, 1.0f + 0.25f * static_cast<float>(i), 0.0f,
                                      static_cast<std::uint32_t>(i)));
    s->SetHostile(true);
    s->SetUnion(&group);
    s->Draw(0.0f, 1.0f, 1.0f);
    return s;
  };
  const auto loops = [](const HostileGroundUnion& group) {
    std::vector<std::vector<Vector3>> out;
    for (const auto* line : group.Outlines())
      if (line->Enabled()) out.push_back(line->Positions());
    return out;
  };
  auto& keptHolder = platform::GameObject::Create("Kept union");
  auto& kept = keptHolder.AddComponent<HostileGroundUnion>();
  std::vector<std::unique_ptr<ElementalGroundSurface>> members;
  // Joining one by one, then the first ones leaving.
  const std::vector<std::vector<int>> steps = {{0}, {0, 1}, {0, 1, 2}, {0, 1, 2, 3}, {2, 3}, {3}};
  for (const auto& step : steps) {
    SCOPED_TRACE(testing::Message() << "members " << step.size());
    // Each step replaces the whole membership, but no Flush happens in between: the group sees the
    // change from the old set to the new one at once, with its lines still filled from the last
    // step.
    for (auto& m : members) m->Dispose();
    members.clear();
    for (const int i : step) members.push_back(ground(kept, i));
    kept.Flush();
    auto& freshHolder = platform::GameObject::Create("Fresh union");
    auto& fresh = freshHolder.AddComponent<HostileGroundUnion>();
    std::vector<std::unique_ptr<ElementalGroundSurface>> alone;
    for (const int i : step) alone.push_back(ground(fresh, i));
    fresh.Flush();
    // Guards the comparison below, which two empty unions would also pass.
    EXPECT_FALSE(loops(kept).empty());
    EXPECT_EQ(loops(kept), loops(fresh));
    // The grounds leave the throwaway group before its object is destroyed, so none of them is
    // left pointing at it.
    for (auto& m : alone) m->Dispose();
    platform::Destroy(freshHolder);
  }
}

// A union made with its room, hostile or friendly, draws each membership
// exactly as a union made bare: the same loops, materials, colours, widths,
// places and nova flag, on the lines it made ahead and no others.
TEST_F(Ground, AUnionMadeWithItsRoomDrawsAsABareOne) {
  const float at[] = {0.0f, 1.5f, 3.0f, 9.0f, 9.5f};
  for (const bool friendly : {false, true}) {
    SCOPED_TRACE(friendly ? "friendly" : "hostile");
    const auto make = [&](const char* name, bool room) -> HostileGroundUnion& {
      auto& u = platform::GameObject::Create(name).AddComponent<HostileGroundUnion>();
      // The kind and element are set before room is made and before any ground joins, for the kept
      // and the bare union alike, so the only difference between them is KeepRoom.
      u.Friendly = friendly;
      u.Element = Element::Fire;
      if (room) u.KeepRoom(HostileGroundUnion::FriendlyRoom);
      return u;
    };
    const auto ground = [&](HostileGroundUnion& group, int i) {
      auto& spot = platform::GameObject::Create("Spot");
      spot.Transform().SetLocalPosition(Vector3(at[i], 0.0f, 0.5f * static_cast<float>(i)));
      auto s = std::make_unique<ElementalGroundSurface>(
          &spot.Transform(), Element::Fire, *library,
          ElementalGroundSurface::Shape(Element::Fire, 1.0f + 0.25f * static_cast<float>(i),
                                        i == 3 ? 2.0f : 0.0f, static_cast<std::uint32_t>(i)));
      // A friendly pass needs friendly grounds of the union's own element and a hostile pass
      // hostile ones; otherwise they would not join and would draw for themselves.
      s->SetHostile(!friendly);
      s->SetUnion(&group);
      s->Draw(0.0f, 1.0f, 1.0f);
      return s;
    };
    HostileGroundUnion& kept = make("Kept union", true);
    // KeepRoom makes its lines at once and disabled: the list is already at full length while
    // nothing is shown.
    ASSERT_EQ(kept.Outlines().size(), static_cast<std::size_t>(HostileGroundUnion::FriendlyRoom));
    EXPECT_EQ(Enabled(kept.Outlines()), 0);
    std::vector<std::unique_ptr<ElementalGroundSurface>> members;
    // The last step has no members at all. It checks that the lines shown in the step before are
    // switched off, and it leaves nothing attached when the kept union is destroyed after the
    // loop.
    const std::vector<std::vector<int>> steps = {{0}, {0, 1, 2}, {0, 1, 2, 3, 4}, {3, 4}, {}};
    for (const auto& step : steps) {
      SCOPED_TRACE(testing::Message() << "members " << step.size());
      for (auto& m : members) m->Dispose();
      members.clear();
      for (const int i : step) members.push_back(ground(kept, i));
      kept.Flush();
      HostileGroundUnion& bare = make("Bare union", false);
      std::vector<std::unique_ptr<ElementalGroundSurface>> alone;
      for (const int i : step) alone.push_back(ground(bare, i));
      bare.Flush();
      // The visible lines are gathered in list order without sorting, so the kept union must also
      // fill its lines in the order in which a bare one makes them.
      std::vector<const platform::LineRenderer*> a, b;
      for (const auto* l : kept.Outlines())
        if (l->Enabled()) a.push_back(l);
      for (const auto* l : bare.Outlines())
        if (l->Enabled()) b.push_back(l);
      EXPECT_EQ(a.empty(), step.empty());
      ASSERT_EQ(a.size(), b.size());
      for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i]->Positions(), b[i]->Positions());
        EXPECT_EQ(a[i]->Name(), b[i]->Name());
        EXPECT_EQ(a[i]->Materials(), b[i]->Materials());
        EXPECT_EQ(a[i]->WidthMultiplier(), b[i]->WidthMultiplier());
        EXPECT_EQ(a[i]->ColorGradient().Evaluate(0.5f), b[i]->ColorGradient().Evaluate(0.5f));
        EXPECT_EQ(a[i]->GetPropertyBlock().Values(), b[i]->GetPropertyBlock().Values());
        EXPECT_EQ(a[i]->Transform().LocalPosition(), b[i]->Transform().LocalPosition());
        EXPECT_EQ(a[i]->Transform().LocalRotation(), b[i]->Transform().LocalRotation());
      }
      // Checked after each step: with up to five grounds the union neither adds a renderer to
      // those made ahead nor drops one.
      EXPECT_EQ(kept.Outlines().size(), static_cast<std::size_t>(HostileGroundUnion::FriendlyRoom));
      for (auto& m : alone) m->Dispose();
      platform::Destroy(bare.GameObject());
    }
    platform::Destroy(kept.GameObject());
  }
}

// An outline line has room for the nova flag from the start: marking a
// pooled ground's line when a fight first shows it grows no block.
TEST_F(Ground, AnOutlineLineIsMarkedInTheRoomItWasMadeWith) {
  auto& line = ElementalGroundSurface::NewOutline(
      parent.Transform(), "Line", presentation::DangerLook::HostileLine(library->ArcMaterial()));
  // Room is the block's capacity, not the number of values in it. It must be the same after the
  // mark, which shows that the new property went into space already there.
  const std::size_t room = line.GetPropertyBlock().Room();
  EXPECT_GE(room, 1u);
  presentation::NovaClear::Mark(&line);
  ASSERT_NE(line.GetPropertyBlock().Find(platform::PropertyId(presentation::NovaClear::ClearName)),
            nullptr);
  EXPECT_EQ(line.GetPropertyBlock().Room(), room);
}

// Key 0 is an ordinary key in this map and must not be confused with an empty slot, which is why
// it is tried both before and after it is added.
TEST_F(Ground, LongMapKeepsInsertionOrderAndGrows) {
  ElementalGroundSurface::LongMap map;
  int value = 5;
  // A miss writes 0 into the output instead of leaving it alone; the starting value 5 is there to
  // reveal that.
  EXPECT_FALSE(map.TryGet(0, value));
  EXPECT_EQ(value, 0);
  EXPECT_EQ(map.GetOrAdd(0, 0), 0);
  EXPECT_TRUE(map.TryGet(0, value));
  // Adds 99 keys, 7919 up to 783981, each with a count of 1. With key 0 that makes 100 entries,
  // enough to force growth, and the insertion order has to survive it.
  for (int i = 1; i < 100; ++i) map.Increment(static_cast<std::int64_t>(i) * 7919);
  // Raises an existing key: the total stays 100 and the value at index 1, right after key 0,
  // becomes 2.
  map.Increment(7919);
  EXPECT_EQ(map.Count(), 100);
  EXPECT_EQ(map.KeyAt(1), 7919);
  EXPECT_EQ(map.ValueAt(1), 2);
  EXPECT_EQ(map.ValueAt(99), 1);
  map.Clear();
  EXPECT_EQ(map.Count(), 0);
  // A cleared map must also miss on a lookup; a count of 0 alone would not show that the old keys
  // can no longer be found.
  EXPECT_FALSE(map.TryGet(7919, value));
}

TEST_F(Ground, UnionMergesSameAndInnerOutlinesAndIgnoresSmallMoves) {
  auto& holder = platform::GameObject::Create("Union");
  auto& group = holder.AddComponent<HostileGroundUnion>();
  // Makes a shown hostile disc in the group. All of them hang from the same owner, so they are
  // concentric and differ only in radius.
  const auto disc = [&](float radius) {
    auto s =
        std::make_unique<ElementalGroundSurface>(&parent.Transform(), Element::Storm, *library,
                                                 HazardView::CapsuleFloor("u", radius, 0.0f, 2.0f));
    s->SetHostile(true);
    s->SetUnion(&group);
    s->Draw(0.0f, 1.0f, 1.0f);
    return s;
  };
  auto one = disc(2.0f);
  auto two = disc(2.0f);
  group.Flush();
  EXPECT_EQ(Enabled(group.Outlines()), 1);
  // The surface is dropped without Dispose, so its destructor alone has to take it out of the
  // group. The smaller disc that replaces it lies wholly inside the first.
  two.reset();
  auto inner = disc(1.0f);
  group.Flush();
  ASSERT_EQ(Enabled(group.Outlines()), 1);
  // Outline points are in line space, where the ground plane is x and y. All of them must lie at
  // radius 2, so no part of the inner disc's edge at radius 1 is drawn.
  for (const Vector3& p : group.Outlines()[0]->Positions())
    EXPECT_NEAR(std::hypot(p.x, p.y), 2.0f, 0.01f);

  // Hostile lines keep width 0.1 and the hostile rim colour.
  EXPECT_FLOAT_EQ(group.Outlines()[0]->WidthMultiplier(), 0.1f);

  // A count of rebuilds is compared rather than the points, because a needless rebuild would give
  // much the same line and go unnoticed.
  const int rebuilds = group.Rebuilds();
  parent.Transform().SetLocalPosition(Vector3(0.005f, 0.0f, 0.0f));
  group.Flush();
  EXPECT_EQ(group.Rebuilds(), rebuilds);
  // This place is 0.011 from where the loops were last built but only 0.006 from the last Flush.
  // Both members move with the owner, yet there is a single rebuild.
  parent.Transform().SetLocalPosition(Vector3(0.011f, 0.0f, 0.0f));
  group.Flush();
  EXPECT_EQ(group.Rebuilds(), rebuilds + 1);

  // Apart, each draws its own loop.
  auto far = std::make_unique<platform::GameObject*>(&platform::GameObject::Create("Far"));
  auto lonely = std::make_unique<ElementalGroundSurface>(
      &(*far)->Transform(), Element::Storm, *library, HazardView::Disc("x", 1.0f, 2.0f));
  (*far)->Transform().SetLocalPosition(Vector3(10.0f, 0.0f, 0.0f));
  // The disc 10 away touches neither of the others, so the group now draws two loops: one for the
  // concentric pair and one for this disc.
  lonely->SetHostile(true);
  lonely->SetUnion(&group);
  lonely->Draw(0.0f, 1.0f, 1.0f);
  group.Flush();
  EXPECT_EQ(Enabled(group.Outlines()), 2);
  lonely->Dispose();
  inner->Dispose();
  one->Dispose();
  group.Flush();
  EXPECT_EQ(Enabled(group.Outlines()), 0);
}

// Friendly unions are looked up by loop and element and accept grounds of their own element only;
// a chilled ground widens the line of its union.
TEST_F(Ground, FriendlyUnionsGoByElementAndTakeTheirStrongestOwnersWidth) {
  platform::GameObject& host_ = platform::GameObject::Create("Host");
  sim::SimWorld world(nullptr, 1);
  auto loop = game::GameLoop::Presentation(world);
  // Before EnableFriendly both lookups return null, so callers have to handle a loop without
  // unions.
  EXPECT_EQ(HostileGroundUnion::Find(loop.get()), nullptr);
  EXPECT_EQ(HostileGroundUnion::FindFriendly(loop.get(), Element::Frost), nullptr);
  HostileGroundUnion::EnableFriendly(loop.get(), &host_.Transform());
  // None has no union of its own even once friendly unions are enabled; the three that exist
  // belong to the real elements.
  EXPECT_EQ(HostileGroundUnion::FindFriendly(loop.get(), Element::None), nullptr);
  EXPECT_EQ(HostileGroundUnion::FriendlyOf(loop.get()).size(), 3u);
  HostileGroundUnion* frost = HostileGroundUnion::FindFriendly(loop.get(), Element::Frost);
  ASSERT_NE(frost, nullptr);
  EXPECT_EQ(frost->Transform().Parent(), &host_.Transform());
  EXPECT_EQ(frost->GameObject().Name(), "Friendly Frost ground outline");
  EXPECT_EQ(HostileGroundUnion::Find(loop.get()), nullptr);  // Find never makes one

  ElementalGroundSurface cold(&parent.Transform(), Element::Frost, *library,
                              HazardView::Disc("a", 1.0f, 2.0f));
  ElementalGroundSurface fire(&parent.Transform(), Element::Fire, *library,
                              HazardView::Disc("b", 1.0f, 2.0f));
  cold.SetUnion(frost);
  fire.SetUnion(frost);  // another element: keeps its own outline
  // The fire surface was offered to the same union but not taken in, so the count stays at 1 and
  // its own outline is still there after Draw.
  EXPECT_EQ(frost->Members(), 1);
  cold.Chill = 1.0f;
  cold.Draw(0.0f, 1.0f, 1.0f);
  fire.Draw(0.0f, 1.0f, 1.0f);
  EXPECT_FALSE(fire.Outlines().empty());
  EXPECT_TRUE(cold.Outlines().empty());
  frost->Flush();
  ASSERT_EQ(Enabled(frost->Outlines()), 1);
  // Full chill widens the line from 0.1 to 0.1 * 2.2 = 0.22. The chill was set on the ground, and
  // the union picks it up for the outline it draws in the ground's place.
  EXPECT_NEAR(frost->Outlines()[0]->WidthMultiplier(), 0.1f * 2.2f, 1e-6f);
  cold.Dispose();
  fire.Dispose();
}

}  // namespace
