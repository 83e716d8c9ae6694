#pragma once
// The co-op run summary panel: where the run ended, the player's build as
// chips, four party totals, the reactions set off, one column per player, and
// a damage breakdown card that opens beside a column while the pointer rests
// on it and stays pinned after a click.
#include <functional>
#include <map>
#include <string>

#include "net/recording/RunReport.h"
#include "net/recording/RunTally.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Rect.h"
#include "ui/kit/IconCatalogs.h"
#include "ui/kit/ScreenPanel.h"

namespace sim {
class RunState;
}

namespace ui {

class SummaryScreen : public ScreenPanel {
 public:
  SummaryScreen();

  // The tally is read (and gains empty lines for players it lacks); it and
  // the run may be absent and must outlive the shown summary.
  void Show(const net::RunSummary& summary, const RunIcons* icons, net::RunTally* tally,
            int localId, const AbilityIcons* abilities, const sim::RunState* run,
            const StatusIcons* statusIcons);
  void OpenBreakdown(int playerId, bool pin);
  void CloseBreakdown();
  bool Unpin();

  int BreakdownOpen() const noexcept { return _open; }
  bool Pinned() const noexcept { return _pinned; }
  platform::ui::Element& Breakdown() const noexcept { return *_breakdown; }
  platform::ui::Label& Where() const noexcept { return *_where; }
  platform::ui::Label& Kills() const noexcept { return *_kills; }
  platform::ui::Label& Gold() const noexcept { return *_gold; }
  platform::ui::Element& DamageCell() const noexcept { return *_damageCell; }
  platform::ui::Element& Players() const noexcept { return *_players; }
  platform::ui::Element& BuildChips() const noexcept { return *_buildChips; }
  platform::ui::Element& ReactionChips() const noexcept { return *_reactionChips; }

  // Where the card goes, in panel space: beside the anchor, to its left when
  // the right would pass the root's edge less 8, lifted to end 8 above the
  // root's bottom but never above 8.
  static platform::Vector2 PlaceAt(platform::Rect anchor, platform::Vector2 card,
                                   platform::Rect root) noexcept;
  // Where a card placed at `at` goes instead when it would lie on the
  // panel's buttons (a press meant for one would land on the card): lifted
  // to end 8 above them, else beside the anchor's other side, lifted or
  // not, else below them, each only where it stays 8 inside the root; `at`
  // when none of those clears them either.
  static platform::Vector2 ClearOfButtons(platform::Vector2 at, platform::Vector2 card,
                                          platform::Rect anchor, platform::Rect buttons,
                                          platform::Rect root) noexcept;
  // At least 10000: thousands with one decimal and "k"; else whole.
  static std::string Amount(float amount);

  std::function<void()> ReturnToHub;
  std::function<void()> NewRun;
  std::function<void()> SameSeed;

 private:
  void Hover(platform::ui::Element& anchor, int playerId);
  void Fill(const net::RunTally::Line& line);
  void Place();
  bool IsAnchor(const platform::ui::Element* element) const noexcept;

  platform::ui::Label* _where = nullptr;
  platform::ui::Element* _buildChips = nullptr;
  platform::ui::Label* _killsCaption = nullptr;
  platform::ui::Label* _kills = nullptr;
  platform::ui::Label* _damage = nullptr;
  platform::ui::Label* _gold = nullptr;
  platform::ui::Label* _reactions = nullptr;
  platform::ui::Label* _reactionSection = nullptr;
  platform::ui::Element* _reactionChips = nullptr;
  platform::ui::Element* _players = nullptr;
  platform::ui::Element* _damageCell = nullptr;
  platform::ui::Element* _buttons = nullptr;
  platform::ui::Element* _breakdown = nullptr;
  platform::ui::Label* _breakdownTitle = nullptr;
  platform::ui::Element* _breakdownSections = nullptr;
  platform::ui::Label* _breakdownTotal = nullptr;
  std::map<int, platform::ui::Element*> _anchors;
  net::RunTally* _tally = nullptr;
  const AbilityIcons* _abilities = nullptr;
  const StatusIcons* _statusIcons = nullptr;
  int _localId = 0;
  int _open = -1;
  platform::ui::Element* _openAnchor = nullptr;
  bool _pinned = false;
};

}  // namespace ui
