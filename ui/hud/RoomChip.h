#pragma once
// The room chip at the top of the HUD (where the party is, the wave or who
// it waits for, the room's type and reward icons, its modifiers and the
// enemies left), the full-screen room fade at the end of a door vote, and
// the pip kinds of an enemy count.
#include <array>
#include <climits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Element.h"
#include "sim/core/ids/RoomSpec.h"
#include "sim/core/ids/RunEnums.h"
#include "ui/hud/HudModel.h"
#include "ui/hud/HudWrite.h"
#include "ui/kit/IconCatalogs.h"

namespace sim {
class SimWorld;
class RunState;
class WaveDirector;
}  // namespace sim

namespace ui {

// The room chip's tip: a row per modifier with icon, name, tier pips and
// effect, a boss row when the floor's boss lies ahead, and the service that
// follows.
class RoomTip : public platform::ui::Element {
 public:
  struct Row {
    platform::ui::Element* Root = nullptr;
    platform::ui::Element* Icon = nullptr;
    platform::ui::Element* Pips = nullptr;
    platform::ui::Label* Name = nullptr;
    platform::ui::Label* Effect = nullptr;
    std::array<platform::ui::Element*, 5> Pip{};
  };

  explicit RoomTip(const RunIcons* icons);

  const Row& RowAt(int i) const { return _row.at(static_cast<std::size_t>(i)); }
  platform::ui::Element& Rows() const noexcept { return *_rows; }
  platform::ui::Element& BossRow() const noexcept { return *_bossRow; }
  platform::ui::Element& Footer() const noexcept { return *_footer; }
  platform::ui::Label& AfterText() const noexcept { return *_afterText; }

  void Show(const HudModel::RoomTipData& tip);
  void Hide();

  static platform::ui::Label& Text(platform::ui::Element& parent, std::string_view className);
  static platform::ui::Element& Plain(std::string_view className, platform::ui::Element& parent);

 private:
  const RunIcons* _icons;
  platform::ui::Element* _rows;
  platform::ui::Element* _bossRow;
  platform::ui::Element* _bossIcon;
  std::array<Row, 5> _row{};
  platform::ui::Element* _footer;
  platform::ui::Element* _after;
  platform::ui::Element* _afterIcon;
  platform::ui::Label* _afterText;
};

class RoomChip : public platform::ui::Element {
 public:
  explicit RoomChip(const RunIcons* runIcons);

  platform::ui::Element& Body() const noexcept { return *_body; }
  platform::ui::Element& TypeIcon() const noexcept { return *_typeIcon; }
  platform::ui::Element& RewardIcon() const noexcept { return *_rewardIcon; }
  platform::ui::Element& ModIcons() const noexcept { return *_mods; }
  platform::ui::Label& Where() const noexcept { return *_where; }
  platform::ui::Label& Wave() const noexcept { return *_wave; }
  platform::ui::Label& Enemies() const noexcept { return *_enemies; }
  RoomTip& Tip() const noexcept { return *_tip; }
  int Writes() const noexcept { return _writes; }

  void Show(const sim::RunState* run, const sim::WaveDirector* director, bool doorsShown,
            const std::optional<std::string>& waiting);
  void ShowText(std::string_view where, std::string_view wave, std::optional<sim::RoomType> type,
                sim::RoomReward reward);
  void ShowModifiers(const sim::RoomSpec& spec);
  void ShowEnemies(int remaining);
  // Whether the HUD wants the chip; it shows only with a place to name.
  void Display(bool wanted);
  static void SetIcon(platform::ui::Element& box, const IconImage* icon);

 private:
  const RunIcons* _runIcons;
  platform::ui::Element* _body;
  platform::ui::Element* _typeIcon;
  platform::ui::Element* _rewardIcon;
  platform::ui::Element* _mods;
  std::array<platform::ui::Element*, 5> _modIcons{};
  // The sprite each modifier icon shows, so that a new wave line leaves them be.
  std::array<const IconImage*, 5> _modShown{};
  platform::ui::Label* _where;
  platform::ui::Label* _wave;
  platform::ui::Label* _enemies;
  RoomTip* _tip;
  int _key = INT_MIN;
  int _type = -1;
  int _reward = -1;
  int _enemyCount = INT_MIN;
  int _writes = 0;
  bool _wanted = true;
  HudWrite::Flag _shown = -1;
  HudWrite::Flag _waveShown = -1;
  HudWrite::Flag _modsShown = -1;
};

class RoomFade : public platform::ui::Element {
 public:
  RoomFade();
  float AlphaShown() const noexcept { return _alpha; }

  static float Target(const sim::SimWorld* world, bool roomBuilt, bool roomStarted,
                      std::optional<float> renderTick = {});
  void Show(float target, float deltaTime);

 private:
  float _alpha = 0.0f;
  HudWrite::Flag _shown = -1;
  std::string _opacity;
};

enum class PipKind : int { Boss = 0, Elite = 1, Regular = 2, Killed = 3 };

namespace PipModel {
void Build(std::vector<PipKind>& into, int livingBosses, int livingElites, int livingRegular,
           int pending, int killed);
void Add(std::vector<PipKind>& into, PipKind kind, int count);
int Rows(int count) noexcept;
}  // namespace PipModel

}  // namespace ui
