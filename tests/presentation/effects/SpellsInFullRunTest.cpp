// Seed 1's four-bot run through the loop on the headless backend: the first
// lightning orb, ice effigy, meteor, arc beam, Whiteout and Inferno each get
// their view the frame they appear, are drawn, and once their effect ends
// nothing of them stays bound to it. Ticks come from the run's own events.
// (No seat of this run casts a cinder orbit.)
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/session/GameLoop.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/EffigyView.h"
#include "presentation/world/WorldScene.h"
#include "presentation/world/WorldView.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EffigyState.h"
#include "tests/support/BotRunLoop.h"

namespace {

using sim::AbilityId;
using sim::SimEventType;

class SpellsInFullRun : public velmora_testing::BotRunLoopTest {
 protected:
  static presentation::WorldView& View() {
    return *platform::Objects::FindAll<presentation::WorldView>(true).front();
  }
  // The active view object drawing effigy `id`, or none.
  static const platform::GameObject* EffigyObjectOf(int id) {
    if (const presentation::EffigyView* view = View().EffigyViewOf(id)) return &view->GameObject();
    for (const presentation::EffigyView* view :
         platform::Objects::FindAll<presentation::EffigyView>(false))
      if (view->State() != nullptr && view->State()->Id == id && !view->Ended())
        return &view->GameObject();
    return nullptr;
  }
  // The active view object drawing effect `id`, or none.
  static const platform::GameObject* ViewObjectOf(int id) {
    if (const presentation::EffectView* view = View().EffectViewOf(id)) return &view->GameObject();
    for (const presentation::EffectView* view :
         platform::Objects::FindAll<presentation::EffectView>(false))
      if (view->State() != nullptr && view->State()->Id == id) return &view->GameObject();
    return nullptr;
  }
  bool DrawnUnder(const std::string& root) const {
    for (const platform::DrawRecord& draw : Backend->DrawRecords())
      if (draw.Path.find(root + "/") != std::string::npos || draw.Path.ends_with(root)) return true;
    return false;
  }
};

struct Watch {
  // The effect of this ability, or with Effigy the summoned effigy.
  AbilityId Ability;
  const char* Name;
  bool Effigy = false;
  int Id = 0;
  int SpawnTick = -1;
  int EndTick = -1;
  bool Viewed = false;
  bool Drawn = false;
  bool Released = false;
  float EndAge = 0.0f;
};

TEST_F(SpellsInFullRun, Seed1sSpellsEachGetTheirViewAreDrawnAndEndCleanly) {
  StartRun(presentation::AddWorldPresentation, nullptr, 1);
  Present(false);
  std::vector<Watch> watches{{AbilityId::LightningOrb, "lightning orb"},
                             {AbilityId::IceEffigy, "ice effigy", true},
                             {AbilityId::Meteor, "meteor"},
                             {AbilityId::ArcBeam, "arc beam"},
                             {AbilityId::Whiteout, "Whiteout"},
                             {AbilityId::Inferno, "Inferno"}};
  constexpr float kReleaseSeconds = 4.0f;
  constexpr int kLastTick = 12000;
  // Every effect seen, and each released or past the time it had to be.
  const auto settled = [&watches] {
    for (const Watch& w : watches)
      if (!w.Released && (w.EndTick < 0 || w.EndAge <= kReleaseSeconds)) return false;
    return true;
  };
  for (int frame = 0; frame < 40000 && !settled(); ++frame) {
    // Frame by frame while a watched effect waits to be drawn, else in long
    // frames with nothing drawn.
    bool drawing = false;
    for (const Watch& w : watches) drawing = drawing || (w.Id != 0 && !w.Drawn);
    Present(drawing);
    const double seconds = drawing ? velmora_testing::kBotRunFrame : 0.25;
    Backend->Step(seconds);
    const sim::SimWorld& world = World();
    for (const sim::SimEvent& e : Loop().FrameEvents())
      for (Watch& w : watches) {
        const SimEventType spawned =
            w.Effigy ? SimEventType::EffigySummoned : SimEventType::EffectSpawned;
        const SimEventType ended = w.Effigy ? SimEventType::EffigyEnded : SimEventType::EffectEnded;
        if (e.Type == spawned && w.Id == 0 && (w.Effigy || e.Ability == w.Ability)) {
          w.Id = e.Subject;
          w.SpawnTick = world.Tick;
        }
        if (e.Type == ended && w.Id != 0 && e.Subject == w.Id) w.EndTick = world.Tick;
      }
    for (Watch& w : watches) {
      if (w.Id == 0 || w.Released) continue;
      const platform::GameObject* object = w.Effigy ? EffigyObjectOf(w.Id) : ViewObjectOf(w.Id);
      if (w.EndTick < 0) {
        w.Viewed = w.Viewed || object != nullptr;
        if (drawing && object != nullptr && DrawnUnder(object->Name())) w.Drawn = true;
        continue;
      }
      w.EndAge += static_cast<float>(seconds);
      if (object == nullptr) w.Released = true;
    }
    if ((world.Run != nullptr && world.Run->Over) || world.Tick > kLastTick) break;
  }
  for (const Watch& w : watches) {
    std::printf("%s: effect %d from tick %d to %d, viewed %d, drawn %d, released %d\n", w.Name,
                w.Id, w.SpawnTick, w.EndTick, w.Viewed, w.Drawn, w.Released);
    EXPECT_NE(w.Id, 0) << w.Name << " is cast in seed 1's run";
    EXPECT_TRUE(w.Viewed) << w.Name;
    EXPECT_TRUE(w.Drawn) << w.Name;
    EXPECT_GE(w.EndTick, w.SpawnTick) << w.Name;
    EXPECT_TRUE(w.Released) << w.Name << " stays bound " << kReleaseSeconds << " s after its end";
  }
}

}  // namespace
