/*
 * Draws the Warden's rift hold: domes on the rifts, tethers to them, a shell round the body, the
 * wind-up's floor warning and the collapse wave. Step is the per-frame entry; it moves a set of
 * eased 0 to 1 levels toward the sim state, and the drawing methods read those levels. Floor
 * shapes go through one shared painter between BeginPaint and EndPaint, and one property block
 * serves every dome and the shell in turn. Clear hides everything for reuse, while Destroy removes
 * the objects.
 */
#include "presentation/bosses/warden/WardenHoldView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "game/world/SimSpace.h"
#include "platform/assets/Assets.h"
#include "platform/core/Time.h"
#include "presentation/bosses/staging/ForgeVentShield.h"
#include "presentation/bosses/staging/WardenLook.h"
#include "presentation/kit/EnemyLook.h"
#include "presentation/kit/ViewClocks.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/tuning/TuningBossStaging.h"
#include "sim/core/tuning/TuningBosses.h"
#include "sim/core/tuning/TuningCore.h"

namespace presentation {

namespace {

using platform::Color;
using platform::Vector3;
using sim::Vec2;

constexpr const char* kColor = "_Color";
constexpr const char* kFlash = "_Flash";
constexpr const char* kBase = "_Base";
constexpr const char* kSpec = "_Spec";
constexpr const char* kCap = "_Cap";
constexpr const char* kFresnel = "_FresnelPower";

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
float Smooth(float t) {
  const float x = Clamp01(t);
  return x * x * (3.0f - 2.0f * x);
}
// Moves by at most step and never overshoots, so a level lands exactly on 0 or 1. Later tests such
// as _rise <= 0 depend on that.
float Toward(float x, float target, float step) {
  return x < target ? std::min(target, x + step) : std::max(target, x - step);
}
float TickSeconds() {
  static const float s = sim::ToSingle(sim::Tuning::TickSeconds);
  return s;
}
Color Gained(Color c, float k, float alpha) { return Color(c.r * k, c.g * k, c.b * k, alpha); }
float Now() { return platform::Time::ScaledTime(); }

bool Is(const sim::AiState& ai, sim::AiStage stage) {
  return ai.State.Attack == sim::AiAttack::RiftHold && ai.State.Stage == stage;
}

}  // namespace

// Both materials are optional. Without the arc there are no tethers and no wall, and without the
// dome material no domes and no shell; the drawing methods check for the missing renderers, and
// the floor shapes of the domes and the collapse are still painted.
WardenHoldView::WardenHoldView(platform::MeshRenderer* footprint, platform::Transform& parent,
                               platform::MaterialPtr arc)
    : _floor(footprint, parent, "WardenHold") {
  _tetherPoints.resize(TetherPoints);
  _tell.reserve(8);
  if (arc != nullptr) {
    for (auto& tether : _tethers) {
      platform::GameObject& object = platform::GameObject::Create("WardenHoldTether", &parent);
      auto& line = object.AddComponent<platform::LineRenderer>();
      line.SetMaterial(arc);
      // Tether points are set in world space, so the parent's movement must not be added to them.
      line.SetUseWorldSpace(true);
      line.SetPositionCount(TetherPoints);
      line.SetCastShadows(false);
      line.SetReceiveShadows(false);
      line.SetEnabled(false);
      tether = &line;
    }
    platform::GameObject& wall = platform::GameObject::Create("WardenCollapseWall", &parent);
    _wallMesh = std::make_shared<platform::Mesh>("WardenCollapseWall");
    _wallMesh->MarkDynamic();
    auto& renderer = wall.AddComponent<platform::MeshRenderer>(_wallMesh, arc);
    renderer.SetCastShadows(false);
    renderer.SetReceiveShadows(false);
    renderer.SetEnabled(false);
    _wall = &renderer;
    const std::size_t columns = WallSegments + 1;
    // Room for four full rings, each column having two vertices and six indices; more origins
    // would only make the vectors grow.
    _wallPoints.reserve(columns * 2 * 4);
    _wallColours.reserve(columns * 2 * 4);
    _wallUvs.reserve(columns * 2 * 4);
    _wallQuads.reserve(columns * 6 * 4);
  }
  if (!platform::Assets::Has(platform::AssetKind::Material, "WardenNovaDome")) return;
  const platform::MaterialPtr dome = platform::Assets::Find<platform::Material>("WardenNovaDome");
  if (dome == nullptr) return;
  _shellMesh = ForgeVentShield::ShellMesh(180.0f);
  if (platform::MeshRenderer* shell = Hemisphere("WardenHoldShell", dome, parent)) {
    _renderer = shell;
    _shell = &shell->Transform();
  }
  for (auto& d : _domes) d = Hemisphere("WardenHoldDome", dome, parent);
}

WardenHoldView::~WardenHoldView() = default;

// Makes a dome or the shell from the shared mesh and leaves it inactive until a draw call shows
// it. It needs _shellMesh to be built first.
platform::MeshRenderer* WardenHoldView::Hemisphere(const char* name,
                                                   const platform::MaterialPtr& material,
                                                   platform::Transform& parent) {
  platform::GameObject& object = platform::GameObject::Create(name, &parent);
  auto& r = object.AddComponent<platform::MeshRenderer>(_shellMesh, material);
  r.SetCastShadows(false);
  r.SetReceiveShadows(false);
  // Every property once, so later frames only overwrite.
  r.SwapPropertyBlock(_block);
  _block.SetColor(kColor, Color(0.0f));
  for (const char* p : {kFlash, kBase, kSpec, kCap, kFresnel}) _block.SetFloat(p, 0.0f);
  r.SwapPropertyBlock(_block);
  object.SetActive(false);
  return &r;
}

// Hits with no shell showing are ignored. Otherwise the flash restarts at full, and the domes and
// the shell both read it.
void WardenHoldView::Struck() {
  if (_shellRise > 0.0f) _flashAt = Now();
}

// Falls in a straight line over 0.18 s, so it is 0.5 after 0.09 s.
float WardenHoldView::Flash() const { return Clamp01(1.0f - (Now() - _flashAt) / 0.18f); }

// `fine` is the tick with its fraction, compared below with the state's start and end ticks, while
// dt drives the easing. Levels are updated before anything is drawn, and the centre must be stored
// before Domes, whose tethers start from it.
void WardenHoldView::Step(const sim::WardenState& state, Vec2 centre, float fine, float dt,
                          Vec2 wallCentre, float wallRadius) {
  const std::size_t domes = state.HoldDomes.size();
  // Count and places change only while the sim lists domes. Once the list empties the last ones
  // are kept, so they can fade out over 0.12 s where they stood; fading in takes 0.4 s.
  if (domes >= 1) {
    _count = static_cast<int>(std::min<std::size_t>(domes, Slots));
    for (int i = 0; i < _count; ++i)
      _rifts[static_cast<std::size_t>(i)] = state.HoldDomes[static_cast<std::size_t>(i)];
    _rise = Toward(_rise, 1.0f, dt / 0.4f);
  } else {
    _rise = Toward(_rise, 0.0f, dt / 0.12f);
  }
  const bool tell = Is(state.Ai, sim::AiStage::WindUp);
  const bool bursting = Is(state.Ai, sim::AiStage::Bursting);
  const float charge = tell ? Clamp01(StateClock::Phase(state.Ai, fine)) : 0.0f;
  _shellUp = state.InHold();
  _shellRise = Toward(_shellRise, _shellUp ? 1.0f : 0.0f, dt / 0.3f);
  _open = Toward(_open, WardenLook::ShellOpen(&state) ? 1.0f : 0.0f, dt / 0.4f);
  Tell(state, fine, charge, wallCentre, wallRadius);
  _centre = centre;
  _floor.BeginPaint();
  Domes(state, fine, dt, charge, bursting);
  if (bursting) Collapse(state, fine, wallCentre, wallRadius);
  // The wall is switched on only after Collapse has filled its mesh for this frame, so an old
  // shape never shows.
  if (platform::MeshRenderer* wall = _wall.Get(); wall != nullptr && wall->Enabled() != bursting)
    wall->SetEnabled(bursting);
  DrawShell(centre);
  _floor.EndPaint();
}

void WardenHoldView::Tell(const sim::WardenState& state, float fine, float charge, Vec2 wallCentre,
                          float wallRadius) {
  _tell.clear();
  float secondsLeft = 1.0f;
  if (Is(state.Ai, sim::AiStage::WindUp)) {
    // The warning covers the ground outside each dome. A ring is given by its middle radius and
    // width, so an inner edge of 2 and an outer of 12 make radius 7 and width 10. The outer reach
    // goes past the arena wall, and RingWalled is given the wall to cut it there.
    const sim::SimScalar inner = sim::Tuning::WardenDomeRadius;
    const sim::SimScalar outer =
        sim::Tuning::WardenDomeDistance + sim::Tuning::BossArenaRadius + sim::SimScalar(1);
    const sim::SimScalar half = sim::SimScalar::FromRaw(1LL << 31);
    for (const Vec2 dome : state.HoldDomes) {
      BossTelegraphs::Shape s = BossTelegraphs::RingWalled(
          dome, (inner + outer) * half, outer - inner, wallCentre, sim::FromSingle(wallRadius));
      s.Layers = 3;
      s.Front = 1.0f;
      _tell.push_back(s);
    }
    secondsLeft = (static_cast<float>(state.Ai.StateEndTick) - fine) * TickSeconds();
  }
  // Called in every stage: outside the wind-up the list is empty and the charge zero, which
  // replaces the last warning.
  _floor.Telegraph(_tell, EnemyLook::TelegraphColour, charge, secondsLeft, false);
}

void WardenHoldView::Domes(const sim::WardenState& state, float fine, float dt, float charge,
                           bool bursting) {
  const float fade = Smooth(_rise);
  // Full as the burst begins and gone 0.2 s later. The domes have no radius by then, so it shows
  // only on the tethers.
  const float kick = bursting
                         ? Clamp01(1.0f - (fine - static_cast<float>(state.Ai.StateStartTick)) *
                                              TickSeconds() / 0.2f)
                         : 0.0f;
  const float flash = Flash();
  // Squaring the charge holds most of the change back to the end of the wind-up. At half charge
  // the gain is 1.55 and the domes keep 75 percent of their radius; at full charge the gain is 3.2
  // and the radius zero.
  const float c = std::min(charge, 1.0f);
  const float gain = 1.0f + 2.2f * c * c;
  const float rattle = 0.14f * c * c;
  const float stand = bursting ? 0.0f : 1.0f - c * c;
  const float radius = sim::ToSingle(sim::Tuning::WardenDomeRadius) * stand;
  for (int i = 0; i < Slots; ++i) {
    const auto k = static_cast<std::size_t>(i);
    // An unused or fully faded slot is hidden at once, and its tether level is reset so that the
    // next one grows from the centre again.
    if (i >= _count || _rise <= 0.0f) {
      _tether[k] = 0.0f;
      if (platform::MeshRenderer* d = _domes[k].Get(); d != nullptr && d->GameObject().ActiveSelf())
        d->GameObject().SetActive(false);
      if (platform::LineRenderer* t = _tethers[k].Get(); t != nullptr && t->Enabled())
        t->SetEnabled(false);
      continue;
    }
    // Bit i of DomesHeld belongs to dome i. The size test stops a dome that is only fading out
    // from counting as held.
    const bool held =
        i < static_cast<int>(state.HoldDomes.size()) && (state.DomesHeld & (1 << i)) != 0;
    _held[k] = Toward(_held[k], held ? 1.0f : 0.0f, dt / 0.15f);
    // A held dome ignores both the burst kick and the shell's hit flash.
    const float flare = held ? 0.0f : std::max(kick, flash);
    // The shake runs on sim ticks and each dome gets its own phase, so they don't move together.
    // It reaches 0.14 at full charge and moves only the dome; the floor shapes and the tether stay
    // on the rift.
    const float clock = 31.0f * TickSeconds() * fine;
    const float fi = static_cast<float>(i);
    const Vec2 shake(sim::FromSingle(rattle * std::sin(2.1f * fi + clock)),
                     sim::FromSingle(rattle * std::sin(4.3f * fi + 1.37f * clock)));
    const Vec2 at = _rifts[k];
    if (radius > 0.01f) {
      const sim::SimScalar r = sim::FromSingle(radius);
      _floor.Paint(BossTelegraphs::Circle(at, r),
                   Gained(WardenLook::DomeGold, 1.8f * gain,
                          (flare + 1.0f) * (0.1f + 0.16f * Clamp01(_held[k]))),
                   0.0f, fade, false);
      // The rim is never wider than the radius, so it stays a valid ring while the dome shrinks.
      _floor.Paint(BossTelegraphs::Ring(at, r, sim::FromSingle(std::min(radius, 0.22f))),
                   Gained(WardenLook::DomeGold, 3.2f * gain, 1.0f), 0.0f, fade, false);
    }
    DrawDome(i, at + shake, radius > 0.01f, 2.0f * radius, fade, _held[k], flare, gain - 1.0f);
    DrawTether(i, state, _centre, at, held, fade, flare, fine, dt);
  }
}

// `charge` here is the gain above 1, from 0 to 2.2, not the wind-up's phase. Brightness adds up
// before scaling: an idle dome gets 1.7, and one at full flare with no charge 3.6 times 1.7, or
// 6.12.
void WardenHoldView::DrawDome(int i, Vec2 at, bool visible, float diameter, float fade, float held,
                              float flare, float charge) {
  platform::MeshRenderer* dome = _domes[static_cast<std::size_t>(i)].Get();
  if (dome == nullptr) return;
  platform::GameObject& object = dome->GameObject();
  if (object.ActiveSelf() != visible) object.SetActive(visible);
  if (!visible) return;
  platform::Transform& t = dome->Transform();
  t.SetPosition(game::SimSpace::ToWorld(at, 0.04f));
  // The dome rises by height alone, its width already full. The small floor keeps the scale from
  // collapsing to zero.
  t.SetLocalScale(Vector3(diameter, std::max(fade, 0.01f) * diameter, diameter));
  // The renderer's block is swapped out, written and swapped back. The second swap is essential:
  // without it the new values would stay in _block and the next renderer would be given the wrong
  // block.
  dome->SwapPropertyBlock(_block);
  _block.SetColor(kColor,
                  Gained(WardenLook::DomeGold, (1.0f + 0.25f * held + 2.6f * flare + charge) * 1.7f,
                         0.85f * fade));
  _block.SetFloat(kFlash, 0.0f);
  _block.SetFloat(kBase, 0.12f * charge + 0.45f * flare + 0.15f * Clamp01(held) + 0.05f);
  _block.SetFloat(kFresnel, 2.4f);
  _block.SetFloat(kSpec, (flare + 1.0f) * 0.8f);
  _block.SetFloat(kCap, 0.3f * flare + 0.25f);
  dome->SwapPropertyBlock(_block);
}

void WardenHoldView::DrawTether(int i, const sim::WardenState&, Vec2 centre, Vec2 dome, bool held,
                                float fade, float flare, float fine, float dt) {
  const auto k = static_cast<std::size_t>(i);
  platform::LineRenderer* line = _tethers[k].Get();
  if (line == nullptr) return;
  // A tether shows while the shell is up and its dome isn't held, and it grows or shrinks over
  // 0.12 s.
  _tether[k] = Toward(_tether[k], _shellUp && !held ? 1.0f : 0.0f, dt / 0.12f);
  const bool on = _tether[k] > 0.0f;
  if (line->Enabled() != on) line->SetEnabled(on);
  if (!on) return;
  const Vector3 from = game::SimSpace::ToWorld(centre, 1.4f);
  const Vector3 to = game::SimSpace::ToWorld(dome, 1.4f);
  const Vector3 span = to - from;
  // A dome almost on the centre gives no direction to normalize, so a fixed one stands in. Both
  // ends share one height, so the cross product with up below doesn't vanish.
  const Vector3 direction =
      glm::dot(span, span) > 0.01f ? glm::normalize(span) : platform::Axes::Forward;
  const Vector3 side = glm::cross(direction, platform::Axes::Up);
  // Changes only every second tick, so the bolt jumps between shapes instead of waving smoothly.
  const float step = std::floor(0.5f * fine);
  for (int p = 0; p < TetherPoints; ++p) {
    const float fp = static_cast<float>(p);
    // The ends carry no jag, which keeps them on the centre and the dome.
    const float jag = p == 0 || p == TetherPoints - 1
                          ? 0.0f
                          : 0.28f * std::sin(5.0f * step + 11.0f * fp + static_cast<float>(i));
    // All points are squeezed toward the centre as the level drops: at 0.5 the last point lies
    // halfway to the dome.
    const float along = Clamp01(fp / (TetherPoints - 1) * _tether[k]);
    line->SetPosition(p, from + span * along + side * jag + platform::Axes::Up * (0.4f * jag));
  }
  line->SetWidthMultiplier(0.32f + 0.28f * Clamp01(flare));
  const Color tone = Gained(WardenLook::TetherTone(), (1.0f + 2.6f * flare) * 2.4f, fade);
  // A new gradient allocates: only when the colour changes.
  if (tone != _tetherTone[k]) {
    _tetherTone[k] = tone;
    line->SetColors(tone, tone);
  }
}

// Without a shell renderer, or with an alpha too low to see, this returns before the floor ring,
// so shell and ring vanish together. The rise level keeps its value while the alpha hides it, so
// the shell returns without growing again.
void WardenHoldView::DrawShell(Vec2 centre) {
  platform::MeshRenderer* shell = _renderer.Get();
  if (shell == nullptr) return;
  platform::GameObject& object = shell->GameObject();
  if (_shellRise <= 0.0f) {
    if (object.ActiveSelf()) object.SetActive(false);
    return;
  }
  const float fade = Smooth(_shellRise);
  const float flash = Flash();
  const float alpha = WardenLook::ShellAlpha(_open);
  if (alpha <= 0.002f) {
    if (object.ActiveSelf()) object.SetActive(false);
    return;
  }
  if (!object.ActiveSelf()) object.SetActive(true);
  const float d = 2.0f * WardenLook::ShellRadius;
  shell->Transform().SetPosition(game::SimSpace::ToWorld(centre, 0.04f));
  shell->Transform().SetLocalScale(Vector3(d, std::max(fade, 0.01f) * d, d));
  shell->SwapPropertyBlock(_block);
  _block.SetColor(kColor,
                  Gained(WardenLook::DomeGold, (1.0f + 3.0f * flash) * 1.15f, fade * alpha));
  _block.SetFloat(kFlash, 0.0f);
  _block.SetFloat(kBase, 0.45f * flash + WardenLook::ShellBase(_open));
  _block.SetFloat(kFresnel, 2.4f);
  _block.SetFloat(kSpec, (flash + 1.0f) * 0.9f);
  _block.SetFloat(kCap, 0.3f * flash + 0.25f);
  shell->SwapPropertyBlock(_block);
  _floor.Paint(BossTelegraphs::Ring(centre, sim::FromSingle(WardenLook::ShellRadius),
                                    sim::FromSingle(0.22f)),
               Gained(WardenLook::DomeGold, 1.6f, WardenLook::ShellRingAlpha(_open)), 0.0f, fade,
               false);
}

// Paints the wave running out from every origin and rebuilds the standing wall at its front. The
// wall is one mesh for all origins, so its buffers are emptied once here and WallAlong appends to
// them.
void WardenHoldView::Collapse(const sim::WardenState& state, float fine, Vec2 wallCentre,
                              float wallRadius) {
  const float radius = WardenLook::CollapseFront(state, fine);
  const float band = sim::ToSingle(sim::Tuning::ExhaustPulseBand);
  // Stays at full until the last quarter second of the stage, then falls to zero at its end.
  const float fade =
      Clamp01((static_cast<float>(state.Ai.StateEndTick) - fine) * TickSeconds() * 4.0f);
  const float kick =
      Clamp01(1.0f - (fine - static_cast<float>(state.Ai.StateStartTick)) * TickSeconds() / 0.2f);
  const Color bandColour = WardenLook::CollapseBand(state.Current);
  const Color hot = WardenLook::CollapseHot(state.Current);
  _wallPoints.clear();
  _wallColours.clear();
  _wallUvs.clear();
  _wallQuads.clear();
  const sim::SimScalar wall = sim::FromSingle(wallRadius);
  for (const Vec2 origin : state.CollapseOrigins) {
    _floor.Paint(BossTelegraphs::RingWalled(origin, sim::FromSingle(radius), sim::FromSingle(band),
                                            wallCentre, wall),
                 bandColour, 0.8f * kick, fade, true);
    _floor.Paint(BossTelegraphs::RingWalled(origin, sim::FromSingle(radius),
                                            sim::FromSingle(0.45f * band), wallCentre, wall),
                 hot, 0.0f, fade, false);
    // A thin line flush with the wave's outer edge. With radius 5 and band 2 it is centred on 5.89
    // and covers 5.78 to 6.0, and the wall below stands at 6.0.
    _floor.Paint(BossTelegraphs::RingWalled(origin, sim::FromSingle(radius + 0.5f * band - 0.11f),
                                            sim::FromSingle(0.22f), wallCentre, wall),
                 WardenLook::CollapseEdge, 0.0f, fade, false);
    WallAlong(origin, radius + 0.5f * band, TickSeconds() * fine, fade, hot, wallCentre,
              wallRadius);
  }
  // With no arc material there is no mesh to fill, but the floor rings above have already been
  // painted.
  if (_wallMesh == nullptr) return;
  platform::Bounds bounds;
  // Bounds are measured again each frame because the wall moves and its top heaves. With no points
  // they stay at their default, since front() on an empty vector is undefined.
  if (!_wallPoints.empty()) {
    Vector3 lo = _wallPoints.front(), hi = lo;
    for (const Vector3& p : _wallPoints) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    bounds.Center = 0.5f * (lo + hi);
    bounds.Extents = 0.5f * (hi - lo);
  }
  _wallMesh->SwapDynamic(_wallPoints, _wallColours, _wallUvs, _wallQuads, bounds);
  if (platform::MeshRenderer* r = _wall.Get()) {
    // The points are already in world space, so the object is put back at the world origin each
    // frame to cancel any movement of its parent.
    r->Transform().SetPosition(Vector3(0.0f));
    r->Transform().SetRotation(platform::IdentityRotation);
  }
}

// Appends one ring of columns, each a bottom and a top vertex, skipping those outside the arena
// circle. The last column repeats the first one's angle to close the ring with its own u of 1.
void WardenHoldView::WallAlong(Vec2 origin, float radius, float clock, float fade, Color hot,
                               Vec2 wallCentre, float wallRadius) {
  const float ox = sim::ToSingle(origin.X), oz = sim::ToSingle(origin.Y);
  const float cx = sim::ToSingle(wallCentre.X), cz = sim::ToSingle(wallCentre.Y);
  bool previous = false;
  for (int i = 0; i <= WallSegments; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / WallSegments;
    const float x = ox + std::cos(a) * radius;
    const float z = oz + std::sin(a) * radius;
    // Dropping a column also breaks the strip, so no quad is stretched across the gap between two
    // parts inside the arena.
    if ((x - cx) * (x - cx) + (z - cz) * (z - cz) > wallRadius * wallRadius) {
      previous = false;
      continue;
    }
    const auto n = static_cast<std::uint32_t>(_wallPoints.size());
    // The top stays between 0.88 and 2.84. Whole multiples of the angle make the first and last
    // columns equally high, so the seam doesn't show.
    const float h = 0.04f + 2.8f * (0.65f + 0.35f * std::sin(5.0f * a - 11.0f * clock) *
                                                std::sin(19.0f * clock + 13.0f * a));
    _wallPoints.push_back(
        game::SimSpace::ToWorld(Vec2(sim::FromSingle(x), sim::FromSingle(z)), 0.04f));
    _wallPoints.push_back(game::SimSpace::ToWorld(Vec2(sim::FromSingle(x), sim::FromSingle(z)), h));
    _wallColours.emplace_back(hot.r * 2.6f, hot.g * 2.6f, hot.b * 2.6f, fade);
    // The top vertices have zero alpha, so the wall fades out upward from a brighter base.
    _wallColours.emplace_back(hot.r, hot.g, hot.b, 0.0f);
    const float u = static_cast<float>(i) / WallSegments;
    _wallUvs.emplace_back(u, 0.5f);
    _wallUvs.emplace_back(u, 1.0f);
    // Joins this column to the one before: n - 2 and n - 1 are the previous bottom and top, n and
    // n + 1 the new ones. It runs only when the column before was kept, so those indices belong to
    // this same ring.
    if (previous) _wallQuads.insert(_wallQuads.end(), {n - 2, n - 1, n, n, n - 1, n + 1});
    previous = true;
  }
}

// Hides everything at once, with no fade, and sets the levels to zero so that the next hold eases
// in from nothing. Objects and meshes are kept.
void WardenHoldView::Clear() {
  _count = 0;
  _rise = 0.0f;
  _shellRise = 0.0f;
  _open = 0.0f;
  _held.fill(0.0f);
  _tether.fill(0.0f);
  for (const auto& d : _domes)
    if (platform::MeshRenderer* r = d.Get(); r != nullptr && r->GameObject().ActiveSelf())
      r->GameObject().SetActive(false);
  for (const auto& t : _tethers)
    if (platform::LineRenderer* l = t.Get(); l != nullptr && l->Enabled()) l->SetEnabled(false);
  if (platform::MeshRenderer* w = _wall.Get(); w != nullptr && w->Enabled()) w->SetEnabled(false);
  _floor.Clear();
  if (platform::MeshRenderer* s = _renderer.Get(); s != nullptr && s->GameObject().ActiveSelf())
    s->GameObject().SetActive(false);
}

// Accepts null, so Destroy can pass on whatever was never created.
void WardenHoldView::Release(platform::GameObject* object) {
  if (object != nullptr) platform::Destroy(*object);
}

// Removes whole objects, not just their renderers, and then lets go of the two meshes this view
// built or fetched.
void WardenHoldView::Destroy() {
  _floor.Destroy();
  for (const auto& d : _domes) Release(d.Get() != nullptr ? &d->GameObject() : nullptr);
  for (const auto& t : _tethers) Release(t.Get() != nullptr ? &t->GameObject() : nullptr);
  Release(_wall.Get() != nullptr ? &_wall->GameObject() : nullptr);
  Release(_renderer.Get() != nullptr ? &_renderer->GameObject() : nullptr);
  _wallMesh.reset();
  _shellMesh.reset();
}

}  // namespace presentation
