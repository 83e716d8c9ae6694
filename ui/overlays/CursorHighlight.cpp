/*
 * Replaces the hardware cursor with a larger dart, a tinted halo and a repeating pulse ring while
 * Alt is held in play. The images are baked once into a store shared by all highlights: the dart
 * is resampled, then a distance field around its shape yields the halo and each pulse frame. The
 * constructor publishes them by name for the styles to refer to. Each frame Drive decides whether
 * the highlight is wanted, and Tick moves, tints and animates it, writing only the styles that
 * changed. The hardware cursor is switched opposite to the highlight, so both must go through
 * SetShown.
 */
#include "ui/overlays/CursorHighlight.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/callouts/CalloutInput.h"
#include "game/input/MobileInputMode.h"
#include "platform/assets/Assets.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/Mouse.h"
#include "platform/render/Camera.h"
#include "platform/render/Cursor.h"
#include "platform/ui/Panel.h"
#include "ui/kit/Invariant.h"
#include "ui/overlays/CalloutLook.h"
#include "ui/overlays/CalloutWheel.h"
#include "ui/overlays/GameCursor.h"

namespace ui {

namespace {

using platform::Texture2D;
using presentation::Colour;
using presentation::UiPalette;

// Null textures, an empty list and a negative magnification mean "not made yet", so a bake that
// failed for want of the dart is tried again on the next request.
struct Baked {
  std::shared_ptr<Texture2D> Dart;
  std::shared_ptr<Texture2D> Halo;
  std::vector<std::shared_ptr<Texture2D>> Pulses;
  float Magnification = -1.0f;
};

Baked& Store() {
  static Baked baked;
  return baked;
}

// Reads four bytes per pixel, row by row: (3, 2) in a texture 10 wide starts at byte (2 × 10 + 3)
// × 4 = 92. Nothing checks the range, so callers must keep x and y inside.
Colour PixelAt(const Texture2D& t, int x, int y) {
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(t.Width()) +
                         static_cast<std::size_t>(x)) *
                        4;
  const auto& p = t.Pixels();
  return {p[i] / 255.0f, p[i + 1] / 255.0f, p[i + 2] / 255.0f, p[i + 3] / 255.0f};
}

std::shared_ptr<Texture2D> NewTexture(std::string name, int w, int h) {
  auto texture = std::make_shared<Texture2D>(std::move(name), w, h);
  texture->SetFilter(platform::FilterMode::Bilinear);
  texture->SetWrap(platform::WrapMode::Clamp);
  return texture;
}

// The panel's image source answers textures by asset name.
void Publish(const std::shared_ptr<Texture2D>& texture) {
  // The first texture under a name stays registered, which lets several highlights publish the
  // same bakes.
  if (texture == nullptr || platform::Assets::Has(platform::AssetKind::Texture, texture->Name()))
    return;
  // The captured pointer keeps the texture alive for as long as the registration lasts.
  platform::Assets::Register<platform::Texture>(
      texture->Name(), [texture]() -> std::shared_ptr<platform::Texture> { return texture; });
}

std::string Px(float v) { return Invariant(v) + "px"; }

// A tint in whole bytes of red, green and blue, as the sheets write colours.
Colour Tint(Colour c) {
  const auto byte = [](float v) {
    return static_cast<float>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)) / 255.0f;
  };
  return {byte(c.r), byte(c.g), byte(c.b), std::clamp(c.a, 0.0f, 1.0f)};
}

platform::ui::Element& View(platform::ui::Element& parent, const char* name) {
  auto& view = parent.Make<platform::ui::Element>(name);
  view.SetPicking(platform::ui::PickingMode::Ignore);
  view.SetStyle("position", "absolute");
  return view;
}

float DistanceSquared(Colour a, Colour b) noexcept {
  const float r = a.r - b.r, g = a.g - b.g, bl = a.b - b.b, al = a.a - b.a;
  return r * r + g * g + bl * bl + al * al;
}

}  // namespace

// The ring starts fast and slows, while its opacity falls to 0. At phase 0.5 the frame is (1 -
// 0.25) × 23 = 17.25, so 17, and the alpha is 0.5 to the power 0.75, about 0.59.
std::pair<int, float> CursorHighlight::PulseAt(float phase) noexcept {
  const float p = std::clamp(phase, 0.0f, 1.0f);
  const float a = 1.0f - p;
  const int frame = std::clamp(static_cast<int>(std::nearbyint((1.0f - a * a) * 23.0f)), 0, 23);
  return {frame, std::pow(a, 0.75f)};
}

float CursorHighlight::PulseRadius(int frame) noexcept {
  return PulseFrom +
         (PulseTo - PulseFrom) * std::clamp(static_cast<float>(frame) / 23.0f, 0.0f, 1.0f);
}

// Scales from the size the cursor is shown at, not from its texture: 32 shown from a texture 64
// wide gives half of DartScale. A size of zero or less falls back to DartScale, which also avoids
// dividing by zero.
float CursorHighlight::MagnificationFor(float shownSize, float textureWidth) noexcept {
  return shownSize > 0.0f && textureWidth > 0.0f ? shownSize * DartScale / textureWidth : DartScale;
}

// The width includes the outline padding on both sides. Only a measured value is cached; without
// the dart the fallback is returned but not stored.
float CursorHighlight::Magnification() {
  Baked& b = Store();
  if (b.Magnification < 0.0f) {
    const auto dart = GameCursor::LoadDart();
    if (dart != nullptr) {
      const int w = dart->Width() + 2 * GameCursor::OutlinePadding;
      b.Magnification =
          MagnificationFor(static_cast<float>(GameCursor::ShownSize(w)), static_cast<float>(w));
    } else {
      return DartScale;
    }
  }
  return b.Magnification;
}

// Resamples with 16 samples per output pixel, four each way, which smooths the edges at any scale.
// Gives null when there is no dart.
std::shared_ptr<Texture2D> CursorHighlight::BakeDart(float magnification) {
  const auto dart = GameCursor::LoadDart();
  if (dart == nullptr) return nullptr;
  std::shared_ptr<Texture2D> source;
  // The outlined copy goes however the bake ends.
  struct Drop {
    std::shared_ptr<Texture2D>& Source;
    ~Drop() { Source.reset(); }
  } drop{source};
  source = GameCursor::CreateHighContrast(*dart);
  const int w = source->Width(), h = source->Height();
  const int outW = static_cast<int>(std::nearbyint(static_cast<float>(w) * magnification));
  const int outH = static_cast<int>(std::nearbyint(static_cast<float>(h) * magnification));
  auto out = NewTexture("Cursor highlight dart", outW, outH);
  for (int y = 0; y < outH; ++y)
    for (int x = 0; x < outW; ++x) {
      float alpha = 0.0f, r = 0.0f, g = 0.0f, bl = 0.0f;
      for (int k = 0; k < 4; ++k)
        for (int l = 0; l < 4; ++l) {
          // Rounding the output size up can push samples past the source, hence the min. With
          // width 3 and magnification 1.2 the output is 4 wide, and its last sample, 3.875 / 1.2 =
          // 3.23, would read column 3.
          const int sx = std::min(
              w - 1, static_cast<int>(
                         std::floor(((k + 0.5f) / 4.0f + static_cast<float>(x)) / magnification)));
          const int sy = std::min(
              h - 1, static_cast<int>(
                         std::floor(((l + 0.5f) / 4.0f + static_cast<float>(y)) / magnification)));
          const Colour c = PixelAt(*source, sx, sy);
          // Colours are weighted by alpha so that clear pixels do not tint the edge. With 8 opaque
          // and 8 clear samples the pixel keeps the opaque colour at alpha 0.5.
          alpha += c.a;
          r += c.r * c.a;
          g += c.g * c.a;
          bl += c.b * c.a;
        }
      out->SetPixel(x, y,
                    alpha > 0.0f ? Colour{r / alpha, g / alpha, bl / alpha, alpha / 16.0f}
                                 : UiPalette::Clear);
    }
  return out;
}

std::shared_ptr<Texture2D> CursorHighlight::DartTexture() {
  Baked& b = Store();
  if (b.Dart == nullptr) b.Dart = BakeDart(Magnification());
  return b.Dart;
}

// Does nothing once halo and pulses exist, so it is cheap to call before each use. Without the
// dart it leaves the store as it was.
void CursorHighlight::Bake() {
  Baked& b = Store();
  if (b.Halo != nullptr && !b.Pulses.empty()) return;
  const auto dart = DartTexture();
  if (dart == nullptr) return;
  const int d = dart->Width();
  // Anything outside the image counts as not solid, so a solid pixel on the border is part of the
  // outline.
  const auto solid = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < d && y < dart->Height() && PixelAt(*dart, x, y).a >= 0.5f;
  };
  // Holds the solid pixels with an open side, moved by Margin into the larger texture's
  // coordinates. The solid pixel nearest to an outside point is always one of these, so the search
  // below can skip the interior.
  std::vector<platform::Vector2> outline;
  for (int y = 0; y < d; ++y)
    for (int x = 0; x < d; ++x)
      if (solid(x, y) &&
          (!solid(x - 1, y) || !solid(x + 1, y) || !solid(x, y - 1) || !solid(x, y + 1)))
        outline.emplace_back(static_cast<float>(x + Margin), static_cast<float>(y + Margin));
  const int size = d + 2 * Margin;
  // Distance from each pixel to the dart's edge. Exactly 0 is reserved for the inside, and the
  // halo and pulse loops test for it.
  std::vector<float> distance(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float& at = distance[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) +
                           static_cast<std::size_t>(x)];
      if (solid(x - Margin, y - Margin)) {
        at = 0.0f;
        continue;
      }
      float best = std::numeric_limits<float>::max();
      for (const platform::Vector2 p : outline) {
        const float dx = p.x - static_cast<float>(x), dy = p.y - static_cast<float>(y);
        best = std::min(best, dx * dx + dy * dy);
      }
      // Half a pixel is taken off to measure from the edge rather than the centre of the solid
      // pixel: a direct neighbour gets 1 - 0.5 = 0.5. The floor keeps outside values above 0.
      at = std::max(0.001f, std::sqrt(best) - 0.5f);
    }
  const auto field = [&](int x, int y) {
    return distance[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) +
                    static_cast<std::size_t>(x)];
  };
  auto halo = NewTexture("Cursor highlight halo", size, size);
  const Colour light = UiPalette::CursorLight;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float dist = field(x, y);
      // Squaring makes the glow drop quickly near the dart: halfway across HaloWidth the alpha is
      // 0.25.
      const float fade = 1.0f - std::clamp(dist / HaloWidth, 0.0f, 1.0f);
      halo->SetPixel(x, y, {light.r, light.g, light.b, dist == 0.0f ? 1.0f : fade * fade});
    }
  std::vector<std::shared_ptr<Texture2D>> pulses;
  pulses.reserve(Frames);
  const Colour ink = UiPalette::Ink;
  for (int c = 0; c < Frames; ++c) {
    auto pulse = NewTexture("Cursor highlight pulse " + std::to_string(c), size, size);
    const float ring = PulseRadius(c);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const float dist = field(x, y);
        if (dist == 0.0f) {
          pulse->SetPixel(x, y, UiPalette::Clear);
          continue;
        }
        // A light line on a wider ink rim. The line is full up to 0.75 from the ring and gone at
        // 1.75; the rim is full up to 2 and gone at 3. At 1.25 the line is 0.5 and the rim 1,
        // giving an even mix of ink and light at alpha 0.85.
        const float delta = std::abs(dist - ring);
        const float line = std::clamp(1.75f - delta, 0.0f, 1.0f);
        const float rim = std::clamp(3.0f - delta, 0.0f, 1.0f);
        pulse->SetPixel(x, y,
                        {ink.r + (light.r - ink.r) * line, ink.g + (light.g - ink.g) * line,
                         ink.b + (light.b - ink.b) * line, std::max(line, 0.85f * rim)});
      }
    pulses.push_back(std::move(pulse));
  }
  // Stored only when everything is built, so the test at the top never meets half a bake.
  b.Halo = std::move(halo);
  b.Pulses = std::move(pulses);
}

// Also resets the magnification, so the next request measures the dart afresh.
void CursorHighlight::ForgetBakes() { Store() = Baked{}; }

std::shared_ptr<Texture2D> CursorHighlight::HaloTexture() {
  Bake();
  return Store().Halo;
}

// Out of range frames give the first or last one; null means nothing could be baked.
std::shared_ptr<Texture2D> CursorHighlight::PulseTexture(int frame) {
  Bake();
  const auto& pulses = Store().Pulses;
  if (pulses.empty()) return nullptr;
  return pulses[static_cast<std::size_t>(std::clamp(frame, 0, Frames - 1))];
}

// The pointer starts as not a number so that the first Tick always places the highlight.
CursorHighlight::CursorHighlight()
    : platform::ui::Element("cursor-highlight"),
      _pointer(std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()) {
  SetPicking(platform::ui::PickingMode::Ignore);
  SetStyleText("position: absolute; left: 0; top: 0; width: 0; height: 0; display: none;");
  Bake();
  _haloView = &View(*this, "cursor-highlight-halo");
  if (const auto halo = Store().Halo) {
    Publish(halo);
    _haloView->SetStyle("background-image", ImageUrl(halo->Name()));
  }
  _pulseView = &View(*this, "cursor-highlight-pulse");
  // All frames are published up front because Tick switches between them by name alone.
  for (const auto& pulse : Store().Pulses) Publish(pulse);
  _dartView = &View(*this, "cursor-highlight-dart");
  if (const auto dart = DartTexture()) {
    Publish(dart);
    _dartView->SetStyle("background-image", ImageUrl(dart->Name()));
  }
  SetPixelsPerUnit(1.0f);
}

CursorHighlight::~CursorHighlight() = default;

bool CursorHighlight::Wanted(bool altHeld, bool inPlay, bool overlayOpen,
                             bool pointerInView) noexcept {
  return altHeld && inPlay && pointerInView && !overlayOpen;
}

void CursorHighlight::Drive(bool inPlay, bool overlayOpen, const platform::Camera* camera,
                            int playerId) {
  bool wanted = false;
  platform::Vector2 mouse{0.0f};
  platform::ui::Panel* panel = OwnerPanel();
  if (!game::MobileInputMode::Enabled() && panel != nullptr) {
    mouse = platform::Mouse::Current().Position().Vector();
    // Without a camera the whole screen counts as the view.
    const platform::Rect view =
        camera != nullptr
            ? camera->PixelRect()
            : platform::Rect{0.0f, 0.0f, static_cast<float>(platform::Screen::Width()),
                             static_cast<float>(platform::Screen::Height())};
    // The left and bottom edges are inside, the right and top ones outside: a view 1920 wide from
    // 0 takes 0 but not 1920.
    const bool inside = view.X <= mouse.x && mouse.x < view.X + view.Width && view.Y <= mouse.y &&
                        mouse.y < view.Y + view.Height;
    wanted = Wanted(game::CalloutInput::AltHeld(), inPlay, overlayOpen, inside);
  }
  if (!wanted) {
    SetShown(false);
    return;
  }
  // A screen of 1920 pixels over a root 960 wide gives 2 pixels per unit. A root with no width yet
  // keeps the previous scale.
  const float c = panel->Root().Layout().Width;
  if (c > 0.0f) SetPixelsPerUnit(static_cast<float>(platform::Screen::Width()) / c);
  Tick(CalloutWheelHost::ToPanel(*panel, mouse), platform::Time::UnscaledTime(),
       CalloutLook::PlayerColour(playerId));
}

void CursorHighlight::Tick(platform::Vector2 panelPointer, float time, Colour tint) {
  SetShown(true);
  const platform::Vector2 moved = panelPointer - _pointer;
  // Written as a negated "less than" so that a difference that is not a number counts as moved.
  // Otherwise only shifts of about 0.00001 units or more restyle the element.
  if (!(moved.x * moved.x + moved.y * moved.y < 1e-10f)) {
    _pointer = panelPointer;
    SetStyle("translate", panelPointer);
  }
  bool tintChanged = false;
  if (!_tinted || DistanceSquared(tint, _tint) >= 1e-10f) {
    _tint = tint;
    _tinted = true;
    tintChanged = true;
    _haloView->SetStyle("background-image-tint", Tint({tint.r, tint.g, tint.b, HaloAlpha}));
  }
  // Wraps the time into one period: with a period of 1, a time of 2.5 gives 0.5. The clamp absorbs
  // rounding at the ends.
  float t = time - std::floor(time / PulseSeconds) * PulseSeconds;
  t = std::clamp(t, 0.0f, PulseSeconds);
  const auto [frame, alpha] = PulseAt(t / PulseSeconds);
  // The check for empty pulses also guards the dereference below, since PulseTexture gives null
  // then.
  if (frame != _frame && !Store().Pulses.empty()) {
    _frame = frame;
    _pulseView->SetStyle("background-image", ImageUrl(PulseTexture(frame)->Name()));
  }
  // Tint and fade share one style, so a change in either rewrites it.
  if (tintChanged || alpha != _alpha) {
    _alpha = alpha;
    _pulseView->SetStyle("background-image-tint", Tint({_tint.r, _tint.g, _tint.b, alpha}));
  }
}

// The early return means the global cursor is touched only on a real change, not every frame.
void CursorHighlight::SetShown(bool shown) {
  if (shown == _shown) return;
  _shown = shown;
  SetStyle("display", shown ? "flex" : "none");
  _hardwareVisible = !shown;
  platform::Cursor::SetVisible(!shown);
}

// Gives the hardware cursor back before leaving the tree. Ownership passes to the caller, so
// dropping the result destroys the highlight; null means it had no parent.
std::unique_ptr<platform::ui::Element> CursorHighlight::Dispose() {
  SetShown(false);
  return Parent() != nullptr ? RemoveFromParent() : nullptr;
}

void CursorHighlight::SetPixelsPerUnit(float ppu) {
  if (ppu <= 0.0f || ppu == _pixelsPerUnit) return;
  _pixelsPerUnit = ppu;
  // Sizes are divided by the scale so that one texture pixel covers one screen pixel whatever the
  // panel's scale.
  const float u = 1.0f / ppu;
  const auto dart = Store().Dart;
  const float w = dart != nullptr ? static_cast<float>(dart->Width()) : 0.0f;
  const float m = Magnification();
  // Moves the dart up and left by its enlarged outline padding, so the unpadded image's corner
  // lands on the pointer. With padding 2, magnification 3 and 2 pixels per unit that is -3 units.
  const float tip = -GameCursor::OutlinePadding * m * u;
  _dartView->SetStyle("left", Px(tip));
  _dartView->SetStyle("top", Px(tip));
  _dartView->SetStyle("width", Px(w * u));
  _dartView->SetStyle("height", Px(w * u));
  // The halo and pulse textures are larger by Margin on each side, so they start that much earlier
  // to line up with the dart.
  for (platform::ui::Element* view : {_haloView, _pulseView}) {
    view->SetStyle("left", Px(tip - Margin * u));
    view->SetStyle("top", Px(tip - Margin * u));
    view->SetStyle("width", Px((2.0f * Margin + w) * u));
    view->SetStyle("height", Px((2.0f * Margin + w) * u));
  }
}

}  // namespace ui
