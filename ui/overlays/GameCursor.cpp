/*
 * Builds the combat cursor from a registered dart texture. The start-up hook runs Apply, which
 * fetches the dart through LoadDart, passes it to CreateHighContrast for the outlined copy and
 * installs that copy with a fixed hotspot. The dart's name must be registered before the hook
 * runs, or Apply logs an error and installs nothing. Pixel work assumes four bytes per texel,
 * which LoadDart checks by format.
 */
#include "ui/overlays/GameCursor.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/assets/Assets.h"
#include "platform/assets/Rasteriser.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/render/Cursor.h"
#include "presentation/kit/UiPalette.h"

namespace ui::GameCursor {

namespace {

using presentation::UiPalette;

// Reads the fourth byte of a texel, so the texture must be Rgba8 and the caller must keep x and y
// in range. In a texture 30 wide, (2, 1) reads byte (30 + 2) * 4 + 3 = 131.
float AlphaAt(const platform::Texture2D& texture, int x, int y) {
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(texture.Width()) +
                         static_cast<std::size_t>(x)) *
                            4 +
                        3;
  return static_cast<float>(texture.Pixels()[i]) / 255.0f;
}

// The stand-in dart, drawn with y down from its top-left tip.
std::shared_ptr<platform::Texture> BakeStandInDart() {
  constexpr int Size = 30;
  platform::Rasteriser raster(Size, Size);
  raster.Clear();
  // Rows of a texture run from the bottom.
  const auto at = [](float x, float y) { return platform::Vector2(x, Size - y); };
  // The triangles below index these points by position, so reordering them changes the shape. All
  // of them fit the 30-pixel square: the furthest are x = 19.5 and y = 29.
  const std::array<platform::Vector2, 7> outline = {
      at(0.0f, 0.0f),   at(0.0f, 25.0f),  at(6.5f, 19.0f), at(11.0f, 29.0f),
      at(15.5f, 27.0f), at(11.0f, 17.5f), at(19.5f, 17.5f)};
  // One draw, so the fan's shared edges leave no seam; the tail's quad is
  // split at the notch, where the outline is not convex.
  std::array<platform::RasterVertex, 7> vertices{};
  for (std::size_t i = 0; i < outline.size(); ++i)
    vertices[i] = {.Position = outline[i], .Tint = UiPalette::Ink};
  const std::array<std::uint32_t, 15> triangles = {0, 1, 2, 0, 2, 5, 0, 5, 6, 2, 3, 4, 2, 4, 5};
  raster.Draw(vertices, triangles);
  auto texture = raster.ToTexture(std::string(ResourceName));
  // Point filtering keeps the dart's edges hard, and clamping keeps opposite edges from bleeding
  // into each other.
  texture->SetFilter(platform::FilterMode::Point);
  texture->SetWrap(platform::WrapMode::Clamp);
  return texture;
}

}  // namespace

void RegisterCursorAssets() {
  platform::Assets::Register<platform::Texture>(std::string(ResourceName), BakeStandInDart);
}

std::shared_ptr<const platform::Texture2D> LoadDart() {
  // Has is asked first, so an unregistered name never reaches Find.
  if (!platform::Assets::Has(platform::AssetKind::Texture, ResourceName)) return nullptr;
  auto texture = platform::Assets::Find<platform::Texture>(ResourceName);
  auto dart = std::dynamic_pointer_cast<platform::Texture2D>(texture);
  // The cast gives null for a texture of another kind; another format is turned away too, because
  // the outline code indexes raw RGBA bytes.
  if (dart == nullptr || dart->Format() != platform::TextureFormat::Rgba8) return nullptr;
  return dart;
}

int ShownSize(int textureWidth) noexcept { return textureWidth; }

// The source must be Rgba8. The border on each side is as wide as the outer outline, so the
// outline is never cut off, and the source's pixel (0, 0) lands on (6, 6). Hotspot holds that same
// offset as its own constant, so a change to OutlinePadding needs one there too.
std::shared_ptr<platform::Texture2D> CreateHighContrast(const platform::Texture2D& source) {
  const int w = source.Width(), h = source.Height();
  const int pad = OutlinePadding;
  auto out = std::make_shared<platform::Texture2D>("Combat cursor", w + 2 * pad, h + 2 * pad);
  out->SetFilter(platform::FilterMode::Point);
  out->SetWrap(platform::WrapMode::Clamp);
  // The range test comes before AlphaAt, which has none, since the search below asks for points
  // outside the source. An alpha byte of 64 counts as solid, 63 does not.
  const auto solid = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < w && y < h && AlphaAt(source, x, y) >= 0.25f;
  };
  const std::vector<std::uint8_t>& from = source.Pixels();
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(out->Width()) *
                                   static_cast<std::size_t>(out->Height()) * 4);
  const auto put = [&](int x, int y, const std::uint8_t* rgba) {
    std::copy_n(
        rgba, 4,
        pixels.begin() + static_cast<std::ptrdiff_t>(
                             (static_cast<std::size_t>(y) * static_cast<std::size_t>(out->Width()) +
                              static_cast<std::size_t>(x)) *
                             4));
  };
  const auto bytes = [](presentation::Colour c) {
    const auto b = [](float v) {
      // Clamping before rounding keeps the value within a byte: 0.5 becomes 128 and 1.2 becomes
      // 255.
      return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return std::array<std::uint8_t, 4>{b(c.r), b(c.g), b(c.b), b(c.a)};
  };
  const auto light = bytes(UiPalette::CursorLight);
  const auto dark = bytes(UiPalette::CursorDark);
  const auto clear = bytes(UiPalette::Clear);
  const int r2 = pad * pad;
  const int light2 = LightOutline * LightOutline;
  for (int y = 0; y < out->Height(); ++y)
    for (int x = 0; x < out->Width(); ++x) {
      const int sx = x - pad, sy = y - pad;
      if (solid(sx, sy)) {
        put(x, y,
            &from[(static_cast<std::size_t>(sy) * static_cast<std::size_t>(w) +
                   static_cast<std::size_t>(sx)) *
                  4]);
        continue;
      }
      // One more than the largest accepted squared distance means that no solid pixel was found.
      int best = r2 + 1;
      for (int dy = -pad; dy <= pad; ++dy)
        for (int dx = -pad; dx <= pad; ++dx) {
          const int d = dx * dx + dy * dy;
          // Squared distances make the outline round and avoid a root. With limits of 9 and 36, an
          // offset of (2, 2) gives 8 and is light, (3, 1) gives 10 and is dark, and (5, 4) gives
          // 41 and is ignored.
          if (d <= r2 && d < best && solid(sx + dx, sy + dy)) best = d;
        }
      put(x, y, best <= light2 ? light.data() : best <= r2 ? dark.data() : clear.data());
    }
  out->SetPixels(0, 0, out->Width(), out->Height(), pixels.data());
  return out;
}

void Apply() {
  const auto dart = LoadDart();
  if (dart == nullptr) {
    platform::Log::Error("Cursor", MissingLine, nullptr);
    return;
  }
  platform::Cursor::Install(CreateHighContrast(*dart), Hotspot);
}

void AddStartUpHook() {
  platform::Application::AddLoadHook(platform::LoadHookTime::BeforeFirstScene, [] { Apply(); });
}

}  // namespace ui::GameCursor
