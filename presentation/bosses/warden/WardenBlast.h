#pragma once
// The layered fire explosion of each blast in the Warden's death: four
// one-particle glow layers swelling from a share of their size, a burst of
// embers thrown out and pulled down, and an optional smoke one-shot.
#include <string>

#include "platform/render/Material.h"
#include "platform/render/RenderTypes.h"

namespace platform {
class GameObject;
class Transform;
}  // namespace platform

namespace presentation {

class WardenBlast {
 public:
  static constexpr platform::Color Core{1.0f, 0.95f, 0.65f, 1.0f};
  static constexpr platform::Color Fire{1.0f, 0.45f, 0.08f, 1.0f};
  static constexpr platform::Color Edge{0.8f, 0.07f, 0.03f, 1.0f};
  static constexpr platform::Color Smoke{0.16f, 0.13f, 0.12f, 0.85f};
  // The glow object destroys itself after this; its particles are gone by then.
  static constexpr float Seconds = 2.0f;

  // Plays one blast at `at`; returns the "WardenBlast" glow object, or none
  // without `glow`. An empty or unknown `smoke` template plays no smoke.
  static platform::GameObject* Explode(platform::Transform* parent,
                                       const platform::MaterialPtr& glow, const std::string& smoke,
                                       platform::Vector3 at, float size);

 private:
  static void Layer(platform::Transform& parent, const char* name,
                    const platform::MaterialPtr& material, int count, float speed, float life,
                    float size, platform::Color colour, float gravity, float startShare);
};

}  // namespace presentation
