/*
 * Plays the moment each Warden attack lands and clears the results when combat stops. Binding
 * fetches the crack decal and quad and hands the footprint to the rifts and the lash; until it
 * succeeds, floor cracks are skipped. The strikes then ask for shakes, start effects in the
 * strikes part and leave cracks, scars and flying chunks behind. Seeds and angles come from the
 * enemy id and the current list sizes instead of a running generator, so the order in which cracks
 * are added affects the look. Clearing empties those lists again.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "game/profile/Preferences.h"
#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "platform/assets/Assets.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "presentation/bosses/staging/WardenLook.h"
#include "presentation/bosses/staging/WardenRift.h"
#include "presentation/bosses/warden/WardenBody.h"
#include "presentation/bosses/warden/WardenFloorCrack.h"
#include "presentation/bosses/warden/WardenSlamCrack.h"
#include "presentation/bosses/warden/WardenView.h"
#include "presentation/bosses/warden/WardenViewShared.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/kit/NovaClear.h"
#include "presentation/kit/ViewClocks.h"
#include "presentation/looks/DangerLook.h"
#include "sim/bosses/warden/WardenRules.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/tuning/TuningBossStaging.h"
#include "sim/core/tuning/TuningSpells.h"

namespace presentation {

namespace {

using platform::Color;
using platform::Vector3;
using sim::SimScalar;
using sim::Vec2;
using sim::WardenAttack;

using namespace WardenViewShared;

constexpr float kTwoPi = 6.2831853f;

// Answers 1 when there is no loop or no Warden record, so the ring's thickness can still be worked
// out.
int EncounterOf(const game::GameLoop* loop) {
  if (loop == nullptr) return 1;
  const sim::SimWorld* eventWorld = loop->EventWorld();
  const sim::SimWorld& world = eventWorld != nullptr ? *eventWorld : loop->World();
  return world.Warden != nullptr ? world.Warden->Encounter : 1;
}

}  // namespace

// The decal and quad are looked up only while unset, but the rifts and lash are bound on every
// call that finds both a footprint and a shapes root.
void WardenView::BindMoments() {
  platform::MeshRenderer* footprint = _footprint.Get();
  platform::GameObject* shapes = _shapes.Get();
  if (_crackDecal == nullptr)
    _crackDecal = platform::Assets::Find<platform::Material>(WardenBody::CrackDecal);
  if (footprint == nullptr || shapes == nullptr) return;
  if (_quad == nullptr) _quad = footprint->SharedMesh();
  _rifts.Bind(*footprint, shapes->Transform());
  _lash.Bind(*this, *footprint, shapes->Transform());
}

// ----- The moments -----

void WardenView::RingLaunched(const sim::EnemyState& enemy) {
  const Vec2 p = enemy.Position;
  const float thickness = F(sim::WardenRules::RingThickness(EncounterOf(_loop)));
  if (_onImpact) _onImpact(p, FeedbackRules::ShakeTier::None, 1.0f);
  if (_onShake) _onShake(p, WardenLook::ShakeOf(WardenAttack::GlacialRing));
  if (_strikes != nullptr)
    _strikes->RingBurst(p, F(enemy.Radius), WardenLook::SpikeScale(thickness));
}

// Tests three rays, along the facing and both cone edges, and keeps the shortest, so no tested
// edge passes the wall. With exits at 9, 6 and 12 the result is 6, if the slam's own reach is
// longer. A NaN exit leaves the reach as it was.
float WardenView::SlamReach(Vec2 from, Vec2 facing, float halfDegrees) const {
  float reach = F(sim::Tuning::RiftSlamReach);
  const Vec2 d = facing.Normalized();
  for (const float angle : {0.0f, -halfDegrees, halfDegrees}) {
    const float e = WardenLook::RayExit(from, Rotate(d, angle), _wallCentre, _wallRadiusSim);
    if (!std::isnan(e)) reach = std::min(reach, e);
  }
  return reach;
}

void WardenView::Slammed(const sim::EnemyState& enemy, const sim::WardenState& state, int tick) {
  const Vec2 p = enemy.Position;
  if (_onShake) _onShake(p, WardenLook::ShakeOf(WardenAttack::RiftSlam));
  const Vec2 wound = _windUp.Facing();
  // Prefers the facing held by the wind-up, so the slam lands where its warning pointed; a vector
  // of almost no length falls back to the state's facing.
  const Vec2 facing = Vec2::Dot(wound, wound).Raw > 4294 ? wound : state.Facing;
  const Vector3 origin = game::SimSpace::ToWorld(p, 0.04f);
  const SimScalar slam = sim::WardenRules::SlamDegrees(state.Encounter);
  if (_strikes != nullptr) _strikes->SlamSweep(p, facing, state.Encounter);
  // Raw 1 << 31 acts as one half here, turning the full cone angle into the angle on either side:
  // 90 degrees gives 45.
  const float half = F(slam * SimScalar::FromRaw(1LL << 31));
  const float reach = SlamReach(p, facing, half);
  // In radians from the sim's X axis towards Y, as the chunks expect, unlike BodyYaw, which gives
  // degrees from world Z.
  const float yaw = std::atan2(F(facing.Y), F(facing.X));
  const auto seed =
      static_cast<std::uint32_t>(static_cast<int>(_cracks.size()) * 17 + _enemyId * 131);
  // The chunks start between 0.9 of the body's radius and one unit short of the reach, spread
  // across the whole cone.
  Chunks(origin, SlamChunks, F(enemy.Radius * (SimScalar(9) / SimScalar(10))), reach - 1.0f, 0.1f,
         0.6f, 3.5f, 8.0f, 0.25f, 0.75f, 1.5f, seed, 0, 4.0f, 9.0f, yaw, F(slam) * kRadians,
         420.0f);
  const Color hot = WardenLook::Crack(&state, tick, std::nullopt, 0.0f);
  WardenSlamCrack* crack =
      WardenSlamCrack::Create(_crackDecal, origin + Vector3(0.0f, 0.012f, 0.0f), facing, reach,
                              half, CrackColour, Color(hot.r, hot.g, hot.b, 1.0f),
                              tick + _enemyId * 131 + static_cast<int>(_slamScars.size()) * 17);
  // Drops scars whose objects are already destroyed before adding the new one, so the list does
  // not fill with dead references.
  std::erase_if(_slamScars,
                [](const platform::Ref<platform::GameObject>& o) { return o.Get() == nullptr; });
  if (crack != nullptr) {
    if (platform::GameObject* shapes = _shapes.Get())
      crack->Transform().SetParent(&shapes->Transform(), true);
    _slamScars.emplace_back(&crack->GameObject());
  }
  _shards.Arena(game::SimSpace::ToWorld(state.Rift, 0.0f));
}

void WardenView::RimLashed(const sim::EnemyState& enemy, const sim::WardenState& state, int tick) {
  const Vec2 p = enemy.Position;
  if (_onShake) _onShake(p, WardenLook::ShakeOf(WardenAttack::RimLash));
  _lash.Start(platform::Time::ScaledTime());
  const Vector3 origin = game::SimSpace::ToWorld(p, 0.04f);
  const Color hot = WardenLook::Crack(&state, tick, std::nullopt, 0.0f);
  const Color glow(hot.r, hot.g, hot.b, 1.0f);
  if (_strikes != nullptr) _strikes->LashEmbers(p, Glow(), glow, &Transform());
  for (int i = 0; i < LashCracks; ++i) {
    // The index modulo 3 puts successive cracks on the inner, middle and outer ring, at blends of
    // 0, 0.5 and 1.
    const float distance = Lerp(WardenLook::LashCrackInner(), WardenLook::LashCrackOuter(),
                                Clamp01(static_cast<float>(i % 3) / 2.0f));
    // The list grows inside this loop, so each crack made turns the next by a further 29 degrees.
    // With enemy id 0 and an empty list, the first three stand at 0, 80 and 138.
    const float degrees = static_cast<float>((i % 2) * 11 + i * 40 + _enemyId * 53 +
                                             static_cast<int>(_cracks.size()) * 29);
    const float a = degrees * kRadians;
    SpawnCrack(origin + Vector3(std::cos(a) * distance, 0.012f, std::sin(a) * distance),
               LashCrackSize, glow, WardenLook::LashSmoulderSeconds, 0.84f);
  }
  const SimScalar arena = sim::Tuning::BossArenaRadius;
  const auto seed =
      static_cast<std::uint32_t>(_enemyId * 59 + static_cast<int>(_cracks.size()) * 13);
  // The chunks rise in a band 2.5 to 0.8 units short of the arena radius, and their negative
  // outward speeds send them inwards.
  Chunks(origin, 64, F(arena - SimScalar(5) / SimScalar(2)), F(arena - SimScalar(4) / SimScalar(5)),
         0.1f, 0.7f, -4.0f, -2.0f, 0.25f, 0.8f, 1.9f, seed, 4, 4.0f, 8.0f, 0.0f, kTwoPi, 420.0f);
}

void WardenView::Novaed(const sim::SimWorld& world, const sim::EnemyState& enemy,
                        const sim::WardenState& state) {
  // The order matters: the nova is given the flash start as it stands after Hit, and the strikes
  // read its centre and reach after Burst.
  _look.Hit();
  _nova.Burst(world, state, _look.FlashStart());
  if (_strikes != nullptr)
    _strikes->NovaBurst(enemy.Position, _nova.Centre(), _nova.Reach(), state.Marks, Glow(),
                        &Transform());
}

void WardenView::OnWindowTick(Vec2 at) {
  if (_loop != nullptr && _onShake) _onShake(at, WardenLook::ShakeOf(WardenAttack::VelmoraNova));
}

void WardenView::SpawnCrack(Vector3 at, float size, Color glow, float seconds, float glowSeconds) {
  if (_crackDecal == nullptr || _quad == nullptr) return;
  platform::GameObject* shapes = _shapes.Get();
  platform::GameObject& object = platform::GameObject::Create(
      "WardenFloorCrack", shapes != nullptr ? &shapes->Transform() : nullptr);
  object.Transform().SetPosition(at);
  // Varies the turn without a random draw: enemy id 2 with three cracks listed gives 134 + 123, or
  // 257 degrees.
  const int yaw = (_enemyId * 67 + static_cast<int>(_cracks.size()) * 41) % 360;
  // The 90 degrees about X lay the upright quad flat on the floor.
  object.Transform().SetRotation(platform::Euler(90.0f, static_cast<float>(yaw), 0.0f));
  object.Transform().SetLocalScale(Vector3(size, size, 1.0f));
  auto& crack = object.AddComponent<WardenFloorCrack>();
  crack.Begin(_quad, _crackDecal, CrackColour, seconds, glow, glowSeconds);
  _cracks.emplace_back(&crack);
}

// ----- Stopping -----

void WardenView::ClearCombatPresentation() {
  NovaClear::Off();
  ClearShapes();
  _nova.Hide();
  if (_strikes != nullptr) _strikes->Clear();
  if (_hold != nullptr) _hold->Clear();
  ClearAttackResidue();
  if (_wind != nullptr) _wind->Clear();
  _rifts.Close();
  // Lifted here so that the daze does not outlast the fight's other effects.
  if (auto* enemy = GetComponent<EnemyView>()) enemy->Dazed = false;
}

void WardenView::ReleaseAttackObject(platform::GameObject* root) {
  if (root == nullptr) return;
  // Switched off first, so it stops showing at once whenever the destruction takes effect.
  root->SetActive(false);
  platform::Destroy(*root);
}

void WardenView::ClearAttackResidue() {
  _lash.Hide();
  // These quads are only hidden, since they are reused, while the cracks, scars and shards below
  // are destroyed.
  for (const Quad* q : {&_arcMark, &_waveFront, &_waveTrail, &_charge}) q->SetActive(false);
  for (const auto& crack : _cracks)
    if (WardenFloorCrack* c = crack.Get()) ReleaseAttackObject(&c->GameObject());
  // Needs no null test, because ReleaseAttackObject ignores a scar that is already gone.
  for (const auto& scar : _slamScars) ReleaseAttackObject(scar.Get());
  _shards.Clear([](platform::Transform* t) { ReleaseAttackObject(&t->GameObject()); });
  // Emptying the lists also restarts the seeds and crack angles that are worked out from their
  // sizes.
  _cracks.clear();
  _slamScars.clear();
}

}  // namespace presentation
