#pragma once
// Four small pieces several screens share: the build's version in a corner,
// a player's earned title, the class-coloured "P1".."P4" tag and the HUD's
// ultimate slot.
#include <array>
#include <climits>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/Element.h"
#include "sim/core/ids/ClassId.h"
#include "ui/kit/SlotElement.h"

namespace game {
class PlayerLook;
}

namespace ui {

namespace VersionLabel {
const std::string& Version();
// From its parent's right edge, in pixels.
inline constexpr float RightInset = 6.0f;
// "v" and the version, bottom right of its parent.
std::unique_ptr<platform::ui::Label> New();
}  // namespace VersionLabel

namespace TitleText {
inline constexpr std::array<std::string_view, 6> Modifiers{
    "title-text--fire",  "title-text--frost",  "title-text--storm",
    "title-text--adept", "title-text--master", "title-text--archmage"};
// The ember bullet as rich text.
const std::string& GoldBullet();
std::string Of(std::string_view titleId);
std::string Of(const game::PlayerLook* look);
// Floor 12 and up is framed by gold bullets.
std::string Display(std::string_view titleId);
void Style(platform::ui::Element& label, std::string_view titleId);
}  // namespace TitleText

class PlayerTag : public platform::ui::Label {
 public:
  PlayerTag();
  int PlayerId() const noexcept { return _playerId; }
  void Set(int playerId, sim::ClassId classId, bool shown);

  static std::string Tag(int playerId);
  static std::string_view ClassKey(sim::ClassId classId) noexcept;

 private:
  int _playerId = INT_MIN;
  std::string _key;
  bool _hasKey = false;
  bool _shown = true;
};

class UltimateSlot : public platform::ui::Element {
 public:
  static constexpr std::string_view WaitsClass = "slot--waits";
  static constexpr std::string_view NotHereClass = "slot--not-here";
  static constexpr std::string_view ChosenClass = "slot--chosen";

  UltimateSlot();
  SlotElement& Slot() const noexcept { return *_slot; }
  platform::ui::Element& Charge() const noexcept { return *_charge; }

  void Show(const SlotInput& input, const IconImage& icon, sim::Element element, bool waits);
  void PulseNotHere();
  void FlashChosen();
  void Pulse(std::string_view className, int ms);

 private:
  SlotElement* _slot;
  platform::ui::Element* _charge;
  int _capShown = -1;
  float _chargeShown = -1.0f;
};

}  // namespace ui
