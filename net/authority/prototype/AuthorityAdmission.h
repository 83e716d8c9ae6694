#pragma once
// The prototype's seat pieces: VHAK, a guest's admission packet carrying its
// resume key; a reservation that holds a seat for one key; and a lease that
// binds one peer and times it out. A resume key travels as its eight words A
// to H.
#include <cstdint>
#include <span>

#include "net/authority/AuthorityGameStateWire.h"
#include "net/authority/host/AuthoritySeatTable.h"

namespace net {

namespace AuthorityAdmission {

inline constexpr std::int32_t Magic = AuthorityMagic("VHAK");
inline constexpr int Bytes = 40;

// 40, or 0 for an all-zero key or a short buffer.
int Write(const AuthorityResumeKey& key, std::span<std::uint8_t> bytes) noexcept;
// Zeroes the key; true for exactly 40 bytes of VHAK with a non-zero key.
bool Read(std::span<const std::uint8_t> bytes, int length, AuthorityResumeKey& key) noexcept;
bool IsPacket(std::span<const std::uint8_t> bytes, int length) noexcept;

}  // namespace AuthorityAdmission

class AuthorityGuestReservation {
 public:
  // An all-zero key is refused; while reserved only the owner's key.
  bool Claim(const AuthorityResumeKey& key) noexcept;
  void Clear() noexcept { _owner = {}; }
  bool Reserved() const noexcept { return _owner.Valid(); }

 private:
  AuthorityResumeKey _owner{};
};

class AuthorityPeerLease {
 public:
  static constexpr double HostTimeout = 10.0;
  static constexpr double GuestTimeout = 20.0;

  explicit AuthorityPeerLease(bool host) noexcept : _host(host) {}

  // Only while unbound: a guest peer (1 or above) on the host, the host peer 0 on a guest.
  bool Bind(std::int32_t peer, double now) noexcept;
  bool Heard(std::int32_t peer, double now) noexcept;
  bool Expired(double now) const noexcept;
  bool Unbind(std::int32_t peer) noexcept;
  std::int32_t Peer = -1;

 private:
  bool _host = false;
  double _lastSeen = 0;
};

}  // namespace net
