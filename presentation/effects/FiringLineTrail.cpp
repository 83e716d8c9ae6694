/*
 * Hangs a scaled copy of an ember effect under a bolt's object and cuts it loose when the bolt's
 * effect ends. Attach builds the copy and notes the effect's id; OnAfterFrame compares that id
 * each frame until _endedAt, negative while following, takes the time of release. The copy then
 * burns out alone and destroys its own object.
 */
#include "presentation/effects/FiringLineTrail.h"

#include "platform/assets/CopyHooks.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "presentation/effects/EffectView.h"
#include "presentation/kit/ParticleSizes.h"
#include "sim/core/records/EffectState.h"

namespace presentation {

namespace {

void Gather(const platform::Transform& at,
            std::vector<platform::Ref<platform::ParticleSystem>>& into) {
  for (platform::ParticleSystem* system : at.GameObject().GetComponents<platform::ParticleSystem>())
    into.emplace_back(system);
  for (int i = 0; i < at.ChildCount(); ++i) Gather(at.Child(i), into);
}

}  // namespace

void EmberArcView::RegisterCopyHook() {
  platform::CopyHooks::Register<EmberArcView>(
      [](const EmberArcView&, platform::GameObject& to, const platform::CopyMap&) -> EmberArcView& {
        return to.AddComponent<EmberArcView>();
      });
}

FiringLineTrail* FiringLineTrail::Attach(EffectView* bolt, const platform::GameObject* ember,
                                         float alpha) {
  if (bolt == nullptr || ember == nullptr) return nullptr;
  platform::GameObject& copy = platform::Assets::Instantiate(*ember, &bolt->Transform());
  copy.Transform().SetPosition(bolt->Transform().Position());
  copy.Transform().SetRotation(platform::IdentityRotation);
  copy.Transform().SetLocalScale(platform::Vector3(Scale));
  auto& trail = copy.AddComponent<FiringLineTrail>();
  trail._bolt = bolt;
  // A bolt without a state leaves the id at 0; if the state is still missing at the next
  // OnAfterFrame, the trail is released there.
  trail._boltId = bolt->State() != nullptr ? bolt->State()->Id : 0;
  Gather(copy.Transform(), trail._systems);
  for (const auto& ref : trail._systems) {
    platform::ParticleSystem& system = *ref.Get();
    system.SetStartSize(ParticleSizes::Scaled(system.Main().StartSize, Scale));
    if (alpha < 1.0f) {
      platform::MainModule main = system.Main();
      main.StartColor = main.StartColor.AlphaScaled(alpha);
      system.SetMain(main);
    }
    // "Catch" is resized and faded with the others but not started here.
    if (system.GameObject().Name() != "Catch") system.Play(false);
  }
  copy.SetActive(true);
  return &trail;
}

void FiringLineTrail::OnAfterFrame() {
  const float now = platform::Time::ScaledTime();
  if (_endedAt < 0.0f) {
    const EffectView* bolt = _bolt.Get();
    const sim::EffectState* state = bolt != nullptr ? bolt->State() : nullptr;
    if (state != nullptr && !state->Dead && state->Id == _boltId && !bolt->Ended()) return;
    _endedAt = now;
    // Leaving the bolt's object keeps the embers where they are when the view moves on to another
    // effect.
    Transform().SetParent(nullptr, true);
    for (const auto& ref : _systems)
      if (platform::ParticleSystem* system = ref.Get()) system->Stop(false);
    return;
  }
  // The small tolerance stops a rounding error just under 0.6 s from costing another frame.
  if (now - _endedAt >= BurnOutSeconds - 1e-5f) platform::Destroy(GameObject());
}

}  // namespace presentation
