/*
 * Declares a menu element that builds its controls once and afterwards reaches them through plain
 * pointers. The Build steps set those pointers, the accessors dereference them, and Refresh and
 * Tick bring the controls into line with the profile and the clock. Drop-downs work by position,
 * so the label arrays, the value arrays and the two lists held by the page have to agree index by
 * index. A resolution change is the one edit with a state of its own: a deadline, the size and
 * mode to go back to, and the size chosen.
 */
#pragma once
// The settings panel of the menu: the player's settings in tabs, edited in
// place on the live profile. Choices and switches go through
// Preferences::Change (edit, save, tell the readers); sliders preview every
// step and save when released. Window mode, resolution, vsync, frame cap,
// shadows, the phone graphics preset and hitch capture are pushed to the
// platform at once. A new resolution waits 10 s for "Keep" and reverts by
// itself otherwise. On touch input the page takes its touch layout: no
// Display tab, "Touch controls" in place of the key-rebinding tab.
#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/profile/ProfileData.h"
#include "platform/render/Display.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Element.h"
#include "ui/kit/Kit.h"
#include "ui/kit/SettingsTab.h"

namespace ui {

class SettingsPage final : public platform::ui::Element {
 public:
  // Length of the wait in seconds, the unit that Tick's time has to use as well.
  static constexpr float KeepSeconds = 10.0f;
  // Pairs by position with FlashOrder: index 2 is "Medium (50%)" here and FlashLevel::Medium
  // there. An entry added or moved in one array needs the same change in the other, or a label
  // would stand for a different level.
  static constexpr std::array<std::string_view, 5> FlashLabels{"Off", "Low (25%)", "Medium (50%)",
                                                               "High (75%)", "Full (100%)"};
  // Translates between a drop-down position and the enum, so the menu's order does not depend on
  // the numeric values of FlashLevel.
  static constexpr std::array<game::FlashLevel, 5> FlashOrder{
      game::FlashLevel::Off, game::FlashLevel::Low, game::FlashLevel::Medium,
      game::FlashLevel::High, game::FlashLevel::Full};
  // Pairs by position with ShakeOrder, in the same way as the flash arrays; index 0 is "Off" and
  // index 4 is "Full" in both.
  static constexpr std::array<std::string_view, 5> ShakeLabels{"Off", "Low (25%)", "Medium (50%)",
                                                               "High (75%)", "Full"};
  static constexpr std::array<game::ShakeLevel, 5> ShakeOrder{
      game::ShakeLevel::Off, game::ShakeLevel::Low, game::ShakeLevel::Medium,
      game::ShakeLevel::High, game::ShakeLevel::Full};
  static constexpr std::array<std::string_view, 3> Modes{"Fullscreen", "Borderless", "Windowed"};
  // The last entry, 0, is no rate of its own: it shares index 3 with the label "60 (default)".
  // Code that divides by a cap or compares caps has to treat 0 separately.
  static constexpr std::array<int, 4> MobileFrameCaps{30, 60, 120, 0};
  // Same length and order as MobileFrameCaps; "60" at index 1 and "60 (default)" at index 3 are
  // different choices, stored as 60 and 0.
  static constexpr std::array<std::string_view, 4> MobileCapLabels{"30", "60", "120",
                                                                   "60 (default)"};
  // Positions mean other rates than in the mobile list: index 2 is "144" here and "120" there, so
  // an index is meaningless without knowing which list is in use.
  static constexpr std::array<std::string_view, 4> DesktopCapLabels{"60", "120", "144",
                                                                    "Unlimited"};
  // Has no "Off" entry, so positions are shifted by one against the flash and shake lists: index 0
  // is "Low (25%)" here but "Off" there.
  static constexpr std::array<std::string_view, 4> EffectLabels{"Low (25%)", "Medium (50%)",
                                                                "High (75%)", "Full (100%)"};
  // "Off" comes last, at index 4, unlike the flash and shake lists where it is index 0.
  static constexpr std::array<std::string_view, 5> OutlineLabels{"Cream", "White", "Yellow", "Cyan",
                                                                 "Off"};
  static constexpr std::array<std::string_view, 3> TouchControlLabels{"Off", "On", "Automatic"};
  // Runs from the most demanding preset to the least, the reverse of the effect and shake lists.
  static constexpr std::array<std::string_view, 3> GraphicsLabels{"High", "Balanced",
                                                                  "Battery saver"};
  static constexpr std::string_view CapNoteText = "Ignored while vsync is on.";
  static constexpr std::string_view TouchNoteText =
      "Adjust the on-screen controls, then try them in play.";
  static constexpr std::string_view GraphicsNoteText =
      "Lower settings reduce scene resolution, ambient shading and shadow quality. The HUD stays "
      "sharp. Frame cap is separate.";

  SettingsPage(std::function<void()> back, std::function<void()> controls);

  // Every control from the profile, without running its change handler.
  void Refresh();
  // Per-frame upkeep with the unscaled time: status texts, switches changed
  // elsewhere, and the resolution countdown.
  void Tick();
  // The same upkeep with the time handed in by the caller. Pass values from one clock throughout,
  // because the countdown's deadline is a point on that clock.
  void Tick(float now);
  // Reverts an unconfirmed resolution and saves the profile.
  void Leave();
  void ShowTab(SettingsTab tab);
  // A tab button: Controls on a desktop opens the key-rebinding page.
  void Pick(SettingsTab tab);
  void ApplyTouchMode();

  void ChooseWindowMode(int index);
  void ChooseResolution(int index);
  void KeepResolution();
  void RevertResolution();

  SettingsTab Tab() const noexcept { return _tab; }
  bool TouchLayout() const noexcept { return _touchLayout; }
  // A negative deadline means that nothing waits for an answer. With the initial -1 this is false;
  // a deadline of exactly 0 still counts as pending.
  bool KeepPending() const noexcept { return _keepUntil >= 0.0f; }
  float KeepUntil() const noexcept { return _keepUntil; }
  // Refers to the page's own list, so the reference must not be used after the page is gone, and
  // its contents change whenever the list is rebuilt.
  const std::vector<std::pair<int, int>>& Sizes() const noexcept { return _sizes; }
  // A view and not a copy; it is empty until a set of caps has been chosen.
  std::span<const int> FrameCaps() const noexcept { return _frameCaps; }

  // This and the accessors below dereference pointers that start as null, so each may be called
  // only once the matching Build step has set its pointer. They are const, yet return mutable
  // elements, since const covers the pointer and not the control behind it.
  platform::ui::Element& TabBar() const noexcept { return *_tabs; }
  // No field holds the single buttons, only the bar that contains them, so unlike its neighbours
  // this cannot just return a stored pointer.
  platform::ui::Element& TabButton(SettingsTab tab) const;
  platform::ui::Element& DisplaySection() const noexcept { return *_display; }
  platform::ui::Element& ReadabilitySection() const noexcept { return *_readability; }
  platform::ui::Element& PerformanceSection() const noexcept { return *_performance; }
  platform::ui::Element& AudioSection() const noexcept { return *_audio; }
  platform::ui::Element& TouchSection() const noexcept { return *_touch; }
  platform::ui::DropdownField& WindowChoice() const noexcept { return *_window; }
  platform::ui::DropdownField& ResolutionChoice() const noexcept { return *_resolution; }
  platform::ui::DropdownField& ShakeChoice() const noexcept { return *_shake; }
  platform::ui::DropdownField& FlashChoice() const noexcept { return *_flash; }
  platform::ui::DropdownField& EffectsChoice() const noexcept { return *_effects; }
  platform::ui::DropdownField& OutlineChoice() const noexcept { return *_outline; }
  platform::ui::DropdownField& TouchControlsChoice() const noexcept { return *_touchControls; }
  platform::ui::DropdownField& GraphicsChoice() const noexcept { return *_mobileGraphics; }
  platform::ui::DropdownField& FrameCapChoice() const noexcept { return *_frameCap; }
  platform::ui::RadioButtonGroup& NumbersChoice() const noexcept { return *_numbers; }
  platform::ui::RadioButtonGroup& ReactionsChoice() const noexcept { return *_reactions; }
  platform::ui::Toggle& ShadowsSwitch() const noexcept { return *_shadows; }
  platform::ui::Toggle& VsyncSwitch() const noexcept { return *_vsync; }
  platform::ui::Toggle& OverlaySwitch() const noexcept { return *_overlay; }
  platform::ui::Toggle& CaptureSwitch() const noexcept { return *_captureToggle; }
  platform::ui::Toggle& MirrorSwitch() const noexcept { return *_touchMirrored; }
  platform::ui::Toggle& MuteSwitch() const noexcept { return *_muteUnfocused; }
  platform::ui::SliderInt& TouchScaleSlider() const noexcept { return *_touchScale; }
  platform::ui::SliderInt& TouchOpacitySlider() const noexcept { return *_touchOpacity; }
  platform::ui::SliderInt& AimSlider() const noexcept { return *_touchAimSensitivity; }
  platform::ui::SliderInt& MasterSlider() const noexcept { return *_master; }
  platform::ui::SliderInt& MusicSlider() const noexcept { return *_music; }
  platform::ui::SliderInt& SfxSlider() const noexcept { return *_sfx; }
  platform::ui::SliderInt& UiSlider() const noexcept { return *_ui; }
  platform::ui::Label& CapNote() const noexcept { return *_capNote; }
  platform::ui::Label& GraphicsNote() const noexcept { return *_graphicsNote; }
  platform::ui::Label& CaptureStatus() const noexcept { return *_captureStatus; }
  platform::ui::Element& KeepRow() const noexcept { return *_keep; }
  platform::ui::Label& KeepText() const noexcept { return *_keepText; }
  // The label shown beside a control.
  static platform::ui::Label* LabelOf(const platform::ui::Element& control);
  // The control's row (label and control).
  static platform::ui::Element* RowOf(const platform::ui::Element& control);

  // Shown and in the layout, or neither.
  static void Shown(platform::ui::Element& element, bool on);
  // The reading counterpart of Shown.
  static bool IsShown(const platform::ui::Element& element);

 private:
  // The constructor's steps, one a tab's section, then the resolution's
  // keep row and the Back row.
  void BuildDisplay();
  void BuildReadability();
  void BuildTouch();
  void BuildPerformance();
  void BuildAudio();
  void BuildFooter();
  using Edit = std::function<void(game::ProfileData&)>;

  platform::ui::Element& Section(platform::ui::Element& parent);
  // The handler receives the position in the options, not the text, so it has to map the position
  // through the matching value array.
  platform::ui::DropdownField& Choice(platform::ui::Element& parent, std::string_view label,
                                      std::vector<std::string> options,
                                      std::function<void(int)> chosen);
  // The one helper that returns a radio group, for the numbers and reactions choices.
  platform::ui::RadioButtonGroup& VisibilityChoice(platform::ui::Element& parent,
                                                   std::string_view label, std::string name,
                                                   std::function<void(int)> chosen);
  platform::ui::Toggle& Switch(platform::ui::Element& parent, std::string_view label,
                               std::function<void(bool)> changed);
  // The one helper that returns a slider. Its range comes from low and high, so it is not tied to
  // a volume scale.
  platform::ui::SliderInt& Volume(platform::ui::Element& parent, std::string_view label,
                                  std::function<void(int)> changed, int low, int high);
  // Static, so it cannot see _quiet or any other state of the page.
  static void Set(platform::ui::DropdownField& choice, int index);
  // The edit gets the profile by reference and writes straight into it.
  void Change(const Edit& edit);
  // For the steps of a slider drag, where saving each step would write the profile many times in
  // one gesture; the save follows on release.
  void Preview(const Edit& edit);
  void ShowSize(int width, int height);
  // The labels and _frameCaps have to switch together. If only one changed, index 2 could read
  // "144" while standing for 120.
  void SetFrameCapChoices(bool touch);
  void SetSliderLabel(platform::ui::SliderInt& slider, std::string_view format, int value);

  // Both callbacks are held for the page's lifetime, so whatever they capture by reference must
  // live at least as long.
  std::function<void()> _back;
  std::function<void()> _controlsTab;
  SettingsTab _tab = SettingsTab::Display;
  bool _touchLayout = false;
  bool _quiet = false;
  // The page declares no destructor that deletes these pointers, so the elements must be owned
  // elsewhere. A control removed while the page lives would leave its accessor with a dangling
  // reference.
  platform::ui::Element* _tabs = nullptr;
  platform::ui::ScrollView* _scroll = nullptr;
  platform::ui::Element* _display = nullptr;
  platform::ui::Element* _readability = nullptr;
  platform::ui::Element* _performance = nullptr;
  platform::ui::Element* _audio = nullptr;
  platform::ui::Element* _touch = nullptr;
  platform::ui::DropdownField* _window = nullptr;
  platform::ui::DropdownField* _resolution = nullptr;
  platform::ui::DropdownField* _shake = nullptr;
  platform::ui::DropdownField* _flash = nullptr;
  platform::ui::DropdownField* _effects = nullptr;
  platform::ui::DropdownField* _outline = nullptr;
  platform::ui::DropdownField* _touchControls = nullptr;
  platform::ui::DropdownField* _mobileGraphics = nullptr;
  platform::ui::DropdownField* _frameCap = nullptr;
  platform::ui::RadioButtonGroup* _numbers = nullptr;
  platform::ui::RadioButtonGroup* _reactions = nullptr;
  platform::ui::Toggle* _shadows = nullptr;
  platform::ui::Toggle* _vsync = nullptr;
  platform::ui::Toggle* _overlay = nullptr;
  platform::ui::Toggle* _captureToggle = nullptr;
  platform::ui::Toggle* _touchMirrored = nullptr;
  platform::ui::Toggle* _muteUnfocused = nullptr;
  platform::ui::SliderInt* _touchScale = nullptr;
  platform::ui::SliderInt* _touchOpacity = nullptr;
  platform::ui::SliderInt* _touchAimSensitivity = nullptr;
  platform::ui::SliderInt* _master = nullptr;
  platform::ui::SliderInt* _music = nullptr;
  platform::ui::SliderInt* _sfx = nullptr;
  platform::ui::SliderInt* _ui = nullptr;
  platform::ui::Label* _graphicsNote = nullptr;
  platform::ui::Label* _capNote = nullptr;
  platform::ui::Label* _captureStatus = nullptr;
  platform::ui::Element* _keep = nullptr;
  platform::ui::Label* _keepText = nullptr;
  // Points at an array it does not own. The static constexpr arrays last for the whole program; a
  // local array would leave it dangling.
  std::span<const int> _frameCaps;
  std::vector<std::pair<int, int>> _sizes;
  // -1 marks "no countdown"; KeepPending tests the sign only.
  float _keepUntil = -1.0f;
  // The size to return to, so it has to be recorded before the new one is applied. It is kept with
  // the window mode, as the two together describe the earlier display state.
  std::pair<int, int> _previousSize{0, 0};
  platform::WindowMode _previousMode = platform::WindowMode::Windowed;
  std::pair<int, int> _chosenSize{0, 0};
  std::string _shownStatus;
  bool _shownOverlay = false;
  bool _shownCapture = false;
};

}  // namespace ui
