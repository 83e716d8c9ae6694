#include "presentation/rooms/kits/RoomKits.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <utility>

#include "platform/assets/Assets.h"
#include "platform/assets/CopyHooks.h"
#include "platform/assets/ProceduralTextures.h"
#include "platform/assets/StandInAssets.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Atmosphere.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilders.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "presentation/kit/Materials.h"
#include "presentation/looks/FloorHeights.h"
#include "presentation/rooms/HubLook.h"
#include "presentation/rooms/RoomAssets.h"
#include "presentation/rooms/RoomViewParts.h"

namespace presentation::RoomKits {
namespace {

using platform::Color;
using platform::GameObject;
using platform::MaterialPtr;
using platform::Vector3;

// One drawn part of a template: a stand-in mesh, a material, a pose.
struct Part {
  // Used both to look the mesh up and to name the child object. Template builders keep this raw
  // pointer in their closure, so it must point to a string that outlives them, such as a literal.
  const char* Mesh;
  MaterialPtr Material;
  Vector3 At;
  // The unrotated extent; AddParts divides it by the mesh's native size to get the scale.
  Vector3 Size;
  // Angles in degrees, applied about the part's own centre at At.
  Vector3 Euler{0.0f, 0.0f, 0.0f};
};

// The stand-in meshes' own sizes, so a part's Size is its size in metres.
Vector3 NativeSize(std::string_view mesh) {
  // These two meshes are 2 units tall, so a cylinder with Size.y 0.4 gets a y scale of 0.2.
  // Without this entry each post, shaft and candle would come out twice as tall as written. A name
  // not listed counts as a unit mesh, so a new mesh of another size needs its own entry here.
  if (mesh == "Cylinder" || mesh == "Capsule") return {1.0f, 2.0f, 1.0f};
  if (mesh == "Disc" || mesh == "Ring") return {1.0f, 1.0f, 1.0f};
  return {1.0f, 1.0f, 1.0f};
}

// Made on the first call and shared from then on, so every grained material points at the same
// texture. Its two colours are plain greys, 0.72 and 1.0, which leaves the hue to the material's
// colour.
std::shared_ptr<platform::Texture2D> Grain() {
  static std::shared_ptr<platform::Texture2D> grain;
  if (grain == nullptr)
    grain =
        platform::ProceduralTextures::Perlin("Rooms/Stone Grain", 64, 64, 0.09f, {3.0f, 7.0f},
                                             {0.72f, 0.72f, 0.72f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f});
  return grain;
}

// Grain is on unless the caller turns it off, as cloth, metal, books and pages do; those surfaces
// keep a flat colour.
MaterialPtr Lit(const std::string& name, Color colour, float gloss = 0.15f, bool grain = true) {
  auto material = presentation::Materials::Lit(name, colour, gloss);
  if (grain) material->SetTexture("_MainTex", Grain());
  return material;
}

// The same surface with the room's ceremonial inlay laid into it.
MaterialPtr Ceremonial(const MaterialPtr& lit) {
  // Works on a clone because the plain material is still in use: RoomKit keeps the untouched one
  // for the hub's stations while the Sanctum's floor takes this one.
  auto material = lit->Clone();
  material->SetShader(platform::Shaders::Find(RoomAssets::CeremonialShader));
  material->SetFloat("_CeremonialFloor", 1.0f);
  return material;
}

// Emission is separate from the surface colour and may go above 1 in a channel, as the candles'
// 1.6 red does.
MaterialPtr Glowing(const std::string& name, Color colour, Color emission) {
  return presentation::Materials::Emissive(name, colour, 0.4f, emission);
}

MaterialPtr Additive(const std::string& name, const char* shader, Color colour) {
  auto material = std::make_shared<platform::Material>(shader, name);
  material->SetColor("_Color", colour);
  material->SetFloat("_SrcBlend", 1.0f);
  material->SetFloat("_DstBlend", 1.0f);
  // With depth writes off and the transparent queue, a glow drawn first does not hide another one
  // behind it.
  material->SetFloat("_ZWrite", 0.0f);
  material->SetQueue(platform::Queues::Transparent);
  return material;
}

// Children are created in list order, and callers depend on it: the hub pedestals find their
// crystal as the last child. The scale is a division per axis, so the 2.8 m shaft of a 3.6 m
// column gets y scale 1.4. The meshes are looked up by name, which is why StandInAssets::Register
// has to run before any parts are added.
void AddParts(GameObject& root, const std::vector<Part>& parts) {
  for (const Part& p : parts) {
    GameObject& object = GameObject::Create(p.Mesh, &root.Transform());
    object.Transform().SetLocalPosition(p.At);
    object.Transform().SetLocalRotation(platform::Euler(p.Euler));
    object.Transform().SetLocalScale(p.Size / NativeSize(p.Mesh));
    object.AddComponent<platform::MeshRenderer>(platform::Assets::Find<platform::Mesh>(p.Mesh),
                                                p.Material);
  }
}

// Registers a template made of parts and answers it as a piece with its
// bounds.
ThemePiece Piece(const std::string& name, std::vector<Part> parts,
                 std::function<void(GameObject&)> more = nullptr) {
  // The closure owns the part list, and through it the materials, because the builder may run
  // after Piece has returned. For the same reason a callback passed as more must capture by value.
  // It runs after the parts exist, so it can reach them as children of the root.
  platform::Assets::RegisterTemplate(name, [parts = std::move(parts), more](GameObject& root) {
    AddParts(root, parts);
    if (more) more(root);
  });
  // Fetching the template straight away lets PieceOf measure real child transforms, so a piece's
  // centre, size and bottom follow from its parts and need no upkeep by hand.
  return PieceOf(platform::Assets::Template(name));
}

platform::ParticleSystem& Particles(GameObject& parent, const char* name, Color colour, float rate,
                                    float lifetime, float speed, float size, float radius) {
  GameObject& object = GameObject::Create(name, &parent.Transform());
  // Turning by -90 degrees about x takes the emitter's local +z to the parent's +y, so the cone
  // points upwards.
  object.Transform().SetLocalRotation(platform::Euler(-90.0f, 0.0f, 0.0f));
  auto& system = object.AddComponent<platform::ParticleSystem>();
  platform::ParticleSettings s = system.Settings();
  // Each value spreads between a fraction of the given figure and the figure itself: a lifetime of
  // 0.55 runs from 0.385 to 0.55. The arguments are therefore maxima, not averages.
  s.Main.StartLifetime = platform::MinMaxCurve(lifetime * 0.7f, lifetime);
  s.Main.StartSpeed = platform::MinMaxCurve(speed * 0.6f, speed);
  s.Main.StartSize = platform::MinMaxCurve(size * 0.6f, size);
  s.Main.StartColor = platform::MinMaxGradient(colour);
  // The number alive settles at no more than rate times lifetime. The densest caller, the hub
  // rift, reaches 26 x 1.6 = 41.6, which stays under this cap; a higher rate or longer life may
  // need a higher cap, or emission will stall.
  s.Main.MaxParticles = 48;
  s.Emission.RateOverTime = platform::MinMaxCurve(rate);
  s.Shape.Type = platform::ShapeType::Cone;
  s.Shape.Angle = 12.0f;
  s.Shape.Radius = radius;
  s.ColorOverLifetime.Enabled = true;
  // Starts at white, leaving the start colour alone, and ends warm with alpha 0, so particles fade
  // out instead of vanishing at full strength.
  s.ColorOverLifetime.Color = platform::MinMaxGradient(
      platform::Gradient(Color(1.0f, 1.0f, 1.0f, 1.0f), Color(1.0f, 0.5f, 0.3f, 0.0f)));
  s.SizeOverLifetime.Enabled = true;
  s.SizeOverLifetime.Size = platform::MinMaxCurve(0.6f);
  system.SetSettings(s);
  system.SetMaterial(
      Additive(std::string(name) + " Glow", "Velmora/Particle", {1.0f, 1.0f, 1.0f, 1.0f}));
  return system;
}

// Name ends up in material and template names, so two palettes with the same name would collide.
// The colours are filled by position in RoomThemes and PracticeTheme; reordering them here
// silently recolours every theme.
struct Palette {
  const char* Name;
  Color Stone, Trim, Accent, Floor, FloorAlt, FloorEdge, Wood, Cloth, Metal;
};

// MaterialsOf fills these by position, so the two orders must match. From here on the bare name
// Materials means this struct, which is why the shared material helpers are spelled
// presentation::Materials. Dark, Candle and Coal have no colour of their own in the palette.
struct Materials {
  MaterialPtr Stone, Trim, Accent, Floor, FloorAlt, FloorEdge, Wood, Cloth, Metal, Dark, Candle,
      Coal;
};

Materials MaterialsOf(const Palette& p) {
  const std::string n = std::string("Rooms/") + p.Name + "/";
  // The accent glows at 0.35 of its own colour, so the Sanctum's red of 0.95 emits about 0.33.
  // Dark is the stone at 0.35 strength; the scaling also cuts its alpha from 1 to 0.35, and the
  // added 0.65 brings it back to 1. Candle and coal colours are the same in every theme.
  return {Lit(n + "Stone", p.Stone),
          Lit(n + "Trim", p.Trim),
          Glowing(n + "Accent", p.Accent, p.Accent * 0.35f),
          Lit(n + "Floor", p.Floor, 0.25f),
          Lit(n + "Floor Alt", p.FloorAlt, 0.25f),
          Lit(n + "Floor Edge", p.FloorEdge, 0.2f),
          Lit(n + "Wood", p.Wood, 0.2f),
          Lit(n + "Cloth", p.Cloth, 0.05f, false),
          Lit(n + "Metal", p.Metal, 0.6f, false),
          Lit(n + "Dark", p.Stone * 0.35f + Color(0, 0, 0, 0.65f), 0.05f),
          Glowing(n + "Candle", {1.0f, 0.92f, 0.75f, 1.0f}, {1.6f, 1.0f, 0.45f, 1.0f}),
          Glowing(n + "Coals", {0.25f, 0.08f, 0.04f, 1.0f}, {1.3f, 0.38f, 0.08f, 1.0f})};
}

// Tiles: the top at height 0 once sunk, a bevelled inset face.
ThemePiece Tile(const std::string& name, float size, const MaterialPtr& face,
                const MaterialPtr& joint) {
  // The joint block spans heights -0.27 to -0.01 and the face -0.02 to 0.01, so the face stands
  // 0.02 proud with its underside buried. On a 4 m tile the joint is 3.98 wide and the face 3.86,
  // which leaves a 0.06 border on each side and a 0.02 gap between neighbouring tiles.
  return Piece(name, {{"Box", joint, {0.0f, -0.14f, 0.0f}, {size - 0.02f, 0.26f, size - 0.02f}},
                      {"Box", face, {0.0f, -0.005f, 0.0f}, {size - 0.14f, 0.03f, size - 0.14f}}});
}

ThemePiece CrossTile(const std::string& name, float size, const MaterialPtr& face,
                     const MaterialPtr& alt, const MaterialPtr& joint) {
  // For a 4 m tile q is 1.9: the four faces are 1.86 wide and centred 0.99 from the middle, so
  // each covers 0.06 to 1.92 and a cross of joint 0.12 wide shows between them.
  const float q = (size - 0.2f) / 2.0f;
  std::vector<Part> parts{
      {"Box", joint, {0.0f, -0.14f, 0.0f}, {size - 0.02f, 0.26f, size - 0.02f}}};
  for (int i = 0; i < 4; ++i) {
    // The low bit of i picks the x side and the high bit the z side. Indices 0 and 3 are thus
    // diagonal opposites and share one material, which gives a chequer.
    const float x = (i % 2 == 0 ? -1.0f : 1.0f) * (q / 2.0f + 0.04f);
    const float z = (i / 2 == 0 ? -1.0f : 1.0f) * (q / 2.0f + 0.04f);
    parts.push_back(
        {"Box", (i == 0 || i == 3) ? face : alt, {x, -0.005f, z}, {q - 0.04f, 0.03f, q - 0.04f}});
  }
  return Piece(name, std::move(parts));
}

// The wall's front is -z. Each trim is deeper than the 1 m stone but shifted towards the front by
// half the difference, so the backs stay flush at z 0.5: the foot trim, 1.12 deep and centred at
// -0.06, covers -0.62 to 0.5. Keep that relation when a depth changes, or trim will stick out
// behind the wall.
std::vector<Part> WallParts(const Materials& m, float length, float height, bool niche) {
  std::vector<Part> parts{
      {"Box", m.Stone, {0.0f, height / 2.0f, 0.0f}, {length, height, 1.0f}},
      {"Box", m.Trim, {0.0f, 0.2f, -0.06f}, {length, 0.4f, 1.12f}},
      {"Box", m.Trim, {0.0f, height - 0.15f, -0.08f}, {length, 0.3f, 1.16f}},
  };
  // Only long walls get pilasters. On a 4 m wall they stand at x -1.7 and 1.7; a 2 m half wall
  // stays plain, as they would take up half its face.
  if (length > 3.0f) {
    parts.push_back(
        {"Box", m.Trim, {-length / 2.0f + 0.3f, height / 2.0f, -0.05f}, {0.5f, height, 1.1f}});
    parts.push_back(
        {"Box", m.Trim, {length / 2.0f - 0.3f, height / 2.0f, -0.05f}, {0.5f, height, 1.1f}});
  }
  if (niche) {
    // Nothing is cut out: the niche is a dark panel whose front, at z -0.52, lies 0.02 before the
    // stone. At height 4.5 it covers 1.125 to 3.375 and the lintel starts exactly there, since
    // 3.465 - 0.09 = 3.375. Another height leaves a gap or an overlap.
    parts.push_back(
        {"Box", m.Dark, {0.0f, height * 0.5f, -0.42f}, {length * 0.4f, height * 0.5f, 0.2f}});
    parts.push_back({"Box", m.Trim, {0.0f, height * 0.77f, -0.5f}, {length * 0.5f, 0.18f, 0.2f}});
  }
  return parts;
}

// The shaft is 0.8 shorter than the column because base and capital take 0.4 each: at 3.6 m it
// runs from 0.4 to 3.2, and the accent band from 3.1 to 3.2 sits right under the capital. Height
// has to be more than 0.8 for a shaft to remain.
std::vector<Part> ColumnParts(const Materials& m, float height) {
  return {{"Box", m.Trim, {0.0f, 0.2f, 0.0f}, {1.3f, 0.4f, 1.3f}},
          {"Cylinder", m.Stone, {0.0f, height / 2.0f, 0.0f}, {0.85f, height - 0.8f, 0.85f}},
          {"Box", m.Trim, {0.0f, height - 0.2f, 0.0f}, {1.3f, 0.4f, 1.3f}},
          {"Box", m.Accent, {0.0f, height - 0.45f, 0.0f}, {0.95f, 0.1f, 0.95f}}};
}

// Which decides the shapes as well as the tag written to the kit. Like the palette, the members
// are filled by position.
struct Theme {
  Palette Colours;
  sim::RoomTheme Which;
  Color Key, Fill;
  float KeyIntensity;
  Vector3 KeyEuler;
  platform::AtmosphereProfile Atmosphere;
};

// The theme's light and air.
void SetKitLight(ThemeKit& kit, const Theme& t) {
  kit.Name = t.Colours.Name;
  kit.Theme = t.Which;
  kit.OverrideKeyLight = true;
  kit.KeyLightColor = t.Key;
  kit.KeyLightIntensity = t.KeyIntensity;
  kit.AmbientFill = t.Fill;
  kit.OverrideKeyDirection = true;
  kit.KeyLightEuler = t.KeyEuler;
  kit.KeyShadowStrength = 0.7f;
  // Copied into its own shared object because the Theme is a local of the build and is gone once
  // the kits are made.
  kit.AtmosphereProfile = std::make_shared<platform::AtmosphereProfile>(t.Atmosphere);
  // Every theme gathers lights about its lit pieces, and its ambience
  // stands where those lights do.
  kit.ClusterLighting = true;
}

void SetFloors(ThemeKit& kit, const std::string& prefix, const Materials& m) {
  // The plain tiles come first because the mixes below reuse these measured pieces; making them
  // again would register the same names twice.
  kit.FloorLarge = {CrossTile(prefix + "Floor Large", 4.0f, m.Floor, m.FloorAlt, m.FloorEdge)};
  kit.FloorSmall = Tile(prefix + "Floor Small", 2.0f, m.Floor, m.FloorEdge);
  // The worn tile passes the edge material as both its second face and its joint, so two of its
  // quarters blend into the joints and the other two stand out.
  kit.FloorLargeMix = {
      {kit.FloorLarge.front(), 4, false},
      {Tile(prefix + "Floor Slab", 4.0f, m.FloorAlt, m.FloorEdge), 2, false},
      {CrossTile(prefix + "Floor Worn", 4.0f, m.FloorAlt, m.FloorEdge, m.FloorEdge), 1, true}};
  kit.FloorSmallMix = {{kit.FloorSmall, 3, false},
                       {Tile(prefix + "Floor Small Alt", 2.0f, m.FloorAlt, m.FloorEdge), 1, true}};
  // Face and joint share one material here, which makes the edge tile read as a plain block.
  kit.FloorEdgeMix = {{Tile(prefix + "Floor Edge", 2.0f, m.FloorEdge, m.FloorEdge), 1, false}};
  kit.FloorBreakUp = 15;
}

// All full walls are 4.5 m high, in 4 m and 2 m lengths, and low walls come in the same two
// lengths, so a half piece can stand where a full one would not fit. Heights in this function
// belong together: changing the wall height also calls for a look at the corner post and the
// niche.
void SetWalls(ThemeKit& kit, const std::string& prefix, const Materials& m) {
  kit.Wall = {Piece(prefix + "Wall", WallParts(m, 4.0f, 4.5f, false)),
              Piece(prefix + "Wall Niche", WallParts(m, 4.0f, 4.5f, true))};
  kit.WallHalf = Piece(prefix + "Wall Half", WallParts(m, 2.0f, 4.5f, false));
  kit.LowWall =
      Piece(prefix + "Low Wall", {{"Box", m.Stone, {0.0f, 0.45f, 0.0f}, {4.0f, 0.9f, 1.0f}},
                                  {"Box", m.Trim, {0.0f, 0.95f, 0.0f}, {4.0f, 0.12f, 1.12f}}});
  kit.LowWallHalf =
      Piece(prefix + "Low Wall Half", {{"Box", m.Stone, {0.0f, 0.45f, 0.0f}, {2.0f, 0.9f, 1.0f}},
                                       {"Box", m.Trim, {0.0f, 0.95f, 0.0f}, {2.0f, 0.12f, 1.12f}}});
  // The post rises to 4.8 and its cap to 5.1, above the 4.5 m walls, so wall tops end against the
  // post. It is 1.1 wide against a wall's 1 m of stone, which hides the joint where two walls
  // meet. The accent band stands out 0.03 on each side so that its faces do not coincide with the
  // post's.
  kit.Corner =
      Piece(prefix + "Corner", {{"Box", m.Trim, {0.0f, 2.4f, 0.0f}, {1.1f, 4.8f, 1.1f}},
                                {"Box", m.Stone, {0.0f, 4.95f, 0.0f}, {1.3f, 0.3f, 1.3f}},
                                {"Box", m.Accent, {0.0f, 3.6f, 0.0f}, {1.16f, 0.12f, 1.16f}}});
  kit.LowCorner =
      Piece(prefix + "Low Corner", {{"Box", m.Trim, {0.0f, 0.6f, 0.0f}, {1.1f, 1.2f, 1.1f}},
                                    {"Box", m.Stone, {0.0f, 1.25f, 0.0f}, {1.25f, 0.12f, 1.25f}}});
  // The cone is turned over by 180 degrees to serve as the cup. The coals are centred at 0.56,
  // which is the cup's upper edge (0.45 + 0.11), so half of them shows above it.
  kit.Torch =
      Piece(prefix + "Torch",
            {{"Box", m.Metal, {0.0f, 0.25f, -0.2f}, {0.16f, 0.5f, 0.08f}},
             {"Box", m.Metal, {0.0f, 0.2f, -0.05f}, {0.06f, 0.06f, 0.3f}},
             {"Cone", m.Metal, {0.0f, 0.45f, 0.1f}, {0.22f, 0.22f, 0.22f}, {180.0f, 0.0f, 0.0f}},
             {"Sphere", m.Coal, {0.0f, 0.56f, 0.1f}, {0.12f, 0.06f, 0.12f}}});
}

void SetRift(ThemeKit& kit, const std::string& prefix, const Materials& m,
             const platform::GameObject* portal) {
  // The posts' inner faces are at x -1.85 and 1.85 and the lintel's underside is at 4.2, an
  // opening of 3.7 by 4.2 that the 3.2 by 3.5 veil of the rift portal fits into. Widening the veil
  // means moving the posts too.
  kit.RiftBay =
      Piece(prefix + "Rift Bay", {{"Box", m.Trim, {-2.3f, 2.6f, 0.0f}, {0.9f, 5.2f, 1.75f}},
                                  {"Box", m.Trim, {2.3f, 2.6f, 0.0f}, {0.9f, 5.2f, 1.75f}},
                                  {"Box", m.Stone, {0.0f, 4.7f, 0.0f}, {5.5f, 1.0f, 1.75f}},
                                  {"Box", m.Accent, {0.0f, 4.7f, -0.9f}, {0.7f, 0.6f, 0.1f}},
                                  {"Box", m.Stone, {0.0f, 5.3f, -0.05f}, {6.0f, 0.25f, 1.9f}}});
  kit.RiftFloor = Piece(prefix + "Rift Floor",
                        {{"Box", m.FloorEdge, {0.0f, -0.13f, 0.0f}, {3.5f, 0.26f, 1.75f}}});
  // Every kit points at the same portal template and none of them owns it, so a change made
  // through this pointer reaches all kits.
  kit.RiftPortal = const_cast<platform::GameObject*>(portal);
  kit.PortalDepth = 0.9f;
  // The dark panel fills the 3.6 by 4.0 opening between posts and lintel exactly, and its back
  // lies flush with the back of the posts at z 0.25.
  kit.FlushArch =
      Piece(prefix + "Flush Arch", {{"Box", m.Trim, {-2.1f, 2.3f, 0.0f}, {0.6f, 4.6f, 0.5f}},
                                    {"Box", m.Trim, {2.1f, 2.3f, 0.0f}, {0.6f, 4.6f, 0.5f}},
                                    {"Box", m.Stone, {0.0f, 4.3f, 0.0f}, {4.8f, 0.6f, 0.5f}},
                                    {"Box", m.Dark, {0.0f, 2.0f, 0.2f}, {3.6f, 4.0f, 0.1f}}});
  kit.FlushPortalDepth = 0.3f;
}

void SetBrazierAndMarkers(ThemeKit& kit, const std::string& prefix, const Materials& m,
                          const ThemePiece& flame) {
  // The coal disc lies at 1.345, just over the bowl's upper edge at 1.12 + 0.21 = 1.33, so the two
  // surfaces do not fight for the same depth.
  kit.Brazier =
      Piece(prefix + "Brazier",
            {{"Box", m.Trim, {0.0f, 0.08f, 0.0f}, {0.7f, 0.16f, 0.7f}},
             {"Cylinder", m.Metal, {0.0f, 0.55f, 0.0f}, {0.16f, 0.8f, 0.16f}},
             {"Cone", m.Metal, {0.0f, 1.12f, 0.0f}, {0.9f, 0.42f, 0.9f}, {180.0f, 0.0f, 0.0f}},
             {"Disc", m.Coal, {0.0f, 1.345f, 0.0f}, {0.8f, 1.0f, 0.8f}}});
  // The flame is a template of its own, not a part of the brazier piece, so it does not enter the
  // brazier's measured size.
  kit.BrazierFlame = flame.Template;
  kit.GateMaterial = Lit(prefix + "Gate Iron", {0.2f, 0.2f, 0.23f, 1.0f}, 0.55f, false);
  kit.MarkerPlate = Piece(prefix + "Marker Plate",
                          {{"Cylinder", m.Metal, {0.0f, 0.02f, 0.0f}, {0.36f, 0.04f, 0.36f}}});
  kit.MarkerMaterial = Lit(prefix + "Marker", {0.95f, 0.92f, 0.85f, 1.0f}, 0.5f, false);
  // The plate has a radius of 0.18, so this rim from 0.2 to 0.26 surrounds it with a small gap.
  kit.MarkerRimMesh = platform::MeshBuilders::Ring(0.2f, 0.26f, 32);
  kit.MarkerGlow = Additive(prefix + "Marker Glow", "Velmora/Unlit", {1.0f, 1.0f, 1.0f, 1.0f});
}

// A ground sheet, blended over the floor or added to it.
MaterialPtr GroundSheet(const std::string& prefix, const char* name, Color colour, bool additive) {
  // The blend factor makes the difference: One keeps the floor's full colour under the sheet,
  // while OneMinusSrcAlpha lets through what the sheet's alpha leaves, about 0.3 of the floor for
  // an alpha of 0.7.
  auto material = presentation::Materials::Layered(
      "Velmora/Unlit", prefix + name,
      additive ? platform::BlendFactor::One : platform::BlendFactor::OneMinusSrcAlpha);
  material->SetColor("_Color", colour);
  material->SetTexture("_MainTex", Grain());
  return material;
}

void SetGround(ThemeKit& kit, const std::string& prefix, const Materials& m) {
  // The frame's top is level with the floor at height 0, the thinner cross bars end at -0.04, and
  // the coal bed lies below them with its top at -0.25. The glow is therefore seen through the
  // bars and nothing sticks up above the floor.
  kit.Grate = Piece(prefix + "Grate", {{"Box", m.Metal, {0.0f, -0.1f, -1.85f}, {3.9f, 0.2f, 0.2f}},
                                       {"Box", m.Metal, {0.0f, -0.1f, 1.85f}, {3.9f, 0.2f, 0.2f}},
                                       {"Box", m.Metal, {-1.85f, -0.1f, 0.0f}, {0.2f, 0.2f, 3.9f}},
                                       {"Box", m.Metal, {1.85f, -0.1f, 0.0f}, {0.2f, 0.2f, 3.9f}},
                                       {"Box", m.Metal, {0.0f, -0.1f, 0.0f}, {3.6f, 0.12f, 0.12f}},
                                       {"Box", m.Metal, {0.0f, -0.1f, 0.0f}, {0.12f, 0.12f, 3.6f}},
                                       {"Box", m.Coal, {0.0f, -0.3f, 0.0f}, {3.6f, 0.1f, 3.6f}}});
  // Frost: a pale ice sheet with a bright rime over it; the room view lays
  // the frozen cells' mesh once per layer.
  kit.FrostDecal = Piece(prefix + "Frost Decal",
                         {{"Disc",
                           GroundSheet(prefix, "Frost Sheet", {0.78f, 0.93f, 1.0f, 0.7f}, false),
                           {},
                           {2, 1, 2}},
                          {"Disc",
                           GroundSheet(prefix, "Frost Rime", {0.55f, 0.9f, 1.0f, 0.5f}, true),
                           {0.0f, 0.004f, 0.0f},
                           {2, 1, 2}}});
  kit.AmbientMaterial =
      Additive(prefix + "Ambient Motes", "Velmora/Particle", {1.0f, 1.0f, 1.0f, 1.0f});
  // Blended rather than added, like the frost sheet, so the rim can cover the floor beneath it.
  kit.FrostRim = GroundSheet(prefix, "Frost Rim", {0.9f, 0.98f, 1.0f, 0.85f}, false);
  kit.LavaCrust = Lit(prefix + "Lava Crust", {0.17f, 0.105f, 0.07f, 1.0f}, 0.3f);
  kit.LavaGlow =
      Glowing(prefix + "Lava Glow", {0.9f, 0.35f, 0.08f, 1.0f}, {2.4f, 0.7f, 0.12f, 1.0f});
}

// Shared pieces every kit has, shaped the same and coloured by theme.
std::shared_ptr<ThemeKit> MakeKit(const Theme& t, const std::string& prefix, const Materials& m,
                                  const ThemePiece& flame, const platform::GameObject* portal) {
  // The setters write separate fields of the kit, and none reads what another wrote. The prefix
  // goes straight in front of each template name, so it must end in a slash and be different for
  // every kit; the Practice kit shares the Sanctum's shapes but not its prefix.
  auto kit = std::make_shared<ThemeKit>();
  SetKitLight(*kit, t);
  SetFloors(*kit, prefix, m);
  SetWalls(*kit, prefix, m);
  SetRift(*kit, prefix, m, portal);
  SetBrazierAndMarkers(*kit, prefix, m, flame);
  SetGround(*kit, prefix, m);
  return kit;
}

// Pieces make up the skin's body and Tops are kept apart from them; of the skins built here only
// the dais has tops.
StampSkin Skin(std::vector<ThemePiece> pieces, std::vector<ThemePiece> tops = {}) {
  StampSkin skin;
  skin.Pieces = std::move(pieces);
  skin.Tops = std::move(tops);
  return skin;
}

// The ten skins in StampKind order, from the theme's own shapes.
struct Shapes {
  ThemePiece Column, ColumnAlt, Low, LowCap, Block, BlockAlt, DaisSlab, DaisTop, DaisCentre;
  std::vector<ThemePiece> Props;
  ThemePiece Line, Large, LargeLong, Shelf;
  std::vector<float> Shelves;
  std::vector<ThemePiece> ShelfItems;
  // One fit covers both pillar skins and both column shapes. The Forge changes it to Own when it
  // puts a cauldron in place of the column.
  StampFit PillarFit = StampFit::Stretch;
};

void SetSkins(ThemeKit& kit, const Shapes& s) {
  // Entries are addressed by number, so a new StampKind needs a larger size and an entry at its
  // own index. Everything is copied from s at this point: changes made to the shapes afterwards do
  // not reach the kit.
  kit.StampSkins.resize(10);
  StampSkin pillar = Skin({s.Column, s.ColumnAlt});
  pillar.Fit = s.PillarFit;
  kit.StampSkins[0] = pillar;
  kit.StampSkins[1] = pillar;
  // The plain piece is listed at both ends with the alternative between them, so two entries of
  // the three are plain. The rubble skin follows the same pattern.
  StampSkin low = Skin({s.Low, s.LowCap, s.Low});
  kit.StampSkins[2] = low;
  StampSkin rubble = Skin({s.Block, s.BlockAlt, s.Block});
  rubble.TurnBlocks = true;
  kit.StampSkins[3] = rubble;
  kit.StampSkins[4] = Skin({s.DaisSlab}, {s.DaisTop, s.DaisCentre});
  kit.StampSkins[5] = Skin(s.Props);
  StampSkin line = Skin({s.Line});
  kit.StampSkins[6] = line;
  kit.StampSkins[7] = Skin({s.Large});
  kit.StampSkins[8] = Skin({s.LargeLong});
  StampSkin shelf = Skin({s.Shelf});
  shelf.Shelves = s.Shelves;
  shelf.ShelfItems = s.ShelfItems;
  kit.StampSkins[9] = shelf;
}

// The defaults describe an unlit floor prop of weight 1 that asks for no minimum run. The trailing
// arguments are easy to mix up: Hung, 1.0f, false, 1, 8.0f means height 1, not lit, weight 1,
// minimum run 8.
ThemeProp Prop(ThemePiece piece, PropMount mount = PropMount::Floor, float height = 0.0f,
               bool lit = false, int weight = 1, float minRun = 0.0f) {
  ThemeProp prop;
  prop.Piece = std::move(piece);
  prop.Mount = mount;
  prop.Height = height;
  prop.Lit = lit;
  prop.Weight = weight;
  prop.MinRun = minRun;
  return prop;
}

// The candles differ in height, and each centre is set to match so that its foot meets the plate's
// top at about 0.1: the tallest is 0.5 long, centred at 0.35, and ends at 0.6. Change length and
// centre together.
ThemePiece Candles(const std::string& name, const Materials& m) {
  return Piece(name, {{"Box", m.Trim, {0.0f, 0.05f, 0.0f}, {0.5f, 0.1f, 0.5f}},
                      {"Cylinder", m.Candle, {-0.12f, 0.3f, 0.05f}, {0.08f, 0.4f, 0.08f}},
                      {"Cylinder", m.Candle, {0.1f, 0.22f, -0.08f}, {0.08f, 0.25f, 0.08f}},
                      {"Cylinder", m.Candle, {0.08f, 0.35f, 0.12f}, {0.07f, 0.5f, 0.07f}}});
}

// The body spans 0.1 to 0.8, so it dips a little into both the foot (up to 0.12) and the neck ring
// (from 0.78); the overlaps keep the curved body from showing gaps.
ThemePiece Urn(const std::string& name, const Materials& m) {
  return Piece(name, {{"Cylinder", m.Trim, {0.0f, 0.06f, 0.0f}, {0.4f, 0.12f, 0.4f}},
                      {"Sphere", m.Stone, {0.0f, 0.45f, 0.0f}, {0.6f, 0.7f, 0.6f}},
                      {"Cylinder", m.Trim, {0.0f, 0.85f, 0.0f}, {0.3f, 0.14f, 0.3f}}});
}

ThemePiece Crate(const std::string& name, const Materials& m, float size) {
  return Piece(name,
               {{"Box", m.Wood, {0.0f, size / 2.0f, 0.0f}, {size, size, size}},
                {"Box", m.Metal, {0.0f, size * 0.85f, 0.0f}, {size + 0.02f, 0.06f, size + 0.02f}},
                {"Box", m.Metal, {0.0f, size * 0.15f, 0.0f}, {size + 0.02f, 0.06f, size + 0.02f}}});
}

// The cloth hangs from just under the rod, 2.15, down to 0.05, so the piece's origin is at the hem
// and not at the rod. The emblem is a square rolled 45 degrees to make a diamond, lying on the
// cloth's +z face.
ThemePiece Banner(const std::string& name, const Materials& m) {
  return Piece(name,
               {{"Box", m.Metal, {0.0f, 2.2f, 0.0f}, {1.2f, 0.08f, 0.1f}},
                {"Box", m.Cloth, {0.0f, 1.1f, 0.03f}, {1.0f, 2.1f, 0.04f}},
                {"Box", m.Accent, {0.0f, 1.4f, 0.06f}, {0.4f, 0.4f, 0.02f}, {0.0f, 0.0f, 45.0f}}});
}

// The legs end at 0.4, which is the seat's underside, and stand 0.15 in from each end, so length
// has to be well above 0.3 for them to stay apart.
ThemePiece Bench(const std::string& name, const Materials& m, float length) {
  return Piece(name, {{"Box", m.Wood, {0.0f, 0.45f, 0.0f}, {length, 0.1f, 0.5f}},
                      {"Box", m.Wood, {-length / 2.0f + 0.15f, 0.2f, 0.0f}, {0.1f, 0.4f, 0.4f}},
                      {"Box", m.Wood, {length / 2.0f - 0.15f, 0.2f, 0.0f}, {0.1f, 0.4f, 0.4f}}});
}

// The leg centres are inset 0.15 from both edges and the legs reach 0.01 into the top. The top has
// its own material because the shared great table has a stone top on wooden legs.
ThemePiece Table(const std::string& name, const Materials& m, float x, float z,
                 const MaterialPtr& top) {
  return Piece(name,
               {{"Box", top, {0.0f, 0.85f, 0.0f}, {x, 0.12f, z}},
                {"Box", m.Wood, {-x / 2.0f + 0.15f, 0.4f, -z / 2.0f + 0.15f}, {0.14f, 0.8f, 0.14f}},
                {"Box", m.Wood, {x / 2.0f - 0.15f, 0.4f, -z / 2.0f + 0.15f}, {0.14f, 0.8f, 0.14f}},
                {"Box", m.Wood, {-x / 2.0f + 0.15f, 0.4f, z / 2.0f - 0.15f}, {0.14f, 0.8f, 0.14f}},
                {"Box", m.Wood, {x / 2.0f - 0.15f, 0.4f, z / 2.0f - 0.15f}, {0.14f, 0.8f, 0.14f}}});
}

// Despite its name, tilt turns the rock about the vertical axis; the lean is fixed at 4 and 8
// degrees. The upper block turns 20 degrees further than the lower: a tilt of 8 gives 8 and 28, a
// tilt of -14 gives -14 and 6. That is how one shape yields two that look different.
ThemePiece Rock(const std::string& name, const Materials& m, float tilt) {
  return Piece(name,
               {{"Box", m.Stone, {0.0f, 0.35f, 0.0f}, {1.8f, 0.7f, 1.1f}, {0.0f, tilt, 4.0f}},
                {"Box", m.Trim, {0.4f, 0.8f, 0.1f}, {0.8f, 0.4f, 0.7f}, {8.0f, tilt + 20.0f, 0.0f}},
                {"Box", m.Stone, {-0.5f, 0.15f, 0.45f}, {0.5f, 0.3f, 0.4f}, {0.0f, 35.0f, 0.0f}}});
}

// The body stands on the plinth at 0.6 and ends at 2.2, where the head, from 2.19, just touches
// it. The accent on the chest is on the -z side, so that is the statue's front.
ThemePiece Statue(const std::string& name, const Materials& m) {
  return Piece(name, {{"Box", m.Trim, {0.0f, 0.3f, 0.0f}, {1.0f, 0.6f, 1.0f}},
                      {"Capsule", m.Stone, {0.0f, 1.4f, 0.0f}, {0.55f, 1.6f, 0.45f}},
                      {"Sphere", m.Stone, {0.0f, 2.4f, 0.0f}, {0.42f, 0.42f, 0.42f}},
                      {"Box", m.Accent, {0.0f, 1.6f, -0.24f}, {0.2f, 0.2f, 0.05f}}});
}

// Fills four shelves with books of varying width, height and colour. The variation comes from
// remainders of the book and shelf numbers and not from a random source, so each build gives the
// same bookcase. The books list must not be empty, because its size is used as a divisor. The
// books' fronts reach z -0.27, beyond the case's front at -0.2, which is what makes them visible
// on a solid box.
ThemePiece Bookcase(const std::string& name, const Materials& m,
                    const std::vector<MaterialPtr>& books, float width) {
  std::vector<Part> parts{{"Box", m.Wood, {0.0f, 1.5f, 0.05f}, {width, 3.0f, 0.5f}},
                          {"Box", m.Trim, {0.0f, 3.05f, 0.0f}, {width + 0.1f, 0.12f, 0.6f}}};
  for (int shelf = 0; shelf < 4; ++shelf) {
    const float y = 0.25f + static_cast<float>(shelf) * 0.7f;
    parts.push_back({"Box", m.Trim, {0.0f, y, -0.22f}, {width - 0.1f, 0.05f, 0.06f}});
    float x = -width / 2.0f + 0.12f;
    // The widest book is 0.17, and one is only started left of width / 2 - 0.2, so the last always
    // ends at least 0.03 inside the edge. At width 1.8 the row starts at -0.78 and no book begins
    // at 0.7 or beyond.
    for (int b = 0; x < width / 2.0f - 0.2f; ++b) {
      // On the lowest shelf the remainders run 0, 3, 2, 1, giving widths of 0.08, 0.17, 0.14 and
      // 0.11 before they repeat.
      const float w = 0.08f + 0.03f * static_cast<float>((b * 7 + shelf * 3) % 4);
      // The tallest book is 0.53; with its 0.03 lift it stays below the next shelf, 0.7 higher.
      // Closer shelves would need shorter books.
      const float h = 0.38f + 0.05f * static_cast<float>((b * 5 + shelf) % 4);
      parts.push_back({"Box",
                       books[static_cast<std::size_t>(b * 3 + shelf) % books.size()],
                       {x + w / 2.0f, y + 0.03f + h / 2.0f, -0.12f},
                       {w - 0.01f, h, 0.3f}});
      x += w;
    }
  }
  return Piece(name, std::move(parts));
}

ThemePiece Cauldron(const std::string& name, const Materials& m) {
  ThemePiece piece = Piece(name, {{"Cylinder", m.Metal, {0.0f, 0.5f, 0.0f}, {1.1f, 0.8f, 1.1f}},
                                  {"Cylinder", m.Metal, {0.0f, 0.93f, 0.0f}, {1.25f, 0.1f, 1.25f}},
                                  {"Box", m.Metal, {-0.4f, 0.1f, 0.0f}, {0.12f, 0.2f, 0.12f}},
                                  {"Box", m.Metal, {0.4f, 0.1f, 0.0f}, {0.12f, 0.2f, 0.12f}}});
  // PieceOf does not fill these in, so they are set by hand and must follow the shape: the body
  // has radius 0.55 and ends at 0.5 + 0.4 = 0.9, which puts the lava level with its top and inside
  // its wall, below the rim's upper edge at 0.98.
  piece.LavaRadius = 0.5f;
  piece.LavaHeight = 0.9f;
  return piece;
}

// What a theme stands along its walls, about its floor and in its corners.
struct ThemeProps {
  std::vector<ThemeProp> Wall, Floor, Corner;
};

// The shapes every theme starts from before its own replace some.
Shapes SharedShapes(const std::string& p, const Materials& m) {
  // Props stays empty here; the theme's dresser is expected to fill it, and Dress puts in an urn
  // if it does not. The other pieces are complete, so a dresser only needs to replace what should
  // differ.
  Shapes s;
  s.Column = Piece(p + "Column", ColumnParts(m, 3.6f));
  // The shaft stops at 1.9, about half the whole column's height, and a tipped block on its top
  // serves as the broken end.
  s.ColumnAlt =
      Piece(p + "Column Broken",
            {{"Box", m.Trim, {0.0f, 0.2f, 0.0f}, {1.3f, 0.4f, 1.3f}},
             {"Cylinder", m.Stone, {0.0f, 1.1f, 0.0f}, {0.85f, 1.6f, 0.85f}},
             {"Box", m.Stone, {0.2f, 2.0f, 0.1f}, {0.7f, 0.3f, 0.6f}, {12.0f, 20.0f, 8.0f}}});
  s.Low = Piece(p + "Balustrade", {{"Box", m.Trim, {0.0f, 0.08f, 0.0f}, {2.0f, 0.16f, 1.0f}},
                                   {"Box", m.Stone, {0.0f, 0.5f, 0.0f}, {1.8f, 0.7f, 0.7f}},
                                   {"Box", m.Trim, {0.0f, 0.92f, 0.0f}, {2.0f, 0.14f, 1.0f}}});
  // This post has the balustrade's 2 by 1 footprint but rises to 1.1 instead of 0.99, so it can
  // take the place of any section in a row.
  s.LowCap = Piece(p + "Balustrade Post",
                   {{"Box", m.Trim, {0.0f, 0.55f, 0.0f}, {2.0f, 1.1f, 1.0f}},
                    {"Sphere", m.Accent, {0.0f, 1.25f, 0.0f}, {0.35f, 0.35f, 0.35f}}});
  s.Block = Rock(p + "Rubble", m, 8.0f);
  s.BlockAlt = Rock(p + "Rubble Alt", m, -14.0f);
  s.DaisSlab = Piece(p + "Dais", {{"Box", m.Trim, {0.0f, 0.2f, 0.0f}, {1.0f, 0.4f, 1.0f}}});
  s.DaisTop = Candles(p + "Dais Candles", m);
  s.DaisCentre = Statue(p + "Dais Statue", m);
  s.Line = Bench(p + "Bench", m, 3.6f);
  s.Large = Table(p + "Great Table", m, 3.0f, 3.0f, m.Stone);
  s.LargeLong = Table(p + "Long Table", m, 3.4f, 1.6f, m.Wood);
  s.Shelf = Bookcase(p + "Shelf", m, {m.Cloth, m.Accent, m.Trim}, 1.8f);
  return s;
}

void DressLibrary(Shapes& s, ThemeProps& props, const std::string& p, const Materials& m,
                  const ThemePiece& candles) {
  // One list serves all the bookcases here, and the loose pile and the globe take single entries
  // from it by index, so reordering the books recolours those as well.
  const std::vector<MaterialPtr> books{
      Lit(p + "Book Red", {0.55f, 0.14f, 0.12f, 1.0f}, 0.1f, false),
      Lit(p + "Book Green", {0.16f, 0.38f, 0.24f, 1.0f}, 0.1f, false),
      Lit(p + "Book Blue", {0.16f, 0.24f, 0.5f, 1.0f}, 0.1f, false),
      Lit(p + "Book Tan", {0.7f, 0.58f, 0.38f, 1.0f}, 0.1f, false)};
  s.Shelf = Bookcase(p + "Shelf", m, books, 1.8f);
  s.Large = Table(p + "Reading Table", m, 3.0f, 3.0f, m.Wood);
  // The narrow bookcase is the same builder at width 1.0; its rows simply hold fewer books, as the
  // filling loop stops sooner.
  s.Props = {Crate(p + "Book Crate", m, 0.8f), Bookcase(p + "Short Shelf", m, books, 1.0f)};
  s.Shelves = {};
  props.Wall.push_back(
      Prop(Bookcase(p + "Bookcase", m, books, 2.4f), PropMount::Floor, 0.0f, false, 4));
  props.Wall.push_back(
      Prop(Bookcase(p + "Narrow Bookcase", m, books, 1.4f), PropMount::Floor, 0.0f, false, 2));
  props.Wall.push_back(Prop(Banner(p + "Banner", m), PropMount::Hung, 1.0f, false, 1, 8.0f));
  // The books lie exactly on one another, spanning 0 to 0.12, 0.12 to 0.22 and 0.22 to 0.32;
  // changing one thickness means moving those above it. The small turns keep the pile from looking
  // like one block.
  props.Floor.push_back(Prop(Piece(
      p + "Book Pile",
      {{"Box", books[0], {0.0f, 0.06f, 0.0f}, {0.4f, 0.12f, 0.3f}},
       {"Box", books[2], {0.02f, 0.17f, 0.0f}, {0.36f, 0.1f, 0.28f}, {0.0f, 15.0f, 0.0f}},
       {"Box", books[3], {-0.01f, 0.27f, 0.0f}, {0.32f, 0.1f, 0.26f}, {0.0f, -10.0f, 0.0f}}})));
  props.Floor.push_back(Prop(candles, PropMount::Floor, 0.0f, true));
  // The sphere is centred at 1.05 with radius 0.25, so it rests on the post's end at 0.8.
  props.Corner.push_back(
      Prop(Piece(p + "Globe", {{"Cylinder", m.Wood, {0.0f, 0.4f, 0.0f}, {0.12f, 0.8f, 0.12f}},
                               {"Sphere", books[2], {0.0f, 1.05f, 0.0f}, {0.5f, 0.5f, 0.5f}},
                               {"Box", m.Wood, {0.0f, 0.05f, 0.0f}, {0.6f, 0.1f, 0.6f}}})));
}

void DressForge(Shapes& s, ThemeProps& props, const std::string& p, const Materials& m) {
  const ThemePiece cauldron = Cauldron(p + "Cauldron", m);
  // Only the first column shape is replaced, so the broken column stays as the second entry of the
  // pillar skins, and the Own fit set below applies to it too.
  s.Column = cauldron;
  s.PillarFit = StampFit::Own;
  s.Block = Piece(p + "Ingots",
                  {{"Box", m.Metal, {0.0f, 0.2f, 0.0f}, {1.8f, 0.4f, 1.0f}},
                   {"Box", m.Accent, {0.0f, 0.5f, 0.0f}, {1.2f, 0.2f, 0.6f}, {0.0f, 10.0f, 0.0f}}});
  // The anvil's horn is a cone turned -90 degrees about z, so that its height runs along x, out
  // from the end of the anvil's body.
  s.Props = {
      Crate(p + "Coal Bin", m, 0.9f),
      Piece(p + "Anvil",
            {{"Box", m.Stone, {0.0f, 0.3f, 0.0f}, {0.6f, 0.6f, 0.5f}},
             {"Box", m.Metal, {0.0f, 0.75f, 0.0f}, {1.0f, 0.3f, 0.4f}},
             {"Cone", m.Metal, {0.62f, 0.8f, 0.0f}, {0.25f, 0.35f, 0.25f}, {0.0f, 0.0f, -90.0f}}})};
  // The coal mouth is a thin slab whose front lies 0.045 before the furnace's -z face. The chimney
  // starts exactly on the body's top, at 2.0.
  s.Large = Piece(p + "Furnace", {{"Box", m.Stone, {0.0f, 1.0f, 0.0f}, {2.8f, 2.0f, 2.8f}},
                                  {"Box", m.Coal, {0.0f, 0.8f, -1.42f}, {1.2f, 0.9f, 0.05f}},
                                  {"Cylinder", m.Metal, {0.0f, 2.8f, 0.0f}, {0.8f, 1.6f, 0.8f}}});
  props.Wall.push_back(
      Prop(Piece(p + "Weapon Rack", {{"Box", m.Wood, {0.0f, 1.2f, 0.0f}, {2.0f, 0.1f, 0.3f}},
                                     {"Box", m.Wood, {0.0f, 0.3f, 0.0f}, {2.0f, 0.1f, 0.3f}},
                                     {"Box", m.Metal, {-0.6f, 0.9f, -0.05f}, {0.08f, 1.6f, 0.04f}},
                                     {"Box", m.Metal, {0.0f, 0.9f, -0.05f}, {0.08f, 1.7f, 0.04f}},
                                     {"Box", m.Metal, {0.6f, 0.9f, -0.05f}, {0.08f, 1.5f, 0.04f}}}),
           PropMount::Floor, 0.0f, false, 2));
  props.Wall.push_back(Prop(Crate(p + "Ore Crate", m, 1.0f), PropMount::Floor, 0.0f, false, 2));
  props.Wall.push_back(Prop(Banner(p + "Banner", m), PropMount::Hung, 1.0f, false, 1, 8.0f));
  props.Floor.push_back(Prop(Crate(p + "Small Crate", m, 0.6f)));
  // Marked as lit, like the candles of the other themes: the coals are the Forge's glowing floor
  // prop.
  props.Floor.push_back(
      Prop(Piece(p + "Coal Pile", {{"Sphere", m.Coal, {0.0f, 0.1f, 0.0f}, {0.7f, 0.3f, 0.6f}}}),
           PropMount::Floor, 0.0f, true));
  props.Corner.push_back(Prop(
      Piece(p + "Barrel", {{"Cylinder", m.Wood, {0.0f, 0.5f, 0.0f}, {0.7f, 1.0f, 0.7f}},
                           {"Cylinder", m.Metal, {0.0f, 0.8f, 0.0f}, {0.74f, 0.06f, 0.74f}},
                           {"Cylinder", m.Metal, {0.0f, 0.2f, 0.0f}, {0.74f, 0.06f, 0.74f}}})));
}

void DressCatacomb(Shapes& s, ThemeProps& props, const std::string& p, const Materials& m,
                   const ThemePiece& candles, const ThemePiece& urn) {
  // Made once and handed to every piece with bones, so they share a single material.
  const MaterialPtr bone = Lit(p + "Bone", {0.86f, 0.83f, 0.72f, 1.0f}, 0.2f);
  const ThemePiece skulls =
      Piece(p + "Skulls", {{"Sphere", bone, {-0.12f, 0.1f, 0.0f}, {0.2f, 0.2f, 0.22f}},
                           {"Sphere", bone, {0.13f, 0.1f, 0.05f}, {0.2f, 0.2f, 0.22f}},
                           {"Sphere", bone, {0.0f, 0.27f, 0.02f}, {0.2f, 0.2f, 0.22f}}});
  // Here the second column shape is replaced and the whole column kept, the other way round from
  // the Forge.
  s.ColumnAlt =
      Piece(p + "Sarcophagus Pillar", {{"Box", m.Trim, {0.0f, 0.6f, 0.0f}, {1.3f, 1.2f, 1.3f}},
                                       {"Box", m.Stone, {0.0f, 1.9f, 0.0f}, {0.9f, 1.4f, 0.9f}},
                                       {"Sphere", bone, {0.0f, 1.9f, -0.46f}, {0.3f, 0.3f, 0.1f}},
                                       {"Box", m.Trim, {0.0f, 2.7f, 0.0f}, {1.3f, 0.3f, 1.3f}}});
  s.Large = Piece(p + "Tomb", {{"Box", m.Trim, {0.0f, 0.3f, 0.0f}, {2.8f, 0.6f, 1.8f}},
                               {"Box", m.Stone, {0.0f, 0.9f, 0.0f}, {2.4f, 0.6f, 1.4f}},
                               {"Box", m.Trim, {0.0f, 1.28f, 0.0f}, {2.6f, 0.16f, 1.6f}},
                               {"Box", m.Accent, {0.0f, 1.38f, 0.0f}, {0.9f, 0.05f, 0.2f}}});
  // The same measured pieces go into the skin and into the prop lists below, so each has one
  // template however often it is listed.
  s.Props = {urn, skulls};
  // The niches are dark panels that stand 0.02 before the stone, not holes. The skulls lie in the
  // lower left and upper right ones and leave the others empty.
  props.Wall.push_back(
      Prop(Piece(p + "Burial Niches", {{"Box", m.Stone, {0.0f, 1.3f, 0.1f}, {2.4f, 2.6f, 0.5f}},
                                       {"Box", m.Dark, {-0.6f, 0.8f, -0.12f}, {0.9f, 0.6f, 0.1f}},
                                       {"Box", m.Dark, {0.6f, 0.8f, -0.12f}, {0.9f, 0.6f, 0.1f}},
                                       {"Box", m.Dark, {-0.6f, 1.8f, -0.12f}, {0.9f, 0.6f, 0.1f}},
                                       {"Box", m.Dark, {0.6f, 1.8f, -0.12f}, {0.9f, 0.6f, 0.1f}},
                                       {"Sphere", bone, {-0.6f, 0.7f, -0.18f}, {0.2f, 0.2f, 0.2f}},
                                       {"Sphere", bone, {0.6f, 1.7f, -0.18f}, {0.2f, 0.2f, 0.2f}}}),
           PropMount::Floor, 0.0f, false, 3));
  props.Wall.push_back(Prop(urn, PropMount::Floor, 0.0f, false, 1));
  props.Floor.push_back(Prop(skulls));
  props.Floor.push_back(Prop(candles, PropMount::Floor, 0.0f, true));
  props.Corner.push_back(Prop(
      Piece(p + "Candle Stand", {{"Cylinder", m.Metal, {0.0f, 0.6f, 0.0f}, {0.1f, 1.2f, 0.1f}},
                                 {"Cylinder", m.Metal, {0.0f, 1.2f, 0.0f}, {0.5f, 0.05f, 0.5f}},
                                 {"Cylinder", m.Candle, {0.0f, 1.35f, 0.0f}, {0.1f, 0.25f, 0.1f}}}),
      PropMount::Floor, 0.0f, true));
}

void DressSanctum(Shapes& s, ThemeProps& props, const std::string& p, const Materials& m,
                  const ThemePiece& candles, const ThemePiece& urn) {
  // The priorities rank below the centrepieces' 3, with the statue ahead of the candles. The
  // anchors lie a little above the shapes: 2.9 over a head that ends at 2.61, and 0.7 over candles
  // that end at 0.6. They have to be set here, before SetSkins copies the pieces into the kit.
  s.DaisCentre.LightPriority = 2;
  s.DaisCentre.LightAnchor = {0.0f, 2.9f, -0.6f};
  s.DaisTop.LightPriority = 1;
  s.DaisTop.LightAnchor = {0.0f, 0.7f, 0.0f};
  s.Props = {urn, Crate(p + "Offering Chest", m, 0.8f)};
  props.Wall.push_back(Prop(Banner(p + "Banner", m), PropMount::Hung, 1.0f, false, 2, 6.0f));
  props.Wall.push_back(Prop(Statue(p + "Wall Statue", m), PropMount::Floor, 0.0f, false, 1, 8.0f));
  props.Wall.push_back(Prop(Bench(p + "Wall Bench", m, 2.0f), PropMount::Floor, 0.0f, false, 1));
  props.Floor.push_back(Prop(urn));
  props.Floor.push_back(Prop(candles, PropMount::Floor, 0.0f, true));
  props.Corner.push_back(Prop(urn));
}

// Library, Forge and the others differ in their shapes; this fills the
// theme-specific skins and props of one kit.
void Dress(ThemeKit& kit, sim::RoomTheme theme, const std::string& p, const Materials& m) {
  // The order matters: the shared shapes come first, the theme's dresser then overwrites some of
  // them, and only after that are they copied into the kit. The candles and urn are made once here
  // and passed on, so that dressers do not register them again.
  Shapes s = SharedShapes(p, m);
  ThemeProps props;
  const ThemePiece candles = Candles(p + "Candles", m);
  const ThemePiece urn = Urn(p + "Urn", m);
  switch (theme) {
    case sim::RoomTheme::Library:
      DressLibrary(s, props, p, m, candles);
      break;
    case sim::RoomTheme::Forge:
      DressForge(s, props, p, m);
      break;
    case sim::RoomTheme::Catacomb:
      DressCatacomb(s, props, p, m, candles, urn);
      break;
    // The Sanctum arrives here, and so would a theme without a case of its own. The Practice kit
    // also gets these shapes, because Make passes it the Sanctum's theme.
    default:
      DressSanctum(s, props, p, m, candles, urn);
      break;
  }
  // Keeps the props skin from being empty if a dresser sets no props.
  if (s.Props.empty()) s.Props = {urn};
  SetSkins(kit, s);
  kit.WallRunProps = std::move(props.Wall);
  kit.FloorProps = std::move(props.Floor);
  kit.CornerProps = std::move(props.Corner);
}

// A centrepiece's parts in its square, long and small forms.
struct FocalParts {
  // The order inside each list carries meaning: FocalPiece takes the light's position from the
  // last part, so a part added at the end moves the light.
  std::vector<Part> Square, Along, Small;
};

FocalParts LibraryFocals(const Materials& m) {
  FocalParts f;
  // A round reading desk under a hanging orrery, a long lectern
  // shelf, and a lectern with an open book.
  f.Square = {{"Cylinder", m.Trim, {0.0f, 0.1f, 0.0f}, {3.4f, 0.2f, 3.4f}},
              {"Cylinder", m.Wood, {0.0f, 0.55f, 0.0f}, {2.6f, 0.7f, 2.6f}},
              {"Cylinder", m.Wood, {0.0f, 0.95f, 0.0f}, {3.0f, 0.1f, 3.0f}},
              {"Cylinder", m.Metal, {0.0f, 1.7f, 0.0f}, {0.1f, 1.4f, 0.1f}},
              {"Ring", m.Metal, {0.0f, 2.4f, 0.0f}, {1.8f, 1.0f, 1.8f}, {20.0f, 0.0f, 10.0f}},
              {"Sphere", m.Accent, {0.0f, 2.4f, 0.0f}, {0.55f, 0.55f, 0.55f}},
              {"Sphere", m.Cloth, {0.85f, 2.55f, 0.2f}, {0.2f, 0.2f, 0.2f}}};
  // The open books are pitched by the same -8 degrees as the desk top, so they lie along its
  // slope. Change both angles together.
  f.Along = {{"Box", m.Trim, {0.0f, 0.08f, 0.0f}, {6.0f, 0.16f, 1.0f}},
             {"Box", m.Wood, {0.0f, 0.6f, 0.0f}, {5.8f, 0.9f, 0.8f}},
             {"Box", m.Wood, {0.0f, 1.1f, 0.0f}, {6.0f, 0.1f, 1.0f}, {-8.0f, 0.0f, 0.0f}},
             {"Box", m.Cloth, {-1.8f, 1.2f, 0.0f}, {1.0f, 0.06f, 0.7f}, {-8.0f, 0.0f, 0.0f}},
             {"Box", m.Cloth, {1.8f, 1.2f, 0.0f}, {1.0f, 0.06f, 0.7f}, {-8.0f, 0.0f, 0.0f}},
             {"Sphere", m.Accent, {0.0f, 1.35f, 0.0f}, {0.4f, 0.4f, 0.4f}}};
  f.Small = {{"Box", m.Trim, {0.0f, 0.06f, 0.0f}, {1.2f, 0.12f, 1.2f}},
             {"Box", m.Wood, {0.0f, 0.65f, 0.0f}, {0.35f, 1.1f, 0.35f}},
             {"Box", m.Wood, {0.0f, 1.25f, 0.0f}, {1.0f, 0.1f, 0.75f}, {-20.0f, 0.0f, 0.0f}},
             {"Box", m.Cloth, {0.0f, 1.32f, 0.0f}, {0.85f, 0.04f, 0.6f}, {-20.0f, 0.0f, 0.0f}},
             {"Sphere", m.Accent, {0.0f, 1.6f, 0.1f}, {0.22f, 0.22f, 0.22f}}};
  return f;
}

FocalParts ForgeFocals(const Materials& m) {
  FocalParts f;
  // A great anvil on its block before a glowing ingot, a long hearth of
  // coals, and a quench barrel with a hot blade.
  f.Square = {{"Box", m.Trim, {0.0f, 0.15f, 0.0f}, {3.4f, 0.3f, 3.4f}},
              {"Box", m.Stone, {0.0f, 0.75f, 0.0f}, {1.6f, 0.9f, 1.2f}},
              {"Box", m.Metal, {0.0f, 1.45f, 0.0f}, {2.4f, 0.5f, 0.9f}},
              {"Cone", m.Metal, {1.55f, 1.5f, 0.0f}, {0.5f, 0.7f, 0.5f}, {0.0f, 0.0f, -90.0f}},
              {"Box", m.Accent, {-0.2f, 1.78f, 0.0f}, {0.9f, 0.16f, 0.35f}},
              {"Box", m.Coal, {0.0f, 0.32f, 1.3f}, {2.6f, 0.05f, 0.5f}}};
  // The layers narrow as they rise, from 6.0 through 5.4 to 4.6, so that a strip of each stays
  // visible around the next one, and each dips slightly into the layer below.
  f.Along = {{"Box", m.Stone, {0.0f, 0.4f, 0.0f}, {6.0f, 0.8f, 1.0f}},
             {"Box", m.Trim, {0.0f, 0.85f, 0.0f}, {6.0f, 0.1f, 1.0f}},
             {"Box", m.Coal, {0.0f, 0.92f, 0.0f}, {5.4f, 0.08f, 0.7f}},
             {"Box", m.Accent, {0.0f, 0.97f, 0.0f}, {4.6f, 0.04f, 0.4f}},
             {"Box", m.Metal, {-2.7f, 1.4f, 0.0f}, {0.2f, 1.0f, 0.2f}},
             {"Box", m.Metal, {2.7f, 1.4f, 0.0f}, {0.2f, 1.0f, 0.2f}}};
  // The dark disc is narrower than the barrel and ends level with its top at 0.9, which makes the
  // closed cylinder look open and filled.
  f.Small = {{"Cylinder", m.Wood, {0.0f, 0.45f, 0.0f}, {1.1f, 0.9f, 1.1f}},
             {"Cylinder", m.Metal, {0.0f, 0.75f, 0.0f}, {1.15f, 0.06f, 1.15f}},
             {"Cylinder", m.Dark, {0.0f, 0.89f, 0.0f}, {0.95f, 0.02f, 0.95f}},
             {"Box", m.Accent, {0.15f, 1.25f, 0.0f}, {0.08f, 0.9f, 0.05f}, {0.0f, 0.0f, 12.0f}}};
  return f;
}

FocalParts CatacombFocals(const Materials& m) {
  FocalParts f;
  // An ossuary shrine under a blue grave-light, a row of sarcophagi, and
  // a skull on a votive post.
  f.Square = {{"Box", m.Trim, {0.0f, 0.15f, 0.0f}, {3.4f, 0.3f, 3.4f}},
              {"Box", m.Stone, {0.0f, 0.8f, 0.0f}, {2.6f, 1.0f, 1.6f}},
              {"Box", m.Trim, {0.0f, 1.35f, 0.0f}, {2.8f, 0.12f, 1.8f}},
              {"Box", m.Dark, {0.0f, 0.8f, -0.81f}, {1.8f, 0.6f, 0.02f}},
              {"Sphere", m.Candle, {-0.9f, 1.55f, 0.4f}, {0.2f, 0.3f, 0.2f}},
              {"Sphere", m.Candle, {0.9f, 1.55f, 0.4f}, {0.2f, 0.3f, 0.2f}},
              {"Sphere", m.Accent, {0.0f, 1.75f, 0.0f}, {0.5f, 0.5f, 0.5f}}};
  f.Along = {{"Box", m.Trim, {0.0f, 0.1f, 0.0f}, {6.0f, 0.2f, 1.0f}}};
  // Three tombs 2 m apart with lids 1.8 wide leave 0.2 between them; the outer lids end at 2.9,
  // inside the 6 m base.
  for (float x : {-2.0f, 0.0f, 2.0f}) {
    f.Along.push_back({"Box", m.Stone, {x, 0.55f, 0.0f}, {1.7f, 0.7f, 0.9f}});
    f.Along.push_back({"Box", m.Trim, {x, 0.95f, 0.0f}, {1.8f, 0.12f, 1.0f}});
    f.Along.push_back({"Box", m.Accent, {x, 1.03f, 0.0f}, {0.2f, 0.04f, 0.6f}});
  }
  f.Small = {{"Box", m.Trim, {0.0f, 0.1f, 0.0f}, {1.2f, 0.2f, 1.2f}},
             {"Box", m.Stone, {0.0f, 0.7f, 0.0f}, {0.5f, 1.0f, 0.5f}},
             {"Sphere", m.Candle, {0.0f, 1.38f, 0.0f}, {0.36f, 0.36f, 0.4f}},
             {"Sphere", m.Accent, {0.0f, 1.7f, 0.0f}, {0.16f, 0.16f, 0.16f}}};
  return f;
}

FocalParts SanctumFocals(const Materials& m) {
  FocalParts f;
  // An altar with its relic ablaze, a long reliquary screen, and a relic
  // on a pedestal.
  f.Square = {{"Box", m.Trim, {0.0f, 0.12f, 0.0f}, {3.4f, 0.24f, 3.4f}},
              {"Box", m.Stone, {0.0f, 0.34f, 0.0f}, {2.8f, 0.2f, 2.8f}},
              {"Box", m.Stone, {0.0f, 0.9f, 0.0f}, {2.0f, 0.9f, 1.2f}},
              {"Box", m.Cloth, {0.0f, 1.0f, -0.62f}, {0.9f, 1.0f, 0.04f}},
              {"Box", m.Trim, {0.0f, 1.4f, 0.0f}, {2.2f, 0.12f, 1.4f}},
              {"Cylinder", m.Metal, {0.0f, 1.6f, 0.0f}, {0.5f, 0.3f, 0.5f}},
              {"Sphere", m.Accent, {0.0f, 2.0f, 0.0f}, {0.6f, 0.6f, 0.6f}},
              {"Cylinder", m.Candle, {-0.8f, 1.65f, 0.3f}, {0.1f, 0.4f, 0.1f}},
              {"Cylinder", m.Candle, {0.8f, 1.65f, 0.3f}, {0.1f, 0.4f, 0.1f}}};
  f.Along = {{"Box", m.Trim, {0.0f, 0.1f, 0.0f}, {6.0f, 0.2f, 1.0f}},
             {"Box", m.Stone, {0.0f, 0.7f, 0.0f}, {5.6f, 1.0f, 0.5f}},
             {"Box", m.Trim, {0.0f, 1.28f, 0.0f}, {6.0f, 0.16f, 0.7f}}};
  // The panels lie 0.02 before the screen's front at z -0.25. The outermost end at 2.7, just
  // within the screen's half length of 2.8, so the spacing cannot grow much.
  for (float x : {-2.2f, 0.0f, 2.2f}) {
    f.Along.push_back({"Box", m.Dark, {x, 0.7f, -0.26f}, {1.0f, 0.7f, 0.02f}});
    f.Along.push_back({"Sphere", m.Accent, {x, 1.55f, 0.0f}, {0.3f, 0.3f, 0.3f}});
  }
  f.Small = {{"Box", m.Trim, {0.0f, 0.1f, 0.0f}, {1.2f, 0.2f, 1.2f}},
             {"Cylinder", m.Stone, {0.0f, 0.7f, 0.0f}, {0.6f, 1.0f, 0.6f}},
             {"Cylinder", m.Trim, {0.0f, 1.25f, 0.0f}, {0.9f, 0.1f, 0.9f}},
             {"Sphere", m.Accent, {0.0f, 1.55f, 0.0f}, {0.45f, 0.45f, 0.45f}}};
  return f;
}

ThemePiece FocalPiece(const std::string& name, std::vector<Part> parts) {
  // The heart is the last part, the glowing one.
  const Vector3 heart = parts.back().At;
  ThemePiece piece = Piece(name, std::move(parts));
  piece.LightPriority = 3;
  // The anchor sits 0.6 above the last part's centre: for the Sanctum's small form the relic at
  // 1.55 gives 2.15. Priority 3 is the highest set among these pieces.
  piece.LightAnchor = heart + Vector3(0.0f, 0.6f, 0.0f);
  return piece;
}

FocalParts FocalsOf(sim::RoomTheme theme, const Materials& m) {
  switch (theme) {
    case sim::RoomTheme::Library:
      return LibraryFocals(m);
    case sim::RoomTheme::Forge:
      return ForgeFocals(m);
    case sim::RoomTheme::Catacomb:
      return CatacombFocals(m);
    default:
      return SanctumFocals(m);
  }
}

// The room's centrepiece in its three forms (square, long, small; fitted
// to 3.4 x 3.4, 6 x 1 and 1.2 x 1.2), the crown over the doors of a room
// that has one and the plinth under a focal dais. Each centrepiece holds a
// glowing heart that the cluster lighting centres on, so the room's lights
// and ambience gather about it.
void Focals(ThemeKit& kit, sim::RoomTheme theme, const std::string& p, const Materials& m) {
  // Each of the three lists is moved out separately, which is fine because none is read again
  // here.
  FocalParts parts = FocalsOf(theme, m);
  kit.InteriorFocals = {FocalPiece(p + "Focal", std::move(parts.Square)),
                        FocalPiece(p + "Focal Long", std::move(parts.Along)),
                        FocalPiece(p + "Focal Small", std::move(parts.Small))};
  // The crown stands over the bay's lintel: a pediment with the theme's
  // emblem lit in its face.
  kit.DoorCrown =
      Piece(p + "Door Crown",
            {{"Box", m.Trim, {0.0f, 0.2f, 0.0f}, {4.2f, 0.4f, 0.8f}},
             {"Box", m.Stone, {0.0f, 0.75f, 0.0f}, {2.6f, 0.7f, 0.6f}},
             {"Box", m.Trim, {0.0f, 1.2f, 0.0f}, {1.4f, 0.2f, 0.62f}},
             {"Box", m.Accent, {0.0f, 0.8f, -0.32f}, {0.5f, 0.5f, 0.06f}, {0.0f, 0.0f, 45.0f}},
             {"Sphere", m.Accent, {-1.6f, 0.6f, 0.0f}, {0.3f, 0.3f, 0.3f}},
             {"Sphere", m.Accent, {1.6f, 0.6f, 0.0f}, {0.3f, 0.3f, 0.3f}}});
  // Two stepped courses that lift a focal dais above the floor.
  kit.InteriorFoundation = Piece(p + "Interior Foundation",
                                 {{"Box", m.Trim, {0.0f, 0.12f, 0.0f}, {6.0f, 0.24f, 6.0f}},
                                  {"Box", m.Stone, {0.0f, 0.34f, 0.0f}, {4.8f, 0.2f, 4.8f}},
                                  {"Box", m.Accent, {0.0f, 0.45f, 0.0f}, {3.6f, 0.02f, 3.6f}}});
}

// The template has no mesh parts, only particles, so PieceOf finds nothing to measure and gives
// the smallest size of 0.01 at the origin. Callers use its template, not its bounds.
ThemePiece BrazierFlame() {
  return Piece("Rooms/Brazier Flame", {}, [](GameObject& root) {
    Particles(root, "Flames", {1.0f, 0.6f, 0.25f, 0.9f}, 28.0f, 0.55f, 0.9f, 0.32f, 0.12f);
    auto& embers =
        Particles(root, "Embers", {1.0f, 0.7f, 0.3f, 1.0f}, 8.0f, 0.8f, 1.5f, 0.06f, 0.18f);
    // Reads the settings back and changes only the angle, so the embers spread to 25 degrees while
    // keeping the rest of what Particles set up.
    platform::ParticleSettings s = embers.Settings();
    s.Shape.Angle = 25.0f;
    embers.SetSettings(s);
  });
}

// Returns the bare template root and not a measured piece, because kits only store the pointer
// along with a depth of their own.
platform::GameObject* RiftPortal() {
  const std::string name = "Rooms/Rift Portal";
  platform::Assets::RegisterTemplate(name, [](GameObject& root) {
    const MaterialPtr veil =
        Glowing("Rooms/Rift Veil", {0.2f, 0.16f, 0.35f, 1.0f}, {0.9f, 0.75f, 1.6f, 1.0f});
    // The veil is 3.5 high and centred at 1.75, so its lower edge touches the floor.
    AddParts(root, {{"Quad", veil, {0.0f, 1.75f, 0.0f}, {3.2f, 3.5f, 1.0f}}});
    auto& motes =
        Particles(root, "Rift Motes", {0.8f, 0.7f, 1.0f, 1.0f}, 22.0f, 1.4f, 0.8f, 0.18f, 1.2f);
    platform::ParticleSettings s = motes.Settings();
    // A box replaces the cone from Particles, so the motes rise from a strip 3 m wide that nearly
    // matches the 3.2 m veil instead of from a round patch.
    s.Shape.Type = platform::ShapeType::Box;
    s.Shape.Scale = {3.0f, 0.2f, 0.3f};
    motes.SetSettings(s);
    auto& glow = GameObject::Create("Rift Light", &root.Transform());
    glow.Transform().SetLocalPosition({0.0f, 1.8f, -0.8f});
    auto& light = glow.AddComponent<platform::Light>(platform::LightType::Point);
    light.SetColor({0.8f, 0.7f, 1.0f, 1.0f});
    light.SetIntensity(3.0f);
    light.SetRange(6.0f);
    // The rift's glow gutters twice a period.
    glow.AddComponent<EnvironmentAccent>().Target = &light;
  });
  return platform::Assets::Template(name);
}

// Takes the materials saved by RoomKit, so the stations match the Sanctum but do not carry its
// floor inlay. All templates here use fixed Rooms/Hub names, unlike the kits with their prefixes.
std::shared_ptr<RoomView::HubPieces> HubStations(const Materials& m) {
  auto hub = std::make_shared<RoomView::HubPieces>();
  // Pedestals are added in this order, so colours, names and list positions all follow the same
  // index: 0 Fire, 1 Frost, 2 Storm.
  const Color classes[3] = {
      {1.0f, 0.42f, 0.18f, 1.0f}, {0.45f, 0.75f, 1.0f, 1.0f}, {0.78f, 0.55f, 1.0f, 1.0f}};
  const char* names[3] = {"Fire", "Frost", "Storm"};
  for (int i = 0; i < 3; ++i) {
    const MaterialPtr crystal =
        Glowing(std::string("Rooms/Hub/Crystal ") + names[i], classes[i], classes[i] * 1.2f);
    hub->Pedestals.push_back(Piece(
        std::string("Rooms/Hub/Pedestal ") + names[i],
        {{"Box", m.Trim, {0.0f, 0.2f, 0.0f}, {1.5f, 0.4f, 1.5f}},
         {"Cylinder", m.Stone, {0.0f, 0.75f, 0.0f}, {0.9f, 0.7f, 0.9f}},
         {"Cylinder", m.Trim, {0.0f, 1.15f, 0.0f}, {1.1f, 0.1f, 1.1f}},
         {"Sphere", crystal, {0.0f, 1.6f, 0.0f}, {0.45f, 0.7f, 0.45f}}},
        // The class crystal floats over its stand, each at its own phase.
        [i](GameObject& root) {
          // The crystal is the last part in the list above and so the last child; a part added
          // after it would float in its place. The index is captured by value because the builder
          // can run after the loop has moved on. Phases come out as 0, 2.1 and 4.2.
          platform::Transform& gem = root.Transform().Child(root.Transform().ChildCount() - 1);
          auto& motion = gem.GameObject().AddComponent<EnvironmentMotion>();
          motion.Amplitude = 0.08f;
          motion.Phase = 2.1f * static_cast<float>(i);
        }));
  }
  const MaterialPtr rift =
      Glowing("Rooms/Hub/Rift", {0.25f, 0.15f, 0.4f, 1.0f}, {1.1f, 0.7f, 1.9f, 1.0f});
  // The dais takes its size from the HubLook constants and its centre is at half its height, so it
  // rests on the floor whatever the constants are. The veil is two quads back to back, one turned
  // 180 degrees, so that each side of the arch has one facing it. Its 3.6 width equals the gap
  // between the posts.
  hub->Rift = Piece(
      "Rooms/Hub/Rift",
      {{"Cylinder",
        m.Trim,
        {0.0f, HubLook::RiftDaisTop * 0.5f, 0.0f},
        {2.0f * HubLook::RiftDaisRadius, HubLook::RiftDaisTop, 2.0f * HubLook::RiftDaisRadius}},
       {"Box", m.Trim, {-2.2f, 2.4f, 0.0f}, {0.8f, 4.8f, 0.8f}},
       {"Box", m.Trim, {2.2f, 2.4f, 0.0f}, {0.8f, 4.8f, 0.8f}},
       {"Box", m.Stone, {0.0f, 5.0f, 0.0f}, {5.4f, 0.8f, 1.0f}},
       {"Quad", rift, {0.0f, 2.5f, 0.0f}, {3.6f, 4.4f, 1.0f}, {0.0f, 180.0f, 0.0f}},
       {"Quad", rift, {0.0f, 2.5f, 0.0f}, {3.6f, 4.4f, 1.0f}}},
      [](GameObject& root) {
        Particles(root, "Rift Motes", {0.8f, 0.6f, 1.0f, 1.0f}, 26.0f, 1.6f, 1.0f, 0.2f, 1.4f);
      });
  const MaterialPtr practice =
      Glowing("Rooms/Hub/Practice Veil", {0.2f, 0.28f, 0.1f, 1.0f}, {0.8f, 1.2f, 0.4f, 1.0f});
  // The veil fills the frame closely: 2.3 wide between posts whose inner faces are 2.3 apart, and
  // ending at 3.05, where the lintel begins.
  hub->PracticePortal = Piece("Rooms/Hub/Practice Portal",
                              {{"Box", m.Trim, {-1.4f, 1.6f, 0.0f}, {0.5f, 3.2f, 0.6f}},
                               {"Box", m.Trim, {1.4f, 1.6f, 0.0f}, {0.5f, 3.2f, 0.6f}},
                               {"Box", m.Stone, {0.0f, 3.3f, 0.0f}, {3.4f, 0.5f, 0.7f}},
                               {"Quad", practice, {0.0f, 1.55f, 0.0f}, {2.3f, 3.0f, 1.0f}}});
  const MaterialPtr rune =
      Glowing("Rooms/Hub/Rune", {0.3f, 0.4f, 0.55f, 1.0f}, {0.6f, 0.85f, 1.3f, 1.0f});
  hub->Waystone =
      Piece("Rooms/Hub/Waystone",
            {{"Box", m.Trim, {0.0f, 0.15f, 0.0f}, {1.6f, 0.3f, 1.6f}},
             {"Box", m.Stone, {0.0f, 1.3f, 0.0f}, {0.8f, 2.2f, 0.5f}, {0.0f, 0.0f, 3.0f}},
             {"Box", rune, {0.0f, 1.5f, -0.26f}, {0.3f, 1.2f, 0.04f}},
             {"Box", m.Stone, {0.0f, 2.5f, 0.0f}, {0.6f, 0.3f, 0.4f}, {0.0f, 0.0f, 45.0f}}});
  const MaterialPtr page = Lit("Rooms/Hub/Page", {0.95f, 0.9f, 0.78f, 1.0f}, 0.1f, false);
  // Desk top and page share the -15 degree pitch, so the page lies along the slope.
  hub->Ledger =
      Piece("Rooms/Hub/Ledger",
            {{"Box", m.Wood, {0.0f, 0.5f, 0.0f}, {0.5f, 1.0f, 0.5f}},
             {"Box", m.Wood, {0.0f, 1.1f, 0.0f}, {1.0f, 0.12f, 0.7f}, {-15.0f, 0.0f, 0.0f}},
             {"Box", page, {0.0f, 1.18f, 0.0f}, {0.8f, 0.04f, 0.55f}, {-15.0f, 0.0f, 0.0f}},
             {"Box", m.Trim, {0.0f, 0.05f, 0.0f}, {0.9f, 0.1f, 0.9f}}});
  hub->Companions =
      Piece("Rooms/Hub/Companions", {{"Box", m.Wood, {0.0f, 0.45f, 0.0f}, {2.6f, 0.12f, 0.7f}},
                                     {"Box", m.Wood, {-1.1f, 0.2f, 0.0f}, {0.12f, 0.4f, 0.6f}},
                                     {"Box", m.Wood, {1.1f, 0.2f, 0.0f}, {0.12f, 0.4f, 0.6f}},
                                     {"Box", m.Wood, {0.0f, 0.85f, 0.3f}, {2.6f, 0.7f, 0.1f}}});
  // The cloth doors cover x 0.05 to 0.75 on either side, leaving a 0.1 gap in the middle where the
  // knob sits. They stand slightly before the -z face, which is the front.
  hub->Wardrobe =
      Piece("Rooms/Hub/Wardrobe", {{"Box", m.Wood, {0.0f, 1.2f, 0.0f}, {1.6f, 2.4f, 0.8f}},
                                   {"Box", m.Trim, {0.0f, 2.45f, 0.0f}, {1.7f, 0.12f, 0.9f}},
                                   {"Box", m.Cloth, {-0.4f, 1.2f, -0.41f}, {0.7f, 2.0f, 0.03f}},
                                   {"Box", m.Cloth, {0.4f, 1.2f, -0.41f}, {0.7f, 2.0f, 0.03f}},
                                   {"Sphere", m.Accent, {0.0f, 1.2f, -0.45f}, {0.1f, 0.1f, 0.1f}}});
  return hub;
}

// Copies of the pieces carry their flames and motes, the floating crystals
// and the guttering rift light.
void RegisterCopyHooks() {
  platform::CopyHooks::Register<platform::ParticleSystem>(
      [](const platform::ParticleSystem& from, GameObject& to,
         const platform::CopyMap&) -> platform::ParticleSystem& {
        auto& copy = to.AddComponent<platform::ParticleSystem>();
        // Only settings and materials are carried over, so a copy starts its own emission and does
        // not take over particles already in flight.
        copy.SetSettings(from.Settings());
        copy.SetMaterials(from.Materials());
        return copy;
      });
  platform::CopyHooks::Register<EnvironmentMotion>(
      [](const EnvironmentMotion& from, GameObject& to,
         const platform::CopyMap&) -> EnvironmentMotion& {
        // The fields are listed one by one: a field added to EnvironmentMotion has to be copied
        // here as well, or copies will keep its default.
        auto& copy = to.AddComponent<EnvironmentMotion>();
        copy.Kind = from.Kind;
        copy.Amplitude = from.Amplitude;
        copy.Speed = from.Speed;
        copy.Phase = from.Phase;
        return copy;
      });
  platform::CopyHooks::Register<EnvironmentAccent>(
      [](const EnvironmentAccent& from, GameObject& to,
         const platform::CopyMap&) -> EnvironmentAccent& {
        auto& copy = to.AddComponent<EnvironmentAccent>();
        copy.Period = from.Period;
        copy.Target = from.Target;
        return copy;
      });
}

// The order of the entries becomes the order of Set::Themes. Values are positional: the palette's
// name and nine colours, then the theme, key and fill colour, key intensity, key angles and
// atmosphere. Stone needs alpha 1 for the darkened stone in MaterialsOf to come out opaque.
std::array<Theme, 4> RoomThemes() {
  return {{
      {{"Sanctum",
        {0.78f, 0.7f, 0.58f, 1},
        {0.55f, 0.47f, 0.38f, 1},
        {0.95f, 0.72f, 0.32f, 1},
        {0.66f, 0.6f, 0.5f, 1},
        {0.58f, 0.52f, 0.44f, 1},
        {0.42f, 0.37f, 0.31f, 1},
        {0.45f, 0.3f, 0.18f, 1},
        {0.55f, 0.12f, 0.12f, 1},
        {0.6f, 0.5f, 0.3f, 1}},
       sim::RoomTheme::Sanctum,
       {1.0f, 0.93f, 0.8f, 1},
       {0.3f, 0.27f, 0.24f, 1},
       1.25f,
       {52.0f, 30.0f, 0.0f},
       {"Sanctum Air", 0.85f, 1.12f, 1.1f, 0.28f, 0.6f}},
      {{"Library",
        {0.42f, 0.3f, 0.22f, 1},
        {0.3f, 0.2f, 0.13f, 1},
        {0.45f, 0.75f, 0.6f, 1},
        {0.44f, 0.3f, 0.2f, 1},
        {0.36f, 0.24f, 0.15f, 1},
        {0.28f, 0.2f, 0.14f, 1},
        {0.33f, 0.21f, 0.12f, 1},
        {0.18f, 0.3f, 0.45f, 1},
        {0.55f, 0.48f, 0.32f, 1}},
       sim::RoomTheme::Library,
       {0.88f, 0.92f, 1.0f, 1},
       {0.22f, 0.22f, 0.28f, 1},
       1.05f,
       {55.0f, -25.0f, 0.0f},
       {"Library Dusk", 0.85f, 1.15f, 1.0f, 0.32f, 0.5f}},
      {{"Forge",
        {0.3f, 0.26f, 0.25f, 1},
        {0.2f, 0.18f, 0.18f, 1},
        {1.0f, 0.45f, 0.12f, 1},
        {0.34f, 0.3f, 0.28f, 1},
        {0.28f, 0.24f, 0.22f, 1},
        {0.18f, 0.16f, 0.15f, 1},
        {0.35f, 0.22f, 0.14f, 1},
        {0.5f, 0.16f, 0.08f, 1},
        {0.32f, 0.32f, 0.36f, 1}},
       sim::RoomTheme::Forge,
       {1.0f, 0.74f, 0.52f, 1},
       {0.3f, 0.17f, 0.12f, 1},
       1.15f,
       {58.0f, 40.0f, 0.0f},
       {"Forge Haze", 0.85f, 1.18f, 1.15f, 0.32f, 0.8f}},
      {{"Catacomb",
        {0.44f, 0.47f, 0.45f, 1},
        {0.32f, 0.34f, 0.33f, 1},
        {0.55f, 0.8f, 1.0f, 1},
        {0.38f, 0.4f, 0.39f, 1},
        {0.32f, 0.34f, 0.34f, 1},
        {0.24f, 0.26f, 0.26f, 1},
        {0.3f, 0.25f, 0.2f, 1},
        {0.25f, 0.3f, 0.4f, 1},
        {0.4f, 0.42f, 0.45f, 1}},
       sim::RoomTheme::Catacomb,
       {0.72f, 0.82f, 1.0f, 1},
       {0.17f, 0.21f, 0.27f, 1},
       1.05f,
       {60.0f, -35.0f, 0.0f},
       {"Catacomb Chill", 0.8f, 1.15f, 0.9f, 0.34f, 0.6f}},
  }};
}

// Tagged as the Sanctum for its shapes, but with its own name and colours. Make builds this kit
// without RoomKit, so it gets no inlaid floor, centrepieces or identity looks.
Theme PracticeTheme() {
  return {{"Practice",
           {0.62f, 0.64f, 0.68f, 1},
           {0.45f, 0.47f, 0.52f, 1},
           {0.56f, 0.7f, 0.26f, 1},
           {0.55f, 0.57f, 0.6f, 1},
           {0.5f, 0.52f, 0.56f, 1},
           {0.38f, 0.4f, 0.44f, 1},
           {0.45f, 0.32f, 0.2f, 1},
           {0.3f, 0.45f, 0.2f, 1},
           {0.5f, 0.52f, 0.55f, 1}},
          sim::RoomTheme::Sanctum,
          {1.0f, 0.98f, 0.92f, 1},
          {0.3f, 0.3f, 0.32f, 1},
          1.2f,
          {50.0f, 25.0f, 0.0f},
          {"Practice Clear", 0.9f, 1.08f, 1.05f, 0.22f, 0.5f}};
}

// The theme's other two looks: the same pieces under a warmer and a
// cooler cast, so neighbouring rooms of a floor differ.
void AddIdentityLooks(ThemeKit& kit) {
  // The first index picks the look, warm then cool; the second picks the floor's tint, then the
  // obstacles'.
  const Color casts[2][2] = {{{1.0f, 0.93f, 0.84f, 1.0f}, {1.0f, 0.9f, 0.8f, 1.0f}},
                             {{0.86f, 0.92f, 1.0f, 1.0f}, {0.88f, 0.93f, 1.0f, 1.0f}}};
  // Slot 0 stays null and stands for the kit's own look, which gives three entries in all. Storing
  // the kit itself there would make it hold a shared pointer to itself and never be freed.
  std::vector<std::shared_ptr<const ThemeKit>> identities{nullptr};
  for (const auto& cast : casts) {
    // Each look is a full copy of the kit as it is now, so this has to run after everything else
    // is filled in. The kit's own list is assigned only after the loop, which keeps the copies
    // from holding looks themselves.
    auto look = std::make_shared<ThemeKit>(kit);
    look->FloorTint = cast[0];
    look->ObstacleTint = cast[1];
    identities.push_back(std::move(look));
  }
  kit.IdentityKits = std::move(identities);
}

// One theme's kit; the Sanctum's materials are kept for the hub's stations.
std::shared_ptr<ThemeKit> RoomKit(const Theme& t, const ThemePiece& flame,
                                  const platform::GameObject* portal, Materials& sanctum) {
  const std::string prefix = std::string("Rooms/") + t.Colours.Name + "/";
  Materials m = MaterialsOf(t.Colours);
  const bool ceremonial = t.Which == sim::RoomTheme::Sanctum;
  if (ceremonial) {
    // Saved before the floor materials are swapped below. The copy holds its own pointers, so the
    // swap does not reach it. For other themes the output argument is left alone.
    sanctum = m;
    m.Floor = Ceremonial(m.Floor);
    m.FloorAlt = Ceremonial(m.FloorAlt);
  }
  // The swap has to come before this call, because the floor tiles take their materials here. The
  // edge material is not swapped, so joints and edge tiles stay plain.
  auto kit = MakeKit(t, prefix, m, flame, portal);
  // The Sanctum's halls are laid with a star of inlaid brass.
  kit->CeremonialFloor = ceremonial;
  kit->FloorPattern = ceremonial ? 2 : 0;
  Dress(*kit, t.Which, prefix, m);
  Focals(*kit, t.Which, prefix, m);
  // Last on purpose: the looks copy the kit, including the skins, props and centrepieces added
  // just above.
  AddIdentityLooks(*kit);
  return kit;
}

Set Make() {
  // Registration comes first since parts look up meshes by name and materials look up shaders. The
  // copy hooks follow before any template is made, so that no piece can be copied without them.
  platform::StandInAssets::Register();
  platform::RoomShaders::Register();
  RegisterCopyHooks();
  // The flame and the portal are made once and shared by all five kits.
  const ThemePiece flame = BrazierFlame();
  platform::GameObject* portal = RiftPortal();
  Set set;
  // Holds null materials until the loop reaches the Sanctum, so HubStations must be called after
  // the loop.
  Materials sanctum{};
  for (const Theme& t : RoomThemes()) set.Themes.push_back(RoomKit(t, flame, portal, sanctum));
  const Theme practice = PracticeTheme();
  const Materials pm = MaterialsOf(practice.Colours);
  // This prefix is written out and has to agree with the palette's name, from which MaterialsOf
  // builds the material names.
  auto practiceKit = MakeKit(practice, "Rooms/Practice/", pm, flame, portal);
  Dress(*practiceKit, sim::RoomTheme::Sanctum, "Rooms/Practice/", pm);
  set.Practice = std::move(practiceKit);
  set.Hub = HubStations(sanctum);
  return set;
}

}  // namespace

PracticePropObjects MakePracticeProps(platform::Transform* parent) {
  // Registers the meshes itself, so it does not depend on Build having run before.
  platform::StandInAssets::Register();
  const Color stoneColour{0.58f, 0.6f, 0.64f, 1.0f};
  const MaterialPtr stone = Lit("Rooms/Practice Props/Stone", stoneColour);
  const MaterialPtr trim = Lit("Rooms/Practice Props/Trim", {0.42f, 0.44f, 0.5f, 1.0f});
  const MaterialPtr wood = Lit("Rooms/Practice Props/Wood", {0.45f, 0.3f, 0.18f, 1.0f}, 0.2f);
  const MaterialPtr iron =
      Lit("Rooms/Practice Props/Iron", {0.25f, 0.25f, 0.28f, 1.0f}, 0.6f, false);
  const MaterialPtr gold =
      Glowing("Rooms/Practice Props/Shrine Glow", {0.95f, 0.8f, 0.4f, 1.0f}, {1.4f, 1.1f, 0.5f, 1});
  const MaterialPtr lit = Glowing("Rooms/Practice Props/Lever Lit", {0.56f, 0.7f, 0.26f, 1.0f},
                                  {0.8f, 1.25f, 0.35f, 1.0f});
  const MaterialPtr unlit = Lit("Rooms/Practice Props/Lever Unlit", {0.2f, 0.2f, 0.22f, 1.0f});
  const MaterialPtr rift = Glowing("Rooms/Practice Props/Spawner Glow", {0.5f, 0.12f, 0.1f, 1.0f},
                                   {1.5f, 0.35f, 0.15f, 1.0f});
  // Parts are added first and the object is then switched off, so every prop starts hidden until
  // the caller activates it. The lambda captures by reference, which is fine as it is used only
  // within this function.
  const auto make = [&](const char* name, const std::vector<Part>& parts) {
    GameObject& object = GameObject::Create(name, parent);
    AddParts(object, parts);
    object.SetActive(false);
    return &object;
  };
  PracticePropObjects props;
  const Color classes[3] = {
      {1.0f, 0.42f, 0.18f, 1.0f}, {0.45f, 0.75f, 1.0f, 1.0f}, {0.78f, 0.55f, 1.0f, 1.0f}};
  const char* names[3] = {"Practice Pedestal Fire", "Practice Pedestal Frost",
                          "Practice Pedestal Storm"};
  for (int i = 0; i < 3; ++i) {
    const MaterialPtr crystal =
        Glowing(std::string("Rooms/Practice Props/Crystal ") + std::to_string(i), classes[i],
                classes[i] * 1.2f);
    // The array position is the class index, in the same Fire, Frost, Storm order and colours as
    // the hub's pedestals.
    props.Pedestals[static_cast<std::size_t>(i)] =
        make(names[i], {{"Box", trim, {0.0f, 0.15f, 0.0f}, {1.0f, 0.3f, 1.0f}},
                        {"Cylinder", stone, {0.0f, 0.55f, 0.0f}, {0.6f, 0.5f, 0.6f}},
                        {"Sphere", crystal, {0.0f, 1.05f, 0.0f}, {0.32f, 0.5f, 0.32f}}});
  }
  props.Shrine =
      make("Practice Shrine", {{"Box", trim, {0.0f, 0.15f, 0.0f}, {1.8f, 0.3f, 1.2f}},
                               {"Box", stone, {-0.65f, 0.9f, 0.0f}, {0.3f, 1.2f, 0.3f}},
                               {"Box", stone, {0.65f, 0.9f, 0.0f}, {0.3f, 1.2f, 0.3f}},
                               {"Box", trim, {0.0f, 1.6f, 0.0f}, {1.7f, 0.2f, 0.5f}},
                               {"Sphere", gold, {0.0f, 0.85f, 0.0f}, {0.45f, 0.45f, 0.45f}}});
  props.Lever =
      make("Practice Lever",
           {{"Box", iron, {0.0f, 0.12f, 0.0f}, {1.0f, 0.24f, 0.7f}},
            {"Cylinder", iron, {0.0f, 0.6f, 0.0f}, {0.08f, 0.8f, 0.08f}, {0.0f, 0.0f, 25.0f}}});
  // The two knobs are separate children at the same spot, near the upper end of the leaning rod,
  // so that the lever's state can be shown by switching between them. Neither is switched off
  // here; both are hidden only through the inactive lever, so the caller has to choose one when
  // showing it.
  props.LeverLit = &GameObject::Create("Lever Lit", &props.Lever->Transform());
  AddParts(*props.LeverLit, {{"Sphere", lit, {-0.18f, 1.0f, 0.0f}, {0.22f, 0.22f, 0.22f}}});
  props.LeverUnlit = &GameObject::Create("Lever Unlit", &props.Lever->Transform());
  AddParts(*props.LeverUnlit, {{"Sphere", unlit, {-0.18f, 1.0f, 0.0f}, {0.22f, 0.22f, 0.22f}}});
  props.Spawner =
      make("Practice Spawner", {{"Cylinder", iron, {0.0f, 0.08f, 0.0f}, {1.2f, 0.16f, 1.2f}},
                                {"Cylinder", rift, {0.0f, 0.17f, 0.0f}, {0.9f, 0.02f, 0.9f}},
                                {"Box", iron, {0.0f, 0.5f, 0.0f}, {0.16f, 0.7f, 0.16f}},
                                {"Sphere", rift, {0.0f, 0.95f, 0.0f}, {0.25f, 0.25f, 0.25f}}});
  std::vector<Part> rack{{"Box", wood, {-0.95f, 0.7f, 0.0f}, {0.12f, 1.4f, 0.12f}},
                         {"Box", wood, {0.95f, 0.7f, 0.0f}, {0.12f, 1.4f, 0.12f}},
                         {"Box", wood, {0.0f, 1.25f, 0.0f}, {2.0f, 0.1f, 0.14f}},
                         {"Box", wood, {0.0f, 0.3f, 0.0f}, {2.0f, 0.1f, 0.5f}}};
  // Five staves stand 0.3 apart from x -0.6 to 0.6, wood at even indices and iron at odd ones,
  // each leaning by 8 degrees.
  for (int i = 0; i < 5; ++i)
    rack.push_back({"Cylinder",
                    i % 2 == 0 ? wood : iron,
                    {-0.6f + 0.3f * static_cast<float>(i), 0.8f, 0.08f},
                    {0.06f, 1.1f, 0.06f},
                    {8.0f, 0.0f, 0.0f}});
  props.Rack = make("Practice Rack", rack);
  return props;
}

// Measures the box around all meshes under the root, in the root's own space. A null root gives a
// default piece with no template, so callers can test for it. For a 4 m tile the heights run from
// -0.27 to 0.01, giving Bottom -0.27, Size.y 0.28 and Centre.y -0.13.
ThemePiece PieceOf(const platform::GameObject* templateRoot) {
  ThemePiece piece;
  if (templateRoot == nullptr) return piece;
  piece.Template = const_cast<platform::GameObject*>(templateRoot);
  std::vector<platform::Renderer*> renderers;
  CollectRenderers(*const_cast<platform::GameObject*>(templateRoot), renderers);
  bool any = false;
  Vector3 lo(0.0f), hi(0.0f);
  // Undoes the root's own placement, so the result does not depend on where the template stands.
  const platform::Matrix4 toRoot = templateRoot->Transform().WorldToLocal();
  for (platform::Renderer* renderer : renderers) {
    auto* mesh = dynamic_cast<platform::MeshRenderer*>(renderer);
    // Particle systems and renderers without a mesh add nothing to the size.
    if (mesh == nullptr || mesh->SharedMesh() == nullptr) continue;
    // Each mesh's box is transformed and boxed again, so a rotated part can count as somewhat
    // larger than it is.
    const platform::Bounds b =
        mesh->SharedMesh()->Bounds().Transformed(toRoot * mesh->Transform().LocalToWorld());
    // The first mesh sets the box outright. Growing it from the initial zeros would always pull
    // the origin in, even for a piece that lies wholly to one side of it.
    lo = any ? glm::min(lo, b.Min()) : b.Min();
    hi = any ? glm::max(hi, b.Max()) : b.Max();
    any = true;
  }
  if (!any) lo = hi = Vector3(0.0f);
  piece.Centre = (lo + hi) * 0.5f;
  // Flat pieces such as a single quad have no depth, so each axis gets at least 0.01, which keeps
  // the size usable as a divisor.
  piece.Size = glm::max(hi - lo, Vector3(0.01f));
  piece.Bottom = lo.y;
  return piece;
}

// Returns the same object on every call, but a rebuild replaces its contents, so fetch the set
// again after a platform reset instead of keeping references into it.
const Set& Build() {
  static Set set;
  static bool made = false;
  // The platform drops templates when it resets; build them afresh then.
  if (!made || set.Themes.empty() || !set.Themes.front()->FloorSmall.IsSet()) {
    set = Make();
    made = true;
  }
  return set;
}

}  // namespace presentation::RoomKits
