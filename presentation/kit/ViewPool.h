#pragma once
// A pool of one view template object: every instance ever made stays in the
// list, and an instance is free while its object is switched off. A view
// switches itself off when it is done, which hands it back. Instances
// destroyed elsewhere stay in the list, skipped and not counted, so the pool
// refills. No capacity and no removal: warm-up targets bound the size.
// Instances made ahead leave the presentation stream where it was and draw
// their systems' seeds when first taken, in a fresh copy's order, so the
// first showing of each looks as if it had been copied then.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"

namespace presentation {

template <class T>
class ViewPool {
 public:
  // The template by name (empty: none); instances go under `parent`.
  ViewPool(std::string templateName, platform::Transform* parent)
      : _template(std::move(templateName)), _parent(parent) {}

  const std::string& Template() const noexcept { return _template; }
  bool HasTemplate() const { return !_template.empty(); }
  const std::vector<platform::Ref<T>>& Views() const noexcept { return _views; }

  // Instances that still exist.
  int Existing() const {
    int count = 0;
    for (const auto& view : _views)
      if (view) ++count;
    return count;
  }

  // One inactive instance when fewer than `target` exist; at most one a call.
  T* PrepareOne(int target, const std::function<void(T&)>& prepare = {}) {
    if (!HasTemplate() || Existing() >= target) return nullptr;
    return MakeAhead(prepare);
  }

  // Inactive instances until `target` exist; how many were made.
  int Fill(int target, const std::function<void(T&)>& prepare = {}) {
    if (!HasTemplate()) return 0;
    int made = 0;
    for (int have = Existing(); have < target; ++have) {
      if (MakeAhead(prepare) == nullptr) break;
      ++made;
    }
    return made;
  }

  // Instances made ahead and never taken since.
  int Unshown() const {
    int count = 0;
    for (std::size_t i = 0; i < _views.size(); ++i)
      if (_views[i] && _unseeded[i]) ++count;
    return count;
  }

  // The first free instance switched on, else a new one (even beyond every
  // target); none only without a template.
  T* Take() {
    for (std::size_t i = 0; i < _views.size(); ++i) {
      T* view = _views[i].Get();
      if (view == nullptr || view->GameObject().ActiveSelf()) continue;
      if (_unseeded[i]) {
        _unseeded[i] = false;
        Seed(view->Transform());
      }
      view->GameObject().SetActive(true);
      return view;
    }
    return Make();
  }

 private:
  T* Make() {
    platform::GameObject* object = platform::Assets::Instantiate(_template, ParentTransform());
    if (object == nullptr) return nullptr;
    T* view = object->GetComponent<T>();
    if (view == nullptr) view = &object->AddComponent<T>();
    _views.emplace_back(view);
    _unseeded.push_back(false);
    return view;
  }
  T* MakeAhead(const std::function<void(T&)>& prepare) {
    const platform::Random stream = platform::Random::Global();
    T* made = Make();
    if (made != nullptr) {
      _unseeded.back() = true;
      made->GameObject().SetActive(false);
      if (prepare) prepare(*made);
    }
    platform::Random::Global() = stream;
    return made;
  }
  // As a copy's systems draw theirs when it is made: each object's, then its
  // children's, in tree order.
  static void Seed(platform::Transform& at) {
    for (const auto& component : at.GameObject().Components())
      if (auto* system = dynamic_cast<platform::ParticleSystem*>(component.get()))
        system->SetRandomSeed(platform::Random::Global().NextUInt());
    for (int i = 0; i < at.ChildCount(); ++i) Seed(at.Child(i));
  }
  platform::Transform* ParentTransform() const { return _parent.Get(); }

  std::string _template;
  platform::Ref<platform::Transform> _parent;
  std::vector<platform::Ref<T>> _views;
  // By instance: made ahead, its seeds not drawn yet.
  std::vector<bool> _unseeded;
};

}  // namespace presentation
