/*
 * Drives a tick counter over a shared Session, which serves as the roster, and a shared
 * TickBarrier, which supplies the input delay. Commands enter through SubmitLocal and Receive and
 * leave through TryRead, which either fills the caller's vector for the current tick or reports a
 * stall. Announced drops and arrivals are kept as private entries with an applied flag, while the
 * smaller public records describe them to callers and are what Observe and Restore take to build a
 * loop part-way through a session. Most tick windows are computed from the barrier's input delay
 * on each call, so none is cached here. The loop holds no clock: callers pass in the time.
 */
#pragma once
// The lockstep tick loop of one machine: files the local command D ticks
// ahead and the commands heard from the others, holds a tick until every
// player expected on it has filed, decides the roster once per tick, lets
// the host drop and admit players at agreed ticks, and compares world hashes
// every 30 ticks. No network code: the run wire hands it decoded frames and
// sends what it announces. Main thread only; every event is raised inside
// the call that causes it.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "net/lockstep/Session.h"
#include "net/lockstep/TickBarrier.h"
#include "net/transport/PartyEvent.h"
#include "sim/core/PlayerCommand.h"
#include "sim/core/ids/ClassId.h"

namespace sim {
// Only references to the world appear in this header, so the forward declaration is enough; code
// that calls into it needs the full type.
class SimWorld;
}

namespace net::lockstep {

enum class ArrivalKind : std::uint8_t { New = 0, Rejoin = 1 };

class NetLoop {
 public:
  // 900 ticks of HistoryTicks span 30 of these hash intervals.
  static constexpr std::int32_t HashEveryTicks = 30;
  static constexpr std::int32_t DropMarginTicks = 1;
  static constexpr std::int32_t ArrivalMarginTicks = 2;
  // Measured in seconds, unlike the neighbouring tick constants, because the times given to
  // Receive and HostHasGone are floats in the caller's clock. Those calls and
  // AnnounceSilentPlayers must all use the same clock.
  static constexpr float HostGoneTimeoutSeconds = 20.0f;
  // Lies below every real tick, as the loop's count starts at 0.
  static constexpr std::int32_t NoTick = -1;
  static constexpr std::int32_t CaughtUpSlackTicks = 2;
  static constexpr std::int32_t HistoryTicks = 900;

  struct TickCommand {
    std::int32_t Tick = 0;
    sim::PlayerCommand Command;
  };
  // Equality covers the tick as well as the hash, so equal hashes from different ticks are not
  // equal entries.
  struct TickHash {
    std::int32_t Tick = 0;
    std::uint64_t Hash = 0;
    bool operator==(const TickHash&) const = default;
  };
  // Carries the tick of the announcement, not the one at which the drop takes effect; the private
  // Drop holds that separately in Effective.
  struct DropRecord {
    std::int32_t PlayerId = 0;
    std::int32_t AnnouncedOnTick = 0;
    bool operator==(const DropRecord&) const = default;
  };
  struct ArrivalRecord {
    std::int32_t PlayerId = 0;
    std::int32_t EffectiveTick = 0;
    ArrivalKind Kind = ArrivalKind::New;
    sim::ClassId Class{};
    // Declaring the other constructors suppresses the implicit default one, so it is asked for
    // here.
    ArrivalRecord() = default;
    ArrivalRecord(std::int32_t playerId, std::int32_t effectiveTick)
        : PlayerId(playerId), EffectiveTick(effectiveTick) {}
    ArrivalRecord(std::int32_t playerId, std::int32_t effectiveTick, ArrivalKind kind,
                  sim::ClassId cls)
        : PlayerId(playerId), EffectiveTick(effectiveTick), Kind(kind), Class(cls) {}
    // Kind and Class take part, so a New and a Rejoin record for the same player and tick compare
    // unequal.
    bool operator==(const ArrivalRecord&) const = default;
  };

  NetLoop(std::shared_ptr<Session> session, std::shared_ptr<TickBarrier> barrier);
  // Primed with those ids and nothing filed (a restored loop).
  NetLoop(std::shared_ptr<Session> session, std::shared_ptr<TickBarrier> barrier,
          std::span<const std::int32_t> primed);
  // Deleting the copy operations also leaves the class without moves, so a loop stays at one
  // address and the factories hand it out through unique_ptr.
  NetLoop(const NetLoop&) = delete;
  NetLoop& operator=(const NetLoop&) = delete;

  std::int32_t Tick() const noexcept { return _tick; }
  Session& Roster() noexcept { return *_session; }
  const Session& Roster() const noexcept { return *_session; }
  // Dereferenced without a check, like the session, so both pointers must be non-null for the
  // loop's whole life. Ownership is shared, and a change made through another holder is seen here
  // too.
  TickBarrier& Barrier() noexcept { return *_barrier; }

  // Derived values of the input delay D.
  std::int32_t InputDelayTicks() const noexcept { return _barrier->InputDelayTicks(); }
  // With D = 3 a drop leads by 3 + 1 = 4 ticks and an arrival by 3 + 2 = 5.
  std::int32_t DropLeadTicks() const noexcept { return InputDelayTicks() + DropMarginTicks; }
  std::int32_t ArrivalLeadTicks() const noexcept { return InputDelayTicks() + ArrivalMarginTicks; }
  // The literal 2 equals ArrivalMarginTicks, so this is the current tick plus ArrivalLeadTicks():
  // at tick 100 with D = 3 it gives 105. Changing one without the other separates the two results.
  std::int32_t EarliestArrivalTick() const noexcept { return _tick + InputDelayTicks() + 2; }
  // With D = 3 this and the next three limits come to 29, 32, 8 and 56 ticks.
  std::int32_t MaxArrivalLeadTicks() const noexcept { return 7 * InputDelayTicks() + 8; }
  std::int32_t MaxHashSkewTicks() const noexcept { return 8 * InputDelayTicks() + 8; }
  std::int32_t HearingLeadTicks() const noexcept { return 2 * InputDelayTicks() + 2; }
  std::int32_t MaxAheadTicks() const noexcept { return 16 * InputDelayTicks() + 8; }
  // An observer gets the whole history length on top, since it may be handed commands from far
  // ahead of its own tick. With D = 3 a player's window is 56 ticks and an observer's 956.
  std::int32_t AheadWindowTicks() const noexcept {
    return MaxAheadTicks() + (_observer ? HistoryTicks : 0);
  }
  // Stays true until D ticks past the newest arrival's effective tick: with that at 100 and D = 3,
  // tick 103 is still true and 104 is false. The empty test matters because the initial -1 plus D
  // would otherwise pass at tick 0.
  bool ArrivalCatchingUp() const noexcept {
    return !_arrivals.empty() && _newestArrivalEffective + InputDelayTicks() >= _tick;
  }

  // Loop and roster.
  bool SubmitLocal(const sim::PlayerCommand& command);
  void Receive(std::int32_t playerId, std::int32_t tick, const sim::PlayerCommand& command,
               float atTime);
  // The current tick's commands (ascending player ids) into `commands`, or a
  // stall (false, `commands` emptied).
  bool TryRead(std::vector<sim::PlayerCommand>& commands);
  std::int32_t InputLead(std::int32_t limit) const;
  std::int32_t WaitingOn() const;
  bool HostHasGone(float now);
  bool Stalled() const noexcept { return _stalled; }

  // Drops and arrivals.
  void AnnounceSilentPlayers(float now);
  void ConfirmDeparture(std::int32_t playerId);
  void ReceiveDrop(std::int32_t fromPlayerId, std::int32_t playerId, std::int32_t announcedOnTick);
  bool AnnounceArrival(std::int32_t transportId, std::int32_t effectiveTick, ArrivalKind kind,
                       sim::ClassId cls, std::int32_t heldPlayerId);
  // Shorthand for a new player with a default class and 0 as the held player id; a rejoin has to
  // use the full overload.
  bool AnnounceArrival(std::int32_t transportId, std::int32_t effectiveTick) {
    return AnnounceArrival(transportId, effectiveTick, ArrivalKind::New, sim::ClassId{}, 0);
  }
  // Player id and transport id are separate numbers of the same type, so the compiler will not
  // catch them being swapped.
  void ReceiveArrival(std::int32_t fromPlayerId, std::int32_t playerId, std::int32_t transportId,
                      std::int32_t effectiveTick, ArrivalKind kind, sim::ClassId cls, bool mine);
  // Passes false for mine, so an arrival that concerns this machine must come through the full
  // overload.
  void ReceiveArrival(std::int32_t fromPlayerId, std::int32_t playerId, std::int32_t transportId,
                      std::int32_t effectiveTick) {
    ReceiveArrival(fromPlayerId, playerId, transportId, effectiveTick, ArrivalKind::New,
                   sim::ClassId{}, false);
  }
  std::optional<std::string> WhyRejoinCannotLand(std::int32_t playerId, std::int32_t transportId,
                                                 std::int32_t effectiveTick) const;
  bool TryGetArrival(std::int32_t playerId, ArrivalRecord& record) const;
  bool TryDropTick(std::int32_t playerId, std::int32_t& effectiveTick) const;
  bool DroppedFrom(std::int32_t playerId, std::int32_t tick) const;
  bool NotYetLive(std::int32_t playerId, std::int32_t tick) const;
  bool NotYetArrived(std::int32_t playerId, std::int32_t tick) const;
  bool IsArriving(std::int32_t playerId) const;
  bool Rejoined(std::int32_t playerId) const;
  bool OnTheRoster(std::int32_t playerId) const;
  int ArrivalsPending() const;
  int ArrivalsUnderWay(ArrivalKind kind) const;
  int DropCount() const noexcept { return static_cast<int>(_drops.size()); }
  int ArrivalCount() const noexcept { return static_cast<int>(_arrivals.size()); }
  DropRecord DropAt(int i) const;
  ArrivalRecord ArrivalAt(int i) const;

  // Hashes, desync and observers.
  std::optional<std::uint64_t> HashDue(const sim::SimWorld& world) const;
  bool TakeHashDue(const sim::SimWorld& world, std::int32_t& tick, std::uint64_t& hash);
  // The same with the world's hash already taken (tests and tools that hash
  // elsewhere).
  bool TakeHashDue(std::uint64_t worldHash, std::int32_t& tick, std::uint64_t& hash);
  void ReceiveHash(std::int32_t fromPlayerId, std::int32_t tick, std::uint64_t hash);
  void ReceiveDesync(std::int32_t fromPlayerId, std::int32_t tick, std::uint64_t theirs,
                     std::uint64_t mine);
  bool CheckHash(std::int32_t tick, std::uint64_t theirs, std::uint64_t mine);
  bool DesyncReported() const noexcept { return _desyncReported; }

  static std::unique_ptr<NetLoop> Observe(std::shared_ptr<Session> roster,
                                          std::shared_ptr<TickBarrier> barrier,
                                          std::int32_t fromTick, std::span<const DropRecord> drops,
                                          std::span<const ArrivalRecord> arrivals,
                                          std::optional<std::string>& refused);
  static std::unique_ptr<NetLoop> Observe(std::shared_ptr<Session> roster,
                                          std::shared_ptr<TickBarrier> barrier,
                                          std::int32_t fromTick);
  static std::unique_ptr<NetLoop> Restore(std::shared_ptr<Session> session,
                                          std::shared_ptr<TickBarrier> barrier, std::int32_t tick,
                                          std::span<const DropRecord> drops,
                                          std::span<const ArrivalRecord> arrivals,
                                          std::optional<std::string>& refused, bool observer);

  void AddObserver(std::int32_t transportId);
  void RemoveObserver(std::int32_t transportId);
  // A view into the loop's own vector, which adding or removing an observer can invalidate; do not
  // keep it across those calls.
  std::span<const std::int32_t> Observers() const noexcept { return _observers; }
  // Returned by value, so the result stays valid while the loop goes on changing its history.
  std::vector<TickCommand> History(std::int32_t fromTick) const;
  std::vector<TickHash> HashHistory(std::int32_t fromTick) const;
  void ReceiveHistory(std::int32_t tick, const sim::PlayerCommand& command);
  bool IsObserver() const noexcept { return _observer; }
  // The test for a host tick of at least 0 keeps an observer that has heard nothing from counting
  // as caught up, since the initial -1 would satisfy the comparison. With the newest host tick at
  // 500 and D = 3, it turns true at tick 495. A loop that is not an observer always gives false.
  bool CaughtUp() const noexcept {
    return _observer && _newestHostTick >= 0 &&
           _tick + InputDelayTicks() + CaughtUpSlackTicks >= _newestHostTick;
  }
  int HeldHashCount() const noexcept {
    return static_cast<int>(_myHashes.size() + _peerHashes.size());
  }
  int HeldOwnHashCount() const noexcept { return static_cast<int>(_myHashes.size()); }
  // Live command-history entries, and whether the history was ever compacted.
  int HistoryCount() const noexcept { return static_cast<int>(_history.size()) - _historyHead; }
  int HistoryCompactions() const noexcept { return _historyCompactions; }

  // Handlers run before the raising call returns, so the loop may be part-way through its work
  // when they call back into it. The string events pass references; copy the text to keep it.
  PartyEvent<> SessionEnded;
  PartyEvent<std::int32_t, std::int32_t> DropAnnounced;
  PartyEvent<std::int32_t, std::int32_t, std::int32_t> ArrivalAnnounced;
  PartyEvent<std::int32_t> LocalPlayerDropped;
  PartyEvent<std::int32_t, std::uint64_t, std::uint64_t> Desynced;
  PartyEvent<const std::string&> ArrivalRefused;
  PartyEvent<const std::string&> DropRefused;
  PartyEvent<const std::string&> HashRefused;
  PartyEvent<const std::string&> CommandRefused;

 private:
  // Applied tells a drop that has only been agreed from one already carried out.
  struct Drop {
    std::int32_t PlayerId = 0;
    std::int32_t From = 0;
    std::int32_t Effective = 0;
    bool Applied = false;
  };
  struct Arrival {
    std::int32_t PlayerId = 0;
    std::int32_t Effective = 0;
    bool Applied = false;
    bool Untimed = false;
    ArrivalKind Kind = ArrivalKind::New;
    sim::ClassId Class{};
  };
  // Names the sender because several players can report a hash for one tick; the loop's own hashes
  // need only TickHash.
  struct PeerHash {
    std::int32_t Tick = 0;
    std::int32_t From = 0;
    std::uint64_t Hash = 0;
  };

  NetLoop(std::shared_ptr<Session> session, std::shared_ptr<TickBarrier> barrier,
          std::span<const std::int32_t> primed, bool fill);

  static sim::PlayerCommand Neutral(std::int32_t playerId);
  void File(std::int32_t playerId, std::int32_t tick, const sim::PlayerCommand& command);
  const Drop* DropOf(std::int32_t playerId) const;
  const Arrival* ArrivalOf(std::int32_t playerId) const;
  bool HasStandingDrop(std::int32_t playerId) const;
  void HoldRoster();
  void RecordArrival(std::int32_t playerId, std::int32_t transportId, std::int32_t effectiveTick,
                     ArrivalKind kind, sim::ClassId cls);
  void RecordDrop(std::int32_t playerId, std::int32_t announcedOnTick);
  void Report(std::int32_t tick, std::uint64_t theirs, std::uint64_t mine);
  void NoteHostTick(std::int32_t tick, const sim::PlayerCommand& command);
  void Prune();

  std::shared_ptr<Session> _session;
  std::shared_ptr<TickBarrier> _barrier;
  std::vector<Drop> _drops;
  std::vector<Arrival> _arrivals;
  std::int32_t _newestArrivalEffective = -1;
  std::int32_t _newestHostTick = -1;
  bool _stalled = false;
  bool _sessionEnded = false;
  std::vector<std::int32_t> _primed;
  std::vector<std::int32_t> _roster;
  bool _rosterHeld = false;
  bool _desyncReported = false;
  // Starting at NoTick keeps tick 0 from looking as if its hash had already been taken.
  std::int32_t _hashTakenTick = NoTick;
  std::vector<TickHash> _myHashes;
  std::vector<PeerHash> _peerHashes;
  // Says that this loop itself observes; the list below holds the transport ids of others who do.
  bool _observer = false;
  std::vector<std::int32_t> _observers;
  std::vector<TickCommand> _history;
  // Index of the first live entry in _history. Entries before it are spent but still stored, so
  // readers must start here: with 1000 stored and a head of 100, HistoryCount gives 900.
  int _historyHead = 0;
  int _historyCompactions = 0;
  std::vector<TickHash> _hashHistory;
  std::int32_t _tick = 0;
  std::vector<std::int32_t> _confirmedDepartures;
  std::vector<std::int32_t> _candidates;
};

}  // namespace net::lockstep
