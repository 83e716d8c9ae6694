/*
 * Builds a framed prompt from a key cap and a label and positions it where a world point projects
 * onto the host's panel. Show is the full path: it writes the text through Set, makes the prompt
 * visible, then places it. Set remembers its last input, so a repeated call with the same text and
 * input mode changes nothing.
 */
#include "ui/overlays/KeyPrompt.h"

#include "game/input/MobileInputMode.h"
#include "game/world/SimSpace.h"
#include "platform/render/Camera.h"
#include "platform/ui/Panel.h"
#include "presentation/looks/FloorHeights.h"
#include "ui/kit/Invariant.h"
#include "ui/kit/ShapeElement.h"

namespace ui {

namespace {

void Display(platform::ui::Element& element, bool shown) {
  element.SetStyle("display", shown ? "flex" : "none");
}

}  // namespace

KeyPrompt::KeyPrompt() {
  SetPicking(platform::ui::PickingMode::Ignore);
  AddClass("interact-prompt");
  Kit::Framed(*this, ShapeKind::Chamfer);
  _key = &Make<KeyCap>("");
  _key->AddClass("prompt-key");
  _label = &Make<platform::ui::Label>("");
  _label->SetPicking(platform::ui::PickingMode::Ignore);
  _label->AddClass("prompt-label");
  Display(*this, false);
}

// Both outputs are cleared first, so a failed split leaves them empty. In "[F] Shop" the close is
// at index 2, so the key is the one character at index 1 and the label starts at index 4. "[]
// Shop" has it at index 1 and is refused, as its key would be empty.
bool KeyPrompt::TrySplit(std::string_view text, std::string& key, std::string& label) {
  key.clear();
  label.clear();
  if (text.empty() || text.front() != '[') return false;
  const std::size_t close = text.find("] ");
  if (close == std::string_view::npos || close < 2) return false;
  key.assign(text.substr(1, close - 1));
  label.assign(text.substr(close + 2));
  return true;
}

void KeyPrompt::Set(std::string_view text) {
  const bool showKey = !game::MobileInputMode::Enabled();
  // The input mode is compared too, since a switch to touch must hide the cap even when the text
  // stays the same.
  if (_written && text == _text && showKey == _showKey) return;
  _written = true;
  _showKey = showKey;
  _text.assign(text);
  std::string key, label;
  if (TrySplit(_text, key, label)) {
    _key->SetKey(key);
    Display(*_key, showKey);
    _label->SetText(label);
  } else {
    Display(*_key, false);
    _label->SetText(_text);
  }
}

namespace InteractPrompt {

std::unique_ptr<KeyPrompt> New() { return std::make_unique<KeyPrompt>(); }

void Hide(platform::ui::Element* element) {
  if (element != nullptr) Display(*element, false);
}

void Show(KeyPrompt* prompt, platform::ui::Element* host, const platform::Camera* camera,
          sim::Vec2 point, std::string_view text, float height) {
  if (prompt == nullptr) return;
  if (text.empty()) {
    Hide(prompt);
    return;
  }
  prompt->Set(text);
  Display(*prompt, true);
  Place(prompt, host, camera, point, height);
}

void Place(platform::ui::Element* element, platform::ui::Element* host,
           const platform::Camera* camera, sim::Vec2 point, float height) {
  platform::Vector3 world = game::SimSpace::ToWorld(point, 0.0f);
  // The floor is looked up before the height is added: floor 0.5 and height 1.6 give y 2.1.
  world.y = presentation::FloorHeights::At(world) + height;
  Place(element, host, camera, world);
}

void Place(platform::ui::Element* element, platform::ui::Element* host,
           const platform::Camera* camera, platform::Vector3 world) {
  if (host == nullptr || host->OwnerPanel() == nullptr || element == nullptr || camera == nullptr)
    return;
  const platform::Vector3 screen = camera->WorldToScreenPoint(world);
  const platform::Vector2 at = host->OwnerPanel()->ScreenToPanel({screen.x, screen.y});
  element->SetStyle("left", Invariant(at.x) + "px");
  element->SetStyle("top", Invariant(at.y) + "px");
}

}  // namespace InteractPrompt

}  // namespace ui
