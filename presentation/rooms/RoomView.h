#pragma once
// The run scene's and the hub's room: the visible floor, walls, obstacles,
// door bays with their anchors, braziers and gates, drawn from the theme
// kit of the room's theme out of a pool of reused pieces, with the key and
// cluster lights. It rebuilds when the runner's layout object changes, or
// when RoomStarted arrives on a peer that steps the simulation; in the hub
// it draws the courtyard of the runner's hub. Every choice of piece, turn
// or prop is a pure function of a position, the layout's seed and a fixed
// salt. It never writes to the simulation.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/render/Mesh.h"
#include "platform/render/Properties.h"
#include "platform/render/Renderer.h"
#include "presentation/kit/ContentLookup.h"
#include "presentation/kit/ShownRoom.h"
#include "presentation/kit/ThemeKit.h"
#include "presentation/looks/DangerLook.h"
#include "presentation/rooms/HubStationsView.h"
#include "presentation/rooms/RoomBatches.h"
#include "presentation/rooms/RoomPieces.h"
#include "presentation/rooms/RunProps.h"
#include "presentation/rooms/SanctuaryHubView.h"
#include "presentation/rooms/WardrobeMannequin.h"
#include "sim/core/Vec2.h"
#include "sim/core/space/DoorSlots.h"
#include "sim/core/space/RoomLayout.h"

namespace game {
class HubData;
class SimRunner;
}  // namespace game

namespace platform {
class GameObject;
class Light;
class MeshRenderer;
class Renderer;
class Transform;
}  // namespace platform

namespace presentation {

class RoomAmbience;
class RoomBackdrop;
class RoomClusterLighting;
class RoomFloorMaterials;
class RoomFloorTreatments;
class RoomKeyLighting;

class RoomView final : public platform::Component, public ShownRoom {
 public:
  static constexpr float BudgetMs = 50.0f;
  static constexpr float FrostDissipateSeconds = 0.65f;
  static constexpr float WarmPadding = 0.25f;
  static constexpr std::string_view NoKitText = "RoomView has no theme kit.";

  // Wall dressing.
  static constexpr float TorchSpacing = 12.0f;
  static constexpr int MaxTorches = 6;
  static constexpr int RoundMaxTorches = 12;
  static constexpr int MaxPropLights = 4;
  static constexpr float TorchHeight = 1.9f;
  static constexpr float TorchSlot = 0.6f;
  static constexpr float BayKeepClear = 4.5f;
  static constexpr float RunEndKeepClear = 1.5f;
  static constexpr float PropWallMargin = 0.3f;
  static constexpr float PropGap = 1.5f;
  static constexpr float PropGapSpread = 2.5f;
  static constexpr float TopSpacing = 0.45f;
  static constexpr float CornerSize = 1.1f;
  static constexpr float CornerPropClear = 2.5f;
  static constexpr float RoundPiece = 4.0f;
  static constexpr float RoundOverlap = 0.2f;
  static constexpr float RoundBayReach = 2.5f;
  static constexpr platform::Color TorchColour{1.0f, 0.6f, 0.3f, 1.0f};
  static constexpr platform::Color CandleColour{1.0f, 0.7f, 0.4f, 1.0f};
  // Every piece, skin and material the view reads from a theme's kit, by
  // its field; each theme of the game's kits holds them all.
  static ContentLookups<ThemeKit> KitLookups();
  // Door bays.
  static constexpr std::string_view GateName = "Door Gate";
  static constexpr std::string_view PortalName = "Rift Portal";
  static constexpr float BrazierFlameScale = 1.4f;
  static constexpr float BrazierFlameDrop = 0.15f;
  static constexpr float BrazierLightRise = 0.4f;
  static constexpr float BrazierLightForward = 0.3f;
  // Lava.
  static constexpr int LavaSalt = 4;

  // The courtyard's own stations, drawn in the hub.
  struct HubPieces {
    std::vector<ThemePiece> Pedestals;  // in class order; the last repeats
    ThemePiece Rift;
    ThemePiece PracticePortal;
    ThemePiece Waystone;
    ThemePiece Ledger;
    ThemePiece Companions;
    ThemePiece Wardrobe;
  };

  struct Setup {
    game::SimRunner* Runner = nullptr;
    std::vector<std::shared_ptr<const ThemeKit>> Themes;
    std::shared_ptr<const ThemeKit> PracticeTheme;
    // The kit of the hub courtyard; the first theme when absent.
    std::shared_ptr<const ThemeKit> HubTheme;
    std::shared_ptr<const HubPieces> Hub;
    // Scenes that must be up at once (a test of one room) skip warming the
    // kits at creation.
    bool WarmKits = true;
  };

  explicit RoomView(Setup setup);
  ~RoomView() override;

  // The first live room view of the loaded scenes, or null.
  static RoomView* Find();

  bool Built() const noexcept { return _built != nullptr; }
  const std::shared_ptr<const sim::RoomLayout>& Layout() const noexcept { return _built; }
  const ThemeKit* Kit() const noexcept override { return _kit; }
  const ThemeKit* PracticeTheme() const noexcept { return _setup.PracticeTheme.get(); }
  const std::shared_ptr<const ThemeKit>& PracticeThemeKit() const noexcept {
    return _setup.PracticeTheme;
  }
  float LastBuildMs() const noexcept { return _lastBuildMs; }
  // Called at the end of every build.
  std::vector<std::function<void()>> Rebuilt;
  // The drawn hub, or null.
  const game::HubData* BuiltHub() const noexcept { return _builtHub; }

  std::vector<platform::GameObject*> Pieces() const;
  int PiecesMade() const noexcept { return _pieces ? _pieces->Made() : 0; }
  const RoomPieces* Pool() const noexcept { return _pieces.get(); }
  // The still pieces' batches of the last build, or null before one.
  const RoomBatches* Batches() const noexcept { return _batches.get(); }
  // Pieces the last build kept out of the batches, as others move, light or
  // tint them (braziers, the grave pillars, the hub's stations).
  const std::vector<platform::GameObject*>& Apart() const noexcept { return _apart; }
  platform::GameObject* FocalObstacle() const noexcept { return _focal.Get(); }
  const std::vector<platform::GameObject*>& GravePillarPieces() const noexcept override {
    return _gravePillars;
  }
  float GrateLip() const;
  int Torches() const noexcept { return _torches; }
  int FocalSlot() const noexcept { return _focalSlot; }
  // The companions, once a build made them.
  RoomFloorMaterials* FloorMaterials() const noexcept { return _floorMaterials; }
  RoomFloorTreatments* FloorTreatments() const noexcept { return _floorTreatments; }
  RoomAmbience* Ambience() const noexcept { return _ambience; }
  RoomBackdrop* Backdrop() const noexcept { return _backdrop; }
  SanctuaryHubView* Sanctuary() const noexcept { return _sanctuary.Get(); }
  HubStationsView* Stations() const noexcept { return _stations.Get(); }
  RunProps* ServiceProps() const noexcept { return _runProps.Get(); }
  WardrobeMannequin* Mannequin() const noexcept { return _mannequin.Get(); }
  int PropLights() const noexcept { return _lights; }

  // Door bays: anchor 0 is the entry, anchor k door slot k - 1.
  platform::Transform* DoorAnchor(int slot) const;
  platform::Transform* EntryAnchor() const;
  platform::GameObject* DoorBrazier(int slot, int side) const;
  float BayHalfWidth() const;
  void ShowGates(float open, bool shutting);
  platform::Transform* Gate(int index) const;
  int AnchorCount() const noexcept { return static_cast<int>(_doorAnchors.size()); }

  // Builds the room; a null layout throws ArgumentNullException ("layout").
  void Build(std::shared_ptr<const sim::RoomLayout> layout, const std::vector<std::uint8_t>* frost,
             const std::vector<sim::Vec2>* grates);
  // Lays the pieces only. No kit throws InvalidOperationException.
  void Draw(const sim::RoomLayout& layout, const std::vector<std::uint8_t>* frost,
            const std::vector<sim::Vec2>* grates, const ThemeKit* kitOverride);
  // Draws the hub's courtyard.
  void BuildHub(const game::HubData& hub);

  // Draws sample rooms with every kit it may need so later rooms take their
  // pieces from the pools, then pads every pool by a quarter.
  void Warm();
  // The kits warming draws, each once.
  std::vector<const ThemeKit*> WarmKits() const;
  void FinishWarm(float share);
  float LastWarmMs() const noexcept { return _lastWarmMs; }

  // The per-frame step: rebuilds when the runner's room changed, then fades
  // the frost of a cleared room.
  void FrameStep();

  // Frost: one mesh over the frozen cells, drawn once per mesh renderer of
  // the kit's frost decal, with an outline strip; it fades after a clear.
  static constexpr float FrostLift = 0.012f;
  static constexpr float FrostRimHalfWidth = 0.05f;
  static constexpr float FrostRimHeight = 0.04f;
  static constexpr std::array<float, 17> FineSteps{0.0f,  0.05f, 0.10f, 0.15f, 0.20f, 0.25f,
                                                   0.30f, 0.35f, 0.40f, 0.45f, 0.50f, 0.55f,
                                                   0.60f, 0.65f, 0.70f, 0.85f, 1.0f};
  static constexpr std::array<float, 3> StraightSteps{0.0f, 0.05f, 1.0f};
  static constexpr std::array<float, 2> WholeSteps{0.0f, 1.0f};
  void DrawFrost(const sim::RoomGrid& grid, const std::vector<std::uint8_t>* frost);
  void BuildFrostMesh(const sim::RoomGrid& grid, std::span<const std::uint8_t> frost);
  void DrawFrostRim(const sim::RoomGrid& grid, std::span<const std::uint8_t> frost);
  platform::Vector3 Local(platform::Vector2 point) const;
  void FadeFrostLayer(platform::Renderer& renderer, float opacity);
  // One frame of the fade after the room is cleared.
  void FadeFrost(float frameTime);
  bool FrostShown() const noexcept { return _frostShown; }
  const platform::MeshPtr& FrostSurface() const noexcept { return _frostMesh; }
  platform::MeshRenderer* FrostRim() const noexcept { return _frostRim.Get(); }
  std::vector<platform::MeshRenderer*> FrostLayers() const;

  // Milliseconds since an arbitrary start; tests inject their own.
  void SetClock(std::function<double()> clock) { _clock = std::move(clock); }

  // Deterministic picks.
  static int Hash(platform::Vector2 point) noexcept;
  static int Roll(platform::Vector2 point, std::int32_t seed, int salt) noexcept;
  static const ThemePiece& Pick(std::span<const ThemePiece> pieces, platform::Vector2 point);
  static std::pair<const ThemePiece*, float> PickFloor(std::span<const FloorVariant> mix,
                                                       const ThemePiece& plain,
                                                       platform::Vector2 point, std::int32_t seed);
  static float YawToFace(platform::Vector2 direction) noexcept;

  // Placement.
  platform::GameObject* Put(const ThemePiece& piece, platform::Vector2 centre, float bottom,
                            float yaw, platform::Vector3 fit, PieceMade made = {});
  float Surface() const;
  float Sink(const ThemePiece& piece, float surface) const;
  static float Top(const ThemePiece& piece) noexcept;
  platform::Color StampTint(const ThemePiece& piece) const;
  void TintObstacle(platform::GameObject& holder, platform::Color colour);
  void TintFloor(platform::GameObject* holder);
  static platform::Light& AddLight(platform::GameObject& holder, platform::Vector3 point,
                                   platform::Color colour, float intensity, float range);

  // Wall lines: start, along, into, length.
  struct WallLine {
    platform::Vector2 Start;
    platform::Vector2 Along;
    platform::Vector2 Into;
    float Length = 0.0f;
  };
  static WallLine RunLine(const sim::RoomGrid& grid, const sim::WallRun& run);
  // A round wall of that radius: its segment count and the segments whose
  // turn it is to carry a torch (every k-th from 1).
  static int RoundSegments(float radius) noexcept;
  static std::vector<int> RoundTorchSlots(float radius);
  void FillWallPlain(const WallLine& line, float a, float b, bool low);

 protected:
  void OnCreate() override;
  void OnFrame() override { FrameStep(); }
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Init();
  bool RoomStartedThisFrame() const;
  bool IsPracticeLayout(const sim::RoomLayout& layout) const;
  const ThemeKit* KitFor(sim::RoomTheme theme) const;
  RoomKeyLighting& KeyLighting();
  template <class T>
  T& Companion(T*& slot);
  void ApplyLighting();
  // Gives every piece its own draw again and frees the pool's holders.
  void ReleasePieces();

  // Floor.
  void DrawFloor(const sim::RoomLayout& layout, const std::vector<sim::Vec2>* grates);
  const ThemePiece& ReferenceTile() const;
  // Walls.
  void DrawRun(const sim::RoomGrid& grid, const sim::WallRun& run);
  void InsertDoor(float t, bool flush);
  float DoorHalf(bool low, bool flush) const;
  void Decorate(sim::WallSide side, const WallLine& line);
  void FillProps(sim::WallSide side, const WallLine& line, float lo, float hi);
  const ThemeProp* TryPick(std::span<const ThemeProp> props, int h, float room, float runLength,
                           sim::WallSide side) const;
  void PutClutter(const WallLine& line, float at, float room, int h);
  void PutProp(const ThemeProp& prop, platform::Vector2 point, platform::Vector2 along,
               platform::Vector2 into);
  void Hang(const ThemePiece& piece, platform::Vector2 point, platform::Vector2 into, float height,
            PieceMade made);
  void DrawRoundWall(platform::Vector2 centre, float radius);
  void DrawCorner(const sim::RoomGrid& grid, const sim::DressingSlot& slot);
  void DrawGravePillars();
  platform::Vector2 PropHalf(const sim::DressingSlot& slot) const;
  // Stamps.
  void DrawStamp(const sim::RoomGrid& grid, const sim::DressingSlot& slot);
  void DrawInteriorFocal(const sim::RoomGrid& grid, const sim::DressingSlot& slot);
  void Unit(const StampSkin& skin, int i, platform::Vector2 centre, float yaw, float width,
            float depth, int variant);
  void Row(const StampSkin& skin, platform::Vector2 centre, platform::Vector2 along, float yaw,
           float length, float depth);
  void DrawDais(const StampSkin& skin, platform::Vector2 centre, bool baseOnly);
  void DrawProp(const sim::RoomGrid& grid, const StampSkin& skin, const sim::DressingSlot& slot);
  void PutTop(const StampSkin& skin, int i, platform::Vector2 at, const ThemePiece& under,
              float bottom, float yaw, platform::Vector3 fit);
  void FillShelves(const StampSkin& skin, const ThemePiece& piece, platform::Vector2 centre,
                   float bottom, float yaw, platform::Vector3 fit);
  bool Fills(const ThemePiece& piece);
  platform::GameObject* PutFilled(const ThemePiece& piece, platform::Vector2 centre, float yaw,
                                  platform::Vector3 fit);
  void PaintLava(platform::GameObject* holder, platform::Vector2 centre);
  // Bays.
  platform::GameObject& Anchor(int index);
  void DrawBay(int index, const sim::DoorSlot& slot);
  void DrawThreshold(const sim::DoorSlot& slot);
  void FitGate(int index, const sim::DoorSlot& slot);
  bool Gated(int index) const;
  // Frost.
  void HideFrost();
  void FrostTile(const sim::RoomGrid& grid, std::span<const std::uint8_t> frost,
                 platform::Vector2 corner, int k, platform::Vector2 cellCentre,
                 std::span<const float> steps, bool solid);
  // Hub.
  void DrawHubStations(const game::HubData& hub, const ThemeKit& kit);
  void DressSanctuary(const game::HubData& hub);
  void DressStations(const game::HubData& hub, const ThemeKit& kit);
  void DressServiceProps();
  void DressMannequin(const game::HubData& hub);

  // Made-callbacks.
  static void DressTorch(void* view, platform::GameObject& holder);
  static void DressLit(void* view, platform::GameObject& holder);
  static void DressBrazier(void* view, platform::GameObject& holder);
  static void DressLava(void* view, platform::GameObject& holder);
  PieceMade Made(void (*method)(void*, platform::GameObject&)) { return {method, this}; }

  Setup _setup;
  std::unique_ptr<RoomPieces> _pieces;
  std::unique_ptr<RoomBatches> _batches;
  std::vector<platform::GameObject*> _apart;
  platform::Ref<platform::GameObject> _root;
  platform::Ref<platform::GameObject> _doorsRoot;
  const ThemeKit* _kit = nullptr;
  std::shared_ptr<const sim::RoomLayout> _built;
  const game::HubData* _builtHub = nullptr;
  std::vector<sim::DoorSlot> _bays;
  std::vector<platform::Ref<platform::GameObject>> _doorAnchors;
  std::vector<std::pair<platform::GameObject*, platform::GameObject*>> _bayBraziers;
  platform::MaterialPtr _gateMaterial;
  const ThemeKit* _gateKit = nullptr;
  std::array<float, 4> _gateHeight{};
  float _gateShown = -1.0f;
  bool _gateShutting = false;
  std::vector<platform::Vector4> _floorAnchors;
  int _focalSlot = -1;
  platform::Ref<platform::GameObject> _focal;
  int _torches = 0;
  int _lights = 0;
  std::vector<std::pair<platform::Vector2, platform::Vector2>> _props;
  std::vector<float> _at;
  std::vector<bool> _atFlush;
  std::vector<std::pair<float, float>> _free;
  std::vector<std::pair<float, float>> _blocked;
  std::vector<std::uint8_t> _done;
  std::vector<std::uint8_t> _inBlock;
  platform::PropertyBlock _floorBlock;
  platform::PropertyBlock _obstacleBlock;
  platform::PropertyBlock _lavaBlock;
  std::vector<platform::Renderer*> _tinted;
  bool _stamping = false;
  std::vector<platform::GameObject*> _obstacleTinted;
  int _lavaTurn = 0;
  std::int32_t _seed = 0;
  const ThemePiece* _lavaPiece = nullptr;
  std::vector<platform::GameObject*> _gravePillars;
  const sim::RoomLayout* _drawing = nullptr;
  RoomKeyLighting* _lighting = nullptr;
  RoomClusterLighting* _clusterLighting = nullptr;
  RoomFloorMaterials* _floorMaterials = nullptr;
  RoomFloorTreatments* _floorTreatments = nullptr;
  RoomAmbience* _ambience = nullptr;
  RoomBackdrop* _backdrop = nullptr;
  platform::Ref<SanctuaryHubView> _sanctuary;
  platform::Ref<HubStationsView> _stations;
  platform::Ref<RunProps> _runProps;
  platform::Ref<WardrobeMannequin> _mannequin;
  float _lastBuildMs = 0.0f;
  float _lastWarmMs = 0.0f;
  std::function<double()> _clock;
  platform::MeshPtr _frostMesh;
  std::vector<platform::Vector3> _frostVertices;
  std::vector<platform::Vector2> _frostUvs;
  std::vector<platform::Color> _frostColours;
  std::vector<platform::Vector3> _frostNormals;
  std::vector<std::uint32_t> _frostTriangles;
  std::array<float, 17 * 17> _frostAlpha{};
  std::array<int, 17 * 17> _frostIndex{};
  std::vector<platform::Ref<platform::MeshRenderer>> _frostLayers;
  platform::Ref<platform::MeshRenderer> _frostRim;
  platform::MeshPtr _frostRimMesh;
  std::vector<DangerLook::Segment> _frostEdges;
  std::vector<platform::Renderer*> _frostScratch;
  bool _frostShown = false;
  float _frostFade = 0.0f;
  platform::PropertyBlock _frostFadeBlock;
};

}  // namespace presentation
