/*
 * Groups incoming hits into at most Capacity floating numbers and works out their text, colour,
 * scale and place. Each Add call searches the live list for a number the hit may join and hands it
 * to Merge; failing that, Start takes a pooled number and fills it in. Expire and Clear put
 * numbers back in the pool. Numbers move between the two lists by pointer, so a returned reference
 * stays usable, but it describes another hit once the number is recycled. The look helpers are
 * static and share only the two text caches.
 */
#include "ui/overlays/DamageNumberMerger.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "presentation/kit/ElementPalette.h"

namespace ui {

namespace {

using Cache = std::array<std::string, DamageNumberMerger::CachedTexts>;

Cache& PlainCache() {
  static Cache cache;
  return cache;
}

Cache& CritCache() {
  static Cache cache;
  return cache;
}

std::string Decimal(int value, const char* suffix) {
  char digits[16];
  // Sixteen chars hold any 32-bit int, so the result needs no error check; to_chars writes no
  // terminator, hence the end pointer.
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  std::string text(digits, end);
  text += suffix;
  return text;
}

}  // namespace

DamageNumberMerger::DamageNumberMerger() {
  // Made once so that starting, recycling and expiry never allocate in play.
  _live.reserve(Capacity);
  // The two lists share one stock of Capacity numbers, so with this reserve the push_back in the
  // noexcept Clear never reallocates.
  _free.reserve(Capacity);
  for (int i = 0; i < Capacity; ++i) _free.push_back(std::make_unique<Number>());
}

DamageNumberMerger::Number& DamageNumberMerger::Add(int enemyId, sim::Element element,
                                                    sim::ReactedState reaction, float amount,
                                                    float now, platform::Vector3 anchor,
                                                    float drift, bool teammate, bool status,
                                                    bool crit) {
  // Only non-crit status hits merge; a direct hit or a crit gets a number of its own. The window
  // runs from the last hit joined, so hits at 0, 0.2 and 0.4 s share one number although the last
  // comes 0.4 s after the first.
  if (status && !crit) {
    for (const auto& live : _live) {
      // EnemyId holds a player id on player hits, so PlayerHit is checked to keep equal ids apart.
      if (!live->Crit && live->BurnTick == NotBurn && !live->PlayerHit &&
          live->EnemyId == enemyId && live->Element == element && live->Reaction == reaction &&
          live->Teammate == teammate && live->Status == status &&
          now - live->LastAdded <= MergeSeconds) {
        return Merge(*live, amount, now, anchor);
      }
    }
  }
  Number& number = Start(enemyId, element, reaction, NotBurn, amount, now, anchor, drift, teammate);
  // Start clears the flags, so they must be set after it.
  number.Status = status;
  number.Crit = crit;
  return number;
}

DamageNumberMerger::Number& DamageNumberMerger::AddBurnTick(int enemyId, int simTick, float amount,
                                                            float now, platform::Vector3 anchor,
                                                            float drift) {
  // The simulation tick decides here, not the time: burn damage of one tick on one enemy adds up,
  // and another tick starts a new number. simTick must differ from NotBurn, which the other
  // numbers carry.
  for (const auto& live : _live) {
    if (live->EnemyId == enemyId && live->BurnTick == simTick) {
      return Merge(*live, amount, now, anchor);
    }
  }
  Number& number = Start(enemyId, sim::Element::Fire, sim::ReactedState::None, simTick, amount, now,
                         anchor, drift, false);
  number.Status = true;
  return number;
}

DamageNumberMerger::Number& DamageNumberMerger::AddPlayerHit(int playerId, int sourceId,
                                                             float amount, float now,
                                                             platform::Vector3 anchor, float drift,
                                                             bool teammate, bool status,
                                                             bool blocked, bool dodged) {
  // Blocked and dodged hits from one source join within the window; a hit that lands starts its
  // own number.
  if (blocked || dodged) {
    for (const auto& live : _live) {
      if (live->PlayerHit && live->EnemyId == playerId && live->Source == sourceId &&
          live->Status == status && live->Blocked == blocked && live->Dodged == dodged &&
          now - live->LastAdded <= MergeSeconds) {
        return Merge(*live, amount, now, anchor);
      }
    }
  }
  Number& number = Start(playerId, sim::Element::None, sim::ReactedState::None, NotBurn, amount,
                         now, anchor, drift, teammate);
  number.Source = sourceId;
  number.PlayerHit = true;
  number.Status = status;
  number.Blocked = blocked;
  number.Dodged = dodged;
  return number;
}

// Moving LastAdded forward also restarts the fade and the drop, since Age counts from it. Slot and
// Drift stay as Start set them.
DamageNumberMerger::Number& DamageNumberMerger::Merge(Number& live, float amount, float now,
                                                      platform::Vector3 anchor) noexcept {
  live.Amount += amount;
  live.LastAdded = now;
  live.Anchor = anchor;
  return live;
}

void DamageNumberMerger::Expire(float now, std::vector<Number*>* expired) {
  // The margin lets a frame that falls a rounding error short of 0.7 s still expire the number.
  constexpr float expireAfter = Lifetime - ExpireMargin;
  // Going backwards keeps the erase from shifting entries not yet visited. The scan can't stop
  // early: merges refresh LastAdded, so start order is not age order.
  for (auto i = _live.size(); i-- > 0;) {
    if (now - _live[i]->LastAdded < expireAfter) {
      continue;
    }
    if (expired != nullptr) {
      // The pointer stays valid because the pool takes ownership next, but Start reuses the pool
      // from the back, so the caller should finish with it before adding again.
      expired->push_back(_live[i].get());
    }
    _free.push_back(std::move(_live[i]));
    _live.erase(_live.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void DamageNumberMerger::Clear() noexcept {
  for (auto& live : _live) {
    _free.push_back(std::move(live));
  }
  _live.clear();
  // This also covers numbers that were already pooled, so none keeps a pointer to a label. Expire
  // leaves View alone, and a reused number brings its label along.
  for (auto& pooled : _free) {
    pooled->View = nullptr;
    pooled->LastDisplayed = NoDisplay;
  }
}

DamageNumberMerger::Number& DamageNumberMerger::Start(int target, sim::Element element,
                                                      sim::ReactedState reaction, int burnTick,
                                                      float amount, float now,
                                                      platform::Vector3 anchor, float drift,
                                                      bool teammate) {
  std::unique_ptr<Number> number;
  // When full, the number that has gone longest without a hit is recycled, even if it has not
  // expired; on a tie the earlier in the list goes.
  if (static_cast<int>(_live.size()) >= Capacity) {
    auto oldest = _live.begin();
    for (auto it = _live.begin(); it != _live.end(); ++it) {
      if ((*it)->LastAdded < (*oldest)->LastAdded) {
        oldest = it;
      }
    }
    number = std::move(*oldest);
    _live.erase(oldest);
  } else if (!_free.empty()) {
    number = std::move(_free.back());
    _free.pop_back();
  } else {
    number = std::make_unique<Number>();
  }
  Number& n = *number;
  // Display never returns a negative value, so NoDisplay can't be mistaken for a figure already
  // shown.
  n.LastDisplayed = NoDisplay;
  n.EnemyId = target;
  n.Element = element;
  n.Reaction = reaction;
  n.BurnTick = burnTick;
  n.Amount = amount;
  n.LastAdded = now;
  n.Anchor = anchor;
  n.Drift = drift;
  n.Teammate = teammate;
  n.PlayerHit = false;
  n.Source = 0;
  n.Status = false;
  n.Crit = false;
  n.Blocked = false;
  n.Dodged = false;
  // The slot is chosen before the number joins the live list; otherwise its stale slot from the
  // last use would count as taken.
  n.Slot = FreeSlot(target);
  _live.push_back(std::move(number));
  return n;
}

// Returns the lowest slot no live number of this target holds: with 0 and 2 taken it gives 1. With
// all five taken it falls back to 0, so numbers may then share a place.
int DamageNumberMerger::FreeSlot(int target) noexcept {
  _slotTaken.fill(false);
  for (const auto& live : _live) {
    if (live->EnemyId == target && live->Slot >= 0 && live->Slot < SlotCount) {
      _slotTaken[static_cast<std::size_t>(live->Slot)] = true;
    }
  }
  for (int slot = 0; slot < SlotCount; ++slot) {
    if (!_slotTaken[static_cast<std::size_t>(slot)]) {
      return slot;
    }
  }
  return 0;
}

int DamageNumberMerger::Display(float amount) noexcept {
  // Written as a negation so that NaN gives 0 as well.
  if (!(amount > 0.0f)) {
    return 0;
  }
  // In float on purpose: 1.001 must still read 1.
  const float lowered = amount - 0.001f;
  const float up = std::ceil(lowered);
  // Checked before the cast, because converting a float beyond the int range is undefined. Below
  // that, 12.3 shows as 13, and a tiny positive amount shows as at least 1.
  if (up >= static_cast<float>(INT_MAX)) {
    return INT_MAX;
  }
  return std::max(1, static_cast<int>(up));
}

std::string DamageNumberMerger::EnemyText(const Number& number) {
  const int displayed = Display(number.Amount);
  const bool bang = number.Crit && !number.Status;
  if (displayed < CachedTexts) {
    std::string& cached = (bang ? CritCache() : PlainCache())[static_cast<std::size_t>(displayed)];
    // Empty means not made yet, since a finished text has at least one digit. The fill takes no
    // lock, so callers must stay on one thread.
    if (cached.empty()) {
      cached = Decimal(displayed, bang ? "!" : "");
    }
    return cached;
  }
  return Decimal(displayed, bang ? "!" : "");
}

std::string DamageNumberMerger::PlayerText(int displayed) {
  std::string text = Decimal(displayed, "");
  text.insert(0, "-");
  return text;
}

std::span<const std::string, DamageNumberMerger::CachedTexts>
DamageNumberMerger::PlainTexts() noexcept {
  return PlainCache();
}

std::span<const std::string, DamageNumberMerger::CachedTexts>
DamageNumberMerger::CritTexts() noexcept {
  return CritCache();
}

float DamageNumberMerger::Age(const Number& number, float now) noexcept {
  return std::clamp((now - number.LastAdded) / Lifetime, 0.0f, 1.0f);
}

// Opaque for the first 60% of the life, then a straight fade: age 0.8 gives 0.2 / 0.4 = 0.5.
float DamageNumberMerger::Alpha(float age) noexcept {
  if (age <= 0.6f) {
    return 1.0f;
  }
  return std::clamp((1.0f - age) / 0.4f, 0.0f, 1.0f);
}

float DamageNumberMerger::PlayerDrop(const Number& number, float now) noexcept {
  const float t = Age(number, now);
  // Eases out: halfway through its life the number has already dropped 26 * 0.75 = 19.5 pixels.
  return PlayerDropPixels * t * (2.0f - t);
}

float DamageNumberMerger::PopStart(bool status, float cap) noexcept {
  return status ? 1.0f : std::min(cap, 1.35f);
}

float DamageNumberMerger::PopStart(bool status, bool crit, float cap) noexcept {
  // A direct crit ignores the cap and starts at 1.8; a status crit starts at 1 like other status
  // hits.
  return crit && !status ? CritPopStart : PopStart(status, cap);
}

float DamageNumberMerger::TeammateScale(int othersEffectsPercent) noexcept {
  if (othersEffectsPercent >= 100) {
    return 1.0f;
  }
  return othersEffectsPercent >= 60 ? 0.85f : 0.7f;
}

presentation::Colour DamageNumberMerger::Colour(sim::Element element,
                                                sim::ReactedState reaction) noexcept {
  return presentation::ElementPalette::TextTone(element, reaction);
}

presentation::Colour DamageNumberMerger::PlayerColour() noexcept {
  return presentation::UiPalette::BloodText;
}

presentation::Colour DamageNumberMerger::ColourOf(const Number& number) noexcept {
  // Comes first so that a blocked or dodged hit keeps its plain tone even when it is a status hit.
  if (number.Blocked || number.Dodged) {
    return presentation::UiPalette::BlockedText;
  }
  const presentation::Colour base =
      number.PlayerHit ? PlayerColour() : Colour(number.Element, number.Reaction);
  return number.Status ? StatusTone(base) : base;
}

presentation::Colour DamageNumberMerger::StatusTone(presentation::Colour tone) noexcept {
  return tone + (presentation::UiPalette::Bone - tone) * StatusLighten;
}

// Tries twelve centres, row by row: the wanted spot, 56 pixels left, 56 right, then the same three
// 32 pixels higher, up to 96. From (100, 200) the fourth try is (100, 168). Boxes that only touch
// don't collide, and if every spot is taken the wanted one is returned despite the overlap.
platform::Vector2 DamageNumberMerger::ResolvePosition(
    platform::Vector2 desired, platform::Vector2 size,
    std::span<const platform::Rect> occupied) noexcept {
  constexpr std::array<float, 3> columns{0.0f, -56.0f, 56.0f};
  for (int row = 0; row < 4; ++row) {
    for (const float column : columns) {
      const platform::Vector2 centre{desired.x + column,
                                     desired.y - 32.0f * static_cast<float>(row)};
      const float left = centre.x - size.x * 0.5f;
      const float right = centre.x + size.x * 0.5f;
      const float top = centre.y - size.y * 0.5f;
      const float bottom = centre.y + size.y * 0.5f;
      const bool collides =
          std::any_of(occupied.begin(), occupied.end(), [&](const platform::Rect& r) {
            return r.XMax() > left && r.X < right && r.YMax() > top && r.Y < bottom;
          });
      if (!collides) {
        return centre;
      }
    }
  }
  return desired;
}

}  // namespace ui
