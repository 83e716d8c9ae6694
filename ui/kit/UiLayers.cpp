/*
 * Keeps the children of a shared root in one stacking order, and stops the key that opened a text
 * panel from also typing into it. UiLayers::Add tags each layer element with its UiLayer;
 * ShowWorld and FadeWorldForIntro read the tags back to find the world-anchored ones. Add also
 * turns off the panel's key navigation through NoKeyNav. OpeningKeyGuard listens on a text field
 * and swallows input only while armed.
 */
#include "ui/kit/UiLayers.h"

#include <any>
#include <cctype>

namespace ui {

using platform::ui::Element;
using platform::ui::Event;
using platform::ui::EventPhase;
using platform::ui::EventType;

namespace UiLayers {

// Four layers do not stack by their enum value, so fractions slot them between the others:
// StationLabels (1.25) and Backdrop (1.5) lie between PlayerBars (1) and Hud (2), TouchControls
// (5.5) between Screens and Menu, and ViewportMask (-1) comes before all.
float Order(UiLayer layer) noexcept {
  switch (layer) {
    case UiLayer::Backdrop:
      return 1.5f;
    case UiLayer::StationLabels:
      return 1.25f;
    case UiLayer::TouchControls:
      return 5.5f;
    case UiLayer::ViewportMask:
      return -1.0f;
    default:
      return static_cast<float>(static_cast<std::int32_t>(layer));
  }
}

bool IsWorld(UiLayer layer) noexcept {
  return layer == UiLayer::EnemyOverlay || layer == UiLayer::PlayerBars ||
         layer == UiLayer::ReactionLabels || layer == UiLayer::UltimateNames ||
         layer == UiLayer::StationLabels;
}

const Rank* RankOf(const Element& layer) noexcept { return std::any_cast<Rank>(&layer.UserData()); }

Element& Add(Element& root, std::unique_ptr<Element> layer, UiLayer rank) {
  NoKeyNav::Install(&root);
  layer->UserData() = Rank{rank};
  const float order = Order(rank);
  const std::size_t count = root.ChildCount();
  // With Hud (2) and Menu (6) present, TouchControls (5.5) passes index 0 and is inserted at 1.
  for (std::size_t i = 0; i < count; ++i) {
    const Rank* tag = RankOf(root.Child(i));
    if (tag != nullptr && Order(tag->Layer) > order) return root.Insert(i, std::move(layer));
  }
  return root.Add(std::move(layer));
}

void ShowWorld(Element* root, bool show) {
  if (root == nullptr) return;
  for (const auto& child : root->Children()) {
    const Rank* tag = RankOf(*child);
    if (tag != nullptr && IsWorld(tag->Layer)) child->SetStyle("display", show ? "flex" : "none");
  }
}

void FadeWorldForIntro(Element* root, bool intro) {
  if (root == nullptr) return;
  for (const auto& child : root->Children()) {
    const Rank* tag = RankOf(*child);
    // Opacity is a separate style from the display that ShowWorld sets, so neither call undoes the
    // other.
    if (tag != nullptr && IsWorld(tag->Layer)) child->SetStyle("opacity", intro ? 0.0f : 1.0f);
  }
}

}  // namespace UiLayers

namespace NoKeyNav {

void Hook(platform::ui::Panel* panel) {
  if (panel == nullptr) return;
  // The toolkit's navigation is Tab focus moves; off, it never runs.
  panel->SetKeyNavigation(false);
}

void Install(Element* element) {
  if (element == nullptr) return;
  Hook(element->OwnerPanel());
  // An element restyles on every attach, so this hears each new panel.
  element->OnStyleResolved([](Element& e) {
    if (e.OwnerPanel() != nullptr && e.OwnerPanel()->KeyNavigation()) Hook(e.OwnerPanel());
  });
}

}  // namespace NoKeyNav

namespace {

char32_t Lower(char32_t c) noexcept {
  return c < 128 ? static_cast<char32_t>(std::tolower(static_cast<int>(c))) : c;
}

// The first code point of UTF-8 text; 0 for none.
char32_t FirstCodePoint(std::string_view text) noexcept {
  if (text.empty()) return 0;
  const auto b = static_cast<unsigned char>(text[0]);
  if (b < 0x80) return b;
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
  // The shift leaves just the lead byte's payload bits. For bytes C3 A9, extra is 1, the mask 1F
  // gives 3, and the loop makes 3 * 64 + 0x29 = 0xE9. Text cut short ends the loop early.
  char32_t c = b & (0x3F >> extra);
  for (int i = 1; i <= extra && i < static_cast<int>(text.size()); ++i)
    c = (c << 6) | (static_cast<unsigned char>(text[static_cast<std::size_t>(i)]) & 0x3F);
  return c;
}

}  // namespace

// The handlers hold this, so the guard must stay at one address while the field can raise events.
OpeningKeyGuard::OpeningKeyGuard(platform::ui::TextField& field) {
  // Trickle handlers run before the field's own.
  field.On(
      EventType::KeyDown,
      [this](Event& e) {
        if (_armed && KeyMatches(e.KeyCode)) e.StopImmediatePropagation();
      },
      EventPhase::TrickleDown);
  field.On(
      EventType::TextInput,
      [this](Event& e) {
        if (Matches(FirstCodePoint(e.Text))) e.StopImmediatePropagation();
      },
      EventPhase::TrickleDown);
  field.On(
      EventType::KeyUp,
      [this](Event& e) {
        // The release is let through and ends the guard, so the next press of the same key types
        // normally.
        if (_armed && KeyMatches(e.KeyCode)) _armed = false;
      },
      EventPhase::TrickleDown);
}

void OpeningKeyGuard::Arm(std::string_view keyName) {
  _armed = false;
  if (keyName.empty()) return;
  if (keyName == "SPACE") {
    _character = U' ';
    _armed = true;
    return;
  }
  if (keyName.size() == 1 && std::isalnum(static_cast<unsigned char>(keyName[0]))) {
    _character = Lower(static_cast<unsigned char>(keyName[0]));
    _armed = true;
  }
}

bool OpeningKeyGuard::Matches(char32_t c) const noexcept {
  // The zero test keeps an event without text from matching the initial _character of 0.
  return c != 0 && _armed && Lower(c) == _character;
}

// Counts on Key listing A to Z and Digit1 to Digit9 in unbroken runs: '7' becomes Digit1 + 6.
bool OpeningKeyGuard::KeyMatches(platform::Key code) const noexcept {
  using platform::Key;
  if (code == Key::None) return false;
  if (_character == U' ') return code == Key::Space;
  if (_character >= U'a' && _character <= U'z')
    return static_cast<int>(code) == static_cast<int>(Key::A) + static_cast<int>(_character - U'a');
  if (_character >= U'1' && _character <= U'9')
    return static_cast<int>(code) ==
           static_cast<int>(Key::Digit1) + static_cast<int>(_character - U'1');
  if (_character == U'0') return code == Key::Digit0;
  return false;
}

}  // namespace ui
