// The Forge fight of seed 8 played through the game's loop on the headless
// backend in strict mode, the world view binding the Forge view on the
// Colossus's template: every wind-up shows "ForgeShape" quads in the draw
// records until its strike, the walking body lands its feet in turn with
// the landing foot standing on the floor where it is told, the body is drawn where the loop
// interpolates the boss, and it is gone while sunk and back after each emergence.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "game/world/SimSpace.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "presentation/bosses/forge/ColossusRig.h"
#include "presentation/bosses/forge/ForgeFootfalls.h"
#include "presentation/bosses/forge/ForgeLook.h"
#include "presentation/bosses/forge/ForgeView.h"
#include "presentation/scene/GameSceneDressing.h"
#include "presentation/world/WorldView.h"
#include "sim/core/RunState.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/AiAttacks.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HazardState.h"
#include "tests/support/BotRunLoop.h"

namespace {

using presentation::ForgeFootfalls;
using presentation::ForgeView;
using sim::SimEventType;

class ForgeViewRun : public velmora_testing::BotRunLoopTest {};

int WarningDraws(const std::vector<platform::DrawRecord>& draws) {
  int n = 0;
  for (const platform::DrawRecord& d : draws)
    if (d.Path.find("ForgeShapes/ForgeShape/") != std::string::npos) ++n;
  return n;
}

TEST_F(ForgeViewRun, Seed8FightWarnsWalksAndSinksThroughTheLoop) {
  StartRun(presentation::DressGameScene, nullptr, 8);
  Backend->SetStrict(true);
  Present(false);
  const auto forgeUp = [] {
    const sim::SimWorld& w = World();
    return w.Boss != nullptr && w.Boss->Kind == sim::EnemyKind::ForgeBoss && w.Boss->EnemyId != 0;
  };
  FastForward([&] { return !forgeUp() && (World().Run == nullptr || !World().Run->Over); }, 40000);
  ASSERT_TRUE(forgeUp()) << "seed 8 reaches the Forge Colossus";
  const int fightFrom = World().Tick;
  const int bossId = World().Boss->EnemyId;
  Present(true);

  // Which foot each landing was, told by the view's own notification.
  std::vector<platform::Vector3> landed;
  const int token =
      ForgeFootfalls::Landed.Add([&](platform::Vector3 at, float) { landed.push_back(at); });

  std::map<sim::BossAttack, int> windUps;
  int windFrames = 0, undrawn = 0, followed = 0, landings = 0, planted = 0, alternated = 0;
  int sinks = 0, risen = 0, lastTick = fightFrom;
  std::vector<int> sinkTicks;
  bool wasWinding = false, sunkSeen = false, wasSunk = false, anvilLanded = false, sucked = false;
  int windStart = 0;
  int lastFoot = 0, lastLanding = -1000, steps = 0;
  bool died = false;
  platform::Ref<ForgeView> ref;
  constexpr double kFrame = 1.0 / 30.0;
  for (int f = 0; f < 20000 && !died; ++f) {
    landed.clear();
    Backend->Step(kFrame);
    const sim::SimWorld& w = World();
    if (w.Run != nullptr && w.Run->Over) break;
    lastTick = w.Tick;
    if (ref.Get() == nullptr) ref = platform::Objects::FindFirst<ForgeView>();
    ForgeView* view = ref.Get();
    for (const sim::SimEvent& e : Loop().FrameEvents())
      if (e.Subject == bossId && e.Type == SimEventType::EnemyDied) died = true;
    const sim::BossState* boss = w.Boss.get();
    const sim::EnemyState* body = w.FindEnemy(bossId);
    if (view == nullptr || boss == nullptr || body == nullptr || died) continue;
    const sim::StateId state = boss->Ai.State;

    // Wind-ups: warned from their first drawn frame until they strike.
    // The Great Forging warns with its crack network, and an anvil toss only
    // once an anvil is in flight: neither paints a live telegraph here.
    bool inFlight = false;
    for (const auto& h : w.Hazards)
      inFlight = inFlight || (h != nullptr && h->Kind == sim::HazardKind::AnvilCrush);
    const bool warned = state.Attack != sim::AiAttack::GreatForging &&
                        (state.Attack != sim::AiAttack::AnvilToss || inFlight);
    const bool winding = presentation::ForgeLook::Winding(state) && !boss->InRift() && warned;
    if (winding && (!wasWinding || boss->Ai.StateStartTick != windStart)) {
      ++windUps[sim::AiAttacks::ToBoss(state.Attack)];
      windStart = boss->Ai.StateStartTick;
    }
    if (winding) {
      ++windFrames;
      if (WarningDraws(Backend->DrawRecords()) == 0) {
        ++undrawn;
        ADD_FAILURE() << "no warning at tick " << w.Tick << " in "
                      << static_cast<int>(state.Attack);
      }
    }
    wasWinding = winding;

    // Drawn where the loop interpolates the boss (the shudder shakes it).
    if (!presentation::ForgeLook::ExhaustPulseTell(state)) {
      const platform::Vector3 drawn =
          game::SimSpace::ToWorld(Loop().Interpolated(bossId, body->Position), 0.0f);
      const platform::Vector3 at = view->Transform().Position();
      EXPECT_NEAR(at.x, drawn.x, 1e-3f) << w.Tick;
      EXPECT_NEAR(at.z, drawn.z, 1e-3f) << w.Tick;
      ++followed;
    }

    // Routed by the world view: struck anvils land in the view's memory, and
    // the vent's wind-up pulls.
    for (const auto& [hazard, seen] : view->Memory()) anvilLanded = anvilLanded || seen.Landed;
    sim::Vec2 pull{};
    sucked = sucked || view->VentSucking(pull);

    // Sinking and rising.
    const bool sunk = boss->InRift();
    if (sunk && !wasSunk) {
      ++sinks;
      sinkTicks.push_back(w.Tick);
    }
    if (sunk && view->Presence() == 0.0f) sunkSeen = true;
    if (!sunk && sunkSeen && view->Presence() == 1.0f) {
      ++risen;
      sunkSeen = false;
    }
    wasSunk = sunk;

    // Feet: each landing plants the foot it names, in turn.
    const presentation::ColossusRig* rig = view->Rig();
    ASSERT_NE(rig, nullptr) << "the Colossus template carries the sixteen bones";
    for (const platform::Vector3 at : landed) {
      ++landings;
      const platform::Vector3 right = rig->Bone("Foot.R").Position();
      const platform::Vector3 left = rig->Bone("Foot.L").Position();
      const float dr = glm::length(platform::Vector3{right.x - at.x, 0.0f, right.z - at.z});
      const float dl = glm::length(platform::Vector3{left.x - at.x, 0.0f, left.z - at.z});
      const int foot = dr <= dl ? 1 : 2;
      // The landing is told at the named foot's ground point, and that foot
      // stands on the floor: its bone at ankle height, the sole under it
      // touching the ground.
      const float ankle = presentation::ColossusRig::AnkleHeight * rig->Model().LossyScale().y;
      const float height = (foot == 1 ? right : left).y - ankle;
      if (std::min(dr, dl) <= 0.01f && std::abs(height) <= 0.01f)
        ++planted;
      else
        ADD_FAILURE() << "landing " << std::min(dr, dl) << " m from foot " << foot << ", " << height
                      << " m above the floor at tick " << w.Tick;
      // A walk that stopped starts again on the left foot.
      if (w.Tick - lastLanding > 45) lastFoot = 0;
      lastLanding = w.Tick;
      if (lastFoot != 0) {
        ++steps;
        if (foot != lastFoot) ++alternated;
      }
      lastFoot = foot;
    }
  }
  ForgeFootfalls::Landed.Remove(token);
  std::printf("Forge fight of seed 8 through the loop: ticks %d to %d, %d landings, %d sinks\n",
              fightFrom, lastTick, landings, sinks);
  for (const int t : sinkTicks) std::printf("  sunk from tick %d\n", t);
  for (const auto& [attack, n] : windUps)
    std::printf("  %s: %d wind-ups\n", sim::ToString(attack).c_str(), n);
  EXPECT_TRUE(died);
  EXPECT_TRUE(anvilLanded);
  EXPECT_TRUE(sucked);
  EXPECT_GT(windFrames, 0);
  EXPECT_EQ(undrawn, 0);
  EXPECT_GT(followed, 0);
  EXPECT_GE(landings, 10);
  EXPECT_EQ(planted, landings);
  EXPECT_GT(steps, 0);
  EXPECT_EQ(alternated, steps);
  EXPECT_GE(sinks, 2);
  EXPECT_GE(risen, sinks);
}

}  // namespace
