#pragma once
// A pool of one view template object: every instance ever made stays in the
// list, and an instance is free while its object is switched off. A view
// switches itself off when it is done, which hands it back. Instances
// destroyed elsewhere stay in the list, skipped and not counted, so the pool
// refills. No capacity and no removal: warm-up targets bound the size.
#include <functional>
#include <string>
#include <vector>

#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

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
    T* made = Make();
    if (made == nullptr) return nullptr;
    made->GameObject().SetActive(false);
    if (prepare) prepare(*made);
    return made;
  }

  // The first free instance switched on, else a new one (even beyond every
  // target); none only without a template.
  T* Take() {
    for (const auto& ref : _views) {
      T* view = ref.Get();
      if (view != nullptr && !view->GameObject().ActiveSelf()) {
        view->GameObject().SetActive(true);
        return view;
      }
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
    return view;
  }
  platform::Transform* ParentTransform() const { return _parent.Get(); }

  std::string _template;
  platform::Ref<platform::Transform> _parent;
  std::vector<platform::Ref<T>> _views;
};

}  // namespace presentation
