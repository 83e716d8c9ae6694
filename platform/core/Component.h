#pragma once
// A behaviour attached to a game object. The platform calls its hooks:
//   OnCreate      once, when its object is first active in the hierarchy
//                 (after the scene builder returns, for scene objects);
//   OnEnable / OnDisable  whenever it becomes live or stops being live
//                 (enabled, object active in the hierarchy, not destroyed);
//   OnFirstFrame  once, in the first frame it is live, before its first OnFrame;
//   OnFrame, OnAfterFrame, OnGui  every frame while live, in that order of passes;
//   OnDestroy     once, when it goes, if OnCreate ran;
//   OnFocus, OnPause, OnQuit  application notices, while live.
// Within a pass, components run by their type's execution order (a static
// `ExecutionOrder` member, lower first, 0 without one), then by creation.
// A hook that throws is logged and the lifecycle carries on.
#include <concepts>
#include <cstdint>
#include <string>

#include "platform/core/Object.h"

namespace platform {

class GameObject;
class ReferenceWalk;
class Transform;

class Component : public Object {
 public:
  const std::string& Name() const override;
  platform::GameObject& GameObject() const noexcept { return *_owner; }
  platform::Transform& Transform() const noexcept;

  bool Enabled() const noexcept { return _enabled; }
  void SetEnabled(bool enabled);
  // Enabled, on an object active in the hierarchy, and not being destroyed.
  bool Live() const noexcept { return _live; }

  // Its type's execution order, as taken when it was attached.
  int Order() const noexcept { return _order; }

  template <class T>
  T* GetComponent() const;

  // Hands every reference to a platform object that the component's
  // template may set to the walk (References.h), each field once. A
  // template copy relies on it to point the copy's references at the copy's
  // own objects, so a field left out here stays pointing into the template.
  virtual void EachReference(ReferenceWalk& /*walk*/) {}

 protected:
  Component() = default;

  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnFirstFrame() {}
  // The every-frame hooks' empty defaults note that the type has none, so
  // later passes skip the component without reading it. An override never
  // calls them: they do nothing but that.
  virtual void OnFrame() { _idle |= IdleFrame; }
  virtual void OnAfterFrame() { _idle |= IdleAfterFrame; }
  virtual void OnGui() { _idle |= IdleGui; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnFocus(bool /*focused*/) {}
  virtual void OnPause(bool /*paused*/) {}
  virtual void OnQuit() {}

 private:
  friend class Lifecycle;
  friend class GameObject;

  platform::GameObject* _owner = nullptr;
  std::uint64_t _sequence = 0;
  int _order = 0;
  bool _enabled = true;
  bool _created = false;
  bool _live = false;
  bool _started = false;
  // Renewed after it started (Lifecycle::Renew): it runs no after-frame or
  // gui hook until the next first-frame pass has passed it, as a copy made
  // at that moment would not.
  bool _rejoined = false;
  // Which every-frame hooks are the empty defaults, as found by calling them.
  enum : std::uint8_t { IdleFrame = 1, IdleAfterFrame = 2, IdleGui = 4 };
  std::uint8_t _idle = 0;
};

// The execution order of a component type: its static ExecutionOrder, else 0.
template <class T>
constexpr int ExecutionOrderOf() noexcept {
  if constexpr (requires {
                  { T::ExecutionOrder } -> std::convertible_to<int>;
                })
    return T::ExecutionOrder;
  else
    return 0;
}

}  // namespace platform

// Component::GetComponent needs the whole GameObject.
#include "platform/core/GameObject.h"
