#pragma once
// The scene component that owns the hub courtyard's interface: the station
// labels and markers, the vote card over the portals, the "No class"
// reasons, the waystone party panel standing in the world over its prop
// with the party's code, the refusal prompt, the hub message line, the
// connection overlay with its fade, and the version label. It builds all of
// it when enabled, refreshes it after every frame's updates and tears it
// down when disabled. It never writes the simulation: panels open while the
// runner's Overlays flag is set and close themselves by clearing it, and the
// party changes only through the party door.
#include <array>
#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/hub/HubRole.h"
#include "game/hub/HubTypes.h"
#include "game/hub/WaystoneMenu.h"
#include "game/profile/ProfileData.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Rect.h"
#include "platform/core/Ref.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Element.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/ClassId.h"
#include "ui/hub/ShownMemo.h"
#include "ui/kit/IconCatalogs.h"
#include "ui/kit/Kit.h"
#include "ui/kit/UiLayers.h"

namespace game {
class CalloutInput;
class HubData;
class Overlays;
class SimRunner;
namespace HubStations {
struct Station;
}
}  // namespace game
namespace platform {
class Camera;
class GameObject;
namespace ui {
class WorldPanel;
}
}  // namespace platform
namespace presentation {
class IHubFlow;
class IHubStations;
class WorldFace;
}  // namespace presentation
namespace sim {
class SimWorld;
}

namespace ui {

class BotPartyPanel;
class CalloutWheelHost;
class CursorHighlight;
class IHubLedger;
class PingMarkers;
class HubArchiveLedger;
class CodeDisplay;
class CodeEntry;
class HudView;
class InteractableMarker;
class KeyPrompt;
class MobileControls;
class ShapeElement;
class AbilityIcons;

// One frame of what the hub view reads, gathered from the runner, the party
// door and the launch state (or made by a test).
struct HubFrame {
  const sim::SimWorld* World = nullptr;
  int LocalId = -1;
  bool ScreenOpen = false;
  bool MenuOpen = false;
  bool HasInput = false;
  bool InteractHeld = false;
  bool Touch = false;
  const game::HubData* Hub = nullptr;
  const platform::Camera* Camera = nullptr;
  game::HubRole Role = game::HubRole::Solo;
  bool Busy = false;
  bool Transitioning = false;
  std::string Status;
  // The party's code; empty outside a party.
  std::string Code;
  std::optional<std::string> HomeMessage;
  float Unscaled = 0.0f;
  float UnscaledDelta = 0.0f;
};

class HubView : public platform::Component {
 public:
  // After the HUD, which also places over the world.
  static constexpr int ExecutionOrder = 1250;
  static constexpr float MessageSeconds = 4.0f;
  static constexpr float CountdownHeight = 3.2f;
  static constexpr float ReasonHeight = 0.5f;
  static constexpr float LedgerPromptHeight = 2.6f;
  static constexpr float WardrobePromptGap = 0.15f;
  static constexpr float WaystonePanelHeight = 3.4f;
  static constexpr float WaystonePanelScale = 1.25f;
  static constexpr float PromptHeight = 1.6f;
  static constexpr std::string_view ConnectingText = "Connecting";
  static constexpr std::string_view NoClassText = "No class";
  static constexpr std::string_view JoiningStatusText = "Joining party\u2026";
  static constexpr std::string_view ReadyText = "Party code \u00b7 Ready to join";
  static constexpr std::string_view WorldObjectName = "Waystone Party Panel";
  // The waystone's world panel in panel units, and how many make a metre.
  static constexpr platform::Vector2 WorldPanelSize{720.0f, 640.0f};
  static constexpr float WorldPixelsPerUnit = 110.0f;

  struct Setup {
    game::SimRunner* Runner = nullptr;
    presentation::IHubFlow* Flow = nullptr;
    presentation::IHubStations* Stations = nullptr;
    const RunIcons* Icons = nullptr;
    // The on-screen controls' skill faces.
    const AbilityIcons* Abilities = nullptr;
    HudView* Hud = nullptr;
    // The expedition ledger's screen; none leaves its button without a screen
    // unless the view makes the run archive's own (ArchiveLedger).
    IHubLedger* Ledger = nullptr;
    bool ArchiveLedger = false;
    // The runner's flags; tests give their own.
    game::Overlays* Overlays = nullptr;
    std::vector<std::string> Styles{"styles/Kit", "styles/Hub"};
    // What each frame reads; Gather when none (tests give their own).
    std::function<HubFrame()> Frames;
  };

  explicit HubView(Setup setup);
  ~HubView() override;

  // Builds on the root of the interface panel on this object when enabled;
  // tests build on their own root, and tear down before it goes.
  void Build(platform::ui::Element& root);
  void Teardown();
  bool Built() const noexcept { return _container != nullptr; }
  HubFrame Gather();
  void Refresh(const HubFrame& frame);

  // "Party code · {0} of {1} characters".
  static std::string CountText(int length);

  platform::ui::Element* Container() const noexcept { return _container; }
  // The on-screen controls, built with the view when the runner has a local
  // input; they hide themselves while touch input is off.
  MobileControls* TouchControls() const noexcept { return _touchControls; }
  // The hub's ping badges, callout wheel and cursor highlight (the HUD makes
  // none in the hub).
  PingMarkers* Pings() const noexcept { return _pings.get(); }
  CalloutWheelHost* WheelHost() const noexcept { return _wheelHost.get(); }
  CursorHighlight* Highlight() const noexcept { return _highlight; }
  platform::ui::Element* LabelHost() const noexcept { return _labelHost; }
  KeyPrompt* Prompt() const noexcept { return _prompt; }
  platform::ui::Label* Message() const noexcept { return _message; }
  KeyPrompt* VoteCard() const noexcept { return _voteCard; }
  ShapeElement* VoteRimShape() const noexcept { return _voteRim; }
  platform::ui::Element* StationLabel(int station) const;
  InteractableMarker* MarkerAt(int station) const;
  platform::ui::Label* Reason(int seat) const;
  platform::ui::Element* Fade() const noexcept { return _fade; }
  float FadeAlpha() const noexcept { return _fadeAlpha; }
  platform::ui::Element* Connection() const noexcept { return _connection; }
  platform::ui::Label* ConnectionTitle() const noexcept { return _connectionTitle; }
  platform::ui::Label* Version() const noexcept { return _version; }
  platform::ui::Element* CodePanel() const noexcept { return _codePanel; }
  CodeDisplay* Code() const noexcept { return _codeDisplay; }
  platform::ui::Label* JoinCodeLabel() const;
  std::string ShownCode() const;
  int CardZone() const noexcept { return _cardZone; }
  // The name panel.
  platform::ui::Element* NamePanel() const noexcept { return _namePanel; }
  bool NameShown() const noexcept { return _nameShown; }
  platform::ui::TextField* NameField() const noexcept { return _nameField; }
  platform::ui::Label* NameReason() const noexcept { return _nameReason; }
  KitButton* SaveButton() const noexcept { return _save; }
  KitButton* LedgerButton() const noexcept { return _ledgerButton; }
  KitButton* TitleField() const noexcept { return _titleField; }
  platform::ui::Element* TitleList() const noexcept { return _titleList; }
  // The title choices: "" (none) first, then every achievement in order.
  KitButton* TitleChoice(std::string_view id) const;
  bool ArchiveOpen() const noexcept { return _archiveOpen; }
  void CheckName();
  void RollName();
  void SaveName();
  void CloseNamePanel();
  void ChooseTitle(std::string_view id);
  void ShowTitleList(bool open);
  void StageNamePanel(std::string_view text);
  // The wardrobe.
  struct WardrobeRow {
    platform::ui::Element* Row = nullptr;
    platform::ui::Label* Position = nullptr;
    KitButton* Previous = nullptr;
    KitButton* Next = nullptr;
    platform::ui::Element* Lock = nullptr;
    platform::ui::Label* Item = nullptr;
    platform::ui::Label* Status = nullptr;
  };
  platform::ui::Element* WardrobePanel() const noexcept { return _wardrobe; }
  bool WardrobeShown() const noexcept { return _wardrobeShown; }
  sim::ClassId WardrobeClass() const noexcept { return _wardrobeClass; }
  const WardrobeRow& WardrobeRowAt(game::CosmeticSlot slot) const {
    return _wardrobeRows.at(static_cast<std::size_t>(slot));
  }
  KitButton* WardrobeTab(sim::ClassId cls) const {
    return _wardrobeTabs.at(static_cast<std::size_t>(cls));
  }
  void StepWardrobe(game::CosmeticSlot slot, int step);
  void BrowseWardrobe(sim::ClassId cls);
  void CloseWardrobe();
  BotPartyPanel* Companions() const noexcept { return _companions; }
  platform::ui::Element* CompanionsHost() const noexcept { return _companionsHost; }

  // The waystone party panel.
  platform::ui::Element* WaystonePanel() const noexcept { return _waystone; }
  bool WaystoneShown() const noexcept { return _waystoneShown; }
  platform::ui::Label* WaystoneTitle() const noexcept { return _waystoneTitle; }
  platform::ui::Label* WaystoneNote() const noexcept { return _waystoneNote; }
  CodeEntry* Entry() const noexcept { return _entry; }
  platform::ui::Label* CodeStatus() const noexcept { return _codeStatus; }
  KitButton* ActionButton(game::WaystoneAction action) const;
  game::HubRole PageRole() const noexcept { return _pageRole; }
  platform::GameObject* WorldObject() const noexcept { return _worldObject; }
  platform::ui::WorldPanel* WorldDocument() const noexcept { return _worldPanel; }
  void Choose(game::WaystoneAction action);
  void SubmitFromField();
  void StageWaystonePanel(game::HubRole role, int step, std::string_view code);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnAfterFrame() override;

 private:
  game::Overlays* Flags() const;
  game::SimRunner* Runner() const;

  // Build's steps: the style sheets on the root's panel; the layers (touch
  // controls, screens, station labels, pings, callouts, cursor) and the
  // archive's own ledger; stations and their markers; the vote reasons, the
  // interact prompt and the vote (countdown) card; the waystone's party
  // code; the earned achievements' announcements; the party connection's
  // overlay.
  void AttachStyles(platform::ui::Element& root);
  void BuildLayers(platform::ui::Element& root);
  void BuildStations();
  void BuildPrompts();
  void BuildPartyCode();
  void SubscribeEarned();
  void BuildConnectionOverlay();
  // The card's text, kept until the next frame's.
  const std::string& ShowVoteCard(const HubFrame& f);
  void ShowStationLabels(const HubFrame& f, const std::string& card);
  // A station without a marker: its label or key prompt, shown at its
  // anchor when the callout there is a label.
  void ShowStationLabel(const game::HubStations::Station& station, platform::ui::Element* label,
                        platform::Transform* anchor, game::Callout callout);
  // The "no class" reasons over the vote markers.
  void ShowVoteReasons(const HubFrame& f);
  // The "!" over the ledger and the wardrobe while an earned achievement is
  // unseen.
  void ShowUnseenDots();
  const IconImage* IconFor(int station) const;
  // A station's point from the hub's layout, for a station without anchor.
  std::optional<sim::Vec2> StationPoint(int station, const game::HubData* hub);
  platform::Transform* PortalAnchor(int zone) const;

  // The waystone party panel.
  void BuildWaystonePanel();
  void BuildWaystoneWorldDocument(platform::ui::Element& panel);
  void PlaceWaystoneWorldDocument(const HubFrame& f);
  void ShowWaystonePanel(const HubFrame& f);
  // The open waystone panel's box on the screen, in the labels' panel units.
  std::optional<platform::Rect> WaystoneBox() const;
  void SetPage(game::HubRole role, int step);
  void RefreshJoinButtons();
  void Join();
  void ClosePanel();
  void SetCodeEditing(bool editing);
  void ShowCodePanel(const HubFrame& f);
  bool ShowJoinFailure(const std::string& code, const std::string& text);

  void BuildNamePanel();
  void BuildTitleSection(platform::ui::Element& body);
  void ShowNamePanel(const HubFrame& f);
  void RefreshTitles();
  void OpenLedger();
  void BuildWardrobePanel();
  void ShowWardrobePanel(const HubFrame& f);
  void RefreshWardrobe();
  void BuildCompanions();
  void ShowCompanions(const HubFrame& f);
  void ShowMessageAndOverlay(const HubFrame& f);
  void AnnounceEarned(const std::vector<std::string>& ids);

  Setup _setup;
  ShownMemo _shown;
  platform::ui::Element* _root = nullptr;
  MobileControls* _touchControls = nullptr;
  void BuildTouchControls(platform::ui::Element& root);
  void DriveTouchControls(const HubFrame& frame);
  // On touch the stations' panels keep inside the safe area and below the
  // SKILLS and MENU row; off touch they go back to their sheet's places.
  void FitTouchPanels(bool touch);
  void DriveCallouts(const HubFrame& frame);
  std::unique_ptr<PingMarkers> _pings;
  std::unique_ptr<CalloutWheelHost> _wheelHost;
  CursorHighlight* _highlight = nullptr;
  // Looked up once each.
  const presentation::WorldFace* _world = nullptr;
  bool _worldSought = false;
  const game::CalloutInput* _calloutInput = nullptr;
  bool _calloutInputSought = false;
  platform::ui::Element* _container = nullptr;
  platform::ui::Element* _labelHost = nullptr;
  KeyPrompt* _prompt = nullptr;
  KeyPrompt* _voteCard = nullptr;
  ShapeElement* _voteRim = nullptr;
  std::vector<platform::ui::Element*> _labels;
  std::vector<std::unique_ptr<InteractableMarker>> _markers;
  std::array<platform::ui::Label*, 4> _reasons{};
  platform::ui::Element* _codePanel = nullptr;
  CodeDisplay* _codeDisplay = nullptr;
  platform::ui::Label* _message = nullptr;
  platform::ui::Label* _version = nullptr;
  platform::ui::Element* _fade = nullptr;
  platform::ui::Element* _connection = nullptr;
  platform::ui::Label* _connectionTitle = nullptr;
  platform::ui::Element* _activity = nullptr;
  float _fadeAlpha = 0.0f;
  float _messageUntil = -std::numeric_limits<float>::infinity();
  float _now = 0.0f;
  int _cardZone = -1;
  std::string _cardText;
  const platform::Camera* _camera = nullptr;
  std::size_t _earnedToken = 0;
  bool _earnedSubscribed = false;

  platform::ui::Element* _waystone = nullptr;
  platform::ui::Label* _waystoneTitle = nullptr;
  platform::ui::Label* _waystoneNote = nullptr;
  CodeEntry* _entry = nullptr;
  platform::ui::Label* _codeStatus = nullptr;
  std::array<KitButton*, 9> _buttons{};
  std::unique_ptr<OpeningKeyGuard> _codeGuard;
  bool _waystoneShown = false;
  bool _codeShown = false;
  game::HubRole _pageRole = game::HubRole::Solo;
  std::optional<game::HubRole> _keyedRole;
  game::HubRole _role = game::HubRole::Solo;
  platform::GameObject* _worldObject = nullptr;
  platform::Ref<platform::GameObject> _worldAlive;
  platform::ui::WorldPanel* _worldPanel = nullptr;
  std::unique_ptr<platform::ui::Element> _pendingPanel;
  platform::ui::Element* _namePanel = nullptr;
  platform::ui::ScrollView* _nameBody = nullptr;
  platform::ui::TextField* _nameField = nullptr;
  platform::ui::Label* _nameReason = nullptr;
  KitButton* _save = nullptr;
  KitButton* _ledgerButton = nullptr;
  KitButton* _titleField = nullptr;
  platform::ui::Element* _titleList = nullptr;
  std::vector<std::pair<std::string, KitButton*>> _titleChoices;
  std::unique_ptr<OpeningKeyGuard> _nameGuard;
  bool _nameShown = false;
  bool _archiveOpen = false;
  std::string _nameClean;
  bool _nameValid = false;
  platform::ui::Element* _wardrobe = nullptr;
  std::array<KitButton*, 3> _wardrobeTabs{};
  std::array<WardrobeRow, 3> _wardrobeRows{};
  std::array<std::optional<std::string>, 3> _browsed{};
  sim::ClassId _wardrobeClass = sim::ClassId::Pyromancer;
  bool _wardrobeShown = false;
  BotPartyPanel* _companions = nullptr;
  platform::ui::Element* _companionsHost = nullptr;
  // The right, top and bottom insets last given the stations' panels on
  // touch; none off touch.
  std::optional<std::array<float, 3>> _touchPanelFit;
  bool _companionsShown = false;
  const game::HubData* _pointsOf = nullptr;
  std::vector<sim::Vec2> _pedestals;
  // Lives as long as the view; a failure callback of a join checks it.
  std::shared_ptr<HubView*> _alive;
  platform::Ref<platform::Component> _runnerAlive;
  platform::Ref<platform::Component> _flowAlive;
  // The run archive's ledger the view made itself; its screen lives in the
  // container.
  std::unique_ptr<HubArchiveLedger> _ownLedger;
};

// Puts the hub view on the hub scene's interface object (the one the HUD
// view made); nothing outside the hub.
void AddHubView(platform::GameObject& runnerObject);

}  // namespace ui
