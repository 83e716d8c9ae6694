#pragma once
// The moving storm orb: a jittering ball sized by the effect's radius,
// crackling arcs that leap into the air or strike the floor, glows that
// swell while a discharge charges, wind-up arcs spiralling up into the orb,
// bursts at bounces and at its end, and a short fade of its arcs.
#include <array>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Gradient.h"
#include "platform/render/Material.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/ReuseReset.h"
#include "presentation/kit/BoltLines.h"
#include "sim/core/Vec2.h"

namespace platform {
class LineRenderer;
}

namespace presentation {

class StormOrb final : public platform::Component, public ReuseReset {
 public:
  // After the effect views have moved their objects.
  static constexpr int ExecutionOrder = 30;
  static constexpr float BallHeight = 1.0f;
  static constexpr float FloorStrikeShare = 0.45f;
  static constexpr float FloorStrikeFrom = 0.6f;
  static constexpr float FloorStrikeTo = 1.0f;
  static constexpr float CoreRadius = 0.35f;
  static constexpr float ChargeSwell = 0.75f;
  static constexpr float FlashSwell = 1.0f;
  static constexpr float GlowChargeSwell = 0.6f;
  static constexpr float GlowFlashSwell = 0.8f;
  static constexpr float ChargeArcReach = 0.4f;
  static constexpr float ChargeFloorShare = 0.2f;
  static constexpr int WindupArcs = 5;
  static constexpr int WindupPoints = 13;
  static constexpr float CoreScale = 2.0f;
  static constexpr int DefaultBurstCount = 12;
  static constexpr float FadeSeconds = 0.1f;
  static constexpr float JitterEvery = 0.03f;

  // How the crackle changes with the charge.
  struct Crackle {
    float Beat = 1.0f;
    float Reach = 1.0f;
    float Floor = 0.0f;
    float FloorChance = FloorStrikeShare;
    float Width = 1.0f;
    float White = 0.0f;
  };
  static Crackle CrackleAt(float charge) noexcept;
  static float ScaleFor(float radius, float authoredRadius) noexcept;
  // Whether the velocity turned enough since last frame to burst: a
  // reversal does, a turn under about 11 degrees or coming to rest does not.
  static bool Bounced(bool seen, sim::Vec2 last, sim::Vec2 now) noexcept;
  static float Smooth(float q) noexcept { return q * q * (3.0f - 2.0f * q); }

  // Authored on the template.
  platform::Ref<EffectView> View;
  platform::MaterialPtr Core;
  platform::MaterialPtr Halo;
  platform::Ref<platform::Transform> Ball;
  float Jitter = 0.06f;
  int Arcs = 3;
  float ArcWidth = 0.08f;
  float ArcReach = 1.3f;
  float ArcBeat = 0.05f;
  std::vector<platform::Ref<platform::ParticleSystem>> Burst;
  std::vector<int> BurstCounts;
  platform::Ref<platform::Transform> CoreGlow;
  platform::Ref<platform::Transform> Glow;
  float AuthoredRadius = 3.0f;

  float Charge() const noexcept { return _charge; }
  float Flash() const noexcept { return _flash; }
  float CoreSwell() const noexcept { return 1.0f + ChargeSwell * _charge * _charge + _flash; }
  float Scale() const noexcept { return _scale; }
  platform::Vector3 Centre() const;
  int ArcCount() const noexcept { return static_cast<int>(_lines.size()); }
  const BoltLines* Arc(int i) const;
  const platform::LineRenderer* WindupArc(int i) const;
  int Bursts() const noexcept { return _bursts; }

  // Plays a thin arc from the orb to a struck enemy's chest.
  void ArcTo(platform::Vector3 chest);
  void ResetForReuse() override;

  void EachReference(platform::ReferenceWalk& walk) override;
  static void RegisterCopyHook();

 protected:
  void OnCreate() override;
  void OnAfterFrame() override;

 private:
  void Initialize();
  platform::Color OrbColour(const EffectView& view, const sim::EffectState& state) const;
  void BurstAt(platform::Vector3 point);
  void Swell();
  void Windup(const sim::EffectState& state, platform::Color colour, float alpha);
  void HideWindup();
  void CrackleArcs(const sim::EffectState& state, platform::Color colour, float delta);
  void PaintWindup(platform::LineRenderer& line, platform::Gradient& gradient, platform::Color tail,
                   platform::Color head, float alpha, float width);

  bool _initialized = false;
  float _scale = 1.0f;
  float _charge = 0.0f;
  float _flash = 0.0f;
  std::vector<std::unique_ptr<BoltLines>> _lines;
  std::vector<float> _clocks;
  std::vector<float> _strength;
  std::vector<platform::Vector3> _ends;
  sim::Vec2 _lastVelocity{};
  bool _seen = false;
  bool _fizzled = false;
  float _deadFor = 0.0f;
  float _jitterClock = 0.0f;
  int _bursts = 0;
  std::array<platform::LineRenderer*, WindupArcs> _windupArcs{};
  std::array<platform::LineRenderer*, WindupArcs> _windupGlows{};
  std::array<platform::Vector3, WindupPoints> _windupPoints{};
  platform::Gradient _windupGradient;
  std::array<platform::GradientColorKey, 2> _windupColors{};
  std::array<platform::GradientAlphaKey, 2> _windupAlpha{};
};

}  // namespace presentation
