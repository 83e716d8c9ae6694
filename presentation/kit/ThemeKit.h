#pragma once
// What a room theme is drawn from: template pieces with their bounds, the
// floor mixes, the stamp skins, the props and the lighting of the theme.
// Kits are content: the game's own are built in code (rooms/kits/RoomKits.h) and
// only read from then on.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderTypes.h"
#include "sim/core/ids/BossEnums.h"
#include "sim/core/space/RoomLayout.h"

namespace platform {
struct AtmosphereProfile;
}  // namespace platform

namespace presentation {

struct ThemePiece {
  // A template root (Assets::Template); none means "not set".
  platform::Ref<platform::GameObject> Template;
  platform::Vector3 Scale{1.0f, 1.0f, 1.0f};
  // Bounds of the template in its own units.
  platform::Vector3 Centre{0.0f, 0.0f, 0.0f};
  platform::Vector3 Size{1.0f, 1.0f, 1.0f};
  float Bottom = 0.0f;
  float Yaw = 0.0f;
  bool FacesViewer = false;
  platform::Color Tint{0.0f, 0.0f, 0.0f, 0.0f};
  float LavaRadius = 0.0f;
  float LavaHeight = 0.0f;
  int LightPriority = 0;
  platform::Vector3 LightAnchor{0.0f, 0.0f, 0.0f};

  bool IsSet() const noexcept { return static_cast<bool>(Template); }
  platform::Vector3 ScaledSize() const noexcept { return Size * Scale; }
};

struct FloorVariant {
  ThemePiece Piece;
  int Weight = 1;  // below 2 counts as 1
  bool Turns = false;
};

enum class StampFit : std::int32_t { Stretch = 0, Own = 1 };

struct StampSkin {
  std::vector<ThemePiece> Pieces;
  std::vector<ThemePiece> Tops;
  bool TurnBlocks = false;
  StampFit Fit = StampFit::Stretch;
  bool RowAlong = false;
  bool BackToBack = false;
  std::vector<float> Shelves;
  std::vector<ThemePiece> ShelfItems;
};

enum class PropMount : std::int32_t { Floor = 0, Hung = 1 };

struct ThemeProp {
  ThemePiece Piece;
  PropMount Mount = PropMount::Floor;
  float Height = 0.0f;
  std::vector<ThemePiece> Tops;
  bool Lit = false;
  float MinRun = 0.0f;
  bool NorthOnly = false;
  int Weight = 1;
  float TopSpacing = 0.0f;
};

struct ThemeKit {
  std::string Name;
  sim::RoomTheme Theme = sim::RoomTheme::Sanctum;
  std::vector<std::shared_ptr<const ThemeKit>> IdentityKits;
  int FloorPattern = 0;
  std::vector<ThemePiece> InteriorFocals;
  ThemePiece DoorCrown;
  ThemePiece InteriorFoundation;
  platform::MaterialPtr AmbientMaterial;
  bool OverrideKeyLight = false;
  std::shared_ptr<const platform::AtmosphereProfile> AtmosphereProfile;
  platform::Color KeyLightColor{1.0f, 1.0f, 1.0f, 1.0f};
  platform::Color AmbientFill{0.0f, 0.0f, 0.0f, 1.0f};
  float KeyLightIntensity = 1.2f;
  bool OverrideKeyDirection = false;
  platform::Vector3 KeyLightEuler{50.0f, 25.0f, 0.0f};
  bool ClusterLighting = false;
  platform::Color ClusterColor{1.0f, 0.72f, 0.4f, 1.0f};
  float ClusterIntensity = 4.0f;
  float ClusterRange = 7.0f;
  float KeyShadowStrength = 0.65f;
  bool CeremonialFloor = false;
  std::vector<ThemePiece> FloorLarge;
  ThemePiece FloorSmall;
  platform::Color FloorTint{1.0f, 1.0f, 1.0f, 1.0f};
  std::vector<FloorVariant> FloorLargeMix;
  std::vector<FloorVariant> FloorSmallMix;
  int FloorBreakUp = 0;
  std::vector<FloorVariant> FloorEdgeMix;
  std::vector<ThemePiece> Wall;
  ThemePiece WallHalf;
  ThemePiece LowWall;
  ThemePiece LowWallHalf;
  ThemePiece Corner;
  ThemePiece LowCorner;
  ThemePiece Torch;
  ThemePiece RiftBay;
  platform::MaterialPtr GateMaterial;
  platform::Ref<platform::GameObject> RiftPortal;
  float PortalDepth = 0.0f;
  ThemePiece RiftFloor;
  ThemePiece FlushArch;
  float FlushPortalDepth = 0.0f;
  ThemePiece Brazier;
  platform::Ref<platform::GameObject> BrazierFlame;
  bool BrazierContainsSource = false;
  bool OverrideBrazierLight = false;
  platform::Color BrazierLightColor{1.0f, 1.0f, 1.0f, 1.0f};
  float BrazierLightIntensity = 2.0f;
  float BrazierLightRange = 5.0f;
  ThemePiece MarkerPlate;
  platform::MaterialPtr MarkerMaterial;
  platform::MeshPtr MarkerRimMesh;
  platform::MaterialPtr MarkerGlow;
  ThemePiece FrostDecal;
  platform::MaterialPtr FrostRim;
  ThemePiece Grate;
  std::vector<StampSkin> StampSkins;
  platform::Color ObstacleTint{1.0f, 1.0f, 1.0f, 1.0f};
  platform::MaterialPtr LavaCrust;
  platform::MaterialPtr LavaGlow;
  std::vector<ThemeProp> WallRunProps;
  std::vector<ThemeProp> FloorProps;
  std::vector<ThemeProp> CornerProps;

  // The identity kit of that index when it shares this kit's theme, else
  // this kit.
  const ThemeKit& ForIdentity(int index) const noexcept;
  // The skin of the stamp kind, or an empty one.
  const StampSkin& Skin(sim::StampKind kind) const noexcept;
};

// Where a point offset from a floor cell's centre falls on the theme's frost
// decal, the decal turned by quarter turns: the room's frost and the lich's
// frost tile the same sheet.
platform::Vector2 FrostDecalUv(platform::Vector2 offset, int turn) noexcept;

}  // namespace presentation
