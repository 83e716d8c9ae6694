// The prototype's readers on arbitrary bytes: a client holding a frame takes
// them as a frame (full, or a delta against the baseline it holds) or a
// warning, and the input, admission and acknowledgement readers refuse or
// read them. A refusal never changes what the client shows.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "net/authority/prototype/AuthorityAdmission.h"
#include "net/authority/prototype/AuthorityClient.h"
#include "net/authority/prototype/AuthorityCodec.h"
#include "net/authority/prototype/AuthorityInputCodec.h"
#include "net/authority/prototype/AuthorityReplication.h"
#include "net/authority/prototype/AuthorityWarnings.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

void Fill(net::AuthorityFrame& f, std::int32_t tick, std::int32_t token) {
  f.Epoch = 1;
  f.Tick = tick;
  f.EventFloor = 1;
  f.LatestEvent = 0;
  f.EventCount = 0;
  f.RecoveryToken = token;
  f.Count = 6;
  for (int i = 0; i < 6; ++i) {
    net::AuthorityEntity& e = f.Entities[static_cast<std::size_t>(i)];
    e = net::AuthorityEntity{};
    e.Id = i + 1;
    e.Tag = net::AuthorityEntity::MakeTag(
        i == 0 ? net::AuthorityKind::Player : net::AuthorityKind::Enemy, i);
    e.X = (i + tick) * 40000;
    e.Radius = 32768;
    e.Health = 1 << 20;
  }
  if (tick > 10) {
    f.Entities[5].Tag = net::AuthorityEntity::MakeTag(net::AuthorityKind::Hazard, 1) |
                        net::AuthorityEntity::TelegraphFlag;
    f.Entities[5].Start = tick;
    f.Entities[5].End = tick + 20;
    f.LatestEvent = 2;
    f.EventCount = 2;
    f.Events[0] = net::AuthorityEvent{1, tick, 3, 1, 2, 0, 0, 5};
    f.Events[1] = net::AuthorityEvent{2, tick, 4, 2, 1, 0, 0, 6};
  }
}

}  // namespace

namespace fuzz {

std::vector<Bytes> Seeds() {
  std::vector<Bytes> seeds;
  auto frame = std::make_unique<net::AuthorityFrame>();
  auto base = std::make_unique<net::AuthorityFrame>();
  Bytes out(net::AuthorityCodec::MaxBytes);
  const auto keep = [&](int n) { seeds.emplace_back(out.begin(), out.begin() + n); };
  Fill(*frame, 12, 0);
  keep(net::AuthorityCodec::Write(*frame, out));
  Fill(*base, 10, 0);
  keep(net::AuthorityCodec::Write(*frame, out, base.get()));
  net::AuthorityWarnings sender(true);
  sender.Observe(*frame);
  keep(sender.WriteNext(1, out));
  keep(net::AuthorityReplication::WriteAck(*frame, out));
  net::AuthorityInput input;
  input.Sequence = 1;
  input.Tick = 13;
  input.Command.PlayerId = 1;
  keep(net::AuthorityInputCodec::Write(input, 1, 0, false, out, 1));
  const net::AuthorityResumeKey key(1, 2, 3, 4, 5, 6, 7, 8);
  keep(net::AuthorityAdmission::Write(key, out));
  return seeds;
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > net::AuthorityCodec::MaxBytes + 16) return 0;
  static const std::uint8_t none = 0;
  const std::span<const std::uint8_t> bytes(size == 0 ? &none : data, size);
  const int length = static_cast<int>(size);

  // A client that holds the frame of tick 10 as its baseline. Making one
  // (its frame history above all) costs more than most inputs, and a refusal
  // leaves it as it was, so the next input takes the same client; one that
  // took a frame in is made anew.
  static const auto first = [] {
    auto frame = std::make_unique<net::AuthorityFrame>();
    Fill(*frame, 10, 1);
    return frame;
  }();
  static std::vector<std::uint8_t> start(net::AuthorityCodec::MaxBytes);
  static const int startLength = net::AuthorityCodec::Write(*first, start);
  static std::unique_ptr<net::AuthorityClient> held;
  if (!held) {
    held = std::make_unique<net::AuthorityClient>(1);
    if (!held->Receive(start, startLength, 1.0)) __builtin_trap();
  }
  net::AuthorityClient& client = *held;
  net::AuthorityEntity before{};
  const bool had = client.Sample(2, 1.0, before);
  if (!client.Receive(bytes, length, 1.0)) {
    net::AuthorityEntity after{};
    if (client.Sample(2, 1.0, after) != had || !(after == before)) __builtin_trap();
  } else {
    if (client.Current().Count > net::AuthorityFrame::MaxEntities) __builtin_trap();
    held.reset();
  }

  net::AuthorityInput input;
  std::int32_t epoch = 0, ack = 0, token = 0;
  bool recovery = false;
  if (net::AuthorityInputCodec::Read(bytes, length, input, epoch, ack, recovery, token) &&
      (input.Sequence < 1 || token < 1))
    __builtin_trap();
  net::AuthorityResumeKey key{};
  net::AuthorityAdmission::Read(bytes, length, key);
  // The sender's history is large and clears in place between inputs.
  static net::AuthorityReplication replication;
  replication.Clear();
  replication.Store(*first);
  replication.AcceptAck(bytes, length);
  return 0;
}
