#pragma once
// The skill text engine: templates with named numeric tokens in braces become
// rich text with live numbers from an ability, a facet's tiers and the
// player's stat sheet; a number the sheet moves follows its base in ember
// brackets, and facet tokens show all three tiers with the active one in
// bold. The templates and the operations that pick one are here too. Pure
// functions apart from cached tables; main thread only.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/core/SimEnums.h"
#include "sim/core/ids/AbilityId.h"
#include "sim/core/ids/FacetId.h"
#include "sim/core/ids/RuleId.h"
#include "sim/core/stats/StatContext.h"
#include "sim/core/stats/StatId.h"

namespace sim {
struct AbilityDef;
class FacetDef;
class StatSheet;
class RunPlayer;
struct PlayerState;
struct SkillNode;
}  // namespace sim

namespace ui {

// A resolved description: rich text for the toolkit's labels.
struct SkillDescription {
  std::string Text;
  SkillDescription() = default;
  explicit SkillDescription(std::string text) : Text(std::move(text)) {}
  friend bool operator==(const SkillDescription&, const SkillDescription&) = default;
};

namespace SkillText {

enum class Unit { Damage = 0, Metres = 1, Seconds = 2, Percent = 3 };

// How the stat sheet changes a token's base value.
enum class Fold {
  Hit = 0,
  HitPerSecond = 1,
  Scaled = 2,
  Value = 3,
  Time = 4,
  TimeNoContext = 5,
  ChainCount = 6,
  ChainRange = 7,
  GeneralStatusEffect = 8,
  ElementArea = 9,
  Fixed = 10,
};

// The value before the sheet; the definition may be absent.
using BaseFn = std::function<float(const sim::AbilityDef*)>;

struct Token {
  SkillText::Fold Fold = Fold::Fixed;
  sim::StatId Stat = sim::StatId::Damage;
  BaseFn Base;
  SkillText::Unit Unit = Unit::Damage;
  sim::Element Element = sim::Element::Fire;

  Token(BaseFn base, SkillText::Unit unit);
  // An area scaled by the sheet's area for one element, in metres.
  Token(sim::Element element, BaseFn base);
  Token(SkillText::Fold fold, sim::StatId stat, BaseFn base, SkillText::Unit unit,
        sim::Element element);
};

inline constexpr std::string_view Nb = "\u00A0";

// Throws std::out_of_range for a name outside the token table (and not
// resolved otherwise), sim::ArgumentException ("kind") for an unknown facet
// token kind, and std::out_of_range for a "{" without a later "}".
SkillDescription Resolve(std::string_view templateText, const sim::AbilityDef* def,
                         const sim::StatSheet* sheet, int slot, const sim::FacetDef* facet,
                         int tier, sim::Element element, int ultimateTier, bool ultimateFacet);

Token FacetToken(std::string_view kind, float value);
std::string TierNumbers(const std::function<Token(int)>& tokenAt, int active,
                        const sim::AbilityDef* def, const sim::StatSheet& sheet,
                        const sim::StatContext& context, std::string& spoken);
float Evaluate(const Token& token, const sim::AbilityDef* def, const sim::StatSheet& sheet,
               const sim::StatContext& context, float baseValue);
float PerSecond(const Token& token, const sim::AbilityDef* def);
// Two decimals, midpoints away from zero, no trailing zeros, a point as the
// decimal separator whatever the locale; percent times 100 with "%".
std::string Format(float value, Unit unit);
bool TakesAn(std::string_view number);
std::string Moved(float baseValue, float effective, Unit unit);
std::string Ember(std::string_view text);
const std::string& EmberOpen();
// The token table's names, in set-up order.
const std::vector<std::string>& TokenNames();

// --- Templates and the operations that choose them ---

inline constexpr std::string_view DashTemplate =
    "Dashes {dash-distance} m. You can't be hurt for the first {dash-safe} s.";
inline constexpr std::string_view UltimateChoiceNote =
    "Chosen after the floor 1 boss; facet after floor 4";

struct HeldFacet {
  sim::FacetId Facet = sim::FacetId::None;
  int Tier = 0;
  std::string Text;
};

// The ability's template; empty for an ability without one.
std::string_view AbilityTemplate(sim::AbilityId id);
std::string_view RuleTemplate(sim::RuleId rule);
std::string_view FacetTemplate(sim::FacetId facet);

SkillDescription Ability(sim::AbilityId id, const sim::StatSheet* sheet, int slot,
                         sim::Element element);
SkillDescription Facet(sim::FacetId id, int tier, const sim::StatSheet* sheet, int slot,
                       sim::Element element);
bool HasFacet(sim::FacetId id);
std::vector<HeldFacet> HeldFacets(const sim::RunPlayer* member, sim::AbilityId id,
                                  const sim::StatSheet* sheet, int slot);
SkillDescription Node(const sim::SkillNode& node, const sim::StatSheet* sheet, int slot);
std::string_view UltimateFacetName(sim::AbilityId ultimate, int option);
SkillDescription UltimateFacetEffect(sim::AbilityId ultimate, int option,
                                     const sim::StatSheet* sheet, int tier);
std::string UltimateFacetSegment(sim::AbilityId ultimate, int option, const sim::StatSheet* sheet,
                                 int tier);
std::string CooldownRow(sim::AbilityId id, const sim::StatSheet* sheet, int slot);
std::string CooldownRow(sim::AbilityId id, const sim::StatSheet* sheet, int slot, int comboPercent,
                        sim::Element boltElement);
std::string UltimateRow();
SkillDescription Dash(const sim::StatSheet* sheet);
std::string DashRow(const sim::StatSheet* sheet, int charges);
std::string Status(sim::StatusKind status, const sim::StatSheet* sheet);
std::string StatusKeywords(std::string_view text, const sim::StatSheet* sheet);
std::string_view StatusNoun(sim::Element element);
int SlotOf(const sim::PlayerState* player, sim::AbilityId id);

}  // namespace SkillText

}  // namespace ui
