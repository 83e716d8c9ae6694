/*
 * Draws the frost tornado from the Lich's simulation record. While the tornado lives, Draw follows
 * its path, works out growth and hit pulse, paints the floor shapes and then places the shards and
 * particles. Once it is gone, Draw hands over to FunnelFade, which relies on the end time and the
 * quiet flag that Ended has stored. Spawned and Ended add one-off bursts. The shards are a pool:
 * they are hidden after use and woken for the next tornado.
 */
#include "presentation/bosses/lich/LichTornado.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include <glm/geometric.hpp>

#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "presentation/bosses/lich/LichLook.h"
#include "presentation/bosses/lich/LichViewShared.h"
#include "presentation/kit/EnemyLook.h"
#include "presentation/looks/BossTelegraphs.h"
#include "sim/bosses/lich/LichSpinMoves.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/LichState.h"

namespace presentation {

using namespace LichViewShared;

using platform::Vector3;
using sim::SimScalar;
using sim::Vec2;

namespace {

constexpr float Pi = std::numbers::pi_v<float>;
constexpr float Radians = Pi / 180.0f;

// Subtracting whole turns with floor also works for negative angles: -30 becomes 330. The result
// can be exactly 360 when a tiny negative angle rounds up, and the clamp keeps rounding from
// leaving the range.
float Wrap360(float x) noexcept {
  return std::clamp(x - std::floor(x / 360.0f) * 360.0f, 0.0f, 360.0f);
}

}  // namespace

int LichTornado::Owed(float& carry, float rate, float dt) noexcept {
  carry += rate * dt;
  int n = 0;
  while (carry >= 1.0f) {
    carry -= 1.0f;
    ++n;
  }
  return n;
}

void LichTornado::Draw(const Lent& lent, const sim::SimWorld& world, const sim::BossState& s,
                       float alpha, float time, float dt) {
  const sim::LichState& lich = s.Lich;
  if (!lich.TornadoAlive()) return FunnelFade(dt);
  const float now = Now();
  // True here means a tornado not followed before, so its state starts afresh. Setting _hitAt to
  // now makes it appear with a full pulse. Resetting _endAt matters to FunnelFade, which would
  // otherwise measure from an earlier tornado's end.
  if (_path.Follow(lich.TornadoId, world.Tick, lich.TornadoAt)) {
    _nextSeen = lich.TornadoNextHitTick;
    _hitAt = _born = now;
    _endAt = -std::numeric_limits<float>::infinity();
    _quiet = false;
    BuildFunnel(lent);
  }
  // The record holds only the tick of the next hit, so a change in it is taken as a hit just made
  // and restarts the pulse.
  if (lich.TornadoNextHitTick != _nextSeen) {
    _nextSeen = lich.TornadoNextHitTick;
    _hitAt = now;
  }
  // Noted on every living frame, because Ended needs it to tell a tornado that ran its time from
  // one cut short.
  _endTickSeen = lich.TornadoEndTick;

  const Vec2 p = _path.Drawn(lent.Loop, lich.TornadoAt, alpha);
  const float grow = Clamp01((now - _born) / 0.3f);
  const float pulse = Clamp01(1.0f - (now - _hitAt) / 0.18f);
  // Smoothstep of the 0.3 second growth: a grow of 0.25 gives about 0.16 and 0.5 gives 0.5, so the
  // shapes ease in and settle without a jolt.
  const float e = 3.0f * grow * grow - 2.0f * grow * grow * grow;
  const SimScalar pull = sim::LichSpinMoves::PullRange(s);
  const SimScalar core = sim::LichSpinMoves::TornadoRadius;

  if (BossTelegraphs* guide = lent.Guide) {
    const platform::Color swirl(LichLook::Swirl);
    guide->Paint(BossTelegraphs::Circle(p, core), platform::Color(EnemyLook::TelegraphColour),
                 0.5f * pulse, 0.5f * e, true);
    guide->Paint(BossTelegraphs::Ring(p, pull, SimScalar(1) / SimScalar(10)), swirl, 0.0f, e, true);
    // The three arcs run from just inside the pull ring, a, through the midpoint to b, just
    // outside the core.
    const SimScalar a = pull - SimScalar(45) / SimScalar(100);
    const SimScalar b = core + SimScalar(3) / SimScalar(4);
    platform::Color arc = swirl;
    arc.a = std::min(1.0f, 1.7f * swirl.a);
    for (int i = 0; i < 3; ++i) {
      const SimScalar radius = i == 0 ? a : i == 1 ? a + (b - a) / SimScalar(2) : b;
      BossTelegraphs::Shape shape = BossTelegraphs::Ring(p, radius, SimScalar(22) / SimScalar(100));
      // The arcs start 120 degrees apart and turn at 110, 180 and 250 degrees a second, so they
      // speed up from a towards b.
      shape.Yaw =
          Wrap360(120.0f * static_cast<float>(i) - (110.0f + 70.0f * static_cast<float>(i)) * time);
      shape.ArcCos = -0.70710677f;
      guide->Paint(shape, arc, 0.0f, e, false);
    }
    // Two small rings of radius 0.9 and 1.5 start half a turn apart and spin at 420 and 330
    // degrees a second. They brighten with the hit pulse.
    for (int j = 0; j < 2; ++j) {
      BossTelegraphs::Shape shape =
          BossTelegraphs::Ring(p, SimScalar(9) / SimScalar(10) + SimScalar(6 * j) / SimScalar(10),
                               SimScalar(18) / SimScalar(100));
      shape.Yaw =
          Wrap360(180.0f * static_cast<float>(j) - (420.0f - 90.0f * static_cast<float>(j)) * time);
      shape.ArcCos = -0.5f;
      guide->Paint(shape, platform::Color(LichLook::LiveIce), 0.3f * pulse, 0.8f * e, false);
    }
  }
  // Outside the guide check, so the funnel is drawn even when no painter is lent.
  DrawFunnel(lent, p, time, dt, e, sim::ToSingle(pull));
}

// Wakes the pooled shards and tops them up to FunnelShards. Waking comes before the check on the
// lent mesh, ice and holder, so existing shards return even if no new ones can be made.
void LichTornado::BuildFunnel(const Lent& lent) {
  // References to destroyed shards go first, or they would count towards the total and leave gaps
  // in the funnel.
  std::erase_if(_funnel, [](const platform::Ref<platform::Transform>& t) { return !t; });
  for (const auto& ref : _funnel)
    if (platform::Transform* t = ref.Get()) {
      t->GameObject().SetActive(true);
      t->SetLocalScale(Vector3(0.001f));
    }
  platform::Transform* holder = lent.Holder;
  if (lent.Spike == nullptr || lent.Ice == nullptr || holder == nullptr ||
      static_cast<int>(_funnel.size()) > FunnelShards - 1)
    return;
  _funnel.reserve(FunnelShards);
  while (static_cast<int>(_funnel.size()) < FunnelShards) {
    platform::GameObject& object = platform::GameObject::Create(FunnelShardName, holder);
    auto& renderer = object.AddComponent<platform::MeshRenderer>(lent.Spike, lent.Ice);
    renderer.SetCastShadows(false);
    object.Transform().SetLocalScale(Vector3(0.001f));
    _funnel.emplace_back(&object.Transform());
  }
}

void LichTornado::DrawFunnel(const Lent& lent, Vec2 at, float time, float dt, float grow,
                             float pullRange) {
  const Vector3 base = game::SimSpace::ToWorld(at, 0.0f);
  _last = base;
  const int n = static_cast<int>(_funnel.size());
  // 36 shards in 3 strands make 12 rows. Row 0 then gets r = 0.5 / 12, about 0.04, and row 11
  // about 0.96. An empty funnel divides by nothing, as the loop doesn't run.
  const float rings = std::ceil(static_cast<float>(n) / FunnelStrands);
  for (int i = 0; i < n; ++i) {
    platform::Transform* t = _funnel[static_cast<std::size_t>(i)].Get();
    if (t == nullptr) continue;
    const float r = (static_cast<float>(i / FunnelStrands) + 0.5f) / rings;
    const float h = FunnelHeight * (0.06f + 0.9f * r) +
                    0.18f * std::sin(2.3f * time + 1.7f * static_cast<float>(i));
    const float rho = FunnelWaist + (FunnelMouth - FunnelWaist) * Clamp01(h / FunnelHeight);
    // Strands lie 120 degrees apart and wind one and a half turns over the height. The spin falls
    // from about 551 degrees a second in the lowest row to about 349 in the highest.
    const float theta = (120.0f * static_cast<float>(i % FunnelStrands) + 540.0f * r +
                         (560.0f - 220.0f * Clamp01(r)) * time) *
                        Radians;
    t->SetPosition(base + Vector3(rho * std::cos(theta), h, rho * std::sin(theta)));
    // Points each shard's long axis along its direction of turning with some lift. The fixed 0.55
    // keeps the vector from ever having zero length.
    t->SetRotation(platform::FromToRotation(
        platform::Axes::Up, glm::normalize(Vector3(-std::sin(theta), 0.55f, std::cos(theta)))));
    // Every fourth shard is larger. As 4 isn't a multiple of the 3 strands, the large ones spread
    // over all of them.
    const float m = (i % 4 == 0 ? 1.45f : 1.05f) * (0.8f + 0.35f * Clamp01(r)) * grow;
    t->SetLocalScale({0.5f * m, m, 0.5f * m});
  }
  platform::ParticleSystem* mist = lent.MistSystem;
  // Leaving here skips the swirl and the glints as well as the mist.
  if (mist == nullptr) return;
  platform::EmitParams p;
  for (int k = Owed(_mistCarry, 65.0f, dt); k > 0; --k) {
    const float hh = Dice().Range(0.1f, 2.76f);
    const float radius = Dice().Range(0.45f, 0.8f) *
                         (FunnelWaist + (FunnelMouth - FunnelWaist) * Clamp01(hh / FunnelHeight));
    const float phi = Dice().Range(0.0f, 2.0f * Pi);
    const float w = Dice().Range(0.8f, 1.4f);
    const float u = Dice().Range(2.0f, 3.2f);
    p.Position = base + Vector3(radius * std::cos(phi), hh, radius * std::sin(phi));
    p.Velocity = Vector3(-w * std::sin(phi), u, w * std::cos(phi));
    p.StartLifetime = Dice().Range(0.7f, 0.9f);
    p.StartSize = Dice().Range(0.9f, 1.3f);
    mist->Emit(p, 1);
  }
  const float core = sim::ToSingle(sim::LichSpinMoves::TornadoRadius);
  for (int k = Owed(_swirlCarry, 18.0f, dt); k > 0; --k) {
    const float phi = Dice().Range(0.0f, 2.0f * Pi);
    const float radius = Dice().Range(0.85f, 1.0f) * pullRange;
    const float v = Dice().Range(2.2f, 3.2f);
    const float c = std::cos(phi);
    const float s = std::sin(phi);
    p.Position = base + Vector3(radius * c, 0.3f, radius * s);
    // Combines a turn of 2.4 around the centre with an inward pull of v.
    p.Velocity = Vector3(-2.4f * s - v * c, 0.15f, 2.4f * c - v * s);
    // Life grows with the distance from pull ring to core: 1.3 seconds at a pull range of 6, less
    // for a smaller one.
    p.StartLifetime = (pullRange - core) * 1.3f / (6.0f - core);
    p.StartSize = 0.9f;
    mist->Emit(p, 1);
  }
  // A chance scaled by dt, averaging 60 bursts a second at short frames. From a dt of 1/60 upwards
  // it can give no more than one a frame.
  if (Dice().Value() < 60.0f * dt && lent.Puffs != nullptr)
    lent.Puffs->Glints(base + platform::Axes::Up * Dice().Range(0.5f, FunnelHeight), 3, 1.02f,
                       2.5f);
}

void LichTornado::FunnelFade(float dt) {
  if (_path.Id() == 0) return;
  const float now = Now();
  // Fades for 0.4 seconds after Ended. If Ended never ran, _endAt is still infinite and the shards
  // are hidden at once.
  if (std::isfinite(_endAt) && (now - _endAt) / 0.4f < 1.0f) {
    const float k = _quiet ? 5.0f : 2.5f;
    for (const auto& ref : _funnel) {
      platform::Transform* t = ref.Get();
      if (t == nullptr) continue;
      if (!_quiet) {
        Vector3 d = t->Position() - _last;
        d.y = 0.0f;
        const float length = glm::length(d);
        // A shard right on the axis has no outward direction, so it only rises instead of dividing
        // by zero.
        d = length < 0.00001f ? Vector3(0.0f) : d / length;
        t->SetPosition(t->Position() + (d * 6.0f + platform::Axes::Up * 1.5f) * dt);
      }
      // With a dt of 0.02 a quiet end keeps 0.9 of the scale each frame and a timed-out one 0.95.
      // The max stops a long frame from turning the scale negative.
      t->SetLocalScale(t->LocalScale() * std::max(0.0f, 1.0f - k * dt));
    }
    return;
  }
  for (const auto& ref : _funnel)
    if (platform::Transform* t = ref.Get()) t->GameObject().SetActive(false);
  _path.Forget();
}

void LichTornado::Spawned(const Lent& lent, Vec2 at) {
  if (lent.Puffs == nullptr) return;
  lent.Puffs->Mist(game::SimSpace::ToWorld(at, 0.4f), 40, 1.6f, 2.4f);
  lent.Puffs->Glints(game::SimSpace::ToWorld(at, 1.5f), 50, 1.4f, 4.0f);
}

void LichTornado::Ended(const Lent& lent, Vec2 at) {
  // Stamped before the checks below, so the fade runs even when there is no boss or no puffs.
  _endAt = Now();
  const sim::SimWorld* world = lent.Loop != nullptr ? &lent.Loop->World() : nullptr;
  const bool boss = world != nullptr && world->Boss != nullptr;
  const int tick = world != nullptr ? world->Tick : 0;
  // Must read _endTickSeen before it is cleared. With 500 seen, an end at tick 500 counts as timed
  // out and one at 480 as quiet, as does an end without a world or boss.
  const bool timedOut = TimedOut(_endTickSeen, tick, boss);
  _endTickSeen = 0;
  _quiet = !timedOut;
  if (!boss || lent.Puffs == nullptr) return;
  if (timedOut) {
    lent.Puffs->Mist(game::SimSpace::ToWorld(at, 0.8f), 50, 2.0f, 2.6f);
    lent.Puffs->Glints(game::SimSpace::ToWorld(at, 2.0f), 70, 1.8f, 5.0f);
  } else {
    lent.Puffs->Mist(game::SimSpace::ToWorld(at, 0.5f), 10, 1.2f, 0.8f);
  }
}

// Hides the shards at once, without the fade, and keeps them for the next tornado.
void LichTornado::Clear() {
  for (const auto& ref : _funnel)
    if (platform::Transform* t = ref.Get()) t->GameObject().SetActive(false);
  _path.Forget();
  _endTickSeen = 0;
}

}  // namespace presentation
