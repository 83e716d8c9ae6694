#pragma once
// Over every player, a bar with the name (or "YOU"), segmented health with
// ward and a draining ghost, the down and saved looks, and the status chips
// above the head; over every ice effigy, its health and the two area buffs
// that guard it; an edge-pinned revive marker over each downed player; and
// under the feet, the damage each player takes. Drawn after every frame's
// updates from the loop's latest world; it writes nothing to the world.
#include <array>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Random.h"
#include "platform/core/Rect.h"
#include "platform/ui/Element.h"
#include "sim/core/SimEvent.h"
#include "ui/hud/HudModel.h"
#include "ui/kit/IconCatalogs.h"
#include "ui/kit/OverlayWrite.h"
#include "ui/kit/SegmentBar.h"
#include "ui/overlays/DamageNumberMerger.h"
#include "ui/overlays/ReviveMarker.h"
#include "ui/overlays/StatusFrame.h"
#include "ui/overlays/UltimateName.h"

namespace game {
class SimRunner;
class GameLoop;
}  // namespace game

namespace presentation {
class ShownPlayers;
class IReviveMarkers;
}  // namespace presentation

namespace platform {
class Camera;
}

namespace ui {

// What the revive markers keep clear of on the HUD: its safe rectangle, its
// blockers and the spectate banner. The HUD view is one and hands itself to
// the bars it sets up.
class ReviveClearance {
 public:
  virtual platform::Rect ReviveSafeRect() const = 0;
  virtual const std::vector<platform::Rect>& ReviveBlockers() = 0;
  // The box the spectate banner paints, in panel units; empty while it is
  // hidden. The HUD view's one answer serves the reaction words as well.
  virtual platform::Rect BannerBox() const = 0;

 protected:
  ~ReviveClearance() = default;
};

// Tells a hit a ward swallowed from a plain zero-damage hit: a player's
// ward hit pairs with that player's next hit in the same frame's events.
class BlockedPairing {
 public:
  bool Take(const sim::SimEvent& e);
  void Clear() noexcept { _warded.clear(); }

 private:
  std::vector<int> _warded;
};

class PlayerBars : public platform::Component {
 public:
  static constexpr int ExecutionOrder = 1190;
  static constexpr float Drop = 10.0f;
  static constexpr float NameHeight = 3.0f;
  static constexpr float ChipHeight = 2.9f;
  static constexpr float EffigyBarHeight = 2.4f;
  static constexpr float EffigyChipHeight = 2.75f;
  static constexpr float GhostDrainPerSecond = 0.6f;
  static constexpr float SavedSeconds = 0.75f;
  static constexpr int BlockedShown = -2;
  static constexpr int DodgedShown = -3;
  static constexpr std::uint64_t TakenDriftSeed = 11;
  static constexpr std::array<platform::Vector2, 5> UnderFeetSlots{
      platform::Vector2{0.0f, 0.0f}, platform::Vector2{-96.0f, 0.0f},
      platform::Vector2{96.0f, 0.0f}, platform::Vector2{-48.0f, 44.0f},
      platform::Vector2{48.0f, 44.0f}};
  static constexpr std::size_t StatusCount = HudModel::PlayerStatusOrder.size();

  struct Bar {
    platform::ui::Element* Root = nullptr;
    SegmentBar* Segments = nullptr;
    platform::ui::Label* Name = nullptr;
    platform::ui::Label* Title = nullptr;
    platform::ui::Label* Down = nullptr;
    std::string ShownName;
    bool NameSet = false;
    float Ghost = 1.0f;
    float SavedUntil = -std::numeric_limits<float>::infinity();
    platform::ui::Element* Chips = nullptr;
    platform::ui::Element* Row = nullptr;
    std::array<StatusFrame*, StatusCount> Frames{};
    std::array<int, StatusCount> Seen{};
    std::array<int, StatusCount> FrameDisplay{};
    int RootDisplay = -1, ChipsDisplay = -1, DownClass = -1, SavedClass = -1, LocalClass = -1;
    float Left = OverlayWrite::Unset, Top = OverlayWrite::Unset;
    float ChipLeft = OverlayWrite::Unset, ChipTop = OverlayWrite::Unset;
    float Opacity = OverlayWrite::Unset, ChipOpacity = OverlayWrite::Unset;
  };

  struct TakenView {
    platform::ui::Label* Label = nullptr;
    int Shown = -1, StatusClass = -1, MessageClass = -1;
    float Left = OverlayWrite::Unset, Top = OverlayWrite::Unset, Opacity = OverlayWrite::Unset;
    float ScaleX = OverlayWrite::Unset, ScaleY = OverlayWrite::Unset;
    std::uint32_t Colour = 0;
  };

  // With `ahead`, a label for every number the taken merger can hold is
  // built with the bars, so a fight's hits build none; the hub, where no one
  // is hit, builds them as needed.
  PlayerBars(game::SimRunner* runner, const StatusIcons* icons, bool ahead = true);
  ~PlayerBars() override;

  void Build(platform::ui::Element& root);
  void Teardown();
  bool Built() const noexcept { return _layer != nullptr; }

  // One frame; `revives` and `hud` may be none.
  void Draw(const game::GameLoop& loop, int localId, const platform::Camera& camera,
            const presentation::ShownPlayers* world, const presentation::IReviveMarkers* revives,
            ReviveClearance* hud, float now, float deltaTime, float unscaledDeltaTime);
  void AddPinnedReviveBounds(std::vector<platform::Rect>& blockers) const;
  // What the markers keep clear of in the frames the component draws itself.
  void SetClearance(ReviveClearance* clearance) noexcept { _clearance = clearance; }

  static std::unique_ptr<Bar> Build(const std::string* name, bool local);
  static void ShowIdentity(Bar& bar, bool local, const std::string* name);
  static void ShowName(Bar& bar, const std::string* name);
  // Stand-alone over-head bars for the style guide; a null name is the
  // local player's bar without a name.
  static std::unique_ptr<platform::ui::Element> Sample(const std::string* name, float fill,
                                                       int segments, bool down);
  static std::unique_ptr<platform::ui::Element> SampleWard(const std::string* name, float health,
                                                           float max, float ward);

  const Bar* BarOf(int playerId) const;
  const Bar* EffigyBarOf(int effigyId) const;
  const ReviveMarker* MarkerOf(int playerId) const;
  const UltimateName* NameOf(int playerId) const;
  // Spells `ultimate` over the player; nothing for no ultimate.
  void CastName(int playerId, sim::AbilityId ultimate, bool local, float now);
  const DamageNumberMerger& Taken() const noexcept { return _taken; }
  platform::ui::Element* Layer() const noexcept { return _layer; }
  platform::ui::Element* TakenLayer() const noexcept { return _takenLayer; }
  platform::ui::Element* ReviveLayer() const noexcept { return _reviveLayer; }
  const TakenView* TakenViewOf(const DamageNumberMerger::Number& number) const;
  // What stands over the players this frame, in panel units: each shown
  // bar with its name and its DOWN, each row of status chips, and each
  // shown revive marker.
  std::span<const platform::Rect> WorldMarks() const noexcept { return _marks; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnAfterFrame() override;

 private:
  // The saved look, a ward's shatter and an ultimate's name, from the
  // frame's events.
  void ReadBarEvents(std::span<const sim::SimEvent> events, int localId, float now);
  // The player's bar with its name, its status chips and its ultimate's
  // name, each where the player stands this frame.
  void DrawBar(const game::GameLoop& loop, const sim::PlayerState& player, int localId,
               const platform::Camera& camera, const presentation::ShownPlayers* view,
               float renderTick, float now, float deltaTime);
  // The bars, names and markers of players no longer in the world go.
  void DropStale();
  Bar& Take(int playerId);
  void BuildChips(Bar& bar);
  StatusFrame& Frame(Bar& bar, std::size_t index);
  void ShowChips(Bar& bar, const sim::PlayerState& player, const sim::SimWorld& world,
                 float renderTick, platform::Vector3 feet, const platform::Camera& camera);
  Bar& TakeEffigy(int effigyId);
  void DrawEffigyBars(const sim::SimWorld& world, int localId, const platform::Camera& camera,
                      float deltaTime);
  void ShowEffigyBuffs(Bar& bar, const sim::SimWorld& world, const sim::EffigyState& effigy,
                       platform::Vector3 head, float opacity, const platform::Camera& camera);
  void DrawRevives(const sim::SimWorld& world, const presentation::IReviveMarkers* revives,
                   ReviveClearance* hud, const platform::Camera& camera, float dt,
                   float unscaledDt);
  void AddTaken(const sim::SimEvent& hit, bool status, bool blocked, bool dodged, int localId,
                float now);
  void DrawTaken(const sim::SimWorld& world, const platform::Camera& camera, float now);
  TakenView& TakenFor(DamageNumberMerger::Number& number);
  // The box a shown bar fills, its top centre at `at`.
  static platform::Rect BarBox(const Bar& bar, bool down, platform::Vector2 at);
  bool Project(const platform::Camera& camera, platform::Vector3 world,
               platform::Vector2& panel) const;

  game::SimRunner* _runner;
  ReviveClearance* _clearance = nullptr;
  const StatusIcons* _icons;
  std::unordered_map<int, std::unique_ptr<Bar>> _bars;
  std::vector<int> _stale;
  std::vector<int> _seen;  // sorted; a vector keeps its room across frames
  platform::ui::Element* _layer = nullptr;
  platform::ui::Element* _reviveLayer = nullptr;
  platform::ui::Element* _nameLayer = nullptr;
  struct NameView {
    UltimateName* Name = nullptr;
    float Left = OverlayWrite::Unset, Top = OverlayWrite::Unset;
  };
  std::unordered_map<int, NameView> _names;
  std::unordered_map<int, std::unique_ptr<ReviveMarker>> _revives;
  // By effigy id; an ended effigy's bar is kept hidden for the next one.
  std::vector<std::pair<int, std::unique_ptr<Bar>>> _effigyBars;
  std::vector<std::unique_ptr<Bar>> _keptEffigyBars;
  std::vector<int> _effigySeen;
  std::vector<platform::Rect> _reviveBlockers;
  DamageNumberMerger _taken;
  std::vector<platform::Rect> _marks;
  // The taken numbers' placed boxes, after what they keep clear of: the
  // bars, the enemies' panels and numbers and the reaction words.
  std::vector<platform::Rect> _takenBounds;
  std::vector<DamageNumberMerger::Number*> _takenExpired;
  std::vector<std::pair<int, platform::Vector3>> _feet;
  const platform::Vector3* Feet(int playerId) const noexcept;
  platform::Random _takenDrift{TakenDriftSeed};
  platform::ui::Element* _takenLayer = nullptr;
  BlockedPairing _blocked;
  bool _ahead;
  // Sorted by number: the merger's numbers are few and live as long as it.
  std::vector<std::pair<const DamageNumberMerger::Number*, TakenView>> _takenViews;
};

}  // namespace ui
