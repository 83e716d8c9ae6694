#pragma once
// How a template copies each component type. Instantiate copies an object
// tree in three steps: first every object (names, active flags, layers,
// transforms), then every component through the hook of its exact type, in
// tree order, and last the references. A hook adds the copy to the target
// object and copies the settings, references as they are; once every
// component exists, each copy's references (Component::EachReference) that
// hold an object, transform or component of the template are pointed at
// the copy's counterpart, and those outside the template are kept. A
// hook's optional relink step runs after that, for what a reference alone
// cannot carry.
//
//   CopyHooks::Register<Spinner>([](const Spinner& from, GameObject& to, const CopyMap&) ->
//   Spinner& {
//     auto& copy = to.AddComponent<Spinner>(from.Speed);
//     copy.Target = from.Target;  // listed in Spinner::EachReference
//     return copy;
//   });
//
// The render and text components of the platform (mesh, line, trail and
// text-mesh renderers, lights) have theirs from the start: materials are
// shared, property blocks copied. A template holding a component type
// without a hook is refused when it is registered.
#include <functional>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace platform {

// From the template's objects, transforms and components to the copy's.
class CopyMap {
 public:
  // The copy of a template object, or the object itself when it lies
  // outside the template (a reference to something shared).
  GameObject* Map(const GameObject* original) const;
  Transform* Map(const Transform* original) const;
  // Components only once made; nullptr before (use the relink step).
  template <class T>
  requires std::is_base_of_v<Component, T> T* Map(const T* original) const {
    return static_cast<T*>(MapComponent(original));
  }
  template <class T>
  Ref<T> Map(const Ref<T>& original) const {
    return Ref<T>(Map(original.Get()));
  }
  // Any of the three by its dynamic type; the copy is of the same type.
  Object* MapObject(Object& original) const;

  void Add(const GameObject& original, GameObject& copy);
  void Add(const Component& original, Component& copy);
  // Forgets every pair but keeps the room, so a map used again for a tree
  // no larger allocates nothing.
  void Clear() noexcept;

 private:
  struct Slot {
    const Object* Original = nullptr;
    Object* Copy = nullptr;
  };

  Component* MapComponent(const Component* original) const;
  Object* Find(const Object* original) const noexcept;
  void Put(const Object* original, Object* copy);

  // Open addressing over a power-of-two table, at most half full. The
  // filled slots are listed, so clearing after a small tree is as cheap as
  // the tree even when a large one grew the table.
  std::vector<Slot> _slots;
  std::vector<std::size_t> _filled;
};

namespace CopyHooks {

using CopyFunction =
    std::function<Component&(const Component& from, GameObject& to, const CopyMap& map)>;
using RelinkFunction =
    std::function<void(const Component& from, Component& to, const CopyMap& map)>;

struct Hook {
  CopyFunction Copy;
  RelinkFunction Relink;
};

// A second registration for a type replaces the first.
void RegisterErased(std::type_index type, Hook hook);

template <class T>
void Register(std::function<T&(const T& from, GameObject& to, const CopyMap& map)> copy,
              std::function<void(const T& from, T& to, const CopyMap& map)> relink = {}) {
  static_assert(std::is_base_of_v<Component, T>, "copy hooks are for components");
  Hook hook;
  hook.Copy = [copy = std::move(copy)](const Component& from, GameObject& to,
                                       const CopyMap& map) -> Component& {
    return copy(static_cast<const T&>(from), to, map);
  };
  if (relink)
    hook.Relink = [relink = std::move(relink)](const Component& from, Component& to,
                                               const CopyMap& map) {
      relink(static_cast<const T&>(from), static_cast<T&>(to), map);
    };
  RegisterErased(std::type_index(typeid(T)), std::move(hook));
}

// The hook for the component's exact type, or nullptr.
const Hook* Find(const Component& component);

}  // namespace CopyHooks
}  // namespace platform
