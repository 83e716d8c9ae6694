/*
 * Packs a resume key into an admission packet and unpacks it, holds a reservation for one key, and
 * tracks whether a bound peer is still heard from. Write and Read share one layout: magic,
 * revision, then the eight key words. A lease reports expiry but stays bound until Unbind, which
 * must come before another Bind.
 */
#include "net/authority/prototype/AuthorityAdmission.h"

#include <algorithm>

#include "net/authority/prototype/AuthorityCodec.h"

namespace net {
using AuthorityCodec::Word;

namespace AuthorityAdmission {

int Write(const AuthorityResumeKey& key, std::span<std::uint8_t> bytes) noexcept {
  if (!key.Valid() || bytes.data() == nullptr || static_cast<int>(bytes.size()) < Bytes) return 0;
  AuthorityCodec::Writer w{bytes, 0};
  w.Put(Magic);
  w.Put(AuthorityCodec::Revision);
  // Two header words and eight key words of four bytes each make the 40 bytes.
  for (std::int32_t word : {key.A, key.B, key.C, key.D, key.E, key.F, key.G, key.H}) w.Put(word);
  return Bytes;
}

bool Read(std::span<const std::uint8_t> bytes, int length, AuthorityResumeKey& key) noexcept {
  key = {};
  if (bytes.data() == nullptr || length != Bytes || static_cast<int>(bytes.size()) < Bytes)
    return false;
  if (Word(bytes, 0) != Magic || Word(bytes, 4) != AuthorityCodec::Revision) return false;
  key = AuthorityResumeKey(Word(bytes, 8), Word(bytes, 12), Word(bytes, 16), Word(bytes, 20),
                           Word(bytes, 24), Word(bytes, 28), Word(bytes, 32), Word(bytes, 36));
  return key.Valid();
}

bool IsPacket(std::span<const std::uint8_t> bytes, int length) noexcept {
  return bytes.data() != nullptr && length >= 4 && static_cast<int>(bytes.size()) >= 4 &&
         Word(bytes, 0) == Magic;
}

}  // namespace AuthorityAdmission

bool AuthorityGuestReservation::Claim(const AuthorityResumeKey& key) noexcept {
  if (!key.Valid()) return false;
  // The owner may claim again with the same key.
  if (Reserved() && !(key == _owner)) return false;
  _owner = key;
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
  // An earlier time cannot move the lease back and shorten it.
  _lastSeen = std::max(_lastSeen, now);
  return true;
}

bool AuthorityPeerLease::Expired(double now) const noexcept {
  // The limit itself counts: a host lease last heard at 5.0 expires at 15.0.
  return Peer != -1 && now - _lastSeen >= (_host ? HostTimeout : GuestTimeout);
}

bool AuthorityPeerLease::Unbind(std::int32_t peer) noexcept {
  if (Peer == -1 || peer != Peer) return false;
  Peer = -1;
  return true;
}

}  // namespace net
