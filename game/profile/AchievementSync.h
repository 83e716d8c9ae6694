#pragma once
// Fetches the signed-in player's achievements from the run archive service
// and adopts them into the profile. The service client is reached through
// Source; until the archive client is wired in, nothing is installed and a
// refresh adopts nothing. Main thread only.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Async.h"

namespace game::AchievementSync {

// What the service listed, and for whom. No list: nothing came back.
struct Fetched {
  std::string Owner;
  std::optional<std::vector<std::string>> Ids;
};

// The service side: whether this build may ask, and the asking. The owner
// is the signed-in player at the moment the answer arrives.
struct Source {
  std::function<bool()> AllowsBuild;
  std::function<platform::Async<Fetched>()> Fetch;
};

using EarnedHandler = std::function<void(const std::vector<std::string>&)>;

// Raised with the newly earned ids after an adopting refresh.
std::size_t AddEarned(EarnedHandler handler);
void RemoveEarned(std::size_t token);

// A replacement fetch (tests); none to go back to the source.
void SetFetchOverride(std::function<platform::Async<Fetched>()> fetch);
void UseSource(Source source);

// Subscribes OnSignedIn to the sign-in event once per process. The sign-in
// service registers its event here when it exists.
void Boot(const std::function<void(std::function<void()>)>& subscribeSignedIn);
// Starts a refresh and forgets it; a failure is logged.
void OnSignedIn();
// Refreshes on exactly "verified".
void NoteStatus(std::string_view status);
platform::Async<std::vector<std::string>> Refresh();

}  // namespace game::AchievementSync
