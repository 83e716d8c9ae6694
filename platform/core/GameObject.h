#pragma once
// A named object in a scene: active or not, on one of 32 layers, with a
// transform and components. Objects belong to the scene that was active when
// they were made, unless they are marked to outlive loads.
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace platform {

class GameObject final : public Object {
 public:
  // A new active object in the active scene, under `parent` when given.
  static GameObject& Create(std::string name, platform::Transform* parent = nullptr);

  ~GameObject() override;

  const std::string& Name() const override { return _name; }
  // Assigned into the kept name, so a pooled object renamed on return to a
  // name no longer than before allocates nothing.
  void SetName(std::string_view name) { _name.assign(name); }

  bool ActiveSelf() const noexcept { return _activeSelf; }
  bool ActiveInHierarchy() const noexcept;
  void SetActive(bool active);

  int Layer() const noexcept { return _layer; }
  // Throws ArgumentError outside 0..31.
  void SetLayer(int layer);

  platform::Transform& Transform() noexcept { return _transform; }
  const platform::Transform& Transform() const noexcept { return _transform; }

  // Constructs T with the arguments and attaches it. Its OnCreate and
  // OnEnable run at once when the object is active (and no scene is being
  // built).
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& added = *component;
    Attach(std::move(component), ExecutionOrderOf<T>());
    return added;
  }

  // The first attached component of type T (in attach order), or nullptr.
  template <class T>
  T* GetComponent() const {
    for (const auto& component : _components)
      if (auto* match = dynamic_cast<T*>(component.get())) return match;
    return nullptr;
  }

  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> found;
    for (const auto& component : _components)
      if (auto* match = dynamic_cast<T*>(component.get())) found.push_back(match);
    return found;
  }

  // This object first, then its descendants depth first; objects inactive in
  // the hierarchy are skipped unless includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (includeInactive || ActiveInHierarchy())
      if (T* own = GetComponent<T>()) return own;
    for (int i = 0; i < _transform.ChildCount(); ++i)
      if (T* found = _transform.Child(i).GameObject().GetComponentInChildren<T>(includeInactive))
        return found;
    return nullptr;
  }

  std::span<const std::unique_ptr<Component>> Components() const noexcept { return _components; }
  // Room for `count` components, so that attaching a known set (a copy of a
  // template's object) grows the list once.
  void ReserveComponents(std::size_t count) { _components.reserve(count); }

  // Marks this object's root (and so its whole tree) to survive scene loads.
  void OutliveLoads() noexcept;
  bool OutlivesLoads() const noexcept;

 private:
  friend class Lifecycle;
  friend class platform::Transform;

  explicit GameObject(std::string name);
  void Attach(std::unique_ptr<Component> component, int order);

  std::string _name;
  platform::Transform _transform;
  std::vector<std::unique_ptr<Component>> _components;
  // Place in the registry's creation-ordered list.
  std::size_t _index = 0;
  // Scene serial of a root object; 0 for objects that outlive loads.
  int _scene = 0;
  int _layer = 0;
  bool _activeSelf = true;
  // Forgets the kept activity of this object and everything under it, as it
  // was switched on or off or moved under another parent.
  void ForgetActivity() noexcept;
  // ActiveInHierarchy, kept once asked. An object's is known only while its
  // parent's is, so forgetting stops at an object not known.
  mutable bool _activeInHierarchy = true;
  mutable bool _activityKnown = false;
};

template <class T>
T* Component::GetComponent() const {
  return _owner->GetComponent<T>();
}

// Destroys the object with its subtree, or the component. While a scene
// plays this happens at the end of the frame; otherwise once the outermost
// platform call returns (at once when called from outside any hook).
void Destroy(GameObject& object);
void Destroy(Component& component);

}  // namespace platform
