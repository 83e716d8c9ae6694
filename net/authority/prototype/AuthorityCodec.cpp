/*
 * Turns an authority frame into bytes and back, either whole or as differences from an earlier
 * frame that both sides hold. Write first runs Size, which walks the removals, changed entities
 * and events just as Write does, so the buffer is known to fit before a byte is stored. Read
 * checks the header, starts from an empty frame or a copy of the baseline, applies the entity
 * records and then takes the events. Entity fields travel as a bit mask plus packed differences,
 * so Mask, Field, SetField, Diff and Sum have to agree on both ends. Write throws on bad
 * arguments, while Read returns false on bad bytes.
 */
#include "net/authority/prototype/AuthorityCodec.h"

#include <array>

#include "sim/core/Errors.h"
#include "sim/core/SimEvent.h"

namespace net::AuthorityCodec {
namespace {

// Stands in the mask word of a record to say the entity is gone. With all 32 bits set it can't
// equal a real field mask as long as Fields stays below 32.
constexpr std::int32_t Removal = -1;
constexpr std::int32_t EntityInts = 24;

// Subtracts in unsigned arithmetic because the distance between two int32 values may not fit an
// int32, and signed overflow is undefined. Sum wraps the same way, so Sum(b, Diff(a, b)) gives a
// for every pair.
std::int32_t Diff(std::int32_t a, std::int32_t b) noexcept {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

std::int32_t Sum(std::int32_t a, std::int32_t b) noexcept {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// The index is the event's position on the wire. SetEvent must keep the same numbering, or Read
// would put values in the wrong members.
std::int32_t GetEvent(const AuthorityEvent& e, int i) noexcept {
  switch (i) {
    case 0:
      return e.Sequence;
    case 1:
      return e.Tick;
    case 2:
      return e.Type;
    case 3:
      return e.Subject;
    case 4:
      return e.Other;
    case 5:
      return e.X;
    case 6:
      return e.Y;
    default:
      return e.Amount;
  }
}

void SetEvent(AuthorityEvent& e, int i, std::int32_t v) noexcept {
  switch (i) {
    case 0:
      e.Sequence = v;
      break;
    case 1:
      e.Tick = v;
      break;
    case 2:
      e.Type = v;
      break;
    case 3:
      e.Subject = v;
      break;
    case 4:
      e.Other = v;
      break;
    case 5:
      e.X = v;
      break;
    case 6:
      e.Y = v;
      break;
    default:
      e.Amount = v;
      break;
  }
}

// A baseline must be older and of the same epoch, and a frame that resets or carries a recovery
// token has to be sent whole. Read applies the same conditions on arrival.
bool Usable(const AuthorityFrame& frame, const AuthorityFrame* baseline) noexcept {
  return baseline == nullptr || (baseline->Epoch == frame.Epoch && baseline->Tick < frame.Tick &&
                                 !frame.Reset && frame.RecoveryToken == 0);
}

}  // namespace

int EventTypes() noexcept {
  // Counted once, on first use, by asking for names from 0 upward until one comes back empty. The
  // event types therefore need consecutive values and a name each: a nameless one in the middle
  // would make Read reject it and all types after it.
  static const int count = [] {
    int n = 0;
    while (!sim::NameOf(static_cast<sim::SimEventType>(n)).empty()) ++n;
    return n;
  }();
  return count;
}

// The index is also the field's bit in the record mask, so renumbering changes the wire format and
// must be done in SetField too.
std::int32_t Field(const AuthorityEntity& e, int index) noexcept {
  switch (index) {
    case 0:
      return e.Tag;
    case 1:
      return e.X;
    case 2:
      return e.Y;
    case 3:
      return e.DX;
    case 4:
      return e.DY;
    case 5:
      return e.Radius;
    case 6:
      return e.Health;
    case 7:
      return e.MaxHealth;
    case 8:
      return e.TX;
    case 9:
      return e.TY;
    case 10:
      return e.Start;
    case 11:
      return e.End;
    case 12:
      return e.Aux;
    case 13:
      return e.Speed;
    case 14:
      return e.Root;
    case 15:
      return e.DashX;
    case 16:
      return e.DashY;
    case 17:
      return e.Gold;
    case 18:
      return e.Xp;
    case 19:
      return e.Level;
    case 20:
      return e.PushX;
    case 21:
      return e.PushY;
    default:
      return index < 0 ? e.Tag : e.GeometryOrder;
  }
}

void SetField(AuthorityEntity& e, int index, std::int32_t v) noexcept {
  switch (index) {
    case 0:
      e.Tag = v;
      break;
    case 1:
      e.X = v;
      break;
    case 2:
      e.Y = v;
      break;
    case 3:
      e.DX = v;
      break;
    case 4:
      e.DY = v;
      break;
    case 5:
      e.Radius = v;
      break;
    case 6:
      e.Health = v;
      break;
    case 7:
      e.MaxHealth = v;
      break;
    case 8:
      e.TX = v;
      break;
    case 9:
      e.TY = v;
      break;
    case 10:
      e.Start = v;
      break;
    case 11:
      e.End = v;
      break;
    case 12:
      e.Aux = v;
      break;
    case 13:
      e.Speed = v;
      break;
    case 14:
      e.Root = v;
      break;
    case 15:
      e.DashX = v;
      break;
    case 16:
      e.DashY = v;
      break;
    case 17:
      e.Gold = v;
      break;
    case 18:
      e.Xp = v;
      break;
    case 19:
      e.Level = v;
      break;
    case 20:
      e.PushX = v;
      break;
    case 21:
      e.PushY = v;
      break;
    case 22:
      e.GeometryOrder = v;
      break;
    default:
      break;
  }
}

std::int32_t Mask(const AuthorityEntity& entity, const AuthorityEntity& previous) noexcept {
  std::int32_t mask = 0;
  for (int i = 0; i < Fields; ++i)
    if (Field(entity, i) != Field(previous, i)) mask |= 1 << i;
  return mask;
}

// Must match the number of bytes Pack emits, since Size relies on it. Zigzag keeps small negatives
// short: -64 to 63 take one byte, 64 already takes two.
int PackedBytes(std::int32_t value) noexcept {
  const std::uint32_t z = ZigZag(value);
  if (z < (1u << 7)) return 1;
  if (z < (1u << 14)) return 2;
  if (z < (1u << 21)) return 3;
  if (z < (1u << 28)) return 4;
  return 5;
}

int RecordBytes(std::int32_t mask, const AuthorityEntity& entity,
                const AuthorityEntity& previous) noexcept {
  // The id and the mask are two fixed four-byte words; only the differences are packed.
  int bytes = 8;
  for (int i = 0; i < Fields; ++i)
    if ((mask & (1 << i)) != 0) bytes += PackedBytes(Diff(Field(entity, i), Field(previous, i)));
  return bytes;
}

int EventSize(const AuthorityEvent& event) noexcept {
  int bytes = 0;
  for (int i = 0; i < 8; ++i) bytes += PackedBytes(GetEvent(event, i));
  return bytes;
}

// Writes seven bits per byte, lowest first, with the top bit set while more follow. For 300 the
// zigzag value is 600, which gives 0xD8 and then 0x04. There is no bounds check here; Write has
// compared the buffer with Size beforehand.
void Pack(Writer& writer, std::int32_t value) {
  std::uint32_t z = ZigZag(value);
  while (z >= 0x80u) {
    writer._b[static_cast<std::size_t>(writer.At++)] = static_cast<std::uint8_t>(z | 0x80u);
    z >>= 7;
  }
  writer._b[static_cast<std::size_t>(writer.At++)] = static_cast<std::uint8_t>(z);
}

// Moves reader.At and sets value only on success. It stops at end even when the buffer goes on,
// which keeps entity records out of the bytes reserved for events.
bool Unpack(Reader& reader, int end, std::int32_t& value) noexcept {
  std::uint32_t z = 0;
  int at = reader.At;
  for (int shift = 0; shift <= 28; shift += 7) {
    if (at >= end || at >= static_cast<int>(reader._b.size())) return false;
    const std::uint8_t byte = reader._b[static_cast<std::size_t>(at++)];
    // Four 7-bit groups leave four bits for the fifth byte, so anything above 15 would overflow 32
    // bits or ask for a sixth byte.
    if (shift == 28 && byte > 15) return false;
    z |= static_cast<std::uint32_t>(byte & 0x7Fu) << shift;
    if ((byte & 0x80u) == 0) {
      // A final zero byte after the first adds nothing, so it is refused and each value has just
      // one accepted encoding.
      if (byte == 0 && shift > 0) return false;
      reader.At = at;
      // Undoes the zigzag: 5 becomes 2 xor all ones, which is -3.
      value = static_cast<std::int32_t>((z >> 1) ^ (0u - (z & 1u)));
      return true;
    }
  }
  return false;
}

int Size(const AuthorityFrame& frame, const AuthorityFrame* baseline, int& records) noexcept {
  int bytes = HeaderBytes;
  records = 0;
  for (int i = 0; i < frame.EventCount; ++i)
    bytes += EventSize(frame.Events[static_cast<std::size_t>(i)]);
  static const AuthorityEntity zero{};
  if (baseline != nullptr) {
    for (int i = 0; i < baseline->Count; ++i)
      if (frame.IndexOf(baseline->Entities[static_cast<std::size_t>(i)].Id) < 0) {
        bytes += 8;
        ++records;
      }
  }
  for (int i = 0; i < frame.Count; ++i) {
    const AuthorityEntity& entity = frame.Entities[static_cast<std::size_t>(i)];
    const int at = baseline != nullptr ? baseline->IndexOf(entity.Id) : -1;
    const AuthorityEntity& previous =
        at >= 0 ? baseline->Entities[static_cast<std::size_t>(at)] : zero;
    const std::int32_t mask = Mask(entity, previous);
    // Only an entity already in the baseline may be skipped. A new one whose fields are all zero
    // still needs its record, or the receiver would never learn its id.
    if (at >= 0 && mask == 0) continue;
    bytes += RecordBytes(mask, entity, previous);
    ++records;
  }
  return bytes;
}

int BytesFor(const AuthorityFrame& frame, const AuthorityFrame* baseline) noexcept {
  int records = 0;
  return Size(frame, baseline, records);
}

int Write(const AuthorityFrame& f, std::span<std::uint8_t> buffer, const AuthorityFrame* baseline) {
  if (f.Count < 0 || f.Count > AuthorityFrame::MaxEntities || f.EventCount < 0 ||
      f.EventCount > AuthorityFrame::MaxEvents || !Usable(f, baseline))
    throw sim::ArgumentOutOfRangeException("f", "Frame or baseline out of range");
  int records = 0;
  const int size = Size(f, baseline, records);
  if (buffer.data() == nullptr || static_cast<int>(buffer.size()) < size)
    throw sim::ArgumentOutOfRangeException("buffer", "Buffer too short for the frame");
  Writer w{buffer, 0};
  w.Put(Magic);
  w.Put(Revision);
  w.Put(f.Epoch);
  w.Put(f.Tick);
  w.Put(f.Ack);
  w.Put(f.EventFloor);
  w.Put(f.LatestEvent);
  w.Put(f.Count);
  w.Put(f.EventCount);
  w.Put(f.Reset ? 1 : 0);
  w.Put(EntityInts);
  w.Put(f.RecoveryToken);
  w.Put(f.PressAck);
  // The 64-bit mask goes out as two words, low half first.
  w.Put(static_cast<std::int32_t>(static_cast<std::uint32_t>(f.InputMask)));
  w.Put(static_cast<std::int32_t>(static_cast<std::uint32_t>(f.InputMask >> 32)));
  // Tick 0 is a valid baseline, so -1 marks a whole frame.
  w.Put(baseline != nullptr ? baseline->Tick : -1);
  w.Put(records);
  // New entities are coded against a default entity, and Read starts them from the same default.
  static const AuthorityEntity zero{};
  if (baseline != nullptr) {
    for (int i = 0; i < baseline->Count; ++i) {
      const std::int32_t id = baseline->Entities[static_cast<std::size_t>(i)].Id;
      if (f.IndexOf(id) >= 0) continue;
      w.Put(id);
      w.Put(Removal);
    }
  }
  for (int i = 0; i < f.Count; ++i) {
    const AuthorityEntity& entity = f.Entities[static_cast<std::size_t>(i)];
    const int at = baseline != nullptr ? baseline->IndexOf(entity.Id) : -1;
    const AuthorityEntity& previous =
        at >= 0 ? baseline->Entities[static_cast<std::size_t>(at)] : zero;
    const std::int32_t mask = Mask(entity, previous);
    if (at >= 0 && mask == 0) continue;
    w.Put(entity.Id);
    w.Put(mask);
    for (int field = 0; field < Fields; ++field)
      if ((mask & (1 << field)) != 0) Pack(w, Diff(Field(entity, field), Field(previous, field)));
  }
  for (int i = 0; i < f.EventCount; ++i)
    for (int v = 0; v < 8; ++v) Pack(w, GetEvent(f.Events[static_cast<std::size_t>(i)], v));
  return w.At;
}

// The header is stored before the records and events are checked, so after a false return the
// contents of frame must not be used.
bool Read(std::span<const std::uint8_t> buffer, int length, AuthorityFrame& frame,
          const AuthorityFrame* baseline) noexcept {
  if (buffer.data() == nullptr || length < HeaderBytes || length > MaxBytes ||
      length > static_cast<int>(buffer.size()))
    return false;
  if (Word(buffer, 0) != Magic || Word(buffer, 4) != Revision || Word(buffer, 40) != EntityInts)
    return false;
  const std::int32_t epoch = Word(buffer, 8), tick = Word(buffer, 12), ack = Word(buffer, 16);
  const std::int32_t floor = Word(buffer, 20), latest = Word(buffer, 24);
  const std::int32_t count = Word(buffer, 28), eventCount = Word(buffer, 32);
  const std::int32_t reset = Word(buffer, 36), token = Word(buffer, 44),
                     pressAck = Word(buffer, 48);
  // Each half passes through uint32 first; otherwise a negative low word would sign-extend over
  // the high half.
  const std::uint64_t mask =
      static_cast<std::uint32_t>(Word(buffer, 52)) |
      static_cast<std::uint64_t>(static_cast<std::uint32_t>(Word(buffer, 56))) << 32;
  const std::int32_t baseTick = Word(buffer, 60), records = Word(buffer, 64);
  if (epoch < 1 || tick < 0 || ack < 0 || latest < 0 || token < 0 || pressAck < 0) return false;
  // A floor of latest + 1 means no events are outstanding. The sum is done in 64 bits because
  // latest may be the largest int32.
  if (floor < 1 || static_cast<std::int64_t>(floor) > static_cast<std::int64_t>(latest) + 1)
    return false;
  if (count < 0 || count > AuthorityFrame::MaxEntities || eventCount < 0 ||
      eventCount > AuthorityFrame::MaxEvents || (reset != 0 && reset != 1) || records < 0 ||
      records > MaxRecords || baseTick < -1)
    return false;
  if (baseTick == -1) {
    // Without a baseline nothing can be removed or left out, so each entity has exactly one
    // record.
    if (records != count) return false;
    frame.Count = 0;
    frame.Reset = reset == 1;
  } else {
    // The baseline can't be the output frame itself, because decoding would overwrite the state
    // that the differences refer to.
    if (baseline == nullptr || baseline == &frame || baseline->Epoch != epoch ||
        baseline->Tick != baseTick || baseTick >= tick || reset != 0 || token != 0)
      return false;
    frame.Count = baseline->Count;
    for (int i = 0; i < baseline->Count; ++i)
      frame.Entities[static_cast<std::size_t>(i)] = baseline->Entities[static_cast<std::size_t>(i)];
    frame.Reset = false;
  }
  frame.Epoch = epoch;
  frame.Tick = tick;
  frame.Ack = ack;
  frame.EventFloor = floor;
  frame.LatestEvent = latest;
  frame.EventCount = eventCount;
  frame.RecoveryToken = token;
  frame.PressAck = pressAck;
  frame.InputMask = mask;

  // An event has eight values of at least one byte each, so that much is held back from the entity
  // records. With 200 bytes and 3 events, records must end by byte 176.
  const int eventArea = length - 8 * eventCount;
  Reader r{buffer, HeaderBytes};
  std::array<std::int32_t, MaxRecords> seen{};
  for (int n = 0; n < records; ++n) {
    if (r.At + 8 > eventArea) return false;
    const std::int32_t id = Word(buffer, r.At), bits = Word(buffer, r.At + 4);
    r.At += 8;
    if (id == 0 || (bits != Removal && (bits & ~AllFields) != 0)) return false;
    // A second record for the same id would add its differences on top of the first.
    for (int k = 0; k < n; ++k)
      if (seen[static_cast<std::size_t>(k)] == id) return false;
    seen[static_cast<std::size_t>(n)] = id;
    const int at = frame.IndexOf(id);
    if (bits == Removal) {
      if (baseTick == -1 || at < 0) return false;
      // The last entity fills the gap, so the order may differ from the sender's; entities are
      // matched by id, not by position.
      frame.Entities[static_cast<std::size_t>(at)] =
          frame.Entities[static_cast<std::size_t>(frame.Count - 1)];
      --frame.Count;
      continue;
    }
    AuthorityEntity entity =
        at >= 0 ? frame.Entities[static_cast<std::size_t>(at)] : AuthorityEntity{};
    entity.Id = id;
    for (int field = 0; field < Fields; ++field) {
      if ((bits & (1 << field)) == 0) continue;
      std::int32_t delta = 0;
      if (!Unpack(r, eventArea, delta)) return false;
      SetField(entity, field, Sum(Field(entity, field), delta));
    }
    if (entity.Category() < 1 || entity.Category() > 10 || entity.Radius < 0) return false;
    if (at >= 0) {
      frame.Entities[static_cast<std::size_t>(at)] = entity;
    } else {
      if (frame.Count >= AuthorityFrame::MaxEntities) return false;
      frame.Entities[static_cast<std::size_t>(frame.Count++)] = entity;
    }
  }
  // Removals and additions must lead to the announced total: a baseline of 10 with 2 removed and 1
  // added has to give 9.
  if (frame.Count != count) return false;
  // Events must run without gaps from floor. With floor 5 and latest 7 the first must be 5, and
  // the list may stop before 7 but not pass it.
  std::int32_t expected = floor - 1;
  for (int i = 0; i < eventCount; ++i) {
    AuthorityEvent event{};
    for (int v = 0; v < 8; ++v) {
      std::int32_t value = 0;
      if (!Unpack(r, length, value)) return false;
      SetEvent(event, v, value);
    }
    if (static_cast<std::int64_t>(event.Sequence) != static_cast<std::int64_t>(expected) + 1 ||
        event.Sequence > latest)
      return false;
    if (event.Tick < 0 || event.Tick > tick || event.Type < 0 || event.Type >= EventTypes())
      return false;
    expected = event.Sequence;
    frame.Events[static_cast<std::size_t>(i)] = event;
  }
  // Leftover bytes make the whole frame invalid.
  return r.At == length;
}

// Lets a caller look up the right baseline before calling Read. The result is -1 both for a whole
// frame and for input too short to hold a header, and nothing else in the header is checked here.
std::int32_t BaselineTick(std::span<const std::uint8_t> bytes, int length) noexcept {
  if (bytes.data() == nullptr || length < HeaderBytes ||
      static_cast<int>(bytes.size()) < HeaderBytes)
    return -1;
  return Word(bytes, 60);
}

}  // namespace net::AuthorityCodec
