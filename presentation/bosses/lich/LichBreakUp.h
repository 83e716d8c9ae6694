#pragma once
// The Lich's break-up after death: the body rears 0.7 m and trembles,
// glowing brighter, then bursts into frost and breaks into its own mesh
// pieces, which fly, bounce, tumble and shrink away. The same death always
// breaks the same way: the pieces draw from a generator seeded by the enemy
// id. A plain object owned by the Lich view; the view poses and lights the
// body from the rear this part describes, and lends it what the burst
// draws with.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/render/Mesh.h"
#include "presentation/bosses/lich/LichLook.h"
#include "presentation/kit/FeedbackRules.h"
#include "sim/core/Vec2.h"

namespace presentation {

class LichGraveSpikes;
class LichPuffs;
struct EffectLibrary;

class LichBreakUp {
 public:
  using ImpactCallback = std::function<void(sim::Vec2, FeedbackRules::ShakeTier, float)>;
  static constexpr float RearSeconds = 0.9f;
  static constexpr float ShatterSeconds = 1.7f;
  // The enemy view keeps the body this long: the break-up and its
  // longest-lived piece.
  static constexpr float CorpseSeconds = 5.0f;
  static constexpr float PieceCell = 0.55f;
  static constexpr float PieceFloor = 0.15f;
  static constexpr const char* PieceName = "LichPiece";

  // One thrown piece of the broken body; its mesh is its own.
  struct Piece {
    platform::Ref<platform::Transform> T;
    platform::MeshPtr Mesh;
    platform::Vector3 Velocity{0.0f};
    platform::Vector3 Spin{0.0f};
    float Life = 0.0f;
    bool Landed = false;
  };

  // One frame of the rear: where the body stands, the pose it blends
  // toward, whether a glow pulse starts and whether it is time to shatter.
  struct Rear {
    platform::Vector3 At{0.0f};
    LichLook::Pose Target;
    bool Pulse = false;
    bool Due = false;
  };

  // What the view lends the burst: the holder the pieces hang under, the
  // body's model they are cut from, the effect library with the frost
  // impact, the grave spikes, the puffs and the impact callback.
  struct Lent {
    platform::Transform* Holder = nullptr;
    platform::Transform* Model = nullptr;
    const EffectLibrary* Effects = nullptr;
    LichGraveSpikes* Spikes = nullptr;
    LichPuffs* Puffs = nullptr;
    const ImpactCallback* OnImpact = nullptr;
    int EnemyId = 0;
  };

  // The death at the body's place in the world and on the floor of the
  // simulation.
  void Begin(platform::Vector3 at, sim::Vec2 simAt);
  Rear RearAt(float dt) const;
  // The burst at the body's place: frost, impacts, a ring of spikes and the
  // pieces cut from the model.
  void Shatter(const Lent& lent, platform::Vector3 at);
  void DrawPieces(float dt);
  // Destroys the pieces left.
  void Destroy();

  // One step of a thrown piece: falls, lands and bounces at the floor.
  static platform::Vector3 Fly(Piece& piece, platform::Vector3 at, float dt);
  static std::uint64_t PieceSeed(int enemyId) noexcept {
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(enemyId) * 7919 + 77);
  }

  bool Dead() const noexcept { return _dead; }
  bool Shattered() const noexcept { return _shattered; }
  float DeadAt() const noexcept { return _deadAt; }
  sim::Vec2 DeadSim() const noexcept { return _deadSim; }
  const std::vector<Piece>& Pieces() const noexcept { return _pieces; }

 private:
  bool _dead = false;
  float _deadAt = 0.0f;
  platform::Vector3 _deadFloor{0.0f};
  float _deadY = 0.0f;
  sim::Vec2 _deadSim{};
  bool _shattered = false;
  float _shatteredAt = 0.0f;
  std::vector<Piece> _pieces;
};

}  // namespace presentation
