#pragma once
// The floating card that describes one skill, ultimate, dash or item where
// the player points at one outside the tree. Its caller makes it once, adds
// it to its own layer, positions it and calls a show operation or Hide.
// Every show replaces all the content. The facet list is shared with the
// tree's tooltips through FacetList and FillFacets.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Element.h"
#include "sim/core/SimEnums.h"
#include "sim/core/ids/AbilityId.h"
#include "ui/kit/IconCatalogs.h"
#include "ui/skilltext/SkillTags.h"

namespace sim {
class RunPlayer;
class StatSheet;
}  // namespace sim

namespace ui {

class SkillTooltip : public platform::ui::Element {
 public:
  SkillTooltip();

  void ShowAbility(sim::AbilityId id, int slot, const sim::StatSheet* sheet, int comboPercent,
                   const sim::RunPlayer* member, sim::Element boltElement);
  // A null row shows the ultimate's default cooldown line.
  void ShowUltimate(sim::AbilityId id, const sim::StatSheet* sheet, int facet,
                    const IconImage& icon, const std::string* row, int tier);
  void ShowDash(const sim::StatSheet* sheet, int charges);
  void ShowEmpty(std::string_view text);
  void ShowItem(std::string_view nameAndTier, std::string_view slot, std::string_view text);
  void Hide();
  void Fill(std::string_view name, const std::vector<SkillTag>& tags, std::string_view body,
            std::string_view extra, std::string_view cooldown, const sim::StatSheet* sheet,
            const IconImage& icon);
  void SetIcon(const IconImage& icon);

  platform::ui::Label& Body() const noexcept { return *_body; }
  platform::ui::Label& Keywords() const noexcept { return *_keywords; }
  platform::ui::Label& Name() const noexcept { return *_name; }
  platform::ui::Label& Extra() const noexcept { return *_extra; }
  platform::ui::Label& Cooldown() const noexcept { return *_cooldown; }
  platform::ui::Element& Tags() const noexcept { return *_tags; }
  platform::ui::Element& Facets() const noexcept { return *_facets; }
  platform::ui::Element& Icon() const noexcept { return *_icon; }
  // The chamfer-framed card inside the tooltip.
  platform::ui::Element& Card() const noexcept { return *_card; }

  static std::unique_ptr<platform::ui::Element> FacetList();
  static void FillFacets(platform::ui::Element& list, const sim::RunPlayer* member,
                         sim::AbilityId id, const sim::StatSheet* sheet, int slot);

 private:
  void Empty(std::string_view name, std::string_view body);

  platform::ui::Label* _name;
  platform::ui::Element* _icon;
  platform::ui::Element* _tags;
  platform::ui::Label* _body;
  platform::ui::Label* _extra;
  platform::ui::Element* _facets;
  platform::ui::Label* _keywords;
  platform::ui::Label* _cooldown;
  platform::ui::Element* _card;
  IconImage _iconShown;
};

// The style sheet of the tooltip and its tags ("styles/SkillText").
void RegisterSkillTextStyles();

}  // namespace ui
