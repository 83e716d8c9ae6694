/*
 * Replays scripted scenarios and hashes the world after each tick, proving along the way that
 * commands survive encoding and that a world restored from a snapshot stays in step with its
 * source. Setup builds the starting world, Commands scripts the input, and Replay drives both and
 * passes each hash to a callback. Checkpoints keeps every hash, while Run folds them into one
 * table row per scenario and seed. A broken expectation throws, so a returned result means every
 * check passed.
 */
#include "net/recording/ProductionReplay.h"

#include <cinttypes>
#include <cstdio>
#include <functional>

#include "net/wire/CommandCodec.h"
#include "net/wire/FullSnapshot.h"
#include "net/wire/WorldHash.h"
#include "sim/Simulation.h"
#include "sim/core/Errors.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/RoomSpec.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomShape.h"

namespace net::ProductionReplay {

namespace {

using sim::SimScalar;
using sim::Vec2;

// Room for a command with 255 actions.
constexpr int CommandBufferBytes = 1592;
// Seeds the simulation a snapshot is read into, in place of the replay's own seed, so matching
// hashes depend on what the snapshot carries over.
constexpr std::int32_t RestoreSeed = 999;
// Compared with the zero-based tick after its step, so the snapshot holds the world after 300
// steps and the restored copy first steps at tick 300.
constexpr int SnapshotAfterTick = 299;

Vec2 At(int x, int y) { return Vec2(SimScalar(x), SimScalar(y)); }

// Built once and shared by every simulation here, source and restored alike. Four boxes frame the
// area from -15 to 15 by -10 to 10, and a fifth fills -2 to 2 by -1 to 1 in the middle.
const std::shared_ptr<const sim::RoomShape>& Arena() {
  static const std::shared_ptr<const sim::RoomShape> arena = std::make_shared<sim::RoomShape>(
      std::vector<sim::Box>{sim::Box(At(-15, 10), At(15, 11)), sim::Box(At(-15, -11), At(15, -10)),
                            sim::Box(At(-16, -10), At(-15, 10)), sim::Box(At(15, -10), At(16, 10)),
                            sim::Box(At(-2, -1), At(2, 1))},
      std::nullopt, std::vector<sim::Box>{}, 4);
  return arena;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The tick is whatever the caller counts by: a rejected command reports the zero-based tick about
// to run, a divergence the number of steps taken.
std::string Place(std::string_view scenario, std::int32_t seed, std::int32_t tick) {
  return std::string(scenario) + "/" + std::to_string(seed) + "/" + std::to_string(tick);
}

// Messages of the two callers' broken contracts.
struct Contract {
  // Rejected and Diverged are prefixes completed by Place, RestoreFailed is completed by scenario
  // and seed, and SizeMismatch stands alone.
  const char* Rejected;
  const char* Diverged;
  const char* SizeMismatch;
  const char* RestoreFailed;
};

constexpr Contract CheckpointContract{
    "Replay command rejected: ", "Replay snapshot divergence: ", "Replay snapshot size mismatch.",
    "Replay snapshot restore failed: "};
constexpr Contract RunContract{"Fixture command rejected: ", "Restore divergence: ",
                               "Snapshot size contract mismatch.", "Initial restore mismatch: "};

// One replay of a scenario and seed; after each step, the tick's hash.
int Replay(std::string_view scenario, std::int32_t seed, std::int32_t ticks,
           const Contract& contract, const std::function<void(std::int32_t, std::uint64_t)>& each) {
  std::unique_ptr<sim::Simulation> source = Setup(scenario, seed);
  std::unique_ptr<sim::Simulation> restored;
  std::vector<std::uint8_t> buffer(CommandBufferBytes);
  int snapshotBytes = 0;
  const bool movement = scenario == "movement";
  for (std::int32_t t = 0; t < ticks; ++t) {
    // Built from the source world only and later fed to both simulations, so a difference between
    // them cannot come from differing input.
    std::vector<sim::PlayerCommand> commands = Commands(*source, t, seed, movement);
    for (sim::PlayerCommand& command : commands) {
      // The simulation steps the decoded command, not the original, so a field lost in encoding
      // would show in the hashes. Passing the written length keeps the reader off bytes left in
      // the shared buffer by a longer command.
      const int written = CommandCodec::Write(command, buffer, 0);
      sim::PlayerCommand decoded;
      int consumed = 0;
      if (!CommandCodec::TryRead(buffer, 0, written, decoded, consumed) || consumed != written)
        throw sim::InvalidOperationException(contract.Rejected + Place(scenario, seed, t));
      command = std::move(decoded);
    }
    source->Step(commands);
    const std::uint64_t hash = WorldHash::Of(source->World());
    // Comes before the snapshot block so that a copy restored at tick 299 is not stepped through
    // that tick a second time.
    if (restored) {
      restored->Step(commands);
      if (WorldHash::Of(restored->World()) != hash)
        throw sim::InvalidOperationException(contract.Diverged + Place(scenario, seed, t + 1));
    }
    if (t == SnapshotAfterTick) {
      const sim::SimWorld& world = source->World();
      snapshotBytes = WorldSnapshot::BytesFor(&world);
      std::vector<std::uint8_t> snapshot(static_cast<std::size_t>(snapshotBytes));
      // The predicted size, the bytes written and the bytes consumed must all agree; the last is
      // checked after the read.
      if (WorldSnapshot::Write(&world, snapshot, 0) != snapshotBytes)
        throw sim::InvalidOperationException(contract.SizeMismatch);
      restored = std::make_unique<sim::Simulation>(Arena(), RestoreSeed);
      int consumed = 0;
      WorldSnapshot::Read(&restored->World(), snapshot, 0, consumed,
                          world.Run ? world.Run->Arena : nullptr);
      // Compares hashes before any further step, which separates a bad restore from a divergence
      // that appears only while running.
      if (consumed != snapshotBytes || WorldHash::Of(restored->World()) != hash)
        throw sim::InvalidOperationException(contract.RestoreFailed + std::string(scenario) + "/" +
                                             std::to_string(seed));
    }
    each(t, hash);
  }
  // Stays 0 when the replay has fewer than 300 ticks, as no snapshot is then taken.
  return snapshotBytes;
}

std::string Hex(std::uint64_t value) {
  // Sixteen digits plus the terminator. Zero padding keeps the width fixed, so 0x1F prints as
  // 000000000000001F.
  char text[17];
  std::snprintf(text, sizeof text, "%016" PRIX64, value);
  return text;
}

}  // namespace

// Names are matched, not validated: an unknown one gets a single player and 13 enemies, and any
// name starting with "dense" gets four players and at least 80 enemies. The director, boss and
// movement scenarios return before the enemy grid.
std::unique_ptr<sim::Simulation> Setup(std::string_view scenario, std::int32_t seed) {
  auto simulation = std::make_unique<sim::Simulation>(Arena(), seed);
  sim::SimWorld& world = simulation->World();
  const bool dense = StartsWith(scenario, "dense");
  const std::vector<Vec2> seats =
      dense ? std::vector<Vec2>{At(-3, -6), At(-1, -6), At(1, -6), At(3, -6)}
            : std::vector<Vec2>{At(-3, -6)};
  for (const Vec2 seat : seats) {
    sim::PlayerState& player =
        world.AddPlayer(seat, sim::AbilityId::Fireball, sim::AbilityId::IceLance);
    player.Slots[2] = sim::AbilityId::FlameWall;
    player.Slots[3] = sim::AbilityId::LightningOrb;
    // Only dense-normal keeps the health that AddPlayer gave.
    if (scenario != "dense-normal") {
      player.Health = SimScalar(100000);
      player.MaxHealth = SimScalar(100000);
    }
  }
  if (scenario == "director") {
    const std::vector<Vec2> spawns{At(-12, 7), At(12, 7), At(-12, -7), At(12, -7), At(0, 8)};
    world.StartRoom(9, spawns, 1, sim::RoomSpec{}, false);
    return simulation;
  }
  if (scenario == "forge" || scenario == "catacomb" || scenario == "library") {
    const sim::EnemyKind kind = scenario == "forge"      ? sim::EnemyKind::ForgeBoss
                                : scenario == "catacomb" ? sim::EnemyKind::CatacombBoss
                                                         : sim::EnemyKind::LibraryBoss;
    // Spawned before the boss record is filled in, because the record takes its enemy id and seat
    // from the spawned enemy.
    const sim::EnemyState& enemy = world.SpawnEnemy(kind, At(0, 6), sim::EnemyModifier::None);
    auto boss = std::make_unique<sim::BossState>();
    boss->Kind = kind;
    boss->EnemyId = enemy.Id;
    boss->Floor = 1;
    boss->Encounter = 1;
    boss->Phase = sim::BossPhase::One;
    boss->Seat = enemy.Position;
    boss->Ai.State = sim::StateId(sim::AiStage::Idle);
    boss->Ai.StateStartTick = -1000;
    boss->Ai.StateEndTick = -1000;
    world.Boss = std::move(boss);
    return simulation;
  }
  if (scenario == "movement") return simulation;
  const int count = dense ? 80 : 13;
  for (int j = 0; j < count; ++j) {
    // Thirteen columns, two units apart, from x -12 to 12, with rows half a unit apart from y 3.
    // The halving is done in SimScalar because integer division would merge rows: j = 14 gives
    // (-10, 3.5).
    const Vec2 at(SimScalar(-12 + 2 * (j % 13)), SimScalar(6 + j / 13) / SimScalar(2));
    world.SpawnEnemy(j % 3 == 1 ? sim::EnemyKind::Spitter : sim::EnemyKind::Runner, at,
                     sim::EnemyModifier::None);
  }
  if (scenario == "dense-packed" || scenario == "dense-mixed" || scenario == "dense-coincident") {
    static constexpr sim::EnemyKind Mixed[] = {
        sim::EnemyKind::Runner,  sim::EnemyKind::SmallRunner, sim::EnemyKind::Bruiser,
        sim::EnemyKind::Spitter, sim::EnemyKind::Shielder,    sim::EnemyKind::Leaper,
        sim::EnemyKind::Charger, sim::EnemyKind::Dummy,       sim::EnemyKind::Anvil};
    // Continues the count from the 80 already placed, bringing the total to 400. Columns run from
    // x -13 to 13 and rows from y -6 to 6; n = 80 lands at (13, -6).
    for (int n = 80; n < 400; ++n) {
      int x = -13 + n % 27;
      int y = -8 + n / 27;
      // Lifts spots on the central block clear of it: n = 229 gives (0, 0) and moves to (0, 3), a
      // spot n = 310 also takes.
      if (x > -3 && x < 3 && y > -2 && y < 2) y += 3;
      const Vec2 at = scenario == "dense-coincident" ? At(0, 6) : At(x, y);
      // The divisor must match the length of Mixed. In the other two scenarios every third enemy
      // is a Spitter.
      const sim::EnemyKind kind = scenario == "dense-mixed" ? Mixed[n % 9]
                                  : n % 3 == 1              ? sim::EnemyKind::Spitter
                                                            : sim::EnemyKind::Runner;
      world.SpawnEnemy(kind, at, sim::EnemyModifier::None);
    }
  }
  return simulation;
}

// Depends only on tick, seed and the order of the world's players, so the same replay produces the
// same input each time. The buttons are shared by all players; movement and aim vary with a
// player's position in the list.
std::vector<sim::PlayerCommand> Commands(const sim::Simulation& sim, std::int32_t tick,
                                         std::int32_t seed, bool movement) {
  // Eight directions in units of 1/256. The diagonals use 181, about 0.707 once divided, so all
  // eight have nearly the same length.
  static constexpr int X[] = {256, 181, 0, -181, -256, -181, 0, 181};
  static constexpr int Y[] = {0, 181, 256, 181, 0, -181, -256, -181};
  sim::Buttons held = sim::Buttons::None;
  if (!movement) {
    held = sim::Buttons::Primary;
    // Secondary is held for the first 20 ticks of every 40, while the three below are pressed for
    // single ticks; SlotQ falls on 5, 215, 425.
    if (tick % 40 < 20) held = held | sim::Buttons::Secondary;
    if (tick % 210 == 5) held = held | sim::Buttons::SlotQ;
    if (tick % 300 == 15) held = held | sim::Buttons::SlotE;
    if (tick % 180 == 0) held = held | sim::Buttons::Dash;
  }
  std::vector<sim::PlayerCommand> commands;
  int i = 0;
  for (const auto& player : sim.World().Players) {
    // Turns to the next direction every 90 ticks, with each player one step ahead of the previous:
    // at tick 180 the second player uses entry 3.
    const int d = (tick / 90 + i) % 8;
    const Vec2 move(SimScalar(X[d]) / SimScalar(256), SimScalar(Y[d]) / SimScalar(256));
    // The products are 64-bit so a large seed cannot overflow them. Aim changes every 45 ticks.
    const std::int64_t a = std::int64_t{tick / 45} * 113 + 7 * std::int64_t{seed} + 67 * i;
    const std::int64_t b = std::int64_t{tick / 45} * 73 + 19 * std::int64_t{seed} + 31 * i;
    // For non-negative seeds the aim lies within -12 to 12 by -8 to 8, upper ends excluded. Tick
    // 90, seed 1, first player: b is 165 and a is 233, giving about (-11.36, -7.09).
    const Vec2 aim(SimScalar(static_cast<int>(b % 6144) - 3072) / SimScalar(256),
                   SimScalar(static_cast<int>(a % 4096) - 2048) / SimScalar(256));
    commands.emplace_back(player->Id, move, aim, held, std::nullopt, sim::RecastIntents{});
    ++i;
  }
  return commands;
}

std::vector<ReplayCheckpoint> Checkpoints() {
  std::vector<ReplayCheckpoint> points;
  // Exactly one checkpoint per scenario, seed and tick, so the vector never regrows.
  points.reserve(CheckpointScenarios.size() * CheckpointSeeds.size() * CheckpointTicks);
  for (const std::string_view scenario : CheckpointScenarios)
    for (const std::int32_t seed : CheckpointSeeds)
      Replay(scenario, seed, CheckpointTicks, CheckpointContract,
             [&](std::int32_t t, std::uint64_t hash) {
               // Stored as t + 1, so a checkpoint's tick is the number of steps taken and starts
               // at 1.
               points.push_back(ReplayCheckpoint{std::string(scenario), seed, t + 1, hash});
             });
  return points;
}

std::string Run() {
  std::string table = "scenario,seed,ticks,snapshotBytes,stateDigest,finalHash\n";
  for (const std::string_view scenario : FullScenarios) {
    for (const std::int32_t seed : FullSeeds) {
      std::uint64_t digest = 0xcbf29ce484222325ULL;
      std::uint64_t last = 0;
      const int bytes =
          Replay(scenario, seed, FullTicks, RunContract, [&](std::int32_t, std::uint64_t hash) {
            // Folds in the hash a byte at a time, lowest first; shifting makes the result
            // independent of the machine's byte order, and the unsigned product simply wraps.
            // Because every tick feeds the digest, two runs that differ midway but end alike can
            // be told apart even though their final hashes match.
            for (int k = 0; k < 8; ++k) {
              digest ^= (hash >> (8 * k)) & 0xffU;
              digest *= 0x100000001b3ULL;
            }
            last = hash;
          });
      table += std::string(scenario) + "," + std::to_string(seed) + "," +
               std::to_string(FullTicks) + "," + std::to_string(bytes) + "," + Hex(digest) + "," +
               Hex(last) + "\n";
    }
  }
  return table;
}

}  // namespace net::ProductionReplay
