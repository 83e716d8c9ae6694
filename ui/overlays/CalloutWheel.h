#pragma once
// The callout wheel: four wedges (Rally up, Attack right, Retreat down,
// Careful left) around a centre disc that stands for the plain ping, 192 by
// 192 pixels, shown under the pointer or finger while a callout gesture is
// held. Its host keeps it on the desktop or the touch layer and drives it
// from the input's state every frame.
#include <array>
#include <memory>

#include "platform/core/MathTypes.h"
#include "platform/ui/Element.h"
#include "platform/ui/Panel.h"
#include "presentation/kit/UiPalette.h"
#include "sim/core/PlayerCommand.h"
#include "ui/overlays/CalloutIcon.h"

namespace game {
class CalloutInput;
}

namespace sim {
class SimWorld;
}

namespace ui {

class CalloutWheel : public platform::ui::Element {
 public:
  static constexpr float Gap = 5.0f;
  static constexpr float WedgeIcon = 38.0f;
  static constexpr float CentreIcon = 36.0f;
  static constexpr float LabelGap = 4.0f;
  static constexpr float UnlitIcon = 0.72f;
  static constexpr float InnerRadius = 42.5f;
  static constexpr float OuterRadius = 94.0f;
  static constexpr float DiscRadius = 37.5f;
  static constexpr std::array<sim::Callout, 4> Ring = {
      sim::Callout::Rally, sim::Callout::Attack, sim::Callout::Retreat, sim::Callout::Careful};

  class Slot : public platform::ui::Element {
   public:
    explicit Slot(sim::Callout callout);

    sim::Callout Callout() const noexcept { return _callout; }
    bool On() const noexcept { return _on; }
    void SetOn(bool on);
    bool Cooling() const noexcept { return _cooling; }
    void SetCooling(bool cooling);
    CalloutIcon& Icon() const noexcept { return *_icon; }
    platform::ui::Label* TextLabel() const noexcept { return _label; }
    bool IsCentre() const noexcept { return _isCentre; }

    // The slot's look in its state.
    presentation::Colour GlyphTint() const noexcept;
    presentation::Colour FillColour() const noexcept;
    presentation::Colour RimColour() const noexcept;
    float RimWidth() const noexcept;

   private:
    void Refresh();
    void Draw(platform::ui::Painter& painter);

    sim::Callout _callout;
    CalloutIcon* _icon = nullptr;
    platform::ui::Label* _label = nullptr;
    bool _isCentre;
    bool _on = false;
    bool _cooling = false;
  };

  CalloutWheel();

  // Centres the wheel on the panel point; the tint is not used.
  void Show(platform::Vector2 panelCentre, presentation::Colour tint = {});
  void Highlight(sim::Callout callout);
  void SetCooling(bool cooling);
  void Hide();
  bool Shown() const noexcept { return _shown; }
  // The centre for Ping, else that wedge, else none.
  Slot* Wedge(sim::Callout callout) const noexcept;
  // Panel space: up (0, −1) Rally, right Attack, left Careful, down Retreat.
  static platform::Vector2 Direction(sim::Callout callout) noexcept;

 private:
  Slot* _centre = nullptr;
  std::array<Slot*, 4> _wedges{};
  bool _shown = false;
};

class CalloutWheelHost {
 public:
  // What the touch controls tell the host; none until they exist.
  struct TouchState {
    bool PingWheelOpen = false;
    platform::Vector2 PingWheelCentre{0.0f};
    sim::Callout PingHighlighted = sim::Callout::Ping;
    bool PingCooling = false;
  };

  explicit CalloutWheelHost(platform::ui::Element& root);
  ~CalloutWheelHost();
  CalloutWheelHost(const CalloutWheelHost&) = delete;
  CalloutWheelHost& operator=(const CalloutWheelHost&) = delete;

  static std::unique_ptr<platform::ui::Element> FullScreen(std::string name);
  // The screen point (x, screen height − y) in panel coordinates.
  static platform::Vector2 ToPanel(const platform::ui::Panel& panel, platform::Vector2 screenYUp);

  void Update(const game::CalloutInput* input, const sim::SimWorld* world, int playerId,
              bool hidden);
  void UpdateTouch(const TouchState* mobile, const sim::SimWorld* world, int playerId, bool hidden);
  void Show(platform::Vector2 centre, const sim::SimWorld* world, int playerId,
            sim::Callout highlighted, bool cooling);
  void Dispose();

  platform::ui::Element* Layer() const noexcept { return _layer; }
  platform::ui::Element* TouchLayer() const noexcept { return _touchLayer; }
  CalloutWheel* Wheel() const noexcept { return _wheel; }

 private:
  void Into(platform::ui::Element& layer);

  platform::ui::Element* _root = nullptr;
  platform::ui::Element* _layer = nullptr;
  platform::ui::Element* _touchLayer = nullptr;
  // Held here while out of the tree.
  std::unique_ptr<platform::ui::Element> _layerOwned;
  std::unique_ptr<platform::ui::Element> _touchOwned;
  std::unique_ptr<platform::ui::Element> _wheelOwned;
  CalloutWheel* _wheel = nullptr;
  bool _touchOpen = false;
};

}  // namespace ui
