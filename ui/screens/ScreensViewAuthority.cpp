// The switcher's summary of a party run: it waits on a card for the host's
// report, then shows it, saves it and publishes it (the host uploads, a
// guest claims its seat), until the runner no longer shows the summary.
#include "game/archive/RunArchiveCloud.h"
#include "game/session/SimRunner.h"
#include "net/recording/RunServiceWire.h"
#include "platform/ui/Controls.h"
#include "ui/kit/Kit.h"
#include "ui/kit/UiLayers.h"
#include "ui/reports/RunReportView.h"
#include "ui/screens/CardScreen.h"
#include "ui/screens/Displayed.h"
#include "ui/screens/KitBenchScreen.h"
#include "ui/screens/RackScreen.h"
#include "ui/screens/ScreensView.h"
#include "ui/screens/ShopScreen.h"
#include "ui/screens/SpawnerScreen.h"
#include "ui/screens/tree/TreeScreen.h"

namespace ui {

using game::RunArchiveUpload;
using game::RunScreen;
using platform::ui::Element;

namespace {

// Callers can pass a panel that was never built, and ui::Display runs only when visibility really
// changes, so calling this repeatedly is harmless.
void Show(Element* e, bool on) {
  if (e != nullptr && e->Visible() != on) ui::Display(*e, on);
}

}  // namespace

// Meant to be called again and again while the summary is up. Until AuthorityReadingReport returns
// a value, each call refreshes the wait card and returns early; the first call that gets a report
// shows and saves it, and _authorityReportShown keeps later calls from saving it a second time.
void ScreensView::AuthoritySummary() {
  game::SimRunner& runner = *_setup.Runner;
  BuildPanels();
  if (_shown != static_cast<int>(RunScreen::Summary)) {
    Leave(_shown);
    if (_tree != nullptr) _tree->ClearPlan();
    _shown = static_cast<int>(RunScreen::Summary);
  }
  Show(_backdrop, false);
  // _worldHidden mirrors the last ShowWorld call, so a world hidden by an earlier screen is
  // brought back once and not on each call.
  if (_worldHidden) {
    UiLayers::ShowWorld(_docRoot, true);
    _worldHidden = false;
  }
  Show(_tree, false);
  Show(_shop, false);
  Show(_spawner, false);
  Show(_rack, false);
  Show(_bench, false);
  Show(_cards, false);
  Show(_summaryVeil, true);
  if (!_authorityReportShown) {
    std::optional<net::RunReport> report = runner.AuthorityReadingReport();
    if (!report) {
      Show(_summary, false);
      ShowReportWait(runner.AuthorityReportUnavailable(), runner.AuthoritySummaryDismissed());
      return;
    }
    RemoveReportWait();
    _report = std::move(report);
    ++_reportSerial;
    // Replaces whatever eligibility the report carried. It is set before the panel and SaveReport
    // read the report; when false, the report is still saved, but with upload None and actor 0.
    _report->RankedEligible = _report->Complete && game::RunArchiveCloud::AllowsBuild();
    const int actor = runner.AuthoritySummaryActor();
    _summary->Show(&*_report, actor, _setup.Icons, _setup.Run, false, _setup.Statuses);
    _authorityReportShown = true;
    RunArchiveUpload upload = RunArchiveUpload::None;
    int claimActor = 0;
    if (_report->RankedEligible) {
      const bool host = runner.AuthorityHost();
      // The host and claim cases exclude each other through the host flag. A spectator gets
      // neither, and a guest whose run id fails ValidRunId saves without a claim.
      if (host && !runner.Spectating()) upload = RunArchiveUpload::Host;
      // A guest's seat joins the run the host uploads.
      if (runner.UsesAuthority() && !host && !runner.Spectating() &&
          net::RunServiceWire::ValidRunId(_report->RunId)) {
        upload = RunArchiveUpload::Claim;
        claimActor = actor;
      }
    }
    SaveReport(*_report, upload, claimActor);
  }
  Show(_summary, true);
  // Checked on each call, because the dismissal can arrive long after the report was first shown.
  if (runner.AuthoritySummaryDismissed()) _summary->ShowHubJoining();
}

// Builds the card on first use and afterwards only updates its text and button. Dismissal wins
// over unavailability: with both true the text is JoiningText, and the button is visible but
// disabled.
void ScreensView::ShowReportWait(bool unavailable, bool dismissed) {
  if (_authorityReportCard == nullptr) {
    auto card = Kit::Panel("report-delivery");
    auto& title = card->Add(MenuKit::Text("report-delivery-title", "Expedition report"));
    title.AddClass("t-display");
    _authorityReportWaiting = static_cast<platform::ui::Label*>(
        &card->Add(MenuKit::Text("report-delivery-status", ReceivingText)));
    // The handler captures the runner pointer and not this view, so the runner has to outlive the
    // card.
    game::SimRunner* runner = _setup.Runner;
    _authorityReportContinue = &card->Add(Kit::Button(
        "Return to hub",
        [runner] {
          if (runner != nullptr) runner->ReturnToHub();
        },
        true));
    _authorityReportCard = &_root->Add(std::move(card));
  }
  Show(_authorityReportCard, true);
  _authorityReportWaiting->SetText(dismissed     ? JoiningText
                                   : unavailable ? UnavailableText
                                                 : ReceivingText);
  Show(_authorityReportContinue, unavailable);
  _authorityReportContinue->SetEnabled(!dismissed);
}

// The label and button are children of the card, so all three pointers are cleared together. A
// null card also makes the next ShowReportWait build a new one.
void ScreensView::RemoveReportWait() {
  if (_authorityReportCard == nullptr) return;
  _authorityReportCard->RemoveFromParent();
  _authorityReportCard = nullptr;
  _authorityReportWaiting = nullptr;
  _authorityReportContinue = nullptr;
}

}  // namespace ui
