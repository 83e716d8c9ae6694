/*
 * Generates deterministic input and enemies for stress scenes. Commands and KitCommands turn the
 * world's tick and each player's place in the list into buttons, aim and movement, with no state
 * kept between calls. GrantKits equips a started run once, and KitBeforeStep then keeps its
 * ultimates coming. Sandbox builds its own crowd instead: AddPlayer fills the arena, and
 * BeforeStep renews invulnerability and replaces dead enemies, with a running roster index as its
 * only changing state.
 */
#include "game/diagnostics/StressPilot.h"

#include <cmath>
#include <numbers>

#include "sim/Simulation.h"
#include "sim/bots/draft/BotDraftPolicy.h"
#include "sim/combat/UltimateRules.h"
#include "sim/core/Errors.h"
#include "sim/core/RunState.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/ClassCatalog.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/runs/progression/KitText.h"

namespace game {

namespace {

using sim::AbilityId;
using sim::EnemyKind;
using sim::EnemyModifier;

// (cos, sin)(angle) × radius, computed in floating point and then fixed.
sim::Vec2 Offset(double angle, float radius) {
  // Sine and cosine are narrowed to float before scaling, so the product is rounded in single
  // precision and only then made fixed.
  const float x = static_cast<float>(std::cos(angle));
  const float y = static_cast<float>(std::sin(angle));
  return sim::Vec2(sim::FromSingle(x * radius), sim::FromSingle(y * radius));
}

double TurnAngle(double base, int tick, float perTick) {
  return base + static_cast<double>(static_cast<float>(tick) * perTick);
}

}  // namespace

const std::array<StressPilot::Loadout, 6> StressPilot::CasterLoadouts = {{
    {AbilityId::Bolt, AbilityId::FlameWall, AbilityId::GlacialField, AbilityId::LightningOrb},
    {AbilityId::Bolt, AbilityId::ArcBeam, AbilityId::Meteor, AbilityId::FrostNova},
    {AbilityId::Bolt, AbilityId::GlacialField, AbilityId::FlameWall, AbilityId::ArcBeam},
    {AbilityId::Bolt, AbilityId::LightningOrb, AbilityId::IceEffigy, AbilityId::Meteor},
    {AbilityId::Bolt, AbilityId::FlameWall, AbilityId::Thunderclap, AbilityId::GlacialField},
    {AbilityId::Bolt, AbilityId::ArcBeam, AbilityId::CinderOrbit, AbilityId::LightningOrb},
}};

// The class, theme and kit text tables are read with the same seat index, so an entry moved in one
// must move in the others.
const std::array<sim::ClassId, 4> StressPilot::KitClassIds = {
    sim::ClassId::Pyromancer, sim::ClassId::Cryomancer, sim::ClassId::Stormcaller,
    sim::ClassId::Pyromancer};

const std::array<sim::BotTheme, 4> StressPilot::KitThemes = {
    sim::BotTheme::AreaClear, sim::BotTheme::CrowdControl, sim::BotTheme::SingleTarget,
    sim::BotTheme::AreaClear};

const std::array<std::string_view, 4> StressPilot::KitStrings = {
    "Bolt:Fork2;CinderOrbit:Corona2;FlameWall:Backdraft2;Meteor:ImpactCrater2",
    "Bolt:Pierce2;IceEffigy:ShatteringEffigy2;FrostNova:DeepFreeze2;GlacialField:DeepeningCold2",
    "Bolt:Explosive2;LightningOrb:Detonation2;Thunderclap:Aftershock2;ArcBeam:Thunderlance2",
    "Bolt:Fork2;Meteor:Afterfall2;GlacialField:FlashFreeze2;IceEffigy:Sentinel2"};

// Built once and shared. Four enemies with modifiers come first and 36 plain ones follow.
const std::array<StressPilot::RosterEntry, StressPilot::EnemyCount>& StressPilot::Roster() {
  static const auto roster = [] {
    std::array<RosterEntry, EnemyCount> made{};
    int n = 0;
    made[n++] = {EnemyKind::Bruiser, EnemyModifier::Warded};
    made[n++] = {EnemyKind::Shielder, EnemyModifier::Warded};
    made[n++] = {EnemyKind::Bruiser, EnemyModifier::Enraged};
    made[n++] = {EnemyKind::Shielder, EnemyModifier::Swift};
    // These counts add up to 36 and, with the four above, must equal EnemyCount: more would write
    // past the array, fewer would leave default entries at the end.
    const std::pair<EnemyKind, int> plain[] = {{EnemyKind::Runner, 10},  {EnemyKind::Spitter, 7},
                                               {EnemyKind::Shielder, 4}, {EnemyKind::Bruiser, 4},
                                               {EnemyKind::Leaper, 6},   {EnemyKind::Charger, 5}};
    for (const auto& [kind, count] : plain)
      for (int i = 0; i < count; ++i) made[n++] = {kind, EnemyModifier::None};
    return made;
  }();
  return roster;
}

// Steps of pi/8 spread 16 casters evenly over one full circle; index 4 stands a quarter turn
// round, at spawn + (0, 3).
sim::Vec2 StressPilot::CasterPosition(sim::Vec2 spawn, int index) {
  return spawn + Offset(index * std::numbers::pi / 8, CasterRing);
}

// Without spawn points the enemies ring the player at radius 8. Otherwise the index cycles through
// the points, and its remainder by 3 picks a radius of 0.4, 0.7 or 1.0, so enemies sharing a point
// are spread out. Index 7 with four points uses point 3 and radius 0.7.
sim::Vec2 StressPilot::EnemyPosition(std::span<const sim::Vec2> spawns, sim::Vec2 playerSpawn,
                                     int index) {
  sim::Vec2 centre = playerSpawn;
  float radius = 8;
  if (!spawns.empty()) {
    centre = spawns[static_cast<std::size_t>(index) % spawns.size()];
    radius = static_cast<float>(index % 3) * 0.3f + 0.4f;
  }
  // Each index turns about 137.5 degrees further, which keeps neighbouring indexes from lining up.
  return centre + Offset(index * 2.39996, radius);
}

sim::PlayerCommand StressPilot::Command(const sim::PlayerState& player, int index, int tick) {
  // Seventeen starting angles cover the local player and the 16 casters without a repeat. At 0.05
  // radians per tick an aim comes full circle in about 126 ticks.
  const double angle = TurnAngle(index * 2 * std::numbers::pi / 17, tick, AimTurnPerTick);
  sim::PlayerCommand command;
  command.PlayerId = player.Id;
  command.AimPoint = player.Position + Offset(angle, AimRadius);
  command.Held =
      sim::Buttons::Primary | sim::Buttons::Secondary | sim::Buttons::SlotQ | sim::Buttons::SlotE;
  return command;
}

void StressPilot::Commands(const sim::SimWorld& world, std::vector<sim::PlayerCommand>& into) {
  into.clear();
  int index = 0;
  for (const auto& player : world.Players) into.push_back(Command(*player, index++, world.Tick));
}

// Extends Command, so the aim and the four held spells stay the same. The move direction has
// length 1 and turns full circle in about 314 ticks.
sim::PlayerCommand StressPilot::KitCommand(const sim::PlayerState& player, int index, int tick) {
  sim::PlayerCommand command = Command(player, index, tick);
  command.Move = Offset(TurnAngle(index * std::numbers::pi / 2, tick, KitTurnPerTick), 1.0f);
  command.Held |= sim::Buttons::Ultimate;
  // Dash is held for two ticks in every 90, and the offset of 22 per seat staggers it: seat 0
  // dashes at ticks 0 and 1, seat 1 at 68 and 69, seat 2 at 46 and 47.
  if ((tick + 22 * index) % KitDashTicks < 2) command.Held |= sim::Buttons::Dash;
  return command;
}

void StressPilot::KitCommands(const sim::SimWorld& world, std::vector<sim::PlayerCommand>& into) {
  into.clear();
  int index = 0;
  for (const auto& player : world.Players) into.push_back(KitCommand(*player, index++, world.Tick));
}

// Needs a run already started, since it dereferences world.Run. Players beyond the four kit texts
// are left as they are.
void StressPilot::GrantKits(sim::Simulation& sim) {
  sim::SimWorld& world = sim.World();
  const sim::RunState& run = *world.Run;
  for (std::size_t i = 0; i < run.Players.size() && i < KitStrings.size(); ++i) {
    sim::RunPlayer& member = *run.Players[i];
    std::optional<sim::KitSpec> kit;
    if (!sim::KitString::TryParse(KitStrings[i], kit) || !kit)
      throw sim::InvalidOperationException("Kit " + std::string(KitStrings[i]) +
                                           " does not parse.");
    sim.StageKit(member.PlayerId, &*kit);
    sim::UltimateRules::Stage(world, member, sim::ClassCatalog::Get(member.Class).Ultimate, 1, 2);
    // Only the first relic of each non-empty list for the seat's theme is staged.
    for (const std::vector<sim::RelicId>& items : sim::BotDraftPolicy::Items(KitThemes[i]))
      if (!items.empty()) sim.StageItem(member.PlayerId, items.front(), 3);
  }
}

void StressPilot::KitBeforeStep(sim::SimWorld& world) {
  // Ticks 0, 600, 1200 and so on clear every ultimate cooldown; as the kit seats hold the button,
  // no extra input is needed.
  if (world.Tick % KitUltimateTicks != 0) return;
  for (const auto& player : world.Players) player->UltimateCooldown = sim::SimScalar::Zero;
}

const StressPilot::Loadout Sandbox::Loadout = {AbilityId::Bolt, AbilityId::FlameWall,
                                               AbilityId::FrostNova, AbilityId::ArcBeam};

Sandbox::Sandbox(sim::Vec2 playerSpawn, std::vector<sim::Vec2> enemySpawns)
    : _playerSpawn(playerSpawn), _enemySpawns(std::move(enemySpawns)) {}

// Adds the local player first, then the casters, and returns the local player.
sim::PlayerState& Sandbox::AddPlayer(sim::SimWorld& world) {
  const auto add = [&world](sim::Vec2 at, const StressPilot::Loadout& loadout,
                            sim::ClassId hubClass) -> sim::PlayerState& {
    sim::PlayerState& player = world.AddPlayer(at, loadout[0], loadout[1]);
    player.Slots[2] = loadout[2];
    player.Slots[3] = loadout[3];
    player.HubClass = static_cast<int>(hubClass);
    return player;
  };
  // The sandbox fights without starting a room, so it asks for the fight's
  // kept records itself.
  world.KeepFightRecords();
  sim::PlayerState& local = add(_playerSpawn, Loadout, sim::ClassId::Pyromancer);
  // The id is kept because adding the casters may leave the reference stale; the player is looked
  // up again at the end.
  const int localId = local.Id;
  // Loadouts repeat every 6 casters and classes every 4, so caster 5 has loadout 5 with class
  // entry 1.
  for (int i = 0; i < StressPilot::CasterCount; ++i)
    add(StressPilot::CasterPosition(_playerSpawn, i), StressPilot::LoadoutFor(i),
        StressPilot::KitClassIds[static_cast<std::size_t>(i % 4)]);
  // The list may have grown since.
  return *world.FindPlayer(localId);
}

void Sandbox::BeforeStep(sim::SimWorld& world) {
  // The largest 32-bit tick, written again before each step so that players added later are
  // covered too.
  for (const auto& player : world.Players) player->InvulnerableEndTick = 2'147'483'647;
  TopUpEnemies(world);
}

// Dead enemies may still be in the list, so only those with health left count. With 38 alive two
// are spawned, with 30 alive four; an empty arena takes ten calls to fill.
void Sandbox::TopUpEnemies(sim::SimWorld& world) {
  int alive = 0;
  for (const auto& enemy : world.Enemies)
    if (enemy->Health > sim::SimScalar::Zero) ++alive;
  if (alive >= StressPilot::EnemyCount) return;
  const int spawns = std::min(StressPilot::SpawnsPerTick, StressPilot::EnemyCount - alive);
  for (int i = 0; i < spawns; ++i) {
    const auto& entry =
        StressPilot::Roster()[static_cast<std::size_t>(_rosterIndex % StressPilot::EnemyCount)];
    world.SpawnEnemy(entry.Kind,
                     StressPilot::EnemyPosition(_enemySpawns, _playerSpawn, _rosterIndex),
                     entry.Modifier);
    // The index runs on across calls, so replacements follow roster order rather than the kind
    // that died. Spawn 40 reuses roster entry 0 but gets its own position.
    ++_rosterIndex;
  }
}

}  // namespace game
