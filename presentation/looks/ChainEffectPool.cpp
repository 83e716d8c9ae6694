/*
 * Hands out arcs, ribbons and duration readouts from idle lists and takes them back, making a new
 * object only when no usable one waits. Callers reach a pool through At, which tries the stages in
 * the order they were added and then falls back to Current. Every take goes through PopUsable,
 * which drops dead entries, and every Return through Keep, which switches the object off and holds
 * the list to its cap. The scene map and stage list are process-wide statics that hold references,
 * so a pool that has gone is detected when looked up.
 */
#include "presentation/looks/ChainEffectPool.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/Random.h"
#include "platform/core/Scenes.h"
#include "platform/core/Transform.h"
#include "presentation/looks/ArcHopView.h"
#include "presentation/looks/CooldownReadout.h"
#include "presentation/looks/EffectRibbon.h"

namespace presentation {

namespace {

// Main thread only, as every view.
std::map<int, platform::Ref<ChainEffectPool>>& ScenePools() {
  static std::map<int, platform::Ref<ChainEffectPool>> pools;
  return pools;
}

struct Stage {
  platform::Ref<ChainEffectPool> Pool;
  platform::Vector3 Centre;
  float Reach;
};

std::vector<Stage>& Stages() {
  static std::vector<Stage> stages;
  return stages;
}

// Alive and not about to go at the end of the frame.
template <class T>
T* Usable(const platform::Ref<T>& ref) {
  // All three tests matter: a reference can still resolve while its component or the whole object
  // is marked for destruction, and handing that out would lose the effect within the frame.
  T* object = ref.Get();
  if (object == nullptr || object->Destroying() || object->GameObject().Destroying())
    return nullptr;
  return object;
}

// Pops idle entries until one is still usable.
template <class T>
T* PopUsable(std::vector<platform::Ref<T>>& idle) {
  while (!idle.empty()) {
    T* object = Usable(idle.back());
    idle.pop_back();
    if (object != nullptr) return object;
  }
  return nullptr;
}

template <class T>
void Keep(std::vector<platform::Ref<T>>& idle, T& object, int most) {
  // Switched off before the cap is looked at, so an object that is turned away stops showing too.
  // With 64 ribbons already idle, the 65th is destroyed. Dead entries not yet popped count towards
  // the cap.
  object.GameObject().SetActive(false);
  if (static_cast<int>(idle.size()) < most)
    idle.emplace_back(object);
  else
    platform::Destroy(object.GameObject());
}

}  // namespace

ChainEffectPool::ChainEffectPool() = default;
ChainEffectPool::~ChainEffectPool() = default;

void ChainEffectPool::AddStage(ChainEffectPool& pool, platform::Vector3 centre, float reach) {
  Stages().push_back({&pool, centre, reach});
}

void ChainEffectPool::RemoveStage(const ChainEffectPool& pool) {
  // Stages whose pool has already gone are swept out in the same pass, so the list does not gather
  // dead entries.
  std::erase_if(Stages(), [&pool](const Stage& stage) {
    return stage.Pool.Get() == nullptr || stage.Pool.Get() == &pool;
  });
}

void ChainEffectPool::ResetStatics() {
  ScenePools().clear();
  Stages().clear();
}

ChainEffectPool& ChainEffectPool::At(platform::Vector3 point) {
  // A stage with an unusable pool is passed over, not treated as a match. Height is ignored: with
  // its centre at x 10 and a reach of 5, a point at x 14.9 can match but one at x 15 cannot.
  for (const Stage& stage : Stages())
    if (ChainEffectPool* own = Usable(stage.Pool);
        own != nullptr && stage.Reach > std::fabs(point.x - stage.Centre.x) &&
        stage.Reach > std::fabs(point.z - stage.Centre.z))
      return *own;
  return Current();
}

ChainEffectPool& ChainEffectPool::Current() {
  const int scene = platform::Scenes::ActiveSerial();
  // A scene seen for the first time gets an empty entry here, which fails Usable and is filled
  // below. The same path replaces a pool that is being destroyed.
  platform::Ref<ChainEffectPool>& entry = ScenePools()[scene];
  if (ChainEffectPool* pool = Usable(entry)) return *pool;
  platform::GameObject& object = platform::GameObject::Create("Chain effects");
  auto& pool = object.AddComponent<ChainEffectPool>();
  pool._scene = scene;
  entry = &pool;
  return pool;
}

void ChainEffectPool::OnDestroy() {
  auto& pools = ScenePools();
  const auto found = pools.find(_scene);
  // The identity check protects a successor: if Current has already put a new pool in this scene's
  // entry, the old pool's late OnDestroy must not erase it. It also keeps a stage's pool from
  // removing an entry that isn't its own.
  if (found != pools.end() && found->second.Get() == this) pools.erase(found);
}

ArcHopView& ChainEffectPool::Take(const platform::MaterialPtr& core,
                                  const platform::MaterialPtr& halo, int forks) {
  // The key holds raw material addresses, so two materials with equal settings are still different
  // looks, and the key does not keep either of them alive.
  const ArcKey key{core.get(), halo.get(), forks};
  if (ArcHopView* arc = PopUsable(_arcs[key])) return *arc;
  // Spares are tried only after the idle list is empty. Using find here, unlike the index above,
  // adds no empty list for a look that never had spares.
  if (const auto spares = _spares.find(key); spares != _spares.end())
    if (ArcHopView* spare = PopUsable(spares->second)) {
      // Its places in the creation order become those an arc made now takes.
      platform::Lifecycle::Renew(spare->GameObject());
      return *spare;
    }
  return Make(core, halo, forks);
}

ArcHopView& ChainEffectPool::Make(const platform::MaterialPtr& core,
                                  const platform::MaterialPtr& halo, int forks) {
  platform::GameObject& object = platform::GameObject::Create("ArcHop", &Transform());
  // Off before the arc is added and created, so that it stays hidden until its taker activates it.
  object.SetActive(false);
  auto& arc = object.AddComponent<ArcHopView>();
  arc.Create(this, core, halo, forks);
  // Counts arcs from Take, Prepare and PrepareSpares alike, and is not lowered when one is
  // destroyed.
  ++_made;
  return arc;
}

void ChainEffectPool::Prepare(const platform::MaterialPtr& core, const platform::MaterialPtr& halo,
                              int forks, int count) {
  if (core == nullptr) return;
  // This reference stays good while the loop runs, since map entries do not move and Make does not
  // touch the idle lists.
  std::vector<platform::Ref<ArcHopView>>& idle = _arcs[ArcKey{core.get(), halo.get(), forks}];
  // A count of 1000 is cut to 640, as Keep would destroy any beyond that on return. A negative
  // count reserves nothing and skips the loop.
  const int most = std::min(count, MaxIdleArcs);
  idle.reserve(static_cast<std::size_t>(std::max(most, 0)));
  while (static_cast<int>(idle.size()) < most) idle.emplace_back(Make(core, halo, forks));
}

void ChainEffectPool::PrepareSpares(const platform::MaterialPtr& core,
                                    const platform::MaterialPtr& halo, int forks, int count) {
  if (core == nullptr) return;
  std::vector<platform::Ref<ArcHopView>>& apart = _spares[ArcKey{core.get(), halo.get(), forks}];
  apart.reserve(static_cast<std::size_t>(std::max(count, 0)));
  // An arc draws its jags when played, never as it is made; the stream is
  // put back all the same, as everything made ahead does.
  const platform::Random stream = platform::Random::Global();
  while (static_cast<int>(apart.size()) < count) apart.emplace_back(Make(core, halo, forks));
  platform::Random::Global() = stream;
}

void ChainEffectPool::Return(ArcHopView& arc, const platform::MaterialPtr& core,
                             const platform::MaterialPtr& halo, int forks) {
  // A spare comes back here as well, so once used it is an ordinary idle arc and SpareCount does
  // not rise again. The materials and forks must be those it was made with, or it will later be
  // handed out as another look.
  Keep(_arcs[ArcKey{core.get(), halo.get(), forks}], arc, MaxIdleArcs);
}

// The label is a view: a ribbon taken again is renamed in its name's own room.
EffectRibbon& ChainEffectPool::TakeRibbon(std::string_view label, int rows, int columns) {
  // Rows and columns select the list, so a reused ribbon already has the requested size and needs
  // only its name changed.
  if (EffectRibbon* ribbon = PopUsable(_ribbons[{rows, columns}])) {
    ribbon->GameObject().SetName(label);
    return *ribbon;
  }
  return EffectRibbon::Create(&Transform(), std::string(label), rows, columns);
}

void ChainEffectPool::Return(EffectRibbon& ribbon, int rows, int columns) {
  Keep(_ribbons[{rows, columns}], ribbon, MaxIdleRibbons);
}

CooldownReadout& ChainEffectPool::TakeDuration() {
  if (CooldownReadout* readout = PopUsable(_durationReadouts)) return *readout;
  return CooldownReadout::CreateDuration(*this);
}

void ChainEffectPool::Return(CooldownReadout& readout) {
  Keep(_durationReadouts, readout, MaxIdleReadouts);
}

int ChainEffectPool::FreeCount() const noexcept {
  int count = 0;
  for (const auto& [key, idle] : _arcs) count += static_cast<int>(idle.size());
  return count;
}

int ChainEffectPool::SpareCount() const noexcept {
  int count = 0;
  for (const auto& [key, apart] : _spares) count += static_cast<int>(apart.size());
  return count;
}

int ChainEffectPool::FreeReadouts() const noexcept {
  return static_cast<int>(_durationReadouts.size());
}

int ChainEffectPool::FreeRibbons(int rows, int columns) const {
  // Looked up with find so that asking about an unknown size adds no list.
  const auto found = _ribbons.find({rows, columns});
  return found != _ribbons.end() ? static_cast<int>(found->second.size()) : 0;
}

}  // namespace presentation
