/*
 * Recomputes the lance's line from the view each frame and moves through two phases on it. While
 * the effect lives, charge progress drives the gather and glow particles and both bolts stay
 * hidden. The first ended frame stops those particles and either finishes at once or emits the
 * cracks and starts the strike, whose clock then drives the jagging, width and fade. Finish closes
 * both routes by hiding the bolts and disabling the component.
 */
#include "presentation/effects/storm/StormLance.h"

#include <algorithm>
#include <cmath>

#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "platform/assets/CopyHooks.h"
#include "platform/core/GameObject.h"
#include "platform/core/References.h"
#include "platform/core/Time.h"
#include "presentation/kit/ElementPalette.h"
#include "presentation/kit/Lightning.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/EffectState.h"

namespace presentation {

namespace {

using platform::Color;
using platform::Vector3;

constexpr int BoltPoints = 17;
constexpr int SpearForks = 3;
constexpr int ForkPoints = 9;

}  // namespace

float StormLance::GatherRate(float rate, float progress) noexcept {
  return (0.3f + 1.1f * std::min(progress * progress, 1.0f)) * rate;
}

float StormLance::GlowSize(float progress) noexcept {
  return 0.3f + std::clamp(progress, 0.0f, 1.0f);
}

// The dip lasts 0.03 seconds, so a slow frame can step right over it.
float StormLance::Flicker(float firedFor) noexcept {
  return firedFor >= 0.05f && firedFor < 0.08f ? 0.35f : 1.0f;
}

// Narrows steadily through the strike: a width of 0.42 starts at 0.483 and ends at 0.231.
float StormLance::SpearWidth(float width, float k) noexcept {
  return width * (1.15f - 0.6f * std::clamp(k, 0.0f, 1.0f));
}

void StormLance::OnCreate() {
  if (View.Get() == nullptr) View = GetComponent<EffectView>();
}

void StormLance::Line(const EffectView& view, const sim::EffectState& state, Vector3& from,
                      Vector3& to) const {
  const sim::Vec2 start = view.LanceStart();
  const float length = 2.0f * sim::ToSingle(state.LineHalf.Length());
  from = game::SimSpace::ToWorld(start, Height);
  to = from + game::SimSpace::ToWorld(view.LanceDirection(), 0.0f) * length;
}

// Both bolts share the same ends, but the second strays further from the line and has no forks,
// matching the zero forks it is built with.
void StormLance::Lay(Vector3 from, Vector3 to) {
  _spear->Jag(false, from, to, 0.45f, 2.2f, 0.0f, Vector3(0.0f));
  _second->Jag(false, from, to, 0.7f, 0.0f, 0.0f, Vector3(0.0f));
}

void StormLance::Finish() {
  if (_spear != nullptr) _spear->Hide();
  if (_second != nullptr) _second->Hide();
  SetEnabled(false);
}

void StormLance::OnAfterFrame() {
  const EffectView* view = View.Get();
  if (view == nullptr || Core == nullptr) return;
  // Built on the first frame that finds a core material, because the copy hook sets Core only
  // after adding the component. They are hidden at once, as charging frames return before any
  // Show.
  if (_spear == nullptr) {
    _spear =
        std::make_unique<BoltLines>(Transform(), Core, Halo, BoltPoints, SpearForks, ForkPoints);
    _spear->Taper(false);
    _second = std::make_unique<BoltLines>(Transform(), Core, nullptr, BoltPoints, 0, ForkPoints);
    _second->Taper(false);
    _spear->Hide();
    _second->Hide();
  }
  const float alpha = view->OwnerAlpha();
  _spear->SetOpacity(alpha);
  _second->SetOpacity(alpha);
  const sim::EffectState* state = view->State();
  const game::GameLoop* loop = view->Loop();
  if (state == nullptr || loop == nullptr) return;
  Vector3 from, to;
  Line(*view, *state, from, to);
  if (platform::Transform* hand = Hand.Get()) {
    const Vector3 along = to - from;
    const float length = std::sqrt(along.x * along.x + along.y * along.y + along.z * along.z);
    // Dividing by the length turns the line into a unit direction; a line with almost no length
    // leaves the hand at its start.
    hand->SetPosition(length > 1e-6f ? from + along * (HandReach / length) : from);
  }
  const bool ended = state->Dead || view->Ended();
  if (!ended) {
    const float progress = EffectView::BurstProgress(*state, loop->FriendlyTick());
    for (std::size_t i = 0; i < Gather.size(); ++i) {
      platform::ParticleSystem* system = Gather[i].Get();
      if (system == nullptr) continue;
      // Rates pair with systems by index, and a system past the end of the list takes the default.
      const float rate = i < GatherRates.size() ? GatherRates[i] : DefaultGatherRate;
      system->SetRateOverTime(GatherRate(rate, progress));
    }
    if (platform::ParticleSystem* glow = Glow.Get()) {
      // The authored size must be read before the first write. Scaling the current size instead
      // would multiply the factor in again on each frame.
      if (!_glowRead) {
        _glowSize = glow->Main().StartSize;
        _glowRead = true;
      }
      // The authored size times the charge's factor, constants or curves.
      _glowScaled = _glowSize;
      _glowScaled.Scale(GlowSize(progress));
      glow->SetStartSize(_glowScaled);
    }
    return;
  }
  // Runs once, on the first ended frame. No time is added on that frame, so the strike begins at
  // exactly zero.
  if (_firedFor < 0.0f) {
    _firedFor = 0.0f;
    for (const auto& ref : Gather)
      if (platform::ParticleSystem* system = ref.Get()) system->Stop(true);
    if (platform::ParticleSystem* glow = Glow.Get())
      glow->Stop(true, platform::ParticleStopBehavior::StopEmittingAndClear);
    // A cancelled lance never strikes.
    if (state->EndReason != sim::EndReason::Fired) {
      Finish();
      return;
    }
    const Vector3 along = to - from;
    const float length = std::sqrt(along.x * along.x + along.z * along.z);
    for (const auto& ref : Crack) {
      platform::ParticleSystem* crack = ref.Get();
      if (crack == nullptr) continue;
      crack->Play(true);
      platform::EmitParams emit;
      emit.Position = (from + to) * 0.5f;
      emit.StartSize3D = Vector3(0.5f * CrackWidth + length, CrackWidth, 1.0f);
      // Turns the line's ground direction into a yaw in degrees: a line along x gives 0, one along
      // positive z gives -90.
      emit.Rotation3D = Vector3(0.0f, -std::atan2(along.z, along.x) * 57.29578f, 0.0f);
      crack->Emit(emit, 1);
    }
    Lay(from, to);
  } else {
    _firedFor += platform::Time::DeltaTime();
  }
  // The strike.
  const float k = _firedFor / BoltSeconds;
  if (k >= 1.0f) {
    Finish();
    return;
  }
  if (_firedFor >= _nextJag) {
    Lay(from, to);
    // Adding the beat instead of restarting from now keeps the marks at 0, 0.07, 0.14 and so on,
    // whatever the frame rate.
    _nextJag += JagEvery;
  } else {
    _spear->Follow(from, to, Vector3(0.0f));
    _second->Follow(from, to, Vector3(0.0f));
  }
  const Color base = state->Reacted != sim::ReactedState::None ? ElementPalette::For(state->Reacted)
                                                               : Lightning::Glow;
  // Full colour for the first 30 percent of the strike, then a linear fade: k of 0.65 is halfway.
  Color colour = Lightning::Fading(base, std::clamp((k - 0.3f) / 0.7f, 0.0f, 1.0f));
  // Applied before the second bolt takes its colour, so both dip together.
  colour.a *= Flicker(_firedFor);
  _spear->Show(SpearWidth(Width, k), colour, true);
  Color second = colour;
  second.a *= 0.6f;
  _second->Show(Width * 0.5f, second, false);
}

void StormLance::EachReference(platform::ReferenceWalk& walk) {
  walk(View);
  walk(Hand);
  walk(Glow);
  walk(Gather);
  walk(Crack);
}

// GatherRates must travel with Gather, since the two are matched by index.
void StormLance::RegisterCopyHook() {
  platform::CopyHooks::Register<StormLance>([](const StormLance& from, platform::GameObject& to,
                                               const platform::CopyMap&) -> StormLance& {
    auto& made = to.AddComponent<StormLance>();
    made.Core = from.Core;
    made.Halo = from.Halo;
    made.GatherRates = from.GatherRates;
    made.CrackWidth = from.CrackWidth;
    made.Width = from.Width;
    made.BoltSeconds = from.BoltSeconds;
    made.View = from.View;
    made.Hand = from.Hand;
    made.Glow = from.Glow;
    made.Gather = from.Gather;
    made.Crack = from.Crack;
    return made;
  });
}

}  // namespace presentation
