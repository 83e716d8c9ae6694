/*
 * Holds the fixed table of sound cues and answers lookups by key. The table is put together once,
 * at the first lookup or listing: the shared rows are spread out into one spec per key, the two
 * lists of boss layers are added behind them with one common spec, and a map from key to index is
 * built last. After that it is only read, so the pointers and spans handed out stay valid while
 * the program runs. The small spec builders and the theme and callout choices at the end do not
 * touch the table.
 */
#include "presentation/kit/CueCatalog.h"

#include <array>
#include <initializer_list>
#include <unordered_map>

namespace presentation {

namespace {

using G = CueGroup;
using M = CueMix;

// This list feeds both the catalog, through BuildWarden, and WardenLayers, so a key added here
// reaches both. The size is written by hand: one key too many fails to compile, but one too few
// leaves an empty key at the end, which would become a spec of its own. Looping sounds such as
// warden.drone stand in the shared rows, because the layers all get the same one-shot spec.
constexpr std::array<std::string_view, 51> WardenKeys = {
    "warden.windup.ember_rain",
    "warden.windup.flame_sweep",
    "warden.windup.shard_volley",
    "warden.windup.glacial_ring",
    "warden.windup.thunder_call",
    "warden.windup.arc_lines",
    "warden.windup.rift_slam",
    "warden.windup.rim_lash",
    "warden.windup.velmora_nova",
    "warden.strike.ember_rain",
    "warden.strike.ember_rain_meteor",
    "warden.strike.flame_sweep",
    "warden.strike.shard_volley",
    "warden.strike.glacial_ring",
    "warden.strike.thunder_call",
    "warden.strike.arc_lines",
    "warden.strike.arc_lines_clap",
    "warden.strike.arc_lines_tail",
    "warden.strike.rift_slam",
    "warden.strike.rift_slam_boom",
    "warden.strike.rim_lash",
    "warden.strike.rim_lash_slam",
    "warden.strike.rim_lash_pull",
    "warden.strike.nova",
    "warden.strike.nova_combustion",
    "warden.strike.nova_clap",
    "warden.strike.glacial_ring2",
    "warden.wall.ring",
    "warden.wall.ring_area",
    "warden.sink",
    "warden.emerge",
    "warden.attune.fire",
    "warden.attune.frost",
    "warden.attune.storm",
    "warden.attune.ward",
    "warden.stagger.crash",
    "warden.stagger.pyro",
    "warden.stagger.slam",
    "warden.stagger.break",
    "warden.hold.burst_slam",
    "warden.hold.burst_boom",
    "warden.death",
    "warden.death.pyro",
    "warden.death.burst",
    "warden.shard_wall",
    "warden.shard_hit",
    "warden.shard_hit_area",
    "hazard.embers",
    "hazard.rime",
    "hazard.static",
    "hazard.eruption",
};

// The size must follow the list here too. Prefixes don't decide the table: forge.drone and
// forge.slag.pool loop and so are shared rows, while the hazard keys are split between the warden
// list and the shared rows.
constexpr std::array<std::string_view, 30> ForgeKeys = {
    "forge.step",
    "forge.windup.slam",
    "forge.strike.slam",
    "forge.strike.slam_boom",
    "forge.ring",
    "forge.windup.stomp",
    "forge.strike.stomp",
    "forge.windup.sweep",
    "forge.strike.sweep",
    "forge.windup.slag",
    "forge.strike.slag",
    "forge.windup.anvil",
    "forge.strike.anvil",
    "forge.anvil.flight",
    "forge.windup.bellows",
    "forge.strike.bellows",
    "forge.windup.forging",
    "forge.strike.forging",
    "forge.strike.forging_boom",
    "forge.strike.flare",
    "forge.stagger",
    "forge.stagger.break",
    "forge.sink",
    "forge.emerge",
    "forge.death",
    "forge.death.burst",
    "forge.sweep.whoosh",
    "forge.sweep.sparks",
    "forge.leg",
    "forge.footfall",
};

// Consecutive keys that share one spec, in catalog order.
struct Row {
  // An initializer_list only refers to its keys, so copying a Row doesn't copy them. Rows are
  // therefore used up inside BuildShared, while the table is alive, and not kept.
  std::initializer_list<std::string_view> Keys;
  G Group;
  M Mix;
  int Voices;
  // Runs from 35 for enemy deaths to 100 for music in the shared rows. Voices and Priority are
  // neighbouring ints, so swapping them in a row would still compile.
  int Priority;
  bool Loop;
};

// Turns each row into as many specs as it has keys. The freeze.burst and freeze.crash row gives
// two specs, both with 2 voices, priority 52 and no loop. To change one key alone, move it to a
// row of its own.
std::vector<CueSpec> BuildShared() {
  const std::initializer_list<Row> rows = {
      {{"cast.fireball", "cast.ice_lance", "cast.icebreak_wave", "cast.arc_lightning",
        "cast.flame_wall", "cast.meteor_fall", "cast.polarity", "cast.frost_nova",
        "cast.glacial_field", "cast.arc_beam", "cast.lightning_orb", "cast.thunderlance_charge"},
       G::Sfx,
       M::Spell,
       4,
       60,
       false},
      {{"cast.thunderlance_fire"}, G::Sfx, M::Spell, 4, 65, false},
      {{"cast.cinderorbit", "cinder.throw", "cinder.burst", "strike.thunderclap"},
       G::Sfx,
       M::Spell,
       4,
       60,
       false},
      {{"cinder.hit"}, G::Sfx, M::Spell, 2, 45, false},
      {{"cast.thunderclap", "cast.ice_effigy"}, G::Sfx, M::Spell, 4, 60, false},
      {{"effigy.summon"}, G::Sfx, M::Spell, 4, 55, false},
      {{"effigy.melt"}, G::Sfx, M::Shared, 4, 45, false},
      {{"effigy.shatter"}, G::Sfx, M::Shared, 4, 50, false},
      {{"effigy.hit"}, G::Sfx, M::Shared, 3, 40, false},
      {{"cast.bolt.fire", "cast.bolt.frost", "cast.bolt.storm"}, G::Sfx, M::Spell, 2, 45, false},
      {{"roll.boulder"}, G::Sfx, M::Spell, 3, 48, false},
      {{"freeze.burst", "freeze.crash"}, G::Sfx, M::Spell, 2, 52, false},
      {{"cast.sentinel"}, G::Sfx, M::Spell, 2, 45, false},
      {{"facet.explosive"}, G::Sfx, M::Spell, 2, 48, false},
      {{"facet.firing_line"}, G::Sfx, M::Spell, 1, 45, false},
      {{"facet.fire_dance"}, G::Sfx, M::Spell, 2, 55, false},
      {{"facet.discharge", "facet.discharge_body"}, G::Sfx, M::Spell, 2, 45, false},
      {{"facet.discharge_charge"}, G::Sfx, M::Spell, 2, 40, false},
      {{"impact.fire", "impact.frost", "impact.storm"}, G::Sfx, M::Spell, 4, 50, false},
      {{"death.ash", "death.shatter", "death.sparks"}, G::Sfx, M::Shared, 3, 38, false},
      {{"impact.heat_shock"}, G::Sfx, M::Spell, 4, 60, false},
      {{"impact.meteor"}, G::Sfx, M::Spell, 4, 65, false},
      {{"impact.firestorm"}, G::Sfx, M::Spell, 2, 65, false},
      {{"impact.backdraft"}, G::Sfx, M::Spell, 4, 60, false},
      {{"impact.volatile"}, G::Sfx, M::Shared, 4, 65, false},
      {{"impact.pyroblast"}, G::Sfx, M::Spell, 4, 60, false},
      {{"loop.flame_wall", "loop.glacial_field"}, G::Sfx, M::Spell, 3, 55, true},
      {{"loop.arc_beam"}, G::Sfx, M::Spell, 4, 55, true},
      {{"loop.crater", "loop.static_ground"}, G::Sfx, M::Spell, 2, 55, true},
      {{"loop.lingering_frost"}, G::Sfx, M::Spell, 4, 55, true},
      {{"loop.trail"}, G::Sfx, M::Spell, 2, 55, true},
      {{"loop.lightning_orb"}, G::Sfx, M::Spell, 3, 55, true},
      {{"loop.inferno", "loop.whiteout", "loop.tempest"}, G::Sfx, M::Spell, 4, 55, true},
      {{"loop.cinder_orbit"}, G::Sfx, M::Spell, 3, 55, true},
      {{"strike.tempest"}, G::Sfx, M::Spell, 4, 55, false},
      {{"strike.arc", "bastion.ripple"}, G::Sfx, M::Shared, 4, 45, false},
      {{"pulse.inferno"}, G::Sfx, M::Spell, 4, 50, false},
      {{"hit.area.fire", "hit.area.frost", "hit.area.storm"}, G::Sfx, M::Spell, 2, 45, false},
      {{"enemy.death", "enemy.death.ranged", "enemy.death.elite"}, G::Sfx, M::Shared, 4, 35, false},
      {{"enemy.attack", "enemy.attack.lunge"}, G::Sfx, M::Shared, 4, 45, false},
      {{"enemy.attack.slam"}, G::Sfx, M::Shared, 4, 50, false},
      {{"enemy.attack.spit"}, G::Sfx, M::Shared, 4, 45, false},
      {{"enemy.attack.swing"}, G::Sfx, M::Shared, 4, 50, false},
      {{"enemy.bombardier.launch", "enemy.bombardier.impact"}, G::Sfx, M::Shared, 3, 55, false},
      {{"enemy.mender.cast"}, G::Sfx, M::Shared, 2, 45, false},
      {{"enemy.mender.heal"}, G::Sfx, M::Shared, 3, 40, false},
      {{"enemy.leaper.crouch", "enemy.leaper.jump"}, G::Sfx, M::Shared, 4, 45, false},
      {{"enemy.leaper.land"}, G::Sfx, M::Shared, 4, 50, false},
      {{"enemy.charger.paw"}, G::Sfx, M::Shared, 4, 45, false},
      {{"enemy.charger.rush"}, G::Sfx, M::Shared, 4, 55, false},
      {{"enemy.charger.crash", "enemy.ward_break"}, G::Sfx, M::Shared, 4, 60, false},
      {{"enemy.spawn_warning"}, G::Sfx, M::Shared, 4, 50, false},
      {{"enemy.shot_impact"}, G::Sfx, M::Shared, 3, 40, false},
      {{"enemy.shield_block"}, G::Sfx, M::Spell, 3, 60, false},
      {{"enemy.split_swell"}, G::Sfx, M::Shared, 2, 35, false},
      {{"enemy.split_burst"}, G::Sfx, M::Shared, 3, 45, false},
      {{"hazard.lava_erupt"}, G::Sfx, M::Shared, 1, 65, false},
      {{"hazard.thunder"}, G::Sfx, M::Shared, 3, 65, false},
      {{"hazard.barrel_fuse"}, G::Sfx, M::Shared, 3, 72, true},
      {{"hazard.barrel_blast"}, G::Sfx, M::Shared, 3, 80, false},
      {{"warden.drone", "forge.drone"}, G::Sfx, M::Centred, 1, 55, true},
      {{"forge.slag.pool"}, G::Sfx, M::Shared, 3, 50, true},
      {{"warden.bed.flame_sweep", "warden.bed.glacial_ring", "warden.bed.arc_lines"},
       G::Sfx,
       M::Shared,
       1,
       55,
       true},
      {{"warden.nova_build"}, G::Sfx, M::Centred, 1, 58, true},
      {{"boss.rift_close"}, G::Sfx, M::Shared, 1, 62, false},
      {{"player.dash"}, G::Sfx, M::Spell, 4, 55, false},
      {{"player.ultimate"}, G::Sfx, M::Spell, 4, 85, false},
      {{"player.death"}, G::Sfx, M::Shared, 4, 85, false},
      {{"item.upgrade", "item.sell", "item.reroll"}, G::Sfx, M::Centred, 4, 60, false},
      {{"player.blocked"}, G::Sfx, M::Spell, 4, 55, false},
      {{"player.ward_break"}, G::Sfx, M::Spell, 4, 65, false},
      {{"player.rally"}, G::Sfx, M::Spell, 4, 55, false},
      {{"player.reviving"}, G::Sfx, M::Shared, 4, 60, true},
      {{"player.revived"}, G::Sfx, M::Shared, 4, 88, false},
      {{"run.wave_start", "run.room_start", "run.room_cleared"}, G::Sfx, M::Centred, 4, 60, false},
      {{"run.doors_open"}, G::Sfx, M::Centred, 4, 55, false},
      {{"run.vote_on", "run.vote_off"}, G::Sfx, M::Centred, 2, 60, false},
      {{"run.vote_count"}, G::Sfx, M::Centred, 1, 60, false},
      {{"run.pay_coin"}, G::Ui, M::Centred, 2, 50, false},
      {{"run.pay_coin_land"}, G::Ui, M::Centred, 1, 55, false},
      {{"run.pay_xp"}, G::Ui, M::Centred, 1, 50, true},
      {{"sting.level_up"}, G::Sting, M::Centred, 2, 90, false},
      {{"run.ability_equipped", "run.rest", "run.relic_bought", "run.merchant_open",
        "run.campfire_lit"},
       G::Sfx,
       M::Centred,
       4,
       60,
       false},
      {{"hub.class_claim", "sting.run_lose"}, G::Sting, M::Centred, 2, 90, false},
      {{"callout.ping"}, G::Sfx, M::Shared, 2, 70, false},
      {{"ui.hover", "ui.click", "ui.confirm", "ui.back", "ui.refused", "ui.tree_hover",
        "ui.tree_plan"},
       G::Ui,
       M::Centred,
       2,
       95,
       false},
      {{"music.hub", "music.sanctum.normal", "music.library.normal", "music.forge.normal",
        "music.catacomb.normal", "music.boss.warden"},
       G::Music,
       M::Centred,
       1,
       100,
       true},
  };
  std::vector<CueSpec> all;
  // This only sizes the first allocation. If the number of keys differs, the vector still holds
  // them all.
  all.reserve(147);
  for (const Row& row : rows)
    for (std::string_view key : row.Keys)
      all.push_back(CueSpec{key, row.Group, row.Mix, row.Voices, row.Priority, row.Loop});
  return all;
}

// Each boss layer gets the same values: the Shared mix, 3 voices, priority 62, no loop. A key that
// needs other values belongs in the shared rows.
std::vector<CueSpec> Layers(std::span<const std::string_view> keys) {
  std::vector<CueSpec> specs;
  specs.reserve(keys.size());
  for (std::string_view key : keys) specs.push_back(CueSpec{key, G::Sfx, M::Shared, 3, 62, false});
  return specs;
}

struct Tables {
  // Filled by its initializer before the constructor body runs, which the copy into Everything
  // relies on.
  std::vector<CueSpec> Shared = BuildShared();
  std::vector<CueSpec> Everything;
  // Maps to positions in Everything, so nothing may be inserted or reordered there once the map is
  // filled.
  std::unordered_map<std::string_view, std::size_t> ByKey;

  Tables() {
    Everything = Shared;
    // BuildWarden and BuildForge must not look anything up in the catalog: the static in T() is
    // still being built here, and entering it again is undefined behaviour.
    for (const CueSpec& spec : CueCatalog::BuildWarden()) Everything.push_back(spec);
    for (const CueSpec& spec : CueCatalog::BuildForge()) Everything.push_back(spec);
    ByKey.reserve(Everything.size());
    // emplace leaves an existing entry alone, so if a key occurs twice, lookups find the earlier
    // one, and a shared row wins over a boss layer. The later spec would still show up in All.
    for (std::size_t i = 0; i < Everything.size(); ++i) ByKey.emplace(Everything[i].Key, i);
  }
};

// A function-local static is built on the first call, once even if several threads arrive
// together, so lookups also work during the static initialization of other files.
const Tables& T() {
  static const Tables tables;
  return tables;
}

}  // namespace

const CueSpec* CueCatalog::Find(std::string_view key) {
  // An empty key means not found, and is answered without building the tables.
  if (key.empty()) return nullptr;
  const Tables& t = T();
  const auto found = t.ByKey.find(key);
  return found == t.ByKey.end() ? nullptr : &t.Everything[found->second];
}

bool CueCatalog::TryGet(std::string_view key, CueSpec& spec) {
  const CueSpec* found = Find(key);
  // The output is written on a miss too, with a default spec, so a caller reusing one variable
  // doesn't keep the previous cue's values.
  spec = found != nullptr ? *found : CueSpec{};
  return found != nullptr;
}

std::span<const CueSpec> CueCatalog::All() { return T().Everything; }
// These are separate copies of the first entries in Everything, so a pointer from Find never lies
// inside this span.
std::span<const CueSpec> CueCatalog::Shared() { return T().Shared; }

// Makes a spec from the arguments without adding it to the catalog or checking the key. With
// cast.ice_lance and priority 60 it gives the same values as the table.
CueSpec CueCatalog::Spell(std::string_view key, int priority) {
  return {key, G::Sfx, M::Spell, 4, priority, false};
}
CueSpec CueCatalog::SharedCue(std::string_view key, int priority) {
  return {key, G::Sfx, M::Shared, 4, priority, false};
}
CueSpec CueCatalog::Centred(std::string_view key, int priority) {
  return {key, G::Sfx, M::Centred, 4, priority, false};
}
CueSpec CueCatalog::Sting(std::string_view key) {
  return {key, G::Sting, M::Centred, 2, 90, false};
}
CueSpec CueCatalog::Ui(std::string_view key) { return {key, G::Ui, M::Centred, 2, 95, false}; }
// Priority 55 and the Spell mix are what the table's rows of "loop." keys use; only their voices
// vary, from 2 to 4.
CueSpec CueCatalog::Loop(std::string_view key, int voices) {
  return {key, G::Sfx, M::Spell, voices, 55, true};
}
CueSpec CueCatalog::Music(std::string_view key) {
  return {key, G::Music, M::Centred, 1, 100, true};
}
std::vector<CueSpec> CueCatalog::BuildWarden() { return Layers(WardenKeys); }
std::vector<CueSpec> CueCatalog::BuildForge() { return Layers(ForgeKeys); }

namespace Cues {

std::span<const std::string_view> WardenLayers() { return WardenKeys; }
std::span<const std::string_view> ForgeLayers() { return ForgeKeys; }

std::optional<std::string_view> Music(sim::RoomTheme theme, bool tense) {
  // Tension comes before the theme, so a tense room gets no piece from here whatever its theme.
  // The answer is then no value, not an empty key, and a caller has to test for it.
  if (tense) return std::nullopt;
  switch (theme) {
    case sim::RoomTheme::Library:
      return MusicLibraryNormal;
    case sim::RoomTheme::Forge:
      return MusicForgeNormal;
    case sim::RoomTheme::Catacomb:
      return MusicCatacombNormal;
    // The sanctum piece also serves any theme without a case here, including one added to the enum
    // later.
    default:
      return MusicSanctumNormal;
  }
}

// The number is ignored, so all callouts sound the same.
std::string_view Callout(int /*callout*/) { return CalloutPing; }

}  // namespace Cues

}  // namespace presentation
