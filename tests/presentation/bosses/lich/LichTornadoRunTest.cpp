// The frost tornado, the part of the Lich view that draws it, over seed 1's
// Lich fight played through the game's loop on the headless backend with the
// world view binding the Lich view on its template: while a tornado lives
// the part follows the Lich's record, every one of its shards is up and
// stands in the funnel's cone over the tornado, and once the record lets it
// go the funnel is gone within its 0.4 s fade.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "game/world/SimSpace.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "presentation/bosses/lich/LichTornado.h"
#include "presentation/bosses/lich/LichView.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "tests/presentation/bosses/lich/LichFightRun.h"

namespace {

using presentation::LichTornado;
using presentation::LichView;

class LichTornadoRun : public lich_testing::LichFightRun {};

constexpr double kFrame = 1.0 / 30.0;
// The most a tornado moves over one frame's interpolation, in metres.
constexpr float kSlack = 0.5f;

int Active(const LichTornado& tornado) {
  int n = 0;
  for (const auto& t : tornado.Funnel())
    if (t.Get() != nullptr && t->GameObject().ActiveInHierarchy()) ++n;
  return n;
}

TEST_F(LichTornadoRun, Seed1FunnelFollowsEachTornadoAndFadesOnceItEnds) {
  ASSERT_TRUE(ReachLich()) << "seed 1 reaches the Catacomb Lich";
  Present(true);
  platform::Ref<LichView> ref;
  int tornadoes = 0, livingFrames = 0, fades = 0, lastId = 0;
  double endedAt = -1.0, now = 0.0, longestFade = 0.0;
  for (int f = 0; f < 6000; ++f) {
    Backend->Step(kFrame);
    now += kFrame;
    const sim::SimWorld& w = World();
    if (w.Run != nullptr && w.Run->Over) break;
    if (ref.Get() == nullptr) ref = platform::Objects::FindFirst<LichView>();
    const LichView* view = ref.Get();
    if (view == nullptr) continue;
    if (view->Dead() || w.Boss == nullptr) break;
    const LichTornado& tornado = view->TornadoPart();
    const sim::LichState& lich = w.Boss->Lich;
    if (lich.TornadoAlive()) {
      if (lich.TornadoId != lastId) {
        ++tornadoes;
        lastId = lich.TornadoId;
        endedAt = -1.0;
      }
      ++livingFrames;
      ASSERT_EQ(tornado.Id(), lich.TornadoId) << "tick " << w.Tick;
      ASSERT_EQ(Active(tornado), LichTornado::FunnelShards) << "tick " << w.Tick;
      const platform::Vector3 at = game::SimSpace::ToWorld(lich.TornadoAt, 0.0f);
      for (const auto& t : tornado.Funnel()) {
        const platform::Vector3 p = t->Position();
        EXPECT_LE(std::hypot(p.x - at.x, p.z - at.z), LichTornado::FunnelMouth + kSlack)
            << "tick " << w.Tick;
        EXPECT_GE(p.y, -0.2f);
        EXPECT_LE(p.y, LichTornado::FunnelHeight + 0.2f);
      }
      continue;
    }
    if (lastId == 0) continue;
    if (endedAt < 0.0) endedAt = now;
    if (tornado.Id() == 0) {
      EXPECT_EQ(Active(tornado), 0);
      longestFade = std::max(longestFade, now - endedAt);
      EXPECT_LE(now - endedAt, 0.4 + 2.0 * kFrame) << "the funnel fades within 0.4 s";
      ++fades;
      lastId = 0;
    }
  }
  std::printf("tornadoes %d, frames alive %d, funnels faded %d, longest fade %.2f s\n", tornadoes,
              livingFrames, fades, longestFade);
  EXPECT_GE(tornadoes, 1) << "the fight raises a tornado";
  EXPECT_GE(fades, tornadoes - 1) << "every tornado but one the death cut short fades";
}

}  // namespace
