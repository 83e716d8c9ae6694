#pragma once
// A state frame: a numbered set of records, each an opaque payload under a
// (kind, id) key, held in one arena with an open-addressed key table. Sized
// from its limits at construction; only the arena grows, on demand.
#include <cstdint>
#include <span>
#include <vector>

namespace net {

// The outcome of every state-path operation.
enum class AuthorityGameFailure : std::int32_t {
  None = 0,
  InvalidArgument = 1,
  InvalidMetadata = 2,
  InvalidKey = 3,
  DuplicateKey = 4,
  RecordLimit = 5,
  ArenaLimit = 6,
  RecordTooLarge = 7,
  BufferTooSmall = 8,
  BaselineMismatch = 9,
  InvalidPacket = 10,
  UnsupportedRevision = 11,
  CapacityMismatch = 12,
  IntegrityMismatch = 13,
};

struct AuthorityGameLimits {
  static constexpr std::int32_t DefaultRecords = 2048;
  static constexpr std::int32_t DefaultArenaBytes = 1048576;
  static constexpr std::int32_t DefaultRecordBytes = 262144;
  static constexpr std::int32_t LargestRecords = 67108864;

  std::int32_t Records = DefaultRecords;
  std::int32_t ArenaBytes = DefaultArenaBytes;
  std::int32_t RecordBytes = DefaultRecordBytes;

  AuthorityGameLimits() = default;
  // ArgumentOutOfRangeException("records") for records outside 1 to 2^26 or
  // either byte limit below 1.
  AuthorityGameLimits(std::int32_t records, std::int32_t arenaBytes, std::int32_t recordBytes);
  static AuthorityGameLimits Default() { return {}; }
  bool operator==(const AuthorityGameLimits&) const = default;
};

struct AuthorityGameRecord {
  std::uint8_t Kind = 0;
  std::int32_t Id = 0;
  std::int32_t Order = 0;
  std::int32_t Length = 0;
  std::int32_t Offset = 0;
  bool operator==(const AuthorityGameRecord&) const = default;
};

class AuthorityGameFrame {
 public:
  AuthorityGameFrame() : AuthorityGameFrame(AuthorityGameLimits::Default()) {}
  // ArgumentOutOfRangeException("limits") for limits below 1.
  explicit AuthorityGameFrame(const AuthorityGameLimits& limits);

  const AuthorityGameLimits& Limits() const noexcept { return _limits; }
  std::int32_t RecordCount() const noexcept { return _recordCount; }
  std::int32_t ArenaUsed() const noexcept { return _arenaUsed; }
  // Epoch, metadata revision and sequence at least 1, tick at least 0.
  bool MetadataValid() const noexcept {
    return Epoch >= 1 && MetadataRevision >= 1 && Sequence >= 1 && Tick >= 0;
  }

  // Header fields to 0 and no records; the arena keeps its bytes.
  void Clear();

  // An index outside the records throws ArgumentOutOfRangeException("index").
  const AuthorityGameRecord& Record(int index) const;
  std::span<const std::uint8_t> Payload(int index) const;
  std::span<std::uint8_t> MutablePayload(int index);

  // The index of the record with that key, -1 when absent.
  int Find(std::uint8_t kind, std::int32_t id) const noexcept;
  // Appends a record with a copy of `payload`; on failure nothing changes.
  bool TryAdd(std::uint8_t kind, std::int32_t id, std::int32_t order,
              std::span<const std::uint8_t> payload, AuthorityGameFailure& failure);

  // Exchanges records, arena, lookup and header with `other` (equal limits).
  void SwapContents(AuthorityGameFrame& other) noexcept;

  std::int32_t Epoch = 0;
  std::int32_t MetadataRevision = 0;
  std::int32_t Sequence = 0;
  std::int32_t Tick = 0;

 private:
  std::uint32_t Home(std::uint8_t kind, std::int32_t id) const noexcept;
  void CheckIndex(int index) const;

  std::vector<AuthorityGameRecord> _records;
  std::vector<std::uint8_t> _arena;
  std::vector<std::int32_t> _lookup;
  AuthorityGameLimits _limits;
  std::int32_t _recordCount = 0;
  std::int32_t _arenaUsed = 0;
};

}  // namespace net
