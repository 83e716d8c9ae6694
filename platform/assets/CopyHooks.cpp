/*
 * Keeps the pairs of template and copied objects in a pointer-keyed hash table, and keeps the
 * functions that copy each component type in a second table. Mapping a reference goes through the
 * private Find, and a miss there means either that the original lies outside the template or that
 * its component is not copied yet; MapComponent tells the two apart by looking up the owning
 * object. Objects must therefore be added before components are mapped. The hook table is built
 * with the platform's own hooks on first use, and registering and looking up both go through that
 * one table.
 */
#include "platform/assets/CopyHooks.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/text/TextMeshRenderer.h"

namespace platform {

namespace {

// The mask must be a power of two minus one. The low bits of a product depend only on the low bits
// of its input, which aligned pointers barely vary, so higher bits are folded in first and the
// slot is taken from bit 20 up.
std::size_t SlotOf(const Object* original, std::size_t mask) noexcept {
  auto bits = reinterpret_cast<std::uintptr_t>(original);
  bits ^= bits >> 17;
  bits *= 0x9E3779B97F4A7C15ull;
  return static_cast<std::size_t>(bits >> 20) & mask;
}

}  // namespace

Object* CopyMap::Find(const Object* original) const noexcept {
  // Before the first Put there are no slots, and the mask below would wrap round to all ones.
  if (_slots.empty()) return nullptr;
  const std::size_t mask = _slots.size() - 1;
  // The probe has no end test because Put keeps at least half the slots empty, so a missing key
  // soon meets an empty one.
  for (std::size_t at = SlotOf(original, mask);; at = (at + 1) & mask) {
    const Slot& slot = _slots[at];
    if (slot.Original == original) return slot.Copy;
    if (slot.Original == nullptr) return nullptr;
  }
}

void CopyMap::Put(const Object* original, Object* copy) {
  // Grows before the table would pass half full. An empty table starts at 64 slots and takes 32
  // pairs; with 32 in it, (32 + 1) * 2 = 66 is over 64, so the next Put moves to 128.
  if ((_filled.size() + 1) * 2 > _slots.size()) {
    std::vector<Slot> old(std::max<std::size_t>(64, _slots.size() * 2));
    old.swap(_slots);
    // The listed positions belong to the old table. A pair's slot depends on the mask, so each one
    // is put in afresh, and these nested calls cannot grow the table again because it has just
    // doubled.
    _filled.clear();
    _filled.reserve(_slots.size() / 2);
    for (const Slot& slot : old)
      if (slot.Original != nullptr) Put(slot.Original, slot.Copy);
  }
  const std::size_t mask = _slots.size() - 1;
  for (std::size_t at = SlotOf(original, mask);; at = (at + 1) & mask) {
    Slot& slot = _slots[at];
    // A repeated key takes the new copy in place and is not listed in _filled a second time.
    if (slot.Original == original) {
      slot.Copy = copy;
      return;
    }
    if (slot.Original == nullptr) {
      slot = {original, copy};
      _filled.push_back(at);
      return;
    }
  }
}

void CopyMap::Clear() noexcept {
  // Slots must be emptied one by one, not merely forgotten: a stale key left here would be found
  // by the next tree.
  for (const std::size_t at : _filled) _slots[at] = Slot{};
  _filled.clear();
}

GameObject* CopyMap::Map(const GameObject* original) const {
  if (original == nullptr) return nullptr;
  Object* found = Find(original);
  return found != nullptr ? static_cast<GameObject*>(found) : const_cast<GameObject*>(original);
}

// Transforms have no pairs of their own. The owner is mapped instead, and an owner outside the
// template maps to itself, which gives back the original transform.
Transform* CopyMap::Map(const Transform* original) const {
  if (original == nullptr) return nullptr;
  GameObject* owner = Map(&original->GameObject());
  return &owner->Transform();
}

Component* CopyMap::MapComponent(const Component* original) const {
  if (original == nullptr) return nullptr;
  // An owner without a pair means the component is outside the template, so it stands for itself.
  // With a pair, the lookup below gives the copy, or nullptr while that component is still to be
  // made.
  if (Find(&original->GameObject()) == nullptr) return const_cast<Component*>(original);
  return static_cast<Component*>(Find(original));
}

Object* CopyMap::MapObject(Object& original) const {
  if (auto* transform = dynamic_cast<Transform*>(&original)) return Map(transform);
  if (auto* object = dynamic_cast<GameObject*>(&original)) return Map(object);
  if (auto* component = dynamic_cast<Component*>(&original)) {
    Component* copy = MapComponent(component);
    // Unlike MapComponent, this answers the original for a component not copied yet, so the result
    // is never null.
    return copy != nullptr ? copy : component;
  }
  return &original;
}

void CopyMap::Add(const GameObject& original, GameObject& copy) { Put(&original, &copy); }
void CopyMap::Add(const Component& original, Component& copy) { Put(&original, &copy); }

namespace CopyHooks {

namespace {

// The settings that all renderers share; each renderer hook calls this on its fresh component
// before setting what is particular to its type.
void CopyRendererSettings(const Renderer& from, Renderer& to) {
  to.SetMaterials(from.Materials());
  to.SetPropertyBlock(from.GetPropertyBlock());
  to.SetCastShadows(from.CastShadows());
  to.SetReceiveShadows(from.ReceiveShadows());
  to.SetSortingOrder(from.SortingOrder());
}

using Table = std::unordered_map<std::type_index, Hook>;

void AddPlatformHooks(Table& table) {
  // The type cannot be deduced from a lambda passed as a std::function, so the calls below name it
  // through operator().
  auto add = [&table]<class T>(std::function<T&(const T&, GameObject&, const CopyMap&)> copy) {
    // Only Copy is set, so these hooks have no relink step. The static_cast inside relies on Find
    // choosing a hook by exact type.
    table[std::type_index(typeid(T))].Copy = [copy](const Component& from, GameObject& to,
                                                    const CopyMap& map) -> Component& {
      return copy(static_cast<const T&>(from), to, map);
    };
  };
  add.operator()<MeshRenderer>(
      [](const MeshRenderer& from, GameObject& to, const CopyMap&) -> MeshRenderer& {
        auto& copy = to.AddComponent<MeshRenderer>();
        CopyRendererSettings(from, copy);
        copy.SetMesh(from.SharedMesh());
        return copy;
      });
  add.operator()<LineRenderer>(
      [](const LineRenderer& from, GameObject& to, const CopyMap&) -> LineRenderer& {
        auto& copy = to.AddComponent<LineRenderer>();
        CopyRendererSettings(from, copy);
        copy.SetPositions(from.Positions());
        copy.SetUseWorldSpace(from.UseWorldSpace());
        copy.SetLoop(from.Loop());
        copy.SetAlignment(from.Alignment());
        copy.SetWidthCurve(from.Width());
        copy.SetWidthMultiplier(from.WidthMultiplier());
        copy.SetGradient(from.ColorGradient());
        return copy;
      });
  add.operator()<TrailRenderer>(
      [](const TrailRenderer& from, GameObject& to, const CopyMap&) -> TrailRenderer& {
        // Unlike the line hook, this hands over no positions, only settings.
        auto& copy = to.AddComponent<TrailRenderer>();
        CopyRendererSettings(from, copy);
        copy.SetTime(from.Time());
        copy.SetMinVertexDistance(from.MinVertexDistance());
        copy.SetEmitting(from.Emitting());
        copy.SetWidthCurve(from.Width());
        copy.SetWidthMultiplier(from.WidthMultiplier());
        copy.SetGradient(from.ColorGradient());
        return copy;
      });
  add.operator()<TextMeshRenderer>(
      [](const TextMeshRenderer& from, GameObject& to, const CopyMap&) -> TextMeshRenderer& {
        auto& copy = to.AddComponent<TextMeshRenderer>();
        CopyRendererSettings(from, copy);
        if (from.Atlas()) copy.SetAtlas(from.Atlas());
        copy.SetSettings(from.Settings());
        copy.SetPixelScale(from.PixelScale());
        copy.SetPivot(from.Pivot());
        copy.SetText(from.Text());
        return copy;
      });
  add.operator()<Light>([](const Light& from, GameObject& to, const CopyMap&) -> Light& {
    auto& copy = to.AddComponent<Light>(from.Type());
    copy.SetColor(from.LightColor());
    copy.SetIntensity(from.Intensity());
    copy.SetRange(from.Range());
    copy.SetShadows(from.Shadows());
    copy.SetShadowStrength(from.ShadowStrength());
    copy.SetShadowBias(from.ShadowBias());
    copy.SetShadowNormalBias(from.ShadowNormalBias());
    return copy;
  });
}

Table& Hooks() {
  // A function-local static is built on the first call, so a registration made during static
  // initialisation finds the platform hooks already in place and can replace them.
  static Table table = [] {
    Table made;
    AddPlatformHooks(made);
    return made;
  }();
  return table;
}

}  // namespace

// The whole hook is replaced, so a new one without a relink step also drops the old step.
void RegisterErased(std::type_index type, Hook hook) { Hooks()[type] = std::move(hook); }

const Hook* Find(const Component& component) {
  // typeid on the reference gives the dynamic type, so a class derived from a hooked component
  // needs a hook of its own. An entry whose Copy is empty counts as no hook.
  auto found = Hooks().find(std::type_index(typeid(component)));
  return found != Hooks().end() && found->second.Copy ? &found->second : nullptr;
}

}  // namespace CopyHooks
}  // namespace platform
