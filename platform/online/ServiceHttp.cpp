#include "platform/online/ServiceHttp.h"

#include "platform/online/wire/Bodies.h"

namespace platform::online {

std::string Describe(const ServiceError& error) { return error.Code + ": " + error.Message; }

ServiceHttp::ServiceHttp(ServiceAddress address, int timeoutMs)
    : _address(std::move(address)), _base(_address.Text()), _timeoutMs(timeoutMs) {}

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
  _client.Send(std::move(request), [source](HttpResponse&& answer) {
    ServiceResponse response;
    response.Status = answer.Status;
    response.RetryAfter = std::string(answer.Header("Retry-After"));
    response.Body = std::move(answer.Body);
    source.Succeed(std::move(response));
  });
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
