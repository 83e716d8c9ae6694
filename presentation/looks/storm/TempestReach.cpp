/*
 * Shows a floor ring at a player's current reach and fades it in and out. After each frame Step
 * asks the bound loop's world for that reach, moves _fade through Toward and repaints the outline
 * while it is visible. Bind comes first: without a loop the reach counts as zero and the ring
 * stays hidden.
 */
#include "presentation/looks/storm/TempestReach.h"

#include <algorithm>

#include "game/session/GameLoop.h"
#include "platform/assets/CopyHooks.h"
#include "platform/core/GameObject.h"
#include "platform/core/References.h"
#include "platform/core/Time.h"
#include "presentation/kit/ElementPalette.h"
#include "presentation/looks/EffectLook.h"
#include "presentation/looks/GroundMarks.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"

namespace presentation {

float TempestReach::Toward(float fade, float target, float delta) noexcept {
  // Clamping to target stops overshoot: a 0.1 s frame adds 0.4 on the way in.
  if (fade < target) return std::min(target, fade + delta / FadeInSeconds);
  if (fade > target) return std::max(target, fade - delta / FadeOutSeconds);
  return fade;
}

void TempestReach::Bind(const game::GameLoop* loop, int playerId, float ownerAlpha) {
  _loop = loop;
  _playerId = playerId;
  _ownerAlpha = std::clamp(ownerAlpha, 0.0f, 1.0f);
  _fade = 0.0f;
  _shown = false;
  if (platform::Renderer* outline = Outline.Get()) outline->SetEnabled(false);
}

void TempestReach::OnAfterFrame() { Step(platform::Time::DeltaTime()); }

void TempestReach::Step(float delta) {
  platform::Renderer* outline = Outline.Get();
  if (outline == nullptr) return;
  float reach = 0.0f;
  if (_loop != nullptr)
    if (const sim::PlayerState* player = _loop->World().FindPlayer(_playerId))
      reach = EffectLook::Reach(_loop->World(), *player);
  float target = 0.0f;
  if (reach > 0.0f) {
    target = 1.0f;
    // Left alone at zero reach, so the fade-out still has a size to paint.
    _radius = reach;
  }
  _fade = Toward(_fade, target, delta);
  const bool show = _fade > 0.0f && _radius > 0.0f;
  // Switched only on a change, so _shown has to match the renderer; Bind and the copy hook switch
  // it off for that reason.
  if (show != _shown) {
    _shown = show;
    outline->SetEnabled(show);
  }
  if (!show) {
    _shownAlpha = 0.0f;
    return;
  }
  const float q = std::clamp(_fade, 0.0f, 1.0f);
  Colour colour = ElementPalette::Storm;
  // Smoothstep: a fade of 0.25 counts as 0.16, easing both ends.
  colour.a = _ownerAlpha * Opacity * q * q * (3.0f - 2.0f * q);
  _shownAlpha = colour.a;
  GroundOutline::Paint(*outline, _block, _radius, RingWidth, colour);
}

void TempestReach::RegisterCopyHook() {
  platform::CopyHooks::Register<TempestReach>(
      [](const TempestReach& from, platform::GameObject& to,
         const platform::CopyMap&) -> TempestReach& {
        auto& made = to.AddComponent<TempestReach>();
        made.Outline = from.Outline;
        return made;
      },
      // By now the outline is the copy's own.
      [](const TempestReach&, TempestReach& to, const platform::CopyMap&) {
        if (platform::Renderer* outline = to.Outline.Get()) outline->SetEnabled(false);
      });
}

void TempestReach::EachReference(platform::ReferenceWalk& walk) { walk(Outline); }

}  // namespace presentation
