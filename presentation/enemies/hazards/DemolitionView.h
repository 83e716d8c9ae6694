#pragma once
// The powder barrels of a Demolition room: one barrel built in code per
// barrel spot, rising from the floor while a refill cue runs and sinking
// when a cue ends without one, a ground marker on an empty spot, the fuse
// warning and a pulsing fuse lamp while a fuse burns, and the blast.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Properties.h"
#include "platform/render/Renderer.h"
#include "presentation/enemies/hazards/HazardView.h"
#include "presentation/kit/UiPalette.h"
#include "sim/core/Vec2.h"

namespace game {
class GameLoop;
}  // namespace game
namespace platform {
class GameObject;
}  // namespace platform

namespace presentation {

class GroundMarks;
struct EffectLibrary;

class DemolitionView final : public platform::Component {
 public:
  static constexpr float LidCenter = 1.16f;
  static constexpr float LidHeight = 0.1f;
  static constexpr float LidDiameter = 0.77f;
  static constexpr float OutlineWidth = 0.045f;
  static constexpr float SinkDepth = 1.35f;
  static constexpr Colour OutlineRed{1.0f, 0.035f, 0.025f, 1.0f};
  static constexpr Colour Ready{1.0f, 0.68f, 0.24f, 1.0f};
  static constexpr Colour Armed{1.0f, 0.24f, 0.08f, 1.0f};

  struct Spot {
    platform::Ref<platform::GameObject> Root;
    platform::Ref<platform::GameObject> Barrel;
    platform::Ref<platform::MeshRenderer> Marker;
    platform::Ref<platform::MeshRenderer> Lamp;
    platform::Ref<HazardView> Fuse;
    int FuseTick = 0;
    int CueTick = 0;
    float Rise = 0.0f;
    float RetractFrom = 0.0f;
    float RetractTick = 0.0f;
  };

  void Show(const game::GameLoop& loop, const EffectLibrary& effects);
  void Clear();
  static void PlayBlast(const EffectLibrary& effects, GroundMarks* marks, sim::Vec2 position,
                        float radius);
  static float FuseProgress(int fuseTick, float warningTick);
  static float FusePulse(float progress);
  // A lathe of 12 segments round the vertical from (radius, height) rows.
  static platform::MeshPtr BuildStaves(const char* name,
                                       const std::vector<platform::Vector2>& profile, float gap,
                                       bool tangents);

  const std::vector<std::unique_ptr<Spot>>& Spots() const noexcept { return _spots; }

 protected:
  void OnDestroy() override;

 private:
  void Make();
  Spot& CreateSpot();
  void Hide(Spot& spot);

  std::vector<std::unique_ptr<Spot>> _spots;
  platform::PropertyBlock _block;
  platform::MaterialPtr _paint, _iron, _ground, _outline, _lidOutline;
  platform::MeshPtr _staves, _outlineHull;
};

}  // namespace presentation
