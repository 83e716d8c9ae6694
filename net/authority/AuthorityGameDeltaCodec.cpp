/*
 * Encodes a frame of records, whole or as a difference from an acknowledged baseline frame, and
 * decodes it again. TryEncode first measures the possible body forms, picks one, checks the buffer
 * and only then writes; both passes take their modes from ModeOf, so the measured size is the
 * written size. TryDecode checks the header, lets DecodeBody rebuild the frame in `_staging`, and
 * swaps it into the destination only if the digest of the rebuilt frame matches. Both sides must
 * therefore hold the same baseline. The body has three forms, explicit, mask and references, told
 * apart by one header field.
 */
#include "net/authority/AuthorityGameDeltaCodec.h"

#include <algorithm>
#include <cstring>

namespace net {

namespace {

using Failure = AuthorityGameFailure;
using Codec = AuthorityGameDeltaCodec;

// The cost covers payload bytes only; each body form adds its own record header to it.
struct ModeCost {
  std::uint8_t Mode = Codec::Full;
  std::int64_t Cost = 0;
};

// How a record travels against its baseline payload (none when `previous`
// is null), and the payload bytes that costs.
ModeCost ModeOf(std::span<const std::uint8_t> now, const std::span<const std::uint8_t>* previous) {
  const auto length = static_cast<std::int64_t>(now.size());
  // A patch cannot change a payload's length, so a new or resized record travels whole.
  if (previous == nullptr || previous->size() != now.size()) return {Codec::Full, length};
  std::int64_t spans = 0;
  std::int64_t differing = 0;
  for (std::size_t i = 0; i < now.size(); ++i) {
    if (now[i] == (*previous)[i]) continue;
    // A span starts at a differing byte whose left neighbour is equal, or at byte 0.
    if (i == 0 || now[i - 1] == (*previous)[i - 1]) ++spans;
    ++differing;
  }
  // No differing byte, which includes two empty payloads, means the baseline payload is reused at
  // no cost.
  if (spans == 0) return {Codec::Reuse, 0};
  // A patch is a 4-byte span count, then 8 bytes of offset and size per span, then the changed
  // bytes. If bytes 10 to 12 and byte 50 of a 100-byte payload change, that is 4 + 16 + 4 = 24, so
  // Patch. One changed byte in a 12-byte payload costs 13, so Full; a tie goes to Full too.
  const std::int64_t patch = 4 + 8 * spans + differing;
  if (patch < length) return {Codec::Patch, patch};
  return {Codec::Full, length};
}

// Needs payloads of equal size, which ModeOf ensures by choosing Patch only then. The spans come
// out ascending and apart, as ApplyPatch demands.
void WritePatch(Codec::Writer& w, std::span<const std::uint8_t> now,
                std::span<const std::uint8_t> previous) {
  // The number of spans is known only after the walk, so a zero holds its place and is overwritten
  // at the end, before the write position is put back.
  const int spanAt = w.At;
  w.Int(0);
  std::int32_t spans = 0;
  std::size_t i = 0;
  while (i < now.size()) {
    if (now[i] == previous[i]) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < now.size() && now[end] != previous[end]) ++end;
    w.Int(static_cast<std::int32_t>(i));
    w.Int(static_cast<std::int32_t>(end - i));
    w.Bytes(now.subspan(i, end - i));
    ++spans;
    i = end;
  }
  const int at = w.At;
  w.At = spanAt;
  w.Int(spans);
  w.At = at;
}

// Reuse writes nothing; `previous` is read only for a patch.
void WriteModePayload(Codec::Writer& w, std::uint8_t mode, std::span<const std::uint8_t> now,
                      std::span<const std::uint8_t> previous) {
  if (mode == Codec::Full) w.Bytes(now);
  if (mode == Codec::Patch) WritePatch(w, now, previous);
}

// Compares kind, id and order position by position, not payloads. The mask form sends none of
// these three, so it depends on both lists being identical.
bool SameRecordList(const AuthorityGameFrame& frame, const AuthorityGameFrame& baseline) {
  if (frame.RecordCount() != baseline.RecordCount()) return false;
  for (int i = 0; i < frame.RecordCount(); ++i) {
    const AuthorityGameRecord& a = frame.Record(i);
    const AuthorityGameRecord& b = baseline.Record(i);
    if (a.Kind != b.Kind || a.Id != b.Id || a.Order != b.Order) return false;
  }
  return true;
}

// Sequences start at 1, which leaves 0 in the baseline field to mean that there is no baseline.
bool HeaderValid(std::int32_t epoch, std::int32_t revision, std::int32_t sequence,
                 std::int32_t tick) {
  return epoch >= 1 && revision >= 1 && sequence >= 1 && tick >= 0;
}

}  // namespace

// Writes the low byte first on any platform: 258 becomes 2, 1, 0, 0.
void Codec::Writer::Int(std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int shift = 0; shift < 32; shift += 8) Byte(static_cast<std::uint8_t>(u >> shift));
}

// Checks no bounds itself; TryEncode has compared the buffer with the full size before any write.
// The empty case skips memcpy, whose pointers must be valid even for zero bytes.
void Codec::Writer::Bytes(std::span<const std::uint8_t> bytes) {
  if (!bytes.empty()) std::memcpy(_b + At, bytes.data(), bytes.size());
  At += static_cast<std::int32_t>(bytes.size());
}

// Each read either succeeds whole or leaves the position and the target unchanged.
bool Codec::Reader::Byte(std::uint8_t& v) {
  if (Remaining() < 1) return false;
  v = _b[static_cast<std::size_t>(At++)];
  return true;
}

bool Codec::Reader::Short(std::uint16_t& v) {
  if (Remaining() < 2) return false;
  v = static_cast<std::uint16_t>(_b[static_cast<std::size_t>(At)] |
                                 _b[static_cast<std::size_t>(At) + 1] << 8);
  At += 2;
  return true;
}

bool Codec::Reader::Int(std::int32_t& v) {
  if (Remaining() < 4) return false;
  std::uint32_t u = 0;
  for (int k = 0; k < 4; ++k)
    u |= static_cast<std::uint32_t>(_b[static_cast<std::size_t>(At + k)]) << (8 * k);
  v = static_cast<std::int32_t>(u);
  At += 4;
  return true;
}

// Hands out a view into the packet, not a copy, so it lasts only as long as the packet buffer. A
// negative count is refused before it could move the position back.
bool Codec::Reader::Bytes(std::int32_t count, std::span<const std::uint8_t>& view) {
  if (count < 0 || Remaining() < count) return false;
  view = _b.subspan(static_cast<std::size_t>(At), static_cast<std::size_t>(count));
  At += count;
  return true;
}

// One disposition byte is set aside for every record the limits allow, so decoding with a baseline
// of the same limits needs no allocation for them.
AuthorityGameDeltaCodec::AuthorityGameDeltaCodec(const AuthorityGameLimits& limits)
    : _staging(limits), _disposition(static_cast<std::size_t>(limits.Records)) {}

// Upper bound for a packet: all payload bytes, plus 19 per record for a 14-byte explicit header
// and a 5-byte removal entry. Patches add nothing to it, as one is chosen only when shorter than
// its payload.
std::int64_t AuthorityGameDeltaCodec::MaximumWireBytes() const noexcept {
  return static_cast<std::int64_t>(Limits().ArenaBytes) +
         19 * static_cast<std::int64_t>(Limits().Records) + HeaderBytes;
}

// A 64-bit FNV-1a hash over the frame's header fields and records in list order. Each length is
// hashed before its payload, so bytes cannot shift from one record to the next unnoticed by the
// framing.
std::uint64_t AuthorityGameDeltaCodec::Digest(const AuthorityGameFrame& frame) noexcept {
  std::uint64_t hash = 0xCBF29CE484222325ULL;
  const auto byte = [&hash](std::uint8_t b) { hash = (hash ^ b) * 0x100000001B3ULL; };
  const auto word = [&byte](std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int shift = 0; shift < 32; shift += 8) byte(static_cast<std::uint8_t>(u >> shift));
  };
  word(frame.Epoch);
  word(frame.MetadataRevision);
  word(frame.Sequence);
  word(frame.Tick);
  word(frame.RecordCount());
  for (int i = 0; i < frame.RecordCount(); ++i) {
    const AuthorityGameRecord& r = frame.Record(i);
    byte(r.Kind);
    word(r.Id);
    word(r.Order);
    word(r.Length);
    for (const std::uint8_t b : frame.Payload(i)) byte(b);
  }
  return hash;
}

bool AuthorityGameDeltaCodec::TryEncode(const AuthorityGameFrame* frame,
                                        const AuthorityGameFrame* acknowledgedBaseline,
                                        std::int32_t acknowledgedSequence,
                                        std::span<std::uint8_t> buffer, int& written,
                                        AuthorityGameFailure& failure) {
  // A failed call leaves `written` at 0.
  written = 0;
  failure = Failure::None;
  const auto fail = [&failure](Failure code) {
    failure = code;
    return false;
  };
  if (frame == nullptr || buffer.data() == nullptr) return fail(Failure::InvalidArgument);
  if (!(frame->Limits() == Limits())) return fail(Failure::CapacityMismatch);
  if (!frame->MetadataValid()) return fail(Failure::InvalidMetadata);

  const AuthorityGameFrame* baseline = nullptr;
  if (acknowledgedBaseline == nullptr) {
    // Without a baseline the acknowledged sequence must be 0; anything else means the caller's two
    // arguments disagree.
    if (acknowledgedSequence != 0) return fail(Failure::BaselineMismatch);
  } else {
    const AuthorityGameFrame& b = *acknowledgedBaseline;
    if (!b.MetadataValid() || b.Sequence != acknowledgedSequence)
      return fail(Failure::BaselineMismatch);
    // A new epoch or metadata revision always restarts from a full frame.
    if (b.Epoch == frame->Epoch && b.MetadataRevision == frame->MetadataRevision) {
      // Within one epoch and metadata revision the sequence must rise strictly, while the tick may
      // stay the same but not fall.
      if (!(b.Limits() == Limits()) || frame->Sequence <= acknowledgedSequence ||
          frame->Tick < b.Tick)
        return fail(Failure::BaselineMismatch);
      baseline = &b;
    }
  }

  const int count = frame->RecordCount();
  enum class Form { Explicit, Mask, References } form = Form::Explicit;
  std::int64_t size = HeaderBytes;
  std::int32_t removed = 0;
  // Finds the record's baseline index by kind and id, or a negative number, in which case the view
  // is left alone. Call it only when there is a baseline.
  const auto previousOf = [&](int i, std::span<const std::uint8_t>& view) -> int {
    const AuthorityGameRecord& r = frame->Record(i);
    const int b = baseline->Find(r.Kind, r.Id);
    if (b >= 0) view = baseline->Payload(b);
    return b;
  };
  if (baseline == nullptr) {
    // The explicit header is 14 bytes: kind 1, id 4, order 4, mode 1, length 4.
    for (int i = 0; i < count; ++i) size += 14 + frame->Record(i).Length;
  } else if (SameRecordList(*frame, *baseline)) {
    // With identical lists one bit per record says whether it changed, and a changed one adds a
    // mode byte and a length. Ten records with one 24-byte patch take 2 + 5 + 24 = 31 bytes after
    // the header.
    form = Form::Mask;
    size += (count + 7) / 8;
    for (int i = 0; i < count; ++i) {
      const std::span<const std::uint8_t> previous = baseline->Payload(i);
      const ModeCost m = ModeOf(frame->Payload(i), &previous);
      if (m.Mode != Reuse) size += 5 + m.Cost;
    }
  } else {
    // Only the explicit form has to name removed records, at 5 bytes each; in the references form
    // a baseline record that is not mentioned is gone.
    for (int i = 0; i < baseline->RecordCount(); ++i) {
      const AuthorityGameRecord& r = baseline->Record(i);
      if (frame->Find(r.Kind, r.Id) < 0) ++removed;
    }
    std::int64_t explicitSize = HeaderBytes + 5 * static_cast<std::int64_t>(removed);
    std::int64_t referencesSize = HeaderBytes + 2 * static_cast<std::int64_t>(count);
    for (int i = 0; i < count; ++i) {
      std::span<const std::uint8_t> previous;
      const int b = previousOf(i, previous);
      const ModeCost m = ModeOf(frame->Payload(i), b >= 0 ? &previous : nullptr);
      explicitSize += 14 + m.Cost;
      const AuthorityGameRecord& r = frame->Record(i);
      if (b < 0) {
        // A new record takes 13 bytes after its 2-byte word, one fewer than the explicit header,
        // because it needs no mode.
        referencesSize += 13 + r.Length;
      } else {
        // A known record sends its order only when that changed, and its length only when the
        // payload travels whole, since Reuse and Patch keep the baseline length.
        referencesSize +=
            m.Cost + (baseline->Record(b).Order != r.Order ? 4 : 0) + (m.Mode == Full ? 4 : 0);
      }
    }
    size = explicitSize;
    // The index shares a 16-bit word with three low bits, so this form is open only to baselines
    // up to a set size. For ten unchanged records and one removed, references take 20 bytes and
    // explicit 145; a tie stays explicit.
    if (baseline->RecordCount() <= MaxBaselineReferences && referencesSize < explicitSize) {
      form = Form::References;
      size = referencesSize;
    }
  }
  // Checked before the first write, so a buffer that is too small is left untouched.
  if (static_cast<std::int64_t>(buffer.size()) < size) return fail(Failure::BufferTooSmall);

  // Taken over the whole frame, not the packet, so the decoder can verify what it rebuilt from the
  // baseline.
  const std::uint64_t digest = Digest(*frame);
  Writer w{buffer.data(), 0};
  w.Int(Magic);
  w.Int(Revision);
  w.Int(frame->Epoch);
  w.Int(frame->MetadataRevision);
  w.Int(frame->Sequence);
  w.Int(frame->Tick);
  w.Int(baseline != nullptr ? baseline->Epoch : 0);
  w.Int(baseline != nullptr ? baseline->MetadataRevision : 0);
  w.Int(baseline != nullptr ? baseline->Sequence : 0);
  w.Int(count);
  // This field holds either the removal count of the explicit form or a negative marker for one of
  // the other two.
  w.Int(form == Form::Mask         ? BaselineMask
        : form == Form::References ? BaselineReferences
                                   : removed);
  w.Int(static_cast<std::int32_t>(static_cast<std::uint32_t>(digest)));
  w.Int(static_cast<std::int32_t>(static_cast<std::uint32_t>(digest >> 32)));

  switch (form) {
    case Form::Explicit: {
      // Removals come before the records, in the order DecodeBody reads them.
      if (baseline != nullptr)
        for (int i = 0; i < baseline->RecordCount(); ++i) {
          const AuthorityGameRecord& r = baseline->Record(i);
          if (frame->Find(r.Kind, r.Id) >= 0) continue;
          w.Byte(r.Kind);
          w.Int(r.Id);
        }
      for (int i = 0; i < count; ++i) {
        const AuthorityGameRecord& r = frame->Record(i);
        std::span<const std::uint8_t> previous;
        const int b = baseline != nullptr ? previousOf(i, previous) : -1;
        const ModeCost m = ModeOf(frame->Payload(i), b >= 0 ? &previous : nullptr);
        w.Byte(r.Kind);
        w.Int(r.Id);
        w.Int(r.Order);
        w.Byte(m.Mode);
        w.Int(r.Length);
        WriteModePayload(w, m.Mode, frame->Payload(i), previous);
      }
      break;
    }
    case Form::Mask: {
      const int maskAt = w.At;
      const int maskBytes = (count + 7) / 8;
      // The bits are ORed in below, so the mask has to be cleared of old buffer contents first.
      std::memset(buffer.data() + maskAt, 0, static_cast<std::size_t>(maskBytes));
      w.At += maskBytes;
      for (int i = 0; i < count; ++i) {
        const std::span<const std::uint8_t> previous = baseline->Payload(i);
        const ModeCost m = ModeOf(frame->Payload(i), &previous);
        if (m.Mode == Reuse) continue;
        // Record 10 sets bit 2 of mask byte 1.
        buffer[static_cast<std::size_t>(maskAt + i / 8)] |=
            static_cast<std::uint8_t>(1u << (i % 8));
        w.Byte(m.Mode);
        w.Int(frame->Record(i).Length);
        WriteModePayload(w, m.Mode, frame->Payload(i), previous);
      }
      break;
    }
    case Form::References: {
      for (int i = 0; i < count; ++i) {
        const AuthorityGameRecord& r = frame->Record(i);
        std::span<const std::uint8_t> previous;
        const int b = previousOf(i, previous);
        // A zero word announces a new record. References store the index plus one, so even
        // baseline index 0 gives at least 8 and cannot be mistaken for it.
        if (b < 0) {
          w.Short(0);
          w.Byte(r.Kind);
          w.Int(r.Id);
          w.Int(r.Order);
          w.Int(r.Length);
          w.Bytes(frame->Payload(i));
          continue;
        }
        const ModeCost m = ModeOf(frame->Payload(i), &previous);
        const bool orderChanged = baseline->Record(b).Order != r.Order;
        // Index plus one sits above the three low bits, which hold the order flag and the mode:
        // index 4 gives 5 << 3 = 40 plus those bits.
        w.Short(
            static_cast<std::uint16_t>((b + 1) << 3 | (orderChanged ? OrderChanged : 0) | m.Mode));
        if (orderChanged) w.Int(r.Order);
        if (m.Mode == Full) w.Int(r.Length);
        WriteModePayload(w, m.Mode, frame->Payload(i), previous);
      }
      break;
    }
  }
  written = w.At;
  return true;
}

// On failure the destination keeps its contents; only `_staging` is disturbed, and the next call
// clears it.
bool AuthorityGameDeltaCodec::TryDecode(std::span<const std::uint8_t> buffer, int length,
                                        const AuthorityGameFrame* baseline,
                                        AuthorityGameFrame* destination,
                                        AuthorityGameFailure& failure) {
  failure = Failure::None;
  const auto fail = [&failure](Failure code) {
    failure = code;
    return false;
  };
  if (buffer.data() == nullptr || destination == nullptr) return fail(Failure::InvalidArgument);
  if (!(destination->Limits() == Limits())) return fail(Failure::CapacityMismatch);
  if (length < HeaderBytes || buffer.size() < static_cast<std::size_t>(length) ||
      length > MaximumWireBytes())
    return fail(Failure::InvalidPacket);

  Reader r{buffer, length, 0};
  std::int32_t h[13];
  // The results can be ignored because the length check above already guarantees a complete
  // header.
  for (std::int32_t& v : h) r.Int(v);
  const std::int32_t epoch = h[2], revision = h[3], sequence = h[4], tick = h[5];
  const std::int32_t baseEpoch = h[6], baseRevision = h[7], baseSequence = h[8];
  const std::int32_t count = h[9], directory = h[10];
  const std::uint64_t digest = static_cast<std::uint32_t>(h[11]) |
                               static_cast<std::uint64_t>(static_cast<std::uint32_t>(h[12])) << 32;
  if (h[0] != Magic) return fail(Failure::InvalidPacket);
  if (h[1] != Revision) return fail(Failure::UnsupportedRevision);
  if (!HeaderValid(epoch, revision, sequence, tick)) return fail(Failure::InvalidMetadata);

  const std::int64_t after = length - HeaderBytes;
  if (count < 0 || count > Limits().Records) return fail(Failure::InvalidPacket);
  if (directory < BaselineReferences || directory > Limits().Records)
    return fail(Failure::InvalidPacket);
  // Rejects counts the packet cannot hold before any record is touched. An explicit body with 100
  // records and 3 removals needs at least 1400 + 15 = 1415 bytes.
  if (directory >= 0 &&
      after < 14 * static_cast<std::int64_t>(count) + 5 * static_cast<std::int64_t>(directory))
    return fail(Failure::InvalidPacket);
  if (directory == BaselineReferences && after < 2 * static_cast<std::int64_t>(count))
    return fail(Failure::InvalidPacket);

  const bool delta = baseSequence != 0;
  if (delta) {
    if (baseline == nullptr || !(baseline->Limits() == Limits()) || !baseline->MetadataValid() ||
        baseEpoch != epoch || baseRevision != revision)
      return fail(Failure::BaselineMismatch);
    // The caller's baseline must be exactly the one the packet was made from, older than this
    // frame and not later in tick, and it must have enough records for the announced removals.
    if (baseline->Epoch != baseEpoch || baseline->MetadataRevision != baseRevision ||
        baseline->Sequence != baseSequence || baseSequence >= sequence || tick < baseline->Tick ||
        (directory >= 0 && baseline->RecordCount() < directory))
      return fail(Failure::BaselineMismatch);
  } else {
    // Without a baseline only the explicit form with no removals is allowed. DecodeBody relies on
    // this, as its removal loop and the other two forms use the baseline without a null check.
    if (baseEpoch != 0 || baseRevision != 0 || directory != 0) return fail(Failure::InvalidPacket);
    // Drops a baseline the caller passed along with a full frame, so that its records are not
    // expected in the body.
    baseline = nullptr;
  }

  _staging.Clear();
  _staging.Epoch = epoch;
  _staging.MetadataRevision = revision;
  _staging.Sequence = sequence;
  _staging.Tick = tick;
  const Failure body = DecodeBody(r, count, directory, baseline);
  if (body != Failure::None) return fail(body);
  // Catches a baseline that has the right numbers but other contents, since the hash covers the
  // reused bytes too.
  if (Digest(_staging) != digest) return fail(Failure::IntegrityMismatch);
  _staging.SwapContents(*destination);
  return true;
}

// Overwrites parts of a record just added to `_staging` with its baseline payload, so the bytes
// between the spans are already right.
AuthorityGameFailure AuthorityGameDeltaCodec::ApplyPatch(Reader& r, int index) {
  const std::span<std::uint8_t> payload = _staging.MutablePayload(index);
  const auto length = static_cast<std::int32_t>(payload.size());
  std::int32_t spans = 0;
  // A span takes at least 9 bytes, offset, size and one byte of data, so 20 remaining bytes allow
  // at most 2 spans. An empty payload cannot be patched.
  if (!r.Int(spans) || spans < 1 || spans > length || spans > r.Remaining() / 9)
    return Failure::InvalidPacket;
  std::int32_t end = 0;
  for (std::int32_t s = 0; s < spans; ++s) {
    std::int32_t offset = 0;
    std::int32_t size = 0;
    std::span<const std::uint8_t> bytes;
    if (!r.Int(offset) || !r.Int(size)) return Failure::InvalidPacket;
    // Starting at or after the last end keeps spans ascending, apart and not negative. Comparing
    // with length - size avoids the overflow that offset + size could cause: for length 100 and
    // size 3 the last valid offset is 97.
    if (offset < end || size < 1 || size > length || offset > length - size)
      return Failure::InvalidPacket;
    if (!r.Bytes(size, bytes)) return Failure::InvalidPacket;
    std::memcpy(payload.data() + offset, bytes.data(), bytes.size());
    end = offset + size;
  }
  return Failure::None;
}

// Reads the body into `_staging`, with one section for each form. It leaves partial records behind
// on failure, which TryDecode discards, and accepts no bytes after the last record.
AuthorityGameFailure AuthorityGameDeltaCodec::DecodeBody(Reader& r, std::int32_t count,
                                                         std::int32_t directory,
                                                         const AuthorityGameFrame* baseline) {
  const std::int32_t recordBytes = Limits().RecordBytes;
  Failure added = Failure::None;
  const auto lengthOk = [recordBytes](std::int32_t length) {
    return length >= 0 && length <= recordBytes;
  };

  if (directory >= 0) {
    if (baseline != nullptr)
      std::fill_n(_disposition.begin(), baseline->RecordCount(), std::uint8_t{Untouched});
    for (std::int32_t n = 0; n < directory; ++n) {
      std::uint8_t kind = 0;
      std::int32_t id = 0;
      if (!r.Byte(kind) || !r.Int(id) || kind == 0 || id < 0) return Failure::InvalidPacket;
      const int b = baseline->Find(kind, id);
      // Refuses the removal of a record the baseline lacks, or a second removal of the same one.
      if (b < 0 || _disposition[static_cast<std::size_t>(b)] != Untouched)
        return Failure::InvalidPacket;
      _disposition[static_cast<std::size_t>(b)] = Removed;
    }
    for (std::int32_t i = 0; i < count; ++i) {
      std::uint8_t kind = 0, mode = 0;
      std::int32_t id = 0, order = 0, length = 0;
      if (!r.Byte(kind) || !r.Int(id) || !r.Int(order) || !r.Byte(mode) || !r.Int(length) ||
          !lengthOk(length))
        return Failure::InvalidPacket;
      const int b = baseline != nullptr ? baseline->Find(kind, id) : -1;
      if (b >= 0) {
        // A baseline record cannot be both removed and sent, nor sent twice.
        if (_disposition[static_cast<std::size_t>(b)] != Untouched) return Failure::InvalidPacket;
        _disposition[static_cast<std::size_t>(b)] = Used;
      }
      if (mode == Full) {
        std::span<const std::uint8_t> bytes;
        if (!r.Bytes(length, bytes)) return Failure::InvalidPacket;
        if (!_staging.TryAdd(kind, id, order, bytes, added)) return added;
      } else if ((mode == Reuse || mode == Patch) && b >= 0 &&
                 length == baseline->Record(b).Length) {
        if (!_staging.TryAdd(kind, id, order, baseline->Payload(b), added)) return added;
        if (mode == Patch) {
          const Failure patched = ApplyPatch(r, _staging.RecordCount() - 1);
          if (patched != Failure::None) return patched;
        }
      } else {
        return Failure::InvalidPacket;
      }
    }
    if (r.Remaining() != 0) return Failure::InvalidPacket;
    // A record left Untouched is an error, not a silent removal, because this form names each
    // removal.
    if (baseline != nullptr)
      for (int b = 0; b < baseline->RecordCount(); ++b)
        if (_disposition[static_cast<std::size_t>(b)] == Untouched) return Failure::InvalidPacket;
    return Failure::None;
  }

  if (directory == BaselineMask) {
    if (count != baseline->RecordCount()) return Failure::BaselineMismatch;
    std::span<const std::uint8_t> mask;
    if (!r.Bytes((count + 7) / 8, mask)) return Failure::InvalidPacket;
    // Unused bits of the last mask byte must be zero: with 10 records the second byte shifted
    // right by 2 has to be 0. The test on count also keeps back() away from an empty mask.
    if (count % 8 != 0 && (mask.back() >> (count % 8)) != 0) return Failure::InvalidPacket;
    for (std::int32_t i = 0; i < count; ++i) {
      const AuthorityGameRecord& rec = baseline->Record(i);
      // A clear bit means the record is unchanged and takes no further bytes.
      if ((mask[static_cast<std::size_t>(i / 8)] >> (i % 8) & 1) == 0) {
        if (!_staging.TryAdd(rec.Kind, rec.Id, rec.Order, baseline->Payload(i), added))
          return added;
        continue;
      }
      std::uint8_t mode = 0;
      std::int32_t length = 0;
      // Reuse is refused here, as a clear mask bit already says it.
      if (!r.Byte(mode) || (mode != Full && mode != Patch) || !r.Int(length) || !lengthOk(length))
        return Failure::InvalidPacket;
      if (mode == Full) {
        std::span<const std::uint8_t> bytes;
        if (!r.Bytes(length, bytes)) return Failure::InvalidPacket;
        if (!_staging.TryAdd(rec.Kind, rec.Id, rec.Order, bytes, added)) return added;
      } else {
        if (length != rec.Length) return Failure::InvalidPacket;
        if (!_staging.TryAdd(rec.Kind, rec.Id, rec.Order, baseline->Payload(i), added))
          return added;
        const Failure patched = ApplyPatch(r, _staging.RecordCount() - 1);
        if (patched != Failure::None) return patched;
      }
    }
    return r.Remaining() == 0 ? Failure::None : Failure::InvalidPacket;
  }

  for (std::int32_t i = 0; i < count; ++i) {
    std::uint16_t word = 0;
    if (!r.Short(word)) return Failure::InvalidPacket;
    if (word == 0) {
      std::uint8_t kind = 0;
      std::int32_t id = 0, order = 0, length = 0;
      std::span<const std::uint8_t> bytes;
      // A record the baseline holds must come as a reference, so sending it as new is refused.
      if (!r.Byte(kind) || !r.Int(id) || !r.Int(order) || !r.Int(length) || !lengthOk(length) ||
          baseline->Find(kind, id) >= 0 || !r.Bytes(length, bytes))
        return Failure::InvalidPacket;
      if (!_staging.TryAdd(kind, id, order, bytes, added)) return added;
      continue;
    }
    const int mode = word & 3;
    const int b = (word >> 3) - 1;
    // Words 1 to 7 give index -1 and are refused along with indexes past the baseline's end; 3 is
    // no mode.
    if (mode == 3 || b < 0 || b >= baseline->RecordCount()) return Failure::InvalidPacket;
    const AuthorityGameRecord& rec = baseline->Record(b);
    // Kind and id come from the baseline, and so does the order unless the flag says a new one
    // follows.
    std::int32_t order = rec.Order;
    if ((word & OrderChanged) != 0 && !r.Int(order)) return Failure::InvalidPacket;
    if (mode == Full) {
      std::int32_t length = 0;
      std::span<const std::uint8_t> bytes;
      if (!r.Int(length) || !lengthOk(length) || !r.Bytes(length, bytes))
        return Failure::InvalidPacket;
      if (!_staging.TryAdd(rec.Kind, rec.Id, order, bytes, added)) return added;
      continue;
    }
    if (!_staging.TryAdd(rec.Kind, rec.Id, order, baseline->Payload(b), added)) return added;
    if (mode == Patch) {
      const Failure patched = ApplyPatch(r, _staging.RecordCount() - 1);
      if (patched != Failure::None) return patched;
    }
  }
  // Baseline records that no word referred to are simply missing from the new frame, which is how
  // this form removes them.
  return r.Remaining() == 0 ? Failure::None : Failure::InvalidPacket;
}

}  // namespace net
