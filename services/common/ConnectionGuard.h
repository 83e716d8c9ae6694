#pragma once
// Bounds what one client can hold of the HTTP server's threads. The server reads
// a request with a time-out per read, so a client that sends a byte now and then
// would keep its thread for good, and a few hundred such connections would hold
// every thread: a watcher closes a connection once it has lived past its deadline
// (the head and a small body by the request deadline; an admitted upload by the
// upload deadline) and closes at once those of an address that already holds as
// many as it may. Closing shuts the socket down, which ends the thread's read.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace services {

struct ConnectionLimits {
  std::int32_t PerAddress = 8;      // connections open at once from one address
  std::int64_t RequestMs = 10'000;  // from accept to the response written
  std::int64_t UploadMs = 300'000;  // the same for an upload admitted from its head
};

class ConnectionGuard {
 public:
  explicit ConnectionGuard(ConnectionLimits limits) : _limits(limits) {}
  ~ConnectionGuard();
  ConnectionGuard(const ConnectionGuard&) = delete;
  ConnectionGuard& operator=(const ConnectionGuard&) = delete;

  // Starts watching the connections accepted on the server's port.
  void Watch(int port);
  void Stop();
  // The connection from address:port carries an upload: it has the upload deadline.
  void Upload(const std::string& address, int port);

  // One look at the connections: what Watch does every 100 ms (tests).
  void Sweep(std::int64_t nowMs);

 private:
  struct Connection {
    int Fd = -1;
    std::int64_t SinceMs = 0;
    bool Upload = false;
    bool Seen = false;
    bool Closed = false;  // shut down, its thread not done with it yet
  };
  ConnectionLimits _limits;
  int _port = 0;
  std::mutex _mutex;
  std::map<std::pair<std::string, int>, Connection> _open;       // by peer address and port
  std::map<std::pair<std::string, int>, std::int64_t> _uploads;  // marked before first seen
  bool _stopping = false;
  std::thread _thread;
};

}  // namespace services
