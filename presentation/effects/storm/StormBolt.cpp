/*
 * Keeps one jagged line on a moving projectile. The first frame that has a view state runs Start,
 * which picks the profile and fixes the origin; from then on each frame either lays a new path or
 * slides the present one to the moved ends, and then paints it. Start must come first, since the
 * profile and origin it stores feed each later length, amplitude and fade. Once the effect has
 * ended, a second timer drives the fade until the component switches itself off, and ResetForReuse
 * makes it startable again.
 */
#include "presentation/effects/storm/StormBolt.h"

#include <algorithm>
#include <cmath>

#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "platform/assets/CopyHooks.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/References.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "presentation/kit/ElementPalette.h"
#include "presentation/kit/Lightning.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"

namespace presentation {

namespace {

using platform::Color;
using platform::Vector3;
using ElementView = EffectLook::ElementView;

constexpr int Points = 17;
constexpr int ForkPoints = 9;

float Clamp01(float v) noexcept { return std::clamp(v, 0.0f, 1.0f); }

bool Homes(const sim::EffectState& state) noexcept {
  return state.HomingHeading.X != sim::SimScalar::Zero ||
         state.HomingHeading.Y != sim::SimScalar::Zero;
}

Color WithAlpha(Color colour, float share) {
  return {colour.r, colour.g, colour.b, colour.a * share};
}

}  // namespace

// The arguments run width, reach, amplitude, forks, fork length, jag seconds, after seconds, so
// the fork count is the fourth number here although the struct declares it last.
StormBolt::ArcProfile StormBolt::ProfileFor(ElementView rule) noexcept {
  switch (rule) {
    case ElementView::Focused:
      return {0.4f, 2.5f, 0.5f, 2, 0.4f, 0.04f, 0.16f};
    case ElementView::Forked:
      return {0.3f, 2.8f, 0.4f, 4, 1.5f, 0.065f, 0.16f};
    default:
      return {0.32f, 2.5f, 0.6f, 2, 0.5f, 0.04f, 0.16f};
  }
}

// With head 10 from the origin and a reach of 2.5, a straight bolt's tail lies 7.5 from the
// origin. A homing bolt has turned, so its tail ignores the origin's direction and uses only its
// distance, which keeps a fresh bolt short.
Vector3 StormBolt::Tail(Vector3 head, Vector3 origin, float reach, bool homing,
                        Vector3 forward) noexcept {
  const float d = glm::length(origin - head);
  if (homing) return head - forward * std::min(d, reach);
  if (d <= reach) return origin;
  // Guards the division below. Shorter distances within the reach have already returned, so this
  // matters only for a reach close to zero.
  if (d <= 1e-5f) return head;
  return head + (origin - head) / d * reach;
}

float StormBolt::Amplitude(float length, float amplitude) noexcept {
  return std::min(length / 3.0f, 1.0f) * amplitude;
}

float StormBolt::ForkLength(float length, float forkLength, int forks, bool fan) noexcept {
  if (forks < 1) return 0.0f;
  return std::min(forkLength, length * (fan ? 0.65f : 0.4f));
}

void StormBolt::OnCreate() {
  if (View.Get() == nullptr) View = GetComponent<EffectView>();
}

// Does nothing on a second call or without a core material. Start uses the lines right after
// calling this, which holds because OnAfterFrame turns back while Core is null.
void StormBolt::Prepare() {
  if (_bolt != nullptr || Core == nullptr) return;
  _bolt = std::make_unique<BoltLines>(Transform(), Core, Halo, Points, MostForks, ForkPoints);
  // Painted once at full opacity while hidden, so each line's block has its
  // room before the first showing paints it.
  _bolt->SetOpacity(1.0f);
}

void StormBolt::ResetForReuse() {
  _profile = Unstarted;
  _started = false;
  _origin = Vector3(0.0f);
  _sinceJag = 0.0f;
  _strength = 1.0f;
  // Negative means the end has not been seen yet; zero or more is the time since.
  _deadFor = -1.0f;
  _fan = false;
  _focused = false;
  if (_bolt != nullptr) _bolt->ResetForReuse();
  SetEnabled(true);
}

void StormBolt::Start(const EffectView& view, const sim::EffectState& state) {
  _started = true;
  const game::GameLoop* loop = view.Loop();
  const sim::SimWorld* world = loop != nullptr ? &loop->World() : nullptr;
  const ElementView rule = EffectLook::BoltRule(world, state);
  // The compact profile replaces only the measurements; the fan and focus flags below still follow
  // the rule.
  _profile = EffectLook::CompactBolt(&state) ? Bolt : ProfileFor(rule);
  _fan = rule == ElementView::Forked;
  _focused = rule == ElementView::Focused;
  Prepare();
  _bolt->UseForks(_profile.Forks);
  // The fallback origin, kept when neither case below applies or the owner is not found.
  _origin = Transform().Position();
  if (state.Forked && Homes(state)) {
    _origin = game::SimSpace::ToWorld(state.PreviousPosition, 1.0f);
  } else if (world != nullptr) {
    if (const sim::PlayerState* owner = world->FindPlayer(state.OwnerId)) {
      // The interpolated position is used rather than the raw simulation one, then moved 0.45
      // along the shot.
      const sim::Vec2 at = loop->Interpolated(owner->Id, owner->Position);
      _origin = game::SimSpace::ToWorld(at, HandHeight) +
                game::SimSpace::ToWorld(state.Direction, 0.0f) * 0.45f;
    }
  }
  Lay(state);
}

void StormBolt::Ends(const sim::EffectState& state, Vector3& tail, Vector3& head) const {
  head = Transform().Position();
  tail = Tail(head, _origin, _profile.Reach, Homes(state), Transform().Forward());
}

void StormBolt::Lay(const sim::EffectState& state) {
  Vector3 tail;
  Vector3 head;
  Ends(state, tail, head);
  const float length = glm::length(head - tail);
  _bolt->Jag(_fan, tail, head, Amplitude(length, _profile.Amplitude),
             ForkLength(length, _profile.ForkLength, _profile.Forks, _fan), 0.0f, Vector3(0.0f));
}

void StormBolt::Paint(const EffectView& view, const sim::EffectState& state, float width,
                      float strength, float fade) {
  _bolt->SetOpacity(view.OwnerAlpha());
  const Color glow = Lightning::Glow;
  const bool reacted = state.Reacted != sim::ReactedState::None;
  const auto point = view.ReactionPoint();
  if (!reacted || !point) {
    const Color colour = reacted ? Color(ElementPalette::For(state.Reacted)) : glow;
    _bolt->Show(width, Lightning::Fading(WithAlpha(colour, strength), fade), true);
    return;
  }
  Vector3 tail;
  Vector3 head;
  Ends(state, tail, head);
  const Vector3 along = head - tail;
  const float length = glm::length(along);
  // Projects the reaction point onto the bolt as a share, 0 at the tail and 1 at the head: on a
  // bolt 2 long, a point 0.5 from the tail gives 1 / 4 = 0.25. Points past either end are clamped,
  // and a bolt with almost no length gets 0 instead of a division by zero.
  const float split =
      length < 0.001f ? 0.0f : Clamp01(glm::dot(*point - tail, along) / (length * length));
  _bolt->Show(true, width, Lightning::Fading(WithAlpha(glow, strength), fade),
              Lightning::Fading(WithAlpha(ElementPalette::For(state.Reacted), strength), fade),
              split);
}

void StormBolt::OnAfterFrame() {
  const EffectView* view = View.Get();
  if (view == nullptr || Core == nullptr) return;
  const sim::EffectState* state = view->State();
  if (state == nullptr) return;
  if (!_started) Start(*view, *state);
  const float delta = platform::Time::DeltaTime();
  Vector3 tail;
  Vector3 head;
  if (!(state->Dead || view->Ended())) {
    _sinceJag += delta;
    if (_sinceJag >= _profile.JagSeconds) {
      // Drops the remainder, so a long frame causes one new path and no catching up.
      _sinceJag = 0.0f;
      Lay(*state);
      // Rolled only with a new path, so brightness and shape change together; a focused bolt
      // flickers less.
      _strength = platform::Random::Global().Range(_focused ? 0.94f : 0.7f, 1.0f);
    } else {
      Ends(*state, tail, head);
      _bolt->Follow(tail, head, Vector3(0.0f));
    }
    Paint(*view, *state, _profile.Width * (0.85f + 0.15f * Clamp01(_strength)), _strength, 0.0f);
    return;
  }
  if (_deadFor < 0.0f) {
    _deadFor = 0.0f;
    if (Homes(*state)) {
      Ends(*state, tail, head);
      _bolt->Follow(tail, head, Vector3(0.0f));
    }
  }
  const float before = _deadFor;
  _deadFor += delta;
  const float relay = 0.4f * _profile.AfterSeconds;
  // True only on the frame that crosses the mark, so the last path is laid once: with 0.16
  // after-seconds the mark is 0.064.
  if (before < relay && _deadFor >= relay) Lay(*state);
  const float k = _deadFor / _profile.AfterSeconds;
  if (k >= 1.0f) {
    _bolt->Hide();
    SetEnabled(false);
    return;
  }
  Paint(*view, *state, _profile.Width * (1.0f - 0.4f * Clamp01(k)), 1.0f, k);
}

void StormBolt::EachReference(platform::ReferenceWalk& walk) { walk(View); }

// Carries only the authored fields; lines, timers and profile start at their defaults in the copy.
// A new authored field has to be added here too.
void StormBolt::RegisterCopyHook() {
  platform::CopyHooks::Register<StormBolt>(
      [](const StormBolt& from, platform::GameObject& to, const platform::CopyMap&) -> StormBolt& {
        auto& made = to.AddComponent<StormBolt>();
        made.Core = from.Core;
        made.Halo = from.Halo;
        made.View = from.View;
        return made;
      });
}

}  // namespace presentation
