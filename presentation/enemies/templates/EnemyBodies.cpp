/*
 * Builds every enemy body from primitive meshes in code and registers one template per enemy kind,
 * along with the rune material for marked ground. BuildKind drives the work: it makes a Body, lets
 * the kind's builder add bones and meshes, calls Finish for status effects and animation, and then
 * moves the collected parts into an EnemyView. The builders call Rig first, because meshes and
 * animation clips hang on the bones it creates. Heights, widths and colours come from one table,
 * which also supplies the names for the template table. The boss callbacks are optional and let
 * other code supply or dress some bodies.
 */
#include "presentation/enemies/templates/EnemyBodies.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/assets/Assets.h"
#include "platform/assets/CopyHooks.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilders.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/enemies/HeldShieldView.h"
#include "presentation/kit/CharacterAnimator.h"
#include "presentation/kit/ElementPalette.h"
#include "presentation/kit/EnemyLook.h"
#include "presentation/kit/Materials.h"
#include "presentation/kit/templates/MageMeshes.h"
#include "presentation/looks/EnemyStatusLook.h"
#include "presentation/players/MageTemplate.h"

namespace presentation {

namespace {

using platform::Color;
using platform::Euler;
using platform::GameObject;
using platform::MaterialPtr;
using platform::MeshPtr;
using platform::Quaternion;
using platform::Transform;
using platform::Vector2;
using platform::Vector3;
namespace Build = platform::MeshBuilders;

// The palette of one kind: hide, a second tone, a dark tone, and the glow of
// its eyes and mouth.
struct Palette {
  // Mixed with the element's colour for elemental variants, 60 parts hide to 40 parts element.
  Color Hide;
  Color Second;
  Color Dark;
  // Elemental variants replace this colour outright instead of mixing it.
  Color Glow;
};

// Enemy hides and shells are a little duller than the mages' cloth.
MaterialPtr Lit(const std::string& name, Color colour, float gloss = 0.2f) {
  return Materials::Lit(name, colour, gloss);
}
using Materials::Additive;
using Materials::Glowing;
using Materials::Translucent;

// An inverted hull: the back faces of a slightly larger copy, unlit.
MaterialPtr OutlineMaterial() {
  // Culling front faces leaves only the far side of the enlarged copy, which shows as a rim around
  // the part in front of it. All shells share this one material.
  static const MaterialPtr material = [] {
    auto m = std::make_shared<platform::Material>("Velmora/Unlit", "Velmora/Outline");
    m->SetColor("_Color", EnemyLook::OutlineCream);
    m->SetFloat("_Cull", static_cast<float>(platform::CullMode::Front));
    return m;
  }();
  return material;
}

// Gathers one enemy while it is being built. The order is constructor, Rig, meshes, then Finish,
// which reads the bones and the cast origin set before it. The objects belong to the hierarchy
// under the root; Body only points at them and is dropped when BuildKind returns, so nothing may
// keep a reference to it.
class Body {
 public:
  Body(GameObject& root, sim::EnemyKind kind, const Palette& palette)
      : _root(root), _kind(kind), _palette(palette) {
    const std::string name(sim::NameOf(kind));
    HideMat = Lit(name + " Hide", palette.Hide, 0.25f);
    SecondMat = Lit(name + " Second", palette.Second, 0.35f);
    DarkMat = Lit(name + " Dark", palette.Dark, 0.5f);
    GlowMat = Glowing(name + " Glow", palette.Glow, 2.2f);
    // Bones and body meshes go under Model, which can be scaled and animated without touching what
    // hangs directly on the root, such as the shield, the ward and the status emitters.
    Model = &GameObject::Create("Model", &root.Transform()).Transform();
    // An elemental enemy's hide takes on its element and its glow burns in
    // the element's colour.
    EnemyView::AffinityMaterial hide;
    // Source is the plain material these variants stand in for, so it has to be the very one the
    // meshes are given.
    hide.Source = HideMat;
    EnemyView::AffinityMaterial glow;
    glow.Source = GlowMat;
    for (const sim::Element element :
         {sim::Element::Fire, sim::Element::Frost, sim::Element::Storm}) {
      const Color tint = ElementPalette::For(element);
      const std::string suffix = " " + std::string(sim::NameOf(element));
      // A hide red of 0.5 with an element red of 1.0 becomes 0.5 * 0.6 + 1.0 * 0.4 = 0.7. The kind
      // stays recognisable because its own colour keeps the larger share. Alpha is fixed at 1.
      const Color mixed(palette.Hide.r * 0.6f + tint.r * 0.4f,
                        palette.Hide.g * 0.6f + tint.g * 0.4f,
                        palette.Hide.b * 0.6f + tint.b * 0.4f, 1.0f);
      MaterialPtr elementalHide = Lit(name + " Hide" + suffix, mixed, 0.3f);
      MaterialPtr elementalGlow = Glowing(name + " Glow" + suffix, tint, 2.4f);
      (element == sim::Element::Fire    ? hide.Fire
       : element == sim::Element::Frost ? hide.Frost
                                        : hide.Storm) = std::move(elementalHide);
      (element == sim::Element::Fire    ? glow.Fire
       : element == sim::Element::Frost ? glow.Frost
                                        : glow.Storm) = std::move(elementalGlow);
    }
    Parts.AffinityMaterials = {std::move(hide), std::move(glow)};
  }

  // A body part on a bone, with its outline shell.
  platform::MeshRenderer& Part(const std::string& name, Transform& bone, MeshPtr mesh,
                               MaterialPtr material, Vector3 at,
                               Quaternion rotation = platform::IdentityRotation,
                               Vector3 scale = Vector3(1.0f)) {
    // The shell is a sibling of the part on the same bone, not its child, so it repeats position
    // and rotation and gets its own scale.
    GameObject& part = GameObject::Create(name + " Mesh", &bone);
    part.Transform().SetLocalPosition(at);
    part.Transform().SetLocalRotation(rotation);
    part.Transform().SetLocalScale(scale);
    auto& renderer = part.AddComponent<platform::MeshRenderer>(mesh, material);
    Parts.Body.emplace_back(&renderer);
    GameObject& shell = GameObject::Create(name + " Outline", &bone);
    shell.Transform().SetLocalPosition(at);
    shell.Transform().SetLocalRotation(rotation);
    // Dividing by the largest scale axis makes that axis grow by the same amount on large and
    // small parts. With a width of 0.02, scale 1 becomes 1.04 and scale 2 becomes 2.04. The floor
    // of 0.2 limits the growth of tiny parts and rules out division by zero.
    const float grow = 1.0f + 2.0f * EnemyLook::OutlineWidthOf(_kind) /
                                  std::max(0.2f, std::max(scale.x, std::max(scale.y, scale.z)));
    shell.Transform().SetLocalScale(scale * grow);
    auto& outline = shell.AddComponent<platform::MeshRenderer>(mesh, OutlineMaterial());
    // The player's outline setting switches the shells on.
    outline.SetEnabled(false);
    // Body and Outline run in parallel: entry i of one belongs to entry i of the other. Whatever
    // adds to one list must add to the other, even if only a null.
    Parts.Outline.emplace_back(&outline);
    return renderer;
  }

  // A decoration that flashes with the body but has no outline of its own.
  platform::MeshRenderer& Trim(const std::string& name, Transform& bone, MeshPtr mesh,
                               MaterialPtr material, Vector3 at,
                               Quaternion rotation = platform::IdentityRotation,
                               Vector3 scale = Vector3(1.0f)) {
    GameObject& part = GameObject::Create(name, &bone);
    part.Transform().SetLocalPosition(at);
    part.Transform().SetLocalRotation(rotation);
    part.Transform().SetLocalScale(scale);
    auto& renderer = part.AddComponent<platform::MeshRenderer>(mesh, material);
    Parts.Body.emplace_back(&renderer);
    // The null holds this part's place, so later outlines still line up with their body parts.
    Parts.Outline.emplace_back(nullptr);
    return renderer;
  }

  // A renderer made elsewhere that flashes with the body.
  void Flashes(platform::MeshRenderer& renderer) {
    // For renderers that did not come from Part or Trim, such as the Hound's. The caller keeps
    // control of placement and material; only the two lists change.
    Parts.Body.emplace_back(&renderer);
    Parts.Outline.emplace_back(nullptr);
  }

  // The name matters for bones that clips move, since a clip finds its bone by name alone. Two
  // such bones with one name in a rig could not be told apart.
  Transform& Bone(const std::string& name, Transform& parent, Vector3 at) {
    Transform& bone = GameObject::Create(name, &parent).Transform();
    bone.SetLocalPosition(at);
    return bone;
  }

  // Glowing eyes on a head, facing +z.
  void Eyes(Transform& head, float spread, float height, float depth, float size) {
    // The side factor mirrors one eye to each side of the head. The eyes use GlowMat, so they
    // change colour with the enemy's element.
    for (const float side : {-1.0f, 1.0f})
      Trim("Eye", head, Build::Sphere(0.5f, 10, 8), GlowMat, {side * spread, height, depth},
           platform::IdentityRotation, Vector3(size));
  }

  // The status emitters in display order, the thaw burst, stars, ward,
  // ice, ring and shadow, then the animator and the view itself.
  void Finish(float height, float width) {
    // Call once, after the kind's builder. Height and width arrive already multiplied by
    // EnemyLook::Scale.
    Transform& root = _root.Transform();
    // Takes the kind's scale out again for children of the root. A kind 1.6 tall with scale 2 and
    // body scale 1 passes in 3.2, and 3.2 * inner is 1.6 again.
    const float inner = 1.0f / EnemyLook::Scale(_kind);
    // Emitters are appended in the sequence of EnemyStatusLook::Order, so an entry's position
    // tells which status it belongs to. Skipping one would shift all that follow.
    for (const StatusVisual status : EnemyStatusLook::Order)
      Parts.StatusEmitters.emplace_back(&StatusEmitter(status, height, width));
    // The rate is zero, so the emitter gives off nothing by itself; it is there for a burst, with
    // room for 48 particles.
    Parts.Thaw = &Emitter("Thaw", root, {0.75f, 0.93f, 1.0f, 1.0f}, 0.0f, {0.08f, 0.16f}, 0.7f,
                          2.4f, {0.0f, 0.5f * height, 0.0f}, 0.4f * width, 48);
    Parts.Thaw->SetEmissionEnabled(false);

    // Sits 0.25 above the top of the body. The stars get a node of their own below it, so they can
    // turn or be hidden without moving the pivot.
    Transform& pivot = Bone("Stun Pivot", root, {0.0f, height * inner + 0.25f, 0.0f});
    Transform& stars = Bone("Stun Stars", pivot, {});
    for (int i = 0; i < EnemyLook::StunStarCount; ++i) {
      GameObject& star = GameObject::Create("Star", &stars);
      star.Transform().SetLocalScale(Vector3(EnemyLook::StunStarSize));
      star.AddComponent<platform::MeshRenderer>(
          Build::Sphere(0.5f, 8, 6), Glowing("Stun Star", EnemyLook::StunStarColour, 2.5f));
    }
    GameObject& ring = GameObject::Create("Ring", &stars);
    ring.Transform().SetLocalRotation(Euler(90.0f, 0.0f, 0.0f));
    ring.AddComponent<platform::MeshRenderer>(
        Build::Ring(0.46f, 0.54f, 40),
        Translucent("Velmora/Unlit", "Stun Ring", {1.0f, 0.85f, 0.3f, 0.3f}));
    // Switching off the node hides the stars and their ring together, so it has to come back on as
    // a whole.
    stars.GameObject().SetActive(false);
    Parts.StunStars = &stars;

    GameObject& ward = GameObject::Create("Ward", &root);
    Parts.Ward = &ward.AddComponent<platform::MeshRenderer>(
        Build::Sphere(1.0f, 28, 18), Translucent("Velmora/Lit", "Ward", EnemyLook::WardColour));
    // Ward, ice shell, root ring and leap shadow are all built now and left disabled, so showing
    // one later only takes enabling its renderer.
    Parts.Ward->SetEnabled(false);

    GameObject& ice = GameObject::Create("Ice Shell", &root);
    // The node sits at half height, so the block below it, 1.1 times the body's height, stands out
    // by 5 percent of that height at the top and at the bottom.
    ice.Transform().SetLocalPosition({0.0f, 0.5f * height * inner, 0.0f});
    GameObject& iceBlock = GameObject::Create("Ice Block", &ice.Transform());
    iceBlock.Transform().SetLocalScale(
        {width * inner * 1.2f, height * inner * 1.1f, width * inner * 1.0f});
    // The stored renderer is the inner block's, not the node's; the node carries the position and
    // the block the size.
    Parts.IceShell = &iceBlock.AddComponent<platform::MeshRenderer>(
        Build::Box(), Translucent("Velmora/Lit", "Ice Shell", EnemyLook::IceColour));
    Parts.IceShell->SetEnabled(false);

    GameObject& rootRing = GameObject::Create("Root Ring", &root);
    // Ring and shadow lie at 0.03 and 0.04, clear of the floor and of each other. In a shared
    // plane they would flicker when both are shown.
    rootRing.Transform().SetLocalPosition({0.0f, 0.03f, 0.0f});
    rootRing.Transform().SetLocalRotation(Euler(90.0f, 0.0f, 0.0f));
    Parts.RootRing = &rootRing.AddComponent<platform::MeshRenderer>(
        Build::Ring(0.36f, 0.5f, 40),
        Translucent("Velmora/Unlit", "Root Ring", EnemyLook::IceColour));
    Parts.RootRing->SetEnabled(false);

    GameObject& shadow = GameObject::Create("Leap Shadow", &root);
    shadow.Transform().SetLocalPosition({0.0f, 0.04f, 0.0f});
    shadow.Transform().SetLocalRotation(Euler(90.0f, 0.0f, 0.0f));
    Parts.Shadow = &shadow.AddComponent<platform::MeshRenderer>(
        Build::Disc(0.5f, 28),
        Translucent("Velmora/Unlit", "Leap Shadow", EnemyLook::LeapShadowColour));
    Parts.Shadow->SetEnabled(false);

    // A fallback for kinds whose builder set no origin of its own. The spitter, bombardier and
    // mender set theirs on a moving bone; the rest get this fixed point in front of the body.
    if (Parts.CastOrigin.Get() == nullptr)
      Parts.CastOrigin = &Bone("Cast Origin", root, {0.0f, 0.55f * height * inner, 0.35f * width});

    // The animator goes on Model because the controller is built against that node, below which
    // the named bones lie. The bones have to exist by now.
    auto& animator = Model->GameObject().AddComponent<platform::Animator>();
    animator.SetController(Controller());
    Parts.Animator = &Model->GameObject().AddComponent<CharacterAnimator>(&animator);
  }

  GameObject& _root;
  sim::EnemyKind _kind;
  Palette _palette;
  // Shared by all meshes of the body, so a material variant has to replace only these few.
  MaterialPtr HideMat, SecondMat, DarkMat, GlowMat;
  Transform* Model = nullptr;
  // Filled bit by bit by the builders and Finish, then moved into the EnemyView. It must not be
  // read after that.
  EnemyView::Parts Parts;
  // Bones the controller's clips turn; absent ones are skipped.
  Transform* Hips = nullptr;
  Transform* Torso = nullptr;
  Transform* Head = nullptr;
  // In this and the arrays below, index 0 is the left side at negative x and index 1 the right.
  std::array<Transform*, 2> UpperArm{};
  std::array<Transform*, 2> LowerArm{};
  std::array<Transform*, 2> Palm{};
  std::array<Transform*, 2> Leg{};

 private:
  // Common setup for the thaw and status emitters. Size holds the smallest and largest start size;
  // lifetimes start at 60 percent and speeds at 50 percent of the given value. World space leaves
  // particles behind when the enemy moves.
  platform::ParticleSystem& Emitter(const std::string& name, Transform& parent, Color colour,
                                    float rate, Vector2 size, float life, float speed, Vector3 at,
                                    float radius, int max) {
    GameObject& object = GameObject::Create(name, &parent);
    object.Transform().SetLocalPosition(at);
    auto& system = object.AddComponent<platform::ParticleSystem>();
    platform::ParticleSettings settings = system.Settings();
    settings.Main.PlayOnAwake = false;
    settings.Main.Space = platform::SimulationSpace::World;
    settings.Main.StartLifetime = platform::MinMaxCurve{life * 0.6f, life};
    settings.Main.StartSpeed = platform::MinMaxCurve{speed * 0.5f, speed};
    settings.Main.StartSize = platform::MinMaxCurve{size.x, size.y};
    settings.Main.StartColor = platform::MinMaxGradient{colour};
    settings.Main.MaxParticles = max;
    settings.Emission.RateOverTime = platform::MinMaxCurve{rate};
    settings.Shape.Type = platform::ShapeType::Sphere;
    settings.Shape.Radius = radius;
    settings.SizeOverLifetime.Enabled = true;
    settings.SizeOverLifetime.Size =
        platform::MinMaxCurve(1.0f, platform::KeyCurve::Linear(1.0f, 0.2f));
    settings.ColorOverLifetime.Enabled = true;
    settings.ColorOverLifetime.Color = platform::MinMaxGradient(
        platform::Gradient(platform::Colors::White, Color(1.0f, 1.0f, 1.0f, 0.0f)));
    system.SetSettings(settings);
    system.SetMaterial(Additive(name));
    // Emission starts off, and the system does not play on awake, so a fresh enemy shows no
    // status. Whoever shows one has to turn it on.
    system.SetEmissionEnabled(false);
    return system;
  }

  // Picks the look for one status. Most share the point at 55 percent of the height and the radius
  // r, both with the kind's scale taken out. The particle caps lie well above what rate times
  // lifetime keeps alive: burning holds about 16 * 0.6 = 10 of its 64.
  platform::ParticleSystem& StatusEmitter(StatusVisual status, float height, float width) {
    Transform& root = _root.Transform();
    const float inner = 1.0f / EnemyLook::Scale(_kind);
    const Vector3 mid{0.0f, 0.55f * height * inner, 0.0f};
    const float r = 0.4f * width * inner;
    switch (status) {
      case StatusVisual::Burning:
        return Emitter("Burning", root, ElementPalette::Fire, 16.0f, {0.18f, 0.34f}, 0.6f, 1.6f,
                       mid, r, 64);
      case StatusVisual::Chilled:
        return Emitter("Chilled", root, ElementPalette::Frost, 8.0f, {0.06f, 0.12f}, 1.0f, 0.4f,
                       mid, r, 32);
      case StatusVisual::Shocked:
        return Emitter("Shocked", root, ElementPalette::Storm, 14.0f, {0.05f, 0.1f}, 0.25f, 3.0f,
                       mid, r, 32);
      case StatusVisual::Volatile:
        return Emitter("Volatile", root, {1.0f, 0.35f, 0.1f, 1.0f}, 10.0f, {0.08f, 0.14f}, 0.5f,
                       0.8f, mid, r, 32);
      // Placed at 90 percent of the height, around the head, and with a smaller radius than the
      // body effects.
      case StatusVisual::Blind:
        return Emitter("Blind", root, {0.3f, 0.25f, 0.4f, 0.8f}, 6.0f, {0.2f, 0.3f}, 1.0f, 0.2f,
                       {0.0f, 0.9f * height * inner, 0.0f}, 0.25f * width * inner, 16);
      case StatusVisual::Frozen:
        return Emitter("Frozen", root, {0.8f, 0.95f, 1.0f, 1.0f}, 6.0f, {0.05f, 0.1f}, 1.2f, 0.1f,
                       mid, r, 16);
      case StatusVisual::Brittle:
        return Emitter("Brittle", root, EnemyLook::BrittleRim, 5.0f, {0.04f, 0.08f}, 0.8f, 0.6f,
                       mid, r, 16);
      // Hovers just over the head at 1.05 times the height. Its radius is fixed, so it stays a
      // tight point on wide bodies too.
      case StatusVisual::Marked:
        return Emitter("Marked", root, EnemyLook::MarkSigilColour, 4.0f, {0.06f, 0.1f}, 1.0f, 0.5f,
                       {0.0f, 1.05f * height * inner, 0.0f}, 0.1f, 12);
      case StatusVisual::Empowered:
        return Emitter("Empowered", root, {1.0f, 0.3f, 0.2f, 1.0f}, 8.0f, {0.06f, 0.12f}, 0.7f,
                       1.0f, mid, r, 24);
      case StatusVisual::Guarded:
        return Emitter("Guarded", root, {0.7f, 0.85f, 1.0f, 1.0f}, 6.0f, {0.08f, 0.12f}, 0.8f, 0.3f,
                       mid, r, 16);
      // Starts low, at a fifth of the height, so the particles come from around the legs.
      case StatusVisual::Hastened:
        return Emitter("Hastened", root, {1.0f, 0.95f, 0.5f, 1.0f}, 10.0f, {0.04f, 0.08f}, 0.4f,
                       1.5f, {0.0f, 0.2f * height * inner, 0.0f}, r, 24);
      case StatusVisual::Branded:
        return Emitter("Branded", root, EnemyLook::BrandSigilColour, 6.0f, {0.06f, 0.1f}, 0.8f,
                       0.6f, mid, r, 16);
      // Reached by any status without a case above. The rate of zero makes it a silent emitter
      // that still fills the status's place in the list. It is named Stunned unless the status is
      // Rooted.
      default:
        return Emitter(status == StatusVisual::Rooted ? "Rooted" : "Stunned", root,
                       EnemyLook::StunStarColour, 0.0f, {0.05f, 0.1f}, 0.5f, 0.5f, mid, r, 8);
    }
  }

  // Takes the tracks by value, so moving the keys out of them in the loop costs the caller
  // nothing. A null bone drops its track and the clip is still valid with the others.
  platform::ClipPtr Clip(
      const char* name, bool loop,
      std::vector<std::pair<Transform*, std::vector<platform::Keyframe<Quaternion>>>> tracks) {
    auto clip = std::make_shared<platform::AnimationClip>(name, loop);
    for (auto& [bone, keys] : tracks)
      if (bone != nullptr)
        clip->SetRotation(BonePath(*bone), platform::RotationCurve(std::move(keys)));
    return clip;
  }

  // Clips name bones alone; bone names are unique in a rig.
  static std::string BonePath(const Transform& bone) { return bone.GameObject().Name(); }

  // Builds the state graph all kinds share. Clips hold rotations only, so one set fits rigs of any
  // size. Locomotion, Attack and Hit are linked by triggers; Duck, Rush, Jump and JumpLand have no
  // transition leading into them, so code has to enter them directly.
  platform::ControllerPtr Controller() {
    using platform::AngleAxis;
    using platform::Axes::Forward;
    using platform::Axes::Right;
    const Quaternion rest = platform::IdentityRotation;
    // The right arm strikes. A rig without one swings its torso instead.
    Transform* arm = UpperArm[1] != nullptr ? UpperArm[1] : Torso;
    Transform* otherArm = UpperArm[0];
    platform::AnimatorControllerBuilder b(std::string(sim::NameOf(_kind)));
    b.AddFloat("Speed").AddBool("Dead").AddTrigger("Hit").AddTrigger("Attack");
    b.AddLayer("Base");
    // The legs swing 8 degrees in opposite directions. First and last keys match in each track, so
    // the loop closes without a jump.
    b.AddState("Locomotion",
               Clip("Idle", true,
                    {{Torso, {{0.0f, rest}, {0.5f, AngleAxis(4.0f, Right)}, {1.0f, rest}}},
                     {Leg[0],
                      {{0.0f, AngleAxis(-8.0f, Right)},
                       {0.5f, AngleAxis(8.0f, Right)},
                       {1.0f, AngleAxis(-8.0f, Right)}}},
                     {Leg[1],
                      {{0.0f, AngleAxis(8.0f, Right)},
                       {0.5f, AngleAxis(-8.0f, Right)},
                       {1.0f, AngleAxis(8.0f, Right)}}}}));
    // The arm goes back to -120 degrees by 0.3 s, then swings 160 degrees in 0.133 s and settles
    // by 0.867 s. The torso shares the key times, so the body leans into the blow; moving one
    // track's strike key alone would pull them apart.
    b.AddState("Attack",
               Clip("Attack", false,
                    {{arm,
                      {{0.0f, rest},
                       {0.3f, AngleAxis(-120.0f, Right)},
                       {0.4333333f, AngleAxis(40.0f, Right)},
                       {0.8666667f, rest}}},
                     {otherArm,
                      {{0.0f, rest}, {0.4333333f, AngleAxis(-30.0f, Right)}, {0.8666667f, rest}}},
                     {Torso,
                      {{0.0f, rest},
                       {0.3f, AngleAxis(-10.0f, Right)},
                       {0.4333333f, AngleAxis(18.0f, Right)},
                       {0.8666667f, rest}}}}));
    // A short flinch: the peak comes at 0.08 s and the torso is back at rest by 0.3 s.
    b.AddState("Hit",
               Clip("Hit", false,
                    {{Torso, {{0.0f, rest}, {0.08f, AngleAxis(-16.0f, Right)}, {0.3f, rest}}}}));
    b.AddState("Duck", Clip("Duck", false,
                            {{Hips, {{0.0f, rest}, {1.0f, AngleAxis(25.0f, Right)}}},
                             {Head, {{0.0f, rest}, {1.0f, AngleAxis(20.0f, Forward)}}}}));
    // Same scheme as the idle legs but with 30 degrees in half the time, over a torso that stays
    // bent forward by 20 to 26 degrees.
    b.AddState("Rush", Clip("Rush", true,
                            {{Torso,
                              {{0.0f, AngleAxis(20.0f, Right)},
                               {0.25f, AngleAxis(26.0f, Right)},
                               {0.5f, AngleAxis(20.0f, Right)}}},
                             {Leg[0],
                              {{0.0f, AngleAxis(-30.0f, Right)},
                               {0.25f, AngleAxis(30.0f, Right)},
                               {0.5f, AngleAxis(-30.0f, Right)}}},
                             {Leg[1],
                              {{0.0f, AngleAxis(30.0f, Right)},
                               {0.25f, AngleAxis(-30.0f, Right)},
                               {0.5f, AngleAxis(30.0f, Right)}}}}));
    b.AddState("Jump", Clip("Jump", false,
                            {{Leg[0], {{0.0f, rest}, {0.3f, AngleAxis(-40.0f, Right)}}},
                             {Leg[1], {{0.0f, rest}, {0.3f, AngleAxis(-40.0f, Right)}}}}));
    // Both keys of each track are equal, so this is a held pose. Jump ends with the legs at -40
    // degrees and this starts at -55; the 0.08 s blend between the states covers the step.
    b.AddState("JumpIdle",
               Clip("JumpIdle", true,
                    {{Leg[0], {{0.0f, AngleAxis(-55.0f, Right)}, {1.0f, AngleAxis(-55.0f, Right)}}},
                     {Leg[1], {{0.0f, AngleAxis(-55.0f, Right)}, {1.0f, AngleAxis(-55.0f, Right)}}},
                     {arm, {{0.0f, AngleAxis(-60.0f, Right)}, {1.0f, AngleAxis(-60.0f, Right)}}}}));
    b.AddState("JumpLand",
               Clip("JumpLand", false, {{Hips, {{0.0f, AngleAxis(20.0f, Right)}, {0.4f, rest}}}}));
    // The hips turn by the opposite sign to the lean the builders use, so the body goes over
    // backwards, taking all other bones with it.
    b.AddState("Death", Clip("Death", false,
                             {{Hips, {{0.0f, rest}, {0.77f, AngleAxis(-80.0f, Right)}}},
                              {Head, {{0.0f, rest}, {0.77f, AngleAxis(-25.0f, Right)}}}}));
    const auto when = [](const char* trigger) {
      return std::vector<platform::AnimatorCondition>{{trigger, platform::ConditionMode::If}};
    };
    // Gives no source state, unlike the other transitions, so death is not tied to what the enemy
    // is doing at the time.
    b.AddTransition({.To = "Death", .Conditions = when("Dead"), .Duration = 0.12f});
    b.AddTransition(
        {.From = "Locomotion", .To = "Attack", .Conditions = when("Attack"), .Duration = 0.05f});
    // An exit time of 1 lets the whole 0.867 s swing play before the blend back begins.
    b.AddTransition({.From = "Attack",
                     .To = "Locomotion",
                     .HasExitTime = true,
                     .ExitTime = 1.0f,
                     .Duration = 0.12f});
    // Only Locomotion leads to Hit, so a blow taken during an attack does not break off the swing
    // through this graph.
    b.AddTransition(
        {.From = "Locomotion", .To = "Hit", .Conditions = when("Hit"), .Duration = 0.03f});
    b.AddTransition({.From = "Hit",
                     .To = "Locomotion",
                     .HasExitTime = true,
                     .ExitTime = 1.0f,
                     .Duration = 0.1f});
    b.AddTransition({.From = "Jump",
                     .To = "JumpIdle",
                     .HasExitTime = true,
                     .ExitTime = 1.0f,
                     .Duration = 0.08f});
    b.AddTransition({.From = "JumpLand",
                     .To = "Locomotion",
                     .HasExitTime = true,
                     .ExitTime = 1.0f,
                     .Duration = 0.12f});
    // Has to run after the rig is complete, since the clips refer to bones below Model by name.
    return b.Build(*Model);
  }
};

// The common biped rig: hips at `hip`, a torso, a head and two arms.
void Rig(Body& b, float hip, float torso, float shoulder, float arm) {
  // Everything hangs from the hips, so turning that one bone leans the whole body, legs included.
  // For the runner, the upper arms start at 0.78 + 0.05 + 0.55 * 0.82 = 1.281 before its lean, and
  // the palms hang 2 * 0.28 lower, at 0.721.
  b.Hips = &b.Bone("Hips", *b.Model, {0.0f, hip, 0.0f});
  b.Torso = &b.Bone("Torso", *b.Hips, {0.0f, 0.05f, 0.0f});
  b.Head = &b.Bone("Head", *b.Torso, {0.0f, torso, 0.05f});
  for (int i = 0; i < 2; ++i) {
    const float s = i == 0 ? -1.0f : 1.0f;
    const char* side = i == 0 ? ".L" : ".R";
    b.UpperArm[i] =
        &b.Bone(std::string("UpperArm") + side, *b.Torso, {s * shoulder, torso * 0.82f, 0.0f});
    b.LowerArm[i] = &b.Bone(std::string("LowerArm") + side, *b.UpperArm[i], {0.0f, -arm, 0.0f});
    b.Palm[i] = &b.Bone(std::string("Palm") + side, *b.LowerArm[i], {0.0f, -arm, 0.0f});
    // The legs stand at 45 percent of the shoulder's offset. The bone is made even for bodies
    // without legs, so the leg tracks of the clips find it and move nothing visible.
    b.Leg[i] = &b.Bone(std::string("LowerLeg") + side, *b.Hips, {s * shoulder * 0.45f, 0.0f, 0.0f});
  }
}

// Needs the bones from Rig and gives them their meshes. A leg length of zero leaves the leg meshes
// out, which robed bodies use, as does the leaper with its own legs.
void Limbs(Body& b, float armRadius, float arm, float legRadius, float leg,
           platform::MaterialPtr armMat, platform::MaterialPtr legMat) {
  for (int i = 0; i < 2; ++i) {
    // The capsule is longer than the bone by one arm radius, so upper and lower arm overlap at the
    // elbow and show no gap when it bends.
    b.Part("Upper Arm", *b.UpperArm[i], Build::Capsule(armRadius, arm + armRadius, 12, 4), armMat,
           {0.0f, -arm * 0.5f, 0.0f});
    b.Part("Lower Arm", *b.LowerArm[i], Build::Capsule(armRadius * 0.9f, arm + armRadius, 12, 4),
           armMat, {0.0f, -arm * 0.5f, 0.0f});
    if (leg > 0.0f)
      b.Part("Leg", *b.Leg[i], Build::Capsule(legRadius, leg, 12, 4), legMat,
             {0.0f, -leg * 0.5f + legRadius * 0.5f, 0.0f});
  }
}

Quaternion Lean(float degrees) { return Euler(degrees, 0.0f, 0.0f); }

// Claws on both palms.
void Claws(Body& b, float length, platform::MaterialPtr material) {
  // Three claws to a palm, 0.04 apart and fanned by 10 degrees each, the middle one straight. They
  // are children of the palm and follow the arm's swing.
  for (int i = 0; i < 2; ++i)
    for (int c = -1; c <= 1; ++c)
      b.Trim("Claw", *b.Palm[i], Build::Cone(0.03f, length, 6), material, {0.04f * c, 0.0f, 0.04f},
             Euler(160.0f, 0.0f, 10.0f * c));
}

// Serves both runner kinds, which differ only in colours and in what EnemyLook returns for them.
void BuildRunner(Body& b) {
  Rig(b, 0.78f, 0.55f, 0.26f, 0.28f);
  // Set on the hips, so the torso, head, arms and legs all tip by the same 18 degrees.
  b.Hips->SetLocalRotation(Lean(18.0f));
  b.Part("Torso", *b.Torso, Build::Capsule(0.26f, 0.8f, 16, 6), b.HideMat, {0.0f, 0.3f, 0.0f},
         platform::IdentityRotation, {1.0f, 1.0f, 0.8f});
  b.Part("Head", *b.Head, Build::Sphere(0.2f, 16, 12), b.HideMat, {0.0f, 0.12f, 0.08f},
         platform::IdentityRotation, {1.0f, 0.9f, 1.25f});
  b.Part("Jaw", *b.Head, Build::Box({0.22f, 0.07f, 0.22f}), b.DarkMat, {0.0f, 0.0f, 0.2f});
  b.Eyes(*b.Head, 0.08f, 0.16f, 0.26f, 0.06f);
  // The cones run down the back at heights 0.5, 0.32 and 0.14 on the torso.
  for (int i = 0; i < 3; ++i)
    b.Trim("Spine", *b.Torso, Build::Cone(0.05f, 0.2f, 6), b.SecondMat,
           {0.0f, 0.5f - 0.18f * i, -0.22f}, Euler(-60.0f, 0.0f, 0.0f));
  Limbs(b, 0.07f, 0.27f, 0.09f, 0.72f, b.HideMat, b.DarkMat);
  Claws(b, 0.16f, b.SecondMat);
}

void BuildBruiser(Body& b) {
  Rig(b, 0.7f, 0.62f, 0.5f, 0.3f);
  b.Hips->SetLocalRotation(Lean(10.0f));
  b.Part("Torso", *b.Torso, Build::Sphere(0.5f, 20, 14), b.HideMat, {0.0f, 0.36f, 0.0f},
         platform::IdentityRotation, {1.7f, 1.35f, 1.15f});
  b.Part("Belly Plate", *b.Torso, Build::Box({0.55f, 0.4f, 0.12f}), b.DarkMat, {0.0f, 0.22f, 0.5f});
  b.Part("Head", *b.Head, Build::Sphere(0.16f, 14, 10), b.HideMat, {0.0f, 0.02f, 0.18f});
  b.Eyes(*b.Head, 0.07f, 0.05f, 0.32f, 0.05f);
  // One pass for each side: s mirrors the position and the roll, so the horns spread apart instead
  // of both tilting the same way.
  for (const float s : {-1.0f, 1.0f}) {
    b.Trim("Horn", *b.Head, Build::Cone(0.06f, 0.28f, 8), b.SecondMat, {s * 0.12f, 0.12f, 0.12f},
           Euler(-20.0f, 0.0f, -s * 40.0f));
    b.Part("Shoulder Rock", *b.Torso, Build::Sphere(0.2f, 10, 8), b.DarkMat,
           {s * 0.58f, 0.55f, 0.0f}, Euler(0.0f, 30.0f, 20.0f), {1.2f, 0.8f, 1.0f});
  }
  Limbs(b, 0.13f, 0.3f, 0.14f, 0.62f, b.HideMat, b.DarkMat);
  for (int i = 0; i < 2; ++i)
    b.Part("Fist", *b.Palm[i], Build::Sphere(0.2f, 14, 10), b.SecondMat, {0.0f, -0.05f, 0.05f});
}

void BuildSpitter(Body& b) {
  Rig(b, 0.5f, 0.8f, 0.42f, 0.22f);
  // The profile lists radius and height pairs. It starts and ends at radius zero, so the turned
  // shape is closed at the bottom and at the top.
  b.Part(
      "Sac", *b.Torso,
      MageMeshes::Lathe(
          "Spitter Sac",
          {{0.0f, -0.1f}, {0.5f, 0.2f}, {0.6f, 0.5f}, {0.45f, 0.85f}, {0.15f, 1.05f}, {0.0f, 1.1f}},
          20),
      b.HideMat, {0.0f, 0.0f, -0.12f});
  for (int i = 0; i < 5; ++i) {
    // A fifth of a full turn per step in radians, so the five pustules are evenly spaced. They
    // circle z = -0.12, the sac's own centre, and alternate between two heights.
    const float a = static_cast<float>(i) * 1.2566f;
    b.Trim("Pustule", *b.Torso, Build::Sphere(0.08f, 8, 6), b.GlowMat,
           {0.5f * std::cos(a), 0.45f + 0.08f * static_cast<float>(i % 2),
            -0.12f + 0.5f * std::sin(a)});
  }
  b.Part("Neck", *b.Head, Build::Capsule(0.12f, 0.4f, 12, 4), b.SecondMat, {0.0f, 0.0f, 0.18f},
         Euler(60.0f, 0.0f, 0.0f));
  b.Part("Maw", *b.Head, Build::Cylinder(0.16f, 0.18f, 14), b.DarkMat, {0.0f, -0.06f, 0.4f},
         Euler(90.0f, 0.0f, 0.0f));
  b.Trim("Maw Glow", *b.Head, Build::Disc(0.12f, 16), b.GlowMat, {0.0f, -0.06f, 0.5f});
  // Just in front of the maw's glow, 0.55 against 0.5, and on the head, so it follows the head's
  // motion. Set here so that Finish does not add its own.
  b.Parts.CastOrigin = &b.Bone("Cast Origin", *b.Head, {0.0f, -0.06f, 0.55f});
  Limbs(b, 0.07f, 0.22f, 0.11f, 0.5f, b.SecondMat, b.DarkMat);
}

void BuildLeaper(Body& b) {
  Rig(b, 0.62f, 0.45f, 0.3f, 0.24f);
  b.Hips->SetLocalRotation(Lean(30.0f));
  b.Part("Torso", *b.Torso, Build::Sphere(0.4f, 18, 12), b.HideMat, {0.0f, 0.2f, 0.1f},
         platform::IdentityRotation, {1.2f, 0.8f, 1.6f});
  b.Part("Head", *b.Head, Build::Sphere(0.22f, 16, 12), b.HideMat, {0.0f, -0.05f, 0.42f},
         platform::IdentityRotation, {1.3f, 0.75f, 1.1f});
  b.Eyes(*b.Head, 0.15f, 0.06f, 0.52f, 0.08f);
  for (int i = 0; i < 3; ++i)
    b.Trim("Back Spot", *b.Torso, Build::Sphere(0.06f, 8, 6), b.GlowMat,
           {0.0f, 0.52f, -0.15f + 0.22f * static_cast<float>(i)});
  // The zero leg length skips the straight legs, as the folded ones below take their place on the
  // same bones.
  Limbs(b, 0.06f, 0.24f, 0.0f, 0.0f, b.SecondMat, b.SecondMat);
  // Folded frog legs: a thick thigh and a long shin on each side.
  for (int i = 0; i < 2; ++i) {
    const float s = i == 0 ? -1.0f : 1.0f;
    b.Part("Thigh", *b.Leg[i], Build::Capsule(0.13f, 0.6f, 12, 4), b.HideMat,
           {s * 0.1f, -0.1f, -0.1f}, Euler(-50.0f, 0.0f, s * 15.0f));
    b.Part("Shin", *b.Leg[i], Build::Capsule(0.07f, 0.7f, 10, 4), b.SecondMat,
           {s * 0.18f, -0.35f, 0.08f}, Euler(35.0f, 0.0f, 0.0f));
  }
}

// The hands have to reach a grip out in front. Before the body scale the upper arm starts at
// (0.36, 1.565, 0) and the right grip, 0.2 from the grip centre, lies about 0.64 away, while the
// two arm bones together reach 0.9. Shorter arms or a shield further out use up that margin.
void BuildShielder(Body& b, GameObject& root) {
  // Long arms, so both hands reach the grips from the shoulders.
  Rig(b, 0.9f, 0.75f, 0.36f, 0.45f);
  b.Part("Torso", *b.Torso, Build::Box({0.64f, 0.85f, 0.42f}), b.HideMat, {0.0f, 0.38f, 0.0f});
  b.Part("Tabard", *b.Torso, Build::Box({0.5f, 0.8f, 0.05f}), b.SecondMat, {0.0f, 0.0f, 0.23f});
  b.Part("Helm", *b.Head, Build::Cylinder(0.19f, 0.36f, 16), b.HideMat, {0.0f, 0.12f, 0.0f});
  b.Part("Crest", *b.Head, Build::Box({0.05f, 0.16f, 0.34f}), b.SecondMat, {0.0f, 0.36f, 0.0f});
  b.Trim("Visor", *b.Head, Build::Box({0.26f, 0.04f, 0.05f}), b.GlowMat, {0.0f, 0.15f, 0.19f});
  for (const float s : {-1.0f, 1.0f})
    b.Part("Pauldron", *b.Torso, Build::Sphere(0.18f, 12, 8), b.DarkMat, {s * 0.4f, 0.76f, 0.0f},
           platform::IdentityRotation, {1.2f, 0.8f, 1.1f});
  Limbs(b, 0.09f, 0.45f, 0.12f, 0.88f, b.DarkMat, b.DarkMat);
  // The tower shield, held out front: its renderer sits at the root (the
  // held shield view slides it forward by the drawn offset), its mesh is
  // built where the hands hold it.
  GameObject& shieldObject = GameObject::Create("Shield", &root.Transform());
  // Sets the drawn shield's size from the shared shield radius, so the look follows when that
  // radius changes.
  const float r = EnemyLook::ShieldRadius() * 0.62f;
  // The plate is stretched by 1.35 along z and then stood upright by the quarter turn, so the
  // stretch becomes height. The bar is 1.3 times the diameter long and turned the same way, which
  // keeps it just inside the plate's rim.
  const MeshPtr shieldMesh = MageMeshes::Merge(
      "Shielder Shield",
      {{Build::Cylinder(r, 0.08f, 28),
        MageMeshes::Place({0.0f, 0.78f, 0.58f}, Euler(90.0f, 0.0f, 0.0f), {1.0f, 1.0f, 1.35f}), 0,
        platform::Colors::White},
       {Build::Sphere(0.14f, 12, 8), MageMeshes::Place({0.0f, 0.78f, 0.64f}), 0,
        platform::Colors::White},
       {Build::Box({0.08f, 0.08f, 2.0f * r * 1.3f}),
        MageMeshes::Place({0.0f, 0.78f, 0.63f}, Euler(90.0f, 0.0f, 0.0f)),
        0,
        {0.62f, 0.5f, 0.3f, 1.0f}}});
  // Made directly and not through Part, so the shield is in neither the body list nor the outline
  // list; it is handed over as Parts.Shield alone.
  auto& shield = shieldObject.AddComponent<platform::MeshRenderer>(
      shieldMesh, Lit("Shield", EnemyLook::ShieldColour, 0.6f));
  b.Parts.Shield = &shield;
  HeldShieldView::Setup held;
  held.Shield = &shield;
  // The four lists are filled side by side, left first, so one index stands for a grip, its palm
  // and both bones of its arm.
  for (int i = 0; i < 2; ++i) {
    GameObject& grip = GameObject::Create(i == 0 ? "Grip.L" : "Grip.R", &root.Transform());
    auto& gripRenderer =
        grip.AddComponent<platform::MeshRenderer>(Build::Box({0.06f, 0.2f, 0.06f}), b.DarkMat);
    held.Grips.emplace_back(&gripRenderer);
    held.Palms.emplace_back(b.Palm[static_cast<std::size_t>(i)]);
    held.UpperArms.emplace_back(b.UpperArm[static_cast<std::size_t>(i)]);
    held.LowerArms.emplace_back(b.LowerArm[static_cast<std::size_t>(i)]);
  }
  // Inside the shield's upper half, where the hands hang from the shoulders.
  held.GripCentre = {0.0f, 1.2f, 0.5f};
  held.GripHalfWidth = 0.2f;
  // Sits on the root beside the EnemyView that BuildKind adds later. Its pointers lead to objects
  // under that same root.
  root.AddComponent<HeldShieldView>(std::move(held));
}

void BuildCharger(Body& b) {
  Rig(b, 0.72f, 0.5f, 0.32f, 0.26f);
  // The steepest lean of the builders here; it pushes head and horns forward for the charge.
  b.Hips->SetLocalRotation(Lean(40.0f));
  b.Part("Torso", *b.Torso, Build::Capsule(0.36f, 1.2f, 18, 6), b.HideMat, {0.0f, 0.2f, 0.0f},
         platform::IdentityRotation, {1.15f, 1.0f, 0.95f});
  b.Part("Hump", *b.Torso, Build::Sphere(0.34f, 14, 10), b.SecondMat, {0.0f, 0.55f, -0.12f});
  b.Part("Head", *b.Head, Build::Box({0.34f, 0.3f, 0.4f}), b.HideMat, {0.0f, 0.0f, 0.2f});
  b.Part("Snout", *b.Head, Build::Box({0.26f, 0.18f, 0.16f}), b.DarkMat, {0.0f, -0.06f, 0.44f});
  b.Eyes(*b.Head, 0.12f, 0.06f, 0.4f, 0.05f);
  for (const float s : {-1.0f, 1.0f})
    b.Part("Horn", *b.Head, Build::Cone(0.07f, 0.5f, 10), b.SecondMat, {s * 0.2f, 0.12f, 0.28f},
           Euler(70.0f, 0.0f, -s * 35.0f));
  Limbs(b, 0.1f, 0.26f, 0.13f, 0.72f, b.HideMat, b.DarkMat);
}

void BuildBombardier(Body& b) {
  Rig(b, 0.5f, 0.6f, 0.42f, 0.24f);
  b.Part("Torso", *b.Torso, Build::Sphere(0.5f, 18, 12), b.HideMat, {0.0f, 0.3f, 0.0f},
         platform::IdentityRotation, {1.3f, 1.0f, 1.2f});
  b.Part("Head", *b.Head, Build::Sphere(0.18f, 14, 10), b.SecondMat, {0.0f, 0.0f, 0.3f});
  b.Trim("Goggles", *b.Head, Build::Box({0.3f, 0.08f, 0.06f}), b.GlowMat, {0.0f, 0.04f, 0.45f});
  // The mortar on its back: the barrel turns, the socket sits at its mouth.
  Transform& barrel = b.Bone("Barrel", *b.Torso, {0.0f, 0.75f, -0.25f});
  // The barrel is a bone of its own with no track in the clips, so it keeps this tilt relative to
  // the torso until other code turns it.
  barrel.SetLocalRotation(Euler(-25.0f, 0.0f, 0.0f));
  b.Part("Barrel Tube", barrel, Build::Cylinder(0.16f, 0.75f, 16), b.DarkMat, {0.0f, 0.3f, 0.0f});
  b.Part("Barrel Band", barrel, Build::Cylinder(0.2f, 0.1f, 16), b.SecondMat, {0.0f, 0.62f, 0.0f});
  // The tube is 0.75 long around 0.3 and so ends at 0.675; the origin at 0.7 lies just past its
  // mouth. As a child of the barrel it stays there when the barrel turns.
  b.Parts.CastOrigin = &b.Bone("Cast Origin", barrel, {0.0f, 0.7f, 0.0f});
  Limbs(b, 0.08f, 0.24f, 0.13f, 0.5f, b.HideMat, b.DarkMat);
}

void BuildMender(Body& b) {
  Rig(b, 0.3f, 0.85f, 0.3f, 0.26f);
  // The profile begins at radius 0.5, so the robe is open at the hem. It stands in for legs, which
  // is why Limbs gets a leg length of zero.
  b.Part("Robe", *b.Torso,
         MageMeshes::Lathe(
             "Mender Robe",
             {{0.5f, -0.3f}, {0.4f, 0.2f}, {0.28f, 0.7f}, {0.22f, 0.95f}, {0.0f, 1.0f}}, 20),
         b.HideMat, {0.0f, 0.0f, 0.0f});
  b.Part("Hood", *b.Head, Build::Sphere(0.22f, 14, 10), b.SecondMat, {0.0f, 0.1f, 0.0f},
         platform::IdentityRotation, {1.0f, 1.15f, 1.0f});
  b.Trim("Face Glow", *b.Head, Build::Disc(0.1f, 14), b.GlowMat, {0.0f, 0.08f, 0.2f});
  Limbs(b, 0.06f, 0.26f, 0.0f, 0.0f, b.HideMat, b.HideMat);
  b.Trim("Mend Orb", *b.Palm[1], Build::Sphere(0.14f, 14, 10), b.GlowMat, {0.0f, -0.08f, 0.08f});
  // Shares the orb's place in the right palm, the arm that swings in the attack clip, so a cast
  // leaves from the orb wherever the arm is.
  b.Parts.CastOrigin = &b.Bone("Cast Origin", *b.Palm[1], {0.0f, -0.08f, 0.08f});
}

void BuildDummy(Body& b) {
  // Hip height zero puts the post on the floor. Limbs is not called, so the arm and leg bones
  // exist for the clips but carry no mesh.
  Rig(b, 0.0f, 1.0f, 0.36f, 0.3f);
  b.Part("Post", *b.Hips, Build::Cylinder(0.06f, 1.0f, 10), b.DarkMat, {0.0f, 0.5f, 0.0f});
  b.Part("Sack", *b.Torso, Build::Capsule(0.3f, 0.8f, 14, 6), b.HideMat, {0.0f, 1.25f, 0.0f});
  b.Part("Crossbar", *b.Torso, Build::Cylinder(0.05f, 0.9f, 8), b.DarkMat, {0.0f, 1.35f, 0.0f},
         Euler(0.0f, 0.0f, 90.0f));
  b.Part("Head", *b.Head, Build::Sphere(0.2f, 12, 10), b.HideMat, {0.0f, 0.65f, 0.0f});
  // Placed at z 0.31, just off the sack's radius of 0.3, so the disc does not sink into the cloth.
  b.Trim("Target", *b.Torso, Build::Disc(0.14f, 20),
         Lit("Dummy Target", {0.8f, 0.15f, 0.12f, 1.0f}), {0.0f, 1.3f, 0.31f});
}

// A big stone guard with runes; bosses draw on it until their own views land.
void BuildGiant(Body& b, bool horned) {
  // Used for the warden without horns and for the forge boss with them; colours and scale make up
  // the rest of the difference.
  Rig(b, 0.8f, 0.7f, 0.5f, 0.3f);
  b.Part("Torso", *b.Torso, Build::Box({0.95f, 0.9f, 0.55f}), b.HideMat, {0.0f, 0.4f, 0.0f});
  // At z 0.28 the rune's middle is just in front of the chest, whose face is at 0.275. The 45
  // degree roll turns the square into a diamond.
  b.Trim("Rune", *b.Torso, Build::Box({0.3f, 0.3f, 0.02f}), b.GlowMat, {0.0f, 0.45f, 0.28f},
         Euler(0.0f, 0.0f, 45.0f));
  b.Part("Head", *b.Head, Build::Box({0.34f, 0.32f, 0.32f}), b.SecondMat, {0.0f, 0.14f, 0.05f});
  b.Eyes(*b.Head, 0.08f, 0.16f, 0.22f, 0.06f);
  if (horned)
    for (const float s : {-1.0f, 1.0f})
      b.Trim("Horn", *b.Head, Build::Cone(0.06f, 0.3f, 8), b.GlowMat, {s * 0.16f, 0.3f, 0.0f},
             Euler(0.0f, 0.0f, -s * 30.0f));
  Limbs(b, 0.13f, 0.3f, 0.15f, 0.8f, b.SecondMat, b.DarkMat);
  for (int i = 0; i < 2; ++i)
    b.Part("Fist", *b.Palm[i], Build::Box({0.26f, 0.26f, 0.26f}), b.HideMat, {0.0f, -0.08f, 0.0f});
}

void BuildLich(Body& b) {
  Rig(b, 0.4f, 0.9f, 0.32f, 0.34f);
  b.Part("Robe", *b.Torso,
         MageMeshes::Lathe(
             "Lich Robe",
             {{0.55f, -0.4f}, {0.42f, 0.3f}, {0.3f, 0.8f}, {0.34f, 1.0f}, {0.0f, 1.05f}}, 20),
         b.DarkMat, {0.0f, 0.0f, 0.0f});
  b.Part("Skull", *b.Head, Build::Sphere(0.17f, 14, 10), b.HideMat, {0.0f, 0.12f, 0.02f});
  b.Eyes(*b.Head, 0.06f, 0.14f, 0.16f, 0.05f);
  // Five spikes at equal angles on a circle of 0.12 form the crown.
  for (int i = 0; i < 5; ++i)
    b.Trim("Crown Spike", *b.Head, Build::Cone(0.03f, 0.2f, 6), b.GlowMat,
           {0.12f * std::cos(i * 1.2566f), 0.28f, 0.12f * std::sin(i * 1.2566f)});
  Limbs(b, 0.05f, 0.34f, 0.0f, 0.0f, b.HideMat, b.HideMat);
}

// The Hound's body is posed in code by its own rig; the animator's bones
// stay bare.
void BuildHound(Body& b, const BossBodyParts& bosses) {
  // Still needed although no mesh is put on these bones, since the shared clips turn them.
  Rig(b, 0.7f, 0.4f, 0.3f, 0.3f);
  // The callback builds the visible body and reports its renderers so that they flash with the
  // rest. It receives a function that refers to the local Body, so it may call it only while it
  // runs and must not store it. When no callback is given, the boss has bones and effects but no
  // mesh.
  if (bosses.HoundModel)
    bosses.HoundModel(*b.Model, {b.HideMat, b.DarkMat, b.GlowMat,
                                 [&b](platform::MeshRenderer& part) { b.Flashes(part); }});
}

// All meshes sit on the hips, not the torso, so the torso sway of the idle and attack clips does
// not bend the anvil. Clips that turn the hips, such as Death, still tip it over as one piece.
void BuildAnvil(Body& b) {
  Rig(b, 0.0f, 0.6f, 0.3f, 0.2f);
  b.Part("Base", *b.Hips, Build::Box({0.9f, 0.35f, 0.7f}), b.DarkMat, {0.0f, 0.18f, 0.0f});
  b.Part("Waist", *b.Hips, Build::Box({0.5f, 0.4f, 0.45f}), b.DarkMat, {0.0f, 0.55f, 0.0f});
  b.Part("Face", *b.Hips, Build::Box({1.6f, 0.35f, 0.7f}), b.HideMat, {0.15f, 0.9f, 0.0f});
  b.Part("Horn", *b.Hips, Build::Cone(0.3f, 0.7f, 12), b.HideMat, {-0.95f, 0.9f, 0.0f},
         Euler(0.0f, 0.0f, 90.0f), {1.0f, 1.0f, 0.9f});
  b.Trim("Heat", *b.Hips, Build::Box({1.4f, 0.03f, 0.5f}), b.GlowMat, {0.15f, 1.08f, 0.0f});
}

void BuildTome(Body& b) {
  // The hips at 1.8 make the book hover. Like the anvil it hangs on the hips alone, so idle motion
  // leaves it still.
  Rig(b, 1.8f, 0.4f, 0.3f, 0.2f);
  for (const float s : {-1.0f, 1.0f})
    b.Part("Cover", *b.Hips, Build::Box({0.7f, 0.06f, 0.9f}), b.HideMat, {s * 0.36f, 0.0f, 0.0f},
           Euler(0.0f, 0.0f, s * 18.0f));
  b.Part("Pages", *b.Hips, Build::Box({1.2f, 0.12f, 0.82f}), b.SecondMat, {0.0f, 0.08f, 0.0f});
  b.Trim("Sigil", *b.Hips, Build::Disc(0.2f, 20), b.GlowMat, {0.0f, 0.15f, 0.0f},
         Euler(-90.0f, 0.0f, 0.0f));
}

struct KindSpec {
  sim::EnemyKind Kind;
  Palette Colours;
  // Height and Width are sizes before scaling. BuildKind multiplies both by the kind's scale, and
  // Height by the body scale as well.
  float Height;
  float Width;
};

// One entry per kind, with colours in the order of Palette's fields. Keep the array size equal to
// the number of entries: a larger size would add a zeroed entry that is registered like a real
// one. A kind added here also needs its case in BuildKind, or it gets no rig and no meshes.
// Templates keep references to these entries, which last as long as the program.
constexpr std::array<KindSpec, 16> kKinds{{
    {sim::EnemyKind::Runner,
     {{0.56f, 0.24f, 0.17f, 1},
      {0.86f, 0.78f, 0.62f, 1},
      {0.22f, 0.1f, 0.08f, 1},
      {1.0f, 0.85f, 0.2f, 1}},
     1.6f,
     1.0f},
    {sim::EnemyKind::SmallRunner,
     {{0.74f, 0.42f, 0.2f, 1},
      {0.95f, 0.86f, 0.66f, 1},
      {0.3f, 0.16f, 0.08f, 1},
      {1.0f, 0.95f, 0.4f, 1}},
     1.6f,
     1.0f},
    {sim::EnemyKind::Bruiser,
     {{0.36f, 0.4f, 0.48f, 1},
      {0.66f, 0.6f, 0.5f, 1},
      {0.16f, 0.17f, 0.2f, 1},
      {1.0f, 0.45f, 0.15f, 1}},
     1.63f,
     1.9f},
    {sim::EnemyKind::Spitter,
     {{0.44f, 0.62f, 0.22f, 1},
      {0.7f, 0.72f, 0.36f, 1},
      {0.2f, 0.26f, 0.1f, 1},
      {0.72f, 1.0f, 0.22f, 1}},
     1.63f,
     2.0f},
    {sim::EnemyKind::Shielder,
     {{0.5f, 0.52f, 0.58f, 1},
      {0.55f, 0.14f, 0.14f, 1},
      {0.26f, 0.26f, 0.3f, 1},
      {0.55f, 0.9f, 1.0f, 1}},
     2.07f,
     1.73f},
    {sim::EnemyKind::Dummy,
     {{0.78f, 0.66f, 0.42f, 1},
      {0.6f, 0.48f, 0.3f, 1},
      {0.36f, 0.25f, 0.15f, 1},
      {1.0f, 0.9f, 0.6f, 1}},
     1.9f,
     1.0f},
    {sim::EnemyKind::Leaper,
     {{0.46f, 0.26f, 0.58f, 1},
      {0.7f, 0.52f, 0.8f, 1},
      {0.2f, 0.1f, 0.26f, 1},
      {1.0f, 0.3f, 0.8f, 1}},
     1.61f,
     1.7f},
    {sim::EnemyKind::Charger,
     {{0.36f, 0.22f, 0.13f, 1},
      {0.88f, 0.84f, 0.72f, 1},
      {0.16f, 0.1f, 0.06f, 1},
      {1.0f, 0.25f, 0.1f, 1}},
     1.63f,
     1.64f},
    {sim::EnemyKind::Warden,
     {{0.3f, 0.31f, 0.36f, 1},
      {0.42f, 0.44f, 0.5f, 1},
      {0.16f, 0.16f, 0.2f, 1},
      {0.4f, 0.75f, 1.0f, 1}},
     2.6f,
     1.8f},
    {sim::EnemyKind::ForgeBoss,
     {{0.18f, 0.15f, 0.14f, 1},
      {0.34f, 0.26f, 0.22f, 1},
      {0.08f, 0.07f, 0.07f, 1},
      {1.0f, 0.45f, 0.1f, 1}},
     2.6f,
     1.8f},
    {sim::EnemyKind::CatacombBoss,
     {{0.88f, 0.86f, 0.78f, 1},
      {0.3f, 0.4f, 0.52f, 1},
      {0.12f, 0.14f, 0.2f, 1},
      {0.5f, 0.9f, 1.0f, 1}},
     2.2f,
     1.4f},
    {sim::EnemyKind::LibraryBoss,
     {{0.26f, 0.2f, 0.42f, 1},
      {0.5f, 0.4f, 0.7f, 1},
      {0.12f, 0.08f, 0.2f, 1},
      {0.78f, 0.6f, 1.0f, 1}},
     1.8f,
     1.6f},
    {sim::EnemyKind::Anvil,
     {{0.3f, 0.3f, 0.32f, 1},
      {0.4f, 0.4f, 0.42f, 1},
      {0.14f, 0.14f, 0.15f, 1},
      {1.0f, 0.5f, 0.15f, 1}},
     1.1f,
     2.0f},
    {sim::EnemyKind::Bombardier,
     {{0.62f, 0.5f, 0.26f, 1},
      {0.4f, 0.3f, 0.18f, 1},
      {0.18f, 0.18f, 0.2f, 1},
      {1.0f, 0.6f, 0.2f, 1}},
     1.6f,
     1.5f},
    {sim::EnemyKind::Mender,
     {{0.18f, 0.55f, 0.52f, 1},
      {0.86f, 0.84f, 0.74f, 1},
      {0.08f, 0.22f, 0.2f, 1},
      {0.5f, 1.0f, 0.65f, 1}},
     1.6f,
     1.1f},
    {sim::EnemyKind::Tome,
     {{0.42f, 0.16f, 0.14f, 1},
      {0.92f, 0.88f, 0.74f, 1},
      {0.2f, 0.08f, 0.06f, 1},
      {0.78f, 0.6f, 1.0f, 1}},
     2.2f,
     1.3f},
}};

// Runs whenever a template is built. The steps depend on each other: the builder makes the bones,
// Finish animates them, the view takes the parts, and the boss callbacks come last.
void BuildKind(GameObject& root, const KindSpec& spec, const BossBodyParts& bosses) {
  Body b(root, spec.Kind, spec.Colours);
  switch (spec.Kind) {
    case sim::EnemyKind::Runner:
    case sim::EnemyKind::SmallRunner:
      BuildRunner(b);
      break;
    case sim::EnemyKind::Bruiser:
      BuildBruiser(b);
      break;
    case sim::EnemyKind::Spitter:
      BuildSpitter(b);
      break;
    case sim::EnemyKind::Shielder:
      BuildShielder(b, root);
      break;
    case sim::EnemyKind::Dummy:
      BuildDummy(b);
      break;
    case sim::EnemyKind::Leaper:
      BuildLeaper(b);
      break;
    case sim::EnemyKind::Charger:
      BuildCharger(b);
      break;
    case sim::EnemyKind::Warden:
      BuildGiant(b, false);
      break;
    case sim::EnemyKind::ForgeBoss:
      BuildGiant(b, true);
      break;
    case sim::EnemyKind::CatacombBoss:
      BuildLich(b);
      break;
    case sim::EnemyKind::LibraryBoss:
      BuildHound(b, bosses);
      break;
    case sim::EnemyKind::Anvil:
      BuildAnvil(b);
      break;
    case sim::EnemyKind::Bombardier:
      BuildBombardier(b);
      break;
    case sim::EnemyKind::Mender:
      BuildMender(b);
      break;
    case sim::EnemyKind::Tome:
      BuildTome(b);
      break;
  }
  // Scales the model alone. The shield and its grips hang on the root and keep their size and
  // place.
  if (spec.Kind == sim::EnemyKind::Shielder)
    b.Model->SetLocalScale(Vector3(EnemyLook::BodyScale(spec.Kind)));
  b.Finish(spec.Height * EnemyLook::Scale(spec.Kind) * EnemyLook::BodyScale(spec.Kind),
           spec.Width * EnemyLook::Scale(spec.Kind));
  // Empties b.Parts, so nothing may be added to the body after this.
  root.AddComponent<EnemyView>(std::move(b.Parts));
  // Runs last so that it finds the complete enemy, view included. An empty callback is skipped and
  // leaves the plain body.
  if (spec.Kind == sim::EnemyKind::ForgeBoss && bosses.DressForge) bosses.DressForge(root);
  if (spec.Kind == sim::EnemyKind::CatacombBoss && bosses.DressLich) bosses.DressLich(root);
}

void RegisterCopyHooks() {
  using platform::CopyHooks::Register;
  // The parts go across as they are; the copy points them at its own.
  Register<EnemyView>(
      [](const EnemyView& from, GameObject& to, const platform::CopyMap&) -> EnemyView& {
        return to.AddComponent<EnemyView>(from.TemplateParts());
      });
  Register<HeldShieldView>(
      [](const HeldShieldView& from, GameObject& to, const platform::CopyMap&) -> HeldShieldView& {
        return to.AddComponent<HeldShieldView>(from.Authoring());
      });
}

// A rune circle: two rings with six ticks between them around a three-point
// star, white on clear, so "_Color" alone colours it.
std::shared_ptr<platform::Texture2D> SigilTexture() {
  // Draws the circle pixel by pixel in coordinates from -1 to 1. Each shape gives a strength from
  // 0 to 1 and the strongest one wins, so overlaps never exceed full alpha. Only alpha varies.
  constexpr int Size = 128;
  auto texture = std::make_shared<platform::Texture2D>("MarkedGround Sigil", Size, Size);
  // Repeating would blend each border with the opposite one when the texture is filtered. The
  // outermost ring fades out at 0.955, so the border pixels are clear.
  texture->SetWrap(platform::WrapMode::Clamp);
  constexpr float Pi = 3.14159265f;
  // Gives 1 within half of the distance at and falls to 0 over a further 0.015, which smooths the
  // edges. For the outer ring, d = 0.94 gives 1, 0.9475 gives 0.5 and 0.955 gives 0.
  auto band = [](float d, float at, float half) {
    return std::clamp(1.0f - (std::abs(d - at) - half) / 0.015f, 0.0f, 1.0f);
  };
  for (int y = 0; y < Size; ++y)
    for (int x = 0; x < Size; ++x) {
      // The half pixel samples at pixel centres, so the picture is symmetric: x = 0 gives -0.992
      // and x = 127 gives 0.992.
      const float u = (static_cast<float>(x) + 0.5f) / Size * 2.0f - 1.0f;
      const float v = (static_cast<float>(y) + 0.5f) / Size * 2.0f - 1.0f;
      const float d = std::sqrt(u * u + v * v);
      const float angle = std::atan2(v, u);
      float a = std::max(band(d, 0.9f, 0.04f), band(d, 0.66f, 0.015f));
      // Ticks between the rings, every sixty degrees.
      const float sector = std::fmod(angle + 2.0f * Pi, Pi / 3.0f) - Pi / 6.0f;
      // Sector is the angle from the middle of a sixty degree slice, so ticks fall at 30, 90, 150
      // degrees and so on. Multiplied by d it becomes a length, which keeps a tick equally wide
      // from one ring to the other. The full turn added before fmod keeps its result from going
      // negative.
      if (d > 0.68f && d < 0.86f) a = std::max(a, band(sector * d, 0.0f, 0.02f));
      // The star's three points: the distance to the nearest spoke line.
      for (int k = 0; k < 3; ++k) {
        // The spokes point to 90, 210 and 330 degrees, so each lines up with one of the ticks.
        const float spoke = Pi / 2.0f + static_cast<float>(k) * 2.0f * Pi / 3.0f;
        // Splits the pixel's position into the part along the spoke and the distance beside it.
        const float along = u * std::cos(spoke) + v * std::sin(spoke);
        const float across = std::abs(-u * std::sin(spoke) + v * std::cos(spoke));
        // Along above zero keeps only the half of the line that points outwards. The half width
        // tapers from 0.038 at the centre through 0.023 at 0.31 to 0.008 at the tip.
        if (along > 0.0f && along < 0.62f)
          a = std::max(a, band(across, 0.0f, 0.03f * (1.0f - along / 0.62f) + 0.008f));
      }
      // A solid dot of radius 0.07 that covers the place where the spokes meet.
      a = std::max(a, band(d, 0.0f, 0.07f));
      // A faint fill so the circle reads as ground, not only as lines.
      if (d < 0.9f) a = std::max(a, 0.12f);
      texture->SetPixel(x, y, Color(1.0f, 1.0f, 1.0f, a));
    }
  return texture;
}

void RegisterSigilMaterial() {
  // Registers a function that makes the material; the texture is drawn when that function runs,
  // not here.
  platform::Assets::Register<platform::Material>(EnemyLook::MarkedGroundMaterial, [] {
    auto material = std::make_shared<platform::Material>("Velmora/Particle", "MarkedGround");
    material->SetColor("_Color", EnemyLook::MarkSigilColour);
    material->SetTexture("_MainTex", SigilTexture());
    material->SetFloat("_Softness", 0.001f);
    material->SetFloat("_Core", 0.0f);
    material->SetFloat("_Intensity", 1.3f);
    material->SetFloat("_SrcBlend", static_cast<float>(platform::BlendFactor::SrcAlpha));
    material->SetFloat("_DstBlend", static_cast<float>(platform::BlendFactor::OneMinusSrcAlpha));
    material->SetFloat("_ZWrite", 0.0f);
    material->SetQueue(platform::Queues::Transparent);
    return material;
  });
}

}  // namespace

// The registration and the table both take their key from here, so the two cannot drift apart.
std::string EnemyTemplateName(sim::EnemyKind kind) {
  return "Enemies/" + std::string(sim::NameOf(kind));
}

void RegisterEnemyBodies(const BossBodyParts& bosses) {
  // The animator, particle and character-animator hooks come with the mage.
  if (!platform::Assets::Detail::HasTemplate(MageTemplateName)) RegisterMageTemplate();
  RegisterCopyHooks();
  // Leaves a material already registered under this name in place.
  if (!platform::Assets::Has(platform::AssetKind::Material, EnemyLook::MarkedGroundMaterial))
    RegisterSigilMaterial();
  // Each builder refers to its table entry, which is static, but holds its own copy of bosses,
  // since the caller's object may be gone when a template is built.
  for (const KindSpec& spec : kKinds)
    platform::Assets::RegisterTemplate(
        EnemyTemplateName(spec.Kind),
        [&spec, bosses](GameObject& root) { BuildKind(root, spec, bosses); });
}

// Only lists names and registers nothing, so RegisterEnemyBodies has to run before a name from
// this table is used to make an enemy.
EnemyTemplates EnemyTemplateTable() {
  EnemyTemplates table;
  for (const KindSpec& spec : kKinds) table.ByKind[spec.Kind] = EnemyTemplateName(spec.Kind);
  return table;
}

}  // namespace presentation
