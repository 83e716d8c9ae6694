// The Forge view's body each frame: the pose's accents and its smoothing
// toward them, the stride with its footfalls, the rig's pose and the shadow.
#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "game/session/GameLoop.h"
#include "presentation/bosses/forge/ForgeView.h"
#include "presentation/bosses/forge/ForgeViewShared.h"
#include "presentation/looks/TelegraphView.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/EnemyState.h"

namespace presentation {

using platform::Vector3;
using sim::Vec2;
using namespace ForgeViewShared;

// Shapes the body from a target pose to the drawn rig. Accents adds the momentary leans and glows
// to a target, Smooth eases the stored _pose toward it, and PoseBody hands _pose and the gait to
// the rig. Stride advances the gait first and poses the body before it asks FootAt for the bones,
// so a footfall is told where the foot now stands. DrawShadow works apart from all this, from the
// body's interpolated position and the view's height.
void ForgeView::Accents(ForgeLook::HammerPose& t, float M, float L, bool tell, bool pulsing,
                        float J, float K) const {
  if (L > 0.0f) {
    t.Lean += 14.0f * L;
    t.Crouch += 0.2f * L;
    // Lean and crouch add up, but the chest takes the larger value, so overlapping accents do not
    // pile up brightness; at L = 1 the chest is at least 1.7.
    t.Chest = std::max(t.Chest, 0.4f * L + 1.3f);
  }
  if (tell) {
    t.Crouch += 0.25f * M + 0.15f * J;
    t.Chest = std::max(t.Chest, 0.9f * M + 1.5f + 0.5f * J);
    t.Swell *= 1.0f + 0.035f * M + 0.03f * J;
  }
  if (pulsing) {
    t.Lean += -22.0f * K;
    t.Chest = std::max(t.Chest, 1.4f * K + 1.2f);
    t.Swell *= 1.0f + 0.06f * K;
  }
}

void ForgeView::Smooth(const ForgeLook::HammerPose& t, float dt) {
  // The exponential makes the share closed independent of frame rate: two steps of 1/60 s equal
  // one of 1/30 s for a still target. At 1/60 s it is about 0.14 here and 0.33 for the quicker hop
  // below.
  const float k = Clamp01(1.0f - std::exp(-9.0f * dt));
  const float h = Clamp01(1.0f - std::exp(-24.0f * dt));
  const auto toward = [k](float& v, float to) { v += (to - v) * k; };
  _pose.Hop += (t.Hop - _pose.Hop) * h;
  _pose.Dir = Normalised(Slerp(_pose.Dir, t.Dir, k));
  _pose.Grip += (t.Grip - _pose.Grip) * k;
  toward(_pose.Glow, t.Glow);
  toward(_pose.Chest, t.Chest);
  toward(_pose.Swell, t.Swell);
  toward(_pose.Lean, t.Lean);
  toward(_pose.Twist, t.Twist);
  toward(_pose.Crouch, t.Crouch);
  toward(_pose.Lift, t.Lift);
  toward(_pose.Across, t.Across);
  _pose.Left += (t.Left - _pose.Left) * k;
  toward(_pose.LeftOn, t.LeftOn);
}

void ForgeView::Stride(Vector3 floor, float dt, bool held, bool quiet, float extra) {
  // On the first frame _lastFloor holds no real place, so the distance counts as zero instead of
  // one huge stride.
  const float moved = _hadFloor ? glm::length(floor - _lastFloor) : 0.0f;
  _lastFloor = floor;
  _hadFloor = true;
  float landDb = 0.0f;
  const ForgeFootfalls::Feet feet = _gait.Frame(moved + extra, dt, held, quiet, landDb);
  // The rig's feet follow the new phase before the landings are told.
  if (ForgeFootfalls::Moves(feet)) {
    PoseBody(_pose.Lean, _pose.Crouch);
    ForgeFootfalls::Raise(feet, FootAt(true, floor), FootAt(false, floor), landDb);
  } else {
    ForgeFootfalls::Raise(feet, floor, floor, landDb);
  }
}

Vector3 ForgeView::FootAt(bool right, Vector3 floor) const {
  // Without a live rig both feet fall back to the body's floor point.
  if (_rig == nullptr || !_rig->Alive()) return floor;
  Vector3 p = _rig->Bone(right ? "Foot.R" : "Foot.L").Position();
  p.y = 0.0f;
  return p;
}

// Lean and crouch come in as arguments so that the death kneel can blend them without changing
// _pose.
void ForgeView::PoseBody(float lean, float crouch) {
  if (_rig == nullptr || !_rig->Alive()) return;
  ColossusRig::Body b;
  b.Lean = lean;
  b.Twist = _pose.Twist;
  b.Crouch = crouch;
  b.Phase = _gait.Phase;
  b.Walk = _gait.Walk;
  // The stride is walked in metres and drawn in model units: at full walk
  // the planted foot then keeps pace with the ground.
  b.Stride = ForgeLook::StrideLength / std::max(_rig->Model().LossyScale().z, 1e-4f);
  b.LiftRight = _pose.Lift;
  // The feet spread in step with the crouch up to 0.8, then stay: a crouch of 0.4 gives 0.125, and
  // 0.8 or deeper gives 0.25.
  b.Spread = 0.25f * Clamp01(crouch / 0.8f);
  b.HoldRight = _gait.HoldRight;
  b.HoldLeft = _gait.HoldLeft;
  _rig->Pose(b);
}

void ForgeView::DrawShadow(const sim::EnemyState& body, float sink) {
  if (_tele == nullptr) return;
  // Height counts up to 1: there the outer circle has shrunk from 1.5 to 1.3 body radii and the
  // inner from 0.95 to 0.85.
  const float h = Clamp01(Transform().Position().y);
  const Vec2 c = _loop->Interpolated(body.Id, body.Position);
  const float r = F(body.Radius);
  _tele->Shadow(0, BossTelegraphs::Circle(c, sim::FromSingle((1.5f - 0.2f * h) * r)),
                0.26f * (1.0f - sink));
  _tele->Shadow(1, BossTelegraphs::Circle(c, sim::FromSingle((0.95f - 0.1f * h) * r)),
                0.34f * (1.0f - sink));
}

}  // namespace presentation
