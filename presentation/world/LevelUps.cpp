/*
 * Turns simulation events into bursts and flashes on the players' views. Play handles level-ups
 * first, then class changes. Levels earned with a room reward wait: they are held as offsets,
 * become clock times once the Pay beat shows, and play from the queue when due. This needs Play to
 * be called each frame, even without events, since the queue is drained there.
 */
#include "presentation/world/LevelUps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "game/session/GameLoop.h"
#include "game/session/SimRunner.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "presentation/kit/ClearRollup.h"
#include "presentation/kit/UiPalette.h"
#include "presentation/rooms/HubLook.h"
#include "sim/core/RunState.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"

namespace presentation {

using sim::SimEvent;
using sim::SimEventType;

int LevelUps::AddPlayed(std::function<void(int, int)> handler) {
  // Ids count upwards and aren't handed out again after a removal, so an old id can't remove a
  // newer handler.
  _played.emplace_back(++_lastHandler, std::move(handler));
  return _lastHandler;
}

void LevelUps::RemovePlayed(int id) {
  std::erase_if(_played, [id](const auto& entry) { return entry.first == id; });
}

void LevelUps::Play(const game::GameLoop& loop, const game::SimRunner& runner,
                    std::span<const SimEvent> events, const std::string& burst) {
  PlayLevelUps(loop, runner, events, burst);
  PlayClassChanges(events, burst);
}

// Also forgets the bursts made for each player, which Stop keeps for reuse.
void LevelUps::Clear() {
  _bursts.clear();
  _held.clear();
  _queue.clear();
}

void LevelUps::Stop() {
  _levelsThisFrame.clear();
  _queue.clear();
  _held.clear();
}

void LevelUps::PlayLevelUps(const game::GameLoop& loop, const game::SimRunner& runner,
                            std::span<const SimEvent> events, const std::string& burst) {
  _levelsThisFrame.clear();
  // Several level-ups of one player in a batch become one count: two events give a single PlayOne
  // with 2, unless the levels are held back for a reward.
  for (const SimEvent& e : events)
    if (e.Type == SimEventType::LevelUp) ++_levelsThisFrame[e.Subject];
  for (const SimEvent& e : events)
    if (e.Type == SimEventType::RestTaken || e.Type == SimEventType::UltimateFacetChosen)
      PlayOne(e.Subject, 1, burst);
  if (!_levelsThisFrame.empty() && !burst.empty()) {
    const bool rewarded = std::any_of(events.begin(), events.end(), [](const SimEvent& e) {
      return e.Type == SimEventType::RewardGranted;
    });
    const sim::RunState* run = loop.World().Run.get();
    for (const auto& [player, levels] : _levelsThisFrame) {
      const sim::RunPlayer* record = run != nullptr ? run->For(player) : nullptr;
      // Without a reward in this batch, or without a run record to work the bar out from, the
      // levels play at once.
      if (!rewarded || record == nullptr) {
        PlayOne(player, levels, burst);
        continue;
      }
      // A room reward's levels pop as the clear roll-up's bar crosses them.
      if (runner.ObserverCatchingUp()) continue;
      double gained = 0.0;
      for (const SimEvent& e : events)
        if (e.Type == SimEventType::XpGained && e.Subject == player)
          gained += sim::ToDouble(e.Amount);
      // Amounts are summed before rounding, so fractions aren't lost event by event: 10.4 and 10.4
      // give 21, not 20.
      const auto gain = static_cast<std::int32_t>(std::nearbyint(gained));
      std::int32_t levelBefore = 0;
      std::int32_t xpBefore = 0;
      // The record gives the present level and XP; the gain is taken back out to find where the
      // bar starts.
      ClearRollup::Before(record->Level, record->Xp, gain, levelBefore, xpBefore);
      for (int j = 1; j <= levels; ++j) {
        const double moment = ClearRollup::Crossing(levelBefore, xpBefore, gain, j);
        // A level with no finite crossing time is dropped here, as it could never be queued
        // sensibly.
        if (std::isfinite(moment)) _held.emplace_back(player, moment);
      }
    }
  }
  if (!_held.empty() && runner.ClearBeats().Shown(game::ClearBeat::Pay)) {
    const double now = platform::Time::UnscaledTimeAsDouble();
    // Offsets turn into times on the unscaled clock: a crossing at 1.5 with the clock at 100 is
    // due at 101.5. Clearing the held list keeps them from being queued twice.
    for (const auto& [player, moment] : _held) _queue.emplace_back(player, now + moment);
    _held.clear();
  }
  const double now = platform::Time::UnscaledTimeAsDouble();
  // Walks backwards so that erasing an entry doesn't shift those still to be visited.
  for (std::size_t i = _queue.size(); i-- > 0;) {
    if (_queue[i].second > now) continue;
    const int player = _queue[i].first;
    // Erased before playing, with the player id copied out first, because the entry is gone by the
    // time handlers run.
    _queue.erase(_queue.begin() + static_cast<std::ptrdiff_t>(i));
    PlayOne(player, 1, burst);
  }
}

void LevelUps::PlayClassChanges(std::span<const SimEvent> events, const std::string& burst) {
  for (const SimEvent& e : events) {
    std::optional<Colour> colour;
    if (e.Type == SimEventType::ClassClaimed && e.Other != -1) {
      colour = HubLook::ClassColor(static_cast<sim::ClassId>(std::lround(sim::ToSingle(e.Amount))));
    } else if (e.Type == SimEventType::ClassSwapped) {
      // Amount carries the class as a number. If it differs from Other, the view is dressed anew
      // and takes the class colour; if they are equal, the outfit stays and the flash is ember.
      if (sim::SimScalar(e.Other) != e.Amount) {
        const auto cls = static_cast<sim::ClassId>(std::lround(sim::ToSingle(e.Amount)));
        if (PlayerView* view = _viewOf(e.Subject)) view->Dress(static_cast<int>(cls));
        colour = HubLook::ClassColor(cls);
      } else {
        colour = UiPalette::Ember;
      }
    }
    if (!colour) continue;
    PlayerView* view = _viewOf(e.Subject);
    if (view == nullptr) continue;
    const float alpha = _alphaOf(e.Subject);
    if (LevelUpBurst* made = BurstOf(e.Subject, *view, burst)) made->Play(1, alpha, &*colour);
    view->Flash(*colour, 0.45f, alpha);
  }
}

LevelUpBurst* LevelUps::BurstOf(int playerId, PlayerView& view, const std::string& burst) {
  if (burst.empty()) return nullptr;
  // A reference into the map, so the assignment below stores the burst for next time. The template
  // name matters only while no live burst is held; a failed copy leaves the entry empty and is
  // tried again on the next call.
  platform::Ref<LevelUpBurst>& made = _bursts[playerId];
  if (made.Get() == nullptr)
    if (platform::GameObject* copy = platform::Assets::Instantiate(burst, &view.Transform())) {
      copy->SetActive(true);
      made = copy->GetComponent<LevelUpBurst>();
    }
  return made.Get();
}

void LevelUps::PlayOne(int playerId, int levels, const std::string& burst) {
  // Handlers are told before the view is looked up, so they hear of levels for a player who has no
  // view.
  for (const auto& [id, handler] : _played) handler(playerId, levels);
  if (burst.empty()) return;
  PlayerView* view = _viewOf(playerId);
  if (view == nullptr) return;
  const float alpha = _alphaOf(playerId);
  view->Flash(UiPalette::Ember, 0.45f, alpha);
  if (LevelUpBurst* playing = BurstOf(playerId, *view, burst)) playing->Play(levels, alpha);
}

}  // namespace presentation
