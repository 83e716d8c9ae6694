/*
 * Turns a method, path and body into an HTTP request, and its answer into the end of an operation.
 * Each call's source waits in a map under its id until the client's callback takes it out and
 * succeeds it; the destructor fails those left. HTTP errors are not failures at this level:
 * callers check Status and ask FailureOf for the error.
 */
#include "platform/online/ServiceHttp.h"

#include "platform/online/wire/Bodies.h"

namespace platform::online {

std::string Describe(const ServiceError& error) { return error.Code + ": " + error.Message; }

ServiceHttp::ServiceHttp(ServiceAddress address, int timeoutMs)
    : _address(std::move(address)), _base(_address.Text()), _timeoutMs(timeoutMs) {}

ServiceHttp::~ServiceHttp() {
  for (auto& [id, source] : _waiting)
    source.Fail({"Cancelled", "the party service client was shut down"});
}

Async<ServiceResponse> ServiceHttp::Call(std::string_view method, const std::string& path,
                                         const std::string& body, std::string_view bearer) {
  HttpRequest request;
  request.Method = std::string(method);
  request.Url = _base + path;
  request.TimeoutMs = _timeoutMs;
  if (method != "GET") {
    request.Body = body;
    request.Headers.emplace_back("Content-Type", "application/json");
  }
  if (!bearer.empty())
    request.Headers.emplace_back("Authorization", "Bearer " + std::string(bearer));
  AsyncSource<ServiceResponse> source;
  const std::uint64_t id = ++_nextCall;
  _client.Send(std::move(request), [this, id](HttpResponse&& answer) {
    const auto found = _waiting.find(id);
    if (found == _waiting.end()) return;
    // Copied out and erased before Succeed: a continuation may start another Call, whose insertion
    // can rehash the map and invalidate the iterator.
    const AsyncSource<ServiceResponse> waiting = found->second;
    _waiting.erase(found);
    ServiceResponse response;
    response.Status = answer.Status;
    response.RetryAfter = std::string(answer.Header("Retry-After"));
    response.Body = std::move(answer.Body);
    waiting.Succeed(std::move(response));
  });
  // Registering after Send relies on answers coming in a later Poll; a callback run inside Send
  // would find no entry.
  _waiting.emplace(id, source);
  return source.Operation();
}

ServiceError ServiceHttp::FailureOf(const ServiceResponse& response) {
  if (response.Status == 0) return {"ServiceUnavailable", "the party service could not be reached"};
  std::string reason;
  if (auto error = wire::ReadErrorReply(response.Body, reason))
    return {std::move(error->Error), std::move(error->Message)};
  return {"BadResponse", "the party service answered " + std::to_string(response.Status)};
}

}  // namespace platform::online
