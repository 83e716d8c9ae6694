/*
 * Resizes effects by rewriting particle settings down a transform tree, and supplies the curve
 * that ground rings widen along.
 */
#include "presentation/kit/ParticleSizes.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/particles/ParticleSystem.h"

namespace presentation::ParticleSizes {

platform::KeyCurve EdgeRingCurve() {
  return platform::KeyCurve(
      {{0.0f, 0.1f, 0.0f, 2.6f}, {0.6f, 1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
}

float EdgeRingReach(float share) noexcept {
  static const platform::KeyCurve edgeRing = EdgeRingCurve();
  return edgeRing.Evaluate(std::clamp(share, 0.0f, 1.0f));
}

platform::MinMaxCurve Scaled(const platform::MinMaxCurve& size, float scale) {
  if (size.Mode == platform::CurveMode::TwoConstants)
    return platform::MinMaxCurve(size.ConstantMin * scale, size.ConstantMax * scale);
  // A curve's greatest value stands for its constant: the mirror keeps no
  // separate constant beside a curve.
  const float greatest =
      size.Mode == platform::CurveMode::Constant ? size.ConstantMax : size.Highest();
  return platform::MinMaxCurve(greatest * scale);
}

// The shape is edited in a local variable, so SetShape has to put it back. Calls compound: scaling
// by 2 twice gives four times the size.
void ScaleSystems(platform::Transform& root, float scale) {
  if (auto* system = root.GameObject().GetComponent<platform::ParticleSystem>()) {
    system->SetStartSize(Scaled(system->Main().StartSize, scale));
    platform::ShapeModule shape = system->Shape();
    shape.Radius *= scale;
    system->SetShape(shape);
  }
  // Children are visited even when this object has no system of its own.
  for (int i = 0; i < root.ChildCount(); ++i) ScaleSystems(root.Child(i), scale);
}

}  // namespace presentation::ParticleSizes
