#pragma once
// The run archive service's client. A host publishes a finished run with its
// recording, a guest claims its seat in the host's run; statuses, one stored
// report, the board and the player's achievements are fetched. Every request
// signs in first, carries the bearer token (never logged), retries what may
// pass (no answer, 429, 5xx) twice and turns every answer into a value or a
// failure whose Code is one of the kinds below. Nothing is stored on the
// device. Main thread only; requests may overlap.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/recording/RunReport.h"
#include "net/recording/RunServiceWire.h"
#include "platform/core/Async.h"

namespace game {

class RunArchiveCloud {
 public:
  using BoardResponse = net::RunArchiveCloud::BoardResponse;
  using DetailResponse = net::RunArchiveCloud::DetailResponse;
  using ErrorResponse = net::RunArchiveCloud::ErrorResponse;
  using AchievementsResponse = net::RunArchiveCloud::AchievementsResponse;
  using EarnedAchievement = net::RunArchiveCloud::EarnedAchievement;

  static constexpr std::size_t MaximumReportBytes = 900'000;
  static constexpr int AttemptTimeoutMs = 60'000;
  static constexpr int Attempts = 3;
  static constexpr int MaximumRetryWaitSeconds = 30;

  // Failure codes: the run can never be published (RunArchiveRejectedException);
  // a claim came before the host's upload (RunNotYetUploadedException); a
  // failure a later attempt may not see (an invalid operation).
  static constexpr std::string_view Rejected = "RunArchiveRejected";
  static constexpr std::string_view NotYetUploaded = "RunNotYetUploaded";
  static constexpr std::string_view InvalidOperation = "InvalidOperation";

  // What the client leans on, replaceable in tests: the sign-in answering
  // the bearer token, the waits between attempts, and the command line.
  struct Hooks {
    std::function<platform::Async<std::string>()> SignIn;
    std::function<platform::Async<platform::Unit>(int seconds)> Wait;
    std::function<std::vector<std::string>()> Arguments;
  };

  RunArchiveCloud() = delete;

  // The service address: the "-velmora-run-service" value without trailing
  // "/", else the built-in one.
  static std::string Endpoint();
  // A release build always; a development build only with the option; never
  // for an address that would carry the token in the clear (http:// to a
  // host other than loopback) or is not http(s) at all.
  static bool AllowsBuild();
  // https://, or http:// to 127.0.0.0/8, localhost or [::1].
  static bool SafeAddress(std::string_view address);
  static bool CanPublish(const net::RunReport& report);

  static platform::Async<net::RunServiceStatus> Upload(const net::RunReport& report,
                                                       std::string title);
  static platform::Async<net::RunServiceStatus> Claim(std::string runId, std::int32_t actorId,
                                                      std::string title);
  static platform::Async<net::RunServiceStatus> Status(std::string runId);
  static platform::Async<std::pair<net::RunBoardEntry, net::RunReport>> Load(std::string id);
  static platform::Async<std::vector<net::RunBoardEntry>> Board();
  static platform::Async<std::vector<std::string>> Achievements();

  // The status of the latest contact.
  static const std::string& Message();
  static const std::optional<std::string>& LastError();
  static bool Available();
  static bool IsBusy();
  static std::size_t AddStatusChanged(std::function<void()> handler);
  static void RemoveStatusChanged(std::size_t token);

  // Tests: hooks in place of the real ones (empty members keep those), and
  // the status back to its start.
  static void SetHooksForTests(Hooks hooks);
  static void ResetForTests();

  // "The global archive is unavailable (code). Local reports are available; try again later."
  static std::string Unavailable(std::int64_t code);
};

}  // namespace game
