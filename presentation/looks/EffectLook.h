#pragma once
// The rulebook that turns the world's record of a spell effect into
// presentation decisions: which look it shows, which pool family its view
// may be reused in, whether it leaves lasting ground, how hard it shakes the
// camera, how heavy a cast feels, and the small questions views ask. Pure
// functions of the record, the world and the players' sheets; a missing
// world makes every rule that needs it false.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "presentation/kit/CueCall.h"
#include "presentation/kit/FeedbackRules.h"
#include "sim/core/SimEnums.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/AbilityId.h"
#include "sim/core/ids/FacetId.h"

namespace sim {
struct AbilityDef;
class RunPlayer;
class SimWorld;
class StatSheet;
struct EffectState;
struct EffigyState;
struct PlayerState;
struct SimEvent;
}  // namespace sim

namespace presentation::EffectLook {

enum class ElementView : std::int32_t {
  None = 0,
  Projectile = 1,
  Line = 2,
  Round = 3,
  Burst = 4,
  Meteor = 5,
  Empowered = 6,
  Piercing = 7,
  Heavy = 8,
  Shattering = 9,
  Orb = 10,
  SlowOrb = 11,
  UnstableOrb = 12,
  Lance = 13,
  Focused = 14,
  Forked = 15,
  Beam = 16,
  Blast = 17,
  Combustion = 18,
  Thunderclap = 19,
  Cinder = 20,
  Boulder = 21,
  Detonation = 22,
};

enum class ReuseFamily : std::int32_t { None = 0, Field = 1, Orb = 2, Meteor = 3 };

// The hand-placed arrangement a card preview plays an ability in.
enum class PreviewLayout : std::int32_t {
  Aimed = 0,
  Bolt = 1,
  Wall = 2,
  PlacedBurst = 3,
  Orbit = 4,
  CasterBurst = 5,
  Field = 6,
  Effigy = 7,
  Beam = 8,
  Orb = 9,
  Aura = 10,
  AuraDash = 11,
  AuraDraw = 12,
  Strike = 13,
  StrikeLine = 14,
  AuraInterrupt = 15,
};

inline constexpr float DischargeChargeSeconds = 0.5f;
inline constexpr float DischargeFlashSeconds = 0.16f;
// A Frost Nova's crack is this many times its radius across.
inline constexpr float FrostCrackDiameter = 2.2f;

using FeedbackRules::ShakeTier;

// Looks.
ElementView Elemental(const sim::EffectState& effect, const sim::SimWorld* world);
bool Empowered(const sim::SimWorld* world, const sim::EffectState& effect);
bool Empowered(const sim::StatSheet& sheet, const sim::EffectState& effect);
ElementView BoltRule(const sim::SimWorld* world, const sim::EffectState& effect);
ElementView BoltRule(const sim::StatSheet& sheet, const sim::EffectState& effect);
int PierceChange(const sim::EffectState& effect);
bool LaidAsLine(sim::AbilityId ability);
ElementView Orb(const sim::EffectState& effect);
bool ChargedLance(const sim::EffectState* effect);
bool LostItsPush(const sim::EffectState* effect);
bool IsBlast(sim::AbilityId ability) noexcept;

// Reuse and lasting ground.
ReuseFamily ReuseFor(const sim::EffectState* effect) noexcept;
bool ReusableField(const sim::EffectState* effect) noexcept;
bool PersistentGround(const sim::EffectState* effect) noexcept;
bool BodyCarriesArea(const sim::EffectState* effect) noexcept;
bool GroundAlone(const sim::EffectState* effect) noexcept;
bool StormGroundExtras(const sim::EffectState* effect) noexcept;
bool JoinsTrail(const sim::EffectState* effect) noexcept;

// Lightning orb strikes.
bool IsDischarge(const sim::SimWorld* world, const sim::EffectState* effect);
bool IsDetonation(const sim::SimWorld* world, const sim::EffectState* effect);
float OrbAreaScale(const sim::SimWorld& world, const sim::EffectState& burst);
int DischargeIntervalTicks();
bool DischargePhase(const sim::SimWorld* world, const sim::EffectState* orb, float tick,
                    float& phase, int& interval, float& age);
float DischargeCharge01(const sim::SimWorld* world, const sim::EffectState* orb, float tick);
float DischargeFlash01(const sim::SimWorld* world, const sim::EffectState* orb, float tick);
int NextDischargeTick(const sim::EffectState& orb, int tick);

// Shake and weight.
ShakeTier ImpactTier(const sim::EffectState* effect, bool empowered, const sim::SimWorld* world);
ShakeTier TickTier(sim::AbilityId ability) noexcept;
bool ShakesOnlyOnAHit(sim::AbilityId ability) noexcept;
presentation::CastWeight CastWeight(sim::AbilityId ability) noexcept;

// Card previews.
PreviewLayout PreviewLayoutOf(sim::AbilityId ability) noexcept;
// Option 0 is the ultimate itself.
PreviewLayout UltimatePreviewLayoutOf(sim::AbilityId ultimate, int option) noexcept;

// The touch aim: what a release would do now. Slot -1 is a press outside
// the four ability slots (the ultimate).
// The live effect, orbit or effigy a recast of the slot acts on, or 0 when
// none lives on at the command tick.
int RecastId(const sim::SimWorld& world, const sim::PlayerState& caster, int slot, int commandTick);
bool UntargetedRecast(const sim::SimWorld& world, const sim::PlayerState& caster, int slot);
bool SteersChannel(const sim::PlayerState& caster, int slot) noexcept;
// The aim's shape: a description, not a catalogue entry.
sim::AbilityDef Targeting(const sim::SimWorld& world, const sim::PlayerState& caster,
                          const sim::AbilityDef& ability, int slot,
                          std::optional<int> recastId = std::nullopt);
// A throw-away effect of the cast aimed at `aim`; the caller owns it.
std::shared_ptr<sim::EffectState> TargetPreview(const sim::SimWorld& world,
                                                const sim::PlayerState& caster,
                                                const sim::AbilityDef& ability, int slot,
                                                sim::Vec2 aim,
                                                std::optional<int> recastId = std::nullopt);
sim::Vec2 ProjectilePreviewEnd(const sim::SimWorld& world, const sim::PlayerState& caster,
                               const sim::AbilityDef& ability, const sim::EffectState& preview);
sim::Vec2 SweptWallPreviewEnd(const sim::SimWorld& world, const sim::EffectState& preview);

// Ramping areas.
bool DeepensCold(const sim::EffectState* effect) noexcept;
bool EscalatesBurn(const sim::EffectState* effect) noexcept;
float DeepeningColdRamp01(const sim::EffectState* effect, int tick);
float DeepeningColdRamp01(const sim::EffectState* effect, float renderTick);
float Surge01(const sim::EffectState* effect, float renderTick);
bool BreathesOn(const sim::EffectState* effect, int hitTick, int every);

// Meteors.
bool RollsBoulder(const sim::SimWorld* world, const sim::EffectState* meteor, sim::Vec2& direction);
bool ShowsPolarity(const sim::SimWorld* world, const sim::EffectState* meteor);
float PolarityRadius(const sim::SimWorld& world, const sim::EffectState& meteor);
bool MeteorFragment(const sim::EffectState* effect) noexcept;
bool IsFirestormMeteor(const sim::EffectState* effect) noexcept;
bool FallingRock(sim::AbilityId ability) noexcept;
bool GlowMarker(sim::AbilityId ability) noexcept;

// Facets, rules and ultimates.
bool HoldsFacet(const sim::SimWorld* world, int playerId, sim::FacetId facet);
bool FlashFreezes(const sim::SimWorld* world, const sim::EffectState* field);
bool Entombs(const sim::SimWorld* world, const sim::EffigyState* effigy, sim::EndReason reason);
bool Backdrafts(const sim::SimWorld* world, const sim::EffectState* wall);
bool Bastion(const sim::SimWorld* world, const sim::EffectState* field);
bool PyroblastPrimed(const sim::RunPlayer* member);
bool HandsOffToLance(const sim::SimWorld* world, const sim::EffectState* beam);
bool IsIcebreak(const sim::EffectState* effect) noexcept;
bool IsStormline(const sim::EffectState* effect) noexcept;
bool IsFireDance(const sim::EffectState* effect) noexcept;
bool IsGlacialDraw(const sim::EffectState* effect, const sim::SimWorld* world);
bool IsLightningRod(const sim::EffectState* effect, const sim::SimWorld* world);
bool IsHeatShockStun(const sim::SimEvent& e) noexcept;
float Reach(const sim::SimWorld& world, const sim::PlayerState& player);
float SplashRing(const sim::EffectState* effect);
bool GathersStorm(sim::AbilityId ability) noexcept;
bool StrikesOverTime(sim::AbilityId ability) noexcept;
bool ChainsOnHit(sim::AbilityId ability) noexcept;
bool CompactBolt(const sim::EffectState* effect) noexcept;
bool EffigyPulse(const sim::EffectState* effect) noexcept;
bool FillsBlast(const sim::EffectState* effect) noexcept;
bool Detonates(const sim::EffectState* effect) noexcept;
bool EchoesNova(const sim::EffectState* effect);
bool BreaksApart(const sim::EffectState* effect) noexcept;
bool SharesSkyFlash(const sim::EffectState* effect) noexcept;
bool StrikesFromSky(const sim::EffectState* effect) noexcept;
bool GrowsFromSpawn(const sim::EffectState* effect) noexcept;

// The ground mark an ended effect leaves: a Frost Nova burst a frost crack
// 2.2 times its radius across; every other effect none (Char, size 0).
bool GroundMark(const sim::EffectState& effect, GroundMarkKind& kind, float& size);

// Sounds: which cue keys a cast, an effect's spawn and end, an area's hit
// and a lasting effect make ("" for none). The calls go into the audio
// view's frame.
inline constexpr float ForkChildPitch = 1.25f;
inline constexpr float ForkChildGainDb = -6.0f;
inline constexpr float BastionRisePitch = 0.8f;
inline constexpr float BastionRiseGainDb = -5.0f;
inline constexpr float FreezeCrashPitch = 0.85f;
inline constexpr float FreezeHoldSeconds = 0.4f;
inline constexpr float EntombAfterShatter = 0.08f;
inline constexpr float EchoPitch = 0.9f;
inline constexpr float EchoGainDb = 0.0f;
inline constexpr float BreakGainDb = -6.0f;
inline constexpr float BoulderTickGainDb = -12.0f;
inline constexpr float RollingLandingGainDb = -7.0f;
inline constexpr float RollingCraterLandingGainDb = -11.0f;
inline constexpr float DetonationImpactDb = -7.0f;
inline constexpr float DetonationClapDb = -3.5f;
inline constexpr float FiringLinePitch = 1.35f;
inline constexpr float DischargePitch = 0.9f;
inline constexpr float DischargeBodyPitch = 0.8f;
inline constexpr float DischargeStrikeDb = -2.5f;
inline constexpr float DischargeFirstStrikeDb = -2.0f;
inline constexpr float DetonationBoomPitch = 0.75f;
inline constexpr float DetonationBoomDb = -1.0f;
inline constexpr float DischargeBuildPitch = 1.75f;
inline constexpr float DischargeBuildDb = 5.0f;
inline constexpr float DischargeFirstBuildDb = -1.0f;
inline constexpr int DischargeBuildLeadTicks = 18;
inline constexpr float OrbCastGainDb = -5.0f;
inline constexpr float OrbLoopGainDb = -3.0f;
inline constexpr float FrostStepArrivalDelay = 0.06f;
inline constexpr float FrostStepArrivalGainDb = -9.0f;
inline constexpr float ExplosivePitch = 1.1f;
inline constexpr float RefundChimeGainDb = -6.0f;
inline constexpr float RefundChimeDelay = 0.12f;
// "cast.bolt.fire", "cast.bolt.frost" or "cast.bolt.storm"; none for None.
std::string_view BoltCast(sim::Element element) noexcept;
std::string_view CastCue(const sim::SimWorld* world, const sim::SimEvent& cast);
float CastGainDb(const sim::SimEvent& cast) noexcept;
bool SpawnCue(const sim::SimWorld* world, const sim::EffectState* effect, CueCall& call);
std::string_view EndCue(const sim::EffectState* effect, const sim::SimWorld* world);
float EndGainDb(const sim::SimWorld* world, const sim::EffectState* effect);
void EndLayers(const sim::SimWorld* world, const sim::EffectState* effect,
               std::vector<CueCall>& into);
// -4.5 dB for an orb's first discharge strike, else -2.5 dB.
float DischargeStrikeGainDb(const sim::SimWorld* world, const sim::EffectState* strike);
// "freeze.burst" and "freeze.crash", each held 0.4 s.
void FreezeBurstCalls(sim::Vec2 at, int owner, float delay, std::vector<CueCall>& into);
bool OrbHit(const sim::SimEvent& hit, const sim::EffectState* other) noexcept;
std::string_view AreaHitCue(const sim::EffectState* effect) noexcept;
float AreaHitGainDb(const sim::EffectState* effect, std::span<const int> boulderTrails) noexcept;
void FacetCue(const sim::SimEvent& e, int localPlayerId, std::vector<CueCall>& into);
void EntombCue(const sim::SimWorld* world, const sim::SimEvent& e, const sim::EffigyState* effigy,
               std::vector<CueCall>& into);
std::string_view LoopCue(const sim::EffectState* effect) noexcept;
float LoopGainDb(const sim::EffectState* effect) noexcept;
// The periodic one-shots of live effects: a discharging orb's build-up, a
// boulder's thumps and the Inferno's pulse.
std::string_view DischargeBuildCue(const sim::SimWorld* world, const sim::EffectState* orb);
// The next strike at or after lastTick + 19, due once the heard tick is
// within 18 ticks of it and the orb lives to it.
bool DischargeBuildDue(const sim::EffectState& orb, int lastTick, int tick, int& strike);
float DischargeBuildGainDb(const sim::EffectState& orb, int strike);
std::string_view RollCue(const sim::EffectState* effect) noexcept;
std::string_view PulseCue(const sim::EffectState* effect) noexcept;

}  // namespace presentation::EffectLook
