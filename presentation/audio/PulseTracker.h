#pragma once
// The periodic one-shots of live effects, added to a frame's cue calls: the
// Inferno's pulse at each damage tick, a rolling boulder's thumps as its
// faces meet the ground, and the build-up that ends exactly on each strike
// of a discharging orb. Build-ups are scheduled ahead, so the orbs whose
// strike will not come are reported for the host to drop. Reads effects and
// ticks only; plays nothing itself.
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "presentation/audio/IntTable.h"
#include "presentation/kit/CueCall.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {
class SimWorld;
struct EffectState;
}  // namespace sim

namespace presentation {

class PulseTracker {
 public:
  static constexpr float RollPitch = 1.15f;
  static constexpr int RollFacesPerTurn = 5;
  static constexpr float RollSlowDb = 14.0f;
  static constexpr float RollHeadStart = 0.5f;
  static constexpr float RollLandingQuietSeconds = 0.35f;
  // The quiet landing in whole ticks: 0.35 s rounded up.
  static constexpr int RollLandingQuietTicks = 11;
  static constexpr float RollFloor = 0.05f;
  static constexpr int BuildLeadTicks = 18;
  static constexpr float BuildPitch = 1.75f;

  struct Roll {
    sim::Vec2 At{};
    int Tick = 0;
    float Carried = 0.0f;
  };

  using Effects = std::span<const std::shared_ptr<sim::EffectState>>;

  PulseTracker();

  std::span<const int> Cancelled() const noexcept { return _cancelled; }
  void Step(Effects effects, int tick, bool quiet, std::vector<CueCall>& into, int behind,
            const sim::SimWorld* world);
  void Clear() noexcept;

  static int GuestLag(bool hostsSim, int worldTick, float friendlyTick) noexcept;
  static float RollStride(float radius);
  static float RollSpeedShare(sim::Vec2 from, sim::Vec2 to, int ticks, sim::SimScalar speed);
  static float RollGainDb(float speedShare) noexcept;
  static sim::Vec2 RollAt(const sim::EffectState& zone, int tick, int behind);

 private:
  struct Strike {
    int Tick = 0;
    std::shared_ptr<const sim::EffectState> Orb;
  };

  void DischargeBuild(const sim::EffectState& orb, std::string_view key, int h, bool quiet,
                      std::vector<CueCall>& into, const std::shared_ptr<sim::EffectState>& ref);
  void RollThumps(const sim::EffectState& effect, std::string_view key, int h, bool quiet,
                  std::vector<CueCall>& into, sim::Vec2 at);
  void CancelStrikes(int worldTick, int h);
  bool Seen(int id) const noexcept;
  template <class T>
  void DropUnseen(IntTable<T>& table);

  IntTable<int> _counts;
  std::vector<int> _seen;
  IntTable<Roll> _rolls;
  IntTable<int> _builds;
  IntTable<Strike> _strikes;
  std::vector<int> _cancelled;
};

}  // namespace presentation
