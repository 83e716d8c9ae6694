// The world view's event dispatch: one row per event type, in the type's
// order, names the receivers that see it, whether a guest skips it (its
// confirmed world carries it), whether it is a room outcome, and the named
// handlers of the attack views, the enemy bodies and the world view itself,
// one per type or group of types.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "game/session/GameLoop.h"
#include "game/session/SimRunner.h"
#include "game/world/SimSpace.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "presentation/effects/EffectMoments.h"
#include "presentation/effects/EffectView.h"
#include "presentation/kit/CameraRig.h"
#include "presentation/kit/EventRows.h"
#include "presentation/looks/EffectLook.h"
#include "presentation/players/PlayerView.h"
#include "presentation/world/WorldView.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/ModifierEffects.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/WardenState.h"
#include "sim/core/tuning/BossSequence.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

using FeedbackRules::ShakeTier;
using sim::SimEvent;
using sim::SimEventType;

namespace {

// Where a shock between two mages leaves and lands on their bodies.
constexpr float PlayerChestHeight = 1.0f;

// Binds the loop's event world to one event of the frame (on a guest, the
// world the host raised it in) and leaves it unbound however the handler ends.
class EventBinding {
 public:
  // While the object lives, the view's own index (held by reference) names the event being
  // handled, and -1 means none. If binding the loop throws, the constructor never finishes and the
  // destructor will not run, so the catch block has to put the index back to -1 itself before it
  // passes the exception on. EndPresentationEvent is not called on that path.
  EventBinding(int& bound, game::GameLoop* loop, int index) : _bound(bound), _loop(loop) {
    _bound = index;
    // With no loop only the index is set. The destructor makes the same test, so the two calls on
    // the loop stay paired.
    if (_loop == nullptr) return;
    try {
      _loop->BindPresentationEvent(index);
    } catch (...) {
      _bound = -1;
      throw;
    }
  }
  // Runs on a normal return and while an exception unwinds, so the next event of the frame starts
  // from an unbound state either way.
  ~EventBinding() {
    _bound = -1;
    if (_loop != nullptr) _loop->EndPresentationEvent();
  }
  // A copy would run the destructor a second time and unbind the event while the first object is
  // still in use.
  EventBinding(const EventBinding&) = delete;
  EventBinding& operator=(const EventBinding&) = delete;

 private:
  int& _bound;
  game::GameLoop* _loop;
};

// The receivers a row names by flag, beside its three handlers. All of them
// see an event in this order: the Hound's library, the attack views'
// handler, the staging, the other boss views, the enemy bodies' handler, the
// world view's own handler and the revive rings.
enum Receiver : std::uint8_t {
  // These are bits, joined with | in a row and tested one by one with & in Dispatch. Library |
  // Bosses is 1 | 4 = 5, so that row passes the Library and Bosses tests and fails those for
  // Staging and Revive. A further receiver needs the next free bit, and Row::To has room for
  // eight.
  None = 0,
  Library = 1 << 0,
  Staging = 1 << 1,
  Bosses = 1 << 2,
  Revive = 1 << 3,
};

// Applied in DispatchEvents, to events taken from the frame. Dispatch does not look at it, so a
// row marked Skips still reaches all its receivers when Dispatch is called directly.
enum Guest : bool { Sees = false, Skips = true };
// Has no part in choosing receivers. OutcomesMatch reads it at compile time to hold the table to
// the simulation's list.
enum Room : bool { Local = false, Outcome = true };

}  // namespace

// Holds the table and its lookup. A change in who sees an event is a change to its row; the order
// among receivers is fixed in Dispatch and cannot be set per row.
struct EventRows {
  struct Row {
    SimEventType Type;
    std::uint8_t To;
    Guest OnGuest;
    Room Kind;
    // A null handler means that this group has nothing to do for the type. The attack handler has
    // its own signature because it also takes the confirmed strike and the outcome tick, which the
    // enemy and world handlers do not get.
    WorldView::AttackHandler Attack;
    WorldView::EventHandler Enemy;
    WorldView::EventHandler World;
  };

  using T = SimEventType;
  using V = WorldView;
  // Taken from the simulation, so a new event type there lengthens the array. A row left out would
  // leave a zeroed entry at the end, which the completeness assertion below is there to catch; a
  // row too many does not compile.
  static constexpr std::size_t Count = sim::room_outcome_detail::KindCount;
  // A row with None and three null handlers does nothing in Dispatch, but must stay to keep the
  // later rows in place. It does not mean that the event goes unused: HazardEnded has no receiver
  // here, yet StepOrbitalDrops reads it from its own span of events. As an example of a full row,
  // EnemyHit goes to the library route, the other boss route, OnBodyHit and then OnEnemyHit.
  static constexpr std::array<Row, Count> Rows{{
      {T::AbilityCast, None, Sees, Local, nullptr, nullptr, &V::OnCast},
      {T::EffectSpawned, None, Sees, Local, nullptr, nullptr, &V::OnEffectSpawned},
      {T::EffectEnded, None, Sees, Local, nullptr, nullptr, &V::OnEffectEnded},
      {T::EnemySpawned, None, Sees, Local, nullptr, &V::OnEnemySpawned, nullptr},
      {T::EnemyHit, Library | Bosses, Sees, Local, nullptr, &V::OnBodyHit, &V::OnEnemyHit},
      {T::EnemyDied, Library | Bosses, Skips, Outcome, &V::OnAttackerDied, &V::OnBodyDied,
       &V::OnEnemyDied},
      {T::EnemyExploded, None, Sees, Local, nullptr, nullptr, &V::OnEnemyExploded},
      {T::EnemyAttackMissed, None, Sees, Local, nullptr, nullptr, nullptr},
      {T::Reaction, None, Sees, Local, nullptr, nullptr, &V::OnReaction},
      {T::StatusApplied, None, Sees, Local, nullptr, nullptr, nullptr},
      {T::PlayerHit, None, Sees, Local, nullptr, nullptr, &V::OnPlayerHit},
      {T::PlayerDied, None, Sees, Local, nullptr, nullptr, nullptr},
      {T::PlayerDashed, None, Sees, Local, nullptr, nullptr, &V::OnDashed},
      {T::WardBroken, None, Sees, Local, nullptr, &V::OnBodyWardBroken, nullptr},
      {T::TelegraphStarted, Bosses, Skips, Local, &V::OnTelegraphStarted, nullptr, nullptr},
      {T::TelegraphCancelled, Library | Bosses, Skips, Outcome, &V::OnTelegraphCancelled,
       &V::OnBodyAttackCancelled, nullptr},
      {T::EnemyAttacked, Library, Skips, Outcome, &V::OnAttackStruck, nullptr, &V::OnEnemyAttacked},
      {T::HostileSpawned, None, Sees, Local, &V::OnHostileSpawned, nullptr, nullptr},
      {T::HostileEnded, None, Skips, Outcome, &V::OnHostileEnded, nullptr, nullptr},
      {T::AttackBlocked, None, Sees, Local, nullptr, &V::OnAttackBlocked, nullptr},
      {T::SpawnWarning, None, Skips, Local, nullptr, &V::OnSpawnWarning, nullptr},
      {T::WaveStarted, None, Sees, Local, nullptr, nullptr, nullptr},
      {T::RoomCleared, None, Sees, Local, nullptr, nullptr, nullptr},
      {T::RoomStarted, None, Sees, Local, nullptr, nullptr, &V::OnRoomStarted},
      {T::ExitOpened, None, Sees, Local, nullptr, nullptr, nullptr},
      {T::XpGained, None, Sees, Local, nullptr, nullptr, nullptr},
      {T::LevelUp, None, Sees, Local, nullptr, nullptr, nullptr},
      {T::GoldGained, None, Sees, Local, nullptr, nullptr, nullptr},
      {T::OrbDropped, None, Sees, Local, nullptr, nullptr, &V::OnOrbDropped},
      {T::OrbPicked, None, Sees, Local, nullptr, nullptr, &V::OnOrbGone},
      {T::OrbExpired, None, Sees, Local, nullptr, nullptr, &V::OnOrbGone},
      {T::NodeLearned, None, Sees, Local, nullptr, nullptr, nullptr},
      {T::AbilityEquipped, None, Sees, Local, nullptr, nullptr, nullptr},
      {T::ItemBought, None, Sees, Local, nullptr, nullptr, nullptr},
      {T::RestTaken, None, Sees, Local, nullptr, nullptr, nullptr},
      {T::ActionRefused, None, Sees, Local, nullptr, nullptr, nullptr},
      {T::UltimateCast, None, Sees, Local, nullptr, nullptr, nullptr},
      {T::RunEnded, None, Sees, Local, nullptr, nullptr, nullptr},
      {T::ArcStruck, None, Sees, Local, nullptr, nullptr, &V::OnArcStruck},
      {T::BurnPassed, None, Sees, Local, nullptr, nullptr, nullptr},
      {T::RelicOffered, None, Sees, Local, nullptr, nullptr, nullptr},
      {T::RelicBought, None, Sees, Local, nullptr, nullptr, nullptr},
      {T::LastBreath, None, Sees, Local, nullptr, nullptr, nullptr},
      {T::PlayerLeft, None, Sees, Local, nullptr, nullptr, nullptr},
      {T::ShockSpread, None, Sees, Local, nullptr, nullptr, &V::OnShockSpread},
      {T::ShotBlocked, None, Sees, Local, nullptr, nullptr, &V::OnShotBlocked},
      {T::VoteChanged, None, Sees, Local, nullptr, nullptr, nullptr},
      {T::ClassClaimed, None, Sees, Local, nullptr, nullptr, nullptr},
      {T::DoorsOpened, None, Skips, Outcome, nullptr, nullptr, &V::OnDoorsOpened},
      {T::RoomChosen, None, Sees, Local, nullptr, nullptr, nullptr},
      {T::RewardGranted, None, Sees, Local, nullptr, nullptr, nullptr},
      {T::PlayerRevived, Revive, Sees, Local, nullptr, nullptr, &V::OnRevived},
      {T::PlayerArrived, None, Sees, Local, nullptr, nullptr, nullptr},
      {T::HazardWarned, None, Skips, Local, nullptr, nullptr, nullptr},
      {T::HazardStruck, Bosses, Skips, Outcome, nullptr, nullptr, nullptr},
      {T::HazardEnded, None, Skips, Outcome, nullptr, nullptr, nullptr},
      {T::PlayerStatusChanged, None, Sees, Local, nullptr, nullptr, &V::OnStatusChanged},
      {T::PlayerShockSpread, None, Sees, Local, nullptr, nullptr, &V::OnPlayerShockSpread},
      {T::SplitPending, None, Skips, Outcome, nullptr, nullptr, nullptr},
      {T::SplitBurst, None, Skips, Outcome, nullptr, &V::OnSplitBurst, nullptr},
      {T::NodeUnlearned, None, Sees, Local, nullptr, nullptr, nullptr},
      {T::ClassSwapped, None, Sees, Local, nullptr, nullptr, nullptr},
      {T::CooldownsToggled, None, Sees, Local, nullptr, nullptr, nullptr},
      {T::EnemiesCleared, None, Sees, Local, nullptr, &V::OnBodiesCleared, &V::OnEnemiesCleared},
      {T::PracticeLeft, None, Sees, Local, nullptr, nullptr, nullptr},
      {T::EnemyLeapt, None, Sees, Local, nullptr, nullptr, nullptr},
      {T::EnemyStunned, None, Sees, Local, &V::OnStunSkid, &V::OnBodyStunned, &V::OnEnemyStunned},
      {T::ItemUpgraded, None, Sees, Local, nullptr, nullptr, nullptr},
      {T::ItemSold, None, Sees, Local, nullptr, nullptr, nullptr},
      {T::OffersRerolled, None, Sees, Local, nullptr, nullptr, nullptr},
      {T::ItemSet, None, Sees, Local, nullptr, nullptr, nullptr},
      {T::CooldownReset, None, Sees, Local, nullptr, nullptr, nullptr},
      {T::HitCancelled, None, Sees, Local, nullptr, nullptr, &V::OnHitCancelled},
      {T::PlayerWardHit, None, Sees, Local, nullptr, nullptr, &V::OnWardHit},
      {T::PlayerWardBroken, None, Sees, Local, nullptr, nullptr, &V::OnWardBroken},
      {T::RallyGiven, None, Sees, Local, nullptr, nullptr, nullptr},
      {T::DoorsUnlocked, None, Skips, Outcome, nullptr, nullptr, nullptr},
      {T::EffigySummoned, None, Skips, Outcome, nullptr, nullptr, &V::OnEffigySummoned},
      {T::EffigyHit, None, Skips, Outcome, nullptr, nullptr, &V::OnEffigyHit},
      {T::EffigyEnded, None, Skips, Outcome, nullptr, nullptr, &V::OnEffigyEnded},
      {T::WardenPhaseChanged, Bosses, Skips, Outcome, nullptr, nullptr, &V::OnWardenPhase},
      {T::WardenAttuned, None, Sees, Local, nullptr, nullptr, nullptr},
      {T::WardenStaggered, Bosses, Skips, Outcome, nullptr, nullptr, &V::OnWardenStaggered},
      {T::WardenStepped, None, Sees, Local, nullptr, nullptr, nullptr},
      {T::PlayerExploded, None, Sees, Local, nullptr, nullptr, &V::OnPlayerExploded},
      {T::WardenRising, Staging, Skips, Outcome, nullptr, nullptr, nullptr},
      {T::BossPhaseChanged, Staging, Skips, Outcome, nullptr, nullptr, nullptr},
      {T::BossStaggered, None, Sees, Local, nullptr, nullptr, nullptr},
      {T::BossRising, Staging, Skips, Outcome, nullptr, nullptr, &V::OnBossRising},
      {T::BossSank, Staging, Skips, Outcome, nullptr, nullptr, nullptr},
      {T::BossBlinked, Bosses, Skips, Outcome, nullptr, nullptr, nullptr},
      {T::BossCharged, Library, Skips, Outcome, nullptr, nullptr, nullptr},
      {T::BossDazed, None, Sees, Local, nullptr, nullptr, nullptr},
      {T::BossStackToppled, Library, Skips, Outcome, nullptr, nullptr, nullptr},
      {T::BossStackStood, None, Sees, Local, nullptr, nullptr, nullptr},
      {T::BossWindowTick, Library | Bosses, Skips, Outcome, nullptr, nullptr, nullptr},
      {T::BossVented, None, Sees, Local, nullptr, nullptr, nullptr},
      {T::OrbThrown, None, Sees, Local, nullptr, nullptr, &V::OnOrbThrown},
      {T::BossRiftClosing, Staging, Skips, Outcome, nullptr, nullptr, nullptr},
      {T::BossExhaustBurst, Bosses, Skips, Outcome, nullptr, nullptr, nullptr},
      {T::WardenWind, Bosses, Sees, Local, nullptr, nullptr, nullptr},
      {T::ReviveStarted, None, Sees, Local, nullptr, nullptr, nullptr},
      {T::ReviveReset, Revive, Sees, Local, nullptr, nullptr, nullptr},
      {T::LichMoment, Bosses, Skips, Outcome, nullptr, nullptr, &V::OnPunishMoment},
      {T::BossPursuitZap, Library, Skips, Outcome, nullptr, nullptr, nullptr},
      {T::BossStormWallImpact, Library, Skips, Outcome, nullptr, nullptr, nullptr},
      {T::HoundBookSummoned, None, Sees, Local, nullptr, nullptr, nullptr},
      {T::EnemyDeliveryReleased, None, Sees, Local, nullptr, nullptr, nullptr},
      {T::EnemyDeliveryArrived, None, Skips, Outcome, nullptr, nullptr, nullptr},
      {T::Pinged, None, Sees, Local, nullptr, nullptr, &V::PlacePing},
      {T::BarrelExploded, None, Sees, Local, nullptr, nullptr, &V::OnBarrelExploded},
      {T::FirestormMeteor, None, Sees, Local, nullptr, nullptr, nullptr},
      {T::HeatShockPulse, None, Skips, Outcome, nullptr, nullptr, &V::OnFacetStrike},
      {T::IcebreakWave, None, Sees, Local, nullptr, nullptr, nullptr},
      {T::FrostMirrorReflect, None, Sees, Local, nullptr, nullptr, nullptr},
      {T::LightningRodStrike, None, Skips, Outcome, nullptr, nullptr, &V::OnLightningRod},
      {T::StormlineStrike, None, Skips, Outcome, nullptr, nullptr, &V::OnFacetStrike},
      {T::UltimateFacetChosen, None, Sees, Local, nullptr, nullptr, nullptr},
      {T::WardenHoldMoment, None, Sees, Local, nullptr, nullptr, &V::OnPunishMoment},
      {T::HoundZoneMoment, Library, Skips, Outcome, nullptr, nullptr, &V::OnPunishMoment},
      {T::CardPicked, None, Sees, Local, nullptr, nullptr, nullptr},
      {T::FacetMoment, None, Sees, Local, nullptr, nullptr, nullptr},
      {T::UltimateChosen, None, Sees, Local, nullptr, nullptr, nullptr},
      {T::PassiveProc, None, Sees, Local, nullptr, nullptr, nullptr},
  }};

  // The room outcomes are the simulation's list, and a guest takes every
  // one of them from its confirmed world.
  static constexpr bool OutcomesMatch() {
    // Fails on a mismatch in either direction: an outcome marked Local, or a local event marked
    // Outcome. It also fails on an outcome that a guest would see from the frame and again from
    // its confirmed world. The reverse is allowed: TelegraphStarted, SpawnWarning and HazardWarned
    // are skipped by a guest without being outcomes.
    for (const Row& row : Rows)
      if ((row.Kind == Outcome) != sim::RoomOutcome::Includes(row.Type) ||
          (row.Kind == Outcome && row.OnGuest != Skips))
        return false;
    return true;
  }

  static const Row& Of(SimEventType type) noexcept {
    // The fallback given to the lookup. Its type is only a filler: with no receivers and no
    // handlers, dispatching on it has no effect. It is static because Of returns a reference,
    // which must outlive the call.
    static constexpr Row Unknown{T::AbilityCast, None, Sees, Local, nullptr, nullptr, nullptr};
    return event_rows::RowOf(Rows, type, Unknown);
  }
};

// The position of a row matters as well as its presence. A type inserted in the middle of the enum
// needs its row at the same place, not at the end of the table.
static_assert(event_rows::Complete(EventRows::Rows), "one row per event type, in their order");
static_assert(EventRows::OutcomesMatch(), "the rows' room outcomes are the simulation's");

// Takes the frame's events in the order they stand, and finishes all receivers of one event before
// the next begins. Handlers rely on this: OnEnemyHit notes an effect's hit that the effect's end
// feedback may look for later in the frame.
void WorldView::DispatchEvents(const game::GameLoop& loop) {
  const std::span<const SimEvent> events = loop.FrameEvents();
  const bool owns = loop.OwnsSimulation();
  // The runner's loop is the one this view presents; the binding needs it
  // writable.
  game::GameLoop* binding = _setup.Runner->Loop() == &loop ? _setup.Runner->Loop() : nullptr;
  // The index is also the event's identity for the binding, so skipped events still count. On a
  // guest, a frame of EnemyHit, EnemyDied and OrbPicked binds 0 and 2 and never 1.
  for (std::size_t i = 0; i < events.size(); ++i) {
    const SimEvent& e = events[i];
    // Tested before the binding is made, so a skipped event never binds a world. An owner of the
    // simulation dispatches every row whatever its guest mark.
    if (!owns && EventRows::Of(e.Type).OnGuest == Skips) continue;
    // Must be a named object that lives to the end of the loop body. As an unnamed temporary it
    // would unbind before Handle runs, and the handlers' EventWorld calls would no longer be made
    // under this event's binding.
    const EventBinding bound(_boundEvent, binding, static_cast<int>(i));
    Handle(loop, e);
  }
}

// An event taken from the frame comes with no confirmed strike and no outcome tick, so the attack
// handler receives null and an empty optional.
void WorldView::Handle(const game::GameLoop& loop, const SimEvent& e) {
  Dispatch(loop, e, nullptr, std::nullopt);
}

// Neither filters for guests nor binds the event's world; both are the caller's work. The order of
// the steps counts where one receiver needs what another may change: for EnemyDied, OnEnemyDied
// looks up the enemy's view after OnAttackerDied and OnBodyDied have run, and the boss's death cue
// needs that view still to be found.
void WorldView::Dispatch(const game::GameLoop& loop, const SimEvent& e,
                         const sim::EnemyStrike* confirmedStrike, std::optional<int> outcomeTick) {
  const EventRows::Row& row = EventRows::Of(e.Type);
  // RouteBossEvent is called from two places, with true for the library and false for the other
  // boss views. A row with both flags, such as BossWindowTick, calls it twice, with the attack
  // handler and the staging between.
  if ((row.To & Library) != 0) RouteBossEvent(loop, e, true);
  if (row.Attack != nullptr) (this->*row.Attack)(loop, e, confirmedStrike, outcomeTick);
  if ((row.To & Staging) != 0) HandleBossStaging(loop, e);
  if ((row.To & Bosses) != 0) RouteBossEvent(loop, e, false);
  if (row.Enemy != nullptr) (this->*row.Enemy)(loop, e);
  if (row.World != nullptr) (this->*row.World)(loop, e);
  // Comes last, so for PlayerRevived the world view has already played the revival through
  // OnRevived when the rings see the event. The rings are handed a lookup by id, which can answer
  // null for a player without a view.
  if ((row.To & Revive) != 0)
    _revives.Handle(e, platform::Time::ScaledTime(), [this](int id) { return PlayerViewOf(id); });
}

// The subject is the caster. Without a view for that player the whole event is dropped, as there
// is no body to show it on.
void WorldView::OnCast(const game::GameLoop&, const SimEvent& e) {
  if (PlayerView* view = PlayerViewOf(e.Subject)) {
    view->Cast(e.Other);
    view->CastFeedback(static_cast<int>(e.Element),
                       static_cast<int>(EffectLook::CastWeight(e.Ability)), PlayerAlpha(e.Subject),
                       e.Other);
  }
}

// Has two parts with different reach: the body that was hit reacts whichever player it is, while
// the camera shakes only for the local player.
void WorldView::OnPlayerHit(const game::GameLoop& loop, const SimEvent& e) {
  // Worked out once because it decides two things: whether the body plays a hit or only a status
  // flicker, and whether a boss's hit gets its extra shake.
  const bool jolts = FeedbackRules::PlayerHitJolts(e);
  if (PlayerView* view = PlayerViewOf(e.Subject)) {
    if (jolts)
      view->Hit();
    else
      view->StatusFlicker(FeedbackRules::StatusFlickerColour(e));
  }
  const int local = _setup.Runner->LocalPlayerId();
  // Everything below moves this screen's camera, so a hit on another player ends here.
  if (e.Subject != local) return;
  // The attacker and the player are looked up in the world bound to this event, so that both are
  // read as they stood in that world.
  const sim::SimWorld& world = EventWorld(loop);
  // Stays Unknown when the event's other id is no enemy in that world. The hit still shakes, with
  // the tier that HitOnYouTier gives for an unknown source.
  FeedbackRules::HitSource source = FeedbackRules::HitSource::Unknown;
  if (const sim::EnemyState* enemy = world.FindEnemy(e.Other))
    source = enemy->IsBoss() ? FeedbackRules::HitSource::Boss : FeedbackRules::HitSource::Enemy;
  // Added to the tiered shake below, not in place of it. A boss's hit that does not jolt gets the
  // tiered one alone.
  if (source == FeedbackRules::HitSource::Boss && jolts) _shake.BossHitOnYou();
  if (const sim::PlayerState* player = world.FindPlayer(local))
    _shake.At(player->Position, FeedbackRules::HitOnYouTier(e, source), "hit-on-you");
}

void WorldView::OnDashed(const game::GameLoop&, const SimEvent& e) {
  if (PlayerView* view = PlayerViewOf(e.Subject)) view->Dash(PlayerAlpha(e.Subject));
}

void WorldView::OnHitCancelled(const game::GameLoop&, const SimEvent& e) {
  // A blind miss must leave before the dodge looks, or the player would be shown dodging a blow
  // that simply missed.
  if (FeedbackRules::IsBlindMiss(e)) return;
  if (PlayerView* view = PlayerViewOf(e.Subject)) {
    if (FeedbackRules::IsDashDodge(e))
      view->DashDodge(PlayerAlpha(e.Subject));
    else
      view->Dodge(PlayerAlpha(e.Subject));
  }
}

void WorldView::OnWardHit(const game::GameLoop&, const SimEvent& e) {
  if (PlayerView* view = PlayerViewOf(e.Subject)) view->WardHit();
}

void WorldView::OnWardBroken(const game::GameLoop&, const SimEvent& e) {
  // Set before the view is looked up, so the frame counts as one with a broken ward even if that
  // player has no view. It is set for any player, not just the local one.
  _wardBrokeThisFrame = true;
  if (PlayerView* view = PlayerViewOf(e.Subject)) view->WardBroke();
}

// One event serves both directions: an amount above zero shows the status named by the other id,
// and zero takes it away.
void WorldView::OnStatusChanged(const game::GameLoop&, const SimEvent& e) {
  if (PlayerView* view = PlayerViewOf(e.Subject))
    view->ShowStatus(e.Other, e.Amount > sim::SimScalar::Zero, _setup.Effects->ArcMaterial());
}

// The stage waits under the player's id until ShowEffect shows a lightning rod effect whose owner
// has that id, sets its sky bolt's ramp and erases the entry. A later strike overwrites an earlier
// one: stages 1 and 2 reached before the next bolt leave 2. The strike has to be handled before
// that bolt's effect is shown, or the bolt does not see its stage.
void WorldView::OnLightningRod(const game::GameLoop& loop, const SimEvent& e) {
  // The mage's next sky bolt ramps by the stage this strike reached.
  _lightningRodStages[e.Subject] = e.Other;
  OnFacetStrike(loop, e);
}

// Serves HeatShockPulse and StormlineStrike directly, and LightningRodStrike through
// OnLightningRod. The event goes on whole, since the choice of look is left to the facet looks,
// which FacetLooks creates on first use.
void WorldView::OnFacetStrike(const game::GameLoop&, const SimEvent& e) {
  FacetLooks().ForEvent(e, PlayerAlpha(e.Owner));
}

void WorldView::OnRevived(const game::GameLoop&, const SimEvent& e) {
  PlayRevival(e.Subject, e.Position);
}

// Does two separate things: it records which effects dealt damage this frame, and it plays the
// moment of an effect passing through a body.
void WorldView::OnEnemyHit(const game::GameLoop& loop, const SimEvent& e) {
  // ShowEffectEndFeedback searches this list to learn whether an effect that shakes only on a hit
  // has hit. Status or other indirect damage and hits for zero do not count. Each effect is listed
  // once: one that strikes three enemies leaves a single entry.
  if (e.Group == sim::DamageGroup::Direct && e.Amount > sim::SimScalar::Zero &&
      std::find(_hitThisFrame.begin(), _hitThisFrame.end(), e.Other) == _hitThisFrame.end())
    _hitThisFrame.push_back(e.Other);
  const sim::EffectState* source = loop.FindEffect(e.Other);
  // The tests run from left to right and stop at the first failure, so the gate is asked only
  // about a hit that would otherwise play, and the per-frame cap comes before it. The body reads
  // the source's owner without a test of its own, so it depends on PassThroughImpact to refuse a
  // null source.
  if (FeedbackRules::PassThroughImpact(e, source) &&
      _passThroughs < FeedbackRules::PassThroughPerFrame &&
      _passGate.Allow(e.Subject, platform::Time::ScaledTime())) {
    ++_passThroughs;
    EffectMoments::PassThrough(_setup.Effects.get(), source, &EventWorld(loop),
                               EffectViewOf(e.Other), game::SimSpace::ToWorld(e.Position, 1.0f),
                               PlayerAlpha(source->OwnerId));
  }
}

void WorldView::OnEffectSpawned(const game::GameLoop& loop, const SimEvent& e) {
  // False says that the effect is happening now, so an effigy pulse plays its ring. SeedEffects
  // passes true for effects that were already there. An id that already has a view is ignored by
  // ShowEffect, so a repeated event does no harm.
  ShowEffect(loop, e.Subject, false);
}

void WorldView::OnEffectEnded(const game::GameLoop& loop, const SimEvent& e) {
  // The end feedback runs even when no view was ever made for the id. The effect's record may be
  // gone too, in which case no ground mark or shake follows.
  EndEffect(loop, e.Subject);
}

void WorldView::OnReaction(const game::GameLoop& loop, const SimEvent& e) {
  // Leaves before both the burst and the reaction points, so neither is shown for a hazard pair.
  if (EffectMoments::IsHazardPair(EventWorld(loop), e)) return;
  if (FeedbackRules::PlaysReactionBurst(e)) PlayReaction(e.Reaction, e.Position, 0.0f);
  // Here the subject and the other id are looked up as effects, and each one that still has a view
  // is told where the two met. Either can be missing without affecting the other.
  if (!e.FromArea)
    for (const int id : {e.Subject, e.Other})
      if (EffectView* view = EffectViewOf(id))
        view->SetReactionPoint(game::SimSpace::ToWorld(e.Position, 1.0f));
}

void WorldView::OnEnemyExploded(const game::GameLoop&, const SimEvent& e) {
  // The reach comes from the event when it carries one, and from the tuning otherwise: an amount
  // of 2.5 draws 2.5, while 0 draws VolatileExplosionRadius. OnPlayerExploded has no such choice
  // and uses the tuned radius.
  PlayReaction(sim::ReactedState::Plasma, e.Position,
               sim::ToSingle(e.ReactionAmount > sim::SimScalar::Zero
                                 ? e.ReactionAmount
                                 : sim::Tuning::VolatileExplosionRadius));
}

void WorldView::OnPlayerExploded(const game::GameLoop&, const SimEvent& e) {
  PlayReaction(sim::ReactedState::Plasma, e.Position,
               sim::ToSingle(sim::Tuning::VolatileExplosionRadius));
}

// The arc needs a view to leave from and is dropped without one. The far end may be missing: the
// target is then passed empty, with the event's position beside it.
void WorldView::OnArcStruck(const game::GameLoop&, const SimEvent& e) {
  if (const EnemyView* from = EnemyViewOf(e.Subject)) {
    std::optional<platform::Vector3> to;
    if (const EnemyView* next = EnemyViewOf(e.Other)) to = next->Chest();
    EffectMoments::ArcStruck(_setup.Effects.get(), from->Chest(), to, e.Position, e.Element,
                             PlayerAlpha(e.Owner));
  }
}

// The ids run the other way from OnArcStruck: the other id is the source and the subject is the
// target. Either end may be missing. The ids go along with the points because ShowShockSpread keys
// the link by the pair, and refreshes a live link when both ends are known instead of adding a
// second arc.
void WorldView::OnShockSpread(const game::GameLoop&, const SimEvent& e) {
  const EnemyView* source = EnemyViewOf(e.Other);
  const EnemyView* target = EnemyViewOf(e.Subject);
  ShowShockSpread(source != nullptr ? std::optional(source->Chest()) : std::nullopt,
                  target != nullptr ? std::optional(target->Chest()) : std::nullopt, e.Other,
                  e.Subject, PlayerAlpha(e.Owner));
}

// Unlike the spread between enemies, this needs both bodies and shows nothing if one is missing.
// Again the other id is the source and the subject the target.
void WorldView::OnPlayerShockSpread(const game::GameLoop&, const SimEvent& e) {
  const PlayerView* source = PlayerViewOf(e.Other);
  const PlayerView* target = PlayerViewOf(e.Subject);
  if (source != nullptr && target != nullptr)
    EffectMoments::PlayerShockSpread(
        _setup.Effects.get(),
        source->Transform().Position() + platform::Axes::Up * PlayerChestHeight,
        target->Transform().Position() + platform::Axes::Up * PlayerChestHeight);
}

void WorldView::OnOrbDropped(const game::GameLoop&, const SimEvent& e) {
  ShowOrbMarker(e.Subject, e.Position);
}

void WorldView::OnOrbGone(const game::GameLoop& loop, const SimEvent& e) {
  EndOrbMarker(e.Subject);
  // On a guest, ShowOrbMarker refuses ids in this list, so an orb already picked or expired cannot
  // get its marker back from a later call. The list is emptied with the markers in
  // ClearOrbMarkers.
  if (!loop.OwnsSimulation()) _endedOrbIds.push_back(e.Subject);
}

void WorldView::OnEnemiesCleared(const game::GameLoop&, const SimEvent&) { ClearShockLinks(); }

// Drops what is kept under the enemy's id: both effect gates and any attack ping on it. This is
// done for every enemy, with or without a view; only the boss cue below needs one.
void WorldView::OnEnemyDied(const game::GameLoop&, const SimEvent& e) {
  _sparkGate.Forget(e.Subject);
  _passGate.Forget(e.Subject);
  _pings.Board().EndAttack(e.Subject);
  // The kind is read from the view, not from the world. The cue runs on unscaled time, so a slowed
  // or stopped game clock does not hold it back.
  if (const EnemyView* view = EnemyViewOf(e.Subject);
      view != nullptr && _setup.Rig != nullptr && sim::ModifierEffects::IsBoss(view->Kind()))
    _setup.Rig->Cue.Play(FeedbackRules::BossDeathCue(), game::SimSpace::ToWorld(e.Position, 0.0f),
                         platform::Time::UnscaledTime());
}

// The cue plays when the boss in the event's world is still in its Rising phase. It is left out
// only if this is the opening rise and the kind has a staged sequence, so a later rise of the same
// boss, or an opening without a sequence, still gets it. HandleBossStaging has already seen the
// event by then.
void WorldView::OnBossRising(const game::GameLoop& loop, const SimEvent& e) {
  // A boss's first rising with a staged entrance is the opening's to frame.
  if (const sim::BossState* boss = EventWorld(loop).Boss.get();
      boss != nullptr && _setup.Rig != nullptr && boss->Phase == sim::BossPhase::Rising &&
      !(boss->OpeningIntro() && sim::BossSequence::Applies(boss->Kind)))
    _setup.Rig->Cue.Play(FeedbackRules::WardenIntroCue(), game::SimSpace::ToWorld(e.Position, 0.0f),
                         platform::Time::UnscaledTime());
}

// Uses the same call as an enemy's death, so a ping on a barrel ends by the barrel's id. Pings on
// barrels that never exploded are ended together by OnDoorsOpened.
void WorldView::OnBarrelExploded(const game::GameLoop&, const SimEvent& e) {
  _pings.Board().EndAttack(e.Subject);
}

void WorldView::OnDoorsOpened(const game::GameLoop&, const SimEvent&) {
  _pings.Board().EndBarrelAttacks();
}

void WorldView::PlacePing(const game::GameLoop& loop, const SimEvent& e) {
  _pings.Place(EventWorld(loop), e);
}

// The row lets a guest see this event, so the choice is made here and not in the table.
void WorldView::OnRoomStarted(const game::GameLoop& loop, const SimEvent&) {
  // A guest resets on the confirmed room's change instead.
  if (loop.OwnsSimulation()) ResetRoomPresentation();
}

void WorldView::OnEnemyAttacked(const game::GameLoop& loop, const SimEvent& e) {
  // Only an attack event with no amount goes on to the landing shakes. One that carries an amount
  // leaves here.
  if (e.Amount > sim::SimScalar::Zero) return;
  const sim::PlayerState* player = EventWorld(loop).FindPlayer(_setup.Runner->LocalPlayerId());
  // Closeness is judged from the local player's position in the event's world. With no such player
  // there, nothing shakes.
  if (player == nullptr || !FeedbackRules::SmallShakes(e.Position, player->Position)) return;
  // Only these two kinds shake the camera here. Any other enemy passes through without effect.
  if (const sim::EnemyState* enemy = loop.FindEventEnemy(e.Subject)) {
    if (enemy->Kind == sim::EnemyKind::Leaper)
      _shake.At(e.Position, FeedbackRules::LeaperLandTier, "leaper-land");
    else if (enemy->Kind == sim::EnemyKind::Bruiser)
      _shake.At(e.Position, FeedbackRules::BruiserSlamTier, "bruiser-slam");
  }
}

void WorldView::OnEnemyStunned(const game::GameLoop& loop, const SimEvent& e) {
  // Without an enemy view every stun counts as a crash at the point.
  if (const sim::PlayerState* player = EventWorld(loop).FindPlayer(_setup.Runner->LocalPlayerId()))
    if (FeedbackRules::SmallShakes(e.Position, player->Position))
      _shake.At(e.Position, FeedbackRules::ChargerCrashTier, "charger-crash");
}

// The other id carries the new phase as a number. Two phases shake the camera and a change to any
// other is silent.
void WorldView::OnWardenPhase(const game::GameLoop&, const SimEvent& e) {
  if (e.Other == static_cast<int>(sim::WardenPhase::Fractured) ||
      e.Other == static_cast<int>(sim::WardenPhase::Velmorance))
    _shake.BossAt(e.Position, FeedbackRules::WardenPhaseShake, "warden-phase");
}

void WorldView::OnWardenStaggered(const game::GameLoop&, const SimEvent& e) {
  if (e.Amount > sim::SimScalar::Zero)
    _shake.BossAt(e.Position, FeedbackRules::WardenStaggerShake, "warden-stagger");
}

// The other id is the effect that stopped the shot. If its view is already gone the ripple is
// dropped, as it has no dome to run over.
void WorldView::OnShotBlocked(const game::GameLoop&, const SimEvent& e) {
  if (EffectView* field = EffectViewOf(e.Other))
    field->TriggerDomeRipple(game::SimSpace::ToWorld(e.Position, EffectView::GroundHeight));
}

// The subject owns the orbit and the other id is the player whose body shows the throw. The two
// are looked up apart, so one can show without the other. The event carries no ability to weigh,
// so the feedback is fixed as a light fire cast.
void WorldView::OnOrbThrown(const game::GameLoop&, const SimEvent& e) {
  if (OrbitView* view = _orbits.ViewOf(e.Subject))
    view->Throw(game::SimSpace::ToWorld(e.Position, 0.0f));
  if (PlayerView* view = PlayerViewOf(e.Other))
    view->CastFeedback(static_cast<int>(sim::Element::Fire), static_cast<int>(CastWeight::Light),
                       PlayerAlpha(e.Other), 0);
}

// Shared by LichMoment, WardenHoldMoment and HoundZoneMoment. PunishShake sorts out which of them
// deserve a shake, and an answer of None leaves the camera still.
void WorldView::OnPunishMoment(const game::GameLoop&, const SimEvent& e) {
  if (const ShakeTier punish = FeedbackRules::PunishShake(e); punish > ShakeTier::None)
    _shake.BossAt(e.Position, punish, "punish");
}

}  // namespace presentation
