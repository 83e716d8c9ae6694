/*
 * Runs the hold that follows the page storm, in which players can break tomes to stagger the boss
 * before the rest turn into squall waves. LibraryAttacks::End calls Open, which spawns a tome on
 * each book; TomeDamaged then turns lost tome health into s.Stagger. When Stand ends, Step counts
 * the living tomes as waves, burns them one at a time and strikes the waves in turn. s.Marks holds
 * the current wave's centres, and s.Hound keeps the books and counts until Clear wipes them.
 */
#include "sim/bosses/hound/HoundTomes.h"

#include <algorithm>
#include <memory>

#include "sim/bosses/common/BossAi.h"
#include "sim/bosses/common/BossSystem.h"
#include "sim/bosses/hound/LibraryAttacks.h"
#include "sim/bosses/warden/WardenRules.h"
#include "sim/combat/EnemyReactionSystem.h"
#include "sim/core/RunState.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyAttackDecl.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HoundState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/BossLadder.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::HoundTomes {

namespace {

// Below a full meter: only breaking the last tome fills it.
constexpr SimScalar kMeterCap = SimScalar::FromRaw(SimScalar::Scale - 1);

// What amount means depends on the moment: the number of tomes for Opened, the book index for
// TomeHit, the number of waves for SquallTell and the circle's radius for SquallStruck.
void Moment(SimWorld& w, const EnemyState& body, Vec2 at, HoundZoneMoment moment,
            SimScalar amount = SimScalar::Zero, Element element = Element::None) {
  w.Emit(SimEvent{.Type = SimEventType::HoundZoneMoment,
                  .Subject = body.Id,
                  .Other = static_cast<int>(moment),
                  .Position = at,
                  .Amount = amount,
                  .Element = element});
}

// A StateEndTick of 0 means the stage has no end of its own, so this stays false.
bool Ended(const SimWorld& w, const BossState& s) {
  return s.Ai.StateEndTick != 0 && w.Tick >= s.Ai.StateEndTick;
}

bool IsTome(const EnemyState& e) { return e.Kind == EnemyKind::Tome && e.Alive(); }

// Matches by exact position, which works because Open spawns each tome on its book's own
// coordinates. Returns -1 when no book matches, and callers must check that before erasing.
int BookIndex(const HoundState& hound, Vec2 at) {
  for (std::size_t i = 0; i < hound.Books.size(); ++i)
    if (hound.Books[i] == at) return static_cast<int>(i);
  return -1;
}

int LivingTomes(const SimWorld& w) {
  int n = 0;
  for (const std::shared_ptr<EnemyState>& e : w.Enemies)
    if (IsTome(*e)) ++n;
  return n;
}

}  // namespace

void Open(SimWorld& w, BossState& s, EnemyState& body) {
  s.Stagger = SimScalar::Zero;
  BossAi::Enter(w, s, StateId(AiAttack::PageHold, AiStage::Stand));
  HoundState& hound = s.Hound;
  const SimScalar health = Tuning::HoundTomeShare * body.MaxHealth;
  // Stays at the opening count while tomes die, so TomeDamaged can measure the remaining health
  // against the full amount.
  hound.Tomes = static_cast<int>(hound.Books.size());
  for (std::size_t i = 0; i < hound.Books.size(); ++i) {
    EnemyState& tome = w.SpawnEnemy(EnemyKind::Tome, hound.Books[i], EnemyModifier::None);
    tome.Health = health;
    tome.MaxHealth = health;
  }
  Moment(w, body, body.Position, HoundZoneMoment::Opened, SimScalar(hound.Tomes));
}

// Raises the stagger meter to the share of tome health lost so far. With three tomes of 100, one
// dead and one at 50, the sum is 150 of 300 and the meter reads 0.5.
void TomeDamaged(SimWorld& w, EnemyState& tome) {
  if (w.Boss == nullptr) return;
  BossState& s = *w.Boss;
  EnemyState* body = w.FindEnemy(s.EnemyId);
  if (body == nullptr || s.Kind != EnemyKind::LibraryBoss) return;
  HoundState& hound = s.Hound;
  const Vec2 at = tome.Position;
  // Looked up before the erase below, so the event can still name the book. Erasing shifts later
  // indices, which is why tomes are found by position and not by a stored index.
  const int index = BookIndex(hound, at);
  Moment(w, *body, at, HoundZoneMoment::TomeHit, SimScalar(index));
  if (!tome.Alive()) {
    if (index >= 0) hound.Books.erase(hound.Books.begin() + index);
    Moment(w, *body, at, HoundZoneMoment::TomeDestroyed);
  }
  if (!AnyTome(w)) {
    // The last tome adds exactly what the meter still lacks, through AddStagger and not by a
    // direct write.
    BossSystem::AddStagger(w, s, *body, SimScalar::One - s.Stagger);
    return;
  }
  // A window that never opened has no tomes to measure against.
  const SimScalar total = Tuning::HoundTomeShare * body->MaxHealth * SimScalar(hound.Tomes);
  if (total <= SimScalar::Zero) return;
  SimScalar sum = SimScalar::Zero;
  for (const std::shared_ptr<EnemyState>& e : w.Enemies)
    if (IsTome(*e)) sum += e->Health;
  s.Stagger = SimMath::Min(SimScalar::One - sum / total, kMeterCap);
  s.LastFillTick = w.Tick;
}

// Moves the hold on when its current stage runs out. Returns false outside PageHold and in its
// Recovery, and true on every other tick, including those spent waiting.
bool Step(SimWorld& w, BossState& s, EnemyState& body) {
  if (s.Ai.State.Attack != AiAttack::PageHold || s.Ai.State.Stage == AiStage::Recovery)
    return false;
  if (!Ended(w, s)) return true;
  HoundState& hound = s.Hound;
  switch (s.Ai.State.Stage) {
    case AiStage::Stand:
      s.Stagger = SimScalar::Zero;
      // Lock must come before Gather, which burns a tome at once. With three tomes left, Lock sets
      // three waves, three Gather calls burn one each, and the fourth finds none and starts the
      // first telegraph.
      Lock(w, s, body);
      Gather(w, s, body);
      break;
    case AiStage::Gathering:
      Gather(w, s, body);
      break;
    default:
      // Strike reads the marks of the wave just telegraphed, so it has to run before Telegraph
      // replaces them.
      Strike(w, s, body);
      Moment(w, body, body.Position, HoundZoneMoment::WaveLanded);
      hound.SquallWaves -= 1;
      if (hound.SquallWaves < 1) {
        Clear(w, s);
        BossAi::Enter(w, s, StateId(AiAttack::PageHold, AiStage::Recovery));
        // Set after Enter, so the gap counts from the end of Recovery and not from this tick.
        s.NextAttackTick = s.Ai.StateEndTick + Tuning::Ticks(WardenRules::AttackGap(s.Floor));
        Moment(w, body, body.Position, HoundZoneMoment::Ended);
      } else {
        Telegraph(w, s, body);
      }
      break;
  }
  return true;
}

// Kills the remaining tomes by zeroing their health and leaves them in w.Enemies; IsTome ignores
// them from then on. No events are sent for them.
void Clear(SimWorld& w, BossState& s) {
  for (const std::shared_ptr<EnemyState>& e : w.Enemies)
    if (IsTome(*e)) e->Health = SimScalar::Zero;
  s.Hound.Books.clear();
  s.Hound.SquallWaves = 0;
  s.Hound.Tomes = 0;
  s.Marks.clear();
}

bool AnyTome(const SimWorld& w) { return LivingTomes(w) > 0; }

EnemyState* Lowest(SimWorld& w) {
  EnemyState* lowest = nullptr;
  for (const std::shared_ptr<EnemyState>& e : w.Enemies)
    if (IsTome(*e) && (lowest == nullptr || e->Id < lowest->Id)) lowest = e.get();
  return lowest;
}

void Lock(SimWorld& w, BossState& s, EnemyState& body) {
  s.Hound.SquallWaves = LivingTomes(w);
  Moment(w, body, body.Position, HoundZoneMoment::SquallTell, SimScalar(s.Hound.SquallWaves));
}

// Removes one tome for the boss's own use. Health is zeroed directly, without a call to
// TomeDamaged, so a burned tome does not itself raise the stagger meter.
bool Burn(SimWorld& w, BossState& s, EnemyState& body) {
  EnemyState* tome = Lowest(w);
  if (tome == nullptr) return false;
  tome->Health = SimScalar::Zero;
  const int index = BookIndex(s.Hound, tome->Position);
  if (index >= 0) s.Hound.Books.erase(s.Hound.Books.begin() + index);
  Moment(w, body, tome->Position, HoundZoneMoment::TomeBurned);
  return true;
}

void Gather(SimWorld& w, BossState& s, EnemyState& body) {
  if (Burn(w, s, body))
    BossAi::Enter(w, s, StateId(AiAttack::PageHold, AiStage::Gathering));
  else
    Telegraph(w, s, body);
}

void Telegraph(SimWorld& w, BossState& s, EnemyState& body) {
  BossAi::Enter(w, s, StateId(AiAttack::PageHold, AiStage::WindUp));
  w.Emit(SimEvent{.Type = SimEventType::TelegraphStarted,
                  .Subject = body.Id,
                  .Other = 0,
                  .Position = body.Position,
                  .Amount = BossLadder::Scaled(Tuning::HoundSquallTell, s.Floor)});
  MarkWave(w, s, body);
}

// Fills s.Marks with exactly HoundSquallStrikes centres. Living players come first in list order,
// with no spacing check between them, and random points make up the rest.
void MarkWave(SimWorld& w, BossState& s, EnemyState& body) {
  const std::size_t centres = static_cast<std::size_t>(Tuning::HoundSquallStrikes);
  s.Marks.clear();
  for (const std::shared_ptr<PlayerState>& p : w.Players)
    if (p->Alive() && s.Marks.size() < centres) s.Marks.push_back(p->Position);
  // Taking off the squall's radius keeps a random circle wholly inside the arena around s.Seat.
  const SimScalar spread = Tuning::BossArenaRadius - Tuning::HoundSquallRadius;
  while (s.Marks.size() < centres) {
    Vec2 point{};
    for (int i = 0; i < Draws; ++i) {
      const SimScalar a = w.Random.NextFloat() * SimMath::TwoPi;
      // The square root spreads points evenly over the area. A draw of 0.25 gives half the spread,
      // and that inner disc is a quarter of the whole.
      const SimScalar r = spread * SimMath::Sqrt(w.Random.NextFloat());
      point = s.Seat + Vec2(SimMath::Cos(a), SimMath::Sin(a)) * r;
      if (Clear(s, point)) break;
    }
    // After Draws failed tries the last point is kept even if it is crowded, so the outer loop
    // always ends.
    s.Marks.push_back(point);
  }
  Moment(w, body, body.Position, HoundZoneMoment::WaveMarked);
}

void Strike(SimWorld& w, BossState& s, EnemyState& body) {
  const std::size_t players = w.Players.size();
  for (std::size_t i = 0; i < players; ++i) {
    PlayerState& p = *w.Players[i];
    const int n = Touched(s, p.Position, Tuning::HoundSquallRadius + Tuning::PlayerRadius);
    // Overlapping circles add up: a player touched by two centres takes two hits, unless the first
    // leaves them dead.
    for (int k = 0; k < n && p.Alive(); ++k)
      LibraryAttacks::Hit(w, s, body, p, Tuning::HoundSquallDamage, Element::Storm,
                          AiAttack::PageHold);
  }
  const std::size_t effigies = w.Effigies.size();
  for (std::size_t i = 0; i < effigies; ++i) {
    EffigyState& e = *w.Effigies[i];
    const int n = Touched(s, e.Position, Tuning::HoundSquallRadius + Tuning::EffigyRadius);
    for (int k = 0; k < n && e.Alive(); ++k)
      LibraryAttacks::HitEffigy(w, s, body, e, Tuning::HoundSquallDamage, Element::Storm);
  }
  // Only the declared circles need the scaled value. Hit gets the plain damage above and scales it
  // itself, so passing this one would apply the floor twice.
  const SimScalar value = Tuning::HoundSquallDamage * RunState::BossFloorMultiplier(s.Floor);
  for (const Vec2 centre : s.Marks) {
    EnemyReactionSystem::Declare(
        w, EnemyAttackDecl::Circle(body.Id, Element::Storm, centre, Tuning::HoundSquallRadius,
                                   value, true));
    Moment(w, body, centre, HoundZoneMoment::SquallStruck, Tuning::HoundSquallRadius,
           Element::Storm);
  }
}

bool Clear(const BossState& s, Vec2 point) {
  // A point at exactly the spacing is allowed, and with no marks every point is clear.
  for (const Vec2 centre : s.Marks)
    if (Vec2::Distance(centre, point) < Tuning::HoundSquallSpacing) return false;
  return true;
}

// Counts the centres within reach, with the limit itself included. The caller adds the body's
// radius to reach, so touching the circle's rim is enough.
int Touched(const BossState& s, Vec2 point, SimScalar reach) {
  int n = 0;
  for (const Vec2 centre : s.Marks)
    if (Vec2::Distance(centre, point) <= reach) ++n;
  return n;
}

}  // namespace sim::HoundTomes
