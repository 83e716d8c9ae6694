/*
 * Builds the sixteen enemy definitions on the first call, derives their wave weights from their
 * prices, and then serves them unchanged through a linear scan by kind. The weights come last
 * because they depend on the whole table: one price can alter the weight of every pickable kind.
 */
#include "sim/core/catalogs/EnemyCatalog.h"

#include <array>
#include <string>

#include "sim/core/Errors.h"
#include "sim/core/tuning/Tuning.h"

namespace sim {

namespace {

using K = EnemyKind;
using A = AttackKind;
using S = SimScalar;

constexpr bool Pickable(const EnemyDef& def) noexcept {
  // The price has to be positive because DeriveWeights divides by it. An UnlockRoom of 0 keeps a
  // kind out of the weights even if it is given a price.
  return def.UnlockRoom >= 1 && def.Price > 0;
}

// Euclid's method: Gcd(30, 4) goes through (4, 2) to (2, 0) and returns 2.
constexpr int Gcd(int a, int b) noexcept {
  while (b != 0) {
    const int r = a % b;
    a = b;
    b = r;
  }
  return a;
}

// A kind's chance in waves is inversely proportional to its price: each
// pickable kind weighs the least common multiple of the prices over its own.
void DeriveWeights(std::array<EnemyDef, 16>& defs) {
  int t = 1;
  for (const EnemyDef& def : defs) {
    // Dividing by the common factor first keeps the product small. The prices 3, 5, 2, 5, 2, 4, 2,
    // 4 in table order take t through 3, 15 and 30 to 60.
    if (Pickable(def)) t = (t / Gcd(t, def.Price)) * def.Price;
  }
  // With t at 60, a Runner (price 2) weighs 30, a Bombardier (3) 20, a Shielder (4) 15 and a
  // Mender (5) 12. The division is exact, as t is a multiple of each price used.
  for (EnemyDef& def : defs) def.Weight = Pickable(def) ? t / def.Price : 0;
}

std::array<EnemyDef, 16> Build() {
  namespace T = Tuning;
  // Raw values carry 32 fraction bits. The Bombardier's radius 0x73333333 is 0.45 cut from the
  // decimal, the Runner's 0x73333300 is 0.45 cut from single precision; they differ in the last
  // bits, so swapping one form for the other changes results.
  const S half = S::Decimal("0.5");
  // Kind, Radius, Speed, Health, Damage, Cooldown, WindUp, Price, Attack,
  // TriggerGap, Heavy, Shielded, UnlockRoom.
  std::array<EnemyDef, 16> defs{{
      {K::Bombardier, S::FromRaw(0x73333333), 3, 55, 14, 2, 1, 3, A::Bombard, 0, false, false, 3},
      {K::Mender, S::FromRaw(0x9999999A), 3, 100, 0, 2, 1, 5, A::Mend, 0, false, false, 5},
      {K::Runner, S::FromRaw(0x73333300), S::Decimal("4.5"), 40, 8, 1, S::FromRaw(0x99999A00), 2,
       A::Lunge, 2, false, false, 1},
      {K::SmallRunner, S::FromRaw(0x59999980), 5, 20, 5, 1, S::FromRaw(0x99999A00), 0, A::Lunge, 2,
       false, false, 0},
      {K::Bruiser, S::FromRaw(0xCCCCCD00), S::FromRaw(0x233333400), 220, 20, 2, 1, 5, A::Slam, 2,
       true, false, 4},
      {K::Spitter, S::FromRaw(0x73333300), S::Decimal("3.5"), 50, 10, S::FromRaw(0x133333400),
       S::FromRaw(0xCCCCCD00), 2, A::Spit, 0, false, false, 1},
      {K::Shielder, S::FromRaw(0xB3333300), 3, 120, 14, 2, 1, 4, A::Swing, 1, false, true, 3},
      {K::Dummy, half, 0, 1000, 0, 1, half, 0, A::Lunge, 1, true, false, 0},
      {K::Leaper, S::FromRaw(0x73333300), 4, 45, 12, S::Decimal("1.5"), 1, 2, A::Leap, 0, false,
       false, 2},
      {K::Charger, S::Decimal("0.75"), S::FromRaw(0x299999800), 160, 18, 2, 1, 4, A::Charge, 0,
       true, false, 5},
      {K::Warden, T::WardenBodyRadius, 0, T::WardenHealth, 0, 1, half, 0, A::Slam, 1, true, false,
       0},
      {K::ForgeBoss, T::ForgeBodyRadius, T::ForgeWalkSpeed, T::WardenHealth, 0, 1, half, 0, A::Slam,
       1, true, false, 0},
      {K::CatacombBoss, T::LichBodyRadius, T::LichGlideSpeed, T::WardenHealth, 0, 1, half, 0,
       A::Slam, 1, true, false, 0},
      {K::LibraryBoss, T::HoundBodyRadius, T::HoundLopeSpeed, T::WardenHealth, 0, 1, half, 0,
       A::Slam, 1, true, false, 0},
      {K::Tome, T::HoundTomeRadius, 0, 1, 0, 1, half, 0, A::Lunge, 1, true, false, 0},
      {K::Anvil, T::AnvilBodyRadius, 0, 1, 0, 1, half, 0, A::Lunge, 1, true, false, 0},
  }};
  DeriveWeights(defs);
  return defs;
}

const std::array<EnemyDef, 16>& Defs() {
  static const std::array<EnemyDef, 16> defs = Build();
  return defs;
}

[[noreturn]] [[gnu::cold]] void ThrowMissing(EnemyKind kind) {
  throw ArgumentException("No enemy '" + ToString(kind) + "' in the catalog.", "kind");
}

}  // namespace

std::span<const EnemyDef> EnemyCatalog::All() { return Defs(); }

const EnemyDef& EnemyCatalog::Get(EnemyKind kind) {
  for (const EnemyDef& def : Defs()) {
    if (def.Kind == kind) return def;
  }
  // ThrowMissing does not return, so no return statement is needed after it.
  ThrowMissing(kind);
}

int EnemyCatalog::PriceOf(EnemyKind kind) { return Get(kind).Price; }

}  // namespace sim
