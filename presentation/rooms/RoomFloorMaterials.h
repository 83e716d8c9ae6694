#pragma once
// Per-room copies of the ceremonial floor materials, fed the room's
// ceremony frame: an origin, a radius, a pattern number and an axis.
#include <map>
#include <set>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/render/Material.h"

namespace platform {
class GameObject;
class Renderer;
}  // namespace platform

namespace presentation {

class RoomFloorMaterials final : public platform::Component {
 public:
  static constexpr std::string_view CeremonialFloor = "_CeremonialFloor";
  static constexpr std::string_view CeremonyOrigin = "_CeremonyOrigin";
  static constexpr std::string_view CeremonyData = "_CeremonyData";

  void Begin(platform::Vector3 origin, float radius, int pattern, platform::Vector2 axis);
  // Swaps the ceremonial floor materials under holder for the room's copies.
  void Apply(platform::GameObject& holder);
  void SetFrame(platform::Material& material) const;
  int OwnedCount() const noexcept { return static_cast<int>(_owned.size()); }
  platform::Vector4 Data() const noexcept { return _data; }

 protected:
  void OnDestroy() override;

 private:
  // Keyed by the source, which is held so its address stays its own.
  struct Copy {
    platform::MaterialPtr Source;
    platform::MaterialPtr Room;
  };
  std::map<const platform::Material*, Copy> _copies;
  std::set<const platform::Material*> _owned;
  std::vector<platform::MaterialPtr> _materials;
  std::vector<platform::Renderer*> _renderers;
  platform::Vector3 _origin{0.0f};
  platform::Vector4 _data{0.0f};
};

}  // namespace presentation
