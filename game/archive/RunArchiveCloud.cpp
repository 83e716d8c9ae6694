/*
 * Sends authenticated HTTP requests to the run service and hands each answer back as an async
 * result. Request counts a call as in flight, signs in, checks the address and passes a shared
 * Call to Send; Answered then either schedules another Send of the same Call or ends it through
 * Finish. Answer turns a successful body into a typed value, and exceptions from that conversion
 * into failure codes. Status text, in-flight count, handlers, test hooks and the HTTP client sit
 * in one static State without a lock, which is why calls belong on one thread. Answers arrive only
 * while PollEveryFrame keeps rescheduling itself, and Send starts it when needed.
 */
#include "game/archive/RunArchiveCloud.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>

#include "game/archive/RunArchiveStore.h"
#include "game/recording/RunRecordingFiles.h"
#include "net/recording/RunArchiveRejectedException.h"
#include "net/recording/RunNotYetUploadedException.h"
#include "net/recording/RunRecordingFormat.h"
#include "net/recording/RunReportWire.h"
#include "net/transport/ServicesAuthentication.h"
#include "platform/core/Scheduler.h"
#include "platform/online/Authentication.h"
#include "platform/sys/Files.h"
#include "platform/sys/HttpClient.h"
#include "platform/sys/Json.h"
#include "platform/sys/RandomId.h"
#include "platform/sys/SysError.h"

namespace game {

namespace {

using platform::Async;
using platform::AsyncFailure;
using platform::AsyncSource;
using ServiceStatus = net::RunServiceStatus;

struct State {
  std::string Message = "Global archive has not been contacted.";
  std::optional<std::string> LastError;
  bool Available = false;
  // Counts requests from Request to Finish, not HTTP attempts, so a call that is signing in or
  // waiting for its next attempt still counts as busy.
  int InFlight = 0;
  std::vector<std::pair<std::size_t, std::function<void()>>> Handlers;
  // ResetForTests leaves this counter alone, so a token handed out before a reset can't match a
  // handler added after it.
  std::size_t NextToken = 1;
  RunArchiveCloud::Hooks Overrides;
  std::unique_ptr<platform::HttpClient> Http;
  bool Polling = false;
};

State& Live() {
  static State state;
  return state;
}

void Raise() {
  // Handlers run from a copy because one of them may add or remove handlers, which would
  // invalidate the iteration. A handler removed during a round is still called in that round.
  const auto handlers = Live().Handlers;
  for (const auto& entry : handlers) entry.second();
}

AsyncFailure Failure(std::string_view code, std::string message) {
  return AsyncFailure{std::string(code), std::move(message)};
}

// An operation that has already failed, for preconditions checked before any request exists. The
// status text and the in-flight count stay untouched.
template <typename T>
Async<T> Refused(std::string_view code, std::string message) {
  return Async<T>::Failed(Failure(code, std::move(message)));
}

// The failure kind of an exception thrown while reading or writing.
AsyncFailure FailureOf(const std::exception& error) {
  if (dynamic_cast<const net::RunArchiveRejectedException*>(&error) != nullptr)
    return Failure(RunArchiveCloud::Rejected, error.what());
  if (dynamic_cast<const net::RunNotYetUploadedException*>(&error) != nullptr)
    return Failure(RunArchiveCloud::NotYetUploaded, error.what());
  // Whatever is not one of the two kinds above lands here, for example an unreadable answer thrown
  // by Parse, so callers see it as something that may pass.
  return Failure(RunArchiveCloud::InvalidOperation, error.what());
}

// Works in two steps: the services must be ready before a token can be asked for. A fault in
// either step fails the one operation returned at the end, which both callbacks reach through
// their copy of source.
Async<std::string> RealSignIn() {
  AsyncSource<std::string> source;
  net::ServicesAuthentication::EnsureAsync([source](const std::optional<std::string>& fault) {
    if (fault) {
      source.Fail(Failure(RunArchiveCloud::InvalidOperation, *fault));
      return;
    }
    net::ServicesAuthentication::Authentication().FreshAccessToken().OnEnd(
        [source](const Async<std::string>& token) {
          if (token.IsFailed())
            source.Fail(Failure(RunArchiveCloud::InvalidOperation, token.Failure().Message),
                        platform::AsyncResume::Now);
          else
            source.Succeed(token.Value(), platform::AsyncResume::Now);
        });
  });
  return source.Operation();
}

Async<std::string> SignIn() {
  if (Live().Overrides.SignIn) return Live().Overrides.SignIn();
  return RealSignIn();
}

Async<platform::Unit> Wait(int seconds) {
  if (Live().Overrides.Wait) return Live().Overrides.Wait(seconds);
  // The delay is asked of the unscaled clock so that the game's time scale does not stretch the
  // wait between attempts.
  return platform::Asyncs::Delay(static_cast<float>(seconds), platform::DelayClock::Unscaled);
}

std::vector<std::string> Arguments() {
  if (Live().Overrides.Arguments) return Live().Overrides.Arguments();
  return net::ServicesAuthentication::Arguments();
}

// The client is built on first use and again after ResetForTests has dropped it, so don't keep the
// reference across a reset.
platform::HttpClient& Http() {
  if (!Live().Http) Live().Http = std::make_unique<platform::HttpClient>();
  return *Live().Http;
}

void PollEveryFrame() {
  State& live = Live();
  // With nothing in flight the loop ends and clears the flag, so the next StartPolling can begin a
  // new one. The null test covers a client dropped by ResetForTests while a frame callback was
  // still scheduled.
  if (!live.Http || live.Http->InFlight() == 0) {
    live.Polling = false;
    return;
  }
  // Polling stays true during this call, so a request sent from an answer's callback starts no
  // second loop; the rescheduling below picks it up in the next frame.
  live.Http->Poll();
  platform::Scheduler::NextFrame(PollEveryFrame);
}

// Called after every attempt; the flag keeps overlapping requests on a single polling loop.
void StartPolling() {
  if (Live().Polling) return;
  Live().Polling = true;
  platform::Scheduler::NextFrame(PollEveryFrame);
}

// The result is a view into the given text, so that text must outlive it.
std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
  };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// A whole number of seconds; none for anything else.
std::optional<int> WholeSeconds(std::string_view text) {
  // Blanks around the number are fine, so " 12 " gives 12, while "-5", "1.5" and the date form of
  // Retry-After give none and leave the caller's own wait in force.
  text = Trimmed(text);
  if (text.empty() ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  if (text.size() > 6) return 1'000'000;
  return std::stoi(std::string(text));
}

// Prefers the service's own error text and falls back to the generic message when the body holds
// none or only blanks.
std::string ErrorMessage(std::string_view body, std::int64_t code) {
  if (const auto error = net::RunServiceWire::ReadError(body);
      error && !Trimmed(error->Error).empty())
    return error->Error;
  return RunArchiveCloud::Unavailable(code);
}

// Everything needed to send one request again. The sign-in, HTTP and wait callbacks share
// ownership, so it lives until the last of them is done.
struct Call {
  std::string Method;
  std::string Url;
  std::string Body;
  // Tells an absent body from an empty one; only a present body is set on the HTTP request.
  bool HasBody = false;
  std::string ContentType;
  bool Claim = false;
  std::string Token;
  // Zero-based number of the current attempt; it also picks the shortest wait before the next one.
  int Attempt = 0;
  AsyncSource<std::string> Result;
};

// The single end of a Call. It must run exactly once for each Request, because it takes back the
// in-flight count raised there. The result is completed last, so its callbacks find the status and
// the count already up to date.
void Finish(const std::shared_ptr<Call>& call, std::optional<AsyncFailure> failure,
            std::string body = {}) {
  State& live = Live();
  if (failure) {
    // Any failure clears the availability, a refused sign-in or a rejected run included. Handlers
    // hear of the failure while the call still counts as busy, and again once the count has
    // dropped.
    live.Available = false;
    live.Message = failure->Message;
    live.LastError = failure->Message;
    Raise();
  }
  --live.InFlight;
  Raise();
  if (failure)
    call->Result.Fail(std::move(*failure));
  else
    call->Result.Succeed(std::move(body));
}

void Send(const std::shared_ptr<Call>& call);

void Answered(const std::shared_ptr<Call>& call, const platform::HttpResponse& response) {
  const std::int64_t code = response.Status;
  // Status 0 stands for no answer at all. These statuses are handled before Classify, so the body
  // of such an answer is not read.
  if (code == 0 || code == 429 || code >= 500) {
    // With three attempts, attempts 0 and 1 may be followed by another and attempt 2 ends the
    // call.
    if (call->Attempt < RunArchiveCloud::Attempts - 1) {
      // The waits are 1 and then 2 seconds. Retry-After can lengthen a wait but not shorten it:
      // before the third attempt "1" still gives 2, "10" gives 10 and "120" gives 30.
      int wait = call->Attempt == 0 ? 1 : 2;
      if (const std::optional<int> asked = WholeSeconds(response.Header("Retry-After")))
        wait = std::clamp(*asked, wait, RunArchiveCloud::MaximumRetryWaitSeconds);
      ++call->Attempt;
      // The outcome of the wait is not looked at; the next attempt goes out however the wait
      // ended.
      Wait(wait).OnEnd([call](const Async<platform::Unit>&) { Send(call); });
      return;
    }
    Finish(call, Failure(RunArchiveCloud::InvalidOperation, RunArchiveCloud::Unavailable(code)));
    return;
  }
  switch (net::RunServiceWire::Classify(code, response.Body, call->Claim)) {
    case net::RunServiceFailure::None: {
      // Handlers first learn that the archive is available and then, through Finish, that the call
      // is over, since Finish changes the status text only for failures.
      State& live = Live();
      live.Available = true;
      live.Message = "Global archive is available.";
      live.LastError.reset();
      Raise();
      Finish(call, std::nullopt, response.Body);
      return;
    }
    case net::RunServiceFailure::Permanent:
      Finish(call, Failure(RunArchiveCloud::Rejected, ErrorMessage(response.Body, code)));
      return;
    case net::RunServiceFailure::NotYetUploaded:
      Finish(call, Failure(RunArchiveCloud::NotYetUploaded, ErrorMessage(response.Body, code)));
      return;
    case net::RunServiceFailure::Temporary:
      break;
  }
  // Reached by the temporary kind through its break; a 4xx answer classified that way is reported
  // at once, without another attempt here.
  Finish(call, Failure(RunArchiveCloud::InvalidOperation, ErrorMessage(response.Body, code)));
}

// Builds a fresh HttpRequest from the Call each time, because the client takes the request by move
// and a later attempt needs the data again.
void Send(const std::shared_ptr<Call>& call) {
  platform::HttpRequest request;
  request.Method = call->Method;
  request.Url = call->Url;
  request.TimeoutMs = RunArchiveCloud::AttemptTimeoutMs;
  if (call->HasBody) request.Body = call->Body;
  if (!call->ContentType.empty()) request.Headers.emplace_back("Content-Type", call->ContentType);
  request.Headers.emplace_back("Authorization", "Bearer " + call->Token);
  Http().Send(std::move(request),
              [call](platform::HttpResponse&& response) { Answered(call, response); });
  // Polling starts after the request is with the client, since a polling step that finds nothing
  // in flight stops the loop.
  StartPolling();
}

// The common request: the answer's body, or a failure of a known kind.
Async<std::string> Request(std::string method, const std::string& path,
                           std::optional<std::string> body, std::string contentType, bool claim) {
  State& live = Live();
  // Raised before the sign-in, so IsBusy covers that part too. From here on each path has to end
  // in Finish.
  ++live.InFlight;
  live.Message = "Contacting global archive…";
  live.LastError.reset();
  Raise();
  auto call = std::make_shared<Call>();
  call->Method = std::move(method);
  // The path begins with "/" and the endpoint has no trailing one, so plain joining gives a valid
  // address. The command line is read anew for each request.
  call->Url = RunArchiveCloud::Endpoint() + path;
  call->HasBody = body.has_value();
  if (body) call->Body = std::move(*body);
  call->ContentType = std::move(contentType);
  call->Claim = claim;
  const Async<std::string> operation = call->Result.Operation();
  SignIn().OnEnd([call](const Async<std::string>& signedIn) {
    if (signedIn.IsFailed()) {
      Finish(call, Failure(RunArchiveCloud::InvalidOperation, signedIn.Failure().Message));
      return;
    }
    // The token goes only where it cannot be read on the way.
    if (!RunArchiveCloud::SafeAddress(call->Url)) {
      // No HTTP attempt has been made at this point, but Finish must still run to lower the count
      // and fail the caller's operation.
      Finish(call, Failure(RunArchiveCloud::InvalidOperation,
                           "The run service address must use https (plain http only to this "
                           "computer)."));
      return;
    }
    // Kept in the call, so further attempts reuse this token without signing in again.
    call->Token = signedIn.Value();
    Send(call);
  });
  return operation;
}

// The body as an answer record; a body that is no JSON object is an invalid response.
template <typename T, typename Read>
T Parse(std::string_view body, Read read) {
  // Throws instead of returning a failure, so it belongs inside a convert function run by Answer.
  // An empty body, an HTML page or an array such as "[1]" is turned away by its first character
  // before the reader sees it.
  const std::string_view trimmed = Trimmed(body);
  if (trimmed.empty() || trimmed.front() != '{')
    throw sim::InvalidOperationException("The run service returned an invalid response.");
  std::optional<T> parsed = read(trimmed);
  if (!parsed)
    throw sim::InvalidOperationException("The run service returned an invalid response.");
  return std::move(*parsed);
}

// Runs convert over a successful body; what it throws becomes a failure of
// its kind, and a failed request passes on as it is.
template <typename T, typename F>
Async<T> Answer(const Async<std::string>& request, F convert) {
  AsyncSource<T> source;
  request.OnEnd([source, convert = std::move(convert)](const Async<std::string>& ended) {
    // The failure keeps its code, which ClaimAttempt needs to recognise a claim that came too
    // early.
    if (ended.IsFailed()) {
      source.Fail(ended.Failure(), platform::AsyncResume::Now);
      return;
    }
    try {
      source.Succeed(convert(ended.Value()), platform::AsyncResume::Now);
    } catch (const std::exception& error) {
      source.Fail(FailureOf(error), platform::AsyncResume::Now);
    }
  });
  return source.Operation();
}

ServiceStatus ParseStatus(const std::string& body) {
  return Parse<ServiceStatus>(
      body, [](std::string_view text) { return net::RunServiceWire::ReadStatus(text); });
}

// Asks once a frame until the recording's writer has ended.
void WhenWritten(std::shared_future<bool> written, std::function<void(bool)> then) {
  // A zero timeout only asks whether the future is ready and never blocks the frame. If it is, the
  // callback runs right here, before WhenWritten returns.
  if (written.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
    then(written.get());
    return;
  }
  platform::Scheduler::NextFrame([written = std::move(written), then = std::move(then)]() mutable {
    WhenWritten(std::move(written), std::move(then));
  });
}

// Repeats a claim while the host's upload is still missing. These repeats come on top of the
// attempts Request makes for each claim; every round is a full Request with its own sign-in, and
// the pause between rounds is not counted as busy.
void ClaimAttempt(const std::string& runId, const std::string& body, int retry,
                  const AsyncSource<ServiceStatus>& result) {
  const Async<ServiceStatus> attempt = Answer<ServiceStatus>(
      Request("POST", "/runs/" + runId + "/claims", body, "application/json", true), ParseStatus);
  attempt.OnEnd([runId, body, retry, result](const Async<ServiceStatus>& ended) {
    // The retry number indexes the wait table: with N entries, claims 0 to N-1 may be followed by
    // another and claim N passes its failure on, so at most N+1 claims are made.
    const int retries = static_cast<int>(net::RunServiceWire::ClaimRetrySeconds.size());
    if (ended.IsFailed() && ended.Failure().Code == RunArchiveCloud::NotYetUploaded &&
        retry < retries) {
      Wait(net::RunServiceWire::ClaimRetrySeconds[static_cast<std::size_t>(retry)])
          .OnEnd([runId, body, retry, result](const Async<platform::Unit>&) {
            ClaimAttempt(runId, body, retry + 1, result);
          });
      return;
    }
    // Success, any other failure and the last early claim all end the caller's operation here.
    result.From(ended, platform::AsyncResume::Now);
  });
}

// Expects a lower-case host without a port, as SafeAddress prepares it.
bool LoopbackHost(std::string_view host) {
  if (host == "localhost" || host == "[::1]") return true;
  // 127.a.b.c, each part 0 to 255.
  int parts = 0;
  std::size_t start = 0;
  // The bound includes the end of the text so that a trailing dot yields an empty part and is
  // refused: "127.0.0." fails on its fourth part. After a last part without a dot, start is one
  // past the size and the loop ends.
  while (start <= host.size()) {
    const std::size_t dot = std::min(host.find('.', start), host.size());
    const std::string_view part = host.substr(start, dot - start);
    // Three digits at most also keep the number below within the range of int.
    if (part.empty() || part.size() > 3 ||
        !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return false;
    const int value = std::stoi(std::string(part));
    if (value > 255 || (parts == 0 && value != 127)) return false;
    ++parts;
    start = dot + 1;
  }
  // Short forms are refused, so "127.1" with its two parts is not taken as loopback.
  return parts == 4;
}

}  // namespace

std::string RunArchiveCloud::Unavailable(std::int64_t code) {
  return "The global archive is unavailable (" + std::to_string(code) +
         "). Local reports are available; try again later.";
}

std::string RunArchiveCloud::Endpoint() { return net::RunServiceWire::Endpoint(Arguments()); }

bool RunArchiveCloud::SafeAddress(std::string_view address) {
  const auto lower = [](std::string_view text) {
    std::string out(text);
    for (char& c : out)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
  };
  // The views below point into this string, so it must stay alive and unchanged until the return.
  const std::string text = lower(address);
  std::string_view rest;
  bool secure = false;
  if (text.rfind("https://", 0) == 0) {
    secure = true;
    rest = std::string_view(text).substr(8);
  } else if (text.rfind("http://", 0) == 0) {
    rest = std::string_view(text).substr(7);
  } else {
    return false;
  }
  std::string_view authority = rest.substr(0, std::min(rest.find('/'), rest.size()));
  // With user information in the address the real host stands after the "@", so the cut at ":"
  // below would test the wrong text. Such addresses are refused, even with https.
  if (authority.find('@') != std::string_view::npos || authority.empty()) return false;
  std::string_view host = authority;
  if (host.front() == '[') {
    // An IPv6 literal contains colons itself, so its end is the closing bracket and not the first
    // colon. The brackets stay on, as LoopbackHost compares with "[::1]".
    const std::size_t close = host.find(']');
    if (close == std::string_view::npos) return false;
    host = host.substr(0, close + 1);
  } else {
    host = host.substr(0, std::min(host.find(':'), host.size()));
  }
  if (host.empty()) return false;
  return secure || LoopbackHost(host);
}

bool RunArchiveCloud::AllowsBuild() {
  // Read once, so the override test and the address test judge the same command line.
  const std::vector<std::string> arguments = Arguments();
  if (RunRecordingFiles::ThisBuild == net::RunBuildKind::Development &&
      !net::RunServiceWire::Overridden(arguments))
    return false;
  return SafeAddress(net::RunServiceWire::Endpoint(arguments));
}

bool RunArchiveCloud::CanPublish(const net::RunReport& report) {
  // Coverage must begin at the run's first tick; a report that starts later lacks part of the run.
  return report.Complete && report.RankedEligible && report.CoverageStartTick == report.StartTick &&
         AllowsBuild();
}

// Refuses what can be judged from the report alone, waits for the recording's writer, then checks
// the file and sends both parts. Failures before Request leave the shared status text and the
// in-flight count as they were.
Async<ServiceStatus> RunArchiveCloud::Upload(const net::RunReport& report, std::string title) {
  if (!CanPublish(report))
    return Refused<ServiceStatus>(
        Rejected,
        "This run is kept locally. Global ranking requires a complete run from a release build.");
  if (report.Schema != net::RunReport::CurrentSchema)
    return Refused<ServiceStatus>(Rejected, "This report format is not supported.");
  if (!net::RunServiceWire::ValidRunId(report.RunId))
    return Refused<ServiceStatus>(Rejected, "This report has no run recording identity.");
  // Built only after the run id has been checked, because the id becomes part of the file name.
  const std::filesystem::path path = RunArchiveStore::RecordingPath(report.RunId);
  AsyncSource<ServiceStatus> result;
  // Without a writer the wait is over at once, and then only the file tells.
  WhenWritten(RunRecordingFiles::WaitForRecording(path), [report, title = std::move(title), path,
                                                          result](bool complete) {
    std::string boundary;
    std::vector<std::uint8_t> body;
    try {
      // The writer's own verdict comes first; the file's end is checked separately below because
      // without a writer there is no such verdict to rely on.
      if (!complete)
        throw net::RunArchiveRejectedException("This run's recording could not be completed.");
      if (!platform::Files::Exists(path))
        throw net::RunArchiveRejectedException("This run's recording is no longer on this device.");
      std::string bytes;
      // The file can vanish or fail between the test above and the read. Without this inner catch
      // a SysError would be reported as InvalidOperation, a failure that may pass, instead of a
      // rejection.
      try {
        bytes = platform::Files::ReadAll(path);
      } catch (const platform::SysError&) {
        throw net::RunArchiveRejectedException("This run's recording is no longer on this device.");
      }
      const platform::ByteSpan recording = platform::AsBytes(bytes);
      if (!net::RunRecordingFormat::HasCompleteEnd(recording))
        throw net::RunArchiveRejectedException("This run's recording could not be completed.");
      const std::string json = net::RunReportWire::Serialize(report);
      // The limit applies to the report's JSON alone, not to the recording: 900'000 bytes pass and
      // 900'001 are refused.
      if (json.size() > MaximumReportBytes)
        throw net::RunArchiveRejectedException(
            "This report is too large to upload. It remains saved locally.");
      // The boundary must not occur inside the parts, hence a random id for each upload.
      boundary = "vqx" + platform::NewRandomId();
      body = net::RunServiceWire::Multipart(boundary, recording, json, title);
    } catch (const std::exception& error) {
      result.Fail(FailureOf(error));
      return;
    }
    // The iterator pair copies the body by length, so zero bytes in the recording survive the
    // change to a string.
    Answer<ServiceStatus>(
        Request("POST", "/runs/" + report.RunId, std::string(body.begin(), body.end()),
                "multipart/form-data; boundary=" + boundary, false),
        ParseStatus)
        .OnEnd([result](const Async<ServiceStatus>& ended) {
          result.From(ended, platform::AsyncResume::Now);
        });
  });
  return result.Operation();
}

Async<ServiceStatus> RunArchiveCloud::Claim(std::string runId, std::int32_t actorId,
                                            std::string title) {
  // Checked before the id is put into the request path.
  if (!net::RunServiceWire::ValidRunId(runId))
    return Refused<ServiceStatus>(Rejected, "This report has no run recording identity.");
  AsyncSource<ServiceStatus> result;
  // The body is built once and sent unchanged in each round.
  ClaimAttempt(runId, net::RunServiceWire::ClaimJson(actorId, title), 0, result);
  return result.Operation();
}

Async<ServiceStatus> RunArchiveCloud::Status(std::string runId) {
  return Answer<net::RunServiceStatus>(
      Request("GET", "/runs/" + runId + "/status", std::nullopt, "", false), ParseStatus);
}

Async<std::pair<net::RunBoardEntry, net::RunReport>> RunArchiveCloud::Load(std::string id) {
  return Answer<std::pair<net::RunBoardEntry, net::RunReport>>(
      Request("GET", "/runs/" + id, std::nullopt, "", false), [id](const std::string& body) {
        DetailResponse detail = Parse<DetailResponse>(
            body, [](std::string_view text) { return net::RunServiceWire::ReadDetail(text); });
        // The report travels as text inside the answer, so it is read in a second step after the
        // answer itself.
        if (detail.Report.empty())
          throw sim::InvalidOperationException("The archive returned an empty report.");
        net::RunReport report = net::RunReportWire::Deserialize(detail.Report);
        // The id must be the one asked for, so an answer about another run fails instead of being
        // shown under the wrong entry.
        if (report.Schema != net::RunReport::CurrentSchema || report.RunId != id)
          throw sim::InvalidOperationException(
              "This archived report is not supported by this version of the game.");
        return std::make_pair(std::move(detail.Entry), std::move(report));
      });
}

Async<std::vector<net::RunBoardEntry>> RunArchiveCloud::Board() {
  return Answer<std::vector<net::RunBoardEntry>>(
      Request("GET", "/board", std::nullopt, "", false), [](const std::string& body) {
        return Parse<BoardResponse>(
                   body, [](std::string_view text) { return net::RunServiceWire::ReadBoard(text); })
            .Entries;
      });
}

Async<std::vector<std::string>> RunArchiveCloud::Achievements() {
  return Answer<std::vector<std::string>>(
      Request("GET", "/me/achievements", std::nullopt, "", false), [](const std::string& body) {
        const AchievementsResponse answer =
            Parse<AchievementsResponse>(body, [](std::string_view text) {
              const std::optional<platform::Json> json = platform::ParseJson(text);
              // An object without this key, such as "{}", is an invalid answer and not an empty
              // list, so a caller can't mistake it for a player without achievements.
              if (!json || !json->is_object() || !json->contains("achievements"))
                return std::optional<AchievementsResponse>();
              return net::RunServiceWire::ReadAchievements(text);
            });
        std::vector<std::string> ids;
        for (const EarnedAchievement& earned : answer.Achievements) ids.push_back(earned.Id);
        return ids;
      });
}

// The references returned here follow the live state and change with the next request; copy the
// text to keep it.
const std::string& RunArchiveCloud::Message() { return Live().Message; }
const std::optional<std::string>& RunArchiveCloud::LastError() { return Live().LastError; }
bool RunArchiveCloud::Available() { return Live().Available; }
bool RunArchiveCloud::IsBusy() { return Live().InFlight > 0; }

std::size_t RunArchiveCloud::AddStatusChanged(std::function<void()> handler) {
  State& live = Live();
  live.Handlers.emplace_back(live.NextToken, std::move(handler));
  // The increment happens after the value is taken, so the caller gets the token just stored with
  // the handler.
  return live.NextToken++;
}

void RunArchiveCloud::RemoveStatusChanged(std::size_t token) {
  // An unknown or already removed token changes nothing.
  std::erase_if(Live().Handlers, [token](const auto& entry) { return entry.first == token; });
}

void RunArchiveCloud::SetHooksForTests(Hooks hooks) { Live().Overrides = std::move(hooks); }

void RunArchiveCloud::ResetForTests() {
  State& live = Live();
  live.Message = "Global archive has not been contacted.";
  live.LastError.reset();
  live.Available = false;
  live.InFlight = 0;
  live.Handlers.clear();
  // Hooks go too, so a test has to set them again after a reset.
  live.Overrides = {};
  live.Http.reset();
  live.Polling = false;
}

}  // namespace game
