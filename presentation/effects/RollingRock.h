#pragma once
// The rolling boulder, on the template beside its effect view: its drawn
// size (which the sound of its thumps also follows), its straight path to
// the wall the simulation will stop it at, the roll by distance, the fall
// from the sky onto that path, and its break into nine shards cut from the
// rock's own mesh. The cut and every break draw from generators of their own
// with fixed seeds, so a break looks the same on every peer.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/render/Mesh.h"
#include "platform/render/Properties.h"
#include "platform/render/RenderTypes.h"

namespace sim {
class RoomShape;
struct EffectState;
}  // namespace sim

namespace presentation {

class EffectView;

class RollingRock final : public platform::Component {
 public:
  // After the effect view has placed its object for the frame.
  static constexpr int ExecutionOrder = 30;
  static constexpr float RockSize = 1.8f;
  static constexpr float ShadowShare = 1.3f;
  static constexpr int ShardCount = 9;
  static constexpr float BreakSeconds = 0.75f;
  static constexpr float BreakFadeFrom = 0.55f;
  static constexpr float BreakCone = 35.0f;
  static constexpr float ShardDrag = 3.0f;
  static constexpr float ShardGravity = 28.0f;
  static constexpr platform::Color BreakDust{0.66f, 0.6f, 0.54f, 0.75f};

  // Where the boulder is at a presentation tick (fractional).
  struct Path {
    platform::Vector3 Start{0.0f};
    platform::Vector3 Step{0.0f};
    int StartTick = 0;
    float Ticks = 0.0f;
    bool Wall = false;

    platform::Vector3 At(float clock) const;
    float StopTick() const { return static_cast<float>(StartTick) + Ticks; }
    platform::Vector3 Velocity() const;
  };

  // One piece of the cut rock; its vertices are relative to Centre, in the
  // rock mesh's local space. A piece that got no triangles has no mesh.
  struct Chunk {
    platform::MeshPtr Mesh;
    platform::Vector3 Centre{0.0f};
    float Size = 0.0f;
    bool Flat = false;
    int Cracks = 0;
  };

  // One flying piece of a break, in world space.
  struct Shard {
    platform::Vector3 Offset{0.0f};
    platform::Vector3 Velocity{0.0f};
    platform::Vector3 Axis{0.0f};
    platform::Quaternion Start = platform::IdentityRotation;
    float Size = 0.0f;
    float Spin = 0.0f;
  };

  struct ShardPose {
    platform::Vector3 Position{0.0f};
    platform::Quaternion Rotation = platform::IdentityRotation;
    float Scale = 1.0f;
  };

  // A triangle of the rock's mesh given to a piece: its submesh (0 the
  // surface, 1 the cracks) and its three vertex indices.
  struct Face {
    int Submesh = 0;
    std::uint32_t A = 0, B = 0, C = 0;
  };

  // A boulder of the nominal radius is drawn 0.8 times as wide as the
  // meteor's radius.
  static float Diameter(float radius);
  // How far the drawn rock's centre stops short of the simulated contact,
  // so the larger drawn rock does not sink into the wall.
  static float WallPullBack(float rockRadius);
  // Ticks from the effect's start until the simulated boulder enters an
  // outer wall or the round bound (fractional at the hit), or its whole
  // life when it hits nothing; `wall` tells which.
  static float TravelTicks(const sim::RoomShape* room, const sim::EffectState& zone, bool& wall);
  static Path PathOf(const sim::EffectState& zone, const sim::RoomShape* room, float floorY);
  // Shortens the path to an earlier end the simulation reports, never behind
  // the point already drawn at `clock`; a later end changes nothing.
  static void Reported(Path& path, const sim::EffectState& state, float clock, float diameter);
  // The offset of the rock from the path's start, `seconds` after landing
  // (negative while it falls): a straight slant down from behind and above
  // that meets the ground at the rolling speed.
  static platform::Vector3 Fall(platform::Vector3 way, float speed, float fallSeconds, float height,
                                float seconds);

  // The nine pieces of a rock mesh, cut once and kept for the process; none
  // for a missing mesh or one without readable triangles.
  static std::span<const Chunk> ChunksOf(const platform::MeshPtr& mesh);
  static Chunk Cut(std::span<const Face> triangles, std::span<const platform::Vector3> vertices,
                   std::span<const platform::Vector3> normals, bool flat, float depth, int index);
  // The launch of every piece of a break seeded by the effect id; `carry`
  // is the rock's velocity (zero for a still break).
  static void Shards(int seed, std::span<const platform::Vector3> offsets,
                     std::span<const float> sizes, platform::Quaternion rotation, float diameter,
                     platform::Vector3 carry, bool wall, std::vector<Shard>& into);
  // A piece `t` seconds after the break: drifting with drag, falling to
  // rest on the floor, and shrinking away by BreakSeconds.
  static ShardPose ShardAt(const Shard& shard, platform::Vector3 centre, float floorY, float t);
  // Keeps a piece of a rock stopped by a wall behind the rock's front.
  static platform::Vector3 ClampBehindFront(platform::Vector3 offset, platform::Vector3 forward,
                                            float diameter, float size);

  // Authored on the template: the rock object, whose first mesh renderer
  // (its own or a child's) is the stone that breaks.
  platform::Ref<platform::Transform> Rock;

  const Path& CurrentPath() const noexcept { return _path; }
  float DrawnDiameter() const noexcept { return _diameter; }
  float Clock() const noexcept { return _clock; }
  bool Breaking() const noexcept { return _breaking; }
  std::span<const Shard> Launched() const noexcept { return _shards; }
  // Slot i of the shard objects; null where the piece has no mesh.
  platform::GameObject* ShardView(int i) const noexcept;

  // The step after every frame's updates: size, path, roll and break.
  void DrawFrame();

  void EachReference(platform::ReferenceWalk& walk) override;
  static void RegisterCopyHook();

 protected:
  void OnEnable() override;
  void OnAfterFrame() override;

 private:
  void Size(const sim::EffectState& state);
  void Begin(const sim::EffectState& state);
  void Capture();
  void MakeShardViews();
  void PlaceRig();
  void Roll();
  void StartBreak(const sim::EffectState& state, float since, bool still);
  void Break();
  void Puff(const char* name, platform::Vector3 at, int count, float lifetime, float size,
            const platform::Color* colour);
  float FloorY() const;

  EffectView* _view = nullptr;
  bool _lookedUp = false;
  platform::Ref<platform::Transform> _shadow;
  platform::PropertyBlock _block;
  float _diameter = RockSize;
  float _sizedFor = -1.0f;
  bool _captured = false;
  std::vector<platform::Ref<platform::Transform>> _parts;
  std::vector<platform::Vector3> _partsLocal;
  int _stateId = -1;
  platform::Vector3 _lastRock{0.0f};
  Path _path;
  float _clock = 0.0f;
  // The break.
  bool _breaking = false;
  float _brokeAt = 0.0f;
  std::vector<platform::Vector3> _partsAt;
  platform::Vector3 _brokeCentre{0.0f};
  platform::Vector3 _shadowScale{1.0f};
  std::vector<Shard> _shards;
  bool _shardViewsMade = false;
  std::array<platform::Ref<platform::GameObject>, ShardCount> _shardViews{};
  platform::Ref<platform::Transform> _stone;
  std::span<const Chunk> _chunks;
  // Scratch of a break start, kept so a break allocates nothing once grown.
  std::vector<platform::Vector3> _offsets;
  std::vector<float> _sizes;
};

}  // namespace presentation
