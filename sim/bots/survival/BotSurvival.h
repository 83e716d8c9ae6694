#pragma once
// How a bot keeps alive: it forecasts where it would be over the next 18
// ticks for a candidate move, sums how deep the perceived threats reach into
// it (the first six ticks count three times), and picks the move, walk or
// dash, that is hit least. Shelter spots from domes and pillar shadows are
// answered here too. No state is kept between calls.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "sim/bots/threat/BotNovaCover.h"
#include "sim/bots/threat/BotThreat.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {

class SimWorld;
class StatSheet;
class EnemyNavigation;
class BotForecastGeometry;
struct BotShelterMemo;
struct PlayerState;

class BotSurvival {
 public:
  static constexpr int HorizonTicks = 18;
  static constexpr int Steps = HorizonTicks + 1;
  static constexpr int RingWaitTicks = 4;
  static constexpr int RingReserveTicks = 6;
  using Covers = std::array<BotNovaCover, Steps>;

  // Eight unit directions east first, counter-clockwise, then standing still.
  static const std::array<Vec2, 9>& Directions();
  // The player's walking speed now, with its build and the momentum factor.
  static SimScalar WalkOf(const SimWorld& world, const PlayerState& player);

  // covers[i]: the first cover among the threats up at tick + i (Cover's
  // answer), empty where none is.
  static void PrepareCovers(std::span<const BotThreat> threats, int tick, Covers& covers);
  // One risk question: the forecast walk from Origin along Move at Speed,
  // from Tick on.
  struct RiskQuery {
    Vec2 Origin{};
    Vec2 Move{};
    SimScalar Speed{};
    int Tick = 0;
    // A walking speed per step; empty walks at Speed throughout.
    std::span<const SimScalar> WalkingSpeeds{};
    bool ImminentOnly = false;
    bool DamagingOnly = false;
    // Bit k leaves threat k out.
    std::uint64_t IgnoredMask = 0;
    bool SkipGround = false;
    // A caller that only asks whether the walk beats this bound lets the sum
    // stop as soon as it passes it: the risk comes back above the bound, not
    // whole, and the advisory sum is then cut short too.
    SimScalar StopAbove = SimScalar::MaxValue;
    // The cover up at Tick among the threats asked, when the caller has it;
    // null asks for it again.
    const BotNovaCover* UpCover = nullptr;
  };
  // The weighted depth of the non-advisory threats along the forecast walk;
  // advisory ones are summed into `advisory` when it is given. Without covers
  // they are prepared from the query's tick.
  static SimScalar RiskPrepared(const SimWorld& world, const PlayerState& player,
                                const RiskQuery& query, std::span<const BotThreat> threats,
                                BotForecastGeometry& geometry, const Covers* covers = nullptr,
                                SimScalar* advisory = nullptr);
  // The same over a geometry of its own: for a single question, not a plan.
  static SimScalar Risk(const SimWorld& world, const PlayerState& player, Vec2 origin, Vec2 move,
                        SimScalar speed, int tick, std::span<const BotThreat> threats,
                        bool imminentOnly, bool damagingOnly);
  // Standing at the point from the tick on is hit whatever the bot does.
  static bool Doomed(std::span<const BotThreat> threats, Vec2 point, int fromTick);
  static bool Clear(const SimWorld& world, const PlayerState& player, EnemyNavigation& navigation,
                    Vec2 delta, bool dash);
  static bool ClearFrom(const SimWorld& world, const PlayerState& player,
                        EnemyNavigation& navigation, Vec2 origin, Vec2 delta, bool dash);
  static int DashAgainFrom(const SimWorld& world, const PlayerState& player, const StatSheet& sheet,
                           int landingTick);
  // Whether the bot must wade through lasting ground to reach the nova dome in time.
  static bool NovaShelterWades(const SimWorld& world, const PlayerState& player,
                               std::span<const BotThreat> threats, Vec2 goal);
  static bool CanExecuteEscapeStep(const SimWorld& world, const PlayerState& player,
                                   const BotForecastGeometry& geometry, Vec2 move, SimScalar speed);
  static std::uint64_t IgnoredLater(const SimWorld& world, const PlayerState& player,
                                    const StatSheet& sheet, std::span<const BotThreat> threats,
                                    int landingTick);
  static bool InwardRingDirection(const PlayerState& player, std::span<const BotThreat> threats,
                                  int tick, Vec2& inward);
  static bool ReservesForRing(const SimWorld& world, const PlayerState& player,
                              std::span<const BotThreat> threats, BotForecastGeometry& geometry,
                              Vec2 walk, SimScalar speed, std::span<const SimScalar> speeds);
  static bool WaitsForRing(const PlayerState& player, std::span<const BotThreat> threats, int tick);
  // A plan's move (in: the move asked; out: the one planned), whether it is
  // a dash, and the walk that follows a dash out of a crack.
  struct EscapePlan {
    Vec2 Move{};
    bool Dash = false;
    Vec2 Escape{};
  };
  // The last tick's dodge, and whether a dash may end in an escape walk.
  struct EscapeRules {
    Vec2 PreviousDodge{};
    bool AllowEscape = false;
    bool FirstEscapeWalk = false;
    // The player's walking speed now, WalkOf's, when the caller has it.
    std::optional<SimScalar> Walk{};
  };
  // Whether a change of the move (walk or dash) is needed and which; false
  // leaves the plan as it was.
  static bool PlanPreparedWithEscape(const SimWorld& world, const PlayerState& player,
                                     EnemyNavigation& navigation,
                                     std::span<const BotThreat> threats,
                                     BotForecastGeometry& geometry, EscapePlan& plan,
                                     const EscapeRules& rules);
  // With no previous dodge, over a geometry of its own.
  static bool Plan(const SimWorld& world, const PlayerState& player, EnemyNavigation& navigation,
                   std::span<const BotThreat> threats, Vec2& move, bool& dash);
  static bool PlanPrepared(const SimWorld& world, const PlayerState& player,
                           EnemyNavigation& navigation, std::span<const BotThreat> threats,
                           BotForecastGeometry& geometry, Vec2& move, bool& dash,
                           Vec2 previousDodge);

  // Whether channelling in place with the move leaves the bot open to a blow.
  // The geometry must have been refreshed this tick: it stands in for a
  // fresh one, which would cost an allocation per call.
  static bool ChannelExposesToDamage(const SimWorld& world, const PlayerState& player,
                                     std::span<const BotThreat> threats,
                                     BotForecastGeometry& geometry, Vec2 move);
  // A dash that gains on the goal and lands where no kept threat reaches.
  // wade: 0 keeps lasting ground, 1 drops embers ground, 2 drops all lasting
  // ground. scratch is the caller's buffer.
  static bool DashToward(const SimWorld& world, const PlayerState& player,
                         EnemyNavigation& navigation, std::span<const BotThreat> threats,
                         BotForecastGeometry& geometry, std::vector<BotThreat>& scratch, Vec2 goal,
                         int wade, Vec2& direction);

  // Shelter.
  static bool WinterShelterLive(std::span<const BotThreat> threats, int tick);
  static bool ShelterGoal(const SimWorld& world, const PlayerState& player,
                          EnemyNavigation& navigation, std::span<const BotThreat> threats,
                          Vec2& goal, std::int32_t partyBots);
  // covered and cover: the nova cover over the threats at the world's tick.
  // memo, when given, keeps the party's winter lane tests and last search
  // across calls.
  static bool ShelterGoal(const SimWorld& world, const PlayerState& player,
                          EnemyNavigation& navigation, std::span<const BotThreat> threats,
                          bool covered, const BotNovaCover& cover, Vec2& goal,
                          std::int32_t partyBots, BotShelterMemo* memo = nullptr);
  static bool WinterShelterFor(const SimWorld& world, const PlayerState& player,
                               EnemyNavigation& navigation, const BotThreat& threat,
                               SimScalar radius, std::int32_t partyBots, Vec2& point,
                               BotShelterMemo* memo = nullptr);

  // The working set of one shared search of the pillar shadows.
  struct PillarSearch {
    std::int32_t Count = 0;
    std::int32_t Options = 0;
    std::int32_t Slots = 0;
    std::int32_t BestLate = 0;
    std::int32_t BestShared = 0;
    SimScalar Body{};
    SimScalar Reach{};
    SimScalar BestWorst{};
    SimScalar BestTotal{};
    std::span<const Vec2> Points;
    std::span<const SimScalar> Distance;
    std::span<const bool> Usable;
    std::span<std::int32_t> Pick;
    std::span<std::int32_t> BestPick;

    void Run(std::int32_t at, std::int32_t late, std::int32_t shared, SimScalar worst,
             SimScalar total);
  };
};

}  // namespace sim
