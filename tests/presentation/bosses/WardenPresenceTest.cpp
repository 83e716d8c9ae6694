// The Warden's presence read from hand-made records: the phase its look
// shows is held while it waits in a rift and follows the record once out,
// and a teleport's landing rises on its own 0.4 s clock, the body gone at
// the landing and the cores up once it is over.
#include <gtest/gtest.h>

#include "presentation/bosses/warden/WardenFacing.h"
#include "presentation/bosses/warden/WardenPresence.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/WardenState.h"

namespace {

using presentation::WardenPresence;
using sim::AiAttack;
using sim::AiStage;
using sim::WardenPhase;

struct Fight {
  sim::WardenState Record;
  sim::EnemyState Body;
  presentation::WardenFacing Facing;
  WardenPresence Presence;

  float Frame(AiStage stage, int tick) {
    Record.Ai.State = sim::StateId(AiAttack::None, stage);
    return Presence.Update(Record, Body, tick, static_cast<float>(tick), false, Facing);
  }
};

TEST(WardenPresence, HoldsThePhaseItShowedWhileInARift) {
  Fight fight;
  fight.Record.Phase = WardenPhase::Fractured;
  // The first frame seeds the shown phase even in a rift.
  EXPECT_EQ(fight.Frame(AiStage::Sunk, 100), 1.0f);
  EXPECT_EQ(fight.Presence.Shown(), WardenPhase::Fractured);
  EXPECT_EQ(fight.Presence.Presence(), 0.0f);
  fight.Record.Phase = WardenPhase::Velmorance;
  fight.Frame(AiStage::Sunk, 101);
  EXPECT_EQ(fight.Presence.Shown(), WardenPhase::Fractured) << "held while in the rift";
  fight.Frame(AiStage::Idle, 102);
  EXPECT_EQ(fight.Presence.Shown(), WardenPhase::Velmorance) << "out of the rift";
}

TEST(WardenPresence, ALandingRisesOnItsOwnClock) {
  Fight fight;
  fight.Record.Phase = WardenPhase::Fractured;
  fight.Frame(AiStage::Teleport, 200);
  EXPECT_EQ(fight.Presence.Landing(200.0f), -1.0f) << "no landing yet";
  // Landed at tick 201: gone at the landing, risen by 12 ticks (0.4 s).
  EXPECT_EQ(fight.Frame(AiStage::Idle, 201), 1.0f);
  EXPECT_FLOAT_EQ(fight.Presence.Landing(201.0f), 0.0f);
  EXPECT_NEAR(fight.Presence.Landing(207.0f), 0.5f, 1e-5f);
  EXPECT_EQ(fight.Presence.CoreRise(201.0f), 0.0f);
  EXPECT_EQ(fight.Presence.CoreRise(240.0f), 1.0f) << "the cores are up well after";
  EXPECT_NEAR(fight.Frame(AiStage::Idle, 213), 0.0f, 1e-6f) << "whole once risen";
}

}  // namespace
