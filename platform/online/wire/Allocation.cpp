/*
 * Packs a relay allocation into a fixed-size signed blob and checks such a blob, with both
 * directions relying on the same field order.
 */
#include "platform/online/wire/Allocation.h"

#include "platform/online/wire/Bytes.h"

namespace platform::online::wire {

namespace {
constexpr std::uint8_t Version = 1;
}

AllocationBlob SignAllocation(const Digest& key, const Allocation& allocation) {
  AllocationBlob blob{};
  ByteWriter writer(blob);
  // The version takes byte 0, the seat 1 to 2, the session 3 to 10, the nonce 11 to 18, the expiry
  // 19 to 26 and the MAC 27 to 58.
  writer.U8(Version);
  writer.U16(allocation.Seat);
  writer.U64(allocation.Session);
  writer.U64(allocation.Nonce);
  writer.U64(static_cast<std::uint64_t>(allocation.ExpiresUnixMs));
  const Digest mac = HmacSha256(key, ByteSpan(blob.data(), AllocationFieldBytes));
  std::copy(mac.begin(), mac.end(), blob.begin() + AllocationFieldBytes);
  return blob;
}

AllocationCheck VerifyAllocation(const Digest& key, ByteSpan blob, std::int64_t nowUnixMs,
                                 Allocation& out) noexcept {
  // The exact size is checked first, so the index and subspans stay in range.
  if (blob.size() != AllocationBytes || blob[0] != Version) return AllocationCheck::Malformed;
  const Digest mac = HmacSha256(key, blob.subspan(0, AllocationFieldBytes));
  if (!SameBytes(mac, blob.subspan(AllocationFieldBytes))) return AllocationCheck::Forged;
  ByteReader reader(blob.subspan(1));
  Allocation allocation;
  allocation.Seat = reader.U16();
  allocation.Session = reader.U64();
  allocation.Nonce = reader.U64();
  allocation.ExpiresUnixMs = static_cast<std::int64_t>(reader.U64());
  if (allocation.ExpiresUnixMs <= nowUnixMs) return AllocationCheck::Expired;
  // The output is written only on success.
  out = allocation;
  return AllocationCheck::Valid;
}

}  // namespace platform::online::wire
