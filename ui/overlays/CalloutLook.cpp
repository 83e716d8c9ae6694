/*
 * Takes player and callout colours straight from PingLook, so a callout is tinted the same here as
 * wherever else PingLook is asked, while the label words are fixed here, with plain ping as the
 * fallback.
 */
#include "ui/overlays/CalloutLook.h"

#include "presentation/kit/pings/PingLook.h"

namespace ui::CalloutLook {

presentation::Colour PlayerColour(int playerId) noexcept {
  return presentation::PingLook::PlayerColour(playerId);
}

presentation::Colour Colour(sim::Callout callout) noexcept {
  return presentation::PingLook::CalloutColour(callout);
}

std::string Label(sim::Callout callout) {
  switch (callout) {
    case sim::Callout::Rally:
      return "Rally";
    case sim::Callout::Attack:
      return "Attack";
    case sim::Callout::Careful:
      return "Careful";
    case sim::Callout::Retreat:
      return "Retreat";
    default:
      return "Ping";
  }
}

}  // namespace ui::CalloutLook
