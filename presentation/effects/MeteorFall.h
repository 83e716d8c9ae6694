#pragma once
// A meteor burst's falling rock and its ground shadow, beside the burst's
// effect view: the rock drops in and spins, a forked fragment arcs out from
// where its parent landed, and a meteor that becomes a rolling boulder rolls
// in along its way. On landing the rock hides and leaves a short-lived
// record so the boulder's own look can pick the rock up where it came down.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Properties.h"
#include "platform/render/Renderer.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/ReuseReset.h"
#include "presentation/looks/EffectRibbon.h"
#include "sim/core/records/EffectState.h"

namespace game {
class GameLoop;
}

namespace presentation {

class MeteorFall final : public platform::Component, public ReuseReset {
 public:
  // After the effect views have placed their objects.
  static constexpr int ExecutionOrder = 30;
  static constexpr float AuthoredRadius = 3.0f;
  static constexpr float RockSize = 1.6f;
  static constexpr float RockShare = 0.8f;
  static constexpr float ShadowDiameter = 2.6f;
  static constexpr platform::Vector3 FallFrom{-2.4f, 4.4f, 0.6f};
  static constexpr float LandingKeptSeconds = 0.5f;
  static constexpr float LandingReach = 0.4f;
  static constexpr int PullStreaks = 10;
  static constexpr int PullSamples = 8;
  static constexpr float PullVisualSeconds = 0.5f;

  struct Landing {
    platform::Vector3 Ground{0.0f};
    platform::Vector3 Centre{0.0f};
    platform::Quaternion Stone{1.0f, 0.0f, 0.0f, 0.0f};
    float At = 0.0f;
    int EffectId = 0;
    const game::GameLoop* World = nullptr;
  };

  // Authored on the template.
  platform::Ref<EffectView> View;
  platform::Ref<platform::Transform> Rock;
  platform::Ref<platform::Transform> Stone;
  platform::Ref<platform::Renderer> Shadow;
  std::vector<platform::Ref<platform::ParticleSystem>> Sized;
  platform::Color ShadowColour{0.03f, 0.01f, 0.01f, 0.85f};
  float SpinDegreesPerSecond = 260.0f;

  void ResetForReuse() override;
  // A guest's confirmed impact: sized for the state and landed at once.
  void ConfirmLanding(const sim::EffectState& state);
  bool Landed() const noexcept { return _landed; }
  // The polarity pull streaks, made on first use.
  const EffectRibbon* Pull() const noexcept { return _pull.Get(); }

  // The latest landing of loop's meteors, by effect id or, with 0, the one
  // nearest in time within LandingReach of ground; taken out of the record.
  static bool TryTakeLanding(const game::GameLoop* world, platform::Vector3 ground,
                             Landing& landing, int effectId);
  static float RockDiameter(const sim::EffectState& state, float radius);
  static platform::Vector3 RockOffset(float progress, float scale);
  static platform::Vector3 RockOffset(float progress, float scale, platform::Vector3 from);
  // A forked fragment's flight from its parent's landing (back on the
  // ground): an arc twice the scale high at its middle.
  static platform::Vector3 FragmentOffset(platform::Vector3 back, float progress, float scale);
  static platform::Vector3 RollOffset(platform::Vector3 way, float fallSeconds, float height,
                                      float seconds);

  void EachReference(platform::ReferenceWalk& walk) override;
  static void RegisterCopyHook();

 protected:
  void OnAfterFrame() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Land();
  void DrawPull(const sim::EffectState& state, const game::GameLoop& loop);
  void HidePull();
  void SizeLanding(float scale);
  void ReadAuthored();
  void Record(const sim::EffectState& state, const game::GameLoop* loop);
  static void Prune();

  std::vector<platform::MinMaxCurve> _authored;
  bool _authoredRead = false;
  platform::PropertyBlock _block;
  bool _placed = false;
  bool _landed = false;
  bool _aimed = false;
  int _aimedFor = -1;
  bool _rolls = false;
  bool _showsPolarity = false;
  float _pullRadius = 0.0f;
  platform::Ref<EffectRibbon> _pull;
  platform::Vector3 _way{1.0f, 0.0f, 0.0f};
  platform::Vector3 _lastCentre{0.0f};
  bool _hasLastCentre = false;
};

}  // namespace presentation
