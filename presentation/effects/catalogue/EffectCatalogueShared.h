// What the effect catalogue's files share: the asset names, an element's
// palette, the particle system spec and the builders one family of templates
// calls in another. Internal to the catalogue; not part of its interface.
#pragma once

#include <memory>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/MathTypes.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "presentation/looks/EffectLook.h"
#include "sim/core/SimEnums.h"

namespace presentation::EffectCatalogueShared {

inline constexpr const char* AdditiveParticles = "Effects/Particles Additive";
inline constexpr const char* SoftParticles = "Effects/Particles Soft";
inline constexpr const char* GroundMaterial = "Effects/Ground";
inline constexpr const char* LightningName = "Effects/Lightning";
inline constexpr const char* UntouchableName = "Effects/Untouchable";
inline constexpr const char* HaloName = "Effects/Lightning Halo";
inline constexpr const char* StormSparksName = "Effects/StormGroundSparks";
inline constexpr const char* TempestReachName = "Effects/TempestReach";
inline constexpr const char* EmberArcName = "Effects/EmberArc";
inline constexpr const char* CalloutGroundName = "Effects/Callout Ground";
inline constexpr const char* InfernoTemplate = "Effects/Ultimates/Inferno";
inline constexpr const char* WhiteoutTemplate = "Effects/Ultimates/Whiteout";
inline constexpr const char* InfernoCurtainName = "Effects/Inferno Curtain";
inline constexpr const char* WhiteoutCurtainName = "Effects/Whiteout Curtain";
inline constexpr const char* CinderOrbName = "Effects/CinderOrb";

// The look of one element: a hot core, its glow, and a darker ember.
struct Palette {
  platform::Color Core;
  platform::Color Glow;
  platform::Color Ember;
  // Sparks rise (fire), drift (frost) or dart (storm).
  float Rise;
  float Speed;
  float Life;
};

struct SystemSpec {
  const char* Name = "Glow";
  platform::Color Colour{1.0f};
  float Rate = 10.0f;
  float Life = 0.5f;
  float Speed = 0.5f;
  float Size = 0.3f;
  float SizeMax = 0.0f;
  float Radius = 0.2f;
  platform::ShapeType Shape = platform::ShapeType::Sphere;
  bool World = false;
  bool Loop = true;
  int Burst = 0;
  float Gravity = 0.0f;
  float Rise = 0.0f;
  bool Soft = false;
  bool Stretched = false;
  bool Flat = false;
};

// The kinds of template the builder makes.
enum class Kind { Projectile, Beam, Zone, Aura, Burst };

Palette PaletteOf(sim::Element element);
std::shared_ptr<platform::Material> Blended(const char* shader, const char* name, bool additive);
platform::MaterialPtr Find(const char* name);
platform::ParticleSystem& System(platform::Transform& parent, const SystemSpec& spec);
platform::Light& AddLight(platform::GameObject& root, platform::Color colour, float range,
                          float height);
platform::Renderer& AddFootprint(platform::GameObject& root, const char* name = "Footprint");

// The element effects (EffectCatalogue.cpp).
void BuildEffect(platform::GameObject& root, sim::Element element, Kind kind,
                 EffectLook::ElementView view, bool elementLook);

// The falling and rolling rocks (EffectCatalogueRocks.cpp).
void AddMeteorRock(platform::GameObject& root, const Palette& p);
void AddMeteorCrater(platform::Transform& blast, const Palette& p);
void AddBoulderRock(platform::GameObject& root, const Palette& p);
platform::MeshPtr FeatheredDisc(const char* name);

// The ultimates' areas (EffectCatalogueUltimates.cpp).
void BuildInferno(platform::GameObject& root);
void BuildWhiteout(platform::GameObject& root);

// The one-shot impacts (EffectCatalogueImpacts.cpp).
void BuildFireFlare(platform::GameObject& root, platform::Color core, platform::Color glow,
                    platform::Color ember);
void BuildEmberArc(platform::GameObject& root, platform::Color core, platform::Color glow,
                   platform::Color ember);
void BuildExplosiveRing(platform::GameObject& root);
void RegisterImpact(const std::string& name, platform::Color core, platform::Color glow,
                    platform::Color ember, float scale, float life);

}  // namespace presentation::EffectCatalogueShared
