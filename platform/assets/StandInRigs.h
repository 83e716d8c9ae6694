#pragma once
// The stand-in rigs, in metres with y up and the character facing +z, feet
// on y = 0 and the root ("Hips") above the ground. Bone names:
//   mage and biped enemy: Hips, Spine, Chest, Neck, Head, Shoulder.L/R,
//     UpperArm.L/R, Forearm.L/R, Hand.L/R, UpperLeg.L/R, LowerLeg.L/R,
//     Foot.L/R; the mage adds Staff under Hand.R;
//   quadruped enemy: Hips, Spine, Chest, Neck, Head, Jaw, Tail.1, Tail.2,
//     FrontUpperLeg.L/R, FrontLowerLeg.L/R, FrontFoot.L/R, HindUpperLeg.L/R,
//     HindLowerLeg.L/R, HindFoot.L/R.
#include "platform/assets/Rig.h"

namespace platform::StandInRigs {

RigPtr Mage();
RigPtr BipedEnemy();
RigPtr QuadrupedEnemy();

}  // namespace platform::StandInRigs
