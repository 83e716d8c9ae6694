/*
 * Draws the veil as one root element holding a textured disc and four bands, created hidden. Step
 * advances the fade clock, projects the player's position and sight range to the screen and hands
 * the result to Place, which shows or hides the root and positions the disc and bands. The disc's
 * picture is computed once and registered by name. ClearFraction shapes that picture and also
 * sizes the disc, which is what keeps the dark edge on the sight range.
 */
#include "ui/overlays/BlindVeilLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/world/SimSpace.h"
#include "platform/assets/Assets.h"
#include "presentation/effects/BlindVeil.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/tuning/Tuning.h"
#include "ui/kit/Invariant.h"

namespace ui {

using platform::Vector2;
using platform::ui::Element;
using platform::ui::PickingMode;

namespace {

std::shared_ptr<platform::Texture2D> MakeTexture() {
  constexpr int n = BlindVeilLayer::TextureSize;
  auto texture = std::make_shared<platform::Texture2D>(BlindVeilLayer::TextureName, n, n);
  texture->SetWrap(platform::WrapMode::Clamp);
  texture->SetFilter(platform::FilterMode::Bilinear);
  const platform::Color dark = presentation::BlindVeil::Dark;
  const auto byte = [](float c) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f));
  };
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(n) * n * 4);
  const float inner = BlindVeilLayer::ClearFraction - BlindVeilLayer::RampFraction;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const float u = (static_cast<float>(i) + 0.5f) / n * 2.0f - 1.0f;
      const float v = (static_cast<float>(j) + 0.5f) / n * 2.0f - 1.0f;
      const float r = std::sqrt(u * u + v * v);
      // Clear up to r = 0.2 - 0.06 = 0.14 and fully dark from r = 0.2, with a smooth ramp between;
      // at 0.17, c and s are both 0.5. The clamp keeps everything further out, corners included,
      // at full darkness.
      const float c = std::clamp((r - inner) / BlindVeilLayer::RampFraction, 0.0f, 1.0f);
      const float s = 3.0f * c * c - 2.0f * c * c * c;
      std::uint8_t* texel = &pixels[(static_cast<std::size_t>(i) * n + j) * 4];
      // Clear texels carry the dark colour too, so bilinear filtering across the ramp brings in no
      // other hue.
      texel[0] = byte(dark.r);
      texel[1] = byte(dark.g);
      texel[2] = byte(dark.b);
      texel[3] = byte(presentation::BlindVeil::Darkness * s);
    }
  texture->SetPixels(0, 0, n, n, pixels.data());
  return texture;
}

}  // namespace

platform::TexturePtr BlindVeilLayer::Texture() {
  static const std::shared_ptr<platform::Texture2D> texture = [] {
    auto made = MakeTexture();
    platform::Assets::Register<platform::Texture>(
        TextureName, [made] { return std::static_pointer_cast<platform::Texture>(made); });
    return made;
  }();
  return texture;
}

std::unique_ptr<Element> BlindVeilLayer::Absolute() {
  auto element = std::make_unique<Element>();
  element->SetPicking(PickingMode::Ignore);
  element->SetStyle("position", "absolute");
  return element;
}

void BlindVeilLayer::Set(Element& element, float x, float y, float width, float height) {
  float l = OverlayWrite::Unset, t = OverlayWrite::Unset;
  OverlayWrite::LeftTop(element, x, y, l, t);
  // Hundredths of a pixel, as the positions are written.
  const auto px = [](float value) {
    return platform::ui::Length::Px(std::round(value * 100.0f) / 100.0f);
  };
  element.SetStyle("width", px(width));
  element.SetStyle("height", px(height));
}

BlindVeilLayer::BlindVeilLayer(Element& parent, std::size_t index) {
  // Registers the texture's name before the disc's style refers to it.
  Texture();
  auto root = std::make_unique<Element>("blind-veil");
  root->SetPicking(PickingMode::Ignore);
  root->SetStyle("position", "absolute");
  for (const char* side : {"left", "top", "right", "bottom"}) root->SetStyle(side, "0");
  root->SetStyle("display", "none");
  // Matches the display style just written, so Hidden() is true from the start.
  _display = 0;
  auto disc = Absolute();
  disc->SetStyle("background-image", ImageUrl(TextureName));
  _disc = &root->Add(std::move(disc));
  for (auto& band : _bands) {
    auto made = Absolute();
    std::uint32_t colour = 0;
    OverlayWrite::Colour(*made, "background-color", presentation::BlindVeil::Dark, colour);
    band = &root->Add(std::move(made));
  }
  _root = index < parent.ChildCount() ? &parent.Insert(index, std::move(root))
                                      : &parent.Add(std::move(root));
}

float BlindVeilLayer::Shown() const noexcept {
  return presentation::BlindVeil::Opacity(_since, _blind);
}

void BlindVeilLayer::Step(bool blind, sim::Vec2 player, float deltaTime, const Projector& project) {
  if (blind == _blind) {
    _since += deltaTime;
  } else {
    // Shown() reads both _since and _blind, so it has to run before _blind changes to give the
    // opacity at the moment of the flip.
    _since = presentation::BlindVeil::SinceAfterFlip(Shown(), blind);
    _blind = blind;
  }
  const float opacity = Shown();
  // Calling an empty projector would throw, so the veil is hidden instead; the fade clock has
  // already advanced by then.
  if (opacity <= 0.001f || !project) {
    Place(0.0f, {}, {});
    return;
  }
  const sim::SimScalar range = sim::Tuning::BlindVisionRange;
  const Vector2 centre = project(game::SimSpace::ToWorld(player, 0.0f));
  const Vector2 alongX =
      project(game::SimSpace::ToWorld(sim::Vec2(player.X + range, player.Y), 0.0f));
  const Vector2 alongY =
      project(game::SimSpace::ToWorld(sim::Vec2(player.X, player.Y + range), 0.0f));
  // The radii are measured separately along X and Y, so the disc becomes an ellipse where the
  // projection scales them differently.
  Place(opacity, centre, {std::abs(alongX.x - centre.x), std::abs(alongY.y - centre.y)});
}

void BlindVeilLayer::Place(float opacity, Vector2 centre, Vector2 radii) {
  if (_root == nullptr) return;
  if (opacity <= 0.001f || radii.x < 1.0f || radii.y < 1.0f) {
    OverlayWrite::Display(*_root, false, _display);
    return;
  }
  OverlayWrite::Display(*_root, true, _display);
  OverlayWrite::Opacity(*_root, opacity, _opacity);
  // The picture turns fully dark at ClearFraction of its half size, so the disc is enlarged to put
  // that point on the sight radius: 100 pixels gives a half size of 500.
  const float x = radii.x / ClearFraction;
  const float y = radii.y / ClearFraction;
  Set(*_disc, centre.x - x, centre.y - y, 2.0f * x, 2.0f * y);
  // The top and bottom bands take in the corners and the side bands span just the disc's height,
  // so the bands do not overlap and darken a strip twice.
  Set(*_bands[0], centre.x - x - Reach, centre.y - y - Reach, 2.0f * x + 2.0f * Reach, Reach);
  Set(*_bands[1], centre.x - x - Reach, centre.y + y, 2.0f * x + 2.0f * Reach, Reach);
  Set(*_bands[2], centre.x - x - Reach, centre.y - y, Reach, 2.0f * y);
  Set(*_bands[3], centre.x + x, centre.y - y, Reach, 2.0f * y);
}

// The disc and band pointers keep their values; the null root makes Place return before using
// them. A second call does nothing.
void BlindVeilLayer::Remove() {
  if (_root != nullptr && _root->Parent() != nullptr) _root->RemoveFromParent();
  _root = nullptr;
}

}  // namespace ui
