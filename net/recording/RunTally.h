#pragma once
// Adds up, per player, the damage dealt (split into parts by section,
// ability, element and reaction), the kills, the reactions set off and the
// gold gained, from the simulation's event lists. The first RunEnded closes
// the tally; a closed tally ignores events until Reset.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "sim/core/SimEnums.h"
#include "sim/core/SimEvent.h"
#include "sim/core/ids/AbilityId.h"

namespace sim {
class SimWorld;
struct EffectState;
}  // namespace sim

namespace net {

enum class DamageSection : std::int32_t {
  Skills = 0,
  Statuses = 1,
  Other = 2,
};

class RunTally {
 public:
  // One breakdown entry, keyed by section, ability, element, reaction, spread
  // and status mark.
  struct Part {
    static constexpr int ReactedStates = 5;

    DamageSection Section = DamageSection::Skills;
    sim::AbilityId Ability = sim::AbilityId::None;
    sim::Element Element = sim::Element::None;
    // Always None in a Skills part, which splits its amount by reaction instead.
    sim::ReactedState Reaction = sim::ReactedState::None;
    bool Spread = false;    // status damage dealt by a shock spread
    bool IsStatus = false;  // an Other part made of status damage
    float Amount = 0;
    // Skills parts only: the amount without and with a reaction, and the
    // reacted amount per ReactedState (entry 0 stays 0).
    float Direct = 0;
    float Reacted = 0;
    std::array<float, ReactedStates> ByReaction{};

    // Reactions 1 to 4 with a reacted amount above 0, largest first; equal
    // amounts in reaction order.
    std::vector<sim::ReactedState> ReactionsByAmount() const;
  };

  // One player; line 0 collects damage whose owner could not be found.
  class Line {
   public:
    // A line is made with room for the parts a run's damage falls into (a
    // mage's abilities by element and reaction: a few dozen), so a part
    // first met in a fight's frame grows nothing.
    static constexpr std::size_t PartRoom = 64;
    explicit Line(std::int32_t playerId) : PlayerId(playerId) { _breakdown.reserve(PartRoom); }
    // The same, on a list that already has that room.
    Line(std::int32_t playerId, std::vector<Part>&& room)
        : PlayerId(playerId), _breakdown(std::move(room)) {}

    std::int32_t PlayerId = 0;
    float Damage = 0;  // the sum of every part's amount
    std::int32_t Kills = 0;
    std::int32_t Reactions = 0;
    std::int32_t Gold = 0;

    // In order of first contribution.
    const std::vector<Part>& Breakdown() const noexcept { return _breakdown; }

    void Add(DamageSection section, sim::AbilityId ability, sim::Element element,
             sim::ReactedState reaction, bool spread, float amount, bool isStatus);

   private:
    std::vector<Part> _breakdown;
  };

  // The owner of an effect, or nullptr when the lookup knows no such effect.
  using EffectLookup = std::function<const sim::EffectState*(int effectId)>;
  // The player an orbit belongs to; 0 for none.
  using OrbitOwnerLookup = std::function<int(int orbitId)>;

  // The room of the lines a run's tally takes (its seats' and line 0) is
  // made here and on Reset, so a tick that first credits a player grows
  // nothing.
  RunTally() { KeepRoom(); }

  // In the order players were first mentioned. A line stays where it is
  // while lines are added, so a reference to it stays good until Reset.
  const std::deque<Line>& Lines() const noexcept { return _lines; }
  bool Closed() const noexcept { return _closed; }

  void Reset();
  // The player's line, added empty when there is none.
  Line& For(std::int32_t playerId);

  // Either lookup may be empty. Damage no player can be credited with goes
  // to line 0 when includeUnattributed is set, else nowhere.
  void Read(std::span<const sim::SimEvent> events, const EffectLookup& findEffect,
            const OrbitOwnerLookup& findOrbitOwner, bool includeUnattributed);

  // The events of every tick the loop stepped in its current frame,
  // presentation held back or not, without unattributed damage; effects are
  // found through the loop and orbits in its world. Loop offers World(),
  // FindEffect(id) and BookkeepingEvents().
  template <class Loop>
  void Read(const Loop& loop) {
    if (static_cast<const void*>(&loop) != _loop) {
      _loop = &loop;
      _loopEffects = [&loop](int id) { return loop.FindEffect(id); };
    }
    const sim::SimWorld* world = &loop.World();
    Read(
        loop.BookkeepingEvents(), _loopEffects,
        [world](int orbitId) { return OrbitOwner(world, orbitId); }, false);
  }

  // The owner of the first orbit in the world with that id; 0 without one.
  static int OrbitOwner(const sim::SimWorld* world, int orbitId);

 private:
  void AddHit(Line& line, const sim::SimEvent& e, bool spread);
  void KeepRoom();

  std::deque<Line> _lines;
  std::vector<std::vector<Part>> _room;  // breakdowns made ahead, for the next lines
  bool _closed = false;
  const void* _loop = nullptr;  // the loop Read(loop) last read, for its lookup
  EffectLookup _loopEffects;
};

}  // namespace net
