// The Forge view's telegraphs: the floor shapes each attack paints, the
// landings of its anvils and chain, the rim sparks and the exhaust pulse.
#include <algorithm>
#include <cmath>

#include "game/world/SimSpace.h"
#include "platform/core/Random.h"
#include "platform/particles/ParticleSystem.h"
#include "presentation/bosses/forge/ForgeView.h"
#include "presentation/bosses/forge/ForgeViewShared.h"
#include "presentation/looks/TelegraphView.h"
#include "sim/bosses/forge/ForgeAttacks.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/AiAttacks.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/tuning/BossLadder.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

using platform::Vector3;
using sim::AiAttack;
using sim::AiStage;
using sim::BossAttack;
using sim::HazardKind;
using sim::SimScalar;
using sim::Vec2;
using Shape = BossTelegraphs::Shape;
using namespace ForgeViewShared;

// Gathers the frame's warning shapes and the rims that sparks rise from. Describe, ExhaustTell,
// Landing and HammerChain append shapes to the caller's list and matching rims to _rims; the last
// three also steer the shared progress. RimSparks picks from _rims, so it has to run after them.
// PaintLive and PulsePaint paint straight to _tele and add no rims. Hazard ticks are compared with
// fine, a tick count with a fraction, so motion stays smooth between ticks.
void ForgeView::Circle(std::vector<Shape>& into, Vec2 centre, SimScalar radius) {
  into.push_back(BossTelegraphs::Circle(centre, radius));
  Rim rim;
  rim.Kind = 0;
  rim.Centre = centre;
  rim.Radius = F(radius);
  _rims.push_back(rim);
}

// Turns an attack into floor shapes, with sizes read from the tuning tables by tier. An attack not
// listed adds nothing here.
void ForgeView::Describe(const sim::BossState& boss, BossAttack attack, Vec2 centre, int tier,
                         std::vector<Shape>& into) {
  // A facing too short to give a direction is replaced by (0, -1), so the sector always has a
  // heading.
  const Vec2 dir = boss.Facing.LengthSquared().Raw > 4294 ? boss.Facing.Normalized()
                                                          : Vec2{SimScalar(0), SimScalar(-1)};
  switch (attack) {
    case BossAttack::Stomp:
      Circle(into, centre, Tiered(sim::Tuning::StompRadiusTier, tier));
      break;
    case BossAttack::ForgeSweep: {
      const SimScalar reach = Tiered(sim::Tuning::ForgeSweepReachTier, tier);
      const float half = 0.5f * F(Tiered(sim::Tuning::ForgeSweepDegreesTier, tier));
      into.push_back(BossTelegraphs::Sector(centre, dir, reach, half));
      Rim rim;
      // Kind 1 tells RimSparks to follow a sector's arc and straight edges; kind 0 is a full
      // circle.
      rim.Kind = 1;
      rim.Centre = centre;
      rim.Direction = dir;
      rim.Radius = F(reach);
      // Measured to either side of Direction, so a sweep of 120 degrees stores 60.
      rim.HalfDegrees = half;
      _rims.push_back(rim);
      break;
    }
    case BossAttack::SlagPour:
      // One circle for each mark; with no marks nothing is painted.
      for (const Vec2 mark : boss.Marks) Circle(into, mark, sim::Tuning::SlagPourRadius);
      break;
    case BossAttack::FurnaceVent:
      Circle(into, centre, Tiered(sim::Tuning::VentRadiusTier, tier));
      break;
    default:
      break;
  }
}

void ForgeView::ExhaustTell(const sim::BossState& boss, Vec2 centre, float phase, float fine,
                            std::vector<Shape>& into, float& progress, float& secondsLeft) {
  into.push_back(BossTelegraphs::SectorClip(centre, boss.Facing, 180.0f, SimScalar(0), boss.Seat,
                                            sim::Tuning::BossArenaRadius));
  Rim rim;
  rim.Centre = centre;
  // The rim lies half a band outside the body: a body radius of 2 and a band of 1 put it at 2.5.
  rim.Radius = F(sim::Tuning::ForgeBodyRadius) + 0.5f * F(sim::Tuning::ExhaustPulseBand);
  _rims.push_back(rim);
  // Progress and time are overwritten whatever they held, unlike in Landing, which changes them
  // only when it finds something.
  progress = phase;
  secondsLeft = (static_cast<float>(boss.Ai.StateEndTick) - fine) * TickSeconds();
}

// Shows the landings still to come for the anvil toss and the stomp. For any other attack, shapes,
// progress and time stay as the caller set them.
void ForgeView::Landing(const sim::SimWorld& world, const sim::BossState& boss, float fine,
                        std::vector<Shape>& into, float& progress, float& secondsLeft) {
  if (boss.Ai.State.Attack == AiAttack::AnvilToss)
    return AnvilLandings(world, boss, fine, into, progress, secondsLeft);
  if (boss.Ai.State.Attack != AiAttack::Stomp) return;
  const int n = sim::Tuning::Ticks(sim::Tuning::StompInterval);
  // An interval below two ticks counts as one, which keeps the division below sound.
  const float d = n < 2 ? 1.0f : static_cast<float>(n);
  // Starting below zero lets a circle at progress 0 still count as found.
  float best = -1.0f;
  float bestLeft = secondsLeft;
  for (const auto& h : world.Hazards) {
    if (h == nullptr || h->Kind != HazardKind::StompArea) continue;
    if (!(fine < static_cast<float>(h->LiveTick))) continue;
    Circle(into, h->Position, h->Radius);
    // Progress runs over the n ticks before the landing: with n = 30 and a landing at tick 100,
    // fine = 85 gives 0.5.
    const float p = Clamp01((fine - static_cast<float>(h->LiveTick - n)) / d);
    // The circle furthest along leads, so the shared progress and time follow the next landing; on
    // a tie the earlier one in the list stays.
    if (p > best) {
      best = p;
      bestLeft = (static_cast<float>(h->LiveTick) - fine) * TickSeconds();
    }
  }
  if (best >= 0.0f) {
    progress = best;
    secondsLeft = bestLeft;
  }
}

// Walks _seen and not the world's hazards, because a landed anvil still needs a short fade. Anvils
// in flight show a growing warning, landed ones only the fade.
void ForgeView::AnvilLandings(const sim::SimWorld& world, const sim::BossState& boss, float fine,
                              std::vector<Shape>& into, float& progress, float& secondsLeft) {
  const int flight = sim::BossLadder::Ticks(sim::Tuning::AnvilFlightSeconds, boss.Floor);
  const float d = flight < 2 ? 1.0f : static_cast<float>(flight);
  for (const auto& [id, s] : _seen) {
    if (s.Kind != static_cast<int>(HazardKind::AnvilCrush)) continue;
    const bool before = fine < static_cast<float>(s.LiveTick);
    float pop = 0.0f;
    if (before) {
      // An anvil missing from the world before its landing tick was withdrawn, so its warning goes
      // at once.
      if (world.FindHazard(id) == nullptr) continue;
    } else {
      // Past its tick, only an anvil marked as landed gets the closing fade.
      if (!s.Landed) continue;
      // The fade takes 0.15 s: 0.075 s after landing, pop is 0.5 and the shape is half faded.
      pop = (fine - static_cast<float>(s.LiveTick)) * TickSeconds() / 0.15f;
      if (pop >= 1.0f) continue;
    }
    const float p = Clamp01((fine - static_cast<float>(s.LiveTick - flight)) / d);
    const float left = before ? (static_cast<float>(s.LiveTick) - fine) * TickSeconds() : 1.0f;
    Shape shape = BossTelegraphs::Circle(s.From, sim::FromSingle(s.Radius));
    // Anvils land at different ticks, so each shape carries its own progress, time and fade.
    shape.Own = true;
    shape.Progress = p;
    shape.Left = left;
    shape.Fade = 1.0f - pop;
    into.push_back(shape);
    // Only anvils still in flight draw sparks and steer the shared progress; a fading one would
    // hold it at full.
    if (before) {
      Rim rim;
      rim.Centre = s.From;
      rim.Radius = s.Radius;
      _rims.push_back(rim);
      // Compared with the value passed in, so progress is never lowered; on a tie the later entry
      // sets the time.
      if (p >= progress) {
        progress = p;
        secondsLeft = left;
      }
    }
  }
}

// Paints each circle of the slam's chain on its own clock. Unlike the other landings it raises
// only the progress and leaves the time left to the caller.
void ForgeView::HammerChain(const sim::SimWorld& world, const sim::BossState& boss, float fine,
                            std::vector<Shape>& into, float& progress) {
  if (boss.Ai.State.Attack != AiAttack::HammerSlam) return;
  const int tell = ChainTell(&boss);
  for (const auto& h : world.Hazards) {
    if (h == nullptr || h->Kind != HazardKind::HammerCircle) continue;
    float size = 1.0f, p = 0.0f, left = 0.0f, pop = 0.0f;
    // ChainCircle fills size, progress, time left and pop for this instant; a false result means
    // the circle is not on show.
    if (!ForgeLook::ChainCircle(h->LiveTick - tell, h->LiveTick, fine, 0.15f, size, p, left, pop))
      continue;
    const float radius = F(h->Radius) * size;
    Shape shape = BossTelegraphs::Circle(h->Position, sim::FromSingle(radius));
    shape.Own = true;
    shape.Progress = p;
    shape.Left = pop > 0.0f ? 1.0f : left;
    shape.Fade = 1.0f - pop;
    into.push_back(shape);
    // A circle that has begun to pop has landed, so it gives no rim and no progress.
    if (pop <= 0.0f) {
      Rim rim;
      rim.Centre = h->Position;
      rim.Radius = radius;
      _rims.push_back(rim);
      progress = std::max(progress, p);
    }
  }
}

// Gives the length of the slam's warning in ticks, never below 1. A wind-up from tick 100 to 148
// gives 48, and the active stage starting at 148 gives 48 again, so circles do not jump when the
// stage changes.
int ForgeView::ChainTell(const sim::BossState* boss) const {
  if (boss == nullptr) return 1;
  const sim::StateId state = boss->Ai.State;
  if (state == sim::StateId(AiAttack::HammerSlam, AiStage::WindUp))
    return std::max(1, boss->Ai.StateEndTick - boss->WindUpStartTick);
  if (state == sim::StateId(AiAttack::HammerSlam, AiStage::Active))
    return std::max(1, boss->Ai.StateStartTick - boss->WindUpStartTick);
  // In other states the recorded ticks belong to something else, so the length comes from the
  // tuning for this floor.
  return sim::Tuning::Ticks(sim::ForgeAttacks::WindUpSeconds(BossAttack::HammerSlam, boss->Floor));
}

void ForgeView::RimSparks(float progress, float secondsLeft, float dt) {
  platform::ParticleSystem* sparks = _parts.RimSparks.Get();
  if (sparks == nullptr || _rims.empty()) return;
  platform::Random& random = platform::Random::Global();
  const int count = RimSparkCount(progress, secondsLeft, dt, random.Value());
  for (int i = 0; i < count; ++i) {
    // Each rim has the same chance whatever its size. The check above has ruled out an empty list,
    // so the index is valid.
    const Rim& rim =
        _rims[static_cast<std::size_t>(random.Range(0, static_cast<int>(_rims.size())))];
    Vector3 point;
    if (rim.Kind == 0) {
      const float theta = random.Range(0.0f, 2.0f * Pi);
      point = game::SimSpace::ToWorld(rim.Centre, 0.09f) +
              Vector3{std::cos(theta), 0.0f, std::sin(theta)} * rim.Radius;
    } else {
      const float u = random.Value();
      Vec2 along;
      float distance = rim.Radius;
      if (u < 0.6f) {
        // Three sparks in five fall on the arc, spread evenly over the angle: u = 0 is one end,
        // 0.3 the middle and close to 0.6 the other end.
        along = Rotate(rim.Direction, (2.0f * u / 0.6f - 1.0f) * rim.HalfDegrees);
      } else {
        // The rest split evenly between the two straight edges, and a random distance places each
        // somewhere between centre and arc.
        along = Rotate(rim.Direction, u < 0.8f ? -rim.HalfDegrees : rim.HalfDegrees);
        distance *= random.Value();
      }
      point = game::SimSpace::ToWorld(rim.Centre, 0.09f) +
              game::SimSpace::ToWorld(along, 0.0f) * distance;
    }
    platform::EmitParams params;
    params.Position = point;
    params.Velocity =
        Vector3{random.Range(-0.3f, 0.3f), (progress + 0.6f) * random.Range(1.2f, 2.8f),
                random.Range(-0.3f, 0.3f)};
    sparks->Emit(params, 1);
  }
  _rimSparksEmitted = count;
}

// Draws three rings closing in on the boss during the vent's wind-up, to show its pull.
void ForgeView::PaintLive(const sim::BossState& boss, const sim::EnemyState& body, Vec2 centre,
                          bool winding, float wind, float fine) {
  if (!winding || boss.Ai.State.Attack != AiAttack::FurnaceVent) return;
  const float inner = F(body.Radius) + F(sim::Tuning::PlayerRadius);
  const float outer = F(Tiered(sim::Tuning::VentPullRangeTier, TierOf(boss)));
  for (int i = 0; i < 3; ++i) {
    // The rings run a third of a cycle apart, and the floor below keeps only the fraction, so a
    // ring that arrives starts again outside.
    const float raw = static_cast<float>(i) / 3.0f + (1.4f * wind + 0.9f) * fine * TickSeconds();
    const float b = raw - std::floor(raw);
    // Squaring b makes a ring start slowly and rush at the end: from 8 in to 2, halfway through
    // the cycle it is still at 6.5.
    const float radius = outer + std::min(b * b, 1.0f) * (inner - outer);
    // The sine brings the alpha to zero at both ends of the cycle, which hides the jump from inner
    // to outer radius.
    _tele->Paint(BossTelegraphs::Ring(centre, sim::FromSingle(radius), sim::FromSingle(0.22f)),
                 ForgeLook::Ember, 0.0f, (0.45f * wind + 0.25f) * std::sin(Pi * b), true);
  }
}

// Paints the exhaust pulse in two independent parts: the shudder round the body during the tell,
// and the travelling ring while it pulses.
void ForgeView::PulsePaint(const sim::BossState& boss, Vec2 centre, bool tell, bool pulsing,
                           float phase, float level, float jolt, float kick, float fine) {
  const float body = F(sim::Tuning::ForgeBodyRadius);
  if (tell) {
    // The alpha climbs from 0.15 to 0.5 with the level, and a full jolt adds another 0.35.
    _tele->Paint(BossTelegraphs::Circle(centre, sim::FromSingle(body + 1.1f)),
                 ForgeLook::ShudderCore, 0.0f, 0.35f * level + 0.15f + 0.35f * jolt, false);
    for (int k = 0; k < ForgeLook::ShudderMarks; ++k) {
      float radius = 0.0f;
      float alpha = 0.0f;
      // A false result means this mark is not showing at the current phase.
      if (ForgeLook::ShudderMarkAt(k, phase, radius, alpha))
        _tele->Paint(BossTelegraphs::Ring(centre, sim::FromSingle(radius),
                                          sim::FromSingle(ForgeLook::ShudderMarkWidth)),
                     ForgeLook::ShudderMark, 0.0f, alpha, false);
    }
  }
  if (!pulsing) return;
  const float front = ForgeLook::PulseRadius(boss, fine - 1.0f);
  const float fade = PulseFade(boss, centre, front);
  if (fade <= 0.0f) return;
  const float band = F(sim::Tuning::ExhaustPulseBand);
  const float half = 0.5f * band;
  // The afterglow fills the gap between body and band, up to 3 wide: a front of 6, a band of 1 and
  // a body of 2 leave 3.5, so it spans 2.5 to 5.5.
  const float t = std::min(3.0f, front - half - body);
  // Just after launch the band still touches the body and t is tiny or negative, so no afterglow
  // is drawn.
  if (t > 0.2f)
    _tele->Paint(
        BossTelegraphs::Ring(centre, sim::FromSingle(front - half - 0.5f * t), sim::FromSingle(t)),
        ForgeLook::PulseAfterglow, 0.0f, 0.22f * fade, false);
  _tele->Paint(BossTelegraphs::Ring(centre, sim::FromSingle(front), sim::Tuning::ExhaustPulseBand),
               ForgeLook::PulseHot, 0.8f * kick, fade, true);
  // A thin ring centred 0.11 inside the band's outer border marks the leading edge; it is painted
  // after the band.
  _tele->Paint(BossTelegraphs::Ring(centre, sim::FromSingle(front + half - 0.11f),
                                    sim::FromSingle(ForgeLook::PulseEdgeWidth)),
               ForgeLook::PulseEdge, 0.0f, fade, true);
}

// Fades the pulse as it leaves the arena. Distance plus arena radius is the farthest arena point
// from the centre, and the band's inner border is measured against it. From the middle of an arena
// of 12 with a band of 1, a front of 11 is still full and one of 12.5 is gone.
float ForgeView::PulseFade(const sim::BossState& boss, Vec2 centre, float front) {
  const Vec2 d = centre - boss.Seat;
  const float distance = std::sqrt(F(d.X) * F(d.X) + F(d.Y) * F(d.Y));
  return Clamp01(((distance + F(sim::Tuning::BossArenaRadius)) -
                  (front - 0.5f * F(sim::Tuning::ExhaustPulseBand))) /
                 1.5f);
}

}  // namespace presentation
