/*
 * Keeps one entry per enemy in a vector sorted by id and found by binary search. Hit, Applied and
 * Stunned record events and create a missing entry through Get, while Track reconciles an entry's
 * start ticks with the statuses active at a given tick. A start tick of -1 means the status is not
 * running.
 */
#include "ui/overlays/OverlayTracker.h"

#include <algorithm>

#include "sim/core/records/EnemyState.h"
#include "ui/overlays/HealthBarModel.h"

namespace ui {

using presentation::StatusVisual;
namespace Look = presentation::EnemyStatusLook;

float OverlayTracker::Entry::HealthFill(const sim::EnemyState& enemy) noexcept {
  // Without the flag, an enemy whose values equal the initial ones would match before a fill was
  // ever computed.
  if (_cached && enemy.Health == _health && enemy.MaxHealth == _maxHealth) return _fill;
  _cached = true;
  _health = enemy.Health;
  _maxHealth = enemy.MaxHealth;
  _fill = HealthBarModel::Fill(enemy);
  return _fill;
}

int OverlayTracker::Entry::IndexOf(StatusVisual status) noexcept {
  for (int i = 0; i < StatusCount; ++i)
    if (Look::Order[static_cast<std::size_t>(i)] == status) return i;
  return -1;
}

int OverlayTracker::Entry::StartTick(StatusVisual status) const noexcept {
  return StartTickAt(IndexOf(status));
}

void OverlayTracker::Entry::SetStart(StatusVisual status, int tick) noexcept {
  SetStartAt(IndexOf(status), tick);
}

int OverlayTracker::Entry::StartTickAt(int index) const noexcept {
  return index >= 0 && index < StatusCount ? _startTicks[static_cast<std::size_t>(index)] : -1;
}

void OverlayTracker::Entry::SetStartAt(int index, int tick) noexcept {
  if (index >= 0 && index < StatusCount) _startTicks[static_cast<std::size_t>(index)] = tick;
}

namespace {

auto Lower(std::vector<OverlayTracker::Entry>& entries, int enemyId) {
  return std::lower_bound(
      entries.begin(), entries.end(), enemyId,
      [](const OverlayTracker::Entry& e, int id) noexcept { return e.EnemyId < id; });
}

}  // namespace

OverlayTracker::Entry& OverlayTracker::Get(int enemyId) {
  auto it = Lower(_entries, enemyId);
  if (it != _entries.end() && it->EnemyId == enemyId) return *it;
  // Inserting at the lower bound keeps the order that the search relies on.
  return *_entries.emplace(it, enemyId);
}

bool OverlayTracker::TryGet(int enemyId, Entry*& entry) {
  auto it = Lower(_entries, enemyId);
  entry = it != _entries.end() && it->EnemyId == enemyId ? &*it : nullptr;
  return entry != nullptr;
}

void OverlayTracker::Hit(int enemyId, float now) { Get(enemyId).LastHit = now; }

void OverlayTracker::Applied(int enemyId, StatusVisual status, int tick) {
  if (status != StatusVisual::None) Get(enemyId).SetStart(status, tick);
}

void OverlayTracker::Stunned(int enemyId, int tick, int end, int duration) {
  Entry& entry = Get(enemyId);
  // A stun counts only once it has begun and when it ends later than the known one. At tick 100,
  // end 160 with duration 60 is recorded as starting at 100; end 200 with duration 60 would start
  // at 140 and is ignored.
  if (end - duration <= tick && entry.StunEnd < end) {
    entry.StunEnd = end;
    entry.SetStart(StatusVisual::Stunned, end - duration);
  }
}

void OverlayTracker::Track(Entry& entry, StatusVisual active, int tick) noexcept {
  for (int i = 0; i < StatusCount; ++i) {
    const bool on = presentation::Has(active, Look::Order[static_cast<std::size_t>(i)]);
    const int start = entry.StartTickAt(i);
    // A start already recorded stays, so a tick set by Applied or Stunned survives while the
    // status lasts.
    if (on && start < 0) entry.SetStartAt(i, tick);
    if (!on && start >= 0) entry.SetStartAt(i, -1);
  }
}

void OverlayTracker::Forget(int enemyId) {
  auto it = Lower(_entries, enemyId);
  if (it != _entries.end() && it->EnemyId == enemyId) _entries.erase(it);
}

}  // namespace ui
