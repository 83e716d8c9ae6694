#pragma once
// The practice equipment rack's rows: for each equipment slot every relic of
// that slot in display order, with the SetItem action of each tier and the
// slot's clear action.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/core/PlayerCommand.h"
#include "sim/core/ids/RelicId.h"

namespace sim {
class RunPlayer;
}

namespace ui {

struct RackItem {
  sim::RelicId Item = sim::RelicId::None;
  std::string Name;
  std::int32_t Tier = 0;
  std::array<sim::PlayerAction, 3> Set{};
};

struct RackSlot {
  sim::EquipSlot Slot = sim::EquipSlot::Focus;
  std::vector<RackItem> Items;
  sim::RelicId Equipped = sim::RelicId::None;
  bool CanClear = false;
  sim::PlayerAction Clear{static_cast<sim::ActionKind>(0), 0, sim::AbilityId::None};
};

namespace RackModel {

using R = sim::RelicId;
inline constexpr std::array<std::array<sim::RelicId, 6>, 4> DisplayOrder{{
    {R::EchoStone, R::NearLens, R::FarLens, R::OverchargeRod, R::ConductorsBaton,
     R::SigilOfRecovery},
    {R::EmberHeart, R::RimeHeart, R::StormHeart, R::SteamPrism, R::PlasmaPrism, R::BlizzardPrism},
    {R::EmberTreads, R::FrostTreads, R::StormTreads, R::SwiftWraps, R::SprintersLaces,
     R::RallyBoots},
    {R::IronCharm, R::WardStone, R::PhantomVeil, R::FrostShell, R::BloodVial, R::LastBreath},
}};

std::array<RackSlot, 4> Rows(const sim::RunPlayer& member);
// The index in the slot's display order; the largest int when not listed.
std::int32_t OrderOf(sim::EquipSlot slot, sim::RelicId id) noexcept;

}  // namespace RackModel

}  // namespace ui
