#pragma once
// Spins a template's child streams evenly spaced on a circle about the
// rig's axis, so two or three element streams twist round each other.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace presentation {

class BraidRig final : public platform::Component {
 public:
  static platform::Vector3 Offset(int index, int count, float seconds, float radius,
                                  float turnsPerSecond) noexcept;

  // Authored on the template.
  std::vector<platform::Ref<platform::Transform>> Streams;
  void EachReference(platform::ReferenceWalk& walk) override;
  float Radius = 0.34f;
  float TurnsPerSecond = 2.5f;

  static void RegisterCopyHook();

 protected:
  void OnAfterFrame() override;
};

}  // namespace presentation
