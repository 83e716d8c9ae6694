/*
 * Declares the component that owns a room's backdrop quad and its foundation, both made on the
 * first layout or courtyard call and not at construction.
 */
#pragma once
// The parallax backdrop behind the room (a far and a near texture chosen by
// the room's theme, or the valley pair of the practice room and the hub)
// and the room's masonry foundation.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "presentation/rooms/RoomFoundation.h"
#include "sim/core/space/RoomLayout.h"

namespace presentation {

// The accessors return null until a body exists, so callers have to check them.
class RoomBackdrop final : public platform::Component {
 public:
  // Brightness written to the material's _Exposure; ApplyLayout or ConfigureCourtyard picks one of
  // the four.
  static constexpr float CourtyardExposure = 1.05f;
  static constexpr float PracticeExposure = 1.05f;
  static constexpr float SanctumExposure = 1.15f;
  static constexpr float RoomExposure = 1.6f;

  ~RoomBackdrop() override;

  // Apply and ApplyPractice both end here and differ only in the flag.
  void ApplyLayout(const sim::RoomLayout& layout, bool practice);
  void Apply(const sim::RoomLayout& layout) { ApplyLayout(layout, false); }
  void ApplyPractice(const sim::RoomLayout& layout) { ApplyLayout(layout, true); }
  void ConfigureCourtyard(platform::TexturePtr far, platform::TexturePtr near);
  // Sets the material's sample time, which lasts until the next layout or courtyard call resets it
  // to -1.
  void Sample(float seconds);
  bool Owns(const platform::Renderer* renderer) const noexcept;

  platform::GameObject* Body() const noexcept { return _body.Get(); }
  const platform::MaterialPtr& Material() const noexcept { return _material; }
  platform::MeshRenderer* Renderer() const noexcept { return _renderer.Get(); }
  RoomFoundation* Foundation() const noexcept { return _foundation.get(); }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void EnsureBody();
  void EnsureFoundation();
  void SetAnchor();

  // Object and renderer are held by Ref, so code must test Get() before use.
  platform::Ref<platform::GameObject> _body;
  platform::MeshPtr _mesh;
  platform::MaterialPtr _material;
  platform::Ref<platform::MeshRenderer> _renderer;
  std::unique_ptr<RoomFoundation> _foundation;
  // Set only by ConfigureCourtyard; a non-null far texture makes OnEnable repeat it.
  platform::TexturePtr _courtyardFar;
  platform::TexturePtr _courtyardNear;
};

}  // namespace presentation
