#pragma once

// JSON requests to the party's services over the polled HTTP client, each with
// a short time-out. Nothing blocks: a call answers an operation that ends in a
// later Poll, and its continuations run on the main thread.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/Async.h"
#include "platform/online/ServiceAddress.h"
#include "platform/sys/HttpClient.h"

namespace platform::online {

using ServiceError = platform::AsyncFailure;

// "{Code}: {message}", as the party's failure texts expect.
std::string Describe(const ServiceError& error);

struct ServiceResponse {
  int Status = 0;  // 0: no connection
  std::string Body;
  std::string RetryAfter;
};

class ServiceHttp {
 public:
  explicit ServiceHttp(ServiceAddress address, int timeoutMs = 5000);
  // Calls still waiting fail with "Cancelled", so nothing waits forever.
  ~ServiceHttp();
  ServiceHttp(const ServiceHttp&) = delete;
  ServiceHttp& operator=(const ServiceHttp&) = delete;

  // Always succeeds: a failure to reach the service is status 0.
  Async<ServiceResponse> Call(std::string_view method, const std::string& path,
                              const std::string& body, std::string_view bearer);
  // Once a frame, on the main thread; see HttpClient::Poll for waitMs.
  void Poll(int waitMs = 0) { _client.Poll(waitMs); }
  std::size_t InFlight() const noexcept { return _client.InFlight(); }
  // The failure a non-200 response stands for: the service's own code when it sent one.
  static ServiceError FailureOf(const ServiceResponse& response);
  const ServiceAddress& Address() const noexcept { return _address; }

 private:
  ServiceAddress _address;
  std::string _base;
  int _timeoutMs;
  std::uint64_t _nextCall = 0;
  std::unordered_map<std::uint64_t, AsyncSource<ServiceResponse>> _waiting;
  HttpClient _client;  // last, so it is gone before what its callbacks reach
};

}  // namespace platform::online
