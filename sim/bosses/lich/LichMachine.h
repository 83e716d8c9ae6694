#pragma once
// The Catacomb Lich's state machine as data.
#include <array>
#include <vector>

#include "sim/core/ids/AiTypes.h"
#include "sim/enemies/AiMachine.h"

namespace sim::LichMachine {

inline constexpr StateId Dead{AiAttack::None, AiStage::Dead};
inline constexpr StateId Staggered{AiAttack::None, AiStage::Staggered};
inline constexpr StateId Sunk{AiAttack::None, AiStage::Sunk};
inline constexpr StateId UltimateEntry{AiAttack::AbsoluteWinter, AiStage::Vanish};

// In the order their rows are built.
inline constexpr std::array<AiAttack, 9> Attacks{
    AiAttack::IceSpearVolley, AiAttack::RimeSpiral, AiAttack::FrostTornado,
    AiAttack::RimeTrace,      AiAttack::PillarWeb,  AiAttack::RimeWall,
    AiAttack::Shatter,        AiAttack::RimeStand,  AiAttack::AbsoluteWinter,
};

AiMachine Build();
// Fails with ArgumentOutOfRangeException ("attack") for an attack the Lich lacks.
std::vector<AiStage> Stages(AiAttack attack);
StateDuration WindUp(AiAttack attack);
// Fails with ArgumentOutOfRangeException ("stage") for a stage the Lich lacks.
StateDuration Duration(AiAttack attack, AiStage stage);
StateRow Row(AiAttack attack, AiStage stage);

}  // namespace sim::LichMachine
