#pragma once
// The effect catalogue: the templates and materials the effect views, the
// flourishes and the world view take from one place. Every entry is
// optional; an empty name means the catalogue has none.
#include <string>

namespace presentation {

struct EffectLibrary {
  // The level-up burst drawn on a player.
  std::string LevelUp;
  // The rise drawn on a revived player.
  std::string ReviveRise;
};

}  // namespace presentation
