// The game's description templates and the operations that choose one and
// resolve it with the token engine.
#include <map>

#include "platform/sys/Regex.h"
#include "sim/core/RunState.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/catalogs/ClassCatalog.h"
#include "sim/core/catalogs/FacetCatalog.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/KitsQueries.h"
#include "sim/core/stats/SkillTree.h"
#include "sim/core/stats/StatSheet.h"
#include "sim/core/tuning/Tuning.h"
#include "ui/skilltext/BuildText.h"
#include "ui/skilltext/SkillText.h"

namespace ui::SkillText {

using sim::AbilityId;

namespace {

using A = sim::AbilityId;
using R = sim::RuleId;
using F = sim::FacetId;

// Tokens in braces are left for Resolve to fill. Digits typed outside braces, such as the 90°/s of
// Arc Beam or the 0.33 s of Tempest, are plain text and do not follow tuning or the sheet, so they
// must be edited by hand when those values change. An ability without an entry gets an empty
// description. The table is built on the first call and its views point at string literals, so
// they stay valid for the whole run.
const std::map<A, std::string_view>& Abilities() {
  static const std::map<A, std::string_view> table{
      {A::Fireball,
       "Fires a fireball that bursts on impact, dealing {damage} Fire dmg to enemies within "
       "{splash} m and applying Burn."},
      {A::FlameWall,
       "Creates {a:length} m wall of fire at the aim for {duration} s, dealing {dps} Fire dmg/s to "
       "enemies in it."},
      {A::Meteor,
       "After {delay} s, a meteor lands at the aim, dealing {damage} Fire dmg to enemies within "
       "{radius} m."},
      {A::IceLance,
       "Fires an ice lance that pierces 1 enemy, dealing {damage} Frost dmg to each and applying "
       "Chill."},
      {A::FrostNova, "Deals {damage} Frost dmg to enemies within {radius} m of you."},
      {A::GlacialField,
       "Creates {a:radius} m radius frost zone at the aim for {duration} s, dealing {dps} Frost "
       "dmg/s to enemies inside."},
      {A::ArcLightning,
       "Fires a bolt that deals {damage} Storm dmg to its target, applying Shock, then chains to "
       "{chain-count} more nearby enemies within {chain-range} m of it. Each chain deals "
       "{chain-loss} less dmg than the previous hit."},
      {A::ArcBeam,
       "Channels {an:length} m beam for up to {duration} s, dealing {dps} Storm dmg/s to enemies "
       "it touches. The beam turns toward your aim at 90°/s. You can't move or attack while "
       "channelling. Recast or dash to end it early."},
      {A::LightningOrb,
       "Sends {a:radius} m radius orb forward for {duration} s, dealing {dps} Storm dmg/s to "
       "enemies inside."},
      {A::Inferno,
       "Creates {a:radius} m radius flame aura around you for {duration} s, dealing {dps} Fire "
       "dmg/s to enemies inside."},
      {A::Whiteout,
       "Creates {a:radius} m radius frost aura around you for {duration} s, dealing {dps} Frost "
       "dmg/s to enemies inside. Freezes enemies inside for {freeze-seconds} s, once per cast."},
      {A::Tempest,
       "Creates {a:strike-range} m radius storm aura around you for {strike-duration} s. Every "
       "0.33 s it strikes the nearest enemy inside, dealing {damage} Storm dmg to enemies within "
       "{strike-splash} m of it."},
      {A::CinderOrbit,
       "{orbs} fire orbs of {orb-radius} m radius circle you at {orbit-radius} m for {duration} s, "
       "each dealing {damage} Fire dmg to enemies it passes through and applying Burn, once per "
       "enemy each revolution."},
      {A::IceEffigy,
       "Summons an ice effigy at the aim for {duration} s with {effigy-health} of your max health, "
       "dealing {summon-damage} Frost dmg to enemies within {taunt-radius} m of it. They are "
       "forced to attack it once, and it applies Chill to each enemy that hits it."},
      {A::Thunderclap, "Deals {damage} Storm dmg to enemies within {radius} m of the aim."},
      {A::EmberTrail, "The line of fire Ember Treads leaves behind a dash."},
      {A::StormTrail, "The line of lightning Storm Treads leaves behind a dash."},
      {A::EmberBlast, "The blast of fire Ember Treads sets off where a dash ends."},
      {A::FrostBlast, "The blast of frost Frost Treads sets off where a dash ends."},
      {A::StormBlast, "The blast of lightning Storm Treads sets off where a dash ends."},
      {A::FrostTrail, "The line of frost Frost Treads leaves behind a dash."},
      {A::FrostShell, "The frost burst the Frost Talisman releases when you are hit."},
      {A::Bolt,
       "Fires a bolt of your element, dealing {damage} dmg of that element to the first enemy it "
       "hits and applying its status (Burn, Chill or Shock)."},
  };
  return table;
}

// Sentences for rules granted by skill tree nodes. Node looks here for keystones and notables and
// falls back to the node's own text when a rule has no entry, so leaving a rule out is allowed.
const std::map<R, std::string_view>& Rules() {
  static const std::map<R, std::string_view> table{
      {R::Overload,
       "Your Shock spreads to enemies within {overload-range} m instead of {shock-range} m."},
      {R::LingeringFlames,
       "When an enemy with your Burn dies, its remaining Burn dmg passes to the nearest enemy "
       "within {lingering-range} m (scaled by Fire area)."},
      {R::Wildfire,
       "Each tick of your Burn also deals {wildfire-share} of its dmg to other enemies within "
       "{wildfire-radius} m of the burning enemy."},
      {R::Quickening,
       "Casting your ultimate hastens all your cooldown by {quickening-share} of their full "
       "cooldown."},
      {R::Unyielding,
       "Others revive you {unyielding-less} faster. Grants invulnerability for "
       "{unyielding-seconds}s after getting revived."},
      {R::CloseCall, "Dodging a hit with dash replenishes {closecall-share} of a dash charge."},
      {R::PressureFront,
       "A Blinded enemy that dies spreads your Blind to enemies within {spread-radius} m (scaled "
       "by area)."},
      {R::Splinter,
       "A Brittle enemy that dies spreads your Brittle to enemies within {spread-radius} m (scaled "
       "by area)."},
      {R::ChainReaction,
       "Your Volatile blast ({spread-radius} m, scaled by area) makes the enemies it hits "
       "Volatile, storing {chain-share} of what the dead enemy stored."},
  };
  return table;
}

// Sentences for facets, completed with the facet's definition and tier. HasFacet answers from this
// table too, so adding an entry also makes the facet count as one with text. Facet then fetches
// the facet and its ability from the catalogs without a fallback, so an entry here needs both
// definitions to exist.
const std::map<F, std::string_view>& FacetTemplates() {
  static const std::map<F, std::string_view> table{
      {F::Fork,
       "On its first hit, the bolt splits into {a-n} bolts in a {fork-fan}° fan, each dealing "
       "{fork-share} of its dmg."},
      {F::Pierce, "Passes through {a-n} enemies, dealing {pierce-loss} less dmg after each."},
      {F::Explosive,
       "Each hit bursts, dealing {explosive-share} of its dmg to other enemies within {a-area} m "
       "of it."},
      {F::Knockback, "Each hit pushes the enemy {a-push} m along the bolt's flight."},
      {F::Backdraft,
       "When the wall ends, it erupts, dealing {a-dmg} Fire dmg to enemies within "
       "{backdraft-radius} m of it. Recast to erupt early."},
      {F::Firesweep,
       "Slides {a-m} m forward over {b-s} s from where it was cast, pushing enemies along, then "
       "burns in place. Recast to stop it early."},
      {F::EscalatingBurn, "Adds {a-dps} Fire dmg/s every second the wall stands."},
      {F::FiringLine,
       "Allied basic projectiles that pass through the wall deal {a-pct} more dmg for the rest of "
       "their flight."},
      {F::Afterfall,
       "On impact, it breaks into {a-n} rock chunks that scatter within the blast and land "
       "{shower-delay} s later, each dealing {shower-damage} Fire dmg to enemies within "
       "{shower-radius} m."},
      {F::ImpactCrater,
       "On impact, leaves {a:crater-radius} m radius burning zone for {crater-seconds} s, dealing "
       "{a-dps} Fire dmg/s."},
      {F::Concussion, "Each impact stuns enemies hit for {a-stun} s."},
      {F::RollingBoulder,
       "The impact sets a boulder rolling {a-m} m away from you, dealing {boulder-damage} Fire dmg "
       "to enemies it touches."},
      {F::Corona, "{a-n} more orb{s}, {a-orbs} in all."},
      {F::Slingshot,
       "Launches all orbs outwards when the orbit ends. Each flies up to {sling-reach} m and "
       "explodes in a {sling-radius} m radius, dealing {a-dmg} Fire dmg to enemies hit. Recast to "
       "launch early."},
      {F::HeatShove, "Orb hits push enemies {a-push} m away from you."},
      {F::SearingBrand,
       "Brands enemies hit for {brand-seconds} s. A branded enemy takes {a-spct} more dmg from "
       "every source."},
      {F::EchoingNova,
       "The nova erupts again {echo-delay} s later where you stand, dealing {a-dmg} Frost dmg."},
      {F::DeepFreeze, "Freezes enemies hit for {a-freeze} s."},
      {F::LingeringFrost,
       "Each nova leaves frost ground for {lingering-frost-seconds} s, dealing {a-dps} Frost "
       "dmg/s."},
      {F::FrostStep,
       "Blinks you to the aim first, up to {a-m} m away; the nova goes off where you land."},
      {F::DeepeningCold, "Adds {a-dps} Frost dmg/s every second the field stands."},
      {F::GlacialBastion,
       "Allies and allied summons inside take {a-spct} less dmg. The field blocks enemy "
       "projectiles and leaping enemies."},
      {F::Frostwind,
       "Allies and allied summons inside the field have {a-pct} more cooldown recovery. Applies to "
       "basic attacks and other active abilities."},
      {F::FlashFreeze,
       "When the field ends, it freezes every enemy inside for {a-freeze} s. Recast to end it "
       "early."},
      {F::ShatteringEffigy,
       "When it ends, it shatters, dealing {a-dmg} Frost dmg to enemies within {radius} m of it. "
       "Recast to shatter early."},
      {F::FrozenIdol,
       "Has {a-pct} of your max health and lasts {b-s} s. Pulses every second, dealing "
       "{pulse-damage} Frost dmg to enemies within {taunt-radius} m of it."},
      {F::Sentinel,
       "Every {a-s} s, it fires a frost bolt at the nearest enemy, dealing {sentinel-damage} Frost "
       "dmg."},
      {F::Entomb,
       "When it ends, it freezes enemies within {taunt-radius} m for {a-freeze} s. Recast to end "
       "it early."},
      {F::Thunderlance,
       "When the channel ends, it fires {a:lance-width} m wide, {lance-length} m long lance, "
       "dealing {a-dmg} Storm dmg to enemies it hits."},
      {F::RunningCurrent, "You can move at {a-pct} speed and dash while channelling."},
      {F::Surge, "Adds {a-dps} Storm dmg/s every second of the channel."},
      {F::Paralysis, "Each beam tick stuns enemies hit for {a-stun} s."},
      {F::Magnetic, "Pulls enemies within {a-area} m of the orb toward it at {b-push} m/s."},
      {F::Detonation,
       "When the orb ends, it explodes, dealing {a-dmg} Storm dmg to enemies within "
       "{detonation-radius} m. Recast to explode early."},
      {F::Discharge,
       "Every {discharge-interval} s, lightning strikes beneath the orb, dealing {a-dmg} Storm dmg "
       "to enemies within {discharge-radius} m of the strike."},
      {F::ChargedTrail,
       "Leaves a trail that lasts {trail-seconds} s, dealing {a-dps} Storm dmg/s."},
      {F::Aftershock,
       "Claps again at the same spot {aftershock-delay} s later, dealing {a-dmg} Storm dmg."},
      {F::Thunderstruck, "Each clap stuns enemies hit for {a-stun} s."},
      {F::StaticGround,
       "Each clap leaves shocked ground for {ground-seconds} s, dealing {a-dps} Storm dmg/s to "
       "enemies on it."},
      {F::Feedback, "Each enemy hit reduces this ability’s remaining cooldown by {a-s} s."},
      {F::Homing,
       "Launches toward your aim and locks onto an enemy within {a-n}° of that heading."},
      {F::UndyingFlame,
       "Enemies killed under the effect of Flame Wall extend the wall by {a-s} s."},
      {F::Polarity, "At cast start, pulls enemies within {a-area} m toward the impact center."},
      {F::FireDance,
       "When dashing, each orbiting cinder sends out a 120° crescent of fire that travels "
       "{fire-dance-travel} m and deals {a-dmg} Fire dmg."},
      {F::SharpEdge, "Deals {a-pct} more dmg to enemies already Chilled before the hit."},
      {F::ImbueFrost,
       "Allied basic projectiles that pass through the field freeze enemies they hit directly for "
       "{a-freeze} s."},
      {F::Lifeline,
       "While you’re within {lifeline-range} m of your effigy, it takes {a-pct} of your incoming "
       "dmg. Attackers that hit you are Chilled."},
      {F::ScatteringBeam, "The beam fans outward at a {a-n}° angle while channelling."},
      {F::Seeking, "Steers toward the densest group of enemies, turning at up to {a-n}°/s."},
      {F::EyeOfTheStorm,
       "Deals up to {a-pct} more dmg at the center, falling off toward the edge."},
  };
  return table;
}

// One choice offered on an ultimate. The ultimate and the option number together form the key, so
// each pair should appear once in the table; a search stops at the first match.
struct UltimateFacet {
  AbilityId Ultimate;
  int Option;
  std::string_view Name;
  std::string_view Effect;
};

// Options are numbered 1 and 2 for each ultimate, not from 0. These choices have no facet
// definition passed along with them: their name and effect live here, and their tokens are
// resolved against the ultimate's own definition. The "3 times" in Lightning Rod is plain text,
// unlike the bonus beside it.
constexpr UltimateFacet UltimateFacets[] = {
    {AbilityId::Inferno, 1, "Firestorm",
     "Every {eruption-interval} s, a meteor falls inside the aura, dealing {firestorm-damage} Fire "
     "dmg to enemies within {firestorm-radius} m."},
    {AbilityId::Inferno, 2, "Heat Shock",
     "Every {eruption-interval} s, a random {heatshock-radius} m radius ground eruption stuns "
     "enemies hit for {heatshock-seconds} s."},
    {AbilityId::Whiteout, 1, "Icebreak",
     "Every {eruption-interval} s, launches an {icebreak-width} m wide ice wave that travels "
     "{icebreak-travel} m in your facing direction, dealing {icebreak-damage} Frost dmg. Freezes "
     "enemies hit for {icebreak-freeze} s. Each enemy can be frozen once per ultimate cast."},
    {AbilityId::Whiteout, 2, "Glacial Draw",
     "Pulls enemies toward its center at {glacial-draw-speed} m/s. Freezes enemies for "
     "{glacial-draw-freeze} s, once per cast."},
    {AbilityId::Tempest, 1, "Lightning Rod",
     "Locks onto one enemy. Each consecutive strike after the first deals +{lightning-rod-bonus} "
     "dmg, stacking up to 3 times. The bonus resets when switching targets."},
    {AbilityId::Tempest, 2, "Stormline",
     "Strikes the farthest enemy in range. The {stormline-width} m wide lightning line deals a "
     "separate hit of {stormline-damage} Storm dmg to enemies on it."},

};

// Returns a pointer into the constant table, so it stays valid and must not be freed. An unknown
// ultimate or option, such as option 0, gives null, which the callers turn into empty text.
const UltimateFacet* FindUltimateFacet(AbilityId ultimate, int option) {
  for (const UltimateFacet& u : UltimateFacets)
    if (u.Ultimate == ultimate && u.Option == option) return &u;
  return nullptr;
}

// A missing key gives an empty view instead of an error, and the callers treat empty as "no text".
// The lookup uses find because indexing would need a table that can be changed and would insert
// the missing key.
template <class Map, class Key>
std::string_view Find(const Map& map, Key key) {
  const auto it = map.find(key);
  return it == map.end() ? std::string_view{} : it->second;
}

// Lets the row and status texts ask for stats without testing for null: with no sheet the neutral
// one answers.
const sim::StatSheet& Or(const sim::StatSheet* sheet) {
  return sheet != nullptr ? *sheet : *sim::StatSheet::Neutral();
}

float Fl(sim::SimScalar value) { return sim::ToSingle(value); }

}  // namespace

std::string_view AbilityTemplate(AbilityId id) { return Find(Abilities(), id); }
std::string_view RuleTemplate(sim::RuleId rule) { return Find(Rules(), rule); }
std::string_view FacetTemplate(sim::FacetId facet) { return Find(FacetTemplates(), facet); }

std::string_view StatusNoun(sim::Element element) {
  switch (element) {
    case sim::Element::Fire:
      return "Burn";
    case sim::Element::Frost:
      return "Chill";
    // Storm lands here, but so does None. Ability therefore checks that the element is not None
    // before it asks for the noun.
    default:
      return "Shock";
  }
}

// Describes an ability from its template, its definition and the sheet. The slot and element are
// passed through to the token engine. An ability that lacks either a template or a definition
// gives an empty description, so callers can ask about any id.
SkillDescription Ability(AbilityId id, const sim::StatSheet* sheet, int slot,
                         sim::Element element) {
  const std::string_view text = AbilityTemplate(id);
  const sim::AbilityDef* def = nullptr;
  // The text is tested first, so the catalog is not asked about an ability that has nothing to
  // say. The definition is then tested for null as well, since its address goes to Resolve.
  if (text.empty() || !sim::AbilityCatalog::TryGet(id, def) || def == nullptr)
    return SkillDescription();
  // A bolt of a known element gets its own sentence, naming that element and its single status:
  // for Fire it ends in "applying Burn." With None the table's general wording stays, which lists
  // all three statuses. The damage token is left in the built string because Resolve still has to
  // fill it.
  if (id == AbilityId::Bolt && element != sim::Element::None) {
    const std::string name(sim::NameOf(element));
    const std::string bolt = "Fires a " + name + " bolt, dealing {damage} " + name +
                             " dmg to the first enemy it hits and applying " +
                             std::string(StatusNoun(element)) + ".";
    return Resolve(bolt, def, sheet, slot, nullptr, 0, element, 1, false);
  }
  return Resolve(text, def, sheet, slot, nullptr, 0, element, 1, false);
}

// Describes a facet at the given tier. Only a missing template is answered with empty text; the
// tier is passed on unchecked, so the caller must supply a sensible one, as HeldFacets does by
// skipping tiers of zero and below.
SkillDescription Facet(sim::FacetId id, int tier, const sim::StatSheet* sheet, int slot,
                       sim::Element element) {
  const std::string_view text = FacetTemplate(id);
  if (text.empty()) return SkillDescription();
  const sim::FacetDef& facet = sim::FacetCatalog::Get(id);
  // The definition comes from the facet's own ability, so a token such as the radius in Shattering
  // Effigy refers to the ability the facet changes.
  const sim::AbilityDef& def = sim::AbilityCatalog::Get(facet.Ability);
  return Resolve(text, &def, sheet, slot, &facet, tier, element, 1, false);
}

bool HasFacet(sim::FacetId id) { return !FacetTemplate(id).empty(); }

// Lists the facets a member holds on one ability, in place order, with their finished texts. The
// result has at most two entries. It is empty for a null member, for an ability outside the kit
// and when both places are free.
std::vector<HeldFacet> HeldFacets(const sim::RunPlayer* member, AbilityId id,
                                  const sim::StatSheet* sheet, int slot) {
  std::vector<HeldFacet> held;
  if (member == nullptr) return held;
  const int position = sim::KitsQueries::Position(*member, id);
  // A negative position means the ability is not in the kit. Going on would turn the index below
  // into a huge unsigned number.
  if (position < 0) return held;
  // The element comes from the member's class and stays None if the catalog has no row for that
  // class.
  sim::Element element = sim::Element::None;
  for (const sim::ClassDef& c : sim::ClassCatalog::All())
    if (c.Id == member->Class) element = c.Element;
  for (int i = 0; i < 2; ++i) {
    // Two places per kit position: position 2 reads indexes 4 and 5. Only the facet list is
    // checked for length, so the tier list must be at least as long and keep the same order.
    const std::size_t index = static_cast<std::size_t>(position * 2 + i);
    // The next index would be larger still, so the loop can stop here.
    if (index >= member->Facets.size()) break;
    const sim::FacetId facet = member->Facets[index];
    const int tier = member->FacetTiers[index];
    if (facet == sim::FacetId::None || tier <= 0) continue;
    held.push_back({facet, tier, Facet(facet, tier, sheet, slot, element).Text});
  }
  return held;
}

// Keystones and notables prefer the sentence of their rule, with its numbers taken from the sheet.
// Other kinds of node, and rules without a sentence, show the text stored on the node unchanged
// and unresolved.
SkillDescription Node(const sim::SkillNode& node, const sim::StatSheet* sheet, int /*slot*/) {
  if (node.Kind == sim::NodeKind::Keystone || node.Kind == sim::NodeKind::Notable) {
    const std::string_view text = RuleTemplate(node.Rule);
    if (!text.empty())
      return Resolve(text, nullptr, sheet, -1, nullptr, 0, sim::Element::None, 1, false);
  }
  return SkillDescription(node.Text);
}

// Answers an empty name for an unknown pair; UltimateFacetSegment relies on that to decide whether
// there is anything to show.
std::string_view UltimateFacetName(AbilityId ultimate, int option) {
  const UltimateFacet* u = FindUltimateFacet(ultimate, option);
  return u == nullptr ? std::string_view{} : u->Name;
}

SkillDescription UltimateFacetEffect(AbilityId ultimate, int option, const sim::StatSheet* sheet,
                                     int tier) {
  const UltimateFacet* u = FindUltimateFacet(ultimate, option);
  if (u == nullptr || u->Effect.empty()) return SkillDescription();
  const sim::AbilityDef& def = sim::AbilityCatalog::Get(ultimate);
  // The tier travels in the argument after the element and not in the facet tier, which stays 0
  // because no facet definition is given. The final flag is true only for these effects; the other
  // calls here pass false.
  return Resolve(u->Effect, &def, sheet, -1, nullptr, 0, sim::Element::None, tier, true);
}

// Joins name and tier in bold, a line break and the resolved effect. For an unknown option the
// whole segment is empty, so no stray bold tier name appears without a title.
std::string UltimateFacetSegment(AbilityId ultimate, int option, const sim::StatSheet* sheet,
                                 int tier) {
  const std::string_view name = UltimateFacetName(ultimate, option);
  if (name.empty()) return {};
  return "<b>" + std::string(name) + " " + std::string(BuildText::TierName(tier)) + "</b>\n" +
         UltimateFacetEffect(ultimate, option, sheet, tier).Text;
}

std::string CooldownRow(AbilityId id, const sim::StatSheet* sheet, int slot) {
  // A combo of 0 skips the extra division, and None means that a bolt is timed without any
  // element.
  return CooldownRow(id, sheet, slot, 0, sim::Element::None);
}

// Builds the cooldown line: the base time, then the current time in brackets if it reads
// differently. Abilities with no definition or no cooldown above zero get an empty row. The time
// comes from the sheet's cooldown recovery for this ability, slot and element.
std::string CooldownRow(AbilityId id, const sim::StatSheet* sheet, int slot, int comboPercent,
                        sim::Element boltElement) {
  const sim::AbilityDef* def = nullptr;
  if (!sim::AbilityCatalog::TryGet(id, def) || def == nullptr ||
      def->Cooldown <= sim::SimScalar::Zero)
    return {};
  // The bolt takes its element from the caller because its template speaks of "your element";
  // other abilities use the one in their definition.
  const sim::Element element = id == AbilityId::Bolt ? boltElement : def->Element;
  const sim::StatContext context(element, id, slot, sim::ReactedState::None, sim::StatusKind::None);
  float effective = Fl(Or(sheet).Time(sim::StatId::CooldownRecovery, def->Cooldown, context));
  // The combo speeds up recovery, so it divides the time: 5 s at 25 percent becomes 5 / 1.25 = 4
  // s. Slot 0 is exempt, while -1 is not. A percentage below 1 changes nothing.
  if (slot != 0 && comboPercent >= 1) effective /= static_cast<float>(comboPercent) / 100.0f + 1.0f;
  const std::string base = Format(Fl(def->Cooldown), Unit::Seconds);
  const std::string moved = Format(effective, Unit::Seconds);
  std::string row = "Cooldown" + std::string(Nb) + base;
  // The formatted strings are compared, not the floats, so a difference too small to be seen after
  // rounding does not print the same number twice.
  if (moved != base) row += std::string(Nb) + Ember("(" + moved + ")");
  row += std::string(Nb) + "s";
  return row;
}

std::string UltimateRow() { return "Charges from kills"; }

// The dash has no ability definition or slot here, so its template can draw only on the sheet and
// on values the token engine knows without one.
SkillDescription Dash(const sim::StatSheet* sheet) {
  return Resolve(DashTemplate, nullptr, sheet, -1, nullptr, 0, sim::Element::None, 1, false);
}

// Shows the recharge time and the number of charges. The base of 2 is written as text and compared
// as a number below, so both must change together. With 3 charges the row reads "2 (3) charges",
// with 1 it reads "2 (1) charge", and with 2 the brackets are left out.
std::string DashRow(const sim::StatSheet* sheet, int charges) {
  std::string row = Resolve("Recharge" + std::string(Nb) + "{dash-recharge} s", nullptr, sheet, -1,
                            nullptr, 0, sim::Element::None, 1, false)
                        .Text;
  row += " \u00B7 2";
  if (charges != 2) row += std::string(Nb) + Ember("(" + std::to_string(charges) + ")");
  // The noun follows the current count, not the base of 2.
  row += std::string(Nb) + (charges == 1 ? "charge" : "charges");
  return row;
}

// Describes what a status does, giving both the base value and the one under this sheet to Moved.
// The sentence has no final full stop, because StatusKeywords adds it. Statuses other than these
// three give empty text.
std::string Status(sim::StatusKind status, const sim::StatSheet* sheet) {
  namespace T = sim::Tuning;
  const sim::StatSheet& s = Or(sheet);
  // The stat is asked for with a base of 1, so the answer works as a multiplier: at 1.5 the slow,
  // burn or shock share is one and a half times its tuning value.
  const float a = Fl(
      s.Value(sim::StatId::StatusEffect, sim::SimScalar::One, sim::StatContext::ForStatus(status)));
  switch (status) {
    case sim::StatusKind::Shocked:
      // The multiplier raises only the share of the hit. The number of targets depends on the rule
      // alone: 3 without Conduction, 5 with it.
      return "Deals " + Moved(Fl(T::ShockFraction), a * Fl(T::ShockFraction), Unit::Percent) +
             " of the hit to up to " +
             Moved(3.0f, s.Has(sim::RuleId::Conduction) ? 5.0f : 3.0f, Unit::Damage) +
             " nearby enemies chosen at random";
    case sim::StatusKind::Chill:
      return Moved(Fl(T::ChillSlow), a * Fl(T::ChillSlow), Unit::Percent) + " slow";
    case sim::StatusKind::Burn:
      // Strength and length are separate stats: the multiplier scales the damage per second, while
      // the duration is asked for on its own, so a build can change one without the other.
      return "Burns for " + Moved(Fl(T::BurnPerSecond), a * Fl(T::BurnPerSecond), Unit::Percent) +
             " of the hit's dmg per second for " +
             Moved(Fl(T::StatusDuration),
                   Fl(s.Value(sim::StatId::StatusSeconds, T::StatusDuration,
                              sim::StatContext::ForStatus(sim::StatusKind::Burn))),
                   Unit::Seconds) +
             std::string(Nb) + "s";
    default:
      return {};
  }
}

// Explains each status that the given text names, one line per status. The lines follow the table
// below, not the order of the words in the text, and a word that occurs twice is still explained
// once. The general bolt sentence yields all three lines, the one for a Fire bolt only the Burn
// line.
std::string StatusKeywords(std::string_view text, const sim::StatSheet* sheet) {
  struct Word {
    std::string_view Text;
    std::string_view Pattern;
    sim::StatusKind Status;
  };
  // The word boundaries keep longer forms out: "Chilled" does not count as Chill. The displayed
  // word and the enum member differ for Shock, hence the separate status column.
  static constexpr Word StatusWords[] = {
      {"Burn", "\\bBurn\\b", sim::StatusKind::Burn},
      {"Chill", "\\bChill\\b", sim::StatusKind::Chill},
      {"Shock", "\\bShock\\b", sim::StatusKind::Shocked},
  };
  std::string lines;
  for (const Word& w : StatusWords) {
    if (!platform::Regex::Matches(w.Pattern, text)) continue;
    // The break goes in before every line but the first, so the result has none at its start or
    // end.
    if (!lines.empty()) lines += '\n';
    lines += std::string(w.Text) + ": " + Status(w.Status, sheet) + ".";
  }
  return lines;
}

// Gives the first slot that holds the ability. A null player and an ability in no slot both give
// -1, the same value the texts here pass when no slot applies.
int SlotOf(const sim::PlayerState* player, AbilityId id) {
  if (player == nullptr) return -1;
  for (std::size_t i = 0; i < player->Slots.size(); ++i)
    if (player->Slots[i] == id) return static_cast<int>(i);
  return -1;
}

}  // namespace ui::SkillText
