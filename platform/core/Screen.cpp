/*
 * Stores the display's size, safe area and cut-outs in one static record that backends write and
 * the game reads. Nothing is derived until asked for.
 */
#include "platform/core/Screen.h"

#include <string>
#include <utility>

#include "platform/core/Errors.h"

namespace platform::Screen {

namespace {

struct Display {
  int Width = 1280;
  int Height = 720;
  std::optional<Rect> Safe;
  std::vector<Rect> Cutouts;
};

Display& D() {
  static Display display;
  return display;
}

}  // namespace

int Width() noexcept { return D().Width; }
int Height() noexcept { return D().Height; }

Rect SafeArea() noexcept {
  // A set area is returned as given and does not follow later size changes; the fallback is
  // computed on each call, so it does.
  if (D().Safe) return *D().Safe;
  return Rect{.X = 0.0f,
              .Y = 0.0f,
              .Width = static_cast<float>(D().Width),
              .Height = static_cast<float>(D().Height)};
}

std::span<const Rect> Cutouts() noexcept { return D().Cutouts; }

void SetSize(int width, int height) {
  // Checked before either field is written, so a refused size leaves the old one whole.
  if (width < 1 || height < 1)
    throw ArgumentError("A screen is at least 1 x 1 pixels, not " + std::to_string(width) + " x " +
                        std::to_string(height) + ".");
  D().Width = width;
  D().Height = height;
}

void SetSafeArea(std::optional<Rect> area) noexcept { D().Safe = area; }

void SetCutouts(std::vector<Rect> cutouts) { D().Cutouts = std::move(cutouts); }

void Reset() noexcept { D() = Display{}; }

}  // namespace platform::Screen
