// The hub courtyard: the same kit pieces laid over the hub's walls (the
// south wall low, as in the rooms), with its stations standing where the
// hub layout puts them.
#include <algorithm>
#include <cmath>

#include "game/diagnostics/FrameSpikeProbe.h"
#include "game/hub/HubData.h"
#include "platform/assets/Assets.h"
#include "platform/core/GameObject.h"
#include "presentation/rooms/RoomAmbience.h"
#include "presentation/rooms/RoomAssets.h"
#include "presentation/rooms/RoomBackdrop.h"
#include "presentation/rooms/RoomClusterLighting.h"
#include "presentation/rooms/RoomFloorTreatments.h"
#include "presentation/rooms/RoomView.h"
#include "presentation/rooms/RoomViewParts.h"
#include "sim/core/Errors.h"

namespace presentation {

using platform::Vector2;
using platform::Vector3;

namespace {

constexpr Vector3 One{1.0f, 1.0f, 1.0f};
// The courtyard's dressing picks are fixed: it is the same for everyone.
constexpr std::int32_t HubSeed = 0x48554221;

}  // namespace

void RoomView::BuildHub(const game::HubData& hub) {
  const auto scope = game::FrameSpikeProbe::Measure(game::FrameKind::RoomBuild);
  Init();
  _pieces->ReleaseAll();
  const ThemeKit* kit =
      _setup.HubTheme != nullptr ? _setup.HubTheme.get() : KitFor(sim::RoomTheme::Sanctum);
  _kit = kit;
  if (kit == nullptr) throw sim::InvalidOperationException(std::string(NoKitText));
  const double started = _clock();
  HideFrost();
  if (kit->ClusterLighting && _clusterLighting == nullptr)
    _clusterLighting = &GameObject().AddComponent<RoomClusterLighting>();
  if (_clusterLighting != nullptr) _clusterLighting->Begin(kit, HubSeed, {0.0f, 0.0f, 0.0f});
  _bays.clear();
  _bayBraziers.clear();
  _props.clear();
  _torches = 0;
  _lights = 0;
  _seed = HubSeed;
  // The floor spans the inside of the wall boxes.
  Vector2 lo(1e9f), hi(-1e9f);
  float thickness = 1e9f;
  for (const auto& wall : hub.Walls()) {
    lo = glm::min(lo, wall.Min);
    hi = glm::max(hi, wall.Max);
    thickness = std::min({thickness, wall.Max.x - wall.Min.x, wall.Max.y - wall.Min.y});
  }
  if (hub.Walls().empty()) lo = Vector2(-12.0f), hi = Vector2(12.0f), thickness = 0.0f;
  lo += thickness;
  hi -= thickness;
  const float surface = Surface();
  const bool large = !kit->FloorLarge.empty();
  const float step = large ? 4.0f : 2.0f;
  for (float y = lo.y + step / 2.0f; y < hi.y; y += step)
    for (float x = lo.x + step / 2.0f; x < hi.x; x += step) {
      const Vector2 centre(x, y);
      const auto [piece, yaw] =
          large ? PickFloor(kit->FloorLargeMix, kit->FloorLarge.front(), centre, HubSeed)
                : PickFloor(kit->FloorSmallMix, kit->FloorSmall, centre, HubSeed);
      TintFloor(Put(*piece, centre, Sink(*piece, surface), yaw, One));
    }
  _floorAnchors.clear();
  for (const auto& wall : hub.Walls()) {
    const Vector2 size = wall.Max - wall.Min;
    const Vector2 mid = (wall.Min + wall.Max) * 0.5f;
    WallLine line;
    sim::WallSide side;
    if (size.x >= size.y) {
      const bool north = mid.y > 0.0f;
      const float face = north ? wall.Min.y : wall.Max.y;
      const float from = std::max(wall.Min.x, lo.x), to = std::min(wall.Max.x, hi.x);
      line = {{from, face}, {1.0f, 0.0f}, {0.0f, north ? -1.0f : 1.0f}, to - from};
      side = north ? sim::WallSide::North : sim::WallSide::South;
    } else {
      const bool east = mid.x > 0.0f;
      const float face = east ? wall.Min.x : wall.Max.x;
      const float from = std::max(wall.Min.y, lo.y), to = std::min(wall.Max.y, hi.y);
      line = {{face, from}, {0.0f, 1.0f}, {east ? -1.0f : 1.0f, 0.0f}, to - from};
      side = east ? sim::WallSide::East : sim::WallSide::West;
    }
    if (line.Length <= 0.0f) continue;
    _at.clear();
    _atFlush.clear();
    const bool low = side == sim::WallSide::South;
    FillWallPlain(line, 0.0f, line.Length, low);
    if (!low) Decorate(side, line);
  }
  if (kit->Corner.IsSet()) {
    const Vector3 s = kit->Corner.ScaledSize();
    for (const Vector2 corner : {Vector2(lo.x, hi.y), Vector2(hi.x, hi.y)})
      Put(kit->Corner, corner, 0.0f, 0.0f, {CornerSize / s.x, 1.0f, CornerSize / s.z});
    const ThemePiece& low = kit->LowCorner.IsSet() ? kit->LowCorner : kit->Corner;
    const Vector3 ls = low.ScaledSize();
    for (const Vector2 corner : {Vector2(lo.x, lo.y), Vector2(hi.x, lo.y)})
      Put(low, corner, 0.0f, 0.0f, {CornerSize / ls.x, 1.0f, CornerSize / ls.z});
  }
  DrawHubStations(hub, *kit);
  if (_clusterLighting != nullptr) _clusterLighting->Commit(MaxPropLights - _lights);
  for (const auto& anchor : _doorAnchors)
    if (platform::GameObject* a = anchor.Get()) a->SetActive(false);
  ApplyLighting();
  // The courtyard has no fitted floors or motes of a room; its backdrop is
  // the valley pair.
  if (_floorTreatments != nullptr) _floorTreatments->Clear();
  if (_ambience != nullptr) _ambience->Apply(kit, {}, HubSeed);
  RoomBackdrop& backdrop = Companion(_backdrop);
  backdrop.SetEnabled(Live());
  RoomAssets::Register();
  backdrop.ConfigureCourtyard(
      platform::Assets::Find<platform::Texture>("RoomBackdrops/ValleyFar"),
      platform::Assets::Find<platform::Texture>("RoomBackdrops/ValleyNear"));
  _lastBuildMs = static_cast<float>(_clock() - started);
  _built = nullptr;
  _builtHub = &hub;
  for (const auto& handler : Rebuilt)
    if (handler) handler();
}

void RoomView::DrawHubStations(const game::HubData& hub, const ThemeKit& kit) {
  if (_setup.Hub == nullptr) return;
  const HubPieces& pieces = *_setup.Hub;
  const game::HubPoints points = hub.ToPoints();
  for (std::size_t i = 0; i < points.Pedestals.size() && !pieces.Pedestals.empty(); ++i) {
    const ThemePiece& pedestal = pieces.Pedestals[std::min(i, pieces.Pedestals.size() - 1)];
    Put(pedestal, ToV2(points.Pedestals[i]), 0.0f, 180.0f, One);
  }
  // The rift faces the courtyard's south, where the party gathers.
  Put(pieces.Rift, ToV2(hub.Portal()), 0.0f, 180.0f, One);
  if (hub.HasPracticePortal())
    Put(pieces.PracticePortal, ToV2(hub.PracticePortal()), 0.0f,
        YawToFace(-ToV2(hub.PracticeFacing())), One);
  if (hub.HasWaystone()) Put(pieces.Waystone, ToV2(hub.Waystone()), 0.0f, 90.0f, One);
  if (hub.HasLedger()) Put(pieces.Ledger, ToV2(hub.Ledger()), 0.0f, -90.0f, One);
  if (hub.HasCompanions()) Put(pieces.Companions, ToV2(hub.Companions()), 0.0f, 90.0f, One);
  if (hub.HasWardrobe()) Put(pieces.Wardrobe, ToV2(hub.Wardrobe()), 0.0f, -90.0f, One);
  // Braziers flank the rift.
  const Vector2 rift = ToV2(hub.Portal());
  for (float side : {-1.0f, 1.0f})
    Put(kit.Brazier, rift + Vector2(side * 3.4f, -1.5f), 0.0f, 180.0f, One, Made(DressBrazier));
}

}  // namespace presentation
