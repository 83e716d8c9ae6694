#include "sim/bosses/hound/HoundFight.h"

#include "sim/bosses/common/BossModule.h"
#include "sim/bosses/hound/HoundRules.h"
#include "sim/bosses/hound/HoundTomes.h"
#include "sim/bosses/hound/LibraryAttacks.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"

namespace sim::HoundFight {

namespace {

int PickTarget(SimWorld& w, BossState& s, EnemyState&, BossAttack, int) { return LibraryAttacks::PickTarget(w, s); }

// The tomes step even while the Hound is paused.
bool OwnStep(SimWorld& w, BossState& s, EnemyState& body, bool) { return HoundTomes::Step(w, s, body); }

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
  s.Hound.Orbs.clear();
  s.Hound.ClearTrail();
  HoundTomes::Clear(w, s);
}

}  // namespace

// No single-target attacks, the plain turn, and a meter that only the tomes fill.
void Register() {
  BossModule module;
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
  BossModule::Register(EnemyKind::LibraryBoss, module);
}

}  // namespace sim::HoundFight
