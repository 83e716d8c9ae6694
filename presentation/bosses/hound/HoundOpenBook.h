#pragma once
// A charged archive volume of the page storm: a floating open book built from
// boxes, whose covers breathe and whose six pages flutter, wider with charge.
#include <array>
#include <string>

#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"

namespace presentation {

class HoundOpenBook {
 public:
  static constexpr float RestScale = 0.68f;
  static constexpr int Pages = 6;

  // Builds the book under parent, inactive.
  HoundOpenBook(platform::Transform* parent, int index, const platform::MaterialPtr& cover,
                const platform::MaterialPtr& pages, const platform::MaterialPtr& brass,
                const platform::MaterialPtr& ink);

  // One box part on a shared material.
  static platform::Transform& Part(platform::Transform& parent, const std::string& name,
                                   platform::Vector3 position, platform::Vector3 scale,
                                   const platform::MaterialPtr& material);
  // The book's world rotation: its own heading 61 degrees from the last,
  // tilted 19 degrees, swaying.
  static platform::Quaternion Rotation(int index, float time);
  // Page k's hinge angle about z, in degrees (signed: left pages negative).
  static float PageAngle(int k, float time, float charge);

  // Charge 0..1.
  void Pose(float time, int index, float charge);

  platform::Transform* Root() const noexcept { return _root.Get(); }
  platform::Transform* Left() const noexcept { return _left.Get(); }
  platform::Transform* Right() const noexcept { return _right.Get(); }
  platform::Transform* Leaf(int k) const noexcept { return _leaves[k].Get(); }

 private:
  platform::Ref<platform::Transform> _root;
  platform::Ref<platform::Transform> _left;
  platform::Ref<platform::Transform> _right;
  std::array<platform::Ref<platform::Transform>, Pages> _leaves{};
};

}  // namespace presentation
