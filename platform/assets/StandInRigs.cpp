/*
 * Builds three skeletons as flat lists of bones, in which a bone names its parent by index and
 * holds its position relative to that parent. Bones::Add answers the index that later calls pass
 * as parent, so a parent stands before its children in the list. Both two-legged rigs come from
 * Biped with different sizes, while the four-legged one has its own fixed offsets. The finished
 * list goes into a shared, constant Rig.
 */
#include "platform/assets/StandInRigs.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::StandInRigs {

namespace {

// Adds a bone under `parent` (an index) and answers its index.
struct Bones {
  std::vector<RigBone> List;
  int Add(std::string name, int parent, Vector3 position) {
    List.push_back(RigBone{.Name = std::move(name), .Parent = parent, .Position = position});
    return static_cast<int>(List.size()) - 1;
  }
};

// A two-legged body `height` tall; `stock` widens it.
std::vector<RigBone> Biped(float height, float stock) {
  // The offsets below are written for a body 1.8 tall. A height of 1.6 gives u of about 0.889,
  // which puts the hips at about 0.844.
  const float u = height / 1.8f;
  Bones b;
  const int hips = b.Add("Hips", -1, {0.0f, 0.95f * u, 0.0f});
  const int spine = b.Add("Spine", hips, {0.0f, 0.12f * u, 0.0f});
  const int chest = b.Add("Chest", spine, {0.0f, 0.22f * u, 0.0f});
  const int neck = b.Add("Neck", chest, {0.0f, 0.22f * u, 0.0f});
  b.Add("Head", neck, {0.0f, 0.1f * u, 0.0f});
  for (const char* side : {"L", "R"}) {
    const float s = side[0] == 'L' ? -1.0f : 1.0f;
    const std::string tag = std::string(".") + side;
    // Stock scales only the sideways offsets at shoulder, upper arm and hip joint, so a stockier
    // body is wider but its limbs keep their length.
    const int shoulder = b.Add("Shoulder" + tag, chest, {s * 0.08f * u * stock, 0.18f * u, 0.0f});
    const int upper = b.Add("UpperArm" + tag, shoulder, {s * 0.12f * u * stock, 0.0f, 0.0f});
    const int fore = b.Add("Forearm" + tag, upper, {s * 0.28f * u, 0.0f, 0.0f});
    b.Add("Hand" + tag, fore, {s * 0.25f * u, 0.0f, 0.0f});
  }
  for (const char* side : {"L", "R"}) {
    const float s = side[0] == 'L' ? -1.0f : 1.0f;
    const std::string tag = std::string(".") + side;
    // The leg drops 0.05u, 0.42u and 0.42u from hips at 0.95u, leaving the foot bone 0.06u above
    // the ground. Change the hips' height and these lengths together.
    const int upper = b.Add("UpperLeg" + tag, hips, {s * 0.1f * u * stock, -0.05f * u, 0.0f});
    const int lower = b.Add("LowerLeg" + tag, upper, {0.0f, -0.42f * u, 0.0f});
    b.Add("Foot" + tag, lower, {0.0f, -0.42f * u, 0.04f * u});
  }
  return b.List;
}

}  // namespace

RigPtr Mage() {
  std::vector<RigBone> bones = Biped(1.8f, 1.0f);
  // The search relies on the exact name Biped gives this bone; with no match, Staff would get
  // parent -1 and be a second root.
  int hand = -1;
  for (int i = 0; i < static_cast<int>(bones.size()); ++i)
    if (bones[static_cast<std::size_t>(i)].Name == "Hand.R") hand = i;
  bones.push_back(RigBone{.Name = "Staff", .Parent = hand, .Position = {0.08f, 0.0f, 0.0f}});
  return std::make_shared<const Rig>("Mage", std::move(bones));
}

RigPtr BipedEnemy() { return std::make_shared<const Rig>("BipedEnemy", Biped(1.6f, 1.3f)); }

RigPtr QuadrupedEnemy() {
  Bones b;
  const int hips = b.Add("Hips", -1, {0.0f, 0.7f, -0.45f});
  const int spine = b.Add("Spine", hips, {0.0f, 0.05f, 0.45f});
  const int chest = b.Add("Chest", spine, {0.0f, 0.0f, 0.45f});
  const int neck = b.Add("Neck", chest, {0.0f, 0.15f, 0.15f});
  const int head = b.Add("Head", neck, {0.0f, 0.1f, 0.2f});
  b.Add("Jaw", head, {0.0f, -0.08f, 0.1f});
  const int tail = b.Add("Tail.1", hips, {0.0f, 0.05f, -0.15f});
  b.Add("Tail.2", tail, {0.0f, -0.05f, -0.3f});
  for (const char* end : {"Front", "Hind"}) {
    // The chest lies at z 0.45 and the hips at z -0.45, so the same leg offsets serve both pairs.
    const int at = end[0] == 'F' ? chest : hips;
    for (const char* side : {"L", "R"}) {
      const float s = side[0] == 'L' ? -1.0f : 1.0f;
      const std::string tag = std::string(".") + side;
      const int upper = b.Add(std::string(end) + "UpperLeg" + tag, at, {s * 0.15f, -0.05f, 0.0f});
      const int lower = b.Add(std::string(end) + "LowerLeg" + tag, upper, {0.0f, -0.32f, 0.0f});
      b.Add(std::string(end) + "Foot" + tag, lower, {0.0f, -0.33f, 0.03f});
    }
  }
  return std::make_shared<const Rig>("QuadrupedEnemy", std::move(b.List));
}

}  // namespace platform::StandInRigs
