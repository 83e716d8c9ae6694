// The Forge view's anvils: the one held up in the left hand through the toss
// wind-up and one pooled flying copy per anvil in the air, arcing to its
// landing point. The pool only grows.
#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "game/world/SimSpace.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "presentation/bosses/forge/ForgeView.h"
#include "presentation/kit/AnvilLook.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/tuning/BossLadder.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

using platform::Quaternion;
using platform::Vector3;

namespace {

float Clamp01(float v) noexcept { return std::clamp(v, 0.0f, 1.0f); }
float Smoothstep(float x) noexcept { return x * x * (3.0f - 2.0f * x); }

// Measures the angle of the turned forward axis in the floor plane, from +Z towards +X, so pitch
// and roll are left out: a forward of (1, 0, 0) gives 90.
float YawDegrees(Quaternion rotation) noexcept {
  const Vector3 f = rotation * platform::Axes::Forward;
  return std::atan2(f.x, f.z) * 57.29578f;
}

// Walks the whole subtree. An object without a mesh adds nothing itself, but its children are
// still visited.
void Collect(platform::Transform& at, ForgeView::AnvilParts& into) {
  if (auto* r = at.GameObject().GetComponent<platform::MeshRenderer>();
      r != nullptr && r->SharedMesh() != nullptr)
    (at.GameObject().Name().starts_with("Glow") ? into.Glows : into.Iron).emplace_back(r);
  for (int i = 0; i < at.ChildCount(); ++i) Collect(at.Child(i), into);
}

void Show(platform::Transform* t, bool on) {
  if (t != nullptr && t->GameObject().ActiveSelf() != on) t->GameObject().SetActive(on);
}

}  // namespace

// Returns null when the template has no anvil, so callers must check the result.
platform::Transform* ForgeView::Copy(const char* name) {
  platform::Transform* prototype = _parts.Anvil.Get();
  if (prototype == nullptr) return nullptr;
  platform::GameObject& made = platform::Assets::Instantiate(prototype->GameObject(), Shapes());
  made.SetName(name);
  made.SetActive(true);
  return &made.Transform();
}

const ForgeView::AnvilParts& ForgeView::PartsOf(platform::Transform& anvil) {
  // The hierarchy is walked only on the first request for an anvil; renderers added under it later
  // would not be lit. Adding other anvils to the map leaves the returned reference valid.
  const auto [found, fresh] = _anvilParts.try_emplace(&anvil);
  if (fresh) Collect(anvil, found->second);
  return found->second;
}

void ForgeView::LightAnvil(platform::Transform& anvil, float glow) {
  const float a = 0.5f * glow;
  const AnvilParts& parts = PartsOf(anvil);
  if (!parts.Glows.empty()) {
    const platform::Camera* camera = platform::Cameras::Main();
    // Glow cards are turned to match the camera; with no main camera they take a fixed 55 degree
    // pitch.
    const Quaternion turn =
        camera != nullptr ? camera->Transform().Rotation() : platform::Euler(55.0f, 0.0f, 0.0f);
    for (const auto& ref : parts.Glows)
      if (platform::MeshRenderer* r = ref.Get()) {
        r->Transform().SetRotation(turn);
        r->SwapPropertyBlock(_block);
        // Only the card's alpha is clamped. A glow of 2.0 gives a = 1 and alpha 0.55, while the
        // iron's _Heat below takes a as it is.
        _block.SetColor("_Color", platform::Color{1.0f, 0.45f, 0.1f, 0.55f * Clamp01(a)});
        r->SwapPropertyBlock(_block);
      }
  }
  for (const auto& ref : parts.Iron)
    if (platform::MeshRenderer* r = ref.Get()) {
      Light(r, glow);
      r->SwapPropertyBlock(_block);
      _block.SetFloat("_Heat", a);
      r->SwapPropertyBlock(_block);
    }
}

bool ForgeView::Exists(const sim::SimWorld& world, int hazardId) {
  for (const auto& h : world.Hazards)
    if (h != nullptr && h->Id == hazardId) return true;
  return false;
}

void ForgeView::HideAnvils() {
  Show(_held.Get(), false);
  for (const auto& anvil : _anvils) Show(anvil.Get(), false);
}

void ForgeView::Anvils(const sim::SimWorld& world, const sim::BossState& boss, bool winding,
                       float wind, float fine) {
  if (_parts.Anvil.Get() == nullptr) return;
  const sim::StateId state = boss.Ai.State;
  const bool tossing = state.Attack == sim::AiAttack::AnvilToss;
  const Quaternion yaw =
      platform::AngleAxis(YawDegrees(Transform().Rotation()), platform::Axes::Up);
  if (winding && tossing && _rig != nullptr && _rig->Alive()) {
    if (_held.Get() == nullptr) _held = Copy("HeldAnvil");
    if (platform::Transform* held = _held.Get()) {
      Show(held, true);
      // The lift and growth finish at 35% of the wind-up. At wind 0.175, b is 0.5: the anvil sits
      // 0.375 above the hand at scale 0.65.
      const float b = Clamp01(wind / 0.35f);
      held->SetPosition(_rig->Hand(false) + platform::Axes::Up * (0.75f * b));
      held->SetRotation(yaw);
      held->SetLocalScale(Vector3(0.3f + 0.7f * Smoothstep(b)));
      LightAnvil(*held, 0.8f * wind + 1.2f);
    }
  } else {
    Show(_held.Get(), false);
  }

  // Stays 0 outside the toss, so the last loop then hides the whole pool.
  std::size_t used = 0;
  if (tossing) {
    const float flight =
        static_cast<float>(sim::BossLadder::Ticks(sim::Tuning::AnvilFlightSeconds, boss.Floor));
    const sim::EnemyState* body = world.FindEnemy(_enemyId);
    const sim::Vec2 from =
        body != nullptr ? body->Position : game::SimSpace::ToSim(Transform().Position());
    for (const auto& [id, seen] : _seen) {
      // Remembered hazards can outlast the real ones, so an anvil is drawn only before its live
      // tick and while the world still holds its hazard.
      if (seen.Kind != static_cast<int>(sim::HazardKind::AnvilCrush) ||
          !(fine < static_cast<float>(seen.LiveTick)) || !Exists(world, id))
        continue;
      // Copies are not tied to hazard ids. When an earlier anvil lands, later ones move to other
      // slots, which works because position, turn, scale and light are all rewritten each frame.
      if (used == _anvils.size()) _anvils.emplace_back(Copy("FlyingAnvil"));
      platform::Transform* anvil = _anvils[used++].Get();
      if (anvil == nullptr) continue;
      Show(anvil, true);
      // Flight is timed backwards from the landing: with LiveTick 100, flight 40 and fine 70, t is
      // 0.25.
      const float t =
          Clamp01((fine - (static_cast<float>(seen.LiveTick) - flight)) / std::max(flight, 1.0f));
      const Vector3 land = game::SimSpace::ToWorld(seen.From, 0.9246f);
      Vector3 at = seen.Launch + (land - seen.Launch) * t;
      // This parabola is zero at both ends and peaks at AnvilArcHeight when t is 0.5.
      at.y += 4.0f * AnvilArcHeight * t * (1.0f - t);
      anvil->SetPosition(at);
      const Quaternion face =
          platform::AngleAxis(AnvilLook::AnvilYaw(from, seen.From), platform::Axes::Up);
      // The turn from the launch pose to the landing yaw, and the growth to 1.38, are done by 30%
      // of the flight.
      const float g = Smoothstep(Clamp01(t / 0.3f));
      const Quaternion start = seen.HasLaunchTurn ? seen.LaunchTurn : face;
      // The tumble is applied in the anvil's own space and makes one full 360 degree turn, so at t
      // = 1 it lands exactly in the facing pose.
      anvil->SetRotation(glm::slerp(start, face, g) *
                         platform::AngleAxis(t * AnvilTumble, platform::Axes::Right));
      anvil->SetLocalScale(Vector3(1.0f + 0.38f * g));
      LightAnvil(*anvil, 2.0f);
    }
  }
  for (std::size_t i = used; i < _anvils.size(); ++i) Show(_anvils[i].Get(), false);
}

}  // namespace presentation
