#pragma once
// The view on each player character. Bound to one simulation player id, it
// redraws the character once a frame after all updates from the loop's
// world: position from the interpolated pose, height over raised floors,
// facing, running speed, and the death and revive transitions. It only
// reads the world. Every template part is optional: a view without them
// still moves and turns.
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/TrailRenderer.h"
#include "presentation/core/CharacterAnimator.h"
#include "presentation/core/ViewClocks.h"

namespace game {
class GameLoop;
class SimRunner;
}  // namespace game

namespace sim {
struct PlayerState;
}

namespace presentation {

class PlayerView : public platform::Component {
 public:
  // After the world view, so a view made this frame draws this frame.
  static constexpr int ExecutionOrder = 1500;

  // The parts the character's template sets.
  struct Parts {
    platform::Ref<CharacterAnimator> Animator;
    float TurnSharpness = 20.0f;
    std::vector<platform::Ref<platform::Renderer>> Body;
    platform::Ref<platform::Transform> Staff;
    platform::Vector3 StaffTip{0.0f};
    std::vector<platform::Ref<platform::ParticleSystem>> Charge;
    platform::Ref<platform::ParticleSystem> Burning;
    platform::Ref<platform::Renderer> WardBubble;
    std::vector<platform::Ref<platform::TrailRenderer>> RallyTrails;
    platform::Ref<platform::Transform> Model;
  };

  PlayerView() = default;
  explicit PlayerView(Parts parts) : _parts(std::move(parts)) {}
  const Parts& TemplateParts() const noexcept { return _parts; }
  void SetParts(Parts parts) { _parts = std::move(parts); }

  int PlayerId = 0;
  // False on the preview sandbox's characters.
  bool Seated = true;

  void Bind(const game::GameLoop* loop, int playerId, std::function<float()> effectsAlpha);
  void BindLocal(const game::SimRunner* runner) { _local = runner; }
  bool IsLocal() const noexcept { return _local != nullptr; }
  const game::GameLoop* Loop() const noexcept { return _loop; }

  float SimNow() const;
  bool DeathAnimationComplete() const;

  // The frame's drawing; the after-frame hook runs it with the frame's times.
  void DrawFrame(float deltaTime, float unscaledDeltaTime, float scaledTime);

  // Event operations the world view calls. Their looks are drawn by the
  // cast feedback, dress and status looks; here they keep the shared pose
  // state only.
  virtual void Cast(int slot);
  virtual void CastFeedback(int element, int weight, float alpha, int slot);
  virtual void Hit();
  virtual void StatusFlicker(platform::Vector4 colour);
  virtual void Dash(float alpha);
  virtual void DashDodge(float alpha);
  virtual void Dodge(float alpha);
  virtual void WardHit();
  virtual void WardBroke();
  virtual void ShowStatus(int status, bool on);
  virtual void Rise(float strength);
  virtual void Flash(platform::Vector4 colour, float seconds, float strength);
  virtual void Dress(int classId);

  // Until when (scaled time) the body faces the dash direction.
  void FaceDashUntil(float scaledTime) noexcept { _dashFaceUntil = scaledTime; }
  // When a revived player stands up (simulation seconds).
  void StandAt(float simSeconds) noexcept { _standAt = simSeconds; }
  int DressedClass() const noexcept { return _dressedClass; }
  bool TerminalPose() const noexcept { return _terminalPose; }
  float Lift() const noexcept { return _lift; }

 protected:
  void OnAfterFrame() override;

 private:
  float LiftTo(float floor, float unscaledDeltaTime);
  void LivePose(const sim::PlayerState& player, float deltaTime, float unscaledDeltaTime,
                float scaledTime);
  void Terminal(const sim::PlayerState& player, float unscaledDeltaTime);
  sim::Vec2 FacingToDraw(const sim::PlayerState& player, platform::Vector3 drawn) const;

  Parts _parts;
  const game::GameLoop* _loop = nullptr;
  const game::SimRunner* _local = nullptr;
  std::function<float()> _effectsAlpha;
  bool _wasAlive = true;
  bool _terminalPose = false;
  int _dressedClass = -1;
  float _standAt = -std::numeric_limits<float>::infinity();
  float _lift = std::numeric_limits<float>::quiet_NaN();
  float _liftSpeed = 0.0f;
  float _dashFaceUntil = -std::numeric_limits<float>::infinity();
  TickTurn _turn;
};

}  // namespace presentation
