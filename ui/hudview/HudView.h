#pragma once
// The scene component that owns the in-run HUD: it builds every widget on
// the interface root's layers when enabled, tears them down when disabled,
// refreshes them from the runner, its loop and the world after every
// frame's updates, and answers the rectangles world markers keep clear of.
// It writes nothing to the world.
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Rect.h"
#include "platform/ui/Element.h"
#include "presentation/effects/KillStreak.h"
#include "sim/core/SimEvent.h"
#include "sim/core/ids/RunEnums.h"
#include "sim/core/records/Card.h"
#include "ui/hud/BossBar.h"
#include "ui/hud/ComboMeter.h"
#include "ui/hud/DoorInfo.h"
#include "ui/hud/FloorIntroTitle.h"
#include "ui/hud/HudAbilities.h"
#include "ui/hud/HudBadges.h"
#include "ui/hud/HudVitals.h"
#include "ui/hud/PartyList.h"
#include "ui/hud/RoomChip.h"
#include "ui/kit/IconCatalogs.h"
#include "ui/kit/SmallLabels.h"
#include "ui/overlays/PlayerBars.h"
#include "ui/overlays/ReactionLabels.h"

namespace game {
class SimRunner;
class GameLoop;
}  // namespace game

namespace sim {
class SimWorld;
class RunPlayer;
}  // namespace sim

namespace platform {
class Camera;
}

namespace ui {

class CalloutWheelHost;
class CursorHighlight;
class MobileControls;
class PingMarkers;

// One frame of what the HUD reads, gathered from the runner (or made by a
// test). Everything is optional: without a world nothing player-specific
// shows.
struct HudFrame {
  const sim::SimWorld* World = nullptr;
  const void* Loop = nullptr;  // identity of the game loop
  int LocalId = -1;
  std::span<const sim::SimEvent> Events;
  bool Guest = false;
  float WarningTick = 0.0f;
  float VisualTick = 0.0f;
  bool PresentationSuppressed = false;
  bool OverlayOpen = false;
  // The pause menu shows its settings page, where the touch controls preview.
  bool SettingsOpen = false;
  bool TreeOpen = false;
  bool ScreenOpen = false;
  bool RoomBuilt = true;
  bool DoorsShown = true;
  bool PayShown = true;
  bool Touch = false;
  bool Spectating = false;
  bool Fallen = false;
  // The player the camera follows while spectating or fallen; 0 for none.
  int Watching = 0;
  // The pick the run screens owe next.
  sim::PickKind Owed = sim::PickKind::None;
  float FrameSeconds = 0.0f;
  float UnscaledSeconds = 0.0f;
  float Clock = 0.0f;
  float Unscaled = 0.0f;
  // The kill streak's clock (the event world's tick in seconds).
  float StreakNow = 0.0f;
  const platform::Camera* Camera = nullptr;
  // Cast-button bits: pressed by the local input this frame, and those a
  // guest's HUD flashes.
  int LocalPresses = 0;
  int CastPresses = 0;
};

class SkillTooltip;

// A component on the HUD's object whose service marker may be pinned to a
// screen edge (the run screens view); the ping markers keep clear of it.
class PinnedServiceSource {
 public:
  virtual std::optional<platform::Rect> PinnedServiceBounds() const = 0;

 protected:
  ~PinnedServiceSource() = default;
};

class HudView : public platform::Component, public ReviveClearance, public TopStatusBand {
 public:
  // Runs after the runner and the world view have consumed the frame.
  static constexpr int ExecutionOrder = 1200;
  static constexpr int DashTip = -1;
  static constexpr int UltimateTip = -2;

  struct Setup {
    game::SimRunner* Runner = nullptr;
    const AbilityIcons* Icons = nullptr;
    const ui::RunIcons* RunIcons = nullptr;
    std::string StyleSheet = "styles/Hud";
  };

  explicit HudView(Setup setup);
  ~HudView() override;

  // Builds on the root of the interface panel on this object when enabled;
  // tests build on their own root, and tear down before that root goes.
  void Build(platform::ui::Element& root);
  void Teardown();
  bool Built() const noexcept { return _container != nullptr; }
  void Refresh(const HudFrame& frame);
  // The runner's frame; an empty frame without a runner.
  HudFrame Gather() const;

  platform::ui::Element* Container() const noexcept { return _container; }
  platform::ui::Element* BottomCluster() const noexcept { return _bottom; }
  HudVitals* Vitals() const noexcept { return _vitals; }
  HudAbilities* Abilities() const noexcept { return _abilities; }
  ComboMeter* Combo() const noexcept { return _combo; }
  UltimateSlot* Ultimate() const noexcept { return _ultimate; }
  RoomChip* Room() const noexcept { return _room; }
  BossBar* Boss() const noexcept { return _bossBar; }
  BossNameCard* BossCard() const noexcept { return _bossCard; }
  PartyList* Party() const noexcept { return _party; }
  platform::ui::Element* TopRight() const noexcept { return _topRight; }
  platform::ui::Element* RelicRow() const noexcept { return _relicRow; }
  PointsBadge* Points() const noexcept { return _points; }
  platform::ui::Label* CooldownsOff() const noexcept { return _cooldownsOff; }
  platform::ui::Element* Vignette() const noexcept { return _vignette; }
  platform::ui::Label* Version() const noexcept { return _version; }
  PartyCodeChip* CodeChip() const noexcept { return _codeChip; }
  SpectateBanner* Spectate() const noexcept { return _spectate; }
  RoomFade* Fade() const noexcept { return _fade; }
  FloorIntroTitle* Title() const noexcept { return _title; }
  DoorInfo* Doors() const noexcept { return _doors.get(); }
  CalloutWheelHost* WheelHost() const noexcept { return _wheelHost.get(); }
  // The on-screen controls while touch input is on; null otherwise.
  MobileControls* TouchControls() const noexcept { return _touchControls; }
  CursorHighlight* Highlight() const noexcept { return _highlight; }
  PingMarkers* Pings() const noexcept { return _pings.get(); }
  float FlashUntil(int slot) const { return _flashUntil.at(static_cast<std::size_t>(slot)); }
  float RollStart() const noexcept { return _rollStart; }
  bool RollPending() const noexcept { return _rollPending; }

  platform::Rect SafeRect(bool touch = false) const;
  const std::vector<platform::Rect>& Blockers(bool touch = false);
  platform::Rect ReviveSafeRect() const override { return SafeRect(); }
  const std::vector<platform::Rect>& ReviveBlockers() override { return Blockers(); }
  // Blockers and the pinned revive markers; hasRevive tells whether any were
  // added.
  const std::vector<platform::Rect>& ServiceMarkerBlockers(bool& hasRevive, bool touch = false);
  // How far a pinned callout keeps from a display cut-out.
  static constexpr float CutoutMargin = 16.0f;
  // The HUD blockers followed by the pinned revive markers, the pinned
  // service marker and, with touch, the display's cut-outs grown by the
  // margin; none when there are none of those.
  const std::vector<platform::Rect>* PinnedCalloutBlockers(
      const std::vector<platform::Rect>& hudBlockers);
  float TopStatusBottom() const override;
  // The band's and the revive markers' one answer.
  platform::Rect BannerBox() const override;
  // The height of the top-left corner's footprint on touch.
  static float TopLeftFootprintHeight(float partyBottom) noexcept;
  // Between the top-right cluster and the on-screen SKILLS button, as
  // between the two navigation buttons.
  static constexpr float NavigationGap = 12.0f;
  // The top-right corner's right inset on touch: the corner band's, or
  // further in, so that the cluster (24 further in) ends NavigationGap short
  // of a navigation row reaching `navigationReach` in from the right edge.
  static float TopRightInset(float bandInset, float navigationReach) noexcept;
  static bool Shown(const platform::ui::Element* element) noexcept;
  // The box a shown element is laid out in; empty while it is hidden or
  // not laid out.
  static platform::Rect ShownLayout(const platform::ui::Element* element) noexcept;
  bool OverHudTarget(platform::Vector2 point) const;
  void FitHudCorners(bool touch);
  void FitTouchCorners();
  void PositionTouchParty(bool touch);

  static void DrawVignette(platform::ui::Painter& painter, platform::Rect content);

  // Tips. A target opens its tip while the pointer rests on it with the
  // inspect key held, or, on touch, once tapped until a tap lands
  // elsewhere. `show` fills the tooltip and answers whether it had
  // anything to show.
  void Hover(platform::ui::Element& target, std::function<bool()> show, bool below, bool partyItem);
  void UpdateSkillTip();
  void UpdateRoomTip(const sim::SimWorld* world, bool blocked);
  void CloseSkillTip();
  bool ShowSkillTip(int which);
  bool ShowItemTip(int slot);
  bool ShowItemTip(const sim::RunPlayer* member, int slot);
  bool ShowPartyItemTip(int row, int slot);
  bool ShowPartyUltimateTip(int row);
  bool SkillTipBlocked() const;
  int MomentumTier() const;
  static bool AltHeld();
  SkillTooltip* SkillTip() const noexcept { return _skillTip; }
  bool TipOpen() const noexcept { return _tipOpen; }
  platform::ui::Element* Hovered() const noexcept { return _hovered; }
  std::uint32_t RoomTipKey() const noexcept { return _roomTipKey; }
  const std::vector<platform::ui::Element*>& TipTargets() const noexcept { return _tipTargets; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnAfterFrame() override;

 private:
  // The ping badges, the callout wheel and the cursor highlight, after the
  // frame's updates.
  void DriveCallouts(const HudFrame& frame);
  void ShowRelics(const sim::RunPlayer& member, const sim::RunState* run);
  void RefreshWidgets(const HudFrame& frame);
  // RefreshWidgets' steps, in its order: the widgets moved for touch or
  // back; the room's fade, the floor intro (true while it hides the HUD)
  // and the room's title; the doors, the room chip and the boss's card and
  // bar; the spectate banner and the party code chip; the local player's
  // events (true when an ultimate was chosen); the ability and ultimate
  // slots; the room-clear roll-up's age and whether it rolls; the vitals
  // and the relics (the level they show); the pick badge.
  void FitForTouch(bool touch);
  bool ShowFadeAndIntro(const HudFrame& frame, const std::optional<float>& renderTick,
                        bool blocked);
  void ShowTop(const HudFrame& frame, bool shown, bool blocked, bool intro,
               const std::optional<float>& renderTick);
  void ShowSpectate(const HudFrame& frame, bool intro, bool blocked);
  void SetVignette(float opacity);
  bool ReadLocalEvents(const HudFrame& frame);
  void ShowSlots(const HudFrame& frame, const sim::PlayerState& player,
                 const sim::RunPlayer* member, bool slotsBlocked,
                 const std::optional<float>& renderTick, bool chosen);
  void StepRollUp(const HudFrame& frame, const sim::RunPlayer* member, float& age, bool& rolling);
  int ShowVitals(const HudFrame& frame, const sim::PlayerState& player,
                 const sim::RunPlayer* member, float age, bool rolling);
  void ShowPickBadge(const HudFrame& frame, const sim::RunPlayer* member, int level, bool rolling,
                     bool shown);
  void BuildSkillTips();
  void DismissInspection(const platform::ui::Element* pressed);
  // What the tips read: the frame being refreshed, else the runner's, else
  // the last one refreshed.
  const HudFrame& TipFrame() const;

  Setup _setup;
  platform::ui::Element* _root = nullptr;
  platform::ui::Element* _container = nullptr;
  platform::ui::Element* _bottom = nullptr;
  HudVitals* _vitals = nullptr;
  HudAbilities* _abilities = nullptr;
  ComboMeter* _combo = nullptr;
  UltimateSlot* _ultimate = nullptr;
  RoomChip* _room = nullptr;
  BossBar* _bossBar = nullptr;
  BossNameCard* _bossCard = nullptr;
  PartyList* _party = nullptr;
  platform::ui::Element* _topRight = nullptr;
  platform::ui::Element* _relicRow = nullptr;
  PointsBadge* _points = nullptr;
  platform::ui::Label* _cooldownsOff = nullptr;
  platform::ui::Element* _vignette = nullptr;
  platform::ui::Label* _version = nullptr;
  PartyCodeChip* _codeChip = nullptr;
  SpectateBanner* _spectate = nullptr;
  RoomFade* _fade = nullptr;
  FloorIntroTitle* _title = nullptr;
  std::unique_ptr<DoorInfo> _doors;
  std::unique_ptr<CalloutWheelHost> _wheelHost;
  MobileControls* _touchControls = nullptr;
  void BuildTouchControls(platform::ui::Element& root);
  void DriveTouchControls(const HudFrame& frame, bool hidden, int player);
  CursorHighlight* _highlight = nullptr;
  std::unique_ptr<PingMarkers> _pings;

  presentation::KillStreak _partyStreak{0, 0};
  std::array<platform::ui::Element*, 4> _equipSlots{};
  std::array<float, 4> _flashUntil{};
  int _relicsShown = -1;
  float _lastPlayerHit = -std::numeric_limits<float>::infinity();
  int _tempestEnd = 0;
  int _tempestTotal = 0;
  float _rollStart = -1.0f;
  bool _rollPending = false;
  bool _chosenFlashPending = false;
  int _goldBefore = 0;
  int _goldGain = 0;
  int _xpGain = 0;
  sim::RoomReward _rollDoor = sim::RoomReward::None;
  float _rollSeconds = 0.0f;
  float _xpSweep = 0.0f;
  const void* _rollLoop = nullptr;
  std::vector<platform::Rect> _blockers;
  std::vector<platform::Rect> _pingBlockers;
  std::vector<platform::Rect> _serviceBlockers;
  std::vector<platform::ui::Element*> _tipTargets;
  SkillTooltip* _skillTip = nullptr;
  platform::ui::Element* _hovered = nullptr;
  std::function<bool()> _hoveredShow;
  platform::ui::Element* _touchInspection = nullptr;
  bool _tipOpen = false;
  bool _hoveredBelow = false;
  bool _hoveredPartyItem = false;
  int _momentumTipTier = 0;
  bool _touchRoom = false;
  bool _roomHovered = false;
  std::uint32_t _roomTipKey = 0;
  int _rootPointerDown = -1;
  HudFrame _tipFrame;
  mutable HudFrame _gathered;
  const HudFrame* _refreshing = nullptr;
  HudWrite::Flag _containerShown = -1;
  HudWrite::Flag _abilitiesShown = -1;
  HudWrite::Flag _ultimateShown = -1;
  HudWrite::Flag _vignetteShown = -1;
  HudWrite::Flag _topRightShown = -1;
  HudWrite::Flag _versionShown = -1;
  HudWrite::Flag _bottomShown = -1;
  HudWrite::Flag _partyShown = -1;
  HudWrite::Flag _pointsShown = -1;
  HudWrite::Flag _cooldownsShown = -1;
  float _vignetteOpacity = -1.0f;
  bool _touchShown = false;
  HudWrite::Flag _fitted = -1;
  // The touch fit's last written insets (container top and bottom, corner
  // left, top-right right, version right, combo left), so a still frame
  // writes nothing.
  std::array<float, 6> _touchFit{};
  // How far in from the panel's right edge the touch controls' navigation
  // row last reached while shown; kept while a screen hides it, so the
  // relic row stays put.
  float _navigationReach = 0.0f;
  std::string _partyTop;
};

// Puts the interface panel and its HUD on a scene: the runner's object
// gives the runner, the kit's icon catalogs the icons.
void AddHudView(platform::GameObject& runnerObject);

}  // namespace ui
