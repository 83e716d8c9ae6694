#pragma once
// Times the parts of a frame for the spike report. Until the report lands a
// scope measures nothing; callers open it where the frame's timing belongs.
namespace game {

enum class FrameKind { View, Network, RoomBuild, EnemyPreparation, EnemyColdSpawn, Audio };

class FrameSpikeProbe {
 public:
  class Scope {
   public:
    Scope() noexcept {}
    ~Scope() {}
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
  };
  // Closed when the returned scope ends, however it ends.
  [[nodiscard]] static Scope Measure(FrameKind) noexcept { return {}; }
};

}  // namespace game
