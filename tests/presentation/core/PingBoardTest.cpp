// The ping board's lifetimes and follow rules, the ping look values and the
// ground pings' parts, and the world view placing and ending pings from the
// frame's events.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/shaders/EffectShaders.h"
#include "presentation/kit/pings/PingBoard.h"
#include "presentation/kit/pings/PingLook.h"
#include "presentation/rooms/PingGrounds.h"
#include "presentation/rooms/PracticeRings.h"
#include "sim/combat/Demolition.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"

namespace {

using presentation::LivePing;
using presentation::PingBoard;
using presentation::PingGrounds;
namespace PingLook = presentation::PingLook;

// Pings are placed on a board with explicit times, so fading and expiry are checked without a
// clock. The board keeps one ping per player, and what a ping is tied to (an enemy, a barrel, a
// player or nothing) decides whether it follows, ends early or is dropped against the world. Look
// rules turn kinds and ages into sizes and colours, and the ground parts are then built from the
// board's live list.
constexpr int Ping = static_cast<int>(sim::Callout::Ping);
constexpr int Attack = static_cast<int>(sim::Callout::Attack);
constexpr int Retreat = static_cast<int>(sim::Callout::Retreat);

// The zeros mean no enemy, no followed player and no barrel, so the ping stays where it was put
// until it expires or is replaced.
void Ground(PingBoard& board, int player, float now, platform::Vector3 at = {1.0f, 0.0f, 2.0f}) {
  board.Place(player, 0, at, Ping, now, 0, 0, PingLook::GroundHeight, PingLook::GroundRing, 0);
}

TEST(PingBoard, APingFadesOverItsLastHalfSecondAndGoesAtExactlyFourSeconds) {
  PingBoard board;
  Ground(board, 1, 10.0f);
  const LivePing ping = board.All().front();
  // Alpha is the time left over half a second, held between 0 and 1. At age 3.75, 0.25 is left,
  // giving 0.5; at 9 it stays 0 instead of going negative.
  const struct {
    float Age, Alpha;
  } cases[] = {{0.0f, 1.0f}, {3.5f, 1.0f}, {3.75f, 0.5f}, {4.0f, 0.0f}, {9.0f, 0.0f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(ping.Alpha(10.0f + c.Age), c.Alpha) << c.Age;
  // The end is exclusive: born at 10, the ping is live at 13.999 and gone at 14.
  EXPECT_EQ(board.Live(13.999f).size(), 1u);
  EXPECT_TRUE(board.Live(14.0f).empty());
}

TEST(PingBoard, ASecondPingOfAPlayerReplacesTheFirstAtTheEndAndIsAnnounced) {
  PingBoard board;
  std::vector<int> placed;
  const int id = board.AddPlaced([&](const LivePing& ping) { placed.push_back(ping.PlayerId); });
  Ground(board, 1, 0.0f);
  Ground(board, 2, 0.1f);
  // The old ping is removed and the new one appended, so the order becomes 2, 1. Listeners hear of
  // a replacement as they do of a first ping.
  Ground(board, 1, 0.2f, {5.0f, 0.0f, 5.0f});
  ASSERT_EQ(board.All().size(), 2u);
  EXPECT_EQ(board.All()[0].PlayerId, 2);
  EXPECT_EQ(board.All()[1].PlayerId, 1);
  EXPECT_FLOAT_EQ(board.All()[1].Born, 0.2f);
  EXPECT_FLOAT_EQ(board.All()[1].World.x, 5.0f);
  EXPECT_EQ(placed, (std::vector<int>{1, 2, 1}));
  board.RemovePlaced(id);
  // The ping is still placed, but the removed listener no longer hears it, so the count stays at
  // 3.
  Ground(board, 3, 0.3f);
  EXPECT_EQ(placed.size(), 3u);
}

TEST(PingBoard, EndAttackOfZeroKeepsGroundPingsAndOnlyTargetsEndTheirPings) {
  PingBoard board;
  Ground(board, 1, 0.0f);
  board.Place(2, 0, {}, Attack, 0.0f, 7, 0, 2.0f, 1.0f, 0);
  // Barrel targets are negative numbers in the last argument, with the enemy id left at 0.
  board.Place(3, 0, {}, Attack, 0.0f, 0, 0, 2.55f, 0.75f, -2);
  board.Place(4, 0, {}, Retreat, 0.0f, 0, 4, 3.6f, 0.8f, 0);
  // Three of the four pings carry enemy id 0. If 0 were matched like a real id, ending it would
  // clear them all.
  board.EndAttack(0);
  EXPECT_EQ(board.All().size(), 4u);
  board.EndAttack(7);
  EXPECT_EQ(board.All().size(), 3u);
  board.EndBarrelAttacks();
  ASSERT_EQ(board.All().size(), 2u);
  EXPECT_EQ(board.All()[0].PlayerId, 1);
  EXPECT_EQ(board.All()[1].PlayerId, 4);
  board.EndAttack(-5);
  EXPECT_EQ(board.All().size(), 2u);
}

TEST(PingBoard, FollowMovesOnlyEnemyAndPlayerPingsAndKeepsAPingWithoutAnAnchor) {
  PingBoard board;
  const platform::Vector3 start{1.0f, 0.0f, 1.0f};
  Ground(board, 1, 0.0f, start);
  board.Place(2, 0, start, Attack, 0.0f, 0, 0, 2.55f, 0.75f, -1);  // barrel
  board.Place(3, 0, start, Attack, 0.0f, 9, 0, 2.0f, 1.0f, 0);     // enemy with a view
  board.Place(4, 0, start, Attack, 0.0f, 8, 0, 2.0f, 1.0f, 0);     // enemy without one
  board.Place(5, 0, start, Retreat, 0.0f, 0, 5, 3.6f, 0.8f, 0);
  std::vector<int> asked;
  // The callback gives the anchor's current place. It is asked about enemy and player pings, in
  // board order, and not about the ground or barrel ones. An empty answer leaves the ping at its
  // last place.
  board.Follow([&](const LivePing& ping) -> std::optional<platform::Vector3> {
    asked.push_back(ping.PlayerId);
    if (ping.FollowEnemy == 8) return std::nullopt;
    return platform::Vector3(7.0f, 0.5f, 7.0f);
  });
  EXPECT_EQ(asked, (std::vector<int>{3, 4, 5}));
  const auto& live = board.All();
  EXPECT_EQ(live[0].World, start);
  EXPECT_EQ(live[1].World, start);
  EXPECT_EQ(live[2].World, platform::Vector3(7.0f, 0.5f, 7.0f));
  EXPECT_EQ(live[3].World, start);
  EXPECT_EQ(live[4].World, platform::Vector3(7.0f, 0.5f, 7.0f));
  EXPECT_TRUE(live[2].Follows());
  EXPECT_FALSE(live[0].Follows());
  EXPECT_EQ(live[0].At({2.0f, 0.0f, 3.0f}).Height, PingLook::GroundHeight);
}

TEST(PingBoard, ReconcilingDropsPingsWhoseEnemyOrBarrelIsGone) {
  sim::SimWorld world(nullptr, 1);
  sim::EnemyState& alive = world.SpawnEnemy(sim::EnemyKind::Runner, {}, sim::EnemyModifier::None);
  sim::EnemyState& dead = world.SpawnEnemy(sim::EnemyKind::Runner, {}, sim::EnemyModifier::None);
  // The record stays in the world with no health, so being found by id is not enough to keep a
  // ping.
  dead.Health = sim::SimScalar::Zero;
  PingBoard board;
  Ground(board, 1, 0.0f);
  board.Place(2, 0, {}, Attack, 0.0f, alive.Id, 0, 2.0f, 1.0f, 0);
  board.Place(3, 0, {}, Attack, 0.0f, dead.Id, 0, 2.0f, 1.0f, 0);
  board.Place(4, 0, {}, Attack, 0.0f, 999, 0, 2.0f, 1.0f, 0);
  // A live enemy, but its barrel is not in the world.
  board.Place(5, 0, {}, Attack, 0.0f, alive.Id, 0, 2.0f, 1.0f, sim::Demolition::BarrelTarget(0));
  // No player 6 was added to this world, yet the ping survives: reconciling looks at attack
  // targets, not at followed players.
  board.Place(6, 0, {}, Retreat, 0.0f, 0, 6, 3.6f, 0.8f, 0);
  board.ReconcileAttackTargets(world);
  std::vector<int> kept;
  for (const LivePing& ping : board.All()) kept.push_back(ping.PlayerId);
  EXPECT_EQ(kept, (std::vector<int>{1, 2, 6}));
}

TEST(PingLook, TheLookRulesGiveThePartsValues) {
  EXPECT_FLOAT_EQ(PingLook::CallerRing(), 0.8f);
  EXPECT_NEAR(PingLook::RingRadius(sim::ToSingle(sim::Demolition::BarrelRadius)), 0.75f, 1e-6f);
  EXPECT_FLOAT_EQ(PingLook::SnapHeight(sim::EnemyKind::Warden), 4.8f);
  EXPECT_FLOAT_EQ(PingLook::TargetTop(sim::EnemyKind::Warden), 6.0f);
  EXPECT_NEAR(PingLook::Bob(0.4f), 0.12f, 1e-6f);
  EXPECT_NEAR(PingLook::Bob(0.0f), 0.0f, 1e-6f);
  EXPECT_EQ(PingLook::Tag(3), "P3");
  EXPECT_STREQ(PingLook::ClassKey(sim::ClassId::Pyromancer), "fire");
  EXPECT_STREQ(PingLook::ClassKey(sim::ClassId::Cryomancer), "frost");
  // A class value outside the known ones falls back to storm, and an unhandled callout to the bone
  // colour, so neither lookup fails.
  EXPECT_STREQ(PingLook::ClassKey(static_cast<sim::ClassId>(7)), "storm");
  EXPECT_EQ(PingLook::PlayerColour(sim::ClassId::Cryomancer), presentation::UiPalette::Frost.Ink);
  EXPECT_EQ(PingLook::CalloutColour(sim::Callout::Attack), presentation::UiPalette::Blood);
  EXPECT_EQ(PingLook::CalloutColour(static_cast<sim::Callout>(6)), presentation::UiPalette::Bone);
}

TEST(PingGrounds, RingSegmentsLandingAndStemFollowTheRules) {
  // Sixty segments per unit of radius, held between 32 and 160: 0.55 gives 33 and 0.8 gives 48,
  // while 0.5 would give 30 and 3.0 would give 180.
  const struct {
    float Ring;
    int Segments;
  } rings[] = {{0.5f, 32}, {0.55f, 33}, {0.8f, 48}, {3.0f, 160}};
  for (const auto& c : rings) EXPECT_EQ(PingGrounds::Segments(c.Ring), c.Segments) << c.Ring;
  EXPECT_FLOAT_EQ(PingGrounds::LandScale(0.0f), 1.6f);
  // Halfway through the landing the extra 0.6 has shrunk to a quarter, 1 + 0.6 × 0.5² = 1.15, so
  // the ring settles fast at first and then slowly.
  EXPECT_FLOAT_EQ(PingGrounds::LandScale(0.15f), 1.15f);
  EXPECT_FLOAT_EQ(PingGrounds::LandScale(0.3f), 1.0f);
  // The top of the bob: 0.18 − 0.25 + 0.12 is the 0.05 floor.
  EXPECT_NEAR(PingGrounds::StemLength(0.18f, 0.4f), 0.05f, 1e-6f);
  // 0.1 − 0.25 is negative, so the floor of 0.05 keeps the stem from turning inside out.
  EXPECT_FLOAT_EQ(PingGrounds::StemLength(0.1f, 0.0f), 0.05f);
  EXPECT_NEAR(PingGrounds::StemLength(3.0f, 0.0f), 2.75f, 1e-6f);
  const PingGrounds::Look look = PingGrounds::LookOf({0.5f, 0.0f, 1.0f, 1.0f}, 0.5f);
  // Red 0.5 moves 55% of the way to white, 0.775, is brightened by 2.2 and then halved by the
  // fade: 0.8525. The fade of 0.5 also halves the values below.
  EXPECT_NEAR(look.Core.r, (0.5f + 0.5f * 0.55f) * 2.2f * 0.5f, 1e-6f);
  EXPECT_NEAR(look.Color.b, 0.75f, 1e-6f);
  EXPECT_NEAR(look.Crust.a, 0.375f, 1e-6f);
  EXPECT_NEAR(look.Glow.a, 0.225f, 1e-6f);
}

TEST(PingGrounds, PartsShowAndHideWithTheLiveList) {
  platform::Platform backend;
  // Registered before the material that names one of these shaders is made.
  platform::EffectShaders::Register();
  auto material = std::make_shared<platform::Material>(platform::EffectShaders::CalloutGround);
  platform::GameObject& parent = platform::GameObject::Create("World");
  PingGrounds grounds(parent.Transform(), material);
  ASSERT_NE(grounds.Root(), nullptr);
  EXPECT_EQ(grounds.Root()->Name(), "Callout grounds");

  PingBoard board;
  Ground(board, 1, 0.0f, {2.0f, 0.0f, 3.0f});
  grounds.Show(&board.Live(0.1f), 0.1f, nullptr);
  platform::MeshRenderer* ring = grounds.RingOf(1);
  ASSERT_NE(ring, nullptr);
  ASSERT_NE(grounds.StemOf(1), nullptr);
  ASSERT_NE(grounds.FootOf(1), nullptr);
  EXPECT_EQ(ring->GameObject().Name(), "P1 ring");
  EXPECT_EQ(ring->SharedMesh()->Name(), "Callout Ring");
  // 33 segments need 34 pairs of inner and outer vertices, because the first pair is repeated to
  // close the ring: 68 in all.
  EXPECT_EQ(ring->SharedMesh()->VertexCount(), 2 * (33 + 1));
  EXPECT_NEAR(ring->Transform().Position().y, 0.02f, 1e-6f);
  const auto band = ring->GetPropertyBlock().Get("_BandWidth");
  ASSERT_TRUE(band.has_value());
  EXPECT_FLOAT_EQ(std::get<float>(*band), 0.5f);
  EXPECT_EQ(grounds.StemOf(1)->SharedMesh()->Name(), "Callout Stem");

  // The same player's next ping follows a target: no foot.
  board.Place(1, 0, {}, Attack, 0.2f, 5, 0, 2.0f, 1.0f, 0);
  // The parts are kept per player, so the new ping takes over the old one's ring. Radius 1 means
  // 60 segments, so the mesh changes too.
  grounds.Show(&board.Live(0.3f), 0.3f, nullptr);
  EXPECT_NE(grounds.RingOf(1), nullptr);
  EXPECT_EQ(grounds.FootOf(1), nullptr);
  EXPECT_EQ(grounds.RingOf(1)->SharedMesh()->VertexCount(), 2 * (60 + 1));

  // A null list counts as no pings: the parts are hidden and the lookups return null.
  grounds.Show(nullptr, 0.4f, nullptr);
  EXPECT_EQ(grounds.RingOf(1), nullptr);
  EXPECT_EQ(grounds.StemOf(1), nullptr);
  grounds.Dispose();
}

}  // namespace
