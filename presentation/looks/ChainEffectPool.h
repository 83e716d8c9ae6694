#pragma once
// Idle short-lived effect objects kept for reuse: arc hops, effect ribbons
// and duration readouts. Each loaded scene gets one pool on demand; a card
// preview's sandbox registers a pool of its own as a stage, a square of the
// world whose effects take that pool instead. Idle objects are inactive
// children of the pool's object; a taker owns what it took until it returns
// it. Arcs made ahead as spares wait apart, switched off, until a take finds
// no idle arc of their look: the spare is then renewed to stand where an arc
// made then would, so a peak past every earlier one copies nothing and
// draws the same.
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"

namespace presentation {

class ArcHopView;
class CooldownReadout;
class EffectRibbon;

class ChainEffectPool final : public platform::Component {
 public:
  static constexpr int MaxIdleArcs = 640;
  static constexpr int MaxIdleRibbons = 64;
  static constexpr int MaxIdleReadouts = 64;

  ChainEffectPool();
  ~ChainEffectPool() override;

  // The first stage holding the point (x and z strictly within its reach),
  // else the active scene's pool.
  static ChainEffectPool& At(platform::Vector3 point);
  // The active scene's pool, made on first use as "Chain effects".
  static ChainEffectPool& Current();
  static void AddStage(ChainEffectPool& pool, platform::Vector3 centre, float reach);
  static void RemoveStage(const ChainEffectPool& pool);
  // Forgets every scene's pool and every stage.
  static void ResetStatics();

  // The caller activates and plays what it takes.
  ArcHopView& Take(const platform::MaterialPtr& core, const platform::MaterialPtr& halo, int forks);
  void Return(ArcHopView& arc, const platform::MaterialPtr& core, const platform::MaterialPtr& halo,
              int forks);
  // Idle arcs of that look until `count` wait, made now so that a fight's
  // arcs copy nothing.
  void Prepare(const platform::MaterialPtr& core, const platform::MaterialPtr& halo, int forks,
               int count);
  // Arcs of that look made now and kept apart until `count` wait there
  // (idle ones not counted): each is handed out only when a take would
  // otherwise make one.
  void PrepareSpares(const platform::MaterialPtr& core, const platform::MaterialPtr& halo,
                     int forks, int count);
  EffectRibbon& TakeRibbon(std::string_view label, int rows, int columns);
  void Return(EffectRibbon& ribbon, int rows, int columns);
  CooldownReadout& TakeDuration();
  void Return(CooldownReadout& readout);

  // Idle counts (destroyed ones included until taken) and arcs made.
  int FreeCount() const noexcept;
  // Spares of any look still apart.
  int SpareCount() const noexcept;
  int FreeRibbons(int rows, int columns) const;
  int FreeReadouts() const noexcept;
  int Made() const noexcept { return _made; }

 protected:
  void OnDestroy() override;

 private:
  ArcHopView& Make(const platform::MaterialPtr& core, const platform::MaterialPtr& halo, int forks);

  using ArcKey = std::tuple<const platform::Material*, const platform::Material*, int>;
  std::map<ArcKey, std::vector<platform::Ref<ArcHopView>>> _arcs;
  std::map<ArcKey, std::vector<platform::Ref<ArcHopView>>> _spares;
  std::map<std::pair<int, int>, std::vector<platform::Ref<EffectRibbon>>> _ribbons;
  std::vector<platform::Ref<CooldownReadout>> _durationReadouts;
  // The scene serial this pool serves; 0 for a stage's pool.
  int _scene = 0;
  int _made = 0;
};

}  // namespace presentation
