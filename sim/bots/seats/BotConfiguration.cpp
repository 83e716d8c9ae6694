/*
 * Keeps one companion choice for each of seats 2 to 4 and steers their classes towards those least
 * used by the humans and the other companions. The constructor fills the seats, SetHumanClasses
 * recounts the humans and re-rolls seats whose class is no longer among the least used, and Select
 * applies a request for one seat. These all build choices through Resolve, which reads the seed,
 * the seat's generation and the classes currently held elsewhere. Peers therefore agree only if
 * they make the same calls in the same order.
 */
#include "sim/bots/seats/BotConfiguration.h"

#include <optional>

#include "sim/core/SimRandom.h"
#include "sim/core/catalogs/ClassCatalog.h"

namespace sim {
namespace {

constexpr bool KnownTheme(std::int32_t theme) noexcept {
  return static_cast<std::uint32_t>(theme) <= static_cast<std::uint32_t>(BotTheme::Support);
}

// The bit index is the seat itself, not seat - 1: seat 2 is mask value 4.
constexpr bool Excluded(std::int32_t excludedSeats, std::int32_t seat) noexcept {
  return (excludedSeats & (1 << seat)) != 0;
}

}  // namespace

BotConfiguration::BotConfiguration(std::int32_t seed) : _seed(seed) {
  // Ascending order matters: a seat not yet resolved is not Present and goes uncounted, so seat 2
  // draws freely, seat 3 avoids seat 2's class and seat 4 avoids both while an unused class
  // remains.
  for (std::int32_t seat = 2; seat <= 4; ++seat)
    _choices[static_cast<std::size_t>(seat)] = Resolve(seat, 1, -1, BotTheme::None, 0);
}

BotChoice BotConfiguration::For(std::int32_t seat) const noexcept {
  if (seat < 2 || seat > 4) return BotChoice();
  return _choices[static_cast<std::size_t>(seat)];
}

BotChoice BotConfiguration::Resolve(std::int32_t seat, std::int32_t generation, std::int32_t cls,
                                    BotTheme theme, std::int32_t excludedSeats) const {
  // A named class skips the balancing below, even if others already play it.
  if (cls >= 0) {
    return BotChoice(
        generation, cls, theme,
        BotLoadout::Resolve(_seed, seat, generation, static_cast<ClassId>(cls), theme));
  }
  const BotLoadout drawn = BotLoadout::Resolve(_seed, seat, generation, std::nullopt, theme);
  const std::int32_t least = LeastClassUses(seat, excludedSeats);
  if (ClassUses(static_cast<std::int32_t>(drawn.Class), seat, excludedSeats) == least)
    return BotChoice(generation, cls, theme, drawn);
  const auto classes = ClassCatalog::All();
  std::uint32_t ties = 0;
  for (const ClassDef& c : classes)
    if (ClassUses(static_cast<std::int32_t>(c.Id), seat, excludedSeats) == least) ++ties;
  // The same seed as the draw, so the first number is the draw's own.
  SimRandom random(BotLoadout::SeedFor(_seed, seat, generation));
  // least is the minimum over these same classes, so ties is at least 1 and n ends on one of them.
  // With three classes, the first taken and a number of 9, the draw gives 9 % 3 = 0, the taken
  // class; 9 % 2 = 1 then picks the second free one, the third class.
  std::uint32_t n = random.NextUInt() % ties;
  for (const ClassDef& c : classes) {
    if (ClassUses(static_cast<std::int32_t>(c.Id), seat, excludedSeats) != least) continue;
    if (n == 0) return BotChoice(generation, cls, theme, BotLoadout(c.Id, theme));
    --n;
  }
  return BotChoice(generation, cls, theme, drawn);
}

std::int32_t BotConfiguration::ClassUses(std::int32_t cls, std::int32_t seat,
                                         std::int32_t excludedSeats) const {
  // The seat itself is left out of the count, so its present class never weighs against keeping or
  // redrawing it.
  std::int32_t uses =
      cls >= 0 && cls < ClassCount ? _humanClasses[static_cast<std::size_t>(cls)] : 0;
  for (std::int32_t s = 2; s <= 4; ++s) {
    if (s == seat || Excluded(excludedSeats, s)) continue;
    const BotChoice& choice = _choices[static_cast<std::size_t>(s)];
    if (choice.Present() && static_cast<std::int32_t>(choice.Loadout.Class) == cls) ++uses;
  }
  return uses;
}

std::int32_t BotConfiguration::LeastClassUses(std::int32_t seat, std::int32_t excludedSeats) const {
  std::int32_t least = INT32_MAX;
  for (const ClassDef& c : ClassCatalog::All()) {
    const std::int32_t uses = ClassUses(static_cast<std::int32_t>(c.Id), seat, excludedSeats);
    if (uses < least) least = uses;
  }
  return least;
}

bool BotConfiguration::Satisfies(std::int32_t seat, std::int32_t excludedSeats) const {
  const BotChoice& choice = _choices[static_cast<std::size_t>(seat)];
  return ClassUses(static_cast<std::int32_t>(choice.Loadout.Class), seat, excludedSeats) ==
         LeastClassUses(seat, excludedSeats);
}

bool BotConfiguration::SetHumanClasses(std::span<const std::int32_t> humans,
                                       std::int32_t excludedSeats) {
  // Counts start afresh on each call, so humans must hold the whole party; ids outside the class
  // range are ignored.
  _humanClasses.fill(0);
  for (const std::int32_t cls : humans)
    if (cls >= 0 && cls < ClassCount) ++_humanClasses[static_cast<std::size_t>(cls)];
  bool changed = false;
  // A re-roll changes the counts the other seats see, so passes repeat until one changes nothing,
  // four at the most.
  for (int pass = 0; pass < 4; ++pass) {
    bool rerolled = false;
    for (std::int32_t seat = 2; seat <= 4; ++seat) {
      BotChoice& choice = _choices[static_cast<std::size_t>(seat)];
      // Fixed is INT32_MAX, so it has to be ruled out before the generation is raised below, which
      // would overflow.
      if (!choice.Present() || choice.Generation == BotChoice::Fixed ||
          choice.RequestedClass >= 0 || Excluded(excludedSeats, seat) ||
          Satisfies(seat, excludedSeats))
        continue;
      choice = Resolve(seat, choice.Generation + 1, -1, choice.RequestedTheme, excludedSeats);
      rerolled = true;
    }
    if (!rerolled) break;
    changed = true;
  }
  return changed;
}

bool BotConfiguration::Select(std::int32_t seat, std::int32_t cls, BotTheme theme,
                              std::int32_t excludedSeats) {
  if (seat < 2 || seat > 4 || cls < -1 || cls >= ClassCount ||
      !KnownTheme(static_cast<std::int32_t>(theme)))
    return false;
  BotChoice& choice = _choices[static_cast<std::size_t>(seat)];
  // Repeating the request in force succeeds without raising the generation, so the class is not
  // drawn again. This comes before the Fixed test, so a fixed seat also accepts its own request.
  if (cls == choice.RequestedClass && theme == choice.RequestedTheme) return true;
  if (choice.Generation == BotChoice::Fixed) return false;
  choice = Resolve(seat, choice.Generation + 1, cls, theme, excludedSeats);
  return true;
}

}  // namespace sim
