#include "game/recording/BackgroundRunRecordingSink.h"

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include "game/recording/RunRecordingStreamSink.h"
#include "sim/core/Errors.h"

namespace game {

struct BackgroundRunRecordingSink::State {
  explicit State(std::unique_ptr<std::ostream> stream) : Inner(std::move(stream)) {}

  using Write = std::function<void(RunRecordingStreamSink&)>;

  // Writer thread only, after construction.
  RunRecordingStreamSink Inner;
  std::mutex Mutex;
  std::condition_variable Wake;
  std::deque<Write> Queue;  // under Mutex
  bool Closing = false;     // under Mutex
  std::atomic<bool> Failed{false};
  std::atomic<bool> EndWritten{false};
  std::promise<bool> Done;
  std::shared_future<bool> Completion = Done.get_future().share();
  Finished OnFinished;

  void Enqueue(Write write) {
    {
      std::lock_guard lock(Mutex);
      if (Closing) return;
      Queue.push_back(std::move(write));
    }
    Wake.notify_one();
  }

  void Run() {
    for (;;) {
      Write write;
      {
        std::unique_lock lock(Mutex);
        Wake.wait(lock, [&] { return Closing || !Queue.empty(); });
        if (Queue.empty()) break;
        write = std::move(Queue.front());
        Queue.pop_front();
      }
      try {
        write(Inner);
      } catch (...) {
        Failed = true;
      }
      if (Inner.Failed()) Failed = true;
    }
    try {
      Inner.Dispose();
    } catch (...) {
      Failed = true;
    }
    if (Inner.Failed()) Failed = true;
    const bool completed = !Failed;
    Done.set_value(completed);
    if (OnFinished) {
      try {
        OnFinished(completed, EndWritten);
      } catch (...) {
        // The finisher reports through its own result; nothing is left to tell.
      }
    }
  }
};

BackgroundRunRecordingSink::BackgroundRunRecordingSink(std::unique_ptr<std::ostream> stream,
                                                       Finished finished) {
  if (stream == nullptr) throw sim::ArgumentNullException("stream");
  _state = std::make_shared<State>(std::move(stream));
  _state->OnFinished = std::move(finished);
  std::thread([state = _state] {
    // The system keeps 15 bytes of a thread's name.
    pthread_setname_np(pthread_self(), std::string("Run recording writer").substr(0, 15).c_str());
    state->Run();
  }).detach();
}

void BackgroundRunRecordingSink::WriteHeader(std::vector<std::uint8_t> payload) {
  _state->Enqueue([payload = std::move(payload)](RunRecordingStreamSink& inner) mutable {
    inner.WriteHeader(std::move(payload));
  });
}

void BackgroundRunRecordingSink::WriteChunk(std::span<const std::uint8_t> records) {
  _state->Enqueue([copy = std::vector<std::uint8_t>(records.begin(), records.end())](
                      RunRecordingStreamSink& inner) { inner.WriteChunk(copy); });
}

void BackgroundRunRecordingSink::WriteEnd(net::RunEndReason reason, std::int32_t tick,
                                          std::uint64_t hash) {
  _state->Enqueue([state = _state.get(), reason, tick, hash](RunRecordingStreamSink& inner) {
    inner.WriteEnd(reason, tick, hash);
    state->EndWritten = !inner.Failed();
  });
}

bool BackgroundRunRecordingSink::Failed() const { return _state->Failed; }

void BackgroundRunRecordingSink::Dispose() {
  {
    std::lock_guard lock(_state->Mutex);
    if (_state->Closing) return;
    _state->Closing = true;
  }
  _state->Wake.notify_one();
}

std::shared_future<bool> BackgroundRunRecordingSink::Completion() const {
  return _state->Completion;
}

bool BackgroundRunRecordingSink::EndWritten() const { return _state->EndWritten; }

}  // namespace game
