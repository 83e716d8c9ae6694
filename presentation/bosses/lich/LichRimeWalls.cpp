// The Rime Wall's ice: the seeded slab meshes, the slots, each frame's rise,
// charge and sink, the V band, the burst and its shards.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/Mesh.h"
#include "presentation/bosses/lich/LichGraveSpikes.h"
#include "presentation/bosses/lich/LichLook.h"
#include "presentation/bosses/lich/LichRimeWalls.h"
#include "presentation/bosses/lich/LichTornado.h"
#include "presentation/bosses/lich/LichViewShared.h"
#include "presentation/bosses/staging/BossLook.h"
#include "presentation/bosses/staging/WardenStrikes.h"
#include "presentation/kit/ViewClocks.h"
#include "presentation/looks/EffectLibrary.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

using namespace LichViewShared;

using platform::Quaternion;
using platform::Vector3;
using sim::SimScalar;
using sim::Vec2;
namespace T = sim::Tuning;

namespace {

// Marks that no burst flash is running; the flash code compares against it exactly.
constexpr float NoTime = -std::numeric_limits<float>::infinity();

float Length() { return F(T::LichWallLength); }
float HalfThick() { return F(T::LichWallThickness) * 0.5f; }
float BlastHalf() { return F(T::LichWallBlastHalf); }
Vector3 Flat(Vec2 v) { return Vector3(F(v.X), 0.0f, F(v.Y)); }
// The slab mesh runs along its local Z, so the yaw is taken from X over Y: axis (0, 1) gives 0
// degrees and axis (1, 0) gives 90.
Quaternion WallTurn(Vec2 axis) {
  const float yaw = std::atan2(F(axis.X), F(axis.Y)) * 180.0f / std::numbers::pi_v<float>;
  return platform::AngleAxis(yaw, platform::Axes::Up);
}

// One station of a slab's cross-section.
struct Station {
  float Z = 0.0f;
  // Peaks stand taller and may carry a crystal.
  bool Peak = false;
  // Height of the shoulder, where the side face ends and the slope to the crest begins.
  float H = 0.0f;
  // Half-widths at the waist, at 55% of H.
  float W[2]{};  // side +1, side -1
  // Half-widths at the shoulder, in the same side order.
  float Top[2]{};
  // Height of the crest line, a little above H.
  float C = 0.0f;
  // Sideways offset of the crest from the middle, so the ridge wavers.
  float X = 0.0f;
};

}  // namespace

// ----- The slab mesh -----

const platform::MeshPtr& LichRimeWalls::Mesh(int variant) {
  // The low bit picks one of two shapes, so any integer is a valid variant. Each is built on first
  // use along with its crests, and kept until Destroy.
  const auto v = static_cast<std::size_t>(variant & 1);
  platform::MeshPtr& made = _meshes[v];
  if (made != nullptr) return made;
  const float L = Length();
  const float b = HalfThick();
  // A fixed seed per variant makes a rebuilt slab come out the same. The shape hangs on the order
  // of the draws below, so adding or moving one changes everything after it.
  platform::Random random(static_cast<std::uint64_t>(977 * static_cast<int>(v) + 4271));
  const auto u = [&random] { return random.Value(); };
  std::array<Station, 9> st{};
  for (int i = 0; i < 9; ++i) {
    Station& s = st[static_cast<std::size_t>(i)];
    s.Z = L * static_cast<float>(i) / 8.0f - L / 2.0f;
    // Inner stations shift by up to 0.08 m either way; the two end ones stay put, so the slab
    // keeps its exact length.
    if (i > 0 && i < 8) s.Z += 0.16f * u() - 0.08f;
    // Variant 0 has peaks at stations 1, 4 and 7, variant 1 at 0, 3 and 6. An end station keeps
    // its low shoulder even when it is a peak.
    s.Peak = (i + static_cast<int>(v)) % 3 == 1;
    if (i == 0 || i == 8)
      s.H = 0.2f * u() + 1.3f;
    else if (s.Peak)
      s.H = 0.2f * u() + 2.25f;
    else
      s.H = 0.25f * u() + 1.65f;
    for (float& w : s.W) w = b - (0.04f * u() + 0.02f);
    // Scales with the wall's thickness: at a half-thickness of 0.3 the shoulder is 0.1 to 0.17 m
    // to each side.
    for (float& t : s.Top) t = b / 0.3f * (0.07f * u() + 0.1f);
    s.C = s.Peak ? s.H + 0.12f * u() + 0.18f : s.H + 0.08f * u() + 0.06f;
    s.X = 0.1f * u() - 0.05f;
  }

  std::vector<Vector3> positions;
  std::vector<Vector3> normals;
  // Eight spans with six triangles on each of two sides make 96, and two end caps of seven make
  // 14: 110 triangles of three corners.
  positions.reserve(110 * 3);
  normals.reserve(110 * 3);
  // Each triangle gets its own three corners and one normal, so the ice is shaded in flat facets.
  // Slivers with almost no area are dropped, since their normal could not be worked out.
  const auto tri = [&](Vector3 a, Vector3 bb, Vector3 c) {
    const Vector3 raw = glm::cross(bb - a, c - a);
    if (glm::dot(raw, raw) < 1e-10f) return;
    Vector3 n = glm::normalize(raw);
    const Vector3 m = (a + bb + c) / 3.0f;
    // A point inside the slab, kept 0.3 m in from each end. The normal is made to face away from
    // it, so callers need not mind the winding; for an end cap the inset is what makes the normal
    // point out along Z.
    const Vector3 ref(0.0f, std::min(m.y, 0.5f), std::clamp(m.z, 0.3f - L / 2.0f, L / 2.0f - 0.3f));
    if (glm::dot(m - ref, n) < 0.0f) {
      n = -n;
      // The corners are swapped along with the normal, so winding and normal stay in agreement.
      std::swap(bb, c);
    }
    for (const Vector3& p : {a, bb, c}) {
      positions.push_back(p);
      normals.push_back(n);
    }
  };
  const auto quad = [&](Vector3 a, Vector3 bb, Vector3 c, Vector3 d) {
    tri(a, bb, c);
    tri(a, c, d);
  };
  for (int i = 0; i < 8; ++i) {
    const Station& p = st[static_cast<std::size_t>(i)];
    const Station& q = st[static_cast<std::size_t>(i + 1)];
    for (int side = 0; side < 2; ++side) {
      const float t = side == 0 ? -1.0f : 1.0f;
      // Maps the side's sign to the station arrays, where index 0 is the positive side.
      const std::size_t k = t > 0.0f ? 0 : 1;
      const Vector3 ground(b * t, 0.0f, p.Z), groundNext(b * t, 0.0f, q.Z);
      const Vector3 waist(p.W[k] * t, 0.55f * p.H, p.Z), waistNext(q.W[k] * t, 0.55f * q.H, q.Z);
      const Vector3 top(p.Top[k] * t, p.H, p.Z), topNext(q.Top[k] * t, q.H, q.Z);
      const Vector3 crest(p.X, p.C, p.Z), crestNext(q.X, q.C, q.Z);
      quad(ground, groundNext, waistNext, waist);
      tri(waist, waistNext, top);
      tri(waistNext, topNext, top);
      quad(top, topNext, crestNext, crest);
    }
  }
  for (const int i : {0, 8}) {
    const Station& s = st[static_cast<std::size_t>(i)];
    // The cap's outline, with its first point repeated at the end so the fan closes along the
    // ground: eight entries give seven triangles.
    const std::array<Vector3, 8> ring{
        Vector3(b, 0.0f, s.Z),        Vector3(s.W[0], 0.55f * s.H, s.Z),
        Vector3(s.Top[0], s.H, s.Z),  Vector3(s.X, s.C, s.Z),
        Vector3(-s.Top[1], s.H, s.Z), Vector3(-s.W[1], 0.55f * s.H, s.Z),
        Vector3(-b, 0.0f, s.Z),       Vector3(b, 0.0f, s.Z)};
    const Vector3 hub(0.0f, 0.5f * s.H, s.Z);
    for (std::size_t k = 0; k + 1 < ring.size(); ++k) tri(hub, ring[k], ring[k + 1]);
  }
  std::vector<platform::Vector3>& crests = _crests[v];
  crests.clear();
  // Collects up to three crystal seats from inner peaks: stations 1, 4 and 7 for variant 0, 3 and
  // 6 for variant 1. They sit 0.15 m below the crest so the crystals grow out of the ice.
  for (int i = 1; i <= 7 && crests.size() < 3; ++i) {
    const Station& s = st[static_cast<std::size_t>(i)];
    if (s.Peak) crests.emplace_back(s.X, s.C - 0.15f, s.Z);
  }

  // The count is taken before the positions are moved into the mesh, as the colours still need it.
  // No corner is shared, so the indices simply count up.
  const std::size_t n = positions.size();
  std::vector<std::uint32_t> indices(n);
  for (std::size_t i = 0; i < n; ++i) indices[i] = static_cast<std::uint32_t>(i);
  made = std::make_shared<platform::Mesh>(std::string(Name) + std::to_string(v));
  made->SetPositions(std::move(positions));
  made->SetNormals(std::move(normals));
  made->SetColors(std::vector<platform::Color>(n, platform::Color(1.0f)));
  made->SetIndices(0, std::move(indices));
  made->RecalculateBounds();
  return made;
}

void LichRimeWalls::Reserve() {
  _fragments.reserve(MaxFragments);
  _spareFragments.reserve(MaxFragments);
}

// Live shards are switched off and moved to the spares for reuse; those whose object is gone are
// dropped with the list.
void LichRimeWalls::Clear() {
  for (Slot& slot : _slots) Hide(slot);
  for (Fragment& f : _fragments)
    if (platform::Transform* t = f.T.Get()) {
      t->GameObject().SetActive(false);
      _spareFragments.push_back(std::move(f));
    }
  _fragments.clear();
}

void LichRimeWalls::Destroy() {
  for (platform::MeshPtr& mesh : _meshes) mesh.reset();
  _slots.clear();
  _fragments.clear();
  _spareFragments.clear();
}

// ----- Slots -----

LichRimeWalls::Slot& LichRimeWalls::SlotAt(const Lent& lent, int i) {
  while (static_cast<int>(_slots.size()) <= i) _slots.emplace_back();
  Slot& slot = _slots[static_cast<std::size_t>(i)];
  platform::Transform* holder = lent.Holder;
  // A slot's objects are built when first needed, and again if its root has gone. Without a holder
  // or the ice material the bare slot is returned and building is tried again on the next call.
  if (slot.Root.Get() != nullptr || holder == nullptr || lent.Spikes->Ice() == nullptr) return slot;
  const int variant = i % 2;
  // Must come before Crests, since building the mesh is what fills them.
  const platform::MeshPtr& mesh = Mesh(variant);
  platform::GameObject& root = platform::GameObject::Create(Name, holder);
  // The root carries the wall's place and turn, while the body beneath it moves for the rise,
  // shake and sink, so neither disturbs the other.
  platform::GameObject& body = platform::GameObject::Create("Slab", &root.Transform());
  auto& slab = body.AddComponent<platform::MeshRenderer>(mesh, lent.Spikes->Ice());
  slab.SetCastShadows(false);
  slot.Root = &root.Transform();
  slot.Body = &body.Transform();
  slot.Slab = &slab;
  // A rebuilt slot may still hold handles to its former crystals.
  slot.Crystals.clear();
  if (lent.Spikes->Mesh() != nullptr) {
    const std::span<const Vector3> crests = Crests(variant);
    for (std::size_t c = 0; c < crests.size(); ++c) {
      platform::GameObject& crystal = platform::GameObject::Create("Crystal", &body.Transform());
      auto& renderer =
          crystal.AddComponent<platform::MeshRenderer>(lent.Spikes->Mesh(), lent.Spikes->Ice());
      renderer.SetCastShadows(false);
      // Crystals lean to alternate sides and further each time: 16, -24, then 32 degrees.
      const float tilt = (16.0f + 8.0f * static_cast<float>(c)) * (c % 2 == 1 ? -1.0f : 1.0f);
      const Quaternion turn =
          platform::Euler(0.0f, 0.0f, tilt) *
          platform::Euler(Dice().Range(-14.0f, 14.0f), Dice().Range(0.0f, 360.0f), 0.0f);
      const float m = c == 1 ? 0.95f : 0.7f;
      crystal.Transform().SetLocalRotation(turn);
      crystal.Transform().SetLocalScale(Vector3(0.42f, m, 0.42f));
      // Moves the crystal 0.3 m along its own tilted axis, so it stands out of the seat in the
      // direction it leans.
      crystal.Transform().SetLocalPosition(crests[c] + (turn * platform::Axes::Up) * 0.3f);
      slot.Crystals.emplace_back(&renderer);
    }
  }
  // Stays off until Stand places it, so a new slab does not show at the holder's origin.
  root.SetActive(false);
  return slot;
}

void LichRimeWalls::Hide(Slot& slot) {
  slot.Standing = false;
  slot.Sinking = false;
  if (platform::Transform* root = slot.Root.Get()) root->GameObject().SetActive(false);
}

// The state is set even when the slot has no objects; drawing then skips the body but still lays
// the floor shadow.
void LichRimeWalls::Stand(Slot& slot, const sim::RimeWall& wall, int i) {
  slot.Centre = wall.Centre;
  slot.Axis = wall.Axis;
  slot.Standing = true;
  slot.Sinking = false;
  // Gives each slot its own offset in the shake and flicker, 0.3, 2.0, 3.7 and so on, so
  // neighbours do not move in step.
  slot.Seed = 1.7f * static_cast<float>(i) + 0.3f;
  platform::Transform* root = slot.Root.Get();
  if (root == nullptr) return;
  root->GameObject().SetActive(true);
  root->SetPosition(Vector3(F(wall.Centre.X), 0.0f, F(wall.Centre.Y)));
  root->SetRotation(WallTurn(wall.Axis));
}

// Compares length, order and each wall, so the same walls in another order count as a new set.
bool LichRimeWalls::Same(std::span<const sim::RimeWall> walls) const {
  return std::equal(walls.begin(), walls.end(), _seen.begin(), _seen.end());
}

void LichRimeWalls::SetFlash(Slot& slot, float flash) {
  // Traded with each renderer, so a warm frame writes in place.
  const auto write = [this, flash](platform::MeshRenderer* r) {
    if (r == nullptr) return;
    // The renderer's own block is taken, edited and handed back by the second swap, so its other
    // properties stay as they were.
    r->SwapPropertyBlock(_block);
    _block.SetFloat("_Flash", flash);
    r->SwapPropertyBlock(_block);
  };
  write(slot.Slab.Get());
  for (const auto& crystal : slot.Crystals) write(crystal.Get());
}

// ----- Each frame -----

bool LichRimeWalls::Track(const Lent& lent, const sim::BossState& s, const sim::AiState& shown,
                          float tick, float time, float dt) {
  const std::vector<sim::RimeWall>& walls = s.Lich.Walls;
  if (!walls.empty()) {
    // A changed set is stood up afresh: standing slots are hidden first, so those beyond the new
    // count do not linger.
    if (!Same(walls)) {
      for (Slot& slot : _slots)
        if (slot.Standing) Hide(slot);
      _seen.assign(walls.begin(), walls.end());
      for (std::size_t i = 0; i < walls.size(); ++i) {
        const int k = static_cast<int>(i);
        Stand(SlotAt(lent, k), walls[i], k);
      }
    }
    // Rise and charge run only during the wall's fuse. In any other state walls still present are
    // drawn fully risen and uncharged.
    if (shown.State.Attack == sim::AiAttack::RimeWall && shown.State.Stage == sim::AiStage::Fuse) {
      _rise = Clamp01(StateClock::Since(shown, tick) / RiseSeconds);
      _charge = Clamp01(StateClock::Phase(shown, tick));
    } else {
      _rise = 1.0f;
      _charge = 0.0f;
    }
    for (std::size_t i = 0; i < _slots.size(); ++i)
      if (_slots[i].Standing) DrawStanding(lent, _slots[i], static_cast<int>(i), time, dt);
    return false;
  }
  // Walls that vanish while still remembered were not burst, as Burst clears _seen itself. Dispel
  // clears it too, so true is returned on one frame per set.
  if (!_seen.empty()) {
    Dispel(lent);
    return true;
  }
  return false;
}

void LichRimeWalls::DrawStanding(const Lent& lent, Slot& slot, int i, float time, float dt) {
  float a = 1.0f;
  if (_rise < 1.0f) {
    const float r = _rise - 1.0f;
    // Rises past full height and settles: at _rise 0 this gives 0, near 0.59 it peaks at about
    // 1.09, and at 1 it is 1.
    a = 1.0f + 2.6f * r * r * r + 1.6f * r * r;
  }
  const float h = 1.0f - a;
  const float c = _charge;
  // The shake and the flicker start at 65% of the charge and reach full strength at its end.
  const float g = Smooth(Clamp01((c - 0.65f) / 0.35f));
  if (platform::Transform* body = slot.Body.Get()) {
    const Vector3 shake(0.03f * g * std::sin(61.0f * time + 5.0f * slot.Seed), 0.0f,
                        0.03f * g * std::cos(53.0f * time + 3.0f * slot.Seed));
    // The shake is meant along world axes, but the body lies under a turned root, so it is turned
    // back first.
    const Vector3 local = glm::inverse(WallTurn(slot.Axis)) * shake;
    // At the start the slab sits a full Peak below the floor. During the overshoot h is negative,
    // which lifts it slightly above its resting height.
    body->SetLocalPosition(local + Vector3(0.0f, -Peak * h, 0.0f));
  }
  // Brightest while buried and again near the end of the charge, with a flicker that quickens as c
  // grows. A risen, uncharged wall keeps a steady 0.04.
  const float flash =
      Clamp01(0.5f * std::max(h, 0.0f) + 0.3f * std::pow(c, 2.5f) + 0.04f +
              0.3f * g * (0.5f + 0.5f * std::sin((30.0f * c + 14.0f) * time + slot.Seed)));
  SetFlash(slot, flash);
  const float L = Length();
  if (lent.Tele != nullptr) {
    // The shadow stops 0.1 m short of each end but spreads 0.22 m beyond each face, so it shows
    // around the foot.
    const SimScalar reach = T::LichWallLength / 2 - SimScalar(1) / SimScalar(10);
    const SimScalar half = T::LichWallThickness / 2 + SimScalar(22) / SimScalar(100);
    // Shadow indices for walls start at 2; Sink uses the same offset to blank them, so the two
    // must change together.
    lent.Tele->Shadow(i + 2,
                      BossTelegraphs::Lane(slot.Centre - slot.Axis * reach,
                                           slot.Centre + slot.Axis * reach, half),
                      0.32f * std::min(a, 1.0f));
  }
  const auto along = [&] {
    return Flat(At(slot.Centre, slot.Axis, Dice().Range(-L / 2.0f, L / 2.0f)));
  };
  // Puffs come more often as the wall charges: mist from about 2 to 12 times a second, glints from
  // 1.5 to 9.5.
  if (lent.Misting && Dice().Value() < (10.0f * c + 2.0f) * dt)
    lent.Puffs->Mist(along() + platform::Axes::Up * 0.15f, 2, 0.3f, 0.35f);
  if (Dice().Value() < (8.0f * c + 1.5f) * dt)
    lent.Puffs->Glints(along() + platform::Axes::Up * Shoulder, 2, 0.3f, 1.4f);
}

// Moves the slabs that Dispel has set sinking. It needs calling each frame, as it is also what
// blanks the floor shadow of slots no longer standing.
void LichRimeWalls::Sink(const Lent& lent) {
  const float now = Now();
  const float dt = platform::Time::DeltaTime();
  for (std::size_t i = 0; i < _slots.size(); ++i) {
    Slot& slot = _slots[i];
    if (!slot.Standing && lent.Tele != nullptr)
      lent.Tele->Shadow(static_cast<int>(i) + 2, Shape{}, 0.0f);
    if (!slot.Sinking) continue;
    const float t = (now - slot.SinkAt) / SinkSeconds;
    platform::Transform* body = slot.Body.Get();
    // Ends the sink when its time is up, or at once if the body has gone, so the slot is not left
    // sinking.
    if (t >= 1.0f || body == nullptr) {
      Hide(slot);
      continue;
    }
    // The squared time starts the fall slowly: halfway through, the slab is about 0.26 of Peak
    // down, and it ends just past a full Peak.
    body->SetLocalPosition(Vector3(0.0f, -1.05f * Peak * t * t, 0.0f));
    SetFlash(slot, (1.0f - t) * 0.15f);
    if (Dice().Value() < 10.0f * dt)
      lent.Puffs->Mist(
          Flat(At(slot.Centre, slot.Axis, Dice().Range(-2.0f, 2.0f))) + platform::Axes::Up * 0.15f,
          2, 0.3f, 0.4f);
  }
}

// Only marks the standing walls and puffs at them. All get the same start time, so they go down
// together.
void LichRimeWalls::Dispel(const Lent& lent) {
  const float now = Now();
  for (Slot& slot : _slots) {
    if (!slot.Standing) continue;
    slot.Standing = false;
    slot.Sinking = true;
    slot.SinkAt = now;
    lent.Puffs->Mist(Flat(slot.Centre) + platform::Axes::Up * 0.25f, 10, 1.2f, 0.7f);
    lent.Puffs->Glints(Flat(slot.Centre) + platform::Axes::Up * 0.8f, 6, 1.2f, 1.2f);
  }
  _seen.clear();
}

// ----- The V band -----

BossTelegraphs::Shape LichRimeWalls::VBand(std::span<const sim::RimeWall> walls, int first,
                                           std::deque<BandBuffer>& pool, int slot) {
  // Draws two walls as one bent strip: from the first wall's positive end to its negative end,
  // then to the second wall's positive end. The shared corner is taken from the first wall alone,
  // so the second must begin there.
  const float L = Length();
  const sim::RimeWall& w0 = walls[static_cast<std::size_t>(first)];
  const bool pair = static_cast<std::size_t>(first) + 1 < walls.size();
  const Vec2 p = At(w0.Centre, w0.Axis, -L / 2.0f);
  _vPoints[0] = At(p, w0.Axis, L);
  _vPoints[1] = p;
  _vAt[0] = 0.0f;
  _vAt[1] = L;
  if (pair) {
    const sim::RimeWall& w1 = walls[static_cast<std::size_t>(first) + 1];
    _vPoints[2] = At(w1.Centre, w1.Axis, L / 2.0f);
    _vAt[2] = 2.0f * L;
  } else {
    // A wall without a partner repeats its end point at the same distance, so the second leg has
    // no length.
    _vPoints[2] = p;
    _vAt[2] = L;
  }
  while (static_cast<int>(pool.size()) <= slot) pool.emplace_back();
  // The pool is a deque, so growing it at the back leaves the buffers of shapes made earlier where
  // they are.
  return BossTelegraphs::Polyline(_vPoints, _vAt, 0, BlastHalf(), L, L,
                                  pool[static_cast<std::size_t>(slot)]);
}

// Takes the walls two at a time; five walls give three bands, the last a single leg. The warnings
// and the flash use separate pools, so drawing one does not overwrite the other's buffers.
void LichRimeWalls::Bands(const sim::BossState& s, std::vector<Shape>& into) {
  const std::vector<sim::RimeWall>& walls = s.Lich.Walls;
  for (int k = 0; 2 * k < static_cast<int>(walls.size()); ++k)
    into.push_back(VBand(walls, 2 * k, _vBands, k));
}

void LichRimeWalls::ForgetFlash() {
  _burstAt = NoTime;
  _flashing.clear();
}

void LichRimeWalls::Flash(const Lent& lent) {
  if (_burstAt == NoTime) return;
  const float t = (Now() - _burstAt) / FlashSeconds;
  // Expiry is checked before the guide, so the flash runs out on time even when there is nothing
  // to paint it on.
  if (t >= 1.0f) {
    _burstAt = NoTime;
    _flashing.clear();
    return;
  }
  BossTelegraphs* guide = lent.Guide;
  if (guide == nullptr) return;
  const platform::Color colour = LichLook::StrikeFlash(t);
  // Falls a little faster than linearly: halfway through, about 0.41 is left.
  const float fade = std::pow(1.0f - t, 1.3f);
  for (int i = 0; i < static_cast<int>(_flashing.size()); i += 2)
    guide->Paint(VBand(_flashing, i, _vFlashes, i / 2), colour, 0.6f * (1.0f - t), fade, true);
}

// ----- Moments -----

void LichRimeWalls::Raised(const Lent& lent) {
  if (lent.Loop == nullptr || lent.Loop->World().Boss == nullptr) return;
  const float L = Length();
  const float b = HalfThick();
  for (const sim::RimeWall& wall : lent.Loop->World().Boss->Lich.Walls) {
    const Vec2 q(-wall.Axis.Y, wall.Axis.X);
    const Vector3 q3 = Flat(q);
    for (int k = 0; k < 4; ++k) {
      // Takes the middle of each quarter of the wall, at -3/8, -1/8, 1/8 and 3/8 of its length,
      // then shifts it by up to 0.2 m.
      const float along =
          (static_cast<float>(k) + 0.5f) * L * 0.25f - L / 2.0f + Dice().Range(-0.2f, 0.2f);
      for (const float s : {-1.0f, 1.0f}) {
        // Stands just outside each face and leans away from it, as if pushed aside by the rising
        // slab.
        const Vec2 at = At(At(wall.Centre, wall.Axis, along), q, s * (b + 0.12f));
        const float height = Dice().Range(0.45f, 0.75f);
        const Vector3 lean = q3 * s * 0.9f + platform::Axes::Up;
        const float life = Dice().Range(0.25f, 0.35f);
        lent.Spikes->Add(at, height, lean, life, false, false, 0.1f, 0.55f, 0.0f);
      }
    }
    lent.Puffs->Mist(Flat(wall.Centre) + platform::Axes::Up * 0.2f, 14, 1.4f, 1.3f);
    lent.Puffs->Glints(Flat(wall.Centre) + platform::Axes::Up * 1.0f, 22, 1.6f, 3.5f);
  }
}

void LichRimeWalls::Burst(const Lent& lent) {
  // If Track has not recorded these walls yet, they are read from the world, so the burst is still
  // drawn.
  if (_seen.empty() && lent.Loop != nullptr && lent.Loop->World().Boss != nullptr) {
    const std::vector<sim::RimeWall>& walls = lent.Loop->World().Boss->Lich.Walls;
    _seen.assign(walls.begin(), walls.end());
  }
  if (_seen.empty()) return;
  const std::string* impact = nullptr;
  if (lent.Effects != nullptr) {
    const std::string& name =
        lent.Effects->ImpactOf(sim::Element::Frost, EffectLibrary::ElementView::Heavy);
    // An effect without a name or a loaded template is left out; the shards, spikes and puffs
    // still play.
    if (!name.empty() && platform::Assets::Detail::HasTemplate(name)) impact = &name;
  }
  const float now = Now();
  // The flash outlives this call, so it keeps its own copy before _seen is cleared below.
  _flashing = _seen;
  _burstAt = now;
  for (Slot& slot : _slots)
    if (slot.Standing) Hide(slot);
  const float L = Length();
  const float blast = BlastHalf();
  for (const sim::RimeWall& wall : _seen) {
    const Vec2 q(-wall.Axis.Y, wall.Axis.X);
    const Vector3 q3 = Flat(q);
    const Vector3 a3 = Flat(wall.Axis);
    for (int k = 0; k < Shards; ++k) {
      const float s = Dice().Range(-L / 2.0f, L / 2.0f);
      const float side = Dice().Value() < 0.5f ? -1.0f : 1.0f;
      const float height = Dice().Range(0.3f, 1.6f);
      const float out = Dice().Range(3.5f, 7.5f);
      const float along = Dice().Range(-1.5f, 1.5f);
      const float up = Dice().Range(3.0f, 6.5f);
      const float size = Dice().Range(0.35f, 0.75f);
      const float life = Dice().Range(0.8f, 1.15f);
      const Vector3 at =
          game::SimSpace::ToWorld(At(wall.Centre, wall.Axis, s), height) + q3 * (0.2f * side);
      // Each shard flies out from the face it starts on at 3.5 to 7.5 m/s, with a smaller drift
      // along the wall and a kick upward.
      AddFragment(lent, at, q3 * side * out + a3 * along + platform::Axes::Up * up, size, life);
    }
    // Rows start 0.3 m in from one end and go on every 0.62 m. The extra 0.001 keeps rounding from
    // losing a row that falls exactly on the last place.
    for (float d = 0.3f - L / 2.0f; d <= L / 2.0f - 0.3f + 0.001f; d += 0.62f)
      for (const float s : {-1.0f, 1.0f}) {
        const float h = Dice().Range(0.5f, 0.85f * blast);
        const float m = Clamp01(h / blast);
        LichGraveSpikes::Queued spike;
        spike.At = At(At(wall.Centre, wall.Axis, d + Dice().Range(-0.2f, 0.2f)), q, h * s);
        // Spikes further from the wall lean outward more.
        spike.Lean = q3 * s * (0.6f * m + 0.3f) + platform::Axes::Up;
        spike.Height = Dice().Range(0.8f, 1.3f);
        spike.Life = Dice().Range(0.45f, 0.6f);
        // The delay grows with distance, so the spikes spread outward: one at half the blast's
        // reach is due 0.06 s after the burst.
        spike.Due = now + 0.12f * h / blast;
        spike.Rooted = false;
        lent.Spikes->Queue(spike);
      }
    // One spike past each end of the wall, leaning away along its axis, to cover the ends the rows
    // do not reach.
    for (const float s : {-1.0f, 1.0f}) {
      const float r = Dice().Range(0.3f, 0.8f);
      LichGraveSpikes::Queued spike;
      spike.At = At(At(wall.Centre, wall.Axis, (L / 2.0f + r) * s), q, Dice().Range(-0.5f, 0.5f));
      spike.Lean = a3 * 0.8f * s + platform::Axes::Up;
      spike.Height = Dice().Range(0.8f, 1.2f);
      spike.Life = 0.5f;
      spike.Due = now + 0.1f;
      spike.Rooted = false;
      lent.Spikes->Queue(spike);
    }
    if (impact != nullptr)
      if (platform::GameObject* copy = platform::Assets::Instantiate(*impact, nullptr)) {
        copy->Transform().SetPosition(game::SimSpace::ToWorld(wall.Centre, 0.6f));
        copy->Transform().SetRotation(platform::IdentityRotation);
        // The copy is handed to lent.Vfx, and no handle to it is kept here.
        lent.Vfx->Own(copy);
        WardenStrikes::ScaleParticles(*copy, 1.15f);
      }
    lent.Puffs->Glints(Flat(wall.Centre) + platform::Axes::Up * 1.0f, 36, 1.8f, 6.0f);
    lent.Puffs->Mist(Flat(wall.Centre) + platform::Axes::Up * 0.3f, 16, 1.6f, 2.4f);
  }
  // With nothing remembered, Track will not also sink walls that have just burst.
  _seen.clear();
}

// ----- Shards -----

void LichRimeWalls::AddFragment(const Lent& lent, Vector3 at, Vector3 velocity, float size,
                                float life) {
  platform::Transform* holder = lent.Holder;
  if (lent.Spikes->Mesh() == nullptr || lent.Spikes->Ice() == nullptr || holder == nullptr) return;
  Fragment f;
  // At the limit the oldest shard is taken over in flight. New ones are added at the back and
  // removals keep the order, so the front is the oldest.
  if (static_cast<int>(_fragments.size()) >= MaxFragments) {
    f = std::move(_fragments.front());
    _fragments.erase(_fragments.begin());
  } else if (!_spareFragments.empty()) {
    f = std::move(_spareFragments.back());
    _spareFragments.pop_back();
  } else {
    platform::GameObject& object = platform::GameObject::Create(ShardName, holder);
    auto& renderer =
        object.AddComponent<platform::MeshRenderer>(lent.Spikes->Mesh(), lent.Spikes->Ice());
    renderer.SetCastShadows(false);
    f.T = &object.Transform();
    f.Renderer = &renderer;
  }
  platform::Transform* t = f.T.Get();
  // A reused shard may have lost its object; it is then dropped and this shard is skipped.
  if (t == nullptr) return;
  t->GameObject().SetActive(true);
  t->SetPosition(at);
  t->SetRotation(platform::Euler(Dice().Range(0.0f, 360.0f), Dice().Range(0.0f, 360.0f),
                                 Dice().Range(0.0f, 360.0f)));
  // Starts outside the unit ball so the loop draws at least once, then draws again until a point
  // falls inside. This favours no direction, as a plain cube draw would its corners.
  Vector3 ball(1.0f);
  while (glm::dot(ball, ball) > 1.0f)
    ball = Vector3(Dice().Range(-1.0f, 1.0f), Dice().Range(-1.0f, 1.0f), Dice().Range(-1.0f, 1.0f));
  f.Spin = ball * Dice().Range(300.0f, 700.0f);
  f.Velocity = velocity;
  f.Born = Now();
  f.Life = life;
  f.Size = size;
  f.Landed = false;
  t->SetLocalScale(Vector3(0.5f * size, size, 0.5f * size));
  if (_fragments.capacity() < static_cast<std::size_t>(MaxFragments))
    _fragments.reserve(MaxFragments);
  _fragments.push_back(std::move(f));
}

void LichRimeWalls::DrawFragments(float dt) {
  const float now = Now();
  // Runs from the back, so removing an entry does not shift those still to be visited.
  for (int i = static_cast<int>(_fragments.size()) - 1; i >= 0; --i) {
    Fragment& f = _fragments[static_cast<std::size_t>(i)];
    platform::Transform* t = f.T.Get();
    const float age = now - f.Born;
    if (t == nullptr || age >= f.Life) {
      if (t != nullptr) {
        t->GameObject().SetActive(false);
        // Must be moved out before the erase below, which destroys the entry.
        _spareFragments.push_back(std::move(f));
      }
      _fragments.erase(_fragments.begin() + i);
      continue;
    }
    f.Velocity.y -= 16.0f * dt;
    Vector3 at = t->Position();
    // The speeds before contact are kept for this frame's step; the slowing below takes effect
    // from the next.
    const float hx = f.Velocity.x;
    const float hz = f.Velocity.z;
    float y = at.y + f.Velocity.y * dt;
    if (y < 0.08f) {
      // The first contact keeps 45% of the sideways speed and bounces at a fifth of the falling
      // speed, so 5 m/s down becomes 1 m/s up. Later contacts stop the fall and slow the slide, so
      // a shard bounces once.
      if (!f.Landed) {
        f.Velocity.x *= 0.45f;
        f.Velocity.z *= 0.45f;
        f.Velocity.y = std::abs(f.Velocity.y) * 0.2f;
      } else {
        f.Velocity.x *= 0.85f;
        f.Velocity.z *= 0.85f;
        f.Velocity.y = 0.0f;
      }
      y = 0.08f;
      f.Landed = true;
    }
    at = Vector3(at.x + hx * dt, y, at.z + hz * dt);
    t->SetPosition(at);
    // The turn is applied about the shard's own axes, at 15% of its speed once it has landed.
    t->SetLocalRotation(t->LocalRotation() *
                        platform::Euler(f.Spin * (dt * (f.Landed ? 0.15f : 1.0f))));
    // Shrinks the shard to nothing over its last 0.3 s, so it does not blink out when it is
    // switched off.
    const float k = Smooth(Clamp01((f.Life - age) / 0.3f)) * f.Size;
    t->SetLocalScale(Vector3(0.5f * k, k, 0.5f * k));
  }
}

}  // namespace presentation
