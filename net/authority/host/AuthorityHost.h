#pragma once
// The host's intake of per-tick inputs for one bound world. Each input is
// checked and filed under its target tick (at most 24 ahead); preparing a
// step turns the filed inputs into one movement command per world player,
// in the world's order, with a neutral command for a seat that sent none.
// Dash and ultimate presses and cast presses apply at most once, and the
// intake keeps how far it has taken each seat's inputs for the receipt.
// Bad inputs are counted and refused; broken invariants of the host throw.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "net/authority/AuthorityGameInput.h"
#include "net/authority/host/AuthorityEventJournal.h"
#include "sim/core/PlayerCommand.h"
#include "sim/core/SimEvent.h"

namespace sim {
class Simulation;
class RoomShape;
struct PlayerState;
}  // namespace sim

namespace net {

// The prototype's frame, filled by the members the prototype defines.
struct AuthorityFrame;

class AuthorityHost {
 public:
  static constexpr int InputHorizon = 24;
  static constexpr std::int32_t OneShots = 48;
  static constexpr int JournalSize = AuthorityEventJournal::Size;
  static constexpr int Slots = 4;
  static constexpr int PendingTicks = InputHorizon + 1;
  static constexpr int SeenCells = 64;
  static constexpr int PressHorizon = 30;

  // ArgumentNullException("sim"); ArgumentOutOfRangeException
  // ("autonomousActors") for a mask outside 0 to 15 and ("sim") for a world
  // of fewer than 1 or more than 4 players.
  AuthorityHost(sim::Simulation* sim, bool immediateDash, std::int32_t autonomousActors);
  AuthorityHost(const AuthorityHost&) = delete;
  AuthorityHost& operator=(const AuthorityHost&) = delete;

  bool Submit(std::int32_t boundPlayerId, const AuthorityInput& input);
  std::span<const sim::PlayerCommand> PrepareCommands();
  // ArgumentNullException("events") for null.
  void ObserveStep(const std::vector<sim::SimEvent>* events);
  AuthorityGameInputReceipt CaptureInputReceipt(std::int32_t id, const AuthorityActionScope& scope,
                                                std::int32_t stateSequence);
  void DiscardPending(std::int32_t id, std::int32_t throughSequence);
  void ResetInput(std::int32_t id);

  std::int32_t Tick() const noexcept;
  std::int32_t Epoch() const noexcept { return _epoch; }
  sim::Simulation* Simulation() const noexcept { return _sim; }
  bool Prepared() const noexcept { return _preparedTick >= 0; }
  std::int32_t CastRoom = 1;
  std::int64_t MissingInputs = 0;
  std::int64_t RejectedInputs = 0;
  std::int64_t EarlyDashAttempts = 0;

  // The newest journal entry's sequence, 0 before any.
  std::int32_t LatestEvent() const noexcept { return _journal.Latest(); }
  const AuthorityEventJournal& Journal() const noexcept { return _journal; }
  // The entry of that sequence while it is among the newest 512.
  bool TryGetJournal(std::int32_t sequence, AuthorityEvent& entry) const noexcept;

  // The earlier in-process model's members. They are defined with that model
  // (net/authority/prototype), so only it and its tests link them.
  // Prepares, steps the world with the prepared commands and observes it.
  void Step();
  // The slot's input acknowledgement, 0 for a player without a slot.
  std::int32_t Acknowledged(std::int32_t id);
  // A frame for one guest from the world, this intake's journal and epoch and
  // the guest's seat (zeros for a player without a slot).
  void Capture(AuthorityFrame& frame, std::int32_t playerId, std::int32_t eventAck, bool recovery,
               std::int32_t recoveryToken);
  // Only the telegraphs, stamped with the intake's epoch and the world's tick.
  void CaptureWarnings(AuthorityFrame& frame) const;

 private:
  void RefreshRoster();
  void CheckPreparedRoster() const;
  int SlotOf(std::int32_t id) const noexcept;
  bool IsBot(std::int32_t id) const noexcept;
  void ClearSlot(int slot);
  sim::PlayerCommand Neutral(const sim::PlayerState& player) const;
  sim::PlayerCommand Build(int slot, const sim::PlayerState& player, const AuthorityInput& input,
                           std::int32_t target);
  AuthorityInput& Pending(int slot, std::int32_t tick) noexcept {
    return _pending[static_cast<std::size_t>(slot * PendingTicks + tick % PendingTicks)];
  }

  sim::Simulation* _sim;
  std::vector<AuthorityInput> _pending;
  std::array<AuthorityInput, Slots> _defense{};
  bool _immediateDash;
  std::int32_t _autonomousActors;
  std::array<std::int32_t, Slots> _ids{};
  std::array<std::int32_t, Slots> _received{};
  std::array<std::int32_t, Slots> _ack{};
  std::array<std::int32_t, Slots * SeenCells> _seen{};
  std::array<std::int32_t, Slots> _pressAck{};
  std::array<std::int32_t, Slots> _castAck{};
  std::array<std::uint64_t, Slots> _inputMask{};
  std::vector<sim::PlayerCommand> _commands;
  std::array<std::shared_ptr<sim::PlayerState>, Slots> _players{};
  std::int32_t _preparedTick = -1;
  std::int32_t _observedTick = 0;
  AuthorityEventJournal _journal;
  std::shared_ptr<const sim::RoomShape> _room;
  std::int32_t _epoch = 1;
};

}  // namespace net
