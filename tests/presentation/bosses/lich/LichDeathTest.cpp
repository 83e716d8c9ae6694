// The Lich's death on its own template: the rear and tremble, the glow
// pulse on long frames, the break-up into pieces cut from the body's own
// clumps, the same pieces for the same enemy, the pieces' fall and bounce,
// and their removal.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "game/session/GameLoop.h"
#include "platform/assets/StandInAssets.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Time.h"
#include "platform/render/Renderer.h"
#include "presentation/bosses/lich/LichLook.h"
#include "presentation/bosses/lich/LichTemplate.h"
#include "presentation/bosses/lich/LichView.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/TelegraphView.h"
#include "sim/bosses/BossFights.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"

namespace {

using presentation::LichView;
using sim::AiAttack;
using sim::AiStage;
using sim::Vec2;
using Tier = presentation::FeedbackRules::ShakeTier;

// The default frame length. The glow test passes 0.3 s instead, to see what happens when one frame
// covers a long stretch of the death.
constexpr double kTick = 1.0 / 30.0;

// One call of the impact callback, kept whole so that a test can check its place, its shake and
// its dust together.
struct Impact {
  Vec2 At;
  Tier Shake;
  float Dust;
};

// Unlike a fixture with one ready body, this one lets a test make as many Lich bodies as it needs
// through Make, all bound to the same simulated enemy and reporting to the same impact list.
class LichDeath : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::RegisterBossFights();
    host.SetStrict(true);
    platform::StandInAssets::Register();
    presentation::RegisterTelegraphTemplate();
    host.Step(kTick);
    library.Telegraph = presentation::TelegraphTemplateName;
    // The simulated body stands at (3, -2) while the tests draw it elsewhere, so a death that took
    // its place from the drawn object would be told apart from one that took it from the
    // simulation.
    sim::EnemyState& body =
        world.SpawnEnemy(sim::EnemyKind::CatacombBoss, Vec2(3, -2), sim::EnemyModifier::None);
    id = body.Id;
    world.Boss = std::make_unique<sim::BossState>();
    world.Boss->Kind = sim::EnemyKind::CatacombBoss;
    world.Boss->EnemyId = id;
    world.Boss->Encounter = 1;
    world.Boss->Floor = 1;
    world.Boss->PhaseChanges = 1;
    world.Boss->Ai.State = sim::StateId(AiAttack::None, AiStage::Idle);
    world.Boss->Ai.StateStartTick = 90;
    world.Tick = 100;
  }
  // Scale and position are set before Dress, and the view is fetched rather than added because
  // dressing the object is what puts it there. Bind comes last, on a complete body.
  LichView* Make(platform::Vector3 at) {
    platform::GameObject& object = platform::GameObject::Create("Lich Body");
    object.Transform().SetLocalScale(platform::Vector3(presentation::LichLook::Scale));
    object.Transform().SetPosition(at);
    presentation::LichTemplate::Dress(object);
    auto* view = object.GetComponent<LichView>();
    view->Bind(
        &loop, id, &library,
        [this](Vec2 p, Tier t, float d) {
          impacts.push_back({p, t, d});
        },
        [](Vec2, Tier) {});
    return view;
  }
  // The tick always advances by one, whatever dt is. With 0.3 s frames the platform's clock runs
  // ahead of the ticks, and the tests time the death by that clock.
  void Frame(double dt = kTick) {
    ++world.Tick;
    loop.SetGuestPresentationClocks(world.Tick, world.Tick, world.Tick);
    host.Step(dt);
  }

  platform::Platform host;
  presentation::EffectLibrary library;
  sim::SimWorld world{nullptr, 1};
  game::GameLoop loop{&world, nullptr};
  int id = 0;
  std::vector<Impact> impacts;
};

// Counts the body's visible renderers below Model. Particle systems are renderers too, so they are
// left out by type. Pieces hang under Shapes and do not count, which is why the total can drop to
// 0 while pieces are still flying.
int EnabledModelRenderers(const LichView& view) {
  int n = 0;
  // A lambda cannot call itself by name, so it receives itself as its first argument.
  const auto walk = [&n](const auto& self, platform::Transform& t) -> void {
    for (platform::Renderer* r : t.GameObject().GetComponents<platform::Renderer>())
      if (r->Enabled() && dynamic_cast<platform::ParticleSystem*>(r) == nullptr) ++n;
    for (int i = 0; i < t.ChildCount(); ++i) self(self, t.Child(i));
  };
  walk(walk, *view.TemplateParts().Model.Get());
  return n;
}

TEST_F(LichDeath, RearsTremblesThenBreaksIntoItsOwnPieces) {
  LichView* view = Make({0.0f, 0.0f, 0.0f});
  Frame();
  ASSERT_GT(EnabledModelRenderers(*view), 5);
  // The rest height is taken before Die, since the rear lifts the object itself.
  const float y0 = view->Transform().Position().y;
  view->Die();
  EXPECT_EQ(view->DeadSim().X, sim::SimScalar(3));
  EXPECT_EQ(view->DeadSim().Y, sim::SimScalar(-2));
  const float deadAt = view->DeadAt();
  // Risen 0.7 by the rear's end, trembling at most 0.05 off the spot.
  while (platform::Time::ScaledTime() - deadAt < presentation::LichBreakUp::RearSeconds + 0.05f)
    Frame();
  const platform::Vector3 at = view->Transform().Position();
  // The rear has ended by now, so the full rise of 0.7 must be reached. The tremble is kept to the
  // ground plane and does not disturb this height.
  EXPECT_NEAR(at.y, y0 + 0.7f, 1e-4f);
  EXPECT_LE(std::hypot(at.x, at.z), 0.05f + 1e-5f);
  // The upper bound alone would also hold for a body standing still, so this makes sure that it
  // does tremble.
  EXPECT_GT(at.x * at.x + at.z * at.z, 0.0f);
  EXPECT_FALSE(view->Shattered());
  EXPECT_TRUE(impacts.empty());

  // The check runs before each frame, so the body must stay whole right up to the first frame at
  // or past ShatterSeconds, and that frame must break it.
  while (platform::Time::ScaledTime() - deadAt < presentation::LichBreakUp::ShatterSeconds) {
    EXPECT_FALSE(view->Shattered());
    Frame();
  }
  ASSERT_TRUE(view->Shattered());
  ASSERT_EQ(impacts.size(), 1u);
  EXPECT_EQ(impacts[0].Shake, Tier::Heavy);
  EXPECT_FLOAT_EQ(impacts[0].Dust, 1.0f);
  EXPECT_EQ(impacts[0].At.X, view->DeadSim().X);
  // A ring of 12 spikes and one in the middle.
  EXPECT_EQ(view->Spikes().size(), 13u);
  // The body's separate clumps give many pieces; the body itself is off.
  const auto& pieces = view->Pieces();
  ASSERT_GT(pieces.size(), 10u);
  EXPECT_EQ(EnabledModelRenderers(*view), 0);
  for (const presentation::LichBreakUp::Piece& p : pieces) {
    ASSERT_NE(p.T.Get(), nullptr);
    EXPECT_EQ(p.T->GameObject().Name(), "LichPiece");
    EXPECT_EQ(p.T->Parent(), view->Shapes());
    // Lives lie from 2.2 s up to but not including 3.2 s. The corpse time in the next test relies
    // on that upper end.
    EXPECT_GE(p.Life, 2.2f);
    EXPECT_LT(p.Life, 3.2f);
    // Only the speed along the ground is bounded here; the upward part is left out of the sum.
    const float h = std::hypot(p.Velocity.x, p.Velocity.z);
    EXPECT_GE(h, 2.0f);
    EXPECT_LE(h, 6.5f);
    auto* r = p.T->GameObject().GetComponent<platform::MeshRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->CastShadows());
    EXPECT_EQ(r->SharedMesh(), p.Mesh);
    EXPECT_FALSE(r->Materials().empty());
  }
  // Every piece shrinks away and is gone by 3.2 s after the break-up.
  for (int i = 0; i < 100; ++i) Frame();
  // A hundred frames are about 3.33 s, just longer than the longest life.
  EXPECT_TRUE(view->Pieces().empty());
  Frame();
  int left = 0;
  // The search covers the whole scene and includes inactive objects, so a piece dropped from the
  // list but merely hidden would still be found.
  for (platform::MeshRenderer* r : platform::Objects::FindAll<platform::MeshRenderer>(true))
    if (r->GameObject().Name() == "LichPiece") ++left;
  EXPECT_EQ(left, 0);
}

TEST_F(LichDeath, TheEnemyViewKeepsTheBodyUntilThePiecesAreGone) {
  platform::GameObject& object = platform::GameObject::Create("Lich Body");
  auto& enemy = object.AddComponent<presentation::EnemyView>();
  object.AddComponent<LichView>().Bind(
      &loop, id, &library, [](Vec2, Tier, float) {}, [](Vec2, Tier) {});
  EXPECT_FLOAT_EQ(enemy.ProceduralDeathSeconds, presentation::LichBreakUp::CorpseSeconds);
  // A piece can live almost 3.2 s after the shatter. If the enemy view's wait were shorter, it
  // would end the body while pieces were still in the air.
  EXPECT_GE(presentation::LichBreakUp::CorpseSeconds,
            presentation::LichBreakUp::ShatterSeconds + 3.2f);
  platform::Destroy(object);
}

// Both views show the same enemy id at the same spot and die between the same two frames, so
// nothing but a stray source of chance could make them differ.
TEST_F(LichDeath, TheSameEnemyBreaksTheSameWay) {
  LichView* a = Make({1.0f, 0.0f, 2.0f});
  LichView* b = Make({1.0f, 0.0f, 2.0f});
  Frame();
  a->Die();
  b->Die();
  while (!a->Shattered()) Frame();
  ASSERT_TRUE(b->Shattered());
  ASSERT_EQ(a->Pieces().size(), b->Pieces().size());
  ASSERT_FALSE(a->Pieces().empty());
  for (std::size_t i = 0; i < a->Pieces().size(); ++i) {
    const presentation::LichBreakUp::Piece& p = a->Pieces()[i];
    const presentation::LichBreakUp::Piece& q = b->Pieces()[i];
    // The comparison is exact, not approximate: the same seed with the same order of draws must
    // give identical numbers. Adding or reordering a draw is harmless only if it happens for both.
    EXPECT_EQ(p.Velocity, q.Velocity) << i;
    EXPECT_EQ(p.Spin, q.Spin) << i;
    EXPECT_EQ(p.Life, q.Life) << i;
    EXPECT_EQ(p.T->Position(), q.T->Position()) << i;
    EXPECT_EQ(p.Mesh->VertexCount(), q.Mesh->VertexCount()) << i;
  }
}

// At 0.6 s no pulse has come yet. From 0.9 s on, each 0.3 s frame must set the pulse time to the
// current time, so a long frame gives a pulse and does not skip it.
TEST_F(LichDeath, LongFramesPulseTheGlowEveryFrame) {
  LichView* view = Make({0.0f, 0.0f, 0.0f});
  Frame();
  view->Die();
  const float deadAt = view->DeadAt();
  Frame(0.3);
  Frame(0.3);  // t = 0.6: not yet
  EXPECT_LT(view->PulseAt(), platform::Time::ScaledTime());
  for (int i = 0; i < 3; ++i) {
    Frame(0.3);
    EXPECT_EQ(view->PulseAt(), platform::Time::ScaledTime());
  }
  EXPECT_GT(platform::Time::ScaledTime() - deadAt, 0.6f);
}

TEST(LichPieceFlight, FallsLandsAndBounces) {
  // From rest at height 1 at 300 steps a second.
  presentation::LichBreakUp::Piece piece;
  piece.Velocity = {2.0f, 0.0f, -1.0f};
  platform::Vector3 at{0.0f, 1.0f, 0.0f};
  // Steps this small keep the stepped fall close to the exact one: with a pull of 16, 0.33 s of
  // falling covers about 0.87.
  const float dt = 1.0f / 300.0f;
  int steps = 0;
  float before = 0.0f;
  while (!piece.Landed) {
    // This is the downward speed after the step's pull but before the bounce. It has to be worked
    // out before Fly, which overwrites the velocity when the piece lands.
    before = piece.Velocity.y - 16.0f * dt;
    const platform::Vector3 was = at;
    at = presentation::LichBreakUp::Fly(piece, at, dt);
    ++steps;
    if (piece.Landed) {
      // The touch moves by the speed from before it.
      EXPECT_NEAR(at.x - was.x, 2.0f * dt, 1e-7f);
      EXPECT_NEAR(at.z - was.z, -1.0f * dt, 1e-7f);
    }
  }
  EXPECT_NEAR(steps * dt, 0.33f, 0.01f);
  EXPECT_FLOAT_EQ(at.y, presentation::LichBreakUp::PieceFloor);
  // The bounce returns a quarter of the landing speed, upward, and the touch leaves 0.4 of the
  // ground speed: 2 becomes 0.8 and -1 becomes -0.4.
  EXPECT_FLOAT_EQ(piece.Velocity.y, 0.25f * std::abs(before));
  EXPECT_FLOAT_EQ(piece.Velocity.x, 0.8f);
  EXPECT_FLOAT_EQ(piece.Velocity.z, -0.4f);
  // It hops back down; later touches slide without bouncing.
  while (at.y >= presentation::LichBreakUp::PieceFloor + 1e-6f || piece.Velocity.y > 0.0f) {
    at = presentation::LichBreakUp::Fly(piece, at, dt);
    // Stopping at the first step without vertical speed means just one sliding touch has been
    // applied, so the speed along x is 0.8 times 0.85, or 0.68.
    if (piece.Velocity.y == 0.0f) break;
  }
  EXPECT_FLOAT_EQ(piece.Velocity.x, 0.8f * 0.85f);
  EXPECT_FLOAT_EQ(piece.Velocity.y, 0.0f);
  EXPECT_FLOAT_EQ(at.y, presentation::LichBreakUp::PieceFloor);
}

// The seed is the id times 7919 plus 77, so enemy 3 gets 23834. The added part keeps the seed of
// enemy 0 from being zero.
TEST(LichPieceFlight, SeedFollowsTheEnemy) {
  EXPECT_EQ(presentation::LichBreakUp::PieceSeed(0), 77u);
  EXPECT_EQ(presentation::LichBreakUp::PieceSeed(3), 3u * 7919u + 77u);
}

}  // namespace
