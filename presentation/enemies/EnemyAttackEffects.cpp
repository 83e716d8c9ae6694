/*
 * Shows an enemy's strike as effect objects placed and sized to the area it hits. Describe reduces
 * a live enemy or a confirmed strike to a look, and Play chooses the template and pool for that
 * look, scales it by its reach and lists what it made for the caller. Heavy slashes pass through
 * BashColour, which recolours a copy from its template using scratch lists shared by all calls, so
 * these functions must stay on one thread. PlaySkid stands apart and returns its single object
 * directly.
 */
#include "presentation/enemies/EnemyAttackEffects.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/world/SimSpace.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "presentation/kit/AttackOneShotPool.h"
#include "presentation/kit/ElementPalette.h"
#include "presentation/kit/OneShotEffect.h"
#include "presentation/looks/EffectLibrary.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/tuning/TuningCore.h"
#include "sim/enemies/EnemyAttacks.h"

namespace presentation::EnemyAttackEffects {

namespace {

using platform::Vector3;

// An unset name and an unknown template both mean that the effect is skipped.
bool Has(const std::string& name) {
  return !name.empty() && platform::Assets::Detail::HasTemplate(name);
}

// Depth first, a parent before its children. BashColour pairs a copy's systems with its template's
// by position in this order, so the two trees must keep the same shape.
void CollectSystems(const platform::GameObject& root, std::vector<platform::ParticleSystem*>& out) {
  for (const auto& component : root.Components())
    if (auto* system = dynamic_cast<platform::ParticleSystem*>(component.get()))
      out.push_back(system);
  const platform::Transform& t = root.Transform();
  for (int i = 0; i < t.ChildCount(); ++i) CollectSystems(t.Child(i).GameObject(), out);
}

// Exact comparison, key by key. The four-iterator std::equal also compares lengths, so gradients
// with different key counts are unequal rather than read past the end.
bool SameGradient(const platform::Gradient& a, const platform::Gradient& b) noexcept {
  return std::equal(
             a.ColorKeys().begin(), a.ColorKeys().end(), b.ColorKeys().begin(), b.ColorKeys().end(),
             [](const auto& x, const auto& y) { return x.Rgb == y.Rgb && x.Time == y.Time; }) &&
         std::equal(
             a.AlphaKeys().begin(), a.AlphaKeys().end(), b.AlphaKeys().begin(), b.AlphaKeys().end(),
             [](const auto& x, const auto& y) { return x.Alpha == y.Alpha && x.Time == y.Time; });
}

bool SameFade(const platform::ColorOverLifetimeModule& a,
              const platform::ColorOverLifetimeModule& b) noexcept {
  return a.Enabled == b.Enabled && a.Color.Mode == b.Color.Mode &&
         a.Color.ColorMin == b.Color.ColorMin && a.Color.ColorMax == b.Color.ColorMax &&
         SameGradient(a.Color.GradientMin, b.Color.GradientMin) &&
         SameGradient(a.Color.GradientMax, b.Color.GradientMax);
}

// Places one one-shot and notes its object.
platform::GameObject* Spawn(std::vector<platform::GameObject*>& made, const std::string& name,
                            const AttackLook& look, float scale, float edge, float lengthScale,
                            std::optional<Vector3> position, AttackOneShotPool* pool) {
  // Checked on the pooled path too, where the name acts just as a gate and the object comes from
  // the pool.
  if (!Has(name)) return nullptr;
  // Moves the point forward by edge along the strike; a position passed in replaces the result.
  const sim::Vec2 point = look.At + look.Direction * sim::FromSingle(edge);
  // A positive lengthScale stretches the local z axis alone and scale is then ignored; otherwise
  // scale applies to all three axes.
  const Vector3 size = lengthScale > 0.0f ? Vector3(1.0f, 1.0f, lengthScale) : Vector3(scale);
  const Vector3 at = position.value_or(game::SimSpace::ToWorld(point, 0.04f));
  platform::GameObject* object = nullptr;
  if (pool != nullptr) {
    // When the pool gives nothing, no copy is instantiated in its place and the caller gets null.
    if (OneShotEffect* effect = pool->Play(at, Rotation(look.Direction), size))
      object = &effect->GameObject();
  } else {
    object = platform::Assets::Instantiate(name);
    if (object != nullptr) {
      object->Transform().SetPosition(at);
      object->Transform().SetRotation(Rotation(look.Direction));
      object->Transform().SetLocalScale(size);
    }
  }
  if (object != nullptr) made.push_back(object);
  return object;
}

}  // namespace

// Kinds are matched by number, so renumbering the enum would silently change which effect an enemy
// gets. Numbers not listed, such as 4 and 6, show nothing.
AttackFx FxFor(sim::EnemyKind kind) noexcept {
  switch (static_cast<int>(kind)) {
    case 0:
    case 1:
      return AttackFx::Streak;
    case 2:
      return AttackFx::SlamRing;
    case 3:
      return AttackFx::Spit;
    case 5:
      return AttackFx::HeavySlash;
    case 7:
      return AttackFx::LandRing;
    case 8:
      return AttackFx::Rush;
    default:
      return AttackFx::None;
  }
}

// Builds a strike from the enemy's shape at this tick and hands it on, so live and confirmed
// strikes are described by the same rules.
std::optional<AttackLook> Describe(const sim::EnemyState* enemy, int tick) {
  if (enemy == nullptr) return std::nullopt;
  return Describe(sim::EnemyStrike(*enemy, sim::EnemyAttacks::Shape(*enemy, tick)));
}

// Reach means something different per effect, and Play divides it by the size that effect was
// authored for.
std::optional<AttackLook> Describe(const sim::EnemyStrike& strike) {
  const AttackFx fx = FxFor(strike.Kind);
  const sim::Capsule& shape = strike.Shape;
  switch (fx) {
    case AttackFx::None:
      return std::nullopt;
    case AttackFx::LandRing:
    // Rings are centred on the capsule's first end instead of the attacker's origin.
    case AttackFx::SlamRing:
      return AttackLook(fx, shape.A, strike.Direction, sim::ToSingle(shape.Radius));
    case AttackFx::Slash:
    case AttackFx::HeavySlash:
      return AttackLook(fx, strike.Origin, strike.Direction, sim::ToSingle(shape.Radius));
    case AttackFx::Streak:
    case AttackFx::Rush:
      // Full length of the capsule with both round caps: ends 2 apart with radius 0.5 give 3.
      return AttackLook(fx, strike.Origin, strike.Direction,
                        sim::ToSingle((shape.B - shape.A).Length() + shape.Radius * 2));
    case AttackFx::Spit:
      // Starts at the edge of the body, not its middle.
      return AttackLook(fx, strike.Origin + strike.Direction * strike.BodyRadius, strike.Direction,
                        sim::ToSingle(shape.Radius));
  }
  return std::nullopt;
}

// Turns about the vertical axis with +z as zero: a world direction along +x gives atan2(1, 0),
// which is 90 degrees. A zero direction leaves the object unturned.
platform::Quaternion Rotation(sim::Vec2 direction) {
  const Vector3 d = game::SimSpace::ToWorld(direction, 0.0f);
  if (d.x == 0.0f && d.z == 0.0f) return platform::IdentityRotation;
  return platform::Euler(0.0f, std::atan2(d.x, d.z) * 57.2957795f, 0.0f);
}

namespace {

// Kept between strikes (views run on one thread): a pooled strike's bash
// then allocates nothing once its lists and fade have the room it needs.
struct Bash {
  // Raw pointers, good only during the call that gathered them. BashColour leaves them in place
  // afterwards, so the lists must be cleared and refilled before use.
  std::vector<platform::ParticleSystem*> Mine;
  std::vector<platform::ParticleSystem*> Theirs;
  platform::ColorOverLifetimeModule Fade;
};

Bash& Kept() {
  static Bash bash;
  return bash;
}

// The fade a system of `from` is given: the template's, or with a tint only
// its alpha keys, the tint not multiplied by its colours.
void FadeFor(const platform::ParticleSystem& from, bool tinted,
             platform::ColorOverLifetimeModule& fade) {
  // White at both ends, so that the gradient changes alpha and leaves the tint as it is.
  static constexpr platform::GradientColorKey White[] = {{Vector3(1.0f), 0.0f},
                                                         {Vector3(1.0f), 1.0f}};
  fade = from.Settings().ColorOverLifetime;
  // A fade that is switched off is passed on unchanged, tint or not.
  if (!tinted || !fade.Enabled) return;
  fade.Color.Mode = platform::GradientMode::OneGradient;
  fade.Color.ColorMin = platform::Colors::White;
  fade.Color.ColorMax = platform::Colors::White;
  fade.Color.GradientMin.Set(platform::Colors::White);
  // The alpha keys are read from the template's settings, not from fade, whose gradient is being
  // overwritten here.
  fade.Color.GradientMax.AssignKeys(
      White, from.Settings().ColorOverLifetime.Color.GradientMax.AlphaKeys());
}

}  // namespace

// Call it with a template ahead of its first strike, so the growth of the shared lists happens
// then and not in play.
void PrepareBash(const platform::GameObject* templateRoot) {
  if (templateRoot == nullptr) return;
  Bash& bash = Kept();
  bash.Theirs.clear();
  CollectSystems(*templateRoot, bash.Theirs);
  // Both lists get the same room, as a copy has as many systems as its template. The existing
  // capacity is counted in, so preparing a template of 3 systems after one of 5 still leaves room
  // for 5.
  const std::size_t room = std::max(bash.Mine.capacity(), bash.Theirs.size());
  bash.Mine.reserve(room);
  bash.Theirs.reserve(room);
  // Each of its fades taken once both ways grows the kept fade to fit them.
  for (const platform::ParticleSystem* from : bash.Theirs)
    for (const bool tinted : {false, true}) FadeFor(*from, tinted, bash.Fade);
  bash.Theirs.clear();
}

// The template is the source for both colours and fades, because a pooled copy may still carry the
// tint of its previous strike. Without a tint this call puts the template's look back.
void BashColour(platform::GameObject* effect, const platform::GameObject* templateRoot,
                std::optional<platform::Color> tint) {
  if (effect == nullptr || templateRoot == nullptr) return;
  Bash& bash = Kept();
  bash.Mine.clear();
  bash.Theirs.clear();
  CollectSystems(*effect, bash.Mine);
  CollectSystems(*templateRoot, bash.Theirs);
  platform::ColorOverLifetimeModule& fade = bash.Fade;
  // If the trees differ in size, the surplus systems are left untouched.
  const std::size_t n = std::min(bash.Mine.size(), bash.Theirs.size());
  for (std::size_t i = 0; i < n; ++i) {
    platform::ParticleSystem& to = *bash.Mine[i];
    const platform::ParticleSystem& from = *bash.Theirs[i];
    // Emptied before the colours change, so no particle of the earlier strike lives on in the new
    // one.
    to.Stop(false, platform::ParticleStopBehavior::StopEmittingAndClear);
    to.Clear(false);
    FadeFor(from, tint.has_value(), fade);
    if (tint) {
      // The tint brings its red, green and blue but not its alpha: a template starting at 0.5
      // stays at 0.5.
      const float alpha = from.Main().StartColor.Evaluate(0.0f).a;
      to.SetStartColor(platform::Color(tint->r, tint->g, tint->b, alpha));
    } else {
      to.EditStartColor() = from.Main().StartColor;
    }
    // Skipped when the fade is already in place, as when one pooled copy is used twice running for
    // the same element.
    if (!SameFade(to.Settings().ColorOverLifetime, fade)) to.SetColorOverLifetime(fade);
    // Undoes the stop above, but just for systems that are active and set to start by themselves.
    if (to.GameObject().ActiveInHierarchy() && to.Main().PlayOnAwake) to.Play(false);
  }
}

void Play(const EffectLibrary* library, const sim::EnemyState* enemy, int tick,
          const RushTrail::Find& find, const RushTrail::DrawnAt& drawnAt,
          std::optional<Vector3> castOrigin, const Pools& pools, const sim::EnemyStrike* confirmed,
          std::vector<platform::GameObject*>& made) {
  // Cleared before the early returns, so the caller never sees the objects of a previous strike.
  made.clear();
  // A confirmed strike wins over the live enemy, which may then be null for every effect except
  // the rush.
  const std::optional<AttackLook> look =
      confirmed != nullptr ? Describe(*confirmed) : Describe(enemy, tick);
  if (library == nullptr || !look) return;
  switch (look->Fx) {
    case AttackFx::Streak: {
      // A reach of one and a half lunge lengths stretches the streak to 1.5.
      const float lengthScale = look->Reach / sim::ToSingle(sim::Tuning::LungeLength);
      Spawn(made, library->AttackStreak, *look, 1.0f, 0.0f, lengthScale, std::nullopt,
            pools.Streaks);
      break;
    }
    case AttackFx::LandRing:
    case AttackFx::SlamRing: {
      const float scale = look->Reach / sim::ToSingle(sim::Tuning::SlamRadius);
      Spawn(made, library->AttackRing, *look, scale, 0.0f, 0.0f, std::nullopt, pools.SlamRings);
      // Dust rises from a slam but not from a landing, though both use the same ring.
      if (look->Fx == AttackFx::SlamRing)
        Spawn(made, library->AttackKickUp, *look, scale, 0.0f, 0.0f, std::nullopt, pools.SlamDust);
      break;
    }
    case AttackFx::Slash:
      Spawn(made, library->AttackSlash, *look, look->Reach / SlashAuthoredReach, 0.0f, 0.0f,
            std::nullopt, nullptr);
      break;
    case AttackFx::HeavySlash: {
      const sim::Element element =
          confirmed != nullptr ? confirmed->Element
                               : (enemy != nullptr ? enemy->ElementalAffinity : sim::Element::None);
      // Left empty for a strike without an element. BashColour is still called then, to clear an
      // older tint from a pooled copy.
      std::optional<platform::Color> tint;
      if (element != sim::Element::None)
        tint = ElementPalette::Deepened(ElementPalette::For(element));
      if (platform::GameObject* slash =
              Spawn(made, library->AttackSlashHeavy, *look, look->Reach / SlashAuthoredReach, 0.0f,
                    0.0f, std::nullopt, pools.HeavySlashes))
        BashColour(slash, platform::Assets::Template(library->AttackSlashHeavy), tint);
      // Sparks sit ahead of the attacker at 1.45 shield radii and keep their size whatever the
      // reach.
      if (platform::GameObject* sparks =
              Spawn(made, library->AttackShieldSpark, *look, 1.0f,
                    EnemyLook::ShieldRadius() * 1.45f, 0.0f, std::nullopt, pools.ShieldSparks))
        BashColour(sparks, platform::Assets::Template(library->AttackShieldSpark), tint);
      break;
    }
    case AttackFx::Rush: {
      // The trail follows a live enemy, so a confirmed strike alone is not enough here.
      if (enemy == nullptr || !Has(library->AttackRushTrail)) break;
      RushTrail* trail = nullptr;
      // A pool without a template is passed over and a copy is instantiated; a pool that has one
      // but returns nothing gives no trail.
      const bool pooled = pools.RushTrails != nullptr && pools.RushTrails->HasTemplate();
      if (pooled) {
        trail = pools.RushTrails->Take();
      } else if (platform::GameObject* copy =
                     platform::Assets::Instantiate(library->AttackRushTrail)) {
        trail = copy->GetComponent<RushTrail>();
      }
      if (trail == nullptr) break;
      trail->Follow(*enemy, find, drawnAt, pooled);
      made.push_back(&trail->GameObject());
      break;
    }
    case AttackFx::Spit: {
      // Without a cast origin the puff appears at height 1 over the body's edge.
      const Vector3 at = castOrigin.value_or(game::SimSpace::ToWorld(look->At, 1.0f));
      AttackOneShotPool* pool = pools.Puffs;
      Spawn(made, library->AttackMuzzlePuff, *look, 1.0f, 0.0f, 0.0f, at, pool);
      break;
    }
    case AttackFx::None:
      break;
  }
}

platform::GameObject* PlaySkid(const EffectLibrary* library, const sim::EnemyState* enemy,
                               Vector3 at, AttackOneShotPool* pool) {
  if (library == nullptr || enemy == nullptr || !Has(library->AttackSkid)) return nullptr;
  // The skid points from where the attack began to where it was aimed. If the two coincide there
  // is nothing to normalise, and the stored attack direction is used.
  const sim::Vec2 towards = enemy->AttackPoint - enemy->AttackOrigin;
  const sim::Vec2 direction = towards.LengthSquared() != sim::SimScalar::Zero
                                  ? towards.Normalized()
                                  : enemy->AttackDirection;
  if (pool != nullptr) {
    // The height of the given point is dropped for 0.04, so the mark lies just over the ground
    // even if the body is in the air.
    OneShotEffect* effect = pool->Play(Vector3(at.x, 0.04f, at.z), Rotation(direction));
    return effect != nullptr ? &effect->GameObject() : nullptr;
  }
  platform::GameObject* skid = platform::Assets::Instantiate(library->AttackSkid);
  if (skid == nullptr) return nullptr;
  skid->Transform().SetPosition(Vector3(at.x, 0.04f, at.z));
  skid->Transform().SetRotation(Rotation(direction));
  return skid;
}

}  // namespace presentation::EnemyAttackEffects
