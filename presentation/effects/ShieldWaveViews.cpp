/*
 * Turns a shield wave's simulation records into drawn geometry, once per call and from the tick
 * alone, so nothing here advances by itself. The released wave slides a cached arc from its origin
 * to its end point and hands each column to the shared facet-wave painter. The warning traces the
 * same arc, pushed out to the end of the travel, into one closed polygon for the boss telegraph
 * painter. Both take the curve from ShieldWaveSystem::ArcPoint, which keeps the warned floor and
 * the moving crest in agreement. After the last Show of a warning, Finish hands the painter an
 * empty list and reports whether it still has something on screen.
 */
#include "presentation/effects/ShieldWaveViews.h"

#include <algorithm>
#include <cmath>

#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "presentation/effects/UltimateFacetLooks.h"
#include "presentation/kit/ElementPalette.h"
#include "presentation/kit/EnemyLook.h"
#include "presentation/looks/TelegraphView.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyDeliveryState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/tuning/TuningCore.h"
#include "sim/enemies/ShieldWaveSystem.h"

namespace presentation {

namespace {

using platform::Color;
using platform::Vector3;

float Clamp01(float x) noexcept { return std::clamp(x, 0.0f, 1.0f); }

Color TowardWhite(Color c, float share) noexcept {
  return Color(c.r + (1.0f - c.r) * share, c.g + (1.0f - c.g) * share, c.b + (1.0f - c.b) * share,
               c.a + (1.0f - c.a) * share);
}

}  // namespace

// Its columns are the facet waves' own.
static_assert(ShieldWaveView::Rows == UltimateFacetLooks::WaveRows);

void ShieldWaveView::Show(const sim::EnemyDeliveryState& wave, float tick) {
  if (!_ribbon)
    _ribbon = EffectRibbon::Create(&Transform(), "Elemental shield wave", Rows, Columns);
  EffectRibbon& ribbon = *_ribbon;
  // The flag is needed as well as the comparison, because a first wave whose element equals the
  // initial None would otherwise leave the blend mode unset.
  if (!_hasElement || wave.Element != _element) {
    _hasElement = true;
    _element = wave.Element;
    ribbon.SetAdditive(wave.Element != sim::Element::Fire);
  }
  const sim::Vec2 towards = wave.Point - wave.Origin;
  const sim::Vec2 dir =
      towards.LengthSquared() != sim::SimScalar::Zero ? towards.Normalized() : sim::Vec2::Zero;
  // The arc depends on direction alone, so it is kept relative to the origin and rebuilt when the
  // direction changes; each frame only adds the head position.
  if (!_hasDirection || dir.X != _direction.X || dir.Y != _direction.Y) {
    _hasDirection = true;
    _direction = dir;
    for (int k = 0; k < Columns; ++k)
      _arc[static_cast<std::size_t>(k)] =
          game::SimSpace::ToWorld(sim::ShieldWaveSystem::ArcPoint(sim::Vec2::Zero, dir, k), 0.0f);
  }
  const Vector3 origin = game::SimSpace::ToWorld(wave.Origin, 0.12f);
  const Vector3 end = game::SimSpace::ToWorld(wave.Point, 0.12f);
  const Vector3 outward = game::SimSpace::ToWorld(dir, 0.0f);
  const float elapsed = std::max(0.0f, tick - static_cast<float>(wave.ReleaseTick));
  // The divisor is at least one tick, so a wave arriving on its release tick does not divide by
  // zero. Released at 100 and due at 120, tick 105 gives 0.25.
  const float f =
      Clamp01(elapsed / static_cast<float>(std::max(1, wave.ArrivalTick - wave.ReleaseTick)));
  _shown = f;
  const Vector3 head = origin + (end - origin) * f;
  const Vector3 gone = head - origin;
  // The trail grows with the ground covered, so a new wave does not stretch out behind its origin:
  // after 0.5 units it is 0.5 long, and from 1.2 units on it stays at TrailLength.
  const float trail = std::min(std::sqrt(gone.x * gone.x + gone.z * gone.z), TrailLength);
  Color body, crest;
  if (wave.Element == sim::Element::Fire) {
    body = Color(1.35f, 0.11f, 0.018f, 1.0f);
    crest = Color(1.7f, 0.43f, 0.06f, 1.0f);
  } else {
    body = ElementPalette::For(wave.Element);
    crest = TowardWhite(body, 0.3f);
  }
  const float lead = trail * CrestDepth;
  // Full strength lasts until seven eighths of the way, then falls linearly to zero at the end
  // point.
  const float fade = std::min(1.0f, 8.0f * (1.0f - f)) * OpacityGain;
  const float age = elapsed * sim::ToSingle(sim::Tuning::TickSeconds);
  for (int k = 0; k < Columns; ++k)
    UltimateFacetLooks::DrawWaveColumn(
        ribbon, k, static_cast<float>(k) / static_cast<float>(Columns - 1),
        head + _arc[static_cast<std::size_t>(k)], outward, trail, lead, age, fade, body, crest);
  ribbon.Draw();
}

void ShieldWaveWarningView::Show(const game::GameLoop& loop, const sim::EnemyState& enemy,
                                 const TelegraphView* prototype) {
  if (prototype == nullptr) return;
  if (!_look)
    _look =
        std::make_unique<BossTelegraphs>(prototype->footprint.Get(), Transform(), "Shield warning");
  const sim::SimWorld& world = loop.World();
  sim::Vec2 start, stop;
  sim::ShieldWaveSystem::Preview(world, enemy, start, stop);
  const float c = sim::ToSingle((stop - start).Length());
  const float d = sim::ToSingle(sim::ShieldWaveSystem::Thickness);
  sim::Vec2 forward = loop.InterpolatedFacing(enemy.Id, enemy.AttackDirection);
  forward = forward.LengthSquared() != sim::SimScalar::Zero ? forward.Normalized() : enemy.Facing;
  const Vector3 F = game::SimSpace::ToWorld(forward, 0.0f);
  const Vector3 S(F.z, 0.0f, -F.x);
  const Vector3 O = game::SimSpace::ToWorld(enemy.AttackOrigin, 0.0f);
  const auto arc = [&](int k) {
    return game::SimSpace::ToWorld(sim::ShieldWaveSystem::ArcPoint(sim::Vec2::Zero, forward, k),
                                   0.0f);
  };
  // The outline is one rear corner, 33 arc points and the other rear corner. The arc moves forward
  // by the travel plus the thickness, and its sideways padding runs from +d at k = 0 through 0 at
  // k = 16 to -d at k = 32, meeting the corners' own padding.
  _boundary[0] = O + arc(0) + d * S - d * F;
  for (int k = 0; k <= 32; ++k)
    _boundary[static_cast<std::size_t>(1 + k)] =
        O + F * (c + d) + arc(k) + S * d * (1.0f - static_cast<float>(k) / 16.0f);
  _boundary[34] = O + arc(32) - d * S - d * F;
  float minX = O.x, maxX = O.x, minZ = O.z, maxZ = O.z, reach = 0.0f;
  for (const Vector3& p : _boundary) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minZ = std::min(minZ, p.z);
    maxZ = std::max(maxZ, p.z);
    reach = std::max(reach, std::hypot(p.x - O.x, p.z - O.z));
  }
  const float cx = (minX + maxX) * 0.5f;
  const float cz = (minZ + maxZ) * 0.5f;
  if (_shapes.empty()) _shapes.resize(1);
  BossTelegraphs::Shape& shape = _shapes[0];
  // The extra last entry holds the attack origin; all points are relative to the centre of the
  // bounding box.
  _poly.resize(BoundaryCount + 1);
  for (int i = 0; i < BoundaryCount; ++i)
    _poly[static_cast<std::size_t>(i)] =
        platform::Vector4(_boundary[static_cast<std::size_t>(i)].x - cx,
                          _boundary[static_cast<std::size_t>(i)].z - cz, 0.0f, 0.0f);
  _poly[BoundaryCount] = platform::Vector4(O.x - cx, O.z - cz, 0.0f, 0.0f);
  shape.Poly = _poly;
  shape.Centre = sim::Vec2(sim::FromSingle(cx), sim::FromSingle(cz));
  shape.Size =
      sim::Vec2(sim::FromSingle(maxX - minX + 0.02f), sim::FromSingle(maxZ - minZ + 0.02f));
  shape.Kind = BossTelegraphs::PolygonKind;
  // 36 is the length of _poly, the 35 boundary points plus the origin, so it has to follow
  // BoundaryCount.
  shape.PolyInfo = platform::Vector4(36.0f, O.x - cx, reach, O.z - cz);
  const int startTick = enemy.Ai.StateStartTick;
  const int endTick = enemy.Ai.StateEndTick;
  const float warning = loop.WarningTick();
  _progress = Clamp01((warning - static_cast<float>(startTick)) /
                      static_cast<float>(std::max(1, endTick - startTick)));
  _look->Telegraph(
      _shapes, EnemyLook::TelegraphColour, _progress,
      (static_cast<float>(endTick) - warning) * sim::ToSingle(sim::Tuning::TickSeconds), false,
      startTick);
}

// Returns false at once if no warning was ever shown. The emptied list is refilled by the next
// Show.
bool ShieldWaveWarningView::Finish(bool cancelled) {
  if (!_look) return false;
  _shapes.clear();
  _look->Telegraph(_shapes, EnemyLook::TelegraphColour, 1.0f, 0.0f, cancelled);
  return _look->Showing();
}

void ShieldWaveWarningView::OnDisable() {
  if (_look) _look->Clear();
}

}  // namespace presentation
