#pragma once
// A scar an attack leaves on the floor: a crack-textured quad that fades
// in, glows hot and cools, then fades out and destroys its object.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Properties.h"
#include "platform/render/Renderer.h"

namespace presentation {

class WardenFloorCrack final : public platform::Component {
 public:
  // Once, on an object the caller has placed, turned and scaled.
  void Begin(const platform::MeshPtr& quad, const platform::MaterialPtr& material,
             platform::Color colour, float seconds, platform::Color glow, float glowSeconds);
  platform::MeshRenderer* Renderer() const noexcept { return _renderer.Get(); }

 protected:
  void OnAfterFrame() override;

 private:
  void Apply(float age, float elapsed);

  platform::Ref<platform::MeshRenderer> _renderer;
  platform::PropertyBlock _block;
  platform::Color _colour{1.0f};
  platform::Color _glow{1.0f};
  float _glowSeconds = 0.0f;
  float _seconds = 0.0f;
  float _born = 0.0f;
};

}  // namespace presentation
