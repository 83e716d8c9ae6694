#pragma once

// HTTP requests over libcurl's multi interface, polled by their owner once a
// frame on one thread: nothing here blocks or starts a thread. A request that
// never reached a server (refused, unresolved, timed out) ends with status 0, as
// does one whose answer was larger than the request allows.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string Method = "GET";
  std::string Url;
  HttpHeaders Headers;
  std::string Body;
  int TimeoutMs = 5000;
  // The largest answer body taken; a longer one ends the request with status 0, so a hostile
  // or broken server cannot fill the memory within the time-out.
  std::size_t MaxAnswerBytes = 16 * 1024 * 1024;
};

struct HttpResponse {
  int Status = 0;  // 0: no answer
  bool TimedOut = false;
  HttpHeaders Headers;
  std::string Body;
  std::string Error;  // why there is no answer

  // The first header of that name, compared without case; empty when absent.
  std::string_view Header(std::string_view name) const noexcept;
};

class HttpClient {
 public:
  using Done = std::function<void(HttpResponse&&)>;

  HttpClient();
  ~HttpClient();  // drops every request in flight without calling it back
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Only http and https URLs are fetched, and redirects are not followed. At
  // most two connections per host are open; further requests queue for them.
  // `done` runs inside a later Poll, on the polling thread.
  void Send(HttpRequest request, Done done);
  // Moves every transfer on and calls back the finished ones. With waitMs > 0
  // it first waits that long at most for any socket to be ready (for loops
  // that have no frame to wait for).
  void Poll(int waitMs = 0);
  std::size_t InFlight() const noexcept;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace platform
