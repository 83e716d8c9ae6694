#pragma once
// Seed 1's run with four seats played by the bots through the game's loop on
// the headless backend in strict mode, fast-forwarded undrawn to the
// Catacomb Lich's fight.
#include "presentation/scene/GameSceneDressing.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "tests/support/BotRunLoop.h"

namespace lich_testing {

class LichFightRun : public velmora_testing::BotRunLoopTest {
 protected:
  static bool LichUp() {
    const sim::SimWorld& w = World();
    return w.Boss != nullptr && w.Boss->Kind == sim::EnemyKind::CatacombBoss &&
           w.Boss->EnemyId != 0;
  }
  // True once the Lich is up, false when the run ended first.
  bool ReachLich() {
    StartRun(presentation::DressGameScene, nullptr, 1);
    Backend->SetStrict(true);
    Present(false);
    FastForward([] { return !LichUp() && (World().Run == nullptr || !World().Run->Over); }, 40000);
    return LichUp();
  }
};

}  // namespace lich_testing
