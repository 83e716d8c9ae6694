// The Great Forging's crack ribbons: mitred corners and soft edges of the
// builder, chains of cracks joined end to end with a narrowing head and a
// reported tip, the dormant pulse's rate, and the molten fade after a burst.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Texture.h"
#include "platform/render/shaders/EffectShaders.h"
#include "presentation/bosses/forge/CrackRibbons.h"
#include "presentation/bosses/forge/ForgingCracks.h"
#include "presentation/looks/EffectLibrary.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/HazardState.h"

namespace {

using presentation::CrackRibbons;
using presentation::ForgingCracks;

// The library's lava crust and glow, as the effect catalogue names them.
void Lava(presentation::EffectLibrary& library) {
  platform::EffectShaders::Register();
  namespace S = platform::EffectShaders;
  platform::Assets::Register<platform::Material>(
      "Test/LavaCrust", [] { return std::make_shared<platform::Material>(S::Molten, "Crust"); });
  platform::Assets::Register<platform::Material>(
      "Test/LavaGlow", [] { return std::make_shared<platform::Material>(S::LavaGlow, "Glow"); });
  library.LavaCrust = "Test/LavaCrust";
  library.LavaGlow = "Test/LavaGlow";
}

sim::Vec2 P(float x, float y) { return {sim::FromSingle(x), sim::FromSingle(y)}; }

float Distance(platform::Vector3 v, sim::Vec2 p) {
  return std::hypot(v.x - sim::ToSingle(p.X), v.z - sim::ToSingle(p.Y));
}

TEST(CrackRibbons, CornersWidenByTheirMiterUpToTwice) {
  const float c150 = std::cos(150.0f * 3.14159265f / 180.0f);
  const float s150 = std::sin(150.0f * 3.14159265f / 180.0f);
  struct Case {
    const char* Name;
    sim::Vec2 After;
    float Miter, Outer;
  };
  // h 0.5 and the 0.14 soft edge: 0.64 out on a straight chain.
  for (const Case c : {Case{"straight", P(2, 0), 1.0f, 0.64f},
                       Case{"right angle", P(1, 1), 0.70711f, 0.64f / 0.70711f},
                       Case{"150 degrees", P(1 + c150, s150), 0.25882f, 1.28f},
                       Case{"reversal", P(0, 0), 1.0f, 0.64f}}) {
    EXPECT_NEAR(CrackRibbons::Miter(P(0, 0), P(1, 0), c.After), c.Miter, 1e-4f) << c.Name;
    const std::vector<sim::Vec2> points{P(0, 0), P(1, 0), c.After};
    const std::vector<float> halves(3, 0.5f);
    const std::vector<float> alphas(3, 1.0f);
    CrackRibbons::Builder b;
    b.Add(points, halves, alphas);
    ASSERT_EQ(b.Vertices().size(), 12u) << c.Name;
    EXPECT_NEAR(Distance(b.Vertices()[4], points[1]), c.Outer, 1e-4f) << c.Name;
    EXPECT_NEAR(Distance(b.Vertices()[7], points[1]), c.Outer, 1e-4f) << c.Name;
    EXPECT_NEAR(Distance(b.Vertices()[5], points[1]), 0.36f * c.Outer / 0.64f, 1e-4f) << c.Name;
  }
  // The reversal keeps the incoming direction: its sides lie across x.
  const std::vector<sim::Vec2> back{P(0, 0), P(1, 0), P(0, 0)};
  CrackRibbons::Builder b;
  b.Add(back, std::vector<float>(3, 0.5f), std::vector<float>(3, 1.0f));
  EXPECT_NEAR(b.Vertices()[4].x, 1.0f, 1e-5f);
  EXPECT_NEAR(b.Vertices()[4].z, -0.64f, 1e-5f);
  EXPECT_NEAR(b.Vertices()[7].z, 0.64f, 1e-5f);
}

TEST(CrackRibbons, StripsCarrySoftEdgesCoordinatesAndTriangles) {
  CrackRibbons::Builder b;
  const std::vector<sim::Vec2> points{P(0, 0), P(2, 0)};
  b.Add(points, std::vector<float>{0.004f, 0.5f}, std::vector<float>{0.5f, 2.0f});
  ASSERT_EQ(b.Vertices().size(), 8u);
  // Below 0.01 the half-width is 0.01 with a 0.01 soft edge.
  EXPECT_NEAR(Distance(b.Vertices()[0], points[0]), 0.02f, 1e-5f);
  EXPECT_NEAR(Distance(b.Vertices()[1], points[0]), 0.0f, 1e-5f);
  const float us[] = {0.0f, 0.5f, 0.5f, 1.0f, 0.0f, 0.14f / 0.64f, 0.5f / 0.64f, 1.0f};
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(b.Uvs()[i].x, us[i], 1e-5f) << i;
  EXPECT_FLOAT_EQ(b.Uvs()[0].y, 0.0f);
  EXPECT_FLOAT_EQ(b.Uvs()[4].y, 1.0f);  // half the 2 m along the chain
  // Outer vertices clear, inner ones at the alpha (0.5 x 255 truncated).
  EXPECT_FLOAT_EQ(b.Colours()[0].a, 0.0f);
  EXPECT_FLOAT_EQ(b.Colours()[1].a, 127.0f / 255.0f);
  EXPECT_FLOAT_EQ(b.Colours()[5].a, 1.0f);
  EXPECT_FLOAT_EQ(b.Colours()[7].a, 0.0f);
  const std::vector<std::uint32_t> first{0, 4, 1, 1, 4, 5};
  ASSERT_EQ(b.Triangles().size(), 18u);
  EXPECT_EQ(std::vector<std::uint32_t>(b.Triangles().begin(), b.Triangles().begin() + 6), first);
  // A second ribbon indexes past the first's vertices; one point adds nothing.
  b.Add(points, std::vector<float>(2, 0.5f), std::vector<float>(2, 1.0f));
  EXPECT_EQ(b.Triangles()[18], 8u);
  b.Add(std::vector<sim::Vec2>{P(0, 0)}, std::vector<float>{1}, std::vector<float>{1});
  EXPECT_EQ(b.Vertices().size(), 16u);
}

TEST(CrackRibbons, TexturesAndSpecksFollowTheirRules) {
  EXPECT_FLOAT_EQ(CrackRibbons::BandEdge(0.06f), 1.0f);
  EXPECT_FLOAT_EQ(CrackRibbons::BandEdge(0.5f), 0.0f);
  const auto& specks = CrackRibbons::Specks();
  int bright = 0;
  for (float s : specks) {
    if (s == 0.06f) continue;
    ++bright;
    EXPECT_GE(s, 0.55f);
    EXPECT_LE(s, 1.0f);
  }
  EXPECT_GT(bright, 3);
  EXPECT_LT(bright, 30);
  for (const char* name : {"BlastBand", "BlastBandRim", "MoltenSeam", "CharFissure"}) {
    const auto t = CrackRibbons::Texture(name);
    ASSERT_NE(t, nullptr) << name;
    EXPECT_EQ(t->Width(), 64) << name;
  }
  const auto glints =
      std::static_pointer_cast<platform::Texture2D>(CrackRibbons::Texture("EmberGlints"));
  ASSERT_EQ(glints->Height(), 64);
  // The glint column's centre holds its row's speck (red; 0.45 green).
  const auto& px = glints->Pixels();
  for (int row : {0, 17, 63}) {
    const std::size_t at = (static_cast<std::size_t>(row) * 16 + 7) * 4;
    const float centre = 1.0f - 1.4f * std::abs(2.0f * 7.5f / 16.0f - 1.0f);
    EXPECT_NEAR(px[at] / 255.0f, centre * specks[static_cast<std::size_t>(row)], 1.0f / 255.0f);
    EXPECT_NEAR(px[at + 1], 115, 1);
  }
}

TEST(ForgingCracks, TheDormantPulseQuickensOverTheLastFourSeconds) {
  EXPECT_FLOAT_EQ(ForgingCracks::PulseHz(10.0f), 1.1f);
  EXPECT_FLOAT_EQ(ForgingCracks::PulseHz(4.0f), 1.1f);
  EXPECT_FLOAT_EQ(ForgingCracks::PulseHz(2.0f), 5.05f);
  EXPECT_FLOAT_EQ(ForgingCracks::PulseHz(-1.0f), 9.0f);
}

class Network : public ::testing::Test {
 protected:
  void SetUp() override {
    host.SetStrict(true);
    Lava(library);
    host.Step(1.0 / 30.0);
    parent = &platform::GameObject::Create("ForgeShapes");
    net = std::make_unique<ForgingCracks>(&library, &parent->Transform());
  }
  void TearDown() override { net->Destroy(); }
  sim::HazardState& Crack(sim::Vec2 from, sim::Vec2 to, int appear) {
    auto h = std::make_shared<sim::HazardState>();
    h->Id = next++;
    h->Kind = sim::HazardKind::DormantCrack;
    h->Position = from;
    h->SegmentEnd = to;
    h->Radius = sim::FromSingle(1.5f);
    h->AppearTick = appear;
    h->LiveTick = 400;
    h->EndTick = 420;
    world.Hazards.push_back(h);
    return *h;
  }
  bool Shown(const platform::MeshRenderer* r) const {
    return r != nullptr && r->Enabled() && r->GameObject().ActiveInHierarchy();
  }

  platform::Platform host;
  presentation::EffectLibrary library;
  sim::SimWorld world{nullptr, 1};
  platform::GameObject* parent = nullptr;
  std::unique_ptr<ForgingCracks> net;
  int next = 700;
};

TEST_F(Network, TwoCracksEndToEndMakeOneRibbonWithANarrowHead) {
  // 9 m/s: the 3 m crack is whole after 10 ticks, the 6 m one half grown
  // 10 ticks after it appears.
  Crack(P(0, 0), P(3, 0), 100);
  Crack(P(3, 0), P(9, 0), 110);
  ASSERT_TRUE(net->Draw(world, 120.0f, 0.0f, -1.0f, false, 1.0f / 30.0f));
  ASSERT_EQ(net->BandMesh()->VertexCount(), 12);  // one chain of three points
  const auto molten = net->MoltenMesh()->Positions();
  // The head: burn 0.5 x 0.45 = 0.225 with its 0.14 soft edge.
  EXPECT_NEAR(Distance(molten[8], P(6, 0)), 0.225f + 0.14f, 1e-4f);
  EXPECT_NEAR(Distance(molten[4], P(3, 0)), 0.64f, 1e-4f);
  // The band is the blast radius wide.
  EXPECT_NEAR(Distance(net->BandMesh()->Positions()[8], P(6, 0)), 1.64f, 1e-4f);
  // Glow fades along the chain.
  EXPECT_FLOAT_EQ(net->GlowMesh()->Colors()[9].a, std::floor(0.3f * 255.0f) / 255.0f);
  ASSERT_EQ(net->Tips().size(), 1u);
  EXPECT_NEAR(net->Tips()[0].x, 6.0f, 1e-4f);
  EXPECT_FLOAT_EQ(net->Tips()[0].y, 0.0f);
  // Dormant: band, rim, char and glints show; molten and glow wait.
  EXPECT_TRUE(Shown(net->Band()) && Shown(net->BandRim()) && Shown(net->Char()) &&
              Shown(net->Glint()));
  EXPECT_FALSE(Shown(net->Molten()) || Shown(net->Glow()));

  // Cracks that do not touch make two ribbons, and a crack not yet appeared
  // ends the chain before it.
  world.Hazards.clear();
  Crack(P(0, 0), P(3, 0), 100);
  Crack(P(0, 5), P(3, 5), 100);
  Crack(P(3, 5), P(6, 5), 500);
  ASSERT_TRUE(net->Draw(world, 120.0f, 0.0f, -1.0f, false, 1.0f / 30.0f));
  EXPECT_EQ(net->BandMesh()->VertexCount(), 16);
  EXPECT_TRUE(net->Tips().empty());
}

TEST_F(Network, AfterABurstTheMoltenSeamsFadeOverTheirTime) {
  Crack(P(0, 0), P(3, 0), 0);
  ASSERT_TRUE(net->Draw(world, 100.0f, 0.0f, 0.2f, true, 1.0f / 30.0f));
  EXPECT_TRUE(net->BurstSeen());
  EXPECT_TRUE(Shown(net->Molten()) && Shown(net->Glow()) && Shown(net->Band()));
  EXPECT_FALSE(Shown(net->Char()) || Shown(net->Glint()));
  world.Hazards.clear();
  int frames = 0;
  bool drawn = true;
  while (drawn && frames < 100) {
    drawn = net->Draw(world, 101.0f, 0.0f, 1.0f, true, 1.0f / 30.0f);
    if (drawn) {
      ++frames;
      EXPECT_TRUE(Shown(net->Molten()) && Shown(net->Glow()));
      EXPECT_FALSE(Shown(net->Band()) || Shown(net->Char()));
      EXPECT_EQ(net->MoltenMesh()->VertexCount(), 8);  // the last shape kept
    }
    host.Step(1.0 / 30.0);
  }
  EXPECT_NEAR(frames, 36, 1);  // 1.2 s at 30 frames a second
  EXPECT_FALSE(net->Root()->GameObject().ActiveSelf());
  // Without a burst the network goes at once.
  Crack(P(0, 0), P(3, 0), 0);
  ASSERT_TRUE(net->Draw(world, 100.0f, 0.0f, -1.0f, false, 1.0f / 30.0f));
  world.Hazards.clear();
  EXPECT_FALSE(net->Draw(world, 101.0f, 0.0f, -1.0f, false, 1.0f / 30.0f));
  EXPECT_FALSE(net->Root()->GameObject().ActiveSelf());
}

TEST(ForgingCracksBare, WithoutMaterialsTheLayersStayOffAndTheTipsStillCount) {
  platform::Platform host;
  host.Step(1.0 / 30.0);
  sim::SimWorld world{nullptr, 1};
  auto h = std::make_shared<sim::HazardState>();
  h->Kind = sim::HazardKind::DormantCrack;
  h->SegmentEnd = P(9, 0);
  h->AppearTick = 100;
  h->LiveTick = 300;
  world.Hazards.push_back(h);
  ForgingCracks net(nullptr, nullptr);
  EXPECT_TRUE(net.Draw(world, 105.0f, 0.0f, -1.0f, false, 1.0f / 30.0f));
  EXPECT_EQ(net.Tips().size(), 1u);
  EXPECT_EQ(net.BandMesh()->VertexCount(), 8);
  for (const platform::MeshRenderer* r : {net.Band(), net.Char(), net.Glint(), net.Molten()})
    EXPECT_FALSE(r->Enabled());
  net.Destroy();
}

TEST(CrackRibbonsMaterials, RunTimeCopiesAreMadeOnceWithTheirQueues) {
  platform::Platform host;
  presentation::EffectLibrary library;
  Lava(library);
  const auto m = CrackRibbons::For(&library);
  ASSERT_NE(m.Band, nullptr);
  ASSERT_NE(m.Seam, nullptr);
  struct Case {
    const platform::MaterialPtr& M;
    const char* Name;
    int Queue;
  };
  for (const Case c : {Case{m.Band, "BlastBand (run time)", 2984},
                       Case{m.BandRim, "BlastBandRim (run time)", 3010},
                       Case{m.Seam, "MoltenSeamGlow (run time)", 2988},
                       Case{m.Char, "CharFissure (run time)", 2985},
                       Case{m.Glints, "EmberGlints (run time)", 2988}}) {
    ASSERT_NE(c.M, nullptr) << c.Name;
    EXPECT_EQ(c.M->Name(), c.Name);
    EXPECT_EQ(c.M->Queue(), c.Queue) << c.Name;
  }
  EXPECT_EQ(CrackRibbons::For(&library).Band, m.Band);
  // The crust copies are charred (their colour times "_Char"); the shared
  // crust keeps its glow.
  for (const platform::MaterialPtr& crust : {m.Band, m.BandRim, m.Char})
    EXPECT_EQ(crust->GetFloat("_Glow"), 0.0f) << crust->Name();
  EXPECT_EQ(platform::Assets::Find<platform::Material>(library.LavaCrust)->GetFloat("_Glow"), 1.0f);
}

}  // namespace
