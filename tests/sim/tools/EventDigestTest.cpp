#include "tools/headless/EventDigest.h"

#include <gtest/gtest.h>

#include "sim/core/ids/AiTypes.h"

namespace {

using namespace sim;

// The values were taken from the digest as it hashed each field by hand; the
// headless digests of whole runs depend on these bytes not moving.
TEST(EventDigest, HashesEveryFieldAtItsOwnWidthInDeclarationOrder) {
  const SimEvent full{.Type = SimEventType::EnemyHit,
                      .Subject = 7,
                      .Other = -8,
                      .Position = Vec2(SimScalar(1), SimScalar(-2)),
                      .SegmentEnd = Vec2(SimScalar(5), SimScalar::FromRaw(-6)),
                      .Amount = SimScalar::FromRaw(0x123456789),
                      .Element = Element::Storm,
                      .Reaction = ReactedState::Steam,
                      .Ability = AbilityId::IceLance,
                      .Status = StatusKind::Brittle,
                      .OtherElement = Element::Frost,
                      .FromArea = true,
                      .Group = DamageGroup::Status,
                      .Owner = -2,
                      .ReactionAmount = SimScalar(4),
                      .Crit = true,
                      .Cause = static_cast<AiAttack>(29)};
  headless::EventDigest digest;
  EXPECT_EQ(digest.Value(), headless::EventDigest::Basis);
  digest.Add(full);
  EXPECT_EQ(digest.Value(), 0x0A377932BC007BDCull);
  digest.Add(SimEvent{});
  EXPECT_EQ(digest.Value(), 0xC0DA3B5108C1C7B4ull);
}

}  // namespace
