#include "presentation/bosses/hound/HoundAttackEffects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "game/session/GameLoop.h"
#include "presentation/enemies/EnemyLook.h"
#include "sim/bosses/hound/HoundRules.h"
#include "sim/combat/Collision.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

using sim::AiStage;
using sim::BossAttack;
using sim::SimScalar;
using sim::Vec2;
namespace HR = sim::HoundRules;

namespace {

float TickSeconds() { return sim::ToSingle(sim::Tuning::TickSeconds); }

Vec2 Along(Vec2 from, Vec2 direction, float metres) {
  return from + direction * sim::FromSingle(metres);
}

int Wrap(std::int64_t value) { return static_cast<int>(static_cast<std::uint32_t>(value)); }

bool PageHoldIn(const sim::BossState& state, AiStage stage) {
  return state.Ai.State == sim::StateId(sim::AiAttack::PageHold, stage);
}

}  // namespace

HoundAttackEffects::Shape HoundAttackEffects::Clock(Shape shape, float tick, float start,
                                                    float hit) {
  shape.Own = true;
  shape.Progress = std::clamp((tick - start) / std::max(1.0f, hit - start), 0.0f, 1.0f);
  shape.Fade = 1.0f;
  shape.Left = (hit - tick) * TickSeconds();
  return shape;
}

HoundAttackEffects::Shape HoundAttackEffects::StepCue(Shape shape, float tick, float start,
                                                      float hit) {
  shape = Clock(shape, tick, start, hit);
  const platform::Color c = EnemyLook::TelegraphColour;
  const auto toWhite = [](float v) { return v + (1.0f - v) * 0.6f; };
  shape.Accent = {toWhite(c.r), toWhite(c.g), toWhite(c.b), toWhite(c.a)};
  return shape;
}

HoundAttackEffects::Shape HoundAttackEffects::TailShape(Vec2 at, Vec2 aim, SimScalar outer) {
  Shape shape = BossTelegraphs::Sector(at, aim, outer, 120.0f);
  shape.Kind = 6.0f;
  shape.Corner = sim::ToSingle(outer - HR::TailInner);
  shape.Radii = {0.0f, sim::ToSingle(outer), 0.0f, 0.0f};
  return shape;
}

Vec2 HoundAttackEffects::StepEnd(const sim::BossState& state, SimScalar progress,
                                 const sim::RoomShape* room) {
  const Vec2 m0 = state.Marks.empty() ? Vec2{} : state.Marks[0];
  const Vec2 end = HR::StormStepBeamEnd(state.Seat, m0, state.Aim, progress);
  if (room == nullptr) return end;
  SimScalar t{};
  bool flipX = false;
  bool flipY = false;
  if (sim::Collision::FirstWallEntry(*room, m0, end - m0, t, flipX, flipY, SimScalar::Zero, false))
    return m0 + (end - m0) * t;
  return end;
}

int HoundAttackEffects::KeyOf(const sim::BossState& state, float tick) {
  const BossAttack attack = state.Attack();
  const AiStage stage = state.Ai.State.Stage;
  const bool circuit = attack == BossAttack::StormCircuit &&
                       (stage == AiStage::Gathering || stage == AiStage::Bursting);
  std::int64_t start = state.WindUpStartTick;
  if (attack == BossAttack::StormCircuit)
    start = state.Ai.StateStartTick -
            (stage == AiStage::Bursting ? HR::FrenzyTellTicks(state.Floor) : 0);
  int key = Wrap(start * 37 + static_cast<std::int64_t>(attack));
  if (circuit) {
    const int leg =
        stage == AiStage::Bursting
            ? HR::FrenzyLeg(sim::FromSingle(tick - static_cast<float>(state.Ai.StateStartTick)),
                            state.Floor)
            : 0;
    key = Wrap(static_cast<std::int64_t>(key) * 17 + leg);
  }
  return key;
}

Vec2 HoundAttackEffects::OrbAt(const sim::HoundOrb& orb, float tick, const game::GameLoop* loop) {
  if (loop != nullptr && !loop->OwnsSimulation()) return loop->InterpolatedHoundOrb(orb);
  const float f = std::clamp(tick - std::floor(tick), 0.0f, 1.0f);
  return orb.PreviousPosition + (orb.Position - orb.PreviousPosition) * sim::FromSingle(f);
}

void HoundAttackEffects::LiveShapes(const sim::BossState& state, const sim::EnemyState& body,
                                    float tick, const sim::RoomShape* room,
                                    std::vector<Shape>& out) {
  const BossAttack attack = state.Attack();
  const AiStage stage = state.Ai.State.Stage;
  const sim::HoundState& hound = state.Hound;
  const std::vector<Vec2>& marks = state.Marks;
  const Vec2 seat = state.Seat;
  const SimScalar arena = sim::Tuning::BossArenaRadius;
  const float windStart = static_cast<float>(state.WindUpStartTick);
  const float stageStart = static_cast<float>(state.Ai.StateStartTick);
  const float stageEnd = static_cast<float>(state.Ai.StateEndTick);

  if (stage == AiStage::WindUp) {
    switch (attack) {
      case BossAttack::ThunderCharge:
        out.push_back(BossTelegraphs::LaneClip(
            hound.Origin, HR::FrenzyWallPoint(seat, hound.Origin, hound.MoveTo), HR::RushHalfWidth,
            seat, arena));
        break;
      case BossAttack::DoubleBack: {
        if (marks.size() < 2) break;
        const Vec2 m0 = marks[0];
        out.push_back(
            Clock(BossTelegraphs::SectorClip(m0, state.Aim, sim::ToSingle(HR::StormStepHalfArc),
                                             HR::StormStepHalfWidth, seat, arena),
                  tick, windStart, stageEnd));
        const SimScalar thin = sim::FromSingle(0.11f);
        out.push_back(StepCue(
            BossTelegraphs::LaneClip(m0, StepEnd(state, SimScalar::Zero, room), thin, seat, arena),
            tick, windStart, stageEnd));
        // The arrow lies 4.5 m out across the sweep and points the way the beam turns.
        const Vec2 p =
            Along(m0, HR::StormStepSweepDirection(state.Aim, sim::FromSingle(0.18f)), 4.5f);
        const Vec2 s =
            Along(m0, HR::StormStepSweepDirection(state.Aim, sim::FromSingle(0.42f)), 4.5f);
        out.push_back(StepCue(BossTelegraphs::Lane(p, s, thin), tick, windStart, stageEnd));
        const Vec2 v = (s - p).Normalized();
        const Vec2 n{-v.Y, v.X};
        for (const float side : {0.38f, -0.38f})
          out.push_back(StepCue(BossTelegraphs::Lane(s, Along(Along(s, v, -0.65f), n, side), thin),
                                tick, windStart, stageEnd));
        break;
      }
      case BossAttack::BoltLines:
        for (std::size_t i = 0; i + 1 < marks.size(); i += 2)
          out.push_back(BossTelegraphs::Lane(marks[i], marks[i + 1], HR::LineHalfWidth));
        break;
      case BossAttack::ChainLash:
        out.push_back(TailShape(hound.Origin, state.Aim, body.Radius + HR::Reach(attack)));
        break;
      case BossAttack::HoundBite:
        out.push_back(BossTelegraphs::Lane(hound.Origin, hound.MoveTo, HR::LungeHalfWidth));
        break;
      case BossAttack::ChargedSwipe:
        out.push_back(BossTelegraphs::Sector(hound.Origin, state.Aim,
                                             body.Radius + HR::Reach(attack), 60.0f));
        break;
      default:
        break;
    }
  }

  // The cutoff circle keeps filling across the change from wind-up to active.
  if (attack == BossAttack::Cutoff && (stage == AiStage::WindUp || stage == AiStage::Active) &&
      !marks.empty()) {
    const float end =
        stageEnd + (stage == AiStage::WindUp
                        ? static_cast<float>(sim::Tuning::Ticks(SimScalar(3) / SimScalar(10)))
                        : 0.0f);
    out.push_back(
        Clock(BossTelegraphs::Circle(marks[0], HR::CutoffRadius), tick, windStart, end - 1.0f));
  }

  if (stage == AiStage::WindUp && attack == BossAttack::PageStorm)
    for (const Vec2 book : hound.Books)
      out.push_back(Clock(BossTelegraphs::Circle(book, HR::BookRadius), tick, windStart, stageEnd));

  if (PageHoldIn(state, AiStage::WindUp))
    for (const Vec2 mark : marks)
      out.push_back(Clock(BossTelegraphs::Circle(mark, sim::Tuning::HoundSquallRadius), tick,
                          stageStart, stageEnd));

  // The frenzy always shows the next dash, wall to wall, one leg ahead.
  if (attack == BossAttack::StormCircuit &&
      (stage == AiStage::Gathering || stage == AiStage::Bursting)) {
    const bool bursting = stage == AiStage::Bursting;
    const int k = bursting ? HR::FrenzyLeg(sim::FromSingle(tick - stageStart), state.Floor) + 1 : 0;
    if (static_cast<std::size_t>(k) + 1 < marks.size()) {
      const float start =
          bursting ? stageStart + static_cast<float>(HR::FrenzyDashStart(k - 1, state.Floor))
                   : stageStart;
      const float hit = bursting
                            ? stageStart + static_cast<float>(HR::FrenzyDashStart(k, state.Floor))
                            : stageEnd;
      const Vec2 from = k == 0 ? marks[0] : HR::FrenzyWallPoint(seat, marks[k + 1], marks[k]);
      const Vec2 to = HR::FrenzyWallPoint(seat, marks[k], marks[k + 1]);
      out.push_back(Clock(BossTelegraphs::LaneClip(from, to, HR::RushHalfWidth, seat, arena), tick,
                          start, hit));
    }
  }
}

void HoundAttackEffects::Show(const sim::BossState& state, const sim::EnemyState& body,
                              std::vector<Shape>& shapes, BossTelegraphs* ground, float tick,
                              const sim::RoomShape* room, const game::GameLoop* loop) {
  const BossAttack attack = state.Attack();
  const AiStage stage = state.Ai.State.Stage;
  const bool circuit = attack == BossAttack::StormCircuit &&
                       (stage == AiStage::Gathering || stage == AiStage::Bursting);
  WarningKey = KeyOf(state, tick);
  // The strikes land where the warning was drawn, even after the state moves on.
  if ((circuit || stage == AiStage::WindUp || stage == AiStage::Active) &&
      attack != BossAttack::None) {
    _attack = attack;
    _origin = state.Hound.Origin;
    _aim = state.Aim;
    _reach = sim::ToSingle(body.Radius + HR::Reach(attack));
    _locked.assign(state.Marks.begin(), state.Marks.end());
  }
  LiveShapes(state, body, tick, room, shapes);
  if (ground == nullptr) return;
  ground->BeginPaint();
  if (stage != AiStage::Dead) {
    const float now = tick * TickSeconds();
    for (std::size_t i = 0; i < state.Hound.Orbs.size(); ++i) {
      const sim::HoundOrb& orb = state.Hound.Orbs[i];
      if (tick >= static_cast<float>(orb.EndTick)) continue;
      const float breathe = 0.26f + 0.035f * std::sin(7.0f * now + static_cast<float>(i));
      ground->Paint(BossTelegraphs::Circle(OrbAt(orb, tick, loop), HR::OrbRadius),
                    {0.4f, 0.19f, 0.9f, breathe}, 0.0f, 1.0f, true);
    }
  }
  ground->EndPaint();
}

}  // namespace presentation
