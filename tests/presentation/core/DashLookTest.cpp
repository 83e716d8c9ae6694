// The dash look: what a hidden player or missing materials start, ghosts
// dropped by distance and reused in turn, the streak's shape and fade, and
// the puff pool, and a look made up front dashing as one made on its dash.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilders.h"
#include "platform/render/Renderer.h"
#include "presentation/looks/mage/DashLook.h"

namespace {

using platform::Vector3;
using presentation::Colour;
using presentation::DashLook;

// Drives the dash look by hand, passing times and foot positions to Play and Update, then reads
// back its ghosts, streak mesh and puffs. Play starts a dash and the first puffs; Update drops
// ghosts by distance, shapes and fades the streak, makes the end burst and puts the look to rest.
// Objects are built on the first visible dash or by Prepare, and both ways must give the same
// result. Ghosts and puffs sit in fixed pools that are filled in turn, so slot numbers wrap. The
// tint's alpha is below 1 so that the tests can see it scale the opacities.
constexpr Colour kTint{0.5f, 0.6f, 1.0f, 0.8f};

class DashLookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Host.Step(1.0 / 60.0);
    Mage = &platform::GameObject::Create("Mage");
    // A robe 2 m tall standing on the feet and a hat part that can be hidden.
    for (const char* name : {"Robe", "Hat"}) {
      auto& part = platform::GameObject::Create(name, &Mage->Transform());
      part.Transform().SetLocalPosition({0.0f, 1.0f, 0.0f});
      // The box is 2 m tall and its part sits at y = 1, so it spans 0 to 2, the top height the
      // ghost test expects.
      auto& r = part.AddComponent<platform::MeshRenderer>(
          platform::MeshBuilders::Box({0.6f, 2.0f, 0.6f}), Shell);
      Body.emplace_back(&r);
    }
  }

  // Passing false leaves that material null, which is how the tests ask for a look without ghosts
  // or without effects.
  std::unique_ptr<DashLook> Make(bool shell = true, bool effect = true) {
    return std::make_unique<DashLook>(Body, shell ? Shell : nullptr, effect ? Effect : nullptr);
  }

  // Runs a dash from the origin along x over `metres`, a frame at a time.
  void Dash(DashLook& look, float metres, float& now, int frames = 6) {
    // Each dash starts again at the origin, even when it follows another one.
    look.Play(Feet(0.0f), kTint, now);
    for (int f = 1; f <= frames; ++f) {
      // The caller's clock is moved on by reference, so a second dash continues in time where the
      // first stopped.
      now += 1.0f / 60.0f;
      // The distance is split evenly: 3 m over 6 frames is 0.5 m a frame. Fewer frames mean bigger
      // jumps between updates.
      look.Update(now, Feet(metres * static_cast<float>(f) / static_cast<float>(frames)));
    }
  }
  // Moves the real mage as well as returning the point, because ghosts copy where the body parts
  // stand while the look is only told the feet.
  Vector3 Feet(float x) {
    Mage->Transform().SetPosition({x, 0.0f, 0.0f});
    return {x, 0.0f, 0.0f};
  }

  // Declared first and so destroyed last, which keeps the platform alive while the references and
  // materials below are released.
  platform::Platform Host;
  platform::GameObject* Mage = nullptr;
  std::vector<platform::Ref<platform::Renderer>> Body;
  platform::MaterialPtr Shell = std::make_shared<platform::Material>("Velmora/Unlit", "Shell");
  platform::MaterialPtr Effect = std::make_shared<platform::Material>("Velmora/Particle", "Dust");
};

TEST_F(DashLookTest, AHiddenPlayerOrNoEffectMaterialStartsNothing) {
  auto look = Make();
  Colour hidden = kTint;
  hidden.a = 0.0f;
  look->Play(Feet(0.0f), hidden, 1.0f);
  EXPECT_FALSE(look->Built());
  EXPECT_FALSE(look->Active());
  auto bare = Make(true, false);
  bare->Play(Feet(0.0f), kTint, 1.0f);
  bare->Update(1.1f, Feet(2.0f));
  EXPECT_FALSE(bare->Built());
  // An infinite birth time marks a puff slot that has not been used.
  for (const DashLook::Puff& p : bare->Puffs()) EXPECT_TRUE(std::isinf(p.Born));

  // Nor does a hidden dash on a look already made and at rest.
  auto made = Make();
  float now = 1.0f;
  Dash(*made, 3.0f, now);
  // The end burst is made by an update after the dash is over, so its puffs are born late and need
  // the second, later update to disappear.
  made->Update(now + 1.0f, Feet(3.0f));
  made->Update(now + 2.0f, Feet(3.0f));
  ASSERT_FALSE(made->Active());
  // Remembered so that the hidden dash can be shown to use up no pool slots, not just to draw
  // nothing.
  const int puffs = made->NextPuff(), ghosts = made->NextGhost();
  made->Play(Feet(3.0f), hidden, now + 2.0f);
  made->Update(now + 2.05f, Feet(4.5f));
  EXPECT_FALSE(made->Active());
  EXPECT_EQ(made->NextPuff(), puffs);
  EXPECT_EQ(made->NextGhost(), ghosts);
  EXPECT_EQ(made->LiveGhosts(), 0);
  EXPECT_FALSE(made->ShadowRenderer()->Enabled());
  EXPECT_FALSE(made->PuffRenderer()->Enabled());
}

TEST_F(DashLookTest, WithoutAShellOrABodyTheStreakAndPuffsStillPlay) {
  // Two ways to have no ghosts: no shell material, or a material but no body parts to copy.
  // Neither may stop the effects that need only the other material.
  std::unique_ptr<DashLook> looks[] = {
      Make(false, true),
      std::make_unique<DashLook>(std::vector<platform::Ref<platform::Renderer>>{}, Shell, Effect)};
  for (auto& look : looks) {
    float now = 1.0f;
    Dash(*look, 3.0f, now);
    EXPECT_TRUE(look->Built());
    EXPECT_EQ(look->LiveGhosts(), 0);
    EXPECT_TRUE(look->ShadowRenderer()->Enabled());
    EXPECT_TRUE(look->PuffRenderer()->Enabled());
  }
}

TEST_F(DashLookTest, GhostsDropEveryOnePointTwoMetres) {
  const struct {
    float Metres;
    // The first ghost belongs to the start and the next ones to 1.2 m and 2.4 m, so 2.35 m gives 2
    // and 3.0 m gives 3. At 6.0 m there is room for more, yet a dash stops at three.
    int Ghosts;
  } cases[] = {{0.5f, 1}, {1.15f, 1}, {2.0f, 2}, {2.35f, 2}, {3.0f, 3}, {6.0f, 3}};
  for (const auto& c : cases) {
    auto look = Make();
    float now = 1.0f;
    Dash(*look, c.Metres, now, 12);
    EXPECT_EQ(look->Spawned(), c.Ghosts) << c.Metres;
    // Twelve frames take 0.2 s, less than a ghost's 0.3 s life, so none has faded by the time they
    // are counted.
    EXPECT_EQ(look->LiveGhosts(), c.Ghosts) << c.Metres;
  }
}

TEST_F(DashLookTest, TwoQuickDashesUseSixSlotsInTurnAndGhostsFade) {
  auto look = Make();
  float now = 1.0f;
  std::vector<float> placedTops;
  // The hook is static and captures a local by reference, so it must be cleared before this test
  // returns; a later ghost would otherwise write into a dead vector.
  DashLook::GhostMeasured = [&](int, float, float placed, float) { placedTops.push_back(placed); };
  Dash(*look, 3.0f, now, 3);
  EXPECT_EQ(look->NextGhost(), 3);
  Dash(*look, 3.0f, now, 3);
  DashLook::GhostMeasured = nullptr;
  // Three ghosts per dash fill slots 0 to 5, and the next index wraps back to 0. Both dashes last
  // 0.1 s together, so all six are still alive.
  EXPECT_EQ(look->NextGhost(), 0);
  EXPECT_EQ(look->LiveGhosts(), 6);
  // Each copy's top stands where the standing body's top was (2 m).
  ASSERT_EQ(placedTops.size(), 6u);
  for (float top : placedTops) EXPECT_NEAR(top, 2.0f, 1e-4f);
  // The last ghost, dropped at `now`, at half its life.
  const DashLook::Ghost& last = look->Ghosts()[5];
  look->Update(last.Born + 0.15f, Feet(3.0f));
  const auto colour = last.Renderers[0]->GetPropertyBlock().Get("_Color");
  ASSERT_TRUE(colour.has_value());
  // With a tint alpha of 0.8 this is 0.8 * 0.8 * 0.25 = 0.16: a ghost starts at 0.8 of the tint
  // and is down to a quarter of that at half its life.
  EXPECT_NEAR(std::get<platform::Vector4>(*colour).a, kTint.a * 0.8f * 0.25f, 1e-5f);
  EXPECT_NEAR(std::get<platform::Vector4>(*colour).b, kTint.b, 1e-6f);
  look->Update(last.Born + 0.31f, Feet(3.0f));
  EXPECT_EQ(look->LiveGhosts(), 0);
}

TEST_F(DashLookTest, ALookMadeBeforeItsFirstDashDashesAsOneMadeOnIt) {
  auto prepared = Make();
  prepared->Prepare();
  ASSERT_TRUE(prepared->Built());
  EXPECT_EQ(prepared->LiveGhosts(), 0);
  EXPECT_FALSE(prepared->Active());
  EXPECT_FALSE(prepared->ShadowRenderer()->Enabled());
  EXPECT_FALSE(prepared->PuffRenderer()->Enabled());
  prepared->Prepare();
  EXPECT_EQ(prepared->Root()->Transform().ChildCount(), 2 + DashLook::GhostPool)
      << "preparing again makes nothing more";
  auto lazy = Make();
  EXPECT_FALSE(lazy->Built());
  // The same dash, cut short by a second one, on each, from the same stream.
  std::vector<std::unique_ptr<DashLook>*> looks{&prepared, &lazy};
  for (auto* look : looks) {
    // The puffs draw from the global random stream. Without the same seed before each look, their
    // positions would differ and the exact comparisons below would fail.
    platform::Random::Global().Reseed(7);
    float now = 1.0f;
    Dash(**look, 1.5f, now, 2);
    Dash(**look, 2.5f, now, 4);
  }
  ASSERT_EQ(prepared->Root()->Transform().ChildCount(), lazy->Root()->Transform().ChildCount());
  EXPECT_EQ(prepared->Spawned(), lazy->Spawned());
  EXPECT_EQ(prepared->NextGhost(), lazy->NextGhost());
  EXPECT_EQ(prepared->NextPuff(), lazy->NextPuff());
  for (int g = 0; g < DashLook::GhostPool; ++g) {
    SCOPED_TRACE(g);
    const DashLook::Ghost& a = prepared->Ghosts()[static_cast<std::size_t>(g)];
    const DashLook::Ghost& b = lazy->Ghosts()[static_cast<std::size_t>(g)];
    EXPECT_EQ(a.Root->ActiveSelf(), b.Root->ActiveSelf());
    // Exact equality works because both looks got the same clock, built by the same additions from
    // 1.0.
    EXPECT_EQ(a.Born, b.Born);
    EXPECT_EQ(a.Root->Transform().Position(), b.Root->Transform().Position());
    ASSERT_EQ(a.Renderers.size(), b.Renderers.size());
    for (std::size_t r = 0; r < a.Renderers.size(); ++r) {
      EXPECT_EQ(a.Renderers[r]->Enabled(), b.Renderers[r]->Enabled());
      EXPECT_EQ(a.Renderers[r]->SharedMesh(), b.Renderers[r]->SharedMesh());
      EXPECT_EQ(a.Renderers[r]->SharedMaterial(), b.Renderers[r]->SharedMaterial());
      EXPECT_EQ(a.Parts[r]->Transform().Position(), b.Parts[r]->Transform().Position());
      const auto x = a.Renderers[r]->GetPropertyBlock().Get("_Color");
      const auto y = b.Renderers[r]->GetPropertyBlock().Get("_Color");
      // A slot without a colour must lack it in both looks; this has to hold before the values are
      // read.
      ASSERT_EQ(x.has_value(), y.has_value());
      if (x) {
        EXPECT_EQ(std::get<platform::Vector4>(*x), std::get<platform::Vector4>(*y));
      }
    }
  }
  for (int p = 0; p < DashLook::PuffPool; ++p) {
    EXPECT_EQ(prepared->Puffs()[static_cast<std::size_t>(p)].Pos,
              lazy->Puffs()[static_cast<std::size_t>(p)].Pos);
    // A slot still unused holds infinity, which equals itself, so unused slots compare as well.
    EXPECT_EQ(prepared->Puffs()[static_cast<std::size_t>(p)].Born,
              lazy->Puffs()[static_cast<std::size_t>(p)].Born);
  }
  for (const auto& [a, b] : {std::pair{prepared->ShadowMesh(), lazy->ShadowMesh()},
                             std::pair{prepared->PuffMesh(), lazy->PuffMesh()}}) {
    ASSERT_EQ(a->Positions().size(), b->Positions().size());
    for (std::size_t v = 0; v < a->Positions().size(); ++v)
      EXPECT_EQ(a->Positions()[v], b->Positions()[v]);
  }
  EXPECT_EQ(prepared->ShadowRenderer()->Enabled(), lazy->ShadowRenderer()->Enabled());
  EXPECT_EQ(prepared->PuffRenderer()->Enabled(), lazy->PuffRenderer()->Enabled());
}

TEST_F(DashLookTest, APartHiddenAtTheDropIsHiddenInItsGhost) {
  // Hidden before the dash starts, since a ghost takes each part's visibility at the moment it is
  // dropped.
  Body[1]->GameObject().SetActive(false);
  auto look = Make();
  float now = 1.0f;
  look->Play(Feet(0.0f), kTint, now);
  // No time or distance has passed, which is enough for the first ghost.
  look->Update(now, Feet(0.0f));
  const DashLook::Ghost& ghost = look->Ghosts()[0];
  ASSERT_EQ(ghost.Renderers.size(), 2u);
  EXPECT_TRUE(ghost.Renderers[0]->Enabled());
  EXPECT_FALSE(ghost.Renderers[1]->Enabled());
}

TEST_F(DashLookTest, TheStreakWidensAndDarkensTowardTheMageThenFades) {
  auto look = Make();
  const float start = 1.0f;
  look->Play(Feet(0.0f), kTint, start);
  look->Update(start + 0.01f, Feet(0.04f));
  EXPECT_FALSE(look->ShadowRenderer()->Enabled()) << "within 0.05 of the start";
  look->Update(start + 0.1f, Feet(2.0f));
  ASSERT_TRUE(look->ShadowRenderer()->Enabled());
  const platform::Mesh& mesh = *look->ShadowMesh();
  // 16 vertices are 8 pairs across the streak, joined by 7 quads of 6 indices each, which gives
  // 42.
  ASSERT_EQ(mesh.VertexCount(), 16);
  EXPECT_EQ(mesh.Indices(0).size(), 42u);
  EXPECT_NEAR(mesh.Positions()[0].y, 0.03f, 1e-6f);
  // Side is (dz, -dx) / L = (0, -1) on (x, z): the first vertex is +z.
  EXPECT_NEAR(mesh.Positions()[0].z, 0.3f * 0.95f, 1e-5f);
  // The last vertex lies at the mage on the other side. The half width grows from 0.3 * 0.95 =
  // 0.285 at the start to 0.95 here.
  EXPECT_NEAR(mesh.Positions()[15].z, -0.95f, 1e-5f);
  EXPECT_NEAR(mesh.Positions()[15].x, 2.0f, 1e-5f);
  EXPECT_FLOAT_EQ(mesh.Colors()[0].a, 0.0f);
  EXPECT_NEAR(mesh.Colors()[15].a, kTint.a, 1e-6f);
  // The tint's blue is 1.0, but at the mage the streak is nearly black, so the tint passes on its
  // alpha and not its colour there.
  EXPECT_NEAR(mesh.Colors()[15].b, 0.02f, 1e-6f);
  // 0.3 s after the dash ends it is at half strength; after 0.6 s gone.
  look->Update(start + DashLook::DashSeconds + 0.3f, Feet(2.0f));
  // Half of the tint's 0.8 alpha is 0.4, measured from the end of the dash and not from its start.
  EXPECT_NEAR(look->ShadowMesh()->Colors()[15].a, kTint.a * 0.5f, 1e-4f);
  look->Update(start + DashLook::DashSeconds + 0.61f, Feet(2.0f));
  EXPECT_FALSE(look->ShadowRenderer()->Enabled());
}

TEST_F(DashLookTest, PuffsBurstAtStartAndEndAndTheEleventhReplacesTheOldest) {
  auto look = Make();
  float now = 1.0f;
  look->Play(Feet(0.0f), kTint, now);
  EXPECT_EQ(look->NextPuff(), 4);
  look->Update(now + DashLook::DashSeconds, Feet(2.0f));
  // Four puffs at the start and five at the end, which leaves one of the ten slots unused.
  EXPECT_EQ(look->NextPuff(), 9);
  ASSERT_TRUE(look->PuffRenderer()->Enabled());
  // Each living puff is a quad of its own, and the unused slot adds no vertices.
  EXPECT_EQ(look->PuffMesh()->VertexCount(), 9 * 4);
  for (const DashLook::Puff& p : look->Puffs()) {
    if (std::isinf(p.Born)) continue;
    EXPECT_GE(p.Size, 0.3f);
    EXPECT_LT(p.Size, 0.5f);
    EXPECT_NEAR(p.Vel.y, 0.25f, 1e-6f);
  }
  look->Play(Feet(2.0f), kTint, now + 0.25f);
  // From index 9 four more puffs take slots 9, 0, 1 and 2, which leaves the next index at 3.
  EXPECT_EQ(look->NextPuff(), 3) << "ten slots, the oldest overwritten";
  EXPECT_FLOAT_EQ(look->Puffs()[0].Born, now + 0.25f);
  // Once the end burst is made and every puff is gone the look rests.
  look->Update(now + 0.25f + DashLook::DashSeconds, Feet(3.0f));
  look->Update(now + 2.0f, Feet(3.0f));
  EXPECT_FALSE(look->Active());
  EXPECT_FALSE(look->PuffRenderer()->Enabled());
}

}  // namespace
