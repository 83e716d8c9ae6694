#pragma once
// The phone's on-screen controls: the movement stick in one lower corner,
// six action buttons around the attack button in the other, the ping button
// beside them, the interaction button next to usable objects and the skill
// tree and menu buttons at the top, laid out around the device's safe area
// and display cut-outs at the player's touch scale, opacity and mirroring.
// The owning view refreshes it once per frame after the simulation's
// updates; it writes the touch state the local input reads each tick.
#include <array>
#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/callouts/CalloutGesture.h"
#include "game/callouts/CalloutThrottle.h"
#include "game/hub/HubTypes.h"
#include "game/hub/Interactables.h"
#include "game/input/LocalPlayerInput.h"
#include "game/input/touch/TouchAimGesture.h"
#include "game/session/SimRunner.h"
#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Rect.h"
#include "platform/core/Ref.h"
#include "platform/ui/Element.h"
#include "presentation/looks/mage/SkillAimPreview.h"
#include "sim/core/PlayerCommand.h"
#include "sim/core/Vec2.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/ids/AbilityId.h"
#include "sim/core/records/PlayerState.h"

namespace platform {
class Camera;
}
namespace platform::ui {
class Painter;
}
namespace sim {
struct PlayerState;
struct PlayerAction;
class SimWorld;
class RunState;
}  // namespace sim
namespace game {
class GameLoop;
}  // namespace game
namespace presentation {
class IHubFlow;
}

namespace ui {

class KitButton;
class MobilePointerControl;
class SlotElement;
class AbilityIcons;
class RunIcons;

class MobileControls : public platform::ui::Element {
 public:
  static constexpr std::array<sim::Buttons, 6> Actions{
      sim::Buttons::Primary, sim::Buttons::Secondary, sim::Buttons::SlotQ,
      sim::Buttons::SlotE,   sim::Buttons::Dash,      sim::Buttons::Ultimate};
  static constexpr std::array<std::string_view, 6> Names{"ATTACK", "1", "2", "3", "DASH", "ULT"};
  static constexpr float AimDragThreshold = 24.0f;
  static constexpr float ControlBaseline = 150.0f;
  static constexpr float PingRadius = 38.0f;
  static constexpr std::string_view WaitsControlClass = "mobile-control--waits";
  static constexpr std::string_view StyleSheetName = "styles/MobileControls";
  static constexpr std::string_view FeedbackText = "Too many queued casts";

  // The cluster centre's distances: from the left edge (mirrored), from the
  // right edge (not mirrored), and above the safe area's bottom.
  struct Insets {
    float X = 0.0f, Y = 0.0f, Z = 0.0f;
    friend bool operator==(const Insets&, const Insets&) = default;
  };

  // Throws ArgumentError naming "input" or "aimTime" when either is missing;
  // without a clock the controls read the unscaled time.
  explicit MobileControls(game::LocalPlayerInput* input,
                          std::function<double()> aimTime = DefaultClock());
  ~MobileControls() override;

  std::string_view TypeName() const noexcept override { return "MobileControls"; }

  // Registers the controls' style sheet asset (once is enough).
  static void RegisterStyles();

  platform::ui::Element& SafeContent() const noexcept { return *_safe; }
  KitButton* SkillsButton = nullptr;
  MobilePointerControl& AttackControl() const noexcept { return *_controls[0]; }
  MobilePointerControl& Control(int index) const { return *_controls.at(Checked(index)); }
  SlotElement& Slot(int index) const { return *_slots.at(Checked(index)); }
  MobilePointerControl& Movement() const noexcept { return *_movement; }
  platform::ui::Element& Stick() const noexcept { return *_stick; }
  platform::ui::Element& Thumb() const noexcept { return *_thumb; }
  platform::ui::Element& ActionsBox() const noexcept { return *_actions; }
  platform::ui::Element& Navigation() const noexcept { return *_navigation; }
  KitButton& Interaction() const noexcept { return *_interaction; }
  MobilePointerControl& PingButton() const noexcept { return *_ping; }
  MobilePointerControl& Surface() const noexcept { return *_surface; }
  platform::ui::Label& Feedback() const noexcept { return *_feedback; }
  Insets EdgeInsets() const noexcept { return _edgeInsets; }

  // Set by the owning view.
  const AbilityIcons* Icons = nullptr;
  const RunIcons* RunIconTable = nullptr;
  const platform::Camera* ViewCamera = nullptr;
  bool PingBlocked = false;
  // When set, the ping action goes here instead of the runner; true when queued.
  std::function<bool(const sim::PlayerAction&)> QueueHook;
  // When set, the ground point under a panel point, instead of the camera.
  std::function<bool(platform::Vector2 at, sim::Vec2& point)> GroundHook;
  // Whether a panel point lies over a HUD element that takes the pointer.
  std::function<bool(platform::Vector2 at)> HudTarget;
  // True over an open panel of the owning view (a panel point): no control
  // takes a touch there, so the panel's own buttons get it.
  std::function<bool(platform::Vector2 at)> PanelTarget;

  // --- Geometry (panel units, y down; screen rectangles y up) ---
  static platform::Rect DeviceSafeArea();
  // Read from the device at most once per frame.
  static std::span<const platform::Rect> DeviceCutouts();
  static platform::Rect SafeAreaBounds(platform::Rect area, platform::Vector2 panelSize,
                                       platform::Vector2 screenSize) noexcept;
  static platform::Rect GameplayBounds(platform::Rect safeArea, platform::Vector2 panelSize,
                                       platform::Vector2 screenSize) noexcept {
    return SafeAreaBounds(safeArea, panelSize, screenSize);
  }
  static void FitGameplay(platform::ui::Element& element, bool touch);
  // The same array object while nothing changed.
  static std::shared_ptr<const std::vector<platform::Rect>> PanelCutouts(
      platform::Vector2 panelSize);
  static Insets ControlEdgeInsets(platform::Rect safe, platform::Vector2 panelSize, float scale);
  static Insets ControlInsetsWithCutouts(platform::Rect safe, platform::Vector2 panelSize,
                                         float scale, std::span<const platform::Rect> cutouts,
                                         bool mirrored);
  static platform::Rect CornerBounds(platform::Rect safe, platform::Vector2 panelSize,
                                     platform::Rect footprint,
                                     std::span<const platform::Rect> cutouts);
  // Centres in the 460-unit cluster square. Throws ArgumentOutOfRangeError
  // ("index") outside 0 to 5.
  static platform::Vector2 OrbitCentre(int index, bool mirrored);
  static platform::Vector2 InteractionCentre(bool mirrored) noexcept;
  static platform::Vector2 PingCentre(bool mirrored) noexcept;
  static platform::Vector2 FanPoint(float degrees, float distance) noexcept;
  static float HalfSize(int index);
  void LayoutOrbit(bool mirrored);
  static platform::ui::Element& Child(platform::ui::Element& parent, std::string_view css);
  static void DrawNavigationIcon(platform::ui::Painter& painter, bool menu);

  // --- Frame refresh ---
  void BindLoop(const game::GameLoop* loop);
  void Refresh(const sim::SimWorld* world, const sim::PlayerState* player, bool blocked,
               bool previewSettings);
  void FlashCastPresses(sim::Buttons pressed);
  void PulseNotHere(sim::Buttons pressed);
  void ClearPointers();
  void ClearCombatPointers();
  void Dispose();
  sim::AbilityId Ability(int index) const;
  void RefreshSlots(const sim::SimWorld& world, const sim::PlayerState& player);
  void RefreshInteraction(const sim::SimWorld* world, const sim::PlayerState* player, bool blocked);
  static std::optional<std::string> InteractionLabel(game::Service service, game::HubPromptKind hub,
                                                     game::PracticeProp practice, bool unavailable);
  bool Shown() const noexcept { return _shown; }
  bool Pingable() const noexcept { return _pingable; }
  bool Downed() const noexcept { return _downed; }

  // --- Aiming with the action buttons ---
  // One finger on an action button.
  struct AimGesture {
    bool UntargetedRecast = false;
    bool Steers = false;
    bool Cancelled = false;
    int RecastId = 0;
    int Index = 0;
    int Pointer = -1;
    sim::Buttons Action = sim::Buttons::None;
    platform::Vector2 Landing{0.0f};
    platform::Vector2 Current{0.0f};
    sim::AbilityDef Ability{};
    sim::AbilityDef Targeting{};
    const sim::SimWorld* CachedWorld = nullptr;
    const sim::PlayerState* CachedPlayer = nullptr;
    int TargetingTick = INT_MIN;
    int AssistedTick = INT_MIN;
    sim::Vec2 AssistedPoint{};
    int TargetId = 0;
    bool Dragged = false;
    bool Ground = false;
    float Scale = 1.0f;
    float WheelTravel = 44.0f;
    float WheelRadius = 64.0f;
    platform::Vector2 InitialPin{0.0f};
    platform::Vector2 WheelCentre{0.0f};
    sim::Vec2 ScreenRight{sim::SimScalar(1), sim::SimScalar(0)};
    sim::Vec2 ScreenUp{sim::SimScalar(0), sim::SimScalar(1)};
    game::TouchAimGesture Adjustment{};
    // What the gesture started on, for the release check.
    const sim::SimWorld* StartWorld = nullptr;
    const sim::PlayerState* StartPlayer = nullptr;
    // The last aim pushed into the touch state.
    sim::Vec2 Aim{};
  };
  void AimBegin(int index, int pointer, platform::Vector2 position);
  void AimMove(int pointer, platform::Vector2 position);
  void AimEnd(int pointer, platform::Vector2 position);
  void UpdateAim(AimGesture& gesture);
  void RefreshTargeting(AimGesture& gesture);
  sim::Vec2 Resolve(AimGesture& gesture);
  void PlaceCancel(platform::Vector2 panelPosition, float wheelRadius);
  static platform::Rect CancelBounds(platform::Vector2 origin, platform::Rect viewport,
                                     std::span<const platform::Rect> occupied, bool mirrored,
                                     float scale, float wheelRadius);
  bool InCancel(platform::Vector2 position) const;
  const AimGesture* AimFor(int pointer) const;
  bool Aiming() const noexcept { return !_aims.empty(); }
  sim::Vec2 LastDirection() const noexcept { return _lastDirection; }
  platform::ui::Element& CancelZone() const noexcept { return *_cancel; }
  // The ability behind a button as the aim uses it; false when none.
  bool AbilityDefFor(int index, sim::AbilityDef& out) const;
  // Where a ground footprint would be drawn for the gesture's aim.
  static sim::Vec2 PreviewAim(const game::GameLoop* loop, const sim::SimWorld& world,
                              const sim::PlayerState& caster, const sim::AbilityDef& targeting,
                              int targetId, bool manual, sim::Vec2 aim);
  // The ground footprints of the aim being shown.
  const presentation::SkillAimPreview& AimPreview() const noexcept { return _aimPreview; }

  // --- Ping ---
  void TogglePing();
  void DisarmPing();
  void RefreshPing(const sim::SimWorld* world, const sim::PlayerState* player);
  void RefreshPingLook();
  void SurfaceBegin(int pointer, platform::Vector2 at);
  void SurfaceEnd(int pointer, platform::Vector2 at);
  bool TryPingGround(platform::Vector2 at, sim::Vec2& point) const;
  bool OverPing(platform::Vector2 at) const;
  bool OverHudWhileArmed(const platform::ui::Element& control, platform::Vector2 local) const;
  struct Room {
    const sim::RunState* Run = nullptr;
    int Floor = 0;
    int Index = 0;
    friend bool operator==(const Room&, const Room&) = default;
  };
  static Room RoomOf(const sim::SimWorld* world);
  bool RoomStartedThisFrame() const;
  bool PingArmed() const noexcept { return _armed; }
  bool PingWheelOpen() const noexcept { return _armed && _pingGesture.WheelOpen(); }
  platform::Vector2 PingWheelCentre() const noexcept {
    return {_pingGesture.Origin().x, -_pingGesture.Origin().y};
  }
  sim::Callout PingHighlighted() const noexcept { return _pingGesture.Highlighted(); }
  bool PingCooling() const noexcept { return !_pingThrottle.Ready(_aimTime()); }

 private:
  static std::function<double()> DefaultClock();
  static std::size_t Checked(int index);
  KitButton& AddNavigation(std::string_view text, std::function<void()> callback, bool menu);
  void LayoutPass();
  void RestStick();
  void StickBegin(platform::Vector2 at);
  void StickMove(platform::Vector2 at);
  void StickEnd();
  sim::Vec2 ProjectDelta(platform::Vector2 delta) const;
  platform::Vector2 PanelSize() const noexcept;
  bool HitAllowed(const platform::ui::Element& control, platform::Vector2 local) const;
  void OnTouchCleared();
  void ShowAimPreview(const AimGesture& gesture);

  platform::Ref<game::LocalPlayerInput> _input;
  std::function<double()> _aimTime;
  platform::Ref<game::SimRunner> _runner;
  // The hub flow is the component beside the input that serves as one.
  platform::Ref<platform::Component> _hubFlow;
  const presentation::IHubFlow* HubFlow() const;
  const sim::SimWorld* _world = nullptr;
  const sim::PlayerState* _player = nullptr;
  // The caster a ground preview builds its effect from: the player's id and
  // facing at the position drawn this frame, all the preview reads.
  sim::PlayerState _previewCaster;
  const game::GameLoop* _boundLoop = nullptr;

  std::array<MobilePointerControl*, 6> _controls{};
  std::array<SlotElement*, 6> _slots{};
  std::array<platform::ui::Element*, 6> _aimRings{};
  std::array<platform::ui::Element*, 6> _aimThumbs{};
  std::array<platform::ui::Element*, 6> _facetHosts{};
  MobilePointerControl* _movement = nullptr;
  platform::ui::Element* _safe = nullptr;
  platform::ui::Element* _stick = nullptr;
  platform::ui::Element* _thumb = nullptr;
  platform::ui::Element* _cancel = nullptr;
  platform::ui::Element* _actions = nullptr;
  platform::ui::Element* _facetActions = nullptr;
  platform::ui::Label* _feedback = nullptr;
  platform::ui::Element* _navigation = nullptr;
  KitButton* _interaction = nullptr;
  MobilePointerControl* _ping = nullptr;
  platform::ui::Element* _pingHalo = nullptr;
  platform::ui::Element* _pingGlyph = nullptr;
  MobilePointerControl* _surface = nullptr;

  bool _cancelAvailable = true;
  platform::Vector2 _moveStart{0.0f};
  bool _shown = false;
  bool _pingable = false;
  bool _downed = false;
  int _rejections = 0;
  double _feedbackUntil = -1.0;
  bool _ultimateWaits = false;
  bool _orbitLaidOut = false;
  bool _orbitMirrored = false;
  sim::Vec2 _lastDirection{sim::SimScalar(0), sim::SimScalar(1)};

  platform::Rect _lastSafeArea{};
  float _lastScale = 0.0f;
  bool _lastMirror = false;
  bool _hasGeometry = false;
  platform::Vector2 _lastPanelSize{0.0f};
  std::shared_ptr<const std::vector<platform::Rect>> _lastCutouts;
  Insets _edgeInsets{150.0f, 150.0f, 150.0f};

  game::CalloutThrottle _pingThrottle{1.0};
  game::CalloutGesture _pingGesture;
  sim::Vec2 _pingPoint{};
  bool _armed = false;
  Room _armedRoom{};
  bool _disposed = false;
  std::map<int, AimGesture> _aims;
  presentation::SkillAimPreview _aimPreview;
  // The cancel zone in panel units, as last placed.
  platform::Rect _cancelZone{};
};

}  // namespace ui
