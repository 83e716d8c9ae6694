#include "presentation/kit/AttackOneShotPool.h"

#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "presentation/kit/OneShotEffect.h"

namespace presentation {

AttackOneShotPool::AttackOneShotPool(std::string templateName, platform::Transform& owner)
    : _template(std::move(templateName)) {
  platform::GameObject& hidden = platform::GameObject::Create("Attack effect reserve", &owner);
  hidden.SetActive(false);
  _hidden = &hidden;
}

OneShotEffect* AttackOneShotPool::Create() {
  if (_template.empty() || _hidden.Get() == nullptr) return nullptr;
  platform::GameObject* object =
      platform::Assets::Instantiate(_template, &_hidden.Get()->Transform());
  if (object == nullptr) return nullptr;
  object->SetActive(false);
  OneShotEffect* effect = object->GetComponent<OneShotEffect>();
  if (effect == nullptr) effect = &object->AddComponent<OneShotEffect>();
  effect->PrepareForReuse();
  _views.emplace_back(effect);
  return effect;
}

void AttackOneShotPool::PrepareOne(int target) {
  if (_template.empty()) return;
  // Instances destroyed elsewhere are not counted, so the pool refills.
  int existing = 0;
  for (const auto& view : _views)
    if (view) ++existing;
  if (existing >= target) return;
  Create();
}

OneShotEffect* AttackOneShotPool::Play(platform::Vector3 position, platform::Quaternion rotation,
                                       std::optional<platform::Vector3> scale) {
  if (_template.empty()) return nullptr;
  OneShotEffect* effect = nullptr;
  for (const auto& ref : _views)
    if (OneShotEffect* view = ref.Get(); view != nullptr && !view->GameObject().ActiveSelf()) {
      effect = view;
      break;
    }
  if (effect == nullptr) effect = Create();
  if (effect == nullptr) return nullptr;
  platform::Transform& at = effect->Transform();
  at.SetParent(nullptr, true);
  at.SetPosition(position);
  at.SetRotation(rotation);
  at.SetLocalScale(scale.value_or(platform::Vector3(1.0f)));
  effect->Replay();
  return effect;
}

void AttackOneShotPool::Clear() {
  for (const auto& ref : _views)
    if (OneShotEffect* view = ref.Get()) platform::Destroy(view->GameObject());
  _views.clear();
}

}  // namespace presentation
