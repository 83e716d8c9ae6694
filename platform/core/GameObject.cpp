/*
 * Makes and switches objects and marks them for destruction, with Lifecycle owning them and
 * running their hooks. Create, SetActive and Destroy each hold a Lifecycle::Scope, so outside play
 * the pending destruction settles once the outermost scope closes. Activity is worked out up the
 * parent chain, then kept in each object asked until ForgetActivity clears it.
 */
#include "platform/core/GameObject.h"

#include <string>

#include "platform/core/Errors.h"
#include "platform/core/Layers.h"
#include "platform/core/Lifecycle.h"

namespace platform {

GameObject::GameObject(std::string name) : _name(std::move(name)), _transform(*this) {}

GameObject::~GameObject() = default;

GameObject& GameObject::Create(std::string name, platform::Transform* parent) {
  Lifecycle::Scope scope;
  GameObject& created =
      Lifecycle::Adopt(std::unique_ptr<GameObject>(new GameObject(std::move(name))));
  if (parent != nullptr) created._transform.SetParent(parent, false);
  return created;
}

void GameObject::ForgetActivity() noexcept {
  if (!_activityKnown) return;
  _activityKnown = false;
  for (int child = 0; child < _transform.ChildCount(); ++child)
    _transform.Child(child).GameObject().ForgetActivity();
}

bool GameObject::ActiveInHierarchy() const noexcept {
  // Finders ask this of every candidate every frame; a parent's answer is
  // kept for its children.
  if (_activityKnown) return _activeInHierarchy;
  const platform::Transform* parent = _transform.Parent();
  // An object switched off itself answers false without asking its parent, which may stay unknown;
  // that false holds whatever changes above it.
  _activeInHierarchy =
      _activeSelf && (parent == nullptr || parent->GameObject().ActiveInHierarchy());
  _activityKnown = true;
  return _activeInHierarchy;
}

void GameObject::SetActive(bool active) {
  if (active == _activeSelf) return;
  Lifecycle::Scope scope;
  _activeSelf = active;
  // Must precede RefreshTree, which reads ActiveInHierarchy: with old answers still kept it would
  // see no change and run no hooks.
  ForgetActivity();
  Lifecycle::RefreshTree(*this);
}

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer >= Layers::Count)
    throw ArgumentError("A layer is 0 to 31, not " + std::to_string(layer) + ".");
  _layer = layer;
}

void GameObject::Attach(std::unique_ptr<Component> component, int order) {
  Lifecycle::Attach(*this, std::move(component), order);
}

void GameObject::OutliveLoads() noexcept {
  class GameObject& root = _transform.Root().GameObject();
  // Noted while _scene still has its old value, so a root watch records whether this was one of
  // its roots.
  Lifecycle::NoteRootChange(root);
  root._scene = 0;
}

bool GameObject::OutlivesLoads() const noexcept {
  // Only the root's _scene decides; a child may still hold the serial Adopt gave it.
  const platform::Transform* root = &_transform;
  while (root->Parent() != nullptr) root = root->Parent();
  return root->GameObject()._scene == 0;
}

void Destroy(GameObject& object) {
  Lifecycle::Scope scope;
  Lifecycle::MarkDestroy(object);
}

void Destroy(Component& component) {
  Lifecycle::Scope scope;
  Lifecycle::MarkDestroy(component);
}

}  // namespace platform
