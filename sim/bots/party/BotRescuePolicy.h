#pragma once
// Which bot goes to which fallen player, and where it stands to revive: a
// reachable spot by the body that stays clear of every forecast threat for
// the walk and the whole revive, away from enemies. One bot per body; a
// body a person is reviving is left to them; people are served first.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "sim/bots/motion/BotForecastGeometry.h"
#include "sim/bots/threat/BotNovaCover.h"
#include "sim/bots/threat/BotThreat.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {

class SimWorld;
class BotParty;
class EnemyNavigation;
struct EnemyState;
struct PlayerState;

class BotRescuePolicy {
 public:
  static constexpr int Seats = 5;
  static const std::array<Vec2, 8>& Ring();

  void Refresh(const SimWorld& world, const BotParty& party, EnemyNavigation& navigation,
               std::span<const BotThreat> threats, std::span<const BotThreat> approachThreats,
               std::int32_t preferredBody);
  std::int32_t TargetFor(std::int32_t actor) const noexcept;
  Vec2 GoalFor(std::int32_t actor) const noexcept;
  bool Claimed(std::int32_t body) const noexcept;
  bool Goal(const SimWorld& world, const BotParty& party, const PlayerState& bot,
            const PlayerState& body, EnemyNavigation& navigation,
            std::span<const BotThreat> threats, Vec2& goal, bool& certifiedHold, bool preserveHold);
  bool Safe(const SimWorld& world, const BotParty& party, const PlayerState& bot,
            const PlayerState& body, Vec2 point, std::span<const BotThreat> threats,
            bool preserveProgress);
  static bool ReachBeforeImpact(const SimWorld& world, const PlayerState& bot, Vec2 point,
                                std::span<const BotThreat> threats);
  bool PreservesHold(const SimWorld& world, const PlayerState& bot) const;
  bool LeaveUnassignedRing(const SimWorld& world, const PlayerState& bot, Vec2& goal) const;

 private:
  struct Hold {
    std::int32_t Bot = 0;
    std::int32_t Body = 0;
    Vec2 Point{};
    int Need = 0;
    bool Holding = false;
    bool Result = false;
  };

  // What Safe reads of one bot, one body and the world, the same at every
  // spot a scan around the body asks of.
  struct Basis {
    int Need = 0;
    bool OwnRevive = false;
    bool Holding = false;
    bool Covered = false;
    bool Pulled = false;
    bool Weak = false;
    SimScalar Walk{};
    BotNovaCover Cover{};
  };
  // A spot farther than Best (or as far, unless it wins a tie) loses to a
  // goal another bot already has; an unset bound loses nothing.
  struct Bound {
    bool Set = false;
    bool TieWins = false;
    SimScalar Best{};
    bool Loses(SimScalar d) const { return Set && (d > Best || (d == Best && !TieWins)); }
  };

  void Assign(const SimWorld& world, const BotParty& party, EnemyNavigation& navigation,
              std::span<const BotThreat> approachThreats, const PlayerState& body);
  bool Goal(const SimWorld& world, const BotParty& party, const PlayerState& bot,
            const PlayerState& body, EnemyNavigation& navigation,
            std::span<const BotThreat> threats, Vec2& goal, bool& certifiedHold, bool preserveHold,
            Bound bound);
  Basis BasisOf(const SimWorld& world, const PlayerState& bot, const PlayerState& body,
                std::span<const BotThreat> threats, bool preserveProgress) const;
  // The enemies Safe's enemy test may count at any spot of one scan round
  // a body; All, or no crowd given, when it asks them all.
  struct Crowd {
    static constexpr int Capacity = 48;
    bool All = true;
    int Count = 0;
    std::array<const EnemyState*, Capacity> Enemies{};
  };
  // weak: the scan's basis says the bot is weak, when the enemies near it
  // count too.
  static void Gather(const SimWorld& world, bool weak, const PlayerState& body, Crowd& crowd);
  bool Safe(const SimWorld& world, const BotParty& party, const PlayerState& bot,
            const PlayerState& body, const Basis& basis, Vec2 point,
            std::span<const BotThreat> threats, const Crowd* crowd = nullptr);

  // Whether each spot of the scan round one body fits, as the navigation
  // answered at its revision: a body lies still, so tick after tick the
  // same spots are asked again. Every change to the navigation's room,
  // bodies or solids moves its revision, and the party's navigation lives
  // as long as the policy, so its address and revision name all an answer
  // reads besides the spot. Bit j is spot j's.
  static constexpr int ScanSpots = 2 * 8 + 2;  // the ring twice, the bot's side, the body
  struct Fits {
    const EnemyNavigation* Navigation = nullptr;
    std::int32_t Revision = 0;
    std::uint32_t Known = 0;
    std::uint32_t Clear = 0;
    std::array<Vec2, ScanSpots> At{};
    bool Ask(EnemyNavigation& navigation, int j, Vec2 at);
  };
  Fits& FitsRound(const EnemyNavigation& navigation, const PlayerState& body, Fits& loose);

  std::vector<Hold> _holdResults;  // kept for one refresh, reused
  BotForecastGeometry _holdGeometry;
  bool _holdGeometryFresh = false;
  std::array<bool, Seats> _preservesHold{};
  std::array<std::int32_t, Seats> _targets{};
  std::array<Vec2, Seats> _goals{};
  std::array<Fits, Seats> _fits{};  // by the body's seat
};

}  // namespace sim
