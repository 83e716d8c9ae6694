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

inline bool Under(const platform::Transform& child, const platform::ParticleSystem* root) {
  return root != nullptr && (&child == &root->Transform() || child.IsChildOf(root->Transform()));
}

}  // namespace presentation::EffectViewShared
