// Hazard views on a fixed clock: a strike's warning, crackle, commit flash,
// bolt and end; lava shown late; blasts struck; flashes off; and ice trail
// segments joined into one run led by the first.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "game/session/GameLoop.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSettings.h"
#include "platform/particles/ParticleSystem.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "presentation/enemies/hazards/ElementalGroundSurface.h"
#include "presentation/enemies/hazards/HazardView.h"
#include "presentation/kit/BoltLines.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/TelegraphView.h"
#include "sim/Simulation.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/tuning/TuningBossStaging.h"
#include "tests/support/WorldBuilder.h"

namespace {

using presentation::HazardView;
using sim::HazardKind;
using Phase = HazardView::Phase;

sim::Vec2 At(float x, float y) { return sim::Vec2(sim::FromSingle(x), sim::FromSingle(y)); }

class HazardViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    presentation::RegisterTelegraphTemplate();
    auto catalogue = presentation::EffectCatalogue();
    library = std::make_shared<presentation::EffectLibrary>(*catalogue);
    library->Telegraph = presentation::TelegraphTemplateName;
    simulation = sim_testing::WorldBuilder().Player(sim_testing::At(0, 0)).Build();
    loop = std::make_unique<game::GameLoop>(simulation.get());
    host.Step(kDt);
  }
  void TearDown() override { HazardView::ClearFlashScaleForChecks(); }

  sim::SimWorld& World() { return simulation->World(); }
  HazardView& NewView() {
    return platform::GameObject::Create("Hazard").AddComponent<HazardView>();
  }
  sim::HazardState& AddHazard(HazardKind kind, sim::Vec2 at, sim::Vec2 end, float radius, int live,
                              int endTick, int owner = 7) {
    auto h = std::make_shared<sim::HazardState>();
    h->Id = nextId++;
    h->Kind = kind;
    h->Position = at;
    h->SegmentEnd = end;
    h->Radius = sim::FromSingle(radius);
    h->LiveTick = live;
    h->EndTick = endTick;
    h->OwnerEnemyId = owner;
    World().Hazards.push_back(h);
    return *h;
  }
  void Show(HazardView& view, const sim::HazardState& h, int warned) {
    view.Show(*library, *loop, h.Id, h.Kind, h.Position, sim::ToSingle(h.Radius), warned,
              h.LiveTick, 0.0f, h.EndTick, h.SegmentEnd);
  }

  static constexpr double kDt = 0.01;
  platform::Platform host;
  std::shared_ptr<presentation::EffectLibrary> library;
  std::unique_ptr<sim::Simulation> simulation;
  std::unique_ptr<game::GameLoop> loop;
  int nextId = 100;
};

TEST_F(HazardViewTest, AStrikeWarnsCracklesFlashesDropsItsBoltAndEnds) {
  const int now = World().Tick;
  const sim::HazardState& h =
      AddHazard(HazardKind::Strike, At(2, 2), At(2, 2), 1.5f, now + 30, now + 31);
  HazardView& view = NewView();
  Show(view, h, now);
  ASSERT_NE(view.Mark(), nullptr);
  ASSERT_NE(view.RimRenderer(), nullptr);
  EXPECT_EQ(view.State(), Phase::Warning);
  EXPECT_FLOAT_EQ(view.ShownProgress(), 0.0f);
  EXPECT_EQ(view.CrackleLays(), 1);  // the first drawn frame lays new arcs
  EXPECT_EQ(view.Mark()->SharedMaterial()->Queue(), 2993);
  EXPECT_EQ(view.RimRenderer()->SharedMaterial()->Queue(), 3010);

  // Re-laid at the first frame after each 0.06 s.
  host.Step(kDt, 5);
  EXPECT_EQ(view.CrackleLays(), 1);
  host.Step(kDt, 2);  // 0.07 s (0.06 itself rounds either way in floats)
  EXPECT_EQ(view.CrackleLays(), 2);

  World().Tick = now + 15;
  host.Step(kDt);
  EXPECT_FLOAT_EQ(view.ShownProgress(), 0.5f);
  EXPECT_FLOAT_EQ(view.ShownFlash(), 0.0f);
  World().Tick = now + 27;  // 0.1 s left: no flash yet
  host.Step(kDt);
  EXPECT_FLOAT_EQ(view.ShownFlash(), 0.0f);
  World().Tick = now + 29;
  host.Step(kDt);
  EXPECT_NEAR(view.ShownFlash(), 1.0f - (1.0f / 30.0f) / 0.1f, 1e-4f);
  World().Tick = now + 30;
  host.Step(kDt);
  EXPECT_FLOAT_EQ(view.ShownProgress(), 1.0f);

  view.Strike();
  EXPECT_EQ(view.State(), Phase::Striking);
  EXPECT_NEAR(view.BoltTop().y - view.BoltFoot().y, 12.0f, 1e-5f);
  const platform::Vector3 top = view.BoltTop();
  view.Strike();  // no second bolt
  EXPECT_EQ(view.BoltTop(), top);
  host.Step(kDt, 4);  // 0.04 s
  EXPECT_NEAR(view.BoltAlpha(), 1.0f, 1e-5f);
  host.Step(kDt, 2);  // 0.06 s: the flicker
  EXPECT_NEAR(view.BoltAlpha(), 0.3f, 1e-5f);
  host.Step(kDt, 3);  // 0.09 s
  EXPECT_GT(view.BoltAlpha(), 0.9f);
  host.Step(kDt, 7);  // 0.16 s: the mark is gone, the bolt lives on
  EXPECT_FALSE(view.Mark()->Enabled());
  EXPECT_TRUE(view.GameObject().ActiveSelf());
  host.Step(kDt, 19);  // 0.35 s
  EXPECT_TRUE(view.GameObject().ActiveSelf());
  host.Step(kDt, 2);  // 0.37 s
  EXPECT_FALSE(view.GameObject().ActiveSelf());
  EXPECT_EQ(view.State(), Phase::Idle);
}

TEST_F(HazardViewTest, WithFlashesOffEveryFlashIsZero) {
  HazardView::SetFlashScaleForChecks(0.0f);
  const int now = World().Tick;
  const sim::HazardState& h =
      AddHazard(HazardKind::Strike, At(0, 2), At(0, 2), 1.0f, now + 30, now + 31);
  HazardView& view = NewView();
  Show(view, h, now);
  World().Tick = now + 30;
  host.Step(kDt);
  EXPECT_FLOAT_EQ(view.ShownFlash(), 0.0f);
  view.Strike();
  host.Step(kDt);
  EXPECT_FLOAT_EQ(view.ShownFlash(), 0.0f);
}

TEST_F(HazardViewTest, LateLavaIsRisenAtOnceAndBlastsEndWhenStruck) {
  const int now = World().Tick;
  const sim::HazardState& lava =
      AddHazard(HazardKind::Lava, At(4, 0), At(4, 0), 1.645f, now - 5, now + 90);
  HazardView& view = NewView();
  Show(view, lava, now - 5);
  EXPECT_EQ(view.State(), Phase::Striking);
  ASSERT_NE(view.LavaMolten(), nullptr);
  ASSERT_NE(view.Ground(), nullptr);
  EXPECT_TRUE(view.LavaMolten()->Enabled());
  EXPECT_NEAR(view.LavaMolten()->Transform().LocalPosition().y, -0.49f + 0.37f + 0.002f, 1e-5f);
  // Its surface sits 0.08 m below the floor: the view stands 0.04 above it.
  EXPECT_NEAR(view.LavaCrustPart()->Transform().Position().y, 0.04f - 0.49f + 0.37f + 0.006f,
              1e-5f);
  view.Fade();
  host.Step(kDt, 41);
  EXPECT_FALSE(view.GameObject().ActiveSelf());

  const sim::HazardState& blast =
      AddHazard(HazardKind::DeathBlast, At(0, 0), At(0, 0), 3.0f, now + 30, now + 31);
  HazardView& fuse = NewView();
  Show(fuse, blast, now);
  EXPECT_EQ(fuse.State(), Phase::Warning);
  fuse.Strike();
  EXPECT_FALSE(fuse.GameObject().ActiveSelf());

  // A lava warning that fades remembers it was not live; Strike then does nothing.
  const sim::HazardState& early =
      AddHazard(HazardKind::Lava, At(8, 0), At(8, 0), 1.645f, now + 60, now + 150);
  HazardView& warned = NewView();
  Show(warned, early, now);
  EXPECT_EQ(warned.State(), Phase::Warning);
  EXPECT_NEAR(warned.LavaMolten()->Transform().LocalPosition().y, -0.488f, 1e-5f);
  warned.Fade();
  warned.Strike();
  EXPECT_EQ(warned.State(), Phase::Fading);
}

TEST_F(HazardViewTest, MissingCatalogueEntriesAreSkipped) {
  library->Telegraph.clear();
  library->LavaCrust.clear();
  library->LavaGlow.clear();
  library->HeatHaze.clear();
  library->LavaRimFire.clear();
  library->FrostGround.clear();
  const int now = World().Tick;
  const sim::HazardState& lava =
      AddHazard(HazardKind::Lava, At(4, 0), At(4, 0), 1.645f, now + 30, now + 90);
  const sim::HazardState& rime =
      AddHazard(HazardKind::Rime, At(0, 4), At(0, 4), 1.0f, now, now + 90);
  HazardView& pool = NewView();
  HazardView& frost = NewView();
  Show(pool, lava, now);
  Show(frost, rime, now);
  EXPECT_EQ(pool.Mark(), nullptr);
  EXPECT_EQ(pool.LavaMolten(), nullptr);
  ASSERT_NE(frost.Ground(), nullptr);
  EXPECT_TRUE(frost.Ground()->Layers().empty());
  host.Step(kDt, 3);
  World().Tick = now + 30;
  pool.Strike();
  host.Step(kDt, 3);
  EXPECT_EQ(pool.State(), Phase::Striking);
  pool.Fade();
  frost.Fade();
  host.Step(kDt, 41);
  EXPECT_FALSE(pool.GameObject().ActiveSelf());
  EXPECT_FALSE(frost.GameObject().ActiveSelf());
}

TEST_F(HazardViewTest, IceTrailSegmentsJoinIntoOneRunLedByTheFirst) {
  const int now = World().Tick;
  const sim::HazardState& a =
      AddHazard(HazardKind::IceTrail, At(0, 0), At(1, 0), 0.4f, now, now + 200);
  const sim::HazardState& b =
      AddHazard(HazardKind::IceTrail, At(1, 0), At(2, 0), 0.4f, now, now + 210);
  const sim::HazardState& c =
      AddHazard(HazardKind::IceTrail, At(2, 0), At(3, 0), 0.4f, now, now + 220);
  HazardView& first = NewView();
  HazardView& second = NewView();
  HazardView& third = NewView();
  Show(first, a, now);
  Show(second, b, now);
  Show(third, c, now);
  host.Step(kDt);
  EXPECT_TRUE(first.Leader());
  EXPECT_FALSE(second.Leader());
  EXPECT_FALSE(third.Leader());
  EXPECT_NEAR(first.TrailLength(), 3.0f, 1e-4f);
  EXPECT_EQ(first.EndTick(), now + 220);
  ASSERT_NE(first.Ground(), nullptr);
  EXPECT_TRUE(first.Ground()->Layers()[0]->Enabled());
  EXPECT_FALSE(second.Ground()->Layers()[0]->Enabled());
  EXPECT_FALSE(third.Ground()->Layers()[0]->Enabled());

  // One texture section for the run, from the first segment's start.
  EXPECT_TRUE(second.TextureReady());
  EXPECT_EQ(second.TextureOrigin(), platform::Vector2(0.0f, 0.0f));
  const float u0 = first.Ground()->Mesh()->Uv0()[196].x;  // the capsule's centre

  HazardView::GroundTrailRuns runs;
  runs.Build(World().Hazards, World().Tick);
  EXPECT_EQ(runs.Runs().size(), 1u);

  // The first segment expires: the second leads, over the last two, and its
  // texture stays where it was.
  const int firstId = a.Id;
  std::erase_if(World().Hazards, [firstId](const auto& h) { return h->Id == firstId; });
  host.Step(kDt);
  EXPECT_TRUE(second.Leader());
  EXPECT_NEAR(second.TrailLength(), 2.0f, 1e-4f);
  EXPECT_EQ(second.TextureOrigin(), platform::Vector2(0.0f, 0.0f));
  // The centre of the new capsule lies half a metre further along the
  // section than the old one's: u moves by exactly that share.
  const float r = 0.4f + 0.05f;
  const float span = 2.0f * r + sim::ToSingle(sim::Tuning::ShardRange);
  EXPECT_NEAR(second.Ground()->Mesh()->Uv0()[196].x - u0, 0.5f / span, 1e-4f);
  // A segment 1 mm off the last end starts a run of its own.
  AddHazard(HazardKind::IceTrail, At(3.001f, 0), At(4, 0), 0.4f, now, now + 230);
  // An elite fire trail with another end tick never joins.
  AddHazard(HazardKind::EliteFireTrail, At(0, 5), At(1, 5), 0.4f, now, now + 100);
  AddHazard(HazardKind::EliteFireTrail, At(1, 5), At(2, 5), 0.4f, now, now + 101);
  runs.Build(World().Hazards, World().Tick);
  EXPECT_EQ(runs.Runs().size(), 4u);
}

// The runs are rebuilt every tick in kept buffers: what the last build left
// must not join, lead or texture the pieces of the next.
TEST_F(HazardViewTest, ARebuiltRunCacheAnswersAsAFreshOne) {
  const int now = World().Tick;
  HazardView::GroundTrailRuns kept;
  AddHazard(HazardKind::IceTrail, At(0, 0), At(1, 0), 0.4f, now, now + 200);
  AddHazard(HazardKind::IceTrail, At(1, 0), At(2, 0), 0.4f, now, now + 200);
  AddHazard(HazardKind::EliteFireTrail, At(0, 4), At(2, 4), 0.4f, now, now + 90);
  kept.Build(World().Hazards, World().Tick);
  ASSERT_EQ(kept.Runs().size(), 2u);

  // New pieces only, one starting where an old tail ended.
  World().Hazards.clear();
  const sim::HazardState& d =
      AddHazard(HazardKind::IceTrail, At(2, 0), At(3, 0), 0.4f, now, now + 200);
  const sim::HazardState& e =
      AddHazard(HazardKind::IceTrail, At(3, 0), At(4, 0), 0.4f, now, now + 200);
  const sim::HazardState& f =
      AddHazard(HazardKind::EliteFireTrail, At(2, 4), At(3, 4), 0.4f, now, now + 90);
  kept.Build(World().Hazards, World().Tick);
  HazardView::GroundTrailRuns fresh;
  fresh.Build(World().Hazards, World().Tick);
  ASSERT_EQ(kept.Runs().size(), fresh.Runs().size());
  for (std::size_t i = 0; i < fresh.Runs().size(); ++i) {
    EXPECT_EQ(kept.Runs()[i].First, fresh.Runs()[i].First);
    EXPECT_EQ(kept.Runs()[i].Last, fresh.Runs()[i].Last);
  }
  for (const sim::HazardState* h : {&d, &e, &f}) {
    const sim::HazardState *keptFirst = nullptr, *keptLast = nullptr;
    const sim::HazardState *freshFirst = nullptr, *freshLast = nullptr;
    ASSERT_TRUE(kept.Find(h->Id, keptFirst, keptLast));
    ASSERT_TRUE(fresh.Find(h->Id, freshFirst, freshLast));
    EXPECT_EQ(keptFirst, freshFirst);
    EXPECT_EQ(keptLast, freshLast);
    EXPECT_EQ(kept.TextureOrigin(h->Id), fresh.TextureOrigin(h->Id));
  }
  EXPECT_EQ(kept.TextureOrigin(e.Id), d.Position);
  const sim::HazardState* first = nullptr;
  const sim::HazardState* last = nullptr;
  EXPECT_FALSE(kept.Find(d.Id - 1, first, last));  // gone with the old set
}

}  // namespace

// The rim fire's systems have the room their feed declares, not their
// maximum: a lava grate's warning at full heat, stepped at the slowest
// frame a step allows, stays within it and never moves their particles.
TEST_F(HazardViewTest, ALavaRimsFireHoldsItsFullHeatFeedInTheRoomItDeclares) {
  const int now = World().Tick;
  const sim::HazardState& lava =
      AddHazard(HazardKind::Lava, At(4, 0), At(4, 0), 1.645f, now + 10, now + 400);
  HazardView& view = NewView();
  Show(view, lava, now - 100000);
  ASSERT_EQ(view.State(), Phase::Warning);
  platform::Transform* fire = view.Transform().Find("LavaRimFire");
  ASSERT_NE(fire, nullptr);
  const struct {
    const char* Name;
    int Room;
  } systems[] = {{"Licks", 71}, {"Sparks", 89}};
  for (const auto& s : systems) {
    platform::Transform* t = fire->Find(s.Name);
    ASSERT_NE(t, nullptr) << s.Name;
    auto* system = t->GameObject().GetComponent<platform::ParticleSystem>();
    ASSERT_NE(system, nullptr) << s.Name;
    EXPECT_EQ(platform::ParticleRoom(system->Settings()), s.Room) << s.Name;
    EXPECT_EQ(system->Main().MaxParticles, 400) << s.Name;
  }
  const auto* licks = fire->Find("Licks")->GameObject().GetComponent<platform::ParticleSystem>();
  const auto* sparks = fire->Find("Sparks")->GameObject().GetComponent<platform::ParticleSystem>();
  host.Step(1.0 / 30.0);
  const platform::Particle* licksAt = licks->Particles().data();
  const platform::Particle* sparksAt = sparks->Particles().data();
  int peakLicks = 0, peakSparks = 0;
  for (int frame = 0; frame < 90; ++frame) {
    host.Step(1.0 / 30.0);
    peakLicks = std::max(peakLicks, licks->ParticleCount());
    peakSparks = std::max(peakSparks, sparks->ParticleCount());
    ASSERT_EQ(licks->Particles().data(), licksAt) << frame;
    ASSERT_EQ(sparks->Particles().data(), sparksAt) << frame;
  }
  // Fed at full heat: near the room, never past it.
  EXPECT_GT(peakLicks, 50);
  EXPECT_LE(peakLicks, 71);
  EXPECT_GT(peakSparks, 60);
  EXPECT_LE(peakSparks, 89);
}
