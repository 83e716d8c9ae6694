#pragma once

// What the HTTP roles share: the JSON error reply, the bearer check and the
// server's own handling of malformed, oversized and unknown requests.

#include <httplib.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/online/wire/AccessToken.h"
#include "services/common/ConnectionGuard.h"

namespace services {

using UnixSecondsClock = std::function<std::int64_t()>;
std::int64_t WallUnixSeconds();
std::int64_t WallUnixMs();

void ReplyError(httplib::Response& response, int status, std::string_view code,
                std::string_view message);
void ReplyJson(httplib::Response& response, int status, const std::string& body);

// The player the request's bearer token names; on failure the 401 is written.
std::optional<std::string> Authorize(const httplib::Request& request, httplib::Response& response,
                                     const platform::online::wire::Digest& tokenKey,
                                     const UnixSecondsClock& now);

// 429 with Retry-After, the connection closed.
void ReplyTooMany(httplib::Response& response, std::int64_t retryAfterSeconds,
                  std::string_view message);

// Requests in progress per key, held by the thread serving them until its response is
// written (or its next request begins, should a read fail before any response).
class InProgress {
 public:
  explicit InProgress(std::int32_t limit) : _limit(limit) {}
  // False when limit requests of the key are already in progress.
  bool Hold(const std::string& key);
  void Release(const std::string& key);

 private:
  std::int32_t _limit;
  std::mutex _mutex;
  std::map<std::string, std::int32_t> _counts;
};

struct HttpSettings {
  std::int32_t Threads = 64;  // requests served at once, across every address
  // Connections whose heads are read at once: a slow head waits on a reader of its own, never
  // on one of the threads that serve requests. 0: eight for each serving thread, at least 256.
  std::int32_t Readers = 0;
  ConnectionLimits Connections;
  // What GET /v1/health reports beside the process itself: each part's name and its state, empty
  // while it works, else why it does not (logged, never answered).
  std::function<std::map<std::string, std::string>()> Health;
};

// Decides from the request's head alone, before any body is read, on the requests that may
// carry a body above the small limit: nullopt when the request is not one of those, else
// whether its body is read (false with the refusal written).
using LargeBodyGate =
    std::function<std::optional<bool>(const httplib::Request&, httplib::Response&)>;

// Threads, body limits checked against Content-Length before the body is read, the
// connection guard (started by Watch once the port is bound), JSON 404/500 replies, GET /v1/health
// (503 while a part is unavailable), and a log line per request (method, path, status, and the
// address of a refusal: never a header or a body, which may carry a token). Every refusal closes
// its connection, so no unread body is taken for a next request.
std::shared_ptr<ConnectionGuard> PrepareServer(httplib::Server& server,
                                               const HttpSettings& settings,
                                               LargeBodyGate gate = {});
// Holds key in progress for the request this thread serves (see InProgress).
bool HoldForRequest(InProgress& counts, const std::string& key);
// Lets go of what HoldForRequest holds once the handler is done, before its response is written:
// the client may send its next request as soon as it reads the answer.
void ReleaseRequestHolds();
// Tells the connection guard that the upload this thread serves is wholly read, so the time its
// handler takes is not held against the client's rate. The handler of a route the gate admits
// calls it first; for any other request it does nothing.
void UploadBodyIn(const httplib::Request& request);

}  // namespace services
