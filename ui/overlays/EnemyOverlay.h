#pragma once
// Over every enemy worth reading, a small panel above its head: a health bar
// with its trail and ward, status frames with their time left and stacks, a
// practice dummy's meter; and the merged damage numbers of hits on enemies.
// It reads the frame's events in the update phase and redraws after every
// frame's updates; it writes nothing to the world.
#include <array>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Random.h"
#include "platform/ui/Element.h"
#include "sim/core/Vec2.h"
#include "ui/kit/IconCatalogs.h"
#include "ui/kit/OverlayWrite.h"
#include "ui/overlays/BlindVeilLayer.h"
#include "ui/overlays/DamageNumberMerger.h"
#include "ui/overlays/OverlayTracker.h"
#include "ui/overlays/StatusFrame.h"

namespace game {
class SimRunner;
class GameLoop;
}  // namespace game

namespace sim {
class SimWorld;
struct SimEvent;
struct EnemyState;
}  // namespace sim

namespace platform {
class Camera;
}

namespace ui {

class EnemyOverlay : public platform::Component {
 public:
  static constexpr int ExecutionOrder = 1150;
  static constexpr std::uint64_t DriftSeed = 7;
  // Metres above the ground where a barrel's bar stands.
  static constexpr float BarrelHeight = 1.66f;
  // Panels, and frames of each status, built with the overlay: a crowded
  // fight's peak, so a fight builds none; past it they are built as needed.
  // An enemy on screen shows one while its bar or a status shows, so the
  // worst room's peak crowd (about 156 alive) may want one each: panels for
  // 160, up to 15 of them elite. Frames by the order of the status look,
  // with room to spare over what that crowd shows at once: 42 burning, 83 chilled, 75 shocked, 30
  // blind, 38 frozen, 58 brittle, 32 hastened, and 24 of any other.
  static constexpr int PanelsAhead = 160;
  static constexpr std::array<int, OverlayTracker::StatusCount> FramesAheadOf{
      48, 96, 88, 24, 36, 44, 24, 68, 24, 24, 24, 24, 36, 24};
  // Of those, panels whose bar wears the elite class from the start. A
  // panel keeps the class it was last shown with and goes to an enemy of
  // the same standing, so a fight's bars change class only past the peaks.
  static constexpr int ElitePanelsAhead = 15;
  // Inline values a built-ahead element has room for: an anchor's place
  // and box, shown or not, a label's fade, scale and colour.
  static constexpr std::size_t WrittenStyles = 8;

  struct Panel {
    platform::ui::Element* Anchor = nullptr;
    platform::ui::Element* Root = nullptr;
    platform::ui::Element* Bar = nullptr;
    platform::ui::Element* Trail = nullptr;
    platform::ui::Element* Fill = nullptr;
    platform::ui::Element* Ward = nullptr;
    platform::ui::Element* Row = nullptr;
    platform::ui::Element* Meter = nullptr;
    platform::ui::Label* MeterText = nullptr;
    std::array<StatusFrame*, OverlayTracker::StatusCount> Frames{};
    int RootDisplay = -1, BarDisplay = -1, WardDisplay = -1, Elite = -1, MeterDisplay = -1;
    float BarOpacity = OverlayWrite::Unset;
    float FillScale = OverlayWrite::Unset, FillY = OverlayWrite::Unset;
    float TrailScale = OverlayWrite::Unset, TrailY = OverlayWrite::Unset;
    float WardScale = OverlayWrite::Unset, WardY = OverlayWrite::Unset;
    float AnchorX = OverlayWrite::Unset, AnchorY = OverlayWrite::Unset;
    std::array<int, OverlayTracker::StatusCount> FrameDisplay{};
    bool Dormant = false;
    presentation::StatusVisual ShownStatuses = presentation::StatusVisual::None;
  };

  // The cached look of one number's label, kept with the pooled number.
  struct NumberView {
    platform::ui::Element* Anchor = nullptr;
    platform::ui::Label* Label = nullptr;
    int Shown = -1;
    float X = OverlayWrite::Unset, Y = OverlayWrite::Unset;
    float Opacity = OverlayWrite::Unset;
    float ScaleX = OverlayWrite::Unset, ScaleY = OverlayWrite::Unset;
    int Hit = -1, Teammate = -1, Dot = -1;
    std::uint32_t Colour = 0;
    // Where the number stepped to, off its own place, to keep clear of
    // the bars, names and words about it.
    platform::Vector2 Clear{};
  };

  // Health bars over damaged demolition barrels, one entry per barrel spot.
  class BarrelBars {
   public:
    struct Entry {
      EnemyOverlay::Panel Panel;
      sim::Vec2 Position{};
      float Health = 1.0f;
      float Trail = 1.0f;
      float LastHit = 0.0f;
    };

    // `before` is the element the bars go under (appended when none); with a
    // capture size the bars are placed in those pixels instead of the panel's.
    void Show(const sim::SimWorld& world, platform::ui::Element* layer,
              const platform::Camera* camera, platform::ui::Element* before, bool blind,
              sim::Vec2 blindAt, float now, float deltaTime,
              std::optional<platform::Vector2> captureSize = std::nullopt);
    void Clear();
    // The entry of a spot index, or nullptr before that spot was first damaged.
    const Entry* At(int index) const;

   private:
    void Make(Entry& entry, platform::ui::Element* before);

    std::vector<std::unique_ptr<Entry>> _spots;
    platform::ui::Element* _layer = nullptr;
  };

  // Without `ahead` nothing is built before a fight asks for it.
  EnemyOverlay(game::SimRunner* runner, const StatusIcons* icons, bool ahead = true);
  ~EnemyOverlay() override;

  // Tests build on their own root and tear down before that root goes.
  void Build(platform::ui::Element& root);
  void Teardown();
  bool Built() const noexcept { return _layer != nullptr; }

  // The two passes; `now` and `deltaTime` are the frame's game time.
  void ReadEvents(const game::GameLoop& loop, int localId, float now);
  void Draw(const game::GameLoop& loop, int localId, const platform::Camera& camera, float now,
            float deltaTime);

  OverlayTracker& Tracker() noexcept { return _tracker; }
  platform::ui::Element* Layer() const noexcept { return _layer; }
  // The layer of the damage numbers, last in `Layer`.
  platform::ui::Element* NumberLayer() const noexcept { return _numberLayer; }
  const DamageNumberMerger& Numbers() const noexcept { return _numbers; }
  const BarrelBars& Barrels() const noexcept { return _barrelBars; }
  const Panel* PanelOf(int enemyId) const;
  // Frames kept for the status at `index` of the look's order.
  int KeptFrames(int index) const noexcept {
    return static_cast<int>(_keptFrames[static_cast<std::size_t>(index)].size());
  }
  bool Blind() const noexcept { return _blind; }
  const BlindVeilLayer* Veil() const noexcept { return _veil.get(); }
  // Live numbers whose label is shown this frame.
  int ShownNumbers() const noexcept { return _shownNumbers; }
  // What the overlay drew over the world this frame, in panel units: each
  // shown panel's bar, status row and meter, then each shown number.
  std::span<const platform::Rect> WorldMarks() const noexcept { return _marks; }
  // Whether a viewport point (x, y in 0..1, z the depth) counts as on screen.
  static bool OnScreen(const platform::Camera& camera, platform::Vector3 world,
                       platform::Vector3& viewport);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;
  void OnAfterFrame() override;

 private:
  void AddNumber(const game::GameLoop& loop, const sim::SimEvent& hit, int localId, float now);
  void DrawEnemy(const sim::EnemyState& enemy, const game::GameLoop& loop,
                 const platform::Camera& camera, int tick, float timerTick, float now, float dt);
  void DrawNumbers(const platform::Camera& camera, float now);
  // The box a shown panel fills above its anchor point `at`.
  static platform::Rect PanelBox(const Panel& panel, platform::Vector2 at);
  void ShowMeter(Panel& panel, const sim::SimWorld& world, const sim::EnemyState& enemy, int tick);
  StatusFrame& Frame(Panel& panel, int index);
  // The frame of the status at `index`, out of the panel's row, back with
  // the frames kept for that status.
  void KeepFrame(Panel& panel, std::size_t index);
  std::unique_ptr<StatusFrame> MakeFrame(int index) const;
  NumberView& MakeView(DamageNumberMerger::Number& number);
  Panel& Take(int enemyId, bool elite);
  void Hide(int enemyId);
  // Farther from the blind's drawn position than they see.
  static bool BeyondSight(sim::Vec2 blindAt, sim::Vec2 at) noexcept;
  void Release(int enemyId);
  std::unique_ptr<Panel> Build();
  platform::Vector2 ToPanel(const platform::Camera& camera, platform::Vector3 world) const;
  static platform::Vector2 ToLayer(const platform::ui::Element& layer,
                                   const platform::Camera& camera, platform::Vector3 world);

  game::SimRunner* _runner;
  const StatusIcons* _icons;
  bool _ahead;
  BarrelBars _barrelBars;
  OverlayTracker _tracker;
  // Sorted by enemy id: finding one is a search, adding one takes no node.
  std::vector<std::pair<int, std::unique_ptr<Panel>>> _shown;
  std::vector<std::unique_ptr<Panel>> _free;
  // Frames of released panels, out of any row, by status: the next panel
  // to show that status takes one instead of building it.
  std::array<std::vector<std::unique_ptr<StatusFrame>>, OverlayTracker::StatusCount> _keptFrames;
  std::vector<int> _stale;
  std::vector<int> _seen;  // sorted; a vector keeps its room across frames
  DamageNumberMerger _numbers;
  std::vector<DamageNumberMerger::Number*> _expired;
  std::unordered_map<const DamageNumberMerger::Number*, NumberView> _views;
  platform::Random _drift{DriftSeed};
  platform::ui::Element* _layer = nullptr;
  platform::ui::Element* _numberLayer = nullptr;
  bool _blind = false;
  sim::Vec2 _blindAt{};
  const sim::SimWorld* _blindWorld = nullptr;
  int _blindPlayer = 0;
  int _shownNumbers = 0;
  std::vector<platform::Rect> _marks;
  // The marks the numbers keep clear of: the player bars' and this
  // overlay's own.
  std::vector<platform::Rect> _room;
  std::unique_ptr<BlindVeilLayer> _veil;
  const platform::Camera* _camera = nullptr;
  BlindVeilLayer::Projector _project;
};

}  // namespace ui
