// A Stormcaller in the caster arena casts its beam, bolt and orb at dummies
// through the loop on the headless backend. With the catalogue's storm
// looks drawn for every effect, the orb arcing to what it strikes and a
// Tempest reach under the caster, the world hashes tick for tick as it does
// with no looks at all: the looks draw only from the platform's random.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "game/session/GameLoop.h"
#include "net/wire/WorldHash.h"
#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Ref.h"
#include "presentation/effects/ArcHopView.h"
#include "presentation/effects/EffectLibrary.h"
#include "presentation/effects/EffectMoments.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/looks/storm/StormBeam.h"
#include "presentation/looks/storm/StormBolt.h"
#include "presentation/looks/storm/StormOrb.h"
#include "presentation/looks/storm/TempestReach.h"
#include "sim/core/SimEvent.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "tests/support/CasterArena.h"

namespace {

using namespace presentation;
using sim::AbilityId;
using sim::Buttons;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kTicks = 300;

// The beam for 40 frames, then the bolt, then the orb, then a rest.
Buttons Held(int frame) {
  switch ((frame / 40) % 4) {
    case 0:
      return Buttons::Primary;
    case 1:
      return Buttons::Secondary;
    case 2:
      return Buttons::SlotQ;
    default:
      return Buttons::None;
  }
}

struct Drawn {
  std::vector<std::uint64_t> Hashes;
  int Beams = 0;
  int Bolts = 0;
  int Orbs = 0;
  int OrbStrikes = 0;
  int OrbArcs = 0;
};

Drawn CastThrough(bool looks) {
  platform::Platform host;
  RegisterEffectAssets();
  const std::shared_ptr<const EffectLibrary> library = EffectCatalogue();
  sim_testing::CasterArena a(
      sim_testing::WorldBuilder()
          .Player(sim_testing::At(0, 0), AbilityId::ArcBeam, AbilityId::ArcLightning)
          .Enemy(sim::EnemyKind::Dummy, sim_testing::At(5, 0))
          .Enemy(sim::EnemyKind::Dummy, sim_testing::At(6, 2))
          .Enemy(sim::EnemyKind::Dummy, sim_testing::At(4, -2))
          .Build());
  a.Player.Slots[2] = AbilityId::LightningOrb;
  game::GameLoop loop(a.Sim.get());
  std::map<int, platform::Ref<EffectView>> effects;
  std::map<int, platform::Ref<EnemyView>> enemies;
  if (looks) {
    for (const auto& enemy : a.World.Enemies) {
      platform::GameObject& body = platform::GameObject::Create("Dummy");
      auto& view = body.AddComponent<EnemyView>();
      view.Bind(&loop, enemy->Id);
      enemies[enemy->Id] = &view;
    }
    if (platform::GameObject* made = platform::Assets::Instantiate(library->TempestReach))
      made->GetComponent<TempestReach>()->Bind(&loop, a.Player.Id, 1.0f);
  }
  Drawn drawn;
  sim::PlayerCommand command;
  const auto commands = [&]() -> std::optional<std::span<const sim::PlayerCommand>> {
    return std::span<const sim::PlayerCommand>(&command, 1);
  };
  const int last = a.World.Tick + kTicks;
  for (int frame = 0; a.World.Tick < last; ++frame) {
    command =
        sim::PlayerCommand(a.Player.Id, {}, sim_testing::At(5, 0), Held(frame), std::nullopt, {});
    const int before = a.World.Tick;
    loop.Advance(kFrame, commands);
    for (const sim::SimEvent& e : loop.FrameEvents()) {
      if (!looks) break;
      if (e.Type == sim::SimEventType::EffectSpawned) {
        const sim::EffectState* state = loop.FindEffect(e.Subject);
        if (state == nullptr) continue;
        const std::string& name = library->For(*state, &a.World);
        platform::GameObject* made = name.empty() ? nullptr : platform::Assets::Instantiate(name);
        EffectView* view = made != nullptr ? made->GetComponent<EffectView>() : nullptr;
        if (view == nullptr) continue;
        view->Show(&loop, *state, 1.0f);
        effects[e.Subject] = view;
        drawn.Beams += view->GetComponent<StormBeam>() != nullptr;
        drawn.Bolts += view->GetComponent<StormBolt>() != nullptr;
        drawn.Orbs += view->GetComponent<StormOrb>() != nullptr;
      } else if (e.Type == sim::SimEventType::EffectEnded) {
        if (EffectView* view = effects[e.Subject].Get()) view->End();
      } else if (e.Type == sim::SimEventType::EnemyHit) {
        const EffectView* view = effects[e.Other].Get();
        const sim::EffectState* state = view != nullptr ? view->State() : nullptr;
        const bool orb = state != nullptr && state->IsOrb() && !state->Dead;
        const std::size_t arcs = platform::Objects::FindAll<ArcHopView>().size();
        EffectMoments::AreaStruck(view, enemies[e.Subject].Get());
        if (orb) {
          ++drawn.OrbStrikes;
          drawn.OrbArcs += static_cast<int>(platform::Objects::FindAll<ArcHopView>().size() - arcs);
        }
      }
    }
    host.Step(kFrame);
    if (a.World.Tick != before) drawn.Hashes.push_back(net::WorldHash::Of(a.World));
  }
  return drawn;
}

TEST(StormLooksHash, TheWorldHashesTheSameWithTheStormLooksOnAsOff) {
  const Drawn off = CastThrough(false);
  const Drawn on = CastThrough(true);
  EXPECT_GE(on.Beams, 1);
  EXPECT_GE(on.Bolts, 1);
  EXPECT_GE(on.Orbs, 1);
  EXPECT_GE(on.OrbStrikes, 1);
  // Every strike of a live orb on an enemy plays one arc.
  EXPECT_EQ(on.OrbArcs, on.OrbStrikes);
  ASSERT_GE(off.Hashes.size(), 100u);
  EXPECT_EQ(off.Hashes, on.Hashes);
}

}  // namespace
