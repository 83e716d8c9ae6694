#pragma once
// The Great Forging's crack network on the floor: a glowing band as wide as
// each crack's blast, charred fissures with ember glints while the cracks
// lie dormant, molten seams with a hot glow once they burst, fading out
// after the last crack is gone. Every ribbon is rebuilt each frame into
// kept lists and dynamic meshes.
#include <limits>
#include <optional>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/render/Mesh.h"
#include "platform/render/Properties.h"
#include "platform/render/Renderer.h"
#include "presentation/bosses/forge/CrackRibbons.h"
#include "sim/core/Vec2.h"

namespace sim {
class SimWorld;
}

namespace presentation {

struct EffectLibrary;

class ForgingCracks {
 public:
  static constexpr float FadeSeconds = 1.2f;
  static constexpr float PulseSlowHz = 1.1f;
  static constexpr float PulseFastHz = 9.0f;
  static constexpr float PulseRampSeconds = 4.0f;
  static constexpr float Height = 0.016f;

  ForgingCracks(const EffectLibrary* effects, platform::Transform* parent);
  ForgingCracks(const ForgingCracks&) = delete;
  ForgingCracks& operator=(const ForgingCracks&) = delete;

  // tick: the fine render tick; fuse: the forging's fuse phase (0 outside
  // it); flash: seconds since the last detonation over the flare time.
  bool Draw(const sim::SimWorld& world, float tick, float fuse, float flash, bool bursting,
            float dt);
  // World points (height 0) of this frame's growing crack heads.
  const std::vector<platform::Vector3>& Tips() const noexcept { return _tips; }
  void Clear();
  void Destroy();

  // The dormant pulse's rate with `left` seconds before the cracks go live.
  static float PulseHz(float left) noexcept;

  platform::Transform* Root() const noexcept { return _root.Get(); }
  platform::MeshRenderer* Band() const noexcept { return _band.Get(); }
  platform::MeshRenderer* BandRim() const noexcept { return _bandRim.Get(); }
  platform::MeshRenderer* Molten() const noexcept { return _molten.Get(); }
  platform::MeshRenderer* Glow() const noexcept { return _glow.Get(); }
  platform::MeshRenderer* Char() const noexcept { return _char.Get(); }
  platform::MeshRenderer* Glint() const noexcept { return _glint.Get(); }
  const platform::Mesh* BandMesh() const noexcept { return _bandMesh.get(); }
  const platform::Mesh* MoltenMesh() const noexcept { return _moltenMesh.get(); }
  const platform::Mesh* GlowMesh() const noexcept { return _glowMesh.get(); }
  const platform::Mesh* GlintMesh() const noexcept { return _glintMesh.get(); }
  float Phase() const noexcept { return _phase; }
  bool BurstSeen() const noexcept { return _burstSeen; }

 private:
  // Draw's steps. The standing cracks' ribbons, joined where one runs on
  // from the last; whether any has appeared, and the soonest live tick among
  // them.
  bool TraceCracks(const sim::SimWorld& world, float tick, std::optional<int>& live);
  bool FadeOut(float now);
  void DrawBurst(float flash, platform::Color rim);
  void DrawFuse(float now, float tick, std::optional<int> live, float fuse, float dt,
                platform::Color rim);
  platform::MeshRenderer* Layer(const char* name, const platform::MaterialPtr& material,
                                const platform::MeshPtr& mesh, float lift);
  void Flush(bool growing);
  void Show(platform::MeshRenderer* renderer, bool on);
  void Hide();

  platform::Ref<platform::Transform> _root;
  platform::Ref<platform::MeshRenderer> _band, _bandRim, _molten, _glow, _char, _glint;
  platform::MeshPtr _bandMesh, _moltenMesh, _glowMesh, _charMesh, _glintMesh;
  platform::PropertyBlock _block;
  CrackRibbons::Builder _bandBuild, _moltenBuild, _glowBuild, _charBuild, _glintBuild;
  std::vector<sim::Vec2> _points;
  std::vector<float> _bandHalves, _halves, _alphas, _glintHalves;
  std::vector<platform::Vector3> _tips;
  float _phase = 0.0f;
  bool _built = false;
  bool _burstSeen = false;
  float _goneAt = -std::numeric_limits<float>::infinity();
};

}  // namespace presentation
