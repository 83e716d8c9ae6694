#pragma once
// Reusable instances of one one-shot template, made ahead (Prefill,
// PrepareOne) or when every one is showing. New instances wait inactive
// under a holder object; a played one is detached to the scene root and
// switches itself off when it ends. One made ahead leaves the presentation
// stream where it was and draws its seeds when first played, so it shows
// what a copy made then would.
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
  // As many new instances as it takes to hold `target`, at once.
  void Prefill(int target);
  // Instances held, not counting those destroyed elsewhere.
  int Held() const noexcept;
  OneShotEffect* Play(platform::Vector3 position, platform::Quaternion rotation,
                      std::optional<platform::Vector3> scale = std::nullopt);
  void Clear();

 private:
  std::string _template;
  platform::Ref<platform::GameObject> _hidden;
  OneShotEffect* MakeAhead();

  std::vector<platform::Ref<OneShotEffect>> _views;
  // Beside each view: made ahead and not yet played, so its seeds are due.
  std::vector<bool> _seedsDue;
};

// The muzzle-puff pool.
class AttackPuffPool final : public AttackOneShotPool {
 public:
  using AttackOneShotPool::AttackOneShotPool;
};

}  // namespace presentation
