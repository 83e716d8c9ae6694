/*
 * Turns the world's minor entities into bytes and back, and refuses records whose fields break
 * their kind's rules. A templated body, or WireList, names the fields once; a WireWriter and a
 * WireReader walk that same list, so writing and reading share one byte order. The section
 * functions work at the caller's running offset or cursor. The record functions wrap them: a write
 * sizes the record, checks the buffer, validates, then writes, while a read fills the object,
 * validates it, then requires the exact count. Both directions of a record run the same validator,
 * so a record that one side may send passes the other side's check.
 */
#include "net/wire/MinorRecords.h"

#include <limits>

#include "net/wire/GameRecords.h"
#include "net/wire/WireFields.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/catalogs/EnemyCatalog.h"

namespace net::WorldSnapshot {

namespace {

using namespace sim;

std::string Text(long long value) { return std::to_string(value); }

// The wire orders below differ from the declarations: the bytes were fixed
// first, and fields added later travel last.
template <class Io, class S>
void HostileBody(Io& io, S& s) {
  // S is a const HostileState under the writer and a mutable one under the reader. The order of
  // these calls is the wire order, so moving one changes the format in both directions at once and
  // bytes made with the earlier order would be misread.
  io(s.Id);
  io(s.OwnerId);
  io(s.Position);
  io(s.Direction);
  io(s.Speed);
  io(s.Radius);
  io(s.Damage);
  io(s.Travelled);
  io(s.TargetId);
  io(s.Dead);
  io(s.Range);
  io(s.Shard);
  io.Byte(s.BossShot, "a shot names no BossShot");
  io.Byte(s.Reacted, "a shot names no ReactedState");
  io(s.ReactionB);
  io(s.ReactionC);
  io.Defined(s.ReflectedElement, "a reflection names no Element");
  io(s.EndTick);
}

template <class Io, class D>
void DeliveryBody(Io& io, D& d) {
  io(d.Id);
  io(d.OwnerId);
  io(d.TargetId);
  io(d.ReleaseTick);
  io(d.ArrivalTick);
  io(d.Kind);
  io(d.Origin);
  io(d.Point);
  io(d.Element);
  io(d.Amount);
  io(d.HitMask);
}

template <class Io, class H>
void HazardBody(Io& io, H& h) {
  // Every hazard sends all of these fields whatever its kind, including DropEnemy, which
  // validation looks at only for an OrbitalDrop. That is what lets one constant, HazardBytes,
  // serve as the length of any hazard record.
  io(h.Id);
  io(h.Kind);
  io(h.Position);
  io(h.Radius);
  io(h.LiveTick);
  io(h.EndTick);
  io(h.NextDamageTick);
  io(h.Damage);
  io(h.SegmentEnd);
  io(h.AppearTick);
  io(h.OwnerEnemyId);
  io(h.DropEnemy);
  io(h.ChargePending);
}

template <class Io, class E>
void EffigyBody(Io& io, E& e) {
  io(e.Id);
  io(e.OwnerId);
  io(e.CastSlot);
  io(e.StartTick);
  io(e.EndTick);
  io(e.Position);
  io(e.Health);
  io(e.MaxHealth);
  io(e.ShatterDamage);
  io(e.DamageIncreased);
  io(e.ShatterRadius);
  io(e.PulseDamage);
  io(e.PulseRadius);
  io(e.Bursts);
  io(e.Recastable);
  io(e.SentinelBonusTime);
}

// The reader checks the spots one by one, so only writing walks this body.
template <class Io>
void BarrelsBody(Io& io, const std::vector<BarrelSpot>& spots, int refillTick) {
  // The tick must stay ahead of the list, because ReadBarrels takes the tick and then the count by
  // hand instead of walking this body.
  io(refillTick);
  io.List(spots, BarrelSpotBytes);
}

template <class Io, class O>
void OrbitBody(Io& io, O& o) {
  io(o.Id);
  io(o.OwnerId);
  io(o.CastSlot);
  io(o.StartTick);
  io(o.EndTick);
  io(o.OrbCount);
  io(o.ThrownMask);
  io(o.Damage);
  io(o.DamageIncreased);
  io(o.HitRadius);
  io(o.Slingshot);
  // These lists make an orbit's length vary, so its size is measured and not a constant. With 3
  // marks and 2 partners they add 3 * 12 + 2 * 4 = 44 bytes of elements to the scalars.
  io.List(o.Marks, OrbitMarkBytes);
  io.List(o.LabelledPartners, Int32Size);
}

// Accepts slots 0 to 3, so -1 and 4 both throw; message tells the caller's kind apart.
void RequireSlot(int slot, const char* message) {
  if (slot < 0 || slot > 3) throw ArgumentException(message);
}

// GameRecordBytes runs while the arguments are built and throws on a null record, so neither
// lambda gets to dereference one. Validation comes before the body, which means a refused record
// leaves the buffer as it was.
template <class R, class Body>
int WriteRecord(const R* record, std::span<std::uint8_t> buffer, int offset, Body body) {
  return WriteCheckedRecord(
      GameRecordBytes(record), buffer, offset, [record] { RequireGameRecord(*record); },
      [record, body](std::span<std::uint8_t> b, int& at) { body(b, at, *record); });
}

// The lambda picks the RequireGameRecord overload by R. It runs after the body has filled into, so
// a record that fails validation has already overwritten the caller's object. A null into is
// refused by ReadCheckedRecord before any byte is read.
template <class R, class Body>
int ReadRecord(R* into, std::span<const std::uint8_t> buffer, int offset, int count, Body body) {
  return ReadCheckedRecord(into, buffer, offset, count, body,
                           [](const R& r) { RequireGameRecord(r); });
}

template <class R>
void RequireRecord(const R* record) {
  if (record == nullptr) throw ArgumentNullException("record");
}

}  // namespace

void WriteHostile(std::span<std::uint8_t> buffer, int& offset, const HostileState& s) {
  WireWriter io(buffer, offset);
  HostileBody(io, s);
}
void ReadHostileInto(Cursor& at, HostileState& s) {
  WireReader io(at);
  HostileBody(io, s);
}

void WriteEnemyDelivery(std::span<std::uint8_t> buffer, int& offset,
                        const EnemyDeliveryState& record) {
  WireWriter io(buffer, offset);
  DeliveryBody(io, record);
}
// Reads the fields without the rules that tie them together; those are in RequireGameRecord, so a
// caller that uses this as a bare section has to validate the result itself.
void ReadEnemyDeliveryInto(Cursor& at, EnemyDeliveryState& record) {
  WireReader io(at);
  DeliveryBody(io, record);
}

void WritePickup(std::span<std::uint8_t> buffer, int& offset, const PickupState& p) {
  WireWriter io(buffer, offset);
  WireList(io, p);
}
void ReadPickupInto(Cursor& at, PickupState& p) {
  WireReader io(at);
  WireList(io, p);
}

void WriteHazard(std::span<std::uint8_t> buffer, int& offset, const HazardState& h) {
  WireWriter io(buffer, offset);
  HazardBody(io, h);
}
void ReadHazardInto(Cursor& at, HazardState& h) {
  WireReader io(at);
  HazardBody(io, h);
}

void WritePendingSplit(std::span<std::uint8_t> buffer, int& offset, const PendingSplit& s) {
  WireWriter io(buffer, offset);
  WireList(io, s);
}
void ReadPendingSplitInto(Cursor& at, PendingSplit& s) {
  WireReader io(at);
  WireList(io, s);
  // This check is repeated here because the section form does not pass through RequireGameRecord.
  // On the record path it fires first, so a bad count surfaces as ArgumentOutOfRangeException when
  // read and as ArgumentException when written.
  if (s.Children < 1 || s.Children > 8)
    throw ArgumentOutOfRangeException("at", Text(s.Children),
                                      "a pending split needs 1 to 8 children");
}

void WriteEffigy(std::span<std::uint8_t> buffer, int& offset, const EffigyState& e) {
  WireWriter io(buffer, offset);
  EffigyBody(io, e);
}
void ReadEffigyInto(Cursor& at, EffigyState& e) {
  WireReader io(at);
  EffigyBody(io, e);
}

void WriteOrbit(std::span<std::uint8_t> buffer, int& offset, const OrbitState& o) {
  WireWriter io(buffer, offset);
  OrbitBody(io, o);
}
void ReadOrbitInto(Cursor& at, OrbitState& o) {
  WireReader io(at);
  OrbitBody(io, o);
}

void WriteRecentBurst(std::span<std::uint8_t> buffer, int& offset, const RecentBurst& b) {
  WireWriter io(buffer, offset);
  WireList(io, b);
}
// Returns a fresh value with no range checks; ReadGameRecentBurst adds them for the record form.
RecentBurst ReadRecentBurst(Cursor& at) {
  RecentBurst b;
  WireReader io(at);
  WireList(io, b);
  return b;
}

int BarrelBytesFor(const std::vector<BarrelSpot>& spots) {
  // The tick's value does not affect its width, so 0 stands in for it while measuring.
  return MeasuredBytes([&](WireMeasurer& io) { BarrelsBody(io, spots, 0); });
}

void WriteBarrels(std::span<std::uint8_t> buffer, int& offset, const std::vector<BarrelSpot>& spots,
                  int refillTick) {
  // The limit of MaxBarrelSpots is enforced by ReadBarrels and not here, so callers must pass at
  // most 12 spots for the section to be readable again.
  WireWriter io(buffer, offset);
  BarrelsBody(io, spots, refillTick);
}

int ReadBarrels(Cursor& at, std::vector<BarrelSpot>& spots) {
  const int refillTick = at.Int32();
  const int count = at.Count(BarrelSpotBytes);
  // Checked before spots is touched: a bad tick or a count of 13 throws with the caller's old list
  // still in place. A bad spot further on throws after the list has been cleared and partly
  // refilled.
  if (refillTick < 0 || count > MaxBarrelSpots) throw ArgumentException("Invalid demolition state");
  spots.clear();
  WireReader io(at);
  for (int i = 0; i < count; ++i) {
    BarrelSpot spot;
    io(spot);
    // Beyond refusing negatives, this ties the timers to the barrel's state. A spot with health
    // left may not have a fuse running, and a solid one may have neither a refill nor a cue
    // pending. For example, Health above zero with FuseTick 40 is refused, while zero health with
    // the same fuse passes this part.
    if (spot.Health < SimScalar::Zero || spot.FuseTick < 0 || spot.RefillTick < 0 ||
        spot.CueTick < 0 || (spot.Health > SimScalar::Zero && spot.FuseTick != 0) ||
        (spot.Solid() && (spot.RefillTick != 0 || spot.CueTick != 0)))
      throw ArgumentException("Invalid barrel spot");
    spots.push_back(spot);
  }
  return refillTick;
}

// OwnerId and TargetId are not restricted here; the record's own Id must be positive and its three
// enums must hold defined values.
void RequireGameRecord(const HostileState& record) {
  RequirePositiveId(record.Id);
  RequireGameEnum(record.BossShot);
  RequireGameEnum(record.Reacted);
  RequireGameEnum(record.ReflectedElement);
}

void RequireGameRecord(const EnemyDeliveryState& d) {
  RequirePositiveId(d.Id);
  RequirePositiveId(d.OwnerId);
  RequireGameEnum(d.Kind);
  RequireGameEnum(d.Element);
  // Rules shared by every kind. Arrival must be strictly later than release, so release 100 with
  // arrival 100 fails and 101 passes. HitMask has five usable bits, 0 to 31.
  bool valid = d.ReleaseTick >= 0 && d.ArrivalTick > d.ReleaseTick && d.Amount >= SimScalar::Zero &&
               d.HitMask >= 0 && d.HitMask <= 31;
  switch (d.Kind) {
    case EnemyDeliveryKind::ShieldWave:
      // A shield wave needs an element. Its target may be 0, and it is the one kind here that may
      // carry a nonzero HitMask.
      valid = valid && d.Element != Element::None && d.TargetId >= 0;
      break;
    case EnemyDeliveryKind::Heal:
      // A heal must name a target, so TargetId starts at 1, and it keeps no hit mask.
      valid = valid && d.HitMask == 0 && d.TargetId >= 1;
      break;
    case EnemyDeliveryKind::Bombardment:
      // A bombardment names no target and no element; Point and Origin are not examined.
      valid = valid && d.HitMask == 0 && d.TargetId == 0 && d.Element == Element::None;
      break;
  }
  if (!valid) throw ArgumentException("Invalid game enemy delivery");
}

void RequireGameRecord(const PickupState& record) { RequirePositiveId(record.Id); }

void RequireGameRecord(const HazardState& record) {
  RequirePositiveId(record.Id);
  // The kind-specific rules live in a separate function so that code outside the record path can
  // apply them without the id check.
  RequireRestorableHazard(record);
}

void RequireGameRecord(const PendingSplit& record) {
  RequirePositiveId(record.ParentId);
  if (record.Children < 1 || record.Children > 8)
    throw ArgumentException("Invalid split child count");
}

void RequireGameRecord(const EffigyState& record) {
  // The effigy's own id and its owner's id must both be positive, unlike a hostile shot, where
  // only the shot's id is checked.
  RequirePositiveId(record.Id);
  RequirePositiveId(record.OwnerId);
  RequireSlot(record.CastSlot, "Invalid effigy slot");
}

void RequireGameRecord(const OrbitState& record) {
  RequirePositiveId(record.Id);
  RequirePositiveId(record.OwnerId);
  RequireSlot(record.CastSlot, "Invalid orbit slot");
}

void RequireGameRecentBurst(const RecentBurst& record) {
  RequirePositiveId(record.Id);
  // The element is compared as a number, which limits a burst to the values 0, 1 and 2 whatever
  // else the enum defines. Zero is accepted for the radius, the hit value and the tick.
  const auto element = static_cast<std::int32_t>(record.Element);
  if (element < 0 || element > 2 || record.Shape.Radius < SimScalar::Zero ||
      record.HitValue < SimScalar::Zero || record.FiredTick < 0)
    throw ArgumentException("Invalid game recent burst");
}

void RequireRestorableHazard(const HazardState& h) {
  // The number is turned into text before the enum check, because an undefined kind has no name
  // and the exception still has to report it.
  const std::string kind = Text(static_cast<std::int32_t>(h.Kind));
  if (!IsGameEnum(h.Kind))
    throw ArgumentOutOfRangeException("h", kind, "a hazard names no HazardKind");
  switch (h.Kind) {
    case HazardKind::RiftEruption:
      // RiftEruption is still a defined enum value, so it passes the check above and needs its own
      // refusal. As writing validates too, such a hazard can be neither sent nor received as a
      // record.
      throw ArgumentOutOfRangeException("h", kind,
                                        "a RiftEruption is unused since 0.15.0's hazard pairs");
    case HazardKind::OrbitalDrop:
      // DropEnemy has to exist in the catalog, not merely be a number the enum can hold.
      RequireKnownKind(h.DropEnemy, "Orbital Drop");
      return;
    case HazardKind::Lava:
      // Equal ticks pass: with LiveTick 120, an EndTick of 120 is accepted and 119 throws.
      if (h.EndTick < h.LiveTick)
        throw ArgumentOutOfRangeException(
            "h", Text(h.EndTick), "a lava patch ends before it rises at " + Text(h.LiveTick));
      return;
    default:
      return;
  }
}

void RequireKnownKind(EnemyKind kind, const std::string& what) {
  // A linear scan of the catalog's definitions. An enum value without a definition is refused, and
  // what only supplies the start of the message.
  for (const EnemyDef& def : EnemyCatalog::All())
    if (def.Kind == kind) return;
  throw ArgumentOutOfRangeException("kind", Text(static_cast<std::int32_t>(kind)),
                                    what + " names no enemy in the catalog");
}

void RequireCastable(const PlayerState& player) {
  // The channel slot must be in range even when nothing is being channelled, because the last
  // check below uses it as an index into Slots.
  if (player.ChannelSlot < 0 || player.ChannelSlot >= PlayerState::SlotCount)
    throw ArgumentOutOfRangeException(
        "player", Text(player.ChannelSlot),
        "a channel slot is one of the " + Text(PlayerState::SlotCount) + " slots");
  for (int i = 0; i < PlayerState::SlotCount; ++i) {
    const AbilityId ability = player.Slots[static_cast<std::size_t>(i)];
    const AbilityDef* def = nullptr;
    // An empty slot is legal and skips the lookup; def is needed only as TryGet's output and is
    // not used afterwards.
    if (ability != AbilityId::None && !AbilityCatalog::TryGet(ability, def))
      throw ArgumentOutOfRangeException("player", Text(static_cast<std::int32_t>(ability)),
                                        "slot " + Text(i) + " names no ability in the catalog");
  }
  // A nonzero ChannelEffectId marks a channel in progress, and that needs an ability in the
  // channelled slot. With ChannelEffectId 0 the slot may be empty.
  if (player.ChannelEffectId != 0 &&
      player.Slots[static_cast<std::size_t>(player.ChannelSlot)] == AbilityId::None)
    throw ArgumentOutOfRangeException("player", Text(player.ChannelSlot),
                                      "a player cannot be channelling an empty slot");
}

int GameRecordBytes(const HostileState* record) {
  RequireRecord(record);
  return HostileBytes;
}
int GameRecordBytes(const EnemyDeliveryState* record) {
  RequireRecord(record);
  return EnemyDeliveryBytes;
}
int GameRecordBytes(const PickupState* record) {
  RequireRecord(record);
  return PickupBytes;
}
int GameRecordBytes(const HazardState* record) {
  RequireRecord(record);
  return HazardBytes;
}
int GameRecordBytes(const PendingSplit* record) {
  RequireRecord(record);
  return PendingSplitBytes;
}
int GameRecordBytes(const EffigyState* record) {
  RequireRecord(record);
  return EffigyBytes;
}

int GameRecordBytes(const OrbitState* record) {
  RequireRecord(record);
  // Runs the real body through a measurer, so the size follows the current list lengths. The orbit
  // must not change between sizing and writing, or the length check in WriteCheckedRecord throws.
  return MeasuredBytes([record](WireMeasurer& io) { OrbitBody(io, *record); });
}

int WriteGameRecord(const HostileState* record, std::span<std::uint8_t> buffer, int offset) {
  return WriteRecord(record, buffer, offset, WriteHostile);
}
int WriteGameRecord(const EnemyDeliveryState* record, std::span<std::uint8_t> buffer, int offset) {
  return WriteRecord(record, buffer, offset, WriteEnemyDelivery);
}
int WriteGameRecord(const PickupState* record, std::span<std::uint8_t> buffer, int offset) {
  return WriteRecord(record, buffer, offset, WritePickup);
}
int WriteGameRecord(const HazardState* record, std::span<std::uint8_t> buffer, int offset) {
  return WriteRecord(record, buffer, offset, WriteHazard);
}
int WriteGameRecord(const PendingSplit* record, std::span<std::uint8_t> buffer, int offset) {
  return WriteRecord(record, buffer, offset, WritePendingSplit);
}
int WriteGameRecord(const EffigyState* record, std::span<std::uint8_t> buffer, int offset) {
  return WriteRecord(record, buffer, offset, WriteEffigy);
}
int WriteGameRecord(const OrbitState* record, std::span<std::uint8_t> buffer, int offset) {
  return WriteRecord(record, buffer, offset, WriteOrbit);
}

int ReadGameRecordInto(HostileState* into, std::span<const std::uint8_t> buffer, int offset,
                       int count) {
  return ReadRecord(into, buffer, offset, count, ReadHostileInto);
}
int ReadGameRecordInto(EnemyDeliveryState* into, std::span<const std::uint8_t> buffer, int offset,
                       int count) {
  return ReadRecord(into, buffer, offset, count, ReadEnemyDeliveryInto);
}
int ReadGameRecordInto(PickupState* into, std::span<const std::uint8_t> buffer, int offset,
                       int count) {
  return ReadRecord(into, buffer, offset, count, ReadPickupInto);
}
int ReadGameRecordInto(HazardState* into, std::span<const std::uint8_t> buffer, int offset,
                       int count) {
  return ReadRecord(into, buffer, offset, count, ReadHazardInto);
}
int ReadGameRecordInto(PendingSplit* into, std::span<const std::uint8_t> buffer, int offset,
                       int count) {
  return ReadRecord(into, buffer, offset, count, ReadPendingSplitInto);
}
int ReadGameRecordInto(EffigyState* into, std::span<const std::uint8_t> buffer, int offset,
                       int count) {
  return ReadRecord(into, buffer, offset, count, ReadEffigyInto);
}
int ReadGameRecordInto(OrbitState* into, std::span<const std::uint8_t> buffer, int offset,
                       int count) {
  return ReadRecord(into, buffer, offset, count, ReadOrbitInto);
}

int GameRecordBytes(const RecentBurst& /*record*/) { return RecentBurstBytes; }

int WriteGameRecord(const RecentBurst& record, std::span<std::uint8_t> buffer, int offset) {
  // Both checks come before the first byte, so a short buffer or an invalid burst leaves the
  // buffer unchanged. This path does not use WriteCheckedRecord, so RecentBurstBytes must be kept
  // equal to what WriteRecentBurst emits.
  RequireGameBuffer(buffer, offset, RecentBurstBytes);
  RequireGameRecentBurst(record);
  WriteRecentBurst(buffer, offset, record);
  return RecentBurstBytes;
}

RecentBurst ReadGameRecentBurst(std::span<const std::uint8_t> buffer, int offset, int count) {
  Cursor at = GameCursor(buffer, offset, count);
  const RecentBurst b = ReadRecentBurst(at);
  RequireGameRecentBurst(b);
  // Requires that exactly count bytes were consumed. The result is a local value, so a throw here
  // hands the caller nothing half read.
  FinishGameRecord(at, count);
  return b;
}

}  // namespace net::WorldSnapshot
