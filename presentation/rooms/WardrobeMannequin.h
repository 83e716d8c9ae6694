#pragma once
// The hub wardrobe's mannequin: dressed in the class whose tab the wardrobe
// panel shows, else in the standing class, wearing the cosmetics equipped
// for it. Reads the profile only.
#include <cstddef>
#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "presentation/looks/mage/CosmeticWear.h"
#include "sim/core/ids/ClassId.h"

namespace presentation {

class WardrobeMannequin final : public platform::Component {
 public:
  // While set, the mannequin wears this class instead of the standing one;
  // the hub interface sets and clears it. Main thread only.
  static std::optional<sim::ClassId>& Previewing() noexcept;
  // The class claimed for the next run, else the stored preference, else
  // the Pyromancer.
  static sim::ClassId Standing();

  // Class materials are matched by name ("Mage" and the class's name).
  void Configure(const std::vector<platform::Renderer*>& worn,
                 std::vector<platform::MaterialPtr> classMaterials);
  std::optional<sim::ClassId> Dressed() const noexcept { return _dressed; }
  // The per-frame step.
  void Step();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override { Step(); }

 private:
  void Dress(sim::ClassId cls);
  void WearEquipped(sim::ClassId cls);

  std::vector<platform::Ref<platform::Renderer>> _worn;
  std::vector<platform::MaterialPtr> _classMaterials;
  std::optional<sim::ClassId> _dressed;
  platform::Ref<CosmeticWear> _wear;
  bool _wearLooked = false;
  // The equipped items live in the profile: they are compared again only
  // after it changed, so a still frame builds no item names.
  bool _profileChanged = true;
  std::size_t _changedToken = 0;
};

}  // namespace presentation
