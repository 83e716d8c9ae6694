#pragma once
// The portcullis of a door bay: its two meshes built in code, its height by
// wall side, and its offset for an opening fraction (sinking on opening,
// rising with a recoil on shutting). GateClock turns the room's seal state
// and the frame's events into that fraction.
#include <vector>

#include "platform/render/Mesh.h"
#include "sim/core/space/WallRun.h"

namespace sim {
class RoomLayout;
}

namespace presentation::DoorGate {

inline constexpr float OpenSeconds = 0.4f;
inline constexpr float LiftShare = 0.2f;
inline constexpr float Lift = 0.05f;
inline constexpr float Inset = 0.3f;
inline constexpr float TallHeight = 3.0f;
inline constexpr float TallTip = 0.28f;
inline constexpr float LowHeight = 0.95f;
inline constexpr float LowTip = 0.14f;
inline constexpr float BarSpacing = 0.34f;
inline constexpr float Bar = 0.09f;
inline constexpr float Post = 0.16f;
inline constexpr float Rail = 0.1f;
inline constexpr float RailDepth = 0.12f;
inline constexpr float IronU = 0.44f, IronBottomV = 0.79f, IronTopV = 0.97f;
inline constexpr float SlateU = 0.06f, SlateBottomV = 0.78f, SlateTopV = 0.95f;
inline constexpr float ShutSeconds = 0.36f;
inline constexpr float ShutLandSeconds = 0.28f;
inline constexpr float ShutSettleSeconds = 0.08f;
inline constexpr float ShutRecoil = 0.04f;

// 2 x the door recess half width + 0.1, summed in fixed point.
float Width();
const platform::MeshPtr& Tall();
const platform::MeshPtr& Low();
float HeightFor(sim::WallSide side) noexcept;
float Offset(float open, float height) noexcept;
float ShutOffset(float open, float height) noexcept;
// The bar centres across the doorway of the shipped width.
std::vector<float> BarPositions();

class GateClock {
 public:
  enum class Motion { None = 0, Opening = 1, Shutting = 2 };

  float Step(const sim::RoomLayout* room, bool sealedNow, bool startPending, bool roomStarted,
             bool doorsShown, bool doorsStarted, bool catchingUp, float dt);
  float Open() const noexcept { return _open; }
  bool Shutting() const noexcept { return _motion == Motion::Shutting; }

 private:
  float Rest(bool sealedNow, bool startPending, bool doorsShown);

  const sim::RoomLayout* _room = nullptr;
  Motion _motion = Motion::None;
  float _age = 0.0f;
  float _open = 1.0f;
};

}  // namespace presentation::DoorGate
