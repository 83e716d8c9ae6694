#include "game/recording/BackgroundRunRecordingSink.h"

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "game/recording/RunRecordingStreamSink.h"
#include "net/recording/RunRecordWriter.h"
#include "sim/core/Errors.h"

namespace game {

struct BackgroundRunRecordingSink::State {
  explicit State(std::unique_ptr<std::ostream> stream) : Inner(std::move(stream)) {}

  using Write = std::function<void(RunRecordingStreamSink&)>;
  // A chunk's records travel in a kept buffer rather than a function's
  // capture, so a chunk written in a frame allocates nothing once the
  // buffers have met the longest chunk.
  struct Item {
    Write Other;                      // the header, the end
    std::vector<std::uint8_t> Chunk;  // when Other is empty
  };
  // Chunks in flight at once: the queue and the spares hold this many from
  // the start, and more only when the writer falls eight chunks behind.
  static constexpr std::size_t KeptItems = 8;
  // Each kept buffer has room from the start for a chunk as long as the
  // record writer's own first buffer. A run played faster than real time (a
  // bots' run, a check, a loaded machine) can hand over its next chunk
  // before the writer has put the last one back; the spare it takes then
  // must not grow in the tick that flushes.
  static constexpr std::size_t ChunkRoom = net::RunRecordWriter::InitialBytes;

  // Writer thread only, after construction.
  RunRecordingStreamSink Inner;
  std::mutex Mutex;
  std::condition_variable Wake;
  std::vector<Item> Queue;                       // under Mutex
  std::vector<std::vector<std::uint8_t>> Spare;  // under Mutex
  bool Closing = false;                          // under Mutex
  std::atomic<std::int64_t> PastKeptRoom{0};
  std::atomic<bool> Failed{false};
  std::atomic<bool> EndWritten{false};
  std::promise<bool> Done;
  std::shared_future<bool> Completion = Done.get_future().share();
  Finished OnFinished;

  void Enqueue(Write write) {
    {
      std::lock_guard lock(Mutex);
      if (Closing) return;
      Queue.push_back({std::move(write), {}});
    }
    Wake.notify_one();
  }

  void EnqueueChunk(std::span<const std::uint8_t> records) {
    {
      std::lock_guard lock(Mutex);
      if (Closing) return;
      // Past its kept room the queue grows rather than stall the game: in
      // real time that is a writer 80 s behind, but a run played far faster
      // (a bots' check on a machine whose disk is busy) can get there.
      if (Spare.empty() || Queue.size() == Queue.capacity())
        PastKeptRoom.fetch_add(1, std::memory_order_relaxed);
      Item& item = Queue.emplace_back();
      if (!Spare.empty()) {
        item.Chunk = std::move(Spare.back());
        Spare.pop_back();
      }
      item.Chunk.assign(records.begin(), records.end());
    }
    Wake.notify_one();
  }

  void Run() {
    std::vector<Item> batch;
    batch.reserve(KeptItems);
    for (;;) {
      {
        std::unique_lock lock(Mutex);
        Wake.wait(lock, [&] { return Closing || !Queue.empty(); });
        if (Queue.empty()) break;
        batch.swap(Queue);
      }
      for (Item& item : batch) {
        try {
          if (item.Other)
            item.Other(Inner);
          else
            Inner.WriteChunk(item.Chunk);
        } catch (...) {
          Failed = true;
        }
        if (Inner.Failed()) Failed = true;
      }
      {
        std::lock_guard lock(Mutex);
        for (Item& item : batch)
          if (!item.Other) Spare.push_back(std::move(item.Chunk));
      }
      batch.clear();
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
  _state->Queue.reserve(State::KeptItems);
  _state->Spare.resize(State::KeptItems);
  for (std::vector<std::uint8_t>& buffer : _state->Spare) buffer.reserve(State::ChunkRoom);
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
  _state->EnqueueChunk(records);
}

void BackgroundRunRecordingSink::WriteEnd(net::RunEndReason reason, std::int32_t tick,
                                          std::uint64_t hash) {
  _state->Enqueue([state = _state.get(), reason, tick, hash](RunRecordingStreamSink& inner) {
    inner.WriteEnd(reason, tick, hash);
    state->EndWritten = !inner.Failed();
  });
}

bool BackgroundRunRecordingSink::Failed() const { return _state->Failed; }

std::int64_t BackgroundRunRecordingSink::ChunksPastKeptRoom() const {
  return _state->PastKeptRoom.load(std::memory_order_relaxed);
}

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
