#pragma once
// A two-way byte stream to another process on the same machine: the client
// end of a named pipe on Windows, or one end of a connected socket pair
// elsewhere (which is how tests play the process on the other end). Read
// blocks; CancelRead and Close may come from any thread and end it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <utility>

namespace platform {

class LocalStream {
 public:
  LocalStream() = default;
  LocalStream(const LocalStream&) = delete;
  LocalStream& operator=(const LocalStream&) = delete;
  virtual ~LocalStream() = default;

  // Up to buffer.size() bytes; 0 once the peer has closed its end; -1 after
  // an error, CancelRead or Close.
  virtual std::int64_t Read(std::span<std::byte> buffer) = 0;
  // All of bytes, flushed; false on any error and once closed.
  virtual bool Write(std::span<const std::byte> bytes) = 0;
  // Ends a pending read and every later one.
  virtual void CancelRead() noexcept = 0;
  // Ends every pending and later read and write. The system handle itself is
  // released only on destruction, so a thread still inside a call can never
  // meet a handle the system has handed out again.
  virtual void Close() noexcept = 0;
};

namespace LocalPipes {

// The client end of the local named pipe "\\.\pipe\<name>", opened for
// reading and writing with overlapped operation and connected within
// timeoutMs; none on any failure. Built only for Windows: elsewhere it
// always answers none.
std::unique_ptr<LocalStream> OpenNamed(std::string_view name, int timeoutMs);

#ifndef _WIN32
// Both ends of a connected AF_UNIX stream socket pair. Throws SysError when
// the system refuses one.
std::pair<std::unique_ptr<LocalStream>, std::unique_ptr<LocalStream>> SocketPair();
#endif

}  // namespace LocalPipes
}  // namespace platform
