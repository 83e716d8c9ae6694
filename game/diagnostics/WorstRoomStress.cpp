/*
 * Runs a four-player simulation held in one demanding room and records its peak load. The
 * constructor starts the run, equips the seats, optionally hands seats 2 to 4 to bots and stages
 * the room. The caller is then expected to call BeforeStep ahead of each simulation step, which
 * restages a cleared room and samples the peaks. BotCommands and DashCommands supply the input for
 * their scenarios, each refilling a buffer owned by this object.
 */
#include "game/diagnostics/WorstRoomStress.h"

#include <algorithm>
#include <array>
#include <string>

#include "game/diagnostics/StressPilot.h"
#include "net/wire/FullSnapshot.h"
#include "sim/Simulation.h"
#include "sim/bots/party/BotParty.h"
#include "sim/bots/seats/BotLoadout.h"
#include "sim/combat/UltimateRules.h"
#include "sim/core/Errors.h"
#include "sim/core/RunState.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/ClassCatalog.h"
#include "sim/core/ids/RoomSpec.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/RoomThemes.h"
#include "sim/core/space/RoomShape.h"
#include "sim/runs/RoomModifiers.h"

namespace game {

namespace {

constexpr int Invulnerable = 2'147'483'647;

// The numbers are compared with the value of RoomThemes::ThemeFor, so they must follow that enum's
// order. The default takes CatacombBoss and any other kind.
int ThemeIndexOf(sim::EnemyKind boss) noexcept {
  switch (boss) {
    case sim::EnemyKind::Warden:
      return 0;
    case sim::EnemyKind::ForgeBoss:
      return 2;
    case sim::EnemyKind::LibraryBoss:
      return 1;
    default:
      return 3;
  }
}

}  // namespace

// The seed feeds the simulation only; the run itself is generated from the fixed RunSeed. Bots
// force kits on, because their loadouts come from the kit tables.
WorstRoomStress::WorstRoomStress(std::int32_t seed, std::optional<sim::EnemyKind> boss, bool kit,
                                 bool bots)
    : _sim(std::make_unique<sim::Simulation>(sim::RoomShape::Empty(), seed)),
      _boss(boss),
      _kit(kit || bots) {
  _humanCommands.reserve(1);
  _dashCommands.reserve(1);
  if (!_kit) {
    const sim::ClassId classes[] = {sim::ClassId::Pyromancer, sim::ClassId::Cryomancer,
                                    sim::ClassId::Stormcaller, sim::ClassId::Pyromancer};
    sim::RunState& run = _sim->StartRun(RunSeed, classes);
    for (std::size_t i = 0; i < run.Players.size(); ++i) {
      sim::RunPlayer& member = *run.Players[i];
      sim::PlayerState* player = _sim->World().FindPlayer(member.PlayerId);
      const StressPilot::Loadout& loadout = StressPilot::LoadoutFor(static_cast<int>(i));
      // A run member may have no player in the world; the spell slots are then skipped, but the
      // ultimate is still staged.
      if (player != nullptr)
        for (std::size_t slot = 0; slot < loadout.size(); ++slot)
          player->Slots[slot] = loadout[slot];
      sim::UltimateRules::Stage(_sim->World(), member,
                                sim::ClassCatalog::Get(member.Class).Ultimate, 1, 2);
    }
  } else {
    const std::array<sim::ClassId, 4> classes = StressPilot::KitClasses();
    _sim->StartRun(RunSeed, classes);
    StressPilot::GrantKits(*_sim);
  }
  sim::RunState& run = *_sim->World().Run;
  if (bots) {
    _bots = std::make_unique<sim::BotParty>();
    // Starts at 1 because seat 0 stays with the scripted human, whose command BotCommands builds.
    for (std::size_t i = 1; i < run.Players.size(); ++i) {
      sim::BotLoadout loadout;
      if (!sim::BotLoadout::TryKnown(static_cast<std::int32_t>(StressPilot::KitClassIds[i]),
                                     static_cast<std::int32_t>(StressPilot::KitThemes[i]), loadout))
        throw sim::InvalidOperationException("Invalid stress bot loadout.");
      _bots->Add(run.Players[i]->PlayerId, loadout);
      run.SetBotActor(run.Players[i]->PlayerId);
    }
  }
  Stage();
  _localPlayerId = run.Players.front()->PlayerId;
}

// Defined here because the header only forward-declares Simulation and BotParty, and unique_ptr
// needs the complete types to delete them.
WorstRoomStress::~WorstRoomStress() = default;

// Reads the run's seed, so a run must have been started. It serves both the first staging and each
// restaging.
void WorstRoomStress::Stage() {
  if (_boss) {
    _sim->StageRoom(BossFloor(_sim->World().Run->RunSeed, *_boss), 6,
                    sim::RoomSpec(sim::RoomReward::None), false);
  } else {
    _sim->StageRoom(Floor, Room, sim::RoomModifiers::WorstRoom(), false);
  }
}

int WorstRoomStress::BossFloor(std::int32_t runSeed, sim::EnemyKind boss) {
  const int wanted = ThemeIndexOf(boss);
  // ThemeFor is given 1 to 4 for floors 13 to 16. For a Warden the first floor whose theme is 0
  // wins.
  for (int floor = 13; floor <= 16; ++floor)
    if (static_cast<int>(sim::RoomThemes::ThemeFor(runSeed, floor - 12)) == wanted) return floor;
  throw sim::InvalidOperationException("No floor has the theme of " +
                                       std::string(sim::NameOf(boss)));
}

void WorstRoomStress::BeforeStep(sim::SimWorld& world) {
  for (const auto& player : world.Players) player->InvulnerableEndTick = Invulnerable;
  // The dash scenarios keep only the invulnerability: no restaging, no cooldown reset and no
  // peaks.
  if (DashScenario > 0) return;
  // Restaging comes before the peaks are taken, so they are read after the new room is staged.
  if (world.Run && world.Run->Phase == sim::RoomPhase::Cleared) Stage();
  if (_kit) StressPilot::KitBeforeStep(world);
  PeakEnemies = std::max(PeakEnemies, static_cast<int>(world.Enemies.size()));
  PeakHazards = std::max(PeakHazards, static_cast<int>(world.Hazards.size()));
  // The snapshot is measured only every 30 ticks, so a larger one between samples goes unrecorded.
  if (world.Tick % SnapshotSampleTicks == 0)
    PeakSnapshotBytes = std::max(PeakSnapshotBytes, net::WorldSnapshot::BytesFor(&world));
}

const std::vector<sim::PlayerCommand>& WorstRoomStress::BotCommands(const sim::SimWorld& world) {
  if (!_bots) throw sim::InvalidOperationException("Bot profiling was not requested.");
  _humanCommands.clear();
  if (!world.Players.empty())
    _humanCommands.push_back(StressPilot::KitCommand(*world.Players.front(), 0, world.Tick));
  // The human command has to be rebuilt first, as the bot party receives it along with the world.
  return _bots->Commands(world, _humanCommands, -1);
}

// Drives the first player only; with no players the result is empty. The returned reference is
// overwritten by the next call.
const std::vector<sim::PlayerCommand>& WorstRoomStress::DashCommands(const sim::SimWorld& world) {
  _dashCommands.clear();
  if (world.Players.empty()) return _dashCommands;
  const sim::PlayerState& player = *world.Players.front();
  const int t = world.Tick;
  // The direction flips every 90 ticks, so successive dashes undo each other: tick 20 dashes
  // towards +x, tick 110 towards -x.
  const sim::Vec2 d = (t / 90) % 2 == 0 ? sim::Vec2(sim::SimScalar::One, sim::SimScalar::Zero)
                                        : sim::Vec2(-sim::SimScalar::One, sim::SimScalar::Zero);
  sim::PlayerCommand command;
  command.PlayerId = player.Id;
  command.AimPoint = player.Position + d * sim::FromSingle(5.0f);
  if (t % 90 == 20) {
    command.Move = d;
    command.Held = sim::Buttons::Dash;
  } else if (DashScenario == 2 && world.Orbits.empty()) {
    command.Held = sim::Buttons::Secondary;
  }
  _dashCommands.push_back(command);
  return _dashCommands;
}

}  // namespace game
