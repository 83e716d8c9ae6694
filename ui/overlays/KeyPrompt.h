#pragma once
// The key prompt of an interactable: a plate with a key cap and a label,
// such as "[F] Shop" (key cap "F", label "Shop"); in touch mode the key cap
// hides and the label still shows only the part after the key.
// InteractPrompt makes, shows, hides and places prompts over world points.
#include <string>
#include <string_view>

#include "platform/core/MathTypes.h"
#include "platform/ui/Element.h"
#include "sim/core/Vec2.h"
#include "ui/kit/Kit.h"

namespace platform {
class Camera;
}

namespace ui {

class KeyPrompt : public platform::ui::Element {
 public:
  KeyPrompt();

  KeyCap& Key() const noexcept { return *_key; }
  platform::ui::Label& Label() const noexcept { return *_label; }
  const std::string& Text() const noexcept { return _text; }
  bool ShowsKey() const noexcept { return _showKey; }

  void Set(std::string_view text);
  // True only for a text that starts with "[" and holds "] " at index 2 or
  // later: the key is between the brackets, the label after "] ".
  static bool TrySplit(std::string_view text, std::string& key, std::string& label);

 private:
  KeyCap* _key = nullptr;
  platform::ui::Label* _label = nullptr;
  std::string _text;
  bool _showKey = false;
  bool _written = false;
};

namespace InteractPrompt {

// Metres above the floor where prompts and plates stand by default.
inline constexpr float Height = 1.6f;

std::unique_ptr<KeyPrompt> New();
void Hide(platform::ui::Element* element);
// An empty text hides the prompt.
void Show(KeyPrompt* prompt, platform::ui::Element* host, const platform::Camera* camera,
          sim::Vec2 point, std::string_view text, float height);
// The simulation point at the floor's height there plus `height`.
void Place(platform::ui::Element* element, platform::ui::Element* host,
           const platform::Camera* camera, sim::Vec2 point, float height);
void Place(platform::ui::Element* element, platform::ui::Element* host,
           const platform::Camera* camera, platform::Vector3 world);

}  // namespace InteractPrompt

}  // namespace ui
