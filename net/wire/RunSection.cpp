/*
 * Writes, measures, reads and checks the run part of a world snapshot: the run, its room specs,
 * players with their kits, statistics and practice state. Each body template lists the fields once
 * and runs under a WireWriter to write them or a WireMeasurer to count them, so size and content
 * stay in step. The readers are written out by hand and have to follow the same order. They check
 * what decoding needs, and ReadKit also checks the finished kit; RequireRestorableRun and
 * RequireGamePractice are separate calls that judge the values of a decoded state.
 */
#include "net/wire/RunSection.h"

#include <algorithm>
#include <array>
#include <utility>

#include "net/wire/GameRecords.h"
#include "net/wire/WireFields.h"
#include "sim/core/PracticeRules.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/catalogs/ClassCatalog.h"
#include "sim/core/catalogs/FacetCatalog.h"
#include "sim/core/records/Card.h"
#include "sim/core/stats/KitsQueries.h"
#include "sim/core/stats/RelicCatalog.h"
#include "sim/core/stats/SkillTree.h"
#include "sim/runs/progression/Kits.h"

namespace net::WorldSnapshot {

namespace {

using namespace sim;

std::string Text(long long v) { return std::to_string(v); }

[[noreturn]] void Fail(const std::string& message) { throw ArgumentException(message); }

[[noreturn]] void OutOfRange(const std::string& param, long long value,
                             const std::string& message) {
  throw ArgumentOutOfRangeException(param, Text(value), message);
}

// Takes enums and plain integers alike, so I32 can write ids, counts and ticks through one path,
// each as 32 bits.
template <class E>
std::int32_t Raw(E v) noexcept {
  return static_cast<std::int32_t>(v);
}

// The writing bodies below spell every field's width, as the format fixes it,
// rather than trusting a field's declared type to carry it.
template <class Io, class V>
void I32(Io& io, V value) {
  io(Raw(value));
}

// The count goes first, since the reader needs it to know where the list ends.
template <class Io, class T>
void Ints(Io& io, const T& list) {
  I32(io, list.size());
  for (const auto v : list) I32(io, v);
}

// Writes no count because the array's length is part of the format. Changing that length shifts
// every field that follows.
template <class Io, class T, std::size_t N>
void Every(Io& io, const std::array<T, N>& entries) {
  for (const auto v : entries) I32(io, v);
}

// All five slots are written, filled or not, so a spec has a fixed size: 4 bytes of reward and 5 *
// 8 of slots make 44.
template <class Io>
void SpecBody(Io& io, const RoomSpec& spec) {
  I32(io, spec.Reward);
  for (int slot = 0; slot < 5; ++slot) {
    I32(io, spec[slot].Kind);
    I32(io, spec[slot].Tier);
  }
}

// Both arrays carry a count, which ReadStats compares with its own array sizes.
template <class Io>
void StatsBody(Io& io, const RunStats& s) {
  Ints(io, s.Kills);
  I32(io, s.ElitesKilled);
  io(s.DamageDealt);
  Ints(io, s.Reactions);
  I32(io, s.GoldEarned);
}

// Only the two lists carry counts. Each dummy's buckets and stamps are written bare, and the
// reader loops over its own containers of the same length.
template <class Io>
void PracticeBody(Io& io, const PracticeState& p) {
  I32(io, p.Pending.size());
  for (const PracticeSpawn& s : p.Pending) {
    I32(io, s.Kind);
    I32(io, s.Modifier);
    io(s.Point);
    I32(io, s.AppearTick);
  }
  I32(io, p.NextPoint);
  I32(io, p.PortalCountdownEndTick);
  io(static_cast<bool>(p.NoCooldowns));
  I32(io, p.Floor);
  I32(io, p.Dummies.size());
  for (const auto& d : p.Dummies) {
    I32(io, d->EnemyId);
    I32(io, d->LastHitTick);
    I32(io, d->SessionStartTick);
    io(d->SessionTotal);
    for (const SimScalar b : d->Buckets) io(b);
    for (const std::int32_t stamp : d->Stamps) I32(io, stamp);
  }
}

// Also the tail of RunPlayerBody, so a kit has the same bytes alone or inside a player. HandKey
// puts the hand's level and its reroll flag into one integer, which ReadKit splits again.
template <class Io>
void KitBody(Io& io, const RunPlayer& m) {
  Every(io, m.Facets);
  Every(io, m.FacetTiers);
  I32(io, m.PendingCards);
  I32(io, m.HandKey());
  for (const Card& c : m.Hand) {
    I32(io, c.Kind);
    I32(io, c.Ability);
    I32(io, c.Facet);
    I32(io, c.Tier);
  }
  I32(io, m.Ultimate);
  I32(io, m.MightStacks);
  I32(io, m.UltimateRewards);
  I32(io, m.PracticeUltimateFacetTier);
  Ints(io, m.OverflowLevels);
}

template <class Io>
void RunPlayerBody(Io& io, const RunPlayer& m) {
  I32(io, m.PlayerId);
  I32(io, m.Class);
  I32(io, m.Level);
  I32(io, m.UltimateFacet);
  I32(io, m.Xp);
  I32(io, m.Points);
  I32(io, m.Gold);
  I32(io, m.HeartsBought);
  io(static_cast<bool>(m.Rested));
  I32(io, m.RestedWith);
  io(static_cast<bool>(m.ShopVisited));
  I32(io, m.Vote);
  I32(io, m.FortifyPercent);
  io(static_cast<bool>(m.Away));
  io(m.HeldCharge);
  io(m.HeldHealth);
  Every(io, m.HeldSlots);
  Ints(io, m.Spellbook);
  Ints(io, m.Learned);
  Ints(io, m.RelicOffers);
  Ints(io, m.OfferedRelics);
  Every(io, m.Equipped);
  Every(io, m.Tiers);
  I32(io, m.BasicCasts);
  I32(io, m.FireballsCast);
  I32(io, m.Rerolls);
  I32(io, m.LastBreathLeft);
  I32(io, m.WardRefillTick);
  I32(io, m.ReviverId);
  I32(io, m.ReviveTicks);
  Every(io, m.RingEnteredTick);
  I32(io, m.ImmuneEndTick);
  KitBody(io, m);
}

template <class Io>
void RunBody(Io& io, const RunState& run) {
  I32(io, run.Floor);
  I32(io, run.Room);
  I32(io, run.Phase);
  io(static_cast<bool>(run.Over));
  I32(io, run.StartTick);
  I32(io, run.EndTick);
  I32(io, run.PartyGoldCarry);
  I32(io, run.MomentumKills);
  I32(io, run.MomentumLastKillTick);
  I32(io, run.MomentumRecovery);
  io(static_cast<bool>(run.Generated));
  I32(io, run.RunSeed);
  I32(io, run.LayoutSeed);
  SpecBody(io, run.Current);
  I32(io, run.Offer.size());
  for (const RoomSpec& spec : run.Offer) SpecBody(io, spec);
  I32(io, run.VotedDoor);
  I32(io, run.BotActors);
  I32(io, run.DoorCountdownEndTick);
  io(static_cast<bool>(run.DoorsLocked));
  I32(io, run.BossHealTick);
  I32(io, run.RoomXp);
  I32(io, run.RoomGold);
  I32(io, run.Players.size());
  for (const auto& m : run.Players) RunPlayerBody(io, *m);
  StatsBody(io, run.Stats);
  io(run.Practice != nullptr);
  if (run.Practice) PracticeBody(io, *run.Practice);
}

template <class E>
void ReadInts(Cursor& cursor, std::vector<E>& into) {
  const int n = cursor.Count(Int32Size);
  into.clear();
  for (int i = 0; i < n; ++i) into.push_back(static_cast<E>(cursor.Int32()));
}

// None counts as known but has no definition, so true does not promise a usable def. Callers that
// need one rule out None or test def for null.
bool KnownFacet(FacetId facet, const FacetDef*& def) {
  def = nullptr;
  if (facet == FacetId::None) return true;
  for (const FacetDef& f : FacetCatalog::All())
    if (f.Id == facet) {
      def = &f;
      return true;
    }
  return false;
}

}  // namespace

// The level of the oldest pending card, as the kit rules count it (even
// levels from the member's down, overflow levels skipped), found without
// walking level by level: the counters come off the wire, and a walk would
// take as many steps as a peer cares to claim.
std::int64_t OwedCardLevel(const RunPlayer& m) {
  if (m.PendingCards < 1) return 0;
  // Odd levels never give cards, so only even overflow levels matter to the count.
  std::vector<std::int64_t> overflow;
  for (const std::int32_t level : m.OverflowLevels)
    if (level % 2 == 0) overflow.push_back(level);
  std::sort(overflow.begin(), overflow.end());
  // Repeated levels are dropped, because a level may be skipped only once. The binary searches
  // below rely on the sorted order.
  overflow.erase(std::unique(overflow.begin(), overflow.end()), overflow.end());
  // The highest even level not above the member's: level 9 gives 8, level 8 stays 8.
  const std::int64_t top = m.Level % 2 == 0 ? m.Level : std::int64_t{m.Level} - 1;
  auto skipped = [&](std::int64_t from) {  // overflow levels in [from, top]
    return std::upper_bound(overflow.begin(), overflow.end(), top) -
           std::lower_bound(overflow.begin(), overflow.end(), from);
  };
  // Descends to the highest level with exactly PendingCards card levels from it up to top.
  std::int64_t at = top - 2 * (std::int64_t{m.PendingCards} - 1);
  // Each round moves down two levels for every overflow level found so far. With level 9, two
  // pending cards and overflow level 6, top is 8 and the first guess is 6; one skipped level moves
  // it to 4, where the count no longer changes, so 4 is returned. The guess only falls and the
  // skipped count cannot exceed the list's size, so the loop ends.
  for (;;) {
    const std::int64_t next = top - 2 * (std::int64_t{m.PendingCards} - 1 + skipped(at));
    if (next == at) return at;
    at = next;
  }
}

void WriteSpec(std::span<std::uint8_t> buffer, int& offset, const RoomSpec& spec) {
  WireWriter io(buffer, offset);
  SpecBody(io, spec);
}

// Rejects a slot that breaks the format but does not check the reward, which is left to
// RequireKnownReward or RequireGameEnum.
RoomSpec ReadSpec(Cursor& cursor) {
  const auto reward = static_cast<RoomReward>(cursor.Int32());
  std::vector<RoomMod> mods;
  bool emptySeen = false;
  for (int slot = 0; slot < 5; ++slot) {
    const std::int32_t kind = cursor.Int32();
    const std::int32_t tier = cursor.Int32();
    if (!IsGameEnum(static_cast<RoomModifier>(kind)))
      OutOfRange("at", kind, "a spec slot names no RoomModifier");
    if (tier < 0 || tier > 5) OutOfRange("at", tier, "a spec slot's tier is 0 to 5");
    // Kind and tier are zero together or not at all; kind 0 with tier 2 throws, and so does a real
    // kind with tier 0.
    if ((kind == 0) != (tier == 0))
      OutOfRange("at", tier, "an empty spec slot has tier 0, and a filled one a tier of 1 or more");
    if (kind == 0) {
      emptySeen = true;
      continue;
    }
    // The mods are collected into a list without gaps, so a filled slot after an empty one would
    // lose its position. Slots filled, empty, filled throw with value 2, the index of the third
    // slot.
    if (emptySeen) OutOfRange("at", slot, "a spec's filled slots come before its empty ones");
    mods.emplace_back(static_cast<RoomModifier>(kind), tier);
  }
  return RoomSpec(reward, mods);
}

int StatsBytes(const RunStats& stats) {
  return MeasuredBytes([&](WireMeasurer& io) { StatsBody(io, stats); });
}

int PracticeBytes(const PracticeState& practice) {
  return MeasuredBytes([&](WireMeasurer& io) { PracticeBody(io, practice); });
}

int RunPlayerBytesFor(const RunPlayer& m) {
  return MeasuredBytes([&](WireMeasurer& io) { RunPlayerBody(io, m); });
}

// Runs the writing body under a measurer, so this matches what WriteRun puts out for the same run.
int BytesForRun(const RunState& run) {
  return MeasuredBytes([&](WireMeasurer& io) { RunBody(io, run); });
}

void WriteRun(std::span<std::uint8_t> buffer, int& offset, const RunState& run) {
  WireWriter io(buffer, offset);
  RunBody(io, run);
}

std::unique_ptr<RunState> ReadRun(Cursor& cursor, std::shared_ptr<const RoomPoints> arena) {
  auto run = std::make_unique<RunState>(nullptr, SkillTree::Full());
  run->Floor = cursor.Int32();
  run->Room = cursor.Int32();
  run->Phase = static_cast<RoomPhase>(cursor.Int32());
  run->Over = cursor.Bool();
  run->StartTick = cursor.Int32();
  run->EndTick = cursor.Int32();
  run->PartyGoldCarry = cursor.Int32();
  run->MomentumKills = cursor.Int32();
  run->MomentumLastKillTick = cursor.Int32();
  run->MomentumRecovery = cursor.Int32();
  run->Generated = cursor.Bool();
  // Only a run that is not generated takes the caller's arena, and for that run a null arena is an
  // error. A generated run ignores the argument and leaves here with no arena set.
  if (!run->Generated) {
    if (arena == nullptr)
      throw InvalidOperationException(
          "this snapshot carries a fixed-arena run, and RunState.Arena is not on the wire: pass "
          "the arena this "
          "room was built from");
    run->Arena = std::move(arena);
  }
  run->RunSeed = cursor.Int32();
  run->LayoutSeed = cursor.Int32();
  run->Current = ReadSpec(cursor);
  const int offers = cursor.Count(SpecBytes);
  for (int i = 0; i < offers; ++i) run->Offer.push_back(ReadSpec(cursor));
  run->VotedDoor = cursor.Int32();
  run->BotActors = cursor.Int32();
  // The unsigned cast turns negative values into large ones, so one comparison allows just 0 to
  // 15, the low four bits.
  if (static_cast<std::uint32_t>(run->BotActors) > 15u) Fail("Invalid bot actor mask");
  run->DoorCountdownEndTick = cursor.Int32();
  run->DoorsLocked = cursor.Bool();
  run->BossHealTick = cursor.Int32();
  run->RoomXp = cursor.Int32();
  run->RoomGold = cursor.Int32();
  const int members = cursor.Count(RunPlayerBytes);
  for (int i = 0; i < members; ++i) run->Players.push_back(ReadRunPlayer(cursor));
  ReadStats(cursor, run->Stats);
  // Practice state is present only behind its flag; without it the run's Practice stays null.
  if (cursor.Bool()) run->Practice = ReadPractice(cursor);
  return run;
}

void WriteRunPlayer(std::span<std::uint8_t> buffer, int& offset, const RunPlayer& m) {
  WireWriter io(buffer, offset);
  RunPlayerBody(io, m);
}

std::unique_ptr<RunPlayer> ReadRunPlayer(Cursor& cursor) {
  auto m = std::make_unique<RunPlayer>();
  m->PlayerId = cursor.Int32();
  m->Class = static_cast<ClassId>(cursor.Int32());
  m->Level = cursor.Int32();
  m->UltimateFacet = cursor.Int32();
  // The unsigned cast also refuses negatives, leaving 0, 1 and 2.
  if (static_cast<std::uint32_t>(m->UltimateFacet) > 2u) Fail("Invalid ultimate facet");
  m->Xp = cursor.Int32();
  m->Points = cursor.Int32();
  m->Gold = cursor.Int32();
  m->HeartsBought = cursor.Int32();
  m->Rested = cursor.Bool();
  m->RestedWith = static_cast<RestChoice>(cursor.Int32());
  m->ShopVisited = cursor.Bool();
  m->Vote = cursor.Int32();
  m->FortifyPercent = cursor.Int32();
  m->Away = cursor.Bool();
  m->HeldCharge = cursor.Scalar();
  m->HeldHealth = cursor.Scalar();
  for (auto& slot : m->HeldSlots) slot = static_cast<AbilityId>(cursor.Int32());
  ReadInts(cursor, m->Spellbook);
  ReadInts(cursor, m->Learned);
  ReadInts(cursor, m->RelicOffers);
  ReadInts(cursor, m->OfferedRelics);
  for (auto& relic : m->Equipped) relic = static_cast<RelicId>(cursor.Int32());
  for (auto& tier : m->Tiers) tier = cursor.Int32();
  m->BasicCasts = cursor.Int32();
  m->FireballsCast = cursor.Int32();
  m->Rerolls = cursor.Int32();
  m->LastBreathLeft = cursor.Int32();
  m->WardRefillTick = cursor.Int32();
  m->ReviverId = cursor.Int32();
  m->ReviveTicks = cursor.Int32();
  for (auto& tick : m->RingEnteredTick) tick = cursor.Int32();
  m->ImmuneEndTick = cursor.Int32();
  // The kit has to come last: ReadKit checks overflow levels against Level, and RequireKit looks
  // at the spellbook and the ultimate facet, which the lines above fill in.
  ReadKit(cursor, *m);
  return m;
}

void WriteKit(std::span<std::uint8_t> buffer, int& offset, const RunPlayer& m) {
  WireWriter io(buffer, offset);
  KitBody(io, m);
}

// Returns true when the facets, their tiers or the might stacks differ from what the member held.
// Changes to cards, the ultimate or the counters are read but not reported. The member is written
// in place, so a throw leaves it partly updated.
bool ReadKit(Cursor& cursor, RunPlayer& m) {
  bool changed = ReadChanged(cursor, m.Facets);
  // The |= operator evaluates its right side every time. A short-circuiting || would skip this
  // read after a change and leave the cursor in the wrong place.
  changed |= ReadChanged(cursor, m.FacetTiers);
  m.PendingCards = cursor.Int32();
  const std::int32_t key = cursor.Int32();
  // Hand levels are even, which leaves the lowest bit free for the reroll flag: key 7 means level
  // 6, rerolled, and key 6 means level 6, not rerolled.
  m.HandLevel = key & ~1;
  m.HandRerolled = (key & 1) != 0;
  for (Card& c : m.Hand) {
    c.Kind = static_cast<CardKind>(cursor.Int32());
    c.Ability = static_cast<AbilityId>(cursor.Int32());
    c.Facet = static_cast<FacetId>(cursor.Int32());
    c.Tier = cursor.Int32();
  }
  m.Ultimate = static_cast<AbilityId>(cursor.Int32());
  const std::int32_t might = cursor.Int32();
  changed |= might != m.MightStacks;
  m.MightStacks = might;
  m.UltimateRewards = cursor.Int32();
  m.PracticeUltimateFacetTier = cursor.Int32();
  const int n = cursor.Count(Int32Size);
  // Level 7 has the even levels 2, 4 and 6, so three entries at most. The bound is tested before
  // the list is filled.
  if (n > m.Level / 2) Fail("More overflow levels than even levels");
  m.OverflowLevels.clear();
  for (int i = 0; i < n; ++i) {
    const std::int32_t level = cursor.Int32();
    // Levels must be even, within 2 to the member's level, and strictly rising, which also rules
    // out repeats.
    if (level < 2 || level % 2 != 0 || level > m.Level ||
        (i > 0 && level <= m.OverflowLevels.back()))
      Fail("Invalid overflow level");
    m.OverflowLevels.push_back(level);
  }
  // Checked only once everything is read, because the rules tie the hand, the facets, the ultimate
  // and the counters together.
  RequireKit(m);
  return changed;
}

bool Draftable(AbilityId ability) {
  const auto all = FacetCatalog::Draftable();
  return std::find(all.begin(), all.end(), ability) != all.end();
}

// Expects the whole member to be filled in, not just the kit fields. It changes nothing and throws
// at the first broken rule.
void RequireKit(const RunPlayer& m) {
  if (m.Spellbook.size() > 3) Fail("More than three drafted actives");
  for (std::size_t i = 0; i < m.Spellbook.size(); ++i) {
    if (!Draftable(m.Spellbook[i])) Fail("A drafted active that is not draftable");
    // Searches only the entries before this one; reaching the end of that range means the ability
    // is new.
    if (std::find(m.Spellbook.begin(), m.Spellbook.begin() + static_cast<std::ptrdiff_t>(i),
                  m.Spellbook[i]) != m.Spellbook.begin() + static_cast<std::ptrdiff_t>(i))
      Fail("A repeated drafted active");
  }
  // Each kit position owns two neighbouring entries, 2p and 2p + 1, so position 2 uses entries 4
  // and 5. Both must hold facets of the ability found at that position.
  for (int p = 0; p < RunPlayer::KitPositions; ++p) {
    const AbilityId ability = KitsQueries::AbilityAt(m, p);
    for (int e = 0; e < 2; ++e) {
      const auto at = static_cast<std::size_t>(2 * p + e);
      const FacetId facet = m.Facets[at];
      const std::int32_t tier = m.FacetTiers[at];
      if (facet != FacetId::None) {
        const FacetDef* def = nullptr;
        // The facet is not None here, so a known one has a definition, and the || keeps def from
        // being used when the lookup failed.
        if (!KnownFacet(facet, def) || def->Ability != ability) Fail("A facet of another ability");
        if (tier < 1 || tier > 3) Fail("A facet tier outside 1-3");
        // Tested only for the second entry of a pair, since the entry before a first one belongs
        // to another position.
        if (e == 1 && facet == m.Facets[at - 1]) Fail("A repeated facet");
      } else if (tier != 0) {
        Fail("A tier on an empty facet");
      }
    }
  }
  // A tier above 0 needs an ultimate facet to apply to.
  if (m.PracticeUltimateFacetTier < 0 || m.PracticeUltimateFacetTier > 3 ||
      (m.PracticeUltimateFacetTier != 0 && m.UltimateFacet == 0))
    Fail("Invalid Practice ultimate facet tier");
  if (m.UltimateRewards < 0 || m.UltimateRewards > 2) Fail("An ultimate rank outside 0-2");
  if (m.UltimateFacet != 0 && m.Ultimate == AbilityId::None)
    Fail("An ultimate facet without an ultimate");
  if (m.PendingCards < 0 || m.HandLevel < 0 || m.MightStacks < 0) Fail("Invalid kit counters");
  if (m.HandLevel == 0 && m.HandRerolled) Fail("A reroll without a hand");
  // A hand exists exactly while at least one card is pending.
  if ((m.HandLevel == 0) != (m.PendingCards == 0))
    Fail("A hand without a pending card, or a pending card without a hand");
  // The hand has to be for the oldest level still owed a card. A pending count larger than the
  // levels can supply gives zero or a negative level, which no valid hand matches: ten cards at
  // level 4 give 4 - 18 = -14.
  if (m.HandLevel != 0 && m.HandLevel != OwedCardLevel(m)) Fail("A hand for another level");
  for (const Card& c : m.Hand) {
    if (!IsGameEnum(c.Kind)) Fail("Unknown card kind");
    if (m.HandLevel == 0 && c.Kind != CardKind::None) Fail("A card without a hand");
    const FacetDef* def = nullptr;
    if (!KnownFacet(c.Facet, def)) Fail("A card of an unknown facet");
    switch (c.Kind) {
      case CardKind::NewAbility:
        if (!Draftable(c.Ability) || c.Facet != FacetId::None || c.Tier != 0)
          Fail("A new-ability card that is not a draftable active");
        break;
      case CardKind::NewFacet:
      case CardKind::TierUp:
        // def is null for a card without a facet, so both facet kinds require a real facet that
        // belongs to the card's own ability.
        if (def == nullptr || def->Ability != c.Ability || c.Tier < 1 || c.Tier > 3)
          Fail("A facet card that is not a facet of its ability at tier 1-3");
        break;
      case CardKind::None:
      case CardKind::Gold:
      case CardKind::Heal:
      case CardKind::Might:
        // Gold uses Tier for its amount, so it has no upper limit here; the other kinds in this
        // group need tier 0.
        if (c.Ability != AbilityId::None || c.Facet != FacetId::None || c.Tier < 0 ||
            (c.Tier != 0 && c.Kind != CardKind::Gold))
          Fail("A fallback card with an ability, a facet, or a tier other than a Gold amount");
        break;
    }
  }
  // The accepted raw ids are 0 and 10 to 12.
  const std::int32_t ultimate = Raw(m.Ultimate);
  if (ultimate != 0 && (ultimate < 10 || ultimate > 12)) Fail("Invalid ultimate");
}

void WriteStats(std::span<std::uint8_t> buffer, int& offset, const RunStats& s) {
  WireWriter io(buffer, offset);
  StatsBody(io, s);
}

void ReadStats(Cursor& cursor, RunStats& s) {
  const int kills = cursor.Count(Int32Size);
  // The arrays have a fixed size in this build, so a different count cannot be stored and is
  // refused instead of being cut or padded.
  if (kills != static_cast<int>(s.Kills.size()))
    Fail("this build counts kills for " + Text(static_cast<long long>(s.Kills.size())) +
         " enemy kinds, not " + Text(kills));
  for (auto& k : s.Kills) k = cursor.Int32();
  s.ElitesKilled = cursor.Int32();
  s.DamageDealt = cursor.Scalar();
  const int reactions = cursor.Count(Int32Size);
  if (reactions != static_cast<int>(s.Reactions.size()))
    Fail("this build counts " + Text(static_cast<long long>(s.Reactions.size())) +
         " reactions, not " + Text(reactions));
  for (auto& r : s.Reactions) r = cursor.Int32();
  s.GoldEarned = cursor.Int32();
}

// The count may not exceed the catalog's size. None passes the check on each entry, and repeats
// are not refused. The list is cleared only after the count has been accepted.
void ReadGameRelics(Cursor& cursor, std::vector<RelicId>& into) {
  const int n = cursor.Count(Int32Size);
  if (n > static_cast<int>(RelicCatalog::All().size())) Fail("Too many relic offers");
  into.clear();
  for (int i = 0; i < n; ++i) {
    const auto relic = static_cast<RelicId>(cursor.Int32());
    RequireKnownRelic(relic, "game offer");
    into.push_back(relic);
  }
}

void WritePractice(std::span<std::uint8_t> buffer, int& offset, const PracticeState& p) {
  WireWriter io(buffer, offset);
  PracticeBody(io, p);
}

// Decodes without judging the values; ranges, spawn kinds and repeated ids are the concern of
// RequireRestorableRun and RequireGamePractice.
std::unique_ptr<PracticeState> ReadPractice(Cursor& cursor) {
  auto p = std::make_unique<PracticeState>();
  const int spawns = cursor.Count(PracticeSpawnBytes);
  for (int i = 0; i < spawns; ++i) {
    PracticeSpawn s;
    s.Kind = static_cast<EnemyKind>(cursor.Int32());
    s.Modifier = static_cast<EnemyModifier>(cursor.Int32());
    s.Point = cursor.Vec();
    s.AppearTick = cursor.Int32();
    p->Pending.push_back(s);
  }
  p->NextPoint = cursor.Int32();
  p->PortalCountdownEndTick = cursor.Int32();
  p->NoCooldowns = cursor.Bool();
  p->Floor = cursor.Int32();
  const int dummies = cursor.Count(DummyMeterBytes);
  for (int i = 0; i < dummies; ++i) {
    // The enemy id is the first field of a dummy and goes straight into the constructor, so this
    // read must stay ahead of the ones below.
    auto d = std::make_unique<DummyMeter>(cursor.Int32());
    d->LastHitTick = cursor.Int32();
    d->SessionStartTick = cursor.Int32();
    d->SessionTotal = cursor.Scalar();
    for (SimScalar& b : d->Buckets) b = cursor.Scalar();
    for (std::int32_t& s : d->Stamps) s = cursor.Int32();
    p->Dummies.push_back(std::move(d));
  }
  return p;
}

void RequireKnownReward(const RoomSpec& spec, const std::string& what) {
  if (!IsGameEnum(spec.Reward)) OutOfRange("spec", Raw(spec.Reward), what + " names no RoomReward");
}

// None stands for no relic and passes; any other id must be found in the catalog.
void RequireKnownRelic(RelicId relic, const std::string& what) {
  if (relic == RelicId::None) return;
  const RelicDef* def = nullptr;
  if (!RelicCatalog::TryGet(relic, def))
    OutOfRange("relic", Raw(relic), what + " names no relic in the catalog");
}

// With noneIsHonest false, None gets no exemption and is looked up like any other id.
void RequireKnownAbility(AbilityId ability, const std::string& what, bool noneIsHonest) {
  if (noneIsHonest && ability == AbilityId::None) return;
  const AbilityDef* def = nullptr;
  if (!AbilityCatalog::TryGet(ability, def))
    OutOfRange("ability", Raw(ability), what + " names no ability in the catalog");
}

void RequireRestorableRun(const RunState& run) {
  // Every failure below reports the same parameter name, with the offending value and a message to
  // tell them apart.
  auto bad = [](long long value, const std::string& message) { OutOfRange("run", value, message); };
  if (run.Floor < 1 || run.Floor > DeepestFloor)
    bad(run.Floor, "a run is on floor 1 to " + Text(DeepestFloor));
  if (run.Room < 1 || run.Room > 6) bad(run.Room, "a floor has rooms 1 to 6");
  const auto offers = static_cast<int>(run.Offer.size());
  if (offers > 3) bad(offers, "a room opens at most 3 doors");
  // -1 means no vote. With two offers 0 and 1 are valid, and with no offers only -1 is.
  if (run.VotedDoor != -1 && (run.VotedDoor < 0 || run.VotedDoor >= offers))
    bad(run.VotedDoor, "the voted door is none or one of the " + Text(offers) + " on offer");
  RequireKnownReward(run.Current, "the current room's reward");
  for (const RoomSpec& spec : run.Offer) RequireKnownReward(spec, "a door's reward");
  for (const auto& member : run.Players) {
    const RunPlayer& m = *member;
    const auto classes = ClassCatalog::All();
    if (std::none_of(classes.begin(), classes.end(),
                     [&](const ClassDef& c) { return c.Id == m.Class; }))
      bad(Raw(m.Class), "a run player's class names no class in the catalog");
    for (const AbilityId a : m.Spellbook) RequireKnownAbility(a, "a spellbook entry", true);
    for (const AbilityId a : m.HeldSlots) RequireKnownAbility(a, "a held slot", true);
    for (int i = 0; i < 4; ++i) {
      const RelicId relic = m.Equipped[static_cast<std::size_t>(i)];
      const std::int32_t tier = m.Tiers[static_cast<std::size_t>(i)];
      RequireKnownRelic(relic, "an equipped item");
      if (relic != RelicId::None) {
        const RelicDef* def = nullptr;
        // The result can be ignored because RequireKnownRelic has just shown that the id is in the
        // catalog, so def is set.
        RelicCatalog::TryGet(relic, def);
        // The array index is the slot: an item whose definition names slot 2 is accepted only at
        // index 2.
        if (Raw(def->Slot) != i) bad(Raw(relic), "an equipped item sits in the slot it belongs to");
        if (tier < 1 || tier > 3) bad(tier, "an equipped item's tier is 1 to 3");
      } else if (tier != 0) {
        bad(tier, "an empty equipment slot has tier 0");
      }
    }
    for (const RelicId r : m.RelicOffers) RequireKnownRelic(r, "a relic offer");
    for (const RelicId r : m.OfferedRelics) RequireKnownRelic(r, "an offered relic");
    if (m.FortifyPercent < 0) bad(m.FortifyPercent, "a Fortify percent is never negative");
    if (m.ReviverId < 0 || m.ReviverId > 4)
      bad(m.ReviverId, "a reviver is none or a player id up to 4");
    if (m.ReviveTicks < 0) bad(m.ReviveTicks, "a revive counter is never negative");
    if (m.ImmuneEndTick < 0) bad(m.ImmuneEndTick, "a revive shield tick is never negative");
    for (const std::int32_t t : m.RingEnteredTick)
      if (t < 0) bad(t, "a ring-entered tick is never negative");
  }
  if (run.Practice) {
    const PracticeState& p = *run.Practice;
    for (const PracticeSpawn& s : p.Pending) {
      if (!PracticeRules::Spawnable(s.Kind))
        bad(Raw(s.Kind), "a practice spawn names a kind the shrine never spawns");
      if (!IsGameEnum(s.Modifier))
        bad(Raw(s.Modifier), "a practice spawn's modifier names no EnemyModifier");
    }
    if (p.Floor < 1 || p.Floor > 30) bad(p.Floor, "a practice floor is 1..30");
    if (p.NextPoint < 0) bad(p.NextPoint, "the spawn round-robin index is never negative");
    if (p.Dummies.size() > 3)
      bad(static_cast<long long>(p.Dummies.size()), "a practice room has 3 dummies");
  }
}

// Overlaps with the practice part of RequireRestorableRun but goes further: it also checks ticks,
// dummy ids and meter values.
void RequireGamePractice(const PracticeState& p) {
  if (p.NextPoint < 0 || p.PortalCountdownEndTick < 0 || p.Floor < 1 || p.Floor > 30 ||
      p.Dummies.size() > 3)
    Fail("Invalid practice roots");
  for (const PracticeSpawn& s : p.Pending) {
    if (s.AppearTick < 0 || !PracticeRules::Spawnable(s.Kind)) Fail("Invalid practice spawn");
    RequireGameEnum(s.Modifier);
  }
  for (std::size_t i = 0; i < p.Dummies.size(); ++i) {
    const DummyMeter& d = *p.Dummies[i];
    if (d.EnemyId < 1) OutOfRange("id", d.EnemyId, "Game entity id must be positive");
    // Compares each dummy with those before it. The list holds at most three, so this is three
    // comparisons at the most.
    for (std::size_t j = 0; j < i; ++j)
      if (p.Dummies[j]->EnemyId == d.EnemyId) Fail("Repeated practice dummy");
    if (d.LastHitTick < 0 || d.SessionStartTick < 0 || d.SessionTotal < SimScalar::Zero)
      Fail("Invalid dummy clock");
    for (const SimScalar b : d.Buckets)
      if (b < SimScalar::Zero) Fail("Invalid dummy meter");
    // NoStamp is the one negative value allowed, as the mark of a bucket without a stamp.
    for (const std::int32_t s : d.Stamps)
      if (s < 0 && s != DummyMeter::NoStamp) Fail("Invalid dummy meter");
  }
}

}  // namespace net::WorldSnapshot
