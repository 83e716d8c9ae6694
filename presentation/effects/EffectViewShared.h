// Small steps the effect view's files share: setting a system's start colour
// and walking an effect's object tree. Internal to the view; not part of its
// interface.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"

namespace presentation::EffectViewShared {

inline void SetStartColour(platform::ParticleSystem& system,
                           const platform::MinMaxGradient& colour) {
  system.SetStartColor(colour);
}

template <class Visit>
void Walk(platform::Transform& at, Visit visit) {
  visit(at.GameObject());
  for (int i = 0; i < at.ChildCount(); ++i) Walk(at.Child(i), visit);
}

// The particle systems of one object in attach order, with no list made:
// views walk their trees as every effect starts and ends.
template <class Visit>
void EachSystemOf(const platform::GameObject& object, Visit&& visit) {
  for (const auto& component : object.Components())
    if (auto* system = dynamic_cast<platform::ParticleSystem*>(component.get())) visit(*system);
}

inline bool Under(const platform::Transform& child, const platform::ParticleSystem* root) {
  return root != nullptr && (&child == &root->Transform() || child.IsChildOf(root->Transform()));
}

}  // namespace presentation::EffectViewShared
