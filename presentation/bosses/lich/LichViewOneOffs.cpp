// The Lich's one-off effects: blink departures and arrivals, ice erupting
// along shattered frost, rings of spikes where a patch is struck, bursts on
// entering particular states, the opening's three beats, and mist or glints
// on rift and phase changes.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "presentation/bosses/lich/LichView.h"
#include "presentation/bosses/lich/LichViewShared.h"
#include "presentation/bosses/staging/WardenStrikes.h"
#include "presentation/looks/EffectLibrary.h"
#include "sim/combat/LichFrost.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

using namespace LichViewShared;

using platform::Vector3;
using sim::AiAttack;
using sim::AiStage;
using sim::Vec2;

namespace {

Vector3 At(Vec2 p, float height) { return game::SimSpace::ToWorld(p, height); }

// The integer nearest x, halves to the even neighbour.
int Nearest(float x) { return static_cast<int>(std::nearbyint(x)); }

}  // namespace

// Start times of the opening's beats, in seconds since it began, built once on first use. They
// must stay in ascending order, because IntroBeats walks them forwards and stops at the first one
// not yet due.
const std::array<float, 3>& LichView::IntroBeatAt() {
  static const std::array<float, 3> at{0.0f, F(sim::Tuning::BossEmergeSeconds),
                                       LichLook::IntroCastSince};
  return at;
}

// Spawns the heavy frost impact and hands its root to _attackVfx. A missing library, an empty name
// or an unknown template makes it a silent no-op, so callers need no checks of their own.
void LichView::HeavyImpact(Vec2 at, float height, float scale) {
  if (_fx == nullptr) return;
  const std::string& name = _fx->ImpactOf(sim::Element::Frost, EffectLibrary::ElementView::Heavy);
  if (name.empty() || !platform::Assets::Detail::HasTemplate(name)) return;
  platform::GameObject* root = platform::Assets::Instantiate(name, nullptr);
  if (root == nullptr) return;
  root->Transform().SetPosition(At(at, height));
  WardenStrikes::ScaleParticles(*root, scale);
  _attackVfx.Own(root);
}

void LichView::OnBlinked(int stage, Vec2 at) {
  if (_breakUp.Dead() || _loop == nullptr) return;
  const sim::SimWorld* world = EventWorld();
  const sim::EnemyState* body = world != nullptr ? world->FindEnemy(_enemyId) : nullptr;
  // The simulated body gives the position when the event world still has it; otherwise the view's
  // own transform is converted back to simulation space. Only stage 1 uses it, to put glints at
  // the body while the mist goes to the event's point.
  const Vec2 p = body != nullptr ? body->Position : game::SimSpace::ToSim(Transform().Position());
  if (stage == 1) {
    Glints(At(p, 2.0f), 60, 1.4f, 4.0f);
    Mist(At(at, 0.4f), 12, 0.8f, 0.6f);
  } else if (stage == 2) {
    Mist(At(at, 1.2f), 34, 1.3f, 2.0f);
    Glints(At(at, 2.0f), 50, 1.4f, 3.5f);
  }
}

// Writes the patch's two end points and returns the distance between them. A box stores its centre
// in A and a half-extent in B: A (5, 0) with B (2, 0) runs from (3, 0) to (7, 0), length 4. Other
// shapes already hold their ends.
float LichView::Centreline(const sim::FrostPatch& patch, Vec2& a, Vec2& b) {
  if (patch.Shape == sim::FrostShape::Box) {
    a = patch.A - patch.B;
    b = patch.A + patch.B;
  } else {
    a = patch.A;
    b = patch.B;
  }
  return F(Vec2::Distance(a, b));
}

// Treats all the shattered patches as one long line. A first pass sums their lengths to set the
// spacing, then a second lays spikes and bursts, carrying leftover distance from patch to patch so
// that short patches don't restart the rhythm.
void LichView::Erupt() {
  if (_frost == nullptr || !_frost->TryShattered(_erupted, Now())) return;
  float total = 0.0f;
  Vec2 a, b;
  for (const sim::FrostPatch& patch : _erupted) total += Centreline(patch, a, b);
  if (total <= 0.0f) total = 0.01f;
  // Long frost stretches the gaps so the capped number of spikes covers the whole length; short
  // frost keeps the minimum gap and gets fewer spikes.
  const float spacing = std::max(total / static_cast<float>(EruptSpikes), EruptSpacing);
  const float burstEvery = std::max(total / static_cast<float>(EruptBursts), EruptBurstEvery);
  float nextSpike = spacing / 2.0f;
  float carry = burstEvery / 2.0f;
  int spikes = 0, bursts = 0;
  for (const sim::FrostPatch& patch : _erupted) {
    const float m = Centreline(patch, a, b);
    const float w = F(sim::LichFrost::Blast(patch).Radius);
    const float ax = F(a.X), ay = F(a.Y);
    // A patch with almost no length has no direction, so the x axis stands in and the division by
    // m is avoided.
    const float dx = m > 0.0001f ? (F(b.X) - ax) / m : 1.0f;
    const float dy = m > 0.0001f ? (F(b.Y) - ay) / m : 0.0f;
    const float sx = -dy, sy = dx;
    while (nextSpike <= m && spikes < EruptSpikes) {
      // The jitter, up to 30% of the spacing either way, moves only this spike. nextSpike advances
      // evenly, so the offsets don't add up, and the clamp keeps the spike within the patch's
      // length.
      const float t = std::clamp(nextSpike + spacing * Dice().Range(-0.3f, 0.3f), 0.0f, m);
      // One roll sets both the sideways offset and the lean, so spikes further from the centreline
      // tilt further outwards.
      const float k = Dice().Range(-1.0f, 1.0f);
      const Vec2 point(sim::FromSingle(ax + dx * t + sx * k * w * 0.7f),
                       sim::FromSingle(ay + dy * t + sy * k * w * 0.7f));
      const Vector3 lean = Vector3(sx * k, 0.0f, sy * k) * 0.6f + platform::Axes::Up;
      const float height = Dice().Range(1.4f, 2.1f);
      const float life = Dice().Range(0.55f, 0.7f);
      AddSpike(point, height, lean, life, false, true, LichGraveSpikes::StrikeRiseSeconds,
               LichGraveSpikes::StrikeWidth, LichGraveSpikes::StrikeFlash);
      nextSpike += spacing;
      ++spikes;
    }
    // Once an interval is subtracted, carry is the distance back from the patch's end to the
    // burst. With an interval of 4 and a start of 2, a patch of length 7 makes 9: bursts fall 5
    // and 1 before the end, and 1 carries over.
    carry += m;
    while (carry >= burstEvery && bursts < EruptBursts) {
      carry -= burstEvery;
      const float back = std::min(m, carry);
      const Vec2 point = m > 0.0001f ? Vec2(sim::FromSingle(F(b.X) - dx * back),
                                            sim::FromSingle(F(b.Y) - dy * back))
                                     : a;
      HeavyImpact(point, 0.3f, 1.05f);
      Glints(At(point, 0.5f), 18, 0.8f * w, 4.5f);
      Mist(At(point, 0.2f), 6, 0.7f * w, 1.2f);
      ++bursts;
    }
    // Re-bases the next spike on the following patch's start: with spacing 1, a patch of length
    // 2.2 has marks at 0.5 and 1.5, and the next at 2.5 becomes 0.3.
    nextSpike -= m;
  }
}

// Effects grow with the radius inside fixed limits. Radius 2 gives an impact scale of 1.8, 48
// glints and 7 spikes; radius 1 rounds to 4 spikes and is raised to 5.
void LichView::OnPatchShattered(Vec2 at, float radius) {
  if (_breakUp.Dead() || _fx == nullptr) return;
  HeavyImpact(at, 0.3f, std::clamp(0.9f * radius, 1.2f, 3.6f));
  Glints(At(at, 0.4f), Nearest(24.0f * radius), 0.8f * radius, 5.0f);
  _graveSpikes.Ring(at, 0.85f * radius, std::clamp(Nearest(3.5f * radius), 5, 14), 0.9f, 0.55f);
}

void LichView::Entered(const sim::EnemyState& body, const sim::AiState& clock, float since) {
  // The start tick is compared as well, so entering the same state again counts as a new entry.
  if (clock.State == _stateSeen && clock.StateStartTick == _stateStartSeen) return;
  const sim::StateId was = _stateSeen;
  const bool first = _stateStartSeen == std::numeric_limits<int>::min();
  _stateSeen = clock.State;
  _stateStartSeen = clock.StateStartTick;
  // The entry is already recorded by now, so one noticed too late, or the first ever seen, is
  // dropped for good instead of playing on a later frame.
  if (since > EnterLate || first) return;
  const Vec2 p = body.Position;
  const sim::StateId now = clock.State;
  // Tested apart from the chain below because it depends on the pair of states, so a release can
  // play along with one of those bursts.
  if (LichLook::ReleasesVolley(was, now)) {
    Glints(HandsAt(), 40, 0.5f, 6.0f);
    if (_onShake) _onShake(p, LichLook::ShakeOf(AiAttack::IceSpearVolley));
  }
  if (now.Attack == AiAttack::PillarWeb && now.Stage == AiStage::Recovery) {
    Glints(HandsAt(), 50, 1.2f, 5.0f);
  } else if (now.Attack == AiAttack::RimeWall && now.Stage == AiStage::Fuse) {
    Glints(HandsAt(), 30, 0.6f, 3.0f);
  } else if (now.Stage == AiStage::Staggered && was.Stage != AiStage::Staggered) {
    HeavyImpact(p, 2.6f, 2.2f);
    Glints(At(p, 2.6f), 90, 1.8f, 6.0f);
    Mist(At(p, 0.5f), 40, 1.6f, 1.8f);
    if (_onImpact) _onImpact(p, FeedbackRules::ShakeTier::None, 1.0f);
  } else if (was.Stage == AiStage::Staggered && now.Stage != AiStage::Staggered &&
             now.Stage != AiStage::Dead) {
    // Death out of a stagger raises no mist. This case also comes before the Absolute Winter one,
    // so a stagger that leads straight into its gathering plays only this puff.
    Mist(At(p, 0.5f), 30, 1.4f, 2.4f);
  } else if (now.Attack == AiAttack::AbsoluteWinter && now.Stage == AiStage::Gathering) {
    Mist(At(p, 0.6f), 40, 2.0f, 2.5f);
  }
}

void LichView::IntroBeats(const sim::EnemyState& body, float since) {
  const std::array<float, 3>& beats = IntroBeatAt();
  const int count = static_cast<int>(beats.size());
  // A negative index means the opening has not been picked up yet. The first call steps past beats
  // more than EnterLate old, so a view that joins midway starts at the current one.
  if (_introBeat < 0) {
    _introBeat = 0;
    while (_introBeat < count && beats[static_cast<std::size_t>(_introBeat)] + EnterLate < since)
      ++_introBeat;
  }
  while (_introBeat < count && since >= beats[static_cast<std::size_t>(_introBeat)]) {
    // The index advances before anything plays, so each beat is used up once. A long frame may
    // pass several beats, and those already too old are skipped silently.
    const int beat = _introBeat++;
    if (beats[static_cast<std::size_t>(beat)] + EnterLate < since) continue;
    const Vec2 p = body.Position;
    if (beat == 0) {
      Mist(At(p, 0.3f), 70, 1.8f, 2.6f);
      Glints(At(p, 0.5f), 40, 1.4f, 3.0f);
    } else if (beat == 1) {
      Mist(At(p, 0.6f), 40, 2.2f, 1.6f);
    } else {
      HeavyImpact(p, 2.8f, 2.6f);
      _graveSpikes.Ring(p, 3.4f, 14, 1.3f, 0.9f);
      Mist(At(p, 0.3f), 90, 3.2f, 3.4f);
      Glints(At(p, 2.6f), 120, 2.0f, 7.0f);
      _pulseAt = _hitAt = Now();
      if (_onImpact) _onImpact(p, FeedbackRules::ShakeTier::None, 1.0f);
      if (_onShake) _onShake(p, static_cast<FeedbackRules::ShakeTier>(LichLook::IntroPoseShake));
    }
  }
}

// Compares against the last values seen, so each change plays once. Mist marks both entering and
// leaving the rift, and the two checks are independent, so both effects can fall on one frame.
void LichView::Edges(const sim::BossState& state, bool inRift) {
  if (inRift != _wasInRift) {
    _wasInRift = inRift;
    Mist(Transform().Position() + platform::Axes::Up * 0.6f, 50, 1.6f, 2.2f);
  }
  if (static_cast<int>(state.Phase) != _phaseSeen) {
    _phaseSeen = static_cast<int>(state.Phase);
    Glints(Transform().Position() + platform::Axes::Up * 2.5f, 40, 1.5f, 3.0f);
  }
}

}  // namespace presentation
