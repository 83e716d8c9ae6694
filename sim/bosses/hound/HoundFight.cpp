#include "sim/bosses/hound/HoundFight.h"

#include <array>
#include <cstddef>
#include <span>

#include "sim/bosses/common/BossModule.h"
#include "sim/bosses/common/ElementHooks.h"
#include "sim/bosses/common/FightMachine.h"
#include "sim/bosses/hound/HoundOrbs.h"
#include "sim/bosses/hound/HoundRules.h"
#include "sim/bosses/hound/HoundTomes.h"
#include "sim/bosses/hound/LibraryAttacks.h"
#include "sim/bosses/hound/LibraryMachine.h"
#include "sim/combat/BossRules.h"
#include "sim/combat/RoomSolids.h"
#include "sim/core/BossHooks.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HoundState.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::HoundFight {

namespace {

int PickTarget(SimWorld& w, BossState& s, EnemyState&, BossAttack, int) {
  return LibraryAttacks::PickTarget(w, s);
}

// Beyond the driver's lists: a page storm's books, the one trail a charge
// leaves and who it struck (a seat and an effigy of its own each), the volley
// orbs, and the shelf stacks the arena stands.
void Reserve(SimWorld& w, BossState& s) {
  constexpr auto struck = 2 * static_cast<std::size_t>(Tuning::MaxPlayers);
  HoundState& h = s.Hound;
  h.Books.reserve(static_cast<std::size_t>(HoundRules::BookCount));
  h.TrailStarts.reserve(1);
  h.TrailEnds.reserve(1);
  h.TrailHit.reserve(struck);
  h.ImpactHit.reserve(struck);
  HoundOrbs::Reserve(w, s);
  w.Query.Solids.Shelves.reserve(static_cast<std::size_t>(HoundState::RackCount));
  w.Query.Solids.SpareShelves.reserve(static_cast<std::size_t>(HoundState::RackCount));
}

// The tomes step even while the Hound is paused.
bool OwnStep(SimWorld& w, BossState& s, EnemyState& body, bool) {
  return HoundTomes::Step(w, s, body);
}

// The page storm does not count toward the next reposition.
void Counted(BossState& s, BossAttack attack) {
  if (attack != BossAttack::PageStorm) s.Hound.LinksSinceReposition += 1;
}

// The page storm summons its books, then winds up; the double back gathers
// and goes straight on.
bool Gathers(BossAttack attack, BossModule::Gathering& gathering) {
  if (attack == BossAttack::PageStorm) {
    gathering = {.State = StateId(AiAttack::PageStorm, AiStage::Gathering),
                 .Event = SimEventType::HoundBookSummoned,
                 .Seconds = HoundRules::PageStormSummonSeconds,
                 .Element = Element::Storm,
                 .ThenWindUp = true};
    return true;
  }
  if (attack == BossAttack::DoubleBack) {
    gathering = {.State = StateId(AiAttack::DoubleBack, AiStage::Gathering),
                 .Event = SimEventType::BossPursuitZap,
                 .Seconds = SimScalar::Zero,
                 .Element = Element::Storm,
                 .ThenWindUp = false};
    return true;
  }
  return false;
}

void Dying(SimWorld& w, BossState& s) {
  HoundOrbs::Clear(w, s);
  s.Hound.ClearTrail();
  HoundTomes::Clear(w, s);
}

// The body cannot be hurt while the tome window is open.
bool BodyNullified(const SimWorld& world, const EnemyState& enemy, int) {
  const BossState* state = BossRules::StateOf(world, enemy);
  return state != nullptr && state->InTomeWindow();
}

// A tome takes a player's damage only while the window is open.
bool TomeNullified(const SimWorld& world, const EnemyState&, int ownerId) {
  const bool window = world.Boss != nullptr && world.Boss->InTomeWindow();
  return !(window && world.FindPlayer(ownerId) != nullptr);
}

void TomeDamaged(SimWorld& world, EnemyState& tome, SimScalar, DamageGroup, int) {
  HoundTomes::TomeDamaged(world, tome);
}

// A zone the Hound holds or summons ends with the interrupt that ends its attack.
void Interrupted(SimWorld& world, BossState& s, EnemyState& body, StateId current) {
  if (current.Attack == AiAttack::PageHold && current.Stage != AiStage::Recovery) {
    world.Emit(SimEvent{.Type = SimEventType::HoundZoneMoment,
                        .Subject = body.Id,
                        .Other = static_cast<int>(HoundZoneMoment::Ended),
                        .Position = body.Position});
    HoundTomes::Clear(world, s);
  } else if (current.Attack == AiAttack::PageHold || current.Attack == AiAttack::PageStorm) {
    HoundTomes::Clear(world, s);
  }
}

// The storm circuit's frenzy lasts as many dashes as it makes.
int StageTicks(const BossState& s, StateId state) {
  return state == StateId(AiAttack::StormCircuit, AiStage::Bursting)
             ? HoundRules::FrenzyBurstTicks(s.Floor)
             : -1;
}

// The standing shelf stacks.
std::span<const Obb> Shelves(const SimWorld& world) {
  const BossState& boss = *world.Boss;
  std::array<bool, HoundState::RackCount> standing{};
  for (int i = 0; i < HoundState::RackCount; ++i)
    standing[static_cast<std::size_t>(i)] = BossRules::StackStanding(boss, i, world.Tick);
  return RoomSolids::Shelves(world.Query.Solids, standing, boss.Seat, HoundRules::RackFootprint);
}

}  // namespace

// No single-target attacks, the plain turn, and a meter that only the tomes fill.
void Register() {
  BossModule module;
  module.Reserve = Reserve;
  module.Condition = LibraryAttacks::Condition;
  module.TurnsFirst = LibraryAttacks::TurnsFirst;
  module.PickTarget = PickTarget;
  module.Start = LibraryAttacks::Start;
  module.Run = LibraryAttacks::Run;
  module.Resolve = LibraryAttacks::Resolve;
  module.Environment = LibraryAttacks::TickEnvironment;
  module.OwnStep = OwnStep;
  module.TakesOver = LibraryAttacks::TryPageStorm;
  module.Counted = Counted;
  module.Gathers = Gathers;
  module.BeginUltimate = LibraryAttacks::BeginFrenzy;
  module.Dying = Dying;
  module.Interrupted = Interrupted;
  module.StageTicks = StageTicks;
  BossModule::Register(EnemyKind::LibraryBoss, module);

  BossHooks hooks = ElementHooks::Shared();
  hooks.Machine = FightMachine<LibraryMachine::Build>;
  hooks.Nullified = BodyNullified;
  hooks.Shelves = Shelves;
  BossHooks::Register(EnemyKind::LibraryBoss, hooks);

  BossHooks tome;
  tome.Damaged = TomeDamaged;
  tome.Nullified = TomeNullified;
  BossHooks::Register(EnemyKind::Tome, tome);
}

}  // namespace sim::HoundFight
