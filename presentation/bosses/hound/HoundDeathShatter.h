#pragma once
// The dead Hound broken into glowing chunks: they burst outward, bounce twice,
// slide to rest and shrink away under a violet flare, with seven arcs from the
// body's centre for the first half second. Chunks move in fixed steps of
// 1/120 s, so the bounces are the same at any frame rate; the cut and every
// throw come from one seeded generator, so the same death breaks the same way.
#include <limits>
#include <memory>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/Properties.h"
#include "platform/render/Renderer.h"
#include "presentation/bosses/hound/HoundStormEffects.h"
#include "presentation/kit/BoltLines.h"

namespace presentation {

class HoundRig;
struct EffectLibrary;

class HoundDeathShatter {
 public:
  static constexpr float Cell = 1.0f;
  static constexpr float LifeMin = 1.7f;
  static constexpr float LifeMax = 2.5f;
  static constexpr float FlashSeconds = 1.1f;
  static constexpr float ArcSeconds = 0.5f;
  static constexpr float LightSeconds = 0.55f;
  static constexpr int ArcCount = 7;
  static constexpr float Step = 1.0f / 120.0f;
  static constexpr float Gravity = 19.0f;
  static constexpr float Floor = 0.1f;
  static constexpr platform::Color FlashColour{1.5f, 0.95f, 3.2f, 1.0f};
  static constexpr platform::Color CrackColour{1.4f, 0.6f, 3.4f, 1.0f};
  static constexpr platform::Color FlareColour{0.72f, 0.45f, 1.0f, 1.0f};
  static constexpr unsigned Seed = 7411;
  static constexpr float LandingRadius = 3.4f;

  struct Chunk {
    platform::Ref<platform::Transform> T;
    platform::MeshPtr Mesh;
    platform::Ref<platform::MeshRenderer> R;
    bool Beam = false;
    float BeamIntensity = 1.0f;
    platform::Vector3 Velocity{0.0f};
    platform::Vector3 Spin{0.0f};  // degrees a second about the piece's own axes
    float Life = 0.0f;
    float Scale = 1.0f;
    int Bounces = 0;
    bool Active = true;
  };

  // The storm's landing and charge burst play on the shared emitters when
  // given, else on copies the storm owns.
  HoundDeathShatter(HoundRig& rig, platform::Transform* parent, const EffectLibrary* effects,
                    CastBursts* sharedCasts = nullptr, GroundMarks* sharedMarks = nullptr);
  ~HoundDeathShatter();
  HoundDeathShatter(const HoundDeathShatter&) = delete;
  HoundDeathShatter& operator=(const HoundDeathShatter&) = delete;

  // `since`: seconds since the shatter began, never decreasing.
  void Draw(float since);
  void Advance(float dt);
  void Destroy();

  platform::Transform* Host() const noexcept { return _host.Get(); }
  int Pieces() const noexcept { return static_cast<int>(_chunks.size()); }
  const std::vector<Chunk>& Chunks() const noexcept { return _chunks; }
  platform::Vector3 Centre() const noexcept { return _centre; }
  float Simulated() const noexcept { return _simulated; }
  int Steps() const noexcept { return _steps; }
  const platform::Light* Flare() const noexcept { return _light.Get(); }
  int Arcs() const noexcept { return static_cast<int>(_arcs.size()); }
  const BoltLines* Arc(int i) const { return _arcs[i].get(); }
  bool ArcsHidden() const noexcept { return _arcsHidden; }
  const HoundStormEffects* Storm() const noexcept { return _storm.get(); }
  int ArcTarget(int i) const { return _arcTargets[i]; }

  static float FlareIntensity(float since) noexcept;

 private:
  void Paint(Chunk& chunk, float f2);

  platform::Ref<platform::Transform> _host;
  std::vector<Chunk> _chunks;
  platform::PropertyBlock _block;
  std::unique_ptr<HoundStormEffects> _storm;
  std::vector<std::unique_ptr<BoltLines>> _arcs;
  std::vector<int> _arcTargets;
  platform::Ref<platform::Light> _light;
  platform::Vector3 _centre{0.0f};
  float _simulated = 0.0f;
  int _steps = 0;
  float _nextJag = -std::numeric_limits<float>::infinity();
  bool _arcsHidden = false;
};

}  // namespace presentation
