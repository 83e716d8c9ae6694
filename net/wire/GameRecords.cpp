/*
 * Turns run state, run members, run totals and practice state into bounded byte records and back.
 * For each of the four, a size function gives the record length, a writer checks that the buffer
 * has room before it puts down a byte, and a reader decodes through a cursor limited to count. The
 * readers fill the caller's existing object in place, reusing its storage, and do much of their
 * checking after the fields are stored. A throw can therefore leave the target partly overwritten,
 * so its contents must not be relied on afterwards. A reader succeeds only if the record used
 * exactly count bytes.
 */
#include "net/wire/GameRecords.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "net/wire/RunSection.h"
#include "sim/core/ids/AbilityId.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/RelicCatalog.h"
#include "sim/core/stats/SkillTree.h"

namespace net {

// Yields an empty view for a value outside the listed kinds, so callers must be ready for an empty
// name. With no default label, compilers that warn about unhandled enumerators can point out a
// kind added without a name.
std::string_view NameOf(GameRecordKind kind) noexcept {
  switch (kind) {
    case GameRecordKind::World:
      return "World";
    case GameRecordKind::Player:
      return "Player";
    case GameRecordKind::Enemy:
      return "Enemy";
    case GameRecordKind::Effect:
      return "Effect";
    case GameRecordKind::Hostile:
      return "Hostile";
    case GameRecordKind::EnemyDelivery:
      return "EnemyDelivery";
    case GameRecordKind::Pickup:
      return "Pickup";
    case GameRecordKind::Hazard:
      return "Hazard";
    case GameRecordKind::PendingSplit:
      return "PendingSplit";
    case GameRecordKind::Effigy:
      return "Effigy";
    case GameRecordKind::Orbit:
      return "Orbit";
    case GameRecordKind::RecentBurst:
      return "RecentBurst";
    case GameRecordKind::Warden:
      return "Warden";
    case GameRecordKind::Boss:
      return "Boss";
    case GameRecordKind::RoomContext:
      return "RoomContext";
    case GameRecordKind::Run:
      return "Run";
    case GameRecordKind::RunPlayer:
      return "RunPlayer";
    case GameRecordKind::RunStats:
      return "RunStats";
    case GameRecordKind::Practice:
      return "Practice";
    case GameRecordKind::Director:
      return "Director";
    case GameRecordKind::Hub:
      return "Hub";
    case GameRecordKind::ConfirmedEffectEnd:
      return "ConfirmedEffectEnd";
    case GameRecordKind::ConfirmedRoomOutcome:
      return "ConfirmedRoomOutcome";
  }
  return {};
}

}  // namespace net

namespace net::WorldSnapshot {

namespace {

using namespace sim;

[[noreturn]] void Fail(const char* message) { throw ArgumentException(message); }

}  // namespace

// Shared gate for reads and writes. The sum is taken in 64 bits because offset plus count could
// overflow an int: offset 2147483647 with count 1 gives 2147483648, which is compared correctly
// with the buffer size. A null data pointer is refused even when count is 0.
void RequireGameBuffer(std::span<const std::uint8_t> buffer, int offset, int count) {
  if (buffer.data() == nullptr) throw ArgumentNullException("buffer");
  if (count > MaxGameRecordBytes || offset < 0 || count < 0 ||
      std::int64_t{offset} + count > static_cast<std::int64_t>(buffer.size()))
    throw ArgumentOutOfRangeException("count", "Game record exceeds its bounded payload");
}

Cursor GameCursor(std::span<const std::uint8_t> buffer, int offset, int count) {
  RequireGameBuffer(buffer, offset, count);
  return Cursor(buffer, offset, count);
}

// Catches a count that is larger than the fields account for, so a sender and receiver that
// disagree on the layout fail here instead of silently dropping the tail.
int FinishGameRecord(const Cursor& cursor, int count) {
  if (cursor.Consumed() != count) Fail("Game record has trailing bytes");
  return count;
}

void RequirePositiveId(int id) {
  if (id < 1)
    throw ArgumentOutOfRangeException("id", std::to_string(id), "Game entity id must be positive");
}

// Applied by the writer before its first byte and by the reader after its last field, so both
// sides accept the same ranges. VotedDoor may be -1 to 2 and MomentumRecovery 0 to 999, while
// ticks, gold, experience and kill counts only have to be non-negative.
void RequireGameRunScalars(const RunState* run) {
  if (run == nullptr) throw ArgumentNullException("run");
  RequireGameEnum(run->Phase);
  const RunState& r = *run;
  if (r.StartTick < 0 || r.EndTick < 0 || r.PartyGoldCarry < 0 || r.MomentumKills < 0 ||
      r.MomentumLastKillTick < 0 || r.MomentumRecovery < 0 || r.MomentumRecovery > 999 ||
      r.VotedDoor < -1 || r.VotedDoor > 2 || r.DoorCountdownEndTick < 0 || r.BossHealTick < 0 ||
      r.RoomXp < 0 || r.RoomGold < 0)
    Fail("Invalid game run scalars");
}

int GameRecordBytes(const RunState& /*run*/) { return RunRecordBytes; }

// The bytes carry no field tags, so this order must match the run reader below exactly. A field
// added here needs the same position there and a matching change to RunRecordBytes. Taking offset
// by value leaves the caller's own offset where it was.
int WriteGameRecord(const RunState& run, std::span<std::uint8_t> buffer, int offset) {
  RequireGameBuffer(buffer, offset, RunRecordBytes);
  RequireGameRunScalars(&run);
  WriteInt32(buffer, offset, static_cast<std::int32_t>(run.Phase));
  WriteBool(buffer, offset, run.Over);
  WriteInt32(buffer, offset, run.StartTick);
  WriteInt32(buffer, offset, run.EndTick);
  WriteInt32(buffer, offset, run.PartyGoldCarry);
  WriteInt32(buffer, offset, run.MomentumKills);
  WriteInt32(buffer, offset, run.MomentumLastKillTick);
  WriteInt32(buffer, offset, run.MomentumRecovery);
  WriteInt32(buffer, offset, run.VotedDoor);
  WriteInt32(buffer, offset, run.DoorCountdownEndTick);
  WriteBool(buffer, offset, run.DoorsLocked);
  WriteInt32(buffer, offset, run.BossHealTick);
  WriteInt32(buffer, offset, run.RoomXp);
  WriteInt32(buffer, offset, run.RoomGold);
  return RunRecordBytes;
}

int ReadGameRecordInto(RunState* into, std::span<const std::uint8_t> buffer, int offset,
                       int count) {
  if (into == nullptr) throw ArgumentNullException("run");
  Cursor c = GameCursor(buffer, offset, count);
  RunState& r = *into;
  // The cast accepts any integer; RequireGameRunScalars checks the phase once all fields are in.
  r.Phase = static_cast<RoomPhase>(c.Int32());
  r.Over = c.Bool();
  r.StartTick = c.Int32();
  r.EndTick = c.Int32();
  r.PartyGoldCarry = c.Int32();
  r.MomentumKills = c.Int32();
  r.MomentumLastKillTick = c.Int32();
  r.MomentumRecovery = c.Int32();
  r.VotedDoor = c.Int32();
  r.DoorCountdownEndTick = c.Int32();
  r.DoorsLocked = c.Bool();
  r.BossHealTick = c.Int32();
  r.RoomXp = c.Int32();
  r.RoomGold = c.Int32();
  RequireGameRunScalars(into);
  return FinishGameRecord(c, count);
}

void RequireGameMember(const RunPlayer& m) {
  // The unsigned cast covers both ends with one comparison: -1 becomes 4294967295 and fails, so
  // only 0, 1 and 2 pass.
  if (static_cast<std::uint32_t>(m.UltimateFacet) > 2u) Fail("Invalid ultimate facet");
  RequirePositiveId(m.PlayerId);
  RequireGameEnum(m.Class);
  RequireGameEnum(m.RestedWith);
  if (m.Level < 1 || m.Xp < 0 || m.Points < 0 || m.Gold < 0 || m.HeartsBought < 0 ||
      m.FortifyPercent < 0 || m.ReviverId < 0 || m.ReviveTicks < 0)
    Fail("Invalid game member counters");
  for (const AbilityId a : m.HeldSlots) RequireKnownAbility(a, "held slot", true);
  for (const AbilityId a : m.Spellbook) RequireKnownAbility(a, "spellbook", true);
  // Equipped and Tiers run in parallel, and the index is itself the equipment slot.
  for (std::size_t i = 0; i < m.Equipped.size(); ++i) {
    const RelicId relic = m.Equipped[i];
    const std::int32_t tier = m.Tiers[i];
    // An empty slot has a single valid form, None with tier 0.
    if (relic == RelicId::None) {
      if (tier != 0) Fail("Empty equipment tier");
      continue;
    }
    const RelicDef* def = nullptr;
    // TryGet comes first so that def is read only after a successful lookup. The last test ties
    // relic to position: one whose Slot has the value 2 is accepted at index 2 and nowhere else.
    if (!RelicCatalog::TryGet(relic, def) || tier < 1 || tier > 3 ||
        static_cast<std::size_t>(def->Slot) != i)
      Fail("Invalid game equipment");
  }
}

int GameRecordBytes(const RunPlayer* member) {
  if (member == nullptr) throw ArgumentNullException("member");
  return RunPlayerBytesFor(*member);
}

int WriteGameRecord(const RunPlayer& member, std::span<std::uint8_t> buffer, int offset) {
  const int size = GameRecordBytes(&member);
  RequireGameBuffer(buffer, offset, size);
  WriteRunPlayer(buffer, offset, member);
  return size;
}

// Decodes a member over its previous state and tracks in recompose whether anything that calls for
// a new stat sheet differs. Class, learned nodes, equipment, tiers and the kit feed that flag;
// fields such as gold or ticks do not. This lets repeated reads of a mostly unchanged member keep
// the sheet they already have.
int ReadGameRecordInto(RunPlayer* member, std::span<const std::uint8_t> buffer, int offset,
                       int count, const SkillTree* tree, bool rebuildSheet) {
  if (member == nullptr) throw ArgumentNullException("member");
  if (tree == nullptr) throw ArgumentNullException("tree");
  Cursor c = GameCursor(buffer, offset, count);
  RunPlayer& m = *member;
  // The old sheet is taken off the member first, so a throw further down leaves no sheet rather
  // than one that disagrees with half-replaced fields.
  std::shared_ptr<const StatSheet> sheet = std::move(m.Sheet);
  m.Sheet = nullptr;
  m.PlayerId = c.Int32();
  const auto cls = static_cast<ClassId>(c.Int32());
  // Must be compared before the next line overwrites the old class.
  bool recompose = cls != m.Class;
  m.Class = cls;
  m.Level = c.Int32();
  m.UltimateFacet = c.Int32();
  m.Xp = c.Int32();
  m.Points = c.Int32();
  m.Gold = c.Int32();
  m.HeartsBought = c.Int32();
  m.Rested = c.Bool();
  m.RestedWith = static_cast<RestChoice>(c.Int32());
  m.ShopVisited = c.Bool();
  m.Vote = c.Int32();
  m.FortifyPercent = c.Int32();
  m.Away = c.Bool();
  m.HeldCharge = c.Scalar();
  m.HeldHealth = c.Scalar();
  for (auto& slot : m.HeldSlots) slot = static_cast<AbilityId>(c.Int32());
  const int spells = c.Count(Int32Size);
  // Checked before the old spellbook is cleared; 28 entries pass and 29 fail. The ids themselves
  // are checked later by RequireGameMember.
  if (spells > 28) Fail("Too many spellbook entries");
  m.Spellbook.clear();
  for (int i = 0; i < spells; ++i) m.Spellbook.push_back(static_cast<AbilityId>(c.Int32()));
  const int learned = c.Count(Int32Size);
  // Learned ids must be known and distinct, so a valid list can never be longer than the tree's
  // node list.
  if (learned > static_cast<int>(tree->Nodes().size())) Fail("Too many learned nodes");
  // Compared before the loop, which may grow the list. It is also the only test that notices a
  // pure shortening: going from 5, 9, 12 to 5, 9 matches at every index the loop visits.
  if (learned != static_cast<int>(m.Learned.size())) recompose = true;
  for (int i = 0; i < learned; ++i) {
    const std::int32_t id = c.Int32();
    if (tree->Get(id) == nullptr) Fail("Unknown learned node");
    // Entries below i already hold incoming ids, so this finds repeats within the new list and
    // ignores old ids still waiting further along.
    for (int j = 0; j < i; ++j)
      if (m.Learned[static_cast<std::size_t>(j)] == id) Fail("Repeated learned node");
    // Overwrites in place and appends past the old end. With 5, 9 stored and 5, 12, 20 arriving,
    // index 1 differs and sets recompose, and 20 is appended. The comparison is by position, so
    // the same ids in another order also count as a change.
    if (static_cast<std::size_t>(i) < m.Learned.size()) {
      recompose |= m.Learned[static_cast<std::size_t>(i)] != id;
      m.Learned[static_cast<std::size_t>(i)] = id;
    } else {
      m.Learned.push_back(id);
    }
  }
  // Drops old ids left beyond the new length.
  m.Learned.resize(static_cast<std::size_t>(learned));
  ReadGameRelics(c, m.RelicOffers);
  ReadGameRelics(c, m.OfferedRelics);
  // The |= operator always evaluates its right side. A short-circuiting || would skip the read
  // once recompose was true and leave the cursor at the wrong field.
  recompose |= ReadChanged(c, m.Equipped);
  recompose |= ReadChanged(c, m.Tiers);
  m.BasicCasts = c.Int32();
  m.FireballsCast = c.Int32();
  m.Rerolls = c.Int32();
  m.LastBreathLeft = c.Int32();
  m.WardRefillTick = c.Int32();
  m.ReviverId = c.Int32();
  m.ReviveTicks = c.Int32();
  for (auto& tick : m.RingEnteredTick) tick = c.Int32();
  m.ImmuneEndTick = c.Int32();
  recompose |= ReadKit(c, m);
  // Runs before Compose, so the sheet is built only from a class, relics and tiers that have
  // passed the checks.
  RequireGameMember(m);
  FinishGameRecord(c, count);
  // The earlier sheet is handed back only if there was one, nothing relevant changed and the
  // caller did not ask for a rebuild.
  m.Sheet =
      rebuildSheet || sheet == nullptr || recompose ? Builds::Compose(*tree, m) : std::move(sheet);
  return count;
}

int GameRecordBytes(const RunStats* stats) {
  if (stats == nullptr) throw ArgumentNullException("stats");
  return StatsBytes(*stats);
}

int WriteGameRecord(const RunStats& stats, std::span<std::uint8_t> buffer, int offset) {
  const int size = GameRecordBytes(&stats);
  RequireGameBuffer(buffer, offset, size);
  WriteStats(buffer, offset, stats);
  return size;
}

int ReadGameRecordInto(RunStats* stats, std::span<const std::uint8_t> buffer, int offset,
                       int count) {
  if (stats == nullptr) throw ArgumentNullException("stats");
  Cursor c = GameCursor(buffer, offset, count);
  ReadStats(c, *stats);
  // Totals are checked after ReadStats has filled the object; zero is valid for all of them.
  if (stats->ElitesKilled < 0 || stats->GoldEarned < 0 || stats->DamageDealt < SimScalar::Zero)
    Fail("Invalid game totals");
  for (const std::int32_t k : stats->Kills)
    if (k < 0) Fail("Invalid kill count");
  for (const std::int32_t r : stats->Reactions)
    if (r < 0) Fail("Invalid reaction count");
  return FinishGameRecord(c, count);
}

int GameRecordBytes(const PracticeState& practice) { return PracticeBytes(practice); }

int WriteGameRecord(const PracticeState& practice, std::span<std::uint8_t> buffer, int offset) {
  const int size = PracticeBytes(practice);
  RequireGameBuffer(buffer, offset, size);
  // Comes before WritePractice, so an invalid state throws with the buffer untouched.
  RequireGamePractice(practice);
  WritePractice(buffer, offset, practice);
  return size;
}

int ReadGameRecordInto(PracticeState* into, std::span<const std::uint8_t> buffer, int offset,
                       int count) {
  if (into == nullptr) throw ArgumentNullException("practice");
  Cursor c = GameCursor(buffer, offset, count);
  PracticeState& p = *into;
  const int spawns = c.Count(PracticeSpawnBytes);
  // Pending spawns are rebuilt from nothing, unlike the dummies below, whose meter objects are
  // kept and refilled.
  p.Pending.clear();
  for (int i = 0; i < spawns; ++i) {
    PracticeSpawn s;
    s.Kind = static_cast<EnemyKind>(c.Int32());
    s.Modifier = static_cast<EnemyModifier>(c.Int32());
    s.Point = c.Vec();
    s.AppearTick = c.Int32();
    p.Pending.push_back(s);
  }
  p.NextPoint = c.Int32();
  p.PortalCountdownEndTick = c.Int32();
  p.NoCooldowns = c.Bool();
  p.Floor = c.Int32();
  const int dummies = c.Count(DummyMeterBytes);
  if (dummies > 3) Fail("Too many practice dummies");
  for (int i = 0; i < dummies; ++i) {
    // Read ahead of the other fields because constructing a new DummyMeter needs it.
    const std::int32_t enemyId = c.Int32();
    // With one meter stored and two arriving, index 0 refills the existing object and index 1
    // makes a new one. The size is read again on each pass, so it includes meters appended by
    // earlier passes.
    const bool reuse = static_cast<std::size_t>(i) < p.Dummies.size();
    std::unique_ptr<DummyMeter> fresh = reuse ? nullptr : std::make_unique<DummyMeter>(enemyId);
    DummyMeter& d = reuse ? *p.Dummies[static_cast<std::size_t>(i)] : *fresh;
    d.EnemyId = enemyId;
    d.LastHitTick = c.Int32();
    d.SessionStartTick = c.Int32();
    d.SessionTotal = c.Scalar();
    for (SimScalar& b : d.Buckets) b = c.Scalar();
    for (std::int32_t& s : d.Stamps) s = c.Int32();
    // Appended only once all its fields are read, so a failed read never leaves a half-filled new
    // meter in the list.
    if (!reuse) p.Dummies.push_back(std::move(fresh));
  }
  // Releases meters beyond the incoming number; with three stored and one arriving, the last two
  // go.
  p.Dummies.resize(static_cast<std::size_t>(dummies));
  RequireGamePractice(p);
  return FinishGameRecord(c, count);
}

}  // namespace net::WorldSnapshot
