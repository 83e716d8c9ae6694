#pragma once
// The hardware mouse cursor: a texture installed with a hotspot (pixels from
// its top left), shown or hidden, in the automatic mode (the backend makes
// a colour cursor of it). Game code asks; the backend carries it out at the
// start of the next frame and says what it installed.
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/core/MathTypes.h"
#include "platform/render/Texture.h"

namespace platform::Cursor {

// None puts the system cursor back.
void Install(std::shared_ptr<const Texture2D> texture, Vector2 hotspot);
const std::shared_ptr<const Texture2D>& Texture() noexcept;
Vector2 Hotspot() noexcept;
void SetVisible(bool visible) noexcept;
bool Visible() noexcept;
// Moves on with every Install.
std::uint64_t Revision() noexcept;

// What the backend put on screen: size and hotspot of its colour cursor.
struct Installed {
  int Width = 0;
  int Height = 0;
  Vector2 Hotspot{0.0f};
};
// For backends.
void ReportInstalled(std::optional<Installed> installed) noexcept;
std::optional<Installed> BackendInstalled() noexcept;
// The system cursor, shown.
void Reset() noexcept;

}  // namespace platform::Cursor
