#pragma once
// The Warden's stance on its body: which pose each frame shows (intro roar,
// wind-up, thunder call, strike recovery or release, turning lean) and how
// it is put on five bones, the model's scale and the enemy body's "Duck"
// pose. A plain object owned by the Warden view, posed once a drawn frame
// from what the view has seen of the fight.
#include <limits>
#include <string_view>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "presentation/bosses/staging/WardenStance.h"
#include "sim/core/records/WardenState.h"

namespace platform {
class Transform;
}

namespace sim {
class SimWorld;
struct EnemyState;
}  // namespace sim

namespace presentation {

class EnemyView;

class WardenPosture {
 public:
  // A bone slot: its rest rotation (the animated one offsets go on top of)
  // and the local rotation last written.
  struct BoneRef {
    platform::Ref<platform::Transform> T;
    platform::Quaternion Base{1.0f, 0.0f, 0.0f, 0.0f};
    platform::Quaternion Applied{1.0f, 0.0f, 0.0f, 0.0f};
    bool Seeded = false;
  };

  // What the view knows this frame: its own transform (the axes bones turn
  // about), the model the bones hang under, the body whose "Duck" pose a
  // crouch holds, and the wind-up it last saw.
  struct Seen {
    const platform::Transform& View;
    platform::Transform* Model = nullptr;
    EnemyView* Body = nullptr;
    float Clock = 0.0f;
    int WindTicks = 1;
    sim::WardenAttack WindAttack = sim::WardenAttack::None;
    bool CancelSeen = false;
    float Slump = 0.0f;
  };

  // The first transform under root (root and inactive ones included) named
  // exactly `name`, or an empty slot.
  static BoneRef FindBone(platform::Transform& root, std::string_view name);
  static bool Same(platform::Quaternion a, platform::Quaternion b) noexcept;

  // Shows this frame's pose; `suppress` fades it out (a slump or dissolve),
  // `turn` leans it toward the side the Warden turns to.
  void Show(const Seen& seen, const sim::WardenState& state, int tick, float alpha, bool winding,
            float suppress, float turn);
  // A fresh wind-up eases in from the pose shown last.
  void ChainFromShown() noexcept;
  // Puts the model back at its rest scale (the death takes it from there).
  void RestScale(platform::Transform* model) const;
  // Which way the current turn leans: toward the target, once a turn.
  float TurnSide(const sim::SimWorld& world, const sim::WardenState& state,
                 const sim::EnemyState& enemy);
  // How far the farthest fist under `view` reaches in front of it; -inf
  // without.
  float FistReach(platform::Transform& view);

  float Glow() const noexcept { return _glow; }
  bool Applied() const noexcept { return _applied; }
  WardenStance::Kind Kind() const noexcept { return _kind; }
  const WardenStance::Pose& Shown() const noexcept { return _shown; }
  bool CrouchPosed() const noexcept { return _crouchPosed; }

 private:
  void FindBones(platform::Transform& model);
  void Apply(const Seen& seen, const WardenStance::Pose& p, float close, float fade);
  // Turns a bone by degrees about the view's right, up and forward axes on
  // top of its rest rotation, re-taken whenever something else moved it.
  static void Offset(const platform::Transform& view, BoneRef& bone, float pitch, float yaw,
                     float roll);

  std::vector<platform::Ref<platform::Transform>> _fists;
  bool _fistsFound = false;
  BoneRef _abdomen, _torso, _neck, _shoulderL, _shoulderR;
  bool _bonesFound = false;
  platform::Vector3 _modelScale0{1.0f};
  WardenStance::Kind _kind = WardenStance::Kind::None;
  WardenStance::Pose _last{};
  float _endAt = std::numeric_limits<float>::quiet_NaN();
  bool _struck = false;
  bool _chainHeld = false;
  bool _crouchPosed = false;
  bool _applied = false;
  WardenStance::Pose _chainFrom{};
  WardenStance::Pose _shown{};
  bool _chainCarry = false;
  bool _seeded = false;
  int _turnStart = std::numeric_limits<int>::min();
  float _turnSide = 1.0f;
  float _glow = 0.0f;
};

}  // namespace presentation
