#pragma once
// While the Inspect key is held in play, the highlight hides the hardware
// cursor and draws a 1.5 times larger dart in its place, with a soft halo
// and a ring that pulses out from the dart's outline every 0.8 s, tinted in
// the local player's colour. Exactly one of the two cursors shows. Its
// textures are baked from the cursor asset once per process.
#include <memory>
#include <optional>
#include <utility>

#include "platform/core/MathTypes.h"
#include "platform/render/Texture.h"
#include "platform/ui/Element.h"
#include "presentation/kit/UiPalette.h"

namespace platform {
class Camera;
}

namespace ui {

class CursorHighlight : public platform::ui::Element {
 public:
  static constexpr float DartScale = 1.5f;
  static constexpr float PulseFrom = 1.0f;
  static constexpr float PulseTo = 20.0f;
  static constexpr float PulseSeconds = 0.8f;
  static constexpr float HaloWidth = 11.0f;
  static constexpr float HaloAlpha = 0.8f;
  static constexpr float Line = 2.5f;
  static constexpr float Rim = 1.25f;
  static constexpr int Frames = 24;
  static constexpr int Margin = 26;

  CursorHighlight();
  ~CursorHighlight() override;

  void Drive(bool inPlay, bool overlayOpen, const platform::Camera* camera, int playerId);
  static bool Wanted(bool altHeld, bool inPlay, bool overlayOpen, bool pointerInView) noexcept;
  void Tick(platform::Vector2 panelPointer, float time, presentation::Colour tint);
  void SetShown(bool shown);
  void Hide() { SetShown(false); }
  // Out of the tree: the caller takes it (and usually drops it).
  std::unique_ptr<platform::ui::Element> Dispose();

  bool Shown() const noexcept { return _shown; }
  int PulseFrame() const noexcept { return _frame; }
  float PulseAlpha() const noexcept { return _alpha; }
  std::optional<bool> HardwareCursorVisible() const noexcept { return _hardwareVisible; }
  float PixelsPerUnit() const noexcept { return _pixelsPerUnit; }
  platform::ui::Element& DartView() const noexcept { return *_dartView; }
  platform::ui::Element& HaloView() const noexcept { return *_haloView; }
  platform::ui::Element& PulseView() const noexcept { return *_pulseView; }

  // (frame, alpha) of a phase 0..1.
  static std::pair<int, float> PulseAt(float phase) noexcept;
  static float PulseRadius(int frame) noexcept;
  static float Magnification();
  static float MagnificationFor(float shownSize, float textureWidth) noexcept;
  static std::shared_ptr<platform::Texture2D> DartTexture();
  static std::shared_ptr<platform::Texture2D> HaloTexture();
  static std::shared_ptr<platform::Texture2D> PulseTexture(int frame);
  // The magnified dart from the high-contrast copy of the cursor asset.
  static std::shared_ptr<platform::Texture2D> BakeDart(float magnification);
  // The halo and the pulses from the dart; once.
  static void Bake();
  // Drops the baked textures so a benchmark can pay the bake again.
  static void ForgetBakes();
  void SetPixelsPerUnit(float ppu);

 private:
  platform::ui::Element* _haloView = nullptr;
  platform::ui::Element* _pulseView = nullptr;
  platform::ui::Element* _dartView = nullptr;
  bool _shown = false;
  platform::Vector2 _pointer;
  presentation::Colour _tint{};
  bool _tinted = false;
  int _frame = -1;
  float _alpha = -1.0f;
  float _pixelsPerUnit = -1.0f;
  std::optional<bool> _hardwareVisible;
};

}  // namespace ui
