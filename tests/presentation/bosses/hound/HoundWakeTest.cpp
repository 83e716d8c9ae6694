// The Hound's charged-ground wake: the floor stadium of a segment cut to the
// arena, the hostile storm surfaces with their union, full until the trail
// ends and fading over 0.4 s (also once the simulation dropped the trail),
// and the crackle arcs: their count per segment, the rising sparks, and no
// point outside the band, the height range or the shrunk arena.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

#include "game/world/SimSpace.h"
#include "platform/assets/StandInAssets.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "presentation/bosses/hound/HoundAttackEffects.h"
#include "presentation/bosses/hound/HoundWakeCrackle.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "presentation/enemies/hazards/HostileGroundUnion.h"
#include "presentation/looks/EffectLibrary.h"
#include "sim/bosses/hound/HoundRules.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/AiAttacks.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/tuning/Tuning.h"

namespace {

using platform::Vector3;
using presentation::HoundAttackEffects;
using presentation::HoundWakeCrackle;
using sim::AiStage;
using sim::BossAttack;
using sim::Vec2;

// Checks the wake through HoundAttackEffects, which builds the floor meshes and keeps a ground
// record per trail segment, and through HoundWakeCrackle, which draws the arcs. A test writes a
// trail and an AI state into the fixture's BossState, passes in ticks by hand and reads back the
// records, layer opacity or line points. Both objects carry state from one call to the next, so
// the order of the ticks within a test matters. Sim points are flat: their X becomes world x and
// their Y becomes world z.
Vec2 V(float x, float y) { return {sim::FromSingle(x), sim::FromSingle(y)}; }
float Arena() { return sim::ToSingle(sim::Tuning::BossArenaRadius); }

// Reads the opacity from the renderer's property block, not from its material, so _Color must
// already have been set there as a Vector4.
float Alpha(const platform::Renderer* r) {
  return std::get<platform::Vector4>(*r->GetPropertyBlock().Get("_Color")).a;
}

class HoundWakeTest : public ::testing::Test {
 protected:
  // The seat lies at the origin, so distances from the arena centre are plain lengths of x and z.
  // In the Recovery stage set here a segment runs to its recorded end, whatever body position is
  // passed in; tests that need the moving end enter Active themselves.
  void SetUp() override {
    platform::StandInAssets::Register();
    host.Step(1.0 / 60.0);
    effects = presentation::EffectCatalogue();
    holder = &platform::GameObject::Create("holder");
    state.Floor = 1;
    state.Seat = V(0, 0);
    state.Aim = V(1, 0);
    body.Radius = sim::SimScalar(2);
    Enter(BossAttack::ThunderCharge, AiStage::Recovery);
  }
  // The AI state stores an attack of its own numbering, so the boss attack is translated through
  // the FromBoss table, indexed by its enum value.
  void Enter(BossAttack attack, AiStage stage) {
    state.Ai.State = sim::StateId(sim::AiAttacks::FromBoss[static_cast<int>(attack)], stage);
  }
  // Replaces the whole trail. Starts and ends are parallel lists: entry i of both makes segment i,
  // so they have to be cleared and filled together.
  void Trail(int live, int end, std::vector<std::pair<Vec2, Vec2>> segments) {
    state.Hound.TrailLiveTick = live;
    state.Hound.TrailEndTick = end;
    state.Hound.TrailStarts.clear();
    state.Hound.TrailEnds.clear();
    for (const auto& [a, b] : segments) {
      state.Hound.TrailStarts.push_back(a);
      state.Hound.TrailEnds.push_back(b);
    }
  }
  // Builds a separate effects object on the shared holder, with no ground, fade or crackle carried
  // over from another one. The library may be null, which is itself a tested case.
  std::unique_ptr<HoundAttackEffects> Make(const presentation::EffectLibrary* fx) {
    return std::make_unique<HoundAttackEffects>(&holder->Transform(), nullptr, nullptr, fx);
  }
  // The first layer's alpha of segment i, or -1 when it is off.
  static float Shown(const HoundAttackEffects& a, std::size_t i) {
    // The index is checked before the surface is touched, since a hidden or faded wake can leave
    // no records at all. Returning -1 keeps a layer that is off distinct from an enabled one with
    // alpha 0.
    if (a.WakeGrounds().size() <= i || a.WakeGrounds()[i].Surface == nullptr) return -1.0f;
    const auto layers = a.WakeGrounds()[i].Surface->Layers();
    return !layers.empty() && layers[0]->Enabled() ? Alpha(layers[0]) : -1.0f;
  }

  // Declared first, so it is destroyed last, after the effect library and the states below it.
  platform::Platform host;
  std::shared_ptr<const presentation::EffectLibrary> effects;
  platform::GameObject* holder = nullptr;
  sim::BossState state;
  sim::EnemyState body;
};

TEST_F(HoundWakeTest, TheFloorIsAStadiumOfFiftyPointsCutToTheArena) {
  const sim::SimScalar half = sim::HoundRules::TrailHalfWidth;
  // Two half circles of 25 points each give the 50, and a fan over them needs 50 - 2 = 48
  // triangles. The half width is 1.5 m, which all the expected points below follow from.
  const auto mesh = HoundAttackEffects::WakeGroundMesh(V(-5, 0), V(5, 0), half, V(0, 0),
                                                       sim::Tuning::BossArenaRadius);
  EXPECT_EQ(mesh->Name(), "ThunderRush shared Storm floor");
  ASSERT_EQ(mesh->VertexCount(), 50);
  EXPECT_EQ(mesh->IndexCount(), 48 * 3);
  // The first point is the right side of the far end, the half circles meet
  // the sides at the 25th.
  EXPECT_NEAR(mesh->Positions()[0].x, 5.0f, 1e-5f);
  EXPECT_NEAR(mesh->Positions()[0].z, -1.5f, 1e-5f);
  // Point 12 is halfway round the far cap, so it lies a full half width beyond the end: 5 + 1.5 =
  // 6.5.
  EXPECT_NEAR(mesh->Positions()[12].x, 6.5f, 1e-5f);
  EXPECT_NEAR(mesh->Positions()[25].x, -5.0f, 1e-5f);
  EXPECT_NEAR(mesh->Positions()[25].z, 1.5f, 1e-5f);
  for (const Vector3 p : mesh->Positions()) EXPECT_EQ(p.y, 0.0f);
  // The small slack on the upper bound allows for rounding; the lower bound has none.
  for (const platform::Vector2 uv : mesh->Uv0()) {
    EXPECT_GE(uv.x, 0.0f);
    EXPECT_LE(uv.x, 1.0f + 1e-6f);
    EXPECT_GE(uv.y, 0.0f);
    EXPECT_LE(uv.y, 1.0f + 1e-6f);
  }

  // Against the wall the cut keeps every point inside the 128-gon.
  const auto edge = HoundAttackEffects::WakeGroundMesh(V(0, 10), V(0, 16.5f), half, V(0, 0),
                                                       sim::Tuning::BossArenaRadius);
  ASSERT_GE(edge->VertexCount(), 3);
  // A 128-sided polygon whose sides touch the circle has its corners at radius / cos(pi / 128),
  // about 0.03 % beyond it. A cut point may therefore lie slightly outside the true arena radius.
  const float outer = Arena() / std::cos(std::numbers::pi_v<float> / 128.0f) + 1e-3f;
  float reach = 0.0f;
  for (const Vector3 p : edge->Positions()) reach = std::max(reach, std::hypot(p.x, p.z));
  EXPECT_LE(reach, outer);
  // The lower bound catches a cut that removes too much: the uncut cap would reach 16.5 + 1.5 = 18
  // m, so the clipped shape has to touch the wall.
  EXPECT_GT(reach, Arena() - 0.01f);
  // Cutting changes the number of points, but the result is still one convex fan, so n points give
  // n - 2 triangles.
  EXPECT_EQ(edge->IndexCount(), (edge->VertexCount() - 2) * 3);

  // A stadium wholly outside the arena is an empty mesh.
  const auto outside = HoundAttackEffects::WakeGroundMesh(V(40, 0), V(50, 0), half, V(0, 0),
                                                          sim::Tuning::BossArenaRadius);
  EXPECT_EQ(outside->VertexCount(), 0);
  EXPECT_EQ(outside->IndexCount(), 0);

  // Shorter than about 0.03 m: a near circle built along +x.
  const auto dot = HoundAttackEffects::WakeGroundMesh(V(1, 1), V(1.01f, 1), half, V(0, 0),
                                                      sim::Tuning::BossArenaRadius);
  ASSERT_EQ(dot->VertexCount(), 50);
  EXPECT_NEAR(dot->Positions()[0].x, 1.01f, 1e-4f);
  // The offset is still the full half width for such a short segment: 1 - 1.5 = -0.5.
  EXPECT_NEAR(dot->Positions()[0].z, -0.5f, 1e-4f);
}

TEST_F(HoundWakeTest, TheGroundIsFullUntilTheTrailEndsThenFadesOverFourTenths) {
  auto attacks = Make(effects.get());
  auto& unionObject = platform::GameObject::Create("union");
  auto& group = unionObject.AddComponent<presentation::HostileGroundUnion>();
  attacks->SetGroundUnion(&group);
  // The two segments share the corner (6, 0). Live from tick 100 and ending at 130, the trail is
  // full over that span.
  Trail(100, 130, {{V(0, 0), V(6, 0)}, {V(6, 0), V(6, 5)}});
  attacks->DrawWakeGround(state, 99.0f, nullptr, false);
  EXPECT_TRUE(attacks->WakeGrounds().empty()) << "not live yet";
  attacks->DrawWakeGround(state, 110.0f, nullptr, false);
  ASSERT_EQ(attacks->WakeGrounds().size(), 2u);
  // The full opacity is measured here and later shares are taken relative to it, so the test
  // doesn't depend on the catalogue's chosen value.
  const float full = Shown(*attacks, 0);
  ASSERT_GT(full, 0.0f);
  for (const auto& record : attacks->WakeGrounds()) {
    EXPECT_TRUE(record.Surface->Hostile());
    EXPECT_EQ(record.Surface->Union(), &group);
    EXPECT_EQ(record.Surface->GroundElement(), sim::Element::Storm);
    EXPECT_EQ(record.Surface->Mesh(), record.Mesh);
  }
  EXPECT_EQ(attacks->WakeGrounds()[1].To, V(6, 5));
  // Kept as a bare address for comparison only; the record goes on owning the mesh.
  const platform::Mesh* kept = attacks->WakeGrounds()[0].Mesh.get();

  struct Case {
    float Tick;
    float Share;  // of the full opacity; -1 hidden
  };
  // 0.4 s is 12 ticks, so the share is (142 - tick) / 12 after tick 130: 6 / 12 = 0.5 at 136 and 3
  // / 12 = 0.25 at 139.
  for (const Case c :
       {Case{130.0f, 1.0f}, Case{136.0f, 0.5f}, Case{139.0f, 0.25f}, Case{142.0f, -1.0f}}) {
    attacks->DrawWakeGround(state, c.Tick, nullptr, false);
    if (c.Share < 0.0f)
      EXPECT_EQ(Shown(*attacks, 0), -1.0f) << c.Tick;
    else
      EXPECT_NEAR(Shown(*attacks, 0), full * c.Share, 1e-4f) << c.Tick;
  }
  // The record is still there at tick 142 although its layer is off, because the state still holds
  // the trail. Once the trail has been dropped, the end of the fade removes the records instead.
  EXPECT_EQ(attacks->WakeGrounds()[0].Mesh.get(), kept) << "unmoved segments keep their mesh";

  // The simulation drops the trail right after its end: the fade goes on.
  auto fresh = Make(effects.get());
  // This draw has to come before ClearTrail: it is the only time this object sees the segments and
  // the end tick 130 that the later fade is reckoned from.
  fresh->DrawWakeGround(state, 129.0f, nullptr, false);
  state.Hound.ClearTrail();
  ASSERT_EQ(state.Hound.TrailLiveTick, 0);
  // Only the remembered trail can produce this ground, as the state's live tick is now 0.
  fresh->DrawWakeGround(state, 136.0f, nullptr, false);
  ASSERT_EQ(fresh->WakeGrounds().size(), 2u);
  EXPECT_NEAR(Shown(*fresh, 0), full * 0.5f, 1e-4f);
  EXPECT_NEAR(Shown(*fresh, 1), full * 0.5f, 1e-4f);
  fresh->DrawWakeGround(state, 142.0f, nullptr, false);
  EXPECT_TRUE(fresh->WakeGrounds().empty()) << "faded out, then disposed";
}

TEST_F(HoundWakeTest, TimeGoingBackHidingANewTrailAndAnotherBossStartTheGroundOver) {
  auto attacks = Make(effects.get());
  state.EnemyId = 8;
  Trail(100, 130, {{V(0, 0), V(6, 0)}});
  attacks->DrawWakeGround(state, 120.0f, nullptr, false);
  ASSERT_EQ(attacks->WakeGrounds().size(), 1u);
  // A rebuilt ground is a new surface, though it may take the storage and
  // parked objects of the one it replaces.
  const auto identity = [&] { return attacks->WakeGrounds()[0].Surface->Identity(); };
  // Comparing addresses would not show a rebuild, because the new surface may reuse the old one's
  // storage. The identity number does.
  std::uint64_t first = identity();
  ASSERT_NE(attacks->WakeGrounds()[0].Surface->Root(), nullptr);
  // Five ticks backwards, yet still inside the live span, so the segment is drawn again at once
  // rather than removed.
  attacks->DrawWakeGround(state, 115.0f, nullptr, false);
  ASSERT_EQ(attacks->WakeGrounds().size(), 1u);
  EXPECT_NE(identity(), first) << "a clock correction rebuilds";
  ASSERT_NE(attacks->WakeGrounds()[0].Surface->Root(), nullptr);
  // The last argument hides the wake, which drops the records rather than switching their layers
  // off. The next call has to build them anew.
  attacks->DrawWakeGround(state, 116.0f, nullptr, true);
  EXPECT_TRUE(attacks->WakeGrounds().empty());
  attacks->DrawWakeGround(state, 117.0f, nullptr, false);
  first = identity();
  Trail(200, 230, {{V(0, 0), V(3, 0)}});
  attacks->DrawWakeGround(state, 210.0f, nullptr, false);
  EXPECT_NE(identity(), first);
  EXPECT_EQ(attacks->WakeGrounds()[0].To, V(3, 0));
  // Another boss's state with the same trail starts over too.
  first = identity();
  // The trail and its ticks stay the same and time moves forward, so the enemy id alone has to
  // trigger the new start.
  state.EnemyId = 9;
  attacks->DrawWakeGround(state, 211.0f, nullptr, false);
  EXPECT_NE(identity(), first);
}

TEST_F(HoundWakeTest, DuringTheChargeTheNewestSegmentEndsAtTheDrawnBody) {
  Enter(BossAttack::ThunderCharge, AiStage::Active);
  Trail(100, 160, {{V(-8, 0), V(-8, 4)}, {V(-8, 4), V(4, 4)}});
  // The newest segment runs from (-8, 4) to (4, 4), so this body position lies on it, 8 m along
  // its 12 m.
  const Vector3 drawn = game::SimSpace::ToWorld(V(0, 4), 0.0f);
  EXPECT_EQ(HoundWakeCrackle::WakeEnd(state, 1, &drawn), V(0, 4));
  EXPECT_EQ(HoundWakeCrackle::WakeEnd(state, 0, &drawn), V(-8, 4)) << "only the newest";
  EXPECT_EQ(HoundWakeCrackle::WakeEnd(state, 1, nullptr), V(4, 4));
  const Vector3 ahead = game::SimSpace::ToWorld(V(5, 4), 0.0f);
  EXPECT_EQ(HoundWakeCrackle::WakeEnd(state, 1, &ahead), V(4, 4)) << "never ahead of the end";
  // One metre before the segment's start. A position off either end is ignored and the recorded
  // end is used, so the segment can't turn round.
  const Vector3 behind = game::SimSpace::ToWorld(V(-9, 4), 0.0f);
  EXPECT_EQ(HoundWakeCrackle::WakeEnd(state, 1, &behind), V(4, 4));
  Enter(BossAttack::ThunderCharge, AiStage::Recovery);
  // The same body position that shortened the segment in Active has no effect once the charge is
  // over.
  EXPECT_EQ(HoundWakeCrackle::WakeEnd(state, 1, &drawn), V(4, 4));
  // An end on the arena edge is where the charge stopped.
  Enter(BossAttack::ThunderCharge, AiStage::Active);
  const Vec2 wall{sim::Tuning::BossArenaRadius, sim::SimScalar::Zero};
  Trail(100, 160, {{V(0, 0), wall}});
  const Vector3 mid = game::SimSpace::ToWorld(V(5, 0), 0.0f);
  // The body is drawn well short of the wall, and the stage is Active, but the end still stays at
  // the wall.
  EXPECT_EQ(HoundWakeCrackle::WakeEnd(state, 0, &mid), wall);

  auto attacks = Make(effects.get());
  Trail(100, 160, {{V(-8, 0), V(-8, 4)}, {V(-8, 4), V(4, 4)}});
  // The drawn end has to reach the ground record too, not just the helper: the floor stops at (0,
  // 4) under the body.
  attacks->DrawWakeGround(state, 110.0f, &drawn, false);
  ASSERT_EQ(attacks->WakeGrounds().size(), 2u);
  EXPECT_EQ(attacks->WakeGrounds()[1].To, V(0, 4));
}

TEST_F(HoundWakeTest, ArcsPerSegmentAreAboutOnePerMetreAndAHalfBetweenSixAndTwentyFour) {
  struct Case {
    float Length;
    int Arcs;
  };
  // The short lengths 2 and 0.04 both give the minimum of 6, and 28.3 and 40 both give the maximum
  // of 24. The 9 arcs at 10 m are what the next test counts on.
  for (const Case c : {Case{10.0f, 9}, Case{40.0f, 24}, Case{2.0f, 6}, Case{0.04f, 6},
                       Case{8.3f, 8}, Case{28.3f, 24}})
    EXPECT_EQ(HoundWakeCrackle::ArcCount(c.Length), c.Arcs) << c.Length;
}

TEST_F(HoundWakeTest, NoArcPointLeavesTheBandTheHeightRangeOrTheShrunkArena) {
  HoundWakeCrackle crackle(&holder->Transform(), effects.get());
  // Along the wall, so the band reaches past the arena circle.
  const Vec2 a = V(-5, 15.9f), b = V(5, 15.9f);
  Trail(100, 400, {{a, b}, {V(0, 0), V(0.03f, 0)}});
  // Points are measured from the segment's start at trail height. As the segment runs along +x,
  // r.x is the distance along it, r.z the offset across it and r.y the height above the trail.
  const Vector3 from = game::SimSpace::ToWorld(a, HoundWakeCrackle::TrailHeight);
  // The 0.16 m margin comes off both limits: the band becomes 1.5 - 0.16 = 1.34 m to each side,
  // and the arena radius shrinks by the same amount.
  const float band = sim::ToSingle(sim::HoundRules::TrailHalfWidth) - 0.16f;
  const float shrunk = Arena() - 0.16f;
  int lit = 0, sparks = 0;
  // Half-tick steps cover ticks 100 to 219.5, so moments between two simulation ticks are checked
  // as well, all of them long before the end at 400.
  for (int f = 0; f < 240; ++f) {
    const float tick = 100.0f + static_cast<float>(f) * 0.5f;
    crackle.Wake(state, tick, nullptr);
    ASSERT_NE(crackle.Host(), nullptr);
    ASSERT_EQ(crackle.Pieces().size(), 1u) << "the 0.03 m segment uses no piece";
    const auto& arcs = crackle.Pieces()[0].Arcs;
    ASSERT_EQ(arcs.size(), 9u);
    for (std::size_t n = 0; n < arcs.size(); ++n) {
      const auto& arc = arcs[n];
      for (const platform::LineRenderer* line : {arc.Core.Get(), arc.Fork.Get(), arc.Halo.Get()}) {
        // An arc need not have all three lines, and one that is off may hold old points, so
        // neither case is measured.
        if (line == nullptr || !line->Enabled()) continue;
        ++lit;
        for (int k = 0; k < line->PositionCount(); ++k) {
          const Vector3 p = line->Positions()[static_cast<std::size_t>(k)];
          const Vector3 r = p - from;
          EXPECT_GE(r.x, -1e-4f);
          EXPECT_LE(r.x, 10.0f + 1e-4f);
          EXPECT_LE(std::abs(r.z), band + 1e-4f);
          EXPECT_GE(r.y, 0.025f - 1e-4f);
          EXPECT_LE(r.y, 0.45f + 1e-4f);
          // This uses the world point p, not r, because the arena is centred on the origin and not
          // on the segment's start.
          EXPECT_LE(std::hypot(p.x, p.z), shrunk + 1e-3f) << "tick " << tick;
        }
      }
      // Arcs 4 and the like rise off the ground from where they start.
      if (n % 5 == 4 && arc.Core->Enabled() && arc.Points[8].y > arc.Points[0].y + 0.1f) ++sparks;
    }
  }
  // Guards against an empty pass: the bounds above are only checked for enabled lines, so enough
  // of them must have been seen.
  EXPECT_GT(lit, 500);
  EXPECT_GT(sparks, 0);
  // The crackle dies out over the last 13 ticks and is gone at the end.
  crackle.Wake(state, 399.0f, nullptr);
  // The end tick no longer belongs to the live span. Unlike the ground, the crackle has no fade
  // after it.
  crackle.Wake(state, 400.0f, nullptr);
  EXPECT_EQ(crackle.Host(), nullptr);
  EXPECT_TRUE(crackle.Pieces().empty());
}

TEST_F(HoundWakeTest, NoLibraryNoArcMaterialTheFrenzyAndDeathDrawNoWake) {
  Trail(100, 160, {{V(0, 0), V(6, 0)}});
  {
    // Without a library the effects object still works and still has a crackle object, but that
    // one never creates its host.
    auto bare = Make(nullptr);
    std::vector<HoundAttackEffects::Shape> shapes;
    bare->Show(state, body, shapes, nullptr, 110.0f, 0.5f, nullptr, nullptr, 0.0f);
    EXPECT_TRUE(bare->WakeGrounds().empty());
    EXPECT_EQ(bare->Crackle()->Host(), nullptr);
  }
  // Differs from the null case: the library exists, so the missing material has to be noticed by
  // itself.
  presentation::EffectLibrary plain;  // no arc material at all
  HoundWakeCrackle quiet(&holder->Transform(), &plain);
  quiet.Wake(state, 110.0f, nullptr);
  EXPECT_EQ(quiet.Host(), nullptr);

  auto attacks = Make(effects.get());
  std::vector<HoundAttackEffects::Shape> shapes;
  // The counter-check: the same state and tick with a full library do draw a wake, so the empty
  // results above come from the library.
  attacks->Show(state, body, shapes, nullptr, 110.0f, 0.5f, nullptr, nullptr, 0.0f);
  EXPECT_EQ(attacks->WakeGrounds().size(), 1u);
  EXPECT_NE(attacks->Crackle()->Host(), nullptr);
  // The trail stays in the state throughout, so only the stage can remove the wake. The second
  // pass goes from tick 112 back to 111, but a step back alone would rebuild the ground, not leave
  // it empty.
  for (const AiStage stage : {AiStage::Dead, AiStage::Bursting}) {
    Enter(stage == AiStage::Dead ? BossAttack::ThunderCharge : BossAttack::StormCircuit, stage);
    attacks->Show(state, body, shapes, nullptr, 111.0f, 0.5f, nullptr, nullptr, 0.0f);
    EXPECT_TRUE(attacks->WakeGrounds().empty());
    EXPECT_EQ(attacks->Crackle()->Host(), nullptr);
    Enter(BossAttack::ThunderCharge, AiStage::Recovery);
    // Returning to Recovery brings the ground back, so neither stage blocks the wake for good.
    attacks->Show(state, body, shapes, nullptr, 112.0f, 0.5f, nullptr, nullptr, 0.0f);
    EXPECT_EQ(attacks->WakeGrounds().size(), 1u);
  }
  // Hide takes no state, and it must clear both the ground and the crackle without waiting for
  // another draw.
  attacks->Hide();
  EXPECT_TRUE(attacks->WakeGrounds().empty());
  EXPECT_EQ(attacks->Crackle()->Host(), nullptr);
}

}  // namespace
