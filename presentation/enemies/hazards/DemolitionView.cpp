/*
 * Draws one barrel per spot of the sim world and plays the blast of one going off. Each call of
 * Show matches views to spots by index, builds missing views from shared meshes and materials, and
 * hides views past the end of the list. Height, marker and lamp are worked out anew from the
 * spot's ticks, and a view remembers just enough of the last call to notice that a cue or fuse has
 * changed. PlayBlast stands apart and uses no view state.
 */
#include "presentation/enemies/hazards/DemolitionView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "platform/assets/Assets.h"
#include "platform/assets/StandInAssets.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/shaders/DangerShaders.h"
#include "platform/render/shaders/EffectShaders.h"
#include "presentation/enemies/BlastDome.h"
#include "presentation/enemies/hazards/ElementalGroundSurface.h"
#include "presentation/enemies/hazards/HazardView.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/FloorHeights.h"
#include "presentation/looks/GroundMarks.h"
#include "sim/combat/Demolition.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BarrelSpot.h"
#include "sim/core/tuning/TuningFunctions.h"

namespace presentation {

namespace {

using platform::Vector2;
using platform::Vector3;

constexpr float Pi = std::numbers::pi_v<float>;
constexpr int FuseWarningTicks = 30;  // Ticks of 1 s

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

platform::MaterialPtr Lit(const char* name, Colour colour, float metallic) {
  auto m = std::make_shared<platform::Material>("Velmora/Lit", name);
  m->SetColor("_Color", colour);
  if (m->HasProperty("_BaseColor")) m->SetColor("_BaseColor", colour);
  if (m->HasProperty("_Metallic")) m->SetFloat("_Metallic", metallic);
  return m;
}

platform::MeshRenderer& Cylinder(platform::Transform& parent, const char* name, float y, float w,
                                 float h, const platform::MaterialPtr& material) {
  auto& object = platform::GameObject::Create(name, &parent);
  object.Transform().SetLocalPosition(Vector3(0.0f, y, 0.0f));
  // The height is halved, as for a mesh 2 units tall at scale 1: the lid's 0.1 becomes a y scale
  // of 0.05.
  object.Transform().SetLocalScale(Vector3(w, h / 2.0f, w));
  return object.AddComponent<platform::MeshRenderer>(
      platform::Assets::Find<platform::Mesh>("Cylinder"), material);
}

}  // namespace

// Runs from 0 with a full warning length left to 1 when the fuse is due, and stays at 1
// afterwards. For fuseTick 130, a warningTick of 100 gives 0, 115 gives 0.5 and 135 gives 1.
float DemolitionView::FuseProgress(int fuseTick, float warningTick) {
  const float r =
      (static_cast<float>(fuseTick) - warningTick) / static_cast<float>(FuseWarningTicks);
  if (r < 0.0f) return 1.0f;
  return 1.0f - std::min(r, 1.0f);
}

// A cosine between 0 and 1 whose phase, 2p + 3p*p, is counted in turns, so the pulse speeds up
// from 2 turns per unit of p to 8. Both p = 0 and p = 1 (5 whole turns) give 1.
float DemolitionView::FusePulse(float p) {
  return std::cos((2.0f * p + 3.0f * p * p) * 2.0f * Pi) * 0.5f + 0.5f;
}

platform::MeshPtr DemolitionView::BuildStaves(const char* name, const std::vector<Vector2>& profile,
                                              float gap, bool tangents) {
  std::vector<Vector3> positions;
  std::vector<platform::Vector4> tangent;
  std::vector<std::uint32_t> indices;
  const int rows = static_cast<int>(profile.size());
  // Each stave has vertices of its own, which lets a gap open between neighbours. A gap of 0.025
  // trims 0.75 degrees off each side of a 30 degree stave, leaving 1.5 degrees between two.
  for (int d = 0; d < 12; ++d) {
    const float a0 = (static_cast<float>(d) + gap) * 2.0f * Pi / 12.0f;
    const float a1 = (static_cast<float>(d) + 1.0f - gap) * 2.0f * Pi / 12.0f;
    const auto base = static_cast<std::uint32_t>(positions.size());
    for (int i = 0; i < rows; ++i) {
      const float r = profile[static_cast<std::size_t>(i)].x;
      const float h = profile[static_cast<std::size_t>(i)].y;
      positions.emplace_back(std::cos(a0) * r, h, std::sin(a0) * r);
      positions.emplace_back(std::cos(a1) * r, h, std::sin(a1) * r);
      // The tangent holds the outward direction, tipped down on the first two rows and up on the
      // last two. In the outline hull those rows are the end caps.
      const float w = i < 2 ? -0.5f : (i >= rows - 2 ? 0.5f : 0.0f);
      tangent.emplace_back(std::cos(a0), w, std::sin(a0), 1.0f);
      tangent.emplace_back(std::cos(a1), w, std::sin(a1), 1.0f);
      // Row 0 has no row below to join. Each later row adds two triangles, so 5 rows make 10
      // vertices and 24 indices per stave.
      if (i == 0) continue;
      const std::uint32_t p0 = base + static_cast<std::uint32_t>(2 * (i - 1));
      const std::uint32_t c0 = base + static_cast<std::uint32_t>(2 * i);
      indices.insert(indices.end(), {p0, c0, p0 + 1, p0 + 1, c0, c0 + 1});
    }
  }
  auto mesh = std::make_shared<platform::Mesh>(name);
  mesh->SetPositions(std::move(positions));
  mesh->SetIndices(0, std::move(indices));
  mesh->RecalculateNormals();
  if (tangents) mesh->SetTangents(std::move(tangent));
  return mesh;
}

// Show calls this when a spot first exists, with _paint as the sign that it has run. The views all
// point at these same materials and meshes.
void DemolitionView::Make() {
  platform::StandInAssets::Register();
  platform::EffectShaders::Register();
  platform::DangerShaders::Register();
  _paint = Lit("Powder keg paint", Colour(0.71f, 0.34f, 0.13f, 1.0f), 0.0f);
  _paint->EnableKeyword("_EMISSION");
  _iron = Lit("Powder keg iron", Colour(0.59f, 0.61f, 0.63f, 1.0f), 0.28f);
  _outline =
      std::make_shared<platform::Material>(platform::EffectShaders::Outline, "Powder keg outline");
  _outline->SetColor("_OutlineColor", OutlineRed);
  _outline->SetFloat("_OutlineWidth", OutlineWidth);
  _outline->SetFloat("_Smooth", 1.0f);
  _outline->SetFloat("_ScreenAligned", 1.0f);
  _lidOutline =
      std::make_shared<platform::Material>(platform::DangerShaders::DangerLine, "Powder keg lid");
  _lidOutline->SetColor("_Color", OutlineRed);
  _ground = std::make_shared<platform::Material>(platform::EffectShaders::GroundFx, "Barrel spot");
  _staves =
      BuildStaves("Powder keg staves",
                  {{0.37f, 0.05f}, {0.43f, 0.26f}, {0.47f, 0.61f}, {0.43f, 0.96f}, {0.37f, 1.17f}},
                  0.025f, false);
  _outlineHull = BuildStaves("Powder keg outline hull",
                             {{0.0f, 0.05f},
                              {0.37f, 0.05f},
                              {0.43f, 0.26f},
                              {0.47f, 0.61f},
                              {0.43f, 0.96f},
                              {0.385f, 1.11f},
                              {0.385f, 1.21f},
                              {0.0f, 1.21f}},
                             0.0f, true);
}

DemolitionView::Spot& DemolitionView::CreateSpot() {
  auto spot = std::make_unique<Spot>();
  auto& root = platform::GameObject::Create("Demolition spawn spot", &Transform());
  auto& barrel = platform::GameObject::Create("Powder barrel", &root.Transform());
  spot->Root = &root;
  spot->Barrel = &barrel;
  platform::Transform& b = barrel.Transform();
  auto& staves = platform::GameObject::Create("Wooden staves", &b);
  staves.AddComponent<platform::MeshRenderer>(_staves, _paint);
  Cylinder(b, "Lower iron hoop", 0.25f, 0.87f, 0.095f, _iron);
  Cylinder(b, "Upper iron hoop", 0.97f, 0.88f, 0.095f, _iron);
  Cylinder(b, "Wooden lid", LidCenter, LidDiameter, LidHeight, _paint);
  Cylinder(b, "Iron bung", 1.23f, 0.35f, 0.09f, _iron);
  // The cap wears the shared paint, so its glow has to come from a property block; changing the
  // material would light the staves and the lid too.
  spot->Lamp = &Cylinder(b, "Fuse cap", 1.3f, 0.26f, 0.1f, _paint);
  auto& hull = platform::GameObject::Create("Barrel silhouette", &b);
  auto& hullRenderer = hull.AddComponent<platform::MeshRenderer>(_outlineHull, _outline);
  hullRenderer.SetCastShadows(false);
  hullRenderer.SetReceiveShadows(false);
  platform::LineRenderer& rim =
      ElementalGroundSurface::NewOutline(b, "Barrel lid rim", _lidOutline);
  // The lid spans 1.11 to 1.21, so the rim sits 0.004 above its top. The ring's radius, 0.385, is
  // half of LidDiameter; a new lid size must be carried over to these numbers and to the hull
  // profile in Make.
  rim.Transform().SetLocalPosition(Vector3(0.0f, 1.214f, 0.0f));
  rim.SetWidthMultiplier(OutlineWidth);
  std::vector<Vector3> ring;
  for (int k = 0; k < 40; ++k) {
    const float a = static_cast<float>(k) * 2.0f * Pi / 40.0f;
    // Laid in x and y because NewOutline turns the line's object 90 degrees about x, which puts
    // the circle flat on the lid.
    ring.emplace_back(std::cos(a) * 0.385f, std::sin(a) * 0.385f, 0.0f);
  }
  rim.SetPositions(std::move(ring));
  auto& marker = platform::GameObject::Create("Spawn marker", &root.Transform());
  marker.Transform().SetLocalPosition(Vector3(0.0f, 0.04f, 0.0f));
  marker.Transform().SetLocalRotation(platform::AngleAxis(90.0f, platform::Axes::Right));
  spot->Marker = &marker.AddComponent<platform::MeshRenderer>(
      platform::Assets::Find<platform::Mesh>("Quad"), _ground);
  _spots.push_back(std::move(spot));
  return *_spots.back();
}

void DemolitionView::Show(const game::GameLoop& loop, const EffectLibrary& effects) {
  const sim::SimWorld& world = loop.World();
  if (!world.BarrelSpots.empty() && !_paint) Make();
  const float motion = loop.MotionTick();
  const float warning = loop.WarningTick();
  const float cueLength = static_cast<float>(sim::Demolition::CueDuration);
  for (std::size_t k = 0; k < world.BarrelSpots.size(); ++k) {
    const sim::BarrelSpot& spot = world.BarrelSpots[k];
    Spot& view = k == _spots.size() ? CreateSpot() : *_spots[k];
    platform::GameObject* root = view.Root.Get();
    if (root == nullptr) continue;
    root->SetActive(true);
    root->Transform().SetPosition(game::SimSpace::ToWorld(spot.Position, 0.0f));
    const int cue = spot.CueTick;
    const bool solid = spot.Solid();
    // A cue was running at the last call and is now gone with no barrel standing, so sinking
    // starts from the height reached. A solid barrel that goes with no cue before it has no height
    // to sink from and disappears in one call.
    if (cue <= 0 && !solid && view.CueTick >= 1) {
      view.RetractFrom = view.Rise;
      view.RetractTick = motion;
    }
    // Sinking takes half a cue's length and is eased at both ends: from a height of 0.8, a = 0.5
    // leaves 0.4 and a = 1 leaves nothing.
    const float a = Clamp01((motion - view.RetractTick) / (cueLength * 0.5f));
    const float retract = view.RetractFrom * (1.0f - (3.0f * a * a - 2.0f * a * a * a));
    float rise = retract;
    // The rise nears 1 as the cue's tick comes close: a quarter of the cue left gives 0.75. The
    // larger height wins, so a cue that starts during a sink does not make the barrel jump down.
    if (solid)
      rise = 1.0f;
    else if (cue >= 1)
      rise = std::max(retract, 1.0f - Clamp01((static_cast<float>(cue) - warning) / cueLength));
    if (retract <= 0.0f || solid) view.RetractFrom = 0.0f;
    view.Rise = rise;
    view.CueTick = cue;
    const bool cueRuns = cue >= 1;
    if (platform::GameObject* barrel = view.Barrel.Get()) {
      barrel->SetActive(cueRuns || rise > 0.0f || solid);
      // At rise 0 the barrel is 1.35 down, exactly the top of the resting fuse cap (1.3 plus half
      // of 0.1), so nothing sticks out of the floor.
      barrel->Transform().SetLocalPosition(Vector3(0.0f, -(1.0f - rise) * SinkDepth, 0.0f));
    }
    // Acts only on a change, so the warning is not started again by every call. Hide zeroes the
    // stored tick, so a fuse still burning counts as new when the spot is shown again.
    if (spot.FuseTick != view.FuseTick) {
      view.FuseTick = spot.FuseTick;
      if (spot.FuseTick > 0) {
        if (!view.Fuse) {
          auto& object = platform::GameObject::Create("Barrel blast warning", &root->Transform());
          view.Fuse = &object.AddComponent<HazardView>();
        }
        view.Fuse->Show(effects, loop, 0, sim::HazardKind::DeathBlast, spot.Position, 3.0f,
                        spot.FuseTick - FuseWarningTicks, spot.FuseTick,
                        FloorHeights::At(root->Transform().Position()), 0, sim::Vec2{});
      } else if (HazardView* fuse = view.Fuse.Get()) {
        fuse->End();
      }
    }
    if (platform::MeshRenderer* marker = view.Marker.Get()) {
      const bool on = !solid && rise <= 0.0f && !cueRuns;
      marker->SetEnabled(on);
      if (on) {
        GroundOutline::Paint(*marker, _block, 0.46f, 0.1f, Colour(0.62f, 0.4f, 0.18f, 0.6f));
      }
    }
    platform::MeshRenderer* lamp = view.Lamp.Get();
    if (lamp != nullptr && (cueRuns || solid)) {
      const bool lit = spot.FuseTick >= 1;
      const float o = lit ? FusePulse(FuseProgress(spot.FuseTick, warning)) : 0.0f;
      _block.Clear();
      _block.SetColor("_BaseColor", lit ? Armed : Ready);
      _block.SetColor("_EmissionColor", lit ? Armed * (1.0f + 3.0f * o) : Ready * 0.18f);
      lamp->SetPropertyBlock(_block);
      const float u = lit ? 1.0f + 0.3f * o : 1.0f;
      // These are the sizes CreateSpot gave the cap and must be kept in step with it. At a full
      // pulse, o = 1, the cap is 1.3 times as large and its emission is 4 times Armed.
      lamp->Transform().SetLocalScale(Vector3(0.26f * u, 0.05f * u, 0.26f * u));
    }
  }
  for (std::size_t k = world.BarrelSpots.size(); k < _spots.size(); ++k) Hide(*_spots[k]);
}

void DemolitionView::Hide(Spot& spot) {
  if (HazardView* fuse = spot.Fuse.Get()) fuse->End();
  // Zeroed heights and ticks make a spot shown again start from an empty floor instead of
  // finishing an old sink.
  spot.FuseTick = spot.CueTick = 0;
  spot.Rise = spot.RetractFrom = 0.0f;
  if (platform::GameObject* root = spot.Root.Get()) root->SetActive(false);
}

void DemolitionView::Clear() {
  for (auto& spot : _spots) Hide(*spot);
}

// The scorch mark does not depend on the effect: without a registered template the dome is skipped
// and the mark is still placed.
void DemolitionView::PlayBlast(const EffectLibrary& effects, GroundMarks* marks, sim::Vec2 position,
                               float radius) {
  const Vector3 p = game::SimSpace::ToWorld(position, 0.0f);
  if (marks != nullptr) marks->Place(p, GroundMarkKind::Scorch, 3.0f * radius, 1.0f, 6.0f);
  if (effects.DeathBlast.empty() || !platform::Assets::Detail::HasTemplate(effects.DeathBlast))
    return;
  platform::GameObject* copy = platform::Assets::Instantiate(effects.DeathBlast, nullptr);
  if (copy == nullptr) return;
  copy->Transform().SetPosition(p);
  copy->SetActive(true);
  if (auto* dome = copy->GetComponent<BlastDome>()) dome->Play(radius, Ready);
}

void DemolitionView::OnDestroy() {
  _paint.reset();
  _iron.reset();
  _ground.reset();
  _outline.reset();
  _lidOutline.reset();
  _staves.reset();
  _outlineHull.reset();
}

}  // namespace presentation
