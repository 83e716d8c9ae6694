// The catalogue's one-shot impacts: the flash of sparks every element's hit
// plays, the fire flare, a firing-line bolt's ember arc and the Explosive
// ring, each registered under its template's name.
#include <string>
#include <utility>

#include "platform/assets/Assets.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Light.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/FiringLineTrail.h"
#include "presentation/effects/catalogue/EffectCatalogueShared.h"
#include "presentation/kit/OneShotEffect.h"

namespace presentation {

using platform::Color;
using platform::GameObject;
using platform::ParticleSystem;
using platform::Transform;
using namespace EffectCatalogueShared;

namespace {

// A one-shot flash of sparks, a puff and a light, sized to a splash of 1 m.
void BuildImpact(GameObject& root, Color core, Color glow, Color ember, float scale, float life) {
  // The record is filled while the systems are built and handed to the component in the last step,
  // so anything the effect must know about its parts has to be entered before that move.
  OneShotEffect::Authored a;
  a.Lifetime = life;
  a.AuthoredSplash = 1.0f;
  Transform& at = root.Transform();
  // Rate is zero here and in the three systems below, so the particles come from the bursts alone
  // and, with Loop off, the impact happens once. Scale enlarges the flash itself: 1.6 at scale 1
  // becomes 1.92 at the fire flare's 1.2.
  ParticleSystem& flash = System(at, {.Name = "Flash",
                                      .Colour = core,
                                      .Rate = 0.0f,
                                      .Life = 0.16f,
                                      .Speed = 0.0f,
                                      .Size = 1.6f * scale,
                                      .Radius = 0.05f,
                                      .Loop = false,
                                      .Burst = 2});
  // Scale drives how fast the sparks fly, not how big they are: at 1.2 they leave at 7.2 and still
  // measure 0.07 to 0.14. World leaves them where they flew if the root moves.
  ParticleSystem& sparks = System(at, {.Name = "Sparks",
                                       .Colour = glow,
                                       .Rate = 0.0f,
                                       .Life = 0.45f,
                                       .Speed = 6.0f * scale,
                                       .Size = 0.07f,
                                       .SizeMax = 0.14f,
                                       .Radius = 0.1f,
                                       .World = true,
                                       .Loop = false,
                                       .Burst = 18,
                                       .Gravity = 0.5f,
                                       .Stretched = true});
  // At scale 1 a particle starting 0.2 out and moving at 3 for 0.3 s ends about 1.1 from the
  // centre, close to the 1 m splash the impact is authored for. Changing speed, life or radius
  // alone shifts that reach.
  ParticleSystem& ring = System(at, {.Name = "Ring",
                                     .Colour = glow,
                                     .Rate = 0.0f,
                                     .Life = 0.3f,
                                     .Speed = 3.0f * scale,
                                     .Size = 0.2f,
                                     .Radius = 0.2f,
                                     .Shape = platform::ShapeType::Circle,
                                     .Loop = false,
                                     .Burst = 16});
  // The puff is the slow part of the impact: its 0.8 s outlasts the flash, sparks and ring, and
  // its speed stays at 0.8 whatever the scale, while both ends of its size range follow it.
  ParticleSystem& puff = System(at, {.Name = "Puff",
                                     .Colour = ember,
                                     .Rate = 0.0f,
                                     .Life = 0.8f,
                                     .Speed = 0.8f,
                                     .Size = 0.6f * scale,
                                     .SizeMax = 1.0f * scale,
                                     .Radius = 0.3f,
                                     .World = true,
                                     .Loop = false,
                                     .Burst = 5,
                                     .Rise = 0.4f,
                                     .Soft = true});
  // The lists divide the systems as scale does above: flash and puff vary in size, sparks and ring
  // in speed. A system may stand in more than one list, as ring and sparks do, and a new system
  // takes no part in them until it is entered here.
  a.SplashSized = {platform::Ref<ParticleSystem>(&flash), platform::Ref<ParticleSystem>(&puff)};
  a.SplashRings = {platform::Ref<ParticleSystem>(&ring)};
  a.SplashSpeeds = {platform::Ref<ParticleSystem>(&sparks), platform::Ref<ParticleSystem>(&ring)};
  a.SplashCounts = {platform::Ref<ParticleSystem>(&sparks)};
  // Range and intensity both grow with scale, so the fire flare's 1.2 gives a range of 6 and an
  // intensity of 3.6. The pointer to the light goes into the record for the component to reach it.
  platform::Light& light = AddLight(root, glow, 5.0f * scale, 0.0f);
  light.SetIntensity(3.0f * scale);
  a.Light = &light;
  // This must stay last, since the record is moved from here and later changes to it would not
  // reach the component. The references in it point at systems built under this same root.
  root.AddComponent<OneShotEffect>(std::move(a));
}

}  // namespace

namespace EffectCatalogueShared {

// The fire flare: an impact with rising flames over a floor disc and falling
// embers, which a Heat Shock eruption spreads over its radius.
void BuildFireFlare(GameObject& root, Color core, Color glow, Color ember) {
  // This call also attaches the OneShotEffect, with 0.7 s as its lifetime and its splash lists
  // already filled. The flames and embers added afterwards are therefore in none of those lists.
  BuildImpact(root, core, glow, ember, 1.2f, 0.7f);
  // Both extra systems are one-shot bursts like those of the impact, 8 soft flames and 14 embers.
  // Their returned references are dropped because nothing further is set on them; the numbers are
  // fixed here and don't pass through the impact's scale.
  Transform& at = root.Transform();
  (void)System(at, {.Name = "Flames",
                    .Colour = glow,
                    .Rate = 0.0f,
                    .Life = 0.55f,
                    .Speed = 0.6f,
                    .Size = 1.0f,
                    .SizeMax = 1.6f,
                    .Radius = 0.6f,
                    .Shape = platform::ShapeType::Circle,
                    .World = true,
                    .Loop = false,
                    .Burst = 8,
                    .Rise = 2.2f,
                    .Soft = true});
  (void)System(at, {.Name = "Embers",
                    .Colour = ember,
                    .Rate = 0.0f,
                    .Life = 0.6f,
                    .Speed = 4.0f,
                    .Size = 0.05f,
                    .SizeMax = 0.11f,
                    .Radius = 0.5f,
                    .World = true,
                    .Loop = false,
                    .Burst = 14,
                    .Gravity = 1.2f,
                    .Stretched = true});
}

// The ember arc of a firing-line bolt: embers shed into the world that arc
// down behind it around a hot core; the trail plays every system but
// "Catch", so none plays on its own.
void BuildEmberArc(GameObject& root, Color core, Color glow, Color ember) {
  Transform& at = root.Transform();
  // World stays off for the core alone among the three continuous systems, so its heat travels
  // with the bolt instead of being left behind. At 30 a second for 0.2 s about 6 particles are
  // alive at a time.
  ParticleSystem& heat = System(at, {.Name = "Core",
                                     .Colour = core,
                                     .Rate = 30.0f,
                                     .Life = 0.2f,
                                     .Speed = 0.1f,
                                     .Size = 0.3f,
                                     .SizeMax = 0.45f,
                                     .Radius = 0.05f,
                                     .Soft = true});
  // World makes the embers stay behind the moving bolt, which is what draws the arc. About 25 are
  // alive at once, from 45 a second living 0.55 s; raising either number raises the cost of every
  // bolt in flight.
  ParticleSystem& embers = System(at, {.Name = "Embers",
                                       .Colour = ember,
                                       .Rate = 45.0f,
                                       .Life = 0.55f,
                                       .Speed = 1.2f,
                                       .Size = 0.04f,
                                       .SizeMax = 0.09f,
                                       .Radius = 0.12f,
                                       .World = true,
                                       .Gravity = 0.6f,
                                       .Rise = 0.8f,
                                       .Stretched = true});
  // The glow is shed into the world too, but with a shorter life than the embers, 0.35 s against
  // 0.55 s, so the soft part of the trail ends sooner behind the bolt than the sparks do.
  ParticleSystem& smoke = System(at, {.Name = "Glow",
                                      .Colour = glow,
                                      .Rate = 24.0f,
                                      .Life = 0.35f,
                                      .Speed = 0.2f,
                                      .Size = 0.2f,
                                      .SizeMax = 0.35f,
                                      .Radius = 0.08f,
                                      .World = true,
                                      .Soft = true});
  // Unlike the other three, this system has no rate and does not loop: one play gives a single
  // particle of 0.25 s. That is why it has to be left out when the trail starts the rest.
  ParticleSystem& flash = System(at, {.Name = "Catch",
                                      .Colour = core,
                                      .Rate = 0.0f,
                                      .Life = 0.25f,
                                      .Speed = 0.0f,
                                      .Size = 0.9f,
                                      .Radius = 0.05f,
                                      .Loop = false,
                                      .Burst = 1,
                                      .Soft = true});
  // The flag is cleared on all four systems, so a system added to this template must join the list
  // or it would start by itself.
  for (ParticleSystem* system : {&heat, &embers, &smoke, &flash}) {
    // The settings are edited in a local object, so without the SetMain below the cleared flag
    // would be lost.
    platform::MainModule main = system->Main();
    main.PlayOnAwake = false;
    system->SetMain(main);
  }
  // The view is given no references to the four systems here, in contrast to the lists a
  // OneShotEffect receives.
  root.AddComponent<EmberArcView>();
}

// The ring an Explosive bolt's blast throws across the floor, tinted by its
// element when played: a flat flash under a ring of embers rushing outwards.
void BuildExplosiveRing(GameObject& root) {
  // No light is created, and the record's Light and SplashCounts keep their defaults. The 0.6 s
  // lifetime covers the longest particle life, the ring's 0.4 s, with 0.2 s to spare.
  OneShotEffect::Authored a;
  a.Lifetime = 0.6f;
  a.AuthoredSplash = 1.0f;
  Transform& at = root.Transform();
  // A single flat particle of size 2 spans a radius of 1, matching the authored splash of 1 m. Its
  // pale colour leaves room for the tint applied when played.
  ParticleSystem& flash = System(at, {.Name = "Flash",
                                      .Colour = {1.0f, 0.9f, 0.7f, 0.8f},
                                      .Rate = 0.0f,
                                      .Life = 0.22f,
                                      .Speed = 0.0f,
                                      .Size = 2.0f,
                                      .Radius = 0.05f,
                                      .Loop = false,
                                      .Burst = 1,
                                      .Soft = true,
                                      .Flat = true});
  // Starting 0.25 out and moving at 4.5 for 0.4 s, the embers end about 2.05 from the centre if
  // nothing slows them.
  ParticleSystem& ring = System(at, {.Name = "Ring",
                                     .Colour = {1.0f, 0.85f, 0.6f, 1.0f},
                                     .Rate = 0.0f,
                                     .Life = 0.4f,
                                     .Speed = 4.5f,
                                     .Size = 0.16f,
                                     .SizeMax = 0.3f,
                                     .Radius = 0.25f,
                                     .Shape = platform::ShapeType::Circle,
                                     .World = true,
                                     .Loop = false,
                                     .Burst = 36,
                                     .Stretched = true});
  // The ring is in two lists and the flash in one, so the flash's size and the ring's speed are
  // handed over separately.
  a.SplashSized = {platform::Ref<ParticleSystem>(&flash)};
  a.SplashRings = {platform::Ref<ParticleSystem>(&ring)};
  a.SplashSpeeds = {platform::Ref<ParticleSystem>(&ring)};
  root.AddComponent<OneShotEffect>(std::move(a));
}

// BuildImpact is private to its source file, so other parts of the catalogue get plain impacts
// through this function. The lambda captures the colours, scale and life by value because the
// template may be built after this call has returned, when references to the parameters would
// dangle.
void RegisterImpact(const std::string& name, Color core, Color glow, Color ember, float scale,
                    float life) {
  platform::Assets::RegisterTemplate(
      name, [=](GameObject& root) { BuildImpact(root, core, glow, ember, scale, life); });
}

}  // namespace EffectCatalogueShared

}  // namespace presentation
