#include "services/common/Http.h"

#include <chrono>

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

void PrepareServer(httplib::Server& server) {
  server.set_payload_max_length(wire::MaxBodyBytes);
  server.set_read_timeout(5, 0);
  server.set_write_timeout(5, 0);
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
  // For whoever watches the service: answers while the process serves requests.
  server.Get("/v1/health", [](const httplib::Request&, httplib::Response& response) {
    ReplyJson(response, 200, R"({"status":"ok"})");
  });
  server.set_logger([](const httplib::Request& request, const httplib::Response& response) {
    platform::Log::Info(
        "services", request.method + " " + request.path + " " + std::to_string(response.status));
  });
}

}  // namespace services
