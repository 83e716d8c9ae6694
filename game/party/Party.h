#pragma once
// The lobby roster of one party, over its transport: one row per member
// (transport id, class claim, whether its hub countdown finished, name, auth
// id). Each member broadcasts its own row as a state message when it changes;
// the host ends the party with a close message and, in lockstep play, starts a
// run for everyone with a start message. Main thread only.
//
// State (each member about itself): 1, claim i32 (-1 none, else a class the
//   catalogue names; a state with any other claim is refused), counted down u8,
//   then optionally: name length u8 (0..16), name, auth id length u8 (0..64),
//   auth id, the member's look in its 22-byte wire form.
// Start (host to all): 2, seed i32, count i32, count x (transport id i32,
//   claim i32, a class the catalogue names), practice u8.
// Close (host to all): 12.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/profile/PlayerLook.h"
#include "net/transport/PartyTransport.h"
#include "sim/core/ids/ClassId.h"

namespace net::lockstep {
class Session;
}

namespace game {

class Party {
 public:
  static constexpr int Unranked = 0;
  static constexpr std::int32_t NoClaim = -1;
  static constexpr std::uint8_t TagState = 1;
  static constexpr std::uint8_t TagStart = 2;
  static constexpr std::uint8_t TagClose = 12;
  static constexpr int StateBytes = 6;
  static constexpr int NameHeaderBytes = 1;
  static constexpr int MaxAuthIdLength = 64;
  static constexpr int StartHeaderBytes = 9;
  static constexpr int StartMemberBytes = 8;
  static constexpr int NoHost = -1;
  static constexpr int MaxNameLength = 16;

  // The transport must outlive the roster. Throws ArgumentNullException
  // ("transport") for none.
  Party(net::IPartyTransport* transport, std::int32_t seed);
  ~Party();
  Party(const Party&) = delete;
  Party& operator=(const Party&) = delete;

  bool IsHost();
  bool Identified();
  int Size();
  std::span<const std::int32_t> MemberIds();
  int RankOf(std::int32_t transportId);
  int LocalPlayerId();
  std::optional<sim::ClassId> ClaimOf(std::int32_t transportId);
  bool CountedDown(std::int32_t transportId);
  std::optional<std::string> NameOf(std::int32_t transportId);
  std::optional<std::string> AuthIdOf(std::int32_t transportId);
  // The member's look; the default look for a non-member. Valid until the
  // roster changes.
  const PlayerLook& LookOf(std::int32_t transportId);
  int CountedDownCount();
  int ClaimedCount();
  bool EveryoneCountedDown();
  int HostTransportId();

  const std::optional<std::string>& LocalAuthId() const noexcept { return _localAuthId; }
  void SetLocalAuthId(const std::optional<std::string>& id);
  static bool IsSendableAuthId(const std::optional<std::string>& id);

  void SetLocalName(std::string_view name);
  // None is the default look; an equal look changes and sends nothing.
  void SetLocalLook(const PlayerLook* look);
  const PlayerLook& LocalLook() const noexcept { return _localLook; }
  void SetLocalClass(std::int32_t cls);
  void SetLocalCountedDown(bool countedDown);
  void EnteredHub();
  void EnteredAuthoritySeat();
  void SendClose();
  bool TryStartRun(bool practice);
  // On the host, a one-player lockstep session for the hub; none on a guest.
  std::shared_ptr<net::lockstep::Session> HubSession();

  bool HostGone = false;
  bool HostClosed = false;
  std::optional<std::string> HostGoneReason;

 private:
  void Sync();
  int IndexOf(std::int32_t transportId) const;
  void Add(std::int32_t transportId);
  void Remove(std::int32_t transportId);
  void BroadcastState();
  void OnJoined(int transportId);
  void OnLeft(int transportId);
  void OnReceived(int from, std::span<const std::uint8_t> data, int length);
  void ReadState(int from, std::span<const std::uint8_t> data, int length);
  void ReadStart(int from, std::span<const std::uint8_t> data, int length);
  bool Begin(std::int32_t seed, const std::vector<std::int32_t>& ids,
             const std::vector<std::int32_t>& classes, bool practice);
  int LocalIndex() const;

  net::IPartyTransport* _transport;
  std::vector<std::int32_t> _ids;
  std::vector<std::int32_t> _claims;
  std::vector<bool> _countedDown;
  bool _localStateIsReal = false;
  std::int32_t _seed;
  // A start for 8 members (74 bytes), or the longest state with its look.
  std::array<std::uint8_t, std::max<std::size_t>(74, PlayerLookWire::Bytes + 88)> _outbox{};
  std::vector<std::optional<std::string>> _auths;
  std::optional<std::string> _localAuthId;
  std::vector<std::optional<std::string>> _names;
  std::string _localName;
  std::vector<PlayerLook> _looks;
  PlayerLook _localLook;
  bool _startArrived = false;
  bool _begun = false;
  std::int32_t _startSeed = 0;
  std::vector<std::int32_t> _startIds;
  std::vector<std::int32_t> _startClasses;
  bool _startPractice = false;
  std::int32_t _knownLocalId = -1;
  int _joinedToken = 0, _leftToken = 0, _receivedToken = 0;
};

}  // namespace game
