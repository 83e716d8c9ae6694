/*
 * Gathers a frame's shake requests into one tier and spends it as a single rise of the rig's
 * trauma. At and BossAt only take maxima, so the tier doesn't depend on their order; Apply adds
 * the boss floor and resets the frame's state.
 */
#include "presentation/world/FrameShake.h"

#include "game/profile/Preferences.h"
#include "game/world/SimSpace.h"
#include "platform/render/Camera.h"
#include "presentation/kit/CameraRig.h"

namespace presentation {

std::function<void(const std::string&, FrameShake::Tier, float)> FrameShake::Applied;

platform::Camera* FrameShake::Camera() {
  if (_camera == nullptr && _rig != nullptr) _camera = _rig->GetComponent<platform::Camera>();
  return _camera;
}

void FrameShake::At(sim::Vec2 at, Tier tier, const char* label) {
  if (tier == Tier::None || _rig == nullptr) return;
  platform::Camera* camera = Camera();
  if (camera == nullptr) return;
  const platform::Vector3 pixel = camera->WorldToScreenPoint(game::SimSpace::ToWorld(at, 0.0f));
  const platform::Rect rect = camera->PixelRect();
  if (rect.Width <= 0.0f || rect.Height <= 0.0f) return;
  // Turns pixels into fractions of the camera's rect: x 480 in a rect from 0 and 1920 wide gives
  // 0.25.
  const platform::Vector3 viewport{(pixel.x - rect.X) / rect.Width,
                                   (pixel.y - rect.Y) / rect.Height, pixel.z};
  if (!FeedbackRules::OnScreen(viewport)) return;
  // Strictly greater, so the first label of the strongest tier stays; without a listener none is
  // stored.
  if (tier > _tier && Applied) _source = label;
  _tier = FeedbackRules::Max(_tier, tier);
}

void FrameShake::BossAt(sim::Vec2 at, Tier tier, const char* label) {
  // Raised before At, whose off-screen exit would otherwise lose the floor.
  _bossTier = FeedbackRules::Max(_bossTier, tier);
  At(at, tier, label);
}

void FrameShake::Apply() {
  const Tier tier = FeedbackRules::FrameTier(_tier, _localBossHit, _bossTier);
  if (tier > Tier::None && _rig != nullptr) {
    CameraShake& shake = _rig->Shake;
    shake.Add(FeedbackRules::RaiseBy(shake.Trauma, tier, game::Preferences::ShakeScale()));
    if (Applied) Applied(tier == _tier ? _source : "boss-hit-floor", tier, shake.Trauma);
  }
  Clear();
}

void FrameShake::Clear() {
  _source.clear();
  _tier = Tier::None;
  _bossTier = Tier::None;
  _localBossHit = false;
}

}  // namespace presentation
