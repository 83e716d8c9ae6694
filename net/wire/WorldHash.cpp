/*
 * Reduces a SimWorld to one 64-bit value, so that two worlds can be compared by a single number.
 * Of creates a Fold and walks the world in a fixed order, and the Mix overloads pass each record's
 * fields into that same Fold, calling one another for nested records. Each byte changes the
 * running state that the next one meets, so the order and width of the writes matter as much as
 * the values. Optional objects are preceded by a presence flag, and some fields add bytes only
 * when they differ from their default. Adding, moving or widening a write therefore changes the
 * result even for an unchanged world.
 */
#include "net/wire/WorldHash.h"

#include <array>
#include <cstddef>
#include <type_traits>
#include <vector>

#include "sim/core/Errors.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/BarrelSpot.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyDeliveryState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/HostileState.h"
#include "sim/core/records/HoundState.h"
#include "sim/core/records/HubState.h"
#include "sim/core/records/LichState.h"
#include "sim/core/records/OrbitState.h"
#include "sim/core/records/PendingSplit.h"
#include "sim/core/records/PickupState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/PracticeState.h"
#include "sim/core/records/RecentBurst.h"
#include "sim/core/records/WardenState.h"
#include "sim/core/space/FlowField.h"
#include "sim/runs/waves/WaveDirector.h"

// Fields are read by name and folded in the fixed order below, which is not
// the records' declaration order: the order is part of the recordings.
namespace net::WorldHash {

namespace {

using namespace sim;

// Tags, as the int whose little-endian bytes are the four letters.
constexpr std::uint32_t Tag(char a, char b, char c, char d) {
  // Each char passes through uint8 so that a negative one cannot spread sign bits over its
  // neighbours. Tag('I', 'L', 'E', 'D') is 0x44454C49, and since U32 folds the low byte first, the
  // bytes enter in the order I, L, E, D.
  return std::uint32_t(std::uint8_t(a)) | std::uint32_t(std::uint8_t(b)) << 8 |
         std::uint32_t(std::uint8_t(c)) << 16 | std::uint32_t(std::uint8_t(d)) << 24;
}
// Each tag opens a block that is folded only when its condition holds, marking the block off from
// the fields that come after it.
constexpr std::uint32_t DeliveriesTag = Tag('I', 'L', 'E', 'D');
constexpr std::uint32_t TempestTag = Tag('P', 'M', 'E', 'T');
constexpr std::uint32_t IcebreakTag = Tag('B', 'E', 'C', 'I');
constexpr std::uint32_t BoonTag = Tag('N', 'O', 'O', 'B');
constexpr std::uint32_t AffinityTag = Tag('T', 'I', 'L', 'E');
constexpr std::uint32_t ReflectTag = Tag('L', 'F', 'E', 'R');
constexpr std::uint32_t HazardOwnerTag = Tag('Z', 'H', 'L', 'E');
constexpr std::uint32_t FacetTag = Tag('E', 'C', 'A', 'F');

// The running hash. One instance is passed by reference through a whole walk, and every helper
// ends in Byte, so State is the result as soon as the last field is in.
class Fold {
 public:
  std::uint64_t State = Offset;

  // Exclusive-or first, then multiply, which is the FNV-1a order. The product wraps modulo 2^64,
  // as unsigned arithmetic defines, and the multiplication makes the position of a byte count.
  void Byte(std::uint8_t b) noexcept {
    State ^= b;
    State *= Prime;
  }
  void U32(std::uint32_t v) noexcept {
    // Shifting takes the low byte first whatever the host's byte order: 0x01020304 folds 04, 03,
    // 02, 01. Copying the memory instead would tie the hash to the platform.
    for (int i = 0; i < 4; ++i) Byte(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void U64(std::uint64_t v) noexcept {
    for (int i = 0; i < 8; ++i) Byte(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  // A negative value folds its two's complement bytes, so -1 is four bytes of FF.
  void Int(std::int32_t v) noexcept { U32(static_cast<std::uint32_t>(v)); }
  // An enumeration takes four bytes whatever its underlying size, so changing that size leaves the
  // hash alone as long as the values stay the same.
  template <class E>
  requires std::is_enum_v<E>
  void Int(E v) noexcept { Int(static_cast<std::int32_t>(v)); }
  // Narrowed to 32 bits so that the width of size_t does not affect the result.
  void Count(std::size_t n) noexcept { Int(static_cast<std::int32_t>(n)); }
  void Flag(bool v) noexcept { Byte(v ? 1 : 0); }
  // A one-byte field widened to four bytes.
  template <class E>
  void ByteAsInt(E v) noexcept {
    // The cast to uint8 clears the upper bytes: a stored 0xFF folds FF 00 00 00, where a signed
    // byte cast straight to int would fold four bytes of FF.
    U32(static_cast<std::uint8_t>(v));
  }
  // Folds the raw fixed-point bits with no rounding, so a difference of a single raw unit already
  // changes the hash.
  void Scalar(SimScalar v) noexcept { U64(static_cast<std::uint64_t>(v.Raw)); }
  void Vec(Vec2 v) noexcept {
    Scalar(v.X);
    Scalar(v.Y);
  }
  // The count in front keeps neighbouring lists apart: {1} then {2, 3} folds 1, 1, 2, 2, 3, while
  // {1, 2} then {3} folds 2, 1, 2, 1, 3. Without it both would fold 1, 2, 3.
  template <class T>
  void Ints(const T& list) noexcept {
    Count(list.size());
    for (const auto v : list) Int(v);
  }
  template <class T>
  void Vecs(const T& list) noexcept {
    Count(list.size());
    for (const Vec2 v : list) Vec(v);
  }
  // Every entry, no count.
  template <class T, std::size_t N>
  void EveryInt(const std::array<T, N>& entries) noexcept {
    // The length is part of the type, so it cannot differ between two worlds and needs no count.
    // Changing N does change the hash.
    for (const auto v : entries) Int(v);
  }
  template <std::size_t N>
  void EveryScalar(const std::array<SimScalar, N>& entries) noexcept {
    for (const SimScalar v : entries) Scalar(v);
  }
};

void Mix(Fold& f, const AiState& ai) {
  f.ByteAsInt(ai.State.Attack);
  f.ByteAsInt(ai.State.Stage);
  f.Int(ai.StateStartTick);
  f.Int(ai.StateEndTick);
}

void Mix(Fold& f, const ChainState& c) {
  f.Byte(c.Planned);
  f.Byte(c.Link);
  f.Byte(c.PatternPos);
  f.U64(c.DrawMask);
  f.U64(c.PrevDrawMask);
  f.Int(c.LinkTargetId);
  f.Int(c.LastElement);
}

void Mix(Fold& f, const PlayerState& p) {
  f.Int(p.Id);
  f.Vec(p.Position);
  f.Vec(p.AimPoint);
  f.Vec(p.Facing);
  f.Scalar(p.Health);
  f.Scalar(p.MaxHealth);
  f.EveryInt(p.Slots);
  f.EveryInt(p.CooldownReadyTick);
  f.Int(p.DashCharges);
  f.Int(p.DashRechargeTicks);
  f.Int(p.DashEndTick);
  f.Int(p.InvulnerableEndTick);
  f.Vec(p.DashDirection);
  f.Int(p.ChannelEffectId);
  f.Int(p.ChannelSlot);
  f.Scalar(p.UltimateCooldown);
  f.Int(p.TempestEndTick);
  f.Int(p.TempestNextTick);
  // Either field being nonzero brings in the whole block: target 7 with streak 0 folds the tag, 7
  // and 0. With both at zero nothing is written, not even the tag.
  if (p.TempestTargetId != 0 || p.TempestStreak != 0) {
    f.U32(TempestTag);
    f.Int(p.TempestTargetId);
    f.Int(p.TempestStreak);
  }
  f.Int(p.EchoTick);
  f.Int(p.RootedUntilTick);
  f.Vec(p.DashStart);
  f.Int(p.HubClass);
  f.Flag(p.Ready);
  f.Flag(p.EmberPending);
  f.Int(p.PreviousHeld);
  f.Int(p.ChillEndTick);
  f.Int(p.ShockedEndTick);
  f.Scalar(p.BurnStored);
  f.Int(p.BurnTicksLeft);
  f.Int(p.BurnNextTick);
  f.Vec(p.PushVelocity);
  f.Int(p.EchoLeft);
  f.Scalar(p.Ward);
  f.Scalar(p.RegainPool);
  f.Int(p.RegainTicksLeft);
  f.Int(p.RallyEndTick);
  f.Scalar(p.RallySpeed);
  f.Scalar(p.RallyDamage);
  f.Int(p.FrostShellReadyTick);
  f.Int(p.VeilRefundReadyTick);
  f.Int(p.ResetWaitsForPress);
  f.Int(p.BlindEndTick);
  f.Int(p.BrittleEndTick);
  f.Int(p.VolatileEndTick);
  f.Scalar(p.VolatileDamage);
  f.ByteAsInt(p.DodgedSourceKey);
  // These last three fields add nothing at their defaults. Folding them unconditionally would add
  // zero bytes and change the hash of each player that does not use them.
  if (p.UnyieldingEndTick != 0) f.Int(p.UnyieldingEndTick);
  // Four bytes holding 1, not the single byte that Flag would write.
  if (p.DashDodged) f.Int(1);
  if (p.FrostwindCooldownRemainders != 0) f.Int(p.FrostwindCooldownRemainders);
}

void Mix(Fold& f, const EnemyState& e) {
  Mix(f, e.Ai);
  f.Int(e.Id);
  f.Int(e.Kind);
  f.Vec(e.Position);
  f.Vec(e.Velocity);
  f.Scalar(e.Radius);
  f.Scalar(e.Speed);
  f.Scalar(e.Health);
  f.Scalar(e.MaxHealth);
  f.Scalar(e.AttackDamage);
  f.Int(e.AttackIntervalTicks);
  f.Int(e.NextAttackTick);
  f.Int(e.Attack);
  f.Scalar(e.TriggerGap);
  f.Int(e.WindUpTicks);
  f.Int(e.Price);
  f.Flag(e.Shielded);
  f.Scalar(e.ShieldOffset);
  f.Int(e.Modifier);
  f.Scalar(e.Ward);
  f.Scalar(e.MaxWard);
  f.Int(e.Wave);
  f.Int(e.LastHitBy);
  f.Vec(e.Facing);
  f.Vec(e.AttackOrigin);
  f.Vec(e.AttackDirection);
  f.Int(e.AttackTargetId);
  f.Int(e.ChaseTargetId);
  f.Flag(e.Heavy);
  f.Flag(e.Exploded);
  f.Vec(e.WanderDirection);
  f.Int(e.NextWanderTick);
  f.Int(e.BurnNextTick);
  // The three burn arrays go in one after another, each in index order, rather than interleaved
  // per index.
  f.EveryScalar(e.BurnStored);
  f.EveryInt(e.BurnTicksLeft);
  f.EveryInt(e.BurnSources);
  f.Int(e.ChillEndTick);
  f.Scalar(e.ChillSlow);
  f.Int(e.ChillStacks);
  f.Scalar(e.ChillStackSlow);
  f.Flag(e.ChillFrostbound);
  f.Int(e.ShockedEndTick);
  f.Scalar(e.ShockEffect);
  f.Int(e.ShockOwnerId);
  f.Flag(e.ShockConduction);
  f.Scalar(e.ShockRange);
  f.Int(e.VolatileEndTick);
  f.Scalar(e.VolatileDamage);
  f.Int(e.VolatileOwnerId);
  f.Int(e.VolatileElement);
  f.Int(e.BlindEndTick);
  f.Scalar(e.BlindVision);
  f.Int(e.BlindOwnerId);
  f.Int(e.BlindElement);
  f.Int(e.BrittleEndTick);
  f.Scalar(e.BrittleEffect);
  f.Int(e.BrittleOwnerId);
  f.Int(e.BrittleElement);
  f.Int(e.FreezeEndTick);
  f.Int(e.FreezeImmuneEndTick);
  f.Int(e.WhiteoutTicks);
  // An enemy without marks skips both the tag and the value.
  if (e.IcebreakMarks != 0) {
    f.U32(IcebreakTag);
    f.Int(e.IcebreakMarks);
  }
  f.Vec(e.AttackPoint);
  f.Int(e.StunEndTick);
  f.Int(e.RushHits);
  f.Int(e.MarkEndTick);
  f.Scalar(e.MarkEffect);
  f.Int(e.BrandEndTick);
  f.Scalar(e.BrandEffect);
  f.Int(e.TauntTargetId);
  // AttackMultiplier rests at One, not zero, so it is compared with One. A single field off its
  // default folds all of them: GuardedEndTick 90 alone gives the tag, 0, 90, 0, One and the heal
  // targets. The test names heal targets 0 to 2 one by one while the fold takes the whole array,
  // so a longer array needs its new entries added to the condition.
  if (e.EmpoweredEndTick != 0 || e.GuardedEndTick != 0 || e.HastenedEndTick != 0 ||
      e.AttackMultiplier != SimScalar::One || e.HealTargets[0] != 0 || e.HealTargets[1] != 0 ||
      e.HealTargets[2] != 0) {
    f.U32(BoonTag);
    f.Int(e.EmpoweredEndTick);
    f.Int(e.GuardedEndTick);
    f.Int(e.HastenedEndTick);
    f.Scalar(e.AttackMultiplier);
    f.EveryInt(e.HealTargets);
  }
  if (e.ElementalAffinity != Element::None) {
    f.U32(AffinityTag);
    f.Int(e.ElementalAffinity);
  }
}

// Takes the world as well, because the set of enemies hit is folded against the world's enemy
// list. That is why Of loops over effects itself instead of using MixAll.
void Mix(Fold& f, const EffectState& e, const SimWorld& world) {
  f.Int(e.Id);
  f.Int(e.Source);
  f.Int(e.Element);
  f.Int(e.Body);
  f.Int(e.OwnerId);
  f.Int(e.Reacted);
  f.Flag(e.HasReacted);
  f.Scalar(e.ReactionB);
  f.Scalar(e.ReactionC);
  f.Vec(e.Position);
  f.Vec(e.PreviousPosition);
  f.Vec(e.Direction);
  f.Vec(e.LineHalf);
  f.Scalar(e.Speed);
  f.Scalar(e.Radius);
  f.Scalar(e.Length);
  f.Scalar(e.Damage);
  f.Scalar(e.DamageIncreased);
  f.Scalar(e.SplashRadius);
  f.Scalar(e.Knockback);
  f.Vec(e.Velocity);
  f.Int(e.StartTick);
  f.Flag(e.Bounces);
  f.Flag(e.HitsOnce);
  f.Flag(e.Ramps);
  f.Scalar(e.RampRate);
  f.Int(e.RampCapTicks);
  f.Int(e.TickIntervalTicks);
  f.Int(e.NextHitTick);
  f.Int(e.EndTick);
  f.Int(e.FireTick);
  f.Int(e.HitsLeft);
  f.Flag(e.Fired);
  f.Flag(e.Dead);
  f.Flag(e.EndsThisTick);
  f.Int(e.EndReason);
  f.Int(e.HoldSlot);
  f.Flag(e.HoldsUltimateCooldown);
  f.Int(e.CastSlot);
  f.Flag(e.EffigyPulse);
  f.Flag(e.Forked);
  f.Flag(e.FiringLine);
  f.Vec(e.HomingHeading);
  f.Int(e.HomingTargetId);
  f.Int(e.FrostImbuerId);
  f.Scalar(e.ImbuedFreezeSeconds);
  f.Scalar(e.BeamSpread);
  f.Int(e.CastGroup);
  f.Int(e.TrailId);
  f.Int(e.ParentEffectId);
  // Membership per listed enemy, so the set's own order never matters.
  f.Count(e.HitEnemies.Count());
  // Flags follow the order of world.Enemies. With ids 4 and 9 in the set and enemies 4 and 5
  // listed, this folds the count 2, then 1 and 0; id 9 shows only through the count.
  for (const auto& enemy : world.Enemies) f.Flag(e.HitEnemies.Contains(enemy->Id));
  f.Ints(e.LabelledPartners);
}

void Mix(Fold& f, const RecentBurst& b) {
  f.Int(b.Id);
  f.Int(b.Element);
  f.Vec(b.Shape.A);
  f.Vec(b.Shape.B);
  f.Scalar(b.Shape.Radius);
  f.Scalar(b.HitValue);
  f.Int(b.FiredTick);
}

void Mix(Fold& f, const HostileState& h) {
  f.Int(h.Id);
  f.Int(h.OwnerId);
  f.Vec(h.Position);
  f.Vec(h.Direction);
  f.Scalar(h.Speed);
  f.Scalar(h.Radius);
  f.Scalar(h.Damage);
  f.Scalar(h.Travelled);
  f.Int(h.TargetId);
  f.Flag(h.Dead);
  f.Scalar(h.Range);
  f.Flag(h.Shard);
  f.ByteAsInt(h.BossShot);
  f.Int(h.Reacted);
  f.Scalar(h.ReactionB);
  f.Scalar(h.ReactionC);
  // A hostile with no reflected element still folds the block when EndTick is set, with None in
  // the element's place.
  if (h.ReflectedElement != Element::None || h.EndTick != 0) {
    f.U32(ReflectTag);
    f.Int(h.ReflectedElement);
    f.Int(h.EndTick);
  }
}

void Mix(Fold& f, const EnemyDeliveryState& d) {
  f.Int(d.Id);
  f.Int(d.OwnerId);
  f.Int(d.TargetId);
  f.Int(d.ReleaseTick);
  f.Int(d.ArrivalTick);
  f.Int(d.Kind);
  f.Vec(d.Origin);
  f.Vec(d.Point);
  f.Int(d.Element);
  f.Scalar(d.Amount);
  // A ShieldWave folds its mask even at zero, while other kinds fold it only when it is nonzero.
  // Kind is already in the hash at this point.
  if (d.Kind == EnemyDeliveryKind::ShieldWave || d.HitMask != 0) f.Int(d.HitMask);
}

void Mix(Fold& f, const PickupState& p) {
  f.Int(p.Id);
  f.Vec(p.Position);
  f.Int(p.EndTick);
  f.Scalar(p.HealFraction);
}

void Mix(Fold& f, const HazardState& h) {
  f.Int(h.Id);
  f.Int(h.Kind);
  f.Vec(h.Position);
  f.Scalar(h.Radius);
  f.Int(h.LiveTick);
  f.Int(h.EndTick);
  f.Int(h.NextDamageTick);
  f.Scalar(h.Damage);
  f.Vec(h.SegmentEnd);
  f.Int(h.AppearTick);
  // Kind was folded above, so whether this extra value is present follows from what the hash
  // already holds. For other kinds a change to DropEnemy has no effect on the result.
  if (h.Kind == HazardKind::OrbitalDrop) f.Int(h.DropEnemy);
  // A pending charge brings in the block even without an owner, in which case OwnerEnemyId folds
  // as 0.
  if (h.OwnerEnemyId != 0 || h.ChargePending) {
    f.U32(HazardOwnerTag);
    f.Int(h.OwnerEnemyId);
    f.Flag(h.ChargePending);
  }
}

void Mix(Fold& f, const PendingSplit& s) {
  f.Int(s.ParentId);
  f.Vec(s.Position);
  f.Vec(s.Facing);
  f.Int(s.Wave);
  f.Int(s.Children);
  f.Int(s.BurstTick);
}

void Mix(Fold& f, const BarrelSpot& b) {
  f.Vec(b.Position);
  f.Scalar(b.Health);
  f.Int(b.FuseTick);
  f.Int(b.RefillTick);
  f.Int(b.CueTick);
}

void Mix(Fold& f, const EffigyState& e) {
  f.Int(e.Id);
  f.Int(e.OwnerId);
  f.Int(e.CastSlot);
  f.Int(e.StartTick);
  f.Int(e.EndTick);
  f.Vec(e.Position);
  f.Scalar(e.Health);
  f.Scalar(e.MaxHealth);
  f.Scalar(e.ShatterDamage);
  f.Scalar(e.DamageIncreased);
  f.Scalar(e.ShatterRadius);
  f.Scalar(e.PulseDamage);
  f.Scalar(e.PulseRadius);
  // Sits in the middle of the record, so a nonzero value puts four bytes between PulseRadius and
  // Bursts; at zero the two are adjacent.
  if (e.SentinelBonusTime != 0) f.Int(e.SentinelBonusTime);
  f.Flag(e.Bursts);
  f.Flag(e.Recastable);
}

void Mix(Fold& f, const OrbitState& o) {
  f.Int(o.Id);
  f.Int(o.OwnerId);
  f.Int(o.CastSlot);
  f.Int(o.StartTick);
  f.Int(o.EndTick);
  f.Int(o.OrbCount);
  f.Int(o.ThrownMask);
  f.Scalar(o.Damage);
  f.Scalar(o.DamageIncreased);
  f.Scalar(o.HitRadius);
  f.Flag(o.Slingshot);
  f.Count(o.Marks.size());
  // Marks are folded in list order, so the same marks stored in another order give another hash.
  for (const OrbitMark& m : o.Marks) {
    f.Int(m.Orb);
    f.Int(m.EnemyId);
    f.Int(m.Tick);
  }
  f.Ints(o.LabelledPartners);
}

void Mix(Fold& f, const WardenState& w) {
  Mix(f, w.Ai);
  f.Int(w.EnemyId);
  f.Int(w.Floor);
  f.Vec(w.Rift);
  f.Int(w.Phase);
  f.Int(w.Current);
  f.Int(w.AttacksStarted);
  f.Int(w.WindUpStartTick);
  f.Int(w.NextAttackTick);
  f.Int(w.LastAttack);
  f.Int(w.TargetId);
  f.Int(w.FocusId);
  f.Vec(w.Aim);
  f.Vec(w.Facing);
  f.Vecs(w.Marks);
  f.Ints(w.RingHit);
  f.Scalar(w.Stagger);
  f.Vecs(w.HoldDomes);
  f.Ints(w.CollapseHit);
  f.Vecs(w.CollapseOrigins);
  f.Int(w.DomesHeld);
  f.Flag(w.HoldDone);
  f.Flag(w.UltimateDone);
  f.Int(w.TurnResumeTick);
  f.Scalar(w.NovaWindAngle);
  f.Int(w.RingStartTick);
  f.Vec(w.RingCentre);
  f.Flag(w.TeleportDue);
  f.Vec(w.TeleportTo);
  f.Int(w.Encounter);
  f.Int(w.SinkEndTick);
  f.Int(w.RiseTick);
  Mix(f, w.Chain);
}

void Mix(Fold& f, const LichState& l) {
  f.Count(l.Frost.size());
  for (const FrostPatch& p : l.Frost) {
    // One byte, not the four that Int would write for an enumeration.
    f.Byte(static_cast<std::uint8_t>(p.Shape));
    f.Vec(p.A);
    f.Vec(p.B);
    f.Scalar(p.HalfWidth);
    f.Int(p.SourceId);
  }
  f.Int(l.AttacksSinceShatter);
  f.Flag(l.Gliding);
  f.Vec(l.GlidePoint);
  f.Int(l.GlideTrailId);
  f.Flag(l.TeleportDue);
  f.Vec(l.TeleportTo);
  f.Vec(l.SpinStart);
  f.Int(l.SpinSign);
  f.Int(l.LinesFired);
  f.Vec(l.TornadoAt);
  f.Int(l.TornadoId);
  f.Int(l.TornadoNextHitTick);
  f.Int(l.TornadoEndTick);
  f.Vec(l.TornadoLastHit);
  f.Int(l.TornadoSide);
  f.Int(l.ChainId);
  f.Vec(l.ChainAt);
  f.Int(l.ChainTargetId);
  f.Int(l.ChainLastId);
  f.Int(l.ChainPauseEndTick);
  f.Count(l.History.size());
  for (const TraceHistory& h : l.History) {
    f.Int(h.PlayerId);
    // No size is folded for Points, and the loop pays no attention to Head or Count, so a point in
    // storage affects the result whatever those two say.
    for (const Vec2 p : h.Points) f.Vec(p);
    f.Int(h.Head);
    f.Int(h.Count);
  }
  f.Count(l.Paths.size());
  for (const TracePath& p : l.Paths) {
    f.Int(p.PlayerId);
    f.Int(p.SourceId);
    // Unlike the history points above, these carry their count in front.
    f.Vecs(p.Points);
    f.Scalar(p.Front);
  }
  f.EveryInt(l.WebPick);
  f.Count(l.Walls.size());
  for (const RimeWall& w : l.Walls) {
    f.Vec(w.Centre);
    f.Vec(w.Axis);
  }
  f.Vec(l.WinterSeat);
}

void Mix(Fold& f, const HoundState& h) {
  f.Vec(h.Origin);
  f.Vec(h.MoveFrom);
  f.Vec(h.MoveTo);
  f.Int(h.LinksSinceReposition);
  f.Int(h.EffectIndex);
  f.Int(h.TrailLiveTick);
  f.Int(h.TrailEndTick);
  f.Int(h.TrailGraceTick);
  f.Vecs(h.TrailStarts);
  f.Vecs(h.TrailEnds);
  f.Ints(h.TrailHit);
  f.Ints(h.ImpactHit);
  f.EveryInt(h.RackReturnTick);
  f.Count(h.Orbs.size());
  for (const HoundOrb& o : h.Orbs) {
    f.Vec(o.Position);
    f.Vec(o.PreviousPosition);
    f.Vec(o.Velocity);
    f.Int(o.SpawnTick);
    f.Int(o.EndTick);
    f.Ints(o.HitPlayers);
    f.Ints(o.NextHitTicks);
  }
  f.Vecs(h.Books);
  f.Int(h.SquallWaves);
  f.Int(h.Tomes);
}

// Seven values are folded only when the boss is off the AI machine: the intro, wind-up, attack,
// stagger and invulnerability end ticks, the attack and the rift stage. On it they add no bytes,
// and Ai, folded first, already stands for them. Moving one of them out of its guard changes the
// hash of every boss on the machine.
void Mix(Fold& f, const BossState& b) {
  // A boss off the AI machine keeps its own clocks; on it they derive from Ai.
  const bool stored = !b.OnAi();
  Mix(f, b.Ai);
  f.Int(b.Kind);
  f.Int(b.EnemyId);
  f.Int(b.Floor);
  f.Int(b.Encounter);
  f.Vec(b.Seat);
  if (stored) f.Int(b.IntroEndTick());
  f.Int(b.Phase);
  if (stored) f.Int(b.Attack());
  f.Int(b.WindUpStartTick);
  if (stored) {
    f.Int(b.WindUpEndTick());
    f.Int(b.AttackEndTick());
  }
  f.Int(b.NextAttackTick);
  f.Int(b.LastAttack);
  f.Int(b.AttacksStarted);
  f.Flag(b.SignatureUsed);
  f.Flag(b.UltimateDone);
  f.Int(b.TargetId);
  f.Int(b.LastTargetId);
  f.Vec(b.Aim);
  f.Vec(b.Facing);
  f.Int(b.TurnResumeTick);
  f.Vecs(b.Marks);
  f.Ints(b.RingHit);
  f.Scalar(b.Stagger);
  f.Int(b.LastFillTick);
  if (stored) {
    f.Int(b.StaggerEndTick());
    f.Int(b.InvulnerableEndTick());
  }
  f.Int(b.DazeEndTick);
  if (stored) f.Int(b.RiftStage());
  f.Int(b.SinkEndTick);
  f.Int(b.RiseTick);
  f.Int(b.PhaseChanges);
  f.Vec(b.Goal);
  f.Int(b.FocusId);
  f.Int(b.FocusEndTick);
  f.Int(b.BlockedSinceTick);
  f.Int(b.StuckSinceTick);
  f.Vec(b.LastProgressPos);
  f.Int(b.LoopSign);
  f.Int(b.BlinkLandTick);
  f.Vec(b.BlinkTo);
  f.Int(b.ChargeEndTick);
  f.Vec(b.ChargeTo);
  f.Ints(b.ChargeHit);
  f.Flag(b.Pillars);
  f.EveryInt(b.StackDownUntilTick);
  f.Int(b.ChargeLeg);
  f.Int(b.SidestepEndTick);
  f.Int(b.StuckStage);
  f.Ints(b.SecondRingHit);
  f.Int(b.ForgeAttacksStarted);
  Mix(f, b.Chain);
  Mix(f, b.Lich);
  // The Lich part goes in for every kind of boss, the Hound part only for this one. For other
  // kinds, changes in Hound do not reach the hash.
  if (b.Kind == EnemyKind::LibraryBoss) Mix(f, b.Hound);
}

// An order takes 8 bytes, or 9 when it is an orbital drop; an ordinary order does not fold a zero
// flag.
void MixOrder(Fold& f, const WaveOrder& o) {
  f.Int(o.Kind);
  f.Int(o.Wave);
  if (o.OrbitalDrop) f.Byte(1);
}

// Reads the director through its accessors. The queued and the elite orders each follow their own
// count, whereas for pending ones only the number is folded.
void Mix(Fold& f, const WaveDirector& d) {
  f.Int(d.Room());
  f.Int(d.Floor());
  f.Int(d.Wave());
  f.Int(d.WaveStartTick());
  f.Flag(d.Cleared());
  f.Int(d.PendingCount());
  f.Int(d.QueuedCount());
  for (int i = 0; i < d.QueuedCount(); ++i) MixOrder(f, d.QueuedOrderAt(i));
  f.Int(d.EliteCount());
  for (int i = 0; i < d.EliteCount(); ++i) MixOrder(f, d.FixedOrderAt(i));
}

// The reward and five slots of kind and tier, four bytes each: 4 + 5 * 8 = 44 bytes, with no count
// because the number of slots is fixed.
void Mix(Fold& f, const RoomSpec& s) {
  f.Int(s.Reward);
  for (int slot = 0; slot < 5; ++slot) {
    f.Int(s[slot].Kind);
    f.Int(s[slot].Tier);
  }
}

void Mix(Fold& f, const RunPlayer& m) {
  f.Int(m.PlayerId);
  f.Int(m.Class);
  f.Int(m.Level);
  // The practice tier is nested, so it counts only while UltimateFacet is nonzero. A facet with
  // practice tier 0 folds the tag and the facet, 8 bytes; a nonzero tier makes it 12.
  if (m.UltimateFacet != 0) {
    f.U32(FacetTag);
    f.Int(m.UltimateFacet);
    if (m.PracticeUltimateFacetTier != 0) f.Int(m.PracticeUltimateFacetTier);
  }
  f.Int(m.Xp);
  f.Int(m.Points);
  f.Int(m.Gold);
  f.Int(m.HeartsBought);
  f.Flag(m.Rested);
  f.Int(m.RestedWith);
  f.Flag(m.ShopVisited);
  f.Int(m.Vote);
  f.Int(m.FortifyPercent);
  f.Flag(m.Away);
  f.Scalar(m.HeldCharge);
  f.Scalar(m.HeldHealth);
  f.EveryInt(m.HeldSlots);
  f.Ints(m.Spellbook);
  f.Ints(m.Learned);
  f.EveryInt(m.Equipped);
  f.EveryInt(m.Tiers);
  f.Ints(m.RelicOffers);
  f.Ints(m.OfferedRelics);
  f.Int(m.BasicCasts);
  f.Int(m.FireballsCast);
  f.Int(m.Rerolls);
  f.Int(m.LastBreathLeft);
  f.Int(m.WardRefillTick);
  f.Int(m.ReviverId);
  f.Int(m.ReviveTicks);
  f.EveryInt(m.RingEnteredTick);
  f.Int(m.ImmuneEndTick);
  f.EveryInt(m.Facets);
  f.EveryInt(m.FacetTiers);
  f.Int(m.PendingCards);
  // HandKey stands where other lists have their count, and the cards follow in hand order.
  f.Int(m.HandKey());
  for (const Card& c : m.Hand) {
    f.Int(c.Kind);
    f.Int(c.Ability);
    f.Int(c.Facet);
    f.Int(c.Tier);
  }
  f.Int(m.Ultimate);
  f.Int(m.MightStacks);
  f.Int(m.UltimateRewards);
  f.Ints(m.OverflowLevels);
}

void Mix(Fold& f, const RunStats& s) {
  f.EveryInt(s.Kills);
  f.Int(s.ElitesKilled);
  f.Scalar(s.DamageDealt);
  f.EveryInt(s.Reactions);
  f.Int(s.GoldEarned);
}

void Mix(Fold& f, const PracticeState& p) {
  f.Count(p.Pending.size());
  for (const PracticeSpawn& s : p.Pending) {
    f.Int(s.Kind);
    f.Int(s.Modifier);
    f.Vec(s.Point);
    f.Int(s.AppearTick);
  }
  f.Int(p.NextPoint);
  f.Int(p.PortalCountdownEndTick);
  f.Flag(p.NoCooldowns);
  f.Int(p.Floor);
  f.Count(p.Dummies.size());
  // Dummies are held by pointer; their contents are folded, never the addresses, which would
  // differ from one process to the next.
  for (const auto& d : p.Dummies) {
    f.Int(d->EnemyId);
    f.Int(d->LastHitTick);
    f.Int(d->SessionStartTick);
    f.Scalar(d->SessionTotal);
    f.EveryScalar(d->Buckets);
    f.EveryInt(d->Stamps);
  }
}

// Accepts null and folds the presence flag itself, so Of calls it without a check. A world with no
// run contributes a single zero byte.
void Mix(Fold& f, const RunState* run) {
  f.Flag(run != nullptr);
  if (run == nullptr) return;
  const RunState& r = *run;
  f.Int(r.Floor);
  f.Int(r.Room);
  f.Int(r.Phase);
  f.Flag(r.Over);
  f.Int(r.StartTick);
  f.Int(r.EndTick);
  f.Int(r.PartyGoldCarry);
  f.Int(r.MomentumKills);
  f.Int(r.MomentumLastKillTick);
  f.Int(r.MomentumRecovery);
  f.Flag(r.Generated);
  f.Int(r.RunSeed);
  f.Int(r.LayoutSeed);
  Mix(f, r.Current);
  f.Count(r.Offer.size());
  for (const RoomSpec& s : r.Offer) Mix(f, s);
  f.Int(r.VotedDoor);
  f.Int(r.BotActors);
  f.Int(r.DoorCountdownEndTick);
  f.Flag(r.DoorsLocked);
  f.Int(r.BossHealTick);
  f.Int(r.RoomXp);
  f.Int(r.RoomGold);
  f.Int(r.FrostCells);
  f.Count(r.Players.size());
  // Members go in by list order, not sorted by id, so the same party in another order hashes
  // differently.
  for (const auto& m : r.Players) Mix(f, *m);
  Mix(f, r.Stats);
  // The flag is folded either way, so a run without practice state differs from one whose practice
  // state is present but empty.
  f.Flag(r.Practice != nullptr);
  if (r.Practice != nullptr) Mix(f, *r.Practice);
}

void Mix(Fold& f, const HubState& h) {
  f.Vec(h.Portal());
  f.Scalar(h.RunGateRadius());
  f.Int(h.CountdownEndTick);
  f.Flag(h.PracticePortal().has_value());
  // A missing portal folds Zero, which keeps the record the same length. The flag before it tells
  // that case from a portal that really stands at Zero.
  f.Vec(h.PracticePortal().value_or(Vec2::Zero));
  f.Vec(h.PracticeFacing());
  f.Int(h.VotedZone);
}

// Serves lists of pointers whose records have a Mix taking only the Fold and the record. The count
// goes in even for an empty list, as four zero bytes.
template <class T>
void MixAll(Fold& f, const EntityList<T>& list) {
  f.Count(list.size());
  for (const auto& item : list) Mix(f, *item);
}

}  // namespace

// Only reads the world. The sequence below is the outermost part of the fixed order, so a new
// field placed anywhere in it, unless it is skipped at its default, changes the hash of every
// world.
std::uint64_t Of(const SimWorld& world) {
  Fold f;
  f.Int(world.Tick);
  // The next id and the random state are folded although no entity shows them: two worlds that
  // look alike but differ here can part ways in later ticks.
  f.Int(world.NextIdPeek());
  f.Scalar(world.EnemyScale);
  f.U32(world.RandomState());
  // Only the tick of the last build stands for the flow field; its cells are not folded.
  f.Int(world.Flow().BuiltTick);
  MixAll(f, world.Players);
  MixAll(f, world.Enemies);
  f.Count(world.Effects.size());
  for (const auto& e : world.Effects) Mix(f, *e, world);
  // Bursts are stored by value rather than by pointer, so they are looped over here instead of
  // through MixAll, which dereferences its items.
  f.Count(world.RecentBursts.size());
  for (const RecentBurst& b : world.RecentBursts) Mix(f, b);
  MixAll(f, world.Hostiles);
  // An empty list adds nothing, not even a zero count, unlike the pickups and hazards below.
  // Passing it to MixAll unconditionally would add four bytes to every world without deliveries.
  if (!world.EnemyDeliveries.empty()) {
    f.U32(DeliveriesTag);
    MixAll(f, world.EnemyDeliveries);
  }
  MixAll(f, world.Pickups);
  MixAll(f, world.Hazards);
  f.Int(world.NextLavaTick);
  f.Int(world.NextStrikeTick);
  f.Vecs(world.Grates);
  MixAll(f, world.PendingSplits);
  // Either spots or a scheduled refill brings in the block. A refill tick of 300 with no spots
  // folds 300 and a count of 0.
  if (!world.BarrelSpots.empty() || world.NextBarrelRefillTick != 0) {
    f.Int(world.NextBarrelRefillTick);
    f.Count(world.BarrelSpots.size());
    for (const BarrelSpot& b : world.BarrelSpots) Mix(f, b);
  }
  MixAll(f, world.Effigies);
  MixAll(f, world.Orbits);
  // The flag is folded whether or not the object exists and also guards the dereference; the boss,
  // the director and the hub follow the same pattern.
  f.Flag(world.Warden != nullptr);
  if (world.Warden != nullptr) Mix(f, *world.Warden);
  f.Flag(world.Boss != nullptr);
  if (world.Boss != nullptr) Mix(f, *world.Boss);
  f.Flag(world.Director() != nullptr);
  if (world.Director() != nullptr) Mix(f, *world.Director());
  Mix(f, world.Run.get());
  f.Flag(world.Hub() != nullptr);
  if (world.Hub() != nullptr) Mix(f, *world.Hub());
  return f.State;
}

}  // namespace net::WorldHash
