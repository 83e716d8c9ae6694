/*
 * Draws an effigy from its summon to its end: the rise, the summon ring, hit flashes, health pips,
 * the turn toward a target and the lifeline to its owner. A Create call finds or makes a view and
 * Begin resets it for the new life; from then on OnFrame advances the timers through Step, while
 * Face takes in the world's record, the lifeline and the yaw. End releases the view at once for a
 * shatter or a vanish, and after a countdown in OnFrame for a melt. A pooled view is switched off
 * and used again, so whatever one life changes must be put back by Begin or RestoreTemplate. In
 * `_tauntAge`, `_meltAge` and `_releaseIn` a negative value means not running.
 */
#include "presentation/effects/EffigyView.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <numbers>

#include "game/profile/Preferences.h"
#include "game/world/SimSpace.h"
#include "platform/assets/CopyHooks.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Noise.h"
#include "platform/core/Random.h"
#include "platform/core/References.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"
#include "presentation/effects/EffectMoments.h"
#include "presentation/kit/OneShotEffect.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/EffectRibbon.h"
#include "presentation/looks/GroundMarks.h"
#include "sim/combat/EffigySystem.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"

namespace presentation {

namespace {

using platform::Color;
using platform::Vector3;

// Compared with a squared length, so a direction shorter than 0.001 does not turn the figure.
constexpr float Tiny = 0.000001f;
constexpr int LifelineRows = 33;
// An odd count puts one column exactly on the middle of the line, where the ribbon is brightest.
constexpr int LifelineColumns = 11;
constexpr float LifelineHeight = 0.09f;
constexpr float LifelinePulseSeconds = 0.43f;
constexpr float EdgePulseSeconds = 0.55f;

float Clamp01(float x) noexcept { return std::clamp(x, 0.0f, 1.0f); }
float Smooth(float x) noexcept {
  x = Clamp01(x);
  return x * x * (3.0f - 2.0f * x);
}
float Degrees(float radians) noexcept { return radians * 180.0f / std::numbers::pi_v<float>; }

template <class Visit>
void Walk(platform::Transform& root, Visit&& visit) {
  // Children are pushed in order and popped from the back, so the last child is visited first.
  // That is not the order InCopyOrder gives, which is why RecordTemplate keeps separate lists.
  std::vector<platform::Transform*> pending{&root};
  while (!pending.empty()) {
    platform::Transform* at = pending.back();
    pending.pop_back();
    visit(at->GameObject());
    for (int i = 0; i < at->ChildCount(); ++i) pending.push_back(&at->Child(i));
  }
}

// Every particle system under `at`, depth first, each object's in attach
// order: the order a copy of the tree makes them in.
template <class Visit>
void InCopyOrder(platform::Transform& at, Visit&& visit) {
  for (const auto& component : at.GameObject().Components())
    if (auto* system = dynamic_cast<platform::ParticleSystem*>(component.get())) visit(*system);
  for (int i = 0; i < at.ChildCount(); ++i) InCopyOrder(at.Child(i), visit);
}

// Accepts null, since several of the renderers are optional, and writes only on a change.
void SetShown(platform::Renderer* renderer, bool shown) {
  if (renderer != nullptr && renderer->Enabled() != shown) renderer->SetEnabled(shown);
}

// The figure's yaw in degrees from its local rotation.
float LocalYaw(const platform::Transform& figure) {
  const Vector3 forward = figure.LocalRotation() * Vector3(0.0f, 0.0f, 1.0f);
  return EffigyLook::YawOf(forward.x, forward.z, 0.0f);
}

}  // namespace

// Makes a view from the library's effigy template, or answers null when there is no library, no
// name or no such template. The component is added if the template's object lacks it.
EffigyView* EffigyView::Copy(const EffectLibrary* library, platform::Transform* parent) {
  if (library == nullptr || library->Effigy.empty() ||
      !platform::Assets::Detail::HasTemplate(library->Effigy))
    return nullptr;
  platform::GameObject* object = platform::Assets::Instantiate(library->Effigy, parent);
  if (object == nullptr) return nullptr;
  EffigyView* view = object->GetComponent<EffigyView>();
  if (view == nullptr) view = &object->AddComponent<EffigyView>();
  return view;
}

// A view made here belongs to no pool, so Release destroys it when its life ends.
EffigyView* EffigyView::Create(const EffectLibrary* library, platform::Transform* parent,
                               std::shared_ptr<const sim::EffigyState> state, float tauntRadius,
                               float alpha) {
  if (state == nullptr) return nullptr;
  EffigyView* view = Copy(library, parent);
  if (view == nullptr) return nullptr;
  view->_pooled = false;
  view->Begin(library, std::move(state), tauntRadius, alpha);
  return view;
}

// Takes the first free view from `kept`, or copies a new one into it when none is free. The list
// therefore grows to the largest number shown at once.
EffigyView* EffigyView::Create(const EffectLibrary* library, platform::Transform* parent,
                               std::vector<platform::Ref<EffigyView>>& kept,
                               std::shared_ptr<const sim::EffigyState> state, float tauntRadius,
                               float alpha) {
  if (state == nullptr) return nullptr;
  EffigyView* view = nullptr;
  // Free means made for the same library, switched off by Release or Prepare, and not about to be
  // destroyed.
  for (const auto& ref : kept)
    if (EffigyView* free = ref.Get(); free != nullptr && free->_library == library &&
                                      !free->GameObject().ActiveSelf() &&
                                      !free->GameObject().Destroying()) {
      view = free;
      break;
    }
  if (view != nullptr) {
    // Seeded before it wakes, as a copy's systems are made before theirs play.
    view->Reseed();
    view->GameObject().SetActive(true);
    // Marks the frame of the taking, so that OnFrame skips the rest of it.
    view->_takenFrame = platform::Time::FrameCount();
  } else {
    view = Copy(library, parent);
    if (view == nullptr) return nullptr;
    kept.emplace_back(view);
  }
  view->_pooled = true;
  view->Begin(library, std::move(state), tauntRadius, alpha);
  return view;
}

// Answers null without taking anything when the pool was built for another template than the
// library's effigy.
EffigyView* EffigyView::Create(const EffectLibrary* library, ViewPool<EffigyView>& pool,
                               std::shared_ptr<const sim::EffigyState> state, float tauntRadius,
                               float alpha) {
  if (library == nullptr || state == nullptr || library->Effigy.empty() ||
      !platform::Assets::Detail::HasTemplate(library->Effigy) || pool.Template() != library->Effigy)
    return nullptr;
  EffigyView* view = pool.Take();
  if (view == nullptr) return nullptr;
  view->_pooled = true;
  view->Begin(library, std::move(state), tauntRadius, alpha);
  return view;
}

// Only live refs are counted, so views that have gone are replaced: with one alive and 3 asked,
// two are made. The random stream is put back at the end, so later draws come out as if nothing
// had been made.
void EffigyView::Prepare(const EffectLibrary* library, platform::Transform* parent,
                         std::vector<platform::Ref<EffigyView>>& kept, int count) {
  const platform::Random stream = platform::Random::Global();
  while (static_cast<int>(std::count_if(kept.begin(), kept.end(), [](const auto& ref) {
           return ref.Get() != nullptr;
         })) < count) {
    EffigyView* view = Copy(library, parent);
    // A failed copy would leave the count unchanged, and the loop would never end.
    if (view == nullptr) break;
    // Create looks for this library when it searches for a free view, so it must be set before the
    // first life.
    view->_library = library;
    view->_pooled = true;
    view->RecordTemplate();
    // The blocks' values are made now, so the first showing only writes them.
    view->PaintFade();
    view->GameObject().SetActive(false);
    kept.emplace_back(view);
  }
  platform::Random::Global() = stream;
}

// Stores the authored values that RestoreTemplate puts back. It must run before Begin dims
// anything, or the dimmed values would be taken for the authored ones.
void EffigyView::RecordTemplate() {
  _recorded = true;
  if (platform::Light* light = FigureLight.Get()) _authoredLight = light->Intensity();
  // `_copyOrder` serves the seeding, while `_systems` below pairs each system with its authored
  // start colour by index.
  InCopyOrder(Transform(),
              [this](platform::ParticleSystem& system) { _copyOrder.emplace_back(&system); });
  Walk(Transform(), [this](platform::GameObject& object) {
    for (platform::ParticleSystem* system : object.GetComponents<platform::ParticleSystem>()) {
      _systems.emplace_back(system);
      _systemColours.push_back(system->Main().StartColor);
    }
    // Particles are dimmed by colour; a shader without the value would refuse it.
    for (platform::Renderer* renderer : object.GetComponents<platform::Renderer>())
      if (const platform::MaterialPtr material = renderer->SharedMaterial();
          material != nullptr && material->Shader().Find("_Fade") != nullptr)
        _renderers.emplace_back(renderer);
  });
  _pipScales.clear();
  // A missing pip still gets an entry, so indices keep matching `PipNodes`.
  for (const auto& pip : PipNodes) _pipScales.push_back(pip ? pip->LocalScale() : Vector3(1.0f));
  // The rings' outline values are first set when a ring first shows (the
  // taunt ring only on a summon that taunts), perhaps in a later life of a
  // kept view in a fight: their room is made with the view instead.
  constexpr std::size_t kOutlineRoom = 16;
  for (platform::Renderer* ring : {FootRing.Get(), TauntRing.Get()})
    if (ring != nullptr) {
      // The ring's own block is swapped out, given its room and swapped back, so its values stay
      // as they were.
      ring->SwapPropertyBlock(_ringBlock);
      _ringBlock.Reserve(kOutlineRoom);
      ring->SwapPropertyBlock(_ringBlock);
    }
}

// Draws one number from the global stream for each live system. The order of `_copyOrder` thus
// decides which system gets which seed.
void EffigyView::Reseed() {
  if (!_recorded) RecordTemplate();
  for (const auto& ref : _copyOrder)
    if (platform::ParticleSystem* system = ref.Get())
      system->Reset(platform::Random::Global().NextUInt());
}

// Undoes what an earlier life left behind: dimmed particles, a melted figure, a turned yaw,
// shrunken pips and rings still showing. Without it a view shown twice at alpha 0.5 would have its
// particles at 0.25.
void EffigyView::RestoreTemplate() {
  for (std::size_t i = 0; i < _systems.size(); ++i)
    if (platform::ParticleSystem* system = _systems[i].Get())
      system->SetStartColor(_systemColours[i]);
  if (platform::Transform* figure = Figure.Get()) {
    figure->SetLocalScale(Vector3(1.0f));
    figure->SetLocalRotation(platform::IdentityRotation);
  }
  for (std::size_t i = 0; i < PipNodes.size(); ++i)
    if (platform::Transform* pip = PipNodes[i].Get()) {
      pip->SetLocalScale(_pipScales[i]);
      pip->GameObject().SetActive(true);
    }
  SetShown(FootRing.Get(), true);
  SetShown(TauntRing.Get(), false);
  SetShown(_lifelineRing.Get(), false);
  if (EffectRibbon* ribbon = _lifeline.Get()) ribbon->SetVisible(false);
  if (platform::Light* light = FigureLight.Get()) light->SetIntensity(_authoredLight);
}

void EffigyView::Begin(const EffectLibrary* library, std::shared_ptr<const sim::EffigyState> state,
                       float tauntRadius, float alpha) {
  // Recording comes first, because the restore reads what it stored; the dimming further down
  // needs colours already restored.
  if (!_recorded) RecordTemplate();
  RestoreTemplate();
  _age = 0.0f;
  _flash = 0.0f;
  _hitPunch = 0.0f;
  _tauntAge = -1.0f;
  _meltAge = -1.0f;
  _ended = false;
  _lifelineWasActive = false;
  _lifelineObserved = false;
  _lifelineEdgePulse = 0.0f;
  // Infinitely long ago, so the lifeline starts with no hit pulse.
  _lifelineHitAt = -std::numeric_limits<float>::infinity();
  _yaw = 0.0f;
  // Face then reads the starting yaw from the figure itself.
  _yawSet = false;
  _lastShotId = -1;
  _lastOneShot = nullptr;
  _shotHold = 0.0f;
  _releaseIn = -1.0f;

  Transform().SetPosition(game::SimSpace::ToWorld(state->Position, 0.0f));
  Transform().SetRotation(platform::IdentityRotation);
  _alpha = Clamp01(alpha);
  OneShotEffect::DimParticles(&GameObject(), _alpha);
  PaintFade();
  _lightIntensity = _authoredLight * _alpha;
  if (platform::Light* light = FigureLight.Get()) light->SetIntensity(_lightIntensity);
  _library = library;
  // The position was read from `state` above; after this move the parameter is empty.
  _state = std::move(state);
  _tauntRadius = tauntRadius;
  // A positive radius means a summon that taunts: the figure rises, the ring spreads and the frost
  // plays. Otherwise the age starts at the end of the rise, so the figure stands at full size at
  // once.
  if (tauntRadius > 0.0f) {
    _tauntAge = 0.0f;
    if (platform::ParticleSystem* rise = RiseFrost.Get()) {
      rise->Clear(true);
      rise->Play(true);
    }
  } else {
    _age = RiseSeconds;
    if (platform::ParticleSystem* rise = RiseFrost.Get())
      rise->Stop(true, platform::ParticleStopBehavior::StopEmittingAndClear);
  }
  // A step of no time writes the scale, the flash and the ring now, so the view does not wait for
  // its first frame to look right.
  Step(0.0f);
}

// Writes the owner's alpha to the renderers recorded as having `_Fade` and to the foot ring, whose
// own alpha of 0.4 becomes 0.2 at half alpha. Swapping each block out and back keeps its other
// values.
void EffigyView::PaintFade() {
  for (const auto& ref : _renderers)
    if (platform::Renderer* renderer = ref.Get()) {
      platform::PropertyBlock block;
      renderer->SwapPropertyBlock(block);
      block.SetFloat("_Fade", _alpha);
      renderer->SwapPropertyBlock(block);
    }
  if (platform::Renderer* foot = FootRing.Get())
    GroundOutline::Paint(*foot, _ringBlock, FootRadius, 0.07f,
                         Color(0.7f, 0.92f, 1.0f, 0.4f * _alpha));
}

void EffigyView::OnFrame() {
  // A copy made during the frame's updates first steps in the next frame;
  // one taken again then waits as long.
  if (_takenFrame == platform::Time::FrameCount()) return;
  const float dt = platform::Time::DeltaTime();
  Step(dt);
  // Counts down only after a melt has set it; the negative resting value keeps it idle otherwise.
  if (_releaseIn >= 0.0f) {
    _releaseIn -= dt;
    if (_releaseIn <= 0.0f) Release();
  }
}

void EffigyView::Step(float dt) {
  _age += dt;
  // A hit sets both values to 1: the flash is gone after 0.25 seconds, the punch after about 0.17.
  _flash = std::max(0.0f, _flash - 4.0f * dt);
  _hitPunch = std::max(0.0f, _hitPunch - 6.0f * dt);

  if (_tauntAge >= 0.0f)
    if (platform::Renderer* ring = TauntRing.Get()) {
      _tauntAge += dt;
      const float a = EffigyLook::SummonRingAlpha(_tauntAge);
      // The ring's life ends when its alpha runs out; the negative age then stops this block until
      // the next summon or pulse.
      if (a <= 0.0f) {
        SetShown(ring, false);
        _tauntAge = -1.0f;
      } else {
        SetShown(ring, true);
        // The floor keeps the outline from being painted with a radius near zero as it starts.
        const float radius = std::max(0.3f, _tauntRadius * EffigyLook::SummonRingReach(_tauntAge));
        GroundOutline::Paint(*ring, _ringBlock, radius, EffigyLook::SummonRingWidth,
                             Color(0.8f, 0.96f, 1.0f, a * _alpha));
      }
    }

  const float r = _age / RiseSeconds;
  const float pi = std::numbers::pi_v<float>;
  // The rise passes full size a little before settling: halfway it is 0.707 * 1.12 = 0.79, at 0.8
  // about 1.02, and at 1 exactly 1, where the constant takes over without a jump.
  const float s = r < 1.0f ? std::sin(r * pi / 2.0f) * (1.0f + 0.12f * std::sin(r * pi)) : 1.0f;
  float across = 0.0f;
  float up = 0.0f;
  if (_meltAge >= 0.0f) {
    _meltAge += dt;
    const float h = EffigyLook::MeltHeight(_meltAge);
    // The figure spreads as it sinks: at height 0.4 it is 1.3 wide.
    across = 1.0f + 0.5f * (1.0f - h);
    up = h;
  } else {
    // A fresh hit squashes the figure to 1.05 wide and 0.93 tall, and it springs back as the punch
    // fades.
    across = s * (1.0f + 0.05f * _hitPunch);
    up = s * (1.0f - 0.07f * _hitPunch);
  }
  // The height is kept at 0.02 or more, so a melted figure never reaches a flat zero scale.
  if (platform::Transform* figure = Figure.Get())
    figure->SetLocalScale(Vector3(across, std::max(up, 0.02f), across));

  if (platform::Renderer* body = FigureRenderer.Get()) {
    // Swapped in and out, so a frame's write copies no block.
    body->SwapPropertyBlock(_block);
    _block.SetFloat("_Flash", _flash * 0.85f * game::Preferences::FlashScale());
    body->SwapPropertyBlock(_block);
  }

  // While melting, the light falls to nothing over MeltSeconds. The return keeps the health in the
  // state from lighting the pips again.
  if (_meltAge >= 0.0f) {
    if (platform::Light* light = FigureLight.Get())
      light->SetIntensity(_lightIntensity * Clamp01(1.0f - _meltAge / EffigyLook::MeltSeconds));
    return;
  }
  if (_state != nullptr)
    StepPips(EffigyLook::PipsLit(EffigyLook::HealthFill(_state.get()), Pips), dt);
}

// Moves each pip's scale toward 1 or 0 at 6 per second, so a full change takes about 0.17 seconds.
// A step of no time leaves the scales as they are.
void EffigyView::StepPips(int lit, float dt) {
  for (std::size_t i = 0; i < PipNodes.size(); ++i) {
    platform::Transform* pip = PipNodes[i].Get();
    if (pip == nullptr) continue;
    // Pips light from the first one on: with `lit` at 2, indices 0 and 1 grow and the rest shrink.
    const float target = static_cast<int>(i) < lit ? 1.0f : 0.0f;
    const float now = pip->LocalScale().x;
    const float step = 6.0f * std::max(dt, 0.0f);
    // The min and max stop the scale at its target, so a long frame cannot overshoot.
    const float next = now < target ? std::min(target, now + step) : std::max(target, now - step);
    pip->SetLocalScale(Vector3(next));
    const bool shown = next > 0.01f;
    if (pip->GameObject().ActiveSelf() != shown) pip->GameObject().SetActive(shown);
  }
}

// Starts the ring again without replaying the rise; a radius of zero or less, or an ended view,
// does nothing.
void EffigyView::PlaySummon(float tauntRadius) {
  if (tauntRadius <= 0.0f || _ended) return;
  _tauntRadius = tauntRadius;
  _tauntAge = 0.0f;
}

// Finds the effigy the pulse came from and restarts the ring on that effigy's view with the
// pulse's radius. If the source, its view or a positive radius is missing, nothing is drawn.
void EffigyView::PlayPulse(const Views& views, const sim::SimWorld* world,
                           const sim::EffectState* pulse) {
  const sim::EffigyState* source = EffigyLook::PulseSource(world, pulse);
  if (source == nullptr) return;
  const auto found = views.find(source->Id);
  if (found == views.end()) return;
  EffigyView* view = found->second.Get();
  if (view == nullptr) return;
  const float radius = sim::ToSingle(pulse->Radius);
  if (radius <= 0.0f || view->_ended) return;
  view->_tauntRadius = radius;
  view->_tauntAge = 0.0f;
}

void EffigyView::Hit(bool redirected) {
  if (_ended) return;
  // Set, not added, so hits in quick succession do not pile up beyond one full flash.
  _flash = 1.0f;
  _hitPunch = 1.0f;
  // Only a redirected hit sends a pulse along the lifeline; DrawLifeline measures its travel from
  // this time.
  if (redirected) _lifelineHitAt = platform::Time::ScaledTime();
  Crack();
}

void EffigyView::Crack() {
  if (_library == nullptr) return;
  // A kept crack is renewed from its template once it has played out.
  if (OneShotEffect* crack = EffectMoments::PlayOneShot(
          _library->EffigyCrack, Transform().Position() + Vector3(0.0f, 1.0f, 0.0f), nullptr)) {
    crack->Fade(_alpha);
    _lastOneShot = crack;
  }
}

// The first ending wins and later calls do nothing. Once `_ended` is set, Hit, PlaySummon,
// PlayPulse and Face return early too.
void EffigyView::End(EffigyLook::Ending ending) {
  if (_ended) return;
  _ended = true;
  HideLifeline();
  switch (ending) {
    case EffigyLook::Ending::Shatter:
      // Crack reads this view's position, so it runs before Release switches the view off or
      // destroys it.
      Crack();
      Release();
      return;
    case EffigyLook::Ending::Melt: {
      _meltAge = 0.0f;
      if (_library != nullptr)
        if (OneShotEffect* melt = EffectMoments::PlayOneShot(
                _library->EffigyMelt, Transform().Position() + Vector3(0.0f, 0.04f, 0.0f),
                nullptr)) {
          melt->Fade(_alpha);
          _lastOneShot = melt;
        }
      StepPips(0, platform::Time::DeltaTime());
      SetShown(FootRing.Get(), false);
      SetShown(TauntRing.Get(), false);
      _tauntAge = -1.0f;
      // The view stays active for this long so that Step can play the melt; OnFrame then releases
      // it.
      _releaseIn = MeltLingerSeconds;
      return;
    }
    case EffigyLook::Ending::Vanish:
      Release();
      return;
  }
}

// The countdown is cleared first, so a pooled view does not carry it into its next life.
void EffigyView::Release() {
  _releaseIn = -1.0f;
  if (_pooled) {
    GameObject().SetActive(false);
    return;
  }
  platform::Destroy(GameObject());
}

void EffigyView::HideLifeline() {
  if (EffectRibbon* ribbon = _lifeline.Get()) ribbon->SetVisible(false);
  SetShown(_lifelineRing.Get(), false);
}

// Brings the view up to date with the world: the live record, then the lifeline, then the yaw. A
// new shot turns the figure at once, the hold after it keeps the figure still, and only then does
// it turn toward a target.
void EffigyView::Face(const sim::SimWorld* world, const EnemyPlace& enemies, float dt,
                      int viewerId) {
  if (_ended || world == nullptr || _state == nullptr) return;
  platform::Transform* figure = Figure.Get();
  if (figure == nullptr) return;
  // The live record when the world still has it; the last one kept otherwise.
  for (const auto& live : world->Effigies)
    if (live != nullptr && live->Id == _state->Id) {
      // Step reads the health for the pips from `_state`, so a replaced record must be taken over
      // here.
      if (live != _state) _state = live;
      break;
    }
  const sim::EffigyState& effigy = *_state;
  // Drawn before the test for turning, so an effigy that does not turn still has its lifeline.
  DrawLifeline(*world, effigy, dt, viewerId);
  if (!_yawSet) {
    _yawSet = true;
    _yaw = LocalYaw(*figure);
  }
  if (!EffigyLook::Turns(*world, effigy)) return;
  const sim::EffectState* shot = EffigyLook::FreshShot(*world, effigy);
  // Told by its id, so one shot seen over several frames snaps the yaw and starts the hold only
  // once.
  if (shot != nullptr && shot->Id != _lastShotId) {
    _lastShotId = shot->Id;
    const float x = sim::ToSingle(shot->Direction.X);
    const float y = sim::ToSingle(shot->Direction.Y);
    // With x as the first argument, yaw 0 points along +y and 90 along +x: a shot toward (1, 0)
    // gives 90. A direction near zero keeps the old yaw.
    if (x * x + y * y >= Tiny) _yaw = Degrees(std::atan2(x, y));
    _shotHold = EffigyLook::ShotHoldSeconds;
  } else if (_shotHold > 0.0f) {
    _shotHold = std::max(0.0f, _shotHold - dt);
  } else if (const sim::EnemyState* target = sim::EffigySystem::SentinelTarget(*world, effigy)) {
    Vector3 at = game::SimSpace::ToWorld(target->Position, 0.0f);
    if (enemies) {
      Vector3 drawn;
      // The drawn position replaces the simulated one when the caller can give it, so the figure
      // faces the enemy where it is seen.
      if (enemies(target->Id, drawn)) at = drawn;
    }
    const Vector3 from = Transform().Position();
    const float dx = at.x - from.x;
    const float dz = at.z - from.z;
    const float goal = EffigyLook::YawOf(dx, dz, _yaw);
    _yaw = EffigyLook::TurnToward(_yaw, goal, dt);
  }
  figure->SetLocalRotation(platform::Euler(0.0f, _yaw, 0.0f));
}

// Shows a ribbon from the owner to the effigy while the owner is within reach, and passes the
// distance on to RangeRing.
void EffigyView::DrawLifeline(const sim::SimWorld& world, const sim::EffigyState& effigy, float dt,
                              int viewerId) {
  const sim::PlayerState* player = world.FindPlayer(effigy.OwnerId);
  const sim::SimScalar reach = player != nullptr
                                   ? sim::EffigySystem::LifelineReach(world, player, &effigy)
                                   : sim::SimScalar::Zero;
  sim::SimScalar gap2 = sim::SimScalar::Zero;
  if (player != nullptr) gap2 = (player->Position - effigy.Position).LengthSquared();
  // Compares squares, so no root is needed: with a reach of 6, a squared gap of 36 still counts
  // and 37 does not. A missing owner has a reach of zero and is never active.
  const bool active = reach > sim::SimScalar::Zero && gap2 <= reach * reach;
  // Only the owner's own viewer gets the range ring; the ribbon does not depend on who is
  // watching.
  const float shownReach = viewerId == effigy.OwnerId ? sim::ToSingle(reach) : 0.0f;
  RangeRing(shownReach, sim::ToSingle(gap2), active, dt);
  if (!active) {
    if (EffectRibbon* ribbon = _lifeline.Get()) ribbon->SetVisible(false);
    // Forgets the last hit, so an old pulse does not run on when the owner comes back into reach.
    _lifelineHitAt = -std::numeric_limits<float>::infinity();
    return;
  }
  // Made when first needed and only hidden afterwards, so a later life of a kept view uses the
  // same ribbon.
  if (_lifeline.Get() == nullptr)
    _lifeline = &EffectRibbon::Create(&Transform(), "Lifeline", LifelineRows, LifelineColumns);
  EffectRibbon& ribbon = *_lifeline.Get();
  ribbon.SetVisible(true);
  const Vector3 from = game::SimSpace::ToWorld(player->Position, LifelineHeight);
  Vector3 to = Transform().Position();
  to.y = from.y;
  const Vector3 diff = to - from;
  const float length = std::sqrt(diff.x * diff.x + diff.y * diff.y + diff.z * diff.z);
  // With the owner almost on the effigy there is no direction to divide out. A zero vector
  // collapses the width instead.
  const Vector3 dir = length < 0.00001f ? Vector3(0.0f) : diff / length;
  // A quarter turn on the ground: a line along z is widened along x.
  const Vector3 acrossAxis(dir.z, 0.0f, -dir.x);
  const float now = platform::Time::ScaledTime();
  // How far the hit pulse has run from the owner at 0 to the effigy at 1; 0.215 seconds after the
  // hit it is halfway. Past 1.15 the pulse is dropped.
  const float c = (now - _lifelineHitAt) / LifelinePulseSeconds;
  for (int row = 0; row < LifelineRows; ++row) {
    const float d = static_cast<float>(row) / static_cast<float>(LifelineRows - 1);
    const float e = c < 1.15f ? std::exp(-((d - c) * 8.5f) * ((d - c) * 8.5f)) : 0.0f;
    // Fades the first and last tenth of the ribbon, so it has no hard ends: at a twentieth of the
    // way it is at half strength.
    const float f = Smooth(Clamp01(std::min(d, 1.0f - d) * 10.0f));
    for (int k = 0; k < LifelineColumns; ++k) {
      // Runs from -1 at one edge through 0 at column 5 to 1 at the other. The alpha uses the
      // distance from the edge, so both edges are clear.
      const float l = 2.0f * static_cast<float>(k) / static_cast<float>(LifelineColumns - 1) - 1.0f;
      const float m = Clamp01(1.0f - std::abs(l));
      const float n = Clamp01(platform::Noise::Perlin(10.0f * d - 1.6f * now, 1.75f * l + 3.0f));
      // Half the width is 0.36, swelling to 0.56 where the pulse passes.
      const Vector3 at = from + diff * d + acrossAxis * (l * (0.36f + 0.2f * e));
      const float alpha = (0.5f + 0.42f * e) * f * _alpha * Smooth(m) * (0.52f + 0.51f * n);
      ribbon.Set(row, k, at, Color(0.26f + 0.52f * e, 0.72f + 0.27f * e, 0.98f + 0.02f * e, alpha));
    }
  }
  ribbon.Draw();
}

// Shows the edge of the lifeline's reach only when it matters: while the owner is near it, and
// briefly after it is crossed.
void EffigyView::RangeRing(float reach, float gap2, bool active, float dt) {
  if (reach <= 0.0f) {
    SetShown(_lifelineRing.Get(), false);
    // The next reading then counts as a first one and is not taken for a crossing.
    _lifelineObserved = false;
    _lifelineEdgePulse = 0.0f;
    return;
  }
  // A crossing in either direction starts a full pulse, which fades over EdgePulseSeconds.
  if (_lifelineObserved && active != _lifelineWasActive)
    _lifelineEdgePulse = 1.0f;
  else
    _lifelineEdgePulse = std::max(0.0f, _lifelineEdgePulse - dt / EdgePulseSeconds);
  _lifelineWasActive = active;
  _lifelineObserved = true;
  // Distance as a share of the reach. The steady part starts at 0.74, is full from 0.97 to 1.03
  // and is gone by 1.18; at exactly 1 with no pulse the alpha is 0.28, and a fresh crossing adds
  // 0.38.
  const float q = std::sqrt(std::max(gap2, 0.0f)) / reach;
  const float nearEdge = Smooth(Clamp01((q - 0.74f) / 0.23f));
  const float beyond = Smooth(Clamp01((q - 1.03f) / 0.15f));
  const float a = 0.38f * _lifelineEdgePulse + 0.28f * nearEdge * (1.0f - beyond);
  if (a <= 0.005f) {
    SetShown(_lifelineRing.Get(), false);
    return;
  }
  // The ring is a copy of the taunt ring under this view, made the first time it would be seen.
  // Without a taunt ring to copy there is none.
  if (_lifelineRing.Get() == nullptr) {
    platform::Renderer* model = TauntRing.Get();
    if (model == nullptr) return;
    platform::GameObject& copy = platform::Assets::Instantiate(model->GameObject(), &Transform());
    copy.SetName("Lifeline Range");
    copy.Transform().SetLocalPosition(model->Transform().LocalPosition());
    copy.Transform().SetLocalRotation(model->Transform().LocalRotation());
    _lifelineRing = copy.GetComponent<platform::Renderer>();
    if (_lifelineRing.Get() == nullptr) return;
  }
  platform::Renderer& ring = *_lifelineRing.Get();
  SetShown(&ring, true);
  GroundOutline::Paint(ring, _ringBlock, reach, 0.12f, Color(0.48f, 0.84f, 1.0f, a));
}

// The copy hook below carries over these same seven references, so a new authored one has to be
// added in both places.
void EffigyView::EachReference(platform::ReferenceWalk& walk) {
  walk(Figure);
  walk(FigureRenderer);
  walk(PipNodes);
  walk(FootRing);
  walk(TauntRing);
  walk(RiseFrost);
  walk(FigureLight);
}

void EffigyView::RegisterCopyHook() {
  platform::CopyHooks::Register<EffigyView>(
      [](const EffigyView& from, platform::GameObject& to,
         const platform::CopyMap&) -> EffigyView& {
        // Only the authored references are carried over. Timers, state and recorded values keep
        // their defaults, so the copy records its own template values when it first needs them.
        auto& made = to.AddComponent<EffigyView>();
        made.Figure = from.Figure;
        made.FigureRenderer = from.FigureRenderer;
        made.PipNodes = from.PipNodes;
        made.FootRing = from.FootRing;
        made.TauntRing = from.TauntRing;
        made.RiseFrost = from.RiseFrost;
        made.FigureLight = from.FigureLight;
        return made;
      },
      // The copy's own taunt ring starts hidden.
      [](const EffigyView&, EffigyView& to, const platform::CopyMap&) {
        SetShown(to.TauntRing.Get(), false);
      });
}

}  // namespace presentation
