/*
 * Runs an HTTP server on its own thread and hands every GET or POST to one handler, which records
 * the request and picks the next scripted answer. A mutex guards the script and the log, because
 * the test thread changes and reads them while requests arrive. The constructor returns only once
 * the server is running, so a test can connect right away.
 */
#pragma once
// A run archive service on a loopback port that answers from a script (the
// last answer again once the script runs out) and keeps what it was asked.
#include <httplib.h>

#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace game_testing {

struct Scripted {
  int Status = 200;
  std::string Body;
  std::string RetryAfter;
  std::string ContentType = "application/json";
  // How long the answer takes, so a client can be caught mid-request.
  int DelayMs = 0;
};

// The values fill Scripted by position, so their order must follow its fields. DelayMs stays 0 and
// is set on the result when needed.
inline Scripted Answer(int status, std::string body, std::string retryAfter = {},
                       std::string contentType = "application/json") {
  return Scripted{status, std::move(body), std::move(retryAfter), std::move(contentType)};
}

struct Received {
  std::string Method;
  std::string Path;
  std::string Authorization;
  std::string ContentType;
  std::string Body;
  std::map<std::string, std::string> Parts;  // multipart: name to "filename|content"
};

class StubService {
 public:
  StubService() {
    const auto handle = [this](const httplib::Request& request, httplib::Response& response) {
      std::unique_lock lock(_mutex);
      Received received{request.method,
                        request.path,
                        request.get_header_value("Authorization"),
                        request.get_header_value("Content-Type"),
                        request.body,
                        {}};
      for (const auto& [name, part] : request.files)
        received.Parts[name] = part.filename + "|" + part.content;
      _received.push_back(std::move(received));
      // The answer is copied before the pop and before the lock is released. With A and B
      // scripted, the first request gets A and all later ones get B. The deque must never be empty
      // here, so Script needs at least one answer.
      const Scripted answer = _script.size() > 1 ? _script.front() : _script.back();
      if (_script.size() > 1) _script.pop_front();
      if (answer.DelayMs > 0) {
        // Other requests are taken meanwhile.
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(answer.DelayMs));
      }
      response.status = answer.Status;
      if (!answer.RetryAfter.empty()) response.set_header("Retry-After", answer.RetryAfter);
      response.set_content(answer.Body, answer.ContentType.c_str());
    };
    _server.Get(".*", handle);
    _server.Post(".*", handle);
    // Binding before the thread starts makes the port known to Address.
    _port = _server.bind_to_any_port("127.0.0.1");
    _thread = std::thread([this] { _server.listen_after_bind(); });
    while (!_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~StubService() { Stop(); }
  // The joinable check lets a test stop the service early, with the destructor calling this again.
  void Stop() {
    _server.stop();
    if (_thread.joinable()) _thread.join();
  }
  void Script(std::vector<Scripted> answers) {
    std::lock_guard lock(_mutex);
    _script.assign(answers.begin(), answers.end());
  }
  // Returns a copy, so the caller's list does not change while more requests come in.
  std::vector<Received> Requests() {
    std::lock_guard lock(_mutex);
    return _received;
  }
  std::string Address() const { return "http://127.0.0.1:" + std::to_string(_port) + "/"; }

 private:
  httplib::Server _server;
  int _port = 0;
  std::thread _thread;
  std::mutex _mutex;
  std::deque<Scripted> _script{Scripted{}};
  std::vector<Received> _received;
};

}  // namespace game_testing
