#pragma once
// The developer overlay: immediate-mode readouts (boxes of text, a cover with
// a label, an object inspector) drawn over the game after the screen
// interface. A backend installs it; components call the readouts from OnGui,
// and from the first readout on every played frame runs one overlay frame
// around the core's immediate-GUI pass (until then it costs nothing, its
// font unbaked). What the frame drew is kept as triangle lists with
// clip rectangles over one font texture, for the backend to draw.
//
// Screen pixels, origin at the top left, y down. The font is DejaVu Sans;
// when it cannot be loaded, or the screen has no size, nothing is drawn and
// "[DevGui]" logs it once.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/core/Rect.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Texture.h"

namespace platform {

struct DevGuiVertex {
  Vector2 Position{};
  // Into the font texture, v up (its rows from the bottom).
  Vector2 Uv{};
  Color Tint = Colors::White;
};

// Triangles by index triples into the frame's vertices, drawn inside Clip.
struct DevGuiCommand {
  // The overlay window that drew them.
  std::string Window;
  Rect Clip;
  std::size_t FirstIndex = 0;
  std::size_t IndexCount = 0;
};

// One frame of the overlay, in painting order. Reused frame to frame.
struct DevGuiFrame {
  std::vector<DevGuiVertex> Vertices;
  std::vector<std::uint32_t> Indices;
  std::vector<DevGuiCommand> Commands;
  // Coverage in the red channel (R8); none until the font has loaded.
  TexturePtr FontTexture;
};

namespace DevGui {

// Hooks the overlay into the immediate-GUI pass and the mouse's feed, with a
// fresh overlay, its font DejaVu Sans (or the face at `fontPath`).
// Uninstall unhooks it and drops the overlay.
void Install();
void Install(std::string fontPath);
void Uninstall();
bool Installed() noexcept;

// The last frame's drawing; empty when nothing was drawn.
const DevGuiFrame& Frame() noexcept;

// Typed text (UTF-8) for the overlay's text fields, taken in next frame.
void QueueText(std::string_view text);
// Whether a press at this point (top left origin) would land on the overlay:
// inside a window it drew last frame.
bool TakesPointer(Vector2 point);

// The padding a box adds to its text: 6 pixels each side across, 4 down.
inline constexpr float BoxPaddingX = 6.0f;
inline constexpr float BoxPaddingY = 4.0f;

// The size of a box holding `text` at `fontSize` pixels unwrapped: the
// text's plus 12 pixels across and 8 down. Zero while there is no font.
Vector2 BoxSize(std::string_view text, float fontSize);
// The text's own size at that font size, unwrapped.
Vector2 TextSize(std::string_view text, float fontSize);

// A box of text with its top left corner at `topLeft`, in the overlay's box
// style, the text anchored top left without wrapping. `name` tells boxes
// apart (and names the window's draws).
void Box(std::string_view name, Vector2 topLeft, std::string_view text, float fontSize);

// A black rectangle over the whole screen in front of everything, with
// `label` centred in a 200 x 40 rectangle at the screen's centre. Nothing
// else of the overlay is drawn in a frame that has a cover.
void Cover(std::string_view label);
inline constexpr float CoverLabelWidth = 200.0f;
inline constexpr float CoverLabelHeight = 40.0f;

// A window listing the loaded scenes' objects as a tree, each with its
// active flag and components (with their enabled flags) to switch.
void Inspector();

}  // namespace DevGui

}  // namespace platform
