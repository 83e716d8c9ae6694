#pragma once
// Absolute Winter's pillar shadows: six soft, dark strips on the floor behind
// the grave pillars, laid over the rectangles the simulation shelters players
// in, while the pillars' own engine shadows are switched off so no other
// shadow reads as shelter. A plain object owned by the Lich view.
#include <array>
#include <cstddef>
#include <span>
#include <utility>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "sim/core/Vec2.h"

namespace presentation {

class LichPillarShadows {
 public:
  static constexpr int Count = 6;
  static constexpr const char* Name = "LichWinterShadow";
  static constexpr const char* MaterialName = "LichWinterShadow (run time)";
  static constexpr int Queue = 2995;
  static constexpr int PillarLookEvery = 30;
  static constexpr float ShadowLift = 0.015f;
  static constexpr float FootLift = 0.017f;
  static constexpr const char* ColourId = "_Color";

  // Shows, rebuilds and tints the shadows behind up to six pillars away from
  // the light under `holder`, or hides them all (no pillars, no holder, or
  // strength 0.001 or less); a light and arena seat that stay put keep the
  // strips as they were built.
  void Show(platform::Transform* holder, std::span<const sim::Vec2> pillars, sim::Vec2 light,
            sim::Vec2 seat, float strength);
  // One pillar's shadow: a feathered strip from the pillar away from the
  // light and the half of its foot that faces away, around `at`.
  static void Build(platform::Mesh& mesh, platform::Transform& at, sim::Vec2 pillar,
                    sim::Vec2 light);
  // Switches the room's pillars' own shadows off, or gives them back.
  void HidePillars(bool hide);
  void End();
  void Destroy();

  const platform::MaterialPtr& Material() const noexcept { return _material; }
  platform::MeshRenderer* Strip(int i) const noexcept {
    return i >= 0 && i < Count ? _strips[static_cast<std::size_t>(i)].Get() : nullptr;
  }
  const platform::MeshPtr& StripMesh(int i) const noexcept {
    return _meshes[static_cast<std::size_t>(i)];
  }
  bool PillarsHidden() const noexcept { return _pillarsHidden; }
  int PillarLookFrame() const noexcept { return _pillarLookFrame; }
  std::size_t PillarCasters() const noexcept { return _pillarCasters.size(); }

 private:
  platform::MaterialPtr _material;
  std::array<platform::Ref<platform::MeshRenderer>, Count> _strips{};
  std::array<platform::MeshPtr, Count> _meshes{};
  sim::Vec2 _light{};
  sim::Vec2 _seat{};
  // Each pillar renderer whose shadows are off, with the casting it had.
  std::vector<std::pair<platform::Ref<platform::Renderer>, bool>> _pillarCasters;
  bool _pillarsHidden = false;
  int _pillarLookFrame = -1000;
};

}  // namespace presentation
