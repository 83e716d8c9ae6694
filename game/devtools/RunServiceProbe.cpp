/*
 * Runs two command-line checks: one starts a solo run, abandons it and waits for its upload, the
 * other refreshes the waiting runs and lists the board. The solo check moves by scheduled frames,
 * the status check from one service answer to the next, and the callbacks they hand out keep them
 * alive. Both end in Finish, which writes the result file, sets the shared exit code and quits.
 * Each remembers the generation it started in, so that Reset can halt its next step or status
 * request.
 */
#include "game/devtools/RunServiceProbe.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "game/archive/RunArchiveCloud.h"
#include "game/archive/RunArchiveStore.h"
#include "game/party/RunLaunch.h"
#include "game/session/GameLoop.h"
#include "game/session/SimRunner.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Objects.h"
#include "platform/core/Scenes.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Time.h"
#include "platform/sys/Files.h"
#include "sim/core/PlayerCommand.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"

namespace game::RunServiceProbe {

namespace {

// A check's failure, with the class name its result line reports.
struct Failure : std::runtime_error {
  Failure(std::string kind, const std::string& message)
      : std::runtime_error(message), Kind(std::move(kind)) {}
  std::string Kind;
};

std::optional<int> g_exitCode;
// Raised by Reset. A check whose own number differs stops at its next test without writing a
// result.
int g_generation = 0;

// An option that stands last, without a value, counts as not given. The path is made absolute at
// once, so a later change of working directory does not move it.
std::optional<std::filesystem::path> FolderAfter(std::span<const std::string> arguments,
                                                 std::string_view option) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] != option) continue;
    if (i + 1 >= arguments.size()) return std::nullopt;
    return std::filesystem::absolute(arguments[i + 1]);
  }
  return std::nullopt;
}

// The first to finish writes its file and quits with its code.
void Finish(const std::filesystem::path& folder, std::string_view file, const std::string& text,
            int code) {
  // The file is written before the code is set, so whenever this function sets an exit code the
  // result is already in place.
  try {
    platform::Files::ReplaceAtomically(folder / file, text);
  } catch (const std::exception& error) {
    platform::Log::Error("[Smoke]", std::string("cannot write the result: ") + error.what(),
                         nullptr);
    return;
  }
  if (!g_exitCode) g_exitCode = code;
  platform::Application::Quit();
}

// A Failure reports its own kind, as in "error TimeoutException: no solo hub"; other exceptions
// are reported as plain "Exception".
std::string ErrorLine(const std::exception& error) {
  const auto* failure = dynamic_cast<const Failure*>(&error);
  return "error " + (failure != nullptr ? failure->Kind : std::string("Exception")) + ": " +
         error.what();
}

SimRunner* SceneRunner() {
  auto runners = platform::Objects::FindAll<SimRunner>();
  return runners.empty() ? nullptr : runners.front();
}

double Now() { return platform::Time::RealTime(); }

// The solo-run check, one step a frame.
struct SoloCheck : std::enable_shared_from_this<SoloCheck> {
  std::filesystem::path Folder;
  sim::ClassId Class = sim::ClassId::Pyromancer;
  int Generation = 0;
  // Runs from 0 to 5 in order. Each change of stage sets the Deadline of the stage it enters.
  int Stage = 0;
  // In stages 1, 3 and 5 this is the latest time to wait for a condition; in stages 2 and 4 it is
  // the end of a fixed pause.
  double Deadline = 0.0;
  std::string RunId;

  // Between frames the scheduled callback holds the only reference to the check, so the check is
  // freed once it stops scheduling.
  void Next() {
    platform::Scheduler::NextFrame([self = shared_from_this()] { self->Step(); });
  }

  void Until(bool done, double seconds, std::string_view failure, int next) {
    if (done) {
      Stage = next;
      Deadline = Now() + seconds;
      return;
    }
    if (Now() > Deadline) throw Failure("TimeoutException", std::string(failure));
  }

  void Step() {
    if (Generation != g_generation) return;
    try {
      // A throw from Advance skips Next, so a failure is written once and the check ends there.
      if (!Advance()) Next();
    } catch (const std::exception& error) {
      Finish(Folder, "solo-result.txt", ErrorLine(error) + "\n", 1);
    }
  }

  // True once the check has finished.
  bool Advance() {
    // Looked up on every step and not kept, because the check itself loads another scene on the
    // way.
    SimRunner* runner = SceneRunner();
    switch (Stage) {
      case 0:
        std::filesystem::create_directories(Folder);
        Stage = 1;
        Deadline = Now() + 60.0;
        return false;
      case 1: {
        const bool hub = platform::Scenes::ActiveName() == SimRunner::HubSceneName &&
                         runner != nullptr && runner->Loop() != nullptr;
        if (hub) {
          Stage = 2;
          Deadline = Now() + 3.0;
        } else if (Now() > Deadline) {
          throw Failure("TimeoutException", "no solo hub");
        }
        return false;
      }
      case 2:
        if (Now() < Deadline) return false;
        if (runner == nullptr || runner->Driver() != SceneDriver::Solo ||
            RunLaunch::CurrentParty() != nullptr)
          throw Failure("InvalidOperationException", "The hub is not solo.");
        // The class, the start and the seed are handed over before the load, so they are in place
        // when the run scene comes up.
        RunLaunch::Claim(Class);
        RunLaunch::StartRun();
        RunLaunch::QueueNew(RunLaunch::NewSeed());
        platform::Scenes::Load(SimRunner::RunSceneName);
        Stage = 3;
        Deadline = Now() + 60.0;
        return false;
      case 3: {
        const bool recorded = platform::Scenes::ActiveName() == SimRunner::RunSceneName &&
                              runner != nullptr && runner->Loop() != nullptr &&
                              runner->Run() != nullptr && runner->RunRecordingId().has_value();
        if (recorded) {
          // Kept here because stage 5 finds the run in the archive by this id and no longer needs
          // the runner.
          RunId = *runner->RunRecordingId();
          Stage = 4;
          Deadline = Now() + 30.0;
        } else if (Now() > Deadline) {
          throw Failure("TimeoutException", "no recorded solo run");
        }
        return false;
      }
      case 4:
        if (Now() < Deadline) return false;
        // A missing runner, a missing run or one already over needs no abandon and goes straight
        // on; only a refused action holds this stage.
        if (runner != nullptr && runner->Run() != nullptr && !runner->Run()->Over &&
            !runner->Queue(sim::PlayerAction::Abandon()))
          return false;  // the queue is busy this frame; ask again next frame
        Stage = 5;
        Deadline = Now() + 180.0;
        return false;
      case 5: {
        const auto listed = RunArchiveStore::List();
        const bool saved = std::any_of(listed.begin(), listed.end(),
                                       [this](const auto& r) { return r.RunId == RunId; });
        const auto pending = RunArchiveStore::Pending();
        const bool queued = std::any_of(pending.begin(), pending.end(),
                                        [this](const auto& q) { return q.Report.RunId == RunId; });
        // Both tests are needed: a run that is not yet saved is not in the queue either, so its
        // absence there alone would not show that the upload is done.
        if (!saved || queued) {
          // A run left queued after a failed call (a failed sign-in, say) is not sent again
          // before the deadline: the failure is the result, not a time-out.
          if (const auto& why = RunArchiveCloud::LastError(); saved && why)
            throw Failure("InvalidOperationException", *why);
          if (Now() > Deadline)
            throw Failure("TimeoutException", "the upload never left the queue");
          return false;
        }
        const auto state = RunArchiveStore::ServiceStatus(RunId);
        const std::string line =
            "run " + RunId + " status=" + state.Status + " reason=" + state.Reason +
            " text=" + net::RunServiceWire::StatusText(state.Status, state.Reason, state.Rank);
        // Another status is still written to the file, but with code 1.
        const bool good = state.Status == "pending" || state.Status == "verified";
        Finish(Folder, "solo-result.txt", line + "\n", good ? 0 : 1);
        return true;
      }
      default:
        return true;
    }
  }
};

// The status and board check: refreshes the waiting runs one by one, then
// fetches the board.
struct StatusCheck : std::enable_shared_from_this<StatusCheck> {
  std::filesystem::path Folder;
  int Generation = 0;
  std::vector<std::string> Lines;
  std::vector<std::string> ToAsk;
  // The index of the next id to ask about; it moves on before the request is sent, so the answer's
  // callback carries on with the following one.
  std::size_t Asked = 0;

  void Start() {
    try {
      std::filesystem::create_directories(Folder);
      std::vector<std::string> queued;
      for (const auto& q : RunArchiveStore::Pending()) queued.push_back(q.Report.RunId);
      for (const auto& report : RunArchiveStore::List()) {
        // What remains to ask about is a saved run that has left the queue, has a valid id and is
        // still stored as pending.
        if (std::find(queued.begin(), queued.end(), report.RunId) != queued.end()) continue;
        if (!net::RunServiceWire::ValidRunId(report.RunId)) continue;
        if (RunArchiveStore::ServiceStatus(report.RunId).Status != "pending") continue;
        ToAsk.push_back(report.RunId);
      }
    } catch (const std::exception& error) {
      Fail(error.what(), "Exception");
      return;
    }
    AskNext();
  }

  // Lines gathered earlier are kept, so a failed board request still leaves the list of runs in
  // the file, followed by the error.
  void Fail(const std::string& message, const std::string& kind) {
    Lines.push_back("error " + kind + ": " + message);
    Write(1);
  }

  void Write(int code) {
    std::string text;
    for (const auto& line : Lines) text += line + "\n";
    Finish(Folder, "run-status.txt", text, code);
  }

  // The next request starts only after the last answer was stored, so ListRuns reads the refreshed
  // statuses.
  void AskNext() {
    if (Generation != g_generation) return;
    if (Asked >= ToAsk.size()) {
      ListRuns();
      return;
    }
    const std::string id = ToAsk[Asked++];
    RunArchiveCloud::Status(id).OnEnd(
        [self = shared_from_this(), id](const platform::Async<net::RunServiceStatus>& done) {
          if (done.IsFailed()) {
            self->Fail(done.Failure().Message, done.Failure().Code);
            return;
          }
          const auto& answer = done.Value();
          // Caught inside the callback, since the handler in Start has long returned by the time
          // an answer arrives.
          try {
            RunArchiveStore::MarkStatus(id, answer.Status, answer.Reason, answer.Rank);
          } catch (const std::exception& error) {
            self->Fail(error.what(), "Exception");
            return;
          }
          self->AskNext();
        });
  }

  void ListRuns() {
    try {
      // Lists the whole archive, including runs that were not asked about because they are queued
      // or already settled.
      for (const auto& report : RunArchiveStore::List()) {
        const auto s = RunArchiveStore::ServiceStatus(report.RunId);
        Lines.push_back("run " + report.RunId + " status=" + s.Status + " reason=" + s.Reason +
                        " rank=" + std::to_string(s.Rank) +
                        " text=" + net::RunServiceWire::StatusText(s.Status, s.Reason, s.Rank));
      }
    } catch (const std::exception& error) {
      Fail(error.what(), "Exception");
      return;
    }
    RunArchiveCloud::Board().OnEnd(
        [self = shared_from_this()](const platform::Async<std::vector<net::RunBoardEntry>>& done) {
          if (done.IsFailed()) {
            self->Fail(done.Failure().Message, done.Failure().Code);
            return;
          }
          for (const auto& entry : done.Value()) {
            std::string party;
            // Seats are joined by commas, and a question mark follows one that is not confirmed:
            // two seats may read "A:k,B:k?".
            for (std::size_t i = 0; i < entry.Party.size(); ++i) {
              const auto& seat = entry.Party[i];
              if (i > 0) party += ",";
              party += seat.Name + ":" + seat.Kind + (seat.Confirmed ? "" : "?");
            }
            self->Lines.push_back("board rank=" + std::to_string(entry.Rank) + " id=" + entry.Id +
                                  " floor=" + std::to_string(entry.ClearedFloor) +
                                  " room=" + std::to_string(entry.ClearedRoom) + " ticks=" +
                                  std::to_string(entry.ElapsedTicks) + " party=" + party);
          }
          self->Write(0);
        });
  }
};

}  // namespace

sim::ClassId ClassFrom(std::span<const std::string> arguments) {
  for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
    if (arguments[i] != ClassOption) continue;
    const std::string& text = arguments[i + 1];
    int value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Parsing stops at the first character that is not part of the number, so the end is compared
    // too: "2" is accepted, while "2x" falls back to Pyromancer, as do "3" and "-1" through the
    // range test below.
    if (error != std::errc() || end != text.data() + text.size()) return sim::ClassId::Pyromancer;
    if (value < 0 || value > 2) return sim::ClassId::Pyromancer;
    return static_cast<sim::ClassId>(value);
  }
  return sim::ClassId::Pyromancer;
}

void Solo(const std::filesystem::path& folder, sim::ClassId cls) {
  auto check = std::make_shared<SoloCheck>();
  check->Folder = folder;
  check->Class = cls;
  check->Generation = g_generation;
  // The first step runs within this call and makes the folder; the later ones come from the
  // scheduler.
  check->Step();
}

void Run(const std::filesystem::path& folder) {
  auto check = std::make_shared<StatusCheck>();
  check->Folder = folder;
  check->Generation = g_generation;
  check->Start();
}

// Both options may be given together; the checks then overlap, and the exit code comes from
// whichever finishes first.
void Boot(std::span<const std::string> arguments) {
  if (const auto folder = FolderAfter(arguments, SoloOption)) Solo(*folder, ClassFrom(arguments));
  if (const auto folder = FolderAfter(arguments, StatusOption)) Run(*folder);
}

void AddStartUpHooks(std::span<const std::string> arguments) {
  platform::Application::AddLoadHook(
      platform::LoadHookTime::AfterFirstScene,
      [kept = std::vector<std::string>(arguments.begin(), arguments.end())] { Boot(kept); });
}

// Empty until a check has written its result, and again after Reset.
std::optional<int> ExitCode() { return g_exitCode; }

void Reset() {
  g_exitCode.reset();
  ++g_generation;
}

}  // namespace game::RunServiceProbe
