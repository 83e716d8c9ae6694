/*
 * Keeps a mannequin's class material and cosmetics in step with the class it should show. Step
 * runs each frame: a change of class leads to a full Dress, while a profile change only leads to a
 * comparison of the three equipped slots. Clearing _dressed, as OnEnable and Configure do, forces
 * the next Step to dress afresh, which also picks up profile changes made while the component was
 * disabled.
 */
#include "presentation/rooms/WardrobeMannequin.h"

#include "game/party/RunLaunch.h"
#include "game/profile/Achievements.h"
#include "game/profile/Preferences.h"
#include "platform/core/GameObject.h"
#include "presentation/looks/mage/ClassLook.h"
#include "presentation/looks/mage/CosmeticWear.h"
#include "presentation/players/PlayerView.h"

namespace presentation {

using game::CosmeticSlot;

std::optional<sim::ClassId>& WardrobeMannequin::Previewing() noexcept {
  static std::optional<sim::ClassId> previewing;
  return previewing;
}

sim::ClassId WardrobeMannequin::Standing() {
  if (const auto claimed = game::RunLaunch::Claimed()) return *claimed;
  if (const auto stored = game::Preferences::Class()) return *stored;
  return sim::ClassId::Pyromancer;
}

void WardrobeMannequin::OnEnable() {
  _dressed.reset();
  // Token 0 means not subscribed, so enabling twice adds no second callback.
  if (_changedToken == 0)
    _changedToken = game::Preferences::AddChanged([this] { _profileChanged = true; });
}

void WardrobeMannequin::OnDisable() {
  if (_changedToken != 0) game::Preferences::RemoveChanged(_changedToken);
  _changedToken = 0;
}

void WardrobeMannequin::Configure(const std::vector<platform::Renderer*>& worn,
                                  std::vector<platform::MaterialPtr> classMaterials) {
  _worn.clear();
  for (platform::Renderer* r : worn) _worn.emplace_back(r);
  _classMaterials = std::move(classMaterials);
  _dressed.reset();
}

void WardrobeMannequin::Step() {
  if (!_wearLooked) {
    // The lookup happens once, so a CosmeticWear must be on the object before the first Step.
    _wearLooked = true;
    _wear = GameObject().GetComponent<CosmeticWear>();
  }
  const sim::ClassId cls = Previewing().value_or(Standing());
  if (!_dressed || *_dressed != cls) {
    Dress(cls);
    return;
  }
  CosmeticWear* wear = _wear.Get();
  if (wear == nullptr || !_profileChanged) return;
  _profileChanged = false;
  // One differing slot puts all three on again, since Wear takes the whole set.
  for (const CosmeticSlot slot : {CosmeticSlot::Cape, CosmeticSlot::Hat, CosmeticSlot::Staff})
    if (game::PlayerAchievements::Equipped(cls, slot) != wear->Worn(slot)) {
      WearEquipped(cls);
      return;
    }
}

void WardrobeMannequin::WearEquipped(sim::ClassId cls) {
  if (CosmeticWear* wear = _wear.Get())
    wear->Wear(cls, game::PlayerAchievements::Equipped(cls, CosmeticSlot::Cape),
               game::PlayerAchievements::Equipped(cls, CosmeticSlot::Hat),
               game::PlayerAchievements::Equipped(cls, CosmeticSlot::Staff), true);
}

void WardrobeMannequin::Dress(sim::ClassId cls) {
  // Recorded before the material search, so a class without a matching material is not tried again
  // every frame.
  _dressed = cls;
  _profileChanged = false;
  WearEquipped(cls);
  const std::string name = ClassLook::MaterialName(cls);
  platform::MaterialPtr material;
  for (const auto& m : _classMaterials)
    if (m != nullptr && m->Name() == name) material = m;
  if (material == nullptr) return;
  for (const auto& ref : _worn) {
    platform::Renderer* r = ref.Get();
    if (r == nullptr) continue;
    std::vector<platform::MaterialPtr> materials = r->Materials();
    // Slots whose material IsPieceMaterial recognises are kept; the others take the class
    // material.
    for (auto& m : materials)
      if (!PlayerView::IsPieceMaterial(m.get())) m = material;
    r->SetMaterials(std::move(materials));
  }
}

}  // namespace presentation
