/*
 * Submit validates an input and stores it in a small ring of ticks; PrepareCommands takes the
 * cells for the next tick and builds the commands; ObserveStep then confirms that the simulation
 * advanced by that one tick. _preparedTick is the switch between the two halves: while it is set,
 * the roster may not change, and preparing again returns the same commands. Per-seat state lives
 * in slots that follow the player object, not its position in the world's list. The
 * acknowledgement counters decide which sequences, presses and casts are already used up, and the
 * receipt reports them.
 */
#include "net/authority/host/AuthorityHost.h"

#include <algorithm>

#include "sim/Simulation.h"
#include "sim/core/Errors.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"

namespace net {

namespace {

// Both limits are compared with the raw value of a SimScalar, and the bounds themselves are
// accepted.
constexpr std::int64_t AimLimit = std::int64_t{8192} << 32;
constexpr std::int64_t MoveLimit = std::int64_t{1} << 32;

bool Within(sim::SimScalar v, std::int64_t limit) { return v.Raw >= -limit && v.Raw <= limit; }

std::int32_t Bits(sim::Buttons b) { return static_cast<std::int32_t>(b); }

std::size_t U(int i) { return static_cast<std::size_t>(i); }

}  // namespace

// The world's current tick becomes the observed baseline, so an intake may be bound to a world
// that has already run. Bit 0 of the bot mask stands for player id 1, bit 3 for id 4.
AuthorityHost::AuthorityHost(sim::Simulation* sim, bool immediateDash,
                             std::int32_t autonomousActors)
    : _sim(sim),
      _pending(static_cast<std::size_t>(Slots * PendingTicks)),
      _immediateDash(immediateDash),
      _autonomousActors(autonomousActors) {
  if (sim == nullptr) throw sim::ArgumentNullException("sim");
  if (autonomousActors < 0 || autonomousActors > 15)
    throw sim::ArgumentOutOfRangeException("autonomousActors", "The bot mask is out of range.");
  const std::size_t players = sim->World().Players.size();
  if (players < 1 || players > Slots)
    throw sim::ArgumentOutOfRangeException("sim", "The world needs one to four players.");
  RefreshRoster();
  _observedTick = sim->World().Tick;
  _room = sim->World().Room();
}

std::int32_t AuthorityHost::Tick() const noexcept { return _sim->World().Tick; }

// A slot index is neither the id minus one nor the index in the world's player list, so per-seat
// arrays must be reached through this lookup. The result is -1 for an unknown id.
int AuthorityHost::SlotOf(std::int32_t id) const noexcept {
  if (id < 1) return -1;
  for (int s = 0; s < Slots; ++s)
    if (_ids[U(s)] == id && _players[U(s)] != nullptr) return s;
  return -1;
}

bool AuthorityHost::IsBot(std::int32_t id) const noexcept {
  return id >= 1 && id <= Slots && (_autonomousActors & (1 << (id - 1))) != 0;
}

// The counters and seen cells go with the player, so whoever takes the slot next can start again
// at sequence 1.
void AuthorityHost::ClearSlot(int s) {
  _ids[U(s)] = 0;
  _players[U(s)].reset();
  _castAck[U(s)] = 0;
  _pressAck[U(s)] = 0;
  _received[U(s)] = 0;
  _ack[U(s)] = 0;
  _inputMask[U(s)] = 0;
  _defense[U(s)] = {};
  for (int t = 0; t < PendingTicks; ++t) _pending[U(s * PendingTicks + t)] = {};
  std::fill_n(_seen.begin() + s * SeenCells, SeenCells, 0);
}

// Compares count, order, ids and object identity, because the prepared commands match the world's
// players by index.
void AuthorityHost::CheckPreparedRoster() const {
  const auto& players = _sim->World().Players;
  bool same = players.size() == _commands.size();
  for (std::size_t i = 0; same && i < players.size(); ++i) {
    const int slot = SlotOf(players[i]->Id);
    same = slot >= 0 && _players[U(slot)] == players[i] && _commands[i].PlayerId == players[i]->Id;
  }
  if (!same) throw sim::InvalidOperationException("Roster changed during prepared step");
}

void AuthorityHost::RefreshRoster() {
  if (_preparedTick >= 0) {
    CheckPreparedRoster();
    return;
  }
  const auto& players = _sim->World().Players;
  if (players.size() > Slots)
    throw sim::InvalidOperationException("Authority roster exceeds four players");
  // The ids are checked before any slot is touched, so a throw here leaves the seats as they were.
  for (std::size_t i = 0; i < players.size(); ++i) {
    if (players[i]->Id < 1)
      throw sim::InvalidOperationException("Authority player ids must be positive");
    for (std::size_t j = 0; j < i; ++j)
      if (players[j]->Id == players[i]->Id)
        throw sim::InvalidOperationException("Authority player ids must be unique");
  }
  // Departed players are released before newcomers are seated; with at most four players, that
  // leaves a slot for each newcomer. A new object under an old id counts as a newcomer and gets
  // fresh counters.
  for (int s = 0; s < Slots; ++s) {
    const auto& held = _players[U(s)];
    if (held == nullptr) continue;
    const bool present = std::find(players.begin(), players.end(), held) != players.end();
    if (!present || held->Id != _ids[U(s)]) ClearSlot(s);
  }
  for (const auto& player : players) {
    bool seated = false;
    for (int s = 0; s < Slots && !seated; ++s) seated = _players[U(s)] == player;
    if (seated) continue;
    for (int s = 0; s < Slots; ++s)
      if (_players[U(s)] == nullptr) {
        _players[U(s)] = player;
        _ids[U(s)] = player->Id;
        break;
      }
  }
  if (_commands.size() != players.size()) _commands.assign(players.size(), sim::PlayerCommand{});
}

bool AuthorityHost::Submit(std::int32_t boundPlayerId, const AuthorityInput& input) {
  RefreshRoster();
  const std::int32_t tick = Tick();
  const int s = SlotOf(boundPlayerId);
  const auto reject = [this] {
    ++RejectedInputs;
    return false;
  };
  if (boundPlayerId < 1 || s < 0 || IsBot(boundPlayerId) || input.Command.PlayerId != boundPlayerId)
    return reject();
  const std::int32_t seq = input.Sequence;
  // Sequences share a seen cell when they differ by a multiple of 64, so anything 64 or more
  // behind the newest is refused. With 101 received, 37 is refused here and cannot overwrite the
  // mark of 101 in the same cell.
  if (seq < 1 || seq <= _ack[U(s)] ||
      static_cast<std::int64_t>(seq) <= static_cast<std::int64_t>(_received[U(s)]) - SeenCells)
    return reject();
  std::int32_t& seen = _seen[U(s * SeenCells + seq % SeenCells)];
  if (seen == seq) return reject();
  // At tick 100 the targets 101 to 124 are open, which fit the 25 cells without collision. Once
  // 101 is prepared, it is closed as well.
  if (input.Tick <= tick || input.Tick <= _preparedTick ||
      static_cast<std::int64_t>(input.Tick) > static_cast<std::int64_t>(tick) + InputHorizon)
    return reject();
  if (input.Command.Actions.has_value() && input.Command.Actions->size() > 4) return reject();
  const std::int64_t pressLimit = static_cast<std::int64_t>(tick) + PressHorizon;
  if (input.PressSequence < 0 || input.PressExpires < 0 || (input.Pressed & ~OneShots) != 0 ||
      input.PressExpires > pressLimit)
    return reject();
  const AuthorityCastPress& cast = input.CastPress;
  if (cast.Sequence != 0 && (!cast.ValidFor(boundPlayerId) || cast.Expires > pressLimit))
    return reject();
  const sim::PlayerCommand& c = input.Command;
  if (!Within(c.Move.X, MoveLimit) || !Within(c.Move.Y, MoveLimit) ||
      !Within(c.AimPoint.X, AimLimit) || !Within(c.AimPoint.Y, AimLimit))
    return reject();

  // Nothing is recorded until every check has passed, so a refused input does not use up its
  // sequence.
  _received[U(s)] = std::max(_received[U(s)], seq);
  seen = seq;
  AuthorityInput& cell = Pending(s, input.Tick);
  // For one target tick the higher sequence wins, whatever the arrival order. The late older input
  // is not counted as rejected, though its sequence stays marked as seen.
  if (cell.Sequence != 0 && cell.Tick == input.Tick && cell.Sequence > seq) return false;
  cell = input;
  // A press of dash alone is also kept aside, so the next prepared step can apply it without
  // waiting for the input's target tick.
  if (_immediateDash && input.Pressed == Bits(sim::Buttons::Dash) &&
      input.PressSequence > _pressAck[U(s)] && input.PressSequence > _defense[U(s)].PressSequence &&
      input.PressExpires >= tick + 1)
    _defense[U(s)] = input;
  return true;
}

sim::PlayerCommand AuthorityHost::Neutral(const sim::PlayerState& player) const {
  return sim::PlayerCommand(player.Id, sim::Vec2{}, player.AimPoint, sim::Buttons::None,
                            std::nullopt, sim::RecastIntents{});
}

sim::PlayerCommand AuthorityHost::Build(int s, const sim::PlayerState& player,
                                        const AuthorityInput& input, std::int32_t target) {
  const sim::PlayerCommand& base = input.Command;
  // One-shot buttons are stripped from the held state and can return only through a press with a
  // new sequence, so holding one down does not repeat it.
  std::int32_t held = Bits(base.Held) & ~OneShots;
  if (input.PressSequence > _pressAck[U(s)]) {
    _pressAck[U(s)] = input.PressSequence;
    // An expired press is still taken, so it never applies later.
    if (target <= input.PressExpires) held |= input.Pressed;
  }
  sim::Vec2 aim = base.AimPoint;
  sim::RecastIntents recasts = base.Recasts;
  const AuthorityCastPress& cast = input.CastPress;
  const bool settled =
      cast.Sequence == 0 || (cast.Sequence <= _castAck[U(s)] && cast.Room == CastRoom);
  if (!settled) {
    // The cast's buttons are removed first, so a cast that may not apply now does not slip through
    // as an ordinary hold. It applies only in its room, before expiry, with its buttons up on the
    // previous step, and not when its different aim would redirect a one-shot of this tick.
    const std::int32_t castButtons = Bits(cast.Command.Held);
    held &= ~castButtons;
    const bool apply = cast.Room == CastRoom && target <= cast.Expires &&
                       (castButtons & Bits(player.PreviousHeld)) == 0 &&
                       (base.AimPoint == cast.Command.AimPoint || (held & OneShots) == 0);
    if (apply) {
      const bool moved = !(aim == cast.Command.AimPoint);
      aim = cast.Command.AimPoint;
      for (int slot = 0; slot < 4; ++slot)
        if ((castButtons & Bits(sim::PlayerState::ButtonFor(slot))) != 0)
          recasts = recasts.With(slot, cast.Command.Recasts.Item(slot));
      // The acknowledgement moves only when the cast is applied, so a later input can still
      // deliver one that had to wait.
      _castAck[U(s)] = cast.Sequence;
      // If the cast changes the aim, other held spell buttons are dropped for this tick so that
      // they do not fire at the cast's target.
      if (moved) held &= ~AuthorityCastPress::SpellButtons;
      held |= castButtons;
    }
  }
  return sim::PlayerCommand(base.PlayerId, base.Move, aim, static_cast<sim::Buttons>(held),
                            base.Actions, recasts);
}

std::span<const sim::PlayerCommand> AuthorityHost::PrepareCommands() {
  const std::int32_t tick = Tick();
  if (_preparedTick >= 0) {
    if (_preparedTick != tick + 1)
      throw sim::InvalidOperationException("Observe the prepared step before preparing again");
    CheckPreparedRoster();
    return _commands;
  }
  if (tick != _observedTick)
    throw sim::InvalidOperationException("Simulation advanced without prepared authority commands");
  RefreshRoster();
  const std::int32_t target = tick + 1;
  const auto& players = _sim->World().Players;
  for (std::size_t i = 0; i < players.size(); ++i) {
    const sim::PlayerState& player = *players[i];
    const int s = SlotOf(player.Id);
    AuthorityInput& cell = Pending(s, target);
    // The lowest bit is the newest tick: a mask of 101 becomes 1011 when an input was filed and
    // 1010 when none was.
    _inputMask[U(s)] <<= 1;
    if (cell.Tick == target && cell.Sequence != 0) {
      _commands[i] = Build(s, player, cell, target);
      _inputMask[U(s)] |= 1;
      // Inputs may be filed out of sequence order, so the maximum keeps the acknowledgement from
      // moving back.
      _ack[U(s)] = std::max(_ack[U(s)], cell.Sequence);
    } else {
      if (!IsBot(player.Id)) ++MissingInputs;
      _commands[i] = Neutral(player);
    }
    if (_immediateDash) {
      const AuthorityInput early = _defense[U(s)];
      _defense[U(s)] = {};
      // This runs after Build, so a press just taken from the cell is not applied twice. With
      // acknowledgement 4 and early press 5 filed for tick 110, the dash happens at 101 and the
      // acknowledgement becomes 5; at 110 Build skips it. Requiring exactly the next sequence
      // keeps an earlier press from being passed over.
      if (early.PressSequence != 0 && early.PressSequence == _pressAck[U(s)] + 1 &&
          early.PressExpires >= target) {
        _pressAck[U(s)] = early.PressSequence;
        ++EarlyDashAttempts;
        sim::PlayerCommand& c = _commands[i];
        c.Move = early.Command.Move;
        c.AimPoint = early.Command.AimPoint;
        c.Held = c.Held | sim::Buttons::Dash;
      }
    }
    // The cell is emptied because tick target + 25 will use it again.
    cell = {};
  }
  _preparedTick = target;
  return _commands;
}

void AuthorityHost::ObserveStep(const std::vector<sim::SimEvent>* events) {
  if (events == nullptr) throw sim::ArgumentNullException("events");
  const sim::SimWorld& world = _sim->World();
  if (_preparedTick < 0 || world.Tick != _preparedTick)
    throw sim::InvalidOperationException(
        "ObserveStep requires exactly one matching prepared simulation step");
  _preparedTick = -1;
  _observedTick = world.Tick;
  // Rooms are compared by pointer. Holding the old shape keeps its address from being reused, so a
  // new room cannot be mistaken for it.
  if (world.Room() != _room) {
    _room = world.Room();
    ++_epoch;
  }
  _journal.Append(world.Tick, *events);
}

bool AuthorityHost::TryGetJournal(std::int32_t sequence, AuthorityEvent& entry) const noexcept {
  entry = {};
  // The test for sequences below 1 also covers a journal that has no entries yet.
  if (sequence < _journal.Oldest() || sequence > _journal.Latest() || sequence < 1) return false;
  entry = _journal.At(sequence);
  return true;
}

AuthorityGameInputReceipt AuthorityHost::CaptureInputReceipt(std::int32_t id,
                                                             const AuthorityActionScope& scope,
                                                             std::int32_t stateSequence) {
  RefreshRoster();
  const int s = SlotOf(id);
  if (s < 0) return {};
  return AuthorityGameInputReceipt(scope, id, stateSequence, Tick(), _ack[U(s)], _pressAck[U(s)],
                                   _inputMask[U(s)], _immediateDash, _castAck[U(s)]);
}

void AuthorityHost::DiscardPending(std::int32_t id, std::int32_t throughSequence) {
  RefreshRoster();
  const int s = SlotOf(id);
  if (s < 0) return;
  _defense[U(s)] = {};
  for (int t = 0; t < PendingTicks; ++t) _pending[U(s * PendingTicks + t)] = {};
  // Raising both counters refuses late arrivals: with 40 received and a discard through 45, 46 is
  // the first sequence accepted. Press and cast acknowledgements stay, so used presses remain
  // used.
  _received[U(s)] = std::max(_received[U(s)], throughSequence);
  _ack[U(s)] = std::max(_ack[U(s)], _received[U(s)]);
  // A step already prepared is edited in place, so a span handed out earlier shows the neutral
  // command too, and the mask no longer claims an input for that tick.
  if (_preparedTick >= 0) {
    _inputMask[U(s)] &= ~std::uint64_t{1};
    const auto& players = _sim->World().Players;
    for (std::size_t i = 0; i < players.size(); ++i)
      if (players[i]->Id == id) _commands[i] = Neutral(*players[i]);
  }
}

void AuthorityHost::ResetInput(std::int32_t id) {
  RefreshRoster();
  const int s = SlotOf(id);
  if (s < 0) return;
  // The discard must come first, since it raises the acknowledgement to the received sequence; the
  // zeros below then let numbering restart at 1. The seen cells are cleared too, or reused
  // sequences would be refused as duplicates.
  DiscardPending(id, 0);
  _castAck[U(s)] = 0;
  _pressAck[U(s)] = 0;
  _received[U(s)] = 0;
  _ack[U(s)] = 0;
  _inputMask[U(s)] = 0;
  std::fill_n(_seen.begin() + s * SeenCells, SeenCells, 0);
}

}  // namespace net
