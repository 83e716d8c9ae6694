// The effect view's overlap marks: the footprint and overlap it writes for
// the ground marks, the stamp of its current shape and the overlap settings.
#include <algorithm>

#include "game/session/GameLoop.h"
#include "platform/core/Time.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/EffectViewShared.h"
#include "presentation/kit/ElementPalette.h"
#include "sim/core/SimScalarFloat.h"

namespace presentation {

using namespace EffectViewShared;

// The loop, id and state are in place before Begin runs. A null state clears the id to 0 and stops
// there, so nothing is begun.
void EffectView::ShowOverlap(const game::GameLoop* loop,
                             std::shared_ptr<const sim::EffectState> state, float ownerAlpha) {
  _loop = loop;
  _actorId = state != nullptr ? state->Id : 0;
  _state = std::move(state);
  if (_state == nullptr) return;
  Begin(ownerAlpha);
}

// Sends the view's block to the renderer. WriteOverlap only fills that block, so its values show
// after this call.
void EffectView::WriteFootprint() {
  if (platform::Renderer* footprint = _authored.Footprint.Get())
    footprint->SetPropertyBlock(_block);
}

void EffectView::WriteOverlap() {
  const sim::EffectState& s = *_state;
  const sim::Vec2 centre = s.Position;
  // Packs a capsule's two ends into one vector, relative to the effect's position: with the centre
  // at (10, 5), an end at (12, 5) becomes (2, 0).
  auto capsule = [&](const sim::Capsule& c) {
    return platform::Vector4(sim::ToSingle(c.A.X - centre.X), sim::ToSingle(c.A.Y - centre.Y),
                             sim::ToSingle(c.B.X - centre.X), sim::ToSingle(c.B.Y - centre.Y));
  };
  _block.SetVector("_CapsuleA", capsule(s.OverlapA));
  _block.SetVector("_CapsuleB", capsule(s.OverlapB));
  platform::Vector4 radii(sim::ToSingle(s.OverlapA.Radius), sim::ToSingle(s.OverlapB.Radius), 0.0f,
                          0.0f);
  // The fourth value of the radii names the case: 0 for two capsules, 1 for a third one, 2 for a
  // cut. The third capsule and the cut share _CapsuleC, so only one can be written, and the third
  // wins.
  if (_overlapThird) {
    radii.z = sim::ToSingle(_overlapThird->Radius);
    radii.w = 1.0f;
    _block.SetVector("_CapsuleC", capsule(*_overlapThird));
    _block.SetColor("_ColorA", ElementPalette::Deepened(ElementPalette::Fire));
    _block.SetColor("_ColorB", ElementPalette::Deepened(ElementPalette::Frost));
    _block.SetColor("_ColorC", ElementPalette::Deepened(ElementPalette::Storm));
  } else if (_overlapCut) {
    radii.z = sim::ToSingle(_overlapCut->Radius);
    radii.w = 2.0f;
    _block.SetVector("_CapsuleC", capsule(*_overlapCut));
  }
  _block.SetVector("_Radii", radii);
  _block.SetFloat("_HollowB", _overlapHollow);
  _block.SetVector("_BoxA", _overlapBox);
  _block.SetVector("_RimInset",
                   platform::Vector4(_overlapRimInset.x, _overlapRimInset.y, 0.0f, 0.0f));
  // The flag and the stamp are set together, so the stamp records the very shape just written.
  _overlapWritten = true;
  _overlapStamp = OverlapStampNow();
}

// Prefers the third capsule to the cut, as WriteOverlap does; the two must agree or the stamp
// would describe a shape that was not written. The separate flag tells an absent capsule from one
// that is all zeros.
OverlapStamp EffectView::OverlapStampNow() const {
  const sim::EffectState& s = *_state;
  const std::optional<sim::Capsule>& c = _overlapThird ? _overlapThird : _overlapCut;
  return OverlapStamp(s.Position, s.OverlapA, s.OverlapB, c.value_or(sim::Capsule{}), c.has_value(),
                      _overlapHollow, _overlapBox.x, _overlapBox.y, _overlapBox.z, _overlapBox.w);
}

void EffectView::SetOverlapThird(const sim::Capsule& capsule) { _overlapThird = capsule; }

void EffectView::SetOverlapHollow(float radius) { _overlapHollow = radius; }

void EffectView::SetOverlapBox(platform::Vector4 box) { _overlapBox = box; }

void EffectView::SetOverlapCut(std::optional<sim::Capsule> capsule) { _overlapCut = capsule; }

void EffectView::SetOverlapRimInset(platform::Vector2 inset) {
  // Measured against the last accepted inset, so small changes still count once they add up to
  // more than 0.00001. Only then is the overlap marked as unwritten.
  const platform::Vector2 d = inset - _overlapRimInset;
  if (glm::dot(d, d) <= 1e-10f) return;
  _overlapRimInset = inset;
  _overlapWritten = false;
}

void EffectView::SetOverlapOpacity(float alpha) {
  // Applies to overlap regions alone, and an unchanged opacity costs no new tint.
  if (_state == nullptr || !_state->IsOverlapRegion || alpha == _ownerAlpha) return;
  _ownerAlpha = std::clamp(alpha, 0.0f, 1.0f);
  Tint();
}

}  // namespace presentation
