/*
 * Describes sounds as CueSpec rows filed under text keys. A caller takes a key constant from Cues,
 * or asks Music or Callout for one, and hands it to CueCatalog for the row that says how to play
 * it. The one-row helpers such as Spell and Loop return a CueSpec by value, while BuildWarden and
 * BuildForge return whole lists. Keys and row lists travel as string views and spans, which own
 * nothing, so the text and storage behind them must outlive whoever holds them.
 */
#pragma once
// The rules of every cue key: mixer group, mix, voice cap, priority, loop.
// A key the catalog does not know never plays.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "sim/core/ids/BossEnums.h"

namespace presentation {

// The values are pinned and 32 bits wide, so reordering the names does not renumber them. Zero is
// Sfx, which is also what a CueSpec starts with.
enum class CueGroup : std::int32_t { Sfx = 0, Sting = 1, Ui = 2, Music = 3 };
// Zero is Spell, the mix a CueSpec has until a row says otherwise.
enum class CueMix : std::int32_t { Spell = 0, Shared = 1, Centred = 2 };

// A plain aggregate: fields can be given in declaration order and those left out keep the defaults
// below. Moving a field would therefore change the meaning of any positional initializer.
struct CueSpec {
  // A view, not a copy. The constants in Cues point at string literals, which live as long as the
  // program; a key cut from a temporary std::string would dangle once that string is gone.
  std::string_view Key;
  CueGroup Group = CueGroup::Sfx;
  CueMix Mix = CueMix::Spell;
  // Stays 0 unless the row sets it, as does the priority below.
  int MaxVoices = 0;
  int Priority = 0;
  bool Loop = false;

  // Compares field by field, and the key by its characters rather than its address. Two rows with
  // the same key but priorities 1 and 2 are different.
  friend constexpr bool operator==(const CueSpec&, const CueSpec&) = default;
};

// Holds static functions only, so there is no object to create or pass along.
class CueCatalog {
 public:
  // False and an empty spec for an empty or unknown key.
  static bool TryGet(std::string_view key, CueSpec& spec);
  // Returns a pointer to a const row, so a caller can read the entry without copying it but cannot
  // change it. TryGet fills a spec the caller owns instead.
  static const CueSpec* Find(std::string_view key);
  // Shared entries, then the Warden layers, then the Forge layers.
  static std::span<const CueSpec> All();
  // The same entries that open All, without the two boss layer lists behind them. The span only
  // views them, so no copy is made.
  static std::span<const CueSpec> Shared();

  // The caller picks just the key and the priority. The voice cap, group and loop flag are not
  // parameters, so a row that needs another value must change it on the returned spec.
  static CueSpec Spell(std::string_view key, int priority);
  static CueSpec SharedCue(std::string_view key, int priority);
  static CueSpec Centred(std::string_view key, int priority);
  // Takes nothing but the key, so priority and voice cap cannot be chosen per call here, nor in Ui
  // or Music.
  static CueSpec Sting(std::string_view key);
  static CueSpec Ui(std::string_view key);
  // The number is a voice cap, not a priority as in Spell, SharedCue and Centred. All of these
  // take a plain int second, so mixing them up still compiles.
  static CueSpec Loop(std::string_view key, int voices);
  static CueSpec Music(std::string_view key);
  // The vector belongs to the caller, but the Key inside each row is still a view, so the key text
  // has to outlive the vector.
  static std::vector<CueSpec> BuildWarden();
  static std::vector<CueSpec> BuildForge();
};

namespace Cues {

// Being inline constexpr, each key is one shared constant however many sources include this
// header. The lookup goes by the text and not by the constant's name, so changing a literal
// changes which row it can match.
inline constexpr std::string_view CastFireball = "cast.fireball";
inline constexpr std::string_view CastIceLance = "cast.ice_lance";
inline constexpr std::string_view CastIcebreakWave = "cast.icebreak_wave";
inline constexpr std::string_view CastArcLightning = "cast.arc_lightning";
inline constexpr std::string_view CastFlameWall = "cast.flame_wall";
inline constexpr std::string_view CastMeteorFall = "cast.meteor_fall";
inline constexpr std::string_view CastFrostNova = "cast.frost_nova";
inline constexpr std::string_view CastGlacialField = "cast.glacial_field";
inline constexpr std::string_view CastArcBeam = "cast.arc_beam";
inline constexpr std::string_view CastLightningOrb = "cast.lightning_orb";
inline constexpr std::string_view CastCinderOrbit = "cast.cinderorbit";
inline constexpr std::string_view CastThunderclap = "cast.thunderclap";
inline constexpr std::string_view CastIceEffigy = "cast.ice_effigy";
// The last part names the element, with one key each for fire, frost and storm. The hit.area keys
// further down follow the same pattern.
inline constexpr std::string_view CastBoltFire = "cast.bolt.fire";
inline constexpr std::string_view CastBoltFrost = "cast.bolt.frost";
inline constexpr std::string_view CastBoltStorm = "cast.bolt.storm";
inline constexpr std::string_view CinderThrow = "cinder.throw";
inline constexpr std::string_view CinderHit = "cinder.hit";
inline constexpr std::string_view EffigySummon = "effigy.summon";
inline constexpr std::string_view EffigyMelt = "effigy.melt";
inline constexpr std::string_view EffigyShatter = "effigy.shatter";
inline constexpr std::string_view EffigyHit = "effigy.hit";
inline constexpr std::string_view RollBoulder = "roll.boulder";
inline constexpr std::string_view PulseInferno = "pulse.inferno";
inline constexpr std::string_view FacetDischargeCharge = "facet.discharge_charge";
inline constexpr std::string_view FreezeBurst = "freeze.burst";
inline constexpr std::string_view ImpactFire = "impact.fire";
inline constexpr std::string_view ImpactFrost = "impact.frost";
inline constexpr std::string_view ImpactStorm = "impact.storm";
inline constexpr std::string_view DeathAsh = "death.ash";
inline constexpr std::string_view DeathShatter = "death.shatter";
inline constexpr std::string_view DeathSparks = "death.sparks";
inline constexpr std::string_view ImpactHeatShock = "impact.heat_shock";
inline constexpr std::string_view ImpactMeteor = "impact.meteor";
inline constexpr std::string_view ImpactVolatile = "impact.volatile";
// The "loop." prefix is only text. Whether a cue repeats is carried by CueSpec::Loop, so a new key
// here does not loop by virtue of its name.
inline constexpr std::string_view LoopFlameWall = "loop.flame_wall";
inline constexpr std::string_view LoopGlacialField = "loop.glacial_field";
inline constexpr std::string_view LoopArcBeam = "loop.arc_beam";
inline constexpr std::string_view LoopCrater = "loop.crater";
inline constexpr std::string_view LoopStaticGround = "loop.static_ground";
inline constexpr std::string_view LoopLingeringFrost = "loop.lingering_frost";
inline constexpr std::string_view LoopTrail = "loop.trail";
inline constexpr std::string_view LoopLightningOrb = "loop.lightning_orb";
inline constexpr std::string_view LoopInferno = "loop.inferno";
inline constexpr std::string_view LoopWhiteout = "loop.whiteout";
inline constexpr std::string_view LoopTempest = "loop.tempest";
inline constexpr std::string_view LoopCinderOrbit = "loop.cinder_orbit";
inline constexpr std::string_view StrikeArc = "strike.arc";
inline constexpr std::string_view BastionRipple = "bastion.ripple";
inline constexpr std::string_view HitAreaFire = "hit.area.fire";
inline constexpr std::string_view HitAreaFrost = "hit.area.frost";
inline constexpr std::string_view HitAreaStorm = "hit.area.storm";
// A complete key as well as the beginning of the ranged and elite ones below. Compare whole keys:
// a prefix test for "enemy.death" would accept all three. The same goes for "enemy.attack".
inline constexpr std::string_view EnemyDeath = "enemy.death";
inline constexpr std::string_view EnemyDeathRanged = "enemy.death.ranged";
inline constexpr std::string_view EnemyDeathElite = "enemy.death.elite";
inline constexpr std::string_view EnemyAttack = "enemy.attack";
inline constexpr std::string_view EnemyAttackLunge = "enemy.attack.lunge";
inline constexpr std::string_view EnemyAttackSlam = "enemy.attack.slam";
inline constexpr std::string_view EnemyAttackSpit = "enemy.attack.spit";
inline constexpr std::string_view EnemyAttackSwing = "enemy.attack.swing";
inline constexpr std::string_view EnemyBombardierLaunch = "enemy.bombardier.launch";
inline constexpr std::string_view EnemyBombardierImpact = "enemy.bombardier.impact";
inline constexpr std::string_view EnemyMenderCast = "enemy.mender.cast";
inline constexpr std::string_view EnemyMenderHeal = "enemy.mender.heal";
inline constexpr std::string_view EnemyLeaperCrouch = "enemy.leaper.crouch";
inline constexpr std::string_view EnemyLeaperJump = "enemy.leaper.jump";
inline constexpr std::string_view EnemyLeaperLand = "enemy.leaper.land";
inline constexpr std::string_view EnemyChargerPaw = "enemy.charger.paw";
inline constexpr std::string_view EnemyChargerRush = "enemy.charger.rush";
inline constexpr std::string_view EnemyChargerCrash = "enemy.charger.crash";
inline constexpr std::string_view EnemyWardBreak = "enemy.ward_break";
inline constexpr std::string_view EnemySpawnWarning = "enemy.spawn_warning";
inline constexpr std::string_view EnemyShotImpact = "enemy.shot_impact";
inline constexpr std::string_view EnemyShieldBlock = "enemy.shield_block";
inline constexpr std::string_view EnemySplitSwell = "enemy.split_swell";
inline constexpr std::string_view EnemySplitBurst = "enemy.split_burst";
inline constexpr std::string_view HazardLavaErupt = "hazard.lava_erupt";
inline constexpr std::string_view HazardThunder = "hazard.thunder";
// The constant says Barrel while the text begins with "hazard.", so a search by name and a search
// by key prefix find different sets.
inline constexpr std::string_view BarrelFuse = "hazard.barrel_fuse";
inline constexpr std::string_view BarrelBlast = "hazard.barrel_blast";
inline constexpr std::string_view WardenDrone = "warden.drone";
inline constexpr std::string_view ForgeDrone = "forge.drone";
inline constexpr std::string_view ForgeSlagPool = "forge.slag.pool";
inline constexpr std::string_view ForgeLeg = "forge.leg";
inline constexpr std::string_view ForgeFootfall = "forge.footfall";
inline constexpr std::string_view BossRiftClose = "boss.rift_close";
inline constexpr std::string_view PlayerDash = "player.dash";
inline constexpr std::string_view PlayerUltimate = "player.ultimate";
inline constexpr std::string_view PlayerDeath = "player.death";
inline constexpr std::string_view ItemUpgrade = "item.upgrade";
inline constexpr std::string_view ItemSell = "item.sell";
inline constexpr std::string_view ItemReroll = "item.reroll";
inline constexpr std::string_view PlayerBlocked = "player.blocked";
inline constexpr std::string_view PlayerWardBreak = "player.ward_break";
inline constexpr std::string_view PlayerRally = "player.rally";
inline constexpr std::string_view PlayerReviving = "player.reviving";
inline constexpr std::string_view PlayerRevived = "player.revived";
inline constexpr std::string_view RunWaveStart = "run.wave_start";
inline constexpr std::string_view RunRoomStart = "run.room_start";
inline constexpr std::string_view RunRoomCleared = "run.room_cleared";
inline constexpr std::string_view RunDoorsOpen = "run.doors_open";
inline constexpr std::string_view RunVoteOn = "run.vote_on";
inline constexpr std::string_view RunVoteOff = "run.vote_off";
inline constexpr std::string_view RunVoteCount = "run.vote_count";
inline constexpr std::string_view RunPayCoin = "run.pay_coin";
inline constexpr std::string_view RunPayCoinLand = "run.pay_coin_land";
inline constexpr std::string_view RunPayXp = "run.pay_xp";
// Filed by text under "sting." although it stands among the "run." keys.
inline constexpr std::string_view StingLevelUp = "sting.level_up";
inline constexpr std::string_view RunAbilityEquipped = "run.ability_equipped";
inline constexpr std::string_view RunRelicBought = "run.relic_bought";
inline constexpr std::string_view HubClassClaim = "hub.class_claim";
inline constexpr std::string_view StingRunLose = "sting.run_lose";
inline constexpr std::string_view CalloutPing = "callout.ping";
inline constexpr std::string_view UiHover = "ui.hover";
inline constexpr std::string_view UiClick = "ui.click";
inline constexpr std::string_view UiConfirm = "ui.confirm";
inline constexpr std::string_view UiBack = "ui.back";
inline constexpr std::string_view UiRefused = "ui.refused";
inline constexpr std::string_view UiTreeHover = "ui.tree_hover";
inline constexpr std::string_view UiTreePlan = "ui.tree_plan";
// The hub and the Warden fight have one key each, with no ".normal" ending. The four room keys
// between them carry it, and there is no tense counterpart to any of them.
inline constexpr std::string_view MusicHub = "music.hub";
inline constexpr std::string_view MusicSanctumNormal = "music.sanctum.normal";
inline constexpr std::string_view MusicLibraryNormal = "music.library.normal";
inline constexpr std::string_view MusicForgeNormal = "music.forge.normal";
inline constexpr std::string_view MusicCatacombNormal = "music.catacomb.normal";
inline constexpr std::string_view MusicBossWarden = "music.boss.warden";

// A number among the key texts. Its type keeps it from being passed as a cue key by mistake.
inline constexpr float BossRiftCloseLead = 0.05f;

// A view of views: neither the list nor the key texts are owned by the caller. The result holds
// keys only; the matching rows come from the catalog.
std::span<const std::string_view> WardenLayers();
std::span<const std::string_view> ForgeLayers();

// No key for tense music: none exists.
std::optional<std::string_view> Music(sim::RoomTheme theme, bool tense);
// Unlike Music, this has no optional in its result, so "no key" could only be told by the text
// itself. An empty key makes TryGet return false.
std::string_view Callout(int callout);

}  // namespace Cues

}  // namespace presentation
