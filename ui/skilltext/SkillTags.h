#pragma once
// The short keyword tags of an ability (FIRE, PROJECTILE, AREA ...), from its
// definition and the facet rules the build holds on it, in one fixed order.
#include <array>
#include <vector>

#include "sim/core/ids/AbilityId.h"
#include "sim/core/ids/RuleId.h"

namespace platform::ui {
class Element;
}
namespace sim {
class StatSheet;
}

namespace ui {

enum class SkillTag {
  Basic = 0,
  Ability = 1,
  Ultimate = 2,
  Movement = 3,
  Fire = 4,
  Frost = 5,
  Storm = 6,
  Projectile = 7,
  Burst = 8,
  Delayed = 9,
  Channel = 10,
  Duration = 11,
  Chain = 12,
  Pierce = 13,
  Area = 14,
  Knockback = 15,
  Recast = 16,
};

namespace SkillTags {

// Recast comes before Chain, unlike the enum.
inline constexpr std::array<SkillTag, 17> Order{
    SkillTag::Basic,    SkillTag::Ability, SkillTag::Ultimate, SkillTag::Movement,
    SkillTag::Fire,     SkillTag::Frost,   SkillTag::Storm,    SkillTag::Projectile,
    SkillTag::Burst,    SkillTag::Delayed, SkillTag::Channel,  SkillTag::Duration,
    SkillTag::Recast,   SkillTag::Chain,   SkillTag::Pierce,   SkillTag::Area,
    SkillTag::Knockback};

const std::vector<SkillTag>& Dash();
// Throws ArgumentException ("id") for an ability without a definition.
std::vector<SkillTag> For(sim::AbilityId id, const std::vector<sim::RuleId>& forks);
std::vector<SkillTag> For(sim::AbilityId id, const sim::StatSheet* sheet);
// The member's name in upper case.
const char* Name(SkillTag tag);
void Fill(platform::ui::Element& row, const std::vector<SkillTag>* tags);

}  // namespace SkillTags

}  // namespace ui
