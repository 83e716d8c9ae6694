/*
 * Maps each bot intent to a fixed name, returned as a view of a string literal that stays valid
 * throughout the program.
 */
#include "sim/bots/party/BotDecision.h"

namespace sim {

std::string_view NameOf(BotIntent value) noexcept {
  switch (value) {
    case BotIntent::Idle:
      return "Idle";
    case BotIntent::Follow:
      return "Follow";
    case BotIntent::Combat:
      return "Combat";
    case BotIntent::Service:
      return "Service";
    case BotIntent::Door:
      return "Door";
    case BotIntent::Wait:
      return "Wait";
    case BotIntent::Blocked:
      return "Blocked";
    case BotIntent::Evade:
      return "Evade";
    case BotIntent::Rescue:
      return "Rescue";
    case BotIntent::Shelter:
      return "Shelter";
  }
  // Reached only by a value outside the enum, such as one cast from a raw integer.
  return "";
}

}  // namespace sim
