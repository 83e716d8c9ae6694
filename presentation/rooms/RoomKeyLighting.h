#pragma once
// Borrows the scene's one directional light named "Key Light" while a
// room's kit asks for it: the kit's colour, intensity, shadow strength and
// optional direction, the ambient fill room shaders read, and the kit's
// atmosphere; everything handed back exactly when released. At most one
// instance holds the light at a time; others wait in request order.
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/render/Light.h"
#include "platform/render/RenderTypes.h"

namespace platform {
class AtmosphereVolume;
class GameObject;
}  // namespace platform

namespace presentation {

struct ThemeKit;

class RoomKeyLighting final : public platform::Component {
 public:
  static constexpr std::string_view KeyLightName = "Key Light";
  static constexpr std::string_view FillName = "_RoomAmbientFill";
  static constexpr std::string_view AtmosphereName = "Room Atmosphere";
  static constexpr float AtmospherePriority = 100.0f;

  ~RoomKeyLighting() override;

  void Apply(const ThemeKit* kit);
  void Acquire();
  void Release();
  platform::Light* Key() const noexcept { return _key.Get(); }
  const ThemeKit* Kit() const noexcept { return _kit; }
  platform::AtmosphereVolume* Atmosphere() const noexcept;

  // Process-wide: which instance holds which light, who waits.
  static RoomKeyLighting* OwnerOf(const platform::Light* light);
  static const std::vector<RoomKeyLighting*>& Requests();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  const ThemeKit* _kit = nullptr;
  platform::Ref<platform::Light> _key;
  platform::Color _color{};
  float _intensity = 0.0f;
  float _shadow = 0.0f;
  platform::Quaternion _rotation{};
  float _depthBias = 0.0f;
  float _normalBias = 0.0f;
  platform::Vector4 _previousFill{};
  bool _hadFill = false;
  platform::Ref<platform::GameObject> _atmosphere;
};

}  // namespace presentation
