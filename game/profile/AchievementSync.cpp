/*
 * Runs one fetch per refresh, passes its answer to PlayerAchievements::Apply and tells the
 * registered handlers which ids are new. Signing in and a "verified" status both lead to Refresh,
 * which picks the fetch in StartFetch and finishes in Adopt. The source, override, handlers and
 * boot flag live in one process-wide State.
 */
#include "game/profile/AchievementSync.h"

#include <exception>
#include <utility>

#include "game/profile/Achievements.h"
#include "platform/sys/Log.h"

namespace game::AchievementSync {

namespace {

struct State {
  Source Service;
  std::function<platform::Async<Fetched>()> Override;
  std::vector<std::pair<std::size_t, EarnedHandler>> Earned;
  std::size_t NextToken = 1;
  bool Booted = false;
};

State& Live() {
  static State state;
  return state;
}

using Ids = std::vector<std::string>;

// The override wins and skips the AllowsBuild check. With no usable source the answer is an empty
// Fetched, which Adopt ignores for its empty owner.
platform::Async<Fetched> StartFetch() {
  State& live = Live();
  if (live.Override) return live.Override();
  if (!live.Service.AllowsBuild || !live.Service.AllowsBuild() || !live.Service.Fetch)
    return platform::Async<Fetched>::Succeeded({});
  return live.Service.Fetch();
}

void Adopt(const platform::AsyncSource<Ids>& result, const Fetched& fetched) {
  // A missing list leaves the profile alone, but a list that is present and empty is applied and
  // replaces the stored one.
  if (fetched.Owner.empty() || !fetched.Ids.has_value()) {
    result.Succeed({}, platform::AsyncResume::Now);
    return;
  }
  try {
    Ids fresh = PlayerAchievements::Apply(fetched.Owner, *fetched.Ids);
    if (!fresh.empty()) {
      // Iterates over a copy, since a handler may add or remove handlers and so invalidate the
      // live vector's iterators.
      const auto handlers = Live().Earned;
      for (const auto& entry : handlers) entry.second(fresh);
    }
    result.Succeed(std::move(fresh), platform::AsyncResume::Now);
  } catch (const std::exception& error) {
    result.Fail({"Exception", error.what()}, platform::AsyncResume::Now);
  }
}

}  // namespace

std::size_t AddEarned(EarnedHandler handler) {
  State& live = Live();
  live.Earned.emplace_back(live.NextToken, std::move(handler));
  return live.NextToken++;
}

void RemoveEarned(std::size_t token) {
  auto& list = Live().Earned;
  std::erase_if(list, [token](const auto& entry) { return entry.first == token; });
}

void SetFetchOverride(std::function<platform::Async<Fetched>()> fetch) {
  Live().Override = std::move(fetch);
}

void UseSource(Source source) { Live().Service = std::move(source); }

void Boot(const std::function<void(std::function<void()>)>& subscribeSignedIn) {
  State& live = Live();
  if (live.Booted || !subscribeSignedIn) return;
  // Set only once there is something to subscribe with, so a call with an empty function does not
  // use up the single boot.
  live.Booted = true;
  subscribeSignedIn([] { OnSignedIn(); });
}

void OnSignedIn() {
  Refresh().OnEnd([](const platform::Async<Ids>& ended) {
    if (ended.IsFailed())
      platform::Log::Warning("Profile",
                             "Could not refresh achievements: " + ended.Failure().Message);
  });
}

void NoteStatus(std::string_view status) {
  if (status == "verified") OnSignedIn();
}

platform::Async<Ids> Refresh() {
  platform::AsyncSource<Ids> result;
  platform::Async<Fetched> fetch;
  try {
    fetch = StartFetch();
  } catch (const std::exception& error) {
    // A throw while starting becomes a failed operation, so both kinds of failure end in the
    // handler below.
    fetch = platform::Async<Fetched>::Failed({"Exception", error.what()});
  }
  fetch.OnEnd([result](const platform::Async<Fetched>& ended) {
    if (ended.IsFailed()) {
      platform::Log::Warning("Profile", "Could not fetch achievements: " + ended.Failure().Message);
      // A failed fetch ends as a success with no new ids; Refresh itself fails only when adopting
      // throws.
      result.Succeed({}, platform::AsyncResume::Now);
      return;
    }
    Adopt(result, ended.Value());
  });
  return result.Operation();
}

}  // namespace game::AchievementSync
