/*
 * Checks what a run member's actions do to the world: RunActions::Apply either carries an action
 * out or leaves the state alone and emits one ActionRefused event. Fixture builds a small world
 * with a two-member run, and the table from Cases pairs a starting state with an action and its
 * expected outcome. The tests after the table pin prices, event contents and the order in which
 * members and commands are taken. Events pile up in World->Events, so a test clears them before an
 * action it wants to judge alone.
 */
#include "sim/runs/RunActions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/core/Errors.h"
#include "sim/core/PlayerCommand.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/ClassId.h"
#include "sim/core/ids/FacetId.h"
#include "sim/core/ids/RelicId.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/PracticeState.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/SkillTree.h"
#include "sim/runs/progression/Kits.h"
#include "tests/support/SimMatchers.h"
#include "tests/support/WorldBuilder.h"

namespace sim {
namespace {

using sim_testing::At;
using sim_testing::EventsOf;
using A = AbilityId;
using K = ActionKind;
using R = RefuseReason;
using T = SimEventType;

// 1 is the Pyromancer's start; 4 is for Cryomancers only; 5 is exclusive
// with 2; 6 links to nothing.
std::shared_ptr<const SkillTree> SmallTree() {
  std::vector<SkillNode> nodes{SkillNode::Start(1, ClassId::Pyromancer, {2, 4, 5}),
                               SkillNode::ForAbility(2, A::FlameWall, {1}),
                               SkillNode::ForAbility(3, A::Meteor, {2}),
                               SkillNode::ForAbility(4, A::FrostNova, {1}),
                               SkillNode::ForAbility(5, A::ArcBeam, {1}),
                               SkillNode::ForAbility(6, A::GlacialField, {})};
  // Nodes sit at index id - 1, so index 3 is node 4 and index 4 is node 5. Both must be edited
  // before the vector is moved into the tree, which is const from then on.
  nodes[3].ClassOnly = ClassId::Cryomancer;
  nodes[4].ExclusiveWith = {2};
  return std::make_shared<const SkillTree>(std::move(nodes));
}

// A two-member run over no arena: the host (player 1) and a guest (player
// 2), in room 1 of floor 1 while it is being fought. The service point is
// the origin, so the host at (1, 0) is in reach of it.
struct Fixture {
  // World and Run are plain pointers into what Sim and World->Run hold. After World->Run.reset(),
  // neither Run nor Host() and Guest() may be used.
  std::unique_ptr<Simulation> Sim;
  SimWorld* World = nullptr;
  RunState* Run = nullptr;

  Fixture() {
    Sim = sim_testing::WorldBuilder().Player(At(1, 0), A::Bolt).Player(At(3, 0), A::Bolt).Build();
    World = &Sim->World();
    World->Run = std::make_unique<RunState>(nullptr, SmallTree());
    Run = World->Run.get();
    // A fixed seed, so that whatever is drawn from it comes out the same for each new Fixture.
    Run->RunSeed = 77;
    // The ids follow the order in which the builder added the players, so a member's index in
    // Players is its id - 1. P1(), P2() and the refusal checks lean on that.
    for (const int id : {1, 2}) {
      auto member = std::make_unique<RunPlayer>();
      member->PlayerId = id;
      member->Class = ClassId::Pyromancer;
      member->Ultimate = A::Inferno;
      // One reward with an ultimate already held means that nothing is owed. Clearing Ultimate
      // makes the ultimate owed, and raising this to 2 makes a facet owed.
      member->UltimateRewards = 1;
      member->Learned = {1};
      Run->Players.push_back(std::move(member));
      // The member is reached through the list because the local pointer is null after the move.
      Builds::Refresh(*World, *Run->Players.back());
    }
    // Drops whatever the setup emitted, so that tests which count events start from none.
    World->Events.clear();
  }

  RunPlayer& Host() { return *Run->Players[0]; }
  RunPlayer& Guest() { return *Run->Players[1]; }
  // FindPlayer's result is used unchecked, so these two work only while the avatars are in the
  // world.
  PlayerState& P1() { return *World->FindPlayer(1); }
  PlayerState& P2() { return *World->FindPlayer(2); }

  void Cleared() { Run->Phase = RoomPhase::Cleared; }
  // A shop is recognised by the room's reward and a rest room by its number, so the two helpers
  // set different fields. Both also end the fight, since shopping and resting are refused with
  // WrongPhase during one.
  void Shop() {
    Run->Current.Reward = RoomReward::Shop;
    Cleared();
  }
  void RestRoom() {
    Run->Room = 3;
    Cleared();
  }
  // The phase is left as the fight set it; practice actions do not need a cleared room. The single
  // point per member lets a test see that learning here does not spend it.
  void Practice() {
    Run->Practice = std::make_unique<PracticeState>();
    Run->Generated = true;
    for (auto& member : Run->Players) member->Points = 1;
  }
  // A card owed for level 2, its hand dealt.
  void CardOwed() {
    // Level and PendingCards must be set before DealHand, which works out from them which level
    // the hand is for: level 2 with one card owed gives the hand of level 2.
    Host().Level = 2;
    Host().PendingCards = 1;
    Kits::DealHand(*World, *Run, Host());
  }
  // Here member is an index into Run->Players, not a player id: 0 is the host and 1 the guest.
  // This calls the overload for one action, which skips the sorting of whole commands.
  void Apply(const PlayerAction& action, int member = 0) {
    RunPlayer& m = *Run->Players[static_cast<std::size_t>(member)];
    RunActions::Apply(*World, *Run, m, *World->FindPlayer(m.PlayerId), action);
  }
};

template <class V>
void Add(std::string& out, const V& values) {
  // The comma after each value and the bar after each list keep neighbours apart: {1}, {2, 3}
  // gives "1,|2,3,|" while {1, 2}, {3} gives "1,2,|3,|". The cast lets enums and flags go through
  // the same template as numbers.
  for (const auto& v : values) out += std::to_string(static_cast<long long>(v)) + ",";
  out += "|";
}

// Everything an action could change, bar the events.
std::string Fingerprint(const SimWorld& world) {
  // The random state and the next id are included, so a refused action that drew a number or took
  // an id is caught even if it left nothing else behind.
  std::string f = std::to_string(world.Tick) + "/" + std::to_string(world.RandomState()) + "/" +
                  std::to_string(world.NextIdPeek()) + "/" + std::to_string(world.Enemies.size()) +
                  "/" + std::to_string(world.Hostiles.size()) + "/" +
                  std::to_string(world.Warden != nullptr) + "/" +
                  std::to_string(world.EnemyScale.Raw) + ";";
  for (const auto& p : world.Players) {
    // Scalars are written as their raw value, so a change of a single raw step still alters the
    // text.
    Add(f,
        std::vector<long long>{p->Id, p->Position.X.Raw, p->Position.Y.Raw, p->Health.Raw,
                               p->MaxHealth.Raw, p->UltimateCooldown.Raw, p->TempestEndTick,
                               p->TempestTargetId, p->TempestStreak, p->ChannelEffectId,
                               p->ChannelSlot, p->Ward.Raw, p->DashCharges, p->DashRechargeTicks});
    Add(f, p->Slots);
    Add(f, p->CooldownReadyTick);
  }
  for (const auto& e : world.Effects) Add(f, std::vector<long long>{e->Id, e->Dead, e->HoldSlot});
  // The run is read without a null check, so a fingerprint can be taken only while the world has
  // one.
  const RunState& run = *world.Run;
  Add(f, std::vector<long long>{run.Over, run.EndTick, static_cast<int>(run.Phase), run.Floor,
                                run.Room, run.Practice != nullptr});
  // The practice fields are added only when there is a practice state. Its presence was already
  // written as a flag above, so one that appears or goes away shows as well.
  if (run.Practice != nullptr)
    Add(f, std::vector<long long>{run.Practice->Floor, run.Practice->NoCooldowns,
                                  static_cast<long long>(run.Practice->Pending.size()),
                                  run.Practice->NextPoint});
  for (const auto& m : run.Players) {
    Add(f,
        std::vector<long long>{m->PlayerId, static_cast<int>(m->Class), m->Level, m->UltimateFacet,
                               m->PracticeUltimateFacetTier, m->Xp, m->Points, m->Gold, m->Rested,
                               static_cast<int>(m->RestedWith), m->ShopVisited, m->Rerolls,
                               m->PendingCards, m->HandLevel, m->HandRerolled,
                               static_cast<int>(m->Ultimate), m->MightStacks, m->UltimateRewards});
    Add(f, m->Spellbook);
    Add(f, m->Learned);
    Add(f, m->Equipped);
    Add(f, m->Tiers);
    Add(f, m->Facets);
    Add(f, m->FacetTiers);
    Add(f, m->RelicOffers);
    for (const Card& c : m->Hand)
      Add(f, std::vector<long long>{static_cast<int>(c.Kind), static_cast<int>(c.Ability),
                                    static_cast<int>(c.Facet), c.Tier});
  }
  return f;
}

// One row of the table. State runs on a fresh Fixture before the fingerprint is taken, so its
// changes do not count against the action. An accepted row without an Event checks only that
// nothing was refused. Member is an index into Run->Players.
struct Case {
  const char* Name;
  std::function<void(Fixture&)> State;
  PlayerAction Action;
  std::optional<R> Refused;               // none: accepted
  std::optional<T> Event = std::nullopt;  // one of the events an accepted action emits
  int Member = 0;
};

// Relics of the Focus slot (0) and the Amulet slot (3).
constexpr RelicId Lens = RelicId::FarLens;

void Over(Fixture& f) { f.Run->Over = true; }
// The Fixture already starts in a fight, so there is nothing to set.
void Fighting(Fixture&) {}
void Cleared(Fixture& f) { f.Cleared(); }
// Ends the fight first, so that a refusal is due to the death and not to the phase.
void Dead(Fixture& f) {
  f.Cleared();
  f.P1().Health = 0;
}
void WithPoint(Fixture& f) { f.Host().Points = 1; }
void WithFlameWall(Fixture& f) { f.Host().Spellbook = {A::FlameWall}; }
// Stocks a shop with one offer at a price of 400. With a relic given, slot 0 is filled, and its
// sale value counts towards the purchase: a tier 1 relic brings 200, so 200 gold is just enough
// and 199 is not. With None the slot is left alone and tier is ignored.
void ShopWith(Fixture& f, int gold, RelicId equipped, int tier) {
  f.Shop();
  f.Host().Gold = gold;
  f.Host().RelicOffers = {Lens};
  if (equipped != RelicId::None) {
    f.Host().Equipped[0] = equipped;
    f.Host().Tiers[0] = tier;
  }
}

// One reward and no ultimate: the pending choice is the ultimate itself.
void OwesUltimate(Fixture& f) {
  f.Cleared();
  f.Host().Ultimate = A::None;
}
// The second reward stands for the facet, which can be chosen because an ultimate is held and
// UltimateFacet is still 0.
void OwesFacet(Fixture& f) {
  f.Cleared();
  f.Host().UltimateRewards = 2;
}
// Leaves the host with the hand of level 2, which is why the cases name key 2.
void CardDealt(Fixture& f) {
  f.Cleared();
  f.CardOwed();
}

std::vector<Case> Cases() {
  const auto learn = PlayerAction::Learn(2);
  const auto equip = PlayerAction::Equip(1, A::FlameWall);
  const auto rest = PlayerAction::Rest(RestChoice::Heal);
  const auto facet = PlayerAction::ChooseUltimateFacet(1);
  const auto choose = PlayerAction::ChooseUltimate(A::Inferno);
  // A pick packs the hand's key and the card's index into one number, so pick(2, 1) is 9. The key
  // ties the pick to one particular hand: 2 for the hand of level 2, and another number once that
  // hand has been rerolled.
  const auto pick = [](int key, int index) { return PlayerAction::PickCard(key * 4 + index); };
  return {
      {"undefined kind", Cleared, PlayerAction(static_cast<K>(27), 0, A::None), R::BadAction},
      {"undefined kind after the run", Over, PlayerAction(static_cast<K>(-1), 0, A::None),
       R::BadAction},
      {"any action after the run", Over, learn, R::RunOver},

      {"learn while fighting", WithPoint, learn, std::nullopt, T::NodeLearned},
      {"learn, dead",
       [](Fixture& f) {
         // The point is there so that its absence cannot be the reason for the refusal.
         WithPoint(f);
         Dead(f);
       },
       learn, R::Dead},
      {"learn an unknown node", WithPoint, PlayerAction::Learn(99), R::UnknownNode},
      {"learn a learned node", WithPoint, PlayerAction::Learn(1), R::AlreadyLearned},
      {"learn without a point", Fighting, learn, R::NoPoint},
      {"learn while the ultimate is owed",
       [](Fixture& f) {
         // Node 2 is in reach and a point is held; only the owed ultimate stands in the way, as it
         // has to be chosen first.
         WithPoint(f);
         f.Host().Ultimate = A::None;
       },
       learn, R::PickOrder},
      {"learn out of reach", WithPoint, PlayerAction::Learn(6), R::NotReachable},
      {"learn another class's node", WithPoint, PlayerAction::Learn(4), R::ClassOnly},
      {"learn past a keystone",
       [](Fixture& f) {
         // Node 5 is in reach from node 1, but it is exclusive with node 2, which is now learned.
         WithPoint(f);
         f.Host().Learned = {1, 2};
         f.Host().Points = 1;
       },
       PlayerAction::Learn(5), R::KeystoneLocked},

      {"equip while fighting", WithFlameWall, equip, std::nullopt, T::AbilityEquipped},
      {"equip, dead",
       [](Fixture& f) {
         WithFlameWall(f);
         Dead(f);
       },
       equip, R::Dead},
      {"equip slot 0", WithFlameWall, PlayerAction::Equip(0, A::FlameWall), R::BadSlot},
      {"equip slot 4", WithFlameWall, PlayerAction::Equip(4, A::FlameWall), R::BadSlot},
      {"equip an ability not taken", WithFlameWall, PlayerAction::Equip(1, A::Meteor),
       R::NotLearned},
      {"unequip an empty slot", WithFlameWall, PlayerAction::Equip(2, A::None), R::BadAction},
      {"equip into a channelled slot",
       [](Fixture& f) {
         // The player's own channel fields are enough to lock the slot: no effect with id 50 is
         // added to the world.
         WithFlameWall(f);
         f.P1().ChannelEffectId = 50;
         f.P1().ChannelSlot = 1;
       },
       equip, R::Channelling},
      {"equip into a held slot",
       [](Fixture& f) {
         // The effect belongs to player 1 and holds slot 1, the very slot being filled. That gives
         // SlotActive, a different reason from a channel.
         WithFlameWall(f);
         auto effect = std::make_shared<EffectState>();
         effect->Id = 60;
         effect->OwnerId = 1;
         effect->HoldSlot = 1;
         f.World->Effects.push_back(effect);
       },
       equip, R::SlotActive},
      {"equip from a slot cooling down",
       [](Fixture& f) {
         // The target slot 1 is ready, but the ability would be pulled out of slot 2, which cools
         // down until tick 40. The source slot is checked as well as the target, or moving an
         // ability would get round its cooldown.
         WithFlameWall(f);
         f.P1().Slots[2] = A::FlameWall;
         f.P1().CooldownReadyTick[2] = 40;
       },
       equip, R::Cooldown},

      {"buy (a hub action)", Cleared, PlayerAction::Buy(ShopItem::Potion), R::BadAction},
      {"buy while fighting", Fighting, PlayerAction::Buy(ShopItem::Potion), R::WrongPhase},

      {"rest", [](Fixture& f) { f.RestRoom(); }, rest, std::nullopt, T::RestTaken},
      {"rest while fighting", [](Fixture& f) { f.Run->Room = 3; }, rest, R::WrongPhase},
      {"rest in a combat room", Cleared, rest, R::WrongRoom},
      {"rest for a point", [](Fixture& f) { f.RestRoom(); }, PlayerAction::Rest(RestChoice::Point),
       R::BadAction},
      {"rest to fortify", [](Fixture& f) { f.RestRoom(); }, PlayerAction::Rest(RestChoice::Fortify),
       R::BadAction},
      {"rest with no choice", [](Fixture& f) { f.RestRoom(); }, PlayerAction(K::Rest, 3, A::None),
       R::BadAction},
      {"rest twice",
       [](Fixture& f) {
         f.RestRoom();
         f.Host().Rested = true;
       },
       rest, R::AlreadyRested},
      {"rest, dead",
       [](Fixture& f) {
         f.RestRoom();
         f.P1().Health = 0;
       },
       rest, R::Dead},
      // The checks come in order: the choice's range, the room, the choice, then once only.
      {"rest with no choice in a combat room", Cleared, PlayerAction(K::Rest, 3, A::None),
       R::BadAction},
      {"rest for a point in a combat room", Cleared, PlayerAction::Rest(RestChoice::Point),
       R::WrongRoom},
      {"rest for a point after resting",
       [](Fixture& f) {
         f.RestRoom();
         f.Host().Rested = true;
       },
       PlayerAction::Rest(RestChoice::Point), R::BadAction},
      {"rest twice, dead",
       [](Fixture& f) {
         // Death is reported ahead of the rest already taken, so the answer is Dead and not
         // AlreadyRested.
         f.RestRoom();
         f.Host().Rested = true;
         f.P1().Health = 0;
       },
       rest, R::Dead},

      {"buy a relic", [](Fixture& f) { ShopWith(f, 400, RelicId::None, 0); },
       PlayerAction::BuyRelic(0), std::nullopt, T::RelicBought},
      {"buy a relic outside a shop",
       [](Fixture& f) {
         // Phase, gold and offer are all in order here, which leaves the room's reward as the one
         // reason to refuse.
         ShopWith(f, 400, RelicId::None, 0);
         f.Run->Current.Reward = RoomReward::None;
       },
       PlayerAction::BuyRelic(0), R::WrongRoom},
      {"buy offer -1", [](Fixture& f) { ShopWith(f, 400, RelicId::None, 0); },
       PlayerAction::BuyRelic(-1), R::NoSuchOffer},
      {"buy past the offers", [](Fixture& f) { ShopWith(f, 400, RelicId::None, 0); },
       PlayerAction::BuyRelic(1), R::NoSuchOffer},
      {"buy a bought offer",
       [](Fixture& f) {
         // A bought offer stays in the list as None, so the indexes of the offers after it do not
         // shift.
         ShopWith(f, 400, RelicId::None, 0);
         f.Host().RelicOffers[0] = RelicId::None;
       },
       PlayerAction::BuyRelic(0), R::NoSuchOffer},
      {"buy with 399 gold", [](Fixture& f) { ShopWith(f, 399, RelicId::None, 0); },
       PlayerAction::BuyRelic(0), R::NotEnoughGold},
      {"buy with 199 gold and a tier-1 relic to sell",
       [](Fixture& f) { ShopWith(f, 199, RelicId::NearLens, 1); }, PlayerAction::BuyRelic(0),
       R::NotEnoughGold},
      {"buy with 200 gold and a tier-1 relic to sell",
       [](Fixture& f) { ShopWith(f, 200, RelicId::NearLens, 1); }, PlayerAction::BuyRelic(0),
       std::nullopt, T::ItemSold},
      {"buy a relic while fighting",
       [](Fixture& f) {
         // The phase has to be set after ShopWith, because the Shop() call inside it marks the
         // room as cleared.
         ShopWith(f, 400, RelicId::None, 0);
         f.Run->Phase = RoomPhase::Fighting;
       },
       PlayerAction::BuyRelic(0), R::WrongPhase},

      {"upgrade", [](Fixture& f) { ShopWith(f, 800, Lens, 1); }, PlayerAction::UpgradeItem(0),
       std::nullopt, T::ItemUpgraded},
      {"upgrade outside a shop",
       [](Fixture& f) {
         ShopWith(f, 800, Lens, 1);
         f.Run->Room = 3;
         f.Run->Current.Reward = RoomReward::None;
       },
       PlayerAction::UpgradeItem(0), R::WrongRoom},
      {"upgrade slot 4", [](Fixture& f) { ShopWith(f, 800, Lens, 1); },
       PlayerAction::UpgradeItem(4), R::BadSlot},
      {"upgrade slot -1", [](Fixture& f) { ShopWith(f, 800, Lens, 1); },
       PlayerAction::UpgradeItem(-1), R::BadSlot},
      {"upgrade an empty slot", [](Fixture& f) { ShopWith(f, 800, Lens, 1); },
       PlayerAction::UpgradeItem(3), R::SlotEmpty},
      {"upgrade tier 3", [](Fixture& f) { ShopWith(f, 9000, Lens, 3); },
       PlayerAction::UpgradeItem(0), R::ItemMaxed},
      {"upgrade tier 1 with 799 gold", [](Fixture& f) { ShopWith(f, 799, Lens, 1); },
       PlayerAction::UpgradeItem(0), R::NotEnoughGold},
      {"upgrade tier 2 with 1599 gold", [](Fixture& f) { ShopWith(f, 1599, Lens, 2); },
       PlayerAction::UpgradeItem(0), R::NotEnoughGold},

      {"reroll the offers", [](Fixture& f) { ShopWith(f, 100, RelicId::None, 0); },
       PlayerAction::RerollOffers(), std::nullopt, T::OffersRerolled},
      {"reroll outside a shop", Cleared, PlayerAction::RerollOffers(), R::WrongRoom},
      {"second reroll with 199 gold",
       [](Fixture& f) {
         // One earlier reroll doubles the price from 100 to 200, so 199 gold falls short by one.
         ShopWith(f, 199, RelicId::None, 0);
         f.Host().Rerolls = 1;
       },
       PlayerAction::RerollOffers(), R::NotEnoughGold},

      {"sell", [](Fixture& f) { ShopWith(f, 0, Lens, 2); }, PlayerAction::SellItem(0), std::nullopt,
       T::ItemSold},
      {"sell outside a shop",
       [](Fixture& f) {
         // A room with the reward Rest is no shop either, so the sale is refused although slot 0
         // holds a relic.
         ShopWith(f, 0, Lens, 2);
         f.Run->Current.Reward = RoomReward::Rest;
       },
       PlayerAction::SellItem(0), R::WrongRoom},
      {"sell slot 4", [](Fixture& f) { ShopWith(f, 0, Lens, 2); }, PlayerAction::SellItem(4),
       R::BadSlot},
      {"sell an empty slot", [](Fixture& f) { ShopWith(f, 0, Lens, 2); }, PlayerAction::SellItem(1),
       R::SlotEmpty},

      {"visit the shop", [](Fixture& f) { f.Shop(); }, PlayerAction::VisitShop(), std::nullopt},
      {"visit the shop from afar",
       [](Fixture& f) {
         // The service point is the origin. At (3, 0) the host is too far away, while the usual
         // (1, 0) is within reach.
         f.Shop();
         f.P1().Position = At(3, 0);
       },
       PlayerAction::VisitShop(), R::OutOfReach},
      {"visit the shop while fighting",
       [](Fixture& f) {
         f.Shop();
         f.Run->Phase = RoomPhase::Fighting;
       },
       PlayerAction::VisitShop(), R::WrongPhase},
      {"visit the shop, dead",
       [](Fixture& f) {
         f.Shop();
         f.P1().Health = 0;
       },
       PlayerAction::VisitShop(), R::Dead},
      {"visit a shop in a rest room", [](Fixture& f) { f.RestRoom(); }, PlayerAction::VisitShop(),
       R::WrongRoom},

      {"abandon while fighting, dead", [](Fixture& f) { f.P1().Health = 0; },
       PlayerAction::Abandon(), std::nullopt, T::RunEnded},
      {"abandon by the guest", Cleared, PlayerAction::Abandon(), R::NotHost, std::nullopt, 1},
      {"abandon after the run", Over, PlayerAction::Abandon(), R::RunOver},

      {"choose the ultimate", OwesUltimate, choose, std::nullopt, T::UltimateChosen},
      {"choose a non-ultimate", OwesUltimate, PlayerAction::ChooseUltimate(A::Fireball),
       R::BadAction},
      {"choose an ultimate when one is held", Cleared, choose, R::NothingPending},
      {"choose an ultimate without a reward",
       [](Fixture& f) {
         // Lacking an ultimate is not enough: without a reward to pay for it nothing is owed.
         f.Cleared();
         f.Host().Ultimate = A::None;
         f.Host().UltimateRewards = 0;
       },
       choose, R::NothingPending},
      {"choose the ultimate while fighting", [](Fixture& f) { f.Host().Ultimate = A::None; },
       choose, R::WrongPhase},
      {"choose the ultimate, dead",
       [](Fixture& f) {
         OwesUltimate(f);
         f.P1().Health = 0;
       },
       choose, R::Dead},

      {"choose the facet", OwesFacet, facet, std::nullopt, T::UltimateFacetChosen},
      {"choose facet 3", OwesFacet, PlayerAction::ChooseUltimateFacet(3), R::BadAction},
      {"choose facet 0", OwesFacet, PlayerAction::ChooseUltimateFacet(0), R::BadAction},
      {"choose a facet not earned", Cleared, facet, R::NothingPending},
      {"choose a second facet",
       [](Fixture& f) {
         // A facet was already picked with the second reward, so it cannot be picked again or
         // swapped during a run.
         OwesFacet(f);
         f.Host().UltimateFacet = 2;
       },
       facet, R::NothingPending},
      {"choose a facet while the ultimate is owed",
       [](Fixture& f) {
         // A facet belongs to an ultimate, so without one there is nothing to choose. The reason
         // is NothingPending here, where learning and picking cards answer PickOrder.
         OwesFacet(f);
         f.Host().Ultimate = A::None;
       },
       facet, R::NothingPending},
      {"choose the facet, dead",
       [](Fixture& f) {
         OwesFacet(f);
         f.P1().Health = 0;
       },
       facet, R::Dead},
      {"choose the facet while fighting", [](Fixture& f) { f.Host().UltimateRewards = 2; }, facet,
       R::WrongPhase},

      {"pick a card", CardDealt, pick(2, 0), std::nullopt, T::CardPicked},
      {"pick a card while fighting", [](Fixture& f) { f.CardOwed(); }, pick(2, 0), R::WrongPhase},
      {"pick a card, dead",
       [](Fixture& f) {
         // The hand is dealt while the fight is on; Dead() then clears the room and leaves the
         // hand as it was.
         f.CardOwed();
         Dead(f);
       },
       pick(2, 0), R::Dead},
      {"pick a card when none is owed", Cleared, pick(0, 0), R::NothingPending},
      {"pick a card while the ultimate is owed",
       [](Fixture& f) {
         // The card is owed and its hand dealt, but the ultimate has to be chosen before any card.
         f.Cleared();
         f.CardOwed();
         f.Host().Ultimate = A::None;
       },
       pick(2, 0), R::PickOrder},
      {"pick a negative value", CardDealt, PlayerAction::PickCard(-1), R::BadAction},
      {"pick from a hand not dealt", CardDealt, pick(4, 0), R::StaleCard},
      {"pick index 3", CardDealt, pick(2, 3), R::BadAction},
      {"pick an empty hand entry",
       [](Fixture& f) {
         // The index is within the hand but its entry is empty. That is BadAction, whereas a key
         // that names another hand is StaleCard.
         CardDealt(f);
         f.Host().Hand[1] = Card::None;
       },
       pick(2, 1), R::BadAction},

      {"reroll the hand", CardDealt, PlayerAction::RerollCard(2), std::nullopt},
      {"reroll a hand not dealt", CardDealt, PlayerAction::RerollCard(4), R::StaleCard},
      {"reroll when no card is owed", Cleared, PlayerAction::RerollCard(0), R::NothingPending},
      {"reroll the hand twice",
       [](Fixture& f) {
         // A hand can be rerolled once; the flag alone decides it.
         CardDealt(f);
         f.Host().HandRerolled = true;
       },
       PlayerAction::RerollCard(2), R::BadAction},
      {"reroll the hand while fighting", [](Fixture& f) { f.CardOwed(); },
       PlayerAction::RerollCard(2), R::WrongPhase},
      {"reroll the hand, dead",
       [](Fixture& f) {
         CardDealt(f);
         f.P1().Health = 0;
       },
       PlayerAction::RerollCard(2), R::Dead},
      {"reroll while the ultimate is owed",
       [](Fixture& f) {
         CardDealt(f);
         f.Host().Ultimate = A::None;
       },
       PlayerAction::RerollCard(2), R::PickOrder},

      {"claim a class (a hub action)", Cleared, PlayerAction::ClaimClass(ClassId::Cryomancer),
       std::nullopt},
      {"ready while fighting", Fighting, PlayerAction::Ready(), R::WrongPhase},
      {"unready", Cleared, PlayerAction::Unready(), std::nullopt},

      {"unlearn outside practice", Cleared, PlayerAction::Unlearn(2), R::NotPractice},
      {"swap class outside practice", Cleared, PlayerAction::SwapClass(ClassId::Cryomancer),
       R::NotPractice},
      {"toggle cooldowns outside practice", Cleared, PlayerAction::ToggleCooldowns(),
       R::NotPractice},
      {"spawn outside practice", Cleared,
       PlayerAction::SpawnEnemies(EnemyKind::Runner, EnemyModifier::None, 1), R::NotPractice},
      {"clear outside practice", Cleared, PlayerAction::ClearEnemies(), R::NotPractice},
      {"set an item outside practice", Cleared, PlayerAction::SetItem(Lens, 1), R::NotPractice},
      {"summon the Warden outside practice", Cleared, PlayerAction::SpawnWarden(1), R::NotPractice},
      {"set the floor outside practice", Cleared, PlayerAction::SetPracticeFloor(3),
       R::NotPractice},
      {"set the kit outside practice", Cleared, PlayerAction::SetKit(A::Meteor, FacetId::None, 1),
       R::NotPractice},
      {"set the kit, dead, outside practice", Dead,
       PlayerAction::SetKit(A::Meteor, FacetId::None, 1), R::NotPractice},

      {"practice: learn", [](Fixture& f) { f.Practice(); }, learn, std::nullopt, T::NodeLearned},
      {"practice: learn ignores the pick order",
       [](Fixture& f) {
         // In a normal run this state refuses learning with PickOrder. Practice owes no picks, so
         // the same action goes through.
         f.Practice();
         f.Host().Ultimate = A::None;
       },
       learn, std::nullopt, T::NodeLearned},
      {"practice: pick a card", [](Fixture& f) { f.Practice(); }, pick(0, 0), R::WrongPhase},
      {"practice: reroll the hand", [](Fixture& f) { f.Practice(); }, PlayerAction::RerollCard(0),
       R::WrongPhase},
      {"practice: choose an ultimate",
       [](Fixture& f) {
         // Practice does not take this action at all, even with the ultimate slot empty, so the
         // answer is BadAction.
         f.Practice();
         f.Host().Ultimate = A::None;
       },
       choose, R::BadAction},
      {"practice: facet 1 at tier 1", [](Fixture& f) { f.Practice(); },
       PlayerAction::ChooseUltimateFacet(5), std::nullopt, T::UltimateFacetChosen},
      {"practice: no facet without an ultimate",
       [](Fixture& f) {
         // In practice the choice packs the option and a tier as option + 4 x tier. 5 is option 1
         // at tier 1, 3 would be an option 3 and 16 a tier 4, both out of range. 0 means no facet
         // and is accepted even without an ultimate.
         f.Practice();
         f.Host().Ultimate = A::None;
       },
       PlayerAction::ChooseUltimateFacet(0), std::nullopt, T::UltimateFacetChosen},
      {"practice: facet 1 without an ultimate",
       [](Fixture& f) {
         f.Practice();
         f.Host().Ultimate = A::None;
       },
       PlayerAction::ChooseUltimateFacet(1), R::BadAction},
      {"practice: facet choice 3", [](Fixture& f) { f.Practice(); },
       PlayerAction::ChooseUltimateFacet(3), R::BadAction},
      {"practice: facet choice 16", [](Fixture& f) { f.Practice(); },
       PlayerAction::ChooseUltimateFacet(16), R::BadAction},
      {"practice: facet, dead",
       [](Fixture& f) {
         f.Practice();
         f.P1().Health = 0;
       },
       facet, R::Dead},
      {"practice: floor 30", [](Fixture& f) { f.Practice(); }, PlayerAction::SetPracticeFloor(30),
       std::nullopt},
      {"practice: floor 31", [](Fixture& f) { f.Practice(); }, PlayerAction::SetPracticeFloor(31),
       R::BadAction},
      {"practice: floor 0", [](Fixture& f) { f.Practice(); }, PlayerAction::SetPracticeFloor(0),
       R::BadAction},
      {"practice: swap to no class", [](Fixture& f) { f.Practice(); },
       PlayerAction(K::SwapClass, 3, A::None), R::BadAction},
      {"practice: swap class, dead",
       [](Fixture& f) {
         f.Practice();
         f.P1().Health = 0;
       },
       PlayerAction::SwapClass(ClassId::Cryomancer), R::Dead},
      {"practice: toggle cooldowns", [](Fixture& f) { f.Practice(); },
       PlayerAction::ToggleCooldowns(), std::nullopt, T::CooldownsToggled},
      {"practice: the kit's own refusals", [](Fixture& f) { f.Practice(); },
       PlayerAction::SetKit(A::Meteor, FacetId::None, 2), R::BadAction},
      {"practice: the item's own refusals", [](Fixture& f) { f.Practice(); },
       PlayerAction(K::SetItem, -4, A::None), R::BadAction},
      {"practice: unlearn",
       [](Fixture& f) {
         // The Fixture's member knows just the start node 1, so node 2 has to be put in place
         // before it can be taken away.
         f.Practice();
         f.Host().Learned = {1, 2};
       },
       PlayerAction::Unlearn(2), std::nullopt, T::NodeUnlearned},
      {"practice: unlearn the start node", [](Fixture& f) { f.Practice(); },
       PlayerAction::Unlearn(1), R::StartNode},
      {"practice: unlearn an unknown node", [](Fixture& f) { f.Practice(); },
       PlayerAction::Unlearn(99), R::UnknownNode},
      {"practice: swap class", [](Fixture& f) { f.Practice(); },
       PlayerAction::SwapClass(ClassId::Pyromancer), std::nullopt, T::ClassSwapped},
      {"practice: set an item", [](Fixture& f) { f.Practice(); }, PlayerAction::SetItem(Lens, 2),
       std::nullopt, T::ItemSet},
      {"practice: set the kit", [](Fixture& f) { f.Practice(); },
       PlayerAction::SetKit(A::Meteor, FacetId::None, 1), std::nullopt},
      {"practice: clear the room", [](Fixture& f) { f.Practice(); }, PlayerAction::ClearEnemies(),
       std::nullopt, T::EnemiesCleared},
      {"practice: spawn one runner", [](Fixture& f) { f.Practice(); },
       PlayerAction::SpawnEnemies(EnemyKind::Runner, EnemyModifier::None, 1), std::nullopt,
       T::SpawnWarning},
      {"practice: spawn two runners", [](Fixture& f) { f.Practice(); },
       PlayerAction::SpawnEnemies(EnemyKind::Runner, EnemyModifier::None, 2), R::BadAction},
      {"practice: summon the Warden of floor 7", [](Fixture& f) { f.Practice(); },
       PlayerAction::SpawnWarden(7), R::BadAction},
      {"practice: clear the room, dead",
       [](Fixture& f) {
         f.Practice();
         f.P1().Health = 0;
       },
       PlayerAction::ClearEnemies(), R::Dead},
      {"practice: rest",
       [](Fixture& f) {
         // Room 3 is where a run grants its rest, but the practice room refuses it as WrongRoom
         // whatever the room number says.
         f.Practice();
         f.Run->Room = 3;
       },
       rest, R::WrongRoom},
  };
}

TEST(RunActions, EachActionIsAcceptedOrRefusedWithItsReasonAndARefusalChangesNothing) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.Name);
    // Each row gets its own world, so no row depends on those before it.
    Fixture f;
    c.State(f);
    // State may itself emit events, for instance by dealing a hand. They must go before the action
    // runs, or the count of exactly one event below would be off.
    f.World->Events.clear();
    const std::string before = Fingerprint(*f.World);
    f.Apply(c.Action, c.Member);
    const std::vector<SimEvent> refusals = EventsOf(*f.World, T::ActionRefused);
    if (c.Refused.has_value()) {
      // ASSERT leaves the whole test function, so a failure here also skips the rows that follow.
      // It has to be fatal, because the next line reads the first event.
      ASSERT_EQ(f.World->Events.size(), 1u);
      const SimEvent& e = f.World->Events[0];
      EXPECT_EQ(e.Type, T::ActionRefused);
      // The event carries the reason as a plain number in Other and the refused action's kind in
      // Amount. The kind is echoed as it was sent, even when it is undefined, such as 27 or -1.
      EXPECT_EQ(static_cast<R>(e.Other), *c.Refused) << ToString(static_cast<R>(e.Other));
      EXPECT_EQ(e.Amount, SimScalar(static_cast<int>(c.Action.Kind)));
      // Member is an index and player ids start at 1, hence the + 1.
      const PlayerState& actor = *f.World->FindPlayer(c.Member + 1);
      EXPECT_EQ(e.Subject, actor.Id);
      EXPECT_EQ(e.Position, actor.Position);
      EXPECT_EQ(Fingerprint(*f.World), before);
    } else {
      EXPECT_TRUE(refusals.empty())
          << (refusals.empty() ? "" : ToString(static_cast<R>(refusals[0].Other)));
      if (c.Event.has_value()) {
        // At least one event of this type is enough, since an accepted action may emit others:
        // buying into a filled slot emits a sale as well as the purchase.
        EXPECT_FALSE(EventsOf(*f.World, *c.Event).empty()) << ToString(*c.Event);
      }
    }
  }
}

// Expects exactly one event of the type. If there is none it returns a default event, so the
// caller's checks fail in turn instead of reading past the end of an empty vector.
SimEvent Only(const SimWorld& world, T type) {
  const std::vector<SimEvent> found = EventsOf(world, type);
  EXPECT_EQ(found.size(), 1u) << ToString(type);
  return found.empty() ? SimEvent() : found[0];
}

// Counts on exactly one refusal in the list, so earlier refusals must be cleared first.
R RefusedWith(const SimWorld& world) { return static_cast<R>(Only(world, T::ActionRefused).Other); }

TEST(RunActions, EquipSwapsWithTheSlotHoldingTheAbilityAndRestartsBothCooldowns) {
  Fixture f;
  // At tick 100 the ready ticks 90 and 95 set below have passed, so neither slot counts as cooling
  // down and the swap is allowed.
  f.World->Tick = 100;
  f.Host().Spellbook = {A::FlameWall, A::Meteor};
  // Meteor sits in the target slot 1 and FlameWall in slot 3, so the two trade places and no
  // ability ends up in two slots.
  f.P1().Slots = {A::Bolt, A::Meteor, A::None, A::FlameWall};
  f.P1().CooldownReadyTick = {0, 90, 0, 95};
  f.Apply(PlayerAction::Equip(1, A::FlameWall));
  EXPECT_EQ(f.P1().Slots, (std::array<A, 4>{A::Bolt, A::FlameWall, A::None, A::Meteor}));
  EXPECT_EQ(f.P1().CooldownReadyTick, (std::array<int, 4>{0, 0, 0, 0}));
  const std::vector<SimEvent> equipped = EventsOf(*f.World, T::AbilityEquipped);
  ASSERT_EQ(equipped.size(), 2u);
  // Other is the slot number. The slot that gave up the ability is reported first, 3 receiving
  // Meteor, and the requested slot 1 comes second.
  EXPECT_EQ(equipped[0].Other, 3);
  EXPECT_EQ(equipped[0].Ability, A::Meteor);
  EXPECT_EQ(equipped[1].Other, 1);
  EXPECT_EQ(equipped[1].Ability, A::FlameWall);
  EXPECT_EQ(equipped[1].Subject, 1);
  EXPECT_EQ(equipped[1].Position, At(1, 0));

  // Unequipping empties the slot.
  f.World->Events.clear();
  f.Apply(PlayerAction::Equip(3, A::None));
  EXPECT_EQ(f.P1().Slots[3], A::None);
  EXPECT_EQ(Only(*f.World, T::AbilityEquipped).Ability, A::None);
}

TEST(RunActions, PutAndEquipThrowForASlotTheyDoNotHave) {
  Fixture f;
  // Put takes slots 0 to 3 and Equip only 1 to 3. Called directly, a bad slot throws, whereas the
  // same Equip sent as an action through Apply is refused with BadSlot.
  for (const int slot : {-1, 4}) {
    SCOPED_TRACE(slot);
    EXPECT_THAT([&] { RunActions::Put(*f.World, f.P1(), slot, A::Meteor); },
                ThrowsSim<ArgumentOutOfRangeException>("ability slots are 0-3", "slot"));
  }
  for (const int slot : {0, 4}) {
    SCOPED_TRACE(slot);
    EXPECT_THAT([&] { RunActions::Equip(*f.World, f.P1(), slot, A::Meteor); },
                ThrowsSim<ArgumentOutOfRangeException>("equipped slots are 1-3", "slot"));
  }
  // The slot is checked before anything is written or emitted, so a throw leaves the player as it
  // was.
  EXPECT_TRUE(f.World->Events.empty());
  EXPECT_EQ(f.P1().Slots[0], A::Bolt);
}

TEST(RunActions, BuyingSellsTheRelicInThatSlotFirstAndAnOfferSellsOnce) {
  Fixture f;
  // A tier 2 relic has cost 400 + 800 and sells for half, 600. The 350 gold alone would not pay
  // the price of 400, but 350 + 600 - 400 leaves 550.
  ShopWith(f, 350, RelicId::NearLens, 2);
  f.Apply(PlayerAction::BuyRelic(0));
  ASSERT_EQ(f.World->Events.size(), 2u);
  const SimEvent& sold = f.World->Events[0];
  EXPECT_EQ(sold.Type, T::ItemSold);
  EXPECT_EQ(sold.Other, 600);
  EXPECT_EQ(sold.Amount, SimScalar(static_cast<int>(RelicId::NearLens)));
  const SimEvent& bought = f.World->Events[1];
  EXPECT_EQ(bought.Type, T::RelicBought);
  EXPECT_EQ(bought.Other, 400);
  EXPECT_EQ(bought.Amount, SimScalar(static_cast<int>(Lens)));
  EXPECT_EQ(f.Host().Gold, 550);
  EXPECT_EQ(f.Host().Equipped[0], Lens);
  EXPECT_EQ(f.Host().Tiers[0], 1);
  EXPECT_EQ(f.Host().RelicOffers, std::vector<RelicId>{RelicId::None});

  f.World->Events.clear();
  // 550 gold would pay for it again, so the refusal comes from the emptied offer and not from the
  // price.
  f.Apply(PlayerAction::BuyRelic(0));
  EXPECT_EQ(RefusedWith(*f.World), R::NoSuchOffer);
}

TEST(RunActions, UpgradesCostTheShopsPricesUpToTierThreeAndASaleRefundsHalf) {
  Fixture f;
  // 2400 is exactly the 800 for tier 2 plus the 1600 for tier 3, so the gold ends at 0.
  ShopWith(f, 2400, Lens, 1);
  const auto before = f.Host().Sheet;
  f.Apply(PlayerAction::UpgradeItem(0));
  EXPECT_EQ(Only(*f.World, T::ItemUpgraded).Other, 800);
  EXPECT_EQ(f.Host().Tiers[0], 2);
  EXPECT_NE(f.Host().Sheet, before);  // recomposed
  f.World->Events.clear();
  f.Apply(PlayerAction::UpgradeItem(0));
  const SimEvent up = Only(*f.World, T::ItemUpgraded);
  EXPECT_EQ(up.Other, 1600);
  EXPECT_EQ(up.Amount, SimScalar(static_cast<int>(Lens)));
  EXPECT_EQ(f.Host().Tiers[0], 3);
  EXPECT_EQ(f.Host().Gold, 0);
  f.World->Events.clear();
  // No gold is left either, yet the answer is ItemMaxed: the tier is checked before the price.
  f.Apply(PlayerAction::UpgradeItem(0));
  EXPECT_EQ(RefusedWith(*f.World), R::ItemMaxed);

  f.World->Events.clear();
  f.Apply(PlayerAction::SellItem(0));
  // Half of all that went into the relic, purchase included: (400 + 800 + 1600) / 2 = 1400. The
  // purchase price counts although this relic was placed in the slot and not bought.
  EXPECT_EQ(Only(*f.World, T::ItemSold).Other, 1400);
  EXPECT_EQ(f.Host().Gold, 1400);
  EXPECT_EQ(f.Host().Equipped[0], RelicId::None);
  EXPECT_EQ(f.Host().Tiers[0], 0);
}

TEST(RunActions, AWardStoneFillsItsWardWhenBoughtAndUpgradedBelowTheTopTier) {
  Fixture f;
  f.Shop();
  // Enough for the whole path: 400 to buy, then 800 and 1600 to upgrade. The closing check for no
  // refusals depends on that sum.
  f.Host().Gold = 2800;
  f.Host().RelicOffers = {RelicId::WardStone};
  f.Apply(PlayerAction::BuyRelic(0));
  EXPECT_EQ(f.P1().Ward, SimScalar(100) * SimScalar::FromRaw(0x199999A0));  // 0.1 of the maximum
  // The ward is emptied before each upgrade so that a refill can be told from what was left over.
  f.P1().Ward = 0;
  f.Apply(PlayerAction::UpgradeItem(3));
  EXPECT_EQ(f.P1().Ward, SimScalar(100) * SimScalar::FromRaw(0x33333340));  // 0.2
  f.P1().Ward = 0;
  f.Apply(PlayerAction::UpgradeItem(3));
  EXPECT_EQ(f.Host().Tiers[3], 3);
  // Reaching tier 3 does not fill the ward at that moment, although the upgrade itself went
  // through.
  EXPECT_EQ(f.P1().Ward, SimScalar::Zero);
  EXPECT_EQ(f.Host().Gold, 0);
  EXPECT_TRUE(EventsOf(*f.World, T::ActionRefused).empty());
}

TEST(RunActions, ShopRerollsDoubleInPriceAndDealNewOffers) {
  Fixture f;
  // Exactly the first two prices, 100 + 200, which leaves nothing for a third reroll.
  ShopWith(f, 300, RelicId::None, 0);
  f.Apply(PlayerAction::RerollOffers());
  EXPECT_EQ(Only(*f.World, T::OffersRerolled).Other, 100);
  // ShopWith put a single offer on sale; three new ones, each with its own event, show that the
  // list was replaced and not added to.
  EXPECT_EQ(EventsOf(*f.World, T::RelicOffered).size(), 3u);
  EXPECT_EQ(f.Host().RelicOffers.size(), 3u);
  EXPECT_EQ(f.Host().Rerolls, 1);
  EXPECT_EQ(f.Host().Gold, 200);
  f.World->Events.clear();
  f.Apply(PlayerAction::RerollOffers());
  EXPECT_EQ(Only(*f.World, T::OffersRerolled).Other, 200);
  EXPECT_EQ(f.Host().Gold, 0);
  f.World->Events.clear();
  f.Apply(PlayerAction::RerollOffers());
  EXPECT_EQ(RefusedWith(*f.World), R::NotEnoughGold);
}

TEST(RunActions, VisitingTheShopMarksTheMemberQuietly) {
  Fixture f;
  f.Shop();
  f.Apply(PlayerAction::VisitShop());
  EXPECT_TRUE(f.Host().ShopVisited);
  // A visit only sets a flag on the member and sends no event, so nothing in the event list tells
  // that it happened.
  EXPECT_TRUE(f.World->Events.empty());
}

TEST(RunActions, RestHealsToFullOncePerRoom) {
  Fixture f;
  f.RestRoom();
  // Health is lowered first, as a heal at full health would show no difference.
  f.P1().Health = 10;
  f.Apply(PlayerAction::Rest(RestChoice::Heal));
  EXPECT_EQ(f.P1().Health, f.P1().MaxHealth);
  EXPECT_TRUE(f.Host().Rested);
  EXPECT_EQ(f.Host().RestedWith, RestChoice::Heal);
  const SimEvent rest = Only(*f.World, T::RestTaken);
  EXPECT_EQ(rest.Other, 0);
  EXPECT_EQ(rest.Subject, 1);
  f.World->Events.clear();
  // The member is at full health by now, but what refuses the second rest is Rested.
  f.Apply(PlayerAction::Rest(RestChoice::Heal));
  EXPECT_EQ(RefusedWith(*f.World), R::AlreadyRested);
}

TEST(RunActions, LearningSpendsAPointExceptInThePracticeRoom) {
  Fixture f;
  f.Host().Points = 2;
  f.Apply(PlayerAction::Learn(2));
  EXPECT_EQ(f.Host().Points, 1);
  EXPECT_EQ(f.Host().Learned, (std::vector<std::int32_t>{1, 2}));
  const SimEvent learned = Only(*f.World, T::NodeLearned);
  EXPECT_EQ(learned.Other, 2);
  EXPECT_EQ(learned.Ability, A::FlameWall);

  Fixture practice;
  practice.Practice();
  // Node 3 is linked from node 2, so node 2 has to be learned first. Two nodes are learned with
  // one point in hand and that point remains, so nothing was spent.
  practice.Apply(PlayerAction::Learn(2));
  practice.Apply(PlayerAction::Learn(3));
  EXPECT_EQ(practice.Host().Points, 1);
  EXPECT_EQ(practice.Host().Learned, (std::vector<std::int32_t>{1, 2, 3}));
}

TEST(RunActions, APickAppliesTheCardAndDealsTheNextOwedHand) {
  Fixture f;
  f.Cleared();
  // Level 4 with two cards owed means the hands of levels 2 and 4. The older one is dealt first,
  // so HandLevel starts at 2.
  f.Host().Level = 4;
  f.Host().PendingCards = 2;
  Kits::DealHand(*f.World, *f.Run, f.Host());
  ASSERT_EQ(f.Host().HandLevel, 2);
  // The card is copied because the pick below deals the next hand over this one.
  const Card card = f.Host().Hand[1];
  ASSERT_EQ(card.Kind, CardKind::NewAbility);
  f.Apply(PlayerAction::PickCard(2 * 4 + 1));
  const SimEvent picked = Only(*f.World, T::CardPicked);
  // Other packs two values, the facet in the low part and the card's kind times 256; the tier
  // travels in Amount.
  EXPECT_EQ(picked.Other, static_cast<int>(card.Facet) + 256 * static_cast<int>(card.Kind));
  EXPECT_EQ(picked.Amount, SimScalar(card.Tier));
  EXPECT_EQ(picked.Ability, card.Ability);
  EXPECT_EQ(f.Host().Spellbook, std::vector<A>{card.Ability});
  EXPECT_EQ(f.Host().PendingCards, 1);
  // The next owed hand is dealt within the same action, with its reroll unused again.
  EXPECT_EQ(f.Host().HandLevel, 4);
  EXPECT_FALSE(f.Host().HandRerolled);
}

TEST(RunActions, APickNamingTheHandBeforeARerollIsStale) {
  Fixture f;
  CardDealt(f);
  // Rerolling moves the hand's key from 2 to 3. A pick of 8, which names the first hand, is then
  // refused, so a player cannot end up with a card that has been replaced. A pick of 12 names the
  // new hand and works.
  f.Apply(PlayerAction::RerollCard(2));
  EXPECT_TRUE(f.Host().HandRerolled);
  EXPECT_TRUE(f.World->Events.empty());
  f.Apply(PlayerAction::PickCard(2 * 4));
  EXPECT_EQ(RefusedWith(*f.World), R::StaleCard);
  f.World->Events.clear();
  f.Apply(PlayerAction::PickCard(3 * 4));
  EXPECT_EQ(EventsOf(*f.World, T::CardPicked).size(), 1u);
  EXPECT_EQ(f.Host().PendingCards, 0);
  // With no card owed there is no hand, which shows as level 0.
  EXPECT_EQ(f.Host().HandLevel, 0);
}

TEST(RunActions, ChoosingAnotherUltimateEndsTheOldOnesTempestAndAura) {
  Fixture f;
  f.Cleared();
  f.Host().Ultimate = A::None;
  f.P1().UltimateCooldown = 300;
  f.P1().TempestEndTick = 40;
  f.P1().TempestTargetId = 9;
  f.P1().TempestStreak = 3;
  auto aura = std::make_shared<EffectState>();
  aura->Id = 70;
  aura->OwnerId = 1;
  // This flag is what marks the effect as the ultimate's aura, the one that has to end when the
  // ultimate changes.
  aura->HoldsUltimateCooldown = true;
  f.World->Effects.push_back(aura);
  f.Apply(PlayerAction::ChooseUltimate(A::Whiteout));
  EXPECT_EQ(f.Host().Ultimate, A::Whiteout);
  EXPECT_EQ(f.Host().UltimateFacet, 0);
  // A newly chosen ultimate is ready at once, and nothing of the old one's Tempest carries over to
  // it.
  EXPECT_EQ(f.P1().UltimateCooldown, SimScalar::Zero);
  EXPECT_EQ(f.P1().TempestEndTick, 0);
  EXPECT_EQ(f.P1().TempestTargetId, 0);
  EXPECT_EQ(f.P1().TempestStreak, 0);
  // The effect is marked dead with a reason, and the test's own shared pointer keeps it readable
  // whether or not the world still lists it.
  EXPECT_TRUE(aura->Dead);
  EXPECT_EQ(aura->EndReason, EndReason::OwnerGone);
  EXPECT_EQ(Only(*f.World, T::UltimateChosen).Ability, A::Whiteout);

  // Choosing none leaves the charge to build from the full amount.
  RunActions::ChooseUltimate(*f.World, f.Host(), f.P1(), A::None);
  EXPECT_EQ(f.P1().UltimateCooldown, SimScalar(300));
}

TEST(RunActions, TheFacetChoiceSetsOptionAndPracticeTier) {
  Fixture f;
  OwesFacet(f);
  // In a run the value is the option itself; no tier is packed into it.
  f.Apply(PlayerAction::ChooseUltimateFacet(2));
  EXPECT_EQ(f.Host().UltimateFacet, 2);
  const SimEvent chosen = Only(*f.World, T::UltimateFacetChosen);
  EXPECT_EQ(chosen.Other, 2);
  EXPECT_EQ(chosen.Ability, A::Inferno);

  Fixture practice;
  practice.Practice();
  // 1 + 4 x 3 is 13: option 1 at tier 3. The event reports only the option, so the tier has to be
  // read from the member.
  practice.Apply(PlayerAction::ChooseUltimateFacet(1 + 4 * 3));
  EXPECT_EQ(practice.Host().UltimateFacet, 1);
  EXPECT_EQ(practice.Host().PracticeUltimateFacetTier, 3);
  EXPECT_EQ(Only(*practice.World, T::UltimateFacetChosen).Other, 1);
}

TEST(RunActions, TheHostAbandonsEvenWhileFightingAndDeadThenEveryActionIsRunOver) {
  Fixture f;
  f.P1().Health = 0;
  f.Apply(PlayerAction::Abandon());
  EXPECT_TRUE(f.Run->Over);
  EXPECT_EQ(EventsOf(*f.World, T::RunEnded).size(), 1u);
  f.World->Events.clear();
  // Sent by the guest, who is alive, so neither death nor rank can be the reason: the end of the
  // run is checked first.
  f.Apply(PlayerAction::Equip(1, A::None), 1);
  EXPECT_EQ(RefusedWith(*f.World), R::RunOver);
}

TEST(RunActions, ApplyTakesMembersInRunOrderAndEachCommandsActionsInOrder) {
  Fixture f;
  // 350 gold does not pay the price of 400, so the purchase succeeds only if the sale earlier in
  // the same command has already added its 600.
  ShopWith(f, 350, RelicId::NearLens, 2);
  f.Guest().Gold = 0;
  // A third member whose avatar has left: its command is ignored.
  auto away = std::make_unique<RunPlayer>();
  away->PlayerId = 3;
  f.Run->Players.push_back(std::move(away));
  const auto command = [](int id, std::vector<PlayerAction> actions) {
    PlayerCommand c;
    c.PlayerId = id;
    c.Actions = std::move(actions);
    return c;
  };
  // The guest's command is listed first on purpose, so that list order and member order give
  // different events.
  const std::vector<PlayerCommand> commands{
      command(2, {PlayerAction::Abandon()}),
      command(1, {PlayerAction::Ping(Callout::Rally, At(0, 0)), PlayerAction::SellItem(0),
                  PlayerAction::BuyRelic(0)}),
      command(1, {PlayerAction::Abandon()}),  // only the first command of a seat counts
      command(3, {PlayerAction::Abandon()}),
  };
  RunActions::Apply(*f.World, commands);
  // Three events in all: the ping adds none, and neither do the host's second command and the
  // command of the absent third member.
  ASSERT_EQ(f.World->Events.size(), 3u);
  EXPECT_EQ(f.World->Events[0].Type, T::ItemSold);
  EXPECT_EQ(f.World->Events[1].Type, T::RelicBought);  // the sale paid for it
  EXPECT_EQ(f.World->Events[2].Type, T::ActionRefused);
  // The guest's refusal comes last although its command came first, because members are taken in
  // the order of Run->Players.
  EXPECT_EQ(f.World->Events[2].Subject, 2);
  EXPECT_EQ(static_cast<R>(f.World->Events[2].Other), R::NotHost);
  // The host may abandon, so a run that is still going shows that the host's second command was
  // dropped.
  EXPECT_FALSE(f.Run->Over);
  EXPECT_EQ(f.Host().Gold, 550);

  // Without a run nothing happens.
  f.World->Run.reset();
  // From here on the Fixture's Run pointer is dangling, so only World may be used.
  f.World->Events.clear();
  RunActions::Apply(*f.World, commands);
  EXPECT_TRUE(f.World->Events.empty());
}

TEST(RunActions, RefuseReasonNamesAndNumbersAreFixed) {
  // The numbers matter because a reason travels as a plain integer in an event's Other; inserting
  // one in the middle of the list would change the meaning of those after it.
  EXPECT_EQ(static_cast<int>(R::RunOver), 0);
  EXPECT_EQ(static_cast<int>(R::BadAction), 15);
  EXPECT_EQ(static_cast<int>(R::PickOrder), 32);
  EXPECT_EQ(ToString(R::NotHost), "NotHost");
  // 33 is one past PickOrder. A value without a name is printed as its digits, so a message can
  // still show it.
  EXPECT_EQ(ToString(static_cast<R>(33)), "33");
}

}  // namespace
}  // namespace sim
