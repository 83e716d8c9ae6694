// The chain effect pool: which pool a point takes, one pool per scene, the
// idle caps and idle objects destroyed behind the pool's back; the shock
// links arcs track, in key order, each gone with its arc.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"
#include "platform/core/Scenes.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "presentation/kit/BoltLines.h"
#include "presentation/looks/ArcHopView.h"
#include "presentation/looks/ChainEffectPool.h"
#include "presentation/looks/CooldownReadout.h"
#include "presentation/looks/EffectRibbon.h"

namespace {

using platform::Ref;
using platform::Vector3;
using presentation::ArcHopView;
using presentation::ChainEffectPool;
using presentation::CooldownReadout;
using presentation::EffectRibbon;

constexpr double kFrame = 1.0 / 60.0;

class ChainEffectPoolTest : public ::testing::Test {
 protected:
  ChainEffectPoolTest() {
    ChainEffectPool::ResetStatics();
    host.Step(kFrame);
  }
  ~ChainEffectPoolTest() override { ChainEffectPool::ResetStatics(); }

  static ChainEffectPool& StagePool(const char* name) {
    return platform::GameObject::Create(name).AddComponent<ChainEffectPool>();
  }

  platform::Platform host;
  platform::MaterialPtr core = std::make_shared<platform::Material>("Velmora/Line", "Test core");
  platform::MaterialPtr halo = std::make_shared<platform::Material>("Velmora/Line", "Test halo");
};

TEST_F(ChainEffectPoolTest, APointTakesTheFirstStageStrictlyWithinReachElseTheScenesPool) {
  ChainEffectPool& first = StagePool("First stage");
  ChainEffectPool& second = StagePool("Second stage");
  const Vector3 centre(2000.0f, 0.0f, 2000.0f);
  ChainEffectPool::AddStage(first, centre, 30.0f);
  ChainEffectPool::AddStage(second, centre + Vector3(40.0f, 0.0f, 0.0f), 30.0f);
  ChainEffectPool& scene = ChainEffectPool::At(Vector3(0.0f));
  EXPECT_EQ(scene.GameObject().Name(), "Chain effects");
  EXPECT_EQ(scene.Transform().Parent(), nullptr);
  struct Case {
    Vector3 Offset;
    const ChainEffectPool* Pool;
  };
  for (const Case c : {Case{{0.0f, 0.0f, 0.0f}, &first}, Case{{29.99f, 50.0f, -29.99f}, &first},
                       Case{{-30.0f, 0.0f, 0.0f}, &scene}, Case{{0.0f, 0.0f, 30.0f}, &scene},
                       Case{{0.0f, 0.0f, -30.0f}, &scene}, Case{{20.0f, 0.0f, 0.0f}, &first},
                       Case{{30.0f, 0.0f, 0.0f}, &second}, Case{{69.99f, 0.0f, 0.0f}, &second},
                       Case{{70.0f, 0.0f, 0.0f}, &scene}})
    EXPECT_EQ(&ChainEffectPool::At(centre + c.Offset), c.Pool)
        << c.Offset.x << ", " << c.Offset.y << ", " << c.Offset.z;
  // A stage whose pool is gone is skipped; a removed stage no longer counts.
  platform::Destroy(first.GameObject());
  host.Step(kFrame);
  EXPECT_EQ(&ChainEffectPool::At(centre + Vector3(35.0f, 0.0f, 0.0f)), &second);
  EXPECT_EQ(&ChainEffectPool::At(centre), &scene);
  ChainEffectPool::RemoveStage(second);
  EXPECT_EQ(&ChainEffectPool::At(centre + Vector3(40.0f, 0.0f, 0.0f)), &scene);
}

TEST_F(ChainEffectPoolTest, EachSceneGetsItsOwnPoolAndNoneOutlivesItsScene) {
  platform::Scenes::Register("Pool scene", [] {});
  ChainEffectPool& first = ChainEffectPool::Current();
  EXPECT_EQ(&ChainEffectPool::Current(), &first);
  ArcHopView& arc = first.Take(core, halo, 1);
  first.Return(arc, core, halo, 1);
  const Ref<ChainEffectPool> old(first);
  const Ref<ArcHopView> idle(arc);
  platform::Scenes::Load("Pool scene");
  host.Step(kFrame);
  EXPECT_EQ(old.Get(), nullptr);
  EXPECT_EQ(idle.Get(), nullptr);
  ChainEffectPool& second = ChainEffectPool::Current();
  EXPECT_EQ(second.FreeCount(), 0);
  EXPECT_EQ(second.Made(), 0);
  // Reloading the same scene is a new scene with a new pool.
  const Ref<ChainEffectPool> before(second);
  platform::Scenes::Reload();
  host.Step(kFrame);
  EXPECT_EQ(before.Get(), nullptr);
  ChainEffectPool& third = ChainEffectPool::Current();
  EXPECT_EQ(third.GameObject().Name(), "Chain effects");
  // A destroyed pool is replaced on the next request.
  const Ref<ChainEffectPool> gone(third);
  platform::Destroy(third.GameObject());
  host.Step(kFrame);
  ASSERT_EQ(gone.Get(), nullptr);
  EXPECT_NE(Ref<ChainEffectPool>(ChainEffectPool::Current()), gone);
}

TEST_F(ChainEffectPoolTest, IdleStacksKeep640ArcsOfAKeyAnd64RibbonsOfASizeAnd64Readouts) {
  ChainEffectPool& pool = ChainEffectPool::Current();
  std::vector<ArcHopView*> arcs;
  for (int i = 0; i <= ChainEffectPool::MaxIdleArcs; ++i) arcs.push_back(&pool.Take(core, halo, 0));
  std::vector<EffectRibbon*> ribbons;
  std::vector<CooldownReadout*> readouts;
  for (int i = 0; i <= 64; ++i) {
    ribbons.push_back(&pool.TakeRibbon("Test ribbon", 4, 6));
    readouts.push_back(&pool.TakeDuration());
  }
  EXPECT_EQ(pool.Made(), 641);
  const Ref<ArcHopView> lastArc(arcs.back());
  const Ref<EffectRibbon> lastRibbon(ribbons.back());
  const Ref<CooldownReadout> lastReadout(readouts.back());
  for (ArcHopView* arc : arcs) pool.Return(*arc, core, halo, 0);
  for (EffectRibbon* ribbon : ribbons) pool.Return(*ribbon, 4, 6);
  for (CooldownReadout* readout : readouts) pool.Return(*readout);
  // Another key and another size have room of their own.
  ArcHopView& forked = pool.Take(core, halo, 2);
  pool.Return(forked, core, halo, 2);
  EffectRibbon& wide = pool.TakeRibbon("Wide ribbon", 4, 8);
  pool.Return(wide, 4, 8);
  host.Step(kFrame);
  EXPECT_EQ(pool.FreeCount(), 641);
  EXPECT_EQ(pool.FreeRibbons(4, 6), 64);
  EXPECT_EQ(pool.FreeRibbons(4, 8), 1);
  EXPECT_EQ(pool.FreeReadouts(), 64);
  EXPECT_EQ(lastArc.Get(), nullptr);
  EXPECT_EQ(lastRibbon.Get(), nullptr);
  EXPECT_EQ(lastReadout.Get(), nullptr);
  EXPECT_FALSE(arcs.front()->GameObject().ActiveSelf());
  EXPECT_EQ(&arcs.front()->Transform().Parent()->GameObject(), &pool.GameObject());
}

TEST_F(ChainEffectPoolTest, AnIdleObjectDestroyedBehindThePoolIsSkipped) {
  ChainEffectPool& pool = ChainEffectPool::Current();
  ArcHopView& a = pool.Take(core, halo, 1);
  ArcHopView& b = pool.Take(core, halo, 1);
  EffectRibbon& r = pool.TakeRibbon("Test ribbon", 2, 2);
  EffectRibbon& s = pool.TakeRibbon("Test ribbon", 2, 2);
  CooldownReadout& c = pool.TakeDuration();
  CooldownReadout& d = pool.TakeDuration();
  pool.Return(a, core, halo, 1);
  pool.Return(b, core, halo, 1);
  pool.Return(r, 2, 2);
  pool.Return(s, 2, 2);
  pool.Return(c);
  pool.Return(d);
  const Ref<ArcHopView> first(a);
  const Ref<EffectRibbon> firstRibbon(r);
  const Ref<CooldownReadout> firstReadout(c);
  // The last returned go while idle: the next idle ones are given.
  platform::Destroy(b.GameObject());
  platform::Destroy(s.GameObject());
  platform::Destroy(d.GameObject());
  host.Step(kFrame);
  EXPECT_EQ(Ref<ArcHopView>(pool.Take(core, halo, 1)), first);
  EXPECT_EQ(Ref<EffectRibbon>(pool.TakeRibbon("Again", 2, 2)), firstRibbon);
  EXPECT_EQ(Ref<CooldownReadout>(pool.TakeDuration()), firstReadout);
  // With none left alive, a new one.
  pool.Return(a, core, halo, 1);
  platform::Destroy(a.GameObject());
  host.Step(kFrame);
  const int made = pool.Made();
  ArcHopView& fresh = pool.Take(core, halo, 1);
  EXPECT_NE(Ref<ArcHopView>(fresh), first);
  EXPECT_EQ(pool.Made(), made + 1);
  EXPECT_EQ(pool.FreeCount(), 0);
}

TEST_F(ChainEffectPoolTest, AStagesDurationReadoutsTakeItsPoolAndLayer) {
  ChainEffectPool& stage = StagePool("Stage chains");
  stage.GameObject().SetLayer(31);
  const Vector3 centre(2200.0f, 0.0f, 2000.0f);
  ChainEffectPool::AddStage(stage, centre, 30.0f);
  CooldownReadout* readout =
      CooldownReadout::PlayDuration(centre + Vector3(5.0f, 0.0f, 0.0f), 0.2f, 1.0f);
  ASSERT_NE(readout, nullptr);
  EXPECT_EQ(&readout->Transform().Parent()->GameObject(), &stage.GameObject());
  EXPECT_EQ(readout->GameObject().Layer(), 31);
  ASSERT_NE(readout->Label(), nullptr) << "no default font";
  EXPECT_EQ(readout->Label()->GameObject().Layer(), 31);
  EXPECT_EQ(readout->Label()->Text(), "<b>+0.2s duration</b>");
  EXPECT_EQ(ChainEffectPool::Current().FreeReadouts(), 0);
}

}  // namespace

namespace {

// Links tracked out of order read back in key order, a link's arc going
// home takes only its own entry, and a key tracked again points at its newest arc.
TEST_F(ChainEffectPoolTest, ShockLinksKeepKeyOrderAndLoseOnlyTheirOwnArc) {
  ArcHopView::ShockLinks links;
  const ArcHopView::LinkKey keys[] = {{4, 1}, {1, 9}, {4, 0}, {2, 2}, {1, 3}};
  std::vector<ArcHopView*> arcs;
  for (const auto& key : keys) {
    ArcHopView* arc = ArcHopView::Thin(core, halo, Vector3(0.0f), Vector3(1.0f, 0.0f, 0.0f),
                                       platform::Color(1.0f));
    ASSERT_NE(arc, nullptr);
    arc->TrackShockLink(links, key);
    arcs.push_back(arc);
  }
  const auto order = [&links] {
    std::vector<ArcHopView::LinkKey> out;
    for (const auto& [key, ref] : links) out.push_back(key);
    return out;
  };
  using Keys = std::vector<ArcHopView::LinkKey>;
  EXPECT_EQ(order(), (Keys{{1, 3}, {1, 9}, {2, 2}, {4, 0}, {4, 1}}));
  EXPECT_EQ(links.find({2, 2})->second.Get(), arcs[3]);
  EXPECT_EQ(links.find({3, 3}), links.end());

  arcs[1]->UntrackShockLink();
  EXPECT_EQ(order(), (Keys{{1, 3}, {2, 2}, {4, 0}, {4, 1}}));
  // A key taken over by a newer arc stays when the older one lets go.
  arcs[0]->TrackShockLink(links, {2, 2});
  arcs[3]->UntrackShockLink();
  ASSERT_NE(links.find({2, 2}), links.end());
  EXPECT_EQ(links.find({2, 2})->second.Get(), arcs[0]);
  EXPECT_EQ(links.size(), 4u);
  links.clear();
  EXPECT_TRUE(links.empty());
}

// A list torn down before its arcs (a view going before the pool's arcs, or
// an arc displaced from its key) is never reached again: the arcs letting go
// afterwards, by hand, by going home or by being destroyed, touch nothing
// (the sanitizer build reads freed memory otherwise).
TEST_F(ChainEffectPoolTest, ArcsOutlivingTheirShockLinksLetGoOfNothing) {
  auto links = std::make_unique<ArcHopView::ShockLinks>();
  std::vector<ArcHopView*> arcs;
  for (int i = 0; i < 3; ++i) {
    ArcHopView* arc = ArcHopView::Thin(core, halo, Vector3(0.0f), Vector3(1.0f, 0.0f, 0.0f),
                                       platform::Color(1.0f));
    ASSERT_NE(arc, nullptr);
    arcs.push_back(arc);
  }
  arcs[0]->TrackShockLink(*links, {1, 2});
  arcs[1]->TrackShockLink(*links, {1, 2});  // displaces the first
  arcs[2]->TrackShockLink(*links, {3, 4});
  links.reset();
  arcs[0]->UntrackShockLink();
  arcs[1]->EndShockLink();
  platform::Destroy(arcs[2]->GameObject());
  host.Step(kFrame);

  // A cleared list lets its arcs go the same way.
  ArcHopView::ShockLinks kept;
  ArcHopView* arc =
      ArcHopView::Thin(core, halo, Vector3(0.0f), Vector3(1.0f, 0.0f, 0.0f), platform::Color(1.0f));
  ASSERT_NE(arc, nullptr);
  arc->TrackShockLink(kept, {5, 6});
  kept.clear();
  arc->TrackShockLink(kept, {7, 8});
  EXPECT_EQ(kept.find({7, 8})->second.Get(), arc);
  arc->UntrackShockLink();
  EXPECT_TRUE(kept.empty());
}

}  // namespace

namespace {

// Arcs made ahead wait idle, hidden, and a take lays them as it lays a
// fresh one: the same points from the same stream.
TEST_F(ChainEffectPoolTest, ArcsMadeAheadAreTakenBeforeAnyIsMadeAndLayAsAFreshOne) {
  ChainEffectPool& pool = ChainEffectPool::Current();
  platform::Random before = platform::Random::Global();
  pool.Prepare(core, halo, 0, 3);
  pool.Prepare(core, halo, 0, 3);
  pool.Prepare(nullptr, halo, 0, 3);
  EXPECT_EQ(platform::Random::Global().NextUInt(), before.NextUInt());
  EXPECT_EQ(pool.Made(), 3);
  EXPECT_EQ(pool.FreeCount(), 3);

  const Vector3 from(0.0f, 1.0f, 0.0f), to(4.0f, 1.0f, 1.0f);
  const platform::Color colour{0.6f, 0.3f, 1.0f, 1.0f};
  const platform::Random stream = platform::Random::Global();
  ArcHopView* kept = ArcHopView::Thin(core, halo, from, to, colour);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(pool.Made(), 3) << "taken from the arcs made ahead";
  const std::vector<Vector3> laid = kept->Bolt()->Points();
  kept->GameObject().SetActive(false);

  for (int i = 0; i < 2; ++i) ArcHopView::Thin(core, halo, from, to, colour);
  EXPECT_EQ(pool.Made(), 3);
  platform::Random::Global() = stream;
  ArcHopView* made = ArcHopView::Thin(core, halo, from, to, colour);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(pool.Made(), 4) << "past the ones made ahead, a new one";
  EXPECT_EQ(made->Bolt()->Points(), laid);
}

TEST_F(ChainEffectPoolTest, APlayedRibbonsStepKeepsWhatItCapturedUntilItEndsAndLetsGoOnce) {
  ChainEffectPool& pool = ChainEffectPool::Current();
  const auto held = std::make_shared<int>(0);
  EffectRibbon& ribbon = pool.TakeRibbon("Test ribbon", 4, 6);
  // A capture as large as the game's widest looks, and one owning a count.
  struct Wide {
    float Values[32];
  } wide{};
  wide.Values[31] = 3.0f;
  ribbon.Play(&pool, [held, wide](float) { return ++*held < static_cast<int>(wide.Values[31]); });
  EXPECT_TRUE(ribbon.Playing());
  EXPECT_EQ(held.use_count(), 2);
  for (int frame = 0; frame < 5; ++frame) host.Step(kFrame);
  EXPECT_EQ(*held, 3) << "stepped each frame until its step said so, then no more";
  EXPECT_FALSE(ribbon.Playing());
  EXPECT_EQ(held.use_count(), 1) << "the step let go of its capture as it ended";

  const auto destroyed = std::make_shared<int>(0);
  EffectRibbon& doomed = pool.TakeRibbon("Test ribbon", 4, 6);
  doomed.Play(&pool, [destroyed](float) { return true; });
  EXPECT_EQ(destroyed.use_count(), 2);
  platform::Destroy(doomed.GameObject());
  host.Step(kFrame);
  EXPECT_EQ(destroyed.use_count(), 1) << "a ribbon destroyed mid-play lets go of its step";
}

}  // namespace
