/*
 * Draws one hostile shot from the simulation, from its first frame to its fading out. Show binds
 * the view to a shot and sets its look; OnAfterFrame then copies the shot's state, moves the view
 * and recolours it after a reaction. Ice shots get a copied lance effect and a rim, others a
 * bright round core. End lets the view linger and then either destroys it or, if reusable,
 * switches it off for another Show, while Cancel removes it at once. _state is the view's own
 * copy, so it can still be drawn when the simulation no longer holds the shot.
 */
#include "presentation/enemies/HostileView.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "platform/assets/CopyHooks.h"
#include "platform/assets/Templates.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "presentation/kit/ElementPalette.h"
#include "presentation/kit/EnemyLook.h"
#include "presentation/kit/OneShotEffect.h"
#include "presentation/kit/ParticleSizes.h"
#include "presentation/looks/EffectLibrary.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/HostileState.h"
#include "sim/core/tuning/TuningCore.h"

namespace presentation {

namespace {

using platform::Color;
using platform::ParticleSystem;
using platform::Vector3;

// Each particle system under root, in tree order; without inactive ones,
// objects switched off themselves are skipped with what they hold. Walked in
// place: a fight shows, colours and ends shots many a frame.
template <class Visit>
void EachSystem(platform::GameObject& root, bool includeInactive, const Visit& visit) {
  // Applies to root too: a switched-off root yields nothing unless includeInactive is set. The
  // walk goes over live component and child lists, so visit must not add or remove either.
  if (!includeInactive && !root.ActiveSelf()) return;
  for (const auto& component : root.Components())
    if (auto* system = dynamic_cast<ParticleSystem*>(component.get())) visit(*system);
  platform::Transform& t = root.Transform();
  for (int i = 0; i < t.ChildCount(); ++i)
    EachSystem(t.Child(i).GameObject(), includeInactive, visit);
}

// Only the particles of a copied effect play: its behaviours and lights stay off.
platform::GameObject& Inert(const std::string& name, platform::Transform& parent) {
  platform::GameObject* copy = platform::Assets::Instantiate(name, &parent);
  std::vector<platform::GameObject*> stack{copy};
  while (!stack.empty()) {
    platform::GameObject* at = stack.back();
    stack.pop_back();
    for (const auto& component : at->Components()) {
      // Renderers keep their enabled state; other components are switched off through the whole
      // tree, inactive children included.
      if (dynamic_cast<platform::Renderer*>(component.get()) != nullptr) continue;
      component->SetEnabled(false);
    }
    for (int i = 0; i < at->Transform().ChildCount(); ++i)
      stack.push_back(&at->Transform().Child(i).GameObject());
  }
  return *copy;
}

// Multiplies start size and emitter radius together, so the effect keeps its proportions. Speeds
// and lifetimes are not touched.
void ScaleParticles(platform::GameObject& root, float factor) {
  EachSystem(root, true, [factor](ParticleSystem& system) {
    system.SetStartSize(ParticleSizes::Scaled(system.Main().StartSize, factor));
    platform::ShapeModule shape = system.Shape();
    shape.Radius *= factor;
    system.SetShape(shape);
  });
}

}  // namespace

void HostileView::Shot::Read(const sim::HostileState& state) {
  Bound = true;
  Position = state.Position;
  Direction = state.Direction;
  Radius = sim::ToSingle(state.Radius);
  Shard = state.Shard;
  Boss = state.BossShot;
  Reacted = state.Reacted;
  Reflected = state.ReflectedElement;
}

// Decides on the lance look and also bars the view from reuse. ShowThreatRim repeats this test on
// the copied state, so a new kind of ice shot has to be added in both places.
bool HostileView::UsesIce(const sim::HostileState& state) noexcept {
  return state.Shard || state.BossShot == sim::BossShot::Spear ||
         state.BossShot == sim::BossShot::RingShard || state.BossShot == sim::BossShot::SpiralLine;
}

// A shot smaller than ShotRadius still gets the full ShardScale. At twice ShotRadius k is 2 *
// ShardScale, and a Spear is stretched to 3 * ShardScale along z.
Vector3 HostileView::LanceScale(const sim::HostileState& state) {
  const float k =
      std::max(1.0f, sim::ToSingle(state.Radius) / sim::ToSingle(sim::Tuning::ShotRadius)) *
      ShardScale;
  return state.BossShot == sim::BossShot::Spear ? Vector3(k, k, 1.5f * k) : Vector3(k);
}

// Turns false once Drop has cleared Bound, even though the other fields keep their last values.
bool HostileView::BossOwned() const noexcept {
  return _state.Bound && (_state.Shard || _state.Boss != sim::BossShot::None);
}

// The order matters: Read fills _state for the steps after it, Ice must set _ice before Place can
// turn the lance, and the particle systems restart last, at the new position.
void HostileView::Show(const game::GameLoop& loop, const sim::HostileState& state,
                       const EffectLibrary* effects, bool reusable) {
  _loop = &loop;
  _actorId = state.Id;
  _state.Read(state);
  _effects = effects;
  _ended = false;
  _retireAt = -1.0f;
  _destroyAt = -1.0f;
  // Reset even if the shot has already reacted; the first OnAfterFrame then sees the difference
  // and calls Recolour.
  _shownReaction = sim::ReactedState::None;
  // An ice shot changes the view for good, with its own systems silenced and a lance added, so it
  // is destroyed at its end and not reused.
  _reusable = reusable && !UsesIce(state);
  if (!_lightLooked) {
    _lightLooked = true;
    _light = GameObject().GetComponentInChildren<platform::Light>(true);
  }
  // End switched the light off when this view last finished a shot.
  if (_reusable && _light) _light->SetEnabled(true);
  _colour = state.ReflectedElement == sim::Element::None
                ? EnemyLook::TelegraphColour
                : ElementPalette::For(state.ReflectedElement);
  ColourSystems(_colour);
  if (_light) _light->SetColor(_colour);
  if (UsesIce(state)) Ice();
  ShowThreatRim();
  Place(true);
  // Clears what a reused view may still hold from its last shot before playing again.
  EachSystem(GameObject(), false, [](ParticleSystem& system) {
    system.Stop(false, platform::ParticleStopBehavior::StopEmittingAndClear);
    system.Clear(false);
    system.Play(false);
  });
}

// Skips the systems under the lance, which Recolour tints separately.
void HostileView::ColourSystems(Color colour) {
  const platform::Transform* ice = _ice ? &_ice->Transform() : nullptr;
  EachSystem(GameObject(), false, [ice, colour](ParticleSystem& system) {
    if (ice != nullptr && system.Transform().IsChildOf(*ice)) return;
    // In place, as a start colour of that one colour: a copy of the module
    // would copy its curves and gradients for every shot shown.
    system.SetStartColor(colour);
  });
}

// Without effects or a loaded lance template it returns before changing anything, and the shot
// keeps its ordinary systems.
void HostileView::Ice() {
  if (_effects == nullptr) return;
  const std::string& lance =
      _effects->ElementalView(sim::Element::Frost, EffectLook::ElementView::Heavy);
  if (lance.empty() || !platform::Assets::Detail::HasTemplate(lance)) return;
  // Done before the lance is copied in, so the walk reaches the shot's own systems and not the
  // lance's. Emission must be off as well, because Show plays the active systems again afterwards.
  EachSystem(GameObject(), true, [](ParticleSystem& system) {
    system.Stop(false, platform::ParticleStopBehavior::StopEmittingAndClear);
    system.SetEmissionEnabled(false);
  });
  if (_light) _light->SetColor(ElementPalette::Frost);
  platform::GameObject& ice = Inert(lance, Transform());
  ice.SetName("WardenShard");
  ice.Transform().SetLocalPosition(Vector3(0.0f));
  ice.Transform().SetLocalRotation(platform::IdentityRotation);
  // LanceScale takes a simulation state, so one is filled with the two fields it reads.
  sim::HostileState probe;
  probe.Radius = sim::FromSingle(_state.Radius);
  probe.BossShot = _state.Boss;
  ice.Transform().SetLocalScale(LanceScale(probe));
  // Objects not named in LanceParts are switched off, which hides their children too.
  EachSystem(ice, true, [](ParticleSystem& system) {
    const std::string& name = system.GameObject().Name();
    if (std::find(LanceParts.begin(), LanceParts.end(), name) == LanceParts.end())
      system.GameObject().SetActive(false);
  });
  ScaleParticles(ice, 0.52f);
  if (platform::Transform* shard = ice.Transform().Find("Shard"))
    _crystal = shard->GameObject().GetComponent<platform::Renderer>();
  _ice = ice;
}

void HostileView::ShowThreatRim() {
  const bool icy = _state.Shard || _state.Boss == sim::BossShot::Spear ||
                   _state.Boss == sim::BossShot::RingShard ||
                   _state.Boss == sim::BossShot::SpiralLine;
  if (icy) {
    if (!_threatLine) {
      platform::GameObject& rim =
          platform::GameObject::Create("Hostile projectile rim", &Transform());
      // Lays the circle, computed in local x and y, flat on the ground plane.
      rim.Transform().SetLocalRotation(platform::Euler(90.0f, 0.0f, 0.0f));
      auto& line = rim.AddComponent<platform::LineRenderer>();
      line.SetUseWorldSpace(false);
      line.SetLoop(true);
      line.SetAlignment(platform::LineAlignment::TransformZ);
      line.SetWidthMultiplier(0.1f);
      line.SetPositionCount(24);
      _threatMaterial = std::make_shared<platform::Material>("Velmora/Unlit", "Hostile rim");
      _threatMaterial->SetColor("_Color", RimColour);
      line.SetMaterial(_threatMaterial);
      line.SetCastShadows(false);
      _threatLine = line;
    }
    // Stays 0.08 outside the shot but never below 0.36: a radius of 0.2 gives 0.36, one of 0.5
    // gives 0.58.
    const float c = std::max(0.36f, _state.Radius + 0.08f);
    // The 24 points stop one step short of a full turn, since the line loops back to its start.
    for (int i = 0; i < 24; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / 24.0f;
      _threatLine->SetPosition(i, Vector3(c * std::cos(a), c * std::sin(a), 0.0f));
    }
    _threatLine->GameObject().SetActive(true);
    return;
  }
  if (_threatLine) _threatLine->GameObject().SetActive(false);
  ShowRoundCore();
}

// Finds the core and sets its brightness ahead of the first shot.
void HostileView::Prepare() { ShowRoundCore(); }

void HostileView::ShowRoundCore() {
  if (!_coreLooked) {
    _coreLooked = true;
    if (platform::Transform* core = Transform().Find("Core"))
      _roundCore = core->GameObject().GetComponent<ParticleSystem>();
  }
  if (ParticleSystem* core = _roundCore.Get()) {
    // Swapped out, changed and swapped back, so the block is edited without being copied.
    core->SwapPropertyBlock(_coreBlock);
    _coreBlock.SetFloat("_Intensity", 5.0f);
    _coreBlock.SetFloat("_Core", 3.0f);
    _coreBlock.SetFloat("_Softness", 0.35f);
    core->SwapPropertyBlock(_coreBlock);
  }
}

void HostileView::Place(bool interpolated) {
  if (!_state.Bound) return;
  // Once the shot has ended, the copied position is used as it is, with no interpolation.
  const sim::Vec2 at = interpolated && _loop != nullptr && !_ended
                           ? _loop->Interpolated(_actorId, _state.Position)
                           : _state.Position;
  Transform().SetPosition(game::SimSpace::ToWorld(at, Height));
  if (_ice) {
    const Vector3 d = game::SimSpace::ToWorld(_state.Direction, 0.0f);
    // A direction of almost zero gives no heading, so the lance keeps its last one. Otherwise the
    // yaw is measured from world z: a direction along +x gives 90 degrees.
    if (d.x * d.x + d.z * d.z >= 1e-6f)
      Transform().SetRotation(platform::Euler(0.0f, std::atan2(d.x, d.z) * 57.2957795f, 0.0f));
  }
}

void HostileView::Recolour() {
  // Stored first, so OnAfterFrame calls this once per change of reaction. A change back to None
  // keeps the current colour.
  _shownReaction = _state.Reacted;
  if (_shownReaction == sim::ReactedState::None) return;
  // A reaction with no reflected element is coloured as Frost.
  const sim::Element element =
      _state.Reflected == sim::Element::None ? sim::Element::Frost : _state.Reflected;
  _colour = ElementPalette::For(element, _shownReaction);
  if (_light) _light->SetColor(_colour);
  if (_ice) {
    // The lance's view shows the reaction its own way (its rig for it, where
    // it has one); the parts left showing take the colour either way.
    if (ShowReactedOnLance != nullptr) ShowReactedOnLance(*_ice, element, _shownReaction);
    EachSystem(*_ice, false, [this](ParticleSystem& system) { system.SetStartColor(_colour); });
    return;
  }
  ColourSystems(_colour);
}

void HostileView::OnAfterFrame() {
  const float now = platform::Time::ScaledTime();
  if (!_ended) {
    if (_loop == nullptr) return;
    // If the world no longer has the shot, the last copy stays on show until End or Cancel is
    // called.
    if (const sim::HostileState* state = _loop->World().FindHostile(_actorId)) _state.Read(*state);
    Place(true);
    if (_state.Reacted != _shownReaction) Recolour();
    return;
  }
  // Both deadlines use scaled time, so they stand still while the game's time does. End sets just
  // one of them, and a negative value means none.
  if (_destroyAt >= 0.0f && now >= _destroyAt) {
    _destroyAt = -1.0f;
    platform::Destroy(GameObject());
    return;
  }
  if (_reusable && _retireAt >= 0.0f && now >= _retireAt) {
    _retireAt = -1.0f;
    Drop();
    GameObject().SetActive(false);
  }
}

// Lets go of the loop and effects, so a resting view doesn't point at a session it no longer
// belongs to.
void HostileView::Drop() {
  _loop = nullptr;
  _effects = nullptr;
  _state.Bound = false;
}

// Removes the shot with no impact and no linger. After End it does nothing, and the fading already
// under way runs its course.
void HostileView::Cancel() {
  if (_ended) return;
  _ended = true;
  ++_endings;
  EachSystem(GameObject(), true, [](ParticleSystem& system) {
    system.Stop(false, platform::ParticleStopBehavior::StopEmittingAndClear);
    system.Clear(false);
  });
  GameObject().SetActive(false);
  Drop();
  if (!_reusable) platform::Destroy(GameObject());
}

void HostileView::End() { End(std::nullopt, nullptr); }

void HostileView::End(std::optional<sim::Vec2> confirmedPosition,
                      platform::Transform* impactParent) {
  if (_ended) return;
  // An ending taken from a batch reads the shot in the world its event was
  // raised in, which the live world has stepped past (a shot it no longer
  // holds keeps the copy the view drew last); a raw event's world is the
  // live one.
  if (_loop != nullptr) {
    const sim::SimWorld* bound = _loop->EventWorld();
    const sim::SimWorld& source = bound != nullptr ? *bound : _loop->World();
    if (const sim::HostileState* state = source.FindHostile(_actorId)) _state.Read(*state);
  }
  // Set before Place, and checked at the top of End and Cancel, so a shot is ended and counted
  // once.
  _ended = true;
  ++_endings;
  if (_threatLine) _threatLine->GameObject().SetActive(false);
  // A confirmed position takes precedence over the one in the shot's state.
  if (confirmedPosition)
    Transform().SetPosition(game::SimSpace::ToWorld(*confirmedPosition, Height));
  else
    Place(false);
  if (_ice) {
    if (platform::Renderer* crystal = _crystal.Get()) crystal->GameObject().SetActive(false);
    if (_effects != nullptr) {
      const std::string& impact =
          _effects->ImpactOf(sim::Element::Frost, EffectLook::ElementView::Heavy);
      if (!impact.empty() && platform::Assets::Detail::HasTemplate(impact)) {
        // Given to impactParent and not to this view, so the burst isn't destroyed along with the
        // shot.
        platform::GameObject* burst = platform::Assets::Instantiate(impact, impactParent);
        burst->Transform().SetPosition(Transform().Position());
        burst->Transform().SetRotation(platform::IdentityRotation);
        ScaleParticles(*burst, ShatterScale);
        if (_state.Reacted != sim::ReactedState::None)
          if (auto* shot = burst->GetComponent<OneShotEffect>())
            shot->Tint(ElementPalette::For(sim::Element::Frost, _state.Reacted));
      }
    }
  }
  EachSystem(GameObject(), false, [](ParticleSystem& system) { system.Stop(false); });
  if (_light) _light->SetEnabled(false);
  const float now = platform::Time::ScaledTime();
  if (!_reusable)
    _destroyAt = now + (_ice ? std::max(lingerSeconds, 0.8f) : lingerSeconds);
  else
    _retireAt = now + lingerSeconds;
}

void HostileView::OnDestroy() { _threatMaterial.reset(); }

// A copied view takes over lingerSeconds alone. Its shot, light, core and rim start unset, and the
// copy finds or builds its own.
void RegisterHostileViewCopyHook() {
  platform::CopyHooks::Register<HostileView>([](const HostileView& from, platform::GameObject& to,
                                                const platform::CopyMap&) -> HostileView& {
    auto& copy = to.AddComponent<HostileView>();
    copy.lingerSeconds = from.lingerSeconds;
    return copy;
  });
}

}  // namespace presentation
