/*
 * Queues continuations and steps a headless platform to see in which frame, and where in it, they
 * run. A probe named Clock writes its own hooks to the shared journal, so a continuation's line
 * between "Clock.frame" and "Clock.after", or behind both, shows its place. Next-frame and delayed
 * work runs between those two hooks, and end-of-frame work follows them. The later tests cover
 * dropped, throwing, nested and numerous work.
 */
#include "platform/core/Scheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend/headless/Platform.h"
#include "platform/core/Time.h"
#include "tests/platform/core/LogCapture.h"
#include "tests/platform/core/Probe.h"

namespace platform {
namespace {

using Hooks = std::vector<std::string>;

class SchedulerTest : public testing::Test {
 protected:
  // The clock's create and enable lines are cleared here, so a test's journal begins with its
  // first frame.
  SchedulerTest() {
    _platform.Start();
    _clock = &Spawn("Clock");
    Probe::TakeJournal();
  }
  ~SchedulerTest() override { Probe::TakeJournal(); }

  // Static, so that lambdas without captures can call it, including those run from another
  // continuation.
  static void Note(std::string line) { Probe::Journal().push_back(std::move(line)); }
  // The journal without the clock's gui and first-frame lines.
  static Hooks Take() {
    Hooks kept;
    for (std::string& line : Probe::TakeJournal())
      if (line != "Clock.gui" && line != "Clock.first") kept.push_back(std::move(line));
    return kept;
  }

  Platform _platform;
  Probe* _clock = nullptr;
};

TEST_F(SchedulerTest, ContinuationsRunAtTheirPlaceInTheFrame) {
  _clock->Scripts["frame"] = [] {
    // The count is already 1 during the first step. Without this check the script would queue the
    // same work again in each frame.
    if (Time::FrameCount() != 1) return;
    Scheduler::NextFrame([] { Note("next frame"); });
    Scheduler::EndOfFrame([] {
      Note("end of frame");
      // Queued while end-of-frame work is running, this waits for the end of the second frame
      // instead of joining the current pass.
      Scheduler::EndOfFrame([] { Note("end of the frame after"); });
    });
  };
  _platform.Step(0.016f);
  EXPECT_EQ(Take(), (Hooks{"Clock.frame", "Clock.after", "end of frame"}));
  _platform.Step(0.016f);
  EXPECT_EQ(Take(), (Hooks{"Clock.frame", "next frame", "Clock.after", "end of the frame after"}));
  _platform.Step(0.016f);
  EXPECT_EQ(Take(), (Hooks{"Clock.frame", "Clock.after"}));
}

TEST_F(SchedulerTest, DelaysRunInTheFirstFrameWhoseClockHasPassedThem) {
  Scheduler::After(0.05f, [] { Note("scaled"); });
  Scheduler::After(
      0.05f, [] { Note("unscaled"); }, {}, DelayClock::Unscaled);
  // Half speed separates the clocks: after two steps of 0.03 the unscaled one reads 0.06 and
  // passes 0.05, while the scaled one reads 0.03. It gets there in the fourth step, going from
  // 0.045 to 0.06.
  Time::SetTimeScale(0.5f);
  _platform.Step(0.03f);
  _platform.Step(0.03f);
  EXPECT_EQ(Take(),
            (Hooks{"Clock.frame", "Clock.after", "Clock.frame", "unscaled", "Clock.after"}));
  _platform.Step(0.03f);
  _platform.Step(0.03f);
  EXPECT_EQ(Take(), (Hooks{"Clock.frame", "Clock.after", "Clock.frame", "scaled", "Clock.after"}));
}

TEST_F(SchedulerTest, WorkWhoseOwnerIsDestroyedIsDropped) {
  Probe& owner = Spawn("Owner");
  Scheduler::NextFrame([] { Note("kept"); });
  // An owner may be a component, as here, or a game object, as in the delayed call below;
  // destroying the object drops the work of both.
  Scheduler::NextFrame([] { Note("dropped"); }, owner);
  Scheduler::After(
      0.0f, [] { Note("dropped too"); }, owner.GameObject());
  Destroy(owner.GameObject());
  _platform.Step(0.016f);
  const Hooks journal = Take();
  // Counting single lines leaves room for the hooks that the Owner probe itself writes to the
  // journal.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "kept"), 1);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "dropped"), 0);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "dropped too"), 0);
}

TEST_F(SchedulerTest, AnotherThreadCanQueueForTheNextFrame) {
  std::thread worker([] { Scheduler::NextFrame([] { Note("from the worker"); }); });
  // Joining first makes sure the work is queued before the step. The journal has no lock and needs
  // none here: the worker thread only queues, and the note is written during the step.
  worker.join();
  _platform.Step(0.016f);
  EXPECT_EQ(Take(), (Hooks{"Clock.frame", "from the worker", "Clock.after"}));
}

TEST_F(SchedulerTest, WorkThatThrowsIsLoggedAndTheRestRuns) {
  LogCapture log;
  Scheduler::NextFrame([] { throw std::runtime_error("late failure"); });
  Scheduler::NextFrame([] { Note("still runs"); });
  _platform.Step(0.016f);
  EXPECT_EQ(log.Lines(LogLevel::Error),
            (std::vector<std::string>{"[Core] a scheduled continuation threw: late failure"}));
  EXPECT_EQ(Take(), (Hooks{"Clock.frame", "still runs", "Clock.after"}));
}

// The lists of due work are kept from frame to frame: work queued while they
// are walked waits for a later frame and runs there once, in order, and a
// continuation running the frame's work itself leaves the outer walk whole.
TEST_F(SchedulerTest, WorkQueuedWhileDueWorkRunsRunsOnceInALaterFrame) {
  // The function captures itself by reference to queue itself again, so it has to outlive the
  // steps below. One call a frame is expected; a walk that took in new work would never end.
  std::function<void()> poll = [&] {
    Note("poll " + std::to_string(Time::FrameCount()));
    Scheduler::NextFrame(poll);
  };
  _clock->Scripts["frame"] = [&] {
    if (Time::FrameCount() != 1) return;
    Scheduler::NextFrame(poll);
    Scheduler::NextFrame([] {
      Note("a");
      Scheduler::NextFrame([] { Note("b"); });
      Scheduler::After(0.0f, [] { Note("c"); });
      Scheduler::EndOfFrame([] { Note("end of a"); });
      // This nested run must neither start "b" and "c", which were queued during the walk, nor
      // take "d" from the outer one. The end-of-frame run below does perform "end of a" at once.
      Scheduler::RunFrameWork();
      Scheduler::RunEndOfFrame();
    });
    Scheduler::NextFrame([] { Note("d"); });
  };
  _platform.Step(0.016f);
  EXPECT_EQ(Take(), (Hooks{"Clock.frame", "Clock.after"}));
  _platform.Step(0.016f);
  EXPECT_EQ(Take(), (Hooks{"Clock.frame", "poll 2", "a", "end of a", "d", "Clock.after"}));
  _platform.Step(0.016f);
  // Next-frame work comes before delayed work, and the poll was queued again before "a" queued
  // "b".
  EXPECT_EQ(Take(), (Hooks{"Clock.frame", "poll 3", "b", "c", "Clock.after"}));
  for (int frame = 4; frame <= 6; ++frame) {
    _platform.Step(0.016f);
    EXPECT_EQ(Take(), (Hooks{"Clock.frame", "poll " + std::to_string(frame), "Clock.after"}));
  }
}

// A crowd beyond the queues' first room: every piece runs once, in the order
// queued, and delayed work not yet due keeps its place among the rest.
TEST_F(SchedulerTest, MoreWorkThanTheQueuesFirstRoomRunsOnceInOrder) {
  constexpr int Pieces = 300;
  for (int i = 0; i < Pieces; ++i) {
    Scheduler::NextFrame([i] { Note("next " + std::to_string(i)); });
    // Every third piece waits 0.05 seconds: the first step, at 0.03, runs 200 of the delayed
    // pieces, and the second, at 0.06, the remaining 100.
    Scheduler::After(i % 3 == 0 ? 0.05f : 0.0f, [i] { Note("after " + std::to_string(i)); });
  }
  Hooks first{"Clock.frame"};
  // The two kinds were queued in turns, yet the whole next-frame queue is expected before the
  // delayed pieces.
  for (int i = 0; i < Pieces; ++i) first.push_back("next " + std::to_string(i));
  for (int i = 0; i < Pieces; ++i)
    if (i % 3 != 0) first.push_back("after " + std::to_string(i));
  first.push_back("Clock.after");
  _platform.Step(0.03f);
  EXPECT_EQ(Take(), first);
  Hooks second{"Clock.frame"};
  for (int i = 0; i < Pieces; i += 3) second.push_back("after " + std::to_string(i));
  second.push_back("Clock.after");
  _platform.Step(0.03f);
  EXPECT_EQ(Take(), second);
  _platform.Step(0.03f);
  EXPECT_EQ(Take(), (Hooks{"Clock.frame", "Clock.after"}));
}

}  // namespace

}  // namespace platform
