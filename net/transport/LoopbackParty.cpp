/*
 * Joins two to five transport ends in memory, with end 0 as the host. Ordinary frames go straight
 * into the receivers' queues, while authority datagrams wait in the party's fixed slots, where
 * seeded draws and a clock moved by Advance decide loss, copies and delay. Listeners hear nothing
 * until their own end calls Poll, which delivers the due datagrams and then drains the queue.
 * Connecting and severing change the lists of known ids on every end concerned, and each change
 * queues the matching Joined or Left.
 */
#include "net/transport/LoopbackParty.h"

#include <algorithm>
#include <cstring>

#include "sim/core/Errors.h"

namespace net {

namespace {
const char* const OutOfRange = "Specified argument was out of the range of valid values.";
}

// The host has id 0 and is connected from the start. A guest's -1 lasts until its Poll takes the
// Assigned entry that Connect queues.
LoopbackEnd::LoopbackEnd(LoopbackParty& party, int index)
    : _party(party), _index(index), _localId(index == 0 ? 0 : -1), _connected(index == 0) {}

// Severing comes first, while the end still counts as live. The Left entries this queues for the
// end itself are then cleared, so a disposed end raises none, while the others still hear of the
// departure.
void LoopbackEnd::Dispose() {
  if (_disposed) return;
  if (_index == 0) {
    for (int i = 1; i < _party.Ends(); ++i)
      if (_party.End(i)._connected) _party.Sever(i);
  } else if (_connected) {
    _party.Sever(_index);
  }
  _disposed = true;
  _queue.clear();
}

void LoopbackEnd::Send(std::span<const std::uint8_t> data, int length) {
  // Checked before the state, so a bad length throws even on an end that would send nothing.
  if (length < 0 || static_cast<std::size_t>(length) > data.size() || length > MaxFrameBytes())
    throw sim::ArgumentOutOfRangeException("length", std::to_string(length), OutOfRange);
  // A guest that is connected but has not polled yet has no id, and its frames are dropped
  // silently.
  if (_disposed || _localId < 0 || !_connected) return;
  for (int i = 0; i < _party.Ends(); ++i) {
    if (i == _index) continue;
    LoopbackEnd& other = _party.End(i);
    if (!other._connected || other._disposed) continue;
    // Each receiver gets its own copy, so the caller's bytes need to last only for this call.
    other._queue.push_back(Queued{Cause::Received, _localId,
                                  std::vector<std::uint8_t>(data.begin(), data.begin() + length)});
  }
}

void LoopbackEnd::Poll() {
  if (_disposed) return;
  _party.Deliver(*this);
  // Tested again after each item because a listener may dispose this end.
  while (!_queue.empty() && !_disposed) {
    // Taken off the queue before the event is raised, since a listener may add to the queue or
    // clear it.
    Queued item = std::move(_queue.front());
    _queue.pop_front();
    switch (item.What) {
      case Cause::Assigned:
        _localId = item.Id;
        break;
      case Cause::Joined:
        Joined.Raise(item.Id);
        break;
      case Cause::Left:
        Left.Raise(item.Id);
        break;
      case Cause::Received:
        Received.Raise(item.Id, std::span<const std::uint8_t>(item.Data),
                       static_cast<int>(item.Data.size()));
        break;
    }
  }
}

bool LoopbackEnd::TrySendAuthority(int transportId, std::span<const std::uint8_t> data,
                                   int length) {
  if (!_authorityEnabled || _disposed || !_connected || _localId < 0) return false;
  if (data.data() == nullptr || length < 1 || length > MaxDatagramBytes ||
      static_cast<std::size_t>(length) > data.size())
    return false;
  // Guests may send authority datagrams only to the host; the host may send to any connected
  // guest.
  if (!IsHost() && transportId != 0) return false;
  if (transportId == _localId) return false;
  const int to = _party.EndOf(transportId);
  if (to < 0) return false;
  return _party.Enqueue(_localId, to, data, length);
}

void LoopbackEnd::Retire(int transportId) {
  if (!IsHost() || _disposed || transportId == 0) return;
  const int index = _party.EndOf(transportId);
  if (index < 0) return;
  _party.Sever(index);
}

std::optional<std::string> LoopbackEnd::JoinCode() const {
  if (_disposed || !_connected) return std::nullopt;
  return std::string("LOOPBK");
}

// The list and the queue change together, so each id learned is announced with one Joined.
void LoopbackEnd::Learn(int id) {
  _known.push_back(id);
  _queue.push_back(Queued{Cause::Joined, id, {}});
}

void LoopbackEnd::Forget(int id) {
  const auto it = std::find(_known.begin(), _known.end(), id);
  // An unknown id queues nothing, so Left is raised only for an id that was learned before.
  if (it == _known.end()) return;
  _known.erase(it);
  _queue.push_back(Queued{Cause::Left, id, {}});
}

LoopbackParty::LoopbackParty(int ends, LoopbackImpairment impairment, int datagramCapacity)
    : _impairment(impairment), _state(impairment.Seed) {
  if (ends < 2 || ends > 5) throw sim::ArgumentOutOfRangeException("ends", OutOfRange);
  if (datagramCapacity < 1) throw sim::ArgumentOutOfRangeException("datagramCapacity", OutOfRange);
  // Rates run from 0 to 1000 because they are compared with Draw(1000), which gives 0 to 999: 0
  // never happens and 1000 always does.
  const auto perMille = [](int v) { return v >= 0 && v <= 1000; };
  if (!perMille(impairment.LossPerMille) || !perMille(impairment.DuplicatePerMille) ||
      !perMille(impairment.ReorderPerMille) || impairment.DelayMs < 0 || impairment.JitterMs < 0 ||
      impairment.ReorderMs < 0)
    throw sim::ArgumentOutOfRangeException("impairment", OutOfRange);
  for (int i = 0; i < ends; ++i) _ends.push_back(std::make_unique<LoopbackEnd>(*this, i));
  _datagrams.resize(static_cast<std::size_t>(datagramCapacity));
}

LoopbackEnd& LoopbackParty::End(int index) {
  if (index < 0 || index >= Ends()) throw sim::ArgumentOutOfRangeException("index", OutOfRange);
  return *_ends[static_cast<std::size_t>(index)];
}

void LoopbackParty::Connect(int index) {
  LoopbackEnd& guest = End(index);
  if (index == 0 || guest._connected || guest._disposed || _ends[0]->_disposed)
    throw sim::InvalidOperationException("That end cannot connect now.");
  // A new id for every connection, so an end that reconnects is not taken for its earlier self.
  const int id = _nextId++;
  guest._connected = true;
  guest._assignedId = id;
  guest._known.clear();
  // Queued ahead of the Joined entries, so the guest knows its own id when its listeners first
  // hear of others.
  guest._queue.push_back(LoopbackEnd::Queued{LoopbackEnd::Cause::Assigned, id, {}});
  guest.Learn(0);
  // With guest 1 connected and guest 2 joining, 2 learns of 0 and then 1, and 1 learns of 2. The
  // host learns last because both loops walk its list; any earlier, the guest would learn of
  // itself.
  for (const int other : _ends[0]->_known) guest.Learn(other);
  for (const int other : _ends[0]->_known) _ends[static_cast<std::size_t>(EndOf(other))]->Learn(id);
  _ends[0]->Learn(id);
}

void LoopbackParty::Disconnect(int index) {
  if (index == 0 || !End(index)._connected) return;
  Sever(index);
}

void LoopbackParty::Advance(std::int64_t milliseconds) {
  if (milliseconds < 0) throw sim::ArgumentOutOfRangeException("milliseconds", OutOfRange);
  // Only moves the clock; datagrams that fall due wait for their receiver's Poll.
  _now += milliseconds;
}

int LoopbackParty::Draw(int bound) {
  // splitmix64: integer steps only, so every compiler draws the same values.
  _state += 0x9E3779B97F4A7C15ULL;
  std::uint64_t z = _state;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  // Gives 0 to bound - 1, or 0 for a bound of 0 or less. The state has moved on either way, so
  // every call uses up one draw.
  return bound <= 0 ? 0 : static_cast<int>(z % static_cast<std::uint64_t>(bound));
}

// Gives the index of the live end with that id, or -1. A guest is found from Connect on, even
// before it has polled.
int LoopbackParty::EndOf(int transportId) const {
  if (transportId == 0) return _ends[0]->_disposed ? -1 : 0;
  for (std::size_t i = 1; i < _ends.size(); ++i) {
    const LoopbackEnd& end = *_ends[i];
    if (end._connected && !end._disposed && end._assignedId == transportId)
      return static_cast<int>(i);
  }
  return -1;
}

void LoopbackParty::Sever(int index) {
  LoopbackEnd& guest = *_ends[static_cast<std::size_t>(index)];
  const int id = guest._assignedId;
  guest._connected = false;
  // The guest hears of the host first, then of the others in the order it
  // learned of them.
  const std::vector<int> known = guest._known;
  // Walks a copy because Forget erases from the list itself.
  for (const int other : known) guest.Forget(other);
  for (const int other : _ends[0]->_known) {
    if (other == id) continue;
    const int end = EndOf(other);
    if (end > 0) _ends[static_cast<std::size_t>(end)]->Forget(id);
  }
  // Done after the loop above, which walks the host's list.
  _ends[0]->Forget(id);
  // Drops what is still under way to or from the guest; otherwise a datagram could reach the same
  // end after it reconnects.
  for (auto& datagram : _datagrams)
    if (datagram.Used && (datagram.To == index || datagram.From == id)) datagram.Used = false;
}

bool LoopbackParty::Enqueue(int from, int toIndex, std::span<const std::uint8_t> bytes,
                            int length) {
  if (Draw(1000) < _impairment.LossPerMille) {
    ++_dropped;
    return true;  // the network took it; the lane lost it
  }
  const int copies = Draw(1000) < _impairment.DuplicatePerMille ? 2 : 1;
  for (int copy = 0; copy < copies; ++copy) {
    Datagram* slot = nullptr;
    for (auto& datagram : _datagrams)
      if (!datagram.Used) {
        slot = &datagram;
        break;
      }
    // With no free slot the first copy reports failure, but a missing second copy still counts as
    // sent.
    if (slot == nullptr) return copy > 0;
    // The + 1 makes the jitter inclusive: a delay of 50 with jitter 20 gives 50 to 70. Each copy
    // draws its own delay, so the second may arrive first.
    std::int64_t delay = _impairment.DelayMs + Draw(_impairment.JitterMs + 1);
    if (Draw(1000) < _impairment.ReorderPerMille) delay += _impairment.ReorderMs;
    slot->Used = true;
    slot->From = from;
    slot->To = toIndex;
    slot->Due = _now + delay;
    slot->Order = _order++;
    slot->Length = length;
    std::memcpy(slot->Bytes.data(), bytes.data(), static_cast<std::size_t>(length));
    if (copy > 0) ++_duplicated;
  }
  return true;
}

void LoopbackParty::Deliver(LoopbackEnd& end) {
  for (;;) {
    Datagram* next = nullptr;
    for (auto& datagram : _datagrams) {
      if (!datagram.Used || datagram.To != end._index || datagram.Due > _now) continue;
      // Earliest due time first, and for equal times the one enqueued first.
      if (next == nullptr || datagram.Due < next->Due ||
          (datagram.Due == next->Due && datagram.Order < next->Order))
        next = &datagram;
    }
    if (next == nullptr) return;
    next->Used = false;
    // The slot is already freed, so a datagram that may not be raised is discarded rather than
    // kept for later.
    if (!end._authorityEnabled || !end._connected || end._disposed) continue;
    // Copied out because a listener that sends may fill the freed slot again while the bytes are
    // being read.
    std::memcpy(end._datagram.data(), next->Bytes.data(), static_cast<std::size_t>(next->Length));
    end.AuthorityReceived.Raise(
        next->From,
        std::span<const std::uint8_t>(end._datagram.data(), static_cast<std::size_t>(next->Length)),
        next->Length);
  }
}

}  // namespace net
