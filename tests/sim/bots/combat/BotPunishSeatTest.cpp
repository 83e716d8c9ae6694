/*
 * Checks where bots are sent while a boss stands open to punishment: into the Warden's domes,
 * behind the forge, or inside the lich's dome. Two fixtures put the boss state together by hand
 * and leave the world unstepped, so each answer depends only on positions, health, the boss's
 * state and who counts as a bot. The dome tests share several sites among several seats; the boss
 * tests give one bot one seat and then ask whether it should move, dash or cross slag.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "sim/Simulation.h"
#include "sim/bots/combat/BotCombatPolicy.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/WardenState.h"
#include "sim/core/tuning/TuningBosses.h"
#include "tests/support/RunMembers.h"
#include "tests/support/WorldBuilder.h"

namespace {

using namespace sim;
using sim_testing::At;
namespace Policy = BotCombatPolicy;

SimScalar Tenths(int n) { return SimScalar(n) / 10; }
// Coordinates in tenths of a metre: AtTenths(125, 0) is the point (12.5, 0).
Vec2 AtTenths(int x, int y) { return Vec2(Tenths(x), Tenths(y)); }

// Four seats at the given spots (people first by mask), a run, and the
// Warden holding its rift with domes at the given centres.
struct Domes {
  std::unique_ptr<Simulation> Sim;
  // Points into the world owned by Sim, so it must not be used after Sim is gone.
  SimWorld* World = nullptr;

  Domes(std::vector<Vec2> seats, std::vector<Vec2> domes, std::int32_t runBots) {
    sim_testing::WorldBuilder builder;
    for (const Vec2& seat : seats) builder.Player(seat);
    Sim = builder.Build();
    World = &Sim->World();
    // Members are seated under ids counted from 1 in the order of the spots, so Seat(1) is the
    // first spot. The run is written to right after this loop.
    for (std::size_t i = 0; i < seats.size(); ++i)
      sim_testing::SeatMember(*World, static_cast<int>(i) + 1);
    World->Run->BotActors = runBots;
    World->Warden = std::make_unique<WardenState>();
    World->Warden->HoldDomes = std::move(domes);
    World->Warden->Ai.State = StateId(AiAttack::RiftHold, AiStage::Stand);
  }
  const PlayerState& Seat(int id) const { return *World->FindPlayer(id); }
};

// In PartyBots, bit id - 1 marks a seat as a bot: 0b110 makes seats 2 and 3 bots. DomeOf is
// indexed the same way but holds places in Centres, so {-1, 1, 2, -1} sends seat 2 to Centres[1]
// and seat 3 to Centres[2].
struct DomeCase {
  const char* Name;
  std::vector<Vec2> Seats;  // ids 1 up
  std::vector<Vec2> Centres;
  std::int32_t PartyBots;     // every seat but 1 is a bot
  std::array<int, 4> DomeOf;  // by seat: the dome index given, -1 none
};

TEST(BotPunishSeats, WardenDomesGoWhereNobodyHoldsOne) {
  const std::vector<Vec2> three = {At(0, 10), At(10, 0), At(-10, 0)};
  // In the second row the walks to the free dome are 8 m and 6 m, so seat 3 gets it. In the third,
  // seat 2 stands 2.5 m from the centre and keeps the dome though seat 3 is only 0.5 m away. In
  // the last, walks of 10, 10.05 and 8 m beat sending seat 2 north and seat 3 west, where the
  // longest would be 11 m.
  const std::vector<DomeCase> cases = {
      // Nearest-first would send seat 2 to the west dome and leave seat 3
      // a 31.6 m walk; the shorter longest walk sends seat 2 east.
      {"two far bots share the two free domes by the shorter longest walk",
       {At(0, 10), At(-4, 10), At(-20, -10)},
       three,
       0b110,
       {-1, 1, 2, -1}},
      {"one free dome goes to the bot with the shorter walk",
       {At(-10, 0), At(10, 8), At(10, -6)},
       {At(10, 0), At(-10, 0)},
       0b110,
       {-1, -1, 0, -1}},
      {"a bot already in a free dome keeps it from a nearer one",
       {At(-10, 0), AtTenths(125, 0), AtTenths(100, 5)},
       {At(10, 0), At(-10, 0)},
       0b110,
       {-1, 0, -1, -1}},
      {"a dome a person stands in is theirs",
       {At(10, 1), At(10, -1)},
       {At(10, 0), At(-10, 0)},
       0b10,
       {-1, 1, -1, -1}},
      {"every bot gets a dome when there are enough",
       {At(0, 30), At(0, 0), At(1, 0), At(2, 0)},
       three,
       0b1110,
       {-1, 2, 0, 1}},
  };
  for (const DomeCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The party's own mask and the run's mask count alike.
    for (const bool viaRun : {false, true}) {
      SCOPED_TRACE(viaRun ? "run mask" : "party mask");
      const Domes fight(c.Seats, c.Centres, viaRun ? c.PartyBots : 0);
      // One of the two masks is always zero, so each pass proves that a single source is enough to
      // mark the bots.
      const std::int32_t party = viaRun ? 0 : c.PartyBots;
      for (int id = 1; id <= static_cast<int>(c.Seats.size()); ++id) {
        SCOPED_TRACE(id);
        const int dome = c.DomeOf[static_cast<std::size_t>(id - 1)];
        // A spot no case uses shows that the seat is overwritten even on a refusal, when it must
        // come back as zero.
        Vec2 seat = At(99, 99);
        EXPECT_EQ(Policy::DomeSeatFor(*fight.World, fight.Seat(id), seat, party), dome >= 0);
        EXPECT_EQ(seat, dome >= 0 ? c.Centres[static_cast<std::size_t>(dome)] : Vec2::Zero);
        Vec2 punish;
        EXPECT_EQ(Policy::PunishSeatFor(*fight.World, fight.Seat(id), punish, party), dome >= 0);
        EXPECT_EQ(punish, seat);
        EXPECT_EQ(Policy::OwesDome(*fight.World, fight.Seat(id), party), dome >= 0);
      }
    }
  }
}

TEST(BotPunishSeats, DomesCountOnlyWhileTheRiftIsHeld) {
  // The bot mask goes into the run here, so the calls below pass 0 for the party's own.
  Domes fight({At(30, 0), At(0, 0)}, {At(10, 0)}, 0b10);
  Vec2 seat;
  EXPECT_TRUE(Policy::SeatToDashTo(*fight.World, fight.Seat(2), 0, seat));
  EXPECT_EQ(seat, At(10, 0));
  fight.World->Players[1]->Position = At(8, 0);  // inside the 3 m dome
  EXPECT_TRUE(Policy::PunishSeatFor(*fight.World, fight.Seat(2), seat, 0));
  // Standing inside the dome, 2 m from its centre, the bot still has it as its punish seat but no
  // longer needs a dash.
  EXPECT_FALSE(Policy::SeatToDashTo(*fight.World, fight.Seat(2), 0, seat));

  fight.World->Warden->Ai.State = StateId(AiAttack::RiftHold, AiStage::RiftStep);
  EXPECT_TRUE(Policy::OwesDome(*fight.World, fight.Seat(2), 0));
  fight.World->Warden->Ai.State = StateId(AiAttack::RiftHold, AiStage::WindUp);
  EXPECT_FALSE(Policy::OwesDome(*fight.World, fight.Seat(2), 0));
  EXPECT_FALSE(Policy::PunishSeatFor(*fight.World, fight.Seat(2), seat, 0));
  // The share-out itself does not ask whether the domes are up.
  EXPECT_TRUE(Policy::WardenDomeFor(*fight.World, fight.Seat(2), seat));
  // A fallen bot gets no dome even from the share-out, which ignores the Warden's stage.
  fight.World->Players[1]->Health = SimScalar::Zero;
  EXPECT_FALSE(Policy::WardenDomeFor(*fight.World, fight.Seat(2), seat));
}

TEST(BotPunishSeats, AssignPrefersMoreBotsThenTheShorterLongestThenTheShorterTotal) {
  std::array<int, 2> domeOf{};
  // Serving both beats one short walk.
  const std::array<Vec2, 2> bots = {At(0, 0), At(100, 0)};
  const std::array<Vec2, 2> domes = {At(1, 0), At(2, 0)};
  // This mask is over domes, not bots: bit 0 frees the first dome. The walks here are 1 m and 98
  // m, and the long one is accepted because leaving a bot without a dome ranks worse.
  Policy::Assign(bots, domes, 0b11, domeOf);
  EXPECT_EQ(domeOf, (std::array<int, 2>{0, 1}));
  // Equal longest walks: the smaller total.
  const std::array<Vec2, 2> pair = {At(0, 0), At(10, 0)};
  const std::array<Vec2, 2> sites = {At(0, 4), At(10, 5)};
  Policy::Assign(pair, sites, 0b11, domeOf);
  EXPECT_EQ(domeOf, (std::array<int, 2>{0, 1}));
  // A dome not free is never given.
  Policy::Assign(pair, sites, 0b10, domeOf);
  // domeOf still held {0, 1} from the call before, so the -1 shows that Assign also writes the
  // bots it leaves out. The one free dome is 5 m from the second bot and over 11 m from the first.
  EXPECT_EQ(domeOf, (std::array<int, 2>{-1, 1}));
}

// One bot seat and a boss body.
struct BossFight {
  std::unique_ptr<Simulation> Sim;
  SimWorld* World = nullptr;
  BossState* Boss = nullptr;

  BossFight(EnemyKind kind, AiState ai, Vec2 bot, Vec2 body = At(0, 0)) {
    Sim = sim_testing::WorldBuilder().Player(bot).Enemy(kind, body).Build();
    World = &Sim->World();
    sim_testing::SeatMember(*World, 1);
    // Bit 0 marks seat 1 as a bot, which lets the dash and slag checks pass a party mask of 0.
    World->Run->BotActors = 1;
    World->RestoreBoss(std::make_unique<BossState>());
    // The world owns the boss state after RestoreBoss, so the pointer is read back from there.
    Boss = World->Boss.get();
    Boss->Kind = kind;
    // Ties the boss state to its body among the enemies; with this id cleared, PunishSeat finds no
    // seat.
    Boss->EnemyId = World->Enemies[0]->Id;
    Boss->Facing = Vec2(SimScalar::Zero, SimScalar(-1));
    Boss->Ai = ai;
  }
  PlayerState& Bot() { return *World->Players[0]; }
};

// Moves is the return value and Seat the spot written out. The two are separate: a bot already in
// place gets false together with the real spot, while a boss that is not open gives false and
// zero.
struct SeatCase {
  const char* Name;
  EnemyKind Kind;
  AiState Ai;
  Vec2 Bot;
  bool Moves;
  Vec2 Seat;
  Vec2 Body = At(0, 0);
};

TEST(BotPunishSeats, BossSeatsBehindTheForgeAndInsideTheLichsDome) {
  // Both the attack and the stage must fit the boss. The last row gives the lich the forge's
  // Overheat in its Stand stage, and that yields no seat.
  const AiState vent{StateId(AiAttack::Overheat, AiStage::Stand), 0, 400};
  const AiState rime{StateId(AiAttack::RimeStand, AiStage::Stand), 0, 400};
  const AiState windUp{StateId(AiAttack::Overheat, AiStage::WindUp), 0, 400};
  // The forge faces south, so its back and the seat are north.
  const std::vector<SeatCase> cases = {
      {"inside the back cone", EnemyKind::ForgeBoss, vent, At(1, 5), false, At(0, 7)},
      {"beside the forge", EnemyKind::ForgeBoss, vent, At(5, 0), true, At(0, 7)},
      {"in front of the forge", EnemyKind::ForgeBoss, vent, At(0, -5), true, At(0, 7)},
      {"on the body itself", EnemyKind::ForgeBoss, vent, At(0, 0), true, At(0, 7)},
      {"a forge that is not venting", EnemyKind::ForgeBoss, windUp, At(5, 0), false, Vec2::Zero},
      {"at the lich's dome radius less one", EnemyKind::CatacombBoss, rime, At(8, 4), false,
       At(3, 4), At(3, 4)},
      {"beyond it", EnemyKind::CatacombBoss, rime, AtTenths(81, 40), true, At(3, 4), At(3, 4)},
      {"a lich that is not standing", EnemyKind::CatacombBoss, vent, At(20, 0), false, Vec2::Zero,
       At(3, 4)},
  };
  // The forge's seat is 7 m behind its body, and a bot right on the body has no direction from it
  // and must move. The lich's seat is its own centre: from (3, 4), a bot 5 m away stays and one
  // 5.1 m away moves.
  for (const SeatCase& c : cases) {
    SCOPED_TRACE(c.Name);
    BossFight fight(c.Kind, c.Ai, c.Bot, c.Body);
    Vec2 seat = At(99, 99);
    EXPECT_EQ(Policy::PunishSeat(*fight.World, fight.Bot(), seat), c.Moves);
    EXPECT_EQ(seat, c.Seat);
  }
  BossFight gone(EnemyKind::ForgeBoss, vent, At(5, 0));
  gone.Boss->EnemyId = 0;
  Vec2 seat;
  EXPECT_FALSE(Policy::PunishSeat(*gone.World, gone.Bot(), seat));
}

TEST(BotPunishSeats, TheBackConeEdgeCountsAsInside) {
  const AiState vent{StateId(AiAttack::Overheat, AiStage::Stand), 0, 400};
  // Walk round the back to the first spot the cone admits.
  BossFight fight(EnemyKind::ForgeBoss, vent, At(0, 6));
  const Vec2 back(SimScalar::Zero, SimScalar::One);
  bool edge = false;
  // Few raw values give a direction whose rounded cosine equals the limit exactly, so the loop
  // tries x one raw unit at a time. Clearing edge again lets the search go on.
  for (std::int64_t raw = 3037000000; raw <= 3037001000 && !edge; ++raw) {
    const Vec2 at(SimScalar::FromRaw(raw), Policy::BackConeSeatCos);
    if (Vec2::Dot(at.Normalized(), back) != Policy::BackConeSeatCos) continue;
    edge = true;
    fight.Bot().Position = at * 6;
    // Scaling to 6 m and normalizing again can round differently, so the bot's real position has
    // to meet the limit as well.
    if (Vec2::Dot(fight.Bot().Position.Normalized(), back) != Policy::BackConeSeatCos) {
      edge = false;
      continue;
    }
    Vec2 seat;
    EXPECT_FALSE(Policy::PunishSeat(*fight.World, fight.Bot(), seat));
    // A small push sideways lowers the cosine under the limit, and the bot must move again.
    fight.Bot().Position = at * 6 + Vec2(SimScalar::FromRaw(1 << 20), SimScalar::Zero);
    EXPECT_TRUE(Policy::PunishSeat(*fight.World, fight.Bot(), seat));
  }
  // Without this the test would pass even if the search never met an exact edge.
  EXPECT_TRUE(edge);
}

TEST(BotPunishSeats, DashesAndSlag) {
  const AiState vent{StateId(AiAttack::Overheat, AiStage::Stand), 0, 400};
  const AiState rime{StateId(AiAttack::RimeStand, AiStage::Stand), 0, 400};
  BossFight lich(EnemyKind::CatacombBoss, rime, At(12, 0));
  Vec2 seat;
  EXPECT_TRUE(Policy::SeatToDashTo(*lich.World, lich.Bot(), 0, seat));
  // Zero is the lich's real centre here and also what a refusal writes, so only the return value
  // tells them apart.
  EXPECT_EQ(seat, Vec2::Zero);
  lich.Bot().Position = At(4, 0);
  EXPECT_FALSE(Policy::SeatToDashTo(*lich.World, lich.Bot(), 0, seat));

  BossFight forge(EnemyKind::ForgeBoss, vent, At(5, 0));
  forge.Bot().MaxHealth = SimScalar(100);
  // Exactly half health is still enough to wade; one raw unit less, below, is not.
  forge.Bot().Health = SimScalar(50);
  EXPECT_TRUE(Policy::WadesThroughSlag(*forge.World, forge.Bot(), 0));
  forge.Bot().Health = SimScalar(50) - SimScalar::FromRaw(1);
  EXPECT_FALSE(Policy::WadesThroughSlag(*forge.World, forge.Bot(), 0));
  // Health is back to full, so only the position can be the cause of the refusal.
  forge.Bot().Health = SimScalar(100);
  forge.Bot().Position = At(0, 5);  // in the cone: no seat to reach
  EXPECT_FALSE(Policy::WadesThroughSlag(*forge.World, forge.Bot(), 0));
}

}  // namespace
