#pragma once
// An operation that ends later, with a value or a failure. Its continuations
// run on the main thread through the scheduler, in the frame after the one in
// which it ended (or after they were added, when it had already ended), so a
// continuation never runs inside the code that ends the operation. A failure
// skips every value continuation after it and reaches the first one that
// takes failures (OnEnd); a step that throws fails the operation it feeds.
// End an operation on the main thread only.
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Scheduler.h"

namespace platform {

struct AsyncFailure {
  std::string Code;
  std::string Message;
};

struct Unit {};

// How an end reaches the waiting continuations: through the scheduler's next
// frame, or at once, which only work the scheduler itself runs may ask for.
enum class AsyncResume { NextFrame, Now };

template <typename T>
class Async;

template <typename T>
struct IsAsync : std::false_type {};
template <typename T>
struct IsAsync<Async<T>> : std::true_type {
  using Value = T;
};

template <typename T>
class AsyncSource;

template <typename T>
class Async {
  static_assert(!std::is_void_v<T>, "an operation without a value is Async<Unit>");

 public:
  Async() : _state(std::make_shared<State>()) {}

  static Async Succeeded(T value) {
    Async operation;
    operation._state->Value.emplace(std::move(value));
    return operation;
  }
  static Async Failed(AsyncFailure failure) {
    Async operation;
    operation._state->Failure.emplace(std::move(failure));
    return operation;
  }

  bool IsDone() const noexcept { return _state->Value || _state->Failure; }
  bool IsSucceeded() const noexcept { return _state->Value.has_value(); }
  bool IsFailed() const noexcept { return _state->Failure.has_value(); }
  // Throws std::logic_error when the operation has no value (yet).
  const T& Value() const {
    if (!_state->Value) throw std::logic_error("the operation has no value");
    return *_state->Value;
  }
  const AsyncFailure& Failure() const {
    static const AsyncFailure none;
    return _state->Failure ? *_state->Failure : none;
  }

  // Runs `step` with the value, on the main thread; a step that answers an
  // Async is waited for. The result fails as this one does, without `step`.
  template <typename F>
  auto Then(F step) const;

  // Runs `step` with the ended operation, value or failure, on the main thread.
  void OnEnd(std::function<void(const Async&)> step) const {
    if (IsDone()) {
      Scheduler::NextFrame([self = *this, step = std::move(step)] { step(self); });
      return;
    }
    _state->Waiting.push_back(std::move(step));
  }

 private:
  friend class AsyncSource<T>;

  struct State {
    std::optional<T> Value;
    std::optional<AsyncFailure> Failure;
    std::vector<std::function<void(const Async&)>> Waiting;
  };

  explicit Async(std::shared_ptr<State> state) : _state(std::move(state)) {}

  // A step that throws fails what waits on it, rather than leaving it pending.
  template <typename U, typename F>
  static void Guarded(const AsyncSource<U>& source, F&& run) {
    try {
      run();
    } catch (const std::exception& error) {
      source.Fail({"Exception", error.what()}, AsyncResume::Now);
    } catch (...) {
      source.Fail({"Exception", "a continuation threw"}, AsyncResume::Now);
    }
  }

  void Resume(AsyncResume how) const {
    auto waiting = std::move(_state->Waiting);
    _state->Waiting.clear();
    for (auto& step : waiting) {
      if (how == AsyncResume::Now)
        step(*this);
      else
        Scheduler::NextFrame([self = *this, step = std::move(step)] { step(self); });
    }
  }

  std::shared_ptr<State> _state;
};

// The ending side of an operation. The first end counts; later ones are
// ignored, so a late answer cannot overwrite a time-out.
template <typename T>
class AsyncSource {
 public:
  AsyncSource() = default;

  Async<T> Operation() const { return _operation; }
  bool Succeed(T value, AsyncResume how = AsyncResume::NextFrame) const {
    if (_operation.IsDone()) return false;
    _operation._state->Value.emplace(std::move(value));
    _operation.Resume(how);
    return true;
  }
  bool Fail(AsyncFailure failure, AsyncResume how = AsyncResume::NextFrame) const {
    if (_operation.IsDone()) return false;
    _operation._state->Failure.emplace(std::move(failure));
    _operation.Resume(how);
    return true;
  }
  bool From(const Async<T>& ended, AsyncResume how = AsyncResume::NextFrame) const {
    return ended.IsFailed() ? Fail(ended.Failure(), how) : Succeed(ended.Value(), how);
  }

 private:
  Async<T> _operation;
};

template <typename T>
template <typename F>
auto Async<T>::Then(F step) const {
  using R = std::invoke_result_t<F&, const T&>;
  if constexpr (IsAsync<R>::value) {
    using U = typename IsAsync<R>::Value;
    AsyncSource<U> source;
    OnEnd([source, step = std::move(step)](const Async& ended) {
      if (ended.IsFailed()) {
        source.Fail(ended.Failure(), AsyncResume::Now);
        return;
      }
      Guarded(source, [&] {
        const Async<U> inner = step(ended.Value());
        if (inner.IsDone())
          source.From(inner, AsyncResume::Now);
        else
          inner.OnEnd([source](const Async<U>& later) { source.From(later, AsyncResume::Now); });
      });
    });
    return source.Operation();
  } else if constexpr (std::is_void_v<R>) {
    AsyncSource<Unit> source;
    OnEnd([source, step = std::move(step)](const Async& ended) {
      if (ended.IsFailed()) {
        source.Fail(ended.Failure(), AsyncResume::Now);
        return;
      }
      Guarded(source, [&] {
        step(ended.Value());
        source.Succeed(Unit{}, AsyncResume::Now);
      });
    });
    return source.Operation();
  } else {
    AsyncSource<R> source;
    OnEnd([source, step = std::move(step)](const Async& ended) {
      if (ended.IsFailed()) {
        source.Fail(ended.Failure(), AsyncResume::Now);
        return;
      }
      Guarded(source, [&] { source.Succeed(step(ended.Value()), AsyncResume::Now); });
    });
    return source.Operation();
  }
}

namespace Asyncs {

// Ends in the next frame.
Async<Unit> NextFrame();
// Ends in the first frame whose clock has passed now + seconds.
Async<Unit> Delay(float seconds, DelayClock clock = DelayClock::Scaled);

}  // namespace Asyncs

}  // namespace platform
