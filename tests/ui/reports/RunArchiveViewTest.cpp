// The expedition ledger headless over a data folder of its own: the recent
// list from the device archive, board rows, the texts of each column, the
// generation guard, and the board with the service stopped (nothing listens
// where the run service address points).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <thread>

#include "game/archive/RunArchiveCloud.h"
#include "game/archive/RunArchiveStore.h"
#include "platform/core/Scheduler.h"
#include "tests/platform/sys/TempFolder.h"
#include "tests/ui/reports/ReportFixture.h"
#include "ui/reports/RunArchiveView.h"

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;
using game::RunArchiveCloud;
using game::RunArchiveStore;
using ui::RunArchiveView;

// Pads to 32 hex digits: 10 gives thirty-one zeros and an "a". The 40-byte buffer leaves room for
// the terminator.
std::string RunIdOf(int n) {
  char text[40];
  std::snprintf(text, sizeof text, "%032x", n);
  return text;
}

// A run with size mages who deal 100, 200, 300 and so on. It lasts 5400 ticks, which the ledger
// shows as 3:00, so 30 ticks make a second. Size 0 gives a report without players.
net::RunReport Stored(int n, int size, bool complete = true) {
  net::RunReport r;
  r.RunId = RunIdOf(n);
  r.Version = "0.30.0";
  r.Outcome = "Defeat";
  r.Complete = complete;
  r.RankedEligible = true;
  r.PartySize = size;
  r.Floor = 2;
  r.Room = 7;
  // The cleared room trails the reached one so that a test can tell which is shown: the progress
  // cell says Room 6, the tooltip Room 7.
  r.ClearedFloor = 2;
  r.ClearedRoom = 6;
  r.StartTick = 100;
  r.EndTick = 100 + 5400;
  r.EndedUtc = "2025-03-01T23:30:00Z";
  for (int i = 1; i <= size; ++i)
    r.Players.push_back(Mage(i, 0, 100.0f * i, "Mage" + std::to_string(i)));
  return r;
}

net::RunBoardSeat Seat(std::string name, std::string kind, bool confirmed) {
  net::RunBoardSeat seat;
  seat.Name = std::move(name);
  seat.Kind = std::move(kind);
  seat.Confirmed = confirmed;
  return seat;
}

// Set-up goes in order of dependence: the folder, the environment variable that points at it, the
// cloud's hooks, then the ledger. Tests call Open themselves, so they can store runs first.
class LedgerTest : public ReportTest {
 public:
  LedgerTest() {
    // The process id and the test name keep test processes that run side by side out of one
    // another's folders; remove_all clears what an earlier process with the same id left behind.
    Folder = fs::temp_directory_path() /
             ("velmora-ledger-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Folder);
    fs::create_directories(Folder);
    Data.emplace("VELMORA_DATA_DIR", Folder.c_str());
    RunArchiveCloud::ResetForTests();
    // The run service is stopped: nothing listens on port 1.
    const std::vector<std::string> arguments{"-velmora-run-service", "http://127.0.0.1:1"};
    // Sign-in and waits complete at once, so an upload or board request gets to the dead address
    // without a real sign-in and without time spent in the hooked wait.
    RunArchiveCloud::SetHooksForTests(RunArchiveCloud::Hooks{
        .SignIn = [] { return platform::Async<std::string>::Succeeded("token"); },
        .Wait = [](int) { return platform::Async<platform::Unit>::Succeeded({}); },
        .Arguments = [arguments] { return arguments; }});
    Ledger = &Root().Make<RunArchiveView>(nullptr, nullptr, nullptr);
  }
  ~LedgerTest() override {
    // The views go first, while the cloud, the scheduler and the data folder still stand, and the
    // environment is put back before the folder is deleted. Ledger must not be used from here on.
    Root().Clear();
    RunArchiveCloud::ResetForTests();
    platform::Scheduler::Reset();
    Data.reset();
    fs::remove_all(Folder);
  }
  // Runs the scheduler's frames until the ledger is idle.
  void Settle() {
    // The limit keeps a stuck request from hanging the run. Reaching it is no failure in itself;
    // the checks that follow then meet a ledger that is still busy.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (int frames = 0; std::chrono::steady_clock::now() < until; ++frames) {
      platform::Scheduler::BeginFrame();
      platform::Scheduler::RunFrameWork();
      // The frame count forces at least five passes, so an idle ledger still gets a few frames for
      // work that is queued.
      if (!Ledger->Busy() && frames > 3) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Ui.Update(0.0f);
  }
  std::vector<platform::ui::Element*> Rows() const { return All(Ledger->Rows(), "archive-row"); }
  static std::string Cell(const platform::ui::Element& row, std::string_view role,
                          std::string_view part = "archive-cell-title") {
    return TextOf(*All(row, role).front(), part);
  }

  fs::path Folder;
  // The data folder the process had is put back, never dropped.
  std::optional<platform::test::ScopedEnv> Data;
  RunArchiveView* Ledger = nullptr;
};

TEST_F(LedgerTest, AnEmptyArchive) {
  Ledger->Open();
  Settle();
  EXPECT_EQ(Ledger->Title().Text(), "Expedition ledger");
  EXPECT_EQ(Ledger->Range().Text(), "0 / 10 recent runs");
  EXPECT_EQ(TextOf(Ledger->Rows(), "report-subtitle"), "Your story starts with a run");
  EXPECT_FALSE(Ledger->RetryButton().Visible());
  EXPECT_EQ(Ledger->Status().Text(), "Saved on this device. Select a run to open the full report.");
  EXPECT_TRUE(Ledger->RefreshButton().EnabledSelf());
}

TEST_F(LedgerTest, RecentRunsWithTheirServiceStates) {
  net::RunReport ranked = Stored(1, 2);
  // Party size 0 reads as "Four players" and the empty player list as "Unknown party"; 108000
  // ticks at 30 a second are the 1:00:00 below.
  net::RunReport plain = Stored(2, 0);
  plain.ClearedFloor = 0;
  plain.EndTick = plain.StartTick + 108000;
  // Incomplete, so "Partial report" must win over the verified status and rank 2 it is given
  // below.
  net::RunReport partial = Stored(3, 1, false);
  net::RunReport refused = Stored(4, 5);
  refused.EndedUtc = "";
  for (const auto* r : {&ranked, &plain, &partial, &refused})
    RunArchiveStore::Save(*r, game::RunArchiveUpload::None, 0, "", {});
  // Rank 7 is shown beside the status, while rank 0 on the next line counts as no rank and leaves
  // a plain "Verified".
  RunArchiveStore::MarkStatus(ranked.RunId, "verified", "", 7);
  RunArchiveStore::MarkStatus(plain.RunId, "verified", "", 0);
  RunArchiveStore::MarkStatus(partial.RunId, "verified", "", 2);
  RunArchiveStore::MarkRejected(refused.RunId, "FingerprintMismatch");
  for (int n = 10; n < 13; ++n)
    RunArchiveStore::Save(Stored(n, 1), game::RunArchiveUpload::Claim, 2, "", {});

  Ledger->Open();
  Settle();
  // The three runs saved as Claim are the ones waiting; with the four above they fill 7 of the 10
  // places.
  EXPECT_EQ(Ledger->RetryButton().Text(), "Retry uploads (3)");
  EXPECT_TRUE(Ledger->RetryButton().Visible());
  EXPECT_EQ(Ledger->Status().Text(), "3 uploads waiting. Your reports are safe on this device.");
  EXPECT_EQ(Ledger->Range().Text(), "7 / 10 recent runs");
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 7u);
  // Finds a row by the run id in its user data, which must be a std::string, as the pointer form
  // of any_cast gives null for another type. Throwing fails the test with the id in the message,
  // since a reference can't stand for a missing row.
  const auto find = [&](const std::string& id) -> platform::ui::Element& {
    for (auto* row : rows)
      if (*std::any_cast<std::string>(&row->UserData()) == id) return *row;
    throw std::runtime_error("no row " + id);
  };
  auto& a = find(ranked.RunId);
  EXPECT_EQ(Cell(a, "archive-party", "archive-cell-note"), "Duo \u00B7 Verified (rank 7)");
  EXPECT_EQ(Cell(a, "archive-party"), "Mage1, Mage2");
  EXPECT_EQ(Cell(a, "archive-duration"), "3:00");
  EXPECT_EQ(Cell(a, "archive-progress"), "Floor 2");
  EXPECT_EQ(Cell(a, "archive-progress", "archive-cell-note"), "Room 6");
  EXPECT_EQ(a.Tooltip(), "Reached Floor 2, Room 7. Open full report.");
  EXPECT_EQ(Cell(*rows[0], "archive-rank"), "01");
  auto& b = find(plain.RunId);
  EXPECT_EQ(Cell(b, "archive-party", "archive-cell-note"), "Four players \u00B7 Verified");
  EXPECT_EQ(Cell(b, "archive-party"), "Unknown party");
  EXPECT_EQ(Cell(b, "archive-duration"), "1:00:00");
  EXPECT_EQ(Cell(b, "archive-progress"), "No rooms cleared");
  EXPECT_EQ(Cell(b, "archive-progress", "archive-cell-note"), "");
  EXPECT_EQ(Cell(find(partial.RunId), "archive-party", "archive-cell-note"),
            "Solo \u00B7 Partial report");
  auto& d = find(refused.RunId);
  // rfind from position 0 is a prefix test: it returns 0 when the text starts this way, and what
  // follows "Not verified" is left open.
  EXPECT_EQ(
      Cell(d, "archive-party", "archive-cell-note").rfind("Four players \u00B7 Not verified", 0),
      0u);
  EXPECT_EQ(d.Tooltip(), "FingerprintMismatch");
  EXPECT_EQ(Cell(d, "archive-date"), "\u2014");
  EXPECT_EQ(Cell(d, "archive-date", "archive-cell-note"), "Date unavailable");
  EXPECT_EQ(All(d, "archive-date").front()->Tooltip(),
            "This older report has no recorded finish time.");
  // The podium mark belongs to the board: the partial run's rank 2 earns none in the recent list.
  for (auto* row : rows) EXPECT_FALSE(row->HasClass("archive-row--podium"));

  // A row opens the stored report over the ledger; its return closes it.
  static_cast<ui::KitButton&>(a).Clicked();
  ASSERT_NE(Ledger->Report(), nullptr);
  EXPECT_TRUE(Ledger->ReportLayer().Visible());
  EXPECT_EQ(Ledger->Report()->Report()->RunId, ranked.RunId);
  EXPECT_EQ(Ledger->Report()->ReturnButton().Text(), "Back to archive");
  EXPECT_TRUE(a.HasClass(RunArchiveView::LastViewedClass));
  Ledger->Report()->PressReturnToHub();
  Ui.Update(0.016f);
  EXPECT_FALSE(Ledger->ReportLayer().Visible());
  EXPECT_EQ(Ledger->Report(), nullptr);
  // Refreshed, the last viewed row keeps its mark.
  Ledger->Refresh();
  Settle();
  // The rows are looked up again after the refresh, and exactly one must carry the mark, so it is
  // neither lost nor left on a second row.
  std::size_t marked = 0;
  for (auto* row : Rows()) marked += row->HasClass(RunArchiveView::LastViewedClass) ? 1 : 0;
  EXPECT_EQ(marked, 1u);

  // The retry with the service stopped keeps all three.
  Ledger->RetryPending();
  Settle();
  // An unreachable service is not a refusal: the three uploads stay pending and the button goes on
  // counting them.
  EXPECT_EQ(Ledger->Status().Text(), "0 uploaded \u00B7 0 retained locally \u00B7 3 pending retry");
  EXPECT_EQ(Ledger->RetryButton().Text(), "Retry uploads (3)");

  // In the global list too, and the board fails.
  Ledger->ShowGlobal();
  // Checked before Settle, because the switch itself sets the text and disables the refresh button
  // without waiting for a frame.
  EXPECT_EQ(Ledger->Status().Text(), "Loading the global leaderboard\u2026");
  EXPECT_TRUE(Ledger->Busy());
  EXPECT_FALSE(Ledger->RefreshButton().EnabledSelf());
  Settle();
  EXPECT_EQ(Ledger->RetryButton().Text(), "Retry uploads (3)");
  EXPECT_TRUE(Ledger->Status().HasClass("archive-status--error"));
  EXPECT_FALSE(Ledger->Status().Text().empty());
  EXPECT_EQ(TextOf(Ledger->Rows(), "report-subtitle"), "The leaderboard is unavailable");
  EXPECT_TRUE(Ledger->RefreshButton().EnabledSelf());
}

TEST_F(LedgerTest, SwitchingTabsDropsTheLateBoard) {
  RunArchiveStore::Save(Stored(1, 1), game::RunArchiveUpload::None, 0, "", {});
  Ledger->Open();
  Settle();
  Ledger->ShowGlobal();
  // ShowRecent raises the request number, so the board's answer belongs to an old request and is
  // dropped. Otherwise its failure would put the error status over the recent list.
  const int request = Ledger->Request();
  Ledger->ShowRecent();
  EXPECT_GT(Ledger->Request(), request);
  Settle();
  EXPECT_FALSE(Ledger->Global());
  EXPECT_EQ(Rows().size(), 1u);
  EXPECT_FALSE(Ledger->Status().HasClass("archive-status--error"));
  EXPECT_EQ(TextOf(Ledger->Rows(), "report-subtitle"), "<none>");
  // A hide drops an answer too, and leaves the busy controls as they were.
  Ledger->ShowGlobal();
  Ledger->Hide();
  EXPECT_FALSE(Ledger->Busy());
  Settle();
  // The loading text is still there, which shows that the late failure wrote nothing after the
  // hide.
  EXPECT_EQ(Ledger->Status().Text(), "Loading the global leaderboard\u2026");
  EXPECT_FALSE(Ledger->Visible());
}

TEST_F(LedgerTest, BoardRowsSeatsAndPodium) {
  Ledger->Open();
  Settle();
  Ledger->ShowGlobal();
  Settle();
  // The board can't load here, so entries are made by hand and given to BoardRow. A party size of
  // 3 beside four seats shows that "Trio" comes from the size field and not from the seat count.
  const auto entry = [](int rank) {
    net::RunBoardEntry e;
    e.Rank = rank;
    e.Id = RunIdOf(100 + rank);
    e.Outcome = "Victory";
    e.PartySize = 3;
    e.ClearedFloor = 4;
    e.ClearedRoom = 2;
    e.ElapsedTicks = 5400;
    e.VerifiedAt = "2025-03-01T23:30:00Z";
    e.Party = {Seat("Ash", "player", true), Seat("Rime", "guest", false),
               Seat("Volt", "guest", true), Seat("  ", "companion", false)};
    return e;
  };
  // Ranks 3 and 4 lie on either side of the podium's limit.
  auto& third = Ledger->BoardRow(entry(3));
  auto& fourth = Ledger->BoardRow(entry(4));
  EXPECT_TRUE(third.HasClass("archive-row--podium"));
  EXPECT_FALSE(fourth.HasClass("archive-row--podium"));
  // An unconfirmed guest gets a note and a confirmed one does not. The blank name becomes
  // "Unknown", and a companion is marked by its kind, although that seat is unconfirmed as well.
  EXPECT_EQ(Cell(third, "archive-party"), "Ash, Rime (unconfirmed), Volt, Unknown (companion)");
  EXPECT_EQ(Cell(third, "archive-party", "archive-cell-note"), "Victory \u00B7 Trio");
  EXPECT_EQ(Cell(third, "archive-rank"), "03");
  EXPECT_EQ(All(third, "archive-cell-titles").size(), 0u);

  // Pressing a board row loads it; a second press while it loads does nothing.
  static_cast<ui::KitButton&>(third).Clicked();
  EXPECT_TRUE(Ledger->Busy());
  EXPECT_EQ(Ledger->Status().Text(), "Opening the full expedition report\u2026");
  const int request = Ledger->Request();
  static_cast<ui::KitButton&>(fourth).Clicked();
  // The unchanged request number shows that the press on the fourth row started nothing.
  EXPECT_EQ(Ledger->Request(), request);
  Settle();
  EXPECT_EQ(Ledger->Status().Text().rfind("Could not open this report: ", 0), 0u);
  EXPECT_TRUE(Ledger->Status().HasClass("archive-status--error"));
  EXPECT_EQ(Rows().size(), 2u);  // the list stays
  EXPECT_EQ(Ledger->Report(), nullptr);

  struct Size {
    int N;
    const char* Name;
  };
  // Sizes outside 1 to 3 read as "Four players", 0 and 5 included.
  for (const Size s : {Size{0, "Four players"}, Size{1, "Solo"}, Size{2, "Duo"}, Size{3, "Trio"},
                       Size{4, "Four players"}, Size{5, "Four players"}})
    EXPECT_EQ(RunArchiveView::PartyName(s.N), s.Name) << s.N;
  EXPECT_EQ(RunArchiveView::PartyNames(nullptr), "");
  EXPECT_FALSE(RunArchiveView::SeatTitles(nullptr).has_value());
}

TEST_F(LedgerTest, FinishTimesInTheDevicesZone) {
  const char* before = std::getenv("TZ");
  // Copied because setenv may invalidate the pointer from getenv. Afterwards before is compared
  // with null and not read, which tells an unset variable from an empty one.
  const std::string saved = before != nullptr ? before : "";
  ::setenv("TZ", "UTC-2", 1);  // POSIX: two hours east of UTC
  ::tzset();
  const auto at = RunArchiveView::LocalFinishTime("2025-03-01T23:30:00Z");
  // 23:30 UTC plus two hours passes midnight, so the date moves as well as the time.
  EXPECT_EQ(at.first, "02 Mar 2025");
  EXPECT_EQ(at.second, "01:30");
  EXPECT_EQ(RunArchiveView::LocalFinishTime("2025-03-01T23:30:00.1234567Z").second, "01:30");
  EXPECT_EQ(RunArchiveView::LocalFinishTime("2025-03-01T23:30:00").second, "01:30");
  // 23:30 at +01:00 is 22:30 UTC and so 00:30 in this zone. The time above, which names no zone,
  // is taken as UTC.
  EXPECT_EQ(RunArchiveView::LocalFinishTime("2025-03-01T23:30:00+01:00").second, "00:30");
  // Empty, no date at all, month 13, 29 February in a common year and an unknown zone letter. They
  // are refused, not rolled over to a neighbouring date.
  for (const char* bad :
       {"", "yesterday", "2025-13-01T10:00:00Z", "2025-02-29T10:00:00Z", "2025-03-01T23:30:00Q"}) {
    const auto none = RunArchiveView::LocalFinishTime(bad);
    EXPECT_EQ(none.first, "\u2014") << bad;
    EXPECT_EQ(none.second, "Date unavailable") << bad;
  }
  // The checks above are EXPECTs, so a failed one still reaches this restore and the zone does not
  // leak into later tests.
  if (before != nullptr)
    ::setenv("TZ", saved.c_str(), 1);
  else
    ::unsetenv("TZ");
  ::tzset();
}

TEST_F(LedgerTest, CompactBelow1100) {
  Ledger->SetStyleText("position: absolute; left: 0px; top: 0px; width: 1099px; height: 600px");
  Ui.Update(0.0f);
  EXPECT_TRUE(Ledger->HasClass("archive-compact"));
  // One pixel decides: 1099 is compact and 1100 is not. Widening the same ledger also shows that
  // the class is taken off again.
  Ledger->SetStyle("width", "1100px");
  Ui.Update(0.0f);
  EXPECT_FALSE(Ledger->HasClass("archive-compact"));
}

}  // namespace
}  // namespace velmora::testing
