#pragma once
// The local player's own panel at the bottom of the HUD: tag, health bar
// with its trailing ghost and ward, health numbers, level and experience,
// gold on a hex coin, and the gains of a room clear as fading tags.
#include <climits>
#include <string_view>

#include "platform/ui/Element.h"
#include "sim/core/ids/RunEnums.h"
#include "ui/hud/HudWrite.h"
#include "ui/kit/IconCatalogs.h"
#include "ui/kit/SegmentBar.h"
#include "ui/kit/SmallLabels.h"

namespace ui {

class HudVitals : public platform::ui::Element {
 public:
  explicit HudVitals(const IconImage& goldIcon = {});

  PlayerTag& Tag() const noexcept { return *_tag; }
  SegmentBar& Health() const noexcept { return *_health; }
  platform::ui::Label& HealthText() const noexcept { return *_healthText; }
  platform::ui::Label& Level() const noexcept { return *_level; }
  SegmentBar& Xp() const noexcept { return *_xp; }
  platform::ui::Label& Gold() const noexcept { return *_gold; }
  platform::ui::Label& GoldGain() const noexcept { return *_goldGain; }
  platform::ui::Label& XpGain() const noexcept { return *_xpGain; }
  platform::ui::Element& GoldRow() const noexcept { return *_goldRow; }
  platform::ui::Element& XpRow() const noexcept { return *_xpRow; }
  platform::ui::Element& Coin() const noexcept { return *_coin; }
  platform::ui::Element& Sparkle() const noexcept { return *_sparkle; }
  float GhostShare() const noexcept { return _ghost; }

  void SetRunProgress(bool shown);
  void ShatterWard(float now);
  // `now` is the frame clock the ward burst follows.
  void ShowValues(float health, float maxHealth, int level, float xp, int gold, float deltaTime,
                  float ward, float now = 0.0f);
  void ShowGain(int gold, int xp, sim::RoomReward door, float age, float xpSweep);

  static void SetTag(platform::ui::Label& tag, int amount, std::string_view suffix, int& shown,
                     bool door, float age, float seconds);
  void ShowGlint(float age);

 private:
  PlayerTag* _tag;
  SegmentBar* _health;
  platform::ui::Label* _healthText;
  platform::ui::Element* _xpRow;
  SegmentBar* _xp;
  platform::ui::Label* _level;
  platform::ui::Label* _xpGain;
  platform::ui::Element* _goldRow;
  platform::ui::Element* _coin;
  platform::ui::Element* _sparkle;
  platform::ui::Label* _gold;
  platform::ui::Label* _goldGain;

  int _healthShown = INT_MIN;
  int _maxShown = INT_MIN;
  int _levelShown = INT_MIN;
  int _goldShown = INT_MIN;
  float _ghost = 1.0f;
  int _goldTagShown = INT_MIN;
  int _xpTagShown = INT_MIN;
  bool _goldFlash = false;
  bool _xpFlash = false;
  bool _glint = true;
  HudWrite::Flag _progress = -1;
};

}  // namespace ui
