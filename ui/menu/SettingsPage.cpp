/*
 * Builds the settings page and carries values both ways between its controls and the player's
 * profile. Control handlers edit the profile through Change for single picks and Preview for
 * slider steps, while Refresh writes the profile back into the controls; a handler that runs while
 * _quiet is set drops the event. ApplyTouchMode switches between the desktop and touch layouts,
 * and ShowTab then decides which section is visible. A new resolution is only a trial: it is
 * applied at once, but reaches the profile through KeepResolution, and otherwise Tick or Leave
 * puts the former size back.
 */
#include "ui/menu/SettingsPage.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/diagnostics/DevelopmentDiagnostics.h"
#include "game/input/MobileInputMode.h"
#include "game/profile/Preferences.h"
#include "platform/core/Application.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "presentation/kit/DisplayOptions.h"
#include "presentation/kit/MobileGraphicsOptions.h"

namespace ui {

using platform::ui::DropdownField;
using platform::ui::Element;
using platform::ui::Label;
using platform::ui::RadioButtonGroup;
using platform::ui::SliderInt;
using platform::ui::Toggle;

namespace {

// The iterator pair picks vector's range constructor, which builds each string explicitly from its
// string_view.
std::vector<std::string> Strings(std::span<const std::string_view> texts) {
  return {texts.begin(), texts.end()};
}

// A value missing from the table gives 0, the first choice. Returning -1 would make Set ignore the
// call and leave the earlier selection on screen.
template <class T, std::size_t N>
int PositionOf(const std::array<T, N>& table, T value) {
  const auto at = std::find(table.begin(), table.end(), value);
  return at == table.end() ? 0 : static_cast<int>(at - table.begin());
}

// The same lookup for a list whose length is known only at run time, as _frameCaps is, since it
// points at either the desktop or the mobile caps.
int PositionOf(std::span<const int> table, int value) {
  const auto at = std::find(table.begin(), table.end(), value);
  return at == table.end() ? 0 : static_cast<int>(at - table.begin());
}

std::string SizeText(int width, int height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

// Replaces only the first "{0}": "Touch control size ({0}%)" with 120 gives "Touch control size
// (120%)". A format without the marker comes back unchanged.
std::string Format(std::string_view format, int value) {
  std::string text(format);
  const auto at = text.find("{0}");
  if (at != std::string::npos) text.replace(at, 3, std::to_string(value));
  return text;
}

constexpr std::string_view TouchScaleFormat = "Touch control size ({0}%)";
constexpr std::string_view TouchOpacityFormat = "Touch control opacity ({0}%)";
constexpr std::string_view AimFormat = "Ground aim sensitivity ({0}%)";

}  // namespace

// The visible flag is the state that is compared and that IsShown reports; the display style goes
// with it so that a hidden element takes no room in the layout. Set both here, because a style
// changed elsewhere would not be corrected while the flag already matches.
void SettingsPage::Shown(Element& element, bool on) {
  if (element.Visible() == on) return;
  element.SetVisible(on);
  element.SetStyle("display", on ? "flex" : "none");
}

bool SettingsPage::IsShown(const Element& element) { return element.Visible(); }

// Relies on SettingRow adding the label before the control, so the label is child 0 of the
// control's parent. Gives null for a control without a parent or when that first child is not a
// Label.
Label* SettingsPage::LabelOf(const Element& control) {
  Element* row = control.Parent();
  if (row == nullptr || row->ChildCount() == 0) return nullptr;
  return dynamic_cast<Label*>(&row->Child(0));
}

Element* SettingsPage::RowOf(const Element& control) { return control.Parent(); }

// The order matters: the sections must exist before the Build methods fill them, and
// ApplyTouchMode and ShowTab come last because they dereference controls, notes and tab buttons
// made by the earlier steps.
SettingsPage::SettingsPage(std::function<void()> back, std::function<void()> controls)
    : Element("settings"), _back(std::move(back)), _controlsTab(std::move(controls)) {
  // Starts with the desktop caps, to match the desktop labels BuildPerformance gives the dropdown.
  // ApplyTouchMode swaps both together if touch is on.
  _frameCaps = game::ProfileData::FrameCaps;
  AddClass("k-panel");
  AddClass("m-panel");
  AddClass("m-settings");
  AddClass("motion");
  Kit::Framed(*this, ShapeKind::Chamfer);
  Add(MenuKit::Title("Settings"));
  _tabs = &Add(MenuKit::Tabs(SettingsTab::Display, [this](SettingsTab tab) { Pick(tab); }));
  _scroll = &Make<platform::ui::ScrollView>("settings-scroll");
  _scroll->AddClass("m-scroll");
  Element& content = _scroll->Content();
  _display = &Section(content);
  _readability = &Section(content);
  _performance = &Section(content);
  _audio = &Section(content);
  _touch = &Section(content);
  _touch->SetName("mobile-touch-settings");
  // Added before BuildTouch runs, so the note stands above the touch rows.
  _touch->Add(MenuKit::Text("m-muted", TouchNoteText));

  BuildDisplay();
  BuildReadability();
  BuildTouch();
  BuildPerformance();
  BuildAudio();
  BuildFooter();
  ApplyTouchMode();
  ShowTab(_tab);
}

void SettingsPage::BuildDisplay() {
  // The picked index is cast straight to game::WindowMode, and Refresh casts the other way, so
  // Modes must list its labels in the order of that enum's values.
  _window =
      &Choice(*_display, "Window mode", Strings(Modes), [this](int i) { ChooseWindowMode(i); });
  // The dropdown entries are made one for one from _sizes, so an index means the same size in
  // both. ChooseResolution and ShowSize depend on that; sorting or filtering one list alone would
  // apply the wrong size.
  _sizes = presentation::DisplayOptions::Resolutions();
  std::vector<std::string> sizes;
  for (const auto& [w, h] : _sizes) sizes.push_back(SizeText(w, h));
  _resolution =
      &Choice(*_display, "Resolution", std::move(sizes), [this](int i) { ChooseResolution(i); });
}

void SettingsPage::BuildReadability() {
  // The dropdown's order is its own: ShakeOrder maps an index to the stored value, and Refresh
  // maps it back with PositionOf. The clamp keeps the index within the five entries from 0 to 4.
  _shake = &Choice(*_readability, "Screen shake", Strings(ShakeLabels), [this](int i) {
    Change([i](game::ProfileData& p) {
      p.shake = ShakeOrder[static_cast<std::size_t>(std::clamp(i, 0, 4))];
    });
  });
  _numbers = &VisibilityChoice(
      *_readability, "Damage numbers", "damage-number-visibility",
      [this](int v) { Change([v](game::ProfileData& p) { p.damageNumberVisibility = v; }); });
  _reactions = &VisibilityChoice(
      *_readability, "Reaction labels", "reaction-label-visibility", [this](int v) {
        Change([v](game::ProfileData& p) {
          p.reactionLabelVisibility = static_cast<game::FloatingTextVisibility>(v);
        });
      });
  // Negative indices are already dropped in Choice, so only the upper bound is tested before
  // FlashOrder is indexed.
  _flash = &Choice(*_readability, "Hit flash", Strings(FlashLabels), [this](int i) {
    if (i > 4) return;
    Change([i](game::ProfileData& p) { p.hitFlash = FlashOrder[static_cast<std::size_t>(i)]; });
  });
  _effects = &Choice(*_readability, "Other players' effects", Strings(EffectLabels), [this](int i) {
    if (i > 3) return;
    Change([i](game::ProfileData& p) {
      p.othersEffectsPercent = game::ProfileData::EffectPercents[static_cast<std::size_t>(i)];
    });
  });
  _outline = &Choice(*_readability, "Enemy outline", Strings(OutlineLabels), [this](int i) {
    Change(
        [i](game::ProfileData& p) { p.enemyOutline = static_cast<game::EnemyOutlineColour>(i); });
  });
  // A phone always plays by touch, so only a desktop offers the choice.
  _touchControls =
      &Choice(*_readability, "Touch controls", Strings(TouchControlLabels), [this](int i) {
        Change([i](game::ProfileData& p) {
          p.touchControls = static_cast<game::TouchControls>(std::clamp(i, 0, 2));
        });
      });
  // Only the row is hidden. The dropdown is still made, because Refresh writes to _touchControls
  // on every platform.
  if (platform::Application::IsMobile()) Shown(*RowOf(*_touchControls), false);
  // The switch is the inverse of the stored field: on means disableShadows is false. The new value
  // is applied right after the edit, so it must be in the profile first.
  _shadows = &Switch(*_readability, "Shadows", [this](bool on) {
    Change([on](game::ProfileData& p) { p.disableShadows = !on; });
    presentation::DisplayOptions::ApplyShadows(game::Preferences::Current());
  });
  _shadows->SetName("shadows");
}

void SettingsPage::BuildTouch() {
  // The handler reads _touchScale through this when it runs, not when it is made, so it can name
  // the slider that this very call returns. The limits 75 and 150 are repeated in the clamp in
  // Refresh; change them together.
  _touchScale = &Volume(
      *_touch, "Touch control size",
      [this](int v) {
        Preview([v](game::ProfileData& p) { p.touchScalePercent = v; });
        SetSliderLabel(*_touchScale, TouchScaleFormat, v);
      },
      75, 150);
  _touchOpacity = &Volume(
      *_touch, "Touch control opacity",
      [this](int v) {
        Preview([v](game::ProfileData& p) { p.touchOpacityPercent = v; });
        SetSliderLabel(*_touchOpacity, TouchOpacityFormat, v);
      },
      35, 100);
  // The range 50 to 400 must also match the clamp in Refresh, or the label could show a figure the
  // slider cannot reach.
  _touchAimSensitivity = &Volume(
      *_touch, "Ground aim sensitivity",
      [this](int v) {
        Preview([v](game::ProfileData& p) { p.touchAimSensitivityPercent = v; });
        SetSliderLabel(*_touchAimSensitivity, AimFormat, v);
      },
      50, 400);
  _touchAimSensitivity->SetTooltip(
      "Adjusts ground-target drag distance. Higher values use a smaller aim wheel. Directional "
      "spell turning is unaffected.");
  _touchMirrored = &Switch(*_touch, "Mirror touch controls", [this](bool on) {
    Change([on](game::ProfileData& p) { p.touchMirrored = on; });
  });
  auto& guide = _touch->Make<Element>("control-guide");
  guide.AddClass("m-control-guide");
  guide.Add(MenuKit::Text("m-control-guide-title", "Combat gestures"));
  guide.Add(MenuKit::Text("m-muted",
                          "Tap a skill to quick cast. Drag to aim, then release to cast. Release "
                          "over Cancel to back out."));
  guide.Add(
      MenuKit::Text("m-muted",
                    "Tap Ping, then tap the ground to mark a spot. Hold on the ground to open "
                    "the callout wheel, then drag and release to choose."));
}

void SettingsPage::BuildPerformance() {
  _mobileGraphics =
      &Choice(*_performance, "Graphics quality", Strings(GraphicsLabels), [this](int i) {
        Change([i](game::ProfileData& p) {
          p.mobileGraphicsQuality = presentation::MobileGraphicsOptions::Normalize(i);
        });
        // Apply reads the current profile, so it has to follow the Change above it.
        presentation::MobileGraphicsOptions::Apply(game::Preferences::Current());
      });
  _mobileGraphics->SetName("mobile-graphics-quality");
  _graphicsNote =
      &static_cast<Label&>(_performance->Add(MenuKit::Text("m-muted", GraphicsNoteText)));
  // Refresh runs after the edit because vsync decides whether the frame cap can be used and
  // whether the note about it is shown.
  _vsync = &Switch(*_performance, "Vsync", [this](bool on) {
    Change([on](game::ProfileData& p) { p.vsync = on; });
    presentation::DisplayOptions::ApplyFrame(game::Preferences::Current());
    Refresh();
  });
  // Looks the cap up in _frameCaps at the time of the pick instead of capturing a list. That lets
  // SetFrameCapChoices move this same handler to a dropdown with other entries.
  _frameCap = &Choice(*_performance, "Frame cap", Strings(DesktopCapLabels), [this](int i) {
    if (i >= static_cast<int>(_frameCaps.size())) return;
    const int cap = _frameCaps[static_cast<std::size_t>(i)];
    Change([cap](game::ProfileData& p) { p.frameCap = cap; });
    presentation::DisplayOptions::ApplyFrame(game::Preferences::Current());
  });
  _capNote = &static_cast<Label&>(_performance->Add(MenuKit::Text("m-muted", CapNoteText)));
  _overlay = &Switch(*_performance, "Performance overlay", [this](bool on) {
    Change([on](game::ProfileData& p) { p.performanceOverlay = on; });
  });
  // Unlike its neighbours, this switch goes through DevelopmentDiagnostics and does not edit the
  // profile here; Refresh and Tick read the state back from hitchCapture.
  _captureToggle = &Switch(*_performance, "Hitch capture",
                           [](bool on) { game::DevelopmentDiagnostics::SetHitchCapture(on); });
  _captureStatus = &static_cast<Label&>(
      _performance->Add(MenuKit::Text("m-muted", game::DevelopmentDiagnostics::FrameStatus())));
  // Remembers the text just shown, so Tick rewrites the label only when the status differs.
  _shownStatus = game::DevelopmentDiagnostics::FrameStatus();
}

void SettingsPage::BuildAudio() {
  // Makes one slider handler per profile field from a pointer to member: passing
  // &ProfileData::musicVolume yields a handler that previews only the music volume.
  const auto volume = [this](int game::ProfileData::*field) {
    return [this, field](int v) { Preview([field, v](game::ProfileData& p) { p.*field = v; }); };
  };
  _master = &Volume(*_audio, "Master", volume(&game::ProfileData::masterVolume), 0, 100);
  _music = &Volume(*_audio, "Music", volume(&game::ProfileData::musicVolume), 0, 100);
  _sfx = &Volume(*_audio, "Sound effects", volume(&game::ProfileData::sfxVolume), 0, 100);
  _ui = &Volume(*_audio, "Interface", volume(&game::ProfileData::uiVolume), 0, 100);
  _muteUnfocused = &Switch(*_audio, "Mute when unfocused", [this](bool on) {
    Change([on](game::ProfileData& p) { p.muteWhenUnfocused = on; });
  });
}

// The Keep and Revert bar is built once with empty text and stays hidden until ChooseResolution
// starts a trial; Tick fills in the wording.
void SettingsPage::BuildFooter() {
  auto keep = std::make_unique<Element>("keep");
  keep->AddClass("m-keep");
  _keepText = &static_cast<Label&>(keep->Add(MenuKit::Text("m-warning", "")));
  std::vector<std::unique_ptr<Element>> keepButtons;
  keepButtons.push_back(MenuKit::ButtonFor(
      "Keep", [this] { KeepResolution(); }, true));
  keepButtons.push_back(MenuKit::ButtonFor("Revert", [this] { RevertResolution(); }));
  keep->Add(MenuKit::Row(std::move(keepButtons)));
  _keep = &Add(std::move(keep));
  Shown(*_keep, false);

  std::vector<std::unique_ptr<Element>> backRow;
  auto backButton = MenuKit::ButtonFor(
      "Back",
      [this] {
        // Leave comes before the callback, so an unconfirmed resolution is undone and the profile
        // saved before the host moves to another page.
        Leave();
        if (_back) _back();
      },
      true);
  backButton->Cue = game::UiCue::Back;
  backRow.push_back(std::move(backButton));
  Add(MenuKit::Row(std::move(backRow)));
}

// Indexes the strip by the enum's value, so the buttons must stand in the order of SettingsTab's
// values.
Element& SettingsPage::TabButton(SettingsTab tab) const {
  return _tabs->Child(static_cast<std::size_t>(tab));
}

Element& SettingsPage::Section(Element& parent) {
  auto& section = parent.Make<Element>();
  section.AddClass("m-section");
  return section;
}

namespace {

// Every labelled control goes through here. The label must stay the first child, since LabelOf
// looks there, and the control must be a direct child of the row for RowOf to find it.
Element& SettingRow(Element& parent, std::string_view label) {
  auto& row = parent.Make<Element>();
  row.AddClass("m-row");
  row.AddClass("m-row--setting");
  row.Add(MenuKit::Text("m-label", label));
  return row;
}

}  // namespace

DropdownField& SettingsPage::Choice(Element& parent, std::string_view label,
                                    std::vector<std::string> options,
                                    std::function<void(int)> chosen) {
  Element& row = SettingRow(parent, label);
  // Read before the options are moved into the dropdown, after which the vector can no longer be
  // relied on.
  const bool any = !options.empty();
  auto& choice = row.Make<DropdownField>(std::move(options));
  choice.AddClass("m-choice");
  choice.SetFocusable(false);
  if (any) choice.SetIndex(0);
  // Attached after the first index is set, so building the row does not count as a choice.
  // Negative indices are dropped because ShowSize uses -1 for a size that is not in the list.
  choice.ValueChanged = [this, chosen = std::move(chosen)](int index) {
    if (_quiet || index < 0) return;
    chosen(index);
  };
  return choice;
}

// The value handed to the callback is the button's position: 0 for Off, 1 for Self, 2 for On.
// Callers store it as it is, so the order of the three labels is part of the saved meaning.
RadioButtonGroup& SettingsPage::VisibilityChoice(Element& parent, std::string_view label,
                                                 std::string name,
                                                 std::function<void(int)> chosen) {
  Element& row = SettingRow(parent, label);
  auto& group =
      row.Make<RadioButtonGroup>(std::vector<std::string>{"Off", "Self", "On"}, std::move(name));
  group.AddClass("m-choice");
  group.AddClass("m-radio");
  group.SetFocusable(false);
  // The buttons are elements of their own, so clearing focus on the group alone would not cover
  // them.
  for (std::size_t i = 0; i < group.ChildCount(); ++i) group.Child(i).SetFocusable(false);
  group.ValueChanged = [this, chosen = std::move(chosen)](int value) {
    if (_quiet || value < 0 || value > 2) return;
    chosen(value);
  };
  return group;
}

Toggle& SettingsPage::Switch(Element& parent, std::string_view label,
                             std::function<void(bool)> changed) {
  Element& row = SettingRow(parent, label);
  auto& toggle = row.Make<Toggle>();
  toggle.AddClass("m-choice");
  toggle.SetFocusable(false);
  toggle.ValueChanged = [this, changed = std::move(changed)](bool on) {
    if (_quiet) return;
    changed(on);
  };
  return toggle;
}

// Despite its name this makes any whole-number slider, including the touch size, opacity and aim
// ones; low and high are the limits of its range.
SliderInt& SettingsPage::Volume(Element& parent, std::string_view label,
                                std::function<void(int)> changed, int low, int high) {
  Element& row = SettingRow(parent, label);
  auto& slider = row.Make<SliderInt>(low, high);
  slider.AddClass("m-choice");
  slider.AddClass("m-slider");
  slider.SetFocusable(false);
  slider.ValueChanged = [this, changed = std::move(changed)](int value) {
    if (_quiet) return;
    changed(value);
  };
  // The drag previews; letting go writes the file once.
  slider.On(platform::ui::EventType::PointerUp,
            [](platform::ui::Event&) { game::Preferences::Save(); });
  return slider;
}

// An index outside the list leaves the selection as it was, which covers a stored enum value that
// has no entry in the dropdown.
void SettingsPage::Set(DropdownField& choice, int index) {
  if (index < 0 || index >= static_cast<int>(choice.Choices().size())) return;
  choice.SetIndex(index);
}

void SettingsPage::Change(const Edit& edit) { game::Preferences::Change(edit); }
void SettingsPage::Preview(const Edit& edit) { game::Preferences::Preview(edit); }

void SettingsPage::SetSliderLabel(SliderInt& slider, std::string_view format, int value) {
  if (Label* label = LabelOf(slider)) label->SetText(Format(format, value));
}

// Swaps the frame cap values and labels together, so an index always points at the cap its label
// names. The dropdown is replaced by a new one only when the labels differ.
void SettingsPage::SetFrameCapChoices(bool touch) {
  const std::span<const int> caps = touch ? std::span<const int>(MobileFrameCaps)
                                          : std::span<const int>(game::ProfileData::FrameCaps);
  _frameCaps = caps;
  std::vector<std::string> labels = touch ? Strings(MobileCapLabels) : Strings(DesktopCapLabels);
  if (_frameCap->Choices() == labels) return;
  Element* row = RowOf(*_frameCap);
  // The position and handler are taken before the old dropdown is removed, because neither can be
  // read from it afterwards. The new one goes in at the same position, keeping the label as the
  // row's first child.
  const int at = row->IndexOf(*_frameCap);
  auto handler = _frameCap->ValueChanged;
  auto replaced = std::make_unique<DropdownField>(std::move(labels));
  replaced->AddClass("m-choice");
  replaced->SetFocusable(false);
  replaced->SetIndex(0);
  replaced->ValueChanged = std::move(handler);
  DropdownField* next = replaced.get();
  row->Remove(*_frameCap);
  row->Insert(static_cast<std::size_t>(at), std::move(replaced));
  // The member must point at the replacement before anything else uses it; the old dropdown has
  // left the row.
  _frameCap = next;
}

void SettingsPage::ApplyTouchMode() {
  const bool touch = game::MobileInputMode::Enabled();
  // The tab is reset only when the layout really changes, so a Refresh in the same layout keeps
  // the player's tab. Touch starts on Controls because it has no Display tab.
  if (touch != _touchLayout) _tab = touch ? SettingsTab::Controls : SettingsTab::Display;
  _touchLayout = touch;
  _quiet = true;
  SetFrameCapChoices(touch);
  _quiet = false;
  EnableClass("m-settings--touch", touch);
  Shown(TabButton(SettingsTab::Display), !touch);
  if (auto* button = dynamic_cast<KitButton*>(&TabButton(SettingsTab::Controls)))
    button->SetText(touch ? "Touch controls" : "Controls");
  // The quality presets apply on a phone only: a desktop previewing touch
  // is not offered a choice that would change nothing.
  const bool mobileGraphics = touch && platform::Application::IsMobile();
  Shown(*RowOf(*_mobileGraphics), mobileGraphics);
  Shown(*_graphicsNote, mobileGraphics);
}

// On a desktop the Controls tab is not a section of this page: it calls the host's callback and
// leaves the current section picked. With touch it shows the touch section like any other tab.
void SettingsPage::Pick(SettingsTab tab) {
  if (tab == SettingsTab::Controls && !_touchLayout) {
    if (_controlsTab) _controlsTab();
    return;
  }
  ShowTab(tab);
}

// Also serves to lay out the current tab again, as Refresh does, so it must be fine to call with
// the tab already shown. The scroll position goes back to the top only when a touch layout changes
// tab.
void SettingsPage::ShowTab(SettingsTab tab) {
  if (_touchLayout && tab == SettingsTab::Display) tab = SettingsTab::Controls;
  if (_touchLayout && tab != _tab) _scroll->SetOffset(0.0f);
  // Anything but the desktop's Display section counts as leaving it, so a resolution trial ends
  // here; the countdown goes on only while that section stays open.
  if (!(tab == SettingsTab::Display && !_touchLayout)) Leave();
  _tab = tab;
  Shown(*_display, !_touchLayout && tab == SettingsTab::Display);
  Shown(*_readability, tab == SettingsTab::Readability);
  Shown(*_performance, tab == SettingsTab::Performance);
  Shown(*_audio, tab == SettingsTab::Audio);
  Shown(*_touch, _touchLayout && tab == SettingsTab::Controls);
  for (const SettingsTab each : SettingsTabs) TabButton(each).EnableClass("is-on", each == _tab);
}

void SettingsPage::Refresh() {
  // Must come first: it settles which list _frameCaps points at and which labels the dropdown
  // holds, and the frame cap lookup below uses both.
  ApplyTouchMode();
  const game::ProfileData& p = game::Preferences::Current();
  _quiet = true;
  Set(*_mobileGraphics, static_cast<int>(presentation::MobileGraphicsOptions::Normalize(
                            static_cast<int>(p.mobileGraphicsQuality))));
  _shadows->SetValue(!p.disableShadows);
  Set(*_shake, PositionOf(ShakeOrder, p.shake));
  // Until the player has chosen a display setting, the profile's window mode means nothing yet, so
  // the mode the display is in now is shown.
  const game::WindowMode mode =
      p.displaySet ? p.windowMode
                   : presentation::DisplayOptions::WindowModeOf(platform::Display::Mode());
  Set(*_window, static_cast<int>(mode));
  ShowSize(platform::Screen::Width(), platform::Screen::Height());
  _vsync->SetValue(p.vsync);
  Set(*_frameCap, PositionOf(_frameCaps, p.frameCap));
  _numbers->SetIndex(static_cast<int>(p.DamageNumberVisibility()));
  _reactions->SetIndex(static_cast<int>(p.reactionLabelVisibility));
  _overlay->SetValue(p.performanceOverlay);
  _captureToggle->SetValue(p.hitchCapture);
  _shownOverlay = p.performanceOverlay;
  _shownCapture = p.hitchCapture;
  Set(*_flash, PositionOf(FlashOrder, p.hitFlash));
  Set(*_effects, PositionOf(game::ProfileData::EffectPercents, p.othersEffectsPercent));
  Set(*_outline, static_cast<int>(p.enemyOutline));
  // A value this build does not know plays as off, so it shows as off.
  const int touch = static_cast<int>(p.touchControls);
  Set(*_touchControls, touch >= 0 && touch <= 2 ? touch : 0);
  _master->SetValue(p.masterVolume);
  _music->SetValue(p.musicVolume);
  _sfx->SetValue(p.sfxVolume);
  _ui->SetValue(p.uiVolume);
  _muteUnfocused->SetValue(p.muteWhenUnfocused);
  // Clamped to the sliders' own ranges so that the slider and its label agree: a stored size of
  // 300 gives 150 in both.
  const int scale = std::clamp(p.touchScalePercent, 75, 150);
  const int opacity = std::clamp(p.touchOpacityPercent, 35, 100);
  const int aim = std::clamp(p.touchAimSensitivityPercent, 50, 400);
  _touchScale->SetValue(scale);
  _touchOpacity->SetValue(opacity);
  _touchAimSensitivity->SetValue(aim);
  SetSliderLabel(*_touchScale, TouchScaleFormat, scale);
  SetSliderLabel(*_touchOpacity, TouchOpacityFormat, opacity);
  SetSliderLabel(*_touchAimSensitivity, AimFormat, aim);
  _touchMirrored->SetValue(p.touchMirrored);
  _quiet = false;
  Shown(*RowOf(*_window), !_touchLayout);
  Shown(*RowOf(*_resolution), !_touchLayout);
  Shown(*RowOf(*_vsync), !_touchLayout);
  // On a desktop vsync takes the frame cap out of use and the note explains it. The touch layout
  // hides the vsync row, so the cap stays open there whatever the stored vsync value is.
  _frameCap->SetEnabled(_touchLayout || !p.vsync);
  Shown(*_capNote, !_touchLayout && p.vsync);
  ShowTab(_tab);
}

// Shows a size without choosing it. A size missing from the list, say 1000 by 700, selects no
// entry and is written as the text "1000 x 700".
void SettingsPage::ShowSize(int width, int height) {
  const auto at = std::find(_sizes.begin(), _sizes.end(), std::pair<int, int>{width, height});
  _quiet = true;
  if (at != _sizes.end()) {
    _resolution->SetIndex(static_cast<int>(at - _sizes.begin()));
  } else {
    _resolution->SetIndex(-1);
    _resolution->SetText(SizeText(width, height));
  }
  _quiet = false;
}

void SettingsPage::ChooseWindowMode(int index) {
  // Ends a trial first, so the new window mode is not applied on top of a size the player never
  // confirmed.
  RevertResolution();
  Change([index](game::ProfileData& p) {
    p.displaySet = true;
    p.windowMode = static_cast<game::WindowMode>(index);
  });
  presentation::DisplayOptions::ApplyDisplay(game::Preferences::Current());
}

void SettingsPage::ChooseResolution(int index) {
  if (index < 0 || index >= static_cast<int>(_sizes.size())) return;
  // The size and mode to return to are taken only when no trial is running. Going from 1280 x 720
  // to 1600 x 900 and then to 1920 x 1080 without confirming still reverts to 1280 x 720.
  if (!KeepPending()) {
    _previousSize = {platform::Screen::Width(), platform::Screen::Height()};
    _previousMode = platform::Display::Mode();
  }
  _chosenSize = _sizes[static_cast<std::size_t>(index)];
  platform::Display::SetResolution(_chosenSize.first, _chosenSize.second,
                                   platform::Display::Mode());
  // Each new pick restarts the full waiting time. The Tick below writes the question at once, so
  // the bar does not appear with empty or old text.
  _keepUntil = platform::Time::UnscaledTime() + KeepSeconds;
  Shown(*_keep, true);
  Tick();
}

// The first point at which a tried size enters the profile. The window mode is read from the live
// display, so the saved pair is what the player is looking at.
void SettingsPage::KeepResolution() {
  Shown(*_keep, false);
  _keepUntil = -1.0f;
  const auto size = _chosenSize;
  const game::WindowMode mode =
      presentation::DisplayOptions::WindowModeOf(platform::Display::Mode());
  Change([size, mode](game::ProfileData& p) {
    p.width = size.first;
    p.height = size.second;
    p.windowMode = mode;
    p.displaySet = true;
  });
}

void SettingsPage::RevertResolution() {
  // Does nothing without a trial, which is why Leave, ChooseWindowMode and Tick can call it
  // freely.
  if (!KeepPending()) return;
  Shown(*_keep, false);
  _keepUntil = -1.0f;
  platform::Display::SetResolution(_previousSize.first, _previousSize.second, _previousMode);
  // Puts the dropdown back to the former size, given from the saved pair and not read from the
  // screen.
  ShowSize(_previousSize.first, _previousSize.second);
}

// Saving here also writes slider previews that no pointer release has saved yet.
void SettingsPage::Leave() {
  RevertResolution();
  game::Preferences::Save();
}

void SettingsPage::Tick() { Tick(platform::Time::UnscaledTime()); }

// Needs to be called regularly while the page is open, as the countdown advances only here. The
// status text and the two switches are brought up to date even when no trial is running.
void SettingsPage::Tick(float now) {
  const std::string& status = game::DevelopmentDiagnostics::FrameStatus();
  if (status != _shownStatus) {
    _shownStatus = status;
    _captureStatus->SetText(status);
  }
  const game::ProfileData& p = game::Preferences::Current();
  // The overlay and capture settings can change outside this page, so the profile is compared with
  // the values last shown. _quiet keeps the correction from being taken as a player's edit.
  if (p.performanceOverlay != _shownOverlay || p.hitchCapture != _shownCapture) {
    _quiet = true;
    _overlay->SetValue(p.performanceOverlay);
    _captureToggle->SetValue(p.hitchCapture);
    _quiet = false;
    _shownOverlay = p.performanceOverlay;
    _shownCapture = p.hitchCapture;
  }
  if (!KeepPending()) return;
  if (now >= _keepUntil) {
    RevertResolution();
    return;
  }
  // Rounds up, so 4.2 seconds left reads as 5. The deadline was tested above, so the figure never
  // falls below 1.
  const int left = static_cast<int>(std::ceil(_keepUntil - now));
  _keepText->SetText("Keep " + std::to_string(_chosenSize.first) + " \u00d7 " +
                     std::to_string(_chosenSize.second) + "? Reverting in " + std::to_string(left) +
                     " s.");
}

}  // namespace ui
