#pragma once
// A party of two to five ends in one process, for tests of everything that
// speaks over a party transport. End 0 is the host; guests join when the test
// connects them. Reliable messages arrive intact and in order at the
// receiver's next Poll; the authority lane is impaired by a seeded loss,
// duplication, delay, jitter and reordering, drawn from integer arithmetic
// only, so a seed gives the same fate to the same datagrams on every
// compiler. Time is a manual millisecond clock moved by Advance.
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "net/transport/PartyTransport.h"

namespace net {

struct LoopbackImpairment {
  std::uint64_t Seed = 1;
  // Chances out of 1000 per datagram.
  int LossPerMille = 0;
  int DuplicatePerMille = 0;
  int ReorderPerMille = 0;
  // Every copy waits DelayMs plus 0 to JitterMs; a reordered one ReorderMs more.
  int DelayMs = 0;
  int JitterMs = 0;
  int ReorderMs = 0;
};

class LoopbackParty;

class LoopbackEnd final : public IPartyWire, public IAuthorityDatagrams, public IPeerRetirement {
 public:
  LoopbackEnd(LoopbackParty& party, int index);

  void Dispose() override;
  int LocalId() const override { return _localId; }
  bool IsHost() const override { return _index == 0; }
  int MaxFrameBytes() const override { return MaxDatagramBytes; }
  void Send(std::span<const std::uint8_t> data, int length) override;
  void Poll() override;

  void EnableAuthorityDatagrams() override { _authorityEnabled = true; }
  bool TrySendAuthority(int transportId, std::span<const std::uint8_t> data, int length) override;

  void Retire(int transportId) override;

  std::optional<std::string> JoinCode() const override;
  std::optional<std::string> ConnectFailure() const override { return std::nullopt; }
  bool SendFailed() const override { return false; }
  std::optional<std::string> SendFailure() const override { return std::nullopt; }

  // Whether this end has a connection to the party (the host always has).
  bool Connected() const noexcept { return _connected; }

 private:
  friend class LoopbackParty;

  enum class Cause : std::uint8_t { Assigned, Joined, Left, Received };
  struct Queued {
    Cause What = Cause::Received;
    int Id = 0;
    std::vector<std::uint8_t> Data;
  };

  void Learn(int id);
  void Forget(int id);

  LoopbackParty& _party;
  int _index;
  int _localId;
  // Id given by the host but not yet seen by this end's Poll.
  int _assignedId = -1;
  bool _connected;
  bool _disposed = false;
  bool _authorityEnabled = false;
  std::deque<Queued> _queue;
  std::vector<int> _known;
  std::array<std::uint8_t, MaxDatagramBytes> _datagram{};
};

class LoopbackParty {
 public:
  // `ends` 2 to 5; `datagramCapacity` datagrams can be in flight at once.
  explicit LoopbackParty(int ends, LoopbackImpairment impairment = {}, int datagramCapacity = 1024);
  LoopbackParty(const LoopbackParty&) = delete;
  LoopbackParty& operator=(const LoopbackParty&) = delete;

  int Ends() const noexcept { return static_cast<int>(_ends.size()); }
  LoopbackEnd& End(int index);

  // The host accepts guest end `index`: it gets the next transport id.
  void Connect(int index);
  // Guest end `index` loses its connection to the host.
  void Disconnect(int index);

  void Advance(std::int64_t milliseconds);
  std::int64_t NowMs() const noexcept { return _now; }
  // Authority datagrams the lane dropped, and duplicates it made.
  std::int64_t Dropped() const noexcept { return _dropped; }
  std::int64_t Duplicated() const noexcept { return _duplicated; }

 private:
  friend class LoopbackEnd;

  struct Datagram {
    bool Used = false;
    int From = 0;
    int To = 0;  // end index
    std::int64_t Due = 0;
    std::uint64_t Order = 0;
    int Length = 0;
    std::array<std::uint8_t, IAuthorityDatagrams::MaxDatagramBytes> Bytes{};
  };

  // A uniform draw in [0, bound), from a 64-bit generator of integer steps.
  int Draw(int bound);
  int EndOf(int transportId) const;
  void Sever(int index);
  bool Enqueue(int from, int toIndex, std::span<const std::uint8_t> bytes, int length);
  void Deliver(LoopbackEnd& end);

  std::vector<std::unique_ptr<LoopbackEnd>> _ends;
  std::vector<Datagram> _datagrams;
  LoopbackImpairment _impairment;
  std::uint64_t _state;
  std::uint64_t _order = 0;
  std::int64_t _now = 0;
  std::int64_t _dropped = 0;
  std::int64_t _duplicated = 0;
  int _nextId = 1;
};

}  // namespace net
