// Prints one generated room as text: the grid with its walls, stamps, doors
// and spawn points, then the doors, offers and stamps as lists.
//
//   velmora-room --seed N --floor N --room N [--reward NAME]
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/core/Vec2Text.h"
#include "sim/core/ids/BossEnums.h"
#include "sim/core/ids/RoomSpec.h"
#include "sim/core/space/RoomLayout.h"
#include "sim/runs/rooms/RoomExits.h"
#include "sim/runs/rooms/RoomGen.h"
#include "sim/runs/rooms/StampFootprints.h"
#include "sim/runs/rooms/StampKind.h"
#include "tools/common/NumberOption.h"
#include "tools/common/Output.h"

namespace {

// Turns a seed, floor and room number into one generated room and prints it to standard output.
// Parse checks the arguments and fills Options, main passes them to RoomGen::Build, and Print
// writes the header, the grid drawn by Picture and the lists. Picture and Print number the doors
// from the same layout, so an exit's digit in the grid matches its number in the list. The exit
// code is 0 for a printed room or the help, 1 when Flushed reports failure and 2 for a bad command
// line.
constexpr int kMaxFloor = 100;
// kUsage repeats both limits as plain text, so a change here needs the same change there.
constexpr int kRooms = 6;

constexpr const char* kUsage =
    "usage: velmora-room --seed N --floor N --room N [--reward NAME]\n"
    "  --seed N       run seed, any 32-bit integer\n"
    "  --floor N      floor, 1 to 100\n"
    "  --room N       room of the floor, 1 to 6\n"
    "  --reward NAME  reward of the offer taken into the room: None (default), Gold, Xp,\n"
    "                 Shop, Rest, Boss or Finale\n"
    "  --help         this text\n";

// The numbers are optional because 0 is a valid seed: only an unset value marks a missing option.
// Parse leaves all three set whenever it returns neither an error nor help, and Print and main
// dereference them on that promise.
struct Options {
  std::optional<std::int64_t> Seed;
  std::optional<std::int64_t> Floor;
  std::optional<std::int64_t> Room;
  sim::RoomReward Reward = sim::RoomReward::None;
};

// The message of a bad command line; empty when the line was good.
struct Parsed {
  Options Values;
  std::string Error;
  bool Help = false;
};

std::string_view SideName(sim::WallSide side) {
  switch (side) {
    case sim::WallSide::North:
      return "North";
    case sim::WallSide::South:
      return "South";
    case sim::WallSide::East:
      return "East";
    case sim::WallSide::West:
      return "West";
  }
  return "?";
}

// The common check, into an option that stays unset until a good value.
std::string Number(std::string_view name, std::string_view text, std::int64_t lowest,
                   std::int64_t highest, std::optional<std::int64_t>& into) {
  // The check writes to a local, so a refused text leaves the option as it was.
  std::int64_t value = 0;
  std::string error = tools::Number(name, text, lowest, highest, value);
  if (error.empty()) into = value;
  return error;
}

// Reads option and value in pairs and stops at the first fault, so a run reports one message. A
// repeated option replaces the earlier value. Missing options are looked for only after the whole
// line was read.
Parsed Parse(int argc, char** argv) {
  Parsed parsed;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      parsed.Help = true;
      return parsed;
    }
    if (arg != "--seed" && arg != "--floor" && arg != "--room" && arg != "--reward") {
      parsed.Error = "unknown option '" + std::string(arg) + "'";
      return parsed;
    }
    if (i + 1 >= argc) {
      parsed.Error = std::string(arg) + " needs a value";
      return parsed;
    }
    // The increment consumes the value, so the loop goes on at the next option. In "--seed --floor
    // 3" the text "--floor" is taken as the seed's value and refused.
    const std::string_view value = argv[++i];
    if (arg == "--seed")
      parsed.Error = Number(arg, value, INT32_MIN, INT32_MAX, parsed.Values.Seed);
    else if (arg == "--floor")
      parsed.Error = Number(arg, value, 1, kMaxFloor, parsed.Values.Floor);
    else if (arg == "--room")
      parsed.Error = Number(arg, value, 1, kRooms, parsed.Values.Room);
    else {
      bool known = false;
      // Needs the enumerators to run from 0 to Finale without gaps; one added after Finale would
      // not be found. The message below lists the names by hand.
      for (int r = 0; r <= static_cast<int>(sim::RoomReward::Finale); ++r)
        if (sim::NameOf(static_cast<sim::RoomReward>(r)) == value) {
          parsed.Values.Reward = static_cast<sim::RoomReward>(r);
          known = true;
        }
      if (!known)
        parsed.Error = "--reward must be None, Gold, Xp, Shop, Rest, Boss or Finale, got '" +
                       std::string(value) + "'";
    }
    if (!parsed.Error.empty()) return parsed;
  }
  if (!parsed.Values.Seed)
    parsed.Error = "missing --seed";
  else if (!parsed.Values.Floor)
    parsed.Error = "missing --floor";
  else if (!parsed.Values.Room)
    parsed.Error = "missing --room";
  return parsed;
}

// One character per grid cell, north at the top.
std::vector<std::string> Picture(const sim::RoomLayout& layout) {
  const sim::RoomGrid& grid = *layout.Grid;
  // Rows are kept in grid order, south first, and reversed only when copied into lines. Each put
  // overwrites the one before: cells, then doors, enemies and last the player, whose mark wins on
  // a shared cell.
  std::vector<std::string> rows(static_cast<std::size_t>(grid.Rows),
                                std::string(static_cast<std::size_t>(grid.Columns), ' '));
  const auto put = [&](int c, int r, char glyph) {
    if (grid.InGrid(c, r)) rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = glyph;
  };
  for (int r = 0; r < grid.Rows; ++r)
    for (int c = 0; c < grid.Columns; ++c) {
      char glyph = ' ';
      switch (grid.Cell(c, r)) {
        case sim::RoomGrid::Outside:
          // An outside cell becomes wall only when it touches floor, diagonals included, so
          // corners close. Those farther off stay blank.
          for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc)
              if (grid.IsFloor(c + dc, r + dr)) glyph = '#';
          break;
        case sim::RoomGrid::Floor:
        case sim::RoomGrid::StampGap:
          glyph = '.';
          break;
        case sim::RoomGrid::Reserved:
          glyph = ',';
          break;
        case sim::RoomGrid::Stamp:
          glyph = 'X';
          break;
        case sim::RoomGrid::Service:
          glyph = 'S';
          break;
        default:
          glyph = '?';
          break;
      }
      put(c, r, glyph);
    }
  // A doorway shows on the three wall cells just behind it.
  const auto door = [&](const sim::DoorSlot& slot, char glyph) {
    const sim::Vec2 along = slot.Along();
    for (int s = -1; s <= 1; ++s) {
      // Steps back from the slot once by Facing, then sideways by -1, 0 and 1 cells.
      const sim::Vec2 p =
          slot.Position - slot.Facing + along * (sim::SimScalar(s) * sim::RoomGrid::CellSize);
      put(grid.ColumnOf(p.X), grid.RowOf(p.Y), glyph);
    }
  };
  door(layout.Entry, 'E');
  for (std::size_t i = 0; i < layout.Doors.size(); ++i)
    door(layout.Doors[i], static_cast<char>('1' + i));
  for (const sim::Vec2& spawn : layout.EnemySpawns)
    put(grid.ColumnOf(spawn.X), grid.RowOf(spawn.Y), 'e');
  put(grid.ColumnOf(layout.PlayerSpawn.X), grid.RowOf(layout.PlayerSpawn.Y), '@');

  std::vector<std::string> lines;
  // Counting down from the highest row puts north on top. A row with no marks becomes an empty
  // line but keeps its place in the picture.
  for (int r = grid.Rows - 1; r >= 0; --r) {
    std::string line = rows[static_cast<std::size_t>(r)];
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

void Print(const Options& options, const sim::RoomLayout& layout) {
  std::printf("seed %lld floor %lld room %lld reward %s\n", static_cast<long long>(*options.Seed),
              static_cast<long long>(*options.Floor), static_cast<long long>(*options.Room),
              sim::ToString(options.Reward).c_str());
  // The archetype name is printed by its length, so it needs no closing zero.
  std::printf("theme %s archetype %.*s size %s sub-seed %d fallback %s identity %d\n",
              sim::ToString(layout.Theme).c_str(),
              static_cast<int>(sim::ArchetypeName(layout.Archetype).size()),
              sim::ArchetypeName(layout.Archetype).data(),
              layout.Size == sim::RoomSize::Large ? "Large" : "Normal", layout.Seed,
              layout.Fallback ? "yes" : "no", layout.IdentityIndex);
  for (const std::string& line : Picture(layout)) std::printf("%s\n", line.c_str());
  std::printf(
      "legend: # wall  . floor  , kept free  X stamp  S service  E entry  1-3 exits  @ player "
      "spawn  "
      "e enemy spawn\n");
  const auto slot = [](const sim::DoorSlot& s) {
    return sim::ToString(s.Position) + " " + std::string(SideName(s.Side)) +
           (s.Flush ? " flush" : "");
  };
  std::printf("entry %s\n", slot(layout.Entry).c_str());
  for (std::size_t i = 0; i < layout.Doors.size(); ++i) {
    // Offers may be absent or fewer than the doors; an exit without one shows a dash.
    const std::string offer =
        layout.Offers && i < layout.Offers->size() ? (*layout.Offers)[i].ToString() : "-";
    std::printf("exit %zu %s -> %s\n", i + 1, slot(layout.Doors[i]).c_str(), offer.c_str());
  }
  std::printf("player spawn %s\n", sim::ToString(layout.PlayerSpawn).c_str());
  std::string spawns;
  for (const sim::Vec2& spawn : layout.EnemySpawns) spawns += " " + sim::ToString(spawn);
  std::printf("enemy spawns%s\n", spawns.c_str());
  std::printf("reward point %s\n", sim::ToString(layout.RewardPoint).c_str());
  std::printf("stamps %zu\n", layout.Stamps.size());
  for (const sim::PlacedStamp& stamp : layout.Stamps)
    std::printf("  %s at (%d, %d)%s\n", sim::ToString(stamp.Kind).c_str(), stamp.Column, stamp.Row,
                stamp.Vertical ? " vertical" : "");
}

}  // namespace

int main(int argc, char** argv) {
  const Parsed parsed = Parse(argc, argv);
  if (parsed.Help) {
    std::fputs(kUsage, stdout);
    return tool_output::Flushed("velmora-room") ? 0 : 1;
  }
  if (!parsed.Error.empty()) {
    std::fprintf(stderr, "velmora-room: %s\n%s", parsed.Error.c_str(), kUsage);
    return 2;
  }
  const Options& options = parsed.Values;
  // Parse held the seed to 32 bits and the floor and room to 100 and 6, so these casts lose
  // nothing.
  const auto layout = sim::RoomGen::Build(
      static_cast<std::int32_t>(*options.Seed), static_cast<std::int32_t>(*options.Floor),
      static_cast<std::int32_t>(*options.Room), sim::RoomSpec(options.Reward));
  Print(options, *layout);
  return tool_output::Flushed("velmora-room") ? 0 : 1;
}
