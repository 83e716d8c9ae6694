/*
 * Attaches a step to a host object and, once the step answers false, destroys the whole host, not
 * just this component.
 */
#include "presentation/kit/WardenEffect.h"

#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace presentation {

WardenEffect& WardenEffect::Run(platform::GameObject& host, Step step) {
  auto& effect = host.AddComponent<WardenEffect>();
  effect._step = std::move(step);
  effect._born = platform::Time::ScaledTime();
  return effect;
}

void WardenEffect::OnAfterFrame() {
  if (_done) return;
  // An empty step ends the effect at once.
  if (_step && _step(platform::Time::ScaledTime() - _born)) return;
  _done = true;
  platform::Destroy(GameObject());
}

}  // namespace presentation
