// The four boss fights' cue rules in front of the general map: which moment
// plays which layers, at which pitch and delay, and which events they claim.
#include "presentation/audio/BossCues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/session/GameLoop.h"
#include "presentation/kit/CueCatalog.h"
#include "sim/bosses/warden/WardenRules.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/AiAttacks.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/WardenState.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/presentation/audio/AudioViewFixture.h"

namespace presentation {
namespace {

using sim::SimEvent;
using T = sim::SimEventType;

// Feeds hand-made simulation events through a CueMap and compares the cue calls that come out. A
// test first sets the Warden or boss record in World, because many events name just the body and
// the record tells which attack is meant. Calls runs a whole frame through the map, and Frame
// shortens the result to Heard values for comparison. Map and World last for the whole test, so a
// frame can depend on what earlier frames left in the map, such as spawned shards or a tornado.
// The last test sends its events through a real audio view, to check cancelling by source.
sim::Vec2 At(int x) { return sim::Vec2(sim::SimScalar(x), sim::SimScalar(0)); }
// A float may not come back unchanged from the simulation's scalar, which is one reason for
// comparing times with a tolerance.
sim::SimScalar Num(float value) { return sim::FromSingle(value); }

// What a call sounds like, compared to a thousandth.
struct Heard {
  // A view and not a copy: Frame returns these after its calls are gone, so the text must outlive
  // the calls, as a string literal does.
  std::string_view Key;
  float Pitch = 1.0f;
  float Delay = 0.0f;
  // Source, Hold, AlignEnd and Positional are not part of the comparison; tests that care about
  // them read the result of Calls.
  friend bool operator==(const Heard& a, const Heard& b) {
    return a.Key == b.Key && std::fabs(a.Pitch - b.Pitch) < 1e-3f &&
           std::fabs(a.Delay - b.Delay) < 1e-3f;
  }
  // GoogleTest finds this by argument lookup and uses it to print readable values when a
  // comparison fails.
  friend void PrintTo(const Heard& h, std::ostream* os) {
    *os << h.Key << " p" << h.Pitch << " d" << h.Delay;
  }
};

constexpr int WardenId = 7;
constexpr int BossId = 20;

class BossCuesTest : public testing::Test {
 protected:
  void SetUp() override {
    // The tick stays at 100 throughout, and the tornado test sets its end ticks against it.
    World.Tick = 100;
    // Standing at the origin, the body makes the x of an event its distance from the boss. It
    // keeps this kind even when Boss sets another one, which goes into the record alone.
    Enemy(BossId, sim::EnemyKind::ForgeBoss, At(0));
  }

  // The world shares ownership of the new enemy, so the reference stays good while the enemy is in
  // World.Enemies.
  sim::EnemyState& Enemy(int id, sim::EnemyKind kind, sim::Vec2 at) {
    auto enemy = std::make_shared<sim::EnemyState>();
    enemy->Id = id;
    enemy->Kind = kind;
    enemy->Position = at;
    World.Enemies.push_back(enemy);
    return *enemy;
  }
  // Replaces the whole record, so a reference from an earlier call is dead afterwards. The attack
  // is stored as its wind-up stage, ready for a TelegraphStarted event.
  sim::WardenState& Warden(sim::AiAttack attack) {
    World.Warden = std::make_unique<sim::WardenState>();
    World.Warden->EnemyId = WardenId;
    World.Warden->Floor = 1;
    World.Warden->Encounter = 1;
    World.Warden->Phase = sim::WardenPhase::Fractured;
    World.Warden->Ai.State = sim::StateId(attack, sim::AiStage::WindUp);
    return *World.Warden;
  }
  // Also replaces the record. PhaseChanges starts at 1, which keeps the boss out of its opening
  // intro; the forge test sets it to 0 to get there.
  sim::BossState& Boss(sim::EnemyKind kind, sim::AiAttack attack = sim::AiAttack::None) {
    World.Boss = std::make_unique<sim::BossState>();
    World.Boss->Kind = kind;
    World.Boss->EnemyId = BossId;
    World.Boss->Floor = 1;
    World.Boss->Encounter = 1;
    World.Boss->Phase = sim::BossPhase::One;
    World.Boss->PhaseChanges = 1;
    World.Boss->Ai.State = sim::StateId(attack, sim::AiStage::WindUp);
    return *World.Boss;
  }

  std::vector<CueCall> Calls(const std::vector<SimEvent>& events) {
    std::vector<CueCall> into;
    // The map sees the whole frame before the first event is mapped, so its rules can take the
    // other events of the frame into account.
    Map.BeginFrame(events, &World);
    // No effect is found for any id, so the calls depend on the events and the world alone.
    const CueMap::FindEffect none = [](int) { return nullptr; };
    for (const SimEvent& e : events) Map.For(e, &World, none, 1, into);
    // Every test that goes through Calls or Frame thus also checks its keys against the catalogue.
    for (const CueCall& call : into) EXPECT_NE(CueCatalog::Find(call.Key), nullptr) << call.Key;
    return into;
  }
  std::vector<Heard> Frame(const std::vector<SimEvent>& events) {
    std::vector<Heard> heard;
    for (const CueCall& call : Calls(events)) heard.push_back({call.Key, call.Pitch, call.Delay});
    return heard;
  }

  sim::SimWorld World{nullptr, 1};
  CueMap Map;
};

// ----- Warden -----

TEST_F(BossCuesTest, TheWardensDeathFrameLayersItsCuesAndSilencesItsBodysDeath) {
  Warden(sim::AiAttack::None);
  // Other = -1 on the phase change marks the death. The EnemyDied event after it adds no cue of
  // its own.
  const std::vector<Heard> heard =
      Frame({{.Type = T::WardenPhaseChanged, .Subject = WardenId, .Other = -1},
             {.Type = T::EnemyDied, .Subject = WardenId}});
  EXPECT_EQ(heard, (std::vector<Heard>{{"warden.death", 0.55f, 0.0f},
                                       {"warden.death.pyro", 1.0f, 0.0f},
                                       {"warden.death.burst", 1.0f, 0.4f}}));
  // Another body's death in a later frame still reaches the general map.
  EXPECT_EQ(Frame({{.Type = T::EnemyDied, .Subject = WardenId}}).size(), 1u);
}

TEST_F(BossCuesTest, AThunderCallSwellsToAndStrikesAtEachBolt) {
  Warden(sim::AiAttack::ThunderCall);
  const std::vector<CueCall> calls =
      Calls({{.Type = T::TelegraphStarted, .Subject = WardenId, .Amount = Num(1.2f)}});
  // The count comes from the rules, so the test follows a change in the number of bolts. A bolt
  // makes two calls, a swell and then a strike.
  const int bolts = sim::WardenRules::ThunderBolts(1);
  ASSERT_EQ(calls.size(), static_cast<std::size_t>(2 * bolts));
  for (int i = 0; i < bolts; ++i) {
    const CueCall& swell = calls[static_cast<std::size_t>(2 * i)];
    const CueCall& strike = calls[static_cast<std::size_t>(2 * i + 1)];
    // Bolts fall half a second apart, counted from the end of the wind-up: 1.2, 1.7, 2.2 and so
    // on.
    const float t = 1.2f + 0.5f * static_cast<float>(i);
    EXPECT_EQ(swell.Key, "warden.windup.thunder_call");
    // The swell ends at t and the strike begins at t, so equal delays still place one before the
    // other.
    EXPECT_TRUE(swell.AlignEnd);
    EXPECT_NEAR(swell.Delay, t, 1e-3f);
    EXPECT_EQ(strike.Key, "warden.strike.thunder_call");
    EXPECT_FALSE(strike.AlignEnd);
    EXPECT_NEAR(strike.Delay, t, 1e-3f);
    // Both carry the Warden's id, so cancelling the attack can silence strikes that are still
    // waiting.
    EXPECT_EQ(swell.Source, WardenId);
    EXPECT_EQ(strike.Source, WardenId);
  }
}

TEST_F(BossCuesTest, WardenWindUpsByAttack) {
  struct Case {
    sim::AiAttack Attack;
    std::vector<Heard> Expected;
  };
  // Read from the tuning, so that the two wall cues below move with the ring's duration.
  const float ring = sim::ToSingle(sim::Tuning::GlacialRingSeconds);
  // The wind-up lasts 2.0 seconds in every case, so a delay of 2.0 is the moment of the strike.
  // Some layers sit slightly off it: the glacial strike comes at 1.9 and the rim lash's pull at
  // 2.1.
  const std::vector<Case> cases = {
      {sim::AiAttack::ShardVolley,
       {{"warden.windup.shard_volley", 0.85f, 2.0f}, {"warden.strike.shard_volley", 1.15f, 2.0f}}},
      {sim::AiAttack::GlacialRing,
       {{"warden.windup.glacial_ring", 0.8f, 2.0f},
        {"warden.strike.glacial_ring", 1.0f, 1.9f},
        {"warden.bed.glacial_ring", 1.0f, 2.0f},
        {"warden.wall.ring", 1.0f, 2.0f + ring},
        {"warden.wall.ring_area", 1.0f, 2.0f + ring}}},
      {sim::AiAttack::RimLash,
       {{"warden.windup.rim_lash", 0.7f, 2.0f},
        {"warden.strike.rim_lash", 0.75f, 2.0f},
        {"warden.strike.rim_lash_slam", 0.8f, 2.0f},
        {"warden.strike.rim_lash_pull", 0.6f, 2.1f}}},
      {sim::AiAttack::VelmoraNova,
       {{"warden.windup.velmora_nova", 0.55f, 2.0f},
        {"warden.nova_build", 1.0f, 0.0f},
        {"warden.strike.nova", 1.0f, 2.0f},
        {"warden.strike.nova_combustion", 1.0f, 2.0f},
        {"warden.strike.nova_clap", 1.0f, 2.0f}}},
  };
  for (const Case& c : cases) {
    // The event is the same each time; the state set here is what selects the attack.
    Warden(c.Attack);
    EXPECT_EQ(Frame({{.Type = T::TelegraphStarted, .Subject = WardenId, .Amount = Num(2.0f)}}),
              c.Expected)
        << static_cast<int>(c.Attack);
  }
  // The record still holds the last case, the nova, so the same event gives its calls again, this
  // time with the fields Heard leaves out.
  const std::vector<CueCall> nova =
      Calls({{.Type = T::TelegraphStarted, .Subject = WardenId, .Amount = Num(2.0f)}});
  // Index 1 is the build-up: it has no place in the world and is held for the full 2.0 seconds of
  // the wind-up.
  EXPECT_FALSE(nova[1].Positional);
  EXPECT_NEAR(nova[1].Hold, 2.0f, 1e-3f);
}

TEST_F(BossCuesTest, ShardsEndAndHitOncePerFrame) {
  Warden(sim::AiAttack::ShardVolley);
  std::vector<SimEvent> spawns;
  for (int id : {31, 32, 33})
    spawns.push_back({.Type = T::HostileSpawned, .Subject = id, .Other = WardenId});
  // Spawning is silent, but this frame has to run: the end events below carry just an id, so the
  // map must have learnt here that these ids are the Warden's shards.
  EXPECT_TRUE(Frame(spawns).empty());
  std::vector<SimEvent> frame;
  for (int id : {31, 32, 33}) frame.push_back({.Type = T::HostileEnded, .Subject = id});
  for (int player : {1, 2, 3})
    frame.push_back({.Type = T::PlayerHit, .Subject = player, .Other = WardenId});
  // Three shards ending give one wall cue, and three players hit give one pair of hit cues.
  EXPECT_EQ(Frame(frame), (std::vector<Heard>{{"warden.shard_wall", 1.25f, 0.0f},
                                              {"warden.shard_hit", 1.0f, 0.0f},
                                              {"warden.shard_hit_area", 1.0f, 0.0f}}));
  // Forgotten once ended: a second end is no longer a shard.
  for (const Heard& h : Frame({{.Type = T::HostileEnded, .Subject = 31}}))
    EXPECT_NE(h.Key, "warden.shard_wall");
}

TEST_F(BossCuesTest, TheEmergenceWaitsOutTheFramesStepOut) {
  Warden(sim::AiAttack::None);
  const SimEvent attuned{
      .Type = T::WardenAttuned, .Subject = WardenId, .Element = sim::Element::Frost};
  // The step out lasts 1.5 seconds, so the emergence waits 1.5 and the attunement layers follow
  // 0.2 later, at 1.7.
  EXPECT_EQ(Frame({{.Type = T::WardenStepped, .Subject = WardenId, .Amount = Num(1.5f)}, attuned}),
            (std::vector<Heard>{{"warden.sink", 0.55f, 0.0f},
                                {"warden.emerge", 0.8f, 1.5f},
                                {"warden.attune.frost", 0.6f, 1.7f},
                                {"warden.attune.ward", 1.0f, 1.7f}}));
  // Without a step in the same frame the wait is gone: the emergence is at 0 and the layers at
  // 0.2. The 1.5 of the frame before is not carried over.
  EXPECT_EQ(Frame({attuned}), (std::vector<Heard>{{"warden.emerge", 0.8f, 0.0f},
                                                  {"warden.attune.frost", 0.6f, 0.2f},
                                                  {"warden.attune.ward", 1.0f, 0.2f}}));
}

TEST_F(BossCuesTest, HoldMomentsHazardsAndWindowTicks) {
  Warden(sim::AiAttack::None);
  // The moment travels in Other. The amount decides on the boom: 0 gives slam and boom, 1 the slam
  // alone.
  const auto burst = [](int amount) {
    return SimEvent{.Type = T::WardenHoldMoment,
                    .Other = static_cast<int>(sim::WardenHoldMoment::RingBurst),
                    .Amount = sim::SimScalar(amount)};
  };
  EXPECT_EQ(Frame({burst(0)}), (std::vector<Heard>{{"warden.hold.burst_slam", 0.85f, 0.0f},
                                                   {"warden.hold.burst_boom", 0.75f, 0.0f}}));
  EXPECT_EQ(Frame({burst(1)}), (std::vector<Heard>{{"warden.hold.burst_slam", 0.85f, 0.0f}}));
  const auto hazard = [](sim::HazardKind kind) {
    return SimEvent{.Type = T::HazardStruck, .Other = static_cast<int>(kind)};
  };
  EXPECT_EQ(Frame({hazard(sim::HazardKind::Rime)}),
            (std::vector<Heard>{{"hazard.rime", 1.0f, 0.0f}}));
  // The ice trail is the one of these three hazards that makes no sound.
  EXPECT_TRUE(Frame({hazard(sim::HazardKind::IceTrail)}).empty());
  EXPECT_EQ(Frame({hazard(sim::HazardKind::Lava)}),
            (std::vector<Heard>{{"hazard.lava_erupt", 1.0f, 0.0f}}));
  // Other holds the number of the tick, here 3.
  EXPECT_EQ(Frame({{.Type = T::BossWindowTick, .Subject = WardenId, .Other = 3}}),
            (std::vector<Heard>{{"warden.strike.nova_clap", 1.17f, 0.0f},
                                {"warden.strike.nova_combustion", 1.2f, 0.0f}}));
  EXPECT_EQ(Frame({{.Type = T::BossRiftClosing, .Subject = WardenId}}),
            (std::vector<Heard>{{"boss.rift_close", 0.6f, 0.85f}}));
}

// ----- Forge -----

TEST_F(BossCuesTest, HammerCirclesSoundByDistanceFromTheForge) {
  Boss(sim::EnemyKind::ForgeBoss);
  struct Case {
    int Metres;
    std::vector<Heard> Expected;
  };
  // At 4 metres the circle is silent. From 9 to 14 metres both layers drop in pitch by 0.1, so the
  // farther circle sounds deeper.
  const std::vector<Case> cases = {
      {4, {}},
      {9, {{"forge.strike.stomp", 0.95f, 0.0f}, {"forge.strike.slam_boom", 1.1f, 0.0f}}},
      {14, {{"forge.strike.stomp", 0.85f, 0.0f}, {"forge.strike.slam_boom", 1.0f, 0.0f}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Frame({{.Type = T::HazardStruck,
                      .Other = static_cast<int>(sim::HazardKind::HammerCircle),
                      .Position = At(c.Metres)}}),
              c.Expected)
        << c.Metres;
}

TEST_F(BossCuesTest, ForgeFlaresAnvilsRisingAndTheOverheatTell) {
  sim::BossState& forge = Boss(sim::EnemyKind::ForgeBoss);
  const SimEvent tick{.Type = T::BossWindowTick, .Subject = BossId, .Other = 2};
  // Two equal ticks in one frame give a single flare.
  EXPECT_EQ(Frame({tick, tick}), (std::vector<Heard>{{"forge.strike.flare", 1.1f, 0.0f}}));

  // The anvil has to be in the world, since its events carry an id and no kind.
  Enemy(40, sim::EnemyKind::Anvil, At(3));
  // Its spawning is silent, while its death below gets the anvil's own two layers.
  EXPECT_TRUE(Frame({{.Type = T::EnemySpawned, .Subject = 40}}).empty());
  EXPECT_EQ(Frame({{.Type = T::EnemyDied, .Subject = 40}}),
            (std::vector<Heard>{{"forge.stagger.break", 1.15f, 0.0f},
                                {"forge.strike.anvil", 1.3f, 0.0f}}));

  const SimEvent rising{.Type = T::BossRising, .Subject = BossId};
  // Outside the opening intro the forge emerges without delay.
  EXPECT_EQ(Frame({rising}), (std::vector<Heard>{{"forge.emerge", 0.8f, 0.0f}}));
  // These three changes bring the record into the opening intro, which the assert confirms before
  // the later emergence at 0.5 seconds is tested.
  forge.PhaseChanges = 0;
  forge.Phase = sim::BossPhase::Rising;
  forge.Ai.State = sim::StateId(sim::AiStage::Chase);
  ASSERT_TRUE(forge.OpeningIntro());
  EXPECT_EQ(Frame({rising}), (std::vector<Heard>{{"forge.emerge", 0.8f, 0.5f}}));

  // Takes the forge out of the intro again before the wind-up is tested.
  forge.PhaseChanges = 1;
  forge.Ai.State = sim::StateId(sim::AiAttack::Overheat, sim::AiStage::WindUp);
  // Both layers carry the full wind-up of 1.5 seconds as their delay, so they belong to its end
  // and not to its start.
  EXPECT_EQ(Frame({{.Type = T::TelegraphStarted, .Subject = BossId, .Amount = Num(1.5f)}}),
            (std::vector<Heard>{{"forge.windup.forging", 1.25f, 1.5f},
                                {"forge.windup.bellows", 1.35f, 1.5f}}));
}

TEST_F(BossCuesTest, TheSweepsWhooshPeaksHalfALeadBeforeTheStrike) {
  float delay = 0.0f;
  float pitch = 0.0f;
  // Delay and pitch come back through the last two arguments.
  ForgeCueMap::SweepWhoosh(1.0f, 180.0f, delay, pitch);
  EXPECT_NEAR(pitch, 1.01f, 0.005f);
  EXPECT_NEAR(delay, 0.62f, 0.005f);
  // A very short wind-up with a huge second argument reaches both limits: the pitch stops at 1.2,
  // and the delay at 0, since a sound cannot start before its call. Limits are exact, hence the
  // stricter comparison.
  ForgeCueMap::SweepWhoosh(0.1f, 1e6f, delay, pitch);
  EXPECT_FLOAT_EQ(pitch, 1.2f);
  EXPECT_FLOAT_EQ(delay, 0.0f);
}

TEST_F(BossCuesTest, TheForgesDeathFrame) {
  Boss(sim::EnemyKind::ForgeBoss);
  // As with the Warden, the body's own death adds nothing to the layers of the phase change.
  EXPECT_EQ(Frame({{.Type = T::BossPhaseChanged, .Subject = BossId, .Other = -1},
                   {.Type = T::EnemyDied, .Subject = BossId}}),
            (std::vector<Heard>{{"forge.death", 0.8f, 0.0f}, {"forge.death.burst", 0.9f, 0.35f}}));
}

// Every attack of the three bosses that share the boss record: a wind-up
// sounds a swell cancelled with the boss, and every cue it names is one the
// catalogue has (Calls checks that); one row printed an attack.
TEST_F(BossCuesTest, EveryBossWindUpSwellsCataloguedCuesCancelledWithTheBoss) {
  // The number beside each kind is how many attacks must sound for it, so an attack that loses or
  // gains its cues fails the test.
  const std::pair<sim::EnemyKind, int> kinds[] = {{sim::EnemyKind::ForgeBoss, 7},
                                                  {sim::EnemyKind::CatacombBoss, 8},
                                                  {sim::EnemyKind::LibraryBoss, 10}};
  for (const auto& [kind, sounded] : kinds) {
    int heard = 0;
    // Each boss is tried with the whole range of attacks, including those it has no cues for.
    for (int a = 1; a <= static_cast<int>(sim::BossAttack::Cutoff); ++a) {
      const auto attack = static_cast<sim::BossAttack>(a);
      Boss(kind, sim::AiAttacks::Of(attack));
      const std::vector<CueCall> calls =
          Calls({{.Type = T::TelegraphStarted, .Subject = BossId, .Amount = Num(1.5f)}});
      // An attack without cues for this boss is passed over here and shows up in the final count
      // alone.
      if (calls.empty()) continue;
      ++heard;
      std::string keys;
      for (const CueCall& call : calls) {
        // Checked on every layer, because one without the boss as its source would play on after a
        // cancelled attack.
        EXPECT_EQ(call.Source, BossId) << call.Key;
        keys += " " + std::string(call.Key);
      }
      // The first call is the swell: it ends at 1.5 seconds, when the wind-up is over.
      EXPECT_TRUE(calls.front().AlignEnd) << keys;
      EXPECT_NEAR(calls.front().Delay, 1.5f, 1e-3f) << keys;
      std::printf("%-12s %-16s%s\n", std::string(sim::NameOf(kind)).c_str(),
                  std::string(sim::NameOf(attack)).c_str(), keys.c_str());
    }
    EXPECT_EQ(heard, sounded) << static_cast<int>(kind);
  }
}

// ----- Lich -----

TEST_F(BossCuesTest, TheLichsDeathTornadoAndWindowTicks) {
  sim::BossState& lich = Boss(sim::EnemyKind::CatacombBoss);
  EXPECT_EQ(Frame({{.Type = T::BossPhaseChanged, .Subject = BossId, .Other = -1},
                   {.Type = T::EnemyDied, .Subject = BossId}}),
            (std::vector<Heard>{{"warden.death", 1.15f, 0.0f},
                                {"effigy.shatter", 0.7f, 1.7f},
                                {"warden.death.burst", 1.2f, 1.7f}}));

  const SimEvent ended{.Type = T::LichMoment,
                       .Subject = BossId,
                       .Other = static_cast<int>(sim::LichMoment::TornadoEnded)};
  // The id and end tick are set in the record first, and the empty frame after them lets the map
  // take note, because the id is already back at 0 when the end is reported.
  lich.Lich.TornadoId = 90;
  // The end tick of 130 lies ahead of the world's 100, so the tornado was broken early and its end
  // is silent.
  lich.Lich.TornadoEndTick = 130;
  EXPECT_TRUE(Frame({}).empty());
  lich.Lich.TornadoId = 0;
  EXPECT_TRUE(Frame({ended}).empty()) << "broken before its end tick";

  lich.Lich.TornadoId = 91;
  // Now the end tick equals the world's tick, so the tornado ran its full time and its end sounds.
  lich.Lich.TornadoEndTick = 100;
  EXPECT_TRUE(Frame({}).empty());
  lich.Lich.TornadoId = 0;
  EXPECT_EQ(Frame({ended}), (std::vector<Heard>{{"cast.frost_nova", 1.3f, 0.0f}}));
  // The map forgets a tornado once its end has been handled, so a repeated end is silent.
  EXPECT_TRUE(Frame({ended}).empty()) << "no new tornado";

  const SimEvent tick{.Type = T::BossWindowTick, .Subject = BossId, .Other = 2};
  // Two equal ticks in one frame sound once.
  EXPECT_EQ(Frame({tick, tick}), (std::vector<Heard>{{"warden.strike.glacial_ring", 0.88f, 0.0f}}));
}

// ----- Hound -----

TEST_F(BossCuesTest, TheHoundsDeathAndWindowTicks) {
  Boss(sim::EnemyKind::LibraryBoss);
  // The hound's body dies silently even in a frame without the phase change, unlike the Warden's,
  // which then reaches the general map.
  EXPECT_TRUE(Frame({{.Type = T::EnemyDied, .Subject = BossId}}).empty());
  EXPECT_EQ(Frame({{.Type = T::BossPhaseChanged, .Subject = BossId, .Other = -1}}),
            (std::vector<Heard>{{"warden.death", 0.85f, 0.0f},
                                {"strike.thunderclap", 0.7f, 1.1f},
                                {"death.sparks", 0.8f, 2.6f}}));
  // The attack travels in Amount, which is needed here because the boss record is set to no
  // attack.
  const auto tick = [](sim::BossAttack attack, int n) {
    return SimEvent{.Type = T::BossWindowTick,
                    .Subject = BossId,
                    .Other = n,
                    .Amount = sim::SimScalar(static_cast<int>(attack))};
  };
  EXPECT_EQ(
      Frame({tick(sim::BossAttack::PageStorm, 1), tick(sim::BossAttack::PageStorm, 2)}),
      (std::vector<Heard>{{"hazard.thunder", 1.1f, 0.0f}, {"strike.thunderclap", 0.9f, 0.0f}}));
  // Ticks of this attack are not merged: each gives its own pair, and the rush rises in pitch from
  // 1.195 at tick 5 to 1.21 at tick 6.
  EXPECT_EQ(Frame({tick(sim::BossAttack::StormCircuit, 5), tick(sim::BossAttack::StormCircuit, 6)}),
            (std::vector<Heard>{{"enemy.charger.rush", 1.195f, 0.0f},
                                {"cast.thunderlance_fire", 1.25f, 0.0f},
                                {"enemy.charger.rush", 1.21f, 0.0f},
                                {"cast.thunderlance_fire", 1.25f, 0.0f}}));
}

TEST_F(BossCuesTest, AHoundRisingBeforeItsIdIsKnownStillEmerges) {
  Boss(sim::EnemyKind::LibraryBoss);
  // The subject 99 does not match the record's id of 20, so the cue has to come from the kind in
  // the record.
  EXPECT_EQ(Frame({{.Type = T::BossRising, .Subject = 99}}),
            (std::vector<Heard>{{"warden.emerge", 0.8f, 0.0f}}));
}

// ----- Through the audio view -----

class BossCuesViewTest : public audio_testing::AudioViewFixture {
 protected:
  // Clears the loop before adding the new events, so that a call plays its own frame and no
  // earlier one.
  void Frame(std::vector<SimEvent> events) {
    Loop->ClearFrame(false);
    Loop->AppendPresentation(events, {}, {}, {});
    View->PlayEvents(*Loop, World);
  }
  sim::SimWorld World{nullptr, 1};
  // Has to be declared after World, from which it is built.
  std::unique_ptr<game::GameLoop> Loop = game::GameLoop::Presentation(World);
};

TEST_F(BossCuesViewTest, ACancelledTelegraphSilencesItsWindUpWhileAStaggerDoesNot) {
  World.Warden = std::make_unique<sim::WardenState>();
  World.Warden->EnemyId = WardenId;
  World.Warden->Floor = 1;
  World.Warden->Encounter = 1;
  // The thunder call is used because its bolts are spread over time, which leaves strikes waiting
  // when the next frames arrive.
  World.Warden->Ai.State = sim::StateId(sim::AiAttack::ThunderCall, sim::AiStage::WindUp);
  const SimEvent windUp{.Type = T::TelegraphStarted, .Subject = WardenId, .Amount = Num(1.2f)};
  Frame({windUp});
  // Kept as a number to compare with. The fixture's clock stands still, so no call comes due
  // between the frames and the count moves only when calls are added or cancelled.
  const std::size_t pending = View->PendingCount();
  ASSERT_GT(pending, 0u);
  // A stagger alone must leave the waiting calls in place.
  Frame({{.Type = T::WardenStaggered, .Subject = WardenId, .Amount = Num(1.0f)}});
  EXPECT_EQ(View->PendingCount(), pending + 1) << "only the stagger's own break is added";
  // The cancel names the Warden, so it removes the waiting calls that carry that id as their
  // source.
  Frame({{.Type = T::TelegraphCancelled, .Subject = WardenId}});
  EXPECT_EQ(View->PendingCount(), 1u) << "the stagger's break has no source and stays";
}

}  // namespace
}  // namespace presentation
