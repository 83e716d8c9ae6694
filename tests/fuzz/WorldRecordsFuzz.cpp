// The world, hub, director and room context readers on arbitrary bodies: the first byte
// picks the kind, the rest is the body.
#include <cstdint>
#include <vector>

#include "net/wire/GameRecords.h"
#include "net/wire/RoomContext.h"
#include "net/wire/WorldRecords.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

namespace WS = net::WorldSnapshot;

// Lays out a seed as the fuzz entry point takes it apart: the kind byte, then the record. The
// extra byte in the size makes room for the kind, and the subspan lets the record be written at
// offset 0 of its own body. The kind passed must match the case that reads that record type.
template <class R>
fuzz::Bytes Seed(std::uint8_t kind, const R& record) {
  fuzz::Bytes b(static_cast<std::size_t>(WS::GameRecordBytes(record)) + 1);
  b[0] = kind;
  WS::WriteGameRecord(record, std::span<std::uint8_t>(b).subspan(1), 0);
  return b;
}

// R appears only in the body, so callers must name it. The record is filled from a fresh default
// and then dropped: the check is that reading ends normally or with an accepted exception.
template <class R>
void Read(std::span<const std::uint8_t> body) {
  R into;
  WS::ReadGameRecordInto(&into, body, 0, static_cast<int>(body.size()));
}

}  // namespace

namespace fuzz {

// Sets flags and fills lists in each record, since a default one would leave their contents out of
// the starting inputs.
std::vector<Bytes> Seeds() {
  std::vector<Bytes> seeds;
  net::GameWorldRecord world;
  world.RandomState = 99;
  world.FlowColumns = world.FlowRows = 8;
  world.FlowSeeds = {3, 9};
  world.Grates = {sim::Vec2(1, 1)};
  world.BarrelSpots = {{sim::Vec2(2, 2), sim::SimScalar(10), 0, 0, 0}};
  world.HasRun = world.HasPractice = true;
  seeds.push_back(Seed(0, world));
  net::GameHubRecord hub;
  hub.HasPractice = true;
  hub.PracticePortal = sim::Vec2(4, 0);
  hub.PracticeFacing = sim::Vec2(0, 1);
  hub.VotedZone = 1;
  seeds.push_back(Seed(1, hub));
  sim::WaveDirectorState state;
  state.Room = 2;
  state.Floor = 1;
  state.SpawnPoints = std::vector<sim::Vec2>{sim::Vec2(1, 0), sim::Vec2(0, 1)};
  state.Budgets = std::vector<int>{6, 6};
  state.Elites = std::vector<sim::WaveOrder>{{sim::EnemyKind::Bruiser, false, 1}};
  // An empty list beside the filled ones, so both forms occur in one seed.
  state.ToWarn = std::vector<sim::WaveOrder>{};
  state.Pending = std::vector<sim::WavePending>{{{sim::EnemyKind::Leaper, true, 0}, {}, 40}};
  seeds.push_back(Seed(2, net::GameDirectorRecord{state}));
  net::GameRoomContextRecord context;
  context.HasRun = true;
  context.Floor = context.Room = 1;
  context.HasExplicitGeometry = true;
  context.Geometry.Walls = {sim::Box(sim::Vec2(-4, -4), sim::Vec2(4, 4))};
  context.Geometry.OuterCount = 1;
  context.Geometry.Bound = sim::Circle(sim::Vec2(0, 0), sim::SimScalar(6));
  context.Offer.resize(2);
  context.Arena.EnemySpawns = {sim::Vec2(2, 2)};
  context.Arena.Doors = {
      sim::DoorSlot(sim::Vec2(0, 4), sim::Vec2(0, -1), sim::WallSide::North, true, false)};
  seeds.push_back(Seed(3, context));
  return seeds;
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One byte alone is accepted and gives the reader an empty body.
  if (size < 1 || size > 300000) return 0;
  const std::span<const std::uint8_t> body(data + 1, size - 1);
  // Only these two exception types count as a refusal of bad bytes; another type escapes and fails
  // the input.
  try {
    // The remainder gives every first byte a reader: 7 % 4 = 3 reads a room context, as the seed's
    // own 3 does.
    switch (data[0] % 4) {
      case 0:
        Read<net::GameWorldRecord>(body);
        break;
      case 1:
        Read<net::GameHubRecord>(body);
        break;
      case 2:
        Read<net::GameDirectorRecord>(body);
        break;
      default:
        Read<net::GameRoomContextRecord>(body);
        break;
    }
  } catch (const sim::ArgumentException&) {
  } catch (const sim::InvalidOperationException&) {
  }
  return 0;
}
