/*
 * Turns Warden, boss, Lich and Hound fight states into bytes and back. A state's body template
 * names its fields in wire order, and running it with WireMeasurer, WireWriter or WireReader
 * sizes, writes or reads the state, so the three agree on layout. BossBody nests the chain, AI and
 * Lich bodies, and for one kind the Hound's. The game record functions pair a body with a
 * RequireRestorable check and pass both to WriteCheckedRecord or ReadCheckedRecord. The plain
 * Write and Read functions do not run that check themselves; they apply just the tests inside the
 * bodies.
 */
#include "net/wire/BossRecords.h"

#include <limits>
#include <string>
#include <type_traits>

#include "net/wire/AiChainBodies.h"
#include "net/wire/GameRecords.h"
#include "net/wire/WireFields.h"
#include "sim/bosses/hound/HoundRules.h"
#include "sim/combat/BossRules.h"
#include "sim/core/tuning/TuningBosses.h"
#include "sim/core/tuning/TuningFunctions.h"
#include "sim/enemies/AiMachines.h"

namespace net::WorldSnapshot {

namespace {

using namespace sim;

std::string Text(long long value) { return std::to_string(value); }

// The count check for lists that io.Each walks without a limit of their own. LichBody uses it for
// History and Paths, whose limit of 4 is held by RequireRestorableLich instead.
constexpr auto NoLimit = [](int) {};

// Narrows a measured size to the int that the BytesFor functions return. A size above 2147483647
// throws rather than wrapping to a negative length.
int Checked(std::int64_t size) {
  if (size > std::numeric_limits<std::int32_t>::max()) throw OverflowException();
  return static_cast<int>(size);
}

std::int64_t N(std::size_t n) { return static_cast<std::int64_t>(n); }

[[noreturn]] void Refuse(const char* param, const char* message) {
  throw ArgumentOutOfRangeException(param, message);
}

// The order of these calls is the wire layout, so moving, adding or dropping one changes the
// format for writer and reader together. W is const when measuring or writing and mutable when
// reading, which lets one template serve all three.
template <class Io, class W>
void WardenBody(Io& io, W& w) {
  io(w.EnemyId);
  io(w.Floor);
  io(w.Rift);
  io(w.Phase);
  io(w.Current);
  io(w.AttacksStarted);
  io(w.WindUpStartTick);
  io(w.NextAttackTick);
  io(w.LastAttack);
  io(w.TargetId);
  io(w.FocusId);
  io(w.Aim);
  io(w.Facing);
  io(w.Stagger);
  io(w.DomesHeld);
  io(w.HoldDone);
  io(w.UltimateDone);
  io(w.TurnResumeTick);
  io(w.Encounter);
  io(w.SinkEndTick);
  io(w.RiseTick);
  io(w.NovaWindAngle);
  io(w.RingStartTick);
  io(w.RingCentre);
  io(w.TeleportDue);
  io(w.TeleportTo);
  ChainBody(io, w.Chain);
  io.List(w.Marks, Vec2Size);
  io.List(w.RingHit, Int32Size);
  io.List(w.HoldDomes, Vec2Size);
  io.List(w.CollapseHit, Int32Size);
  io.List(w.CollapseOrigins, Vec2Size);
  AiBody(io, w.Ai);
}

// Points is a list in the middle of the path, so Front has no fixed position: a reader has to get
// through the points to reach it.
template <class Io, class P>
void TracePathBody(Io& io, P& p) {
  io(p.PlayerId);
  io(p.SourceId);
  io.List(p.Points, Vec2Size);
  io(p.Front);
}

// Shared by the standalone Lich functions and by BossBody, so a change here also changes the bytes
// of every boss, whatever its kind.
template <class Io, class L>
void LichBody(Io& io, L& l) {
  io.List(l.Frost, FrostPatchBytes);
  io(l.AttacksSinceShatter);
  io(l.Gliding);
  io(l.GlidePoint);
  io(l.GlideTrailId);
  io(l.TeleportDue);
  io(l.TeleportTo);
  io(l.SpinStart);
  io(l.SpinSign);
  io(l.LinesFired);
  io(l.TornadoAt);
  io(l.TornadoId);
  io(l.TornadoNextHitTick);
  io(l.TornadoEndTick);
  io(l.TornadoLastHit);
  io(l.TornadoSide);
  io(l.ChainId);
  io(l.ChainAt);
  io(l.ChainTargetId);
  io(l.ChainLastId);
  io(l.ChainPauseEndTick);
  io.Each(
      l.History, TraceHistoryBytes, [](auto& o, auto& h) { o(h); }, NoLimit);
  io.Each(
      l.Paths, 20, [](auto& o, auto& p) { TracePathBody(o, p); }, NoLimit);
  io(l.WebPick);
  io.List(l.Walls, 32);
  io(l.WinterSeat);
}

// Four orbs a lifetime at most; more cannot be alive at once.
int MaxHoundOrbs() { return 4 * Tuning::Ticks(HoundRules::OrbLifetime); }

template <class Io, class O>
void HoundOrbBody(Io& io, O& o) {
  io(o.Position);
  io(o.PreviousPosition);
  io(o.Velocity);
  io(o.SpawnTick);
  io(o.EndTick);
  io.List(o.HitPlayers, Int32Size);
  io.List(o.NextHitTicks, Int32Size);
  io.WhenReading([&] {
    // The two lists run in parallel, one hit clock for each player id. Comparing their lengths
    // also caps HitPlayers at MaxHoundHitIds: 3 ids with 3 clocks pass, 3 with 2 are refused, and
    // so are 17 with 17.
    if (o.NextHitTicks.size() > static_cast<std::size_t>(MaxHoundHitIds) ||
        o.NextHitTicks.size() != o.HitPlayers.size())
      Refuse("s", "invalid Hound orb hit clocks");
  });
}

template <class Io, class S>
void HoundBody(Io& io, S& s) {
  io(s.Origin);
  io(s.MoveFrom);
  io(s.MoveTo);
  io(s.LinksSinceReposition);
  io(s.EffectIndex);
  io(s.TrailLiveTick);
  io(s.TrailEndTick);
  io(s.TrailGraceTick);
  io.List(s.TrailStarts, Vec2Size);
  io.List(s.TrailEnds, Vec2Size);
  io.List(s.TrailHit, Int32Size);
  io.List(s.ImpactHit, Int32Size);
  io(s.RackReturnTick);
  // The orb limit follows the tuned lifetime instead of being a constant. If OrbLifetime came to
  // 90 ticks, 360 orbs would pass and 361 would be refused.
  io.Each(
      s.Orbs, 64, [](auto& o, auto& orb) { HoundOrbBody(o, orb); },
      [](int count) {
        if (count > MaxHoundOrbs()) Refuse("s", "too many Hound orbs");
      });
  io.List(s.Books, Vec2Size);
  io(s.SquallWaves);
  io(s.Tomes);
  io.WhenReading([&] {
    const auto most = static_cast<std::size_t>(MaxHoundHitIds);
    // A trail is either absent or a single segment: no start and no end, or one of each. Two
    // starts, or a start without its end, are refused. The trail and impact hit lists may hold up
    // to MaxHoundHitIds ids each.
    if (s.TrailStarts.size() > 1 || s.TrailEnds.size() != s.TrailStarts.size() ||
        s.TrailHit.size() > most || s.ImpactHit.size() > most)
      Refuse("s", "invalid Hound trail bookkeeping");
  });
}

// Used both while a boss is being read and again by RequireRestorableBoss, which also has to cover
// states that were never read from bytes.
void RequireBossKind(EnemyKind kind) {
  if (!BossRules::Is(kind))
    throw ArgumentOutOfRangeException("b", Text(static_cast<std::int32_t>(kind)),
                                      "a boss fight names no element boss kind");
}

template <class Io, class B>
void BossBody(Io& io, B& b) {
  io(b.Kind);
  // The kind is tested before any other field is read, because it decides at the end of the body
  // whether a Hound section follows.
  io.WhenReading([&] { RequireBossKind(b.Kind); });
  io(b.EnemyId);
  io(b.Floor);
  io(b.Encounter);
  io(b.Seat);
  io(b.Phase);
  io(b.WindUpStartTick);
  io(b.NextAttackTick);
  io(b.LastAttack);
  io(b.AttacksStarted);
  io(b.SignatureUsed);
  io(b.UltimateDone);
  io(b.TargetId);
  io(b.LastTargetId);
  io(b.Aim);
  io(b.Facing);
  io(b.TurnResumeTick);
  io.List(b.Marks, Vec2Size);
  io.List(b.RingHit, Int32Size);
  io(b.Stagger);
  io(b.LastFillTick);
  io(b.DazeEndTick);
  io(b.SinkEndTick);
  io(b.RiseTick);
  io(b.PhaseChanges);
  io(b.Goal);
  io(b.FocusId);
  io(b.FocusEndTick);
  io(b.BlockedSinceTick);
  io(b.StuckSinceTick);
  io(b.LastProgressPos);
  io(b.LoopSign);
  io(b.BlinkLandTick);
  io(b.BlinkTo);
  io(b.ChargeEndTick);
  io(b.ChargeTo);
  io.List(b.ChargeHit, Int32Size);
  io(b.Pillars);
  io(b.StackDownUntilTick);
  io(b.ChargeLeg);
  io(b.SidestepEndTick);
  io(b.StuckStage);
  io.List(b.SecondRingHit, Int32Size);
  io(b.ForgeAttacksStarted);
  ChainBody(io, b.Chain);
  AiBody(io, b.Ai);
  LichBody(io, b.Lich);
  // The Hound section comes last and takes no bytes for other kinds, so the writer and the reader
  // must both branch on the Kind handled at the top. Clearing is compiled just for a mutable
  // state, since measuring and writing pass a const one.
  if (b.Kind == EnemyKind::LibraryBoss) {
    HoundBody(io, b.Hound);
  } else if constexpr (!std::is_const_v<B>) {
    b.Hound.Clear();  // no Hound of an earlier fight survives a read
  }
}

template <class R>
void RequireRecord(const R* record) {
  if (record == nullptr) throw ArgumentNullException("record");
}

}  // namespace

// Walks the same body as WriteWarden, so the result follows the current list lengths and must be
// taken again after a list changes.
int WardenBytesFor(const WardenState& w) {
  WireMeasurer io;
  WardenBody(io, w);
  return Checked(io.Bytes);
}

void WriteWarden(std::span<std::uint8_t> buffer, int& offset, const WardenState& w) {
  WireWriter io(buffer, offset);
  WardenBody(io, w);
}

// Fills w in place, field by field. If the bytes run out or a check throws partway, w is left
// holding a mix of new and old values.
void ReadWardenInto(Cursor& at, WardenState& w) {
  WireReader io(at);
  WardenBody(io, w);
}

int LichBytesFor(const LichState& l) {
  WireMeasurer io;
  LichBody(io, l);
  return Checked(io.Bytes);
}

void WriteLich(std::span<std::uint8_t> buffer, int& offset, const LichState& l) {
  WireWriter io(buffer, offset);
  LichBody(io, l);
}

void ReadLich(Cursor& at, LichState& l) {
  WireReader io(at);
  LichBody(io, l);
}

int HoundBytesFor(const HoundState& s) {
  WireMeasurer io;
  HoundBody(io, s);
  return Checked(io.Bytes);
}

void WriteHound(std::span<std::uint8_t> buffer, int& offset, const HoundState& s) {
  WireWriter io(buffer, offset);
  HoundBody(io, s);
}

void ReadHound(Cursor& at, HoundState& s) {
  WireReader io(at);
  HoundBody(io, s);
}

int BossBytesFor(const BossState& b) {
  WireMeasurer io;
  BossBody(io, b);
  return Checked(io.Bytes);
}

void WriteBoss(std::span<std::uint8_t> buffer, int& offset, const BossState& b) {
  WireWriter io(buffer, offset);
  BossBody(io, b);
}

// May be given a state that held an earlier fight: fields are overwritten, and the Hound part is
// cleared when the new kind does not carry one.
void ReadBossInto(Cursor& at, BossState& b) {
  WireReader io(at);
  BossBody(io, b);
}

// Throws on the first value that a running fight could not take, naming the value and the rule.
// The checks do not change the state.
void RequireRestorableWarden(const WardenState& w) {
  if (w.Floor < 1 || w.Floor > DeepestFloor)
    throw ArgumentOutOfRangeException("w", Text(w.Floor),
                                      "a Warden fight is on floor 1 to " + Text(DeepestFloor));
  if (!IsGameEnum(w.Phase))
    throw ArgumentOutOfRangeException("w", Text(static_cast<std::int32_t>(w.Phase)),
                                      "the Warden names no WardenPhase");
  if (!IsGameEnum(w.LastAttack))
    throw ArgumentOutOfRangeException("w", Text(static_cast<std::int32_t>(w.LastAttack)),
                                      "the Warden names no WardenAttack");
  // A defined attack and stage are not enough: the pair must also be a state of the Warden's own
  // machine.
  if (!AiMachines::For(EnemyKind::Warden).Has(w.Ai.State))
    throw ArgumentOutOfRangeException("w", ToString(w.Ai.State),
                                      "the Warden's machine has no such state");
  // Compared as a number, so 3 or -1 is refused here whatever other values the enum may define.
  const auto current = static_cast<std::int32_t>(w.Current);
  if (current < 0 || current > 2)
    throw ArgumentOutOfRangeException("w", Text(current),
                                      "the Warden's current element is Fire, Frost or Storm");
}

// Adds the Lich's checks for every boss kind, as each boss body carries that state. The Hound's
// limits are tested in HoundBody during a read.
void RequireRestorableBoss(const BossState& b) {
  RequireBossKind(b.Kind);
  if (b.Floor < 1 || b.Floor > DeepestFloor)
    throw ArgumentOutOfRangeException("b", Text(b.Floor),
                                      "a boss fight is on floor 1 to " + Text(DeepestFloor));
  if (!IsGameEnum(b.Phase))
    throw ArgumentOutOfRangeException("b", Text(static_cast<std::int32_t>(b.Phase)),
                                      "the boss names no BossPhase");
  if (!IsGameEnum(b.LastAttack))
    throw ArgumentOutOfRangeException("b", Text(static_cast<std::int32_t>(b.LastAttack)),
                                      "the boss names no BossAttack");
  // Looks up the machine by kind, which relies on RequireBossKind having passed above. The same AI
  // state can be valid for one boss and refused for another.
  if (!AiMachines::For(b.Kind).Has(b.Ai.State))
    throw ArgumentOutOfRangeException("b", ToString(b.Ai.State),
                                      "the boss's machine has no such state");
  // Zero is refused here, unlike the Lich's SpinSign, which may be 0.
  if (b.LoopSign != 1 && b.LoopSign != -1)
    throw ArgumentOutOfRangeException("b", Text(b.LoopSign),
                                      "the boss's loop direction is +1 or -1");
  RequireRestorableLich(b.Lich);
}

void RequireRestorableLich(const LichState& l) {
  auto refuse = [](long long value, const char* message) {
    throw ArgumentOutOfRangeException("l", Text(value), message);
  };
  // List sizes go through N so that the refusal can report the offending count as a signed number.
  if (l.Frost.size() > static_cast<std::size_t>(Tuning::LichFrostCap))
    refuse(N(l.Frost.size()), "the Lich holds more frost patches than LichFrostCap");
  for (const FrostPatch& patch : l.Frost)
    if (!IsGameEnum(patch.Shape))
      refuse(static_cast<std::uint8_t>(patch.Shape), "a frost patch names no FrostShape");
  if (l.SpinSign < -1 || l.SpinSign > 1) refuse(l.SpinSign, "the Lich's spin sign is -1, 0 or 1");
  // -1 is allowed beside the six pillar indices, so a reader of WebPick must test for it before
  // using a pick as an index.
  for (const int pick : l.WebPick)
    if (pick < -1 || pick > 5) refuse(pick, "a web pick is -1 or a pillar index 0 to 5");
  if (l.History.size() > 4)
    refuse(N(l.History.size()), "the Lich keeps at most 4 position histories");
  if (l.Paths.size() > 4) refuse(N(l.Paths.size()), "the Lich keeps at most 4 trace paths");
  if (l.Walls.size() > 8) refuse(N(l.Walls.size()), "the Lich raises at most 8 walls");
  // Count may equal LichTraceSamples, which is a full history, but Head is an index and must stay
  // below it. With 8 samples, Count 8 and Head 7 would pass, while Head 8 would be refused.
  for (const TraceHistory& h : l.History)
    if (h.Count < 0 || h.Count > Tuning::LichTraceSamples || h.Head < 0 ||
        h.Head >= Tuning::LichTraceSamples)
      refuse(h.Count, "a position history's Head and Count are within 0 to LichTraceSamples");
}

void RequireGameRecord(const WardenState& record) { RequireRestorableWarden(record); }
void RequireGameRecord(const BossState& record) { RequireRestorableBoss(record); }

// The null test comes before the dereference, so a missing record ends in ArgumentNullException.
int GameRecordBytes(const WardenState* record) {
  RequireRecord(record);
  return WardenBytesFor(*record);
}

int GameRecordBytes(const BossState* record) {
  RequireRecord(record);
  return BossBytesFor(*record);
}

// GameRecordBytes is evaluated as an argument, so a null record throws before WriteCheckedRecord
// starts and before either lambda can dereference it.
int WriteGameRecord(const WardenState* record, std::span<std::uint8_t> buffer, int offset) {
  return WriteCheckedRecord(
      GameRecordBytes(record), buffer, offset, [record] { RequireRestorableWarden(*record); },
      [record](std::span<std::uint8_t> b, int& at) { WriteWarden(b, at, *record); });
}

int WriteGameRecord(const BossState* record, std::span<std::uint8_t> buffer, int offset) {
  return WriteCheckedRecord(
      GameRecordBytes(record), buffer, offset, [record] { RequireRestorableBoss(*record); },
      [record](std::span<std::uint8_t> b, int& at) { WriteBoss(b, at, *record); });
}

// Passes the body reader and the restorable check separately, so the values are judged by the same
// rules as on the write side.
int ReadGameRecordInto(WardenState* into, std::span<const std::uint8_t> buffer, int offset,
                       int count) {
  return ReadCheckedRecord(into, buffer, offset, count, ReadWardenInto,
                           [](const WardenState& w) { RequireRestorableWarden(w); });
}

int ReadGameRecordInto(BossState* into, std::span<const std::uint8_t> buffer, int offset,
                       int count) {
  return ReadCheckedRecord(into, buffer, offset, count, ReadBossInto,
                           [](const BossState& b) { RequireRestorableBoss(b); });
}

}  // namespace net::WorldSnapshot
