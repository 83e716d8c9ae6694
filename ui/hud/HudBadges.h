#pragma once
// Two small HUD widgets: the points badge, which pulses when the owed count
// rises, and the spectate banner shown while the local player is down or
// waiting to join.
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/Element.h"
#include "ui/hud/HudWrite.h"

namespace ui {

class PointsBadge : public platform::ui::Element {
 public:
  PointsBadge();

  platform::ui::Label& Label() const noexcept { return *_label; }
  platform::ui::Element& Glow() const noexcept { return *_glow; }
  float Pulse() const noexcept { return _pulse; }

  // `world` is an identity only: a new one restarts the tracking.
  void Track(int points, const void* world, float now);
  void PulseFrom(float now) noexcept { _rose = now; }
  void Reset() noexcept;

 private:
  platform::ui::Element* _glow;
  platform::ui::Label* _label;
  int _seen = -1;
  const void* _world = nullptr;
  float _rose = -std::numeric_limits<float>::infinity();
  float _pulse = -1.0f;
};

class SpectateBanner : public platform::ui::Element {
 public:
  static constexpr std::string_view Title = "Joining at the next room\u2026";
  static constexpr std::string_view PracticeTitle = "Joining practice\u2026";
  static constexpr std::string_view AfterBossTitle = "Joining after the floor boss\u2026";
  static constexpr std::string_view FallenTitle =
      "A teammate can lift you, or rise when the room is cleared";

  explicit SpectateBanner(std::function<void()> switchTeammate);

  platform::ui::Element& Body() const noexcept { return *_body; }
  platform::ui::Label& Heading() const noexcept { return *_heading; }
  platform::ui::Label& Watching() const noexcept { return *_watching; }

  void Show(bool spectating, const std::optional<std::string>& watching, bool afterBoss,
            bool practice, bool fallen, bool touch, bool canSwitch);

 private:
  platform::ui::Element* _body;
  platform::ui::Label* _heading;
  platform::ui::Label* _watching;
  std::string _shownName;
  std::string _shownHint;
  bool _shownOnce = false;
  std::function<void()> _switch;
  HudWrite::Flag _shown = -1;
};

}  // namespace ui
