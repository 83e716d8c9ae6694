#pragma once
// The Rime Wall's ice: a slab with crystals per wall that rises with an
// overshoot, shakes and flickers as the fuse charges and sinks when
// dispelled; the V band that both the fuse's warning and the burst's flash
// draw; the shards and the delayed spike rows of the burst. A plain object
// owned by the Lich view, which lends it what it draws with each call.
#include <array>
#include <deque>
#include <limits>
#include <span>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/render/Properties.h"
#include "platform/render/Renderer.h"
#include "presentation/looks/BossTelegraphs.h"
#include "sim/core/Vec2.h"
#include "sim/core/records/LichState.h"

namespace game {
class GameLoop;
}

namespace sim {
struct AiState;
struct BossState;
}  // namespace sim

namespace presentation {

class BossAttackVfx;
class LichGraveSpikes;
class LichPuffs;
struct EffectLibrary;

class LichRimeWalls {
 public:
  using Shape = BossTelegraphs::Shape;
  static constexpr float RiseSeconds = 0.1f;
  static constexpr float SinkSeconds = 0.4f;
  static constexpr float Peak = 2.45f;
  static constexpr float Shoulder = 1.8f;
  static constexpr int Shards = 10;
  static constexpr int MaxFragments = 120;
  static constexpr float FlashSeconds = 0.5f;
  static constexpr const char* Name = "RimeWall";
  static constexpr const char* ShardName = "WallShard";

  // One wall's objects, made once per index and reused.
  struct Slot {
    platform::Ref<platform::Transform> Root;
    platform::Ref<platform::Transform> Body;
    platform::Ref<platform::MeshRenderer> Slab;
    std::vector<platform::Ref<platform::MeshRenderer>> Crystals;
    sim::Vec2 Centre{};
    sim::Vec2 Axis{};
    bool Standing = false;
    bool Sinking = false;
    float SinkAt = 0.0f;
    float Seed = 0.0f;
  };
  // One flying shard of a burst wall, reused.
  struct Fragment {
    platform::Ref<platform::Transform> T;
    platform::Ref<platform::MeshRenderer> Renderer;
    platform::Vector3 Velocity{0.0f};
    platform::Vector3 Spin{0.0f};
    float Born = 0.0f;
    float Life = 0.0f;
    float Size = 1.0f;
    bool Landed = false;
  };
  using BandBuffer = std::array<platform::Vector4, BossTelegraphs::PolyMax>;

  // What the view lends: the loop whose world holds the walls, the effect
  // library with the frost impact, the holder the ice hangs under, the grave
  // spikes (whose crystal and ice the slabs share), the telegraph painter
  // for the walls' shadows, the guide painter for the burst's flash, the
  // puffs, the attack effects that own the impacts, and whether the view has
  // its burst mist.
  struct Lent {
    const game::GameLoop* Loop = nullptr;
    const EffectLibrary* Effects = nullptr;
    platform::Transform* Holder = nullptr;
    LichGraveSpikes* Spikes = nullptr;
    BossTelegraphs* Tele = nullptr;
    BossTelegraphs* Guide = nullptr;
    LichPuffs* Puffs = nullptr;
    BossAttackVfx* Vfx = nullptr;
    bool Misting = false;
  };

  // Stands the record's walls and draws them; true on the frame the walls
  // went without a burst.
  bool Track(const Lent& lent, const sim::BossState& s, const sim::AiState& shown, float tick,
             float time, float dt);
  // The V bands of the record's walls, for the fuse's warning.
  void Bands(const sim::BossState& s, std::vector<Shape>& into);
  // Spikes and puffs along the walls just raised.
  void Raised(const Lent& lent);
  // The seen walls burst into shards, spike rows and the flash.
  void Burst(const Lent& lent);
  // Standing walls start sinking; the seen walls are forgotten.
  void Dispel(const Lent& lent);
  // Sinking walls go down; a slot not standing drops its shadow.
  void Sink(const Lent& lent);
  // The burst's flash on the guide painter while it lasts.
  void Flash(const Lent& lent);
  void ForgetFlash();
  void AddFragment(const Lent& lent, platform::Vector3 at, platform::Vector3 velocity, float size,
                   float life);
  void DrawFragments(float dt);
  // Room for every shard, taken at binding.
  void Reserve();
  // Slots hidden and flying shards kept for reuse.
  void Clear();
  // Forgets the meshes, the slots and the shards; their objects go with the
  // holder.
  void Destroy();

  // The seeded slab of a variant, made on first use.
  const platform::MeshPtr& Mesh(int variant);
  std::span<const platform::Vector3> Crests(int variant) const {
    return _crests[static_cast<std::size_t>(variant & 1)];
  }
  const std::vector<Slot>& Slots() const noexcept { return _slots; }
  const std::vector<Fragment>& Fragments() const noexcept { return _fragments; }
  const std::vector<sim::RimeWall>& Seen() const noexcept { return _seen; }
  const std::vector<sim::RimeWall>& Flashing() const noexcept { return _flashing; }
  float BurstAt() const noexcept { return _burstAt; }
  float Rise() const noexcept { return _rise; }
  float Charge() const noexcept { return _charge; }

 private:
  Shape VBand(std::span<const sim::RimeWall> walls, int first, std::deque<BandBuffer>& pool,
              int slot);
  void Hide(Slot& slot);
  // Slot i, made on first use.
  Slot& SlotAt(const Lent& lent, int i);
  void Stand(Slot& slot, const sim::RimeWall& wall, int i);
  void DrawStanding(const Lent& lent, Slot& slot, int i, float time, float dt);
  void SetFlash(Slot& slot, float flash);
  bool Same(std::span<const sim::RimeWall> walls) const;

  std::vector<Slot> _slots;
  std::vector<sim::RimeWall> _seen;
  std::vector<sim::RimeWall> _flashing;
  float _burstAt = -std::numeric_limits<float>::infinity();
  float _rise = 1.0f;
  float _charge = 0.0f;
  std::array<platform::MeshPtr, 2> _meshes;
  std::array<std::vector<platform::Vector3>, 2> _crests;
  std::array<sim::Vec2, 3> _vPoints{};
  std::array<float, 3> _vAt{};
  // Deques: shapes built this frame point into their buffers.
  std::deque<BandBuffer> _vBands;
  std::deque<BandBuffer> _vFlashes;
  std::vector<Fragment> _fragments;
  std::vector<Fragment> _spareFragments;
  platform::PropertyBlock _block;
};

}  // namespace presentation
