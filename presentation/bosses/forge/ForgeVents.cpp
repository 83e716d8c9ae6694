#include "presentation/bosses/forge/ForgeVents.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "game/world/SimSpace.h"
#include "sim/core/SimScalarFloat.h"

namespace presentation {

using platform::Vector3;

namespace {

constexpr float TwoPi = 6.2831853f;
const Vector3 Up{0.0f, 1.0f, 0.0f};

float Clamp01(float v) noexcept { return std::clamp(v, 0.0f, 1.0f); }

Vector3 Normalised(Vector3 v) noexcept {
  const float length = glm::length(v);
  return length <= 1e-5f ? Vector3(0.0f) : v / length;
}

}  // namespace

int ForgeVents::Take(float& debt, float owed, int cap) noexcept {
  debt += std::max(0.0f, owed);
  const float whole = std::floor(debt);
  if (whole < 1.0f) return 0;
  const int count = std::min(cap, static_cast<int>(whole));
  debt -= static_cast<float>(count);
  return count;
}

void ForgeVents::Reset() noexcept {
  _ventPuff = _ventShown = _leakDebt = _flameDebt = _sparkDebt = _sootDebt = 0.0f;
}

int ForgeVents::Inhale(const Systems& s, Vector3 at, platform::Quaternion yaw, float wind,
                       float pull, float dt) {
  if (s.Inhale == nullptr) return 0;
  const Vector3 mouth = Vector3(at.x, 0.0f, at.z) + yaw * Vector3(0.0f, 3.8f, 1.3f);
  const int count =
      std::min(InhaleCap, static_cast<int>(std::floor((330.0f * wind + 90.0f) * dt + R().Value())));
  if (count < 1) return 0;
  const float life0 = 1.2f - 0.65f * Clamp01(wind);
  for (int i = 0; i < count; ++i) {
    const float theta = R().Value() * TwoPi;
    const float distance = 2.5f + (pull - 2.5f) * std::min(1.0f, std::sqrt(R().Value()));
    const Vector3 p{at.x + std::cos(theta) * distance, R().Range(0.15f, 1.6f),
                    at.z + std::sin(theta) * distance};
    const float life = life0 * (0.8f + 0.4f * R().Value());
    _emit = {};
    _emit.Position = p;
    _emit.Velocity = (mouth - p) / life;
    _emit.StartLifetime = life;
    _emit.StartSize = R().Range(0.12f, 0.3f);
    s.Inhale->Emit(_emit, 1);
  }
  return count;
}

float ForgeVents::Vent(const Systems& s, bool venting, float level, float fine, float tickSeconds,
                       const platform::Transform* chest, Vector3 rest, float dt) {
  if (!venting) level = std::max(0.0f, _ventShown - std::max(0.0f, dt) / LouvreOutSeconds);
  _ventShown = level;
  const float twice = 2.0f * fine * tickSeconds;
  const float a = Clamp01(twice - std::floor(twice));
  if (level <= 0.0f || chest == nullptr) return level;
  const platform::Quaternion r = chest->Rotation();
  const float b = a < 0.35f ? 1.0f : 0.35f;
  _ventPuff += level * (90.0f * b + 60.0f) * dt;
  const float whole = std::floor(_ventPuff);
  const int count = std::min(JetCap, static_cast<int>(whole));
  _ventPuff -= static_cast<float>(count);
  if (whole < 1.0f) return level;
  const platform::Matrix4 toWorld = chest->LocalToWorld();
  for (int i = 0; i < count; ++i) {
    const Vector3 m = JetMouths[static_cast<std::size_t>(i % 3)];
    const float u = R().Value();
    const float sz = u * u * 0.88f + 0.12f;
    const Vector3 dir = Normalised({0.2f * m.x, 1.1f, -0.7f});
    const float c = (0.5f * b + 0.6f) * sz * 3.6f;
    const Vector3 offset{dir.x * c + sz * R().Range(-0.6f, 0.6f),
                         dir.y * c + sz * R().Range(-0.3f, 0.3f), dir.z * c};
    const Vector3 p = Vector3(toWorld * platform::Vector4(m - rest, 1.0f)) + r * offset;
    const Vector3 v = r * Vector3(0.6f * m.x + R().Range(-0.5f, 0.5f), R().Range(3.4f, 5.0f),
                                  -R().Range(2.2f, 4.0f) * (0.6f * b + 0.6f));
    if (s.CrackSmoke != nullptr) {
      const float k = std::min(sz, 1.0f);
      _emit = {};
      _emit.Position = p;
      _emit.Velocity = v;
      _emit.StartColor = platform::Color32::From({0.9f, 0.88f, 0.86f, 0.25f + 0.25f * k});
      _emit.StartSize = R().Range(0.85f, 1.15f) * (1.9f * k + 0.9f);
      _emit.StartLifetime = R().Range(0.9f, 1.5f);
      s.CrackSmoke->Emit(_emit, 1);
    }
    if (s.CrackFire != nullptr && R().Value() < 0.5f * b) {
      _emit = {};
      _emit.Position = p;
      _emit.Velocity = v * 0.8f;
      _emit.StartColor = platform::Color32{};
      _emit.StartSize = R().Range(0.6f, 1.1f);
      s.CrackFire->Emit(_emit, 1);
    }
    if (s.RimSparks != nullptr && R().Value() < 0.6f) {
      _emit = {};
      _emit.Position = p;
      _emit.Velocity = v * 1.3f;
      _emit.StartColor = platform::Color32{};
      _emit.StartSize = 0.15f;
      s.RimSparks->Emit(_emit, 1);
    }
  }
  return level;
}

int ForgeVents::ShudderLeaks(const Systems& s, Vector3 at, float level, float jolt, float dt) {
  const int n = Take(_leakDebt, (90.0f * level + 25.0f + 160.0f * jolt) * dt, LeakCap);
  for (int i = 0; i < n; ++i) {
    const float theta = R().Value() * TwoPi;
    const float distance = R().Range(1.3f, 1.8f);
    const Vector3 out{std::cos(theta), 0.0f, std::sin(theta)};
    const Vector3 p{at.x + out.x * distance, R().Range(1.2f, 5.0f), at.z + out.z * distance};
    if (s.CrackSmoke != nullptr) {
      _emit = {};
      _emit.Position = p;
      _emit.Velocity = out * R().Range(2.5f, 4.5f) + Up * R().Range(0.6f, 1.6f);
      _emit.StartColor = platform::Color32::From({0.92f, 0.9f, 0.88f, R().Range(0.25f, 0.45f)});
      _emit.StartSize = R().Range(0.7f, 1.4f);
      _emit.StartLifetime = R().Range(0.5f, 0.8f);
      s.CrackSmoke->Emit(_emit, 1);
    }
    if (s.RimSparks != nullptr && R().Value() < 0.35f + 0.4f * jolt) {
      _emit = {};
      _emit.Position = p;
      _emit.Velocity = out * R().Range(3.0f, 6.0f) + Up * R().Range(1.0f, 4.0f);
      _emit.StartSize = 0.15f;
      s.RimSparks->Emit(_emit, 1);
    }
  }
  return n;
}

int ForgeVents::PulseFront(const Systems& s, sim::Vec2 centre, sim::Vec2 seat, float front,
                           float band, float arenaRadius, float speed, float dt) {
  const float half = 0.5f * band;
  const float limit = arenaRadius - EdgeMargin;
  const float around = TwoPi * front;
  const int flames = Take(_flameDebt, 7.0f * around * dt, FlameCap);
  const int sparks = Take(_sparkDebt, 2.2f * around * dt, SparkCap);
  const int soot = Take(_sootDebt, 0.9f * around * dt, SootCap);
  const platform::Vector2 c{sim::ToSingle(centre.X), sim::ToSingle(centre.Y)};
  const platform::Vector2 middle{sim::ToSingle(seat.X), sim::ToSingle(seat.Y)};
  int emitted = 0;
  for (int i = 0; i < flames + sparks + soot; ++i) {
    const bool flame = i < flames;
    const bool spark = !flame && i < flames + sparks;
    const float theta = R().Value() * TwoPi;
    const platform::Vector2 d{std::cos(theta), std::sin(theta)};
    const float r = flame   ? front + R().Range(-half, 0.6f * half)
                    : spark ? front + R().Range(-half, half)
                            : (front - half) - R().Range(0.3f, 2.2f);
    const platform::Vector2 point = c + d * r;
    if (glm::length(point - middle) > limit) continue;
    platform::ParticleSystem* system = flame ? s.ExhaustFlame : spark ? s.RimSparks : s.CrackSmoke;
    if (system == nullptr) continue;
    const sim::Vec2 at{sim::FromSingle(point.x), sim::FromSingle(point.y)};
    const Vector3 w = Normalised(
        game::SimSpace::ToWorld(sim::Vec2{sim::FromSingle(d.x), sim::FromSingle(d.y)}, 0.0f));
    _emit = {};
    if (flame) {
      _emit.Position = game::SimSpace::ToWorld(at, 0.09f);
      _emit.Velocity = w * speed * R().Range(0.7f, 0.95f);
      _emit.StartLifetime = 0.3f * R().Range(0.7f, 1.1f);
      _emit.StartSize = R().Range(2.2f, 3.2f);
    } else if (spark) {
      _emit.Position = game::SimSpace::ToWorld(at, 0.14f);
      _emit.Velocity = w * R().Range(6.0f, 14.0f) + Up * R().Range(2.5f, 7.0f);
      _emit.StartSize = 0.16f;
    } else {
      _emit.Position = game::SimSpace::ToWorld(at, 0.39f);
      _emit.Velocity = w * R().Range(0.5f, 1.5f) + Up * R().Range(0.4f, 1.1f);
      _emit.StartColor = platform::Color32::From({0.11f, 0.085f, 0.07f, R().Range(0.3f, 0.5f)});
      _emit.StartSize = R().Range(1.4f, 2.4f);
      _emit.StartLifetime = R().Range(0.9f, 1.5f);
    }
    system->Emit(_emit, 1);
    ++emitted;
  }
  return emitted;
}

}  // namespace presentation
