#pragma once
// The scene component that draws every page of the runner's PauseMenu: the
// title card offered once per process on the first hub frame, the pause
// page with its party and abandon entries, the end-run and leave-party
// confirmations, and the settings and key-rebinding pages it hosts. Beside
// the pages it owns the party recovery card and the join and leave banner.
// PauseMenu::Page is the one source of truth: the view lays a page out when
// it differs from the one it showed last. Timers run on unscaled time;
// pages are shown and hidden, never destroyed while the view lives.
#include <functional>
#include <memory>
#include <string>

#include "game/hub/HubRole.h"
#include "game/overlays/PauseMenu.h"
#include "platform/core/Component.h"
#include "platform/core/Rect.h"
#include "platform/core/Ref.h"
#include "platform/ui/Element.h"
#include "ui/kit/Kit.h"

namespace game {
class SimRunner;
class LocalPlayerInput;
}  // namespace game

namespace ui {

class ControlsPage;
class HudView;
class SettingsPage;
class TitleBackdrop;

class MenuView final : public platform::Component {
 public:
  // After the HUD, so the banner reads this frame's top status edge.
  static constexpr int ExecutionOrder = 1250;
  static constexpr float TitleFadeSeconds = 0.9f;
  static constexpr float AnnouncementSeconds = 3.5f;
  static constexpr float NarrowWidth = 440.0f;
  static constexpr std::string_view MainNote = "The world keeps going.";
  static constexpr std::string_view StyleSheetName = "styles/Menu";

  struct Setup {
    game::SimRunner* Runner = nullptr;
    std::string StyleSheet = std::string(StyleSheetName);
    // The local party role; PartyDoor's by default (tests stand in a role).
    std::function<game::HubRole()> Role;
    // Takes the oldest queued announcement; the party pump's by default.
    std::function<bool(std::string&)> TakeAnnouncement;
  };

  explicit MenuView(Setup setup);
  ~MenuView() override;

  // Builds on a root (the interface panel's on this object when enabled).
  void Build(platform::ui::Element& root);
  void Teardown();
  bool Built() const noexcept { return _layer != nullptr; }
  // The frame step; the view runs it after every frame's updates.
  void Step();

  // The start-up hook: every start of the program offers the title again.
  static void ResetTitleOffer() noexcept;
  static bool TitleOffered() noexcept;
  // Registers the start-up resets of the title offer and the boot fade.
  static void AddStartUpHooks();

  game::PauseMenu* Menu() const noexcept;
  int Shown() const noexcept { return _shown; }
  bool TitleContext() const noexcept { return _titleContext; }
  bool TitleFading() const noexcept { return _titleFading; }
  float TitleAlpha() const noexcept { return _titleAlpha; }

  void DismissTitle();
  void OnParty();
  void LeaveParty();
  void CloseParty();
  void OnAbandon();
  void Abandon();

  platform::ui::Element* Layer() const noexcept { return _layer; }
  TitleBackdrop* Backdrop() const noexcept { return _titleBackdrop; }
  platform::ui::Element* Content() const noexcept { return _content; }
  platform::ui::Element* TitleCard() const noexcept { return _title; }
  platform::ui::Label* TitleWord() const noexcept { return _titleWord; }
  KitButton* TitleEnter() const noexcept { return _titleEnter; }
  KitButton* TitleSettings() const noexcept { return _titleSettings; }
  platform::ui::Label* PressAny() const noexcept { return _pressAny; }
  platform::ui::Element* MainPage() const noexcept { return _main; }
  platform::ui::Label* MainNoteText() const noexcept { return _mainNote; }
  KitButton* RecoveryReopen() const noexcept { return _recoveryReopen; }
  KitButton* PartyEntry() const noexcept { return _party; }
  KitButton* AbandonEntry() const noexcept { return _abandon; }
  platform::ui::Element* ConfirmAbandonPage() const noexcept { return _confirmAbandon; }
  platform::ui::Label* AbandonNote() const noexcept { return _abandonNote; }
  platform::ui::Element* ConfirmLeavePage() const noexcept { return _confirmLeave; }
  SettingsPage* Settings() const noexcept { return _settings; }
  ControlsPage* Controls() const noexcept { return _controls; }
  platform::ui::Element* RecoveryLayer() const noexcept { return _recoveryLayer; }
  platform::ui::Label* RecoveryTitle() const noexcept { return _recoveryTitle; }
  platform::ui::Label* RecoveryNote() const noexcept { return _recoveryNote; }
  KitButton* RecoveryAccept() const noexcept { return _recoveryAccept; }
  KitButton* RecoveryDismiss() const noexcept { return _recoveryDismiss; }
  platform::ui::Element* PartyNotice() const noexcept { return _partyNotice; }
  platform::ui::Label* PartyNoticeText() const noexcept { return _partyNoticeText; }
  float PartyNoticeUntil() const noexcept { return _partyNoticeUntil; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnAfterFrame() override;

 private:
  // Null once the runner is gone (a scene unload may take it first).
  game::SimRunner* Runner() const noexcept;
  game::HubRole Role() const;
  bool Live() const;
  game::LocalPlayerInput* LocalInput() const;
  void Announcements(float now);
  void Fit();
  void LayOut(game::MenuPage page);
  void RunTitle(float delta);
  void RefreshParty();
  void RefreshRecovery();
  void PointerDown(platform::ui::Event& e);
  // Build's steps, in its order: the menu's layer and content; the title
  // card; the pause page; the end-run and leave confirmations; the
  // settings and controls pages (then every page hidden); the party
  // recovery card; the announcement banner, over the recovery card and the
  // menu.
  void BuildLayer(platform::ui::Element& root);
  void BuildTitleCard();
  void BuildPausePage();
  void BuildConfirmations();
  void BuildSettingsPages();
  void BuildRecoveryCard(platform::ui::Element& root);
  void BuildAnnouncement(platform::ui::Element& root);
  // One page back, as Back and Escape go.
  void GoBack();
  std::unique_ptr<KitButton> BackButton();

  Setup _setup;
  platform::Ref<platform::Component> _runner;
  platform::Ref<platform::Component> _hud;
  platform::ui::Element* _root = nullptr;
  platform::ui::Element* _layer = nullptr;
  TitleBackdrop* _titleBackdrop = nullptr;
  platform::ui::Element* _content = nullptr;
  platform::ui::Element* _title = nullptr;
  platform::ui::Label* _titleWord = nullptr;
  KitButton* _titleEnter = nullptr;
  KitButton* _titleSettings = nullptr;
  platform::ui::Label* _pressAny = nullptr;
  platform::ui::Element* _main = nullptr;
  platform::ui::Label* _mainNote = nullptr;
  platform::ui::Element* _mainOptions = nullptr;
  KitButton* _recoveryReopen = nullptr;
  KitButton* _party = nullptr;
  KitButton* _abandon = nullptr;
  platform::ui::Element* _confirmAbandon = nullptr;
  platform::ui::Label* _abandonNote = nullptr;
  platform::ui::Element* _confirmLeave = nullptr;
  SettingsPage* _settings = nullptr;
  ControlsPage* _controls = nullptr;
  platform::ui::Element* _recoveryLayer = nullptr;
  platform::ui::Element* _recoveryContent = nullptr;
  platform::ui::Label* _recoveryTitle = nullptr;
  platform::ui::Label* _recoveryNote = nullptr;
  KitButton* _recoveryAccept = nullptr;
  KitButton* _recoveryDismiss = nullptr;
  platform::ui::Element* _partyNotice = nullptr;
  platform::ui::Label* _partyNoticeText = nullptr;

  int _shown = -1;
  bool _titleContext = false;
  float _titleAlpha = 1.0f;
  bool _titleFading = false;
  int _titleShownFrame = -1;
  float _partyNoticeUntil = 0.0f;
  platform::Rect _fitted{-1.0f, -1.0f, -1.0f, -1.0f};
  float _noticeTop = -1.0f;
};

// Puts the menu view on the scene's interface object (made by AddHudView),
// for the runner on `runnerObject`.
void AddMenuView(platform::GameObject& runnerObject);

}  // namespace ui
