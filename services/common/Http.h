#pragma once

// What the HTTP roles share: the JSON error reply, the bearer check and the
// server's own handling of malformed, oversized and unknown requests.

#include <httplib.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/online/wire/AccessToken.h"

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

// Body limit, JSON 404/500 replies, GET /v1/health, and a log line per request (method, path,
// status: never a header or a body, which may carry a token).
void PrepareServer(httplib::Server& server);

}  // namespace services
