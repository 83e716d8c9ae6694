// The Warden view's painting: placing a shape's quad on the floor, setting
// its shader properties and drawing a frame's shapes from the pools.
#include <algorithm>

#include "game/world/SimSpace.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "presentation/bosses/staging/WardenLook.h"
#include "presentation/bosses/warden/WardenView.h"
#include "presentation/bosses/warden/WardenViewShared.h"
#include "presentation/effects/EffectView.h"
#include "presentation/kit/ElementPalette.h"
#include "presentation/looks/DangerLook.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/EnemyState.h"

namespace presentation {

using platform::Color;
using platform::Vector4;
using sim::Vec2;
using namespace WardenViewShared;

namespace {

// Property names, written through the one block every quad shares.
constexpr const char* kColor = "_Color";
constexpr const char* kSize = "_Size";
constexpr const char* kProgress = "_Progress";
constexpr const char* kFlash = "_Flash";
constexpr const char* kBead = "_Bead";
constexpr const char* kShape = "_Shape";
constexpr const char* kArcCos = "_ArcCos";
constexpr const char* kCorner = "_Corner";
constexpr const char* kFillMode = "_FillMode";
constexpr const char* kRadii = "_Radii";
constexpr const char* kCapsuleA = "_CapsuleA";
constexpr const char* kCapsuleB = "_CapsuleB";
constexpr const char* kCapsuleC = "_CapsuleC";
constexpr const char* kWallClip = "_WallClip";
constexpr const char* kFill = "_Fill";
constexpr const char* kBody = "_Body";
constexpr const char* kBodyLevel = "_BodyLevel";
constexpr const char* kStripe = "_Stripe";
constexpr const char* kPart = "_Part";
constexpr const char* kRing = "_Ring";
constexpr const char* kRimLevel = "_RimLevel";

}  // namespace

// Uses the wall disc stored on the view, so a shape is clipped to the values held at the moment of
// the call.
WardenView::Desc WardenView::Walled(const Desc& d) const {
  return Walled(d, _wallCentre, _wallRadius);
}

// Returns a copy carrying the wall in the shape's own axes, so Centre and Yaw must be final first;
// moving or turning the shape later would leave the clip in the wrong place. With the shape at (2,
// 0), yaw 0 and a wall of radius 10 around the origin, Wall becomes (-2, 0, 10, 0).
WardenView::Desc WardenView::Walled(const Desc& d, Vec2 wallCentre, float wallRadius) {
  Desc walled = d;
  const platform::Vector2 wall = WallInShapeAxes(d.Centre, d.Yaw, wallCentre);
  walled.Wall = Vector4(wall.x, wall.y, wallRadius, 0.0f);
  return walled;
}

// The root takes position and yaw while the two renderers take the size, so fill and rim stay
// aligned. Visibility is untouched: callers switch the quad on themselves.
void WardenView::Place(const Quad& quad, const Desc& d, float height) const {
  platform::GameObject* root = quad.Root.Get();
  if (root == nullptr) return;
  root->Transform().SetPosition(game::SimSpace::ToWorld(d.Centre, height));
  root->Transform().SetRotation(platform::AngleAxis(d.Yaw, platform::Axes::Up));
  const platform::Vector3 scale(F(d.Size.X), F(d.Size.Y), 1.0f);
  for (platform::MeshRenderer* r : {quad.Fill.Get(), quad.Rim.Get()})
    if (r != nullptr) r->Transform().SetLocalScale(scale);
}

void WardenView::Paint(const Quad& quad, const Desc& d, Color colour, float progress, float flash,
                       float bodyOpacity, float, bool shadow, float rimWidthScale,
                       float rimLevelScale, const Color* rim) {
  // The same full size that Place puts into the scale. Both must come from one Desc, or the
  // outline would not fit its quad.
  const Vector4 size(F(d.Size.X), F(d.Size.Y), 0.0f, 0.0f);
  // Shared by both passes so that fill and rim trace an identical outline.
  auto shape = [&] {
    _block.SetVector(kSize, size);
    _block.SetFloat(kFlash, flash);
    _block.SetFloat(kBead, -1.0f);
    _block.SetFloat(kShape, d.Shape);
    _block.SetFloat(kArcCos, d.ArcCos);
    _block.SetFloat(kCorner, d.Corner);
    _block.SetFloat(kFillMode, d.FillMode);
    _block.SetVector(kRadii, d.Radii);
    _block.SetVector(kCapsuleA, d.HoleA);
    _block.SetVector(kCapsuleB, d.HoleB);
    _block.SetVector(kCapsuleC, d.HoleC);
    _block.SetVector(kWallClip, d.Wall);
  };
  if (platform::MeshRenderer* fill = quad.Fill.Get()) {
    // Each renderer's properties are written between a pair of swaps. Leaving between them would
    // skip the second swap.
    fill->SwapPropertyBlock(_block);
    _block.SetColor(kColor, colour);
    _block.SetFloat(kProgress, progress);
    shape();
    const bool bubble = d.BubbleFill > 0.0f;
    // A shadow drops the fill and takes its strength from bodyOpacity, which has no effect
    // otherwise. A positive BubbleFill replaces both the usual fill and body values.
    _block.SetFloat(kFill, shadow ? 0.0f : (bubble ? d.BubbleFill : DangerLook::EnemyFill));
    _block.SetFloat(kBody, shadow ? bodyOpacity : (bubble ? d.BubbleFill : DangerLook::EnemyBody));
    _block.SetFloat(kBodyLevel, shadow ? 0.0f : DangerLook::EnemyBodyLevel);
    _block.SetFloat(kStripe, 0.0f);
    _block.SetFloat(kPart, DangerLook::PartFill);
    fill->SwapPropertyBlock(_block);
  }
  platform::MeshRenderer* rimRenderer = quad.Rim.Get();
  if (rimRenderer == nullptr) return;
  // The rim should be enabled exactly when this is not a shadow, so equality means its state is
  // wrong. It is then switched once, not set on every call.
  if (rimRenderer->Enabled() == shadow) rimRenderer->SetEnabled(!shadow);
  if (shadow) return;
  rimRenderer->SwapPropertyBlock(_block);
  const Color tone = rim != nullptr ? *rim : colour;
  // A separate rim tone lends its red, green and blue alone. Alpha follows the fill, so a fill at
  // 0.78 gets a rim at 0.78 and both fade together.
  _block.SetColor(kColor, Color(tone.r, tone.g, tone.b, colour.a));
  shape();
  _block.SetFloat(kPart, DangerLook::PartRim);
  _block.SetFloat(kRing, DangerLook::RimWidth * rimWidthScale);
  _block.SetFloat(kRimLevel, (d.BubbleFill > 0.0f ? 1.6f : DangerLook::RimLevel) * rimLevelScale);
  rimRenderer->SwapPropertyBlock(_block);
}

// Charge and wave are independent: a negative charge means no glow, and running governs the front
// and its trail. Branches that draw nothing hide their quads, so no shape lingers from an earlier
// frame.
void WardenView::DrawChargeAndFront(const sim::EnemyState& enemy, sim::Vec2 frontCentre,
                                    bool running, float radius, float thickness, float charge) {
  if (!_waveFront.Exists()) return;
  const Color frost = ElementPalette::Frost;
  // Gain scales the colour channels but not alpha, so a gain of 1.6 brightens the trail without
  // changing its opacity.
  const auto scaled = [&frost](float gain, float alpha) {
    return Color(frost.r * gain, frost.g * gain, frost.b * gain, alpha);
  };
  // Has to run after Paint, because a non-shadow Paint enables the rim again.
  const auto rimOff = [](const Quad& quad) {
    if (platform::MeshRenderer* rim = quad.Rim.Get()) rim->SetEnabled(false);
  };
  if (charge >= 0.0f && _charge.Exists()) {
    // The glow starts at the body's radius and grows with charge. At charge 0.5, alpha is 0.12 +
    // 0.165 = 0.285 and flash is 0.125.
    const Desc d = Circle(enemy.Position, sim::FromSingle((1.0f + WardenLook::ChargeGrow * charge) *
                                                          F(enemy.Radius)));
    _charge.SetActive(true);
    Place(_charge, d, 0.08f);
    Paint(_charge, d, scaled(1.0f, 0.12f + 0.33f * charge), 1.0f, 0.25f * charge, 0.0f, 1.0f, false,
          1.0f, 1.0f, nullptr);
    rimOff(_charge);
  } else {
    _charge.SetActive(false);
  }
  if (!running) {
    _waveFront.SetActive(false);
    _waveTrail.SetActive(false);
    return;
  }
  const float e = WardenLook::RingInnerEdge(radius, thickness);
  // The trail is a band 0.12 wide starting at e: an edge at 3 gives a band from 3 to 3.12. It
  // stays hidden until the edge has cleared 0.05, where the band would be little more than a dot.
  if (e > 0.05f && _waveTrail.Exists()) {
    const Desc d = Walled(Annulus(frontCentre, sim::FromSingle(std::max(e, 0.0f)),
                                  sim::FromSingle(std::max(e + 0.12f, 0.0f)), 0.0f));
    _waveTrail.SetActive(true);
    Place(_waveTrail, d, 0.08f);
    Paint(_waveTrail, d, scaled(1.6f, 0.95f), 1.0f, 0.6f, 0.0f, 1.0f, false, 1.0f, 1.0f, nullptr);
    rimOff(_waveTrail);
  } else {
    _waveTrail.SetActive(false);
  }
  // The front straddles its radius, half the thickness on either side. Unlike the charge and trail
  // it keeps its rim, in the hostile tone instead of frost.
  const Desc d = Walled(Ring(frontCentre, sim::FromSingle(radius), sim::FromSingle(thickness)));
  const Color rim = DangerLook::HostileRim;
  _waveFront.SetActive(true);
  Place(_waveFront, d, 0.08f);
  Paint(_waveFront, d, scaled(1.1f, 0.78f), 1.0f, 0.25f, 0.0f, 1.0f, false, 1.0f, 1.0f, &rim);
}

}  // namespace presentation
