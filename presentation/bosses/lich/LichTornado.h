#pragma once
// The frost tornado: its disc, pull ring and turning arcs on the guide
// painter, a funnel of ice shards twisting up a cone with rising mist, an
// inward swirl and glints; and its bursts when it spawns and ends. A plain
// object owned by the Lich view, drawn once a frame from the Lich's record.
#include <limits>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "presentation/bosses/lich/TickPath.h"
#include "sim/core/Vec2.h"

namespace game {
class GameLoop;
}

namespace sim {
class SimWorld;
struct BossState;
}  // namespace sim

namespace presentation {

class BossTelegraphs;

// The frost a move throws into its view's particle systems.
class LichPuffs {
 public:
  virtual ~LichPuffs() = default;
  virtual void Glints(platform::Vector3 at, int count, float radius, float speed) = 0;
  virtual void Mist(platform::Vector3 at, int count, float radius, float speed) = 0;
};

class LichTornado {
 public:
  static constexpr float FunnelHeight = 4.6f;
  static constexpr float FunnelWaist = 0.4f;
  static constexpr float FunnelMouth = 1.7f;
  static constexpr int FunnelShards = 36;
  static constexpr int FunnelStrands = 3;
  static constexpr const char* FunnelShardName = "TornadoShard";

  // What the view lends it: the loop it reads the tornado's place from, the
  // guide painter, the holder its shards hang under, the shards' mesh and
  // ice, the mist system and the view's frost.
  struct Lent {
    const game::GameLoop* Loop = nullptr;
    BossTelegraphs* Guide = nullptr;
    platform::Transform* Holder = nullptr;
    platform::MeshPtr Spike;
    platform::MaterialPtr Ice;
    platform::ParticleSystem* MistSystem = nullptr;
    LichPuffs* Puffs = nullptr;
  };

  static bool TimedOut(int endTickSeen, int tickNow, bool bossThere) noexcept {
    return endTickSeen > 0 && bossThere && tickNow >= endTickSeen;
  }
  // Takes rate x dt into carry and gives back the whole particles owed.
  static int Owed(float& carry, float rate, float dt) noexcept;

  void Draw(const Lent& lent, const sim::SimWorld& world, const sim::BossState& s, float alpha,
            float time, float dt);
  void Spawned(const Lent& lent, sim::Vec2 at);
  void Ended(const Lent& lent, sim::Vec2 at);
  // Hides the funnel and forgets the tornado.
  void Clear();

  int Id() const noexcept { return _path.Id(); }
  sim::Vec2 Prev() const noexcept { return _path.Prev(); }
  sim::Vec2 Cur() const noexcept { return _path.Cur(); }
  int EndTickSeen() const noexcept { return _endTickSeen; }
  bool Quiet() const noexcept { return _quiet; }
  float HitAt() const noexcept { return _hitAt; }
  float EndAt() const noexcept { return _endAt; }
  float MistCarry() const noexcept { return _mistCarry; }
  float SwirlCarry() const noexcept { return _swirlCarry; }
  const std::vector<platform::Ref<platform::Transform>>& Funnel() const noexcept { return _funnel; }

 private:
  void BuildFunnel(const Lent& lent);
  void DrawFunnel(const Lent& lent, sim::Vec2 at, float time, float dt, float grow,
                  float pullRange);
  void FunnelFade(float dt);

  TickPath _path;
  int _nextSeen = 0;
  float _hitAt = -std::numeric_limits<float>::infinity();
  float _born = 0.0f;
  float _endAt = -std::numeric_limits<float>::infinity();
  float _mistCarry = 0.0f;
  float _swirlCarry = 0.0f;
  platform::Vector3 _last{0.0f};
  int _endTickSeen = 0;
  bool _quiet = false;
  std::vector<platform::Ref<platform::Transform>> _funnel;
};

}  // namespace presentation
