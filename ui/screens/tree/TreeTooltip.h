#pragma once
// The card the tree screen shows for the hovered or tapped node and for a
// hovered dock slot. It only arranges the texts it is given.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Element.h"
#include "sim/core/ids/AbilityId.h"
#include "ui/kit/IconCatalogs.h"
#include "ui/skilltext/SkillTags.h"

namespace sim {
class RunPlayer;
class StatSheet;
}  // namespace sim

namespace ui {

class TreeTooltip : public platform::ui::Element {
 public:
  TreeTooltip();

  // Null texts hide their lines; a tag row replaces the kind line.
  void Show(const std::string* name, const std::string* kind, const std::string* effect,
            const std::string* price, const std::string* cost, const std::string* reason,
            const std::string* warning, platform::Vector2 at, const std::string* cooldown,
            const std::vector<SkillTag>* tags, const std::string* fork, const IconImage* icon);
  void AddSkill(std::string_view name, std::string_view key, std::string_view text,
                const IconImage* icon);
  void ShowFacets(const sim::RunPlayer* member, sim::AbilityId id, const sim::StatSheet* sheet,
                  int slot);
  void Hide();

  static std::unique_ptr<platform::ui::Element> SkillIcon(const IconImage* sprite);
  // Shows the text; hidden when it is null or empty.
  static void Set(platform::ui::Label& label, const std::string* text);

  platform::ui::Label& Name() const noexcept { return *_name; }
  platform::ui::Element& Tags() const noexcept { return *_tags; }
  platform::ui::Label& Kind() const noexcept { return *_kind; }
  platform::ui::Label& Effect() const noexcept { return *_effect; }
  platform::ui::Label& Cooldown() const noexcept { return *_cooldown; }
  platform::ui::Label& Fork() const noexcept { return *_fork; }
  platform::ui::Label& Price() const noexcept { return *_price; }
  platform::ui::Label& Warning() const noexcept { return *_warning; }
  platform::ui::Label& Cost() const noexcept { return *_cost; }
  platform::ui::Label& Reason() const noexcept { return *_reason; }
  platform::ui::Element& Skills() const noexcept { return *_skills; }
  platform::ui::Element& Facets() const noexcept { return *_facets; }

 private:
  platform::ui::Element* _skills = nullptr;
  platform::ui::Element* _icon = nullptr;
  platform::ui::Element* _facets = nullptr;
  platform::ui::Label* _name = nullptr;
  platform::ui::Element* _tags = nullptr;
  platform::ui::Label* _kind = nullptr;
  platform::ui::Label* _effect = nullptr;
  platform::ui::Label* _cooldown = nullptr;
  platform::ui::Label* _fork = nullptr;
  platform::ui::Label* _price = nullptr;
  platform::ui::Label* _warning = nullptr;
  platform::ui::Label* _cost = nullptr;
  platform::ui::Label* _reason = nullptr;
};

}  // namespace ui
