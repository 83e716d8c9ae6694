// The frost tornado: its disc, pull ring and turning arcs on the guide
// painter, a funnel of ice shards twisting up a cone with rising mist, an
// inward swirl and glints; and its bursts when it spawns and ends.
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
#include "presentation/bosses/lich/LichView.h"
#include "presentation/kit/EnemyLook.h"
#include "sim/bosses/lich/LichSpinMoves.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/LichState.h"

namespace presentation {

using platform::Vector3;
using sim::SimScalar;
using sim::Vec2;

namespace {

constexpr float Pi = std::numbers::pi_v<float>;
constexpr float Radians = Pi / 180.0f;

float Clamp01(float v) noexcept { return std::clamp(v, 0.0f, 1.0f); }
float Now() { return platform::Time::ScaledTime(); }
platform::Random& Dice() { return platform::Random::Global(); }

float Wrap360(float x) noexcept {
  return std::clamp(x - std::floor(x / 360.0f) * 360.0f, 0.0f, 360.0f);
}

}  // namespace

int LichView::Owed(float& carry, float rate, float dt) noexcept {
  carry += rate * dt;
  int n = 0;
  while (carry >= 1.0f) {
    carry -= 1.0f;
    ++n;
  }
  return n;
}

void LichView::Tornado(const sim::SimWorld& world, const sim::BossState& s, float alpha, float time,
                       float dt) {
  const sim::LichState& lich = s.Lich;
  if (!lich.TornadoAlive()) return FunnelFade(dt);
  const float now = Now();
  if (lich.TornadoId == _tornadoId) {
    if (world.Tick != _tornadoTick) {
      // Two ticks in one frame: lerp only across the last one.
      _tornadoPrev = world.Tick == _tornadoTick + 1 ? _tornadoCur : lich.TornadoAt;
      _tornadoCur = lich.TornadoAt;
      _tornadoTick = world.Tick;
    }
  } else {
    _tornadoId = lich.TornadoId;
    _tornadoCur = _tornadoPrev = lich.TornadoAt;
    _tornadoTick = world.Tick;
    _tornadoNextSeen = lich.TornadoNextHitTick;
    _tornadoHitAt = _tornadoBorn = now;
    _tornadoEndAt = -std::numeric_limits<float>::infinity();
    _tornadoQuiet = false;
    BuildFunnel();
  }
  if (lich.TornadoNextHitTick != _tornadoNextSeen) {
    _tornadoNextSeen = lich.TornadoNextHitTick;
    _tornadoHitAt = now;
  }
  _tornadoEndTickSeen = lich.TornadoEndTick;

  Vec2 p;
  if (_loop == nullptr || _loop->OwnsSimulation()) {
    const float px = sim::ToSingle(_tornadoPrev.X);
    const float py = sim::ToSingle(_tornadoPrev.Y);
    p = Vec2(sim::FromSingle(px + (sim::ToSingle(_tornadoCur.X) - px) * alpha),
             sim::FromSingle(py + (sim::ToSingle(_tornadoCur.Y) - py) * alpha));
  } else {
    p = _loop->Interpolated(lich.TornadoId, lich.TornadoAt);
  }
  const float grow = Clamp01((now - _tornadoBorn) / 0.3f);
  const float pulse = Clamp01(1.0f - (now - _tornadoHitAt) / 0.18f);
  const float e = 3.0f * grow * grow - 2.0f * grow * grow * grow;
  const SimScalar pull = sim::LichSpinMoves::PullRange(s);
  const SimScalar core = sim::LichSpinMoves::TornadoRadius;

  if (BossTelegraphs* guide = _guide.get()) {
    const platform::Color swirl(LichLook::Swirl);
    guide->Paint(BossTelegraphs::Circle(p, core), platform::Color(EnemyLook::TelegraphColour),
                 0.5f * pulse, 0.5f * e, true);
    guide->Paint(BossTelegraphs::Ring(p, pull, SimScalar(1) / SimScalar(10)), swirl, 0.0f, e, true);
    const SimScalar a = pull - SimScalar(45) / SimScalar(100);
    const SimScalar b = core + SimScalar(3) / SimScalar(4);
    platform::Color arc = swirl;
    arc.a = std::min(1.0f, 1.7f * swirl.a);
    for (int i = 0; i < 3; ++i) {
      const SimScalar radius = i == 0 ? a : i == 1 ? a + (b - a) / SimScalar(2) : b;
      BossTelegraphs::Shape shape = BossTelegraphs::Ring(p, radius, SimScalar(22) / SimScalar(100));
      shape.Yaw =
          Wrap360(120.0f * static_cast<float>(i) - (110.0f + 70.0f * static_cast<float>(i)) * time);
      shape.ArcCos = -0.70710677f;
      guide->Paint(shape, arc, 0.0f, e, false);
    }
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
  DrawFunnel(p, time, dt, e, sim::ToSingle(pull));
}

void LichView::BuildFunnel() {
  std::erase_if(_funnel, [](const platform::Ref<platform::Transform>& t) { return !t; });
  for (const auto& ref : _funnel)
    if (platform::Transform* t = ref.Get()) {
      t->GameObject().SetActive(true);
      t->SetLocalScale(Vector3(0.001f));
    }
  platform::Transform* holder = Shapes();
  if (_spikeMesh == nullptr || _iceMaterial == nullptr || holder == nullptr ||
      static_cast<int>(_funnel.size()) > FunnelShards - 1)
    return;
  _funnel.reserve(FunnelShards);
  while (static_cast<int>(_funnel.size()) < FunnelShards) {
    platform::GameObject& object = platform::GameObject::Create(FunnelShardName, holder);
    auto& renderer = object.AddComponent<platform::MeshRenderer>(_spikeMesh, _iceMaterial);
    renderer.SetCastShadows(false);
    object.Transform().SetLocalScale(Vector3(0.001f));
    _funnel.emplace_back(&object.Transform());
  }
}

void LichView::DrawFunnel(Vec2 at, float time, float dt, float grow, float pullRange) {
  const Vector3 base = game::SimSpace::ToWorld(at, 0.0f);
  _tornadoLast = base;
  const int n = static_cast<int>(_funnel.size());
  const float rings = std::ceil(static_cast<float>(n) / FunnelStrands);
  for (int i = 0; i < n; ++i) {
    platform::Transform* t = _funnel[static_cast<std::size_t>(i)].Get();
    if (t == nullptr) continue;
    const float r = (static_cast<float>(i / FunnelStrands) + 0.5f) / rings;
    const float h = FunnelHeight * (0.06f + 0.9f * r) +
                    0.18f * std::sin(2.3f * time + 1.7f * static_cast<float>(i));
    const float rho = FunnelWaist + (FunnelMouth - FunnelWaist) * Clamp01(h / FunnelHeight);
    const float theta = (120.0f * static_cast<float>(i % FunnelStrands) + 540.0f * r +
                         (560.0f - 220.0f * Clamp01(r)) * time) *
                        Radians;
    t->SetPosition(base + Vector3(rho * std::cos(theta), h, rho * std::sin(theta)));
    t->SetRotation(platform::FromToRotation(
        platform::Axes::Up, glm::normalize(Vector3(-std::sin(theta), 0.55f, std::cos(theta)))));
    const float m = (i % 4 == 0 ? 1.45f : 1.05f) * (0.8f + 0.35f * Clamp01(r)) * grow;
    t->SetLocalScale({0.5f * m, m, 0.5f * m});
  }
  platform::ParticleSystem* mist = _parts.Burst.Get();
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
    p.Velocity = Vector3(-2.4f * s - v * c, 0.15f, 2.4f * c - v * s);
    p.StartLifetime = (pullRange - core) * 1.3f / (6.0f - core);
    p.StartSize = 0.9f;
    mist->Emit(p, 1);
  }
  if (Dice().Value() < 60.0f * dt)
    Glints(base + platform::Axes::Up * Dice().Range(0.5f, FunnelHeight), 3, 1.02f, 2.5f);
}

void LichView::FunnelFade(float dt) {
  if (_tornadoId == 0) return;
  const float now = Now();
  if (std::isfinite(_tornadoEndAt) && (now - _tornadoEndAt) / 0.4f < 1.0f) {
    const float k = _tornadoQuiet ? 5.0f : 2.5f;
    for (const auto& ref : _funnel) {
      platform::Transform* t = ref.Get();
      if (t == nullptr) continue;
      if (!_tornadoQuiet) {
        Vector3 d = t->Position() - _tornadoLast;
        d.y = 0.0f;
        const float length = glm::length(d);
        d = length < 0.00001f ? Vector3(0.0f) : d / length;
        t->SetPosition(t->Position() + (d * 6.0f + platform::Axes::Up * 1.5f) * dt);
      }
      t->SetLocalScale(t->LocalScale() * std::max(0.0f, 1.0f - k * dt));
    }
    return;
  }
  for (const auto& ref : _funnel)
    if (platform::Transform* t = ref.Get()) t->GameObject().SetActive(false);
  _tornadoId = 0;
}

void LichView::TornadoSpawned(Vec2 at) {
  Mist(game::SimSpace::ToWorld(at, 0.4f), 40, 1.6f, 2.4f);
  Glints(game::SimSpace::ToWorld(at, 1.5f), 50, 1.4f, 4.0f);
}

void LichView::TornadoEnded(Vec2 at) {
  _tornadoEndAt = Now();
  const sim::SimWorld* world = _loop != nullptr ? &_loop->World() : nullptr;
  const bool boss = world != nullptr && world->Boss != nullptr;
  const int tick = world != nullptr ? world->Tick : 0;
  const bool timedOut = TornadoTimedOut(_tornadoEndTickSeen, tick, boss);
  _tornadoEndTickSeen = 0;
  _tornadoQuiet = !timedOut;
  if (!boss) return;
  if (timedOut) {
    Mist(game::SimSpace::ToWorld(at, 0.8f), 50, 2.0f, 2.6f);
    Glints(game::SimSpace::ToWorld(at, 2.0f), 70, 1.8f, 5.0f);
  } else {
    Mist(game::SimSpace::ToWorld(at, 0.5f), 10, 1.2f, 0.8f);
  }
}

void LichView::ClearMoves() {
  _spikeQueue.clear();
  for (const auto& ref : _funnel)
    if (platform::Transform* t = ref.Get()) t->GameObject().SetActive(false);
  _tornadoId = 0;
  _tornadoEndTickSeen = 0;
  _lineSpiked.clear();
  _lineReach.clear();
  _laneReachStart = std::numeric_limits<int>::min();
  _fronts.clear();
  _webLines = 0;
  _webStruckAt = -std::numeric_limits<float>::infinity();
  DispelWalls();
  _wallsBurstAt = -std::numeric_limits<float>::infinity();
  _wallsFlash.clear();
  ClearStand();
}

}  // namespace presentation
