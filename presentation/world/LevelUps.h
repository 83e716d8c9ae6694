#pragma once
// The mages' level-up and class flourishes: a burst under the mage's view
// and a flash in ember or the class's colour. A room reward's levels wait
// for the clear roll-up and pop as its bar crosses them; the others play in
// their frame. Listeners hear of every level-up that plays.
#include <functional>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Ref.h"
#include "presentation/effects/LevelUpBurst.h"
#include "presentation/players/PlayerView.h"
#include "sim/core/SimEvent.h"

namespace game {
class GameLoop;
class SimRunner;
}  // namespace game

namespace presentation {

class LevelUps {
 public:
  using ViewOf = std::function<PlayerView*(int playerId)>;
  using AlphaOf = std::function<float(int playerId)>;

  LevelUps(ViewOf viewOf, AlphaOf alphaOf)
      : _viewOf(std::move(viewOf)), _alphaOf(std::move(alphaOf)) {}

  // Raised with (player id, levels) whenever a level-up flourish plays.
  int AddPlayed(std::function<void(int, int)> handler);
  void RemovePlayed(int id);

  // The frame's level-ups, the held ones whose moment came, and the class
  // changes' flourishes. `burst` names the flourish's template; without one
  // only the listeners hear of a level-up.
  void Play(const game::GameLoop& loop, const game::SimRunner& runner,
            std::span<const sim::SimEvent> events, const std::string& burst);
  // A new world: no burst, nothing held or queued.
  void Clear();
  // The run-end freeze: nothing held or queued plays.
  void Stop();

 private:
  // Level-ups of the frame; a room reward's are held for the clear roll-up.
  void PlayLevelUps(const game::GameLoop& loop, const game::SimRunner& runner,
                    std::span<const sim::SimEvent> events, const std::string& burst);
  // A claimed or swapped class's flourish, in the class's colour.
  void PlayClassChanges(std::span<const sim::SimEvent> events, const std::string& burst);
  // One burst per mage, made on its first flourish and played again after.
  LevelUpBurst* BurstOf(int playerId, PlayerView& view, const std::string& burst);
  void PlayOne(int playerId, int levels, const std::string& burst);

  ViewOf _viewOf;
  AlphaOf _alphaOf;
  std::map<int, int> _levelsThisFrame;
  std::vector<std::pair<int, std::function<void(int, int)>>> _played;
  int _lastHandler = 0;
  std::map<int, platform::Ref<LevelUpBurst>> _bursts;
  // (player, seconds after the pay beat) held for the roll-up, then
  // (player, due unscaled time) queued once the pay beat shows.
  std::vector<std::pair<int, double>> _held;
  std::vector<std::pair<int, double>> _queue;
};

}  // namespace presentation
