/*
 * Recognises the two packet kinds and writes and compares the head they share. Both stream ends
 * use these functions, so the field offsets in Scope and Scoped must change together.
 */
#include "net/authority/AuthorityGamePresentationWire.h"

namespace net::AuthorityGamePresentationWire {

namespace {
// The sign is tested before the cast, which would turn a negative length into a huge one.
bool Holds(std::span<const std::uint8_t> bytes, int length) noexcept {
  return bytes.data() != nullptr && length >= 0 && static_cast<std::size_t>(length) <= bytes.size();
}
}  // namespace

// Sets a lower bound only; the exact length depends on the part and is checked by the receiver.
bool IsFragment(std::span<const std::uint8_t> bytes, int length) noexcept {
  return Holds(bytes, length) && length >= Header && Get(bytes, 0) == Magic;
}

// Accepts 64, 84, 104 and so on up to 384 bytes: the header plus whole window entries.
bool IsAck(std::span<const std::uint8_t> bytes, int length) noexcept {
  return Holds(bytes, length) && length >= AckHeader && length <= AckBytes &&
         (length - AckHeader) % AckEntryBytes == 0 && Get(bytes, 0) == AckMagic;
}

// Window entry 1, word 1 sits at byte 88 and needs 92 bytes. An 84-byte acknowledgement gives 0,
// the same as no parts reported.
std::int32_t FragmentMask(std::span<const std::uint8_t> bytes, int length, int window,
                          int word) noexcept {
  const int at = AckHeader + 4 * (FragmentMaskWords * window + word);
  if (window < 0 || window >= Window || word < 0 || word >= FragmentMaskWords ||
      !Holds(bytes, length) || at + 4 > length)
    return 0;
  return Get(bytes, at);
}

void Scope(std::span<std::uint8_t> bytes, std::int32_t magic, const AuthorityActionScope& scope,
           std::int32_t recovery, std::int32_t room) {
  const std::int32_t fields[] = {magic,
                                 Revision,
                                 scope.Session,
                                 scope.SeatId,
                                 scope.OccupantGeneration,
                                 scope.PhaseEpoch,
                                 scope.ConnectionGeneration,
                                 recovery,
                                 room};
  for (int i = 0; i < 9; ++i) Put(bytes, 4 * i, fields[i]);
}

// The size test covers all nine integers before any is read.
bool Scoped(std::span<const std::uint8_t> bytes, const AuthorityActionScope& scope,
            std::int32_t recovery, std::int32_t room) noexcept {
  if (bytes.data() == nullptr || bytes.size() < static_cast<std::size_t>(HeadBytes)) return false;
  return Get(bytes, 4) == Revision && Get(bytes, 8) == scope.Session &&
         Get(bytes, 12) == scope.SeatId && Get(bytes, 16) == scope.OccupantGeneration &&
         Get(bytes, 20) == scope.PhaseEpoch && Get(bytes, 24) == scope.ConnectionGeneration &&
         Get(bytes, 28) == recovery && Get(bytes, 32) == room;
}

}  // namespace net::AuthorityGamePresentationWire
