/*
 * Turns the state of a run into what the views show of door and portal votes: markers, countdown
 * fills, card texts and titles. Shown is the gate for the door readouts, and its checks on the
 * run, door index and arena let InDoor, Marker, Counting and Card use them directly afterwards.
 * Nothing is stored between calls, so each answer reflects the world passed in.
 */
#include "game/session/DoorVoteLook.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <span>

#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/PracticeState.h"
#include "sim/core/records/RoomThemes.h"
#include "sim/core/space/RoomPoints.h"
#include "sim/core/tuning/TuningCore.h"
#include "sim/core/tuning/TuningFunctions.h"
#include "sim/runs/StandVote.h"

namespace game {

std::string FormatCount(std::string_view format, int value) {
  std::string text;
  FormatCountInto(format, value, text);
  return text;
}

// Replaces the first "{0}" only: "ROOM {0}" with 7 gives "ROOM 7", and a format without the mark
// is copied as it is. The format must not view the text held by into, which is overwritten before
// the format's tail is read.
void FormatCountInto(std::string_view format, int value, std::string& into) {
  const std::size_t at = format.find("{0}");
  if (at == std::string_view::npos) {
    into.assign(format);
    return;
  }
  char digits[16];
  const auto written = std::to_chars(std::begin(digits), std::end(digits), value);
  into.assign(format.substr(0, at));
  into.append(digits, written.ptr);
  // The mark is three characters long, so the tail starts at + 3.
  into.append(format.substr(at + 3));
}

namespace DoorVoteLook {
namespace {

// The share of the countdown that has passed, worked back from its end tick. If it lasted 90 ticks
// and ended at tick 300, tick 210 would give 0 and tick 240 would give 30 / 90, a third.
float CountdownFill(int tick, int endTick) {
  const int ticks = sim::Tuning::Ticks(sim::Tuning::VoteCountdownSeconds);
  const float fill = static_cast<float>(ticks + tick - endTick) / static_cast<float>(ticks);
  return std::clamp(fill, 0.0f, 1.0f);
}

const sim::PlayerState* LocalPlayer(const sim::SimWorld& world, int id) {
  return world.FindPlayer(id);
}

}  // namespace

bool Shown(const sim::RunState* run, int door) {
  return run != nullptr && !run->Over && run->Phase == sim::RoomPhase::Cleared &&
         !run->DoorsLocked && door >= 0 && door < static_cast<int>(run->Offer.size()) &&
         run->Arena != nullptr;
}

bool InDoor(const sim::PlayerState* player, const sim::RunState* run, int door) {
  // Shown has to come before IsBot, as it is what rejects a null run. Life is not tested here;
  // Marker and ClearBeats::VoteStarted check it themselves.
  if (player == nullptr || !Shown(run, door) || run->IsBot(player->Id)) return false;
  // An offer index is not an arena door index. DoorSlotOf maps one to the other, and the range
  // check keeps a slot without a door from being read.
  const int slot = run->DoorSlotOf(door);
  if (slot < 0 || slot >= static_cast<int>(run->Arena->Doors.size())) return false;
  return run->Arena->Doors[static_cast<std::size_t>(slot)].Zone().Holds(player->Position);
}

VoteMarkerState Marker(const sim::PlayerState* player, const sim::RunState* run, int door) {
  if (player == nullptr || !player->Alive() || !Shown(run, door) || run->IsBot(player->Id))
    return VoteMarkerState::Hidden;
  return InDoor(player, run, door) ? VoteMarkerState::Voting : VoteMarkerState::Waiting;
}

// An end tick of 0 means no countdown. At the end tick itself this is already false, so Fill drops
// back to 0 instead of holding at 1.
bool Counting(const sim::SimWorld* world, int door) {
  if (world == nullptr) return false;
  const sim::RunState* run = world->Run.get();
  return Shown(run, door) && door == run->VotedDoor && run->DoorCountdownEndTick != 0 &&
         world->Tick < run->DoorCountdownEndTick;
}

float Fill(const sim::SimWorld* world, int door) {
  if (!Counting(world, door)) return 0.0f;
  return CountdownFill(world->Tick, world->Run->DoorCountdownEndTick);
}

// The portal countdown lives in the practice state and needs no cleared room, so Shown is not
// consulted.
float PracticeFill(const sim::SimWorld* world) {
  if (world == nullptr || world->Run == nullptr || world->Run->Practice == nullptr) return 0.0f;
  const int end = world->Run->Practice->PortalCountdownEndTick;
  if (end == 0 || world->Tick >= end) return 0.0f;
  return CountdownFill(world->Tick, end);
}

// Text appears only for a living local player who stands in this very door, and gives way to the
// countdown once that runs.
std::string Card(const sim::SimWorld* world, int localPlayerId, int door) {
  if (world == nullptr) return {};
  const sim::RunState* run = world->Run.get();
  if (!Shown(run, door) || Counting(world, door)) return {};
  const sim::PlayerState* local = LocalPlayer(*world, localPlayerId);
  if (local == nullptr || !local->Alive() || run->IsBot(local->Id)) return {};
  const std::span<const sim::Box> zones = run->DoorZones();
  const int mine = sim::StandVote::ZoneOf(local->Position, zones);
  if (mine != door) return {};
  int missing = 0;
  for (const auto& entry : world->Players) {
    const sim::PlayerState& player = *entry;
    if (run->IsBot(player.Id) || !sim::StandVote::Counts(player, sim::VoterRule::Living)) continue;
    const int zone = sim::StandVote::ZoneOf(player.Position, zones);
    if (zone == sim::StandVote::NoZone)
      ++missing;
    else if (zone != door)
      return std::string(SplitText);
  }
  return missing > 0 ? FormatCount(WaitingFormat, missing) : std::string();
}

// Both numbers are shown one higher than stored: Room 3 gives "ROOM 4", and in a finale Floor 1
// gives "FLOOR 2".
std::string Caption(const sim::RunState& run) {
  return run.Finale() ? FormatCount(FloorFormat, run.Floor + 1)
                      : FormatCount(RoomFormat, run.Room + 1);
}

std::string Title(const sim::RunState& run, int door) {
  if (run.Finale() || door < 0 || door >= static_cast<int>(run.Offer.size())) return {};
  if (run.Offer[static_cast<std::size_t>(door)].Reward != sim::RoomReward::Boss) return {};
  return std::string(BossTitleFor(run));
}

std::string_view BossTitleFor(const sim::RunState& run) {
  if (run.Generated) {
    // A generated run may still have no boss for its floor, in which case the default title below
    // applies.
    if (const auto boss = sim::RoomThemes::BossFor(run.RunSeed, run.Floor))
      return BossTitleOf(*boss);
  }
  return "The Rift Warden";
}

// These titles repeat those of BossTitleOf, so a renamed boss has to be changed in both switches.
std::string_view BossTitleFor(sim::RoomTheme theme) {
  switch (theme) {
    case sim::RoomTheme::Library:
      return "The Tome Hound";
    case sim::RoomTheme::Forge:
      return "The Foundry Colossus";
    case sim::RoomTheme::Catacomb:
      return "The Rime Lich";
    default:
      return "The Rift Warden";
  }
}

std::string_view BossTitleOf(sim::EnemyKind kind) {
  switch (kind) {
    case sim::EnemyKind::ForgeBoss:
      return "The Foundry Colossus";
    case sim::EnemyKind::CatacombBoss:
      return "The Rime Lich";
    case sim::EnemyKind::LibraryBoss:
      return "The Tome Hound";
    default:
      return "The Rift Warden";
  }
}

// The names are literals, so the returned view stays valid. A kind without a name gives an empty
// view.
std::string_view ModifierName(sim::RoomModifier kind) {
  using M = sim::RoomModifier;
  switch (kind) {
    case M::VolatileDead:
      return "Volatile dead";
    case M::Brood:
      return "Brood";
    case M::Shrouded:
      return "Shrouded";
    case M::Swift:
      return "Swift";
    case M::Enrage:
      return "Enrage";
    case M::LavaFloor:
      return "Lava floor";
    case M::Stormfront:
      return "Stormfront";
    case M::Permafrost:
      return "Permafrost";
    case M::Horde:
      return "Horde";
    case M::Escort:
      return "Escort";
    case M::Demolition:
      return "Demolition";
    case M::OrbitalDrop:
      return "Orbital";
    default:
      return {};
  }
}

std::string_view Numeral(int tier) {
  // The range check guards the array: tier 4 reads Numerals[3], "IV", while 0 or 6 gives an empty
  // view. Its upper bound must follow the length of Numerals.
  return tier >= 1 && tier <= 5 ? Numerals[tier - 1] : std::string_view();
}

// Swift at tier 3 becomes "Swift III".
std::string ModifierLine(const sim::RoomMod& mod) {
  std::string line(ModifierName(mod.Kind));
  line += ' ';
  line += Numeral(mod.Tier);
  return line;
}

}  // namespace DoorVoteLook
}  // namespace game
