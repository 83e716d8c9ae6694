#pragma once
// The Colossus's fixed death: when its four bursts go off, how each cut piece
// is thrown (from a generator seeded by the enemy id, so every death of the
// same boss breaks alike) and how a piece falls, bounces, cools and shrinks.
#include <array>
#include <cstdint>

#include "platform/core/MathTypes.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace presentation {

class ForgeBreakUp {
 public:
  static constexpr float KneelSeconds = 0.8f;
  static constexpr float BreakSeconds = 2.1f;
  static constexpr std::array<float, 4> DeathBurstTimes{0.55f, 0.9f, 1.25f, 1.6f};
  // (x right, y height, z forward of the body, scale) per burst.
  static constexpr std::array<platform::Vector4, 4> DeathBursts{
      platform::Vector4{-1.9f, 3.9f, 0.4f, 0.45f}, platform::Vector4{1.7f, 2.6f, 0.6f, 0.5f},
      platform::Vector4{0.0f, 3.4f, 1.3f, 0.6f}, platform::Vector4{0.9f, 1.2f, 0.8f, 0.45f}};
  static constexpr float Cell = 1.15f;
  // The body outlives the break-up's longest-lived piece.
  static constexpr float CorpseSeconds = 5.5f;
  static constexpr float Gravity = 18.0f;
  static constexpr float Floor = 0.25f;
  static constexpr float CoolSeconds = 1.8f;
  static constexpr float ShrinkSeconds = 0.6f;

  // One flying fragment; it owns its mesh.
  struct Piece {
    platform::Ref<platform::Transform> T;
    platform::Ref<platform::Renderer> R;
    platform::MeshPtr Mesh;
    platform::Vector3 Velocity{0.0f};
    platform::Vector3 Spin{0.0f};  // degrees per second about its own axes
    float Life = 0.0f;
    float Size = 1.0f;
    float Heat = 0.0f;
    bool Landed = false;
  };

  static std::uint64_t Seed(int enemyId) noexcept {
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(enemyId) * 7919 + 31);
  }
  // How many bursts have come due t seconds after death.
  static int BurstsDue(float t) noexcept;
  // Sideways shake of the kneeling body.
  static platform::Vector3 Tremble(float t) noexcept;
  // Throws a piece centred at `at` away from the ground point `from`, with
  // draws in a fixed order from `random`.
  static void Launch(platform::Random& random, platform::Vector3 at, platform::Vector2 from,
                     Piece& piece);
  // One frame of flight from `at`; returns the new position and whether the
  // piece rests (its spin slows to a fifth).
  static platform::Vector3 Fly(Piece& piece, platform::Vector3 at, float dt) noexcept;
  static float Scale(const Piece& piece, float sinceBreak) noexcept;
  static float Cool(float sinceBreak) noexcept;
};

}  // namespace presentation
