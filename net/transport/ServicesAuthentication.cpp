/*
 * Queues everyone who needs a signed-in player and takes them one by one through initialisation
 * and anonymous sign-in, skipping whichever step the service reports as done. Each finished
 * attempt opens the gate, answers its caller and starts the next in the queue. All of it shares
 * one static state, and the first use of the authentication service also starts the frame loop
 * that polls it.
 */
#include "net/transport/ServicesAuthentication.h"

#include <deque>
#include <memory>

#include "net/transport/RelayTransport.h"
#include "platform/core/Scheduler.h"
#include "platform/online/Authentication.h"
#include "platform/online/ServiceAddress.h"
#include "platform/online/SessionService.h"

namespace net::ServicesAuthentication {

namespace {

namespace online = platform::online;

struct State {
  std::vector<std::string> Arguments;
  std::unique_ptr<online::AuthenticationService> Auth;
  std::unique_ptr<online::SessionService> Sessions;
  bool Polling = false;
  bool Busy = false;  // the gate
  std::deque<PartyDone> Waiting;
  bool SignedIn = false;
  std::vector<std::function<void()>> Handlers;
};

State& Current() {
  static State state;
  return state;
}

// Books itself again for the next frame as long as the service exists; otherwise it clears Polling
// so that StartPolling can begin a new chain.
void PollEveryFrame() {
  if (!Current().Auth) {
    Current().Polling = false;
    return;
  }
  Current().Auth->Poll();
  platform::Scheduler::NextFrame(PollEveryFrame);
}

// The flag keeps a single poll chain alive, however often Authentication() is called.
void StartPolling() {
  if (Current().Polling) return;
  Current().Polling = true;
  platform::Scheduler::NextFrame(PollEveryFrame);
}

void Pass();

// Busy is cleared before done runs, so a callback may call EnsureAsync again and pass at once; the
// Pass at the end then finds the gate taken and returns.
void Release(const PartyDone& done, const std::optional<std::string>& fault) {
  Current().Busy = false;
  if (!fault) {
    RelayTransport::SetSignedInPlayerId(Current().Auth->PlayerId());
  }
  done(fault);
  if (!fault && !Current().SignedIn) {
    Current().SignedIn = true;
    // Runs over a copy, because a handler may register another one and so reallocate the list.
    for (auto& handler : std::vector(Current().Handlers)) handler();
  }
  Pass();
}

// One caller through the gate at a time.
void Pass() {
  if (Current().Busy || Current().Waiting.empty()) return;
  Current().Busy = true;
  PartyDone done = std::move(Current().Waiting.front());
  Current().Waiting.pop_front();
  auto& auth = Authentication();
  platform::Async<platform::Unit> step = platform::Async<platform::Unit>::Succeeded({});
  if (!auth.IsInitialized()) {
    online::InitializationOptions options;
    options.Profile = online::ProfileFrom(Current().Arguments);
    options.ServiceAddress = online::PartyServiceFrom(Current().Arguments);
    step = auth.Initialize(options);
  }
  step.Then([](const platform::Unit&) {
        auto& signIn = Authentication();
        if (signIn.IsSignedIn()) return platform::Async<platform::Unit>::Succeeded({});
        return signIn.SignInAnonymously();
      })
      .OnEnd([done](const platform::Async<platform::Unit>& ended) {
        if (ended.IsFailed())
          Release(done, online::Describe(ended.Failure()));
        else
          Release(done, std::nullopt);
      });
}

}  // namespace

void SetArguments(std::span<const std::string> arguments) {
  Current().Arguments.assign(arguments.begin(), arguments.end());
}

const std::vector<std::string>& Arguments() { return Current().Arguments; }

void EnsureAsync(PartyDone done) {
  Current().Waiting.push_back(std::move(done));
  Pass();
}

// Returns the number of handlers after adding, so the first gets 1. A handler added after the
// event was raised is not called for it.
int OnSignedIn(std::function<void()> handler) {
  Current().Handlers.push_back(std::move(handler));
  return static_cast<int>(Current().Handlers.size());
}

online::AuthenticationService& Authentication() {
  if (!Current().Auth) Current().Auth = std::make_unique<online::AuthenticationService>();
  StartPolling();
  return *Current().Auth;
}

online::SessionService& Sessions() {
  if (!Current().Sessions)
    Current().Sessions = std::make_unique<online::SessionService>(Authentication());
  return *Current().Sessions;
}

// Clears only the flag and the published id; services, handlers, arguments and waiting callers
// stay.
void ResetOnLoad() {
  Current().SignedIn = false;
  RelayTransport::SetSignedInPlayerId(std::nullopt);
}

}  // namespace net::ServicesAuthentication
