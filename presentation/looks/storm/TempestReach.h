#pragma once
// A storm-coloured outline on the floor at a player's Tempest reach while
// the Tempest lasts; it fades in, and out at the last reach it had.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Properties.h"
#include "platform/render/Renderer.h"

namespace game {
class GameLoop;
}

namespace presentation {

class TempestReach final : public platform::Component {
 public:
  static constexpr int ExecutionOrder = 30;
  static constexpr float RingWidth = 0.22f;
  static constexpr float FadeInSeconds = 0.25f;
  static constexpr float FadeOutSeconds = 0.4f;
  static constexpr float Opacity = 0.75f;

  // Fade moved toward target by one frame.
  static float Toward(float fade, float target, float delta) noexcept;

  // Authored on the template.
  platform::Ref<platform::Renderer> Outline;
  void EachReference(platform::ReferenceWalk& walk) override;

  void Bind(const game::GameLoop* loop, int playerId, float ownerAlpha);
  float Fade() const noexcept { return _fade; }
  float Radius() const noexcept { return _radius; }
  float OwnerAlpha() const noexcept { return _ownerAlpha; }
  int PlayerId() const noexcept { return _playerId; }
  // The outline's alpha as last painted.
  float ShownAlpha() const noexcept { return _shownAlpha; }

  void Step(float delta);

  static void RegisterCopyHook();

 protected:
  void OnAfterFrame() override;

 private:
  const game::GameLoop* _loop = nullptr;
  int _playerId = 0;
  float _ownerAlpha = 1.0f;
  float _fade = 0.0f;
  float _radius = 0.0f;
  float _shownAlpha = 0.0f;
  bool _shown = false;
  platform::PropertyBlock _block;
};

}  // namespace presentation
