#pragma once
// The other party members in rows (class frame with the ultimate and its
// charge, name, title or bot build, tag, gold, health, down state, relics
// with tier pips), the small rules of a row, and the chip that shows the
// party code while the inspect key is held.
#include <array>
#include <climits>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Element.h"
#include "ui/hud/HudWrite.h"
#include "ui/kit/IconCatalogs.h"
#include "ui/kit/SegmentBar.h"
#include "ui/kit/SmallLabels.h"

namespace sim {
class SimWorld;
class RunState;
class RunPlayer;
struct PlayerState;
}  // namespace sim

namespace ui {

namespace PartyRowModel {
inline constexpr int ChargeBuckets = 20;
float Charge(const sim::PlayerState& player);
bool Ready(const sim::PlayerState& player);
int UltimateKey(float charge, bool ready) noexcept;
int UltimateKey(const sim::PlayerState& player);
int EquipmentKey(const sim::RunPlayer& member, const sim::RunState* run) noexcept;
bool Spent(const sim::RunPlayer& member, int slot, const sim::RunState* run) noexcept;
bool InRoom(const sim::RunState* run) noexcept;
}  // namespace PartyRowModel

class PartyList : public platform::ui::Element {
 public:
  using RegisterItem = std::function<void(platform::ui::Element&, int row, int slot)>;
  using RegisterUltimate = std::function<void(platform::ui::Element&, int row)>;
  using Titles = std::function<std::string(int playerId)>;

  struct Row {
    platform::ui::Element* Root = nullptr;
    platform::ui::Label* Name = nullptr;
    platform::ui::Label* Preset = nullptr;
    PlayerTag* Tag = nullptr;
    platform::ui::Element* GoldRoot = nullptr;
    platform::ui::Label* Gold = nullptr;
    platform::ui::Label* Health = nullptr;
    int ShownGold = INT_MIN;
    int ShownHealth = INT_MIN;
    int ShownMax = INT_MIN;
    platform::ui::Element* Icon = nullptr;
    platform::ui::Element* IconArt = nullptr;
    SegmentBar* Bar = nullptr;
    std::string ShownName;
    IconImage ShownIcon;
    bool IconSet = false;
    platform::ui::Element* UltFill = nullptr;
    int UltKey = -1;
    platform::ui::Element* ItemsRoot = nullptr;
    std::array<platform::ui::Element*, 4> ItemBoxes{};
    std::array<platform::ui::Element*, 4> ItemIcons{};
    std::array<std::array<platform::ui::Element*, 3>, 4> ItemPips{};
    int ItemsKey = INT_MIN;
    int PlayerId = -1;
    HudWrite::Flag Shown = -1;
    HudWrite::Flag GoldShown = -1;
    HudWrite::Flag PresetShown = -1;
    std::string ShownTitle;
    bool TitleStyled = false;
    std::string ShownTip;
  };

  PartyList(const AbilityIcons* icons, const RunIcons* runIcons, RegisterItem registerItem = {},
            RegisterUltimate registerUltimate = {});

  std::function<void(int row)> ItemsChanged;

  void Show(const sim::SimWorld* world, const sim::RunState* run, int localId,
            const Titles& titles = {});
  void ShowRow(int index, const std::string* name, const IconImage& icon, int segments, bool down,
               bool ready, std::optional<int> gold, float fill, float charge, int health, int max);
  void ShowItems(int row, const sim::RunPlayer* member, const sim::RunState* run);

  bool HasItemIcon(int row, const platform::ui::Element* element) const noexcept;
  PlayerTag* TagOf(int row) const noexcept;
  int PlayerIdOf(int row) const noexcept;
  const Row& RowAt(int row) const { return _rows.at(static_cast<std::size_t>(row)); }
  int RowCount() const noexcept { return static_cast<int>(_rows.size()); }
  // The number of rows shown by the last Show.
  int Shown() const noexcept { return _count; }

 private:
  const AbilityIcons* _icons;
  const RunIcons* _runIcons;
  RegisterItem _registerItem;
  std::vector<Row> _rows;
  int _count = 0;
  // A row's tooltip is built here each frame and copied out only when it
  // changes.
  std::string _tip;
  HudWrite::Flag _shown = -1;
};

class PartyCodeChip : public platform::ui::Element {
 public:
  static constexpr std::string_view Caption = "PARTY CODE";
  static constexpr float DesktopRight = 236.0f;

  PartyCodeChip();

  platform::ui::Label& Code() const noexcept { return *_code; }
  const std::optional<std::string>& ShownText() const noexcept { return _shown; }

  // `altHeld` overrides the inspect key (tests); the code comes from the run
  // launch's hand-over.
  void Refresh(bool covered, std::optional<bool> altHeld = {});
  void Show(const std::optional<std::string>& text);

  static std::optional<std::string> Pick(const std::optional<std::string>& joinedWith,
                                         const std::optional<std::string>& sessionCode);
  static std::optional<std::string> TextFor(bool altHeld, bool covered,
                                            const std::optional<std::string>& code);
  static bool AltHeld();
  static void Plain(platform::ui::Label& label, float size, platform::Color colour, float spacing);

 private:
  platform::ui::Label* _code;
  std::optional<std::string> _shown;
  std::optional<std::string> _raw;
  std::optional<std::string> _norm;
  HudWrite::Flag _displayed = -1;
};

}  // namespace ui
