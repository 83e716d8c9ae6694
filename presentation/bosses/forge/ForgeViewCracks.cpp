// The Forge view's crack effects: the detonation of every dormant crack
// struck since the last frame, the fire running along burning cracks and
// the sparks at the heads of growing ones.
#include <cmath>

#include "game/world/SimSpace.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/particles/ParticleSystem.h"
#include "presentation/bosses/forge/ForgeView.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HazardState.h"

namespace presentation {

using platform::Vector3;

namespace {

// Throws particles along crack segments. Detonate empties the _blown queue once per pulse and lets
// Blow scatter fire, smoke and sparks at evenly sliced points of each segment. Burn keeps a thin
// fire on the dormant cracks still in the world, and CrackTips passes the net's tips to Tips for
// sparks. All of them draw from the one global random generator, which is why a reseeded blast has
// to put its state back.
platform::Random& R() { return platform::Random::Global(); }
float Pm(float half) { return R().Range(-half, half); }

// Puts the shared random state back however the blast ends.
class Restore {
 public:
  // The state is copied at construction, so anything drawn or reseeded afterwards is undone when
  // the scope ends, provided active is set.
  explicit Restore(bool active) : _active(active), _saved(R()) {}
  // A second copy would write the saved state back a second time, so copying is barred.
  Restore(const Restore&) = delete;
  Restore& operator=(const Restore&) = delete;
  ~Restore() {
    if (_active) R() = _saved;
  }

 private:
  bool _active;
  platform::Random _saved;
};

void EmitOne(platform::ParticleSystem& system, Vector3 at, Vector3 velocity, float size) {
  platform::EmitParams p;
  p.Position = at;
  p.Velocity = velocity;
  // A size of zero leaves StartSize as EmitParams sets it up; the smoke and the tip sparks rely on
  // this.
  if (size > 0.0f) p.StartSize = size;
  system.Emit(p, 1);
}

}  // namespace

// One point for each started 1.1 units of length: a crack of 5 gives 4.55, so 5 points. A crack of
// no length still gets one, which also keeps Blow from dividing by zero.
int ForgeView::BlastPoints(sim::Vec2 from, sim::Vec2 to) {
  const float length = sim::ToSingle((to - from).Length());
  return std::max(1, static_cast<int>(std::ceil(length / 1.1f)));
}

void ForgeView::Detonate(const sim::EnemyState& body) {
  // A frame with nothing struck leaves the flash time and the pulse count alone.
  if (_blown.empty()) return;
  _flashAt = platform::Time::ScaledTime();
  const bool first = _pulses == 0;
  ++_pulses;
  {
    // Later detonations of a burst repeat one pattern.
    Restore restore(!first);
    // Reseeding must follow the construction of Restore, or the saved state would already be the
    // seeded one.
    if (!first) R().Reseed(DetonationSeed);
    Blow(first);
  }
  // Cleared only after Blow has read it, so a struck crack blows up once.
  _blown.clear();
  if (first) {
    Play(_parts.BurstFx, body.Position, sim::Vec2{sim::SimScalar(0), sim::SimScalar(-1)}, 1.0f,
         0.0f);
    if (_onImpact) _onImpact(body.Position, FeedbackRules::ShakeTier::None, 1.6f);
  }
}

void ForgeView::Blow(bool first) {
  // Pulses after the first are a little weaker, with one flame per point instead of two and no
  // smoke.
  const float k = first ? 1.0f : 0.9f;
  const int fires = first ? 2 : 1;
  platform::ParticleSystem* fire = _parts.CrackFire.Get();
  platform::ParticleSystem* smoke = _parts.CrackSmoke.Get();
  platform::ParticleSystem* sparks = _parts.RimSparks.Get();
  _blastPoints = 0;
  for (const auto& [from, to] : _blown) {
    const int n = BlastPoints(from, to);
    const float fx = sim::ToSingle(from.X);
    const float fy = sim::ToSingle(from.Y);
    const float dx = sim::ToSingle(to.X) - fx;
    const float dy = sim::ToSingle(to.Y) - fy;
    for (int i = 0; i < n; ++i) {
      // Each point falls at random inside its own slice, so the crack is covered without gaps or a
      // visible grid: for i = 2 of n = 5, t lies between 0.4 and 0.6.
      const float t = (static_cast<float>(i) + R().Value()) / static_cast<float>(n);
      const Vector3 w(fx + dx * t, 0.24f, fy + dy * t);
      ++_blastPoints;
      if (fire != nullptr)
        for (int j = 0; j < fires; ++j) {
          const Vector3 at = w + Vector3(Pm(0.5f), 0.0f, Pm(0.5f));
          const Vector3 v(Pm(0.8f), k * R().Range(4.0f, 9.0f), Pm(0.8f));
          EmitOne(*fire, at, v, k * R().Range(1.6f, 2.6f));
        }
      // The test stops early on later pulses, so the chance is drawn only when smoke may appear;
      // about 45 in 100 points then get a puff.
      if (first && smoke != nullptr && R().Value() < 0.45f)
        EmitOne(*smoke, w + Vector3(0.0f, 0.6f, 0.0f),
                Vector3(Pm(0.4f), R().Range(1.2f, 2.6f), Pm(0.4f)), 0.0f);
      if (sparks != nullptr)
        for (int j = 0; j < 3; ++j)
          EmitOne(*sparks, w, Vector3(Pm(3.0f), R().Range(5.0f, 11.0f), Pm(3.0f)), 0.17f);
    }
  }
}

void ForgeView::Burn(const sim::SimWorld& world, float dt) {
  platform::ParticleSystem* fire = _parts.CrackFire.Get();
  if (fire == nullptr) return;
  for (const auto& h : world.Hazards) {
    if (h == nullptr || h->Kind != sim::HazardKind::DormantCrack) continue;
    const float fx = sim::ToSingle(h->Position.X);
    const float fy = sim::ToSingle(h->Position.Y);
    const float dx = sim::ToSingle(h->SegmentEnd.X) - fx;
    const float dy = sim::ToSingle(h->SegmentEnd.Y) - fy;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Adding a random fraction before rounding down keeps the average right when less than one
    // particle is due: a crack of length 5 at 1/60 s expects 0.12, so roughly one frame in nine
    // emits a flame.
    const int count = static_cast<int>(std::floor(R().Value() + 1.4f * length * dt));
    for (int i = 0; i < count; ++i) {
      const float t = R().Value();
      const Vector3 at(fx + dx * t + Pm(0.4f), 0.19f, fy + dy * t + Pm(0.4f));
      EmitOne(*fire, at, Vector3(Pm(0.4f), R().Range(1.5f, 3.5f), Pm(0.4f)), R().Range(0.7f, 1.2f));
    }
  }
}

void ForgeView::CrackTips(float dt) {
  if (_net != nullptr) Tips(_net->Tips(), dt);
}

void ForgeView::Tips(const std::vector<Vector3>& tips, float dt) {
  platform::ParticleSystem* sparks = _parts.RimSparks.Get();
  if (sparks == nullptr) return;
  for (const Vector3& tip : tips) {
    // The same random rounding, at 22 sparks a second for each tip. The cap of 3 stops a long
    // frame from throwing a clump: half a second would otherwise give at least 11.
    const int count = std::min(3, static_cast<int>(std::floor(22.0f * dt + R().Value())));
    for (int i = 0; i < count; ++i)
      EmitOne(*sparks, tip + Vector3(Pm(0.15f), 0.09f, Pm(0.15f)),
              Vector3(Pm(0.6f), R().Range(1.0f, 2.4f), Pm(0.6f)), 0.0f);
  }
}

}  // namespace presentation
