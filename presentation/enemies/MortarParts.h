#pragma once
// The Bombardier's mortar: the fire and smoke at the barrel's mouth when a
// shell leaves, the barrel's kick once per delivery, and the shells' metal.
#include <limits>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"

namespace game {
class GameLoop;
}

namespace presentation {

class MortarMuzzleFlash final : public platform::Component {
 public:
  static constexpr float Seconds = 0.85f;
  static constexpr int FireParticles = 14;
  static constexpr int SmokeParticles = 8;

  // One burst at `at` along `direction`; the fire follows `mouth` (may be
  // none). With autoDestroy the object goes after Seconds.
  void Fire(platform::Vector3 at, platform::Vector3 direction, platform::Transform* mouth,
            bool autoDestroy);
  void Clear();
  // Both systems made now (on a blast kept in a pool), not at its first
  // burst.
  void Prepare();

  platform::ParticleSystem* FireSystem() const noexcept { return _fireSystem.Get(); }
  platform::ParticleSystem* SmokeSystem() const noexcept { return _smokeSystem.Get(); }

 protected:
  void OnFrame() override;
  void OnAfterFrame() override;
  void OnDisable() override { Clear(); }

 private:
  platform::ParticleSystem& MakeSystem(const char* label, bool smoke);
  void FollowMouth();

  platform::MaterialPtr _flash;
  platform::MaterialPtr _smoke;
  platform::Ref<platform::Transform> _mouth;
  platform::Ref<platform::ParticleSystem> _fireSystem;
  platform::Ref<platform::ParticleSystem> _smokeSystem;
  float _destroyIn = -1.0f;
};

class MortarRecoil final : public platform::Component {
 public:
  static constexpr float KickSeconds = 0.055f;
  static constexpr float ReturnSeconds = 0.4f;
  static constexpr float KickDistance = 0.13f;

  void Configure(const game::GameLoop* loop, int owner, platform::Transform* barrel,
                 platform::Transform* outline);
  // One kick per delivery id; a repeat does nothing.
  void Fire(int delivery);
  // Back to how a new one is, its barrel let go: a kept body's next life
  // configures it again.
  void Reset() noexcept;
  bool ConfiguredFor(const game::GameLoop* loop, int owner) const noexcept {
    return _loop != nullptr && _loop == loop && _owner == owner;
  }
  int Delivery() const noexcept { return _delivery; }
  int Owner() const noexcept { return _owner; }
  float Age() const noexcept { return _age; }

 protected:
  void OnFrame() override { Restore(); }
  void OnAfterFrame() override;
  void OnDisable() override { Restore(); }

 private:
  void Restore();
  void SyncOutline();

  const game::GameLoop* _loop = nullptr;
  int _owner = 0;
  int _delivery = -1;
  platform::Ref<platform::Transform> _barrel;
  platform::Ref<platform::Transform> _outline;
  platform::Vector3 _rest{0.0f};
  float _age = std::numeric_limits<float>::infinity();
};

class MortarShellView final : public platform::Component {
 public:
  static constexpr int Width = 128;
  static constexpr int Height = 64;

  // The metal texture and its material, made once, on the renderer beside it.
  void Build();
  static platform::Color Pixel(int column, int row) noexcept;
  const std::shared_ptr<platform::Texture2D>& Texture() const noexcept { return _texture; }
  const platform::MaterialPtr& ShellMaterial() const noexcept { return _material; }

 private:
  platform::MaterialPtr _material;
  std::shared_ptr<platform::Texture2D> _texture;
};

}  // namespace presentation
