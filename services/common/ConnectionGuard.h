#pragma once
// Bounds what one client can hold of the HTTP server's threads. The server reads
// a request with a time-out per read, so a client that sends a byte now and then
// would keep its thread for good, and a few hundred such connections would hold
// every thread: a watcher closes a connection once it has lived past its deadline
// (the head and a small body by the request deadline; an admitted upload by the
// upload deadline, or once its body comes in slower than the least upload rate while it
// is still coming in)
// and closes at once those of an address (an IPv6 network's /64) that already
// holds as many as it may. Closing shuts the socket down, which ends the
// thread's read.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace services {

// The key an address's limits are counted under: an IPv4 address itself, an IPv6 address's
// /64 prefix (one subscriber's network hands out any number of addresses within it).
std::string AddressKey(const std::string& address);

struct ConnectionLimits {
  std::int32_t PerAddress = 8;      // connections open at once from one address
  std::int64_t RequestMs = 10'000;  // from accept to the response written
  std::int64_t UploadMs = 300'000;  // the most an upload admitted from its head may take
  std::int64_t UploadBytesPerSecond = 16 * 1024;  // the least rate an upload's body comes in at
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
  // The connection from address:port carries an upload: it has the upload deadline, and is closed
  // once its bytes come in slower than the least upload rate.
  void Upload(const std::string& address, int port);
  // The upload on address:port is wholly in: from now on only its deadline holds. What the
  // server does with it (a file and a row written, on a disk that may be slow) is not the
  // client's rate.
  void BodyIn(const std::string& address, int port);
  // Seconds until an address whose upload came in too slowly may upload again; 0 when it may.
  std::int64_t SlowedSeconds(const std::string& address);

  // One look at the connections: what Watch does every 100 ms (tests).
  void Sweep(std::int64_t nowMs);

 private:
  struct Connection {
    int Fd = -1;
    std::int64_t SinceMs = 0;
    std::int64_t UploadMs = 0;  // an upload's own deadline; 0 for any other request
    bool BodyIn = false;        // an upload's body wholly read: its rate no longer counts
    bool Seen = false;
    bool Closed = false;  // shut down, its thread not done with it yet
  };
  ConnectionLimits _limits;
  int _port = 0;
  std::mutex _mutex;
  std::map<std::pair<std::string, int>, Connection> _open;  // by peer address and port
  struct Marked {
    std::int64_t AtMs = 0, UploadMs = 0;
    bool BodyIn = false;
  };
  std::map<std::pair<std::string, int>, Marked> _uploads;  // marked before first seen
  std::map<std::string, std::int64_t> _slowed;  // by address key: when an upload was too slow
  bool _stopping = false;
  std::thread _thread;
};

}  // namespace services
