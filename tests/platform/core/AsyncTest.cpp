/*
 * Checks when continuations of asynchronous operations run, using a clock that moves only when a
 * test steps it. Continuations write to a shared list through Note, and Frame steps once and
 * returns what was written. Each line carries its frame number, so a continuation that runs a
 * frame early or late fails the comparison.
 */
#include "platform/core/Async.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend/headless/Platform.h"
#include "platform/core/Time.h"

namespace platform {
namespace {

using Lines = std::vector<std::string>;

class AsyncTest : public testing::Test {
 protected:
  // Starting here leaves the frame count at 0, so a test's first Frame call is frame 1.
  AsyncTest() { _platform.Start(); }
  // One frame of the manual clock; what the continuations noted in it.
  Lines Frame(double dt = 0.016) {
    _platform.Step(dt);
    // Empties the list as it returns it. A note made between frames would show up in the next
    // result, so tests check that the list is empty before stepping.
    return std::exchange(_noted, {});
  }
  void Note(std::string line) {
    // A continuation must run on the thread that built the fixture, whichever thread ended the
    // operation.
    EXPECT_EQ(std::this_thread::get_id(), _main) << line;
    _noted.push_back(std::move(line) + " @" + std::to_string(Time::FrameCount()));
  }

  Platform _platform;
  Lines _noted;
  std::thread::id _main = std::this_thread::get_id();
};

TEST_F(AsyncTest, ContinuationsRunInTheFrameAfterTheEndAndChainWithin) {
  AsyncSource<int> source;
  auto doubled = source.Operation().Then([this](const int& value) {
    Note("got " + std::to_string(value));
    return value * 2;
  });
  auto worded = doubled.Then([this](const int& value) {
    Note("doubled " + std::to_string(value));
    return std::string("done");
  });
  EXPECT_EQ(Frame(), Lines{});
  EXPECT_FALSE(worded.IsDone());
  // Ended outside any frame: nothing runs in the caller.
  EXPECT_TRUE(source.Succeed(21));
  EXPECT_FALSE(source.Fail({"Late", "ignored"}));  // the first end counts
  EXPECT_TRUE(_noted.empty());
  // The source ended after frame 1, so both steps run in frame 2: 21 reaches the first, and its
  // result 42 reaches the second without waiting another frame.
  EXPECT_EQ(Frame(), (Lines{"got 21 @2", "doubled 42 @2"}));
  EXPECT_EQ(worded.Value(), "done");
  // Added after the end: still the next frame, never at once.
  source.Operation().Then([this](const int&) { Note("late"); });
  EXPECT_TRUE(_noted.empty());
  EXPECT_EQ(Frame(), Lines{"late @3"});
  EXPECT_EQ(source.Operation().Value(), 21);
}

TEST_F(AsyncTest, NextFrameAndDelaysFollowTheManualClock) {
  Asyncs::NextFrame().Then([this](const Unit&) { Note("next"); });
  Asyncs::Delay(0.1f, DelayClock::Unscaled).Then([this](const Unit&) { Note("unscaled"); });
  Asyncs::Delay(0.1f).Then([this](const Unit&) { Note("scaled"); });
  // At half speed each 0.06 s frame adds 0.03 s of scaled time. The third frame brings it to 0.09
  // s, short of 0.1, and the fourth to 0.12 s.
  Time::SetTimeScale(0.5f);
  EXPECT_EQ(Frame(0.06), Lines{"next @1"});
  EXPECT_EQ(Frame(0.06), Lines{"unscaled @2"});  // 0.12 s unscaled, 0.06 s scaled
  EXPECT_EQ(Frame(0.06), Lines{});
  EXPECT_EQ(Frame(0.06), Lines{"scaled @4"});
  // A delay chained off another counts from when the first ended.
  Asyncs::Delay(0.05f, DelayClock::Unscaled)
      .Then([](const Unit&) { return Asyncs::Delay(0.05f, DelayClock::Unscaled); })
      .Then([this](const Unit&) { Note("both"); });
  // This frame's 0.06 s ends the first delay, and only then is the second created, so it needs
  // frame 6 to end.
  EXPECT_EQ(Frame(0.06), Lines{});
  EXPECT_EQ(Frame(0.06), Lines{"both @6"});
}

TEST_F(AsyncTest, FailuresSkipValueStepsAndReachTheEnd) {
  AsyncSource<int> source;
  AsyncFailure seen;
  bool ran = false;
  auto last = source.Operation()
                  .Then([&](const int&) {
                    ran = true;
                    return 1;
                  })
                  .Then([&](const int&) { ran = true; });
  // OnEnd also hears failures, unlike Then, whose step is skipped. The failure passes both steps
  // and arrives here within one frame.
  last.OnEnd([&](const Async<Unit>& ended) {
    seen = ended.Failure();
    Note("ended");
  });
  source.Fail({"SessionFull", "the session is full"});
  EXPECT_EQ(Frame(), Lines{"ended @1"});
  EXPECT_FALSE(ran);
  EXPECT_TRUE(last.IsFailed());
  EXPECT_EQ(seen.Code, "SessionFull");
  EXPECT_EQ(seen.Message, "the session is full");
  EXPECT_THROW(last.Value(), std::logic_error);

  // A step that throws fails what follows it, and the frame goes on.
  auto thrown =
      Async<int>::Succeeded(3).Then([](const int&) -> int { throw std::runtime_error("no room"); });
  // The step succeeds in running but returns an operation that failed; that inner failure, code
  // included, becomes the result of the whole chain.
  auto inner = Async<int>::Succeeded(3).Then([](const int&) {
    return Async<std::string>::Failed({"SessionNotFound", "gone"});
  });
  EXPECT_EQ(Frame(), Lines{});
  EXPECT_EQ(Frame(), Lines{});
  // An exception has no code of its own, so it gets the fixed code "Exception" and its what() text
  // as the message.
  EXPECT_EQ(thrown.Failure().Code, "Exception");
  EXPECT_EQ(thrown.Failure().Message, "no room");
  EXPECT_EQ(inner.Failure().Code, "SessionNotFound");
}

}  // namespace
}  // namespace platform
