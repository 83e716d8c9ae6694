// The bastion dome of a glacial field: it rises when shown, ripples where a
// shot strikes it, and at the end swells a little, fades and leaves a ring
// of frost mist.
#include <algorithm>
#include <cmath>

#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "presentation/effects/EffectView.h"
#include "presentation/kit/OneShotEffect.h"
#include "presentation/looks/EffectLibrary.h"
#include "sim/core/SimScalarFloat.h"

namespace presentation {

using platform::Vector3;

namespace {

// Strict drawing refuses a value the dome's shader does not declare.
bool Declares(const platform::Renderer& dome, const char* name) {
  const platform::MaterialPtr material = dome.SharedMaterial();
  return material != nullptr && material->HasProperty(name);
}

}  // namespace

// Eases out by squaring the share of the rise still to go, so the dome shoots up and settles
// gently: halfway through DomeRiseSeconds the rest is 0.5 and the result 0.75. The clamp holds the
// result at 0 before the show time and at 1 once the rise is over.
float EffectView::DomeReveal(float sinceShown) noexcept {
  const float rest = 1.0f - std::clamp(sinceShown / DomeRiseSeconds, 0.0f, 1.0f);
  return 1.0f - rest * rest;
}

// Falls in a straight line from 1 to 0 over DomeFadeSeconds and stays at 0 after that. A negative
// time counts as not yet ended and gives 1.
float EffectView::DomeMistFade(float sinceEnd) noexcept {
  if (sinceEnd < 0.0f) return 1.0f;
  return 1.0f - std::min(sinceEnd / DomeFadeSeconds, 1.0f);
}

// Resets everything the last show left behind. Clearing the block also drops old ripple directions
// and start times, which DrawDome would otherwise send to the renderer again.
void EffectView::ShowDome() {
  platform::Renderer* dome = _authored.Dome.Get();
  _domeActive = dome != nullptr && EffectLook::Bastion(World(), _state.get());
  if (dome != nullptr) dome->GameObject().SetActive(_domeActive);
  _domeMisted = false;
  // Negative means the end has not come. End writes the real time here, and DrawDome starts the
  // fade from it.
  _domeEndAt = -1.0f;
  _nextRippleSlot = 0;
  _domeBlock.Clear();
}

void EffectView::DrawDome() {
  platform::Renderer* dome = _authored.Dome.Get();
  if (!_domeActive || dome == nullptr || _state == nullptr) return;
  const float fade = _domeEndAt < 0.0f ? 1.0f : DomeMistFade(std::max(0.0f, Now() - _domeEndAt));
  // Set on each draw, so a renderer switched off by a finished fade comes back on the next show,
  // when the fade is 1 again.
  dome->SetEnabled(fade > 0.0f);
  if (fade <= 0.0f) return;
  // The flag lets the mist play once, on the first draw after the end, however many frames the
  // fade lasts.
  if (_domeEndAt >= 0.0f && !_domeMisted) {
    _domeMisted = true;
    PlayDomeMist();
  }
  const float radius = sim::ToSingle(_state->Radius);
  // The floor of 0.01 keeps an authored radius of zero from dividing by zero. A radius of 6 on a
  // dome authored at 3 doubles the scale, and the fade then adds up to DomeMistSpread on top.
  const float grow = radius / std::max(_authored.AuthoredRadius, 0.01f);
  dome->Transform().SetLocalScale(_domeAuthoredScale * grow *
                                  (1.0f + DomeMistSpread * (1.0f - fade)));
  if (Declares(*dome, "_Opacity")) _domeBlock.SetFloat("_Opacity", _domeAuthoredOpacity);
  if (Declares(*dome, "_Reveal")) _domeBlock.SetFloat("_Reveal", DomeReveal(Now() - _shownAt));
  // Squaring makes the opacity drop faster than the mist fade itself: at a fade of 0.5 the dome
  // shows a quarter of the owner's alpha.
  if (Declares(*dome, "_Fade")) _domeBlock.SetFloat("_Fade", fade * fade * _ownerAlpha);
  dome->SetPropertyBlock(_domeBlock);
}

// Reads the state and the dome without a null check, so it may be called only after DrawDome has
// tested both.
void EffectView::PlayDomeMist() {
  if (_groundLibrary == nullptr) return;
  const std::string& puff =
      _groundLibrary->ImpactOf(sim::Element::Frost, EffectLook::ElementView::Projectile);
  if (puff.empty() || !platform::Assets::Detail::HasTemplate(puff)) return;
  const float r = sim::ToSingle(_state->Radius);
  const Vector3 centre = _authored.Dome.Get()->Transform().Position();
  // A radius of 3 gives puffs of scale 1.2. Radii below 2 stay at 0.8 and radii above 4.5 at 1.8.
  const float scale = std::clamp(0.4f * r, 0.8f, 1.8f);
  constexpr float Degrees = 3.14159265f / 180.0f;
  for (int i = 0; i < DomeMistPuffs; ++i) {
    // Steps of 137.5 degrees keep successive puffs from lining up, and the id turns the whole
    // pattern, so neighbouring domes differ while one dome gives the same layout each time.
    const float azimuth = (137.5f * i + 23.0f * static_cast<float>(_state->Id)) * Degrees;
    // The first twelve puffs alternate between a low ring at 25 degrees and a higher one at 50.
    // Those from index 12 on sit close to the crown at 80.
    const float elevation = (i >= 12 ? 80.0f : i % 2 == 0 ? 25.0f : 50.0f) * Degrees;
    const Vector3 at =
        centre + r * Vector3(std::cos(elevation) * std::cos(azimuth), std::sin(elevation),
                             std::cos(elevation) * std::sin(azimuth));
    platform::GameObject* made = platform::Assets::Instantiate(puff);
    if (made == nullptr) continue;
    made->Transform().SetPosition(at);
    made->Transform().SetRotation(platform::IdentityRotation);
    made->Transform().SetLocalScale(Vector3(scale));
    if (auto* shot = made->GetComponent<OneShotEffect>()) shot->Fade(_ownerAlpha * 0.8f);
  }
}

void EffectView::TriggerDomeRipple(Vector3 worldPoint) {
  platform::Renderer* dome = _authored.Dome.Get();
  if (!_domeActive || dome == nullptr) return;
  // The direction is taken in the view's own space, and its height is dropped: only the bearing of
  // the strike matters.
  const Vector3 local = Transform().InverseTransformPoint(worldPoint);
  platform::Vector2 flat(local.x, local.z);
  // A strike within 0.01 of the centre has no usable bearing, so it is given the local forward
  // axis.
  if (glm::dot(flat, flat) < 1e-4f) flat = platform::Vector2(0.0f, 1.0f);
  const float flatLength = glm::length(flat);
  flat = flatLength > 1e-5f ? flat / flatLength : platform::Vector2(0.0f);
  const float a = dome->Transform().LossyScale().y * 0.5f;
  // The ripple starts one unit up the dome, or just under the top of a dome smaller than that,
  // which keeps the root below from going negative. With a half height of 5, y is 1 and h is about
  // 4.9.
  const float y = std::min(0.999f * a, 1.0f);
  const float h = std::sqrt(std::max(a * a - y * y, 0.0f));
  Vector3 direction(flat.x * h, y, flat.y * h);
  const float length = glm::length(direction);
  direction = length > 1e-5f ? direction / length : Vector3(0.0f);
  // Two slots take turns, so two ripples can run together and a third strike replaces the older
  // one.
  const bool first = _nextRippleSlot == 0;
  const char* dir = first ? "_RippleDir0" : "_RippleDir1";
  const char* start = first ? "_RippleStart0" : "_RippleStart1";
  if (Declares(*dome, dir))
    _domeBlock.SetVector(dir, platform::Vector4(direction.x, direction.y, direction.z, 0.0f));
  if (Declares(*dome, start)) _domeBlock.SetFloat(start, Now());
  dome->SetPropertyBlock(_domeBlock);
  _nextRippleSlot = 1 - _nextRippleSlot;
}

}  // namespace presentation
