/*
 * Draws one lightning arc between two points and hands it back to its pool when its time is up.
 * The public starters differ only in the numbers they pass to Start, which takes an arc from the
 * pool, sets it up and switches it on. Each frame then ages it, redraws its jagged path at
 * intervals and updates width and colour. An arc may also ride a Front, which then sets its
 * lifetime, fade and clipping. Shock links are arcs that a ShockLinks list finds by key; arc and
 * list point at each other, so each side must let go when the other ends.
 */
#include "presentation/looks/ArcHopView.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "presentation/kit/Lightning.h"
#include "presentation/looks/ChainEffectPool.h"

namespace presentation {

namespace {

float Clamp01(float v) noexcept { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

void ArcHopView::Create(ChainEffectPool* pool, Material core, Material halo, int forks) {
  // Held as a Ref so that GoHome can tell when the pool is gone.
  _poolRef = platform::Ref<platform::Component>(pool);
  _core = std::move(core);
  _halo = std::move(halo);
  _forks = forks;
  _bolt = std::make_unique<BoltLines>(Transform(), _core, _halo, Points, forks, 5);
}

float ArcHopView::ScaleJag(float jag, float length) noexcept {
  // Short arcs jag less: 2 long gives a factor of 0.5, 4 gives 1, and the factor stays between 0.4
  // and 1.5.
  return std::clamp(length * 0.25f, 0.4f, 1.5f) * jag;
}

float ArcHopView::WidthAt(float width, float age, float seconds, float heavySeconds,
                          float heavyWidth) noexcept {
  // Thins to half over the lifetime, times a heavy factor that eases to 1. With width 0.2, age 0.1
  // of 0.4 seconds, and heavy width 2 over 0.2 seconds: 0.2 * 0.875 * 1.5 = 0.2625.
  float w = width * (1.0f - 0.5f * Clamp01(seconds > 0.0f ? age / seconds : 1.0f));
  if (heavySeconds > 0.0f && age < heavySeconds)
    w *= heavyWidth + (1.0f - heavyWidth) * Clamp01(age / heavySeconds);
  return w;
}

ArcHopView* ArcHopView::Start(const Material& core, const Material& halo, int forks,
                              const Front* front, Point from, Point to, Colour colour, float width,
                              float seconds, float jag, float bend, float heavySeconds,
                              float heavyWidth) {
  if (core == nullptr) return nullptr;
  ArcHopView& arc = ChainEffectPool::At(from).Take(core, halo, forks);
  // A pooled arc still holds its last use's values, so everything is set again here, before Rejag
  // and FadeAt read it and before the object is switched on.
  arc._riding = front != nullptr;
  if (front != nullptr) arc._front = *front;
  arc._bend = bend;
  arc._heavySeconds = heavySeconds;
  arc._heavyWidth = heavyWidth;
  arc._colour = colour;
  arc._width = width;
  // With a front, the `seconds` argument is ignored.
  arc._seconds = front != nullptr ? front->Seconds() : seconds;
  arc._from = from;
  arc._to = to;
  arc._age = 0.0f;
  arc._sinceJag = 0.0f;
  arc._flicker = 1.0f;
  const float length = glm::length(from - to);
  arc._jag = ScaleJag(jag, length);
  arc._forkLength = 0.3f * length;
  arc.Rejag();
  arc.FadeAt(0.0f);
  arc.GameObject().SetActive(true);
  return &arc;
}

ArcHopView* ArcHopView::Play(const Material& core, const Material& halo, Point from, Point to,
                             Colour colour) {
  return Start(core, halo, 1, nullptr, from, to, colour, Width, Seconds, JagMetres, 0.0f, 0.0f,
               1.0f);
}

ArcHopView* ArcHopView::Thin(const Material& core, const Material& halo, Point from, Point to,
                             Colour colour) {
  return Start(core, halo, 0, nullptr, from, to, colour, ThinWidth, ThinSeconds, ThinJag, 0.0f,
               0.0f, 1.0f);
}

ArcHopView* ArcHopView::Thin(const Material& core, const Material& halo, const Front& front,
                             Point from, Point to, Colour colour) {
  return Start(core, halo, 0, &front, from, to, colour, ThinWidth, ThinSeconds, ThinJag, 0.0f, 0.0f,
               1.0f);
}

ArcHopView* ArcHopView::Floor(const Material& core, const Material& halo, Point from, Point to,
                              Colour colour) {
  return Start(core, halo, 0, nullptr, from, to, colour, FloorWidth, FloorSeconds, FloorJag, 0.0f,
               0.0f, 1.0f);
}

ArcHopView* ArcHopView::Strike(const Material& core, const Material& halo, Point from, Point to,
                               Colour colour, float bend, float width) {
  return Start(core, halo, 2, nullptr, from, to, colour, width, StrikeSeconds, StrikeJag, bend,
               StrikeHeavySeconds, StrikeHeavyWidth);
}

ArcHopView* ArcHopView::Strike(const Material& core, const Material& halo, const Front& front,
                               Point from, Point to, Colour colour, float bend, float width) {
  return Start(core, halo, 2, &front, from, to, colour, width, StrikeSeconds, StrikeJag, bend,
               StrikeHeavySeconds, StrikeHeavyWidth);
}

void ArcHopView::Rejag() {
  platform::Random& random = platform::Random::Global();
  // A straight arc skips this draw from the shared random stream. A bend of 2 varies from 1.5 to
  // 2.3.
  const float bend = _bend == 0.0f ? 0.0f : _bend * random.Range(0.75f, 1.15f);
  _bolt->Jag(_from, _to, _jag, _forkLength, bend);
  if (_riding) _flicker = random.Range(FlickerLow, 1.0f);
}

void ArcHopView::FadeAt(float t) {
  // Without a front the arc holds full strength for the first 30% of its life: t 0.65 gives a fade
  // of 0.5. With one, the front's own fade at this age is used and `t` is ignored.
  const float f = _riding ? _front.Fading(_age) : Clamp01((t - 0.3f) / 0.7f);
  Colour colour = Lightning::Fading(_colour, f);
  if (_riding && f > 0.0f) colour.a *= _flicker;
  const float width = WidthAt(_width, _age, _seconds, _heavySeconds, _heavyWidth);
  // The heavy opening starts in Lightning::Core and blends to the arc's own colour; alpha is left
  // alone.
  if (_heavySeconds > 0.0f && _age < _heavySeconds) {
    const float share = Clamp01(_age / std::max(_heavySeconds, 0.001f));
    colour.r = Lightning::Core.r + (colour.r - Lightning::Core.r) * share;
    colour.g = Lightning::Core.g + (colour.g - Lightning::Core.g) * share;
    colour.b = Lightning::Core.b + (colour.b - Lightning::Core.b) * share;
  }
  _shownWidth = width;
  _bolt->Show(width, colour, true);
  if (_riding) _bolt->Clip(_front.Centre, _front.Reach(_age) - width * 0.5f, _front.Radius);
}

void ArcHopView::GoHome() {
  // Must come first: a list still holding this arc would find it again after the pool had lent it
  // out for something else.
  UntrackShockLink();
  if (auto* pool = static_cast<ChainEffectPool*>(_poolRef.Get()))
    pool->Return(*this, _core, _halo, _forks);
  else
    platform::Destroy(GameObject());
}

void ArcHopView::OnAfterFrame() {
  const float dt = platform::Time::DeltaTime();
  _age += dt;
  // Tested before the division, so a lifetime of 0 ends the arc on its first frame.
  if (_seconds <= 0.0f || _age / _seconds >= 1.0f) {
    GoHome();
    return;
  }
  _sinceJag += dt;
  if (_sinceJag >= JagEverySeconds) {
    // Reset rather than reduced, so a long frame causes one new path, not several.
    _sinceJag = 0.0f;
    Rejag();
  }
  FadeAt(_age / _seconds);
}

// Covers an arc switched off from outside; after GoHome has already let go, this does nothing.
void ArcHopView::OnDisable() { UntrackShockLink(); }

namespace {

// Entries stay sorted by key, which this binary search and the insert in operator[] rely on.
template <class Entries>
auto LowerBound(Entries& entries, const ArcHopView::LinkKey& key) {
  return std::lower_bound(
      entries.begin(), entries.end(), key,
      [](const auto& entry, const ArcHopView::LinkKey& k) { return entry.first < k; });
}

}  // namespace

ArcHopView::ShockLinks::iterator ArcHopView::ShockLinks::find(const LinkKey& key) {
  const auto at = LowerBound(_entries, key);
  return at != _entries.end() && at->first == key ? at : _entries.end();
}

ArcHopView::ShockLinks::const_iterator ArcHopView::ShockLinks::find(const LinkKey& key) const {
  const auto at = LowerBound(_entries, key);
  return at != _entries.end() && at->first == key ? at : _entries.end();
}

// A missing key gets an empty Ref at its sorted place. The reference returned lasts only until the
// next insert or erase.
platform::Ref<ArcHopView>& ArcHopView::ShockLinks::operator[](const LinkKey& key) {
  auto at = LowerBound(_entries, key);
  if (at == _entries.end() || at->first != key) at = _entries.insert(at, Entry{key, nullptr});
  return at->second;
}

// Arcs keep a raw pointer to their list, so this must run before the list goes away. The entries
// themselves stay.
void ArcHopView::ShockLinks::Release() noexcept {
  for (auto& [key, ref] : _entries)
    if (ArcHopView* arc = ref.Get(); arc != nullptr && arc->_shockLinks == this)
      arc->_shockLinks = nullptr;
}

void ArcHopView::TrackShockLink(ShockLinks& links, LinkKey key) {
  platform::Ref<ArcHopView>& slot = links[key];
  // The arc it displaces would no longer find itself here when it lets go,
  // so it need not keep the list either.
  if (ArcHopView* displaced = slot.Get();
      displaced != nullptr && displaced != this && displaced->_shockLinks == &links)
    displaced->_shockLinks = nullptr;
  slot = this;
  _shockLinks = &links;
  _shockLink = key;
}

void ArcHopView::RefreshShockLink(Point from, Point to, float alpha) {
  _colour.a = std::max(_colour.a, alpha);
  const bool moved =
      glm::dot(from - _from, from - _from) > 0.0f || glm::dot(to - _to, to - _to) > 0.0f;
  if (moved) {
    _from = from;
    _to = to;
    _age = 0.0f;
    _sinceJag = 0.0f;
    _jag = ScaleJag(ThinJag, glm::length(from - to));
    Rejag();
  } else if (_age != 0.0f) {
    // A link that has not moved keeps its path and its jag timer and only starts its life over, so
    // refreshing it every frame keeps it alive without disturbing its flicker rhythm.
    _age = 0.0f;
  }
  FadeAt(0.0f);
}

void ArcHopView::UntrackShockLink() {
  if (_shockLinks != nullptr) {
    const auto found = _shockLinks->find(_shockLink);
    // Another arc may have taken the key since, and its entry must stay.
    if (found != _shockLinks->end() && found->second.Get() == this) _shockLinks->erase(found);
  }
  _shockLinks = nullptr;
}

void ArcHopView::EndShockLink() {
  // Cleared first, so GoHome leaves the list untouched: a caller may be walking it, and removing
  // the entry is left to that caller.
  _shockLinks = nullptr;
  if (GameObject().ActiveSelf()) GoHome();
}

}  // namespace presentation
