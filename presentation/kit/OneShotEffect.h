#pragma once
// A short particle effect with an optional light: an impact, a burst, a
// puff, a flash. It fades its light, ends itself after its lifetime, and
// lets views tint it, dim it, start it part-way and size it to a splash.
// A pooled one-shot is never destroyed by itself: it switches off at the
// end of each showing and waits for the next. A kept copy (KeepForReuse)
// is renewed from its template for each showing, as a fresh copy would be.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/particles/ParticleCurves.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Light.h"
#include "platform/render/RenderTypes.h"

namespace presentation {

class OneShotEffect final : public platform::Component {
 public:
  static constexpr float SplashCountMin = 0.5f;
  static constexpr float SplashCountMax = 2.5f;

  // What the template authors; the defaults are the effect's.
  struct Authored {
    platform::Ref<platform::Light> Light;
    float Lifetime = 1.5f;
    float LightFadeSeconds = 0.3f;
    // 0 turns splash sizing off.
    float AuthoredSplash = 0.0f;
    std::vector<platform::Ref<platform::ParticleSystem>> SplashSized;
    std::vector<platform::Ref<platform::ParticleSystem>> SplashRings;
    std::vector<platform::Ref<platform::ParticleSystem>> SplashOnly;
    std::vector<platform::Ref<platform::ParticleSystem>> SplashSpeeds;
    std::vector<platform::Ref<platform::ParticleSystem>> SplashCounts;
  };

  OneShotEffect() = default;
  explicit OneShotEffect(Authored authored) : _authored(std::move(authored)) {}

  const Authored& Authoring() const noexcept { return _authored; }
  void SetAuthoring(Authored authored) { _authored = std::move(authored); }
  void EachReference(platform::ReferenceWalk& walk) override;
  float Age() const noexcept { return _age; }
  bool Reusable() const noexcept { return _reusable; }
  float StartIntensity() const noexcept { return _startIntensity; }

  void PrepareForReuse();
  // New seeds for its systems from the presentation stream, drawn in the
  // order a fresh copy's systems draw theirs: a copy made ahead (with the
  // stream put back) then shows what a copy made now would.
  void Reseed();
  void Replay();
  // Switched off rather than destroyed when its lifetime ends, to be renewed.
  void KeepForReuse();
  // Whether copies of the template whose root is `original` can be renewed:
  // its objects hold only particle systems, lights and the one-shot.
  static bool Renewable(const platform::GameObject& original);
  // Made again what a fresh copy of `original` (its template's root) is,
  // under `parent`, and switched on: every object's layer, local place and
  // switch, each particle system's settings and materials with a new seed
  // from the presentation stream (taken in the order a copy's new systems
  // take theirs), each light's settings. False, with nothing changed, when
  // its tree no longer matches the template's.
  bool Renew(const platform::GameObject& original, platform::Transform* parent);
  // Makes `copy`, a kept copy of the template whose root is `original`,
  // again what a fresh copy is, as Renew does, leaving its root's place in
  // the tree and its switch to the caller. False, with nothing changed, when
  // its tree no longer matches the template's.
  static bool RenewCopy(const platform::GameObject& original, platform::GameObject& copy);
  void Seek(float age);
  void Tint(platform::Color colour);
  void Fade(float alpha);
  void SizeToSplash(float splashRadius);
  static void DimParticles(platform::GameObject* root, float alpha);
  static platform::Color Dim(platform::Color colour, float alpha) noexcept;
  static platform::Gradient Dim(const platform::Gradient& gradient, float alpha);

 protected:
  void OnEnable() override;
  void OnFrame() override;

 private:
  std::vector<platform::ParticleSystem*> Systems(bool includeInactive) const;

  Authored _authored;
  float _startIntensity = 0.0f;
  float _age = 0.0f;
  bool _reusable = false;
  // Renewed from its template for each showing (see Renew).
  bool _kept = false;
  float _reuseEndAt = 0.0f;
  bool _scheduled = false;
  float _destroyAt = -1.0f;
  float _reuseIntensity = 0.0f;
  platform::Color _reuseLightColour{1.0f};
  bool _reuseLightEnabled = false;
  std::vector<platform::Ref<platform::ParticleSystem>> _reuseParticles;
  std::vector<platform::MinMaxGradient> _reuseColours;
};

// Registers the copy hook of one-shots; idempotent.
void RegisterOneShotCopyHook();

}  // namespace presentation
