/*
 * Implements LocalStream twice, over an overlapped named pipe on Windows and over a Unix socket
 * elsewhere. In both, Read and Write block their caller, while CancelRead and Close set a flag and
 * then wake the blocked call, which checks the flag to tell a cancel from an ordinary end. The
 * handle is released only by the destructor, so the owner must keep the stream alive until every
 * thread has left its calls.
 */
#include "platform/sys/LocalPipe.h"

#include <algorithm>
#include <atomic>

#ifdef _WIN32

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <mutex>
#include <string>

namespace platform {

namespace {

// One overlapped operation with its own event, waited for to the end: the
// stream stays blocking for its caller, while another thread can cancel it.
struct PendingIo {
  OVERLAPPED Data{};
  // A manual-reset event, at first unsignalled. With an event for each operation, a read and a
  // write under way on the same pipe cannot wake each other's wait.
  PendingIo() { Data.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr); }
  ~PendingIo() {
    if (Data.hEvent != nullptr) CloseHandle(Data.hEvent);
  }
  // The system holds the address of Data while the operation runs, and a copy would close the same
  // event twice.
  PendingIo(const PendingIo&) = delete;
  PendingIo& operator=(const PendingIo&) = delete;
};

// Caps one operation at 1 MiB, so the cast to DWORD cannot cut a larger size short. Read may then
// return less than the buffer holds, and Write loops: 2.5 MiB takes at least three passes.
DWORD Chunk(std::size_t size) { return static_cast<DWORD>(std::min<std::size_t>(size, 1U << 20)); }

class NamedPipeStream final : public LocalStream {
 public:
  explicit NamedPipeStream(HANDLE pipe) : _pipe(pipe) {}
  ~NamedPipeStream() override { CloseHandle(_pipe); }

  std::int64_t Read(std::span<std::byte> buffer) override {
    PendingIo io;
    if (io.Data.hEvent == nullptr) return -1;
    {
      std::lock_guard<std::mutex> guard(_io);
      if (_readEnded) return -1;
      if (!ReadFile(_pipe, buffer.data(), Chunk(buffer.size()), nullptr, &io.Data)) {
        const DWORD error = GetLastError();
        if (error == ERROR_BROKEN_PIPE) return 0;
        if (error != ERROR_IO_PENDING && error != ERROR_MORE_DATA) return -1;
      }
      _pendingRead = &io.Data;
    }
    DWORD got = 0;
    // Waits without the lock, or CancelRead and Close could not get in to end the read. The wait
    // lasts until the operation is really over, even after a cancel, because the system may use io
    // and the buffer until then.
    const BOOL done = GetOverlappedResult(_pipe, &io.Data, &got, TRUE);
    const DWORD error = done ? ERROR_SUCCESS : GetLastError();
    std::lock_guard<std::mutex> guard(_io);
    // Cleared under the lock before io is destroyed, so a later cancel never gets a dangling
    // pointer.
    _pendingRead = nullptr;
    // Checked before the result, so a read that completed just as it was cancelled still answers
    // -1 and its bytes are dropped.
    if (_readEnded) return -1;
    // ERROR_MORE_DATA means a message longer than the buffer: the part that fitted is returned,
    // and the next read gets more of it.
    if (done || error == ERROR_MORE_DATA) return static_cast<std::int64_t>(got);
    return error == ERROR_BROKEN_PIPE ? 0 : -1;
  }

  bool Write(std::span<const std::byte> bytes) override {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      PendingIo io;
      if (io.Data.hEvent == nullptr) return false;
      {
        std::lock_guard<std::mutex> guard(_io);
        if (_closed) return false;
        if (!WriteFile(_pipe, bytes.data() + sent, Chunk(bytes.size() - sent), nullptr, &io.Data) &&
            GetLastError() != ERROR_IO_PENDING)
          return false;
        _pendingWrite = &io.Data;
      }
      DWORD put = 0;
      const BOOL done = GetOverlappedResult(_pipe, &io.Data, &put, TRUE);
      std::lock_guard<std::mutex> guard(_io);
      _pendingWrite = nullptr;
      // A write that moved nothing counts as a failure, as the loop could otherwise spin. After
      // false, earlier pieces may already have reached the peer.
      if (!done || _closed || put == 0) return false;
      sent += put;
    }
    return true;
  }

  void CancelRead() noexcept override {
    std::lock_guard<std::mutex> guard(_io);
    // Only the read flag is set, so writes go on working after CancelRead.
    _readEnded = true;
    if (_pendingRead != nullptr) CancelIoEx(_pipe, _pendingRead);
  }

  void Close() noexcept override {
    std::lock_guard<std::mutex> guard(_io);
    _readEnded = true;
    _closed = true;
    if (_pendingRead != nullptr) CancelIoEx(_pipe, _pendingRead);
    if (_pendingWrite != nullptr) CancelIoEx(_pipe, _pendingWrite);
  }

 private:
  HANDLE _pipe;
  // Guards the flags and the pending operations, so a cancel never misses an
  // operation that is being started.
  std::mutex _io;
  bool _readEnded = false;
  bool _closed = false;
  OVERLAPPED* _pendingRead = nullptr;
  OVERLAPPED* _pendingWrite = nullptr;
};

}  // namespace

std::unique_ptr<LocalStream> LocalPipes::OpenNamed(std::string_view name, int timeoutMs) {
  std::wstring path = L"\\\\.\\pipe\\";
  // Each byte becomes one wide character. Going through unsigned char keeps high bytes from being
  // sign-extended: 0xE9 becomes 0x00E9, not 0xFFE9.
  for (const char c : name) path += static_cast<wchar_t>(static_cast<unsigned char>(c));
  // A negative time-out counts as zero, which still allows one attempt to open the pipe.
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(std::max(0, timeoutMs));
  for (;;) {
    HANDLE pipe = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OVERLAPPED, nullptr);
    if (pipe != INVALID_HANDLE_VALUE) {
      try {
        return std::make_unique<NamedPipeStream>(pipe);
      } catch (...) {
        CloseHandle(pipe);
        return nullptr;
      }
    }
    // Only a pipe whose instances are all taken is worth waiting for.
    if (GetLastError() != ERROR_PIPE_BUSY) return nullptr;
    const ULONGLONG now = GetTickCount64();
    // This also keeps the wait below from being 0, which WaitNamedPipeW takes as the server's
    // default time-out.
    if (now >= deadline) return nullptr;
    // A successful wait reserves nothing: another client may take the free instance first, so the
    // loop opens again and waits only for the time left.
    if (!WaitNamedPipeW(path.c_str(), static_cast<DWORD>(deadline - now))) return nullptr;
  }
}

}  // namespace platform

#else  // POSIX

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "platform/sys/SysError.h"

namespace platform {

namespace {

class SocketStream final : public LocalStream {
 public:
  explicit SocketStream(int fd) : _fd(fd) {}
  ~SocketStream() override { ::close(_fd); }

  std::int64_t Read(std::span<std::byte> buffer) override {
    if (_readEnded.load()) return -1;
    for (;;) {
      const ssize_t got = ::recv(_fd, buffer.data(), buffer.size(), 0);
      if (got < 0 && errno == EINTR) continue;
      // A shut-down socket answers 0, which would read as the peer closing.
      if (_readEnded.load()) return -1;
      return got < 0 ? -1 : static_cast<std::int64_t>(got);
    }
  }

  bool Write(std::span<const std::byte> bytes) override {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      if (_closed.load()) return false;
      // send may take only part of the bytes, so the loop goes on from sent. MSG_NOSIGNAL turns a
      // write to a closed peer into an error instead of a SIGPIPE, which by default ends the
      // process.
      const ssize_t put = ::send(_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return false;
      sent += static_cast<std::size_t>(put);
    }
    return true;
  }

  // shutdown wakes a thread blocked on the socket, where close would leave
  // it blocked on a descriptor the system may hand out again.
  void CancelRead() noexcept override {
    // The flag must be set before the shutdown, so that the reader it wakes finds it and answers
    // -1 instead of 0.
    _readEnded.store(true);
    ::shutdown(_fd, SHUT_RD);
  }

  void Close() noexcept override {
    _readEnded.store(true);
    _closed.store(true);
    ::shutdown(_fd, SHUT_RDWR);
  }

 private:
  const int _fd;
  std::atomic<bool> _readEnded{false};
  std::atomic<bool> _closed{false};
};

}  // namespace

std::unique_ptr<LocalStream> LocalPipes::OpenNamed(std::string_view, int) { return nullptr; }

std::pair<std::unique_ptr<LocalStream>, std::unique_ptr<LocalStream> > LocalPipes::SocketPair() {
  int ends[2] = {-1, -1};
  // Close-on-exec keeps a program started meanwhile from inheriting an end, which would hold the
  // connection open after this process closes its own.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
    SysError::ThrowErrno("socketpair", errno);
  std::unique_ptr<LocalStream> first;
  try {
    first = std::make_unique<SocketStream>(ends[0]);
  } catch (...) {
    ::close(ends[0]);
    ::close(ends[1]);
    throw;
  }
  // From here first owns ends[0] and closes it on a throw, so the handler closes only ends[1].
  try {
    return {std::move(first), std::make_unique<SocketStream>(ends[1])};
  } catch (...) {
    ::close(ends[1]);
    throw;
  }
}

}  // namespace platform

#endif
