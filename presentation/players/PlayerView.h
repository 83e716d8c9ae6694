#pragma once
// The view on each player character. Bound to one simulation player id, it
// redraws the character once a frame after all updates from the loop's
// world: position from the interpolated pose, height over raised floors,
// facing, running speed, the death and revive transitions, and its look:
// the class it is dressed in with its worn cosmetics, the rim and tint of
// its statuses, flashes, status looks, cast glows, recoil, afterimages and
// dashes. It only reads the world. Every template part is optional: a view
// without them still moves and turns.
#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Gradient.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/TrailRenderer.h"
#include "presentation/kit/BoltLines.h"
#include "presentation/kit/CharacterAnimator.h"
#include "presentation/kit/FeedbackRules.h"
#include "presentation/kit/MageProps.h"
#include "presentation/kit/PressFeedback.h"
#include "presentation/kit/UiPalette.h"
#include "presentation/kit/ViewClocks.h"
#include "presentation/looks/mage/CastBursts.h"
#include "presentation/looks/mage/CosmeticWear.h"
#include "presentation/looks/mage/StaffGlow.h"
#include "sim/core/SimEnums.h"

namespace game {
class GameLoop;
class SimRunner;
}  // namespace game

namespace sim {
struct PlayerState;
}

namespace presentation {

class DashLook;
class PhantomAfterimage;

class PlayerView : public platform::Component {
 public:
  // After the world view, so a view made this frame draws this frame.
  static constexpr int ExecutionOrder = 1500;

  static constexpr float FrostRimStrength = 1.3f;
  static constexpr float FrostRimPower = 2.0f;
  static constexpr float BurnRimStrength = 1.3f;
  static constexpr float BurnRimPower = 2.0f;
  static constexpr float BrittleRimStrength = 1.6f;
  static constexpr float BrittleTintStrength = 0.6f;
  static constexpr Colour BlindTint{0.22f, 0.24f, 0.34f, 1.0f};
  static constexpr float BlindTintStrength = 0.65f;
  static constexpr float VolatilePulseHz = 2.5f;
  static constexpr float VolatileRimLow = 0.9f;
  static constexpr float VolatileRimHigh = 2.6f;
  static constexpr float StatusFlickerSeconds = 0.12f;
  static constexpr float StatusFlickerStrength = 0.28f;

  static constexpr int ShockArcs = 4;
  static constexpr float WardPopSeconds = 0.22f;
  static constexpr float WardHitFlashSeconds = 0.15f;
  static constexpr Colour WardBubbleColour{0.56f, 0.88f, 1.0f, 0.55f};
  static constexpr float WardBubbleDiameter = 2.9f;
  static constexpr float WardBubbleHeight = 1.35f;
  static constexpr float WardBubbleMeshRadius = 1.0f;
  static constexpr float WardBubbleScale = WardBubbleDiameter / (2.0f * WardBubbleMeshRadius);
  static constexpr float BurnFlameScale = 0.8f;
  static constexpr float BurnFlameRateScale = 1.2f;

  static constexpr float DashFaceSeconds = 0.4f;
  static constexpr float ArcHeight = 1.9f;
  static constexpr float StaffHeadFallback = 1.4f;

  // The parts the character's template sets.
  struct Parts {
    platform::Ref<CharacterAnimator> Animator;
    float TurnSharpness = 20.0f;
    std::vector<platform::Ref<platform::Renderer>> Body;
    // Body materials named "Mage" + the class.
    std::vector<platform::MaterialPtr> ClassMaterials;
    // Hand props (staff variants) and class auras, shown by name.
    std::vector<platform::Ref<platform::GameObject>> Props;
    std::vector<platform::Ref<platform::GameObject>> Auras;
    platform::Ref<platform::GameObject> Storm;
    // The staff and hat through death and revival.
    platform::Ref<MageProps> Carried;
    // The staff's own glow, used while no worn staff brings one.
    platform::Ref<StaffGlow> OwnGlow;
    platform::Ref<CosmeticWear> Wear;
    platform::Ref<platform::Transform> Staff;
    platform::Vector3 StaffTip{0.0f};
    std::vector<platform::Ref<platform::ParticleSystem>> Charge;
    platform::Ref<platform::ParticleSystem> Burning;
    platform::MaterialPtr ShellMaterial;
    platform::Ref<platform::Renderer> WardBubble;
    std::vector<platform::Ref<platform::TrailRenderer>> RallyTrails;
    platform::MaterialPtr DashMaterial;
    platform::Ref<platform::Transform> Model;
  };

  PlayerView();
  explicit PlayerView(Parts parts);
  ~PlayerView() override;
  const Parts& TemplateParts() const noexcept { return _parts; }
  void SetParts(Parts parts) { _parts = std::move(parts); }
  void EachReference(platform::ReferenceWalk& walk) override;

  int PlayerId = 0;
  // False on the preview sandbox's characters.
  bool Seated = true;
  // The shared cast bursts; the world view sets them.
  platform::Ref<CastBursts> Bursts;

  void Bind(const game::GameLoop* loop, int playerId, std::function<float()> effectsAlpha);
  void BindLocal(const game::SimRunner* runner) { _local = runner; }
  bool IsLocal() const noexcept { return _local != nullptr; }
  const game::GameLoop* Loop() const noexcept { return _loop; }

  float SimNow() const;
  bool DeathAnimationComplete() const;

  // The frame's drawing; the after-frame hook runs it with the frame's times.
  void DrawFrame(float deltaTime, float unscaledDeltaTime, float scaledTime);

  // Event operations the world view calls.
  virtual void Cast(int slot);
  virtual void CastFeedback(int element, int weight, float alpha, int slot);
  virtual void Hit();
  virtual void StatusFlicker(platform::Vector4 colour);
  virtual void Dash(float alpha);
  virtual void DashDodge(float alpha);
  virtual void Dodge(float alpha);
  virtual void WardHit();
  virtual void WardBroke();
  // The arc material lets a first shock make the crackling arcs.
  virtual void ShowStatus(int status, bool on, platform::MaterialPtr arc = nullptr);
  virtual void Rise(float strength);
  virtual void Flash(platform::Vector4 colour, float seconds, float strength);
  virtual void Dress(int classId);

  // Dress, rim, tint.
  static bool IsPieceMaterial(const platform::Material* material) noexcept;
  void FindTip(platform::GameObject& prop);
  void PaintRim();
  void KeepWearing();
  void StepWear(const sim::PlayerState& player);
  void SetTint(Colour colour, float amount);
  void SetReviveLight(Colour colour, float amount);
  Colour ReviveLightColour() const noexcept { return _reviveColour; }
  float ReviveLightAmount() const noexcept { return _reviveAmount; }
  std::optional<Colour> ClassRim() const noexcept { return _classRim; }
  float ShownFlash() const noexcept { return _shownFlash; }
  Colour ShownTint() const noexcept { return _shownTint; }

  // Status looks.
  void SeedStatuses(const sim::PlayerState& state, platform::MaterialPtr arc = nullptr);
  void ReconcileConfirmedStatuses(const sim::PlayerState& state, int confirmedTick,
                                  int playbackTick, bool newBaseline,
                                  platform::MaterialPtr arc = nullptr);
  void HideShock();
  void DrawShock(bool alive, float deltaTime);
  int ShockArcCount() const noexcept { return static_cast<int>(_shockArcs.size()); }
  void ShowBurn(float strength);
  void ShowWard(bool warded);
  void PaintBubble(float flash);
  void ShowRally(bool on);
  void ShowCharge(bool primed);
  bool StatusShown(sim::StatusKind kind) const noexcept;
  bool BurnOn() const noexcept { return _burnOn; }

  // Cast feedback.
  void PlayGlow(int element, CastWeight weight, float alpha, bool holdable, bool ultimate);
  virtual void Ultimate(int element, CastWeight weight, float alpha);
  void StepGlow(bool alive, bool channelling, float deltaTime);
  void ApplyRecoil();
  virtual void SetStorm(bool on);
  StaffGlow* Glow() const;
  platform::Vector3 StaffHead() const;
  platform::Vector3 ArcPoint() const;
  float EffectOpacity() const;
  bool StartsChannel(int slot) const;
  PhantomAfterimage* Afterimage() const noexcept { return _afterimage.get(); }
  DashLook* DashLookOf() const noexcept { return _dashLook.get(); }

  // Press prediction.
  void PlayPressedPoses(const sim::PlayerState& player);
  void PosePresses(const sim::PlayerState& player, int pressed, int untilTick);
  float LocalRunSpeed(const sim::PlayerState& player, float drawnSpeed);
  const PredictedPoses& Poses() const noexcept { return _poses; }
  // Seconds between filing a command and its simulation; the solo driver
  // simulates each command on the next tick.
  float InputDelaySeconds() const noexcept { return _inputDelaySeconds; }
  void SetInputDelaySeconds(float seconds) noexcept { _inputDelaySeconds = seconds; }

  // Until when (scaled time) the body faces the dash direction.
  void FaceDashUntil(float scaledTime) noexcept { _dashFaceUntil = scaledTime; }
  // When a revived player stands up (simulation seconds).
  void StandAt(float simSeconds) noexcept { _standAt = simSeconds; }
  int DressedClass() const noexcept { return _dressedClass; }
  bool TerminalPose() const noexcept { return _terminalPose; }
  float Lift() const noexcept { return _lift; }

 protected:
  void OnAfterFrame() override;
  void OnDestroy() override;

 private:
  float LiftTo(float floor, float unscaledDeltaTime);
  void LivePose(const sim::PlayerState& player, float deltaTime, float unscaledDeltaTime,
                float scaledTime);
  void Terminal(const sim::PlayerState& player, float deltaTime, float unscaledDeltaTime);
  sim::Vec2 FacingToDraw(const sim::PlayerState& player, platform::Vector3 drawn) const;
  void DashPose();
  DashLook& PrepareDashLook();
  bool AnyStatusLook() const noexcept;
  void DisposeLooks();
  void ShowStatusFlag(sim::StatusKind kind, bool on, const platform::MaterialPtr& arc);
  static float Now();

  Parts _parts;
  const game::GameLoop* _loop = nullptr;
  const game::SimRunner* _local = nullptr;
  std::function<float()> _effectsAlpha;
  bool _wasAlive = true;
  bool _terminalPose = false;
  int _dressedClass = -1;
  float _standAt = -std::numeric_limits<float>::infinity();
  float _riseFlashAt = std::numeric_limits<float>::infinity();
  float _riseFlashStrength = 1.0f;
  float _lift = std::numeric_limits<float>::quiet_NaN();
  float _liftSpeed = 0.0f;
  float _dashFaceUntil = -std::numeric_limits<float>::infinity();
  TickTurn _turn;
  PredictedPoses _poses;
  bool _inputMoving = false;
  float _inputChangedAt = -std::numeric_limits<float>::infinity();
  float _inputDelaySeconds = 0.0f;

  // Flash, tint and rim.
  float _flashStart = -std::numeric_limits<float>::infinity();
  float _flashSeconds = 0.1f;
  float _flashScale = 1.0f;
  Colour _flashColour = FeedbackRules::PlayerFlashColour;
  float _shownFlash = -1.0f;
  Colour _shownTint{1.0f};
  Colour _reviveColour{1.0f};
  float _reviveAmount = 0.0f;
  std::optional<Colour> _classRim;
  platform::Ref<platform::GameObject> _tipProp;
  // What PaintRim trades each body renderer's block through.
  platform::PropertyBlock _rimBlock;
  platform::Vector3 _tipLocal{0.0f};

  // Statuses.
  bool _shocked = false;
  std::vector<std::unique_ptr<BoltLines>> _shockArcs;
  float _sinceShockJag = 0.0f;
  float _sinceShockFlicker = 0.0f;
  bool _chilled = false;
  bool _blind = false;
  bool _brittle = false;
  bool _volatile = false;
  std::array<std::optional<int>, 5> _mismatchTick{};
  std::vector<platform::Ref<platform::ParticleSystem>> _burnSystems;
  bool _burnGathered = false;
  bool _burnOn = false;
  float _shownBurn = -1.0f;
  float _wardPopStart = -1.0f;
  float _wardHitAt = -std::numeric_limits<float>::infinity();
  float _shownBubbleFlash = -1.0f;
  float _shownBubbleAlpha = -1.0f;
  bool _bubbleShown = false;
  bool _rallying = false;
  float _rallyAlpha = -1.0f;
  std::vector<platform::Gradient> _rallyAuthored;
  bool _charged = false;

  // Cast feedback.
  bool _modelFound = false;
  platform::Vector3 _modelPos{0.0f};
  platform::Quaternion _modelRot = platform::IdentityRotation;
  float _recoilStart = -std::numeric_limits<float>::infinity();
  CastWeight _recoilWeight = CastWeight::Medium;
  bool _stormShown = false;
  std::unique_ptr<PhantomAfterimage> _afterimage;
  std::unique_ptr<DashLook> _dashLook;
};

}  // namespace presentation
