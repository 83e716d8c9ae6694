#pragma once
// The "Expedition ledger": this device's recent runs with their standing at
// the run archive service, and the service's board of replay-verified runs.
// Every row opens the full report over the ledger. Nothing runs per frame:
// only presses and the continuations of its requests, which drop their
// answer once a later request or a hide has raised the generation.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/recording/RunReport.h"
#include "net/recording/RunServiceWire.h"
#include "ui/kit/IconCatalogs.h"
#include "ui/kit/Kit.h"
#include "ui/kit/ScreenPanel.h"

namespace ui {

class RunReportView;

class RunArchiveView : public ScreenPanel {
 public:
  static constexpr std::string_view BoardStatus =
      "Ranked by cleared floor, then room, then shortest duration. Every run is replay-verified.";
  static constexpr std::string_view LastViewedClass = "archive-row--last-viewed";

  RunArchiveView(const AbilityIcons* abilities, const RunIcons* icons, const StatusIcons* statuses);
  ~RunArchiveView() override;

  void Open();
  void Hide();
  std::function<void()> Closed;

  // The tab presses.
  void ShowRecent();
  void ShowGlobal();
  void Refresh();
  void RetryPending();
  void Load(const std::string& id);
  void Inspect(const net::RunReport& report, const std::string& id);
  // One board entry as a row (what a board answer adds per entry).
  platform::ui::Element& BoardRow(const net::RunBoardEntry& entry);
  void FitWidth(float width);

  static std::string PartyName(int size);
  static std::string PartyNames(const std::vector<net::RunBoardSeat>* seats);
  static std::optional<std::string> SeatTitles(const std::vector<net::RunBoardSeat>* seats);
  // The date ("dd MMM yyyy") and time ("HH:mm") in the device's time zone.
  static std::pair<std::string, std::string> LocalFinishTime(std::string_view utc);

  bool Global() const noexcept { return _global; }
  bool Busy() const noexcept { return _busy; }
  int Request() const noexcept { return _request; }
  platform::ui::Element& Tabs() const noexcept { return *_tabs; }
  platform::ui::Element& Rows() const noexcept { return *_rows; }
  platform::ui::Label& Description() const noexcept { return *_description; }
  platform::ui::Label& Range() const noexcept { return *_range; }
  platform::ui::Label& Status() const noexcept { return *_status; }
  KitButton& RefreshButton() const noexcept { return *_refresh; }
  KitButton& RetryButton() const noexcept { return *_retry; }
  KitButton& CloseButton() const noexcept { return *_close; }
  platform::ui::Element& ReportLayer() const noexcept { return *_layer; }
  // The report shown over the ledger, or null.
  RunReportView* Report() const noexcept { return _report; }

 private:
  void Toolbar();
  void LocalRows();
  platform::ui::Element& Row(int rank, const std::string& names, const std::string& note, int floor,
                             int room, std::int32_t ticks, const std::string& finished,
                             std::function<void()> open, const std::optional<std::string>& extra,
                             std::string_view extraClass);
  static platform::ui::Element& Cell(platform::ui::Element& parent, std::string_view role,
                                     std::string_view title,
                                     const std::optional<std::string>& subtitle);
  void SetRowId(platform::ui::Element& row, const std::string& id);
  void Empty(std::string_view title, std::string_view description);
  void SetStatus(std::string_view text, bool error);
  void SetBusy(bool busy);
  void RefreshVerifying(int generation);
  void CloseReport();

  const AbilityIcons* _abilities;
  const RunIcons* _icons;
  const StatusIcons* _statuses;
  bool _global = false;
  bool _busy = false;
  int _request = 0;
  std::pair<bool, std::string> _lastViewed{false, {}};
  std::shared_ptr<RunArchiveView*> _self;
  platform::ui::Label* _description = nullptr;
  platform::ui::Element* _tabs = nullptr;
  KitButton* _recentTab = nullptr;
  KitButton* _globalTab = nullptr;
  platform::ui::Element* _filters = nullptr;
  KitButton* _refresh = nullptr;
  platform::ui::Element* _head = nullptr;
  platform::ui::Element* _rows = nullptr;
  platform::ui::Label* _range = nullptr;
  platform::ui::Element* _pages = nullptr;
  platform::ui::Label* _status = nullptr;
  KitButton* _retry = nullptr;
  KitButton* _close = nullptr;
  platform::ui::Element* _layer = nullptr;
  RunReportView* _report = nullptr;
};

}  // namespace ui
