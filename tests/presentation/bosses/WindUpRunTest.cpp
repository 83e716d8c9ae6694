// Wind-ups in a real run: through the first room of seed 1's four-bot run
// (the local seat played by the bots' controller, strict mode), every
// wind-up frame draws its footprint where the blow lands, fill and rim at
// their queues, progress never falling, and the strike frame pops it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "game/session/GameLoop.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/Transform.h"
#include "presentation/looks/TelegraphView.h"
#include "presentation/world/WorldScene.h"
#include "presentation/world/WorldView.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/enemies/EnemyAttacks.h"
#include "tests/presentation/support/BotSeat.h"
#include "tests/presentation/support/SoloRun.h"

namespace {

using presentation::TelegraphView;
using sim::SimEventType;

// Plays a real run frame by frame and compares each ordinary enemy's telegraph with the footprint
// worked out from the simulation. Each frame first steps the game, then handles wind-ups that
// began, then checks strikes against the telegraphs noted in the frame before, and last notes and
// measures those now winding up. That order matters, because an enemy that has just struck may no
// longer be winding up. Bosses and the Mend attack are left out throughout.
constexpr double kFrame = 1.0 / 60.0;

// Turns the local x axis by the rotation and reads its angle on the ground in degrees. The z is
// negated because a positive turn about the y axis takes +x towards -z, so a quarter turn reads as
// +90.
float YawOf(const platform::Transform& t) {
  const platform::Vector3 x = t.Rotation() * platform::Vector3(1.0f, 0.0f, 0.0f);
  return std::atan2(-x.z, x.x) * 57.2957795f;
}

// Gives the shorter way round between two angles: 359 and 1 differ by 358, which becomes 2.
float AngleGap(float a, float b) {
  const float d = std::fmod(std::abs(a - b), 360.0f);
  return std::min(d, 360.0f - d);
}

// The telegraph draws of this frame at a world point, by _Part.
std::map<int, int> QueuesAt(const platform::Platform& backend, platform::Vector3 at) {
  // Keyed by part, so several draws of the same part at one point count once and the last one's
  // queue is kept.
  std::map<int, int> queues;
  for (const platform::DrawRecord& draw : backend.DrawRecords()) {
    if (draw.Shader != "Velmora/Telegraph") continue;
    // The fourth column of the matrix is the translation. Height is not compared, so a fill and a
    // rim at different heights still match.
    const platform::Vector3 p(draw.Matrix[3][0], draw.Matrix[3][1], draw.Matrix[3][2]);
    if (std::abs(p.x - at.x) > 1e-3f || std::abs(p.z - at.z) > 1e-3f) continue;
    const auto part = draw.Properties.find("_Part");
    if (part == draw.Properties.end()) continue;
    queues[static_cast<int>(std::get<float>(part->second))] = draw.Queue;
  }
  return queues;
}

class WindUpRunTest : public presentation_testing::SoloRunTest {};

TEST_F(WindUpRunTest, EveryWindUpOfTheFirstRoomShowsWhereItsBlowLands) {
  OpenHub(Dressing(presentation::AddWorldPresentation), presentation_testing::BotSeatInput::Make,
          true);
  EnterRun(sim::ClassId::Pyromancer, 4);
  presentation::WorldView& view = SceneView();
  std::map<int, const TelegraphView*> bound;
  std::map<int, float> lastProgress;
  int started = 0;
  int firstTick = -1;
  int checked = 0;
  int pops = 0;
  bool cleared = false;
  // The cap is 6000 / 60 = 100 s of play, so a room that is never cleared fails the test instead
  // of hanging it.
  for (int frame = 0; frame < 6000 && !cleared; ++frame) {
    Backend->Step(kFrame);
    const sim::SimWorld& world = World();
    std::vector<int> starts, strikes;
    if (Has(SimEventType::TelegraphStarted, &starts)) {
      for (int id : starts) {
        const sim::EnemyState* e = world.FindEnemy(id);
        if (e == nullptr || e->IsBoss() || e->Attack == sim::AttackKind::Mend) continue;
        if (firstTick < 0) firstTick = world.Tick;
        ++started;
        // A new wind-up starts its progress over, so the old value must go or the check that
        // progress never falls would fail.
        lastProgress.erase(id);
      }
    }
    // The result is not needed: with no strikes the list stays empty and the loop does nothing.
    Has(SimEventType::EnemyAttacked, &strikes);
    for (int id : strikes) {
      const auto found = bound.find(id);
      // An enemy that was not noted in the frame before has no telegraph to check.
      if (found == bound.end()) continue;
      const sim::EnemyState* e = world.FindEnemy(id);
      if (e == nullptr || e->Attack == sim::AttackKind::Bombard) continue;
      EXPECT_EQ(found->second->State(), TelegraphView::Phase::Popping) << "enemy " << id;
      EXPECT_EQ(found->second->ShownProgress(), 1.0f);
      ++pops;
      lastProgress.erase(id);
    }
    // The pointers are kept for one frame only and looked up anew, and this has to wait until the
    // strikes have used them.
    bound.clear();
    for (const auto& enemy : world.Enemies) {
      if (!enemy->Alive() || !enemy->WindingUp() || enemy->Attack == sim::AttackKind::Mend ||
          enemy->IsBoss())
        continue;
      const TelegraphView* telegraph = view.TelegraphOf(enemy->Id);
      ASSERT_NE(telegraph, nullptr) << "enemy " << enemy->Id << " at tick " << world.Tick;
      bound[enemy->Id] = telegraph;
      SCOPED_TRACE(testing::Message() << "enemy " << enemy->Id << " tick " << world.Tick);
      // A swing is laid out with the facing the loop interpolates between ticks, because it is
      // drawn that way; other attacks take their shape from the simulation at the current tick.
      const TelegraphView::Footprint want =
          enemy->Attack == sim::AttackKind::Swing
              ? TelegraphView::SwingLayout(
                    *enemy, Loop().InterpolatedFacing(enemy->Id, enemy->AttackDirection))
              : TelegraphView::Layout(sim::EnemyAttacks::Shape(*enemy, world.Tick));
      const platform::Vector3 at = telegraph->Transform().Position();
      EXPECT_NEAR(at.x, want.Centre.x, 1e-4f);
      EXPECT_NEAR(at.z, want.Centre.z, 1e-4f);
      EXPECT_LE(AngleGap(YawOf(telegraph->Transform()), want.Yaw), 0.01f);
      const platform::Vector3 scale = telegraph->FootprintRenderer()->Transform().LocalScale();
      EXPECT_NEAR(scale.x, want.Size.x, 1e-4f);
      EXPECT_NEAR(scale.y, want.Size.y, 1e-4f);
      const std::map<int, int> queues = QueuesAt(*Backend, at);
      ASSERT_EQ(queues.size(), 2u) << "a fill and a rim are drawn";
      // The fill has the lower queue and the rim the higher one, so the rim is drawn after it.
      EXPECT_EQ(queues.at(1), 2995);
      EXPECT_EQ(queues.at(2), 3010);
      const float progress = telegraph->ShownProgress();
      // The first frame of a wind-up has nothing to compare with; after that an equal value
      // passes, as two frames may show the same progress.
      if (const auto last = lastProgress.find(enemy->Id); last != lastProgress.end()) {
        EXPECT_GE(progress, last->second);
      }
      lastProgress[enemy->Id] = progress;
      ++checked;
    }
    if (Has(SimEventType::DoorsOpened)) cleared = true;
  }
  std::printf("first room: %d wind-ups, the first at tick %d; %d frames checked, %d pops\n",
              started, firstTick, checked, pops);
  // Most checks sit inside loops that could run zero times, so these counts make sure that the
  // room was cleared and that wind-ups, frames and pops were really seen.
  EXPECT_TRUE(cleared);
  EXPECT_GT(started, 0);
  EXPECT_GT(checked, 0);
  EXPECT_GT(pops, 0);
}

}  // namespace
