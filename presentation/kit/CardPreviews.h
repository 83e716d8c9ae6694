#pragma once
// The seam through which the run screens drive the live previews of the
// level-up cards by slot (0 to 2) without knowing how a preview is made:
// begin one for a hand card, an ultimate or an ultimate facet, end, restart,
// hold or resume it, make it heard, and get the texture it draws into. A preview that
// cannot be made answers null and leaves the card's static art.
#include <memory>

#include "platform/render/Texture.h"
#include "sim/core/ids/AbilityId.h"
#include "sim/core/records/Card.h"

namespace sim {
class RunPlayer;
}

namespace presentation {

class CardPreviews {
 public:
  static constexpr int Slots = 3;

  virtual ~CardPreviews() = default;

  virtual std::shared_ptr<platform::RenderTexture> BeginCard(int slot, const sim::RunPlayer* member,
                                                             const sim::Card& card) = 0;
  // Option 0 is the ultimate itself, 1 and 2 its facets.
  virtual std::shared_ptr<platform::RenderTexture> BeginUltimate(int slot,
                                                                 const sim::RunPlayer* member,
                                                                 sim::AbilityId ultimate,
                                                                 int option, int tier) = 0;
  virtual void End(int slot) = 0;
  virtual void EndAll() = 0;
  virtual void Restart(int slot) = 0;
  virtual void SetLive(int slot, bool live) = 0;
  // The sound of a slot's preview (the selected, unlocked card's): made
  // audible, it starts its scenario over, so the sound starts with it. A
  // scene without an audio host plays previews silently.
  virtual void SetAudible(int slot, bool audible) = 0;
  // Null while the slot shows nothing.
  virtual std::shared_ptr<platform::RenderTexture> Texture(int slot) const = 0;
};

}  // namespace presentation
