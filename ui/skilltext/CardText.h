#pragma once
// The texts of a level-up card: tag line, title, the line above the title,
// the body and the preview of the ability's two facet places after the pick.
#include <string>
#include <vector>

#include "sim/core/SimEnums.h"
#include "sim/core/ids/FacetId.h"
#include "sim/core/records/Card.h"

namespace sim {
class RunPlayer;
}

namespace ui::CardText {

enum class SlotState { Empty = 0, Held = 1, Gaining = 2 };

struct FacetSlot {
  std::string Text;
  SlotState State = SlotState::Empty;
  FacetSlot(std::string text, SlotState state) : Text(std::move(text)), State(state) {}
  friend bool operator==(const FacetSlot&, const FacetSlot&) = default;
};

std::string Tag(const sim::Card& card);
std::string Name(const sim::Card& card);
std::string Overline(const sim::Card& card);
bool IsFacet(const sim::Card& card);
std::string Description(const sim::RunPlayer* member, const sim::Card& card);
std::vector<FacetSlot> Slots(const sim::RunPlayer* member, const sim::Card& card);
std::string FacetName(sim::FacetId facet);
sim::Element ClassElement(const sim::RunPlayer* member);
// Times 100 in single precision, whole, midpoints to even, then "%".
std::string Percent(float fraction);

}  // namespace ui::CardText
