#pragma once
// The tables that turn the attack lists of the regular enemies, the Warden
// and the element bosses into the state machines' AiAttack.
#include <array>

#include "sim/core/ids/AiTypes.h"
#include "sim/core/ids/BossEnums.h"
#include "sim/core/ids/EnemyKind.h"
#include "sim/core/records/WardenState.h"

namespace sim::AiAttacks {

// Indexed by AttackKind.
inline constexpr std::array<AiAttack, 8> FromKind{
    AiAttack::Lunge, AiAttack::Slam,   AiAttack::Spit,    AiAttack::Swing,
    AiAttack::Leap,  AiAttack::Charge, AiAttack::Bombard, AiAttack::Mend,
};

// Indexed by WardenAttack.
inline constexpr std::array<AiAttack, 10> FromWarden{
    AiAttack::None,        AiAttack::EmberRain,   AiAttack::FlameSweep, AiAttack::ShardVolley,
    AiAttack::GlacialRing, AiAttack::ThunderCall, AiAttack::ArcLines,   AiAttack::RiftSlam,
    AiAttack::VelmoraNova, AiAttack::RimLash,
};

// Indexed by BossAttack.
inline constexpr std::array<AiAttack, 32> FromBoss{
    AiAttack::None,          AiAttack::HammerSlam,   AiAttack::Stomp,
    AiAttack::ForgeSweep,    AiAttack::SlagPour,     AiAttack::RivetShot,
    AiAttack::BellowsBlast,  AiAttack::GreatForging, AiAttack::IceSpearVolley,
    AiAttack::ShardRing,     AiAttack::FrostCreep,   AiAttack::GraveSpikes,
    AiAttack::Shatter,       AiAttack::GraveWail,    AiAttack::AbsoluteWinter,
    AiAttack::ThunderCharge, AiAttack::DoubleBack,   AiAttack::BoltLines,
    AiAttack::PageStorm,     AiAttack::ThunderHowl,  AiAttack::ChainLash,
    AiAttack::StormCircuit,  AiAttack::AnvilToss,    AiAttack::FurnaceVent,
    AiAttack::RimeSpiral,    AiAttack::FrostTornado, AiAttack::RimeTrace,
    AiAttack::PillarWeb,     AiAttack::RimeWall,     AiAttack::HoundBite,
    AiAttack::ChargedSwipe,  AiAttack::Cutoff,
};

// A value outside its table fails with ArgumentOutOfRangeException ("kind"
// for AttackKind, "attack" for the other two).
AiAttack Of(AttackKind kind);
AiAttack Of(WardenAttack attack);
AiAttack Of(BossAttack attack);

// Fails with ArgumentOutOfRangeException ("a") for an attack no regular
// enemy makes.
AttackKind ToAttackKind(AiAttack a);
// None for None and for attacks outside the table.
WardenAttack ToWarden(AiAttack a) noexcept;
BossAttack ToBoss(AiAttack a) noexcept;

}  // namespace sim::AiAttacks
