/*
 * Maps a sampled state to display text: the scene goes into Details and the party size into State.
 */
#include "game/presence/DiscordPresenceText.h"

#include <algorithm>

namespace game::DiscordPresenceText {

// A size of 6 reads "Party of 4".
std::string Party(std::int32_t partySize) {
  if (partySize <= 1) return "Solo";
  return "Party of " + std::to_string(std::min(partySize, MaxParty));
}

PresenceLines Map(const PresenceState& state) {
  PresenceLines lines{.Details = {}, .State = Party(state.PartySize)};
  switch (state.Scene) {
    case PresenceScene::Hub:
      lines.Details = "In the Hub";
      break;
    case PresenceScene::Practice:
      lines.Details = "In the Practice Room";
      break;
    case PresenceScene::Run: {
      // The separator is a middle dot (U+00B7) with a space each side.
      const std::string where =
          "Floor " + std::to_string(state.Floor) + " \u00B7 Room " + std::to_string(state.Room);
      // A missing and an empty name both drop the prefix: "Pyromancer, Floor 3 · Room 2" becomes
      // "Floor 3 · Room 2".
      const bool named = state.ClassName.has_value() && !state.ClassName->empty();
      lines.Details = named ? *state.ClassName + ", " + where : where;
      break;
    }
  }
  return lines;
}

}  // namespace game::DiscordPresenceText
