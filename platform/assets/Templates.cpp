#include "platform/assets/Templates.h"

#include <cxxabi.h>

#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <utility>

#include "platform/assets/Assets.h"
#include "platform/assets/CopyHooks.h"
#include "platform/core/Errors.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/Ref.h"
#include "platform/core/References.h"

namespace platform::Assets {

namespace {

struct Entry {
  TemplateBuilder Build;
  Ref<GameObject> Root;
};

std::map<std::string, Entry, std::less<>>& Table() {
  static std::map<std::string, Entry, std::less<>> table;
  return table;
}

std::string TypeName(const Component& component) {
  const char* mangled = typeid(component).name();
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> readable(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
  return status == 0 && readable ? std::string(readable.get()) : std::string(mangled);
}

std::string PathOf(const GameObject& object) {
  std::string path = object.Name();
  for (const Transform* at = object.Transform().Parent(); at != nullptr; at = at->Parent())
    path = at->GameObject().Name() + "/" + path;
  return path;
}

// Every component of the tree has a hook; otherwise ArgumentError naming the
// first that lacks one.
void CheckHooks(const GameObject& object, std::string_view what) {
  for (const auto& component : object.Components())
    if (CopyHooks::Find(*component) == nullptr)
      throw ArgumentError(std::string(what) + ": the component " + TypeName(*component) + " on '" +
                          PathOf(object) + "' has no copy hook.");
  const Transform& transform = object.Transform();
  for (int i = 0; i < transform.ChildCount(); ++i)
    CheckHooks(transform.Child(i).GameObject(), what);
}

struct Pair {
  const GameObject* Original;
  GameObject* Copy;
};

void CopyObject(const GameObject& original, GameObject& copy, std::vector<Pair>& pairs,
                CopyMap& map) {
  copy.SetLayer(original.Layer());
  const Transform& from = original.Transform();
  Transform& to = copy.Transform();
  to.SetLocalPosition(from.LocalPosition());
  to.SetLocalRotation(from.LocalRotation());
  to.SetLocalScale(from.LocalScale());
  map.Add(original, copy);
  pairs.push_back({&original, &copy});
  for (int i = 0; i < from.ChildCount(); ++i) {
    const GameObject& child = from.Child(i).GameObject();
    GameObject& childCopy = GameObject::Create(child.Name(), &to);
    childCopy.SetActive(child.ActiveSelf());
    CopyObject(child, childCopy, pairs, map);
  }
}

// Points every reference into the template at the copy's counterpart.
class ToCopy final : public ReferenceWalk {
 public:
  explicit ToCopy(const CopyMap& map) noexcept : _map(map) {}

 protected:
  Object* Visit(Object& held) override { return _map.MapObject(held); }

 private:
  const CopyMap& _map;
};

struct MadeComponent {
  const Component* Original;
  Component* Copy;
  const CopyHooks::Hook* Hook;
};

// What one copy works in, kept for the next: spawning in a fight copies
// trees all the time, and a copy no larger than an earlier one allocates
// no scratch.
struct Scratch {
  std::vector<Pair> Pairs;
  std::vector<MadeComponent> Made;
  CopyMap Map;
};

// One scratch a nesting level, since a hook may copy another tree.
class ScratchLease {
 public:
  ScratchLease() {
    if (Levels().size() <= Depth()) Levels().emplace_back();
    _scratch = &Levels()[Depth()];
    ++Depth();
    _scratch->Pairs.clear();
    _scratch->Made.clear();
    _scratch->Map.Clear();
  }
  ~ScratchLease() { --Depth(); }
  ScratchLease(const ScratchLease&) = delete;
  ScratchLease& operator=(const ScratchLease&) = delete;
  Scratch& operator*() const noexcept { return *_scratch; }

 private:
  static std::deque<Scratch>& Levels() {
    static std::deque<Scratch> levels;
    return levels;
  }
  static std::size_t& Depth() {
    static std::size_t depth = 0;
    return depth;
  }
  Scratch* _scratch;
};

GameObject& CopyTree(const GameObject& original, Transform* parent, bool activeRoot) {
  // One platform call for the whole copy: outside play, the object table
  // settles once at its end rather than after every object and component.
  Lifecycle::Scope scope;
  GameObject& root = GameObject::Create(original.Name(), parent);
  root.SetActive(false);
  try {
    const ScratchLease lease;
    Scratch& scratch = *lease;
    CopyMap& map = scratch.Map;
    CopyObject(original, root, scratch.Pairs, map);
    for (const Pair& pair : scratch.Pairs) {
      pair.Copy->ReserveComponents(pair.Original->Components().size());
      for (const auto& component : pair.Original->Components()) {
        const CopyHooks::Hook* hook = CopyHooks::Find(*component);
        if (hook == nullptr)
          throw ArgumentError("The component " + TypeName(*component) + " on '" +
                              PathOf(*pair.Original) + "' has no copy hook.");
        Component& copy = hook->Copy(*component, *pair.Copy, map);
        copy.SetEnabled(component->Enabled());
        map.Add(*component, copy);
        scratch.Made.push_back({component.get(), &copy, hook});
      }
    }
    ToCopy toCopy(map);
    for (const MadeComponent& each : scratch.Made) each.Copy->EachReference(toCopy);
    for (const MadeComponent& each : scratch.Made)
      if (each.Hook->Relink) each.Hook->Relink(*each.Original, *each.Copy, map);
  } catch (...) {
    Destroy(root);
    throw;
  }
  // Only now, with the whole copy made, do its components' hooks run.
  root.SetActive(activeRoot);
  return root;
}

GameObject& Build(const std::string& name, const TemplateBuilder& build) {
  Lifecycle::Scope scope;
  // The last part of the name, so that no object name holds a '/' that
  // Transform::Find would read as a path.
  GameObject& root = GameObject::Create(name.substr(name.rfind('/') + 1));
  root.SetActive(false);
  root.OutliveLoads();
  try {
    build(root);
    if (root.ActiveSelf())
      throw ArgumentError("Template '" + name + "': its builder must leave the root inactive.");
    CheckHooks(root, "Template '" + name + "'");
  } catch (...) {
    Destroy(root);
    throw;
  }
  return root;
}

// The template's tree, built again when it has gone; nullptr when unknown.
GameObject* Tree(std::string_view name) {
  auto found = Table().find(name);
  if (found == Table().end()) {
    Detail::ReportMiss(AssetKind::Template, name);
    return nullptr;
  }
  GameObject* root = found->second.Root.Get();
  if (root == nullptr || root->Destroying()) {
    root = &Build(found->first, found->second.Build);
    found->second.Root = root;
  }
  return root;
}

}  // namespace

void RegisterTemplate(std::string name, TemplateBuilder build) {
  Detail::CheckName(name);
  if (!build) throw ArgumentError("The template '" + name + "' needs a builder.");
  GameObject& root = Build(name, build);
  auto found = Table().find(name);
  if (found != Table().end()) {
    if (GameObject* old = found->second.Root.Get()) Destroy(*old);
    found->second = Entry{std::move(build), Ref<GameObject>(root)};
  } else {
    Table().emplace(std::move(name), Entry{std::move(build), Ref<GameObject>(root)});
  }
}

GameObject* Instantiate(std::string_view name, Transform* parent) {
  GameObject* tree = Tree(name);
  return tree != nullptr ? &CopyTree(*tree, parent, true) : nullptr;
}

GameObject& Instantiate(const GameObject& original, Transform* parent) {
  return CopyTree(original, parent, original.ActiveSelf());
}

GameObject* Template(std::string_view name) { return Tree(name); }

namespace Detail {

bool HasTemplate(std::string_view name) { return Table().contains(name); }

std::vector<std::string> TemplateNames() {
  std::vector<std::string> names;
  for (const auto& [name, entry] : Table()) names.push_back(name);
  return names;
}

void ResetTemplates() {
  for (auto& [name, entry] : Table())
    if (GameObject* root = entry.Root.Get()) Destroy(*root);
  Table().clear();
}

}  // namespace Detail
}  // namespace platform::Assets
