/*
 * Each tick goes through Read: a room change first closes the old room's checkpoint, then the
 * tally and the event loop take the events, then statuses and builds are sampled from the world,
 * and a checkpoint or the final report comes last. The records in _players are shared by all these
 * steps: hits, revives and status time add up there, while Players overwrites damage, kills and
 * sources from the tally. Credit that belongs to no player goes to the record with id 0.
 */
#include "net/recording/RunReportRecorder.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>

#include "platform/sys/Clock.h"
#include "sim/combat/Revival.h"
#include "sim/core/Errors.h"
#include "sim/core/RunState.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/TuningCore.h"
#include "sim/runs/RunSystem.h"

namespace net {

namespace {

using sim::SimEventType;
using sim::StatusKind;

bool Blank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
  });
}

// Now, as "2025-03-01T18:04:05.1234567Z".
std::string UtcNow() {
  using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
  // Floored to ticks of 100 nanoseconds, so the fraction has at most 7 digits and is never rounded
  // up into the next second.
  const auto now = std::chrono::floor<Ticks>(platform::Clock::WallNow());
  const auto day = std::chrono::floor<std::chrono::days>(now);
  const std::chrono::year_month_day date{day};
  const std::chrono::hh_mm_ss<Ticks> time{now - day};
  char text[40];
  // %07lld pads the fraction with zeros: 12,345 ticks print as .0012345. With a four-digit year
  // the text has 28 characters, the longest form ValidEndedUtc accepts.
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%07lldZ",
                static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()), static_cast<int>(time.hours().count()),
                static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()),
                static_cast<long long>(time.subseconds().count()));
  return text;
}

// Written over `ints`, its room kept: a build captured again at each level
// or pick allocates nothing once its lists have grown.
template <class T, std::size_t N>
void Ints(const std::array<T, N>& values, std::vector<std::int32_t>& ints) {
  ints.clear();
  for (const T& value : values) ints.push_back(static_cast<std::int32_t>(value));
}

// False for a world with no players, so a run that ends with nobody in the world counts as a
// defeat, not as abandoned.
bool AnyAvatarAlive(const sim::SimWorld& world) {
  return std::any_of(world.Players.begin(), world.Players.end(),
                     [](const auto& p) { return p->Alive(); });
}

// Something that may have changed a player's build.
bool ChangesBuilds(SimEventType type) {
  switch (type) {
    case SimEventType::LevelUp:
    case SimEventType::NodeLearned:
    case SimEventType::AbilityEquipped:
    case SimEventType::ItemBought:
    case SimEventType::RelicBought:
    case SimEventType::PlayerLeft:
    case SimEventType::PlayerArrived:
    case SimEventType::NodeUnlearned:
    case SimEventType::ClassSwapped:
    case SimEventType::ItemUpgraded:
    case SimEventType::ItemSold:
    case SimEventType::ItemSet:
    case SimEventType::UltimateFacetChosen:
    case SimEventType::CardPicked:
    case SimEventType::UltimateChosen:
      return true;
    default:
      return false;
  }
}

// A source line of a tally part, when it has an amount.
void AddSource(std::vector<RunReportSource>& sources, const RunTally::Part& part,
               std::int32_t section, float amount, sim::ReactedState reaction) {
  // A negated comparison, so that NaN is dropped along with zero and negative amounts.
  if (!(amount > 0)) return;
  sim::Element element = part.Element;
  // A part without an element of its own takes its ability's; if the catalog lacks the ability,
  // the element stays None.
  if (element == sim::Element::None && part.Ability != sim::AbilityId::None) {
    const sim::AbilityDef* ability = nullptr;
    if (sim::AbilityCatalog::TryGet(part.Ability, ability)) element = ability->Element;
  }
  sources.push_back(RunReportSource{.Section = section,
                                    .Ability = static_cast<std::int32_t>(part.Ability),
                                    .Element = static_cast<std::int32_t>(element),
                                    .Reaction = static_cast<std::int32_t>(reaction),
                                    .Spread = part.Spread,
                                    .Amount = amount});
}

}  // namespace

RunReportRecorder::RunReportRecorder(const sim::SimWorld* world, std::string version,
                                     std::string runId, NameLookup playerName,
                                     RunTally::EffectLookup findEffect) {
  if (world == nullptr) throw sim::ArgumentNullException("world");
  // CanRecord also refuses a missing run, so the reads of world->Run below need no check of their
  // own.
  if (!CanRecord(world->Run.get()))
    throw sim::ArgumentException("A report needs a real dungeon run, outside practice.", "world");
  if (Blank(runId)) throw sim::ArgumentException("A shared run identifier is required.", "runId");
  _world = world;
  _version = std::move(version);
  _id = std::move(runId);
  _name = std::move(playerName);
  _findEffect = std::move(findEffect);
  _orbitOwner = [this](int orbitId) { return RunTally::OrbitOwner(_world, orbitId); };
  _statusOwners.reserve(StatusOwnerRoom);
  {
    std::map<std::int32_t, RunReportPlayer> made;
    // Made in a temporary map only to get a node that Player can insert later; extract takes it
    // out before the map dies.
    Fill(made[0], 0);
    _unattributed = made.extract(0);
  }
  // Events before this tick were not seen; BuildReport compares it with the run's start to set
  // Complete.
  _coverage = world->Tick;
  _floor = world->Run->Floor;
  _room = world->Run->Room;
  // Also creates the records of the current members, so players who never do anything are still in
  // the report.
  CaptureBuilds();
}

bool RunReportRecorder::CanRecord(const sim::RunState* run) noexcept {
  return run != nullptr && !sim::Revival::InPractice(*run);
}

void RunReportRecorder::Read(std::span<const sim::SimEvent> events) {
  if (_frozen) return;
  const std::int32_t tick = _world->Tick;
  // _lastTick starts at -1, so tick 0 is read. A second call for the same tick would count its
  // hits, revives and status time twice.
  if (tick <= _lastTick) return;
  _lastTick = tick;
  const sim::RunState* run = _world->Run.get();
  if (run == nullptr) return;

  if (run->Floor != _floor || run->Room != _room) {
    // The world already stands in the new room, so the old room's checkpoint is dated one tick
    // earlier and saved before the tally reads this tick's events, which count for the new room. A
    // change seen at tick 1200 closes the old room at 1199.
    SaveCheckpoint(_floor, _room, tick - 1, _roomCleared);
    // CaptureStatuses prunes only enemies it still finds in the world, so entries of enemies that
    // are gone would stay without this.
    _statusOwners.clear();
    _roomCleared = false;
    _floor = run->Floor;
    _room = run->Room;
  }

  _tally.Read(events, _findEffect, _orbitOwner, true);

  bool buildsChanged = false;
  bool checkpointDue = false;
  for (const sim::SimEvent& e : events) {
    if (e.Type == SimEventType::RunEnded) break;
    switch (e.Type) {
      case SimEventType::StatusApplied:
        Own(e.Subject, e.Status, e.Owner);
        break;
      case SimEventType::EnemyStunned:
        Own(e.Subject, StatusKind::Stun, e.Owner);
        break;
      case SimEventType::PlayerHit:
        Player(e.Subject).DamageTaken += std::max(sim::ToSingle(e.Amount), 0.0f);
        break;
      case SimEventType::PlayerRevived:
        // A revive without a reviver counts for nobody.
        if (e.Other >= 1) ++Player(e.Other).Revives;
        break;
      case SimEventType::RoomCleared:
      case SimEventType::DoorsOpened:
        // Only the first of these events in a room counts, whichever it is; the flag falls again
        // when the room changes.
        if (!_roomCleared) {
          checkpointDue = true;
          _clearedFloor = _floor;
          _clearedRoom = _room;
          _roomCleared = true;
        }
        break;
      default:
        if (ChangesBuilds(e.Type)) buildsChanged = true;
        break;
    }
  }

  // The tick an abandoned run ends on adds no status time.
  const bool over = run->Over;
  if (!over || !AnyAvatarAlive(*_world)) CaptureStatuses();

  // An ultimate or its facet can change without an event of its own.
  for (const auto& member : run->Players) {
    const auto record = _players.find(member->PlayerId);
    if (record == _players.end() || record->second.Build.UltimateFacet != member->UltimateFacet ||
        record->second.Build.Ultimate != static_cast<std::int32_t>(member->Ultimate))
      buildsChanged = true;
  }
  if (buildsChanged || over) CaptureBuilds();

  // Has to come before the freeze below: BuildReport copies _checkpoints, so a last checkpoint
  // saved later would be missing for good.
  if (checkpointDue || over) SaveCheckpoint(_floor, _room, tick, _roomCleared);
  if (over) _frozen = BuildReport();
}

void RunReportRecorder::Dispose() {
  if (!_unsubscribe) return;
  // Moved out and emptied before the call, so a second Dispose, such as the destructor's after an
  // explicit one, finds nothing to remove.
  const std::function<void()> unsubscribe = std::move(_unsubscribe);
  _unsubscribe = nullptr;
  unsubscribe();
}

RunReport RunReportRecorder::Report() { return _frozen ? *_frozen : BuildReport(); }

// Finds or creates the record for an id, using the node kept aside the first time id 0 is asked
// for. The reference stays valid while other players are added, as std::map never moves its nodes.
RunReportPlayer& RunReportRecorder::Player(std::int32_t id) {
  if (const auto found = _players.find(id); found != _players.end()) return found->second;
  if (id == 0 && !_unattributed.empty())
    return _players.insert(std::move(_unattributed)).position->second;
  RunReportPlayer& record = _players[id];
  Fill(record, id);
  return record;
}

// The name is looked up once, when the record is made, and isn't refreshed later.
void RunReportRecorder::Fill(RunReportPlayer& record, std::int32_t id) {
  record.PlayerId = id;
  std::optional<std::string> name;
  if (id != 0 && _name) name = _name(id);
  record.Name = id == 0 ? "Unattributed" : name ? *name : "Player " + std::to_string(id);
  // One slot per status kind, because CaptureStatuses indexes this list by the kind's value
  // without a bounds check.
  record.StatusSeconds.assign(RunReportPlayer::StatusKinds, 0.0f);
}

void RunReportRecorder::CaptureBuilds() {
  for (const auto& member : _world->Run->Players) {
    // A player the run no longer lists keeps the class, level and build of the last capture.
    RunReportPlayer& record = Player(member->PlayerId);
    record.Class = static_cast<std::int32_t>(member->Class);
    record.Level = member->Level;
    RunReportBuild& build = record.Build;
    // The avatar's slots, or what the run keeps for a player not in the world.
    if (const sim::PlayerState* avatar = _world->FindPlayer(member->PlayerId))
      Ints(avatar->Slots, build.Abilities);
    else
      Ints(member->HeldSlots, build.Abilities);
    build.LearnedNodes = member->Learned;
    Ints(member->Equipped, build.Equipment);
    Ints(member->Tiers, build.Tiers);
    build.FacetNodes.clear();
    build.TreeRevision = RunReportBuild::CurrentTreeRevision;
    build.UltimateFacet = member->UltimateFacet;
    build.Ultimate = static_cast<std::int32_t>(member->Ultimate);
    RunReportBuild::KitOf(*member, build.Kit);
  }
}

std::vector<RunReportRecorder::StatusOwner>::iterator RunReportRecorder::OwnerAt(
    std::pair<int, StatusKind> key) {
  // The first entry not below the key: either the key itself or the place where inserting it keeps
  // the list sorted. Callers have to compare the key before using the entry.
  return std::lower_bound(
      _statusOwners.begin(), _statusOwners.end(), key,
      [](const StatusOwner& held, const std::pair<int, StatusKind>& k) { return held.Key < k; });
}

void RunReportRecorder::Own(int enemyId, StatusKind status, int owner) {
  const std::pair<int, StatusKind> key{enemyId, status};
  const auto at = OwnerAt(key);
  // The latest application takes over the credit. An owner below 1 is stored as 0, which also
  // keeps CaptureStatuses from using its fallback.
  if (at != _statusOwners.end() && at->Key == key)
    at->Owner = std::max(owner, 0);
  else
    _statusOwners.insert(at, StatusOwner{key, std::max(owner, 0)});
}

void RunReportRecorder::CaptureStatuses() {
  const std::int32_t tick = _world->Tick;
  const float tickSeconds = sim::ToSingle(sim::Tuning::TickSeconds);
  for (const auto& enemy : _world->Enemies) {
    const int id = enemy->Id;
    if (!enemy->Alive()) {
      // The list is sorted by enemy id first, so one enemy's entries lie side by side. None has to
      // sort at or before each stored status, or entries below it would stay behind.
      const auto first = OwnerAt({id, StatusKind::None});
      auto last = first;
      while (last != _statusOwners.end() && last->Key.first == id) ++last;
      _statusOwners.erase(first, last);
      continue;
    }
    // A burn falls back to its one burning player; with two or more it is nobody's.
    int burners = 0;
    int burner = 0;
    for (std::size_t seat = 0; seat < enemy->BurnTicksLeft.size(); ++seat) {
      if (enemy->BurnTicksLeft[seat] < 1) continue;
      ++burners;
      // Seats count from 0 and player ids from 1, so seat 2 is player 3.
      burner = static_cast<int>(seat) + 1;
    }
    const struct {
      StatusKind Kind;
      bool Active;
      int Fallback;
    } statuses[] = {
        {StatusKind::Burn, burners > 0, burners == 1 ? burner : 0},
        {StatusKind::Chill, enemy->IsChilled(tick), 0},
        {StatusKind::Shocked, enemy->IsShocked(tick), enemy->ShockOwnerId},
        {StatusKind::Volatile, enemy->IsVolatile(tick), enemy->VolatileOwnerId},
        {StatusKind::Blind, enemy->IsBlind(tick), enemy->BlindOwnerId},
        {StatusKind::Freeze, enemy->IsFrozen(tick), 0},
        {StatusKind::Brittle, enemy->IsBrittle(tick), enemy->BrittleOwnerId},
        {StatusKind::Marked, enemy->IsMarked(tick), 0},
        {StatusKind::Stun, enemy->Stunned(tick), 0},
    };
    for (const auto& status : statuses) {
      const std::pair<int, StatusKind> key{id, status.Kind};
      const auto owner = OwnerAt(key);
      const bool owned = owner != _statusOwners.end() && owner->Key == key;
      if (!status.Active) {
        if (owned) _statusOwners.erase(owner);
        continue;
      }
      // A recorded owner wins over the fallback. A burn without one goes to player 2 if only seat
      // 1 burns, and to id 0 if seats 0 and 1 both burn.
      const int credited = std::max(owned ? owner->Owner : status.Fallback, 0);
      Player(credited).StatusSeconds[static_cast<std::size_t>(status.Kind)] += tickSeconds;
    }
  }
}

std::vector<RunReportPlayer> RunReportRecorder::Players() {
  // Assigned, not added, because the tally holds running totals; calling this for every checkpoint
  // counts nothing twice.
  for (const RunTally::Line& line : _tally.Lines()) {
    RunReportPlayer& record = Player(line.PlayerId);
    record.Damage = line.Damage;
    record.Kills = line.Kills;
    record.Sources.clear();
    for (const RunTally::Part& part : line.Breakdown()) {
      // A skill part is split by reaction: Direct 120 and ByReaction[2] 30 give a line of 120 in
      // section 0 and one of 30 in section 1.
      if (part.Section == DamageSection::Skills) {
        AddSource(record.Sources, part, 0, part.Direct, sim::ReactedState::None);
        for (int r = 1; r < RunTally::Part::ReactedStates; ++r)
          AddSource(record.Sources, part, 1, part.ByReaction[static_cast<std::size_t>(r)],
                    static_cast<sim::ReactedState>(r));
        continue;
      }
      // Status damage is section 2 even when it also has a reaction; of the rest, a reaction makes
      // it 1 and plain damage 0.
      const std::int32_t section = part.Section == DamageSection::Statuses || part.IsStatus ? 2
                                   : part.Reaction != sim::ReactedState::None               ? 1
                                                                                            : 0;
      AddSource(record.Sources, part, section, part.Amount, part.Reaction);
    }
  }
  std::vector<RunReportPlayer> players;
  players.reserve(_players.size());
  for (const auto& [id, record] : _players) players.push_back(record);
  return players;
}

void RunReportRecorder::SaveCheckpoint(std::int32_t floor, std::int32_t room, std::int32_t tick,
                                       bool cleared) {
  RunReportCheckpoint checkpoint{
      .Floor = floor, .Room = room, .Tick = tick, .Cleared = cleared, .Players = Players()};
  // Only the newest checkpoint is compared. A room saved when cleared at tick 900 and again on
  // leaving at 1199 keeps just the later one; coming back to an earlier room adds a new one.
  if (!_checkpoints.empty() && _checkpoints.back().Floor == floor &&
      _checkpoints.back().Room == room)
    _checkpoints.back() = std::move(checkpoint);
  else
    _checkpoints.push_back(std::move(checkpoint));
}

RunReport RunReportRecorder::BuildReport() {
  const sim::RunState& run = *_world->Run;
  // Stamped once and kept, so a report built again after the end has the same time. Until then it
  // stays empty, which ValidEndedUtc accepts.
  if (run.Over && _endedUtc.empty()) _endedUtc = UtcNow();
  RunReport report;
  report.RunId = _id;
  report.Version = _version;
  report.Outcome = !run.Over ? "In progress" : AnyAvatarAlive(*_world) ? "Abandoned" : "Defeat";
  report.EndedUtc = _endedUtc;
  report.Seed = run.RunSeed;
  report.StartTick = run.StartTick;
  report.EndTick = run.Over ? run.EndTick : _world->Tick;
  report.CoverageStartTick = _coverage;
  // A recorder made at tick 500 for a run begun at tick 100 missed 400 ticks, so its report isn't
  // complete.
  report.Complete = report.StartTick >= _coverage;
  report.Floor = run.Floor;
  report.Room = run.Room;
  report.ClearedFloor = _clearedFloor;
  report.ClearedRoom = _clearedRoom;
  // Counts the run's members, so it can differ from the length of Players, which may also hold id
  // 0 or players the run no longer lists.
  report.PartySize = static_cast<std::int32_t>(run.Players.size());
  report.Players = Players();
  report.Checkpoints = _checkpoints;
  return report;
}

}  // namespace net
