/*
 * Submit files an input in the player's ring of pending cells, Step consumes the cell of the next
 * tick and runs the world, and Capture passes the resulting counters and journal on to build a
 * frame. An input must be submitted before the Step of its tick.
 */
#pragma once
// Stands in for the host intake's prototype members (Step, Acknowledged,
// Capture) over one world: inputs filed up to 24 ticks ahead, one-shot
// presses applied once, execution masks, and the event journal each step
// fills.
#include <array>
#include <vector>

#include "net/authority/AuthorityGameInput.h"
#include "net/authority/prototype/AuthorityHostCapture.h"
#include "sim/Simulation.h"
#include "sim/core/records/PlayerState.h"

namespace net::test {

// Holds a reference to the simulation, which must outlive it. Seats are handed out on first use
// and are not given back.
class PrototypeHost {
 public:
  explicit PrototypeHost(sim::Simulation& simulation)
      : _sim(simulation), _room(simulation.World().Room().get()) {}

  bool Submit(int playerId, const AuthorityInput& input) {
    Seat* seat = Find(playerId);
    const int tick = _sim.World().Tick;
    if (seat == nullptr || input.Command.PlayerId != playerId || input.Sequence <= seat->Ack ||
        input.Tick <= tick || input.Tick > tick + 24)
      return false;
    // Accepted ticks span 24 values and the ring has 25 cells, so they cannot collide: at tick
    // 100, inputs for 101 to 124 land in cells 1 to 24.
    AuthorityInput& cell = seat->Pending[static_cast<std::size_t>(input.Tick % 25)];
    if (cell.Tick == input.Tick && cell.Sequence >= input.Sequence) return false;
    cell = input;
    return true;
  }

  std::vector<sim::SimEvent> Step() {
    sim::SimWorld& world = _sim.World();
    const int target = world.Tick + 1;
    std::vector<sim::PlayerCommand> commands;
    for (const auto& player : world.Players) {
      Seat& seat = *Find(player->Id);
      AuthorityInput& cell = seat.Pending[static_cast<std::size_t>(target % 25)];
      // Bit 0 stands for the tick being run and older ticks move up, so a tick without an input
      // leaves a 0.
      seat.Mask <<= 1;
      if (cell.Tick == target && cell.Sequence != 0) {
        sim::PlayerCommand command = cell.Command;
        // Bits 16 and 32 are stripped from the held buttons, so they can only come from a press.
        int held = static_cast<int>(command.Held) & ~48;
        // The press counts as acknowledged even when it has expired, so later inputs repeating it
        // cannot trigger it.
        if (cell.PressSequence > seat.PressAck) {
          seat.PressAck = cell.PressSequence;
          if (target <= cell.PressExpires) held |= cell.Pressed;
        }
        command.Held = static_cast<sim::Buttons>(held);
        commands.push_back(command);
        seat.Mask |= 1;
        seat.Ack = std::max(seat.Ack, cell.Sequence);
      } else {
        // Without an input the player stands still, releases all buttons and keeps the aim point.
        // Ack does not move.
        commands.emplace_back(player->Id, sim::Vec2{}, player->AimPoint, sim::Buttons::None,
                              std::nullopt, sim::RecastIntents{});
      }
      cell = AuthorityInput{};
    }
    std::vector<sim::SimEvent> events = _sim.Step(commands);
    // A changed room pointer marks a new room and raises the epoch before the next Capture.
    if (world.Room().get() != _room) {
      _room = world.Room().get();
      ++_epoch;
    }
    _journal.Append(world.Tick, events);
    return events;
  }

  int Acknowledged(int playerId) { return Find(playerId)->Ack; }
  int Epoch() const { return _epoch; }

  void Capture(AuthorityFrame& frame, int playerId, int eventAck, bool recovery, int token) {
    Seat& seat = *Find(playerId);
    AuthorityHostCapture::Capture(
        _sim.World(), _journal,
        AuthoritySeatCapture{_epoch, seat.Ack, seat.PressAck, seat.Mask, false}, frame, playerId,
        eventAck, recovery, token);
  }

 private:
  struct Seat {
    int Id = 0;
    std::array<AuthorityInput, 25> Pending{};
    int Ack = 0;
    int PressAck = 0;
    std::uint64_t Mask = 0;
  };

  // Looks for an existing seat before claiming a free one, marked by Id 0. Returns null once four
  // other ids hold the seats.
  Seat* Find(int id) {
    for (Seat& seat : _seats)
      if (seat.Id == id) return &seat;
    for (Seat& seat : _seats)
      if (seat.Id == 0) {
        seat.Id = id;
        return &seat;
      }
    return nullptr;
  }

  sim::Simulation& _sim;
  const sim::RoomShape* _room;
  int _epoch = 1;
  std::array<Seat, 4> _seats{};
  AuthorityEventJournal _journal;
};

}  // namespace net::test
