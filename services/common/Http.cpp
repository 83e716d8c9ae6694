#include "services/common/Http.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <utility>

#include "platform/online/wire/Bodies.h"
#include "platform/sys/Log.h"

namespace services {

namespace wire = platform::online::wire;

std::int64_t WallUnixSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::int64_t WallUnixMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void ReplyJson(httplib::Response& response, int status, const std::string& body) {
  response.status = status;
  response.set_content(body, "application/json");
}

void ReplyError(httplib::Response& response, int status, std::string_view code,
                std::string_view message) {
  ReplyJson(response, status,
            wire::Write(wire::ErrorReply{std::string(code), std::string(message)}));
}

std::optional<std::string> Authorize(const httplib::Request& request, httplib::Response& response,
                                     const wire::Digest& tokenKey, const UnixSecondsClock& now) {
  const std::string header = request.get_header_value("Authorization");
  const std::string_view token = wire::BearerToken(header);
  if (!token.empty())
    if (auto claims = wire::VerifyAccessToken(tokenKey, token, now()))
      return std::move(claims->PlayerId);
  response.set_header("WWW-Authenticate", "Bearer");
  ReplyError(response, 401, wire::Errors::Unauthorized,
             token.empty() ? "a bearer token is required" : "the token is not valid");
  return std::nullopt;
}

void ReplyTooMany(httplib::Response& response, std::int64_t retryAfterSeconds,
                  std::string_view message) {
  response.set_header("Retry-After", std::to_string(retryAfterSeconds));
  response.set_header("Connection", "close");
  ReplyError(response, 429, "TooManyRequests", message);
}

bool InProgress::Hold(const std::string& key) {
  std::lock_guard lock(_mutex);
  std::int32_t& count = _counts[key];
  if (count >= _limit) return false;
  ++count;
  return true;
}

void InProgress::Release(const std::string& key) {
  std::lock_guard lock(_mutex);
  const auto found = _counts.find(key);
  if (found != _counts.end() && --found->second <= 0) _counts.erase(found);
}

namespace {

// Requests served at once. A connection's thread reads its head without one, so connections
// that send their heads slowly hold only their own threads; a head read whole waits here.
class Serving {
 public:
  explicit Serving(std::int32_t limit) : _free(limit) {}
  void Take() {
    std::unique_lock lock(_mutex);
    _freed.wait(lock, [this] { return _free > 0; });
    --_free;
  }
  void Give() {
    {
      std::lock_guard lock(_mutex);
      ++_free;
    }
    _freed.notify_one();
  }

 private:
  std::mutex _mutex;
  std::condition_variable _freed;
  std::int32_t _free;
};

}  // namespace

void ReleaseRequestHolds();

namespace {

// What the request this thread serves holds; a thread serves one request at a time.
thread_local std::vector<std::pair<InProgress*, std::string>> Held;
thread_local Serving* HeldServing = nullptr;
thread_local ConnectionGuard* UploadGuard = nullptr;  // while an admitted upload is served

void ReleaseHeld() {
  ReleaseRequestHolds();
  UploadGuard = nullptr;
  if (HeldServing != nullptr) std::exchange(HeldServing, nullptr)->Give();
}

void Refuse(httplib::Response& response, int status, std::string_view code,
            std::string_view message) {
  response.set_header("Connection", "close");
  ReplyError(response, status, code, message);
}

}  // namespace

void ReleaseRequestHolds() {
  for (auto& [counts, key] : Held) counts->Release(key);
  Held.clear();
}

void UploadBodyIn(const httplib::Request& request) {
  if (UploadGuard != nullptr)
    std::exchange(UploadGuard, nullptr)->BodyIn(request.remote_addr, request.remote_port);
}

bool HoldForRequest(InProgress& counts, const std::string& key) {
  if (!counts.Hold(key)) return false;
  Held.emplace_back(&counts, key);
  return true;
}

std::shared_ptr<ConnectionGuard> PrepareServer(httplib::Server& server,
                                               const HttpSettings& settings, LargeBodyGate gate) {
  const std::int32_t readers =
      std::max(settings.Threads,
               settings.Readers > 0 ? settings.Readers : std::max(256, 8 * settings.Threads));
  server.new_task_queue = [readers] { return new httplib::ThreadPool(readers); };
  auto serving = std::make_shared<Serving>(settings.Threads);
  server.set_payload_max_length(wire::MaxBodyBytes);
  // One request per connection: the server would otherwise read a refused request's unread
  // body as the next request, and a kept connection would hold its thread between requests.
  server.set_keep_alive_max_count(1);
  server.set_read_timeout(5, 0);
  server.set_write_timeout(5, 0);
  auto guard = std::make_shared<ConnectionGuard>(settings.Connections);
  server.set_pre_routing_handler(
      [guard, gate, serving](const httplib::Request& request, httplib::Response& response) {
        ReleaseHeld();
        serving->Take();
        HeldServing = serving.get();
        using Result = httplib::Server::HandlerResponse;
        // A body is read only with its length known and within the limit of its route.
        // A body without a stated length would be read until the peer closes: a request
        // that may carry one is refused unless it says how long it is.
        const bool mayCarryBody =
            request.method == "POST" || request.method == "PUT" || request.method == "PATCH";
        if (request.has_header("Transfer-Encoding") ||
            (mayCarryBody && !request.has_header("Content-Length"))) {
          Refuse(response, 411, wire::Errors::BadRequest, "a body needs a Content-Length");
          return Result::Handled;
        }
        if (gate)
          if (const auto admitted = gate(request, response)) {
            if (*admitted) {
              if (const std::int64_t wait = guard->SlowedSeconds(request.remote_addr)) {
                ReleaseRequestHolds();
                ReplyTooMany(response, wait, "an upload from this address came in too slowly");
                return Result::Handled;
              }
              guard->Upload(request.remote_addr, request.remote_port);
              UploadGuard = guard.get();
              return Result::Unhandled;
            }
            ReleaseRequestHolds();
            response.set_header("Connection", "close");
            return Result::Handled;
          }
        if (request.get_header_value<std::uint64_t>("Content-Length") > wire::MaxBodyBytes) {
          Refuse(response, 413, wire::Errors::TooLarge, "the body is too large");
          return Result::Handled;
        }
        return Result::Unhandled;
      });
  server.set_error_handler([](const httplib::Request&, httplib::Response& response) {
    // Handlers write their own JSON; this fills in what the server itself refused.
    if (!response.body.empty()) return;
    switch (response.status) {
      case 404:
        ReplyError(response, 404, wire::Errors::NotFound, "no such endpoint");
        break;
      case 413:
        ReplyError(response, 413, wire::Errors::TooLarge, "the body is too large");
        break;
      default:
        ReplyError(response, response.status, wire::Errors::BadRequest, "the request was refused");
        break;
    }
  });
  server.set_exception_handler(
      [](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
        ReplyError(response, 500, "InternalError", "the request failed");
      });
  // For whoever watches the service: answers while the process serves requests, and says which
  // of its parts (the archive's store) cannot do their work.
  server.Get("/v1/health", [health = settings.Health](const httplib::Request&,
                                                      httplib::Response& response) {
    std::string parts;
    bool ok = true;
    if (health)
      for (const auto& [part, reason] : health()) {
        parts += ",\"" + part + "\":\"" + (reason.empty() ? "ok" : "unavailable") + "\"";
        if (!reason.empty()) platform::Log::Error("services", part + " is unavailable: " + reason);
        ok = ok && reason.empty();
      }
    ReplyJson(response, ok ? 200 : 503,
              std::string(R"({"status":")") + (ok ? "ok" : "unavailable") + "\"" + parts + "}");
  });
  server.set_logger([](const httplib::Request& request, const httplib::Response& response) {
    ReleaseHeld();
    std::string line = request.method + " " + request.path + " " + std::to_string(response.status);
    if (response.status >= 400) line += " from " + request.remote_addr;
    platform::Log::Info("services", line);
  });
  return guard;
}

}  // namespace services
