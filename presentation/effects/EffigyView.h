#pragma once
// The ice effigy's view: the figure and its rise, 12 health pips, the foot
// ring, the taunt ring of the summon and of each pulse, hit flash, punch and
// cracks, the lifeline to its owner with the range ring only the owner sees,
// turning toward shots and sentinel targets, and the three endings. It sits
// on the catalogue's effigy template; each template part may be missing and
// is then skipped. A view taken again from a pool starts over from its
// template's state, keeping nothing of its last effigy; one taken again from
// views its owner keeps also starts its particles over as a fresh copy would.
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/particles/ParticleCurves.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Light.h"
#include "platform/render/Properties.h"
#include "platform/render/Renderer.h"
#include "presentation/kit/OneShotEffect.h"
#include "presentation/kit/ViewPool.h"
#include "presentation/looks/EffectRibbon.h"
#include "presentation/looks/EffigyLook.h"

namespace platform {
class Transform;
}

namespace sim {
class SimWorld;
struct EffectState;
struct EffigyState;
}  // namespace sim

namespace presentation {

struct EffectLibrary;

class EffigyView final : public platform::Component {
 public:
  static constexpr int Pips = 12;
  static constexpr float RiseSeconds = 0.3f;
  static constexpr float FlashSeconds = 0.25f;
  static constexpr float FootRadius = 0.9f;
  static constexpr float MeltLingerSeconds = 1.0f;

  using Views = std::map<int, platform::Ref<EffigyView>>;
  // The drawn position of an enemy, false when it has no view.
  using EnemyPlace = std::function<bool(int enemyId, platform::Vector3& at)>;

  // Authored on the template.
  platform::Ref<platform::Transform> Figure;
  platform::Ref<platform::Renderer> FigureRenderer;
  std::vector<platform::Ref<platform::Transform>> PipNodes;
  platform::Ref<platform::Renderer> FootRing;
  platform::Ref<platform::Renderer> TauntRing;
  platform::Ref<platform::ParticleSystem> RiseFrost;
  platform::Ref<platform::Light> FigureLight;

  // None without the library, its effigy template or the state.
  static EffigyView* Create(const EffectLibrary* library, platform::Transform* parent,
                            std::shared_ptr<const sim::EffigyState> state, float tauntRadius,
                            float alpha);
  // The same from a pool of the library's effigy template: ending hands it back.
  static EffigyView* Create(const EffectLibrary* library, ViewPool<EffigyView>& pool,
                            std::shared_ptr<const sim::EffigyState> state, float tauntRadius,
                            float alpha);
  // The same from views the caller keeps: a switched-off one starts over as
  // a fresh copy would (its particle systems cleared and seeded from the
  // presentation stream in the order a copy seeds them), else a new copy
  // joins them. Ending switches it off.
  static EffigyView* Create(const EffectLibrary* library, platform::Transform* parent,
                            std::vector<platform::Ref<EffigyView>>& kept,
                            std::shared_ptr<const sim::EffigyState> state, float tauntRadius,
                            float alpha);
  // Switched-off copies made ahead until `kept` holds `count`, drawing
  // nothing from the presentation stream: what a later take draws is what a
  // fresh copy would have.
  static void Prepare(const EffectLibrary* library, platform::Transform* parent,
                      std::vector<platform::Ref<EffigyView>>& kept, int count);
  static void PlayPulse(const Views& views, const sim::SimWorld* world,
                        const sim::EffectState* pulse);

  void PlaySummon(float tauntRadius);
  void Hit(bool redirected);
  void End(EffigyLook::Ending ending);
  // Called by the view's owner after the frame's updates.
  void Face(const sim::SimWorld* world, const EnemyPlace& enemies, float dt, int viewerId);
  void Step(float dt);

  const sim::EffigyState* State() const noexcept { return _state.get(); }
  float Yaw() const noexcept { return _yaw; }
  float Alpha() const noexcept { return _alpha; }
  float Age() const noexcept { return _age; }
  float Flash() const noexcept { return _flash; }
  float TauntRadius() const noexcept { return _tauntRadius; }
  float TauntAge() const noexcept { return _tauntAge; }
  float MeltAge() const noexcept { return _meltAge; }
  bool Ended() const noexcept { return _ended; }
  bool Pooled() const noexcept { return _pooled; }
  float LifelineHitAt() const noexcept { return _lifelineHitAt; }
  EffectRibbon* Lifeline() const noexcept { return _lifeline.Get(); }
  platform::Renderer* LifelineRing() const noexcept { return _lifelineRing.Get(); }
  float LifelineEdgePulse() const noexcept { return _lifelineEdgePulse; }
  int LastShotId() const noexcept { return _lastShotId; }
  // The crack or melt this view played last (none before its first), so an
  // owner that draws on a layer of its own can take it in.
  OneShotEffect* LastOneShot() const noexcept { return _lastOneShot.Get(); }

  void EachReference(platform::ReferenceWalk& walk) override;
  static void RegisterCopyHook();

 protected:
  void OnFrame() override;

 private:
  static EffigyView* Copy(const EffectLibrary* library, platform::Transform* parent);
  void Reseed();
  // The fade of the renderers that take one and the foot ring, by _alpha.
  void PaintFade();
  void Begin(const EffectLibrary* library, std::shared_ptr<const sim::EffigyState> state,
             float tauntRadius, float alpha);
  void RecordTemplate();
  void RestoreTemplate();
  void Crack();
  void StepPips(int lit, float dt);
  void DrawLifeline(const sim::SimWorld& world, const sim::EffigyState& effigy, float dt,
                    int viewerId);
  void RangeRing(float reach, float gap2, bool active, float dt);
  void HideLifeline();
  void Release();

  const EffectLibrary* _library = nullptr;
  std::shared_ptr<const sim::EffigyState> _state;
  platform::PropertyBlock _block;
  platform::PropertyBlock _ringBlock;
  float _alpha = 1.0f;
  float _age = 0.0f;
  float _flash = 0.0f;
  float _hitPunch = 0.0f;
  float _tauntRadius = 0.0f;
  float _tauntAge = -1.0f;
  float _meltAge = -1.0f;
  bool _ended = false;
  float _lightIntensity = 0.0f;
  platform::Ref<EffectRibbon> _lifeline;
  platform::Ref<platform::Renderer> _lifelineRing;
  bool _lifelineWasActive = false;
  bool _lifelineObserved = false;
  float _lifelineEdgePulse = 0.0f;
  float _lifelineHitAt = -std::numeric_limits<float>::infinity();
  float _yaw = 0.0f;
  bool _yawSet = false;
  int _lastShotId = -1;
  platform::Ref<OneShotEffect> _lastOneShot;
  float _shotHold = 0.0f;
  // Until the melt's linger is over; negative while none is pending.
  float _releaseIn = -1.0f;
  bool _pooled = false;
  // The frame a kept view was taken again in (-1: none).
  int _takenFrame = -1;
  // The template's state, recorded on first use so a reused view starts over.
  bool _recorded = false;
  float _authoredLight = 0.0f;
  std::vector<platform::Ref<platform::ParticleSystem>> _systems;
  // The same systems in the order a copy of the template makes them.
  std::vector<platform::Ref<platform::ParticleSystem>> _copyOrder;
  std::vector<platform::MinMaxGradient> _systemColours;
  std::vector<platform::Ref<platform::Renderer>> _renderers;
  std::vector<platform::Vector3> _pipScales;
};

}  // namespace presentation
