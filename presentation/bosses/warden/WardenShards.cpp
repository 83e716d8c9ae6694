// The Warden's flying shards: a throw laid out from its seed, and each
// frame's flight, bounce, slide to the wall and shrink.
#include "presentation/bosses/warden/WardenShards.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/assets/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "presentation/bosses/warden/WardenBody.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/tuning/TuningSpells.h"

namespace presentation {

namespace {

using platform::Color;
using platform::Vector3;

constexpr float kTwoPi = 6.2831853f;

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
float Mix(float a, float b, float t) { return a + (b - a) * t; }

// The seeded draws behind a chunk layout, in [0, 1).
class Draws {
 public:
  explicit Draws(std::uint32_t seed) : _random(seed) {}
  // A 32-bit draw divided by 2^32 in double stays below 1, but the cast to float in Lerp can round
  // the topmost draws up to 1, so b itself can come out.
  double Next() { return static_cast<double>(_random.NextUInt()) / 4294967296.0; }
  float Lerp(float a, float b) { return a + (b - a) * static_cast<float>(Next()); }

 private:
  platform::Random _random;
};

}  // namespace

void WardenShards::Bind() {
  _mesh = platform::Assets::Find<platform::Mesh>(WardenBody::ShardMesh);
  _slate = platform::Assets::Find<platform::Material>(WardenBody::ShardSlate);
  _glow = platform::Assets::Find<platform::Material>(WardenBody::ShardGlow);
}

// Adds nothing when the mesh, slate material or holder is missing or Count is below 1; a missing
// glow material only turns the glowing shards slate. Each shard takes thirteen draws in the order
// written, so adding, dropping or moving one changes the rest of the throw for the same seed.
void WardenShards::Add(platform::Transform* holder, const Throw& t) {
  const int count = t.Count;
  const float life = t.Life;
  const float spin = t.Spin;
  if (_mesh == nullptr || _slate == nullptr || holder == nullptr || count < 1) return;
  Draws draw(t.Seed);
  // Lifetimes run from life0 to Life: a Life of 3 gives 1.2 to 3 seconds, while a Life of 1 gives
  // exactly 1 to them all.
  const float life0 = std::min(life, 1.2f);
  const float now = platform::Time::ScaledTime();
  _list.reserve(_list.size() + static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    platform::GameObject& object = platform::GameObject::Create("WardenShard", holder);
    // GlowEvery of 3 lights shards 0, 3 and 6; the test for at least 1 also keeps the remainder
    // from dividing by zero.
    const bool glow = t.GlowEvery >= 1 && i % t.GlowEvery == 0 && _glow != nullptr;
    auto& renderer = object.AddComponent<platform::MeshRenderer>();
    renderer.SetMesh(_mesh);
    renderer.SetMaterial(glow ? _glow : _slate);
    renderer.SetCastShadows(false);
    renderer.SetReceiveShadows(false);
    const float first = static_cast<float>(draw.Next());
    // A span within about a thousandth of a full turn counts as the whole circle and ignores
    // YawCentre. Otherwise the yaw falls half a span either side of it: span 1 and a draw of 0.25
    // give YawCentre - 0.25.
    const float angle =
        t.YawSpan >= 6.2821856f ? first * kTwoPi : t.YawCentre + (first - 0.5f) * t.YawSpan;
    const float spread = static_cast<float>(draw.Next());
    const float out = draw.Lerp(t.OutMin, t.OutMax);
    const float up = draw.Lerp(t.UpMin, t.UpMax);
    Shard shard;
    shard.T = &object.Transform();
    shard.R = &renderer;
    shard.Velocity = Vector3(std::cos(angle) * out, up, std::sin(angle) * out);
    // Three separate statements fix the order of the draws, which C++ leaves open among the
    // arguments of one call.
    const float sx = draw.Lerp(-spin, spin);
    const float sy = draw.Lerp(-spin, spin);
    const float sz = draw.Lerp(-spin, spin);
    shard.Spin = Vector3(sx, sy, sz);
    shard.Size = draw.Lerp(t.SizeMin, t.SizeMax);
    shard.Life = life0 + (life - life0) * static_cast<float>(draw.Next());
    shard.Born = now;
    shard.Glow = glow;
    const float height = draw.Lerp(t.LowY, t.HighY);
    const float d = Mix(t.SpreadMin, t.SpreadMax, spread);
    object.Transform().SetPosition(t.Floor +
                                   Vector3(std::cos(angle) * d, height, std::sin(angle) * d));
    const float rx = 360.0f * static_cast<float>(draw.Next());
    const float ry = 360.0f * static_cast<float>(draw.Next());
    const float rz = 360.0f * static_cast<float>(draw.Next());
    object.Transform().SetRotation(platform::Euler(rx, ry, rz));
    object.Transform().SetLocalScale(Vector3(shard.Size));
    _list.push_back(shard);
  }
}

void WardenShards::Draw(Color tint) {
  if (_list.empty()) return;
  const float dt = platform::Time::DeltaTime();
  const float now = platform::Time::ScaledTime();
  const float wall = sim::ToSingle(sim::Tuning::BossArenaRadius) - 0.3f;
  // Walks from the back, so erasing shard k shifts only shards already moved this frame.
  for (std::size_t k = _list.size(); k-- > 0;) {
    Shard& s = _list[k];
    platform::Transform* t = s.T.Get();
    const float age = now - s.Born;
    if (t == nullptr || age >= s.Life) {
      if (t != nullptr) platform::Destroy(t->GameObject());
      _list.erase(_list.begin() + static_cast<std::ptrdiff_t>(k));
      continue;
    }
    s.Velocity.y -= 17.0f * dt;
    // Taken after gravity but before any landing, so the sideways step of the landing frame still
    // uses the undamped speed.
    const Vector3 before = s.Velocity;
    Vector3 p = t->Position();
    p.y += dt * s.Velocity.y;
    // The first contact bounces: falling at 5 becomes rising at 1.6, with 0.45 of the sideways
    // speed kept. Later contacts stop the fall and keep 0.6 of the sideways speed; gravity brings
    // a resting shard back here on following frames, which is what ends its slide.
    if (p.y < 0.12f) {
      if (!s.Landed) {
        s.Landed = true;
        s.Velocity.x *= 0.45f;
        s.Velocity.z *= 0.45f;
        s.Velocity.y = std::fabs(s.Velocity.y) * 0.32f;
      } else {
        s.Velocity = Vector3(s.Velocity.x * 0.6f, 0.0f, s.Velocity.z * 0.6f);
      }
      p.y = 0.12f;
    }
    p.x += dt * before.x;
    p.z += dt * before.z;
    if (_arena.has_value()) {
      const float dx = p.x - _arena->x;
      const float dz = p.z - _arena->z;
      const float d = std::sqrt(dx * dx + dz * dz);
      // Puts the shard back on the wall circle and removes only the outward part of its velocity,
      // so it slides along the wall. The second test avoids dividing by a zero distance.
      if (d > wall && d > 0.00001f) {
        const float ux = dx / d;
        const float uz = dz / d;
        p.x = _arena->x + ux * wall;
        p.z = _arena->z + uz * wall;
        const float outward = s.Velocity.x * ux + s.Velocity.z * uz;
        if (outward > 0.0f) {
          s.Velocity.x -= outward * ux;
          s.Velocity.z -= outward * uz;
        }
      }
    }
    t->SetPosition(p);
    const Vector3 turn = s.Spin * (dt * (s.Landed ? 0.25f : 1.0f));
    t->SetLocalRotation(t->LocalRotation() * platform::Euler(turn));
    // Full size until the last 0.6 seconds, then down to nothing: a life of 2 at age 1.7 gives
    // 0.5.
    const float f = Clamp01((s.Life - age) / 0.6f);
    t->SetLocalScale(Vector3(f * s.Size));
    platform::MeshRenderer* r = s.R.Get();
    if (r == nullptr) continue;
    if (r->Enabled() != (f > 0.01f)) r->SetEnabled(f > 0.01f);
    if (!s.Glow) continue;
    r->SwapPropertyBlock(_block);
    // The light fades with the shrink, from twice the tint at full size.
    _block.SetColor("_FlashColor", tint * (2.0f * f));
    _block.SetFloat("_FlashAmount", 0.9f);
    r->SwapPropertyBlock(_block);
  }
}

}  // namespace presentation
