#pragma once
// Plays the local Discord client for the presence tests: the pipes are
// socket pairs whose far ends the tests hold, reading what the game sends
// and answering READY, pings and close frames.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/presence/DiscordFrame.h"
#include "game/presence/DiscordIpcClient.h"
#include "platform/sys/LocalPipe.h"
#include "platform/sys/Thread.h"

namespace presence_testing {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::milliseconds;
using game::DiscordFrame::Opcode;

inline constexpr std::string_view ReadyJson =
    R"({"cmd":"DISPATCH","data":{"v":1,"user":{"id":"1","username":"stand-in"}},"evt":"READY","nonce":null})";

struct Received {
  Opcode Code = Opcode::Frame;
  std::string Json;
  Clock::time_point At;
};

inline std::vector<std::byte> Bytes(std::string_view text) {
  std::vector<std::byte> bytes(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) bytes[i] = static_cast<std::byte>(text[i]);
  return bytes;
}

inline std::vector<std::byte> FrameBytes(Opcode code, std::string_view json) {
  return *game::DiscordFrame::Encode(code, json);
}

// A head as a peer might write it: any opcode and length.
inline std::vector<std::byte> RawHead(std::uint32_t opcode, std::uint32_t length) {
  std::vector<std::byte> head(8);
  for (int i = 0; i < 4; ++i) {
    head[i] = static_cast<std::byte>((opcode >> (8 * i)) & 0xFFU);
    head[4 + i] = static_cast<std::byte>((length >> (8 * i)) & 0xFFU);
  }
  return head;
}

// The far end of one link. A thread reads and decodes everything the game
// sends until the link ends.
class StandIn {
 public:
  explicit StandIn(std::unique_ptr<platform::LocalStream> end) : _end(std::move(end)) {
    _reader = platform::Thread("StandInRead", [this] { ReadAll(); });
  }
  ~StandIn() {
    _end->Close();
    _reader.Join();
  }
  StandIn(const StandIn&) = delete;
  StandIn& operator=(const StandIn&) = delete;

  // The next frame received, waiting up to timeout.
  std::optional<Received> Next(Ms timeout = Ms(3000)) {
    std::unique_lock<std::mutex> lock(_lock);
    _changed.wait_for(lock, timeout, [this] { return !_frames.empty() || _ended; });
    if (_frames.empty()) return std::nullopt;
    Received frame = std::move(_frames.front());
    _frames.pop_front();
    return frame;
  }
  // Waits until the game has ended the link; when it did.
  std::optional<Clock::time_point> WaitEnded(Ms timeout = Ms(3000)) {
    std::unique_lock<std::mutex> lock(_lock);
    if (!_changed.wait_for(lock, timeout, [this] { return _ended; })) return std::nullopt;
    return _endedAt;
  }

  bool Send(Opcode code, std::string_view json) { return SendBytes(FrameBytes(code, json)); }
  bool SendBytes(std::span<const std::byte> bytes) { return _end->Write(bytes); }
  bool Ready() { return Send(Opcode::Frame, ReadyJson); }
  // Ends the link from Discord's side, as a client that quits would.
  void Hang() { _end->Close(); }

 private:
  void ReadAll() {
    std::vector<std::byte> buffer(1 << 18);
    std::size_t held = 0;
    for (;;) {
      const std::int64_t got = _end->Read(std::span<std::byte>(buffer).subspan(held));
      if (got <= 0) break;
      held += static_cast<std::size_t>(got);
      std::size_t at = 0;
      for (;;) {
        Received frame;
        std::size_t used = 0;
        if (game::DiscordFrame::TryDecode(std::span<const std::byte>(buffer).subspan(at, held - at),
                                          frame.Code, frame.Json,
                                          used) != game::DiscordFrame::Decoded::Ok)
          break;
        at += used;
        frame.At = Clock::now();
        const std::lock_guard<std::mutex> guard(_lock);
        _frames.push_back(std::move(frame));
        _changed.notify_all();
      }
      std::copy(buffer.begin() + static_cast<std::ptrdiff_t>(at),
                buffer.begin() + static_cast<std::ptrdiff_t>(held), buffer.begin());
      held -= at;
    }
    const std::lock_guard<std::mutex> guard(_lock);
    _ended = true;
    _endedAt = Clock::now();
    _changed.notify_all();
  }

  std::unique_ptr<platform::LocalStream> _end;
  std::mutex _lock;
  std::condition_variable _changed;
  std::deque<Received> _frames;
  bool _ended = false;
  Clock::time_point _endedAt;
  platform::Thread _reader;
};

// The pipe factory: index `opens` opens a fresh socket pair (the game gets
// one end, Accept the other), every other index answers none; a negative
// index plays "no client running". Calls are kept with their times.
class StandInPipes {
 public:
  explicit StandInPipes(std::int32_t opens = 0, bool throws = false)
      : _state(std::make_shared<State>()) {
    _state->Opens = opens;
    _state->Throws = throws;
  }

  game::DiscordIpcClient::PipeFactory Factory() const {
    return [state = _state](std::int32_t index) -> std::unique_ptr<platform::LocalStream> {
      const std::lock_guard<std::mutex> guard(state->Lock);
      state->Calls.push_back({index, Clock::now()});
      state->Changed.notify_all();
      if (index != state->Opens) {
        if (state->Throws) throw std::runtime_error("no pipe");
        return nullptr;
      }
      auto [near, far] = platform::LocalPipes::SocketPair();
      state->Far.push_back(std::move(far));
      state->Changed.notify_all();
      return std::move(near);
    };
  }

  // The far end of the next pipe the game opens.
  std::unique_ptr<StandIn> Accept(Ms timeout = Ms(3000)) {
    std::unique_lock<std::mutex> lock(_state->Lock);
    if (!_state->Changed.wait_for(lock, timeout, [this] { return !_state->Far.empty(); }))
      return nullptr;
    auto far = std::move(_state->Far.front());
    _state->Far.pop_front();
    return std::make_unique<StandIn>(std::move(far));
  }
  // The raw far end, for a test that reads (or stops reading) by itself.
  std::unique_ptr<platform::LocalStream> AcceptRaw(Ms timeout = Ms(3000)) {
    std::unique_lock<std::mutex> lock(_state->Lock);
    if (!_state->Changed.wait_for(lock, timeout, [this] { return !_state->Far.empty(); }))
      return nullptr;
    auto far = std::move(_state->Far.front());
    _state->Far.pop_front();
    return far;
  }

  struct Call {
    std::int32_t Index = 0;
    Clock::time_point At;
  };
  std::vector<Call> Calls() const {
    const std::lock_guard<std::mutex> guard(_state->Lock);
    return _state->Calls;
  }

 private:
  struct State {
    std::mutex Lock;
    std::condition_variable Changed;
    std::int32_t Opens = 0;
    bool Throws = false;
    std::vector<Call> Calls;
    std::deque<std::unique_ptr<platform::LocalStream>> Far;
  };
  std::shared_ptr<State> _state;
};

// Reads one whole frame from a raw end, blocking.
inline std::optional<Received> ReadFrame(platform::LocalStream& end) {
  std::vector<std::byte> buffer(1 << 17);
  std::size_t held = 0;
  for (;;) {
    Received frame;
    std::size_t used = 0;
    if (game::DiscordFrame::TryDecode(std::span<const std::byte>(buffer).first(held), frame.Code,
                                      frame.Json, used) == game::DiscordFrame::Decoded::Ok)
      return frame;
    // Reads no further than the head, then the payload, so nothing of a
    // later frame is taken.
    const std::size_t want = held < 8 ? 8 - held
                                      : 8 +
                                            (std::to_integer<std::size_t>(buffer[4]) |
                                             std::to_integer<std::size_t>(buffer[5]) << 8 |
                                             std::to_integer<std::size_t>(buffer[6]) << 16) -
                                            held;
    const std::int64_t got = end.Read(std::span<std::byte>(buffer).subspan(held, want));
    if (got <= 0) return std::nullopt;
    held += static_cast<std::size_t>(got);
  }
}

}  // namespace presence_testing
