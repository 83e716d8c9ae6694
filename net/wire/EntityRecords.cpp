/*
 * Defines the byte layouts of players, enemies and effects, and checks what is read from them.
 * Each layout is one template that visits the fields in order; handing it a writer, a reader or a
 * measurer makes it store, load or count the same fields, so the three cannot drift apart. The
 * read functions add range checks to what they load. The game record functions wrap these with a
 * size, a buffer window and stricter checks on ids and enums, while snapshot sections call the
 * plain read and write functions directly.
 */
#include "net/wire/EntityRecords.h"

#include <limits>
#include <string>

#include "net/wire/AiChainBodies.h"
#include "net/wire/FullSnapshot.h"
#include "net/wire/GameRecords.h"
#include "net/wire/MinorRecords.h"
#include "net/wire/WireFields.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/enemies/AiMachines.h"

namespace net::WorldSnapshot {

namespace {

using namespace sim;

std::string Text(long long value) { return std::to_string(value); }

// Scalars hold 32 fraction bits, so raw 4294967296 is 1 and raw 6442450944 is 1.5.
constexpr std::int64_t OneRaw = std::int64_t{1} << 32;
constexpr std::int64_t OneAndAHalfRaw = OneRaw + OneRaw / 2;

// Everything before the flags byte. The status ends were added after the
// layout was fixed, so the order is not the declaration's.
template <class Io, class P>
void PlayerBody(Io& io, P& p, int tick, bool absoluteStatuses) {
  io(p.Id);
  io(p.Position);
  io(p.AimPoint);
  io(p.Facing);
  io(p.Health);
  io(p.MaxHealth);
  io(p.Slots);
  io(p.CooldownReadyTick);
  io(p.DashCharges);
  io(p.DashRechargeTicks);
  io(p.DashEndTick);
  io(p.InvulnerableEndTick);
  io(p.DashDirection);
  io(p.ChannelEffectId);
  io(p.ChannelSlot);
  io(p.UltimateCooldown);
  io(p.TempestEndTick);
  io(p.TempestNextTick);
  io(p.EchoTick);
  io(p.RootedUntilTick);
  io(p.DashStart);
  io(p.HubClass);
  io(p.Ready);
  io(p.EmberPending);
  io(p.PreviousHeld);
  io(p.ChillEndTick);
  io(p.ShockedEndTick);
  io(p.BurnStored);
  io(p.BurnTicksLeft);
  io(p.BurnNextTick);
  io(p.PushVelocity);
  io(p.EchoLeft);
  io(p.Ward);
  io(p.RegainPool);
  io(p.RegainTicksLeft);
  io(p.RallyEndTick);
  io(p.RallySpeed);
  io(p.RallyDamage);
  io(p.FrostShellReadyTick);
  io(p.VeilRefundReadyTick);
  io(p.ResetWaitsForPress);
  // These three ends depend on the mode: a snapshot stores them relative to its tick, a game
  // record as absolute ticks. Reader and writer must therefore agree on both the tick and the
  // mode.
  io.Status(p.BlindEndTick, tick, absoluteStatuses);
  io.Status(p.BrittleEndTick, tick, absoluteStatuses);
  io.Status(p.VolatileEndTick, tick, absoluteStatuses);
  io(p.VolatileDamage);
  io(p.DodgedSourceKey);
  io(p.TempestTargetId);
  io(p.TempestStreak);
  io(p.FrostwindCooldownRemainders);
}

// The field order is the format, and the size is stated separately as EnemyBytes. A field added or
// removed here needs that constant changed with it, because the size is not measured for enemies.
template <class Io, class E>
void EnemyBody(Io& io, E& e) {
  io(e.Id);
  io(e.Kind);
  io(e.Position);
  io(e.Velocity);
  io(e.Radius);
  io(e.Speed);
  io(e.Health);
  io(e.MaxHealth);
  io(e.AttackDamage);
  io(e.AttackIntervalTicks);
  io(e.NextAttackTick);
  io(e.Attack);
  io(e.TriggerGap);
  io(e.WindUpTicks);
  io(e.Price);
  io(e.Shielded);
  io(e.ShieldOffset);
  io(e.Modifier);
  io(e.Ward);
  io(e.MaxWard);
  io(e.Wave);
  io(e.LastHitBy);
  io(e.Facing);
  io(e.AttackOrigin);
  io(e.AttackDirection);
  io(e.AttackTargetId);
  io(e.ChaseTargetId);
  io(e.Heavy);
  io(e.Exploded);
  io(e.WanderDirection);
  io(e.NextWanderTick);
  io(e.BurnNextTick);
  io(e.BurnStored);
  io(e.BurnTicksLeft);
  io(e.BurnSources);
  io(e.ChillEndTick);
  io(e.ChillSlow);
  io(e.ChillStacks);
  io(e.ChillStackSlow);
  io(e.ChillFrostbound);
  io(e.ShockedEndTick);
  io(e.ShockEffect);
  io(e.ShockOwnerId);
  io(e.ShockConduction);
  io(e.ShockRange);
  io(e.VolatileEndTick);
  io(e.VolatileDamage);
  io(e.VolatileOwnerId);
  io.Defined(e.VolatileElement, "a Volatile names no Element");
  io(e.BlindEndTick);
  io(e.BlindVision);
  io(e.BlindOwnerId);
  io.Defined(e.BlindElement, "a Blind names no Element");
  io(e.BrittleEndTick);
  io(e.BrittleEffect);
  io(e.BrittleOwnerId);
  io.Defined(e.BrittleElement, "a Brittle names no Element");
  io(e.FreezeEndTick);
  io(e.FreezeImmuneEndTick);
  io(e.WhiteoutTicks);
  io(e.IcebreakMarks);
  io(e.AttackPoint);
  io(e.StunEndTick);
  io(e.RushHits);
  io(e.MarkEndTick);
  io(e.MarkEffect);
  io(e.BrandEndTick);
  io(e.BrandEffect);
  io(e.TauntTargetId);
  io.Defined(e.ElementalAffinity, "an elite names no Element");
  io(e.EmpoweredEndTick);
  io(e.GuardedEndTick);
  io(e.HastenedEndTick);
  io(e.AttackMultiplier);
  io(e.HealTargets);
  // The multiplier is compared on its raw bits, so exactly 1 or 1.5 is accepted and nothing near
  // them. A heal target of 0 is allowed on any kind, while a non-zero one needs a Mender. Whether
  // a target id has been issued, or is repeated, cannot be told from this record alone;
  // CheckAcross tests that for a snapshot.
  io.WhenReading([&] {
    const std::int64_t m = e.AttackMultiplier.Raw;
    if (e.EmpoweredEndTick < 0 || e.GuardedEndTick < 0 || e.HastenedEndTick < 0 ||
        (m != OneRaw && m != OneAndAHalfRaw))
      throw ArgumentOutOfRangeException("at", Text(m), "invalid enemy boon state");
    for (const int target : e.HealTargets)
      if (target < 0 || (target != 0 && e.Kind != EnemyKind::Mender))
        throw ArgumentOutOfRangeException("at", Text(target), "invalid heal target");
  });
  // The machine state is loaded here without being matched to the enemy's kind. RequireGameRecord
  // does that for a game record and CheckAcross for a snapshot.
  AiBody(io, e.Ai);
}

template <class Io, class F>
void EffectBody(Io& io, F& f, bool rejectDuplicateIds) {
  io(f.Id);
  io(f.Source);
  io(f.Element);
  io(f.Body);
  io(f.OwnerId);
  io(f.Reacted);
  io(f.HasReacted);
  io(f.ReactionB);
  io(f.ReactionC);
  io(f.Position);
  io(f.PreviousPosition);
  io(f.Direction);
  io(f.LineHalf);
  io(f.Speed);
  io(f.Radius);
  io(f.Length);
  io(f.Damage);
  io(f.DamageIncreased);
  io(f.SplashRadius);
  io(f.Knockback);
  io(f.Velocity);
  io(f.StartTick);
  io(f.Bounces);
  io(f.HitsOnce);
  io(f.Ramps);
  io(f.RampRate);
  io(f.RampCapTicks);
  io(f.TickIntervalTicks);
  io(f.NextHitTick);
  io(f.EndTick);
  io(f.FireTick);
  io(f.HitsLeft);
  io(f.Fired);
  io(f.Dead);
  io(f.EndsThisTick);
  io(f.EndReason);
  io(f.HoldSlot);
  io(f.HoldsUltimateCooldown);
  io(f.CastSlot);
  io(f.EffigyPulse);
  io(f.Forked);
  io(f.FiringLine);
  io(f.HomingHeading);
  io(f.HomingTargetId);
  io(f.FrostImbuerId);
  io(f.ImbuedFreezeSeconds);
  io(f.BeamSpread);
  io(f.CastGroup);
  io(f.TrailId);
  io(f.ParentEffectId);
  // The flag reaches the reader from its caller: game records pass true, snapshots false. This set
  // and the list after it vary in length, which is why an effect's size has to be measured.
  io.Set(f.HitEnemies, rejectDuplicateIds);
  io.List(f.LabelledPartners, Int32Size);
}

template <class R>
void RequireRecord(const R* record) {
  if (record == nullptr) throw ArgumentNullException("record");
}

bool KnownAbility(AbilityId id) {
  const AbilityDef* def = nullptr;
  return AbilityCatalog::TryGet(id, def);
}

}  // namespace

void WriteAi(std::span<std::uint8_t> buffer, int& offset, const AiState& ai) {
  WireWriter io(buffer, offset);
  AiBody(io, ai);
}

AiState ReadAi(Cursor& at) {
  AiState ai;
  WireReader io(at);
  AiBody(io, ai);
  return ai;
}

void WriteChain(std::span<std::uint8_t> buffer, int& offset, const ChainState& c) {
  WireWriter io(buffer, offset);
  ChainBody(io, c);
}

ChainState ReadChain(Cursor& at) {
  ChainState c;
  WireReader io(at);
  ChainBody(io, c);
  return c;
}

namespace {

// The body and the flags byte after it, with the Unyielding end only when set.
template <class Io>
void PlayerWithFlags(Io& io, const PlayerState& p, int tick, bool absoluteStatuses) {
  PlayerBody(io, p, tick, absoluteStatuses);
  const bool unyielding = p.UnyieldingEndTick != 0;
  io(static_cast<std::uint8_t>((p.DashDodged ? 1 : 0) | (unyielding ? 2 : 0)));
  if (unyielding) io(static_cast<std::int32_t>(p.UnyieldingEndTick));
}

}  // namespace

// The tick and mode must be the ones later given to WritePlayer, or the measured size may not
// match the bytes written.
int PlayerBytesFor(const PlayerState& p, int tick, bool absoluteStatuses) {
  return MeasuredBytes([&](WireMeasurer& io) { PlayerWithFlags(io, p, tick, absoluteStatuses); });
}

void WritePlayer(std::span<std::uint8_t> buffer, int& offset, const PlayerState& p, int tick,
                 bool absoluteStatuses) {
  WireWriter io(buffer, offset);
  PlayerWithFlags(io, p, tick, absoluteStatuses);
}

// Loads into the caller's object field by field and checks afterwards, so a throw leaves p partly
// overwritten. Callers that must keep the old state should read into a fresh record, as the
// snapshot reader does.
void ReadPlayerInto(Cursor& at, PlayerState& p, int tick, bool absoluteStatuses) {
  WireReader io(at);
  PlayerBody(io, p, tick, absoluteStatuses);
  // Seats run from 1 to MaxPlayerId, so 0 is refused as well as negative ids.
  if (p.Id < 1 || p.Id > MaxPlayerId)
    throw ArgumentOutOfRangeException("id", Text(p.Id), "a player id names no seat");
  const SimScalar most(MaxPlayerHealth);
  if (p.Health < SimScalar::Zero || p.Health > most || p.MaxHealth < SimScalar::Zero ||
      p.MaxHealth > most)
    throw ArgumentException("A player's health lies outside 0 to " + Text(MaxPlayerHealth));
  const std::uint8_t flags = at.Byte();
  // Two bits are defined, so 3 is the largest valid byte. An unknown bit might announce data this
  // reader would not consume, which would shift every later field.
  if (flags > 3) throw ArgumentException("Unknown player flags");
  p.DashDodged = (flags & 1) != 0;
  // Without the bit the end is set to 0 rather than left alone, so a reused record does not keep
  // an earlier value.
  p.UnyieldingEndTick = (flags & 2) != 0 ? at.Int32() : 0;
}

void WriteEnemy(std::span<std::uint8_t> buffer, int& offset, const EnemyState& e) {
  WireWriter io(buffer, offset);
  EnemyBody(io, e);
}

void ReadEnemyInto(Cursor& at, EnemyState& e) {
  WireReader io(at);
  EnemyBody(io, e);
  // Speed, knockback and radius are bounded on every enemy read, for snapshots and game records
  // alike. The limits are inclusive.
  if (e.Speed < SimScalar::Zero || e.Speed > SimScalar(MaxEnemySpeed))
    throw ArgumentException("An enemy's speed lies outside 0 to " + Text(MaxEnemySpeed));
  const SimScalar knockback(MaxEnemyKnockback);
  // Each axis is limited on its own, so a diagonal velocity may be about 1.41 times the limit in
  // length.
  if (e.Velocity.X < -knockback || e.Velocity.X > knockback || e.Velocity.Y < -knockback ||
      e.Velocity.Y > knockback)
    throw ArgumentException("An enemy's knockback lies outside -" + Text(MaxEnemyKnockback) +
                            " to " + Text(MaxEnemyKnockback));
  if (e.Radius < SimScalar::Zero || e.Radius > SimScalar(MaxEnemyRadius))
    throw ArgumentException("An enemy's radius lies outside 0 to " + Text(MaxEnemyRadius));
}

int EffectBytesFor(const EffectState& f) {
  WireMeasurer io;
  EffectBody(io, f, true);
  // The measurer's total is compared with the int range before the cast, so an oversized record
  // throws instead of returning a wrapped size.
  if (io.Bytes > std::numeric_limits<std::int32_t>::max()) throw OverflowException();
  return static_cast<int>(io.Bytes);
}

void WriteEffect(std::span<std::uint8_t> buffer, int& offset, const EffectState& f) {
  WireWriter io(buffer, offset);
  EffectBody(io, f, true);
}

void ReadEffectInto(Cursor& at, EffectState& f, bool rejectDuplicateIds) {
  WireReader io(at);
  EffectBody(io, f, rejectDuplicateIds);
}

void RequireGameRecord(const PlayerState& record) {
  RequirePositiveId(record.Id);
  RequireCastable(record);
}

// These checks apply to single game records on top of those in ReadEnemyInto. The kind comes first
// because the machine whose states are consulted is looked up by it.
void RequireGameRecord(const EnemyState& record) {
  RequirePositiveId(record.Id);
  RequireKnownKind(record.Kind, "game enemy");
  RequireGameEnum(record.Attack);
  RequireGameEnum(record.Modifier);
  if (!AiMachines::For(record.Kind).Has(record.Ai.State))
    throw ArgumentException("Unknown enemy machine state");
  // An unused burn slot holds None and is skipped; anything else must be in the catalog.
  for (const AbilityId source : record.BurnSources)
    if (source != AbilityId::None && !KnownAbility(source))
      throw ArgumentOutOfRangeException("ability", Text(static_cast<std::int32_t>(source)),
                                        "enemy burn names no ability in the catalog");
}

void RequireGameRecord(const EffectState& record) {
  RequirePositiveId(record.Id);
  if (!KnownAbility(record.Source))
    throw ArgumentOutOfRangeException("ability", Text(static_cast<std::int32_t>(record.Source)),
                                      "game effect names no ability in the catalog");
  RequireGameEnum(record.Element);
  RequireGameEnum(record.Body);
  RequireGameEnum(record.Reacted);
  RequireGameEnum(record.EndReason);
}

// Measures with tick 0 and absolute statuses, the same pair that the game record write and read
// below use.
int GameRecordBytes(const PlayerState* record) {
  RequireRecord(record);
  return PlayerBytesFor(*record, 0, true);
}

// The record is only tested for null; its contents do not affect the size, as an enemy has a fixed
// layout.
int GameRecordBytes(const EnemyState* record) {
  RequireRecord(record);
  return EnemyBytes;
}

int GameRecordBytes(const EffectState* record) {
  RequireRecord(record);
  return EffectBytesFor(*record);
}

// GameRecordBytes is an argument, so it runs before WriteCheckedRecord starts. A null record is
// thus refused there, before either lambda can dereference it.
int WriteGameRecord(const PlayerState* record, std::span<std::uint8_t> buffer, int offset) {
  return WriteCheckedRecord(
      GameRecordBytes(record), buffer, offset, [record] { RequireGameRecord(*record); },
      [record](std::span<std::uint8_t> b, int& at) { WritePlayer(b, at, *record, 0, true); });
}

int WriteGameRecord(const EnemyState* record, std::span<std::uint8_t> buffer, int offset) {
  return WriteCheckedRecord(
      GameRecordBytes(record), buffer, offset, [record] { RequireGameRecord(*record); },
      [record](std::span<std::uint8_t> b, int& at) { WriteEnemy(b, at, *record); });
}

int WriteGameRecord(const EffectState* record, std::span<std::uint8_t> buffer, int offset) {
  return WriteCheckedRecord(
      GameRecordBytes(record), buffer, offset, [record] { RequireGameRecord(*record); },
      [record](std::span<std::uint8_t> b, int& at) { WriteEffect(b, at, *record); });
}

// The range checks inside ReadPlayerInto and the stricter RequireGameRecord are passed separately,
// so the same decoding serves snapshots, which apply their own checks across the whole world.
int ReadGameRecordInto(PlayerState* into, std::span<const std::uint8_t> buffer, int offset,
                       int count) {
  return ReadCheckedRecord(
      into, buffer, offset, count,
      [](Cursor& at, PlayerState& p) { ReadPlayerInto(at, p, 0, true); },
      [](const PlayerState& p) { RequireGameRecord(p); });
}

int ReadGameRecordInto(EnemyState* into, std::span<const std::uint8_t> buffer, int offset,
                       int count) {
  return ReadCheckedRecord(into, buffer, offset, count, ReadEnemyInto,
                           [](const EnemyState& e) { RequireGameRecord(e); });
}

// Passes true for duplicate ids, where the snapshot reader passes false to the same function.
int ReadGameRecordInto(EffectState* into, std::span<const std::uint8_t> buffer, int offset,
                       int count) {
  return ReadCheckedRecord(
      into, buffer, offset, count, [](Cursor& at, EffectState& f) { ReadEffectInto(at, f, true); },
      [](const EffectState& f) { RequireGameRecord(f); });
}

}  // namespace net::WorldSnapshot
