/*
 * Keeps a table of up to 128 telegraph warnings, fed by frames through Observe and by packets
 * through Receive. On a sender, Observe marks changed entries as owing sends and refills the
 * tick's budget, then repeated WriteNext calls drain them one packet at a time. On a receiver
 * entries owe nothing, and Sample reads the live ones by slot. An entry's Stamp is the tick of its
 * last news and settles whether a frame or a packet is the newer.
 */
#include "net/authority/prototype/AuthorityWarnings.h"

#include "net/authority/prototype/AuthorityCodec.h"
#include "sim/core/Errors.h"

namespace net {
using AuthorityCodec::Word;

bool AuthorityWarnings::IsWarning(const AuthorityEntity& e) noexcept {
  const int c = e.Category();
  return e.Telegraph() && (c == static_cast<int>(AuthorityKind::Hazard) ||
                           c == static_cast<int>(AuthorityKind::BossMark) ||
                           c == static_cast<int>(AuthorityKind::AttackMark));
}

bool AuthorityWarnings::IsPacket(std::span<const std::uint8_t> bytes, int length) noexcept {
  return bytes.data() != nullptr && length >= 4 && static_cast<int>(bytes.size()) >= 4 &&
         Word(bytes, 0) == Magic;
}

void AuthorityWarnings::Clear() noexcept {
  _entries.fill(Entry{});
  _floor = 0;
  _cursor = 0;
  _budget = PerTick;
}

int AuthorityWarnings::Find(std::int32_t id) const noexcept {
  // Id 0 marks an unused slot, so it must not be found as an entity.
  if (id == 0) return -1;
  for (int i = 0; i < Capacity; ++i)
    if (_entries[static_cast<std::size_t>(i)].Entity.Id == id) return i;
  return -1;
}

int AuthorityWarnings::Allocate() noexcept {
  for (int i = 0; i < Capacity; ++i) {
    const Entry& e = _entries[static_cast<std::size_t>(i)];
    // A used slot is free again once its warning has ended, its sends are done and its stamp is no
    // later than the newest frame. The stamp test keeps an ending that was heard early: forgetting
    // it would let a frame from before that ending bring the warning back.
    if (e.Entity.Id == 0 || (!e.Active && e.Remaining == 0 && e.Stamp <= _floor)) return i;
  }
  ++Overflow;
  return -1;
}

void AuthorityWarnings::Observe(const AuthorityFrame& frame) noexcept {
  // Ticks are compared only within one epoch, so a new epoch empties the table first and may start
  // at a lower tick.
  if (frame.Epoch != _epoch) {
    Clear();
    _epoch = frame.Epoch;
  } else if (frame.Tick < _floor) {
    return;
  } else if (frame.Tick > _floor) {
    // Only a later tick refills the budget; observing the same tick again doesn't allow eight more
    // packets.
    _budget = PerTick;
  }
  _floor = frame.Tick;
  const std::int32_t owed = _sender ? Repeats : 0;
  for (Entry& e : _entries) {
    // A packet can run ahead of the frames. An entry stamped 105 is left alone by frame 103, which
    // can't speak for a later tick.
    if (!e.Active || e.Stamp > frame.Tick) continue;
    AuthorityEntity now{};
    if (frame.Find(e.Entity.Id, now) && IsWarning(now)) continue;
    e.Active = false;
    e.Stamp = frame.Tick;
    // The end of a warning is a change too, so a sender owes three packets that carry it as
    // inactive.
    e.Remaining = owed;
  }
  for (int i = 0; i < frame.Count; ++i) {
    const AuthorityEntity& entity = frame.Entities[static_cast<std::size_t>(i)];
    if (!IsWarning(entity)) continue;
    int slot = Find(entity.Id);
    if (slot < 0) slot = Allocate();
    if (slot < 0) continue;
    Entry& e = _entries[static_cast<std::size_t>(slot)];
    if (e.Entity.Id == entity.Id && e.Stamp > frame.Tick) continue;
    // Position, target, radius and Aux aren't compared: a new value is stored, and goes out with
    // sends still owed, but it doesn't start new ones.
    const bool changed = !e.Active || e.Entity.Id != entity.Id || e.Entity.Tag != entity.Tag ||
                         e.Entity.Start != entity.Start || e.Entity.End != entity.End;
    e.Entity = entity;
    e.Active = true;
    e.Stamp = frame.Tick;
    if (changed) {
      e.Remaining = owed;
      // One tick back, because WriteNext skips an entry whose SentAt equals the current tick; this
      // lets the first copy go out at once.
      e.SentAt = frame.Tick - 1;
    }
  }
}

int AuthorityWarnings::WriteNext(std::int32_t token, std::span<std::uint8_t> bytes) noexcept {
  if (!_sender || token < 1 || _budget <= 0 || bytes.data() == nullptr ||
      static_cast<int>(bytes.size()) < Bytes)
    return 0;
  // The cursor resumes after the last slot visited, so when more entries are owed than the budget
  // allows they take turns and low slots don't crowd out high ones.
  for (int visited = 0; visited < Capacity; ++visited) {
    Entry& e = _entries[static_cast<std::size_t>(_cursor)];
    _cursor = (_cursor + 1) % Capacity;
    // One copy per entry and tick spreads the repeats: a change on tick 50 goes out on 50, 51 and
    // 52 if the budget allows.
    if (e.Remaining <= 0 || e.SentAt == _floor) continue;
    --e.Remaining;
    e.SentAt = _floor;
    --_budget;
    AuthorityCodec::Writer w{bytes, 0};
    w.Put(Magic);
    w.Put(AuthorityCodec::Revision);
    w.Put(_epoch);
    w.Put(token);
    w.Put(e.Stamp);
    w.Put(e.Active ? 1 : 0);
    w.Put(e.Entity.Id);
    w.Put(e.Entity.Tag);
    w.Put(e.Entity.X);
    w.Put(e.Entity.Y);
    w.Put(e.Entity.TX);
    w.Put(e.Entity.TY);
    w.Put(e.Entity.Radius);
    w.Put(e.Entity.Start);
    w.Put(e.Entity.End);
    w.Put(e.Entity.Aux);
    return Bytes;
  }
  return 0;
}

void AuthorityWarnings::Retarget(std::span<std::uint8_t> bytes, std::int32_t token) {
  if (token < 1 || bytes.data() == nullptr || static_cast<int>(bytes.size()) < Bytes)
    throw sim::ArgumentOutOfRangeException("token", "Token or packet out of range");
  // Byte 12 is the fourth word, where WriteNext puts the token after the magic, revision and
  // epoch.
  AuthorityCodec::Writer w{bytes, 12};
  w.Put(token);
}

bool AuthorityWarnings::Receive(std::span<const std::uint8_t> bytes, int length, std::int32_t epoch,
                                std::int32_t token, std::int32_t confirmedTick,
                                std::int32_t& stamp) noexcept {
  if (bytes.data() == nullptr || length != Bytes || static_cast<int>(bytes.size()) < Bytes)
    return false;
  if (Word(bytes, 0) != Magic || Word(bytes, 4) != AuthorityCodec::Revision ||
      Word(bytes, 8) != epoch || Word(bytes, 12) != token)
    return false;
  const std::int32_t at = Word(bytes, 16), active = Word(bytes, 20);
  const std::int64_t ahead = static_cast<std::int64_t>(at) - confirmedTick;
  // With a confirmed tick of 100, stamps 101 to 160 pass; 100 and 161 are refused.
  if (ahead <= 0 || ahead > StampWindow || (active != 0 && active != 1)) return false;
  AuthorityEntity entity{};
  entity.Id = Word(bytes, 24);
  entity.Tag = Word(bytes, 28);
  entity.X = Word(bytes, 32);
  entity.Y = Word(bytes, 36);
  entity.TX = Word(bytes, 40);
  entity.TY = Word(bytes, 44);
  entity.Radius = Word(bytes, 48);
  entity.Start = Word(bytes, 52);
  entity.End = Word(bytes, 56);
  entity.Aux = Word(bytes, 60);
  if (entity.Id == 0 || !IsWarning(entity) || entity.Start < 0 || entity.Start >= entity.End ||
      entity.Radius < 0)
    return false;
  int slot = Find(entity.Id);
  if (slot < 0) slot = Allocate();
  if (slot < 0) return false;
  Entry& e = _entries[static_cast<std::size_t>(slot)];
  // A packet no newer than the entry, such as a duplicate, changes nothing. The id check lets a
  // reused slot take the packet whatever stamp its former entry had.
  if (e.Entity.Id == entity.Id && e.Stamp >= at) return false;
  e.Entity = entity;
  e.Stamp = at;
  e.Remaining = 0;
  e.SentAt = 0;
  e.Active = active == 1;
  stamp = at;
  return true;
}

bool AuthorityWarnings::Sample(int slot, double hostTick, AuthorityEntity& entity) const noexcept {
  entity = AuthorityEntity{};
  if (slot < 0 || slot >= Capacity) return false;
  const Entry& e = _entries[static_cast<std::size_t>(slot)];
  // The range is half open: with Start 40 and End 60 the entry is returned at 40 and at 59.9, but
  // not at 60.
  if (!e.Active || !(e.Entity.Start <= hostTick && hostTick < e.Entity.End)) return false;
  entity = e.Entity;
  return true;
}

}  // namespace net
