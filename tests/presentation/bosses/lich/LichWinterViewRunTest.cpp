// The Absolute Winter of seed 1's Lich fight with four seats, through the
// game's loop on the headless backend in strict mode: once the gathering
// has grown the shadows in, what the view draws dark behind the six pillars
// is exactly where the simulation shelters, the pillars cast no shadows of
// their own, and they get them back when the winter is over.
#include <gtest/gtest.h>

#include <cstdio>
#include <utility>
#include <vector>

#include "platform/core/Objects.h"
#include "platform/core/Ref.h"
#include "platform/render/Renderer.h"
#include "presentation/bosses/lich/LichView.h"
#include "presentation/rooms/RoomView.h"
#include "sim/core/RunState.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "tests/presentation/bosses/lich/LichFightRun.h"
#include "tests/presentation/bosses/lich/WinterShelter.h"

namespace {

using presentation::LichView;
using sim::AiAttack;
using sim::AiStage;

class LichWinterViewRun : public lich_testing::LichFightRun {};

using Casting = std::vector<std::pair<platform::Ref<platform::Renderer>, bool>>;

void Gather(platform::GameObject& object, Casting& into) {
  for (platform::Renderer* r : object.GetComponents<platform::Renderer>())
    into.emplace_back(r, r->CastShadows());
  for (int i = 0; i < object.Transform().ChildCount(); ++i)
    Gather(object.Transform().Child(i).GameObject(), into);
}

Casting PillarCasting() {
  Casting casting;
  if (const presentation::RoomView* room = presentation::RoomView::Find())
    for (platform::GameObject* pillar : room->GravePillarPieces()) Gather(*pillar, casting);
  return casting;
}

bool InWinter(const sim::SimWorld& w) {
  return w.Boss != nullptr && w.Boss->Ai.State.Attack == AiAttack::AbsoluteWinter &&
         (w.Boss->Ai.State.Stage == AiStage::Gathering ||
          w.Boss->Ai.State.Stage == AiStage::Bursting);
}

TEST_F(LichWinterViewRun, Seed1WinterShadowsShelterWhereTheSimulationDoes) {
  ASSERT_TRUE(ReachLich()) << "seed 1 reaches the Catacomb Lich";
  const Casting before = PillarCasting();
  ASSERT_FALSE(before.empty());
  ASSERT_TRUE(FramesUntil(
      [] {
        const sim::SimWorld& w = World();
        return w.Boss == nullptr || (w.Boss->Ai.State.Attack == AiAttack::AbsoluteWinter &&
                                     w.Boss->Ai.State.Stage == AiStage::Gathering);
      },
      20000));
  ASSERT_NE(World().Boss, nullptr) << "the Lich gathers its winter";
  const int gatherFrom = World().Boss->Ai.StateStartTick;
  // Past the first third of the wind-up the shadows are fully grown.
  ASSERT_TRUE(FramesUntil([&] { return World().Tick >= gatherFrom + 60; }, 200));
  ASSERT_TRUE(InWinter(World()));

  LichView* view = platform::Objects::FindFirst<LichView>();
  ASSERT_NE(view, nullptr);
  const sim::BossState& boss = *World().Boss;
  ASSERT_TRUE(boss.Pillars);
  EXPECT_FLOAT_EQ(view->ShadowMaterial()->GetVector(presentation::LichPillarShadows::ColourId).a,
                  1.0f);
  const lich_testing::ShelterCount n = lich_testing::CheckShelter(*view, boss);
  std::printf(
      "seed 1 winter gathering from tick %d, light (%.3f, %.3f): %d points inside, "
      "%d outside checked\n",
      gatherFrom, sim::ToSingle(boss.Lich.WinterSeat.X), sim::ToSingle(boss.Lich.WinterSeat.Y),
      n.Inside, n.Outside);
  EXPECT_EQ(n.Inside, 6 * 45);
  EXPECT_GT(n.Outside, 6 * 20);

  // The room's pillars cast nothing while the drawn shadows lie.
  const presentation::RoomView* room = presentation::RoomView::Find();
  ASSERT_NE(room, nullptr);
  ASSERT_EQ(room->GravePillarPieces().size(), 6u);
  EXPECT_TRUE(view->PillarShadowsHidden());
  EXPECT_EQ(view->PillarCasters(), before.size());
  for (const auto& [renderer, cast] : PillarCasting()) EXPECT_FALSE(cast);

  ASSERT_TRUE(FramesUntil([] { return !InWinter(World()); }, 2000));
  Frame();
  EXPECT_FALSE(view->PillarShadowsHidden());
  for (const auto& [renderer, cast] : before)
    if (platform::Renderer* r = renderer.Get()) {
      EXPECT_EQ(r->CastShadows(), cast);
    }
  for (int i = 0; i < presentation::LichPillarShadows::Count; ++i)
    EXPECT_FALSE(view->WinterShadow(i)->Enabled()) << i;
}

}  // namespace
