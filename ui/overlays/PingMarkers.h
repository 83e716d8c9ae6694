#pragma once
// The on-screen badges of the live pings: a dark disc rimmed in the pinging
// player's class colour with the callout's glyph and, in games of more than
// one player, a player tag. A badge stands on its ping's projected point and
// is pinned to the screen edge with an arrow when that point leaves the safe
// rectangle; pinned badges step around HUD panels and each other. The HUD
// view makes one and shows it after every frame's updates.
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/core/Rect.h"
#include "platform/ui/Element.h"
#include "platform/ui/paint/Painter.h"
#include "presentation/kit/UiPalette.h"
#include "presentation/kit/pings/PingBoard.h"
#include "ui/kit/EdgePin.h"
#include "ui/kit/SmallLabels.h"
#include "ui/overlays/CalloutIcon.h"

namespace platform {
class Camera;
}

namespace ui {

class PingMarkers {
 public:
  static constexpr float BadgeSize = 48.0f;
  static constexpr float IconSize = 30.0f;
  static constexpr float RimWidth = 2.0f;
  static constexpr float FilletSize = 5.0f;
  static constexpr float BackingAlpha = 0.62f;
  static constexpr float PopSeconds = 0.16f;
  static constexpr float PopGrowth = 0.45f;

  class Badge : public platform::ui::Element {
   public:
    Badge();
    PlayerTag* Tag = nullptr;
    presentation::Colour Rim() const noexcept { return _rim; }
    // Repaints only for a change of the colour.
    void SetRim(presentation::Colour rim);
    void Paint(platform::ui::Painter& painter) const;

   private:
    presentation::Colour _rim = presentation::UiPalette::Bone;
  };

  struct Marker {
    PingMarkers::Badge* Badge = nullptr;
    CalloutIcon* Icon = nullptr;
    std::unique_ptr<EdgePin> Pin;
    PlayerTag* Tag = nullptr;
    std::string Key;
    bool HasKey = false;
    int Shown = 0;
    int Id = 0;
    float Depth = 0.0f;
    // The style values last written.
    int Display = -1;
    float Opacity = -1.0f;
    float ScaleX = std::numeric_limits<float>::quiet_NaN();
    float ScaleY = std::numeric_limits<float>::quiet_NaN();
    int Callout = -1;
  };

  explicit PingMarkers(platform::ui::Element& root);
  ~PingMarkers();
  PingMarkers(const PingMarkers&) = delete;
  PingMarkers& operator=(const PingMarkers&) = delete;

  platform::ui::Element& Layer() const noexcept { return *_layer; }
  bool Numbered = false;

  void Bind(const presentation::PingBoard* board);
  const presentation::PingBoard* Board() const noexcept { return _board; }
  void OnPlaced(const presentation::LivePing& ping);
  // `safe` of width 0 stands for the whole layer; `blockers` and
  // `pinnedBlockers` may be null. `deltaTime` is the frame's unscaled delta.
  void Show(const std::vector<presentation::LivePing>* live, float now,
            const platform::Camera* camera, platform::Rect safe,
            const std::vector<platform::Rect>* blockers, bool hidden,
            const std::vector<platform::Rect>* pinnedBlockers, float deltaTime);
  void Hide();
  // Unbinds and takes the layer out of the tree.
  void Dispose();

  platform::ui::Element* BadgeOf(int playerId) const;
  PlayerTag* TagOf(int playerId) const;
  float PinOf(int playerId) const;
  const Marker* MarkerOf(int playerId) const;
  // The far-to-near order the badges were last stacked in.
  const std::vector<Marker*>& Stacked() const noexcept { return _stacked; }

  static float Bob(float age) noexcept;
  static float Ease(float t) noexcept { return 1.0f - (1.0f - t) * (1.0f - t); }
  // Points near or behind the camera are pushed to twice its near clip
  // before projecting, so they land toward their side instead of mirrored.
  platform::Vector2 ThroughCamera(platform::Vector3 world) const;

 private:
  Marker& MarkerFor(int playerId);
  void Draw(const std::vector<presentation::LivePing>* live, float now, bool project,
            platform::Rect safe, const std::vector<platform::Rect>* blockers, bool hidden,
            const std::vector<platform::Rect>* pinnedBlockers, float deltaTime);
  void Stack();

  platform::ui::Element* _layer = nullptr;
  std::vector<std::unique_ptr<Marker>> _markers;
  std::vector<Marker*> _drawn;
  std::vector<Marker*> _stacked;
  std::vector<platform::Rect> _occupiedEdge;
  const presentation::PingBoard* _board = nullptr;
  std::weak_ptr<const int> _boardAlive;
  int _placedHandler = 0;
  const platform::Camera* _camera = nullptr;
  int _frame = 0;
};

}  // namespace ui
