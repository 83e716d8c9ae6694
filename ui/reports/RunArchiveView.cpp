/*
 * Lists finished runs, either those saved on the device or the global leaderboard, and opens the
 * full report of the one picked. Refresh rebuilds the list for the tab in _global; a local row
 * goes straight to Inspect, while a board row goes through Load, which fetches the report first.
 * Slow work answers through callbacks that hold a weak handle to the view and the value _request
 * had when they started. Raising _request therefore makes earlier answers stale, and a callback
 * must check both before it touches the view.
 */
#include "ui/reports/RunArchiveView.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>

#include "game/archive/RunArchiveCloud.h"
#include "game/archive/RunArchiveStore.h"
#include "game/archive/RunArchiveUploads.h"
#include "game/input/MobileInputMode.h"
#include "platform/sys/Log.h"
#include "presentation/kit/UiPalette.h"
#include "ui/kit/SmallLabels.h"
#include "ui/reports/RunReportView.h"
#include "ui/reports/RunSummaryModel.h"

namespace ui {

using platform::ui::Element;
using platform::ui::Label;

namespace {

// Sets visibility and display together. Showing clears the inline display instead of naming a
// value, so whatever the style classes ask for applies again.
void Show(Element& e, bool shown) {
  e.SetVisible(shown);
  if (shown)
    e.ClearStyle("display");
  else
    e.SetStyle("display", "none");
}

// Empty text counts as blank too. The cast matters because isspace is undefined for negative char
// values, which UTF-8 bytes can be.
bool Blank(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
}

std::string Join(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& part : parts) {
    if (!out.empty()) out += ", ";
    out += part;
  }
  return out;
}

// Digits at [at, at + n) as a number, else -1.
int Digits(std::string_view text, std::size_t at, std::size_t n) {
  // A field cut off by the end of the text also gives -1, which the callers' range checks turn
  // away.
  if (at + n > text.size()) return -1;
  int value = 0;
  for (std::size_t i = at; i < at + n; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

std::string LocalZoneName() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_zone != nullptr ? std::string(local.tm_zone) : std::string("local time");
}

}  // namespace

// Builds the fixed frame once: tabs, controls, table head, scrolling rows, footer and the report
// layer. The rows and the figures in the texts come later, from Refresh, so the view needs Open or
// a tab press before it lists anything.
RunArchiveView::RunArchiveView(const AbilityIcons* abilities, const RunIcons* icons,
                               const StatusIcons* statuses)
    : ScreenPanel("Expedition ledger"),
      _abilities(abilities),
      _icons(icons),
      _statuses(statuses),
      _self(std::make_shared<RunArchiveView*>(this)) {
  SetName("run-archive");
  AddClass("run-report");
  AddClass("run-archive");
  EnableClass("archive-touch", game::MobileInputMode::Enabled());
  Footer().SetVisible(false);
  Footer().SetStyle("display", "none");
  Corner().SetVisible(false);
  Corner().SetStyle("display", "none");

  auto& body = Body();
  _description = &ScreenPanel::Text(body, "archive-description", "");
  _tabs = &ScreenPanel::Child(body, "archive-tabs");
  _recentTab =
      &static_cast<KitButton&>(_tabs->Add(Kit::Button("Recent runs", [this] { ShowRecent(); })));
  _globalTab = &static_cast<KitButton&>(
      _tabs->Add(Kit::Button("Global leaderboard", [this] { ShowGlobal(); })));
  for (KitButton* tab : {_recentTab, _globalTab}) tab->AddClass("report-tab");
  auto& controls = ScreenPanel::Child(body, "archive-controls");
  _filters = &ScreenPanel::Child(controls, "archive-filters");
  _refresh = &static_cast<KitButton&>(controls.Add(Kit::Button("Refresh", [this] { Refresh(); })));
  _refresh->AddClass("archive-refresh");

  _head = &ScreenPanel::Child(body, "archive-table-head");
  for (const auto& [role, title] :
       {std::pair{"archive-rank", "#"}, std::pair{"archive-party", "Expedition party"},
        std::pair{"archive-date", "Finished (local)"},
        std::pair{"archive-progress", "Deepest clear"}, std::pair{"archive-duration", "Duration"},
        std::pair{"archive-open", "Report"}})
    Cell(*_head, role, title, std::nullopt);
  auto& scroll = body.Make<platform::ui::ScrollView>("archive-scroll");
  scroll.AddClass("report-scroll");
  scroll.AddClass("archive-scroll");
  _rows = &ScreenPanel::Child(scroll.Content(), "archive-rows");
  // The head stands outside the scroll view, so it copies the rows' width to keep its columns over
  // theirs.
  _rows->OnLayoutChanged([this](Element&, platform::Rect before, platform::Rect after) {
    if (before.Width != after.Width)
      _head->SetStyle("width", presentation::UiPalette::Px(after.Width));
  });
  auto& bottom = ScreenPanel::Child(body, "archive-bottom");
  _range = &ScreenPanel::Text(bottom, "archive-range", "");
  _pages = &ScreenPanel::Child(bottom, "archive-pages");
  auto& footer = ScreenPanel::Child(body, "archive-footer");
  _status = &ScreenPanel::Text(footer, "archive-status", "");
  _retry = &static_cast<KitButton&>(
      footer.Add(Kit::Button("Retry uploads", [this] { RetryPending(); })));
  _close = &static_cast<KitButton&>(footer.Add(Kit::Button(
      "Close ledger",
      [this] {
        // Looked up at the press, so the owner may set Closed after construction or leave it
        // empty.
        if (Closed) Closed();
      },
      true)));

  _layer = &ScreenPanel::Child(*this, "archive-report-layer");
  _layer->SetName("archive-report-layer");
  _layer->SetStyleText("position: absolute; left: -20px; top: -20px; right: -20px; bottom: -20px");
  Show(*_layer, false);

  OnLayoutChanged([this](Element&, platform::Rect before, platform::Rect after) {
    if (before.Width != after.Width) FitWidth(after.Width);
  });
}

// Callbacks still waiting hold only a weak handle to _self. Those that find it expired, or
// pointing to null, leave without touching the view.
RunArchiveView::~RunArchiveView() { *_self = nullptr; }

// Widths below 1100 get the compact layout; exactly 1100 does not.
void RunArchiveView::FitWidth(float width) { EnableClass("archive-compact", width < 1100.0f); }

// Touch mode is read again here since it may have changed since the view was built. A report left
// open from last time is closed, so the ledger starts at its list.
void RunArchiveView::Open() {
  EnableClass("archive-touch", game::MobileInputMode::Enabled());
  Show(*this, true);
  CloseReport();
  Refresh();
}

// Raising _request makes pending loads stale and cancels a running upload drain, so nothing writes
// to the hidden view. The next Open enables the controls again through Refresh.
void RunArchiveView::Hide() {
  _busy = false;
  ++_request;
  Show(*this, false);
}

void RunArchiveView::ShowRecent() {
  _global = false;
  Refresh();
}

void RunArchiveView::ShowGlobal() {
  _global = true;
  Refresh();
}

// Any size other than 1, 2 or 3 reads "Four players".
std::string RunArchiveView::PartyName(int size) {
  switch (size) {
    case 1:
      return "Solo";
    case 2:
      return "Duo";
    case 3:
      return "Trio";
    default:
      return "Four players";
  }
}

// A null or empty seat list gives an empty string, which Row shows as "Unknown party". Only guests
// can be marked unconfirmed; the Confirmed flag of other kinds is ignored.
std::string RunArchiveView::PartyNames(const std::vector<net::RunBoardSeat>* seats) {
  std::vector<std::string> names;
  if (seats != nullptr)
    for (const auto& seat : *seats) {
      std::string name = Blank(seat.Name) ? std::string("Unknown") : seat.Name;
      if (seat.Kind == "companion")
        name += " (companion)";
      else if (seat.Kind == "guest" && !seat.Confirmed)
        name += " (unconfirmed)";
      names.push_back(std::move(name));
    }
  return Join(names);
}

// Seats whose title has no text are left out. Without any title the result is nullopt, not an
// empty string, so that Row adds no extra line.
std::optional<std::string> RunArchiveView::SeatTitles(const std::vector<net::RunBoardSeat>* seats) {
  std::vector<std::string> titles;
  if (seats != nullptr)
    for (const auto& seat : *seats) {
      const std::string title = TitleText::Of(seat.Title);
      if (title.empty()) continue;
      titles.push_back((Blank(seat.Name) ? std::string("Unknown") : seat.Name) + " \u00B7 " +
                       title);
    }
  if (titles.empty()) return std::nullopt;
  return Join(titles);
}

// Returns the date and the time of day in the device's zone, or a dash and "Date unavailable" for
// text it cannot read. Every field is checked before conversion, because timegm would quietly
// carry an impossible date such as 31 April over into the next month.
std::pair<std::string, std::string> RunArchiveView::LocalFinishTime(std::string_view utc) {
  const std::pair<std::string, std::string> unavailable{"\u2014", "Date unavailable"};
  // yyyy-MM-dd, "T" or a space, HH:mm[:ss[.f…]], then Z, an offset or nothing (UTC).
  if (utc.size() < 16 || utc[4] != '-' || utc[7] != '-' || (utc[10] != 'T' && utc[10] != ' ') ||
      utc[13] != ':')
    return unavailable;
  const int year = Digits(utc, 0, 4), month = Digits(utc, 5, 2), day = Digits(utc, 8, 2);
  const int hour = Digits(utc, 11, 2), minute = Digits(utc, 14, 2);
  int second = 0;
  std::size_t at = 16;
  if (at < utc.size() && utc[at] == ':') {
    // With the digits missing, second becomes -1 and `at` may pass the end; the later bounds tests
    // allow for that and the range check rejects the value.
    second = Digits(utc, at + 1, 2);
    at += 3;
    if (at < utc.size() && utc[at] == '.') {
      ++at;
      const std::size_t start = at;
      while (at < utc.size() && utc[at] >= '0' && utc[at] <= '9') ++at;
      // A point needs at least one digit after it. The fraction itself is dropped.
      if (at == start) return unavailable;
    }
  }
  long offset = 0;
  if (at < utc.size()) {
    // Nothing to do: Z leaves the offset at 0, but it must be the last character.
    if (utc[at] == 'Z' && at + 1 == utc.size()) {
    } else if ((utc[at] == '+' || utc[at] == '-') && utc.size() == at + 6 && utc[at + 3] == ':') {
      const int h = Digits(utc, at + 1, 2), m = Digits(utc, at + 4, 2);
      if (h < 0 || m < 0 || h > 14 || m > 59) return unavailable;
      // 12:30+02:00 gives 7200 seconds, and subtracting them below yields 10:30 UTC.
      offset = (utc[at] == '-' ? -1 : 1) * (h * 3600L + m * 60L);
    } else {
      return unavailable;
    }
  }
  // February allows 29 here; the leap test below then refuses it in ordinary years, so 2000 passes
  // and 1900 does not.
  static constexpr int Days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > Days[month - 1] || hour < 0 ||
      hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
    return unavailable;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (month == 2 && day == 29 && !leap) return unavailable;
  std::tm fields{};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  // timegm reads the fields as UTC, where mktime would apply the local zone and shift the result.
  const std::time_t instant = timegm(&fields) - offset;
  // localtime_r is not required to load the time zone itself, so this comes first.
  tzset();
  std::tm local{};
  if (localtime_r(&instant, &local) == nullptr) return unavailable;
  char date[32];
  char time[16];
  std::strftime(date, sizeof date, "%d %b %Y", &local);
  std::strftime(time, sizeof time, "%H:%M", &local);
  return {date, time};
}

// The title is child 0 and the subtitle, if given, child 1. An empty subtitle still makes its
// element; nullopt makes none.
Element& RunArchiveView::Cell(Element& parent, std::string_view role, std::string_view title,
                              const std::optional<std::string>& subtitle) {
  auto& cell = ScreenPanel::Child(parent, role);
  cell.Add(Kit::Text("archive-cell-title", title));
  if (subtitle) cell.Add(Kit::Text("archive-cell-note", *subtitle));
  return cell;
}

void RunArchiveView::SetStatus(std::string_view text, bool error) {
  _status->SetText(text);
  _status->EnableClass("archive-status--error", error);
}

// The tabs and the close button are not disabled, so the player can leave a slow load; switching
// tab raises _request and the old answer is dropped.
void RunArchiveView::SetBusy(bool busy) {
  _busy = busy;
  for (Element* e : {static_cast<Element*>(_refresh), static_cast<Element*>(_retry), _rows, _pages})
    e->SetEnabled(!busy);
}

void RunArchiveView::Empty(std::string_view title, std::string_view description) {
  auto& block = ScreenPanel::Child(*_rows, "archive-empty");
  block.Add(Kit::Text("report-subtitle", title));
  block.Add(Kit::Text("report-note", description));
}

// Brings the texts and the active tab in line with _global, and counts the waiting uploads afresh.
// The retry button shows only when there is at least one.
void RunArchiveView::Toolbar() {
  _recentTab->EnableClass("report-tab--active", !_global);
  _globalTab->EnableClass("report-tab--active", _global);
  _description->SetText(_global
                            ? "The top 100 replay-verified expeditions across all party sizes. "
                              "Open a report to explore the builds behind the run."
                            : "Your last 10 expeditions, saved on this device. Revisit a build, "
                              "compare contributions and learn from each run.");
  _filters->Clear();
  _filters->Add(Kit::Text("archive-filter-note", _global
                                                     ? "All party sizes \u00B7 One shared ranking"
                                                     : "Newest first \u00B7 Full reports stored "
                                                       "locally"));
  const std::size_t pending = game::RunArchiveStore::Pending().size();
  _retry->SetText("Retry uploads (" + std::to_string(pending) + ")");
  Show(*_retry, pending >= 1);
}

// Starts over for the current tab and overtakes whatever was running. It does not look at _busy,
// as taking over from a pending load is how tab switches work. Local rows are filled before it
// returns; leaderboard rows arrive in the callback.
void RunArchiveView::Refresh() {
  const int generation = ++_request;
  Toolbar();
  _rows->Clear();
  _pages->Clear();
  _range->SetText("");
  SetBusy(true);
  SetStatus("", false);
  if (!_global) {
    // A store that cannot be read ends up as an error in the status line, and the steps below
    // still run, so the controls are enabled again.
    try {
      LocalRows();
    } catch (const std::exception& e) {
      SetStatus(e.what(), true);
    }
    RefreshVerifying(generation);
    // Does not wait for verification to finish: the saved rows can be used meanwhile. The check
    // leaves the controls alone if a newer request has taken over.
    if (generation == _request) SetBusy(false);
    return;
  }
  SetStatus("Loading the global leaderboard\u2026", false);
  std::weak_ptr<RunArchiveView*> weak = _self;
  game::RunArchiveCloud::Board().OnEnd(
      [weak, generation](const platform::Async<std::vector<net::RunBoardEntry>>& board) {
        const auto self = weak.lock();
        // The order counts: the handle must lock, then point to a view, before _request may be
        // read.
        if (!self || *self == nullptr || (*self)->_request != generation) return;
        RunArchiveView& view = **self;
        if (board.IsFailed()) {
          view.SetStatus(board.Failure().Message, true);
          view.Empty("The leaderboard is unavailable",
                     "Try Refresh in a moment, or open Recent runs to inspect your saved reports.");
        } else {
          const auto& entries = board.Value();
          view.SetStatus(BoardStatus, false);
          view._range->SetText(entries.empty() ? std::string("No ranked runs")
                                               : "Ranks 1\u2013" + std::to_string(entries.size()) +
                                                     " \u00B7 Top 100");
          for (const auto& entry : entries) view.BoardRow(entry);
          if (entries.empty())
            view.Empty("An open place in the ledger",
                       "Complete an expedition with 1\u20134 players to enter the global "
                       "leaderboard.");
        }
        view.SetBusy(false);
      });
}

// Also called when verification changes something, so it clears the rows itself and rewrites the
// range and status. Ranks are just list positions from 1, and a negative run length is shown as 0
// ticks.
void RunArchiveView::LocalRows() {
  _rows->Clear();
  const std::vector<net::RunReport> reports = game::RunArchiveStore::List();
  const std::size_t pending = game::RunArchiveStore::Pending().size();
  _range->SetText(std::to_string(reports.size()) + " / 10 recent runs");
  SetStatus(
      pending == 0
          ? std::string("Saved on this device. Select a run to open the full report.")
          : std::to_string(pending) + " uploads waiting. Your reports are safe on this device.",
      false);
  for (std::size_t i = 0; i < reports.size(); ++i) {
    const net::RunReport& report = reports[i];
    std::vector<std::string> names;
    for (const auto& player : report.Players)
      if (player.PlayerId > 0) names.push_back(player.Name);
    const game::RunArchiveServiceState state = game::RunArchiveStore::ServiceStatus(report.RunId);
    // A partial report says so whatever its upload state is.
    const std::string stateText =
        report.Complete ? net::RunServiceWire::StatusText(state.Status, state.Reason, state.Rank)
                        : std::string("Partial report");
    std::optional<std::string> extra;
    // Titles are listed as pending only while the run waits for its verdict; ids without a title
    // text are skipped.
    if (state.Status == "pending") {
      std::vector<std::string> titles;
      for (const auto& id : game::RunArchiveStore::Earns(report.RunId))
        if (std::string title = TitleText::Of(id); !title.empty()) titles.push_back(title);
      if (!titles.empty()) extra = "Achievements pending: " + Join(titles);
    }
    const std::string id = report.RunId;
    // The handler keeps its own copy of the report, since `reports` is gone by the time the row is
    // pressed.
    auto& row = Row(
        static_cast<int>(i) + 1, Join(names), PartyName(report.PartySize) + " \u00B7 " + stateText,
        report.ClearedFloor, report.ClearedRoom, std::max(0, report.EndTick - report.StartTick),
        report.EndedUtc, [this, report, id] { Inspect(report, id); }, extra,
        "archive-cell-pending");
    SetRowId(row, id);
    // A rejected run with a known reason explains itself here; others tell how far the run
    // reached, which can be further than the deepest clear in the row.
    row.SetTooltip(state.Status == "rejected" && !state.Reason.empty()
                       ? state.Reason
                       : "Reached Floor " + std::to_string(report.Floor) + ", Room " +
                             std::to_string(report.Room) + ". Open full report.");
  }
  if (reports.empty())
    Empty("Your story starts with a run",
          "Finish an expedition to save its team stats, builds and combat timeline here.");
}

// The entry carries no full report, so the row keeps only the id and Load fetches the rest when
// pressed.
Element& RunArchiveView::BoardRow(const net::RunBoardEntry& entry) {
  const std::string id = entry.Id;
  auto& row = Row(
      entry.Rank, PartyNames(&entry.Party), entry.Outcome + " \u00B7 " + PartyName(entry.PartySize),
      entry.ClearedFloor, entry.ClearedRoom, entry.ElapsedTicks, entry.VerifiedAt,
      [this, id] { Load(id); }, SeatTitles(&entry.Party), "archive-cell-titles");
  SetRowId(row, id);
  return row;
}

// Shared by both tabs: a button whose own label is hidden and whose cells follow the order of the
// table head. `extra` adds one more line to the party cell, styled by extraClass.
Element& RunArchiveView::Row(int rank, const std::string& names, const std::string& note, int floor,
                             int room, std::int32_t ticks, const std::string& finished,
                             std::function<void()> open, const std::optional<std::string>& extra,
                             std::string_view extraClass) {
  auto& row = static_cast<KitButton&>(_rows->Add(Kit::Button("", std::move(open))));
  row.TextLabel().SetVisible(false);
  row.TextLabel().SetStyle("display", "none");
  row.AddClass("archive-row");
  // Local ranks are only positions, so the first three stand out on the leaderboard alone.
  row.EnableClass("archive-row--podium", _global && rank < 4);
  auto& line = ScreenPanel::Child(row, "archive-row-line");
  char rankText[16];
  // Pads to two digits: 7 becomes "07", while 100 stays whole.
  std::snprintf(rankText, sizeof rankText, "%02d", rank);
  Cell(line, "archive-rank", rankText, std::nullopt);
  auto& party =
      Cell(line, "archive-party", Blank(names) ? std::string("Unknown party") : names, note);
  party.SetTooltip(names);
  if (extra) party.Add(Kit::Text("archive-cell-note", *extra)).AddClass(extraClass);
  const auto [date, time] = LocalFinishTime(finished);
  auto& when = Cell(line, "archive-date", date, time);
  when.SetTooltip(finished.empty() ? std::string("This older report has no recorded finish time.")
                                   : "Your local timezone: " + LocalZoneName());
  // A floor below 1 means nothing was cleared. The empty subtitle keeps a second line in the cell,
  // as in other rows.
  if (floor < 1)
    Cell(line, "archive-progress", "No rooms cleared", std::string());
  else
    Cell(line, "archive-progress", "Floor " + std::to_string(floor),
         "Room " + std::to_string(room));
  Cell(line, "archive-duration", RunSummaryModel::TimeText(RunSummaryModel::TicksToSeconds(ticks)),
       std::nullopt);
  // Child 1 is the subtitle Cell has just made, so this text must not become nullopt. Each row
  // carries the mark, and LastViewedClass on the row tells which one was viewed.
  Cell(line, "archive-open", "Inspect report", std::string("Last viewed"))
      .Child(1)
      .AddClass("archive-last-viewed");
  return row;
}

// Stores the id as a std::string, the type Inspect casts back to. Rows are rebuilt on each
// refresh, so the last viewed mark is restored here. The tab is compared as well, so a run opened
// in one list is not marked in the other.
void RunArchiveView::SetRowId(Element& row, const std::string& id) {
  row.UserData() = id;
  row.EnableClass(LastViewedClass,
                  !id.empty() && _lastViewed.first == _global && _lastViewed.second == id);
}

// Ignored while busy, so a second press cannot start another load. The id is copied into the
// callback because the row that passed it may be gone by then.
void RunArchiveView::Load(const std::string& id) {
  if (_busy) return;
  const int generation = ++_request;
  SetBusy(true);
  SetStatus("Opening the full expedition report\u2026", false);
  std::weak_ptr<RunArchiveView*> weak = _self;
  game::RunArchiveCloud::Load(id).OnEnd(
      [weak, generation,
       id](const platform::Async<std::pair<net::RunBoardEntry, net::RunReport>>& loaded) {
        const auto self = weak.lock();
        if (!self || *self == nullptr || (*self)->_request != generation) return;
        RunArchiveView& view = **self;
        if (loaded.IsFailed())
          view.SetStatus("Could not open this report: " + loaded.Failure().Message, true);
        else
          view.Inspect(loaded.Value().second, id);
        // Checked again because this stretch has called into other code since the first test.
        if (view._request == generation) view.SetBusy(false);
      });
}

// Clearing the layer destroys the report view, so _report must be reset with it.
void RunArchiveView::CloseReport() {
  _layer->Clear();
  _report = nullptr;
  Show(*_layer, false);
}

// Replaces any open report with a new view over the ledger. Both tabs end here, so this is the one
// place that records the last viewed run and moves its mark.
void RunArchiveView::Inspect(const net::RunReport& report, const std::string& id) {
  _layer->Clear();
  _report = nullptr;
  auto view = std::make_unique<RunReportView>();
  view->SetStyleText("position: absolute; left: 0px; top: 0px; right: 0px; bottom: 0px");
  // The first player with a positive id is taken as the local one; 0 stays if there is none.
  int local = 0;
  for (const auto& player : report.Players)
    if (player.PlayerId > 0) {
      local = player.PlayerId;
      break;
    }
  view->Show(&report, local, _abilities, _icons, true, _statuses);
  // The return button's press is still running when it asks: empty the layer after it.
  view->ReturnToHub = [this] { Schedule(0.0f, [this] { CloseReport(); }); };
  _report = &static_cast<RunReportView&>(_layer->Add(std::move(view)));
  Show(*_layer, true);
  _lastViewed = {_global, id};
  for (const auto& row : _rows->Children()) {
    // The pointer form of any_cast gives null instead of throwing for a child without a string id,
    // such as the empty-list block.
    const std::string* rowId = std::any_cast<std::string>(&row->UserData());
    row->EnableClass(LastViewedClass, !id.empty() && rowId != nullptr && *rowId == id);
  }
  // Replaces the "Opening" text that Load left in the status line.
  if (_global) SetStatus(BoardStatus, false);
}

// Asks for new verdicts on saved runs in the background. The predicate lets the work see that the
// view has closed or moved on.
void RunArchiveView::RefreshVerifying(int generation) {
  std::weak_ptr<RunArchiveView*> weak = _self;
  const auto cancelled = [weak, generation] {
    const auto self = weak.lock();
    return !self || *self == nullptr || (*self)->_request != generation;
  };
  game::RunArchiveUploads::RefreshVerifying(cancelled).OnEnd(
      [weak, generation](const platform::Async<bool>& changed) {
        // A failure is only logged, since the saved rows remain valid to show. It comes before the
        // view check because logging needs no view.
        if (changed.IsFailed()) {
          platform::Log::Warning(
              "RunArchiveView", "Could not refresh run verification: " + changed.Failure().Message);
          return;
        }
        const auto self = weak.lock();
        if (!self || *self == nullptr || (*self)->_request != generation) return;
        // Rebuilds the list only if a verdict changed, which keeps the rows still otherwise.
        if (changed.Value()) (*self)->LocalRows();
      });
}

// Sets _busy directly, without disabling anything: Load and a second retry return at once, while
// Refresh and the tabs can still take over and so cancel the drain.
void RunArchiveView::RetryPending() {
  if (_busy) return;
  _busy = true;
  const int generation = ++_request;
  std::weak_ptr<RunArchiveView*> weak = _self;
  // Gives the view while this retry is the latest request, else null. The cancel test, the
  // progress text and the result all rely on it.
  const auto current = [weak, generation]() -> RunArchiveView* {
    const auto self = weak.lock();
    return self && *self != nullptr && (*self)->_request == generation ? *self : nullptr;
  };
  game::RunArchiveUploads::Drain([current] { return current() == nullptr; },
                                 [current](const std::string& progress) {
                                   if (RunArchiveView* view = current())
                                     view->_status->SetText(progress);
                                 })
      .OnEnd([current](const platform::Async<game::RunArchiveUploads::DrainResult>& drained) {
        RunArchiveView* view = current();
        if (view == nullptr) return;
        if (drained.IsFailed()) {
          view->_status->SetText("Upload pending: " + drained.Failure().Message);
          view->_busy = false;
          return;
        }
        const auto counts = drained.Value();
        // Refresh clears the status line, so the counts are written after it. It also raises
        // _request, so current() would now give null; `view` is used instead.
        view->Refresh();
        view->_status->SetText(std::to_string(counts.Uploaded) + " uploaded \u00B7 " +
                               std::to_string(counts.Rejected) + " retained locally \u00B7 " +
                               std::to_string(counts.Retry) + " pending retry");
      });
}

}  // namespace ui
