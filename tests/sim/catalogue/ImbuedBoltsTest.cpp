// Imbue Frost through the step with two seats in the practice room: a bolt
// that crosses a glacial field freezes the enemy it strikes for the field
// owner's tier seconds, credited to the field's owner, whoever fired it.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

#include "sim/Simulation.h"
#include "sim/core/PlayerCommand.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/FacetCatalog.h"
#include "sim/core/ids/AbilityId.h"
#include "sim/core/ids/ClassId.h"
#include "sim/core/ids/FacetId.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/runs/progression/KitSpec.h"

namespace sim {
namespace {

const Vec2 kDummy{0, 12};  // the practice room's middle dummy

struct Freeze {
  int Tick = 0;
  int EnemyId = 0;
  int Owner = 0;
  int EndTick = 0;
};

// One seat's input for a tick.
struct Seat {
  Buttons Held = Buttons::None;
  Vec2 Aim = kDummy;
  std::vector<PlayerAction> Actions{};
};

class ImbuedBolts {
 public:
  ImbuedBolts() : _simulation(nullptr, 5) {
    const std::array<ClassId, 2> classes{ClassId::Cryomancer, ClassId::Cryomancer};
    _simulation.StartPractice(classes);
    Step({}, {});
  }

  // Seat's kit: Glacial Field with Imbue Frost at the tier (none for 0).
  void Field(int seat, int tier) {
    KitSpec kit;
    KitSpec::Entry field(AbilityId::GlacialField);
    if (tier > 0) {
      field.Facets = {FacetId::ImbueFrost};
      field.Tiers = {tier};
    }
    kit.Add(field);
    Seat one;
    Seat two;
    (seat == 1 ? one : two).Actions = kit.Actions();
    Step(one, two);
  }

  void Step(const Seat& one, const Seat& two) {
    std::vector<PlayerCommand> commands;
    int id = 1;
    for (const Seat* seat : {&one, &two}) {
      std::optional<std::vector<PlayerAction>> actions;
      if (!seat->Actions.empty()) actions = seat->Actions;
      commands.emplace_back(id++, Vec2::Zero, seat->Aim, seat->Held, actions, RecastIntents{});
    }
    for (const SimEvent& e : _simulation.Step(commands)) {
      if (e.Type == SimEventType::FacetMoment && e.Other == static_cast<int>(FacetId::ImbueFrost))
        ImbuedBy.push_back(e.Owner);
      if (e.Type != SimEventType::StatusApplied || e.Status != StatusKind::Freeze) continue;
      for (const auto& enemy : _simulation.World().Enemies)
        if (enemy->Id == e.Subject)
          Freezes.push_back({_simulation.World().Tick, e.Subject, e.Owner, enemy->FreezeEndTick});
    }
  }

  // Each seat casts its field at its point, then seat 1 alone fires bolts at
  // the dummy until the first freeze.
  void Fight(std::optional<Vec2> fieldOne, std::optional<Vec2> fieldTwo) {
    Seat one;
    Seat two;
    if (fieldOne) one = {Buttons::Secondary, *fieldOne, {}};
    if (fieldTwo) two = {Buttons::Secondary, *fieldTwo, {}};
    Step(one, two);
    Step({}, {});
    for (int t = 0; t < 90 && Freezes.empty(); ++t)
      Step({t % 2 == 0 ? Buttons::Primary : Buttons::None, kDummy, {}}, {});
  }

  std::vector<Freeze> Freezes;
  std::vector<int> ImbuedBy;  // the field owners of the imbue moments

 private:
  Simulation _simulation;
};

int TicksOf(int tier) { return Tuning::Ticks(FacetCatalog::Get(FacetId::ImbueFrost).A(tier)); }

TEST(ImbuedBolts, AnAlliesBoltThroughTheFieldFreezesForTheFieldOwnersTier) {
  ImbuedBolts fight;
  fight.Field(2, 2);
  fight.Fight(std::nullopt, Vec2(0, 4));
  ASSERT_EQ(fight.Freezes.size(), 1u);
  const Freeze& freeze = fight.Freezes[0];
  EXPECT_EQ(freeze.Owner, 2);
  EXPECT_EQ(freeze.EndTick - freeze.Tick, TicksOf(2));  // 0.6 s
  ASSERT_FALSE(fight.ImbuedBy.empty());
  EXPECT_EQ(fight.ImbuedBy[0], 2);
}

TEST(ImbuedBolts, TheStrongestFieldCrossedFreezes) {
  ImbuedBolts fight;
  fight.Field(1, 1);
  fight.Field(2, 3);
  // The shooter's own weaker field first on the path, the ally's after it.
  fight.Fight(Vec2(0, 0), Vec2(0, 7));
  ASSERT_EQ(fight.Freezes.size(), 1u);
  EXPECT_EQ(fight.Freezes[0].Owner, 2);
  EXPECT_EQ(fight.Freezes[0].EndTick - fight.Freezes[0].Tick, TicksOf(3));  // 0.8 s
}

TEST(ImbuedBolts, AFieldWithoutTheFacetFreezesNothing) {
  ImbuedBolts fight;
  fight.Field(2, 0);
  fight.Fight(std::nullopt, Vec2(0, 4));
  EXPECT_TRUE(fight.Freezes.empty());
  EXPECT_TRUE(fight.ImbuedBy.empty());
}

}  // namespace
}  // namespace sim
