// The catalogue's ultimates: the Inferno's ring of flame over a molten floor
// and the Whiteout's snow waves, each on its ring curtain.
#include "platform/assets/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/InfernoRing.h"
#include "presentation/effects/UltimateStages.h"
#include "presentation/effects/WhiteoutStorm.h"
#include "presentation/effects/catalogue/EffectCatalogueShared.h"
#include "presentation/enemies/hazards/HazardAssets.h"
#include "presentation/kit/ElementPalette.h"

namespace presentation {

using platform::Color;
using platform::GameObject;
using platform::ParticleSystem;
using platform::Transform;
using platform::Vector3;
using sim::Element;
using ElementView = EffectLook::ElementView;
using namespace EffectCatalogueShared;

namespace {

// The renderer a ring curtain is built on when the ultimate opens.
platform::MeshRenderer& CurtainRenderer(GameObject& root, const char* material) {
  // The renderer starts with a null mesh and only its material. Both builders store its address in
  // the Curtain field of the component that drives the ring, so any geometry has to be assigned
  // later.
  GameObject& object = GameObject::Create("Curtain", &root.Transform());
  auto& curtain = object.AddComponent<platform::MeshRenderer>(nullptr, Find(material));
  curtain.SetCastShadows(false);
  curtain.SetReceiveShadows(false);
  return curtain;
}

// Adds one layer of the molten floor, or returns null when its material is not registered, so the
// Crust and Glow fields of the floor may each be null. The quad keeps the orientation it comes in,
// since no rotation is set here.
platform::MeshRenderer* LavaLayer(GameObject& root, const char* name, const char* material,
                                  float height) {
  // Has is asked first, so Find only runs for a name that is registered.
  const platform::MaterialPtr found =
      platform::Assets::Has(platform::AssetKind::Material, material) ? Find(material) : nullptr;
  if (found == nullptr) return nullptr;
  GameObject& object = GameObject::Create(name, &root.Transform());
  object.Transform().SetLocalPosition(Vector3(0.0f, height, 0.0f));
  auto& layer = object.AddComponent<platform::MeshRenderer>(LavaFloor::Quad(), found);
  layer.SetCastShadows(false);
  layer.SetReceiveShadows(false);
  return &layer;
}

// The stages of an area ultimate: a burst on a part grown with the area,
// held back until the effect dies and then thrown up once over it as the
// last of the ultimate; the part tightens a little in its last moments. The
// ring and the floor swell by themselves, so nothing else is scaled.
void AddStages(GameObject& root, EffectView* view, float swellSeconds, const SystemSpec& burst,
               float tellSeconds) {
  GameObject& stage = GameObject::Create("Stages", &root.Transform());
  // The burst hangs under the stage instead of the root, so scaling the stage carries the burst
  // with it.
  ParticleSystem& end = System(stage.Transform(), burst);
  platform::ParticleSettings settings = end.Settings();
  // Settings are edited on a local copy and reach the system only through SetSettings. If
  // PlayOnAwake stayed on, the closing burst could go off as the effect opens.
  settings.Main.PlayOnAwake = false;
  end.SetSettings(settings);
  auto& stages = root.AddComponent<UltimateStages>();
  stages.View = view;
  // Only the stage is listed. The curtain, sectors and floor layers hang beside it under the root,
  // so its scale never reaches them.
  stages.Scaled = {&stage.Transform()};
  stages.SwellSeconds = swellSeconds;
  stages.EndBurst = &end;
  stages.TellSeconds = tellSeconds;
}

}  // namespace

namespace EffectCatalogueShared {

// The Inferno: a fire area whose ring of flame sectors turns round a molten
// floor, throwing embers and a heat pulse on every damage tick.
void BuildInferno(GameObject& root) {
  // Has to run before the material lookups below. A hazard material that is still unregistered
  // when LavaLayer asks for it leaves that layer out without any error.
  RegisterHazardAssets();
  BuildEffect(root, Element::Fire, Kind::Zone, ElementView::Round, true);
  // GetComponent only looks the view up, so BuildEffect has to come first. The ring, the floor and
  // the stages all keep this same pointer.
  EffectView* view = root.GetComponent<EffectView>();
  const Palette p = PaletteOf(Element::Fire);
  auto& ring = root.AddComponent<InfernoRing>();
  ring.View = view;
  ring.Curtain = &CurtainRenderer(root, InfernoCurtainName);
  GameObject& sectors = GameObject::Create("Sectors", &root.Transform());
  // Even sectors take the core colour and odd ones the glow. Ten is even, so the colours still
  // alternate where sector 9 (glow) is followed by sector 0 (core); an odd count would put two
  // core sectors side by side there. All ten are created at the same spot, and the list order is
  // their only index.
  for (int i = 0; i < 10; ++i) {
    ParticleSystem& flame = System(sectors.Transform(), {.Name = "Sector",
                                                         .Colour = i % 2 == 0 ? p.Core : p.Glow,
                                                         .Rate = ring.SectorRate,
                                                         .Life = 0.7f,
                                                         .Speed = 1.6f,
                                                         .Size = 0.7f,
                                                         .SizeMax = 1.2f,
                                                         .Radius = 0.5f,
                                                         .Shape = platform::ShapeType::Edge,
                                                         .World = true,
                                                         .Rise = 1.2f});
    // The vertical render mode is set after the system exists, again on a copy that must be
    // written back.
    platform::ParticleSettings settings = flame.Settings();
    settings.Renderer.Mode = platform::ParticleRenderMode::Vertical;
    flame.SetSettings(settings);
    ring.Sectors.push_back(&flame);
  }
  // World space leaves embers that are already in the air where they are when the root moves.
  ParticleSystem& embers = System(root.Transform(), {.Name = "Embers",
                                                     .Colour = p.Ember,
                                                     .Rate = 26.0f,
                                                     .Life = 1.4f,
                                                     .Speed = 0.4f,
                                                     .Size = 0.05f,
                                                     .SizeMax = 0.12f,
                                                     .Radius = 1.0f,
                                                     .Shape = platform::ShapeType::Circle,
                                                     .World = true,
                                                     .Rise = 1.4f});
  ring.Embers = &embers;
  // With a rate of zero it gives off no steady stream; the ring reaches it through its Pulse
  // pointer. Zero speed and a radius of 0.01 keep the flat particle centred on the area.
  ParticleSystem& pulse = System(root.Transform(), {.Name = "Pulse",
                                                    .Colour = p.Glow,
                                                    .Rate = 0.0f,
                                                    .Life = 0.3f,
                                                    .Speed = 0.0f,
                                                    .Size = 1.0f,
                                                    .Radius = 0.01f,
                                                    .Loop = false,
                                                    .Flat = true});
  ring.Pulse = &pulse;
  auto& floor = root.AddComponent<LavaFloor>();
  floor.View = view;
  // The glow lies 0.005 above the crust, so the two parallel layers do not fight over the same
  // depth.
  floor.Crust = LavaLayer(root, "LavaCrust", "Hazards/LavaCrust", 0.025f);
  floor.Glow = LavaLayer(root, "LavaGlow", "Hazards/LavaGlow", 0.03f);
  ring.Floor = &floor;
  // The stages take their swell time from the ring, so a change to the ring's value keeps both
  // growing in step. The last argument is the 0.6 second tell.
  AddStages(root, view, ring.SwellSeconds,
            {.Name = "EndEmbers",
             .Colour = p.Ember,
             .Rate = 0.0f,
             .Life = 1.1f,
             .Speed = 2.2f,
             .Size = 0.08f,
             .SizeMax = 0.18f,
             .Radius = 0.9f,
             .Shape = platform::ShapeType::Circle,
             .World = true,
             .Loop = false,
             .Burst = 70,
             .Rise = 1.8f},
            0.6f);
}

// The Whiteout: waves of snow bursting out to the area's edge with a ring on
// the ground, over a snow floor that settles a layer a wave.
void BuildWhiteout(GameObject& root) {
  RegisterHazardAssets();
  BuildEffect(root, Element::Frost, Kind::Zone, ElementView::Round, true);
  EffectView* view = root.GetComponent<EffectView>();
  const Palette p = PaletteOf(Element::Frost);
  auto& storm = root.AddComponent<WhiteoutStorm>();
  storm.View = view;
  storm.Curtain = &CurtainRenderer(root, WhiteoutCurtainName);
  // Without the frost sheet the snow floor is skipped and FloorRenderer keeps its default, while
  // the waves, the curtain and the stages are built all the same.
  if (platform::Assets::Has(platform::AssetKind::Material, "Hazards/FrostSheet")) {
    GameObject& object = GameObject::Create("SnowFloor", &root.Transform());
    object.Transform().SetLocalPosition(Vector3(0.0f, 0.03f, 0.0f));
    // A quarter turn about X lays the disc on the ground, which the lava quads do without.
    object.Transform().SetLocalRotation(platform::Euler(90.0f, 0.0f, 0.0f));
    // The static makes the mesh once, on the first build that gets here, and every later Whiteout
    // shares it.
    static const platform::MeshPtr disc = FeatheredDisc("WhiteoutSnowDisc");
    auto& snow = object.AddComponent<platform::MeshRenderer>(disc, Find("Hazards/FrostSheet"));
    snow.SetCastShadows(false);
    snow.SetReceiveShadows(false);
    storm.FloorRenderer = &snow;
  }
  ParticleSystem& ring = System(root.Transform(), {.Name = "WaveRing",
                                                   .Colour = p.Glow,
                                                   .Rate = 0.0f,
                                                   .Life = 1.0f,
                                                   .Speed = 0.0f,
                                                   .Size = 1.0f,
                                                   .Radius = 0.01f,
                                                   .Loop = false,
                                                   .Flat = true});
  storm.WaveRing = &ring;
  // As authored, 6.0 units a second for 0.6 seconds carries a gust 3.6 units, while the flurry at
  // 5.0 covers 3.0, so the streaks run ahead of the soft snow.
  ParticleSystem& gust = System(root.Transform(), {.Name = "WaveGust",
                                                   .Colour = p.Core,
                                                   .Rate = 0.0f,
                                                   .Life = 0.6f,
                                                   .Speed = 6.0f,
                                                   .Size = 0.12f,
                                                   .SizeMax = 0.3f,
                                                   .Radius = 0.3f,
                                                   .Shape = platform::ShapeType::Circle,
                                                   .World = true,
                                                   .Loop = false,
                                                   .Stretched = true});
  ParticleSystem& flurry = System(root.Transform(), {.Name = "WaveFlurry",
                                                     .Colour = Color(0.95f, 0.98f, 1.0f, 0.8f),
                                                     .Rate = 0.0f,
                                                     .Life = 0.6f,
                                                     .Speed = 5.0f,
                                                     .Size = 0.5f,
                                                     .SizeMax = 1.1f,
                                                     .Radius = 0.4f,
                                                     .Shape = platform::ShapeType::Circle,
                                                     .World = true,
                                                     .Loop = false,
                                                     .Rise = 0.3f,
                                                     .Soft = true});
  // Waves can overlap, so the cap leaves room for several: 240 particles hold six gusts of 40, or
  // seventeen flurries of 14. Beyond the cap a wave would come out thin. Main is edited as a copy
  // and has to be set back.
  for (ParticleSystem* burst : {&gust, &flurry}) {
    platform::MainModule main = burst->Main();
    main.MaxParticles = 240;
    burst->SetMain(main);
  }
  // The two lists run in parallel: the gust throws 40 particles and the flurry 14. Add, remove or
  // reorder entries in both together.
  storm.WaveBursts = {&gust, &flurry};
  storm.WaveBurstCounts = {40, 14};
  // The closing flurry is a single burst of 48 with no steady rate, and it swells on the storm's
  // own timing.
  AddStages(root, view, storm.SwellSeconds,
            {.Name = "EndFlurry",
             .Colour = Color(0.95f, 0.98f, 1.0f, 0.85f),
             .Rate = 0.0f,
             .Life = 1.0f,
             .Speed = 1.4f,
             .Size = 0.5f,
             .SizeMax = 1.1f,
             .Radius = 0.9f,
             .Shape = platform::ShapeType::Circle,
             .World = true,
             .Loop = false,
             .Burst = 48,
             .Rise = 0.6f,
             .Soft = true},
            0.6f);
}

}  // namespace EffectCatalogueShared

}  // namespace presentation
