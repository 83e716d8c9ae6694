#pragma once
// The run-report keeper of one authority network. On the host it records
// the run on the host's loop, seals the final report on the tick the run is
// over and publishes it to every guest as compact report JSON (or the
// one-byte marker that it could not); on a guest it decodes the received
// report once per phase. On both it keeps the summary state the runner and
// the party pump ask every frame. Publishing and decoding problems never
// stop either side: they become DeliveryFailure.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "game/party/AuthoritySummaryState.h"
#include "net/recording/RunReport.h"
#include "net/recording/RunReportRecorder.h"

namespace net {
class AuthorityGameNetwork;
}

namespace game {

class GameLoop;

class AuthorityRunReports {
 public:
  using Encoder = std::function<std::vector<std::uint8_t>(const net::RunReport&)>;
  // None: the bytes were no report.
  using Decoder = std::function<std::optional<net::RunReport>(std::span<const std::uint8_t>)>;

  static constexpr const char* BoundsFailure =
      "Final report exceeds transfer bounds or its phase is unavailable.";
  static constexpr const char* UnavailableFailure =
      "The host could not send this expedition report.";
  static constexpr const char* UnreadableFailure = "The expedition report could not be read.";

  // The keeper of the network, made on first use; it lives as long as the
  // network does.
  static AuthorityRunReports& For(net::AuthorityGameNetwork& network);
  // The report the host publishes when it cannot send the real one.
  static const std::vector<std::uint8_t>& UnavailableReport();
  // The compact report JSON as UTF-8 bytes, both ways.
  static Encoder CompactEncoder();
  static Decoder CompactDecoder();

  explicit AuthorityRunReports(net::AuthorityGameNetwork* network) : _network(network) {}
  AuthorityRunReports(const AuthorityRunReports&) = delete;
  AuthorityRunReports& operator=(const AuthorityRunReports&) = delete;

  void ConfigureCodec(Encoder encode, Decoder decode);
  // A guest's renewed network takes over the report the previous one held.
  static void AdoptAcross(net::AuthorityGameNetwork& renewed, net::AuthorityGameNetwork& previous);
  // Host: records the run of the loop's world. ArgumentException ("loop")
  // "Only the host simulation can record reports." for a loop that does not
  // own its simulation. The loop must outlive the binding (Detach first).
  void Bind(GameLoop* loop, std::string runId, std::string version,
            net::RunReportRecorder::NameLookup names);
  void Seal();
  bool BoundTo(const GameLoop* loop) const noexcept { return _loop != nullptr && _loop == loop; }
  std::optional<net::RunReport> Current();
  std::optional<net::RunReport> Latest();
  std::int32_t LatestPhase() const noexcept { return _latestPhase; }
  const std::optional<std::string>& DeliveryFailure() const noexcept { return _deliveryFailure; }
  AuthoritySummaryState& Summary() noexcept { return _summary; }
  std::optional<net::RunReport> ReadingReport();
  void BeginLocalRun(std::int32_t phase, std::int32_t actor);
  void ObserveLocal();
  // A rejoining guest's new keeper takes over the previous one's state.
  // InvalidOperationException "Adopt guest reports before admission."
  // unless this is a guest network not yet admitted and `previous` a
  // guest's keeper.
  void AdoptGuestState(const AuthorityRunReports* previous);
  void Detach();
  void Dispose();

 private:
  void FinishDetach();

  net::AuthorityGameNetwork* _network;
  Encoder _encode;
  Decoder _decode;
  std::int32_t _phase = 0;
  std::int32_t _receivedPhase = 0;
  std::int32_t _retiredSummaryPhase = 0;
  std::int32_t _knownSession = 0;
  std::int32_t _knownSeat = 0;
  std::int32_t _knownOccupant = 0;
  std::int32_t _resumeDismissal = 0;
  AuthoritySummaryState _summary;
  std::optional<net::RunReport> _readingReport;
  std::int32_t _latestPhase = 0;
  std::optional<std::string> _deliveryFailure;
  GameLoop* _loop = nullptr;
  std::unique_ptr<net::RunReportRecorder> _recorder;
  int _sealHook = 0;
  // Sealed from inside the loop's after-step hooks, which may not be left
  // while they run; the detach follows at the next call.
  bool _detachPending = false;
  bool _inHook = false;
  std::optional<net::RunReport> _latest;
};

}  // namespace game
