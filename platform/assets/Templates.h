#pragma once
// Template objects: an object tree built once by a function, registered by
// name, and copied by Instantiate. The copy is independent of the template
// and of other copies: names, active flags (inactive children stay
// inactive), layers, local transforms, and every component through its
// copy hook (CopyHooks.h), with materials shared and property blocks
// copied; a reference a component lists (Component::EachReference) that
// points into the template points, in the copy, at the copy's own
// counterpart. Named parts are found on the copy with Transform::Find.
//
//   Assets::RegisterTemplate("Enemies/Grunt", [](GameObject& root) {
//     auto& model = GameObject::Create("Model", &root.Transform());
//     model.AddComponent<MeshRenderer>(Assets::Find<Mesh>("Capsule"), material);
//   });
//   GameObject* grunt = Assets::Instantiate("Enemies/Grunt", &room.Transform());
//
// The template itself is a tree of objects that outlive scene loads under
// an inactive root, so none of its components runs; the builder must leave
// the root inactive. The copy's root is active, and its components' creation
// hooks run once the whole copy is made.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"

namespace platform::Assets {

using TemplateBuilder = std::function<void(GameObject& root)>;

// Builds the tree now, on a root named after the last part of the template's
// name ("Grunt" for "Enemies/Grunt"). Throws
// ArgumentError when a component in it has no copy hook (naming the
// object), or when the builder activated the root; nothing is registered
// then. A second registration under the name replaces the first (and
// destroys its tree). Should the tree be destroyed (or the platform reset),
// the next use builds it again.
void RegisterTemplate(std::string name, TemplateBuilder build);

// A new copy under `parent` (a root when nullptr), or nullptr for an
// unknown name (strict: UnknownNameError naming it).
GameObject* Instantiate(std::string_view name, Transform* parent = nullptr);

// A copy of any object tree under `parent`, by the same rules; ArgumentError
// when a component in it has no copy hook.
GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);

// The template's own root, for reading; nullptr for an unknown name (strict:
// UnknownNameError).
GameObject* Template(std::string_view name);

namespace Detail {
bool HasTemplate(std::string_view name);
std::vector<std::string> TemplateNames();
void ResetTemplates();
}  // namespace Detail

}  // namespace platform::Assets
