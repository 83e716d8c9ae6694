#include "net/authority/prototype/AuthorityAdmission.h"

#include <algorithm>

#include "net/authority/prototype/AuthorityCodec.h"

namespace net {
namespace {

std::int32_t Word(std::span<const std::uint8_t> b, int at) noexcept {
  const auto u = static_cast<std::size_t>(at);
  return static_cast<std::int32_t>(
      static_cast<std::uint32_t>(b[u]) | static_cast<std::uint32_t>(b[u + 1]) << 8 |
      static_cast<std::uint32_t>(b[u + 2]) << 16 | static_cast<std::uint32_t>(b[u + 3]) << 24);
}

bool Zero(std::span<const std::int32_t, 8> key) noexcept {
  return std::all_of(key.begin(), key.end(), [](std::int32_t w) { return w == 0; });
}

}  // namespace

namespace AuthorityAdmission {

int Write(std::span<const std::int32_t, 8> key, std::span<std::uint8_t> bytes) noexcept {
  if (Zero(key) || bytes.data() == nullptr || static_cast<int>(bytes.size()) < Bytes) return 0;
  AuthorityCodec::Writer w{bytes, 0};
  w.Put(Magic);
  w.Put(AuthorityCodec::Revision);
  for (std::int32_t word : key) w.Put(word);
  return Bytes;
}

bool Read(std::span<const std::uint8_t> bytes, int length,
          std::array<std::int32_t, 8>& key) noexcept {
  key.fill(0);
  if (bytes.data() == nullptr || length != Bytes || static_cast<int>(bytes.size()) < Bytes)
    return false;
  if (Word(bytes, 0) != Magic || Word(bytes, 4) != AuthorityCodec::Revision) return false;
  for (int i = 0; i < 8; ++i) key[static_cast<std::size_t>(i)] = Word(bytes, 8 + 4 * i);
  return !Zero(key);
}

bool IsPacket(std::span<const std::uint8_t> bytes, int length) noexcept {
  return bytes.data() != nullptr && length >= 4 && static_cast<int>(bytes.size()) >= 4 &&
         Word(bytes, 0) == Magic;
}

}  // namespace AuthorityAdmission

bool AuthorityGuestReservation::Reserved() const noexcept {
  return std::any_of(_owner.begin(), _owner.end(), [](std::int32_t w) { return w != 0; });
}

bool AuthorityGuestReservation::Claim(std::span<const std::int32_t, 8> key) noexcept {
  if (Zero(key)) return false;
  if (Reserved() && !std::equal(key.begin(), key.end(), _owner.begin())) return false;
  std::copy(key.begin(), key.end(), _owner.begin());
  return true;
}

bool AuthorityPeerLease::Bind(std::int32_t peer, double now) noexcept {
  if (Peer != -1) return false;
  if (_host ? peer < 1 : peer != 0) return false;
  Peer = peer;
  _lastSeen = now;
  return true;
}

bool AuthorityPeerLease::Heard(std::int32_t peer, double now) noexcept {
  if (Peer == -1 || peer != Peer) return false;
  _lastSeen = std::max(_lastSeen, now);
  return true;
}

bool AuthorityPeerLease::Expired(double now) const noexcept {
  return Peer != -1 && now - _lastSeen >= (_host ? HostTimeout : GuestTimeout);
}

bool AuthorityPeerLease::Unbind(std::int32_t peer) noexcept {
  if (Peer == -1 || peer != Peer) return false;
  Peer = -1;
  return true;
}

}  // namespace net
