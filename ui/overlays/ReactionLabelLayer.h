#pragma once
// The floating reaction words over one layer element: made at the reaction,
// popped, risen, drifted, faded and taken out of the layer at the end of
// their life, kept for the next reaction so a fight makes no new labels once
// warm. A plain object; `ReactionLabels` feeds it.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/core/Rect.h"
#include "platform/ui/Element.h"
#include "sim/core/SimEnums.h"
#include "sim/core/SimEvent.h"
#include "ui/kit/OverlayWrite.h"

namespace platform {
class Camera;
}

namespace ui {

class ReactionLabelLayer {
 public:
  static constexpr float RiseMetres = 1.2f;
  static constexpr float StartHeight = 2.0f;
  using Projector = std::function<platform::Vector2(platform::Vector3)>;

  struct Floating {
    platform::ui::Label* Label = nullptr;
    sim::ReactedState State = sim::ReactedState::None;
    platform::Vector3 Origin{};
    platform::Vector2 Slot{};
    float Tilt = 0.0f;
    float Drift = 0.0f;
    float Age = 0.0f;
    float Lifetime = 0.0f;
    int CycleStep = 0;
    // Where the label stepped to, off its own place, to keep clear of what
    // else is drawn over the world.
    platform::Vector2 Clear{};
    float Left = OverlayWrite::Unset, Top = OverlayWrite::Unset, Opacity = OverlayWrite::Unset;
    float ScaleX = OverlayWrite::Unset, ScaleY = OverlayWrite::Unset,
          Rotation = OverlayWrite::Unset;
  };

  // Labels built with the layer, of each kind (plain, and the triple
  // reaction's glowing word): the staged run's ten minutes of fights peak at
  // 87 plain and 94 glowing words alive at once, and a label made or lent at
  // a word builds text, so each kind is sized a little over its peak
  // (`velmora_bench_frame --long run` prints what was lent and made).
  static constexpr int PlainAhead = 96;
  static constexpr int GlowingAhead = 96;
  // The inline values a label is ever written.
  static constexpr std::size_t InlineStyles = 8;

  explicit ReactionLabelLayer(platform::ui::Element& layer, int plainAhead = PlainAhead,
                              int glowingAhead = GlowingAhead);

  int LiveCount() const noexcept { return static_cast<int>(_live.size()); }
  int PeakLive = 0;
  // Labels taken at a word from the other kind's kept ones (their glow
  // rewritten) and made at a word: both build text, and a pool that fits
  // its fight leaves both at 0.
  int Lent = 0;
  int Made = 0;
  const std::vector<Floating>& Live() const noexcept { return _live; }

  void Spawn(const sim::SimEvent& e);
  // Without `project` the camera's screen point on the layer's panel. A
  // label never rises above `keepBelow` (panel units; 0 for none): the HUD's
  // top band of room chip and boss bar stays readable under a fight's words.
  // With `room` (what else is drawn over the world, in panel units) each
  // placed label steps clear of it and of the labels placed before it, the
  // oldest first, and its box is added to it.
  void Update(float deltaTime, const platform::Camera* camera, const Projector* project,
              float keepBelow = 0.0f, std::vector<platform::Rect>* room = nullptr);
  // The box a label's word fills at its present scale, centred on its
  // place.
  static platform::Vector2 WordSize(const Floating& f, float scale);
  void Clear();
  // Labels of ended reactions, out of the layer, waiting for the next.
  int KeptCount() const noexcept { return static_cast<int>(_plain.size() + _glowing.size()); }

 private:
  void Keep(const Floating& f);
  std::unique_ptr<platform::ui::Element> MakeLabel(bool glows) const;

  std::vector<Floating> _live;
  // Kept labels by whether they carry the triple reaction's text-shadow.
  std::vector<std::unique_ptr<platform::ui::Element>> _plain;
  std::vector<std::unique_ptr<platform::ui::Element>> _glowing;
  std::string _markup;
  platform::ui::Element* _layer;
  int _serial = 0;
};

}  // namespace ui
