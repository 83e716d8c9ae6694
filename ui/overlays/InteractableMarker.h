#pragma once
// The three marks of one interactable: a glowing rounded-rectangle ring on
// the floor that pulses while ready and dims once used, a hex badge with its
// icon floating above it (bobbing, fading, edge-pinned unless pinning is
// off), and a plate under it with the name, a progress line and a key
// prompt. Its owner drives it every frame.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/MathTypes.h"
#include "platform/core/Rect.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Properties.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/Element.h"
#include "sim/core/Vec2.h"
#include "ui/kit/EdgePin.h"
#include "ui/kit/IconCatalogs.h"
#include "ui/overlays/KeyPrompt.h"

namespace platform {
class Camera;
class GameObject;
class MeshRenderer;
class Transform;
namespace ui {
class Panel;
}
}  // namespace platform

namespace ui {

enum class MarkerState : int { Hidden = 0, Ready = 1, Used = 2 };

class InteractableMarker {
 public:
  static constexpr float IconHeight = 3.8f;
  static constexpr float BobDepth = 0.12f;
  static constexpr float BobRate = 0.45f;
  static constexpr float OverTopLift = 75.0f;
  static constexpr float BobPixels = 4.0f;
  static constexpr float IconFade = 0.4f;
  static constexpr float UsedGlow = 0.3f;
  static constexpr float RingMargin = 0.35f;
  static constexpr float RingCorner = 0.8f;
  // Pixels between a plate stepped below the local player's name and it.
  static constexpr float PlateGap = 2.0f;

  // What one frame shows; points are on the simulation plane.
  struct Showing {
    const platform::Camera* Camera = nullptr;
    sim::Vec2 Point{};
    platform::Vector2 Half{0.0f, 0.0f};
    sim::Vec2 PromptPoint{};
    MarkerState State = MarkerState::Ready;
    // An icon image's name, kept by the caller while showing (the catalogues
    // hold theirs for good).
    std::string_view Icon;
    std::string_view Name;
    std::string_view Prompt;
    bool Overlays = true;
    platform::Rect Safe{};
    const std::span<const platform::Rect>* Blockers = nullptr;
    std::optional<platform::Bounds> IconOver;
    // A panel standing open over the world here (a station's), in the
    // host's panel units: a badge that would lie on it is not drawn, so it
    // never covers the panel's text.
    std::optional<platform::Rect> GiveWay;
    // The local player's bar and name, in the host's panel units: a plate
    // that would hang over them hangs just below them instead.
    std::optional<platform::Rect> KeepClear;
    float PromptHeight = InteractPrompt::Height;
    std::string_view Progress;
    bool ImmediateDodge = false;
    float IconHeight = InteractableMarker::IconHeight;
    float RingWidth = 0.1f;
    // The frame's unscaled delta and time.
    float DeltaTime = 0.0f;
    float Time = 0.0f;
  };

  InteractableMarker(platform::Transform* worldParent, platform::ui::Element& host,
                     platform::MaterialPtr glow);
  ~InteractableMarker();
  InteractableMarker(const InteractableMarker&) = delete;
  InteractableMarker& operator=(const InteractableMarker&) = delete;

  platform::MaterialPtr Glow() const;
  void SetGlow(platform::MaterialPtr glow);
  platform::MeshRenderer* Ring() const noexcept { return _ring; }
  platform::GameObject* Root() const noexcept { return _root; }
  platform::Mesh* RingMesh() const noexcept { return _ringMesh.get(); }
  int RingBuilds() const noexcept { return _ringBuilds; }
  platform::Vector2 RingHalf() const noexcept { return _ringHalf; }
  platform::ui::Element& Badge() const noexcept { return *_badge; }
  platform::ui::Element& Icon() const noexcept { return *_icon; }
  EdgePin& BadgePin() noexcept { return _pin; }
  bool PinToEdge() const noexcept { return _pinToEdge; }
  void SetPinToEdge(bool pin);
  platform::ui::Element& Plate() const noexcept { return *_plate; }
  platform::ui::Element& NamePlate() const noexcept { return *_namePlate; }
  platform::ui::Label& ProgressLabel() const noexcept { return *_progress; }
  KeyPrompt& Prompt() const noexcept { return *_prompt; }
  const std::string& Name() const;
  float IconShown() const noexcept { return _iconShown; }

  void Show(const Showing& s);
  void Hide();
  void Place(platform::Vector2 anchor, platform::Rect safe,
             const std::span<const platform::Rect>* blockers, bool immediateDodge, float deltaTime);
  // Destroys the world object and takes the badge and plate out of the tree.
  void Dispose();

  // The top centre of the box on screen, raised to the box's highest point.
  static platform::Vector2 OverTop(const platform::ui::Panel& panel, const platform::Bounds& bounds,
                                   const platform::Camera& camera);

 private:
  void Tint(platform::Color colour);
  // Whether the badge was placed (at `badgeX`).
  bool ShowBadge(const Showing& s, float& badgeX);
  // The plate's left edge is the badge's when it stands under one.
  void StepBelow(const Showing& s, std::optional<float> left);

  platform::GameObject* _root = nullptr;
  platform::MeshRenderer* _ring = nullptr;
  platform::MeshPtr _ringMesh;
  platform::PropertyBlock _block;
  float _ringWidth = -1.0f;
  platform::Vector2 _ringHalf{-1.0f, -1.0f};
  int _ringBuilds = 0;
  platform::ui::Element* _host = nullptr;
  platform::ui::Element* _badge = nullptr;
  // Set by the badge's construction, before the pin.
  platform::ui::Element* _icon;
  platform::ui::Element* _plate = nullptr;
  platform::ui::Element* _namePlate = nullptr;
  platform::ui::Label* _name = nullptr;
  platform::ui::Label* _progress = nullptr;
  KeyPrompt* _prompt = nullptr;
  float _iconShown = 0.0f;
  platform::Vector2 _badgeSize{0.0f, 0.0f};
  EdgePin _pin;
  bool _pinToEdge = true;
  bool _disposed = false;
  // The style values last written.
  IconImage _iconImage;
  float _badgeOpacity = -1.0f;
  int _badgeShown = -1;
  int _plateShown = -1;
  int _namePlateShown = -1;
  int _promptShown = -1;
  int _progressShown = -1;
  int _bare = -1;
};

}  // namespace ui
