#pragma once
// What the world view binds of the ground: one hazard view per simulated
// hazard (pooled, shown in the phase its ticks give, struck, faded and
// ended with it), one grate view per lava grate, the death blasts (pooled),
// the demolition barrels and the hostile ground union of the loop.
#include <functional>
#include <map>
#include <span>
#include <vector>

#include "platform/core/Ref.h"
#include "presentation/enemies/BlastDome.h"
#include "presentation/enemies/hazards/DemolitionView.h"
#include "presentation/enemies/hazards/GrateView.h"
#include "presentation/enemies/hazards/HazardView.h"
#include "presentation/enemies/hazards/HostileGroundUnion.h"
#include "presentation/kit/FeedbackRules.h"
#include "presentation/kit/KeptNodeMap.h"
#include "presentation/kit/OneShotEffect.h"
#include "sim/core/SimEvent.h"

namespace game {
class GameLoop;
}  // namespace game
namespace platform {
class Transform;
}  // namespace platform
namespace sim {
struct HazardState;
class SimWorld;
}  // namespace sim

namespace presentation {

class GroundMarks;
struct EffectLibrary;

class HazardBindings {
 public:
  HazardBindings(platform::Transform& parent, const EffectLibrary& effects);
  HazardBindings(const HazardBindings&) = delete;
  HazardBindings& operator=(const HazardBindings&) = delete;

  // Asked for the camera shake of a strike: a drop's landing, a stormfront's bolt.
  std::function<void(sim::Vec2, FeedbackRules::ShakeTier, const char*)> Shake;

  // The world's Warden, else its boss, is alive.
  static bool LivingBoss(const sim::SimWorld& world);
  // The ground a boss leaves: ended with it rather than faded once no boss lives.
  static bool BossHazard(sim::HazardKind kind);
  // The footprint of a strike shown without a warned view.
  static float FallbackRadius(sim::HazardKind kind);

  // Once a frame, after the frame's events reached the other views. A
  // simulating peer ends a view whose hazard left its world at once; a guest
  // retires those by the playback clock (RetireView) and, with `showUnseen`
  // false, shows no hazard it has no view for.
  void Frame(const game::GameLoop& loop, std::span<const sim::SimEvent> events, GroundMarks* marks,
             bool showUnseen = true);
  // Ends every hazard, grate and barrel view (a new world).
  void Clear();
  // Ends every hazard view; the grates and barrels stay (a cleared room).
  void EndHazards();
  // A confirmed end: fades the view when animated, else ends it at once; a
  // boss's ground ends at once when its boss is gone.
  void EndHazard(int hazardId, bool animate, bool bossGone);
  // Ends the view of a hazard gone from the confirmed world.
  void RetireView(int hazardId);
  const std::map<int, platform::Ref<HazardView>>& Views() const noexcept { return _views.Items(); }

  HazardView* ViewOf(int hazardId) const;
  int ViewCount() const noexcept { return static_cast<int>(_views.size()); }
  const std::vector<platform::Ref<GrateView>>& Grates() const noexcept { return _grates; }
  DemolitionView* Barrels() const;
  HostileGroundUnion* Union() const;

 private:
  HazardView& Take();
  HazardView& Grow();
  // Views built before a fight needs them: an elite's trail lays about one
  // hazard a tick, and a crowded room keeps several dozen alive at once.
  void Reserve(int views);
  static constexpr int PooledViews = 96;
  // Views built with a strike's arcs: a take finds the first free view, and
  // the worst room keeps at most 35 hazards alive at once.
  static constexpr int StrikeViews = 48;
  // A kept death blast, switched on where a new copy of its template would
  // be; null without the template. Past MostBlasts showing at once, a copy
  // that goes at its end.
  BlastDome* TakeBlast();
  // Death blasts kept: a volatile crowd's dead each burst for 0.7 s, and the
  // worst room shows at most 18 at once in its first three minutes; a third
  // more for a busier moment.
  static constexpr int MostBlasts = 24;
  GrateView& TakeGrate();
  void ShowHazard(const game::GameLoop& loop, const sim::HazardState& hazard, int warnedTick);
  void Sweep(const game::GameLoop& loop, bool showUnseen);
  void SyncGrates(const game::GameLoop& loop);
  void StrikeHazard(const game::GameLoop& loop, const sim::SimEvent& e);
  void PlayDeathBlast(sim::Vec2 at, float radius);
  // The parent of strike flashes, made on first use and dropped with the room.
  platform::Transform& ImpactRoot();
  // A strike's flash: a kept one switched off since its last strike, renewed
  // where a copy made now would stand, or a new copy, kept while there is room.
  platform::GameObject* StrikeFlash();
  static constexpr std::size_t MostKeptFlashes = 16;

  platform::Transform* _parent;
  const EffectLibrary* _effects;
  const game::GameLoop* _loop = nullptr;
  KeptNodeMap<int, platform::Ref<HazardView>> _views;
  std::vector<platform::Ref<HazardView>> _pool;
  std::vector<platform::Ref<GrateView>> _grates;
  std::vector<platform::Ref<GrateView>> _gratePool;
  std::vector<platform::Ref<BlastDome>> _blasts;
  // Where blasts made ahead wait, switched off, until first played.
  platform::Ref<platform::GameObject> _blastHolder;
  platform::Ref<DemolitionView> _barrels;
  platform::Ref<platform::GameObject> _impactRoot;
  std::vector<platform::Ref<OneShotEffect>> _flashes;
  platform::Ref<HostileGroundUnion> _union;
  std::vector<int> _gone;
  // Hazards whose views finish a strike on their own: never shown again.
  std::vector<int> _struck;
};

}  // namespace presentation
