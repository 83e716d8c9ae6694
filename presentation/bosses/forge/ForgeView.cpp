/*
 * Draws the Forge boss from the simulation's records: its body, hammer and anvils, its ground
 * telegraphs, its furnace effects and its one-shot bursts. Bind must come first, as it stores the
 * loop and builds the helpers; until then Draw returns at once. Draw fills one Frame and passes it
 * through a fixed run of steps, where later steps read what earlier ones wrote. Events arrive
 * through OnBossEvent and mostly leave times, flags and remembered hazards that the next Draw
 * uses. Die switches Draw over to the death animation, and Discard ends the view altogether.
 */
#include "presentation/bosses/forge/ForgeView.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "platform/assets/CopyHooks.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Random.h"
#include "platform/core/References.h"
#include "platform/core/Time.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "presentation/bosses/forge/ForgeViewShared.h"
#include "presentation/bosses/warden/WardenBody.h"
#include "presentation/effects/EffectMoments.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/kit/EnemyLook.h"
#include "presentation/kit/EventRows.h"
#include "presentation/kit/FeedbackRules.h"
#include "presentation/kit/OneShotEffect.h"
#include "presentation/kit/ViewClocks.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/HazardLook.h"
#include "presentation/looks/TelegraphView.h"
#include "sim/bosses/forge/ForgeAttacks.h"
#include "sim/bosses/warden/WardenRules.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/AiAttacks.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/tuning/BossLadder.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

using platform::Quaternion;
using platform::Vector3;
using sim::AiAttack;
using sim::AiStage;
using sim::BossAttack;
using sim::HazardKind;
using sim::SimScalar;
using sim::Vec2;
using Shape = BossTelegraphs::Shape;
using ShakeTier = FeedbackRules::ShakeTier;
using namespace ForgeViewShared;

namespace {

using Lookup = ContentLookup<ForgeView::Parts>;

// An empty name means the effect was never set, so it is turned away before the template store is
// asked about it.
bool OneShot(const std::string& name) {
  return !name.empty() && platform::Assets::Detail::HasTemplate(name);
}

// Pairs a part's name with a test that the part is present. The array's size is written out, so a
// new row needs the count raised too; a count set too high would leave rows with a null test.
constexpr std::array<Lookup, 23> Lookups{{
    {"Model", [](const ForgeView::Parts& p) { return p.Model.Get() != nullptr; }},
    {"Hammer", [](const ForgeView::Parts& p) { return p.Hammer.Get() != nullptr; }},
    {"Furnace", [](const ForgeView::Parts& p) { return !p.Furnace.empty(); }},
    {"HammerHead", [](const ForgeView::Parts& p) { return !p.HammerHead.empty(); }},
    {"HeadEmbers", [](const ForgeView::Parts& p) { return p.HeadEmbers.Get() != nullptr; }},
    {"Shimmer", [](const ForgeView::Parts& p) { return p.Shimmer.Get() != nullptr; }},
    {"Embers", [](const ForgeView::Parts& p) { return p.Embers.Get() != nullptr; }},
    {"Chimneys", [](const ForgeView::Parts& p) { return !p.Chimneys.empty(); }},
    {"GlowCards",
     [](const ForgeView::Parts& p) {
       // The cards, their colours and their hammer flags are parallel lists read by the same
       // index, so cards without a colour and a flag apiece count as missing.
       return !p.GlowCards.empty() && p.GlowColours.size() == p.GlowCards.size() &&
              p.GlowOnHammer.size() == p.GlowCards.size();
     }},
    {"RimSparks", [](const ForgeView::Parts& p) { return p.RimSparks.Get() != nullptr; }},
    {"VentSmoke", [](const ForgeView::Parts& p) { return !p.VentSmoke.empty(); }},
    {"Drip", [](const ForgeView::Parts& p) { return p.Drip.Get() != nullptr; }},
    {"Inhale", [](const ForgeView::Parts& p) { return p.Inhale.Get() != nullptr; }},
    {"CrackSmoke", [](const ForgeView::Parts& p) { return p.CrackSmoke.Get() != nullptr; }},
    {"CrackFire", [](const ForgeView::Parts& p) { return p.CrackFire.Get() != nullptr; }},
    {"ExhaustFlame", [](const ForgeView::Parts& p) { return p.ExhaustFlame.Get() != nullptr; }},
    {"Anvil", [](const ForgeView::Parts& p) { return p.Anvil.Get() != nullptr; }},
    {"SlamFx", [](const ForgeView::Parts& p) { return OneShot(p.SlamFx); }},
    {"StompFx", [](const ForgeView::Parts& p) { return OneShot(p.StompFx); }},
    {"SweepFx", [](const ForgeView::Parts& p) { return OneShot(p.SweepFx); }},
    {"VentFx", [](const ForgeView::Parts& p) { return OneShot(p.VentFx); }},
    {"CrushFx", [](const ForgeView::Parts& p) { return OneShot(p.CrushFx); }},
    {"BurstFx", [](const ForgeView::Parts& p) { return OneShot(p.BurstFx); }},
}};

// Brings an angle into the range above -180 up to and including 180. The remainder lies within one
// turn either way, so a single correction is enough: 350 becomes -10, and -180 becomes 180.
float Wrap(float degrees) noexcept {
  degrees = std::fmod(degrees, 360.0f);
  if (degrees > 180.0f) degrees -= 360.0f;
  if (degrees <= -180.0f) degrees += 360.0f;
  return degrees;
}

// The hazard kinds that Remember records. OnHazardStruck has a case for the same four, so a kind
// added here needs one there as well.
bool DrawnHere(HazardKind kind) noexcept {
  return kind == HazardKind::StompArea || kind == HazardKind::AnvilCrush ||
         kind == HazardKind::DormantCrack || kind == HazardKind::HammerCircle;
}

// Orders remembered hazards by id. The searches below are binary, so _seen has to stay sorted this
// way.
bool ById(const std::pair<int, ForgeView::Seen>& entry, int id) noexcept {
  return entry.first < id;
}

// Finds a hazard's record by id, or gives end(). It is a template so that const and mutable
// callers both get a fitting iterator.
template <typename Memory>
auto SeenAt(Memory& memory, int id) {
  // The search stops at the first id not below the one asked for, which may belong to another
  // hazard, hence the equality test that follows.
  const auto at = std::lower_bound(memory.begin(), memory.end(), id, ById);
  return at != memory.end() && at->first == id ? at : memory.end();
}

}  // namespace

ContentLookups<ForgeView::Parts> ForgeView::PartLookups() { return Lookups; }

// The tuning value is converted once, on the first call, and kept.
float ForgeView::SinkSeconds() {
  static const float seconds = F(sim::Tuning::BossSinkSeconds);
  return seconds;
}

// Start times of the three opening beats, in seconds since the intro began. IntroBeats walks them
// in index order, so they must not decrease.
float ForgeView::IntroBeatAt(int beat) {
  switch (beat) {
    case 0:
      return 0.0f;
    case 1:
      return F(sim::Tuning::BossEmergeSeconds);
    default:
      return ForgeLook::IntroSlamSince;
  }
}

// ----- Binding and events -----

void ForgeView::Bind(const game::GameLoop* loop, int enemyId, const EffectLibrary* effects,
                     ImpactCallback onImpact, ShakeCallback onShake) {
  _loop = loop;
  _fx = effects;
  _onImpact = std::move(onImpact);
  _onShake = std::move(onShake);
  _enemyId = enemyId;
  // This and the helpers below are looked up or built when still absent, so a second Bind reuses
  // what the first one made.
  if (_enemy.Get() == nullptr) _enemy = GameObject().GetComponent<EnemyView>();
  if (EnemyView* enemy = _enemy.Get()) {
    // TurnToFacing sets this object's rotation itself, so the facing is declared to be handled
    // from outside EnemyView.
    enemy->ExternalFacing = true;
    enemy->ProceduralDeathSeconds = ForgeBreakUp::CorpseSeconds;
  }
  if (platform::Transform* model = _parts.Model.Get()) {
    // The model's rest scale. PlaceBody multiplies it by the pose's swell each frame; scaling the
    // current value instead would compound from frame to frame.
    _baseScale = model->LocalScale();
    _rig = ColossusRig::Find(*model);
  }
  if (_shapes.Get() == nullptr) _shapes = &platform::GameObject::Create("ForgeShapes");
  // Stays null when there is no effect library, no telegraph template or no TelegraphView on it;
  // BossTelegraphs is then built without a prototype.
  platform::MeshRenderer* prototype = nullptr;
  if (effects != nullptr && !effects->Telegraph.empty() &&
      platform::Assets::Detail::HasTemplate(effects->Telegraph))
    if (const platform::GameObject* root = platform::Assets::Template(effects->Telegraph))
      if (const auto* view = root->GetComponent<TelegraphView>())
        prototype = view->FootprintRenderer();
  if (_tele == nullptr)
    _tele = std::make_unique<BossTelegraphs>(prototype, _shapes->Transform(), "ForgeShape");
  if (_shield == nullptr) {
    WardenBody::RegisterAssets();  // the shield's "WardenNovaDome"
    _shield = std::make_unique<ForgeVentShield>(&_shapes->Transform());
  }
  if (_net == nullptr) _net = std::make_unique<ForgingCracks>(effects, &_shapes->Transform());
  // Raises the crack fire's particle limit to 4000 but leaves a limit already at or above that
  // alone.
  if (platform::ParticleSystem* fire = _parts.CrackFire.Get();
      fire != nullptr && fire->Main().MaxParticles <= 3999)
    fire->SetMaxParticles(4000);
  // Room is set aside up front so that ordinary frames do not allocate as these lists fill.
  _live.reserve(16);
  _rims.reserve(16);
  _seen.reserve(256);
  PrepareFight();
}

// The largest number of shapes one attack can have on the ground, taken over the tiers and attacks
// listed, so that PrepareFight can reserve them all.
int ForgeView::MostLiveShapes() {
  const auto most = [](const auto& tiers) { return *std::max_element(tiers.begin(), tiers.end()); };
  // Stamps that fit in one stomp: 90 ticks of stomping at 30 ticks apart would give 3. The floor
  // of one tick keeps a zero interval from dividing by zero.
  const int stomps = sim::Tuning::Ticks(sim::Tuning::StompSeconds) /
                     std::max(1, sim::Tuning::Ticks(sim::Tuning::StompInterval));
  return std::max({stomps, most(sim::Tuning::SlagPourCountTier) * sim::Tuning::MaxPlayers,
                   most(sim::Tuning::AnvilCountTier),
                   static_cast<int>(sim::Tuning::HammerCircleRadii.size())});
}

int ForgeView::MostPaintedMarks() { return std::max(3, 1 + ForgeLook::ShudderMarks + 3); }

// Builds ahead what the fight will show, so that the cost falls here and not in the middle of an
// attack.
void ForgeView::PrepareFight() {
  if (_tele != nullptr) _tele->Reserve(MostLiveShapes(), MostPaintedMarks(), 2);
  // Each blow of an attack shows its one-shot: a stomp's every stamp (or the
  // hammer's chain), every anvil's crush; the rest play one at a time, with
  // a burst or slam still fading as the next fires.
  const int anvils =
      *std::max_element(sim::Tuning::AnvilCountTier.begin(), sim::Tuning::AnvilCountTier.end());
  // How many copies of each effect may be on show together. StompFx also serves the hammer
  // circles, which is why its count comes from MostLiveShapes and not from the stomp alone.
  const std::pair<const std::string*, int> showings[] = {
      {&_parts.SlamFx, 2}, {&_parts.StompFx, MostLiveShapes()}, {&_parts.SweepFx, 1},
      {&_parts.VentFx, 1}, {&_parts.CrushFx, anvils},           {&_parts.BurstFx, 3}};
  int waiting = 0;
  for (const auto& [name, count] : showings) {
    EffectMoments::PrepareOneShot(*name, count);
    waiting += count;
  }
  // Twice the prepared number, since finished showings stay listed until the next Play sweeps them
  // out.
  _showings.reserve(static_cast<std::size_t>(2 * waiting));
  // The anvil a rig holds up and one flying copy per anvil of a toss,
  // switched off and lit once, so a toss copies nothing; the stream is put
  // back.
  if (_parts.Anvil.Get() == nullptr || Shapes() == nullptr) return;
  // A copy of the generator's whole state. Whatever random numbers the copying and lighting below
  // draw, effects that follow see the same sequence as if no anvil had been made.
  const platform::Random stream = platform::Random::Global();
  if (_held.Get() == nullptr && _rig != nullptr) _held = Copy("HeldAnvil");
  // Tops the list up to the needed count, so a repeated call adds nothing. A copy that comes back
  // null still fills a slot, so the loop ends, and later uses must test for null.
  while (_anvils.size() < static_cast<std::size_t>(anvils))
    _anvils.emplace_back(Copy("FlyingAnvil"));
  _anvilParts.reserve(_anvils.size() + 1);
  const auto ready = [this](platform::Transform* anvil) {
    if (anvil == nullptr) return;
    LightAnvil(*anvil, 0.0f);
    anvil->GameObject().SetActive(false);
  };
  ready(_held.Get());
  for (const auto& anvil : _anvils) ready(anvil.Get());
  platform::Random::Global() = stream;
}

// Hands showings that are still playing to _attackVfx, whose Clear then removes them. Callers
// therefore run this before _attackVfx.Clear(); the other way round, running effects would outlast
// the clean-up. Showings already switched off are left alone.
void ForgeView::ReleaseShowings() {
  for (const auto& ref : _showings)
    if (platform::GameObject* shown = ref.Get(); shown != nullptr && shown->ActiveSelf())
      _attackVfx.Own(shown);
  _showings.clear();
}

// Notes the time of a blow for the flare. A dead or discarded body no longer flares.
void ForgeView::Hit() {
  if (_dead || _discarded) return;
  _hitAt = Now();
}

// What the Forge's view does with each event of its own body, in the types'
// order.
struct ForgeView::EventRows {
  using Row = event_rows::Row<void (*)(ForgeView& view, const sim::SimEvent& e)>;
  using T = sim::SimEventType;
  using E = const sim::SimEvent&;
  static constexpr std::array Rows{
      Row{T::EnemyHit, [](ForgeView& view, E e) { view.HitBy(e); }},
      Row{T::TelegraphStarted, [](ForgeView& view, E) { view.OnTelegraphStarted(); }},
      Row{T::TelegraphCancelled, [](ForgeView& view, E) { view.OnTelegraphCancelled(); }},
      Row{T::BossWindowTick, [](ForgeView& view, E e) { view.OnWindowTick(e.Position); }},
      Row{T::BossExhaustBurst, [](ForgeView& view, E) { view.OnExhaustBurst(); }},
  };
  static_assert(event_rows::InOrder(Rows), "the rows follow the event types' order");
  static constexpr auto ByType = event_rows::Spread(Rows);
};

// Hazard strikes and broken anvils are handled before the ownership test, because the subject of
// such an event is a hazard or another body, not the boss. What remains must belong to this boss
// and have a row in EventRows; other types are ignored.
void ForgeView::OnBossEvent(const game::GameLoop&, const sim::SimEvent& e,
                            const BossEventSeen& seen) {
  if (e.Type == sim::SimEventType::HazardStruck) {
    if (HazardLook::DrawnByBoss(static_cast<sim::HazardKind>(e.Other)))
      OnHazardStruck(e.Subject, e.Other, e.Position);
    // Returns for hazards drawn elsewhere too, so a strike never reaches the rows below.
    return;
  }
  if (e.Type == sim::SimEventType::EnemyDied && seen.DiedBody == sim::EnemyKind::Anvil)
    OnAnvilBroke(e.Position);
  if (!seen.Own) return;
  if (const auto handle = event_rows::Of(EventRows::ByType, e.Type)) handle(*this, e);
}

// A hit of exactly zero is shown as a blow on the vent shield. The flare is decided separately, so
// one event can cause both, either or neither.
void ForgeView::HitBy(const sim::SimEvent& e) {
  if (FeedbackRules::BossPartFlares(e)) Hit();
  if (e.Amount == sim::SimScalar::Zero) ConeStruck();
}

void ForgeView::ConeStruck() {
  if (_shield != nullptr) _shield->Struck();
}

// A cancel is latched: OnTelegraphCancelled sets the flag and the next start clears it.
// TrackWindUp passes it on once the wind-up has ended.
void ForgeView::OnTelegraphStarted() { _cancelSeen = false; }

void ForgeView::OnTelegraphCancelled() { _cancelSeen = true; }

// Shakes the view for a tick of the window, at the strength given to GreatForging.
void ForgeView::OnWindowTick(Vec2 at) {
  if (_dead || _loop == nullptr) return;
  if (_onShake) _onShake(at, ForgeLook::ShakeOf(AiAttack::GreatForging));
}

void ForgeView::OnExhaustBurst() {
  if (_dead || _discarded || _loop == nullptr) return;
  // The world that belongs to the events being handled comes first, with the loop's current world
  // as the fallback. The same choice is made in Draw, so both look at the same state.
  const sim::SimWorld* world = _loop->EventWorld();
  if (world == nullptr) world = &_loop->World();
  const sim::EnemyState* body = world->FindEnemy(_enemyId);
  if (body == nullptr) return;
  _burstAt = Now();
  // Without a boss record the burst faces along negative Y.
  const Vec2 facing =
      world->Boss != nullptr ? world->Boss->Facing : Vec2{SimScalar(0), SimScalar(-1)};
  Play(_parts.BurstFx, body->Position, facing, 0.7f, 0.0f);
  if (_onImpact) _onImpact(body->Position, ShakeTier::None, 1.0f);
  if (_onShake) _onShake(body->Position, ForgeLook::ShakeOf(AiAttack::Overheat));
}

void ForgeView::OnAnvilBroke(Vec2 at) {
  if (_dead || _loop == nullptr) return;
  if (_onImpact) _onImpact(at, ShakeTier::None, 0.6f);
}

// Shows the blow of a hazard that has just struck. Size and line come from the record made when
// the hazard was first seen, with tuning values standing in when there is none.
void ForgeView::OnHazardStruck(int hazardId, int kind, Vec2 at) {
  if (_dead || _discarded || _loop == nullptr) return;
  const sim::SimWorld* world = _loop->EventWorld();
  if (world == nullptr) world = &_loop->World();
  // Records hazards not yet seen by a frame, so that one which appears and strikes between two
  // frames can still be found.
  Remember(*world);
  const auto found = SeenAt(_seen, hazardId);
  // Held by value, so it stays usable whatever happens to the entry in _seen.
  const Seen record = found != _seen.end() ? found->second : Seen{};
  const sim::BossState* boss = world->Boss.get();
  const Vec2 facing = boss != nullptr ? boss->Facing : Vec2{SimScalar(0), SimScalar(-1)};
  const auto impact = [&](AiAttack attack) {
    if (_onImpact) _onImpact(at, ShakeTier::None, 1.0f);
    if (_onShake) _onShake(at, ForgeLook::ShakeOf(attack));
  };
  switch (static_cast<HazardKind>(kind)) {
    case HazardKind::StompArea: {
      float radius = record.Radius;
      // Written as a negation so that a NaN radius also falls back to the tier's tuned radius, as
      // zero does.
      if (!(radius > 0.0f))
        radius = F(Tiered(sim::Tuning::StompRadiusTier, boss != nullptr ? TierOf(*boss) : 0));
      // The effect is built for a radius of StompFxRadius, so the quotient is its scale: a blow
      // twice as wide plays at scale 2.
      Play(_parts.StompFx, at, facing, radius / StompFxRadius, 0.0f);
      impact(AiAttack::Stomp);
      break;
    }
    case HazardKind::AnvilCrush: {
      const float base = F(sim::Tuning::AnvilRadius);
      const float radius = record.Radius > 0.0f ? record.Radius : base;
      Play(_parts.CrushFx, at, facing, radius / base, 0.0f);
      impact(AiAttack::AnvilToss);
      // A landed anvil keeps its record, marked as such, and returns before the erase below.
      // Remember drops it later, once its ForgetTick has passed.
      if (found != _seen.end() && record.Kind == static_cast<int>(HazardKind::AnvilCrush)) {
        found->second.Landed = true;
        return;
      }
      break;
    }
    case HazardKind::DormantCrack:
      // The crack's line waits in _blown for the next frame, and FurnaceEffects empties the list
      // at the end of it. Without a record there is no line to queue.
      if (record.Kind == static_cast<int>(HazardKind::DormantCrack))
        _blown.emplace_back(record.From, record.To);
      break;
    case HazardKind::HammerCircle: {
      const float radius =
          record.Radius > 0.0f ? record.Radius : F(sim::Tuning::HammerCircleRadii[0]);
      // Hammer circles borrow the stomp's effect, scaled in the same way, but shake as a
      // HammerSlam.
      Play(_parts.StompFx, at, facing, radius / StompFxRadius, 0.0f);
      impact(AiAttack::HammerSlam);
      break;
    }
    default:
      break;
  }
  if (found != _seen.end()) _seen.erase(found);
}

// Tells whether this boss is winding up its FurnaceVent, and where. The position is zeroed first,
// so a false answer leaves no stale point in it.
bool ForgeView::VentSucking(Vec2& at) const {
  at = Vec2{};
  if (_dead || _discarded || _loop == nullptr) return false;
  const sim::SimWorld* world = _loop->EventWorld();
  if (world == nullptr) world = &_loop->World();
  const sim::BossState* boss = world->Boss.get();
  const sim::EnemyState* body = world->FindEnemy(_enemyId);
  if (boss == nullptr || body == nullptr || boss->EnemyId != _enemyId) return false;
  if (!ForgeLook::Winding(boss->Ai.State) || boss->Ai.State.Attack != AiAttack::FurnaceVent)
    return false;
  at = body->Position;
  return true;
}

// Freezes what the death animation starts from: the time, the shown pose and the place. A second
// call does nothing, so the animation cannot restart.
void ForgeView::Die() {
  if (_dead) return;
  _dead = true;
  _deadAt = Now();
  _deathFrom = _pose;
  const platform::Vector3 placed = Transform().Position();
  // The height is dropped because the body may be mid-hop or partly sunk when it dies.
  _deadFloor = {placed.x, 0.0f, placed.z};
  _deadSim = game::SimSpace::ToSim(_deadFloor);
  ForgeFootfalls::Raise(_gait.Die(), FootAt(true, Transform().Position()),
                        FootAt(false, Transform().Position()), 0.0f);
  ClearCombatPresentation();
}

// Removes what belongs to a living fight: running effects, telegraphs, cracks, haze, anvils and
// the dazed mark.
void ForgeView::ClearCombatPresentation() {
  ReleaseShowings();
  _attackVfx.Clear();
  if (_tele != nullptr) _tele->Clear();
  if (_net != nullptr) _net->Clear();
  _live.clear();
  _rims.clear();
  HideHaze();
  HideAnvils();
  BackPlates(0.0f, 0.0f);
  if (EnemyView* enemy = _enemy.Get()) enemy->Dazed = false;
}

// The callbacks go first, because some event handlers test for death but not for _discarded and
// would otherwise still send impacts and shakes. The flag stops Draw for as long as the object
// lingers.
void ForgeView::Discard() {
  _onImpact = nullptr;
  _onShake = nullptr;
  _discarded = true;
  ReleaseShowings();
  _attackVfx.Clear();
  platform::Destroy(GameObject());
}

// The telegraphs, shield and crack network hang under the _shapes object, so they are taken down
// before it is destroyed.
void ForgeView::OnDestroy() {
  ReleaseShowings();
  _attackVfx.Clear();
  if (_tele != nullptr) _tele->Destroy();
  _tele.reset();
  if (_shield != nullptr) _shield->Destroy();
  _shield.reset();
  if (_net != nullptr) _net->Destroy();
  _net.reset();
  _rig.reset();
  if (platform::GameObject* shapes = _shapes.Get()) platform::Destroy(*shapes);
  _shapes = nullptr;
  _haze = nullptr;
  _hazeMaterial.reset();
  _hazeMesh.reset();
}

platform::Transform* ForgeView::Shapes() const {
  platform::GameObject* shapes = _shapes.Get();
  return shapes != nullptr ? &shapes->Transform() : nullptr;
}

// Plays a one-shot on the ground and lists it in _showings so that it can be cut short. Gives null
// when the effect has no name or template, or when no showing could be made.
platform::GameObject* ForgeView::Play(const std::string& effect, Vec2 at, Vec2 facing, float scale,
                                      float height) {
  if (effect.empty() || !platform::Assets::Detail::HasTemplate(effect)) return nullptr;
  const Vector3 d = game::SimSpace::ToWorld(facing, 0.0f);
  // A facing shorter than 0.01 has no usable direction, and normalising a zero vector would give
  // NaN, so the effect is then left unturned.
  const Quaternion rotation = glm::dot(d, d) > 0.0001f
                                  ? glm::quatLookAtLH(glm::normalize(d), platform::Axes::Up)
                                  : platform::IdentityRotation;
  // Showings that have played out are switched off (kept) or gone.
  std::erase_if(_showings, [](const platform::Ref<platform::GameObject>& ref) {
    return !ref || !ref->ActiveSelf() || ref->Destroying();
  });
  // The extra 0.04 lifts the effect just off the floor.
  OneShotEffect* shot =
      EffectMoments::PlayOneShot(effect, game::SimSpace::ToWorld(at, height + 0.04f), nullptr);
  if (shot == nullptr) return nullptr;
  platform::GameObject* made = &shot->GameObject();
  made->Transform().SetRotation(rotation);
  // Effects started after death are not listed, so ReleaseShowings does not cut them off.
  if (!_dead) _showings.emplace_back(made);
  made->Transform().SetLocalScale(Vector3(scale));
  return made;
}

// Records each hazard this view draws when it first appears, then drops outdated records. Later
// strikes can rely on the record even after the hazard has left the world.
void ForgeView::Remember(const sim::SimWorld& world) {
  for (const auto& h : world.Hazards) {
    if (h == nullptr || !DrawnHere(h->Kind)) continue;
    const auto at = std::lower_bound(_seen.begin(), _seen.end(), h->Id, ById);
    // A known hazard is left as first recorded. For an anvil this matters: its launch point is the
    // hand at the moment of release, and reading it again would move the start of the flight.
    if (at != _seen.end() && at->first == h->Id) continue;
    Seen s;
    s.Kind = static_cast<int>(h->Kind);
    s.From = h->Position;
    s.To = h->SegmentEnd;
    s.Radius = F(h->Radius);
    s.LiveTick = h->LiveTick;
    // Records outlive their hazard by 30 ticks. A stomp live at tick 100 is kept through tick 130
    // and dropped at 131. A DormantCrack counts from its end when that is later.
    s.ForgetTick =
        (h->Kind == HazardKind::DormantCrack ? std::max(h->LiveTick, h->EndTick) : h->LiveTick) +
        30;
    if (h->Kind == HazardKind::AnvilCrush) {
      // The fallback launch point, 5.5 above the view's position, is used when no held anvil is
      // showing.
      s.Launch = Transform().Position() + platform::Axes::Up * 5.5f;
      s.LaunchTurn = platform::IdentityRotation;
      s.HasLaunchTurn = false;
      // It leaves from the hand that held it up.
      if (platform::Transform* held = _held.Get();
          held != nullptr && held->GameObject().ActiveSelf()) {
        s.Launch = held->Position();
        s.LaunchTurn = held->Rotation();
        s.HasLaunchTurn = true;
      }
    }
    // Inserting at the place the search found keeps _seen sorted by id.
    _seen.emplace(at, h->Id, s);
  }
  std::erase_if(_seen,
                [&world](const auto& entry) { return entry.second.ForgetTick < world.Tick; });
}

const ForgeView::Seen* ForgeView::Remembered(int hazardId) const noexcept {
  const auto found = SeenAt(_seen, hazardId);
  return found != _seen.end() ? &found->second : nullptr;
}

// ----- Pure steps -----

float ForgeView::SettledSink(sim::StateId state, float since, bool inRift, bool opening) {
  // While Sunk, the depth grows with time; while Emerging it shrinks, so half of BossEmergeSeconds
  // gives 0.5. The opening reports 0 here because PlaceBody adds the intro's own depth.
  if (state.Stage == AiStage::Sunk) return Clamp01(since / SinkSeconds());
  if (inRift || state.Stage != AiStage::Emerging || opening) return inRift ? 1.0f : 0.0f;
  return 1.0f - Clamp01(since / F(sim::Tuning::BossEmergeSeconds));
}

// States in which the feet hold still; MoveBody passes the answer on to the stride. GreatForging
// plants the boss except while it walks in its Chase stage.
bool ForgeView::Planted(sim::StateId state) noexcept {
  if (state.Attack == AiAttack::GreatForging) return state.Stage != AiStage::Chase;
  if (state == sim::StateId(AiAttack::HammerSlam, AiStage::Recovery)) return true;
  return state == sim::StateId(AiAttack::Overheat, AiStage::Stand);
}

// The back vents' strength during an Overheat stand. It rises over the first 0.3 seconds and falls
// over the last 0.3, taking whichever edge is nearer: 0.15 seconds after the start gives 0.5. A
// stand shorter than 0.6 seconds never reaches 1.
float ForgeView::VentLevel(const sim::AiState& ai, float fine) noexcept {
  if (!(ai.State == sim::StateId(AiAttack::Overheat, AiStage::Stand))) return 0.0f;
  const float t = TickSeconds();
  return Clamp01(std::min((fine - static_cast<float>(ai.StateStartTick)) * t,
                          (static_cast<float>(ai.StateEndTick) - fine) * t) /
                 0.3f);
}

// Positive degrees turn from X toward Y, so (1, 0) turned by 90 becomes (0, 1), within rounding.
Vec2 ForgeView::Rotate(Vec2 direction, float degrees) {
  const float a = degrees * Pi / 180.0f;
  const float x = F(direction.X);
  const float y = F(direction.Y);
  return Vec2{sim::FromSingle(x * std::cos(a) - y * std::sin(a)),
              sim::FromSingle(x * std::sin(a) + y * std::cos(a))};
}

// Sparks to emit this frame. With u spread evenly over 0 to 1, the fraction lost to rounding evens
// out over many frames. At progress 0.5, a second left and a frame of 0.02, the rate is 53 and
// 1.06 sparks are due: u of 0.5 gives 1, u of 0.95 gives 2. The last 0.3 seconds add a surge.
int ForgeView::RimSparkCount(float progress, float secondsLeft, float dt, float u) noexcept {
  const float rate = 140.0f * progress * progress + 18.0f + (secondsLeft < 0.3f ? 260.0f : 0.0f);
  const int count = static_cast<int>(std::floor(rate * dt + u));
  return count < 1 ? 0 : std::min(count, MaxRimSparks);
}

// Decides from the state that follows a wind-up whether its blow landed. Staying in the same
// attack means it did. So does already turning or winding up for another one, since the stage
// between can pass unseen between two frames. A change to GreatForging, Overheat or no attack does
// not count.
bool ForgeView::Struck(sim::StateId now, BossAttack wound) {
  if (wound == BossAttack::None) return false;
  if (sim::AiAttacks::Of(wound) == now.Attack) return true;
  return now.Attack != AiAttack::None && now.Attack != AiAttack::GreatForging &&
         now.Attack != AiAttack::Overheat &&
         (now.Stage == AiStage::Turn || now.Stage == AiStage::WindUp);
}

// ----- The frame -----

void ForgeView::Vacant(float dt) {
  // Clears the stage while the boss or its body is absent from the world. The time step is still
  // needed, because the plates' heat changes over time.
  ReleaseShowings();
  _attackVfx.Clear();
  if (_tele != nullptr) _tele->Clear();
  if (_net != nullptr) _net->Clear();
  HideHaze();
  HideAnvils();
  BackPlates(0.0f, 0.0f);
  PlateHeat(false, dt);
  Light(_parts.Furnace, 0.0f);
  Light(_parts.HammerHead, 0.0f);
  if (EnemyView* enemy = _enemy.Get()) enemy->Dazed = false;
}

void ForgeView::Draw() {
  if (_loop == nullptr || _discarded) return;
  const float dt = platform::Time::DeltaTime();
  if (_dead) return DrawDeath(dt);
  const sim::SimWorld* eventWorld = _loop->EventWorld();
  const sim::SimWorld& world = eventWorld != nullptr ? *eventWorld : _loop->World();
  const sim::BossState* bossState = world.Boss.get();
  const sim::EnemyState* bodyState = world.FindEnemy(_enemyId);
  // The world's boss record may belong to a different body, so the id is checked before anything
  // is drawn from it.
  if (bossState == nullptr || bodyState == nullptr || bossState->EnemyId != _enemyId)
    return Vacant(dt);
  Frame f{.World = world, .Boss = *bossState, .Body = *bodyState, .Dt = dt};
  // The order matters. The clocks feed all that follows, the wind-up must be tracked before the
  // pose is chosen, accents must change the goal before it is shown, and the body is placed from
  // the pose just shown.
  ReadClocks(f);
  TurnToFacing(f);
  SettleSink(f);
  MarkEdges(f);
  TrackWindUp(f);
  ForgeLook::HammerPose goal = TargetPose(f);
  ExhaustAccents(f, goal);
  ShowPose(f, goal);
  PlaceBody(f);
  MoveBody(f);
  DrawTelegraphs(f);
  StuckCue(f.State);
  DrawCrackNetwork(f);
  FurnaceEffects(f);
}

void ForgeView::ReadClocks(Frame& f) {
  // A tick with a fraction, so the timings derived from it move smoothly between simulation ticks.
  f.Fine = _loop->WarningTick();
  f.Tier = TierOf(f.Boss);
  Remember(f.World);
  f.State = f.Boss.Ai.State;
  f.Phase = StateClock::Phase(f.Boss.Ai, f.Fine);
  f.Since = StateClock::Since(f.Boss.Ai, f.Fine);
}

// Turns the view toward its facing and notes how far it turned, which MoveBody changes into steps.
void ForgeView::TurnToFacing(Frame& f) {
  platform::Transform& self = Transform();
  const float oldYaw = YawOf(self.Rotation());
  const Vec2 dir = WalkFacing(f.Boss, f.Body);
  const Quaternion target = ViewMotion::Facing(dir, self.Rotation());
  const int released =
      f.State.Attack == AiAttack::AnvilToss ? static_cast<int>(f.Boss.Marks.size()) : 0;
  // A rise in the number of marks means an anvil has just been released. The view then snaps to
  // its target, so the throw does not leave at an angle it is still easing toward.
  if (released > _anvilReleaseCount)
    self.SetRotation(target);
  else
    self.SetRotation(ViewMotion::Turn(self.Rotation(), target,
                                      f.State.Stage == AiStage::Turn ? 30.0f : 14.0f, f.Dt));
  _anvilReleaseCount = released;
  // Wrapped so that crossing the seam reads as a small turn: from 179 to -179 is 2 degrees, not
  // -358.
  f.YawDelta = Wrap(YawOf(self.Rotation()) - oldYaw);
}

// Moves the sink depth toward the rift or the floor at a steady rate.
void ForgeView::SettleSink(Frame& f) {
  const sim::AiState& ai = f.Boss.Ai;
  f.InRift = f.Boss.InRift();
  f.Bursting = f.State == sim::StateId(AiAttack::GreatForging, AiStage::Bursting);
  // The first frame takes its values straight from the state, so a view bound mid-fight does not
  // replay a sink, a burst or a heating that has already happened.
  if (!_settled) {
    _settled = true;
    _sunk = SettledSink(f.State, f.Since, f.InRift, f.Boss.OpeningIntro());
    _pulses = f.Bursting && f.Fine > static_cast<float>(ai.StateStartTick) ? 1 : 0;
    // The plates reach full heat half a second into the stand; 0.25 seconds gives 0.5.
    _plateHeat = f.State == sim::StateId(AiAttack::Overheat, AiStage::Stand)
                     ? Clamp01(2.0f * f.Since)
                     : 0.0f;
  }
  const float rate = f.InRift ? 1.0f / SinkSeconds() : 1.0f / F(sim::Tuning::BossEmergeSeconds);
  const float sinkTarget = f.InRift ? 1.0f : 0.0f;
  // The step is limited to the distance left, so the depth stops on its target without
  // overshooting.
  _sunk += std::clamp(sinkTarget - _sunk, -rate * f.Dt, rate * f.Dt);
}

void ForgeView::MarkEdges(Frame& f) {
  f.Staggered = f.State.Stage == AiStage::Staggered;
  if (EnemyView* enemy = _enemy.Get()) enemy->Dazed = f.Staggered;
  Edges(f.Boss, f.Body, f.Staggered, f.InRift);
}

// Follows wind-ups from frame to frame: notices a new one, resolves the one that ended and starts
// the attack clip near the end.
void ForgeView::TrackWindUp(Frame& f) {
  const sim::AiState& ai = f.Boss.Ai;
  const bool winding = ForgeLook::Winding(f.State);
  f.Winding = winding;
  f.Wind = winding ? f.Phase : 1.0f;
  // A changed start tick marks a new wind-up even when the previous frame was winding too, as with
  // two attacks back to back.
  const bool fresh = winding && (!_wasWinding || ai.StateStartTick != _windStart);
  // Has to run before _windAttack is overwritten below, since it asks about the wind-up that has
  // just ended.
  if (_wasWinding && (!winding || ai.StateStartTick != _windStart) && Struck(f.State, _windAttack))
    Resolved(f.Body, f.Boss, f.Tier);
  if (!winding) {
    _clipStarted = false;
    _wasWinding = false;
  }
  if (fresh) {
    // When the loop does not run the simulation itself, a new wind-up clears the cancel latch from
    // the state alone, without waiting for a TelegraphStarted event.
    if (!_loop->OwnsSimulation()) _cancelSeen = false;
    _clipStarted = false;
    _windStart = ai.StateStartTick;
    // The pose shown at this moment is where the wind-up blends from. It is used only if some pose
    // has been shown before.
    _carryFrom = _pose;
    _carrySet = _poseSeeded;
  }
  if (winding) {
    _windAttack = sim::AiAttacks::ToBoss(f.State.Attack);
    _wasWinding = true;
    _windFacing = f.Boss.Facing;
    // The clip starts once per wind-up, when at most 0.28 seconds remain, and _clipStarted is set
    // even for attacks that have no clip.
    if (!_clipStarted && (static_cast<float>(ai.StateEndTick) - f.Fine) * TickSeconds() <= 0.28f) {
      _clipStarted = true;
      const bool clip =
          _windAttack == BossAttack::HammerSlam || _windAttack == BossAttack::ForgeSweep ||
          _windAttack == BossAttack::GreatForging || _windAttack == BossAttack::FurnaceVent;
      if (clip) {
        ++_attackClips;
        if (EnemyView* enemy = _enemy.Get()) enemy->PlayAttack();
      }
    }
  }
  // Held back while the state still winds, because the cancel event can be seen before the state
  // changes.
  f.Cancelled = _cancelSeen && !winding;
}

// Chooses the pose the body should take, before accents and smoothing.
ForgeLook::HammerPose ForgeView::TargetPose(Frame& f) {
  const sim::AiState& ai = f.Boss.Ai;
  ForgeLook::Inputs& inputs = f.Inputs;
  inputs.State = f.State;
  inputs.Phase = f.Phase;
  inputs.Since = f.Since;
  inputs.StompBeat = StompBeat(f.World, f.Fine);
  inputs.Tier = f.Tier;
  inputs.Floor = f.Boss.Floor;
  inputs.Time = f.Fine * TickSeconds();
  ForgeLook::HammerPose goal = ForgeLook::Pose(inputs);
  f.IntroSince = ForgeLook::IntroSince(ai, f.Boss.OpeningIntro(), f.Fine);
  // A negative time means that no intro is running. During one, its pose replaces the attack's and
  // its beats are played.
  if (f.IntroSince >= 0.0f) {
    goal = ForgeLook::IntroPose(f.IntroSince, inputs.Time);
    IntroBeats(f.Boss, f.Body, f.IntroSince);
  } else {
    if (f.Winding && _carrySet) goal = ForgeLook::Carry(_carryFrom, goal, f.Since);
    const float pivot = StateClock::TurnPivot(ai, f.Fine);
    if (pivot > 0.0f) ForgeLook::TurnPose(goal, TurnSide(f.World, f.Boss, f.Body, ai), pivot);
  }
  return goal;
}

// Works out the furnace's levels for this frame and adds their accents to the goal. The levels
// stay in the Frame, where the telegraphs and the vents read them too.
void ForgeView::ExhaustAccents(Frame& f, ForgeLook::HammerPose& goal) {
  const sim::AiState& ai = f.Boss.Ai;
  f.SecondsLeft = (static_cast<float>(ai.StateEndTick) - f.Fine) * TickSeconds();
  f.M = ForgeLook::ExhaustPulseLevel(f.State, f.Phase, f.SecondsLeft);
  // The stronger of the exhaust pulse and the back vents, so that the two do not add up.
  f.L = std::max(f.M, VentLevel(ai, f.Fine));
  f.Tell = ForgeLook::ExhaustPulseTell(f.State);
  f.Pulsing = ForgeLook::ExhaustPulsing(f.State);
  f.J = f.Tell
            ? ForgeLook::ShudderJolt(
                  f.Phase, static_cast<float>(ai.StateEndTick - ai.StateStartTick) * TickSeconds())
            : 0.0f;
  // The kick's clock starts one tick after the state does: at start plus 1 it reads zero.
  f.K = f.Pulsing ? ForgeLook::ReleaseKick((f.Fine - 1.0f - static_cast<float>(ai.StateStartTick)) *
                                           TickSeconds())
                  : 0.0f;
  if (!f.Staggered) Accents(goal, f.M, f.L, f.Tell, f.Pulsing, f.J, f.K);
}

// Exact poses, the intro and the first pose are taken as they are. Smoothing the first would make
// the body slide in from an unset pose; the others would lag behind their timing.
void ForgeView::ShowPose(const Frame& f, const ForgeLook::HammerPose& goal) {
  if (!_poseSeeded || ForgeLook::IsExact(f.Inputs) || f.IntroSince >= 0.0f) {
    _pose = goal;
    _poseSeeded = true;
  } else {
    Smooth(goal, f.Dt);
  }
}

void ForgeView::PlaceBody(Frame& f) {
  platform::Transform& self = Transform();
  f.Sink = Smoothstep(Clamp01(_sunk));
  // The deeper of the two, so the intro's rise shows even though the tracked depth may already be
  // zero.
  if (f.IntroSince >= 0.0f) f.Sink = std::max(f.Sink, ForgeLook::IntroSunk(f.IntroSince));
  const Vector3 placed = self.Position();
  f.Floor = Vector3{placed.x, 0.0f, placed.z};
  // The height is built up from zero each frame, so the last frame's hop or depth is not added
  // again. Fully sunk without a hop, the body stands IntroDepth below the floor.
  Vector3 at{f.Floor.x, _pose.Hop - ForgeLook::IntroDepth * f.Sink, f.Floor.z};
  if (f.Tell && !f.Staggered) {
    const platform::Vector2 offset = ForgeLook::ShudderOffset(f.M, f.J, f.Inputs.Time);
    at.x += offset.x;
    at.z += offset.y;
  }
  self.SetPosition(at);
  _presence = 1.0f - f.Sink;
  if (platform::Transform* model = _parts.Model.Get())
    model->SetLocalScale(_baseScale * _pose.Swell);
}

void ForgeView::MoveBody(const Frame& f) {
  // Held stops the feet. Quiet is wider: it also covers any attack that has a pose of its own.
  const bool held = f.IntroSince >= 0.0f || f.Staggered || f.InRift || Planted(f.State);
  const bool quiet = held || ForgeLook::PoseAttack(f.Inputs) != BossAttack::None;
  // Turning on the spot covers no ground, so the angle turned is converted to radians and then to
  // stride, and the feet step along with the body.
  const float extra = f.State.Stage == AiStage::Turn
                          ? std::abs(f.YawDelta) * Pi / 180.0f * ForgeLook::TurnStepPerRadian
                          : 0.0f;
  Stride(f.Floor, f.Dt, held, quiet, extra);
  SetEmbers(f.Sink < 0.5f);
  PoseBody(_pose.Lean, _pose.Crouch);
  PlaceHammer(f.Sink);
  Furnace(f.Sink);
  DrawShadow(f.Body, f.Sink);
  Anvils(f.World, f.Boss, f.Winding, f.Wind, f.Fine);
}

// Gathers this frame's warning shapes in _live and hands them over with their shared progress and
// the time left.
void ForgeView::DrawTelegraphs(Frame& f) {
  _live.clear();
  _rims.clear();
  f.Centre = _loop->Interpolated(f.Body.Id, f.Body.Position);
  float progress = f.Wind;
  // Without a wind-up the time left starts at one second, clear of the 0.3 below which
  // RimSparkCount adds its surge.
  float left = f.Winding ? f.SecondsLeft : 1.0f;
  if (!f.InRift) {
    if (f.Winding) {
      Describe(f.Boss, _windAttack, f.Centre, f.Tier, _live);
      if (_windAttack == BossAttack::AnvilToss)
        Landing(f.World, f.Boss, f.Fine, _live, progress, left);
      HammerChain(f.World, f.Boss, f.Fine, _live, progress);
    } else {
      if (f.Tell) ExhaustTell(f.Boss, f.Centre, f.Phase, f.Fine, _live, progress, left);
      Landing(f.World, f.Boss, f.Fine, _live, progress, left);
      HammerChain(f.World, f.Boss, f.Fine, _live, progress);
    }
  }
  _rimSparksEmitted = 0;
  if (!_live.empty()) RimSparks(progress, left, f.Dt);
  if (_tele == nullptr) return;
  // Also called with an empty list, so the telegraphs learn of an attack that has ended or been
  // cancelled.
  _tele->Telegraph(_live, EnemyLook::TelegraphColour, progress, left, f.Cancelled,
                   static_cast<int>(f.State.Attack));
  PaintFreely(f);
}

// Draws the marks that sit between BeginPaint and EndPaint. The caller has already checked that
// _tele exists.
void ForgeView::PaintFreely(const Frame& f) {
  _tele->BeginPaint();
  PaintLive(f.Boss, f.Body, f.Centre, f.Winding, f.Wind, f.Fine);
  if (!f.InRift) PulsePaint(f.Boss, f.Centre, f.Tell, f.Pulsing, f.Phase, f.M, f.J, f.K, f.Fine);
  if (_shield != nullptr) _shield->Step(f.Boss.BackConeOnly(), f.Centre, f.Boss.Facing, f.Dt);
  _tele->EndPaint();
}

void ForgeView::DrawCrackNetwork(const Frame& f) {
  if (_net == nullptr) return;
  const float fuse =
      f.State == sim::StateId(AiAttack::GreatForging, AiStage::Fuse) ? f.Phase : 0.0f;
  _net->Draw(f.World, f.Fine, fuse, (Now() - _flashAt) / ForgeLook::FlareSeconds, f.Bursting, f.Dt);
  CrackTips(f.Dt);
}

void ForgeView::FurnaceEffects(const Frame& f) {
  VentEffects(f.Boss, f.Centre, f.Winding, f.Wind, f.M, f.L, f.J, f.Tell, f.Pulsing, f.Staggered,
              f.Fine, f.Dt);
  if (!f.Bursting) _pulses = 0;
  Detonate(f.Body);
  if (f.Bursting) Burn(f.World, f.Dt);
  // Emptied last, so a blown crack is available for exactly one frame's effects.
  _blown.clear();
}

// While chasing toward GreatForging the body faces the spot it walks to, HammerSlamAhead beyond
// the seat along Y. Very close to that spot the direction would jitter, so the boss's own facing
// takes over.
Vec2 ForgeView::WalkFacing(const sim::BossState& boss, const sim::EnemyState& body) const {
  if (boss.Ai.State == sim::StateId(AiAttack::GreatForging, AiStage::Chase)) {
    const Vec2 spot{boss.Seat.X, boss.Seat.Y + sim::Tuning::HammerSlamAhead};
    const Vec2 to = spot - body.Position;
    if (to.LengthSquared().Raw > 429496) return to.Normalized();
  }
  return boss.Facing;
}

// Picks the side for the turning pose, 1 or -1, once per state. Keeping the choice stops the lean
// from flipping when the target crosses behind the boss. Without a target or a usable facing it is
// 1.
float ForgeView::TurnSide(const sim::SimWorld& world, const sim::BossState& boss,
                          const sim::EnemyState& body, const sim::AiState& ai) {
  if (ai.StateStartTick == _turnStart) return _turnSide;
  _turnStart = ai.StateStartTick;
  float side = 1.0f;
  const sim::PlayerState* player = world.FindPlayer(boss.TargetId);
  if (player != nullptr && boss.Facing.LengthSquared().Raw >= 4294) {
    const float facingYaw = YawOf(ViewMotion::Facing(boss.Facing, platform::IdentityRotation));
    const float targetYaw =
        YawOf(ViewMotion::Facing(player->Position - body.Position, platform::IdentityRotation));
    // Wrapping picks the shorter way round: facing 170 with the target at -170 gives 20, so the
    // side is 1.
    side = Wrap(targetYaw - facingYaw) >= 0.0f ? 1.0f : -1.0f;
  }
  _turnSide = side;
  return side;
}

void ForgeView::Edges(const sim::BossState& boss, const sim::EnemyState& body, bool staggered,
                      bool inRift) {
  // The first call only records what it sees, so a view that joins late plays no burst for changes
  // made before it.
  if (!_phaseSeeded) {
    _phaseSeeded = true;
    _phaseSeen = static_cast<int>(boss.Phase);
    _wasInRift = inRift;
    _wasStaggered = staggered;
    return;
  }
  if (static_cast<int>(boss.Phase) != _phaseSeen) {
    _phaseSeen = static_cast<int>(boss.Phase);
    Play(_parts.BurstFx, body.Position, boss.Facing, 1.0f, 0.0f);
  }
  if (inRift != _wasInRift) {
    _wasInRift = inRift;
    // Entering the rift bursts where the body stands; leaving it bursts at the seat, a little
    // larger.
    Play(_parts.BurstFx, inRift ? body.Position : boss.Seat, boss.Facing, inRift ? 0.7f : 0.9f,
         0.0f);
  }
  _wasStaggered = staggered;
  for (const auto& smoke : _parts.VentSmoke) Switch(smoke.Get(), staggered);
  Switch(_parts.Drip.Get(), boss.Ai.State == sim::StateId(AiAttack::HammerSlam, AiStage::Recovery));
}

// How far the most advanced stomp is toward its blow, from 0 to 1, or -1 when there is none. With
// an interval of 20 ticks, a stomp live at 100 reads 0.5 at tick 90.
float ForgeView::StompBeat(const sim::SimWorld& world, float fine) const {
  const int n = sim::Tuning::Ticks(sim::Tuning::StompInterval);
  const float d = n < 2 ? 1.0f : static_cast<float>(n);
  float best = -1.0f;
  for (const auto& h : world.Hazards)
    if (h != nullptr && h->Kind == HazardKind::StompArea)
      best = std::max(best, Clamp01((fine - static_cast<float>(h->LiveTick - n)) / d));
  return best;
}

void ForgeView::IntroBeats(const sim::BossState& boss, const sim::EnemyState& body, float since) {
  // A negative index means the beats have not been placed yet. The first one not more than
  // IntroBeatLate overdue comes next; if all three are too old, the index stays at 3 and none
  // plays.
  if (_introBeat < 0) {
    _introBeat = 3;
    for (int b = 0; b < 3; ++b)
      if (IntroBeatAt(b) + IntroBeatLate >= since) {
        _introBeat = b;
        break;
      }
  }
  // A loop, because one long frame can pass more than one beat. Each is counted off before its
  // lateness is tested, so a skipped beat is not tried again.
  while (_introBeat < 3 && since >= IntroBeatAt(_introBeat)) {
    const int b = _introBeat++;
    if (IntroBeatAt(b) + IntroBeatLate < since) continue;
    ++_introBeatsPlayed;
    if (b == 0) {
      Play(_parts.BurstFx, boss.Seat, boss.Facing, 1.0f, 0.0f);
    } else if (b == 1) {
      if (_onImpact) _onImpact(body.Position, ShakeTier::None, 1.0f);
    } else {
      const Vec2 at = ForgeLook::Impact(body.Position, boss.Facing);
      if (_onImpact) _onImpact(at, ShakeTier::None, 1.0f);
      if (_onShake) _onShake(at, ShakeTier::Heavy);
      Play(_parts.SlamFx, at, boss.Facing, 1.2f, 0.0f);
      Play(_parts.BurstFx, body.Position, boss.Facing, 0.8f, 0.0f);
      _hitAt = Now();
    }
  }
}

// Visits the object references among the parts, so that a copied view can be pointed at its own
// objects. Effect names are plain strings and need no visit. A new reference part has to be added
// here.
void ForgeView::EachReference(platform::ReferenceWalk& walk) {
  walk(_parts.Model);
  walk(_parts.Hammer);
  walk(_parts.Furnace);
  walk(_parts.HammerHead);
  walk(_parts.HeadEmbers);
  walk(_parts.Shimmer);
  walk(_parts.Embers);
  walk(_parts.Chimneys);
  walk(_parts.GlowCards);
  walk(_parts.RimSparks);
  walk(_parts.VentSmoke);
  walk(_parts.Drip);
  walk(_parts.Inhale);
  walk(_parts.CrackSmoke);
  walk(_parts.CrackFire);
  walk(_parts.ExhaustFlame);
  walk(_parts.Anvil);
}

// Copies carry over nothing but the parts. The loop, callbacks and clocks start fresh, so a copy
// draws nothing until it has had its own Bind.
void RegisterForgeViewCopyHook() {
  // The parts go across as they are; the copy points them at its own.
  platform::CopyHooks::Register<ForgeView>(
      [](const ForgeView& from, platform::GameObject& to, const platform::CopyMap&) -> ForgeView& {
        auto& made = to.AddComponent<ForgeView>();
        made.SetParts(from.TemplateParts());
        return made;
      });
}

}  // namespace presentation
