// A bot with a point pending weighs the game's tree on every tick, so once its
// scratch is warm that must not touch the heap.
#include <gtest/gtest.h>

#include <optional>

#include "sim/bots/build/BotBuildPolicy.h"
#include "sim/core/RunState.h"
#include "sim/core/stats/SkillTree.h"
#include "tests/support/CountedNew.h"

namespace {

using namespace sim;

TEST(BotLearnAllocation, AWarmScratchWeighsEveryPointWithoutAllocating) {
#ifdef VELMORA_SANITIZED
  GTEST_SKIP() << "a sanitizer owns operator new";
#endif
  const RunState run(nullptr, SkillTree::Full());
  RunPlayer member;
  member.PlayerId = 1;
  member.Class = ClassId::Pyromancer;
  member.Points = 1;
  member.Spellbook = {AbilityId::Fireball};
  member.Learned.reserve(64);
  member.Learned.push_back(run.Tree->StartFor(ClassId::Pyromancer));
  BotBuildPolicy::LearnScratch scratch;
  ASSERT_GE(BotBuildPolicy::Target(*run.Tree, member, BotTheme::Support), 0);
  ASSERT_TRUE(BotBuildPolicy::Learn(run, member, BotTheme::Support, scratch).has_value());
  // A walk of points toward the bot's keystone, each asked as on a tick.
  for (int point = 0; point < 12; ++point) {
    SCOPED_TRACE(point);
    testsupport::CountedNews = 0;
    testsupport::CountingNew = true;
    const std::optional<PlayerAction> action =
        BotBuildPolicy::Learn(run, member, BotTheme::Support, scratch);
    testsupport::CountingNew = false;
    EXPECT_EQ(testsupport::CountedNews.load(), 0);
    ASSERT_TRUE(action.has_value());
    ASSERT_EQ(action->Kind, ActionKind::LearnNode);
    member.Learned.push_back(action->Value);
  }
}

}  // namespace
