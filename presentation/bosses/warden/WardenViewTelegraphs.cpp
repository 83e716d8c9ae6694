// The Warden view's telegraphs: what each attack warns, handed to its
// warnings part each frame, and the arc mark.
#include <algorithm>
#include <cmath>

#include "game/session/GameLoop.h"
#include "platform/core/Time.h"
#include "presentation/bosses/staging/WardenLook.h"
#include "presentation/bosses/warden/WardenView.h"
#include "presentation/bosses/warden/WardenViewShared.h"
#include "presentation/effects/EffectView.h"
#include "presentation/kit/EnemyLook.h"
#include "presentation/looks/DangerLook.h"
#include "presentation/looks/TelegraphView.h"
#include "sim/bosses/warden/WardenAttacks.h"
#include "sim/bosses/warden/WardenRules.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/TuningBossStaging.h"
#include "sim/core/tuning/TuningCore.h"
#include "sim/core/tuning/TuningFunctions.h"
#include "sim/core/tuning/TuningSpells.h"

namespace presentation {

using platform::Color;
using sim::SimScalar;
using sim::Vec2;
using sim::WardenAttack;
using namespace WardenViewShared;

namespace {

// Translates the current attack into floor warnings each frame. DrawTelegraph takes an emptied or
// reused list from the warnings part, has Describe append shapes and set a shared progress, clips
// each shape to the wall and then asks the warnings part to draw. The arc mark is a separate quad
// that follows the targeted player during the arc wind-up, and it is hidden whenever the warnings
// draw nothing. Shape sizes and counts come from the sim's tuning and rules, so the warnings
// follow the values the fight uses.
constexpr float kDegrees = 57.29578f;

float AngleOf(Vec2 v) { return std::atan2(F(v.Y), F(v.X)) * kDegrees; }

}  // namespace

// Appends to the list and never clears it. An early return leaves both outputs as they were, so
// the caller must set progress beforehand.
void WardenView::Describe(const sim::SimWorld& world, const sim::WardenState& s,
                          const sim::EnemyState& body, int tick, float alpha,
                          std::vector<Desc>& into, float& progress) {
  const WardenAttack attack = s.Attack();
  if (attack == WardenAttack::None) return;
  // No warning shows during a shimmer until its state's end tick is reached.
  if (WardenLook::Clip(s.Ai.State) == WardenLook::WardenClip::Shimmer && tick < s.Ai.StateEndTick)
    return;
  const float renderTick = static_cast<float>(tick) + alpha;
  if (WardenLook::Winding(s.Ai)) {
    // The phase is held at zero from below, with no upper limit here.
    progress = std::max(0.0f, StateClock::Phase(s.Ai, renderTick));
  } else if (WardenLook::Running(s.Ai, WardenAttack::ThunderCall, tick)) {
    // Thunder keeps warning after the wind-up because its marks land at separate ticks. This value
    // stands until the first pending mark supplies its own timing below.
    progress = 1.0f;
  } else {
    return;
  }
  const Vec2 p = body.Position;
  const SimScalar r = body.Radius;
  switch (attack) {
    case WardenAttack::EmberRain:
      for (const Vec2 mark : s.Marks) into.push_back(Circle(mark, sim::Tuning::EmberRainRadius));
      break;
    case WardenAttack::FlameSweep:
      for (const WardenLook::FlameBand& band :
           WardenLook::FlameBands(sim::WardenRules::FlameGapThickness(s.Encounter)))
        into.push_back(FlameBand(p, s.Facing, band.Inner, band.Outer));
      break;
    case WardenAttack::ShardVolley: {
      const int n = sim::WardenRules::ShardCount(s.Encounter);
      const SimScalar fan = sim::Tuning::ShardFanDegrees;
      const SimScalar halfWidth = sim::Tuning::ShotRadius;
      for (int i = 0; i < n; ++i) {
        SimScalar degrees{};
        // Spreads the lanes evenly from edge to edge: five over a 60 degree fan sit at -30, -15,
        // 0, 15 and 30. A single lane stays at 0, which also avoids dividing by zero.
        if (n > 1)
          degrees = SimScalar::Zero - fan * SimScalar::FromRaw(1LL << 31) +
                    fan * SimScalar(i) / SimScalar(n - 1);
        const Vec2 d = Rotate(s.Facing, F(degrees));
        // Starts at the body's edge, so the range is counted from there and not from the centre.
        const Vec2 from = p + d * r;
        into.push_back(Lane(from, from + d * sim::Tuning::WardenShardRange, halfWidth));
      }
      break;
    }
    case WardenAttack::GlacialRing:
      into.push_back(GlacialPath(p, sim::WardenAttacks::RingToFrom(s, p)));
      break;
    case WardenAttack::ThunderCall: {
      int first = -1;
      for (int k = 0; k < static_cast<int>(s.Marks.size()); ++k) {
        // Marks that have landed drop out. The earliest one left in the list drives the progress
        // of all circles still shown.
        if (tick >= sim::WardenAttacks::ThunderLandTick(s, k)) continue;
        if (first < 0) first = k;
        into.push_back(
            Circle(s.Marks[static_cast<std::size_t>(k)], sim::Tuning::ThunderCallRadius));
      }
      if (first >= 0)
        progress =
            TelegraphView::Progress(sim::WardenAttacks::ThunderLockTick(s, first),
                                    sim::WardenAttacks::ThunderLandTick(s, first), tick, alpha);
      break;
    }
    case WardenAttack::ArcLines: {
      const int n = sim::WardenRules::ArcLineCount(s.Encounter);
      if (n < 1) break;
      // Lanes are drawn from the view's own arc angle for this tick and alpha, while the lead lane
      // below is chosen from the sim's aim.
      const float base = _facing.ArcDegrees(s.Aim, tick, alpha);
      const Vec2 baseDir(S(std::cos(base * kRadians)), S(std::sin(base * kRadians)));
      // Stays -1 without a living target, which matches no index, so no lane is marked as lead.
      int lead = -1;
      if (const sim::PlayerState* target = world.FindPlayer(s.TargetId);
          target != nullptr && target->Alive())
        lead = WardenLook::NearestLane(AngleOf(s.Aim), n, AngleOf(target->Position - p));
      Vec2 wallCentre;
      SimScalar wallRadius;
      ArenaDisc(world, s.Rift, wallCentre, wallRadius);
      for (int i = 0; i < n; ++i) {
        const Vec2 dir = Rotate(baseDir, 360.0f / static_cast<float>(n) * static_cast<float>(i));
        // Starts at the body's edge but ends at a length measured from the centre, so the visible
        // part is shorter by the body's radius. The lead flag also selects the half width.
        Desc d = ArcLane(p + dir * r, dir, p + dir * sim::Tuning::ArcLineLength,
                         S(WardenLook::ArcLaneHalfWidth(i == lead)), wallCentre, wallRadius);
        d.Lead = i == lead;
        into.push_back(d);
      }
      break;
    }
    case WardenAttack::RiftSlam:
      // Halved because Sector expects the angle on each side of the facing.
      into.push_back(Sector(p, s.Facing, sim::Tuning::RiftSlamReach,
                            F(sim::WardenRules::SlamDegrees(s.Encounter)) * 0.5f));
      break;
    case WardenAttack::VelmoraNova: {
      Vec2 centre;
      SimScalar radius;
      ArenaDisc(world, s.Rift, centre, radius);
      into.push_back(Arena(centre, radius, s.Marks));
      break;
    }
    case WardenAttack::RimLash:
      into.push_back(
          Annulus(p, sim::Tuning::RimLashInner, sim::Tuning::WardenReach, DangerLook::FillRim));
      break;
    default:
      break;
  }
}

void WardenView::DrawTelegraph(const sim::SimWorld& world, const sim::WardenState& state,
                               const sim::EnemyState& enemy, int tick, float alpha) {
  std::vector<Desc>& live = _warnings.Begin();
  float progress = 0.0f;
  Describe(world, state, enemy, tick, alpha, live, progress);
  // Clipping comes last, when each centre and yaw is final.
  for (Desc& d : live) d = Walled(d);
  if (!_warnings.Draw(*this, state, tick, alpha, progress)) _arcMark.SetActive(false);
}

void WardenView::ClearShapes() {
  _warnings.Clear();
  _arcMark.SetActive(false);
}

// Shows only during an uncancelled arc wind-up with a living target; any other case hides the
// mark.
void WardenView::DrawArcMark(const sim::SimWorld& world, const sim::WardenState& s, bool winding) {
  if (!_arcMark.Exists()) return;
  const sim::PlayerState* target = world.FindPlayer(s.TargetId);
  if (!winding || s.Attack() != WardenAttack::ArcLines || _windUp.Cancelled() ||
      target == nullptr || !target->Alive()) {
    _arcMark.SetActive(false);
    return;
  }
  _arcMark.SetActive(true);
  Desc d;
  // The loop's interpolated position keeps the mark moving smoothly between ticks; without a loop
  // it steps with the sim position.
  d.Centre =
      _loop != nullptr ? _loop->Interpolated(target->Id, target->Position) : target->Position;
  const SimScalar size = S(2.0f * WardenLook::ArcMarkRadius);
  d.Size = Vec2(size, size);
  d.Shape = DangerLook::ShapeRing;
  d.ArcCos = 1.0f;
  d.Corner = WardenLook::ArcMarkWidth;
  d.FillMode = DangerLook::FillOutward;
  Place(_arcMark, d, DangerLook::WarningHeight);
  Color c = WardenLook::ArcMarkRed;
  c.r *= WardenLook::ArcMarkGain;
  c.g *= WardenLook::ArcMarkGain;
  c.b *= WardenLook::ArcMarkGain;
  c.a = 1.0f;
  const Color rim = DangerLook::HostileRim;
  Paint(_arcMark, d, c, 1.0f, 0.0f, 0.0f, 0.0f, false, 1.0f, 1.0f, &rim);
}

}  // namespace presentation
