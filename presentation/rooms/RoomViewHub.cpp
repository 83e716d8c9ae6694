// The hub courtyard: the same kit pieces laid over the hub's walls (the
// south wall low, as in the rooms), with its stations standing where the
// hub layout puts them.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/diagnostics/FrameSpikeProbe.h"
#include "game/hub/HubData.h"
#include "game/hub/HubStations.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/shaders/EffectShaders.h"
#include "presentation/kit/CharacterAnimator.h"
#include "presentation/players/MageTemplate.h"
#include "presentation/players/PlayerView.h"
#include "presentation/rooms/DoorView.h"
#include "presentation/rooms/HubLook.h"
#include "presentation/rooms/HubStationsView.h"
#include "presentation/rooms/RoomAmbience.h"
#include "presentation/rooms/RoomAssets.h"
#include "presentation/rooms/RoomBackdrop.h"
#include "presentation/rooms/RoomClusterLighting.h"
#include "presentation/rooms/RoomFloorTreatments.h"
#include "presentation/rooms/RoomView.h"
#include "presentation/rooms/RoomViewParts.h"
#include "presentation/rooms/SanctuaryHubView.h"
#include "presentation/rooms/VoteRing.h"
#include "presentation/rooms/WardrobeMannequin.h"
#include "sim/core/Errors.h"

namespace presentation {

using platform::Vector2;
using platform::Vector3;

namespace {

// The neutral fit for Put: the piece keeps the scale its kit gives it.
constexpr Vector3 One{1.0f, 1.0f, 1.0f};
// As at the doors: the seat plates stand this far apart.
constexpr float MarkerSpacing = 0.6f;
// The courtyard's dressing picks are fixed: it is the same for everyone.
constexpr std::int32_t HubSeed = 0x48554221;
// The mannequin's mage stands this high on its plinth and post.
constexpr float MannequinLift = 0.3f;

}  // namespace

namespace {

// Makes a new material on each call, so the countdown can set its colour without changing the
// waystone's inlay.
platform::MaterialPtr LavaMaterial(const char* name) {
  return std::make_shared<platform::Material>(platform::EffectShaders::CalloutGround, name);
}

// Depth writing is off, so overlapping sprites blend with each other and none cuts a hole into
// those drawn after it.
platform::MaterialPtr AdditiveParticles(const char* name) {
  auto material = std::make_shared<platform::Material>("Velmora/Particle", name);
  material->SetFloat("_SrcBlend", 5.0f);
  material->SetFloat("_DstBlend", 1.0f);
  material->SetFloat("_ZWrite", 0.0f);
  return material;
}

// The crystal floats over the courtyard's middle, between the pedestals and
// the run portal.
platform::Transform& MakeCrystal(platform::Transform& root, Vector2 portal) {
  // A little short of halfway from the origin to the portal: a portal at (0, 10) puts the crystal
  // at (0, 4.5).
  const Vector2 middle = portal * 0.45f;
  auto& crystal = platform::GameObject::Create("Sanctuary Crystal", &root);
  crystal.Transform().SetLocalPosition({middle.x, 2.4f, middle.y});
  auto crystalMaterial =
      std::make_shared<platform::Material>(RoomAssets::CrystalShader, "Sanctuary Crystal");
  crystalMaterial->SetColor("_Color", {0.72f, 0.86f, 1.0f, 0.9f});
  crystalMaterial->SetFloat("_GlowStrength", 0.6f);
  // The body is a child with its own scale and turn. The returned parent stays unscaled, so moving
  // it carries body and light together without stretching the light's place.
  auto& gem = platform::GameObject::Create("Crystal Body", &crystal.Transform());
  gem.Transform().SetLocalScale({0.55f, 1.1f, 0.55f});
  gem.Transform().SetLocalRotation(platform::Euler(0.0f, 45.0f, 0.0f));
  gem.AddComponent<platform::MeshRenderer>(platform::Assets::Find<platform::Mesh>("Sphere"),
                                           crystalMaterial);
  auto& glow = platform::GameObject::Create("Crystal Light", &crystal.Transform());
  auto& crystalLight = glow.AddComponent<platform::Light>(platform::LightType::Point);
  crystalLight.SetColor({0.7f, 0.85f, 1.0f, 1.0f});
  crystalLight.SetIntensity(1.2f);
  crystalLight.SetRange(6.0f);
  return crystal.Transform();
}

// Two point lights, 4.6 to either side of the portal and 0.5 nearer the south. The returned
// pointers belong to objects under `root` and hold only as long as those do.
std::vector<platform::Light*> MakeLanterns(platform::Transform& root, Vector2 portal) {
  std::vector<platform::Light*> lanterns;
  for (const float side : {-1.0f, 1.0f}) {
    auto& lantern = platform::GameObject::Create("Lantern Light", &root);
    lantern.Transform().SetLocalPosition({portal.x + side * 4.6f, 2.2f, portal.y - 0.5f});
    auto& light = lantern.AddComponent<platform::Light>(platform::LightType::Point);
    light.SetColor(HubLook::Ember());
    light.SetIntensity(4.0f);
    light.SetRange(5.0f);
    lanterns.push_back(&light);
  }
  return lanterns;
}

// Left at its defaults it stands for a courtyard without a waystone: all pointers are null.
struct WaystoneDressing {
  platform::Renderer* Inlay = nullptr;
  platform::Light* Light = nullptr;
  platform::ParticleSystem* Motes = nullptr;
};

// Inlay, light and motes are separate children of `root`, each placed from the waystone's point.
// Only the light's range is set here, not its colour or strength.
WaystoneDressing MakeWaystone(platform::Transform& root, Vector2 w) {
  WaystoneDressing made;
  auto ring = std::make_shared<platform::Mesh>("Waystone Inlay");
  VoteRing::Loop(*ring, 1.2f, 1.2f, 0.5f, 0.2f);
  // Raised by 0.015, so the inlay does not share a plane with the floor and flicker against it.
  made.Inlay = &VoteRing::Flat(root, "Waystone Inlay", ring, LavaMaterial("Waystone Inlay"),
                               {w.x, 0.015f, w.y});
  auto& light = platform::GameObject::Create("Waystone Light", &root);
  light.Transform().SetLocalPosition({w.x, 1.6f, w.y});
  made.Light = &light.AddComponent<platform::Light>(platform::LightType::Point);
  made.Light->SetRange(5.0f);
  auto& moteObject = platform::GameObject::Create("Waystone Motes", &root);
  moteObject.Transform().SetLocalPosition({w.x, 0.2f, w.y});
  // Turns the emitter's z axis upright, so that a circle in its xy plane lies level around the
  // stone.
  moteObject.Transform().SetLocalRotation(platform::Euler(-90.0f, 0.0f, 0.0f));
  made.Motes = &moteObject.AddComponent<platform::ParticleSystem>();
  // This is a copy: nothing below takes effect until SetSettings hands it back.
  platform::ParticleSettings s = made.Motes->Settings();
  // The motes do not start by themselves; something else has to play them.
  s.Main.PlayOnAwake = false;
  s.Main.StartLifetime = platform::MinMaxCurve(1.2f, 2.0f);
  s.Main.StartSpeed = platform::MinMaxCurve(0.4f, 0.9f);
  s.Main.StartSize = platform::MinMaxCurve(0.05f, 0.1f);
  s.Main.MaxParticles = 64;
  s.Shape.Type = platform::ShapeType::Circle;
  s.Shape.Radius = 0.9f;
  made.Motes->SetSettings(s);
  made.Motes->SetMaterial(AdditiveParticles("Waystone Motes"));
  return made;
}

// Width and heights in the space of the banner's holder, which stands at floor level. The pole is
// hung from BannerTop too, so cloth and pole move together when it changes.
constexpr float BannerWidth = 1.3f, BannerTop = 4.45f, BannerBottom = 1.75f;

// The banner's cloth at rest, a grid whose hem ends in a point at the middle.
struct BannerCloth {
  // Row by row from the top, ClothColumns points to a row, in the same order as the mesh's
  // vertices.
  std::vector<Vector3> Rest;
  platform::MeshPtr Mesh;
};

// The grid's size comes from SanctuaryHubView, so the points have the layout that class is
// compiled with. Rows and columns must both exceed 1, as each less one is a divisor.
BannerCloth MakeBannerCloth() {
  constexpr int Rows = SanctuaryHubView::ClothRows, Cols = SanctuaryHubView::ClothColumns;
  BannerCloth made;
  std::vector<Vector2> uv;
  for (int r = 0; r < Rows; ++r)
    for (int c = 0; c < Cols; ++c) {
      const float u = static_cast<float>(c) / (Cols - 1), v = static_cast<float>(r) / (Rows - 1);
      // The extra drop is zero at both sides, greatest in the middle, and grows with the square of
      // the height fraction. At the bottom middle it is 0.35, so the point hangs at 1.40; halfway
      // down it is under 0.09, so the upper cloth stays almost straight.
      const float hem = 0.35f * (1.0f - std::abs(2.0f * u - 1.0f)) * v * v;
      made.Rest.emplace_back((u - 0.5f) * BannerWidth,
                             BannerTop - (BannerTop - BannerBottom) * v - hem, 0.0f);
      // Rows run downward while v is to be 1 at the top edge, hence the flip.
      uv.emplace_back(u, 1.0f - v);
    }
  std::vector<std::uint32_t> triangles;
  for (int r = 0; r + 1 < Rows; ++r)
    for (int c = 0; c + 1 < Cols; ++c) {
      // The four corners of one square: a and b on the upper row, d and e below them.
      const auto a = static_cast<std::uint32_t>(r * Cols + c), b = a + 1,
                 d = a + static_cast<std::uint32_t>(Cols), e = d + 1;
      // Both faces: the cloth is seen from either side as it sways.
      triangles.insert(triangles.end(), {a, d, b, b, d, e, a, b, d, b, e, d});
    }
  made.Mesh = std::make_shared<platform::Mesh>("Sanctuary Banner");
  made.Mesh->SetPositions(made.Rest);
  made.Mesh->SetUv0(uv);
  made.Mesh->SetIndices(0, triangles);
  made.Mesh->RecalculateNormals();
  made.Mesh->RecalculateBounds();
  return made;
}

// Creates the line without points; the caller or the view has to supply them. They count in the
// parent's space, so the line follows the banner's holder.
platform::LineRenderer* GoldLine(platform::Transform& parent, const char* name, float width,
                                 const platform::MaterialPtr& gold) {
  auto& o = platform::GameObject::Create(name, &parent);
  auto& l = o.AddComponent<platform::LineRenderer>();
  l.SetMaterial(gold);
  l.SetUseWorldSpace(false);
  l.SetWidth(width, width);
  l.SetCastShadows(false);
  l.SetReceiveShadows(false);
  return &l;
}

// Banners hang either side of the rift, outside the lanterns, in the
// sanctuary's violet with gold trim and a gold rune.
std::vector<SanctuaryHubView::Cloth> MakeBanners(platform::Transform& root, Vector2 portal) {
  // The three materials are made once and shared by both banners, so a change to one shows on
  // both.
  auto clothMaterial = std::make_shared<platform::Material>("Velmora/Lit", "Sanctuary Banner");
  clothMaterial->SetColor("_Color", {0.30f, 0.14f, 0.42f, 1.0f});
  clothMaterial->SetFloat("_Glossiness", 0.1f);
  auto poleMaterial = std::make_shared<platform::Material>("Velmora/Lit", "Banner Pole");
  poleMaterial->SetColor("_Color", {0.32f, 0.22f, 0.14f, 1.0f});
  auto goldLine = std::make_shared<platform::Material>("Velmora/Unlit", "Banner Gold");
  goldLine->SetColor("_Color", HubLook::HostGold() * 1.2f);
  const BannerCloth cloth = MakeBannerCloth();
  // One unbroken stroke: round the diamond and back to its top, then straight down through it to
  // below its lower tip. The points lie 0.02 to the south of the cloth's plane, so the resting
  // cloth does not cover them.
  const std::vector<Vector3> glyph{{0.0f, 3.5f, -0.02f}, {0.32f, 3.05f, -0.02f},
                                   {0.0f, 2.6f, -0.02f}, {-0.32f, 3.05f, -0.02f},
                                   {0.0f, 3.5f, -0.02f}, {0.0f, 2.35f, -0.02f}};
  std::vector<SanctuaryHubView::Cloth> banners;
  int index = 0;
  for (const float side : {-1.0f, 1.0f}) {
    auto& holder = platform::GameObject::Create("Sanctuary Banner", &root);
    holder.Transform().SetLocalPosition({portal.x + side * 6.2f, 0.0f, portal.y - 0.2f});
    auto& pole = platform::GameObject::Create("Banner Pole", &holder.Transform());
    pole.Transform().SetLocalPosition({0.0f, BannerTop + 0.05f, 0.0f});
    // The cylinder's long axis is y. The quarter turn lays it level, so the y scale below sets the
    // pole's length along the banner and the other two its thickness.
    pole.Transform().SetLocalRotation(platform::Euler(0.0f, 0.0f, 90.0f));
    pole.Transform().SetLocalScale({0.07f, 0.8f, 0.07f});
    pole.AddComponent<platform::MeshRenderer>(platform::Assets::Find<platform::Mesh>("Cylinder"),
                                              poleMaterial);
    auto& body = platform::GameObject::Create("Banner Cloth", &holder.Transform());
    auto& filter = body.AddComponent<platform::MeshRenderer>(cloth.Mesh, clothMaterial);
    SanctuaryHubView::Cloth banner;
    banner.Filter = &filter;
    banner.Rest = cloth.Rest;
    banner.Origin = Vector3(0.0f);
    banner.Trim = {GoldLine(holder.Transform(), "Banner Trim", 0.06f, goldLine),
                   GoldLine(holder.Transform(), "Banner Trim", 0.06f, goldLine)};
    banner.Emblem = GoldLine(holder.Transform(), "Banner Emblem", 0.05f, goldLine);
    banner.Glyph = glyph;
    // The phases are 0 and 1.9, which gives the two banners different values to sway by.
    banner.Phase = 1.9f * static_cast<float>(index++);
    banners.push_back(std::move(banner));
  }
  return banners;
}

// The arc's renderer and the small ball that goes with it; both live under the countdown's object.
struct CountdownDressing {
  platform::MeshRenderer* Arc = nullptr;
  platform::Transform* Head = nullptr;
};

// Lies 2.8 in front of the portal and 0.02 above the floor. The head is a child of the arc, so its
// position is counted from the arc's middle.
CountdownDressing MakeCountdown(platform::Transform& root, Vector2 portal) {
  auto& arcHolder = platform::GameObject::Create("Sanctuary Countdown", &root);
  arcHolder.Transform().SetLocalPosition({portal.x, 0.02f, portal.y - 2.8f});
  auto arcMaterial = LavaMaterial("Sanctuary Countdown");
  arcMaterial->SetColor("_Color", HubLook::MarkerRim);
  // The renderer starts without a mesh, so no arc shows until one is set.
  auto& arc = arcHolder.AddComponent<platform::MeshRenderer>(nullptr, arcMaterial);
  arc.SetCastShadows(false);
  arc.SetReceiveShadows(false);
  auto& head = platform::GameObject::Create("Countdown Head", &arcHolder.Transform());
  auto headMaterial = std::make_shared<platform::Material>("Velmora/Unlit", "Countdown Head");
  headMaterial->SetColor("_Color", HubLook::MarkerShine);
  head.AddComponent<platform::MeshRenderer>(platform::Assets::Find<platform::Mesh>("Sphere"),
                                            headMaterial);
  head.Transform().SetLocalScale(platform::Vector3(0.28f));
  return {&arc, &head.Transform()};
}

}  // namespace

// Runs once: while the view exists, later builds keep it as it stands. BuildHub must call this
// before DressStations, which hands the sanctuary view on to the stations.
void RoomView::DressSanctuary(const game::HubData& hub) {
  if (_sanctuary.Get() != nullptr) return;
  // Both registrations come before the first material, since the materials below are made from the
  // shaders' names.
  RoomAssets::Register();
  platform::EffectShaders::Register();
  auto& root = platform::GameObject::Create("Sanctuary", &Transform());
  const Vector2 portal = ToV2(hub.Portal());
  platform::Transform& crystal = MakeCrystal(root.Transform(), portal);
  std::vector<platform::Light*> lanterns = MakeLanterns(root.Transform(), portal);
  // Without a waystone the inlay, light and motes go to Configure as null pointers.
  const WaystoneDressing waystone =
      hub.HasWaystone() ? MakeWaystone(root.Transform(), ToV2(hub.Waystone())) : WaystoneDressing{};
  std::vector<SanctuaryHubView::Cloth> banners = MakeBanners(root.Transform(), portal);
  const CountdownDressing countdown = MakeCountdown(root.Transform(), portal);
  _sanctuary = &root.AddComponent<SanctuaryHubView>();
  _sanctuary->Bind(_setup.Runner);
  _sanctuary->Configure({.Crystal = &crystal,
                         .Banners = std::move(banners),
                         .Lanterns = lanterns,
                         .Inlay = waystone.Inlay,
                         .WaystoneLight = waystone.Light,
                         .Motes = waystone.Motes,
                         .Countdown = countdown.Arc,
                         .CountdownHead = countdown.Head,
                         .RiftRunes = {}});
}

// Runs once, and only for a hub with a wardrobe. It takes the players' mage apart: the renderers
// and class materials are kept, the animation is stopped, and the player component is replaced by
// WardrobeMannequin.
void RoomView::DressMannequin(const game::HubData& hub) {
  if (_mannequin.Get() != nullptr || !hub.HasWardrobe()) return;
  const Vector2 w = ToV2(hub.Wardrobe());
  // Beside the wardrobe, on the courtyard's side of it, facing the middle.
  const float side = w.x > 0.0f ? -1.0f : 1.0f;
  // A wardrobe at (8, 2) puts the mannequin at (6.6, 2.2), nearer the middle; one at negative x is
  // mirrored.
  const Vector2 at{w.x + side * 1.4f, w.y + 0.2f};
  auto& figure = platform::GameObject::Create("Wardrobe Mannequin", &Transform());
  figure.Transform().SetLocalPosition({at.x, 0.0f, at.y});
  // At the very middle there is no direction to face, so the figure keeps its default turn.
  // Elsewhere the yaw points back to the origin: from (6.6, 2.2) it is about -108 degrees.
  if (at.x * at.x + at.y * at.y > 1e-6f)
    figure.Transform().SetLocalRotation(platform::AngleAxis(
        std::atan2(-at.x, -at.y) * 180.0f / std::numbers::pi_v<float>, platform::Axes::Up));
  auto timber = std::make_shared<platform::Material>("Velmora/Lit", "Mannequin Stand");
  timber->SetColor("_Color", {0.30f, 0.20f, 0.12f, 1.0f});
  timber->SetFloat("_Glossiness", 0.2f);
  // Positions are relative to the figure, so the stand turns with it. Both parts share the one
  // timber material.
  const auto part = [&](const char* name, Vector3 centre, Vector3 scale) {
    auto& o = platform::GameObject::Create(name, &figure.Transform());
    o.Transform().SetLocalPosition(centre);
    o.Transform().SetLocalScale(scale);
    o.AddComponent<platform::MeshRenderer>(platform::Assets::Find<platform::Mesh>("Cylinder"),
                                           timber);
  };
  // A plinth and a short post: the robe's hem floats clear of the floor.
  part("Stand Base", {0.0f, 0.05f, 0.0f}, {0.9f, 0.05f, 0.9f});
  part("Stand Pole", {0.0f, 0.2f, 0.0f}, {0.09f, 0.12f, 0.09f});
  // The mannequin is the players' own mage, still and unbound.
  if (!platform::Assets::Detail::HasTemplate(MageTemplateName)) RegisterMageTemplate();
  platform::GameObject* mage = platform::Assets::Instantiate(MageTemplateName, &figure.Transform());
  if (mage == nullptr) return;
  mage->Transform().SetLocalPosition({0.0f, MannequinLift, 0.0f});
  std::vector<platform::Renderer*> worn;
  std::vector<platform::MaterialPtr> classMaterials;
  if (PlayerView* view = mage->GetComponent<PlayerView>()) {
    // This is a reference into the view, so whatever is needed later has to be copied out before
    // the view is destroyed below.
    const PlayerView::Parts& parts = view->TemplateParts();
    for (const auto& body : parts.Body) worn.push_back(body.Get());
    classMaterials = parts.ClassMaterials;
    if (CharacterAnimator* animator = parts.Animator.Get()) {
      // Both are disabled: the character's own animator and the platform's, if it sits on the same
      // object. Either one left running could still move the figure.
      animator->SetEnabled(false);
      if (auto* engine = animator->GetComponent<platform::Animator>()) engine->SetEnabled(false);
    }
    view->Seated = false;
    // Destroys the component and not its object; the mage stays and receives the mannequin
    // component next.
    platform::Destroy(*view);
  }
  _mannequin = &mage->AddComponent<WardrobeMannequin>();
  _mannequin->Configure(worn, std::move(classMaterials));
  _mannequin->Step();
}

namespace {

// Where a station stands in this courtyard; nothing for one it lacks.
// Pedestals are taken in turn, so `pedestal` counts the ones met so far.
std::optional<sim::Vec2> StationPoint(const game::HubStations::Station& station,
                                      const game::HubData& hub, const game::HubPoints& points,
                                      int& pedestal) {
  switch (station.Kind) {
    case game::HubPromptKind::Pedestal: {
      // The counter moves on even when the hub has no point left for this pedestal. It belongs to
      // the caller, so stations must be asked about in list order.
      const int index = pedestal++;
      if (index < static_cast<int>(points.Pedestals.size()))
        return points.Pedestals[static_cast<std::size_t>(index)];
      return std::nullopt;
    }
    case game::HubPromptKind::Rift:
      // No test here, unlike the optional stations below: each hub is taken to have a portal.
      return hub.Portal();
    case game::HubPromptKind::Practice:
      if (hub.HasPracticePortal()) return hub.PracticePortal();
      return std::nullopt;
    case game::HubPromptKind::Waystone:
      if (hub.HasWaystone()) return hub.Waystone();
      return std::nullopt;
    case game::HubPromptKind::Ledger:
      if (hub.HasLedger()) return hub.Ledger();
      return std::nullopt;
    case game::HubPromptKind::Companions:
      if (hub.HasCompanions()) return hub.Companions();
      return std::nullopt;
    case game::HubPromptKind::Wardrobe:
      if (hub.HasWardrobe()) return hub.Wardrobe();
      return std::nullopt;
    default:
      // Other kinds have no place in the courtyard and are treated like an absent station.
      return std::nullopt;
  }
}

// One label anchor per station, over the station; none for an absent one.
void MakeLabelAnchors(platform::Transform& root, const game::HubData& hub,
                      HubStationsView::Parts& parts) {
  const game::HubPoints points = hub.ToPoints();
  const auto stations = game::HubStations::All();
  int pedestal = 0;
  for (const auto& station : stations) {
    const std::optional<sim::Vec2> at = StationPoint(station, hub, points, pedestal);
    if (!at) {
      // The null keeps the list in step with HubStations::All(), so station i still finds its
      // label at index i.
      parts.LabelAnchors.push_back(nullptr);
      continue;
    }
    auto& anchor = platform::GameObject::Create(std::string(station.Name) + " Label", &root);
    const Vector2 p = ToV2(*at);
    anchor.Transform().SetLocalPosition({p.x, 2.4f, p.y});
    parts.LabelAnchors.push_back(&anchor.Transform());
    // The ledger also gets a point for its page, lower than the label. Without a ledger this code
    // leaves LedgerPage unset.
    if (station.Kind == game::HubPromptKind::Ledger) {
      auto& page = platform::GameObject::Create("Ledger Page", &root);
      page.Transform().SetLocalPosition({p.x, 1.1f, p.y});
      parts.LedgerPage = &page.Transform();
    }
  }
}

// A row of four seat plates across `centre`, each with its rim.
void MakeMarkerRow(platform::Transform& root, const ThemeKit& kit, const char* name, Vector2 centre,
                   Vector2 across, std::vector<platform::Renderer*>& markers,
                   std::vector<platform::Renderer*>& rims) {
  // Without a plate both lists are left as they are, so markers and rims still match in length.
  if (!kit.MarkerPlate.IsSet()) return;
  auto& holder = platform::GameObject::Create(name, &root);
  for (int i = 0; i < 4; ++i) {
    // The four offsets are -0.9, -0.3, 0.3 and 0.9, centred on the row. This holds only if
    // `across` has length 1.
    const Vector2 at = centre + across * (MarkerSpacing * (static_cast<float>(i) - 1.5f));
    auto& seat = platform::GameObject::Create("Marker " + std::to_string(i), &holder.Transform());
    seat.Transform().SetLocalPosition({at.x, 0.0f, at.y});
    platform::MeshRenderer* renderer = DoorView::Plate(kit, seat.Transform(), nullptr);
    markers.push_back(renderer);
    // A kit without rim mesh or glow adds a null for each seat, so rim i always belongs to marker
    // i.
    rims.push_back(kit.MarkerRimMesh != nullptr && kit.MarkerGlow != nullptr
                       ? &VoteRing::Flat(seat.Transform(), "Rim", kit.MarkerRimMesh, kit.MarkerGlow,
                                         {0.0f, 0.01f, 0.0f})
                       : nullptr);
  }
}

// The guide trail's dots: soft additive sprites placed by the view.
platform::ParticleSystem& MakeGuideDots(platform::Transform& root) {
  auto& dotsObject = platform::GameObject::Create("Guide Dots", &root);
  auto& dots = dotsObject.AddComponent<platform::ParticleSystem>();
  platform::ParticleSettings s = dots.Settings();
  // The system neither starts, loops nor emits by itself, so dots appear only where other code
  // places them, up to 96 at a time.
  s.Main.PlayOnAwake = false;
  s.Main.Loop = false;
  s.Main.MaxParticles = 96;
  s.Emission.RateOverTime = platform::MinMaxCurve(0.0f);
  dots.SetSettings(s);
  dots.SetMaterial(AdditiveParticles("Guide Dots"));
  return dots;
}

}  // namespace

// Built once, like the sanctuary, and bound to it at the end, so DressSanctuary has to run first.
void RoomView::DressStations(const game::HubData& hub, const ThemeKit& kit) {
  if (_stations.Get() != nullptr) return;
  auto& root = platform::GameObject::Create("Hub Stations", &Transform());
  HubStationsView::Parts parts;
  MakeLabelAnchors(root.Transform(), hub, parts);
  // The run portal's seats before the gate, the practice portal's before its face.
  const Vector2 rift = ToV2(hub.Portal());
  // The row stands 0.8 beyond the gate's radius on the south side: a radius of 2 puts it 2.8 from
  // the portal. It runs along x, parallel to the gate.
  MakeMarkerRow(root.Transform(), kit, "Rift Markers",
                rift + Vector2(0.0f, -(sim::ToSingle(hub.RunGateRadius()) + 0.8f)), {1.0f, 0.0f},
                parts.Markers, parts.MarkerRims);
  if (hub.HasPracticePortal()) {
    const Vector2 facing = ToV2(hub.PracticeFacing());
    // A quarter turn of the facing gives the direction of the row: facing (0, -1) gives (1, 0).
    // The seats therefore stand side by side before the portal, whichever way it faces.
    const Vector2 across(-facing.y, facing.x);
    MakeMarkerRow(root.Transform(), kit, "Practice Markers",
                  ToV2(hub.PracticePortal()) + facing * 1.3f, across, parts.PracticeMarkers,
                  parts.PracticeMarkerRims);
  }
  parts.GuideDots = &MakeGuideDots(root.Transform());
  _stations = &root.AddComponent<HubStationsView>();
  _stations->Configure(parts);
  _stations->Bind(_setup.Runner, _sanctuary.Get());
}

namespace {

// Lower and upper corner of the floor rectangle on the ground plane.
struct FloorBounds {
  Vector2 Lo;
  Vector2 Hi;
};

// The floor spans the inside of the wall boxes.
FloorBounds HubFloorBounds(const game::HubData& hub) {
  // Starts inside out, so the first wall sets both corners.
  Vector2 lo(1e9f), hi(-1e9f);
  float thickness = 1e9f;
  for (const auto& wall : hub.Walls()) {
    lo = glm::min(lo, wall.Min);
    hi = glm::max(hi, wall.Max);
    // The thinnest side of all the boxes is taken as the walls' thickness, since a box's long side
    // says nothing about it.
    thickness = std::min({thickness, wall.Max.x - wall.Min.x, wall.Max.y - wall.Min.y});
  }
  // A hub without walls still gets a floor, 24 by 24 around the origin, with nothing taken off.
  if (hub.Walls().empty()) lo = Vector2(-12.0f), hi = Vector2(12.0f), thickness = 0.0f;
  // Walls reaching from -13 to 13 with a thickness of 1 leave a floor from -12 to 12.
  return {lo + thickness, hi - thickness};
}

// The line to build along, and the side it stands on, which decides between a low and a decorated
// wall.
struct SidedWall {
  RoomView::WallLine Line;
  sim::WallSide Side;
};

// A wall box's face toward the courtyard, clipped to the floor.
SidedWall HubWallLine(const game::HubData::Wall& wall, Vector2 lo, Vector2 hi) {
  const Vector2 size = wall.Max - wall.Min;
  const Vector2 mid = (wall.Min + wall.Max) * 0.5f;
  // The longer side tells which way the wall runs, and the middle's sign which edge faces the
  // courtyard. A north wall from (-13, 12) to (13, 13) with a floor of -12 to 12 gives a line at y
  // = 12, starting at x = -12, 24 long, with its normal pointing south.
  if (size.x >= size.y) {
    const bool north = mid.y > 0.0f;
    const float face = north ? wall.Min.y : wall.Max.y;
    const float from = std::max(wall.Min.x, lo.x), to = std::min(wall.Max.x, hi.x);
    // Start, direction, normal toward the courtyard, and length. Clipping can make the length zero
    // or negative; BuildHub skips such walls.
    return {{{from, face}, {1.0f, 0.0f}, {0.0f, north ? -1.0f : 1.0f}, to - from},
            north ? sim::WallSide::North : sim::WallSide::South};
  }
  const bool east = mid.x > 0.0f;
  const float face = east ? wall.Min.x : wall.Max.x;
  const float from = std::max(wall.Min.y, lo.y), to = std::min(wall.Max.y, hi.y);
  return {{{face, from}, {0.0f, 1.0f}, {east ? -1.0f : 1.0f, 0.0f}, to - from},
          east ? sim::WallSide::East : sim::WallSide::West};
}

}  // namespace

// Replaces whatever was built before with the courtyard. Placed pieces are released and laid
// again, while the dressing is made on the first build and kept. The steps depend on each other:
// the kit comes before all placing, placing before the lights are committed and the pieces merged,
// and the handlers come last.
void RoomView::BuildHub(const game::HubData& hub) {
  const auto scope = game::FrameSpikeProbe::Measure(game::FrameKind::RoomBuild);
  Init();
  ReleasePieces();
  const ThemeKit* kit =
      _setup.HubTheme != nullptr ? _setup.HubTheme.get() : KitFor(sim::RoomTheme::Sanctum);
  // Set before anything is placed, because Put, Surface and TintFloor read the kit from this
  // member.
  _kit = kit;
  // By now the old pieces are released, so after this exception the view is left without them and
  // without a kit.
  if (kit == nullptr) throw sim::InvalidOperationException(std::string(NoKitText));
  const double started = _clock();
  HideFrost();
  // The component is added when a kit first asks for it and then stays. Begin also runs for kits
  // that do not ask for it, so the clusters of the room before are not carried over unannounced.
  if (kit->ClusterLighting && _clusterLighting == nullptr)
    _clusterLighting = &GameObject().AddComponent<RoomClusterLighting>();
  if (_clusterLighting != nullptr) _clusterLighting->Begin(kit, HubSeed, {0.0f, 0.0f, 0.0f});
  // These lists and counters belong to the room before. Walls and props add to them anew, and
  // _lights later decides how many lights the clusters may still use.
  _bays.clear();
  _bayBraziers.clear();
  _props.clear();
  _torches = 0;
  _lights = 0;
  _seed = HubSeed;
  const auto [lo, hi] = HubFloorBounds(hub);
  const float surface = Surface();
  const bool large = !kit->FloorLarge.empty();
  // A large tile covers two by two cells of 2 units, hence 4.
  const float step = large ? 4.0f : 2.0f;
  // Centres start half a step inside the edge: from -12 to 12 with step 4 they run from -10 to 10,
  // six tiles. If the span is not a multiple of the step, the last tile can reach past the edge or
  // leave a strip narrower than half a step.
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
    const auto [line, side] = HubWallLine(wall, lo, hi);
    if (line.Length <= 0.0f) continue;
    // Emptied for each wall, so places noted along one wall do not count on the next.
    _at.clear();
    _atFlush.clear();
    const bool low = side == sim::WallSide::South;
    // The whole length is filled in one go, as no doors divide the courtyard's walls. The low
    // south wall gets no decoration.
    FillWallPlain(line, 0.0f, line.Length, low);
    if (!low) Decorate(side, line);
  }
  if (kit->Corner.IsSet()) {
    const Vector3 s = kit->Corner.ScaledSize();
    // Put multiplies the fit by the piece's scale, so dividing by the scaled size makes the corner
    // exactly CornerSize wide and deep: a piece twice that size gets 0.5. The height is left
    // alone.
    for (const Vector2 corner : {Vector2(lo.x, hi.y), Vector2(hi.x, hi.y)})
      Put(kit->Corner, corner, 0.0f, 0.0f, {CornerSize / s.x, 1.0f, CornerSize / s.z});
    // Kits without a low corner use the full one on the south side as well.
    const ThemePiece& low = kit->LowCorner.IsSet() ? kit->LowCorner : kit->Corner;
    const Vector3 ls = low.ScaledSize();
    for (const Vector2 corner : {Vector2(lo.x, lo.y), Vector2(hi.x, lo.y)})
      Put(low, corner, 0.0f, 0.0f, {CornerSize / ls.x, 1.0f, CornerSize / ls.z});
  }
  DrawHubStations(hub, *kit);
  // Has to follow the last Put, which may add to the clusters. They get what the lights already
  // counted leave of MaxPropLights.
  if (_clusterLighting != nullptr) _clusterLighting->Commit(MaxPropLights - _lights);
  // The door anchors are switched off and not destroyed, so they remain for a later room.
  for (const auto& anchor : _doorAnchors)
    if (platform::GameObject* a = anchor.Get()) a->SetActive(false);
  ApplyLighting();
  DressSanctuary(hub);
  DressStations(hub, *kit);
  DressMannequin(hub);
  // The courtyard has no fitted floors or motes of a room; its backdrop is
  // the valley pair.
  if (_floorTreatments != nullptr) _floorTreatments->Clear();
  if (_ambience != nullptr) _ambience->Apply(kit, {}, HubSeed);
  RoomBackdrop& backdrop = Companion(_backdrop);
  backdrop.SetEnabled(Live());
  // Comes before the lookups below, which find the two textures by name.
  RoomAssets::Register();
  backdrop.ConfigureCourtyard(
      platform::Assets::Find<platform::Texture>("RoomBackdrops/ValleyFar"),
      platform::Assets::Find<platform::Texture>("RoomBackdrops/ValleyNear"));
  // Merging waits until everything is placed. Holders in _apart, which DrawHubStations filled, are
  // handed over to be kept out of it.
  _batches->Merge(*_pieces, _apart);
  _lastBuildMs = static_cast<float>(_clock() - started);
  _built = nullptr;
  // Keeps the address and no copy, so the hub data has to outlive its use through this pointer.
  _builtHub = &hub;
  // Called last, so a handler finds the finished courtyard; empty handlers are skipped.
  for (const auto& handler : Rebuilt)
    if (handler) handler();
}

// Without hub pieces neither stations nor braziers are placed. All go through one helper, which
// lists each holder in _apart.
void RoomView::DrawHubStations(const game::HubData& hub, const ThemeKit& kit) {
  if (_setup.Hub == nullptr) return;
  const HubPieces& pieces = *_setup.Hub;
  const game::HubPoints points = hub.ToPoints();
  // The stations and their braziers answer the players: none is merged.
  const auto station = [&](const ThemePiece& piece, Vector2 centre, float yaw, PieceMade made) {
    // An unset piece gives null and is not listed, so a kit may lack a station's model.
    if (platform::GameObject* holder = Put(piece, centre, 0.0f, yaw, One, made))
      _apart.push_back(holder);
  };
  for (std::size_t i = 0; i < points.Pedestals.size() && !pieces.Pedestals.empty(); ++i) {
    // With fewer models than pedestals the last one repeats: two models on four pedestals are used
    // as 0, 1, 1, 1. The loop's test for an empty list keeps the index in range.
    const ThemePiece& pedestal = pieces.Pedestals[std::min(i, pieces.Pedestals.size() - 1)];
    station(pedestal, ToV2(points.Pedestals[i]), 180.0f, {});
  }
  // The rift faces the courtyard's south, where the party gathers.
  station(pieces.Rift, ToV2(hub.Portal()), 180.0f, {});
  // The yaw is taken from the opposite of the facing, so the model's front is expected on its
  // negative z side: facing (1, 0) gives -90 degrees.
  if (hub.HasPracticePortal())
    station(pieces.PracticePortal, ToV2(hub.PracticePortal()),
            YawToFace(-ToV2(hub.PracticeFacing())), {});
  if (hub.HasWaystone()) station(pieces.Waystone, ToV2(hub.Waystone()), 90.0f, {});
  if (hub.HasLedger()) station(pieces.Ledger, ToV2(hub.Ledger()), -90.0f, {});
  if (hub.HasCompanions()) station(pieces.Companions, ToV2(hub.Companions()), 90.0f, {});
  if (hub.HasWardrobe()) station(pieces.Wardrobe, ToV2(hub.Wardrobe()), -90.0f, {});
  // Braziers flank the rift.
  const Vector2 rift = ToV2(hub.Portal());
  // One stands 3.4 to each side of the portal and 1.5 to its south. The piece comes from the room
  // kit and not from the hub pieces, and DressBrazier is handed along for its dressing.
  for (float side : {-1.0f, 1.0f})
    station(kit.Brazier, rift + Vector2(side * 3.4f, -1.5f), 180.0f, Made(DressBrazier));
}

}  // namespace presentation
