#pragma once
// The enemy-attack templates of the effect catalogue, built in code: the
// telegraph, the hostile shot, the spawn warning, the slam dust, the attack
// one-shots (streak, ring, kick-up, slash, heavy slash, shield spark, muzzle
// puff, skid) and the rush trail.
namespace presentation {

struct EffectLibrary;

inline constexpr const char* ShotTemplateName = "Effects/Shot";
inline constexpr const char* SpawnWarningTemplateName = "Effects/SpawnWarning";
inline constexpr const char* SlamDustTemplateName = "Effects/SlamDust";
inline constexpr const char* AttackStreakTemplateName = "Effects/Attacks/Streak";
inline constexpr const char* AttackRingTemplateName = "Effects/Attacks/Ring";
inline constexpr const char* AttackKickUpTemplateName = "Effects/Attacks/KickUp";
inline constexpr const char* AttackSlashTemplateName = "Effects/Attacks/Slash";
inline constexpr const char* AttackSlashHeavyTemplateName = "Effects/Attacks/SlashHeavy";
inline constexpr const char* AttackShieldSparkTemplateName = "Effects/Attacks/ShieldSpark";
inline constexpr const char* AttackMuzzlePuffTemplateName = "Effects/Attacks/MuzzlePuff";
inline constexpr const char* AttackSkidTemplateName = "Effects/Attacks/Skid";
inline constexpr const char* AttackRushTrailTemplateName = "Effects/Attacks/RushTrail";

// Registers the templates and their copy hooks; idempotent.
void RegisterAttackTemplates();
// Names them in a catalogue.
void ConfigureAttackTemplates(EffectLibrary& library);

}  // namespace presentation
