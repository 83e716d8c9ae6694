/*
 * Turns enemy and attack kinds into text. Each NameOf maps a value to a string literal through a
 * switch, and the ToString overloads pass the value to NameOrNumber, which supplies the number
 * where there is no name.
 */
#include "sim/core/ids/EnemyKind.h"

#include "sim/core/EnumFlags.h"

namespace sim {

// The views point at string literals, so they stay valid for the whole run of the program.
std::string_view NameOf(EnemyKind value) noexcept {
  switch (value) {
    case EnemyKind::Runner:
      return "Runner";
    case EnemyKind::SmallRunner:
      return "SmallRunner";
    case EnemyKind::Bruiser:
      return "Bruiser";
    case EnemyKind::Spitter:
      return "Spitter";
    case EnemyKind::Shielder:
      return "Shielder";
    case EnemyKind::Dummy:
      return "Dummy";
    case EnemyKind::Leaper:
      return "Leaper";
    case EnemyKind::Charger:
      return "Charger";
    case EnemyKind::Warden:
      return "Warden";
    case EnemyKind::ForgeBoss:
      return "ForgeBoss";
    case EnemyKind::CatacombBoss:
      return "CatacombBoss";
    case EnemyKind::LibraryBoss:
      return "LibraryBoss";
    case EnemyKind::Anvil:
      return "Anvil";
    case EnemyKind::Bombardier:
      return "Bombardier";
    case EnemyKind::Mender:
      return "Mender";
    case EnemyKind::Tome:
      return "Tome";
  }
  // Reached when no case matches, as for 4, which has no member. The empty view marks the number
  // as unnamed, so a new kind needs its own case above.
  return {};
}

std::string_view NameOf(AttackKind value) noexcept {
  switch (value) {
    case AttackKind::Lunge:
      return "Lunge";
    case AttackKind::Slam:
      return "Slam";
    case AttackKind::Spit:
      return "Spit";
    case AttackKind::Swing:
      return "Swing";
    case AttackKind::Leap:
      return "Leap";
    case AttackKind::Charge:
      return "Charge";
    case AttackKind::Bombard:
      return "Bombard";
    case AttackKind::Mend:
      return "Mend";
  }
  return {};
}

std::string ToString(EnemyKind value) { return NameOrNumber(value); }
std::string ToString(AttackKind value) { return NameOrNumber(value); }

}  // namespace sim
