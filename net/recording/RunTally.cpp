#include "net/recording/RunTally.h"

#include <algorithm>
#include <cmath>

#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/OrbitState.h"
#include "sim/core/tuning/TuningCore.h"

namespace net {

using sim::DamageGroup;
using sim::Element;
using sim::ReactedState;
using sim::SimEventType;

// Largest amount first, without reactions that dealt nothing. The sort is stable, so equal amounts
// keep the order of their enum values.
std::vector<ReactedState> RunTally::Part::ReactionsByAmount() const {
  std::vector<ReactedState> reactions;
  for (int r = 1; r < ReactedStates; ++r)
    if (ByReaction[static_cast<std::size_t>(r)] > 0)
      reactions.push_back(static_cast<ReactedState>(r));
  std::stable_sort(reactions.begin(), reactions.end(), [&](ReactedState a, ReactedState b) {
    return ByReaction[static_cast<std::size_t>(a)] > ByReaction[static_cast<std::size_t>(b)];
  });
  return reactions;
}

void RunTally::Line::Add(DamageSection section, sim::AbilityId ability, sim::Element element,
                         sim::ReactedState reaction, bool spread, float amount, bool isStatus) {
  Damage += amount;
  // A skill's part ignores the reaction in its key, so an ability's direct and reacted damage
  // share one part and ByReaction holds the split. In the other sections each reaction gets its
  // own part.
  const ReactedState key = section == DamageSection::Skills ? ReactedState::None : reaction;
  auto part = std::find_if(_breakdown.begin(), _breakdown.end(), [&](const Part& p) {
    return p.Section == section && p.Ability == ability && p.Element == element &&
           p.Reaction == key && p.Spread == spread && p.IsStatus == isStatus;
  });
  if (part == _breakdown.end()) {
    _breakdown.push_back(Part{.Section = section,
                              .Ability = ability,
                              .Element = element,
                              .Reaction = key,
                              .Spread = spread,
                              .IsStatus = isStatus});
    // The search left part at the end, so it must be pointed at the new element before the amount
    // is added.
    part = _breakdown.end() - 1;
  }
  part->Amount += amount;
  if (section != DamageSection::Skills) return;
  if (reaction != ReactedState::None) {
    part->Reacted += amount;
    const auto index = static_cast<std::size_t>(reaction);
    // A reaction value outside the table still counts as reacted.
    if (index < part->ByReaction.size()) part->ByReaction[index] += amount;
  } else {
    part->Direct += amount;
  }
}

void RunTally::Reset() {
  _lines.clear();
  _closed = false;
  KeepRoom();
}

// Reserves part storage ahead of time so that a new line can take it over instead of growing its
// own. Only what is missing up to the count is added, so repeated calls do not pile up.
void RunTally::KeepRoom() {
  // The seats' lines and line 0.
  constexpr auto lines = static_cast<std::size_t>(sim::Tuning::MaxPlayers + 1);
  while (_room.size() < lines) _room.emplace_back().reserve(Line::PartRoom);
}

RunTally::Line& RunTally::For(std::int32_t playerId) {
  for (Line& line : _lines)
    if (line.PlayerId == playerId) return line;
  if (_room.empty()) return _lines.emplace_back(playerId);
  std::vector<Part> room = std::move(_room.back());
  _room.pop_back();
  return _lines.emplace_back(playerId, std::move(room));
}

// 0 stands for no owner, which Read treats as unattributed.
int RunTally::OrbitOwner(const sim::SimWorld* world, int orbitId) {
  if (world == nullptr) return 0;
  for (const auto& orbit : world->Orbits)
    if (orbit->Id == orbitId) return orbit->OwnerId;
  return 0;
}

void RunTally::Read(std::span<const sim::SimEvent> events, const EffectLookup& findEffect,
                    const OrbitOwnerLookup& findOrbitOwner, bool includeUnattributed) {
  if (_closed) return;
  int lastShockSpread = 0;  // the enemy the last shock spread from
  for (const sim::SimEvent& e : events) {
    switch (e.Type) {
      case SimEventType::EnemyHit: {
        // A status hit counts as spread only if it is the first EnemyHit after a ShockSpread and
        // has the same Subject. After a spread from enemy 7, one status hit on 7 is marked and the
        // next is not.
        const bool spread =
            lastShockSpread != 0 && lastShockSpread == e.Subject && e.Group == DamageGroup::Status;
        int player = e.Owner;
        // A hit without an owner is credited through the effect that Other names.
        if (player == 0 && findEffect && e.Other != 0) {
          const sim::EffectState* effect = findEffect(e.Other);
          player = effect != nullptr ? effect->OwnerId : 0;
        }
        if (player != 0)
          AddHit(For(player), e, spread);
        else if (includeUnattributed)
          AddHit(For(0), e, spread);
        lastShockSpread = 0;
        break;
      }
      case SimEventType::EnemyDied:
        // Here Other is the player's own id, not an effect's as in EnemyHit.
        if (e.Other != 0) ++For(e.Other).Kills;
        break;
      case SimEventType::Reaction: {
        int player = 0;
        const sim::EffectState* effect = findEffect ? findEffect(e.Subject) : nullptr;
        // Orbits are asked only when no effect was found; an effect whose owner is 0 ends the
        // search.
        if (effect != nullptr)
          player = effect->OwnerId;
        else if (findOrbitOwner)
          player = findOrbitOwner(e.Subject);
        if (player != 0) ++For(player).Reactions;
        break;
      }
      case SimEventType::GoldGained: {
        // To the nearest whole number, halves to even (the default rounding mode).
        const double gold = std::nearbyint(sim::ToDouble(e.Amount));
        For(e.Subject).Gold += static_cast<std::int32_t>(static_cast<std::int64_t>(gold));
        break;
      }
      case SimEventType::ShockSpread:
        lastShockSpread = e.Subject;
        break;
      case SimEventType::RunEnded:
        // Events after this one are dropped, both in this span and in later calls, until Reset.
        _closed = true;
        return;
      default:
        break;
    }
  }
}

// The order of the branches decides the section: spread is tested before the general status case,
// and a plain ability hit is what remains after both.
void RunTally::AddHit(Line& line, const sim::SimEvent& e, bool spread) {
  const float amount = sim::ToSingle(e.Amount);
  const bool ability = e.Ability != sim::AbilityId::None;
  if (e.Group == DamageGroup::Reaction && ability) {
    // A hit of 10 with a ReactionAmount of 4 is added as 6 direct and 4 reacted, and both land in
    // the same skill part with Amount 10.
    line.Add(DamageSection::Skills, e.Ability, Element::None, ReactedState::None, false,
             sim::ToSingle(e.Amount - e.ReactionAmount), false);
    if (e.ReactionAmount > sim::SimScalar::Zero)
      line.Add(DamageSection::Skills, e.Ability, Element::None, e.Reaction, false,
               sim::ToSingle(e.ReactionAmount), false);
  } else if (e.Group == DamageGroup::Reaction) {
    line.Add(DamageSection::Other, sim::AbilityId::None, Element::None, e.Reaction, false, amount,
             false);
  } else if (e.Group == DamageGroup::Status && spread) {
    line.Add(DamageSection::Statuses, sim::AbilityId::None, Element::Storm, ReactedState::None,
             true, amount, false);
  } else if (e.Group == DamageGroup::Status && (e.Element == Element::Fire || ability)) {
    line.Add(DamageSection::Statuses, sim::AbilityId::None, e.Element, ReactedState::None, false,
             amount, false);
  } else if (ability) {
    line.Add(DamageSection::Skills, e.Ability, Element::None, ReactedState::None, false, amount,
             false);
  } else {
    // Status damage that is neither spread, fire nor from an ability ends up here, and IsStatus
    // keeps it apart from other unexplained damage.
    line.Add(DamageSection::Other, sim::AbilityId::None, Element::None, ReactedState::None, false,
             amount, e.Group == DamageGroup::Status);
  }
}

}  // namespace net
