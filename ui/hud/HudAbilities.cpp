/*
 * Fills four skill slots and a dash slot from the simulation on each Show call. Show resolves a
 * slot's ability and element, lets ShowKit set the icon and facet badges, then turns a HudModel
 * input into a slot state through SlotStates::Pick. The constructor makes the slot elements that
 * Show and the accessors later dereference.
 */
#include "ui/hud/HudAbilities.h"

#include "game/input/KeyNames.h"
#include "sim/core/RunState.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/KitsQueries.h"
#include "ui/hud/HudModel.h"

namespace ui {

HudAbilities::HudAbilities() {
  AddClass("hud-abilities");
  SetPicking(platform::ui::PickingMode::Ignore);
  for (int i = 0; i < 4; ++i)
    _slots[static_cast<std::size_t>(i)] = &Make<SlotElement>(game::KeyNames::Slot(i));
  _dash = &Make<SlotElement>(game::KeyNames::Dash());
  _dash->AddClass("hud-dash");
  _dash->SetElement(sim::Element::None);
}

void HudAbilities::Show(const sim::SimWorld& world, const sim::PlayerState& player,
                        const AbilityIcons* icons, const IconImage& dashIcon, bool blocked,
                        std::optional<float> renderTick) {
  const sim::RunPlayer* member =
      world.Run ? sim::RunState::For(world.Run.get(), player.Id) : nullptr;
  for (int i = 0; i < 4; ++i) {
    SlotElement& slot = *_slots[static_cast<std::size_t>(i)];
    const sim::AbilityId ability = player.Slots[static_cast<std::size_t>(i)];
    const sim::Element element =
        ability != sim::AbilityId::None
            ? sim::KitsQueries::ElementOf(world, player, sim::AbilityCatalog::Get(ability))
            : sim::Element::None;
    ShowKit(slot, member, ability, element, icons);
    slot.SetKey(game::KeyNames::Slot(i));
    // While a channel runs, the other slots read as blocked: with ChannelSlot 2, slots 0, 1 and 3
    // are blocked and slot 2 follows the caller's flag. An effect id of 0 means no channel, so
    // ChannelSlot is ignored then.
    const bool b = blocked || (player.ChannelEffectId != 0 && player.ChannelSlot != i);
    slot.Apply(SlotStates::Pick(HudModel::Input(world, player, i, b, renderTick)));
  }
  _dash->SetIcon(dashIcon);
  _dash->SetKey(game::KeyNames::Dash());
  const HudModel::DashView dash = HudModel::Dash(world, player, renderTick);
  const float seconds = sim::ToSingle(sim::Builds::DashRechargeSeconds(world, player.Id));
  _dash->Apply(SlotStates::Pick(HudModel::DashInput(dash, seconds, blocked)));
}

void HudAbilities::ShowKit(SlotElement& slot, const sim::RunPlayer* member, sim::AbilityId ability,
                           sim::Element element, const AbilityIcons* icons) {
  slot.SetElement(element);
  if (ability != sim::AbilityId::None && icons != nullptr)
    slot.SetIcon(icons->For(AbilityIcons::Art(ability, element), 0));
  else
    slot.SetIcon({});
  // Stays -1 without a member or an ability, so a position of 0 or more implies that member is not
  // null in the loop below.
  const int position = member != nullptr && ability != sim::AbilityId::None
                           ? sim::KitsQueries::Position(*member, ability)
                           : -1;
  for (int badge = 0; badge < 2; ++badge) {
    // Each position owns two neighbouring entries: position 1 reads facets 2 and 3.
    const sim::FacetId facet = position < 0
                                   ? sim::FacetId{}
                                   : member->Facets[static_cast<std::size_t>(2 * position + badge)];
    slot.SetFacet(badge, facet, FacetTier(member, position, badge), icons);
  }
}

// An empty facet gives tier 0 even if a tier is stored beside it, and an index past the end gives
// 0 instead of reading outside the list.
int HudAbilities::FacetTier(const sim::RunPlayer* member, int position, int facet) noexcept {
  if (position < 0 || member == nullptr) return 0;
  const auto i = static_cast<std::size_t>(2 * position + facet);
  if (i >= member->Facets.size()) return 0;
  return member->Facets[i] != sim::FacetId{} ? member->FacetTiers[i] : 0;
}

}  // namespace ui
