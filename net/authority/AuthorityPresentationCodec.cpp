/*
 * Turns a whole presentation batch into one little-endian packet and back, and packs a single
 * event behind a bit mask. Write asks BytesFor for the exact size, then emits the header,
 * contexts, events, ended entries, bursts and strikes in that order; ReadBody must take them in
 * the same order, because later sections refer to contexts by index. A context travels whole or as
 * a patch against an earlier one, a choice EncodingOf makes for both sizing and writing. TryRead
 * decodes into a batch owned by the codec and copies it out only once the entire packet has
 * passed, so two TryRead calls on one codec must not overlap.
 */
#include "net/authority/AuthorityPresentationCodec.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "net/wire/BytePrimitives.h"
#include "sim/core/Errors.h"
#include "sim/core/stats/SkillTree.h"

namespace net {

namespace {

using Codec = AuthorityPresentationCodec;

[[noreturn]] void Refuse(const char* text) { throw sim::ArgumentException(text); }

template <class E>
E Gate(std::int32_t raw) {
  const auto value = static_cast<E>(raw);
  // The cast back catches values that do not fit the enum's own type: with an 8-bit enum, 256
  // would become 0 and pass as a known value if only the second test were made.
  if (static_cast<std::int32_t>(value) != raw || !WorldSnapshot::IsGameEnum(value))
    Refuse("Unknown presentation selector");
  return value;
}

sim::CoverKind GateCover(std::int32_t raw) {
  // The range is tested on the raw integer before the cast, so only 0 to 4 ever become a cover
  // kind.
  if (raw < 0 || raw > 4) Refuse("Unknown presentation selector");
  return static_cast<sim::CoverKind>(raw);
}

// Base stays -1 for a full payload; for a patch it is the index of the earlier context to start
// from.
struct Encoding {
  bool Patched = false;
  int Base = -1;
  int Cost = 0;  // bytes after the 10-byte head
};

// The nearest earlier context of the same kind, id and length, and whether
// a patch against it is smaller than the whole payload.
Encoding EncodingOf(const AuthorityPresentationBatch& batch, int i) {
  const AuthorityPresentationContext& c = batch.Context(i);
  Encoding e{false, -1, c.Length};
  // Walks backwards so that the first match is the nearest one. A base always has a lower index,
  // which lets the reader rebuild contexts in a single pass.
  for (int j = i - 1; j >= 0; --j) {
    const AuthorityPresentationContext& b = batch.Context(j);
    if (b.Kind != c.Kind || b.Id != c.Id || b.Length != c.Length) continue;
    const auto now = batch.Payload(i);
    const auto was = batch.Payload(j);
    int spans = 0, differing = 0;
    for (std::size_t k = 0; k < now.size(); ++k) {
      if (now[k] == was[k]) continue;
      // A span starts where a differing byte follows an equal one, or at byte 0. Write cuts its
      // runs by the same rule, and the two must agree or the size check at its end fails.
      if (k == 0 || now[k - 1] == was[k - 1]) ++spans;
      ++differing;
    }
    const int cost = 8 + 8 * spans + differing;
    // Base index and span count take 8 bytes, and each span adds 8 for offset and length. With 100
    // bytes, two spans and six changed bytes the cost is 8 + 16 + 6 = 30, so the patch wins. A tie
    // goes to the full form, and so does an identical payload, since the reader refuses a patch
    // without spans.
    if (spans >= 1 && cost < c.Length) e = Encoding{true, j, cost};
    // Only the nearest match is tried; if patching against it does not pay, the payload goes out
    // whole even when an older one would be closer.
    break;
  }
  return e;
}

// Field order and widths are the format: ReadAttack mirrors them line by line, and the 192 bytes
// written here are part of BurstBytes. A change here has to be made in all three places.
void WriteAttack(Codec::Writer& w, const sim::EnemyAttackDecl& a) {
  w.I32(a.SourceKey);
  w.I32(static_cast<std::int32_t>(a.Element));
  w.Capsule(a.Shape);
  w.Scalar(a.Value);
  w.Scalar(a.Rate);
  w.Bool(a.Burst);
  w.I32(static_cast<std::int32_t>(a.Cover));
  w.Vec(a.Origin);
  w.Vec(a.Facing);
  w.Scalar(a.Radius);
  w.Scalar(a.HalfWidth);
  w.Scalar(a.Gap);
  w.Bool(a.Flag);
  w.Vec(a.Light);
  w.Bool(a.HasPrior);
  w.Scalar(a.PriorRadius);
  w.Bool(a.HasPriorShape);
  w.Capsule(a.PriorShape);
}

sim::EnemyAttackDecl ReadAttack(Codec::Reader& r) {
  sim::EnemyAttackDecl a;
  a.SourceKey = r.I32();
  a.Element = Gate<sim::Element>(r.I32());
  a.Shape = r.Capsule();
  a.Value = r.Scalar();
  a.Rate = r.Scalar();
  a.Burst = r.Bool();
  a.Cover = GateCover(r.I32());
  a.Origin = r.Vec();
  a.Facing = r.Vec();
  a.Radius = r.Scalar();
  a.HalfWidth = r.Scalar();
  a.Gap = r.Scalar();
  a.Flag = r.Bool();
  a.Light = r.Vec();
  a.HasPrior = r.Bool();
  a.PriorRadius = r.Scalar();
  a.HasPriorShape = r.Bool();
  a.PriorShape = r.Capsule();
  return a;
}

// Checks an entry against the batch header, so the header fields must be set first. The phase must
// be equal, while room and tick may be older than the header's but not newer: with room generation
// 3 and last tick 50, room 2 at tick 40 passes and tick 51 is refused.
void Stamped(const AuthorityPresentationBatch& batch, std::int32_t phase, std::int32_t room,
             std::int32_t tick) {
  if (room < 1 || phase != batch.PhaseEpoch || tick < 0 || room > batch.RoomGeneration ||
      tick > batch.LastTick)
    Refuse("Presentation stamp mismatch");
}

// -1 stands for no hazard and passes through. Any other index must name a context already added to
// the batch, and one of the hazard kind.
std::int32_t HazardContext(const AuthorityPresentationBatch& batch, std::int32_t index) {
  if (index == -1) return -1;
  if (index < 0 || index >= batch.ContextCount() ||
      batch.Context(index).Kind != static_cast<std::uint8_t>(GameRecordKind::Hazard))
    Refuse("Presentation context kind mismatch");
  return index;
}

}  // namespace

// Lowest byte first, whatever the host's byte order: 0x01020304 goes out as 04 03 02 01. Shifting
// the unsigned copy keeps negative values well defined.
void Codec::Writer::I32(std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int s = 0; s < 32; s += 8) Byte(static_cast<std::uint8_t>(u >> s));
}

void Codec::Writer::Scalar(sim::SimScalar v) {
  const auto u = static_cast<std::uint64_t>(v.Raw);
  for (int s = 0; s < 64; s += 8) Byte(static_cast<std::uint8_t>(u >> s));
}

void Codec::Writer::Vec(sim::Vec2 v) {
  Scalar(v.X);
  Scalar(v.Y);
}

void Codec::Writer::Capsule(const sim::Capsule& v) {
  Vec(v.A);
  Vec(v.B);
  Scalar(v.Radius);
}

// The flag byte is written even without a patch, and is already counted in BurstBytes and
// StrikeBytes; FrostBytes covers just the 45 bytes that follow it.
void Codec::Writer::Frost(const std::optional<sim::FrostPatch>& v) {
  Bool(v.has_value());
  if (!v) return;
  Byte(static_cast<std::uint8_t>(v->Shape));
  Vec(v->A);
  Vec(v->B);
  Scalar(v->HalfWidth);
  I32(v->SourceId);
}

// Relies on the caller having sized the span beforehand, as Write does through BytesFor. The empty
// test keeps a possibly null source pointer away from memcpy.
void Codec::Writer::Bytes(std::span<const std::uint8_t> v) {
  if (!v.empty()) std::memcpy(_bytes.data() + Written, v.data(), v.size());
  Written += static_cast<int>(v.size());
}

std::uint8_t Codec::Reader::Byte() {
  if (Remaining() < 1) Refuse("Truncated presentation packet");
  return _bytes[static_cast<std::size_t>(_at++)];
}

// Only 0 and 1 are accepted, so a flag has a single byte form.
bool Codec::Reader::Bool() {
  const std::uint8_t v = Byte();
  if (v > 1) Refuse("Invalid presentation boolean");
  return v == 1;
}

std::int32_t Codec::Reader::I32() {
  if (Remaining() < 4) Refuse("Truncated presentation packet");
  std::uint32_t u = 0;
  for (int k = 0; k < 4; ++k)
    u |= static_cast<std::uint32_t>(_bytes[static_cast<std::size_t>(_at + k)]) << (8 * k);
  _at += 4;
  return static_cast<std::int32_t>(u);
}

// Bounds a count before the caller loops on it, so a packet cannot announce more entries than the
// given maximum.
std::int32_t Codec::Reader::Count(std::int32_t maximum) {
  const std::int32_t v = I32();
  if (v < 0 || v > maximum) Refuse("Presentation count exceeds capacity");
  return v;
}

sim::SimScalar Codec::Reader::Scalar() {
  if (Remaining() < 8) Refuse("Truncated presentation packet");
  std::uint64_t u = 0;
  for (int k = 0; k < 8; ++k)
    u |= static_cast<std::uint64_t>(_bytes[static_cast<std::size_t>(_at + k)]) << (8 * k);
  _at += 8;
  return sim::SimScalar::FromRaw(static_cast<std::int64_t>(u));
}

// x is read into a local first because C++ leaves the evaluation order of function arguments open;
// two Scalar calls in one argument list could swap the coordinates.
sim::Vec2 Codec::Reader::Vec() {
  const sim::SimScalar x = Scalar();
  return sim::Vec2(x, Scalar());
}

sim::Capsule Codec::Reader::Capsule() {
  const sim::Vec2 a = Vec();
  const sim::Vec2 b = Vec();
  const sim::SimScalar radius = Scalar();
  if (radius.Raw < 0) Refuse("Negative presentation radius");
  return sim::Capsule(a, b, radius);
}

std::optional<sim::FrostPatch> Codec::Reader::Frost() {
  if (!Bool()) return std::nullopt;
  sim::FrostPatch p;
  p.Shape = Gate<sim::FrostShape>(Byte());
  p.A = Vec();
  p.B = Vec();
  p.HalfWidth = Scalar();
  p.SourceId = I32();
  if (p.HalfWidth.Raw < 0) Refuse("Negative frost width");
  return p;
}

// Returns a view into the packet, not a copy, so it is valid only as long as the input bytes are.
std::span<const std::uint8_t> Codec::Reader::Bytes(int count) {
  if (count < 0 || Remaining() < count) Refuse("Truncated presentation payload");
  const auto view = _bytes.subspan(static_cast<std::size_t>(_at), static_cast<std::size_t>(count));
  _at += count;
  return view;
}

// _record is scratch space for rebuilding one patched payload, sized for the longest context.
// _validated has one slot per context the limits permit, so a context index that passed the count
// check is also a valid slot index.
AuthorityPresentationCodec::AuthorityPresentationCodec(const AuthorityPresentationLimits& limits)
    : _staging(limits),
      _record(AuthorityPresentationBatch::MaxContextBytes),
      _validated(static_cast<std::size_t>(limits.Contexts)) {}

// Writes exactly SimEventBytes (90) bytes, which both EventBytes and the packed form's mask depend
// on. Cause is not sent, so an event read back has it at its default.
void AuthorityPresentationCodec::WriteRawEvent(Writer& w, const sim::SimEvent& e) {
  w.I32(static_cast<std::int32_t>(e.Type));
  w.I32(e.Subject);
  w.I32(e.Other);
  w.Vec(e.Position);
  w.Vec(e.SegmentEnd);
  w.Scalar(e.Amount);
  w.I32(static_cast<std::int32_t>(e.Element));
  w.I32(static_cast<std::int32_t>(e.Reaction));
  w.I32(static_cast<std::int32_t>(e.Ability));
  w.I32(static_cast<std::int32_t>(e.Status));
  w.I32(static_cast<std::int32_t>(e.OtherElement));
  w.Bool(e.FromArea);
  w.I32(static_cast<std::int32_t>(e.Group));
  w.I32(e.Owner);
  w.Scalar(e.ReactionAmount);
  w.Bool(e.Crit);
}

sim::SimEvent AuthorityPresentationCodec::ReadRawEvent(Reader& r) {
  sim::SimEvent e;
  e.Type = Gate<sim::SimEventType>(r.I32());
  e.Subject = r.I32();
  e.Other = r.I32();
  e.Position = r.Vec();
  e.SegmentEnd = r.Vec();
  e.Amount = r.Scalar();
  e.Element = Gate<sim::Element>(r.I32());
  e.Reaction = Gate<sim::ReactedState>(r.I32());
  e.Ability = Gate<sim::AbilityId>(r.I32());
  e.Status = Gate<sim::StatusKind>(r.I32());
  e.OtherElement = Gate<sim::Element>(r.I32());
  e.FromArea = r.Bool();
  e.Group = Gate<sim::DamageGroup>(r.I32());
  e.Owner = r.I32();
  e.ReactionAmount = r.Scalar();
  e.Crit = r.Bool();
  return e;
}

// Gives the copy b's Cause and then compares whole events, so fields added to the event's own
// comparison are covered here too.
bool AuthorityPresentationCodec::SameEvent(const sim::SimEvent& a,
                                           const sim::SimEvent& b) noexcept {
  sim::SimEvent x = a;
  x.Cause = b.Cause;
  return x == b;
}

// Must follow Write field for field. An empty batch takes the 41 header bytes; an event with two
// context references adds 110 + 8 = 118. The sum runs in 64 bits so that a total beyond the int
// range is detected instead of wrapping.
int AuthorityPresentationCodec::BytesFor(const AuthorityPresentationBatch& batch) {
  std::int64_t size = HeaderBytes;
  for (int i = 0; i < batch.ContextCount(); ++i) size += 10 + EncodingOf(batch, i).Cost;
  for (int i = 0; i < batch.EventCount(); ++i) size += EventBytes + 4 * batch.Event(i).ContextCount;
  size += static_cast<std::int64_t>(EndedBytes) * batch.EndedCount();
  for (int i = 0; i < batch.BurstCount(); ++i)
    size += BurstBytes + (batch.Burst(i).Value.Frost ? FrostBytes : 0);
  for (int i = 0; i < batch.StrikeCount(); ++i)
    size += StrikeBytes + (batch.Strike(i).Value.Frost ? FrostBytes : 0);
  if (size > 0x7FFFFFFF) throw sim::InvalidOperationException("Presentation byte budget mismatch");
  return static_cast<int>(size);
}

int AuthorityPresentationCodec::Write(const AuthorityPresentationBatch& batch,
                                      std::span<std::uint8_t> buffer, int offset) {
  const int size = BytesFor(batch);
  // Size and stamp are both checked before the first byte goes out, so these refusals leave the
  // buffer untouched.
  if (buffer.data() == nullptr || offset < 0 ||
      buffer.size() < static_cast<std::size_t>(offset) + static_cast<std::size_t>(size))
    throw sim::ArgumentException("Presentation output buffer too small");
  if (batch.PhaseEpoch < 1 || batch.RoomGeneration < 1 || batch.LastTick < 0)
    throw sim::ArgumentException("Invalid presentation stamp");
  Writer w{buffer.subspan(static_cast<std::size_t>(offset)), 0};
  w.I32(Magic);
  w.I32(Revision);
  w.I32(batch.PhaseEpoch);
  w.I32(batch.RoomGeneration);
  w.I32(batch.LastTick);
  w.Bool(batch.Discontinuity());
  w.I32(batch.ContextCount());
  w.I32(batch.EventCount());
  w.I32(batch.EndedCount());
  w.I32(batch.BurstCount());
  w.I32(batch.StrikeCount());
  for (int i = 0; i < batch.ContextCount(); ++i) {
    const AuthorityPresentationContext& c = batch.Context(i);
    // Recomputed rather than kept from BytesFor; the result is the same as long as the batch does
    // not change between the two passes.
    const Encoding e = EncodingOf(batch, i);
    w.Byte(c.Kind);
    w.I32(c.Id);
    w.I32(c.Length);
    w.Byte(e.Patched ? Patch : Full);
    const auto now = batch.Payload(i);
    if (!e.Patched) {
      w.Bytes(now);
      continue;
    }
    const auto was = batch.Payload(e.Base);
    w.I32(e.Base);
    // The number of spans is known only after the scan, so a zero holds its place and is
    // overwritten below.
    const int countAt = w.Written;
    w.I32(0);
    std::int32_t spans = 0;
    std::size_t k = 0;
    while (k < now.size()) {
      if (now[k] == was[k]) {
        ++k;
        continue;
      }
      // Extends the run to the next equal byte or the end of the payload. If bytes 1, 2 and 4
      // differ, the runs are offset 1 with length 2 and offset 4 with length 1.
      std::size_t end = k;
      while (end < now.size() && now[end] != was[end]) ++end;
      w.I32(static_cast<std::int32_t>(k));
      w.I32(static_cast<std::int32_t>(end - k));
      w.Bytes(now.subspan(k, end - k));
      ++spans;
      k = end;
    }
    // Steps back to the placeholder, writes the real count and returns to the end. Without
    // restoring Written, the next field would overwrite the first span.
    const int at = w.Written;
    w.Written = countAt;
    w.I32(spans);
    w.Written = at;
  }
  for (int i = 0; i < batch.EventCount(); ++i) {
    const AuthorityPresentationEvent e = batch.Event(i);
    w.I32(e.PhaseEpoch);
    w.I32(e.RoomGeneration);
    w.I32(e.Tick);
    w.I32(e.Ordinal);
    WriteRawEvent(w, e.Value);
    w.I32(e.ContextCount);
    for (int r = 0; r < e.ContextCount; ++r) w.I32(batch.EventContext(i, r));
  }
  for (int i = 0; i < batch.EndedCount(); ++i) {
    const AuthorityPresentationEnded e = batch.Ended(i);
    w.I32(e.PhaseEpoch);
    w.I32(e.RoomGeneration);
    w.I32(e.Tick);
    w.I32(e.Context);
  }
  for (int i = 0; i < batch.BurstCount(); ++i) {
    const AuthorityPresentationBurst& b = batch.Burst(i);
    w.I32(b.PhaseEpoch);
    w.I32(b.RoomGeneration);
    w.I32(b.Value.Tick);
    WriteAttack(w, b.Value.Attack);
    w.I32(b.HazardContext);
    w.Capsule(b.Value.Footprint);
    w.I32(static_cast<std::int32_t>(b.Value.Reaction));
    w.Bool(b.Value.HasThird);
    w.Capsule(b.Value.Third);
    w.Frost(b.Value.Frost);
  }
  for (int i = 0; i < batch.StrikeCount(); ++i) {
    const AuthorityPresentationStrike& s = batch.Strike(i);
    w.I32(s.PhaseEpoch);
    w.I32(s.RoomGeneration);
    w.I32(s.Value.Tick);
    w.I32(static_cast<std::int32_t>(s.Value.Reaction));
    w.Capsule(s.Value.A);
    w.I32(s.HazardContext);
    w.Capsule(s.Value.B);
    w.Bool(s.Value.HasThird);
    w.Capsule(s.Value.Third);
    w.Frost(s.Value.Frost);
  }
  // Catches a layout change made in Write but not in BytesFor or the size constants, or the
  // reverse.
  if (w.Written != size) throw sim::InvalidOperationException("Presentation byte budget mismatch");
  return size;
}

bool AuthorityPresentationCodec::TryRead(std::span<const std::uint8_t> bytes,
                                         AuthorityPresentationBatch* target,
                                         AuthorityGameFailure& failure) {
  // Set up front so that every plain false return and every caught exception below reports a bad
  // packet unless a more specific code replaces it.
  failure = AuthorityGameFailure::InvalidPacket;
  if (target == nullptr) {
    failure = AuthorityGameFailure::InvalidArgument;
    return false;
  }
  // The packet's counts are checked against the codec's limits, so the target has to share them
  // before the staged batch is copied over.
  if (!(target->Limits() == Limits())) {
    failure = AuthorityGameFailure::CapacityMismatch;
    return false;
  }
  try {
    _staging.Clear(false);
    Reader r{bytes, 0};
    if (r.I32() != Magic) return false;
    if (r.I32() != Revision) {
      failure = AuthorityGameFailure::UnsupportedRevision;
      return false;
    }
    ReadBody(r);
    // Leftover bytes make the packet invalid even when everything before them decoded well.
    if (r.Remaining() != 0) return false;
  } catch (const sim::ArgumentException&) {
    return false;
  } catch (const sim::InvalidOperationException&) {
    return false;
  } catch (const sim::ArithmeticException&) {
    return false;
  } catch (const sim::IndexOutOfRangeException&) {
    // Outside bytes never throw, whatever a record reader does with them.
    return false;
  }
  // The first point at which the target is touched; all failures have returned by now.
  _staging.CopyTo(target);
  failure = AuthorityGameFailure::None;
  return true;
}

void AuthorityPresentationCodec::ReadBody(Reader& r) {
  AuthorityPresentationBatch& b = _staging;
  const std::int32_t phase = r.I32();
  const std::int32_t room = r.I32();
  const std::int32_t lastTick = r.I32();
  const bool discontinuity = r.Bool();
  if (phase < 1 || room < 1 || lastTick < 0) Refuse("Invalid presentation stamp");
  // Clearing comes before the stamps are stored, and the stamps before any entry is read, because
  // Stamped compares entries with them.
  b.Clear(discontinuity);
  b.PhaseEpoch = phase;
  b.RoomGeneration = room;
  b.LastTick = lastTick;
  const AuthorityPresentationLimits& limits = b.Limits();
  const std::int32_t contexts = r.Count(limits.Contexts);
  const std::int32_t events = r.Count(limits.Events);
  const std::int32_t ended = r.Count(limits.Ended);
  const std::int32_t bursts = r.Count(limits.Labels);
  const std::int32_t strikes = r.Count(limits.Labels);
  // A batch marked as a discontinuity has to be empty. Count has ruled out negative values, so the
  // combined bits are zero only if all five counts are.
  if (discontinuity && (contexts | events | ended | bursts | strikes) != 0)
    Refuse("Presentation count exceeds capacity");

  const auto& tree = sim::SkillTree::Full();
  for (int i = 0; i < contexts; ++i) {
    const std::uint8_t kind = r.Byte();
    const std::int32_t id = r.I32();
    const std::int32_t length = r.I32();
    // Also keeps the patch path inside _record, which is exactly MaxContextBytes long.
    if (length < 1 || length > AuthorityPresentationBatch::MaxContextBytes)
      Refuse("Presentation count exceeds capacity");
    const std::uint8_t encoding = r.Byte();
    std::span<const std::uint8_t> payload;
    if (encoding == Full) {
      payload = r.Bytes(length);
    } else if (encoding == Patch) {
      const std::int32_t base = r.I32();
      // Only contexts already rebuilt can serve as a base, which rules out references to itself or
      // forwards. The base may itself have arrived as a patch, since its finished payload is what
      // gets copied.
      if (base < 0 || base >= i) Refuse("Invalid presentation patch");
      const AuthorityPresentationContext& c = b.Context(base);
      if (c.Kind != kind || c.Id != id || c.Length != length) Refuse("Invalid presentation patch");
      std::memcpy(_record.data(), b.Payload(base).data(), static_cast<std::size_t>(length));
      const std::int32_t spans = r.I32();
      if (spans < 1 || spans > length) Refuse("Invalid presentation patch");
      std::int32_t end = 0;
      for (std::int32_t s = 0; s < spans; ++s) {
        const std::int32_t offset = r.I32();
        const std::int32_t count = r.I32();
        // Spans must ascend without overlap, though they may touch. Count is bounded first, so
        // length - count cannot go negative, and comparing offset with it avoids an overflowing
        // sum: with length 100 and count 30, offset 70 is the last one accepted.
        if (count < 1 || count > length || offset < end || offset > length - count)
          Refuse("Invalid presentation patch");
        const auto run = r.Bytes(count);
        std::memcpy(_record.data() + offset, run.data(), run.size());
        end = offset + count;
      }
      payload = std::span<const std::uint8_t>(_record.data(), static_cast<std::size_t>(length));
    } else {
      Refuse("Invalid presentation patch");
    }
    // Decodes the record as a check before the payload enters the batch, so a malformed record or
    // a wrong id stops the read here. The decoded object stays in its slot for reuse.
    AuthorityPresentationRecords::Read(kind, id, payload, length,
                                       _validated[static_cast<std::size_t>(i)], tree);
    // Events, ended entries and labels name contexts by their position in the packet, so the batch
    // has to assign that same index.
    if (b.AddContext(kind, id, payload) != i) Refuse("Invalid presentation context");
  }

  std::int32_t previousTick = -1, previousOrdinal = -1, previousRoom = 1;
  for (int i = 0; i < events; ++i) {
    const std::int32_t ePhase = r.I32();
    const std::int32_t eRoom = r.I32();
    const std::int32_t tick = r.I32();
    const std::int32_t ordinal = r.I32();
    const sim::SimEvent value = ReadRawEvent(r);
    Stamped(b, ePhase, eRoom, tick);
    // Ticks and rooms may repeat but not go back, and ordinals must rise within a tick. After tick
    // 5, ordinal 2, both (5, 3) and (6, 0) are accepted, while a second (5, 2) is refused.
    if (ordinal < 0 || tick < previousTick ||
        (tick == previousTick && ordinal <= previousOrdinal) || eRoom < previousRoom)
      Refuse("Presentation stamp mismatch");
    previousTick = tick;
    previousOrdinal = ordinal;
    previousRoom = eRoom;
    const int index = b.AddEvent(ePhase, eRoom, tick, ordinal, value);
    const std::int32_t references = r.Count(AuthorityPresentationBatch::MaxContextsPerEvent);
    for (int k = 0; k < references; ++k) {
      const std::int32_t context = r.I32();
      if (context < 0 || context >= b.ContextCount()) Refuse("Presentation count exceeds capacity");
      const AuthorityPresentationContext& c = b.Context(context);
      // Compares kind and id rather than index: the same object can sit in the batch twice with
      // different payloads, and one event may refer to only one of them.
      for (int j = 0; j < b.Event(index).ContextCount; ++j) {
        const AuthorityPresentationContext& other = b.Context(b.EventContext(index, j));
        if (other.Kind == c.Kind && other.Id == c.Id) Refuse("Duplicate presentation reference");
      }
      b.AddEventContext(index, context);
    }
    if (b.Event(index).ContextCount != references) Refuse("Duplicate presentation reference");
  }

  for (int i = 0; i < ended; ++i) {
    AuthorityPresentationEnded e;
    e.PhaseEpoch = r.I32();
    e.RoomGeneration = r.I32();
    e.Tick = r.I32();
    e.Context = r.I32();
    Stamped(b, e.PhaseEpoch, e.RoomGeneration, e.Tick);
    // Only effect contexts can be reported as ended.
    if (e.Context < 0 || e.Context >= b.ContextCount() ||
        b.Context(e.Context).Kind != static_cast<std::uint8_t>(GameRecordKind::Effect))
      Refuse("Presentation context kind mismatch");
    b.TryAddEnded(e);
  }

  for (int i = 0; i < bursts; ++i) {
    const std::int32_t bPhase = r.I32();
    const std::int32_t bRoom = r.I32();
    sim::BurstLabel label;
    label.Tick = r.I32();
    // Checked as soon as the three stamp fields are in, before the long remainder of the label is
    // decoded.
    Stamped(b, bPhase, bRoom, label.Tick);
    label.Attack = ReadAttack(r);
    const std::int32_t hazard = HazardContext(b, r.I32());
    label.Footprint = r.Capsule();
    label.Reaction = Gate<sim::ReactedState>(r.I32());
    label.HasThird = r.Bool();
    label.Third = r.Capsule();
    label.Frost = r.Frost();
    b.TryAddBurst(AuthorityPresentationBurst(bPhase, bRoom, label, hazard));
  }

  for (int i = 0; i < strikes; ++i) {
    const std::int32_t sPhase = r.I32();
    const std::int32_t sRoom = r.I32();
    sim::StrikeLabel label;
    label.Tick = r.I32();
    Stamped(b, sPhase, sRoom, label.Tick);
    label.Reaction = Gate<sim::ReactedState>(r.I32());
    label.A = r.Capsule();
    // In a strike the context index sits between the two capsules, whereas a burst has it right
    // after the attack.
    const std::int32_t grate = HazardContext(b, r.I32());
    label.B = r.Capsule();
    label.HasThird = r.Bool();
    label.Third = r.Capsule();
    label.Frost = r.Frost();
    b.TryAddStrike(AuthorityPresentationStrike(sPhase, sRoom, label, grate));
  }
}

// The layout is a 12-byte mask with one bit per raw byte, followed by the nonzero raw bytes in
// order. An event with three nonzero bytes therefore packs into 15.
int AuthorityPresentationCodec::PackSimEvent(std::span<std::uint8_t> output,
                                             const sim::SimEvent& value) {
  std::array<std::uint8_t, SimEventBytes> raw{};
  Writer w{raw, 0};
  WriteRawEvent(w, value);
  int nonZero = 0;
  for (const std::uint8_t b : raw) nonZero += b != 0 ? 1 : 0;
  if (output.empty()) return EventMaskBytes + nonZero;
  if (output.size() < EventMaskBytes)
    throw sim::ArgumentOutOfRangeException(
        "output", "Specified argument was out of the range of valid values.");
  // Mask bits are OR-ed in below, so old buffer contents must be cleared first.
  std::fill_n(output.begin(), EventMaskBytes, std::uint8_t{0});
  std::size_t at = EventMaskBytes;
  for (int j = 0; j < SimEventBytes; ++j) {
    if (raw[static_cast<std::size_t>(j)] == 0) continue;
    // Raw byte 13 sets bit 5 of mask byte 1.
    output[static_cast<std::size_t>(j / 8)] |= static_cast<std::uint8_t>(1u << (j % 8));
    // Checked per byte, so an output that is too short already holds a partial event when this
    // throws.
    if (at >= output.size()) throw sim::IndexOutOfRangeException();
    output[at++] = raw[static_cast<std::size_t>(j)];
  }
  return EventMaskBytes + nonZero;
}

// Throws on bad input, with consumed left at 0. Bytes after the event are not an error: consumed
// tells the caller where the next item starts.
sim::SimEvent AuthorityPresentationCodec::ReadPackedSimEvent(std::span<const std::uint8_t> input,
                                                             int& consumed) {
  consumed = 0;
  // 90 raw bytes fill 11 mask bytes and two bits of the twelfth, so a last mask byte of 4 or more
  // marks a byte that does not exist.
  if (input.size() < EventMaskBytes || input[EventMaskBytes - 1] >= 4)
    Refuse("Incomplete sim event mask");
  std::array<std::uint8_t, SimEventBytes> raw{};
  std::size_t at = EventMaskBytes;
  for (int j = 0; j < SimEventBytes; ++j) {
    if ((input[static_cast<std::size_t>(j / 8)] >> (j % 8) & 1) == 0) continue;
    // A marked byte must be nonzero, because the packer never marks a zero; this leaves one packed
    // form per event.
    if (at >= input.size() || input[at] == 0) Refuse("Invalid packed sim event");
    raw[static_cast<std::size_t>(j)] = input[at++];
  }
  Reader r{raw, 0};
  const sim::SimEvent value = ReadRawEvent(r);
  consumed = static_cast<int>(at);
  return value;
}

}  // namespace net
