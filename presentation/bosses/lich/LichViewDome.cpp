// The Rime Stand's frost dome: made once from the death-blast template's
// dome mesh and the nova dome material, it grows up from a flat disc while
// the Lich stands, with its guide ring, and flares when it absorbs a hit.
#include <algorithm>
#include <cmath>

#include "game/world/SimSpace.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "presentation/bosses/lich/LichView.h"
#include "presentation/bosses/lich/LichViewShared.h"
#include "presentation/looks/EffectLibrary.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/BossState.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

using namespace LichViewShared;

using platform::Vector3;
using sim::SimScalar;
using sim::Vec2;

void LichView::BuildDome() {
  if (_dome.Get() != nullptr) return;
  platform::Transform* holder = Shapes();
  if (holder == nullptr || _fx == nullptr || _fx->DeathBlast.empty() ||
      !platform::Assets::Detail::HasTemplate(_fx->DeathBlast))
    return;
  const platform::GameObject* blast = platform::Assets::Template(_fx->DeathBlast);
  const platform::Transform* child =
      blast != nullptr ? blast->Transform().Find(DomeMeshChild) : nullptr;
  const auto* source =
      child != nullptr ? child->GameObject().GetComponent<platform::MeshRenderer>() : nullptr;
  const platform::MeshPtr mesh = source != nullptr ? source->SharedMesh() : nullptr;
  if (mesh == nullptr || !platform::Assets::Has(platform::AssetKind::Material, DomeMaterialName))
    return;
  const platform::MaterialPtr material =
      platform::Assets::Find<platform::Material>(DomeMaterialName);
  if (material == nullptr) return;
  platform::GameObject& object = platform::GameObject::Create(DomeName, holder);
  auto& renderer = object.AddComponent<platform::MeshRenderer>(mesh, material);
  renderer.SetCastShadows(false);
  renderer.SetReceiveShadows(false);
  object.SetActive(false);
  _dome = &object.Transform();
  _domeRenderer = &renderer;
  _domeBlock.Clear();
}

void LichView::DomeStruck() {
  platform::Transform* dome = _dome.Get();
  if (_dead || _loop == nullptr || dome == nullptr || !dome->GameObject().ActiveSelf()) return;
  _domeFlashAt = Now();
}

void LichView::Dome(const sim::BossState& s, Vec2 centre, float dt) {
  const float target = s.Standing() ? 1.0f : 0.0f;
  _domeRise += std::clamp(target - _domeRise, -dt / LichLook::DomeRiseSeconds,
                          dt / LichLook::DomeRiseSeconds);
  if (_domeRise <= 0.0f) {
    if (platform::Transform* dome = _dome.Get()) dome->GameObject().SetActive(false);
    return;
  }
  BuildDome();
  const float r = sim::ToSingle(sim::Tuning::LichStandDomeRadius);
  const float x = Clamp01(_domeRise);
  const float fade = 3.0f * x * x - 2.0f * x * x * x;
  if (_guide != nullptr)
    _guide->Paint(BossTelegraphs::Ring(centre, sim::Tuning::LichStandDomeRadius,
                                       SimScalar(12) / SimScalar(100)),
                  platform::Color(LichLook::DomeRing), 0.0f, fade, false);
  platform::Transform* dome = _dome.Get();
  if (dome == nullptr) return;
  if (!dome->GameObject().ActiveSelf()) dome->GameObject().SetActive(true);
  dome->SetPosition(game::SimSpace::ToWorld(centre, 0.04f));
  dome->SetLocalScale({2.0f * r, 2.0f * r * std::max(fade, 0.01f), 2.0f * r});
  const float f = Clamp01(1.0f - (Now() - _domeFlashAt) / LichLook::DomeFlashSeconds);
  const platform::Color frost(LichLook::DomeFrost);
  const float gain = 1.0f + LichLook::DomeFlashGain * f;
  platform::MeshRenderer* renderer = _domeRenderer.Get();
  if (renderer == nullptr) return;
  // Traded in and out, so the renderer's block keeps its entries.
  renderer->SwapPropertyBlock(_domeBlock);
  _domeBlock.SetColor(
      "_Color", platform::Color(frost.r * gain, frost.g * gain, frost.b * gain, frost.a * fade));
  _domeBlock.SetFloat("_Flash", 0.0f);
  _domeBlock.SetFloat("_Base", LichLook::DomeBase + 0.45f * f);
  _domeBlock.SetFloat("_FresnelPower", LichLook::DomeFresnel);
  _domeBlock.SetFloat("_Spec", LichLook::DomeSpec * (1.0f + f));
  _domeBlock.SetFloat("_Cap", LichLook::DomeCap + 0.3f * f);
  renderer->SwapPropertyBlock(_domeBlock);
}

void LichView::HideDome() {
  _domeRise = 0.0f;
  _domeFlashAt = -std::numeric_limits<float>::infinity();
  if (platform::Transform* dome = _dome.Get()) dome->GameObject().SetActive(false);
}

}  // namespace presentation
