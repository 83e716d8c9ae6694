// The minor entity readers on arbitrary bodies: the first byte picks shot,
// delivery, pickup, hazard, split, effigy, orbit, recent burst or the barrel
// section; the rest is the body.
#include <cstdint>
#include <vector>

#include "net/wire/GameRecords.h"
#include "net/wire/MinorRecords.h"
#include "tests/fuzz/RecordSeeds.h"

namespace {

namespace WS = net::WorldSnapshot;
// Must match the switch in the target: cases 0 to 7 and the default, which takes 8. A higher value
// without a new case would send the extra kinds to the barrel reader.
constexpr int Kinds = 9;

}  // namespace

namespace fuzz {

std::vector<Bytes> Seeds() {
  std::vector<Bytes> seeds;
  sim::HostileState shot;
  shot.Id = 5;
  shot.Reacted = sim::ReactedState::Steam;
  // The first argument is the kind byte, and it has to equal the target's case for the same type.
  // Seeds 0 to 6 are made this way; the burst and the barrels below put their kind in by hand.
  seeds.push_back(fuzz::Seed(0, shot));
  sim::EnemyDeliveryState delivery;
  delivery.Id = delivery.OwnerId = delivery.TargetId = 2;
  delivery.ArrivalTick = 9;
  seeds.push_back(fuzz::Seed(1, delivery));
  sim::PickupState pickup;
  pickup.Id = 3;
  seeds.push_back(fuzz::Seed(2, pickup));
  sim::HazardState hazard;
  hazard.Id = 4;
  // The drop's enemy is set along with this kind, so the seed carries a value other than the
  // default there.
  hazard.Kind = sim::HazardKind::OrbitalDrop;
  hazard.DropEnemy = sim::EnemyKind::Leaper;
  seeds.push_back(fuzz::Seed(3, hazard));
  sim::PendingSplit split;
  split.ParentId = 6;
  split.Children = 3;
  seeds.push_back(fuzz::Seed(4, split));
  sim::EffigyState effigy;
  effigy.Id = effigy.OwnerId = 7;
  seeds.push_back(fuzz::Seed(5, effigy));
  sim::OrbitState orbit;
  orbit.Id = orbit.OwnerId = 8;
  orbit.Marks = {{1, 2, 3}};
  orbit.LabelledPartners = {4, 5};
  seeds.push_back(fuzz::Seed(6, orbit));
  // One byte for the kind and 60 for the record, which is written through a span that begins after
  // the kind.
  Bytes burst(61);
  burst[0] = 7;
  WS::WriteGameRecord(sim::RecentBurst(9, sim::Element::Storm, {}, sim::SimScalar(2), 4),
                      std::span<std::uint8_t>(burst).subspan(1), 0);
  seeds.push_back(burst);
  // The two spots differ in their scalar, 5 against zero, and in their last two values, 0 and 0
  // against 7 and 9, so one section holds both variants.
  const std::vector<sim::BarrelSpot> spots = {{sim::Vec2(1, 2), sim::SimScalar(5), 0, 0, 0},
                                              {sim::Vec2(3, 4), sim::SimScalar::Zero, 0, 7, 9}};
  // The section's size depends on the spots, so it is computed from them, plus one for the kind.
  Bytes barrels(static_cast<std::size_t>(WS::BarrelBytesFor(spots)) + 1);
  barrels[0] = 8;
  // Starts behind the kind byte. WriteBarrels takes the position as a variable, so a literal would
  // not do here.
  int offset = 1;
  WS::WriteBarrels(barrels, offset, spots, 30);
  seeds.push_back(barrels);
  return seeds;
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Reading data[0] below needs at least one byte; the body after it may be empty.
  if (size < 1 || size > 300000) return 0;
  const std::span<const std::uint8_t> body(data + 1, size - 1);
  // The readers may refuse a body with either exception caught below, and the input then counts as
  // handled.
  try {
    // Every byte value finds a reader: 16 % 9 = 7, for example, is a recent burst.
    switch (data[0] % Kinds) {
      case 0:
        fuzz::Read<sim::HostileState>(body);
        break;
      case 1:
        fuzz::Read<sim::EnemyDeliveryState>(body);
        break;
      case 2:
        fuzz::Read<sim::PickupState>(body);
        break;
      case 3:
        fuzz::Read<sim::HazardState>(body);
        break;
      case 4:
        fuzz::Read<sim::PendingSplit>(body);
        break;
      case 5:
        fuzz::Read<sim::EffigyState>(body);
        break;
      case 6:
        fuzz::Read<sim::OrbitState>(body);
        break;
      case 7:
        WS::ReadGameRecentBurst(body, 0, static_cast<int>(body.size()));
        break;
      default: {
        // The barrels are a whole section and not a single record, so they are read through a
        // cursor into a list.
        std::vector<sim::BarrelSpot> spots;
        WS::Cursor at(body, 0, static_cast<int>(body.size()));
        WS::ReadBarrels(at, spots);
        break;
      }
    }
  } catch (const sim::ArgumentException&) {
  } catch (const sim::InvalidOperationException&) {
  }
  return 0;
}
