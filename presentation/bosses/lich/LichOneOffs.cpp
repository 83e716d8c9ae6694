// The Lich's one-off effects: the blink, the erupting frost, the struck
// patch, the state entries, the opening's beats and the rift and phase
// edges.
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
#include "presentation/bosses/lich/LichFrostView.h"
#include "presentation/bosses/lich/LichGraveSpikes.h"
#include "presentation/bosses/lich/LichLook.h"
#include "presentation/bosses/lich/LichOneOffs.h"
#include "presentation/bosses/lich/LichTornado.h"
#include "presentation/bosses/lich/LichViewShared.h"
#include "presentation/bosses/staging/BossLook.h"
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

// Sixteen patches is a head start for the list Erupt reads, not a limit on how long a shattered
// chain may be.
void LichOneOffs::Reserve() { _erupted.reserve(16); }

void LichOneOffs::Settle(bool inRift, int phase) {
  _wasInRift = inRift;
  _phaseSeen = phase;
}

// Filled on the first call and not at load, because IntroCastSince is defined in another source
// file and might not be initialised yet during static start-up. IntroBeats walks the beats in
// order, so the times must not decrease.
const std::array<float, 3>& LichOneOffs::IntroBeatAt() {
  static const std::array<float, 3> at{0.0f, F(sim::Tuning::BossEmergeSeconds),
                                       LichLook::IntroCastSince};
  return at;
}

// Gives up quietly when there is no effect library, no impact name or no loaded template. Once
// instantiated, the object is handed to Vfx, so a caller that lends Effects must lend Vfx as well.
void LichOneOffs::HeavyImpact(const Lent& lent, Vec2 at, float height, float scale) {
  if (lent.Effects == nullptr) return;
  const std::string& name =
      lent.Effects->ImpactOf(sim::Element::Frost, EffectLibrary::ElementView::Heavy);
  if (name.empty() || !platform::Assets::Detail::HasTemplate(name)) return;
  platform::GameObject* root = platform::Assets::Instantiate(name, nullptr);
  if (root == nullptr) return;
  root->Transform().SetPosition(At(at, height));
  WardenStrikes::ScaleParticles(*root, scale);
  lent.Vfx->Own(root);
}

// Stage 1 marks both ends at once: glints where the body was and a thin mist where it will appear.
// Any stage other than 1 or 2 draws nothing.
void LichOneOffs::Blinked(const Lent& lent, int stage, Vec2 bodyAt, Vec2 at) {
  if (stage == 1) {
    lent.Puffs->Glints(At(bodyAt, 2.0f), 60, 1.4f, 4.0f);
    lent.Puffs->Mist(At(at, 0.4f), 12, 0.8f, 0.6f);
  } else if (stage == 2) {
    lent.Puffs->Mist(At(at, 1.2f), 34, 1.3f, 2.0f);
    lent.Puffs->Glints(At(at, 2.0f), 50, 1.4f, 3.5f);
  }
}

// A box patch keeps its centre in A and a half-length vector in B, while the other shapes keep the
// two ends themselves. With A (4, 0) and B (3, 0), a box runs from (1, 0) to (7, 0) and measures
// 6; any other shape measures 1.
float LichOneOffs::Centreline(const sim::FrostPatch& patch, Vec2& a, Vec2& b) {
  if (patch.Shape == sim::FrostShape::Box) {
    a = patch.A - patch.B;
    b = patch.A + patch.B;
  } else {
    a = patch.A;
    b = patch.B;
  }
  return F(Vec2::Distance(a, b));
}

// Makes two passes over the patches: the first adds up the chain's length to set the spacing, the
// second walks it and places spikes and bursts. Both distances carry over from patch to patch, so
// joints leave no gap or cluster.
void LichOneOffs::Erupt(const Lent& lent) {
  if (lent.Frost == nullptr || !lent.Frost->TryShattered(_erupted, Now())) return;
  float total = 0.0f;
  Vec2 a, b;
  for (const sim::FrostPatch& patch : _erupted) total += Centreline(patch, a, b);
  if (total <= 0.0f) total = 0.01f;
  // The constants are minimum gaps, and a long chain stretches them to stay within its budget. A
  // 30 m chain keeps 0.9 and 3.5; a 306 m one spaces its 170 spikes 1.8 m apart.
  const float spacing = std::max(total / static_cast<float>(EruptSpikes), EruptSpacing);
  const float burstEvery = std::max(total / static_cast<float>(EruptBursts), EruptBurstEvery);
  // nextSpike is measured from the start of the current patch, whereas carry is the distance since
  // the last burst. Both start half a step in, so the chain's very first point gets neither.
  float nextSpike = spacing / 2.0f;
  float carry = burstEvery / 2.0f;
  int spikes = 0, bursts = 0;
  for (const sim::FrostPatch& patch : _erupted) {
    const float m = Centreline(patch, a, b);
    const float w = F(sim::LichFrost::Blast(patch).Radius);
    const float ax = F(a.X), ay = F(a.Y);
    // A patch with almost no length has no direction to divide out, so it takes the x axis and its
    // bursts land on its single point.
    const float dx = m > 0.0001f ? (F(b.X) - ax) / m : 1.0f;
    const float dy = m > 0.0001f ? (F(b.Y) - ay) / m : 0.0f;
    const float sx = -dy, sy = dx;
    while (nextSpike <= m && spikes < EruptSpikes) {
      // The jitter is up to 30% of the spacing either way, clamped so that a spike stays between
      // the patch's ends.
      const float t = std::clamp(nextSpike + spacing * Dice().Range(-0.3f, 0.3f), 0.0f, m);
      // One roll sets both the sideways offset and the lean, so spikes tilt outwards from the
      // centre line, and further the farther out they stand.
      const float k = Dice().Range(-1.0f, 1.0f);
      const Vec2 point(sim::FromSingle(ax + dx * t + sx * k * w * 0.7f),
                       sim::FromSingle(ay + dy * t + sy * k * w * 0.7f));
      const Vector3 lean = Vector3(sx * k, 0.0f, sy * k) * 0.6f + platform::Axes::Up;
      const float height = Dice().Range(1.4f, 2.1f);
      const float life = Dice().Range(0.55f, 0.7f);
      lent.Spikes->Add(point, height, lean, life, false, true, LichGraveSpikes::StrikeRiseSeconds,
                       LichGraveSpikes::StrikeWidth, LichGraveSpikes::StrikeFlash);
      nextSpike += spacing;
      ++spikes;
    }
    carry += m;
    while (carry >= burstEvery && bursts < EruptBursts) {
      // What remains in carry is the distance from the burst back to the patch's end. With a 3.5 m
      // step, a first patch of 6 m brings carry from 1.75 to 7.75, so bursts land 4.25 m and 0.75
      // m before its end, and 0.75 goes on to the next patch.
      carry -= burstEvery;
      const float back = std::min(m, carry);
      const Vec2 point = m > 0.0001f ? Vec2(sim::FromSingle(F(b.X) - dx * back),
                                            sim::FromSingle(F(b.Y) - dy * back))
                                     : a;
      HeavyImpact(lent, point, 0.3f, 1.05f);
      lent.Puffs->Glints(At(point, 0.5f), 18, 0.8f * w, 4.5f);
      lent.Puffs->Mist(At(point, 0.2f), 6, 0.7f * w, 1.2f);
      ++bursts;
    }
    // Moves the next spike into the following patch's measure: at 0.9 m spacing, a 2 m patch takes
    // spikes at 0.45 and 1.35, and the one due at 2.25 falls 0.25 m into the next.
    nextSpike -= m;
  }
}

// Everything grows with the radius inside limits. Radius 1 gives an impact scale raised to 1.2, 24
// glints and the minimum of 5 spikes; radius 3 gives 2.7, 72 and 10, since 10.5 rounds to even.
void LichOneOffs::PatchShattered(const Lent& lent, Vec2 at, float radius) {
  if (lent.Effects == nullptr) return;
  HeavyImpact(lent, at, 0.3f, std::clamp(0.9f * radius, 1.2f, 3.6f));
  lent.Puffs->Glints(At(at, 0.4f), Nearest(24.0f * radius), 0.8f * radius, 5.0f);
  lent.Spikes->Ring(at, 0.85f * radius, std::clamp(Nearest(3.5f * radius), 5, 14), 0.9f, 0.55f);
}

void LichOneOffs::Entered(const Lent& lent, const sim::EnemyState& body, const sim::AiState& clock,
                          float since) {
  // The start tick is compared too, so entering the same state again counts as a new entry.
  if (clock.State == _stateSeen && clock.StateStartTick == _stateStartSeen) return;
  const sim::StateId was = _stateSeen;
  const bool first = _stateStartSeen == std::numeric_limits<int>::min();
  // Recorded before the lateness test, so an entry that is skipped as late, or as the first one
  // seen, is used up and cannot fire on a later frame.
  _stateSeen = clock.State;
  _stateStartSeen = clock.StateStartTick;
  if (since > EnterLate || first) return;
  const Vec2 p = body.Position;
  const sim::StateId now = clock.State;
  // Stands apart from the chain below, so a volley's release can play along with one of those
  // bursts.
  if (LichLook::ReleasesVolley(was, now)) {
    lent.Puffs->Glints(lent.Hands, 40, 0.5f, 6.0f);
    if (lent.OnShake != nullptr && *lent.OnShake)
      (*lent.OnShake)(p, LichLook::ShakeOf(AiAttack::IceSpearVolley));
  }
  if (now.Attack == AiAttack::PillarWeb && now.Stage == AiStage::Recovery) {
    lent.Puffs->Glints(lent.Hands, 50, 1.2f, 5.0f);
  } else if (now.Attack == AiAttack::RimeWall && now.Stage == AiStage::Fuse) {
    lent.Puffs->Glints(lent.Hands, 30, 0.6f, 3.0f);
  } else if (now.Stage == AiStage::Staggered && was.Stage != AiStage::Staggered) {
    HeavyImpact(lent, p, 2.6f, 2.2f);
    lent.Puffs->Glints(At(p, 2.6f), 90, 1.8f, 6.0f);
    lent.Puffs->Mist(At(p, 0.5f), 40, 1.6f, 1.8f);
    if (lent.OnImpact != nullptr && *lent.OnImpact)
      (*lent.OnImpact)(p, FeedbackRules::ShakeTier::None, 1.0f);
  } else if (was.Stage == AiStage::Staggered && now.Stage != AiStage::Staggered &&
             now.Stage != AiStage::Dead) {
    lent.Puffs->Mist(At(p, 0.5f), 30, 1.4f, 2.4f);
  } else if (now.Attack == AiAttack::AbsoluteWinter && now.Stage == AiStage::Gathering) {
    lent.Puffs->Mist(At(p, 0.6f), 40, 2.0f, 2.5f);
  }
}

bool LichOneOffs::IntroBeats(const Lent& lent, const sim::EnemyState& body, float since) {
  bool flared = false;
  const std::array<float, 3>& beats = IntroBeatAt();
  const int count = static_cast<int>(beats.size());
  // The first call passes over beats already more than EnterLate old. Joining at 0.3 s skips the
  // first beat, while joining at 0.2 s still plays it.
  if (_introBeat < 0) {
    _introBeat = 0;
    while (_introBeat < count && beats[static_cast<std::size_t>(_introBeat)] + EnterLate < since)
      ++_introBeat;
  }
  // A loop, because one long frame can pass several beats. Each is counted before its lateness is
  // tested, so it is played or dropped once and never retried.
  while (_introBeat < count && since >= beats[static_cast<std::size_t>(_introBeat)]) {
    const int beat = _introBeat++;
    if (beats[static_cast<std::size_t>(beat)] + EnterLate < since) continue;
    const Vec2 p = body.Position;
    if (beat == 0) {
      lent.Puffs->Mist(At(p, 0.3f), 70, 1.8f, 2.6f);
      lent.Puffs->Glints(At(p, 0.5f), 40, 1.4f, 3.0f);
    } else if (beat == 1) {
      lent.Puffs->Mist(At(p, 0.6f), 40, 2.2f, 1.6f);
    } else {
      HeavyImpact(lent, p, 2.8f, 2.6f);
      lent.Spikes->Ring(p, 3.4f, 14, 1.3f, 0.9f);
      lent.Puffs->Mist(At(p, 0.3f), 90, 3.2f, 3.4f);
      lent.Puffs->Glints(At(p, 2.6f), 120, 2.0f, 7.0f);
      flared = true;
      if (lent.OnImpact != nullptr && *lent.OnImpact)
        (*lent.OnImpact)(p, FeedbackRules::ShakeTier::None, 1.0f);
      if (lent.OnShake != nullptr && *lent.OnShake)
        (*lent.OnShake)(p, static_cast<FeedbackRules::ShakeTier>(LichLook::IntroPoseShake));
    }
  }
  return flared;
}

// Each change fires in either direction, and both can fire in one frame. Settle must run first, or
// a starting phase other than 0 would count as a change.
void LichOneOffs::Edges(const Lent& lent, const sim::BossState& state, bool inRift) {
  if (inRift != _wasInRift) {
    _wasInRift = inRift;
    lent.Puffs->Mist(lent.Body + platform::Axes::Up * 0.6f, 50, 1.6f, 2.2f);
  }
  if (static_cast<int>(state.Phase) != _phaseSeen) {
    _phaseSeen = static_cast<int>(state.Phase);
    lent.Puffs->Glints(lent.Body + platform::Axes::Up * 2.5f, 40, 1.5f, 3.0f);
  }
}

}  // namespace presentation
