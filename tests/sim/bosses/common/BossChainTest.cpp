/*
 * Pins the bookkeeping of a boss's attack chain, held in one ChainState that each call changes in
 * place. BeginDraw opens a chain and plans its length, Record marks a used attack, NextLink steps
 * forward, and Continues tells whether another link follows. Cancel and ResetPhase shorten the
 * plan, and AfterEffect turns that answer into the next machine state. The calls build on each
 * other, so the order within each test matters.
 */
#include "sim/bosses/common/BossChain.h"

#include <gtest/gtest.h>

#include "sim/bosses/BossFights.h"
#include "sim/enemies/AiMachines.h"

namespace sim {
namespace {

// BeginDraw moves DrawMask into PrevDrawMask and clears the per-chain fields. PatternPos survives
// from chain to chain and wraps: 251 is followed by 0.
TEST(BossChain, BeginDrawPlansByIntensityAndRollsTheMasks) {
  ChainState c = ChainState::New();
  c.DrawMask = BossChain::Bit(AiAttack::HoundBite);
  c.Link = 2;
  c.LinkTargetId = 3;
  c.LastElement = Element::Fire;
  BossChain::BeginDraw(c, 2, 2);
  EXPECT_EQ(c.Planned, 3);
  EXPECT_EQ(c.Link, 0);
  EXPECT_EQ(c.DrawMask, 0u);
  EXPECT_EQ(c.PrevDrawMask, BossChain::Bit(AiAttack::HoundBite));
  EXPECT_EQ(c.LinkTargetId, 0);
  EXPECT_EQ(c.LastElement, Element::None);
  EXPECT_EQ(c.PatternPos, 1);
  c.PatternPos = 251;
  BossChain::BeginDraw(c, 1, 0);
  EXPECT_EQ(c.PatternPos, 0);
  EXPECT_EQ(c.Planned, 1);
}

TEST(BossChain, AnAttackIsBlockedInItsChainAndTheNext) {
  ChainState c = ChainState::New();
  BossChain::BeginDraw(c, 4, 0);
  BossChain::Record(c, AiAttack::Cutoff, 2);
  EXPECT_EQ(c.LinkTargetId, 2);
  EXPECT_TRUE(BossChain::Blocked(c, AiAttack::Cutoff));
  EXPECT_FALSE(BossChain::Blocked(c, AiAttack::HoundBite));
  // The first new draw moves Cutoff into the previous mask, where it still blocks. The second
  // pushes an empty mask over it and frees the attack.
  BossChain::BeginDraw(c, 4, 0);
  EXPECT_TRUE(BossChain::Blocked(c, AiAttack::Cutoff));
  BossChain::BeginDraw(c, 4, 0);
  EXPECT_FALSE(BossChain::Blocked(c, AiAttack::Cutoff));
  // Values 64 apart share a bit.
  EXPECT_EQ(BossChain::Bit(AiAttack::PageHold), std::uint64_t{1} << 54);
}

TEST(BossChain, ContinuesCancelAndResetPhase) {
  ChainState c = ChainState::New();
  BossChain::BeginDraw(c, 1, 0);
  EXPECT_FALSE(BossChain::Continues(c));
  BossChain::BeginDraw(c, 4, 0);
  EXPECT_TRUE(BossChain::Continues(c));
  BossChain::NextLink(c);
  EXPECT_TRUE(BossChain::Continues(c));
  BossChain::NextLink(c);
  EXPECT_FALSE(BossChain::Continues(c));

  BossChain::BeginDraw(c, 4, 0);
  BossChain::Cancel(c);
  EXPECT_EQ(c.Planned, 1);
  EXPECT_FALSE(BossChain::Continues(c));

  BossChain::BeginDraw(c, 4, 0);
  BossChain::Record(c, AiAttack::HoundBite, 0);
  c.PrevDrawMask = BossChain::Bit(AiAttack::Cutoff);
  BossChain::NextLink(c);
  // Ending the plan means setting it to the current link plus one: link 1 gives Planned 2 here, as
  // link 0 gave 1 after Cancel. Both masks survive, so recent attacks stay blocked across a phase
  // change.
  BossChain::ResetPhase(c);
  EXPECT_EQ(c.PatternPos, 0);
  EXPECT_EQ(c.Planned, 2);
  EXPECT_EQ(c.DrawMask, BossChain::Bit(AiAttack::HoundBite));
  EXPECT_EQ(c.PrevDrawMask, BossChain::Bit(AiAttack::Cutoff));
}

TEST(BossChain, AfterEffectStartsTheNextLinkOnlyWhileTheChainContinues) {
  RegisterBossFights();
  const AiMachine& machine = AiMachines::For(EnemyKind::LibraryBoss);
  const StateId effect = machine.FirstStage(AiAttack::HoundBite);
  const StateId next = StateId(AiAttack::Cutoff, AiStage::Idle);
  ChainState c = ChainState::New();
  BossChain::BeginDraw(c, 4, 0);
  EXPECT_EQ(BossChain::AfterEffect(machine, effect, c, next), machine.FirstStage(AiAttack::Cutoff));
  BossChain::Cancel(c);
  EXPECT_EQ(BossChain::AfterEffect(machine, effect, c, next), machine.Next(effect));
  // A fresh draw makes the chain continue again, so only the Idle successor can send the machine
  // down its ordinary path.
  BossChain::BeginDraw(c, 4, 0);
  EXPECT_EQ(BossChain::AfterEffect(machine, effect, c, StateId::Idle), machine.Next(effect));
}

}  // namespace
}  // namespace sim
