/*
 * Maps a kill to its look and its sound, and shares a limited number of shards among deaths that
 * fall in the same frame. The functions hold no state, and unlisted elements and kinds take the
 * default answers.
 */
#include "presentation/enemies/KillLook.h"

#include <algorithm>

namespace presentation::KillLook {

KillFlavour Flavour(sim::Element element, sim::ReactedState reaction) noexcept {
  // A listed reaction wins over the element: a Frost kill under Plasma gives Plasma, not Shatter.
  // Other reactions fall through to the element.
  switch (reaction) {
    case sim::ReactedState::Plasma:
      return KillFlavour::Plasma;
    case sim::ReactedState::Steam:
      return KillFlavour::Steam;
    case sim::ReactedState::Blizzard:
      return KillFlavour::Blizzard;
    case sim::ReactedState::Velmora:
      return KillFlavour::Velmora;
    default:
      break;
  }
  switch (element) {
    case sim::Element::Fire:
      return KillFlavour::Ash;
    case sim::Element::Frost:
      return KillFlavour::Shatter;
    case sim::Element::Storm:
      return KillFlavour::Sparks;
    default:
      return KillFlavour::Neutral;
  }
}

std::string_view DeathLayerCue(sim::Element element, sim::ReactedState /*reaction*/) noexcept {
  switch (element) {
    case sim::Element::Fire:
      return "death.ash";
    case sim::Element::Frost:
      return "death.shatter";
    case sim::Element::Storm:
      return "death.sparks";
    default:
      return "";
  }
}

int PiecesFor(sim::EnemyKind kind) noexcept {
  switch (kind) {
    case sim::EnemyKind::SmallRunner:
      return 6;
    case sim::EnemyKind::Bruiser:
    case sim::EnemyKind::Shielder:
    case sim::EnemyKind::Charger:
      return 20;
    case sim::EnemyKind::Spitter:
    case sim::EnemyKind::Leaper:
      return 12;
    default:
      return 10;
  }
}

void PiecesFor(std::span<const sim::EnemyKind> deaths, std::vector<int>& into) {
  into.clear();
  int sum = 0;
  for (const sim::EnemyKind kind : deaths) sum += PiecesFor(kind);
  for (const sim::EnemyKind kind : deaths) {
    const int own = PiecesFor(kind);
    // Above 60 in total each kill gets its share, rounded down: four Bruisers want 80, so each
    // gets 20 * 60 / 80 = 15. MinPieces keeps a small share from reaching zero.
    into.push_back(sum > PiecesPerFrame ? std::max(MinPieces, own * PiecesPerFrame / sum) : own);
  }
}

}  // namespace presentation::KillLook
