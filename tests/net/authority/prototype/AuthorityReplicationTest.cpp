#include "net/authority/prototype/AuthorityReplication.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "net/authority/prototype/AuthorityCodec.h"

namespace net {
namespace {

struct Fixture {
  std::unique_ptr<AuthorityFrame> f = std::make_unique<AuthorityFrame>();
  std::unique_ptr<AuthorityFrame> back = std::make_unique<AuthorityFrame>();
  std::vector<std::uint8_t> b = std::vector<std::uint8_t>(AuthorityCodec::MaxBytes);
  std::vector<std::uint8_t> ack = std::vector<std::uint8_t>(16);
  AuthorityReplication sender;
  AuthorityReplication receiver;

  Fixture() {
    f->Epoch = 1;
    f->EventFloor = 1;
    f->Count = 20;
    for (int i = 0; i < 20; ++i) {
      AuthorityEntity& e = f->Entities[static_cast<std::size_t>(i)];
      e.Id = i + 1;
      e.Tag = AuthorityEntity::MakeTag(AuthorityKind::Enemy, 1);
      e.X = i * 100000;
      e.Health = 1 << 20;
    }
  }
  // Sends the frame at tick, decodes and stores it on the receiver and
  // acknowledges it; whether it went as a delta.
  bool Send(std::int32_t tick, bool acknowledge = true) {
    f->Tick = tick;
    const int n = sender.Encode(*f, b);
    const bool delta = AuthorityCodec::BaselineTick(b, n) >= 0;
    EXPECT_TRUE(receiver.Decode(b, n, *back));
    receiver.Store(*back);
    if (acknowledge) {
      EXPECT_EQ(AuthorityReplication::WriteAck(*back, ack), 16);
      sender.AcceptAck(ack, 16);
    }
    return delta;
  }
};

TEST(AuthorityReplication, DeltaOnlyWhereAllowedAndSmaller) {
  Fixture x;
  EXPECT_FALSE(x.Send(1));
  EXPECT_TRUE(x.Send(2));
  x.f->Reset = true;
  EXPECT_FALSE(x.Send(3));
  x.f->Reset = false;
  x.f->RecoveryToken = 4;
  EXPECT_FALSE(x.Send(4));
  x.f->RecoveryToken = 0;
  EXPECT_TRUE(x.Send(33));   // 29 ticks after the full frame at 4
  EXPECT_FALSE(x.Send(35));  // 31
  x.f->Epoch = 2;
  EXPECT_FALSE(x.Send(36));
  // Every entity changed: the delta would not be smaller.
  for (int i = 0; i < x.f->Count; ++i) x.f->Entities[static_cast<std::size_t>(i)].Id += 100;
  EXPECT_FALSE(x.Send(37));
  EXPECT_EQ(x.sender.FullFrames, 6);
  EXPECT_EQ(x.sender.DeltaFrames, 2);
}

TEST(AuthorityReplication, AcknowledgementOutsideTheHistoryIsRefusedAndTheNextFrameIsFull) {
  Fixture x;
  x.f->Tick = 1;
  x.sender.Encode(*x.f, x.b);
  ASSERT_EQ(AuthorityReplication::WriteAck(*x.f, x.ack), 16);
  for (int tick = 2; tick <= 33; ++tick) {
    x.f->Tick = tick;
    x.sender.Encode(*x.f, x.b);
  }
  EXPECT_FALSE(x.sender.AcceptAck(x.ack, 16));  // frame 1 was overwritten by frame 33
  x.f->Tick = 34;
  EXPECT_EQ(AuthorityCodec::BaselineTick(x.b, x.sender.Encode(*x.f, x.b)), -1);
  // Older than the current acknowledgement, wrong length, foreign magic.
  std::vector<std::uint8_t> a(16);
  x.f->Tick = 30;
  AuthorityReplication::WriteAck(*x.f, a);
  EXPECT_TRUE(x.sender.AcceptAck(a, 16));
  x.f->Tick = 29;
  AuthorityReplication::WriteAck(*x.f, a);
  EXPECT_FALSE(x.sender.AcceptAck(a, 16));
  EXPECT_FALSE(x.sender.AcceptAck(a, 15));
  x.f->Epoch = 0;
  EXPECT_EQ(AuthorityReplication::WriteAck(*x.f, a), 0);
  // A delta against a baseline the receiver does not hold fails to decode.
  AuthorityReplication fresh;
  x.f->Epoch = 1;
  x.f->Tick = 35;
  const int n = x.sender.Encode(*x.f, x.b);
  ASSERT_GE(AuthorityCodec::BaselineTick(x.b, n), 0);
  EXPECT_FALSE(fresh.Decode(x.b, n, *x.back));
}

}  // namespace
}  // namespace net
