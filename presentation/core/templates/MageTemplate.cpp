/*
 * Builds the mage character in code and registers it as a template. The builder hangs simple
 * meshes, particles and trails on the bones of a rig, adds the animator, and gathers references to
 * these pieces in the parts that the PlayerView on the root receives last. Copy hooks, registered
 * before the template, recreate the components on each copy. References between objects go through
 * the copy map, so a copied view drives its own pieces and not the template's.
 */
#include "presentation/core/templates/MageTemplate.h"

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
#include "platform/render/Renderer.h"
#include "platform/render/TrailRenderer.h"
#include "presentation/core/CharacterAnimator.h"
#include "presentation/core/PlayerView.h"
#include "presentation/core/UiPalette.h"

namespace presentation {

namespace {

using platform::GameObject;
using platform::Quaternion;
using platform::Transform;
using platform::Vector3;

// Each call makes a new material. Parts given the same pointer share it, as the robe and torso do.
platform::MaterialPtr Lit(const char* name, Colour colour) {
  auto material = std::make_shared<platform::Material>("Velmora/Lit", name);
  material->SetColor("_Color", colour);
  return material;
}

platform::MeshPtr MeshNamed(const char* name) {
  return platform::Assets::Find<platform::Mesh>(name);
}

// Position and scale are local to the parent, so a part hung on a bone moves with it. The new game
// object holds the returned renderer.
platform::MeshRenderer& Part(const char* name, Transform& parent, const char* mesh,
                             const platform::MaterialPtr& material, Vector3 at, Vector3 scale) {
  GameObject& part = GameObject::Create(name, &parent);
  part.Transform().SetLocalPosition(at);
  part.Transform().SetLocalScale(scale);
  return part.AddComponent<platform::MeshRenderer>(MeshNamed(mesh), material);
}

// A clip turns a single bone. The base layer's clips use the spine or hips and the cast layer's
// use the right upper arm, so the two layers do not compete for a bone.
platform::ClipPtr Clip(const char* name, bool loop, const char* bone,
                       std::vector<platform::Keyframe<Quaternion>> keys) {
  auto clip = std::make_shared<platform::AnimationClip>(name, loop);
  clip->SetRotation(bone, platform::RotationCurve(std::move(keys)));
  return clip;
}

// States and transitions go to the layer added last, so their place in this sequence matters.
// Transitions name states by string, which must match the names given to AddState.
platform::ControllerPtr MageController(const Transform& rig) {
  using platform::AngleAxis;
  using platform::Axes::Forward;
  using platform::Axes::Right;
  const Quaternion rest = platform::IdentityRotation;
  platform::AnimatorControllerBuilder b("Mage");
  b.AddFloat("Speed").AddBool("Dead").AddTrigger("Cast").AddTrigger("Spell").AddTrigger("Hit");
  b.AddTrigger("Dash").AddTrigger("Attack");
  b.AddLayer("Base");
  b.AddState("Locomotion", Clip("Mage Idle", true, "Spine",
                                {{0.0f, rest}, {0.8f, AngleAxis(3.0f, Right)}, {1.6f, rest}}));
  b.AddState("Death",
             Clip("Mage Death", false, "Hips", {{0.0f, rest}, {0.6f, AngleAxis(-85.0f, Right)}}));
  b.AddState("Rise",
             Clip("Mage Rise", false, "Hips", {{0.0f, AngleAxis(-85.0f, Right)}, {0.5f, rest}}));
  // No From state is given, so death is not tied to one source state.
  b.AddTransition(
      {.To = "Death", .Conditions = {{"Dead", platform::ConditionMode::If}}, .Duration = 0.15f});
  // Rise begins at the same -85 degrees at which Death ends, so the body does not jump when a
  // revive takes over.
  b.AddTransition({.From = "Death",
                   .To = "Rise",
                   .Conditions = {{"Dead", platform::ConditionMode::IfNot}},
                   .Duration = 0.1f});
  // There is no condition here: the exit time alone leads back to Locomotion.
  b.AddTransition({.From = "Rise",
                   .To = "Locomotion",
                   .HasExitTime = true,
                   .ExitTime = 1.0f,
                   .Duration = 0.2f});
  b.AddLayer("Cast");
  b.AddState("Empty");
  b.AddState("Cast", Clip("Mage Cast", false, "UpperArm.R",
                          {{0.0f, rest}, {0.1f, AngleAxis(-70.0f, Forward)}, {0.35f, rest}}));
  b.AddState("Spell", Clip("Mage Spell", false, "UpperArm.R",
                           {{0.0f, rest}, {0.15f, AngleAxis(-110.0f, Forward)}, {0.5f, rest}}));
  // The loop begins and ends at -90 degrees, so it repeats without a jump.
  b.AddState("Channel", Clip("Mage Channel", true, "UpperArm.R",
                             {{0.0f, AngleAxis(-90.0f, Forward)},
                              {0.5f, AngleAxis(-95.0f, Forward)},
                              {1.0f, AngleAxis(-90.0f, Forward)}}));
  const auto trigger = [](const char* name) {
    return std::vector<platform::AnimatorCondition>{{name, platform::ConditionMode::If}};
  };
  // Cast and Spell are entered only from Empty, so these transitions never cut from one running
  // gesture into the other. Both return to Empty on exit time.
  b.AddTransition(
      {.From = "Empty", .To = "Cast", .Conditions = trigger("Cast"), .Duration = 0.05f});
  b.AddTransition(
      {.From = "Empty", .To = "Spell", .Conditions = trigger("Spell"), .Duration = 0.05f});
  b.AddTransition(
      {.From = "Cast", .To = "Empty", .HasExitTime = true, .ExitTime = 1.0f, .Duration = 0.1f});
  b.AddTransition(
      {.From = "Spell", .To = "Empty", .HasExitTime = true, .ExitTime = 1.0f, .Duration = 0.1f});
  // The clips name their bones, so the skeleton must already stand under this transform; BuildMage
  // builds it first.
  return b.Build(rig);
}

platform::ParticleSystem& Particles(const char* name, Transform& parent, Colour colour, float rate,
                                    float size) {
  GameObject& object = GameObject::Create(name, &parent);
  auto& system = object.AddComponent<platform::ParticleSystem>();
  // This is a local copy, so the edits below take effect only through SetSettings.
  platform::ParticleSettings settings = system.Settings();
  // Nothing plays until it is started, so a new mage neither burns nor charges.
  settings.Main.PlayOnAwake = false;
  settings.Main.StartLifetime = platform::MinMaxCurve{0.5f};
  settings.Main.StartSpeed = platform::MinMaxCurve{0.4f};
  settings.Main.StartSize = platform::MinMaxCurve{size};
  settings.Main.StartColor = platform::MinMaxGradient{colour};
  // The cap leaves room: 30 particles a second living 0.5 seconds make about 15 alive at once, and
  // the burn's 24 a second about 12.
  settings.Main.MaxParticles = 64;
  settings.Emission.RateOverTime = platform::MinMaxCurve{rate};
  system.SetSettings(settings);
  system.SetMaterial(std::make_shared<platform::Material>("Velmora/Particle", name));
  return system;
}

void BuildMage(GameObject& root) {
  // Runs before the rig and mesh lookups, so that the names it registers can be found.
  platform::StandInAssets::Register();
  const auto rig = platform::Assets::Find<platform::Rig>("Rigs/Mage");
  GameObject& model = GameObject::Create("Model", &root.Transform());
  PlayerView::Parts parts;
  parts.Model = &model.Transform();
  if (rig != nullptr) rig->Build(&model.Transform());

  const auto robe = Lit("Mage Robe", UiPalette::Stone);
  const auto skin = Lit("Mage Skin", UiPalette::Sandstone);
  const auto hat = Lit("Mage Hat", UiPalette::StoneDim);
  const auto wood = Lit("Mage Staff", UiPalette::SandstoneDim);
  Transform& base = model.Transform();
  // A missing bone, or a missing rig, falls back to the model's own transform. The part is still
  // made, but its offset then counts from the model's origin.
  const auto bone = [&](const char* name) -> Transform& {
    Transform* found = platform::FindBone(base, name);
    return found != nullptr ? *found : base;
  };
  parts.Body.emplace_back(
      &Part("Robe", bone("Hips"), "Capsule", robe, {0.0f, 0.1f, 0.0f}, {0.55f, 0.55f, 0.45f}));
  parts.Body.emplace_back(
      &Part("Torso", bone("Chest"), "Capsule", robe, {0.0f, 0.05f, 0.0f}, {0.42f, 0.22f, 0.32f}));
  parts.Body.emplace_back(
      &Part("Head Mesh", bone("Head"), "Sphere", skin, {0.0f, 0.12f, 0.0f}, {0.28f, 0.28f, 0.28f}));
  parts.Body.emplace_back(
      &Part("Hand Mesh.L", bone("Hand.L"), "Sphere", skin, {}, {0.1f, 0.1f, 0.1f}));
  parts.Body.emplace_back(
      &Part("Hand Mesh.R", bone("Hand.R"), "Sphere", skin, {}, {0.1f, 0.1f, 0.1f}));
  // The hat, its brim and the staff pieces are not added to Body, so whatever the view does to the
  // body renderers passes them by.
  Part("Hat", bone("Head"), "Cone", hat, {0.0f, 0.3f, 0.0f}, {0.36f, 0.4f, 0.36f});
  Part("Hat Brim", bone("Head"), "Disc", hat, {0.0f, 0.22f, 0.0f}, {0.5f, 0.5f, 0.5f});

  Transform& staff = bone("Staff");
  parts.Staff = &staff;
  Part("Staff Shaft", staff, "Cylinder", wood, {0.0f, 0.15f, 0.0f}, {0.05f, 0.75f, 0.05f});
  // The tip lies in the staff's local space. Its 0.9 equals the shaft's centre at 0.15 plus its y
  // scale of 0.75, so change these together. The Tip object reuses the value, which keeps the gem
  // and charge particles at the point the view is given.
  parts.StaffTip = {0.0f, 0.9f, 0.0f};
  GameObject& tip = GameObject::Create("Tip", &staff);
  tip.Transform().SetLocalPosition(parts.StaffTip);
  Part("Staff Gem", tip.Transform(), "Sphere", Lit("Mage Gem", UiPalette::Ember), {},
       {0.12f, 0.12f, 0.12f});

  parts.Charge.emplace_back(
      &Particles("Charge", tip.Transform(), UiPalette::Fire.Glow, 30.0f, 0.12f));
  parts.Burning = &Particles("Burn", bone("Chest"), UiPalette::Fire.Glow, 24.0f, 0.25f);

  // The bubble hangs on the root and not on the model, so movement of the model alone does not
  // carry it along. It starts hidden.
  auto& bubble = Part("Ward Bubble", root.Transform(), "Sphere",
                      std::make_shared<platform::Material>("Velmora/Unlit", "Ward Bubble"),
                      {0.0f, 1.0f, 0.0f}, {1.6f, 1.6f, 1.6f});
  bubble.SetEnabled(false);
  parts.WardBubble = &bubble;
  for (const char* hand : {"Hand.L", "Hand.R"}) {
    GameObject& trail = GameObject::Create(std::string("Rally Trail ") + hand, &bone(hand));
    auto& renderer = trail.AddComponent<platform::TrailRenderer>();
    // The trails start silent. When emitting, each lasts 0.3 seconds and narrows from 0.08 to
    // nothing.
    renderer.SetEmitting(false);
    renderer.SetTime(0.3f);
    renderer.SetWidth(0.08f, 0.0f);
    parts.RallyTrails.emplace_back(&renderer);
  }

  auto& animator = model.AddComponent<platform::Animator>();
  animator.SetController(MageController(model.Transform()));
  // The CharacterAnimator takes a pointer to the Animator, so that one is added first; the copy
  // hooks rely on the same order.
  parts.Animator = &model.AddComponent<CharacterAnimator>(&animator);
  // Must stay last: the move empties the local parts, so a piece added later would not reach the
  // view.
  root.AddComponent<PlayerView>(std::move(parts));
}

template <class T>
std::vector<platform::Ref<T>> MapAll(const std::vector<platform::Ref<T>>& from,
                                     const platform::CopyMap& map) {
  std::vector<platform::Ref<T>> out;
  out.reserve(from.size());
  // One entry out for each entry in, in the same order.
  for (const auto& ref : from) out.emplace_back(map.Map(ref.Get()));
  return out;
}

// The first hook of a type makes the component on the copied object. The optional second one fills
// in links, for components that refer to others which may not have been copied yet.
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
  Register<CharacterAnimator>(
      [](const CharacterAnimator& from, GameObject& to,
         const platform::CopyMap& map) -> CharacterAnimator& {
        // The link is mapped while the component is being made, so the copied Animator must
        // already be in the map. That leaves the second hook nothing to do.
        auto& copy = to.AddComponent<CharacterAnimator>(map.Map(from.Animator()));
        copy.DampSeconds = from.DampSeconds;
        return copy;
      },
      [](const CharacterAnimator&, CharacterAnimator&, const platform::CopyMap&) {});
  Register<PlayerView>(
      [](const PlayerView& from, GameObject& to, const platform::CopyMap&) -> PlayerView& {
        auto& copy = to.AddComponent<PlayerView>();
        // Only Seated is carried over here. The player id and the loop binding stay at their
        // defaults, so each copy has to be bound by itself.
        copy.Seated = from.Seated;
        return copy;
      },
      [](const PlayerView& from, PlayerView& to, const platform::CopyMap& map) {
        // The view sits on the root while its parts sit on child objects, so they are mapped in
        // this second hook. Parts is rebuilt field by field: a field added to the struct must be
        // added here too, or copies will have only its default.
        const PlayerView::Parts& f = from.TemplateParts();
        PlayerView::Parts parts;
        parts.Animator = map.Map(f.Animator.Get());
        parts.TurnSharpness = f.TurnSharpness;
        parts.Body = MapAll(f.Body, map);
        parts.Staff = map.Map(f.Staff.Get());
        parts.StaffTip = f.StaffTip;
        parts.Charge = MapAll(f.Charge, map);
        parts.Burning = map.Map(f.Burning.Get());
        parts.WardBubble = map.Map(f.WardBubble.Get());
        parts.RallyTrails = MapAll(f.RallyTrails, map);
        parts.Model = map.Map(f.Model.Get());
        to.SetParts(std::move(parts));
      });
}

}  // namespace

void RegisterMageTemplate() {
  // Hooks go in first, so they are in place before a copy of the template can be asked for.
  RegisterCopyHooks();
  platform::Assets::RegisterTemplate(std::string(MageTemplateName), BuildMage);
}

}  // namespace presentation
