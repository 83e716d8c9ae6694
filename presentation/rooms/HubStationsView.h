/*
 * Declares the station view as a component that also serves as the interface's IHubStations.
 * Configure hands over the scene objects and Bind the runner; either may come first, and missing
 * ones leave their part of the drawing out. OnAfterFrame then calls Draw, which refreshes the
 * rows, the seat states and the guide path that the accessors expose. The spans and references
 * handed out point into this object's own storage, so they show the last drawn frame and should
 * not be kept across a new Configure.
 */
#pragma once
// Makes the hub's stations show the hub's state after every frame: the
// waystone's glow by party role, a row of seat plates at the run portal and
// at the practice portal with each seat's vote, the countdown ring of the
// portal the party agreed on, and a trail of glowing dots leading the local
// player to the run portal. Reads the simulation only.
#include <array>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "game/hub/HubRole.h"
#include "game/hub/HubTypes.h"
#include "game/session/DoorVoteLook.h"
#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/particles/Particle.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/Properties.h"
#include "platform/render/Renderer.h"
#include "presentation/rooms/HubPathfinder.h"
#include "presentation/rooms/HubSeams.h"
#include "presentation/rooms/SanctuaryHubView.h"
#include "sim/core/Vec2.h"

namespace game {
class SimRunner;
}
namespace sim {
class RoomShape;
class SimWorld;
struct PlayerState;
}  // namespace sim

namespace presentation {

class HubStationsView final : public platform::Component, public IHubStations {
 public:
  using VoteMarkerState = game::VoteMarkerState;

  // Scene objects the view drives but does not create. Any pointer may be null and any list empty.
  struct Parts {
    platform::Renderer* WaystoneRunes = nullptr;
    platform::Light* WaystoneLight = nullptr;
    platform::GameObject* HostMotes = nullptr;
    platform::GameObject* GuestMotes = nullptr;
    // The index is the seat, here and in the three lists below; a rim belongs to the plate with
    // the same index.
    std::vector<platform::Renderer*> Markers;
    std::vector<platform::Renderer*> MarkerRims;
    std::vector<platform::Renderer*> PracticeMarkers;
    std::vector<platform::Renderer*> PracticeMarkerRims;
    platform::ParticleSystem* GuideDots = nullptr;
    // One per station in HubStations::All order, which MakeRing relies on to find a portal's
    // anchor.
    std::vector<platform::Transform*> LabelAnchors;
    platform::Transform* LedgerPage = nullptr;
  };

  // One portal's plates with what is remembered about them between frames.
  struct PlateRow {
    // Index into the hub's zones: 0 for the run portal, 1 for practice.
    int Zone = 0;
    game::HubPromptKind Station = game::HubPromptKind::Rift;
    std::vector<platform::Ref<platform::Renderer>> Markers;
    std::vector<platform::Ref<platform::Renderer>> Rims;
    std::array<VoteMarkerState, 4> States{};
    // Plate positions before any centring; empty until the row is first shown.
    std::vector<platform::Vector3> Home;
    // Empty until a count first runs for this zone. Track, Fill and both meshes are set along with
    // it.
    platform::Ref<platform::GameObject> Ring;
    platform::Ref<platform::MeshRenderer> Track;
    platform::Ref<platform::MeshRenderer> Fill;
    platform::MeshPtr TrackMesh;
    platform::MeshPtr FillMesh;
    // The fill the arc was last built for; -1 means not built yet.
    float Drawn = -1.0f;
  };

  ~HubStationsView() override;

  void Configure(const Parts& parts);
  // The courtyard may be null (a hub without one).
  void Bind(game::SimRunner* runner, SanctuaryHubView* courtyard);

  std::span<platform::Transform* const> LabelAnchors() const noexcept override {
    return _anchorView;
  }
  platform::Transform* LedgerPage() const noexcept { return _ledgerPage.Get(); }
  platform::Transform* MarkerAt(int seat) const noexcept override;
  std::span<const VoteMarkerState> MarkerStates() const noexcept override { return _markerStates; }
  const std::vector<sim::Vec2>& GuidePath() const noexcept { return _path; }
  // Empty before the first drawn frame and again after Configure.
  std::span<const PlateRow> Rows() const noexcept { return _rows; }

  // Staging overrides for previews.
  void StageRole(std::optional<game::HubRole> role) { _stagedRole = role; }
  void StageMarkers(std::span<const VoteMarkerState> states);
  // Replaces the countdown's fill for the ring of the zone being counted.
  std::optional<float> StagedFill;

  // The per-frame draw; runs after every frame's updates.
  void Draw();

 protected:
  void OnAfterFrame() override { Draw(); }
  void OnDestroy() override;

 private:
  void Waystone(game::HubRole role);
  void Markers(const sim::SimWorld* world);
  void ShowRow(PlateRow& row, const sim::SimWorld* world, float pulse);
  void ShowRing(PlateRow& row, const sim::SimWorld* world, float pulse);
  bool MakeRing(PlateRow& row);
  void Guide(const sim::SimWorld* world, const sim::PlayerState* me);
  // With drop, the route and its cell are forgotten too; without it only the dots go.
  void HideGuide(bool drop);
  void PlaceDots(platform::Color tint);
  void Glow(platform::Renderer* renderer, platform::Color colour);
  void ReleaseRows();

  game::SimRunner* _runner = nullptr;
  platform::Ref<SanctuaryHubView> _courtyard;
  bool _hasCourtyard = false;
  platform::Ref<platform::Renderer> _waystoneRunes;
  platform::Ref<platform::Light> _waystoneLight;
  platform::Ref<platform::GameObject> _hostMotes;
  platform::Ref<platform::GameObject> _guestMotes;
  std::vector<platform::Ref<platform::Renderer>> _markers;
  std::vector<platform::Ref<platform::Renderer>> _markerRims;
  std::vector<platform::Ref<platform::Renderer>> _practiceMarkers;
  std::vector<platform::Ref<platform::Renderer>> _practiceMarkerRims;
  bool _markersSet = false;
  platform::Ref<platform::ParticleSystem> _guideDots;
  std::vector<platform::Ref<platform::Transform>> _labelAnchors;
  std::vector<platform::Transform*> _anchorView;
  platform::Ref<platform::Transform> _ledgerPage;

  // Scratch traded with one renderer after another. Its contents between calls mean nothing.
  platform::PropertyBlock _block;
  std::optional<game::HubRole> _stagedRole;
  // Unset means live votes. Seats past the end of a staged list are Hidden.
  std::optional<std::vector<VoteMarkerState>> _stagedMarkers;
  std::vector<PlateRow> _rows;
  bool _rowsMade = false;
  // For each seat, the zone of the row whose state _markerStates holds.
  std::array<int, 4> _seatRow{};
  std::array<VoteMarkerState, 4> _markerStates{};
  std::unique_ptr<HubPathfinder> _pathfinder;
  const sim::RoomShape* _pathRoom = nullptr;
  std::shared_ptr<const sim::RoomShape> _pathRoomHeld;
  std::vector<sim::Vec2> _path;
  // The grid cell the route was last searched from; -2 forces a new search.
  int _pathCell = -2;
  std::vector<platform::Particle> _dots;
};

}  // namespace presentation
