#pragma once

// One JSON request to the party's services; blocking, with a short time-out.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/online/ServiceAddress.h"

namespace platform::online {

struct ServiceError {
  std::string Code;
  std::string Message;
};

// "{Code}: {message}", as the party's failure texts expect.
std::string Describe(const ServiceError& error);

template <typename T>
struct Outcome {
  std::optional<T> Value;
  ServiceError Error;
  bool Ok() const noexcept { return Value.has_value(); }
  static Outcome Fail(ServiceError error) { return {std::nullopt, std::move(error)}; }
};

struct ServiceResponse {
  int Status = 0;  // 0: no connection
  std::string Body;
  std::string RetryAfter;
};

class ServiceHttp {
 public:
  explicit ServiceHttp(ServiceAddress address, int timeoutMs = 5000);
  ~ServiceHttp();
  ServiceHttp(const ServiceHttp&) = delete;
  ServiceHttp& operator=(const ServiceHttp&) = delete;

  ServiceResponse Call(std::string_view method, const std::string& path, const std::string& body,
                       std::string_view bearer);
  // The failure a non-200 response stands for: the service's own code when it sent one.
  static ServiceError FailureOf(const ServiceResponse& response);
  const ServiceAddress& Address() const noexcept { return _address; }

 private:
  struct Client;
  ServiceAddress _address;
  int _timeoutMs;
  std::unique_ptr<Client> _client;
};

}  // namespace platform::online
