#include "ui/screens/tree/TreeScreenModel.h"

#include <array>
#include <string_view>

namespace ui::TreeScreenModel {

namespace {

constexpr std::array<std::string_view, 33> Texts{
    "The run is over",
    "You are down",
    "Clear the room first",
    "Not here",
    "Unknown node",
    "Already learned",
    "Not enough points",
    "Not reachable yet",
    "Learn it first",
    "Can't equip there",
    "Stop channelling first",
    "Not enough gold",
    "Already rested",
    "Class start",
    "Locked by another keystone",
    "Can't do that",
    "Already sold",
    "Another class's node",
    "Wait for it to end",
    "Choose a class first",
    "Only the host can do that",
    "Only in the practice arena",
    "Your class's start can't be unlearned",
    "Other nodes depend on this one",
    "A Warden is already out",
    "That slot is empty",
    "That item is at its highest tier",
    "That slot already holds an item",
    "Move closer to the shop",
    "Ability is on cooldown",
    "Those cards were already replaced",
    "No pick is waiting",
    "Take your picks in level order",
};

}  // namespace

std::string RefuseText(int reason) {
  if (reason >= 0 && reason < static_cast<int>(Texts.size()))
    return std::string(Texts[static_cast<std::size_t>(reason)]);
  return std::to_string(reason);
}

}  // namespace ui::TreeScreenModel
