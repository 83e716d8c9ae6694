/*
 * Turns one stored strike time into a short floor effect worked out afresh at each draw. Bind has
 * to come first, as it makes the quads and keeps the view that places, paints and cuts them; Start
 * then sets the time the clocks are read against. The flash and the rings take the same path: find
 * the fraction of their span that has passed, hide the quad outside it, else build a shape, place
 * it and paint it.
 */
#include "presentation/bosses/warden/WardenLashShock.h"

#include "game/profile/Preferences.h"
#include "platform/core/Time.h"
#include "platform/render/Renderer.h"
#include "presentation/bosses/staging/WardenLook.h"
#include "presentation/bosses/warden/WardenView.h"
#include "presentation/bosses/warden/WardenViewShared.h"
#include "presentation/looks/DangerLook.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/tuning/TuningBossStaging.h"
#include "sim/core/tuning/TuningSpells.h"

namespace presentation {

using platform::Color;
using sim::SimScalar;
using sim::Vec2;
using namespace WardenViewShared;

void WardenLashShock::Bind(WardenView& view, const platform::MeshRenderer& footprint,
                           platform::Transform& shapes) {
  _view = &view;
  for (WardenQuad* q : {&_glow, &_shock, &_echo, &_flash}) {
    // A quad that exists already is kept, so binding again makes no second set.
    if (q->Exists()) continue;
    *q = WardenQuad(footprint, shapes);
    view.Paint(*q, WardenShape{}, Color(0.0f), 1.0f, 0.0f, 0.0f, 0.0f, false, 1.0f, 1.0f, nullptr);
  }
}

const WardenQuad& WardenLashShock::Quad(int which) const noexcept {
  switch (which) {
    case 0:
      return _glow;
    case 1:
      return _shock;
    case 2:
      return _echo;
    default:
      return _flash;
  }
}

void WardenLashShock::Hide() const {
  for (const WardenQuad* q : {&_shock, &_echo, &_glow, &_flash}) q->SetActive(false);
}

void WardenLashShock::Draw(const sim::EnemyState& enemy) {
  if (_view == nullptr || !_shock.Exists()) return;
  DrawFlash(enemy);
  DrawRing(_glow, enemy, 0.0f, 6.84f, 1.0f, Color(2.6f, 0.6f, 0.2f, 1.0f), 0.5f);
  DrawRing(_shock, enemy, 0.0f, WardenLook::LashShockThickness, 1.0f, Color(3.4f, 2.8f, 2.0f, 1.0f),
           1.0f);
  DrawRing(_echo, enemy, WardenLook::LashEchoDelay, 1.8f, 1.0f, Color(3.2f, 1.5f, 0.5f, 1.0f),
           0.9f);
}

void WardenLashShock::DrawRing(const WardenQuad& quad, const sim::EnemyState& enemy, float delay,
                               float thickness, float gain, Color hdr, float alpha) {
  if (!quad.Exists()) return;
  const float t = (platform::Time::ScaledTime() - _start - delay) / WardenLook::LashShockSeconds;
  // Hides the quad before its delay has passed and after its span; with no strike yet, _start is
  // minus infinity and t is infinite.
  if (!(t >= 0.0f && t < 1.0f)) return quad.SetActive(false);
  const float s = Clamp01(t * t * (3.0f - 2.0f * t));
  // Thickness comes off inside the blend and goes back on outside, so the outer edge stops one
  // thickness short of RimLashInner. With a reach of 20, an inner edge of 8 and a thickness of 2,
  // it runs from 20 to 10.
  const float outer =
      Lerp(F(sim::Tuning::WardenReach) - thickness, F(sim::Tuning::RimLashInner), s) + thickness;
  WardenShape d;
  d.Centre = enemy.Position;
  const SimScalar size = sim::FromSingle(2.0f * outer);
  d.Size = Vec2(size, size);
  d.Shape = DangerLook::ShapeRing;
  d.ArcCos = 1.0f;
  d.Corner = thickness;
  d.FillMode = DangerLook::FillInward;
  d = _view->Walled(d);
  quad.SetActive(true);
  _view->Place(quad, d, 0.08f);
  // The 1.6 is clamped, so the ring holds full alpha until t is about 0.72, then drops fast: 0.43
  // at t = 0.9.
  _view->Paint(
      quad, d,
      Color(hdr.r * gain, hdr.g * gain, hdr.b * gain, Clamp01((1.0f - t * t * t) * 1.6f) * alpha),
      1.0f, 0.0f, 0.0f, 1.0f, false, 1.0f, 1.0f, nullptr);
  if (platform::MeshRenderer* rim = quad.Rim.Get()) rim->SetEnabled(false);
}

void WardenLashShock::DrawFlash(const sim::EnemyState& enemy) {
  if (!_flash.Exists()) return;
  const float t = (platform::Time::ScaledTime() - _start) / WardenLook::LashFlashSeconds;
  if (!(t >= 0.0f && t < 1.0f)) return _flash.SetActive(false);
  const WardenShape d = _view->Walled(WardenView::Annulus(enemy.Position, sim::Tuning::RimLashInner,
                                                          sim::Tuning::WardenReach, 0.0f));
  _flash.SetActive(true);
  _view->Place(_flash, d, 0.08f);
  // Halfway through, a is 0.125 times the flash setting.
  const float a = (1.0f - t) * (1.0f - t) * 0.5f * game::Preferences::FlashScale();
  _view->Paint(_flash, d, Color(2.4f, 1.6f, 1.0f, a), 1.0f, 0.0f, 0.0f, 1.0f, false, 1.0f, 1.0f,
               nullptr);
  if (platform::MeshRenderer* rim = _flash.Rim.Get()) rim->SetEnabled(false);
}

}  // namespace presentation
