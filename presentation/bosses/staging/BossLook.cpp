/*
 * Answers look questions per boss kind from plain switches, decides from the world's records
 * whether a boss shows as untouchable, and keeps the list of effect roots a boss view has spawned.
 * The look functions hold no state. BossAttackVfx does: Own adds roots and Clear tears them all
 * down, skipping those already gone.
 */
#include "presentation/bosses/staging/BossLook.h"

#include <cmath>

#include "game/session/DoorVoteLook.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "presentation/bosses/staging/WardenLook.h"
#include "presentation/kit/ElementPalette.h"
#include "presentation/kit/EnemyLook.h"
#include "sim/combat/BossRules.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/WardenState.h"

namespace presentation::BossLook {

std::string_view Name(sim::EnemyKind kind) noexcept {
  return game::DoorVoteLook::BossTitleOf(kind);
}

float Scale(sim::EnemyKind kind) noexcept {
  switch (kind) {
    case sim::EnemyKind::ForgeBoss:
      return 3.375f;
    case sim::EnemyKind::CatacombBoss:
      return 3.0f;
    default:
      return 1.0f;
  }
}

float HeadHeight(sim::EnemyKind kind) noexcept {
  switch (kind) {
    case sim::EnemyKind::ForgeBoss:
      return 5.4f;
    case sim::EnemyKind::CatacombBoss:
      return 5.3f;
    case sim::EnemyKind::LibraryBoss:
      return 4.2f;
    default:
      return 1.6f;
  }
}

platform::Color Hue(sim::EnemyKind kind) noexcept {
  switch (kind) {
    case sim::EnemyKind::ForgeBoss:
      return ElementPalette::For(sim::Element::Fire);
    case sim::EnemyKind::CatacombBoss:
      return ElementPalette::For(sim::Element::Frost);
    case sim::EnemyKind::LibraryBoss:
      return ElementPalette::For(sim::Element::Storm);
    default:
      return WardenLook::RiftTone;
  }
}

float UntouchablePulse(float time) noexcept {
  return 0.85f + 0.3f * std::sin(2.0f * 3.14159265f * UntouchableHertz * time);
}

float UntouchableSweep(float time) noexcept {
  const float cycles = time / UntouchableSweepSeconds;
  return (cycles - std::floor(cycles)) * 1.5f - 0.25f;
}

bool HasShell(sim::EnemyKind kind) noexcept {
  return kind == sim::EnemyKind::Warden || EnemyLook::IsBoss(kind);
}

bool HasOwnLook(sim::EnemyKind kind) noexcept {
  return kind == sim::EnemyKind::Warden || kind == sim::EnemyKind::ForgeBoss ||
         kind == sim::EnemyKind::CatacombBoss;
}

float ShellHeight(sim::EnemyKind kind) noexcept {
  return kind == sim::EnemyKind::Warden ? 6.0f : HeadHeight(kind);
}

// The simulation's invulnerability is needed but not enough: the id must also belong to the Warden
// or Boss record, so any other invulnerable enemy gives false.
bool Untouchable(const sim::SimWorld& world, int enemyId, int tick) {
  const sim::EnemyState* enemy = world.FindEnemy(enemyId);
  if (enemy == nullptr || !enemy->Alive() || !sim::BossRules::Invulnerable(world, *enemy))
    return false;
  if (world.Warden != nullptr && world.Warden->EnemyId == enemyId) {
    if (world.Warden->Ai.State.Stage == sim::AiStage::Dead) return false;
    return !world.Warden->HoldsPlayers(tick);
  }
  // The stage is only tested for a boss that runs on its AI state; one that does not skips the
  // dead check and goes straight to the opening test.
  if (world.Boss != nullptr && world.Boss->EnemyId == enemyId &&
      (!world.Boss->OnAi() || world.Boss->Ai.State.Stage != sim::AiStage::Dead))
    return !world.Boss->HoldsPlayers(tick);
  return false;
}

}  // namespace presentation::BossLook

namespace presentation {

namespace {

// Walks the whole hierarchy depth first, because an effect's emitters can sit on any child.
void StopParticles(platform::GameObject& object) {
  for (auto* system : object.GetComponents<platform::ParticleSystem>()) {
    system->Stop(false, platform::ParticleStopBehavior::StopEmittingAndClear);
    system->Clear(false);
  }
  const platform::Transform& t = object.Transform();
  for (int i = 0; i < t.ChildCount(); ++i) StopParticles(t.Child(i).GameObject());
}

}  // namespace

platform::GameObject* BossAttackVfx::Own(platform::GameObject* root) {
  // Pruning happens even when root is null, so the list does not grow with effects that ended by
  // themselves.
  std::erase_if(_roots, [](const platform::Ref<platform::GameObject>& r) { return !r; });
  if (root != nullptr) _roots.emplace_back(root);
  return root;
}

void BossAttackVfx::Clear() {
  for (const auto& ref : _roots)
    if (platform::GameObject* root = ref.Get()) {
      root->SetActive(false);
      StopParticles(*root);
      platform::Destroy(*root);
    }
  _roots.clear();
}

}  // namespace presentation
