/*
 * Builds the game's passive tree from literal data. Nodes() pushes the nodes in id order through
 * three small helpers, and Build() hands the finished list to the SkillTree constructor. Layout
 * coordinates are decimal text that Single converts at compile time, while effect sizes are raw
 * constants checked against that same conversion. Nothing is cached, so each call gives an
 * independent set of nodes. Ids, links and texts are separate literals that have to be kept in
 * agreement by hand: position in the list with id, one end of a link with the other, and the
 * figure in a text with its modifier.
 */
#include <utility>
#include <vector>

#include "sim/core/ScalarWide.h"
#include "sim/core/SimEnums.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/stats/SkillTree.h"
#include "sim/core/stats/SkillTreeData.h"

namespace sim::SkillTreeData {

namespace {

// The tree's numbers were authored as 32-bit floats: each is the float nearest
// to its decimal (ties to even), whose value times 2^32 is a whole number.
consteval SimScalar Single(const char* text) {
  using ScalarWide::U128;
  // The conversion runs only during compilation, so a throw below shows up as a build error at the
  // offending literal and can never be raised in a running game.
  int i = 0;
  const bool negative = text[0] == '-';
  if (negative) ++i;
  // The text is read as an exact fraction of two whole numbers: "274.5" becomes 2745 / 10 and
  // "0.04" becomes 4 / 100. Only integers are used from here on, so no floating-point setting can
  // alter the result.
  U128 numerator = 0;
  U128 denominator = 1;
  bool point = false;
  int digits = 0;
  for (; text[i] != '\0'; ++i) {
    // Only the first point is taken here. A second one falls through to the digit test and is
    // refused, as is a plus sign or a minus anywhere but in front. A point may come first or last,
    // so ".5" and "5." both pass.
    if (text[i] == '.' && !point) {
      point = true;
      continue;
    }
    if (text[i] < '0' || text[i] > '9') throw "not a decimal";
    // Leading zeros count too, so "0.04" uses three digits. The limit keeps numerator and
    // denominator at or below 10^12, which is under 2^40. The largest shift below, by 80,
    // therefore stays under 2^120 and cannot overflow the 128-bit type.
    if (++digits > 12) throw "too many digits";
    numerator = numerator * 10 + static_cast<unsigned>(text[i] - '0');
    if (point) denominator *= 10;
  }
  // Refuses texts that pass the loop without a digit: an empty one, a lone "-" or a lone ".".
  if (digits == 0) throw "not a decimal";
  // Zero has to leave early. It has no leading bit to scale by, so the search below would reject
  // it as too small. The sign is dropped here, so "-0" gives plain zero.
  if (numerator == 0) return SimScalar::Zero;
  // The exponent e that puts numerator / denominator / 2^e in [2^23, 2^24).
  const auto below = [&](int e) {
    // Compares by cross-multiplying, so no remainder is lost to a division. The power of two goes
    // on whichever side needs a left shift, because shifting by a negative count is undefined.
    return e <= 0 ? (numerator << -e) < (denominator << 24)
                  : numerator < ((denominator << 24) << e);
  };
  // The search has to start from an exponent that is too low. The loop then stops at the first e
  // that brings the quotient under 2^24, and since e - 1 was still at or above 2^24, the quotient
  // is at least 2^23. That yields exactly 24 significant bits.
  int e = -80;
  if (below(e)) throw "too small for the table";
  // For "0.04", e = -29 gives 21474836.48, still above 2^24 = 16777216, and e = -28 gives
  // 10737418.24, so the loop stops at -28.
  while (!below(e)) {
    // An exponent of 8 covers values up to 2^32, and the magnitude test further down then draws
    // the exact limit.
    if (++e > 8) throw "out of range";
  }
  const U128 num = e <= 0 ? numerator << -e : numerator;
  const U128 den = e <= 0 ? denominator : denominator << e;
  U128 mantissa = num / den;
  const U128 rest = num % den;
  // Rounds to nearest by comparing twice the remainder with the divisor, and on an exact half goes
  // up only from an odd mantissa. "0.1" has e = -27 and 134217728 / 10 = 13421772 remainder 8; 16
  // is more than 10, so the mantissa becomes 13421773.
  if (2 * rest > den || (2 * rest == den && (mantissa & 1) != 0)) ++mantissa;
  // Rounding up can carry into a 25th bit. "0.99999999" scales to about 16777215.83 and rounds to
  // 2^24; halving the mantissa and raising e keeps the value the same, here exactly 1, and
  // restores the 24-bit range.
  if (mantissa == (U128{1} << 24)) {
    mantissa >>= 1;
    ++e;
  }
  // The raw value is the mantissa times 2^(e + 32), so with e at -32 or above the shift only
  // appends zero bits and the float is kept exactly. Small nonzero values stop here: "0.001" needs
  // e = -33. A table entry has to be zero or about 0.002 and up.
  if (e + 32 < 0) throw "not exact in Q31.32";
  // To finish the two examples, "0.04" gives 10737418 << 4 = 171798688 and "0.1" gives 13421773 <<
  // 5 = 429496736.
  const U128 magnitude = mantissa << (e + 32);
  // Limits the size to below 2^31 before scaling, so the cast to a signed 64-bit integer and the
  // negation after it cannot overflow.
  if (magnitude >= (U128{1} << 63)) throw "out of range";
  const auto raw = static_cast<std::int64_t>(magnitude);
  return SimScalar::FromRaw(negative ? -raw : raw);
}

// Both coordinates have to be literals, since a consteval function cannot take text known only at
// run time. In return, building the nodes parses no layout text.
consteval Vec2 L(const char* x, const char* y) { return Vec2(Single(x), Single(y)); }

// These raws are the float's value, not the closest fixed-point value to the decimal. 0.04 times
// 2^32 is about 171798691.84, yet the raw is 171798688. Recomputing one straight from its decimal
// would shift the effect slightly and fail the static_assert below. A new constant should get its
// own line in that assertion.
constexpr SimScalar k004 = SimScalar::FromRaw(171798688);   // 0.04
constexpr SimScalar k006 = SimScalar::FromRaw(257698032);   // 0.06
constexpr SimScalar k008 = SimScalar::FromRaw(343597376);   // 0.08
constexpr SimScalar k009 = SimScalar::FromRaw(386547072);   // 0.09
constexpr SimScalar k010 = SimScalar::FromRaw(429496736);   // 0.1
constexpr SimScalar k012 = SimScalar::FromRaw(515396064);   // 0.12
constexpr SimScalar k015 = SimScalar::FromRaw(644245120);   // 0.15
constexpr SimScalar k020 = SimScalar::FromRaw(858993472);   // 0.2
// This one and the two after it are whole multipliers for More, unlike the fractions above, which
// go to Inc. 4% less is 1 - 0.04 = 0.96, and 18% more is 1 + 0.18 = 1.18.
constexpr SimScalar k096 = SimScalar::FromRaw(4123168512);  // 0.96
constexpr SimScalar k118 = SimScalar::FromRaw(5068061184);  // 1.18
constexpr SimScalar k130 = SimScalar::FromRaw(5583457280);  // 1.3

// The layout goes through the same conversion as the values above.
static_assert(Single("0.04").Raw == 171798688 && Single("0.06").Raw == 257698032 &&
              Single("0.08").Raw == 343597376 && Single("0.09").Raw == 386547072 &&
              Single("0.1").Raw == 429496736 && Single("0.12").Raw == 515396064 &&
              Single("0.15").Raw == 644245120 && Single("0.2").Raw == 858993472 &&
              Single("0.96").Raw == 4123168512 && Single("1.18").Raw == 5068061184 &&
              Single("1.3").Raw == 5583457280);

using A = TreeArea;
using E = sim::Element;
using K = NodeKind;
using R = RuleId;
using Re = ReactedState;
using S = StatId;
using St = StatusKind;

// Makes a node with exactly one modifier. Fields not named keep their defaults, so it has no rule,
// no ability, no exclusions and no class limit. The designators have to follow the order in which
// SkillNode declares its fields, or the code does not compile.
SkillNode Node(int id, const char* name, NodeKind kind, TreeArea area, std::vector<int> neighbours,
               Modifier modifier, Vec2 layout, const char* text) {
  return SkillNode{.Id = id,
                   .Kind = kind,
                   .Name = name,
                   .Modifiers = {modifier},
                   .Layout = layout,
                   .Neighbours = std::move(neighbours),
                   .Text = text,
                   .Area = area};
}

// Makes a node whose effect is a rule id alone: Modifiers stays empty, so code that only sums
// modifiers sees nothing on it. Numbers quoted in such a node's text are not stored in the node as
// values.
SkillNode Rule(int id, const char* name, NodeKind kind, TreeArea area, std::vector<int> neighbours,
               RuleId rule, Vec2 layout, const char* text) {
  return SkillNode{.Id = id,
                   .Kind = kind,
                   .Name = name,
                   .Rule = rule,
                   .Layout = layout,
                   .Neighbours = std::move(neighbours),
                   .Text = text,
                   .Area = area};
}

// Fixes the id at 0, so it can serve for one node only; a second call would produce a duplicate
// id, which the SkillTree constructor rejects.
SkillNode StartNode(std::vector<int> neighbours, Vec2 layout, const char* text) {
  // Area is left at its default, the hub, and StartClass at its default class. As this is the only
  // start node, StartFor gives id 0 for every class, either by a match or by its fallback to
  // Start().
  return SkillNode{.Id = 0,
                   .Kind = NodeKind::Start,
                   .Name = "Start",
                   .Layout = layout,
                   .Neighbours = std::move(neighbours),
                   .Text = text};
}

}  // namespace

// A hub and fifteen clusters; each cluster is a ring of six around its
// keystone, and every link is declared at both ends.
std::vector<SkillNode> Nodes() {
  // The order of the pushes is what makes a node's index equal its id, and nothing in this
  // function checks it. A node inserted in the middle would move all later nodes off their ids, so
  // additions belong at the end.
  std::vector<SkillNode> nodes;
  // Ids run from 0 to 105. With room for all of them up front, the vector never has to move nodes
  // it already holds while it is filled.
  nodes.reserve(106);
  // Each link goes to the lowest id of a primary cluster, the ring node nearest the centre: three
  // elemental clusters and the Arcane, Survival and Mobility ones. All six list 0 in return, and
  // every route into the tree begins with one of them.
  nodes.push_back(StartNode({1, 8, 15, 22, 29, 36}, L("500", "500"),
                            "Every build begins here. Links to the six primary clusters."));
  // Ring ids run in sequence: each node links to the ids before and after it, the sixth closes
  // back to the first, and all six link to the keystone, which takes the next id. Any further id
  // in a list leaves the cluster, here 0. The positions are a hexagon of radius 62 around the
  // keystone, so 212.5 + 62 = 274.5.
  nodes.push_back(Node(1, "Fire Damage", K::Small, A::Fire, {0, 2, 6, 7},
                       Inc(S::Damage, k006).ForElement(E::Fire), L("500", "274.5"),
                       "6% increased Fire dmg"));
  // Link 83 leads to the Plasma cluster. Medium nodes give one and a half times the small node of
  // the same stat, here 12% against 8% on node 5; damage goes from 6% to 9% and cooldown recovery
  // from 10% to 15%.
  nodes.push_back(Node(2, "Greater Fire Area", K::Medium, A::Fire, {1, 3, 7, 83},
                       Inc(S::Area, k012).ForElement(E::Fire), L("446.3", "243.5"),
                       "12% increased Fire area"));
  nodes.push_back(Node(3, "Fire Cooldown", K::Small, A::Fire, {2, 4, 7},
                       Inc(S::CooldownRecovery, k010).ForElement(E::Fire), L("446.3", "181.5"),
                       "10% increased Fire cooldown recovery rate"));
  // The way out to the Burn cluster, through 43. Since paths never pass through a keystone,
  // getting from 1 to here means going half way round the ring: 1, 2, 3, 4 or 1, 6, 5, 4.
  nodes.push_back(Node(4, "Greater Fire Damage", K::Medium, A::Fire, {3, 5, 7, 43},
                       Inc(S::Damage, k009).ForElement(E::Fire), L("500", "150.5"),
                       "9% increased Fire dmg"));
  nodes.push_back(Node(5, "Fire Area", K::Small, A::Fire, {4, 6, 7},
                       Inc(S::Area, k008).ForElement(E::Fire), L("553.7", "181.5"),
                       "8% increased Fire area"));
  nodes.push_back(Node(6, "Greater Fire Cooldown", K::Medium, A::Fire, {1, 5, 7, 65},
                       Inc(S::CooldownRecovery, k015).ForElement(E::Fire), L("553.7", "243.5"),
                       "15% increased Fire cooldown recovery rate"));
  // The one keystone of its area, which is what KeystoneOf looks for. It links only to its own
  // ring, so it is an end point and no shortcut. In this table each area but the hub has exactly
  // one keystone, and it has the highest id of its cluster.
  nodes.push_back(Node(7, "Pyre Heart", K::Keystone, A::Fire, {1, 2, 3, 4, 5, 6},
                       More(S::Damage, k118).ForElement(E::Fire), L("500", "212.5"),
                       "18% more Fire dmg."));
  // Frost repeats the Fire cluster with ids 7 higher, and Storm does so with ids 14 higher: same
  // order, kinds and sizes, with another element. A balance change to one has to be made at the
  // matching id of the other two to keep them equal. Only the links out differ, here to Steam
  // (69), Chill (50) and Blizzard (72).
  nodes.push_back(Node(8, "Frost Damage", K::Small, A::Frost, {0, 9, 13, 14},
                       Inc(S::Damage, k006).ForElement(E::Frost), L("695.3", "612.8"),
                       "6% increased Frost dmg"));
  nodes.push_back(Node(9, "Greater Frost Area", K::Medium, A::Frost, {8, 10, 14, 69},
                       Inc(S::Area, k012).ForElement(E::Frost), L("749", "581.8"),
                       "12% increased Frost area"));
  nodes.push_back(Node(10, "Frost Cooldown", K::Small, A::Frost, {9, 11, 14},
                       Inc(S::CooldownRecovery, k010).ForElement(E::Frost), L("802.7", "612.8"),
                       "10% increased Frost cooldown recovery rate"));
  nodes.push_back(Node(11, "Greater Frost Damage", K::Medium, A::Frost, {10, 12, 14, 50},
                       Inc(S::Damage, k009).ForElement(E::Frost), L("802.7", "674.8"),
                       "9% increased Frost dmg"));
  nodes.push_back(Node(12, "Frost Area", K::Small, A::Frost, {11, 13, 14},
                       Inc(S::Area, k008).ForElement(E::Frost), L("749", "705.8"),
                       "8% increased Frost area"));
  nodes.push_back(Node(13, "Greater Frost Cooldown", K::Medium, A::Frost, {8, 12, 14, 72},
                       Inc(S::CooldownRecovery, k015).ForElement(E::Frost), L("695.3", "674.8"),
                       "15% increased Frost cooldown recovery rate"));
  nodes.push_back(Node(14, "Heart of Winter", K::Keystone, A::Frost, {8, 9, 10, 11, 12, 13},
                       More(S::Damage, k118).ForElement(E::Frost), L("749", "643.8"),
                       "18% more Frost dmg."));
  // Storm's links out lead to Blizzard (76), Shock (57) and Plasma (79). With these, each
  // elemental cluster touches the two reaction clusters that use its element.
  nodes.push_back(Node(15, "Storm Damage", K::Small, A::Storm, {0, 16, 20, 21},
                       Inc(S::Damage, k006).ForElement(E::Storm), L("304.7", "612.8"),
                       "6% increased Storm dmg"));
  nodes.push_back(Node(16, "Greater Storm Area", K::Medium, A::Storm, {15, 17, 21, 76},
                       Inc(S::Area, k012).ForElement(E::Storm), L("304.7", "674.8"),
                       "12% increased Storm area"));
  nodes.push_back(Node(17, "Storm Cooldown", K::Small, A::Storm, {16, 18, 21},
                       Inc(S::CooldownRecovery, k010).ForElement(E::Storm), L("251", "705.8"),
                       "10% increased Storm cooldown recovery rate"));
  nodes.push_back(Node(18, "Greater Storm Damage", K::Medium, A::Storm, {17, 19, 21, 57},
                       Inc(S::Damage, k009).ForElement(E::Storm), L("197.3", "674.8"),
                       "9% increased Storm dmg"));
  nodes.push_back(Node(19, "Storm Area", K::Small, A::Storm, {18, 20, 21},
                       Inc(S::Area, k008).ForElement(E::Storm), L("197.3", "612.8"),
                       "8% increased Storm area"));
  nodes.push_back(Node(20, "Greater Storm Cooldown", K::Medium, A::Storm, {15, 19, 21, 79},
                       Inc(S::CooldownRecovery, k015).ForElement(E::Storm), L("251", "581.8"),
                       "15% increased Storm cooldown recovery rate"));
  nodes.push_back(Node(21, "Eye of the Storm", K::Keystone, A::Storm, {15, 16, 17, 18, 19, 20},
                       More(S::Damage, k118).ForElement(E::Storm), L("251", "643.8"),
                       "18% more Storm dmg."));
  // Arcane, Survival and Mobility hang on the hub by their first node alone and lead nowhere else.
  // Their names repeat around the ring, so Find by name returns null for all of their ring nodes
  // and code has to use the ids.
  nodes.push_back(Node(22, "Ultimate Charge", K::Small, A::Arcane, {0, 23, 27, 28},
                       Inc(S::UltimateCooldownRecovery, k010), L("545.9", "473.5"),
                       "10% increased ultimate charge"));
  // Duration is a general stat, so ForUltimates is needed to narrow it. The charge nodes carry no
  // such filter because they use a separate stat for ultimate recovery.
  nodes.push_back(Node(23, "Ultimate Duration", K::Small, A::Arcane, {22, 24, 28},
                       Inc(S::Duration, k010).ForUltimates(), L("545.9", "411.5"),
                       "10% increased ultimate duration"));
  nodes.push_back(Node(24, "Ultimate Charge", K::Small, A::Arcane, {23, 25, 28},
                       Inc(S::UltimateCooldownRecovery, k010), L("599.6", "380.5"),
                       "10% increased ultimate charge"));
  nodes.push_back(Node(25, "Ultimate Duration", K::Small, A::Arcane, {24, 26, 28},
                       Inc(S::Duration, k010).ForUltimates(), L("653.3", "411.5"),
                       "10% increased ultimate duration"));
  nodes.push_back(Node(26, "Ultimate Charge", K::Small, A::Arcane, {25, 27, 28},
                       Inc(S::UltimateCooldownRecovery, k010), L("653.3", "473.5"),
                       "10% increased ultimate charge"));
  nodes.push_back(Node(27, "Ultimate Duration", K::Small, A::Arcane, {22, 26, 28},
                       Inc(S::Duration, k010).ForUltimates(), L("599.6", "504.5"),
                       "10% increased ultimate duration"));
  // Keystones come in two forms: some hold a More modifier, while this one holds a rule id. The
  // 50% appears only in the text, so editing the text changes no behaviour.
  nodes.push_back(
      Rule(28, "Quickening", K::Keystone, A::Arcane, {22, 23, 24, 25, 26, 27}, R::Quickening,
           L("599.6", "442.5"),
           "Casting your ultimate hastens all your cooldown by 50% of their full cooldown."));
  nodes.push_back(Node(29, "Max Health", K::Small, A::Survival, {0, 30, 34, 35},
                       Inc(S::MaxHealth, k006), L("500", "553"), "6% increased max health"));
  // Less damage is written as a multiplier below 1. Passing k004 would mean taking 4% of the
  // damage instead of 4% less, and Inc with a positive fraction would raise the damage taken.
  nodes.push_back(Node(30, "Damage Reduction", K::Small, A::Survival, {29, 31, 35},
                       More(S::DamageTaken, k096), L("553.7", "584"), "4% less damage taken"));
  nodes.push_back(Node(31, "Max Health", K::Small, A::Survival, {30, 32, 35},
                       Inc(S::MaxHealth, k006), L("553.7", "646"), "6% increased max health"));
  nodes.push_back(Node(32, "Damage Reduction", K::Small, A::Survival, {31, 33, 35},
                       More(S::DamageTaken, k096), L("500", "677"), "4% less damage taken"));
  nodes.push_back(Node(33, "Max Health", K::Small, A::Survival, {32, 34, 35},
                       Inc(S::MaxHealth, k006), L("446.3", "646"), "6% increased max health"));
  nodes.push_back(Node(34, "Damage Reduction", K::Small, A::Survival, {29, 33, 35},
                       More(S::DamageTaken, k096), L("446.3", "584"), "4% less damage taken"));
  nodes.push_back(
      Rule(35, "Unyielding", K::Keystone, A::Survival, {29, 30, 31, 32, 33, 34}, R::Unyielding,
           L("500", "615"),
           "Others revive you 30% faster. Grants invulnerability for 4s after getting revived."));
  // Move speed and dash recharge alternate around the ring, three nodes of each, and carry no
  // filter, so they are not tied to an element or a status.
  nodes.push_back(Node(36, "Move Speed", K::Small, A::Mobility, {0, 37, 41, 42},
                       Inc(S::MoveSpeed, k004), L("454.1", "473.5"), "4% increased move speed"));
  nodes.push_back(Node(37, "Dash Recharge", K::Small, A::Mobility, {36, 38, 42},
                       Inc(S::DashRecharge, k008), L("400.4", "504.5"),
                       "8% increased dash recharge rate"));
  nodes.push_back(Node(38, "Move Speed", K::Small, A::Mobility, {37, 39, 42},
                       Inc(S::MoveSpeed, k004), L("346.7", "473.5"), "4% increased move speed"));
  nodes.push_back(Node(39, "Dash Recharge", K::Small, A::Mobility, {38, 40, 42},
                       Inc(S::DashRecharge, k008), L("346.7", "411.5"),
                       "8% increased dash recharge rate"));
  nodes.push_back(Node(40, "Move Speed", K::Small, A::Mobility, {39, 41, 42},
                       Inc(S::MoveSpeed, k004), L("400.4", "380.5"), "4% increased move speed"));
  nodes.push_back(Node(41, "Dash Recharge", K::Small, A::Mobility, {36, 40, 42},
                       Inc(S::DashRecharge, k008), L("454.1", "411.5"),
                       "8% increased dash recharge rate"));
  nodes.push_back(Rule(42, "Close Call", K::Keystone, A::Mobility, {36, 37, 38, 39, 40, 41},
                       R::CloseCall, L("400.4", "442.5"),
                       "Dodging a hit with dash replenishes 50% of a dash charge."));
  // First of six status clusters built alike: the damage node is the entrance, effect and duration
  // nodes lie in pairs on both sides, a notable sits opposite, and the keystone is in the middle.
  // This node has the cluster's only link to the rest of the tree, so removing 4 here and 43 there
  // would cut off all seven nodes.
  nodes.push_back(Node(43, "Damage vs Burning", K::Small, A::Burn, {4, 44, 48, 49},
                       Inc(S::HitDamageVsStatus, k010).ForStatus(St::Burn), L("500", "102"),
                       "10% increased dmg with hits against Burning enemies"));
  // The two effect nodes share a name, as do the two duration nodes, so Find by name returns null
  // for them. The damage node, the notable and the keystone have names of their own.
  nodes.push_back(Node(44, "Burn Effect", K::Small, A::Burn, {43, 45, 49},
                       Inc(S::StatusEffect, k015).ForStatus(St::Burn), L("446.3", "71"),
                       "15% increased Burn effect"));
  nodes.push_back(Node(45, "Burn Duration", K::Small, A::Burn, {44, 46, 49},
                       Inc(S::StatusSeconds, k020).ForStatus(St::Burn), L("446.3", "9"),
                       "20% increased Burn duration"));
  // The notable is the ring node farthest from the entrance. As the keystone cannot be crossed, it
  // takes three more nodes after 43: 44, 45, 46 or 48, 47, 46. The y of -22 is the table's only
  // negative coordinate and the reason Single has to read a sign.
  nodes.push_back(Rule(46, "Lingering Flames", K::Notable, A::Burn, {45, 47, 49},
                       R::LingeringFlames, L("500", "-22"),
                       "When an enemy with your Burn dies, its remaining Burn dmg passes to the "
                       "nearest enemy within 2.5 m (scaled by Fire area)."));
  nodes.push_back(Node(47, "Burn Duration", K::Small, A::Burn, {46, 48, 49},
                       Inc(S::StatusSeconds, k020).ForStatus(St::Burn), L("553.7", "9"),
                       "20% increased Burn duration"));
  nodes.push_back(Node(48, "Burn Effect", K::Small, A::Burn, {43, 47, 49},
                       Inc(S::StatusEffect, k015).ForStatus(St::Burn), L("553.7", "71"),
                       "15% increased Burn effect"));
  // Needs just the entrance, not the whole ring. From the hub the shortest way is six nodes, for
  // example 1, 2, 3, 4, 43, 49.
  nodes.push_back(Rule(49, "Wildfire", K::Keystone, A::Burn, {43, 44, 45, 46, 47, 48}, R::Wildfire,
                       L("500", "40"),
                       "Each tick of your Burn also deals 50% of its dmg to other enemies within 2 "
                       "m of the burning enemy."));
  // Chill hangs on node 11, the greater damage node of Frost, just as Burn hangs on node 4 of
  // Fire.
  nodes.push_back(Node(50, "Damage vs Chilled", K::Small, A::Chill, {11, 51, 55, 56},
                       Inc(S::HitDamageVsStatus, k010).ForStatus(St::Chill), L("844.7", "699"),
                       "10% increased dmg with hits against Chilled enemies"));
  nodes.push_back(Node(51, "Chill Effect", K::Small, A::Chill, {50, 52, 56},
                       Inc(S::StatusEffect, k015).ForStatus(St::Chill), L("898.4", "668"),
                       "15% increased Chill effect"));
  nodes.push_back(Node(52, "Chill Duration", K::Small, A::Chill, {51, 53, 56},
                       Inc(S::StatusSeconds, k020).ForStatus(St::Chill), L("952.1", "699"),
                       "20% increased Chill duration"));
  nodes.push_back(Rule(53, "Frostbound", K::Notable, A::Chill, {52, 54, 56}, R::Frostbound,
                       L("952.1", "761"),
                       "Your Chill also slows enemies' dashes, leaps and charges."));
  nodes.push_back(Node(54, "Chill Duration", K::Small, A::Chill, {53, 55, 56},
                       Inc(S::StatusSeconds, k020).ForStatus(St::Chill), L("898.4", "792"),
                       "20% increased Chill duration"));
  nodes.push_back(Node(55, "Chill Effect", K::Small, A::Chill, {50, 54, 56},
                       Inc(S::StatusEffect, k015).ForStatus(St::Chill), L("844.7", "761"),
                       "15% increased Chill effect"));
  nodes.push_back(
      Rule(56, "Absolute Zero", K::Keystone, A::Chill, {50, 51, 52, 53, 54, 55}, R::AbsoluteZero,
           L("898.4", "730"),
           "Your Chill stacks up to 3 times. Each hit adds a stack and refreshes all stacks."));
  // The area is called Shock but the status value is Shocked; the modifiers need the status and
  // the node needs the area. The cluster is entered from node 18 of Storm.
  nodes.push_back(Node(57, "Damage vs Shocked", K::Small, A::Shock, {18, 58, 62, 63},
                       Inc(S::HitDamageVsStatus, k010).ForStatus(St::Shocked), L("155.3", "699"),
                       "10% increased dmg with hits against Shocked enemies"));
  nodes.push_back(Node(58, "Shock Effect", K::Small, A::Shock, {57, 59, 63},
                       Inc(S::StatusEffect, k015).ForStatus(St::Shocked), L("155.3", "761"),
                       "15% increased Shock effect"));
  nodes.push_back(Node(59, "Shock Duration", K::Small, A::Shock, {58, 60, 63},
                       Inc(S::StatusSeconds, k020).ForStatus(St::Shocked), L("101.6", "792"),
                       "20% increased Shock duration"));
  nodes.push_back(Rule(60, "Overload", K::Notable, A::Shock, {59, 61, 63}, R::Overload,
                       L("47.9", "761"),
                       "Your Shock spreads to enemies within 5 m instead of 4 m."));
  nodes.push_back(Node(61, "Shock Duration", K::Small, A::Shock, {60, 62, 63},
                       Inc(S::StatusSeconds, k020).ForStatus(St::Shocked), L("47.9", "699"),
                       "20% increased Shock duration"));
  nodes.push_back(Node(62, "Shock Effect", K::Small, A::Shock, {57, 61, 63},
                       Inc(S::StatusEffect, k015).ForStatus(St::Shocked), L("101.6", "668"),
                       "15% increased Shock effect"));
  nodes.push_back(Rule(63, "Conduction", K::Keystone, A::Shock, {57, 58, 59, 60, 61, 62},
                       R::Conduction, L("101.6", "730"),
                       "Your Shock spreads to up to 5 enemies instead of 3."));
  // Steam, Blizzard and Plasma share one pattern with ids 7 apart. Their first node faces the hub
  // in the layout but has no link to it; the ways in are the small nodes on either side, here 65
  // from Fire and 69 from Frost.
  nodes.push_back(Node(64, "Greater Steam Damage", K::Medium, A::Steam, {65, 69, 70},
                       Inc(S::ReactionDamage, k015).ForReaction(Re::Steam), L("695.3", "387.2"),
                       "15% increased Steam reaction dmg"));
  // ForPair names both elements of the reaction, and the text lists them in the same order. The
  // sizes are lower than in the single-element clusters: 6% area against 8%, and 8% cooldown
  // recovery against 10%.
  nodes.push_back(Node(65, "Steam Area", K::Small, A::Steam, {6, 64, 66, 70},
                       Inc(S::Area, k006).ForPair(E::Fire, E::Frost), L("695.3", "325.2"),
                       "6% increased Fire and Frost area"));
  nodes.push_back(Node(66, "Greater Steam Cooldown", K::Medium, A::Steam, {65, 67, 70},
                       Inc(S::CooldownRecovery, k012).ForPair(E::Fire, E::Frost), L("749", "294.2"),
                       "12% increased Fire and Frost cooldown recovery rate"));
  // The gate to the Blind cluster, through 85, on the side away from the hub. From the hub it is
  // five nodes by either element: 1, 6, 65, 66, 67 or 8, 9, 69, 68, 67.
  nodes.push_back(Node(67, "Steam Damage", K::Small, A::Steam, {66, 68, 70, 85},
                       Inc(S::ReactionDamage, k010).ForReaction(Re::Steam), L("802.7", "325.2"),
                       "10% increased Steam reaction dmg"));
  nodes.push_back(Node(68, "Greater Steam Area", K::Medium, A::Steam, {67, 69, 70},
                       Inc(S::Area, k009).ForPair(E::Fire, E::Frost), L("802.7", "387.2"),
                       "9% increased Fire and Frost area"));
  nodes.push_back(Node(69, "Steam Cooldown", K::Small, A::Steam, {9, 64, 68, 70},
                       Inc(S::CooldownRecovery, k008).ForPair(E::Fire, E::Frost), L("749", "418.2"),
                       "8% increased Fire and Frost cooldown recovery rate"));
  // Raises the damage of the reaction itself and is filtered by ReactedState, not by element, so
  // the Fire and Frost filters of the ring play no part here.
  nodes.push_back(Node(70, "Pressure Cooker", K::Keystone, A::Steam, {64, 65, 66, 67, 68, 69},
                       More(S::ReactionDamage, k130).ForReaction(Re::Steam), L("749", "356.2"),
                       "30% more Steam reaction dmg."));
  // Blizzard is entered through 72 from Frost and 76 from Storm, and node 74 leads on to Brittle.
  nodes.push_back(Node(71, "Greater Blizzard Damage", K::Medium, A::Blizzard, {72, 76, 77},
                       Inc(S::ReactionDamage, k015).ForReaction(Re::Blizzard), L("500", "725.5"),
                       "15% increased Blizzard reaction dmg"));
  nodes.push_back(Node(72, "Blizzard Area", K::Small, A::Blizzard, {13, 71, 73, 77},
                       Inc(S::Area, k006).ForPair(E::Frost, E::Storm), L("553.7", "756.5"),
                       "6% increased Frost and Storm area"));
  nodes.push_back(Node(73, "Greater Blizzard Cooldown", K::Medium, A::Blizzard, {72, 74, 77},
                       Inc(S::CooldownRecovery, k012).ForPair(E::Frost, E::Storm),
                       L("553.7", "818.5"),
                       "12% increased Frost and Storm cooldown recovery rate"));
  nodes.push_back(Node(74, "Blizzard Damage", K::Small, A::Blizzard, {73, 75, 77, 99},
                       Inc(S::ReactionDamage, k010).ForReaction(Re::Blizzard), L("500", "849.5"),
                       "10% increased Blizzard reaction dmg"));
  nodes.push_back(Node(75, "Greater Blizzard Area", K::Medium, A::Blizzard, {74, 76, 77},
                       Inc(S::Area, k009).ForPair(E::Frost, E::Storm), L("446.3", "818.5"),
                       "9% increased Frost and Storm area"));
  nodes.push_back(Node(76, "Blizzard Cooldown", K::Small, A::Blizzard, {16, 71, 75, 77},
                       Inc(S::CooldownRecovery, k008).ForPair(E::Frost, E::Storm),
                       L("446.3", "756.5"), "8% increased Frost and Storm cooldown recovery rate"));
  nodes.push_back(Node(77, "Polar Vortex", K::Keystone, A::Blizzard, {71, 72, 73, 74, 75, 76},
                       More(S::ReactionDamage, k130).ForReaction(Re::Blizzard), L("500", "787.5"),
                       "30% more Blizzard reaction dmg."));
  // Plasma is entered through 79 from Storm and 83 from Fire, and node 81 leads on to Volatile.
  nodes.push_back(Node(78, "Greater Plasma Damage", K::Medium, A::Plasma, {79, 83, 84},
                       Inc(S::ReactionDamage, k015).ForReaction(Re::Plasma), L("304.7", "387.2"),
                       "15% increased Plasma reaction dmg"));
  nodes.push_back(Node(79, "Plasma Area", K::Small, A::Plasma, {20, 78, 80, 84},
                       Inc(S::Area, k006).ForPair(E::Storm, E::Fire), L("251", "418.2"),
                       "6% increased Storm and Fire area"));
  nodes.push_back(Node(80, "Greater Plasma Cooldown", K::Medium, A::Plasma, {79, 81, 84},
                       Inc(S::CooldownRecovery, k012).ForPair(E::Storm, E::Fire),
                       L("197.3", "387.2"), "12% increased Storm and Fire cooldown recovery rate"));
  nodes.push_back(Node(81, "Plasma Damage", K::Small, A::Plasma, {80, 82, 84, 92},
                       Inc(S::ReactionDamage, k010).ForReaction(Re::Plasma), L("197.3", "325.2"),
                       "10% increased Plasma reaction dmg"));
  nodes.push_back(Node(82, "Greater Plasma Area", K::Medium, A::Plasma, {81, 83, 84},
                       Inc(S::Area, k009).ForPair(E::Storm, E::Fire), L("251", "294.2"),
                       "9% increased Storm and Fire area"));
  nodes.push_back(Node(83, "Plasma Cooldown", K::Small, A::Plasma, {2, 78, 82, 84},
                       Inc(S::CooldownRecovery, k008).ForPair(E::Storm, E::Fire),
                       L("304.7", "325.2"), "8% increased Storm and Fire cooldown recovery rate"));
  nodes.push_back(Node(84, "Star Core", K::Keystone, A::Plasma, {78, 79, 80, 81, 82, 83},
                       More(S::ReactionDamage, k130).ForReaction(Re::Plasma), L("251", "356.2"),
                       "30% more Plasma reaction dmg."));
  // Blind, Volatile and Brittle follow the pattern of the Burn cluster but hang on a reaction
  // cluster, so they lie deeper. The Blind keystone, 91, is seven nodes from the hub: 1, 6, 65,
  // 66, 67, 85, 91.
  nodes.push_back(Node(85, "Damage vs Blinded", K::Small, A::Blind, {67, 86, 90, 91},
                       Inc(S::HitDamageVsStatus, k010).ForStatus(St::Blind), L("844.7", "301"),
                       "10% increased dmg with hits against Blind enemies"));
  nodes.push_back(Node(86, "Blind Effect", K::Small, A::Blind, {85, 87, 91},
                       Inc(S::StatusEffect, k015).ForStatus(St::Blind), L("844.7", "239"),
                       "15% increased Blind effect"));
  nodes.push_back(Node(87, "Blind Duration", K::Small, A::Blind, {86, 88, 91},
                       Inc(S::StatusSeconds, k020).ForStatus(St::Blind), L("898.4", "208"),
                       "20% increased Blind duration"));
  nodes.push_back(Rule(
      88, "Pressure Front", K::Notable, A::Blind, {87, 89, 91}, R::PressureFront, L("952.1", "239"),
      "A Blinded enemy that dies spreads your Blind to enemies within 2.5 m (scaled by area)."));
  nodes.push_back(Node(89, "Blind Duration", K::Small, A::Blind, {88, 90, 91},
                       Inc(S::StatusSeconds, k020).ForStatus(St::Blind), L("952.1", "301"),
                       "20% increased Blind duration"));
  nodes.push_back(Node(90, "Blind Effect", K::Small, A::Blind, {85, 89, 91},
                       Inc(S::StatusEffect, k015).ForStatus(St::Blind), L("898.4", "332"),
                       "15% increased Blind effect"));
  // The rule id does not match the node's name here, nor on nodes 98 and 105. Search by the rule
  // id, not by the display name, to find what belongs to this node.
  nodes.push_back(Rule(91, "Haze", K::Keystone, A::Blind, {85, 86, 87, 88, 89, 90}, R::BlindMiss,
                       L("898.4", "270"),
                       "Your Blinded enemies' hits miss 25% of the time (except bosses)."));
  nodes.push_back(Node(92, "Damage vs Volatile", K::Small, A::Volatile, {81, 93, 97, 98},
                       Inc(S::HitDamageVsStatus, k010).ForStatus(St::Volatile), L("155.3", "301"),
                       "10% increased dmg with hits against Volatile enemies"));
  nodes.push_back(Node(93, "Volatile Effect", K::Small, A::Volatile, {92, 94, 98},
                       Inc(S::StatusEffect, k015).ForStatus(St::Volatile), L("101.6", "332"),
                       "15% increased Volatile effect"));
  nodes.push_back(Node(94, "Volatile Duration", K::Small, A::Volatile, {93, 95, 98},
                       Inc(S::StatusSeconds, k020).ForStatus(St::Volatile), L("47.9", "301"),
                       "20% increased Volatile duration"));
  nodes.push_back(Rule(95, "Chain Reaction", K::Notable, A::Volatile, {94, 96, 98},
                       R::ChainReaction, L("47.9", "239"),
                       "Your Volatile blast (2.5 m, scaled by area) makes the enemies it hits "
                       "Volatile, storing 50% of what the dead enemy stored."));
  nodes.push_back(Node(96, "Volatile Duration", K::Small, A::Volatile, {95, 97, 98},
                       Inc(S::StatusSeconds, k020).ForStatus(St::Volatile), L("101.6", "208"),
                       "20% increased Volatile duration"));
  nodes.push_back(Node(97, "Volatile Effect", K::Small, A::Volatile, {92, 96, 98},
                       Inc(S::StatusEffect, k015).ForStatus(St::Volatile), L("155.3", "239"),
                       "15% increased Volatile effect"));
  nodes.push_back(Rule(98, "Meltdown", K::Keystone, A::Volatile, {92, 93, 94, 95, 96, 97},
                       R::VolatileCull, L("101.6", "270"),
                       "Your Volatile enemies at 15% health or less die at once (except bosses)."));
  nodes.push_back(Node(99, "Damage vs Brittle", K::Small, A::Brittle, {74, 100, 104, 105},
                       Inc(S::HitDamageVsStatus, k010).ForStatus(St::Brittle), L("500", "898"),
                       "10% increased dmg with hits against Brittle enemies"));
  nodes.push_back(Node(100, "Brittle Effect", K::Small, A::Brittle, {99, 101, 105},
                       Inc(S::StatusEffect, k015).ForStatus(St::Brittle), L("553.7", "929"),
                       "15% increased Brittle effect"));
  nodes.push_back(Node(101, "Brittle Duration", K::Small, A::Brittle, {100, 102, 105},
                       Inc(S::StatusSeconds, k020).ForStatus(St::Brittle), L("553.7", "991"),
                       "20% increased Brittle duration"));
  // Mirrors node 46 across the hub: the two lie at 500 - 522 = -22 and 500 + 522 = 1022. A view of
  // the tree has to allow for y values beyond 0 to 1000.
  nodes.push_back(Rule(
      102, "Splinter", K::Notable, A::Brittle, {101, 103, 105}, R::Splinter, L("500", "1022"),
      "A Brittle enemy that dies spreads your Brittle to enemies within 2.5 m (scaled by area)."));
  nodes.push_back(Node(103, "Brittle Duration", K::Small, A::Brittle, {102, 104, 105},
                       Inc(S::StatusSeconds, k020).ForStatus(St::Brittle), L("446.3", "991"),
                       "20% increased Brittle duration"));
  nodes.push_back(Node(104, "Brittle Effect", K::Small, A::Brittle, {99, 103, 105},
                       Inc(S::StatusEffect, k015).ForStatus(St::Brittle), L("446.3", "929"),
                       "15% increased Brittle effect"));
  nodes.push_back(Rule(105, "Numbing Winds", K::Keystone, A::Brittle, {99, 100, 101, 102, 103, 104},
                       R::BrittleWeaken, L("500", "960"),
                       "Your Brittle enemies deal 25% less dmg (except bosses)."));
  return nodes;
}

// Makes a separate tree on each call; SkillTree::Full() is the shared one. A duplicate id or a
// link to an id that no node has makes the constructor throw here. A link declared at one end only
// is not among the errors its contract names, so both lists need checking when links are edited.
SkillTree Build() { return SkillTree(Nodes()); }

}  // namespace sim::SkillTreeData
