/*
 * Feeds hand-made sim events through CueMap one frame at a time and checks the cue calls that come
 * out. BeginFrame is given all of a frame's events before For maps each of them, as some cues
 * depend on another event of the same frame. The map lives as long as the fixture, so what one
 * frame teaches it, such as the last hit on a body, carries into the next frame of that test. Each
 * test starts with a fresh world and map.
 */
#include "presentation/audio/CueMap.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/RuleId.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {
namespace {

using sim::SimEvent;
using T = sim::SimEventType;

sim::Vec2 At(int x) { return sim::Vec2(sim::SimScalar(x), sim::SimScalar(0)); }

// The small world shared by the tests: one fire and one frost zone, both owned by player 2, and
// five enemies.
class CueMapTest : public testing::Test {
 protected:
  void SetUp() override {
    World.Tick = 100;
    auto fire = std::make_shared<sim::EffectState>();
    fire->Id = 50;
    fire->Source = sim::AbilityId::Fireball;
    fire->Body = sim::Body::Zone;
    fire->Element = sim::Element::Fire;
    fire->OwnerId = 2;
    // Both zones lie at x = 6, away from the enemies at 10 to 14, so a cue's position tells
    // whether it came from the area or from a body.
    fire->Position = At(6);
    World.Effects.push_back(fire);
    auto frost = std::make_shared<sim::EffectState>();
    frost->Id = 51;
    frost->Body = sim::Body::Zone;
    frost->OwnerId = 2;
    frost->Position = At(6);
    frost->Source = sim::AbilityId::FrostNova;
    frost->Element = sim::Element::Frost;
    World.Effects.push_back(frost);
    // Each enemy stands at the x of its own id. Number 10 is the one Bruiser, which the tests
    // expect to sound heavier than the Runners.
    for (int id : {10, 11, 12, 13, 14}) {
      auto enemy = std::make_shared<sim::EnemyState>();
      enemy->Id = id;
      enemy->Kind = id == 10 ? sim::EnemyKind::Bruiser : sim::EnemyKind::Runner;
      enemy->Position = At(id);
      World.Enemies.push_back(enemy);
    }
  }

  // Plays one whole frame and returns its calls in order. The 1 passed to For is the local
  // player's id, on which rows such as ItemSold depend.
  std::vector<CueCall> Frame(const std::vector<SimEvent>& events) {
    std::vector<CueCall> into;
    Map.BeginFrame(events, &World);
    const CueMap::FindEffect find = [this](int id) { return World.FindEffect(id); };
    for (const SimEvent& e : events) Map.For(e, &World, find, 1, into);
    return into;
  }

  // The element is Fire whatever the effect, so a frost cue from a hit by effect 51 shows that an
  // area's element is taken from the effect itself.
  static SimEvent Hit(int enemy, int effect, sim::DamageGroup group = sim::DamageGroup::Direct) {
    return {.Type = T::EnemyHit,
            .Subject = enemy,
            .Other = effect,
            .Position = At(enemy),
            .Element = sim::Element::Fire,
            .Group = group,
            .Owner = 2};
  }

  sim::SimWorld World{nullptr, 1};
  CueMap Map;
};

TEST_F(CueMapTest, AnAreaSoundsOncePerFrameHoweverManyItHits) {
  const std::vector<CueCall> calls =
      Frame({Hit(10, 50), Hit(11, 50), Hit(12, 50), Hit(13, 50), Hit(14, 50), Hit(10, 51)});
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].Key, "hit.area.fire");
  EXPECT_EQ(calls[0].Position, At(6));  // at the area, not at a body
  EXPECT_EQ(calls[0].Owner, 2);
  EXPECT_EQ(calls[1].Key, "hit.area.frost");
  // The next frame sounds again.
  EXPECT_EQ(Frame({Hit(11, 50)}).size(), 1u);
  // A status tick makes no sound.
  EXPECT_TRUE(Frame({Hit(11, 50, sim::DamageGroup::Status)}).empty());
}

TEST_F(CueMapTest, ADeathAfterAFireHitAtMomentumTierTwoHasItsLayerAndEcho) {
  World.Run = std::make_unique<sim::RunState>(nullptr, nullptr);
  // Index 1 holds the threshold of the second tier. The last kill is set to the current tick so
  // that the momentum counts as fresh.
  World.Run->MomentumKills = sim::Tuning::MomentumTierAt[1];
  World.Run->MomentumLastKillTick = World.Tick;
  Frame({Hit(10, 0, sim::DamageGroup::Status)});  // remembers owner, element and kind
  const std::vector<CueCall> calls =
      Frame({{.Type = T::EnemyDied, .Subject = 10, .Position = At(10)}});
  // The voice, its ash layer and an echo of that layer, higher in pitch and 0.06 s later.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].Key, "enemy.death.elite");
  EXPECT_FLOAT_EQ(calls[0].Pitch, 1.06f);
  EXPECT_EQ(calls[0].Owner, 2);
  EXPECT_EQ(calls[1].Key, "death.ash");
  EXPECT_FLOAT_EQ(calls[1].Pitch, 1.06f);
  EXPECT_EQ(calls[2].Key, "death.ash");
  EXPECT_FLOAT_EQ(calls[2].Pitch, 1.12f);
  EXPECT_FLOAT_EQ(calls[2].Delay, 0.06f);
  // Forgotten with the death: a body first seen dying is a plain death.
  const std::vector<CueCall> again = Frame({{.Type = T::EnemyDied, .Subject = 10}});
  // Enemy 10 is still a Bruiser in the world, yet gets the plain death: the kind comes from the
  // remembered hit, which is gone. Momentum still stands, so there is an echo, and with no element
  // layer it repeats the voice.
  ASSERT_EQ(again.size(), 2u);
  EXPECT_EQ(again[0].Key, "enemy.death");
  EXPECT_EQ(again[1].Key, "enemy.death");  // the echo of the voice
}

TEST_F(CueMapTest, BlockedShotsRipplesAndRoomStarts) {
  // Shot 70 is blocked and ends in the same frame, so it gives the ripple and no impact; 71 merely
  // ends and gives the impact.
  const std::vector<CueCall> blocked = Frame({{.Type = T::ShotBlocked, .Subject = 70},
                                              {.Type = T::HostileEnded, .Subject = 70},
                                              {.Type = T::HostileEnded, .Subject = 71}});
  ASSERT_EQ(blocked.size(), 2u);
  EXPECT_EQ(blocked[0].Key, "bastion.ripple");
  EXPECT_EQ(blocked[1].Key, "enemy.shot_impact");
  // The room start comes after the ended shot in the list and still silences it, so the map has to
  // know the whole frame before mapping its first event.
  const std::vector<CueCall> room =
      Frame({{.Type = T::HostileEnded, .Subject = 71}, {.Type = T::RoomStarted}});
  ASSERT_EQ(room.size(), 1u);
  EXPECT_EQ(room[0].Key, "run.room_start");
  EXPECT_FALSE(room[0].Positional);
}

TEST_F(CueMapTest, EventTableRows) {
  // One event and the keys it must give, in order; an empty list means the event is silent.
  struct Case {
    SimEvent Event;
    std::vector<std::string_view> Keys;
  };
  // Near pairs differ in one field to pin the condition: a rod strike sounds with Other at 4 but
  // not at 3, and the Bruiser's attack slams with no Amount but is silent with an Amount of 1.
  const std::vector<Case> cases = {
      {{.Type = T::VoteChanged, .Other = -1}, {"run.vote_off"}},
      {{.Type = T::VoteChanged, .Other = 2}, {"run.vote_on"}},
      {{.Type = T::ClassClaimed, .Other = -1}, {}},
      {{.Type = T::ClassClaimed, .Other = 0}, {"hub.class_claim"}},
      {{.Type = T::ItemSold, .Subject = 1}, {"item.sell"}},
      {{.Type = T::ItemSold, .Subject = 3}, {}},  // not the local player's
      {{.Type = T::HitCancelled, .Owner = -1}, {}},
      {{.Type = T::HitCancelled, .Owner = 5}, {"player.blocked"}},
      {{.Type = T::HazardStruck, .Other = static_cast<int>(sim::HazardKind::Lava)},
       {"hazard.lava_erupt"}},
      {{.Type = T::HazardStruck, .Other = static_cast<int>(sim::HazardKind::StormPatch)}, {}},
      {{.Type = T::HazardStruck, .Other = static_cast<int>(sim::HazardKind::Strike)},
       {"hazard.thunder"}},
      {{.Type = T::LightningRodStrike, .Other = 3}, {}},
      {{.Type = T::LightningRodStrike, .Other = 4}, {"hazard.thunder"}},
      {{.Type = T::TelegraphStarted, .Subject = 11}, {}},
      {{.Type = T::EnemyAttacked, .Subject = 10}, {"enemy.attack.slam"}},
      {{.Type = T::EnemyAttacked, .Subject = 10, .Amount = sim::SimScalar(1)}, {}},
      {{.Type = T::AbilityCast,
        .Subject = 2,
        .Element = sim::Element::Frost,
        .Ability = sim::AbilityId::Bolt},
       {"cast.bolt.frost"}},
      {{.Type = T::RunEnded}, {"sting.run_lose"}},
      {{.Type = T::PassiveProc,
        .Subject = 1,
        .Other = static_cast<int>(sim::RuleId::Quickening),
        .Amount = sim::SimScalar(1)},
       {"item.upgrade"}},
  };
  for (const Case& c : cases) {
    // Names the failing row by its event type's number.
    SCOPED_TRACE(static_cast<int>(c.Event.Type));
    std::vector<std::string_view> keys;
    for (const CueCall& call : Frame({c.Event})) keys.push_back(call.Key);
    EXPECT_EQ(keys, c.Keys);
  }
}

// A boss map that claims every event.
class ClaimsAll final : public BossCueMap {
 public:
  void BeginFrame(std::span<const SimEvent>, const sim::SimWorld*) override {}
  // True marks the event as claimed, and no call is added, so any call that appears must come from
  // the shared table.
  bool For(const SimEvent&, const sim::SimWorld*, std::vector<CueCall>&) override { return true; }
  void Reset() override {}
};

TEST_F(CueMapTest, AnEventABossMapClaimsMakesNoSharedCalls) {
  // The map takes ownership of the boss map. No Lich is in the world, so being registered is
  // enough for it to be asked.
  Map.SetBoss(CueMap::Boss::Lich, std::make_unique<ClaimsAll>());
  // The same area hit gives "hit.area.fire" in the first test, so an empty result here is the
  // claim's doing.
  EXPECT_TRUE(Frame({{.Type = T::PlayerDied}, Hit(11, 50)}).empty());
}

}  // namespace
}  // namespace presentation
