#pragma once
// The thunder lance drawn as lightning: while it charges it gathers sparks
// and swells a glow; when it fires a thick spear bolt and a thinner second
// bolt run the whole line for a moment, re-jagged at a beat, with cracks
// stretched along the ground. A lance that ends unfired never strikes.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Material.h"
#include "presentation/effects/EffectView.h"
#include "presentation/kit/BoltLines.h"

namespace presentation {

class StormLance final : public platform::Component {
 public:
  // After the effect views have placed their objects.
  static constexpr int ExecutionOrder = 30;
  static constexpr float Height = 1.05f;
  static constexpr float HandReach = 1.5f;
  static constexpr float JagEvery = 0.07f;
  static constexpr float DefaultGatherRate = 20.0f;

  // A gather system's rate at this charge progress; the boost caps at 1.4.
  static float GatherRate(float rate, float progress) noexcept;
  static float GlowSize(float progress) noexcept;
  // The strike's alpha factor: a flicker just after it fires.
  static float Flicker(float firedFor) noexcept;
  static float SpearWidth(float width, float k) noexcept;

  // Authored on the template.
  platform::Ref<EffectView> View;
  platform::MaterialPtr Core;
  platform::MaterialPtr Halo;
  platform::Ref<platform::Transform> Hand;
  std::vector<platform::Ref<platform::ParticleSystem>> Gather;
  std::vector<float> GatherRates;
  platform::Ref<platform::ParticleSystem> Glow;
  std::vector<platform::Ref<platform::ParticleSystem>> Crack;
  float CrackWidth = 1.6f;
  float Width = 0.42f;
  float BoltSeconds = 0.42f;

  const BoltLines* Spear() const noexcept { return _spear.get(); }
  const BoltLines* Second() const noexcept { return _second.get(); }
  // -1 until the lance ends.
  float FiredFor() const noexcept { return _firedFor; }

  void EachReference(platform::ReferenceWalk& walk) override;
  static void RegisterCopyHook();

 protected:
  void OnCreate() override;
  void OnAfterFrame() override;

 private:
  void Line(const EffectView& view, const sim::EffectState& state, platform::Vector3& from,
            platform::Vector3& to) const;
  void Lay(platform::Vector3 from, platform::Vector3 to);
  void Strike(const EffectView& view, const sim::EffectState& state);
  void Finish();

  std::unique_ptr<BoltLines> _spear;
  std::unique_ptr<BoltLines> _second;
  float _firedFor = -1.0f;
  float _nextJag = 0.0f;
  // The glow's authored start size, read once, and the scaled copy the
  // charge writes each frame (kept so the write reuses its storage).
  bool _glowRead = false;
  platform::MinMaxCurve _glowSize;
  platform::MinMaxCurve _glowScaled;
};

}  // namespace presentation
