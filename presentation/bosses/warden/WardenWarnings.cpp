// The Warden's warnings from frame to frame: the live pass, the endings and
// the outgoing fade, all on the pools this part keeps.
#include "presentation/bosses/warden/WardenWarnings.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "presentation/bosses/staging/WardenLook.h"
#include "presentation/bosses/warden/WardenView.h"
#include "presentation/bosses/warden/WardenViewShared.h"
#include "presentation/kit/EnemyLook.h"
#include "presentation/looks/DangerLook.h"
#include "presentation/looks/TelegraphView.h"

namespace presentation {

using platform::Color;
using sim::WardenAttack;
using namespace WardenViewShared;

namespace {

Color Lerp(Color a, Color b, float t) { return a + (b - a) * t; }

}  // namespace

void WardenWarnings::Reserve() {
  // Clearing and assigning keep this capacity, so frames with up to 16 shapes move between the
  // lists without allocating.
  for (std::vector<WardenShape>* list : {&_live, &_last, &_outgoing}) list->reserve(16);
}

std::vector<WardenShape>& WardenWarnings::Begin() noexcept {
  // Only this frame's list is emptied; _last still holds the previous shapes for an ending. Call
  // this before each Draw, or the old shapes count as live again.
  _live.clear();
  _flash = 0.0f;
  return _live;
}

bool WardenWarnings::Draw(WardenView& view, const sim::WardenState& state, int tick, float alpha,
                          float progress) {
  const float now = platform::Time::ScaledTime();
  const Color colour = EnemyLook::TelegraphColour;
  // Runs ahead of the early return below, so a replaced warning goes on fading when nothing is
  // live.
  DrawOutgoing(view);
  const WardenAttack attack = state.Attack();
  if (_live.empty()) return DrawEnding(view, state, tick, now);
  // The attack changed with no empty frame between, so DrawEnding never saw the old shapes go.
  // They are saved here, before _last is overwritten below. A rim lash or nova leaves no outgoing
  // fade.
  if (_hadLive && attack != _liveAttack && !_last.empty() && !_lastWasLash && !_lastWasNova) {
    _outgoing.assign(_last.begin(), _last.end());
    _outgoingTint = _lastTint;
    _outgoingAt = now;
    _outgoingShatter = attack == WardenAttack::VelmoraNova;
    _outgoingProgress = _lastProgress;
    // The call at the top ran before the list was refilled, so this one shows the replaced warning
    // at full strength in the same frame.
    DrawOutgoing(view);
  }
  _liveAttack = attack;
  _hadLive = true;
  _ending = Ending::None;
  // A copy, not a swap, because _live is still drawn below and read through Live().
  _last.assign(_live.begin(), _live.end());
  _lastTint = colour;
  _lastProgress = progress;
  _lastWasLash = attack == WardenAttack::RimLash;
  _lastWasNova = attack == WardenAttack::VelmoraNova;
  const float renderTick = static_cast<float>(tick) + alpha;
  // Outside a wind-up there is no countdown, so the commit flash is worked out from a fixed 1
  // second.
  const float left =
      WardenLook::Winding(state.Ai) ? WardenLook::SecondsLeft(state.Ai, renderTick) : 1.0f;
  float flash = DangerLook::Flash(TelegraphView::CommitFlash(left), FlashSetting());
  if (attack == WardenAttack::VelmoraNova && WardenLook::Winding(state.Ai))
    flash =
        std::max(flash, DangerLook::Flash(WardenLook::NovaPulse(progress, now), FlashSetting()));
  _flash = flash;
  DrawQuads(view, _quads, _live, colour, progress, flash, 1.0f, DangerLook::HostileRim);
  return true;
}

bool WardenWarnings::DrawEnding(WardenView& view, const sim::WardenState& state, int tick,
                                float now) {
  // Picks the ending once, on the first frame without shapes; later empty frames only play it on.
  if (_hadLive) {
    _hadLive = false;
    // A cancel while the Warden is untouchable drops the shapes without an ending.
    if (_cancelled && state.Untouchable(tick)) {
      _ending = Ending::None;
      _cancelled = false;
      _endingStart = now;
      _last.clear();
    } else {
      _ending = _cancelled ? Ending::Shatter : Ending::Pop;
      _cancelled = false;
      _endingStart = now;
    }
  }
  switch (_ending) {
    case Ending::Shatter: {
      const float t = (now - _endingStart) / DangerLook::FadeSeconds;
      if (t >= 1.0f) break;
      // The cancel tint is complete a third of the way through while the fade runs on: at t = 0.2
      // the tint is at 0.6 and the opacity at 0.8.
      const float cancel = Clamp01(3.0f * t);
      DrawQuads(view, _quads, _last, Lerp(_lastTint, EnemyLook::CancelColour, cancel),
                _lastProgress, 0.0f, 1.0f - t, DangerLook::HostileRimAt(1.0f, cancel));
      return true;
    }
    case Ending::Pop: {
      // These two attacks have no pop; leaving the switch clears everything on the same frame.
      if (_lastWasLash || _lastWasNova) break;
      const float t = (now - _endingStart) / DangerLook::PopSeconds;
      if (t >= 1.0f) break;
      DrawQuads(view, _quads, _last, _lastTint, 1.0f, DangerLook::Flash(1.0f - t, FlashSetting()),
                1.0f - t, DangerLook::HostileRim);
      return true;
    }
    // Nothing is playing. Only the main pool is hidden, since DrawOutgoing looks after its own.
    case Ending::None:
      HideQuads();
      return true;
    default:
      return true;
  }
  // Reached by an ending that ran out or was skipped, and it drops any outgoing fade too.
  Clear();
  return false;
}

void WardenWarnings::DrawOutgoing(WardenView& view) {
  if (_outgoing.empty()) return;
  const float t = platform::Time::ScaledTime() - _outgoingAt;
  bool ended = false;
  // The same two endings as in DrawEnding, but on their own pool and clock, so the new attack's
  // shapes can be drawn at the same time.
  if (_outgoingShatter) {
    const float u = t / DangerLook::FadeSeconds;
    if (u >= 1.0f) {
      ended = true;
    } else {
      const float cancel = Clamp01(3.0f * u);
      DrawQuads(view, _outQuads, _outgoing, Lerp(_outgoingTint, EnemyLook::CancelColour, cancel),
                _outgoingProgress, 0.0f, 1.0f - u, DangerLook::HostileRimAt(1.0f, cancel));
    }
  } else {
    const float u = t / DangerLook::PopSeconds;
    if (u >= 1.0f) {
      ended = true;
    } else {
      DrawQuads(view, _outQuads, _outgoing, _outgoingTint, 1.0f,
                DangerLook::Flash(1.0f - u, FlashSetting()), 1.0f - u, DangerLook::HostileRim);
    }
  }
  if (!ended) return;
  _outgoing.clear();
  for (const WardenQuad& quad : _outQuads) quad.SetActive(false);
}

// _last keeps its shapes, but with _hadLive false and no ending set nothing draws them.
void WardenWarnings::Clear() {
  _hadLive = false;
  _ending = Ending::None;
  _live.clear();
  HideQuads();
  _outgoing.clear();
  for (const WardenQuad& quad : _outQuads) quad.SetActive(false);
}

// Quad i shows shape i. The pool grows to the largest count asked for and never shrinks; with 10
// quads and 3 shapes, quads 3 to 9 are switched off at the end.
void WardenWarnings::DrawQuads(WardenView& view, std::vector<WardenQuad>& pool,
                               std::span<const WardenShape> shapes, Color colour, float progress,
                               float flash, float fade, Color rimColour) {
  const platform::MeshRenderer* footprint = view.Footprint();
  platform::Transform* parent = view.Shapes();
  if (footprint == nullptr || parent == nullptr) return;
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    while (pool.size() <= i) {
      pool.emplace_back(*footprint, *parent);
      // Every property once now, so later paints only overwrite.
      view.Paint(pool.back(), WardenShape{}, colour, 0.0f, 0.0f, 0.0f, 0.0f, false, 1.0f, 1.0f,
                 &rimColour);
    }
    const WardenQuad& quad = pool[i];
    quad.SetActive(true);
    const WardenShape& d = shapes[i];
    view.Place(quad, d, DangerLook::WarningHeight);
    Color c = colour;
    float f = flash;
    // Lead shapes are brightened in red, green and blue only, and flash at least at their own
    // level; the opacity below comes from the unscaled colour.
    if (d.Lead) {
      c.r *= WardenLook::ArcLeadGain;
      c.g *= WardenLook::ArcLeadGain;
      c.b *= WardenLook::ArcLeadGain;
      f = std::max(f, DangerLook::Flash(WardenLook::ArcLeadFlash, FlashSetting()));
    }
    c.a = colour.a * fade;
    view.Paint(quad, d, c, progress, f, 0.0f, 0.0f, false, 1.0f, 1.0f, &rimColour);
  }
  for (std::size_t i = shapes.size(); i < pool.size(); ++i) pool[i].SetActive(false);
}

void WardenWarnings::HideQuads() {
  for (const WardenQuad& quad : _quads) quad.SetActive(false);
}

}  // namespace presentation
