/*
 * Builds the mage as a template object and registers how its components are copied.
 * RegisterMageTemplate sets up the hooks and names BuildMage as the builder; BuildMage raises the
 * rig, hangs meshes, staff, particles and cosmetics on its bones, and collects pointers to them in
 * one Built. The setups inside it are then moved into MageProps, CosmeticWear and PlayerView in
 * that order, so whatever fills a setup has to run before its move. The pointers do not own: the
 * objects live in the hierarchy under the root.
 */
#include "presentation/players/MageTemplate.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/assets/Assets.h"
#include "platform/assets/CopyHooks.h"
#include "platform/assets/StandInAssets.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilders.h"
#include "platform/render/Renderer.h"
#include "platform/render/TrailRenderer.h"
#include "presentation/kit/CharacterAnimator.h"
#include "presentation/kit/ElementPalette.h"
#include "presentation/kit/MageGait.h"
#include "presentation/kit/MageLook.h"
#include "presentation/kit/MageProps.h"
#include "presentation/kit/Materials.h"
#include "presentation/kit/UiPalette.h"
#include "presentation/kit/templates/MageMeshes.h"
#include "presentation/looks/mage/ClassLook.h"
#include "presentation/looks/mage/CosmeticWear.h"
#include "presentation/looks/mage/StaffGlow.h"
#include "presentation/players/PlayerView.h"

namespace presentation {

namespace {

using platform::Color;
using platform::GameObject;
using platform::MaterialPtr;
using platform::MeshPtr;
using platform::Quaternion;
using platform::Transform;
using platform::Vector2;
using platform::Vector3;
namespace Mesh = MageMeshes;

constexpr Color kSkin{0.87f, 0.69f, 0.55f, 1.0f};
constexpr Color kBeard{0.86f, 0.84f, 0.8f, 1.0f};
constexpr Color kLeather{0.24f, 0.16f, 0.1f, 1.0f};
constexpr Color kGold{0.62f, 0.45f, 0.16f, 1.0f};
constexpr Color kWood{0.42f, 0.27f, 0.15f, 1.0f};
constexpr Color kBreeches{0.16f, 0.14f, 0.18f, 1.0f};
// The robe of a mage who has not claimed a class yet: undyed wool.
constexpr Color kUndyed{0.62f, 0.57f, 0.5f, 1.0f};

// The mage's cloth and leather take a soft sheen unless a part says otherwise.
MaterialPtr Lit(const std::string& name, Color colour, float gloss = 0.25f) {
  return Materials::Lit(name, colour, gloss);
}
using Materials::Additive;
using Materials::Glowing;
using Materials::Translucent;

// Changes the material it is given, not a copy, so other parts holding the same pointer change
// with it. BuildStaff passes m.Trim, which the collar, hem, buckle and hat band also use.
MaterialPtr TwoSided(MaterialPtr material) {
  material->SetFloat("_Cull", 0.0f);
  return material;
}

MeshPtr Named(const char* name) { return platform::Assets::Find<platform::Mesh>(name); }

platform::MeshRenderer& Part(const std::string& name, Transform& parent, MeshPtr mesh,
                             std::vector<MaterialPtr> materials, Vector3 at,
                             Quaternion rotation = platform::IdentityRotation,
                             Vector3 scale = Vector3(1.0f)) {
  GameObject& part = GameObject::Create(name, &parent);
  part.Transform().SetLocalPosition(at);
  part.Transform().SetLocalRotation(rotation);
  part.Transform().SetLocalScale(scale);
  // front() needs at least one material, and it has to be read before the list is moved on the
  // next line; the other way round it would read a vector already emptied. The full list then
  // covers meshes with several submeshes, such as the hat.
  auto& renderer = part.AddComponent<platform::MeshRenderer>(std::move(mesh), materials.front());
  renderer.SetMaterials(std::move(materials));
  return renderer;
}

// The common base for the mage's particles: they shrink to a fifth of their size and fade out over
// their life. Callers change single modules afterwards by reading one, editing it and setting it
// back.
platform::ParticleSystem& Particles(const std::string& name, Transform& parent, Color colour,
                                    float rate, Vector2 size, float life, float speed,
                                    int max = 64) {
  GameObject& object = GameObject::Create(name, &parent);
  auto& system = object.AddComponent<platform::ParticleSystem>();
  platform::ParticleSettings settings = system.Settings();
  settings.Main.PlayOnAwake = false;
  // In world space, particles already born stay behind when the mage moves, which gives motes and
  // flames their trail.
  settings.Main.Space = platform::SimulationSpace::World;
  // Lives vary from 70 to 100 percent, so 1.1 gives 0.77 to 1.1 seconds and particles born
  // together do not vanish together.
  settings.Main.StartLifetime = platform::MinMaxCurve{life * 0.7f, life};
  settings.Main.StartSpeed = platform::MinMaxCurve{speed};
  settings.Main.StartSize = platform::MinMaxCurve{size.x, size.y};
  settings.Main.StartColor = platform::MinMaxGradient{colour};
  settings.Main.MaxParticles = max;
  settings.Emission.RateOverTime = platform::MinMaxCurve{rate};
  settings.Shape.Type = platform::ShapeType::Sphere;
  settings.Shape.Radius = 0.12f;
  settings.SizeOverLifetime.Enabled = true;
  settings.SizeOverLifetime.Size =
      platform::MinMaxCurve(1.0f, platform::KeyCurve::Linear(1.0f, 0.2f));
  settings.ColorOverLifetime.Enabled = true;
  settings.ColorOverLifetime.Color = platform::MinMaxGradient(
      platform::Gradient(platform::Colors::White, Color(1.0f, 1.0f, 1.0f, 0.0f)));
  // settings is a local copy; the edits above reach the system only through this call.
  system.SetSettings(settings);
  system.SetMaterial(Additive(name));
  return system;
}

// Explicit emits only: glows and bursts place every particle themselves.
platform::ParticleSystem& Emitter(const std::string& name, Transform& parent, int max) {
  auto& system =
      Particles(name, parent, platform::Colors::White, 0.0f, {0.1f, 0.1f}, 0.3f, 0.0f, max);
  system.SetEmissionEnabled(false);
  return system;
}

// The archmage staffs carry their class's element: its bursts, shapes,
// orbiters and, on storm staffs, the bolts.
void SignatureStaff(StaffGlow& glow, Transform& root, sim::ClassId owner) {
  // Anything other than the two named classes ends as Storm, the same fallback as the default case
  // in StaffHead, so the head's shape and its element agree.
  const sim::Element signature = owner == sim::ClassId::Pyromancer   ? sim::Element::Fire
                                 : owner == sim::ClassId::Cryomancer ? sim::Element::Frost
                                                                     : sim::Element::Storm;
  glow.SetSignature(signature);
  const auto additive = [&](const char* name, int max) {
    auto& system = Emitter(name, root, max);
    system.SetMaterial(Additive(name));
    return &system;
  };
  // Flash, Ring and Flourish go to each element. Fire adds tongues and embers, the other two add
  // shards, and frost adds mist on top; the fields left out keep their defaults. The systems sit
  // under root, and the struct only points at them.
  StaffGlow::SignatureSystems systems;
  systems.Flash = additive("Glow Flash", 8);
  systems.Ring = additive("Glow Ring", 8);
  systems.Flourish = additive("Glow Orbiters", 48);
  if (signature == sim::Element::Fire) {
    systems.Tongues = additive("Glow Tongues", 96);
    systems.Embers = additive("Glow Embers", 64);
  } else {
    systems.Shards = additive("Glow Shards", 128);
  }
  if (signature == sim::Element::Frost) systems.Mist = additive("Glow Mist", 32);
  glow.SetSignatureSystems(systems);
  if (signature != sim::Element::Storm) return;
  const auto line = [](const char* name) {
    return Materials::Transparent("Velmora/Line", name, platform::BlendFactor::One);
  };
  glow.SetBoltMaterials(line("Staff Bolt"), line("Staff Bolt Halo"));
}

platform::ClipPtr Clip(const char* name, bool loop, const char* bone,
                       std::vector<platform::Keyframe<Quaternion>> keys) {
  auto clip = std::make_shared<platform::AnimationClip>(name, loop);
  clip->SetRotation(bone, platform::RotationCurve(std::move(keys)));
  return clip;
}

// Three layers that can play at once because their clips turn different bones: Base uses the spine
// and hips, Cast the right upper arm, Flinch the chest and head. A new clip on a bone another
// layer holds would make the two compete.
platform::ControllerPtr MageController(const Transform& rig) {
  using platform::AngleAxis;
  using platform::Axes::Forward;
  using platform::Axes::Right;
  const Quaternion rest = platform::IdentityRotation;
  platform::AnimatorControllerBuilder b("Mage");
  b.AddFloat("Speed").AddBool("Dead").AddTrigger("Cast").AddTrigger("Spell").AddTrigger("Hit");
  b.AddTrigger("Dash").AddTrigger("Attack");
  b.AddLayer("Base");
  // The legs, the bob and the lean by speed are the gait's (MageGait); the
  // clip breathes the spine over them.
  b.AddState("Locomotion", Clip("Mage Idle", true, "Spine",
                                {{0.0f, rest}, {0.8f, AngleAxis(3.0f, Right)}, {1.6f, rest}}));
  // Thrown forward for the dash's length; the gait puts the legs into a lunge.
  b.AddState("Dash", Clip("Mage Dash", false, "Spine",
                          {{0.0f, AngleAxis(24.0f, Right)},
                           {MageLook::DashSeconds * 0.7f, AngleAxis(24.0f, Right)},
                           {MageLook::DashSeconds, AngleAxis(8.0f, Right)}}));
  // Falls back 85 degrees at the hips in 0.6 seconds and has no key back to rest, so the mage
  // stays down while Dead is true.
  b.AddState("Death",
             Clip("Mage Death", false, "Hips", {{0.0f, rest}, {0.6f, AngleAxis(-85.0f, Right)}}));
  // Starts at the same -85 degrees where Death ends, so the blend between them does not move the
  // body; change both angles together.
  b.AddState("Rise",
             Clip("Mage Rise", false, "Hips", {{0.0f, AngleAxis(-85.0f, Right)}, {0.5f, rest}}));
  b.AddTransition(
      {.To = "Death", .Conditions = {{"Dead", platform::ConditionMode::If}}, .Duration = 0.15f});
  b.AddTransition({.From = "Death",
                   .To = "Rise",
                   .Conditions = {{"Dead", platform::ConditionMode::IfNot}},
                   .Duration = 0.1f});
  b.AddTransition({.From = "Rise",
                   .To = "Locomotion",
                   .HasExitTime = true,
                   .ExitTime = 1.0f,
                   .Duration = 0.2f});
  b.AddTransition({.From = "Locomotion",
                   .To = "Dash",
                   .Conditions = {{"Dash", platform::ConditionMode::If}},
                   .Duration = MageLook::DashBlendIn});
  b.AddTransition({.From = "Dash",
                   .To = "Locomotion",
                   .HasExitTime = true,
                   .ExitTime = 1.0f,
                   .Duration = 0.12f});
  b.AddLayer("Cast");
  b.AddState("Empty");
  // Both arm clips start and end at rest, so leaving to Empty causes no jump. Cast lifts 70
  // degrees and is done in 0.35 seconds; Spell goes further, to 110, and takes 0.5.
  b.AddState("Cast", Clip("Mage Cast", false, "UpperArm.R",
                          {{0.0f, rest}, {0.1f, AngleAxis(-70.0f, Forward)}, {0.35f, rest}}));
  b.AddState("Spell", Clip("Mage Spell", false, "UpperArm.R",
                           {{0.0f, rest}, {0.15f, AngleAxis(-110.0f, Forward)}, {0.5f, rest}}));
  // The first and last keys are both -90 degrees, which closes the loop without a jump; between
  // them the arm sways by 5.
  b.AddState("Channel", Clip("Mage Channel", true, "UpperArm.R",
                             {{0.0f, AngleAxis(-90.0f, Forward)},
                              {0.5f, AngleAxis(-95.0f, Forward)},
                              {1.0f, AngleAxis(-90.0f, Forward)}}));
  const auto trigger = [](const char* name) {
    return std::vector<platform::AnimatorCondition>{{name, platform::ConditionMode::If}};
  };
  b.AddTransition(
      {.From = "Empty", .To = "Cast", .Conditions = trigger("Cast"), .Duration = 0.05f});
  b.AddTransition(
      {.From = "Empty", .To = "Spell", .Conditions = trigger("Spell"), .Duration = 0.05f});
  b.AddTransition(
      {.From = "Cast", .To = "Empty", .HasExitTime = true, .ExitTime = 1.0f, .Duration = 0.1f});
  b.AddTransition(
      {.From = "Spell", .To = "Empty", .HasExitTime = true, .ExitTime = 1.0f, .Duration = 0.1f});
  // The flinch rides over whatever the body does: the chest and head snap
  // back from the blow and settle.
  b.AddLayer("Flinch");
  b.AddState("Empty");
  auto flinch = std::make_shared<platform::AnimationClip>("Mage Flinch", false);
  // The first key is already at the full angle, held to 0.08 seconds and settled by 0.32. There is
  // no wind-up in the curve, so the only softening on the way in is the HitBlendIn of the
  // transition below.
  const auto back = [&](float degrees) {
    return platform::RotationCurve(
        {{0.0f, AngleAxis(-degrees, Right)}, {0.08f, AngleAxis(-degrees, Right)}, {0.32f, rest}});
  };
  flinch->SetRotation("Chest", back(16.0f));
  flinch->SetRotation("Head", back(12.0f));
  b.AddState("Hit", flinch);
  b.AddTransition({.From = "Empty",
                   .To = "Hit",
                   .Conditions = trigger("Hit"),
                   .Duration = MageLook::HitBlendIn});
  b.AddTransition(
      {.From = "Hit", .To = "Empty", .HasExitTime = true, .ExitTime = 1.0f, .Duration = 0.1f});
  return b.Build(rig);
}

// The robe's skirt, from the calves up to the hips, flared at the hem: short
// enough that the striding shins and boots show under it from the camera.
// A lathe's faces point outward for a profile that climbs, so it climbs.
MeshPtr SkirtMesh() {
  // Points are radius, then height from the hips. The hem bulges to 0.33 at -0.64, and the Hem
  // band in BuildLowerBody is sized to sit just outside that; move the two together.
  return Mesh::Lathe("Mage Skirt", {{0.0f, -0.68f},
                                    {0.32f, -0.68f},
                                    {0.33f, -0.64f},
                                    {0.3f, -0.52f},
                                    {0.25f, -0.3f},
                                    {0.215f, 0.0f},
                                    {0.2f, 0.1f}});
}

// A leg piece hanging from its joint along -y, its profile climbing.
MeshPtr LimbMesh(const char* name, float top, float bottom, float length) {
  // The mesh runs 0.02 past the joint at both ends, closing on the axis, so a bent knee shows no
  // gap. The thigh, at length 0.42, covers 0.02 down to -0.44 with radii of 0.1, 0.09 and 0.08.
  return Mesh::Lathe(name,
                     {{0.0f, -length - 0.02f},
                      {bottom, -length},
                      {(top + bottom) * 0.5f, -length * 0.5f},
                      {top, 0.0f},
                      {0.0f, 0.02f}},
                     12);
}

MeshPtr TorsoMesh() {
  return Mesh::Lathe("Mage Torso", {{0.0f, -0.3f},
                                    {0.205f, -0.3f},
                                    {0.225f, -0.1f},
                                    {0.235f, 0.05f},
                                    {0.21f, 0.17f},
                                    {0.13f, 0.22f},
                                    {0.06f, 0.25f},
                                    {0.0f, 0.25f}});
}

MeshPtr BandMesh(const char* name, float radius, float low, float high) {
  return Mesh::Lathe(name, {{radius - 0.01f, low},
                            {radius, low + 0.005f},
                            {radius, high - 0.005f},
                            {radius - 0.01f, high}});
}

MeshPtr CollarMesh() {
  return Mesh::Lathe(
      "Mage Collar",
      {{0.08f, 0.25f}, {0.14f, 0.235f}, {0.22f, 0.17f}, {0.23f, 0.14f}, {0.2f, 0.15f}});
}

MeshPtr SleeveMesh() {
  // Along +y from the shoulder, belling toward the wrist.
  return Mesh::Lathe("Mage Sleeve", {{0.0f, -0.02f},
                                     {0.075f, 0.0f},
                                     {0.07f, 0.28f},
                                     {0.085f, 0.42f},
                                     {0.12f, 0.56f},
                                     {0.1f, 0.58f},
                                     {0.06f, 0.55f}});
}

// A pointed hat: the brim and crown in submesh 0, the band in submesh 1
// (the glow slot). Its pivot is the brim's centre.
MeshPtr HatMesh(const std::string& name, float brim, float crown, float height, float droop,
                Color band) {
  MeshPtr cone = Mesh::Lathe(name + " Crown", {{crown, 0.0f},
                                               {crown * 0.86f, height * 0.25f},
                                               {crown * 0.55f, height * 0.55f},
                                               {crown * 0.25f, height * 0.8f},
                                               {0.0f, height}});
  // Bends the crown before the merge and only above 30 percent of its height, so the foot stays
  // straight for brim and band. At a height of 0.55 the bend starts at 0.165, clear of the band's
  // top at 0.075.
  Mesh::Bend(*cone, height * 0.3f, height, droop);
  MeshPtr rim = Mesh::Lathe(name + " Brim", {{crown * 0.9f, 0.03f},
                                             {brim * 0.7f, 0.01f},
                                             {brim, -0.03f},
                                             {brim * 0.98f, -0.045f},
                                             {brim * 0.7f, -0.01f},
                                             {crown * 0.9f, 0.0f}});
  MeshPtr ring = BandMesh("Hat Band", crown * 1.02f, 0.01f, 0.075f);
  // The numbers 0 and 1 are material slots, so callers pass the cloth first and the band second.
  return Mesh::Merge(name, {{cone, platform::Matrix4(1.0f), 0, platform::Colors::White},
                            {rim, platform::Matrix4(1.0f), 0, platform::Colors::White},
                            {ring, platform::Matrix4(1.0f), 1, band}});
}

// A staff shaft along +y with the grip at 0, carved knots and a split crook
// at the top.
MeshPtr ShaftMesh(const std::string& name, float top, float flare) {
  // The knots stay at fixed heights near the grip while the crook moves with top. The profile
  // climbs only if top - 0.16 is above the upper knot's 0.36, so top has to be more than 0.52; the
  // staffs here use 1.1 and 1.12.
  return Mesh::Lathe(name,
                     {{0.0f, -0.76f},
                      {0.026f, -0.75f},
                      {0.03f, -0.3f},
                      {0.04f, -0.28f},
                      {0.03f, -0.26f},
                      {0.032f, 0.3f},
                      {0.043f, 0.33f},
                      {0.033f, 0.36f},
                      {0.036f, top - 0.16f},
                      {flare, top - 0.05f},
                      {flare * 0.8f, top},
                      {0.0f, top}},
                     12);
}

MeshPtr Crystal(const char* name, float radius, float height) {
  return Mesh::Lathe(name,
                     {{0.0f, -height * 0.5f},
                      {radius, -height * 0.1f},
                      {radius * 0.9f, height * 0.15f},
                      {0.0f, height * 0.5f}},
                     6);
}

// Collects the three setups while the mage is put together, because a single piece can feed
// several: a cosmetic hat goes into Wear and also into Parts.Body.
struct Built {
  PlayerView::Parts Parts;
  MageProps::Setup Props;
  CosmeticWear::Setup Wear;
};

// An inactive aura round the mage's feet: a glowing ground ring and motes
// rising from a circle within it, playing whenever the aura is shown.
GameObject& GroundAura(Transform& root, const std::string& name, const std::string& ringName,
                       const std::string& motesName, Color ring, Vector2 span, Color mote,
                       float rate, Vector2 size, float life, float speed, float radius) {
  GameObject& aura = GameObject::Create(name, &root);
  auto& disc =
      Part(ringName, aura.Transform(), platform::MeshBuilders::Ring(span.x, span.y, 48),
           {Translucent("Velmora/Unlit", ringName + " " + name, ring)}, {0.0f, 0.02f, 0.0f});
  disc.SetCastShadows(false);
  auto& motes = Particles(motesName, aura.Transform(), mote, rate, size, life, speed);
  platform::MainModule main = motes.Main();
  main.PlayOnAwake = true;
  motes.SetMain(main);
  platform::ShapeModule shape = motes.Shape();
  shape.Type = platform::ShapeType::Circle;
  shape.Radius = radius;
  // Turns the emission circle to lie on the floor, so the motes leave it upward.
  shape.Rotation = {-90.0f, 0.0f, 0.0f};
  motes.SetShape(shape);
  aura.SetActive(false);
  return aura;
}

Color WithAlpha(Color colour, float alpha) {
  colour.a = alpha;
  return colour;
}

// The class auras: a ring on the ground in the class's glow and its motes.
void BuildAuras(Transform& root, PlayerView::Parts& parts) {
  // Runs in the same class order as the loop that fills ClassMaterials in MakeMageMaterials; keep
  // both in step.
  for (const sim::ClassId id :
       {sim::ClassId::Pyromancer, sim::ClassId::Cryomancer, sim::ClassId::Stormcaller}) {
    const ClassLook::Look look = ClassLook::For(id);
    parts.Auras.emplace_back(&GroundAura(
        root, look.Aura, "Aura Ring", "Aura Motes", WithAlpha(look.Rim, 0.45f), {0.62f, 0.7f},
        WithAlpha(look.Rim, 0.8f), 7.0f, {0.05f, 0.1f}, 1.1f, 0.45f, 0.55f));
  }
}

// The storm aura while a Tempest lasts: a bold ring of storm light round the
// mage's feet and sparks crackling up through it.
void BuildStormAura(Transform& root, PlayerView::Parts& parts) {
  const Color storm = UiPalette::Storm.Glow;
  // Its ring starts at 0.8, outside the class ring's 0.7, so the two can show together. At 48
  // sparks a second living at most 0.45, about 22 are alive at once, well within the default limit
  // of 64.
  parts.Storm =
      &GroundAura(root, "Storm Aura", "Storm Ring", "Storm Sparks", WithAlpha(storm, 0.9f),
                  {0.8f, 1.0f}, WithAlpha(storm, 1.0f), 48.0f, {0.08f, 0.16f}, 0.45f, 2.4f, 0.85f);
}

// One row per class for the cosmetic builders. Key becomes part of the piece ids, as in
// flame-adept-cape, so changing a key changes the ids a piece is known by.
struct ClassPieces {
  sim::ClassId Class;
  const char* Key;
  Color Cloth;
  Color Hem;
  Color Glow;
};

constexpr std::array<ClassPieces, 3> Classes{{
    {sim::ClassId::Pyromancer,
     "flame",
     {0.5f, 0.1f, 0.06f, 1.0f},
     {1.0f, 0.55f, 0.12f, 1.0f},
     ElementPalette::Fire},
    {sim::ClassId::Cryomancer,
     "frost",
     {0.1f, 0.3f, 0.5f, 1.0f},
     {0.85f, 0.96f, 1.0f, 1.0f},
     ElementPalette::Frost},
    {sim::ClassId::Stormcaller,
     "storm",
     {0.18f, 0.1f, 0.4f, 1.0f},
     {0.7f, 0.55f, 1.0f, 1.0f},
     ElementPalette::Storm},
}};

void CapePiece(Built& b, const ClassPieces& c, Transform& chest) {
  const std::string key = c.Key;
  CosmeticWear::Piece piece;
  piece.Id = key + "-adept-cape";
  piece.Slot = game::CosmeticSlot::Cape;
  auto& cape =
      Part(piece.Id, chest,
           Mesh::Cape("Cosmetic Cape " + key, 0.46f, 0.78f, 1.12f, 0.22f, platform::Colors::White,
                      c.Hem, c.Class == sim::ClassId::Stormcaller ? 5 : 3),
           {TwoSided(Lit("Cosmetic Cape " + key, c.Cloth, 0.15f))}, {0.0f, 0.2f, 0.02f});
  auto& embers =
      Particles("Cape Motes", cape.Transform(), c.Glow, 6.0f, {0.04f, 0.08f}, 0.9f, 0.3f);
  platform::MainModule main = embers.Main();
  main.PlayOnAwake = true;
  embers.SetMain(main);
  embers.Transform().SetLocalPosition({0.0f, -1.0f, -0.3f});
  piece.Root = &cape.GameObject();
  piece.Ambient.emplace_back(&embers);
  // Rates pairs with Ambient by position and repeats the 6.0 given to the system above. Each new
  // ambient system needs its own entry, and a changed rate has to be changed in both places.
  piece.Rates.push_back(6.0f);
  cape.GameObject().SetActive(false);
  b.Parts.Body.emplace_back(&cape);
  b.Wear.Pieces.push_back(std::move(piece));
}

void HatPiece(Built& b, const ClassPieces& c, Transform& head) {
  const std::string key = c.Key;
  CosmeticWear::Piece piece;
  piece.Id = key + "-master-hat";
  piece.Slot = game::CosmeticSlot::Hat;
  // Each class changes one measure and keeps the other two: the Pyromancer's hat is taller, the
  // Cryomancer's brim wider, the Stormcaller's tip droops more.
  const float height = c.Class == sim::ClassId::Pyromancer ? 0.72f : 0.6f;
  const float brim = c.Class == sim::ClassId::Cryomancer ? 0.44f : 0.36f;
  const float droop = c.Class == sim::ClassId::Stormcaller ? 0.26f : 0.12f;
  MeshPtr hatMesh =
      HatMesh("Cosmetic Hat " + key, brim, 0.17f, height, droop, platform::Colors::White);
  const MaterialPtr calm = Glowing("Cosmetic Hat Band " + key, c.Hem, 0.6f);
  // Uses the same lift as the default hat in BuildMage, so changing hats does not move them on the
  // head. The material order follows HatMesh: cloth, then band.
  auto& hat = Part(piece.Id, head, hatMesh, {Lit("Cosmetic Hat " + key, c.Cloth, 0.2f), calm},
                   {0.0f, MageLook::HatLift + 0.06f, 0.0f});
  if (c.Class == sim::ClassId::Cryomancer)
    for (int i = 0; i < 5; ++i) {
      // Five spikes 72 degrees apart on a circle of 0.18, just outside the crown's 0.17. The
      // second, at 1.26 radians, stands at x 0.17 and z 0.06, and the Euler angles lean each one
      // 12 degrees outward along that same direction.
      const float a = 6.2832f * static_cast<float>(i) / 5.0f;
      Part("Frost Spike", hat.Transform(), Crystal("Hat Spike", 0.03f, 0.16f),
           {Glowing("Cosmetic Hat Ice", c.Hem, 0.5f)},
           {0.18f * std::sin(a), 0.08f, 0.18f * std::cos(a)},
           platform::Euler(12.0f * std::cos(a), 0.0f, -12.0f * std::sin(a)));
    }
  auto& sparks = Particles("Hat Motes", hat.Transform(), c.Glow, 5.0f, {0.04f, 0.07f}, 0.8f, 0.25f);
  sparks.Transform().SetLocalPosition({0.0f, 0.45f, -0.1f});
  platform::MainModule main = sparks.Main();
  main.PlayOnAwake = true;
  sparks.SetMain(main);
  // Plays from the start at rate 0, so nothing shows until its rate is raised; the 30 to raise it
  // to is kept in UltimateRates below.
  auto& fury = Particles("Hat Ultimate", hat.Transform(), c.Glow, 0.0f, {0.08f, 0.14f}, 0.6f, 0.8f);
  // main has to be read again from fury: writing back the copy taken from sparks would give fury
  // the wrong life, speed and size.
  main = fury.Main();
  main.PlayOnAwake = true;
  fury.SetMain(main);
  piece.Root = &hat.GameObject();
  piece.Ambient.emplace_back(&sparks);
  piece.Rates.push_back(5.0f);
  piece.Ultimate.emplace_back(&fury);
  piece.UltimateRates.push_back(30.0f);
  piece.UltimateGlow = Glowing("Cosmetic Hat Band Ultimate " + key, c.Glow, 3.0f);
  // The loose hat shares the worn hat's mesh. Its centre and spot repeat the values SetPropSpots
  // gives the default hat, so either one lands in the same place; keep them equal.
  piece.Loose = hatMesh;
  piece.LooseCentre = {0.0f, 0.18f, 0.0f};
  piece.LooseSpot = {-0.62f, 0.2f, 0.3f};
  hat.GameObject().SetActive(false);
  b.Parts.Body.emplace_back(&hat);
  b.Wear.Pieces.push_back(std::move(piece));
}

// The staff's head in the class's shape, over its gem.
void StaffHead(Transform& root, sim::ClassId owner, const MaterialPtr& gem,
               const MaterialPtr& metal) {
  switch (owner) {
    case sim::ClassId::Pyromancer:
      // The ring mesh lies flat, as the ground auras use it, so 90 degrees about x stands it
      // upright around the gem. Both faces are drawn, since it is seen from either side.
      Part("Crescent", root, platform::MeshBuilders::Ring(0.1f, 0.14f, 24), {TwoSided(metal)},
           {0.0f, 1.24f, 0.0f}, platform::Euler(90.0f, 0.0f, 0.0f));
      Part("Flame Gem", root, Crystal("Flame Gem", 0.07f, 0.22f), {gem}, {0.0f, 1.25f, 0.0f});
      break;
    case sim::ClassId::Cryomancer:
      for (int i = 0; i < 3; ++i)
        Part("Ice Shard", root, Crystal("Ice Shard", 0.045f, 0.3f), {gem},
             {0.04f * static_cast<float>(i - 1), 1.24f, 0.0f},
             platform::Euler(0.0f, 0.0f, -18.0f * static_cast<float>(i - 1)));
      break;
    default:
      Part("Storm Ring", root, platform::MeshBuilders::Ring(0.13f, 0.16f, 24), {TwoSided(metal)},
           {0.0f, 1.26f, 0.0f}, platform::Euler(0.0f, 0.0f, 0.0f), Vector3(1.0f, 1.0f, 1.0f));
      Part("Storm Orb", root, platform::MeshBuilders::Sphere(0.07f, 16, 10), {gem},
           {0.0f, 1.26f, 0.0f});
      break;
  }
}

// The shaft mesh goes to the props; the head is the piece's own.
void StaffPiece(Built& b, const ClassPieces& c, Transform& staff) {
  const std::string key = c.Key;
  CosmeticWear::Piece piece;
  piece.Id = key + "-archmage-staff";
  piece.Slot = game::CosmeticSlot::Staff;
  GameObject& root = GameObject::Create(piece.Id, &staff);
  // This renderer stays disabled and only holds mesh and material; drawn, it would put a second
  // shaft over the one from BuildStaff.
  auto& carrier = root.AddComponent<platform::MeshRenderer>(
      ShaftMesh("Cosmetic Staff " + key, 1.12f, 0.07f), Lit("Cosmetic Staff " + key, kWood));
  carrier.SetEnabled(false);
  const MaterialPtr gem = Glowing("Cosmetic Staff Gem " + key, c.Glow, 2.2f);
  const MaterialPtr metal = Lit("Cosmetic Staff Metal " + key, kGold, 0.7f);
  // Head is a bare anchor at 1.26 for the motes and for piece.Head. The head meshes hang from root
  // instead, because StaffHead uses heights from the grip: under this anchor a ring at 1.24 would
  // end up at 2.5.
  GameObject& headObject = GameObject::Create("Head", &root.Transform());
  headObject.Transform().SetLocalPosition({0.0f, 1.26f, 0.0f});
  StaffHead(root.Transform(), c.Class, gem, metal);
  auto& glowOrb = Emitter("Glow Orb", root.Transform(), 16);
  glowOrb.SetMaterial(Additive("Staff Glow Orb"));
  auto& glowMotes = Emitter("Glow Motes", root.Transform(), 96);
  auto& glowTrail = Emitter("Glow Trail", root.Transform(), 64);
  // The emitters come first because StaffGlow is constructed with pointers to them, and
  // SignatureStaff then fills in the element on the finished component.
  piece.Cast = &root.AddComponent<StaffGlow>(&glowOrb, &glowMotes, &glowTrail);
  SignatureStaff(*piece.Cast, root.Transform(), c.Class);
  piece.Head = &headObject.Transform();
  auto& ambient =
      Particles("Staff Motes", headObject.Transform(), c.Glow, 8.0f, {0.03f, 0.07f}, 0.7f, 0.3f);
  platform::MainModule main = ambient.Main();
  main.PlayOnAwake = true;
  ambient.SetMain(main);
  piece.Ambient.emplace_back(&ambient);
  piece.Rates.push_back(8.0f);
  piece.Root = &root;
  root.SetActive(false);
  b.Wear.Pieces.push_back(std::move(piece));
}

void BuildPieces(Built& b, Transform& chest, Transform& head, Transform& staff) {
  // Pieces are stored class by class, each as cape, hat, staff, and all of them start inactive.
  for (const ClassPieces& c : Classes) {
    CapePiece(b, c, chest);
    HatPiece(b, c, head);
    StaffPiece(b, c, staff);
  }
}

// A bone that is missing, or a rig that was not found, gives back base instead of null, so parts
// end up on the model and the build goes on. Use FindBone where a missing bone has to be noticed,
// as AddGait does.
Transform& Bone(Transform& base, const char* name) {
  Transform* found = platform::FindBone(base, name);
  return found != nullptr ? *found : base;
}

Transform& Bone(Transform& base, const std::string& name) { return Bone(base, name.c_str()); }

struct MageMaterials {
  MaterialPtr Robe, Skin, Trim, Leather, Wood, Dark;
};

// The undyed robe, with the class materials that dye it, and the rest.
MageMaterials MakeMageMaterials(PlayerView::Parts& parts) {
  MageMaterials m;
  m.Robe = Lit("Mage Robe", kUndyed, 0.15f);
  // The class robes take the same 0.15 gloss as the undyed one, so taking a class changes the
  // colour and not the sheen.
  for (const sim::ClassId id :
       {sim::ClassId::Pyromancer, sim::ClassId::Cryomancer, sim::ClassId::Stormcaller})
    parts.ClassMaterials.push_back(
        Lit(ClassLook::MaterialName(id), ClassLook::RobeColor(id), 0.15f));
  m.Skin = Lit("Mage Skin", kSkin, 0.2f);
  m.Trim = Lit("Mage Trim", kGold, 0.6f);
  m.Leather = Lit("Mage Leather", kLeather, 0.3f);
  m.Wood = Lit("Mage Staff", kWood, 0.35f);
  m.Dark = Lit("Mage Eyes", {0.08f, 0.06f, 0.06f, 1.0f}, 0.9f);
  return m;
}

void BuildLowerBody(PlayerView::Parts& parts, Transform& base, const MageMaterials& m) {
  Transform& hips = Bone(base, "Hips");
  parts.Body.emplace_back(&Part("Robe", hips, SkirtMesh(), {m.Robe}, {0.0f, 0.0f, 0.0f}));
  // At 0.332 the trim sits 0.002 outside the skirt's widest point, enough to cover the cloth
  // there.
  Part("Hem", hips, BandMesh("Mage Hem", 0.332f, -0.675f, -0.61f), {m.Trim}, {});
  // Dark breeches and tall boots: what the robe leaves of the legs reads as
  // two dark strokes against the floor.
  const MaterialPtr breeches = Lit("Mage Breeches", kBreeches, 0.2f);
  for (const char* side : {"L", "R"}) {
    const std::string tag = std::string(".") + side;
    Part("Thigh" + tag, Bone(base, "UpperLeg" + tag), LimbMesh("Mage Thigh", 0.1f, 0.08f, 0.42f),
         {breeches}, {});
    Part("Shin" + tag, Bone(base, "LowerLeg" + tag), LimbMesh("Mage Shin", 0.08f, 0.07f, 0.3f),
         {breeches}, {});
    Transform& foot = Bone(base, "Foot" + tag);
    // LimbMesh hangs down from its pivot, so the boot is raised 0.16: it then reaches from 0.18
    // above the foot joint to 0.06 below and covers the ankle.
    Part("Boot" + tag, foot, LimbMesh("Mage Boot", 0.085f, 0.08f, 0.2f), {m.Leather},
         {0.0f, 0.16f, 0.0f});
    Part("Toe" + tag, foot, Named("Box"), {m.Leather}, {0.0f, -0.01f, 0.07f},
         platform::IdentityRotation, {0.14f, 0.1f, 0.26f});
  }
  Part("Belt", hips, BandMesh("Mage Belt", 0.222f, 0.02f, 0.1f), {m.Leather}, {});
  Part("Buckle", hips, Named("Box"), {m.Trim}, {0.0f, 0.06f, 0.22f}, platform::IdentityRotation,
       {0.07f, 0.06f, 0.02f});
}

void BuildUpperBody(PlayerView::Parts& parts, Transform& base, const MageMaterials& m) {
  Transform& chest = Bone(base, "Chest");
  Transform& head = Bone(base, "Head");
  parts.Body.emplace_back(&Part("Torso", chest, TorsoMesh(), {m.Robe}, {0.0f, 0.0f, 0.0f}));
  Part("Collar", chest, CollarMesh(), {m.Trim}, {});
  for (const char* side : {"L", "R"}) {
    // Mirrors the arm: -1 left, 1 right. The right sleeve turns -90 degrees, which swings the mesh
    // from +y to +x, and the left one turns the other way to -x.
    const float s = side[0] == 'L' ? -1.0f : 1.0f;
    const std::string tag = std::string(".") + side;
    // The sleeve runs along the arm's own x axis.
    const Quaternion along = platform::AngleAxis(s * -90.0f, platform::Axes::Forward);
    parts.Body.emplace_back(&Part("Sleeve" + tag, Bone(base, "UpperArm" + tag), SleeveMesh(),
                                  {m.Robe}, {-s * 0.03f, 0.0f, 0.0f}, along));
    Part("Hand" + tag, Bone(base, "Hand" + tag), platform::MeshBuilders::Sphere(0.065f, 12, 8),
         {m.Skin}, {s * 0.04f, 0.0f, 0.0f});
  }
  Part("Face", head, platform::MeshBuilders::Sphere(0.14f, 20, 14), {m.Skin}, {0.0f, 0.1f, 0.0f});
  for (const float s : {-1.0f, 1.0f})
    Part("Eye", head, platform::MeshBuilders::Sphere(0.022f, 8, 6), {m.Dark},
         {s * 0.05f, 0.13f, 0.125f});
  Part(
      "Beard", head,
      Mesh::Lathe("Mage Beard", {{0.0f, 0.0f}, {0.09f, 0.02f}, {0.06f, -0.12f}, {0.0f, -0.2f}}, 12),
      {Lit("Mage Beard", kBeard, 0.1f)}, {0.0f, 0.06f, 0.09f}, platform::Euler(-15.0f, 0.0f, 0.0f));
}

struct MageStaff {
  Transform* Staff = nullptr;
  platform::MeshRenderer* Shaft = nullptr;
  GameObject* DefaultHead = nullptr;
};

// The staff stands up from the hanging hand, tipped a little out and
// forward; its tip carries the cast glow and the charge.
MageStaff BuildStaff(PlayerView::Parts& parts, Transform& base, const MageMaterials& m) {
  Transform& staff = Bone(base, "Staff");
  // BuildMage turns the right shoulder by ArmAbduct - 90, and 90 - ArmAbduct here cancels it. With
  // the arms 20 degrees out that is -70 and 70, leaving the shaft upright before the two tilts
  // apply.
  staff.SetLocalRotation(platform::Euler(MageLook::StaffTiltForward, 0.0f,
                                         90.0f - MageLook::ArmAbduct - MageLook::StaffTiltOut));
  parts.Staff = &staff;
  parts.Props.emplace_back(&staff.GameObject());
  auto& shaft = Part("Shaft", staff, ShaftMesh("Mage Staff", 1.1f, 0.06f), {m.Wood}, {});
  GameObject& defaultHead = GameObject::Create("Staff Head", &staff);
  Part("Claw", defaultHead.Transform(), platform::MeshBuilders::Ring(0.07f, 0.095f, 20),
       {TwoSided(m.Trim)}, {0.0f, 1.14f, 0.0f}, platform::Euler(90.0f, 0.0f, 0.0f));
  Part("Gem", defaultHead.Transform(), Crystal("Mage Gem", 0.06f, 0.16f),
       {Glowing("Mage Gem", UiPalette::Ember, 1.6f)}, {0.0f, 1.17f, 0.0f});
  // Matches the gem's height. The tip object below takes the same point, and the glow and charge
  // emitters hang from it, so moving the gem means moving this.
  parts.StaffTip = {0.0f, 1.17f, 0.0f};
  GameObject& tip = GameObject::Create("Tip", &staff);
  tip.Transform().SetLocalPosition(parts.StaffTip);

  auto& orb = Emitter("Glow Orb", tip.Transform(), 16);
  auto& motes = Emitter("Glow Motes", tip.Transform(), 96);
  auto& trail = Emitter("Glow Trail", tip.Transform(), 64);
  parts.OwnGlow = &staff.GameObject().AddComponent<StaffGlow>(&orb, &motes, &trail);

  parts.Charge.emplace_back(&Particles("Charge", tip.Transform(), UiPalette::Fire.Glow, 30.0f,
                                       {0.08f, 0.16f}, 0.4f, 0.3f));
  // The rate of 30 stays set while emission is off, so the charge can be switched on and off
  // without restating it. BuildBurning does the same.
  parts.Charge.front()->SetEmissionEnabled(false);
  return {&staff, &shaft, &defaultHead};
}

void BuildBurning(PlayerView::Parts& parts, Transform& chest) {
  // Faint alone: the flames are big and many, and add up.
  const Color flame{UiPalette::Fire.Glow.r, UiPalette::Fire.Glow.g * 0.8f, UiPalette::Fire.Glow.b,
                    0.16f};
  auto& burning = Particles("Burn", chest, flame, 24.0f, {0.2f, 0.35f}, 0.45f, 1.4f);
  burning.SetEmissionEnabled(false);
  platform::ShapeModule burnShape = burning.Shape();
  burnShape.Radius = 0.3f;
  burning.SetShape(burnShape);
  parts.Burning = &burning;
}

// A thin shell that brightens toward its edge, so the mage stays in view.
void BuildWardBubble(PlayerView::Parts& parts, Transform& root) {
  const MaterialPtr shell = Translucent("Velmora/Lit", "Ward Bubble", PlayerView::WardBubbleColour);
  shell->SetColor("_RimColor", {0.7f, 0.95f, 1.0f, 1.0f});
  shell->SetFloat("_RimStrength", 1.4f);
  shell->SetFloat("_RimPower", 2.5f);
  shell->SetFloat("_Glossiness", 0.8f);
  // The sphere has radius 1, so WardBubbleScale is the bubble's radius in world units as long as
  // root is unscaled. Merge is used on this one mesh for its colour argument, which sets the 0.35
  // alpha.
  auto& bubble = Part(
      "Ward Bubble", root,
      Mesh::Merge("Ward Bubble", {{platform::MeshBuilders::Sphere(1.0f, 32, 20),
                                   platform::Matrix4(1.0f), 0, Color(1.0f, 1.0f, 1.0f, 0.35f)}}),
      {shell}, {0.0f, PlayerView::WardBubbleHeight, 0.0f}, platform::IdentityRotation,
      Vector3(PlayerView::WardBubbleScale));
  bubble.SetCastShadows(false);
  bubble.SetEnabled(false);
  parts.WardBubble = &bubble;
}

void BuildRallyTrails(PlayerView::Parts& parts, Transform& base) {
  for (const char* hand : {"Hand.L", "Hand.R"}) {
    GameObject& trailObject =
        GameObject::Create(std::string("Rally Trail ") + hand, &Bone(base, hand));
    auto& renderer = trailObject.AddComponent<platform::TrailRenderer>();
    renderer.SetEmitting(false);
    renderer.SetTime(0.3f);
    renderer.SetWidth(0.08f, 0.0f);
    renderer.SetColors(UiPalette::Ember,
                       Color(UiPalette::Ember.r, UiPalette::Ember.g, UiPalette::Ember.b, 0.0f));
    parts.RallyTrails.emplace_back(&renderer);
  }
}

// The props follow the death and rise through eased curves.
void SetPropCurves(MageProps::Setup& props) {
  std::vector<float> fall(MageLook::PropCurvePoints);
  std::vector<float> rise(MageLook::PropCurvePoints);
  for (int i = 0; i < MageLook::PropCurvePoints; ++i) {
    // Dividing by the count less one puts the last point at exactly 1, so PropCurvePoints has to
    // be at least 2.
    const float t = static_cast<float>(i) / static_cast<float>(MageLook::PropCurvePoints - 1);
    // The fall eases in and out, the rise starts fast and slows: at t = 0.25 the fall is at 0.16
    // and the rise already at 0.5. Both begin at 0 and end at 1.
    fall[static_cast<std::size_t>(i)] = t * t * (3.0f - 2.0f * t);
    rise[static_cast<std::size_t>(i)] = std::sqrt(t);
  }
  props.FallCurve = std::move(fall);
  props.RiseCurve = std::move(rise);
}

// Where the dropped staff and hat lie and hover.
void SetPropSpots(MageProps::Setup& props) {
  props.StaffFloor = {{0.55f, 0.04f, 0.1f}, platform::Euler(90.0f, 12.0f, 0.0f)};
  props.StaffHover = {{0.45f, 0.9f, 0.2f}, platform::Euler(0.0f, 0.0f, -8.0f)};
  props.HatSpot = {-0.62f, 0.2f, 0.3f};
  props.HatFloorRot = platform::Euler(-6.0f, 35.0f, 8.0f);
  props.HatCentre = {0.0f, 0.18f, 0.0f};
}

void AddGait(GameObject& root, Transform& base, platform::Animator& animator) {
  MageGait::Setup gait;
  gait.Animator = &animator;
  // Position is what ties a name to its bone in MageGait::Setup, so the order has to follow the
  // order MageGait works in. A shorter list would leave null names at the end.
  const char* gaitBones[MageGait::BoneCount] = {"Hips",       "Spine",      "Shoulder.L",
                                                "UpperLeg.L", "LowerLeg.L", "Foot.L",
                                                "UpperLeg.R", "LowerLeg.R", "Foot.R"};
  // FindBone is called directly so that a missing bone stays null. Bone's fallback would hand the
  // gait the model itself to swing.
  for (int i = 0; i < MageGait::BoneCount; ++i)
    gait.Bones[static_cast<std::size_t>(i)] = platform::FindBone(base, gaitBones[i]);
  root.AddComponent<MageGait>(std::move(gait));
}

void BuildMage(GameObject& root) {
  // Comes before the first asset lookup, so that what it registers can be found by the rig lookup
  // below and by Named.
  platform::StandInAssets::Register();
  const auto rig = platform::Assets::Find<platform::Rig>("Rigs/Mage");
  GameObject& model = GameObject::Create("Model", &root.Transform());
  Built b;
  PlayerView::Parts& parts = b.Parts;
  parts.Model = &model.Transform();
  if (rig != nullptr) rig->Build(&model.Transform());
  Transform& base = model.Transform();
  // Arms hang from the shoulders, 20 degrees out from the body, before the
  // animator takes its rest pose.
  Bone(base, "Shoulder.L")
      .SetLocalRotation(platform::AngleAxis(90.0f - MageLook::ArmAbduct, platform::Axes::Forward));
  Bone(base, "Shoulder.R")
      .SetLocalRotation(platform::AngleAxis(MageLook::ArmAbduct - 90.0f, platform::Axes::Forward));

  const MageMaterials m = MakeMageMaterials(parts);
  Transform& chest = Bone(base, "Chest");
  Transform& head = Bone(base, "Head");
  BuildLowerBody(parts, base, m);
  BuildUpperBody(parts, base, m);

  // The undyed hat takes the class material with the robe.
  MeshPtr hatMesh = HatMesh("Mage Hat", 0.36f, 0.16f, 0.55f, 0.14f, platform::Colors::White);
  auto& hat = Part("Hat", head, hatMesh, {m.Robe, m.Trim}, {0.0f, MageLook::HatLift + 0.06f, 0.0f});
  parts.Body.emplace_back(&hat);
  // Hangs from the root and not the head, so it can lie on the floor while the body falls or
  // rises. It shares the worn hat's mesh and materials and starts inactive.
  auto& loose = Part("Loose Hat", root.Transform(), hatMesh, {m.Robe, m.Trim}, {});
  loose.GameObject().SetActive(false);

  const MageStaff staff = BuildStaff(parts, base, m);
  BuildBurning(parts, chest);
  BuildWardBubble(parts, root.Transform());
  BuildRallyTrails(parts, base);
  parts.ShellMaterial = Translucent("Velmora/Unlit", "Phantom Shell", {1.0f, 1.0f, 1.0f, 0.5f});
  parts.DashMaterial = Translucent("Velmora/Particle", "Dash Dust", {1.0f, 1.0f, 1.0f, 0.6f});
  BuildAuras(root.Transform(), parts);
  BuildStormAura(root.Transform(), parts);

  auto& animator = model.AddComponent<platform::Animator>();
  // The controller is built against the model's bones, so the rig has to be in place by now.
  animator.SetController(MageController(model.Transform()));
  parts.Animator = &model.AddComponent<CharacterAnimator>(&animator);

  SetPropCurves(b.Props);
  b.Props.Animator = &animator;
  b.Props.Staff = staff.Staff;
  b.Props.StaffMesh = staff.Shaft;
  b.Props.Hat = &hat;
  b.Props.Head = &head;
  b.Props.LooseHat = &loose;
  SetPropSpots(b.Props);
  AddGait(root, base, animator);
  // From here b.Props is spent; its last fields had to be set above. The component's address is
  // kept for both the view and the cosmetics.
  auto& props = root.AddComponent<MageProps>(std::move(b.Props));
  parts.Carried = &props;

  // Needs the staff from BuildStaff, and appends to both b.Wear.Pieces and b.Parts.Body, so it has
  // to run before either is moved into its component below.
  BuildPieces(b, chest, head, *staff.Staff);
  // An empty object, so that the cape slot has a default like the hat and staff slots. The list
  // below runs cape, hat, staff.
  GameObject& noCape = GameObject::Create("Cape Default", &chest);
  b.Wear.Defaults = {&noCape, &hat.GameObject(), staff.DefaultHead};
  b.Wear.Props = &props;
  parts.Wear = &root.AddComponent<CosmeticWear>(std::move(b.Wear));
  // Added last, because parts holds pointers to the animator, props and cosmetics created above.
  root.AddComponent<PlayerView>(std::move(parts));
}

// A component's hook has to carry each value set after construction; one that is left out comes up
// at its default on the copy.
void RegisterCopyHooks() {
  using platform::CopyHooks::Register;
  Register<platform::Animator>([](const platform::Animator& from, GameObject& to,
                                  const platform::CopyMap&) -> platform::Animator& {
    auto& copy = to.AddComponent<platform::Animator>();
    // The copy's bones exist already: objects are copied before components.
    if (from.HasController()) copy.SetController(from.Controller());
    copy.SetSpeed(from.Speed());
    return copy;
  });
  Register<platform::ParticleSystem>([](const platform::ParticleSystem& from, GameObject& to,
                                        const platform::CopyMap&) -> platform::ParticleSystem& {
    auto& copy = to.AddComponent<platform::ParticleSystem>();
    copy.SetSettings(from.Settings());
    copy.SetMaterials(from.Materials());
    return copy;
  });
  // Every reference goes across as it is; the copy points those it lists
  // at its own parts.
  Register<CharacterAnimator>([](const CharacterAnimator& from, GameObject& to,
                                 const platform::CopyMap&) -> CharacterAnimator& {
    auto& copy = to.AddComponent<CharacterAnimator>(from.Animator());
    copy.DampSeconds = from.DampSeconds;
    return copy;
  });
  Register<StaffGlow>(
      [](const StaffGlow& from, GameObject& to, const platform::CopyMap&) -> StaffGlow& {
        // Repeats the steps of SignatureStaff: emitters first, then signature, systems and bolts.
        // For a staff without bolts the two bolt materials are passed on as they stand.
        auto& copy = to.AddComponent<StaffGlow>(from.Orb(), from.Motes(), from.Trail());
        copy.SetSparks(from.Sparks());
        copy.SetSignature(from.Signature(), from.OrbScale());
        copy.SetSignatureSystems(from.Systems());
        copy.SetBoltMaterials(from.BoltCore(), from.BoltHalo());
        return copy;
      });
  Register<MageGait>(
      [](const MageGait& from, GameObject& to, const platform::CopyMap&) -> MageGait& {
        // Rebuilt from what it was authored with, so the gait starts afresh and takes over no
        // movement from the source. The props and cosmetics hooks below work the same way.
        return to.AddComponent<MageGait>(from.Authoring());
      });
  Register<MageProps>(
      [](const MageProps& from, GameObject& to, const platform::CopyMap&) -> MageProps& {
        return to.AddComponent<MageProps>(from.Authoring());
      });
  Register<CosmeticWear>(
      [](const CosmeticWear& from, GameObject& to, const platform::CopyMap&) -> CosmeticWear& {
        return to.AddComponent<CosmeticWear>(from.Authoring());
      });
  Register<PlayerView>(
      [](const PlayerView& from, GameObject& to, const platform::CopyMap&) -> PlayerView& {
        auto& copy = to.AddComponent<PlayerView>(from.TemplateParts());
        // Seated is kept outside the parts, so it needs a line of its own.
        copy.Seated = from.Seated;
        return copy;
      });
}

}  // namespace

void RegisterMageTemplate() {
  // The hooks go in first, so they are ready before anything can copy the template.
  RegisterCopyHooks();
  platform::Assets::RegisterTemplate(std::string(MageTemplateName), BuildMage);
}

}  // namespace presentation
