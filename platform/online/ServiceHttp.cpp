#include "platform/online/ServiceHttp.h"

#include <httplib.h>

#include "platform/online/wire/Bodies.h"

namespace platform::online {

std::string Describe(const ServiceError& error) { return error.Code + ": " + error.Message; }

struct ServiceHttp::Client {
  std::unique_ptr<httplib::ClientImpl> Http;
};

ServiceHttp::ServiceHttp(ServiceAddress address, int timeoutMs)
    : _address(std::move(address)), _timeoutMs(timeoutMs), _client(std::make_unique<Client>()) {}

ServiceHttp::~ServiceHttp() = default;

ServiceResponse ServiceHttp::Call(std::string_view method, const std::string& path,
                                  const std::string& body, std::string_view bearer) {
  if (!_client->Http) {
    if (_address.Secure)
      _client->Http = std::make_unique<httplib::SSLClient>(_address.Host, _address.Port);
    else
      _client->Http = std::make_unique<httplib::ClientImpl>(_address.Host, _address.Port);
    const auto seconds = _timeoutMs / 1000;
    const auto micros = (_timeoutMs % 1000) * 1000;
    _client->Http->set_connection_timeout(seconds, micros);
    _client->Http->set_read_timeout(seconds, micros);
    _client->Http->set_write_timeout(seconds, micros);
    _client->Http->set_keep_alive(true);
  }
  httplib::Headers headers;
  if (!bearer.empty()) headers.emplace("Authorization", "Bearer " + std::string(bearer));
  httplib::Result result =
      method == "GET" ? _client->Http->Get(path.c_str(), headers)
                      : _client->Http->Post(path.c_str(), headers, body, "application/json");
  ServiceResponse response;
  if (!result) return response;
  response.Status = result->status;
  response.Body = result->body;
  response.RetryAfter = result->get_header_value("Retry-After");
  return response;
}

ServiceError ServiceHttp::FailureOf(const ServiceResponse& response) {
  if (response.Status == 0) return {"ServiceUnavailable", "the party service could not be reached"};
  std::string reason;
  if (auto error = wire::ReadErrorReply(response.Body, reason))
    return {std::move(error->Error), std::move(error->Message)};
  return {"BadResponse", "the party service answered " + std::to_string(response.Status)};
}

}  // namespace platform::online
