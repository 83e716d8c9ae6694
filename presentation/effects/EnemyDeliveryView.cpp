/*
 * Draws what enemies throw and send, once per frame, from the simulation's state: aiming arcs
 * during a wind-up, then shells, healing orbs and shield waves in flight, then blasts, pulses and
 * buff rings on arrival. Draw notes the keys it has drawn, and whatever it did not see this pass
 * goes back to a pool. Ready-made objects sit in two stores: pools, which the drawing takes from,
 * and spares, which Reserve renews and moves into the pools. The side that owns the simulation
 * reacts to its frame events, while a guest waits for its presentation clock to reach confirmed
 * ticks. Show has to hand over a loop before Draw does anything.
 */
#include "presentation/effects/EnemyDeliveryView.h"

#include <algorithm>
#include <limits>
#include <string>

#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "presentation/effects/ShieldWaveViews.h"
#include "presentation/enemies/EnemyTrajectoryView.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/enemies/HealingOrbView.h"
#include "presentation/enemies/KeptNodes.h"
#include "presentation/enemies/RallyBuffUp.h"
#include "presentation/kit/ElementPalette.h"
#include "presentation/kit/EnemyLook.h"
#include "presentation/looks/TelegraphView.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/EnemyCatalog.h"
#include "sim/core/records/EnemyDeliveryState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/enemies/EnemyAttacks.h"
#include "sim/enemies/EnemySupportSystem.h"
#include "sim/runs/waves/WaveDirector.h"

namespace presentation {

namespace {

using platform::Color;
using platform::Vector3;

constexpr platform::Color HostileRim{1.0f, 0.06f, 0.1f, 1.0f};
// A guest's moment reached this many ticks late is not shown.
constexpr int LateTicks = 5;
// The simulation's bombard trigger range, and the pushes that clear a
// landing point of the walls.
const float BombardRange = sim::ToSingle(sim::EnemyAttacks::BombardRange);
constexpr float LandingPushes = static_cast<float>(sim::EnemyAttacks::LandingPushes);

bool Contains(const std::vector<int>& keys, int key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Accepts null, so callers can pass on a reference whose object is already gone. Switching off
// first takes the object out of the scene whenever Destroy takes effect.
void Kill(platform::GameObject* object) {
  if (object == nullptr) return;
  object->SetActive(false);
  platform::Destroy(*object);
}

// As a copy's systems draw theirs when it is made: each object's, then its
// children's, in tree order.
void Seed(platform::Transform& at) {
  // One number is drawn per particle system, so the order of this walk decides which seed a system
  // gets. Reserve is what leads here, through the RenewSpare pair, and it puts the global stream
  // back when it is done.
  for (const auto& component : at.GameObject().Components())
    if (auto* system = dynamic_cast<platform::ParticleSystem*>(component.get()))
      system->SetRandomSeed(platform::Random::Global().NextUInt());
  for (int i = 0; i < at.ChildCount(); ++i) Seed(at.Child(i));
}

}  // namespace

EnemyDeliveryView::~EnemyDeliveryView() = default;

// Can be called repeatedly: with the same loop, room and baseline it keeps what is drawn and just
// takes the new references. A change in one of those three clears the views first.
void EnemyDeliveryView::Show(const game::GameLoop& loop, const EnemyViews* enemies,
                             platform::MaterialPtr buffRing, const TelegraphView* telegraph) {
  // A baseline of -1 means no confirmed outcomes have been gone through since the last reset, so
  // the first baseline does not count as a change. The value is set in PlayConfirmedOutcomes,
  // which runs for guests, so on the owning side it stays -1 and this branch clears nothing.
  if (_loop == &loop && _outcomeRoom == loop.ConfirmedRoomGeneration) {
    // A new baseline drops what was drawn from the old one.
    if (_outcomeBaseline >= 0 && _outcomeBaseline != loop.ConfirmedBaselineGeneration) {
      Clear();
      _outcomeBaseline = -1;
    }
  } else {
    Clear();
    _loop = &loop;
    _outcomeBaseline = -1;
    _outcomeRoom = loop.ConfirmedRoomGeneration;
    // Goes back to 0 for a new loop or room but not for a new baseline in the same room, so
    // outcomes already passed there are not played a second time.
    _playedOutcome = 0;
  }
  _enemies = enemies;
  // Rings still playing in _buffUps are left to finish; ReturnBuff sees their old material and
  // destroys them instead of pooling them.
  if (buffRing != _buffRing) {
    // Kept rings wear the material they were made with.
    for (auto& ring : _buffPool) Kill(ring ? &ring->GameObject() : nullptr);
    _buffPool.clear();
    for (auto& ring : _spareRings) Kill(ring ? &ring->GameObject() : nullptr);
    _spareRings.clear();
  }
  _buffRing = std::move(buffRing);
  // Landings copied from an earlier telegraph are not touched here. MakeLanding compares
  // LandingPrefab with this pointer and replaces them when they are next needed or reserved.
  _telegraph = telegraph;
}

// Null covers three cases alike: no map given, no entry for the enemy, or an entry whose view is
// gone. Callers fall back to simulation positions then.
EnemyView* EnemyDeliveryView::LiveView(int enemyId) const {
  if (_enemies == nullptr) return nullptr;
  const auto found = _enemies->find(enemyId);
  return found != _enemies->end() ? found->second.Get() : nullptr;
}

Vector3 EnemyDeliveryView::LaunchPoint(int owner, Vector3 fallback) const {
  if (EnemyView* view = LiveView(owner)) return view->CastOrigin();
  return fallback;
}

const EnemyDeliveryView::Delivery* EnemyDeliveryView::DeliveryOf(int key) const {
  const auto found = _views.find(key);
  return found != _views.end() ? found->second.get() : nullptr;
}

ShieldWaveView* EnemyDeliveryView::WaveOf(int deliveryId) const {
  const auto found = _waves.find(deliveryId);
  return found != _waves.end() ? found->second.Get() : nullptr;
}

ShieldWaveWarningView* EnemyDeliveryView::WarningOf(int enemyId) const {
  const auto found = _waveWarnings.find(enemyId);
  return found != _waveWarnings.end() ? found->second.Get() : nullptr;
}

// New bursts are appended, so walking backwards finds the newest. Entries that hold a muzzle blast
// have no View and are passed over.
HealingOrbView* EnemyDeliveryView::LastExplosion() const noexcept {
  for (auto it = _bursts.rbegin(); it != _bursts.rend(); ++it)
    if (HealingOrbView* view = it->View.Get()) return view;
  return nullptr;
}

RallyBuffUp* EnemyDeliveryView::BuffOf(int enemyId) const {
  const auto found = _buffUps.find(enemyId);
  return found != _buffUps.end() ? found->second.Get() : nullptr;
}

// Does not return null: references to destroyed objects are popped and dropped until a live one
// turns up, and an empty pool leads to a new object. A reused one keeps the state it was returned
// with, apart from being switched on.
template <class T>
T* EnemyDeliveryView::TakeComponent(std::vector<platform::Ref<T>>& pool, const char* name) {
  while (!pool.empty()) {
    T* component = pool.back().Get();
    pool.pop_back();
    if (component != nullptr) {
      component->GameObject().SetActive(true);
      return component;
    }
  }
  platform::GameObject& object = platform::GameObject::Create(name, &Transform());
  return &object.AddComponent<T>();
}

// A full pool destroys the component's whole object, so the caller must not use the reference
// after this call.
template <class T>
void EnemyDeliveryView::ReturnComponent(std::vector<platform::Ref<T>>& pool, T& component) {
  component.GameObject().SetActive(false);
  if (static_cast<int>(pool.size()) < RetainedPerKind)
    pool.emplace_back(component);
  else
    platform::Destroy(component.GameObject());
}

// Wind-ups pass a negated enemy id and flights pass their delivery id, both into the same map. The
// heal flag matters just when the key is new, as it picks the pool and the kind of orb.
EnemyDeliveryView::Delivery& EnemyDeliveryView::Get(int key, bool heal) {
  if (auto found = _views.find(key); found != _views.end()) return *found->second;
  auto& pool = heal ? _healPool : _mortarPool;
  std::unique_ptr<Delivery> d;
  while (!pool.empty() && d == nullptr) {
    d = std::move(pool.back());
    pool.pop_back();
    // A record can outlive its scene object; such a one is dropped and the loop tries the next.
    if (!d->Root) d.reset();
  }
  if (d == nullptr) d = NewDelivery(heal);
  d->Root->SetName("EnemyArc-" + std::to_string(key));
  // A reused delivery still has the parts of its last flight, so they are set to the look of a
  // wind-up: arc on, the rest off. The drawing code then switches on what it needs.
  if (d->Arc) d->Arc->GameObject().SetActive(true);
  if (d->Warning) d->Warning->GameObject().SetActive(false);
  if (d->Landing) d->Landing->GameObject().SetActive(false);
  if (d->Orb) d->Orb->SetActive(false);
  d->Root->SetActive(true);
  // The reference is taken before the pointer moves into the map. It stays good afterwards because
  // the Delivery itself lives on the heap and does not move.
  Delivery& made = *d;
  _views.Put(key, std::move(d));
  return made;
}

std::unique_ptr<EnemyDeliveryView::Delivery> EnemyDeliveryView::NewDelivery(bool heal,
                                                                            bool prepared) {
  auto d = std::make_unique<Delivery>();
  d->Heal = heal;
  platform::GameObject& root = platform::GameObject::Create("Enemy delivery", &Transform());
  d->Root = root;
  // A shell's lines made with their objects, so the objects come in tree
  // order, as a spare's do once renewed.
  const bool lines = prepared && !heal;
  d->Arc =
      platform::GameObject::Create("Arc", &root.Transform()).AddComponent<EnemyTrajectoryView>();
  if (lines) d->Arc->Prepare(_arcDashes);
  d->Warning = platform::GameObject::Create("Landing", &root.Transform())
                   .AddComponent<EnemyTrajectoryView>();
  // No dashes are asked for here, since this view is drawn with Circle and not as an arc.
  if (lines) d->Warning->Prepare(0);
  return d;
}

// Wind-ups count as well as shells in flight, because both sit in _views with Heal false.
int EnemyDeliveryView::DrawnCount(bool heal) const noexcept {
  int drawn = 0;
  for (const auto& [key, d] : _views)
    if (d->Heal == heal) ++drawn;
  return drawn;
}

// An upper bound on the dashes an enemy's arc can need, so the lines can be made ahead. It takes
// the longest range, adds the distance a landing point may be pushed off walls, and for a bombard
// adds the body's radius to both reach and height. Attacks without an arc give 0.
int EnemyDeliveryView::ArcRoom(const sim::EnemyState& enemy) const {
  const float radius = sim::ToSingle(enemy.Radius);
  const float pushed = LandingPushes * radius;
  if (enemy.Attack == sim::AttackKind::Leap)
    return EnemyTrajectoryView::DashesFor(sim::ToSingle(sim::Tuning::LeaperFarRange) + pushed, 0.0f,
                                          EnemyLook::LeapApex);
  if (enemy.Attack != sim::AttackKind::Bombard) return 0;
  // A bombard leaves the barrel's mouth, somewhere on the body.
  float lift = BombardLift;
  if (const EnemyView* view = LiveView(enemy.Id)) lift = std::max(lift, view->CastOrigin().y);
  return EnemyTrajectoryView::DashesFor(BombardRange + pushed + radius, lift + radius,
                                        EnemyLook::MortarApex);
}

// Leaves d with a landing copied from the current telegraph, or with none when there is no
// telegraph. Calling it again with nothing changed does no work, so DrawFlight can call it each
// frame.
void EnemyDeliveryView::MakeLanding(Delivery& d) {
  // If the landing object is gone, the prefab it came from is forgotten too, so the two fields
  // keep agreeing.
  if (!d.Landing) d.LandingPrefab = nullptr;
  if (d.Landing && d.LandingPrefab != _telegraph) {
    platform::Destroy(d.Landing->GameObject());
    d.Landing = nullptr;
    // A new copy has not been shown its shell yet; clearing the flag makes DrawFlight call
    // ShowLanding on it, even in the middle of a flight.
    d.LandingBound = false;
    d.LandingPrefab = nullptr;
  }
  if (d.Landing || _telegraph == nullptr) return;
  platform::GameObject& copy =
      platform::Assets::Instantiate(_telegraph->GameObject(), &d.Root->Transform());
  copy.SetActive(true);
  d.Landing = copy.GetComponent<TelegraphView>();
  d.LandingPrefab = _telegraph;
}

void EnemyDeliveryView::PrepareLanding(Delivery& d) {
  MakeLanding(d);
  TelegraphView* landing = d.Landing.Get();
  if (landing == nullptr) return;
  landing->Prepare();
  if (_loop != nullptr) {
    // Shown once for a stand-in shell, so its block holds what a landing
    // writes before the first real one.
    sim::EnemyDeliveryState shell;
    shell.ReleaseTick = _loop->World().Tick;
    shell.ArrivalTick = shell.ReleaseTick + 1;
    landing->ShowLanding(*_loop, shell);
    landing->End();
  }
  landing->GameObject().SetActive(false);
}

// Fills the pools for the given numbers before the objects are needed. The reserved numbers just
// grow until Clear resets them, so passing zeros, as Draw does for a longer arc, leaves the counts
// alone and raises the dashes.
void EnemyDeliveryView::Reserve(int launchers, int menders, int arcDashes) {
  launchers = std::clamp(launchers, 0, RetainedPerKind / 2);
  // The halves keep the fill loop below finite. Pulses want launchers plus menders, and
  // ReturnComponent stops pooling at RetainedPerKind. With a limit of 16, both clamp to 8 and
  // pulses want at most 16, which still fits; a higher want would have new views destroyed on
  // return and the loop would not end.
  menders = std::clamp(menders, 0, RetainedPerKind / 2);
  // Worked out from the menders reserved so far, not from the argument. This notices a ring pool
  // that Show emptied for a new material even when the counts have not risen.
  const int rings = _buffRing ? 2 * _reservedMenders : 0;
  const bool buffs = static_cast<int>(_buffPool.size() + _buffUps.size()) < rings;
  const auto stale = [this](const auto& d) { return d->Root && d->LandingPrefab != _telegraph; };
  const bool landings = std::any_of(_mortarPool.begin(), _mortarPool.end(), stale) ||
                        std::any_of(_spareMortars.begin(), _spareMortars.end(), stale);
  // Draw calls this each frame, so the usual case must leave before the stream is copied or a pool
  // is walked.
  if (launchers <= _reservedLaunchers && menders <= _reservedMenders && arcDashes <= _arcDashes &&
      !landings && !buffs)
    return;
  _reservedLaunchers = std::max(launchers, _reservedLaunchers);
  _reservedMenders = std::max(menders, _reservedMenders);
  // A copy of the global stream, written back at the end. Seeds drawn while making or renewing
  // objects here therefore do not shift the random numbers the rest of the game gets.
  const platform::Random stream = platform::Random::Global();
  if (arcDashes > _arcDashes || landings) {
    _arcDashes = std::max(arcDashes, _arcDashes);
    for (const auto* kept : {&_mortarPool, &_spareMortars})
      for (const auto& d : *kept) {
        if (!d->Root) continue;
        if (d->Arc) d->Arc->Prepare(_arcDashes);
        PrepareLanding(*d);
      }
  }
  // A launcher's wind-up and its shell in flight at once; a mender's orb
  // beside the next one it throws.
  for (const bool heal : {false, true}) {
    auto& pool = heal ? _healPool : _mortarPool;
    const int want = 2 * (heal ? _reservedMenders : _reservedLaunchers);
    // What is on screen counts towards the target, as it will come back to the pool. With two
    // launchers the target is 4; one shell drawn and one pooled leaves two to make.
    for (int have = DrawnCount(heal) + static_cast<int>(pool.size()); have < want; ++have) {
      // A spare is preferred to a new object, and ReturnDelivery then hides it and resets its
      // flight fields exactly as after a real flight.
      std::unique_ptr<Delivery> d = RenewSpare(heal);
      if (d == nullptr) d = MakeDelivery(heal);
      ReturnDelivery(std::move(d));
    }
  }
  // Each launcher's blast and burst, and a pulse for each arrival.
  const auto fill = [this]<class T>(std::vector<platform::Ref<T>>& pool,
                                    std::vector<platform::Ref<T>>& spares, const char* name,
                                    int want, auto prepare) {
    // Dead references must go first, or they would count as ready views and the pool would come up
    // short.
    std::erase_if(pool, [](const platform::Ref<T>& view) { return view.Get() == nullptr; });
    while (static_cast<int>(pool.size()) < want) {
      T* view = RenewSpare(spares);
      if (view == nullptr) {
        view = &platform::GameObject::Create(name, &Transform()).AddComponent<T>();
        prepare(*view);
      }
      ReturnComponent(pool, *view);
    }
  };
  fill(_muzzlePool, _spareMuzzles, "Muzzle blast", _reservedLaunchers,
       [](MortarMuzzleFlash& view) { view.Prepare(); });
  fill(_explosionPool, _spareExplosions, "Mortar explosion", _reservedLaunchers,
       [](HealingOrbView& view) { view.Prepare(); });
  fill(_pulsePool, _sparePulses, "Impact pulse", _reservedLaunchers + _reservedMenders,
       [](EnemyTrajectoryView& view) { view.Prepare(0); });
  KeepRoom(_reservedLaunchers, _reservedMenders);
  // A buff ring for each orb a mender may have in the air.
  if (_buffRing) {
    std::erase_if(_buffPool, [](const platform::Ref<RallyBuffUp>& ring) { return !ring; });
    // Playing rings count with the pooled ones, two per reserved mender, which is the same sum the
    // early exit above checks.
    for (int have = static_cast<int>(_buffPool.size() + _buffUps.size());
         have < 2 * _reservedMenders; ++have) {
      RallyBuffUp* ring = RenewSpare(_spareRings);
      if (ring == nullptr) {
        ring = &RallyBuffUp::Create(_buffRing, Transform());
        ring->Prepare();
      }
      _buffPool.emplace_back(*ring);
    }
  }
  platform::Random::Global() = stream;
}

// Makes room in the containers ahead of time. For 3 launchers and 1 mender that is 8 deliveries, 2
// buff rings, 6 bursts and 4 pulses; a launcher needs two bursts because its muzzle blast and its
// explosion are separate entries.
void EnemyDeliveryView::KeepRoom(int launchers, int menders) {
  // The entries that list what is drawn, the bursts and the pulses, and the
  // keys the draw pass collects, for as many as the pools hold.
  const int deliveries = 2 * (launchers + menders);
  KeepNodes(_views, deliveries);
  KeepNodes(_buffUps, 2 * menders);
  _bursts.reserve(static_cast<std::size_t>(2 * launchers));
  _pulses.reserve(static_cast<std::size_t>(launchers + menders));
  for (std::vector<int>* keys : {&_seen, &_stale})
    keys->reserve(static_cast<std::size_t>(deliveries) + 2 * KeptPerKind);
}

// Builds the parts a delivery would otherwise get during its first flight: the orb, and for a
// shell the landing. DrawFlight then finds them in place, and its MakeOrb call returns at once.
std::unique_ptr<EnemyDeliveryView::Delivery> EnemyDeliveryView::MakeDelivery(bool heal) {
  std::unique_ptr<Delivery> d = NewDelivery(heal, true);
  MakeOrb(*d);
  if (HealingOrbView* healing = d->Healing.Get()) healing->Prepare();
  if (!heal) PrepareLanding(*d);
  if (d->Orb) d->Orb->SetActive(false);
  return d;
}

// Takes the last spare that still has its object and brings it up to date. Null means none was
// left, and the caller then makes a new delivery.
std::unique_ptr<EnemyDeliveryView::Delivery> EnemyDeliveryView::RenewSpare(bool heal) {
  auto& spares = heal ? _spareHeals : _spareMortars;
  while (!spares.empty()) {
    std::unique_ptr<Delivery> d = std::move(spares.back());
    spares.pop_back();
    if (!d->Root) continue;
    // Where a copy made now stands, with the seeds its systems would draw
    // now, its landing shown the stand-in shell of now.
    platform::Lifecycle::Renew(*d->Root);
    Seed(d->Root->Transform());
    if (!heal) PrepareLanding(*d);
    return d;
  }
  return nullptr;
}

// The same for views made of a single component: spares whose object is gone are dropped, and null
// tells the caller to create one.
template <class T>
T* EnemyDeliveryView::RenewSpare(std::vector<platform::Ref<T>>& spares) {
  while (!spares.empty()) {
    T* view = spares.back().Get();
    spares.pop_back();
    if (view == nullptr) continue;
    platform::Lifecycle::Renew(view->GameObject());
    Seed(view->Transform());
    return view;
  }
  return nullptr;
}

// Makes at most one object per call and says whether it did, so the work is spread over frames.
// The made flag guards each later step, which gives the order: shells, heals, muzzle blasts,
// explosions, pulses, rings. Once nothing is short, it makes container room instead.
bool EnemyDeliveryView::MakeSpare(int launchers, int menders) {
  launchers = std::clamp(launchers, 0, RetainedPerKind / 2);
  menders = std::clamp(menders, 0, RetainedPerKind / 2);
  const platform::Random stream = platform::Random::Global();
  const auto wanted = [](int want, std::size_t have, std::size_t spares) {
    // Drawn, pooled and spare objects all count. With 2 launchers the target is 4 shells; one
    // drawn and one pooled means this call and a later one each add a spare.
    return static_cast<int>(have + spares) < want;
  };
  bool made = false;
  for (const bool heal : {false, true}) {
    auto& spares = heal ? _spareHeals : _spareMortars;
    const int want = 2 * (heal ? menders : launchers);
    const auto have =
        static_cast<std::size_t>(DrawnCount(heal)) + (heal ? _healPool : _mortarPool).size();
    if (made || !wanted(want, have, spares.size())) continue;
    // Hidden as a pooled one is the moment it is made.
    std::unique_ptr<Delivery> d = MakeDelivery(heal);
    // Spares skip ReturnDelivery, so the steps it takes to hide a pooled delivery are repeated
    // here: clear the orb, rename the root, switch it off.
    if (HealingOrbView* healing = d->Healing.Get()) healing->Clear();
    d->Root->SetName("Pooled enemy delivery");
    d->Root->SetActive(false);
    spares.push_back(std::move(d));
    made = true;
  }
  const auto spare = [this, &made]<class T>(std::vector<platform::Ref<T>>& spares, std::size_t have,
                                            const char* name, int want, auto prepare) {
    if (made || static_cast<int>(have + spares.size()) >= want) return;
    T& view = platform::GameObject::Create(name, &Transform()).AddComponent<T>();
    prepare(view);
    view.GameObject().SetActive(false);
    spares.emplace_back(view);
    made = true;
  };
  // Those playing count with those pooled.
  std::size_t muzzles = 0;
  std::size_t explosions = 0;
  // A burst entry fills one of its two references, so each adds to one of the counts. A view
  // destroyed in the meantime adds to neither.
  for (const Burst& burst : _bursts) {
    muzzles += burst.Muzzle ? 1 : 0;
    explosions += burst.View ? 1 : 0;
  }
  spare(_spareMuzzles, _muzzlePool.size() + muzzles, "Muzzle blast", launchers,
        [](MortarMuzzleFlash& view) { view.Prepare(); });
  spare(_spareExplosions, _explosionPool.size() + explosions, "Mortar explosion", launchers,
        [](HealingOrbView& view) { view.Prepare(); });
  spare(_sparePulses, _pulsePool.size() + _pulses.size(), "Impact pulse", launchers + menders,
        [](EnemyTrajectoryView& view) { view.Prepare(0); });
  if (!made && _buffRing &&
      static_cast<int>(_buffPool.size() + _buffUps.size() + _spareRings.size()) < 2 * menders) {
    RallyBuffUp& ring = RallyBuffUp::Create(_buffRing, Transform());
    ring.Prepare();
    _spareRings.emplace_back(ring);
    made = true;
  }
  // Last, the room the pools will list them in.
  if (!made) KeepRoom(launchers, menders);
  platform::Random::Global() = stream;
  return made;
}

// Keeps the largest number of launchers and menders the room may show at once, for MakeSpare to
// work towards. The arguments are those alive now; the waves still to come are added to them.
void EnemyDeliveryView::CountReach(const sim::SimWorld& world, int launchers, int menders,
                                   float now) {
  const sim::WaveDirector* director = world.Director();
  if (director == nullptr) return;
  // A different director marks a new room: the time window opens again and the old room's peaks
  // are dropped.
  if (director != _reachRoom) {
    _reachRoom = director;
    _reachUntil = now + SpareSeconds;
    _reachLaunchers = 0;
    _reachMenders = 0;
  }
  // Past the window the peaks stay as they are, and Draw stops making spares on the same
  // condition.
  if (!(now < _reachUntil)) return;
  // Waves may come while the last ones still live, so all the room's waves
  // still to come may stand beside those alive.
  _coming.fill(0);
  director->PreparationCounts(_coming, std::numeric_limits<int>::max());
  for (const sim::EnemyDef& def : sim::EnemyCatalog::All()) {
    const auto at = static_cast<std::size_t>(def.Kind);
    // Guards the index: a kind beyond the end of the array has no count and is skipped.
    if (at >= _coming.size()) continue;
    if (def.Attack == sim::AttackKind::Leap || def.Attack == sim::AttackKind::Bombard)
      launchers += _coming[at];
    if (def.Kind == sim::EnemyKind::Mender) menders += _coming[at];
  }
  // The peak is kept because the sum can fall as waves are spent. With 2 alive and 6 to come it is
  // 8; later 3 alive and 4 to come make 7, and 8 stays.
  _reachLaunchers = std::max(_reachLaunchers, launchers);
  _reachMenders = std::max(_reachMenders, menders);
}

// Takes ownership of the delivery and wipes what belonged to its last flight, then pools it or
// destroys its object. The orb and landing objects stay attached for the next user, and Get hides
// them.
void EnemyDeliveryView::ReturnDelivery(std::unique_ptr<Delivery> d) {
  if (HealingOrbView* healing = d->Healing.Get()) healing->Clear();
  d->Launcher = nullptr;
  d->LauncherId = 0;
  d->Socket = nullptr;
  d->Origin = Vector3(0.0f);
  d->Direction = Vector3(0.0f);
  d->Launched = false;
  // These flags are per flight. Left set, the next shell from this record would show no muzzle
  // blast on a guest and would keep the old landing.
  d->ReleaseShown = false;
  d->LandingBound = false;
  platform::GameObject* root = d->Root.Get();
  if (root == nullptr) return;
  root->SetName("Pooled enemy delivery");
  root->SetActive(false);
  auto& pool = d->Heal ? _healPool : _mortarPool;
  if (static_cast<int>(pool.size()) < KeptPerKind)
    pool.push_back(std::move(d));
  else
    platform::Destroy(*root);
}

void EnemyDeliveryView::Return(int key) {
  auto found = _views.find(key);
  if (found == _views.end()) return;
  // The record is moved out before the erase, which would otherwise destroy it along with its map
  // entry.
  std::unique_ptr<Delivery> d = std::move(found->second);
  _views.erase(key);
  ReturnDelivery(std::move(d));
}

// Runs once per delivery. The orb's kind is fixed by Heal, which is why heals and shells have
// separate pools and a record does not change sides.
void EnemyDeliveryView::MakeOrb(Delivery& d) {
  if (d.Orb) return;
  if (d.Heal) {
    platform::GameObject& glow = platform::GameObject::Create("HealingGlow", &d.Root->Transform());
    d.Healing = glow.AddComponent<HealingOrbView>();
    d.Orb = glow;
    return;
  }
  platform::GameObject& shell = platform::GameObject::Create("Mortar shell", &d.Root->Transform());
  auto& renderer = shell.AddComponent<platform::MeshRenderer>(
      platform::Assets::Find<platform::Mesh>("Sphere"), nullptr);
  renderer.SetReceiveShadows(false);
  shell.AddComponent<MortarShellView>().Build();
  shell.Transform().SetLocalScale(Vector3(ShellDiameter));
  d.Orb = shell;
}

void EnemyDeliveryView::OnAfterFrame() { Draw(); }

// The order matters: reserve first so the drawing finds ready objects, then draw wind-ups and
// flights, then retire what was not seen, and last play the releases and arrivals, which look up
// views drawn in this same pass.
void EnemyDeliveryView::Draw() {
  if (_loop == nullptr) return;
  const game::GameLoop& loop = *_loop;
  const sim::SimWorld& world = loop.World();
  const float now = platform::Time::ScaledTime();
  _seen.clear();
  _warningSeen.clear();

  int launchers = 0;
  int menders = 0;
  int arcDashes = 0;
  for (const auto& enemy : world.Enemies) {
    if (!enemy->Alive()) continue;
    if (enemy->Attack == sim::AttackKind::Leap || enemy->Attack == sim::AttackKind::Bombard) {
      ++launchers;
      arcDashes = std::max(arcDashes, ArcRoom(*enemy));
    }
    if (enemy->Kind == sim::EnemyKind::Mender) ++menders;
  }
  Reserve(launchers, menders, arcDashes);
  CountReach(world, launchers, menders, now);
  if (now < _reachUntil) MakeSpare(_reachLaunchers, _reachMenders);

  for (const auto& enemy : world.Enemies) {
    if (!enemy->Alive() || !enemy->WindingUp()) continue;
    // An enemy that passes this test still goes on to the attack check below, so a warning does
    // not exclude an arc.
    if (enemy->Kind == sim::EnemyKind::Shielder && enemy->ElementalAffinity != sim::Element::None) {
      _warningSeen.push_back(enemy->Id);
      ShieldWaveWarningView* warning = WarningOf(enemy->Id);
      if (warning == nullptr) {
        warning = TakeComponent(_warningPool, "Shield wave warning");
        _waveWarnings.Put(enemy->Id, warning);
      }
      warning->Show(loop, *enemy, _telegraph);
    }
    if (enemy->Attack != sim::AttackKind::Leap && enemy->Attack != sim::AttackKind::Bombard)
      continue;
    // Negated so that a wind-up does not share a key with a flight: enemy 7 uses -7, while
    // delivery 7 uses 7. When the wind-up ends, -7 is no longer seen and its view is returned, and
    // the shell gets a view of its own.
    const int key = -enemy->Id;
    _seen.push_back(key);
    Delivery& d = Get(key, false);
    if (d.Orb) d.Orb->SetActive(false);
    if (d.Warning) d.Warning->GameObject().SetActive(true);
    const bool leap = enemy->Attack == sim::AttackKind::Leap;
    if (!leap)
      if (EnemyView* view = LiveView(enemy->Id))
        view->AimMortar(game::SimSpace::ToWorld(enemy->AttackPoint, 0.0f));
    // A leap starts at the body's smoothed position on the ground. A bombard starts at the barrel
    // of its view, or without a view at the attack's origin raised by BombardLift.
    const Vector3 start =
        leap ? game::SimSpace::ToWorld(loop.Interpolated(enemy->Id, enemy->Position), 0.0f)
             : LaunchPoint(enemy->Id, game::SimSpace::ToWorld(enemy->AttackOrigin, 0.0f) +
                                          platform::Axes::Up * BombardLift);
    const Vector3 target = game::SimSpace::ToWorld(enemy->AttackPoint, 0.0f);
    if (d.Arc) {
      d.Arc->Arc(start, target, leap ? EnemyLook::LeapApex : EnemyLook::MortarApex,
                 EnemyLook::TelegraphColour, 0.045f, 0.0f, 1.0f);
      // A longer arc than its launcher's reach allows (a body knocked back
      // while it winds up): the kept ones get as many dashes.
      if (d.Arc->DashCount() > _arcDashes) Reserve(0, 0, d.Arc->DashCount());
    }
    if (d.Warning)
      d.Warning->Circle(target + platform::Axes::Up * 0.04f,
                        sim::ToSingle(sim::EnemyAttacks::Shape(*enemy, world.Tick).Radius),
                        HostileRim, 0.075f);
  }

  const bool guest = !loop.OwnsSimulation();
  _liveFlights.clear();
  for (const auto& state : world.EnemyDeliveries) {
    if (guest) {
      _liveFlights.push_back(state->Id);
      // The state is kept here as well, so that DrawMissingFlights can go on drawing the shell
      // after the world has dropped it.
      _confirmedFlights.insert_or_assign(state->Id, state);
      _missingFlights.erase(state->Id);
      // A guest may know of a delivery before its clock reaches the release. Until then it is
      // remembered but not drawn.
      if (loop.PresentationTick() < state->ReleaseTick) continue;
    }
    DrawFlight(*state);
  }
  if (guest) DrawMissingFlights();

  // Keys are gathered first because Return erases from _views, which must not happen while the map
  // is being walked. The loops below do the same for their own maps.
  _stale.clear();
  for (const auto& [key, d] : _views)
    if (!Contains(_seen, key)) _stale.push_back(key);
  for (const int key : _stale) Return(key);

  _stale.clear();
  // Waves share _seen with the deliveries, since DrawFlight notes the delivery id before it looks
  // at the kind.
  for (const auto& [id, wave] : _waves)
    if (!Contains(_seen, id)) _stale.push_back(id);
  for (const int id : _stale) {
    if (ShieldWaveView* wave = WaveOf(id)) {
      wave->GameObject().SetActive(false);
      _wavePool.emplace_back(*wave);
    }
    _waves.erase(id);
  }

  _stale.clear();
  for (const auto& [id, warning] : _waveWarnings) {
    if (Contains(_warningSeen, id)) continue;
    const sim::EnemyState* enemy = world.FindEnemy(id);
    ShieldWaveWarningView* view = warning.Get();
    const bool cancelled =
        enemy != nullptr && (enemy->Stunned(world.Tick) || enemy->IsFrozen(world.Tick));
    // After the wind-up the warning may play its ending, for as long as Finish returns true. A
    // stun or freeze ends it as cancelled; an enemy that is dead or gone loses its warning at
    // once.
    if (view != nullptr && enemy != nullptr && enemy->Alive() && view->Finish(cancelled)) continue;
    _stale.push_back(id);
  }
  for (const int id : _stale) {
    if (ShieldWaveWarningView* view = WarningOf(id)) {
      view->GameObject().SetActive(false);
      _warningPool.emplace_back(*view);
    }
    _waveWarnings.erase(id);
  }

  // Walked from the back so that erasing an entry does not shift those still to be visited. An
  // entry whose views are both gone is removed without waiting for its end time.
  for (std::size_t i = _bursts.size(); i-- > 0;) {
    HealingOrbView* view = _bursts[i].View.Get();
    MortarMuzzleFlash* muzzle = _bursts[i].Muzzle.Get();
    if ((view != nullptr || muzzle != nullptr) && now < _bursts[i].End) continue;
    if (view != nullptr) {
      view->Clear();
      ReturnComponent(_explosionPool, *view);
    }
    if (muzzle != nullptr) {
      muzzle->Clear();
      ReturnComponent(_muzzlePool, *muzzle);
    }
    _bursts.erase(_bursts.begin() + static_cast<std::ptrdiff_t>(i));
  }

  _stale.clear();
  for (const auto& [id, ring] : _buffUps) {
    const sim::EnemyState* enemy = world.FindEnemy(id);
    if (!ring || !ring->Playing() || enemy == nullptr || !enemy->Alive()) _stale.push_back(id);
  }
  for (const int id : _stale) {
    if (RallyBuffUp* ring = BuffOf(id)) ReturnBuff(*ring);
    _buffUps.erase(id);
  }

  if (loop.OwnsSimulation())
    for (const sim::SimEvent& e : loop.FrameEvents()) {
      // Shells have no target enemy, so Other is 0 for them and the muzzle blast is theirs alone.
      // The flight was drawn earlier in this pass, which set the origin and direction that Release
      // fires from.
      if (e.Type == sim::SimEventType::EnemyDeliveryReleased && e.Other == 0) {
        if (const auto found = _views.find(e.Subject); found != _views.end())
          Release(e.Subject, *found->second);
      } else if (e.Type == sim::SimEventType::EnemyDeliveryArrived) {
        Arrived(world, e);
      }
    }

  if (guest) PlayConfirmedOutcomes(world);

  for (std::size_t i = _pulses.size(); i-- > 0;) {
    Pulse& pulse = _pulses[i];
    // The factor of 4 gives a pulse a quarter of a second. After 0.125 seconds u is 0.5: the ring
    // is at 0.725 of its full radius, with half its colour and a width of 0.06.
    const float u = (now - pulse.Start) * 4.0f;
    EnemyTrajectoryView* view = pulse.View.Get();
    if (u >= 1.0f || view == nullptr) {
      if (view != nullptr) ReturnComponent(_pulsePool, *view);
      _pulses.erase(_pulses.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    const float f = std::clamp(u, 0.0f, 1.0f);
    view->Circle(pulse.At, pulse.Radius * (0.45f + 0.55f * f), pulse.Colour * (1.0f - u),
                 0.12f * (1.0f - u));
  }
}

// False on the first pass after a reset or a new baseline, because the stored value is updated at
// the end of PlayConfirmedOutcomes. Effects due in that pass are skipped, not shown late. Needs
// _loop, which Draw has checked.
bool EnemyDeliveryView::InStepWithBaseline() const noexcept {
  return _outcomeBaseline == _loop->ConfirmedBaselineGeneration;
}

// Lets a guest finish flights that the world no longer lists, as its presentation clock may still
// be behind the world's tick.
void EnemyDeliveryView::DrawMissingFlights() {
  const game::GameLoop& loop = *_loop;
  _retiredFlights.clear();
  for (const auto& [id, state] : _confirmedFlights) {
    if (Contains(_liveFlights, id)) continue;
    // try_emplace keeps the tick at which the flight was first found missing; later passes read
    // that same value back.
    const int missing = _missingFlights.try_emplace(id, loop.World().Tick).first->second;
    // The flight ends at the earlier of its arrival and the tick it went missing. With arrival at
    // 120 and the loss noticed at 110, a clock at 104 still draws it, and at 110 it is retired.
    if (loop.PresentationTick() >= std::min(missing, state->ArrivalTick))
      _retiredFlights.push_back(id);
    else if (loop.PresentationTick() >= state->ReleaseTick)
      DrawFlight(*state);
  }
  for (const int id : _retiredFlights) {
    _confirmedFlights.erase(id);
    _missingFlights.erase(id);
  }
}

void EnemyDeliveryView::PlayConfirmedOutcomes(const sim::SimWorld& world) {
  const game::GameLoop& loop = *_loop;
  if (loop.ConfirmedRoomOutcomes != nullptr)
    for (const net::ConfirmedRoomOutcome& confirmed : *loop.ConfirmedRoomOutcomes) {
      if (confirmed.Id <= _playedOutcome) continue;
      // Stops at the first outcome still ahead of the clock, so this relies on the list being in
      // tick order. The rest are looked at again in a later pass.
      if (loop.PresentationTick() < confirmed.Outcome.Tick) break;
      // Marked as played before the checks below, so an outcome that is too late or of another
      // type is passed over for good. With LateTicks at 5, an arrival at tick 200 plays at 200 to
      // 204 and not at 205.
      _playedOutcome = confirmed.Id;
      if (InStepWithBaseline() && loop.PresentationTick() - confirmed.Outcome.Tick < LateTicks &&
          confirmed.Outcome.Event.Type == sim::SimEventType::EnemyDeliveryArrived)
        Arrived(world, confirmed.Outcome.Event);
    }
  _outcomeBaseline = loop.ConfirmedBaselineGeneration;
}

// Draws one delivery at its place for the current motion tick, making or reusing its view. Noting
// the id first is what keeps that view from being retired later in the pass.
void EnemyDeliveryView::DrawFlight(const sim::EnemyDeliveryState& state) {
  const game::GameLoop& loop = *_loop;
  const sim::SimWorld& world = loop.World();
  _seen.push_back(state.Id);
  if (state.Kind == sim::EnemyDeliveryKind::ShieldWave) {
    ShieldWaveView* wave = WaveOf(state.Id);
    if (wave == nullptr) {
      // References to destroyed waves are dropped until a live one is found or the pool runs out.
      while (!_wavePool.empty() && wave == nullptr) {
        wave = _wavePool.back().Get();
        _wavePool.pop_back();
      }
      if (wave == nullptr)
        wave = &platform::GameObject::Create("Shield wave", &Transform())
                    .AddComponent<ShieldWaveView>();
      wave->GameObject().SetActive(true);
      _waves.Put(state.Id, wave);
    }
    wave->Show(state, loop.MotionTick());
    return;
  }
  const bool heal = state.Kind == sim::EnemyDeliveryKind::Heal;
  Delivery& d = Get(state.Id, heal);
  sim::Vec2 target = state.Point;
  // A heal follows its living target's smoothed position, so the orb's end point moves with it.
  // Once the target is dead or gone, the point stored in the delivery is used.
  if (heal)
    if (const sim::EnemyState* enemy = world.FindEnemy(state.TargetId);
        enemy != nullptr && enemy->Alive())
      target = loop.Interpolated(enemy->Id, enemy->Position);
  const Vector3 to = game::SimSpace::ToWorld(target, heal ? HealTargetLift : 0.0f);
  if (!heal)
    if (EnemyView* owner = LiveView(state.OwnerId)) owner->AimMortar(to);
  // The launch is read once per flight and then held: the caster may turn, move or die while the
  // orb is under way, and the path must still start where it did. Without a view the direction is
  // straight up.
  if (!d.Launched) {
    d.Origin = LaunchPoint(state.OwnerId,
                           game::SimSpace::ToWorld(state.Origin, heal ? HealLift : BombardLift));
    if (EnemyView* view = LiveView(state.OwnerId)) {
      d.Direction = view->CastDirection();
      d.Socket = view->CastSocket();
      d.Launcher = view;
      // Stored beside the view so that Release can tell whether that view still shows the same
      // enemy.
      d.LauncherId = state.OwnerId;
    } else {
      d.Direction = platform::Axes::Up;
    }
    d.Launched = true;
  }
  // A guest's bombard leaves the barrel when the clock reaches its release.
  if (!heal && !loop.OwnsSimulation() && !d.ReleaseShown &&
      loop.PresentationTick() >= state.ReleaseTick) {
    d.ReleaseShown = true;
    // ReleaseShown is already set, so a release that comes too late, or just after a new baseline,
    // is dropped and not tried again.
    if (InStepWithBaseline() && loop.PresentationTick() - state.ReleaseTick < LateTicks)
      Release(state.Id, d);
  }
  const float span = static_cast<float>(state.ArrivalTick - state.ReleaseTick);
  // Progress from 0 to 1 between the two ticks: release 100, arrival 140 and motion tick 110 give
  // 0.25. A flight without length counts as arrived, which avoids a division by zero.
  const float p =
      span > 0.0f ? std::clamp((loop.MotionTick() - static_cast<float>(state.ReleaseTick)) / span,
                               0.0f, 1.0f)
                  : 1.0f;
  // Must come before the next line, as a delivery that was not prepared ahead has no orb until
  // now.
  MakeOrb(d);
  d.Orb->SetActive(true);
  if (d.Arc) d.Arc->GameObject().SetActive(false);
  if (heal) {
    if (HealingOrbView* healing = d.Healing.Get()) healing->Show(d.Origin, to, p, state.Element);
    if (d.Warning) d.Warning->GameObject().SetActive(false);
    return;
  }
  d.Orb->Transform().SetPosition(
      EnemyTrajectoryView::Point(d.Origin, to, p, EnemyLook::MortarApex));
  // The shell tumbles with its progress and not with time: halfway it is turned by 90 and 45
  // degrees, whatever the flight's length.
  d.Orb->Transform().SetRotation(platform::Euler(180.0f * p, 90.0f * p, 0.0f));
  // With no telegraph to copy, the landing is marked by a plain ring with the blast's radius.
  if (_telegraph == nullptr) {
    if (d.Warning) {
      d.Warning->GameObject().SetActive(true);
      d.Warning->Circle(to, sim::ToSingle(sim::EnemySupportSystem::BlastRadius), HostileRim,
                        0.075f);
    }
    return;
  }
  if (d.Warning) d.Warning->GameObject().SetActive(false);
  MakeLanding(d);
  if (!d.Landing) return;
  d.Landing->GameObject().SetActive(true);
  // ShowLanding is called once per flight. The flag is cleared when the delivery is returned or
  // its landing copy is replaced.
  if (!d.LandingBound) {
    d.Landing->ShowLanding(loop, state);
    d.LandingBound = true;
  }
}

// Moves a pooled ring onto the enemy's body, or makes one there when the pool has no live ring
// left.
RallyBuffUp& EnemyDeliveryView::TakeBuff(platform::Transform& body) {
  while (!_buffPool.empty()) {
    RallyBuffUp* ring = _buffPool.back().Get();
    _buffPool.pop_back();
    if (ring == nullptr) continue;
    ring->Transform().SetParent(&body, false);
    return *ring;
  }
  return RallyBuffUp::Create(_buffRing, body);
}

void EnemyDeliveryView::ReturnBuff(RallyBuffUp& ring) {
  ring.Stop();
  // A ring made with an earlier material must not go back among those of the current one, so it is
  // destroyed, as is one the pool has no room for.
  if (ring.Material() != _buffRing || static_cast<int>(_buffPool.size()) >= RetainedPerKind) {
    platform::Destroy(ring.GameObject());
    return;
  }
  // Taken off the enemy's body, so the pooled ring no longer depends on what happens to that body.
  ring.Transform().SetParent(&Transform(), false);
  _buffPool.emplace_back(ring);
}

// Both kinds of arrival share one pool of views, so the name is set again on each use. The small
// lift keeps the ring off the ground plane.
void EnemyDeliveryView::AddPulse(const char* name, Vector3 at, Color colour, float radius) {
  EnemyTrajectoryView* view = TakeComponent(_pulsePool, "Impact pulse");
  view->GameObject().SetName(name);
  _pulses.push_back(
      {view, platform::Time::ScaledTime(), at + platform::Axes::Up * 0.06f, colour, radius});
}

MortarMuzzleFlash* EnemyDeliveryView::LastMuzzle() const noexcept {
  for (auto it = _bursts.rbegin(); it != _bursts.rend(); ++it)
    if (MortarMuzzleFlash* muzzle = it->Muzzle.Get()) return muzzle;
  return nullptr;
}

// A shell leaves the barrel: the muzzle blasts and the barrel kicks.
void EnemyDeliveryView::Release(int id, Delivery& d) {
  MortarMuzzleFlash* muzzle = TakeComponent(_muzzlePool, "Muzzle blast");
  // This entry has no explosion view. Draw returns the blast to its pool once the end time has
  // passed.
  _bursts.push_back({nullptr, muzzle, platform::Time::ScaledTime() + MortarMuzzleFlash::Seconds});
  EnemyView* launcher = d.Launcher.Get();
  if (launcher != nullptr && launcher->EnemyId() != d.LauncherId) {
    // Its body now serves another enemy: the blast leaves from where the
    // shell was launched, and that one's barrel does not kick.
    launcher = nullptr;
    d.Socket = nullptr;
  }
  muzzle->Fire(d.Origin, d.Direction, d.Socket.Get(), false);
  if (launcher != nullptr) launcher->RecoilMortar(id);
}

// Chooses the effect from the event: with a target enemy it is a buff ring or a healing pulse, and
// without one a shell's explosion with its pulse.
void EnemyDeliveryView::Arrived(const sim::SimWorld& world, const sim::SimEvent& e) {
  const Vector3 at = game::SimSpace::ToWorld(e.Position, 0.0f);
  if (e.Other != 0) {
    EnemyView* view = LiveView(e.Other);
    // The ring needs an amount above zero, an element and a view to sit on. If one of these is
    // missing, a pulse marks the spot instead, with a colour of its own when nothing was healed.
    if (e.Amount > sim::SimScalar::Zero && e.Element != sim::Element::None && view != nullptr) {
      // A ring already on this enemy is played again, so two quick arrivals do not stack two
      // rings.
      RallyBuffUp* ring = BuffOf(e.Other);
      if (ring == nullptr) {
        ring = &TakeBuff(view->Transform());
        _buffUps.Put(e.Other, ring);
      }
      ring->Play(1.0f, view, ElementPalette::For(e.Element));
      return;
    }
    const sim::EnemyState* target = world.FindEnemy(e.Other);
    // Drawn 0.55 outside the body: a radius of 0.5 gives 1.05. A target that is gone counts as
    // radius 0.
    const float radius = (target != nullptr ? sim::ToSingle(target->Radius) : 0.0f) + 0.55f;
    AddPulse("MendingArrival", at, e.Amount > sim::SimScalar::Zero ? HealPulse : EmptyHealPulse,
             radius);
    return;
  }
  // An arrival with an element but no target enemy shows nothing here.
  if (e.Element != sim::Element::None) return;
  HealingOrbView* explosion = TakeComponent(_explosionPool, "Mortar explosion");
  _bursts.push_back({explosion, nullptr, platform::Time::ScaledTime() + ExplosionSeconds});
  explosion->Burst(at);
  AddPulse("BombardImpact", at, ImpactPulse, sim::ToSingle(sim::EnemySupportSystem::BlastRadius));
}

// Destroys everything drawn, pooled and spare, and pools nothing. The loop and the outcome markers
// are left alone; Show and OnDisable deal with those.
void EnemyDeliveryView::Clear() {
  for (auto& [key, d] : _views) Kill(d->Root.Get());
  _views.clear();
  _confirmedFlights.clear();
  _missingFlights.clear();
  for (auto& [id, wave] : _waves) Kill(wave ? &wave->GameObject() : nullptr);
  for (auto& wave : _wavePool) Kill(wave ? &wave->GameObject() : nullptr);
  _waves.clear();
  _wavePool.clear();
  for (auto& [id, warning] : _waveWarnings) Kill(warning ? &warning->GameObject() : nullptr);
  for (auto& warning : _warningPool) Kill(warning ? &warning->GameObject() : nullptr);
  _waveWarnings.clear();
  _warningPool.clear();
  for (auto& [id, ring] : _buffUps) Kill(ring ? &ring->GameObject() : nullptr);
  _buffUps.clear();
  for (auto& ring : _buffPool) Kill(ring ? &ring->GameObject() : nullptr);
  _buffPool.clear();
  for (auto& burst : _bursts) {
    Kill(burst.View ? &burst.View->GameObject() : nullptr);
    Kill(burst.Muzzle ? &burst.Muzzle->GameObject() : nullptr);
  }
  _bursts.clear();
  for (auto& pulse : _pulses) Kill(pulse.View ? &pulse.View->GameObject() : nullptr);
  _pulses.clear();
  for (auto& d : _mortarPool) Kill(d->Root.Get());
  for (auto& d : _healPool) Kill(d->Root.Get());
  _mortarPool.clear();
  _healPool.clear();
  for (auto& view : _explosionPool) Kill(view ? &view->GameObject() : nullptr);
  for (auto& muzzle : _muzzlePool) Kill(muzzle ? &muzzle->GameObject() : nullptr);
  _muzzlePool.clear();
  for (auto& view : _pulsePool) Kill(view ? &view->GameObject() : nullptr);
  _explosionPool.clear();
  _pulsePool.clear();
  for (auto* spares : {&_spareMortars, &_spareHeals})
    for (auto& d : *spares) Kill(d->Root.Get());
  _spareMortars.clear();
  _spareHeals.clear();
  for (auto& view : _spareMuzzles) Kill(view ? &view->GameObject() : nullptr);
  for (auto& view : _spareExplosions) Kill(view ? &view->GameObject() : nullptr);
  for (auto& view : _sparePulses) Kill(view ? &view->GameObject() : nullptr);
  for (auto& ring : _spareRings) Kill(ring ? &ring->GameObject() : nullptr);
  _spareMuzzles.clear();
  _spareExplosions.clear();
  _sparePulses.clear();
  _spareRings.clear();
  // Forgetting the room opens a new window for spares at the next Draw, and the zeroed
  // reservations below make Reserve fill the emptied pools again.
  _reachRoom = nullptr;
  _reachUntil = 0.0f;
  _reachLaunchers = 0;
  _reachMenders = 0;
  _reservedLaunchers = 0;
  _reservedMenders = 0;
  _arcDashes = 0;
}

void EnemyDeliveryView::OnDisable() {
  Clear();
  // Without a loop Draw returns at once. The next Show then takes its new-loop path, which also
  // resets the outcome markers.
  _loop = nullptr;
}

}  // namespace presentation
