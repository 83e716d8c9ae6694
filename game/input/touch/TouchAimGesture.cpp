#include "game/input/touch/TouchAimGesture.h"

#include "game/input/touch/TouchTargeting.h"

namespace game {

using sim::Vec2;

Vec2 TouchAimGesture::Update(Vec2 assisted, Vec2 offset, bool dragged, Vec2 caster,
                             const sim::AbilityDef& ability) {
  if (!_anchored) {
    _placedAnchor = assisted - caster;
    _anchored = true;
  }
  if (!Manual) {
    if (!dragged) return assisted;
    // The finger has just left the button: it starts from the assisted direction.
    _direction = (assisted - caster).Normalized();
    Manual = true;
  }
  if (TouchTargeting::SelfCentred(ability)) return caster;
  // A finger back at its start keeps pointing where it last did.
  const Vec2 unit = offset.Normalized();
  if (unit != Vec2::Zero) _direction = unit;
  if (TouchTargeting::Directional(ability))
    return TouchTargeting::Along(caster, _direction, ability);
  return TouchTargeting::ClampAim(caster, ability, caster + _placedAnchor + offset);
}

}  // namespace game
