/*
 * Fixes the stored numbers, byte layout, hashes and text of the AI state types. An attack and a
 * stage, one byte each, form a StateId, and a StateId with a start and an end tick forms an
 * AiState. Their hashes build on each other, so a changed enum number or packing order alters the
 * results further up. The remaining tests cover the starting values of durations, events and
 * chains.
 */
#include "sim/core/ids/AiTypes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <type_traits>

#include "sim/core/SimEvent.h"

namespace sim {
namespace {

// One byte for attack and one for stage is what lets StateId pack both into sixteen bits.
static_assert(std::is_same_v<std::underlying_type_t<AiAttack>, std::uint8_t>);
static_assert(std::is_same_v<std::underlying_type_t<AiStage>, std::uint8_t>);
static_assert(std::is_same_v<std::underlying_type_t<Can>, std::uint8_t>);

TEST(AiStage, ValuesAsStored) {
  struct Case {
    AiStage Stage;
    int Value;
    const char* Name;
  };
  // A selection, not the full list: the numbers skip, and stages used further down, such as Chase
  // and Wander, are absent. Passing here does not prove that an unlisted stage kept its number.
  const Case cases[] = {
      {AiStage::Idle, 0, "Idle"},          {AiStage::Retreat, 3, "Retreat"},
      {AiStage::WindUp, 4, "WindUp"},      {AiStage::Recovery, 6, "Recovery"},
      {AiStage::Sunk, 10, "Sunk"},         {AiStage::Dead, 12, "Dead"},
      {AiStage::Airborne, 13, "Airborne"}, {AiStage::Rush, 14, "Rush"},
      {AiStage::Dash, 15, "Dash"},         {AiStage::Stand, 25, "Stand"},
      {AiStage::Gap, 30, "Gap"},           {AiStage::RiftClosing, 34, "RiftClosing"},
      {AiStage::Teleport, 36, "Teleport"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ToUnderlying(c.Stage), c.Value);
    EXPECT_EQ(NameOf(c.Stage), c.Name);
  }
  // 37 has no stage, so the name is empty and the text is the number.
  EXPECT_EQ(NameOf(static_cast<AiStage>(37)), "");
  EXPECT_EQ(ToString(static_cast<AiStage>(37)), "37");
}

TEST(AiAttack, ValuesAsStored) {
  struct Case {
    AiAttack Attack;
    int Value;
    const char* Name;
  };
  // Also a selection. A new attack inserted between two listed ones would shift the later numbers
  // and fail here.
  const Case cases[] = {
      {AiAttack::None, 0, "None"},
      {AiAttack::Charge, 6, "Charge"},
      {AiAttack::EmberRain, 7, "EmberRain"},
      {AiAttack::RimLash, 15, "RimLash"},
      {AiAttack::HammerSlam, 16, "HammerSlam"},
      {AiAttack::AbsoluteWinter, 29, "AbsoluteWinter"},
      {AiAttack::ThunderCharge, 30, "ThunderCharge"},
      {AiAttack::FurnaceVent, 38, "FurnaceVent"},
      {AiAttack::Blink, 39, "Blink"},
      {AiAttack::RimeStep, 46, "RimeStep"},
      {AiAttack::Cutoff, 49, "Cutoff"},
      {AiAttack::Bombard, 50, "Bombard"},
      {AiAttack::Mend, 51, "Mend"},
      {AiAttack::RiftHold, 53, "RiftHold"},
      {AiAttack::PageHold, 54, "PageHold"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ToUnderlying(c.Attack), c.Value);
    EXPECT_EQ(NameOf(c.Attack), c.Name);
  }
  EXPECT_EQ(ToString(static_cast<AiAttack>(55)), "55");
}

TEST(AiAttack, IsTheEventsCause) {
  // A fresh event names no attack as its cause. The field uses the same enum as the AI state, so
  // the numbers checked above apply to events too.
  SimEvent e;
  EXPECT_EQ(e.Cause, AiAttack::None);
  e.Cause = AiAttack::RiftHold;
  EXPECT_EQ(ToUnderlying(e.Cause), 53);
}

TEST(AiTypes, SmallEnumsAsStored) {
  EXPECT_EQ(ToUnderlying(AiTrigger::Stagger), 0);
  EXPECT_EQ(ToUnderlying(AiTrigger::ControlDenied), 4);
  EXPECT_EQ(ToUnderlying(AiTrigger::Ultimate), 8);
  EXPECT_EQ(NameOf(AiTrigger::Moved), "Moved");
  // The three flags together must equal All, so adding a flag means changing All and the 7 below.
  EXPECT_EQ(ToUnderlying(Can::Move | Can::Turn | Can::Attack), ToUnderlying(Can::All));
  EXPECT_EQ(ToUnderlying(Can::All), 7);
  EXPECT_EQ(ToUnderlying(DurationKind::Scaled), 4);
  EXPECT_EQ(ToUnderlying(LaneGuard::Shot), 2);
}

TEST(StateId, PacksAttackAndStageIntoSixteenBits) {
  // Packed and Hash order the parts differently. Packed is attack + 256 * stage, while the hash is
  // attack * 256 + stage. Lunge (1) with WindUp (4) therefore packs to 1025 but hashes to 260. The
  // text leaves out the attack when it is None, so Dead stands without a prefix.
  struct Case {
    StateId Id;
    std::uint16_t Packed;
    int Hash;
    const char* Text;
  };
  const Case cases[] = {
      {StateId::Idle, 0, 0, "Idle"},
      {StateId(AiStage::Dead), 3072, 12, "Dead"},
      {StateId(AiAttack::Lunge, AiStage::WindUp), 1 + 256 * 4, 1 * 256 + 4, "Lunge.WindUp"},
      {StateId(AiAttack::Leap, AiStage::Recovery), 5 + 256 * 6, 5 * 256 + 6, "Leap.Recovery"},
      {StateId(AiAttack::PageHold, AiStage::Teleport), 54 + 256 * 36, 54 * 256 + 36,
       "PageHold.Teleport"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(c.Id.Packed(), c.Packed);
    EXPECT_EQ(c.Id.HashCode(), c.Hash);
    EXPECT_EQ(ToString(c.Id), c.Text);
  }
}

TEST(StateId, LaysAttackInByteZeroAndStageInByteOne) {
  const StateId id(AiAttack::Charge, AiStage::Rush);
  // Reading the object through a byte pointer is allowed by the aliasing rules and shows the real
  // memory order: Charge is 6 and Rush is 14. On a little-endian machine those two bytes read as 6
  // + 256 * 14, the same formula as the packed value.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&id);
  EXPECT_EQ(bytes[0], 6);
  EXPECT_EQ(bytes[1], 14);
}

TEST(StateId, EqualityComparesBothParts) {
  // The constructor that takes only a stage leaves the attack at None.
  EXPECT_EQ(StateId(AiStage::Chase), StateId(AiAttack::None, AiStage::Chase));
  // Each of these pairs differs in one part only, so an equality that ignored either part would
  // fail.
  EXPECT_NE(StateId(AiAttack::Lunge, AiStage::WindUp), StateId(AiAttack::Slam, AiStage::WindUp));
  EXPECT_NE(StateId(AiAttack::Lunge, AiStage::WindUp), StateId(AiAttack::Lunge, AiStage::Dash));
  EXPECT_EQ(StateId(), StateId::Idle);
}

TEST(AiState, StartsIdleAndOpen) {
  const AiState ai;
  EXPECT_EQ(ai.State, StateId::Idle);
  EXPECT_EQ(ai.StateStartTick, 0);
  EXPECT_EQ(ai.StateEndTick, 0);
  // Idle hashes to 0 and both ticks are 0, so nothing adds a set bit.
  EXPECT_EQ(ai.HashCode(), 0);
}

TEST(AiState, HashMixesTicksWithWrapAround) {
  const AiState ai{StateId(AiAttack::Lunge, AiStage::Dash), 100, 130};
  // The start tick times 397, the state's hash and the end tick times 31 are joined by XOR: 39700
  // ^ 271 ^ 4030 gives 38309. The middle term is the hash form with the attack in the high byte,
  // not the packed form.
  EXPECT_EQ(ai.HashCode(), (100 * 397) ^ (1 * 256 + 15) ^ (130 * 31));
  const AiState big{StateId::Idle, 0x7FFFFFFF, -1};
  // The expected value is worked out in unsigned arithmetic, which wraps modulo 2^32, whereas the
  // same product in int would be undefined. Here start wraps to 0x7FFFFE73 and end to 0xFFFFFFE1,
  // so the XOR is 0x80000192, a negative int.
  const std::uint32_t start = 0x7FFFFFFFu * 397u;
  const std::uint32_t end = 0xFFFFFFFFu * 31u;
  EXPECT_EQ(big.HashCode(), static_cast<int>(start ^ end));
}

TEST(AiState, EqualWhenAllFieldsAreEqual) {
  const AiState a{StateId(AiStage::Chase), 5, 0};
  EXPECT_EQ(a, (AiState{StateId(AiStage::Chase), 5, 0}));
  // Each unequal case changes a single field: start tick, end tick, then state.
  EXPECT_NE(a, (AiState{StateId(AiStage::Chase), 6, 0}));
  EXPECT_NE(a, (AiState{StateId(AiStage::Chase), 5, 1}));
  EXPECT_NE(a, (AiState{StateId(AiStage::Wander), 5, 0}));
}

TEST(StateDuration, FactoriesSetOnlyTheirKindsFields) {
  // The kind tells which field counts. An open duration leaves the seconds at zero and the tier
  // table empty.
  const StateDuration open = StateDuration::Open();
  EXPECT_EQ(open.Kind, DurationKind::Open);
  EXPECT_EQ(open.Seconds, SimScalar::Zero);
  EXPECT_TRUE(open.Tier.empty());
  EXPECT_EQ(StateDuration::Caller().Kind, DurationKind::Caller);
  // 0.5 is exact in fixed point, so the raw value below is precisely half of 2^32.
  const StateDuration of = StateDuration::Of(SimScalar::Decimal("0.5"));
  EXPECT_EQ(of.Kind, DurationKind::Seconds);
  EXPECT_EQ(of.Seconds.Raw, 0x80000000);
  // Uses the same Seconds field as Of, so only the kind tells a scaled duration from a plain one.
  const StateDuration scaled = StateDuration::OfScaled(SimScalar(2));
  EXPECT_EQ(scaled.Kind, DurationKind::Scaled);
  EXPECT_EQ(scaled.Seconds, SimScalar(2));
  const std::array<SimScalar, 2> table{SimScalar(1), SimScalar(2)};
  const StateDuration tier = StateDuration::OfTier(table);
  EXPECT_EQ(tier.Kind, DurationKind::Tier);
  EXPECT_EQ(tier.Seconds, SimScalar::Zero);
  // Must hold before the element is read, since indexing past the end of the table is undefined.
  ASSERT_EQ(tier.Tier.size(), 2u);
  EXPECT_EQ(tier.Tier[1], SimScalar(2));
}

TEST(ChainState, NewIsZeroWithNoElement) {
  // Masks and counters start empty, and None as the last element means that no real element counts
  // as already used.
  const ChainState chain = ChainState::New();
  EXPECT_EQ(chain.Planned, 0);
  EXPECT_EQ(chain.Link, 0);
  EXPECT_EQ(chain.PatternPos, 0);
  EXPECT_EQ(chain.DrawMask, 0u);
  EXPECT_EQ(chain.PrevDrawMask, 0u);
  EXPECT_EQ(chain.LinkTargetId, 0);
  EXPECT_EQ(chain.LastElement, Element::None);
}

}  // namespace
}  // namespace sim
