/*
 * Create puts an inactive instance under the holder, and Play picks a free one, detaches it,
 * places it and replays it. An instance is free while its own active flag is off, so effects
 * return to use without being handed back. The views and the seed flags are parallel lists that
 * must grow and clear together.
 */
#include "presentation/kit/AttackOneShotPool.h"

#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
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
  // Switched off itself, not just through its holder, because Play tells free from showing by the
  // instance's own flag.
  object->SetActive(false);
  OneShotEffect* effect = object->GetComponent<OneShotEffect>();
  if (effect == nullptr) effect = &object->AddComponent<OneShotEffect>();
  effect->PrepareForReuse();
  _views.emplace_back(effect);
  _seedsDue.push_back(false);
  return effect;
}

OneShotEffect* AttackOneShotPool::MakeAhead() {
  // The global stream is copied and put back around Create, so whatever the new instance draws
  // leaves no trace on later draws.
  const platform::Random stream = platform::Random::Global();
  OneShotEffect* effect = Create();
  platform::Random::Global() = stream;
  // Create has just pushed this entry, so the last flag is its own.
  if (effect != nullptr) _seedsDue.back() = true;
  return effect;
}

int AttackOneShotPool::Held() const noexcept {
  int held = 0;
  for (const auto& view : _views)
    if (view) ++held;
  return held;
}

void AttackOneShotPool::PrepareOne(int target) {
  // Instances destroyed elsewhere are not counted, so the pool refills.
  if (_template.empty() || Held() >= target) return;
  MakeAhead();
}

void AttackOneShotPool::Prefill(int target) {
  if (_template.empty()) return;
  for (int held = Held(); held < target; ++held)
    if (MakeAhead() == nullptr) return;
}

OneShotEffect* AttackOneShotPool::Play(platform::Vector3 position, platform::Quaternion rotation,
                                       std::optional<platform::Vector3> scale) {
  if (_template.empty()) return nullptr;
  // One played before first, as it draws no seeds; then one made ahead.
  OneShotEffect* effect = nullptr;
  // An index equal to the size means that none made ahead has been found.
  std::size_t ahead = _views.size();
  for (std::size_t i = 0; i < _views.size() && effect == nullptr; ++i) {
    OneShotEffect* view = _views[i].Get();
    if (view == nullptr || view->GameObject().ActiveSelf()) continue;
    if (!_seedsDue[i])
      effect = view;
    else if (ahead == _views.size())
      ahead = i;
  }
  if (effect == nullptr && ahead < _views.size()) {
    effect = _views[ahead].Get();
    // Cleared before the replay, so the seeds are drawn only for the first showing.
    _seedsDue[ahead] = false;
    effect->Reseed();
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

// Destroys playing instances too. The holder stays, so the pool can fill again.
void AttackOneShotPool::Clear() {
  for (const auto& ref : _views)
    if (OneShotEffect* view = ref.Get()) platform::Destroy(view->GameObject());
  _views.clear();
  _seedsDue.clear();
}

}  // namespace presentation
