#pragma once
// The HUD's ability row: the four skill slots and the dash, filled every
// frame from the world.
#include <array>
#include <optional>

#include "platform/ui/Element.h"
#include "sim/core/ids/AbilityId.h"
#include "ui/kit/IconCatalogs.h"
#include "ui/kit/SlotElement.h"

namespace sim {
class SimWorld;
class RunPlayer;
struct PlayerState;
}  // namespace sim

namespace ui {

class HudAbilities : public platform::ui::Element {
 public:
  HudAbilities();

  SlotElement& Slot(int i) const { return *_slots.at(static_cast<std::size_t>(i)); }
  SlotElement& Dash() const noexcept { return *_dash; }

  void Show(const sim::SimWorld& world, const sim::PlayerState& player, const AbilityIcons* icons,
            const IconImage& dashIcon, bool blocked, std::optional<float> renderTick = {});

  static void ShowKit(SlotElement& slot, const sim::RunPlayer* member, sim::AbilityId ability,
                      sim::Element element, const AbilityIcons* icons);
  static int FacetTier(const sim::RunPlayer* member, int position, int facet) noexcept;

 private:
  std::array<SlotElement*, 4> _slots{};
  SlotElement* _dash;
};

}  // namespace ui
