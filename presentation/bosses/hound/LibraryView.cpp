/*
 * Draws the Library Hound's fight from the simulation's state and events. Bind creates the helpers
 * and four racks; OnBossEvent passes the boss's own events through a table to handlers that
 * remember strikes, moving attacks and toppled racks. After each frame Redraw reads the boss
 * state, places and poses the body, then draws shapes and racks, all against the position kept
 * from the frame before. When the enemy starts dying, Die clears the encounter and later frames
 * run only the timed death sequence. If the boss is gone without that, Discard clears up and
 * disables the view.
 */
#include "presentation/bosses/hound/LibraryView.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

#include <glm/geometric.hpp>

#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Renderer.h"
#include "presentation/bosses/hound/HoundRig.h"
#include "presentation/bosses/staging/BossLook.h"
#include "presentation/bosses/staging/BossSeat.h"
#include "presentation/bosses/staging/WardenStrikes.h"
#include "presentation/bosses/warden/WardenBody.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/kit/EnemyLook.h"
#include "presentation/kit/EventRows.h"
#include "presentation/kit/ViewClocks.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/TelegraphView.h"
#include "sim/bosses/hound/HoundRules.h"
#include "sim/combat/BossRules.h"
#include "sim/core/Geometry.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

using sim::AiStage;
using sim::BossAttack;
using sim::SimEventType;
using sim::SimScalar;
using Tier = FeedbackRules::ShakeTier;

namespace {

// So far in the past that PoseRig finds the 0.22 second strike window long over, which means no
// strike is shown.
constexpr int NoStrike = -1000000;
// A toppled rack waits 0.15 s at most for the drawn body.
constexpr int ContactWaitTicks = 5;

float TickSeconds() { return sim::ToSingle(sim::Tuning::TickSeconds); }
float Clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }

// Returns null when the effects, the template or its view is absent, and Bind passes that null on.
// HasTemplate is asked before the template is fetched.
platform::MeshRenderer* Footprint(const EffectLibrary* effects) {
  if (effects == nullptr || effects->Telegraph.empty()) return nullptr;
  if (!platform::Assets::Detail::HasTemplate(effects->Telegraph)) return nullptr;
  platform::GameObject* root = platform::Assets::Template(effects->Telegraph);
  const TelegraphView* view = root != nullptr ? root->GetComponent<TelegraphView>() : nullptr;
  return view != nullptr ? view->FootprintRenderer() : nullptr;
}

// The simulation's plane maps its Y to world z, with height left at zero.
platform::Vector3 World(sim::Vec2 direction) {
  return {sim::ToSingle(direction.X), 0.0f, sim::ToSingle(direction.Y)};
}

}  // namespace

// Attacks that OnEvent remembers as the moving attack when a charge event arrives.
bool LibraryView::Moving(BossAttack attack) noexcept {
  return attack == BossAttack::ThunderCharge || attack == BossAttack::BoltLines ||
         attack == BossAttack::HoundBite || attack == BossAttack::Cutoff;
}

namespace {

// HoundBite and ThunderCharge fall to the default and give no shake here; a landed bite gets its
// shake from the BossCharged row instead.
Tier AttackShake(BossAttack attack) noexcept {
  switch (attack) {
    case BossAttack::DoubleBack:
    case BossAttack::BoltLines:
      return Tier::Medium;
    case BossAttack::ThunderHowl:
    case BossAttack::ChainLash:
    case BossAttack::ChargedSwipe:
    case BossAttack::Cutoff:
      return Tier::Small;
    default:
      return Tier::None;
  }
}

// The shake of each strike the Hound's events land, in the types' order.
using ShakeRow =
    event_rows::Row<Tier (*)(const sim::SimEvent& e, BossAttack movingAttack) noexcept>;
// Rows must follow the order of the event types, which the assertion after the table enforces at
// compile time. Each row's function sees the event and the moving attack remembered by the view.
constexpr std::array kStrikeShakes{
    ShakeRow{SimEventType::EnemyAttacked,
             [](const sim::SimEvent& e, BossAttack) noexcept {
               return AttackShake(static_cast<BossAttack>(e.Other));
             }},
    ShakeRow{SimEventType::BossCharged,
             [](const sim::SimEvent& e, BossAttack moving) noexcept {
               // For this event a nonzero Other marks the strike and zero the start of the run,
               // matching how OnEvent reads it.
               return e.Other != 0 && moving == BossAttack::HoundBite ? Tier::Medium : Tier::None;
             }},
    // A page-storm book lands; the frenzy's ticks (21) stay still.
    ShakeRow{SimEventType::BossWindowTick,
             [](const sim::SimEvent& e, BossAttack) noexcept {
               // The amount is compared exactly, so a book whose amount is no longer 18 would land
               // without a shake.
               return sim::ToSingle(e.Amount) == 18.0f ? Tier::Small : Tier::None;
             }},
    ShakeRow{SimEventType::BossStormWallImpact,
             [](const sim::SimEvent&, BossAttack) noexcept { return Tier::Heavy; }},
};
static_assert(event_rows::InOrder(kStrikeShakes), "the rows follow the event types' order");
constexpr auto kStrikeShakeOf = event_rows::Spread(kStrikeShakes);

}  // namespace

// An event type without a row has a null entry and yields no shake.
Tier LibraryView::StrikeShake(const sim::SimEvent& e, BossAttack movingAttack) noexcept {
  const auto shake = event_rows::Of(kStrikeShakeOf, e.Type);
  return shake != nullptr ? shake(e, movingAttack) : Tier::None;
}

// The loop, callbacks and lookups are replaced on each call, while helpers and racks are created
// only where none exists, so binding again does not double them. Effects, parent and model may be
// missing; the lookups then leave null.
void LibraryView::Bind(const game::GameLoop* loop, int enemyId, const EffectLibrary* effects,
                       ImpactCallback onImpact, ShakeCallback onShake, CastBursts* sharedCasts,
                       GroundMarks* sharedMarks) {
  _loop = loop;
  _id = enemyId;
  _effects = effects;
  _sharedCasts = sharedCasts;
  _sharedMarks = sharedMarks;
  _onImpact = std::move(onImpact);
  _onShake = std::move(onShake);
  platform::GameObject& object = GameObject();
  HoundRig* rig = object.GetComponentInChildren<HoundRig>(true);
  _rig = rig;
  _model = rig != nullptr ? &rig->Transform() : nullptr;
  if (rig != nullptr)
    if (auto* electricity = rig->GameObject().GetComponent<HoundBodyElectricity>())
      electricity->SetEnabled(true);
  EnemyView* enemy = object.GetComponent<EnemyView>();
  _enemy = enemy;
  if (enemy != nullptr) {
    enemy->ExternalFacing = true;
    // The body stays whole for the view's own death, then goes.
    enemy->ProceduralDeathSeconds = DeathSeconds;
  }
  // Starting from the present position keeps the first frame's step at zero, so the rig does not
  // take the spawn point for a stride.
  _last = object.Transform().Position();
  platform::Transform* parent = object.Transform().Parent();
  platform::Transform& holder = parent != nullptr ? *parent : object.Transform();
  if (_telegraphs == nullptr)
    _telegraphs = std::make_unique<BossTelegraphs>(Footprint(effects), holder, TellName);
  if (_tomes == nullptr) {
    WardenBody::RegisterAssets();  // the dome's "WardenNovaDome"
    _tomes = std::make_unique<HoundTomeView>(Footprint(effects), parent,
                                             effects != nullptr ? effects->ArcMaterial() : nullptr);
  }
  _shapes.reserve(16);
  _head = _model.Get() != nullptr ? _model->Find("Spine/Head") : nullptr;
  _stunStars = object.Transform().Find("StunStars");
  // The racks and attack effects borrow the material of a seal on the body, so it is looked up
  // before either is made. If it stays null, the racks build on a plain material of their own.
  platform::MaterialPtr surface;
  if (_model.Get() != nullptr)
    if (const platform::Transform* seal = _model->Find("Spine/ArchiveSeal0"))
      if (const auto* r = seal->GameObject().GetComponent<platform::MeshRenderer>())
        surface = r->SharedMaterial();
  if (_attacks == nullptr)
    _attacks = std::make_unique<HoundAttackEffects>(
        parent, surface, effects != nullptr ? effects->ArcMaterial() : nullptr, effects);
  // The slot number is also the rack number used by the topple event and by the state's arrays, so
  // the order must not change.
  for (int i = 0; i < 4; ++i) {
    if (_rackModels[i].Get() != nullptr) continue;
    LibraryRackModel& rack = LibraryRackModel::Create(parent, effects, surface);
    rack.GameObject().SetName("Library archive rack " + std::to_string(i + 1));
    _rackModels[i] = rack;
  }
  _presence = 1.0f;
}

// Prefers the world the loop offers for events and falls back to its current one. The result is
// null only without a loop.
const sim::SimWorld* LibraryView::EventWorld() const {
  if (_loop == nullptr) return nullptr;
  const sim::SimWorld* world = _loop->EventWorld();
  return world != nullptr ? world : &_loop->World();
}

int LibraryView::EventTick() const {
  const sim::SimWorld* world = EventWorld();
  return world != nullptr ? world->Tick : 0;
}

// Remembers what struck and when; PoseRig turns the age of this tick into the strike pose.
void LibraryView::Strike(BossAttack attack) {
  _struck = attack;
  _strikeTick = _loop != nullptr ? EventTick() : NoStrike;
}

void LibraryView::OnEvent(const sim::SimEvent& e) {
  const sim::SimWorld* world = EventWorld();
  const sim::BossState* state = world != nullptr ? world->Boss.get() : nullptr;
  const BossAttack current = state != nullptr ? state->Attack() : BossAttack::None;
  // Other is the rack number and is checked before it indexes the arrays.
  if (e.Type == SimEventType::BossStackToppled && e.Other >= 0 && e.Other < 4) {
    // During the frenzy a rack falls at once.
    _rackAwaitContact[e.Other] = _loop != nullptr && current != BossAttack::StormCircuit;
    // A topple at tick 100 gives a deadline of 105, after which ShowRacks lets the rack fall even
    // if the body never touched it.
    _rackContactDeadline[e.Other] = (_loop != nullptr ? EventTick() : 0) + ContactWaitTicks;
    // The body's heading at the event becomes the direction of the fall. It is set here, before
    // ShowRacks first reports the rack down.
    if (LibraryRackModel* rack = _rackModels[e.Other].Get())
      rack->ContactDirection(Transform().Forward());
  }
  if (e.Type == SimEventType::HoundZoneMoment && _tomes != nullptr) _tomes->Moment(e);
  if (_loop != nullptr && _attacks != nullptr)
    _attacks->OnEvent(e, platform::Time::ScaledTime(), state);
  if (e.Type == SimEventType::EnemyAttacked) Strike(static_cast<BossAttack>(e.Other));
  if (e.Type == SimEventType::BossCharged) {
    if (e.Other != 0) {
      // A nonzero Other marks the blow of a run. It counts as a strike just for the bite and the
      // thunder charge.
      if (_movingAttack == BossAttack::HoundBite || _movingAttack == BossAttack::ThunderCharge)
        Strike(_movingAttack);
    } else if (Moving(current)) {
      // At the start of a run the moving attack comes from the state. If the state does not name
      // one, the attack drawn in the last frame is tried, and otherwise none is kept.
      _movingAttack = current;
    } else {
      _movingAttack = Moving(_lastAttack) ? _lastAttack : BossAttack::None;
    }
  }
  // Taken after _movingAttack is updated, since the shake of a bite depends on it, and before a
  // cancellation clears it.
  const Tier tier = StrikeShake(e, _movingAttack);
  if (tier != Tier::None && _onShake) _onShake(e.Position, tier);
  if (e.Type == SimEventType::TelegraphCancelled) {
    // Forgets both the run and the strike, so a cancelled attack leaves no strike pose behind.
    _movingAttack = BossAttack::None;
    _strikeTick = NoStrike;
  }
}

// The Library's handler of each event of its own body, in the types' order.
struct LibraryView::EventRows {
  using Row = event_rows::Row<void (LibraryView::*)(const sim::SimEvent&)>;
  using T = SimEventType;
  using L = LibraryView;
  // An event type without a row is dropped, so a new case in OnEvent takes effect only once its
  // type is listed here, in enum order.
  static constexpr std::array Rows{
      Row{T::EnemyHit, &L::OnHit},           Row{T::TelegraphCancelled, &L::OnEvent},
      Row{T::EnemyAttacked, &L::OnEvent},    Row{T::BossCharged, &L::OnEvent},
      Row{T::BossStackToppled, &L::OnEvent}, Row{T::BossWindowTick, &L::OnEvent},
      Row{T::BossPursuitZap, &L::OnEvent},   Row{T::BossStormWallImpact, &L::OnEvent},
      Row{T::HoundZoneMoment, &L::OnEvent},
  };
  static_assert(event_rows::InOrder(Rows), "the rows follow the event types' order");
  static constexpr auto ByType = event_rows::Spread(Rows);
};

void LibraryView::OnBossEvent(const game::GameLoop&, const sim::SimEvent& e,
                              const BossEventSeen& seen) {
  // Events of other bodies are ignored.
  if (!seen.Own) return;
  if (const auto handler = event_rows::Of(EventRows::ByType, e.Type)) (this->*handler)(e);
}

void LibraryView::OnHit(const sim::SimEvent& e) {
  // A hit with an amount of exactly zero is shown as one taken by the shield.
  if (e.Amount == sim::SimScalar::Zero) ShieldStruck();
}

void LibraryView::Draw() { Redraw(platform::Time::ScaledTime(), platform::Time::DeltaTime()); }

void LibraryView::OnAfterFrame() { Draw(); }

// The shatter outlives the encounter and is not touched by Discard, so it is destroyed separately.
void LibraryView::OnDestroy() {
  Discard();
  if (_shatter != nullptr) _shatter->Destroy();
  _shatter.reset();
}

// The order of the checks matters. A running death needs no loop, because Die has cleared it. The
// enemy's dying flag is tested before the state, since a dead body would otherwise lead to Discard
// and the death sequence would be skipped.
void LibraryView::Redraw(float now, float deltaTime) {
  if (_dying) {
    DrawDeath(now - _deathAt);
    return;
  }
  if (_loop == nullptr) return;
  EnemyView* enemy = _enemy.Get();
  if (enemy != nullptr && enemy->IsDying()) {
    Die();
    DrawDeath(0.0f);
    return;
  }
  const sim::SimWorld* world = EventWorld();
  const sim::BossState* state = world != nullptr ? world->Boss.get() : nullptr;
  const sim::EnemyState* body = world != nullptr ? world->FindEnemy(_id) : nullptr;
  if (state == nullptr || state->EnemyId != _id || body == nullptr || !body->Alive()) {
    Discard();
    return;
  }
  const float tick = _loop->WarningTick();
  platform::Transform& self = Transform();

  if (_head.Get() != nullptr && _stunStars.Get() != nullptr) {
    _stunStars->SetPosition(_head->Position() +
                            platform::Vector3{0.0f, BossLook::HoundStunLift, 0.0f});
    _stunStars->SetLocalScale(platform::Vector3{BossLook::HoundStunScale});
  }

  const AiStage stage = state->Ai.State.Stage;
  const BossAttack attack = state->Attack();
  const float p = StageProgress(*state, tick);

  // Runs on each frame that meets the condition, not once on a change of stage. While the body is
  // in the rift or passing through it, the seat is left alone.
  if (!state->InRift() && stage != AiStage::RiftOpening && stage != AiStage::Emerging &&
      stage != AiStage::Sunk && stage != AiStage::RiftClosing)
    BossSeat::CloseFor(sim::EnemyKind::LibraryBoss);

  const Frenzy frenzy = FrenzyOf(*state, tick);
  if (enemy != nullptr) enemy->Dazed = stage == AiStage::Staggered || stage == AiStage::Dazed;
  FollowPresence(*state, tick, p);

  // Taken from the outer transform. FollowPresence moves just the model below it, so sinking and
  // rising do not add to the distance walked.
  const platform::Vector3 at = self.Position();
  const float step = glm::length(at - _last);
  _distance += step;
  Face(*state, at, frenzy.Dashing, deltaTime);
  PoseRig(*state, tick, p, step, deltaTime, frenzy.Phase);
  // Kept for OnEvent, which needs the previous attack when a charge event finds the state already
  // past it.
  _lastAttack = attack;
  DrawShapes(*world, *state, *body, tick, p, now, deltaTime, at, frenzy.Dashing);
  ShowRacks(*state, *body, tick, at);
  // Must come last: the facing, the attack effects and the rack contact test all use the path from
  // _last to the present position.
  _last = at;
}

// Share of the present stage that has passed, clamped to 0..1: a stage from tick 100 to 140 is at
// 0.25 on tick 110. The active part of DoubleBack follows the simulation's own sweep curve
// instead.
float LibraryView::StageProgress(const sim::BossState& state, float tick) {
  const sim::AiState& ai = state.Ai;
  const int span = ai.StateEndTick - ai.StateStartTick;
  if (state.Attack() == BossAttack::DoubleBack && ai.State.Stage == AiStage::Active)
    return sim::ToSingle(sim::HoundRules::StormStepSweepProgress(
        sim::FromSingle(tick - static_cast<float>(ai.StateStartTick)), span));
  // A span of zero or one tick divides by 1, so an empty stage cannot divide by zero.
  return Clamp01((tick - static_cast<float>(ai.StateStartTick)) /
                 (span < 2 ? 1.0f : static_cast<float>(span)));
}

// Outside the frenzy the default result is returned. Inside it, part counts ticks within the
// present leg; a negative part or one past the leg's span means the body is not dashing. The phase
// is not clamped: with a span of 8, part 4 gives 0.5 and part 10 gives 1.25.
LibraryView::Frenzy LibraryView::FrenzyOf(const sim::BossState& state, float tick) {
  if (state.Ai.State.Stage != AiStage::Bursting || state.Attack() != BossAttack::StormCircuit)
    return {};
  const SimScalar elapsed = sim::FromSingle(tick - static_cast<float>(state.Ai.StateStartTick));
  const int leg = sim::HoundRules::FrenzyLeg(elapsed, state.Floor);
  const float part = sim::ToSingle(sim::HoundRules::FrenzyPart(elapsed, state.Floor));
  // The last leg has no next mark: it dashes for one tick.
  const float legSpan = static_cast<std::size_t>(leg) + 1 < state.Marks.size()
                            ? static_cast<float>(sim::HoundRules::DashTicks(state.Floor))
                            : 1.0f;
  return {part >= 0.0f && part < legSpan, part / std::max(legSpan, 1.0f)};
}

// Presence is 1 with the body fully up and 0 with it fully below ground. Emerging raises it with
// the stage, Sunk lowers it over the sink time, and other stages jump to the end that InRift
// names.
void LibraryView::FollowPresence(const sim::BossState& state, float tick, float p) {
  const AiStage stage = state.Ai.State.Stage;
  if (stage == AiStage::Emerging)
    _presence = p;
  else if (stage == AiStage::Sunk)
    _presence =
        1.0f - Clamp01((tick - static_cast<float>(state.Ai.StateStartTick)) /
                       static_cast<float>(sim::Tuning::Ticks(sim::Tuning::BossSinkSeconds)));
  else
    _presence = state.InRift() ? 0.0f : 1.0f;
  // A presence of 0.25 puts the model three quarters of its head height below the ground.
  if (_model.Get() != nullptr)
    _model->SetLocalPosition(
        {0.0f, -(1.0f - _presence) * BossLook::HeadHeight(sim::EnemyKind::LibraryBoss), 0.0f});
}

// The body follows its own run while it charges or dashes.
void LibraryView::Face(const sim::BossState& state, platform::Vector3 at, bool dashing,
                       float deltaTime) {
  const AiStage stage = state.Ai.State.Stage;
  const BossAttack attack = state.Attack();
  platform::Transform& self = Transform();
  platform::Vector3 facing{0.0f};
  // In these stages the drawn movement sets the facing, and the state's own facing is the
  // fallback.
  const bool runs = dashing || (stage == AiStage::Active && attack == BossAttack::ThunderCharge) ||
                    (stage == AiStage::Dash && attack == BossAttack::DoubleBack);
  if (runs) {
    const platform::Vector3 flat{at.x - _last.x, 0.0f, at.z - _last.z};
    // The limit is on the squared length, so steps below 0.001 keep the last heading. A frame
    // without movement therefore does not turn the body.
    if (glm::dot(flat, flat) > 1e-6f) {
      const float length = glm::length(flat);
      _movementFacing = length > 1e-5f ? flat / length : platform::Vector3{0.0f};
    }
    facing = _movementFacing;
    // No heading is known yet at the start of a run, so the simulation's facing fills in.
    if (glm::dot(facing, facing) <= 0.001f) facing = World(state.Facing);
  } else {
    // Cleared so that the next run does not begin with the heading of an earlier one.
    _movementFacing = platform::Vector3{0.0f};
    facing = World(state.Facing);
  }
  // Overrides what was chosen above: DoubleBack looks along its aim while winding up, striking and
  // recovering. Its Dash stage is left out and follows the run.
  if (attack == BossAttack::DoubleBack &&
      (stage == AiStage::WindUp || stage == AiStage::Active || stage == AiStage::Recovery))
    facing = World(state.Aim);
  if (glm::dot(facing, facing) > 0.001f) {
    const platform::Quaternion target = ViewMotion::Facing(
        sim::Vec2{sim::FromSingle(facing.x), sim::FromSingle(facing.z)}, self.Rotation());
    // With a local simulation the turn is taken over at once; otherwise it is eased towards the
    // target, which smooths jumps in the received facing.
    self.SetRotation(_loop->OwnsSimulation()
                         ? target
                         : ViewMotion::Turn(self.Rotation(), target, 24.0f, deltaTime));
  }
}

void LibraryView::PoseRig(const sim::BossState& state, float tick, float p, float step,
                          float deltaTime, float burstPhase) {
  HoundRig* rig = _rig.Get();
  if (rig == nullptr) return;
  const float secondsPerTick = TickSeconds();
  const int span = state.Ai.StateEndTick - state.Ai.StateStartTick;
  const float sinceStrike = (tick - static_cast<float>(_strikeTick)) * secondsPerTick;
  // The strike pose lasts 0.22 seconds: at 0.11 the fraction is 0.5, and outside 0..1 the rig gets
  // -1 for no strike.
  const float fraction = sinceStrike / 0.22f;
  // Speed is the step over the frame time, with a floor of 0.001 so that a paused frame does not
  // divide by zero. The stage length is likewise at least one tick.
  rig->Pose(_distance, tick * secondsPerTick, state.Ai.State.Stage, state.Attack(), p,
            step / std::max(deltaTime, 0.001f),
            fraction >= 0.0f && fraction < 1.0f ? fraction : -1.0f, _struck,
            std::max(secondsPerTick, static_cast<float>(span) * secondsPerTick), sinceStrike,
            burstPhase);
}

// The tomes, the attack effects' live shapes and the telegraphs drawn from them.
void LibraryView::DrawShapes(const sim::SimWorld& world, const sim::BossState& state,
                             const sim::EnemyState& body, float tick, float p, float now,
                             float deltaTime, platform::Vector3 at, bool dashing) {
  const AiStage stage = state.Ai.State.Stage;
  const BossAttack attack = state.Attack();
  // Emptied each frame before the attack effects receive the list. The telegraphs below read it,
  // so Show has to run before them.
  _shapes.clear();
  if (_tomes != nullptr) _tomes->Step(&state, body.Position, tick, deltaTime);
  if (_attacks != nullptr) {
    // The dashing flag is passed just during the frenzy; an empty value differs from false, which
    // means between two dashes.
    _attacks->Motion(
        _last, at, stage, attack,
        attack == BossAttack::StormCircuit ? std::optional<bool>(dashing) : std::nullopt);
    // Looks the rig up again if the reference was lost. Without a rig the effects receive a null
    // mouth position.
    if (_rig.Get() == nullptr) _rig = GameObject().GetComponentInChildren<HoundRig>(true);
    const HoundRig* rig = _rig.Get();
    const std::optional<platform::Vector3> mouth =
        rig != nullptr ? std::optional(rig->Mouth()) : std::nullopt;
    _attacks->Show(state, body, _shapes, _telegraphs.get(), tick, p, world.Room().get(), _loop, now,
                   &at, mouth ? &*mouth : nullptr);
  }
  if (_telegraphs != nullptr) {
    // In these stages the telegraphs are told that the attack was broken off, rather than left to
    // run out.
    const bool cancelled =
        stage == AiStage::Sunk || stage == AiStage::Staggered || stage == AiStage::Dazed;
    // In the frenzy the warnings are drawn at full progress, because the stage spans several
    // dashes and its own progress fits none of them.
    _telegraphs->Telegraph(_shapes, EnemyLook::TelegraphColour,
                           stage == AiStage::Bursting ? 1.0f : p,
                           (static_cast<float>(state.Ai.StateEndTick) - tick) * TickSeconds(),
                           cancelled, _attacks != nullptr ? _attacks->WarningKey : 0);
  }
}

// A toppled rack stays standing until the drawn body reaches it.
void LibraryView::ShowRacks(const sim::BossState& state, const sim::EnemyState& body, float tick,
                            platform::Vector3 at) {
  for (int i = 0; i < 4; ++i) {
    // A return tick of at least 1 starts the warning, which fills over the last 0.75 seconds: with
    // 0.15 left it stands at 0.8. Earlier it is held at 0, which still shows the outline, whereas
    // -1 hides it.
    const int returns = state.Hound.RackReturnTick[i];
    _rackWarning[i] = returns >= 1 ? Clamp01(1.0f - (static_cast<float>(returns) - tick) /
                                                        static_cast<float>(sim::Tuning::Ticks(
                                                            SimScalar(3) / SimScalar(4))))
                                   : -1.0f;
    // A down-until tick of zero means the rack stands. Both flags are cleared, so the next fall
    // starts afresh.
    const bool standing = state.StackDownUntilTick[i] == 0;
    if (standing) {
      _rackAwaitContact[i] = false;
      _rackDown[i] = false;
      continue;
    }
    // With no contact to wait for, the rack is down at once. This also covers a rack found down
    // without a topple event having been handled.
    if (!_rackAwaitContact[i]) {
      _rackDown[i] = true;
      continue;
    }
    SimScalar t{};
    // Tests the whole path since the last frame and not just its end, so a fast body cannot skip
    // past the rack between two frames. The body's radius and a fixed margin widen the path.
    const bool touched =
        sim::Geometry::SegmentHitsObb(game::SimSpace::ToSim(_last), game::SimSpace::ToSim(at),
                                      body.Radius + SimScalar::FromRaw(64424508),
                                      sim::HoundRules::RackFootprint(state.Seat, i), t);
    if (touched || tick >= static_cast<float>(_rackContactDeadline[i])) {
      _rackAwaitContact[i] = false;
      _rackDown[i] = true;
    } else {
      _rackDown[i] = false;
    }
  }
  const float secondsPerTick = TickSeconds();
  for (int i = 0; i < 4; ++i) {
    LibraryRackModel* rack = _rackModels[i].Get();
    if (rack == nullptr) continue;
    platform::Transform& placed = rack->Transform();
    // Placed before Show and on each frame, since the seat comes from the state. The quarter turns
    // give 225, 135, 45 and -45 degrees for racks 0 to 3.
    placed.SetPosition(game::SimSpace::ToWorld(sim::BossRules::StackCentre(state.Seat, i), 0.0f));
    placed.SetRotation(platform::Euler(0.0f, 225.0f - 90.0f * static_cast<float>(i), 0.0f));
    // The time is the simulation's tick in seconds, not the frame clock, so the fall keeps pace
    // with the fight. Show recognises the fall by the change in the first argument.
    rack->Show(!_rackDown[i], _rackWarning[i], tick * secondsPerTick);
  }
}

// Shared by Die and Discard. OnDestroy can bring it round a second time after a death, so each
// part is checked and reset. The shatter is left alone, because the death sequence still needs it.
void LibraryView::ClearEncounter() {
  _loop = nullptr;
  if (EnemyView* enemy = _enemy.Get()) enemy->Dazed = false;
  if (_attacks != nullptr) _attacks->Destroy();
  _attacks.reset();
  if (_tomes != nullptr) _tomes->Destroy();
  _tomes.reset();
  for (auto& slot : _rackModels) {
    if (LibraryRackModel* rack = slot.Get()) {
      // Hidden first, so the rack disappears at once whenever the destruction itself takes effect.
      rack->GameObject().SetActive(false);
      platform::Destroy(rack->GameObject());
    }
  }
  if (_telegraphs != nullptr) {
    _telegraphs->Clear();
    _telegraphs->Destroy();
    _telegraphs.reset();
  }
  _presence = 0.0f;
}

// Ends the view without a death. Unlike Die it disables the component, so no further frames are
// drawn.
void LibraryView::Discard() {
  if (HoundRig* rig = _rig.Get())
    if (HoundBodyElectricity* electricity = rig->Electricity()) electricity->Stop();
  ClearEncounter();
  SetEnabled(false);
}

// Runs once. The rig and enemy are looked up again in case their references were lost, because the
// death sequence depends on them. The component stays enabled, and Redraw goes on to DrawDeath.
void LibraryView::Die() {
  if (_dying) return;
  _dying = true;
  _deathAt = platform::Time::ScaledTime();
  if (_rig.Get() == nullptr) _rig = GameObject().GetComponentInChildren<HoundRig>(true);
  if (_enemy.Get() == nullptr) _enemy = GameObject().GetComponent<EnemyView>();
  if (HoundRig* rig = _rig.Get()) rig->BeginDeath();
  ClearEncounter();
}

// Does nothing when the effect has no loaded template. The dust is created under the body but set
// at a fixed height and without rotation, so the pose of the body does not tilt it.
void LibraryView::LandingDust() {
  if (_effects == nullptr || _effects->SlamDust.empty() ||
      !platform::Assets::Detail::HasTemplate(_effects->SlamDust))
    return;
  platform::GameObject* dust = platform::Assets::Instantiate(_effects->SlamDust, &Transform());
  if (dust == nullptr) return;
  const platform::Vector3 p = Transform().Position();
  dust->Transform().SetPosition(platform::Vector3(p.x, DeathDustHeight, p.z));
  dust->Transform().SetRotation(platform::IdentityRotation);
  // The whole body comes down at once: a wider cloud than a slam's.
  WardenStrikes::ScaleParticles(*dust, DeathDustScale);
  _deathDust = dust;
}

void LibraryView::DrawDeath(float age) {
  const sim::Vec2 at = game::SimSpace::ToSim(Transform().Position());
  HoundRig* rig = _rig.Get();
  // Posing stops at the break, when the shatter takes over from the rig.
  if (rig != nullptr && !_deathBroken) rig->PoseDeath(std::max(age, 0.0f));
  // Every threshold a skipped frame passed fires, in order.
  if (!_deathImpacted && age >= DeathImpactSeconds) {
    _deathImpacted = true;
    if (_onImpact) _onImpact(at, Tier::Heavy, 0.0f);
    LandingDust();
  }
  // This step repeats on each frame from the crack to the break with a value rising from 0;
  // halfway between the two times it is 0.5. A long frame can pass a value above 1 just before the
  // break.
  if (!_deathBroken && age >= DeathCrackSeconds) {
    _deathCracked = true;
    if (rig != nullptr)
      rig->DeathCracks((age - DeathCrackSeconds) / (DeathBreakSeconds - DeathCrackSeconds));
  }
  if (!_deathBroken && age >= DeathBreakSeconds) {
    _deathBroken = true;
    // The shatter is built from the rig before the enemy is told that its death is finished, so
    // the rig is still there to be read.
    if (rig != nullptr)
      _shatter = std::make_unique<HoundDeathShatter>(*rig, Transform().Parent(), _effects,
                                                     _sharedCasts.Get(), _sharedMarks.Get());
    if (_onImpact) _onImpact(at, Tier::Medium, 0.0f);
    if (EnemyView* enemy = _enemy.Get()) enemy->FinishProceduralDeath();
  }
  // Drawn on the frame of the break as well, with its age counted from the break and not from the
  // start of the death.
  if (_shatter != nullptr) _shatter->Draw(age - DeathBreakSeconds);
}

}  // namespace presentation
