#pragma once
// The kit's icons, painted with the vector painter and baked into textures
// at first use: each is the texture asset "Icons/<name>". The default
// catalogs map the game's identifiers onto them.
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/render/Texture.h"
#include "ui/kit/IconCatalogs.h"

namespace platform::ui {
class MeshWriter;
}

namespace ui::KitIcons {

inline constexpr int Size = 64;

// Every icon's name (without the "Icons/" folder), in a fixed order.
std::span<const std::string_view> Names();
// The texture asset name of an icon.
std::string Image(std::string_view name);
// Registers every icon texture (once; later calls do nothing).
void Register();
// Paints one icon in a Size x Size box; false for an unknown name.
bool Paint(std::string_view name, platform::ui::MeshWriter& out);
// What a panel gives its background images: texture assets by name.
std::function<platform::TexturePtr(std::string_view)> ImageSource();

const AbilityIcons& Abilities();
const RunIcons& Run();
const StatusIcons& Statuses();

}  // namespace ui::KitIcons
