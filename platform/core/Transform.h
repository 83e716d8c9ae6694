#pragma once
// Where a game object is: local position, rotation and scale under its
// parent, the world values derived from them, and the children in order.
// The world matrix is kept once worked out and forgotten by every setter of
// this object or of any above it that changes what it holds, so a chain of
// views reading one bone pays for the walk up its parents once per change,
// not once per read.
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/core/Object.h"

namespace platform {

class GameObject;

class Transform final : public Object {
 public:
  explicit Transform(platform::GameObject& owner) noexcept : _owner(&owner) {}

  const std::string& Name() const override;
  platform::GameObject& GameObject() const noexcept { return *_owner; }

  Vector3 LocalPosition() const noexcept { return _localPosition; }
  void SetLocalPosition(Vector3 position) noexcept { Write(_localPosition, position); }
  Quaternion LocalRotation() const noexcept { return _localRotation; }
  void SetLocalRotation(Quaternion rotation) noexcept { Write(_localRotation, rotation); }
  Vector3 LocalScale() const noexcept { return _localScale; }
  void SetLocalScale(Vector3 scale) noexcept { Write(_localScale, scale); }

  // World values.
  Vector3 Position() const;
  void SetPosition(Vector3 position);
  Quaternion Rotation() const;
  void SetRotation(Quaternion rotation);
  // The product of the scales up the chain; exact only without rotated
  // non-uniform parents.
  Vector3 LossyScale() const;

  Matrix4 LocalToWorld() const;
  Matrix4 WorldToLocal() const;
  Vector3 TransformPoint(Vector3 point) const;
  Vector3 InverseTransformPoint(Vector3 point) const;
  Vector3 TransformDirection(Vector3 direction) const;
  Vector3 InverseTransformDirection(Vector3 direction) const;

  Vector3 Forward() const { return Rotation() * Axes::Forward; }
  Vector3 Right() const { return Rotation() * Axes::Right; }
  Vector3 Up() const { return Rotation() * Axes::Up; }

  Transform* Parent() const noexcept { return _parent; }
  // With keepWorld the world position, rotation and scale stay as they were.
  // Refuses (ArgumentError) a parent inside this object's own subtree.
  void SetParent(Transform* parent, bool keepWorld = true);
  Transform& Root() noexcept;
  int ChildCount() const noexcept { return static_cast<int>(_children.size()); }
  // Room for `count` children, so a pool parking that many under this object
  // grows nothing when they come back.
  void ReserveChildren(int count);
  // Throws ArgumentError outside 0..ChildCount()-1.
  Transform& Child(int index) const;
  // A descendant by a path of child names separated by '/', inactive ones
  // included; nullptr when there is none.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& ancestor) const noexcept;

 private:
  friend class Lifecycle;

  // A kept world matrix always has its parent's kept too (working one out
  // works out the parent's first), so forgetting stops at the first object
  // that holds none: nothing below it can hold one.
  void Moved() noexcept {
    if (_worldKept) ForgetWorld();
  }
  void ForgetWorld() noexcept;
  // Views set their places every frame, often to what they were: a write
  // of the very bits held leaves the same local matrix, so the kept world
  // matrices here and below stay true. Compared as bits, not values: a
  // signed zero or a NaN's payload can change the product's bits.
  template <class Value>
  void Write(Value& held, const Value& value) noexcept {
    if (std::memcmp(&held, &value, sizeof value) == 0) return;
    held = value;
    Moved();
  }

  platform::GameObject* _owner;
  Transform* _parent = nullptr;
  std::vector<Transform*> _children;
  Vector3 _localPosition{0.0f, 0.0f, 0.0f};
  Quaternion _localRotation = IdentityRotation;
  Vector3 _localScale{1.0f, 1.0f, 1.0f};
  mutable Matrix4 _world{1.0f};
  mutable bool _worldKept = false;
};

}  // namespace platform
