#pragma once
// Runs a step on its object after every frame's updates until the step says
// it is done, then destroys the object. The step gets its age in seconds of
// game time, so a paused clock freezes it.
#include <functional>

#include "platform/core/Component.h"

namespace platform {
class GameObject;
}

namespace presentation {

class WardenEffect final : public platform::Component {
 public:
  using Step = std::function<bool(float age)>;
  static WardenEffect& Run(platform::GameObject& host, Step step);

 protected:
  void OnAfterFrame() override;

 private:
  Step _step;
  float _born = 0.0f;
  bool _done = false;
};

}  // namespace presentation
