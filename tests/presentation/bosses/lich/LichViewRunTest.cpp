// The Lich fight of seed 1 with four seats played through the game's loop on
// the headless backend in strict mode, the world view binding the Lich view
// on its template: every wind-up the view warns for has "LichShape" quads in
// the draw records from its first drawn frame until its strike or cancel,
// the spike pool never holds more than 220, and the body is drawn where the
// loop interpolates the boss.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "game/world/SimSpace.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "presentation/bosses/lich/LichView.h"
#include "presentation/core/WorldView.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AiAttacks.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/RunState.h"
#include "tests/presentation/bosses/lich/LichFightRun.h"

namespace {

using presentation::LichView;
using sim::AiAttack;
using sim::SimEventType;

class LichViewRun : public lich_testing::LichFightRun {};

int WarningDraws(const std::vector<platform::DrawRecord>& draws) {
  int n = 0;
  for (const platform::DrawRecord& d : draws)
    if (d.Path.find("LichShapes/LichShape/") != std::string::npos) ++n;
  return n;
}

// The wind-ups this view lays on the floor itself.
bool Warned(AiAttack attack) {
  return attack == AiAttack::IceSpearVolley || attack == AiAttack::RimeSpiral ||
         attack == AiAttack::FrostTornado || attack == AiAttack::RimeTrace ||
         attack == AiAttack::PillarWeb;
}

TEST_F(LichViewRun, Seed1FightWarnsEveryWindUpThroughTheLoop) {
  ASSERT_TRUE(ReachLich()) << "seed 1 reaches the Catacomb Lich";
  const int fightFrom = World().Tick;
  const int bossId = World().Boss->EnemyId;
  // Drawn only while a wind-up is under way: the rest of the fight needs no
  // draw lists and runs many times faster.
  bool drawing = false;

  std::map<AiAttack, int> windUps;
  int windFrames = 0, undrawn = 0, followed = 0, mostSpikes = 0, lastTick = fightFrom;
  int windStart = -1;
  bool died = false;
  platform::Ref<LichView> ref;
  constexpr double kFrame = 1.0 / 30.0;
  for (int f = 0; f < 6000 && !died; ++f) {
    Backend->Step(kFrame);
    const bool drawn = drawing;
    const sim::SimWorld& w = World();
    if (w.Run != nullptr && w.Run->Over) break;
    lastTick = w.Tick;
    if (ref.Get() == nullptr) ref = platform::Objects::FindFirst<LichView>();
    LichView* view = ref.Get();
    for (const sim::SimEvent& e : Loop().FrameEvents())
      if (e.Subject == bossId && e.Type == SimEventType::EnemyDied) died = true;
    const sim::BossState* boss = w.Boss.get();
    const sim::EnemyState* body = w.FindEnemy(bossId);
    const bool next = boss != nullptr && boss->Ai.State.Stage == sim::AiStage::WindUp;
    if (next != drawing) Present(next);
    drawing = next;
    if (view == nullptr || boss == nullptr || body == nullptr || died) continue;
    EXPECT_EQ(view->EnemyId(), bossId);
    mostSpikes = std::max(mostSpikes, static_cast<int>(view->Spikes().size()));

    const sim::StateId state = boss->Ai.State;
    const bool winding = state.Stage == sim::AiStage::WindUp && Warned(state.Attack) &&
                         !boss->InRift() && !view->Live().empty();
    if (winding && boss->Ai.StateStartTick != windStart) {
      ++windUps[state.Attack];
      windStart = boss->Ai.StateStartTick;
    }
    if (winding && drawn) {
      ++windFrames;
      if (WarningDraws(Backend->DrawRecords()) == 0) {
        ++undrawn;
        ADD_FAILURE() << "no warning at tick " << w.Tick << " in "
                      << static_cast<int>(state.Attack);
      }
    }
    const platform::Vector3 placed =
        game::SimSpace::ToWorld(Loop().Interpolated(bossId, body->Position), 0.0f);
    const platform::Vector3 at = view->Transform().Position();
    EXPECT_NEAR(at.x, placed.x, 1e-3f) << w.Tick;
    EXPECT_NEAR(at.z, placed.z, 1e-3f) << w.Tick;
    ++followed;
  }
  std::printf("Lich fight of seed 1 through the loop: ticks %d to %d, most spikes %d\n", fightFrom,
              lastTick, mostSpikes);
  for (const auto& [attack, n] : windUps)
    std::printf("  %s: %d wind-ups\n", sim::ToString(attack).c_str(), n);
  EXPECT_GT(windFrames, 0);
  EXPECT_EQ(undrawn, 0);
  EXPECT_GT(followed, 0);
  EXPECT_LE(mostSpikes, LichView::MaxLiveSpikes);
  EXPECT_TRUE(windUps.contains(AiAttack::IceSpearVolley));
}

}  // namespace
