/*
 * Keeps an activity shown in the local Discord client from a worker thread, so callers do not wait
 * on the pipe. SetActivity only stores the wanted text and wakes the worker, which opens a pipe,
 * shakes hands, sends the latest value at a limited rate and tries again after a lost link. Each
 * link has a second thread that reads replies, answers pings and reports ready or dead. Both
 * threads and the client share one Core, whose Gate guards the wanted state and whose condition
 * variable carries every wake-up. Shutdown asks for a last clear and closes the link if the worker
 * does not end in time.
 */
#include "game/presence/DiscordIpcClient.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

#include "game/presence/DiscordActivity.h"
#include "game/presence/DiscordFrame.h"
#include "platform/sys/RandomId.h"

namespace game {

namespace {

using SteadyClock = std::chrono::steady_clock;
using Milliseconds = std::chrono::milliseconds;
using DiscordFrame::Opcode;

// Room for two whole frames: what is left undecoded after a read is always
// less than one, so a read never finds the buffer full.
constexpr std::size_t ReceiveBytes =
    2 * (DiscordFrame::HeaderBytes + DiscordFrame::MaxPayloadBytes);

// Rounds to whole milliseconds and never goes below the given least: 1.25 gives 1250, while a
// negative or non-finite value gives the least.
std::int64_t ToMs(double seconds, std::int64_t least) {
  if (!std::isfinite(seconds)) return least;
  return std::max<std::int64_t>(least, std::llround(seconds * 1000.0));
}

// The view borrows from the given string, which must outlive it.
std::optional<std::string_view> View(const std::optional<std::string>& text) {
  if (!text.has_value()) return std::nullopt;
  return std::string_view(*text);
}

}  // namespace

// One opened pipe and its state, shared by the worker, the reader and a Shutdown that closes it
// from outside. A dead link never comes back; the worker makes a new one.
struct DiscordIpcClient::Link {
  explicit Link(std::unique_ptr<platform::LocalStream> pipe) : Pipe(std::move(pipe)) {}

  // Encodes and writes one frame whole; a frame that cannot be encoded is not
  // written, and a failed write leaves the link dead.
  bool Write(Opcode opcode, std::string_view json) {
    // An unencodable frame returns false without marking the link dead, since nothing reached the
    // pipe.
    const auto frame = DiscordFrame::Encode(opcode, json);
    if (!frame.has_value()) return false;
    try {
      // The worker's commands and the reader's pongs go out on the same pipe; the lock keeps their
      // frames from mixing.
      const std::lock_guard<std::mutex> guard(WriteLock);
      if (Pipe->Write(*frame)) return true;
    } catch (...) {
    }
    Dead.store(true);
    return false;
  }

  // May be called more than once and from several threads. Dead is set first, so the reader's loop
  // ends once its cancelled read returns.
  void Close() noexcept {
    Dead.store(true);
    Pipe->CancelRead();
    Pipe->Close();
  }

  const std::unique_ptr<platform::LocalStream> Pipe;
  std::atomic<bool> Ready{false};
  std::atomic<bool> Dead{false};
  // The worker's alone: an activity, not a clear, was the last thing sent.
  bool ShownSomething = false;
  std::mutex WriteLock;
};

// Held by shared pointer by the client and by both threads' functions, so a detached worker can
// finish after the client object is gone.
struct DiscordIpcClient::Core {
  Core(std::string appId, PipeFactory open, std::int32_t pid, std::int64_t minSendMs,
       std::int64_t retryMs, LogSink log)
      : AppId(std::move(appId)),
        Open(std::move(open)),
        Pid(pid),
        MinSendMs(minSendMs),
        RetryMs(retryMs),
        Log(std::move(log)) {}

  // Counted from construction on the steady clock, so changes to the system time do not disturb
  // the send spacing.
  std::int64_t NowMs() const {
    return std::chrono::duration_cast<Milliseconds>(SteadyClock::now() - Started).count();
  }
  bool Stopped() {
    const std::lock_guard<std::mutex> guard(Gate);
    return Stop;
  }
  // Ready and Dead are set without the gate. Taking it before notifying keeps the wake-up from
  // falling between a waiter's check and its sleep, where it would be lost.
  void WakeAll() {
    const std::lock_guard<std::mutex> guard(Gate);
    Changed.notify_all();
  }

  void Work(const std::shared_ptr<Core>& self);
  void Serve(const std::shared_ptr<Core>& self, const std::shared_ptr<Link>& link);
  void Read(Link& link);

  const std::string AppId;
  const PipeFactory Open;
  const std::int32_t Pid;
  const std::int64_t MinSendMs;
  const std::int64_t RetryMs;
  const LogSink Log;
  const SteadyClock::time_point Started = SteadyClock::now();

  std::mutex Gate;
  std::condition_variable Changed;
  // Guarded by Gate.
  std::shared_ptr<Link> Current;
  bool Stop = false;
  // The latest wanted activity, none for a clear. It stays after sending, so a new link can show
  // it again.
  std::optional<std::string> Desired;
  // Desired has still to be handled. Several changes before a send collapse into one, and only the
  // last goes out.
  bool Dirty = false;
  bool WorkerStarted = false;
  bool WorkerDone = false;
  bool Logged = false;

  // Read without the gate.
  std::atomic<bool> IsConnected{false};
  std::atomic<std::int64_t> Opens{0};
  std::atomic<std::int64_t> HandshakeCount{0};
  std::atomic<std::int64_t> SendCount{0};
};

// The worker's whole life: try the pipes, serve the one that opens, wait, repeat until stopped.
// Exceptions end here, so none leaves the thread.
void DiscordIpcClient::Core::Work(const std::shared_ptr<Core>& self) {
  try {
    for (;;) {
      std::unique_ptr<platform::LocalStream> pipe;
      // Takes the first index that opens. Opens counts every try, including those that fail, and a
      // stop is noticed between tries.
      for (std::int32_t index = 0; index < PipeCount && pipe == nullptr; ++index) {
        if (Stopped()) break;
        Opens.fetch_add(1);
        try {
          pipe = Open(index);
        } catch (...) {
          pipe = nullptr;
        }
      }
      if (pipe != nullptr) {
        const auto link = std::make_shared<Link>(std::move(pipe));
        try {
          Serve(self, link);
        } catch (...) {
        }
        IsConnected.store(false);
        // Serve closes the link itself once its reader runs; this covers an exception before that,
        // such as a thread that could not be made.
        link->Close();
        const std::lock_guard<std::mutex> guard(Gate);
        if (Current == link) Current.reset();
      }
      std::unique_lock<std::mutex> lock(Gate);
      // Waits after a lost link as well as after a failed search. Only Stop ends the wait early; a
      // changed activity does not hurry the next try.
      if (Changed.wait_for(lock, Milliseconds(RetryMs), [this] { return Stop; })) break;
    }
  } catch (...) {
  }
  // Set on every way out, because Shutdown waits for it and the destructor chooses between join
  // and detach by it.
  const std::lock_guard<std::mutex> guard(Gate);
  WorkerDone = true;
  Changed.notify_all();
}

// Runs one link from handshake to loss or stop. Returning is how it reports a dead link; Work then
// cleans up and tries again.
void DiscordIpcClient::Core::Serve(const std::shared_ptr<Core>& self,
                                   const std::shared_ptr<Link>& link) {
  {
    const std::lock_guard<std::mutex> guard(Gate);
    // Published before the first write, so that Shutdown can close the pipe under a blocked
    // handshake.
    Current = link;
  }
  // Started before the handshake is written, so the reply finds a reader waiting.
  platform::Thread reader("DiscordPresenceRead", [self, link] { self->Read(*link); });
  // On every way out: the reader's pending read ends before it is joined.
  struct EndReader {
    Link& Served;
    platform::Thread& Reader;
    EndReader(Link& served, platform::Thread& thread) : Served(served), Reader(thread) {}
    EndReader(const EndReader&) = delete;
    EndReader& operator=(const EndReader&) = delete;
    ~EndReader() {
      // Declared after the reader thread, this object is destroyed first. Joining without closing
      // could wait forever on a read that gets no data.
      Served.Close();
      Reader.Join();
    }
  } const end(*link, reader);

  HandshakeCount.fetch_add(1);
  if (!link->Write(Opcode::Handshake, DiscordActivity::Handshake(AppId))) return;
  const auto readyBy = SteadyClock::now() + Milliseconds(ReadyTimeoutMs);
  {
    std::unique_lock<std::mutex> lock(Gate);
    // Wakes for ready, dead or stop, whichever comes first, or at the timeout. Without ready the
    // link is given up, whatever the cause.
    Changed.wait_until(lock, readyBy,
                       [this, &link] { return link->Ready.load() || link->Dead.load() || Stop; });
    if (!link->Ready.load()) return;
    // The activity wanted now goes out at once on the new link.
    if (Desired.has_value()) Dirty = true;
  }
  IsConnected.store(true);
  bool first = false;
  {
    const std::lock_guard<std::mutex> guard(Gate);
    // The flag lives in Core, not in the link, so the line is logged once per client and not on
    // each reconnect.
    first = !Logged;
    Logged = true;
  }
  // Called without the gate: a sink that called back into the client would otherwise block on a
  // mutex its own thread holds.
  if (first && Log) {
    try {
      Log("Discord presence connected");
    } catch (...) {
      // A sink that fails costs the line, not the link.
    }
  }

  // Per link, so the first send on a new link does not wait for the spacing.
  bool sentAny = false;
  std::int64_t lastSend = 0;
  for (;;) {
    std::optional<std::string> value;
    bool stopped = false;
    {
      std::unique_lock<std::mutex> lock(Gate);
      for (;;) {
        if (link->Dead.load()) return;
        // A stop skips the spacing wait, so the last clear goes out at once. With nothing left to
        // handle, the link simply ends.
        if (Stop) {
          if (!Dirty) return;
          break;
        }
        if (!Dirty) {
          // SetActivity and the reader notify, so this timeout only bounds how long a sleep can
          // last before the state is checked again.
          Changed.wait_for(lock, Milliseconds(IdleWaitMs));
          continue;
        }
        if (!sentAny) break;
        // With a last send at 10,000 ms, a spacing of 4,000 and now 12,500, 1,500 ms remain. The
        // loop checks everything again after the wait, as it may end early.
        const std::int64_t wait = lastSend + MinSendMs - NowMs();
        if (wait <= 0) break;
        Changed.wait_for(lock, Milliseconds(wait));
      }
      // Copied under the gate and written outside it, so a slow pipe does not block SetActivity. A
      // change during the write sets Dirty again and is sent next.
      value = Desired;
      Dirty = false;
      stopped = Stop;
    }
    // A clear goes out only to take down what this link shows.
    if (value.has_value() || link->ShownSomething) {
      // If this write fails, Desired still holds the activity and the next link sends it again.
      if (!link->Write(Opcode::Frame,
                       DiscordActivity::SetActivity(Pid, View(value), platform::NewRandomId())))
        return;
      SendCount.fetch_add(1);
      link->ShownSomething = value.has_value();
      lastSend = NowMs();
      sentAny = true;
    }
    // Uses the value read along with the activity, so a stop that arrives during the write still
    // gets its own pass and its clear.
    if (stopped) return;
  }
}

// Gathers bytes until whole frames are there, since one read may bring part of a frame or several.
// Every way out marks the link dead and wakes the worker.
void DiscordIpcClient::Core::Read(Link& link) {
  try {
    std::vector<std::byte> buffer(ReceiveBytes);
    std::size_t held = 0;
    std::string json;
    while (!link.Dead.load()) {
      const std::int64_t got = link.Pipe->Read(std::span<std::byte>(buffer).subspan(held));
      if (got <= 0) break;
      held += static_cast<std::size_t>(got);
      std::size_t at = 0;
      // Handles each complete frame in the buffer before reading again; at is the offset of the
      // first byte not yet consumed.
      for (;;) {
        Opcode opcode = Opcode::Frame;
        std::size_t used = 0;
        const DiscordFrame::Decoded decoded = DiscordFrame::TryDecode(
            std::span<const std::byte>(buffer).subspan(at, held - at), opcode, json, used);
        if (decoded == DiscordFrame::Decoded::Invalid) {
          link.Dead.store(true);
          break;
        }
        if (decoded == DiscordFrame::Decoded::NeedMore) break;
        at += used;
        // A plain text search, not a JSON parse. Later matches change nothing, as Ready is never
        // cleared.
        if (opcode == Opcode::Frame && json.find("\"READY\"") != std::string::npos) {
          link.Ready.store(true);
        } else if (opcode == Opcode::Ping) {
          // The ping's payload goes back unchanged.
          link.Write(Opcode::Pong, json);
        } else if (opcode == Opcode::Close) {
          link.Dead.store(true);
          break;
        }
      }
      if (at > 0) {
        // Moves the unfinished tail to the front, where the next read appends to it. The ranges
        // can overlap, hence memmove.
        std::memmove(buffer.data(), buffer.data() + at, held - at);
        held -= at;
      }
      WakeAll();
    }
  } catch (...) {
  }
  link.Dead.store(true);
  WakeAll();
}

// Accepts decimal digits with at least one that is not 0: "120" passes, while "", "000" and "12a"
// do not.
bool DiscordIpcClient::IsUsableId(std::string_view applicationId) noexcept {
  if (applicationId.empty()) return false;
  bool nonZero = false;
  for (const char c : applicationId) {
    if (c < '0' || c > '9') return false;
    nonZero = nonZero || c != '0';
  }
  return nonZero;
}

std::unique_ptr<platform::LocalStream> DiscordIpcClient::OpenNamedPipe(std::string_view name,
                                                                       std::int32_t timeoutMs) {
  // Exceptions become null, which the worker takes as no pipe at this index.
  try {
    return platform::LocalPipes::OpenNamed(name, timeoutMs);
  } catch (...) {
    return nullptr;
  }
}

// The enabled flag is worked out from the Core's copies, because the parameters have been moved
// from by then. A client without a usable id or a pipe opener stays disabled: Start and
// SetActivity do nothing.
DiscordIpcClient::DiscordIpcClient(std::string applicationId, PipeFactory open,
                                   std::int32_t processId, double minSendSeconds,
                                   double retrySeconds, LogSink log)
    : _core(std::make_shared<Core>(std::move(applicationId), std::move(open), processId,
                                   ToMs(minSendSeconds, 0), ToMs(retrySeconds, 1), std::move(log))),
      _enabled(IsUsableId(_core->AppId) && static_cast<bool>(_core->Open)) {}

// Does not wait for a busy worker. One that has reported done is joined, as it has only to return;
// otherwise it is detached and ends on its own share of the Core.
DiscordIpcClient::~DiscordIpcClient() {
  Shutdown(0);
  bool done = false;
  {
    const std::lock_guard<std::mutex> guard(_core->Gate);
    done = _core->WorkerDone;
  }
  if (done)
    _worker.Join();
  else
    _worker.Detach();
}

void DiscordIpcClient::Start() {
  if (!_enabled) return;
  const std::lock_guard<std::mutex> guard(_core->Gate);
  // Starts at most one worker per client, and none after Shutdown.
  if (_core->WorkerStarted || _core->Stop) return;
  try {
    // The new thread first needs the gate held here, so it cannot get ahead of the assignment and
    // the flag below. If creation throws, the flag stays false and Shutdown has nothing to wait
    // for.
    _worker = platform::Thread("DiscordPresence", [core = _core] { core->Work(core); });
    _core->WorkerStarted = true;
  } catch (const std::system_error&) {
    // No thread, no presence; the game plays on.
  }
}

// True means the value was new and accepted, not that it was sent. Repeating the current value
// gives false, as does a clear when nothing is wanted.
bool DiscordIpcClient::SetActivity(std::optional<std::string> activityJson) {
  if (!_enabled) return false;
  {
    const std::lock_guard<std::mutex> guard(_core->Gate);
    if (_core->Stop || activityJson == _core->Desired) return false;
    _core->Desired = std::move(activityJson);
    _core->Dirty = true;
    _core->Changed.notify_all();
  }
  return true;
}

// Only the first call does the work; later ones return at once, even if the worker still runs. A
// zero or negative wait only checks whether it has ended.
void DiscordIpcClient::Shutdown(std::int32_t waitMs) {
  std::unique_lock<std::mutex> lock(_core->Gate);
  if (_core->Stop) return;
  _core->Desired.reset();
  _core->Stop = true;
  // Set even if nothing was wanted, so the worker makes one more pass and takes down what the link
  // shows.
  _core->Dirty = true;
  _core->Changed.notify_all();
  const bool ended = _core->Changed.wait_for(lock, Milliseconds(std::max(0, waitMs)), [this] {
    return !_core->WorkerStarted || _core->WorkerDone;
  });
  if (ended) return;
  // Blocked reads and writes end once their link is closed.
  const std::shared_ptr<Link> link = _core->Current;
  // Released before closing, so the close does not hold up the worker, which needs the gate to
  // finish.
  lock.unlock();
  if (link != nullptr) link->Close();
}

bool DiscordIpcClient::Connected() const noexcept { return _core->IsConnected.load(); }
std::int64_t DiscordIpcClient::PipeOpens() const noexcept { return _core->Opens.load(); }
std::int64_t DiscordIpcClient::Handshakes() const noexcept { return _core->HandshakeCount.load(); }
std::int64_t DiscordIpcClient::Sends() const noexcept { return _core->SendCount.load(); }

// False before Start and again once the worker has finished; a stopping worker still counts as
// running.
bool DiscordIpcClient::WorkerRunning() const {
  const std::lock_guard<std::mutex> guard(_core->Gate);
  return _core->WorkerStarted && !_core->WorkerDone;
}

}  // namespace game
