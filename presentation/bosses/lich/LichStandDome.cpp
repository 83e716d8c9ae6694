// The Rime Stand's dome: how it is made, grows, flares and hides.
#include <algorithm>
#include <cmath>

#include "game/world/SimSpace.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "presentation/bosses/lich/LichLook.h"
#include "presentation/bosses/lich/LichStandDome.h"
#include "presentation/bosses/lich/LichViewShared.h"
#include "presentation/looks/BossTelegraphs.h"
#include "presentation/looks/EffectLibrary.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/BossState.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

using namespace LichViewShared;

using platform::Vector3;
using sim::SimScalar;
using sim::Vec2;

// Does nothing once the dome exists. If the mesh or material can't be had it leaves no half-made
// object, and Draw tries again next frame.
void LichStandDome::Build(const Lent& lent) {
  if (_dome.Get() != nullptr) return;
  platform::Transform* holder = lent.Holder;
  const EffectLibrary* fx = lent.Effects;
  if (holder == nullptr || fx == nullptr || fx->DeathBlast.empty() ||
      !platform::Assets::Detail::HasTemplate(fx->DeathBlast))
    return;
  const platform::GameObject* blast = platform::Assets::Template(fx->DeathBlast);
  const platform::Transform* child =
      blast != nullptr ? blast->Transform().Find(MeshChild) : nullptr;
  const auto* source =
      child != nullptr ? child->GameObject().GetComponent<platform::MeshRenderer>() : nullptr;
  const platform::MeshPtr mesh = source != nullptr ? source->SharedMesh() : nullptr;
  if (mesh == nullptr || !platform::Assets::Has(platform::AssetKind::Material, MaterialName))
    return;
  const platform::MaterialPtr material = platform::Assets::Find<platform::Material>(MaterialName);
  if (material == nullptr) return;
  platform::GameObject& object = platform::GameObject::Create(Name, holder);
  auto& renderer = object.AddComponent<platform::MeshRenderer>(mesh, material);
  renderer.SetCastShadows(false);
  renderer.SetReceiveShadows(false);
  // Starts hidden, so it can't show before Draw has placed and scaled it.
  object.SetActive(false);
  _dome = &object.Transform();
  _renderer = &renderer;
  _block.Clear();
}

// Asks the object itself, because the rise can be above zero while no dome could be made.
bool LichStandDome::Shown() const {
  const platform::Transform* dome = _dome.Get();
  return dome != nullptr && dome->GameObject().ActiveSelf();
}

void LichStandDome::Draw(const Lent& lent, const sim::BossState& s, Vec2 centre, float dt) {
  const float target = s.Standing() ? 1.0f : 0.0f;
  // Moves at most dt / DomeRiseSeconds towards the target and lands on it exactly, so the zero
  // test below is reached. A change of stance midway turns back from the current height without a
  // jump.
  _rise +=
      std::clamp(target - _rise, -dt / LichLook::DomeRiseSeconds, dt / LichLook::DomeRiseSeconds);
  if (_rise <= 0.0f) {
    if (platform::Transform* dome = _dome.Get()) dome->GameObject().SetActive(false);
    return;
  }
  Build(lent);
  const float r = sim::ToSingle(sim::Tuning::LichStandDomeRadius);
  const float x = Clamp01(_rise);
  // Smoothstep, easing both ends: a rise of 0.25 gives 0.156 and 0.5 gives 0.5.
  const float fade = 3.0f * x * x - 2.0f * x * x * x;
  // Painted before the dome is checked, so the ring shows even when the mesh is missing.
  if (lent.Guide != nullptr)
    lent.Guide->Paint(BossTelegraphs::Ring(centre, sim::Tuning::LichStandDomeRadius,
                                           SimScalar(12) / SimScalar(100)),
                      platform::Color(LichLook::DomeRing), 0.0f, fade, false);
  platform::Transform* dome = _dome.Get();
  if (dome == nullptr) return;
  if (!dome->GameObject().ActiveSelf()) dome->GameObject().SetActive(true);
  dome->SetPosition(game::SimSpace::ToWorld(centre, 0.04f));
  // The width is full from the start and only the height grows. The floor of 0.01 keeps the height
  // scale from collapsing to zero.
  dome->SetLocalScale({2.0f * r, 2.0f * r * std::max(fade, 0.01f), 2.0f * r});
  // Falls from 1 at the flare to 0 after DomeFlashSeconds. The initial flash time of minus
  // infinity clamps to 0, meaning no flare.
  const float f = Clamp01(1.0f - (Now() - _flashAt) / LichLook::DomeFlashSeconds);
  const platform::Color frost(LichLook::DomeFrost);
  const float gain = 1.0f + LichLook::DomeFlashGain * f;
  platform::MeshRenderer* renderer = _renderer.Get();
  // Leaves before the first swap, since the two swaps must always run as a pair.
  if (renderer == nullptr) return;
  // Traded in and out, so the renderer's block keeps its entries.
  renderer->SwapPropertyBlock(_block);
  // The flare multiplies only the colour channels; opacity follows the rise alone.
  _block.SetColor("_Color",
                  platform::Color(frost.r * gain, frost.g * gain, frost.b * gain, frost.a * fade));
  _block.SetFloat("_Flash", 0.0f);
  _block.SetFloat("_Base", LichLook::DomeBase + 0.45f * f);
  _block.SetFloat("_FresnelPower", LichLook::DomeFresnel);
  _block.SetFloat("_Spec", LichLook::DomeSpec * (1.0f + f));
  _block.SetFloat("_Cap", LichLook::DomeCap + 0.3f * f);
  renderer->SwapPropertyBlock(_block);
}

// Drops the dome at once, without sinking, and keeps the object for reuse. Resetting the flash
// time stops an old flare from showing on the next rise.
void LichStandDome::Hide() {
  _rise = 0.0f;
  _flashAt = -std::numeric_limits<float>::infinity();
  if (platform::Transform* dome = _dome.Get()) dome->GameObject().SetActive(false);
}

}  // namespace presentation
