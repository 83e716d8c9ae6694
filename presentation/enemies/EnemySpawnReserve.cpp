/*
 * Keeps enemy bodies built ahead of their spawns, in one bucket per prefab, so that a spawn can
 * take a finished body instead of instantiating one mid-fight. WarmForWorld is the per-frame step:
 * it reads the simulation to work out how many bodies each bucket will need, then makes at most
 * one body or one spare. Take hands a body out, and Return puts it back into its template's state
 * through Kept and parks it again under the inactive root. A bucket's Ready list holds parked
 * bodies, Spares holds raw copies not yet counted as bodies, and Made counts the bodies that are
 * ready or out. BeginRoom clears the plans between rooms but leaves the bodies; Clear destroys the
 * parked ones too.
 */
#include "presentation/enemies/EnemySpawnReserve.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <typeindex>
#include <typeinfo>
#include <utility>

#include "game/diagnostics/FrameSpikeProbe.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/enemies/HeldShieldView.h"
#include "presentation/enemies/MortarParts.h"
#include "presentation/kit/CharacterAnimator.h"
#include "sim/core/RunState.h"
#include "sim/core/SimRandom.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/EnemyCatalog.h"
#include "sim/core/ids/RoomSpec.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/core/tuning/TuningBossStaging.h"
#include "sim/runs/waves/WaveDirector.h"
#include "sim/runs/waves/WaveRoster.h"

namespace presentation {

namespace {

// Stands for "no deadline" in DueAt and for "no enemy seen yet" in _crowdUntil, so a plain
// less-than test works before either has been set.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// These kinds get no entry in _byKind, so Find gives null for them and requests to prepare them do
// nothing.
bool Excluded(sim::EnemyKind kind) {
  return kind == sim::EnemyKind::Warden || kind == sim::EnemyKind::ForgeBoss ||
         kind == sim::EnemyKind::CatacombBoss || kind == sim::EnemyKind::LibraryBoss ||
         kind == sim::EnemyKind::Dummy;
}

// What a boss adds to its fight itself, outside the waves: the most of each
// add it brings at once, twice that built ahead once the boss is seen.
struct BossAdd {
  sim::EnemyKind Boss;
  sim::EnemyKind Add;
  int Most;
};
// The largest count over the tiers is taken at compile time, so the plan holds whichever tier the
// room has.
constexpr BossAdd kBossAdds[] = {
    {sim::EnemyKind::ForgeBoss, sim::EnemyKind::Anvil,
     *std::max_element(sim::Tuning::AnvilCountTier.begin(), sim::Tuning::AnvilCountTier.end())},
};

double Seconds(sim::SimScalar value) { return static_cast<double>(sim::ToSingle(value)); }

// As a copy's systems draw theirs when it is made: each object's, then its
// children's, in tree order.
void Seed(platform::Transform& at) {
  // One number is drawn per particle system, parent before children; changing this order would
  // hand the same stream's seeds to different systems.
  for (const auto& component : at.GameObject().Components())
    if (auto* system = dynamic_cast<platform::ParticleSystem*>(component.get()))
      system->SetRandomSeed(platform::Random::Global().NextUInt());
  for (int i = 0; i < at.ChildCount(); ++i) Seed(at.Child(i));
}

}  // namespace

// How a template's copy is made, read once from its first copy, to put a
// body of that template back so after each life: every object's flags and
// place with how many children and components it had (and their types), the
// renderers' materials and blocks, the particle systems' settings. Walked in
// tree order, so it names no one body.
struct EnemySpawnReserve::Kept {
  // The two counts mark where the template's own children and components end. Whatever stands at a
  // higher index was added during a life.
  struct Object {
    bool Active = true;
    platform::Vector3 Position{0.0f};
    platform::Quaternion Rotation = platform::IdentityRotation;
    platform::Vector3 Scale{1.0f};
    int Children = 0;
    int Components = 0;
  };
  // Drawn and System are indices into Renderers and Systems, or -1 where the component is neither.
  // A particle system has both, as it is also a renderer.
  struct Part {
    std::type_index Type = typeid(void);
    bool Enabled = true;
    int Drawn = -1;
    int System = -1;
  };
  struct Drawn {
    std::vector<platform::MaterialPtr> Materials;
    platform::PropertyBlock Block;
  };

  std::vector<Object> Objects;
  std::vector<Part> Parts;
  std::vector<Drawn> Renderers;
  std::vector<platform::ParticleSettings> Systems;

  explicit Kept(const platform::GameObject& copy) { Read(copy); }

  // Flattens the tree into Objects and Parts, each parent before its children. Fits and Restore
  // walk the same way with two running cursors, so a change of order here must be made in all
  // three.
  void Read(const platform::GameObject& object) {
    const platform::Transform& at = object.Transform();
    const auto components = object.Components();
    Objects.push_back({object.ActiveSelf(), at.LocalPosition(), at.LocalRotation(), at.LocalScale(),
                       at.ChildCount(), static_cast<int>(components.size())});
    for (const auto& component : components) {
      // Bound to a reference first so that typeid gives the component's real class rather than the
      // base.
      const platform::Component& kind = *component;
      Part part{typeid(kind), component->Enabled()};
      if (const auto* renderer = dynamic_cast<const platform::Renderer*>(component.get())) {
        part.Drawn = static_cast<int>(Renderers.size());
        Renderers.push_back({renderer->Materials(), renderer->GetPropertyBlock()});
        if (const auto* system = dynamic_cast<const platform::ParticleSystem*>(renderer)) {
          part.System = static_cast<int>(Systems.size());
          Systems.push_back(system->Settings());
        }
      }
      Parts.push_back(std::move(part));
    }
    for (int i = 0; i < at.ChildCount(); ++i) Read(at.Child(i).GameObject());
  }

  // Whether the body still has its copy's objects and components where the
  // copy had them; what a life added comes after them.
  bool Fits(const platform::GameObject& object, std::size_t& at, std::size_t& part) const {
    // Both cursors are shared by reference through the recursion, so each call picks up where the
    // previous subtree ended.
    if (at >= Objects.size()) return false;
    const Object& entry = Objects[at++];
    const platform::Transform& transform = object.Transform();
    const auto components = object.Components();
    // More than the copy had is accepted, fewer is not: for a copy with two children, a body with
    // three fits and a body with one fails.
    if (transform.ChildCount() < entry.Children ||
        static_cast<int>(components.size()) < entry.Components)
      return false;
    for (int i = 0; i < entry.Components; ++i) {
      const platform::Component& kind = *components[static_cast<std::size_t>(i)];
      // Counts alone would miss a swap. If a life removed the first of two components and added
      // another, there are still two, but the type at the first place differs.
      if (part >= Parts.size() || Parts[part++].Type != typeid(kind)) return false;
    }
    for (int i = 0; i < entry.Children; ++i)
      if (!Fits(transform.Child(i).GameObject(), at, part)) return false;
    return true;
  }

  // Puts a fitting body back, dropping what its life added. Each particle
  // system takes a new stream in the order a copy's systems are made.
  void Restore(platform::GameObject& object, std::size_t& at, std::size_t& part, bool root) {
    const Object& entry = Objects[at++];
    platform::Transform& transform = object.Transform();
    const auto components = object.Components();
    // Going from the last child down to entry.Children leaves the template's own children at their
    // indices, whether the destroyed ones leave the list now or later.
    for (int i = transform.ChildCount(); i-- > entry.Children;) {
      platform::GameObject& gained = transform.Child(i).GameObject();
      // Destruction can be deferred while the scene plays, so the gained object is hidden first;
      // otherwise it could show on a body taken again in the same frame.
      gained.SetActive(false);
      platform::Destroy(gained);
    }
    for (std::size_t i = components.size(); i-- > static_cast<std::size_t>(entry.Components);)
      platform::Destroy(*components[i]);
    transform.SetLocalPosition(entry.Position);
    transform.SetLocalRotation(entry.Rotation);
    transform.SetLocalScale(entry.Scale);
    // The root's flag is left alone because Return has switched the body off and it must stay off
    // while parked. The recorded flag may even be true, when the first copy was a cold spawn read
    // while active.
    if (!root && object.ActiveSelf() != entry.Active) object.SetActive(entry.Active);
    for (int i = 0; i < entry.Components; ++i) {
      platform::Component& component = *components[static_cast<std::size_t>(i)];
      const Part& kept = Parts[part++];
      if (component.Enabled() != kept.Enabled) component.SetEnabled(kept.Enabled);
      // The static casts here and below rest on Fits having matched every component's type with
      // the record.
      if (kept.Drawn >= 0) {
        auto& renderer = static_cast<platform::Renderer&>(component);
        const Drawn& drawn = Renderers[static_cast<std::size_t>(kept.Drawn)];
        if (renderer.Materials() != drawn.Materials) renderer.SetMaterials(drawn.Materials);
        renderer.SetPropertyBlock(drawn.Block);
      }
      if (kept.System >= 0) {
        auto& system = static_cast<platform::ParticleSystem&>(component);
        // The last life's particles are cleared before the settings go back, and the new seed
        // comes last. Each system takes one number from the global stream, which is not put back
        // here, unlike after a body built ahead.
        system.Stop(false, platform::ParticleStopBehavior::StopEmittingAndClear);
        system.SetSettings(Systems[static_cast<std::size_t>(kept.System)]);
        system.Reset(platform::Random::Global().NextUInt());
      }
      // These components carry state of their own that the enabled flag, materials and settings do
      // not cover, so each is reset by its own call. A new component with such state needs a line
      // here, or it would carry one life into the next.
      if (auto* driver = dynamic_cast<CharacterAnimator*>(&component)) driver->Rewind();
      if (auto* animator = dynamic_cast<platform::Animator*>(&component)) animator->Rewind();
      if (auto* shield = dynamic_cast<HeldShieldView*>(&component)) shield->Bind(nullptr, 0);
      if (auto* recoil = dynamic_cast<MortarRecoil*>(&component)) recoil->Reset();
      if (auto* view = dynamic_cast<EnemyView*>(&component)) view->ResetForReuse();
    }
    for (int i = 0; i < entry.Children; ++i)
      Restore(transform.Child(i).GameObject(), at, part, false);
  }

  // Runs in two passes: Fits only reads, so a body that does not match is refused before anything
  // on it has changed. The cursors go back to zero in between because Fits leaves them at the end
  // of the records.
  bool Restore(platform::GameObject& body) {
    std::size_t at = 0;
    std::size_t part = 0;
    if (!Fits(body, at, part)) return false;
    at = 0;
    part = 0;
    Restore(body, at, part, true);
    return true;
  }
};

EnemySpawnReserve::EnemySpawnReserve(const EnemyTemplates& table, platform::Transform& root,
                                     std::function<void(int)> prepared)
    : _root(&root),
      _prepared(std::move(prepared)),
      _self(std::make_shared<EnemySpawnReserve*>(this)) {
  // Bodies parked under an inactive root are not active in the scene, whatever their own flag
  // says.
  root.GameObject().SetActive(false);
  for (const auto& [kind, prefab] : table.ByKind) {
    // Kinds with no prefab or on the excluded list are passed over, so later lookups by kind find
    // nothing for them.
    if (prefab.empty() || Excluded(kind)) continue;
    // Kinds with the same prefab share one bucket, and their counts are added together wherever
    // counts per kind are turned into counts per bucket.
    auto found = _byPrefab.find(prefab);
    if (found == _byPrefab.end()) {
      Bucket bucket;
      bucket.Prefab = prefab;
      _buckets.push_back(std::move(bucket));
      // An index is stored rather than a pointer, since _buckets may still move as it grows in
      // this loop.
      found = _byPrefab.emplace(prefab, static_cast<int>(_buckets.size()) - 1).first;
    }
    _byKind[kind] = found->second;
  }
  // These lists run parallel to _buckets by index. No bucket is added after this point, which
  // keeps the indices and the pointers from Find valid.
  _kept.resize(_buckets.size());
  _live.resize(_buckets.size());
  _comingByBucket.resize(_buckets.size());
}

// Send gives this shared slot to the views of bodies that go out. Nulling what it holds leaves
// them a null to read instead of the address of a destroyed reserve.
EnemySpawnReserve::~EnemySpawnReserve() { *_self = nullptr; }

// Null when the kind has no bucket, so callers must test the result.
EnemySpawnReserve::Bucket* EnemySpawnReserve::Find(sim::EnemyKind kind) {
  const auto found = _byKind.find(kind);
  return found == _byKind.end() ? nullptr : &_buckets[static_cast<std::size_t>(found->second)];
}

const EnemySpawnReserve::Bucket* EnemySpawnReserve::BucketOf(sim::EnemyKind kind) const {
  const auto found = _byKind.find(kind);
  return found == _byKind.end() ? nullptr : &_buckets[static_cast<std::size_t>(found->second)];
}

// Counts parked bodies only; spares are reported by SpareCount.
int EnemySpawnReserve::PreparedCount(sim::EnemyKind kind) const {
  const Bucket* bucket = BucketOf(kind);
  return bucket == nullptr ? 0 : static_cast<int>(bucket->Ready.size());
}

void EnemySpawnReserve::Prepare(sim::EnemyKind kind) {
  PrepareAt(kind, platform::Time::RealTime());
}

// Each call asks for one more body, up to MaxTarget, and Take lowers the request by one. Two calls
// from zero give a Target of 2; with one body ready, one is still missing.
void EnemySpawnReserve::PrepareAt(sim::EnemyKind kind, double now) {
  Bucket* bucket = Find(kind);
  if (bucket == nullptr) return;
  bucket->Target = std::min(bucket->Target + 1, MaxTarget);
  // A deadline is needed only while bodies are missing. The minimum keeps the earliest one when
  // several spawns are announced, and the body is due 0.2 seconds before the warning runs out.
  if (static_cast<int>(bucket->Ready.size()) < bucket->Target)
    bucket->DueAt = std::min(bucket->DueAt, now + Seconds(sim::Tuning::SpawnWarningSeconds) - 0.2);
}

// Forgets the last room's requests, peaks and pacing. Made, Ready and Spares stay, so the next
// room starts with the bodies already built.
void EnemySpawnReserve::BeginRoom() {
  for (Bucket& bucket : _buckets) {
    bucket.Target = 0;
    bucket.Planned = 0;
    bucket.Candidate = 0;
    bucket.DueAt = kInfinity;
    bucket.PeakLive = 0;
    bucket.RoomMost = 0;
    bucket.Crowd = 0;
    bucket.Reach = 0;
  }
  _crowdUntil = kInfinity;
  _bossAddsSeen = false;
  // With no world and tick -1 remembered, the next UpdatePlan cannot take its early return for an
  // unchanged tick.
  _planWorld = nullptr;
  _planDirector = nullptr;
  _planTick = -1;
  _clearedRun = nullptr;
  _paceWorld = nullptr;
  _paceDirector = nullptr;
  _nextEarlyAt = 0.0;
  _nextConfirmedAt = 0.0;
  _nextPreparationAt = 0.0;
}

// Sets the least crowd to expect before any enemy has been seen; CountCrowd takes the larger of
// this and the live peak. It must come after BeginRoom, which zeroes RoomMost.
void EnemySpawnReserve::PlanRoom(const std::array<int, sim::EnemyKinds::StorageCount>& most) {
  for (Bucket& bucket : _buckets) bucket.RoomMost = 0;
  for (std::size_t kind = 0; kind < most.size(); ++kind)
    if (most[kind] > 0)
      if (Bucket* bucket = Find(static_cast<sim::EnemyKind>(kind))) bucket->RoomMost += most[kind];
}

void EnemySpawnReserve::Clear() {
  BeginRoom();
  for (Bucket& bucket : _buckets) {
    bucket.Target = 0;
    for (auto& copy : bucket.Ready) Destroy(copy.Get());
    // Bodies still out in the fight remain counted: with five made and two of them ready, three
    // are left. Spares were never part of Made, so dropping them changes nothing here.
    bucket.Made = std::max(0, bucket.Made - static_cast<int>(bucket.Ready.size()));
    bucket.Ready.clear();
    for (auto& spare : bucket.Spares) Destroy(spare.Get());
    bucket.Spares.clear();
  }
  _readyCount = 0;
}

void EnemySpawnReserve::Destroy(platform::GameObject* copy) {
  // Deferred while the scene plays, at once otherwise: the platform decides.
  if (copy != nullptr) platform::Destroy(*copy);
}

// Without a world there is no planning, no pacing and no spare: a bucket short of its Target gets
// its body at once.
void EnemySpawnReserve::WarmOne() { WarmForWorld(nullptr, platform::Time::RealTime()); }

void EnemySpawnReserve::WarmForWorld(const sim::SimWorld* world) {
  WarmForWorld(world, platform::Time::RealTime());
}

// Turns the counts per kind in _counts into counts per bucket. With asMaximum the plan keeps the
// largest seen over several calls, so offers needing 3 and 5 bodies plan 5; otherwise the new
// count replaces the old.
void EnemySpawnReserve::ApplyCounts(bool asMaximum) {
  for (Bucket& bucket : _buckets) bucket.Candidate = 0;
  for (std::size_t kind = 0; kind < _counts.size(); ++kind)
    if (_counts[kind] > 0)
      if (Bucket* bucket = Find(static_cast<sim::EnemyKind>(kind)))
        bucket->Candidate += _counts[kind];
  for (Bucket& bucket : _buckets)
    bucket.Planned = asMaximum ? std::max(bucket.Planned, bucket.Candidate) : bucket.Candidate;
}

void EnemySpawnReserve::UpdatePlan(const sim::SimWorld& world) {
  const sim::WaveDirector* director = world.Director();
  // Frames may come faster than ticks, and the plan depends on simulation state, so it is worked
  // out once per tick for the same world and director.
  if (&world == _planWorld && director == _planDirector && world.Tick == _planTick) return;
  _planWorld = &world;
  _planDirector = director;
  _planTick = world.Tick;
  const sim::RunState* run = world.Run.get();
  if (run != nullptr && run->Phase == sim::RoomPhase::Cleared && run->Generated &&
      run->Practice == nullptr && !run->Over) {
    // The offers of a cleared room are worked through once, since each builds a whole director.
    // The Planned counts from that first pass stay in force until the room or the phase changes.
    if (_clearedRun == run && _clearedRoom == run->Room && _clearedFloor == run->Floor) return;
    _clearedRun = run;
    _clearedRoom = run->Room;
    _clearedFloor = run->Floor;
    for (Bucket& bucket : _buckets) bucket.Planned = 0;
    for (const sim::RoomSpec& spec : run->Offer) {
      if (spec.Reward == sim::RoomReward::Boss) continue;
      int room = run->Room + 1;
      int floor = run->Floor;
      // A floor has six rooms here: after room 6 of floor 2 comes room 1 of floor 3.
      if (room > 6) {
        room = 1;
        ++floor;
      }
      // A throwaway director is built from the run's seed, floor and room just to read the counts
      // of its opening wave.
      sim::SimRandom random = sim::WaveDirector::RosterRandom(run->RunSeed, floor, room);
      const sim::WaveDirector next(room, {}, random, floor, spec, false, 0);
      next.PreparationCounts(_counts, 0);
      // Only one of the offers will be entered and it is not known which, so each bucket plans for
      // the most any of them needs.
      ApplyCounts(true);
    }
    return;
  }
  // Forgetting the cleared run makes the next cleared room plan its offers afresh.
  _clearedRun = nullptr;
  for (Bucket& bucket : _buckets) bucket.Planned = 0;
  if (director == nullptr || director->IsBoss() ||
      (run != nullptr && run->Phase == sim::RoomPhase::Cleared))
    return;
  // Plans up to the wave after the present one, held to the last: a Wave() of -1 gives 0, and wave
  // 2 of three gives 2.
  director->PreparationCounts(_counts, std::min(director->Wave() + 1, director->WaveCount() - 1));
  ApplyCounts(false);
  // The simulation runs 30 ticks to the second, so this is the wave's age in seconds.
  const double elapsed = (world.Tick - director->WaveStartTick()) / 30.0;
  // Before the first wave, the time left is the room's delay plus the spawn warning, less what has
  // passed and a margin of 0.2 seconds.
  if (director->Wave() < 0) {
    _waveWindow = Seconds(sim::Tuning::RoomSpawnDelaySeconds) +
                  Seconds(sim::Tuning::SpawnWarningSeconds) - elapsed - 0.2;
    return;
  }
  double window = Seconds(sim::Tuning::WaveTimeout) - elapsed;
  int total = 0;
  int remaining = 0;
  director->PreparationValue(world, total, remaining);
  // Guesses when the next wave will be called from the pace so far. With a fraction of 0.2, a
  // total of 10 and 6 remaining after 8 seconds, 4 have gone and 4 more must go, so about 8
  // seconds are left. The test also keeps the divisor from being zero.
  if (total - remaining >= 1)
    window = std::min(
        window, elapsed *
                    std::max(0.0, remaining - Seconds(sim::Tuning::NextWaveFraction) * total) /
                    (total - remaining));
  // Leaves a second to spare. The result may be negative, which EarlyWarm treats as no time left.
  _waveWindow = window - 1.0;
}

void EnemySpawnReserve::PlanBossAdds(const sim::SimWorld& world, double now) {
  // The request is made once per room. Take lowers Target as the adds come out, and repeating this
  // each frame would raise it again without end.
  if (_bossAddsSeen) return;
  for (const auto& enemy : world.Enemies) {
    if (enemy == nullptr || !enemy->Alive()) continue;
    for (const BossAdd& add : kBossAdds) {
      if (add.Boss != enemy->Kind) continue;
      Bucket* bucket = Find(add.Add);
      if (bucket == nullptr) continue;
      // Set only once a bucket has been found, so a boss whose add has none leaves the search
      // open.
      _bossAddsSeen = true;
      // As a crowd's: each thrown beside one still crumbling.
      bucket->Target = std::min(std::max(bucket->Target, CrowdShare * add.Most), MaxTarget);
      if (static_cast<int>(bucket->Ready.size()) < bucket->Target)
        bucket->DueAt = std::min(bucket->DueAt, now + BossAddSeconds);
    }
  }
}

// Works out from those alive how many bodies of each bucket the room should own, and starts the
// time during which the crowd may be built.
void EnemySpawnReserve::CountCrowd(const sim::SimWorld& world, double now) {
  std::fill(_live.begin(), _live.end(), 0);
  for (const auto& enemy : world.Enemies)
    if (enemy != nullptr && enemy->Alive())
      if (const auto found = _byKind.find(enemy->Kind); found != _byKind.end())
        ++_live[static_cast<std::size_t>(found->second)];
  for (std::size_t i = 0; i < _buckets.size(); ++i) {
    Bucket& bucket = _buckets[i];
    bucket.PeakLive = std::max(bucket.PeakLive, _live[i]);
    // The peak does not fall within a room, so Crowd holds steady as enemies die. With a share of
    // 2, a peak of 3 and a RoomMost of 4, it is 8, unless MaxCrowd is lower.
    bucket.Crowd = std::min(MaxCrowd, CrowdShare * std::max(bucket.PeakLive, bucket.RoomMost));
    // The first living enemy with a bucket starts the clock, once per room. Until then _crowdUntil
    // is infinite, so the window counts as open before the fight too.
    if (_live[i] > 0 && _crowdUntil == kInfinity) _crowdUntil = now + CrowdSeconds;
  }
  if (now < _crowdUntil) CountReach(world);
}

void EnemySpawnReserve::CountReach(const sim::SimWorld& world) {
  // Waves may come while the last ones still live, so all the room's waves
  // still to come may stand beside those alive.
  _coming.fill(0);
  // The largest integer as the last wave asks for every wave still to come; without a director the
  // counts stay zero.
  if (const sim::WaveDirector* director = world.Director())
    director->PreparationCounts(_coming, std::numeric_limits<int>::max());
  std::fill(_comingByBucket.begin(), _comingByBucket.end(), 0);
  for (std::size_t kind = 0; kind < _coming.size(); ++kind)
    if (_coming[kind] > 0)
      if (const auto found = _byKind.find(static_cast<sim::EnemyKind>(kind));
          found != _byKind.end())
        _comingByBucket[static_cast<std::size_t>(found->second)] += _coming[kind];
  // The highest sum seen is kept: as waves arrive, their enemies move from the coming count to the
  // live one and then die, which would otherwise shrink the figure.
  for (std::size_t i = 0; i < _buckets.size(); ++i)
    _buckets[i].Reach = std::max(_buckets[i].Reach, _live[i] + _comingByBucket[i]);
}

void EnemySpawnReserve::WarmSpare(double now) {
  if (!(now < _crowdUntil)) return;
  for (std::size_t visit = 0; visit < _buckets.size(); ++visit) {
    // Spares have a cursor of their own, so making one does not alter which bucket Scan or
    // ScanCrowd looks at next.
    const std::size_t index = _spareCursor;
    _spareCursor = (_spareCursor + 1) % _buckets.size();
    Bucket& bucket = _buckets[index];
    if (bucket.Prefab.empty()) continue;
    // Spares cover what lies beyond the bodies made or still to be made for the crowd. With a
    // Reach of 10, Made 4 and Crowd 6, four spares are wanted, provided MaxCrowd is at least 10.
    const int want = std::min(MaxCrowd, bucket.Reach) - std::max(bucket.Made, bucket.Crowd);
    if (static_cast<int>(bucket.Spares.size()) < want) {
      MakeSpare(bucket);
      return;
    }
  }
}

// Compares Made, not the ready count, with Crowd: bodies out in the fight are expected back and
// need no second copy. Gives -1 when the window is over or no bucket is short.
int EnemySpawnReserve::ScanCrowd(double now) {
  if (!(now < _crowdUntil)) return -1;
  for (std::size_t visit = 0; visit < _buckets.size(); ++visit) {
    const std::size_t index = _cursor;
    _cursor = (_cursor + 1) % _buckets.size();
    const Bucket& bucket = _buckets[index];
    if (bucket.Made < bucket.Crowd && !bucket.Prefab.empty()) return static_cast<int>(index);
  }
  return -1;
}

void EnemySpawnReserve::WarmForWorld(const sim::SimWorld* world, double now) {
  // Construct raises this number, so an unchanged value below means that no body was made in this
  // call.
  const int version = _preparationVersion;
  WarmReady(world, now);
  // A spare only in a frame that made no body: it changes nothing the rest
  // of the reserve or its callers decide.
  if (world != nullptr && _preparationVersion == version) WarmSpare(now);
}

// Makes at most one body per call, in order of urgency: announced spawns first, then the room's
// crowd, then the waves or rooms foreseen.
void EnemySpawnReserve::WarmReady(const sim::SimWorld* world, double now) {
  if (world != nullptr) {
    UpdatePlan(*world);
    PlanBossAdds(*world, now);
    CountCrowd(*world, now);
  }
  int missing = 0;
  double earliest = kInfinity;
  for (const Bucket& bucket : _buckets) {
    const int ready = static_cast<int>(bucket.Ready.size());
    if (ready >= bucket.Target) continue;
    missing += bucket.Target - ready;
    earliest = std::min(earliest, bucket.DueAt);
  }
  double interval = 0.0;
  if (missing >= 1) {
    // Spreads the missing bodies over the time to the nearest deadline: three missing with 1.5
    // seconds left means one every half second. A deadline already past gives zero, so one is made
    // every frame.
    interval = std::max(0.0, earliest - now) / missing;
  } else {
    // With nothing missing the pacing is brought up to now, so the first body of the next request
    // need not wait.
    _nextConfirmedAt = now;
  }
  if (missing >= 1 && world != nullptr) {
    // The next turn can only move earlier here, so a new and tighter deadline takes effect at
    // once.
    _nextConfirmedAt = std::min(_nextConfirmedAt, now + interval);
    // Waiting for a confirmed body also holds back crowd and early work for this frame. The tiny
    // tolerance keeps rounding from costing an extra frame.
    if (now + 1e-6 < _nextConfirmedAt) return;
  }
  const int chosen = Scan(false);
  if (chosen < 0) {
    if (const int crowd = ScanCrowd(now); crowd >= 0) {
      Construct(_buckets[static_cast<std::size_t>(crowd)]);
      return;
    }
    EarlyWarm(world, now);
    return;
  }
  if (!MakeSpace(false)) return;
  Bucket& bucket = _buckets[static_cast<std::size_t>(chosen)];
  Construct(bucket);
  _nextConfirmedAt = now + interval;
  _nextPreparationAt = now + interval;
  if (static_cast<int>(bucket.Ready.size()) >= bucket.Target) bucket.DueAt = kInfinity;
}

void EnemySpawnReserve::EarlyWarm(const sim::SimWorld* world, double now) {
  if (world == nullptr || (world->Run != nullptr && world->Run->Over)) return;
  const sim::RunState* run = world->Run.get();
  const bool between = run != nullptr && run->Phase == sim::RoomPhase::Cleared;
  const sim::WaveDirector* director = world->Director();
  // During a fight, early bodies are built only in quiet moments: no boss room, no effects or
  // hazards, and no living enemy winding up a strike.
  if (!between) {
    if (director == nullptr || director->IsBoss()) return;
    if (!world->Effects.empty() || !world->Hazards.empty()) return;
    for (const auto& enemy : world->Enemies)
      if (enemy != nullptr && enemy->Alive() && enemy->WindingUp()) return;
  }
  const int wave = director == nullptr ? -1 : director->Wave();
  // A new world, director or wave, or a change between fighting and cleared, starts the pacing
  // over, so a long wait set for the previous stretch does not carry on.
  if (world != _paceWorld || director != _paceDirector || wave != _paceWave ||
      between != _paceCleared) {
    _paceWorld = world;
    _paceDirector = director;
    _paceWave = wave;
    _paceCleared = between;
    _nextEarlyAt = now;
    _clearedReadyAt = now + Seconds(sim::Tuning::VoteCountdownSeconds) - 0.5;
  }
  int wanted = 0;
  for (const Bucket& bucket : _buckets)
    wanted += std::max(0, bucket.Planned - static_cast<int>(bucket.Ready.size()));
  if (wanted == 0) return;
  double window = _waveWindow;
  if (between) {
    window = _clearedReadyAt - now;
    // Once the door countdown runs, its end tick gives a firmer limit than the vote time. Half a
    // second is kept in hand for both.
    if (run->DoorCountdownEndTick > 0)
      window = std::min(window, (run->DoorCountdownEndTick - world->Tick) / 30.0 - 0.5);
  }
  // Four bodies wanted in six seconds come 1.5 seconds apart. The divisor is at least one, since a
  // count of zero has returned above, and no more than MaxReady.
  const double at = now + std::max(0.0, window) / std::min(wanted, MaxReady);
  _nextEarlyAt = std::min(_nextEarlyAt, at);
  if (now + 1e-6 < _nextEarlyAt) return;
  const int chosen = Scan(true);
  if (chosen < 0 || !MakeSpace(true)) return;
  Construct(_buckets[static_cast<std::size_t>(chosen)]);
  _nextEarlyAt = at;
  _nextPreparationAt = at;
}

// Looks for a bucket short of its Planned or its Target count. The cursor moves on even when one
// is found, so buckets take turns and one large demand cannot starve the others.
int EnemySpawnReserve::Scan(bool planned) {
  for (std::size_t visit = 0; visit < _buckets.size(); ++visit) {
    const std::size_t index = _cursor;
    _cursor = (_cursor + 1) % _buckets.size();
    const Bucket& bucket = _buckets[index];
    const int want = planned ? bucket.Planned : bucket.Target;
    if (static_cast<int>(bucket.Ready.size()) < want && !bucket.Prefab.empty())
      return static_cast<int>(index);
  }
  return -1;
}

// When MaxReady bodies are parked, destroys one that its bucket can spare. Early work also
// protects the planned bodies, while a confirmed spawn may push them out.
bool EnemySpawnReserve::MakeSpace(bool planned) {
  if (_readyCount < MaxReady) return true;
  for (Bucket& bucket : _buckets) {
    const int ready = static_cast<int>(bucket.Ready.size());
    // How many parked bodies the crowd still needs beside those out: Crowd 6 with five made and
    // three ready means two are out, so four should be ready and none can go.
    const int crowd = bucket.Crowd - (bucket.Made - ready);
    const int keeps =
        std::max(crowd, planned ? std::max(bucket.Target, bucket.Planned) : bucket.Target);
    if (ready <= keeps) continue;
    platform::GameObject* copy = bucket.Ready.back().Get();
    bucket.Ready.pop_back();
    --_readyCount;
    --bucket.Made;
    Destroy(copy);
    return true;
  }
  // Every parked body is wanted where it is, so the caller builds nothing this time.
  return false;
}

void EnemySpawnReserve::Construct(Bucket& bucket) {
  const auto timing = game::FrameSpikeProbe::Measure(game::FrameKind::EnemyPreparation);
  // Renewing a spare is tried first, as it avoids another instantiation.
  platform::GameObject* copy = RenewSpare(bucket, true);
  if (copy == nullptr) {
    // A body built ahead draws its systems' seeds as it is made; the stream
    // is put back, so the fight's presentation draws what it would have drawn.
    const platform::Random stream = platform::Random::Global();
    copy = platform::Assets::Instantiate(bucket.Prefab, _root.Get());
    platform::Random::Global() = stream;
    if (copy == nullptr) return;
    copy->SetActive(false);
    if (auto* view = copy->GetComponent<EnemyView>()) view->PrepareBody();
  }
  // Comes after PrepareBody, so that what it sets up counts as part of the template's state and is
  // not dropped when the body returns.
  Remember(bucket, *copy);
  ++bucket.Made;
  // Made must already include the new body, and the room must exist before the list takes it.
  KeepReadyRoom(bucket);
  bucket.Ready.emplace_back(copy);
  ++_readyCount;
  ++_preparationVersion;
  if (_prepared) _prepared(_readyCount);
}

// A spare is parked without raising Made, _readyCount or the version number. It becomes a body
// when RenewSpare takes it out for Construct or Take.
void EnemySpawnReserve::MakeSpare(Bucket& bucket) {
  const auto timing = game::FrameSpikeProbe::Measure(game::FrameKind::EnemyPreparation);
  // Made as Construct makes a copy, the stream put back after it.
  const platform::Random stream = platform::Random::Global();
  platform::GameObject* copy = platform::Assets::Instantiate(bucket.Prefab, _root.Get());
  platform::Random::Global() = stream;
  if (copy == nullptr) return;
  copy->SetActive(false);
  if (auto* view = copy->GetComponent<EnemyView>()) view->PrepareBody();
  Remember(bucket, *copy);
  bucket.Spares.reserve(static_cast<std::size_t>(MaxCrowd));
  bucket.Spares.emplace_back(copy);
  KeepReadyRoom(bucket);
}

// Estimates the most bodies of each kind a boss's phase change may bring for this budget. It
// returns expected counts with a margin, not an actual draw.
std::array<int, sim::EnemyKinds::StorageCount> EnemySpawnReserve::PhaseAdds(
    int room, int floor, int budget, const sim::RoomSpec& spec) {
  // Each pick takes an open kind by weight among those that fit what is
  // left, so a budget buys about budget x weight / (the open kinds' weight x
  // price) of a kind; the Horde's extras share the normal kinds by catalogue
  // weight and the Escort's share the elites evenly, each a percent of the
  // draws. A kind's count then spreads about as a Poisson count would.
  std::array<double, sim::EnemyKinds::StorageCount> mean{};
  double spent = 0.0;
  double normalWeight = 0.0;
  int elites = 0;
  for (const sim::EnemyDef& def : sim::EnemyCatalog::All()) {
    if (!sim::WaveRoster::Unlocked(def.Kind, room, floor)) continue;
    spent += static_cast<double>(sim::WaveRoster::WeightOn(def, floor)) * def.Price;
    if (sim::EnemyCatalog::IsElite(def.Kind))
      ++elites;
    else
      normalWeight += def.Weight;
  }
  std::array<int, sim::EnemyKinds::StorageCount> most{};
  // With no kind open or nothing to spend there are no adds, and the division by spent below is
  // never reached.
  if (!(spent > 0.0) || budget <= 0) return most;
  double drawn = 0.0;
  for (const sim::EnemyDef& def : sim::EnemyCatalog::All()) {
    if (!sim::WaveRoster::Unlocked(def.Kind, room, floor)) continue;
    double& each = mean[static_cast<std::size_t>(def.Kind)];
    // For a budget of 60 and two kinds of weight 3 at price 2 and weight 1 at price 4, spent is
    // 10. That gives 18 and 6 bodies, costing 36 and 24, the whole budget.
    each = budget * static_cast<double>(sim::WaveRoster::WeightOn(def, floor)) / spent;
    drawn += each;
  }
  // A modifier that is present brings at least one extra: 25 percent of 24 draws is 6, and of 2
  // draws it is still 1.
  const auto extras = [drawn](int percent) {
    return percent < 1 ? 0.0 : std::max(1.0, drawn * percent / 100.0);
  };
  const double horde = extras(sim::Tuning::Tier(sim::Tuning::Table(sim::Tuning::HordeCountPercent),
                                                spec.TierOf(sim::RoomModifier::Horde)));
  const double escort = extras(sim::Tuning::Tier(
      sim::Tuning::Table(sim::Tuning::EscortCountPercent), spec.TierOf(sim::RoomModifier::Escort)));
  for (const sim::EnemyDef& def : sim::EnemyCatalog::All()) {
    if (!sim::WaveRoster::Unlocked(def.Kind, room, floor)) continue;
    // Dividing by elites is sound here: an open elite reaching this line was itself counted in the
    // first loop.
    double& each = mean[static_cast<std::size_t>(def.Kind)];
    if (sim::EnemyCatalog::IsElite(def.Kind))
      each += escort / elites;
    else if (normalWeight > 0.0)
      each += horde * def.Weight / normalWeight;
  }
  // With no elite open the Escort brings shielders.
  if (elites == 0) mean[static_cast<std::size_t>(sim::EnemyKind::Shielder)] += escort;
  // Adds two standard deviations of a Poisson count, whose variance equals its mean, then rounds
  // up: a mean of 4 gives 8 and a mean of 2 gives 5.
  for (std::size_t kind = 0; kind < mean.size(); ++kind)
    if (mean[kind] > 0.0)
      most[kind] =
          std::min(MaxCrowd, static_cast<int>(std::ceil(mean[kind] + 2.0 * std::sqrt(mean[kind]))));
  return most;
}

// Makes all the spares in one call rather than one per frame, so it belongs where a long frame
// does no harm. Outside a boss room it does nothing.
void EnemySpawnReserve::MakePhaseAddsAhead(const sim::SimWorld& world) {
  const sim::WaveDirector* director = world.Director();
  if (director == nullptr || !director->IsBoss()) return;
  const sim::RoomSpec spec = world.Run != nullptr ? world.Run->Current : sim::RoomSpec();
  // The first phase change draws over the first half of the waves' budgets,
  // the second over the rest; bodies come back between them.
  const std::span<const int> budgets = director->WaveBudgets();
  // With five budgets the first change covers two and the second covers three.
  const std::size_t half = budgets.size() / 2;
  std::array<int, sim::EnemyKinds::StorageCount> most{};
  for (const auto& [first, end] :
       {std::pair{std::size_t{0}, half}, std::pair{half, budgets.size()}}) {
    int budget = 0;
    for (std::size_t wave = first; wave < end; ++wave) budget += budgets[wave];
    const auto adds = PhaseAdds(director->Room(), director->Floor(), budget, spec);
    // The larger of the two changes is enough, not their sum, because the first one's bodies are
    // reused for the second.
    for (std::size_t kind = 0; kind < most.size(); ++kind)
      most[kind] = std::max(most[kind], adds[kind]);
  }
  // Borrows CountReach's list as scratch space; that method clears it before its own use.
  std::fill(_comingByBucket.begin(), _comingByBucket.end(), 0);
  for (std::size_t kind = 0; kind < most.size(); ++kind)
    if (most[kind] > 0)
      if (const auto found = _byKind.find(static_cast<sim::EnemyKind>(kind));
          found != _byKind.end())
        _comingByBucket[static_cast<std::size_t>(found->second)] += most[kind];
  for (std::size_t i = 0; i < _buckets.size(); ++i) {
    Bucket& bucket = _buckets[i];
    if (bucket.Prefab.empty()) continue;
    const int want = std::min(MaxCrowd, _comingByBucket[i]) - bucket.Made;
    for (std::size_t had = bucket.Spares.size(); static_cast<int>(had) < want; ++had) {
      MakeSpare(bucket);
      // The list did not grow, so no copy could be made, and the rest of this bucket is given up.
      if (bucket.Spares.size() == had) break;
    }
  }
}

bool EnemySpawnReserve::MakeSpare(sim::EnemyKind kind) {
  Bucket* bucket = Find(kind);
  if (bucket == nullptr) return false;
  MakeSpare(*bucket);
  return true;
}

int EnemySpawnReserve::SpareCount(sim::EnemyKind kind) const {
  const Bucket* bucket = BucketOf(kind);
  return bucket == nullptr ? 0 : static_cast<int>(bucket->Spares.size());
}

// With ahead set, the global stream is put back, as for any body built before its time. A cold
// spawn passes false and leaves the draws taken, as a fresh instantiation would.
platform::GameObject* EnemySpawnReserve::RenewSpare(Bucket& bucket, bool ahead) {
  while (!bucket.Spares.empty()) {
    platform::GameObject* copy = bucket.Spares.back().Get();
    bucket.Spares.pop_back();
    // An entry whose object no longer exists is dropped and the next one tried.
    if (copy == nullptr) continue;
    // Where a copy made now stands, with the seeds its systems would draw
    // now; the stream put back as after one made ahead.
    const platform::Random stream = platform::Random::Global();
    platform::Lifecycle::Renew(*copy);
    Seed(copy->Transform());
    if (ahead) platform::Random::Global() = stream;
    return copy;
  }
  return nullptr;
}

// Tries a parked body, then a spare, then a fresh copy. The last two count as cold spawns. Null
// comes back only when instantiation itself fails.
platform::GameObject* EnemySpawnReserve::Take(const std::string& prefab, platform::Vector3 at) {
  platform::GameObject* copy = nullptr;
  int home = -1;
  if (const auto found = _byPrefab.find(prefab); found != _byPrefab.end()) {
    home = found->second;
    Bucket& bucket = _buckets[static_cast<std::size_t>(found->second)];
    // The request is used up by this spawn even if no body was ready for it.
    bucket.Target = std::max(0, bucket.Target - 1);
    while (copy == nullptr && !bucket.Ready.empty()) {
      copy = bucket.Ready.back().Get();
      bucket.Ready.pop_back();
      --_readyCount;
      // A live body stays in Made while it is out; only one that no longer exists is taken off the
      // count.
      if (copy == nullptr) bucket.Made = std::max(0, bucket.Made - 1);
    }
    if (static_cast<int>(bucket.Ready.size()) >= bucket.Target) bucket.DueAt = kInfinity;
  }
  if (copy != nullptr) {
    // Placed and turned before it is switched on, so the body does not become active at its parked
    // position.
    copy->Transform().SetParent(nullptr);
    copy->Transform().SetPosition(at);
    copy->Transform().SetRotation(platform::IdentityRotation);
    copy->SetActive(true);
    Send(*copy, home);
    return copy;
  }
  const auto timing = game::FrameSpikeProbe::Measure(game::FrameKind::EnemyColdSpawn);
  ++_coldSpawns;
  copy = home >= 0 ? RenewSpare(_buckets[static_cast<std::size_t>(home)], false) : nullptr;
  if (copy != nullptr) {
    // Out at once, as a copy made now is.
    copy->Transform().SetParent(nullptr);
    copy->SetActive(true);
  } else {
    copy = platform::Assets::Instantiate(prefab);
    if (copy == nullptr) return nullptr;
    // Made as a body built ahead is, so kept after its life it is one.
    if (auto* view = copy->GetComponent<EnemyView>()) view->PrepareBody();
  }
  // A prefab with no bucket is spawned all the same, but it is neither recorded nor counted, and
  // Send gives it no home to return to.
  if (home >= 0) {
    Bucket& bucket = _buckets[static_cast<std::size_t>(home)];
    Remember(bucket, *copy);
    ++bucket.Made;
    KeepReadyRoom(bucket);
  }
  copy->Transform().SetPosition(at);
  copy->Transform().SetRotation(platform::IdentityRotation);
  Send(*copy, home);
  return copy;
}

void EnemySpawnReserve::KeepReadyRoom(Bucket& bucket) {
  // Every body made may come back at once, spares made into bodies too: the
  // fight's returns then grow no list.
  const auto made = static_cast<std::size_t>(bucket.Made) + bucket.Spares.size();
  // At least doubles the capacity, so a bucket growing by one body at a time does not reallocate
  // each time.
  if (bucket.Ready.capacity() < made)
    bucket.Ready.reserve(std::max(made, 2 * bucket.Ready.capacity()));
  // ... and parks under the root again, beside the spares.
  std::size_t madeInAll = 0;
  for (const Bucket& each : _buckets)
    madeInAll += static_cast<std::size_t>(each.Made) + each.Spares.size();
  if (platform::Transform* root = _root.Get()) root->ReserveChildren(static_cast<int>(madeInAll));
}

void EnemySpawnReserve::Send(platform::GameObject& copy, int bucket) {
  if (bucket < 0) return;
  if (auto* view = copy.GetComponent<EnemyView>()) view->SetHome(_self, bucket);
}

// Finds the bucket's index from its address, so the argument must be an element of _buckets and
// not a copy.
void EnemySpawnReserve::Remember(const Bucket& bucket, const platform::GameObject& copy) {
  auto& kept = _kept[static_cast<std::size_t>(&bucket - _buckets.data())];
  // Only the first copy is read. Later ones come from the same prefab and are restored from the
  // same record.
  if (kept == nullptr) kept = std::make_unique<Kept>(copy);
}

// Takes a body back at the end of its life and either parks it restored or destroys it; in both
// cases the caller must treat it as handed over.
void EnemySpawnReserve::Return(platform::GameObject& body, int bucket) {
  body.SetActive(false);
  // Counted here from now on, kept or destroyed; taking it sends it again.
  if (auto* view = body.GetComponent<EnemyView>()) view->SetHome(nullptr, -1);
  Kept* kept = bucket >= 0 && bucket < static_cast<int>(_kept.size())
                   ? _kept[static_cast<std::size_t>(bucket)].get()
                   : nullptr;
  Bucket* home = bucket >= 0 && bucket < static_cast<int>(_buckets.size())
                     ? &_buckets[static_cast<std::size_t>(bucket)]
                     : nullptr;
  // The room's crowd keeps its bodies past the bound: rebuilt, they would be
  // copied again while the fight needs them.
  const bool full = _readyCount >= MaxReady && (home == nullptr || home->Made > home->Crowd);
  // Restore is tested last, so a body that will be destroyed anyway is not reset and draws no
  // seeds from the global stream.
  if (kept == nullptr || full || !kept->Restore(body)) {
    // The body leaves the count for good, which lets ScanCrowd see the gap and build another while
    // its window is open.
    if (home != nullptr) home->Made = std::max(0, home->Made - 1);
    Destroy(&body);
    return;
  }
  body.Transform().SetParent(_root.Get());
  _buckets[static_cast<std::size_t>(bucket)].Ready.emplace_back(&body);
  ++_readyCount;
  ++_returned;
}

// For a body that is gone without passing through Return: it comes off Made so the crowd can be
// filled again. An index outside the buckets, such as the -1 of a homeless body, is ignored.
void EnemySpawnReserve::Forget(int bucket) noexcept {
  if (bucket < 0 || bucket >= static_cast<int>(_buckets.size())) return;
  Bucket& home = _buckets[static_cast<std::size_t>(bucket)];
  home.Made = std::max(0, home.Made - 1);
}

}  // namespace presentation
