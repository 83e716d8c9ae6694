/*
 * Records a host run from its loop, publishes the sealed report through the network, and lets a
 * guest decode what arrived. Bind hangs a hook on the loop's AfterStep; the hook calls Seal, which
 * does nothing until the recorder is closed and then snapshots, detaches and publishes. Latest
 * takes in received bytes, and ReadingReport keeps the one report that matches the summary's
 * phase. Both run ObserveLocal first, because it drops state that belongs to another session, seat
 * or occupant.
 */
#include "game/session/AuthorityRunReports.h"

#include <exception>
#include <string_view>

#include "game/session/GameLoop.h"
#include "net/authority/AuthorityGameNetwork.h"
#include "net/recording/RunReportWire.h"
#include "sim/core/Errors.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"

namespace game {

AuthorityRunReports& AuthorityRunReports::For(net::AuthorityGameNetwork& network) {
  // The cast below is unchecked, so Keeper must hold nothing but an AuthorityRunReports.
  if (network.Keeper == nullptr) network.Keeper = std::make_shared<AuthorityRunReports>(&network);
  return *static_cast<AuthorityRunReports*>(network.Keeper.get());
}

const std::vector<std::uint8_t>& AuthorityRunReports::UnavailableReport() {
  // Latest recognises the marker by comparing the whole byte vector, so a real report must not
  // encode to a single zero byte.
  static const std::vector<std::uint8_t> marker{0};
  return marker;
}

AuthorityRunReports::Encoder AuthorityRunReports::CompactEncoder() {
  return [](const net::RunReport& report) {
    const std::string text = net::RunReportWire::Serialize(report);
    return std::vector<std::uint8_t>(text.begin(), text.end());
  };
}

AuthorityRunReports::Decoder AuthorityRunReports::CompactDecoder() {
  return [](std::span<const std::uint8_t> bytes) -> std::optional<net::RunReport> {
    return net::RunReportWire::Deserialize(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  };
}

void AuthorityRunReports::ConfigureCodec(Encoder encode, Decoder decode) {
  _encode = std::move(encode);
  _decode = std::move(decode);
}

void AuthorityRunReports::Bind(GameLoop* loop, std::string runId, std::string version,
                               net::RunReportRecorder::NameLookup names) {
  if (loop == nullptr || !loop->OwnsSimulation())
    throw sim::ArgumentException("Only the host simulation can record reports.", "loop");
  // A postponed detach still leaves _loop set; without finishing it here, binding the same loop
  // again after a sealed run would return at the next check and record nothing.
  FinishDetach();
  if (loop == _loop) return;
  // If the previous recorder is already closed, its report still goes out; an unfinished one is
  // dropped by the detach.
  Seal();
  Detach();
  if (!net::RunReportRecorder::CanRecord(loop->World().Run.get())) return;
  _loop = loop;
  _deliveryFailure.reset();
  const auto* session = _network != nullptr ? _network->HostSession() : nullptr;
  // Taken at bind time, so the report is published under the phase its run was bound in, even if
  // the session's epoch has moved on by the time it is sealed.
  _phase = session != nullptr ? session->PhaseEpoch() : 0;
  _recorder = std::make_unique<net::RunReportRecorder>(loop, std::move(version), std::move(runId),
                                                       std::move(names));
  _sealHook = loop->AfterStep.Add([this](std::span<const sim::SimEvent>) {
    _inHook = true;
    Seal();
    _inHook = false;
  });
}

void AuthorityRunReports::Seal() {
  // The pending check keeps a report from being sealed twice: the hook stays registered until the
  // next outside call, and further steps may fire it meanwhile.
  if (_recorder == nullptr || _detachPending || !_recorder->Closed()) return;
  // Must come before the detach, which destroys the recorder.
  _latest = _recorder->Snapshot();
  _latestPhase = _phase;
  if (_inHook)
    _detachPending = true;
  else
    Detach();
  if (_network == nullptr) return;
  _deliveryFailure.reset();
  if (!_encode) {
    _deliveryFailure = BoundsFailure;
  } else {
    try {
      const std::vector<std::uint8_t> bytes = _encode(*_latest);
      if (!_network->PublishReport(_phase, bytes)) _deliveryFailure = BoundsFailure;
    } catch (const std::exception& e) {
      _deliveryFailure = e.what();
    }
  }
  // All three failures (no encoder, a refused publish, an exception) end here, so guests get an
  // answer for the phase. The host keeps its own _latest regardless.
  if (_deliveryFailure) _network->PublishReport(_phase, UnavailableReport());
}

std::optional<net::RunReport> AuthorityRunReports::Current() {
  FinishDetach();
  if (_recorder == nullptr) return std::nullopt;
  return _recorder->Snapshot();
}

std::optional<net::RunReport> AuthorityRunReports::Latest() {
  ObserveLocal();
  // Each phase is taken once: with _receivedPhase at 3, another look at phase 3 is skipped and
  // phase 4 is decoded. Without a decoder the phase is not marked as taken, so it can still be
  // decoded after ConfigureCodec.
  if (_network != nullptr && !_network->IsHost() && _decode &&
      _network->ReceivedReportPhase() > _receivedPhase) {
    // Cleared before decoding, so a failure cannot leave an earlier phase's report showing as the
    // latest.
    _latest.reset();
    _receivedPhase = _network->ReceivedReportPhase();
    const std::optional<std::vector<std::uint8_t>> bytes = _network->CopyReceivedReport();
    std::optional<std::string> failure;
    if (!bytes || *bytes == UnavailableReport()) {
      failure = UnavailableFailure;
    } else {
      try {
        std::optional<net::RunReport> report = _decode(*bytes);
        if (report)
          _latest = std::move(report);
        else
          failure = UnreadableFailure;
      } catch (const std::exception& e) {
        failure = e.what();
      }
    }
    if (_latest) {
      _deliveryFailure.reset();
      _latestPhase = _receivedPhase;
    } else {
      _deliveryFailure = failure;
    }
  }
  return _latest;
}

std::optional<net::RunReport> AuthorityRunReports::ReadingReport() {
  ObserveLocal();
  if (!_readingReport && _summary.Ended) {
    std::optional<net::RunReport> latest = Latest();
    // The phases must match, or a report from phase 4 could appear under the summary of phase 5.
    // Once set, the copy outlasts later changes to _latest.
    if (latest && _latestPhase == _summary.RunPhase) _readingReport = std::move(latest);
  }
  return _readingReport;
}

void AuthorityRunReports::BeginLocalRun(std::int32_t phase, std::int32_t actor) {
  // ObserveLocal calls this repeatedly, so repeats must be harmless: with RunPhase at 4, calls for
  // 3 or 4 do nothing, and 5 starts only once the summary is no longer pending.
  if (actor < 1 || _summary.RunPhase >= phase || _summary.Pending()) return;
  if (_summary.RunPhase != phase) _readingReport.reset();
  _summary.Begin(phase, actor);
}

void AuthorityRunReports::ObserveLocal() {
  FinishDetach();
  if (_network == nullptr) return;
  const bool host = _network->IsHost();
  std::int32_t session = 0, seat = 0, occupant = 0, current = 0, actor = 0;
  if (host) {
    if (_network->HostSession() == nullptr) return;
    session = _network->HostSession()->SessionId();
    seat = occupant = actor = 1;
    current = _network->HostSession()->PhaseEpoch();
  } else {
    if (_network->Admission() == nullptr) return;
    const net::AuthorityGameWelcome& w = _network->Admission()->Welcome();
    session = w.Session;
    seat = w.Seat;
    occupant = w.Occupant;
    current = w.Phase;
    actor = w.Actor;
  }
  if (session < 1 || seat < 1 || occupant < 1) return;
  if (_knownSession != 0 &&
      (_knownSession != session || _knownSeat != seat || _knownOccupant != occupant)) {
    _summary.Clear();
    _latest.reset();
    _readingReport.reset();
    _deliveryFailure.reset();
    // Phase numbers are compared only within one session. Keeping a _receivedPhase of 7 would make
    // Latest ignore phase 2 of the new one.
    _resumeDismissal = _receivedPhase = _retiredSummaryPhase = _latestPhase = 0;
  }
  _knownSession = session;
  _knownSeat = seat;
  _knownOccupant = occupant;
  // A received report can start a summary by itself. The retired phase stops one that was already
  // cleared from being started again by the same report.
  if (_summary.RunPhase == 0 && _network->ReceivedReportPhase() > _retiredSummaryPhase &&
      _network->ReceivedReportActor >= 1)
    _summary.Begin(_network->ReceivedReportPhase(), _network->ReceivedReportActor);
  const sim::SimWorld* world = _network->World();
  const sim::RunState* run = world != nullptr ? world->Run.get() : nullptr;
  if (host || _network->Ready()) {
    if (run != nullptr && run->Practice != nullptr && _summary.Dismissed &&
        _summary.RunPhase < current) {
      _retiredSummaryPhase = std::max(_retiredSummaryPhase, _summary.RunPhase);
      _summary.Clear();
      _readingReport.reset();
      _resumeDismissal = 0;
    }
    if (run != nullptr && run->Practice == nullptr) BeginLocalRun(current, actor);
  }
  _summary.Observe(current, run != nullptr && run->Over);
  // Kept and retried on later calls until the network accepts the dismissal.
  if (_resumeDismissal >= 1 && _network->DismissReport(_resumeDismissal)) _resumeDismissal = 0;
}

void AuthorityRunReports::AdoptAcross(net::AuthorityGameNetwork& renewed,
                                      net::AuthorityGameNetwork& previous) {
  For(renewed).AdoptGuestState(&For(previous));
}

void AuthorityRunReports::AdoptGuestState(const AuthorityRunReports* previous) {
  if (_network == nullptr || _network->IsHost() || _network->Client() != nullptr ||
      previous == nullptr || previous->_network == nullptr || previous->_network->IsHost())
    throw sim::InvalidOperationException("Adopt guest reports before admission.");
  const net::AuthorityGameAdmissionClient* admission = previous->_network->Admission();
  const net::AuthorityGameWelcome* welcome = admission != nullptr ? &admission->Welcome() : nullptr;
  // If the previous keeper never observed an identity, its welcome supplies one. ObserveLocal then
  // compares it with the new admission and discards the adopted state if the guest came back as
  // someone else.
  _knownSession = previous->_knownSession != 0 || welcome == nullptr ? previous->_knownSession
                                                                     : welcome->Session;
  _knownSeat =
      previous->_knownSeat != 0 || welcome == nullptr ? previous->_knownSeat : welcome->Seat;
  _knownOccupant = previous->_knownOccupant != 0 || welcome == nullptr ? previous->_knownOccupant
                                                                       : welcome->Occupant;
  _summary.CopyFrom(previous->_summary);
  _readingReport = previous->_readingReport;
  _latest = previous->_latest;
  _latestPhase = previous->_latestPhase;
  _retiredSummaryPhase = previous->_retiredSummaryPhase;
  _encode = previous->_encode;
  _decode = previous->_decode;
  // A summary already dismissed is dismissed again through the renewed network, by ObserveLocal.
  _resumeDismissal = _summary.Dismissed ? _summary.RunPhase : 0;
}

void AuthorityRunReports::FinishDetach() {
  if (_detachPending && !_inHook) {
    _detachPending = false;
    Detach();
  }
}

void AuthorityRunReports::Detach() {
  if (_inHook) {
    _detachPending = true;
    return;
  }
  _detachPending = false;
  // The hook captures this keeper, so it has to be removed while the loop is still alive.
  if (_loop != nullptr && _sealHook != 0) _loop->AfterStep.Remove(_sealHook);
  _sealHook = 0;
  _recorder.reset();
  _loop = nullptr;
}

void AuthorityRunReports::Dispose() {
  Detach();
  _latest.reset();
}

}  // namespace game
