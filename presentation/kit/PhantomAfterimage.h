#pragma once
// The ghost a player character leaves when it dodges a hit: a frozen,
// translucent copy of the body that drifts back and fades over 0.3 s, over
// a widening ring on the ground. Three ghosts are made up front and reused
// in turn; playing only bakes and moves them.
#include <limits>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Properties.h"
#include "platform/render/Renderer.h"
#include "presentation/kit/BodyCopy.h"
#include "presentation/kit/UiPalette.h"

namespace presentation {

class PhantomAfterimage {
 public:
  static constexpr float Seconds = 0.3f;
  static constexpr float DriftMetres = 0.3f;
  static constexpr int PoolSize = 3;
  static constexpr Colour Tint{0.74f, 0.66f, 1.0f, 0.9f};
  static constexpr float RingFrom = 0.4f;
  static constexpr float RingTo = 1.0f;

  struct Ghost : BodyCopy {
    platform::Ref<platform::GameObject> Ring;
    platform::Ref<platform::MeshRenderer> RingRenderer;
    float Born = -std::numeric_limits<float>::infinity();
    platform::Vector3 Back{0.0f, 0.0f, -1.0f};
    platform::Vector3 Feet{0.0f};
    Colour Tint{PhantomAfterimage::Tint};
  };

  PhantomAfterimage(const std::vector<platform::Ref<platform::Renderer>>& body,
                    platform::MaterialPtr shell);
  ~PhantomAfterimage();
  PhantomAfterimage(const PhantomAfterimage&) = delete;
  PhantomAfterimage& operator=(const PhantomAfterimage&) = delete;

  void Play(platform::Vector3 feet, platform::Vector3 facing, float now, const Colour* tint);
  void Update(float now);
  void Dispose();

  static float Progress(float age) noexcept;
  static float Drift(float age) noexcept;
  static float Opacity(float age) noexcept;
  static platform::MeshPtr RingMesh();

  const std::vector<Ghost>& Pool() const noexcept { return _pool; }

 private:
  void Paint(Ghost& ghost, float age);

  std::vector<Ghost> _pool;
  platform::PropertyBlock _block;
  int _next = 0;
  platform::MeshPtr _ringMesh;
};

}  // namespace presentation
