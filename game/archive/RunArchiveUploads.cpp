/*
 * Sends queued runs to the run service and keeps the stored status of sent runs up to date, in
 * background passes that each schedule the next one. A pass drains the queue, then asks again
 * about runs whose stored status is still "pending"; the first pass refreshes achievements before
 * that. Both loops handle one run at a time: the end of one request starts the next, and a shared
 * state object captured by the callbacks carries the position and the totals. The two flags are
 * plain statics without a lock, so calls and completions are expected on one thread.
 */
#include "game/archive/RunArchiveUploads.h"

#include <exception>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "game/archive/RunArchiveCloud.h"
#include "game/profile/AchievementSync.h"
#include "net/transport/ServicesAuthentication.h"
#include "platform/core/Application.h"
#include "platform/core/Scheduler.h"
#include "platform/online/Authentication.h"
#include "platform/sys/Log.h"

namespace game {

namespace {

using platform::Async;
using platform::AsyncResume;
using platform::AsyncSource;
using platform::Unit;
using DrainResult = RunArchiveUploads::DrainResult;

// True from the start of Drain until End. A second Drain in that time returns at once with an
// empty result.
bool& Draining() {
  static bool draining = false;
  return draining;
}

// True only while a pass is working; it is false during the wait between two passes.
bool& Passing() {
  static bool passing = false;
  return passing;
}

platform::AsyncFailure FailureOf(const std::exception& error) {
  return {"Exception", error.what()};
}

// Queue is read once per drain and not changed afterwards, so references into it stay valid while
// a run is handled. A run queued during a drain waits for the next one.
struct DrainState {
  std::vector<RunArchiveQueued> Queue;
  std::size_t Next = 0;
  DrainResult Counts;
  std::function<bool()> Cancelled;
  std::function<void(const std::string&)> Progress;
  AsyncSource<DrainResult> Result;
  // The queue held for this process until the drain ends.
  std::shared_ptr<void> Hold;
};

// The one way out of a started drain. The flag and the queue hold are released before the result
// completes, so whoever continues on that result can start a new drain.
void End(const std::shared_ptr<DrainState>& state, std::optional<platform::AsyncFailure> failure) {
  Draining() = false;
  state->Hold.reset();
  if (failure)
    state->Result.Fail(std::move(*failure), AsyncResume::Now);
  else
    state->Result.Succeed(state->Counts, AsyncResume::Now);
}

void Sent(const std::shared_ptr<DrainState>& state, const RunArchiveQueued& item,
          const Async<net::RunServiceStatus>& answer);

// Cancellation is looked at only between runs: a send already under way is finished and recorded.
// A cancelled drain still succeeds, with the counts reached so far.
void DrainNext(const std::shared_ptr<DrainState>& state) {
  if (state->Next >= state->Queue.size() || (state->Cancelled && state->Cancelled())) {
    End(state, std::nullopt);
    return;
  }
  if (state->Progress) state->Progress("Uploading saved run…");
  const RunArchiveQueued& item = state->Queue[state->Next];
  RunArchiveUploads::Send(item).OnEnd(
      [state, index = state->Next](const Async<net::RunServiceStatus>& answer) {
        Sent(state, state->Queue[index], answer);
      });
}

void Sent(const std::shared_ptr<DrainState>& state, const RunArchiveQueued& item,
          const Async<net::RunServiceStatus>& answer) {
  const std::string& runId = item.Report.RunId;
  try {
    if (answer.IsSucceeded()) {
      const net::RunServiceStatus& status = answer.Value();
      try {
        // MarkUploaded comes second, so that a run whose status could not be written is not yet
        // marked as uploaded.
        RunArchiveStore::MarkStatus(runId, status.Status, status.Reason, status.Rank);
        RunArchiveStore::MarkUploaded(runId);
        ++state->Counts.Uploaded;
        AchievementSync::NoteStatus(status.Status);
      } catch (const std::exception& error) {
        // Sent, but not stored: it stays queued and is sent again later.
        platform::Log::Warning("", std::string("Could not store a run's upload: ") + error.what());
        ++state->Counts.Retry;
      }
    } else if (answer.Failure().Code == RunArchiveCloud::Rejected) {
      RunArchiveStore::MarkRejected(runId, answer.Failure().Message);
      // Age matters only after a send has failed without a clear rejection. An old run therefore
      // still gets its try, and counts as uploaded if the service takes it.
      ++state->Counts.Rejected;
    } else if (net::RunServiceWire::QueueExpired(item.SavedUtcTicks,
                                                 RunArchiveStore::UtcTicksNow())) {
      RunArchiveStore::MarkRejected(runId, item.Upload == RunArchiveUpload::Claim
                                               ? "The host's run never reached the run service."
                                               : "The run service did not accept this run "
                                                 "within seven days.");
      ++state->Counts.Rejected;
    } else {
      // Nothing is written to the record, so the run stays queued for a later drain.
      ++state->Counts.Retry;
    }
  } catch (const std::exception& error) {
    // A store that fails here ends the whole drain: the runs after this one are not tried, and the
    // caller gets the failure instead of the counts.
    End(state, FailureOf(error));
    return;
  }
  ++state->Next;
  DrainNext(state);
}

struct RefreshState {
  std::vector<std::string> Candidates;
  std::size_t Next = 0;
  bool Changed = false;
  std::function<bool()> Cancelled;
  AsyncSource<bool> Result;
};

// Asks about one candidate after another. With three candidates, where the first is still
// "pending", the second has a final status and the third cannot be reached, only the second is
// stored and the result is true.
void RefreshNext(const std::shared_ptr<RefreshState>& state) {
  if (state->Next >= state->Candidates.size() || (state->Cancelled && state->Cancelled())) {
    state->Result.Succeed(state->Changed, AsyncResume::Now);
    return;
  }
  const std::string runId = state->Candidates[state->Next];
  RunArchiveCloud::Status(runId).OnEnd([state, runId](const Async<net::RunServiceStatus>& answer) {
    try {
      if (answer.IsSucceeded()) {
        const net::RunServiceStatus& status = answer.Value();
        // An unchanged "pending" is not written back, so Changed stays false and the run is a
        // candidate again next time.
        if (status.Status != "pending") {
          RunArchiveStore::MarkStatus(runId, status.Status, status.Reason, status.Rank);
          state->Changed = true;
          AchievementSync::NoteStatus(status.Status);
        }
      } else if (answer.Failure().Code == RunArchiveCloud::Rejected) {
        // Storing "rejected" also takes the run out of later refreshes, which pick only "pending"
        // ones.
        RunArchiveStore::MarkStatus(runId, "rejected", answer.Failure().Message, 0);
        state->Changed = true;
      } else {
        // The service is out of reach: the rest wait for the next pass.
        state->Result.Succeed(state->Changed, AsyncResume::Now);
        return;
      }
    } catch (const std::exception& error) {
      state->Result.Fail(FailureOf(error), AsyncResume::Now);
      return;
    }
    ++state->Next;
    RefreshNext(state);
  });
}

// The next pass is scheduled only when this one has ended, failed or not, so passes of one chain
// never overlap and the interval counts from the end of the work.
void Pass(bool first) {
  Passing() = true;
  RunArchiveUploads::Step(first).OnEnd([](const Async<Unit>& ended) {
    Passing() = false;
    if (ended.IsFailed())
      platform::Log::Warning("", "Queued run uploads failed: " + ended.Failure().Message);
    // Straight on the scheduler: a capture-less job in its kept queue, so
    // waiting out the interval allocates nothing in the frames between passes.
    platform::Scheduler::After(
        RunArchiveUploads::IntervalMs / 1000.0F, [] { Pass(false); }, {},
        platform::DelayClock::Unscaled);
  });
}

}  // namespace

// The qualified name reaches the flag function above; a plain Passing() would find this member and
// call itself.
bool RunArchiveUploads::Passing() noexcept { return game::Passing(); }

bool RunArchiveUploads::Allowed() { return RunArchiveCloud::AllowsBuild(); }

// Meant to be called once: each hook runs Boot, and each Boot starts its own chain of passes.
void RunArchiveUploads::AddStartUpHooks() {
  platform::Application::AddLoadHook(platform::LoadHookTime::AfterFirstScene, [] {
    AchievementSync::Boot([](std::function<void()> handler) {
      net::ServicesAuthentication::OnSignedIn(std::move(handler));
    });
    Boot();
  });
}

void RunArchiveUploads::Boot() {
  // Set before the Allowed check, so achievements have their source even where uploads do not run.
  AchievementSync::UseSource(AchievementSync::Source{
      .AllowsBuild = [] { return RunArchiveCloud::AllowsBuild(); },
      .Fetch =
          [] {
            return RunArchiveCloud::Achievements().Then([](const std::vector<std::string>& ids) {
              return AchievementSync::Fetched{
                  .Owner = net::ServicesAuthentication::Authentication().PlayerId(), .Ids = ids};
            });
          }});
  if (!Allowed()) return;
  platform::Scheduler::After(
      FirstDelayMs / 1000.0F, [] { Pass(true); }, {}, platform::DelayClock::Unscaled);
}

// Draining comes before the refresh, so a run sent in this pass and answered with "pending" can be
// asked about in the same pass.
Async<Unit> RunArchiveUploads::Step(bool first) {
  if (!Allowed()) return Async<Unit>::Succeeded({});
  Async<Unit> ready = Async<Unit>::Succeeded({});
  if (first) ready = AchievementSync::Refresh().Then([](const std::vector<std::string>&) {});
  return ready
      .Then([](const Unit&) {
        // An empty queue skips Drain, and with it taking the queue hold.
        if (RunArchiveStore::Pending().empty()) return Async<Unit>::Succeeded({});
        return Drain().Then([](const DrainResult&) {});
      })
      .Then([](const Unit&) { return RefreshVerifying().Then([](const bool&) {}); });
}

Async<DrainResult> RunArchiveUploads::Drain(std::function<bool()> cancelled,
                                            std::function<void(const std::string&)> progress) {
  if (Draining()) return Async<DrainResult>::Succeeded({});
  // From here on each path has to reach End, or the flag stays set and later drains do nothing.
  Draining() = true;
  auto state = std::make_shared<DrainState>();
  state->Cancelled = std::move(cancelled);
  state->Progress = std::move(progress);
  const Async<DrainResult> result = state->Result.Operation();
  try {
    // Another process on this data folder (a second window) is sending the
    // queue: sending it here too would send each run twice, so this drain
    // leaves it to that one, as to a drain already running here.
    state->Hold = RunArchiveStore::HoldQueue();
    if (state->Hold == nullptr) {
      platform::Log::Info("", "Queued runs are being uploaded by another window of the game.");
      End(state, std::nullopt);
      return result;
    }
    // Read only once the hold is taken; a list read earlier could still name runs the other
    // process has sent meanwhile.
    state->Queue = RunArchiveStore::Pending();
  } catch (const std::exception& error) {
    End(state, FailureOf(error));
    return result;
  }
  DrainNext(state);
  return result;
}

// Candidates are listed runs that are not queued, have an id the service accepts and are stored as
// "pending". Queued runs are left to Drain, which gets their status by sending them.
Async<bool> RunArchiveUploads::RefreshVerifying(std::function<bool()> cancelled) {
  auto state = std::make_shared<RefreshState>();
  state->Cancelled = std::move(cancelled);
  try {
    std::set<std::string> queued;
    for (const RunArchiveQueued& item : RunArchiveStore::Pending())
      queued.insert(item.Report.RunId);
    for (const net::RunReport& report : RunArchiveStore::List()) {
      if (queued.contains(report.RunId) || !net::RunServiceWire::ValidRunId(report.RunId)) continue;
      if (RunArchiveStore::ServiceStatus(report.RunId).Status == "pending")
        state->Candidates.push_back(report.RunId);
    }
  } catch (const std::exception& error) {
    return Async<bool>::Failed(FailureOf(error));
  }
  const Async<bool> result = state->Result.Operation();
  RefreshNext(state);
  return result;
}

// A claim sends the run id, seat and title without the report; any other kind uploads the report
// itself.
Async<net::RunServiceStatus> RunArchiveUploads::Send(const RunArchiveQueued& item) {
  if (item.Upload == RunArchiveUpload::Claim)
    return RunArchiveCloud::Claim(item.Report.RunId, item.ClaimActor, item.Title);
  return RunArchiveCloud::Upload(item.Report, item.Title);
}

}  // namespace game
