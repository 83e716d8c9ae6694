/*
 * Draws the shield over the Hound's tomes: a dome that rises and shatters, cracks and arcs for
 * struck books, sky bolts for burned ones and sparks on the pages. Moment and Struck draw nothing;
 * they store start times, end points and crack targets. Step then moves the rise and the cracks on
 * and redraws everything from the age of those times, so both must be fed from the same clock.
 * Step also stores the shield centre that later hits measure their azimuth from. The point
 * buffers, gradient and property block are shared scratch, refilled for each line or renderer in
 * turn.
 */
#include "presentation/bosses/hound/HoundTomeView.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "game/world/SimSpace.h"
#include "platform/assets/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "presentation/bosses/hound/HoundOpenBook.h"
#include "presentation/bosses/staging/ForgeVentShield.h"
#include "presentation/kit/Lightning.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/BossState.h"
#include "sim/core/tuning/TuningCore.h"

namespace presentation {

namespace {

using platform::Vector3;

constexpr float Pi = 3.14159265358979f;
constexpr float TwoPi = 2.0f * Pi;
const Vector3 Up{0.0f, 1.0f, 0.0f};

// Unit direction for two angles in radians: azimuth runs from +Z toward +X, elevation from the
// horizon (0) to the pole (half pi).
Vector3 OnDome(float az, float el) {
  return {std::sin(az) * std::cos(el), std::sin(el), std::cos(az) * std::cos(el)};
}

Vector3 WorldAt(sim::Vec2 p, float height) { return game::SimSpace::ToWorld(p, height); }

platform::Color Tone(platform::Color c, float alpha) { return {c.r, c.g, c.b, alpha}; }

}  // namespace

bool HoundTomeView::ShieldUp(const sim::BossState* state) noexcept {
  return state != nullptr && state->InTomeWindow();
}

// A true result proves state is not null, which Spark relies on before it reads the books.
bool HoundTomeView::TomesCharged(const sim::BossState* state) noexcept {
  return state != nullptr &&
         (state->InTomeWindow() ||
          state->Ai.State == sim::StateId(sim::AiAttack::PageHold, sim::AiStage::Gathering));
}

// The index shifts the phase by one radian per book, so the books do not bob in step.
float HoundTomeView::BookLift(float time, int index) noexcept {
  return BookHeight + BookBob * std::sin(2.8f * time + static_cast<float>(index));
}

// The clamp stops the thinning at three destroyed tomes, however many are passed in.
float HoundTomeView::ShieldOpacity(int destroyed) noexcept {
  return 1.0f - ShieldThinning * static_cast<float>(std::clamp(destroyed, 0, 3));
}

// Negative ages give full alpha. The fall is slow at first and steep at the end: halfway through
// the shatter it is 1 - 0.25 = 0.75. DrawShards fades by the same curve.
float HoundTomeView::ShardAlpha(float since) noexcept {
  if (since < 0.0f) return 1.0f;
  const float x = std::min(since / ShatterSeconds, 1.0f);
  return 1.0f - x * x;
}

// Repeatable hash into 0 to 1: equal seeds give equal values, so a flicker holds still for as long
// as its seed does and needs no stored state.
float HoundTomeView::Noise(float seed) noexcept {
  const float v = std::sin(seed * 12.9898f) * 43758.547f;
  return v - std::floor(v);
}

// X goes first into atan2, so zero points along sim Y and the angle grows toward X, the form
// OnDome takes.
float HoundTomeView::AzimuthTo(sim::Vec2 from, sim::Vec2 to) noexcept {
  return std::atan2(sim::ToSingle(to.X) - sim::ToSingle(from.X),
                    sim::ToSingle(to.Y) - sim::ToSingle(from.Y));
}

Vector3 HoundTomeView::OnShield(float azimuth, float elevation, float lift) const noexcept {
  return _centreWorld + Vector3{0.0f, 0.04f, 0.0f} +
         OnDome(azimuth, elevation) * (lift * ShieldRadius);
}

// Cuts a unit dome into triangles, two per sector: 16 + 13 + 10 + 6 = 45 sectors, so 90 shards.
// The fixed seed gives the same set every time, and DrawShards scales it to the shield radius.
std::vector<HoundTomeView::Shard> HoundTomeView::ShardSet() {
  std::vector<Shard> set;
  set.reserve(ShardCount);
  platform::Random random(ShardSeed);
  constexpr std::array<int, 4> Sectors{16, 13, 10, 6};
  constexpr std::array<float, 5> Rings{0.0f, 0.38f, 0.76f, 1.14f, 1.5708f};
  const auto make = [&](Vector3 a, Vector3 b, Vector3 c, float p, float q) {
    Shard s;
    s.Centre = (a + b + c) / 3.0f;
    // Corners are kept relative to the centre so that DrawShards can turn and shrink a shard about
    // its own middle.
    s.A = a - s.Centre;
    s.B = b - s.Centre;
    s.C = c - s.Centre;
    // The axis lies across the shard's direction from the dome centre, tilted a little by p and q.
    // Where the two vectors are nearly parallel the cross product almost vanishes, so X stands in
    // rather than dividing by about zero.
    const Vector3 axis = glm::cross(s.Centre, Vector3{p - 0.5f, 1.0f, q - 0.5f});
    const float squared = glm::dot(axis, axis);
    s.Axis = squared > 1e-4f ? axis / std::sqrt(squared) : Vector3{1.0f, 0.0f, 0.0f};
    s.Speed = 0.6f + 0.8f * p;
    // Keeps the spin's size between 0.5 and 1.5 with either sign, so no shard hangs still: q = 0.2
    // gives -0.7 and q = 0.8 gives 1.3.
    s.Spin = q >= 0.5f ? q + 0.5f : -(q + 0.5f);
    set.push_back(s);
  };
  for (int r = 0; r < 4; ++r) {
    const float lo = Rings[r];
    const float hi = Rings[r + 1];
    const float w = TwoPi / static_cast<float>(Sectors[r]);
    const float s = 0.18f * w;
    const bool top = r == 3;
    for (int j = 0; j < Sectors[r]; ++j) {
      // The 0.37 per ring twists each ring against the one below, so the seams do not line up.
      const float e = 0.37f * static_cast<float>(r) + w * static_cast<float>(j);
      // The draws are taken into named values first because their order fixes the pattern; adding,
      // dropping or moving one reshapes every later shard. The top ring skips two draws and uses
      // 0.5, which cancels the height jitter and puts its upper corners at the pole.
      const float d1 = random.Value();
      const float d2 = random.Value();
      const float d3 = random.Value();
      const float d4 = top ? 0.5f : random.Value();
      const float d5 = random.Value();
      const float d6 = top ? 0.5f : random.Value();
      const float p1 = random.Value();
      const float q1 = random.Value();
      const float p2 = random.Value();
      const float q2 = random.Value();
      const Vector3 ll = OnDome(e + s * (d1 - 0.5f), lo);
      const Vector3 lr = OnDome(e + w + s * (d2 - 0.5f), lo);
      const Vector3 ul = OnDome(e + s * (d3 - 0.5f), hi - 0.1f * (d4 - 0.5f));
      const Vector3 ur = OnDome(e + w + s * (d5 - 0.5f), hi - 0.1f * (d6 - 0.5f));
      make(ll, lr, ur, p1, q1);
      // In the top ring both upper corners meet at the pole, so this triangle has next to no area
      // there; DrawShards covers that case with a fallback normal.
      make(ll, ur, ul, p2, q2);
    }
  }
  return set;
}

// Walks the outline of an open book, 1.72 by 1.12, whose perimeter is 5.68. Only the fraction of
// along counts, so values past 1 wrap. For example 0.25 gives s = 1.42 on the first edge, so x =
// 0.56, z = -0.56 and y = 0.04 + 0.3 * 0.56 = 0.208.
Vector3 HoundTomeView::Rim(float along) noexcept {
  float s = (along - std::floor(along)) * 5.68f;
  float x = 0.0f;
  float z = 0.0f;
  if (s < 1.72f) {
    x = s - 0.86f;
    z = -0.56f;
  } else if ((s -= 1.72f) < 1.12f) {
    x = 0.86f;
    z = s - 0.56f;
  } else if ((s -= 1.12f) < 1.72f) {
    x = 0.86f - s;
    z = 0.56f;
  } else {
    s -= 1.72f;
    x = -0.86f;
    z = 0.56f - s;
  }
  return {x, 0.04f + 0.3f * std::fabs(x), z};
}

// One point of a spark, where n picks the spark and p = 0 to 4 runs along it in quarters. About a
// third of the sparks end on the line x = 0; the others end 0.08 to 0.20 of the perimeter further
// round the rim.
Vector3 HoundTomeView::SparkPoint(int p, float n) noexcept {
  const Vector3 start = Rim(Noise(n));
  const Vector3 end = Noise(n + 2.0f) < 0.35f
                          ? Vector3{0.0f, 0.06f, std::clamp(start.z, -0.5f, 0.5f)}
                          : Rim(Noise(n) + 0.08f + 0.12f * Noise(n + 1.0f));
  const float t = std::clamp(static_cast<float>(p) * 0.25f, 0.0f, 1.0f);
  Vector3 point = start + (end - start) * t;
  // Only the inner points are jittered and arched, so both ends stay on the book.
  if (p >= 1 && p <= 3) {
    const float q = static_cast<float>(p);
    point.x = std::clamp(point.x + 0.14f * (Noise(n + 3.0f + q) - 0.5f), -0.95f, 0.95f);
    point.z = std::clamp(point.z + 0.14f * (Noise(n + 7.0f + q) - 0.5f), -0.65f, 0.65f);
    point.y += std::sin(Pi * t) * (0.05f + 0.12f * Noise(n + 11.0f + q));
  }
  return point;
}

// Lays out one crack as flat paths around the point of impact, in radians on the dome. Three short
// spokes with a fork each serve a damaged tome; two longer lines with a fork each are marked as
// split and grow only once the crack passes 1. The seed depends on the index alone, so each slot
// keeps its shape.
std::vector<HoundTomeView::Branch> HoundTomeView::Plan(int index,
                                                       const platform::MaterialPtr& material) {
  std::vector<Branch> lines;
  lines.reserve(BranchesPerCrack);
  platform::Random random(7919u * static_cast<std::uint64_t>(index + 1));
  // Heading is taken by value, so the wander inside a path does not change the caller's heading,
  // from which the fork is angled afterwards.
  const auto grow = [&](platform::Vector2 p0, float heading, int n, float step, float turn,
                        bool split, float from, float width) {
    Branch b;
    b.Count = n;
    b.Split = split;
    b.From = from;
    b.Width = width;
    b.Path[0] = p0;
    for (int k = 1; k < n; ++k) {
      const float a = random.Value();
      const float c = random.Value();
      heading += (a - 0.5f) * turn;
      b.Path[k] = b.Path[k - 1] + platform::Vector2{std::cos(heading), std::sin(heading)} *
                                      (step * (0.7f + 0.6f * c));
    }
    lines.push_back(b);
  };
  const float base = random.Value() * TwoPi;
  for (int k = 0; k < 3; ++k) {
    const float heading =
        base + TwoPi * static_cast<float>(k) / 3.0f + (random.Value() - 0.5f) * 0.6f;
    grow({0.0f, 0.0f}, heading, 7, 0.085f, 0.9f, false, 0.0f, 1.0f);
    const int j = random.Range(0, 3);
    const float side = random.Value();
    const float amount = random.Value() * 0.5f + 0.6f;
    // Must be read before the next grow, while the last entry is still the spoke. The fork's From
    // is the fraction of the spoke at which it leaves: a spoke has 6 segments, so point 3 gives 3
    // / 6 = 0.5. The long lines below have 8 segments, hence their divisor.
    const platform::Vector2 at = lines.back().Path[j + 2];
    grow(at, side < 0.5f ? heading - amount : heading + amount, 4, 0.07f, 0.8f, false,
         static_cast<float>(j + 2) / 6.0f, 0.6f);
  }
  const float base2 = base + Pi / 3.0f;
  for (int k = 0; k < 2; ++k) {
    const float heading = base2 + static_cast<float>(k) * Pi + (random.Value() - 0.5f) * 0.5f;
    grow({0.0f, 0.0f}, heading, 9, 0.15f, 0.7f, true, 0.0f, 1.3f);
    const int j = random.Range(0, 3);
    const float side = random.Value();
    const float amount = random.Value() * 0.5f + 0.5f;
    const platform::Vector2 at = lines.back().Path[j + 3];
    grow(at, side < 0.5f ? heading - amount : heading + amount, 5, 0.1f, 0.8f, true,
         static_cast<float>(j + 3) / 8.0f, 0.8f);
  }
  // Without a material the paths still exist but have no lines, and DrawCrack passes over them.
  if (material != nullptr) {
    const platform::WidthCurve taper(1.0f, 0.15f);
    for (Branch& b : lines) {
      b.Line = MakeGlow("Hound shield crack", material, BranchPoints);
      b.Line.Core->SetWidthCurve(taper);
      b.Line.Halo->SetWidthCurve(taper);
    }
  }
  return lines;
}

// Finds the live crack of a tome by exact position, or claims a free slot and starts it from zero.
// Returns null when all slots are taken, so callers must check.
HoundTomeView::Crack* HoundTomeView::CrackFor(sim::Vec2 tome) {
  for (Crack& c : _cracks)
    if (c.Live && c.Tome == tome) return &c;
  for (Crack& c : _cracks) {
    if (c.Live) continue;
    c.Tome = tome;
    c.Live = true;
    c.Target = 0.0f;
    c.Shown = 0.0f;
    return &c;
  }
  return nullptr;
}

HoundTomeView::HoundTomeView(platform::MeshRenderer* prototype, platform::Transform* parent,
                             const platform::MaterialPtr& arc) {
  // An infinitely old start time counts as long finished, so no arc or bolt shows before its first
  // event.
  _arcAt.fill(-std::numeric_limits<float>::infinity());
  _boltAt.fill(-std::numeric_limits<float>::infinity());
  platform::Transform& root = platform::GameObject::Create("Hound tomes", parent).Transform();
  // Has to be set before any glow is made, since MakeGlow hangs its lines under this root.
  _root = root;
  _floor =
      std::make_unique<BossTelegraphs>(prototype, parent != nullptr ? *parent : root, "HoundTomes");
  for (int i = 0; i < Tomes; ++i) _cracks[i].Branches = Plan(i, arc);
  if (arc != nullptr) {
    for (int i = 0; i < ArcPool; ++i) _arcs.push_back(MakeGlow("Hound tome arc", arc, ArcPoints));
    for (int i = 0; i < Bolts; ++i)
      _bolts.push_back(MakeGlow("Hound tome sky bolt", arc, ArcPoints));
    for (int i = 0; i < Tomes * SparksPerBook; ++i)
      _sparks.push_back(MakeGlow("Hound tome spark", arc, SparkPoints));
  }
  // Without the dome material the shell and shard references stay empty and DrawDome and
  // DrawShards return at once; floor marks, arcs, bolts, cracks and sparks do not depend on it.
  if (!platform::Assets::Has(platform::AssetKind::Material, DomeMaterial)) return;
  const platform::MaterialPtr dome = platform::Assets::Find<platform::Material>(DomeMaterial);
  if (dome == nullptr) return;
  _shellMesh = ForgeVentShield::ShellMesh(180.0f);
  platform::GameObject& shell = platform::GameObject::Create("Hound shield", &root);
  auto& shellRenderer = shell.AddComponent<platform::MeshRenderer>(_shellMesh, dome);
  shellRenderer.SetCastShadows(false);
  shellRenderer.SetReceiveShadows(false);
  shell.SetActive(false);
  _shell = shellRenderer;

  _shardSet = ShardSet();
  // Three corners per shard and none shared, so each shard can move alone and carry one flat
  // normal. The indices therefore simply count up, and only the vertices are rewritten later.
  _shardCorners.assign(3 * _shardSet.size(), Vector3{0.0f});
  _shardNormals.assign(_shardCorners.size(), Up);
  _shardMesh = std::make_shared<platform::Mesh>("Hound shield shards");
  _shardMesh->MarkDynamic();
  _shardMesh->SetPositions(_shardCorners);
  _shardMesh->SetNormals(_shardNormals);
  std::vector<std::uint32_t> triangles(_shardCorners.size());
  for (std::size_t i = 0; i < triangles.size(); ++i) triangles[i] = static_cast<std::uint32_t>(i);
  _shardMesh->SetIndices(0, std::move(triangles));
  platform::GameObject& shards = platform::GameObject::Create("Hound shield shards", &root);
  auto& shardRenderer = shards.AddComponent<platform::MeshRenderer>(_shardMesh, dome);
  shardRenderer.SetCastShadows(false);
  shardRenderer.SetReceiveShadows(false);
  shards.SetActive(false);
  _shards = shardRenderer;
}

HoundTomeView::~HoundTomeView() { Destroy(); }

HoundTomeView::Glow HoundTomeView::MakeGlow(const std::string& name,
                                            const platform::MaterialPtr& material, int points) {
  Glow glow;
  glow.Halo = Lightning::Line(*_root, name + " halo", material, points);
  glow.Core = Lightning::Line(*_root, name, material, points);
  return glow;
}

// Draws one path twice, as a narrow core and a wider halo. The count is set before the points so
// that each index exists when it is written.
void HoundTomeView::ShowGlow(const Glow& glow, const Vector3* points, int count, float width,
                             float alpha, float haloFactor) {
  platform::LineRenderer* core = glow.Core.Get();
  platform::LineRenderer* halo = glow.Halo.Get();
  // Lines destroyed with their parent are skipped.
  if (core == nullptr || halo == nullptr) return;
  for (platform::LineRenderer* line : {halo, core}) {
    if (!line->Enabled()) line->SetEnabled(true);
    if (line->PositionCount() != count) line->SetPositionCount(count);
    for (int i = 0; i < count; ++i) line->SetPosition(i, points[i]);
  }
  core->SetWidthMultiplier(width);
  halo->SetWidthMultiplier(HaloWidth * width);
  // A kept gradient copied in keeps each line's own key buffers.
  _gradient.Set(Tone(CoreTone, alpha), Tone(CoreTone, alpha));
  core->SetGradient(_gradient);
  // Capped because haloFactor may push the product past full alpha.
  const float haloAlpha = std::min(1.0f, HaloTone.a * alpha * haloFactor);
  _gradient.Set(Tone(HaloTone, haloAlpha), Tone(HaloTone, haloAlpha));
  halo->SetGradient(_gradient);
}

void HoundTomeView::HideGlow(const Glow& glow) {
  for (platform::LineRenderer* line : {glow.Core.Get(), glow.Halo.Get()})
    if (line != nullptr && line->Enabled()) line->SetEnabled(false);
}

void HoundTomeView::Step(const sim::BossState* state, sim::Vec2 centre, float tick, float dt) {
  Step(state, centre, tick, dt, platform::Time::ScaledTime());
}

void HoundTomeView::Moment(const sim::SimEvent& e) { Moment(e, platform::Time::ScaledTime()); }

void HoundTomeView::Struck() { Struck(platform::Time::ScaledTime()); }

void HoundTomeView::Struck(float now) {
  // A strike flashes only while some of the shield is up.
  if (_rise > 0.0f) _flashAt = now;
}

void HoundTomeView::Moment(const sim::SimEvent& e, float now) {
  if (e.Type != sim::SimEventType::HoundZoneMoment) return;
  const auto moment = static_cast<sim::HoundZoneMoment>(e.Other);
  if (moment == sim::HoundZoneMoment::TomeHit) {
    Hit(e.Position, now);
  } else if (moment == sim::HoundZoneMoment::TomeDestroyed) {
    Split(e.Position, now);
  } else if (moment == sim::HoundZoneMoment::TomeBurned) {
    SkyBolt(WorldAt(e.Position, BookHeight), now);
  }
}

// Arcs are used in rotation, so a hit beyond the pool size takes over the oldest one. The arc
// lands at the crack's azimuth and at LandElevation, the point its branches grow from.
void HoundTomeView::Hit(sim::Vec2 at, float now) {
  const int k = _nextArc % ArcPool;
  ++_nextArc;
  const float azimuth = AzimuthTo(_centre, at);
  _arcFrom[k] = WorldAt(at, BookHeight);
  _arcTo[k] = OnShield(azimuth, LandElevation, 1.0f);
  _arcAt[k] = now;
  if (Crack* crack = CrackFor(at)) {
    crack->Azimuth = azimuth;
    // Hits alone stop at 1, which opens the main branches fully but none of the split ones.
    crack->Target = std::min(crack->Target + CrackStep, 1.0f);
  }
}

void HoundTomeView::Split(sim::Vec2 at, float now) {
  if (Crack* crack = CrackFor(at)) {
    crack->Azimuth = AzimuthTo(_centre, at);
    crack->Target = CrackBroken;
  }
  if (_rise > 0.0f) _flashAt = now;
}

// Moves the shatter infinitely far into the past, which ends the shards and the shock ring, and
// frees every crack slot for the new window.
void HoundTomeView::Raise() {
  _shatteredAt = -std::numeric_limits<float>::infinity();
  for (Crack& crack : _cracks) {
    crack.Live = false;
    for (const Branch& b : crack.Branches) HideGlow(b.Line);
  }
}

void HoundTomeView::SkyBolt(Vector3 at, float now) {
  const int k = _nextBolt % Bolts;
  ++_nextBolt;
  _boltFrom[k] = at;
  // Straight above the start, so the bolt has no horizontal direction of its own.
  _boltTo[k] = {at.x, 13.04f, at.z};
  _boltAt[k] = now;
}

void HoundTomeView::Step(const sim::BossState* state, sim::Vec2 centre, float tick, float dt,
                         float now) {
  // The centre comes first because everything placed on the shield below is measured from it.
  _centre = centre;
  _centreWorld = WorldAt(centre, 0.0f);
  float target = 0.0f;
  if (state != nullptr && state->InTomeWindow()) {
    // A new window starts clean: any burst still in flight ends.
    if (!_wasUp) Raise();
    _wasUp = true;
    target = 1.0f;
  } else if (state != nullptr) {
    // The shield bursts only if the window ended with no books left; otherwise, or with no state,
    // it sinks back. Dropping the rise to zero hides the dome in the same step in which the shards
    // appear.
    if (_wasUp && state->Hound.Books.empty()) {
      _rise = 0.0f;
      _shatteredAt = now;
    }
    _wasUp = false;
  } else {
    _wasUp = false;
  }
  const float step = dt / RiseSeconds;
  // Moves toward the target by at most one step and never past it. The easing below then softens
  // both ends: a rise of 0.25 gives 0.0625 * 2.5, about 0.16.
  _rise = _rise < target ? std::min(target, _rise + step) : std::max(target, _rise - step);
  const float c = std::clamp(_rise, 0.0f, 1.0f);
  const float eased = c * c * (3.0f - 2.0f * c);

  Paint(state, now);
  for (int k = 0; k < static_cast<int>(_arcs.size()); ++k) {
    const float age = now - _arcAt[k];
    if (age < ArcSeconds)
      DrawArc(k, age, tick);
    else
      HideGlow(_arcs[k]);
  }
  for (int k = 0; k < static_cast<int>(_bolts.size()); ++k) {
    const float age = now - _boltAt[k];
    if (age < BoltSeconds) {
      // The tip climbs from the book to full height during BoltClimb seconds, then the whole bolt
      // stays until its time is up.
      const Vector3 to =
          _boltFrom[k] + (_boltTo[k] - _boltFrom[k]) * std::clamp(age / BoltClimb, 0.0f, 1.0f);
      DrawBolt(k, _boltFrom[k], to, 1.0f - 2.0f * age, tick);
    } else {
      HideGlow(_bolts[k]);
    }
  }
  // Counts targets rather than what is drawn, so the dome thins as soon as a tome is destroyed.
  // Cracks stay live after the window closes, so a sinking dome keeps its thinning.
  int broken = 0;
  for (const Crack& crack : _cracks)
    if (crack.Live && crack.Target >= CrackBroken) ++broken;
  DrawDome(eased, broken, tick, now);
  DrawShards(now - _shatteredAt);
  const bool up = ShieldUp(state);
  for (Crack& crack : _cracks) DrawCrack(crack, up, eased, dt, tick);
  Spark(state, tick);
}

// Grows the crack toward its target and draws the part of each branch reached so far. Outside the
// window the lines are hidden at once, even while the dome is still sinking.
void HoundTomeView::DrawCrack(Crack& crack, bool up, float eased, float dt, float tick) {
  if (!crack.Live || !up) {
    for (const Branch& b : crack.Branches) HideGlow(b.Line);
    return;
  }
  const float reach = CrackGrowRate * dt;
  crack.Shown = crack.Shown < crack.Target ? std::min(crack.Target, crack.Shown + reach)
                                           : std::max(crack.Target, crack.Shown - reach);
  const float main = std::clamp(crack.Shown, 0.0f, 1.0f);
  // The split branches run over a Shown of 1 to 2.2, so 1.6 draws them half grown.
  const float split = std::clamp((crack.Shown - 1.0f) / 1.2f, 0.0f, 1.0f);
  // The seed changes once every SparkFrames ticks, and the azimuth gives each crack a flicker of
  // its own.
  const float n = Noise(std::floor(tick / static_cast<float>(SparkFrames)) * 3.7f + crack.Azimuth);
  for (const Branch& b : crack.Branches) {
    if (b.Line.Core.Get() == nullptr) continue;
    // A fork starting at the very end of its parent would make the division below divide by zero.
    if (b.From >= 1.0f) {
      HideGlow(b.Line);
      continue;
    }
    // Rescales growth so that a fork waits until its parent has reached it. With main at 0.75 and
    // From at 0.5, g is 0.5; four points make that 1.5 segments, so points 0 and 1 are drawn plus
    // one halfway to point 2.
    float g = ((b.Split ? split : main) - b.From) / (1.0f - b.From);
    if (g <= 0.0f) {
      HideGlow(b.Line);
      continue;
    }
    g = std::min(g, 1.0f) * static_cast<float>(b.Count - 1);
    // Stops at the last segment, so that e + 1 is still a valid point when the branch is fully
    // grown.
    const int e = std::min(static_cast<int>(std::floor(g)), b.Count - 2);
    const auto place = [&](platform::Vector2 p) {
      // Circles of equal elevation shrink toward the pole, so the sideways offset is divided by
      // the cosine to keep its length. The upper limit stays below the pole, where that cosine
      // would reach zero.
      const float elevation = std::clamp(p.y + LandElevation, 0.04f, 1.45f);
      return OnShield(crack.Azimuth + p.x / std::cos(elevation), elevation, CrackLift);
    };
    for (int k = 0; k <= e; ++k) _crackPoints[k] = place(b.Path[k]);
    const float f = std::clamp(g - static_cast<float>(e), 0.0f, 1.0f);
    _crackPoints[e + 1] = place(b.Path[e] + (b.Path[e + 1] - b.Path[e]) * f);
    ShowGlow(b.Line, _crackPoints.data(), e + 2, (1.0f + 0.5f * split) * b.Width * CrackCore,
             (0.8f + 0.2f * n) * eased, 1.0f);
  }
}

void HoundTomeView::Spark(const sim::BossState* state, float tick) {
  if (_sparks.empty()) return;
  const bool charged = TomesCharged(state);
  // Charged outside the window means the gathering stage of the page attack, in which the first
  // book leads with wider, brighter sparks.
  const bool squall = charged && !state->InTomeWindow();
  const float seconds = tick * sim::ToSingle(sim::Tuning::TickSeconds);
  const float slot = std::floor(tick / static_cast<float>(SparkFrames));
  for (int i = 0; i < Tomes; ++i) {
    int count = 0;
    Vector3 at{0.0f};
    if (charged && i < static_cast<int>(state->Hound.Books.size())) {
      at = WorldAt(state->Hound.Books[static_cast<std::size_t>(i)], BookLift(seconds, i));
      count = Sparks(squall, i == 0);
    }
    const bool lead = squall && i == 0;
    const platform::Quaternion rotation =
        count > 0 ? HoundOpenBook::Rotation(i, seconds) : platform::Quaternion{};
    for (int s = 0; s < SparksPerBook; ++s) {
      const Glow& glow = _sparks[static_cast<std::size_t>(SparksPerBook * i + s)];
      // Book, spark and time slot all enter the seed, so a spark keeps its shape for a whole slot
      // and then jumps. About a quarter of the slots are left dark.
      const float e = slot * 7.31f + 13.7f * static_cast<float>(i) + 3.13f * static_cast<float>(s);
      if (s >= count || Noise(e) < 0.25f) {
        HideGlow(glow);
        continue;
      }
      for (int p = 0; p < SparkPoints; ++p)
        _sparkPoints[p] = at + rotation * (0.68f * SparkPoint(p, e + 1.0f));
      ShowGlow(glow, _sparkPoints.data(), SparkPoints,
               (lead ? 0.07f : SparkCore) * (0.7f + 0.6f * Noise(e + 9.0f)), lead ? 1.0f : 0.85f,
               SparkHalo);
    }
  }
}

void HoundTomeView::Paint(const sim::BossState* state, float now) {
  _floor->BeginPaint();
  // Runs from 1 to 0 in a quarter of a second. Each book's ring widens meanwhile from 1.0 to 2.2,
  // being 1.6 at half pulse.
  const float pulse = std::clamp(1.0f - 4.0f * (now - _flashAt), 0.0f, 1.0f);
  if (state != nullptr && _rise > 0.0f && pulse > 0.0f) {
    for (const sim::Vec2 book : state->Hound.Books)
      _floor->Paint(
          BossTelegraphs::Ring(book, sim::FromSingle(2.2f - 1.2f * pulse), sim::FromSingle(0.2f)),
          TomePulse, 0.0f, pulse, false);
  }
  const float u = now - _shatteredAt;
  if (u >= 0.0f && u < ShockSeconds) {
    const float t = u / ShockSeconds;
    // Fast at first, then slowing: halfway through its time the shock ring has covered 0.75 of its
    // reach.
    const float grown = 1.0f - (1.0f - t) * (1.0f - t);
    _floor->Paint(BossTelegraphs::Ring(_centre, sim::FromSingle(ShieldRadius + ShockReach * grown),
                                       sim::FromSingle(ShockWidth * (1.0f - t / 2.0f))),
                  ShockTone, 0.0f, 1.0f - t, false);
    if (u < 0.2f)
      _floor->Paint(BossTelegraphs::Circle(_centre, sim::FromSingle(ShieldRadius)), TomePulse, 0.0f,
                    0.7f * (1.0f - u / 0.2f), false);
  }
  _floor->EndPaint();
}

void HoundTomeView::DrawArc(int k, float age, float tick) {
  const float grow = std::clamp(age / (ArcSeconds * ArcLeap), 0.0f, 1.0f);
  const Vector3 from = _arcFrom[k];
  const Vector3 to = _arcTo[k];
  Vector3 dir{to.x - from.x, 0.0f, to.z - from.z};
  const float squared = glm::dot(dir, dir);
  // With hardly any horizontal distance there is no direction to normalise, so Z is used.
  dir = squared > 0.01f ? dir / std::sqrt(squared) : Vector3{0.0f, 0.0f, 1.0f};
  const Vector3 side{-dir.z, 0.0f, dir.x};
  // The jitter holds for two ticks and then jumps. Both end points get none, so they stay on their
  // anchors.
  const float slot = std::floor(tick / 2.0f) * 5.0f;
  for (int i = 0; i < ArcPoints; ++i) {
    const float j =
        i == 0 || i == ArcPoints - 1
            ? 0.0f
            : std::sin(slot + 11.0f * static_cast<float>(i) + static_cast<float>(k)) * 0.32f;
    // Points past the grown part gather around the tip, which makes the arc leap out from the
    // book. The divisor expects ArcPoints to be 14; with another count the last point would not
    // fall exactly on 1.
    const float t = std::min(static_cast<float>(i) / 13.0f, grow);
    _points[i] = from + (to - from) * t + side * j + Up * (0.5f * std::sin(Pi * t) + 0.4f * j);
  }
  const float alpha = 1.0f - std::clamp(age / ArcSeconds, 0.0f, 1.0f);
  ShowGlow(_arcs[k], _points.data(), ArcPoints, 0.03f + 0.05f * alpha, alpha, 1.0f);
}

void HoundTomeView::DrawBolt(int k, Vector3 from, Vector3 to, float life, float tick) {
  Vector3 dir{to.x - from.x, 0.0f, to.z - from.z};
  const float squared = glm::dot(dir, dir);
  // Sky bolts stand upright, so they take the fallback here and their jitter runs along X.
  dir = squared > 0.01f ? dir / std::sqrt(squared) : Vector3{0.0f, 0.0f, 1.0f};
  const Vector3 side{-dir.z, 0.0f, dir.x};
  const float slot = std::floor(tick / 2.0f) * 5.0f;
  for (int i = 0; i < ArcPoints; ++i) {
    const float j =
        i == 0 || i == ArcPoints - 1
            ? 0.0f
            : 0.4f * std::sin(3.0f * static_cast<float>(k) + slot + 9.0f * static_cast<float>(i));
    const float t = static_cast<float>(i) / 13.0f;
    _points[i] = from + (to - from) * t + side * j + Up * (0.4f * j);
  }
  ShowGlow(_bolts[k], _points.data(), ArcPoints,
           (0.03f + 0.07f * std::clamp(life, 0.0f, 1.0f)) * SkyBoltWidth, life, 1.0f);
}

void HoundTomeView::DrawDome(float eased, int broken, float tick, float now) {
  platform::MeshRenderer* shell = _shell.Get();
  if (shell == nullptr) return;
  const bool shown = _rise > 0.0f;
  if (shell->GameObject().ActiveSelf() != shown) shell->GameObject().SetActive(shown);
  if (!shown) return;
  const float flash = std::clamp(1.0f - (now - _flashAt) / FlashSeconds, 0.0f, 1.0f);
  platform::Transform& t = shell->Transform();
  t.SetPosition(_centreWorld + Vector3{0.0f, 0.04f, 0.0f});
  // Only the height follows the rise, so the dome grows out of the floor at full width. The small
  // minimum keeps the vertical scale from reaching zero.
  t.SetLocalScale(
      {2.0f * ShieldRadius, std::max(eased, 0.01f) * 2.0f * ShieldRadius, 2.0f * ShieldRadius});
  float flicker = 1.0f;
  // With at least one tome destroyed the dome dims to 0.55 in roughly one of six slots of three
  // ticks.
  if (broken >= 1 && Noise(std::floor(tick / 3.0f) * 1.91f) > 0.82f) flicker = 0.55f;
  const float opacity = ShieldOpacity(broken);
  const float gain = 1.0f + FlashGain * flash;
  const platform::Material& m = *shell->SharedMaterial();
  // This swap and the one at the end belong together: the values set between them go into the
  // block being exchanged, and the second call hands it back to the renderer. The same scratch
  // block serves the shards.
  shell->SwapPropertyBlock(_block);
  if (m.HasProperty("_Color"))
    _block.SetColor("_Color", {ShieldTone.r * gain, ShieldTone.g * gain, ShieldTone.b * gain,
                               flicker * opacity * ShieldTone.a * eased});
  if (m.HasProperty("_Flash")) _block.SetFloat("_Flash", 0.0f);
  if (m.HasProperty("_Base")) _block.SetFloat("_Base", ShieldBase * opacity + 0.45f * flash);
  if (m.HasProperty("_FresnelPower")) _block.SetFloat("_FresnelPower", ShieldFresnel);
  if (m.HasProperty("_Spec")) _block.SetFloat("_Spec", ShieldSpec * (1.0f + flash));
  if (m.HasProperty("_Cap")) _block.SetFloat("_Cap", ShieldCap + 0.3f * flash);
  shell->SwapPropertyBlock(_block);
}

// Places each shard directly from u, the seconds since the shatter, so nothing accumulates and the
// motion does not depend on the frame rate. An infinite u, as after Raise, simply hides them.
void HoundTomeView::DrawShards(float u) {
  platform::MeshRenderer* shards = _shards.Get();
  if (shards == nullptr) return;
  const bool shown = u >= 0.0f && u < ShatterSeconds;
  if (shards->GameObject().ActiveSelf() != shown) shards->GameObject().SetActive(shown);
  if (!shown) return;
  shards->Transform().SetPosition(_centreWorld + Vector3{0.0f, 0.04f, 0.0f});
  const float shrink = ShieldRadius * (1.0f - 0.35f * u / ShatterSeconds);
  Vector3 low{0.0f};
  Vector3 high{0.0f};
  for (std::size_t i = 0; i < _shardSet.size(); ++i) {
    const Shard& s = _shardSet[i];
    // The upward bias throws the shards up as well as outward before the fall term takes over.
    Vector3 out = s.Centre + Up * 0.35f;
    const float length = glm::length(out);
    out = length > 1e-5f ? out / length : Vector3{0.0f};
    const platform::Quaternion turn = glm::angleAxis(glm::radians(s.Spin * ShardSpin * u), s.Axis);
    const Vector3 at = s.Centre * ShieldRadius + out * (s.Speed * ShardSpeed * u) -
                       Up * (0.5f * ShardFall * u * u);
    const Vector3 a = at + turn * s.A * shrink;
    const Vector3 b = at + turn * s.B * shrink;
    const Vector3 c = at + turn * s.C * shrink;
    _shardCorners[3 * i] = a;
    _shardCorners[3 * i + 1] = b;
    _shardCorners[3 * i + 2] = c;
    Vector3 n = glm::cross(b - a, c - a);
    const float nl = glm::length(n);
    // Shards with almost no area, such as those at the pole, have no usable normal and take Up.
    n = nl > 1e-8f ? n / nl : Up;
    _shardNormals[3 * i] = _shardNormals[3 * i + 1] = _shardNormals[3 * i + 2] = n;
    for (const Vector3& v : {a, b, c}) {
      // The first corner replaces the zero start values, so the box encloses only the shards and
      // not the origin as well.
      low = i == 0 && v == a ? v : glm::min(low, v);
      high = i == 0 && v == a ? v : glm::max(high, v);
    }
  }
  platform::Bounds bounds;
  bounds.Center = 0.5f * (low + high);
  bounds.Extents = 0.5f * (high - low);
  _shardMesh->WriteVertices(_shardCorners, _shardNormals, {}, bounds);

  const float flash = std::clamp(1.0f - u / 0.15f, 0.0f, 1.0f);
  const float x = std::clamp(u / ShatterSeconds, 0.0f, 1.0f);
  const float gain = 1.0f + 1.2f * flash;
  const platform::Material& m = *shards->SharedMaterial();
  shards->SwapPropertyBlock(_block);
  if (m.HasProperty("_Color"))
    _block.SetColor("_Color", {ShieldTone.r * gain, ShieldTone.g * gain, ShieldTone.b * gain,
                               (1.0f - x * x) * ShieldTone.a * 1.1f});
  if (m.HasProperty("_Flash")) _block.SetFloat("_Flash", 0.0f);
  if (m.HasProperty("_Base")) _block.SetFloat("_Base", 0.25f + 0.25f * flash);
  if (m.HasProperty("_FresnelPower")) _block.SetFloat("_FresnelPower", 1.2f);
  if (m.HasProperty("_Spec")) _block.SetFloat("_Spec", ShieldSpec);
  if (m.HasProperty("_Cap")) _block.SetFloat("_Cap", ShieldCap);
  shards->SwapPropertyBlock(_block);
}

// Can run again without harm, as the destructor does after an explicit call: the floor is checked
// and reset, and the root is cleared. Step must not follow it, because Paint uses the floor
// unchecked.
void HoundTomeView::Destroy() {
  if (_floor != nullptr) {
    _floor->Clear();
    _floor->Destroy();
    _floor.reset();
  }
  _arcs.clear();
  _bolts.clear();
  _sparks.clear();
  for (Crack& crack : _cracks) crack.Branches.clear();
  if (platform::Transform* root = _root.Get()) platform::Destroy(root->GameObject());
  _root = nullptr;
  _shellMesh.reset();
  _shardMesh.reset();
}

}  // namespace presentation
