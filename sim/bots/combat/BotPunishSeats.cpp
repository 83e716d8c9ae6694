// Where a bot stands while a boss can only be hurt from one place, and how
// the Warden's domes are shared out among the bots.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "sim/bots/combat/BotCombatPolicy.h"
#include "sim/bots/survival/BotSurvival.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/ids/EnemyKind.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/WardenState.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/core/tuning/TuningBosses.h"

namespace sim::BotCombatPolicy {

namespace {

// Player ids run from 1 to this number, and the arrays below store a player at id - 1.
constexpr int Seats = 4;
// Domes beyond this many are never handed out (the free set is a bit mask).
constexpr std::size_t MaxDomes = 64;

// Both halves are needed: a warden with no hold domes has nothing to share out, and domes count
// only during the hold or the rift step. A true result also means world.Warden is not null.
bool DomesLive(const SimWorld& world) {
  const WardenState* warden = world.Warden.get();
  return warden != nullptr && !warden->HoldDomes.empty() &&
         (warden->InHold() || warden->Ai.State.Stage == AiStage::RiftStep);
}

// The masks are joined, so a caller that passes 0 still gets the bots the run itself lists.
std::int32_t BotsOf(const SimWorld& world, std::int32_t partyBots) {
  return partyBots | (world.Run != nullptr ? world.Run->BotActors : 0);
}

// Tries every way to give the bots free domes, going without included, and keeps the best. Walks
// must be filled before Step(0, free) is called. BestServed starts at -1 so that the first
// complete trial wins even if it serves nobody, which is what puts real values in Best.
struct Search {
  std::span<const Vec2> Bots;
  std::span<const Vec2> Domes;
  // Each walk is measured once, not once per assignment tried.
  std::array<std::array<SimScalar, MaxDomes>, Seats> Walks{};
  std::array<int, Seats> Trial{};
  std::array<int, Seats> Best{};
  int BestServed = -1;
  SimScalar BestLongest{};
  SimScalar BestTotal{};

  // Ranks a complete trial by bots served, then by the shortest longest walk, then by the smallest
  // total. Walks of 6 and 6 beat walks of 1 and 9: the total is 12 against 10, but the last bot
  // arrives after 6 instead of 9.
  void Leaf() {
    int served = 0;
    SimScalar longest = SimScalar::Zero;
    SimScalar total = SimScalar::Zero;
    for (std::size_t i = 0; i < Bots.size(); ++i) {
      if (Trial[i] < 0) continue;
      const SimScalar walk = Walks[i][static_cast<std::size_t>(Trial[i])];
      ++served;
      if (walk > longest) longest = walk;
      total += walk;
    }
    const bool better = served > BestServed ||
                        (served == BestServed &&
                         (longest < BestLongest || (longest == BestLongest && total < BestTotal)));
    // A full tie keeps the earlier trial, so the result depends only on the order of bots and
    // domes.
    if (!better) return;
    BestServed = served;
    BestLongest = longest;
    BestTotal = total;
    Best = Trial;
  }

  // The free mask is passed by value, so stepping back to try another dome needs no undo.
  void Step(std::size_t bot, std::uint64_t free) {
    if (bot == Bots.size()) {
      Leaf();
      return;
    }
    for (std::size_t d = 0; d < Domes.size(); ++d) {
      const std::uint64_t bit = std::uint64_t{1} << d;
      if ((free & bit) == 0) continue;
      Trial[bot] = static_cast<int>(d);
      Step(bot + 1, free & ~bit);
    }
    // Going without is tried for each bot even while domes are free. With fewer domes than bots
    // this is how the search compares who should be left out.
    Trial[bot] = -1;
    Step(bot + 1, free);
  }
};

// The dome of the asking bot, or -1.
int DomeIndexFor(const SimWorld& world, const PlayerState& player, std::int32_t partyBots) {
  const WardenState* warden = world.Warden.get();
  if (world.Run == nullptr || warden == nullptr) return -1;
  const std::size_t n = std::min(warden->HoldDomes.size(), MaxDomes);
  // Shifting a 64-bit value by 64 is undefined, so the full mask is written out. Three domes give
  // (1 << 3) - 1 = 7, the lowest three bits.
  std::uint64_t free = n == MaxDomes ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
  const std::int32_t bots = BotsOf(world, partyBots);

  std::array<const PlayerState*, Seats> seats{};
  for (int id = 1; id <= Seats; ++id) {
    const PlayerState* seat = world.FindPlayer(id);
    if (seat != nullptr && seat->Alive()) seats[static_cast<std::size_t>(id - 1)] = seat;
  }
  // People keep whatever domes they stand in.
  for (int id = 1; id <= Seats; ++id) {
    const PlayerState* seat = seats[static_cast<std::size_t>(id - 1)];
    if (seat == nullptr || IsBot(bots, id)) continue;
    for (std::size_t d = 0; d < n; ++d)
      if (InRift(*warden, static_cast<int>(d), *seat)) free &= ~(std::uint64_t{1} << d);
  }
  // A bot already in a free dome keeps it.
  std::array<Vec2, Seats> waiting{};
  std::array<int, Seats> waitingIds{};
  std::size_t count = 0;
  for (int id = 1; id <= Seats; ++id) {
    const PlayerState* seat = seats[static_cast<std::size_t>(id - 1)];
    if (seat == nullptr || !IsBot(bots, id)) continue;
    bool kept = false;
    for (std::size_t d = 0; d < n && !kept; ++d) {
      const std::uint64_t bit = std::uint64_t{1} << d;
      if ((free & bit) == 0 || !InRift(*warden, static_cast<int>(d), *seat)) continue;
      free &= ~bit;
      kept = true;
      // Later seats cannot take this dome away, so the answer is already final.
      if (id == player.Id) return static_cast<int>(d);
    }
    if (kept) continue;
    waiting[count] = seat->Position;
    waitingIds[count] = id;
    ++count;
  }
  // The asker's id only picks which entry is returned. Bots asked with the same world and mask
  // therefore work out the same sharing and never get the same dome.
  std::array<int, Seats> domeOf{};
  Assign(std::span<const Vec2>(waiting.data(), count),
         std::span<const Vec2>(warden->HoldDomes.data(), n), free,
         std::span<int>(domeOf.data(), count));
  for (std::size_t i = 0; i < count; ++i)
    if (waitingIds[i] == player.Id) return domeOf[i];
  // Reached when the asker is a person, is dead or has an id outside the seats.
  return -1;
}

}  // namespace

// The rim counts as inside, and an index outside the list is answered with false.
bool InRift(const WardenState& warden, int index, const PlayerState& player) {
  if (index < 0 || static_cast<std::size_t>(index) >= warden.HoldDomes.size()) return false;
  return Vec2::Distance(player.Position, warden.HoldDomes[static_cast<std::size_t>(index)]) <=
         Tuning::WardenDomeRadius;
}

// Writes one dome index or -1 per entry of domeOf. Bots past the fourth get -1, and free bits at
// or above the number of domes are ignored.
void Assign(std::span<const Vec2> bots, std::span<const Vec2> domes, std::uint64_t free,
            std::span<int> domeOf) {
  Search search{.Bots = bots.first(std::min(bots.size(), std::size_t{Seats})),
                .Domes = domes.first(std::min(domes.size(), MaxDomes))};
  for (std::size_t i = 0; i < search.Bots.size(); ++i)
    for (std::size_t d = 0; d < search.Domes.size(); ++d)
      search.Walks[i][d] = Vec2::Distance(search.Bots[i], search.Domes[d]);
  search.Step(0, free);
  for (std::size_t i = 0; i < domeOf.size(); ++i)
    domeOf[i] = i < search.Bots.size() ? search.Best[i] : -1;
}

bool DomeSeatFor(const SimWorld& world, const PlayerState& player, Vec2& seat,
                 std::int32_t partyBots) {
  seat = Vec2::Zero;
  const int dome = DomeIndexFor(world, player, partyBots);
  if (dome < 0) return false;
  seat = world.Warden->HoldDomes[static_cast<std::size_t>(dome)];
  return true;
}

// Does not ask whether the domes are live, and takes the bots from the run alone.
bool WardenDomeFor(const SimWorld& world, const PlayerState& player, Vec2& seat) {
  return DomeSeatFor(world, player, seat, 0);
}

// The answer means the bot should go to the seat. With live domes it stays true for a bot already
// inside its own; the boss cases return false once the bot is in place, though seat has been
// written by then.
bool PunishSeatFor(const SimWorld& world, const PlayerState& player, Vec2& seat,
                   std::int32_t botMask) {
  seat = Vec2::Zero;
  if (DomesLive(world)) return DomeSeatFor(world, player, seat, botMask);
  const BossState* boss = world.Boss.get();
  // Only an overheating forge or a standing lich gives a seat: the boss's
  // body is looked up for those alone.
  if (boss == nullptr || !((boss->Kind == EnemyKind::ForgeBoss && boss->Venting()) ||
                           (boss->Kind == EnemyKind::CatacombBoss && boss->Standing())))
    return false;
  const EnemyState* body = world.FindEnemy(boss->EnemyId);
  if (body == nullptr) return false;
  if (boss->Kind == EnemyKind::ForgeBoss && boss->Venting()) {
    const Vec2 back = -boss->Facing.Normalized();
    seat = body->Position + back * BackConeSeatDistance;
    // On the exact centre there is no direction to measure, so the bot is sent to the seat.
    if (player.Position == body->Position) return true;
    // The dot product is 1 straight behind the boss and -1 straight in front, so a value below the
    // cosine lies outside the back cone.
    return Vec2::Dot((player.Position - body->Position).Normalized(), back) < BackConeSeatCos;
  }
  if (boss->Kind == EnemyKind::CatacombBoss && boss->Standing()) {
    seat = body->Position;
    // The bot must be a full unit inside the dome's edge before it counts as seated.
    return !(player.Position - body->Position).LengthAtMost(Tuning::LichStandDomeRadius - 1);
  }
  return false;
}

bool PunishSeat(const SimWorld& world, const PlayerState& player, Vec2& seat) {
  return PunishSeatFor(world, player, seat, 0);
}

bool OwesDome(const SimWorld& world, const PlayerState& player, std::int32_t botMask) {
  Vec2 seat;
  return DomesLive(world) && DomeSeatFor(world, player, seat, botMask);
}

bool SeatToDashTo(const SimWorld& world, const PlayerState& player, std::int32_t partyBots,
                  Vec2& seat) {
  if (!PunishSeatFor(world, player, seat, partyBots)) return false;
  // Live domes return here. Past this line PunishSeatFor has succeeded through the boss, so
  // world.Boss is not null.
  if (DomesLive(world)) return !(player.Position - seat).LengthAtMost(Tuning::WardenDomeRadius);
  if (!world.Boss->Venting()) return true;
  // Through the overheat stand a dash is worth it only when another one is
  // ready before the stand ends.
  return world.Boss->Ai.StateEndTick >=
         BotSurvival::DashAgainFrom(world, player, Builds::SheetFor(world, player.Id),
                                    world.Tick + Tuning::Ticks(Tuning::DashDuration));
}

bool WadesThroughSlag(const SimWorld& world, const PlayerState& player, std::int32_t partyBots) {
  Vec2 seat;
  // Exactly half health is enough: 50 of 100 passes, 49 gives 98 and fails.
  return player.Health * 2 >= player.MaxHealth && PunishSeatFor(world, player, seat, partyBots);
}

}  // namespace sim::BotCombatPolicy
