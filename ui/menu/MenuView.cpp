/*
 * Builds the menu's pages under a screen panel's root and keeps them in step with the page held by
 * the runner's PauseMenu. Buttons do not show pages themselves: they change the PauseMenu or call
 * the party code, and the next Step sees the new page and lays it out. Announcements and the
 * reconnect card sit in trees of their own, so they can appear while the menu is closed. The
 * element tree owns everything made in Build; the raw pointers kept here are valid only until
 * Teardown.
 */
#include "ui/menu/MenuView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/hub/WaystoneMenu.h"
#include "game/input/LocalPlayerInput.h"
#include "game/input/MobileInputMode.h"
#include "game/session/PartyDoor.h"
#include "game/session/PartyPump.h"
#include "game/session/SimRunner.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Time.h"
#include "platform/input/Control.h"
#include "platform/input/Keyboard.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScreenPanel.h"
#include "sim/core/PlayerCommand.h"
#include "sim/core/RunState.h"
#include "ui/hudview/HudView.h"
#include "ui/kit/SmallLabels.h"
#include "ui/kit/UiLayers.h"
#include "ui/menu/BootFade.h"
#include "ui/menu/ControlsPage.h"
#include "ui/menu/SettingsPage.h"
#include "ui/menu/TitleBackdrop.h"

namespace ui {

void RegisterMenuStyles();

using game::HubRole;
using game::MenuPage;
using platform::ui::Element;
using platform::ui::Label;
using platform::ui::PickingMode;

namespace {

// Shared by all views in the process, so a rebuilt view or a return to the hub does not bring the
// title up again. The start-up hook clears it.
bool titleOffered = false;

// Clamps first, so callers may pass values below 0 or above 1; RunTitle does so near the end of
// its fade.
float Smooth(float x) noexcept {
  const float t = std::clamp(x, 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

void Show(Element* element, bool on) {
  if (element != nullptr) SettingsPage::Shown(*element, on);
}

std::string Px(float value) { return std::to_string(value) + "px"; }

void SetOpacity(Element& element, float opacity) {
  element.SetStyle("opacity", std::to_string(opacity));
}

// Hands the child to its parent and returns it under its own type, which saves callers a cast. The
// reference is taken before the move, while the pointer still holds the child.
template <class T>
T& Added(Element& parent, std::unique_ptr<T> child) {
  T& made = *child;
  parent.Add(std::move(child));
  return made;
}

// Moves the buttons over one by one, since a vector of KitButton owners does not convert to the
// vector of Element owners that Row takes.
std::unique_ptr<Element> ConfirmRow(std::vector<std::unique_ptr<KitButton>> buttons) {
  std::vector<std::unique_ptr<Element>> cells;
  for (auto& b : buttons) cells.push_back(std::move(b));
  return MenuKit::Row(std::move(cells));
}

}  // namespace

// The runner is read from _setup because the parameter has been moved from by then; _setup
// therefore has to be declared before _runner.
MenuView::MenuView(Setup setup) : _setup(std::move(setup)), _runner(_setup.Runner) {}

MenuView::~MenuView() { Teardown(); }

void MenuView::ResetTitleOffer() noexcept { titleOffered = false; }
bool MenuView::TitleOffered() noexcept { return titleOffered; }

void MenuView::AddStartUpHooks() {
  platform::Application::AddLoadHook(platform::LoadHookTime::BeforeFirstScene, [] {
    ResetTitleOffer();
    BootFade::ResetForDomainReloadOff();
  });
}

game::SimRunner* MenuView::Runner() const noexcept {
  return static_cast<game::SimRunner*>(_runner.Get());
}

// Null without a runner. The button handlers ask for it at the moment of the click instead of
// keeping a pointer.
game::PauseMenu* MenuView::Menu() const noexcept {
  game::SimRunner* runner = Runner();
  return runner != nullptr ? &runner->Overlays().Menu() : nullptr;
}

HubRole MenuView::Role() const { return _setup.Role ? _setup.Role() : game::PartyDoor::Role(); }

// True only in a run scene with a run that is not over. The hub, a runner without a run and a
// finished run all count as not live.
bool MenuView::Live() const {
  game::SimRunner* runner = Runner();
  if (runner == nullptr || runner->Mode() != game::SceneMode::Run) return false;
  const sim::RunState* run = runner->Run();
  return run != nullptr && !run->Over;
}

// Looks on the runner's object, which is not the object this view sits on.
game::LocalPlayerInput* MenuView::LocalInput() const {
  game::SimRunner* runner = Runner();
  if (runner == nullptr) return nullptr;
  return runner->GameObject().GetComponent<game::LocalPlayerInput>();
}

// Without a ScreenPanel on the same object nothing is built, and Step then returns at once.
void MenuView::OnEnable() {
  if (auto* panel = GameObject().GetComponent<platform::ui::ScreenPanel>()) Build(panel->Root());
}

void MenuView::OnDisable() { Teardown(); }

void MenuView::OnAfterFrame() { Step(); }

void MenuView::Build(Element& root) {
  if (Built()) return;
  _root = &root;
  if (platform::ui::Panel* panel = root.OwnerPanel()) {
    RegisterMenuStyles();
    // Teardown leaves the sheet on the panel, so a second Build has to look for it by name or it
    // would be added twice.
    const bool present = std::any_of(
        panel->StyleSheets().begin(), panel->StyleSheets().end(),
        [this](const auto& sheet) { return sheet && sheet->Name() == _setup.StyleSheet; });
    if (!present) panel->AddStyleSheet(_setup.StyleSheet);
  }
  // Comes before the page builders, which add their pages to the _content it makes.
  BuildLayer(root);
  BuildTitleCard();
  BuildPausePage();
  BuildConfirmations();
  BuildSettingsPages();
  _content->Add(VersionLabel::New());
  for (Element* page : {static_cast<Element*>(_title), _main, _confirmAbandon, _confirmLeave,
                        static_cast<Element*>(_settings), static_cast<Element*>(_controls)})
    Show(page, false);
  BuildRecoveryCard(root);
  BuildAnnouncement(root);
  // Stands for no page laid out yet, so the first Step runs LayOut whatever page the menu is on.
  _shown = -1;
}

void MenuView::BuildLayer(Element& root) {
  auto layer = std::make_unique<Element>("menu");
  layer->AddClass("m-layer");
  _layer = &UiLayers::Add(root, std::move(layer), UiLayer::Menu);
  Show(_layer, false);
  _titleBackdrop = &_layer->Make<TitleBackdrop>();
  Show(_titleBackdrop, false);
  _content = &_layer->Make<Element>("menu-content");
  _content->AddClass("m-safe-content");
  _content->SetPicking(PickingMode::Ignore);
  // Trickle-down lets the layer see a press before the element under the pointer does, so a click
  // anywhere can dismiss the title.
  _layer->On(
      platform::ui::EventType::PointerDown, [this](platform::ui::Event& e) { PointerDown(e); },
      platform::ui::EventPhase::TrickleDown);
  // Goes on the root rather than the menu layer, so it neither hides with the menu nor leaves with
  // it in Teardown.
  BootFade::AttachOnce(&root);
}

void MenuView::BuildTitleCard() {
  _title = &_content->Make<Element>("title-card");
  _title->AddClass("m-title-card");
  _title->SetPicking(PickingMode::Ignore);
  _titleWord = &Added(*_title, MenuKit::Text("m-title-word", "VELMORA"));
  _titleWord->AddClass("t-display");
  _titleWord->SetPicking(PickingMode::Ignore);
  _title->Make<Element>("title-rule").AddClass("m-title-rule");
  _titleEnter = &Added(*_title, MenuKit::ButtonFor(
                                    "Enter", [this] { DismissTitle(); }, true));
  _titleEnter->AddClass("m-title-button");
  _titleSettings = &Added(*_title, MenuKit::ButtonFor("Settings", [this] {
    if (game::PauseMenu* menu = Menu()) menu->Go(MenuPage::Settings);
  }));
  _titleSettings->AddClass("m-title-button");
  _pressAny = &Added(*_title, MenuKit::Text("m-title-hint", "Click anywhere or press any key"));
  _pressAny->SetPicking(PickingMode::Ignore);
  _title->OnLayoutChanged([this](Element&, platform::Rect, platform::Rect after) {
    // A card 500 wide gives 72.5px letters with 5.8px spacing. At 200 the result of 29 is raised
    // to 36, and at 800 the result of 116 is cut to 112.
    const float size = std::clamp(after.Width * 0.145f, 36.0f, 112.0f);
    _titleWord->SetStyle("font-size", Px(size));
    _titleWord->SetStyle("letter-spacing", Px(size * 0.08f));
  });
}

void MenuView::BuildPausePage() {
  _main = &_content->Add(MenuKit::Panel("m-menu"));
  _main->SetName("main-menu");
  _main->AddClass("m-main-menu");
  auto& header = _main->Make<Element>("main-header");
  header.AddClass("m-main-header");
  header.Add(MenuKit::Title("Menu"));
  _mainNote = &Added(header, MenuKit::Text("m-muted", MainNote));
  _main->Add(MenuKit::ButtonFor(
      "Resume",
      [this] {
        if (game::PauseMenu* menu = Menu()) menu->Close();
      },
      true));
  auto& options = _main->Make<platform::ui::ScrollView>("main-options");
  options.AddClass("m-main-options");
  _mainOptions = &options;
  options.Content().Add(MenuKit::ButtonFor("Settings", [this] {
    if (game::PauseMenu* menu = Menu()) menu->Go(MenuPage::Settings);
  }));
  _recoveryReopen = &Added(options.Content(), MenuKit::ButtonFor("Reconnect to party", [] {
                             game::PartyPump::ShowRecoveryOffer();
                           }));
  _party = &Added(options.Content(), MenuKit::ButtonFor("Leave party", [this] { OnParty(); }));
  _abandon = &Added(options.Content(), MenuKit::ButtonFor("Abandon run", [this] { OnAbandon(); }));
  options.Content().Add(
      MenuKit::ButtonFor("Quit to desktop", [] { platform::Application::Quit(); }));
}

void MenuView::GoBack() {
  if (game::PauseMenu* menu = Menu()) menu->Back();
}

std::unique_ptr<KitButton> MenuView::BackButton() {
  auto button = MenuKit::ButtonFor("Back", [this] { GoBack(); });
  button->Cue = game::UiCue::Back;
  return button;
}

void MenuView::BuildConfirmations() {
  // End-run confirmation.
  _confirmAbandon = &_content->Add(MenuKit::Panel("m-menu"));
  _confirmAbandon->SetName("confirm-end-run");
  _confirmAbandon->AddClass("m-confirm-party");
  _confirmAbandon->AddClass("m-confirm-end-run");
  _confirmAbandon->Add(MenuKit::Title("End the run?"));
  _confirmAbandon->Add(MenuKit::Text("m-muted",
                                     "Both choices end the run for everyone.\nEnd run keeps the "
                                     "party together.\nDisband sends each player to their hub."));
  // Stays empty and hidden until Abandon is refused while this page is open.
  _abandonNote = &Added(*_confirmAbandon, MenuKit::Text("m-warning", ""));
  Show(_abandonNote, false);
  {
    std::vector<std::unique_ptr<KitButton>> row;
    row.push_back(BackButton());
    row.push_back(MenuKit::ButtonFor(
        "End run", [this] { Abandon(); }, false, true));
    row.push_back(MenuKit::ButtonFor(
        "Disband", [this] { CloseParty(); }, false, true));
    _confirmAbandon->Add(ConfirmRow(std::move(row)));
  }

  // Leave confirmation.
  _confirmLeave = &_content->Add(MenuKit::Panel("m-menu"));
  _confirmLeave->SetName("confirm-leave");
  _confirmLeave->AddClass("m-confirm-party");
  _confirmLeave->Add(MenuKit::Title("Leave the run and party?"));
  _confirmLeave->Add(MenuKit::Text(
      "m-muted", "You\u2019ll return to your own hub.\nYour party can keep playing."));
  {
    std::vector<std::unique_ptr<KitButton>> row;
    row.push_back(BackButton());
    row.push_back(MenuKit::ButtonFor(
        "Leave party", [this] { LeaveParty(); }, false, true));
    _confirmLeave->Add(ConfirmRow(std::move(row)));
  }
}

void MenuView::BuildSettingsPages() {
  _settings = &Added(*_content, std::make_unique<SettingsPage>([this] { GoBack(); },
                                                               [this] {
                                                                 if (game::PauseMenu* menu = Menu())
                                                                   menu->Go(MenuPage::Controls);
                                                               }));
  // The input is passed as a getter, so the page looks it up at each use and copes with a runner
  // that comes or goes.
  _controls = &Added(*_content, std::make_unique<ControlsPage>([this] { return LocalInput(); },
                                                               [this] { GoBack(); },
                                                               [this](SettingsTab tab) {
                                                                 // Leaves Controls through the menu's own Back, then
                                                                 // selects the picked tab. The visible change follows
                                                                 // when Step next compares the pages.
                                                                 if (game::PauseMenu* menu = Menu())
                                                                   menu->Back();
                                                                 if (_settings != nullptr)
                                                                   _settings->ShowTab(tab);
                                                               }));
}

void MenuView::BuildRecoveryCard(Element& root) {
  auto recovery = std::make_unique<Element>("party-recovery");
  recovery->AddClass("m-layer");
  // A layer of its own, because LayOut hides the menu layer whenever the page is Closed and this
  // card has to show even then.
  _recoveryLayer = &UiLayers::Add(root, std::move(recovery), UiLayer::Menu);
  Show(_recoveryLayer, false);
  _recoveryContent = &_recoveryLayer->Make<Element>("party-recovery-content");
  _recoveryContent->AddClass("m-safe-content");
  _recoveryContent->SetPicking(PickingMode::Ignore);
  Element& card = _recoveryContent->Add(MenuKit::Panel("m-menu"));
  card.AddClass("m-confirm-party");
  _recoveryTitle = &Added(card, MenuKit::Title("Reconnect to party?"));
  _recoveryNote = &Added(card, MenuKit::Text("m-muted", ""));
  card.Add(MenuKit::Text("m-muted", "Hub menu \u2192 Reconnect to party"));
  {
    std::vector<std::unique_ptr<KitButton>> row;
    auto dismiss = MenuKit::ButtonFor("Not now", [] { game::PartyPump::DismissRecovery(); });
    _recoveryDismiss = dismiss.get();
    row.push_back(std::move(dismiss));
    auto accept = MenuKit::ButtonFor(
        "Reconnect", [] { game::PartyPump::AcceptRecovery(); }, true);
    _recoveryAccept = accept.get();
    row.push_back(std::move(accept));
    card.Add(ConfirmRow(std::move(row)));
  }
}

void MenuView::BuildAnnouncement(Element& root) {
  // May be null; Announcements then places the notice as if no status were shown at the top.
  _hud = GameObject().GetComponent<HudView>();
  auto notice = Kit::Panel("party-announcement");
  notice->SetName("party-announcement");
  notice->SetPicking(PickingMode::Ignore);
  _partyNoticeText = &Added(*notice, Kit::Text("party-announcement-text", ""));
  _partyNotice = &UiLayers::Add(root, std::move(notice), UiLayer::Menu);
  Show(_partyNotice, false);
}

void MenuView::Teardown() {
  if (!Built()) return;
  // Both pages are left while their elements still exist: Leave on the controls page cancels a
  // running rebind, undoes an open clash and writes to its labels and buttons.
  if (_controls != nullptr) _controls->Leave();
  if (_settings != nullptr) _settings->Leave();
  for (Element* e : {_layer, _recoveryLayer, _partyNotice})
    if (e != nullptr && e->Parent() != nullptr) e->RemoveFromParent();
  // The owner returned by RemoveFromParent was dropped above, which destroyed the three trees, so
  // the pointers into them must not outlive this point.
  _layer = _titleBackdrop = nullptr;
  _content = _title = _main = _mainOptions = _confirmAbandon = _confirmLeave = nullptr;
  _recoveryLayer = _recoveryContent = _partyNotice = nullptr;
  _titleBackdrop = nullptr;
  _titleWord = _pressAny = _mainNote = _abandonNote = nullptr;
  _recoveryTitle = _recoveryNote = _partyNoticeText = nullptr;
  _titleEnter = _titleSettings = _recoveryReopen = _party = _abandon = nullptr;
  _recoveryAccept = _recoveryDismiss = nullptr;
  _settings = nullptr;
  _controls = nullptr;
  _hud = nullptr;
  _root = nullptr;
  _shown = -1;
  // Impossible values, so that the first Fit and the first notice after a rebuild write their
  // styles to the new elements.
  _fitted = {-1.0f, -1.0f, -1.0f, -1.0f};
  _noticeTop = -1.0f;
}

void MenuView::Step() {
  game::PauseMenu* menu = Menu();
  if (!Built() || menu == nullptr) return;
  const float now = platform::Time::UnscaledTime();
  Announcements(now);
  Fit();
  Show(_recoveryReopen, Role() == HubRole::Solo && game::PartyPump::HasRecoveryTarget());
  // Asked before the page is compared with _shown, so a page changed here is laid out in the same
  // frame. The flag is set first and the title is offered once, only in a hub.
  if (!titleOffered && Runner()->Mode() == game::SceneMode::Hub) {
    titleOffered = true;
    menu->ShowTitle();
  }
  const bool touch = game::MobileInputMode::Enabled();
  _layer->EnableClass("m-layer--touch-preview", menu->Page() == MenuPage::Settings && touch);
  if (static_cast<int>(menu->Page()) != _shown) LayOut(menu->Page());
  // The page is read afresh for each test below, since RunTitle can close the menu.
  if (menu->Page() == MenuPage::Title) RunTitle(platform::Time::UnscaledDeltaTime());
  RefreshRecovery();
  _settings->Tick(now);
  // Repeated each frame while the page is open, because the role or the run can change under it.
  if (menu->Page() == MenuPage::Main) RefreshParty();
  if (menu->Page() == MenuPage::Controls) _controls->Tick(now);
}

void MenuView::Announcements(float now) {
  std::string text;
  // The time test comes first and stops the evaluation, so while one notice is on screen the next
  // is not taken and waits for its turn.
  const bool taken = now >= _partyNoticeUntil &&
                     (_setup.TakeAnnouncement ? _setup.TakeAnnouncement(text)
                                              : game::PartyPump::TryTakeAnnouncement(text));
  if (taken) {
    _partyNoticeText->SetText(text);
    _partyNoticeUntil = now + AnnouncementSeconds;
  }
  const bool shown = now < _partyNoticeUntil;
  Show(_partyNotice, shown);
  if (!shown) return;
  float top = 22.0f;
  const auto* hud = static_cast<const HudView*>(_hud.Get());
  const float status = hud != nullptr ? hud->TopStatusBottom() : 0.0f;
  if (status > 0.0f) {
    const float parentTop =
        _partyNotice->Parent() != nullptr ? _partyNotice->Parent()->Layout().Y : 0.0f;
    // Keeps the notice 12 units below the HUD's top status, in the parent's coordinates. With the
    // parent at 0, a status ending at 80 gives 92, while one ending at 5 gives 17 and the minimum
    // of 22 holds.
    top = std::max(top, status - parentTop + 12.0f);
  }
  if (top != _noticeTop) {
    _noticeTop = top;
    _partyNotice->SetStyle("top", Px(top));
  }
}

void MenuView::Fit() {
  platform::ui::Panel* panel = _layer->OwnerPanel();
  // Returns before _fitted is set, so the fit is tried again in the next frame.
  if (panel == nullptr) return;
  const platform::Vector2 size = panel->Size();
  platform::Rect bounds{0.0f, 0.0f, size.x, size.y};
  // On touch the pages keep to the device's safe area, in panel units.
  if (game::MobileInputMode::Enabled()) bounds = panel->SafeArea();
  if (bounds == _fitted) return;
  _fitted = bounds;
  for (Element* content : {_content, _recoveryContent}) {
    content->SetStyle("position", "absolute");
    content->SetStyle("left", Px(bounds.X));
    content->SetStyle("top", Px(bounds.Y));
    // Right and bottom are insets from the panel's far edges. In a panel 1000 wide, bounds from 50
    // to 950 give 50 on both sides.
    content->SetStyle("right", Px(size.x - bounds.XMax()));
    content->SetStyle("bottom", Px(size.y - bounds.YMax()));
  }
  _confirmAbandon->EnableClass("m-confirm-end-run--narrow", bounds.Width < NarrowWidth);
}

// Runs once per page change, from Step. It sets the visibility of every page afresh instead of
// only swapping two, so the result does not depend on which page came before, apart from the title
// context.
void MenuView::LayOut(MenuPage page) {
  // Must happen before _shown changes, as _shown is the only record of the page being left.
  if (_shown == static_cast<int>(MenuPage::Controls)) _controls->Leave();
  if (page == MenuPage::Settings) {
    _shown = static_cast<int>(MenuPage::Settings);
  } else {
    _settings->Leave();
    _shown = static_cast<int>(page);
    // Settings and Controls keep the context they were opened from: reached from the title they
    // keep its backdrop, reached from the main page they do not. The other pages clear it.
    if (page == MenuPage::Title)
      _titleContext = true;
    else if (page != MenuPage::Controls)
      _titleContext = false;
  }
  Show(_titleBackdrop, _titleContext);
  _layer->EnableClass("m-layer--title", _titleContext);
  Show(_layer, page != MenuPage::Closed);
  // A page change can interrupt the title's fade. Without this reset the next page would appear at
  // whatever opacity the fade had reached.
  _layer->ClearStyle("opacity");
  _title->ClearStyle("opacity");
  _titleFading = false;
  _titleAlpha = 1.0f;
  if (page == MenuPage::Title) {
    // RunTitle ignores the keyboard in this frame, so the key press that led here cannot dismiss
    // the title as well.
    _titleShownFrame = platform::Time::FrameCount();
    _titleBackdrop->ResetMotion();
  }
  Show(_title, page == MenuPage::Title);
  // Takes away a busy message that Abandon left from an earlier attempt.
  _mainNote->SetText(MainNote);
  Show(_abandonNote, false);
  Show(_main, page == MenuPage::Main);
  if (page == MenuPage::Main) static_cast<platform::ui::ScrollView*>(_mainOptions)->SetOffset(0.0f);
  Show(_confirmAbandon, page == MenuPage::ConfirmAbandon);
  Show(_confirmLeave, page == MenuPage::ConfirmLeave);
  Show(_settings, page == MenuPage::Settings);
  if (page == MenuPage::Settings) _settings->Refresh();
  Show(_controls, page == MenuPage::Controls);
  if (page == MenuPage::Controls) _controls->Refresh();
  switch (page) {
    case MenuPage::Main:
      Motion::Enter(_main);
      break;
    case MenuPage::Settings:
      Motion::Enter(_settings);
      break;
    case MenuPage::Controls:
      Motion::Enter(_controls);
      break;
    case MenuPage::ConfirmAbandon:
      Motion::Enter(_confirmAbandon);
      break;
    case MenuPage::ConfirmLeave:
      Motion::Enter(_confirmLeave);
      break;
    default:
      break;
  }
}

void MenuView::PointerDown(platform::ui::Event& e) {
  game::PauseMenu* menu = Menu();
  if (menu == nullptr || menu->Page() != MenuPage::Title || e.Button != 0) return;
  // Climbs from the pressed element to the layer. A button on the way means the press belongs to
  // that button; otherwise Settings on the title card would also dismiss the title.
  for (Element* at = e.Target; at != nullptr && at != _layer; at = at->Parent())
    if (dynamic_cast<platform::ui::Button*>(at) != nullptr) return;
  DismissTitle();
}

void MenuView::RunTitle(float delta) {
  Show(_pressAny, !game::MobileInputMode::Enabled());
  _titleEnter->SetEnabled(!_titleFading);
  _titleSettings->SetEnabled(!_titleFading);
  _titleBackdrop->Tick(platform::Time::UnscaledTime(), _titleFading ? 1.0f - _titleAlpha : 0.0f);
  if (!_titleFading) {
    if (platform::Time::FrameCount() == _titleShownFrame) return;
    // Pressed this frame, even when already let go again.
    for (const platform::Control& key : platform::Keyboard::Current().Controls())
      if (key.WasPressedThisFrame()) {
        // Only starts the fade; the first step down is taken in the next call.
        DismissTitle();
        break;
      }
    return;
  }
  _titleAlpha -= delta / TitleFadeSeconds;
  // The card fades ahead of the layer. At an alpha of 0.675 the card is at 0.5 and the layer at
  // about 0.75; at 0.35 the card is gone while the layer still has about 0.28.
  SetOpacity(*_title, Smooth((_titleAlpha - 0.35f) / 0.65f));
  SetOpacity(*_layer, Smooth(_titleAlpha));
  if (_titleAlpha > 0.0f) return;
  _titleFading = false;
  _layer->ClearStyle("opacity");
  if (game::PauseMenu* menu = Menu()) menu->Close();
  // The opacity has just been cleared and LayOut for the closed page waits for the next Step, so
  // without this the layer would flash up in full for a frame.
  Show(_layer, false);
  game::PartyPump::EnteredHub();
}

void MenuView::DismissTitle() {
  game::PauseMenu* menu = Menu();
  // A second click or key during the fade is ignored; it would otherwise set the alpha back to 1
  // and start the fade over.
  if (menu == nullptr || menu->Page() != MenuPage::Title || _titleFading) return;
  _titleFading = true;
  _titleAlpha = 1.0f;
}

// Solo players see Abandon only during a run. A host sees End run during a run and the close-party
// label outside it. A guest has the party button in both cases, with a label that names the run
// when there is one.
void MenuView::RefreshParty() {
  const HubRole role = Role();
  const bool live = Live();
  bool partyShown = false;
  bool abandonShown = false;
  if (role == HubRole::Solo) {
    abandonShown = live;
    if (live) _abandon->SetText("Abandon run");
  } else if (role == HubRole::Host) {
    if (live) {
      abandonShown = true;
      _abandon->SetText("End run");
    } else {
      partyShown = true;
      _party->SetText(game::WaystoneMenu::Label(game::WaystoneAction::CloseParty));
    }
  } else {
    partyShown = true;
    _party->SetText(live ? "Leave run and party" : "Leave party");
  }
  Show(_party, partyShown);
  Show(_abandon, abandonShown);
}

void MenuView::OnParty() {
  game::PauseMenu* menu = Menu();
  if (menu == nullptr) return;
  const HubRole role = Role();
  // Outside a live run nothing is lost, so the party is left or closed without asking. A guest in
  // a run is sent to the confirmation; a host in a run gets nothing here, as RefreshParty hides
  // the button then.
  if (!Live() || role == HubRole::Solo) {
    menu->Close();
    if (role == HubRole::Guest) game::PartyDoor::Leave();
    if (role == HubRole::Host) game::PartyDoor::CloseParty();
    return;
  }
  if (role == HubRole::Guest) menu->Go(MenuPage::ConfirmLeave);
}

void MenuView::OnAbandon() {
  game::PauseMenu* menu = Menu();
  if (menu == nullptr) return;
  // The role is read again at the click. A guest cannot end the run, a host has to confirm because
  // it ends for everyone, and a solo player goes straight on.
  const HubRole role = Role();
  if (role == HubRole::Guest) return;
  if (role == HubRole::Host) {
    menu->Go(MenuPage::ConfirmAbandon);
    return;
  }
  Abandon();
}

void MenuView::LeaveParty() {
  game::PauseMenu* menu = Menu();
  if (menu == nullptr) return;
  menu->Close();
  // Checked again because the role may have changed while the confirmation was open; in that case
  // the menu just closes.
  if (Role() == HubRole::Guest) game::PartyDoor::Leave();
}

void MenuView::CloseParty() {
  game::PauseMenu* menu = Menu();
  if (menu == nullptr) return;
  menu->Close();
  game::PartyDoor::CloseParty();
}

void MenuView::Abandon() {
  game::PauseMenu* menu = Menu();
  game::SimRunner* runner = Runner();
  if (menu == nullptr || runner == nullptr) return;
  // The runner can refuse the action. The menu then stays open with the busy text on the page the
  // player is looking at, so the button can be pressed again.
  if (runner->Queue(sim::PlayerAction::Abandon())) {
    menu->Close();
    return;
  }
  if (menu->Page() == MenuPage::ConfirmAbandon) {
    _abandonNote->SetText(game::SimRunner::ChoiceBusyText);
    Show(_abandonNote, true);
  } else {
    _mainNote->SetText(game::SimRunner::ChoiceBusyText);
  }
}

void MenuView::RefreshRecovery() {
  const bool shown = game::PartyPump::RecoveryBlocksInput();
  Show(_recoveryLayer, shown);
  if (!shown) return;
  const bool busy = game::PartyPump::RecoveryBusy();
  const auto status = game::PartyPump::RecoveryStatus();
  // Busy is tested before the status, so a retry after a failure shows the waiting text and not
  // the old error.
  if (busy) {
    _recoveryTitle->SetText("Reconnecting\u2026");
    _recoveryNote->SetText("Waiting for the party connection.");
    _recoveryAccept->SetText("Reconnect");
  } else if (status == game::PartyPump::RecoveryNotice::Failed) {
    _recoveryTitle->SetText("Couldn\u2019t reconnect");
    _recoveryNote->SetText("Check that the host is still in-game.");
    _recoveryAccept->SetText("Try again");
  } else if (status == game::PartyPump::RecoveryNotice::Interrupted) {
    _recoveryTitle->SetText("Reconnect to party?");
    _recoveryNote->SetText("Your connection to the party was interrupted.");
    _recoveryAccept->SetText("Reconnect");
  } else {
    _recoveryTitle->SetText("Reconnect to party?");
    _recoveryNote->SetText("Your previous party may still be playing.");
    _recoveryAccept->SetText("Reconnect");
  }
  // Both buttons are locked during an attempt, so it can be neither started twice nor dismissed
  // halfway from this card.
  _recoveryAccept->SetEnabled(!busy);
  _recoveryDismiss->SetEnabled(!busy);
}

// Puts the view on the first screen panel's object, where OnEnable looks for its ScreenPanel, and
// links it to the runner through the setup. Without a panel no view is made; without a SimRunner
// on the given object Menu() is null and Step does nothing.
void AddMenuView(platform::GameObject& runnerObject) {
  auto* panel = platform::Objects::FindFirst<platform::ui::ScreenPanel>();
  if (panel == nullptr) return;
  MenuView::Setup setup;
  setup.Runner = runnerObject.GetComponent<game::SimRunner>();
  panel->GameObject().AddComponent<MenuView>(std::move(setup));
}

}  // namespace ui
