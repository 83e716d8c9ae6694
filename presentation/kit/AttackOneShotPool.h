#pragma once
// Reusable instances of one one-shot template, made only when every one is
// showing. New instances wait inactive under a holder object; a played one
// is detached to the scene root and switches itself off when it ends.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "presentation/kit/OneShotEffect.h"

namespace presentation {

class AttackOneShotPool {
 public:
  // An empty template name makes a pool that plays nothing.
  AttackOneShotPool(std::string templateName, platform::Transform& owner);
  virtual ~AttackOneShotPool() = default;
  AttackOneShotPool(const AttackOneShotPool&) = delete;
  AttackOneShotPool& operator=(const AttackOneShotPool&) = delete;

  const std::vector<platform::Ref<OneShotEffect>>& Views() const noexcept { return _views; }
  OneShotEffect* Create();
  // At most one new instance per call, so warming spreads over frames.
  void PrepareOne(int target);
  OneShotEffect* Play(platform::Vector3 position, platform::Quaternion rotation,
                      std::optional<platform::Vector3> scale = std::nullopt);
  void Clear();

 private:
  std::string _template;
  platform::Ref<platform::GameObject> _hidden;
  std::vector<platform::Ref<OneShotEffect>> _views;
};

// The muzzle-puff pool.
class AttackPuffPool final : public AttackOneShotPool {
 public:
  using AttackOneShotPool::AttackOneShotPool;
};

}  // namespace presentation
