/*
 * Decides when a page storm starts, places its books and sets them off. TryPageStorm begins the
 * wind-up once enough links have passed, PlaceBooks picks the spots and copies them into s.Marks,
 * and each call of Book strikes at the next mark. EffectIndex is the link between the last two, so
 * the order of the marks is the order of the strikes.
 */
#include <cstddef>

#include "sim/bosses/common/BossChain.h"
#include "sim/bosses/common/BossSystem.h"
#include "sim/bosses/hound/HoundRules.h"
#include "sim/bosses/hound/HoundShared.h"
#include "sim/bosses/hound/LibraryAttacks.h"
#include "sim/combat/EnemyReactionSystem.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/ids/BossEnums.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyAttackDecl.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/Tuning.h"

namespace sim {

namespace {

constexpr SimScalar kGoldenAngle = SimScalar::FromRaw(0x26663F800);   // 2.39996 radians
constexpr SimScalar kBookSpacing = SimScalar::FromRaw(0x14CCCCC00);   // 1.3
constexpr SimScalar kRelocateBase = SimScalar::FromRaw(0x166666600);  // 1.4
constexpr SimScalar kRelocateStep = SimScalar::FromRaw(0x66666680);   // 0.4
constexpr int kRelocations = 24;

Vec2 Around(Vec2 centre, SimScalar angle, SimScalar distance) {
  return centre + Vec2(SimMath::Cos(angle), SimMath::Sin(angle)) * distance;
}

bool Crowded(const std::vector<Vec2>& books, Vec2 candidate) {
  for (const Vec2 book : books)
    if (Vec2::Distance(book, candidate) < kBookSpacing) return true;
  return false;
}

}  // namespace

void HoundShared::PlaceBooks(const SimWorld& w, BossState& s) {
  s.Hound.Books.clear();
  int count = 0;
  for (const auto& p : w.Players) {
    if (count >= HoundRules::BookCount) break;
    if (!p->Alive()) continue;
    LibraryAttacks::AddBook(s, p->Position);
    ++count;
  }
  // The rest go on a golden-angle spiral around the seat.
  while (count < HoundRules::BookCount) {
    ++count;
    // AddBook adds exactly one book per call, so n is the index of the coming book. With one
    // living player, books 1, 2 and 3 aim for distances 7, 8 and 9 from the seat.
    const int n = static_cast<int>(s.Hound.Books.size());
    LibraryAttacks::AddBook(s, Around(s.Seat, SimScalar(n) * kGoldenAngle, SimScalar(n % 5 + 6)));
  }
  // Appends without clearing, while Book reads s.Marks straight by EffectIndex, so marks already
  // there come before the books.
  s.Marks.insert(s.Marks.end(), s.Hound.Books.begin(), s.Hound.Books.end());
}

namespace LibraryAttacks {

bool PageStormDue(const BossState& s) { return s.Hound.LinksSinceReposition > 2; }

// Starts only from Idle or Chase with no attack under way. The link count is reset only on a real
// start, so a storm that is due but refused stays due for the next call.
bool TryPageStorm(SimWorld& w, BossState& s, EnemyState& body) {
  if (!PageStormDue(s)) return false;
  const StateId state = s.Ai.State;
  if (state.Attack != AiAttack::None ||
      (state.Stage != AiStage::Idle && state.Stage != AiStage::Chase))
    return false;
  BossChain::Cancel(s.Chain);
  s.Hound.LinksSinceReposition = 0;
  s.TargetId = 0;
  s.LastAttack = BossAttack::PageStorm;
  BossSystem::BeginWindUp(w, s, body);
  return true;
}

void AddBook(BossState& s, Vec2 preferred) {
  std::vector<Vec2>& books = s.Hound.Books;
  Vec2 candidate = ClampArena(s, preferred, HoundRules::BookRadius);
  // Tries spots 1.4, 1.8, 2.2 and so on from the preferred point, not from the last try. Clamping
  // can push a spot back beside another book, so each new one is checked on the next round. After
  // 24 moves the last spot is taken even if crowded, which keeps the book count whole.
  for (int i = 0; i < kRelocations; ++i) {
    if (!Crowded(books, candidate)) break;
    const SimScalar angle = SimScalar(i + static_cast<int>(books.size())) * kGoldenAngle;
    candidate =
        ClampArena(s, Around(preferred, angle, kRelocateBase + SimScalar(i) * kRelocateStep),
                   HoundRules::BookRadius);
  }
  books.push_back(candidate);
}

void Book(SimWorld& w, BossState& s, const EnemyState& body) {
  // One call strikes one book, and the index must lie within s.Marks. There is no hit list, so a
  // body standing in two overlapping books is struck by both.
  const int index = s.Hound.EffectIndex;
  s.Hound.EffectIndex += 1;
  const Vec2 p = s.Marks[static_cast<std::size_t>(index)];
  const std::size_t players = w.Players.size();
  for (std::size_t i = 0; i < players; ++i) {
    PlayerState& pl = *w.Players[i];
    if (pl.Alive() &&
        Vec2::Distance(p, pl.Position) <= HoundRules::BookRadius + Tuning::PlayerRadius)
      Hit(w, s, body, pl, Tuning::HoundBookDamage, Element::Storm, AiAttack::PageStorm);
  }
  const std::size_t effigies = w.Effigies.size();
  for (std::size_t i = 0; i < effigies; ++i) {
    EffigyState& e = *w.Effigies[i];
    if (e.Alive() && Vec2::Distance(p, e.Position) <= HoundRules::BookRadius + Tuning::EffigyRadius)
      HitEffigy(w, s, body, e, Tuning::HoundBookDamage, Element::Storm);
  }
  EnemyReactionSystem::Declare(
      w, EnemyAttackDecl::Circle(body.Id, Element::Storm, p, HoundRules::BookRadius,
                                 Tuning::HoundBookDamage * HoundShared::FloorMultiplier(s), true));
  w.Emit(SimEvent{.Type = SimEventType::BossWindowTick,
                  .Subject = body.Id,
                  .Other = index,
                  .Position = p,
                  .Amount = SimScalar(18),
                  .Element = Element::Storm});
}

}  // namespace LibraryAttacks

}  // namespace sim
