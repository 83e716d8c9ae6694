/*
 * Keeps the list of live pings and tells listeners about new ones. Place adds, Live drops the
 * expired, and EndAttack, EndBarrelAttacks and ReconcileAttackTargets drop those whose target is
 * over. Times come in as arguments, so callers must pass values from the same clock as Now.
 */
#include "presentation/kit/pings/PingBoard.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "sim/combat/Demolition.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BarrelSpot.h"
#include "sim/core/records/EnemyState.h"

namespace presentation {

float LivePing::Alpha(float now) const noexcept {
  // With a Lifetime of 4 and FadeSeconds of 0.5, an age of 3.75 gives 0.25 / 0.5 = 0.5.
  return std::clamp((PingBoard::Lifetime - (now - Born)) / PingBoard::FadeSeconds, 0.0f, 1.0f);
}

bool LivePing::Lapsed(float now) const noexcept { return now - Born >= PingBoard::Lifetime; }

float PingBoard::Now() noexcept { return platform::Time::UnscaledTime(); }

void PingBoard::Place(int playerId, int classId, platform::Vector3 world, int callout, float now,
                      int followEnemy, int followPlayer, float height, float ring,
                      int followBarrel) {
  // Walked from the back, so an erase shifts only entries already checked.
  for (std::size_t i = _live.size(); i-- > 0;)
    if (_live[i].PlayerId == playerId) _live.erase(_live.begin() + static_cast<std::ptrdiff_t>(i));
  _live.emplace_back(playerId, classId, world, callout, now, followEnemy, followPlayer, height,
                     ring, followBarrel);
  if (_placed.empty()) return;
  // A copy, so a handler that changes the live list cannot invalidate what the next handler
  // receives.
  const LivePing placed = _live.back();
  for (const auto& [id, handler] : _placed)
    if (handler) handler(placed);
}

const std::vector<LivePing>& PingBoard::Live(float now) {
  for (std::size_t i = _live.size(); i-- > 0;)
    if (_live[i].Lapsed(now)) _live.erase(_live.begin() + static_cast<std::ptrdiff_t>(i));
  return _live;
}

void PingBoard::EndAttack(int target) {
  // 0 means no target, and would otherwise match every ping that lacks an enemy or a barrel.
  if (target == 0) return;
  std::erase_if(_live, [target](const LivePing& ping) {
    return ping.FollowEnemy == target || ping.FollowBarrel == target;
  });
}

void PingBoard::EndBarrelAttacks() {
  std::erase_if(_live, [](const LivePing& ping) { return ping.FollowBarrel != 0; });
}

void PingBoard::ReconcileAttackTargets(const sim::SimWorld& world) {
  for (std::size_t i = _live.size(); i-- > 0;) {
    const LivePing& ping = _live[i];
    bool gone = false;
    if (ping.FollowEnemy != 0) {
      const sim::EnemyState* enemy = world.FindEnemy(ping.FollowEnemy);
      gone = enemy == nullptr || !enemy->Alive();
    }
    if (!gone && ping.FollowBarrel != 0) {
      sim::BarrelSpot spot{};
      gone = !sim::Demolition::TryGetTarget(world, ping.FollowBarrel, spot);
    }
    if (gone) _live.erase(_live.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// Ids count up from 1 and are not reused after a removal.
int PingBoard::AddPlaced(std::function<void(const LivePing&)> handler) const {
  _placed.emplace_back(++_lastHandler, std::move(handler));
  return _lastHandler;
}

void PingBoard::RemovePlaced(int id) const {
  std::erase_if(_placed, [id](const auto& entry) { return entry.first == id; });
}

}  // namespace presentation
