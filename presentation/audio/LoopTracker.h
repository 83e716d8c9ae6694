#pragma once
// The looping voices of things that last: live spell effects, Tempest
// storms, cinder orbits, lightning trails, frost ground, revives, the Forge's
// nearest slag pools, the Lich's rime chain and burning barrel fuses. It
// starts, follows, re-mixes and fades them; it never plays one-shots.
#include <string_view>
#include <utility>
#include <vector>

#include "presentation/audio/ICueVoices.h"
#include "presentation/audio/IntTable.h"
#include "sim/core/Vec2.h"

namespace game {
class GameLoop;
}
namespace sim {
class SimWorld;
struct EffectState;
struct OrbitState;
}  // namespace sim

namespace presentation {

class LoopTracker {
 public:
  static constexpr float ChainWindPitch = 1.6f;
  static constexpr float FadeSeconds = 0.2f;
  static constexpr float SlagFadeSeconds = 0.5f;

  explicit LoopTracker(ICueVoices& audio);

  void Spawned(const sim::EffectState& effect);
  void Ended(int effectId);
  void Revived(int bodyId);
  void Update(const game::GameLoop& loop, bool quiet);
  void StopAll();
  void Reset();
  void Fade(Voice voice);

  static const sim::OrbitState* FindOrbit(const sim::SimWorld& world, int id);
  static bool ChainWinds(const sim::SimWorld& world);

  // What the tracker holds (tests and diagnostics).
  int EffectLoops() const noexcept { return static_cast<int>(_effects.size()); }
  int SlagLoops() const noexcept { return static_cast<int>(_slag.size()); }
  int FuseLoops() const noexcept { return static_cast<int>(_barrelFuses.size()); }
  Voice EffectVoice(int effectId) const noexcept;
  Voice SlagVoice(int hazardId) const noexcept;
  Voice FuseVoice(int spot) const noexcept;
  Voice ChainVoice() const noexcept { return _chain; }

 private:
  struct EffectLoop {
    Voice Handle;
    std::string_view Key;
    int Owner = 0;
  };
  struct ReviveLoop {
    Voice Handle;
    int Reviver = 0;
  };
  struct FuseLoop {
    int FuseTick = 0;
    sim::Vec2 Position{};
    Voice Handle;
  };

  bool Alive(Voice voice);
  void Effects(const game::GameLoop& loop, const sim::SimWorld& world);
  void Storms(const game::GameLoop& loop, const sim::SimWorld& world, bool quiet);
  void Orbits(const game::GameLoop& loop, const sim::SimWorld& world, bool quiet);
  void GroundBeds(const game::GameLoop& loop, const sim::SimWorld& world, bool quiet, bool trails);
  void Revives(const game::GameLoop& loop, const sim::SimWorld& world, bool quiet);
  void SlagPools(const sim::SimWorld& world, bool quiet);
  void RimeChain(const sim::SimWorld& world, bool quiet);
  void BarrelFuses(const game::GameLoop& loop, const sim::SimWorld& world, bool quiet);

  ICueVoices& _audio;
  IntTable<EffectLoop> _effects{256};
  IntTable<Voice> _storms;
  IntTable<Voice> _orbits;
  IntTable<Voice> _trails;
  IntTable<Voice> _frostGround;
  std::vector<std::pair<int, const sim::EffectState*>> _groundWanted;
  IntTable<ReviveLoop> _revives;
  IntTable<Voice> _slag;
  std::vector<int> _slagWanted;
  IntTable<FuseLoop> _barrelFuses;
  Voice _chain;
  std::vector<int> _gone;
  bool _wasQuiet = false;
};

// Ranks the Forge fight's slag pools for the loop tracker.
class ForgeSlag {
 public:
  static void Pools(const sim::SimWorld* world, sim::Vec2 listener, int cap,
                    const IntTable<Voice>& held, std::vector<int>& into);

 private:
  static std::vector<std::pair<float, int>> _slagRank;
};

}  // namespace presentation
