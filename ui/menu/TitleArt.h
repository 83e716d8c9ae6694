#pragma once
// The title backdrop's pictures, painted in code: the courtyard at night
// with the stone pillar beside the crystal's glow, a hanging banner whose
// cloth fills the region the backdrop's banner mesh samples, and the amber
// crystal. Each is a texture asset baked at first use; the same painters
// draw the artwork and crystal live when a sheet gives no picture.
#include <string_view>

namespace platform::ui {
class Painter;
}

namespace ui::TitleArt {

inline constexpr std::string_view ArtPicture = "Menu/TitleArt";
inline constexpr std::string_view BannerPicture = "Menu/TitleBanner";
inline constexpr std::string_view CrystalPicture = "Menu/TitleCrystal";

// Sizes of the baked pictures: the artwork at 3/4 of its 1672 x 940 frame,
// the banner at half of its 724 x 2172 layout.
inline constexpr int ArtWidth = 1254;
inline constexpr int ArtHeight = 705;
inline constexpr int BannerWidth = 362;
inline constexpr int BannerHeight = 1086;
inline constexpr int CrystalSize = 256;

// Registers the three textures (once; later calls do nothing).
void Register();

// Each painter fills a box of w x h in the painter's units; `layer` is
// called between overlapping layers (a bake blends them one over another).
using LayerBreak = void (*)(void* context);
void PaintArt(platform::ui::Painter& painter, float w, float h, LayerBreak layer = nullptr,
              void* context = nullptr);
void PaintBanner(platform::ui::Painter& painter, float w, float h, LayerBreak layer = nullptr,
                 void* context = nullptr);
void PaintCrystal(platform::ui::Painter& painter, float w, float h, LayerBreak layer = nullptr,
                  void* context = nullptr);

}  // namespace ui::TitleArt
