// The runner's side of a party run's report: the keeper's codec and host
// binding, its per-frame observation, the summary readouts the screens ask,
// the run screens of an authority frame, and the dismissal that comes
// before a return to the hub.
#include <optional>
#include <string>

#include "game/party/GameVersion.h"
#include "game/session/AuthorityRunReports.h"
#include "game/session/RunnerNames.h"
#include "game/session/SimRunner.h"
#include "net/authority/AuthorityGameNetwork.h"
#include "net/authority/host/AuthorityGameHostSession.h"
#include "net/recording/RunReportRecorder.h"
#include "platform/sys/RandomId.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"

namespace game {

// The keeper is looked up by network rather than owned by the runner. Null means there is no
// authority loop or network, and callers must allow for it.
AuthorityRunReports* SimRunner::AuthorityReports() const {
  if (!_authorityLoop || _authorityNetwork == nullptr) return nullptr;
  return &AuthorityRunReports::For(*_authorityNetwork);
}

void SimRunner::SetUpAuthorityReports(net::AuthorityGameNetwork& network) {
  AuthorityRunReports& reports = AuthorityRunReports::For(network);
  reports.ConfigureCodec(AuthorityRunReports::CompactEncoder(),
                         AuthorityRunReports::CompactDecoder());
  if (!network.IsHost()) {
    // A guest notes only the phase it entered; binding to a loop with a recording id is done on
    // the host's side alone.
    _authorityReportPhase = network.Admission()->Welcome().Phase;
    return;
  }
  _authorityReportPhase = network.HostSession()->PhaseEpoch();
  // The report shares the id of the run recording if there is one, and otherwise gets a random id
  // of its own.
  reports.Bind(_loop.get(), _runRecordingId.value_or(platform::NewRandomId()),
               GameVersion::Current(),
               [](int id) -> std::optional<std::string> { return PlayerNames::For(id); });
}

void SimRunner::ObserveAuthorityReports() {
  AuthorityRunReports* reports = AuthorityReports();
  if (reports == nullptr) return;
  // Observed in every mode, hub included, because a sealed report detaches from its loop at such a
  // call.
  reports->ObserveLocal();
  if (_setup.Mode != SceneMode::Run || !net::RunReportRecorder::CanRecord(_loop->World().Run.get()))
    return;
  reports->BeginLocalRun(_authorityReportPhase, _playerId);
  // Observed again so that a run begun on the line above is picked up in this same frame.
  reports->ObserveLocal();
}

void SimRunner::SealAuthorityReport() {
  AuthorityRunReports* reports = AuthorityReports();
  if (reports == nullptr) return;
  reports->Seal();
  // A seal inside the loop's step detaches at the next call, while the
  // loop still lives.
  reports->ObserveLocal();
}

void SimRunner::ReleaseAuthorityReports() {
  AuthorityRunReports* reports = AuthorityReports();
  // Detaches only from this runner's own loop; if a newer scene has already bound its loop, that
  // binding is left alone.
  if (reports != nullptr && reports->BoundTo(_loop.get())) reports->Detach();
}

bool SimRunner::AuthoritySummaryVisible() const {
  AuthorityRunReports* reports = AuthorityReports();
  if (reports == nullptr) return false;
  reports->ObserveLocal();
  const AuthoritySummaryState& summary = reports->Summary();
  if (summary.Pending()) return true;
  // A dismissed summary of an ended run still counts as visible until the party has moved on,
  // which keeps input neutral in between. For a run in phase 3, the host's answer is true at epoch
  // 3 and false at epoch 4; a guest waits until it can enter the hub.
  if (!summary.Ended || !summary.Dismissed) return false;
  if (const net::AuthorityGameHostSession* host = _authorityNetwork->HostSession())
    return host->PhaseEpoch() == summary.RunPhase;
  const net::AuthorityGameWelcome& welcome = _authorityNetwork->Admission()->Welcome();
  return !summary.CanEnterHub(welcome.Phase, welcome.Kind == net::AuthorityGamePhase::Hub,
                              _authorityNetwork->Ready());
}

bool SimRunner::AuthoritySummaryDismissed() const {
  AuthorityRunReports* reports = AuthorityReports();
  return reports != nullptr && reports->Summary().Dismissed;
}

int SimRunner::AuthoritySummaryActor() const {
  AuthorityRunReports* reports = AuthorityReports();
  if (reports == nullptr) return _playerId;
  const int actor = reports->Summary().Actor;
  // Without a positive actor in the summary, the local player is used.
  return actor > 0 ? actor : _playerId;
}

std::optional<net::RunReport> SimRunner::AuthorityReadingReport() const {
  AuthorityRunReports* reports = AuthorityReports();
  return reports != nullptr ? reports->ReadingReport() : std::nullopt;
}

bool SimRunner::AuthorityReportUnavailable() const {
  const AuthorityRunReports* reports = AuthorityReports();
  return reports != nullptr && reports->DeliveryFailure().has_value();
}

std::optional<net::RunReport> SimRunner::AuthorityReport() const {
  AuthorityRunReports* reports = AuthorityReports();
  if (reports == nullptr) return std::nullopt;
  std::optional<net::RunReport> latest = reports->Latest();
  // The keeper may still hold the report of an earlier run: one from phase 3 is not returned to a
  // runner that was set up in phase 4.
  if (!latest || reports->LatestPhase() != _authorityReportPhase) return std::nullopt;
  return latest;
}

void SimRunner::UpdateAuthorityScreens() {
  UpdateMenu();
  if (_setup.Mode == SceneMode::Run) {
    if (!Spectating()) UpdateScreens();
  } else if (_setup.Mode == SceneMode::Hub) {
    // A summary can still be up in the hub scene, and it then takes the place of the hub's own
    // screens.
    if (AuthoritySummaryVisible())
      _screens.Apply(ScreenInput::RunOver, Service::None);
    else
      UpdateHubTree();
  }
  HandleSpectatePress();
  // Gives a ping that could not be staged earlier another try each frame, once the screens are up
  // to date.
  FlushDeferredPing();
}

// True means the return may go ahead now. False asks the caller to try again later, which is
// harmless because nothing here depends on being the first call.
bool SimRunner::PrepareAuthorityReturn() {
  AuthorityRunReports* reports = AuthorityReports();
  if (reports == nullptr) return true;
  reports->ObserveLocal();
  AuthoritySummaryState& summary = reports->Summary();
  // No run phase means that there is no summary to dismiss, so nothing holds the return back.
  if (summary.RunPhase <= 0) return true;
  const bool host = _authorityNetwork->IsHost();
  // The host holds the hub for a guest until it has dismissed the report.
  if (!host && !_authorityNetwork->DismissReport(summary.RunPhase)) return false;
  // Marked only after a guest's dismissal was accepted by the network; a failed attempt leaves the
  // summary open.
  summary.Dismiss();
  if (host) return true;
  const net::AuthorityGameWelcome& welcome = _authorityNetwork->Admission()->Welcome();
  // A guest that has dismissed its report still waits for a welcome that lets it into the hub,
  // while the host left above at once.
  return summary.CanEnterHub(welcome.Phase, welcome.Kind == net::AuthorityGamePhase::Hub,
                             _authorityNetwork->Ready());
}

}  // namespace game
