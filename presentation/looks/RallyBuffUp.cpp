/*
 * Shows a flat ring that widens and fades once around a body, using one reusable object. Create
 * builds that object with a child ring and leaves it disabled; Play then sets the strength and
 * colour, resets the age, enables the object and draws. The after-frame step sizes and tints the
 * ring from the age, then disables the object at the end. A negative age means nothing is playing,
 * so a finished ring can be played again without being rebuilt.
 */
#include "presentation/looks/RallyBuffUp.h"

#include <algorithm>
#include <memory>

#include "platform/assets/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Mesh.h"

namespace presentation {

RallyBuffUp& RallyBuffUp::Create(const platform::MaterialPtr& ringMaterial,
                                 platform::Transform& parent) {
  platform::GameObject& object = platform::GameObject::Create("RallyBuffUp", &parent);
  object.Transform().SetLocalPosition(platform::Vector3(0.0f, 0.05f, 0.0f));
  platform::GameObject& ring = platform::GameObject::Create("Ring", &object.Transform());
  ring.Transform().SetLocalRotation(platform::Euler(90.0f, 0.0f, 0.0f));
  platform::MaterialPtr material = ringMaterial;
  // Without a supplied material, a new additive one is made on each call, with depth writes off so
  // the ring hides nothing drawn after it.
  if (!material) {
    material = std::make_shared<platform::Material>("Velmora/Unlit", "Buff ring");
    material->SetFloat("_SrcBlend", static_cast<float>(platform::BlendFactor::SrcAlpha));
    material->SetFloat("_DstBlend", static_cast<float>(platform::BlendFactor::One));
    material->SetFloat("_ZWrite", 0.0f);
    material->SetQueue(3000);
  }
  auto& renderer = ring.AddComponent<platform::MeshRenderer>(
      platform::Assets::Find<platform::Mesh>("Ring"), material);
  renderer.SetCastShadows(false);
  renderer.SetReceiveShadows(false);
  auto& buff = object.AddComponent<RallyBuffUp>();
  buff._ring = renderer;
  object.SetActive(false);
  return buff;
}

void RallyBuffUp::Play(float alpha, const platform::Transform& body) {
  Play(alpha, body, FlashColour);
}

void RallyBuffUp::Play(float alpha, const platform::Transform& body, platform::Color colour) {
  _alpha = std::clamp(alpha, 0.0f, 1.0f);
  _colour = colour;
  _age = 0.0f;
  const platform::Vector3 at = body.Position();
  GameObject().SetActive(true);
  Transform().SetPosition(platform::Vector3(at.x, at.y + 0.05f, at.z));
  // Drawn at once, so the ring appears at its start size instead of the scale and fade left from
  // the last play.
  OnAfterFrame();
}

void RallyBuffUp::OnAfterFrame() {
  if (_age < 0.0f) return;
  // Progress is taken before the age advances, so the first draw is exactly at zero.
  const float t = std::min(1.0f, _age / Seconds);
  _age += platform::Time::DeltaTime();
  if (t >= 1.0f) {
    _age = -1.0f;
    GameObject().SetActive(false);
    return;
  }
  // The growth eases out while the fade is linear: halfway through, ease is 0.75, the radius
  // 1.325, the scale 2.65 and the opacity half.
  const float ease = 1.0f - (1.0f - t) * (1.0f - t);
  const float radius = StartRadius + (EndRadius - StartRadius) * ease;
  if (platform::MeshRenderer* ring = _ring.Get()) {
    ring->Transform().SetLocalScale(platform::Vector3(radius * 2.0f, radius * 2.0f, 1.0f));
    platform::PropertyBlock block = ring->GetPropertyBlock();
    block.SetColor("_Color", platform::Color(_colour.r, _colour.g, _colour.b,
                                             _colour.a * _alpha * (1.0f - t)));
    ring->SetPropertyBlock(block);
  }
}

}  // namespace presentation
