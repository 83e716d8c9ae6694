// The expedition ledger against the archive service on loopback: a data
// folder of its own with two verified runs and three queued claims, the
// board of replay-verified runs, a board row opening its stored report, the
// generation guard, and the board once the service is gone. Skipped without
// the fixture.
#include <cstdlib>
#include <optional>

#include <gtest/gtest.h>

#include "tests/platform/sys/TempFolder.h"
#include "tests/ui/reports/ReportFixture.h"
#include "tests/ui/reports/ledger/LedgerRuns.h"
#include "ui/reports/RunArchiveView.h"

namespace velmora::testing {
namespace {

using game::RunArchiveCloud;
using game::RunArchiveStore;
using ui::RunArchiveView;

net::RunReport Claimable(int n) {
  net::RunReport r;
  char id[40];
  std::snprintf(id, sizeof id, "%032x", 0xC1A1 + n);
  r.RunId = id;
  r.Version = VELMORA_VERSION;
  r.Outcome = "Defeat";
  r.Complete = true;
  r.RankedEligible = true;
  r.PartySize = 2;
  r.EndTick = 900;
  r.Players = {Mage(1, 0, 10, "Host"), Mage(2, 1, 20, "Guest")};
  return r;
}

class LedgerServiceTest : public ReportTest {
 protected:
  void SetUp() override {
    const auto address = ledger::ServiceAddress();
    if (!address) GTEST_SKIP() << "needs the archive fixture";
    Address = *address;
    Data.emplace("VELMORA_DATA_DIR", std::getenv("VELMORA_DATA_DIR"));
    ledger::UseDataFolder(
        "ledger-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    RunArchiveCloud::ResetForTests();
    ledger::UseService(Address, Address);
    ledger::RegisterContent();
  }
  void TearDown() override {
    Root().Clear();
    platform::Assets::Reset();
    RunArchiveCloud::ResetForTests();
    platform::Scheduler::Reset();
    Data.reset();
  }
  // Until the ledger is idle, then a second more for a refresh's verification pass.
  bool Idle() {
    const bool idle = ledger::Pump([this] { return !Ledger->Busy(); });
    ledger::Pump([] { return false; }, 1);
    return idle;
  }
  std::vector<platform::ui::Element*> Rows() const { return All(Ledger->Rows(), "archive-row"); }

  std::string Address;
  RunArchiveView* Ledger = nullptr;
  // The data folder the process had is put back, never dropped.
  std::optional<platform::test::ScopedEnv> Data;
};

TEST_F(LedgerServiceTest, RecentRunsTheBoardAndAStoppedService) {
  std::vector<net::RunReport> verified;
  for (const int seed : {61, 62}) {
    verified.push_back(ledger::PlayAndAbandon(seed, 600 + seed));
    ASSERT_TRUE(ledger::PublishVerified(verified.back())) << seed;
  }
  for (int n = 0; n < 3; ++n)
    RunArchiveStore::Save(Claimable(n), game::RunArchiveUpload::Claim, 2, "", {});
  ASSERT_EQ(RunArchiveStore::Pending().size(), 3u);

  Ledger = &Root().Make<RunArchiveView>(nullptr, nullptr, nullptr);
  Ledger->Open();
  ASSERT_TRUE(Idle());
  EXPECT_EQ(Ledger->RetryButton().Text(), "Retry uploads (3)");
  EXPECT_EQ(Ledger->Status().Text(), "3 uploads waiting. Your reports are safe on this device.");
  EXPECT_EQ(Ledger->Range().Text(), "5 / 10 recent runs");
  std::size_t ranked = 0;
  for (auto* row : Rows()) {
    const std::string note = TextOf(*All(*row, "archive-party").front(), "archive-cell-note");
    if (note.rfind("Duo \u00B7 Verified (rank ", 0) == 0) ++ranked;
  }
  EXPECT_EQ(ranked, 2u);

  // The board: the service's order, the podium, the retry count as in the recent list.
  Ledger->ShowGlobal();
  ASSERT_TRUE(Idle());
  EXPECT_EQ(Ledger->Status().Text(), RunArchiveView::BoardStatus);
  EXPECT_FALSE(Ledger->Status().HasClass("archive-status--error"));
  EXPECT_EQ(Ledger->RetryButton().Text(), "Retry uploads (3)");
  const auto board = Rows();
  ASSERT_GE(board.size(), 2u);
  EXPECT_EQ(Ledger->Range().Text(),
            "Ranks 1\u2013" + std::to_string(board.size()) + " \u00B7 Top 100");
  EXPECT_TRUE(board[0]->HasClass("archive-row--podium"));
  EXPECT_EQ(TextOf(*All(*board[0], "archive-rank").front(), "archive-cell-title"), "01");
  platform::ui::Element* ours = nullptr;
  for (auto* row : board)
    if (*std::any_cast<std::string>(&row->UserData()) == verified[0].RunId) ours = row;
  ASSERT_NE(ours, nullptr);

  // A board row opens the stored report; a second press while it loads does nothing.
  static_cast<ui::KitButton*>(ours)->Clicked();
  const int request = Ledger->Request();
  static_cast<ui::KitButton*>(board.back())->Clicked();
  EXPECT_EQ(Ledger->Request(), request);
  ASSERT_TRUE(Idle());
  ASSERT_NE(Ledger->Report(), nullptr) << Ledger->Status().Text();
  EXPECT_EQ(Ledger->Report()->Report()->RunId, verified[0].RunId);
  EXPECT_TRUE(Ledger->ReportLayer().Visible());
  EXPECT_EQ(Ledger->Status().Text(), RunArchiveView::BoardStatus);
  EXPECT_TRUE(ours->HasClass(RunArchiveView::LastViewedClass));
  Ledger->Report()->PressReturnToHub();
  Ui.Update(0.016f);
  EXPECT_FALSE(Ledger->ReportLayer().Visible());

  // Switching tabs while the board loads drops its late answer.
  Ledger->ShowGlobal();
  Ledger->ShowRecent();
  ASSERT_TRUE(Idle());
  EXPECT_FALSE(Ledger->Global());
  EXPECT_EQ(Rows().size(), 5u);
  EXPECT_EQ(Ledger->Status().Text(), "3 uploads waiting. Your reports are safe on this device.");

  // The service stopped: the board shows the failure.
  ledger::UseService(Address, "http://127.0.0.1:1");
  Ledger->ShowGlobal();
  ASSERT_TRUE(Idle());
  EXPECT_TRUE(Ledger->Status().HasClass("archive-status--error"));
  EXPECT_FALSE(Ledger->Status().Text().empty());
  EXPECT_EQ(TextOf(Ledger->Rows(), "report-subtitle"), "The leaderboard is unavailable");
  EXPECT_TRUE(Rows().empty());
}

}  // namespace
}  // namespace velmora::testing
