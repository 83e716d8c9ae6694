#pragma once
// The Pillar Web's strands: taken from the Lich's marks once a wind-up, so
// the strike and its flash still find them after the record moves on, and
// the strike's flash along each strand. A plain object owned by the Lich
// view.
#include <array>
#include <cstddef>
#include <limits>

#include "sim/core/Vec2.h"

namespace game {
class GameLoop;
}

namespace sim {
struct BossState;
}

namespace presentation {

class BossAttackVfx;
class BossTelegraphs;
class LichGraveSpikes;
class LichPuffs;
struct EffectLibrary;

class LichWebStrands {
 public:
  static constexpr int Most = 15;
  static constexpr float SpikeEvery = 0.8f;
  static constexpr int Spikes = 150;
  static constexpr float EruptSeconds = 0.14f;
  static constexpr float FlashSeconds = 0.5f;

  // What the view lends the strike: the loop whose world holds the marks,
  // the effect library with the frost impact, the attack effects that own
  // the impacts, the grave spikes and the puffs.
  struct Lent {
    const game::GameLoop* Loop = nullptr;
    const EffectLibrary* Effects = nullptr;
    BossAttackVfx* Vfx = nullptr;
    LichGraveSpikes* Spikes = nullptr;
    LichPuffs* Puffs = nullptr;
  };

  // The strands of the record's marks, once for the wind-up that laid them.
  void Cache(const sim::BossState& s);
  void Struck(float now) noexcept { _struckAt = now; }
  // The strike: at most Spikes rooted spikes queued along the strands, at
  // least SpikeEvery apart, erupting from each strand's middle outward over
  // EruptSeconds, with glints, mist and an impact along each.
  void Strike(const Lent& lent);
  // The flash along every strand on `guide`, `seconds` long from the strike;
  // none once it has run out, or without the boss.
  void Flash(BossTelegraphs* guide, const sim::BossState* boss, float now, float seconds);
  void Clear() noexcept;

  int Lines() const noexcept { return _lines; }
  float StruckAt() const noexcept { return _struckAt; }
  sim::Vec2 From(int k) const noexcept { return _from[static_cast<std::size_t>(k)]; }
  sim::Vec2 To(int k) const noexcept { return _to[static_cast<std::size_t>(k)]; }

 private:
  std::array<sim::Vec2, Most> _from{};
  std::array<sim::Vec2, Most> _to{};
  int _lines = 0;
  int _startSeen = std::numeric_limits<int>::min();
  float _struckAt = -std::numeric_limits<float>::infinity();
};

}  // namespace presentation
