#pragma once
// What every boss view and the HUD share about a boss kind's look: its
// title, its model scale, the height of its head, its hue, its seat colours
// and its untouchable shell; and the owner of a boss view's attack effects.
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

#include "platform/render/RenderTypes.h"
#include "sim/core/ids/EnemyKind.h"

namespace sim {
class SimWorld;
}  // namespace sim

namespace presentation::BossLook {

// A boss seat before it is hot: the door's boss red, and the glow of its odd
// swirls (over-bright).
inline constexpr platform::Color SeatRed{0.95f, 0.18f, 0.14f, 1.0f};
inline constexpr platform::Color SeatGlow{2.6f, 0.55f, 0.35f, 1.0f};
inline constexpr platform::Color UntouchableColour{1.75f, 1.45f, 0.78f, 1.0f};

inline constexpr float HoundStunScale = 2.2f;
inline constexpr float HoundStunLift = 1.1f;
inline constexpr float UntouchableHertz = 1.25f;
inline constexpr float UntouchableSweepSeconds = 1.4f;
inline constexpr float ShellFadeSeconds = 0.25f;
inline constexpr float ShellPop = 1.12f;
inline constexpr float ShellRadiusOverBody = 1.3f;
inline constexpr float ShellMinWidth = 0.42f;
inline constexpr float ShellOverHeight = 1.3f;

// "The Rift Warden" for any kind that is not an element boss.
std::string_view Name(sim::EnemyKind kind) noexcept;
float Scale(sim::EnemyKind kind) noexcept;
// The Warden's 1.6 here; the enemy looks give it its own height first.
float HeadHeight(sim::EnemyKind kind) noexcept;
platform::Color Hue(sim::EnemyKind kind) noexcept;
// 0.55..1.15 at 1.25 Hz.
float UntouchablePulse(float time) noexcept;
// A ramp from -0.25 to 1.25 that restarts every 1.4 s.
float UntouchableSweep(float time) noexcept;
bool HasShell(sim::EnemyKind kind) noexcept;
// The Warden, the Forge boss and the Catacomb boss have looks of their own.
bool HasOwnLook(sim::EnemyKind kind) noexcept;
float ShellHeight(sim::EnemyKind kind) noexcept;
// Invulnerable in the simulation, except while its opening holds the
// players; a dead boss never.
bool Untouchable(const sim::SimWorld& world, int enemyId, int tick);

}  // namespace presentation::BossLook

namespace presentation {

// The root objects of the attack effects a boss view spawned, so all of them
// can be stopped and destroyed at once.
class BossAttackVfx {
 public:
  // Drops entries whose objects are gone, then keeps root when it exists.
  platform::GameObject* Own(platform::GameObject* root);
  // Every owned root still there is switched off, its particles (inactive
  // ones too) stopped and cleared, and destroyed.
  void Clear();
  int Count() const noexcept { return static_cast<int>(_roots.size()); }

 private:
  std::vector<platform::Ref<platform::GameObject>> _roots;
};

}  // namespace presentation
