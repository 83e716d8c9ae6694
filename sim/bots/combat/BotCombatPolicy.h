#pragma once
// What a bot does in a fight: the band it keeps from its target, the buttons
// it presses, the boss seats it must take and the barrels it must spare.
// Pure functions over the world; the only memory they read and write is the
// seat's opening record in the bots' aim memory.
#include <array>
#include <cstdint>
#include <span>

#include "sim/bots/combat/BotEngagement.h"
#include "sim/core/PlayerCommand.h"
#include "sim/core/Shapes.h"
#include "sim/core/SimEnums.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {

class BotAimMemory;
class SimWorld;
class StatSheet;
struct AbilityDef;
struct BarrelSpot;
struct EffectState;
struct EnemyState;
struct PlayerState;
struct WardenState;

namespace BotCombatPolicy {

inline constexpr SimScalar DefaultFiringDistanceCap = 12;
// Longest flight a projectile lead assumes; also caps the firing distance.
inline constexpr SimScalar FlightBudgetSeconds = SimScalar(85) / 100;
inline constexpr SimScalar DefaultNear = 5;
// The Forge Colossus's punish seat stands this far straight behind it.
inline constexpr SimScalar BackConeSeatDistance = 7;
// cos 45 degrees: the half-angle of its back cone.
inline constexpr SimScalar BackConeSeatCos = SimScalar::FromRaw(3037000500);
// A ready area slot that has waited this long fires on any hit.
inline constexpr SimScalar PatienceSeconds = 3;
// Edge gap under which an enemy counts as a close threat.
inline constexpr SimScalar CloseThreatGap = 2;
// Statuses whose hit-damage modifiers must not be negative for a basic clean-up.
inline constexpr std::array<StatusKind, 6> CleanupStatuses = {
    StatusKind::Burn,  StatusKind::Chill,    StatusKind::Shocked,
    StatusKind::Blind, StatusKind::Volatile, StatusKind::Brittle};
// Close threats that make a frost-step escape worth it.
inline constexpr int SwarmedBy = 3;
// Enemies a thunder lance must cover to be recast.
inline constexpr int LanceCrowd = 3;
// Enemies inside the ultimate's area that justify pressing it.
inline constexpr int UltimateCrowd = 5;
// Nearest enemies considered when an area is aimed.
inline constexpr int ClusterEnemies = 12;
// Longest wait for a reaction setup's cooldown.
inline constexpr int ReactionMaxTicks = 60;

enum class SkillKind : std::int32_t { Single = 0, Area = 1, Caster = 2, Effigy = 3 };

// The best area point of one slot, kept across the slot evaluations of one call.
struct AreaCandidate {
  bool Cached = false;
  bool Special = false;
  int Hits = 0;
  Vec2 Point{};
};

// --- Entry points of the bot driver ---------------------------------------

EngagementBand Band(const SimWorld& world, const PlayerState& player, SimScalar firingCap);
// Band, given the least closeness the bot's own live effects ask.
EngagementBand Band(const SimWorld& world, const PlayerState& player, SimScalar firingCap,
                    SimScalar effects);
// How far the bot's basic attack should be fired from.
SimScalar FiringDistance(const PlayerState& player, SimScalar cap);
// How close the bot must stay for its caster-centred effects to reach,
// given the least closeness its own live effects ask;
// SimScalar::MaxValue when nothing asks for closeness.
SimScalar CloseRange(const SimWorld& world, const PlayerState& player, SimScalar effects);
// Every seat's own live effects read in one walk of the world's, where each
// seat's own questions would walk them all again: by owner id, the least
// closeness they ask (MaxValue for none), and the first that holds the
// ultimate's cooldown, as UltimateRules::LiveAura finds it. Owners beyond
// the spans are passed over.
void SeatEffects(const SimWorld& world, std::span<SimScalar> close,
                 std::span<const EffectState*> auras);

// What the looks at the slots of one decision share, found by the first
// that asks: the world and the target stay as they were between them.
struct SharedLook {
  // Whether the bot sees its target. Ask, when set, answers the line as
  // detail::Sight does (the party's memo of the round's lines, which target
  // choice has mostly asked already), given Asker.
  bool Known = false;
  bool Clear = false;
  bool (*Ask)(const void* asker, const SimWorld& world, Vec2 from, Vec2 to) = nullptr;
  const void* Asker = nullptr;
  // RemainingEnemies of the world, or -1 before it is counted.
  int Remaining = -1;
  // Each slot's live recast target (RecastRules::TargetId), once a look or
  // the opening has asked it.
  std::array<int, 4> RecastTargets{};
  std::array<bool, 4> RecastsKnown{};
  int RecastTarget(const SimWorld& world, const PlayerState& player, int slot);
  // Each slot's SlotReady, once a look has asked it: 0 before, 1 not
  // ready, 2 ready.
  std::array<std::int8_t, 4> Readiness{};
  bool Ready(const SimWorld& world, const PlayerState& player, int slot);
  // Where the basic shot leads the target, once a look in sight has led it.
  bool LeadKnown = false;
  Vec2 Lead{};
};

// target may be null: nothing to fight. May move aimPoint and set recasts.
// look, with nothing known of this bot's target yet, is what the looks start from.
Buttons ButtonsFor(const SimWorld& world, const PlayerState& player, const EnemyState* target,
                   BotAimMemory& aim, Vec2& aimPoint, RecastIntents& recasts, SharedLook look = {});

Buttons RetreatButtons(const PlayerState& player, Buttons pressed, RecastIntents recasts);

// --- Boss punish seats and the Warden's domes ------------------------------

// Whether the bot has a seat it has not reached yet (a Warden dome counts as
// soon as it is given). seat is zero without one.
bool PunishSeatFor(const SimWorld& world, const PlayerState& player, Vec2& seat,
                   std::int32_t botMask);
bool PunishSeat(const SimWorld& world, const PlayerState& player, Vec2& seat);
bool SeatToDashTo(const SimWorld& world, const PlayerState& player, std::int32_t partyBots,
                  Vec2& seat);
bool OwesDome(const SimWorld& world, const PlayerState& player, std::int32_t botMask);
bool WadesThroughSlag(const SimWorld& world, const PlayerState& player, std::int32_t partyBots);
// The Warden dome given to this bot: the one it stands in, else its share of
// the domes nobody holds.
bool DomeSeatFor(const SimWorld& world, const PlayerState& player, Vec2& seat,
                 std::int32_t partyBots);
bool WardenDomeFor(const SimWorld& world, const PlayerState& player, Vec2& seat);
bool InRift(const WardenState& warden, int index, const PlayerState& player);
// Gives each bot one free dome (bit i of free: dome i) or none: the most bots
// served, then the shortest longest walk, then the shortest total; the first
// found among equals. domeOf[i] is bot i's dome index or -1.
void Assign(std::span<const Vec2> bots, std::span<const Vec2> domes, std::uint64_t free,
            std::span<int> domeOf);
bool MatchingShieldBlocksPrimary(const SimWorld& world, const PlayerState& player,
                                 const EnemyState& target);

Buttons ProtectPartyFromBarrels(const SimWorld& world, const PlayerState& player, Vec2 aim,
                                Buttons held, RecastIntents& recasts);
bool NearProtectedBarrel(const SimWorld& world, Capsule capsule);

// --- Classification and readiness -----------------------------------------

SkillKind Classify(const AbilityDef& def, const StatSheet& sheet);
bool NeedsSight(const AbilityDef& def, SkillKind kind, const StatSheet& sheet);
bool Hittable(const SimWorld& world, const EnemyState& enemy, int ownerId);
bool SlotReady(const SimWorld& world, const PlayerState& player, int slot);
bool CloseThreat(const SimWorld& world, const PlayerState& player);
bool UltimateHitsSpecial(const SimWorld& world, const PlayerState& player, const StatSheet& sheet);
bool IsBot(std::int32_t bots, int id);
// A caster-centred burst or an ice effigy may still be used in a retreat.
bool RetreatAllows(const AbilityDef& def);

// --- Slot evaluation ------------------------------------------------------

// cache may be empty, which turns caching off; a null shared look asks the line of
// sight and counts the enemies each time.
Buttons UnpacedButtons(const SimWorld& world, const PlayerState& player, const EnemyState* target,
                       BotAimMemory& memory, Vec2& aim, RecastIntents& recasts, Buttons allowed,
                       std::span<AreaCandidate> cache, SharedLook* shared = nullptr);
bool Fires(const SimWorld& world, const PlayerState& player, SkillKind kind, int hits, bool special,
           int remaining, bool patient);
// slot -1 and away the player's aim point when there is no escape.
bool FrostStepEscape(const SimWorld& world, const PlayerState& player, int& slot, Vec2& away);
Vec2 LeadProjectile(Vec2 from, Vec2 position, Vec2 velocity, SimScalar speed);
int RemainingEnemies(const SimWorld& world);

// --- Areas ----------------------------------------------------------------

// The player's Area stat for the ability in the slot (base 1).
SimScalar AreaScale(const SimWorld& world, const PlayerState& player, const StatSheet& sheet,
                    const AbilityDef& def, int slot);
bool TryAreaShape(const SimWorld& world, const PlayerState& player, const StatSheet& sheet,
                  const AbilityDef& def, int slot, Vec2 aim, bool protectBarrels, AreaShape& shape);
// TryAreaShape given the slot's AreaScale, for a caller that has read it.
bool TryAreaShapeScaled(const SimWorld& world, const PlayerState& player, const StatSheet& sheet,
                        const AbilityDef& def, SimScalar scale, Vec2 aim, bool protectBarrels,
                        AreaShape& shape);
// The hittable enemies the shape touches, and whether a boss or an elite is
// among them: CountHits, given the shape it makes.
int HitsIn(const SimWorld& world, const PlayerState& player, const AreaShape& shape, bool& special);
// Whether the shape touches a targetable enemy: Useful's answer for an area,
// given the shape it makes.
bool AnyTouched(const SimWorld& world, const AreaShape& shape);
int CountHits(const SimWorld& world, const PlayerState& player, const StatSheet& sheet,
              const AbilityDef& def, int slot, Vec2 aim, bool& special);
bool AreaTouches(const SimWorld& world, const PlayerState& player, const StatSheet& sheet,
                 const AbilityDef& def, int slot, Vec2 aim, const EnemyState& enemy);
// Where an area ability lands best, and what it hits there.
struct AreaPick {
  Vec2 Point{};
  int Hits = 0;
  bool Special = false;
};
AreaPick BestAreaPoint(const SimWorld& world, const PlayerState& player, const StatSheet& sheet,
                       const AbilityDef& def, int slot, const EnemyState& target,
                       const BotAimMemory& memory);
Vec2 LeadArea(const AbilityDef& def, Vec2 from, Vec2 position, Vec2 velocity);
int CountIn(const SimWorld& world, int ownerId, const Capsule& capsule, bool& special);
bool AnyIn(const SimWorld& world, const Capsule& capsule);
bool AnyAt(const SimWorld& world, Vec2 point, SimScalar radius);
SimScalar TargetRadius(const SimWorld& world, Vec2 aim);

// --- Usefulness and shields -----------------------------------------------

// In barrel mode: whether the cast would reach a barrel next to the party.
bool Useful(const SimWorld& world, const PlayerState& player, const StatSheet& sheet,
            const AbilityDef& def, int slot, Vec2 aim, bool protectBarrels,
            const EnemyState* target);
bool MatchingShieldBlocks(const SimWorld& world, const PlayerState& player, const EnemyState& enemy,
                          const AbilityDef& def, SimScalar radius);

// --- Recasts --------------------------------------------------------------

bool ShouldRecast(const SimWorld& world, const PlayerState& player, int slot, int targetId,
                  Vec2 aim, bool visible, const EnemyState* enemy);

// --- Reactions and clean-up -----------------------------------------------

bool ImmediateCombination(const SimWorld& world, const PlayerState& player, const StatSheet& sheet,
                          const AbilityDef& def, int slot, Vec2 aim);
// aims is indexed by slot (4 = the ultimate).
Buttons ReactionOpening(const SimWorld& world, const PlayerState& player, const EnemyState* target,
                        BotAimMemory& memory, const StatSheet& sheet, Buttons next,
                        Buttons candidates, std::span<const Vec2> aims);
// A reaction set up by one slot for another's payload, the payload ready in
// WaitTicks.
struct ReactionPlan {
  int PayloadSlot = 0;
  int SetupSlot = 0;
  Vec2 PayloadPoint{};
  int WaitTicks = 0;
};
bool ReactionPair(const SimWorld& world, const PlayerState& player, const EnemyState& target,
                  const BotAimMemory& memory, const StatSheet& sheet, const ReactionPlan& plan,
                  Vec2& setupPoint);
bool BasicCleanup(const SimWorld& world, const PlayerState& player, const EnemyState* target,
                  BotAimMemory& memory);
bool BasicFinishDamage(const SimWorld& world, const PlayerState& player, const EnemyState* target,
                       const AbilityDef*& basic, SimScalar& damage);
bool BasicFinishesFirst(const SimWorld& world, const PlayerState& player, const EnemyState* target,
                        int waitTicks);
bool FutureRoomWork(const SimWorld& world);

// --- Barrels --------------------------------------------------------------

bool BarrelExposesParty(const SimWorld& world, const BarrelSpot& spot);
// Whether any barrel exposes the party: without one, nothing a bot casts
// risks a barrel.
bool AnyBarrelExposesParty(const SimWorld& world);
bool ProjectileRisksBarrel(const SimWorld& world, const PlayerState& player, Vec2 aim,
                           SimScalar reach, SimScalar radius, SimScalar splash);
bool RisksBarrel(const SimWorld& world, const PlayerState& player, const StatSheet& sheet,
                 const AbilityDef& def, int slot, Vec2 aim);
bool RecastRisksBarrel(const SimWorld& world, const PlayerState& player, const AbilityDef& def,
                       int slot, int existing, Vec2 aim);

}  // namespace BotCombatPolicy
}  // namespace sim
