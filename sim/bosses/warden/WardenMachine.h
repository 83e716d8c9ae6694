#pragma once
// The Warden's state machine as data. It never walks: no Chase row and a stop
// distance of 0; it only teleports and steps through the rift.
#include <array>
#include <vector>

#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/WardenState.h"
#include "sim/enemies/AiMachine.h"

namespace sim::WardenMachine {

// In the order their rows are built.
inline constexpr std::array<WardenAttack, 9> Attacks{
    WardenAttack::EmberRain,   WardenAttack::FlameSweep,  WardenAttack::ShardVolley,
    WardenAttack::GlacialRing, WardenAttack::ThunderCall, WardenAttack::ArcLines,
    WardenAttack::RiftSlam,    WardenAttack::VelmoraNova, WardenAttack::RimLash,
};

inline constexpr StateId Dead{AiAttack::None, AiStage::Dead};
inline constexpr StateId Staggered{AiAttack::None, AiStage::Staggered};
inline constexpr StateId Sunk{AiAttack::None, AiStage::Sunk};
inline constexpr StateId Ultimate{AiAttack::VelmoraNova, AiStage::WindUp};

AiMachine Build();
// ThunderCall and VelmoraNova have an Active stage.
bool Lasts(WardenAttack attack) noexcept;
// Fails with ArgumentOutOfRangeException ("attack") for a value that is not a
// Warden attack.
StateDuration WindUp(WardenAttack attack);
std::vector<AiStage> Stages(bool turns, bool lasts);

}  // namespace sim::WardenMachine
