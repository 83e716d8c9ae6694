/*
 * Hands out effect views by template name from three lists: the pool proper, the copies kept past
 * its share, and the spares made ahead that no take has had. Take tries a ready pooled view first,
 * then a spare or a kept view, and copies the template last. A taken view stays in the pool's
 * list, or moves there from the spares, and ReuseReady tells whether it is free again. The lists
 * hold refs that can turn null, so the walks erase or skip such entries. Making views ahead saves
 * the global random stream and puts it back afterwards.
 */
#include "presentation/effects/EffectViewPool.h"

#include <algorithm>

#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/Random.h"

namespace presentation {

EffectViewPool::EffectViewPool(int totalCapacity, platform::Transform* parent, int perTemplate)
    : _totalCapacity(totalCapacity), _perTemplate(perTemplate), _parent(parent) {
  // A negative capacity is raised to zero before the cast, which would otherwise wrap it to a huge
  // size.
  _views.reserve(static_cast<std::size_t>(std::max(totalCapacity, 0)));
}

// Makes one view and puts it in no list; that is left to the caller. It answers null for an empty
// name or a template that makes no object, and adds the component when the template has none.
EffectView* EffectViewPool::Copy(const std::string& templateName) {
  if (templateName.empty()) return nullptr;
  platform::GameObject* object = platform::Assets::Instantiate(templateName, _parent);
  if (object == nullptr) return nullptr;
  EffectView* view = object->GetComponent<EffectView>();
  if (view == nullptr) view = &object->AddComponent<EffectView>();
  return view;
}

EffectView* EffectViewPool::Take(const std::string& templateName) {
  int busy = 0;
  // Walking from the back lets an entry be erased without shifting those still to be visited.
  for (std::size_t i = _views.size(); i-- > 0;) {
    EffectView* view = _views[i].second.Get();
    if (view == nullptr) {
      _views.erase(_views.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (_views[i].first != templateName) continue;
    if (view->ReuseReady()) {
      view->RestoreForReuse();
      ++_reused;
      return view;
    }
    ++busy;
  }
  // Reached only when no pooled view of the template was ready, so the walk has been through the
  // whole list and dropped its null entries. `busy` counts this template alone, Count() the views
  // of all templates. With a share of 8, the eighth busy view sends the next take past the share.
  const bool past = busy >= _perTemplate || Count() >= _totalCapacity;
  if (!past)
    if (EffectView* spare = TakeSpare(templateName, _views)) return spare;
  if (past) {
    if (EffectView* kept = TakePastShare(templateName)) {
      ++_overflow;
      return kept;
    }
    // A spare past the share is kept as the copy it stands for would be.
    if (PastShareCount(templateName) < _pastShare)
      if (EffectView* spare = TakeSpare(templateName, _past)) {
        ++_overflow;
        return spare;
      }
  }
  EffectView* view = Copy(templateName);
  if (view == nullptr) return nullptr;
  // Only a real copy counts here; a spare or a kept view handed out above does not.
  ++_copied;
  if (past) {
    ++_overflow;
    // Room past the share decides whether this copy is kept. One that is not kept is put in no
    // list and is not enabled for reuse.
    if (PastShareCount(templateName) < _pastShare) {
      view->EnableReuse();
      _past.emplace_back(templateName, view);
    }
    return view;
  }
  view->EnableReuse();
  _views.emplace_back(templateName, view);
  ++_created;
  // The new view is already in the list, so a count of one means it is the only live view of its
  // template.
  if (_spareWithFirst && Held(templateName) == 1) PrepareSpares(templateName, 1);
  return view;
}

EffectView* EffectViewPool::TakePastShare(const std::string& templateName) {
  for (std::size_t i = _past.size(); i-- > 0;) {
    EffectView* view = _past[i].second.Get();
    if (view == nullptr) {
      _past.erase(_past.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (_past[i].first != templateName || !view->ReuseReady()) continue;
    return Renewed(*view);
  }
  return nullptr;
}

// Used for spares and for views kept past the share. A pooled view that Take finds ready is
// restored without being renewed.
EffectView* EffectViewPool::Renewed(EffectView& view) {
  // A copy made now would stand after everything made since this one.
  platform::Lifecycle::Renew(view.GameObject());
  view.RestoreForReuse();
  return &view;
}

EffectView* EffectViewPool::TakeSpare(const std::string& templateName, Entries& into) {
  for (auto spare = _spares.begin(); spare != _spares.end();) {
    EffectView* view = spare->second.Get();
    if (view == nullptr) {
      spare = _spares.erase(spare);
      continue;
    }
    if (spare->first != templateName || !view->ReuseReady()) {
      ++spare;
      continue;
    }
    // The entry is moved out before its emptied slot is erased. `view` was read earlier and does
    // not depend on the slot.
    into.push_back(std::move(*spare));
    _spares.erase(spare);
    // A spare counts as created only when it joins the pool proper, not when it is kept past the
    // share.
    if (&into == &_views) ++_created;
    return Renewed(*view);
  }
  return nullptr;
}

void EffectViewPool::PrepareSpares(const std::string& templateName, int count) {
  if (templateName.empty()) return;
  // More than the template's share of the pool, and what it keeps past
  // the share, could never be taken.
  const auto apart = std::count_if(_spares.begin(), _spares.end(),
                                   [&](const auto& spare) { return spare.first == templateName; });
  // Trims the request to the room left. With a share of 8, 2 kept past it, 5 held, 1 past and 1
  // apart, at most 8 + 2 - 5 - 1 - 1 = 3 are made. The result can be negative: the loop then makes
  // none, and the reserve below clamps it to zero.
  count = std::min(count, _perTemplate + _pastShare - Held(templateName) -
                              PastShareCount(templateName) - static_cast<int>(apart));
  _spares.reserve(_spares.size() + static_cast<std::size_t>(std::max(count, 0)));
  // A copy of the generator, written back at the end, so whatever the new views draw does not
  // shift later draws.
  const platform::Random stream = platform::Random::Global();
  for (int i = 0; i < count; ++i) {
    EffectView* view = Copy(templateName);
    if (view == nullptr) break;
    view->PrepareAhead();
    if (_areaRoomAhead) view->MakeAreaRoom();
    _spares.emplace_back(templateName, view);
  }
  platform::Random::Global() = stream;
}

void EffectViewPool::PrepareHeadroom(int count) {
  _namesScratch.clear();
  for (const auto& held : _views)
    if (held.second && std::none_of(_namesScratch.begin(), _namesScratch.end(),
                                    [&](const std::string* name) { return *name == held.first; }))
      _namesScratch.push_back(&held.first);
  // Copies made below join the spares, never the views the names live in.
  for (const std::string* name : _namesScratch) {
    const auto apart = std::count_if(_spares.begin(), _spares.end(),
                                     [&](const auto& spare) { return spare.first == *name; });
    // `count` is the number that should be waiting: with 3 asked and 1 apart, 2 more are
    // requested, and PrepareSpares may trim that.
    if (apart < count) PrepareSpares(*name, count - static_cast<int>(apart));
  }
  // The pointers lead into strings owned by `_views`, so they are dropped before that list can
  // change.
  _namesScratch.clear();
}

// Counts live refs only, while Count() is the plain size of the list.
int EffectViewPool::Held(const std::string& templateName) const noexcept {
  int held = 0;
  for (const auto& [name, ref] : _views)
    if (ref && name == templateName) ++held;
  return held;
}

int EffectViewPool::PastShareCount(const std::string& templateName) const noexcept {
  return static_cast<int>(std::count_if(_past.begin(), _past.end(), [&](const auto& held) {
    return held.second && held.first == templateName;
  }));
}

int EffectViewPool::SpareCount(const std::string& templateName) const noexcept {
  return static_cast<int>(std::count_if(_spares.begin(), _spares.end(), [&](const auto& spare) {
    return spare.second && spare.first == templateName;
  }));
}

void EffectViewPool::Prepare(const std::string& templateName, int count) {
  if (templateName.empty()) return;
  const platform::Random stream = platform::Random::Global();
  // Starts from what is already held, so a repeated call only tops up: with 3 held and 5 asked,
  // two are made.
  for (int held = Held(templateName);
       held < std::min(count, _perTemplate) && Count() < _totalCapacity; ++held) {
    EffectView* view = Copy(templateName);
    if (view == nullptr) break;
    view->PrepareAhead();
    if (_areaRoomAhead) view->MakeAreaRoom();
    _views.emplace_back(templateName, view);
    ++_created;
  }
  platform::Random::Global() = stream;
}

void EffectViewPool::PrepareDischarge(const std::string& templateName, int count) {
  if (templateName.empty()) return;
  // The smallest of the three figures wins: capacity 20, count 12 and share 8 give 8.
  const int target = std::min({_totalCapacity, count, _perTemplate});
  if (Count() >= target) return;
  const platform::Random stream = platform::Random::Global();
  while (Count() < target) {
    EffectView* view = Copy(templateName);
    if (view == nullptr) break;
    view->EnableReuse();
    view->PrepareDischarge();
    _views.emplace_back(templateName, view);
    ++_created;
  }
  platform::Random::Global() = stream;
}

void EffectViewPool::Clear() {
  for (auto* held : {&_views, &_past, &_spares}) {
    for (const auto& [name, ref] : *held)
      if (EffectView* view = ref.Get()) {
        // Switched off as well as destroyed; DropSpares, whose views were never handed out, only
        // destroys.
        view->GameObject().SetActive(false);
        platform::Destroy(view->GameObject());
      }
    held->clear();
  }
}

void EffectViewPool::DropSpares() {
  for (const auto& [name, ref] : _spares)
    if (EffectView* view = ref.Get()) platform::Destroy(view->GameObject());
  _spares.clear();
}

int EffectViewPool::ReadyCount() const noexcept {
  int ready = 0;
  for (const auto& [name, ref] : _views)
    if (const EffectView* view = ref.Get(); view != nullptr && view->ReuseReady()) ++ready;
  return ready;
}

}  // namespace presentation
