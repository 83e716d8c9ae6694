#include "platform/core/Transform.h"

#include <algorithm>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>

#include "platform/core/Errors.h"
#include "platform/core/GameObject.h"
#include "platform/core/Lifecycle.h"

namespace platform {

const std::string& Transform::Name() const { return _owner->Name(); }

namespace {

// A matrix's column as four lanes side by side: each lane takes the steps
// glm's vector operations take for that row, to the bit, in one operation
// for all four (the products of a crowd's bones, worked out every frame).
// Only a NaN may differ: of two NaN operands, which one a product passes on
// is the compiler's choice, here as in glm.
using Lanes = float __attribute__((vector_size(16)));

struct Columns {
  Lanes c[4];
};

Columns ColumnsOf(const Matrix4& m) noexcept {
  Columns out;
  for (int i = 0; i < 4; ++i) out.c[i] = Lanes{m[i].x, m[i].y, m[i].z, m[i].w};
  return out;
}

// The product as glm's operator* makes it: each column of the result is
// ((a0 b0 + a1 b1) + a2 b2) + a3 b3, each product rounded on its own.
Columns Times(const Columns& a, const Columns& b) noexcept {
  Columns out;
  for (int i = 0; i < 4; ++i)
    out.c[i] = a.c[0] * b.c[i][0] + a.c[1] * b.c[i][1] + a.c[2] * b.c[i][2] + a.c[3] * b.c[i][3];
  return out;
}

// glm::translate(Matrix4(1), position) * glm::mat4_cast(rotation) *
// glm::scale(Matrix4(1), scale), each made as glm makes it, the ones and
// zeros of the identity multiplied in as glm multiplies them.
Columns LocalMatrix(Vector3 position, Quaternion rotation, Vector3 scale) noexcept {
  constexpr Lanes e0{1.0f, 0.0f, 0.0f, 0.0f}, e1{0.0f, 1.0f, 0.0f, 0.0f},
      e2{0.0f, 0.0f, 1.0f, 0.0f}, e3{0.0f, 0.0f, 0.0f, 1.0f};
  const Columns moved{{e0, e1, e2, e0 * position.x + e1 * position.y + e2 * position.z + e3}};
  const glm::mat3 r = glm::mat3_cast(rotation);
  const Columns turned{{Lanes{r[0].x, r[0].y, r[0].z, 0.0f}, Lanes{r[1].x, r[1].y, r[1].z, 0.0f},
                        Lanes{r[2].x, r[2].y, r[2].z, 0.0f}, e3}};
  const Columns scaled{{e0 * scale.x, e1 * scale.y, e2 * scale.z, e3}};
  return Times(Times(moved, turned), scaled);
}

Matrix4 MatrixOf(const Columns& m) noexcept {
  Matrix4 out;
  for (int i = 0; i < 4; ++i) out[i] = Vector4(m.c[i][0], m.c[i][1], m.c[i][2], m.c[i][3]);
  return out;
}

}  // namespace

Matrix4 Transform::LocalToWorld() const {
  if (_worldKept) return _world;
  const Columns local = LocalMatrix(_localPosition, _localRotation, _localScale);
  _world = MatrixOf(_parent != nullptr ? Times(ColumnsOf(_parent->LocalToWorld()), local) : local);
  _worldKept = true;
  return _world;
}

void Transform::ForgetWorld() noexcept {
  _worldKept = false;
  for (Transform* child : _children) child->Moved();
}

Matrix4 Transform::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

Vector3 Transform::TransformPoint(Vector3 point) const {
  return Vector3(LocalToWorld() * Vector4(point, 1.0f));
}

Vector3 Transform::InverseTransformPoint(Vector3 point) const {
  return Vector3(WorldToLocal() * Vector4(point, 1.0f));
}

Vector3 Transform::TransformDirection(Vector3 direction) const { return Rotation() * direction; }

Vector3 Transform::InverseTransformDirection(Vector3 direction) const {
  return glm::inverse(Rotation()) * direction;
}

Vector3 Transform::Position() const {
  return _parent != nullptr ? _parent->TransformPoint(_localPosition) : _localPosition;
}

void Transform::SetPosition(Vector3 position) {
  Write(_localPosition, _parent != nullptr ? _parent->InverseTransformPoint(position) : position);
}

Quaternion Transform::Rotation() const {
  return _parent != nullptr ? _parent->Rotation() * _localRotation : _localRotation;
}

void Transform::SetRotation(Quaternion rotation) {
  Write(_localRotation,
        _parent != nullptr ? glm::inverse(_parent->Rotation()) * rotation : rotation);
}

Vector3 Transform::LossyScale() const {
  return _parent != nullptr ? _parent->LossyScale() * _localScale : _localScale;
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
  if (parent == _parent) return;
  if (parent != nullptr && (parent == this || parent->IsChildOf(*this)))
    throw ArgumentError("'" + Name() + "' cannot be put under its own subtree.");
  // A tree on its way out keeps its shape until it goes.
  if (Destroying()) return;
  Lifecycle::Scope scope;
  Lifecycle::NoteRootChange(*_owner);
  const Vector3 position = Position();
  const Quaternion rotation = Rotation();
  const Vector3 scale = LossyScale();
  const int scene = Root()._owner->_scene;

  if (_parent != nullptr) {
    auto& siblings = _parent->_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  _parent = parent;
  Moved();
  _owner->ForgetActivity();
  if (parent != nullptr)
    parent->_children.push_back(this);
  else
    _owner->_scene = scene;

  if (keepWorld) {
    SetPosition(position);
    SetRotation(rotation);
    const Vector3 above = parent != nullptr ? parent->LossyScale() : Vector3(1.0f);
    _localScale = Vector3(above.x != 0.0f ? scale.x / above.x : scale.x,
                          above.y != 0.0f ? scale.y / above.y : scale.y,
                          above.z != 0.0f ? scale.z / above.z : scale.z);
    Moved();
  }
  Lifecycle::RefreshTree(*_owner);
}

Transform& Transform::Root() noexcept {
  Transform* root = this;
  while (root->_parent != nullptr) root = root->_parent;
  return *root;
}

void Transform::ReserveChildren(int count) {
  const auto wanted = static_cast<std::size_t>(std::max(0, count));
  if (_children.capacity() < wanted) _children.reserve(std::max(wanted, 2 * _children.capacity()));
}

Transform& Transform::Child(int index) const {
  if (index < 0 || index >= ChildCount())
    throw ArgumentError("'" + Name() + "' has no child " + std::to_string(index) + ".");
  return *_children[static_cast<std::size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
  const std::vector<Transform*>* level = &_children;
  Transform* found = nullptr;
  while (!path.empty()) {
    const std::size_t cut = path.find('/');
    const std::string_view name = path.substr(0, cut);
    auto match = std::find_if(level->begin(), level->end(),
                              [&](const Transform* child) { return child->Name() == name; });
    if (match == level->end()) return nullptr;
    found = *match;
    level = &found->_children;
    path = cut == std::string_view::npos ? std::string_view{} : path.substr(cut + 1);
  }
  return found;
}

bool Transform::IsChildOf(const Transform& ancestor) const noexcept {
  for (const Transform* at = _parent; at != nullptr; at = at->_parent)
    if (at == &ancestor) return true;
  return false;
}

}  // namespace platform
