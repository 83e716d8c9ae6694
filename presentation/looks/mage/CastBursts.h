#pragma once
// A one-shot burst of sparks and a short flash at a point: the cast feedback
// at a staff's head for casts that play no glow.
#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/particles/ParticleSystem.h"
#include "presentation/kit/FeedbackRules.h"

namespace presentation {

class CastBursts final : public platform::Component {
 public:
  static constexpr float FlashLife = 0.12f;

  CastBursts() = default;
  CastBursts(platform::ParticleSystem* sparks, platform::ParticleSystem* flash)
      : _sparks(sparks), _flash(flash) {}

  // An object under `parent` with the sparks and the flash, ready to play.
  static CastBursts& Build(platform::Transform& parent);
  // The sparks and the flash made on `root`, which carries the bursts.
  static CastBursts& Fill(platform::GameObject& root);
  // The systems it plays (listed, so a copy plays its own).
  void SetParts(platform::ParticleSystem* sparks, platform::ParticleSystem* flash) {
    _sparks = sparks;
    _flash = flash;
  }

  // World point; alpha is clamped to 0..1 and scales the colour's alpha.
  // Nothing when that leaves no alpha (a hidden player).
  void Play(platform::Vector3 at, Colour colour, CastWeight weight, float alpha);

  platform::ParticleSystem* Sparks() const noexcept { return _sparks.Get(); }
  platform::ParticleSystem* FlashSystem() const noexcept { return _flash.Get(); }
  void EachReference(platform::ReferenceWalk& walk) override;

 private:
  platform::Ref<platform::ParticleSystem> _sparks;
  platform::Ref<platform::ParticleSystem> _flash;
};

}  // namespace presentation
