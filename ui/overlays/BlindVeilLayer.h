#pragma once
// The veil of a blinded local player: a soft-edged clear disc of the sight
// range round the player, dark beyond, and four dark bands covering the rest
// of the screen. It fades with the blind state and follows the drawn player.
#include <array>
#include <functional>

#include "platform/core/MathTypes.h"
#include "platform/render/Texture.h"
#include "platform/ui/Element.h"
#include "sim/core/Vec2.h"
#include "ui/kit/OverlayWrite.h"

namespace ui {

class BlindVeilLayer {
 public:
  static constexpr float ClearFraction = 0.2f;
  static constexpr float RampFraction = 0.06f;
  static constexpr int TextureSize = 128;
  static constexpr float Reach = 6000.0f;
  static constexpr const char* TextureName = "BlindVeil";
  using Projector = std::function<platform::Vector2(platform::Vector3)>;

  // Inserted at child `index` of `parent`, or last beyond its children.
  BlindVeilLayer(platform::ui::Element& parent, std::size_t index);

  float Shown() const noexcept;
  void Step(bool blind, sim::Vec2 player, float deltaTime, const Projector& project);
  void Place(float opacity, platform::Vector2 centre, platform::Vector2 radii);
  void Remove();

  // Made from pixels once per process and registered as the texture asset
  // `TextureName`.
  static platform::TexturePtr Texture();
  static std::unique_ptr<platform::ui::Element> Absolute();
  static void Set(platform::ui::Element& element, float x, float y, float width, float height);

  platform::ui::Element& Root() const noexcept { return *_root; }
  platform::ui::Element& Disc() const noexcept { return *_disc; }
  const std::array<platform::ui::Element*, 4>& Bands() const noexcept { return _bands; }
  bool Hidden() const noexcept { return _display == 0; }

 private:
  platform::ui::Element* _root = nullptr;
  platform::ui::Element* _disc = nullptr;
  std::array<platform::ui::Element*, 4> _bands{};
  bool _blind = false;
  float _since = 0.2f;
  int _display = -1;
  float _opacity = OverlayWrite::Unset;
};

}  // namespace ui
