#pragma once
// The lightning of the Library Hound's attacks, a plain object whose objects
// hang under its parent. So far it makes the storm gather glow that the orbs
// carry at their centre; without an effect library it makes nothing.
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace presentation {

struct EffectLibrary;

class HoundStormEffects {
 public:
  HoundStormEffects(platform::Transform* parent, const EffectLibrary* fx);
  HoundStormEffects(const HoundStormEffects&) = delete;
  HoundStormEffects& operator=(const HoundStormEffects&) = delete;

  // A new, inactive copy of the storm lance's gather glow (its "Hand" alone)
  // under the parent, or none without the library or its lance view.
  platform::GameObject* ChargeOrb() const;

 private:
  platform::Ref<platform::Transform> _parent;
  const EffectLibrary* _fx = nullptr;
};

}  // namespace presentation
