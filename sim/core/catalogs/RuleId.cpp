/*
 * Turns rule ids into text. NameOf maps each listed value to a fixed literal without allocating,
 * and ToString builds an owned string for messages and other uses that need one. Neither keeps any
 * state, so calls may come in any order and from any thread.
 */
#include "sim/core/catalogs/RuleId.h"

#include "sim/core/EnumFlags.h"

namespace sim {

// The views refer to string literals, which last as long as the program, so a caller may store
// them without copying. Label and text are two separate spellings: the compiler checks the label,
// but a typing error in the text goes unnoticed.
std::string_view NameOf(RuleId value) noexcept {
  switch (value) {
    // None has a name of its own, so an empty result means an unknown value and not the absence of
    // a rule. The order of the cases has no effect on the result, but two enumerators sharing one
    // number would not compile here as duplicate cases.
    case RuleId::None: return "None";
    case RuleId::Precision: return "Precision";
    case RuleId::Resonance: return "Resonance";
    case RuleId::Affliction: return "Affliction";
    case RuleId::Wildfire: return "Wildfire";
    case RuleId::AbsoluteZero: return "AbsoluteZero";
    case RuleId::Conduction: return "Conduction";
    case RuleId::EmberTreads: return "EmberTreads";
    case RuleId::FrostShell: return "FrostShell";
    case RuleId::StormTreads: return "StormTreads";
    case RuleId::FirstSpark: return "FirstSpark";
    case RuleId::LastBreath: return "LastBreath";
    case RuleId::EchoStone: return "EchoStone";
    case RuleId::Prism: return "Prism";
    // Not every rule shares its name with the facet that carries it: the EchoingNova facet uses
    // this one.
    case RuleId::Shatter: return "Shatter";
    case RuleId::WideNova: return "WideNova";
    case RuleId::Firesweep: return "Firesweep";
    case RuleId::Backdraft: return "Backdraft";
    case RuleId::Afterfall: return "Afterfall";
    case RuleId::ImpactCrater: return "ImpactCrater";
    case RuleId::DeepeningCold: return "DeepeningCold";
    case RuleId::GlacialBastion: return "GlacialBastion";
    case RuleId::Thunderlance: return "Thunderlance";
    case RuleId::RunningCurrent: return "RunningCurrent";
    case RuleId::UnstableOrb: return "UnstableOrb";
    case RuleId::Scatter: return "Scatter";
    case RuleId::Pyroblast: return "Pyroblast";
    case RuleId::GlacialSpike: return "GlacialSpike";
    case RuleId::HeavyLance: return "HeavyLance";
    case RuleId::WideArc: return "WideArc";
    case RuleId::FocusedBolt: return "FocusedBolt";
    case RuleId::LingeringFlames: return "LingeringFlames";
    case RuleId::Frostbound: return "Frostbound";
    case RuleId::Overload: return "Overload";
    case RuleId::PressureFront: return "PressureFront";
    case RuleId::ChainReaction: return "ChainReaction";
    case RuleId::Splinter: return "Splinter";
    case RuleId::SlowOrb: return "SlowOrb";
    case RuleId::BloodVial: return "BloodVial";
    case RuleId::FarLens: return "FarLens";
    case RuleId::NearLens: return "NearLens";
    case RuleId::OverchargeCrit: return "OverchargeCrit";
    case RuleId::ConductorsBaton: return "ConductorsBaton";
    case RuleId::FrostTreads: return "FrostTreads";
    case RuleId::SwiftWraps: return "SwiftWraps";
    case RuleId::RallyBoots: return "RallyBoots";
    case RuleId::IronPendantLow: return "IronPendantLow";
    case RuleId::WardGem: return "WardGem";
    case RuleId::PhantomVeil: return "PhantomVeil";
    case RuleId::WandReset: return "WandReset";
    case RuleId::Flashpoint: return "Flashpoint";
    case RuleId::MassIgnition: return "MassIgnition";
    case RuleId::ShatteringEffigy: return "ShatteringEffigy";
    case RuleId::FrozenIdol: return "FrozenIdol";
    case RuleId::Aftershock: return "Aftershock";
    // Carried by the facet named Thunderstruck, so a search for the facet's name won't find this
    // rule.
    case RuleId::DistantThunder: return "DistantThunder";
    case RuleId::Corona: return "Corona";
    case RuleId::Slingshot: return "Slingshot";
    case RuleId::BlindMiss: return "BlindMiss";
    case RuleId::BrittleWeaken: return "BrittleWeaken";
    case RuleId::VolatileCull: return "VolatileCull";
    case RuleId::Fork: return "Fork";
    case RuleId::Pierce: return "Pierce";
    case RuleId::Explosive: return "Explosive";
    case RuleId::Knockback: return "Knockback";
    case RuleId::EscalatingBurn: return "EscalatingBurn";
    case RuleId::FiringLine: return "FiringLine";
    case RuleId::Concussion: return "Concussion";
    case RuleId::RollingBoulder: return "RollingBoulder";
    case RuleId::HeatShove: return "HeatShove";
    case RuleId::SearingBrand: return "SearingBrand";
    case RuleId::DeepFreeze: return "DeepFreeze";
    case RuleId::LingeringFrost: return "LingeringFrost";
    case RuleId::FrostStep: return "FrostStep";
    case RuleId::Frostwind: return "Frostwind";
    case RuleId::FlashFreeze: return "FlashFreeze";
    case RuleId::Sentinel: return "Sentinel";
    case RuleId::Entomb: return "Entomb";
    case RuleId::Surge: return "Surge";
    case RuleId::Paralysis: return "Paralysis";
    case RuleId::Magnetic: return "Magnetic";
    case RuleId::Detonation: return "Detonation";
    case RuleId::Discharge: return "Discharge";
    case RuleId::ChargedTrail: return "ChargedTrail";
    case RuleId::StaticGround: return "StaticGround";
    case RuleId::Feedback: return "Feedback";
    case RuleId::LeyLines: return "LeyLines";
    case RuleId::Steadfast: return "Steadfast";
    case RuleId::Cataclysm: return "Cataclysm";
    case RuleId::Bulwark: return "Bulwark";
    case RuleId::Quickening: return "Quickening";
    case RuleId::Unyielding: return "Unyielding";
    case RuleId::CloseCall: return "CloseCall";
    // The ten names from here on match the last ten rows of the facet table, in the same order.
    case RuleId::Homing: return "Homing";
    case RuleId::UndyingFlame: return "UndyingFlame";
    case RuleId::Polarity: return "Polarity";
    case RuleId::FireDance: return "FireDance";
    case RuleId::SharpEdge: return "SharpEdge";
    case RuleId::ImbueFrost: return "ImbueFrost";
    case RuleId::Lifeline: return "Lifeline";
    case RuleId::ScatteringBeam: return "ScatteringBeam";
    case RuleId::Seeking: return "Seeking";
    case RuleId::EyeOfTheStorm: return "EyeOfTheStorm";
  }
  // Values outside the enumeration end here, which keeps the function total and lets it be
  // noexcept. The view has length 0 and a null data pointer, so check it for emptiness before
  // handing data() to anything that expects a C string.
  return {};
}

// Overloaded by enum type, so a call picks the right table from its argument alone. The result is
// an owned string that can be joined to other text, at the cost of a possible allocation; NameOf
// avoids that where a view is enough.
std::string ToString(RuleId value) { return NameOrNumber(value); }

}  // namespace sim
