/*
 * Holds in one process-wide State what is left for the next run or screen: seed, class, practice
 * flag, a pending join, a home message and the authority network. Queue functions store a value;
 * SeedFor, ClassFor and the Take functions remove what they read, so it takes effect once. The
 * claimed class stays until it is replaced or Reset clears everything.
 */
#include "game/party/RunLaunch.h"

#include <chrono>
#include <memory>
#include <utility>

#include "net/authority/AuthorityGameNetwork.h"
#include "net/lockstep/JoinClient.h"
#include "platform/sys/Clock.h"
#include "sim/bots/seats/BotConfiguration.h"
#include "sim/core/Errors.h"

namespace game::RunLaunch {

namespace {

struct State {
  std::unique_ptr<sim::BotConfiguration> LocalBotChoices;
  std::optional<std::int32_t> Next;
  std::optional<sim::ClassId> NextClass;
  bool Practice = false;
  std::optional<sim::ClassId> Claimed;
  std::optional<std::string> HomeMessage;
  bool ArriveAtWaystone = false;
  std::int32_t LastSeed = 0;
  sim::ClassId LastClass = sim::ClassId::Pyromancer;
  std::int32_t FailedJoins = 0;
  bool WaitingForHub = false;
  std::shared_ptr<net::AuthorityGameNetwork> Authority;
  std::unique_ptr<net::lockstep::JoinClient> RunJoin;
};

State& Current() {
  static State state;
  return state;
}

template <class T>
std::optional<T> Take(std::optional<T>& value) {
  // A plain move would leave the optional engaged, and the value would be taken twice.
  return std::exchange(value, std::nullopt);
}

}  // namespace

std::int32_t NewSeed() {
  const auto since = platform::Clock::MonotonicNow().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
  // Keeping 31 bits makes the seed non-negative. Two calls within the same millisecond give the
  // same seed.
  return static_cast<std::int32_t>(static_cast<std::uint64_t>(ms) & 0x7FFFFFFFu);
}

void QueueNew(std::int32_t seed) { Current().Next = seed; }
// Repeats whatever SeedFor last returned, a fallback included; before the first run that is 0.
void QueueSame() { Current().Next = Current().LastSeed; }

std::int32_t SeedFor(std::int32_t fallback) {
  const std::int32_t seed = Take(Current().Next).value_or(fallback);
  Current().LastSeed = seed;
  return seed;
}

std::int32_t LastSeed() { return Current().LastSeed; }

void QueueClass(sim::ClassId cls) { Current().NextClass = cls; }

sim::ClassId ClassFor(sim::ClassId fallback) {
  const sim::ClassId cls = Take(Current().NextClass).value_or(fallback);
  Current().LastClass = cls;
  return cls;
}

sim::ClassId LastClass() { return Current().LastClass; }

void QueuePractice(bool practice) { Current().Practice = practice; }
bool TakePractice() { return std::exchange(Current().Practice, false); }

void Claim(sim::ClassId cls) { Current().Claimed = cls; }
std::optional<sim::ClassId> Claimed() { return Current().Claimed; }

void StartRun() {
  if (!Current().Claimed.has_value())
    throw sim::InvalidOperationException(
        "No class has been claimed; the rift should have refused.");
  QueueClass(*Current().Claimed);
  QueueNew(NewSeed());
}

void StartPractice() {
  // Comes first because it throws without a claim; the practice flag is then not left set for a
  // later run.
  StartRun();
  QueuePractice(true);
}

sim::BotConfiguration& LocalBotChoices() {
  // Created on first use, then shared. ForgetLocalBotChoices and Reset destroy it, so the returned
  // reference must not outlive either call.
  if (!Current().LocalBotChoices)
    Current().LocalBotChoices = std::make_unique<sim::BotConfiguration>(NewSeed());
  return *Current().LocalBotChoices;
}

void ForgetLocalBotChoices() { Current().LocalBotChoices.reset(); }

bool NoteFailedJoin() {
  ++Current().FailedJoins;
  // True while another attempt is allowed: were the limit 3, the first two failures would return
  // true and the third false.
  return Current().FailedJoins < MaxJoinAttempts;
}

// Raises the count to the limit, so StoppedJoining holds at once without further failures.
void StopJoining() { Current().FailedJoins = MaxJoinAttempts; }
void JoinWentLive() { Current().FailedJoins = 0; }
bool StoppedJoining() { return Current().FailedJoins > MaxJoinAttempts - 1; }
std::int32_t FailedJoins() { return Current().FailedJoins; }
void SetFailedJoins(std::int32_t count) { Current().FailedJoins = count; }

std::string JoinGaveUpReason() {
  return "Couldn't join the party after " + std::to_string(MaxJoinAttempts) +
         " attempts. Check the code and try again.";
}

bool WaitingForHub() { return Current().WaitingForHub; }
void SetWaitingForHub(bool waiting) { Current().WaitingForHub = waiting; }

void QueueRunJoin(std::unique_ptr<net::lockstep::JoinClient> join) {
  Current().RunJoin = std::move(join);
}
std::unique_ptr<net::lockstep::JoinClient> TakeRunJoin() { return std::move(Current().RunJoin); }
void DropRunJoin() { Current().RunJoin.reset(); }

void ArriveAtWaystone() { Current().ArriveAtWaystone = true; }
bool TakeWaystoneArrival() { return std::exchange(Current().ArriveAtWaystone, false); }

void SetHomeMessage(std::string message) { Current().HomeMessage = std::move(message); }
std::optional<std::string> TakeHomeMessage() { return Take(Current().HomeMessage); }

void SetAuthorityNetwork(std::shared_ptr<net::AuthorityGameNetwork> network) {
  Current().Authority = std::move(network);
}
const std::shared_ptr<net::AuthorityGameNetwork>& AuthorityNetwork() { return Current().Authority; }

void ResetTransportStateOnLoad() { Reset(); }
void Reset() {
  // Disposed explicitly, because other holders of the shared pointer could keep the network alive
  // after State drops it.
  if (Current().Authority) Current().Authority->Dispose();
  Current() = State{};
}

}  // namespace game::RunLaunch
