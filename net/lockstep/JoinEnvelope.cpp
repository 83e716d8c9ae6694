/*
 * Packs the world, the roster and the pending changes of a lockstep party at one tick into bytes,
 * and takes such bytes apart again. Sending, Write sizes its buffer with BytesFor, lays down a
 * 21-byte header, the roster and the world snapshot, and JoinChunks::Split cuts the result into
 * frames. Receiving, ChunkAssembler gathers the frames of one transfer, and TryRead parses the
 * envelope up to the snapshot, whose start it leaves in WorldOffset. Integers in the header,
 * roster and chunks go low byte first. Nothing in them labels a field, so writers and readers must
 * change together.
 */
#include "net/lockstep/JoinEnvelope.h"

#include <algorithm>

#include "net/lockstep/LockstepText.h"
#include "net/lockstep/RunWire.h"
#include "net/wire/FullSnapshot.h"
#include "sim/core/Errors.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/space/RoomPoints.h"
#include "sim/core/space/RoomShape.h"

namespace net::JoinEnvelope {

namespace {

// Moves `at` past what it wrote, so successive calls append. The unsigned cast keeps the bits of a
// negative value: -1 goes out as four 0xFF bytes, and Reader::Int turns them back into -1. The
// caller sizes the buffer beforehand.
void PutI32(std::span<std::uint8_t> b, int& at, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i)
    b[static_cast<std::size_t>(at++)] = static_cast<std::uint8_t>(u >> (8 * i));
}

void PutU64(std::span<std::uint8_t> b, int& at, std::uint64_t v) {
  for (int i = 0; i < 8; ++i)
    b[static_cast<std::size_t>(at++)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A running hash in which order counts, so the same points fed in another order give another
// result. Wider values go in byte by byte from the low end by shifting, which makes the hash
// independent of the machine's own byte order.
struct Fnv {
  std::uint64_t Hash = Offset;
  void Byte(std::uint8_t b) { Hash = (Hash ^ b) * Prime; }
  void Long(std::int64_t v) {
    const auto u = static_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i) Byte(static_cast<std::uint8_t>(u >> (8 * i)));
  }
  void Int(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) Byte(static_cast<std::uint8_t>(u >> (8 * i)));
  }
  void Point(sim::Vec2 v) {
    Long(v.X.Raw);
    Long(v.Y.Raw);
  }
  void Box(const sim::Box& b) {
    Point(b.Min);
    Point(b.Max);
  }
};

// Writes four lists, each as a count followed by its records, in the order Read takes them.
// RosterBytes must add up to the same length, because it sizes the buffer filled here.
void WriteRoster(const lockstep::Session& session, const lockstep::NetLoop& net,
                 std::span<std::uint8_t> buffer, int& at) {
  const auto map = session.TransportIds();
  PutI32(buffer, at, static_cast<std::int32_t>(map.size()));
  for (const std::int32_t id : map) PutI32(buffer, at, id);
  const auto players = session.Players();
  PutI32(buffer, at, static_cast<std::int32_t>(players.size()));
  for (const std::int32_t id : players) PutI32(buffer, at, id);
  PutI32(buffer, at, net.DropCount());
  for (int i = 0; i < net.DropCount(); ++i) {
    const auto drop = net.DropAt(i);
    PutI32(buffer, at, drop.PlayerId);
    // Only the announcing tick travels; NetLoop::Restore derives the tick on which the player
    // leaves the roster from it and the input delay.
    PutI32(buffer, at, drop.AnnouncedOnTick);
  }
  PutI32(buffer, at, net.ArrivalCount());
  for (int i = 0; i < net.ArrivalCount(); ++i) {
    const auto arrival = net.ArrivalAt(i);
    PutI32(buffer, at, arrival.PlayerId);
    // Kind and class share one word, kind in the low byte: kind 1 with class 2 becomes 1 + 256 * 2
    // = 513, which Read splits with a mask and a shift.
    PutI32(
        buffer, at,
        static_cast<std::int32_t>(arrival.Kind) + 256 * static_cast<std::int32_t>(arrival.Class));
    PutI32(buffer, at, arrival.EffectiveTick);
  }
}

}  // namespace

// The end is clamped to the span, so a length larger than the data cannot lead a read past it, and
// a negative length leaves nothing to read.
Reader::Reader(std::span<const std::uint8_t> data, int end)
    : _data(data), _end(std::clamp(end, 0, static_cast<int>(data.size()))) {}

void Reader::Want(int bytes) const {
  if (_end - Position < bytes)
    throw sim::ArgumentException(
        lockstep::Format("the envelope ran out {0} bytes in, wanting {1} more", {Position, bytes}));
}

std::uint8_t Reader::Byte() {
  Want(1);
  return _data[static_cast<std::size_t>(Position++)];
}

std::int32_t Reader::Int() {
  Want(4);
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i)
    u |= std::uint32_t{_data[static_cast<std::size_t>(Position++)]} << (8 * i);
  return static_cast<std::int32_t>(u);
}

std::uint64_t Reader::Long() {
  Want(8);
  std::uint64_t u = 0;
  for (int i = 0; i < 8; ++i)
    u |= std::uint64_t{_data[static_cast<std::size_t>(Position++)]} << (8 * i);
  return u;
}

std::int32_t Reader::Count(int size) {
  // The four bytes of the count are already consumed when the rest is measured. Dividing the rest
  // by the record size avoids a product that could overflow: with 20 bytes left and 8-byte
  // records, a count of 2 passes and 3 is refused, before a caller loops on it.
  const std::int32_t count = Int();
  const int left = _end - Position;
  if (count < 0 || count > left / size)
    throw sim::ArgumentException(
        lockstep::Format("a count of {0} does not fit the {1} bytes left", {count, left}));
  return count;
}

int RosterBytes(const lockstep::Session& session, const lockstep::NetLoop& net) {
  // The 16 covers the four list counts. Two transport ids, two players, one drop and one arrival
  // take 16 + 16 + 8 + 12 = 52 bytes.
  return 16 + 4 * static_cast<int>(session.TransportIds().size() + session.Players().size()) +
         DropRecordBytes * net.DropCount() + ArrivalRecordBytes * net.ArrivalCount();
}

int BytesFor(const lockstep::Session& session, const lockstep::NetLoop& net,
             const sim::SimWorld& world) {
  return HeaderBytes + RosterBytes(session, net) + WorldSnapshot::BytesFor(&world);
}

std::vector<std::uint8_t> RosterOf(const lockstep::Session& session, const lockstep::NetLoop& net) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(RosterBytes(session, net)));
  int at = 0;
  WriteRoster(session, net, out, at);
  return out;
}

std::vector<std::uint8_t> Write(const lockstep::Session& session, const lockstep::NetLoop& net,
                                const sim::SimWorld& world, sim::Vec2 seatOrigin,
                                std::int32_t recipientTransportId, std::int32_t effectiveTick) {
  return Write(session, net, world, seatOrigin, recipientTransportId, effectiveTick,
               session.NextPlayerId());
}

std::vector<std::uint8_t> Write(const lockstep::Session& session, const lockstep::NetLoop& net,
                                const sim::SimWorld& world, sim::Vec2 seatOrigin,
                                std::int32_t recipientTransportId, std::int32_t effectiveTick,
                                std::int32_t playerId) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(BytesFor(session, net, world)));
  int at = 0;
  out[static_cast<std::size_t>(at++)] = lockstep::RunWire::TagJoin;
  PutI32(out, at, recipientTransportId);
  PutU64(out, at, FingerprintOf(world, seatOrigin));
  PutI32(out, at, playerId);
  PutI32(out, at, effectiveTick);
  WriteRoster(session, net, out, at);
  WorldSnapshot::Write(&world, out, at);
  return out;
}

std::uint64_t Fingerprint(const sim::RoomShape& room, sim::Vec2 seatOrigin,
                          const sim::RoomPoints* arena) {
  // Host and joiner must feed the same values in the same order to agree. The lists go in without
  // their lengths, and openings count only when the room has a bound.
  Fnv fnv;
  for (const auto& wall : room.Walls) fnv.Box(wall);
  if (room.Bound) {
    fnv.Point(room.Bound->Centre);
    fnv.Long(room.Bound->Radius.Raw);
    for (const auto& opening : room.Openings) fnv.Box(opening);
  }
  if (room.OuterCount != static_cast<int>(room.Walls.size())) fnv.Int(room.OuterCount);
  fnv.Point(seatOrigin);
  if (arena != nullptr) {
    fnv.Point(arena->PlayerSpawn);
    for (const auto& spawn : arena->EnemySpawns) fnv.Point(spawn);
    for (const auto& door : arena->Doors) fnv.Point(door.Position);
    fnv.Point(arena->ServicePoint);
    fnv.Point(arena->RewardPoint);
  }
  return fnv.Hash;
}

std::uint64_t FingerprintOf(const sim::SimWorld& world, sim::Vec2 seatOrigin) {
  // A world without a room is hashed as the empty shape, and one without a run leaves the arena's
  // points out.
  const auto& room = world.Room() ? *world.Room() : *sim::RoomShape::Empty();
  return Fingerprint(room, seatOrigin, world.Run ? world.Run->Arena.get() : nullptr);
}

Contents Read(Reader& reader) {
  Contents contents;
  // The tag and the recipient are stepped over without a check; they are there to keep the
  // position right for the fingerprint that follows.
  reader.Byte();
  reader.Int();
  contents.Fingerprint = reader.Long();
  contents.PlayerId = reader.Int();
  contents.EffectiveTick = reader.Int();
  const std::int32_t m = reader.Count(4);
  if (m == 0)
    throw sim::ArgumentException(
        "an envelope's transport map holds at least the host that wrote it");
  for (std::int32_t i = 0; i < m; ++i) contents.Map.push_back(reader.Int());
  const std::int32_t p = reader.Count(4);
  for (std::int32_t i = 0; i < p; ++i) contents.Players.push_back(reader.Int());
  const std::int32_t k = reader.Count(DropRecordBytes);
  for (std::int32_t i = 0; i < k; ++i) {
    lockstep::NetLoop::DropRecord drop;
    drop.PlayerId = reader.Int();
    drop.AnnouncedOnTick = reader.Int();
    contents.Drops.push_back(drop);
  }
  const std::int32_t a = reader.Count(ArrivalRecordBytes);
  for (std::int32_t i = 0; i < a; ++i) {
    const std::int32_t player = reader.Int();
    const auto word = static_cast<std::uint32_t>(reader.Int());
    const std::int32_t effective = reader.Int();
    // The word is compared as unsigned, so a negative value becomes a huge one and fails the first
    // test. Checking before the casts keeps values outside the known kinds and classes out of the
    // two enums.
    if (word > 0xFFFF || (word & 0xFF) > 1 || (word >> 8) > 2)
      throw sim::ArgumentException(lockstep::Format(
          "arrival record {0} is of no kind and class this build knows ({1})", {i, word}));
    contents.Arrivals.emplace_back(player, effective,
                                   static_cast<lockstep::ArrivalKind>(word & 0xFF),
                                   static_cast<sim::ClassId>(word >> 8));
  }
  contents.WorldOffset = reader.Position;
  return contents;
}

bool TryRead(std::span<const std::uint8_t> data, int length, Contents& contents, std::string& why) {
  try {
    Reader reader(data, length);
    contents = Read(reader);
    why.clear();
    return true;
  } catch (const sim::ArgumentException& e) {
    // A failed read leaves the contents empty, not holding what the caller had in them before.
    contents = Contents{};
    why = e.what();
    return false;
  }
}

}  // namespace net::JoinEnvelope

namespace net::lockstep {

std::vector<std::vector<std::uint8_t>> JoinChunks::Split(std::span<const std::uint8_t> envelope,
                                                         std::int32_t recipientTransportId,
                                                         std::int32_t transferId,
                                                         int maxFrameBytes) {
  // The null test comes first because a null span is also empty and would otherwise be reported as
  // an empty envelope.
  if (envelope.data() == nullptr) throw sim::ArgumentNullException("envelope");
  if (envelope.empty())
    throw sim::ArgumentException("an empty envelope has nothing to send", "envelope");
  if (maxFrameBytes <= HeaderBytes)
    throw sim::ArgumentOutOfRangeException(
        "maxFrameBytes",
        Format("a frame must carry more than the {0}-byte chunk header", {HeaderBytes}));
  // The division rounds up: 2500 bytes in frames of 1013 give slices of 1000 and (2500 + 999) /
  // 1000 = 3 chunks, the last with 500 bytes. The sums are 64-bit, so a large envelope does not
  // overflow them.
  const std::int64_t slice = maxFrameBytes - HeaderBytes;
  const auto size = static_cast<std::int64_t>(envelope.size());
  const std::int64_t count = (size + slice - 1) / slice;
  if (count >= 65536)
    throw sim::ArgumentException(
        Format("{0} bytes in {1}-byte slices is {2} chunks, more than a uint16 can number",
               {size, slice, count}),
        "envelope");
  std::vector<std::vector<std::uint8_t>> chunks;
  chunks.reserve(static_cast<std::size_t>(count));
  for (std::int64_t i = 0; i < count; ++i) {
    const std::int64_t from = i * slice;
    const std::int64_t to = std::min(from + slice, size);
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(HeaderBytes + to - from));
    // Byte 0 is the tag, 1 to 4 the recipient, 5 to 8 the transfer, 9 and 10 the index, 11 and 12
    // the count; ChunkAssembler::Add reads the same offsets.
    frame[0] = RunWire::TagJoinChunk;
    for (int b = 0; b < 4; ++b) {
      frame[static_cast<std::size_t>(1 + b)] =
          static_cast<std::uint8_t>(static_cast<std::uint32_t>(recipientTransportId) >> (8 * b));
      frame[static_cast<std::size_t>(5 + b)] =
          static_cast<std::uint8_t>(static_cast<std::uint32_t>(transferId) >> (8 * b));
    }
    frame[9] = static_cast<std::uint8_t>(i);
    frame[10] = static_cast<std::uint8_t>(i >> 8);
    frame[11] = static_cast<std::uint8_t>(count);
    frame[12] = static_cast<std::uint8_t>(count >> 8);
    std::copy(envelope.begin() + from, envelope.begin() + to, frame.begin() + HeaderBytes);
    chunks.push_back(std::move(frame));
  }
  return chunks;
}

std::int32_t JoinChunks::RecipientOf(std::span<const std::uint8_t> frame, int length) {
  // Returns -1 for anything that is not a chunk with a full 13-byte header. The span itself needs
  // just five bytes, the tag and the recipient read below.
  if (frame.empty() || length <= 12 || static_cast<int>(frame.size()) < 5 ||
      frame[0] != RunWire::TagJoinChunk)
    return -1;
  std::uint32_t u = 0;
  for (int b = 0; b < 4; ++b) u |= std::uint32_t{frame[static_cast<std::size_t>(1 + b)]} << (8 * b);
  return static_cast<std::int32_t>(u);
}

bool ChunkAssembler::Add(std::span<const std::uint8_t> frame, int length,
                         std::optional<std::vector<std::uint8_t>>& envelope) {
  envelope.reset();
  length = std::min(length, static_cast<int>(frame.size()));
  if (_done || frame.empty() || length <= JoinChunks::HeaderBytes ||
      frame[0] != RunWire::TagJoinChunk)
    return false;
  std::uint32_t transfer = 0;
  for (int b = 0; b < 4; ++b)
    transfer |= std::uint32_t{frame[static_cast<std::size_t>(5 + b)]} << (8 * b);
  const int index = frame[9] | (frame[10] << 8);
  const int count = frame[11] | (frame[12] << 8);
  if (count == 0 || index >= count) return false;
  // The first valid chunk to arrive, whatever its index, settles the transfer id and the number of
  // parts. Later chunks that differ in either are dropped, so two transfers cannot be mixed.
  if (_parts.empty()) {
    _transfer = static_cast<std::int32_t>(transfer);
    _parts.resize(static_cast<std::size_t>(count));
  } else if (static_cast<std::int32_t>(transfer) != _transfer ||
             count != static_cast<int>(_parts.size())) {
    return false;
  }
  auto& part = _parts[static_cast<std::size_t>(index)];
  // A repeated chunk must not reach the counter below, or the envelope would seem complete while a
  // part was still absent.
  if (part) return false;
  const int payload = length - JoinChunks::HeaderBytes;
  // Tested before the part is stored, so the payload held stays within the limit; a total of
  // exactly 1048576 bytes still passes.
  if (_bytes + payload > JoinChunks::MaxEnvelopeBytes) return false;
  part.emplace(frame.begin() + JoinChunks::HeaderBytes, frame.begin() + length);
  _bytes += payload;
  if (++_have < count) return false;
  // Every part is present here, since the counter grows once per distinct index, so each optional
  // can be dereferenced. Joining by index restores the order whatever the order of arrival.
  std::vector<std::uint8_t> whole;
  whole.reserve(static_cast<std::size_t>(_bytes));
  for (const auto& piece : _parts) whole.insert(whole.end(), piece->begin(), piece->end());
  _parts.clear();
  _parts.shrink_to_fit();
  // From here on every call returns false, while Started stays true although the parts are gone.
  _done = true;
  envelope = std::move(whole);
  return true;
}

}  // namespace net::lockstep
