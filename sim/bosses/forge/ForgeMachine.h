#pragma once
// The Forge Colossus's state machine as data.
#include <array>
#include <vector>

#include "sim/core/ids/BossEnums.h"
#include "sim/enemies/AiMachine.h"

namespace sim::ForgeMachine {

inline constexpr StateId Dead{AiAttack::None, AiStage::Dead};
inline constexpr StateId Staggered{AiAttack::None, AiStage::Staggered};
inline constexpr StateId Sunk{AiAttack::None, AiStage::Sunk};
// The walk to the ultimate's stand point.
inline constexpr StateId UltimateEntry{AiAttack::GreatForging, AiStage::Chase};
inline constexpr std::array<BossAttack, 7> Attacks{
    BossAttack::HammerSlam, BossAttack::Stomp,       BossAttack::ForgeSweep,  BossAttack::SlagPour,
    BossAttack::AnvilToss,  BossAttack::FurnaceVent, BossAttack::GreatForging};

// New objects on every call; the machine registry calls it once.
AiMachine Build();
// The next three fail with ArgumentOutOfRangeException ("attack") for an
// attack the Colossus does not have.
std::vector<AiStage> Stages(AiAttack attack);
StateDuration WindUp(AiAttack attack);
StateDuration Recovery(AiAttack attack);
StateRow Row(AiAttack attack, AiStage stage);

}  // namespace sim::ForgeMachine
