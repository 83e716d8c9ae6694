// The Forge view's furnace light each frame: the chest and hammer glow, the
// embers, the heat on its plates and the camera-facing glow cards.
#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "game/profile/Preferences.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "presentation/bosses/forge/ForgeView.h"
#include "presentation/bosses/forge/ForgeViewShared.h"

namespace presentation {

using platform::Quaternion;
using namespace ForgeViewShared;

// Feeds one furnace strength to everything that glows. Furnace works it out from the smoothed
// chest value, the flare and the sink, then calls Light for emission, Heat for the plates and Glow
// for the cards; the death scene calls the same three with its own values. They all write renderer
// properties through the one shared _block, so each must swap it back before another uses it.
void ForgeView::SetEmbers(bool on) {
  Switch(_parts.Embers.Get(), on);
  for (const auto& chimney : _parts.Chimneys) Switch(chimney.Get(), on);
}

void ForgeView::Furnace(float sink) {
  const float now = Now();
  // The stronger of the hit flare and the burst flash wins, so the two never add up. Only the hit
  // flare is given the player's flash setting.
  const float flare =
      std::max(FeedbackRules::BossFlare(now - _hitAt, FeedbackRules::BossFlareSeconds,
                                        game::Preferences::FlashScale()),
               FeedbackRules::FlashAmount(now - _burstAt, FeedbackRules::BossFlareSeconds));
  // A chest of 1.5 under a full flare of 1 gives 2.1, and a sink of 0.5 halves that to 1.05. The
  // floor at zero keeps a negative pose from reaching the lights.
  const float s = (1.0f - sink) * std::max(0.0f, _pose.Chest + 0.6f * flare);
  _furnaceStrength = s;
  Light(_parts.Furnace, s);
  Heat(_parts.Furnace, 0.45f * s + 0.25f);
  // Only the head's heat is set here; PlaceHammer sets its emission.
  Heat(_parts.HammerHead, 0.3f * _pose.Glow);
  Glow(s, _pose.Glow, sink);
}

void ForgeView::Light(const std::vector<platform::Ref<platform::Renderer>>& renderers,
                      float strength) {
  for (const auto& r : renderers) Light(r.Get(), strength);
}

void ForgeView::Light(platform::Renderer* renderer, float strength) {
  if (renderer == nullptr) return;
  // Strengths up to 0.1 stay dark and the rest rises evenly: 1.1 gives 1.3 in red, with less green
  // and still less blue for a warm tint.
  const float e = 1.3f * std::max(0.0f, strength - 0.1f);
  // The renderer's block is swapped out, edited and swapped back, so its other properties, such as
  // _Heat, are kept.
  renderer->SwapPropertyBlock(_block);
  _block.SetColor("_EmissionColor", platform::Color{e, 0.82f * e, 0.62f * e, 1.0f});
  renderer->SwapPropertyBlock(_block);
}

void ForgeView::Heat(const std::vector<platform::Ref<platform::Renderer>>& renderers, float heat) {
  for (const auto& ref : renderers)
    if (platform::Renderer* r = ref.Get()) {
      r->SwapPropertyBlock(_block);
      _block.SetFloat("_Heat", heat);
      r->SwapPropertyBlock(_block);
    }
}

void ForgeView::Glow(float chest, float hammer, float sink) {
  if (_parts.GlowCards.empty()) return;
  const platform::Camera* camera = platform::Cameras::Main();
  // Cards take the camera's rotation to stay flat to the view; with no main camera they use a
  // fixed pitch of about 55 degrees.
  const Quaternion turn = camera != nullptr ? camera->Transform().Rotation()
                                            : platform::Euler(0.96f * 180.0f / Pi, 0.0f, 0.0f);
  for (std::size_t i = 0; i < _parts.GlowCards.size(); ++i) {
    platform::Renderer* card = _parts.GlowCards[i].Get();
    if (card == nullptr) continue;
    // The flag list may be shorter than the card list; cards beyond its end count as chest cards.
    const bool onHammer = i < _parts.GlowOnHammer.size() && _parts.GlowOnHammer[i] > 0.5f;
    // Each source has its own threshold, then reaches full at 1.6 above it: a chest of 0.9 gives
    // 0.5.
    const float g = Clamp01((onHammer ? hammer - 0.2f : chest - 0.1f) / 1.6f);
    const bool on = (1.0f - sink) * g > 0.01f && card->GameObject().ActiveInHierarchy();
    if (card->Enabled() != on) card->SetEnabled(on);
    if (!on) continue;
    card->Transform().SetRotation(turn);
    // A copy is faded, so the card's stored colour keeps its full alpha for the next frame.
    platform::Color c =
        i < _parts.GlowColours.size() ? _parts.GlowColours[i] : platform::Color{1.0f};
    c.a *= (1.0f - sink) * g;
    card->SwapPropertyBlock(_block);
    _block.SetColor("_Color", c);
    card->SwapPropertyBlock(_block);
  }
}

}  // namespace presentation
