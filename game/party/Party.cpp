/*
 * Keeps the lobby roster in six parallel vectors sorted by transport id, so that a member's rank
 * is its index plus one and peers with the same ids agree on the ranks. Transport events arrive
 * through OnJoined, OnLeft and OnReceived, while the local setters change the local row and leave
 * the sending to BroadcastState. Sync adds the local row once the transport has an id, so queries
 * about members run it first. A run starts in TryStartRun, on the host from the roster and on a
 * guest from the start message ReadStart stored; both end in Begin, which fills RunLaunch.
 */
#include "game/party/Party.h"

#include <algorithm>
#include <cstdio>

#include "game/party/RunLaunch.h"
#include "game/profile/PlayerNames.h"
#include "game/profile/Preferences.h"
#include "net/lockstep/Session.h"
#include "sim/core/Errors.h"

namespace game {

namespace {

// Little-endian on every machine: 258 becomes 02 01 00 00. The cast to unsigned gives NoClaim (-1)
// four FF bytes, which ReadI32 turns back into -1.
void WriteI32(std::uint8_t* out, std::int32_t value) {
  for (int i = 0; i < 4; ++i)
    out[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
}

// Does no bounds check of its own; callers compare the message length with the layout first.
std::int32_t ReadI32(std::span<const std::uint8_t> data, int at) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i)
    value |= std::uint32_t{data[static_cast<std::size_t>(at + i)]} << (8 * i);
  return static_cast<std::int32_t>(value);
}

// A class the catalogue names: a peer's claim of any other number would
// reach the run's seating and the hub's class tables.
bool IsClass(std::int32_t value) { return !sim::NameOf(static_cast<sim::ClassId>(value)).empty(); }

}  // namespace

Party::Party(net::IPartyTransport* transport, std::int32_t seed)
    : _transport(transport), _seed(seed) {
  if (transport == nullptr) throw sim::ArgumentNullException("transport");
  // Name and look are loaded before the first Sync, because Add copies them into the local row.
  _localName = Preferences::PlayerName();
  _localLook = PlayerLook::Local();
  _joinedToken = _transport->Joined.Subscribe([this](int id) { OnJoined(id); });
  _leftToken = _transport->Left.Subscribe([this](int id) { OnLeft(id); });
  _receivedToken =
      _transport->Received.Subscribe([this](int from, std::span<const std::uint8_t> data,
                                            int length) { OnReceived(from, data, length); });
  // When the transport already has an id, this creates the local row. Nothing is sent yet, since
  // _localStateIsReal is still false.
  Sync();
}

Party::~Party() {
  // The callbacks capture this, so they have to be gone before the roster is.
  _transport->Joined.Unsubscribe(_joinedToken);
  _transport->Left.Unsubscribe(_leftToken);
  _transport->Received.Unsubscribe(_receivedToken);
}

void Party::Sync() {
  const int local = _transport->LocalId();
  if (local < 0 || local == _knownLocalId) return;
  // Set before Add, which compares against it to decide whether the new row gets the local name,
  // auth id and look.
  _knownLocalId = local;
  Add(local);
  BroadcastState();
}

int Party::IndexOf(std::int32_t transportId) const {
  // The binary search relies on Add keeping _ids in ascending order.
  const auto at = std::lower_bound(_ids.begin(), _ids.end(), transportId);
  return at != _ids.end() && *at == transportId ? static_cast<int>(at - _ids.begin()) : -1;
}

int Party::LocalIndex() const { return _knownLocalId < 0 ? -1 : IndexOf(_knownLocalId); }

void Party::Add(std::int32_t transportId) {
  if (IndexOf(transportId) >= 0) return;
  // The position is computed once, before _ids changes, and used for all six vectors, so that one
  // index means the same member in each. With ids 0 and 5, a joining 3 goes to index 1 and member
  // 5 moves from rank 2 to rank 3.
  const auto at = std::lower_bound(_ids.begin(), _ids.end(), transportId) - _ids.begin();
  const bool local = transportId == _knownLocalId;
  _ids.insert(_ids.begin() + at, transportId);
  _claims.insert(_claims.begin() + at, NoClaim);
  _countedDown.insert(_countedDown.begin() + at, false);
  // A remote member has no name or auth id and wears the default look until its own state message
  // fills them in.
  _names.insert(_names.begin() + at, local ? std::optional(_localName) : std::nullopt);
  _auths.insert(_auths.begin() + at, local ? _localAuthId : std::nullopt);
  _looks.insert(_looks.begin() + at, local ? _localLook : PlayerLook::Default());
}

void Party::Remove(std::int32_t transportId) {
  const int index = IndexOf(transportId);
  if (index < 0) return;
  // All six vectors must shrink at the same index. Members behind it move up one rank, so a rank
  // should not be kept across a leave.
  _ids.erase(_ids.begin() + index);
  _claims.erase(_claims.begin() + index);
  _countedDown.erase(_countedDown.begin() + index);
  _names.erase(_names.begin() + index);
  _auths.erase(_auths.begin() + index);
  _looks.erase(_looks.begin() + index);
}

bool Party::IsHost() {
  Sync();
  return _transport->IsHost();
}

bool Party::Identified() {
  Sync();
  return _transport->LocalId() >= 0;
}

int Party::Size() {
  Sync();
  return static_cast<int>(_ids.size());
}

std::span<const std::int32_t> Party::MemberIds() {
  Sync();
  // A view into _ids: the next join or leave can invalidate it.
  return _ids;
}

int Party::RankOf(std::int32_t transportId) {
  Sync();
  if (transportId < 0) return Unranked;
  // IndexOf gives -1 for a stranger, which becomes 0, the value of Unranked; the first member has
  // rank 1.
  return IndexOf(transportId) + 1;
}

int Party::LocalPlayerId() {
  Sync();
  return RankOf(_transport->LocalId());
}

std::optional<sim::ClassId> Party::ClaimOf(std::int32_t transportId) {
  const int rank = RankOf(transportId);
  if (rank == Unranked || _claims[rank - 1] == NoClaim) return std::nullopt;
  return static_cast<sim::ClassId>(_claims[rank - 1]);
}

bool Party::CountedDown(std::int32_t transportId) {
  const int rank = RankOf(transportId);
  return rank != Unranked && _countedDown[rank - 1];
}

std::optional<std::string> Party::NameOf(std::int32_t transportId) {
  const int rank = RankOf(transportId);
  return rank == Unranked ? std::nullopt : _names[rank - 1];
}

std::optional<std::string> Party::AuthIdOf(std::int32_t transportId) {
  const int rank = RankOf(transportId);
  return rank == Unranked ? std::nullopt : _auths[rank - 1];
}

const PlayerLook& Party::LookOf(std::int32_t transportId) {
  const int rank = RankOf(transportId);
  return rank == Unranked ? PlayerLook::Default() : _looks[rank - 1];
}

int Party::CountedDownCount() {
  Sync();
  return static_cast<int>(std::count(_countedDown.begin(), _countedDown.end(), true));
}

int Party::ClaimedCount() {
  Sync();
  return static_cast<int>(
      std::count_if(_claims.begin(), _claims.end(), [](std::int32_t c) { return c != NoClaim; }));
}

bool Party::EveryoneCountedDown() {
  Sync();
  // Without this test the loop would find no objection and report an empty roster as ready.
  if (_ids.empty()) return false;
  for (std::size_t i = 0; i < _ids.size(); ++i)
    if (!_countedDown[i] || _claims[i] == NoClaim) return false;
  return true;
}

int Party::HostTransportId() {
  Sync();
  if (_ids.empty()) return NoHost;
  if (_transport->IsHost()) return _transport->LocalId();
  // A guest takes the lowest id in the roster for the host's. If the lowest is its own, the host
  // has no row yet and the answer is NoHost.
  return _ids.front() != _transport->LocalId() ? _ids.front() : NoHost;
}

bool Party::IsSendableAuthId(const std::optional<std::string>& id) {
  if (!id || id->empty() || id->size() > MaxAuthIdLength) return false;
  // Printable ASCII without the space. The same test guards the local id before sending and a
  // peer's id on arrival.
  return std::all_of(id->begin(), id->end(), [](char c) { return c >= 33 && c <= 126; });
}

void Party::SetLocalAuthId(const std::optional<std::string>& id) {
  // An id that cannot be sent is stored as none, so LocalAuthId reports none as well. Nothing is
  // broadcast here; the id travels with the next state message.
  _localAuthId = IsSendableAuthId(id) ? id : std::nullopt;
  if (const int index = LocalIndex(); index >= 0) _auths[index] = _localAuthId;
}

void Party::SetLocalName(std::string_view name) {
  Sync();
  if (!PlayerNames::IsValid(name) || name == _localName) return;
  // Stored even without a local row; Add copies it in once the transport has an id.
  _localName = std::string(name);
  if (const int index = LocalIndex(); index >= 0) {
    _names[index] = _localName;
    BroadcastState();
  }
}

void Party::SetLocalLook(const PlayerLook* look) {
  Sync();
  const PlayerLook& next = look != nullptr ? *look : PlayerLook::Default();
  if (next == _localLook) return;
  _localLook = next;
  if (const int index = LocalIndex(); index >= 0) {
    _looks[index] = _localLook;
    BroadcastState();
  }
}

void Party::SetLocalClass(std::int32_t cls) {
  Sync();
  const int index = LocalIndex();
  if (index < 0) return;
  // Set before the equality test, so that choosing the value already held still allows later
  // broadcasts.
  _localStateIsReal = true;
  if (_claims[index] == cls) return;
  _claims[index] = cls;
  BroadcastState();
}

void Party::SetLocalCountedDown(bool countedDown) {
  Sync();
  const int index = LocalIndex();
  if (index < 0) return;
  _localStateIsReal = true;
  if (_countedDown[index] == countedDown) return;
  _countedDown[index] = countedDown;
  BroadcastState();
}

void Party::EnteredHub() {
  Sync();
  // Forgets a start that was not used and lifts _begun, which lets TryStartRun succeed again. Both
  // happen even while the local id is unknown.
  _startArrived = false;
  _begun = false;
  const int index = LocalIndex();
  if (index < 0) return;
  _localStateIsReal = true;
  _claims[index] = NoClaim;
  _countedDown[index] = false;
  BroadcastState();
}

void Party::EnteredAuthoritySeat() {
  if (_localStateIsReal) return;
  // Runs while the flag is still false, so that a row added here is not announced by Sync and then
  // a second time below.
  Sync();
  _localStateIsReal = true;
  BroadcastState();
}

void Party::SendClose() {
  if (!_transport->IsHost()) return;
  const std::uint8_t close[1] = {TagClose};
  _transport->Send(close, 1);
}

void Party::BroadcastState() {
  const int index = LocalIndex();
  // Stays silent until the player has really chosen something or entered the hub or a seat; before
  // that, peers would receive the row's starting values as if they were a choice.
  if (index < 0 || !_localStateIsReal) return;
  std::uint8_t* out = _outbox.data();
  out[0] = TagState;
  WriteI32(out + 1, _claims[index]);
  out[5] = _countedDown[index] ? 1 : 0;
  int at = StateBytes;
  const std::string& name = _localName;
  // The cap keeps the message inside _outbox. Fixed part, name and auth id take at most 6 + 1 + 16
  // + 1 + 64 = 88 bytes, and the look comes on top.
  const auto nameBytes = static_cast<int>(std::min<std::size_t>(name.size(), MaxNameLength));
  out[at++] = static_cast<std::uint8_t>(nameBytes);
  for (int i = 0; i < nameBytes; ++i)
    out[at++] = static_cast<std::uint8_t>(name[static_cast<std::size_t>(i)]);
  const std::string auth = _localAuthId.value_or(std::string());
  // A missing auth id is written as length 0, so the reader still finds where the look begins.
  // SetLocalAuthId has already limited the size to 64.
  out[at++] = static_cast<std::uint8_t>(auth.size());
  for (const char c : auth) out[at++] = static_cast<std::uint8_t>(c);
  auto offset = static_cast<std::size_t>(at);
  PlayerLookWire::Write(&_localLook, _outbox, offset);
  at = static_cast<int>(offset);
  _transport->Send(std::span<const std::uint8_t>(_outbox.data(), static_cast<std::size_t>(at)), at);
}

void Party::OnJoined(int transportId) {
  Sync();
  if (transportId < 0) return;
  Add(transportId);
  // The newcomer has heard none of the earlier broadcasts, so the local row is repeated for it.
  BroadcastState();
}

void Party::OnLeft(int transportId) {
  Sync();
  // To a guest, transport 0 is the host. Testing HostGone keeps the reason given by a close
  // message when the disconnect follows it.
  if (!_transport->IsHost() && transportId == 0 && !HostGone) {
    HostGoneReason = "host left the transport (id 0)";
    HostGone = true;
  }
  Remove(transportId);
}

void Party::OnReceived(int from, std::span<const std::uint8_t> data, int length) {
  // From here on the readers bound themselves by length alone, which is valid only because it
  // cannot exceed the buffer.
  if (data.data() == nullptr || length <= 0 || static_cast<std::size_t>(length) > data.size())
    return;
  Sync();
  switch (data[0]) {
    case TagClose:
      // A close counts only from transport 0 and only on a guest. HostClosed tells this deliberate
      // end from a mere disconnect, which sets HostGone alone.
      if (!_transport->IsHost() && from == 0) {
        HostGone = true;
        HostClosed = true;
        char reason[96];
        std::snprintf(reason, sizeof reason, "close frame (tag 0x%02X, %d bytes) from transport %d",
                      TagClose, length, 0);
        HostGoneReason = reason;
      }
      break;
    case TagStart:
      ReadStart(from, data, length);
      break;
    case TagState:
      ReadState(from, data, length);
      break;
    default:
      break;
  }
}

// Applies the fixed part first and then each optional field after its own length check, so a
// message that breaks off keeps what was already read. A name length of 17, for example, updates
// claim and countdown but leaves name, auth id and look as they were.
void Party::ReadState(int from, std::span<const std::uint8_t> data, int length) {
  if (length < StateBytes) return;
  const int index = IndexOf(from);
  const std::int32_t claim = ReadI32(data, 1);
  // An unknown sender or class drops the whole message before anything is written. NoClaim passes,
  // which is how a peer withdraws its claim.
  if (index < 0 || (claim != NoClaim && !IsClass(claim))) return;
  _claims[index] = claim;
  _countedDown[index] = data[5] != 0;
  if (length == StateBytes) return;
  int at = StateBytes;
  const int nameLength = data[static_cast<std::size_t>(at++)];
  if (nameLength > MaxNameLength || at + nameLength > length) return;
  std::string name(reinterpret_cast<const char*>(data.data() + at),
                   static_cast<std::size_t>(nameLength));
  at += nameLength;
  // An invalid name leaves the previous one in place, whereas an empty or invalid auth id below
  // clears the stored one.
  if (PlayerNames::IsValid(name)) _names[index] = std::move(name);
  if (at >= length) return;
  const int authLength = data[static_cast<std::size_t>(at++)];
  if (authLength > MaxAuthIdLength || at + authLength > length) return;
  std::optional<std::string> auth(std::string(reinterpret_cast<const char*>(data.data() + at),
                                              static_cast<std::size_t>(authLength)));
  _auths[index] = IsSendableAuthId(auth) ? auth : std::nullopt;
  auto offset = static_cast<std::size_t>(at + authLength);
  _looks[index] = PlayerLookWire::Read(data, offset, static_cast<std::size_t>(length));
}

void Party::ReadStart(int from, std::span<const std::uint8_t> data, int length) {
  if (_transport->IsHost()) return;
  // Only the member with the lowest id may start a run, the same one HostTransportId takes for the
  // host.
  if (length < StartHeaderBytes || RankOf(from) != 1) return;
  const std::int32_t seed = ReadI32(data, 1);
  const std::int32_t count = ReadI32(data, 5);
  // Summed in 64 bits, because 8 times a huge count would overflow an int. It also bounds the two
  // allocations below by the real message size: a count of 2 needs at least 9 + 16 = 25 bytes.
  if (count < 1 || static_cast<std::int64_t>(StartHeaderBytes) +
                           static_cast<std::int64_t>(StartMemberBytes) * count >
                       length)
    return;
  std::vector<std::int32_t> ids(static_cast<std::size_t>(count));
  std::vector<std::int32_t> classes(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    ids[static_cast<std::size_t>(i)] = ReadI32(data, StartHeaderBytes + StartMemberBytes * i);
    classes[static_cast<std::size_t>(i)] =
        ReadI32(data, StartHeaderBytes + StartMemberBytes * i + 4);
    // One unknown class discards the whole start; the _start fields are still untouched at this
    // point.
    if (!IsClass(classes[static_cast<std::size_t>(i)])) return;
  }
  const int practiceAt = StartHeaderBytes + StartMemberBytes * count;
  // The practice byte is optional and reads as false when absent. With 2 members it is at offset
  // 25.
  const bool practice = practiceAt < length && data[static_cast<std::size_t>(practiceAt)] == 1;
  // Insertion sort by transport id that carries each class along: ids 7, 2 with classes 1, 3
  // become 2, 7 with 3, 1. Begin numbers players by position, so the order has to match the host's
  // sorted roster.
  for (std::size_t i = 1; i < ids.size(); ++i)
    for (std::size_t j = i; j > 0 && ids[j - 1] > ids[j]; --j) {
      std::swap(ids[j - 1], ids[j]);
      std::swap(classes[j - 1], classes[j]);
    }
  // The start is only stored here; the next TryStartRun acts on it, and a later start message
  // replaces it.
  _startArrived = true;
  _startSeed = seed;
  _startIds = std::move(ids);
  _startClasses = std::move(classes);
  _startPractice = practice;
}

bool Party::TryStartRun(bool practice) {
  // Identified also runs Sync. _begun blocks a second start until EnteredHub clears it.
  if (!Identified() || _begun) return false;
  if (_startArrived) {
    // Cleared before Begin, so a start that Begin refuses is not tried again. The practice
    // argument is ignored here in favour of the host's.
    _startArrived = false;
    return Begin(_startSeed, _startIds, _startClasses, _startPractice);
  }
  if (!_transport->IsHost() || !EveryoneCountedDown()) return false;
  // Copies, so that the message and Begin work from the same rows although Begin resets _claims.
  const std::vector<std::int32_t> ids = _ids;
  const std::vector<std::int32_t> claims = _claims;
  // Header, practice byte and 8 bytes per member: 8 members make 9 + 1 + 64 = 74, which _outbox
  // can hold. A longer message gets a buffer of its own.
  const std::size_t size = StartHeaderBytes + 1 + StartMemberBytes * ids.size();
  std::vector<std::uint8_t> own;
  std::uint8_t* out = _outbox.data();
  if (size > _outbox.size()) {
    own.resize(size);
    out = own.data();
  }
  out[0] = TagStart;
  WriteI32(out + 1, _seed);
  WriteI32(out + 5, static_cast<std::int32_t>(ids.size()));
  for (std::size_t i = 0; i < ids.size(); ++i) {
    WriteI32(out + StartHeaderBytes + StartMemberBytes * i, ids[i]);
    WriteI32(out + StartHeaderBytes + StartMemberBytes * i + 4, claims[i]);
  }
  out[size - 1] = practice ? 1 : 0;
  _transport->Send(std::span<const std::uint8_t>(out, size), static_cast<int>(size));
  return Begin(_seed, ids, claims, practice);
}

bool Party::Begin(std::int32_t seed, const std::vector<std::int32_t>& ids,
                  const std::vector<std::int32_t>& classes, bool practice) {
  // All checks come before the first effect, so a false result leaves RunLaunch and the roster
  // unchanged.
  if (ids.empty() || ids.size() != classes.size()) return false;
  if (std::find(classes.begin(), classes.end(), NoClaim) != classes.end()) return false;
  const auto at = std::find(ids.begin(), ids.end(), _transport->LocalId());
  if (at == ids.end()) return false;
  // Player numbers are one-based positions in the ids: with 0, 3 and 7, transport 3 is player 2.
  const auto local = static_cast<std::int32_t>(at - ids.begin()) + 1;
  auto session = std::make_shared<net::lockstep::Session>(local, _transport->IsHost());
  for (std::int32_t player = 1; player <= static_cast<std::int32_t>(ids.size()); ++player)
    session->Add(player);
  session->MapTransportIds(ids);
  std::vector<sim::ClassId> memberClasses;
  std::vector<std::optional<std::string>> authIds;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    memberClasses.push_back(static_cast<sim::ClassId>(classes[i]));
    // Taken from the current roster, so a member that has left since the start was sent yields
    // none.
    authIds.push_back(AuthIdOf(ids[i]));
  }
  const auto localClass = memberClasses[static_cast<std::size_t>(local - 1)];
  RunLaunch::Claim(localClass);
  RunLaunch::QueueClass(localClass);
  RunLaunch::QueueNew(seed);
  RunLaunch::QueueParty(std::move(session), std::move(memberClasses), std::move(authIds));
  RunLaunch::QueuePractice(practice);
  // The claims are spent with the start; everyone has to claim and count down again before another
  // run.
  std::fill(_claims.begin(), _claims.end(), NoClaim);
  std::fill(_countedDown.begin(), _countedDown.end(), false);
  _startArrived = false;
  _begun = true;
  return true;
}

std::shared_ptr<net::lockstep::Session> Party::HubSession() {
  Sync();
  if (!_transport->IsHost()) return nullptr;
  // Holds the host alone, whatever the roster contains, so only its own transport id is mapped.
  auto session =
      std::make_shared<net::lockstep::Session>(net::lockstep::Session::HostPlayerId, true);
  session->MapTransportIds(std::vector<std::int32_t>{_transport->LocalId()});
  return session;
}

}  // namespace game
